// The time ruler: zoom and scroll geometry as tables, the tick steps and the zoom-level lists,
// the gesture (the dead zone before a vertical drag engages, a press below the band), the zoom
// limits from a minimum time interval, the zoom slots, and its scale painted and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/TimeRuler.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
TEST(TimeRulerRulesTest, ZoomKeepsTheAnchorAndLeavesNoGap)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* mWhat;
        float mZoom, mFactor;
        int32_t mMaxZoom;
        float mAnchorFraction;
        int32_t mAnchorPosition;
        TimeRulerRules::Zoomed mTo;
    } cases[] = {
        {"twice around the middle", 1.0f, 2.0f, 256, 0.5f, 200, {2.0f, 800, -200}},
        {"anchored at the left edge", 1.0f, 2.0f, 256, 0.0f, 0, {2.0f, 800, 0}},
        {"anchored at the right edge", 1.0f, 2.0f, 256, 1.0f, 400, {2.0f, 800, -400}},
        {"the right end never leaves a gap", 1.0f, 2.0f, 256, 0.9f, 100, {2.0f, 800, -400}},
        {"kept to the maximum", 1.0f, 1000.0f, 256, 0.0f, 0, {256.0f, 102400, 0}},
        {"exactly the maximum", 128.0f, 2.0f, 256, 0.0f, 0, {256.0f, 102400, 0}},
        {"not below 1", 2.0f, 0.25f, 256, 0.5f, 200, {1.0f, 400, 0}},
        {"exactly 1", 2.0f, 0.5f, 256, 0.5f, 200, {1.0f, 400, 0}},
        {"a factor that is no number", 2.0f, nan, 256, 0.0f, 0, {2.0f, 800, 0}},
    };
    for (const auto& c : cases)
    {
        const auto to = TimeRulerRules::ApplyZoom(c.mZoom, c.mFactor, c.mMaxZoom, 400, c.mAnchorFraction,
                                                  c.mAnchorPosition);
        EXPECT_EQ(to.mZoom, c.mTo.mZoom) << c.mWhat;
        EXPECT_EQ(to.mWidth, c.mTo.mWidth) << c.mWhat;
        EXPECT_EQ(to.mX, c.mTo.mX) << c.mWhat;
    }
    // Attribute numbers: truncated, kept to the int or float range, a NaN as 0 or NaN.
    EXPECT_EQ(TimeRulerRules::TruncateToInt(3.9), 3);
    EXPECT_EQ(TimeRulerRules::TruncateToInt(-3.9), -3);
    EXPECT_EQ(TimeRulerRules::TruncateToInt(1.0e20), INT32_MAX);
    EXPECT_EQ(TimeRulerRules::TruncateToInt(-std::numeric_limits<double>::infinity()), INT32_MIN);
    EXPECT_EQ(TimeRulerRules::TruncateToInt(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(TimeRulerRules::ToFloat(1.0e300), std::numeric_limits<float>::max());
    EXPECT_TRUE(std::isnan(TimeRulerRules::ToFloat(std::numeric_limits<double>::quiet_NaN())));
    // Scrolling stops at both ends whatever the step.
    EXPECT_EQ(TimeRulerRules::ScrollX(0, -100, 400, 800), -100);
    EXPECT_EQ(TimeRulerRules::ScrollX(-100, 150, 400, 800), 0);
    EXPECT_EQ(TimeRulerRules::ScrollX(-350, -100, 400, 800), -400);
    EXPECT_EQ(TimeRulerRules::ScrollX(-400, INT32_MIN, 400, 800), -400);
    EXPECT_EQ(TimeRulerRules::ScrollX(0, INT32_MAX, 400, 800), 0);
}

TEST(TimeRulerRulesTest, StepsAndZoomLevelLists)
{
    const std::vector<float>& steps = TimeRulerRules::DefaultSteps();
    // 40 pixels a unit, labels 60 wide: 60 < 2 x 1 x 40, labels every 5, thinned (60 > 40).
    auto chosen = TimeRulerRules::ChooseSteps(steps, 60.0f, 40.0f);
    EXPECT_EQ(chosen.mMinor, 1.0f);
    EXPECT_EQ(chosen.mLabel, 5.0f);
    EXPECT_TRUE(chosen.mThinned);
    // Exactly twice the step does not qualify; the last step labels with itself.
    EXPECT_EQ(TimeRulerRules::ChooseSteps(steps, 80.0f, 40.0f).mMinor, 5.0f);
    chosen = TimeRulerRules::ChooseSteps(steps, 60.0f, 0.04f);
    EXPECT_EQ(chosen.mMinor, 1000.0f);
    EXPECT_EQ(chosen.mLabel, 1000.0f);
    chosen = TimeRulerRules::ChooseSteps(steps, 60.0f, 0.001f);
    EXPECT_EQ(chosen.mMinor, 1.0f);
    EXPECT_EQ(chosen.mLabel, 1.0f);
    // A label exactly one step wide is not thinned.
    EXPECT_FALSE(TimeRulerRules::ChooseSteps(steps, 40.0f, 40.0f).mThinned);

    EXPECT_EQ(TimeRulerRules::ParseZoomLevels("0.5, 1,2"), (std::vector<float>{0.5f, 1.0f, 2.0f}));
    EXPECT_EQ(TimeRulerRules::ParseZoomLevels("1.5"), (std::vector<float>{1.5f}));
    const std::string refused[] = {"", "1,,2", "-1", "1 ,2", "1, 2 ", "a", "1.", ".5", "1e3", std::string(60, '9')};
    for (const std::string& text : refused)
        EXPECT_FALSE(TimeRulerRules::ParseZoomLevels(text).has_value()) << text;

    // The drawn range: one label width either side of the clip, rounded out to label steps.
    const auto range = TimeRulerRules::TickRange(100.0f, 200.0f, 20.0f, 40.0f, 1.0f, 10.0f);
    EXPECT_EQ(range.mStart, 2.0f);
    EXPECT_EQ(range.mEnd, 9.0f);
    EXPECT_EQ(TimeRulerRules::TickRange(0.0f, 400.0f, 20.0f, 40.0f, 1.0f, 10.0f).mEnd, 10.0f);
}

// A ruler of 10 seconds, band 20 of a 40-pixel component, in a 400-pixel window.
class TimeRulerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRuler.setBounds(0, 0, 400, 40);
        mRuler.UpdateAfterChildrenLoading();
        ASSERT_TRUE(mProbe.Watch<void(double, double)>(mRuler, "ZoomChanged"));
        mProbe.Clear();
    }
    template <typename Sig, typename... A> void Call(const std::string& inSlot, A... inArgs)
    {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(mRuler.GetSlot(inSlot, entry)) << inSlot;
        boost::any_cast<DeclarativeUI::SlotFunction<Sig>>(entry.mValue)(inArgs...);
    }

    TimeRuler mRuler{"T", 10.0f, 20, 1.0f};
    ::Talvesk::Test::SignalProbe mProbe;
};

