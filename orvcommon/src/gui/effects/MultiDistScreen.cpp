/*
 * Turns the drive and distortion-type parameters into a stored curve and draws it with a gradient
 * fill and a centre line. A change arrives in UpdateViewFromModel, which updates the cached drive
 * and gain or the type and marks the screen dirty; RebuildGeometry then works the curve out from
 * those cached values. The numbers passed to RoleValue, HasRole and RoleController are positions
 * in the Roles list, so its order cannot change on its own.
 */
#include "orvcommon/src/gui/effects/MultiDistScreen.h"

#include <algorithm>
#include <limits>

#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "orvcommon/src/gui/effects/ScreenDrawing.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
int32_t ItemIndex(int32_t inItems, float inValue)
{
    if (inItems <= 0)
        return 0;
    const float scaled = static_cast<float>(inItems) * inValue;
    // The negated test also catches NaN. With 5 items, 0.5 gives 2.5 and so index 2, while 1.0
    // gives 5 and is held at 4.
    if (!(scaled > 0.0f))
        return 0;
    return std::min(inItems - 1, static_cast<int32_t>(scaled));
}

const std::vector<std::string>& MultiDistScreen::Roles()
{
    static const std::vector<std::string> kRoles = {"View", "Control", "DistoType"};
    return kRoles;
}

MultiDistScreen::MultiDistScreen(const std::string& inName, UI::ParamRoleDescription&& inParams)
    : IFXScreen(inName, std::move(inParams))
{
}

void MultiDistScreen::InitScreenFromXML(const Node* inNode, UI::SShared& ioShared)
{
    mFillAlpha = XMLUtils::GetFloatAttributeWithVariables(
        "pretty-alpha-amount", inNode, ioShared.GetStyleNode(inNode), mFillAlpha,
        ioShared.mDoubleConstants, std::numeric_limits<float>::max());
    SetPaddingRatios(0.05f, 0.1f);
    IFXScreen::InitScreenFromXML(inNode, ioShared);
}

void MultiDistScreen::ApplyDrive()
{
    // A missing value or an unchanged drive leaves the curve as it is, so no rebuild is asked for.
    const std::optional<float> value = RoleValue(0);
    if (!value || *value == mDrive)
        return;
    mDrive = *value;
    mGain = MultiDistGain(mDrive);
    MarkDirty();
    TriggerOpenGLRepaint();
}

void MultiDistScreen::UpdateViewFromModel(int32_t inParamId)
{
    if (HasRole(inParamId, 0))
        ApplyDrive();
    else if (HasRole(inParamId, 2))
    {
        const UI::IParameterController* type = RoleController(2);
        if (type == nullptr)
            return;
        mDistortionType = ItemIndex(type->GetItemCount(), type->GetNormalizedValue());
        MarkDirty();
        TriggerOpenGLRepaint();
    }
}

void MultiDistScreen::UpdateAfterChildrenLoading()
{
    ApplyDrive();
}

void MultiDistScreen::RebuildGeometry()
{
    StoreCurve(MultiDistCurve(GetFrame(), mDistortionType, mGain, GetRenderScale()));
}

void MultiDistScreen::DrawClippedFill()
{
    if (mFillAlpha <= 0.0f)
        return;
    DrawThreeRowGradient(mFillAlpha, 0.0f);
}

void MultiDistScreen::DrawBackground()
{
    const float centre = mMarginY + mInnerHeight / 2.0f;
    FillRectCurrent(0.0f, centre - 1.0f, 2.0f * mMarginX + mInnerWidth, centre);
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
