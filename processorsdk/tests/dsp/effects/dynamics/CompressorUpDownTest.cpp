/*
 * Checks an up/down compressor band by rendering test signals through it and comparing the result
 * with figures worked out by hand. Most tests fill a Settings, push it into the band with Apply,
 * let an EffectBench initialize the band, render constant levels and read the last output sample,
 * when the smoothers have settled. Inputs 0 and 1 carry the audio, 2 and 3 the key, and 4 an
 * offset for the output gain. Parameters are set before Initialize and must survive it. Level
 * meters are read back from the band's own parameters after a render.
 */
#include "processorsdk/tools/dsp/effects/CompressorUpDown.h"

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

constexpr float kCompressorUpDownRate = 48000.0f;

// Turns a level in dB into a linear amplitude by 10^(dB/20), so -20 dB becomes 0.1. It uses the
// exact power function, which keeps the expected values independent of any fast conversion in the
// module.
float CompressorUpDownAmplitude(float inDb)
{
    return std::pow(10.0f, inDb / 20.0f);
}

// A neutral starting point from which a case changes only what it examines: both ratios are 1, so
// neither segment alters the level. Two values differ from the module's own defaults: the knee is
// 0 instead of 20 dB, so the curve bends exactly at the thresholds, and the lower segment is
// switched on instead of off.
struct Settings
{
    float thresholdBelow = -60.0f;
    float thresholdAbove = -20.0f;
    float ratioBelow = 1.0f;
    float ratioAbove = 1.0f;
    float knee = 0.0f;
    bool rms = true;
    float amount = 100.0f;
    float belowEnabled = 1.0f;
    // When false, Apply leaves the band's own floor coefficients in place. The static curve test
    // then expects no upward gain at -70 dB with the lower threshold at -60 dB.
    bool floorCoefficients = true;
};

// Writes every field of the settings, so the parameters named here never depend on module
// defaults. Parameters outside Settings, such as stereo mode, times and input or output gain, keep
// their values and must be set separately by a test that needs them.
void Apply(CompressorUpDown& ioBand, const Settings& inSettings)
{
    ioBand.SetParamValue(CompressorUpDown::kThresholdBelow, inSettings.thresholdBelow);
    ioBand.SetParamValue(CompressorUpDown::kThresholdAbove, inSettings.thresholdAbove);
    ioBand.SetParamValue(CompressorUpDown::kRatioBelow, inSettings.ratioBelow);
    ioBand.SetParamValue(CompressorUpDown::kRatioAbove, inSettings.ratioAbove);
    ioBand.SetParamValue(CompressorUpDown::kKneeWidth, inSettings.knee);
    ioBand.SetParamNormalized(CompressorUpDown::kRMS, inSettings.rms ? 1.0f : 0.0f);
    ioBand.SetParamValue(CompressorUpDown::kAmount, inSettings.amount);
    ioBand.SetParamValue(CompressorUpDown::kBelowEnabled, inSettings.belowEnabled);
    if (inSettings.floorCoefficients)
        ioBand.SetLevelFloorCoefficients(-36.2f, -29.1f, -76.2f);
}

// Settled gain in dB (output over input) for DC at the given levels; the key follows the band
// unless a key level is given.
std::vector<double> DcGainsDb(CompressorUpDown& ioBand, float inLeftDb, float inRightDb,
                              float inKeyDb = 1000.0f)
{
    // 0.3 s is rendered so that the last sample shows the settled gain and not the attack. Reading
    // an earlier sample, or setting long times beforehand, would mix smoothing into the result.
    EffectBench bench({.sampleRate = kCompressorUpDownRate});
    bench.Initialize(ioBand);
    const size_t length = bench.Frames(0.3);
    const auto dc = [&](float inDb)
    { return InputChannel::Audio(tb::Dc(length, CompressorUpDownAmplitude(inDb))); };
    // The default of 1000 dB is a marker for "no key level given", far above any level used here.
    // A given key level goes to both key channels alike, while the default repeats the left and
    // right band signals separately.
    const bool ownKey = inKeyDb > 999.0f;
    const RenderResult out =
        bench.Render(ioBand, {dc(inLeftDb), dc(inRightDb), ownKey ? dc(inLeftDb) : dc(inKeyDb),
                              ownKey ? dc(inRightDb) : dc(inKeyDb)});
    // Each output is divided by its own channel's input amplitude, so unequal left and right
    // levels still give pure gains. Very low input levels work too, because only the ratio is
    // converted to dB.
    return {tb::ToDb(out.Channel(0).back() / CompressorUpDownAmplitude(inLeftDb)),
            tb::ToDb(out.Channel(1).back() / CompressorUpDownAmplitude(inRightDb))};
}

