/*
 * Turns the delay's normalised parameter values into a row of fading dots along a sloped line. A
 * parameter change updates the matching field and marks the geometry dirty or asks for a repaint;
 * RebuildGeometry then derives the echo count from time, sync and divisions. DrawBackground
 * computes the line and its guides into mLine, which DrawScreen reads to place the dots, so the
 * background has to be drawn first.
 */
#include "orvcommon/src/gui/effects/PitchShiftDelayScreen.h"

#include <cmath>

#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"
#include "orvcommon/src/gui/effects/ScreenDrawing.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
const std::vector<std::string>& PitchShiftDelayScreen::Roles()
{
    // The position in this list is the role number passed to HasRole and RoleValue and returned by
    // the drag index getters. Reordering entries would silently rebind parameters.
    static const std::vector<std::string> kRoles = {
        "TimeView", "TimeSyncView", "TimeControl", "TimeSyncControl", "Sync",
        "Feedback", "PitchShift",   "PitchShiftControl", "Offset"};
    return kRoles;
}

PitchShiftDelayScreen::PitchShiftDelayScreen(const std::string& inName,
                                             UI::ParamRoleDescription&& inParams)
    : IFXScreen(inName, std::move(inParams))
{
}

void PitchShiftDelayScreen::UpdateViewFromModel(int32_t inParamId)
{
    // A role that has no value reads as 0.
    const auto value = [this](int32_t inRole) { return RoleValue(inRole).value_or(0.0f); };
    const auto store = [this](float& ioField, float inValue) {
        if (ioField != inValue)
        {
            ioField = inValue;
            MarkDirty();
        }
    };
    // The first matching role wins.
    if (HasRole(inParamId, 0))
    {
        // The synced position runs from 0 to mDivisions - 2, so the echo count stays between 2 and
        // mDivisions. With 10 divisions, a value of 0.5 gives position 4 and 6 echoes.
        if (mSync)
            mSyncPosition = (mDivisions - 2.0f) * value(0);
        else
            mTime = value(0);
        MarkDirty();
    }
    else if (HasRole(inParamId, 1))
    {
        mSyncPosition = (mDivisions - 2.0f) * value(1);
        MarkDirty();
    }
    else if (HasRole(inParamId, 4))
    {
        if (mSync != (value(4) > 0.0f))
        {
            mSync = value(4) > 0.0f;
            MarkDirty();
        }
    }
    else if (HasRole(inParamId, 5))
        store(mFeedbackComplement, 1.0f - value(5));
    else if (HasRole(inParamId, 8))
    {
        // Only the halo's height: drawn again, not rebuilt.
        mOffset = std::fabs(2.0f * value(8) - 1.0f);
        TriggerOpenGLRepaint();
    }
    else if (HasRole(inParamId, 6))
        store(mPitchShift, value(6));
    if (mGeometryDirty)
        TriggerOpenGLRepaint();
}

void PitchShiftDelayScreen::ComputeMargins(int inWidth, int inHeight)
{
    mMarginX = 0.0f;
    mMarginY = static_cast<float>(inHeight) * 0.1f;
    mDotSize = static_cast<float>(inWidth) * 0.012f;
}

void PitchShiftDelayScreen::RebuildGeometry()
{
    mEchoCount = EchoCount(mSync, mDivisions, mSyncPosition, mTime);
}

void PitchShiftDelayScreen::DrawBackground()
{
    mLine = PitchShiftGuides(GetFrame(), mPitchShift, mDotSize);
    const float left = mMarginX;
    const float right = mMarginX + mInnerWidth;
    FillRectCurrent(left, mLine.mBaseY - 1.0f, right, mLine.mBaseY + 1.0f);
    for (float y : mLine.mGuideYs)
        FillRectCurrent(left, y - 1.0f, right, y);
}

void PitchShiftDelayScreen::DrawScreen()
{
    const juce::Colour halo = WithAlphaByte(GetFillColour(), 64);
    const juce::Colour foreground = GetForegroundColour();
    for (const PitchShiftDot& dot :
         PitchShiftDots(GetFrame(), mLine, mEchoCount, mDotSize, mFeedbackComplement, mOffset))
    {
        const juce::Point<float> centre(dot.mX, dot.mY);
        // The halo goes down first so the dot covers its centre. An offset value of 0.5 makes
        // mOffset 0 and the halo flat; 0 and 1 both give its full height.
        Widgets::FillEllipse(centre, dot.mHaloRadiusX, dot.mHaloRadiusY, halo);
        Widgets::FillEllipse(centre, dot.mRadius, dot.mRadius,
                             WithAlphaByte(foreground, dot.mAlpha));
    }
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
