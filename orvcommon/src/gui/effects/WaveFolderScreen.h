/*
 * Declares a screen whose curve depends on two cached values, the fold amount and the fold type,
 * each refreshed from its own parameter.
 */
#pragma once
// The wave folder: a sine blended into, then folded through, the selected fold shape.
#include "basictools/math/mapping/ValueMapping.h"
#include "orvcommon/src/gui/effects/IFXScreen.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
class WaveFolderScreen : public IFXScreen
{
public:
    static const std::vector<std::string>& Roles();
    WaveFolderScreen(const std::string& inName, UI::ParamRoleDescription&& inParams);

    void InitScreenFromXML(const Node* inNode, UI::SShared& ioShared) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void UpdateAfterChildrenLoading() override;
    void RebuildGeometry() override;
    void DrawClippedFill() override;
    void DrawBackground() override;
    // Drags go to role 1, FoldControl, while the curve follows role 0, FoldView.
    int32_t GetVerticalDragParamIdx() const override { return 1; }

    float GetFold() const { return mFold; }
    int32_t GetFoldType() const { return mFoldType; }

private:
    void ApplyFold();
    void ApplyFoldType();

    MappingTools::ValueMapping mFoldMapping;
    // This holds the mapped fold, from 0 to 6, not the normalized parameter.
    float mFold = 0.0f;
    int32_t mFoldType = 0;
    // This value stands unless the XML supplies another.
    float mPrettyAlpha = 0.3f;
};
} // namespace Talvesk::JuceTalveskLib::OrvCommon
