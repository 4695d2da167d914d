/*
 * Renders test signals through a multimode filter, and through the preset that wraps it, and
 * measures what comes out. The response tests build a filter with MakeFilter and pass it to
 * GainDb, which turns a steady sine into one gain figure in dB; the others render noise, compare
 * samples and query the filter's state. Parameters are set before the bench initialises the
 * filter, except in the fade test, which changes one between blocks. Each test owns its filter and
 * bench, so no state passes between tests.
 */
#include "processorsdk/tools/dsp/effects/MultiModeFilter.h"
#include "processorsdk/tools/dsp/effects/MultiModeFilterPresetQuenvarFX.h"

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
constexpr float kRate = 48000.0f;

// Builds a filter whose mode map is the identity over 21 modes, so the value written to kMode is
// also the mode that runs: 12 selects mode 12. Mode, frequency and Q go in as plain values, while
// the two switches take normalised 0 or 1. Stereo is switched on because otherwise output 1 just
// repeats output 0.
MultiModeFilter MakeFilter(uint32_t inMode, float inFreq, float inQ, bool inCompensation)
{
    MultiModeFilter filter("MultiModeFilter");
    std::vector<uint32_t> all(21);
    for (uint32_t m = 0; m < 21; ++m)
        all[m] = m;
    filter.SetModeMap(all);
    filter.SetParamValue(MultiModeFilter::kMode, static_cast<float>(inMode));
    filter.SetParamValue(MultiModeFilter::kFreq, inFreq);
    filter.SetParamValue(MultiModeFilter::kQ, inQ);
    filter.SetParamNormalized(MultiModeFilter::kConfGainCompensationOn, inCompensation ? 1.0f : 0.0f);
    filter.SetParamNormalized(MultiModeFilter::kStereo, 1.0f);
    return filter;
}

// Feeds one second of sine at amplitude 0.25 to both channels and divides the magnitude found at
// that frequency by 0.25, so an unchanged sine reads 0 dB. A new bench initialises the filter on
// each call, which lets a test measure the same filter at several frequencies.
double GainDb(MultiModeFilter& ioFilter, double inFrequency)
{
    tb::EffectBench bench({.sampleRate = kRate});
    bench.Initialize(ioFilter);
    const auto sine = tb::Sine(inFrequency, kRate, 48000, 0.25);
    const auto out =
        bench.Render(ioFilter, {tb::InputChannel::Audio(sine), tb::InputChannel::Audio(sine)});
    // The first half second is dropped so that the filter's settling does not count. The 24000
    // samples kept hold whole cycles at each frequency used here, 25 at 50 Hz and 125 at 250 Hz,
    // so the single-frequency measurement has no leakage.
    const auto tail = out.Tail(0, 24000);
    return tb::ToDb(tb::GoertzelMagnitude(tail, inFrequency, kRate) / 0.25);
}

TEST(FxDistMultiModeFilter, ButterworthLowPassResponseAndCompensation)
{
    struct Case
    {
        bool compensation;
        double frequency;
        double db;
        double tolerance;
    };
    // The 10 kHz figure lies below the -40 dB of an analogue second-order slope because of
    // bilinear frequency warping: tan(10 pi/48) / tan(pi/48) is about 11.71, and 10 log10(1 +
    // 11.71^4) is 42.74. Compensation lowers the whole curve by 0.276 dB, which turns -3.01 into
    // -3.29.
    const Case cases[] = {
        {false, 50.0, 0.0, 0.05},      {false, 1000.0, -3.01, 0.05}, {false, 10000.0, -42.74, 0.1},
        {true, 50.0, -0.276, 0.05},    {true, 1000.0, -3.29, 0.05},
    };
    for (const Case& c : cases)
    {
        MultiModeFilter filter = MakeFilter(1, 1000.0f, 0.70710677f, c.compensation);
        EXPECT_NEAR(GainDb(filter, c.frequency), c.db, c.tolerance)
            << c.frequency << " compensation " << c.compensation;
    }
    EXPECT_NEAR(MultiModeFilter::CompensationDb(1, 0.70710677f), -0.276f, 1e-3f);
}

TEST(FxDistMultiModeFilter, SlopesSteepenPerSection)
{
    // One octave above the cutoff: each 12 dB/octave section adds its attenuation.
    MultiModeFilter single = MakeFilter(1, 1000.0f, 0.70710677f, false);
    // 4000 Hz is four times the cutoff, where one section gives about -24.5 dB, so two and three
    // sections should land near -49 and -73.5 dB. The measured single section is the yardstick,
    // not a fixed table value.
    const double one = GainDb(single, 4000.0);
    MultiModeFilter two = MakeFilter(2, 1000.0f, 0.70710677f, false);
    MultiModeFilter three = MakeFilter(3, 1000.0f, 0.70710677f, false);
    EXPECT_NEAR(GainDb(two, 4000.0), 2.0 * one, 0.5);
    EXPECT_NEAR(GainDb(three, 4000.0), 3.0 * one, 0.5);
    MultiModeFilter high = MakeFilter(5, 1000.0f, 0.70710677f, false);
    // The high-pass mirror case: 250 Hz is as far below the cutoff as 4000 Hz is above it. Warping
    // makes the sides differ a little, about -24.1 against -24.5 dB, and the tolerance of 0.5 dB
    // covers that.
    EXPECT_NEAR(GainDb(high, 250.0), one, 0.5);
}

