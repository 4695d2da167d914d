/*
 * Checks an envelope follower: its RMS history, its coefficients, and the envelope it gives for
 * steady, stepped, ramped and silent input. Expected levels are the input level times a fixed gain
 * of about 1.414. Tests that need only inputs and one output call Render, which initialises the
 * follower and runs a whole signal through it; those that need a side chain or feedback channels
 * call Initialize themselves, fill a ManualBlock and pass a context to RunModuleBlock. In both
 * ways parameters are set first, and getters are read after the run, because window and
 * coefficients depend on the sample rate.
 */
#include "processorsdk/tools/dsp/effects/EnvFollower.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;
using tb::EffectBench;
using tb::InputChannel;
using tb::RenderResult;

// The square root of 2, the default of kFixedLinearGain. It lifts the RMS of a unit sine, 0.7071,
// to 1; a DC of level x therefore reads 1.414x.
constexpr float kFixedGain = 1.4142135f;

// Set the parameters before the call, since Initialize runs in here. The follower comes in by
// reference so that the caller can read its window, coefficients and flags after the run.
std::vector<float> Render(EnvFollower& ioFollower, float inSampleRate,
                          const std::vector<InputChannel>& inInputs)
{
    EffectBench bench({.sampleRate = inSampleRate});
    bench.Initialize(ioFollower);
    const RenderResult out = bench.Render(ioFollower, inInputs, {.numOutputs = 1});
    return out.outputs[0];
}

double Mean(std::span<const float> inSignal)
{
    // Summed in double so that rounding does not build up over the many thousand samples of a run.
    // An empty signal gives 0 instead of a division by zero.
    double sum = 0.0;
    for (const float x : inSignal)
        sum += static_cast<double>(x);
    return inSignal.empty() ? 0.0 : sum / static_cast<double>(inSignal.size());
}

// One block run by hand, for the channel tables the bench does not build (side chain and
// feedback channels).
struct ManualBlock
{
    explicit ManualBlock(uint32_t inFrames) : frames(inFrames)
    {
        // Each buffer gets one float more than the block, and the accessors skip the first. The
        // module is thus handed pointers one float past the start of the allocation, and a block
        // of inFrames ends exactly at the vector's end. The pointers stay valid as long as the
        // vectors are not resized.
        for (auto* storage : {&main, &side, &out, &feedback0, &feedback1})
            storage->assign(inFrames + 1, 0.0f);
    }
    float* Main() { return main.data() + 1; }
    float* Side() { return side.data() + 1; }
    float* Out() { return out.data() + 1; }
    // Any index other than 0 gives the second channel; there is no range check.
    float* Feedback(uint32_t inIndex) { return (inIndex == 0 ? feedback0 : feedback1).data() + 1; }

    uint32_t frames;
    std::vector<float> main, side, out, feedback0, feedback1;
};

