#pragma once
// A delay line as a row of echoes over the width: each echo of the left channel a bar above the
// centre line, of the right channel one below, decaying with the feedback. A shorter time (or
// a finer division) shows more echoes; ping-pong alternates them between the channels.
#include "orvcommon/src/gui/effects/IFXScreen.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
class DelayScreen : public IFXScreen
{
public:
    static const std::vector<std::string>& Roles();
    DelayScreen(const std::string& inName, UI::ParamRoleDescription&& inParams);

    void UpdateViewFromModel(int32_t inParamId) override;
    void ComputeMargins(int inWidth, int inHeight) override;
    void RebuildGeometry() override;
    void DrawClippedFill() override {}
    void DrawBackground() override;
    void DrawScreen() override;
    int32_t GetHorizontalDragParamIdx() const override { return mSync ? 3 : 2; }
    int32_t GetVerticalDragParamIdx() const override { return 6; }

    void SetDivisionCount(float inCount) { mDivisions = inCount; }
    float GetDivisionCount() const { return mDivisions; }
    float GetEchoCount() const;
    bool IsSynced() const { return mSync; }
    float GetLowPass() const { return mLowPass; }
    float GetBarWidth() const { return mBarWidth; }
    const DelayEchoes& GetEchoes() const { return mEchoes; }

private:
    // Stores a value of a role; true when it changed.
    bool Store(float& ioField, float inValue);

    float mTime = 0.0f;
    float mSyncPosition = 0.0f;
    bool mSync = false;
    float mFeedback = 0.0f;
    float mLowPass = 0.0f;
    float mStereoSpread = 0.0f;
    float mStereoWidth = 0.0f;
    bool mPingPong = true;
    float mDivisions = 10.0f;
    float mBarWidth = 0.0f;
    DelayEchoes mEchoes;
};
} // namespace Talvesk::JuceTalveskLib::OrvCommon
