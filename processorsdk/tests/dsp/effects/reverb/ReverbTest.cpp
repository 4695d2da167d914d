#include "processorsdk/tools/dsp/effects/Reverb.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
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

constexpr float kHalfPi = 1.5707964f;

RenderResult RenderReverb(Reverb& ioReverb, float inSampleRate,
                          const std::vector<InputChannel>& inInputs,
                          const tb::RenderOptions& inOptions = {})
{
    EffectBench bench({.sampleRate = inSampleRate});
    bench.Initialize(ioReverb);
    return bench.Render(ioReverb, inInputs, inOptions);
}

// The frames whose bits differ between two renders of a channel.
size_t DifferingFrames(std::span<const float> inA, std::span<const float> inB)
{
    EXPECT_EQ(inA.size(), inB.size());
    size_t differing = 0;
    for (size_t i = 0; i < std::min(inA.size(), inB.size()); ++i)
        differing += std::bit_cast<uint32_t>(inA[i]) != std::bit_cast<uint32_t>(inB[i]) ? 1 : 0;
    return differing;
}

TEST(EffectsReverb, IdentifiersRouteToTheCoreThenToTheOwnParameters)
{
    Reverb reverb;
    EXPECT_EQ(Reverb::kChildParameterCount, 13u);
    EXPECT_EQ(reverb.GetNumParams(), 18u);
    EXPECT_EQ(Reverb::kParameterCount, 18u);
    EXPECT_EQ(reverb.GetNumInputs(), 11);
    EXPECT_EQ(reverb.GetNumOutputs(), 2);
    const char* names[] = {"Reverb_Predelay", "Reverb_E_Id1",       "Reverb_E_Id2",
                           "Reverb_Decay",    "Reverb_E_Dd1",       "Reverb_E_Dd2",
                           "Reverb_Damping",  "Reverb_E_Excursion", "Reverb_E_MKFosc",
                           "Reverb_E_MDFosc", "Reverb_E_Size",      "Reverb_SmoothTimeDelay",
                           "Reverb_Freeze",   "Reverb_LPBandWith",  "Reverb_HPBandWith",
                           "Reverb_Wet",      "Reverb_OutputGain",  "Reverb_MSMix"};
    for (uint32_t id = 0; id < 18; ++id)
        EXPECT_EQ(tb::ParamName(reverb, id), names[id]) << id;

    // Setting through the container reaches the core's record.
    reverb.SetParamValue(DattorroCore::kDecay, 0.3f);
    EXPECT_FLOAT_EQ(reverb.GetCore().GetParam(DattorroCore::kDecay).GetPlainValue(), 0.3f);
    reverb.SetParamNormalized(12, 1.0f);
    EXPECT_EQ(reverb.GetCore().GetParam(DattorroCore::kFreeze).GetNormalized(), 1.0f);

    // Identifier 18 and beyond: ignored by the setters, 0 for the getter, no name.
    EXPECT_TRUE(reverb.SetParamNormalized(18, 0.7f));
    EXPECT_TRUE(reverb.SetParamValue(19, 0.7f));
    EXPECT_EQ(reverb.GetParamNormalized(18), 0.0f);
    EXPECT_EQ(tb::ParamName(reverb, 18), "");
    // "InterpType" (the core's 14th record) is not reachable.
    EXPECT_EQ(reverb.GetCore().GetParam(DattorroCore::kInterpType).GetPlainValue(), 0.0f);
}

