#pragma once
// Recolours the slider's background from the main position: a blend from a neutral colour to
// a positive or negative one, or, with no colours set, an alpha ramp on the current background.
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
class WithVaryingColor : public SliderFeature
{
public:
    static constexpr uint32_t kSliderHooks = SliderHookRows::kVaryingColor;

    static void AddAttributes(UI::AttributesTable& ioTable);
    // Throws CException for alphas outside 0..1 or a maximum below the minimum.
    void InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string& inName,
                     UI::SShared& ioShared, const UI::ParametersAttributes& inParams);
    void OnParamChanged(int32_t inParamId);
    // The background colour for position inPosition over the base colour inBase.
    juce::Colour ColourFor(float inPosition, juce::Colour inBase) const;

    float mAlphaOrigin = 0.5f;
    float mMinAlpha = 0.5f;
    float mMaxAlpha = 1.0f;
    float mAlphaSpread = 1.0f;
    juce::Colour mPositiveColour{0x00ffffffu};
    juce::Colour mNeutralColour{0x00ffffffu};
    juce::Colour mNegativeColour{0x00ffffffu};
};
} // namespace Talvesk::JuceTalveskLib
