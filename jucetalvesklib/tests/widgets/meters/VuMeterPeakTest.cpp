/*
 * Drives the peak readout and the clip light through fake controllers. A test writes a level or a
 * reset mode into a controller and then calls UpdateViewFromModel with its id, since the widget
 * reads the new value during that call. No test waits for a timer: they look at whether it runs
 * and at its interval, and call timerCallback themselves. The last test builds the readout from UI
 * text to check its attributes.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/meters/VuMeterPeak.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Two level parameters (1, 2) and a reset mode (9) over the fake controllers.
class VuMeterPeakTest : public ::testing::Test
{
protected:
    ::Talvesk::Test::FakeParameterController& Controller(int32_t inId)
    {
        // Looks only through the controllers made so far, so the widget that uses an id has to be
        // constructed before its level or mode is set.
        for (::Talvesk::Test::FakeParameterController* c : mGenerator.mMade)
            if (c->mParamId == inId)
                return *c;
        // A reference can't stand for "not found". GoogleTest reports the exception as a failure
        // of the running test.
        throw std::runtime_error("no controller");
    }
    template <typename T> void Level(T& ioWidget, int32_t inId, float inValue)
    {
        Controller(inId).mValue = inValue;
        ioWidget.UpdateViewFromModel(inId);
    }
    template <typename T> void Mode(T& ioWidget, int32_t inItem)
    {
        Controller(9).mCurrentItem = inItem;
        ioWidget.UpdateViewFromModel(9);
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
};

TEST_F(VuMeterPeakTest, ReadoutRefreshesOnClippingAndOnItsResetTimer)
{
    VuMeterPeakDisplay display("P", &mGenerator, {1, 2, 9}, 9);
    EXPECT_EQ(display.GetTextDrawable().GetText(), "-inf");
    // No reset mode chosen yet: a level below the clip zone changes nothing on screen.
    Level(display, 1, 0.5f);
    EXPECT_FALSE(display.isTimerRunning());
    EXPECT_EQ(display.GetTextDrawable().GetText(), "-inf");

    Mode(display, 2);
    EXPECT_TRUE(display.IsTimedReset());
    EXPECT_EQ(display.GetResetTimeMs(), 1500);
    Level(display, 2, 0.25f);
    // With a timed mode chosen, a level below the clip zone starts the timer and leaves the text
    // for the callback to refresh.
    ASSERT_TRUE(display.isTimerRunning());
    EXPECT_EQ(display.getTimerInterval(), 1500);
    // The refresh shows the largest level, then the timer stops until the next value.
    display.timerCallback();
    // Parameter 1 still stands at 0.5 and parameter 2 at 0.25. The larger one is shown, which is
    // -6.0 dB.
    EXPECT_EQ(display.GetTextDrawable().GetText(), "-6.0 dB\n");
    EXPECT_FALSE(display.isTimerRunning());

    // The clip zone starts at 0.999: shown at once, timer stopped.
    Level(display, 1, 0.9995f);
    EXPECT_FALSE(display.isTimerRunning());
    EXPECT_EQ(display.GetTextDrawable().GetText(), "-0.0 dB\n");
    Level(display, 1, 1.f);
    // Only a level of exactly 1 shows the word; 0.9995 above is in the clip zone too but prints as
    // a number.
    EXPECT_EQ(display.GetTextDrawable().GetText(), "CLIP");
    Level(display, 1, 0.998f);
    // 0.998 is just under the zone, so the readout goes back to waiting for its timer.
    EXPECT_TRUE(display.isTimerRunning());

    // Items 1 and above 3 keep the time; item 0 clears it.
    Mode(display, 3);
    EXPECT_EQ(display.GetResetTimeMs(), 3000);
    Mode(display, 1);
    EXPECT_FALSE(display.IsTimedReset());
    // The timed reset is off, but the 3000 from item 3 is still stored.
    EXPECT_EQ(display.GetResetTimeMs(), 3000);
    Mode(display, 0);
    EXPECT_FALSE(display.IsTimedReset());
    EXPECT_EQ(display.GetResetTimeMs(), 0);
    EXPECT_FALSE(display.isTimerRunning());

    // Silence everywhere: "-inf" again on a refresh (the double click does this).
    Controller(1).mValue = 0.f;
    Controller(2).mValue = 0.f;
    // No notification follows the two changes above, so the refresh itself has to read the
    // controllers.
    display.Refresh();
    EXPECT_EQ(display.GetTextDrawable().GetText(), "-inf");
}

TEST_F(VuMeterPeakTest, ClipLightGoesOutAfterTheTimeItsModeSelects)
{
    VuMeterClip clip("C", &mGenerator, {1, 9}, 1, 9);
    EXPECT_FALSE(clip.IsTimedReset());
    struct Case
    {
        int mItem;
        bool mTimed;
        int mTimeMs;
    };
    // Items 1 and 5 stand for the untimed choices. They come last, after 3000 was set, so their
    // time of 0 also shows that the clip light doesn't keep the old time as the readout does.
    const Case cases[] = {{0, true, 200}, {2, true, 1500}, {3, true, 3000}, {1, false, 0}, {5, false, 0}};
    for (const Case& c : cases)
    {
        Mode(clip, c.mItem);
        EXPECT_EQ(clip.GetResetMode(), c.mItem);
        EXPECT_EQ(clip.IsTimedReset(), c.mTimed) << c.mItem;
        EXPECT_EQ(clip.GetResetTimeMs(), c.mTimeMs) << c.mItem;
        // A mode change can itself leave a reset pending, so both the light and the timer are
        // cleared before the level is tried.
        clip.ResetClip();
        clip.stopTimer();

        // Exactly 0.999 already lights it. The timer stays off while the level is in the zone.
        Level(clip, 1, 0.999f);
        EXPECT_TRUE(clip.IsClipped()) << c.mItem;
        EXPECT_TRUE(clip.GetToggleState()) << c.mItem;
        EXPECT_FALSE(clip.isTimerRunning()) << c.mItem;
        Level(clip, 1, 0.5f);
        // The countdown begins when the level drops out of the zone, not when the light goes on,
        // and only in a timed mode.
        EXPECT_EQ(clip.isTimerRunning(), c.mTimed) << c.mItem;
        if (c.mTimed)
        {
            EXPECT_EQ(clip.getTimerInterval(), c.mTimeMs);
            clip.timerCallback();
            EXPECT_FALSE(clip.IsClipped());
            EXPECT_FALSE(clip.GetToggleState());
            EXPECT_FALSE(clip.isTimerRunning());
        }
        else
        {
            // Untimed: lit until the slot (or a click) puts it out.
            EXPECT_TRUE(clip.IsClipped()) << c.mItem;
            clip.ResetClip();
            EXPECT_FALSE(clip.GetToggleState());
        }
    }
}

TEST_F(VuMeterPeakTest, AModeChangeSchedulesOneResetAfterThePreviousTime)
{
    VuMeterClip clip("C", &mGenerator, {1, 9}, 1, 9);
    Mode(clip, 2);
    Mode(clip, 3);
    ASSERT_TRUE(clip.isTimerRunning());
    // The pending reset still uses the 1500 of the mode before, while 3000 is already stored for
    // the next one.
    EXPECT_EQ(clip.getTimerInterval(), 1500);
    EXPECT_EQ(clip.GetResetTimeMs(), 3000);
    // "reset-time" behaves the same way; 0 switches the timed reset off.
    clip.SetResetTime(700);
    // The same shift by one: the timer now runs with the stored 3000, and 700 waits its turn.
    EXPECT_EQ(clip.getTimerInterval(), 3000);
    EXPECT_EQ(clip.GetResetTimeMs(), 700);
    clip.SetResetTime(0);
    EXPECT_FALSE(clip.IsTimedReset());
    EXPECT_FALSE(clip.isTimerRunning());
}

TEST(VuMeterPeakBuildTest, ReadoutSettingsComeFromTheElementItself)
{
    juce::ScopedJuceInitialiser_GUI gui;
    RegisterWidgets();
    struct Case
    {
        const char* mAttributes;
        int mResetMs;
        const char* mText;
    };
    // Without attributes the time is 1500 and the unit is shown. A reset time that is no number
    // counts as 0, and a display-dB of 0 drops the unit but keeps the line feed.
    const Case cases[] = {
        {"", 1500, "-6.0 dB\n"},
        {"reset-time=\"250\" display-dB=\"0\"", 250, "-6.0\n"},
        {"reset-time=\"soon\" display-dB=\"true\"", 0, "-6.0 dB\n"},
    };
    for (const Case& c : cases)
    {
        DeclarativeUI::UIBuilderRig rig;
        rig.mGenerator.mParams[4] = {"Out", {}, 0, 0.5f};
        ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            std::string("<vumeterpeak title=\"P\" x=\"0\" y=\"0\" w=\"40\" h=\"12\" param=\"Out\" ") + c.mAttributes +
            "/>"))))
            << rig.mBuilder->GetLastError();
        auto* display = dynamic_cast<VuMeterPeakDisplay*>(rig.Find("P"));
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->GetResetTimeMs(), c.mResetMs) << c.mAttributes;
        // Puts the level of 0.5 into the text at once, without depending on the reset timer.
        display->Refresh();
        EXPECT_EQ(display->GetTextDrawable().GetText(), c.mText) << c.mAttributes;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
