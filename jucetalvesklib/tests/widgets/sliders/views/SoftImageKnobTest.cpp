/*
 * Checks a knob whose centre, background and ring highlight are pictures: reading and its errors,
 * placement, tinting, hover, colour slots and the attribute table. For each test the fixture
 * writes small one-colour PNG files, and Make builds a 100 x 100 knob that refers to them by path.
 * Drawing goes through Paint, which can run a single layer such as DrawCenter or DrawBackground,
 * so a sampled pixel shows what that layer did. The ring tests also need a centre colour and a
 * pointer event before they draw, because the highlight depends on the current zone.
 */
#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftImageKnob.h"
#include "jucetalvesklib/tests/widgets/sliders/SliderTestRig.h"
#include "jucetalvesklib/tests/widgets/sliders/views/StripFixture.h"
#include "testsupport/widgets/RepaintCounter.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using ::Talvesk::Test::XmlSnippet;

// Sends the ring to parameter 6, so that the knob has a ring zone.
class RingToSecond : public SliderFeature
{
public:
    static constexpr uint32_t kSliderHooks = kHookHandleMouseEvent;
    bool HandleMouseEvent(int32_t, const juce::MouseEvent&, int32_t& ioParamId)
    {
        // Set for each event, whatever its position, so telling ring from centre is left to the
        // knob.
        ioParamId = 6;
        return false;
    }
};

using ImageKnob = SliderComposer<SoftImageKnob, NoFeature, RingToSecond>;

// Four distinct opaque colours, one for each picture, so a sampled pixel tells which picture it
// came from.
const juce::Colour kCentre(0xFF102030u);
const juce::Colour kHoverCentre(0xFF405060u);
const juce::Colour kBackground(0xFF708090u);
const juce::Colour kSpan(0xFFA0B0C0u);

juce::Image SoftImageKnobSolid(int inWidth, int inHeight, juce::Colour inColour)
{
    juce::Image image(juce::Image::ARGB, inWidth, inHeight, true);
    juce::Graphics g(image);
    g.fillAll(inColour);
    return image;
}

// A 100 x 100 knob (ring band 30..50 from the centre, so the ring zone starts 28.5 px out).
class SoftImageKnobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The image manager is killed before the pictures are written and again in TearDown, so
        // each test starts and ends with that call.
        TalveskImageManager::Kill();
        mCentre = mStrips.PathOf("centre.png");
        mHover = mStrips.PathOf("hover.png");
        mBackground = mStrips.PathOf("bg.png");
        mSpan = mStrips.PathOf("span.png");
        ::Talvesk::Test::WritePng(SoftImageKnobSolid(10, 10, kCentre), mCentre);
        ::Talvesk::Test::WritePng(SoftImageKnobSolid(10, 10, kHoverCentre), mHover);
        ::Talvesk::Test::WritePng(SoftImageKnobSolid(4, 4, kBackground), mBackground);
        // A span picture clear in its left half.
        juce::Image span(juce::Image::ARGB, 4, 4, true);
        // Columns 0 and 1 stay transparent. Stretched over 100 pixels, the picture is clear up to
        // x = 50 and coloured beyond it, so a test can see whether a tint respects the picture's
        // alpha.
        for (int y = 0; y < 4; ++y)
            for (int x = 2; x < 4; ++x)
                span.setPixelAt(x, y, kSpan);
        ::Talvesk::Test::WritePng(span, mSpan);
    }
    // Runs after the test body, so the knobs, which are locals there, are destroyed before the
    // manager is killed.
    void TearDown() override { TalveskImageManager::Kill(); }

    // The size has to be set before the element is read: pixel values of the centre rectangle
    // refer to the height at loading, and relative ones are fractions of the size.
    // UpdateAfterChildrenLoading follows the reading, as the last step before a test looks at the
    // knob. Reading errors leave this method as a CException, and the unique_ptr then frees the
    // half-read knob.
    std::unique_ptr<ImageKnob> Make(const std::string& inAttributes)
    {
        auto knob = std::make_unique<ImageKnob>("knob", ISliderAttribute{}, &mGenerator,
                                                std::vector<int32_t>{5, 6});
        knob->setSize(100, 100);
        XmlSnippet element("<softimageknob " + inAttributes + "/>");
        knob->InitViewFromXML(element.Root(), mShared);
        knob->UpdateAfterChildrenLoading();
        return knob;
    }
    std::string Centre() const { return "center-image='" + mCentre + "'"; }
    std::string ErrorOf(const std::string& inAttributes)
    {
        try
        {
            // The knob is dropped at once; only a throw matters here. The text is copied into the
            // returned string before the exception object goes away, and "no error" contains none
            // of the expected messages.
            Make(inAttributes);
        }
        catch (const CException& inError)
        {
            return inError.what();
        }
        return "no error";
    }
    // The canvas is fixed at 100 x 100 and starts transparent. A test that enlarges its knob needs
    // an image of its own.
    static juce::Image Paint(const std::function<void(juce::Graphics&)>& inDraw)
    {
        juce::Image image(juce::Image::ARGB, 100, 100, true);
        juce::Graphics g(image);
        inDraw(g);
        return image;
    }

    // First member, so JUCE outlives the generator, the shared state and the picture folder below
    // it.
    juce::ScopedJuceInitialiser_GUI mJuce;
    StripFolder mStrips;
    std::string mCentre;
    std::string mHover;
    std::string mBackground;
    std::string mSpan;
    SliderGenerator mGenerator;
    UI::SShared mShared;
};

