/*
 * Checks the compressor by rendering constant, noise and step signals at 48 kHz and comparing the
 * gain it applies with values worked out by hand. Most tests put it in a known state with
 * MakeStatic, and those that need only a settled gain pass it to DcGainsDb, which sets up a bench,
 * renders and divides the last output sample by the input level. Others drive the bench themselves
 * to look at single frames, internal coefficients or a second render. Inputs 0 and 1 carry the
 * audio, input 3 modulates the release and input 6 is the side chain. Parameters are set before
 * Initialize, except where a change between renders is itself under test.
 */
#include "processorsdk/tools/dsp/effects/Compressor.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;
using tb::EffectBench;
using tb::InputChannel;
using tb::RenderResult;

// At this rate one millisecond is 48 samples, which is where the lookahead lengths of 48 and 480
// below come from.
constexpr float kRate = 48000.0f;

// Decibels to linear amplitude: -20 dB gives 0.1, 0 dB gives 1.
float Amplitude(float inDb)
{
    return std::pow(10.0f, inDb / 20.0f);
}

// Wet, unity output, fastest attack and release: the output follows the static curve.
void MakeStatic(Compressor& ioCompressor, float inThreshold, float inRatio)
{
    // Wet defaults to 0, which passes the input through unprocessed, so no gain reduction would be
    // heard without this.
    ioCompressor.SetParamValue(Compressor::kWet, 1.0f);
    // The default is -36 dB, which would offset each gain measured on the wet path.
    ioCompressor.SetParamValue(Compressor::kOutputGain, 0.0f);
    // Attack and release go to the bottom of their ranges so that a constant input settles well
    // within the 0.3 s that DcGainsDb renders.
    ioCompressor.SetParamValue(Compressor::kAttack, 0.01f);
    ioCompressor.SetParamValue(Compressor::kRelease, 1.0f);
    ioCompressor.SetParamValue(Compressor::kThreshold, inThreshold);
    // Many tests pass a ratio of 1, which compresses nothing, and then switch on the infinite
    // ratio, which overrides it.
    ioCompressor.SetParamValue(Compressor::kRatio, inRatio);
}

// Settled gain in dB of each channel for DC inputs at the given levels.
std::vector<double> DcGainsDb(Compressor& ioCompressor, const std::vector<float>& inLevelsDb,
                              std::vector<InputChannel> inExtraInputs = {})
{
    EffectBench bench({.sampleRate = kRate});
    bench.Initialize(ioCompressor);
    // Long enough for the smoothing to settle; only the last sample is read, so the attack at the
    // start does not count.
    const size_t length = bench.Frames(0.3);
    std::vector<InputChannel> inputs;
    for (const float db : inLevelsDb)
        inputs.push_back(InputChannel::Audio(tb::Dc(length, Amplitude(db))));
    // Extra inputs follow the level inputs, so with two levels the first extra becomes input 2.
    for (InputChannel& extra : inExtraInputs)
        inputs.push_back(std::move(extra));
    const RenderResult out = bench.Render(ioCompressor, inputs);
    std::vector<double> gains;
    // Dividing by the input amplitude leaves the net gain, including any makeup: an input at -8 dB
    // that comes out at -17 dB reports -9.
    for (uint32_t c = 0; c < inLevelsDb.size(); ++c)
        gains.push_back(tb::ToDb(out.Channel(c).back() / Amplitude(inLevelsDb[c])));
    return gains;
}

