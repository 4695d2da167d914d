/*
 * Measures the filter as a black box and compares it with a double-precision reference or with a
 * second render of the same filter. FilterUnderTest pairs one filter with one rig, and Configure
 * functions set parameters and control inputs on that pair before audio runs. With resonance at
 * zero, sine gains are checked against LadderMagnitude; at full resonance the filter oscillates by
 * itself, so the pitch of Ringing shows where the cutoff position landed. The remaining tests
 * compare renders sample for sample or check bounds, silence, allocations and parameter records.
 * Order matters throughout: smoothed controls must settle, or be snapped, before a reading counts.
 */
#include "processorsdk/tools/instrument/KelvaneVCF.h"

#include "processorsdk/tests/instrument/filter/VoiceModuleRig.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace Talvesk::Processor
{
namespace
{
using namespace KelvaneVCFParam;
namespace kt = Talvesk::Test;
using kt::VoiceModuleRig;

// Frames per processing block, about 1 ms at 88.2 kHz. Controls filled through the rig are
// constant over a block, and several noise lengths below are whole multiples of it: 8800 samples
// are 100 blocks, so callbacks that index noise by block offset stay inside the vector.
constexpr uint32_t kKelvaneVCFBlock = 88;
// Position change caused by envelope 1 at "EnvAmt" 1; the product of both is scaled by it, so
// envelope 0.5 at amount 0.4 adds 0.5 * 0.4 * 1.1346679, about 0.227.
constexpr float kEnvAmountScale = 1.1346679f;
// The top of "Res" and the feedback limit table's start and spacing (normalised cutoffs).
constexpr float kResTop = 5.186f;
// Entry i of the limit table sits at kLimitStart + i / kLimitScale, a spacing of about 0.0116.
// Index 24 therefore falls at about 0.415, which is roughly 36.6 kHz at 88.2 kHz.
constexpr float kLimitStart = 0.13717708f;
constexpr float kLimitScale = 86.264145f;

// ---- Reference response (cutoff law, pre-warp, ladder, DC blocker) in double precision ----

// Cutoff law: position x (clamped to -0.66..1.2) to hertz.
double CutoffLawHz(double inPosition)
{
    // The law gives 6.9 Hz at 0, about 207 Hz at 0.5, 6214 Hz at 1 and about 24.2 kHz at 1.2. At
    // -0.66 it is down to about 0.06 Hz, still positive but far under the 5 Hz bound that
    // NormalizedCutoff applies.
    const double x = std::clamp(inPosition, -0.66, 1.2);
    return 6.9 + (6214.0 - 6.9) * (std::exp(6.8 * x) - 1.0) / (std::exp(6.8) - 1.0);
}

// Normalised cutoff of the ladder: law, dispersion, pre-warp and the 5 Hz .. 40 kHz bounds.
double NormalizedCutoff(double inPosition, double inSampleRate, double inDispersion = 1.0)
{
    // Dispersion scales the hertz after the exponential law, so it is a ratio and not a shift of
    // the position: 1.065 turns 6214 Hz into about 6618 Hz at "Freq" 1.
    double f = CutoffLawHz(inPosition) * inDispersion / inSampleRate;
    // Raises the corner above the law's value, more so the nearer it is to the sample rate. At
    // 88.2 kHz, 6214 Hz becomes about 7.69 kHz; at 176.4 kHz, about 6.93 kHz. Zero-resonance tests
    // expect this raised corner, whereas self-oscillation tests expect the law's own hertz, so the
    // two must not be swapped.
    f = f / (1.0 - (((61.652798 * f - 32.466652) * f - 2.5878816) * f + 3.0478024) * f);
    // The bounds are in hertz and so move with the rate once normalised: 40 kHz is about 0.454 at
    // 88.2 kHz but 0.227 at 176.4 kHz.
    return std::clamp(f, 5.0 / inSampleRate, 40000.0 / inSampleRate);
}

// Magnitude at inHz of four bilinear one-pole stages at inCutoff (tangent by its rational
// form) followed by the 5 Hz DC blocker.
double LadderMagnitude(double inHz, double inCutoff, double inSampleRate)
{
    const double u = std::numbers::pi * inCutoff;
    const double u2 = u * u;
    // Equals tan(u) closely over the range used. Numerator and denominator are both negated, which
    // cancels in the quotient, so t is positive for the cutoffs passed in here.
    const double t = u * (((u2 - 378.0) * u2 + 17325.0) * u2 - 135135.0) /
                     (((28.0 * u2 - 3150.0) * u2 + 62370.0) * u2 - 135135.0);
    // The negative gain makes a stage inverting: at 0 Hz it is g * 2 / (1 + a) = -1. Four in a row
    // restore the sign, and its magnitude at inCutoff is exactly 1 / sqrt(2), or -3.01 dB.
    const double g = -t / (1.0 + t);
    const double a = (t - 1.0) / (t + 1.0);
    const std::complex<double> zInv =
        std::polar(1.0, -2.0 * std::numbers::pi * inHz / inSampleRate);
    const std::complex<double> stage = g * (1.0 + zInv) / (1.0 + a * zInv);
    // Reciprocal of pi * 5 / inSampleRate, the small-angle form of the tangent for a 5 Hz corner.
    // The blocker below has a zero at 0 Hz and magnitude 1 at half the sample rate.
    const double k = inSampleRate * 0.2 / std::numbers::pi;
    const std::complex<double> dc =
        -(k / (k + 1.0)) * (1.0 - zInv) / (1.0 + ((1.0 - k) / (k + 1.0)) * zInv);
    return std::abs(std::pow(stage, 4) * dc);
}

// ---- Helpers ----

struct FilterUnderTest
{
    // The rig gets the full set of inputs, one output and the same block size that Initialize
    // receives. Parameters keep their defaults until a Configure runs, so resonance and envelope
    // amount start at zero.
    FilterUnderTest(float inSampleRate, uint32_t inBlock = kKelvaneVCFBlock)
        : rig(KelvaneVCFInput::kCount, 1, inBlock), sampleRate(inSampleRate)
    {
        filter.Initialize(inSampleRate, inBlock);
    }

    void Set(uint32_t inIndex, float inPlain) { filter.SetParamValue(inIndex, inPlain); }
    // Truncates to whole samples, so 0.25 s at 88.2 kHz is 22050.
    size_t Samples(double inSeconds) const
    {
        return static_cast<size_t>(inSeconds * static_cast<double>(sampleRate));
    }
    // Passes no per-block callback, so control inputs keep whatever Fill or Modulate put there.
    // The self-oscillation tests depend on that to hold a position while no audio is fed.
    std::vector<float> Silence(double inSeconds) { return rig.Render(filter, Samples(inSeconds)); }

    KelvaneVCF filter;
    VoiceModuleRig rig;
    float sampleRate;
};

using Configure = std::function<void(FilterUnderTest&)>;

// Noise through a filter set up by inSetUp, in stretches of inStretch blocks: inSteps[k] acts at
// the start of stretch k + 1, inEachBlock before every block's input is copied in.
std::vector<float> RenderStretches(float inSampleRate, size_t inStretch,
                                   const std::vector<Configure>& inSteps, uint32_t inSeed,
                                   const Configure& inSetUp,
                                   const std::function<void(FilterUnderTest&, size_t)>& inEachBlock)
{
    // One stretch precedes the first step, hence the extra one: ten steps with stretches of 300
    // blocks give 3300 blocks. The noise length is a whole number of blocks, so the copy below
    // stays within it.
    const size_t blocks = inStretch * (inSteps.size() + 1);
    const std::vector<float> noise = kt::WhiteNoise(blocks * kKelvaneVCFBlock, inSeed, 0.5);
    FilterUnderTest f(inSampleRate);
    inSetUp(f);
    return f.rig.Render(f.filter, noise.size(), 0,
                        [&](size_t inOffset)
                        {
                            // The first stretch runs on inSetUp alone. With stretches of 300,
                            // block 300 applies inSteps[0] and block 600 inSteps[1]. The step
                            // comes before inEachBlock, so a per-block action sees the new setting
                            // and can override it.
                            const size_t block = inOffset / kKelvaneVCFBlock;
                            if (block % inStretch == 0 && block > 0)
                                inSteps[block / inStretch - 1](f);
                            inEachBlock(f, block);
                            std::copy_n(noise.begin() + static_cast<std::ptrdiff_t>(inOffset),
                                        kKelvaneVCFBlock, f.rig.In(KelvaneVCFInput::kAudio));
                        });
}

// Two renders of RenderStretches agree bit for bit, stretch by stretch (naming the first apart).
void ExpectSameStretches(const std::vector<float>& inA, const std::vector<float>& inB,
                         size_t inStretch, size_t inStretches)
{
    // Guards the slicing below, which takes inStretches * length samples from both vectors. A
    // failed ASSERT returns from this helper alone; the calling test carries on.
    ASSERT_EQ(inA.size(), inB.size());
    const size_t length = inStretch * kKelvaneVCFBlock;
    for (size_t stretch = 0; stretch < inStretches; ++stretch)
    {
        const auto part = [&](const std::vector<float>& inOut)
        {
            const auto begin = inOut.begin() + static_cast<std::ptrdiff_t>(stretch * length);
            return std::vector<float>(begin, begin + static_cast<std::ptrdiff_t>(length));
        };
        // Exact comparison without tolerance. Because filter state carries over, one difference
        // usually spreads into later stretches, so the lowest number reported is the one to look
        // at.
        EXPECT_EQ(part(inA), part(inB)) << "stretch " << stretch;
    }
}

// Gain at inHz of a sine through the filter in its steady state, in dB.
double MeasuredGainDb(float inSampleRate, double inHz, const Configure& inConfigure)
{
    FilterUnderTest f(inSampleRate);
    inConfigure(f);
    const double amplitude = 0.5;
    // Settle, then measure over a whole number of periods (no leakage in the reading).
    const size_t settle = f.Samples(0.25);
    // About 0.3 s of signal, but at least 20 periods: 1 kHz gives 300 periods, while 20 Hz gives
    // 20 periods and so a full second.
    const double periods = std::max(20.0, std::round(0.3 * inHz));
    // Rounded to the nearest sample, so the window misses a whole number of periods by at most
    // half a sample.
    const auto measured =
        static_cast<size_t>(std::llround(periods * static_cast<double>(inSampleRate) / inHz));
    const std::vector<float> input = kt::Sine(inHz, inSampleRate, settle + measured, amplitude);
    const std::vector<float> output = f.rig.Filter(f.filter, input);
    const std::span<const float> tail = std::span<const float>(output).subspan(settle, measured);
    return kt::ToDb(kt::GoertzelMagnitude(tail, inHz, inSampleRate) / amplitude);
}

// Self-oscillation at the configured settings: the voice is run briefly so its smoothed
// resonance settles, then set up again (a reset at high resonance kicks the ladder), and
// inSeconds of the ringing are returned.
std::vector<float> Ringing(float inSampleRate, double inSeconds, const Configure& inConfigure)
{
    FilterUnderTest f(inSampleRate);
    inConfigure(f);
    f.Silence(0.1);
    // inConfigure is not applied again, so this call has to leave the parameters and the rig's
    // inputs as they were while resetting the audio state. Callers that expect a position or an
    // oscillation rely on that.
    f.filter.Initialize(inSampleRate, kKelvaneVCFBlock);
    return f.Silence(inSeconds);
}

// Meaningful only for a signal that really oscillates about zero; on near silence the crossings
// say nothing, which is why the pitch test checks the level first.
double PitchOf(std::span<const float> inSignal, float inSampleRate)
{
    return kt::ZeroCrossingFrequency(inSignal, inSampleRate);
}

// Captures by value, since the returned function outlives these arguments. The envelope has no
// effect at the default amount of 0; Position(0, 1, 1) yields position 1.1346679.
Configure Position(float inFreq, float inEnvelope = 0.0f, float inEnvAmt = 0.0f)
{
    return [=](FilterUnderTest& f)
    {
        f.Set(kFreq, inFreq);
        f.Set(kEnvAmt, inEnvAmt);
        f.rig.Fill(KelvaneVCFInput::kEnvelope, inEnvelope);
    };
}

// Copies inPosition into the closure, so a temporary such as Resonant(Position(0.5f)) is fine. The
// default resonance is the parameter's maximum, at which the ladder oscillates without input.
Configure Resonant(const Configure& inPosition, float inRes = kResTop)
{
    return [=](FilterUnderTest& f)
    {
        inPosition(f);
        f.Set(kRes, inRes);
    };
}

// ---- Response at zero resonance ----

struct MagnitudeCase
{
    float sampleRate;
    float freq;
    float envelope;  // input 1
    float freqDisp;  // "__FreqDisp" with "FreqDispAmt" 1
    double position; // the cutoff position these give
    // Factor on the cutoff in hertz, 1 + 0.065 * freqDisp.
    double dispersion;
};

TEST(KelvaneFilterTest, ZeroResonanceMagnitudeFollowsTheLadderResponse)
{
    const MagnitudeCase cases[] = {
        {88200.0f, 0.5f, 0.0f, 0.0f, 0.5, 1.0},
        {88200.0f, 0.75f, 0.0f, 0.0f, 0.75, 1.0},
        {88200.0f, 1.0f, 0.0f, 0.0f, 1.0, 1.0},
        // Envelope 1 at full amount from position 0: x = 1.1346679, about 15.5 kHz.
        {88200.0f, 0.0f, 1.0f, 0.0f, kEnvAmountScale, 1.0},
        {88200.0f, 0.75f, 0.0f, -1.0f, 0.75, 1.0 - 0.065},
        {96000.0f, 0.9f, 0.0f, 1.0f, 0.9, 1.0 + 0.065},
        {176400.0f, 1.0f, 0.0f, 0.0f, 1.0, 1.0},
        // Position past the clamp: 1 + 1.13 is held at 1.2 (about 24.2 kHz).
        {176400.0f, 1.0f, 1.0f, 0.0f, 1.2, 1.0},
    };
    for (const MagnitudeCase& c : cases)
    {
        // Test frequencies are ratios of the raised corner, not of the law's hertz, so ratio 1
        // lands where the four stages together are 12 dB down.
        const double cutoff = NormalizedCutoff(c.position, c.sampleRate, c.dispersion);
        const double cutoffHz = cutoff * static_cast<double>(c.sampleRate);
        for (const double ratio : {0.25, 0.5, 1.0, 2.0, 4.0})
        {
            const double hz = cutoffHz * ratio;
            // Leaves out frequencies near half the sample rate. For position 1.2 at 176.4 kHz the
            // corner is about 35.0 kHz: twice that, 69.9 kHz, is under the 74.1 kHz limit and is
            // measured, four times that is not.
            if (hz < 20.0 || hz > 0.42 * static_cast<double>(c.sampleRate))
                continue;
            const double expected = kt::ToDb(LadderMagnitude(hz, cutoff, c.sampleRate));
            // At -80 dB the 0.1 dB tolerance is only about 1.2e-6 of the input amplitude, so small
            // absolute errors would decide the result.
            if (expected < -80.0)
                continue;
            const double measured = MeasuredGainDb(
                c.sampleRate, hz,
                [&](FilterUnderTest& f)
                {
                    // The envelope amount is opened just for cases that use the envelope, so the
                    // others are set by "Freq" alone.
                    Position(c.freq, c.envelope, c.envelope != 0.0f ? 1.0f : 0.0f)(f);
                    f.Set(kFreqDisp, c.freqDisp);
                    f.Set(kFreqDispAmt, 1.0f);
                });
            EXPECT_NEAR(measured, expected, 0.1)
                << "rate " << c.sampleRate << " position " << c.position << " at " << hz << " Hz";
        }
    }
}

TEST(KelvaneFilterTest, PassbandGainIsUnityAndTheCutoffIsFourPolesDown)
{
    const float fs = 176400.0f;
    // About 3.33 kHz: the law gives 3148 Hz at 0.9, and the pre-warp raises it.
    const double cutoffHz = NormalizedCutoff(0.9, fs) * static_cast<double>(fs);
    const Configure at = Position(0.9f);
    // 100 Hz lies far from both corners. The four stages lose about 0.016 dB there and the 5 Hz
    // blocker about 0.011 dB, which together fit inside the 0.05 dB tolerance.
    EXPECT_NEAR(MeasuredGainDb(fs, 100.0, at), 0.0, 0.05);
    // Four stages, each -3 dB at its corner (the DC blocker adds nothing there).
    EXPECT_NEAR(MeasuredGainDb(fs, cutoffHz, at), -12.04, 0.1);
    // An octave above, each stage is 1 / sqrt(1 + tan^2 ratio), roughly -24 dB per octave.
    EXPECT_LT(MeasuredGainDb(fs, 4.0 * cutoffHz, at), -40.0);
}

// ---- Cutoff law, measured on the self-oscillation ----

struct PitchCase
{
    float sampleRate;
    Configure configure;
    double expectedHz;
    // Discarded before measuring; the render is three times as long. At 6.9 Hz, 2 s of settling
    // leaves 4 s, or about 27 periods, for the pitch reading.
    double settleSeconds;
};

// Expects the law's hertz without the pre-warp. Positions above 1 run at 176.4 kHz because below
// 100 kHz the limit table would stop them from oscillating. "Freq" 1 is usable at 88.2 kHz, as its
// normalised cutoff of about 0.087 is under the table's start of 0.137.
TEST(KelvaneFilterTest, SelfOscillationPitchFollowsTheCutoffLaw)
{
    const PitchCase cases[] = {
        // End points: "Freq" 0 is 6.9 Hz, "Freq" 1 is 6214 Hz.
        {88200.0f, Resonant(Position(0.0f)), 6.9, 2.0},
        {88200.0f, Resonant(Position(1.0f)), 6214.0, 0.5},
        {176400.0f, Resonant(Position(1.0f)), 6214.0, 0.5},
        {88200.0f, Resonant(Position(0.5f)), CutoffLawHz(0.5), 0.5},
        {96000.0f, Resonant(Position(0.8f)), CutoffLawHz(0.8), 0.5},
        // Upper clamp of the position: 1.2 is about 24.2 kHz.
        {176400.0f, Resonant(Position(1.0f, 1.0f, 1.0f)), CutoffLawHz(1.2), 0.5},
        {176400.0f, Resonant(Position(0.0f, 1.0f, 1.0f)), CutoffLawHz(kEnvAmountScale), 0.5},
        {88200.0f,
         [](FilterUnderTest& f)
         {
             Resonant(Position(1.0f))(f);
             f.Set(kFreqDisp, 1.0f);
             f.Set(kFreqDispAmt, 1.0f);
         },
         6214.0 * 1.065, 0.5},
    };
    for (const PitchCase& c : cases)
    {
        const std::vector<float> out = Ringing(c.sampleRate, c.settleSeconds * 3.0, c.configure);
        const auto settle =
            static_cast<size_t>(c.settleSeconds * static_cast<double>(c.sampleRate));
        const std::span<const float> tail = std::span<const float>(out).subspan(settle);
        // Confirms an oscillation exists, so that the pitch below is not read from a decayed tail.
        EXPECT_GT(kt::Rms(tail), 1.0) << "no self-oscillation at " << c.expectedHz << " Hz";
        EXPECT_NEAR(PitchOf(tail, c.sampleRate), c.expectedHz, c.expectedHz * 0.01)
            << "rate " << c.sampleRate;
    }
}

TEST(KelvaneFilterTest, PositionIsClampedAtBothEnds)
{
    const float fs = 176400.0f;
    const std::vector<float> noise = kt::WhiteNoise(8800, 7, 0.5);
    // A fresh filter and the same noise for both sides, with the envelope amount at 1, so any
    // difference comes from the position. For the upper end, envelope 0.476 asks for about 1.54
    // and envelope 1.5 for about 2.70; both are held at 1.2 and must match exactly.
    const auto render = [&](float inFreq, float inEnvelope)
    {
        FilterUnderTest f(fs);
        Position(inFreq, inEnvelope, 1.0f)(f);
        return f.rig.Filter(f.filter, noise);
    };
    // Above 1.2 and below -0.66 the cutoff no longer moves.
    EXPECT_EQ(render(1.0f, (1.2f - 1.0f) / kEnvAmountScale + 0.3f), render(1.0f, 1.5f));
    EXPECT_EQ(render(0.0f, -0.66f / kEnvAmountScale - 0.2f), render(0.0f, -1.5f));
    // Inside the range it does.
    EXPECT_NE(render(1.0f, 0.05f), render(1.0f, 0.1f));
}

// ---- Control inputs ----

struct ControlCase
{
    const char* what;
    Configure configure;
    // Position after the control input has acted. It is turned into hertz by the law and compared
    // with the measured pitch, so a wrong depth shows up as a wrong frequency.
    double expectedPosition;
};

TEST(KelvaneFilterTest, KeyboardLfoAndCutoffInputsMoveThePosition)
{
    using In = uint32_t;
    // Applies inMore after the resonant base setting, so a case can add to it or override it. Both
    // arguments are captured by value because the result is stored in the case table.
    const auto with = [](float inFreq, std::function<void(FilterUnderTest&)> inMore)
    {
        return Configure(
            [=](FilterUnderTest& f)
            {
                Resonant(Position(inFreq))(f);
                inMore(f);
            });
    };
    // Fill writes an input's values; Modulate also marks it as routed, and the modulation inputs
    // count only when marked. The extra terms are depths per unit of input: keyboard 0.306, LFO
    // 0.1125 (times 1 + 1.3 at full dispersion), poly-mod 0.1986. The routed cutoff input adds
    // directly, and its sum with "Freq" is held at 1.17, below the 1.2 bound on the whole
    // position: 1.0 + 0.6 gives 1.17.
    const ControlCase cases[] = {
        {"keyboard followed",
         with(0.5f,
              [](FilterUnderTest& f)
              {
                  f.Set(kKeyFolOn, 1.0f);
                  f.rig.Fill(In{KelvaneVCFInput::kKeyboard}, 1.0f);
              }),
         0.5 + 0.306},
        {"keyboard ignored",
         with(0.5f, [](FilterUnderTest& f) { f.rig.Fill(In{KelvaneVCFInput::kKeyboard}, 1.0f); }),
         0.5},
        {"lfo on",
         with(0.5f,
              [](FilterUnderTest& f)
              {
                  f.Set(kLFOModOn, 1.0f);
                  f.rig.Fill(In{KelvaneVCFInput::kLfo}, 1.0f);
              }),
         0.5 + 0.1125},
        {"lfo depth dispersed",
         with(0.5f,
              [](FilterUnderTest& f)
              {
                  f.Set(kLFOModOn, 1.0f);
                  f.Set(kLfoModDisp, 1.0f);
                  f.Set(kModDispAmt, 1.0f);
                  f.rig.Fill(In{KelvaneVCFInput::kLfo}, 1.0f);
              }),
         0.5 + 0.1125 * 2.3},
        {"lfo off",
         with(0.5f, [](FilterUnderTest& f) { f.rig.Fill(In{KelvaneVCFInput::kLfo}, 1.0f); }), 0.5},
        {"cutoff modulation routed",
         with(0.3f, [](FilterUnderTest& f) { f.rig.Modulate(KelvaneVCFInput::kCutoffMod, 0.2f); }),
         0.5},
        {"cutoff modulation not routed",
         with(0.3f, [](FilterUnderTest& f) { f.rig.Fill(In{KelvaneVCFInput::kCutoffMod}, 0.2f); }),
         0.3},
        {"cutoff modulation held at 1.17",
         with(1.0f, [](FilterUnderTest& f) { f.rig.Modulate(KelvaneVCFInput::kCutoffMod, 0.6f); }),
         1.17},
        {"envelope amount routed",
         with(0.3f,
              [](FilterUnderTest& f)
              {
                  f.rig.Fill(In{KelvaneVCFInput::kEnvelope}, 0.5f);
                  f.rig.Modulate(KelvaneVCFInput::kEnvAmtMod, 0.4f);
              }),
         0.3 + 0.5 * 0.4 * static_cast<double>(kEnvAmountScale)},
        {"poly-mod on",
         with(0.3f,
              [](FilterUnderTest& f)
              {
                  f.Set(kPolyModOn, 1.0f);
                  f.rig.Fill(In{KelvaneVCFInput::kPolyMod}, 1.0f);
              }),
         0.3 + 0.1986},
    };
    const float fs = 176400.0f;
    for (const ControlCase& c : cases)
    {
        const std::vector<float> out = Ringing(fs, 1.0, c.configure);
        // Reads the second half of the one second rendered, after the oscillation has built up.
        const std::span<const float> tail = std::span<const float>(out).subspan(out.size() / 2);
        const double expectedHz = CutoffLawHz(c.expectedPosition);
        EXPECT_NEAR(PitchOf(tail, fs), expectedHz, expectedHz * 0.01) << c.what;
    }
}

TEST(KelvaneFilterTest, ResonanceInputAndDispersionScaleTheFeedback)
{
    const float fs = 96000.0f;
    // RMS of the last half second with no audio fed, so it is large when the feedback sustains an
    // oscillation and near zero when it does not.
    const auto level = [&](const Configure& inConfigure)
    {
        const std::vector<float> out = Ringing(fs, 1.0, inConfigure);
        return kt::Rms(std::span<const float>(out).subspan(out.size() / 2));
    };
    // "Res" 0 routed up to its maximum oscillates like "Res" at its maximum.
    const double atMaximum = level(Resonant(Position(0.5f)));
    // Keeps the relative comparison below from passing on two silent renders.
    EXPECT_GT(atMaximum, 1.0);
    EXPECT_NEAR(level(
                    [](FilterUnderTest& f)
                    {
                        Position(0.5f)(f);
                        f.rig.Modulate(KelvaneVCFInput::kResMod, 1.0f);
                    }),
                atMaximum, 0.05 * atMaximum);
    // Unrouted, the same input does nothing.
    EXPECT_LT(level(
                  [](FilterUnderTest& f)
                  {
                      Position(0.5f)(f);
                      f.rig.Fill(KelvaneVCFInput::kResMod, 1.0f);
                  }),
              1e-3);
    // Dispersion -1 at full depth takes 39 % of the feedback away: no oscillation.
    EXPECT_LT(level(
                  [](FilterUnderTest& f)
                  {
                      Resonant(Position(0.5f))(f);
                      f.Set(kResDisp, -1.0f);
                      f.Set(kResDispAmt, 1.0f);
                  }),
              1e-3);
}

TEST(KelvaneFilterTest, InertInputsAndParametersChangeNothing)
{
    const float fs = 88200.0f;
    const std::vector<float> noise = kt::WhiteNoise(8800, 3, 0.5);
    const std::vector<float> polyNoise = kt::WhiteNoise(8800, 4, 1.0);
    // Each call builds a new filter, applies the base settings and then inConfigure, so a variant
    // can differ from the reference only in what it adds and in the poly-mod signal it is fed.
    const auto render = [&](const Configure& inConfigure, bool inPolyModSignal)
    {
        FilterUnderTest f(fs);
        f.Set(kFreq, 0.6f);
        f.Set(kRes, 2.0f);
        f.Set(kEnvAmt, 0.5f);
        inConfigure(f);
        return f.rig.Render(f.filter, noise.size(), 0,
                            [&](size_t inOffset)
                            {
                                for (uint32_t i = 0; i < kKelvaneVCFBlock; ++i)
                                {
                                    f.rig.In(KelvaneVCFInput::kAudio)[i] = noise[inOffset + i];
                                    f.rig.In(KelvaneVCFInput::kPolyMod)[i] =
                                        inPolyModSignal ? polyNoise[inOffset + i] : 0.0f;
                                }
                            });
    };
    const Configure none = [](FilterUnderTest&) {};
    const std::vector<float> reference = render(none, false);
    // "PolyModOn" off: the poly-mod signal has no effect whatever its depth.
    EXPECT_EQ(render(
                  [](FilterUnderTest& f)
                  {
                      f.Set(kPolyModDisp, 1.0f);
                      f.Set(kModDispAmt, 1.0f);
                  },
                  true),
              reference);
    // "__EnvAmtModDisp" has no effect.
    EXPECT_EQ(render([](FilterUnderTest& f) { f.Set(kEnvAmtModDisp, 1.0f); }, false), reference);
    // And with "PolyModOn" on the signal does act.
    EXPECT_NE(render([](FilterUnderTest& f) { f.Set(kPolyModOn, 1.0f); }, true), reference);
}

// A block whose controls are as the last left them skips its preparation; each control moved
// after a settled stretch must still reach the sound. The reference flips an inert record and
// the sign of the LFO's zero every block, so every block there is prepared in full.
TEST(KelvaneFilterTest, SkippedPreparationMatchesTheFullOne)
{
    using In = uint32_t;
    // 300 blocks of 88 samples are 26400 samples, about 0.3 s at 88.2 kHz.
    constexpr size_t kStretch = 300; // blocks: long enough for every smoother to settle
    // Steps accumulate, so their order matters: the third takes away the routing that the second
    // set up, and the fifth changes the value of an input the fourth has routed. Reordering them
    // would leave some changes without audible effect.
    const std::vector<Configure> steps = {
        [](FilterUnderTest& f) { f.rig.Fill(In{KelvaneVCFInput::kKeyboard}, -0.4f); },
        [](FilterUnderTest& f) { f.rig.Modulate(KelvaneVCFInput::kCutoffMod, 0.15f); },
        [](FilterUnderTest& f) { f.rig.Mark(KelvaneVCFInput::kCutoffMod, false); },
        [](FilterUnderTest& f) { f.rig.Modulate(KelvaneVCFInput::kResMod, 0.3f); },
        [](FilterUnderTest& f) { f.rig.Fill(In{KelvaneVCFInput::kResMod}, -0.2f); },
        [](FilterUnderTest& f) { f.rig.Modulate(KelvaneVCFInput::kEnvAmtMod, 0.25f); },
        [](FilterUnderTest& f) { f.Set(kFreq, 0.45f); },
        [](FilterUnderTest& f) { f.Set(kRes, 3.5f); },
        [](FilterUnderTest& f) { f.Set(kEnvAmt, 0.1f); },
        [](FilterUnderTest& f) { f.filter.SetVoiceStartSnap(); },
    };
    // Key follow and the LFO are switched on so that the keyboard step reaches the cutoff and the
    // LFO input is really read. A non-zero envelope lets the changes of envelope amount be heard.
    const auto setUp = [](FilterUnderTest& f)
    {
        f.Set(kFreq, 0.6f);
        f.Set(kRes, 2.0f);
        f.Set(kEnvAmt, 0.5f);
        f.Set(kKeyFolOn, 1.0f);
        f.Set(kLFOModOn, 1.0f);
        f.rig.Fill(KelvaneVCFInput::kEnvelope, 0.3f);
    };
    // Both renders share the noise seed, the steps and the mid-stretch snaps at block 150 of a
    // stretch; the flips are the sole difference. Adding -0.0f or 0.0f to the position gives the
    // same sum although the bits differ, so the flip must not alter the sound.
    const auto render = [&](bool inFlipInert)
    {
        return RenderStretches(88200.0f, kStretch, steps, 6, setUp,
                               [&](FilterUnderTest& f, size_t inBlock)
                               {
                                   // A glide may end a hair off its target and never hold; a
                                   // snap mid stretch holds the smoothers again before the next
                                   // step.
                                   if (inBlock % kStretch == kStretch / 2)
                                       f.filter.SetVoiceStartSnap();
                                   if (inFlipInert)
                                   {
                                       f.Set(kEnvAmtModDisp, (inBlock & 1) != 0 ? 1.0f : 0.0f);
                                       f.rig.Fill(In{KelvaneVCFInput::kLfo},
                                                  (inBlock & 1) != 0 ? -0.0f : 0.0f);
                                   }
                               });
    };
    ExpectSameStretches(render(false), render(true), kStretch, steps.size() + 1);
}

// Settled smoothers and targets already set cost no calls, and an unchanged block no
// preparation: the filter sounds bit for bit as one that makes every call, through settled
// stretches, new targets, moving modulation, a resonance at zero (never held) and a snap.
TEST(KelvaneFilterTest, SettledSmoothersLeftUncalledSoundAsCalledOnes)
{
    using In = uint32_t;
    // 200 blocks are about 0.2 s at 88.2 kHz.
    constexpr size_t kStretch = 200; // blocks: long enough for every smoother to settle
    const std::vector<Configure> steps = {
        [](FilterUnderTest& f) { f.Set(kFreq, 0.45f); },
        [](FilterUnderTest& f) { f.Set(kRes, 0.0f); },
        [](FilterUnderTest& f) { f.Set(kRes, 4.5f); },
        [](FilterUnderTest& f) { f.rig.Modulate(KelvaneVCFInput::kCutoffMod, 0.1f); },
        [](FilterUnderTest& f) { f.rig.Fill(In{KelvaneVCFInput::kKeyboard}, 0.3f); },
        [](FilterUnderTest& f) { f.Set(kEnvAmt, 0.2f); },
        [](FilterUnderTest& f) { f.filter.SetVoiceStartSnap(); },
    };
    // inSkip chooses between the filter that may leave out calls for settled smoothers and one
    // that makes them all. No per-block action is passed, so unchanged blocks really do occur
    // within a stretch.
    const auto render = [&](bool inSkip)
    {
        return RenderStretches(
            88200.0f, kStretch, steps, 9,
            [&](FilterUnderTest& f)
            {
                f.filter.SetSettledSkipsAllowed(inSkip);
                f.Set(kFreq, 0.6f);
                f.Set(kRes, 2.0f);
                f.Set(kEnvAmt, 0.5f);
                f.rig.Fill(KelvaneVCFInput::kEnvelope, 0.3f);
            },
            [](FilterUnderTest&, size_t) {});
    };
    const std::vector<float> skipping = render(true);
    // Two silent renders would also match, so the level is checked first.
    EXPECT_GT(kt::Rms(skipping), 0.01);
    ExpectSameStretches(skipping, render(false), kStretch, steps.size() + 1);
}

TEST(KelvaneFilterTest, MissingControlInputsReadAsSilence)
{
    const float fs = 88200.0f;
    const std::vector<float> noise = kt::WhiteNoise(4400, 5, 0.5);
    FilterUnderTest full(fs);
    FilterUnderTest bare(fs);
    // The switches and the envelope amount are on in both filters, so a disconnected input is one
    // that would otherwise be used.
    for (FilterUnderTest* f : {&full, &bare})
    {
        f->Set(kFreq, 0.7f);
        f->Set(kRes, 3.0f);
        f->Set(kEnvAmt, 1.0f);
        f->Set(kPolyModOn, 1.0f);
        f->Set(kKeyFolOn, 1.0f);
        f->Set(kLFOModOn, 1.0f);
    }
    // Starts at 1 to leave the audio input connected. The other filter keeps its control buffers
    // connected without writing to them, and the outputs must agree exactly.
    for (uint32_t channel = 1; channel < KelvaneVCFInput::kCount; ++channel)
        bare.rig.Disconnect(channel);
    EXPECT_EQ(bare.rig.Filter(bare.filter, noise), full.rig.Filter(full.filter, noise));
}

// ---- Snapping and the reset kick ----

TEST(KelvaneFilterTest, VoiceStartSnapJumpsWhereAPlainStartGlides)
{
    const float fs = 88200.0f;
    const double hz = 3000.0;
    const auto firstBlockDb = [&](bool inSnap)
    {
        FilterUnderTest f(fs);
        f.Set(kFreq, 0.0f);
        const std::vector<float> sine = kt::Sine(hz, fs, f.Samples(0.2), 0.5);
        // Settles the filter at a cutoff of 6.9 Hz, so the jump to "Freq" 1 covers the whole range
        // and a glide is clearly behind a snap.
        f.rig.Filter(f.filter, sine);
        f.Set(kFreq, 1.0f);
        if (inSnap)
            f.filter.SetVoiceStartSnap();
        const std::vector<float> next = kt::Sine(hz, fs, kKelvaneVCFBlock * 2, 0.5, 0.0);
        const std::vector<float> out = f.rig.Filter(f.filter, next);
        // Reads samples 44 to 87 of the first block after the change, about 0.5 ms or 1.5 periods
        // of 3 kHz. That is late enough for a snapped ladder to respond and early enough for a
        // glide to be still on its way. The divisor is the RMS of the input sine, so 0 dB means
        // passed unchanged.
        return kt::ToDb(kt::Rms(std::span<const float>(out).subspan(kKelvaneVCFBlock / 2, kKelvaneVCFBlock / 2)) /
                        (0.5 / std::sqrt(2.0)));
    };
    const double snapped = firstBlockDb(true);
    const double glided = firstBlockDb(false);
    // 3 kHz is well inside the passband at 6.2 kHz once the cutoff has arrived.
    EXPECT_GT(snapped, -3.0);
    EXPECT_LT(glided, snapped - 10.0);
}

TEST(KelvaneFilterTest, ResetAtHighResonanceKicksTheLadder)
{
    const float fs = 96000.0f;
    // Runs 0.1 s first so the smoothed resonance has arrived, then resets. No audio is fed, so the
    // peak of the next block comes from the kick alone: present at 5.186, absent at 4.0.
    const auto firstBlockPeak = [&](float inRes)
    {
        FilterUnderTest f(fs);
        Resonant(Position(0.8f), inRes)(f);
        f.Silence(0.1);
        f.filter.Reconfigure(true);
        return kt::Peak(f.Silence(kKelvaneVCFBlock / fs));
    };
    EXPECT_GT(firstBlockPeak(kResTop), 1.0);
    EXPECT_LT(firstBlockPeak(4.0f), 0.1);

    // A voice start snaps the controls but keeps the ladder ringing from the previous note.
    FilterUnderTest f(fs);
    Resonant(Position(0.8f))(f);
    f.Silence(0.1);
    f.filter.Reconfigure(true);
    const double ringing = kt::Rms(f.Silence(0.2));
    // The comparison with half this level would prove nothing if the ladder were not ringing.
    ASSERT_GT(ringing, 1.0);
    f.Set(kFreq, 0.7f);
    f.filter.SetVoiceStartSnap();
    const std::vector<float> next = f.Silence(kKelvaneVCFBlock / fs);
    // With no input and a ladder cleared by the snap, the block would be far quieter than the
    // ringing before it.
    EXPECT_GT(kt::Rms(next), 0.5 * ringing);
}

// ---- Resonance limits and stability ----

TEST(KelvaneFilterTest, FeedbackLimitTableInterpolatesAndHoldsItsLastEntry)
{
    struct LimitCase
    {
        float cutoff;
        float feedback;
        float expected;
    };
    const float start = kLimitStart;
    const float step = 1.0f / kLimitScale;
    // At or below the start the feedback passes unchanged; above it, the smaller of feedback and
    // interpolated limit is returned. Halfway between the first two entries that is 0.5 * (2.97 +
    // 2.8428552), about 2.906. The 40 kHz case lies at index 27.3 and takes the last entry. The
    // final case shows that a feedback of 1.0 under a limit of 1.819 is not raised to it.
    const LimitCase cases[] = {
        {0.1f, 5.0f, 5.0f},
        {start, 5.0f, 5.0f},
        {start + 0.5f * step, 5.0f, 0.5f * (2.97f + 2.8428552f)},
        {start + 10.0f * step, 5.0f, 1.8192434f},
        {start + 23.5f * step, 5.0f, 1.3092396f},
        {start + 24.0f * step, 5.0f, 1.3092396f},
        // Past the table (40 kHz at 88.2 kHz): the last entry, no read beyond it.
        {40000.0f / 88200.0f, 5.0f, 1.3092396f},
        {0.5f, 5.0f, 1.3092396f},
        {start + 10.0f * step, 1.0f, 1.0f},
    };
    // LimitFeedback is called without a filter object, so these cases do not depend on sample rate
    // or smoothing. The tolerance covers float rounding of the table positions.
    for (const LimitCase& c : cases)
        EXPECT_NEAR(KelvaneVCF::LimitFeedback(c.cutoff, c.feedback), c.expected, 2e-5f)
            << "cutoff " << c.cutoff;
}

TEST(KelvaneFilterTest, LimitTableTamesHighCutoffsOnlyBelow100kHz)
{
    const auto level = [](float inSampleRate, const Configure& inConfigure)
    {
        const std::vector<float> out = Ringing(inSampleRate, 1.0, inConfigure);
        return kt::ToDb(kt::Rms(std::span<const float>(out).subspan(out.size() / 2)));
    };
    const Configure high = Resonant(Position(1.0f, 1.0f, 1.0f)); // position 1.2
    const Configure low = Resonant(Position(0.8f));
    // At 176.4 kHz position 1.2 normalises to about 0.198, which is also past the table's start at
    // 0.137, so this level is high because the limit is not applied at that rate.
    const double unlimited = level(176400.0f, high);
    for (const float fs : {88200.0f, 96000.0f})
    {
        EXPECT_LT(level(fs, high), unlimited - 20.0) << fs;
        // Position 0.8 is about 1.6 kHz, or 0.018 at 88.2 kHz. It lies below the table's start, so
        // its level has to be the same at all three rates.
        EXPECT_NEAR(level(fs, low), level(176400.0f, low), 0.5) << fs;
    }
}

// Cutoff sum at its clamp with full cutoff dispersion at 88.2 kHz: the normalised cutoff lies
// past the last interval of the limit table.
TEST(KelvaneFilterTest, ClampedCutoffWithFullDispersionStaysFiniteAt88k)
{
    const float fs = 88200.0f;
    const double cutoff = NormalizedCutoff(1.2, fs, 1.065);
    // Checks the premise of the test. With the dispersion of 1.065 the index is about 24.7;
    // without it, about 23.0, which would leave the end of the table untested.
    ASSERT_GE((cutoff - static_cast<double>(kLimitStart)) * static_cast<double>(kLimitScale), 24.0);

    FilterUnderTest f(fs);
    Resonant(Position(1.0f, 1.0f, 1.0f))(f);
    f.Set(kFreqDisp, 1.0f);
    f.Set(kFreqDispAmt, 1.0f);
    f.Set(kResDisp, 1.0f);
    f.Set(kResDispAmt, 1.0f);
    const std::vector<float> out = f.rig.Filter(f.filter, kt::WhiteNoise(f.Samples(2.0), 9, 1.0));
    EXPECT_TRUE(kt::AllFinite(out));
    EXPECT_FALSE(kt::AnyDenormal(out));
    EXPECT_LT(kt::Peak(out), 12.0);
}

TEST(KelvaneFilterTest, StaysBoundedWithRandomParametersAndEndsInExactSilence)
{
    for (const float fs : {88200.0f, 96000.0f, 176400.0f})
    {
        FilterUnderTest f(fs);
        // Seeded from the rate, so a failure repeats. The order of the draws below is part of
        // that: adding or moving one changes the whole sequence after it.
        std::mt19937 random(static_cast<uint32_t>(fs));
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::uniform_real_distribution<float> bipolar(-1.0f, 1.0f);
        const size_t length = f.Samples(20.0);
        const size_t changeEvery = f.Samples(0.05);
        double peak = 0.0;
        bool finite = true;
        bool denormal = false;
        for (size_t offset = 0; offset < length; offset += kKelvaneVCFBlock)
        {
            // True once in each 0.05 s, because the offset moves in steps equal to the threshold.
            // At 88.2 kHz the period is 4410 samples: offset 4400 does not qualify, while 4488
            // leaves 78 and does.
            if (offset % changeEvery < kKelvaneVCFBlock)
            {
                // Covers indices 0 to 13, the 14 parameters the filter reports; the bound must
                // follow if that number changes.
                for (uint32_t p = 0; p < 14; ++p)
                    f.filter.SetParamNormalized(p, unit(random));
                f.rig.Fill(KelvaneVCFInput::kLfo, bipolar(random));
                f.rig.Fill(KelvaneVCFInput::kKeyboard, bipolar(random));
                f.rig.Modulate(KelvaneVCFInput::kCutoffMod, bipolar(random));
                f.rig.Modulate(KelvaneVCFInput::kResMod, bipolar(random));
                f.rig.Modulate(KelvaneVCFInput::kEnvAmtMod, bipolar(random));
                if (unit(random) < 0.1f)
                    f.filter.SetVoiceStartSnap();
                if (unit(random) < 0.05f)
                    f.filter.Reconfigure(true);
            }
            for (uint32_t i = 0; i < kKelvaneVCFBlock; ++i)
            {
                f.rig.In(KelvaneVCFInput::kAudio)[i] = 2.0f * bipolar(random);
                f.rig.In(KelvaneVCFInput::kEnvelope)[i] = unit(random);
                f.rig.In(KelvaneVCFInput::kPolyMod)[i] = bipolar(random);
            }
            f.rig.Run(f.filter);
            const std::span<const float> block(f.rig.Out(0), kKelvaneVCFBlock);
            // Results are gathered over the run and checked once after it, since a check in the
            // loop could report thousands of blocks for a single failure.
            finite = finite && kt::AllFinite(block);
            denormal = denormal || kt::AnyDenormal(block);
            peak = std::max(peak, kt::Peak(block));
        }
        EXPECT_TRUE(finite) << fs;
        EXPECT_FALSE(denormal) << fs;
        EXPECT_LT(peak, 40.0) << fs;

        // Silence at zero resonance decays to exact zeros, not to denormals.
        for (uint32_t channel = 0; channel < KelvaneVCFInput::kCount; ++channel)
            f.rig.Fill(channel, 0.0f);
        f.Set(kRes, 0.0f);
        // A 5 Hz one-pole has a time constant of about 32 ms, so 3 s is some 94 of them and the
        // remainder is near 1e-41, below the smallest normal float. Exact zeros at the end thus
        // require that such values are flushed. Resonance must be zero, since feedback could keep
        // the ladder ringing.
        const std::vector<float> tail = f.Silence(3.0);
        EXPECT_FALSE(kt::AnyDenormal(tail)) << fs;
        EXPECT_TRUE(std::all_of(tail.end() - kKelvaneVCFBlock, tail.end(), [](float v) { return v == 0.0f; }))
            << fs;
    }
}

TEST(KelvaneFilterTest, OutputsSilenceBelow80kHz)
{
    // 48 kHz is under the rate at which the filter works, and it must then write exact zeros
    // instead of leaving the buffer or passing the noise through.
    FilterUnderTest f(48000.0f);
    Position(0.8f)(f);
    const std::vector<float> out = f.rig.Filter(f.filter, kt::WhiteNoise(4800, 2, 0.5));
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
}

TEST(KelvaneFilterTest, ProcessingDoesNotAllocate)
{
    if (!kt::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable in this build";
    FilterUnderTest f(88200.0f);
    f.rig.Fill(KelvaneVCFInput::kAudio, 0.3f);
    f.rig.Modulate(KelvaneVCFInput::kCutoffMod, 0.1f);
    // Created after the filter and the rig, whose construction may allocate, so the count covers
    // parameter changes, snaps and processing alone.
    kt::ScopedAllocationCheck check;
    for (int block = 0; block < 50; ++block)
    {
        // Moves from 0 to 0.98 over the 50 blocks, so the cutoff keeps changing and the blocks are
        // not all skipped as unchanged.
        f.filter.SetParamNormalized(kFreq, 0.02f * static_cast<float>(block));
        f.filter.SetParamNormalized(kRes, 0.5f);
        if (block % 10 == 0)
            f.filter.SetVoiceStartSnap();
        f.rig.Run(f.filter);
    }
    EXPECT_EQ(check.Count(), 0u);
}

TEST(KelvaneFilterTest, ParameterRecordsHaveTheirNamesAndRanges)
{
    using dsp::ModuleParam;
    constexpr int32_t kExponential = MappingTools::PotardMappingVariant::eKindInvPolynomial;
    constexpr int32_t kSwitch = ModuleParam::eKindDiscrete;
    KelvaneVCF filter;
    // Columns are index, name, kind, lowest value, highest value and starting value. The index is
    // the position by which SetParamValue and SetParamNormalized address a parameter, so a record
    // inserted in the middle shifts those after it.
    const kt::ExpectedParam expected[] = {
        {0, "Freq", ModuleParam::eKindIdentity, 0.0f, 1.0f, 0.0f},
        {1, "Res", kExponential, 0.0f, kResTop, 0.0f},
        {2, "EnvAmt", ModuleParam::eKindIdentity, 0.0f, 1.0f, 0.0f},
        {3, "KeyFolOn", kSwitch, 0.0f, 1.0f, 0.0f},
        {4, "LFOModOn", kSwitch, 0.0f, 1.0f, 0.0f},
        {5, "PolyModOn", kSwitch, 0.0f, 1.0f, 0.0f},
        {6, "__FreqDisp", ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f},
        {7, "FreqDispAmt", kExponential, 0.0f, 1.0f, 0.0f},
        {8, "__ResDisp", ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f},
        {9, "ResDispAmt", ModuleParam::eKindIdentity, 0.0f, 1.0f, 0.0f},
        {10, "__EnvAmtModDisp", ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f},
        {11, "__LfoModDisp", ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f},
        {12, "__PolyModDisp", ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f},
        {13, "ModDispAmt", ModuleParam::eKindIdentity, 0.0f, 1.0f, 0.0f},
    };
    // The explicit reference return type matters: without it the lambda would return a copy of the
    // parameter.
    const auto get = [&](uint32_t inIndex) -> const ModuleParam&
    { return filter.GetParam(inIndex); };
    ASSERT_EQ(filter.GetNumParams(), 14u);
    kt::ExpectParams(get, expected);
    kt::ExpectBuiltFromTable(get, kKelvaneVCFParams);
    EXPECT_FLOAT_EQ(filter.GetParam(kRes).NormalizedToPlain(1.0f), kResTop);
    // The resonance curve bends towards its top (shape -1).
    EXPECT_GT(filter.GetParam(kRes).NormalizedToPlain(0.5f), 0.5f * kResTop);
    // This curve bends the other way from resonance, staying below the straight line at the
    // halfway point.
    EXPECT_LT(filter.GetParam(kFreqDispAmt).NormalizedToPlain(0.5f), 0.5f);
    // Normalised 0 is the lowest value, -1, while the starting plain value is 0, the middle of the
    // range, so dispersion is neutral until it is set.
    for (const uint32_t disp : {kFreqDisp, kResDisp, kEnvAmtModDisp, kLfoModDisp, kPolyModDisp})
    {
        EXPECT_FLOAT_EQ(filter.GetParam(disp).NormalizedToPlain(0.0f), -1.0f);
        EXPECT_FLOAT_EQ(filter.GetParam(disp).GetPlainValue(), 0.0f);
    }
    for (const uint32_t other : {kFreq, kRes, kEnvAmt, kKeyFolOn, kFreqDispAmt, kModDispAmt})
        EXPECT_EQ(filter.GetParam(other).GetPlainValue(), 0.0f);
}
} // namespace
} // namespace Talvesk::Processor
