/*
 * Draws the random spread around an envelope point as translucent wedges that fade outwards from
 * the centre. The setters store what the owner hands in and ask for a repaint only when the value
 * differs, so repeated calls with the same value cost little. Draw then scales the stored
 * fractions to pixels and paints each axis as one wedge plus its mirror image.
 */
#include "jucetalvesklib/src/widgets/curves/RandomnessMarker.h"

#include <cmath>

namespace Talvesk::JuceTalveskLib::Widgets
{
RandomnessMarker::RandomnessMarker(const std::string& inName, int inIndex, juce::Point<int> inCentre)
    : SmartComponent(inName), mIndex(inIndex)
{
    setCentrePosition(inCentre);
    // Mouse events pass through the marker and its children to whatever lies beneath.
    setInterceptsMouseClicks(false, false);
}

void RandomnessMarker::SetHighlighted(bool inHighlighted)
{
    if (inHighlighted == mHighlighted)
        return;
    mHighlighted = inHighlighted;
    repaint();
}

void RandomnessMarker::SetColour(juce::Colour inColour)
{
    if (inColour == mColour)
        return;
    mColour = inColour;
    repaint();
}

void RandomnessMarker::SetPointSize(int inPointSize)
{
    if (inPointSize == mPointSize)
        return;
    mPointSize = inPointSize;
    repaint();
}

void RandomnessMarker::SetAmounts(float inAmountX, float inAmountY)
{
    if (inAmountX == mAmountX && inAmountY == mAmountY)
        return;
    mAmountX = inAmountX;
    mAmountY = inAmountY;
    repaint();
}

void RandomnessMarker::Draw(juce::Graphics& ioGraphics)
{
    if (mAmountX == 0.0f && mAmountY == 0.0f)
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float m = static_cast<float>(mPointSize);
    const float sx = mAmountX * w;
    const float sy = mAmountY * h;
    const juce::Point<float> centre(w / 2.0f, h / 2.0f);
    // roundToInt rounds halves to even: 0.5 -> 128, 0.3 -> 76.
    const auto alpha = static_cast<juce::uint8>(juce::roundToInt((mHighlighted ? 0.5f : 0.3f) * 255.0f));
    // The path's transform does not move the gradient, so the mirrored wedge needs a second one
    // with its end point moved. The centre maps onto itself in both mirrors.
    const auto wedge = [&](juce::Point<float> inTip, float inFrom, float inTo, const juce::AffineTransform& inMirror)
    {
        juce::Path path;
        path.startNewSubPath(inTip);
        path.addCentredArc(centre.x, centre.y, m / 2.0f, m / 2.0f, 0.0f, inFrom, inTo, false);
        path.closeSubPath();
        const juce::ColourGradient fill(mColour.withAlpha(alpha), centre, mColour.withAlpha(static_cast<juce::uint8>(0)),
                                        inTip, true);
        ioGraphics.setGradientFill(fill);
        ioGraphics.fillPath(path);
        const juce::ColourGradient mirrored(mColour.withAlpha(alpha), centre,
                                            mColour.withAlpha(static_cast<juce::uint8>(0)),
                                            inTip.transformedBy(inMirror), true);
        ioGraphics.setGradientFill(mirrored);
        ioGraphics.fillPath(path, inMirror);
    };
    const float pi = juce::MathConstants<float>::pi;
    // An axis shows only when its spread is wider than the point. With height 100, amount 0.5 and
    // point size 16, sy is 50: the tips lie at y 25 and 75. Arc angles run clockwise from the top.
    if (m < sy)
        wedge({w / 2.0f, (h - sy) / 2.0f}, -pi / 4.0f, pi / 4.0f,
              juce::AffineTransform::verticalFlip(h));
    if (m < sx)
        wedge({(w - sx) / 2.0f, h / 2.0f}, -3.0f * pi / 4.0f, -pi / 4.0f,
              juce::AffineTransform::rotation(pi, centre.x, centre.y));
}
} // namespace Talvesk::JuceTalveskLib::Widgets
