#include "wrapperlib/src/VST3/OutputStage.h"

#include "wrapperlib/src/VST3/ControllerAudioClip.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Talvesk::WrapperLib
{
TEST(OutputStage, SoftClipperCurve)
{
    const std::pair<float, float> cases[] = {
        {0.0f, 0.0f},
        {0.5f, 0.5f},
        {-1.0f, -1.0f},
        {2.5f, 2.5f},
        {-2.5f, -2.5f},
        {3.0f, 2.959458f},
        {-3.0f, -2.959458f},
        {4.0f, 3.623178f},
        {-4.0f, -3.623178f},
        {6.0f, 3.981072f},
        {-6.0f, -3.981072f},
        {100.0f, 3.981072f},
        {std::numeric_limits<float>::infinity(), 3.981072f},
        {-std::numeric_limits<float>::infinity(), -3.981072f},
    };
    for (const auto& [in, out] : cases)
        EXPECT_NEAR(SoftClipSample(in), out, 2e-6f) << in;

    // +8 dBFS knee and +12 dBFS ceiling.
    EXPECT_NEAR(20.0f * std::log10(kSoftClipKnee), 8.0f, 1e-5f);
    EXPECT_NEAR(20.0f * std::log10(kSoftClipCeiling), 12.0f, 1e-5f);
    // No NaN reaches the host.
    EXPECT_EQ(SoftClipSample(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(OutputStage, SoftClipperIsContinuousAndMonotonic)
{
    // Joins without a step at the knee and at the ceiling, and never turns back: no clicks.
    const float below = std::nextafter(kSoftClipKnee, 0.0f);
    const float above = std::nextafter(kSoftClipKnee, 10.0f);
    EXPECT_NEAR(SoftClipSample(above), SoftClipSample(below), 1e-5f);
    EXPECT_NEAR(SoftClipSample(std::nextafter(kSoftClipEnd, 0.0f)), kSoftClipCeiling, 1e-5f);

    float previous = SoftClipSample(-8.0f);
    for (float x = -8.0f; x <= 8.0f; x += 0.001f)
    {
        const float y = SoftClipSample(x);
        ASSERT_GE(y, previous - 1e-6f) << x;
        ASSERT_LE(std::fabs(y), kSoftClipCeiling) << x;
        previous = y;
    }

    std::vector<float> block = {0.25f, 3.0f, -6.0f, std::numeric_limits<float>::quiet_NaN()};
    SoftClipBlock(block.data(), static_cast<int32_t>(block.size()));
    EXPECT_EQ(block[0], 0.25f);
    EXPECT_NEAR(block[1], 2.959458f, 2e-6f);
    EXPECT_NEAR(block[2], -3.981072f, 2e-6f);
    EXPECT_EQ(block[3], 0.0f);
    SoftClipBlock(nullptr, 4);
}

// A block within the knee is left bit for bit, whatever its zeros' signs or tiny values; one
// sample beyond it or one NaN, in a group of four or in the tail, is clipped as alone.
TEST(OutputStage, BlocksWithinTheKneeStayAndAnyLoudOrNaNSampleIsClipped)
{
    const float knee = kSoftClipKnee;
    const std::vector<float> quiet = {0.0f, -0.0f, knee, -knee, 1e-40f, -1.0f, 0.5f,
                                      std::nextafter(knee, 0.0f), 2.0f, -2.5f, 0.0f};
    std::vector<float> block = quiet;
    SoftClipBlock(block.data(), static_cast<int32_t>(block.size()));
    for (size_t i = 0; i < quiet.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(block[i]), std::bit_cast<uint32_t>(quiet[i])) << i;

    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const float loud : {std::nextafter(knee, 10.0f), -3.0f, 9.0f, nan})
        for (const size_t position : {size_t{0}, size_t{5}, size_t{10}})
        {
            SCOPED_TRACE(::testing::Message() << loud << " at " << position);
            block = quiet;
            block[position] = loud;
            SoftClipBlock(block.data(), static_cast<int32_t>(block.size()));
            EXPECT_EQ(std::bit_cast<uint32_t>(block[position]),
                      std::bit_cast<uint32_t>(SoftClipSample(loud)));
            EXPECT_EQ(block[1 + (position + 1) % 9], quiet[1 + (position + 1) % 9]);
        }
}

// A host block of any length: one loud or NaN sample anywhere, in the long groups, the short
// ones or the tail, is found; the block around it stays as it was.
TEST(OutputStage, OneLoudSampleAnywhereInALongBlockIsClipped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const int32_t length : {16, 35, 256})
    {
        std::vector<float> quiet(static_cast<size_t>(length));
        for (size_t i = 0; i < quiet.size(); ++i)
            quiet[i] = (i % 3 == 0 ? -1.0f : 1.0f) * kSoftClipKnee *
                       static_cast<float>(i % 7) / 6.0f;
        std::vector<float> block = quiet;
        EXPECT_TRUE(IsWithinSoftClipKnee(block.data(), length));
        for (const float loud : {std::nextafter(kSoftClipKnee, 10.0f), -7.0f, nan})
            for (int32_t position = 0; position < length; ++position)
            {
                SCOPED_TRACE(::testing::Message() << length << " " << loud << " at " << position);
                block = quiet;
                block[static_cast<size_t>(position)] = loud;
                ASSERT_FALSE(IsWithinSoftClipKnee(block.data(), length));
                SoftClipBlock(block.data(), length);
                ASSERT_EQ(std::bit_cast<uint32_t>(block[static_cast<size_t>(position)]),
                          std::bit_cast<uint32_t>(SoftClipSample(loud)));
                block[static_cast<size_t>(position)] = quiet[static_cast<size_t>(position)];
                ASSERT_EQ(block, quiet);
            }
    }
}

TEST(OutputStage, FadeStepsFollowTheSampleRate)
{
    struct Case
    {
        float mRate, mFast, mSlow;
    };
    const Case cases[] = {
        {44100.0f, 0.0045351474f, 1.1337868e-5f},
        {48000.0f, 0.0041666667f, 1.0416667e-5f},
        {96000.0f, 0.0020833333f, 5.2083333e-6f},
    };
    const FadeSteps initial;
    EXPECT_FLOAT_EQ(initial.mFast, 0.0045351474f);
    EXPECT_FLOAT_EQ(initial.mSlow, 1.1337868e-5f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mRate);
        const FadeSteps steps = FadeStepsForRate(c.mRate);
        EXPECT_FLOAT_EQ(steps.mFast, c.mFast);
        EXPECT_FLOAT_EQ(steps.mSlow, c.mSlow);

        // In blocks of 64 samples, the fast fade reaches silence after 5 ms, the slow one
        // after 2 s.
        constexpr int kBlock = 64;
        for (const auto& [step, seconds] :
             {std::pair{steps.mFast, 0.005}, std::pair{steps.mSlow, 2.0}})
        {
            float gain = 1.0f;
            int samples = 0;
            while (gain > 0.0f)
            {
                gain = AdvanceFadeGain(gain, kBlock, step);
                samples += kBlock;
            }
            EXPECT_NEAR(samples / static_cast<double>(c.mRate), seconds,
                        seconds * 0.001 + static_cast<double>(kBlock / c.mRate));
        }
    }
    // A block longer than the fade ends at silence, not below.
    EXPECT_EQ(AdvanceFadeGain(0.01f, 512, FadeStepsForRate(48000.0f).mFast), 0.0f);
    EXPECT_FLOAT_EQ(AdvanceFadeGain(1.0f, 48, FadeStepsForRate(48000.0f).mFast), 0.8f);
}
// The stereo look of the controller's clipper.
namespace
{
// +8 dBFS, where the clipper starts to bend.
constexpr float kClipKnee8dB = 2.5118864f;

std::vector<bool> KneeScanPaths()
{
    std::vector<bool> paths{false};
    if (HasWideKneeScan())
        paths.push_back(true);
    return paths;
}

// Quiet samples of both signs up to the knee itself, which the clipper leaves as it is.
std::vector<float> QuietStereoChannel(int32_t inLength, float inSign)
{
    std::vector<float> block(static_cast<size_t>(inLength));
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = inSign * (i % 2 == 0 ? 1.0f : -1.0f) * kClipKnee8dB * static_cast<float>(i % 5) / 4.0f;
    return block;
}
} // namespace

// One sample past the knee, infinite or NaN, anywhere in either channel, at lengths on both
// sides of the four-, eight- and sixteen-frame steps, makes the bus one to clip; without it
// the bus (knee included) is left alone, on every path the processor offers.
TEST(ControllerAudioClip, OneLoudSampleInEitherChannelIsFound)
{
    const float loud[] = {std::nextafter(kClipKnee8dB, 10.0f), -std::nextafter(kClipKnee8dB, 10.0f), -7.0f,
                          std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
    for (const bool wide : KneeScanPaths())
        for (const int32_t length :
             {1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 20, 24, 25, 31, 32, 33, 47, 48, 128, 129})
        {
            SCOPED_TRACE(::testing::Message() << (wide ? "wide " : "narrow ") << length);
            std::vector<float> left = QuietStereoChannel(length, 1.0f);
            std::vector<float> right = QuietStereoChannel(length, -1.0f);
            ASSERT_TRUE(IsStereoWithinSoftClipKnee(left.data(), right.data(), length, wide));
            for (std::vector<float>* channel : {&left, &right})
                for (const float sample : loud)
                    for (int32_t position = 0; position < length; ++position)
                    {
                        float& slot = (*channel)[static_cast<size_t>(position)];
                        const float kept = slot;
                        slot = sample;
                        ASSERT_FALSE(
                            IsStereoWithinSoftClipKnee(left.data(), right.data(), length, wide))
                            << (channel == &left ? "left " : "right ") << sample << " at "
                            << position;
                        slot = kept;
                    }
        }
}

// A sample just beyond the end of the block is not the block's.
TEST(ControllerAudioClip, SamplesPastTheBlockAreNotRead)
{
    for (const bool wide : KneeScanPaths())
        for (const int32_t length : {1, 7, 8, 15, 16, 17, 33})
        {
            std::vector<float> left(static_cast<size_t>(length) + 16, 0.5f);
            std::vector<float> right(static_cast<size_t>(length) + 16, -0.5f);
            for (size_t i = static_cast<size_t>(length); i < left.size(); ++i)
                left[i] = right[i] = 9.0f;
            EXPECT_TRUE(IsStereoWithinSoftClipKnee(left.data(), right.data(), length, wide))
                << (wide ? "wide " : "narrow ") << length;
        }
}
} // namespace Talvesk::WrapperLib
