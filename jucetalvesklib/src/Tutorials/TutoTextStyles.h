#pragma once
// The per-style text settings of the tutorial list and text display, read from the style
// child elements of their GUI description element ("title", "body", ... as the style names).
#include <array>
#include <cstdint>

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/Tutorials/TutoData.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SShared;
}

namespace Talvesk::JuceTalveskLib::Tutorials
{
struct TutoTextStyleSettings
{
    juce::Font mFont{26.0f};
    // Unscaled points.
    float mFontSize = 26.0f;
    juce::Colour mColour = juce::Colours::white;
    // Vertical space after a block and left offset of a block, unscaled.
    float mSpacing = 8.0f;
    float mIndent = 0.0f;
    int32_t mUpperCase = 0;
};

using TutoTextStyleTable = std::array<TutoTextStyleSettings, kTextStyleCount>;

// Reads every style child of inNode into ioTable; inWithIndent makes "text-x" required (list).
// A missing required attribute or an unknown font throws.
void ReadTextStyles(const rapidxml::xml_node<char>& inNode, DeclarativeUI::SShared& ioShared,
                    bool inWithIndent, TutoTextStyleTable& ioTable);

// The height of the glyphs' bounding box of inText laid out in inFont at inWidth.
float MeasureTextHeight(const juce::String& inText, const juce::Font& inFont, float inWidth,
                        juce::Justification inJustification);
} // namespace Talvesk::JuceTalveskLib::Tutorials
