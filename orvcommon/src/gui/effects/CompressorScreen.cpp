/*
 * Keeps a threshold, a ratio and a make-up switch in step with their parameters and turns them
 * into a curve with a gradient fill. UpdateViewFromModel stores a new value and marks the geometry
 * dirty only when it differs from the shown one. RebuildGeometry then reads the stored values, so
 * the curve is built without querying the parameters.
 */
#include "orvcommon/src/gui/effects/CompressorScreen.h"

#include <limits>

#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "orvcommon/src/gui/effects/ScreenDrawing.h"
#include "orvcommon/src/gui/effects/SharedScreenGeometry.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
const std::vector<std::string>& CompressorScreen::Roles()
{
    static const std::vector<std::string> kRoles = {"ThresholdView", "ThresholdControl",
                                                    "RatioView", "RatioControl", "MakeUp"};
    return kRoles;
}

CompressorScreen::CompressorScreen(const std::string& inName, UI::ParamRoleDescription&& inParams)
    : IFXScreen(inName, std::move(inParams))
{
}

void CompressorScreen::InitScreenFromXML(const Node* inNode, UI::SShared& ioShared)
{
    mPrettyAlpha = XMLUtils::GetFloatAttributeWithVariables(
        "pretty-alpha-amount", inNode, ioShared.GetStyleNode(inNode), mPrettyAlpha,
        ioShared.mDoubleConstants, std::numeric_limits<float>::max());
    SetPaddingRatios(0.13f, 0.1f);
    IFXScreen::InitScreenFromXML(inNode, ioShared);
}

void CompressorScreen::UpdateViewFromModel(int32_t inParamId)
{
    bool changed = false;
    if (HasRole(inParamId, 0))
    {
        // A missing value falls back to the stored one, which then counts as unchanged.
        const float value = RoleValue(0).value_or(mThreshold);
        changed = value != mThreshold;
        mThreshold = value;
    }
    else if (HasRole(inParamId, 2))
    {
        // The ratio in the control parameter's own units.
        const UI::IParameterController* control = RoleController(3);
        const std::optional<float> value = RoleValue(2);
        if (value)
        {
            // The value comes from the view role but the mapping from the control role; with no
            // control bound the value is used as it stands.
            const float ratio = control != nullptr ? control->GetValueMapping().ToValue(*value)
                                                   : *value;
            changed = ratio != mRatio;
            mRatio = ratio;
        }
    }
    else if (HasRole(inParamId, 4))
    {
        // No value counts as off, and so does exactly 0.5.
        const bool on = RoleValue(4).value_or(0.0f) > 0.5f;
        changed = on != mMakeUp;
        mMakeUp = on;
    }
    if (!changed)
        return;
    MarkDirty();
    TriggerOpenGLRepaint();
}

void CompressorScreen::RebuildGeometry()
{
    StoreCurve(CompressorCurve(GetFrame(), mThreshold, mRatio, mMakeUp, GetZoom()));
}

void CompressorScreen::DrawClippedFill()
{
    // The negated test also turns away NaN, which a plain <= 0 test would let through.
    if (!(mPrettyAlpha > 0.0f))
        return;
    const juce::Colour fill = GetFillColour();
    const juce::Colour clear = WithAlphaByte(fill, 0);
    const juce::Colour strong = WithAlphaByte(fill, AlphaByte(mPrettyAlpha));
    const auto w = static_cast<float>(getWidth());
    const float top = mInnerHeight + mMarginY;
    // With a margin of 10 and an inner height of 80 the fill runs from clear at 10 to strongest at
    // 90, over the component's full width.
    DrawQuad({0.0f, mMarginY, clear}, {w, mMarginY, clear}, {w, top, strong}, {0.0f, top, strong});
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