TEST(EffectsCompressor, ParametersHaveTheirNamesRangesAndDefaults)
{
    // The last three numbers of a row are minimum, maximum and default. Output gain, for example,
    // runs from -36 to 36 and starts at -36.
    const tb::ParamRow cases[] = {
        {Compressor::kConfOnlyComputeGain, "Compressor_ConfOnlyComputeGain", 0, 0, 1, 1},
        {Compressor::kWet, "Compressor_Wet", 0, 0, 1, 0},
        {Compressor::kInGainCompensated, "Compressor_InGainCompensated", 1, -36, 36, 0},
        {Compressor::kInputGain, "Compressor_InputGain", 1, -18, 18, 0},
        {Compressor::kOutputGain, "Compressor_OutputGain", 1, -36, 36, -36},
        {Compressor::kAttack, "Compressor_Attack", 4, 0.01f, 1000, 0.01f},
        {Compressor::kRelease, "Compressor_Release", 4, 1, 2000, 1},
        {Compressor::kThreshold, "Compressor_Threshold", 1, -80, 0, -80},
        {Compressor::kRatio, "Compressor_Ratio", 4, 1, 100, 1},
        {Compressor::kRatioInfinite, "Compressor_RatioInfinite", 18, 0, 1, 0},
        {Compressor::kKneeWidth, "Compressor_KneeWidth", 1, 0, 20, 0},
        {Compressor::kMakeup, "Compressor_Makeup", 18, 0, 1, 0},
        {Compressor::kStereoMode, "Compressor_StereoMode", 18, 0, 1, 0},
        {Compressor::kOutGainReduction, "Compressor_OutGainReduction", 0, 0, 1, 0},
        {Compressor::kLevelMeasureSmoothAR, "Compressor_LevelMeasureSmoothAR", 18, 0, 1, 0},
        {Compressor::kLevelMeasureAtMs, "Compressor_LevelMeasureAtMs", 1, 0.01f, 1000, 0.1f},
        {Compressor::kLevelMeasureReMs, "Compressor_LevelMeasureReMs", 1, 0.01f, 1000, 1},
        {Compressor::kLookaheadEnable, "Compressor_LookaheadEnable", 18, 0, 1, 0},
        {Compressor::kLookaheadTimeMs, "Compressor_LookaheadTimeMs", 4, 0.01f, 10, 0.01f},
        {Compressor::kConfStereo, "Compressor_ConfStereo", 18, 0, 1, 1},
        {Compressor::kSideChain, "Compressor_SideChain", 18, 0, 1, 0},
        {Compressor::kGRLimitEnable, "Compressor_GRLimitEnable", 18, 0, 1, 0},
        {Compressor::kGRLimit, "Compressor_GRLimit", 1, -140, 0, -140},
    };
    Compressor compressor;
    ASSERT_EQ(compressor.GetNumParams(), Compressor::kParameterCount);
    // The table has one row for each of these 23 parameters; a new parameter needs a row there as
    // well as a new count here.
    ASSERT_EQ(Compressor::kParameterCount, 23u);
    tb::ExpectParamTable(
        compressor, cases,
        [&](uint32_t inId) -> ModuleParam& { return compressor.GetOwnParam(inId); }, 1e-6f);
    tb::ExpectBuiltFromTable([&](uint32_t inId) -> const ModuleParam&
                             { return compressor.GetOwnParam(inId); },
                             kCompressorParams);
    EXPECT_EQ(compressor.GetNumActions(), 3u);
}

