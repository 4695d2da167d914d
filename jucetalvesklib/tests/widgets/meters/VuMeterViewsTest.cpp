/*
 * Checks how meters rise, fall and draw. MeterBallistics is stepped by hand, one call per tick,
 * with target, level and peak as plain fields. SoftVuMeter and ImageVuMeter are built from element
 * text by the fixture, fed through parameter 7 and then asked for their settings, zones, pixels,
 * signals or repaint decisions. Tests that feed a built meter set release-time to 0, so that the
 * level jumps to its target within the feed and no tick is needed. The frame lookup of the image
 * meter is tested on its own, without a widget.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/graphics/Gradient.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/meters/VuMeterViews.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/widgets/roundtrip/RoundTripRows.h"
#include "testsupport/widgets/RepaintCounter.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using DeclarativeUI::Components;
using DeclarativeUI::Description;

TEST(MeterBallisticsTest, LevelRisesAtOnceAndFallsOneReleaseStepPerTick)
{
    MeterBallistics meter;
    meter.mReleaseTicks = 10;
    meter.mTarget = 1.f;
    meter.StepLevel();
    EXPECT_EQ(meter.mLevel, 1.f);
    meter.mTarget = 0.25f;
    // The step is 1 / mReleaseTicks of full scale, here 0.1, whatever the distance to the target.
    // From 0.3 a full step would reach 0.2, so the level stops at the target 0.25 and stays there.
    const float expected[] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.25f, 0.25f};
    for (const float level : expected)
    {
        meter.StepLevel();
        EXPECT_NEAR(meter.mLevel, level, 1e-5f);
    }
    // Without release ticks the level follows the target exactly.
    meter.mReleaseTicks = 0;
    meter.mLevel = 0.9f;
    meter.StepLevel();
    EXPECT_EQ(meter.mLevel, 0.25f);
    // A level above full scale falls from at most 1.
    meter.mReleaseTicks = 10;
    meter.mLevel = 1.5f;
    meter.mTarget = 0.f;
    meter.StepLevel();
    // The first tick ends at exactly 1, not at 1.5 - 0.1 = 1.4 and not at 0.9.
    EXPECT_EQ(meter.mLevel, 1.f);
}

TEST(MeterBallisticsTest, PeakFollowsTheTargetHoldsThenFalls)
{
    struct Case
    {
        const char* mName;
        int mHold;
        int mRelease;
        bool mInfinite;
        std::vector<float> mPeaks; // after each tick at target 0.2, following a tick at 1.0
    };
    // With hold 3 and release 5 the peak stands for three ticks, then loses 1 / 5 = 0.2 per tick
    // until it meets the target 0.2. Without release ticks it drops to the target in one step once
    // the hold is over. An infinite peak ignores both counts.
    const Case cases[] = {
        {"hold 3, release 5", 3, 5, false, {1.f, 1.f, 1.f, 0.8f, 0.6f, 0.4f, 0.2f, 0.2f}},
        {"no hold, no release: drops to the target", 0, 0, false, {0.2f, 0.2f}},
        {"hold 2, no release", 2, 0, false, {1.f, 1.f, 0.2f}},
        {"infinite", 1, 5, true, {1.f, 1.f, 1.f, 1.f, 1.f, 1.f}},
    };
    for (const Case& c : cases)
    {
        MeterBallistics meter;
        meter.mShowPeak = true;
        meter.mPeakHoldTicks = c.mHold;
        meter.mPeakReleaseTicks = c.mRelease;
        meter.mInfinitePeak = c.mInfinite;
        meter.mTarget = 1.f;
        meter.StepPeak();
        // Capturing a peak loads the hold counter with the full hold; the capturing tick itself
        // uses none of it up.
        EXPECT_EQ(meter.mPeak, 1.f) << c.mName;
        EXPECT_EQ(meter.mHoldCounter, c.mHold) << c.mName;
        meter.mTarget = 0.2f;
        for (size_t i = 0; i < c.mPeaks.size(); ++i)
        {
            meter.StepPeak();
            EXPECT_NEAR(meter.mPeak, c.mPeaks[i], 1e-5f) << c.mName << " tick " << i;
        }
        // A higher value captures the peak again and restarts the hold.
        meter.mTarget = 0.9f;
        meter.StepPeak();
        // 0.9 is above the 0.2 that the finite cases have come down to, but below the 1 that an
        // infinite peak still holds.
        EXPECT_EQ(meter.mPeak, c.mInfinite ? 1.f : 0.9f) << c.mName;
    }
}

class SoftVuMeterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterWidgets();
    }

    // Wraps the attributes and children in one element titled M, 10 by 100 pixels and bound to the
    // parameter Level, builds it and finds the widget by its title. The result is null when the
    // description does not build or when M is not a T; after a failed build the builder's last
    // error tells the reason. Each call replaces mRig, so a meter from an earlier call must not be
    // used again.
    template <typename T = SoftVuMeter>
    T* Build(const std::string& inAttributes, const std::string& inChildren = {},
             const std::string& inElement = "softvumeter")
    {
        const std::string element = "<" + inElement + " title=\"M\" x=\"0\" y=\"0\" w=\"10\" h=\"100\" param=\"Level\" " +
                                    inAttributes + ">" + inChildren + "</" + inElement + ">";
        // A fresh builder for each description.
        mRig = std::make_unique<DeclarativeUI::UIBuilderRig>();
        // The element refers to the parameter by this name, while Feed uses the id 7.
        mRig->mGenerator.mParams[7] = {"Level", {}, 0, 0.f};
        if (!mRig->BuildText(Description(Components(element))))
            return nullptr;
        return dynamic_cast<T*>(mRig->Find("M"));
    }

    // The value has to be stored before the call, because UpdateViewFromModel passes just the id
    // and the meter fetches the value itself.
    void Feed(IVuMeter& ioMeter, float inAmplitude)
    {
        mRig->mGenerator.mParams[7].mNormalized = inAmplitude;
        ioMeter.UpdateViewFromModel(7);
    }

    // Starts from a transparent image of the meter's size, so for a meter 100 pixels high row y
    // shows about position (100 - y) / 100.
    static juce::Image Paint(SoftVuMeter& ioMeter)
    {
        juce::Image image(juce::Image::ARGB, ioMeter.getWidth(), ioMeter.getHeight(), true);
        juce::Graphics g(image);
        ioMeter.Draw(g);
        return image;
    }

    std::string ImageFile(const std::string& inName) const { return (mImages.Path() / inName).string(); }

    // Members are destroyed in reverse order: the rig first, then the image folder, and JUCE last.
    juce::ScopedJuceInitialiser_GUI mGui;
    ::Talvesk::Test::TempDir mImages{"kv-meter-images"};
    std::unique_ptr<DeclarativeUI::UIBuilderRig> mRig;
};

TEST_F(SoftVuMeterTest, SettingsTurnIntoTicksAndThePeakNeedsACursor)
{
    struct Case
    {
        const char* mAttributes;
        int mRelease;
        int mHold;
        int mPeakRelease;
        bool mShowPeak;
        bool mTimer;
    };
    // A time becomes time / 40 whole ticks, so 30 gives 0, 79 gives 1 and 1000 gives 25. The peak
    // release takes over the release time when it has no value of its own. A cursor size alone
    // does not show the peak: with hold and release both 0, as in the fourth case, it stays off.
    // The timer runs when the level has release ticks or the peak is shown.
    const Case cases[] = {
        {"", 10, 10, 10, false, true},
        {"release-time=\"30\"", 0, 10, 0, false, false},
        {"release-time=\"0\" peak-cursor-size=\"4\"", 0, 10, 0, true, true},
        {"release-time=\"0\" peak-cursor-size=\"4\" peak-hold-time=\"0\"", 0, 0, 0, false, false},
        {"release-time=\"200\" peak-release-time=\"1000\" peak-hold-time=\"79\" peak-cursor-size=\"2\"", 5, 1, 25,
         true, true},
    };
    for (const Case& c : cases)
    {
        SoftVuMeter* meter = Build(c.mAttributes);
        ASSERT_NE(meter, nullptr) << mRig->mBuilder->GetLastError();
        EXPECT_EQ(meter->GetBallistics().mReleaseTicks, c.mRelease) << c.mAttributes;
        EXPECT_EQ(meter->GetBallistics().mPeakHoldTicks, c.mHold) << c.mAttributes;
        EXPECT_EQ(meter->GetBallistics().mPeakReleaseTicks, c.mPeakRelease) << c.mAttributes;
        EXPECT_EQ(meter->GetBallistics().mShowPeak, c.mShowPeak) << c.mAttributes;
        EXPECT_EQ(meter->isTimerRunning(), c.mTimer) << c.mAttributes;
        if (c.mTimer)
        {
            EXPECT_EQ(meter->getTimerInterval(), 40);
        }
    }
}

TEST_F(SoftVuMeterTest, CreationErrorsNameTheProblem)
{
    struct Case
    {
        const char* mAttributes;
        const char* mChildren;
        const char* mError;
    };
    const Case cases[] = {
        {"vu-mapping=\"log\"", "", "vu-mappingargument for component Mis not a valid vu-meter mapping."},
        {"", "<optionalcolor threshold=\"-6\"/>", "Attribute (color) required not defined"},
        {"horizontal=\"maybe\"", "", "horizontal"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Build(c.mAttributes, c.mChildren), nullptr) << c.mAttributes;
        EXPECT_THAT(mRig->mBuilder->GetLastError(), ::testing::HasSubstr(c.mError)) << c.mAttributes;
    }
}

TEST_F(SoftVuMeterTest, TheLookAttributesCanBeReadAndSetAtRunTime)
{
    SoftVuMeter* meter =
        Build("backlight=\"0.5\" glow=\"0.25\"", "<optionalcolor color=\"ffffff00\" threshold=\"-20\"/>");
    ASSERT_NE(meter, nullptr) << mRig->mBuilder->GetLastError();
    const DeclarativeUI::AttributesTable& table = meter->GetAttributes();
    EXPECT_EQ(table.GetClassName(), "softvumeter");
    // The component's own entries come along.
    EXPECT_NE(table.FindAttribute("hover-text-color"), nullptr);
    struct Case
    {
        const char* mName;
        float mDefault;
        float mRead; // what the element set, or the default
        float mValue;
        // Reads the value from the meter itself, so the table's setter is checked against the
        // widget and not just against the table's own getter.
        std::function<float()> mStored;
    };
    const Case cases[] = {
        {"backlight", 0.f, 0.5f, 2.f, [&] { return meter->GetBacklight(); }},
        {"glow", 0.f, 0.25f, 0.4f, [&] { return meter->GetGlow(); }},
        {"glow-alpha", 0.2f, 0.2f, 0.6f, [&] { return meter->GetGlowAlpha(); }},
        {"separation-thickness", 1.f, 1.f, 3.f, [&] { return meter->GetSeparationThickness(); }},
    };
    // JUCE ignores repaint() on a hidden component, so the meter has to be visible for the counter
    // to see anything.
    meter->setVisible(true);
    auto& repaints = ::Talvesk::Test::RepaintCounter::AttachTo(*meter);
    for (const Case& c : cases)
    {
        const DeclarativeUI::AttributeDescriptor* entry = table.FindAttribute(c.mName);
        ASSERT_NE(entry, nullptr) << c.mName;
        EXPECT_FLOAT_EQ(entry->defaultValue.AsFloat(), c.mDefault) << c.mName;
        EXPECT_FLOAT_EQ(entry->getter(*meter).AsFloat(), c.mRead) << c.mName;
        repaints.Reset();
        entry->setter(*meter, DeclarativeUI::AttributeValue(c.mValue));
        EXPECT_FLOAT_EQ(c.mStored(), c.mValue) << c.mName;
        EXPECT_FLOAT_EQ(entry->getter(*meter).AsFloat(), c.mValue) << c.mName;
        EXPECT_GT(repaints.GetRepaints(), 0) << c.mName;
        // The same value again paints nothing.
        repaints.Reset();
        entry->setter(*meter, DeclarativeUI::AttributeValue(c.mValue));
        EXPECT_EQ(repaints.GetRepaints(), 0) << c.mName;
    }
}

// Each look attribute written on the element reads back through the table, and a meter that
// leaves it out has the default.
TEST_F(SoftVuMeterTest, EachLookAttributeWrittenReadsBackAndLeftOutHasItsDefault)
{
    using DeclarativeUI::AttributeValue;
    // The default 0.2 is given as a float because 0.2 has different float and double values; the
    // other numbers are exact in both.
    const RoundTrip::Row rows[] = {
        {"backlight", R"(backlight="1.5")", AttributeValue(1.5), AttributeValue(0.0)},
        {"glow", R"(glow="0.5")", AttributeValue(0.5), AttributeValue(0.0)},
        {"glow-alpha", R"(glow-alpha="0.75")", AttributeValue(0.75), AttributeValue(0.2f)},
        {"separation-thickness", R"(separation-thickness="2.5")", AttributeValue(2.5), AttributeValue(1.0)},
    };
    for (const RoundTrip::Row& row : rows)
    {
        SCOPED_TRACE(row.mWritten);
        for (const bool written : {true, false})
        {
            SoftVuMeter* meter = Build(written ? row.mWritten : std::string());
            ASSERT_NE(meter, nullptr) << mRig->mBuilder->GetLastError();
            RoundTrip::ExpectRead(*meter, row, written);
        }
    }
}

TEST_F(SoftVuMeterTest, ZoneThresholdsFromDecibelsOrParameterValuesAndTheSlots)
{
    SoftVuMeter* meter = Build("release-time=\"0\"", "<optionalcolor color=\"ffffff00\" threshold=\"-20\"/>"
                                                     "<optionalcolor color=\"ffff0000\" threshold=\"-6\"/>"
                                                     "<optionalclippingcolor color=\"ff0000ff\"/>");
    ASSERT_NE(meter, nullptr) << mRig->mBuilder->GetLastError();
    ASSERT_EQ(meter->GetZones().size(), 2u);
    // On the straight part of the curve a position is 1 + dB / 40: -20 dB gives 0.5 and -6 dB
    // gives 0.85.
    EXPECT_NEAR(meter->GetZones()[0].mThreshold, 0.5f, 1e-5f);
    EXPECT_NEAR(meter->GetZones()[1].mThreshold, 1.f + 0.5f * std::log10(std::pow(10.f, -0.3f)), 1e-5f);
    // Its default position, 1 + 1 / 40 = 1.025, lies past the end of the meter, so a level of up
    // to full scale does not reach it.
    ASSERT_TRUE(meter->GetClippingZone().has_value());
    // The clipping zone's default threshold is 1 dB.
    EXPECT_NEAR(meter->GetClippingZone()->mThreshold, 1.f + 0.5f * 0.05f, 1e-5f);
    EXPECT_EQ(meter->GetZones()[1].mColour, juce::Colour(0xffff0000u));

    // On the straight line -40 dB would give 0; the expected 0.15 shows that the curve is flatter
    // at the low end. The zones are not sorted again: index 1 keeps 0.15 although index 0 stands
    // at 0.5.
    meter->SetZoneThresholdDb(-40.0, 1);
    EXPECT_NEAR(meter->GetZones()[1].mThreshold, 0.15f, 1e-5f);
    // The value is an amplitude, not a position: 0.1 is -20 dB and so gives 0.5 again.
    meter->SetZoneThreshold(0.1, 0);
    EXPECT_NEAR(meter->GetZones()[0].mThreshold, 0.5f, 1e-5f);
    // Indexes outside the zones are ignored.
    meter->SetZoneThreshold(0.5, 2);
    meter->SetZoneThreshold(0.5, -1);
    EXPECT_NEAR(meter->GetZones()[0].mThreshold, 0.5f, 1e-5f);
    EXPECT_NEAR(meter->GetZones()[1].mThreshold, 0.15f, 1e-5f);

    // With the param mapping a threshold is the parameter value itself, with no decibel
    // conversion. This Build replaces the rig, so meter is not used below.
    SoftVuMeter* byValue = Build("vu-mapping=\"param\"", "<optionalcolor color=\"ffffff00\" threshold=\"0.25\"/>");
    ASSERT_NE(byValue, nullptr) << mRig->mBuilder->GetLastError();
    EXPECT_NEAR(byValue->GetZones()[0].mThreshold, 0.25f, 1e-6f);
    byValue->SetZoneThreshold(0.75, 0);
    EXPECT_NEAR(byValue->GetZones()[0].mThreshold, 0.75f, 1e-6f);
}

TEST_F(SoftVuMeterTest, EachStretchIsDrawnInItsZoneColour)
{
    const juce::Colour base(0xff00ff00u), yellow(0xffffff00u), red(0xffff0000u), blue(0xff0000ffu);
    // The separation is 0 so that no gap can fall on a sampled row. The clipping threshold of -0.5
    // dB lies at 0.9875, just above the 0.975 of the first feed.
    SoftVuMeter* meter =
        Build("release-time=\"0\" separation-thickness=\"0\"", "<optionalcolor color=\"ffffff00\" threshold=\"-20\"/>"
                                                            "<optionalcolor color=\"ffff0000\" threshold=\"-3\"/>"
                                                            "<optionalclippingcolor color=\"ff0000ff\" threshold=\"-0.5\"/>");
    ASSERT_NE(meter, nullptr) << mRig->mBuilder->GetLastError();
    meter->GetForeground().SetColour(base);
    meter->GetBackground().SetColour(juce::Colours::black);

    // -1 dB: below the clipping zone. Position 0.975: green up to 0.5, yellow to 0.925, then red.
    Feed(*meter, std::pow(10.f, -0.05f));
    juce::Image image = Paint(*meter);
    EXPECT_EQ(image.getPixelAt(5, 90), base);   // position 0.1
    EXPECT_EQ(image.getPixelAt(5, 30), yellow); // position 0.7
    EXPECT_EQ(image.getPixelAt(5, 6), red);     // position 0.94
    EXPECT_EQ(image.getPixelAt(5, 1), juce::Colour(juce::Colours::black)); // above the level: the track

    // A level exactly on a threshold is drawn in the zone below it.
    Feed(*meter, 0.1f);
    image = Paint(*meter);
    EXPECT_EQ(image.getPixelAt(5, 51), base);
    EXPECT_EQ(image.getPixelAt(5, 48), juce::Colour(juce::Colours::black));

    // At or above the clipping threshold the whole meter takes the clipping colour.
    Feed(*meter, 1.f);
    image = Paint(*meter);
    for (const int y : {90, 30, 2})
        EXPECT_EQ(image.getPixelAt(5, y), blue) << y;
}

TEST_F(SoftVuMeterTest, AnAngularForegroundShadesTheFirstZoneToTheBackgroundColour)
{
    // The linear type is the counter-check: its bottom row keeps the plain foreground colour,
    // while the angular type brings in the background colour there.
    for (const int32_t type : {Gradient::kLinear, Gradient::kAngular})
    {
        SoftVuMeter* meter = Build("release-time=\"0\" separation-thickness=\"0\"");
        ASSERT_NE(meter, nullptr) << mRig->mBuilder->GetLastError();
        meter->GetForeground().SetColour(juce::Colour(0xff00ff00u));
        meter->GetBackground().SetColour(juce::Colour(0xff0000ffu));
        meter->GetForeground().GetGradientForChange().mType = type;
        Feed(*meter, 1.f);
        const juce::Image image = Paint(*meter);
        // From the foreground colour at the top of the stretch to the background's at its bottom.
        const juce::Colour top = image.getPixelAt(5, 2);
        const juce::Colour bottom = image.getPixelAt(5, 97);
        if (type == Gradient::kAngular)
        {
            EXPECT_GT(top.getGreen(), 200) << top.toString();
            EXPECT_GT(bottom.getBlue(), 200) << bottom.toString();
            EXPECT_LT(bottom.getGreen(), 50) << bottom.toString();
        }
        else
            EXPECT_EQ(bottom, juce::Colour(0xff00ff00u));
    }
}

TEST_F(SoftVuMeterTest, RepaintOnlyWhenTheDrawnLengthChanges)
{
    SoftVuMeter* meter = Build("release-time=\"0\"");
    ASSERT_NE(meter, nullptr) << mRig->mBuilder->GetLastError();
    struct Case
    {
        float mOld;
        float mNew;
        bool mRepaint;
    };
    // 100 pixels: whole pixels at 0.01.
    const Case cases[] = {
        {0.5f, 0.505f, false}, {0.5f, 0.51f, true}, {0.004f, 0.f, true}, {0.f, 0.f, false}, {0.509f, 0.5f, false},
    };
    // Lengths are cut down to whole pixels, so 0.5, 0.505 and 0.509 all give 50. Going from 0.004
    // to 0 repaints although both are 0 whole pixels long: reaching zero counts as a change of its
    // own.
    for (const Case& c : cases)
        EXPECT_EQ(meter->NeedsRepaint(c.mOld, c.mNew, false), c.mRepaint) << c.mOld << " -> " << c.mNew;
}

TEST_F(SoftVuMeterTest, TheLevelSignalCarriesTheMeterPosition)
{
    SoftVuMeter* meter = Build("release-time=\"0\"");
    ASSERT_NE(meter, nullptr) << mRig->mBuilder->GetLastError();
    ::Talvesk::Test::SignalProbe probe;
    // The probe has to watch before the first feed. The signal carries the position 0.5, not the
    // amplitude 0.1.
    ASSERT_TRUE(probe.Watch<void(double)>(*meter, "ParameterValueChanged"));
    Feed(*meter, 0.1f);
    Feed(*meter, 0.f);
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"ParameterValueChanged(0.5)", "ParameterValueChanged(0)"}));
}

TEST_F(SoftVuMeterTest, ImageMeterFramesAndItsDerivedPeakStrip)
{
    juce::Image frame(juce::Image::ARGB, 10, 100, true);
    frame.clear(frame.getBounds(), juce::Colours::white);
    ASSERT_TRUE(::Talvesk::Test::WritePng(frame, ImageFile("meter.png")));
    // Ten frames and no peak image: the peak strip is looked for as meter10.png.
    EXPECT_EQ(Build<ImageVuMeter>("image-nb=\"10\" fg-image=\"" + ImageFile("meter.png") + "\"", "", "imagevumeter"),
              nullptr);
    EXPECT_THAT(mRig->mBuilder->GetLastError(),
                ::testing::HasSubstr("Can't find image " + ImageFile("meter10.png") + " for vumeter M"));
    EXPECT_EQ(Build<ImageVuMeter>("fg-image=\"nope.png\"", "", "imagevumeter"), nullptr);
    EXPECT_THAT(mRig->mBuilder->GetLastError(), ::testing::HasSubstr("Can't find image nope.png for vumeter M"));
    // With several frames a missing foreground is reported as an image strip; with a single frame,
    // as above, as an image.
    EXPECT_EQ(Build<ImageVuMeter>("image-nb=\"4\" fg-image=\"nope.png\"", "", "imagevumeter"), nullptr);
    EXPECT_THAT(mRig->mBuilder->GetLastError(), ::testing::HasSubstr("Can't find image strip nope.png for vumeter M"));
    EXPECT_EQ(Build<ImageVuMeter>("image-nb=\"2147483648\"", "", "imagevumeter"), nullptr);
    EXPECT_THAT(mRig->mBuilder->GetLastError(), ::testing::HasSubstr("too big"));

    // One frame: the meter image is its own peak image; the peak shows with the default hold.
    ImageVuMeter* meter =
        Build<ImageVuMeter>("image-nb=\"1\" release-time=\"0\" fg-image=\"" + ImageFile("meter.png") + "\"", "",
                            "imagevumeter");
    ASSERT_NE(meter, nullptr) << mRig->mBuilder->GetLastError();
    EXPECT_EQ(meter->GetImagePath("peak-image"), meter->GetImagePath("fg-image"));
    // No peak-cursor-size is given: unlike the soft meter, the image meter shows its peak without
    // one.
    EXPECT_TRUE(meter->GetBallistics().mShowPeak);
    EXPECT_EQ(meter->GetBallistics().mPeakHoldTicks, 10);
}

// The frame hooks run before the repaint question, so the question compares the new value's
// frame with the old value's: a move within one frame repaints nothing.
TEST_F(SoftVuMeterTest, AStripMeterRepaintsWhenItsFrameChanges)
{
    // Room for ten frames of 10 by 100 pixels. strip10.png must exist as well, since it is taken
    // as the peak strip and the build fails without it.
    juce::Image strip(juce::Image::ARGB, 10, 1000, true);
    ASSERT_TRUE(::Talvesk::Test::WritePng(strip, ImageFile("strip.png")));
    ASSERT_TRUE(::Talvesk::Test::WritePng(strip, ImageFile("strip10.png")));
    ImageVuMeter* meter = Build<ImageVuMeter>(
        "image-nb=\"10\" release-time=\"0\" fg-image=\"" + ImageFile("strip.png") + "\"", "", "imagevumeter");
    ASSERT_NE(meter, nullptr) << mRig->mBuilder->GetLastError();
    struct Case
    {
        float mOld;
        float mNew;
        bool mPeak;
        bool mRepaint;
    };
    // The frame is value * 10 cut to a whole number: 0.1 and 0.15 are both frame 1, 0.2 is frame
    // 2. 0.95 and 1 share frame 9, because a full level is clamped to the last frame. The peak
    // follows the same rule.
    const Case cases[] = {
        {0.1f, 0.15f, false, false}, {0.1f, 0.2f, false, true}, {0.95f, 1.f, false, false},
        {0.3f, 0.35f, true, false},  {0.3f, 0.4f, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(meter->NeedsRepaint(c.mOld, c.mNew, c.mPeak), c.mRepaint)
            << c.mOld << " -> " << c.mNew << (c.mPeak ? " peak" : "");
}

TEST(ImageVuMeterTest, StripIndexClampsToTheFrames)
{
    struct Case
    {
        int mCount;
        float mValue;
        int mIndex;
    };
    // The index is count * value cut to a whole number and kept between 0 and count - 1, so 1.5
    // gives 9 and -0.5 gives 0. NaN needs an answer of its own, as converting it to int is
    // undefined in C++; here it must give 0.
    const Case cases[] = {{10, 0.f, 0}, {10, 0.05f, 0}, {10, 0.1f, 1}, {10, 0.99f, 9}, {10, 1.f, 9},
                          {10, 1.5f, 9}, {10, -0.5f, 0}, {10, std::nanf(""), 0}, {2, 0.5f, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(ImageVuMeter::StripIndex(c.mCount, c.mValue), c.mIndex) << c.mCount << " " << c.mValue;
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
