#include "processorsdk/tools/dsp/effects/Chorus.h"
#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/engine/LaneVoices.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numeric>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test; // "Test" alone names gtest's fixture base inside TEST bodies
using tb::EffectBench;
using tb::InputChannel;
using tb::RenderResult;

double Dot(std::span<const float> inA, std::span<const float> inB)
{
    double sum = 0.0;
    const size_t n = std::min(inA.size(), inB.size());
    for (size_t i = 0; i < n; ++i)
        sum += static_cast<double>(inA[i]) * static_cast<double>(inB[i]);
    return sum;
}

// Wet-only, one voice, no sweep and no filters: the chorus is a plain delay line.
void MakePureDelay(Chorus& ioChorus, float inDelayMs)
{
    ioChorus.SetParamValue(Chorus::kDryWet, 1.0f);
    ioChorus.SetParamValue(Chorus::kDepth, 0.0f);
    ioChorus.SetParamValue(Chorus::kDelay, inDelayMs);
    ioChorus.SetParamValue(Chorus::kVoices, 1.0f);
    ioChorus.SetParamNormalized(Chorus::kLPFOn, 0.0f);
    ioChorus.SetParamNormalized(Chorus::kHPFOn, 0.0f);
}

TEST(EffectsChorus, ParametersHaveTheirNamesRangesAndDefaults)
{
    const tb::ParamRow cases[] = {
        {Chorus::kDryWet, "Chorus_DryWet", 1, 0.0f, 1.0f, 0.5f},
        {Chorus::kDelay, "Chorus_Delay", 1, 0.6f, 20.0f, 5.0f},
        {Chorus::kDepth, "Chorus_Depth", 1, 0.0f, 10.0f, 2.2f},
        {Chorus::kFreq, "Chorus_Freq", 4, 0.1f, 5.0f, 0.99f},
        {Chorus::kFeedback, "Chorus_Feedback", 1, 0.0f, 0.9f, 0.0f},
        {Chorus::kFBPolarity, "Chorus_FBPolarity", 18, 0.0f, 1.0f, 0.0f},
        {Chorus::kStereoMode, "Chorus_StereoMode", 18, 0.0f, 1.0f, 0.0f},
        {Chorus::kVoices, "Chorus_Voices", 18, 1.0f, 3.0f, 1.0f},
        {Chorus::kLFOShape, "Chorus_LFOShape", 18, 0.0f, 1.0f, 0.0f},
        {Chorus::kMidiSync, "Chorus_MidiSync", 18, 0.0f, 1.0f, 0.0f},
        {Chorus::kRateSyncedType, "Chorus_RateSyncedType", 18, 0.0f, 2.0f, 0.0f},
        {Chorus::kRateSynced, "Chorus_RateSynced", 18, 0.0f, 8.0f, 0.0f},
        {Chorus::kLPFfc, "Chorus_LPFfc", 1, 20.0f, 20000.0f, 20.0f},
        {Chorus::kHPFfc, "Chorus_HPFfc", 1, 20.0f, 10000.0f, 20.0f},
        {Chorus::kLPFOn, "Chorus_LPFOn", 18, 0.0f, 1.0f, 0.0f},
        {Chorus::kHPFOn, "Chorus_HPFOn", 18, 0.0f, 1.0f, 0.0f},
    };
    Chorus chorus;
    ASSERT_EQ(chorus.GetNumParams(), 16u);
    EXPECT_EQ(chorus.GetNumInputs(), 5);
    EXPECT_EQ(chorus.GetNumOutputs(), 2);
    tb::ExpectParamTable(
        chorus, cases, [&](uint32_t inId) -> ModuleParam& { return chorus.GetParam(inId); }, 1e-5);
    tb::ExpectBuiltFromTable(
        [&](uint32_t inId) -> const ModuleParam& { return chorus.GetParam(inId); }, kChorusParams);
    // The constructor's defaults leave their change flags set.
    for (const uint32_t id : {Chorus::kDryWet, Chorus::kDelay, Chorus::kDepth, Chorus::kFreq})
        EXPECT_TRUE(chorus.IsParamChanged(id)) << id;
    // A discrete parameter of three values over 1..3.
    for (const auto& [normalized, voices] :
         {std::pair{0.0f, 1.0f}, {0.5f, 2.0f}, {0.99f, 3.0f}, {1.0f, 3.0f}})
        EXPECT_EQ(chorus.GetParam(Chorus::kVoices).NormalizedToPlain(normalized), voices);
}

TEST(EffectsChorus, ZeroMixPassesTheInput)
{
    for (const bool stereo : {false, true})
    {
        EffectBench bench({.sampleRate = 48000.0f});
        Chorus chorus;
        chorus.SetParamValue(Chorus::kDryWet, 0.0f);
        chorus.SetParamNormalized(Chorus::kStereoMode, stereo ? 1.0f : 0.0f);
        bench.Initialize(chorus);
        const std::vector<float> left = tb::Noise(9600, 1);
        const std::vector<float> right = tb::Noise(9600, 2);
        const RenderResult out =
            bench.Render(chorus, {InputChannel::Audio(left), InputChannel::Audio(right)});
        std::vector<float> expectedLeft = left;
        std::vector<float> expectedRight = right;
        if (!stereo)
            for (size_t i = 0; i < left.size(); ++i)
                expectedLeft[i] = expectedRight[i] = (left[i] + right[i]) * 0.5f;
        EXPECT_LT(tb::MaxDifference(out.Channel(0), expectedLeft), 1e-6) << stereo;
        EXPECT_LT(tb::MaxDifference(out.Channel(1), expectedRight), 1e-6) << stereo;
    }
}

TEST(EffectsChorus, WithoutDepthItIsAPureDelay)
{
    struct Case
    {
        float rate;
        float delayMs;
    };
    for (const Case c : {Case{44100.0f, 5.0f}, Case{48000.0f, 0.6f}, Case{48000.0f, 12.5f},
                         Case{96000.0f, 20.0f}, Case{192000.0f, 7.0f}})
    {
        EffectBench bench({.sampleRate = c.rate});
        Chorus chorus;
        MakePureDelay(chorus, c.delayMs);
        bench.Initialize(chorus);
        const std::vector<float> input = tb::Noise(bench.Frames(0.3), 5);
        const RenderResult out = bench.Render(chorus, {InputChannel::Audio(input)});
        const double delay = static_cast<double>(c.delayMs) * 0.001 * static_cast<double>(c.rate);
        const auto expectedLag = static_cast<long>(std::floor(delay));
        EXPECT_NEAR(tb::CrossCorrelationDelay(input, out.Channel(0), 5000),
                    static_cast<double>(expectedLag), 1.0)
            << c.rate << " " << c.delayMs;
        // Allpass interpolation keeps the level of a fractional delay.
        EXPECT_NEAR(tb::RelativeDb(out.Tail(0, 4000), std::span(input).subspan(4000)), 0.0, 0.2)
            << c.rate << " " << c.delayMs;
        // A tone comes out as the tone delayed by exactly the set time.
        constexpr double kTone = 500.0;
        const std::vector<float> tone = tb::Sine(kTone, c.rate, bench.Frames(0.2));
        Chorus toneChorus;
        MakePureDelay(toneChorus, c.delayMs);
        bench.Initialize(toneChorus);
        const RenderResult toneOut = bench.Render(toneChorus, {InputChannel::Audio(tone)});
        double worst = 0.0;
        for (size_t i = tone.size() / 2; i < tone.size(); ++i)
        {
            const double expected = std::sin(2.0 * M_PI * kTone * (static_cast<double>(i) - delay) /
                                             static_cast<double>(c.rate));
            worst =
                std::max(worst, std::fabs(static_cast<double>(toneOut.Channel(0)[i]) - expected));
        }
        EXPECT_LT(worst, 2e-3) << c.rate << " " << c.delayMs;
        EXPECT_EQ(tb::MaxDifference(out.Channel(0), out.Channel(1)), 0.0);
    }
}

