// When an effect's memory counts as gone quiet: silent input and a peak strictly below the
// threshold for at least the hold, counted across blocks; any sound or loud peak starts the
// count again and wakes it; a cleared effect starts asleep; skipping can be turned off without
// changing when it clears.
#include "processorsdk/tools/dsp/effects/SilenceSleep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
TEST(SilenceSleep, ClearsOnceAfterTheHoldOfQuietSilence)
{
    SilenceSleep sleep;
    sleep.SetHoldSamples(100);
    sleep.SetFlushThreshold(1e-3f);
    // Fresh, nothing is held: silent blocks skip until the first sound.
    EXPECT_TRUE(sleep.SkipBlock(true));
    EXPECT_FALSE(sleep.SkipBlock(false));
    EXPECT_FALSE(sleep.AfterBlock(false, 0.5f, 64));
    // 99 quiet samples are not enough; the 100th is.
    EXPECT_FALSE(sleep.AfterBlock(true, 0.0f, 64));
    EXPECT_FALSE(sleep.AfterBlock(true, 0.5e-3f, 35));
    EXPECT_FALSE(sleep.SkipBlock(true));
    EXPECT_TRUE(sleep.AfterBlock(true, 0.0f, 1));
    EXPECT_TRUE(sleep.IsAsleep());
    // Cleared once, then skipped while silent.
    EXPECT_TRUE(sleep.SkipBlock(true));
    EXPECT_EQ(sleep.GetSkippedBlocks(), 2u);
    // One sample of sound wakes it and the count starts again.
    EXPECT_FALSE(sleep.SkipBlock(false));
    EXPECT_FALSE(sleep.IsAsleep());
    EXPECT_FALSE(sleep.AfterBlock(false, 0.0f, 200));
    EXPECT_FALSE(sleep.AfterBlock(true, 0.0f, 99));
    EXPECT_TRUE(sleep.AfterBlock(true, 0.0f, 1));
}

TEST(SilenceSleep, APeakAtTheThresholdOrNotANumberRestartsTheCount)
{
    for (const float peak : {1e-3f, 2e-3f, std::nanf(""), INFINITY})
    {
        SCOPED_TRACE(peak);
        SilenceSleep sleep;
        sleep.SetHoldSamples(10);
        sleep.SetFlushThreshold(1e-3f);
        EXPECT_FALSE(sleep.SkipBlock(false));
        EXPECT_FALSE(sleep.AfterBlock(true, 0.0f, 8));
        EXPECT_FALSE(sleep.AfterBlock(true, peak, 8));
        EXPECT_FALSE(sleep.AfterBlock(true, 0.0f, 8));
        EXPECT_TRUE(sleep.AfterBlock(true, 0.0f, 2));
        // Asleep, a loud block (an effect that makes sound from nothing) wakes it.
        EXPECT_FALSE(sleep.AfterBlock(true, peak, 8));
        EXPECT_FALSE(sleep.IsAsleep());
    }
    EXPECT_TRUE(std::isnan(PeakOf(PeakOf(0.0f, std::nanf("")), 1.0f)));
    EXPECT_EQ(PeakOf(PeakOf(0.0f, -0.25f), 0.125f), 0.25f);
}

TEST(SilenceSleep, WithSkippingOffItStillClearsButNeverSkips)
{
    SilenceSleep sleep;
    sleep.SetHoldSamples(4);
    sleep.SetSkipAllowed(false);
    EXPECT_FALSE(sleep.SkipBlock(true));
    EXPECT_FALSE(sleep.SkipBlock(false));
    EXPECT_TRUE(sleep.AfterBlock(true, 0.0f, 4));
    EXPECT_FALSE(sleep.SkipBlock(true));
    EXPECT_FALSE(sleep.AfterBlock(true, 0.0f, 4));
    EXPECT_TRUE(sleep.IsAsleep());
    EXPECT_EQ(sleep.GetSkippedBlocks(), 0u);
    // The owner's reset (a cleared memory) puts it to sleep at once.
    EXPECT_FALSE(sleep.SkipBlock(false));
    sleep.Reset();
    EXPECT_TRUE(sleep.IsAsleep());
}