// The RMS history reads zero wherever nothing was written since its last Resize or Clear, and a
// copy reads and goes on as its source: short histories and long ones (mapped pages), fresh,
// part written and wrapped.
TEST(EffectsEnvFollower, HistoryClearsAndCopiesWhateverWasWritten)
{
    struct Case
    {
        int32_t capacity;
        int32_t writes;
    };
    // For both capacities: untouched, part written, and written past the end. 12001 writes go
    // round a history of 5000 more than twice.
    const Case cases[] = {{8, 0}, {8, 3}, {8, 13}, {5000, 0}, {5000, 1700}, {5000, 12001}};
    for (const Case& c : cases)
    {
        EnvFollower::DelayLineDouble history;
        history.Resize(c.capacity);
        // The values start at 1 and differ from one another, so a zero can only mean an unwritten
        // place and a read at the wrong delay shows up.
        for (int32_t k = 0; k < c.writes; ++k)
            history.Write(1.0 + k);

        EnvFollower::DelayLineDouble copy = history;
        // Runs up to and including the capacity, since a delay of the full capacity is still a
        // valid read.
        for (int32_t d = 0; d <= c.capacity; ++d)
            ASSERT_EQ(copy.Read(d), history.Read(d)) << c.capacity << "/" << c.writes << " " << d;
        // The same write on both sides shows that the copy also took over the write position; with
        // the samples alone, the two would part here.
        copy.Write(-1.0);
        history.Write(-1.0);
        for (int32_t d = 0; d <= c.capacity; ++d)
            ASSERT_EQ(copy.Read(d), history.Read(d)) << c.capacity << "/" << c.writes << " " << d;

        history.Clear();
        for (int32_t d = 0; d <= c.capacity; ++d)
            ASSERT_EQ(history.Read(d), 0.0) << c.capacity << "/" << c.writes << " " << d;
        // After a clear a few writes leave the rest of the history at zero.
        history.Write(2.0);
        history.Write(3.0);
        // A delay of 1 is the newest sample: after writing 2 and then 3, Read(1) gives 3 and
        // Read(2) gives 2.
        EXPECT_EQ(history.Read(1), 3.0);
        EXPECT_EQ(history.Read(2), 2.0);
        for (int32_t d = 3; d <= c.capacity; ++d)
            ASSERT_EQ(history.Read(d), 0.0) << c.capacity << "/" << c.writes << " " << d;

        // A resize to the same capacity zeroes the history as well.
        for (int32_t k = 0; k < c.writes; ++k)
            copy.Write(4.0);
        // The copy holds data even in the cases with no writes, because of the -1 written above,
        // so the zeros checked below really come from Resize.
        copy.Resize(c.capacity);
        EXPECT_EQ(copy.GetCapacity(), c.capacity);
        for (int32_t d = 0; d <= c.capacity; ++d)
            ASSERT_EQ(copy.Read(d), 0.0) << c.capacity << "/" << c.writes << " resized " << d;
    }
}

TEST(EffectsEnvFollower, ParametersHaveTheirNamesRangesAndDefaults)
{
    const tb::ExpectedParam cases[] = {
        {EnvFollower::kAttack, "Attack", 1, 0.001f, 5.0f, 0.005f},
        {EnvFollower::kRelease, "Release", 1, 0.001f, 5.0f, 0.01f},
        {EnvFollower::kRMSWindowDurationMs, "RMSWindowDurationMs", 1, 0.0f, 100.0f, 10.0f},
        {EnvFollower::kFixedLinearGain, "FixedLinearGain", 1, 0.0f, 100.0f, kFixedGain},
        {EnvFollower::kGain, "Gain", 1, -24.0f, 24.0f, 0.0f},
        {EnvFollower::kStereoInput, "StereoInput", 0, 0.0f, 1.0f, 0.0f},
        {EnvFollower::kThreshold, "Threshold", 1, -120.0f, 0.0f, -120.0f},
        {EnvFollower::kThresholdActive, "ThresholdActive", 0, 0.0f, 1.0f, 0.0f},
        {EnvFollower::kSource, "Source", 0, 0.0f, 1.0f, 0.0f},
        {EnvFollower::kConfClipOutput, "ConfClipOutput", 0, 0.0f, 1.0f, 0.0f},
        {EnvFollower::kEnableFeedbacks, "EnableFeedbacks", 0, 0.0f, 1.0f, 0.0f},
        {EnvFollower::kConfCntrlRateOutput, "ConfCntrlRateOutput", 0, 0.0f, 1.0f, 0.0f},
    };
    EnvFollower follower;
    // The table has an entry for each of the 12 parameters. Asserted, because the lookups below go
    // by index.
    ASSERT_EQ(follower.GetNumParams(), 12u);
    // Two audio inputs and, at index 2, the modulation of the gain.
    EXPECT_EQ(follower.GetNumInputs(), 3);
    EXPECT_EQ(follower.GetNumOutputs(), 1);
    // The return type is spelled out because a lambda would otherwise deduce a value and copy the
    // parameter.
    const auto record = [&](uint32_t inId) -> const ModuleParam&
    { return follower.GetParam(inId); };
    tb::ExpectParams(record, cases);
    // A second check against the table the module is built from; the list above is written out
    // separately, so an edit to that table alone fails the test.
    tb::ExpectBuiltFromTable(record, kEnvFollowerParams);
    for (const tb::ExpectedParam& c : cases)
        EXPECT_EQ(tb::ParamName(follower, c.index), std::string("EnvFollower_") + c.name);
}