// A new delay is reached by a glide (the delay smoother, 0.2 s to within 1 %) and then held:
// measured as the lag of the wet noise just after the change (on the way from 5 to 10 ms) and
// once it has settled.
TEST(EffectsChorus, ADelayChangeGlidesToTheNewDelayAndStaysThere)
{
    EffectBench bench({.sampleRate = 48000.0f});
    Chorus chorus;
    MakePureDelay(chorus, 5.0f);
    bench.Initialize(chorus);
    bench.Render(chorus, {InputChannel::Audio(tb::Noise(bench.Frames(0.3), 3))});
    chorus.SetParamValue(Chorus::kDelay, 10.0f);
    const std::vector<float> input = tb::Noise(bench.Frames(2.0), 4);
    const RenderResult out = bench.Render(chorus, {InputChannel::Audio(input)});
    const auto lagIn = [&](double inFrom, double inTo)
    {
        const size_t from = bench.Frames(inFrom);
        const size_t count = bench.Frames(inTo) - from;
        return tb::CrossCorrelationDelay(std::span(input).subspan(from, count),
                                         out.Channel(0).subspan(from, count), 600);
    };
    // 240 samples before, 480 after; 25 to 75 ms after the change the glide is under way.
    const long gliding = lagIn(0.025, 0.075);
    EXPECT_GT(gliding, 300);
    EXPECT_LT(gliding, 470);
    EXPECT_NEAR(static_cast<double>(lagIn(1.7, 2.0)), 480.0, 1.0);
}

// The dry and wet parts are mixed by cos and sin of the mix: measured by projecting the output
// on the input and on the delayed input (uncorrelated noise), the total power stays constant.
TEST(EffectsChorus, MixIsEqualPower)
{
    constexpr float kRate = 48000.0f;
    constexpr float kDelayMs = 10.0f;
    const std::vector<float> input = tb::Noise(48000, 9);
    const std::vector<float> delayed = tb::Delayed(input, 480);
    for (const float mix : {0.0f, 0.2f, 0.5f, 0.7f, 1.0f})
    {
        EffectBench bench({.sampleRate = kRate});
        Chorus chorus;
        MakePureDelay(chorus, kDelayMs);
        chorus.SetParamValue(Chorus::kDryWet, mix);
        bench.Initialize(chorus);
        const RenderResult out = bench.Render(chorus, {InputChannel::Audio(input)});
        const auto tail = out.Tail(0, 4800);
        const auto dryRef = std::span<const float>(input).subspan(4800);
        const auto wetRef = std::span<const float>(delayed).subspan(4800);
        const double dryGain = Dot(tail, dryRef) / Dot(dryRef, dryRef);
        const double wetGain = Dot(tail, wetRef) / Dot(wetRef, wetRef);
        EXPECT_NEAR(dryGain, std::cos(static_cast<double>(mix) * M_PI / 2.0), 0.01) << mix;
        EXPECT_NEAR(wetGain, std::sin(static_cast<double>(mix) * M_PI / 2.0), 0.01) << mix;
        EXPECT_NEAR(tb::RelativeDb(tail, dryRef), 0.0, 0.15) << mix;
    }
}

TEST(EffectsChorus, MixChangesGlideWithoutClicks)
{
    EffectBench bench({.sampleRate = 48000.0f});
    Chorus chorus;
    MakePureDelay(chorus, 10.0f);
    chorus.SetParamValue(Chorus::kDryWet, 0.0f);
    bench.Initialize(chorus);
    tb::RenderOptions options;
    options.beforeBlock = [](Module& ioModule, size_t inFrame)
    {
        if (inFrame == 4800)
            static_cast<Chorus&>(ioModule).SetParamValue(Chorus::kDryWet, 1.0f);
    };
    const std::vector<float> dc(19200, 0.5f);
    const RenderResult out = bench.Render(chorus, {InputChannel::Audio(dc)}, options);
    // Dry 0.5 turns into wet 0.5: the equal-power crossfade of a constant dips to 0.5 * sqrt(2)
    // at most and moves smoothly.
    EXPECT_LT(tb::MaxJump(out.Channel(0)), 0.01);
    EXPECT_NEAR(out.Channel(0).back(), 0.5f, 1e-4);
    EXPECT_LT(tb::Peak(out.Channel(0)), 0.5 * std::sqrt(2.0) + 1e-3);
}

TEST(EffectsChorus, ThreeVoicesAreSpreadInTimeAndPhase)
{
    constexpr float kRate = 48000.0f;
    EffectBench bench({.sampleRate = kRate});
    Chorus chorus;
    MakePureDelay(chorus, 5.0f);
    chorus.SetParamValue(Chorus::kVoices, 3.0f);
    bench.Initialize(chorus);
    const RenderResult out = bench.Render(chorus, {InputChannel::Audio(tb::Impulse(4800, 480))});
    ASSERT_EQ(chorus.GetVoiceCount(), 3u);
    // 5 ms in whole samples, rounded up from the single-precision product (241 at 48 kHz).
    const auto spread = static_cast<int32_t>(std::ceil(kRate * 0.001f * 5.0f));
    EXPECT_GE(spread, 240);
    EXPECT_LE(spread, 241);
    for (uint32_t v = 0; v < 3; ++v)
    {
        EXPECT_EQ(chorus.GetVoiceOffset(v), static_cast<int32_t>(v) * spread);
        EXPECT_NEAR(chorus.GetLfo(v).GetParam(LfoParam::kPhaseInit).GetPlainValue(),
                    120.0f * static_cast<float>(v), 1e-3);
    }
    // Three echoes, each at 1/sqrt(3) of the impulse.
    const std::vector<size_t> peaks = tb::FindPeaks(out.Channel(0), 0.3f, 20);
    ASSERT_EQ(peaks.size(), 3u);
    for (size_t v = 0; v < 3; ++v)
    {
        EXPECT_EQ(peaks[v], 480u + 240u + v * static_cast<size_t>(spread)) << v;
        EXPECT_NEAR(out.Channel(0)[peaks[v]], 1.0 / std::sqrt(3.0), 1e-3) << v;
    }
}

TEST(EffectsChorus, FeedbackPolaritySetsTheSignOfTheEchoes)
{
    struct Case
    {
        float polarity;
        float sign;     // of each further echo relative to the one before
        float delayMs;  // 5 ms: 240 samples, longer than a block; 0.625 ms: 30, shorter
    };
    for (const Case c : {Case{0.0f, -1.0f, 5.0f}, Case{1.0f, 1.0f, 5.0f},
                         Case{0.0f, -1.0f, 0.625f}, Case{1.0f, 1.0f, 0.625f}})
    {
        // From the start (the lines still filling) and after they are full, inside a block.
        for (const size_t at : {size_t{0}, size_t{2100}})
        {
            EffectBench bench({.sampleRate = 48000.0f});
            Chorus chorus;
            MakePureDelay(chorus, c.delayMs);
            chorus.SetParamValue(Chorus::kFeedback, 0.9f);
            chorus.SetParamNormalized(Chorus::kFBPolarity, c.polarity);
            bench.Initialize(chorus);
            const auto d = static_cast<size_t>(std::lround(c.delayMs * 48.0f));
            const RenderResult out =
                bench.Render(chorus, {InputChannel::Audio(tb::Impulse(at + 12 * d, at))});
            const auto y = out.Channel(0);
            EXPECT_NEAR(y[at + d], 1.0f, 1e-4) << c.delayMs << " " << at;
            EXPECT_NEAR(y[at + 2 * d], c.sign * 0.9f, 1e-3) << c.polarity << " " << at;
            EXPECT_NEAR(y[at + 3 * d], 0.81f, 1e-3) << c.polarity << " " << at;
            EXPECT_NEAR(y[at + 4 * d], c.sign * 0.729f, 1e-3) << c.polarity << " " << at;
            // Nothing between the echoes.
            for (size_t i = at + d + 1; i < at + 4 * d; ++i)
            {
                if ((i - at) % d != 0)
                {
                    ASSERT_NEAR(y[i], 0.0f, 2e-3) << i << " " << c.delayMs << " " << at;
                }
            }
            EXPECT_EQ(chorus.GetFeedbackSign(), c.polarity > 0.5f ? -1.0f : 1.0f);
        }
    }
}

