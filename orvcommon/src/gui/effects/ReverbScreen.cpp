/*
 * Shows a reverb's decay as a curve over a gradient fill. UpdateViewFromModel copies a changed
 * parameter into its field and marks the geometry dirty; RebuildGeometry builds the curve from
 * size and decay, while damping enters only through the fill's alpha in DrawClippedFill.
 */
#include "orvcommon/src/gui/effects/ReverbScreen.h"

#include "orvcommon/src/gui/effects/ScreenDrawing.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
const std::vector<std::string>& ReverbScreen::Roles()
{
    static const std::vector<std::string> kRoles = {"Size", "DecayView", "DecayControl",
                                                    "Damping"};
    return kRoles;
}

ReverbScreen::ReverbScreen(const std::string& inName, UI::ParamRoleDescription&& inParams)
    : IFXScreen(inName, std::move(inParams))
{
}

void ReverbScreen::UpdateViewFromModel(int32_t inParamId)
{
    // The first matching role wins; the decay control is never shown.
    struct Shown
    {
        int32_t mRole;
        float* mField;
    };
    // The numbers are positions in Roles(), each paired with the field it feeds.
    for (const Shown shown : {Shown{0, &mSize}, Shown{1, &mDecay}, Shown{3, &mDamping}})
    {
        if (!HasRole(inParamId, shown.mRole))
            continue;
        // A role without a value keeps the old field, and an unchanged value causes no rebuild.
        if (const std::optional<float> value = RoleValue(shown.mRole);
            value && *value != *shown.mField)
        {
            *shown.mField = *value;
            MarkDirty();
        }
        break;
    }
    if (mGeometryDirty)
        TriggerOpenGLRepaint();
}

void ReverbScreen::ComputeMargins(int inWidth, int inHeight)
{
    mMarginX = static_cast<float>(inWidth) * 0.08f;
    mMarginY = static_cast<float>(inHeight) * 0.15f;
}

void ReverbScreen::RebuildGeometry()
{
    StoreCurve(ReverbDecayCurve(GetFrame(), mSize, mDecay, GetRenderScale()));
}

void ReverbScreen::DrawClippedFill()
{
    const juce::Colour fill = GetFillColour();
    // Same colour at alpha 0, so the gradient changes opacity and not hue.
    const juce::Colour clear = WithAlphaByte(fill, 0);
    // Damping 0 gives alpha 0.1 and damping 1 gives 0.4; 0.5 gives 0.25, which is byte 64.
    const juce::Colour top = WithAlphaByte(fill, AlphaByte(0.1f + 0.3f * mDamping));
    const auto w = static_cast<float>(getWidth());
    DrawQuad({0.0f, mMarginY, clear}, {w, mMarginY, clear}, {w, mMarginY + mInnerHeight, top},
             {0.0f, mMarginY + mInnerHeight, top});
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
