#pragma once
// Film strips written by the test, laid out as the image manager reads them: the strip file
// itself and its numbered frames beside it (knob_4.png, then knob_41.png ... knob_44.png).
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <string>

#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
// The opaque colour of frame k: red 10 k over green 0x40 and blue 0x80.
inline juce::Colour FrameColour(int32_t inFrame)
{
    return juce::Colour(static_cast<juce::uint8>(10 * inFrame), 0x40, 0x80, static_cast<juce::uint8>(255));
}

// A frame filled with a colour whose top row holds the alpha probes: alpha 0 at x = 0, 63 at
// x = 1 and 64 at x = 2.
inline juce::Image ProbeFrame(int inWidth, int inHeight, juce::Colour inColour)
{
    juce::Image image(juce::Image::ARGB, inWidth, inHeight, true);
    for (int y = 0; y < inHeight; ++y)
        for (int x = 0; x < inWidth; ++x)
            image.setPixelAt(x, y, inColour);
    image.setPixelAt(0, 0, inColour.withAlpha(static_cast<juce::uint8>(0)));
    image.setPixelAt(1, 0, inColour.withAlpha(static_cast<juce::uint8>(63)));
    image.setPixelAt(2, 0, inColour.withAlpha(static_cast<juce::uint8>(64)));
    return image;
}

class StripFolder
{
public:
    using FrameMaker = std::function<juce::Image(int32_t)>;

    // Writes inName (a strip of inCount frames stacked downwards) and its frames; returns the
    // strip's path.
    std::string Write(const std::string& inName, int32_t inCount, const FrameMaker& inFrame)
    {
        const std::string path = PathOf(inName);
        const juce::Image first = inFrame(1);
        juce::Image strip(juce::Image::ARGB, first.getWidth(),
                          first.getHeight() * std::max(inCount, 1), true);
        {
            juce::Graphics g(strip);
            for (int32_t k = 1; k <= inCount; ++k)
                g.drawImageAt(inFrame(k), 0, (k - 1) * first.getHeight());
        }
        ::Talvesk::Test::WritePng(strip, path);
        const size_t dot = path.find_last_of('.');
        for (int32_t k = 1; k <= inCount; ++k)
            ::Talvesk::Test::WritePng(inFrame(k), path.substr(0, dot) + std::to_string(k) +
                                                      path.substr(dot));
        return path;
    }
    // Frames of inWidth x inHeight in FrameColour with the alpha probes.
    std::string WriteProbes(const std::string& inName, int32_t inCount, int inWidth = 8,
                            int inHeight = 8)
    {
        return Write(inName, inCount, [=](int32_t inK)
                     { return ProbeFrame(inWidth, inHeight, FrameColour(inK)); });
    }
    std::string PathOf(const std::string& inName) const { return (mDir.Path() / inName).string(); }

private:
    ::Talvesk::Test::TempDir mDir{"kv-strips"};
};
} // namespace Talvesk::JuceTalveskLib::SliderTest
