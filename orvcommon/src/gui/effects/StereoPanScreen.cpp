/*
 * Turns one stereo parameter into a fan outline and a fill that fades towards its apex. A change
 * of the view parameter stores the value with its half-angle and requests a repaint.
 * RebuildGeometry makes the arc from that angle, and DrawClippedFill reads the copy kept in mArc,
 * so the fill shows the arc of the last rebuild.
 */
#include "orvcommon/src/gui/effects/StereoPanScreen.h"

#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"
#include "orvcommon/src/gui/effects/ScreenDrawing.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
using namespace juce::gl;
const std::vector<std::string>& StereoPanScreen::Roles()
{
    static const std::vector<std::string> kRoles = {"View", "Control"};
    return kRoles;
}

StereoPanScreen::StereoPanScreen(const std::string& inName, UI::ParamRoleDescription&& inParams)
    : IFXScreen(inName, std::move(inParams))
{
}

void StereoPanScreen::UpdateViewFromModel(int32_t inParamId)
{
    if (!HasRole(inParamId, 0))
        return;
    const std::optional<float> value = RoleValue(0);
    // A missing or unchanged value ends here, so repeated notifications cause no rebuild or
    // repaint.
    if (!value || *value == mValue)
        return;
    mValue = *value;
    mHalfAngle = StereoHalfAngle(mValue);
    MarkDirty();
    TriggerOpenGLRepaint();
}

void StereoPanScreen::ComputeMargins(int inWidth, int inHeight)
{
    mMarginX = static_cast<float>(inWidth) * 0.08f;
    mMarginY = static_cast<float>(inHeight) * 0.2f;
}

void StereoPanScreen::RebuildGeometry()
{
    const CurveGeometry curve = StereoFanCurve(GetFrame(), mHalfAngle, GetRenderScale());
    mArc = curve.mPoints;
    StoreCurve(curve);
}

void StereoPanScreen::DrawClippedFill()
{
    const juce::Colour fill = GetFillColour();
    glBegin(GL_TRIANGLE_FAN);
    Widgets::SetGLColour(WithAlphaByte(fill, 0));
    glVertex2f(static_cast<float>(getWidth()) / 2.0f, mMarginY);
    Widgets::SetGLColour(WithAlphaByte(fill, AlphaByte(0.3f)));
    // mArc holds x, y pairs. With an empty arc only the apex is sent, which forms no triangle.
    for (size_t i = 0; i + 1 < mArc.size(); i += 2)
        glVertex2f(mArc[i], mArc[i + 1]);
    glEnd();
}

void StereoPanScreen::DrawBackground()
{
    const float centre = mMarginX + mInnerWidth / 2.0f;
    FillRectCurrent(centre - 1.0f, 0.0f, centre, static_cast<float>(getHeight()));
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
