/*
 * Turns travel past one end of the slider into a two-state parameter of its own. A press anchors
 * the pointer and opens a gesture on that parameter; a drag then moves the ordinary value or, once
 * that is pinned at the end, builds up distance until the switch flips. Flipping writes the switch
 * parameter and changes the view's display state. OnParamChanged derives the same state from the
 * parameter, so changes made elsewhere show up too. InitFromXML has to find the parameter first,
 * as its index starts at -1.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithSwitch.h"

#include <algorithm>
#include <cmath>

#include <optional>
#include <string>

#include "basictools/exception/CException.h"
#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace V = SliderViewVocabulary;

// The attribute name doubles as the key under which the slider keeps the image, so loading,
// testing and drawing must all use this string.
const std::string kSwitchImage(V::kSwitchImgAttributeName);

// The image is the slider's, under its role: no member of the feature holds it.
void AddImageEntry(UI::AttributesTable& ioTable)
{
    // The lambdas capture a copy of the string, so they hold no reference into this function after
    // it returns.
    const std::string& role = kSwitchImage;
    ioTable.AddAttribute(
        role, UI::AttributeType::String, std::string(),
        [role](const UI::AttributesHolder& inHolder)
        { return UI::AttributeValue(dynamic_cast<const ISlider&>(inHolder).GetImagePath(role)); },
        [role](UI::AttributesHolder& ioHolder, const UI::AttributeValue& inValue)
        {
            auto& slider = dynamic_cast<ISlider&>(ioHolder);
            const std::string path = inValue.AsString();
            // Writing the path already in use does not load the image again.
            if (slider.GetImagePath(role) != path)
                slider.SetImage(role, path);
        });
}

// A write takes the value as a flag: the on state becomes 0 or 1.
void AddOnStateEntry(UI::AttributesTable& ioTable, const std::string& inName,
                     float WithSwitch::*, float inDefault)
{
    // The write goes through SetOnState rather than straight to the member, because the off value
    // has to change with the on value.
    ioTable.AddAttribute(
        inName, UI::AttributeType::Double, inDefault,
        [](const UI::AttributesHolder& inHolder)
        { return UI::AttributeValue(dynamic_cast<const WithSwitch&>(inHolder).mOnStateValue); },
        [](UI::AttributesHolder& ioHolder, const UI::AttributeValue& inValue)
        { dynamic_cast<WithSwitch&>(ioHolder).SetOnState(inValue.AsBool()); });
}

// "switch-on-max" says the same from the other end; the element never gives both.
std::optional<bool> ReadOnMin(const WithSwitch& inFeature, const UI::RowSource& inSource,
                              const std::string& inName)
{
    if (inSource.Has(inName))
        return inSource.Bool(inName);
    if (!inSource.Has(V::kSwitchOnMaxAttributeName))
        return std::nullopt;
    // The answer is inverted because the row stores "on at minimum": switch-on-max true gives
    // false. If the text yields no flag, the two negations cancel and the present setting is kept.
    return !inSource.Bool(V::kSwitchOnMaxAttributeName).value_or(!inFeature.mSwitchOnMin);
}

const UI::AttributeRows<WithSwitch>& SwitchRows()
{
    using F = WithSwitch;
    static const UI::AttributeRows<F> rows = {
        SliderFeatureDetail::Row<F>(V::kSwitchOnMinAttributeName, &F::mSwitchOnMin, true)
            .ReadBy(ReadOnMin),
        SliderFeatureDetail::Row<F>(V::kSwitchOnStateAttributeName, &F::mOnStateValue, 1.0f)
            .EntryBy(AddOnStateEntry),
        SliderFeatureDetail::Row<F>(V::kSwitchSensitivityAttributeName, &F::mSwitchSensitivity,
                                    0.0f)
            .FromEarlier([](const F&) { return 0.15f; }),
        SliderFeatureDetail::Row<F>(V::kTooltipOnAttributeName, &F::mTooltipOn, std::string()),
        SliderFeatureDetail::Row<F>(V::kTooltipOffAttributeName, &F::mTooltipOff, std::string()),
    };
    return rows;
}
} // namespace

WithSwitch::WithSwitch()
{
    UI::ResetRows(SwitchRows(), *this);
}

void WithSwitch::AddAttributes(UI::AttributesTable& ioTable)
{
    AddImageEntry(ioTable);
    UI::AddRows(SwitchRows(), ioTable);
}

void WithSwitch::SetOnState(bool inOn)
{
    mOnStateValue = inOn ? 1.0f : 0.0f;
    // The off value is the opposite end: on 1 gives off 0, on 0 gives off 1.
    mOffStateValue = mOnStateValue != 1.0f ? 1.0f : 0.0f;
}

void WithSwitch::InitFromXML(const Node* inNode, const std::string& inName, UI::SShared& ioShared,
                             const UI::ParametersAttributes& inParams)
{
    const UI::RowSource xml(inNode, ioShared);
    ISlider& slider = GetSlider();
    // The image is optional; only a path that is given but cannot be loaded is an error.
    if (const std::optional<std::string> path = xml.Text(kSwitchImage))
        if (!slider.SetImage(kSwitchImage, *path))
            THROW_EXCEPTION("Can't find switch image " << *path << " for component " << inName);
    // Has to come before the rows are applied, since ReadOnMin would take switch-on-min and
    // silently ignore the other.
    if (xml.Has(V::kSwitchOnMinAttributeName) && xml.Has(V::kSwitchOnMaxAttributeName))
        THROW_EXCEPTION("Can't have both switch-on-min & switch-on-max in Switch Slider " << inName);
    UI::ApplyRows(SwitchRows(), xml, *this);
    // The rows write mOnStateValue directly, without SetOnState, so the off value is derived again
    // here.
    mOffStateValue = mOnStateValue != 1.0f ? 1.0f : 0.0f;
    // The title match is case-sensitive: "switch" would not be found.
    const auto found = std::find(inParams.mTitles.begin(), inParams.mTitles.end(), "Switch");
    if (found == inParams.mTitles.end())
        THROW_EXCEPTION("Can't find switch parameter for component " << inName);
    mSwitchIndex = static_cast<int32_t>(found - inParams.mTitles.begin());
}

int32_t WithSwitch::SwitchParamId() const
{
    return GetSlider().GetParamIdFromIdx(mSwitchIndex);
}

float WithSwitch::AxisPosition(const juce::MouseEvent& inEvent) const
{
    // Screen coordinates keep the distance from the anchor right even if the component moves under
    // the pointer.
    const juce::Point<float> screen = inEvent.getScreenPosition().toFloat();
    return GetSlider().IsHorizontalSlider() ? screen.x : screen.y;
}

void WithSwitch::Apply(float inPosition, int32_t inParamId)
{
    ISlider& slider = GetSlider();
    slider.ApplyValue(inPosition, inParamId, slider.GetMappingFor(inParamId), false);
}

// Flips the switch and moves the anchor to the flip point, so flipping back takes a full threshold
// of travel from there. The state is set before Apply, so code that runs during the write already
// sees the new one.
void WithSwitch::Turn(bool inOn, float inAnchor)
{
    mDragAnchor = inAnchor;
    mSwitchOn = inOn;
    Apply(inOn ? mOnStateValue : mOffStateValue, SwitchParamId());
    GetSlider().SetViewDisplayState(inOn ? kViewDisplayHidden : kViewDisplayNormal);
}

bool WithSwitch::HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent,
                                  int32_t& ioParamId)
{
    ISlider& slider = GetSlider();
    const int32_t switchId = SwitchParamId();
    // Events already directed at the switch parameter are not interpreted again as slider travel.
    if (ioParamId == switchId)
        return false;
    const float a = AxisPosition(inEvent);
    const float end = mSwitchOnMin ? 0.0f : 1.0f;
    switch (inKind)
    {
    case kSliderMouseDown:
        mDragAnchor = a;
        if (UI::IParameterController* controller = slider.FindParamController(switchId))
        {
            // A gesture still open from an earlier press is ended first, so each BeginGesture
            // keeps its matching EndGesture and the pointer to it is not lost.
            if (mGestureController != nullptr)
                mGestureController->EndGesture();
            controller->BeginGesture();
            mGestureController = controller;
        }
        return false;
    case kSliderMouseDrag:
    {
        // Screen y grows downwards, so the vertical case is subtracted the other way round: moving
        // up or right counts as positive.
        const float pixels = slider.IsHorizontalSlider() ? a - mDragAnchor : mDragAnchor - a;
        const float v = slider.GetPosition(ioParamId);
        const float offset = slider.GetSensitivity(inEvent, ioParamId) * pixels;
        const float t = std::clamp(slider.ComputeDraggedValue(v, offset, ioParamId).mValue, 0.0f,
                                   1.0f);
        if (!mSwitchOn)
        {
            // The switch can flip only when the value is at the end and the drag would leave it
            // there. With the end at 0 and a threshold of 0.15, an offset of -0.2 that still
            // yields 0 turns it on, while -0.1 does nothing yet.
            if (t != end || v != end)
                Apply(t, ioParamId);
            else if (std::fabs(offset) > mSwitchSensitivity)
                Turn(true, a);
            // The anchor follows the pointer only while the value moves. At the end it stays put,
            // so small drag steps add up until they pass the threshold.
            if (t != v)
                mDragAnchor = a;
        }
        else
        {
            // Makes travel back into the range positive for either end: with the switch at the
            // maximum, an offset of -0.2 becomes 0.2 and exceeds a threshold of 0.15.
            const float o = mSwitchOnMin ? offset : -offset;
            if (o > mSwitchSensitivity)
                Turn(false, a);
        }
        slider.repaint();
        return true;
    }
    case kSliderMouseWheelDrag:
    {
        const float v = slider.GetPosition(ioParamId);
        const float m = slider.GetMouseDelta(inEvent);
        if (!mSwitchOn)
        {
            // The wheel has no threshold: at the switch's end, one step outwards turns it on. Away
            // from the end the event is not claimed.
            if ((mSwitchOnMin && v == 0.0f && m <= 0.0f) || (!mSwitchOnMin && v == 1.0f && m > 0.0f))
            {
                Turn(true, a);
                return true;
            }
            return false;
        }
        if (v == end)
            return false;
        Turn(false, a);
        return true;
    }
    case kSliderMouseDoubleClick:
        if (mSwitchOn)
        {
            mSwitchOn = false;
            Apply(mOffStateValue, switchId);
        }
        return false;
    case kSliderMouseUp:
        if (!inEvent.mouseWasDraggedSinceMouseDown())
        {
            mSwitchOn = false;
            Apply(mSwitchOnMin ? 0.0f : 1.0f, switchId);
            slider.SetViewDisplayState(kViewDisplayNormal);
        }
        // Only the gesture this feature's press opened: another feature may have taken the press.
        if (mGestureController != nullptr)
            std::exchange(mGestureController, nullptr)->EndGesture();
        return false;
    default:
        return false;
    }
}

void WithSwitch::OnParamChanged(int32_t inParamId)
{
    // The index test comes first, so no parameter is looked up with -1 before InitFromXML has
    // finished.
    if (mSwitchIndex == -1 || inParamId != SwitchParamId())
        return;
    ISlider& slider = GetSlider();
    // An exact comparison: with an on value of 1, a position of 0.99 still counts as off.
    mSwitchOn = mOnStateValue == slider.GetPosition(inParamId);
    const int32_t main = slider.GetMainParamId();
    if (mSwitchOn && slider.GetPosition(main) != 0.0f)
        Apply(mSwitchOnMin ? 0.0f : 1.0f, main);
    slider.SetViewDisplayState(mSwitchOn ? kViewDisplayHidden : kViewDisplayNormal);
    slider.repaint();
}

void WithSwitch::Draw(juce::Graphics& ioGraphics)
{
    ISlider& slider = GetSlider();
    // The image is optional, so a switch that is on without one draws nothing here.
    if (!mSwitchOn || !slider.HasImage(kSwitchImage))
        return;
    const juce::Image image = slider.GetImage(kSwitchImage);
    if (image.isValid())
        ioGraphics.drawImage(image, slider.getLocalBounds().toFloat());
}

void WithSwitch::AddParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& ioInfos)
{
    if (mTooltipOn.empty() && mTooltipOff.empty())
        return;
    ISlider& slider = GetSlider();
    const int32_t id = SwitchParamId();
    const float p = slider.GetPosition(id);
    const bool on = p != 0.0f;
    const std::string& text = on ? mTooltipOn : mTooltipOff;
    // An empty text for the current state leaves the existing entries alone.
    if (text.empty())
        return;
    // The switch text replaces the last entry collected so far instead of adding a line below it.
    if (!ioInfos.empty())
        ioInfos.pop_back();
    UI::ParamDisplayInfo info;
    info.mParamId = id;
    info.mTitle = slider.GetParamDisplayName(id);
    info.mValueText = text;
    info.mColour = 0x00ffffffu;
    ioInfos.push_back(std::move(info));
}
} // namespace Talvesk::JuceTalveskLib