TEST(EffectsCompressor, StaticCurveMeasuredWithDcInputs)
{
    struct Case
    {
        const char* what;
        float threshold;
        float ratio;
        // Replaces the slope 1/ratio - 1 by -1, whatever the ratio says. With threshold -40, ratio
        // 1 and a 0 dB input the gain is therefore -40 dB, where ratio 1 alone would give 0.
        bool infinite;
        // Width in dB, centred on the threshold. Inside it the gain is (1/ratio - 1) * (over +
        // knee/2)^2 / (2 * knee). With ratio 4 and width 10, an input at the threshold gives -0.75
        // * 25 / 20 = -0.9375 dB, and one 5 dB over gives -0.75 * 100 / 20 = -3.75 dB, the same as
        // the hard curve there, so the two join without a jump.
        float knee;
        float levelDb;
        bool floorOn;
        // The lowest gain allowed when floorOn is set. Ratio 100 at 40 dB over the threshold asks
        // for -39.6 dB and gets -6; ratio 4 at 4 dB over asks for -3 and is left alone.
        float floorDb;
        // Adds about 0.7071 of the reduction a 0 dB input would get, whatever the actual level.
        // Threshold -20 with ratio 4 reduces 0 dB by 15 dB, so makeup is 10.6066 dB even for an
        // input below the threshold. In the knee row 0 dB lies 2 dB over the threshold, inside the
        // knee, so the factor 49 is (2 + 5)^2.
        bool makeup;
        double expectedDb;
    };
    // Without a knee the gain is (1/ratio - 1) times the dB over the threshold: -8 against -20 is
    // 12 dB over, and ratio 4 gives -0.75 * 12 = -9.
    const Case cases[] = {
        {"below threshold", -20, 4, false, 0, -30, false, 0, false, 0.0},
        {"hard knee above", -20, 4, false, 0, -8, false, 0, false, -9.0},
        {"hard knee ratio 2", -30, 2, false, 0, -6, false, 0, false, -12.0},
        {"soft knee lower edge", -20, 4, false, 10, -25, false, 0, false, 0.0},
        {"soft knee centre", -20, 4, false, 10, -20, false, 0, false, -0.9375},
        {"soft knee upper edge", -20, 4, false, 10, -15, false, 0, false, -3.75},
        {"soft knee above", -20, 4, false, 10, -10, false, 0, false, -7.5},
        {"infinite ratio holds at threshold", -20, 4, true, 0, -8, false, 0, false, -12.0},
        {"infinite ratio far above", -40, 1, true, 0, 0, false, 0, false, -40.0},
        {"gain floor", -40, 100, false, 0, 0, true, -6, false, -6.0},
        {"gain floor not reached", -10, 4, false, 0, -6, true, -6, false, -3.0},
        {"makeup, hard knee", -20, 4, false, 0, -8, false, 0, true, -9.0 + 10.60660},
        {"makeup below threshold", -20, 4, false, 0, -30, false, 0, true, 10.60660},
        {"makeup inside the knee", -2, 4, false, 10, -30, false, 0, true,
         20.0 * (-0.01767775 / 10.0) * (0.25 - 1.0) * 49.0},
    };
    for (const Case& c : cases)
    {
        // A new compressor per row, so neither parameters nor smoothed gain carry over from the
        // row before.
        Compressor compressor;
        MakeStatic(compressor, c.threshold, c.ratio);
        compressor.SetParamNormalized(Compressor::kRatioInfinite, c.infinite ? 1.0f : 0.0f);
        compressor.SetParamValue(Compressor::kKneeWidth, c.knee);
        compressor.SetParamNormalized(Compressor::kGRLimitEnable, c.floorOn ? 1.0f : 0.0f);
        compressor.SetParamValue(Compressor::kGRLimit, c.floorDb);
        compressor.SetParamNormalized(Compressor::kMakeup, c.makeup ? 1.0f : 0.0f);
        const std::vector<double> gains = DcGainsDb(compressor, {c.levelDb, c.levelDb});
        EXPECT_NEAR(gains[0], c.expectedDb, 2e-3) << c.what;
        EXPECT_NEAR(gains[1], c.expectedDb, 2e-3) << c.what;
    }
}

TEST(EffectsCompressor, LinkedDetectionGivesBothChannelsTheLouderChannelsGain)
{
    for (const bool linked : {false, true})
    {
        Compressor compressor;
        MakeStatic(compressor, -20.0f, 1.0f);
        compressor.SetParamNormalized(Compressor::kRatioInfinite, 1.0f);
        compressor.SetParamNormalized(Compressor::kStereoMode, linked ? 1.0f : 0.0f);
        // The first channel is 20 dB over the threshold and the second 20 dB below it. Unlinked,
        // the second keeps 0 dB; linked, it takes the -20 dB of the first.
        const std::vector<double> gains = DcGainsDb(compressor, {0.0f, -40.0f});
        EXPECT_NEAR(gains[0], -20.0, 2e-3) << linked;
        EXPECT_NEAR(gains[1], linked ? -20.0 : 0.0, 2e-3) << linked;
    }
}

