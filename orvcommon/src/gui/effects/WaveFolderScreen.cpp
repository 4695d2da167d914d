/*
 * Shows a folded waveform driven by a fold amount and a fold type. ApplyFold and ApplyFoldType
 * read their parameters, store a changed value and request a rebuild, and they serve both single
 * parameter updates and the first load. RebuildGeometry computes the curve from the two stored
 * values.
 */
#include "orvcommon/src/gui/effects/WaveFolderScreen.h"

#include <limits>

#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "orvcommon/src/gui/effects/DriveScreen.h"
#include "orvcommon/src/gui/effects/MultiDistScreen.h"
#include "orvcommon/src/gui/effects/SharedScreenGeometry.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
const std::vector<std::string>& WaveFolderScreen::Roles()
{
    static const std::vector<std::string> kRoles = {"FoldView", "FoldControl", "FoldType"};
    return kRoles;
}

WaveFolderScreen::WaveFolderScreen(const std::string& inName, UI::ParamRoleDescription&& inParams)
    : IFXScreen(inName, std::move(inParams))
{
    // The fold parameter is mapped to the range 0 to 6 before it is compared or drawn.
    mFoldMapping.SetRange(0.0f, 6.0f);
}

void WaveFolderScreen::InitScreenFromXML(const Node* inNode, UI::SShared& ioShared)
{
    mPrettyAlpha = XMLUtils::GetFloatAttributeWithVariables(
        "pretty-alpha-amount", inNode, ioShared.GetStyleNode(inNode), mPrettyAlpha,
        ioShared.mDoubleConstants, std::numeric_limits<float>::max());
    SetPaddingRatios(0.05f, 0.1f);
    IFXScreen::InitScreenFromXML(inNode, ioShared);
}

void WaveFolderScreen::ApplyFold()
{
    const std::optional<float> value = RoleValue(0);
    if (!value)
        return;
    const float fold = mFoldMapping.ToValue(*value);
    // The comparison uses the mapped value, since mFold stores that and not the normalized one.
    if (fold == mFold)
        return;
    mFold = fold;
    MarkDirty();
    TriggerOpenGLRepaint();
}

void WaveFolderScreen::ApplyFoldType()
{
    const UI::IParameterController* type = RoleController(2);
    if (type == nullptr)
        return;
    // The item index is kept counting from zero, so the first fold type is 0.
    const int32_t index = ItemIndex(type->GetItemCount(), type->GetNormalizedValue());
    if (index == mFoldType)
        return;
    mFoldType = index;
    MarkDirty();
    TriggerOpenGLRepaint();
}

void WaveFolderScreen::UpdateViewFromModel(int32_t inParamId)
{
    if (HasRole(inParamId, 0))
        ApplyFold();
    else if (HasRole(inParamId, 2))
        ApplyFoldType();
}

void WaveFolderScreen::UpdateAfterChildrenLoading()
{
    // Both values are pulled once here, so the screen does not depend on a later parameter change
    // to leave its defaults of 0.
    ApplyFold();
    ApplyFoldType();
}

void WaveFolderScreen::RebuildGeometry()
{
    StoreCurve(WaveFolderCurve(GetFrame(), mFold, mFoldType, GetZoom()));
}

void WaveFolderScreen::DrawClippedFill()
{
    // An alpha of zero or less turns the gradient off.
    if (mPrettyAlpha > 0.0f)
        DrawThreeRowGradient(mPrettyAlpha, mMarginY);
}

void WaveFolderScreen::DrawBackground()
{
    DrawCentreLine(*this);
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
