// A cable on an injected clock: how many steps a tick runs, the fixed ends, a weightless cable,
// the hover fading, the repaint threshold and area, the tube's strokes and colour ramp, and the
// guards against diverging steps and bad rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "jucetalvesklib/src/widgets/cables/Cable.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
class CableTest : public ::testing::Test
{
protected:
    // A still cable: no mass, so nothing moves while the fading is looked at.
    static CableParameters Still()
    {
        CableParameters p;
        p.mMass = 0.0;
        p.mFingerActive = false;
        p.mFingerStrength = 50.0;
        return p;
    }
    juce::ScopedJuceInitialiser_GUI mJuce;
};

TEST_F(CableTest, ATickRunsOneStepPerTenMillisecondsBetweenOneAndAHundred)
{
    struct Case
    {
        int64_t mFirst;
        int64_t mSecond;
        int mSteps;
    };
    const Case cases[] = {
        {0, 5, 1}, {0, 19, 1}, {0, 25, 2}, {1000, 1999, 99}, {0, 2000, 100}, {500, 400, 1}, {0, 0, 1},
    };
    CableParameters parameters;
    for (const Case& c : cases)
    {
        Cable cable("Cable", 0.0, 0.0, 100.0, 0.0, &parameters);
        cable.Step(c.mFirst);
        cable.Step(c.mSecond);
        EXPECT_EQ(cable.GetLastStepCount(), c.mSteps) << c.mFirst << " -> " << c.mSecond;
    }
}

TEST_F(CableTest, TheEndsStayWhereTheyWereSetAndTheMiddleSags)
{
    CableParameters parameters;
    parameters.mGravity = 5000.0;
    parameters.mFingerActive = true;
    parameters.mFingerX = 150.0;
    parameters.mFingerY = 105.0;
    Cable cable("Cable", 10.0, 100.0, 400.0, 120.0, &parameters);
    const auto& points = cable.GetPoints();
    ASSERT_EQ(points.size(), 40u);
    // Evenly spaced on the segment, the depth 0 at the ends and about 50 in the middle.
    EXPECT_DOUBLE_EQ(points[13].mPosition.x, 10.0 + 390.0 * 13.0 / 39.0);
    EXPECT_DOUBLE_EQ(points[13].mPosition.y, 100.0 + 20.0 * 13.0 / 39.0);
    EXPECT_DOUBLE_EQ(points[0].mDepth, 0.0);
    EXPECT_DOUBLE_EQ(points[39].mDepth, 0.0);
    EXPECT_NEAR(points[19].mDepth, 50.0, 0.1);
    EXPECT_FALSE(points[0].mMovable);
    EXPECT_FALSE(points[39].mMovable);
    EXPECT_TRUE(points[1].mMovable);
    EXPECT_EQ(points[0].mPrevious, nullptr);
    EXPECT_EQ(points[39].mNext, nullptr);
    EXPECT_EQ(points[1].mPrevious, &points[0]);
    const double middle = points[20].mPosition.y;
    for (int64_t now = 10; now <= 3000; now += 25)
        cable.Step(now);
    EXPECT_EQ(points[0].mPosition, juce::Point<double>(10.0, 100.0));
    EXPECT_EQ(points[39].mPosition, juce::Point<double>(400.0, 120.0));
    EXPECT_GT(points[20].mPosition.y, middle + 20.0);
    EXPECT_EQ(cable.GetResetCount(), 0);
}

TEST_F(CableTest, AWeightlessCableDoesNotMove)
{
    CableParameters parameters;
    parameters.mMass = 0.0;
    parameters.mGravity = 1.0e6;
    Cable cable("Cable", 0.0, 0.0, 390.0, 0.0, &parameters);
    for (const CablePoint& point : cable.GetPoints())
        EXPECT_EQ(point.mInverseMass, 0.0);
    for (int64_t now = 0; now <= 5000; now += 1000)
        cable.Step(now);
    for (size_t i = 0; i < cable.GetPoints().size(); ++i)
    {
        EXPECT_NEAR(cable.GetPoints()[i].mPosition.x, 10.0 * static_cast<double>(i), 1e-9) << i;
        EXPECT_EQ(cable.GetPoints()[i].mPosition.y, 0.0) << i;
    }
}

