/*
 * Checks the status bars at three levels: the pure functions for percent text and bar span,
 * widgets built from a description, and bars bound to fake parameter controllers. Built bars are
 * driven through their SetProgress slot or a watched variable, bound ones by changing a
 * controller's value and then calling UpdateViewFromModel() with its id. Poll and hide timers are
 * fired by hand through timerCallback(), so no test waits for real time. A value outside 0 to 1
 * stands for "busy" throughout: no percentage, and a moving block instead of a filled length.
 */
#include <gtest/gtest.h>

#include <string>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/StatusBars.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// The cast must name the stored type exactly, void(double) here; passing a float argument is fine,
// but a slot stored as void(float) would throw.
void CallProgressSlot(DeclarativeUI::Slots& ioTarget, double inValue)
{
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(ioTarget.GetSlot("SetProgress", entry));
    boost::any_cast<DeclarativeUI::SlotFunction<void(double)>>(entry.mValue)(inValue);
}

// For example 0.125 gives 12.5 and rounds up to 13, and 0.995 gives 99.5 and so already reads
// 100%. Just above the range, 1.0000001 counts as busy, so callers must not let a finished value
// drift past 1.
TEST(StatusBarsTest, PercentTextRoundsHalfAwayFromZeroAndBusyShowsThePrefixOnly)
{
    struct Case
    {
        const char* mPrefix;
        double mValue;
        const char* mExpected;
    };
    const Case cases[] = {
        {"", 0.5, "50%"},   {"", 0.125, "13%"},       {"", 0.0, "0%"},   {"", 1.0, "100%"},
        {"", -1.0, ""},     {"", 1.0000001, ""},      {"S: ", 0.3, "S: 30%"},
        {"S: ", -0.5, "S: "}, {"", 0.994, "99%"},     {"", 0.995, "100%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IPollingStatusBar::PercentText(c.mPrefix, c.mValue), c.mExpected) << c.mValue;
}

// On a width of 200 the busy block is 80 wide and travels 200 + 80 = 280 pixels per 2000 ms,
// entering from beyond the left edge: start = -80 + 0.14 x ms. At 500 ms that is -10 to 70, cut to
// 0 to 70; at 1000 ms it is 60 to 140; at 1999 ms it is 199.86 to 279.86, cut to 200.
TEST(StatusBarsTest, BarSpanFollowsTheValueOrSweepsAFortyPercentBlock)
{
    struct Case
    {
        double mValue;
        int64_t mMillis;
        float mStart;
        float mEnd;
    };
    const Case cases[] = {
        {0.5, 0, 0.f, 100.f},      {1.0, 0, 0.f, 200.f},      {0.0, 0, 0.f, 0.f},
        {-1.0, 0, 0.f, 0.f},       {-1.0, 500, 0.f, 70.f},    {-1.0, 1000, 60.f, 140.f},
        {-1.0, 3000, 60.f, 140.f}, // the cycle is two seconds
        {2.0, 1999, 199.86f, 200.f},
    };
    for (const Case& c : cases)
    {
        const juce::Range<float> span = ProgressBar::BarSpan(c.mValue, 200.f, c.mMillis);
        EXPECT_NEAR(span.getStart(), c.mStart, 1e-3f) << c.mValue << " at " << c.mMillis;
        EXPECT_NEAR(span.getEnd(), c.mEnd, 1e-3f) << c.mValue << " at " << c.mMillis;
    }
}

class StatusBarsBuildTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterWidgets(); }

    // Returns null both when the build fails and when the element yields another class than T, so
    // tests assert on the result and print the builder's last error. The bar belongs to the rig's
    // view tree, not to the caller.
    template <typename T> T* Build(const std::string& inElement, const std::string& inAttributes = {})
    {
        if (!mRig.BuildText(DeclarativeUI::Description(
                DeclarativeUI::Components(DeclarativeUI::Box("Bar", inAttributes, inElement)))))
            return nullptr;
        return dynamic_cast<T*>(mRig.Find("Bar"));
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    DeclarativeUI::UIBuilderRig mRig;
};

TEST_F(StatusBarsBuildTest, SetProgressShowsThePercentOrTheBusySweep)
{
    auto* bar = Build<ProgressBar>("progressbar");
    ASSERT_NE(bar, nullptr) << mRig.mBuilder->GetLastError();
    bar->setVisible(true);
    CallProgressSlot(*bar, 0.5);
    EXPECT_TRUE(bar->IsRunning());
    EXPECT_EQ(bar->GetTextDrawable().GetText(), "50%");
    EXPECT_FALSE(bar->isTimerRunning(IStatusBar::kPollTimer)); // its own valid value: no polling
    CallProgressSlot(*bar, 0.125);
    EXPECT_EQ(bar->GetTextDrawable().GetText(), "13%");
    // Going from a valid value to busy has to start the poll timer, because the sweep moves with
    // time and not with new values.
    CallProgressSlot(*bar, -1.0);
    EXPECT_EQ(bar->GetTextDrawable().GetText(), "");
    EXPECT_TRUE(bar->isTimerRunning(IStatusBar::kPollTimer));
    EXPECT_EQ(bar->getTimerInterval(IStatusBar::kPollTimer), 100);
    bar->Stop();
    EXPECT_FALSE(bar->IsRunning());
    EXPECT_FALSE(bar->isTimerRunning(IStatusBar::kPollTimer));
    // Stop() also resets the progress, so the value -1 does not survive into the next display.
    EXPECT_EQ(bar->GetProgress(), 0.0);
}

TEST_F(StatusBarsBuildTest, PollingFollowsAWatchedValue)
{
    auto* bar = Build<ProgressBar>("progressbar");
    ASSERT_NE(bar, nullptr) << mRig.mBuilder->GetLastError();
    bar->setVisible(true);
    // The bar keeps watching this variable after Start() returns, as the later change to 0.75
    // shows, so it has to outlive the polling.
    double loading = 0.2;
    bar->Start(loading, true, "");
    EXPECT_EQ(bar->GetTextDrawable().GetText(), "20%");
    EXPECT_TRUE(bar->isTimerRunning(IStatusBar::kPollTimer));
    loading = 0.75;
    // The new value reaches the text on a poll tick; assigning the variable alone notifies nobody.
    bar->timerCallback(IStatusBar::kPollTimer);
    EXPECT_EQ(bar->GetTextDrawable().GetText(), "75%");
    // Hidden: no polling; shown again while running: polling again.
    bar->setVisible(false);
    EXPECT_FALSE(bar->isTimerRunning(IStatusBar::kPollTimer));
    bar->setVisible(true);
    EXPECT_TRUE(bar->isTimerRunning(IStatusBar::kPollTimer));
    // The hide timer ends the display.
    bar->timerCallback(IStatusBar::kHideTimer);
    EXPECT_FALSE(bar->IsRunning());
}

TEST_F(StatusBarsBuildTest, HostedBarIsCreatedOnEveryStart)
{
    auto* bar = Build<StatusBar>("statusbar", "w=\"100\" h=\"20\"");
    ASSERT_NE(bar, nullptr) << mRig.mBuilder->GetLastError();
    EXPECT_FALSE(bar->IsRunning());
    CallProgressSlot(*bar, 0.4);
    ASSERT_NE(bar->GetHostedBar(), nullptr);
    // Use this pointer only until the next SetProgress call, since a start creates the hosted bar
    // anew.
    const juce::ProgressBar* first = bar->GetHostedBar();
    EXPECT_EQ(first->getBounds(), juce::Rectangle<int>(0, 1, 9, 8)); // the 10 by 10 box
    EXPECT_EQ(first->getParentComponent(), bar);
    CallProgressSlot(*bar, 0.6);
    ASSERT_NE(bar->GetHostedBar(), nullptr);
    // One child after two starts proves that the earlier hosted bar was removed and not merely
    // covered by the new one.
    EXPECT_EQ(bar->getNumChildComponents(), 1);
    bar->Stop();
    EXPECT_FALSE(bar->IsRunning());
    EXPECT_EQ(bar->getNumChildComponents(), 0);
}

TEST_F(StatusBarsBuildTest, CircularBarNeedsRadiusAndThickness)
{
    // The radius is given as an expression to show that attributes are evaluated: 6*2 becomes 12.
    auto* bar = Build<CircularStatusBar>("circularstatusbar", "radius=\"6*2\" thickness=\"3\"");
    ASSERT_NE(bar, nullptr) << mRig.mBuilder->GetLastError();
    EXPECT_EQ(bar->GetRadius(), 12.f);
    EXPECT_EQ(bar->GetThickness(), 3.f);
    // Each entry leaves out one of the two attributes, so both are proved to be required on their
    // own. A fresh rig per entry keeps the error text of one build out of the next.
    for (const char* attributes : {"thickness=\"3\"", "radius=\"3\""})
    {
        DeclarativeUI::UIBuilderRig rig;
        EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(
            DeclarativeUI::Components(DeclarativeUI::Box("Bar", attributes, "circularstatusbar")))));
        EXPECT_NE(rig.mBuilder->GetLastError().find("required not defined"), std::string::npos)
            << rig.mBuilder->GetLastError();
    }
}