TEST(FxDistMultiModeFilter, AllPassAndNotchAreNotCompensated)
{
    for (const uint32_t mode : {12u, 15u})
    {
        // A high Q with compensation switched on would shift the level of a compensated mode, so 0
        // dB well below the cutoff shows that no offset is applied. At the cutoff the two modes
        // part: 12 stays at unity and 15 drops into its null.
        MultiModeFilter filter = MakeFilter(mode, 1000.0f, 5.0f, true);
        EXPECT_NEAR(GainDb(filter, 100.0), 0.0, 0.1) << mode;
        if (mode == 12)
        {
            EXPECT_NEAR(GainDb(filter, 1000.0), 0.0, 0.1);
        }
        else
        {
            EXPECT_LT(GainDb(filter, 1000.0), -30.0);
        }
    }
}

TEST(FxDistMultiModeFilter, BypassWhenOpenIsExact)
{
    // Compensation is left on deliberately hard to miss: if the filter or its gain offset still
    // ran, the output could not equal the noise sample for sample.
    MultiModeFilter filter = MakeFilter(1, 20000.0f, 0.70710677f, true);
    filter.SetParamNormalized(MultiModeFilter::kConfBypassOnOpen, 1.0f);
    tb::EffectBench bench({.sampleRate = kRate});
    bench.Initialize(filter);
    const auto noise = tb::Noise(9600, 5);
    const auto out =
        bench.Render(filter, {tb::InputChannel::Audio(noise), tb::InputChannel::Audio(noise)});
    EXPECT_TRUE(filter.IsBypassing());
    EXPECT_EQ(tb::MaxDifference(out.Channel(0), noise), 0.0);
    EXPECT_EQ(tb::MaxDifference(out.Channel(1), noise), 0.0);
}

TEST(FxDistMultiModeFilter, FmSourceIsReadOnlyWhenConnected)
{
    const auto noise = tb::Noise(9600, 6);
    std::vector<float> reference;
    // The first pass has no FM source and an amount of 0, and its output becomes the reference.
    // The next two raise the amount to full with an unrouted and then an absent source, and must
    // match the reference exactly, so the amount has no effect without a connection.
    for (const auto& fm : {tb::InputChannel::Absent(), tb::InputChannel::Unrouted(),
                          tb::InputChannel::Absent()})
    {
        MultiModeFilter filter = MakeFilter(2, 800.0f, 2.0f, true);
        const bool withAmount = reference.size() > 0;
        filter.SetParamNormalized(MultiModeFilter::kFMAmount, withAmount ? 1.0f : 0.0f);
        filter.SetParamNormalized(MultiModeFilter::kConfFMAudioRate, 1.0f);
        tb::EffectBench bench({.sampleRate = kRate});
        bench.Initialize(filter);
        const auto out = bench.Render(
            filter, {tb::InputChannel::Audio(noise), tb::InputChannel::Audio(noise), fm});
        ASSERT_TRUE(tb::IsHealthy(out.Channel(0)));
        if (reference.empty())
            reference.assign(out.Channel(0).begin(), out.Channel(0).end());
        else
            EXPECT_EQ(tb::MaxDifference(out.Channel(0), reference), 0.0);
    }
    // A connected source does move the cutoff.
    MultiModeFilter filter = MakeFilter(2, 800.0f, 2.0f, true);
    filter.SetParamNormalized(MultiModeFilter::kFMAmount, 0.5f);
    tb::EffectBench bench({.sampleRate = kRate});
    bench.Initialize(filter);
    const auto out = bench.Render(filter, {tb::InputChannel::Audio(noise),
                                           tb::InputChannel::Audio(noise),
                                           tb::InputChannel::Modulation(0.3f)});
    EXPECT_GT(tb::MaxDifference(out.Channel(0), reference), 1e-3);
}