TEST(EffectsChorus, SweepStaysTwoSamplesAboveZero)
{
    // 0.6 ms and 10 ms at 48 kHz: the depth is held at 26.8 samples (centre 28.8 minus 2).
    EffectBench bench({.sampleRate = 48000.0f});
    Chorus chorus;
    chorus.SetParamValue(Chorus::kDelay, 0.6f);
    chorus.SetParamValue(Chorus::kDepth, 10.0f);
    chorus.SetParamValue(Chorus::kDryWet, 1.0f);
    chorus.SetParamValue(Chorus::kFreq, 5.0f);
    bench.Initialize(chorus);
    EXPECT_NEAR(chorus.GetCentreDelayTarget(), 28.8f, 1e-3);
    EXPECT_NEAR(chorus.GetDepthTarget(), 26.8f, 1e-3);
    // Measured: clicks about every 10 ms (drifting against the sweep) reappear between 2 and
    // 55.6 samples later.
    constexpr size_t kSpacing = 487;
    std::vector<float> clicks(48000 * 2, 0.0f);
    for (size_t i = 4800; i < clicks.size(); i += kSpacing)
        clicks[i] = 1.0f;
    const RenderResult out = bench.Render(chorus, {InputChannel::Audio(clicks)});
    long shortest = 1000;
    long longest = 0;
    for (size_t i = 4800; i + kSpacing <= clicks.size(); i += kSpacing)
    {
        const auto window = out.Channel(0).subspan(i, 100);
        long best = 0;
        for (long k = 0; k < 100; ++k)
            if (std::fabs(window[k]) > std::fabs(window[best]))
                best = k;
        shortest = std::min(shortest, best);
        longest = std::max(longest, best);
    }
    EXPECT_GE(shortest, 2);
    EXPECT_LE(shortest, 4);
    EXPECT_GE(longest, 53);
    EXPECT_LE(longest, 56);
}

TEST(EffectsChorus, MonoModeWithOneInputFeedsBothOutputs)
{
    EffectBench bench({.sampleRate = 44100.0f});
    Chorus chorus;
    chorus.SetParamValue(Chorus::kVoices, 2.0f);
    bench.Initialize(chorus);
    const std::vector<float> input = tb::Noise(44100, 4);
    const RenderResult out = bench.Render(chorus, {InputChannel::Audio(input)});
    EXPECT_TRUE(tb::IsHealthy(out.Channel(0)));
    EXPECT_EQ(tb::MaxDifference(out.Channel(0), out.Channel(1)), 0.0);
    EXPECT_GT(tb::Rms(out.Channel(0)), 0.1);
}

TEST(EffectsChorus, StereoModeRunsTwoSetsOfVoices)
{
    EffectBench bench({.sampleRate = 48000.0f});
    Chorus chorus;
    chorus.SetParamNormalized(Chorus::kStereoMode, 1.0f);
    chorus.SetParamValue(Chorus::kDryWet, 1.0f);
    bench.Initialize(chorus);
    // The same input on both sides: the right side is swept a quarter cycle on, so the outputs
    // differ; without a right input the left one stands for it.
    const std::vector<float> input = tb::Noise(48000, 8);
    for (const bool withRight : {true, false})
    {
        std::vector<InputChannel> inputs{InputChannel::Audio(input)};
        if (withRight)
            inputs.push_back(InputChannel::Audio(input));
        const RenderResult out = bench.Render(chorus, inputs);
        EXPECT_EQ(chorus.GetChannelCount(), 2u);
        EXPECT_TRUE(tb::IsHealthy(out.Channel(1)));
        EXPECT_GT(tb::MaxDifference(out.Channel(0), out.Channel(1)), 0.01) << withRight;
    }
    // Only the left output: it is written, nothing else is touched.
    tb::RenderOptions options;
    options.numOutputs = 1;
    const RenderResult single = bench.Render(chorus, {InputChannel::Audio(input)}, options);
    EXPECT_TRUE(tb::IsHealthy(single.Channel(0)));
}

TEST(EffectsChorus, LowPassCutoffGlidesOverATenthOfASecond)
{
    constexpr float kRate = 48000.0f;
    EffectBench bench({.sampleRate = kRate});
    Chorus chorus;
    chorus.SetParamNormalized(Chorus::kLPFOn, 1.0f);
    chorus.SetParamValue(Chorus::kLPFfc, 20.0f);
    bench.Initialize(chorus);
    const std::vector<float> silence(480, 0.0f);
    bench.Render(chorus, {InputChannel::Audio(silence)});
    ASSERT_EQ(chorus.GetLowPassCutoff(), 20.0f);
    chorus.SetParamValue(Chorus::kLPFfc, 20000.0f);
    const size_t blocks =
        static_cast<size_t>(std::round(0.1 * static_cast<double>(kRate) / bench.BlockSize()));
    ASSERT_EQ(blocks, 100u);
    // One step per block of 19980 * 48 / (48000 * 0.1) Hz.
    bench.Render(chorus, {InputChannel::Audio(std::vector<float>(95 * 48, 0.0f))});
    EXPECT_NEAR(chorus.GetLowPassCutoff(), 20.0f + 95.0f * 199.8f, 2.0f);
    bench.Render(chorus, {InputChannel::Audio(std::vector<float>(5 * 48, 0.0f))});
    EXPECT_NEAR(chorus.GetLowPassCutoff(), 20000.0f, 1.0f);
}

TEST(EffectsChorus, VoiceFiltersShapeTheWetSignal)
{
    constexpr float kRate = 48000.0f;
    struct Case
    {
        const char* name;
        bool lowPass;
        double frequency;
    };
    // One-pole bilinear filters at 1 kHz: the low-pass is prewarped to its cutoff, the
    // high-pass is not (its corner moves by a fraction of a percent at 48 kHz).
    constexpr double kCutoff = 1000.0;
    auto expectedDb = [&](const Case& inCase)
    {
        const double t = std::tan(M_PI * inCase.frequency / static_cast<double>(kRate));
        const double r = inCase.lowPass ? t / std::tan(M_PI * kCutoff / static_cast<double>(kRate))
                                        : static_cast<double>(kRate) / (M_PI * kCutoff) * t;
        const double magnitude =
            inCase.lowPass ? 1.0 / std::sqrt(1.0 + r * r) : r / std::sqrt(1.0 + r * r);
        return tb::ToDb(magnitude);
    };
    for (const Case c :
         {Case{"low-pass at cutoff", true, 1000.0}, Case{"low-pass decade above", true, 10000.0},
          Case{"high-pass at cutoff", false, 1000.0}, Case{"high-pass decade below", false, 100.0}})
    {
        EffectBench bench({.sampleRate = kRate});
        Chorus chorus;
        MakePureDelay(chorus, 5.0f);
        chorus.SetParamNormalized(c.lowPass ? Chorus::kLPFOn : Chorus::kHPFOn, 1.0f);
        chorus.SetParamValue(c.lowPass ? Chorus::kLPFfc : Chorus::kHPFfc, 1000.0f);
        bench.Initialize(chorus);
        const std::vector<float> sine = tb::Sine(c.frequency, kRate, 48000);
        const RenderResult out = bench.Render(chorus, {InputChannel::Audio(sine)});
        const double level =
            tb::ToDb(tb::GoertzelMagnitude(out.Tail(0, 24000), c.frequency, kRate));
        EXPECT_NEAR(level, expectedDb(c), 0.2) << c.name;
        EXPECT_LT(expectedDb(c), -2.9) << c.name;
        // A fixed filter turns a steady sine into a sine: what is left once the best-fitting
        // sine is taken away is rounding, far below any step where one block hands its state
        // to the next. The tail holds whole periods of every test frequency.
        const std::span<const float> tail = out.Tail(0, 24000);
        double sinPart = 0.0;
        double cosPart = 0.0;
        for (size_t i = 0; i < tail.size(); ++i)
        {
            const double phase = 2.0 * M_PI * c.frequency * static_cast<double>(i) /
                                 static_cast<double>(kRate);
            sinPart += static_cast<double>(tail[i]) * std::sin(phase);
            cosPart += static_cast<double>(tail[i]) * std::cos(phase);
        }
        sinPart *= 2.0 / static_cast<double>(tail.size());
        cosPart *= 2.0 / static_cast<double>(tail.size());
        double residual = 0.0;
        for (size_t i = 0; i < tail.size(); ++i)
        {
            const double phase = 2.0 * M_PI * c.frequency * static_cast<double>(i) /
                                 static_cast<double>(kRate);
            const double e = static_cast<double>(tail[i]) - sinPart * std::sin(phase) -
                             cosPart * std::cos(phase);
            residual += e * e;
        }
        const double toneRms = std::sqrt((sinPart * sinPart + cosPart * cosPart) / 2.0);
        const double residualRms = std::sqrt(residual / static_cast<double>(tail.size()));
        EXPECT_LT(tb::ToDb(residualRms / toneRms), -100.0) << c.name;
    }
}