TEST_F(CableTest, AHoveredCableFadesAfterThreeHundredMillisecondsAndNotNearItsEnds)
{
    CableParameters parameters = Still();
    // Points every 10 pixels from (100, 100) to (490, 100).
    Cable cable("Cable", 100.0, 100.0, 490.0, 100.0, &parameters);
    juce::Component& style = cable.GetStyle();
    const auto tick = [&](int64_t inNow) { cable.Step(inNow); return style.getAlpha(); };
    constexpr float kStep = 1.0f / 255.0f;

    // The mouse over the middle, 30 pixels below it: nothing before 300 ms, then 0.1 down per
    // tick to 0.2.
    parameters.mFingerX = 300.0;
    parameters.mFingerY = 130.0;
    EXPECT_NEAR(tick(0), 1.0f, kStep);
    EXPECT_NEAR(tick(300), 1.0f, kStep);
    EXPECT_NEAR(tick(301), 0.9f, kStep);
    EXPECT_NEAR(tick(400), 0.8f, 2 * kStep);
    for (int64_t now = 500; now < 1500; now += 100)
        tick(now);
    EXPECT_NEAR(style.getAlpha(), 0.2f, kStep);

    // Held mouse: the alpha is left alone.
    cable.SetMouseHeld(true);
    parameters.mFingerY = 1000.0;
    EXPECT_NEAR(tick(1600), 0.2f, kStep);
    cable.SetMouseHeld(false);

    // Within 20 pixels of an end (a squared distance of 400 still counts): back up to 0.8.
    struct Case
    {
        double mX;
        double mY;
        bool mRises;
    };
    const Case cases[] = {
        {100.0, 120.0, true},   // 20 pixels below the first point
        {490.0, 80.0, true},    // 20 pixels above the last point
        {100.0, 120.5, false},  // just beyond, still closer than 50 to the cable
        {300.0, 150.0, true},   // 50 away from the nearest point: not hovered
        {300.0, 149.9, false},
    };
    int64_t now = 2000;
    for (const Case& c : cases)
    {
        // Start each case faded and with the hover clock just cleared.
        style.setAlpha(0.2f);
        parameters.mFingerX = 300.0;
        parameters.mFingerY = 1000.0;
        tick(now);
        style.setAlpha(0.5f);
        parameters.mFingerX = c.mX;
        parameters.mFingerY = c.mY;
        now += 400;
        EXPECT_NEAR(tick(now), c.mRises ? 0.6f : 0.4f, 2 * kStep) << c.mX << ", " << c.mY;
    }
    for (int i = 0; i < 10; ++i)
    {
        parameters.mFingerX = 100.0;
        parameters.mFingerY = 110.0;
        now += 50;
        tick(now);
    }
    EXPECT_NEAR(style.getAlpha(), 0.8f, kStep);

    // With the finger on, the cable is pushed instead of faded.
    parameters.mFingerActive = true;
    style.setAlpha(0.5f);
    parameters.mFingerX = 300.0;
    parameters.mFingerY = 105.0;
    EXPECT_NEAR(tick(now + 1000), 0.5f, kStep);
}

