#pragma once
// The reverb's decay: a curve falling from the top left to the bottom, the wider the longer the
// decay and the more bent the smaller the room, with a fill under it that the damping brightens.
#include "orvcommon/src/gui/effects/IFXScreen.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
class ReverbScreen : public IFXScreen
{
public:
    static const std::vector<std::string>& Roles();
    ReverbScreen(const std::string& inName, UI::ParamRoleDescription&& inParams);

    void UpdateViewFromModel(int32_t inParamId) override;
    void ComputeMargins(int inWidth, int inHeight) override;
    void RebuildGeometry() override;
    void DrawClippedFill() override;
    int32_t GetHorizontalDragParamIdx() const override { return 0; }
    int32_t GetVerticalDragParamIdx() const override { return 2; }

    float GetSize() const { return mSize; }
    float GetDecay() const { return mDecay; }
    float GetDamping() const { return mDamping; }

private:
    float mSize = 0.0f;
    float mDecay = 0.0f;
    float mDamping = 0.0f;
};
} // namespace Talvesk::JuceTalveskLib::OrvCommon