TEST(EffectsChorus, ModulationInputsOffsetMixAndFeedback)
{
    EffectBench bench({.sampleRate = 48000.0f});
    Chorus chorus;
    MakePureDelay(chorus, 5.0f);
    chorus.SetParamValue(Chorus::kDryWet, 0.0f);
    bench.Initialize(chorus);
    const std::vector<float> input = tb::Noise(24000, 3);
    // +1 on the mix input makes it fully wet.
    RenderResult out = bench.Render(chorus, {InputChannel::Audio(input), InputChannel::Absent(),
                                             InputChannel::Modulation(1.0f)});
    const std::vector<float> delayed = tb::Delayed(input, 240);
    EXPECT_LT(tb::MaxDifference(out.Tail(0, 12000), std::span(delayed).subspan(12000)), 0.01);

    // A present but unrouted input changes nothing.
    Chorus plain;
    MakePureDelay(plain, 5.0f);
    plain.SetParamValue(Chorus::kDryWet, 0.0f);
    bench.Initialize(plain);
    out = bench.Render(plain, {InputChannel::Audio(input), InputChannel::Absent(),
                               InputChannel::Unrouted(), InputChannel::Unrouted(),
                               InputChannel::Unrouted()});
    EXPECT_LT(tb::MaxDifference(out.Channel(0), input), 1e-6);

    // +1 on the feedback input: feedback 0.9 from a setting of 0.
    Chorus echo;
    MakePureDelay(echo, 5.0f);
    bench.Initialize(echo);
    // (the impulse comes once the feedback smoother has arrived)
    out = bench.Render(echo, {InputChannel::Audio(tb::Impulse(4800, 2400)), InputChannel::Absent(),
                              InputChannel::Absent(), InputChannel::Absent(),
                              InputChannel::Modulation(1.0f)});
    EXPECT_NEAR(out.Channel(0)[2640], 1.0f, 1e-3);
    EXPECT_NEAR(out.Channel(0)[2880], -0.9f, 1e-3);
}

// The rate input reaches the voice LFOs: at 0.1 Hz a second covers a tenth of a sweep, with +1
// on the input (5 Hz) the sweep runs its whole width several times.
TEST(EffectsChorus, RateInputDrivesTheSweep)
{
    constexpr float kRate = 48000.0f;
    auto sweepWidth = [&](bool inModulated)
    {
        EffectBench bench({.sampleRate = kRate});
        Chorus chorus;
        MakePureDelay(chorus, 10.0f);
        chorus.SetParamValue(Chorus::kDepth, 5.0f);
        chorus.SetParamValue(Chorus::kFreq, 0.1f);
        bench.Initialize(chorus);
        constexpr size_t kSpacing = 1201;
        std::vector<float> clicks(48000, 0.0f);
        for (size_t i = kSpacing; i < clicks.size(); i += kSpacing)
            clicks[i] = 1.0f;
        std::vector<InputChannel> inputs{InputChannel::Audio(clicks), InputChannel::Absent(),
                                         InputChannel::Absent()};
        inputs.push_back(inModulated ? InputChannel::Modulation(1.0f) : InputChannel::Unrouted());
        const RenderResult out = bench.Render(chorus, inputs);
        long shortest = 100000;
        long longest = 0;
        for (size_t i = kSpacing; i + kSpacing <= clicks.size(); i += kSpacing)
        {
            const auto window = out.Channel(0).subspan(i, kSpacing);
            long best = 0;
            for (long k = 0; k < static_cast<long>(window.size()); ++k)
                if (std::fabs(window[k]) > std::fabs(window[best]))
                    best = k;
            shortest = std::min(shortest, best);
            longest = std::max(longest, best);
        }
        return longest - shortest;
    };
    // 5 ms of depth either side: 480 samples of full width.
    EXPECT_LT(sweepWidth(false), 200);
    EXPECT_GT(sweepWidth(true), 440);
}

// The block protocol with a real effect: a context with more inputs than the chorus takes is
// not processed (silence, flags kept), and a value set twice back to where it was still counts
// as changed.
TEST(EffectsChorus, BlockProtocolSkipsAndKeepsChanges)
{
    EffectBench bench({.sampleRate = 48000.0f});
    Chorus chorus;
    bench.Initialize(chorus);
    bench.Render(chorus, {InputChannel::Audio(tb::Noise(480))});
    EXPECT_FALSE(chorus.IsAnyParamChanged());
    chorus.SetParamValue(Chorus::kDryWet, 0.9f);
    chorus.SetParamValue(Chorus::kDryWet, 0.5f);
    EXPECT_TRUE(chorus.IsParamChanged(Chorus::kDryWet));
    std::vector<InputChannel> tooMany(6, InputChannel::Audio(tb::Noise(96)));
    const RenderResult skipped = bench.Render(chorus, tooMany);
    EXPECT_EQ(skipped.skippedBlocks, 2u);
    EXPECT_EQ(tb::Peak(skipped.Channel(0)), 0.0);
    EXPECT_TRUE(chorus.IsParamChanged(Chorus::kDryWet));
    bench.Render(chorus, {InputChannel::Audio(tb::Noise(48))});
    EXPECT_FALSE(chorus.IsParamChanged(Chorus::kDryWet));
}

