/*
 * Runs stereo audio through two clocked lines of cells whose clock an LFO sweeps, which yields a
 * moving delay mixed with the dry signal. Setup and reset design the filters and put the lines at
 * rest; the prepare step turns mode, rate and depth into a range of cell periods; the process step
 * filters, distorts and adds hiss, runs the lines, filters again and mixes. Both channels share
 * one random generator and most filter coefficients but keep their own line and filter states.
 * With silent input and no hiss the effect can sleep, while the sweep, line clocks and generator
 * still advance as if awake.
 */
#include "processorsdk/tools/dsp/effects/CorvelChorus.h"

#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/effects/EffectParams.h"
#include "processorsdk/tools/dsp/generators/GeneratorRandom.h"
#include "processorsdk/tools/dsp/tables/RateTables.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::dsp
{
namespace
{
// Resting level of the cells: added to what enters a line and taken off what leaves it.
constexpr float kCellBias = -6.960326f;
constexpr float kHalfPi = 1.5707964f;
// Tangent and sine arguments of the single-precision designs stay below this (just under pi/2
// and pi), so a low sample rate cannot flip a pole outside the unit circle.
constexpr float kMaxHalfAngle = 1.5393804f; // 0.49 pi
constexpr float kMaxAngle = 3.0787608f;     // 0.98 pi

// Settings of the modes 0 to 2, used as the index; mode 3 takes its values from the parameters.
// The clocks are those of a 128-cell line.
struct FixedMode
{
    float rate;
    float waveform;
    float spread;
    float maxClock;
    float minClock;
};
constexpr FixedMode kFixedModes[3] = {
    {0.40896f, 1.0f, 180.0f, 119030.0f, 23227.0f},
    {0.74727f, 1.0f, 180.0f, 119030.0f, 23227.0f},
    {8.016f, 0.0f, 0.0f, 42446.0f, 36846.0f},
};

// All-pole low-pass of order 4 by the prewarped bilinear transform (prewarped at 9.5 kHz, the
// prototype scaled down below Nyquist at low sample rates).
IirCoefficients<4> FourthOrderLowPass(double inSampleRate)
{
    constexpr double kPrewarp = 59690.26207923889;
    // Scaling each prototype coefficient by a power of r moves the cutoff down by r, and the same
    // r lowers the prewarp frequency passed to BilinearK.
    const double r = PrototypeScale(kPrewarp, inSampleRate);
    const double p1 = 4.309848713808456e-5 * r;
    const double p2 = 8.699535371444339e-10 * r * r;
    const double p3 = 1.053822803240835e-14 * r * r * r;
    const double p4 = 5.875199526718142e-20 * r * r * r * r;
    constexpr double g = 0.9992352916103167;
    const double k = BilinearK(kPrewarp / r, inSampleRate);
    const double k2 = k * k;
    const double k3 = k2 * k;
    const double k4 = k2 * k2;
    const double d0 = 1.0 + p1 * k + p2 * k2 + p3 * k3 + p4 * k4;
    IirCoefficients<4> c;
    // The binomial weights place all four zeros at Nyquist. They sum to 16, as do the denominator
    // terms before division by d0, so the gain at DC is exactly g.
    const double binomial[5] = {1.0, 4.0, 6.0, 4.0, 1.0};
    for (int j = 0; j < 5; ++j)
        c.b[j] = static_cast<float>(g * binomial[j] / d0);
    // The denominator is divided by d0 and its leading 1 is implied: a[0] belongs to the
    // one-sample delay.
    c.a[0] = static_cast<float>((4.0 + 2.0 * p1 * k - 2.0 * p3 * k3 - 4.0 * p4 * k4) / d0);
    c.a[1] = static_cast<float>((6.0 - 2.0 * p2 * k2 + 6.0 * p4 * k4) / d0);
    c.a[2] = static_cast<float>((4.0 - 2.0 * p1 * k + 2.0 * p3 * k3 - 4.0 * p4 * k4) / d0);
    c.a[3] = static_cast<float>((1.0 - p1 * k + p2 * k2 - p3 * k3 + p4 * k4) / d0);
    return c;
}

// Order 5, prewarped at 10 kHz.
IirCoefficients<5> FifthOrderLowPass(double inSampleRate)
{
    constexpr double kPrewarp = 62831.854820251465;
    // Same construction as the fourth-order design, one order higher.
    const double r = PrototypeScale(kPrewarp, inSampleRate);
    const double p1 = 5.029699235399508e-5 * r;
    const double p2 = 1.192873811356072e-9 * r * r;
    const double p3 = 1.624648773043822e-14 * r * r * r;
    const double p4 = 1.306339604984537e-19 * r * r * r * r;
    const double p5 = 3.189219180616161e-25 * r * r * r * r * r;
    constexpr double g = 0.8862673237310055;
    const double k = BilinearK(kPrewarp / r, inSampleRate);
    const double k2 = k * k;
    const double k3 = k2 * k;
    const double k4 = k2 * k2;
    const double k5 = k4 * k;
    const double d0 = 1.0 + p1 * k + p2 * k2 + p3 * k3 + p4 * k4 + p5 * k5;
    IirCoefficients<5> c;
    // These sum to 32, matching the denominator at DC, so the passband starts at g, about 0.886.
    const double binomial[6] = {1.0, 5.0, 10.0, 10.0, 5.0, 1.0};
    for (int j = 0; j < 6; ++j)
        c.b[j] = static_cast<float>(g * binomial[j] / d0);
    c.a[0] = static_cast<float>(
        (5.0 + 3.0 * p1 * k + p2 * k2 - p3 * k3 - 3.0 * p4 * k4 - 5.0 * p5 * k5) / d0);
    c.a[1] = static_cast<float>(
        (10.0 + 2.0 * p1 * k - 2.0 * p2 * k2 - 2.0 * p3 * k3 + 2.0 * p4 * k4 + 10.0 * p5 * k5) /
        d0);
    c.a[2] = static_cast<float>(
        (10.0 - 2.0 * p1 * k - 2.0 * p2 * k2 + 2.0 * p3 * k3 + 2.0 * p4 * k4 - 10.0 * p5 * k5) /
        d0);
    c.a[3] = static_cast<float>(
        (5.0 - 3.0 * p1 * k + p2 * k2 + p3 * k3 - 3.0 * p4 * k4 + 5.0 * p5 * k5) / d0);
    c.a[4] = static_cast<float>((1.0 - p1 * k + p2 * k2 - p3 * k3 + p4 * k4 - p5 * k5) / d0);
    return c;
}

} // namespace

CorvelChorus::CorvelChorus(bool inRandomPhase, uint32_t inCells)
    : ModuleContainer<EffectLfo>("CorvelChorus", 4, 2, MakeParamsAtBuild(kCorvelChorusParams)),
      mCells(std::max(inCells, kMinCells))
{
    // Must precede the phase draws below, which use the generator.
    SetRandomSeed(DrawRandomSeed());

    EffectLfo& lfo = GetLfo();
    constexpr int32_t kLinear = ModuleParam::eKindLinear;
    lfo.ConfigureParam(LfoParam::kRateUnSynced, kLinear, 0.0f, 100.0f, 1.0f, 0.5f, false);
    lfo.SetParamValue(LfoParam::kStereoSpread, 180.0f);
    lfo.SetParamValue(LfoParam::kWaveform, 1.0f);
    lfo.SetParamValue(LfoParam::kRateUnSynced, 0.5f);
    lfo.SetParamValue(LfoParam::kStereo, 1.0f);
    // The second phase is the one that stays; the first draw just moves the generator on. The
    // factor is about 2^-32, which maps a 32-bit number to 0 to 360 degrees.
    for (int draw = 0; draw < 2; ++draw)
    {
        const float phase =
            inRandomPhase ? static_cast<float>(NextRandom()) * 2.3283064e-10f * 360.0f : 0.0f;
        lfo.SetParamValue(LfoParam::kPhaseInit, phase);
    }
    InstallSyncedRates(lfo, tables::SyncedRateTable);
    MarkReshapedParams(*this, kCorvelChorusParams, kChildParameterCount);
    ApplyParamStarts(*this, kCorvelChorusParams, kChildParameterCount);

    // The lines start at rest instead of at zero, which the output would read as a large step.
    for (ChannelState& channel : mChannels)
        channel.brigade.cells.assign(mCells, kCellBias);
}

// Xorshift step with shifts 13, 17 and 5. A zero state would stay zero, so the seed must not be
// zero. The awake process step draws exactly four numbers per stereo sample, a count the sleeping
// path relies on.
uint32_t CorvelChorus::NextRandom()
{
    uint32_t x = mRandomState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    mRandomState = x;
    return x;
}

// Needs mSampleRate. It also clears the filter states, since values stored under old coefficients
// would cause a transient under new ones.
void CorvelChorus::DesignFilters()
{
    const double fs = mSampleRate;
    const auto fsf = static_cast<float>(fs);
    mInputHighPass = RcHighPass(fs * 0.022259430959820747);
    mLowPass4 = FourthOrderLowPass(fs);
    // The argument is pi * f / fs for about 7.2 kHz. At 48 kHz it is 0.473; the limit takes over
    // below a rate of roughly 14.8 kHz.
    mLowPass7k2 = TanLowPass(std::tan(std::min(22726.281f / fsf, kMaxHalfAngle)));
    mBiasHighPass = RcHighPass(fs * 0.04390481114387512);
    mLowPass5 = FifthOrderLowPass(fs);
    mLowPass4k = TanLowPass(std::tan(std::min(12566.371f / fsf, kMaxHalfAngle)));
    // Band-pass centred at 10.8 kHz with unity gain at its peak, used to colour the hiss. The
    // limit takes over below a rate of about 22 kHz.
    const float w = std::min(67858.41f / fsf, kMaxAngle);
    const float alpha = std::sin(w) * 0.32258067f;
    IirCoefficients<2> hiss;
    hiss.b[0] = alpha / (1.0f + alpha);
    hiss.b[1] = 0.0f;
    hiss.b[2] = -hiss.b[0];
    hiss.a[0] = -2.0f * std::cos(w) / (1.0f + alpha);
    hiss.a[1] = (1.0f - alpha) / (1.0f + alpha);
    for (ChannelState& channel : mChannels)
    {
        channel.hissCoefficients = hiss;
        channel.inputHighPass.Clear();
        channel.lowPass4.Clear();
        channel.lowPass7k2.Clear();
        channel.bias.Clear();
        channel.lowPass5.Clear();
        channel.lowPass4k.Clear();
        channel.hiss.Clear();
    }
}

void CorvelChorus::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mSampleRate = inSampleRate;
    mBlockSize = inBlockSize;
    AllocateBlockBuffers<kNumBuffers>(inBlockSize, mBufferStorage, mBuffers.data());
    // Relies on the sample rate stored above.
    DesignFilters();
    // White noise spreads its power up to Nyquist, so growing the amplitude with the square root
    // of the rate keeps the density in the audible band constant. At 48 kHz the scale is about
    // 8.35e-4.
    mNoiseScale = 2.0f * 1.9047619e-6f * std::sqrt(inSampleRate);
    SetupBlockRamp(mWetSmoother, inSampleRate, inBlockSize);
    // The filters' tails, once every cell of the lines has been rewritten quietly.
    mSleep.SetHoldSamples(static_cast<uint64_t>(std::ceil(0.05f * inSampleRate)));
}