TEST(EffectsReverb, OwnParametersHaveTheirRangesAndDefaults)
{
    const tb::ExpectedParam cases[] = {
        {.index = Reverb::kLPBandWith,
         .name = "LPBandWith",
         .kind = 4,
         .min = 100.0f,
         .max = 20000.0f,
         .normalized = 0.9995f},
        {.index = Reverb::kHPBandWith,
         .name = "HPBandWith",
         .kind = 4,
         .min = 30.0f,
         .max = 10000.0f,
         .normalized = 0.0005f},
        {Reverb::kWet, "Wet", 1, 0.0f, 1.0f, 0.5f, 0.5f},
        {Reverb::kOutputGain, "OutputGain", 1, -20.0f, 20.0f, 0.0f},
        {Reverb::kMSMix, "MSMix", 1, 0.0f, 0.5f, 0.5f},
    };
    Reverb reverb;
    const auto own = [&](uint32_t inOwn) -> const ModuleParam&
    { return reverb.GetOwnParam(inOwn); };
    tb::ExpectParams(own, cases);
    tb::ExpectBuiltFromTable(own, kReverbParams);
    // The exponential curves (shape 6) put those at about 19940 Hz and 30.07 Hz.
    EXPECT_NEAR(reverb.GetOwnParam(Reverb::kLPBandWith).GetPlainValue(), 19940.2f, 2.0f);
    EXPECT_NEAR(reverb.GetOwnParam(Reverb::kHPBandWith).GetPlainValue(), 30.0744f, 0.003f);
    for (const tb::ExpectedParam& c : cases)
        EXPECT_TRUE(reverb.GetForwardingList(Reverb::Id(c.index))->empty()) << c.name;
}

// Dry gain cos(theta) on the untouched input, wet gain 0.26801017 sin(theta), theta = Wet pi/2.
TEST(EffectsReverb, EqualPowerWetLaw)
{
    const std::vector<float> impulse = tb::Impulse(24000);
    const auto render = [&](float inWet)
    {
        Reverb reverb;
        reverb.SetParamValue(Reverb::Id(Reverb::kWet), inWet);
        return RenderReverb(reverb, 48000.0f,
                            {InputChannel::Audio(impulse), InputChannel::Audio(impulse)});
    };
    const RenderResult full = render(1.0f);
    for (const float wet : {0.0f, 0.25f, 0.5f, 0.75f})
    {
        const RenderResult out = render(wet);
        const double s = std::sin(wet * kHalfPi);
        const double c = std::cos(wet * kHalfPi);
        SCOPED_TRACE(::testing::Message() << "Wet " << wet);
        // The dry impulse is all there is at frame 0 (the tank needs hundreds of samples).
        EXPECT_NEAR(out.Channel(0)[0], c, 1e-6f);
        EXPECT_NEAR(out.Channel(1)[0], c, 1e-6f);
        // The wet part is the full-wet output scaled by sin(theta).
        for (uint32_t ch = 0; ch < 2; ++ch)
        {
            double worst = 0.0;
            for (size_t i = 1; i < impulse.size(); ++i)
                worst = std::max(worst, std::fabs(static_cast<double>(out.Channel(ch)[i]) -
                                                  s * static_cast<double>(full.Channel(ch)[i])));
            EXPECT_LT(worst, 1e-6);
        }
    }
    EXPECT_NEAR(full.Channel(0)[0], 0.0f, 1e-7f); // cos(pi/2) in single precision
    EXPECT_GT(tb::Rms(full.Channel(0)), 1e-4);
}

// The wet gain only scales the tank's output: once it has glided to a new value (or up and
// back), or jumped there in a restart, the output is bit for bit that of a reverb that started
// there (and restarted at the same block).
TEST(EffectsReverb, AGlidedOrRestartedWetGainEndsAsOneThatStartedThere)
{
    const float sr = 48000.0f;
    const uint32_t block = tb::EngineBlockSize(sr);
    const std::vector<float> noise = tb::Noise(80 * block, 5);
    // Wet inStart, inFirst from block 10, inSecond from block 20 (glides), then with inRestart
    // inThird from a restart at block 30 (no glide).
    const auto render = [&](float inStart, float inFirst, float inSecond, bool inRestart,
                            float inThird)
    {
        Reverb reverb;
        reverb.SetParamValue(Reverb::Id(Reverb::kWet), inStart);
        tb::RenderOptions options;
        options.beforeBlock = [&](Module& ioModule, size_t inFrame)
        {
            auto& r = static_cast<Reverb&>(ioModule);
            if (inFrame == 10 * block)
                r.SetParamValue(Reverb::Id(Reverb::kWet), inFirst);
            if (inFrame == 20 * block)
                r.SetParamValue(Reverb::Id(Reverb::kWet), inSecond);
            if (inRestart && inFrame == 30 * block)
            {
                r.SetParamValue(Reverb::Id(Reverb::kWet), inThird);
                r.Reconfigure(false);
            }
        };
        return RenderReverb(reverb, sr, {InputChannel::Audio(noise), InputChannel::Audio(noise)},
                            options);
    };
    const struct
    {
        float start, first, second;
        bool restart;
        float third;
    } cases[] = {{0.0f, 0.5f, 0.5f, false, 0.5f}, {0.5f, 0.3f, 0.3f, false, 0.3f},
                 {0.3f, 1.0f, 0.3f, false, 0.3f}, {0.0f, 1.0f, 0.0f, false, 0.0f},
                 {0.3f, 0.3f, 0.3f, true, 0.7f},  {0.7f, 0.7f, 0.7f, true, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.start << " to " << c.first << " to " << c.second
                                          << (c.restart ? " then at once to " : "")
                                          << (c.restart ? c.third : 0.0f));
        const RenderResult changed = render(c.start, c.first, c.second, c.restart, c.third);
        const RenderResult started = render(c.third, c.third, c.third, c.restart, c.third);
        for (uint32_t ch = 0; ch < 2; ++ch)
        {
            const std::span<const float> a = started.Channel(ch);
            const std::span<const float> b = changed.Channel(ch);
            // Each glide lasts a few milliseconds.
            for (size_t i = 40 * block; i < a.size(); ++i)
                ASSERT_EQ(std::bit_cast<uint32_t>(a[i]), std::bit_cast<uint32_t>(b[i]))
                    << "frame " << i;
        }
    }
}

