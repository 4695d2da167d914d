/*
 * Checks how an uncontrolled slider turns drags into values and values into pixels. A small
 * subclass supplies the value storage, so the drag test sends mouse events and reads the value
 * back, while the drawing tests set a value, render into an off-screen image and probe pixels.
 * Each test opens a JUCE GUI scope first, so that it outlives the components built after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "jucetalvesklib/src/widgets/sliders/ISlider.h"
#include "jucetalvesklib/tests/widgets/sliders/SliderTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
// Stores what it is given without clamping, so a value outside the range would reach the checks
// unaltered. mSet logs each SetValue call, start values included.
class HeldSlider : public IUncontrolledSlider
{
public:
    using IUncontrolledSlider::IUncontrolledSlider;
    float GetValue() const override { return mValue; }
    void SetValue(float inValue) override
    {
        mValue = inValue;
        mSet.push_back(inValue);
    }
    std::vector<float> mSet;
};

TEST(IUncontrolledSliderTest, VerticalDragsSetTheValueWithinItsRange)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Case
    {
        bool mBipolar;
        int32_t mOrientation;
        float mStart;
        std::vector<juce::Point<float>> mDrags;
        float mExpected;
    };
    // A full height of travel, 100 pixels, is worth 1.0, also when bipolar. From the press at y =
    // 50, a drag to -100 adds 1.5 and stops at 1, and one to 80 subtracts 0.3 and stops at 0. The
    // two-step case ends 20 pixels below the press, so 0.5 becomes 0.3; adding both distances from
    // the press would give 0.2.
    const Case cases[] = {
        {false, 1, 0.0f, {{10.0f, -100.0f}}, 1.0f},
        {false, 1, 0.0f, {{10.0f, 80.0f}}, 0.0f},
        {true, 1, 0.0f, {{10.0f, 150.0f}}, -1.0f},
        {true, 1, 0.5f, {{10.0f, 60.0f}, {10.0f, 70.0f}}, 0.3f},
        // Horizontal: x moves nothing, y does.
        {false, 0, 0.2f, {{90.0f, 50.0f}}, 0.2f},
        {false, 0, 0.2f, {{90.0f, 40.0f}}, 0.3f},
    };
    for (const Case& c : cases)
    {
        HeldSlider slider("U");
        slider.setSize(100, 100);
        slider.SetBipolar(c.mBipolar);
        slider.SetOrientation(c.mOrientation);
        slider.SetValue(c.mStart);
        const juce::Point<float> press(10.0f, 50.0f);
        slider.mouseDown(Event(slider, press, press));
        for (juce::Point<float> at : c.mDrags)
            slider.mouseDrag(Event(slider, at, press));
        slider.mouseUp(Event(slider, c.mDrags.back(), press));
        EXPECT_NEAR(slider.GetValue(), c.mExpected, 1e-5f) << c.mBipolar << c.mOrientation;
        EXPECT_FALSE(slider.IsDragging());
    }

    // A drag with no press before it must not write at all. This takes a fresh slider, since a
    // start value would already be in mSet.
    HeldSlider slider("U");
    slider.mouseDrag(Event(slider, {0.0f, -50.0f}, {}));
    EXPECT_TRUE(slider.mSet.empty());
}

TEST(IUncontrolledSliderTest, BarFillsFromTheStartEdgeOrTheCentre)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Case
    {
        bool mBipolar;
        int32_t mOrientation;
        float mValue;
        // Probes sit about two pixels off the expected edge: 0.3 fills x from 0 to 30, so 28 is
        // filled and 32 is empty.
        std::vector<juce::Point<int>> mFilled;
        std::vector<juce::Point<int>> mEmpty;
    };
    // A 100 x 100 bar.
    const Case cases[] = {
        {false, 0, 0.3f, {{2, 50}, {28, 97}}, {{32, 50}}},
        {true, 0, -0.5f, {{27, 50}, {48, 10}}, {{23, 50}, {52, 50}}},
        {true, 0, 0.5f, {{52, 50}, {73, 90}}, {{48, 50}, {77, 50}}},
        {false, 1, 0.25f, {{50, 98}, {3, 77}}, {{50, 73}}},
        {true, 1, 0.5f, {{50, 48}, {50, 27}}, {{50, 23}, {50, 52}}},
        {true, 1, -0.5f, {{50, 52}, {50, 73}}, {{50, 48}, {50, 77}}},
    };
    for (const Case& c : cases)
    {
        HeldSlider slider("U");
        slider.setSize(100, 100);
        slider.SetBipolar(c.mBipolar);
        slider.SetOrientation(c.mOrientation);
        slider.SetColour(0xffff0000u);
        slider.SetValue(c.mValue);
        // Cleared to transparent, so alpha 0 shows that nothing was drawn at a pixel.
        juce::Image image(juce::Image::ARGB, 100, 100, true);
        {
            juce::Graphics g(image);
            slider.Draw(g);
        }
        for (juce::Point<int> p : c.mFilled)
            EXPECT_EQ(image.getPixelAt(p.x, p.y).getARGB(), 0xffff0000u)
                << c.mBipolar << c.mOrientation << c.mValue << " at " << p.x << "," << p.y;
        for (juce::Point<int> p : c.mEmpty)
            EXPECT_EQ(image.getPixelAt(p.x, p.y).getAlpha(), 0)
                << c.mBipolar << c.mOrientation << c.mValue << " at " << p.x << "," << p.y;
    }
}

// The bar lies over the background and under the border and the value text, as on the
// dispersion panel's sliders: a full bar still shows its white border and its white text.
TEST(IUncontrolledSliderTest, TheBarLiesUnderTheBorderAndTheText)
{
    juce::ScopedJuceInitialiser_GUI juce;
    HeldSlider slider("U");
    slider.setSize(70, 100);
    slider.SetBipolar(true);
    slider.SetOrientation(1);
    slider.SetColour(0xff555555u);
    slider.SetBackgroundColour(juce::Colour(0xff000000u));
    slider.SetBorderColour(juce::Colour(0xffffffffu));
    slider.SetBorderOn(true);
    slider.GetBorder().SetThickness(4.0f);
    slider.GetTextDrawable().SetTextColour(juce::Colour(0xffffffffu));
    slider.GetTextDrawable().SetFontSize(25.0f);
    slider.GetTextDrawable().SetText("88");
    slider.GetTextDrawable().SetBounds({0.0f, 0.0f, 70.0f, 100.0f});
    // Full scale on a bipolar vertical bar fills from the centre, y = 50, to the top.
    slider.SetValue(1.0f);
    juce::Image image(juce::Image::ARGB, 70, 100, true);
    {
        juce::Graphics g(image);
        slider.Draw(g);
    }
    // Background below the centre, bar above it, border on the bar's edge.
    EXPECT_EQ(image.getPixelAt(35, 90).getARGB(), 0xff000000u);
    EXPECT_EQ(image.getPixelAt(35, 10).getARGB(), 0xff555555u);
    EXPECT_EQ(image.getPixelAt(1, 10).getARGB(), 0xffffffffu);
    // The text, centred over the middle of the bar's height, shows white on it.
    int white = 0;
    // The scanned area stays clear of the 4 pixel border, and the bar's grey has a brightness of
    // about 0.33, so only text pixels can pass 0.9.
    for (int y = 30; y < 50; ++y)
        for (int x = 10; x < 60; ++x)
            white += image.getPixelAt(x, y).getBrightness() > 0.9f ? 1 : 0;
    EXPECT_GT(white, 10);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
