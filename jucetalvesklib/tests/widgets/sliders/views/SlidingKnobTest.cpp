/*
 * Builds sliding knobs from small XML elements and checks where the thumb lands, by painting into
 * an image and reading single pixels back. Each case gets its own generator, which supplies the
 * parameter value, and then a knob that is sized, read from XML, coloured and drawn, in that
 * order. A second test feeds in elements that must be refused and compares the error text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"
#include "jucetalvesklib/src/widgets/sliders/views/SlidingKnob.h"
#include "jucetalvesklib/tests/widgets/sliders/SliderTestRig.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using ::Talvesk::Test::XmlSnippet;
using PlainSliding = SliderComposer<SlidingKnob, NoFeature, WithNoFeature>;

constexpr juce::uint32 kSlidingKnobBlue = 0xff0000ffu;
constexpr juce::uint32 kSlidingKnobRed = 0xffff0000u;

// 100 x 100: band radii 30..50; a thumb of 0.5340708 rad is 0.1 of the 5.340708 rad sweep.
TEST(SlidingKnobTest, ThumbSlidesAlongTheTrack)
{
    juce::ScopedJuceInitialiser_GUI gui;
    struct Case
    {
        std::string mPlace;
        float mValue;
        std::vector<float> mRed;
        std::vector<float> mBlue;
    };
    // mRed holds positions that must lie inside the thumb, mBlue positions just outside it. A
    // standard thumb stays within the track: it starts at 0.9 times the value, so 0.25 covers
    // 0.225 to 0.325 and 1.0 covers 0.9 to 1.0. At 0.5, "left" ends at the value (0.4 to 0.5) and
    // "right" starts there (0.5 to 0.6).
    const Case cases[] = {
        {"standard", 0.5f, {0.47f, 0.53f}, {0.42f, 0.58f}},
        {"standard", 0.25f, {0.25f, 0.3f}, {0.2f, 0.35f}},
        {"standard", 0.0f, {0.03f, 0.07f}, {0.15f}},
        {"standard", 1.0f, {0.93f, 0.97f}, {0.85f}},
        // Centred at 0: only the half after position 0 shows.
        {"centered", 0.0f, {0.02f, 0.04f}, {0.08f}},
        {"centered", 0.25f, {0.22f, 0.28f}, {0.17f, 0.33f}},
        {"left", 0.5f, {0.43f, 0.47f}, {0.37f, 0.53f}},
        {"right", 0.5f, {0.53f, 0.57f}, {0.47f, 0.63f}},
    };
    for (const Case& c : cases)
    {
        SliderGenerator generator;
        UI::SShared shared;
        generator.mSetup = [&c](SliderParam& ioParam) { ioParam.mValue = c.mValue; };
        PlainSliding knob("knob", {}, &generator, {5});
        knob.setSize(100, 100);
        XmlSnippet element("<slidingknob center-color='FF00FF00' thumb-angle='0.5340708' "
                           "thumb-position='" + c.mPlace + "'/>");
        knob.InitViewFromXML(element.Root(), shared);
        knob.GetBackground().SetColour(juce::Colour(kSlidingKnobBlue));
        knob.GetForeground().SetColour(juce::Colour(kSlidingKnobRed));
        juce::Image image(juce::Image::ARGB, 100, 100, true);
        {
            // The Graphics object ends with this block, before the pixels are read.
            juce::Graphics g(image);
            knob.Draw(g);
        }
        const auto at = [&](float inPosition)
        {
            // Position 0.5 gives angle 0, straight up, hence pixel (50, 10). Radius 40 is the
            // middle of the band, away from both of its edges.
            const float a = 5.340708f * inPosition - 2.670354f;
            return image
                .getPixelAt(juce::roundToInt(50.0f + 40.0f * std::sin(a)),
                            juce::roundToInt(50.0f - 40.0f * std::cos(a)))
                .getARGB();
        };
        for (const float p : c.mRed)
            EXPECT_EQ(at(p), kSlidingKnobRed) << c.mPlace << " " << c.mValue << " at " << p;
        for (const float p : c.mBlue)
            EXPECT_EQ(at(p), kSlidingKnobBlue) << c.mPlace << " " << c.mValue << " at " << p;
        // No centre is drawn, whatever the centre colour.
        EXPECT_EQ(image.getPixelAt(50, 50).getARGB(), 0u) << c.mPlace;
    }
}

TEST(SlidingKnobTest, ReadingErrors)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // Place names are matched with their case: 'centered' is accepted in the test above,
    // 'Centered' is not.
    const std::pair<std::string, std::string> cases[] = {
        {"<slidingknob bipolar='true'/>", "knob: SlidingKnob can't be bipolar."},
        {"<slidingknob thumb-position='Centered'/>", "knob: thumb-position unknown: 'Centered'."},
    };
    for (const auto& [xml, message] : cases)
    {
        SliderGenerator generator;
        UI::SShared shared;
        PlainSliding knob("knob", {}, &generator, {5});
        XmlSnippet element(xml);
        try
        {
            knob.InitViewFromXML(element.Root(), shared);
            // A non-fatal failure, so the remaining cases still run when one element is accepted.
            ADD_FAILURE() << xml;
        }
        catch (const CException& inError)
        {
            EXPECT_NE(std::string(inError.what()).find(message), std::string::npos) << inError.what();
        }
    }
    SliderGenerator generator;
    PlainSliding knob("knob", {}, &generator, {5});
    EXPECT_EQ(knob.GetAttributes().GetAttribute("thumb-position").parser("left", "knob").AsInt(), 2);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
