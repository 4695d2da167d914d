#include "jucetalvesklib/src/widgets/sliders/features/WithGhost.h"

#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
void WithGhost::AddAttributes(UI::AttributesTable& ioTable)
{
    SliderFeatureDetail::AddColourEntry<WithGhost>(ioTable, "ghost-color", &WithGhost::mGhostColour,
                                                   juce::Colour(0x3fffffffu));
}

void WithGhost::InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string&,
                            UI::SShared& ioShared, const UI::ParametersAttributes&)
{
    UI::RowSource(inNode, ioShared).Read("ghost-color", mGhostColour);
}

void WithGhost::Draw(juce::Graphics& ioGraphics)
{
    ISlider& slider = GetSlider();
    const float ghost = slider.GetGhostPosition();
    if (ghost < 0.0f)
        return;
    const float position = slider.GetPosition(-1);
    slider.DrawValueSpan(ioGraphics, position, ghost - position, mGhostColour,
                         slider.GetMidiLearnOverlay(slider.GetMainParamId()), false);
}
} // namespace Talvesk::JuceTalveskLib