// The voice sweep's own block gives the framework smoother's bits in every case: ramps of
// whole groups of four and with tails, a step small enough to snap, a target reached and held,
// a ramp retargeted onto its current value, and a NaN-free long glide; on every instruction set
// the machine runs. The asleep chorus's advance leaves the same state, also in one smoother kept
// across set-ups of other rates and block lengths. A stereo voice's two sweeps run side by side
// give each its own bits, the second on other targets.
TEST(EffectsChorus, VoiceSweepGivesTheFrameworkSmoothersBits)
{
    struct Case
    {
        float sampleRate;
        uint32_t blockLength;
        std::vector<float> targets; // one per block
    };
    const Case cases[] = {
        {48000.0f, 48, {0.0f, 1.0f, -0.73f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, -1.0f}},
        {44100.0f, 64, {0.5f, -0.5f, 0.49999f, 0.5f, 0.5f, 0.5f}},
        {96000.0f, 7, {1.0f, 0.0f, 0.0f, 1e-7f, -1e-7f, 0.3f, 0.3f}},
        {48000.0f, 1, {1.0f, 0.5f, 0.25f, 0.25f, 0.0f}},
        {48000.0f, 6, {-0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f}},
        {22050.0f, 128, {0.01f, 0.011f, 0.0105f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
    };
    std::vector<std::pair<simd::Isa, Case>> runs;
    for (const simd::Isa isa : tb::SupportedIsas())
        for (const Case& c : cases)
            runs.emplace_back(isa, c);
    ChorusSweepSmoother advanced;
    for (const auto& [isa, c] : runs)
    {
        simd::ScopedIsa forced(isa);
        SmootherInterpLPF reference;
        SmootherInterpLPF otherReference;
        ChorusSweepSmoother sweep;
        ChorusSweepSmoother pairA;
        ChorusSweepSmoother pairB;
        for (SmootherInterpLPF* smoother : std::initializer_list<SmootherInterpLPF*>{
                 &reference, &otherReference, &sweep, &pairA, &pairB, &advanced})
        {
            SetupBlockRamp(*smoother, c.sampleRate, c.blockLength);
            smoother->ResetTo(0.1f);
        }
        std::vector<float> expected(c.blockLength);
        std::vector<float> otherExpected(c.blockLength);
        std::vector<float> got(c.blockLength);
        std::vector<float> gotA(c.blockLength);
        std::vector<float> gotB(c.blockLength);
        std::vector<float> scratch(c.blockLength);
        for (size_t b = 0; b < c.targets.size() * 4; ++b)
        {
            const float target = c.targets[std::min(b, c.targets.size() - 1)];
            // The chorus retargets only when the LFO value moved.
            if (static_cast<double>(target) != reference.target)
            {
                reference.SetTarget(target);
                sweep.SetTarget(target);
                advanced.SetTarget(target);
                pairA.SetTarget(target);
            }
            const float otherTarget = 0.3f - 0.5f * target;
            if (static_cast<double>(otherTarget) != otherReference.target)
            {
                otherReference.SetTarget(otherTarget);
                pairB.SetTarget(otherTarget);
            }
            reference.ProcessBlock(expected.data(), c.blockLength);
            otherReference.ProcessBlock(otherExpected.data(), c.blockLength);
            sweep.ProcessSweep(got.data(), c.blockLength);
            ChorusSweepSmoother::ProcessSweeps(pairA, gotA.data(), pairB, gotB.data(),
                                               c.blockLength);
            advanced.AdvanceSweep(scratch.data(), c.blockLength);
            ASSERT_EQ(std::bit_cast<uint64_t>(advanced.current),
                      std::bit_cast<uint64_t>(reference.current))
                << "advanced, " << c.sampleRate << " Hz, block " << c.blockLength << ", block "
                << b;
            ASSERT_EQ(advanced.interpCounter, reference.interpCounter);
            ASSERT_EQ(advanced.interpTarget, reference.interpTarget);
            for (uint32_t i = 0; i < c.blockLength; ++i)
                ASSERT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(expected[i]))
                    << "isa " << static_cast<int>(isa) << ", " << c.sampleRate << " Hz, block "
                    << c.blockLength << ", block " << b << ", sample " << i;
            ASSERT_EQ(std::bit_cast<uint64_t>(sweep.current),
                      std::bit_cast<uint64_t>(reference.current));
            ASSERT_EQ(sweep.interpCounter, reference.interpCounter);
            ASSERT_EQ(sweep.interpTarget, reference.interpTarget);
            ASSERT_EQ(tb::FirstBitDifference(gotA, expected), expected.size()) << "block " << b;
            ASSERT_EQ(tb::FirstBitDifference(gotB, otherExpected), expected.size())
                << "block " << b;
            ASSERT_EQ(std::bit_cast<uint64_t>(pairA.current),
                      std::bit_cast<uint64_t>(reference.current));
            ASSERT_EQ(std::bit_cast<uint64_t>(pairB.current),
                      std::bit_cast<uint64_t>(otherReference.current));
        }
    }
}

// Asleep on silence, the chorus keeps its sweeps moving, so that at each wake-up (a tone after
// silence from the start, a burst at an odd sample after a long silence) it gives the bits of
// one that processed every block: mono and stereo, one and three voices, at several block
// lengths, with the rate moved while it sleeps.
TEST(EffectsChorus, SleepsThroughSilenceWithTheBitsOfAFullRun)
{
    struct Case
    {
        float sampleRate;
        uint32_t blockSize;
        bool stereo;
        float voices;
    };
    const Case cases[] = {
        {48000.0f, 48, false, 1.0f}, {48000.0f, 48, true, 3.0f}, {48000.0f, 16, true, 1.0f},
        {44100.0f, 44, false, 3.0f}, {96000.0f, 96, true, 2.0f}, {48000.0f, 128, false, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.sampleRate << " Hz, block " << c.blockSize
                                          << (c.stereo ? ", stereo, " : ", mono, ") << c.voices
                                          << " voices");
        const std::vector<float> input = tb::SilenceToneSilenceBurst(c.sampleRate);
        RenderResult renders[2];
        uint64_t skipped[2] = {};
        for (const bool skipping : {true, false})
        {
            EffectBench bench({.sampleRate = c.sampleRate, .blockSize = c.blockSize});
            Chorus chorus;
            chorus.SetParamNormalized(Chorus::kStereoMode, c.stereo ? 1.0f : 0.0f);
            chorus.SetParamValue(Chorus::kVoices, c.voices);
            chorus.SetParamValue(Chorus::kFeedback, 0.5f);
            bench.Initialize(chorus);
            chorus.GetSilenceSleep().SetSkipAllowed(skipping);
            tb::RenderOptions options;
            // Well into the long silence, asleep.
            const size_t rateChange = bench.Frames(1.2);
            options.beforeBlock = [&](Module& ioModule, size_t inFrame)
            {
                if (inFrame <= rateChange && rateChange < inFrame + c.blockSize)
                    static_cast<Chorus&>(ioModule).SetParamValue(Chorus::kFreq, 3.7f);
            };
            renders[skipping ? 0 : 1] =
                bench.Render(chorus, {InputChannel::Audio(input), InputChannel::Audio(input)},
                             options);
            skipped[skipping ? 0 : 1] = chorus.GetSilenceSleep().GetSkippedBlocks();
        }
        EXPECT_GT(skipped[0], 0u);
        EXPECT_EQ(skipped[1], 0u);
        EXPECT_EQ(tb::FirstBitDifference({renders[0], renders[1]}), "");
    }
}

// Silence must last as long as the chorus can hold audio before its lines are cleared: the
// third voice reads up to 20 ms of delay, 10 ms of depth and its 10 ms offset back, so at least
// 40 ms, and only a few samples of interpolation room more. Each set-up sets it again, also one
// at a lower rate after a higher one.
TEST(EffectsChorus, SilenceHoldCoversTheLongestVoiceAtEachSetup)
{
    struct Case
    {
        float firstRate;
        float rate;
    };
    const Case cases[] = {
        {44100.0f, 44100.0f}, {48000.0f, 48000.0f}, {96000.0f, 96000.0f},
        {96000.0f, 44100.0f}, {44100.0f, 96000.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.firstRate << " Hz, then " << c.rate << " Hz");
        Chorus chorus;
        chorus.Initialize(c.firstRate, 48);
        chorus.Initialize(c.rate, 64);
        const double held = static_cast<double>(chorus.GetSilenceSleep().GetHoldSamples());
        const auto rate = static_cast<double>(c.rate);
        EXPECT_GE(held, 0.040 * rate);
        EXPECT_LE(held, 0.040 * rate + 8.0);
    }
}

// The first voice of a channel writes its sum without reading it: the same bits as adding to a
// cleared sum, so a voice part of -0 still gives +0 (0 + -0), and the line's input is the same.
TEST(EffectsChorus, FirstVoiceMixGivesTheBitsOfAClearedSum)
{
    if (simd::ChosenIsa() != simd::Isa::eAvx2)
        GTEST_SKIP() << "no AVX2";
    constexpr uint32_t kCount = 24;
    std::vector<float> out(kCount), x(kCount), d(kCount), dry(kCount), wet(kCount), fb(kCount);
    for (uint32_t i = 0; i < kCount; ++i)
    {
        // Every third sample's parts are both -0: d dry = -0 and wet y = -0.
        const bool negativeZero = i % 3 == 0;
        out[i] = negativeZero ? -0.0f : 0.1f * static_cast<float>(i) - 1.0f;
        d[i] = negativeZero ? -0.0f : 0.3f - 0.02f * static_cast<float>(i);
        dry[i] = negativeZero ? 0.5f : 0.7f;
        wet[i] = negativeZero ? 0.5f : 0.6f;
        x[i] = 0.05f * static_cast<float>(i);
        fb[i] = 0.4f;
    }
    std::vector<float> cleared(kCount, 0.0f), started(kCount, 123.0f);
    std::vector<float> clearedLine(kCount), startedLine(kCount);
    ChorusVoiceMixAvx2(out.data(), x.data(), d.data(), dry.data(), wet.data(), fb.data(),
                       1.0f / 3.0f, 0.57735f, cleared.data(), clearedLine.data(), kCount, false);
    ChorusVoiceMixAvx2(out.data(), x.data(), d.data(), dry.data(), wet.data(), fb.data(),
                       1.0f / 3.0f, 0.57735f, started.data(), startedLine.data(), kCount, true);
    for (uint32_t i = 0; i < kCount; ++i)
    {
        EXPECT_EQ(std::bit_cast<uint32_t>(started[i]), std::bit_cast<uint32_t>(cleared[i]))
            << "sample " << i;
        EXPECT_EQ(std::bit_cast<uint32_t>(startedLine[i]), std::bit_cast<uint32_t>(clearedLine[i]));
    }
    EXPECT_EQ(std::bit_cast<uint32_t>(started[0]), 0u); // +0, not -0
}

TEST(EffectsChorus, VoiceCountIsLimitedToItsThreeSlots)
{
    EffectBench bench({.sampleRate = 48000.0f});
    Chorus chorus;
    chorus.DefineDiscreteParam(Chorus::kVoices, 8, 1.0f, 1.0f);
    chorus.SetParamValue(Chorus::kVoices, 8.0f);
    bench.Initialize(chorus);
    const RenderResult out = bench.Render(chorus, {InputChannel::Audio(tb::Noise(9600))});
    EXPECT_EQ(chorus.GetVoiceCount(), 3u);
    EXPECT_TRUE(tb::IsHealthy(out.Channel(0)));
}

TEST(EffectsChorus, CutoffsNearNyquistStayStable)
{
    // 20 kHz is above Nyquist at 32 kHz: the low-pass design is held below it.
    for (const float rate : {32000.0f, 38000.0f, 44100.0f})
    {
        EffectBench bench({.sampleRate = rate, .blockSize = 32});
        Chorus chorus;
        chorus.SetParamNormalized(Chorus::kLPFOn, 1.0f);
        chorus.SetParamValue(Chorus::kLPFfc, 20000.0f);
        chorus.SetParamNormalized(Chorus::kHPFOn, 1.0f);
        chorus.SetParamValue(Chorus::kHPFfc, 10000.0f);
        chorus.SetParamValue(Chorus::kFeedback, 0.9f);
        bench.Initialize(chorus);
        const RenderResult out =
            bench.Render(chorus, {InputChannel::Audio(tb::Noise(bench.Frames(2.0)))});
        EXPECT_TRUE(tb::IsHealthy(out.Channel(0), 20.0)) << rate;
    }
}

TEST(EffectsChorus, SyncedSweepSurvivesABrokenTransport)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EffectBench bench({.sampleRate = 48000.0f, .tempo = nan, .songPosition = nan, .playing = true});
    Chorus chorus;
    chorus.SetParamNormalized(Chorus::kMidiSync, 1.0f);
    chorus.SetParamValue(Chorus::kRateSynced, 8.0f);
    chorus.SetParamValue(Chorus::kDryWet, 1.0f);
    bench.Initialize(chorus);
    const RenderResult out = bench.Render(chorus, {InputChannel::Audio(tb::Noise(48000))});
    EXPECT_TRUE(tb::IsHealthy(out.Channel(0)));
    EXPECT_GT(tb::Rms(out.Channel(0)), 0.1);
}

