// The zoom ruler: pans and zooms as tables of drags (limits, anchors, minimum widths), the tick
// steps and labels, and its scale painted and read back.
#include <gtest/gtest.h>

#include <vector>

#include "jucetalvesklib/src/widgets/ZoomRuler.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
TEST(ZoomRulerDragTest, PansKeepTheWidthAndStopAtTheEnds)
{
    const struct
    {
        ZoomWindow mFrom;
        int32_t mDx;
        ZoomWindow mTo;
    } cases[] = {
        {{0.2, 0.4}, 50, {0.225, 0.425}},   // 50 of 400 pixels, an eighth of the width 0.2
        {{0.2, 0.4}, -50, {0.175, 0.375}},  // to the right: towards the start
        {{0.2, 0.4}, -4000, {0.0, 0.2}},    // stops at the start
        {{0.7, 0.9}, 4000, {0.8, 1.0}},     // stops at the end
        {{0.0, 1.0}, 100, {0.0, 1.0}},      // the whole sample cannot move
    };
    for (const auto& c : cases)
    {
        const ZoomWindow to = PanZoomWindow(c.mFrom, c.mDx, 400);
        EXPECT_NEAR(to.mStart, c.mTo.mStart, 1e-12) << c.mDx;
        EXPECT_NEAR(to.mEnd, c.mTo.mEnd, 1e-12) << c.mDx;
    }
}

TEST(ZoomRulerDragTest, ZoomsAroundTheAnchorWithinTheMinimumWidth)
{
    const double kMin = 1.0 / 512.0;
    const struct
    {
        ZoomWindow mFrom;
        int32_t mDy;
        double mAnchor;
        double mMinWidth;
        ZoomWindow mTo;
    } cases[] = {
        // Down 100 pixels: factor 2, around the middle.
        {{0.0, 1.0}, 100, 0.5, kMin, {0.25, 0.75}},
        // Anchor at the left edge keeps the start.
        {{0.2, 0.6}, 100, 0.0, kMin, {0.2, 0.4}},
        // Up 50 pixels: factor 0.5, clamped to 0..1.
        {{0.4, 0.6}, -50, 0.5, kMin, {0.3, 0.7}},
        {{0.1, 0.9}, -50, 0.5, kMin, {0.0, 1.0}},
        // Up 100 pixels or more: factor not positive, nothing happens.
        {{0.4, 0.6}, -100, 0.5, kMin, {0.4, 0.6}},
        {{0.4, 0.6}, -150, 0.5, kMin, {0.4, 0.6}},
        // Deep zoom stops at the minimum width, split by the anchor.
        {{0.5, 0.501}, 1000, 0.25, kMin, {0.50025 - kMin * 0.25, 0.50025 + kMin * 0.75}},
        // A minimum width of 1: no zoom possible.
        {{0.0, 1.0}, 200, 0.5, 1.0, {0.0, 1.0}},
    };
    for (const auto& c : cases)
    {
        const ZoomWindow to = ZoomAroundAnchor(c.mFrom, c.mDy, c.mAnchor, c.mMinWidth);
        EXPECT_NEAR(to.mStart, c.mTo.mStart, 1e-12) << c.mDy << " " << c.mAnchor;
        EXPECT_NEAR(to.mEnd, c.mTo.mEnd, 1e-12) << c.mDy << " " << c.mAnchor;
    }
}

