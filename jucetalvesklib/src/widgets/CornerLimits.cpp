/*
 * Computes the sizes allowed while a component is resized from its corner, and picks the nearest
 * resolution from a list. ForScale() and ForResize() turn the situation at the press into a set of
 * limits, which Apply() then enforces on each proposed size. Only ForScale() sets an aspect ratio;
 * with ForResize() width and height stay independent. ChooseResolution() stands apart and uses
 * none of the limits.
 */
#include "jucetalvesklib/src/widgets/CornerLimits.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::JuceTalveskLib::Widgets
{
void CornerLimits::Apply(int32_t&, int32_t&, int32_t& ioWidth, int32_t& ioHeight,
                         const juce::Rectangle<int>& inOldBounds, const juce::Rectangle<int>&) const
{
    // The minimum is applied last, so it wins if it is larger than the maximum; std::clamp would
    // be undefined in that case.
    ioWidth = std::max(mMinWidth, std::min(ioWidth, mMaxWidth));
    ioHeight = std::max(mMinHeight, std::min(ioHeight, mMaxHeight));
    if (ioWidth <= 0 || ioHeight <= 0 || !(mAspectRatio > 0.0))
        return;
    // An old height below 1 counts as ratio 0, which avoids the division and makes the height
    // follow the width.
    const double oldRatio =
        inOldBounds.getHeight() < 1
            ? 0.0
            : std::abs(static_cast<double>(inOldBounds.getWidth()) / static_cast<double>(inOldBounds.getHeight()));
    const double newRatio = std::abs(static_cast<double>(ioWidth) / static_cast<double>(ioHeight));
    if (oldRatio > newRatio)
    {
        // Example with ratio 2: from 400 x 200 to 400 x 300 the shape drops from 2.0 to 1.33, so
        // the width becomes 600. From 400 x 200 to 500 x 200 it rises to 2.5, so the other branch
        // sets the height to 250.
        ioWidth = static_cast<int32_t>(static_cast<double>(ioHeight) * mAspectRatio);
        if (ioWidth > mMaxWidth || ioWidth < mMinWidth)
        {
            // The width limit takes priority here: the height is worked out again, rounded to
            // nearest, and not clamped a second time. With a maximum width of 500, the 600 x 300
            // above ends as 500 x 250.
            ioWidth = std::max(mMinWidth, std::min(ioWidth, mMaxWidth));
            ioHeight = static_cast<int32_t>(static_cast<double>(ioWidth) / mAspectRatio + 0.5);
        }
    }
    else
    {
        ioHeight = static_cast<int32_t>(static_cast<double>(ioWidth) / mAspectRatio);
        if (ioHeight > mMaxHeight || ioHeight < mMinHeight)
        {
            ioHeight = std::max(mMinHeight, std::min(ioHeight, mMaxHeight));
            ioWidth = static_cast<int32_t>(static_cast<double>(ioHeight) * mAspectRatio + 0.5);
        }
    }
}

CornerLimits CornerLimits::ForScale(int32_t inParentWidth, int32_t inParentHeight, float inZoom, float inMinScale,
                                    int32_t inRoomBelow)
{
    CornerLimits limits;
    limits.mAspectRatio = inParentWidth > 0 && inParentHeight > 0
                              ? static_cast<double>(inParentWidth) / static_cast<double>(inParentHeight)
                              : 0.0;
    // A zoom of zero or less counts as 1, which keeps the divisions below valid.
    const float zoom = inZoom > 0.f ? inZoom : 1.f;
    const float referenceWidth = static_cast<float>(inParentWidth) / zoom;
    const float referenceHeight = static_cast<float>(inParentHeight) / zoom;
    // Example: a parent of 800 x 600 at zoom 2 has the design size 400 x 300; with inMinScale 0.5
    // and 250 pixels of room the minimum is 200 x 150 and the maximum height 250. No maximum width
    // is set, since Apply() bounds the width through the ratio.
    limits.mMinWidth = static_cast<int32_t>(referenceWidth * inMinScale);
    limits.mMinHeight = std::min(inRoomBelow, static_cast<int32_t>(referenceHeight * inMinScale));
    limits.mMaxHeight = std::min(inRoomBelow, static_cast<int32_t>(referenceHeight));
    return limits;
}

CornerLimits CornerLimits::ForResize(int32_t inMinWidth, int32_t inMinHeight, int32_t inMaxHeight, float inZoom,
                                     int32_t inRoomBelow)
{
    const auto scaled = [inZoom](int32_t inValue) {
        // Clamped as a double before the cast, because converting a value outside the int32_t
        // range is undefined. A limit of kUnlimited at zoom 3 would exceed that range and becomes
        // 2147483647.
        const double value = static_cast<double>(inValue) * static_cast<double>(inZoom);
        return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
    };
    CornerLimits limits;
    limits.mMinWidth = scaled(inMinWidth);
    limits.mMinHeight = std::min(inRoomBelow, scaled(inMinHeight));
    limits.mMaxHeight = std::min(inRoomBelow, scaled(inMaxHeight));
    return limits;
}

int32_t ChooseResolution(const std::vector<int32_t>& inWidths, float inDesignWidth, int32_t inParentWidth,
                         float inTargetWidth)
{
    // A design or target width that is not positive cannot be divided by, so the first entry is
    // chosen.
    if (inWidths.empty() || !(inDesignWidth > 0.f) || !(inTargetWidth > 0.f))
        return inWidths.empty() ? -1 : 0;
    const double target = static_cast<double>(inParentWidth) / static_cast<double>(inTargetWidth);
    int32_t best = 0;
    double bestDistance = 0.0;
    for (size_t i = 0; i < inWidths.size(); ++i)
    {
        // Example: widths 800, 1200 and 1600 with design width 800 give 1, 1.5 and 2. A parent of
        // 1300 against a target of 1000 gives 1.3, so index 1 wins with a distance of 0.2.
        const double distance =
            std::abs(static_cast<double>(inWidths[i]) / static_cast<double>(inDesignWidth) - target);
        if (i == 0 || distance < bestDistance)
        {
            best = static_cast<int32_t>(i);
            bestDistance = distance;
        }
    }
    return best;
}
} // namespace Talvesk::JuceTalveskLib::Widgets