TEST(EffectsEnvFollower, DefaultWindowAndCoefficientsFollowTheRate)
{
    struct Case
    {
        float sampleRate;
        int32_t window;
        int32_t capacity;
        float attack;
        float release;
    };
    // Window: 10 ms at the rate, so 441 samples at 44.1 kHz. Capacity: the longest window of 100
    // ms plus 5, so 4800 + 5 at 48 kHz. The coefficients fit 1 - exp(-5 / (seconds x rate)): an
    // attack of 0.005 s at 48 kHz is 240 samples, and 1 - exp(-5 / 240) = 0.0206178. The set time
    // thus spans five time constants. The attack at 96 kHz equals the release at 48 kHz, as both
    // last 480 samples.
    const Case cases[] = {
        {44100.0f, 441, 4415, 0.0224206f, 0.0112738f},
        {48000.0f, 480, 4805, 0.0206178f, 0.0103626f},
        {96000.0f, 960, 9605, 0.0103626f, 0.0051948f},
        {192000.0f, 1920, 19205, 0.0051948f, 0.0026007f},
    };
    for (const Case& c : cases)
    {
        EnvFollower follower;
        // The signal does not matter; the short silent run is there to make the follower take on
        // the rate.
        Render(follower, c.sampleRate, {InputChannel::Audio(std::vector<float>(64, 0.0f))});
        EXPECT_EQ(follower.GetWindowLength(), c.window) << c.sampleRate;
        EXPECT_EQ(follower.GetHistoryCapacity(), c.capacity) << c.sampleRate;
        EXPECT_TRUE(follower.IsRms());
        EXPECT_NEAR(follower.GetAttackCoefficient(), c.attack, 1e-6f) << c.sampleRate;
        EXPECT_NEAR(follower.GetReleaseCoefficient(), c.release, 1e-6f) << c.sampleRate;
    }
}

// RMS of a unit sine (0.7071) times the fixed gain (1.4142) settles at 1.
TEST(EffectsEnvFollower, UnitSineSettlesNearOne)
{
    for (const float sr : tb::kEffectSampleRates)
    {
        // The default window of 10 ms spans 1, 10 and 30 whole periods of these sines, so the RMS
        // hardly ripples once the window is full.
        for (const double frequency : {100.0, 1000.0, 3000.0})
        {
            EnvFollower follower;
            const std::vector<float> sine = tb::Sine(frequency, sr, static_cast<size_t>(sr / 2));
            const std::vector<float> env = Render(follower, sr, {InputChannel::Audio(sine)});
            const auto settled = std::span<const float>(env).subspan(env.size() / 2);
            EXPECT_NEAR(Mean(settled), 1.0, 0.005) << frequency << " Hz at " << sr;
            // The mean alone would hide ripple around 1; the peak limits how far the envelope
            // rises above it.
            EXPECT_NEAR(tb::Peak(settled), 1.0, 0.01) << frequency << " Hz at " << sr;
        }
    }
}

// A DC step fills the window sample by sample: the level is sqrt(k / N) x the fixed gain after
// k samples and reaches the full value once the window is full. The fast attack (0.001 s,
// about 10 samples at 48 kHz) lags it by a few samples only.
TEST(EffectsEnvFollower, RmsWindowLengthShowsInTheRiseOfAStep)
{
    const float sr = 48000.0f;
    for (const float windowMs : {10.0f, 50.0f, 100.0f})
    {
        EnvFollower follower;
        follower.SetParamValue(EnvFollower::kRMSWindowDurationMs, windowMs);
        follower.SetParamValue(EnvFollower::kAttack, 0.001f);
        // 48 samples per millisecond at this rate: 480, 2400 and 4800 samples, the last being the
        // longest window the parameter allows.
        const auto n = static_cast<size_t>(windowMs * 48.0f);
        const std::vector<float> env =
            Render(follower, sr, {InputChannel::Audio(tb::Dc(3 * n, 1.0f))});
        ASSERT_EQ(follower.GetWindowLength(), static_cast<int32_t>(n));
        // The envelope after that many samples, hence the index one lower.
        const auto at = [&](size_t inSamples) { return env[inSamples - 1]; };
        const auto level = [&](size_t inSamples)
        {
            return static_cast<double>(kFixedGain) *
                   std::sqrt(static_cast<double>(inSamples) / static_cast<double>(n));
        };
        SCOPED_TRACE(::testing::Message() << windowMs << " ms");
        EXPECT_LE(at(n / 2), level(n / 2));
        // The envelope may trail the ideal curve by at most 25 samples. For 10 ms it must lie
        // between level(215) = 0.946 and level(240) = 1.0 at half the window.
        EXPECT_GE(at(n / 2), level(n / 2 - 25));
        // At nine tenths the envelope must still be on its way up; a window clearly shorter than
        // asked for would already be above this bound.
        EXPECT_LE(at(9 * n / 10), level(9 * n / 10));
        // The extra 150 samples are about 15 time constants of the attack, enough to close the
        // remaining gap to within 1e-4.
        EXPECT_NEAR(at(n + 150), kFixedGain, 1e-4);
    }
}

