/*
 * Checks the lane functions in two ways: the one-value forms against known results, and the four
 * and eight lane forms against the one-value forms, mostly bit for bit. EvaluateScalar and
 * EvaluateF4 instantiate the shared probe template here, while the F8 probes come from the AVX2
 * file and are run only after IsSupported says yes. Further tests cover transposition, fills, the
 * rounding of separate and fused multiply-adds, and the forcing of an instruction set.
 */
#include "processorsdk/tools/dsp/simd/Lanes.h"
#include "processorsdk/tests/dsp/simd/LaneProbe.h"
#include "processorsdk/tests/dsp/simd/LaneProbeBody.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Talvesk::Test::lanes
{
// With float as the lane type the width is 1, so the template's loop visits each value and leaves
// no tail.
void EvaluateScalar(Function inFunction, const float* inX, float* outY, uint32_t inCount)
{
    EvaluateLanes<float>(inFunction, inX, outY, inCount);
}

void EvaluateF4(Function inFunction, const float* inX, float* outY, uint32_t inCount)
{
    EvaluateLanes<dsp::simd::F4>(inFunction, inX, outY, inCount);
}

namespace
{
using dsp::simd::Isa;

// Comparing bits tells -0 from +0, which == treats as equal.
uint32_t Bits(float inValue)
{
    return std::bit_cast<uint32_t>(inValue);
}

// Arguments across the ranges the engine uses and the edges of each function.
std::vector<float> Arguments()
{
    // Zeros of both signs, values around the exponential's clamp, values on both sides of the
    // 1e-15 flush threshold, and magnitudes from 2^23 up, where a float has no fraction bits left.
    // 3.0e9 also lies beyond the 32-bit signed integer range.
    std::vector<float> x = {0.0f,        -0.0f,      1.0f,
                            -1.0f,       0.5f,       -0.25f,
                            6.8f,        8.16f,      -4.488f,
                            88.0f,       88.37626f,  100.0f,
                            -87.0f,      -88.37626f, -100.0f,
                            -126.5f,     -500.0f,    127.9f,
                            1e-16f,      -5e-16f,    2e-15f,
                            -2e-15f,     1e-15f,     8388609.5f,
                            -8388608.0f, 3.0e9f,     std::numeric_limits<float>::quiet_NaN(),
                            0.999999f};
    for (int k = -400; k <= 400; ++k)
        x.push_back(0.2137f * static_cast<float>(k));
    // The probes skip an incomplete register, so the length must be a multiple of 8. Here 28
    // listed values plus 801 swept ones make 829, padded to 832.
    while (x.size() % 8 != 0)
        x.push_back(0.0f);
    return x;
}

TEST(Lanes, ExpFollowsTheExponentialAndStaysFiniteAtItsBounds)
{
    struct Case
    {
        float x;
        double expected;  // e^x, 0 below the range, near the largest float above it
        double tolerance; // relative
    };
    const Case cases[] = {
        {0.0f, 1.0, 0.0},
        {1.0f, 2.718281828459045, 3e-7},
        {-1.0f, 0.36787944117144233, 3e-7},
        {6.8f, 897.8472916504176, 3e-7},
        {-4.488f, 0.011243108497023402, 3e-7},
        {88.37626f, 2.4061436395315773e38, 3e-7},
        {50.0f, 5.184705528587072e21, 3e-7},
        {-50.0f, 1.9287498479639178e-22, 3e-7},
        {-100.0f, 0.0, 0.0},
        {-88.5f, 0.0, 0.0},
    };
    for (const Case& c : cases)
    {
        const double y = dsp::simd::Exp(c.x);
        // An expected 0 cannot be a divisor, so those cases demand exactly zero. The others
        // compare the ratio, which keeps the tolerance relative from 1e-22 up to 2.4e38. With
        // tolerance 0 the remaining 1e-12 is far below a float's spacing near 1, so Exp(0) must be
        // exactly 1.
        if (c.expected == 0.0)
            EXPECT_EQ(y, 0.0) << c.x;
        else
            EXPECT_NEAR(y / c.expected, 1.0, c.tolerance + 1e-12) << c.x;
    }
    // Past the clamp the value of the bound, finite.
    for (const float big : {89.0f, 1e6f})
        EXPECT_EQ(dsp::simd::Exp(big), dsp::simd::Exp(88.37626f)) << big;
    EXPECT_TRUE(std::isfinite(dsp::simd::Exp(88.37626f)));
}

TEST(Lanes, FastExp2StaysWithinItsFitAndHoldsItsRange)
{
    // Rounding error builds up in x over the sweep but does no harm, since both sides are
    // evaluated at the same x.
    for (float x = -20.0f; x <= 20.0f; x += 0.0173f)
        EXPECT_NEAR(static_cast<double>(dsp::simd::FastExp2(x)) / std::exp2(static_cast<double>(x)),
                    1.0, 2e-4)
            << x;
    EXPECT_NEAR(dsp::simd::FastExp2(1.0f), 2.0f, 4e-4f);
    // 2^-500 is far below what a float can hold, so the result must come from a held lower bound:
    // tiny, yet still above zero.
    const float tiny = dsp::simd::FastExp2(-500.0f);
    EXPECT_GT(tiny, 0.0f);
    EXPECT_LT(tiny, 1e-37f);
    // 2^500 would overflow a float, whose largest value is just under 2^128.
    EXPECT_TRUE(std::isfinite(dsp::simd::FastExp2(500.0f)));
}

TEST(Lanes, FlushTinyZeroesOnlyBelowItsThreshold)
{
    struct Case
    {
        float x;
        float threshold;
        float expected;
    };
    // The last rows use 1e-25 to show that the threshold argument decides: 1e-20 is kept there,
    // though 1e-15 would flush it. 1e-40 is a subnormal input.
    const Case cases[] = {
        {9e-16f, 1e-15f, 0.0f},     {-9e-16f, 1e-15f, 0.0f}, {1.1e-15f, 1e-15f, 1.1e-15f},
        {-2e-15f, 1e-15f, -2e-15f}, {1e-30f, 1e-25f, 0.0f},  {1e-20f, 1e-25f, 1e-20f},
        {0.5f, 1e-15f, 0.5f},       {1e-40f, 1e-25f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dsp::simd::FlushTiny(c.x, c.threshold), c.expected) << c.x;
    // A NaN must come through and not be turned into a zero.
    EXPECT_TRUE(std::isnan(dsp::simd::FlushTiny(std::nanf(""), 1e-15f)));
}

TEST(Lanes, FloorAndFracAreExactForNegativeAndLargeValues)
{
    struct Case
    {
        float x;
        float floor;
        float frac;
    };
    // Floor rounds towards minus infinity, so -0.25 gives -1 and a fraction of -0.25 - (-1) =
    // 0.75. 8388609 is 2^23 + 1, already whole like every float of that size, so it must come back
    // unchanged with fraction 0.
    const Case cases[] = {
        {2.5f, 2.0f, 0.5f},   {-0.25f, -1.0f, 0.75f},         {-3.0f, -3.0f, 0.0f},
        {-0.0f, -0.0f, 0.0f}, {8388609.0f, 8388609.0f, 0.0f}, {-1.5e9f, -1.5e9f, 0.0f},
        {0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        // Floor is compared by bits because floor(-0) must keep its sign; Frac is compared by
        // value, so either zero passes.
        EXPECT_EQ(Bits(dsp::simd::Floor(c.x)), Bits(c.floor)) << c.x;
        EXPECT_EQ(dsp::simd::Frac(c.x), c.frac) << c.x;
        float floors[4];
        dsp::simd::Store(floors, dsp::simd::Floor(dsp::simd::F4(c.x)));
        EXPECT_EQ(Bits(floors[3]), Bits(c.floor)) << c.x;
    }
}

// Every width gives the bits of the one-value form, in every lane.
TEST(Lanes, EveryWidthMatchesTheOneValueForm)
{
    const std::vector<float> x = Arguments();
    const auto n = static_cast<uint32_t>(x.size());
    const bool wide = dsp::simd::IsSupported(Isa::eAvx2);
    // eExpWithinRange is left out because the arguments reach far outside its range; it has a test
    // of its own. eTranspose is left out because its output layout depends on the width.
    for (const Function f : {Function::eExp, Function::eFastExp2, Function::eFloor, Function::eFrac,
                             Function::eFlushTiny})
    {
        std::vector<float> one(n), four(n), eight(n);
        EvaluateScalar(f, x.data(), one.data(), n);
        EvaluateF4(f, x.data(), four.data(), n);
        if (wide)
            EvaluateF8(f, x.data(), eight.data(), n);
        for (uint32_t i = 0; i < n; ++i)
        {
            // NaN arguments are evaluated but not compared.
            if (std::isnan(x[i]))
                continue;
            EXPECT_EQ(Bits(four[i]), Bits(one[i])) << static_cast<int>(f) << " x=" << x[i];
            if (wide)
            {
                EXPECT_EQ(Bits(eight[i]), Bits(one[i])) << static_cast<int>(f) << " x=" << x[i];
            }
        }
    }
}

TEST(Lanes, ExpWithinRangeIsExpInsideTheRangeInEveryWidth)
{
    std::vector<float> x;
    // The sweep runs from about -86.99 to 87.01 in steps of 0.1; the 0.0137 offset keeps the
    // arguments off round tenths. The edges -87 and 87 are added exactly below.
    for (int k = -870; k <= 870; ++k)
        x.push_back(0.1f * static_cast<float>(k) + 0.0137f);
    for (const float edge : {-87.0f, 87.0f, 0.0f, -0.0f, -4.488f, 8.16f})
        x.push_back(edge);
    while (x.size() % 8 != 0)
        x.push_back(1.0f);
    const auto n = static_cast<uint32_t>(x.size());
    const bool wide = dsp::simd::IsSupported(Isa::eAvx2);
    std::vector<float> reference(n), one(n), four(n), eight(n);
    // The clamped one-value Exp is the single reference for all widths, so agreement with it also
    // proves that the widths agree with each other.
    EvaluateScalar(Function::eExp, x.data(), reference.data(), n);
    EvaluateScalar(Function::eExpWithinRange, x.data(), one.data(), n);
    EvaluateF4(Function::eExpWithinRange, x.data(), four.data(), n);
    if (wide)
        EvaluateF8(Function::eExpWithinRange, x.data(), eight.data(), n);
    for (uint32_t i = 0; i < n; ++i)
    {
        EXPECT_EQ(Bits(one[i]), Bits(reference[i])) << "x=" << x[i];
        EXPECT_EQ(Bits(four[i]), Bits(reference[i])) << "x=" << x[i];
        if (wide)
        {
            EXPECT_EQ(Bits(eight[i]), Bits(reference[i])) << "x=" << x[i];
        }
    }
}

TEST(Lanes, TransposeTurnsRowsIntoColumns)
{
    constexpr uint32_t kCount = 128; // two 8 x 8 squares, eight 4 x 4 ones
    std::vector<float> x(kCount);
    for (uint32_t i = 0; i < kCount; ++i)
        x[i] = static_cast<float>(i);
    struct Case
    {
        uint32_t width;
        void (*evaluate)(Function, const float*, float*, uint32_t);
    };
    std::vector<Case> cases = {{4, &EvaluateF4}};
    if (dsp::simd::IsSupported(Isa::eAvx2))
        cases.push_back({8, &EvaluateF8});
    for (const Case& c : cases)
    {
        // -1 is not among the inputs 0 to 127, so a slot that was never written fails the
        // comparison.
        std::vector<float> y(kCount, -1.0f);
        c.evaluate(Function::eTranspose, x.data(), y.data(), kCount);
        const uint32_t square = c.width * c.width;
        for (uint32_t i = 0; i < kCount; ++i)
        {
            // Locates the value's square, then its row and column there. For width 4 and i = 22,
            // base is 16, row 1 and column 2, so the value must land at 16 + 2 * 4 + 1 = 25.
            const uint32_t base = i / square * square;
            const uint32_t row = (i - base) / c.width;
            const uint32_t column = (i - base) % c.width;
            EXPECT_EQ(y[base + column * c.width + row], x[i]) << "width " << c.width << " i " << i;
        }
    }
}

TEST(Lanes, FillWritesTheValueBitsIntoExactlyTheCountAsked)
{
    // +0 takes a different route from -0 and the other values: each must land bit for bit, and
    // nothing past the count may change.
    const float values[] = {0.0f, -0.0f, 1.0f, -3.5f, std::numeric_limits<float>::infinity()};
    for (const float value : values)
    {
        // From an empty fill through whole groups of four and eight to every remainder between
        // them.
        for (uint32_t count = 0; count <= 19; ++count)
        {
            // Three extra elements hold a marker that shows any write past the count.
            std::vector<float> buffer(count + 3, 7.25f);
            dsp::simd::FillLanes(buffer.data(), count, value);
            for (uint32_t i = 0; i < buffer.size(); ++i)
                ASSERT_EQ(Bits(buffer[i]), Bits(i < count ? value : 7.25f))
                    << "value " << value << " count " << count << " at " << i;
        }
    }
}

TEST(Lanes, ProductSumsRoundTheProductBeforeTheSumAndStopAtWholeRegisters)
{
    // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24: the product rounds (half way, to even) to 1 + 2^-11,
    // so less 1 + 2^-11 the sum is 0; a fused step would keep the 2^-24.
    const float near = 1.0f + std::ldexp(1.0f, -12);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float a, b, c, expected;
    };
    // The two rows with -0 differ only in c: -0 + -0 stays -0, while -0 + 0 is +0, which the bit
    // comparison tells apart. In the last row the product already overflows to infinity, and
    // subtracting 1 leaves it there.
    const Case cases[] = {
        {near, near, -(1.0f + std::ldexp(1.0f, -11)), 0.0f},
        {3.0f, 0.5f, 0.25f, 1.75f},
        {-0.0f, 1.0f, -0.0f, -0.0f},
        {-0.0f, 1.0f, 0.0f, 0.0f},
        {2.0f, -4.0f, 1.0f, -7.0f},
        {nan, 1.0f, 1.0f, nan},
        {1.0f, 1.0f, nan, nan},
        {1e30f, 1e30f, -1.0f, std::numeric_limits<float>::infinity()},
    };
    // Each case in every lane position of a register, and 5 frames past two whole registers of
    // eight that no width may touch.
    constexpr uint32_t kCount = 21;
    // Differs from every expected result, so a value that was written cannot pass for one that was
    // not.
    constexpr float kUntouched = 7.25f;
    using Kernel = uint32_t (*)(const float*, const float*, const float*, float*, uint32_t);
    struct Width
    {
        uint32_t lanes;
        Kernel run;
    };
    // The lambdas fix the first frame at 0, which gives the templates the same signature as
    // ProductSumsF8.
    std::vector<Width> widths = {
        {1,
         [](const float* inA, const float* inB, const float* inC, float* outY, uint32_t inN)
         { return dsp::simd::ProductSums<float>(inA, inB, inC, outY, 0, inN); }},
        {4,
         [](const float* inA, const float* inB, const float* inC, float* outY, uint32_t inN)
         { return dsp::simd::ProductSums<dsp::simd::F4>(inA, inB, inC, outY, 0, inN); }}};
    if (dsp::simd::IsSupported(Isa::eAvx2))
        widths.push_back({8, &ProductSumsF8});
    for (const Width& width : widths)
    {
        for (const Case& c : cases)
        {
            // Positions 0 to 7 cover each lane of one eight-lane register and of two four-lane
            // ones.
            for (uint32_t at = 0; at < 8; ++at)
            {
                std::vector<float> a(kCount, 1.0f), b(kCount, 2.0f), cc(kCount, 0.5f);
                a[at] = c.a;
                b[at] = c.b;
                cc[at] = c.c;
                std::vector<float> y(kCount, kUntouched);
                const uint32_t stop = width.run(a.data(), b.data(), cc.data(), y.data(), kCount);
                // The kernel must stop at the last multiple of its width: of 21 frames, one lane
                // handles all 21, four lanes 20 and eight lanes 16.
                const uint32_t whole = kCount / width.lanes * width.lanes;
                ASSERT_EQ(stop, whole) << "lanes " << width.lanes;
                for (uint32_t i = 0; i < kCount; ++i)
                {
                    // Frames past the stop keep the marker, the frame under test holds the case's
                    // result, and its neighbours hold 1 * 2 + 0.5 = 2.5, so a result leaking into
                    // another lane shows up.
                    const float expected = i >= whole ? kUntouched : i == at ? c.expected : 2.5f;
                    // NaN results are checked only for being NaN, not for their bits.
                    if (std::isnan(expected))
                        EXPECT_TRUE(std::isnan(y[i])) << "lanes " << width.lanes << " at " << i;
                    else
                        EXPECT_EQ(Bits(y[i]), Bits(expected))
                            << "lanes " << width.lanes << " at " << i << " a=" << c.a;
                }
            }
        }
    }
}

TEST(Lanes, FusedMulAddRoundsOnce)
{
    // The fused form is reached only through the AVX2 probe, so there is nothing to run without
    // that instruction set.
    if (!dsp::simd::IsSupported(Isa::eAvx2))
        GTEST_SKIP() << "no AVX2";
    // (1 + 2^-12)^2 - (1 + 2^-11) is 2^-24 exactly; two roundings would give 0. The other lanes
    // hold cases whose sum is exact either way, and the lane order is kept.
    const float near = 1.0f + std::ldexp(1.0f, -12);
    const float a[8] = {near, 3.0f, 2.0f, -0.0f, 1.0f, 1e30f, 0.5f, near};
    const float b[8] = {near, 0.5f, -4.0f, 1.0f, 1.0f, 1e30f, 0.5f, near};
    const float c[8] = {-(1.0f + std::ldexp(1.0f, -11)), 0.25f, 1.0f, -0.0f, -1.0f, -1.0f, 0.0f,
                        -1.0f};
    // The last lane also needs the single rounding: near * near - 1 is 2^-11 + 2^-24, while a
    // product rounded first would leave only 2^-11. Lane 5 overflows to infinity even when fused,
    // as 1e60 is beyond a float.
    const float expected[8] = {std::ldexp(1.0f, -24), 1.75f, -7.0f, -0.0f, 0.0f,
                               std::numeric_limits<float>::infinity(), 0.25f,
                               std::ldexp(1.0f, -11) + std::ldexp(1.0f, -24)};
    float y[8] = {};
    float one = 0.0f;
    lanes::FusedMulAddsF8(a, b, c, y, one);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(Bits(y[i]), Bits(expected[i])) << "lane " << i;
    // The one-value overload must keep the 2^-24 as well.
    EXPECT_EQ(Bits(one), Bits(expected[0]));
}

TEST(Lanes, ForcingAPathIsHonouredAndUndone)
{
    // Read before anything is forced, so the check after the block compares with the choice that
    // was in effect.
    const Isa widest = dsp::simd::ChosenIsa();
    {
        dsp::simd::ScopedIsa force(Isa::eSse2);
        EXPECT_TRUE(force.Applied());
        EXPECT_EQ(dsp::simd::ChosenIsa(), Isa::eSse2);
    }
    // The guard's destructor has run by now and must have put the earlier choice back.
    EXPECT_EQ(dsp::simd::ChosenIsa(), widest);
    if (!dsp::simd::IsSupported(Isa::eAvx2))
    {
        // Forcing an unsupported set must report failure and leave the choice at SSE2.
        EXPECT_FALSE(dsp::simd::ForceIsa(Isa::eAvx2));
        EXPECT_EQ(dsp::simd::ChosenIsa(), Isa::eSse2);
    }
}
} // namespace
} // namespace Talvesk::Test::lanes