TEST_F(SoftImageKnobTest, ImageReading)
{
    const std::string missing = mStrips.PathOf("missing.png");
    // Each pair holds the attributes and a part of the expected message. A centre image that is
    // present does not excuse a missing hover picture: a path that was given has to lead to a
    // file.
    const std::pair<std::string, std::string> errors[] = {
        // Neither centre image: the hover one is required, with an empty path.
        {"", "Can't find center-hover-image  for component knob"},
        {"center-image='" + missing + "'", "Can't find center-image " + missing + " for component knob"},
        {Centre() + " center-hover-image='" + missing + "'",
         "Can't find center-hover-image " + missing + " for component knob"},
        {"center-hover-image='" + missing + "'",
         "Can't find center-hover-image " + missing + " for component knob"},
        {Centre() + " span-hover-image='" + missing + "'",
         "Can't find span-hover-image " + missing + " for component knob"},
    };
    for (const auto& [attributes, message] : errors)
        EXPECT_NE(ErrorOf(attributes).find(message), std::string::npos) << ErrorOf(attributes);
    // The hover centre defaults to the centre image; a hover image alone is enough.
    auto knob = Make(Centre());
    EXPECT_EQ(knob->GetImagePath("center-hover-image"), knob->GetImagePath("center-image"));
    EXPECT_FALSE(knob->GetImagePath("center-image").empty());
    auto hoverOnly = Make("center-hover-image='" + mHover + "'");
    // The default works in one direction only: the hover picture falls back to the centre picture,
    // but a hover picture alone leaves the centre path empty.
    EXPECT_TRUE(hoverOnly->GetImagePath("center-image").empty());
    auto both = Make(Centre() + " center-hover-image='" + mHover + "'");
    EXPECT_NE(both->GetImagePath("center-hover-image"), both->GetImagePath("center-image"));
}

