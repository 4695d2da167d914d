/*
 * Checks three parameter smoothers: a linear ramp with a fixed step, a one-pole low-pass, and a
 * low-pass whose target is itself ramped. In each, the time and rate fields are set first,
 * UpdateCoefficients turns them into a step or coefficients, a target is given, and values are
 * then drawn by tick or by block. Most comparisons run a block version against ticks or against a
 * second smoother in the same state. The closing tests cover buffer bounds, refilling a settled
 * buffer, and allocation.
 */
#include "processorsdk/tools/dsp/Smoother.h"

#include "testsupport/src/AllocationGuard.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
// Sets the step directly and skips UpdateCoefficients, which would replace it with one derived
// from time and rate.
SmootherSRL MakeSrl(float inStep)
{
    SmootherSRL smoother;
    smoother.step = inStep;
    return smoother;
}

TEST(SmootherSRLTest, StepFollowsTimeRateAndTickSize)
{
    SmootherSRL smoother(0.001f);
    smoother.sampleRate = 1000.0f;
    smoother.UpdateCoefficients();
    EXPECT_FLOAT_EQ(smoother.step, 1.0f);

    smoother.samplesPerTick = 44;
    smoother.sampleRate = 44000.0f;
    smoother.time = 0.5f;
    smoother.UpdateCoefficients();
    // A step is the share of a unit change covered in one tick: 44 / (44000 * 0.5) = 0.002.
    // Changing the fields has no effect on it until UpdateCoefficients runs again.
    EXPECT_FLOAT_EQ(smoother.step, 44.0f / (44000.0f * 0.5f));
}

TEST(SmootherSRLTest, TicksRampAtTheStepAndStopExactlyOnTheTarget)
{
    SmootherSRL smoother(0.001f);
    smoother.sampleRate = 1000.0f;
    smoother.UpdateCoefficients();
    smoother.SetTarget(2.5f);
    EXPECT_EQ(smoother.NextValue(), 1.0f);
    EXPECT_EQ(smoother.NextValue(), 2.0f);
    // From 2.0 a full step of 1 would reach 3.0, so the tick stops at 2.5 exactly and later ticks
    // stay there.
    EXPECT_EQ(smoother.NextValue(), 2.5f);
    EXPECT_EQ(smoother.NextValue(), 2.5f);

    smoother.SetTarget(-0.5f);
    EXPECT_EQ(smoother.NextValue(), 1.5f);
    EXPECT_EQ(smoother.NextValue(), 0.5f);
    EXPECT_EQ(smoother.NextValue(), -0.5f);
}

TEST(SmootherSRLTest, ZeroSampleRateJumpsToTheTarget)
{
    SmootherSRL smoother(0.04f);
    smoother.UpdateCoefficients();
    // The sample rate was left unset and is zero, so the division gives an infinite step. Any
    // distance is then smaller than one step, and the first tick lands on the target.
    EXPECT_TRUE(std::isinf(smoother.step));
    smoother.SetTarget(0.7f);
    EXPECT_EQ(smoother.NextValue(), 0.7f);
}

struct SrlBlockCase
{
    float start;
    float target;
    std::vector<float> expected;
    // What the smoother holds after the block, where the next block would go on from. It equals
    // the last expected sample in each case.
    float endCurrent;
};

TEST(SmootherSRLTest, BlockRampsPerSampleAndClampsAtTheTarget)
{
    const SrlBlockCase cases[] = {
        {0.0f, 0.5f, {0.2f, 0.4f, 0.5f, 0.5f}, 0.5f},
        {0.0f, 1.0f, {0.2f, 0.4f, 0.6f, 0.8f}, 0.8f}, // target beyond the block: no clamp
        {0.0f, 0.8f, {0.2f, 0.4f, 0.6f, 0.8f}, 0.8f},
        {1.0f, 0.5f, {0.8f, 0.6f, 0.5f, 0.5f}, 0.5f},
        {1.0f, -1.0f, {0.8f, 0.6f, 0.4f, 0.2f}, 0.2f},
        {0.3f, 0.3f, {0.3f, 0.3f, 0.3f, 0.3f}, 0.3f},
    };
    for (const SrlBlockCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target);
        SmootherSRL smoother = MakeSrl(0.2f);
        smoother.SetCurrentAndTarget(c.start, c.target);
        float out[4] = {};
        smoother.ProcessBlock(out, 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << "sample " << i;
        EXPECT_NEAR(smoother.current, c.endCurrent, 1e-6f);
        EXPECT_EQ(smoother.target, c.target);
    }
}

