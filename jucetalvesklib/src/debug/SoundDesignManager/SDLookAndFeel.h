#pragma once
// The look of the tools window's widgets: white scroll bars with a black slot, plain or
// joined-edge buttons and a triangle for the collapse toggles. Each widget of the tools holds its
// own instance, so this look never reaches the plug-in's GUI.
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
class SDLookAndFeel : public BaseLookAndFeel
{
public:
    SDLookAndFeel() : BaseLookAndFeel("SDLookAndFeel") {}

    void drawScrollbar(juce::Graphics& ioGraphics, juce::ScrollBar& ioBar, int inX, int inY,
                       int inWidth, int inHeight, bool inVertical, int inThumbStart,
                       int inThumbSize, bool inOver, bool inDown) override;
    void drawButtonBackground(juce::Graphics& ioGraphics, juce::Button& ioButton,
                              const juce::Colour& inBackground, bool inHighlighted,
                              bool inDown) override;
    // A white triangle pointing down, turned by half a radian while the toggle is on.
    void drawToggleButton(juce::Graphics& ioGraphics, juce::ToggleButton& ioButton,
                          bool inHighlighted, bool inDown) override;
};
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