// Against a bare core fed the same low-frequency signal (where the band filters are
// transparent), the fully wet reverb is the core's output times 0.26801017.
TEST(EffectsReverb, WetScaleAgainstTheBareCore)
{
    const float sr = 192000.0f;
    const std::vector<float> sine = tb::Sine(200.0, sr, 192000, 0.5);
    Reverb reverb;
    reverb.SetParamValue(Reverb::Id(Reverb::kWet), 1.0f);
    reverb.SetParamValue(Reverb::Id(Reverb::kLPBandWith), 20000.0f);
    reverb.SetParamValue(Reverb::Id(Reverb::kHPBandWith), 30.0f);
    const RenderResult wet =
        RenderReverb(reverb, sr, {InputChannel::Audio(sine), InputChannel::Audio(sine)});
    DattorroCore core;
    EffectBench bench({.sampleRate = sr});
    bench.Initialize(core);
    const RenderResult bare = bench.Render(core, {InputChannel::Audio(sine)});
    for (uint32_t c = 0; c < 2; ++c)
        EXPECT_NEAR(tb::RelativeDb(wet.Tail(c, 96000), bare.Tail(c, 96000)), tb::ToDb(0.26801017),
                    0.1)
            << c;
}

// "MSMix" 0 gives both sides wetL + wetR; 0.5 keeps them apart.
TEST(EffectsReverb, CrossMixOfTheWetChannels)
{
    const std::vector<float> noise = tb::Noise(24000, 2);
    const std::vector<float> silence(noise.size(), 0.0f);
    const auto render = [&](float inMsMix)
    {
        Reverb reverb;
        reverb.SetParamValue(Reverb::Id(Reverb::kWet), 1.0f);
        reverb.SetParamValue(Reverb::Id(Reverb::kMSMix), inMsMix);
        return RenderReverb(reverb, 48000.0f,
                            {InputChannel::Audio(noise), InputChannel::Audio(silence)});
    };
    const RenderResult mixed = render(0.0f);
    EXPECT_LT(tb::MaxDifference(mixed.Channel(0), mixed.Channel(1)), 1e-6);
    EXPECT_GT(tb::Rms(mixed.Channel(0)), 1e-3);
    const RenderResult apart = render(0.5f);
    EXPECT_GT(tb::MaxDifference(apart.Channel(0), apart.Channel(1)), 1e-3);
}

