/*
 * Checks the draggable point of the curve widgets: its geometry, hover animation, mouse reports,
 * colours, painting and XML style. A spy owner of 200 x 100 records the callbacks and carries the
 * style that the points draw with. Time comes from a manual clock, so the animation moves only
 * when a test steps it. Points are locals of the tests and go before the owner and the clock they
 * refer to.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/widgets/curves/DraggablePoint.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using ::Talvesk::Test::MouseSynth;

// One callback as the owner saw it. A double click carries no position, so its entry holds (0, 0).
struct Report
{
    std::string mWhat;
    int mIndex;
    juce::Point<int> mPosition;
};

class DraggablePointSpyOwner : public UI::SmartComponent, public DraggablePoint::Owner
{
public:
    // The size matters: reported positions are clamped to it and relative positions are divided by
    // it.
    DraggablePointSpyOwner() : SmartComponent("owner") { setSize(200, 100); }
    void OnPointDragged(DraggablePoint&, int inIndex, juce::Point<int> inPosition,
                        const juce::MouseEvent&) override
    {
        mReports.push_back({"drag", inIndex, inPosition});
    }
    void OnPointPressed(DraggablePoint&, int inIndex, juce::Point<int> inCentre, const juce::MouseEvent&) override
    {
        mReports.push_back({"press", inIndex, inCentre});
    }
    void OnPointReleased(DraggablePoint&, int inIndex, juce::Point<int> inCentre, const juce::MouseEvent&) override
    {
        mReports.push_back({"release", inIndex, inCentre});
    }
    void OnPointDoubleClicked(DraggablePoint&, int inIndex, const juce::MouseEvent&) override
    {
        mReports.push_back({"double", inIndex, {}});
    }
    std::vector<Report> mReports;
};

class DraggablePointTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::ManualClock mClock;
    DraggablePointSpyOwner mOwner;
};

TEST_F(DraggablePointTest, SizeCentreAndRelativePosition)
{
    DraggablePoint point("p", &mOwner, 3, {50, 20}, mClock);
    EXPECT_EQ(point.getWidth(), 26);
    EXPECT_EQ(point.getHeight(), 26);
    EXPECT_FLOAT_EQ(point.GetDiameter(), 10.4f);
    // The given position is the centre, and half the side of 26 is taken off it: 50 - 13 = 37 and
    // 20 - 13 = 7. The visible circle is smaller, 0.4 x 26 = 10.4.
    EXPECT_EQ(point.getBounds(), juce::Rectangle<int>(37, 7, 26, 26));
    EXPECT_EQ(point.GetCentre(), juce::Point<int>(50, 20));
    EXPECT_FLOAT_EQ(point.GetRelativeX(), 0.25f);
    EXPECT_FLOAT_EQ(point.GetRelativeY(), 0.2f);
    point.SetCentreX(100);
    point.SetCentreY(50);
    EXPECT_EQ(point.getBounds(), juce::Rectangle<int>(87, 37, 26, 26));
    EXPECT_FLOAT_EQ(point.GetRelativeX(), 0.5f);
    EXPECT_FLOAT_EQ(point.GetRelativeY(), 0.5f);

    // An owner not laid out yet keeps the relative position.
    mOwner.setSize(0, 0);
    point.SetCentre(10.0f, 10.0f);
    EXPECT_FLOAT_EQ(point.GetRelativeX(), 0.5f);
    EXPECT_EQ(point.getBounds().getPosition(), juce::Point<int>(-3, -3));
}

TEST_F(DraggablePointTest, HoverGrowsAndShrinksInTwentyMillisecondTicks)
{
    struct Case
    {
        int mSide;
        float mRest;
        float mHover;
    };
    // Rest and hover diameters are 0.4 and 0.6 of the side, so they scale with the component,
    // while a tick changes the diameter by 1 px at both sizes.
    for (const Case& c : {Case{26, 10.4f, 15.6f}, Case{52, 20.8f, 31.2f}})
    {
        DraggablePoint point("p", &mOwner, 0, {50, 50}, mClock);
        point.setSize(c.mSide, c.mSide);
        EXPECT_FLOAT_EQ(point.GetDiameter(), c.mRest) << c.mSide;
        MouseSynth mouse(point);
        mouse.Enter();
        EXPECT_TRUE(point.IsAnimating());
        mClock.Step(20.0);
        EXPECT_FLOAT_EQ(point.GetDiameter(), c.mRest + 1.0f) << c.mSide;
        // 1000 ms are 50 ticks, far more than the 5 or 10 px need. The diameter must stop exactly
        // at its target, although 5.2 px is not a whole number of ticks, and the animation must
        // then end.
        mClock.Step(1000.0);
        EXPECT_FLOAT_EQ(point.GetDiameter(), c.mHover) << c.mSide;
        EXPECT_FALSE(point.IsAnimating());
        mouse.Exit();
        mClock.Step(20.0);
        EXPECT_FLOAT_EQ(point.GetDiameter(), c.mHover - 1.0f) << c.mSide;
        mClock.Step(1000.0);
        EXPECT_FLOAT_EQ(point.GetDiameter(), c.mRest) << c.mSide;
        EXPECT_FALSE(point.IsAnimating());
    }
}

// Growth and shrink can be pending together, and growth goes first. The shrink left over from the
// exit still runs afterwards, down to the rest size, although no second exit was sent.
TEST_F(DraggablePointTest, EnteringDuringAShrinkGrowsFirstThenShrinks)
{
    DraggablePoint point("p", &mOwner, 0, {50, 50}, mClock);
    MouseSynth mouse(point);
    mouse.Enter();
    mClock.Step(1000.0);
    mouse.Exit();
    mClock.Step(40.0); // 13.6
    mouse.Enter();     // both animations set: growth runs to its end, then the shrink
    mClock.Step(20.0);
    EXPECT_FLOAT_EQ(point.GetDiameter(), 14.6f);
    // One of these two ticks brings the diameter to 15.6 and it is still there after the other;
    // the shrink starts to show with the next step.
    mClock.Step(40.0);
    EXPECT_FLOAT_EQ(point.GetDiameter(), 15.6f);
    mClock.Step(20.0);
    EXPECT_FLOAT_EQ(point.GetDiameter(), 14.6f);
    mClock.Step(1000.0);
    EXPECT_FLOAT_EQ(point.GetDiameter(), 10.4f);
}

TEST_F(DraggablePointTest, DragReportsScaledClampedPositions)
{
    struct Case
    {
        juce::Point<float> mTo;
        int mModifiers;
        juce::Point<int> mReported;
    };
    // JUCE maps commandModifier to Ctrl on Windows and Linux and to the Command key on macOS.
    const int ctrl = juce::ModifierKeys::commandModifier;
    // Pressed at the point's own (13, 13), centre (50, 20) in an owner of 200 x 100.
    const Case cases[] = {
        {{23.0f, 33.0f}, 0, {60, 40}},
        {{23.0f, 33.0f}, ctrl, {52, 25}},
        {{10.0f, 10.0f}, ctrl, {50, 20}}, // -3 * 0.25 truncates to 0
        {{-100.0f, -100.0f}, 0, {0, 0}},
        {{500.0f, 500.0f}, 0, {200, 100}},
        {{200.0f, 13.0f}, ctrl, {96, 20}},
    };
    for (const Case& c : cases)
    {
        DraggablePoint point("p", &mOwner, 2, {50, 20}, mClock);
        MouseSynth mouse(point);
        // The owner is shared by the cases, so its list is emptied to keep the index of the drag
        // entry at 1, right after the press.
        mOwner.mReports.clear();
        mouse.Down({13.0f, 13.0f});
        mouse.Drag(c.mTo, MouseSynth::kLeft | c.mModifiers);
        ASSERT_EQ(mOwner.mReports.size(), 2u);
        EXPECT_EQ(mOwner.mReports[1].mWhat, "drag");
        EXPECT_EQ(mOwner.mReports[1].mIndex, 2);
        EXPECT_EQ(mOwner.mReports[1].mPosition, c.mReported) << c.mTo.toString();
        // The point does not move itself.
        EXPECT_EQ(point.GetCentre(), juce::Point<int>(50, 20));
    }
}

TEST_F(DraggablePointTest, PressAndReleaseReportTheClampedCentreButKeepTheRealStart)
{
    // The centre lies outside the owner on both axes. The owner is told the clamped (200, 0),
    // while the point remembers the true (250, -8) as the start of the drag.
    DraggablePoint point("p", &mOwner, 1, {250, -8}, mClock);
    MouseSynth mouse(point);
    mouse.Down({13.0f, 13.0f});
    mouse.Up({13.0f, 13.0f});
    mouse.DoubleClick({13.0f, 13.0f});
    // A double click may bring presses and releases of its own, so the number of entries is left
    // open and "double" is looked for at the end.
    ASSERT_GE(mOwner.mReports.size(), 2u);
    EXPECT_EQ(mOwner.mReports[0].mWhat, "press");
    EXPECT_EQ(mOwner.mReports[0].mPosition, juce::Point<int>(200, 0));
    EXPECT_EQ(mOwner.mReports[1].mWhat, "release");
    EXPECT_EQ(mOwner.mReports[1].mPosition, juce::Point<int>(200, 0));
    EXPECT_EQ(point.GetDragStartCentre(), juce::Point<int>(250, -8));
    EXPECT_EQ(mOwner.mReports.back().mWhat, "double");
}

TEST_F(DraggablePointTest, HitTestFollowsEnablement)
{
    DraggablePoint point("p", &mOwner, 0, {50, 50}, mClock);
    // The corner counts as a hit although the circle is drawn well inside it: the whole square
    // takes the mouse.
    EXPECT_TRUE(point.hitTest(0, 0));
    point.setEnabled(false);
    EXPECT_FALSE(point.hitTest(13, 13));
    point.SetReactToMouseWhenDisabled(true);
    EXPECT_TRUE(point.hitTest(13, 13));
}

TEST_F(DraggablePointTest, FillAlphaAndColourFallback)
{
    struct Case
    {
        bool mFilled;
        juce::uint32 mFill;
        juce::uint32 mRest;
        juce::uint32 mHover;
    };
    // Colours are ARGB, and a fully transparent fill counts as not set. Unfilled points take alpha
    // 76 at rest and 153 on hover, about 0.3 and 0.6 of 255, whatever alpha the colour had. Filled
    // points keep the alpha of their own fill, or are opaque with the main colour, and do not
    // change on hover.
    const Case cases[] = {
        {false, 0x00ffffff, 0x4c336699, 0x99336699}, // no fill colour: the main colour
        {false, 0xff102030, 0x4c102030, 0x99102030},
        {true, 0x80102030, 0x80102030, 0x80102030},
        {true, 0x00ffffff, 0xff336699, 0xff336699},
    };
    for (const Case& c : cases)
    {
        mOwner.mPointStyle.mColour = juce::Colour(0xff336699);
        mOwner.mPointStyle.mFilled = c.mFilled;
        mOwner.mPointStyle.mFillColour = juce::Colour(c.mFill);
        DraggablePoint point("p", &mOwner, 0, {50, 50}, mClock);
        EXPECT_EQ(point.GetEffectiveFillColour(false).getARGB(), c.mRest) << std::hex << c.mFill;
        EXPECT_EQ(point.GetEffectiveFillColour(true).getARGB(), c.mHover) << std::hex << c.mFill;
    }
}

// Draws into a transparent image of the point's own size, so pixel coordinates are the point's
// local ones and an alpha of 0 means that nothing was painted there.
juce::Image DraggablePointPaint(DraggablePoint& ioPoint)
{
    juce::Image image(juce::Image::ARGB, ioPoint.getWidth(), ioPoint.getHeight(), true);
    juce::Graphics g(image);
    ioPoint.Draw(g);
    return image;
}

TEST_F(DraggablePointTest, PaintsOutlineAndFillOrNothingOnHoverOnly)
{
    mOwner.mPointStyle.mColour = juce::Colour(0xffff0000);
    DraggablePoint point("p", &mOwner, 0, {50, 50}, mClock);
    const juce::Image image = DraggablePointPaint(point);
    // The centre holds the fill at alpha 76, the outline (radius 5.2) is opaque red.
    const juce::Colour centre = image.getPixelAt(13, 13);
    EXPECT_NEAR(centre.getAlpha(), 76, 2);
    // The left edge of the outline is at 13 - 5.2 = 7.8, so pixel 8 is the first one well inside
    // the line.
    EXPECT_EQ(image.getPixelAt(8, 13).getRed(), 255);
    EXPECT_GT(image.getPixelAt(8, 13).getAlpha(), 150);
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0);

    // The mouse has not entered, so the point must leave the image empty. Every pixel is checked,
    // because a shadow or a faint edge would count as well.
    point.SetDisplayOnHover(true);
    const juce::Image hidden = DraggablePointPaint(point);
    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < 26; ++x)
            ASSERT_EQ(hidden.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
}

TEST_F(DraggablePointTest, SquarePointDrawsNeitherRingNorDot)
{
    mOwner.mPointStyle.mColour = juce::Colour(0xff00ff00);
    // The ring and the dot are both switched on in the style, which both points share. What is
    // absent from the square is therefore due to its shape.
    mOwner.mPointStyle.mCircled = true;
    mOwner.mPointStyle.mDotSize = 0.5f;
    mOwner.mPointStyle.mDotColour = juce::Colour(0xff0000ff);
    DraggablePoint circle("c", &mOwner, 0, {50, 50}, mClock);
    const juce::Image round = DraggablePointPaint(circle);
    // Ring of diameter 23.4 (top edge near y = 1.3) at alpha 153; the dot is blue.
    EXPECT_GT(round.getPixelAt(13, 1).getAlpha(), 60);
    EXPECT_LE(round.getPixelAt(13, 1).getAlpha(), 153);
    EXPECT_EQ(round.getPixelAt(13, 13).getBlue(), 255);

    // The shape changes before the second point is built, and the rest of the style stays. The
    // middle is then the green fill without any blue.
    mOwner.mPointStyle.mShape = 1;
    DraggablePoint square("s", &mOwner, 0, {50, 50}, mClock);
    const juce::Image flat = DraggablePointPaint(square);
    EXPECT_EQ(flat.getPixelAt(13, 1).getAlpha(), 0);
    EXPECT_EQ(flat.getPixelAt(13, 13).getBlue(), 0);
}

TEST_F(DraggablePointTest, StyleFromAttributes)
{
    UI::SShared shared;
    {
        ::Talvesk::Test::XmlSnippet xml(R"(<ed pt-shape="square" pt-color="ff112233" pt-fill="true" circled-pt="1"
            display-pt-on-hover="0" pt-border-thickness="3" pt-dot-size="0.25"/>)");
        DraggablePoint::GetDraggablePointAttribute(mOwner, xml.Root(), shared);
        const auto& s = mOwner.mPointStyle;
        EXPECT_EQ(s.mShape, 1);
        EXPECT_EQ(s.mColour.getARGB(), 0xff112233u);
        // Attributes that are left out get their defaults. The fill default is transparent white,
        // the value that stands for no fill colour in the test above.
        EXPECT_EQ(s.mFillColour.getARGB(), 0x00ffffffu);
        EXPECT_TRUE(s.mFilled);
        EXPECT_TRUE(s.mCircled);
        EXPECT_FALSE(s.mDisplayOnHover);
        EXPECT_FLOAT_EQ(s.mBorderThickness, 3.0f);
        EXPECT_FLOAT_EQ(s.mDotSize, 0.25f);
        EXPECT_FLOAT_EQ(s.mShadowSize, 1.5f);
        EXPECT_EQ(s.mCircleColour.getARGB(), 0x00ffffffu);
        EXPECT_EQ(s.mShadowColour.getARGB(), 0xff000000u);
    }
    {
        // An unknown shape leaves the shape as it was.
        ::Talvesk::Test::XmlSnippet xml(R"(<ed pt-shape="triangle"/>)");
        DraggablePoint::GetDraggablePointAttribute(mOwner, xml.Root(), shared);
        // A missing attribute and an unknown value are treated differently: "triangle" keeps the
        // square from the block before, while the empty element further down sets the shape back
        // to 0.
        EXPECT_EQ(mOwner.mPointStyle.mShape, 1);
        ::Talvesk::Test::XmlSnippet none(R"(<ed/>)");
        DraggablePoint::GetDraggablePointAttribute(mOwner, none.Root(), shared);
        EXPECT_EQ(mOwner.mPointStyle.mShape, 0);
        EXPECT_FALSE(mOwner.mPointStyle.mFilled);
    }
    // Flags must be well formed. The first block shows "true", "1" and "0" accepted; other words,
    // and a number followed by letters, raise an error instead of reading as false.
    for (const char* bad : {R"(<ed pt-fill="yes"/>)", R"(<ed circled-pt="2x"/>)", R"(<ed flat-design="on"/>)"})
    {
        ::Talvesk::Test::XmlSnippet xml(bad);
        EXPECT_ANY_THROW(DraggablePoint::GetDraggablePointAttribute(mOwner, xml.Root(), shared)) << bad;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
