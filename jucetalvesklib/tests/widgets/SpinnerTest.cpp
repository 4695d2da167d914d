/*
 * Checks a spinner widget built from a declarative description: its turn per tick, its on/off
 * slot, its behaviour when hidden and its attribute errors. The fixture registers the widgets,
 * builds one box named "Wait" through the rig and hands back the spinner, or null when the build
 * fails. The tests then call timerCallback() themselves instead of running a message loop, so the
 * number of ticks, and with it the expected angle, is exact.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/Spinner.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// The any_cast needs the exact stored type, SlotFunction<void(int)>; a slot registered with
// another signature throws instead of converting. The ASSERT leaves only this helper, so the
// calling test carries on after a missing slot.
void CallIntSlot(DeclarativeUI::Slots& ioTarget, const std::string& inSlot, int inArgument)
{
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(ioTarget.GetSlot(inSlot, entry));
    boost::any_cast<DeclarativeUI::SlotFunction<void(int)>>(entry.mValue)(inArgument);
}

class SpinnerTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterWidgets(); }

    Spinner* Build(const std::string& inAttributes)
    {
        if (!mRig.BuildText(DeclarativeUI::Description(
                DeclarativeUI::Components(DeclarativeUI::Box("Wait", inAttributes, "spinner")))))
            return nullptr;
        return dynamic_cast<Spinner*>(mRig.Find("Wait"));
    }

    // Declared before the rig so that JUCE is initialised before the rig is made and shut down
    // after it is gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    DeclarativeUI::UIBuilderRig mRig;
};

TEST_F(SpinnerTest, PeriodSetsTheStepOfEachTwentyMillisecondTick)
{
    Spinner* spinner = Build("period=\"2\"");
    ASSERT_NE(spinner, nullptr) << mRig.mBuilder->GetLastError();
    // 40 pi / 2000 per tick: one turn in 100 ticks.
    EXPECT_NEAR(spinner->GetStep(), 0.0628319f, 1e-6f);
    spinner->timerCallback();
    EXPECT_NEAR(spinner->GetTextDrawable().GetRotation(), 0.0628319f, 1e-6f);
    EXPECT_EQ(spinner->GetTextDrawable().GetRotationStyle(), 0);
    // Starts at 1 because one tick has already run above, which makes 100 in total.
    for (int i = 1; i < 100; ++i)
        spinner->timerCallback();
    // A full turn wraps back to (almost) upright.
    const float angle = spinner->GetTextDrawable().GetRotation();
    // Rounding over 100 float additions may leave the angle just above 0 or just below 2 pi, so
    // the shorter distance to upright is measured.
    EXPECT_LT(std::min(angle, 6.2831853f - angle), 1e-4f) << angle;
    EXPECT_GE(angle, 0.f);
    EXPECT_LT(angle, 6.2831853f);
}

TEST_F(SpinnerTest, NotSpinningStaysUprightUntilTheSlotTurnsItOn)
{
    Spinner* spinner = Build("period=\"1\" spinning=\"false\"");
    ASSERT_NE(spinner, nullptr) << mRig.mBuilder->GetLastError();
    EXPECT_FALSE(spinner->IsSpinning());
    EXPECT_FALSE(spinner->isTimerRunning());
    spinner->setVisible(true);
    // The argument 3 shows that a nonzero value other than 1 also means on.
    CallIntSlot(*spinner, "SetSpinning", 3);
    EXPECT_TRUE(spinner->IsSpinning());
    EXPECT_TRUE(spinner->isTimerRunning());
    spinner->timerCallback();
    EXPECT_GT(spinner->GetTextDrawable().GetRotation(), 0.f);
    CallIntSlot(*spinner, "SetSpinning", 0);
    EXPECT_FALSE(spinner->isTimerRunning());
    // Switching off resets the angle to exactly 0, unlike hiding, which keeps it.
    EXPECT_EQ(spinner->GetTextDrawable().GetRotation(), 0.f);
}

TEST_F(SpinnerTest, HidingStopsTheTimerAndTheAngleIsKept)
{
    Spinner* spinner = Build("period=\"1\"");
    ASSERT_NE(spinner, nullptr) << mRig.mBuilder->GetLastError();
    spinner->setVisible(true);
    spinner->SetSpinning(true);
    EXPECT_TRUE(spinner->isTimerRunning());
    spinner->timerCallback();
    spinner->timerCallback();
    const float angle = spinner->GetTextDrawable().GetRotation();
    EXPECT_NEAR(angle, 2.f * 0.1256637f, 1e-6f);
    spinner->setVisible(false);
    EXPECT_FALSE(spinner->isTimerRunning());
    // Visible again but on no desktop: not showing, so it stays stopped.
    spinner->setVisible(true);
    EXPECT_FALSE(spinner->isTimerRunning());
    spinner->SetSpinning(true);
    EXPECT_TRUE(spinner->isTimerRunning());
    // Exact equality holds because no tick has run since the angle was read: restarting alone must
    // not move it.
    EXPECT_EQ(spinner->GetTextDrawable().GetRotation(), angle);
}

TEST_F(SpinnerTest, PeriodIsRequiredAndPositive)
{
    struct Case
    {
        const char* mAttributes;
        const char* mMessage;
    };
    for (const Case c : {Case{"", "Attribute (period) required not defined"},
                         Case{"period=\"0\"", "period must be above 0"}})
    {
        EXPECT_EQ(Build(c.mAttributes), nullptr);
        EXPECT_NE(mRig.mBuilder->GetLastError().find(c.mMessage), std::string::npos)
            << mRig.mBuilder->GetLastError();
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