// The gain smoother takes one step per block: a change arrives over a few blocks, each block at
// one constant gain.
TEST(EffectsReverb, OutputGainStepsOncePerBlock)
{
    const float sr = 48000.0f;
    const uint32_t block = tb::EngineBlockSize(sr);
    const size_t changeAt = 10 * block;
    Reverb reverb;
    reverb.SetParamValue(Reverb::Id(Reverb::kWet), 0.0f);
    tb::RenderOptions options;
    options.beforeBlock = [&](Module& ioModule, size_t inFirst)
    {
        if (inFirst == changeAt)
            static_cast<Reverb&>(ioModule).SetParamValue(Reverb::Id(Reverb::kOutputGain), 6.0f);
    };
    const std::vector<float> dc = tb::Dc(30 * block, 0.5f);
    const RenderResult out =
        RenderReverb(reverb, sr, {InputChannel::Audio(dc), InputChannel::Audio(dc)}, options);
    const std::span<const float> left = out.Channel(0);
    EXPECT_FLOAT_EQ(left[changeAt - 1], 0.5f);
    float previous = 0.5f;
    for (size_t b = 10; b < 30; ++b)
    {
        const float first = left[b * block];
        for (size_t i = 1; i < block; ++i)
            ASSERT_EQ(left[b * block + i], first) << "block " << b;
        EXPECT_GE(first, previous);
        previous = first;
    }
    EXPECT_GT(left[changeAt], 0.5f);
    EXPECT_LT(left[changeAt], 0.98f);
    EXPECT_NEAR(left.back(), 0.5f * std::pow(10.0f, 0.3f), 1e-4f);
}

// A connected band-limit modulation redesigns its filter every block and once more after it is
// disconnected; otherwise only a parameter change does.
TEST(EffectsReverb, ModulatedLowPassIsRedesignedEveryBlock)
{
    const float sr = 48000.0f;
    const uint32_t block = tb::EngineBlockSize(sr);
    Reverb reverb;
    EffectBench bench({.sampleRate = sr});
    bench.Initialize(reverb);
    const std::vector<float> noise = tb::Noise(5 * block, 3);
    bench.Render(reverb, {InputChannel::Audio(noise), InputChannel::Audio(noise)});
    const uint32_t settledLow = reverb.GetLowPassUpdates();
    const uint32_t settledHigh = reverb.GetHighPassUpdates();
    bench.Render(reverb, {InputChannel::Audio(noise), InputChannel::Audio(noise)});
    EXPECT_EQ(reverb.GetLowPassUpdates(), settledLow);

    std::vector<InputChannel> modulated(4, InputChannel::Absent());
    modulated[0] = InputChannel::Audio(noise);
    modulated[1] = InputChannel::Audio(noise);
    modulated[3] = InputChannel::Modulation(-0.5f);
    bench.Render(reverb, modulated);
    EXPECT_EQ(reverb.GetLowPassUpdates(), settledLow + 5);
    EXPECT_LT(reverb.GetLowPassCutoff(), 2000.0f);
    bench.Render(reverb, {InputChannel::Audio(noise), InputChannel::Audio(noise)});
    EXPECT_EQ(reverb.GetLowPassUpdates(), settledLow + 6);
    EXPECT_EQ(reverb.GetHighPassUpdates(), settledHigh);
    EXPECT_NEAR(reverb.GetLowPassCutoff(), 19940.2f, 1.0f);
}