TEST(EffectsEnvFollower, WindowBelowTwoSamplesSelectsPeakDetection)
{
    EnvFollower follower;
    // 0.02 ms at 48 kHz is 0.96 of a sample, too short for an RMS; the window is then reported as
    // 1.
    follower.SetParamValue(EnvFollower::kRMSWindowDurationMs, 0.02f);
    const std::vector<float> env =
        Render(follower, 48000.0f, {InputChannel::Audio(tb::Dc(4800, -0.5f))});
    EXPECT_FALSE(follower.IsRms());
    EXPECT_EQ(follower.GetWindowLength(), 1);
    // The input is -0.5, so a positive result also shows that the peak path rectifies: 0.5 x 1.414
    // = 0.707.
    EXPECT_NEAR(env.back(), 0.5f * kFixedGain, 1e-5f);
}

// The gate compares the RMS level before the fixed gain, the peak level after it.
TEST(EffectsEnvFollower, GateClosesBelowTheThreshold)
{
    struct Case
    {
        bool active;
        float thresholdDb;
        float windowMs; // 0: peak detection
        float level;
        bool open;
    };
    // -20 dB is an amplitude of 0.1. The two rows with level 0.08 differ only in the detector: RMS
    // compares 0.08 and stays closed, peak compares 0.08 x 1.414 = 0.113 and opens.
    const Case cases[] = {
        {true, -120.0f, 10.0f, 1e-3f, true}, // at the minimum the gate is off
        {false, -20.0f, 10.0f, 0.05f, true},
        {true, -20.0f, 10.0f, 0.05f, false},
        {true, -20.0f, 10.0f, 0.2f, true},
        {true, -20.0f, 10.0f, 0.08f, false}, // -21.9 dB before the fixed gain
        {true, -20.0f, 0.0f, 0.08f, true},   // -18.9 dB after it
        {true, -20.0f, 0.0f, 0.05f, false},
    };
    for (const Case& c : cases)
    {
        EnvFollower follower;
        follower.SetParamNormalized(EnvFollower::kThresholdActive, c.active ? 1.0f : 0.0f);
        follower.SetParamValue(EnvFollower::kThreshold, c.thresholdDb);
        follower.SetParamValue(EnvFollower::kRMSWindowDurationMs, c.windowMs);
        const std::vector<float> env =
            Render(follower, 48000.0f, {InputChannel::Audio(tb::Dc(9600, c.level))});
        // The switch alone does not make the gate active; a threshold at its minimum of -120 dB
        // counts as off.
        EXPECT_EQ(follower.IsGateActive(), c.active && c.thresholdDb > -120.0f);
        const float expected = c.open ? c.level * kFixedGain : 0.0f;
        // The tolerance scales with the input, so quiet cases such as 1e-3 are held to the same
        // relative accuracy. A closed gate has to bring the envelope down to nearly zero.
        EXPECT_NEAR(env.back(), expected, 1e-3f * c.level)
            << c.thresholdDb << " dB, level " << c.level;
    }
}

