#pragma once
// The stereo spread as a fan from the bottom centre: its half-angle grows from 0.9 degrees to a
// half disc, filled brighter towards the arc, over a vertical centre line.
#include "orvcommon/src/gui/effects/IFXScreen.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
class StereoPanScreen : public IFXScreen
{
public:
    static const std::vector<std::string>& Roles();
    StereoPanScreen(const std::string& inName, UI::ParamRoleDescription&& inParams);

    void UpdateViewFromModel(int32_t inParamId) override;
    void ComputeMargins(int inWidth, int inHeight) override;
    void RebuildGeometry() override;
    void DrawClippedFill() override;
    void DrawBackground() override;
    int32_t GetVerticalDragParamIdx() const override { return 1; }

    float GetHalfAngle() const { return mHalfAngle; }

private:
    float mValue = 0.0f;
    float mHalfAngle = 0.0f;
    std::vector<float> mArc;
};
} // namespace Talvesk::JuceTalveskLib::OrvCommon