TEST(EffectsUpDown, ParametersHaveTheirNamesRangesAndDefaults)
{
    // A row gives the id, name and type, then the minimum, maximum and default. Names are listed
    // without the instance prefix, which the check below receives as "Band_". A new parameter
    // needs a row here and a higher count in the assertion on GetNumParams.
    const tb::ParamRow cases[] = {
        {CompressorUpDown::kConfOnlyComputeGain, "ConfOnlyComputeGain", 0, 0, 1, 0},
        {CompressorUpDown::kInputGain, "InputGain", 1, -24, 24, 0},
        {CompressorUpDown::kOutputGain, "OutputGain", 1, -24, 24, 0},
        {CompressorUpDown::kAttackGR, "AttackGR", 4, 0.1f, 5000, 0.1f},
        {CompressorUpDown::kReleaseGR, "ReleaseGR", 4, 0.1f, 5000, 0.1f},
        {CompressorUpDown::kEnvFollowerAttack, "EnvFollowerAttack", 4, 0.1f, 5000, 0.1f},
        {CompressorUpDown::kEnvFollowerRelease, "EnvFollowerRelease", 4, 0.1f, 5000, 0.1f},
        {CompressorUpDown::kThresholdBelow, "ThresholdBelow", 1, -80, 0, -60},
        {CompressorUpDown::kThresholdAbove, "ThresholdAbove", 1, -80, 0, -20},
        {CompressorUpDown::kRatioBelow, "RatioBelow", 4, 0.25f, 101, 1},
        {CompressorUpDown::kRatioAbove, "RatioAbove", 4, 0.75f, 101, 1},
        {CompressorUpDown::kKneeWidth, "KneeWidth", 1, 0, 30, 20},
        {CompressorUpDown::kStereoMode, "StereoMode", 18, 0, 1, 0},
        {CompressorUpDown::kRMS, "RMS", 18, 0, 1, 1},
        {CompressorUpDown::kAmount, "Amount", 1, 0, 100, 100},
        {CompressorUpDown::kTime, "Time", 4, 10, 1000, 100},
        {CompressorUpDown::kOutInputLevelL, "OutInputLevelL", 1, -80, 0, -80},
        {CompressorUpDown::kOutInputLevelR, "OutInputLevelR", 1, -80, 0, -80},
        {CompressorUpDown::kOutOutputLevelL, "OutOutputLevelL", 1, -80, 0, -80},
        {CompressorUpDown::kOutOutputLevelR, "OutOutputLevelR", 1, -80, 0, -80},
        {CompressorUpDown::kLinkedInputGains, "LinkedInputGains", 0, 0, 1, 0},
        {CompressorUpDown::kAttack, "Attack", 4, 0.2f, 50, 0.2f},
        {CompressorUpDown::kRelease, "Release", 4, 0.1f, 20, 0.1f},
        {CompressorUpDown::kBelowEnabled, "BelowEnabled", 0, 0, 1, 0},
    };
    CompressorUpDown band("Band");
    ASSERT_EQ(band.GetNumParams(), 24u);
    tb::ExpectParamTable(
        band, cases, [&](uint32_t inId) -> ModuleParam& { return band.GetOwnParam(inId); }, 1e-5f,
        "Band_");
    // Compares the parameters with the module's own table as well, so a change made in only one of
    // the two places is noticed.
    tb::ExpectBuiltFromTable([&](uint32_t inId) -> const ModuleParam&
                             { return band.GetOwnParam(inId); },
                             kCompressorUpDownParams);
    EXPECT_EQ(band.GetNumActions(), 0u);
}