TEST(EffectsCompressor, SideChainKeysTheDetectorAndFallsBackToTheMainInput)
{
    struct Case
    {
        const char* what;
        std::vector<InputChannel> extra; // inputs 2 onwards
        double expectedDb;
    };
    // Same length as the main inputs that DcGainsDb builds from 0.3 s.
    const size_t length = static_cast<size_t>(0.3 * static_cast<double>(kRate));
    const auto loud = [&] { return InputChannel::Audio(tb::Dc(length, 1.0f)); };
    std::vector<Case> cases;
    cases.push_back({"loud side chain on input 6", {}, -20.0});
    // Four absent channels fill inputs 2 to 5, which puts the loud signal on input 6. Its 0 dB is
    // 20 dB over the threshold, so the quiet main input is turned down by 20 dB.
    for (int i = 0; i < 4; ++i)
        cases.back().extra.push_back(InputChannel::Absent());
    cases.back().extra.push_back(loud());
    cases.push_back({"no input 6: the main input keys", {}, 0.0});
    cases.push_back({"input 6 null", {}, 0.0});
    // Five absent channels reach input 6 itself: the input is in the list but carries nothing,
    // unlike the case above, whose list ends at input 1.
    for (int i = 0; i < 5; ++i)
        cases.back().extra.push_back(InputChannel::Absent());
    for (Case& c : cases)
    {
        Compressor compressor;
        MakeStatic(compressor, -20.0f, 1.0f);
        compressor.SetParamNormalized(Compressor::kRatioInfinite, 1.0f);
        compressor.SetParamNormalized(Compressor::kSideChain, 1.0f);
        // The main input sits 20 dB below the threshold.
        const std::vector<double> gains =
            DcGainsDb(compressor, {-40.0f, -40.0f}, std::move(c.extra));
        EXPECT_NEAR(gains[0], c.expectedDb, 2e-3) << c.what;
        EXPECT_NEAR(gains[1], c.expectedDb, 2e-3) << c.what;
    }
}

TEST(EffectsCompressor, MeterFollowsTheGainReductionPolynomial)
{
    struct Case
    {
        float levelDb; // with threshold -40 dB and infinite ratio: reduction = level + 40
        double meter;
    };
    // The reductions are 0, 10, 20 and 60 dB. The meter is not proportional to them: 20 dB reads
    // 0.5205, less than twice the 0.301 of 10 dB, and 60 dB reads the top of the range.
    const Case cases[] = {{-50.0f, 0.0}, {-30.0f, 0.300965}, {-20.0f, 0.52052}, {20.0f, 1.0}};
    for (const Case& c : cases)
    {
        Compressor compressor;
        MakeStatic(compressor, -40.0f, 1.0f);
        compressor.SetParamNormalized(Compressor::kRatioInfinite, 1.0f);
        // Rendered only for its effect on the meter parameter, which is read back afterwards; the
        // returned gains are not needed.
        DcGainsDb(compressor, {c.levelDb, c.levelDb});
        EXPECT_NEAR(compressor.GetParamNormalized(Compressor::kOutGainReduction), c.meter, 1e-4)
            << c.levelDb;
    }
}