TEST(EffectsReverb, BadSampleRatesAreRefused)
{
    for (const float sr : {0.0f, -1.0f, 8000.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        Reverb reverb;
        reverb.Initialize(sr, 48);
        EXPECT_FALSE(reverb.IsReady()) << sr;
        EffectBench bench({.sampleRate = 48000.0f});
        const std::vector<float> noise = tb::Noise(960, 4);
        const RenderResult out =
            bench.Render(reverb, {InputChannel::Audio(noise), InputChannel::Audio(noise)});
        EXPECT_EQ(out.skippedBlocks, out.blocks) << sr;
        EXPECT_EQ(tb::Peak(out.Channel(0)), 0.0) << sr;
        bench.Initialize(reverb);
        EXPECT_TRUE(reverb.IsReady());
    }
}

// A context with only the two audio inputs: the core's inputs 1..5 are handed on as absent
// instead of being read past the end of the channel table.
TEST(EffectsReverb, FewerInputsThanElevenAreNotReadPastTheirEnd)
{
    const float sr = 48000.0f;
    const uint32_t frames = tb::EngineBlockSize(sr);
    Reverb reverb;
    reverb.Initialize(sr, frames);
    std::vector<float> left(frames + 1, 0.0f);
    std::vector<float> right(frames + 1, 0.0f);
    std::vector<float> out0(frames + 1, 0.0f);
    std::vector<float> out1(frames + 1, 0.0f);
    left[1] = 1.0f;
    right[1] = 1.0f;
    // Exactly two entries on the heap, so a read of entry 5 would be an overrun.
    auto inputs = std::make_unique<float*[]>(2);
    inputs[0] = left.data() + 1;
    inputs[1] = right.data() + 1;
    float* outputs[2] = {out0.data() + 1, out1.data() + 1};
    ModuleProcessContext context =
        tb::MakeContext({.sampleRate = sr}, inputs.get(), 2, outputs, 2, frames);
    for (int b = 0; b < 50; ++b)
    {
        ASSERT_TRUE(RunModuleBlock(reverb, context));
        left[1] = 0.0f;
        right[1] = 0.0f;
    }
    EXPECT_TRUE(tb::IsHealthy(std::span<const float>(out0.data() + 1, frames)));
}

// A fresh reverb sleeps; one block decides whether it wakes. Any sample that is not exactly
// zero, on either channel and wherever it falls in the block (NaN included), wakes it; a block
// of zeros, signed zeros counted, lets it sleep on.
TEST(EffectsReverb, OnlyABlockOfZerosLetsItSleepOn)
{
    const float sr = 48000.0f;
    const size_t frames = tb::EngineBlockSize(sr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        const char* name;
        size_t leftAt;  // frame of the one non-zero left sample (frames: none)
        float leftValue;
        size_t rightAt; // the same on the right
        float rightValue;
        bool wakes;
    };
    const std::vector<Row> rows{
        {"zeros", frames, 0.0f, frames, 0.0f, false},
        {"signed zeros first", 0, -0.0f, 0, -0.0f, false},
        {"sound from the first sample", 0, 0.5f, 0, 0.5f, true},
        {"zeros then sound on the last sample", frames - 1, 0.5f, frames - 1, 0.5f, true},
        {"zeros then sound in the middle", frames / 2, -0.25f, frames, 0.0f, true},
        {"left silent, right sounds first", frames, 0.0f, 0, 0.5f, true},
        {"signed zero first, sound after it", 0, -0.0f, 1, 0.5f, true},
        {"NaN first", 0, nan, frames, 0.0f, true},
        {"a denormal on the last sample", frames - 1, 1.0e-40f, frames, 0.0f, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<float> left(frames, 0.0f);
        std::vector<float> right(frames, 0.0f);
        if (row.leftAt < frames)
            left[row.leftAt] = row.leftValue;
        if (row.rightAt < frames)
            right[row.rightAt] = row.rightValue;
        // The signed zeros also on every other sample of the block.
        if (std::signbit(row.leftValue) && row.leftValue == 0.0f)
            for (size_t i = 0; i < frames; i += 2)
                left[i] = right[i] = -0.0f;
        Reverb reverb;
        ASSERT_TRUE(reverb.GetSilenceSleep().IsAsleep());
        const RenderResult out =
            RenderReverb(reverb, sr, {InputChannel::Audio(left), InputChannel::Audio(right)});
        ASSERT_EQ(out.blocks, 1u);
        EXPECT_EQ(reverb.GetSilenceSleep().IsAsleep(), !row.wakes);
        EXPECT_EQ(reverb.GetSilenceSleep().GetSkippedBlocks(), row.wakes ? 0u : 1u);
        if (!row.wakes)
        {
            EXPECT_EQ(tb::Peak(out.Channel(0)), 0.0);
            EXPECT_EQ(tb::Peak(out.Channel(1)), 0.0);
        }
    }
}

// A hard reset forgets what came before: what the effect renders after it does not depend on what
// it heard (nothing of the band filters' or the tank's past leaks in), bit for bit.
TEST(EffectsReverb, AfterAResetThePastIsNotHeard)
{
    const float sr = 48000.0f;
    const std::vector<float> left = tb::Noise(4800, 32);
    const std::vector<float> right = tb::Noise(4800, 33);
    std::vector<float> quiet = tb::Noise(4800, 34);
    for (float& value : quiet)
        value *= 0.125f;
    const std::vector<std::vector<float>> pasts{tb::Noise(4800, 31), quiet};
    std::vector<RenderResult> renders;
    for (const std::vector<float>& past : pasts)
    {
        EffectBench bench({.sampleRate = sr});
        Reverb reverb;
        bench.Initialize(reverb);
        bench.Render(reverb, {InputChannel::Audio(past), InputChannel::Audio(past)});
        reverb.Reconfigure(true);
        renders.push_back(
            bench.Render(reverb, {InputChannel::Audio(left), InputChannel::Audio(right)}));
    }
    ASSERT_GT(tb::Peak(renders[0].Channel(0)), 0.0);
    for (uint32_t c = 0; c < 2; ++c)
        EXPECT_EQ(DifferingFrames(renders[0].Channel(c), renders[1].Channel(c)), 0u)
            << "channel " << c;
}

// A decay that glides while the effect sleeps (its blocks skipped) and is then restarted at its
// first value ends where one that never moved stands: once sound returns, both render the same
// bits.
TEST(EffectsReverb, ADecayGlidedWhileAsleepEndsAsOneThatNeverMoved)
{
    const float sr = 48000.0f;
    const size_t block = tb::EngineBlockSize(sr);
    const size_t total = 8000 * block;
    const size_t soundAgain = 7000 * block;
    std::vector<float> input = tb::Noise(total, 41);
    std::fill(input.begin() + 20 * block, input.begin() + soundAgain, 0.0f);
    const auto render = [&](bool inGlide, size_t& outAsleepAt)
    {
        Reverb reverb;
        reverb.SetParamValue(DattorroCore::kDecay, 0.2f);
        reverb.SetParamValue(Reverb::Id(Reverb::kWet), 1.0f);
        outAsleepAt = 0;
        tb::RenderOptions options;
        options.beforeBlock = [&](Module& ioModule, size_t inFrame)
        {
            auto& r = static_cast<Reverb&>(ioModule);
            if (outAsleepAt == 0 && inFrame > 20 * block && r.GetSilenceSleep().IsAsleep())
                outAsleepAt = inFrame;
            // Ten blocks towards 0.9 (still under way), then a restart at 0.2 for both.
            if (inGlide && outAsleepAt != 0 && inFrame == outAsleepAt)
                r.SetParamValue(DattorroCore::kDecay, 0.9f);
            if (outAsleepAt != 0 && inFrame == outAsleepAt + 10 * block)
            {
                r.SetParamValue(DattorroCore::kDecay, 0.2f);
                r.Reconfigure(false);
            }
        };
        return RenderReverb(reverb, sr, {InputChannel::Audio(input), InputChannel::Audio(input)},
                            options);
    };
    size_t steadyAsleep = 0;
    size_t glidedAsleep = 0;
    const RenderResult steady = render(false, steadyAsleep);
    const RenderResult glided = render(true, glidedAsleep);
    // Asleep early enough for the glide to settle (50 ms) before the sound comes back.
    ASSERT_NE(glidedAsleep, 0u);
    ASSERT_EQ(glidedAsleep, steadyAsleep);
    ASSERT_LT(glidedAsleep + 150 * block, soundAgain);
    ASSERT_GT(tb::Peak(steady.Tail(0, soundAgain)), 0.0);
    for (uint32_t c = 0; c < 2; ++c)
        EXPECT_EQ(DifferingFrames(steady.Tail(c, soundAgain), glided.Tail(c, soundAgain)), 0u)
            << "channel " << c;
}

// Band limits above Nyquist (a 20 kHz low-pass at 32 kHz) are held below it.
TEST(EffectsReverb, LowPassAboveNyquistStaysStable)
{
    for (const float sr : {32000.0f, 24000.0f})
    {
        Reverb reverb;
        reverb.SetParamValue(Reverb::Id(Reverb::kLPBandWith), 20000.0f);
        reverb.SetParamValue(Reverb::Id(Reverb::kHPBandWith), 10000.0f);
        reverb.SetParamValue(Reverb::Id(Reverb::kWet), 1.0f);
        const std::vector<float> noise = tb::Noise(static_cast<size_t>(sr), 5);
        const RenderResult out =
            RenderReverb(reverb, sr, {InputChannel::Audio(noise), InputChannel::Audio(noise)});
        EXPECT_TRUE(tb::IsHealthy(out.Channel(0), 10.0)) << sr;
        EXPECT_LT(reverb.GetLowPassCutoff(), 20000.1f);
    }
}
// The band-limited feed and the tank on the baseline path and on AVX2: the band filter's sums
// are fused on AVX2, so the renders agree within rounding (1e-6 of a full-scale input), not bit
// for bit.
TEST(EffectsReverb, RendersAgreeOnEveryWidth)
{
    const std::vector<float> left = tb::Noise(9600, 21);
    const std::vector<float> right = tb::Noise(9600, 22);
    std::vector<std::vector<float>> renders;
    for (const simd::Isa isa : {simd::Isa::eSse2, simd::Isa::eAvx2})
    {
        simd::ScopedIsa forced(isa);
        if (!forced.Applied())
            continue;
        Reverb reverb;
        reverb.SetParamValue(Reverb::Id(Reverb::kLPBandWith), 3000.0f);
        reverb.SetParamValue(Reverb::Id(Reverb::kHPBandWith), 300.0f);
        const RenderResult out =
            RenderReverb(reverb, 48000.0f, {InputChannel::Audio(left), InputChannel::Audio(right)});
        std::vector<float> both(out.Channel(0).begin(), out.Channel(0).end());
        both.insert(both.end(), out.Channel(1).begin(), out.Channel(1).end());
        ASSERT_GT(tb::Rms(both), 0.01);
        renders.push_back(std::move(both));
    }
    for (size_t k = 1; k < renders.size(); ++k)
    {
        ASSERT_EQ(renders[k].size(), renders[0].size());
        double largest = 0.0;
        for (size_t i = 0; i < renders[0].size(); ++i)
            largest = std::max(largest, std::fabs(static_cast<double>(renders[k][i]) -
                                                  static_cast<double>(renders[0][i])));
        EXPECT_LE(largest, 1e-6);
    }
}

// The mono feed and the resting mix run eight frames a register on AVX2: the baseline's output at
// block lengths around the register widths, several wet and cross-mix settings and with either
// output handed over as null. Within 1e-6 of a full-scale input, not bit for bit: the band
// filter before them fuses its sums on AVX2.
TEST(EffectsReverb, EightLaneFeedAndMixGiveTheBaselineOutput)
{
    struct Case
    {
        uint32_t blockSize;
        float wet;          // normalised
        float cross;        // normalised
        int32_t nullOutput; // -1: none
    };
    const Case cases[] = {
        {1, 0.5f, 0.0f, -1}, {7, 0.3f, 0.2f, -1},  {8, 1.0f, 0.0f, 1},
        {9, 0.7f, 0.5f, 0},  {13, 0.5f, 0.1f, -1}, {128, 0.2f, 0.0f, -1},
    };
    const std::vector<float> left = tb::Noise(6000, 41);
    const std::vector<float> right = tb::Noise(6000, 42);
    for (const Case& c : cases)
    {
        const std::vector<RenderResult> renders = tb::RenderOnEachIsa(
            [&]
            {
                Reverb reverb;
                reverb.SetParamNormalized(Reverb::Id(Reverb::kWet), c.wet);
                reverb.SetParamNormalized(Reverb::Id(Reverb::kMSMix), c.cross);
                EffectBench bench({.sampleRate = 48000.0f, .blockSize = c.blockSize});
                bench.Initialize(reverb);
                tb::RenderOptions options;
                if (c.nullOutput >= 0)
                    options.nullOutputs = {static_cast<uint32_t>(c.nullOutput)};
                return bench.Render(
                    reverb, {InputChannel::Audio(left), InputChannel::Audio(right)}, options);
            });
        const std::string label = "block " + std::to_string(c.blockSize);
        for (uint32_t ch = 0; ch < 2; ++ch)
        {
            if (static_cast<int32_t>(ch) != c.nullOutput)
            {
                ASSERT_GT(tb::Rms(renders[0].Channel(ch)), 0.01) << label;
            }
        }
        EXPECT_LE(tb::LargestDifference(renders, c.nullOutput), 1e-6) << label;
    }
}
} // namespace
} // namespace Talvesk::dsp