TEST(EffectsUpDown, TimesScaleWithTimeAndFactorWithinTheirLimits)
{
    // The expected time is base * time / 100 * factor, limited to 0.1 to 5000 ms and only then
    // multiplied by 0.10811. For example 50 * 1 * 0.2 = 10, which gives 1.0811 ms. In the first
    // row 0.1 * 1 * 0.2 = 0.02 is raised to 0.1; in the last 5000 * 10 * 50 is cut to 5000.
    struct Case
    {
        float base;
        float time;
        float factor;
        float ms;
    };
    const Case cases[] = {
        {0.1f, 100.0f, 0.2f, 0.1f * 0.10811f}, // below the lower limit
        {50.0f, 100.0f, 0.2f, 10.0f * 0.10811f},
        {1000.0f, 100.0f, 1.0f, 1000.0f * 0.10811f},
        {5000.0f, 1000.0f, 50.0f, 5000.0f * 0.10811f}, // above the upper limit
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CompressorUpDown::EffectiveTimeMs(c.base, c.time, c.factor), c.ms, 1e-5f)
            << c.base;

    CompressorUpDown band;
    // Time stays at its default of 100, which scales by 1. The gain smoother's attack is then 1000
    // * 1.0 * 0.10811 = 108.11 ms, and the follower's release is 50 * 2.0 * 0.10811 = 10.811 ms.
    // Different factors for attack and release reveal a mix-up between the two.
    band.SetParamValue(CompressorUpDown::kAttackGR, 1000.0f);
    band.SetParamValue(CompressorUpDown::kAttack, 1.0f);
    band.SetParamValue(CompressorUpDown::kEnvFollowerRelease, 50.0f);
    band.SetParamValue(CompressorUpDown::kRelease, 2.0f);
    EffectBench bench({.sampleRate = kCompressorUpDownRate});
    bench.Initialize(band);
    const std::vector<float> silence(bench.BlockSize(), 0.0f);
    // One block is rendered before the coefficients are read, so the check covers the values the
    // band really uses when processing. Silence is enough, since only coefficients are examined
    // and not audio.
    bench.Render(band, {InputChannel::Audio(silence), InputChannel::Audio(silence)});
    const auto coefficient = [](float inMs)
    { return 1.0f - std::exp(-1.0f / (inMs * 0.001f * kCompressorUpDownRate)); };
    EXPECT_NEAR(band.GetGainSmoother().attack, coefficient(108.11f), 1e-8f);
    EXPECT_NEAR(band.GetEnvelopeFollower().release, coefficient(100.0f * 0.10811f), 1e-7f);
    // The gate's expected coefficients are written as rates per second divided by the sample rate.
    // They contain none of the times set above, and the release runs at three times the attack's
    // rate.
    EXPECT_NEAR(band.GetGateSmoother().attack, 1.0f - std::exp(-308.3279f / kCompressorUpDownRate), 1e-8f);
    EXPECT_NEAR(band.GetGateSmoother().release, 1.0f - std::exp(-924.98376f / kCompressorUpDownRate), 1e-8f);
}

