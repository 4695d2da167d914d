/*
 * Drives a bar that fades in on a changed value, holds, and fades out, with a hand-stepped clock
 * in place of real time. MakeFade builds the slider and gives it the clock, Move changes the
 * parameter and notifies the slider, and stepping the clock then runs the fade whose opacity and
 * visibility are checked. The clock has to be set before the first Move, or the fade would not
 * follow the steps.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithAutoFade.h"

#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"
#include "testsupport/widgets/ManualClock.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using AutoFade = TestBar<WithAutoFade>;

class AutoFadeTest : public FeatureTest
{
protected:
    // The element's param='5' is the id that Move notifies, so the two must stay the same.
    std::unique_ptr<AutoFade> MakeFade(const std::string& inAttributes)
    {
        auto slider = Make<AutoFade>("<s param='5' " + inAttributes + "/>");
        slider->SetFadeClock(mClock);
        return slider;
    }
    // A new value of the main parameter, notified.
    void Move(AutoFade& ioSlider, float inValue)
    {
        // Writes to the parameter the generator made last, so ioSlider has to be the slider built
        // most recently.
        mGenerator.Param(mGenerator.mMade.size() - 1).mValue = inValue;
        ioSlider.UpdateViewFromModel(5);
    }
    ::Talvesk::Test::ManualClock mClock;
};

TEST_F(AutoFadeTest, TimesFromTheElement)
{
    struct Case
    {
        std::string mAttributes;
        uint32_t mFadeIn;
        uint32_t mIdle;
        uint32_t mFadeOut;
        bool mHide;
    };
    // An idle time that is not given follows the fade-in time (300 gives 300), while the fade-out
    // time stays at 100. The times are unsigned, so -1 wraps to 4294967295.
    const Case cases[] = {
        {"", 100, 100, 100, false},
        {"fade-in-time-ms='300'", 300, 300, 100, false},
        {"fade-in-time-ms='300' idle-time-ms='50'", 300, 50, 100, false},
        {"fade-out-time-ms='-1'", 100, 100, 4294967295u, false},
        {"hide-when-transparent='2'", 100, 100, 100, true},
        {"hide-when-transparent='0'", 100, 100, 100, false},
    };
    for (const Case& c : cases)
    {
        mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.7f; };
        auto slider = MakeFade(c.mAttributes);
        EXPECT_EQ(slider->mFadeInTime, c.mFadeIn) << c.mAttributes;
        EXPECT_EQ(slider->mIdleTime, c.mIdle) << c.mAttributes;
        EXPECT_EQ(slider->mFadeOutTime, c.mFadeOut) << c.mAttributes;
        EXPECT_EQ(slider->mHideWhenTransparent, c.mHide) << c.mAttributes;
        // Transparent after loading, whatever the value.
        EXPECT_FLOAT_EQ(slider->getAlpha(), 0.0f) << c.mAttributes;
    }
}

TEST_F(AutoFadeTest, FadesInHoldsAndFadesOut)
{
    auto slider = MakeFade("");
    slider->setVisible(true);
    // The same value again, or a first notice after another parameter, shows nothing.
    slider->UpdateViewFromModel(5);
    EXPECT_FALSE(slider->GetFadeTimer()->IsRunning());
    Move(*slider, 0.3f);
    ASSERT_TRUE(slider->GetFadeTimer()->IsRunning());
    struct Step
    {
        double mAdvance;
        float mAlpha;
    };
    // Ticks every 17 ms while fading; the idle check 100 ms after the fade-in ended.
    const Step steps[] = {{17.0, 0.17f}, {17.0, 0.34f}, {68.0, 1.0f},
                          {100.0, 1.0f}, {17.0, 0.83f}, {85.0, 0.0f}};
    // The advances add up to 17, 34, 102, 202, 219 and 304 ms. The sixth tick, at 102 ms, would
    // give 1.02 and is held at 1.
    for (const Step& s : steps)
    {
        mClock.Step(s.mAdvance);
        EXPECT_NEAR(slider->getAlpha(), s.mAlpha, 0.011f) << mClock.GetMilliseconds();
    }
    EXPECT_FALSE(slider->GetFadeTimer()->IsRunning());
    // Only hide-when-transparent hides it.
    EXPECT_TRUE(slider->isVisible());
}

TEST_F(AutoFadeTest, ActivityDuringAFadeOutTurnsBackFromItsOpacity)
{
    auto slider = MakeFade("");
    Move(*slider, 0.3f);
    // Six ticks end the fade-in at 102 ms and the idle time adds 100, so the fade-out starts at
    // 202 ms.
    mClock.Step(202.0);
    ASSERT_TRUE(slider->GetFadeTimer()->IsFadingOut());
    mClock.Step(51.0);
    EXPECT_NEAR(slider->getAlpha(), 0.49f, 0.011f);
    Move(*slider, 0.4f);
    // Three ticks out left 1 - 0.51 = 0.49, and one tick in adds 0.17. A fade restarted from zero
    // would show 0.17 here.
    mClock.Step(17.0);
    EXPECT_NEAR(slider->getAlpha(), 0.66f, 0.011f);
}

TEST_F(AutoFadeTest, ForcedFadeInHoldsTheSliderShown)
{
    auto slider = MakeFade("hide-when-transparent='1'");
    slider->SetForceFadeIn(1);
    mClock.Step(5000.0);
    EXPECT_FLOAT_EQ(slider->getAlpha(), 1.0f);
    EXPECT_TRUE(slider->isVisible());
    slider->SetForceFadeIn(0);
    // Long enough for the 100 ms idle time and the 100 ms fade-out to pass after the release.
    mClock.Step(400.0);
    EXPECT_FLOAT_EQ(slider->getAlpha(), 0.0f);
    EXPECT_FALSE(slider->isVisible());
    Move(*slider, 0.9f);
    // Visible again from the notification itself, before the clock moves.
    EXPECT_TRUE(slider->isVisible());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
