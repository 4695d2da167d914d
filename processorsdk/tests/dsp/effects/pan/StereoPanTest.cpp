/*
 * Tests a stereo panner that contains an LFO for automatic movement and a band splitter that keeps
 * low frequencies in the middle. The gain law is checked first as a plain function on given
 * numbers, then through rendered audio, where a constant input of 1 makes the output equal to the
 * gain itself. Most tests set parameters on a new panner and pass it to RenderPan, which
 * initialises and renders it in one go. The last two keep their own bench so that state carries
 * over from one render to the next.
 */
#include "processorsdk/tools/dsp/effects/StereoPan.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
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

constexpr double kPi = 3.141592653589793;

// The auto-pan LFO at inHz (its rate record is 0..1 until an owner reconfigures it).
void SetLfoRate(StereoPan& ioPan, float inHz)
{
    // The order matters: a plain value is read on the range the parameter has at that moment, so
    // the range of 0.05 to 10 Hz must be in place before a rate such as 4 Hz is written.
    ioPan.ConfigureParam(StereoPan::kLfoFirstId + LFO::eParamRateUnSynced, 4, 0.05f, 10.0f, 6.0f,
                         0.5f, false);
    ioPan.SetParamValue(StereoPan::kLfoFirstId + LFO::eParamRateUnSynced, inHz);
}

// Each call creates and initialises a bench, so the render starts from the parameter values set
// before it. A test that changes a value between renders has to hold a bench of its own.
RenderResult RenderPan(StereoPan& ioPan, const std::vector<InputChannel>& inInputs,
                       float inSampleRate = 48000.0f)
{
    EffectBench bench({.sampleRate = inSampleRate});
    bench.Initialize(ioPan);
    return bench.Render(ioPan, inInputs);
}

// Returns the lowest and the highest sample. The signal must not be empty, since both iterators
// are dereferenced.
std::pair<float, float> Range(std::span<const float> inSignal)
{
    const auto [lo, hi] = std::minmax_element(inSignal.begin(), inSignal.end());
    return {*lo, *hi};
}

