#pragma once
// The unison voices as bars spread by the detune: the centre voice tallest, the outer ones
// lower unless blended up.
#include "orvcommon/src/gui/effects/IFXScreen.h"
#include "orvcommon/src/gui/effects/SharedScreenGeometry.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
class UnisonScreen : public IFXScreen
{
public:
    static const std::vector<std::string>& Roles();
    UnisonScreen(const std::string& inName, UI::ParamRoleDescription&& inParams);

    void UpdateViewFromModel(int32_t inParamId) override;
    void ComputeMargins(int inWidth, int inHeight) override;
    void RebuildGeometry() override;
    void DrawClippedFill() override {}
    void DrawScreen() override;
    int32_t GetHorizontalDragParamIdx() const override { return 1; }
    int32_t GetVerticalDragParamIdx() const override { return 3; }

    int32_t GetVoices() const { return mVoices; }
    float GetDetune() const { return mDetune; }
    float GetBlend() const { return mBlend; }
    const std::vector<UnisonBar>& GetBars() const { return mBars; }

private:
    std::vector<UnisonBar> mBars;
    float mBarWidth = 2.0f;
    int32_t mVoices = 0;
    float mDetune = 0.0f;
    float mBlend = 0.0f;
};
} // namespace Talvesk::JuceTalveskLib::OrvCommon
