#pragma once
// A pitch-shift delay as echoes on a sloped line: dots spread over the width whose slope shows
// the pitch shift and whose fading shows the feedback, over guide lines spaced by the shift.
#include "orvcommon/src/gui/effects/IFXScreen.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
class PitchShiftDelayScreen : public IFXScreen
{
public:
    static const std::vector<std::string>& Roles();
    PitchShiftDelayScreen(const std::string& inName, UI::ParamRoleDescription&& inParams);

    void UpdateViewFromModel(int32_t inParamId) override;
    void ComputeMargins(int inWidth, int inHeight) override;
    void RebuildGeometry() override;
    void DrawClippedFill() override {}
    void DrawBackground() override;
    void DrawScreen() override;
    int32_t GetHorizontalDragParamIdx() const override { return mSync ? 3 : 2; }
    int32_t GetVerticalDragParamIdx() const override { return 7; }

    void SetDivisionCount(float inCount) { mDivisions = inCount; }
    float GetDivisionCount() const { return mDivisions; }
    float GetEchoCount() const { return mEchoCount; }
    float GetOffset() const { return mOffset; }
    float GetPitchShift() const { return mPitchShift; }
    float GetFeedbackComplement() const { return mFeedbackComplement; }
    float GetDotSize() const { return mDotSize; }

private:
    float mTime = 0.0f;
    float mSyncPosition = 0.0f;
    bool mSync = false;
    float mFeedbackComplement = 0.0f;
    float mPitchShift = 0.0f;
    float mOffset = 0.0f;
    float mDivisions = 2.0f;
    float mEchoCount = 2.0f;
    float mDotSize = 0.0f;
    PitchShiftLine mLine;
};
} // namespace Talvesk::JuceTalveskLib::OrvCommon
