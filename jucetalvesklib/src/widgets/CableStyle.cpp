/*
 * Turns a cable's points and one base colour into a shaded tube. SetCableColour fills the colour
 * ramp; SetPoints rounds the points, given in the parent's coordinates, and rebuilds the path
 * relative to this component's position; Draw strokes that path once for each entry of Passes. The
 * thickness feeds both the strokes and the repaint boxes, so the two stay in step.
 */
#include "jucetalvesklib/src/widgets/CableStyle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Beyond this the bounds follow the points.
constexpr int kBoundsSlack = 5;
// Added on each side: points from x 100 to 300 give bounds from 90 to 310, which leaves room for
// strokes and round caps that reach past the points.
constexpr int kBoundsMargin = 10;

// Blends from light at inT 0 to dark at inT 1. With light 200 and dark 100, ramp entry 127 has inT
// 128/255, so 50 is taken off and 150 remains.
int Channel(int inLight, int inDark, double inT)
{
    return inLight - static_cast<int>(static_cast<double>(inLight - inDark) * inT);
}
} // namespace

CableStyle::CableStyle(const std::string& inName) : SmartComponent(inName)
{
    // Drops are decided by the jack under the cable.
    setInterceptsMouseClicks(false, false);
}

int CableStyle::RoundPosition(double inValue)
{
    // NaN would pass through the clamp, and converting it to int is undefined.
    if (!std::isfinite(inValue))
        return 0;
    // Far enough inside the int range that differences of two positions, plus margins, cannot
    // overflow.
    constexpr double kLimit = 1.0e8;
    // Floor rather than a plain cast, so halves go up on both sides of zero: 2.5 gives 3 and -2.5
    // gives -2.
    return static_cast<int>(std::floor(std::clamp(inValue, -kLimit, kLimit) + 0.5));
}

void CableStyle::SetCableColour(juce::Colour inBase)
{
    mBaseColour = inBase;
    const float h = inBase.getHue();
    const float s = inBase.getSaturation();
    const float b = inBase.getBrightness();
    const float a = inBase.getFloatAlpha();
    juce::Colour light = juce::Colour::fromHSV(h, s, std::min(2.0f * b, 1.0f), a);
    light = juce::Colour::fromHSV(light.getHue(), std::min(0.5f * light.getSaturation(), 1.0f),
                                  light.getBrightness(), light.getFloatAlpha());
    const juce::Colour dark = juce::Colour::fromHSV(h, s, std::min(0.5f * b, 1.0f), a);
    for (int i = 0; i < kRampSize; ++i)
    {
        const double t = static_cast<double>(255 - i) / 255.0;
        auto& entry = mRamp[static_cast<size_t>(i)];
        // Stored without premultiplying by alpha; GetRampColour relies on that when it reads the
        // channels back.
        entry.setARGB(light.getAlpha(),
                      static_cast<juce::uint8>(Channel(light.getRed(), dark.getRed(), t)),
                      static_cast<juce::uint8>(Channel(light.getGreen(), dark.getGreen(), t)),
                      static_cast<juce::uint8>(Channel(light.getBlue(), dark.getBlue(), t)));
    }
    repaint();
}

juce::Colour CableStyle::GetRampColour(int inIndex) const
{
    const auto& entry = mRamp[static_cast<size_t>(std::clamp(inIndex, 0, kRampSize - 1))];
    return juce::Colour(entry.getRed(), entry.getGreen(), entry.getBlue(), entry.getAlpha());
}

void CableStyle::SetWidth(int32_t inWidth)
{
    mThickness = inWidth;
    repaint();
}

