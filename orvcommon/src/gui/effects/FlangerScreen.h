#pragma once
// The flanger: two copies of one wave whose distance grows with the delay, over a fill whose
// strength follows the feedback. The wave itself is rebuilt only on a resize; the parameters
// act through translations and alpha.
#include "orvcommon/src/gui/effects/IFXScreen.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
class FlangerScreen : public IFXScreen
{
public:
    static const std::vector<std::string>& Roles();
    FlangerScreen(const std::string& inName, UI::ParamRoleDescription&& inParams);

    void UpdateViewFromModel(int32_t inParamId) override;
    void ComputeMargins(int inWidth, int inHeight) override;
    void RebuildGeometry() override;
    void DrawClippedFill() override;
    void DrawBackground() override;
    void DrawCurve() override;
    int32_t GetHorizontalDragParamIdx() const override { return 1; }
    int32_t GetVerticalDragParamIdx() const override { return 3; }

    void SetLineThickness(float inThickness) { mLineThickness = inThickness; }
    float GetLineThickness() const { return mLineThickness; }
    float GetDelay() const { return mDelay; }
    float GetFeedback() const { return mFeedback; }
    float GetLowOffset() const { return mLowOffset; }
    float GetHighOffset() const { return mHighOffset; }
    bool IsWaveDirty() const { return mWaveDirty; }

private:
    float mDelay = 0.0f;
    float mFeedback = 0.0f;
    float mLowOffset = 0.0f;
    float mHighOffset = 0.0f;
    bool mWaveDirty = false;
    float mLineThickness = 3.0f;
};
} // namespace Talvesk::JuceTalveskLib::OrvCommon