TEST(SmootherSRLTest, LongBlockMatchesTicksAndLandsOnTarget)
{
    // At 0.01 per sample the way to 0.3 takes about 30 samples, so the 48-sample block has to
    // clamp partway. Samples in between may differ by rounding, but the end must be exactly the
    // target.
    SmootherSRL block = MakeSrl(0.01f);
    SmootherSRL ticks = MakeSrl(0.01f);
    block.SetTarget(0.3f);
    ticks.SetTarget(0.3f);
    std::vector<float> out(48);
    block.ProcessBlock(out.data(), 48);
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_NEAR(out[i], ticks.NextValue(), 1e-5f) << i;
    EXPECT_EQ(block.current, 0.3f);
    EXPECT_EQ(out.back(), 0.3f);
}

TEST(SmootherSRLTest, BlockAdvancesOneStepPerSampleWhateverTheTickSize)
{
    SmootherSRL smoother = MakeSrl(0.1f);
    // Set after the step, so it must have no influence on the block: 8 samples at 0.1 give 0.8.
    // The tick size matters when the step is computed, not when a block is rendered.
    smoother.samplesPerTick = 44;
    smoother.SetTarget(10.0f);
    float out[8] = {};
    smoother.ProcessBlock(out, 8);
    EXPECT_NEAR(out[7], 0.8f, 1e-5f);
}

TEST(SmootherLPFTest, PoleAndCoefficientsFromTimeAndRate)
{
    SmootherLPF smoother(0.01);
    smoother.sampleRate = 48000.0;
    smoother.UpdateCoefficients();
    // The pole is exp(-5 / (time * rate)), here with 0.01 * 48000 = 480 samples. After that many
    // ticks the remaining distance is exp(-5), about 0.7 percent.
    const double pole = std::exp(-5.0 / 480.0);
    EXPECT_NEAR(pole, 0.98964, 1e-5);
    EXPECT_NEAR(smoother.coeff, 1.0 - pole, 1e-12);
    EXPECT_NEAR(smoother.invCoeff, 1.0 / (1.0 - pole), 1e-6);
    EXPECT_NEAR(smoother.pole4, std::pow(pole, 4), 1e-12);

    // A time of zero must end in a coefficient of 1, so one tick covers the whole distance.
    SmootherLPF instant(0.0);
    instant.sampleRate = 48000.0;
    instant.UpdateCoefficients();
    EXPECT_EQ(instant.coeff, 1.0);
    instant.SetTarget(3.0f);
    EXPECT_EQ(instant.NextValue(), 3.0f);
}

TEST(SmootherLPFTest, SettlesToWithinOnePercentInItsTimeAndThenSnaps)
{
    SmootherLPF smoother(0.01);
    smoother.sampleRate = 48000.0;
    smoother.UpdateCoefficients();
    smoother.SetTarget(1.0f);
    float value = 0.0f;
    for (int i = 0; i < 480; ++i)
        value = smoother.NextValue();
    EXPECT_NEAR(value, 1.0 - std::exp(-5.0), 1e-4);

    int ticks = 480;
    // The limit ends the loop if the smoother keeps creeping and never snaps; the check after it
    // then reports that as a failure.
    while (smoother.current != smoother.target && ticks < 100000)
    {
        smoother.NextValue();
        ++ticks;
    }
    EXPECT_EQ(smoother.current, 1.0);
    EXPECT_LT(ticks, 100000);
}