// Thickness 5 gives three strokes: ramp entries 0, 170 and 255 (341 clamped), widths about 3.3,
// 2.3 and 1.3. Zero or less gives none. Thickness 2 needs its own case because the divisor t - 2
// would be 0.
std::vector<CablePass> CableStyle::Passes(int inThickness)
{
    std::vector<CablePass> passes;
    const double t = static_cast<double>(inThickness);
    for (int i = 0; static_cast<double>(i) < t / 2.0; ++i)
    {
        CablePass pass;
        // A thickness of 2 has no room for shading: its one stroke is the light one.
        if (inThickness == 2)
            pass.mRampIndex = kRampSize - 1;
        else
            pass.mRampIndex = std::clamp(static_cast<int>(static_cast<double>(i) * 512.0 / (t - 2.0)), 0,
                                         kRampSize - 1);
        pass.mHalfAlpha = i == 0;
        pass.mWidth = static_cast<float>(t * 2.0 / 3.0 - static_cast<double>(i));
        passes.push_back(pass);
    }
    return passes;
}

juce::Rectangle<int> CableStyle::SegmentBox(juce::Point<int> inA, juce::Point<int> inB,
                                            juce::Point<int> inOrigin) const
{
    const int t = mThickness;
    // Padded by the full thickness on each side, so a level segment still has height: (10,20) to
    // (30,20) at thickness 5 and origin (0,0) gives x 5, y 15, 30 by 10.
    return {std::min(inA.x, inB.x) - t - inOrigin.x, std::min(inA.y, inB.y) - t - inOrigin.y,
            2 * t + std::abs(inB.x - inA.x), 2 * t + std::abs(inB.y - inA.y)};
}

void CableStyle::SetPoints(std::span<const CablePoint> inPoints)
{
    const size_t count = std::min(inPoints.size(), static_cast<size_t>(kPointCount));
    juce::Rectangle<int> dirty;
    const auto addBox = [&dirty](juce::Rectangle<int> inBox)
    {
        if (inBox.isEmpty())
            return;
        dirty = dirty.isEmpty() ? inBox : dirty.getUnion(inBox);
    };
    // The old segments must be boxed before the loop below overwrites mDrawn.
    const juce::Point<int> oldOrigin = getPosition();
    for (size_t i = 1; i < mDrawn.size(); ++i)
        addBox(SegmentBox(mDrawn[i - 1], mDrawn[i], oldOrigin));

    int minX = std::numeric_limits<int>::max();
    int minY = std::numeric_limits<int>::max();
    int maxX = 0;
    int maxY = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const juce::Point<int> p(RoundPosition(inPoints[i].mPosition.x), RoundPosition(inPoints[i].mPosition.y));
        mDrawn[i] = p;
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // Without points minX and minY still hold the int maximum, so the bounds and the path are left
    // as they were.
    if (count == 0)
        return;
    const juce::Rectangle<int> bounds = getBounds();
    if (std::abs(minX - bounds.getX()) > kBoundsSlack || std::abs(minY - bounds.getY()) > kBoundsSlack ||
        std::abs(maxX - bounds.getRight()) > kBoundsSlack || std::abs(maxY - bounds.getBottom()) > kBoundsSlack)
        setBounds(minX - kBoundsMargin, minY - kBoundsMargin, maxX - minX + 2 * kBoundsMargin,
                  maxY - minY + 2 * kBoundsMargin);

    // Read again because setBounds may have moved the component.
    const juce::Point<int> origin = getPosition();
    mPath.clear();
    mPath.startNewSubPath((mDrawn[0] - origin).toFloat());
    for (size_t i = 1; i < count; ++i)
    {
        mPath.lineTo((mDrawn[i] - origin).toFloat());
        addBox(SegmentBox(mDrawn[i - 1], mDrawn[i], origin));
    }
    mLastDirty = dirty;
    if (isVisible())
        repaint(dirty);
}

void CableStyle::Draw(juce::Graphics& ioGraphics)
{
    for (const CablePass& pass : Passes(mThickness))
    {
        const juce::Colour colour = GetRampColour(pass.mRampIndex);
        // Replaces the ramp's alpha instead of scaling it. The cast picks the 0 to 255 overload
        // over the float one.
        ioGraphics.setColour(pass.mHalfAlpha ? colour.withAlpha(static_cast<juce::uint8>(128)) : colour);
        ioGraphics.strokePath(mPath, juce::PathStrokeType(pass.mWidth, juce::PathStrokeType::beveled,
                                                          juce::PathStrokeType::rounded));
    }
}
} // namespace Talvesk::JuceTalveskLib