// Wet stays at its default of 0, and output gain at its default of -36 dB, which must not reach
// the output either.
TEST(EffectsCompressor, NoWetIsTransparentWhateverTheSettings)
{
    for (const bool lookahead : {false, true})
    {
        Compressor compressor;
        compressor.SetParamValue(Compressor::kThreshold, -80.0f);
        compressor.SetParamValue(Compressor::kRatio, 100.0f);
        compressor.SetParamValue(Compressor::kInputGain, 18.0f);
        compressor.SetParamNormalized(Compressor::kMakeup, 1.0f);
        compressor.SetParamNormalized(Compressor::kLookaheadEnable, lookahead ? 1.0f : 0.0f);
        compressor.SetParamValue(Compressor::kLookaheadTimeMs, 10.0f);
        EffectBench bench({.sampleRate = kRate});
        bench.Initialize(compressor);
        const std::vector<float> left = tb::Noise(bench.Frames(0.5), 3);
        const std::vector<float> right = tb::Noise(bench.Frames(0.5), 4);
        const RenderResult out =
            bench.Render(compressor, {InputChannel::Audio(left), InputChannel::Audio(right)});
        // 10 ms at 48 kHz. With lookahead off the length must be 0 although the time is still set
        // to 10 ms.
        const size_t delay = lookahead ? 480 : 0;
        EXPECT_EQ(compressor.GetLookaheadLength(), delay);
        // The difference must be exactly zero: the unprocessed path may be delayed but not scaled
        // or rounded.
        EXPECT_EQ(tb::MaxDifference(out.Channel(0), tb::Delayed(left, delay)), 0.0) << lookahead;
        EXPECT_EQ(tb::MaxDifference(out.Channel(1), tb::Delayed(right, delay)), 0.0) << lookahead;
    }
}

TEST(EffectsCompressor, LookaheadDelaysAudioAndGainAndRampsTheGainAheadOfThePeak)
{
    Compressor compressor;
    MakeStatic(compressor, -20.0f, 1.0f);
    compressor.SetParamNormalized(Compressor::kRatioInfinite, 1.0f);
    compressor.SetParamNormalized(Compressor::kLookaheadEnable, 1.0f);
    compressor.SetParamValue(Compressor::kLookaheadTimeMs, 1.0f);
    EffectBench bench({.sampleRate = kRate});
    bench.Initialize(compressor);
    const size_t step = 4000;
    std::vector<float> in(8000, 0.01f);
    // The step goes from -40 dB, below the threshold, to 0 dB, 20 dB above it, so the gain has to
    // move from 1 to 0.1.
    std::fill(in.begin() + step, in.end(), 1.0f);
    const RenderResult out =
        bench.Render(compressor, {InputChannel::Audio(in), InputChannel::Audio(in)});
    const size_t n = compressor.GetLookaheadLength();
    ASSERT_EQ(n, 48u);
    // The line does not shrink to the 48 samples in use; 485 is five more than the 480 of the
    // longest lookahead.
    EXPECT_EQ(compressor.GetDelayLineSize(), 485);
    for (size_t k = 0; k < n; ++k)
        EXPECT_EQ(out.Channel(0)[k], 0.0f);

    // The output at a frame holds the input from n frames earlier, so the gain is taken against
    // that sample. Frames below n have no such sample and must not be passed.
    const auto applied = [&](size_t inFrame) { return out.Channel(0)[inFrame] / in[inFrame - n]; };
    EXPECT_NEAR(applied(step - 10), 1.0, 1e-5);
    // The gain already falls while the quiet part still plays and is down when the step arrives.
    EXPECT_LT(applied(step + n / 2), 0.75);
    // With the upper bound before it, this shows a ramp rather than a jump: at frame 4024 the
    // output still plays input frame 3976, which is quiet, and the gain is only part of the way
    // down.
    EXPECT_GT(applied(step + n / 2), 0.3);
    // Frame 4048 is where the first loud sample comes out; the gain must be close to its final 0.1
    // by then or the peak would get through.
    EXPECT_LT(applied(step + n), 0.14);
    // The gain may not rise again on the way down; 1e-6 allows for rounding in the division.
    for (size_t k = step + 1; k <= step + n; ++k)
        EXPECT_LE(applied(k), static_cast<double>(applied(k - 1)) + 1e-6) << k;
    EXPECT_NEAR(applied(7999), 0.1, 1e-4);
}