TEST(EffectsUpDown, StaticCurveMeasuredWithDcInputs)
{
    struct Case
    {
        const char* what;
        Settings settings;
        float levelDb;
        double expectedDb;
    };
    // Above the upper threshold the gain is (1/ratio - 1) * overshoot: at -8 dB with ratio 4 that
    // is -0.75 * 12 = -9 dB. Below the lower one it is (1 - 1/ratio) * shortfall: at -70 dB with
    // ratio 2 that is 0.5 * 10 = 5 dB. Ratio 101, the top of the range, counts as infinite and
    // gives the full -12 dB; taken literally it would give about -11.88. Amount scales the gain in
    // dB, not the linear gain.
    const Case cases[] = {
        {"between the thresholds", {}, -40.0f, 0.0},
        {"downward above", {.ratioAbove = 4.0f}, -8.0f, -9.0},
        {"at the upper threshold, hard knee", {.ratioAbove = 4.0f}, -20.0f, 0.0},
        {"infinite upper ratio", {.ratioAbove = 101.0f}, -8.0f, -12.0},
        {"upward above, ratio below 1", {.ratioAbove = 0.75f}, -8.0f, 4.0},
        {"upward below", {.ratioBelow = 2.0f}, -70.0f, 5.0},
        {"at the lower threshold, hard knee", {.ratioBelow = 2.0f}, -60.0f, 0.0},
        {"expansion below", {.ratioBelow = 0.5f}, -70.0f, -10.0},
        {"lower segment disabled", {.ratioBelow = 2.0f, .belowEnabled = 0.0f}, -70.0f, 0.0},
        {"floor at the lower threshold",
         {.ratioBelow = 2.0f, .floorCoefficients = false},
         -70.0f,
         0.0},
        {"half amount, upper", {.ratioAbove = 4.0f, .amount = 50.0f}, -8.0f, -4.5},
        {"half amount, lower", {.ratioBelow = 2.0f, .amount = 50.0f}, -70.0f, 2.5},
        {"peak detection", {.ratioAbove = 4.0f, .rms = false}, -8.0f, -9.0},
        {"soft knee at the upper threshold", {.ratioAbove = 4.0f, .knee = 20.0f}, -20.0f, -1.875},
        {"soft knee edge above", {.ratioAbove = 4.0f, .knee = 20.0f}, -10.0f, -7.5},
        {"soft knee past the edge", {.ratioAbove = 4.0f, .knee = 20.0f}, -4.0f, -12.0},
        {"soft knee at the lower threshold", {.ratioBelow = 2.0f, .knee = 20.0f}, -60.0f, 1.25},
        {"soft knee below the lower edge", {.ratioBelow = 2.0f, .knee = 20.0f}, -75.0f, 7.5},
    };
    // A soft knee of width 20 reaches 10 dB to either side of its threshold and bends
    // quadratically. At the upper threshold the gain is -0.75 * 10^2 / (2 * 20) = -1.875 dB. At
    // the edge, -10 dB, it is -0.75 * 20^2 / 40 = -7.5 dB, which equals the straight line there,
    // so the curve has no step.
    for (const Case& c : cases)
    {
        CompressorUpDown band;
        Apply(band, c.settings);
        const std::vector<double> gains = DcGainsDb(band, c.levelDb, c.levelDb);
        EXPECT_NEAR(gains[0], c.expectedDb, 3e-3) << c.what;
        EXPECT_NEAR(gains[1], c.expectedDb, 3e-3) << c.what;
    }
}

// The band stays at -70 dB while only the key changes. A key at -110 dB still yields 5 dB, the
// value for a level of -70 dB, so the curve takes its level from the band inputs and the key
// merely opens or closes the upward gain. In peak mode even a key at -130 dB leaves the gain as it
// is.
TEST(EffectsUpDown, QuietKeyClosesTheUpwardGateInMeanSquareMode)
{
    struct Case
    {
        bool rms;
        float keyDb;
        double expectedDb;
    };
    // Floor with the multiband's coefficients and H = 0.5: -100 dB, so the gate closes for a
    // key below -120 dB.
    const Case cases[] = {
        {true, -70.0f, 5.0}, {true, -110.0f, 5.0}, {true, -130.0f, 0.0}, {false, -130.0f, 5.0}};
    for (const Case& c : cases)
    {
        CompressorUpDown band;
        Apply(band, {.ratioBelow = 2.0f, .rms = c.rms});
        const std::vector<double> gains = DcGainsDb(band, -70.0f, -70.0f, c.keyDb);
        EXPECT_NEAR(gains[0], c.expectedDb, 3e-3) << c.rms << " " << c.keyDb;
    }
}