TEST(EffectsPan, IdentifiersNamesAndChildSettings)
{
    StereoPan pan;
    // The ids are laid out as 25 for the LFO, 5 for the splitter and 6 of the panner's own, 36 in
    // total. Id() adds 30 to an own index, so the own parameters can be listed below without that
    // offset.
    EXPECT_EQ(StereoPan::kSplitterFirstId, 25u);
    EXPECT_EQ(StereoPan::Id(0), 30u);
    EXPECT_EQ(pan.GetNumParams(), 36u);
    EXPECT_EQ(StereoPan::kParameterCount, 36u);
    EXPECT_EQ(pan.GetNumInputs(), 5);
    EXPECT_EQ(pan.GetNumOutputs(), 2);
    const std::pair<uint32_t, const char*> names[] = {
        {0, "StereoPan_LFO_Mode"},
        {1, "StereoPan_LFO_MidiSync"},
        {24, "StereoPan_LFO_CurrentValueLFeedback"},
        {25, "StereoPan_MultibandSplitter_LowMidCrossover"},
        {29, "StereoPan_MultibandSplitter_Stereo"},
        {30, "StereoPan_Amount"},
        {31, "StereoPan_LoMono"},
        {32, "StereoPan_LoMonoCutoff"},
        {33, "StereoPan_Pan"},
        {34, "StereoPan_PanMode"},
        {35, "StereoPan_Invert"},
    };
    for (const auto& [id, name] : names)
        EXPECT_EQ(tb::ParamName(pan, id), name) << id;

    const tb::ExpectedParam owns[] = {
        {StereoPan::kAmount, "Amount", 0, 0.0f, 1.0f, 0.0f},
        {StereoPan::kLoMono, "LoMono", 0, 0.0f, 1.0f, 0.0f},
        {StereoPan::kLoMonoCutoff, "LoMonoCutoff", 1, 50.0f, 200.0f, 150.0f},
        {StereoPan::kPan, "Pan", 1, -1.0f, 1.0f, 0.0f},
        {StereoPan::kPanMode, "PanMode", 18, 0.0f, 1.0f, 0.0f},
        {StereoPan::kInvert, "Invert", 0, 0.0f, 1.0f, 0.0f},
    };
    const auto own = [&](uint32_t inOwn) -> const ModuleParam& { return pan.GetOwnParam(inOwn); };
    tb::ExpectParams(own, owns);
    tb::ExpectBuiltFromTable(own, kStereoPanParams);
    // The start values are the records' own, not set afterwards: nothing is marked changed.
    for (const tb::ExpectedParam& o : owns)
        EXPECT_FALSE(pan.IsOwnParamChanged(o.index)) << o.name;

    // These are the values the panner gives its children on construction; nothing has been
    // rendered yet. A spread of 180 degrees sets the two LFO outputs in opposition, and with the
    // high band off the splitter works with two bands.
    LFO& lfo = pan.GetLfo();
    EXPECT_EQ(lfo.GetParam(LFO::eParamWaveform).GetPlainValue(), 0.0f);
    EXPECT_EQ(lfo.GetParam(LFO::eParamControlRate).GetNormalized(), 1.0f);
    EXPECT_EQ(lfo.GetParam(LFO::eParamStereo).GetNormalized(), 1.0f);
    EXPECT_FLOAT_EQ(lfo.GetParam(LFO::eParamStereoSpread).GetPlainValue(), 180.0f);
    MultibandSplitter& splitter = pan.GetSplitter();
    EXPECT_EQ(splitter.GetParam(MultibandSplitter::kLowOnOff).GetPlainValue(), 1.0f);
    EXPECT_EQ(splitter.GetParam(MultibandSplitter::kHighOnOff).GetPlainValue(), 0.0f);
    EXPECT_EQ(splitter.GetParam(MultibandSplitter::kStereo).GetPlainValue(), 1.0f);
}

TEST(EffectsPan, PanLawGainTable)
{
    struct Case
    {
        int32_t mode;
        bool invert;
        float a;
        float b;
        float d;
        double gain;
    };
    // The gain of the side turned away from at half pan: sin(22.5 degrees) / sin(67.5 degrees),
    // about 0.414.
    const double sinePanHalf = std::sin(kPi / 8.0) / std::sin(3.0 * kPi / 8.0);
    // The mode 0 rows equal 1 + d + a * b, with the product subtracted when invert is set: 1 + 0.5
    // + 0.25 = 1.75 in the seventh. The mode 1 rows are a sine of the position divided by the sine
    // at the farthest position the swing can reach. In the last row the position is central but
    // the swing goes to 0.5, which gives 0.707 / 0.924, about 0.765.
    const Case cases[] = {
        {0, false, 0.0f, 0.0f, 0.0f, 1.0},
        {0, false, 0.0f, 0.0f, 1.0f, 2.0},
        {0, false, 0.0f, 0.0f, -1.0f, 0.0},
        {0, false, 0.5f, 1.0f, 0.0f, 1.5},
        {0, false, 0.5f, -1.0f, 0.0f, 0.5},
        {0, true, 0.5f, 1.0f, 0.0f, 0.5},
        {0, true, 0.25f, -1.0f, 0.5f, 1.75},
        {1, false, 0.0f, 0.0f, 0.0f, 1.0},
        {1, false, 0.0f, 0.0f, 1.0f, 1.0},
        {1, false, 0.0f, 0.0f, -1.0f, 0.0},
        {1, false, 0.0f, 0.0f, -0.5f, sinePanHalf},
        {1, false, 0.0f, 0.0f, 0.5f, 1.0},
        {1, false, 1.0f, 1.0f, 0.0f, 1.0},
        {1, false, 1.0f, -1.0f, 0.0f, 0.0},
        {1, true, 1.0f, 1.0f, 0.0f, 0.0},
        {1, false, 0.5f, 0.0f, 0.0f, std::sin(kPi / 4.0) / std::sin(3.0 * kPi / 8.0)},
    };
    for (const Case& c : cases)
    {
        const StereoPan::PanGainFunction function = StereoPan::SelectPanGain(c.mode, c.invert);
        // The function handles four values per call. All four are filled alike, and each result is
        // checked, so a lane that is skipped or mixed up shows.
        const float a[4] = {c.a, c.a, c.a, c.a};
        const float b[4] = {c.b, c.b, c.b, c.b};
        const float d[4] = {c.d, c.d, c.d, c.d};
        float gain[4] = {};
        function(a, b, d, gain);
        for (const float g : gain)
            EXPECT_NEAR(g, c.gain, 1e-6) << "mode " << c.mode << " invert " << c.invert << " a "
                                         << c.a << " b " << c.b << " d " << c.d;
    }
}

