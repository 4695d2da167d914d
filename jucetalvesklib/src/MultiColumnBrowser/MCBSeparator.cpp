/*
 * Builds separators from their XML description and places copies of them in the gaps of a column.
 * A template made by Create supplies look, orientation and bounds; CopyFromTemplate applies these
 * to a copy, and Place computes the copy's position from the template's bounds, the item size and
 * the copy's own index. The index must therefore be set before Place runs. PlacedBounds holds the
 * arithmetic and touches no member.
 */
#include "jucetalvesklib/src/MultiColumnBrowser/MCBSeparator.h"

#include <cmath>

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
MCBSeparator::MCBSeparator(const std::string& inName, DeclarativeUI::SShared* inShared)
    : SmartComponent(inName), mShared(inShared)
{
}

MCBSeparator::~MCBSeparator() = default;

std::unique_ptr<DeclarativeUI::SmartComponent>
MCBSeparator::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto* node = &ioRequest.mNode;
    const auto* style = shared.GetStyleNode(node);
    auto separator = std::make_unique<MCBSeparator>(ioRequest.mTitle, &shared);
    // An empty list is only logged: the separator is still created, but it names no column to
    // serve.
    separator->mListNames = shared.GetStringListAttribute("list-names", node, style, ";");
    if (separator->mListNames.empty())
        TLOG("GUI", eLogDebug,
             "Mandatory attribute list-names not found or is empty for component : "
                 << ioRequest.mTitle);
    if (const auto* vertical = XMLUtils::FindAttribute("is-vertical", node, style))
        separator->mIsVertical = xml_tools::GetBoolAttribute(vertical, ioRequest.mTitle);
    return separator;
}

std::unique_ptr<MCBSeparator> MCBSeparator::CloneAs() const
{
    // The copy gets neither bounds nor a place; CopyFromTemplate or Place has to follow before it
    // sits in a gap.
    auto copy = std::make_unique<MCBSeparator>("tmp", mShared);
    copy->CopyAttributesFrom(*this);
    copy->mIsVertical = mIsVertical;
    return copy;
}

void MCBSeparator::CopyFromTemplate(const MCBSeparator& inTemplate, uint64_t inIndex,
                                    float inItemHeight, float inItemWidth, uint64_t inItemsPerRow)
{
    mIsVertical = inTemplate.mIsVertical;
    // The drawable's look travels with the attribute table. A template without a hover colour
    // (which reads as a transparent one) unsets this one's and ends its repainting on mouse
    // activity, rather than leaving a transparent hover colour that repaints for nothing.
    CopyAttributesFrom(inTemplate);
    if (const DeclarativeUI::AttributeDescriptor* hover =
            GetAttributes().FindAttribute("hover-color"))
        if (hover->getter && hover->setter && hover->getter(inTemplate).AsColour().getAlpha() == 0)
            hover->setter(*this, DeclarativeUI::AttributeValue(juce::Colour(0x00FFFFFFu)));
    // Stored before Place is called below, since Place reads the index from the member. For a
    // template named "line", index 3 gives the name "line_3".
    mIndex = inIndex;
    const std::string name = inTemplate.getName().toStdString();
    setName(inIndex == kNoIndex ? name : name + "_" + std::to_string(inIndex));
    Place(inTemplate, inItemHeight, inItemWidth, inItemsPerRow);
}

juce::Rectangle<int> MCBSeparator::PlacedBounds(juce::Rectangle<int> inTemplateBounds,
                                                float inScale, bool inVertical, uint64_t inIndex,
                                                float inItemHeight, float inItemWidth,
                                                uint64_t inItemsPerRow)
{
    // Without an index there is no gap to compute, so the copy keeps the template's own scaled
    // bounds. This also keeps kNoIndex out of the additions below, where adding 1 would wrap to 0.
    const uint64_t perRow = inIndex == kNoIndex ? 0 : inItemsPerRow;
    float x = std::floor(static_cast<float>(inTemplateBounds.getX()) * inScale);
    float y = std::floor(static_cast<float>(inTemplateBounds.getY()) * inScale);
    const float w = std::floor(static_cast<float>(inTemplateBounds.getWidth()) * inScale);
    const float h = std::floor(static_cast<float>(inTemplateBounds.getHeight()) * inScale);
    if (perRow > 1)
    {
        // Counting from 1, q is the number of full rows and r the place within the row. With 3
        // items per row, index 5 gives q = 2 and r = 0, so a horizontal separator lies at twice
        // the item height plus the template's y.
        const auto q = static_cast<float>((inIndex + 1) / perRow);
        const auto r = static_cast<float>((inIndex + 1) % perRow);
        if (inVertical)
        {
            x = (x + inItemWidth) * r;
            y = (q - 1.0f) * inItemHeight + q * y;
        }
        else
            y = (y + inItemHeight) * q;
    }
    else if (perRow == 1)
    {
        // With one item per row, the items and separators above are stacked and the template's y
        // is not used. Index 2, item height 20 and separator height 1 give 3 * 20 + 2 * 1 = 62.
        const auto i = static_cast<float>(inIndex);
        y = (i + 1.0f) * inItemHeight + i * h;
    }
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
}

void MCBSeparator::Place(const MCBSeparator& inTemplate, float inItemHeight, float inItemWidth,
                         uint64_t inItemsPerRow)
{
    // The template's bounds are multiplied by the scale here, so they must be unscaled, whereas
    // the item sizes are used as given and must already be scaled.
    setBounds(PlacedBounds(inTemplate.getBounds(), GetScaleFactor(), inTemplate.mIsVertical, mIndex,
                           inItemHeight, inItemWidth, inItemsPerRow));
    // Setting unchanged bounds does not repaint a component, so a new look at the same place needs
    // this call.
    repaint();
}
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