TEST(ZoomRulerDragTest, TheRulerFollowsPressesDragsAndNewZoom)
{
    ZoomRuler ruler("Z");
    ruler.setSize(400, 40);
    std::vector<std::pair<double, double>> zooms;
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(ruler.GetSignal("ZoomChanged", entry));
    boost::any_cast<DeclarativeUI::Signal<void(double, double)>*>(entry.mValue)
        ->connect([&](double inSize, double inStart) { zooms.emplace_back(inSize, inStart); });
    ruler.Press({200, 10});
    ruler.DragTo({200, 110});
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_DOUBLE_EQ(zooms[0].first, 0.5);
    EXPECT_DOUBLE_EQ(zooms[0].second, 0.25);
    // "NewZoom" resets the anchor to 0: the next zoom keeps the start.
    ASSERT_TRUE(ruler.GetSlot("NewZoom", entry));
    boost::any_cast<DeclarativeUI::SlotFunction<void(double, double)>>(entry.mValue)(0.4, 0.2);
    EXPECT_EQ(zooms.size(), 1u) << "NewZoom emits nothing";
    ruler.DragTo({200, 210});
    EXPECT_DOUBLE_EQ(ruler.GetWindow().mStart, 0.2);
    EXPECT_NEAR(ruler.GetWindow().mEnd, 0.4, 1e-12);
    // Values go out in single precision.
    EXPECT_EQ(zooms.back().second, static_cast<double>(0.2f));
    ASSERT_TRUE(ruler.GetSlot("ResetZoom", entry));
    boost::any_cast<DeclarativeUI::SlotFunction<void()>>(entry.mValue)();
    EXPECT_EQ(zooms.back(), std::make_pair(1.0, 0.0));
}

TEST(ZoomRulerTicksTest, StepsAndLabels)
{
    // Label 60 pixels wide; 40 pixels a unit: 60 < 2 x 1 x 40, minor 1, labels every 5, crowded.
    RulerSteps steps = ChooseRulerSteps(60.0f, 40.0f);
    EXPECT_FLOAT_EQ(steps.mMinor, 1.0f);
    EXPECT_FLOAT_EQ(steps.mLabel, 5.0f);
    EXPECT_TRUE(steps.mCrowded);
    // 1000 pixels a unit: an eighth, labels on quarters, 125 pixels apart: not crowded.
    steps = ChooseRulerSteps(60.0f, 1000.0f);
    EXPECT_FLOAT_EQ(steps.mMinor, 0.125f);
    EXPECT_FLOAT_EQ(steps.mLabel, 0.25f);
    EXPECT_FALSE(steps.mCrowded);
    // The last step has no next one: labels every 1000 as well; nothing qualifies: 1 and 1.
    steps = ChooseRulerSteps(60.0f, 0.04f);
    EXPECT_FLOAT_EQ(steps.mMinor, 1000.0f);
    EXPECT_FLOAT_EQ(steps.mLabel, 1000.0f);
    steps = ChooseRulerSteps(60.0f, 0.001f);
    EXPECT_FLOAT_EQ(steps.mMinor, 1.0f);
    EXPECT_FLOAT_EQ(steps.mLabel, 1.0f);
    // At exactly twice the step the step does not qualify (strict).
    EXPECT_FLOAT_EQ(ChooseRulerSteps(80.0f, 40.0f).mMinor, 5.0f);
    EXPECT_EQ(RulerLabel(5.0f), "5");
    EXPECT_EQ(RulerLabel(2.25f), "2.25");
    EXPECT_EQ(RulerLabel(2.125f), "2.125");
}

TEST(ZoomRulerTicksTest, TheScaleIsPaintedAcrossTheWindow)
{
    ZoomRuler ruler("Z");
    ruler.setSize(400, 40);
    ruler.GetCurrentDrawable().SetBackgroundColour(juce::Colour(0xff000000u));
    ruler.GetCurrentDrawable().GetForeground().SetColour(juce::Colour(0xffffffffu));
    juce::Image image(juce::Image::ARGB, 400, 40, true);
    {
        juce::Graphics g(image);
        ruler.Draw(g);
    }
    // Max 10 over 400 pixels: 40 pixels a unit; a tick at the top of x 0, 40, 80 ...
    int ticks = 0;
    for (int x = 0; x < 400; ++x)
        ticks += image.getPixelAt(x, 1).getBrightness() > 0.5f ? 1 : 0;
    EXPECT_GE(ticks, 10);
    EXPECT_GT(image.getPixelAt(40, 1).getBrightness(), 0.5f);
    EXPECT_LT(image.getPixelAt(20, 1).getBrightness(), 0.5f);
    ::Talvesk::Test::WritePicture(image, "zoom_ruler.png");
    // A maximum of 0: only the background.
    ruler.SetMaxValue(0.0f);
    juce::Image empty(juce::Image::ARGB, 400, 40, true);
    {
        juce::Graphics g(empty);
        ruler.Draw(g);
    }
    EXPECT_LT(empty.getPixelAt(40, 1).getBrightness(), 0.1f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