TEST(SilenceSleep, SilenceMeansExactZerosOnEveryPresentChannel)
{
    const std::vector<float> zeros(16, 0.0f);
    std::vector<float> tiny(16, 0.0f);
    tiny[15] = 1e-30f;
    std::vector<float> negativeZero(16, -0.0f);
    EXPECT_TRUE(SilenceSleep::IsSilent(zeros.data(), zeros.data(), 16));
    EXPECT_TRUE(SilenceSleep::IsSilent(nullptr, negativeZero.data(), 16));
    EXPECT_FALSE(SilenceSleep::IsSilent(zeros.data(), tiny.data(), 16));
    EXPECT_FALSE(SilenceSleep::IsSilent(tiny.data(), nullptr, 16));
    EXPECT_TRUE(SilenceSleep::IsSilent(tiny.data(), nullptr, 15));
    // One sample that is not a zero of either sign, anywhere in either channel and at every
    // length the scan splits differently, is heard: a subnormal and NaN as well.
    for (const float loud : {1.0f, -1e-30f, std::numeric_limits<float>::denorm_min(),
                             std::nanf("")})
        for (const uint32_t length : {1u, 3u, 4u, 7u, 8u, 12u, 13u, 16u})
            for (uint32_t at = 0; at < length; ++at)
                for (const bool right : {false, true})
                {
                    std::vector<float> left(length, -0.0f);
                    std::vector<float> other(length, 0.0f);
                    (right ? other : left)[at] = loud;
                    EXPECT_FALSE(SilenceSleep::IsSilent(left.data(), other.data(), length))
                        << loud << " at " << at << " of " << length << (right ? " right" : "");
                    EXPECT_TRUE(SilenceSleep::IsSilent(left.data(), other.data(), at));
                }
}
// The owner's word that a block's input is silent holds for exactly those channels and for one
// look: other channels, or the same ones a block later, are scanned.
TEST(SilenceSleep, AKnownSilentInputHoldsForItsChannelsOnce)
{
    std::vector<float> left(8, 0.0f);
    std::vector<float> right(8, 0.0f);
    std::vector<float> other(8, 0.0f);
    left[5] = 0.5f; // loud: only the word can make it read silent
    SilenceSleep sleep;
    EXPECT_FALSE(sleep.InputIsSilent(left.data(), right.data(), 8));
    sleep.SetKnownSilentInput(left.data(), right.data());
    EXPECT_TRUE(sleep.InputIsSilent(left.data(), right.data(), 8));
    EXPECT_FALSE(sleep.InputIsSilent(left.data(), right.data(), 8));
    using Pair = std::pair<const float*, const float*>;
    for (const Pair& handed : {Pair{left.data(), other.data()}, Pair{left.data(), nullptr},
                              Pair{left.data() + 1, right.data()}})
    {
        sleep.SetKnownSilentInput(left.data(), right.data());
        EXPECT_FALSE(sleep.InputIsSilent(handed.first, handed.second, 7));
    }
    sleep.SetKnownSilentInput(left.data(), right.data());
    sleep.SetKnownSilentInput(nullptr, nullptr);
    EXPECT_FALSE(sleep.InputIsSilent(left.data(), right.data(), 8));
    // Scanned, the first sample is looked at first and a zero one leaves the rest to the scan.
    EXPECT_TRUE(sleep.InputIsSilent(other.data(), nullptr, 8));
    EXPECT_TRUE(sleep.InputIsSilent(left.data(), nullptr, 5));
    EXPECT_TRUE(sleep.InputIsSilent(nullptr, nullptr, 8));
    EXPECT_FALSE(sleep.InputIsSilent(left.data() + 5, nullptr, 1));
}
} // namespace
} // namespace Talvesk::dsp
