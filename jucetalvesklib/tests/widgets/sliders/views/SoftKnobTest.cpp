/*
 * Checks SoftKnob by drawing it into a 100 x 100 image and reading single pixels, and by comparing
 * the numbers, zones and error texts it gives back. Each test builds its knobs through the
 * fixture, mostly with Make, which sets the parameter value, reads an XML element and gives the
 * track and the value arc two plain colours. Paint then draws into a cleared image, and AtAngle
 * with AngleOfPosition turns a slider position into the pixel to probe. The later tests skip Draw
 * and call the pointer, bounds, repaint and marker methods directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "testsupport/widgets/RepaintCounter.h"
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftKnob.h"
#include "jucetalvesklib/tests/widgets/sliders/SliderTestRig.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using ::Talvesk::Test::XmlSnippet;

// Blue is the background (the track) and red the foreground (the value arc). Both are opaque, so
// they come back from the image exactly as set, and neither can be mistaken for 0, which stands
// for a pixel left undrawn.
constexpr juce::uint32 kSoftKnobBlue = 0xff0000ffu;
constexpr juce::uint32 kSoftKnobRed = 0xffff0000u;

// Sends every pointer position to parameter 6, as a secondary-parameter feature does.
class AllToSecond : public SliderFeature
{
public:
    static constexpr uint32_t kSliderHooks = kHookHandleMouseEvent;
    bool HandleMouseEvent(int32_t, const juce::MouseEvent&, int32_t& ioParamId)
    {
        // The redirection travels through ioParamId alone. PointerZonesAndHooks recognises it by a
        // hovered id of 6, where a knob that keeps its features out reports 5.
        ioParamId = 6;
        return false;
    }
};

using PlainKnob = SliderComposer<SoftKnob, NoFeature, WithNoFeature>;
using RedirectedKnob = SliderComposer<SoftKnob, NoFeature, AllToSecond>;

// The 100 x 100 knob: R = 50, the default ring band spans radii 30..50 and the sweep is
// +-2.670354 rad, so position p sits at angle 5.340708 p - 2.670354.
class SoftKnobTest : public ::testing::Test
{
protected:
    // Builds a knob at a given value, ready to paint. The Knob parameter lets the pointer test
    // swap in RedirectedKnob while the other tests keep the plain composition. The knob is given
    // mGenerator by address and so must not outlive the fixture.
    template <class Knob = PlainKnob>
    std::unique_ptr<Knob> Make(const std::string& inElement, float inValue,
                               ISliderAttribute inAttributes = {})
    {
        // Set before the knob is constructed, since the generator is what supplies the parameter's
        // value. The value is captured by copy because mSetup stays in the generator after Make
        // has returned.
        mGenerator.mSetup = [inValue](SliderParam& ioParam) { ioParam.mValue = inValue; };
        // Two parameter ids are passed: 5 is the main one, and 6 gives AllToSecond a second
        // parameter to point at.
        auto knob = std::make_unique<Knob>("knob", inAttributes, &mGenerator,
                                           std::vector<int32_t>{5, 6});
        // The pixel coordinates and radii in the tests rest on this size: the centre is (50, 50)
        // and R is 50 unless the element sets a radius.
        knob->setSize(100, 100);
        XmlSnippet element(inElement);
        knob->InitViewFromXML(element.Root(), mShared);
        knob->UpdateAfterChildrenLoading();
        knob->GetBackground().SetColour(juce::Colour(kSoftKnobBlue));
        knob->GetForeground().SetColour(juce::Colour(kSoftKnobRed));
        return knob;
    }
    static juce::Image Paint(ISlider& ioKnob)
    {
        // The final true clears the image to transparent black. The tests that expect 0u depend on
        // it, as a pixel the knob does not touch must read exactly 0.
        juce::Image image(juce::Image::ARGB, ioKnob.getWidth(), ioKnob.getHeight(), true);
        juce::Graphics g(image);
        ioKnob.Draw(g);
        return image;
    }
    // The pixel at angle inAngle (clockwise from 12 o'clock) and distance inDistance.
    static juce::uint32 AtAngle(const juce::Image& inImage, float inAngle, float inDistance = 40.0f)
    {
        // Sine gives x and cosine gives y because the angle starts at 12 o'clock, and the cosine
        // is subtracted because y grows downwards. Angle 0 at distance 40 gives (50, 10), and
        // angle pi gives (50, 90).
        const int x = juce::roundToInt(50.0f + inDistance * std::sin(inAngle));
        const int y = juce::roundToInt(50.0f - inDistance * std::cos(inAngle));
        return inImage.getPixelAt(x, y).getARGB();
    }
    // Position 0 gives -2.670354, 0.5 gives 0 (straight up) and 1 gives +2.670354. It does not
    // clamp, and it holds for the default sweep, so it does not fit a knob whose element changes
    // its angles.
    static float AngleOfPosition(float inPosition) { return 5.340708f * inPosition - 2.670354f; }
    // Returns the message of the CException raised while the element is read, or an empty string
    // if reading succeeds. Since the expected messages are not empty, an element that is wrongly
    // accepted fails the search in the caller. Other exception types are not caught here and fail
    // the test on their own.
    static std::string ErrorOf(const std::string& inElement, UI::SShared& ioShared,
                               SliderGenerator& ioGenerator)
    {
        PlainKnob knob("knob", {}, &ioGenerator, {5});
        XmlSnippet element(inElement);
        try
        {
            knob.InitViewFromXML(element.Root(), ioShared);
        }
        catch (const CException& inError)
        {
            return inError.what();
        }
        return "";
    }

    // Declared first so that JUCE is started before the generator and the shared data are built
    // and is shut down after they are destroyed. Knobs are locals of the tests, so they are gone
    // before that.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SliderGenerator mGenerator;
    UI::SShared mShared;
};

TEST_F(SoftKnobTest, ValueArcByDrawingMode)
{
    // One pixel to read, given as a slider position on the ring's centre line, radius 40, and the
    // colour it must have.
    struct Probe
    {
        float mPosition;
        juce::uint32 mColour;
    };
    struct Case
    {
        std::string mElement;
        float mValue;
        std::vector<Probe> mProbes;
    };
    // Probes stay at least 0.02 away from an arc's end, which is about 4 px at radius 40 (0.02 x
    // 5.340708 x 40), so edge smoothing cannot change the colour read. The empty arcs are covered
    // too: plain at 0, bipolar at 0.5 and reversed at 1 must show just the track.
    const Case cases[] = {
        // Plain: from position 0 to the value; the track beyond it.
        {"<softknob/>", 0.5f, {{0.02f, kSoftKnobRed}, {0.48f, kSoftKnobRed}, {0.52f, kSoftKnobBlue}, {0.98f, kSoftKnobBlue}}},
        {"<softknob/>", 0.0f, {{0.02f, kSoftKnobBlue}, {0.5f, kSoftKnobBlue}}},
        {"<softknob/>", 1.0f, {{0.02f, kSoftKnobRed}, {0.98f, kSoftKnobRed}}},
        // Bipolar: from the middle to the value, on either side.
        {"<softknob bipolar='true'/>", 0.25f,
         {{0.2f, kSoftKnobBlue}, {0.27f, kSoftKnobRed}, {0.48f, kSoftKnobRed}, {0.52f, kSoftKnobBlue}}},
        {"<softknob bipolar='true'/>", 0.8f, {{0.48f, kSoftKnobBlue}, {0.52f, kSoftKnobRed}, {0.78f, kSoftKnobRed}, {0.82f, kSoftKnobBlue}}},
        {"<softknob bipolar='true'/>", 0.5f, {{0.45f, kSoftKnobBlue}, {0.55f, kSoftKnobBlue}}},
        // Reversed: from the value to position 1.
        {"<softknob reverse-ring-drawing='true'/>", 0.75f, {{0.7f, kSoftKnobBlue}, {0.77f, kSoftKnobRed}, {0.98f, kSoftKnobRed}}},
        {"<softknob reverse-ring-drawing='true'/>", 1.0f, {{0.5f, kSoftKnobBlue}, {0.98f, kSoftKnobBlue}}},
        {"<softknob reverse-ring-drawing='true'/>", 0.0f, {{0.02f, kSoftKnobRed}, {0.98f, kSoftKnobRed}}},
    };
    for (const Case& c : cases)
    {
        auto knob = Make(c.mElement, c.mValue);
        const juce::Image image = Paint(*knob);
        for (const Probe& p : c.mProbes)
            EXPECT_EQ(AtAngle(image, AngleOfPosition(p.mPosition)), p.mColour)
                << c.mElement << " value " << c.mValue << " at " << p.mPosition;
        // Nothing is drawn below the sweep, nor outside the band.
        EXPECT_EQ(AtAngle(image, juce::MathConstants<float>::pi), 0u) << c.mElement;
        // Distance 25 falls short of the band's inner radius of 30. The check above it, at angle
        // pi, has the right distance but lies past the sweep's end at 2.670354.
        EXPECT_EQ(AtAngle(image, 0.0f, 25.0f), 0u) << c.mElement;
    }
}

TEST_F(SoftKnobTest, ReverseSettingMirrorsThePosition)
{
    // The mirroring comes from the slider's own setting, not from the XML element: value 0.25 is
    // shown at position 0.75, so the plain arc runs from 0 to 0.75. Probes at 0.7 and 0.8 sit on
    // either side of that end. This differs from reverse-ring-drawing, which keeps the position
    // and fills the other part of the ring.
    ISliderAttribute reversed;
    reversed.mReverse = true;
    auto knob = Make("<softknob/>", 0.25f, reversed);
    const juce::Image image = Paint(*knob);
    EXPECT_EQ(AtAngle(image, AngleOfPosition(0.7f)), kSoftKnobRed);
    EXPECT_EQ(AtAngle(image, AngleOfPosition(0.8f)), kSoftKnobBlue);
}

TEST_F(SoftKnobTest, DiscreteRingDrawsDotsUpToTheValue)
{
    // Dots of 10 px sit on the outer edge (radius 50) at positions 0, step, 2 step ...
    struct Case
    {
        std::string mCount;
        int32_t mItems;
        float mValue;
        juce::uint32 mTop;    // the dot at position 0.5 (angle 0)
        juce::uint32 mStart;  // the dot at position 0
    };
    // With n dots the step is 1 / (n - 1). Three dots stand at 0, 0.5 and 1, so value 0.4 leaves
    // the middle one blue, while 0.5 reaches it and turns it red, the bound being inclusive. Two
    // dots stand at 0 and 1, which leaves nothing at the top. Five items give a step of 0.25, so
    // the third dot is at 0.5, below the value 0.6.
    const Case cases[] = {
        {"3", 0, 1.0f, kSoftKnobRed, kSoftKnobRed},
        {"3", 0, 0.4f, kSoftKnobBlue, kSoftKnobRed},
        {"3", 0, 0.5f, kSoftKnobRed, kSoftKnobRed},
        {"2", 0, 1.0f, 0u, kSoftKnobRed},
        // 0 takes the parameter's item count.
        {"0", 5, 0.6f, kSoftKnobRed, kSoftKnobRed},
        // No values, or a negative count: no dots, and drawing ends.
        {"0", 0, 1.0f, 0u, 0u},
        {"-2", 0, 1.0f, 0u, 0u},
    };
    for (const Case& c : cases)
    {
        // Make is not used here because the item count has to be set along with the value.
        // Capturing c by reference works because cases outlives the loop and no knob is built
        // after it.
        mGenerator.mSetup = [&c](SliderParam& ioParam)
        {
            ioParam.mValue = c.mValue;
            ioParam.mItems.assign(static_cast<size_t>(c.mItems), "item");
        };
        PlainKnob knob("knob", {}, &mGenerator, {5});
        knob.setSize(100, 100);
        XmlSnippet element("<softknob ring-discrete='true' ring-discrete-nb-values='" + c.mCount +
                           "'/>");
        knob.InitViewFromXML(element.Root(), mShared);
        knob.GetBackground().SetColour(juce::Colour(kSoftKnobBlue));
        knob.GetForeground().SetColour(juce::Colour(kSoftKnobRed));
        const juce::Image image = Paint(knob);
        // Distance 47 lies 3 px inside the outer edge, within a dot; at angle 0 that is pixel (50,
        // 3).
        EXPECT_EQ(AtAngle(image, 0.0f, 47.0f), c.mTop) << c.mCount << " at " << c.mValue;
        EXPECT_EQ(AtAngle(image, AngleOfPosition(0.0f), 47.0f), c.mStart)
            << c.mCount << " at " << c.mValue;
        // Dots only: the band between them stays empty.
        EXPECT_EQ(AtAngle(image, AngleOfPosition(0.25f), 35.0f), 0u) << c.mCount;
    }
}

TEST_F(SoftKnobTest, CentreDiscAndValueIndicator)
{
    auto knob = Make("<softknob center-color='FF00FF00' center-value-color='FFFFFFFF' "
                     "center-value-width='0.3'/>",
                     0.5f);
    // At value 0.5 the indicator points straight up and spans radii 28.35 (1.05 x 27) down to
    // about 19.8 (28.35 less 0.3 of itself).
    const juce::Image image = Paint(*knob);
    // Centre radius 0.54 R = 27; the indicator runs from 1.05 x 27 inward by 0.3 of that.
    EXPECT_EQ(image.getPixelAt(50, 50).getARGB(), 0xff00ff00u);
    // Distance 24 from the centre, within the indicator's radii.
    EXPECT_EQ(image.getPixelAt(50, 26).getARGB(), 0xffffffffu);
    // Distance 10, still on the disc but nearer the centre than the indicator's inner end.
    EXPECT_EQ(image.getPixelAt(50, 40).getARGB(), 0xff00ff00u);
    // Distance 20 would fall within the indicator's radii, but this pixel is to the left, a
    // quarter turn away from it, so the disc colour shows.
    EXPECT_EQ(image.getPixelAt(30, 50).getARGB(), 0xff00ff00u);
    EXPECT_TRUE(knob->HasCenter());
}

TEST_F(SoftKnobTest, MaxAngleMarksSitOutsideTheRing)
{
    // The radius is halved to leave room for the marks: with R = 25 they span 28.75 to 43.75 px
    // and fit into the component, whereas with R = 50 they would reach 87.5. Distance 36 is about
    // the middle of that span, and the positions 0.008 and 0.992 lie about 1.5 px inside the two
    // ends of the sweep.
    auto knob = Make("<softknob max-angle-color='FF00FF00' radius='0.5'/>", 0.0f);
    const juce::Image image = Paint(*knob);
    // R = 25, t = 0.4: the marks reach from 1.15 R to 1.75 R at both ends of the sweep.
    EXPECT_EQ(AtAngle(image, AngleOfPosition(0.008f), 36.0f), 0xff00ff00u);
    EXPECT_EQ(AtAngle(image, AngleOfPosition(0.992f), 36.0f), 0xff00ff00u);
    EXPECT_EQ(AtAngle(image, AngleOfPosition(0.5f), 36.0f), 0u);
}

TEST_F(SoftKnobTest, SizesCompletedAndReadingErrors)
{
    struct Sizes
    {
        std::string mElement;
        float mRing;
        float mCentre;
        float mLeftAngle;
    };
    // Ring thickness and centre size complete each other to 0.94: a centre of 0.5 gives a ring of
    // 0.44, and a ring of 0.2 gives a centre of 0.74. A thickness of 0 counts as not given. The
    // angle attribute sets the left angle as well, unless left-angle is present, which then wins.
    const Sizes sizes[] = {
        {"<softknob/>", 0.4f, 0.54f, 2.670354f},
        {"<softknob ring-thickness='0' center-size='0.5'/>", 0.44f, 0.5f, 2.670354f},
        {"<softknob ring-thickness='0.2'/>", 0.2f, 0.74f, 2.670354f},
        {"<softknob angle='3.14159'/>", 0.4f, 0.54f, 3.14159f},
        {"<softknob angle='2' left-angle='1'/>", 0.4f, 0.54f, 1.0f},
    };
    for (const Sizes& s : sizes)
    {
        auto knob = Make(s.mElement, 0.0f);
        EXPECT_NEAR(knob->mRingThickness, s.mRing, 1e-6f) << s.mElement;
        EXPECT_NEAR(knob->mCenterSize, s.mCentre, 1e-6f) << s.mElement;
        EXPECT_NEAR(knob->mLeftAngle, s.mLeftAngle, 1e-6f) << s.mElement;
    }

    struct Error
    {
        std::string mElement;
        std::string mMessage;
    };
    // The brackets in the messages show which bounds are excluded: span-min may be 0 but not 1,
    // span-max may be 1 but not 0. Equal bounds, here 0.2 and 0.2, are refused because the order
    // must be strict.
    const Error errors[] = {
        {"<softknob bipolar='true' reverse-ring-drawing='true'/>",
         "softknob: bipolar and reverse-ring-drawing can't be used at the same time."},
        {"<softknob background-value-span-min='1'/>",
         "softknob: value of background-value-span-min should be in [0;1["},
        {"<softknob background-value-span-max='0'/>",
         "softknob: value of background-value-span-max should be in ]0;1]"},
        {"<softknob background-value-span-min='0.2' background-value-span-max='0.2'/>",
         "softknob: value of background-value-span-min should be strictly less than value of "
         "background-value-span-max"},
        {"<softknob ring-outline-3D='true' background-value-span-max='0.5'/>",
         "softknob: background-value-span-min and background-value-span-max can't be used with "
         "ring-outline-3D"},
        {"<softknob center-position='above'/>", "softknob: unknown center-shadow-position : 'above'"},
        {"<softknob ring-drop-shadow-position='x'/>",
         "softknob: unknown ring shadow position : 'x'"},
    };
    // The message is searched for as a part of the whole, so text around it does not matter.
    // ErrorOf in the output is evaluated on failure alone and shows what was really thrown.
    for (const Error& e : errors)
        EXPECT_NE(ErrorOf(e.mElement, mShared, mGenerator).find(e.mMessage), std::string::npos)
            << ErrorOf(e.mElement, mShared, mGenerator);
}

TEST_F(SoftKnobTest, CentreExistsWhenAnyCentreColourIsSet)
{
    struct Case
    {
        std::string mElement;
        bool mCentre;
    };
    // What counts is whether a colour is visible, not whether the attribute is written: opaque
    // black makes a centre, while white with alpha 0 does not.
    const Case cases[] = {
        {"<softknob/>", false},
        {"<softknob center-color='FF000000'/>", true},
        {"<softknob center-hover-color='FF000000'/>", true},
        {"<softknob center-value-color='FF000000'/>", true},
        {"<softknob center-hover-color='#00FFFFFF'/>", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Make(c.mElement, 0.0f)->HasCenter(), c.mCentre) << c.mElement;

    // The table's centre colours recompute it.
    auto knob = Make("<softknob/>", 0.0f);
    // From here on the attributes are changed on a finished knob through its table, not by reading
    // XML. The knob starts without a centre, so HasCenter can turn true only if the setter works
    // it out again.
    const UI::AttributesTable& table = knob->GetAttributes();
    EXPECT_EQ(table.GetClassName(), "softknob");
    table.GetAttribute("center-value-color").setter(*knob, UI::AttributeValue(juce::Colour(kSoftKnobRed)));
    EXPECT_TRUE(knob->HasCenter());
    EXPECT_EQ(table.GetAttribute("center-position").parser("over-outlines", "knob").AsInt(), 1);
    table.GetAttribute("ring-gradient-type").setter(*knob, UI::AttributeValue(2));
    EXPECT_EQ(knob->mRingGradient.mType, 2);
    EXPECT_EQ(table.GetAttribute("ring-gradient-type").getter(*knob).AsInt(), 2);

    UI::SignalSlotEntry entry;
    // An assertion, because the cast on the next line throws when the entry holds nothing.
    ASSERT_TRUE(knob->GetSlot("SetCenterValueColor", entry));
    // boost::any_cast needs the exact stored type, so the slot's signature is part of what is
    // checked. One call must set the minimum, middle and maximum value colours alike.
    boost::any_cast<UI::SlotFunction<void(const std::string&)>>(entry.mValue)("FF00FF00");
    EXPECT_EQ(knob->mCenterValueMinColour, juce::Colour(0xff00ff00u));
    EXPECT_EQ(knob->mCenterValueColour, juce::Colour(0xff00ff00u));
    EXPECT_EQ(knob->mCenterValueMaxColour, juce::Colour(0xff00ff00u));
}

TEST_F(SoftKnobTest, PointerZonesAndHooks)
{
    // Threshold ((1 - 0.4) 50 + 0.54 x 50) / 2 = 28.5 px from the centre.
    struct Case
    {
        juce::Point<float> mAt;
        KnobZone mZone;
        int32_t mHovered;
    };
    // The threshold belongs to the ring: y = 22 is 28 px from the centre and still Center, while y
    // = 21.5 is exactly 28.5 px and already Ring. The last point is 45 px out, far enough for the
    // ring, but its angle lies outside the sweep and its margin, so it counts as Center. The
    // hovered id is 5 over the centre, where the feature is kept out, and 6 over the ring, where
    // it redirects.
    const Case cases[] = {
        {{50.0f, 50.0f}, KnobZone::Center, 5},
        {{50.0f, 22.0f}, KnobZone::Center, 5},
        {{50.0f, 21.5f}, KnobZone::Ring, 6},
        {{50.0f, 5.0f}, KnobZone::Ring, 6},
        // Below the sweep (angle pi > 2.670354 + 0.1).
        {{50.0f, 95.0f}, KnobZone::Center, 5},
    };
    for (const Case& c : cases)
    {
        auto knob = Make<RedirectedKnob>("<softknob center-color='FF00FF00'/>", 0.0f);
        knob->mouseMove(Event(*knob, c.mAt));
        EXPECT_EQ(knob->GetZone(), c.mZone) << c.mAt.toString();
        EXPECT_EQ(knob->GetHoveredParamId(), c.mHovered) << c.mAt.toString();
        EXPECT_EQ(knob->IsHovered(), c.mZone == KnobZone::Ring) << c.mAt.toString();
        EXPECT_EQ(knob->LetFeaturesHandleMouse(), c.mZone != KnobZone::Center);
        // Starts at 6 so that a change is visible: over the centre the view must put back 5, and
        // over the ring it must leave the id as it is.
        int32_t id = 6;
        // The qualified name calls the view's own handler directly, so AllToSecond cannot write
        // the id and hide what SoftKnob does with it.
        knob->SoftKnob::HandleMouseEvent(kSliderMouseDown, Event(*knob, c.mAt), id);
        EXPECT_EQ(id, c.mZone == KnobZone::Center ? 5 : 6) << c.mAt.toString();
        knob->mouseExit(Event(*knob, {-1.0f, -1.0f}));
        EXPECT_EQ(knob->GetZone(), KnobZone::None);
    }

    // Without a centre the zone stays None and features see every event.
    auto bare = Make<RedirectedKnob>("<softknob/>", 0.0f);
    bare->mouseMove(Event(*bare, {50.0f, 5.0f}));
    EXPECT_EQ(bare->GetZone(), KnobZone::None);
    EXPECT_FALSE(bare->IsHovered());
    EXPECT_TRUE(bare->LetFeaturesHandleMouse());

    // Features may be let in over the centre.
    auto intercepting = Make<RedirectedKnob>(
        "<softknob center-color='FF00FF00' features-intercept-center='true'/>", 0.0f);
    intercepting->mouseMove(Event(*intercepting, {50.0f, 50.0f}));
    EXPECT_EQ(intercepting->GetZone(), KnobZone::Center);
    EXPECT_TRUE(intercepting->LetFeaturesHandleMouse());
}

TEST_F(SoftKnobTest, HandleBoundsAndHitTestAsNumbers)
{
    auto knob = Make("<softknob hittest-radius='0.5'/>", 0.0f);
    struct Handle
    {
        float mPosition;
        float mX;
        float mY;
    };
    // Centred 0.8 R = 40 px from the centre; sin 2.670354 = 0.45399, cos = -0.89101.
    const Handle handles[] = {
        {0.5f, 50.0f, 10.0f},
        {0.0f, 50.0f - 40.0f * 0.45399f, 50.0f + 40.0f * 0.89101f},
        {1.0f, 50.0f + 40.0f * 0.45399f, 50.0f + 40.0f * 0.89101f},
        {2.0f, 50.0f + 40.0f * 0.45399f, 50.0f + 40.0f * 0.89101f},
        {-1.0f, 50.0f - 40.0f * 0.45399f, 50.0f + 40.0f * 0.89101f},
    };
    for (const Handle& h : handles)
    {
        const juce::Rectangle<float> bounds = knob->GetHandleBounds(h.mPosition, 10.0f);
        EXPECT_NEAR(bounds.getCentreX(), h.mX, 1e-3f) << h.mPosition;
        EXPECT_NEAR(bounds.getCentreY(), h.mY, 1e-3f) << h.mPosition;
        EXPECT_FLOAT_EQ(bounds.getWidth(), 10.0f);
        EXPECT_FLOAT_EQ(bounds.getHeight(), 10.0f);
    }
    // floor(distance) <= 0.5 x 50.
    EXPECT_TRUE(knob->hitTest(50, 75));
    EXPECT_TRUE(knob->hitTest(50, 25));
    EXPECT_FALSE(knob->hitTest(50, 76));
    EXPECT_FALSE(knob->hitTest(0, 0));
    EXPECT_TRUE(Make("<softknob/>", 0.0f)->hitTest(0, 0));
}

TEST_F(SoftKnobTest, AValueChangeRepaintsAroundBothMarkers)
{
    auto knob = Make("<softknob/>", 0.0f);
    // JUCE drops repaints of a component that is not visible, so without this no area would be
    // recorded.
    knob->setVisible(true);
    auto& areas = ::Talvesk::Test::RepaintCounter::AttachTo(*knob);
    // Forgets any repaints recorded so far, leaving just those of the value change below.
    areas.Reset();
    knob->RepaintValueChange(0.5f, 0.0f);
    // An assertion, as the two elements are indexed below. The area of the first argument comes
    // first.
    ASSERT_EQ(areas.GetAreas().size(), 2u);
    // Marker at 0.5: the centre-line arc at radius 40 over +-0.0801 rad, grown by R x t = 20.
    const juce::Rectangle<int> top = areas.GetAreas()[0];
    // The marker's half width of 0.0801 rad is 0.015 of the sweep. The sides come to about 26.8
    // and 73.2; a tolerance of one pixel is allowed because the recorded area has whole-number
    // edges.
    EXPECT_NEAR(top.getX(), 50.0f - 40.0f * std::sin(0.0801f) - 20.0f, 1.0f);
    EXPECT_NEAR(top.getRight(), 50.0f + 40.0f * std::sin(0.0801f) + 20.0f, 1.0f);
    EXPECT_EQ(top.getY(), 0); // 10 - 20, clipped to the component
    EXPECT_NEAR(top.getBottom(), 50.0f - 40.0f * std::cos(0.0801f) + 20.0f, 1.0f);
    // Marker at 0: clamped to the sweep's start, so it covers angles -2.670354 .. -2.590 only.
    const juce::Rectangle<int> start = areas.GetAreas()[1];
    EXPECT_NEAR(start.getX(), 50.0f - 40.0f * std::sin(2.590f) - 20.0f, 1.0f);
    EXPECT_NEAR(start.getRight(), 50.0f - 40.0f * std::sin(2.670354f) + 20.0f, 1.0f);
    EXPECT_NEAR(start.getY(), 50.0f - 40.0f * std::cos(2.590f) - 20.0f, 1.0f);
    // The arc's lowest point is at about 85.6, and growing it by 20 gives 105.6, which is clipped
    // to the component's height.
    EXPECT_EQ(start.getBottom(), 100);
}

TEST_F(SoftKnobTest, SpansMarkersAndRegions)
{
    const juce::uint32 green = 0xff00ff00u;
    auto knob = Make("<softknob inner-ring-thickness='0.1'/>", 0.0f);
    {
        // A span centred in the band: radii 35..45.
        juce::Image image(juce::Image::ARGB, 100, 100, true);
        juce::Graphics g(image);
        // The third argument is a length, not an end: the span covers 0.2 to 0.5, so 0.35 is
        // painted and 0.6 is not. Radius 32 is inside the ring band yet outside the narrower span.
        // Draw is not called, so nothing else can colour the image.
        knob->DrawValueSpan(g, 0.2f, 0.3f, juce::Colour(green), juce::Colours::transparentBlack,
                            false);
        EXPECT_EQ(AtAngle(image, AngleOfPosition(0.35f), 40.0f), green);
        EXPECT_EQ(AtAngle(image, AngleOfPosition(0.35f), 32.0f), 0u);
        EXPECT_EQ(AtAngle(image, AngleOfPosition(0.6f), 40.0f), 0u);
    }
    {
        // Mirrored: the other side too, with a gap of 0.0125 around the start.
        juce::Image image(juce::Image::ARGB, 100, 100, true);
        juce::Graphics g(image);
        // The span runs 0.2 to both sides of 0.5, covering 0.3 to 0.7 apart from the gap, which is
        // why the pixel at the start itself stays empty.
        knob->DrawValueSpan(g, 0.5f, 0.2f, juce::Colour(green), juce::Colours::transparentBlack,
                            true);
        EXPECT_EQ(AtAngle(image, AngleOfPosition(0.6f), 40.0f), green);
        EXPECT_EQ(AtAngle(image, AngleOfPosition(0.4f), 40.0f), green);
        EXPECT_EQ(AtAngle(image, AngleOfPosition(0.5f), 40.0f), 0u);
    }
    {
        juce::Image image(juce::Image::ARGB, 100, 100, true);
        juce::Graphics g(image);
        knob->DrawValueMarker(g, 0.5f, juce::Colour(green), juce::Colours::transparentBlack, -1);
        EXPECT_EQ(AtAngle(image, 0.0f, 40.0f), green);
        // Radius 32 was empty for the span but is filled here: the marker takes the ring's full
        // width and not the inner ring's.
        EXPECT_EQ(AtAngle(image, 0.0f, 32.0f), green);
        EXPECT_EQ(AtAngle(image, AngleOfPosition(0.6f), 40.0f), 0u);
    }
    {
        // A region to < from draws nothing.
        juce::Image image(juce::Image::ARGB, 100, 100, true);
        juce::Graphics g(image);
        // The bounds are given in the wrong order on purpose. The loop samples every fifth pixel
        // in both directions, 400 in total, and the assertion stops at the first coloured one.
        knob->DrawHighlightedRegion(g, 0.6f, 0.4f, juce::Colour(green),
                                    juce::Colours::transparentBlack, true, true);
        for (int y = 0; y < 100; y += 5)
            for (int x = 0; x < 100; x += 5)
                ASSERT_EQ(image.getPixelAt(x, y).getARGB(), 0u);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