// Static positions measured on a rendered DC signal in both laws; centre and no auto-pan pass
// the input unchanged.
TEST(EffectsPan, RenderedPositionsFollowTheLaw)
{
    struct Case
    {
        float mode;
        float pan;
        float left;
        float right;
    };
    const float half = static_cast<float>(std::sin(kPi / 8.0) / std::sin(3.0 * kPi / 8.0));
    // In mode 0 the gains are 1 - pan on the left and 1 + pan on the right, so hard right gives 0
    // and 2. In mode 1 the nearer side stays at 1 and the other falls, to 0 at the end and to
    // about 0.414 halfway.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, -1.0f, 2.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 2.0f},
        {0.0f, 0.5f, 0.5f, 1.5f}, {1.0f, 0.0f, 1.0f, 1.0f},  {1.0f, -1.0f, 1.0f, 0.0f},
        {1.0f, 0.5f, half, 1.0f}, {1.0f, -0.5f, 1.0f, half},
    };
    const std::vector<float> noise = tb::Noise(4800, 1);
    for (const Case& c : cases)
    {
        StereoPan pan;
        pan.SetParamValue(StereoPan::Id(StereoPan::kPanMode), c.mode);
        pan.SetParamValue(StereoPan::Id(StereoPan::kPan), c.pan);
        const RenderResult out =
            RenderPan(pan, {InputChannel::Audio(noise), InputChannel::Audio(noise)});
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", pan " << c.pan);
        // Index 0 is among the samples checked, so the gains must already be at their position on
        // the first sample instead of gliding in from the centre.
        for (size_t i = 0; i < noise.size(); i += 97)
        {
            EXPECT_NEAR(out.Channel(0)[i], c.left * noise[i], 1e-6f);
            EXPECT_NEAR(out.Channel(1)[i], c.right * noise[i], 1e-6f);
        }
        // At the centre the match has to be exact, over the whole signal and in both laws.
        if (c.pan == 0.0f)
        {
            EXPECT_EQ(tb::MaxDifference(out.Channel(0), noise), 0.0);
            EXPECT_EQ(tb::MaxDifference(out.Channel(1), noise), 0.0);
        }
    }
}