void CorvelChorus::Reset(bool /*inHard*/)
{
    DesignFilters();
    // The parameter is read directly because mDistP is not refreshed until the next prepare step.
    // Zero input leaves the distortion curve at DistA, so that plus the bias is the level silence
    // settles at.
    ClearToRest(FiniteOr(Own(kDistA).GetPlainValue(), 0.0f) + kCellBias);
    mSleep.Reset();
    // Forces the periods to be derived again even if no parameter changed.
    mRecompute = true;
}

// Puts both channels in the state that endless silence would lead to. The level is remembered so
// that a later change of it ends the sleep, and the tick marks restart so that the age of the cell
// contents counts from here.
void CorvelChorus::ClearToRest(float inLevel)
{
    for (ChannelState& channel : mChannels)
    {
        channel.inputHighPass.Clear();
        channel.lowPass4.Clear();
        channel.lowPass7k2.Clear();
        channel.bias.Clear();
        channel.lowPass5.Clear();
        channel.lowPass4k.Clear();
        channel.hiss.Clear();
        channel.brigade.RestAt(inLevel);
    }
    mRestLevel = inLevel;
    for (uint32_t c = 0; c < 2; ++c)
        mLoudTicks[c] = mChannels[c].brigade.tickCount;
}

// Uses the first modulation sample for the whole block; the smoother supplies the ramp. A
// non-finite value becomes 0, fully dry.
float CorvelChorus::ModulatedWetMix(const ModuleProcessContext& inContext)
{
    float value = Own(kWetMix).GetPlainValue();
    if (IsModulationConnected(inContext, 2))
        value = Own(kWetMix).GetModulatedValue(inContext.inputs[2][0]);
    return FiniteOr(value, 0.0f);
}

