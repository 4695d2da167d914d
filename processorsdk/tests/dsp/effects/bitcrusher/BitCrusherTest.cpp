/*
 * Checks the BitCrusher's quantiser on its own and then whole renders through an EffectBench. The
 * render tests set their parameters first, call Initialize on the bench and then feed the same
 * signal to both inputs. They look at the quantiser grid, the hold period, the anti-alias corner,
 * the dry path, the decay of a constant, and outputs that may be null.
 */
#include "processorsdk/tools/dsp/effects/BitCrusher.h"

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

// Fully wet, full resolution, no reduction: only the DC blocker and the quantiser act.
void MakeTransparent(BitCrusher& ioCrusher, float inBits)
{
    ioCrusher.SetParamNormalized(BitCrusher::kWet, 1.0f);
    ioCrusher.SetParamValue(BitCrusher::kBitdepth, inBits);
    ioCrusher.SetParamValue(BitCrusher::kDownsample, 1.0f);
}

TEST(FxDistBitCrusher, QuantiserStepsAndDeadZone)
{
    struct Case
    {
        float bits;
        float step;
        float threshold;
    };
    // The step is 2^(1 - bits), so 8 bits give 2^-7. The threshold is half a step but at most
    // 2^-8: at 16 bits half a step, 2^-16, is the smaller, while at 4 bits half a step would be
    // 2^-4 and the cap applies.
    for (const Case c : {Case{16.0f, std::exp2(-15.0f), std::exp2(-16.0f)},
                         Case{8.0f, std::exp2(-7.0f), std::exp2(-8.0f)},
                         Case{4.0f, std::exp2(-3.0f), std::exp2(-8.0f)},
                         Case{1.5f, std::exp2(-0.5f), std::exp2(-8.0f)}})
    {
        const auto q = BitCrusher::Quantiser::ForBits(c.bits);
        EXPECT_FLOAT_EQ(q.step, c.step);
        EXPECT_FLOAT_EQ(q.halfStep, 0.5f * c.step);
        EXPECT_FLOAT_EQ(q.threshold, c.threshold);
        EXPECT_EQ(q.Apply(0.99f * c.threshold), 0.0f);
        EXPECT_EQ(q.Apply(-0.99f * c.threshold), 0.0f);
        // Mid-rise: every output level sits half a step off the grid.
        for (const float v : {0.013f, 0.25f, 0.61f, -0.37f, 0.9f})
        {
            const float y = q.Apply(v);
            // A level is half a step plus k whole steps, so k has to come out whole. At 4 bits the
            // step is 0.125, and an output of 0.3125 gives (0.3125 - 0.0625) / 0.125 = 2. The
            // inputs above all exceed the largest threshold, about 0.0039, so none falls to zero.
            const float k = (std::fabs(y) - q.halfStep) / q.step;
            EXPECT_NEAR(k, std::round(k), 1e-3f) << c.bits << " " << v;
            EXPECT_LE(std::fabs(y - v), q.step) << c.bits << " " << v;
        }
    }
}

TEST(FxDistBitCrusher, RenderedSamplesSitOnTheQuantiserGrid)
{
    for (const float bits : {16.0f, 6.0f, 2.5f})
    {
        BitCrusher crusher;
        MakeTransparent(crusher, bits);
        tb::EffectBench bench({.sampleRate = 44100.0f});
        bench.Initialize(crusher);
        const auto sine = tb::Sine(1000.0, 44100.0, 8820, 0.8);
        const auto out =
            bench.Render(crusher, {tb::InputChannel::Audio(sine), tb::InputChannel::Audio(sine)});
        const auto q = BitCrusher::Quantiser::ForBits(bits);
        // The first 4410 frames, a tenth of a second, are left out so that the DC blocker can
        // settle.
        for (size_t i = 4410; i < 8820; ++i)
        {
            const float y = out.Channel(0)[i];
            // Neither value is a grid level. Zero comes from the dead zone and would give k =
            // -0.5; exactly 1 would give 31.5 at 6 bits.
            if (y == 0.0f || std::fabs(y) == 1.0f)
                continue;
            const float k = (std::fabs(y) - q.halfStep) / q.step;
            ASSERT_NEAR(k, std::round(k), 2e-3f) << bits << " at " << i;
            // The DC blocker near 10 Hz shifts a 1 kHz tone by a fraction of a degree only.
            ASSERT_NEAR(y, sine[i], q.step + 0.02f) << bits << " at " << i;
        }
    }
}

