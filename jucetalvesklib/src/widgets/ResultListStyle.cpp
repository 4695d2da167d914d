/*
 * Reads the style record of a result list from its XML element, and provides the column placement,
 * fonts, text conversion and colour slots that go with it. Reading stops with an exception at the
 * first required attribute that is missing, so a caller never receives a half-filled record. Font
 * lookup, by contrast, falls back to the default font, because it is called during painting. The
 * functions keep no state of their own: layout writes into the caller's columns, and a colour slot
 * writes into a colour the caller owns.
 */
#include "jucetalvesklib/src/widgets/ResultListStyle.h"

#include <algorithm>
#include <limits>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr float kMaxFloat = std::numeric_limits<float>::max();
} // namespace

ResultListStyle GetResultListAttributes(const rapidxml::xml_node<char>* inNode,
                                        const std::string& inComponent,
                                        DeclarativeUI::SShared& ioShared)
{
    const rapidxml::xml_node<char>* style = ioShared.GetStyleNode(inNode);
    const ExpressionVariables variables(ioShared.mDoubleConstants);
    const auto colour = [&](const char* inName)
    { return GetRequiredColourAttribute(inName, inNode, style, ioShared, inComponent); };
    // The optional is dereferenced only after the missing case has thrown an error naming both the
    // component and the attribute.
    const auto number = [&](const char* inName)
    {
        const std::optional<float> value =
            XMLUtils::GetOptionalFloatAttribute(inName, inNode, style, variables, kMaxFloat);
        if (!value)
            THROW_EXCEPTION(inComponent << ": Attribute (" << inName << ") required not defined");
        return *value;
    };
    const DrawableXml::Reader read(inNode, style, ioShared);

    ResultListStyle record;
    record.mTitleColour = colour("title-color");
    record.mHeaderColour = colour("header-color");
    record.mBarColour = colour("bar-color");
    record.mFont = ioShared.GetRequiredAttribute("font", inNode, style, inComponent);
    // Falls back to the font read just above, so mFont has to be filled first.
    record.mTitleFont = read.Text("font-title").value_or(record.mFont);
    record.mTitleFontSize = number("fontsize-title");
    record.mFontSize = number("fontsize");
    record.mScrollBarWidth = number("scrollbar-width");
    record.mRowHeight = number("row-height");
    record.mHoverBackgroundColour = colour("bg-hover-color");
    record.mActiveBackgroundColour = colour("bg-active-color");
    record.mHoverTextColour = colour("text-hover-color");
    record.mActiveTextColour = colour("text-active-color");
    record.mGreyTextColour = colour("text-color-grey");
    record.mPaddingX = read.Float("padding-x").value_or(0.0f);
    record.mNonClickableIcon = read.Text("non-clickable-icon").value_or(std::string());
    // Looked up on the element alone, not through the style; when it is absent the record keeps
    // its default, true.
    if (const auto* display = inNode->first_attribute("display-title"))
        record.mDisplayTitle = xml_tools::GetBoolAttribute(display, inNode->name());
    return record;
}

void LayoutResultListColumns(std::vector<ResultListColumn>& ioColumns, int32_t inTotalWidth,
                             int32_t inStartX)
{
    const float total = static_cast<float>(inTotalWidth);
    int32_t x = inStartX;
    for (ResultListColumn& column : ioColumns)
    {
        column.mX = x;
        // Widths are truncated and x advances by the truncated width, so neighbours touch without
        // gaps and the remainder is left at the right. Three columns of a third each in 100 pixels
        // start at 0, 33 and 66 and end at 99.
        column.mWidth = static_cast<int32_t>(total * column.mProportion);
        // The margin is a share of the total, not of the column, and it comes off the left side
        // only. For a total of 360, a proportion of 0.5 and a margin of 0.02, the width is 180,
        // the margin 7 and the text width 173.
        const int32_t margin = static_cast<int32_t>(total * column.mMargin);
        column.mInnerX = x + margin;
        column.mInnerWidth = column.mWidth - margin;
        x += column.mWidth;
    }
}

juce::Font ResultListFont(const std::string& inName, float inSize)
{
    // Sizes derived from a component's width can be 0 before it has one; the font never gets
    // smaller than one pixel.
    const float size = std::max(inSize, 1.0f);
    if (inName.empty())
        return juce::Font(size);
    try
    {
        return AFont::GetInstance()->GetFont(inName).withHeight(size);
    }
    catch (const std::exception&)
    {
        // Painting goes on with the default font; the provider has logged the missing file.
        return juce::Font(size);
    }
}

juce::String ResultListText(const std::string& inUtf8)
{
    return juce::String::fromUTF8(inUtf8.c_str(), static_cast<int>(inUtf8.size()));
}

void RegisterResultListColourSlot(DeclarativeUI::SmartComponent& ioOwner, const char* inSlot,
                                  juce::Colour& ioColour)
{
    // The slot holds references to the owner and the colour and keeps the inSlot pointer itself,
    // so all three must live as long as the slot can be called. A string literal meets this for
    // the name.
    ioOwner.RegisterSlot<void(const std::string&)>(
        inSlot, [&ioOwner, &ioColour, inSlot](const std::string& inText)
        {
            GuardUi(inSlot, [&]
                    {
                        // The parser throws before the assignment takes place, so a malformed text
                        // leaves the old colour and skips the repaint.
                        ioColour = AColour::ParseColourStringOrThrow(inText);
                        ioOwner.repaint();
                    });
        });
}
} // namespace Talvesk::JuceTalveskLib::Widgets