bool CorvelChorus::PrepareBlock(ModuleProcessContext& ioContext)
{
    EffectLfo& lfo = GetLfo();
    const bool depthModulated = ioContext.numInputs > 3 && IsModulationConnected(ioContext, 3);
    // A modulated depth can move in any block, so it is derived again each time.
    const bool recompute = depthModulated || mRecompute;
    const bool modeChanged = OwnChanged(kModeSelector);
    if (modeChanged || OwnChanged(kRateHz) || OwnChanged(kMidiSync) || OwnChanged(kRateSync) ||
        OwnChanged(kDepthMs) || OwnChanged(kManLFOPhase) || recompute)
    {
        // Truncation picks the mode: 2.7 becomes 2, and a non-finite value 0.
        mMode = static_cast<int32_t>(
            std::clamp(FiniteOr(Own(kModeSelector).GetPlainValue(), 0.0f), 0.0f, 3.0f));
        const auto cells = static_cast<float>(mCells);
        if (mMode == 3)
        {
            lfo.SetParamValue(LfoParam::kStereoSpread, Own(kManLFOPhase).GetPlainValue());
            lfo.SetParamValue(LfoParam::kWaveform, 1.0f);
            if (modeChanged || OwnChanged(kRateHz) || OwnChanged(kMidiSync) ||
                OwnChanged(kRateSync))
            {
                if (Own(kMidiSync).GetNormalized() >= 0.5f)
                {
                    lfo.SetParamNormalized(LfoParam::kMidiSync, 1.0f);
                    lfo.SetParamValue(LfoParam::kRateSynced, Own(kRateSync).GetPlainValue());
                }
                else
                {
                    lfo.SetParamNormalized(LfoParam::kMidiSync, 0.0f);
                    mRate = Own(kRateHz).GetPlainValue();
                    lfo.SetParamValue(LfoParam::kRateUnSynced, mRate);
                }
            }
            if (modeChanged || OwnChanged(kDepthMs) || recompute)
            {
                float depth = Own(kDepthMs).GetPlainValue();
                if (depthModulated)
                    depth = Own(kDepthMs).GetModulatedValue(ioContext.inputs[3][0]);
                // The sweep is centred on about 3.29 ms. If its low end falls under 0.1 ms the
                // whole range shifts up, keeping its width: depth 8 gives -0.71 to 7.29, shifted
                // to 0.1 to 8.1 ms.
                const float d = 0.5f * FiniteOr(depth, 0.0f);
                float lo = 3.2930934f - d;
                float hi = 3.2930934f + d;
                const float e = std::min(std::max(0.1f - lo, 0.0f), 100.0f);
                lo = std::clamp(lo + e, 0.1f, 100.0f);
                hi = std::clamp(hi + e, 0.1f, 100.0f);
                // Milliseconds over the whole line become seconds per cell, so the delay does not
                // depend on the number of cells.
                mMinPeriod = 1.0f / ((999.99994f / lo) * cells);
                mPeriodSpan = 1.0f / ((999.99994f / hi) * cells) - mMinPeriod;
            }
        }
        else
        {
            const FixedMode& mode = kFixedModes[mMode];
            lfo.SetParamNormalized(LfoParam::kMidiSync, 0.0f);
            lfo.SetParamValue(LfoParam::kWaveform, mode.waveform);
            lfo.SetParamValue(LfoParam::kStereoSpread, mode.spread);
            // Scaling the clock by cells/128 keeps the delay of the 128-cell line at any length:
            // the first mode sweeps from 128/119030 s, about 1.08 ms, to 128/23227 s, about 5.51
            // ms.
            mMinPeriod = 1.0f / ((cells * 0.0078125f) * mode.maxClock);
            mPeriodSpan = 1.0f / ((cells * 0.0078125f) * mode.minClock) - mMinPeriod;
            mRate = mode.rate;
            lfo.SetParamValue(LfoParam::kRateUnSynced, mode.rate);
        }
    }
    // Stays set for one block after the modulation is disconnected, so the depth returns to its
    // knob value.
    mRecompute = depthModulated;

    // The bottom of the range means no hiss at all instead of its lowest dB value. The exact zero
    // matters: the sleep test compares against it.
    if (OwnChanged(kNoiseGaindB))
        mNoiseGain = Own(kNoiseGaindB).GetNormalized() > 0.0f
                         ? std::pow(10.0f, 0.05f * Own(kNoiseGaindB).GetPlainValue())
                         : 0.0f;
    if (OwnChanged(kOutputGainLin))
        mOutputGain = FiniteOr(Own(kOutputGainLin).GetPlainValue(), 1.0f);
    if (OwnChanged(kDistA) || OwnChanged(kDistB))
    {
        mDistP = FiniteOr(Own(kDistA).GetPlainValue(), 0.0f);
        mDistQ = FiniteOr(Own(kDistB).GetPlainValue(), 0.0f);
        mDistortionActive = std::fabs(mDistP) > 1e-6f || std::fabs(mDistQ) > 1e-6f;
        mDistLimit = MonotonicLimit(mDistP, mDistQ);
    }
    return true;
}

