/*
 * Checks the numeric steps that turn stored wavetable frames into a drawable curve: resampling a
 * frame to a number of points, picking or blending frames by a position from 0 to 1, and laying
 * the values out as x, y pairs with a closed fill polygon. Each step is called on its own with
 * hand-made input, so the expected numbers can be worked out from the test alone. A zero count or
 * an empty list gives an empty result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "orvcommon/src/gui/effects/WTFrameResampler.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
namespace
{
std::vector<float> ConstantFrame(float inValue)
{
    return std::vector<float>(kWavetableFrameSize, inValue);
}

TEST(WTFrameResamplerTest, ResamplesAtFrameResolutionAndBetween)
{
    std::vector<float> ramp(kWavetableFrameSize);
    for (int32_t i = 0; i < kWavetableFrameSize; ++i)
        ramp[static_cast<size_t>(i)] = static_cast<float>(i) / 2048.0f;
    // 2048 points: every sample itself.
    const std::vector<float> same = ResampleFrame(ramp.data(), kWavetableFrameSize);
    ASSERT_EQ(same.size(), 2048u);
    EXPECT_FLOAT_EQ(same[100], ramp[100]);
    // 4096 points: the interpolator is exact on a straight line between its neighbours.
    const std::vector<float> twice = ResampleFrame(ramp.data(), 4096);
    EXPECT_NEAR(twice[201], (100.5f) / 2048.0f, 1e-6f);
    // 512 points: p = 4 j.
    const std::vector<float> quarter = ResampleFrame(ramp.data(), 512);
    EXPECT_FLOAT_EQ(quarter[10], ramp[40]);
    // Outside the frame the samples count as 0: the first value between index 0 and 1 of a
    // constant frame is pulled by the missing y-1.
    const std::vector<float> ones = ConstantFrame(1.0f);
    // Point 1 sits at 0.5 and needs the sample at -1, which counts as 0; point 2000 sits at 1000,
    // far from both ends, so the constant survives there.
    const std::vector<float> edge = ResampleFrame(ones.data(), 4096);
    EXPECT_FLOAT_EQ(edge[0], 1.0f);
    EXPECT_NE(edge[1], 1.0f);
    EXPECT_FLOAT_EQ(edge[2000], 1.0f);
    EXPECT_TRUE(ResampleFrame(ones.data(), 0).empty());
}

TEST(WTFrameResamplerTest, FifthOrderPolynomialAtHalfway)
{
    // y-1 = 0, y0 = 1, y1 = 3, y2 = 2 at t = 0.5: the polynomial's value, worked by hand:
    // c0 1, c1 1.5, c2 0.5, c3 6, c4 -10, c5 4 -> 1 + 0.75 + 0.125 + 0.75 - 0.625 + 0.125.
    std::vector<float> frame(kWavetableFrameSize, 0.0f);
    frame[10] = 1.0f;
    frame[11] = 3.0f;
    frame[12] = 2.0f;
    // With 4096 points, point 21 reads position 10.5, which makes samples 9 to 12 the four
    // neighbours.
    const std::vector<float> values = ResampleFrame(frame.data(), 4096);
    EXPECT_NEAR(values[21], 2.125f, 1e-5f);
}

TEST(WTFrameResamplerTest, PositionsAccumulate)
{
    const std::vector<float> positions = FramePositions(5);
    ASSERT_EQ(positions.size(), 5u);
    EXPECT_FLOAT_EQ(positions[0], 0.0f);
    EXPECT_FLOAT_EQ(positions[2], 0.5f);
    EXPECT_FLOAT_EQ(positions[4], 1.0f);
    // A single position has no step to divide the range by and is expected to be 0.
    EXPECT_EQ(FramePositions(1), std::vector<float>{0.0f});
    EXPECT_TRUE(FramePositions(0).empty());
}

TEST(WTFrameResamplerTest, SteppedFramesOverFourFrames)
{
    // The cases fit position * 5 cut to a whole number and capped at 3: 0.39 gives 1.95, so frame
    // 1, while 0.8 gives 4 and stays on the last frame.
    const struct
    {
        float mPosition;
        int32_t mFrame;
    } cases[] = {{0.0f, 0}, {0.19f, 0}, {0.2f, 1}, {0.39f, 1}, {0.4f, 2},
                 {0.59f, 2}, {0.6f, 3}, {0.8f, 3}, {1.0f, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(SteppedFrameIndex(4, c.mPosition), c.mFrame) << c.mPosition;
}

TEST(WTFrameResamplerTest, MorphCrossFadesNeighbours)
{
    // Constant frames make a blend the same at all eight points, so one expected value covers the
    // whole result.
    std::vector<std::vector<float>> frames;
    for (float level : {0.0f, 1.0f, 2.0f, 3.0f})
        frames.push_back(std::vector<float>(8, level));
    const std::vector<float> positions = FramePositions(8);
    // Morphing fits position * (frames - 1): with four frames 0.25 gives 0.75, a blend of levels 0
    // and 1. Without morph, 0.5 steps to frame 2.
    const struct
    {
        size_t mFrames;
        float mPosition;
        bool mMorph;
        float mValue;
    } cases[] = {
        {3, 0.5f, true, 1.0f},   {4, 0.5f, true, 1.5f}, {4, 1.0f, true, 3.0f},
        {4, 0.0f, true, 0.0f},   {4, 0.5f, false, 2.0f}, {4, 0.25f, true, 0.75f},
    };
    for (const auto& c : cases)
    {
        const std::vector<std::vector<float>> used(frames.begin(),
                                                   frames.begin() + static_cast<long>(c.mFrames));
        const std::vector<float> values = FrameValues(used, positions, c.mPosition, c.mMorph);
        ASSERT_EQ(values.size(), 8u);
        for (float v : values)
            EXPECT_NEAR(v, c.mValue, 1e-5f) << c.mFrames << " at " << c.mPosition;
    }
    EXPECT_TRUE(FrameValues({}, positions, 0.5f, true).empty());
}

TEST(WTFrameResamplerTest, CurveAndFillPolygon)
{
    const std::vector<float> values = {0.0f, 1.0f, -1.0f};
    // Area 0, 0 .. 100 high, thickness 4: centre 50, left 2, amplitude 48.
    const FrameCurve bipolar = FrameCurveGeometry(values, 0.0f, 0.0f, 100.0f, 4.0f, false);
    EXPECT_EQ(bipolar.mPoints, (std::vector<float>{2.0f, 50.0f, 3.0f, 98.0f, 4.0f, 2.0f}));
    // The last three pairs close the polygon: the last x on the base line, the first x on the base
    // line, then the first curve point again.
    const std::vector<float> closing(bipolar.mFill.end() - 6, bipolar.mFill.end());
    EXPECT_EQ(closing, (std::vector<float>{4.0f, 50.0f, 2.0f, 50.0f, 2.0f, 50.0f}));
    const FrameCurve unipolar = FrameCurveGeometry(values, 0.0f, 0.0f, 100.0f, 4.0f, true);
    const std::vector<float> down(unipolar.mFill.end() - 6, unipolar.mFill.end());
    EXPECT_EQ(down, (std::vector<float>{4.0f, 0.0f, 2.0f, 0.0f, 2.0f, 50.0f}));
    EXPECT_TRUE(FrameCurveGeometry({}, 0.0f, 0.0f, 100.0f, 4.0f, false).mPoints.empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::OrvCommon
