#pragma once
// Draws the slider's ghost position as a span from its current position.
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
class WithGhost : public SliderFeature
{
public:
    static constexpr uint32_t kSliderHooks = SliderHookRows::kGhost;

    WithGhost();

    static void AddAttributes(UI::AttributesTable& ioTable);
    void InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string& inName,
                     UI::SShared& ioShared, const UI::ParametersAttributes& inParams);
    void Draw(juce::Graphics& ioGraphics);

    juce::Colour mGhostColour;
};
} // namespace Talvesk::JuceTalveskLib