TEST(EffectsChorus, ResetClearsTheLines)
{
    EffectBench bench({.sampleRate = 48000.0f});
    Chorus chorus;
    MakePureDelay(chorus, 10.0f);
    chorus.SetParamValue(Chorus::kFeedback, 0.9f);
    bench.Initialize(chorus);
    bench.Render(chorus, {InputChannel::Audio(tb::Noise(4800))});
    chorus.Reconfigure(true);
    const RenderResult out =
        bench.Render(chorus, {InputChannel::Audio(std::vector<float>(4800, 0.0f))});
    EXPECT_EQ(tb::Peak(out.Channel(0)), 0.0);
}

// The eight-lane kernels (reads, positions, the voices' mix and line input) give the four-lane
// path's render: mono and stereo, one to three voices, a held delay (one whole delay a piece)
// and a swept or gliding one, short delays that cut blocks into odd pieces, feedback of both
// signs and the voice filters, at block lengths around the register widths. The wide voice
// recursion fuses its multiply-adds (one rounding where the baseline has two), so the renders
// agree to within rounding: 1e-6 of full scale (-120 dB), where any misplaced read or lost
// term is far larger.
// A voice runs its block in pieces no longer than its shortest delay, however it cuts them:
// with the delay held (no depth, so the per-block sweeps move nothing) and the mix and
// feedback settled, a render gives the same bits in blocks longer and shorter than the delay,
// of whole registers or not, as one sample at a time.
// Lines filling again over the samples of an earlier run (after a reset, or a set-up that keeps
// their storage) give the bits of fresh ones, while the reads reach into what is not yet
// written.
TEST(EffectsChorus, LinesFillingOverOldSamplesRenderAsFreshOnes)
{
    struct Case
    {
        bool stereo;
        float voices;
        float delayMs;
        float depthMs;
        float feedback;
        uint32_t block;
    };
    const Case cases[] = {{true, 1.0f, 5.0f, 2.2f, 0.0f, 48},
                          {false, 3.0f, 20.0f, 10.0f, 0.7f, 64},
                          {true, 2.0f, 1.0f, 0.5f, 0.4f, 13}};
    const std::vector<float> old = tb::Noise(6000, 51);
    const std::vector<float> left = tb::Noise(6000, 52);
    const std::vector<float> right = tb::Noise(6000, 53);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.delayMs << " ms, voices " << c.voices
                                          << ", block " << c.block);
        const auto make = [&](Chorus& ioChorus)
        {
            ioChorus.SetParamNormalized(Chorus::kStereoMode, c.stereo ? 1.0f : 0.0f);
            ioChorus.SetParamValue(Chorus::kVoices, c.voices);
            ioChorus.SetParamValue(Chorus::kDelay, c.delayMs);
            ioChorus.SetParamValue(Chorus::kDepth, c.depthMs);
            ioChorus.SetParamValue(Chorus::kFeedback, c.feedback);
            ioChorus.SetParamNormalized(Chorus::kLPFOn, 1.0f);
            ioChorus.SetParamValue(Chorus::kLPFfc, 9000.0f);
        };
        EffectBench bench({.sampleRate = 48000.0f, .blockSize = c.block});
        Chorus fresh;
        make(fresh);
        bench.Initialize(fresh);
        const std::vector<float> expected =
            bench.Render(fresh, {InputChannel::Audio(left), InputChannel::Audio(right)})
                .BothChannels();
        ASSERT_GT(tb::Rms(expected), 0.05);
        for (const bool reset : {false, true})
        {
            SCOPED_TRACE(reset ? "reset" : "set up again");
            Chorus reused;
            make(reused);
            bench.Initialize(reused);
            for (int pass = 0; pass < 2; ++pass)
            {
                bench.Render(reused, {InputChannel::Audio(old), InputChannel::Audio(old)});
                if (reset)
                    reused.Reconfigure(true);
                else
                    bench.Initialize(reused);
                const std::vector<float> again =
                    bench.Render(reused, {InputChannel::Audio(left), InputChannel::Audio(right)})
                        .BothChannels();
                ASSERT_EQ(again.size(), expected.size());
                EXPECT_EQ(tb::FirstBitDifference(again, expected), expected.size())
                    << "pass " << pass;
            }
        }
    }
}

TEST(EffectsChorus, PiecesShorterThanTheBlockGiveTheBitsOfSingleSamples)
{
    // 0.6 ms: 28 samples at 48 kHz; 0.75 ms: 36; 1 ms: 48; 3 ms: 144.
    for (const float delayMs : {0.6f, 0.75f, 1.0f, 3.0f})
    {
        SCOPED_TRACE(::testing::Message() << delayMs << " ms");
        const std::vector<float> left = tb::Noise(9600, 41);
        const std::vector<float> right = tb::Noise(9600, 42);
        std::vector<std::vector<float>> renders;
        for (const uint32_t block : {1u, 48u, 96u, 20u, 64u})
        {
            EffectBench bench({.sampleRate = 48000.0f, .blockSize = block});
            Chorus chorus;
            chorus.SetParamNormalized(Chorus::kStereoMode, 1.0f);
            chorus.SetParamValue(Chorus::kVoices, 1.0f);
            chorus.SetParamValue(Chorus::kDelay, delayMs);
            chorus.SetParamValue(Chorus::kDepth, 0.0f);
            chorus.SetParamValue(Chorus::kFeedback, 0.5f);
            // The voice filters start each block from their state's form: they stay off.
            chorus.SetParamNormalized(Chorus::kLPFOn, 0.0f);
            chorus.SetParamNormalized(Chorus::kHPFOn, 0.0f);
            bench.Initialize(chorus);
            renders.push_back(
                bench.Render(chorus, {InputChannel::Audio(left), InputChannel::Audio(right)})
                    .BothChannels());
        }
        ASSERT_GT(tb::Rms(renders[0]), 0.01);
        for (size_t k = 1; k < renders.size(); ++k)
        {
            ASSERT_EQ(renders[k].size(), renders[0].size());
            EXPECT_EQ(tb::FirstBitDifference(renders[k], renders[0]), renders[0].size())
                << "render " << k;
        }
    }
}

// Feedback through both of the chorus's filters, as the bit-for-bit tests below set it.
void SetFeedbackThroughFilters(Chorus& ioChorus)
{
    ioChorus.SetParamValue(Chorus::kFeedback, 0.6f);
    ioChorus.SetParamNormalized(Chorus::kLPFOn, 1.0f);
    ioChorus.SetParamNormalized(Chorus::kHPFOn, 1.0f);
    ioChorus.SetParamValue(Chorus::kLPFfc, 7000.0f);
    ioChorus.SetParamValue(Chorus::kHPFfc, 120.0f);
}

