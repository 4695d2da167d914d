/*
 * Turns the style child elements of a GUI description node into a table of font, colour and
 * spacing settings, and measures how tall a text becomes once wrapped.
 */
#include "jucetalvesklib/src/Tutorials/TutoTextStyles.h"

#include <limits>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"

namespace Talvesk::JuceTalveskLib::Tutorials
{
void ReadTextStyles(const rapidxml::xml_node<char>& inNode, DeclarativeUI::SShared& ioShared,
                    bool inWithIndent, TutoTextStyleTable& ioTable)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    for (const auto* child = inNode.first_node(); child != nullptr; child = child->next_sibling())
    {
        // Comments and character data between the elements are siblings too and carry no style.
        if (child->type() != rapidxml::node_element)
            continue;
        const int32_t style = TextStyleFromName(std::string(child->name(), child->name_size()));
        // An element whose name is no text style is passed over without an error, so other
        // children may stand beside the styles.
        if (style < 0)
            continue;
        const auto* styleNode = ioShared.GetStyleNode(child);
        // Fields are written straight into the caller's entry: a second child of the same style
        // overwrites the first, and a throw leaves the fields read so far in place.
        TutoTextStyleSettings& settings = ioTable[static_cast<size_t>(style)];
        const std::string font = ioShared.GetRequiredAttribute("font", child, styleNode, {});
        settings.mFontSize = static_cast<float>(XMLUtils::GetRequiredIntAttribute(
            "fontsize", child, styleNode, ioShared.mDoubleConstants, {}, kMax));
        // Read as a colour, so that a named colour constant resolves as on any widget.
        settings.mColour = GetRequiredColourAttribute("text-color", child, styleNode, ioShared, {});
        settings.mSpacing = static_cast<float>(XMLUtils::GetRequiredIntAttribute(
            "text-y", child, styleNode, ioShared.mDoubleConstants, {}, kMax));
        if (inWithIndent)
            settings.mIndent = static_cast<float>(XMLUtils::GetRequiredIntAttribute(
                "text-x", child, styleNode, ioShared.mDoubleConstants, {}, kMax));
        settings.mUpperCase = XMLUtils::GetIntAttributeWithVariables(
            "uppercase", child, styleNode, 0, ioShared.mDoubleConstants, kMax);
        // The size is not applied to the font here; it stays separate in mFontSize.
        settings.mFont = AFont::GetInstance()->GetFont(font);
    }
}

float MeasureTextHeight(const juce::String& inText, const juce::Font& inFont, float inWidth,
                        juce::Justification inJustification)
{
    // Nothing can be wrapped without text or without a positive width, so the height is 0 before
    // any layout is tried.
    if (inText.isEmpty() || inWidth <= 0.0f)
        return 0.0f;
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText(inFont, inText, 0.0f, 0.0f, inWidth, inJustification);
    // A glyph count of -1 takes the glyphs up to the end, and true counts whitespace in the box.
    return glyphs.getBoundingBox(0, -1, true).getHeight();
}
} // namespace Talvesk::JuceTalveskLib::Tutorials