TEST_F(CableTest, SmallMovementsDoNotRepaintAndLargerOnesRepaintTheOldAndNewSegments)
{
    CableParameters parameters;
    Cable cable("Cable", 0.0, 100.0, 390.0, 100.0, &parameters);
    CableStyle& style = cable.GetStyle();
    style.setVisible(true);
    cable.UpdateIfMoved();
    // Extent (0, 100)..(390, 100) with a margin of 10.
    EXPECT_EQ(style.getBounds(), juce::Rectangle<int>(-10, 90, 410, 20));
    EXPECT_EQ(style.GetDrawnPositions()[20], juce::Point<int>(200, 100));

    // Ten points a pixel off sum to 10: no update. Eleven: one.
    auto& points = cable.GetPoints();
    for (size_t i = 1; i <= 10; ++i)
        points[i].mPosition.y += 1.0;
    cable.UpdateIfMoved();
    EXPECT_EQ(style.GetDrawnPositions()[1], juce::Point<int>(10, 100));
    points[11].mPosition.y += 1.0;
    cable.UpdateIfMoved();
    EXPECT_EQ(style.GetDrawnPositions()[1], juce::Point<int>(10, 101));
    for (size_t i = 1; i <= 11; ++i)
        points[i].mPosition.y -= 1.0;
    cable.UpdateIfMoved();
    EXPECT_EQ(style.GetDrawnPositions()[1], juce::Point<int>(10, 100));

    // One point pulled 121 pixels down: the bounds grow, and the repainted area is the union of
    // the old segment boxes (x 5..405, y 5..15 in the component) and the new ones (down to 136).
    points[20].mPosition.y = 221.0;
    cable.UpdateIfMoved();
    EXPECT_EQ(style.getBounds(), juce::Rectangle<int>(-10, 90, 410, 141));
    EXPECT_EQ(style.GetLastDirtyArea(), juce::Rectangle<int>(5, 5, 400, 131));
    // The path runs through the points in the component's coordinates.
    EXPECT_TRUE(style.GetPath().getBounds().contains(juce::Rectangle<float>(10.0f, 10.0f, 390.0f, 121.0f)));
}

TEST_F(CableTest, TheTubeIsDrawnInPassesFromTheRamp)
{
    struct Case
    {
        int mThickness;
        std::vector<CablePass> mPasses;
    };
    const Case cases[] = {
        {5, {{10.0f / 3.0f, 0, true}, {7.0f / 3.0f, 170, false}, {4.0f / 3.0f, 255, false}}},
        // 2: one pass, the light entry (no division by T - 2 = 0).
        {2, {{4.0f / 3.0f, 255, true}}},
        {1, {{2.0f / 3.0f, 0, true}}},
        {6, {{4.0f, 0, true}, {3.0f, 128, false}, {2.0f, 255, false}}},
        {0, {}},
        {-3, {}},
    };
    for (const Case& c : cases)
    {
        const std::vector<CablePass> passes = CableStyle::Passes(c.mThickness);
        ASSERT_EQ(passes.size(), c.mPasses.size()) << c.mThickness;
        for (size_t i = 0; i < passes.size(); ++i)
        {
            EXPECT_NEAR(passes[i].mWidth, c.mPasses[i].mWidth, 1e-4f) << c.mThickness << " pass " << i;
            EXPECT_EQ(passes[i].mRampIndex, c.mPasses[i].mRampIndex) << c.mThickness << " pass " << i;
            EXPECT_EQ(passes[i].mHalfAlpha, c.mPasses[i].mHalfAlpha) << c.mThickness << " pass " << i;
        }
    }
}

TEST_F(CableTest, TheRampRunsFromTheDarkToTheLightShade)
{
    CableStyle style("Cable");
    style.SetCableColour(juce::Colour(0x80FF0000u));
    // Red: the dark shade is (0, 1, 0.5), the light one (0, 0.5, 1), both at the base's alpha.
    const juce::Colour dark = juce::Colour::fromHSV(0.0f, 1.0f, 0.5f, 0x80 / 255.0f);
    const juce::Colour light = juce::Colour::fromHSV(0.0f, 0.5f, 1.0f, 0x80 / 255.0f);
    EXPECT_EQ(style.GetRampColour(0).getARGB(), dark.getARGB());
    EXPECT_EQ(style.GetRampColour(255).getARGB(), light.getARGB());
    const auto channel = [](int inLight, int inDark, int inIndex)
    { return inLight - static_cast<int>((inLight - inDark) * (255.0 - inIndex) / 255.0); };
    const juce::Colour middle = style.GetRampColour(128);
    EXPECT_EQ(middle.getRed(), channel(light.getRed(), dark.getRed(), 128));
    EXPECT_EQ(middle.getGreen(), channel(light.getGreen(), dark.getGreen(), 128));
    EXPECT_EQ(middle.getAlpha(), 0x80);
}

TEST_F(CableTest, ASnapshotShowsTheLightCoreAndTheHalfAlphaRim)
{
    CableParameters parameters;
    Cable cable("Cable", 20.0, 50.0, 410.0, 50.0, &parameters);
    CableStyle& style = cable.GetStyle();
    style.SetWidth(12);
    style.SetCableColour(juce::Colour(0xFF2060C0u));
    style.setVisible(true);
    cable.UpdateIfMoved();
    // At twice the size, so that a pixel lies between the outer edges of the two widest passes.
    const juce::Image image = style.createComponentSnapshot(style.getLocalBounds(), false, 2.0f);
    // The line runs at y 10 of the component; passes of widths 8, 7 ... 3: the core half a
    // pixel above it, the rim 3.5..4 below it, nothing beyond.
    const juce::Colour core = image.getPixelAt(400, 19);
    const juce::Colour rim = image.getPixelAt(400, 27);
    const juce::Colour outside = image.getPixelAt(400, 29);
    const juce::Colour light = style.GetRampColour(255);
    const juce::Colour dark = style.GetRampColour(0);
    EXPECT_NEAR(core.getRed(), light.getRed(), 2);
    EXPECT_NEAR(core.getGreen(), light.getGreen(), 2);
    EXPECT_NEAR(core.getBlue(), light.getBlue(), 2);
    EXPECT_EQ(core.getAlpha(), 255);
    EXPECT_NEAR(rim.getAlpha(), 128, 2);
    EXPECT_NEAR(rim.getRed(), dark.getRed(), 3);
    EXPECT_NEAR(rim.getBlue(), dark.getBlue(), 3);
    EXPECT_EQ(outside.getAlpha(), 0);
}

TEST_F(CableTest, ADivergingStepLaysTheCableStraightAgain)
{
    const auto blowUp = [](CableParameters& ioParameters) { ioParameters.mSpringStrength = 1.0e200; };
    const auto poison = [](CableParameters& ioParameters)
    { ioParameters.mGravity = std::numeric_limits<double>::quiet_NaN(); };
    for (const auto& spoil : {+blowUp, +poison})
    {
        CableParameters parameters;
        spoil(parameters);
        Cable cable("Cable", 0.0, 0.0, 390.0, 39.0, &parameters);
        cable.GetPoints()[20].mPosition.y += 30.0;
        cable.Step(500);
        EXPECT_EQ(cable.GetResetCount(), 1);
        for (size_t i = 0; i < cable.GetPoints().size(); ++i)
        {
            const CablePoint& point = cable.GetPoints()[i];
            EXPECT_NEAR(point.mPosition.x, 10.0 * static_cast<double>(i), 1e-9);
            EXPECT_NEAR(point.mPosition.y, static_cast<double>(i), 1e-9);
            EXPECT_EQ(point.mVelocity, juce::Point<double>());
        }
        cable.GetStyle().setVisible(true);
        cable.UpdateIfMoved();
        EXPECT_EQ(cable.GetStyle().GetDrawnPositions()[39], juce::Point<int>(390, 39));
    }
    // Non-finite ends are laid at the origin.
    CableParameters parameters;
    Cable cable("Cable", std::numeric_limits<double>::infinity(), 0.0, 10.0, 0.0, &parameters);
    EXPECT_EQ(cable.GetPoints()[0].mPosition, juce::Point<double>(0.0, 0.0));
}

TEST_F(CableTest, PositionsRoundHalfUpAlsoBelowZero)
{
    struct Case
    {
        double mIn;
        int mOut;
    };
    const Case cases[] = {
        {2.5, 3},   {2.49, 2},  {-0.4, 0}, {-0.5, 0}, {-0.6, -1}, {-2.5, -2},
        {-2.51, -3}, {std::numeric_limits<double>::quiet_NaN(), 0}, {1.0e300, 100000000}, {-1.0e300, -100000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CableStyle::RoundPosition(c.mIn), c.mOut) << c.mIn;
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
