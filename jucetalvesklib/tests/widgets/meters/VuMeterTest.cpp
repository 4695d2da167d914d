/*
 * Steps a VuMeter by hand: a fake parameter controller holds the amplitude, UpdateViewFromModel
 * makes the meter read it, and Update(true) stands for one timer tick, so a fall can be followed
 * step by step. The first tests build the meter from a Settings object and look at its level, peak
 * and painted pixels. The last one builds it from element text through the UI builder and checks
 * the error messages and the resulting settings. An amplitude goes through the meter's curve
 * first: 0.1 lands at position 0.5 and 1 at position 1.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/meters/MeterCurve.h"
#include "jucetalvesklib/src/widgets/meters/VuMeter.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
class VuMeterTest : public ::testing::Test
{
protected:
    // Writes to the first controller made and updates id 1, so it fits a meter that was built
    // first and with id 1.
    void Feed(VuMeter& ioMeter, float inAmplitude)
    {
        mGenerator.mMade.front()->mValue = inAmplitude;
        ioMeter.UpdateViewFromModel(1);
    }

    // Declared first so that JUCE is running before the other members exist and is shut down after
    // them.
    juce::ScopedJuceInitialiser_GUI mGui;
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
};

TEST_F(VuMeterTest, ANewMaximumShowsAtNineTenthsAndFallsAStepPerUpdate)
{
    VuMeter meter("V", &mGenerator, 1, {});
    EXPECT_TRUE(meter.isTimerRunning());
    Feed(meter, 1.f); // position 1
    EXPECT_NEAR(meter.GetLevel(), 0.9f, 1e-6f);
    mGenerator.mMade.front()->mValue = 0.f;
    // The feed has already taken the first step, so the count starts at 2: update 2 gives 0.8 and
    // update 10 gives 0.
    for (int update = 2; update <= 10; ++update)
    {
        meter.Update(true);
        EXPECT_NEAR(meter.GetLevel(), 1.f - 0.1f * static_cast<float>(update), 1e-5f) << update;
    }
    meter.Update(true);
    EXPECT_EQ(meter.GetLevel(), 0.f);

    // Under 40 ms to zero: each maximum falls by its whole value at once.
    VuMeter::Settings quick;
    // Whole-number division: 30 / 40 is 0 ticks, not 0.75.
    quick.mFallTicks = 30 / 40;
    VuMeter empty("E", &mGenerator, 2, quick);
    // The newest controller belongs to the meter just built; front() is still that of the first
    // meter.
    mGenerator.mMade.back()->mValue = 0.5f;
    empty.UpdateViewFromModel(2);
    EXPECT_EQ(empty.GetLevel(), 0.f);

    // Without going back to zero the level follows the mapped value exactly.
    VuMeter::Settings follow;
    follow.mGoBackToZero = false;
    VuMeter plain("P", &mGenerator, 3, follow);
    EXPECT_FALSE(plain.isTimerRunning());
    mGenerator.mMade.back()->mValue = 0.1f;
    plain.UpdateViewFromModel(3);
    EXPECT_NEAR(plain.GetLevel(), 0.5f, 1e-6f);
}

TEST_F(VuMeterTest, ThePeakHoldsThenFallsWithTheLevel)
{
    VuMeter::Settings settings;
    settings.mShowPeak = true;
    settings.mPeakHoldTicks = 3;
    settings.mFallTicks = 4;
    VuMeter meter("V", &mGenerator, 1, settings);
    Feed(meter, 1.f);
    EXPECT_EQ(meter.GetLevel(), 1.f);
    EXPECT_EQ(meter.GetPeak(), 1.f);
    EXPECT_EQ(meter.GetHoldCounter(), 3 + 4);
    // The level eases towards the new target by a fifth, then falls by the shared step
    // (peak - level) / min(hold counter, fall ticks); the peak holds while the counter is above
    // the fall ticks and then falls by that step.
    Feed(meter, 0.f);
    // A fifth off 1 leaves 0.8, and the shared step (1 - 0.8) / 4 = 0.05 brings it to 0.75.
    EXPECT_NEAR(meter.GetLevel(), 0.75f, 1e-6f);
    struct Tick
    {
        float mLevel;
        float mPeak;
    };
    // On these ticks the level keeps four fifths of its last value: 0.75, 0.6, 0.48, 0.384. The
    // third tick is the first on which the peak moves, by (1 - 0.384) / 4 = 0.154, which leaves
    // 0.846.
    const Tick ticks[] = {{0.6f, 1.f}, {0.48f, 1.f}, {0.384f, 0.846f}};
    for (const Tick& t : ticks)
    {
        meter.Update(true);
        EXPECT_NEAR(meter.GetLevel(), t.mLevel, 1e-5f);
        EXPECT_NEAR(meter.GetPeak(), t.mPeak, 1e-5f);
    }
    float previous = meter.GetPeak();
    // With the hold used up and the target at 0, the peak must neither rise again nor pass below
    // zero.
    for (int tick = 0; tick < 40; ++tick)
    {
        meter.Update(true);
        EXPECT_LE(meter.GetPeak(), previous + 1e-6f) << tick;
        EXPECT_GE(meter.GetPeak(), 0.f) << tick;
        previous = meter.GetPeak();
    }
}

TEST_F(VuMeterTest, WithoutImagesTheBarAndItsEdgeLine)
{
    VuMeter::Settings settings;
    settings.mGoBackToZero = false;
    settings.mEdgeColour = juce::Colour(0xffffffffu);
    VuMeter meter("V", &mGenerator, 1, settings);
    meter.setSize(10, 100);
    meter.LayoutChildren();
    EXPECT_EQ(meter.GetEdgePixels(), 4);
    meter.GetBackground().SetColour(juce::Colour(0xff0000ffu));
    Feed(meter, 0.1f); // half the meter
    juce::Image image(juce::Image::ARGB, 10, 100, true);
    {
        juce::Graphics g(image);
        meter.Draw(g);
    }
    // Position 0.5 of 100 rows fills rows 50 to 99 in the background colour. The edge covers the
    // top four of them, and the rows above stay transparent.
    EXPECT_EQ(image.getPixelAt(5, 90), juce::Colour(0xff0000ffu));
    EXPECT_EQ(image.getPixelAt(5, 52), juce::Colour(0xffffffffu)); // the edge: rows 50..53
    EXPECT_EQ(image.getPixelAt(5, 45).getAlpha(), 0);
}

TEST(VuMeterBuildTest, AttributesImagesAndErrors)
{
    juce::ScopedJuceInitialiser_GUI gui;
    RegisterWidgets();
    ::Talvesk::Test::TempDir images("kv-vumeter");
    juce::Image frame(juce::Image::ARGB, 10, 100, true);
    ASSERT_TRUE(::Talvesk::Test::WritePng(frame, (images.Path() / "meter.png").string()));
    // Nothing is written under this name, so the build fails at the strip itself. With meter.png
    // the foreground exists and the failure comes from the derived name meter10.png.
    const std::string bundle = (images.Path() / "meter.astr").string();
    struct Case
    {
        std::string mAttributes;
        std::string mError;
    };
    const Case cases[] = {
        {"horizontal=\"maybe\"", "Invalid argument for attribute "},
        {"fg-image=\"nope.png\"", "Can't find image nope.png for vumeter V"},
        {"image-nb=\"10\" fg-image=\"" + (images.Path() / "meter.png").string() + "\"",
         "Can't find image " + (images.Path() / "meter10.png").string() + " for vumeter V"},
        {"image-nb=\"10\" fg-image=\"" + bundle + "\"", "Can't find image strip " + bundle + " for vumeter V"},
    };
    for (const Case& c : cases)
    {
        DeclarativeUI::UIBuilderRig rig;
        rig.mGenerator.mParams[1] = {"Out", {}, 0, 0.f};
        EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            "<vumeter title=\"V\" x=\"0\" y=\"0\" w=\"10\" h=\"100\" param=\"Out\" " + c.mAttributes + "/>"))));
        EXPECT_THAT(rig.mBuilder->GetLastError(), ::testing::HasSubstr(c.mError)) << c.mAttributes;
    }
    struct VuMeterSettings
    {
        std::string mAttributes;
        bool mShowPeak;
        int mHold;
        int mFall;
    };
    // Times become whole ticks of 40 ms: 800 gives 20 and 79 gives 1. Both counts are 10 when
    // their attribute is left out.
    const VuMeterSettings settings[] = {
        {"", false, 10, 10},
        // Read only with "show-peak" present.
        {"time-show-peak=\"800\" time-to-zero=\"79\"", false, 10, 1},
        {"show-peak=\"1\" time-show-peak=\"800\"", true, 20, 10},
    };
    for (const VuMeterSettings& s : settings)
    {
        DeclarativeUI::UIBuilderRig rig;
        rig.mGenerator.mParams[1] = {"Out", {}, 0, 0.f};
        ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            "<vumeter title=\"V\" x=\"0\" y=\"0\" w=\"10\" h=\"100\" param=\"Out\" " + s.mAttributes + "/>"))))
            << rig.mBuilder->GetLastError();
        auto* meter = dynamic_cast<VuMeter*>(rig.Find("V"));
        ASSERT_NE(meter, nullptr);
        EXPECT_EQ(meter->GetSettings().mShowPeak, s.mShowPeak) << s.mAttributes;
        EXPECT_EQ(meter->GetSettings().mPeakHoldTicks, s.mHold) << s.mAttributes;
        EXPECT_EQ(meter->GetSettings().mFallTicks, s.mFall) << s.mAttributes;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
