#pragma once
// The style record shared by the result lists (preset browser, store, MIDI assignment table,
// undo history) and the rule that places their columns. Both are free functions: the lists call
// them when they are built and whenever they are resized.
#include <cstdint>
#include <string>
#include <vector>

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SShared;
class SmartComponent;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
struct ResultListStyle
{
    juce::Colour mTitleColour{0u};
    juce::Colour mHeaderColour{0u};
    juce::Colour mBarColour{0u};
    std::string mTitleFont;
    std::string mFont;
    float mTitleFontSize = 0.0f;
    float mFontSize = 0.0f;
    float mScrollBarWidth = 0.0f;
    float mRowHeight = 0.0f;
    float mPaddingX = 0.0f;
    juce::Colour mHoverBackgroundColour{0u};
    juce::Colour mActiveBackgroundColour{0u};
    juce::Colour mHoverTextColour{0u};
    juce::Colour mActiveTextColour{0u};
    juce::Colour mGreyTextColour{0u};
    std::string mNonClickableIcon;
    bool mDisplayTitle = true;
};

// One column of a list or of its header. The layout writes the pixel fields; the header alone
// uses the children, the direction, the options and the title.
struct ResultListColumn
{
    // Share of the usable width (widthRatio) and inner left margin as a share of it (paddingRatio).
    float mProportion = 0.5f;
    float mMargin = 0.0f;
    int32_t mWidth = 0;
    int32_t mX = 0;
    // textX and textWidth.
    int32_t mInnerX = 0;
    int32_t mInnerWidth = 0;

    DeclarativeUI::SmartComponent* mSortButton = nullptr;
    DeclarativeUI::SmartComponent* mSelectorButton = nullptr;
    DeclarativeUI::SmartComponent* mHeaderComponent = nullptr;
    bool mAscending = true;
    int32_t mOptionIndex = 0;
    std::string mTitle;
    std::vector<std::string> mOptions;
    // Toolkit justification flags; 33 is centred-left.
    int32_t mJustification = 33;
};

// Every attribute on the element, else on its predefined style, except "display-title", which
// only the element itself sets. Throws CException naming inComponent.
ResultListStyle GetResultListAttributes(const rapidxml::xml_node<char>* inNode,
                                        const std::string& inComponent,
                                        DeclarativeUI::SShared& ioShared);
// Columns side by side from inStartX, each width truncated: the last right edge can fall short
// of inStartX + inTotalWidth by the remainders.
void LayoutResultListColumns(std::vector<ResultListColumn>& ioColumns, int32_t inTotalWidth,
                             int32_t inStartX);
// A font of the GUI's font files at inSize pixels; the toolkit's default font when the name is
// empty or its file is missing.
juce::Font ResultListFont(const std::string& inName, float inSize);
juce::String ResultListText(const std::string& inUtf8);
// Registers on ioOwner a slot taking a colour text that sets ioColour and repaints ioOwner; a
// malformed text is logged and changes nothing.
void RegisterResultListColourSlot(DeclarativeUI::SmartComponent& ioOwner, const char* inSlot,
                                  juce::Colour& ioColour);
} // namespace Talvesk::JuceTalveskLib::Widgets