// A stereo chorus's two sides run side by side but share nothing: each side's output is the
// same, bit for bit, whatever the other side's input, with the filters and feedback on, at a
// held and a swept delay, in blocks shorter and longer than the delay.
TEST(EffectsChorus, EachSideIgnoresTheOtherSidesInput)
{
    struct Case
    {
        float delayMs;
        float depthMs;
        uint32_t block;
    };
    const Case cases[] = {{5.0f, 0.0f, 48}, {5.0f, 2.2f, 48}, {3.0f, 1.0f, 13}, {1.0f, 0.5f, 128}};
    const std::vector<float> a = tb::Noise(9600, 61);
    const std::vector<float> b = tb::Noise(9600, 62);
    const std::vector<float> other = tb::Noise(9600, 63);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.delayMs << " ms, depth " << c.depthMs
                                          << ", block " << c.block);
        const auto render = [&](const std::vector<float>& inLeft,
                                const std::vector<float>& inRight)
        {
            EffectBench bench({.sampleRate = 48000.0f, .blockSize = c.block});
            Chorus chorus;
            chorus.SetParamNormalized(Chorus::kStereoMode, 1.0f);
            chorus.SetParamValue(Chorus::kDelay, c.delayMs);
            chorus.SetParamValue(Chorus::kDepth, c.depthMs);
            SetFeedbackThroughFilters(chorus);
            bench.Initialize(chorus);
            return bench.Render(chorus,
                                {InputChannel::Audio(inLeft), InputChannel::Audio(inRight)});
        };
        const RenderResult base = render(a, b);
        const RenderResult leftChanged = render(other, b);
        const RenderResult rightChanged = render(a, other);
        ASSERT_GT(tb::Rms(base.Channel(0)), 0.05);
        ASSERT_GT(tb::Rms(base.Channel(1)), 0.05);
        EXPECT_EQ(tb::FirstBitDifference(leftChanged.Channel(1), base.Channel(1)),
                  base.Channel(1).size());
        EXPECT_EQ(tb::FirstBitDifference(rightChanged.Channel(0), base.Channel(0)),
                  base.Channel(0).size());
    }
}

// A stereo chorus's left side sweeps as a mono chorus does: on the same input (a mono chorus
// fed one signal on both inputs hears that signal) it gives the mono chorus's bits, whatever
// the right side's sweep, which cuts the block at other delays. Swept delays shorter and longer
// than the block, with the filters and feedback on, one and three voices.
TEST(EffectsChorus, AStereoSideGivesTheBitsOfAMonoChorus)
{
    struct Case
    {
        float delayMs;
        float depthMs;
        float voices;
        uint32_t block;
    };
    const Case cases[] = {{0.75f, 0.4f, 1.0f, 48},
                          {1.0f, 0.5f, 1.0f, 128},
                          {1.0f, 0.8f, 3.0f, 64},
                          {3.0f, 2.0f, 1.0f, 20},
                          {5.0f, 2.2f, 3.0f, 128}};
    const std::vector<float> a = tb::Noise(9600, 71);
    const std::vector<float> b = tb::Noise(9600, 72);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.delayMs << " ms, depth " << c.depthMs << ", "
                                          << c.voices << " voices, block " << c.block);
        const auto render = [&](bool inStereo, const std::vector<float>& inRight)
        {
            EffectBench bench({.sampleRate = 48000.0f, .blockSize = c.block});
            Chorus chorus;
            chorus.SetParamNormalized(Chorus::kStereoMode, inStereo ? 1.0f : 0.0f);
            chorus.SetParamValue(Chorus::kVoices, c.voices);
            chorus.SetParamValue(Chorus::kDelay, c.delayMs);
            chorus.SetParamValue(Chorus::kDepth, c.depthMs);
            chorus.SetParamValue(Chorus::kFreq, 3.0f);
            SetFeedbackThroughFilters(chorus);
            bench.Initialize(chorus);
            return bench.Render(chorus, {InputChannel::Audio(a), InputChannel::Audio(inRight)});
        };
        const RenderResult stereo = render(true, b);
        const RenderResult mono = render(false, a);
        ASSERT_GT(tb::Rms(stereo.Channel(0)), 0.05);
        // The sides differ, so the right side's pieces are not the left side's.
        ASSERT_LT(tb::FirstBitDifference(stereo.Channel(1), mono.Channel(1)),
                  mono.Channel(1).size());
        EXPECT_EQ(tb::FirstBitDifference(stereo.Channel(0), mono.Channel(0)),
                  mono.Channel(0).size());
    }
}

// A stereo chorus runs a voice's two sides side by side (positions, recursions and mixes in one
// pass where both read the block as one piece, else piece by piece). With its LFOs' stereo
// spread at zero both sides sweep alike, so each side must give, bit for bit, a mono chorus fed
// that side's input: different inputs on the two sides catch a side taking the other's buffers.
TEST(EffectsChorus, StereoSidesOnOneSweepGiveTheBitsOfMonoChoruses)
{
    struct Case
    {
        float voices;
        bool lowPass;
        bool highPass;
        float delayMs;
        float depthMs;
        bool glide; // the delay moves a third of the way in
        uint32_t block;
    };
    // 5 ms, 2.2 ms deep: every read lies a block or more back (one piece a block); 0.75 ms, 0.4
    // ms deep at 48 samples and 1 ms at 64: pieces shorter than the block. Blocks of 3, 6 and
    // 13: the side-by-side recursion with fewer than four samples, and with a tail past them.
    const Case cases[] = {
        {1.0f, true, false, 5.0f, 2.2f, false, 48},  {1.0f, false, false, 5.0f, 2.2f, true, 48},
        {2.0f, false, true, 5.0f, 2.2f, false, 48},  {2.0f, true, true, 5.0f, 2.2f, true, 48},
        {3.0f, true, false, 5.0f, 2.2f, true, 48},   {3.0f, false, false, 5.0f, 0.0f, false, 48},
        {1.0f, true, true, 0.75f, 0.4f, false, 48},  {3.0f, true, false, 1.0f, 0.5f, true, 64},
        {2.0f, false, false, 5.0f, 2.2f, false, 13}, {1.0f, true, true, 5.0f, 2.2f, false, 3},
        {2.0f, true, false, 5.0f, 2.2f, true, 6},
    };
    const std::vector<float> a = tb::Noise(9600, 81);
    const std::vector<float> b = tb::Noise(9600, 82);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << c.voices << " voices, low " << c.lowPass << ", high " << c.highPass
                     << ", " << c.delayMs << " ms, depth " << c.depthMs << ", glide " << c.glide
                     << ", block " << c.block);
        const auto render = [&](bool inStereo, const std::vector<float>& inLeft,
                                const std::vector<float>& inRight)
        {
            EffectBench bench({.sampleRate = 48000.0f, .blockSize = c.block});
            Chorus chorus;
            chorus.SetParamNormalized(Chorus::kStereoMode, inStereo ? 1.0f : 0.0f);
            chorus.SetParamValue(Chorus::kVoices, c.voices);
            chorus.SetParamValue(Chorus::kDelay, c.delayMs);
            chorus.SetParamValue(Chorus::kDepth, c.depthMs);
            chorus.SetParamValue(Chorus::kFreq, 2.0f);
            chorus.SetParamValue(Chorus::kFeedback, 0.5f);
            chorus.SetParamNormalized(Chorus::kLPFOn, c.lowPass ? 1.0f : 0.0f);
            chorus.SetParamNormalized(Chorus::kHPFOn, c.highPass ? 1.0f : 0.0f);
            chorus.SetParamValue(Chorus::kLPFfc, 6000.0f);
            chorus.SetParamValue(Chorus::kHPFfc, 150.0f);
            chorus.SetParamValue(Chorus::kDryWet, 0.7f);
            bench.Initialize(chorus);
            for (uint32_t v = 0; v < Chorus::kMaxVoices; ++v)
                chorus.GetLfo(v).SetParamValue(LfoParam::kStereoSpread, 0.0f);
            tb::RenderOptions options;
            if (c.glide)
                options.beforeBlock = [&](Module& ioModule, size_t inFrame)
                {
                    if (inFrame >= a.size() / 3 && inFrame < a.size() / 3 + c.block)
                        static_cast<Chorus&>(ioModule).SetParamValue(Chorus::kDelay,
                                                                    c.delayMs * 1.5f);
                };
            return bench.Render(chorus, {InputChannel::Audio(inLeft), InputChannel::Audio(inRight)},
                                options);
        };
        const RenderResult stereo = render(true, a, b);
        const RenderResult monoA = render(false, a, a);
        const RenderResult monoB = render(false, b, b);
        ASSERT_GT(tb::Rms(stereo.Channel(0)), 0.05);
        ASSERT_GT(tb::Rms(stereo.Channel(1)), 0.05);
        EXPECT_EQ(tb::FirstBitDifference(stereo.Channel(0), monoA.Channel(0)),
                  monoA.Channel(0).size());
        EXPECT_EQ(tb::FirstBitDifference(stereo.Channel(1), monoB.Channel(0)),
                  monoB.Channel(0).size());
    }
}

