/*
 * Paints a drop shadow shaped by the bounds of a single child. The settings are read from XML as
 * plain sizes, turned into fractions of the height once the child is loaded, and multiplied by the
 * present height at each paint, so the shadow grows with the component. Events from the child
 * recompute one flag that decides whether the shadow is painted, and the child's deletion clears
 * the pointer that painting and the destructor test.
 */
#include "jucetalvesklib/src/widgets/Shadower.h"

#include <cmath>
#include <limits>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/MultiBandEqVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
Shadower::Shadower(const std::string& inName, const Settings& inSettings)
    : SmartComponent(inName), ISmartComponentListener(inName + "_Listener"), mSettings(inSettings)
{
}

Shadower::~Shadower()
{
    if (mChild != nullptr)
        mChild->RemoveListener(this);
}

std::unique_ptr<DeclarativeUI::SmartComponent> Shadower::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    const auto* style = shared.GetStyleNode(&node);
    const ExpressionVariables variables(shared.mDoubleConstants);
    constexpr float kMax = std::numeric_limits<float>::max();
    Settings settings;
    settings.mRadius = XMLUtils::GetFloatAttributeWithVariables(
        MultiBandEqVocabulary::kRadiusAttributeName, &node, style, 4.f, variables, kMax);
    settings.mOffsetX = XMLUtils::GetFloatAttributeWithVariables(
        MultiBandEqVocabulary::kOffXAttributeName, &node, style, 2.f, variables, kMax);
    settings.mOffsetY = XMLUtils::GetFloatAttributeWithVariables(
        MultiBandEqVocabulary::kOffYAttributeName, &node, style, 2.f, variables, kMax);
    settings.mAlpha = XMLUtils::GetFloatAttributeWithVariables(
        MultiBandEqVocabulary::kAlphaAttributeName, &node, style, 0.4f, variables, kMax);
    settings.mClipShadow = XMLUtils::GetBoolAttribute(
        MultiBandEqVocabulary::kClipShadowAttributeName, &node, style, false);
    settings.mToggleMode = XMLUtils::GetIntAttributeWithVariables(
        MultiBandEqVocabulary::kToggleModeAttributeName, &node, style, 1, variables,
        std::numeric_limits<int32_t>::max());
    return std::make_unique<Shadower>(ioRequest.mTitle, settings);
}

// Meant to run once per instance, because it overwrites the sizes with their fractions: a radius
// of 4 at height 100 becomes 0.04, and a second pass would divide that again.
void Shadower::UpdateAfterChildrenLoading()
{
    const float height = static_cast<float>(getHeight());
    // A zero height would divide to infinity: keep the sizes as given then.
    if (height > 0.f)
    {
        mSettings.mRadius /= height;
        mSettings.mOffsetX /= height;
        mSettings.mOffsetY /= height;
    }
    if (getNumChildComponents() != 1)
        THROW_EXCEPTION("Shadower component " << getName() << " must have only one child.");
    // A child that is no SmartComponent leaves mChild null: nothing is listened to and Draw paints
    // no shadow.
    mChild = dynamic_cast<DeclarativeUI::SmartComponent*>(getChildComponent(0));
    if (mChild != nullptr)
        mChild->AddListener(this);
}

juce::DropShadow Shadower::MakeShadow(int inHeight, float inRadius, float inOffsetX, float inOffsetY, float inAlpha)
{
    // Opacity is clamped to 0..1 and rounded to a byte, so 0.4 becomes 102. Clamping before the
    // conversion keeps values outside that range from wrapping round.
    const juce::uint8 alpha =
        inAlpha <= 0.f ? 0 : (inAlpha >= 1.f ? 255 : static_cast<juce::uint8>(std::min(255L, std::lround(inAlpha * 255.f))));
    const float h = static_cast<float>(inHeight);
    // Sizes are cut to whole pixels: 0.04 at height 200 gives 8, but at height 20 it gives 0,
    // which is raised to 1 because a JUCE drop shadow needs a radius above zero.
    const int radius = static_cast<int>(h * inRadius);
    return juce::DropShadow(juce::Colour(0xFF000000u).withAlpha(alpha), radius == 0 ? 1 : radius,
                            {static_cast<int>(h * inOffsetX), static_cast<int>(h * inOffsetY)});
}

// A hidden child outweighs everything else, and the toggle mode counts only for a button. In mode
// 1 a visible button has its shadow while off and loses it when switched on.
bool Shadower::ComputeShown(bool inChildVisible, bool inIsButton, bool inToggleOn, int32_t inToggleMode)
{
    if (!inChildVisible)
        return false;
    if (!inIsButton || inToggleMode == 0)
        return true;
    return inToggleMode == 1 ? !inToggleOn : inToggleOn;
}

bool Shadower::ComputeShownNow() const
{
    if (mChild == nullptr)
        return false;
    // For a child that isn't a button the cast gives null, and the test before GetToggleState
    // keeps that null from being used.
    const auto* button = dynamic_cast<const Button*>(mChild);
    return ComputeShown(mChild->isVisible(), button != nullptr, button != nullptr && button->GetToggleState(),
                        mSettings.mToggleMode);
}

void Shadower::OnToggleStateChanged(DeclarativeUI::SmartComponent&)
{
    // Repaints even if the flag stays the same, unlike OnShowingChanged, which repaints only on a
    // change.
    GuardUi("Shadower toggle", [&] {
        mShown = ComputeShownNow();
        repaint();
    });
}

void Shadower::OnShowingChanged(DeclarativeUI::SmartComponent&, bool)
{
    GuardUi("Shadower showing", [&] {
        const bool shown = ComputeShownNow();
        if (shown != mShown)
        {
            mShown = shown;
            repaint();
        }
    });
}

void Shadower::OnDeleted(DeclarativeUI::SmartComponent& inChild)
{
    if (&inChild == mChild)
        mChild = nullptr;
}

void Shadower::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    if (!mShown || mChild == nullptr)
        return;
    const juce::DropShadow shadow =
        MakeShadow(getHeight(), mSettings.mRadius, mSettings.mOffsetX, mSettings.mOffsetY, mSettings.mAlpha);
    // The child's bounds are in this component's coordinates, the same ones it paints in, so they
    // need no conversion.
    const juce::Rectangle<int> area = mChild->getBounds();
    if (mSettings.mClipShadow)
    {
        // Keeps the shadow out of the child's own rectangle, so it can't show through a
        // translucent child. The saved state restores the clip region on return.
        juce::Graphics::ScopedSaveState state(ioGraphics);
        ioGraphics.excludeClipRegion(area);
        shadow.drawForRectangle(ioGraphics, area);
        return;
    }
    shadow.drawForRectangle(ioGraphics, area);
}

bool RegisterShadowerWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"shadower", {}, 0, &Shadower::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
