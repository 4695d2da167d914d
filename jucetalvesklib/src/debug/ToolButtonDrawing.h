#pragma once
// The button background the authoring tools' windows share: the toolkit's flat look with a
// contrast overlay while hovered or pressed, and rounded ends where buttons join.
#include <juce_gui_basics/juce_gui_basics.h>

namespace Talvesk::JuceTalveskLib::Debug
{
void DrawToolButtonBackground(juce::Graphics& ioGraphics, juce::Button& ioButton,
                              const juce::Colour& inBackground, bool inHighlighted, bool inDown);
} // namespace Talvesk::JuceTalveskLib::Debug