// The outputs may be buffers the chorus reads from (an owner running it in place, or with the
// sides crossed): the same bits as separate outputs, mono and stereo, with one input or two.
TEST(EffectsChorus, OutputsOnTheInputBuffersGiveTheBitsOfSeparateOnes)
{
    enum class Layout
    {
        eSeparate,
        eInPlace, // output k on input k's buffer
        eCrossed, // output 0 on input 1's buffer and output 1 on input 0's
    };
    struct Case
    {
        bool stereo;
        bool twoInputs;
        Layout layout;
    };
    const Case cases[] = {{false, true, Layout::eInPlace}, {true, true, Layout::eInPlace},
                          {false, false, Layout::eInPlace}, {true, false, Layout::eInPlace},
                          {false, true, Layout::eCrossed}, {true, true, Layout::eCrossed}};
    constexpr uint32_t kBlock = 48;
    constexpr size_t kFrames = 4800;
    const std::vector<float> left = tb::Noise(kFrames, 21);
    const std::vector<float> right = tb::Noise(kFrames, 22);
    const auto render = [&](const Case& inCase, Layout inLayout)
    {
        Chorus chorus;
        chorus.SetParamNormalized(Chorus::kStereoMode, inCase.stereo ? 1.0f : 0.0f);
        chorus.SetParamValue(Chorus::kVoices, 2.0f);
        chorus.SetParamValue(Chorus::kFeedback, 0.4f);
        chorus.SetParamValue(Chorus::kDryWet, 0.6f);
        chorus.Initialize(48000.0f, kBlock);
        std::vector<float> inputs[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
        std::vector<float> outputs[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
        float* inputTable[Chorus::kNumInputs] = {inputs[0].data(),
                                                 inCase.twoInputs ? inputs[1].data() : nullptr};
        float* outputTable[2] = {outputs[0].data(), outputs[1].data()};
        if (inLayout == Layout::eInPlace)
            outputTable[0] = inputs[0].data();
        if (inLayout == Layout::eInPlace && inCase.twoInputs)
            outputTable[1] = inputs[1].data();
        if (inLayout == Layout::eCrossed)
        {
            outputTable[0] = inputs[1].data();
            outputTable[1] = inputs[0].data();
        }
        std::vector<float> rendered;
        for (size_t first = 0; first < kFrames; first += kBlock)
        {
            std::copy(left.begin() + first, left.begin() + first + kBlock, inputs[0].begin());
            std::copy(right.begin() + first, right.begin() + first + kBlock, inputs[1].begin());
            ModuleProcessContext context = tb::MakeContext({.sampleRate = 48000.0f}, inputTable,
                                                           Chorus::kNumInputs, outputTable, 2,
                                                           kBlock);
            EXPECT_TRUE(RunModuleBlock(chorus, context));
            rendered.insert(rendered.end(), outputTable[0], outputTable[0] + kBlock);
            rendered.insert(rendered.end(), outputTable[1], outputTable[1] + kBlock);
        }
        return rendered;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << (c.stereo ? "stereo" : "mono") << ", "
                                          << (c.twoInputs ? "two inputs" : "one input")
                                          << ", layout " << static_cast<int>(c.layout));
        const std::vector<float> separate = render(c, Layout::eSeparate);
        ASSERT_GT(tb::Rms(separate), 0.01);
        const std::vector<float> shared = render(c, c.layout);
        ASSERT_EQ(shared.size(), separate.size());
        EXPECT_EQ(tb::FirstBitDifference(shared, separate), separate.size());
    }
}

TEST(EffectsChorus, WideLanesGiveTheBaselineRender)
{
    const std::vector<simd::Isa> isas = tb::SupportedIsas();
    if (isas.size() < 2)
        GTEST_SKIP() << "one instruction set only";
    struct Case
    {
        bool stereo;
        float voices;
        float delayMs;
        float depthMs;
        float feedback;
        bool negative;
        bool lowPass;
        bool highPass;
        uint32_t blockSize;
        bool glide; // the delay moves halfway through
    };
    const Case cases[] = {
        {false, 1.0f, 5.0f, 2.2f, 0.0f, false, false, false, 128, false},
        {false, 1.0f, 0.6f, 0.1f, 0.5f, false, true, true, 128, false},
        {true, 1.0f, 0.6f, 0.0f, 0.3f, true, false, false, 9, false},
        {true, 2.0f, 3.0f, 0.0f, 0.0f, false, true, true, 8, true},
        {true, 3.0f, 1.0f, 0.7f, 0.8f, false, true, true, 7, false},
        {false, 3.0f, 20.0f, 10.0f, 0.9f, true, false, false, 1, false},
        {true, 1.0f, 2.0f, 1.5f, 0.2f, false, false, false, 13, true},
        {false, 2.0f, 0.6f, 0.0f, 0.0f, false, false, false, 128, true},
        // Each filter alone (the voice recursion has a loop for each choice).
        {false, 1.0f, 5.0f, 2.2f, 0.4f, false, true, false, 48, false},
        {true, 2.0f, 1.0f, 0.5f, 0.3f, true, false, true, 48, true},
        // Swept reads gathered from across the line, stereo, with feedback to fill the line.
        {true, 1.0f, 5.0f, 2.2f, 0.5f, false, true, false, 48, false},
    };
    const std::vector<float> left = tb::Noise(9000, 3);
    const std::vector<float> right = tb::Noise(9000, 4);
    for (const Case& c : cases)
    {
        std::vector<RenderResult> outs;
        for (const simd::Isa isa : isas)
        {
            simd::ScopedIsa forced(isa);
            EffectBench bench({.sampleRate = 48000.0f, .blockSize = c.blockSize});
            Chorus chorus;
            chorus.SetParamNormalized(Chorus::kStereoMode, c.stereo ? 1.0f : 0.0f);
            chorus.SetParamValue(Chorus::kVoices, c.voices);
            chorus.SetParamValue(Chorus::kDelay, c.delayMs);
            chorus.SetParamValue(Chorus::kDepth, c.depthMs);
            chorus.SetParamValue(Chorus::kFeedback, c.feedback);
            chorus.SetParamNormalized(Chorus::kFBPolarity, c.negative ? 1.0f : 0.0f);
            chorus.SetParamNormalized(Chorus::kLPFOn, c.lowPass ? 1.0f : 0.0f);
            chorus.SetParamNormalized(Chorus::kHPFOn, c.highPass ? 1.0f : 0.0f);
            chorus.SetParamValue(Chorus::kLPFfc, 6000.0f);
            chorus.SetParamValue(Chorus::kHPFfc, 80.0f);
            chorus.SetParamValue(Chorus::kDryWet, 0.7f);
            bench.Initialize(chorus);
            tb::RenderOptions options;
            if (c.glide)
                options.beforeBlock = [&](Module& ioModule, size_t inFrame)
                {
                    if (inFrame >= left.size() / 2 && inFrame < left.size() / 2 + c.blockSize)
                        static_cast<Chorus&>(ioModule).SetParamValue(Chorus::kDelay,
                                                                    c.delayMs * 1.7f);
                };
            outs.push_back(bench.Render(
                chorus, {InputChannel::Audio(left), InputChannel::Audio(right)}, options));
        }
        const std::string label = "delay " + std::to_string(c.delayMs) + " ms, voices " +
                                  std::to_string(c.voices) + ", block " +
                                  std::to_string(c.blockSize);
        for (uint32_t ch = 0; ch < 2; ++ch)
        {
            ASSERT_TRUE(tb::IsHealthy(outs[0].Channel(ch))) << label;
            ASSERT_GT(tb::Rms(outs[0].Channel(ch)), 0.05) << label;
        }
        for (size_t k = 1; k < outs.size(); ++k)
            for (uint32_t ch = 0; ch < 2; ++ch)
            {
                const double worst = tb::MaxDifference(outs[k].Channel(ch), outs[0].Channel(ch));
                EXPECT_LE(worst, 1e-6) << label << ", render " << k << ", channel " << ch;
            }
    }
}
} // namespace
} // namespace Talvesk::dsp
