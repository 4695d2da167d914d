/*
 * Tests the building blocks that dynamics modules share: one-pole smoothers, fast dB conversions,
 * a callable held without heap memory, a delay line for gains and the base class that joins them.
 * The blocks are first driven directly with values small enough to follow by hand. ProbeDynamics
 * then derives from the base class with a constant gain, which makes visible how parameter changes
 * trigger actions, how gains become audio and how child smoothers are reset.
 */
#include "processorsdk/tools/dsp/effects/Dynamics.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/src/AllocationGuard.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;

TEST(EffectsDynamics, TimeCoefficientFollowsTheOnePoleRuleAndIsOneWithoutTime)
{
    struct Case
    {
        float ms;
        float sampleRate;
        float expected;
    };
    // The coefficient is 1 - exp(-1/n) with n the time in samples: 10 ms at 44100 Hz is 441
    // samples. Zero and negative times give 1, so a step reaches its target at once and the
    // division by zero is avoided. Times shorter than a sample, such as 0.48 samples, still follow
    // the formula.
    const Case cases[] = {
        {0.0f, 48000.0f, 1.0f},
        {-3.0f, 48000.0f, 1.0f},
        {1.0f, 48000.0f, 1.0f - std::exp(-1.0f / 48.0f)},
        {10.0f, 44100.0f, 1.0f - std::exp(-1.0f / 441.0f)},
        {0.01f, 48000.0f, 1.0f - std::exp(-1.0f / 0.48f)},
    };
    for (const Case& c : cases)
    {
        DynamicsTools::SmootherAR smoother;
        smoother.SetAttack(c.ms, c.sampleRate);
        smoother.SetRelease(c.ms, c.sampleRate);
        EXPECT_NEAR(smoother.attack, c.expected, 1e-6f) << c.ms;
        EXPECT_NEAR(smoother.release, c.expected, 1e-6f) << c.ms;
    }
}

