#pragma once
// The look of the tutorial editor's buttons: plain rectangles, or rounded with square corners on
// the sides where a button joins its neighbour. Each view of the editor holds its own instance
// and sets it on its own buttons only, so the editor's look never reaches the plug-in's GUI.
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"

namespace Talvesk::JuceTalveskLib::TutoEditor
{
class TELookAndFeel : public BaseLookAndFeel
{
public:
    TELookAndFeel() : BaseLookAndFeel("") {}

    void drawButtonBackground(juce::Graphics& ioGraphics, juce::Button& ioButton,
                              const juce::Colour& inBackground, bool inHighlighted,
                              bool inDown) override;
};
} // namespace Talvesk::JuceTalveskLib::TutoEditor