TEST(FxDistMultiModeFilter, BassCompChangeFadesOutAndInOverTwentyFiveBlocksEach)
{
    MultiModeFilter filter = MakeFilter(1, 1000.0f, 2.0f, true);
    tb::EffectBench bench({.sampleRate = kRate});
    bench.Initialize(filter);
    const uint32_t block = bench.BlockSize();
    const auto noise = tb::Noise(block * 80, 8);
    std::vector<uint32_t> states;
    tb::RenderOptions options;
    // Runs before each block, so the parameter change at frame 4 * block is in place when block 4
    // is prepared. The state is recorded after the change but before that preparation, which is
    // why states[4] still reads 0.
    options.beforeBlock = [&](dsp::Module&, size_t inFrame) {
        if (inFrame == block * 4)
            filter.SetParamNormalized(MultiModeFilter::kBassComp, 1.0f);
        states.push_back(filter.GetFadeState());
    };
    const auto out = bench.Render(
        filter, {tb::InputChannel::Audio(noise), tb::InputChannel::Audio(noise)}, options);
    EXPECT_TRUE(tb::IsHealthy(out.Channel(0)));
    // states[k] is seen before block k runs; the fade starts in block 4's preparation.
    EXPECT_EQ(states[4], 0u);
    // State 1 covers the entries 5 to 28 and state 2 the entries 29 to 53. Since each entry is
    // read one step ahead of its block, the fade-out takes blocks 4 to 28 and the fade-in blocks
    // 29 to 53, 25 each.
    EXPECT_EQ(states[5], 1u);
    EXPECT_EQ(states[28], 1u);
    EXPECT_EQ(states[29], 2u);
    EXPECT_EQ(states[53], 2u);
    EXPECT_EQ(states[54], 0u);
    // Blocks 4..28 fade out to silence at the switch; 29..53 fade back in.
    EXPECT_LT(std::fabs(out.Channel(0)[block * 29 - 1]), 0.02f);
}

TEST(FxDistMultiModeFilter, UnsetMapOutOfRangeModeAndMonoAreSafe)
{
    MultiModeFilter filter("MultiModeFilter"); // no map installed
    // With no map installed, the mode parameter is used as the mode itself, so 20 must come back
    // as 20.
    filter.SetParamValue(MultiModeFilter::kMode, 20.0f);
    filter.SetParamNormalized(MultiModeFilter::kQ, 0.9f);
    tb::EffectBench bench({.sampleRate = kRate});
    bench.Initialize(filter);
    const auto noise = tb::Noise(9600, 10);
    const auto out =
        bench.Render(filter, {tb::InputChannel::Audio(noise), tb::InputChannel::Audio(noise)});
    EXPECT_EQ(filter.GetCurrentMode(), 20u);
    EXPECT_TRUE(tb::IsHealthy(out.Channel(0)));
    // "Stereo" off: output 1 repeats output 0 instead of staying unwritten.
    EXPECT_EQ(tb::MaxDifference(out.Channel(1), out.Channel(0)), 0.0);
    // -1 is the answer for a mode that has no position; 25 lies beyond the 21 modes.
    EXPECT_EQ(filter.GetModePosition(25), -1.0f);
}

TEST(FxDistMultiModeFilterPreset, ModeAndSlopeSelectTheChildMode)
{
    struct Case
    {
        float mode;
        float slope;
        uint32_t child;
    };
    // Each row pairs the preset's mode and its slope in dB per octave with the filter mode they
    // must select. Within one preset mode a steeper slope moves to a higher number: mode 0 gives 1
    // at 12 dB and 3 at 36 dB.
    for (const Case c : {Case{0, 12, 1}, Case{0, 36, 3}, Case{1, 24, 6}, Case{2, 36, 11},
                         Case{3, 24, 19}, Case{4, 12, 20}})
    {
        MultiModeFilterPresetQuenvarFX preset;
        preset.SetParamValue(MultiModeFilterPresetQuenvarFX::kMode, c.mode);
        preset.SetParamValue(MultiModeFilterPresetQuenvarFX::kSlope, c.slope);
        preset.SetParamNormalized(MultiModeFilterPresetQuenvarFX::kWet, 1.0f);
        tb::EffectBench bench({.sampleRate = kRate});
        bench.Initialize(preset);
        const auto noise = tb::Noise(4800, 12);
        const auto out =
            bench.Render(preset, {tb::InputChannel::Audio(noise), tb::InputChannel::Audio(noise)});
        EXPECT_EQ(preset.GetFilter().GetCurrentMode(), c.child) << c.mode << " " << c.slope;
        EXPECT_TRUE(tb::IsHealthy(out.Channel(1)));
    }
}

TEST(FxDistMultiModeFilterPreset, DryIsExactWhileTheChildRuns)
{
    MultiModeFilterPresetQuenvarFX preset;
    // The wet level is left at its start value, where the output is the untouched input. The
    // cutoff check then proves that the inner filter still receives its parameters although
    // nothing of it is heard.
    preset.SetParamValue(MultiModeFilterPresetQuenvarFX::kFreq, 300.0f);
    tb::EffectBench bench({.sampleRate = kRate});
    bench.Initialize(preset);
    const auto noise = tb::Noise(4800, 13);
    const auto out =
        bench.Render(preset, {tb::InputChannel::Audio(noise), tb::InputChannel::Audio(noise)});
    EXPECT_EQ(tb::MaxDifference(out.Channel(0), noise), 0.0);
    EXPECT_NEAR(preset.GetFilter().GetCutoff(), 300.0f, 1.0f);
}
} // namespace
} // namespace Talvesk::dsp
