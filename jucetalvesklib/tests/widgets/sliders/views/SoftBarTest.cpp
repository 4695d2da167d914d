/*
 * Checks a linear bar slider from its layout numbers up to painted pixels: inner area, fill,
 * handle and marker bounds, pointer zones, spans, repaint areas, attributes and slots. Most tests
 * go through the fixture, whose Make builds a bar from an XML element and a value, and whose Paint
 * and At turn it into pixels to compare. The background is blue and the fill red, so a sample
 * tells which layer reached it, and an alpha of 0 tells that none did. The bars of a test share
 * one generator, so its setup has to be replaced before the next bar is built.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "testsupport/widgets/RepaintCounter.h"
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"
#include "jucetalvesklib/src/widgets/sliders/SliderShadowAttributes.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftBar.h"
#include "jucetalvesklib/tests/widgets/sliders/SliderTestRig.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using ::Talvesk::Test::XmlSnippet;

constexpr juce::uint32 kSoftBarBlue = 0xff0000ffu;
constexpr juce::uint32 kSoftBarRed = 0xffff0000u;
constexpr juce::uint32 kGreen = 0xff00ff00u;

// Sends the pointer right of x = 50 to parameter 6, as a secondary-parameter feature does.
class RightHalfToSecond : public SliderFeature
{
public:
    static constexpr uint32_t kSliderHooks = kHookHandleMouseEvent;
    bool HandleMouseEvent(int32_t, const juce::MouseEvent& inEvent, int32_t& ioParamId)
    {
        // At x = 50 or less the id passed in stays as it is, so the left half keeps the main
        // parameter 5.
        if (inEvent.position.x > 50.0f)
            ioParamId = 6;
        return false;
    }
};

using PlainBar = SliderComposer<SoftBar, NoFeature, WithNoFeature>;
using RedirectedBar = SliderComposer<SoftBar, NoFeature, RightHalfToSecond>;

class SoftBarTest : public ::testing::Test
{
protected:
    // The setup is stored before the bar exists and the size is set before the element is read, so
    // both are in place during reading. The colours come last and replace whatever reading left
    // there. inValue is captured by value because the generator keeps the function after this call
    // returns.
    template <class Bar = PlainBar>
    std::unique_ptr<Bar> Make(const std::string& inElement, int inWidth, int inHeight,
                              float inValue, ISliderAttribute inAttributes = {})
    {
        mGenerator.mSetup = [inValue](SliderParam& ioParam) { ioParam.mValue = inValue; };
        auto bar = std::make_unique<Bar>("bar", inAttributes, &mGenerator,
                                         std::vector<int32_t>{5, 6});
        bar->setSize(inWidth, inHeight);
        XmlSnippet element(inElement);
        bar->InitViewFromXML(element.Root(), mShared);
        bar->UpdateAfterChildrenLoading();
        bar->GetBackground().SetColour(juce::Colour(kSoftBarBlue));
        bar->GetForeground().SetColour(juce::Colour(kSoftBarRed));
        return bar;
    }
    static juce::Image Paint(ISlider& ioBar)
    {
        // Starts fully transparent and has the bar's size, so image coordinates are the bar's own
        // and unpainted pixels keep alpha 0.
        juce::Image image(juce::Image::ARGB, ioBar.getWidth(), ioBar.getHeight(), true);
        juce::Graphics g(image);
        ioBar.Draw(g);
        return image;
    }
    static juce::uint32 At(const juce::Image& inImage, int inX, int inY)
    {
        return inImage.getPixelAt(inX, inY).getARGB();
    }

    // Declared first, so JUCE is set up before the other members and shut down after them. Bars
    // are locals of a test and are gone before mGenerator, whose address they were given.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SliderGenerator mGenerator;
    UI::SShared mShared;
};

// Orientation 1 lays the bar along x; the tests use 0 for vertical bars, where the value grows
// upwards.
ISliderAttribute Horizontal()
{
    ISliderAttribute attributes;
    attributes.mOrientation = 1;
    return attributes;
}

TEST_F(SoftBarTest, InnerSizeFromPixelsOrMargins)
{
    struct Case
    {
        std::string mElement;
        float mWidth;
        float mHeight;
    };
    // A margin is the total taken from both sides: 10 of 100 leaves 90, still centred on x = 50.
    // An inner width of 40 counts as pixels, while 1 gives the full width.
    const Case cases[] = {
        {"<softbar/>", 100.0f, 20.0f},
        {"<softbar inner-width='1'/>", 100.0f, 20.0f},
        {"<softbar margin-width='10'/>", 90.0f, 20.0f},
        {"<softbar inner-width='40' inner-height='10'/>", 40.0f, 10.0f},
        {"<softbar margin-height='4'/>", 100.0f, 16.0f},
    };
    for (const Case& c : cases)
    {
        auto bar = Make(c.mElement, 100, 20, 0.5f, Horizontal());
        const juce::Rectangle<float> inner = bar->GetInnerBounds();
        EXPECT_FLOAT_EQ(inner.getWidth(), c.mWidth) << c.mElement;
        EXPECT_FLOAT_EQ(inner.getHeight(), c.mHeight) << c.mElement;
        EXPECT_FLOAT_EQ(inner.getCentreX(), 50.0f) << c.mElement;
    }

    // Built by hand, as the reading itself has to throw inside the try block. The same bar then
    // takes the second refused element.
    PlainBar bar("bar", {}, &mGenerator, {5});
    XmlSnippet both("<softbar inner-width='10' margin-width='5'/>");
    try
    {
        bar.InitViewFromXML(both.Root(), mShared);
        FAIL() << "no error";
    }
    catch (const CException& inError)
    {
        // rfind with start 0 can match at the beginning only, so the message has to start with
        // this text.
        EXPECT_EQ(std::string(inError.what()).rfind("Can't have both inner-width and margin-width "
                                                     "for slider bar",
                                                     0),
                  0u)
            << inError.what();
    }
    XmlSnippet shadow("<softbar bar-drop-shadow-position='Front'/>");
    EXPECT_THROW(bar.InitViewFromXML(shadow.Root(), mShared), CException);
}

// A plain fill grows from the left or the bottom: 0.3 fills x 0 to 30, and a vertical 0.25 fills y
// 75 to 100. Bipolar fills between the middle and the value, so 0.5 fills nothing and 0.75 fills x
// 50 to 75. Reversed drawing fills the remainder, x 30 to 100 at 0.3. The samples keep clear of
// the expected edges, where colours could mix.
TEST_F(SoftBarTest, ValueFillsByModeAndOrientation)
{
    struct Case
    {
        std::string mElement;
        bool mHorizontal;
        float mValue;
        std::vector<juce::Point<int>> mFilled;
        std::vector<juce::Point<int>> mBackground;
    };
    // Horizontal bars are 100 x 20, vertical ones 20 x 100.
    const Case cases[] = {
        {"<softbar/>", true, 0.3f, {{2, 10}, {28, 18}}, {{32, 10}, {97, 2}}},
        {"<softbar bipolar='1'/>", true, 0.5f, {}, {{48, 10}, {52, 10}}},
        {"<softbar bipolar='1'/>", true, 0.75f, {{52, 10}, {73, 10}}, {{48, 10}, {77, 10}}},
        {"<softbar bipolar='1'/>", true, 0.25f, {{27, 10}, {48, 10}}, {{23, 10}, {52, 10}}},
        {"<softbar reverse-bar-drawing='1'/>", true, 0.3f, {{32, 10}, {97, 10}}, {{28, 10}}},
        {"<softbar/>", false, 0.25f, {{10, 98}, {10, 77}}, {{10, 73}, {10, 2}}},
        {"<softbar reverse-bar-drawing='1'/>", false, 0.0f, {{10, 2}, {10, 98}}, {}},
        {"<softbar reverse-bar-drawing='1'/>", false, 1.0f, {}, {{10, 2}, {10, 98}}},
        {"<softbar bipolar='1'/>", false, 0.75f, {{10, 27}, {10, 48}}, {{10, 23}, {10, 52}}},
        // An inner bar of half the width: the fill covers half of it.
        {"<softbar inner-width='50'/>", true, 0.5f, {{27, 10}, {48, 10}}, {{52, 10}, {73, 10}}},
    };
    for (const Case& c : cases)
    {
        ISliderAttribute attributes;
        attributes.mOrientation = c.mHorizontal ? 1 : 0;
        auto bar = Make(c.mElement, c.mHorizontal ? 100 : 20, c.mHorizontal ? 20 : 100, c.mValue,
                        attributes);
        const juce::Image image = Paint(*bar);
        for (juce::Point<int> p : c.mFilled)
            EXPECT_EQ(At(image, p.x, p.y), kSoftBarRed) << c.mElement << " " << c.mValue << " at " << p.x
                                                 << "," << p.y;
        for (juce::Point<int> p : c.mBackground)
            EXPECT_EQ(At(image, p.x, p.y), kSoftBarBlue) << c.mElement << " " << c.mValue << " at "
                                                  << p.x << "," << p.y;
    }

    // Outside a half-width inner bar nothing is painted; the secondary state hides the fill.
    auto narrow = Make("<softbar inner-width='50'/>", 100, 20, 0.5f, Horizontal());
    // The inner bar spans x 25 to 75, so x = 10 lies in the margin.
    EXPECT_EQ(Paint(*narrow).getPixelAt(10, 10).getAlpha(), 0);
    auto secondary = Make("<softbar/>", 100, 20, 0.8f, Horizontal());
    // At 0.8 the fill would reach x = 80 and cover the sampled x = 40; blue there shows that it is
    // left out.
    secondary->SetViewDisplayState(kViewDisplaySecondary);
    EXPECT_EQ(At(Paint(*secondary), 40, 10), kSoftBarBlue);
}

TEST_F(SoftBarTest, CentreLineAndDisabledOverlay)
{
    // The value 0 leaves no fill, so the line stands on plain background. A thickness of 4 about x
    // = 50 covers 48 to 52, and an inner height of 10 covers y 5 to 15.
    auto bar = Make("<softbar center-color='FF00FF00' center-thickness='4' inner-height='10' "
                    "inner-center='1'/>",
                    100, 20, 0.0f, Horizontal());
    const juce::Image image = Paint(*bar);
    EXPECT_EQ(At(image, 49, 10), kGreen);
    EXPECT_EQ(At(image, 51, 10), kGreen);
    EXPECT_EQ(At(image, 46, 10), kSoftBarBlue);
    // Only across the inner bar.
    EXPECT_EQ(image.getPixelAt(50, 2).getAlpha(), 0);

    auto disabled = Make("<softbar/>", 100, 20, 0.0f, Horizontal());
    disabled->setEnabled(false);
    // The disabled colour is blended over the finished bar, so the expectation is computed from
    // the background and holds for a half-transparent overlay too.
    const juce::Colour expected = juce::Colour(kSoftBarBlue).overlaidWith(
        juce::Colour(disabled->GetDisabledColour()));
    EXPECT_EQ(At(Paint(*disabled), 50, 10), expected.getARGB());
}

// A handle or marker moves within the length left after its own size: at 0.5 a handle of 10 starts
// at 45 and a marker of 2 at 49. Vertical bars count from the bottom, so 0.25 puts the handle at
// 90 * 0.75 = 67.5. With full-position off, the inner bar sets the limits: a margin of 20 leaves x
// 10 to 90, and at 1.0 the handle starts at 80 and the marker at 88.
TEST_F(SoftBarTest, HandleAndMarkerBoundsAsNumbers)
{
    struct Case
    {
        std::string mElement;
        bool mHorizontal;
        float mPosition;
        juce::Rectangle<float> mHandle;
        juce::Rectangle<float> mMarker;
    };
    // 100 x 20 (or 20 x 100) with handles of 10 and markers of "marker-size" 2.
    const Case cases[] = {
        {"<softbar marker-size='2'/>", true, 0.5f, {45, 0, 10, 20}, {49, 0, 2, 20}},
        {"<softbar marker-size='2' full-position='0' margin-width='20' margin-height='10'/>",
         true, 1.0f, {80, 5, 10, 10}, {88, 5, 2, 10}},
        {"<softbar marker-size='2'/>", false, 0.25f, {0, 67.5f, 20, 10}, {0, 73.5f, 20, 2}},
        {"<softbar marker-size='2' full-position='0' inner-height='50'/>", false, 0.0f,
         {0, 65, 20, 10}, {0, 73, 20, 2}},
    };
    for (const Case& c : cases)
    {
        ISliderAttribute attributes;
        attributes.mOrientation = c.mHorizontal ? 1 : 0;
        auto bar = Make(c.mElement, c.mHorizontal ? 100 : 20, c.mHorizontal ? 20 : 100, 0.0f,
                        attributes);
        EXPECT_EQ(bar->GetHandleBounds(c.mPosition, 10.0f), c.mHandle) << c.mElement;
        EXPECT_EQ(bar->GetMarkerBounds(c.mPosition), c.mMarker) << c.mElement;
    }
    ISliderAttribute other;
    // Orientation 2 is neither the horizontal nor the vertical one, and yields an empty rectangle.
    other.mOrientation = 2;
    auto bar = Make("<softbar/>", 20, 100, 0.0f, other);
    EXPECT_TRUE(bar->GetHandleBounds(0.5f, 10.0f).isEmpty());
}

// The feature picks the parameter and the zone follows: x = 30 keeps 5 and is Main, x = 70 becomes
// 6 and is Other. With an inner height of 10 the bar covers y 5 to 15, so y = 2 is in no zone,
// though the hovered id is still 5.
TEST_F(SoftBarTest, PointerZonesFollowTheParameterTheFeaturesChoose)
{
    struct Case
    {
        std::string mElement;
        juce::Point<float> mAt;
        BarZone mZone;
        int32_t mHovered;
    };
    // 100 x 20, main value 0.2: its 10-pixel handle spans x 18..28 (full position).
    const Case cases[] = {
        {"<softbar inner-height='10'/>", {30.0f, 10.0f}, BarZone::Main, 5},
        {"<softbar inner-height='10'/>", {30.0f, 2.0f}, BarZone::None, 5},
        {"<softbar inner-height='10'/>", {70.0f, 10.0f}, BarZone::Other, 6},
        {"<softbar main-param-handle-size='10'/>", {70.0f, 10.0f}, BarZone::Other, 6},
    };
    for (const Case& c : cases)
    {
        auto bar = Make<RedirectedBar>(c.mElement, 100, 20, 0.2f, Horizontal());
        bar->mouseMove(Event(*bar, c.mAt));
        EXPECT_EQ(bar->GetZone(), c.mZone) << c.mElement << " " << c.mAt.x;
        EXPECT_EQ(bar->GetHoveredParamId(), c.mHovered) << c.mElement << " " << c.mAt.x;
        // Hover and the resize cursor belong to the Other zone alone; Main and None show neither.
        EXPECT_EQ(bar->IsHovered(), c.mZone == BarZone::Other);
        const bool resize = c.mZone == BarZone::Other;
        EXPECT_EQ(bar->getMouseCursor() == juce::MouseCursor::LeftRightResizeCursor, resize);
        bar->mouseExit(Event(*bar, {-1.0f, -1.0f}));
        EXPECT_EQ(bar->GetZone(), BarZone::None);
    }

    // The main handle inside another parameter's area counts as the main zone.
    XmlSnippet element("<softbar main-param-handle-size='10'/>");
    // At 0.8 the 10-pixel handle spans x 72 to 82. The pointer at 77 is past 50, so the feature by
    // itself would choose 6; the handle takes precedence and gives 5.
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.8f; };
    RedirectedBar bar("bar", Horizontal(), &mGenerator, {5, 6});
    bar.setSize(100, 20);
    bar.InitViewFromXML(element.Root(), mShared);
    bar.mouseMove(Event(bar, {77.0f, 10.0f}));
    EXPECT_EQ(bar.GetZone(), BarZone::Main);
    EXPECT_EQ(bar.GetHoveredParamId(), 5);
    // Starts at an id that neither parameter has, so the 5 must have been written by the call. A
    // press has to resolve to the same parameter as the move before it.
    int32_t id = -1;
    bar.HandleMouseEvent(kSliderMouseDown, Event(bar, {77.0f, 10.0f}), id);
    EXPECT_EQ(id, 5);
}

TEST_F(SoftBarTest, SpansMarkersAndRegions)
{
    auto bar = Make("<softbar span-thickness='0.5'/>", 100, 20, 0.0f, Horizontal());
    juce::Image image(juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g(image);
        // Start and extent are fractions: 0.25 plus 0.25 gives x 25 to 50. A thickness of 0.5
        // makes the span 10 pixels high, y 5 to 15. The mirrored part, x 0 to 25, is 5 high, y 7.5
        // to 12.5, which is why (30, 6) is painted and (10, 6) is not.
        bar->DrawValueSpan(g, 0.25f, 0.25f, juce::Colour(kGreen), juce::Colour(0x00FFFFFFu),
                           true);
    }
    // The span: x 25..50 over the middle half of the height; the mirrored half is half as thick.
    EXPECT_EQ(At(image, 30, 10), kGreen);
    EXPECT_EQ(At(image, 30, 6), kGreen);
    EXPECT_EQ(image.getPixelAt(30, 3).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(55, 10).getAlpha(), 0);
    EXPECT_EQ(At(image, 10, 10), kGreen);
    EXPECT_EQ(image.getPixelAt(10, 6).getAlpha(), 0);

    // A zero extent draws the marker; the overlay colour paints over the colour.
    juce::Image marker(juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g(marker);
        // At position 1 the marker still lies inside the bar and ends at its right edge, so it
        // reaches pixel 99 but not 97.
        bar->DrawValueSpan(g, 1.0f, 0.0f, juce::Colour(kGreen), juce::Colour(kSoftBarRed), false);
    }
    const juce::Colour tip = marker.getPixelAt(99, 10);
    EXPECT_EQ(tip.getRed(), 255);
    EXPECT_EQ(tip.getGreen(), 0);
    EXPECT_GT(tip.getAlpha(), 240);
    EXPECT_EQ(marker.getPixelAt(97, 10).getAlpha(), 0);

    // A region's outline, nothing inside; from beyond to draws nothing.
    juce::Image region(juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g(region);
        // The outline of 0.2 to 0.6 runs around x 20 to 60: (20, 10) is on its left side, (40, 0)
        // on its top and (40, 10) in the empty middle.
        bar->DrawHighlightedRegion(g, 0.2f, 0.6f, juce::Colour(kGreen), juce::Colour(0x00FFFFFFu),
                                   true, false);
        // Had this reversed pair been drawn as 0.7 to 0.9, its top side would pass through (80,
        // 0), the pixel tested last.
        bar->DrawHighlightedRegion(g, 0.9f, 0.7f, juce::Colour(kSoftBarRed), juce::Colour(0x00FFFFFFu),
                                   true, false);
    }
    EXPECT_EQ(At(region, 20, 10), kGreen);
    EXPECT_EQ(At(region, 40, 0), kGreen);
    EXPECT_EQ(region.getPixelAt(40, 10).getAlpha(), 0);
    EXPECT_EQ(region.getPixelAt(80, 0).getAlpha(), 0);
}

TEST_F(SoftBarTest, FeedbackRangeFadesBetweenItsEnds)
{
    auto bar = Make("<softbar marker-size='2'/>", 100, 20, 0.0f, Horizontal());
    juce::Image image(juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g(image);
        // The numbers are from, to, mean and the opacity at each end. The fade runs from 0 at x =
        // 20 to full at x = 60, so pixel 22 has an alpha of about 16 and pixel 58 about 245; the
        // limits 40 and 215 leave room on both sides.
        bar->DrawFeedbackRange(g, {0.2f, 0.6f, 0.4f, 0.0f, 1.0f}, juce::Colour(kGreen),
                               juce::Colour(0x00FFFFFFu), 5);
        // From lies beyond to, so neither the fade nor a marker at the mean, which would touch
        // pixel 85, may appear.
        bar->DrawFeedbackRange(g, {0.9f, 0.8f, 0.85f, 1.0f, 1.0f}, juce::Colour(kSoftBarRed),
                               juce::Colour(0x00FFFFFFu), 5);
    }
    EXPECT_LT(image.getPixelAt(22, 10).getAlpha(), 40);
    EXPECT_GT(image.getPixelAt(58, 10).getAlpha(), 215);
    // The marker at the mean.
    EXPECT_EQ(At(image, 40, 10), kGreen);
    EXPECT_EQ(image.getPixelAt(70, 10).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(85, 10).getAlpha(), 0);
}

TEST_F(SoftBarTest, AValueChangeRepaintsFromTheOldMarkerToTheNewOne)
{
    auto bar = Make("<softbar marker-size='2'/>", 100, 20, 0.2f, Horizontal());
    // JUCE ignores repaint requests of hidden components, so the bar has to be visible. Reset then
    // drops what was recorded so far, and only the value change counts.
    bar->setVisible(true);
    auto& areas = ::Talvesk::Test::RepaintCounter::AttachTo(*bar);
    areas.Reset();
    bar->RepaintValueChange(0.2f, 0.6f);
    ASSERT_EQ(areas.GetAreas().size(), 1u);
    // The 2-pixel marker travels over 98 pixels: it covers 19.6 to 21.6 at 0.2 and 58.8 to 60.8 at
    // 0.6. Rounded outwards, the stretch from one to the other is 19 to 61, so 42 wide, over the
    // full height.
    EXPECT_EQ(areas.GetAreas()[0], juce::Rectangle<int>(19, 0, 42, 20));
}

TEST_F(SoftBarTest, PictureAtTwoZoomsScalesTheDesignPixels)
{
    for (const float zoom : {1.0f, 2.0f})
    {
        const int width = static_cast<int>(120.0f * zoom);
        const int height = static_cast<int>(24.0f * zoom);
        // The test scales the margin itself, while thickness and marker size stay 2 and 3 at both
        // zooms: those are design pixels that the bar multiplies by the zoom of its context.
        const std::string margin = std::to_string(static_cast<int>(8.0f * zoom));
        auto bar = Make("<softbar center-color='FF00FF00' center-thickness='2' marker-size='3' "
                        "margin-height='" + margin + "'/>",
                        width, height, 0.7f, Horizontal());
        RenderContext context;
        context.mZoom = zoom;
        bar->SetRenderContext(&context);
        juce::Image image = Paint(*bar);
        {
            juce::Graphics g(image);
            bar->DrawValueMarker(g, 0.25f, juce::Colour(0xffffffffu), juce::Colour(0x00FFFFFFu), 5);
        }
        const std::string name = "sliders/softbar_zoom" + std::to_string(static_cast<int>(zoom)) +
                                 ".png";
        EXPECT_TRUE(::Talvesk::Test::WritePicture(image, name));
        const int row = height / 2;
        // Counts pixels of exactly this colour, so blended pixels at an edge are left out.
        const auto run = [&](juce::uint32 inColour)
        {
            int count = 0;
            for (int x = 0; x < width; ++x)
                count += image.getPixelAt(x, row).getARGB() == inColour ? 1 : 0;
            return count;
        };
        // The centre line and the marker are design pixels times the zoom.
        EXPECT_EQ(run(kGreen), static_cast<int>(2.0f * zoom)) << zoom;
        // The marker may start between two pixels. At zoom 1 it covers 29.25 to 32.25, which
        // leaves two pure white pixels instead of three, hence the tolerance of 1.
        EXPECT_NEAR(run(0xffffffffu), 3.0f * zoom, 1.0f) << zoom;
        // The fill ends at 0.7 of the width, the margin leaves 4 design pixels above the bar.
        EXPECT_EQ(At(image, static_cast<int>(0.68f * static_cast<float>(width)), row), kSoftBarRed);
        // At zoom 1 the fill ends at x = 84 and the two samples are 81 and 86; at zoom 2 it ends
        // at 168, between 163 and 172.
        EXPECT_EQ(At(image, static_cast<int>(0.72f * static_cast<float>(width)), row), kSoftBarBlue);
        EXPECT_EQ(image.getPixelAt(width / 3, static_cast<int>(2.0f * zoom)).getAlpha(), 0);
        // context is declared after bar and so is destroyed before it; the bar has to let go of
        // the address while both still exist.
        bar->SetRenderContext(nullptr);
    }
}

TEST(SliderShadowAttributesTest, OffsetTexts)
{
    struct Case
    {
        std::string mText;
        juce::Point<int> mOffset;
    };
    // Fractions are cut towards zero (2.9 gives 2, -1.5 gives -1), a lone number leaves y at 0,
    // and a third number is dropped.
    const Case cases[] = {
        {"3,4", {3, 4}}, {"2.9,-1.5", {2, -1}}, {"5", {5, 0}}, {"", {0, 0}}, {"1,2,3", {1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseShadowOffset(c.mText), c.mOffset) << c.mText;
    try
    {
        // A stray letter after a number is an error; the readable part in front of it is not
        // accepted on its own.
        ParseShadowOffset("2,3q");
        FAIL() << "no error";
    }
    catch (const CException& inError)
    {
        EXPECT_NE(std::string(inError.what()).find("Unknown character or missing operator"),
                  std::string::npos)
            << inError.what();
    }
}

TEST_F(SoftBarTest, TableAndSlots)
{
    auto bar = Make("<softbar/>", 100, 20, 0.0f, Horizontal());
    const UI::AttributesTable& table = bar->GetAttributes();
    EXPECT_EQ(table.GetClassName(), "softbar");
    // Attributes are reached by name through the table, and the checks look at the bar itself, so
    // each name is tied to the state it changes.
    table.GetAttribute("bipolar").setter(*bar, UI::AttributeValue(true));
    EXPECT_TRUE(bar->IsBipolar(5));
    table.GetAttribute("center-color").setter(*bar, UI::AttributeValue(juce::Colour(kGreen)));
    EXPECT_EQ(bar->mCenterColour, juce::Colour(kGreen));
    const UI::AttributeDescriptor& position = table.GetAttribute("bar-inner-shadow-position");
    EXPECT_EQ(position.parser("background", "bar").AsInt(), 2);
    EXPECT_THROW(position.parser("Background", "bar"), CException);

    // The two shadow groups.
    const UI::AttributeDescriptor& offset = table.GetAttribute("bar-inner-shadow-offset");
    // Each part is an expression: 2*2 gives 4. The getter returns the evaluated numbers, not the
    // text that was set.
    offset.setter(*bar, UI::AttributeValue("3,2*2"));
    EXPECT_EQ(bar->mInnerShadow.mOffset, juce::Point<int>(3, 4));
    EXPECT_EQ(offset.getter(*bar).AsString(), "3,4");
    // The old offset survives a failed write as a whole: not even the readable first part, 1, is
    // taken over.
    EXPECT_THROW(offset.setter(*bar, UI::AttributeValue("1,x")), CException);
    EXPECT_EQ(bar->mInnerShadow.mOffset, juce::Point<int>(3, 4));
    table.GetAttribute("bar-drop-shadow").setter(*bar, UI::AttributeValue(true));
    table.GetAttribute("bar-drop-shadow-radius").setter(*bar, UI::AttributeValue(2.5));
    EXPECT_TRUE(bar->mDropShadow.mEnabled);
    EXPECT_FLOAT_EQ(bar->mDropShadow.mRadius, 2.5f);
    EXPECT_EQ(table.GetAttribute("bar-drop-shadow-color").getter(*bar).AsColour(),
              juce::Colour(0xff000000u));

    UI::SignalSlotEntry entry;
    ASSERT_TRUE(bar->GetSlot("SetBorderHoverColor", entry));
    // any_cast needs the exact stored type and throws on another one, so this line pins down the
    // slot's signature as well.
    boost::any_cast<UI::SlotFunction<void(const std::string&)>>(entry.mValue)("FF00FF00");
    EXPECT_EQ(bar->mBorderHoverColour, juce::Colour(kGreen));
    // Text that is no colour resets the border to transparent white instead of keeping the green,
    // unlike the gradient slot below, which keeps its stops.
    boost::any_cast<UI::SlotFunction<void(const std::string&)>>(entry.mValue)("zz");
    EXPECT_EQ(bar->mBorderHoverColour, juce::Colour(0x00FFFFFFu));
    ASSERT_TRUE(bar->GetSlot("SetForegroundGradientColor", entry));
    // Copied out of entry, so the function stays usable when entry is filled again further down.
    const auto gradient = boost::any_cast<UI::SlotFunction<void(const std::string&)>>(entry.mValue);
    gradient("0,ff0000ff;1,ffff0000");
    ASSERT_EQ(bar->GetForeground().GetGradient().mStops.size(), 2u);
    // A text that does not parse keeps the stops.
    gradient("0,ff0000ff;nonsense;;");
    ASSERT_EQ(bar->GetForeground().GetGradient().mStops.size(), 2u);
    EXPECT_EQ(juce::Colour(bar->GetForeground().GetGradient().mStops[1].mColour),
              juce::Colour(kSoftBarRed));
    // The value slots of the slider base still answer.
    EXPECT_TRUE(bar->GetSlot("Reverse", entry));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
