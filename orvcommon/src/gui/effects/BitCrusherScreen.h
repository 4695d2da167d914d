/*
 * Holds the mapped values, mappings and style settings that the bit crusher's curve and fill are
 * drawn from, with getters that only read them.
 */
#pragma once
// A sine wave sampled, held and quantised the way the bit crusher degrades audio: fewer bits
// give coarser levels, more downsampling longer held steps.
#include "basictools/math/mapping/ValueMapping.h"
#include "orvcommon/src/gui/effects/IFXScreen.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
class BitCrusherScreen : public IFXScreen
{
public:
    static const std::vector<std::string>& Roles();
    BitCrusherScreen(const std::string& inName, UI::ParamRoleDescription&& inParams);

    void InitScreenFromXML(const Node* inNode, UI::SShared& ioShared) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void RebuildGeometry() override;
    void DrawClippedFill() override;
    void DrawBackground() override;
    // Dragging is tied to the control roles, 3 across and 1 up and down, while the displayed
    // values come from view roles 2 and 0.
    int32_t GetHorizontalDragParamIdx() const override { return 3; }
    int32_t GetVerticalDragParamIdx() const override { return 1; }

    float GetBitDepth() const { return mBitDepth; }
    float GetDownsample() const { return mDownsample; }
    float GetLineThickness() const { return mLineThickness; }
    float GetFillAlpha() const { return mFillAlpha; }
    const MappingTools::ValueMapping& GetBitDepthMapping() const { return mBitDepthMapping; }
    const MappingTools::ValueMapping& GetDownsampleMapping() const { return mDownsampleMapping; }

private:
    // Both values are stored after mapping, so with the default range the bit depth lies on a
    // scale from 16 to 1.5 and is not the parameter's raw value.
    float mBitDepth = 10.0f;
    float mDownsample = 1.0f;
    float mLineThickness = 3.0f;
    float mFillAlpha = 0.3f;
    MappingTools::ValueMapping mBitDepthMapping;
    MappingTools::ValueMapping mDownsampleMapping;
};
} // namespace Talvesk::JuceTalveskLib::OrvCommon
