/*
 * Paints one colour as a disc or a ring on a new transparent image and returns it, keeping no
 * state.
 */
#include "jucetalvesklib/src/UserPresets/TagColourIcon.h"

#include "jucetalvesklib/src/graphics/AColour.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
juce::Image MakeTagColourIcon(std::string_view inColour, bool inFilled)
{
    juce::Image image(juce::Image::ARGB, 100, 100, true);
    const juce::Colour colour = AColour::ParseColourStringOrThrow(inColour);
    juce::Graphics graphics(image);
    graphics.setColour(colour);
    // The ring's stroke is centred on its outline, so it covers 10 to 90.
    if (inFilled)
        graphics.fillEllipse(0.0f, 0.0f, 100.0f, 100.0f);
    else
        graphics.drawEllipse(15.0f, 15.0f, 70.0f, 70.0f, 10.0f);
    return image;
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