TEST(EffectsDynamics, AttackReleaseStepsPickTheirCoefficientPerChannel)
{
    // A step moves the state by coefficient * (target - state) and returns it. From 0.5 towards 0
    // the release gives 0.5 - 0.25 * 0.5 = 0.375.
    DynamicsTools::SmootherAR smoother;
    smoother.attack = 0.5f;
    smoother.release = 0.25f;
    // Level step: attack while rising, release while falling, unchanged when equal.
    EXPECT_FLOAT_EQ(smoother.LevelStep(0, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(smoother.LevelStep(0, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(smoother.LevelStep(0, 0.0f), 0.375f);
    EXPECT_FLOAT_EQ(smoother.state[1], 0.0f); // the other channel is untouched
    EXPECT_FLOAT_EQ(smoother.LevelStep(1, 2.0f), 1.0f);

    // Magnitude step: a growing magnitude of either sign attacks, a shrinking one releases.
    DynamicsTools::SmootherAR gain;
    gain.attack = 0.5f;
    gain.release = 0.25f;
    EXPECT_FLOAT_EQ(gain.MagnitudeStep(0, -4.0f), -2.0f);
    EXPECT_FLOAT_EQ(gain.MagnitudeStep(0, 0.0f), -1.5f);
    // The direction depends on magnitude and not on sign: -1.5 + 0.5 * (4 + 1.5) = 1.25. Judged as
    // a plain level, the earlier step from 0 to -4 would have counted as falling and used the
    // release.
    EXPECT_FLOAT_EQ(gain.MagnitudeStep(0, 4.0f), 1.25f); // |4| > |-1.5|: attack

    gain.Reconfigure(false);
    EXPECT_EQ(gain.state[0], 0.0f);
}

TEST(EffectsDynamics, FixedSmootherTakesItsCoefficientFromTheTimeConstant)
{
    DynamicsTools::SmootherFixed smoother;
    EXPECT_FLOAT_EQ(smoother.timeConstant, 10.0f);
    // The time constant is in seconds, unlike the milliseconds of SetAttack and SetRelease: 0.001
    // s at 48000 Hz is 48 samples. It is a plain field, so it is set before Initialize, which
    // derives the coefficient and clears both channel states.
    smoother.timeConstant = 0.001f;
    smoother.state = {3.0f, 4.0f};
    smoother.Initialize(48000.0f, 48);
    EXPECT_FLOAT_EQ(smoother.coefficient, 1.0f - std::exp(-1.0f / 48.0f));
    EXPECT_EQ(smoother.state[0], 0.0f);
    EXPECT_EQ(smoother.state[1], 0.0f);
    // Starting from a cleared state, a step towards 1 returns the coefficient itself.
    EXPECT_FLOAT_EQ(smoother.Step(1, 1.0f), smoother.coefficient);

    smoother.timeConstant = 0.0f;
    smoother.Init(48000.0f);
    EXPECT_EQ(smoother.coefficient, 1.0f);
}

TEST(EffectsDynamics, FastConversionsMatchTheExactOnes)
{
    EXPECT_EQ(FastDbToGain(0.0f), 1.0f);
    EXPECT_NEAR(FastDbToGain(-20.0f), 0.1f, 0.1f * 2e-5f);
    EXPECT_NEAR(FastGainToDb(1.0f), 0.0f, 2e-5f);
    EXPECT_NEAR(FastGainToDb(0.5f), -6.0206f, 1e-4f);

    double worstGain = 0.0;
    double worstDb = 0.0;
    // The step of 0.37 dB avoids round values, so the sweep meets many different fractional parts.
    // Gain error is measured relative to the exact gain and dB error absolutely; a relative error
    // of 1e-4 corresponds to about 0.0009 dB.
    for (float db = -140.0f; db <= 60.0f; db += 0.37f)
    {
        const double exact = std::pow(10.0, static_cast<double>(db) / 20.0);
        worstGain =
            std::max(worstGain, std::fabs(static_cast<double>(FastDbToGain(db)) - exact) / exact);
        worstDb = std::max(worstDb,
                           std::fabs(static_cast<double>(FastGainToDb(static_cast<float>(exact))) -
                                     static_cast<double>(db)));
    }
    EXPECT_LT(worstGain, 1e-4);
    EXPECT_LT(worstDb, 1e-3);

    // The four-lane forms give the scalar results.
    const float db[4] = {-60.0f, -6.0f, 0.0f, 12.5f};
    float gains[4];
    FastDbToGain4(db, gains);
    float back[4];
    FastGainToDb4(gains, back);
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_NEAR(gains[j], FastDbToGain(db[j]), 1e-6f * gains[j]);
        EXPECT_NEAR(back[j], FastGainToDb(gains[j]), 1e-4f);
    }
}

TEST(EffectsDynamics, FastDbToGainStaysFiniteForAnyLevel)
{
    // At 800 dB the exact gain is 1e40, beyond the largest float of about 3.4e38, while 770 dB
    // still just fits. Extreme levels must therefore be limited inside the conversion, or infinity
    // would spread into the audio.
    for (const float db : {-1e6f, -3000.0f, -800.0f, 770.0f, 800.0f, 1e6f})
    {
        const float gain = FastDbToGain(db);
        EXPECT_TRUE(std::isfinite(gain)) << db;
        EXPECT_GE(gain, 0.0f) << db;
    }
}

TEST(EffectsDynamics, StackFunctionCopiesMovesAndCallsWithoutTheHeap)
{
    using Action = stlutils::stack_function<void(float), 128>;
    // The shared counter is created before the allocation check starts, so its own heap use is not
    // counted. The lambda captures just a raw pointer, which all copies share, and the counter
    // outlives them.
    auto counter = std::make_shared<float>(0.0f);
    float* target = counter.get();

    size_t allocations = 0;
    {
        tb::ScopedAllocationCheck check;
        Action action([target](float inValue) { *target += inValue; });
        Action copy(action);
        Action moved(std::move(copy));
        Action assigned;
        assigned = moved;
        action(1.0f);
        moved(2.0f);
        assigned(4.0f);
        Action empty;
        empty(8.0f); // an empty holder does nothing
        EXPECT_FALSE(static_cast<bool>(empty));
        EXPECT_TRUE(static_cast<bool>(assigned));
        allocations = check.Count();
    }
    // The three live holders add 1 + 2 + 4 = 7. A call through the empty holder would have made it
    // 15.
    EXPECT_FLOAT_EQ(*counter, 7.0f);
    if (tb::AllocationCountingAvailable())
    {
        EXPECT_EQ(allocations, 0u);
    }
}

TEST(EffectsDynamics, GainLineStoresIntoThePastAndKeepsUnwrittenPositionsSilent)
{
    DynamicsGainLine line;
    line.Resize(10);
    for (int i = 1; i <= 3; ++i)
        line.Write(static_cast<float>(i)); // delays 1..3 hold 3, 2, 1
    // Delay 1 is the newest sample. StoreAt replaces the value at a delay without moving the line,
    // so the neighbours 3 and 1 stay where they are.
    line.StoreAt(2, 9.0f);
    EXPECT_EQ(line.Read(2), 9.0f);
    EXPECT_EQ(line.Read(1), 3.0f);
    EXPECT_EQ(line.Read(3), 1.0f);

    // A position in the unwritten tail leaves it; its neighbours still read as silence.
    line.StoreAt(5, 7.0f);
    EXPECT_EQ(line.Read(5), 7.0f);
    EXPECT_EQ(line.Read(4), 0.0f);
    EXPECT_EQ(line.Read(6), 0.0f);
    // Four writes push everything back by four: the 7 moves from delay 5 to 9, and the silent
    // positions 4 and 6 move to 8 and 10.
    for (int i = 0; i < 4; ++i)
        line.Write(1.0f);
    // New writes read back, the stored sample moved back with them, the rest is still silent.
    EXPECT_EQ(line.Read(1), 1.0f);
    EXPECT_EQ(line.Read(4), 1.0f);
    EXPECT_EQ(line.Read(9), 7.0f);
    EXPECT_EQ(line.Read(8), 0.0f);
    EXPECT_EQ(line.Read(10), 0.0f);

    // After a clear the stored values are gone again.
    line.Clear();
    for (int d = 1; d <= 10; ++d)
        EXPECT_EQ(line.Read(d), 0.0f);
}

TEST(EffectsDynamics, GainLineRampLowersPastGainsOntoTheLineUntilOneLiesBelow)
{
    struct Case
    {
        const char* what;
        int writesBefore; // 1.0 written this many times before the dip
        bool notch;       // delay 3 already below the line
        std::array<float, 5> expected; // delays 2 .. 6 after the ramp
    };
    // The ramp runs from 1.0 at delay 6 to 0.2 at delay 1, which is 0.16 per sample: 0.36, 0.52,
    // 0.68, 0.84. With the notch, delay 2 is lowered from 1.0 to 0.36, but delay 3 already holds
    // 0.3, below 0.52, so the ramp ends there and older gains remain 1.0.
    const Case cases[] = {
        {"before the first wrap", 10, false, {0.36f, 0.52f, 0.68f, 0.84f, 1.0f}},
        {"after wrapping", 40, false, {0.36f, 0.52f, 0.68f, 0.84f, 1.0f}},
        {"stops at a lower gain", 40, true, {0.36f, 0.3f, 1.0f, 1.0f, 1.0f}},
        {"stops before the wrap too", 10, true, {0.36f, 0.3f, 1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        DynamicsGainLine line;
        line.Resize(16);
        for (int i = 0; i < c.writesBefore; ++i)
            line.Write(1.0f);
        if (c.notch)
        {
            line.Write(0.3f);
            line.Write(1.0f);
        }
        line.Write(0.2f);
        // The start gain is read from the line before the ramp changes it, and the end gain equals
        // the newest sample. RampDown works on past samples only, so the dip must be written
        // first.
        line.RampDown(5, line.Read(6), 0.2f);
        EXPECT_EQ(line.Read(1), 0.2f) << c.what;
        for (int d = 2; d <= 6; ++d)
            EXPECT_NEAR(line.Read(d), c.expected[d - 2], 1e-6f) << c.what << " delay " << d;
    }
}

// A gain-writing module: gain 0.5 everywhere, attack bound to parameter 1.
class ProbeDynamics
    : public DynamicsModuleInterface<DynamicsTools::SmootherAR, DynamicsTools::SmootherFixed>
{
public:
    // Counts the gain-only switch, which the base class places at index 0 ahead of the two
    // parameters passed to the constructor. AttackMs is therefore 1 and Mono 2.
    static constexpr uint32_t kParameterCount = 3;

    ProbeDynamics()
        : DynamicsModuleInterface(
              "Probe", 2, 2,
              {DynamicsParams::Linear("AttackMs", 0.0f, 100.0f), DynamicsParams::Switch("Mono")})
    {
        AddParamAction(1,
                       [this](float inMs)
                       {
                           ++actionCalls;
                           lastAction = inMs;
                           // The sample rate is fixed at 1000 Hz, the rate the interface test
                           // uses, so a time in ms equals the same number of samples.
                           GetChild<0>().SetAttack(inMs, 1000.0f);
                       });
    }

    int actionCalls = 0;
    // Starts outside the parameter's range of 0 to 100, so a value delivered by the action can't
    // be confused with the initial one.
    float lastAction = -1.0f;
    float gain = 0.5f;

protected:
    void DynamicsSetProcessingSetup(float, uint32_t) override {}
    void DynamicsReset() override {}
    bool DynamicsPrepareBlock(ModuleProcessContext&) override
    {
        // Chooses how many outputs the base class multiplies by their input after ComputeGain.
        // ComputeGain fills both outputs in either case, so with a count of 1 the second output
        // keeps its bare gain.
        mMultiplyChannels = Plain(2) > 0.5f ? 1u : 2u;
        return true;
    }
    void ComputeGain(ModuleProcessContext& ioContext) override
    {
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t k = 0; k < ioContext.numFrames; ++k)
                ioContext.outputs[c][k] = gain;
    }
};

TEST(EffectsDynamics, InterfaceAppliesGainsRunsActionsAndNamesParameters)
{
    ProbeDynamics probe;
    EXPECT_EQ(probe.GetNumParams(), 3u);
    EXPECT_EQ(tb::ParamName(probe, 0), "Probe_ConfOnlyComputeGain");
    EXPECT_EQ(tb::ParamName(probe, 1), "Probe_AttackMs");
    EXPECT_EQ(tb::ParamName(probe, 2), "Probe_Mono");
    probe.SetParamValue(1, 10.0f);

    tb::EffectBench bench({.sampleRate = 1000.0f, .blockSize = 8});
    bench.Initialize(probe);
    // Sixteen samples make two blocks of eight. Index 15 lies in the second block, and the action
    // must have run once for the whole render and not once per block.
    const std::vector<float> in(16, 2.0f);
    const std::vector<tb::InputChannel> inputs{tb::InputChannel::Audio(in),
                                               tb::InputChannel::Audio(in)};

    // The action runs once for the flagged parameter, with its plain value.
    tb::RenderResult out = bench.Render(probe, inputs);
    EXPECT_EQ(probe.actionCalls, 1);
    EXPECT_FLOAT_EQ(probe.lastAction, 10.0f);
    // 10 ms at 1000 Hz is 10 samples, hence 1 - exp(-0.1). This shows that the action reached the
    // child smoother with the plain value and not the normalized 0.1.
    EXPECT_FLOAT_EQ(probe.GetChild<0>().attack, 1.0f - std::exp(-0.1f));
    EXPECT_FLOAT_EQ(out.Channel(0)[15], 1.0f); // gain 0.5 times input 2
    EXPECT_FLOAT_EQ(out.Channel(1)[15], 1.0f);

    // Multiply count 1: output 1 keeps the gain as computed.
    probe.SetParamValue(2, 1.0f);
    out = bench.Render(probe, inputs);
    EXPECT_FLOAT_EQ(out.Channel(0)[15], 1.0f);
    EXPECT_FLOAT_EQ(out.Channel(1)[15], 0.5f);

    // Only computing the gain: the outputs carry the gains, not audio.
    probe.SetParamNormalized(0, 1.0f);
    out = bench.Render(probe, inputs);
    EXPECT_TRUE(probe.IsOnlyComputeGain());
    EXPECT_FLOAT_EQ(out.Channel(0)[15], 0.5f);
    EXPECT_EQ(probe.actionCalls, 1); // the bound parameter did not change again
}

TEST(EffectsDynamics, InitializeAndReconfigureClearEverySmootherMember)
{
    ProbeDynamics probe;
    // Nonzero states are planted in both children, because a fresh smoother may already be at zero
    // and would hide a missing reset.
    probe.GetChild<0>().state = {1.0f, 2.0f};
    probe.GetChild<1>().state = {3.0f, 4.0f};
    probe.Initialize(48000.0f, 48);
    EXPECT_EQ(probe.GetChild<0>().state[1], 0.0f);
    EXPECT_EQ(probe.GetChild<1>().state[0], 0.0f);
    EXPECT_EQ(probe.GetChild<1>().sampleRate, 48000.0f);

    probe.GetChild<0>().state = {1.0f, 2.0f};
    probe.GetChild<1>().state = {3.0f, 4.0f};
    probe.Reconfigure(false);
    EXPECT_EQ(probe.GetChild<0>().state[0], 0.0f);
    EXPECT_EQ(probe.GetChild<1>().state[1], 0.0f);
    // Reconfigure must also leave the setup marked as changed, besides clearing the children.
    EXPECT_TRUE(probe.IsSetupChanged());
}
} // namespace
} // namespace Talvesk::dsp
