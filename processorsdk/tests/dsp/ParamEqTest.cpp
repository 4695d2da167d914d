// The parametric equaliser: measured band magnitudes against the state-variable filter's
// response (shelves reach their gain at the shelved end and half of it at the corner, a bell its
// gain at the centre), flatness at zero gain, the coefficient table, channel handling and
// smoothing.
#include "processorsdk/tools/dsp/ParamEq.h"
#include "processorsdk/tests/section/SectionTestSupport.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace Talvesk::SectionTest
{
namespace
{
namespace tb = ::Talvesk::Test;
using Eq = dsp::ParamEq<5>;
// The rate goes both to Initialize and into the expected responses, so the design values and the
// module share the same frequency warping.
constexpr float kRate = 48000.0f;
// At 48 kHz a block lasts exactly 1 ms, so block counts in the smoothing test read as
// milliseconds.
constexpr uint32_t kBlock = 48;

// The response of one band at frequency inHz: the analogue prototype of the trapezoidal filter
// at the pre-warped frequency (the filter is its bilinear transform).
double BandResponseDb(int32_t inMode, double inGainDb, double inCutoff, double inQ, double inHz)
{
    // The square root of the linear gain: a * a is the full gain and a is half of it in decibels.
    // For 12 dB, a is about 1.995 and a * a about 3.98.
    const double a = std::pow(10.0, inGainDb / 40.0);
    // At the centre s is j, so the low and high terms cancel and a band pass gives 1 / k, which is
    // Q itself: Q 3 reads 9.54 dB.
    const double k = 1.0 / inQ;
    double scale = 1.0;
    double damping = k;
    double lp = 1.0;
    double bp = 0.0;
    double hp = 0.0;
    switch (inMode)
    {
    case dsp::kEqLowPass:
        break;
    case dsp::kEqBandPass:
        lp = 0.0, bp = 1.0;
        break;
    case dsp::kEqHighPass:
        lp = 0.0, hp = 1.0;
        break;
    case dsp::kEqLowShelf:
        // At DC the response is lp = a * a, far above the corner hp = 1. Dividing the corner by
        // sqrt(a) puts s at j * sqrt(a) there, where the magnitude comes out as a, half the gain
        // in decibels, whatever Q is.
        lp = a * a, bp = a * k, hp = 1.0, scale = 1.0 / std::sqrt(a);
        break;
    case dsp::kEqBell:
        // With equal lp and hp the ends stay at 0 dB. At the centre only the s terms remain: a * k
        // over k / a gives a * a, the full gain.
        lp = 1.0, bp = a * k, hp = 1.0, damping = k / a;
        break;
    case dsp::kEqHighShelf:
        // The mirror of the low shelf: hp carries the full gain, and the corner moves up by
        // sqrt(a) so the magnitude at the nominal cutoff is again a.
        lp = 1.0, bp = a * k, hp = a * a, scale = std::sqrt(a);
        break;
    }
    const double g = std::tan(std::numbers::pi * inCutoff / static_cast<double>(kRate)) * scale;
    // Both frequencies pass through the same tangent, so at inHz equal to inCutoff s is exactly j
    // / scale. inHz must stay below half the rate, where the tangent grows without bound.
    const std::complex<double> s(
        0.0, std::tan(std::numbers::pi * inHz / static_cast<double>(kRate)) / g);
    const std::complex<double> d = s * s + damping * s + 1.0;
    return 20.0 * std::log10(std::abs((lp + bp * s + hp * s * s) / d));
}

struct SectionParamEq : ::testing::Test
{
    // Held by pointer so that Fresh can swap in a new module in the middle of a test, as the tests
    // that loop over rows do.
    std::unique_ptr<Eq> eqPtr = std::make_unique<Eq>();

    Eq& E() { return *eqPtr; }
    // A freshly constructed equaliser with the fixture's settings.
    void Fresh()
    {
        eqPtr = std::make_unique<Eq>();
        // A new module has its parameters at their lowest values, so the fixture's settings have
        // to be applied again after the swap.
        SetUp();
    }
    // Every record starts at its minimum, which means mono, zero scale and no smoothing. Stereo
    // and full scale are needed for the bands' gains to show in both channels. Smoothing is set
    // off explicitly so that settings do not glide during a measurement.
    void SetUp() override
    {
        E().SetParamNormalized(Eq::kStereo, 1.0f);
        E().SetParamValue(Eq::kScale, 1.0f);
        E().SetParamValue(Eq::kSmoothOn, 0.0f);
    }
    // Parameters are grouped by kind, then by band, so inBand is an offset from the first of its
    // kind. It must be 0 to 4: a 5 would reach into the next kind's records.
    void Band(uint32_t inBand, int32_t inMode, float inGainDb, float inCutoff, float inQ)
    {
        E().SetParamNormalized(Eq::kFirstOn + inBand, 1.0f);
        E().SetParamValue(Eq::kFirstMode + inBand, static_cast<float>(inMode));
        E().SetParamValue(Eq::kFirstGain + inBand, inGainDb);
        E().SetParamValue(Eq::kFirstCutoff + inBand, inCutoff);
        E().SetParamValue(Eq::kFirstQ + inBand, inQ);
    }
    // Renders left and right through the module, block after block.
    std::vector<std::vector<float>> Render(const std::vector<float>& inLeft,
                                           const std::vector<float>& inRight,
                                           const std::function<void(size_t)>& inBefore = {})
    {
        Channels in(18, kBlock);
        Channels out(2, kBlock);
        std::vector<std::vector<float>> result(2);
        // The division drops a partial last block, so the result is shorter than the input unless
        // its length is a multiple of 48. The exact comparisons rely on that: 960 samples make 20
        // whole blocks.
        for (size_t b = 0; b < inLeft.size() / kBlock; ++b)
        {
            // The hook runs before the block is processed, so a parameter it sets for block b is
            // already in place when that block runs.
            if (inBefore)
                inBefore(b);
            for (uint32_t i = 0; i < kBlock; ++i)
            {
                in[0][i] = inLeft[b * kBlock + i];
                in[1][i] = inRight[b * kBlock + i];
            }
            // NaN equals nothing, not even itself, so a sample the module leaves unwritten fails
            // the comparisons made on the result.
            out.Fill(0, std::nanf(""));
            out.Fill(1, std::nanf(""));
            RunBlock(E(), in, out);
            for (uint32_t c = 0; c < 2; ++c)
                result[c].insert(result[c].end(), out[c], out[c] + kBlock);
        }
        return result;
    }
    double MeasuredDb(double inHz)
    {
        // Half a second of sine, 500 blocks. Only the second half is measured, after the filter's
        // transient has died away.
        const size_t n = 24000;
        const std::vector<float> sine = tb::Sine(inHz, kRate, n, 0.25);
        const std::vector<std::vector<float>> out = Render(sine, sine);
        const std::span<const float> tail(out[0].data() + n / 2, n / 2);
        // The input is measured over the same window, so the sine's level and the effects of a
        // window that does not hold whole periods cancel in the ratio.
        const std::span<const float> reference(sine.data() + n / 2, n / 2);
        return tb::ToDb(tb::GoertzelMagnitude(tail, inHz, kRate) /
                        tb::GoertzelMagnitude(reference, inHz, kRate));
    }
};

TEST_F(SectionParamEq, ShelfAndBellMagnitudesAtCentreAndCorner)
{
    struct Row
    {
        int32_t mode;
        float gainDb;
        float cutoff;
        float q;
        double hz;
        double expectedDb; // the design's value at that point
    };
    // Shelf rows sit at the corner and expect half their gain. The plain filters give Q at their
    // cutoff: 20 * log10(0.7071) is -3.0103 dB and 20 * log10(2) is 6.0206 dB.
    const Row rows[] = {
        {dsp::kEqBell, 6.0f, 1000.0f, 2.0f, 1000.0, 6.0},
        {dsp::kEqBell, -12.0f, 3000.0f, 0.7f, 3000.0, -12.0},
        {dsp::kEqBell, 15.0f, 200.0f, 8.0f, 200.0, 15.0},
        {dsp::kEqLowShelf, 9.0f, 300.0f, 0.707f, 300.0, 4.5},
        {dsp::kEqLowShelf, -10.0f, 150.0f, 1.0f, 150.0, -5.0},
        {dsp::kEqHighShelf, -6.0f, 4000.0f, 1.0f, 4000.0, -3.0},
        {dsp::kEqHighShelf, 12.0f, 2000.0f, 0.5f, 2000.0, 6.0},
        {dsp::kEqLowPass, 0.0f, 1000.0f, 0.70710678f, 1000.0, -3.0103},
        {dsp::kEqHighPass, 0.0f, 1000.0f, 2.0f, 1000.0, 6.0206},
        {dsp::kEqBandPass, 0.0f, 1000.0f, 3.0f, 1000.0, 9.5424},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE("mode " + std::to_string(row.mode) + " at " + std::to_string(row.hz));
        // The formula is checked against the known value first, because the shelf-end test uses it
        // as its reference.
        EXPECT_NEAR(BandResponseDb(row.mode, row.gainDb, row.cutoff, row.q, row.hz), row.expectedDb,
                    1e-3);
        // Each row gets a new module, so no filter state or setting from the previous row reaches
        // the measurement.
        Fresh();
        Band(0, row.mode, row.gainDb, row.cutoff, row.q);
        E().Initialize(kRate, kBlock);
        EXPECT_NEAR(MeasuredDb(row.hz), row.expectedDb, 0.05);
    }
}

TEST_F(SectionParamEq, ShelvesReachTheirGainAtTheShelvedEnd)
{
    struct Row
    {
        int32_t mode;
        float gainDb;
        float cutoff;
        double hz;
    };
    const Row rows[] = {{dsp::kEqLowShelf, 9.0f, 2000.0f, 40.0},
                        {dsp::kEqLowShelf, -12.0f, 1000.0f, 30.0},
                        {dsp::kEqHighShelf, 8.0f, 500.0f, 16000.0},
                        {dsp::kEqHighShelf, -9.0f, 300.0f, 12000.0},
                        {dsp::kEqBell, 10.0f, 1000.0f, 20.0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE("mode " + std::to_string(row.mode) + " at " + std::to_string(row.hz));
        const double design = BandResponseDb(row.mode, row.gainDb, row.cutoff, 0.707, row.hz);
        // Far below its centre a bell has no effect, so its end value is 0 dB rather than its
        // gain.
        const double end = row.mode == dsp::kEqBell ? 0.0 : static_cast<double>(row.gainDb);
        // The loose tolerance allows for a probe that is far from the corner but not infinitely
        // far. The module is then held to the design value, not to this limit.
        EXPECT_NEAR(design, end, 0.2);
        Fresh();
        Band(0, row.mode, row.gainDb, row.cutoff, 0.707f);
        E().Initialize(kRate, kBlock);
        EXPECT_NEAR(MeasuredDb(row.hz), design, 0.05);
    }
}

TEST_F(SectionParamEq, ZeroGainOrZeroScaleIsFlat)
{
    const std::vector<float> noise = tb::WhiteNoise(9600, 3, 0.5);
    const std::vector<float> other = tb::WhiteNoise(9600, 4, 0.5);
    for (const float scale : {1.0f, 0.0f})
    {
        Fresh();
        E().SetParamValue(Eq::kScale, scale);
        // Each pass has one reason to be flat: full scale with 0 dB gains, then 12 dB gains that a
        // zero scale must cancel.
        const float gain = scale == 0.0f ? 12.0f : 0.0f;
        Band(0, dsp::kEqLowShelf, gain, 100.0f, 0.7f);
        Band(1, dsp::kEqBell, -gain, 1000.0f, 3.0f);
        Band(2, dsp::kEqBell, gain, 5000.0f, 0.3f);
        // Band 3 is left off, so the signal also has to pass a gap between active bands unchanged.
        Band(4, dsp::kEqHighShelf, gain, 8000.0f, 1.5f);
        E().Initialize(kRate, kBlock);
        const std::vector<std::vector<float>> out = Render(noise, other);
        for (size_t i = 0; i < noise.size(); ++i)
        {
            // Comparing samples also checks phase and delay, which a magnitude would hide. It
            // works because at a = 1 numerator and denominator are identical, leaving only float
            // rounding.
            ASSERT_NEAR(out[0][i], noise[i], 2e-5) << "scale " << scale << " sample " << i;
            ASSERT_NEAR(out[1][i], other[i], 2e-5) << "scale " << scale << " sample " << i;
        }
    }
}

TEST_F(SectionParamEq, AllBandsOffPassesTheInputAndMonoCopiesTheLeft)
{
    const std::vector<float> left = tb::WhiteNoise(960, 5, 0.5);
    const std::vector<float> right = tb::WhiteNoise(960, 6, 0.5);
    E().Initialize(kRate, kBlock);
    std::vector<std::vector<float>> out = Render(left, right);
    // With no band switched on the output must equal the input exactly, without a rounding
    // allowance.
    EXPECT_EQ(out[0], left);
    EXPECT_EQ(out[1], right);

    E().SetParamNormalized(Eq::kStereo, 0.0f);
    Band(0, dsp::kEqBell, 9.0f, 1000.0f, 1.0f);
    out = Render(left, right);
    // The second channel is written every block: a copy of the filtered first one.
    EXPECT_EQ(out[1], out[0]);
    // Shows that the bell really filtered, so the match above is not between two untouched copies
    // of the left input.
    EXPECT_NE(out[0], left);
}

TEST_F(SectionParamEq, CoefficientsFollowTheTypeTable)
{
    Band(0, dsp::kEqBell, 12.0f, 1000.0f, 2.0f);
    E().Initialize(kRate, kBlock);
    const std::vector<float> silence(kBlock, 0.0f);
    // The coefficients are read back only after a block has run, here and after each mode change
    // below.
    Render(silence, silence);
    const double a = std::pow(10.0, 12.0 / 40.0);
    const double k = 0.5;
    // The warped cutoff before a mode's scale is applied, about 0.0655 for 1000 Hz.
    const double base = std::tan(3.1415927 * 1000.0 / static_cast<double>(kRate));
    struct Row
    {
        int32_t mode;
        // r is half the damping: 0.25 at Q 2, and about 0.125 for the bell, which divides it by a.
        double lp, bp, hp, gScale, r;
    };
    // The bell comes again after the high shelf, so its scale has to return from sqrt(a) to 1 and
    // its r to the smaller value.
    const Row rows[] = {
        {dsp::kEqBell, 1.0, a * k, 1.0, 1.0, k / 2.0 / a},
        {dsp::kEqLowShelf, a * a, a * k, 1.0, 1.0 / std::sqrt(a), k / 2.0},
        {dsp::kEqHighShelf, 1.0, a * k, a * a, std::sqrt(a), k / 2.0},
        {dsp::kEqBell, 1.0, a * k, 1.0, 1.0, k / 2.0 / a},
        {dsp::kEqLowPass, 1.0, 0.0, 0.0, 1.0, k / 2.0},
        {dsp::kEqBandPass, 0.0, 1.0, 0.0, 1.0, k / 2.0},
        {dsp::kEqHighPass, 0.0, 0.0, 1.0, 1.0, k / 2.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE("mode " + std::to_string(row.mode));
        // Only the mode changes. The 12 dB gain stays set, so the plain filters must ignore it.
        E().SetParamValue(Eq::kFirstMode, static_cast<float>(row.mode));
        Render(silence, silence);
        dsp::ParamEqBand& band = E().GetBand(0);
        // Gains only apply to the shelves and the bell.
        const bool gained = row.mode >= dsp::kEqLowShelf;
        if (gained)
        {
            EXPECT_NEAR(band.GetLP(), row.lp, 1e-5);
            EXPECT_NEAR(band.GetBP(), row.bp, 1e-5);
            EXPECT_NEAR(band.GetHP(), row.hp, 1e-5);
            EXPECT_NEAR(band.GetGScale(), row.gScale, 1e-5);
            EXPECT_NEAR(band.GetR(), row.r, 1e-5);
        }
        else
        {
            EXPECT_EQ(band.GetLP(), row.lp);
            EXPECT_EQ(band.GetBP(), row.bp);
            EXPECT_EQ(band.GetHP(), row.hp);
            EXPECT_NEAR(band.GetR(), row.r, 1e-6);
        }
        // For the low shelf this is 0.0655 / 1.4125, about 0.0464.
        EXPECT_NEAR(band.GetG(), base * static_cast<double>(band.GetGScale()), 1e-6);
        const double g = band.GetG();
        // The factor that solves the trapezoidal filter's feedback within one sample. For the
        // bell, 2r is about 0.2506 and g 0.0655, so h is about 0.980.
        EXPECT_NEAR(band.GetH(), 1.0 / ((2.0 * static_cast<double>(band.GetR()) + g) * g + 1.0),
                    1e-6);
    }
}

TEST_F(SectionParamEq, ModeChangeClearsTheBandState)
{
    Band(0, dsp::kEqBell, 6.0f, 500.0f, 1.0f);
    E().Initialize(kRate, kBlock);
    const std::vector<float> tone = tb::Sine(500.0, kRate, 480, 0.5);
    Render(tone, tone);
    // The band must hold some state before the change, or the silence afterwards would prove
    // nothing.
    EXPECT_NE(E().GetBand(0).GetState(0, 0), 0.0f);
    E().SetParamValue(Eq::kFirstMode, static_cast<float>(dsp::kEqLowShelf));
    // With silent input, any output could come only from state left over from the tone.
    const std::vector<float> silence(kBlock, 0.0f);
    const std::vector<std::vector<float>> out = Render(silence, silence);
    // A cleared filter fed silence stays silent.
    for (const float v : out[0])
        ASSERT_EQ(v, 0.0f);
}

TEST_F(SectionParamEq, SmoothedCutoffJumpGlidesAcrossBlocks)
{
    // Replaces the fixture's setting, since the glide is what this test observes.
    E().SetParamValue(Eq::kSmoothOn, 1.0f);
    Band(0, dsp::kEqLowPass, 0.0f, 20.0f, 0.707f);
    E().Initialize(kRate, kBlock);
    const std::vector<float> noise = tb::WhiteNoise(kBlock * 60, 9, 0.5);
    std::vector<double> frequencies;
    const std::vector<std::vector<float>> out =
        Render(noise, noise,
               [&](size_t inBlock)
               {
                   if (inBlock == 10)
                       E().SetParamValue(Eq::kFirstCutoff, 20000.0f);
                   // Recorded before the block runs, so entry b is the value left by block b - 1.
                   // Entry 10 still shows the old cutoff, and entry 41 follows 31 blocks, or 31
                   // ms, of gliding.
                   frequencies.push_back(E().GetFrequencySmoother(0).current);
               });
    ASSERT_TRUE(tb::AllFinite(out[0]));
    // The smoother works in cycles per sample, so 20000 Hz becomes about 0.4167.
    const double target = 20000.0 / static_cast<double>(kRate);
    // One-pole over 20 ms: partway after one block, within 1 % after 30 ms.
    EXPECT_LT(frequencies[12], 0.5 * target);
    EXPECT_GT(frequencies[12], 20.0 / static_cast<double>(kRate));
    EXPECT_NEAR(frequencies[41], target, 0.01 * target);
    // The per-sample ramps keep the output free of steps the input does not have.
    EXPECT_LT(tb::MaxJump(out[0]), 2.0);
}

TEST_F(SectionParamEq, GainModulationInputOffsetsTheNormalisedGain)
{
    // A gain of 0 dB is the middle of its range, 0.5 normalised. Adding 0.25 gives 0.75, which is
    // 0.75 * 40 - 20 = 10 dB.
    Band(0, dsp::kEqBell, 0.0f, 1000.0f, 2.0f);
    E().Initialize(kRate, kBlock);
    const size_t n = 24000;
    const std::vector<float> sine = tb::Sine(1000.0, kRate, n, 0.25);
    // The blocks are run here rather than through Render, which builds its own inputs and offers
    // no way to fill a modulation channel.
    Channels in(18, kBlock);
    Channels out(2, kBlock);
    in.MarkModulated(Eq::kFirstGainInput, true);
    in.Fill(Eq::kFirstGainInput, 0.25f); // +0.25 of the -20..20 range: +10 dB
    std::vector<float> result;
    for (size_t b = 0; b < n / kBlock; ++b)
    {
        for (uint32_t i = 0; i < kBlock; ++i)
            in[0][i] = in[1][i] = sine[b * kBlock + i];
        RunBlock(E(), in, out);
        result.insert(result.end(), out[0], out[0] + kBlock);
    }
    const std::span<const float> tail(result.data() + n / 2, n / 2);
    const std::span<const float> reference(sine.data() + n / 2, n / 2);
    EXPECT_NEAR(tb::ToDb(tb::GoertzelMagnitude(tail, 1000.0, kRate) /
                         tb::GoertzelMagnitude(reference, 1000.0, kRate)),
                10.0, 0.05);
}

// The 28 records in order: switch "Stereo", "Scale" and "SmoothOn" over 0..1, then per band the
// switch, the six modes, gain -20..20 dB, cutoff 20..20000 Hz and Q 0.1..20 (all linear),
// every one starting at its lowest value.
TEST(ParamEqRecords, TwentyEightRecordsInBandOrder)
{
    // Built without the fixture, whose SetUp would overwrite the starting values checked here.
    Eq eq;
    // An assertion that stops the test, since the checks below index records up to 27.
    ASSERT_EQ(eq.GetNumParams(), 28u);
    using tb::ExpectedParam;
    std::vector<ExpectedParam> expected{
        {.index = 0, .name = "Stereo", .kind = 18, .min = 0.0f, .max = 1.0f, .plain = 0.0f},
        {.index = 1, .name = "Scale", .kind = 0, .min = 0.0f, .max = 1.0f, .plain = 0.0f},
        {.index = 2, .name = "SmoothOn", .kind = 0, .min = 0.0f, .max = 1.0f, .plain = 0.0f},
    };
    struct BandRecords
    {
        uint32_t first;
        std::array<const char*, 5> names;
        int32_t kind;
        float min;
        float max;
    };
    // Each row covers five consecutive indices, one per band, so the first indices step by five
    // from 3 to 23.
    const BandRecords bands[] = {
        {3, {"On1", "On2", "On3", "On4", "On5"}, 18, 0.0f, 1.0f},
        {8, {"Mode1", "Mode2", "Mode3", "Mode4", "Mode5"}, 18, 0.0f, 5.0f},
        {13, {"Gain1", "Gain2", "Gain3", "Gain4", "Gain5"}, 1, -20.0f, 20.0f},
        {18, {"Cutoff1", "Cutoff2", "Cutoff3", "Cutoff4", "Cutoff5"}, 1, 20.0f, 20000.0f},
        {23, {"Q1", "Q2", "Q3", "Q4", "Q5"}, 1, 0.1f, 20.0f},
    };
    // The expected plain value is the row's minimum, which is 0 in normalised form: a cutoff
    // starts at 20 Hz and a gain at -20 dB.
    for (const BandRecords& band : bands)
        for (uint32_t b = 0; b < 5; ++b)
            expected.push_back({.index = band.first + b,
                                .name = band.names[b],
                                .kind = band.kind,
                                .min = band.min,
                                .max = band.max,
                                .plain = band.min,
                                .normalized = 0.0f});
    const auto get = [&eq](uint32_t inIndex) -> const dsp::ModuleParam&
    { return eq.GetParam(inIndex); };
    tb::ExpectParams(get, expected);
    tb::ExpectBuiltFromTable(get, dsp::kParamEqParams<5>);
    // A mode steps by one: the plain value 4 (bell) sits at four fifths.
    eq.SetParamValue(Eq::kFirstMode, 4.0f);
    // The range 0 to 5 has five steps, so 4 maps to 4 / 5.
    EXPECT_FLOAT_EQ(eq.GetParamNormalized(Eq::kFirstMode), 0.8f);
}
} // namespace
} // namespace Talvesk::SectionTest