TEST(SmootherLPFTest, ThresholdFollowsTheTargetMagnitude)
{
    SmootherLPF smoother(0.01);
    smoother.SetTarget(1000.0f);
    EXPECT_DOUBLE_EQ(smoother.threshold, 1e-9);
    smoother.SetTarget(0.0f);
    // A zero target still gets a threshold above zero.
    EXPECT_DOUBLE_EQ(smoother.threshold, 1e-20);
    // The same target again changes nothing, not even a threshold set by hand.
    smoother.threshold = 0.5;
    smoother.SetTarget(0.0f);
    EXPECT_DOUBLE_EQ(smoother.threshold, 0.5);
    // ResetTo moves the value without touching the threshold either.
    smoother.ResetTo(7.0f);
    EXPECT_DOUBLE_EQ(smoother.threshold, 0.5);
}

TEST(SmootherLPFTest, TickSnapsOnceTheStepFallsBelowTheThreshold)
{
    SmootherLPF smoother(0.01);
    smoother.coeff = 0.5;
    smoother.SetCurrentAndTarget(0.0f, 1.0f);
    // Set last, because giving a new target recomputes the threshold.
    smoother.threshold = 0.2;
    EXPECT_FLOAT_EQ(smoother.NextValue(), 0.5f);  // step 0.5
    EXPECT_FLOAT_EQ(smoother.NextValue(), 0.75f); // step 0.25
    EXPECT_FLOAT_EQ(smoother.NextValue(), 1.0f);  // step 0.125 < 0.2: snap
    EXPECT_EQ(smoother.current, 1.0);
}

TEST(SmootherLPFTest, BlockIsTheClosedFormOfTheTicks)
{
    for (const float target : {1.0f, -0.25f, 1e-6f})
    {
        SmootherLPF block(0.002);
        block.sampleRate = 44100.0;
        block.UpdateCoefficients();
        // Copied after the coefficients are computed, so both smoothers begin from identical state
        // and differ just in how they are run.
        SmootherLPF ticks = block;
        block.SetTarget(target);
        ticks.SetTarget(target);
        std::vector<float> out(1024);
        for (int b = 0; b < 8; ++b)
        {
            // Eight blocks of 128 samples against a time of 88.2 samples leave about exp(-58) of
            // the distance, enough for the snap to happen inside the run.
            block.ProcessBlock(out.data() + b * 128, 128);
        }
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_NEAR(out[i], ticks.NextValue(), 1e-6f + std::fabs(target) * 1e-5f) << i;
        // Both snapped onto the target by the end.
        EXPECT_EQ(block.current, static_cast<double>(target));
        EXPECT_EQ(ticks.current, static_cast<double>(target));
    }
}

TEST(SmootherLPFTest, SettledBlockIsAPlainFill)
{
    SmootherLPF smoother(0.01);
    smoother.sampleRate = 48000.0;
    smoother.UpdateCoefficients();
    // Value and target are now equal, so nothing is left to smooth and the samples can be compared
    // exactly.
    smoother.ResetTo(0.125f);
    float out[8];
    smoother.ProcessBlock(out, 8);
    for (const float v : out)
        EXPECT_EQ(v, 0.125f);
    EXPECT_EQ(smoother.current, 0.125);
}

// Builds a ramped low-pass at rest on zero. The step count must not be zero, and its reciprocal is
// stored beside it, so the two have to be changed together or ramps get the wrong increment.
SmootherInterpLPF MakeInterp(uint32_t inSteps, double inTime = 0.01, double inRate = 48000.0)
{
    SmootherInterpLPF smoother(inTime);
    smoother.sampleRate = inRate;
    smoother.interpSteps = inSteps;
    smoother.invInterpSteps = 1.0 / inSteps;
    smoother.UpdateCoefficients();
    smoother.ResetTo(0.0f);
    return smoother;
}

TEST(SmootherInterpLPFTest, NewTargetIsRampedOverTheSteps)
{
    SmootherInterpLPF smoother = MakeInterp(4);
    smoother.SetTarget(1.0f);
    EXPECT_DOUBLE_EQ(smoother.interpIncrement, 0.25);
    // A change of 1.0 over 4 steps moves the intermediate target by 0.25 a tick; after the fourth
    // it holds at 1.0 instead of running on.
    const double expected[] = {0.25, 0.5, 0.75, 1.0, 1.0, 1.0};
    for (const double e : expected)
    {
        smoother.NextValue();
        EXPECT_DOUBLE_EQ(smoother.interpTarget, e);
    }
}

