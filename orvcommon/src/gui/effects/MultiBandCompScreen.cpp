/*
 * Draws the compressor's bands and turns mouse movement into parameter changes. Hovering picks the
 * selection, which press, drag, double click and the parameter read-outs then use; no other step
 * changes it. Edits go to the parameter controllers, and the picture follows when
 * UpdateViewFromModel is called, which lays out the handles again or just repaints. The rectangles
 * start out empty, so a layout must have run before a hover can find a handle.
 */
#include "orvcommon/src/gui/effects/MultiBandCompScreen.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/sliders/SliderCreationSteps.h"
#include "orvcommon/src/gui/effects/FXScreenFactory.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
namespace
{
MappingTools::ValueMapping RangedLike(const MappingTools::ValueMapping& inMapping, float inMin,
                                      float inMax)
{
    MappingTools::ValueMapping out = inMapping;
    out.SetRange(inMin, inMax);
    return out;
}
} // namespace

// The position in this list is the role number used throughout: band * 4 + side * 2 + kind, so
// mid-above-thresh is 1 * 4 + 1 * 2 + 0 = 6. The layout arithmetic depends on this order, and the
// three switches must stay at 12, 13 and 14.
const std::vector<std::string>& MultiBandCompScreen::Roles()
{
    static const std::vector<std::string> kRoles = [] {
        std::vector<std::string> roles;
        for (const char* band : {"low-", "mid-", "high-"})
            for (const char* side : {"below-", "above-"})
                for (const char* kind : {"thresh", "ratio"})
                    roles.push_back(std::string(band) + side + kind);
        roles.insert(roles.end(), {"low-onoff", "high-onoff", "mode"});
        return roles;
    }();
    return kRoles;
}

std::unique_ptr<UI::SmartComponent> MultiBandCompScreen::Create(const Node& inNode,
                                                                const std::string& inName,
                                                                UI::SShared& ioShared)
{
    const UI::ParametersAttributes params =
        UI::GetParametersAttributes(&inNode, inName, ioShared, "param");
    auto screen =
        std::make_unique<MultiBandCompScreen>(inName, ScreenParamsOf(params, ioShared, Roles()));
    RegisterParamTooltip(*screen, *screen, ioShared.mParamTooltipManager, params);
    if (const auto* colour =
            XMLUtils::FindAttribute("alpha-color", &inNode, ioShared.GetStyleNode(&inNode)))
        screen->mAlphaColour = AColour::GetColourFromAttribute(colour, ioShared).getARGB();
    return screen;
}

MultiBandCompScreen::MultiBandCompScreen(const std::string& inName,
                                         UI::ParamRoleDescription&& inParams)
    : SmartComponent(inName),
      IViewControlledWithParamList(inParams.mGenerator, this, std::move(inParams))
{
    SetTooltipPopup(true);
    // The low band's controllers speak for all three bands: their ratio and threshold mappings are
    // copied once here, so the mid and high parameters need the same ranges. An unbound role
    // leaves the default mapping.
    if (const UI::IParameterController* below = RoleControllerAt(1))
        mBelowRatioMapping = below->GetValueMapping();
    if (const UI::IParameterController* above = RoleControllerAt(3))
        mAboveRatioMapping = above->GetValueMapping();
    if (const UI::IParameterController* threshold = RoleControllerAt(0))
        mThresholdMapping = threshold->GetValueMapping();
    // Five extra units at each end keep handles at the limits away from the edge: a range of -60
    // to 0 is shown as -65 to 5. mThresholdMapping must be set before this.
    mDisplayMapping = RangedLike(mThresholdMapping, mThresholdMapping.GetMin() - 5.0f,
                                 mThresholdMapping.GetMax() + 5.0f);
    // The text is read as ARGB and needs its alpha digits: FF0000 parses to 0x00FF0000, which is
    // fully transparent.
    RegisterSlot<void(const std::string&)>(
        "SetAlphaColor",
        [this](const std::string& inText)
        {
            // Text that is no hexadecimal number keeps the colour.
            try
            {
                mAlphaColour = static_cast<uint32_t>(std::stoul(inText, nullptr, 16));
            }
            catch (const std::logic_error& inError)
            {
                TLOG("gui", eLogError,
                     getName().toStdString() << ": SetAlphaColor '" << inText
                                             << "' kept the colour: " << inError.what());
                return;
            }
            repaint();
        });
}