// Off centre the auto-pan depth shrinks so the gains stay between their end stops.
TEST(EffectsPan, AutoPanStaysWithinTheEndStops)
{
    struct Case
    {
        float mode;
        float pan;
        float leftLow, leftHigh, rightLow, rightHigh;
    };
    // With a pan of 0.5 in mode 0 the static gains are 0.5 and 1.5, and the full amount is cut to
    // a swing of 0.5. The left side then moves between 0 and 1 and the right between 1 and 2,
    // never past the stops at 0 and 2.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 2.0f},
        {0.0f, 0.5f, 0.0f, 1.0f, 1.0f, 2.0f},
        {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f},
        {1.0f, 0.5f, 0.0f, 1.0f, 0.0f, 1.0f},
    };
    const std::vector<float> dc = tb::Dc(96000, 1.0f);
    for (const Case& c : cases)
    {
        StereoPan pan;
        SetLfoRate(pan, 4.0f);
        pan.SetParamValue(StereoPan::Id(StereoPan::kAmount), 1.0f);
        pan.SetParamValue(StereoPan::Id(StereoPan::kPanMode), c.mode);
        pan.SetParamValue(StereoPan::Id(StereoPan::kPan), c.pan);
        const RenderResult out = RenderPan(pan, {InputChannel::Audio(dc), InputChannel::Audio(dc)});
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", pan " << c.pan);
        // The last half second holds two full cycles at 4 Hz, so both extremes of the movement are
        // in the measured part.
        const auto [leftLow, leftHigh] = Range(out.Tail(0, 24000));
        const auto [rightLow, rightHigh] = Range(out.Tail(1, 24000));
        EXPECT_GE(leftLow, c.leftLow - 1e-4f);
        EXPECT_LE(leftHigh, c.leftHigh + 1e-4f);
        EXPECT_GE(rightLow, c.rightLow - 1e-4f);
        EXPECT_LE(rightHigh, c.rightHigh + 1e-4f);
        // The bounds above would also hold for an image that stands still, so a minimum of
        // movement is required as well.
        EXPECT_GT(leftHigh - leftLow, 0.4f) << "the LFO moves the image";
        EXPECT_LT(tb::MaxJump(out.Channel(0)), 0.01) << "smoothed per sample";
    }
}

// The two LFO outputs are half a cycle apart, so inverting the direction swaps the movements
// of the two sides.
TEST(EffectsPan, InvertMirrorsTheMovement)
{
    const std::vector<float> dc = tb::Dc(48000, 1.0f);
    const auto render = [&](bool inInvert)
    {
        StereoPan pan;
        SetLfoRate(pan, 2.0f);
        pan.SetParamValue(StereoPan::Id(StereoPan::kAmount), 0.8f);
        pan.SetParamNormalized(StereoPan::Id(StereoPan::kInvert), inInvert ? 1.0f : 0.0f);
        return RenderPan(pan, {InputChannel::Audio(dc), InputChannel::Audio(dc)});
    };
    // The two renders are separate panners with the same LFO settings, so the movements line up in
    // time and can be compared crosswise, sample by sample.
    const RenderResult normal = render(false);
    const RenderResult inverted = render(true);
    EXPECT_LT(tb::MaxDifference(inverted.Channel(0), normal.Channel(1)), 1e-4);
    EXPECT_LT(tb::MaxDifference(inverted.Channel(1), normal.Channel(0)), 1e-4);
    // Without real movement both sides would be alike and the swapped comparison would pass for
    // nothing.
    EXPECT_GT(tb::MaxDifference(normal.Channel(0), normal.Channel(1)), 0.5);
}

// Low mono: below the cutoff both outputs carry half the sum of the low bands, unpanned.
TEST(EffectsPan, LowMonoKeepsTheLowBandInTheCentre)
{
    const float sr = 48000.0f;
    // The two tones lie on either side of the crossover, which stays at its start value of 150 Hz,
    // and each is fed to one input. The channel and the frequency therefore tell where a component
    // came from.
    const std::vector<float> low = tb::Sine(50.0, sr, 96000, 0.5);
    const std::vector<float> high = tb::Sine(2000.0, sr, 96000, 0.5);
    for (const float panValue : {-1.0f, 0.3f, 1.0f})
    {
        StereoPan pan;
        pan.SetParamNormalized(StereoPan::Id(StereoPan::kLoMono), 1.0f);
        pan.SetParamValue(StereoPan::Id(StereoPan::kPan), panValue);
        const RenderResult out =
            RenderPan(pan, {InputChannel::Audio(low), InputChannel::Audio(high)}, sr);
        EXPECT_TRUE(pan.IsLoMono());
        const auto left = out.Tail(0, 48000);
        const auto right = out.Tail(1, 48000);
        SCOPED_TRACE(::testing::Message() << "pan " << panValue);
        // 50 Hz (left input only) reaches both sides at a quarter of its level (half the sum
        // of the low bands of 0.5 and 0), whatever the pan.
        EXPECT_NEAR(tb::GoertzelMagnitude(left, 50.0, sr), 0.25, 0.02);
        EXPECT_NEAR(tb::GoertzelMagnitude(right, 50.0, sr), 0.25, 0.02);
        // 2 kHz (right input only) is panned: linear law gain 1 + pan on the right.
        EXPECT_NEAR(tb::GoertzelMagnitude(right, 2000.0, sr),
                    0.5 * (1.0 + static_cast<double>(panValue)), 0.01);
        // The 2 kHz tone enters on the right alone, and panning scales each side without moving
        // signal across, so the left output must hold none of it.
        EXPECT_LT(tb::GoertzelMagnitude(left, 2000.0, sr), 1e-3);
    }
}

