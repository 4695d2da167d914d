/*
 * Shows delay echoes as bars, one set rising from a centre line and the other hanging below it.
 * UpdateViewFromModel stores the parameter values, RebuildGeometry turns them into echo bars, and
 * DrawScreen colours the stored bars. The low-pass value is applied in that last step, and the bar
 * width from ComputeMargins must be known before the bars are built.
 */
#include "orvcommon/src/gui/effects/DelayScreen.h"

#include "orvcommon/src/gui/effects/ScreenDrawing.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
const std::vector<std::string>& DelayScreen::Roles()
{
    static const std::vector<std::string> kRoles = {
        "TimeView", "TimeSyncView", "TimeControl", "TimeSyncControl",
        "Sync",     "FeedbackView", "FeedbackControl", "LPFreq",
        "StereoSpread", "StereoWidth", "Pingpong"};
    return kRoles;
}

DelayScreen::DelayScreen(const std::string& inName, UI::ParamRoleDescription&& inParams)
    : IFXScreen(inName, std::move(inParams))
{
}

// Reports whether the field changed, by exact comparison, so callers mark the geometry dirty just
// for a real change.
bool DelayScreen::Store(float& ioField, float inValue)
{
    if (ioField == inValue)
        return false;
    ioField = inValue;
    return true;
}

void DelayScreen::UpdateViewFromModel(int32_t inParamId)
{
    // Every role is tested: one parameter may be bound to several.
    const auto value = [this](int32_t inRole) { return RoleValue(inRole).value_or(0.0f); };
    if (HasRole(inParamId, 0))
    {
        // In sync mode this role moves the sync position rather than the time: with 18 divisions a
        // value of 0.5 gives 8.
        if (mSync)
            mSyncPosition = (mDivisions - 2.0f) * value(0);
        else
            mTime = value(0);
        MarkDirty();
    }
    if (HasRole(inParamId, 1))
    {
        mSyncPosition = (mDivisions - 2.0f) * value(1);
        MarkDirty();
    }
    // Any value above zero switches sync on; a missing one reads as 0 and switches it off.
    if (HasRole(inParamId, 4) && mSync != (value(4) > 0.0f))
    {
        mSync = value(4) > 0.0f;
        MarkDirty();
    }
    if (HasRole(inParamId, 5) && Store(mFeedback, value(5)))
        MarkDirty();
    if (HasRole(inParamId, 7))
    {
        // The low-pass only changes the bars' alpha: drawn again, not rebuilt.
        mLowPass = value(7);
        TriggerOpenGLRepaint();
        return;
    }
    if (HasRole(inParamId, 8) && Store(mStereoSpread, value(8)))
        MarkDirty();
    if (HasRole(inParamId, 9) && Store(mStereoWidth, value(9)))
        MarkDirty();
    if (HasRole(inParamId, 10) && mPingPong != (value(10) > 0.0f))
    {
        mPingPong = value(10) > 0.0f;
        MarkDirty();
    }
    if (mGeometryDirty)
        TriggerOpenGLRepaint();
}

void DelayScreen::ComputeMargins(int inWidth, int inHeight)
{
    mMarginX = 0.0f;
    mMarginY = static_cast<float>(inHeight) * 0.1f;
    // A bar takes 40 percent of one division's width: 16 divisions over 800 give slots of 50 and
    // bars of 20.
    mBarWidth = 0.4f / mDivisions * static_cast<float>(inWidth);
}

float DelayScreen::GetEchoCount() const
{
    return EchoCount(mSync, mDivisions, mSyncPosition, mTime);
}

void DelayScreen::RebuildGeometry()
{
    DelayValues values;
    values.mEchoCount = GetEchoCount();
    values.mFeedback = mFeedback;
    values.mStereoSpread = mStereoSpread;
    values.mStereoWidth = mStereoWidth;
    values.mPingPong = mPingPong;
    values.mBarWidth = mBarWidth;
    mEchoes = DelayEchoBars(GetFrame(), values);
}

void DelayScreen::DrawBackground()
{
    const float centre = mMarginY + mInnerHeight / 2.0f;
    FillRectCurrent(mMarginX, centre - 1.0f, mInnerWidth, centre);
}

void DelayScreen::DrawScreen()
{
    const juce::Colour fill = GetFillColour();
    const juce::Colour foreground = GetForegroundColour();
    const float c0 = mMarginY + mInnerHeight / 2.0f;
    const float s = mBarWidth;
    const auto bar = [&](const Echo& inEcho, float inSign) {
        // The sign picks the side: with the centre at 50, a height of 30 ends at 80 for the left
        // bars and at 20 for the right.
        const float y = c0 + inSign * inEcho.mHeight;
        const EchoBarAlphas alphas = EchoBarAlpha(inEcho.mHeight, mInnerHeight, mLowPass);
        const juce::Colour strong = WithAlphaByte(fill, alphas.mGradient);
        const juce::Colour clear = WithAlphaByte(fill, 0);
        // The fill fades from its strongest at the bar's tip to clear at the centre line.
        DrawQuad({inEcho.mX, y, strong}, {inEcho.mX + s, y, strong}, {inEcho.mX + s, c0, clear},
                 {inEcho.mX, c0, clear});
        const juce::Colour cap = WithAlphaByte(foreground, alphas.mCap);
        // The cap is two units high and straddles the tip, from 79 to 81 for a tip at 80.
        DrawQuad({inEcho.mX, y + 1.0f, cap}, {inEcho.mX + s, y + 1.0f, cap},
                 {inEcho.mX + s, y - 1.0f, cap}, {inEcho.mX, y - 1.0f, cap});
    };
    for (const Echo& echo : mEchoes.mLeft)
        bar(echo, 1.0f);
    for (const Echo& echo : mEchoes.mRight)
        bar(echo, -1.0f);
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