UI::IParameterController* MultiBandCompScreen::RoleControllerAt(int32_t inRole) const
{
    const auto& slots = GetParamSlots();
    if (inRole < 0 || static_cast<size_t>(inRole) >= slots.size())
        return nullptr;
    return slots[static_cast<size_t>(inRole)].mController.get();
}

float MultiBandCompScreen::RoleValue(int32_t inRole) const
{
    const UI::IParameterController* controller = RoleControllerAt(inRole);
    // An unbound role reads as 0, so an unbound low-onoff or high-onoff hides its band, while an
    // unbound mode leaves both sides visible.
    return controller != nullptr ? controller->GetNormalizedValue() : 0.0f;
}

BandSwitches MultiBandCompScreen::Switches() const
{
    return {RoleValue(12) > 0.0f, RoleValue(13) > 0.0f, RoleValue(14) > 0.0f};
}

float MultiBandCompScreen::Thickness() const
{
    return 2.0f * GetZoom();
}

void MultiBandCompScreen::LayoutHandles()
{
    std::array<float, 6> thresholds{};
    for (int32_t index = 0; index < 6; ++index)
    {
        const int32_t role = (index / 2) * 4 + (index % 2) * 2;
        // The normalised value is turned into units and then into a position on the wider display.
        // With linear mappings and a range of -60 to 0, a value of 1 becomes 0 and lands at 65 /
        // 70, about 0.93.
        thresholds[static_cast<size_t>(index)] =
            mDisplayMapping.ToNormalized(mThresholdMapping.ToValue(RoleValue(role)));
    }
    // The qualifier is needed because the member of the same name hides the free function.
    mHandleRects = OrvCommon::LayoutHandles(static_cast<float>(getWidth()),
                                            static_cast<float>(getHeight()), Switches(),
                                            thresholds);
    RepaintPaintingBounds();
}

void MultiBandCompScreen::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    LayoutHandles();
}

void MultiBandCompScreen::UpdateViewFromModel(int32_t inParamId)
{
    const int32_t role = GetParamIdxFromId(inParamId);
    if (role >= 0 && role <= 11)
    {
        // Nothing goes stale by returning here: a change of the switch that shows the handle again
        // reaches LayoutHandles, which reads all six thresholds anew.
        if (IsHiddenRole(role, Switches()))
            return;
        // A ratio changes only the spacing of the level lines, not a rectangle.
        if (role % 2 == 1)
        {
            repaint();
            return;
        }
    }
    LayoutHandles();
}

std::string MultiBandCompScreen::GetParamValueText(int32_t inParamId)
{
    const UI::IParameterController* controller = FindParamController(inParamId);
    if (controller == nullptr)
        return {};
    const MappingTools::ValueMapping& mapping = controller->GetValueMapping();
    return MappingTools::FormatParamValue(mapping.ToValue(controller->GetNormalizedValue()),
                                          mapping.GetPrecision());
}

void MultiBandCompScreen::GetParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& outInfos)
{
    outInfos.clear();
    // kNoSelection equals the role number of low-onoff, so without this test the switch would be
    // reported as the selected parameter. The same test keeps drags and double clicks from editing
    // it.
    if (mSelection == kNoSelection)
        return;
    const UI::IParameterController* controller = RoleControllerAt(mSelection);
    if (controller == nullptr)
        return;
    const int32_t id = mIds[static_cast<size_t>(mSelection)];
    outInfos.push_back({id, GetParamDisplayName(id), controller->GetValueText(), 0x00FFFFFFu,
                        false, GetParamValueAsText(id), controller->GetDescription()});
}

void MultiBandCompScreen::GetParamInfoDisplayInfos(std::vector<UI::ParamDisplayInfo>& outInfos)
{
    outInfos.clear();
    if (mSelection == kNoSelection)
        return;
    const UI::IParameterController* controller = RoleControllerAt(mSelection);
    if (controller == nullptr)
        return;
    const int32_t id = mIds[static_cast<size_t>(mSelection)];
    outInfos.push_back(
        {id, GetParamDisplayName(id), controller->GetSecondName(), 0x00FFFFFFu, false, {}, {}});
}

juce::Colour MultiBandCompScreen::DenseGridColour(float inRoom, float inSteps)
{
    // inRoom is how many lines fit, inSteps how many the range needs. With 100 against 200, e is
    // 0.5 and the blend about 0.03, nearly the border colour; with 100 against 1000 the blend is
    // 0.9^5, about 0.59.
    const float e = inSteps > 0.0f ? inRoom / inSteps : 1.0f;
    const juce::Colour target =
        mAlphaColour != 0x00FFFFFFu ? juce::Colour(mAlphaColour) : GetForeground().GetColour();
    return std::as_const(*this).GetBorder().GetColour().interpolatedWith(target, std::pow(1.0f - e, 5.0f));
}

