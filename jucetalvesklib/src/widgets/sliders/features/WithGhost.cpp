/*
 * Paints the stretch between the slider's position and its ghost position in a translucent colour.
 * The row table supplies that colour's default and its attribute; Draw takes both positions fresh
 * from the slider and keeps no state.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithGhost.h"

#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
const UI::AttributeRows<WithGhost>& GhostRows()
{
    using F = WithGhost;
    static const UI::AttributeRows<F> rows = {
        SliderFeatureDetail::Row<F>(SliderViewVocabulary::kGhostColorAttributeName,
                                    &F::mGhostColour, juce::Colour(0x3fffffffu)),
    };
    return rows;
}
} // namespace

WithGhost::WithGhost()
{
    UI::ResetRows(GhostRows(), *this);
}

void WithGhost::AddAttributes(UI::AttributesTable& ioTable)
{
    UI::AddRows(GhostRows(), ioTable);
}

void WithGhost::InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string&,
                            UI::SShared& ioShared, const UI::ParametersAttributes&)
{
    UI::ApplyRows(GhostRows(), UI::RowSource(inNode, ioShared), *this);
}

void WithGhost::Draw(juce::Graphics& ioGraphics)
{
    ISlider& slider = GetSlider();
    const float ghost = slider.GetGhostPosition();
    // A negative ghost position means there is none to show.
    if (ghost < 0.0f)
        return;
    const float position = slider.GetPosition(-1);
    // The length is signed: position 0.3 with ghost 0.7 gives 0.4, with ghost 0.1 it gives -0.2.
    slider.DrawValueSpan(ioGraphics, position, ghost - position, mGhostColour,
                         slider.GetMidiLearnOverlay(slider.GetMainParamId()), false);
}
} // namespace Talvesk::JuceTalveskLib
