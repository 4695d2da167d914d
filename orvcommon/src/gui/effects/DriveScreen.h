#pragma once
// The drive: one sine period that grows with the drive into a hard-clipped square.
#include "orvcommon/src/gui/effects/IFXScreen.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
class DriveScreen : public IFXScreen
{
public:
    static const std::vector<std::string>& Roles();
    DriveScreen(const std::string& inName, UI::ParamRoleDescription&& inParams);

    void InitScreenFromXML(const Node* inNode, UI::SShared& ioShared) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void UpdateAfterChildrenLoading() override;
    void RebuildGeometry() override;
    void DrawClippedFill() override;
    void DrawBackground() override;
    int32_t GetVerticalDragParamIdx() const override { return 1; }

    float GetDrive() const { return mDrive; }
    float GetLineThickness() const { return mLineThickness; }
    float GetPrettyAlpha() const { return mPrettyAlpha; }

private:
    void ApplyDrive();

    float mDrive = 0.0f;
    float mLineThickness = 3.0f;
    float mPrettyAlpha = 0.3f;
};

// The centre line of the sine screens: from (0, cy - 1) to (2 mx + W, cy) in the current colour.
void DrawCentreLine(const IFXScreen& inScreen);
} // namespace Talvesk::JuceTalveskLib::OrvCommon