TEST(SmootherInterpLPFTest, SetTargetEqualToTheIntermediateTargetIsIgnored)
{
    SmootherInterpLPF smoother = MakeInterp(4);
    smoother.SetTarget(1.0f);
    smoother.NextValue();
    smoother.NextValue(); // intermediate target 0.5
    // The new target is compared with the intermediate one, not with the final one. As they match
    // at 0.5, the call does nothing and the ramp continues to 1.0.
    smoother.SetTarget(0.5f);
    EXPECT_EQ(smoother.target, 1.0);
    EXPECT_DOUBLE_EQ(smoother.interpIncrement, 0.25);
    EXPECT_EQ(smoother.interpCounter, 2u);
}

TEST(SmootherInterpLPFTest, SetCurrentAndTargetStartsARampOrSettles)
{
    SmootherInterpLPF smoother = MakeInterp(8);
    smoother.SetCurrentAndTarget(2.0f, 2.0f);
    EXPECT_FALSE(smoother.IsRamping());
    EXPECT_EQ(smoother.target, 2.0);
    smoother.SetCurrentAndTarget(1.0f, 3.0f);
    EXPECT_TRUE(smoother.IsRamping());
    // (3 - 1) / 8 = 0.25. Both the value and the intermediate target begin at 1, so no trace of
    // the earlier value remains.
    EXPECT_DOUBLE_EQ(smoother.interpIncrement, 0.25);
    EXPECT_EQ(smoother.interpTarget, 1.0);
    EXPECT_EQ(smoother.current, 1.0);
}

TEST(SmootherInterpLPFTest, BlockMatchesTheTicksAndEndsOnTheFinalTarget)
{
    constexpr uint32_t kBlock = 48;
    // The ramp length equals the block length, so each block finishes the ramp it starts. Repeated
    // targets add blocks in which just the low-pass is still moving.
    SmootherInterpLPF block = MakeInterp(kBlock, 0.002);
    SmootherInterpLPF ticks = block;
    const float targets[] = {1.0f, 1.0f, -0.5f, -0.5f, -0.5f, 0.25f};
    std::vector<float> out(kBlock);
    for (const float target : targets)
    {
        block.SetTarget(target);
        ticks.SetTarget(target);
        block.ProcessBlock(out.data(), kBlock);
        // Exact although 1/48 has no exact binary form: the block has to end on the target itself,
        // not on a sum of increments.
        EXPECT_EQ(block.interpTarget, block.target);
        for (uint32_t i = 0; i < kBlock; ++i)
            ASSERT_NEAR(out[i], ticks.NextValue(), 2e-6f) << "target " << target << " i " << i;
        EXPECT_NEAR(block.current, ticks.current, 2e-6);
    }
}

TEST(SmootherInterpLPFTest, RampedBlockHasNoSteps)
{
    constexpr uint32_t kBlock = 44;
    SmootherInterpLPF smoother = MakeInterp(kBlock, 0.01, 44100.0);
    std::vector<float> out(kBlock * 20);
    for (int b = 0; b < 20; ++b)
    {
        // The target flips between 1 and 0 every fifth block, so ramps in both directions are
        // covered.
        if (b % 5 == 0)
            smoother.SetTarget(b % 10 == 0 ? 1.0f : 0.0f);
        smoother.ProcessBlock(out.data() + b * kBlock, kBlock);
    }
    float maxJump = 0.0f;
    // Runs over the whole output, so the joins between blocks are measured as well.
    for (size_t i = 1; i < out.size(); ++i)
        maxJump = std::max(maxJump, std::fabs(out[i] - out[i - 1]));
    // A 1.0 step spread over one block and then low-passed: no jump near a full block's share.
    EXPECT_LT(maxJump, 1.0f / kBlock);
}

