#pragma once
// Size limits of the corner grips that resize their parent, and the choices they make on
// release.
#include <cstdint>
#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace Talvesk::JuceTalveskLib::Widgets
{
struct CornerLimits
{
    static constexpr int32_t kUnlimited = 0x3FFFFFFF;

    int32_t mMinWidth = 0;
    int32_t mMaxWidth = kUnlimited;
    int32_t mMinHeight = 0;
    int32_t mMaxHeight = kUnlimited;
    // width / height; 0 = free.
    double mAspectRatio = 0.0;

    // Clamps the new size to the limits, then (with an aspect ratio) lets the side that grew
    // relatively less follow the other: the height follows the width unless the old shape was
    // relatively wider than the new one. Only the old bounds' size counts.
    void Apply(int32_t& ioX, int32_t& ioY, int32_t& ioWidth, int32_t& ioHeight,
               const juce::Rectangle<int>& inOldBounds, const juce::Rectangle<int>& inParentBounds) const;

    // The scale grip's limits at a press: at least inMinScale of the design size (the parent's
    // size over inZoom), at most the design height, never more than inRoomBelow high; the
    // aspect ratio of the parent.
    static CornerLimits ForScale(int32_t inParentWidth, int32_t inParentHeight, float inZoom,
                                 float inMinScale, int32_t inRoomBelow);
    // The free grip's limits at a press, from its zoom-1 pixel limits.
    static CornerLimits ForResize(int32_t inMinWidth, int32_t inMinHeight, int32_t inMaxHeight,
                                  float inZoom, int32_t inRoomBelow);
};

// The index of the resolution width whose share of inDesignWidth is nearest the parent's share
// of inTargetWidth; equal distances keep the lower index. -1 for an empty list.
int32_t ChooseResolution(const std::vector<int32_t>& inWidths, float inDesignWidth, int32_t inParentWidth,
                         float inTargetWidth);
} // namespace Talvesk::JuceTalveskLib::Widgets
