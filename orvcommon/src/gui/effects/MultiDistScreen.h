#pragma once
// The multi-distortion's transfer curve of the selected type over an input range that grows
// with the drive, scaled to the curve's own peak, filled between the curve and the centre line.
#include "orvcommon/src/gui/effects/IFXScreen.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
class MultiDistScreen : public IFXScreen
{
public:
    static const std::vector<std::string>& Roles();
    MultiDistScreen(const std::string& inName, UI::ParamRoleDescription&& inParams);

    void InitScreenFromXML(const Node* inNode, UI::SShared& ioShared) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void UpdateAfterChildrenLoading() override;
    void RebuildGeometry() override;
    void DrawClippedFill() override;
    void DrawBackground() override;
    int32_t GetVerticalDragParamIdx() const override { return 1; }

    int64_t GetDistortionType() const { return mDistortionType; }
    float GetDrive() const { return mDrive; }
    float GetGain() const { return mGain; }

private:
    void ApplyDrive();

    int64_t mDistortionType = 1;
    float mDrive = 0.0f;
    float mGain = 1.0f;
    float mFillAlpha = 0.3f;
};

// The discrete index of a normalised value over inItems items: int(n v) in 0 .. n - 1, 0 without
// items.
int32_t ItemIndex(int32_t inItems, float inValue);
} // namespace Talvesk::JuceTalveskLib::OrvCommon
