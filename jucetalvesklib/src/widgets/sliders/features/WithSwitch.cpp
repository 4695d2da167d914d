#include "jucetalvesklib/src/widgets/sliders/features/WithSwitch.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
void WithSwitch::AddAttributes(UI::AttributesTable& ioTable)
{
    ioTable.AddAttribute(
        "switch-img", UI::AttributeType::String, std::string(),
        [](const UI::AttributesHolder& inHolder)
        { return UI::AttributeValue(dynamic_cast<const ISlider&>(inHolder).GetImagePath("switch-img")); },
        [](UI::AttributesHolder& ioHolder, const UI::AttributeValue& inValue)
        {
            auto& slider = dynamic_cast<ISlider&>(ioHolder);
            const std::string path = inValue.AsString();
            if (slider.GetImagePath("switch-img") != path)
                slider.SetImage("switch-img", path);
        });
    ioTable.AddMemberAttribute<WithSwitch>("switch-sensitivity", &WithSwitch::mSwitchSensitivity,
                                           0.0f);
    ioTable.AddMemberAttribute<WithSwitch>("switch-on-min", &WithSwitch::mSwitchOnMin, true);
    ioTable.AddAttribute(
        "switch-on-state", UI::AttributeType::Double, 1.0f,
        [](const UI::AttributesHolder& inHolder)
        { return UI::AttributeValue(dynamic_cast<const WithSwitch&>(inHolder).mOnStateValue); },
        [](UI::AttributesHolder& ioHolder, const UI::AttributeValue& inValue)
        { dynamic_cast<WithSwitch&>(ioHolder).SetOnState(inValue.AsBool()); });
    ioTable.AddMemberAttribute<WithSwitch>("tooltip-on", &WithSwitch::mTooltipOn);
    ioTable.AddMemberAttribute<WithSwitch>("tooltip-off", &WithSwitch::mTooltipOff);
}

void WithSwitch::SetOnState(bool inOn)
{
    mOnStateValue = inOn ? 1.0f : 0.0f;
    mOffStateValue = mOnStateValue != 1.0f ? 1.0f : 0.0f;
}

void WithSwitch::InitFromXML(const Node* inNode, const std::string& inName, UI::SShared& ioShared,
                             const UI::ParametersAttributes& inParams)
{
    const UI::RowSource xml(inNode, ioShared);
    ISlider& slider = GetSlider();
    if (xml.Has("switch-img"))
    {
        std::string path;
        xml.Read("switch-img", path);
        if (!slider.SetImage("switch-img", path))
            THROW_EXCEPTION("Can't find switch image " << path << " for component " << inName);
    }
    if (xml.Has("switch-on-min") && xml.Has("switch-on-max"))
        THROW_EXCEPTION("Can't have both switch-on-min & switch-on-max in Switch Slider " << inName);
    if (xml.Has("switch-on-min"))
        xml.Read("switch-on-min", mSwitchOnMin);
    else if (xml.Has("switch-on-max"))
    {
        bool onMax = !mSwitchOnMin;
        xml.Read("switch-on-max", onMax);
        mSwitchOnMin = !onMax;
    }
    float onState = 1.0f;
    xml.Read("switch-on-state", onState);
    mOnStateValue = onState;
    mOffStateValue = onState != 1.0f ? 1.0f : 0.0f;
    mSwitchSensitivity = 0.15f;
    xml.Read("switch-sensitivity", mSwitchSensitivity);
    const auto found = std::find(inParams.mTitles.begin(), inParams.mTitles.end(), "Switch");
    if (found == inParams.mTitles.end())
        THROW_EXCEPTION("Can't find switch parameter for component " << inName);
    mSwitchIndex = static_cast<int32_t>(found - inParams.mTitles.begin());
    xml.Read("tooltip-on", mTooltipOn);
    xml.Read("tooltip-off", mTooltipOff);
}

int32_t WithSwitch::SwitchParamId() const
{
    return GetSlider().GetParamIdFromIdx(mSwitchIndex);
}

float WithSwitch::AxisPosition(const juce::MouseEvent& inEvent) const
{
    const juce::Point<float> screen = inEvent.getScreenPosition().toFloat();
    return GetSlider().IsHorizontalSlider() ? screen.x : screen.y;
}

void WithSwitch::Apply(float inPosition, int32_t inParamId)
{
    ISlider& slider = GetSlider();
    slider.ApplyValue(inPosition, inParamId, slider.GetMappingFor(inParamId), false);
}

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
            if (mGestureController != nullptr)
                mGestureController->EndGesture();
            controller->BeginGesture();
            mGestureController = controller;
        }
        return false;
    case kSliderMouseDrag:
    {
        const float pixels = slider.IsHorizontalSlider() ? a - mDragAnchor : mDragAnchor - a;
        const float v = slider.GetPosition(ioParamId);
        const float offset = slider.GetSensitivity(inEvent, ioParamId) * pixels;
        const float t = std::clamp(slider.ComputeDraggedValue(v, offset, ioParamId).mValue, 0.0f,
                                   1.0f);
        if (!mSwitchOn)
        {
            if (t != end || v != end)
                Apply(t, ioParamId);
            else if (std::fabs(offset) > mSwitchSensitivity)
                Turn(true, a);
            if (t != v)
                mDragAnchor = a;
        }
        else
        {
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
    if (mSwitchIndex == -1 || inParamId != SwitchParamId())
        return;
    ISlider& slider = GetSlider();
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
    if (!mSwitchOn || !slider.HasImage("switch-img"))
        return;
    const juce::Image image = slider.GetImage("switch-img");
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
    if (text.empty())
        return;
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
