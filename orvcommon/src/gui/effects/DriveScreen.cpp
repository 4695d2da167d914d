/*
 * Shows the drive as a curve that is recomputed when the value changes, over a centre line and an
 * optional gradient. The displayed value comes from role 0, while vertical drags go to role 1, so
 * display and control can be different parameters. ApplyDrive is the one place that takes the
 * value over, both after loading and on model updates; the curve itself is built later, in
 * RebuildGeometry during rendering.
 */
#include "orvcommon/src/gui/effects/DriveScreen.h"

#include <limits>

#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "orvcommon/src/gui/effects/ScreenDrawing.h"
#include "orvcommon/src/gui/effects/SharedScreenGeometry.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
void DrawCentreLine(const IFXScreen& inScreen)
{
    // Inner height 80 and margin 10 put the centre at 50, so the line fills y 49 to 50.
    const float centre = inScreen.GetInnerHeight() / 2.0f + inScreen.GetMarginY();
    FillRectCurrent(0.0f, centre - 1.0f, 2.0f * inScreen.GetMarginX() + inScreen.GetInnerWidth(),
                    centre);
}

const std::vector<std::string>& DriveScreen::Roles()
{
    static const std::vector<std::string> kRoles = {"View", "Control"};
    return kRoles;
}

DriveScreen::DriveScreen(const std::string& inName, UI::ParamRoleDescription&& inParams)
    : IFXScreen(inName, std::move(inParams))
{
}

void DriveScreen::InitScreenFromXML(const Node* inNode, UI::SShared& ioShared)
{
    const Node* style = ioShared.GetStyleNode(inNode);
    const float largest = std::numeric_limits<float>::max();
    mLineThickness = XMLUtils::GetFloatAttributeWithVariables(
        "line-thickness", inNode, style, mLineThickness, ioShared.mDoubleConstants, largest);
    mPrettyAlpha = XMLUtils::GetFloatAttributeWithVariables(
        "pretty-alpha-amount", inNode, style, mPrettyAlpha, ioShared.mDoubleConstants, largest);
    // Must come before the base call, which reads the padding attributes with the current ratios
    // as their defaults.
    SetPaddingRatios(0.05f, 0.1f);
    IFXScreen::InitScreenFromXML(inNode, ioShared);
}

void DriveScreen::ApplyDrive()
{
    const std::optional<float> value = RoleValue(0);
    // An unbound role or an unchanged value costs neither a rebuild nor a repaint.
    if (!value || *value == mDrive)
        return;
    mDrive = *value;
    MarkDirty();
    TriggerOpenGLRepaint();
}

void DriveScreen::UpdateViewFromModel(int32_t inParamId)
{
    if (HasRole(inParamId, 0))
        ApplyDrive();
}

void DriveScreen::UpdateAfterChildrenLoading()
{
    // Picks up the value the parameter already has, without waiting for its first change.
    ApplyDrive();
}

void DriveScreen::RebuildGeometry()
{
    StoreCurve(DriveCurve(GetFrame(), mDrive, GetZoom(), mLineThickness));
}

void DriveScreen::DrawClippedFill()
{
    // A pretty-alpha-amount of 0 or less switches the fill off; passing mMarginY keeps the
    // gradient's bottom edge level.
    if (mPrettyAlpha > 0.0f)
        DrawThreeRowGradient(mPrettyAlpha, mMarginY);
}

void DriveScreen::DrawBackground()
{
    DrawCentreLine(*this);
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
