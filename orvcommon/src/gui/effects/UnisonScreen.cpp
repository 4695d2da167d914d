/*
 * Draws the unison voices as gradient bars computed from a voice count, a detune and a blend.
 * UpdateViewFromModel stores whichever of the three changed and marks the geometry dirty,
 * RebuildGeometry lays out the bars from all three, and DrawScreen paints the stored bars as
 * quads.
 */
#include "orvcommon/src/gui/effects/UnisonScreen.h"

#include "orvcommon/src/gui/effects/MultiDistScreen.h"
#include "orvcommon/src/gui/effects/ScreenDrawing.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
const std::vector<std::string>& UnisonScreen::Roles()
{
    static const std::vector<std::string> kRoles = {"VoicesView", "VoicesControl", "DetuneView",
                                                    "DetuneControl", "BlendView"};
    return kRoles;
}

UnisonScreen::UnisonScreen(const std::string& inName, UI::ParamRoleDescription&& inParams)
    : IFXScreen(inName, std::move(inParams))
{
}

void UnisonScreen::UpdateViewFromModel(int32_t inParamId)
{
    if (HasRole(inParamId, 0))
    {
        const UI::IParameterController* voices = RoleController(0);
        if (voices == nullptr)
            return;
        // The item index counts from zero, so index 0 gives 1 voice and index 6 gives 7.
        mVoices = ItemIndex(voices->GetItemCount(), voices->GetNormalizedValue()) + 1;
    }
    else if (HasRole(inParamId, 2))
        mDetune = RoleValue(2).value_or(mDetune);
    else if (HasRole(inParamId, 4))
        mBlend = RoleValue(4).value_or(mBlend);
    else
        return;
    MarkDirty();
    TriggerOpenGLRepaint();
}

void UnisonScreen::ComputeMargins(int inWidth, int inHeight)
{
    mMarginX = 0.06f * static_cast<float>(inWidth);
    mMarginY = 0.08f * static_cast<float>(inHeight);
}

void UnisonScreen::RebuildGeometry()
{
    // The current bar width is an input here and is then replaced by the result, so a layout
    // depends on the one before it.
    const UnisonBars bars =
        UnisonBarLayout(GetFrame(), mVoices, mDetune, mBlend, mBarWidth, GetZoom());
    mBars = bars.mBars;
    mBarWidth = bars.mBarWidth;
}

void UnisonScreen::DrawScreen()
{
    const juce::Colour colour = GetForegroundColour();
    const juce::Colour foot = WithAlphaByte(colour, UnisonFootAlpha(GetFrame()));
    const juce::Colour tip = WithAlphaByte(colour, 38);
    for (const UnisonBar& bar : mBars)
    {
        // mHeight serves as the y of the bar's top edge, not as a length added to mMarginY.
        const float right = bar.mX + mBarWidth;
        DrawQuad({bar.mX, mMarginY, foot}, {right, mMarginY, foot}, {right, bar.mHeight, tip},
                 {bar.mX, bar.mHeight, tip});
    }
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
