#pragma once
// The compressor's static curve: straight up to the threshold, flattened by the ratio above it,
// raised with make-up; filled below, strongest at the top.
#include "orvcommon/src/gui/effects/IFXScreen.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
class CompressorScreen : public IFXScreen
{
public:
    static const std::vector<std::string>& Roles();
    CompressorScreen(const std::string& inName, UI::ParamRoleDescription&& inParams);

    void InitScreenFromXML(const Node* inNode, UI::SShared& ioShared) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void RebuildGeometry() override;
    void DrawClippedFill() override;
    int32_t GetHorizontalDragParamIdx() const override { return 1; }
    int32_t GetVerticalDragParamIdx() const override { return 3; }

    float GetThreshold() const { return mThreshold; }
    float GetRatio() const { return mRatio; }
    bool GetMakeUp() const { return mMakeUp; }

private:
    float mThreshold = 0.0f;
    float mRatio = 1.0f;
    bool mMakeUp = false;
    float mPrettyAlpha = 0.3f;
};
} // namespace Talvesk::JuceTalveskLib::OrvCommon
