#pragma once
// The glowing stroke of the curve editors: a few wide translucent strokes under the line.
#include <juce_graphics/juce_graphics.h>

namespace Talvesk::JuceTalveskLib::Widgets
{
void DrawGlowingPath(juce::Graphics& ioGraphics, const juce::Path& inPath, float inThickness,
                     float inGlowWidth, juce::Colour inColour);
} // namespace Talvesk::JuceTalveskLib::Widgets