TEST(SmootherInterpLPFTest, RetargetOntoTheCurrentValueLeavesNoStaleRamp)
{
    SmootherInterpLPF smoother = MakeInterp(4);
    smoother.SetTarget(1.0f);
    smoother.NextValue(); // ramp under way, intermediate 0.25
    // Puts the value back on zero by hand while the ramp still stands at 0.25. Value and next
    // target then agree, yet the intermediate target does not.
    smoother.current = 0.0;
    smoother.SetTarget(0.0f); // back onto the current value
    float out[4];
    smoother.ProcessBlock(out, 4);
    EXPECT_EQ(smoother.interpTarget, smoother.target);
    // Eight ticks are twice the ramp length. If the block had left the old ramp in place, these
    // would drift away from zero.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(smoother.NextValue(), 0.0f);
}
// A block nobody reads leaves the same state as a rendered one, bit for bit, through ramps that
// snap and ramps that do not, settled blocks and the ramp started next.
TEST(SmootherInterpLPFTest, AdvanceLeavesTheStateABlockWould)
{
    for (const uint32_t block : {4u, 44u, 128u})
    {
        SCOPED_TRACE(block);
        SmootherInterpLPF rendered = MakeInterp(block, 0.002);
        SmootherInterpLPF advanced = rendered;
        std::vector<float> out(block);
        std::vector<float> scratch(block);
        // Holding 0.3 for six blocks lets the 128-sample case settle, as 768 samples are eight
        // times the 96-sample time. At 4 samples a block it covers 24 and is still moving.
        const float targets[] = {1.0f, 1.0f, -0.5f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, -2.0f};
        for (const float target : targets)
        {
            rendered.SetTarget(target);
            advanced.SetTarget(target);
            rendered.ProcessBlock(out.data(), block);
            advanced.Advance(scratch.data(), block);
            ASSERT_EQ(advanced.current, rendered.current) << "target " << target;
            ASSERT_EQ(advanced.interpCounter, rendered.interpCounter);
            ASSERT_EQ(advanced.interpTarget, rendered.interpTarget);
            // The last rendered sample is the stored value narrowed to float, so code that skips
            // rendering can still take a block's end value from the state.
            ASSERT_EQ(static_cast<float>(rendered.current), out[block - 1]);
        }
        // A ramp retargeted onto the value the smoother already holds: the settled block ends
        // the ramp in both.
        rendered.SetTarget(5.0f);
        rendered.current = rendered.target;
        // Copied after the value is overwritten, so both start from the same state: value on the
        // target, ramp not yet run.
        advanced = rendered;
        // Confirms that a ramp is really pending; otherwise the comparison below would show
        // nothing about ending one.
        ASSERT_NE(rendered.interpTarget, rendered.target);
        rendered.ProcessBlock(out.data(), block);
        advanced.Advance(scratch.data(), block);
        EXPECT_EQ(advanced.current, rendered.current);
        EXPECT_EQ(advanced.interpCounter, rendered.interpCounter);
        EXPECT_EQ(advanced.interpTarget, rendered.interpTarget);
        EXPECT_EQ(advanced.interpIncrement, rendered.interpIncrement);
    }
}

TEST(SmootherBlockTest, BlocksOfOtherLengthsStayInsideTheBuffer)
{
    for (const unsigned length : {0u, 1u, 3u, 6u, 45u})
    {
        SCOPED_TRACE(length);
        // Four extra floats of 99 lie behind the block. No smoother here goes beyond 1, so a write
        // past the length would show.
        std::vector<float> buffer(length + 4, 99.0f);
        SmootherSRL srl = MakeSrl(0.01f);
        srl.SetTarget(1.0f);
        srl.ProcessBlock(buffer.data(), length);
        SmootherLPF lpf(0.01);
        lpf.sampleRate = 48000.0;
        lpf.UpdateCoefficients();
        lpf.SetTarget(1.0f);
        lpf.ProcessBlock(buffer.data(), length);
        SmootherInterpLPF interp = MakeInterp(4);
        interp.SetTarget(1.0f);
        interp.ProcessBlock(buffer.data(), length);
        for (unsigned i = length; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], 99.0f) << i;
        if (length > 0)
        {
            // Even 45 samples reach just 0.45, short of the target, so the value is the plain
            // product of step and length.
            EXPECT_NEAR(srl.current, 0.01f * static_cast<float>(length), 1e-5f);
        }
    }
}