TEST(EffectsPan, LoMonoCutoffReachesTheSplitterOneStepPerBlock)
{
    StereoPan pan;
    pan.SetParamNormalized(StereoPan::Id(StereoPan::kLoMono), 1.0f);
    EffectBench bench;
    bench.Initialize(pan);
    const uint32_t block = bench.BlockSize();
    const std::vector<float> noise = tb::Noise(10 * block, 2);
    bench.Render(pan, {InputChannel::Audio(noise), InputChannel::Audio(noise)});
    ModuleParam& crossover = pan.GetSplitter().GetParam(MultibandSplitter::kLowMidCrossover);
    EXPECT_FLOAT_EQ(crossover.GetPlainValue(), 150.0f);

    pan.SetParamValue(StereoPan::Id(StereoPan::kLoMonoCutoff), 50.0f);
    // Renders a single block on the running bench; the length setting cuts the second, longer
    // input to match. One step must leave the crossover between the old value of 150 Hz and the
    // new one of 50 Hz.
    bench.Render(pan,
                 {InputChannel::Audio(std::vector<float>(noise.begin(), noise.begin() + block)),
                  InputChannel::Audio(noise)},
                 {.length = block});
    const float afterOne = crossover.GetPlainValue();
    EXPECT_LT(afterOne, 150.0f);
    EXPECT_GT(afterOne, 50.0f);
    // 0.05 s at one step per block: about a hundred blocks to within 0.01 Hz.
    const std::vector<float> longer = tb::Noise(100 * block, 3);
    bench.Render(pan, {InputChannel::Audio(longer), InputChannel::Audio(longer)});
    EXPECT_NEAR(crossover.GetPlainValue(), 50.0f, 0.01f);
}

TEST(EffectsPan, PanModeSwitchesAtTheNextBlock)
{
    StereoPan pan;
    pan.SetParamValue(StereoPan::Id(StereoPan::kPan), 1.0f);
    EffectBench bench;
    bench.Initialize(pan);
    // The signal is exactly one block long, so each render call below advances the panner by one
    // block.
    const std::vector<float> dc = tb::Dc(bench.BlockSize(), 1.0f);
    RenderResult out = bench.Render(pan, {InputChannel::Audio(dc), InputChannel::Audio(dc)});
    EXPECT_FLOAT_EQ(out.Channel(1).back(), 2.0f);
    pan.SetParamValue(StereoPan::Id(StereoPan::kPanMode), 1.0f);
    out = bench.Render(pan, {InputChannel::Audio(dc), InputChannel::Audio(dc)});
    EXPECT_EQ(pan.GetPanMode(), 1);
    // The first sample after the change must already follow the new law: the right side drops from
    // 2 to 1 with no glide. The left side is 0 at hard right in both laws, so any crossfade or
    // leftover there would show too.
    EXPECT_FLOAT_EQ(out.Channel(1).front(), 1.0f);
    EXPECT_FLOAT_EQ(out.Channel(0).front(), 0.0f);
}
} // namespace
} // namespace Talvesk::dsp