TEST(EffectsCompressor, CompensatedInputGainRoundTripsAndTakesEffectAlone)
{
    Compressor compressor;
    MakeStatic(compressor, -10.0f, 1.0f);
    compressor.SetParamNormalized(Compressor::kRatioInfinite, 1.0f);
    EffectBench bench({.sampleRate = kRate});
    bench.Initialize(compressor);
    const float level = Amplitude(-15.0f);
    const std::vector<float> dc = tb::Dc(bench.Frames(0.5), level);
    const std::vector<InputChannel> inputs{InputChannel::Audio(dc), InputChannel::Audio(dc)};

    // Below the threshold the compressor is idle: out equals in.
    RenderResult out = bench.Render(compressor, inputs);
    EXPECT_NEAR(out.Channel(0).back(), level, 1e-6);

    // Only the compensation changes: the detector sees 12 dB more (now 7 dB over the threshold,
    // held there), and the output removes the 12 dB again.
    compressor.SetParamValue(Compressor::kInGainCompensated, 12.0f);
    // No second Initialize: the changed parameter has to be picked up by the render itself.
    out = bench.Render(compressor, inputs);
    EXPECT_NEAR(compressor.GetBlockInputGain(), Amplitude(12.0f), 1e-4);
    // MakeStatic left the output gain at 0 dB, so the whole -12 dB here is the compensation
    // undoing the input side.
    EXPECT_NEAR(compressor.GetBlockOutputGain(), Amplitude(-12.0f), 1e-5);
    EXPECT_NEAR(tb::ToDb(out.Channel(0).back() / level), -7.0, 2e-3);

    // Idle again with a high threshold: the round trip is exact.
    compressor.SetParamValue(Compressor::kThreshold, 0.0f);
    out = bench.Render(compressor, inputs);
    EXPECT_NEAR(out.Channel(0).back(), level, 1e-6);
}

TEST(EffectsCompressor, MonoProcessingFillsBothOutputs)
{
    for (const bool confStereo : {false, true})
    {
        Compressor compressor;
        MakeStatic(compressor, -20.0f, 4.0f);
        compressor.SetParamNormalized(Compressor::kConfStereo, confStereo ? 1.0f : 0.0f);
        EffectBench bench({.sampleRate = kRate});
        bench.Initialize(compressor);
        const std::vector<float> noise = tb::Noise(bench.Frames(0.2), 9);
        // Stereo setting without input 1, or mono setting with it: one pass either way.
        const std::vector<InputChannel> inputs =
            confStereo
                ? std::vector<InputChannel>{InputChannel::Audio(noise), InputChannel::Absent()}
                : std::vector<InputChannel>{InputChannel::Audio(noise),
                                            InputChannel::Audio(tb::Noise(noise.size(), 2))};
        const RenderResult out = bench.Render(compressor, inputs);
        EXPECT_TRUE(tb::IsHealthy(out.Channel(1)));
        EXPECT_EQ(tb::MaxDifference(out.Channel(0), out.Channel(1)), 0.0);
    }
}

TEST(EffectsCompressor, ReleaseModulationSetsTheReleaseCoefficientForTheBlock)
{
    Compressor compressor;
    // The unmodulated release is 1 ms, a coefficient of about 0.02. At 2000 ms it is 1 - exp(-1 /
    // 96000), about 0.00001, so the two cannot be confused within the tolerance.
    MakeStatic(compressor, -20.0f, 4.0f);
    EffectBench bench({.sampleRate = kRate});
    bench.Initialize(compressor);
    const std::vector<float> dc = tb::Dc(bench.Frames(0.01), 0.1f);
    bench.Render(compressor, {InputChannel::Audio(dc), InputChannel::Audio(dc),
                              InputChannel::Absent(), InputChannel::Modulation(1.0f)});
    // Fully modulated: the release reaches the top of its range, 2000 ms.
    EXPECT_NEAR(compressor.GetGainReductionSmoother().release,
                1.0f - std::exp(-1.0f / (2000.0f * 0.001f * kRate)), 1e-9f);
}
} // namespace
} // namespace Talvesk::dsp