TEST(EffectsUpDown, NoAmountPassesTheBandUnchanged)
{
    CompressorUpDown band;
    // The settings are deliberately extreme: the thresholds are crossed, both ratios are at their
    // top and 12 dB is added at input and output. With the amount at 0 none of this may reach the
    // audio.
    Apply(band, {.thresholdBelow = -10.0f,
                 .thresholdAbove = -60.0f,
                 .ratioBelow = 101.0f,
                 .ratioAbove = 101.0f,
                 .amount = 0.0f});
    band.SetParamValue(CompressorUpDown::kInputGain, 12.0f);
    band.SetParamValue(CompressorUpDown::kOutputGain, 12.0f);
    EffectBench bench({.sampleRate = kCompressorUpDownRate});
    bench.Initialize(band);
    const std::vector<float> left = tb::Noise(bench.Frames(0.3), 5);
    const std::vector<float> right = tb::Noise(bench.Frames(0.3), 6);
    const RenderResult out =
        bench.Render(band, {InputChannel::Audio(left), InputChannel::Audio(right),
                            InputChannel::Audio(left), InputChannel::Audio(right)});
    // The comparison is exact, without a tolerance, so even a rounding difference from a gain very
    // close to 1 would fail. The channels carry noise from different seeds, which also shows up
    // swapped channels.
    EXPECT_EQ(tb::MaxDifference(out.Channel(0), left), 0.0);
    EXPECT_EQ(tb::MaxDifference(out.Channel(1), right), 0.0);
}

TEST(EffectsUpDown, GainOnlyModeOutputsTheGain)
{
    CompressorUpDown band;
    Apply(band, {.ratioAbove = 4.0f});
    band.SetParamNormalized(CompressorUpDown::kConfOnlyComputeGain, 1.0f);
    EffectBench bench({.sampleRate = kCompressorUpDownRate});
    bench.Initialize(band);
    const std::vector<float> dc = tb::Dc(bench.Frames(0.3), CompressorUpDownAmplitude(-8.0f));
    const RenderResult out = bench.Render(band, {InputChannel::Audio(dc), InputChannel::Audio(dc),
                                                 InputChannel::Audio(dc), InputChannel::Audio(dc)});
    // The output is the linear gain itself, -9 dB for a level of -8 dB. Had the gain still been
    // applied to the audio, the result would be -17 dB.
    EXPECT_NEAR(tb::ToDb(out.Channel(0).back()), -9.0, 3e-3);
    EXPECT_NEAR(tb::ToDb(out.Channel(1).back()), -9.0, 3e-3);
}

TEST(EffectsUpDown, LinkedDetectionAndMetersPerChannel)
{
    struct Case
    {
        bool linked;
        float leftDb;
        float rightDb;
        double gainLeft;
        double gainRight;
        double inputMeterLeft;
        double inputMeterRight;
        double outputMeterLeft;
        double outputMeterRight;
    };
    // -10 dB is compressed by 7.5 dB; -30 dB lies below the threshold. Linked, both channels
    // take the louder one's gain and the left meters show the louder level.
    const Case cases[] = {
        {false, -10.0f, -30.0f, -7.5, 0.0, -10.0, -30.0, -17.5, -30.0},
        {true, -10.0f, -30.0f, -7.5, -7.5, -10.0, -30.0, -17.5, -37.5},
        {false, -30.0f, -10.0f, 0.0, -7.5, -30.0, -10.0, -30.0, -17.5},
        {true, -30.0f, -10.0f, -7.5, -7.5, -10.0, -10.0, -17.5, -17.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "linked " << c.linked << ", left " << c.leftDb
                                        << " dB, right " << c.rightDb << " dB");
        // A new band for every case keeps meter values and smoother states from carrying over into
        // the next one.
        CompressorUpDown band;
        Apply(band, {.ratioAbove = 4.0f});
        band.SetParamNormalized(CompressorUpDown::kStereoMode, c.linked ? 1.0f : 0.0f);
        const std::vector<double> gains = DcGainsDb(band, c.leftDb, c.rightDb);
        EXPECT_NEAR(gains[0], c.gainLeft, 3e-3);
        EXPECT_NEAR(gains[1], c.gainRight, 3e-3);
        const auto meter = [&](uint32_t inId) { return band.GetOwnParam(inId).GetPlainValue(); };
        // Output meters show input level plus gain: -10 - 7.5 = -17.5 dB. When linked, the quieter
        // right channel reads -30 - 7.5 = -37.5 dB, because it takes the shared gain but keeps its
        // own level. Meters get a wider tolerance than the gains.
        EXPECT_NEAR(meter(CompressorUpDown::kOutInputLevelL), c.inputMeterLeft, 0.01);
        EXPECT_NEAR(meter(CompressorUpDown::kOutInputLevelR), c.inputMeterRight, 0.01);
        EXPECT_NEAR(meter(CompressorUpDown::kOutOutputLevelL), c.outputMeterLeft, 0.01);
        EXPECT_NEAR(meter(CompressorUpDown::kOutOutputLevelR), c.outputMeterRight, 0.01);
    }
}

