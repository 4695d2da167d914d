/*
 * Checks where a scale puts its ticks and which value each tick carries. Most tests call the
 * static ComputeLayout, which takes settings, a length in pixels and a zoom and needs no component
 * on screen. The returned positions and labels are compared pair by pair, while sub ticks have
 * positions only. The last test goes through the UI builder instead, to cover attribute parsing,
 * the error messages and the factor applied to the labels.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basictools/math/mapping/PotardMappingUtils.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/meters/GraduationComponent.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Settings = GraduationComponent::Settings;

// Sets only the mapping, the step and the minimum distance. The other fields keep their defaults,
// which the first test shows to be bottom to top with no padding.
Settings Linear(float inMin, float inMax, float inStep, int inMinDistance = 15)
{
    Settings settings;
    settings.mMapping = MappingTools::ValueMapping(
        MappingTools::PotardMappingUtils::CreateMappingFromName("linear"), inMin, inMax);
    settings.mStep = inStep;
    settings.mMinDistance = inMinDistance;
    return settings;
}

void ExpectGraduations(const GraduationComponent::Layout& inLayout, const std::vector<float>& inPositions,
                       const std::vector<float>& inLabels, const std::string& inWhat)
{
    // Guards the indexing below. A fatal failure returns from this helper only, so the calling
    // test goes on with its next case. inLabels must be as long as inPositions, since one index
    // serves both.
    ASSERT_EQ(inLayout.mGraduations.size(), inPositions.size()) << inWhat;
    for (size_t i = 0; i < inPositions.size(); ++i)
    {
        EXPECT_NEAR(inLayout.mGraduations[i].mPosition, inPositions[i], 1e-3f) << inWhat << " #" << i;
        EXPECT_NEAR(inLayout.mGraduations[i].mLabel, inLabels[i], 1e-5f) << inWhat << " #" << i;
    }
}

void ExpectNear(const std::vector<float>& inActual, const std::vector<float>& inExpected, const std::string& inWhat)
{
    ASSERT_EQ(inActual.size(), inExpected.size()) << inWhat;
    for (size_t i = 0; i < inExpected.size(); ++i)
        EXPECT_NEAR(inActual[i], inExpected[i], 1e-3f) << inWhat << " #" << i;
}

TEST(GraduationComponentTest, TenthsOnTwoHundredPixelsFromTheBottom)
{
    // Position 200 is the bottom end and holds the lowest value. Each step of 0.1 moves 20 px up,
    // so 0.3 lands on 140.
    const auto layout = GraduationComponent::ComputeLayout(Linear(0.f, 1.f, 0.1f), 200.f, 1.f);
    ExpectGraduations(layout, {200, 180, 160, 140, 120, 100, 80, 60, 40, 20, 0},
                      {0.f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.f}, "bottom-to-top");
    EXPECT_TRUE(layout.mSubGraduations.empty());

    struct Case
    {
        const char* mWhat;
        int mStyle;
        int mPadding;
        float mZoom;
        std::vector<float> mPositions;
    };
    // Padding is taken off both ends: 200 px less 10 on each side leaves 180, so ten steps are 18
    // px apart and run from 190 to 10. Zoom scales the padding too: at 0.5 it is 5 px, leaving 90
    // of the 100 px and steps of 9.
    const Case cases[] = {
        {"top-to-bottom", GraduationComponent::kTopToBottom, 0, 1.f, {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200}},
        {"padding 10", GraduationComponent::kBottomToTop, 10, 1.f, {190, 172, 154, 136, 118, 100, 82, 64, 46, 28, 10}},
        {"padding 10 at zoom 0.5 on 100 px", GraduationComponent::kLeftToRight, 10, 0.5f,
         {5, 14, 23, 32, 41, 50, 59, 68, 77, 86, 95}},
    };
    for (const Case& c : cases)
    {
        // At half zoom the ticks are 9 px apart. A limit of 8 stays below that, so all eleven
        // ticks survive and the case tests padding alone.
        Settings settings = Linear(0.f, 1.f, 0.1f, c.mZoom < 1.f ? 8 : 15);
        settings.mStyle = c.mStyle;
        settings.mPadding = c.mPadding;
        const float length = c.mZoom < 1.f ? 100.f : 200.f;
        ExpectGraduations(GraduationComponent::ComputeLayout(settings, length, c.mZoom), c.mPositions,
                          {0.f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.f}, c.mWhat);
    }
}

TEST(GraduationComponentTest, CrowdedGraduationsAreDroppedAndBecomeSubTicks)
{
    // 20 px apart, 25 required: every other one goes.
    Settings settings = Linear(0.f, 1.f, 0.1f, 25);
    auto layout = GraduationComponent::ComputeLayout(settings, 200.f, 1.f);
    // Starting at 200, the tick at 180 is only 20 px away and goes, while 160 is 40 px away and
    // stays. The distance counts from the last tick kept, not from the last one tried.
    ExpectGraduations(layout, {200, 160, 120, 80, 40, 0}, {0.f, 0.2f, 0.4f, 0.6f, 0.8f, 1.f}, "min distance 25");
    // Without a sub step the dropped ticks leave no trace.
    EXPECT_TRUE(layout.mSubGraduations.empty());
    // With sub-graduations the dropped ones are drawn as sub ticks, without a distance check.
    settings.mSubStep = 0.5f;
    layout = GraduationComponent::ComputeLayout(settings, 200.f, 1.f);
    ExpectNear(layout.mSubGraduations, {180, 140, 100, 60, 20}, "dropped as sub ticks");

    // Exactly the min distance is not enough between graduations (the test is "more than"), and
    // is enough before the end (there the test is "less than"). Steps of 0.375 are exact: 200,
    // 125, 50, then the end at 0.
    struct Case
    {
        int mMinDistance;
        std::vector<float> mPositions;
        std::vector<float> mLabels;
    };
    // A step of 0.375 is 75 px here. The range isn't a whole number of steps, so the tick at the
    // upper end comes in addition to the stepped ones, and a stepped tick too close to it gives
    // way.
    const Case cases[] = {
        {50, {200, 125, 50, 0}, {0.f, 0.375f, 0.75f, 1.f}},
        {51, {200, 125, 0}, {0.f, 0.375f, 1.f}},  // 0.75 is closer than 51 to the end: removed
        // 0.375 is exactly 75 away: dropped; 0.75 is then closer than 75 to the end: removed.
        {75, {200, 0}, {0.f, 1.f}},
    };
    for (const Case& c : cases)
        ExpectGraduations(GraduationComponent::ComputeLayout(Linear(0.f, 1.f, 0.375f, c.mMinDistance), 200.f, 1.f),
                          c.mPositions, c.mLabels, "min distance " + std::to_string(c.mMinDistance));
}

TEST(GraduationComponentTest, SubGraduationsHalfWayAndTheirSpecialRuns)
{
    Settings settings = Linear(0.f, 1.f, 0.1f);
    // Half of the main step: 10 px against 20. Each of the ten gaps gets one sub tick in its
    // middle, 190 being halfway between 200 and 180.
    settings.mSubStep = 0.05f;
    auto layout = GraduationComponent::ComputeLayout(settings, 200.f, 1.f);
    ExpectNear(layout.mSubGraduations, {190, 170, 150, 130, 110, 90, 70, 50, 30, 10}, "half-way");

    // A reversed mapping steps downwards; the labels run from 1 to 0.
    Settings reversed = Linear(0.f, 1.f, 0.25f);
    // The step stays positive in the settings; the layout itself has to walk down from 1.
    // Positions still start at the bottom, so 200 now carries the label 1.
    reversed.mMapping.SetInverted(true);
    ExpectGraduations(GraduationComponent::ComputeLayout(reversed, 200.f, 1.f), {200, 150, 100, 50, 0},
                      {1.f, 0.75f, 0.5f, 0.25f, 0.f}, "reversed");

    // A range above the sub step: sub ticks only from the first run, at the values t themselves
    // (clamped to the start), and none after each graduation.
    Settings shifted = Linear(0.5f, 1.5f, 0.25f);
    shifted.mSubStep = 0.1f;
    layout = GraduationComponent::ComputeLayout(shifted, 200.f, 1.f);
    ExpectGraduations(layout, {200, 150, 100, 50, 0}, {0.5f, 0.75f, 1.f, 1.25f, 1.5f}, "0.5 .. 1.5");
    // The only sub tick sits on the start of the scale, where the clamp put it, so its position
    // can be compared exactly.
    EXPECT_EQ(layout.mSubGraduations, std::vector<float>({200.f}));

    // A zero step never advances: the two ends only.
    ExpectGraduations(GraduationComponent::ComputeLayout(Linear(0.f, 1.f, 0.f), 200.f, 1.f), {200, 0}, {0.f, 1.f},
                      "zero step");
}

TEST(GraduationComponentTest, CreationErrorsAndTheFactor)
{
    // Declared first so that it is destroyed last: JUCE has to be running for as long as the
    // components built below exist.
    juce::ScopedJuceInitialiser_GUI gui;
    RegisterWidgets();
    struct Case
    {
        const char* mAttributes;
        const char* mError;
    };
    // The first two cases fail because a parameter brings its own mapping. The padding of
    // 3000000000 is above 2147483647, the largest 32-bit int, so it must be reported and not
    // wrapped.
    const Case cases[] = {
        {"param=\"Gain\" mapping-min=\"2\"",
         "Graduation component G: can't define mapping-type, mapping-min or mapping-max if param is defined."},
        {"param=\"Gain\" mapping-type=\"linear\"",
         "Graduation component G: can't define mapping-type, mapping-min or mapping-max if param is defined."},
        {"style=\"sideways\"", "Graduation component G: unknown style 'sideways'."},
        {"padding=\"3000000000\"", "too big"},
    };
    for (const Case& c : cases)
    {
        DeclarativeUI::UIBuilderRig rig;
        // Gain has to exist, so that the cases using it fail on the conflicting mapping attributes
        // and not on an unknown parameter.
        rig.mGenerator.mParams[3] = {"Gain", {}, 0, 0.f};
        EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            std::string("<graduation title=\"G\" x=\"0\" y=\"0\" w=\"40\" h=\"200\" ") + c.mAttributes + "/>"))));
        EXPECT_THAT(rig.mBuilder->GetLastError(), ::testing::HasSubstr(c.mError)) << c.mAttributes;
    }

    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<graduation title=\"G\" x=\"0\" y=\"0\" w=\"40\" h=\"200\" mapping-min=\"-1\" mapping-max=\"1\" "
        "graduation-step=\"0.5\" factor=\"100\" style=\"top-to-bottom\" graduation-line-width=\"10\"/>"))))
        << rig.mBuilder->GetLastError();
    auto* graduation = dynamic_cast<GraduationComponent*>(rig.Find("G"));
    ASSERT_NE(graduation, nullptr);
    EXPECT_EQ(graduation->GetSettings().mLineDistance, 5.f); // half the line width
    // The factor changes labels only. The range -1 to 1 in steps of 0.5 gives five ticks 50 px
    // apart on a height of 200, and multiplying by 100 turns -0.5 into -50.
    ExpectGraduations(graduation->GetLayout(), {0, 50, 100, 150, 200}, {-100.f, -50.f, 0.f, 50.f, 100.f}, "factor");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