TEST(FxDistBitCrusher, HoldModeKeepsEachTakenSampleForThePeriod)
{
    BitCrusher crusher;
    // Fine resolution matters here: with coarse steps two different held samples could land on one
    // level and merge into a run of 8.
    MakeTransparent(crusher, 16.0f);
    crusher.SetParamValue(BitCrusher::kDownsample, 4.0f);
    crusher.SetParamValue(BitCrusher::kMode, 1.0f);
    tb::EffectBench bench({.sampleRate = 44100.0f});
    bench.Initialize(crusher);
    const auto noise = tb::Noise(4410, 7);
    const auto out =
        bench.Render(crusher, {tb::InputChannel::Audio(noise), tb::InputChannel::Audio(noise)});
    size_t run = 1;
    std::vector<size_t> runs;
    // Counting may begin in the middle of a held period, so the first run can be short and is
    // passed over in the check below. The run still open at the end is never stored.
    for (size_t i = 1001; i < 4000; ++i)
    {
        if (out.Channel(0)[i] == out.Channel(0)[i - 1])
            ++run;
        else
        {
            runs.push_back(run);
            run = 1;
        }
    }
    // Without this, an output that never changed would leave the list empty and the loop below
    // would pass without checking anything.
    ASSERT_GT(runs.size(), 100u);
    for (size_t k = 1; k < runs.size(); ++k)
        EXPECT_EQ(runs[k], 4u);
}

TEST(FxDistBitCrusher, AntiAliasCornerStaysBelowNyquistAtEveryRate)
{
    for (const float rate : {22050.0f, 32000.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f})
    {
        BitCrusher crusher;
        MakeTransparent(crusher, 16.0f);
        crusher.SetParamNormalized(BitCrusher::kConfAliasing, 1.0f);
        crusher.SetParamNormalized(BitCrusher::kAliasing, 1.0f);
        tb::EffectBench bench({.sampleRate = rate, .blockSize = 64});
        bench.Initialize(crusher);
        const auto noise = tb::Noise(static_cast<size_t>(rate));
        const auto out =
            bench.Render(crusher, {tb::InputChannel::Audio(noise), tb::InputChannel::Audio(noise)});
        // At 22050 Hz the corner has to stay under 11025 Hz even with the aliasing control at its
        // top.
        EXPECT_LT(crusher.GetFilterCutoff(), 0.5f * rate) << rate;
        EXPECT_TRUE(tb::IsHealthy(out.Channel(0), 1.5)) << rate;
        // The second half of the one-second render must still carry signal, so holding the corner
        // down may not silence the output.
        EXPECT_GT(tb::Rms(out.Tail(0, out.Channel(0).size() / 2)), 0.05) << rate;
    }
}

TEST(FxDistBitCrusher, DryIsExactAndConstantInputDecays)
{
    BitCrusher crusher;
    crusher.SetParamNormalized(BitCrusher::kWet, 0.0f);
    tb::EffectBench bench({.sampleRate = 48000.0f});
    bench.Initialize(crusher);
    const auto noise = tb::Noise(4800, 9);
    auto out = bench.Render(crusher, {tb::InputChannel::Audio(noise), tb::InputChannel::Audio(noise)});
    // No tolerance is given: with no wet part the samples have to come through unaltered.
    EXPECT_EQ(tb::MaxDifference(out.Channel(0), noise), 0.0);

    BitCrusher wet;
    MakeTransparent(wet, 16.0f);
    tb::EffectBench bench2({.sampleRate = 48000.0f});
    bench2.Initialize(wet);
    const std::vector<float> dc(96000, 0.5f);
    out = bench2.Render(wet, {tb::InputChannel::Audio(dc), tb::InputChannel::Audio(dc)});
    // Exact zero needs both stages. The DC blocker shrinks the constant over two seconds until it
    // is under the 16-bit threshold of 2^-16, and the dead zone then turns it into 0; a mid-rise
    // grid alone would leave half a step.
    EXPECT_EQ(out.Channel(0).back(), 0.0f);
}

TEST(FxDistBitCrusher, FeedbackAndMonoNeverTouchMissingOutputsAndAlwaysWriteOutputOne)
{
    struct Case
    {
        bool stereo;
        bool sendsPresent;
    };
    for (const Case c : {Case{true, false}, Case{false, false}, Case{false, true}})
    {
        BitCrusher crusher;
        MakeTransparent(crusher, 8.0f);
        crusher.SetParamNormalized(BitCrusher::kConfFeedbackOn, 1.0f);
        crusher.SetParamNormalized(BitCrusher::kStereoBC, c.stereo ? 1.0f : 0.0f);
        tb::EffectBench bench({.sampleRate = 48000.0f});
        bench.Initialize(crusher);
        const auto noise = tb::Noise(4800, 11);
        // Four outputs are offered, and without sends the last two are null pointers, so a write
        // to them that skipped the null test would fail here. Outputs 0 and 1 are present in each
        // case, mono included.
        tb::RenderOptions options{.numOutputs = 4};
        if (!c.sendsPresent)
            options.nullOutputs = {2, 3};
        const auto out = bench.Render(
            crusher, {tb::InputChannel::Audio(noise), tb::InputChannel::Audio(noise)}, options);
        EXPECT_TRUE(tb::IsHealthy(out.Channel(0)));
        EXPECT_TRUE(tb::IsHealthy(out.Channel(1)));
        if (c.sendsPresent)
        {
            EXPECT_TRUE(tb::IsHealthy(out.Channel(2)));
            EXPECT_TRUE(tb::IsHealthy(out.Channel(3)));
        }
    }
}
} // namespace
} // namespace Talvesk::dsp
