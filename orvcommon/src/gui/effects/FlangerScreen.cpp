/*
 * Draws one stored wave twice at different offsets, with a gradient fill between background and
 * curves. Delay and feedback changes alter only translations and alpha, so the wave has a dirty
 * flag of its own that a new layout sets. The drawing methods depend on their order:
 * DrawBackground pushes a matrix that DrawCurve pops, with the fill drawn in between.
 */
#include "orvcommon/src/gui/effects/FlangerScreen.h"

#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"
#include "orvcommon/src/gui/effects/ScreenDrawing.h"
#include "orvcommon/src/gui/effects/SharedScreenGeometry.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
using namespace juce::gl;
const std::vector<std::string>& FlangerScreen::Roles()
{
    static const std::vector<std::string> kRoles = {"DelayView", "DelayControl", "FeedbackView",
                                                    "FeedbackControl"};
    return kRoles;
}

FlangerScreen::FlangerScreen(const std::string& inName, UI::ParamRoleDescription&& inParams)
    : IFXScreen(inName, std::move(inParams))
{
}

void FlangerScreen::UpdateViewFromModel(int32_t inParamId)
{
    float* shown = nullptr;
    int32_t role = -1;
    // Only the two view roles change the display; the control roles 1 and 3 serve as drag targets.
    if (HasRole(inParamId, 0))
    {
        shown = &mDelay;
        role = 0;
    }
    else if (HasRole(inParamId, 2))
    {
        shown = &mFeedback;
        role = 2;
    }
    if (shown == nullptr)
        return;
    const std::optional<float> value = RoleValue(role);
    if (!value || *value == *shown)
        return;
    *shown = *value;
    MarkDirty();
    TriggerOpenGLRepaint();
}

void FlangerScreen::ComputeMargins(int inWidth, int inHeight)
{
    // Replaces the ratio-based margins: 200 x 100 gives margins 0 and 10, a low offset of 10 and a
    // high offset of 60.
    mMarginX = 0.0f;
    mMarginY = 0.1f * static_cast<float>(inHeight);
    mLowOffset = 0.05f * static_cast<float>(inWidth);
    mHighOffset = 0.3f * static_cast<float>(inWidth);
    mWaveDirty = true;
}

void FlangerScreen::RebuildGeometry()
{
    // The base calls this whenever its geometry is dirty, but the wave depends on neither delay
    // nor feedback.
    if (!mWaveDirty)
        return;
    StoreCurve(ModulationWave(GetFrame(), mHighOffset, GetZoom(), mLineThickness));
    mWaveDirty = false;
}

void FlangerScreen::DrawBackground()
{
    const float centre = mInnerHeight / 2.0f + mMarginY;
    FillRectCurrent(0.0f, centre - 1.0f, mInnerWidth, centre);
    // Left pushed on purpose so that the fill is shifted too; each call needs a matching DrawCurve
    // or the matrix stack grows.
    glPushMatrix();
    glTranslatef(FlangerCopies(mLowOffset, mHighOffset, mDelay).mFill, 0.0f, 0.0f);
}

void FlangerScreen::DrawClippedFill()
{
    // Feedback 0 gives alpha 0.1 and feedback 1 gives 0.4, so the fill never vanishes within that
    // range.
    DrawThreeRowGradient(mFeedback * 0.3f + 0.1f, mMarginY);
}

void FlangerScreen::DrawCurve()
{
    // Ends the translation the background began for the fill.
    glPopMatrix();
    const WaveCopies copies = FlangerCopies(mLowOffset, mHighOffset, mDelay);
    glPushMatrix();
    glTranslatef(copies.mFirst, 0.0f, 0.0f);
    IFXScreen::DrawCurve();
    // Translations add up, so mSecond is the distance from the first copy and not from the origin.
    glTranslatef(copies.mSecond, 0.0f, 0.0f);
    IFXScreen::DrawCurve();
    glPopMatrix();
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
