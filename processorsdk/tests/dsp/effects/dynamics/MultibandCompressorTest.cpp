/*
 * Checks a three-band compressor from the outside: parameters are set on the module, EffectBench
 * initialises it and renders test signals, and the output and the band objects are then compared
 * with values worked out by hand. Settings go in before Initialize so that a run starts with them
 * in force; the one change made between two renders is there to show a glide. Both outer bands are
 * off by default, so a test that leaves them off has the whole signal in the mid band, Band(1).
 * Steady levels are read at the end of a run, once the gains have settled.
 */
#include "processorsdk/tools/dsp/effects/MultibandCompressor.h"

#include "processorsdk/tests/support/EffectBench.h"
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
using MB = MultibandCompressor;

constexpr float kMultibandCompressorRate = 48000.0f;

// Amplitude ratio, hence the divisor 20: -30 dB gives about 0.0316 and -8 dB about 0.398.
float MultibandCompressorAmplitude(float inDb)
{
    return std::pow(10.0f, inDb / 20.0f);
}

TEST(EffectsMultiband, IdentifiersNamesAndDefaults)
{
    MB mb;
    // The ids are laid out as blocks: 24 per band from 5, 29 and 53, then the module's own from 77
    // to 90. An id that moves shifts all that follow it, so the count is asserted before any
    // lookup by id.
    ASSERT_EQ(MB::kParameterCount, 91u);
    EXPECT_EQ(MB::kLowFirst, 5u);
    EXPECT_EQ(MB::kMidFirst, 29u);
    EXPECT_EQ(MB::kHighFirst, 53u);
    EXPECT_EQ(static_cast<uint32_t>(MB::kLowOnOff), 77u);
    struct NameCase
    {
        uint32_t id;
        const char* name;
    };
    // Samples from each block. The same band parameter lies at the same offset in each band: 21 -
    // 5 and 69 - 53 are both 16, the left input level.
    const NameCase names[] = {
        {0, "MultibandCompressor_MultibandSplitter_LowMidCrossover"},
        {5, "MultibandCompressor_CompressorLow_ConfOnlyComputeGain"},
        {21, "MultibandCompressor_CompressorLow_OutInputLevelL"},
        {48, "MultibandCompressor_CompressorMid_OutOutputLevelR"},
        {69, "MultibandCompressor_CompressorHigh_OutInputLevelL"},
        {77, "MultibandCompressor_LowOnOff"},
        {84, "MultibandCompressor_Amount"},
        {90, "MultibandCompressor_ConfInGainCompensated"},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(tb::ParamName(mb, c.id), c.name);

    struct ValueCase
    {
        uint32_t id;
        int32_t kind;
        float min;
        float max;
        float value;
    };
    const ValueCase values[] = {
        {MB::kLowOnOff, 18, 0, 1, 0},      {MB::kHighOnOff, 18, 0, 1, 0},
        {MB::kRMS, 18, 0, 1, 0},           {MB::kKneeWidth, 1, 0, 30, 20},
        {MB::kStereoLinked, 18, 0, 1, 0},  {MB::kOutput, 1, -24, 24, 0},
        {MB::kTime, 4, 10, 1000, 100},     {MB::kAmount, 1, 0, 100, 100},
        {MB::kStereo, 18, 0, 1, 1},        {MB::kAttack, 4, 0.2f, 50, 0.2f},
        {MB::kRelease, 4, 0.1f, 20, 0.1f}, {MB::kInput, 1, -24, 24, -24},
        {MB::kMode, 18, 0, 1, 0},          {MB::kConfInGainCompensated, 1, -36, 36, 0},
    };
    for (const ValueCase& c : values)
    {
        // GetOwnParam counts from the module's first own parameter, so the number of child
        // parameters comes off the full id first.
        tb::ExpectParamRecord(mb.GetOwnParam(c.id - MB::kChildParameterCount), c.kind, c.min, c.max,
                              c.value, 1e-5f, std::to_string(c.id));
    }
    // Band settings made by the constructor.
    const float attacks[] = {50.0f, 22.0f, 14.0f};
    const float releases[] = {280.0f, 280.0f, 130.0f};
    for (uint32_t b = 0; b < 3; ++b)
    {
        // Here the id is one of the band's own, with no offset for the band, because the lookup
        // goes to the band object and not through the parent.
        EXPECT_NEAR(mb.Band(b).GetOwnParam(CompressorUpDown::kEnvFollowerAttack).GetPlainValue(),
                    attacks[b], 1e-4f);
        EXPECT_NEAR(mb.Band(b).GetOwnParam(CompressorUpDown::kEnvFollowerRelease).GetPlainValue(),
                    releases[b], 1e-4f);
    }
}

TEST(EffectsMultiband, GlobalControlsFanOutToEveryBand)
{
    MB mb;
    // The ranged controls get values that differ from one another, so a control passed on to
    // another band parameter would miss its expected number.
    mb.SetParamValue(MB::kKneeWidth, 7.0f);
    mb.SetParamValue(MB::kTime, 300.0f);
    mb.SetParamValue(MB::kAttack, 2.0f);
    mb.SetParamValue(MB::kRelease, 3.0f);
    mb.SetParamValue(MB::kAmount, 40.0f);
    mb.SetParamValue(MB::kRMS, 1.0f);
    mb.SetParamValue(MB::kStereoLinked, 1.0f);
    mb.SetParamValue(MB::kMode, 1.0f);
    EffectBench bench({.sampleRate = kMultibandCompressorRate});
    bench.Initialize(mb);
    const std::vector<float> silence(bench.BlockSize(), 0.0f);
    // The bands are read after Initialize and one rendered block; nothing here promises that they
    // hold the new values straight after SetParamValue.
    bench.Render(mb, {InputChannel::Audio(silence), InputChannel::Audio(silence)});
    for (uint32_t b = 0; b < 3; ++b)
    {
        CompressorUpDown& band = mb.Band(b);
        const auto plain = [&](uint32_t inId) { return band.GetOwnParam(inId).GetPlainValue(); };
        EXPECT_NEAR(plain(CompressorUpDown::kKneeWidth), 7.0f, 1e-5f) << b;
        EXPECT_NEAR(plain(CompressorUpDown::kTime), 300.0f, 1e-3f) << b;
        // These are not the kEnvFollowerAttack and kEnvFollowerRelease that the constructor sets
        // to a different value for each band; the global controls reach only this pair.
        EXPECT_NEAR(plain(CompressorUpDown::kAttack), 2.0f, 1e-5f) << b;
        EXPECT_NEAR(plain(CompressorUpDown::kRelease), 3.0f, 1e-5f) << b;
        EXPECT_NEAR(plain(CompressorUpDown::kAmount), 40.0f, 1e-5f) << b;
        EXPECT_EQ(band.GetParamNormalized(CompressorUpDown::kRMS), 1.0f) << b;
        // The parent's kStereoLinked arrives under another name, as the band's kStereoMode.
        EXPECT_EQ(band.GetParamNormalized(CompressorUpDown::kStereoMode), 1.0f) << b;
        // Mode 1: downward only.
        EXPECT_EQ(plain(CompressorUpDown::kBelowEnabled), 0.0f) << b;
    }
}

// Bands at unity (ratios 1), input and output gains at 0 dB.
void MakeUnity(MB& ioMb)
{
    // The input gain defaults to -24 dB, so a test that expects unity has to raise it. The output
    // gain is already 0 dB by default and is set to make the starting point explicit.
    ioMb.SetParamValue(MB::kInput, 0.0f);
    ioMb.SetParamValue(MB::kOutput, 0.0f);
}

TEST(EffectsMultiband, BandsOffSendEverythingThroughTheMidBandUnchanged)
{
    MB mb;
    MakeUnity(mb);
    EffectBench bench({.sampleRate = kMultibandCompressorRate});
    bench.Initialize(mb);
    // Different seeds for left and right, so swapped or mixed channels would show in the
    // comparison.
    const std::vector<float> left = tb::Noise(bench.Frames(0.3), 11);
    const std::vector<float> right = tb::Noise(bench.Frames(0.3), 12);
    const RenderResult out =
        bench.Render(mb, {InputChannel::Audio(left), InputChannel::Audio(right)});
    EXPECT_FALSE(mb.IsLowBandOn());
    EXPECT_FALSE(mb.IsHighBandOn());
    // Compared sample by sample, so this also excludes any delay or phase shift on the path, which
    // a level check would let through.
    EXPECT_LT(tb::MaxDifference(out.Channel(0), left), 1e-6);
    EXPECT_LT(tb::MaxDifference(out.Channel(1), right), 1e-6);
}

TEST(EffectsMultiband, ThreeBandsAtUnitySumFlat)
{
    MB mb;
    MakeUnity(mb);
    mb.SetParamValue(MB::kLowOnOff, 1.0f);
    mb.SetParamValue(MB::kHighOnOff, 1.0f);
    mb.SetParamValue(0, 200.0f);  // low/mid crossover
    mb.SetParamValue(1, 3000.0f); // mid/high crossover
    // One frequency inside each band and one on each crossover, where two bands share the signal
    // and a summing error would show most.
    for (const double frequency : {60.0, 200.0, 1000.0, 3000.0, 9000.0})
    {
        EffectBench bench({.sampleRate = kMultibandCompressorRate});
        // The module is initialised again for each frequency while its parameters were set once
        // above the loop, so they have to survive Initialize.
        bench.Initialize(mb);
        const std::vector<float> sine = tb::Sine(frequency, kMultibandCompressorRate, bench.Frames(0.5), 0.3);
        const RenderResult out =
            bench.Render(mb, {InputChannel::Audio(sine), InputChannel::Audio(sine)});
        const auto tail = out.Tail(0, bench.Frames(0.25));
        // Compares levels and not waveforms, which leaves the splitter free to shift the phase.
        // Both sides measure the second half of the 0.5 s run, so the start-up of the filters does
        // not count; 0.05 dB is about 0.6 % in amplitude.
        EXPECT_NEAR(tb::ToDb(tb::Rms(tail) / tb::Rms(std::span(sine).subspan(bench.Frames(0.25)))),
                    0.0, 0.05)
            << frequency;
    }
}

TEST(EffectsMultiband, CompensationIsRemovedAfterTheSumWhileBandsSeeItsLevel)
{
    // One reading of the mid band's input meter per compensation value, in loop order.
    std::vector<double> midInputMeters;
    for (const float compensation : {0.0f, 12.0f})
    {
        MB mb;
        MakeUnity(mb);
        mb.SetParamValue(MB::kConfInGainCompensated, compensation);
        EffectBench bench({.sampleRate = kMultibandCompressorRate});
        bench.Initialize(mb);
        const std::vector<float> dc = tb::Dc(bench.Frames(0.3), MultibandCompressorAmplitude(-30.0f));
        const RenderResult out =
            bench.Render(mb, {InputChannel::Audio(dc), InputChannel::Audio(dc)});
        // The output equals the input for both values, so whatever the compensation adds ahead of
        // the bands is taken off again behind them.
        EXPECT_NEAR(out.Channel(0).back(), dc.back(), 1e-6) << compensation;
        midInputMeters.push_back(
            mb.Band(1).GetOwnParam(CompressorUpDown::kOutInputLevelL).GetPlainValue());
    }
    EXPECT_NEAR(midInputMeters[0], -30.0, 0.01);
    // The band sees -30 + 12 = -18 dB, although the output stayed at -30 dB.
    EXPECT_NEAR(midInputMeters[1], -18.0, 0.01);
}

// A start (initialisation, a new type, leaving bypass) begins at the gains "Amount" scales:
// with no amount at unity from the first sample, not gliding in from the unscaled 24 dB.
TEST(EffectsMultiband, NoAmountStartsAtUnityAndAmountChangesGlide)
{
    MB mb;
    mb.SetParamValue(MB::kAmount, 0.0f);
    // At full amount the two gains add up to 12 + 12 = 24 dB; an amount of zero scales both to 0
    // dB.
    mb.SetParamValue(MB::kInput, 12.0f);
    mb.SetParamValue(MB::kOutput, 12.0f);
    EffectBench bench({.sampleRate = kMultibandCompressorRate});
    bench.Initialize(mb);
    const std::vector<float> dc = tb::Dc(bench.Frames(0.5), MultibandCompressorAmplitude(-30.0f));
    const RenderResult out = bench.Render(mb, {InputChannel::Audio(dc), InputChannel::Audio(dc)});
    for (const float v : out.Channel(0))
        ASSERT_NEAR(tb::ToDb(static_cast<double>(v / dc[0])), 0.0, 1e-4);
    // Full amount afterwards: 24 dB more, reached by a glide.
    mb.SetParamValue(MB::kAmount, 100.0f);
    // No Initialize between the two renders: the module carries its gain state over, and a fresh
    // start would jump straight to 24 dB.
    const RenderResult more = bench.Render(mb, {InputChannel::Audio(dc), InputChannel::Audio(dc)});
    // The first sample is still within 1 dB of unity, which shows the glide; the last one, 0.5 s
    // later, has arrived.
    EXPECT_LT(tb::ToDb(static_cast<double>(more.Channel(0)[0] / dc[0])), 1.0);
    EXPECT_NEAR(tb::ToDb(static_cast<double>(more.Channel(0).back() / dc[0])), 24.0, 0.01);
}

TEST(EffectsMultiband, DownwardCompressionOfALoudBand)
{
    MB mb;
    MakeUnity(mb);
    // With no knee the curve bends exactly at the threshold, so the expected gain follows from the
    // ratio alone.
    mb.SetParamValue(MB::kKneeWidth, 0.0f);
    // The RMS of a DC is its own level, so the detector reads -8 dB without ripple.
    mb.SetParamValue(MB::kRMS, 1.0f);
    // A band parameter is reached through the parent by adding the band's own id to the first id
    // of its block.
    mb.SetParamValue(MB::kMidFirst + CompressorUpDown::kRatioAbove, 4.0f);
    EffectBench bench({.sampleRate = kMultibandCompressorRate});
    bench.Initialize(mb);
    // A DC at -8 dB lies in the mid band (both outer bands off): 12 dB over -20 dB at 4:1.
    const std::vector<float> dc = tb::Dc(bench.Frames(0.5), MultibandCompressorAmplitude(-8.0f));
    const RenderResult out = bench.Render(mb, {InputChannel::Audio(dc), InputChannel::Audio(dc)});
    // 12 dB over at 4:1 leaves 12 / 4 = 3 dB over, a gain of 3 - 12 = -9 dB, with the output at
    // -17 dB.
    EXPECT_NEAR(tb::ToDb(out.Channel(0).back() / dc.back()), -9.0, 5e-3);
    EXPECT_NEAR(tb::ToDb(out.Channel(1).back() / dc.back()), -9.0, 5e-3);
}

TEST(EffectsMultiband, StereoOffWritesTheMonoResultToBothOutputs)
{
    MB mb;
    MakeUnity(mb);
    mb.SetParamNormalized(MB::kStereo, 0.0f);
    mb.SetParamValue(MB::kLowOnOff, 1.0f);
    EffectBench bench({.sampleRate = kMultibandCompressorRate});
    bench.Initialize(mb);
    const std::vector<float> noise = tb::Noise(bench.Frames(0.2), 7);
    // The inputs carry different noise, so equal outputs can come only from the mono path and not
    // from equal inputs.
    const RenderResult out = bench.Render(
        mb, {InputChannel::Audio(noise), InputChannel::Audio(tb::Noise(noise.size(), 8))});
    EXPECT_EQ(mb.GetChannelCount(), 1u);
    EXPECT_TRUE(tb::IsHealthy(out.Channel(1)));
    // Exact equality is required: both outputs must hold the same samples, not two separately
    // computed results.
    EXPECT_EQ(tb::MaxDifference(out.Channel(0), out.Channel(1)), 0.0);
}

TEST(EffectsMultiband, BandOutputGainModulationReachesItsBand)
{
    MB mb;
    MakeUnity(mb);
    EffectBench bench({.sampleRate = kMultibandCompressorRate});
    bench.Initialize(mb);
    const std::vector<float> dc = tb::Dc(bench.Frames(0.5), MultibandCompressorAmplitude(-30.0f));
    // The list is positional: inputs 0 and 1 are audio, and the absent entries for 2 to 7 keep the
    // modulation at index 8.
    std::vector<InputChannel> inputs{InputChannel::Audio(dc), InputChannel::Audio(dc)};
    for (int i = 2; i < 8; ++i)
        inputs.push_back(InputChannel::Absent());
    inputs.push_back(InputChannel::Modulation(1.0f)); // input 8: the mid band's output gain
    const RenderResult out = bench.Render(mb, inputs);
    // Full offset: the band's output gain at its top, 24 dB (Amount 100 %).
    EXPECT_NEAR(tb::ToDb(out.Channel(0).back() / dc.back()), 24.0, 5e-3);
}
} // namespace
} // namespace Talvesk::dsp