TEST_F(TimeRulerTest, AVerticalDragEngagesAtHalfTheBandThenZooms)
{
    mRuler.Press({200, 10}, 1000, 10);
    // 9 pixels down: less than half the band (10) only notifies.
    mRuler.DragTo(1000, 19);
    EXPECT_EQ(mRuler.GetZoom(), 1.0f);
    EXPECT_FALSE(mRuler.IsDragEngaged());
    EXPECT_EQ(mProbe.Events().size(), 1u);
    // 10 pixels engage the drag without zooming.
    mRuler.DragTo(1000, 20);
    EXPECT_EQ(mRuler.GetZoom(), 1.0f);
    EXPECT_TRUE(mRuler.IsDragEngaged());
    // Then 100 pixels down double the zoom around the pressed point.
    mRuler.DragTo(1000, 120);
    EXPECT_FLOAT_EQ(mRuler.GetZoom(), 2.0f);
    EXPECT_EQ(mRuler.getWidth(), 800);
    EXPECT_EQ(mRuler.getX(), -200);
    EXPECT_EQ(mProbe.Events().back(), "ZoomChanged(0.5,0.25)");
    mRuler.Release();
    EXPECT_FALSE(mRuler.IsDragEngaged());
    // Sideways movement scrolls at once and engages the drag.
    mRuler.Press({300, 5}, 1000, 5);
    mRuler.DragTo(1100, 5);
    EXPECT_EQ(mRuler.getX(), -100);
    EXPECT_TRUE(mRuler.IsDragEngaged());
    mRuler.DragTo(5000, 5);
    EXPECT_EQ(mRuler.getX(), 0) << "the left end stops at 0";
    mRuler.Release();
    // A press at or below the band's lower edge neither scrolls nor zooms.
    mProbe.Clear();
    mRuler.Press({100, 20}, 1000, 20);
    mRuler.DragTo(900, 20);
    mRuler.DragTo(900, 140);
    EXPECT_TRUE(mProbe.Events().empty());
}

