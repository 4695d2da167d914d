#pragma once
// The area a fill or stroke paints: a rectangle, an ellipse or a path. The empty shape (a
// rectangle of zero size and no path) means "none given": the drawable uses its bounds.
#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace Talvesk::JuceTalveskLib
{
struct ShapeDescription
{
    static constexpr int32_t kRectangle = 0;
    static constexpr int32_t kEllipse = 1;
    static constexpr int32_t kPath = 2;

    int32_t mKind = kRectangle;
    juce::Path mPath;
    // The area for rectangles and ellipses; for paths the area the gradient spans.
    juce::Rectangle<float> mRectangle;

    static ShapeDescription Rectangle(juce::Rectangle<float> inRect) { return {kRectangle, {}, inRect}; }
    static ShapeDescription Ellipse(juce::Rectangle<float> inRect) { return {kEllipse, {}, inRect}; }
    static ShapeDescription FromPath(const juce::Path& inPath, juce::Rectangle<float> inRect)
    {
        return {kPath, inPath, inRect};
    }

    bool IsEmpty() const { return *this == ShapeDescription(); }
    juce::Path ToPath() const;

    bool operator==(const ShapeDescription& inOther) const;
    bool operator!=(const ShapeDescription& inOther) const { return !(*this == inOther); }
};
} // namespace Talvesk::JuceTalveskLib