TEST_F(StatusBarsBuildTest, CircularBarDrawsAQuarterArcAndNoText)
{
    auto* bar = Build<CircularStatusBar>("circularstatusbar", "radius=\"3\" thickness=\"2\"");
    ASSERT_NE(bar, nullptr) << mRig.mBuilder->GetLastError();
    bar->setVisible(true);
    bar->GetForeground().SetColour(juce::Colours::red);
    CallProgressSlot(*bar, 0.25);
    // The image starts out cleared to transparent, so an alpha of 0 later means that nothing was
    // painted there.
    juce::Image image(juce::Image::ARGB, 10, 10, true);
    juce::Graphics g(image);
    bar->Draw(g);
    // Centre (5, 5), radius 3, from twelve o'clock clockwise to three o'clock.
    EXPECT_GT(image.getPixelAt(7, 3).getRed(), 100);  // upper right, on the arc
    EXPECT_EQ(image.getPixelAt(2, 7).getAlpha(), 0);  // lower left: not drawn
    EXPECT_EQ(image.getPixelAt(5, 8).getAlpha(), 0);  // six o'clock: not drawn
}

// A bound bar over the fake controllers: id 1 the progress, id 2 the status text.
class BoundStatusBarTest : public ::testing::Test
{
protected:
    // The callback runs when a bar asks for its controllers, so mStatus and mProgress have to be
    // set before the bar is constructed; later changes go through Controller(). Id 3 gets no data
    // here, which is why it is refused as a status parameter.
    void SetUp() override
    {
        mGenerator.mOnCreate = [this](::Talvesk::Test::FakeParameterController& ioController) {
            if (ioController.mParamId == 2)
            {
                ioController.mDataSize = 16;
                ioController.mData.assign(mStatus.begin(), mStatus.end());
            }
            ioController.mValue = mProgress;
        };
    }

