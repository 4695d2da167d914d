#pragma once
// An on/off switch past one end of the slider's travel: the parameter titled "Switch". Dragging
// beyond the end by more than the switch sensitivity turns it on (the view is hidden and the
// switch image drawn), dragging back turns it off; a click without movement turns it off.
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
class WithSwitch : public SliderFeature
{
public:
    using Node = rapidxml::xml_node<char>;
    static constexpr uint32_t kSliderHooks = SliderHookRows::kSwitch;

    WithSwitch();

    static void AddAttributes(UI::AttributesTable& ioTable);
    // Throws CException (missing image, both ends given, no "Switch" parameter).
    void InitFromXML(const Node* inNode, const std::string& inName, UI::SShared& ioShared,
                     const UI::ParametersAttributes& inParams);
    void Draw(juce::Graphics& ioGraphics);
    bool HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent, int32_t& ioParamId);
    void AddParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& ioInfos);
    void OnParamChanged(int32_t inParamId);

    bool IsSwitchOn() const { return mSwitchOn; }
    bool HasOpenGesture() const { return mGestureController != nullptr; }
    void SetOnState(bool inOn);

    bool mSwitchOnMin;
    float mOnStateValue;
    float mOffStateValue = 0.0f;
    std::string mTooltipOn;
    std::string mTooltipOff;
    // 0 in a new feature; an element that leaves it out gives 0.15.
    float mSwitchSensitivity;

private:
    int32_t SwitchParamId() const;
    float AxisPosition(const juce::MouseEvent& inEvent) const;
    void Turn(bool inOn, float inAnchor);
    void Apply(float inPosition, int32_t inParamId);

    bool mSwitchOn = false;
    int32_t mSwitchIndex = -1;
    float mDragAnchor = 0.0f;
    // The switch parameter's controller whose gesture this feature's press opened.
    UI::IParameterController* mGestureController = nullptr;
};
} // namespace Talvesk::JuceTalveskLib
