#pragma once
// While the main parameter sits at its default value, covers the slider with a flat colour or,
// in hide-component mode, makes the whole component transparent.
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
class WithHideOnDefaultValue : public SliderFeature
{
public:
    static constexpr uint32_t kSliderHooks = SliderHookRows::kHideOnDefaultValue;

    WithHideOnDefaultValue();

    static void AddAttributes(UI::AttributesTable& ioTable);
    void InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string& inName,
                     UI::SShared& ioShared, const UI::ParametersAttributes& inParams);
    void OnParamChanged(int32_t inParamId);
    void Draw(juce::Graphics& ioGraphics);

    juce::Colour mHidingColour;
    // Read from the element only.
    bool mHideComponentMode;

private:
    bool IsAtDefault() const;
    // A press on the slider or a focused child shows it again.
    bool IsInUse() const;
};
} // namespace Talvesk::JuceTalveskLib