    ::Talvesk::Test::FakeParameterController& Controller(int32_t inId)
    {
        // Finds a controller only after a bar bound to that id has been constructed. Otherwise it
        // throws, which ends the test as failed instead of handing out a bad reference.
        for (::Talvesk::Test::FakeParameterController* c : mGenerator.mMade)
            if (c->mParamId == inId)
                return *c;
        throw std::runtime_error("no controller");
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    std::string mStatus = "S";
    float mProgress = 0.f;
};

// Progress 0 and 1 are the ends, where the status text is shown; in between the percentage takes
// over, with the status as a prefix if concatenation is on. Reaching 1 also starts the hide delay,
// the 250 given to the constructor.
TEST_F(BoundStatusBarTest, StatusTextThenPercentThenStatusAgainAndHide)
{
    for (const bool concatenate : {false, true})
    {
        StatusBarControlled<ProgressBar> bar(&mGenerator, {1, 2}, 250, "Bar");
        bar.SetConcatenate(concatenate);
        bar.SetCloseOnHide(true);
        bar.setVisible(true);
        bar.UpdateViewFromModel(2);
        EXPECT_EQ(bar.GetTextDrawable().GetText(), "S");
        Controller(1).mValue = 0.3f;
        bar.UpdateViewFromModel(1);
        EXPECT_EQ(bar.GetTextDrawable().GetText(), concatenate ? "S: 30%" : "30%");
        // A value between the ends must not leave a hide delay running, or the bar would vanish in
        // the middle of its work.
        EXPECT_FALSE(bar.isTimerRunning(IStatusBar::kHideTimer));
        Controller(1).mValue = 1.f;
        bar.UpdateViewFromModel(1);
        EXPECT_EQ(bar.GetTextDrawable().GetText(), "S");
        ASSERT_TRUE(bar.isTimerRunning(IStatusBar::kHideTimer));
        EXPECT_EQ(bar.getTimerInterval(IStatusBar::kHideTimer), 250);
        // Fires the hide delay by hand. With close on hide set, this stops the bar and makes the
        // component itself invisible.
        bar.timerCallback(IStatusBar::kHideTimer);
        EXPECT_FALSE(bar.IsRunning());
        EXPECT_FALSE(bar.isVisible()); // close on hide
    }
}

// While hidden, an update stores the value without starting the bar or any hide delay, so a later
// display can begin from current data.
TEST_F(BoundStatusBarTest, HiddenBarOnlyStoresItsParameters)
{
    StatusBarControlled<ProgressBar> bar(&mGenerator, {1, 2}, 1000, "Bar");
    bar.setVisible(false);
    Controller(1).mValue = 0.6f;
    bar.UpdateViewFromModel(1);
    // The parameter is a float, so the stored double equals 0.6f widened and not the double 0.6.
    EXPECT_DOUBLE_EQ(bar.GetProgress(), static_cast<double>(0.6f));
    EXPECT_FALSE(bar.IsRunning());
    EXPECT_FALSE(bar.isTimerRunning(IStatusBar::kHideTimer));
    // The status is still empty because an update reads just the parameter whose id it is given;
    // id 2 follows below.
    EXPECT_EQ(bar.GetStatusText(), "");
    bar.UpdateViewFromModel(2);
    EXPECT_EQ(bar.GetStatusText(), "S");
}

TEST_F(BoundStatusBarTest, EmptyStatusAtTheEndsStartsTheHideDelay)
{
    mStatus.clear();
    // Only the progress is bound: the status parameter is optional, and without it the bar has an
    // empty status.
    StatusBarControlled<ProgressBar> bar(&mGenerator, {1}, 400, "Bar");
    bar.setVisible(true);
    Controller(1).mValue = 0.5f;
    bar.UpdateViewFromModel(1);
    EXPECT_EQ(bar.GetTextDrawable().GetText(), "50%");
    // Goes back to 0 rather than on to 1, because both ends start the hide delay.
    Controller(1).mValue = 0.f;
    bar.UpdateViewFromModel(1);
    EXPECT_TRUE(bar.isTimerRunning(IStatusBar::kHideTimer));
    EXPECT_EQ(bar.getTimerInterval(IStatusBar::kHideTimer), 400);
    EXPECT_TRUE(bar.isVisible()); // close on hide is off by default
}

TEST_F(BoundStatusBarTest, WrongParameterKindsAreRefused)
{
    struct Case
    {
        std::vector<int32_t> mIds;
        const char* mMessage;
    };
    const Case cases[] = {
        {{2}, "StatusBar first param should be a float (Progress)"},
        {{1, 3}, "StatusBar first param should be data (Status)"},
    };
    for (const Case& c : cases)
    {
        try
        {
            StatusBarControlled<StatusBar> bar(&mGenerator, c.mIds, 1000, "Bar");
            // Reached only if the constructor accepts the wrong parameter kind. An exception of a
            // type other than CException is not caught here and fails the test too.
            ADD_FAILURE() << c.mMessage;
        }
        catch (const CException& inError)
        {
            EXPECT_NE(std::string(inError.what()).find(c.mMessage), std::string::npos) << inError.what();
        }
    }
}

TEST_F(StatusBarsBuildTest, FullHideDrawsNothingWhileStopped)
{
    // The opaque background makes the check meaningful: without full-hide, a stopped bar would be
    // expected to paint at least that colour.
    auto* bar = Build<ProgressBar>("progressbar", "full-hide=\"true\" bg-color=\"FFFF0000\"");
    ASSERT_NE(bar, nullptr) << mRig.mBuilder->GetLastError();
    bar->setVisible(true);
    juce::Image image(juce::Image::ARGB, 10, 10, true);
    {
        juce::Graphics g(image);
        bar->Draw(g);
    }
    EXPECT_EQ(image.getPixelAt(5, 5).getAlpha(), 0);
    CallProgressSlot(*bar, 0.5);
    {
        juce::Graphics g(image);
        bar->Draw(g);
    }
    // At 0.5 the filled part ends at x = 5 of 10, so x = 8 shows that the background is painted
    // again once the bar runs.
    EXPECT_GT(image.getPixelAt(8, 5).getAlpha(), 0);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