void MultiBandCompScreen::DrawLevelGrid(juce::Graphics& ioGraphics,
                                        const MappingTools::ValueMapping& inMapping,
                                        juce::Rectangle<float> inArea, float inThickness)
{
    const float min = std::min(inMapping.GetMin(), inMapping.GetMax());
    const float max = std::max(inMapping.GetMin(), inMapping.GetMax());
    const float steps = (max - min) * 0.1f;
    const float room = inArea.getHeight() / inThickness;
    // A 200-pixel area with thickness 2 has room for 100 lines: a range of 70 needs 7 and gets
    // them, a range of 2000 needs 200 and becomes a plain fill. This also bounds the loop below.
    if (steps >= room)
    {
        ioGraphics.setColour(DenseGridColour(room, steps));
        ioGraphics.fillRect(inArea);
        return;
    }
    ioGraphics.setColour(std::as_const(*this).GetBorder().GetColour());
    // Starts at the first multiple of 10 inside the range, -60 for a minimum of -65, so the lines
    // mark round levels.
    for (float v = std::ceil(min / 10.0f) * 10.0f; v <= max; v += 10.0f)
    {
        const float y = (1.0f - inMapping.ToNormalized(v)) * inArea.getHeight() + inArea.getY();
        ioGraphics.drawLine(inArea.getX(), y, inArea.getRight(), y, inThickness);
    }
}

void MultiBandCompScreen::Draw(juce::Graphics& ioGraphics)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float t = Thickness();
    {
        // The bars get grids of their own, so the background grid is clipped out of them. The
        // saved state ends with this block, which restores the clip before the bars are drawn.
        juce::Graphics::ScopedSaveState state(ioGraphics);
        for (size_t index = 0; index < 6; ++index)
        {
            const HandleRect& r = mHandleRects[index];
            if (r.IsEmpty())
                continue;
            const float cy = r.mY + r.mHeight / 2.0f;
            const juce::Rectangle<float> excluded =
                index % 2 == 0 ? juce::Rectangle<float>(r.mX, cy, r.mWidth, h - cy - t)
                               : juce::Rectangle<float>(r.mX, t, r.mWidth, cy);
            ioGraphics.excludeClipRegion(excluded.getSmallestIntegerContainer());
        }
        DrawLevelGrid(ioGraphics, mDisplayMapping, {0.0f, 0.0f, w, h}, t);
    }
    const float displayMin = mDisplayMapping.GetMin();
    const float displayMax = mDisplayMapping.GetMax();
    for (size_t index = 0; index < 6; ++index)
    {
        const HandleRect& r = mHandleRects[index];
        if (r.IsEmpty())
            continue;
        const bool below = index % 2 == 0;
        const int32_t role = static_cast<int32_t>(index / 2) * 4 + static_cast<int32_t>(index % 2) * 2;
        const float cy = r.mY + r.mHeight / 2.0f;
        const float m = (below ? mBelowRatioMapping : mAboveRatioMapping).ToValue(RoleValue(role + 1));
        // The handle's centre lies at (1 - n) * h, so this recovers the threshold in display
        // units.
        const float u = mDisplayMapping.ToValue(1.0f - cy / h);
        const juce::Rectangle<float> region =
            below ? juce::Rectangle<float>(r.mX, cy, r.mWidth, h - cy)
                  : juce::Rectangle<float>(r.mX, 0.0f, r.mWidth, cy);
        // The end at the threshold stays fixed and the far end moves by the factor m. With a
        // display minimum of -65, u = -20 and m = 2, the below bar covers -110 to -20: 90 units
        // where the background shows 45, so linear lines lie twice as close. With m = 1 the bar
        // matches the background.
        const MappingTools::ValueMapping local =
            below ? RangedLike(mDisplayMapping, u - (u - displayMin) * m, u)
                  : RangedLike(mDisplayMapping, u, u + (displayMax - u) * m);
        DrawLevelGrid(ioGraphics, local, region, t);
        ioGraphics.setColour(std::as_const(*this).GetForeground().GetColour());
        // The outline runs t past the component's outer edge, so that side is cut off and the bar
        // looks open there.
        const juce::Rectangle<float> outline =
            below ? juce::Rectangle<float>(r.mX, cy, r.mWidth, h - cy + t)
                  : juce::Rectangle<float>(r.mX, -t, r.mWidth, cy);
        ioGraphics.drawRect(outline, t);
    }
    ioGraphics.setColour(std::as_const(*this).GetBorder().GetColour());
    // Half the thickness from the edge, a line of width t lies wholly inside the component.
    const float s = GetZoom();
    ioGraphics.drawLine(0.0f, s, w, s, t);
    ioGraphics.drawLine(0.0f, h - s, w, h - s, t);
}