// An LFO value of -1 gives the shortest period and +1 the longest. In the first mode, with 128
// cells at 48 kHz, that is about 2.48 and 0.48 ticks per sample. The sweep is linear in the
// period, and so in delay, not in clock frequency.
float CorvelChorus::Ticks(float inLfo) const
{
    // Cell period from the sweep. The LFO's own parameters are reachable from outside and can
    // push its output past -1..1 (a zero or negative period would tick without end); the line
    // bounds the ticks per sample.
    const float period = mMinPeriod + mPeriodSpan * (1.0f + inLfo) * 0.5f;
    return 1.0f / (period * mSampleRate);
}

float CorvelChorus::RunBrigade(Brigade& ioBrigade, float inInput, float inLfo) const
{
    const float held = ioBrigade.Step(Ticks(inLfo), inInput);
    // Removing the distortion offset along with the bias makes a line resting at that level read
    // as zero.
    return (held - (mDistP + kCellBias)) * 1.15f;
}

bool CorvelChorus::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t n = FramesToProcess(ioContext, mBlockSize);
    SilenceOutputsFrom(ioContext, n);
    if (n == 0)
        return true;
    const float* inputs[2] = {};
    if (!StereoInputPair(ioContext, inputs))
    {
        // Without a usable input the block ends before the LFO and the lines move, so they
        // continue from here later.
        SilenceOutputsFrom(ioContext, 0);
        return true;
    }

    // 1. The sweep, one value per sample.
    float* lfoInputs[3] = {nullptr, nullptr, nullptr};
    float* lfoOutputs[2] = {mBuffers[kLfoOut], mBuffers[kLfoOut + 1]};
    // Runs ahead of the sleep test so that the sweep keeps its phase during silence.
    RunBrigadeSweep(GetLfo(), ioContext, lfoInputs, 3, lfoOutputs[0], lfoOutputs[1], n);

    // 2, 3. The equal-power crossfade.
    const bool knobOn = Own(kWetMixKnobOn).GetNormalized() >= 0.5f;
    const bool first = IsSetupChanged();
    // A fresh setup starts at the wanted mix instead of fading towards it.
    if (first)
        mWetSmoother.ResetTo(ModulatedWetMix(ioContext));
    float* wetGain = mBuffers[kWetGain];
    float* dryGain = mBuffers[kDryGain];
    if (knobOn)
    {
        const float target = ModulatedWetMix(ioContext);
        if (static_cast<double>(target) != mWetSmoother.target)
            mWetSmoother.SetTarget(target);
        // Also when the crossfade was just switched on: the gain buffers were not kept up to
        // date while it was off.
        if (mWetSmoother.target != mWetSmoother.current || first || OwnChanged(kWetMixKnobOn))
        {
            // The mix is first ramped into the wet buffer, then replaced in place by its sine,
            // with the cosine as dry gain. Their squares sum to 1: a mix of 0.5 gives about 0.707
            // for both.
            mWetSmoother.ProcessBlock(wetGain, n);
            for (uint32_t i = 0; i < n; ++i)
                SinCosF(wetGain[i] * kHalfPi, wetGain[i], dryGain[i]);
        }
    }

    // Silence in, the hiss off: the lines settle at the level silence gives them, which the
    // output reads as exactly zero (unless a distortion offset below its threshold leaves a
    // step between the two). Only from that rest can the effect sleep.
    const float restInput = (mDistortionActive ? mDistP : 0.0f) + kCellBias;
    // The dry inputs are tested as well, since they are mixed into the output and sound there
    // would be lost by skipping the block.
    const bool quiet = mNoiseGain == 0.0f && (restInput - (mDistP + kCellBias)) == 0.0f &&
                       SilenceSleep::IsSilent(inputs[0], inputs[1], n) &&
                       SilenceSleep::IsSilent(DryInput(0, inputs[0]), DryInput(1, inputs[1]), n);
    // A new distortion offset moves the rest level; the cells then hold the old one and have to be
    // run through again.
    if (mSleep.SkipBlock(quiet && restInput == mRestLevel))
    {
        // At rest the lines' cells keep their level: only their clocks and the hiss's
        // generator (four draws a sample) move on.
        for (uint32_t c = 0; c < 2; ++c)
        {
            const float* lfo = lfoOutputs[c];
            Brigade& brigade = mChannels[c].brigade;
            for (uint32_t i = 0; i < n; ++i)
                brigade.Coast(Ticks(FiniteOr(lfo[i], 0.0f)), restInput);
        }
        // Two draws per sample in each of two channels, so 64 frames skip 256 numbers and the hiss
        // continues with the same sequence as without sleep.
        mRandomState = XorShift32::Advance(mRandomState, uint64_t{4} * n);
        SilenceOutputsFrom(ioContext, 0);
        return true;
    }

    // 4. Per channel: input filters, distortion, hiss, the line, reconstruction.
    const float noise = mNoiseScale * mNoiseGain;
    float peak = 0.0f;
    for (uint32_t c = 0; c < 2; ++c)
    {
        ChannelState& channel = mChannels[c];
        const float* input = inputs[c];
        const float* lfo = lfoOutputs[c];
        float* wet = mBuffers[kWetOut + c];
        // Taken from the first LFO value of the block: -1 gives 0, 0 gives 50 and +1 gives 100.
        const float hissLevel = 50.0f * FiniteOr(lfo[0], 0.0f) + 50.0f;
        for (uint32_t i = 0; i < n; ++i)
        {
            float x = TickIir(mInputHighPass, channel.inputHighPass, input[i]);
            x = TickIir(mLowPass4, channel.lowPass4, x);
            x = TickIir(mLowPass7k2, channel.lowPass7k2, x);
            if (mDistortionActive)
            {
                // Beyond its turning points the cubic folds back and then grows as x^3; a
                // bucket-brigade line saturates there instead.
                x = std::clamp(x, -mDistLimit, mDistLimit);
                // Expands to x - P * x^2 - Q * x^3 + P. Zero input therefore yields P, the offset
                // that the rest level and RunBrigade account for.
                x = (1.0f - (mDistP + mDistQ * x) * x) * x + mDistP;
            }
            // Maps the random number to -1 to 1 before scaling. Both numbers are drawn even when
            // the hiss is off, which keeps the generator's position predictable.
            const float wa =
                (2.0f * static_cast<float>(NextRandom()) * 2.3283064e-10f - 1.0f) * noise;
            const float wb =
                (2.0f * static_cast<float>(NextRandom()) * 2.3283064e-10f - 1.0f) * noise;
            // The first noise passes unfiltered, the second through the band-pass at a level that
            // follows the sweep.
            const float hiss = wa + hissLevel * TickIir(channel.hissCoefficients, channel.hiss, wb);
            const float s = x + hiss + kCellBias;
            const float out = RunBrigade(channel.brigade, s, FiniteOr(lfo[i], 0.0f));
            // The high-pass takes out a constant offset left after the line, before the two
            // reconstruction low-passes.
            float y = TickIir(mBiasHighPass, channel.bias, out);
            y = TickIir(mLowPass5, channel.lowPass5, y);
            wet[i] = TickIir(mLowPass4k, channel.lowPass4k, y);
            if (quiet)
                peak = PeakOf(PeakOf(PeakOf(peak, s - restInput), out), wet[i]);
        }
    }
    // Until every cell (and the three the output reads behind them) was written quietly the
    // lines may still hold sound; asleep they rest.
    const bool loud = !quiet || !(peak < mSleep.GetFlushThreshold());
    // The age of the contents is counted in ticks, not samples, because the clock varies: a line
    // of 1024 cells needs 1028 ticks since its last loud block. The negated comparison makes a NaN
    // peak count as loud.
    bool rewritten = true;
    for (uint32_t c = 0; c < 2; ++c)
    {
        const uint64_t ticks = mChannels[c].brigade.tickCount;
        if (loud)
            mLoudTicks[c] = ticks;
        rewritten = rewritten && ticks - mLoudTicks[c] >= uint64_t{mCells} + 4;
    }
    // An infinite peak keeps the effect awake while old sound may still be in the cells, even if
    // the output is already quiet. When sleep begins, the remaining traces are replaced by the
    // exact rest state.
    if (mSleep.AfterBlock(quiet, rewritten || mSleep.IsAsleep() ? peak : INFINITY, n))
        ClearToRest(restInput);

    // 5, 6. Output.
    float* out0 = ioContext.Output(0);
    float* out1 = ioContext.Output(1);
    // With no right output, both wet channels are averaged into this buffer so that neither is
    // lost.
    float* wet0 = mBuffers[kWetOut];
    const float* wet1 = mBuffers[kWetOut + 1];
    if (out1 == nullptr)
        for (uint32_t i = 0; i < n; ++i)
            wet0[i] = (wet1[i] + wet0[i]) * 0.5f;
    float* outs[2] = {out0, out1};
    for (uint32_t c = 0; c < 2; ++c)
    {
        float* out = outs[c];
        if (out == nullptr)
            continue;
        const float* wet = mBuffers[kWetOut + c];
        const float* dry = DryInput(c, inputs[c]);
        // With the knob off both parts are mixed at a fixed 0.70795, about -3 dB, and the wet
        // amount has no influence.
        if (knobOn)
            for (uint32_t i = 0; i < n; ++i)
                out[i] = (dryGain[i] * dry[i] + wetGain[i] * wet[i]) * mOutputGain;
        else
            for (uint32_t i = 0; i < n; ++i)
                out[i] = (wet[i] + dry[i]) * 0.70795f * mOutputGain;
    }
    return true;
}
} // namespace Talvesk::dsp
