// The GL knob: its rings as a table of values (angles, radii, colours) for unipolar and bipolar
// positions and under a MIDI-learn overlay, and its element's attributes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/opengl/OpenGLSlider.h"
#include "jucetalvesklib/src/widgets/opengl/RegisterOpenGLWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Two kinds of check share this code. The knob's drawing data comes from static functions, so the
// first tests call PointerAngle and BuildRings directly, with no window or parameter, and compare
// the returned rings by index. The order of that list is therefore part of what is tested: track,
// opening, two dots, shade, arc, one more dot when bipolar, then the pointer. The last test builds
// real elements from XML text through the builder rig and reads their attributes back from the
// widgets.
constexpr float kOpenGLSliderPi = 3.14159265358979f;
constexpr float kW = 128.0f;

void ExpectColour(juce::Colour inActual, juce::uint32 inExpected, const std::string& inWhat)
{
    const juce::Colour expected(inExpected);
    EXPECT_NEAR(inActual.getRed(), expected.getRed(), 1) << inWhat;
    EXPECT_NEAR(inActual.getGreen(), expected.getGreen(), 1) << inWhat;
    EXPECT_NEAR(inActual.getBlue(), expected.getBlue(), 1) << inWhat;
    EXPECT_EQ(inActual.getAlpha(), expected.getAlpha()) << inWhat;
}

// Compares shape only; colours go through ExpectColour. The angles get 1e-5 of slack because sums
// of fractions of pi round differently depending on how they are added up.
void ExpectRing(const KnobRing& inRing, int inSegments, float inCx, float inCy, float inRadiusA,
                float inRadiusB, float inStart, float inEnd, const std::string& inWhat)
{
    EXPECT_EQ(inRing.mSegments, inSegments) << inWhat;
    EXPECT_FLOAT_EQ(inRing.mCentre.x, inCx) << inWhat;
    EXPECT_FLOAT_EQ(inRing.mCentre.y, inCy) << inWhat;
    EXPECT_FLOAT_EQ(inRing.mRadiusA, inRadiusA) << inWhat;
    EXPECT_FLOAT_EQ(inRing.mRadiusB, inRadiusB) << inWhat;
    EXPECT_NEAR(inRing.mStart, inStart, 1e-5f) << inWhat;
    EXPECT_NEAR(inRing.mEnd, inEnd, 1e-5f) << inWhat;
}

