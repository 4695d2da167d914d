#pragma once
// Hides the slider, or covers it with a flat colour, while its main value sits at the
// parameter's default.
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
class WithHideOnDefaultValue : public SliderFeature
{
public:
    static constexpr uint32_t kSliderHooks = SliderHookRows::kHideOnDefaultValue;

    static void AddAttributes(UI::AttributesTable& ioTable);
    void InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string& inName,
                     UI::SShared& ioShared, const UI::ParametersAttributes& inParams);
    void Draw(juce::Graphics& ioGraphics);
    // Every parameter update, whatever the parameter.
    void OnParamChanged();
    bool IsAtDefault() const;

    juce::Colour mHidingColour{0xff555555u};
    bool mHideComponentMode = false;
};
} // namespace Talvesk::JuceTalveskLib
