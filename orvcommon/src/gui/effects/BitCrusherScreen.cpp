/*
 * Draws the bit crusher's curve from two parameters whose view values go through mappings fixed at
 * setup. InitScreenFromXML picks those mappings, UpdateViewFromModel stores the mapped results and
 * marks the geometry dirty when one changes, and RebuildGeometry builds the curve from them. Setup
 * has to come before the first update, because an update reads the mappings.
 */
#include "orvcommon/src/gui/effects/BitCrusherScreen.h"

#include <limits>

#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "orvcommon/src/gui/effects/ScreenDrawing.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
namespace
{
MappingTools::ValueMapping LinearMapping(float inFrom, float inTo)
{
    MappingTools::ValueMapping mapping;
    mapping.SetRange(inFrom, inTo);
    return mapping;
}
} // namespace

// A name's position here is the role number used in the calls below and in the header's drag
// indices, so reordering the list rebinds them.
const std::vector<std::string>& BitCrusherScreen::Roles()
{
    static const std::vector<std::string> kRoles = {"BitDepthView", "BitDepthControl",
                                                    "DownSampleView", "DownSampleControl"};
    return kRoles;
}

BitCrusherScreen::BitCrusherScreen(const std::string& inName, UI::ParamRoleDescription&& inParams)
    : IFXScreen(inName, std::move(inParams))
{
}

void BitCrusherScreen::InitScreenFromXML(const Node* inNode, UI::SShared& ioShared)
{
    const Node* style = ioShared.GetStyleNode(inNode);
    const auto mappingFor = [&](const char* inAttribute, int32_t inControlRole, float inFrom,
                                float inTo) {
        // The control's own mapping is taken unless the attribute asks for the default or no
        // control is bound. The bit depth default runs downwards, from 16 to 1.5.
        const bool useDefault = XMLUtils::GetBoolAttributeWithConstants(
            inAttribute, inNode, style, false, ioShared.mDoubleConstants);
        const UI::IParameterController* control = RoleController(inControlRole);
        if (useDefault || control == nullptr)
            return LinearMapping(inFrom, inTo);
        return control->GetValueMapping();
    };
    mBitDepthMapping = mappingFor("default-bitdepth-mapping", 1, 16.0f, 1.5f);
    mDownsampleMapping = mappingFor("default-downsample-mapping", 3, 1.0f, 80.0f);
    const float largest = std::numeric_limits<float>::max();
    mLineThickness = XMLUtils::GetFloatAttributeWithVariables(
        "line-thickness", inNode, style, mLineThickness, ioShared.mDoubleConstants, largest);
    mFillAlpha = XMLUtils::GetFloatAttributeWithVariables(
        "pretty-alpha-amount", inNode, style, mFillAlpha, ioShared.mDoubleConstants, largest);
    SetPaddingRatios(0.05f, 0.1f);
    IFXScreen::InitScreenFromXML(inNode, ioShared);
}

void BitCrusherScreen::UpdateViewFromModel(int32_t inParamId)
{
    const auto update = [this](int32_t inRole, const MappingTools::ValueMapping& inMapping,
                               float& ioShown) {
        const std::optional<float> value = RoleValue(inRole);
        if (!value)
            return;
        const float mapped = inMapping.ToValue(*value);
        // The comparison is on mapped values, so a parameter move that maps to the same number
        // causes no rebuild.
        if (mapped != ioShown)
        {
            ioShown = mapped;
            MarkDirty();
        }
    };
    if (HasRole(inParamId, 0))
        update(0, mBitDepthMapping, mBitDepth);
    else if (HasRole(inParamId, 2))
        update(2, mDownsampleMapping, mDownsample);
    if (mGeometryDirty)
        TriggerOpenGLRepaint();
}

void BitCrusherScreen::RebuildGeometry()
{
    StoreCurve(BitCrusherCurve(GetFrame(), GetRenderScale(), mBitDepth, mDownsample,
                               mLineThickness));
}

void BitCrusherScreen::DrawClippedFill()
{
    DrawThreeRowGradient(mFillAlpha, 0.0f);
}

void BitCrusherScreen::DrawBackground()
{
    // With a margin of 10 and an inner height of 80 the centre is 50, and the line fills 49 to 50
    // across the inner width plus both side margins.
    const float centre = mMarginY + mInnerHeight / 2.0f;
    FillRectCurrent(0.0f, centre - 1.0f, 2.0f * mMarginX + mInnerWidth, centre);
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
