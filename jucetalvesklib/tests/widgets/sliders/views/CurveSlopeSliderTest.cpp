/*
 * Draws a curve slider into a clear image for several values and reads single pixels back: one
 * that the curve must cross and one that it must leave clear. Each case loads a fresh slider from
 * its own XML element, so the value set through the generator and the direction read from the
 * element together decide the shape.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"
#include "jucetalvesklib/src/widgets/sliders/views/CurveSlopeSlider.h"
#include "jucetalvesklib/tests/widgets/sliders/SliderTestRig.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using ::Talvesk::Test::XmlSnippet;
using PlainCurve = SliderComposer<CurveSlopeSlider, NoFeature, WithNoFeature>;

// A 40 x 40 slider: margin 6 leaves the square (6, 6) .. (34, 34).
TEST(CurveSlopeSliderTest, CurveFollowsTheValue)
{
    juce::ScopedJuceInitialiser_GUI gui;
    struct Case
    {
        std::string mElement;
        float mValue;
        juce::Point<int> mOn;  // the curve's middle
        juce::Point<int> mOff;
    };
    // The probes are the middle and the quarter points of the 28 pixel square: 6 + 7 = 13, 20 and
    // 34 - 7 = 27. Opposite bends are thus 14 pixels apart on both axes.
    const Case cases[] = {
        // Rising: 0.5 is the diagonal, 0 bends toward the top-left, 1 toward the bottom-right.
        {"<curveslopeslider/>", 0.5f, {20, 20}, {13, 13}},
        {"<curveslopeslider/>", 0.0f, {13, 13}, {20, 20}},
        {"<curveslopeslider/>", 1.0f, {27, 27}, {20, 20}},
        // Falling: 0 bends toward the bottom-left, 1 toward the top-right.
        {"<curveslopeslider rising='false'/>", 0.5f, {20, 20}, {13, 27}},
        {"<curveslopeslider rising='false'/>", 0.0f, {13, 27}, {20, 20}},
        {"<curveslopeslider rising='false' reverse='true'/>", 1.0f, {27, 13}, {20, 20}},
    };
    for (const Case& c : cases)
    {
        SliderGenerator generator;
        UI::SShared shared;
        generator.mSetup = [&c](SliderParam& ioParam) { ioParam.mValue = c.mValue; };
        XmlSnippet element(c.mElement);
        ISliderAttribute attributes;
        ISlider::GetISliderAttribute(element.Root(), shared, attributes);
        PlainCurve curve("curve", attributes, &generator, {5});
        curve.setSize(40, 40);
        curve.InitViewFromXML(element.Root(), shared);
        curve.UpdateAfterChildrenLoading();
        // The curve takes the text drawable's colour, which is why the probe on it must read
        // opaque white.
        curve.GetTextDrawable().SetTextColour(juce::Colours::white);
        // The "rising" attribute decides mReverse: it is true unless the element says
        // rising='false', and the last case shows that adding reverse='true' does not change that.
        EXPECT_EQ(curve.mReverse, c.mElement.find("rising='false'") == std::string::npos)
            << c.mElement;
        juce::Image image(juce::Image::ARGB, 40, 40, true);
        {
            juce::Graphics g(image);
            curve.Draw(g);
        }
        EXPECT_EQ(image.getPixelAt(c.mOn.x, c.mOn.y).getARGB(), 0xffffffffu)
            << c.mElement << " at " << c.mValue;
        EXPECT_EQ(image.getPixelAt(c.mOff.x, c.mOff.y).getAlpha(), 0)
            << c.mElement << " at " << c.mValue;
        // The ends sit in the square's corners; outside the square stays clear.
        EXPECT_EQ(image.getPixelAt(2, 2).getAlpha(), 0);
        EXPECT_EQ(image.getPixelAt(37, 37).getAlpha(), 0);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