TEST(EffectsEnvFollower, SourceReadsTheSideChainOnlyAtExactlyOne)
{
    struct Case
    {
        float source;
        uint32_t sideChannels;
        float expected;
    };
    // Main carries 0.1 and the side chain 0.5, so the result tells which one was read. A source of
    // 0.999 still reads the main input, and so does 1.0 when no side channel is supplied.
    const Case cases[] = {
        {0.0f, 1, 0.1f}, {0.999f, 1, 0.1f}, {1.0f, 1, 0.5f}, {1.0f, 0, 0.1f}, {1.0f, 2, 0.5f}};
    for (const Case& c : cases)
    {
        EnvFollower follower;
        follower.SetParamNormalized(EnvFollower::kSource, c.source);
        follower.SetParamValue(EnvFollower::kRMSWindowDurationMs, 0.0f);
        const float sr = 48000.0f;
        const uint32_t frames = tb::EngineBlockSize(sr);
        follower.Initialize(sr, frames);
        ManualBlock block(frames);
        std::fill(block.Main(), block.Main() + frames, 0.1f);
        std::fill(block.Side(), block.Side() + frames, 0.5f);
        float* inputs[1] = {block.Main()};
        float* side[2] = {block.Side(), block.Side()};
        float* outputs[1] = {block.Out()};
        ModuleProcessContext context =
            tb::MakeContext({.sampleRate = sr}, inputs, 1, outputs, 1, frames);
        // The pointer table is set in every case; with a count of zero the follower must go by the
        // count and fall back to the main input.
        context.auxInputs = side;
        context.numAuxInputs = c.sideChannels;
        // The same constant block is run again and again, so the envelope settles before it is
        // read.
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(RunModuleBlock(follower, context));
        EXPECT_NEAR(follower.GetEnvelope(), c.expected * kFixedGain, 1e-4f) << c.source;
    }
}

// At control rate the block's value is the envelope after its first frame.
TEST(EffectsEnvFollower, ControlRateGivesTheEnvelopeAfterTheFirstFrame)
{
    const float sr = 48000.0f;
    const uint32_t block = tb::EngineBlockSize(sr);
    // A ramp keeps rising, so the first and the last frame of a block give different envelopes and
    // the test can tell which one was output.
    const std::vector<float> ramp = [&]
    {
        std::vector<float> x(40 * block);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<float>(i) / static_cast<float>(x.size());
        return x;
    }();
    EnvFollower audioRate;
    const std::vector<float> reference = Render(audioRate, sr, {InputChannel::Audio(ramp)});
    EnvFollower controlRate;
    controlRate.SetParamNormalized(EnvFollower::kConfCntrlRateOutput, 1.0f);
    const std::vector<float> control = Render(controlRate, sr, {InputChannel::Audio(ramp)});
    EXPECT_TRUE(controlRate.IsControlRate());
    for (size_t start = 0; start < ramp.size(); start += block)
    {
        // Exact equality in later blocks means that both followers carried the same state through
        // the blocks before: control rate changes what is written out, not how the envelope moves
        // on.
        EXPECT_EQ(control[start], reference[start]) << "block at " << start;
        // Held over the block rather than leaving stale samples behind it.
        EXPECT_EQ(control[start + block - 1], control[start]) << "block at " << start;
        if (start > 0)
        {
            // The held value lies below the end of the audio-rate block, so it cannot be the
            // envelope of the last frame.
            EXPECT_LT(control[start], reference[start + block - 1]);
        }
    }
}

// The two display channels are written only where the owner provides them.
TEST(EffectsEnvFollower, FeedbackChannelsAreWrittenOnlyWhenSupplied)
{
    const float sr = 48000.0f;
    const uint32_t frames = tb::EngineBlockSize(sr);
    for (const uint32_t supplied : {0u, 1u, 2u})
    {
        EnvFollower follower;
        follower.SetParamNormalized(EnvFollower::kEnableFeedbacks, 1.0f);
        follower.SetParamValue(EnvFollower::kGain, 6.0f);
        follower.Initialize(sr, frames);
        ManualBlock block(frames);
        std::fill(block.Main(), block.Main() + frames, 0.25f);
        // -7 marks untouched samples; with this positive input neither display value can come near
        // it.
        std::fill(block.Feedback(0), block.Feedback(0) + frames, -7.0f);
        std::fill(block.Feedback(1), block.Feedback(1) + frames, -7.0f);
        float* inputs[1] = {block.Main()};
        float* outputs[1] = {block.Out()};
        float* feedbacks[2] = {block.Feedback(0), block.Feedback(1)};
        ModuleProcessContext context =
            tb::MakeContext({.sampleRate = sr}, inputs, 1, outputs, 1, frames);
        context.feedbacks = supplied == 0 ? nullptr : feedbacks;
        // Both pointers are in the table whenever it is passed, so the count alone says how many
        // may be written: with 1 supplied, the second channel must keep its -7.
        context.numFeedbacks = supplied;
        ASSERT_TRUE(RunModuleBlock(follower, context));
        // The first channel shows the input after the 6 dB gain but without the fixed gain: 0.25 x
        // 1.995 = 0.499. The second repeats the output.
        const float gained = 0.25f * std::pow(10.0f, 6.0f / 20.0f);
        EXPECT_NEAR(block.Feedback(0)[frames - 1], supplied >= 1 ? gained : -7.0f, 1e-5f);
        EXPECT_EQ(block.Feedback(1)[frames - 1], supplied >= 2 ? block.Out()[frames - 1] : -7.0f);
        EXPECT_TRUE(tb::IsHealthy(std::span<const float>(block.Out(), frames)));
    }
}

