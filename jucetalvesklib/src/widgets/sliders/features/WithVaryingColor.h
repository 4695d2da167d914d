#pragma once
// Recolours the slider's background from the main parameter's position: a blend from a neutral
// colour towards a positive or negative one, or, with no colour given, an alpha ramp on the
// background's own colour around an origin.
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
class WithVaryingColor : public SliderFeature
{
public:
    static constexpr uint32_t kSliderHooks = SliderHookRows::kVaryingColor;

    static void AddAttributes(UI::AttributesTable& ioTable);
    void InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string& inName,
                     UI::SShared& ioShared, const UI::ParametersAttributes& inParams);
    void OnParamChanged(int32_t inParamId);

    float mAlphaOrigin = 0.5f;
    float mMinAlpha = 0.5f;
    float mMaxAlpha = 1.0f;
    float mAlphaSpread = 1.0f;
    juce::Colour mPositiveColour{0x00ffffffu};
    juce::Colour mNeutralColour{0x00ffffffu};
    juce::Colour mNegativeColour{0x00ffffffu};
};
} // namespace Talvesk::JuceTalveskLib