TEST(EffectsUpDown, MonoBandFillsBothOutputsAndBothMeters)
{
    CompressorUpDown band;
    Apply(band, {.ratioAbove = 4.0f});
    EffectBench bench({.sampleRate = kCompressorUpDownRate});
    bench.Initialize(band);
    const std::vector<float> dc = tb::Dc(bench.Frames(0.3), CompressorUpDownAmplitude(-10.0f));
    // The right audio and right key inputs are absent, so the gain is multiplied onto one channel
    // only. The band must still fill output 1 with the same samples as output 0, and the right
    // meters must repeat the left ones.
    const RenderResult out = bench.Render(band, {InputChannel::Audio(dc), InputChannel::Absent(),
                                                 InputChannel::Audio(dc), InputChannel::Absent()});
    EXPECT_EQ(band.GetMultiplyChannelCount(), 1u);
    EXPECT_NEAR(tb::ToDb(out.Channel(0).back() / dc.back()), -7.5, 3e-3);
    EXPECT_EQ(tb::MaxDifference(out.Channel(0), out.Channel(1)), 0.0);
    const auto meter = [&](uint32_t inId) { return band.GetOwnParam(inId).GetPlainValue(); };
    EXPECT_NEAR(meter(CompressorUpDown::kOutInputLevelR), meter(CompressorUpDown::kOutInputLevelL),
                1e-6);
    EXPECT_NEAR(meter(CompressorUpDown::kOutOutputLevelR),
                meter(CompressorUpDown::kOutOutputLevelL), 1e-6);
    EXPECT_NEAR(meter(CompressorUpDown::kOutOutputLevelL), -17.5, 0.01);
}

TEST(EffectsUpDown, OutputGainFollowsAmountAndItsModulationInput)
{
    CompressorUpDown band;
    // Ratios stay at their default of 1, so a level of -40 dB gets no gain from the curve and only
    // the output gain shows. The amount scales it in dB: 12 * 50 % = 6 dB.
    band.SetParamValue(CompressorUpDown::kOutputGain, 12.0f);
    band.SetParamValue(CompressorUpDown::kAmount, 50.0f);
    EffectBench bench({.sampleRate = kCompressorUpDownRate});
    bench.Initialize(band);
    const std::vector<float> dc = tb::Dc(bench.Frames(0.5), CompressorUpDownAmplitude(-40.0f));
    RenderResult out = bench.Render(band, {InputChannel::Audio(dc), InputChannel::Audio(dc),
                                           InputChannel::Audio(dc), InputChannel::Audio(dc)});
    EXPECT_NEAR(tb::ToDb(out.Channel(0).back() / dc.back()), 6.0, 3e-3);
    // A full positive offset on input 4 takes the output gain to its top, 24 dB, times 50 %.
    out = bench.Render(band,
                       {InputChannel::Audio(dc), InputChannel::Audio(dc), InputChannel::Audio(dc),
                        InputChannel::Audio(dc), InputChannel::Modulation(1.0f)});
    EXPECT_NEAR(tb::ToDb(out.Channel(0).back() / dc.back()), 12.0, 3e-3);
}
} // namespace
} // namespace Talvesk::dsp