TEST(EffectsEnvFollower, StereoDetectionWithOneInputEqualsMono)
{
    const std::vector<float> noise = tb::Noise(9600, 8);
    EnvFollower mono;
    const std::vector<float> expected = Render(mono, 48000.0f, {InputChannel::Audio(noise)});
    EnvFollower stereo;
    stereo.SetParamNormalized(EnvFollower::kStereoInput, 1.0f);
    const std::vector<float> actual = Render(stereo, 48000.0f, {InputChannel::Audio(noise)});
    // The flag reports the parameter, not the number of inputs: it stays true although the
    // detector has just one channel to work with.
    EXPECT_TRUE(stereo.IsStereo());
    EXPECT_EQ(tb::MaxDifference(actual, expected), 0.0);

    // Two channels are averaged after rectification.
    EnvFollower twoChannels;
    twoChannels.SetParamNormalized(EnvFollower::kStereoInput, 1.0f);
    twoChannels.SetParamValue(EnvFollower::kRMSWindowDurationMs, 0.0f);
    const std::vector<float> mean =
        Render(twoChannels, 48000.0f,
               {InputChannel::Audio(tb::Dc(4800, 0.6f)), InputChannel::Audio(tb::Dc(4800, -0.2f))});
    // (0.6 + 0.2) / 2 = 0.4. Averaging before rectification would give (0.6 - 0.2) / 2 = 0.2
    // instead.
    EXPECT_NEAR(mean.back(), 0.4f * kFixedGain, 1e-5f);
}

TEST(EffectsEnvFollower, GainClipAndSilence)
{
    const float sr = 48000.0f;
    std::vector<float> input = tb::Dc(24000, 0.25f);
    input.resize(96000, 0.0f); // then 1.5 s of silence

    EnvFollower plain;
    const std::vector<float> base = Render(plain, sr, {InputChannel::Audio(input)});
    // Index 23999 is the last sample of the DC, at 0.25 x 1.414 = 0.354; the silence begins right
    // after it.
    EXPECT_NEAR(base[23999], 0.25f * kFixedGain, 1e-4f);
    // Silence decays to exact zeros, not to denormals.
    EXPECT_EQ(base.back(), 0.0f);
    EXPECT_TRUE(tb::IsHealthy(base));

    // +6 dB through the modulation input (0.125 of the -24..24 dB range).
    EnvFollower modulated;
    const std::vector<float> louder = Render(
        modulated, sr,
        {InputChannel::Audio(input), InputChannel::Absent(), InputChannel::Modulation(0.125f)});
    // The ratio of the two runs cancels the fixed gain and leaves the modulation: 0.125 x 48 dB =
    // 6 dB, or 10^(6 / 20), about 1.995.
    EXPECT_NEAR(louder[23999] / base[23999], std::pow(10.0f, 0.3f), 1e-3f);

    EnvFollower clipped;
    // 0.25 x 100 = 25, far above full scale, so the output has to sit at exactly 1 when clipping
    // is on.
    clipped.SetParamValue(EnvFollower::kFixedLinearGain, 100.0f);
    clipped.SetParamNormalized(EnvFollower::kConfClipOutput, 1.0f);
    const std::vector<float> limited = Render(clipped, sr, {InputChannel::Audio(input)});
    EXPECT_EQ(tb::Peak(limited), 1.0);
    EXPECT_EQ(limited[23999], 1.0f);
}
} // namespace
} // namespace Talvesk::dsp
