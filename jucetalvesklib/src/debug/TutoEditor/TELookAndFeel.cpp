/*
 * Hands the painting of a button's background to Debug::DrawToolButtonBackground with every
 * argument unchanged, so the shape, colour and pressed or highlighted states are decided there and
 * not in this class.
 */
#include "jucetalvesklib/src/debug/TutoEditor/TELookAndFeel.h"

#include "jucetalvesklib/src/debug/ToolButtonDrawing.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::JuceTalveskLib::TutoEditor
{
void TELookAndFeel::drawButtonBackground(juce::Graphics& ioGraphics, juce::Button& ioButton,
                                         const juce::Colour& inBackground, bool inHighlighted,
                                         bool inDown)
{
    Debug::DrawToolButtonBackground(ioGraphics, ioButton, inBackground, inHighlighted, inDown);
}
} // namespace Talvesk::JuceTalveskLib::TutoEditor
