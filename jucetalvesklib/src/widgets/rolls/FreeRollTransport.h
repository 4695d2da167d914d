#pragma once
// The playback state that the free piano roll and its velocity strip both follow (playing,
// position, current track length), with the strips each change repaints and the lines drawn
// from it.
#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
class FreeRollTransport
{
public:
    // inMaxLength is the track's maximum length in beats (1 or more), inZoom the component's.
    FreeRollTransport(juce::Component& ioOwner, int32_t inMaxLength) : mOwner(ioOwner), mMaxLength(inMaxLength) {}

    void ReadPlaying(const DeclarativeUI::IParameterController& inController, float inZoom);
    void ReadPosition(const DeclarativeUI::IParameterController& inController, float inZoom);
    void ReadTrackLength(const DeclarativeUI::IParameterController& inController, float inZoom);
    // Sets the length without repainting (the editor's own writes).
    void SetTrackLength(int32_t inLength) { mTrackLength = inLength; }
    // Repaints the strip around a beat: from 2 zoomed pixels before it, 10 zoomed pixels wide.
    void RepaintStrip(float inBeat, float inZoom) const;

    // A 1-pixel line in the colour at every beat.
    void DrawBeatLines(juce::Graphics& ioGraphics, juce::Colour inColour) const;
    // The track end line and the inactive area behind it, then the playback line.
    void Draw(juce::Graphics& ioGraphics, float inZoom, juce::Colour inEnd, juce::Colour inInactive,
              juce::Colour inPlayback) const;

    // A pixel position as an int, however far away.
    static int Pixel(float inX);
    // The part of a box that can show on the component (its bounds and a 2-pixel margin): the
    // toolkit turns what it draws into ints. Empty when nothing shows.
    static juce::Rectangle<float> Visible(juce::Rectangle<float> inBox, const juce::Component& inOn);

    bool IsPlaying() const { return mPlaying; }
    float GetPosition() const { return mPosition; }
    int32_t GetTrackLength() const { return mTrackLength; }

private:
    float PixelsPerBeat() const;

    juce::Component& mOwner;
    int32_t mMaxLength;
    bool mPlaying = false;
    float mPosition = 0.0f;
    int32_t mTrackLength = 0;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
