#pragma once
// Second parameters tied to the mouse gesture: WithNotifyOnMouseUp copies the dragged position
// to the parameter titled "secondary" at release (and the reset value on a double click);
// WithMouseDownParam holds the parameter titled "mouse-down-param" at 1 while the button is down.
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
class WithNotifyOnMouseUp : public SliderFeature
{
public:
    static constexpr uint32_t kSliderHooks = SliderHookRows::kNotifyOnMouseUp;

    // Throws CException without a parameter titled "secondary".
    void InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string& inName,
                     UI::SShared& ioShared, const UI::ParametersAttributes& inParams);
    bool HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent, int32_t& ioParamId);

private:
    int32_t mSecondaryIndex = 0;
};

class WithMouseDownParam : public SliderFeature
{
public:
    static constexpr uint32_t kSliderHooks = SliderHookRows::kMouseDownParam;

    // Throws CException without a parameter titled "mouse-down-param".
    void InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string& inName,
                     UI::SShared& ioShared, const UI::ParametersAttributes& inParams);
    bool HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent, int32_t& ioParamId);

private:
    int32_t mMouseDownIndex = 0;
};
} // namespace Talvesk::JuceTalveskLib
