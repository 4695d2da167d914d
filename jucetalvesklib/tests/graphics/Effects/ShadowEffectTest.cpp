/*
 * Paints ShadowEffect into a small transparent image through its rectangle, ellipse and path
 * methods and probes pixels to see where the shadow falls. The last test checks the conversion to
 * a juce::DropShadow without painting.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/graphics/Effects/ShadowEffect.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Shape 0 is a rectangle, 1 an ellipse and any other value a triangle. All three have their lowest
// edge at y = 45 around x = 30, so the same probe points suit each of them. The shape itself is
// not filled: whatever alpha appears belongs to the shadow.
juce::Image PaintShadow(const ShadowEffect& inShadow, int inShape, float inZoom)
{
    juce::Image image(juce::Image::ARGB, 60, 60, true);
    juce::Graphics graphics(image);
    const juce::Rectangle<float> rect(15, 15, 30, 30);
    if (inShape == 0)
        inShadow.DrawRectangle(graphics, rect, inZoom);
    else if (inShape == 1)
        inShadow.DrawEllipse(graphics, rect, inZoom);
    else
    {
        juce::Path path;
        path.addTriangle(15, 45, 30, 15, 45, 45);
        inShadow.Draw(graphics, path, inZoom);
    }
    return image;
}

TEST(ShadowEffect, OuterShadowsFallOutsideAndInnerOnesInside)
{
    for (int shape = 0; shape < 3; ++shape)
    {
        ShadowEffect outer;
        outer.mRadius = 6.0f;
        const juce::Image outside = PaintShadow(outer, shape, 1.0f);
        // Just below the shape's bottom edge: shaded; far away: nothing.
        EXPECT_GT(outside.getPixelAt(30, 47).getAlpha(), 0) << shape;
        EXPECT_EQ(outside.getPixelAt(2, 2).getAlpha(), 0) << shape;

        ShadowEffect inner = outer;
        inner.mInner = true;
        const juce::Image inside = PaintShadow(inner, shape, 1.0f);
        // Just inside the bottom edge: shaded; outside the shape: untouched.
        EXPECT_GT(inside.getPixelAt(30, 43).getAlpha(), 0) << shape;
        EXPECT_EQ(inside.getPixelAt(30, 48).getAlpha(), 0) << shape;
        EXPECT_EQ(inside.getPixelAt(2, 2).getAlpha(), 0) << shape;
    }
}

TEST(ShadowEffect, NothingBelowOnePixelOfRadiusOrWithoutAlpha)
{
    ShadowEffect shadow;
    shadow.mRadius = 0.9f;
    const auto painted = [](const juce::Image& inImage) {
        for (int y = 0; y < inImage.getHeight(); ++y)
            for (int x = 0; x < inImage.getWidth(); ++x)
                if (inImage.getPixelAt(x, y).getAlpha() != 0)
                    return true;
        return false;
    };
    // A radius of 0.9 is cut to 0 whole pixels, which leaves nothing to paint.
    EXPECT_FALSE(painted(PaintShadow(shadow, 2, 1.0f)));
    // The zoom makes it 1.8, truncated to 1.
    EXPECT_TRUE(painted(PaintShadow(shadow, 2, 2.0f)));
    // The same zoom painted something just before, so only the missing alpha can explain an empty
    // image.
    shadow.mColour = juce::Colour(0x00000000);
    EXPECT_FALSE(painted(PaintShadow(shadow, 2, 2.0f)));
    // The colour is made visible again, which leaves mEnabled as the only cause.
    shadow.mColour = juce::Colours::black;
    shadow.mEnabled = false;
    EXPECT_FALSE(painted(PaintShadow(shadow, 0, 2.0f)));
}

TEST(ShadowEffect, TheOffsetIsZoomed)
{
    ShadowEffect shadow;
    shadow.mRadius = 2.0f;
    shadow.mOffset = {3, 0};
    // The radius is 2 * 1.5 = 3, and the offset 3 * 1.5 = 4.5 is cut to 4.
    const juce::DropShadow zoomed = shadow.ToDropShadow(1.5f);
    EXPECT_EQ(zoomed.radius, 3);
    EXPECT_EQ(zoomed.offset, juce::Point<int>(4, 0));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