TEST_F(TimeRulerTest, AMinimumTimeIntervalLimitsTheZoom)
{
    EXPECT_EQ(mRuler.GetMaxZoom(), 256);
    mRuler.ApplyZoomFactor(1000.0f);
    EXPECT_EQ(mRuler.GetZoom(), 256.0f);
    mRuler.SetMinTimeInterval(0.5f);
    EXPECT_EQ(mRuler.GetMaxZoom(), 20);
    Call<void(double)>("SetMaxValue", 20.0);
    EXPECT_EQ(mRuler.GetMaxZoom(), 40);
    mRuler.ResetZoom(30.0f);
    EXPECT_EQ(mRuler.GetZoom(), 30.0f);
    Call<void(int)>("SetMaxValueInt", 5);
    EXPECT_EQ(mRuler.GetMaxZoom(), 10);
    EXPECT_EQ(mRuler.GetZoom(), 10.0f) << "a larger zoom is clamped";
    EXPECT_EQ(mRuler.getWidth(), 4000);
    // An interval longer than the scale still allows the whole view.
    mRuler.SetMinTimeInterval(100.0f);
    EXPECT_EQ(mRuler.GetMaxZoom(), 1);
}

TEST_F(TimeRulerTest, ZoomSlots)
{
    Call<void(double)>("AutoZoom", 0.5);
    EXPECT_NEAR(mRuler.GetZoom(), 1.0 / 0.525, 1e-5);
    EXPECT_EQ(mRuler.getX(), 0) << "the start of the scale shows";
    ASSERT_EQ(mProbe.Events().size(), 1u);
    Call<void(double)>("AutoZoom", 0.0);
    EXPECT_EQ(mRuler.GetZoom(), mRuler.GetDefaultZoom());
    mProbe.Clear();
    Call<void(double, double)>("NewZoom", 0.25, 0.5);
    EXPECT_EQ(mRuler.getWidth(), 1600);
    EXPECT_EQ(mRuler.getX(), -800);
    EXPECT_TRUE(mProbe.Events().empty()) << "NewZoom emits nothing";
    // A start that is no number scrolls nowhere.
    Call<void(double, double)>("NewZoom", 0.5, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(mRuler.getX(), 0);
    // A double click resets only when asked to; with the automatic reset it asks for one.
    mRuler.DoubleClick();
    EXPECT_TRUE(mProbe.Events().empty());
    mRuler.SetZoomReset(true, false);
    mRuler.DoubleClick();
    EXPECT_EQ(mRuler.GetZoom(), 1.0f);
    ASSERT_TRUE(mProbe.Watch<void()>(mRuler, "AutoZoomReset"));
    mProbe.Clear();
    mRuler.SetZoomReset(true, true);
    mRuler.DoubleClick();
    ASSERT_FALSE(mProbe.Events().empty());
    EXPECT_EQ(mProbe.Events().front(), "AutoZoomReset");
    // The container resizes the window: the zoom is applied to the new width.
    mRuler.ResetZoom(2.0f);
    mRuler.setSize(300, 40);
    EXPECT_EQ(mRuler.GetVisibleWidth(), 300);
    EXPECT_EQ(mRuler.getWidth(), 600);
}

TEST_F(TimeRulerTest, TheScaleIsPaintedWithLabelsUnderItsTicks)
{
    mRuler.GetCurrentDrawable().SetBackgroundColour(juce::Colour(0xff000000u));
    mRuler.SetTickSteps({1.0f, 2.0f});
    juce::Image image(juce::Image::ARGB, 400, 40, true);
    {
        juce::Graphics g(image);
        mRuler.Draw(g);
    }
    // 40 pixels a second: ticks at x 0, 40 ... (white by default), nothing between them.
    EXPECT_GT(image.getPixelAt(40, 1).getBrightness(), 0.5f);
    EXPECT_GT(image.getPixelAt(360, 1).getBrightness(), 0.5f);
    EXPECT_LT(image.getPixelAt(20, 1).getBrightness(), 0.1f);
    ::Talvesk::Test::WritePicture(image, "time_ruler.png");
    // A maximum time of 0 paints the band only.
    mRuler.SetMaxValue(0.0f);
    juce::Image empty(juce::Image::ARGB, 400, 40, true);
    {
        juce::Graphics g(empty);
        mRuler.Draw(g);
    }
    EXPECT_LT(empty.getPixelAt(40, 1).getBrightness(), 0.1f);
    EXPECT_EQ(empty.getPixelAt(40, 1).getAlpha(), 255);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