TEST(OpenGLSliderTest, PointerAngleRunsThreeHundredDegreesFromTwoThirdsPi)
{
    // The last row lies 0.2 x 5 pi / 3 = pi / 3 past the start. It catches a mapping that is right
    // at the ends and the middle but not linear between them.
    const struct
    {
        float mValue;
        float mAngle;
    } cases[] = {{0.0f, 2.0f * kOpenGLSliderPi / 3.0f}, {0.5f, 3.0f * kOpenGLSliderPi / 2.0f}, {1.0f, 7.0f * kOpenGLSliderPi / 3.0f},
                 {0.2f, 2.0f * kOpenGLSliderPi / 3.0f + kOpenGLSliderPi / 3.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(OpenGLSlider::PointerAngle(c.mValue), c.mAngle, 1e-5f) << c.mValue;
}

TEST(OpenGLSliderTest, RingsOfAUnipolarKnobAtItsEnds)
{
    const juce::uint32 red = 0xFFFF0000u;
    // White with alpha 0 has to leave the colours alone. If it were mixed in despite its alpha,
    // the track's 0x25 would move halfway to white, (37 + 255) / 2 = 146, and the track check
    // would fail.
    const juce::Colour none(0x00FFFFFFu);
    // Centre (64, 68.5); the track from radius 25 to 47.
    for (const float v : {0.0f, 1.0f, 0.3f})
    {
        SCOPED_TRACE(v);
        // The expected pointer angle, worked out here without PointerAngle. For v = 0.3 it is 2 pi
        // / 3 + pi / 2 = 7 pi / 6.
        const float a = 2.0f * kOpenGLSliderPi / 3.0f + v * 5.0f * kOpenGLSliderPi / 3.0f;
        const std::vector<KnobRing> rings = OpenGLSlider::BuildRings(v, kW, false, juce::Colour(red), none);
        // An assertion that ends the test, because the indexes below would read past the end of a
        // shorter list.
        ASSERT_EQ(rings.size(), 7u);
        ExpectRing(rings[0], 40, 64.0f, 68.5f, 25.0f, 47.0f, 0.0f, 2.0f * kOpenGLSliderPi, "track");
        ExpectColour(rings[0].mColourA, 0xff252525u, "track");
        ExpectColour(rings[0].mColourB, 0xff252525u, "track");
        // The sixth of the circle that the pointer never enters: its travel starts at 2 pi / 3 and
        // ends at 7 pi / 3, which is pi / 3 after a full turn.
        ExpectRing(rings[1], 40, 64.0f, 68.5f, 25.0f, 47.0f, kOpenGLSliderPi / 3.0f, 2.0f * kOpenGLSliderPi / 3.0f, "opening");
        ExpectColour(rings[1].mColourA, 0xff373737u, "opening");
        // A second radius of 0 makes the ring a filled disc. The two dots sit 32.5 to either side
        // of the centre x of 64.
        ExpectRing(rings[2], 15, 31.5f, 117.5f, 4.0f, 0.0f, 0.0f, 2.0f * kOpenGLSliderPi, "left dot");
        ExpectRing(rings[3], 15, 96.5f, 117.5f, 4.0f, 0.0f, 0.0f, 2.0f * kOpenGLSliderPi, "right dot");
        ExpectColour(rings[2].mColourA, red, "dot");
        // The value arc: a shaded inner band (disc 0.7 of the way to the track) and the disc band.
        ExpectRing(rings[4], 40, 64.0f, 68.5f, 37.5f, 41.0f, 2.0f * kOpenGLSliderPi / 3.0f, a, "value shade");
        ExpectColour(rings[4].mColourA, 0xff252525u, "value shade inside");
        // Red 255 + 0.7 x (0x25 - 255) = 102.4; green and blue 0.7 x 0x25 = 25.9.
        ExpectColour(rings[4].mColourB, 0xff661a1au, "value shade outside");
        // The arc begins at radius 41, where the shade ends, and spans the same angles, so the two
        // bands meet without a gap or an overlap.
        ExpectRing(rings[5], 40, 64.0f, 68.5f, 41.0f, 47.0f, 2.0f * kOpenGLSliderPi / 3.0f, a, "value arc");
        ExpectColour(rings[5].mColourA, red, "value arc");
        // The pointer: 2 pi / 50 wide, v of it behind the angle.
        ExpectRing(rings[6], 2, 64.0f, 68.5f, 32.5f, 47.0f, a - v * 2.0f * kOpenGLSliderPi / 50.0f,
                   a + (1.0f - v) * 2.0f * kOpenGLSliderPi / 50.0f, "pointer");
    }
    // v = 0: an empty value arc, the pointer from a to a + 2 pi / 50; v = 1: from a - 2 pi / 50
    // to a = 7 pi / 3.
    const auto atZero = OpenGLSlider::BuildRings(0.0f, kW, false, juce::Colour(red), none);
    // Exact equality, stricter than the slack in ExpectRing. The unipolar knob keeps its empty arc
    // in the list, so the pointer stays at index 6 even at zero.
    EXPECT_EQ(atZero[5].mStart, atZero[5].mEnd);
    const auto atOne = OpenGLSlider::BuildRings(1.0f, kW, false, juce::Colour(red), none);
    EXPECT_NEAR(atOne[6].mEnd, 7.0f * kOpenGLSliderPi / 3.0f, 1e-5f);
    EXPECT_NEAR(atOne[6].mStart, 7.0f * kOpenGLSliderPi / 3.0f - 2.0f * kOpenGLSliderPi / 50.0f, 1e-5f);
}

TEST(OpenGLSliderTest, BipolarArcsStartAtTheMiddleAndAddACentreDot)
{
    const juce::Colour disc(0xFF00FF00u);
    const juce::Colour none(0x00000000u);
    // The pointer angle for 0.5: 2 pi / 3 + 5 pi / 6 = 3 pi / 2.
    const float middle = 3.0f * kOpenGLSliderPi / 2.0f;
    // The start is the smaller angle in the rows with an arc. Below the middle the arc runs from
    // the pointer to the middle, so 0.25 gives 13 pi / 12 to 18 pi / 12; above it the arc runs
    // from the middle to the pointer. At exactly 0.5 both value rings are left out and the zero
    // angles of that row are not read.
    const struct
    {
        float mValue;
        size_t mRings;
        float mStart;
        float mEnd;
    } cases[] = {{0.5f, 6u, 0.0f, 0.0f},
                 {0.25f, 8u, 2.0f * kOpenGLSliderPi / 3.0f + 0.25f * 5.0f * kOpenGLSliderPi / 3.0f, middle},
                 {0.75f, 8u, middle, 2.0f * kOpenGLSliderPi / 3.0f + 0.75f * 5.0f * kOpenGLSliderPi / 3.0f},
                 {0.0f, 8u, 2.0f * kOpenGLSliderPi / 3.0f, middle},
                 {1.0f, 8u, middle, 7.0f * kOpenGLSliderPi / 3.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mValue);
        const std::vector<KnobRing> rings = OpenGLSlider::BuildRings(c.mValue, kW, true, disc, none);
        ASSERT_EQ(rings.size(), c.mRings);
        // Index of the centre dot: right after the four fixed rings, or after the shade and the
        // arc when these exist.
        size_t next = 4;
        if (c.mRings == 8u)
        {
            ExpectRing(rings[4], 40, 64.0f, 68.5f, 37.5f, 41.0f, c.mStart, c.mEnd, "value shade");
            ExpectRing(rings[5], 40, 64.0f, 68.5f, 41.0f, 47.0f, c.mStart, c.mEnd, "value arc");
            next = 6;
        }
        ExpectRing(rings[next], 15, 64.0f, 5.0f, 4.0f, 0.0f, 0.0f, 2.0f * kOpenGLSliderPi, "centre dot");
        // next + 1 is the last index in both cases, 5 of 6 rings or 7 of 8.
        EXPECT_EQ(rings[next + 1].mSegments, 2) << "pointer last";
    }
}

TEST(OpenGLSliderTest, ALearnOverlayMovesEveryColourHalfwayToItTakenOpaque)
{
    const juce::Colour disc(0xFFFF0000u);
    // Alpha 0x80 counts as opaque blue.
    const auto rings = OpenGLSlider::BuildRings(0.6f, kW, false, disc, juce::Colour(0x800000FFu));
    // Track 0x25 and opening 0x37 halfway to (0, 0, 255); the disc halfway from red.
    ExpectColour(rings[0].mColourA, 0xff121292u, "track");
    // 0x37 is 55: red and green halve to 27.5 (0x1b), and blue becomes (55 + 255) / 2 = 155
    // (0x9b).
    ExpectColour(rings[1].mColourA, 0xff1b1b9bu, "opening");
    // The dots and the arc take the disc colour after the blend: 255 / 2 = 127.5 for red and for
    // blue, within one step of 0x7f.
    ExpectColour(rings[2].mColourA, 0xff7f007fu, "dot");
    ExpectColour(rings[5].mColourA, 0xff7f007fu, "value arc");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
TEST(OpenGLSliderElementTest, DiscColourAndBipolarComeFromTheElementOrItsStyle)
{
    // Declared before the rig so that JUCE is still running when the rig and its components are
    // destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    RegisterOpenGLWidgets();
    DeclarativeUI::UIBuilderRig rig;
    rig.mGenerator.mParams[1] = {"Cutoff", {}, 0, 0.25f};
    // inMore is pasted in as raw attribute text, so it has to be well-formed XML by itself.
    const auto knob = [](const std::string& inElement, const std::string& inTitle,
                         const std::string& inMore) {
        return "<" + inElement + " title=\"" + inTitle +
               "\" x=\"0\" y=\"0\" w=\"64\" h=\"64\" param=\"Cutoff\" " + inMore + "/>";
    };
    // The flags are expressions: HALF * 2 gives 1 and 1 - 1 gives 0. HALF alone is 0.5 and still
    // counts as true, so the value may not be cut to an integer first. "Own" names the style as
    // well, which shows that an element's attributes win over it. "Alias" uses the second element
    // name, which has to build the same class.
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(
        "<constants><double name=\"HALF\" value=\"0.5\"/></constants><predefined-styles>"
        "<predefined-style title=\"knobs\" disc_color=\"FF00FF00\" bipolar=\"HALF * 2\"/>"
        "</predefined-styles>" +
        DeclarativeUI::Components(
            knob("opengl_knob", "Plain", "") +
            knob("opengl_knob", "Styled", "predefined-style=\"knobs\"") +
            knob("opengl_knob", "Own",
                 "predefined-style=\"knobs\" disc_color=\"FFFF0000\" bipolar=\"1 - 1\"") +
            knob("opengl-slider", "Alias", "bipolar=\"HALF\"")))))
        << rig.mBuilder->GetLastError();
    const struct
    {
        const char* mTitle;
        juce::uint32 mDisc;
        bool mBipolar;
    } cases[] = {{"Plain", 0x00000000u, false},
                 {"Styled", 0xFF00FF00u, true},
                 {"Own", 0xFFFF0000u, false},
                 {"Alias", 0x00000000u, true}};
    for (const auto& c : cases)
    {
        // The cast gives null both for a missing title and for a component of another class, so
        // one check covers both.
        auto* built = dynamic_cast<OpenGLSlider*>(rig.Find(c.mTitle));
        ASSERT_NE(built, nullptr) << c.mTitle;
        EXPECT_EQ(built->GetDiscColour().getARGB(), c.mDisc) << c.mTitle;
        EXPECT_EQ(built->IsBipolar(), c.mBipolar) << c.mTitle;
        EXPECT_TRUE(built->NeedsOpenGLRendering());
        // Without MIDI learn nothing is outlined and the overlay is transparent.
        EXPECT_EQ(built->GetLastOverlayColour().getAlpha(), 0);
        EXPECT_FALSE(built->GetLastOutlined());
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
