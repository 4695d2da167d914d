/*
 * Pins a piecewise approximation of tanh in three ways: by fixed values, by value and slope at its
 * joins at 1 and 2 on both sides of zero, and by a sweep against std::tanh.
 */
#include "processorsdk/tools/dsp/FastTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Talvesk::dsp
{
namespace
{
TEST(FastTanhTest, KnownValues)
{
    struct Case
    {
        float x;
        float expected;
        float tolerance;
    };
    // The expected values are the approximation's own: at 3 it gives 0.9878637, where tanh is
    // about 0.99505.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},           {0.5f, 0.4533003f, 1e-6f},   {1.0f, 0.7615942f, 1e-6f},
        {-1.0f, -0.7615942f, 1e-6f},  {2.0f, 0.964028f, 1e-6f},    {-2.0f, -0.964028f, 1e-6f},
        {3.0f, 0.9878637f, 1e-6f},    {-3.0f, -0.9878637f, 1e-6f}, {1000.0f, 0.99998f, 1e-5f},
        {-1000.0f, -0.99998f, 1e-5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(FastTanh(c.x), c.expected, c.tolerance) << "x = " << c.x;
}

TEST(FastTanhTest, NeighbouringPiecesAgreeAtTheJoins)
{
    for (const float join : {1.0f, 2.0f, -1.0f, -2.0f})
    {
        const float below = std::nextafter(join, -10.0f);
        const float above = std::nextafter(join, 10.0f);
        EXPECT_NEAR(FastTanh(below), FastTanh(above), 1e-6f) << join;
        // Slopes on both sides, from one-sided differences.
        const float h = 1e-3f;
        // Rounding of about 6e-8 divided by h is about 6e-5, well below the tolerance of 2e-3.
        const float slopeLeft = (FastTanh(join) - FastTanh(join - h)) / h;
        const float slopeRight = (FastTanh(join + h) - FastTanh(join)) / h;
        EXPECT_NEAR(slopeLeft, slopeRight, 2e-3f) << join;
    }
    const float h = 1e-3f;
    // The expected slopes at the joins are 1 - tanh(x)^2, about 0.42 at 1 and 0.0707 at 2.
    EXPECT_NEAR((FastTanh(1.0f + h) - FastTanh(1.0f - h)) / (2 * h), 0.4199743f, 1e-3f);
    EXPECT_NEAR((FastTanh(2.0f + h) - FastTanh(2.0f - h)) / (2 * h), 0.0706508f, 1e-3f);
    EXPECT_NEAR((FastTanh(h) - FastTanh(-h)) / (2 * h), 1.0f, 1e-3f);
}

TEST(FastTanhTest, OddBoundedMonotonicAndCloseToTanh)
{
    // Starts at the sweep's first x, so the first monotonic check compares equal values.
    float previous = FastTanh(-400.0f);
    for (float x = -400.0f; x <= 400.0f; x += 0.01f)
    {
        const float y = FastTanh(x);
        ASSERT_EQ(y, -FastTanh(-x)) << x;
        ASSERT_LE(std::fabs(y), 1.0f) << x;
        ASSERT_GE(y, previous) << x;
        ASSERT_NEAR(y, std::tanh(x), 0.012f) << x;
        previous = y;
    }
    // Above 2 the rational piece stays below the hyperbolic tangent.
    for (float x = 2.01f; x < 20.0f; x += 0.01f)
        ASSERT_LT(FastTanh(x), std::tanh(static_cast<double>(x))) << x;
    // The square of 1e30 overflows a float. A NaN result would fail both comparisons.
    EXPECT_LE(FastTanh(1e30f), 1.0f);
    EXPECT_GE(FastTanh(-1e30f), -1.0f);
}

TEST(FastTanhTest, NanStaysNan)
{
    EXPECT_TRUE(std::isnan(FastTanh(std::numeric_limits<float>::quiet_NaN())));
}
} // namespace
} // namespace Talvesk::dsp
