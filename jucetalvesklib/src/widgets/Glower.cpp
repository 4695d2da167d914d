/*
 * Draws a glow along the outline of a single child, using the look and feel as painter. Create
 * reads thickness and colour, UpdateAfterChildrenLoading turns the thickness into a share of the
 * height, and Draw multiplies it by the current height, so that loading step has to come before
 * painting.
 */
#include "jucetalvesklib/src/widgets/Glower.h"

#include <limits>
#include <optional>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/MultiBandEqVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
Glower::Glower(const std::string& inName, float inThickness, juce::Colour inColour)
    : SmartComponent(inName), mThickness(inThickness), mColour(inColour)
{
}

std::unique_ptr<DeclarativeUI::SmartComponent> Glower::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    const auto* style = shared.GetStyleNode(&node);
    const std::optional<float> thickness = XMLUtils::GetOptionalFloatAttribute(
        MultiBandEqVocabulary::kGlowThicknessAttributeName, &node, style,
        ExpressionVariables(shared.mDoubleConstants), std::numeric_limits<float>::max());
    if (!thickness.has_value())
        THROW_EXCEPTION(ioRequest.mTitle << ": Attribute (glow-thickness) required not defined");
    const juce::Colour colour = GetRequiredColourAttribute(
        MultiBandEqVocabulary::kGlowColorAttributeName, &node, style, shared, ioRequest.mTitle);
    return std::make_unique<Glower>(ioRequest.mTitle, *thickness, colour);
}

void Glower::UpdateAfterChildrenLoading()
{
    const float height = static_cast<float>(getHeight());
    // A thickness of 10 at a height of 200 becomes 0.05, and Draw then uses 20 once the height is
    // 400. The field is overwritten in place, so a second call would divide it again.
    if (height > 0.f)
        mThickness /= height;
    if (getNumChildComponents() != 1)
        THROW_EXCEPTION("Glower component " << getName() << " must have only one child.");
}

juce::Path Glower::OutlineOf(const DeclarativeUI::SmartComponent& inChild)
{
    // The child's bounds are in this component's coordinates, the ones Draw paints in.
    const juce::Rectangle<float> area = inChild.getBounds().toFloat();
    juce::Path path;
    const int32_t mask = inChild.GetRoundedCorners();
    if (mask == 0)
    {
        path.addRectangle(area);
        return path;
    }
    // The mask names sides, and a corner is rounded when either side it touches is set: 1 rounds
    // both top corners, 5 (top and left) all but the bottom right.
    const bool top = (mask & 1) != 0;
    const bool bottom = (mask & 2) != 0;
    const bool left = (mask & 4) != 0;
    const bool right = (mask & 8) != 0;
    const float corner = inChild.GetCornerSize();
    path.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner,
                             top || left, top || right, bottom || left, bottom || right);
    return path;
}

void Glower::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    if (getNumChildComponents() == 0)
        return;
    const auto* child = dynamic_cast<const DeclarativeUI::SmartComponent*>(getChildComponent(0));
    if (child == nullptr)
        return;
    // Only a BaseLookAndFeel can paint the glow; under any other one the child simply appears
    // without it.
    auto* painter = dynamic_cast<BaseLookAndFeel*>(&getLookAndFeel());
    if (painter == nullptr)
        return;
    painter->DrawGlow(ioGraphics, OutlineOf(*child), static_cast<float>(getHeight()) * mThickness, mColour);
}

bool RegisterGlowerWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"glower", {}, 0, &Glower::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
