#pragma once
// The chorus: two copies of one wave and, around the second, ghosts that spread with the depth
// and brighten with the rate. Like the flanger, the wave is rebuilt only on a resize.
#include "orvcommon/src/gui/effects/IFXScreen.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
class CorvelChorusScreen : public IFXScreen
{
public:
    static const std::vector<std::string>& Roles();
    CorvelChorusScreen(const std::string& inName, UI::ParamRoleDescription&& inParams);

    void InitScreenFromXML(const Node* inNode, UI::SShared& ioShared) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void ComputeMargins(int inWidth, int inHeight) override;
    void RebuildGeometry() override;
    void DrawClippedFill() override;
    void DrawBackground() override;
    void DrawCurve() override;
    int32_t GetHorizontalDragParamIdx() const override { return mSynced ? 3 : 2; }
    int32_t GetVerticalDragParamIdx() const override { return 6; }

    float GetRate() const { return mRate; }
    float GetDepth() const { return mDepth; }
    bool IsSynced() const { return mSynced; }
    juce::uint32 GetDepthColour() const { return mDepthColour; }

private:
    void ReadRate();

    float mRate = 0.0f;
    float mDepth = 0.0f;
    bool mSynced = false;
    float mLowOffset = 0.0f;
    float mHighOffset = 0.0f;
    float mFirstOffset = 0.0f;
    float mSecondOffset = 0.0f;
    int32_t mGhostCount = 10;
    float mLevel = 1.0f;
    float mSpread = 1.0f;
    bool mWaveDirty = false;
    juce::uint32 mDepthColour = 0xFFFFFFFFu;
};
} // namespace Talvesk::JuceTalveskLib::OrvCommon
