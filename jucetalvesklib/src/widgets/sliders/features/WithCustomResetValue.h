#pragma once
// A double click resets the parameter to a configured position; the slot "UseCustomReset"
// switches this on and off.
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
class WithCustomResetValue : public SliderFeature
{
public:
    static constexpr uint32_t kSliderHooks = SliderHookRows::kCustomResetValue;

    WithCustomResetValue();

    static void AddAttributes(UI::AttributesTable& ioTable);
    void InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string& inName,
                     UI::SShared& ioShared, const UI::ParametersAttributes& inParams);
    bool HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent, int32_t& ioParamId);

    float mResetPosition;
    bool mResetEnabled = true;
};
} // namespace Talvesk::JuceTalveskLib
