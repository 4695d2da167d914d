// The auto-scroll label: attribute ranges, which texts scroll, the scroll clock with its pauses
// and reversal, and the return to the start when the pointer leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "jucetalvesklib/src/widgets/AutoScrollLabel.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using DeclarativeUI::UIBuilderRig;
namespace T = ::Talvesk::Test;

// The attributes are pasted into the element as they are, so they must be written as name="value"
// pairs. The default width of 30 is too narrow for the text, which makes the label overflow; the
// title "A" is what the tests look up and what the warnings name.
std::string Gui(const std::string& inAttributes, int inWidth = 30)
{
    return "<rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" w=\"400\" h=\"100\">"
           "<autoscroll-label title=\"A\" x=\"0\" y=\"0\" w=\"" +
           std::to_string(inWidth) + "\" h=\"20\" text=\"a rather long text to read\" " + inAttributes +
           "/></components></rootnode>";
}

TEST(AutoScrollLabelTest, OutOfRangeAttributesKeepTheirDefaultsWithAWarning)
{
    struct Case
    {
        std::string mAttribute;
        float mPeriod;
        float mDelay;
        const char* mWarning;
    };
    // Both limits belong to the ranges: 10 to 1000 for the period and 0 to 2000 for the delay. A
    // value outside is not clamped to the nearer limit but replaced by the default, so 1001 gives
    // 60 and not 1000.
    const Case cases[] = {
        {"", 60.0f, 500.0f, nullptr},
        {"scroll-period=\"10\" scroll-delay=\"0\"", 10.0f, 0.0f, nullptr},
        {"scroll-period=\"1000\" scroll-delay=\"2000\"", 1000.0f, 2000.0f, nullptr},
        {"scroll-period=\"5\"", 60.0f, 500.0f,
         "Scroll Period for component : A is out of range. Using default value of 60"},
        {"scroll-period=\"1001\"", 60.0f, 500.0f,
         "Scroll Period for component : A is out of range. Using default value of 60"},
        {"scroll-delay=\"-1\"", 60.0f, 500.0f,
         "Scroll Delay for component : A is out of range. Using default value of 500"},
        {"scroll-delay=\"2001\"", 60.0f, 500.0f,
         "Scroll Delay for component : A is out of range. Using default value of 500"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mAttribute);
        // The capture starts before the description is built, because the range warnings are
        // logged during the build.
        T::LogCapture log("GUI warning\n");
        RegisterWidgets();
        UIBuilderRig rig;
        ASSERT_TRUE(rig.BuildText(Gui(c.mAttribute))) << rig.mBuilder->GetLastError();
        auto* label = dynamic_cast<AutoScrollLabel*>(rig.Find("A"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetScrollPeriod(), c.mPeriod);
        EXPECT_EQ(label->GetScrollDelay(), c.mDelay);
        // Exactly one warning, so a range check that ran twice would fail here. The accepted
        // values must log none.
        if (c.mWarning != nullptr)
            EXPECT_EQ(log.Matching(c.mWarning).size(), 1u);
        else
            EXPECT_TRUE(log.Matching("out of range").empty());
    }
}

class AutoScrollLabelClockTest : public ::testing::Test
{
protected:
    // The assertions in here only return from Build itself. Callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE, which stops the test before it uses a null mLabel.
    void Build(const std::string& inAttributes, int inWidth = 30)
    {
        RegisterWidgets();
        ASSERT_TRUE(mRig.BuildText(Gui(inAttributes, inWidth))) << mRig.mBuilder->GetLastError();
        mLabel = dynamic_cast<AutoScrollLabel*>(mRig.Find("A"));
        ASSERT_NE(mLabel, nullptr);
    }
    UIBuilderRig mRig;
    // Points into the tree held by mRig and is valid only as long as that tree.
    AutoScrollLabel* mLabel = nullptr;
};

TEST_F(AutoScrollLabelClockTest, AFittingTextNeverMoves)
{
    ASSERT_NO_FATAL_FAILURE(Build("", 400));
    EXPECT_FALSE(mLabel->IsOverflowing());
    T::MouseSynth(*mLabel).Enter();
    EXPECT_FALSE(mLabel->IsScrolling());
    // Stepping by hand shows that the offset stays at 0 even if a tick arrives while nothing
    // scrolls.
    mLabel->Step();
    EXPECT_EQ(mLabel->GetTextOffset(), 0.0f);
}

TEST_F(AutoScrollLabelClockTest, WithoutDelayTheTextMovesOnePixelPerTick)
{
    ASSERT_NO_FATAL_FAILURE(Build("scroll-period=\"10\" scroll-delay=\"0\""));
    ASSERT_TRUE(mLabel->IsOverflowing());
    // The text is measured with a space on each side.
    EXPECT_GT(mLabel->GetTextWidth(), 30.0f);
    T::MouseSynth(*mLabel).Enter();
    EXPECT_TRUE(mLabel->IsScrolling());
    // The timer runs at the scroll period itself, so one tick stands for 10 ms of scrolling. The
    // tests call Step directly and need no message loop.
    EXPECT_EQ(mLabel->GetTimerPeriod(), 10);
    // The offset at which the end of the text meets the right edge of the label. A text 130 wide
    // in the 30 wide label could move to -100 and no further.
    const float minOffset = 30.0f - mLabel->GetTextWidth();
    // The first step still shows offset 0, so step n leaves the text at -(n - 1) and the tenth at
    // -9.
    for (int tick = 0; tick < 10; ++tick)
    {
        mLabel->Step();
        EXPECT_NEAR(mLabel->GetTextOffset(), std::max(-static_cast<float>(tick), minOffset), 1e-3) << tick;
    }
    // The text rectangle follows the offset.
    EXPECT_NEAR(mLabel->GetTextDrawable().GetBounds().getX(), -9.0f, 1e-3);
    // The rectangle grows by what it moved to the left, 30 + 9 = 39, so its right edge stays at
    // the label's edge.
    EXPECT_NEAR(mLabel->GetTextDrawable().GetBounds().getWidth(), 39.0f, 1e-3);
}

TEST_F(AutoScrollLabelClockTest, TheTextRestsAtEachEndAndComesBack)
{
    ASSERT_NO_FATAL_FAILURE(Build("scroll-period=\"10\" scroll-delay=\"100\""));
    T::MouseSynth(*mLabel).Enter();
    const float minOffset = 30.0f - mLabel->GetTextWidth();
    // One pixel takes one 10 ms tick, so the way to the end lasts ten times its length in pixels.
    const float duration = -minOffset * 10.0f;
    // Rest for the delay: ten ticks at the start.
    for (int tick = 0; tick < 11; ++tick)
        mLabel->Step();
    EXPECT_EQ(mLabel->GetTextOffset(), 0.0f);
    EXPECT_EQ(mLabel->GetDirection(), 1);
    // Run until the direction turns: the elapsed time passed 1.5 x delay + duration.
    int ticks = 0;
    // The tick limit keeps a label that never turns from hanging the test; the checks after the
    // loop then fail.
    while (mLabel->GetDirection() > 0 && ticks < 10000)
    {
        mLabel->Step();
        ++ticks;
    }
    EXPECT_EQ(mLabel->GetTextOffset(), minOffset);
    // The label turns at the first tick past the limit, so the overshoot is at most one period of
    // 10 ms. With a way of 100 pixels the duration is 1000 and the turn falls above 1150 and at or
    // below 1160.
    EXPECT_GT(mLabel->GetElapsed(), 150.0f + duration);
    EXPECT_LE(mLabel->GetElapsed(), 160.0f + duration);
    // Back at the start it turns again once the elapsed time is at most half the delay.
    ticks = 0;
    // The same clock now runs backwards: from above 150 + duration down to 50, half the delay of
    // 100.
    while (mLabel->GetDirection() < 0 && ticks < 10000)
    {
        mLabel->Step();
        ++ticks;
    }
    EXPECT_EQ(mLabel->GetTextOffset(), 0.0f);
    EXPECT_LE(mLabel->GetElapsed(), 50.0f);
}

TEST_F(AutoScrollLabelClockTest, WithoutReverseTheTextStaysAtTheEnd)
{
    ASSERT_NO_FATAL_FAILURE(Build("scroll-period=\"10\" scroll-delay=\"0\" reverse-scroll=\"0\""));
    T::MouseSynth(*mLabel).Enter();
    // At one pixel per tick 2000 ticks are far more than the text needs, so the label has long
    // been at its end. The scroll stays active there and only the direction never turns.
    for (int tick = 0; tick < 2000; ++tick)
        mLabel->Step();
    EXPECT_EQ(mLabel->GetDirection(), 1);
    EXPECT_EQ(mLabel->GetTextOffset(), 30.0f - mLabel->GetTextWidth());
    EXPECT_TRUE(mLabel->IsScrolling());
}

TEST_F(AutoScrollLabelClockTest, LeavingMidScrollPutsTheTextBackAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(Build("scroll-period=\"10\" scroll-delay=\"0\""));
    T::MouseSynth mouse(*mLabel);
    mouse.Enter();
    for (int tick = 0; tick < 5; ++tick)
        mLabel->Step();
    // Makes sure that the text has really moved; otherwise the zero offset after the exit would
    // prove nothing.
    ASSERT_LT(mLabel->GetTextOffset(), 0.0f);
    mouse.Exit();
    // No Step follows the exit, so the offset, the clock and the drawn rectangle must all be reset
    // by the exit itself.
    EXPECT_FALSE(mLabel->IsScrolling());
    EXPECT_EQ(mLabel->GetTextOffset(), 0.0f);
    EXPECT_EQ(mLabel->GetElapsed(), 0.0f);
    EXPECT_EQ(mLabel->GetTextDrawable().GetBounds().getX(), 0.0f);
}

TEST_F(AutoScrollLabelClockTest, ANewTextIsMeasuredAgain)
{
    ASSERT_NO_FATAL_FAILURE(Build(""));
    EXPECT_TRUE(mLabel->IsOverflowing());
    // The empty text fits even with the spaces that are measured around it, so the overflow state
    // must change without a rebuild.
    mLabel->SetText("");
    EXPECT_FALSE(mLabel->IsOverflowing());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
