#pragma once
// Two images alike pixel for pixel: the same format, size and colour at every place.
#include <juce_graphics/juce_graphics.h>

namespace Talvesk::Test
{
inline bool SamePixels(const juce::Image& inA, const juce::Image& inB)
{
    if (inA.getFormat() != inB.getFormat() || inA.getBounds() != inB.getBounds())
        return false;
    for (int y = 0; y < inA.getHeight(); ++y)
        for (int x = 0; x < inA.getWidth(); ++x)
            if (inA.getPixelAt(x, y) != inB.getPixelAt(x, y))
                return false;
    return true;
}
} // namespace Talvesk::Test
