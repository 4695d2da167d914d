#include "jucetalvesklib/src/widgets/rolls/FreeRollTransport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Talvesk::JuceTalveskLib::Widgets
{
float FreeRollTransport::PixelsPerBeat() const
{
    return static_cast<float>(mOwner.getWidth()) / static_cast<float>(mMaxLength);
}

void FreeRollTransport::RepaintStrip(float inBeat, float inZoom) const
{
    mOwner.repaint(static_cast<int>(inBeat * PixelsPerBeat() - 2.0f * inZoom), 0, static_cast<int>(10.0f * inZoom),
                   mOwner.getHeight());
}

void FreeRollTransport::ReadPlaying(const DeclarativeUI::IParameterController& inController, float inZoom)
{
    const bool playing = inController.GetValue() >= 0.5f;
    if (playing == mPlaying)
        return;
    mPlaying = playing;
    RepaintStrip(mPosition, inZoom);
}

void FreeRollTransport::ReadPosition(const DeclarativeUI::IParameterController& inController, float inZoom)
{
    float position = inController.GetValue() * static_cast<float>(mMaxLength);
    if (!std::isfinite(position))
        position = 0.0f;
    if (position == mPosition)
        return;
    RepaintStrip(mPosition, inZoom);
    mPosition = position;
    RepaintStrip(mPosition, inZoom);
}

void FreeRollTransport::ReadTrackLength(const DeclarativeUI::IParameterController& inController, float inZoom)
{
    const int32_t length = inController.GetCurrentItemIndex() + 1;
    if (length == mTrackLength)
        return;
    const float px = PixelsPerBeat();
    const int32_t old = mTrackLength;
    mTrackLength = length;
    mOwner.repaint(static_cast<int>(static_cast<float>(std::min(old, length)) * px - 2.0f * inZoom), 0,
                   static_cast<int>(10.0f * inZoom + static_cast<float>(std::abs(length - old)) * px),
                   mOwner.getHeight());
}

void FreeRollTransport::DrawBeatLines(juce::Graphics& ioGraphics, juce::Colour inColour) const
{
    if (mOwner.getHeight() <= 0)
        return;
    const float px = PixelsPerBeat();
    ioGraphics.setColour(inColour);
    for (int32_t i = 0; i < mMaxLength; ++i)
        ioGraphics.fillRect(static_cast<int>(static_cast<float>(i) * px + 0.5f), 0, 1, mOwner.getHeight());
}

void FreeRollTransport::Draw(juce::Graphics& ioGraphics, float inZoom, juce::Colour inEnd, juce::Colour inInactive,
                             juce::Colour inPlayback) const
{
    const float w = static_cast<float>(mOwner.getWidth());
    const float h = static_cast<float>(mOwner.getHeight());
    const float px = PixelsPerBeat();
    float end = static_cast<float>(mTrackLength) * px;
    // A full track keeps its end line inside the component.
    if (end == w)
        end -= 2.0f * inZoom;
    if (h > 0.0f)
    {
        ioGraphics.setColour(inEnd);
        ioGraphics.fillRect(static_cast<int>(end), 0, 1, mOwner.getHeight());
    }
    ioGraphics.setColour(inInactive);
    ioGraphics.fillRect(end + 1.0f, 0.0f, w - end - 1.0f, h);
    if (mPlaying && h > 0.0f)
    {
        ioGraphics.setColour(inPlayback);
        ioGraphics.fillRect(static_cast<int>(px * mPosition), 0, 1, mOwner.getHeight());
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets
