#include "jucetalvesklib/src/widgets/rolls/FreeRollTransport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Talvesk::JuceTalveskLib::Widgets
{
int FreeRollTransport::Pixel(float inX)
{
    // Notes from a stored block may start anywhere: keep pixel positions convertible.
    constexpr float kFar = 1.0e7f;
    return std::isfinite(inX) ? static_cast<int>(std::clamp(inX, -kFar, kFar)) : 0;
}

juce::Rectangle<float> FreeRollTransport::Visible(juce::Rectangle<float> inBox, const juce::Component& inOn)
{
    if (!std::isfinite(inBox.getX()) || !std::isfinite(inBox.getY()) || !std::isfinite(inBox.getWidth()) ||
        !std::isfinite(inBox.getHeight()))
        return {};
    return inBox.getIntersection(inOn.getLocalBounds().toFloat().expanded(2.0f));
}

float FreeRollTransport::PixelsPerBeat() const
{
    return static_cast<float>(mOwner.getWidth()) / static_cast<float>(mMaxLength);
}

void FreeRollTransport::RepaintStrip(float inBeat, float inZoom) const
{
    mOwner.repaint(Pixel(inBeat * PixelsPerBeat() - 2.0f * inZoom), 0, Pixel(10.0f * inZoom), mOwner.getHeight());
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
    // A normalised value: 0..1 of the maximum length.
    const float value = inController.GetValue();
    const float position = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) * static_cast<float>(mMaxLength) : 0.0f;
    if (position == mPosition)
        return;
    RepaintStrip(mPosition, inZoom);
    mPosition = position;
    RepaintStrip(mPosition, inZoom);
}

void FreeRollTransport::ReadTrackLength(const DeclarativeUI::IParameterController& inController, float inZoom)
{
    // An index outside the list (none, or a host's stray value) must not reach the edits, which
    // double and scale the length.
    const int64_t index = inController.GetCurrentItemIndex();
    const auto length = static_cast<int32_t>(std::clamp<int64_t>(index + 1, 0, mMaxLength));
    if (length == mTrackLength)
        return;
    const float px = PixelsPerBeat();
    const int32_t old = mTrackLength;
    mTrackLength = length;
    mOwner.repaint(Pixel(static_cast<float>(std::min(old, length)) * px - 2.0f * inZoom), 0,
                   Pixel(10.0f * inZoom + static_cast<float>(std::abs(length - old)) * px), mOwner.getHeight());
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
        ioGraphics.fillRect(Pixel(end), 0, 1, mOwner.getHeight());
    }
    ioGraphics.setColour(inInactive);
    ioGraphics.fillRect(end + 1.0f, 0.0f, w - end - 1.0f, h);
    if (mPlaying && h > 0.0f)
    {
        ioGraphics.setColour(inPlayback);
        ioGraphics.fillRect(Pixel(px * mPosition), 0, 1, mOwner.getHeight());
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets
