// The live clock: the trail of the last sixteen angles, shifted back a turn when the hand wraps,
// and the dial as drawn (the hand, the marker line, the fading trail) read back in pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "jucetalvesklib/src/widgets/LiveClock.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr double kTurn = 2.0 * 3.14159265358979323846;

class LiveClockTest : public ::testing::Test
{
protected:
    LiveClock& Make()
    {
        mClock = std::make_unique<LiveClock>("Clock", &mGenerator, 7);
        mClock->setBounds(0, 0, 100, 100);
        mClock->SetBackgroundColour(juce::Colour(0xFF707070u));
        mClock->GetForeground().SetColour(juce::Colour(0xFFFF0000u));
        return *mClock;
    }
    void Change(double inValue)
    {
        mGenerator.mMade.back()->mValue = static_cast<float>(inValue);
        mClock->UpdateViewFromModel(7);
    }
    juce::Image Snapshot() { return mClock->createComponentSnapshot(mClock->getLocalBounds(), false); }
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    std::unique_ptr<LiveClock> mClock;
};

TEST_F(LiveClockTest, TheTrailKeepsSixteenAnglesAndStaysContinuousAcrossTwelve)
{
    Make();
    for (int i = 0; i < 20; ++i)
        Change(0.01 * i);
    const std::deque<double>& angles = mClock->GetAngles();
    ASSERT_EQ(angles.size(), 16u);
    EXPECT_NEAR(angles.front(), 0.19 * kTurn, 1e-6);
    EXPECT_NEAR(angles.back(), 0.04 * kTurn, 1e-6);

    // 350 degrees, then 10: the older angles go back a turn.
    Change(350.0 / 360.0);
    Change(10.0 / 360.0);
    EXPECT_NEAR(angles[0], 10.0 / 360.0 * kTurn, 1e-6);
    EXPECT_NEAR(angles[1], (350.0 / 360.0 - 1.0) * kTurn, 1e-6);
    EXPECT_NEAR(angles[2], (0.19 - 1.0) * kTurn, 1e-6);
    EXPECT_EQ(angles.size(), 16u);
    // A repeated value is no wrap.
    Change(10.0 / 360.0);
    EXPECT_NEAR(angles[1], 10.0 / 360.0 * kTurn, 1e-6);
    EXPECT_NEAR(angles[2], (350.0 / 360.0 - 1.0) * kTurn, 1e-6);
}

TEST_F(LiveClockTest, TheDialShowsTheMarkerTheHandAndAFadingTrail)
{
    Make();
    // Empty: the dial and the darkened marker line (0x70 * 0.71428573 = 80) only.
    juce::Image image = Snapshot();
    EXPECT_EQ(image.getPixelAt(50, 20).getARGB(), 0xFF505050u);
    EXPECT_EQ(image.getPixelAt(70, 50).getARGB(), 0xFF707070u);
    EXPECT_EQ(image.getPixelAt(2, 2).getAlpha(), 0);

    // One angle (a quarter turn): the hand points right, no trail.
    Change(0.25);
    image = Snapshot();
    EXPECT_EQ(image.getPixelAt(80, 50).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(50, 20).getARGB(), 0xFF505050u);
    EXPECT_EQ(image.getPixelAt(70, 70).getARGB(), 0xFF707070u);

    // Then the hand moves on to a half turn: the slice between the two shows the foreground at
    // half alpha over the dial, the hand points down.
    Change(0.5);
    image = Snapshot();
    EXPECT_EQ(image.getPixelAt(50, 80).getARGB(), 0xFFFF0000u);
    const juce::Colour slice = image.getPixelAt(70, 70);
    const juce::Colour expected = juce::Colour(0xFF707070u).overlaidWith(juce::Colour(0x80FF0000u));
    EXPECT_NEAR(slice.getRed(), expected.getRed(), 2);
    EXPECT_NEAR(slice.getGreen(), expected.getGreen(), 2);
    // Outside the trail the dial is untouched.
    EXPECT_EQ(image.getPixelAt(30, 70).getARGB(), 0xFF707070u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