// A buffer filled through ProcessBlockOnce holds, after every block, what ProcessBlock writes:
// a settled value kept from an earlier block, but a fresh fill after a ramp, a new target (+0
// then -0 included), a longer block, or a ramp's end still to take.
TEST(SmootherBlockTest, FillingOnceLeavesWhatEveryBlockWouldWrite)
{
    constexpr unsigned kMax = 16;
    // Per block: a new target (NaN: none) and the block length.
    struct Step
    {
        float target;
        unsigned count;
    };
    // The short block of 4 followed by 16 checks that a fill is not taken as covering more samples
    // than it does. Zero followed by negative zero checks a change that an ordinary comparison
    // treats as equal.
    const std::vector<Step> script = {
        {0.5f, 8},  {NAN, 8},  {NAN, 8},  {NAN, 16}, {0.25f, 16}, {NAN, 16}, {NAN, 16},
        {NAN, 4},   {NAN, 16}, {0.0f, 8}, {NAN, 8},  {-0.0f, 8},  {NAN, 8},  {0.7f, 12},
        {0.25f, 4}, {NAN, 16}, {NAN, 16}, {NAN, 16}, {NAN, 16},   {NAN, 16}, {NAN, 16},
    };
    const auto run = [&](auto inMake)
    {
        auto once = inMake();
        auto every = inMake();
        // Remembers across blocks what the kept buffer already holds, so one such object has to
        // stay with one smoother and one buffer for the whole script.
        SettledFill fill;
        std::vector<float> kept(kMax, 9.0f);
        std::vector<float> fresh(kMax, 9.0f);
        for (size_t b = 0; b < script.size(); ++b)
        {
            const Step& step = script[b];
            if (!std::isnan(step.target))
            {
                once.SetTarget(step.target);
                every.SetTarget(step.target);
            }
            ProcessBlockOnce(once, kept.data(), step.count, fill);
            every.ProcessBlock(fresh.data(), step.count);
            for (unsigned i = 0; i < step.count; ++i)
                ASSERT_EQ(std::bit_cast<uint32_t>(kept[i]), std::bit_cast<uint32_t>(fresh[i]))
                    << "block " << b << " sample " << i;
            ASSERT_EQ(once.current, every.current) << "block " << b;
        }
    };
    run([]
        {
            // The step is 1 / (20000 * 0.001) = 0.05, so the way to 0.5 takes 10 samples: the
            // first block of 8 ends mid-ramp and the second one finishes it.
            SmootherSRL s(0.001f);
            s.sampleRate = 20000.0f;
            s.UpdateCoefficients();
            return s;
        });
    run([]
        {
            SmootherLPF s(0.0005);
            s.sampleRate = 20000.0;
            s.UpdateCoefficients();
            return s;
        });
    run([]
        {
            SmootherInterpLPF s(0.0005);
            s.sampleRate = 20000.0;
            s.UpdateCoefficients();
            // With a ramp of 8 steps, the script's block of 4 stops halfway through one, leaving
            // the rest to the block after it.
            s.interpSteps = 8;
            s.invInterpSteps = 1.0 / 8.0;
            return s;
        });
}

TEST(SmootherBlockTest, RenderingAllocatesNothing)
{
    if (!Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable in this build";
    SmootherSRL srl = MakeSrl(0.01f);
    SmootherInterpLPF interp = MakeInterp(48);
    float out[48];
    // Created after the smoothers, so the count covers just the rendering and target changes in
    // the loop.
    Talvesk::Test::ScopedAllocationCheck check;
    for (int block = 0; block < 10; ++block)
    {
        // Changing targets keep ramps under way: a block toward 1 moves at most 0.48, so the check
        // does not merely cover settled fills.
        srl.SetTarget(static_cast<float>(block % 2));
        interp.SetTarget(static_cast<float>(block % 3));
        srl.ProcessBlock(out, 48);
        interp.ProcessBlock(out, 48);
        srl.NextValue();
    }
    EXPECT_EQ(check.Count(), 0u);
}
} // namespace
} // namespace Talvesk::dsp
