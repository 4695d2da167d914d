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

    WithVaryingColor();

    static void AddAttributes(UI::AttributesTable& ioTable);
    void InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string& inName,
                     UI::SShared& ioShared, const UI::ParametersAttributes& inParams);
    void OnParamChanged(int32_t inParamId);

    float mAlphaOrigin;
    float mMinAlpha;
    float mMaxAlpha;
    float mAlphaSpread = 1.0f;
    juce::Colour mPositiveColour;
    juce::Colour mNeutralColour;
    juce::Colour mNegativeColour;
};
} // namespace Talvesk::JuceTalveskLib