void MultiBandCompScreen::HoverAt(juce::Point<float> inAt)
{
    // JUCE sends mouseMove only while no button is held, so the selection stays fixed through a
    // drag even when the pointer leaves the handle.
    mSelection = HitTest(mHandleRects, inAt.x, inAt.y);
    if (mSelection == kNoSelection)
        setMouseCursor(juce::MouseCursor::NormalCursor);
    else
        setMouseCursor(mSelection % 2 == 0 ? juce::MouseCursor::UpDownResizeCursor
                                           : juce::MouseCursor::DraggingHandCursor);
    SetTooltipActive(mSelection != kNoSelection);
}

void MultiBandCompScreen::PressAt(juce::Point<float> inAt)
{
    if (mSelection == kNoSelection)
        return;
    mMouseDownPos = inAt;
    mStartValue = RoleValue(mSelection);
}

void MultiBandCompScreen::SetRole(int32_t inRole, float inValue)
{
    if (UI::IParameterController* controller = RoleControllerAt(inRole))
        controller->SetValueFromGui(inValue, true);
}

// Expects a threshold role: role 4, mid below, gives other = 6, mid above. Normalised values are
// compared directly, which needs both thresholds to share one range. The other side follows even
// while it is hidden.
void MultiBandCompScreen::ApplyThresholdOrder(int32_t inRole, float inValue)
{
    const int32_t band = inRole / 4;
    const int32_t side = (inRole % 4) / 2;
    const int32_t other = band * 4 + (1 - side) * 2;
    if (RoleControllerAt(other) != nullptr && KeepThresholdOrder(side, inValue, RoleValue(other)))
        SetRole(other, inValue);
}

void MultiBandCompScreen::DragTo(juce::Point<float> inAt, bool inRightButton)
{
    if (mSelection == kNoSelection)
        return;
    const float divisor = DragDivisor(mSelection, static_cast<float>(getHeight()), inRightButton);
    const float v = DragValue(mStartValue, inAt.y - mMouseDownPos.y, divisor);
    SetRole(mSelection, v);
    // A ratio drag restarts from each event, so a change of the right button affects only later
    // travel, and turning back at 0 or 1 acts at once. A threshold drag stays relative to the
    // press: after an overshoot the pointer must first come back to the limit before the value
    // moves.
    if (mSelection % 2 == 1)
    {
        mStartValue = v;
        mMouseDownPos = inAt;
    }
    else
        ApplyThresholdOrder(mSelection, v);
}

void MultiBandCompScreen::DoubleClick()
{
    if (mSelection == kNoSelection)
        return;
    UI::IParameterController* controller = RoleControllerAt(mSelection);
    if (controller == nullptr)
        return;
    const float value = controller->GetDefaultValue();
    controller->SetValueFromGui(value, true);
    // The default may cross the other side's threshold, so the order is enforced here as in a
    // drag.
    if (mSelection % 2 == 0)
        ApplyThresholdOrder(mSelection, value);
}

void MultiBandCompScreen::mouseMove(const juce::MouseEvent& inEvent)
{
    HoverAt(inEvent.position);
}

void MultiBandCompScreen::mouseDown(const juce::MouseEvent& inEvent)
{
    if (mSelection == kNoSelection)
        return;
    // A ratio's full range takes 600 or 6000 pixels, which can exceed the room on the display, so
    // the pointer is allowed to travel past its edges.
    if (mSelection % 2 == 1)
    {
        juce::MouseInputSource source = inEvent.source;
        source.enableUnboundedMouseMovement(true);
    }
    PressAt(inEvent.position);
}

void MultiBandCompScreen::mouseDrag(const juce::MouseEvent& inEvent)
{
    DragTo(inEvent.position, inEvent.mods.isRightButtonDown());
}

void MultiBandCompScreen::mouseUp(const juce::MouseEvent& inEvent)
{
    // Only a ratio drag freed the pointer in mouseDown, so only then is its position restored.
    if (mSelection != kNoSelection && mSelection % 2 == 1)
        RestoreMousePositionAfterDrag(inEvent);
}

void MultiBandCompScreen::mouseDoubleClick(const juce::MouseEvent&)
{
    DoubleClick();
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