TEST_F(SoftImageKnobTest, CentreRectangleAfterLoading)
{
    struct Case
    {
        std::string mAttributes;
        juce::Rectangle<float> mTarget;
    };
    // Sizes may be expressions, so '2*3' gives a height of 6. One relative attribute switches the
    // whole rectangle to fractions: the pixel value center-image-x='3' is then ignored and x is 0,
    // while 0.5, 0.1 and 0.2 become 50, 10 and 20. The -1 in the last case is the default for a
    // size that was not given.
    const Case cases[] = {
        // Absent width and height: the image's own 10 x 10.
        {Centre() + " center-image-x='20' center-image-y='30'", {20, 30, 10, 10}},
        {Centre() + " center-image-x='20' center-image-w='40' center-image-h='2*3'", {20, 0, 40, 6}},
        // Relative: fractions of the 100 x 100 component; absent size is the whole component.
        {Centre() + " center-image-relative-x='0.25'", {25, 0, 100, 100}},
        {Centre() + " center-image-relative-y='0.5' center-image-relative-w='0.1' "
                    "center-image-relative-h='0.2' center-image-x='3'",
         {0, 50, 10, 20}},
        // Without a centre image the rectangle stays as read.
        {"center-hover-image='" + mHover + "' center-image-x='7'", {7, 0, -1, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Make(c.mAttributes)->GetCenterImageTarget(), c.mTarget) << c.mAttributes;
}

TEST_F(SoftImageKnobTest, CentreImageFollowsHeightAndHover)
{
    auto knob = Make(Centre() + " center-hover-image='" + mHover +
                     "' center-image-x='20' center-image-y='30'");
    juce::Image image = Paint([&](juce::Graphics& g) { knob->Draw(g); });
    // The 10 x 10 picture placed at (20, 30) covers x 20 to 30 and y 30 to 40, so (25, 35) is
    // inside and (15, 35) is left of it.
    EXPECT_EQ(image.getPixelAt(25, 35), kCentre);
    EXPECT_EQ(image.getPixelAt(15, 35).getAlpha(), 0);
    // The first flag selects the hover picture; the rectangle stays the same for both pictures.
    image = Paint([&](juce::Graphics& g) { knob->DrawCenter(g, true, true); });
    EXPECT_EQ(image.getPixelAt(25, 35), kHoverCentre);
    // Twice the height loaded at: (40, 60, 20, 20).
    knob->setSize(200, 200);
    // Position and size both grow with the height: 200 over the loaded 100 is a factor of 2, so
    // (20, 30, 10, 10) becomes (40, 60, 20, 20). The samples at 41 and 58 are inside the new edges
    // 40 and 60, those at 38 and 62 outside.
    EXPECT_EQ(knob->GetCenterImageTarget(), juce::Rectangle<float>(40, 60, 20, 20));
    juce::Image big(juce::Image::ARGB, 200, 200, true);
    {
        juce::Graphics g(big);
        knob->DrawCenter(g, false, true);
    }
    EXPECT_EQ(big.getPixelAt(41, 61), kCentre);
    EXPECT_EQ(big.getPixelAt(58, 78), kCentre);
    EXPECT_EQ(big.getPixelAt(38, 61).getAlpha(), 0);
    EXPECT_EQ(big.getPixelAt(62, 61).getAlpha(), 0);
}

TEST_F(SoftImageKnobTest, BackgroundTint)
{
    struct Case
    {
        std::string mTint;
        juce::Colour mExpected;
    };
    // The tint is laid over the picture by its alpha: none or a clear one leaves the picture as it
    // is, an opaque one replaces its colour, and 80000000 darkens it by about half.
    const Case cases[] = {
        {"", kBackground},
        {"bg-image-color='00FF0000'", kBackground},
        {"bg-image-color='FF00FF00'", juce::Colour(0xFF00FF00u)},
        {"bg-image-color='80000000'", kBackground.overlaidWith(juce::Colour(0x80000000u))},
    };
    for (const Case& c : cases)
    {
        auto knob = Make(Centre() + " " + c.mTint);
        // The picture is set by its role name after loading, not through the element, so this also
        // covers changing an image on a finished knob.
        ASSERT_TRUE(knob->SetImage("bg-image", mBackground));
        const juce::Image image = Paint([&](juce::Graphics& g) { knob->DrawBackground(g); });
        // Stretched over the whole component.
        for (const juce::Point<int> at : {juce::Point<int>(1, 1), juce::Point<int>(98, 98)})
        {
            const juce::Colour pixel = image.getPixelAt(at.x, at.y);
            // A difference of 1 in each channel is allowed for rounding in the blend.
            EXPECT_NEAR(pixel.getRed(), c.mExpected.getRed(), 1) << c.mTint;
            EXPECT_NEAR(pixel.getGreen(), c.mExpected.getGreen(), 1) << c.mTint;
            EXPECT_NEAR(pixel.getBlue(), c.mExpected.getBlue(), 1) << c.mTint;
            EXPECT_EQ(pixel.getAlpha(), 255) << c.mTint;
        }
    }
}

// The span picture shows only while the pointer is over the ring, so only on knobs with a
// centre colour (the zones need a centre).
TEST_F(SoftImageKnobTest, SpanHoverImageOnTheRing)
{
    struct Case
    {
        std::string mAttributes;
        juce::Point<float> mPointer;
        bool mShown;
        juce::Colour mExpected;
    };
    // (50, 5) is 45 pixels from the centre and so on the ring, (50, 50) is in the middle. A tint
    // whose alpha is 0 hides the picture here, where the background picture would simply stay
    // untinted. The last case has no centre colour, hence no zones, and shows nothing even at the
    // ring.
    const std::string span = " span-hover-image='" + mSpan + "' center-color='FF000000'";
    const Case cases[] = {
        {span, {50, 5}, true, kSpan},
        {span, {50, 50}, false, {}},
        {span + " span-hover-image-color='FF00FF00'", {50, 5}, true, juce::Colour(0xFF00FF00u)},
        // Clear but not the unset colour: hidden.
        {span + " span-hover-image-color='00000000'", {50, 5}, false, {}},
        {span + " span-hover-image-color='00FF00FF'", {50, 5}, false, {}},
        {" span-hover-image='" + mSpan + "'", {50, 5}, false, {}},
    };
    for (const Case& c : cases)
    {
        auto knob = Make(Centre() + c.mAttributes);
        knob->mouseEnter(Event(*knob, c.mPointer));
        knob->mouseMove(Event(*knob, c.mPointer));
        juce::Image image = Paint([&](juce::Graphics& g) { knob->DrawBackground(g); });
        if (c.mShown)
        {
            // x = 90 falls in the coloured right half of the stretched picture, x = 10 in the
            // clear left half, which must stay clear even with an opaque tint.
            EXPECT_EQ(image.getPixelAt(90, 50), c.mExpected) << c.mAttributes;
            EXPECT_EQ(image.getPixelAt(10, 50).getAlpha(), 0) << c.mAttributes;
        }
        else
        {
            EXPECT_EQ(image.getPixelAt(90, 50).getAlpha(), 0) << c.mAttributes;
        }
        // Leaving the knob leaves the ring zone.
        knob->mouseExit(Event(*knob, {-5.0f, -5.0f}));
        EXPECT_EQ(knob->GetZone(), knob->HasCenter() ? KnobZone::None : knob->GetZone());
        image = Paint([&](juce::Graphics& g) { knob->DrawBackground(g); });
        EXPECT_EQ(image.getPixelAt(90, 50).getAlpha(), 0) << c.mAttributes;
    }
}

TEST_F(SoftImageKnobTest, ColourSlots)
{
    auto knob = Make(Centre() + " center-color='FF000000'");
    knob->setVisible(true);
    auto& areas = ::Talvesk::Test::RepaintCounter::AttachTo(*knob);
    const auto call = [&](const std::string& inSlot, const std::string& inText)
    {
        UI::SignalSlotEntry entry;
        // A failing ASSERT only leaves this lambda, not the test. It also requires the lambda to
        // return void.
        ASSERT_TRUE(knob->GetSlot(inSlot, entry)) << inSlot;
        boost::any_cast<UI::SlotFunction<void(const std::string&)>>(entry.mValue)(inText);
    };
    areas.Reset();
    call("SetBgImageColor", "FF0000FF");
    EXPECT_EQ(knob->mBgImageColour, juce::Colour(0xFF0000FFu));
    EXPECT_EQ(areas.GetAreas().size(), 1u);
    // The span colour repaints only while the pointer is over the ring.
    areas.Reset();
    call("SetSpanHoverImageColor", "FF00FF00");
    EXPECT_EQ(knob->mSpanHoverImageColour, juce::Colour(0xFF00FF00u));
    EXPECT_EQ(areas.GetAreas().size(), 0u);
    // Entering the ring may itself ask for repaints, so the counter is reset after the move; the
    // zone is asserted first, because the count of 1 depends on it.
    knob->mouseMove(Event(*knob, {50.0f, 5.0f}));
    ASSERT_EQ(knob->GetZone(), KnobZone::Ring);
    areas.Reset();
    call("SetSpanHoverImageColor", "FF00FFFF");
    EXPECT_EQ(areas.GetAreas().size(), 1u);
    // Not hexadecimal: the unset colour.
    call("SetBgImageColor", "zz");
    // Unreadable text does not keep the blue set before.
    EXPECT_EQ(knob->mBgImageColour, juce::Colour(0x00FFFFFFu));
}

// Handles sit on the knob's circle at 0.8 R: at 0.5 straight above the centre.
TEST_F(SoftImageKnobTest, HandleBoundsAreTheKnobs)
{
    auto knob = Make(Centre());
    // R is 50, so the circle has radius 40 and position 0.5 puts the handle's centre at (50, 10);
    // half of its size of 10 is taken off each coordinate, giving (45, 5).
    EXPECT_EQ(knob->GetHandleBounds(0.5f, 10.0f), juce::Rectangle<float>(45, 5, 10, 10));
    const juce::Rectangle<float> start = knob->GetHandleBounds(0.0f, 10.0f);
    // Position 0 lies 2.670354 rad anticlockwise from the top, at the lower left, about (31.8,
    // 85.6). The sine and cosine are not round numbers, hence the tolerance.
    EXPECT_NEAR(start.getCentreX(), 50.0f - 40.0f * std::sin(2.670354f), 0.01f);
    EXPECT_NEAR(start.getCentreY(), 50.0f - 40.0f * std::cos(2.670354f), 0.01f);
}

TEST_F(SoftImageKnobTest, AttributeTable)
{
    auto knob = Make(Centre());
    const UI::AttributesTable& table = knob->GetAttributes();
    EXPECT_EQ(table.GetClassName(), "softimageknob");
    // A default size of -1 marks width and height as absent, so that the picture's own size or the
    // whole component can be used; x and y simply start at 0.
    const std::pair<const char*, double> floats[] = {
        {"center-image-x", 0.0}, {"center-image-y", 0.0}, {"center-image-w", -1.0},
        {"center-image-h", -1.0}};
    for (const auto& [name, value] : floats)
        EXPECT_EQ(table.GetAttribute(name).defaultValue.AsDouble(), value) << name;
    // Masking with the flag ignores other flags that an attribute may carry.
    for (const char* role : {"center-image", "center-hover-image", "span-hover-image"})
        EXPECT_EQ(table.GetAttribute(role).flags & UI::kAttributeImage, UI::kAttributeImage) << role;
    EXPECT_EQ(table.GetAttribute("bg-image-color").defaultValue.AsColour(), juce::Colour(0x00FFFFFFu));
    // Inherited from the vector knob.
    EXPECT_NE(table.FindAttribute("ring-thickness"), nullptr);
    // Writing a colour repaints only when it changes; the rectangle never repaints.
    knob->setVisible(true);
    auto& areas = ::Talvesk::Test::RepaintCounter::AttachTo(*knob);
    areas.Reset();
    // The same colour is written twice and one area is expected: the second write changes nothing
    // and asks for no repaint.
    table.GetAttribute("span-hover-image-color").setter(*knob, UI::AttributeValue(juce::Colour(0xFF010203u)));
    table.GetAttribute("span-hover-image-color").setter(*knob, UI::AttributeValue(juce::Colour(0xFF010203u)));
    EXPECT_EQ(areas.GetAreas().size(), 1u);
    // The count stays at 1 although the field does change, as the next check shows.
    table.GetAttribute("center-image-x").setter(*knob, UI::AttributeValue(5.0));
    EXPECT_EQ(areas.GetAreas().size(), 1u);
    EXPECT_FLOAT_EQ(knob->mCenterImageX, 5.0f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
