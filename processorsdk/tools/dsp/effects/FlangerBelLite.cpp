/*
 * Models a two-channel bucket-brigade flanger. The input is mixed, scaled and low-passed, then
 * stepped through a line whose clock follows the LFO; the line's output is filtered, partly fed
 * back and blended with the dry signal. SetProcessingSetup designs the filters, Reset puts lines
 * and filters at their rest point, and PrepareBlock reads the parameters and fills the wet and dry
 * gain buffers that ProcessBlock uses. On lasting silence the lines stop running while sweep and
 * clocks move on, and mSettled holds the state that a wake restores.
 */
#include "processorsdk/tools/dsp/effects/FlangerBelLite.h"

#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/effects/EffectParams.h"
#include "processorsdk/tools/dsp/tables/RateTables.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
// The level of a line cell without signal: RunBrigade centres its feed on it, and Reset and the
// sleeping path use the same value.
constexpr float kCellBias = -7.2400002f;
// Upper end of the control voltage before "ManualRange" is subtracted, and also the sum of both
// channels' voltages when the modulation is reversed.
constexpr float kTopVoltage = 5.45f;

// Third-order all-pole low-pass by the prewarped bilinear transform, prototype
// g / (1 + p1 s + p2 s^2 + p3 s^3) prewarped at inPrewarp (scaled down below Nyquist at low
// sample rates).
IirCoefficients<3> ThirdOrderLowPass(double inPrewarp, double inSampleRate, double inP1,
                                     double inP2, double inP3, double inThreeP3, double inG,
                                     double inThreeG)
{
    const double r = PrototypeScale(inPrewarp, inSampleRate);
    const double k = BilinearK(inPrewarp / r, inSampleRate);
    const double p1 = inP1 * r;
    const double p2 = inP2 * r * r;
    const double p3 = inP3 * r * r * r;
    const double threeP3 = inThreeP3 * r * r * r;
    const double k2 = k * k;
    const double k3 = k2 * k;
    // Replacing s by k (z - 1) / (z + 1) and multiplying by (z + 1)^3 makes d0 the factor of z^3;
    // dividing everything by it leaves a leading 1, as TickIir expects.
    const double d0 = 1.0 + p1 * k + p2 * k2 + p3 * k3;
    IirCoefficients<3> c;
    // The numerator is g (1 + z^-1)^3, hence the pattern 1, 3, 3, 1. At DC the section passes
    // exactly g, up to rounding.
    c.b[0] = static_cast<float>(inG / d0);
    c.b[3] = c.b[0];
    c.b[1] = static_cast<float>(inThreeG / d0);
    c.b[2] = c.b[1];
    c.a[0] = static_cast<float>((3.0 + p1 * k - p2 * k2 - threeP3 * k3) / d0);
    c.a[1] = static_cast<float>((3.0 - p1 * k - p2 * k2 + threeP3 * k3) / d0);
    c.a[2] = static_cast<float>((1.0 - p1 * k + p2 * k2 - p3 * k3) / d0);
    return c;
}

void SetupSlew(SmootherSRL& ioSmoother, float inSampleRate)
{
    ioSmoother.time = 0.01f;
    ioSmoother.range = 1.0f;
    ioSmoother.samplesPerTick = 1;
    ioSmoother.sampleRate = inSampleRate;
    ioSmoother.UpdateCoefficients();
}
} // namespace

FlangerBelLite::FlangerBelLite(std::string inName)
    : ModuleContainer<EffectLfo>(std::move(inName), 4, 2, MakeParams(kFlangerBelLiteParams))
{
    constexpr int32_t kLinear = ModuleParam::eKindLinear;
    EffectLfo& lfo = GetLfo();
    lfo.ConfigureParam(LfoParam::kRateUnSynced, kLinear, 0.0f, 10.0f, 1.0f, 0.5f, false);
    lfo.SetParamValue(LfoParam::kRateUnSynced, 0.5f);
    lfo.SetParamValue(LfoParam::kStereoSpread, 0.0f);
    lfo.SetParamValue(LfoParam::kWaveform, 1.0f);
    lfo.SetParamValue(LfoParam::kStereo, 1.0f);
    InstallSyncedRates(lfo, tables::SyncedRateTable);
    // Table indexes count the flanger's own records, while identifiers start with the LFO's, so
    // the child's count is the offset.
    MarkReshapedParams(*this, kFlangerBelLiteParams, kChildParameterCount);
}

// Maps a control voltage to the line's clock in Hz: a higher voltage gives a faster clock and so a
// shorter delay. The rational term approximates tanh, which flattens both ends of the exponential.
// A voltage near 3.21 makes x zero and gives about 134 kHz; the clamped ends give about 23 kHz and
// 820 kHz.
float FlangerBelLite::ClockFrequency(float inControlVoltage)
{
    const float x = 0.47320858f * std::clamp(inControlVoltage, -0.625f, 8.0f) - 1.5199747f;
    const float x2 = x * x;
    const float t = std::clamp(x * (27.0f + x2) / (27.0f + 9.0f * x2), -1.0f, 1.0f);
    return 0.5f * std::exp(12.49773f + 1.822222f * t);
}

void FlangerBelLite::DesignFilters()
{
    const double fs = mSampleRate;

    // Input low-pass: a double real pole at about 22.6 kHz, prewarped at 12 kHz.
    {
        constexpr double kPrewarp = 75398.22578430176;
        const double r = PrototypeScale(kPrewarp, fs);
        const double k = BilinearK(kPrewarp / r, fs);
        const double k2 = k * k;
        // w0 and the pole sum scaled down with the prototype (w0^2 / r^2, c / r).
        const double w0Squared = 20119712681.584007 / (r * r);
        const double twiceW0Squared = 40239425363.168015 / (r * r);
        const double c = 283687.9460363729 / r;
        const double d = k2 + c * k + w0Squared;
        // The numerator is w0^2 (1 + z^-1)^2, hence the ratio 1 : 2 : 1 and a gain of one at DC.
        mInputLowPass.b[0] = static_cast<float>(w0Squared / d);
        mInputLowPass.b[2] = mInputLowPass.b[0];
        mInputLowPass.b[1] = 2.0f * mInputLowPass.b[0];
        mInputLowPass.a[0] = static_cast<float>((twiceW0Squared - 2.0 * k2) / d);
        mInputLowPass.a[1] = static_cast<float>((k2 - c * k + w0Squared) / d);
    }
    // RcHighPass and RcLowPass take h = 2 fs / wc, so each factor here is 2 / wc: 0.0439 means
    // 45.6 rad/s or 7.25 Hz, and 0.6366 further down means 0.5 Hz. The sample rate is multiplied
    // in, so the corners stay put when it changes.
    mBiasHighPass = RcHighPass(fs * 0.04390481114387512);
    // Prewarped at 14 kHz, the next one at 12 kHz. Both have a DC gain close to -1, so each
    // inverts and the pair restores the polarity.
    mLowPass1 = ThirdOrderLowPass(87964.59674835205, fs, 9.462594457946725e-6,
                                  9.471978209345218e-11, 2.818488562251638e-16,
                                  8.455465686754914e-16, -1.000431052565412, -3.001293157696235);
    mLowPass2 = ThirdOrderLowPass(75398.22578430176, fs, 2.147780311111264e-5,
                                  2.866020602968163e-10, 1.349645547014801e-15,
                                  4.048936641044401e-15, -1.000269465427823, -3.000808396283469);
    mHighPassHalfHz = RcHighPass(fs * 0.6366197466850281);
    mHighPass380 = RcHighPass(fs * 0.0008376575424335897);
    mHighPass11 = RcHighPass(fs * 0.028937259688973427);
    mLowPass7k6 = RcLowPass(fs * 4.188287857687101e-5);
}

// Zeroes the filters but leaves the lines and the regeneration value alone. The circuit's rest
// point is not zero; Reset sets it.
void FlangerBelLite::ClearFilterStates()
{
    for (ChannelState& channel : mChannels)
    {
        channel.input.Clear();
        channel.bias.Clear();
        channel.lowPass1.Clear();
        channel.lowPass2.Clear();
        channel.highPassHalfHz.Clear();
        channel.highPass380.Clear();
        channel.highPass11.Clear();
        channel.lowPass7k6.Clear();
    }
}

void FlangerBelLite::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mSampleRate = inSampleRate;
    mBlockSize = inBlockSize;
    AllocateBlockBuffers<kNumBuffers>(inBlockSize, mBufferStorage, mBuffers.data());
    DesignFilters();
    ClearFilterStates();
    SetupSlew(mVoltageSmoothers[0], inSampleRate);
    SetupSlew(mVoltageSmoothers[1], inSampleRate);
    SetupSlew(mInputMixSmoother, inSampleRate);
    SetupBlockRamp(mWetSmoother, inSampleRate, inBlockSize);
    // The filters' tails after the line (256 cells at the slowest clock take about 12 ms).
    mSleep.SetHoldSamples(static_cast<uint64_t>(std::ceil(0.05f * inSampleRate)));
    // The output stage's offset leaves a slow half-hertz high-pass tail on silence: settled is
    // below -100 dB, still far below hearing.
    mSleep.SetFlushThreshold(1.0e-5f);
}

void FlangerBelLite::Reset(bool /*inHard*/)
{
    for (ChannelState& channel : mChannels)
    {
        // The line rests at the bias, not at zero: zeroed cells would come out as a large step
        // once the output offset is added.
        channel.brigade.RestAt(kCellBias);
        channel.regeneration = 0.0f;
        channel.input.Clear();
        channel.lowPass1.Clear();
        channel.lowPass2.Clear();
        // Start at the circuit's rest point so that silence stays silent from the first sample.
        channel.bias.s[0] = -0.12f;
        // The bias filter's value follows from the line: an idle cell plus 7.36 is 0.12, and a
        // state of -0.12 cancels it in a high-pass whose b0 is nearly 1.
        channel.highPassHalfHz.s[0] = 8.9e-6f;
        channel.highPass380.Clear();
        channel.highPass11.Clear();
        channel.lowPass7k6.Clear();
    }
    // The smoothers jump to the current parameter values, so a reset start has no fade left over
    // from before.
    mInputMixSmoother.ResetTo(FiniteOr(Own(kStereoInputMix).GetPlainValue(), 0.0f));
    mWetSmoother.ResetTo(FiniteOr(Own(kMixWet).GetPlainValue(), 0.0f));
    // Gives a wake a valid state to restore even before the flanger has settled for the first
    // time.
    mSettled = mChannels;
    mSleep.Reset();
}

// Puts back the lines and filters saved at settling but keeps the clock phase and tick count,
// which Coast has moved on since. Both are copied out first because `moving` refers to the very
// state that is overwritten.
void FlangerBelLite::WakeFromSettled()
{
    for (uint32_t c = 0; c < 2; ++c)
    {
        const Brigade& moving = mChannels[c].brigade;
        const float phase = moving.phase;
        const uint64_t ticks = moving.tickCount;
        mChannels[c] = mSettled[c];
        mChannels[c].brigade.phase = phase;
        mChannels[c].brigade.tickCount = ticks;
    }
}

bool FlangerBelLite::PrepareBlock(ModuleProcessContext& ioContext)
{
    EffectLfo& lfo = GetLfo();
    // The four sweep parameters are handled together, since a change of "AutoSync" also decides
    // which of the two rates the LFO must be given.
    if (OwnChanged(kAutoRateUnSync) || OwnChanged(kAutoRateSync) || OwnChanged(kAutoSync) ||
        OwnChanged(kAutoDepth))
    {
        if (Own(kAutoSync).GetNormalized() >= 0.5f)
        {
            lfo.SetParamNormalized(LfoParam::kMidiSync, 1.0f);
            lfo.SetParamValue(LfoParam::kRateSynced, Own(kAutoRateSync).GetPlainValue());
        }
        else
        {
            mFreeRate = Own(kAutoRateUnSync).GetPlainValue();
            lfo.SetParamNormalized(LfoParam::kMidiSync, 0.0f);
            lfo.SetParamValue(LfoParam::kRateUnSynced, mFreeRate);
        }
        mDepth = FiniteOr(Own(kAutoDepth).GetPlainValue(), 0.0f);
    }

    // Modulation of the manual range and of the wet mix is read once per block, from the first
    // sample of inputs 3 and 2.
    float manual = Own(kManualRange).GetPlainValue();
    if (IsModulationConnected(ioContext, 3))
        manual = Own(kManualRange).GetModulatedValue(ioContext.inputs[3][0]);
    mManual = FiniteOr(manual, 0.0f);

    float wetValue = Own(kMixWet).GetPlainValue();
    if (IsModulationConnected(ioContext, 2))
        wetValue = Own(kMixWet).GetModulatedValue(ioContext.inputs[2][0]);
    wetValue = FiniteOr(wetValue, 0.0f);
    // The target is set again only when it differs, so a ramp already under way is not restarted
    // in each block.
    if (static_cast<double>(wetValue) != mWetSmoother.target)
        mWetSmoother.SetTarget(wetValue);
    // At rest the gain buffers are not rewritten and ProcessBlock reads what they hold, so no
    // other step may use them as scratch space.
    if (mWetSmoother.target != mWetSmoother.current || IsSetupChanged())
    {
        const uint32_t n = FramesToProcess(ioContext, mBlockSize);
        float* wet = mBuffers[kWetGain];
        float* dry = mBuffers[kDryGain];
        if (n > 0)
            mWetSmoother.ProcessBlock(wet, n);
        // Constant-power law: a wet gain of 0.6 goes with a dry gain of 0.8. The lower bound keeps
        // the root real if the wet gain exceeds 1.
        for (uint32_t i = 0; i < n; ++i)
            dry[i] = std::sqrt(std::max(1.0f - wet[i] * wet[i], 0.0f));
    }

    if (OwnChanged(kRegen))
        mRegenAmount = FiniteOr(Own(kRegen).GetPlainValue(), 0.0f);
    if (OwnChanged(kStereoInputMix))
        mInputMixSmoother.SetTarget(FiniteOr(Own(kStereoInputMix).GetPlainValue(), 0.0f));
    return true;
}

// Runs one sample through the line and its output filters. The regeneration value comes from the
// previous call and is renewed at the end, so the feedback loop is one sample longer than the line
// itself. Apart from ioChannel nothing is changed.
float FlangerBelLite::RunBrigade(ChannelState& ioChannel, float inClock, float inFiltered) const
{
    // Slow clocks raise the feedback: t is 1 up to about 23.8 kHz and 0 from about 797 kHz, which
    // moves the factor below between 1.07 and 0.85.
    const float t = std::clamp(24505.58f / inClock - 0.03076599f, 0.0f, 1.0f);
    const float u =
        (0.85f + 0.22000003f * t) * (0.74397755f * mRegenAmount) * ioChannel.regeneration -
        0.35427505f * inFiltered;
    // The quadratic term bends the two polarities differently: u = 0.5 becomes 0.47, while u =
    // -0.5 becomes -0.53, before the bias is added.
    const float g = (1.0f - 0.12f * u) * u + kCellBias;

    // The clock is passed relative to the sample rate; 134 kHz at 48 kHz is about 2.8 clock
    // periods per sample.
    const float held = ioChannel.brigade.Step(inClock / mSampleRate, g);
    // Removes the cell bias down to 0.12 and clips unevenly around it; the high-pass that follows
    // blocks the remaining offset.
    float out = std::clamp(held + 7.36f, -2.3f, 1.8f);

    out = TickIir(mBiasHighPass, ioChannel.bias, out);
    out *= 2.4650002f;
    out = TickIir(mLowPass1, ioChannel.lowPass1, out);
    out = TickIir(mLowPass2, ioChannel.lowPass2, out);
    // The wet output is tapped here. The 380 Hz and 11 Hz high-passes and the 7.6 kHz low-pass
    // shape the regeneration alone.
    const float z = TickIir(mHighPassHalfHz, ioChannel.highPassHalfHz, out);
    float v = TickIir(mHighPass380, ioChannel.highPass380, z);
    v = TickIir(mHighPass11, ioChannel.highPass11, v);
    ioChannel.regeneration = 0.52723f * TickIir(mLowPass7k6, ioChannel.lowPass7k6, v);
    return 0.6896551f * z;
}

bool FlangerBelLite::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t n = FramesToProcess(ioContext, mBlockSize);
    SilenceOutputsFrom(ioContext, n);
    if (n == 0)
        return true;
    const float* inputs[2] = {};
    if (!StereoInputPair(ioContext, inputs))
    {
        // Returning here leaves the sweep, the clocks and the lines where they were.
        SilenceOutputsFrom(ioContext, 0);
        return true;
    }

    // The mix below is linear: while a start ramp runs it takes the unramped pair, and only the
    // feed of the brigades is ramped.
    const float* startRamp = StartRamp();
    if (startRamp != nullptr)
    {
        inputs[0] = DryInput(0, inputs[0]);
        inputs[1] = DryInput(1, inputs[1]);
    }

    // Asleep, the input path and the lines are not run: the sweep, the clocks and the
    // smoothers move on, and a wake takes up the lines and filters as they were when the
    // flanger settled, with the clocks where they are now.
    const bool silent = SilenceSleep::IsSilent(inputs[0], inputs[1], n);
    // Kept from before this block's sleep handling, because it decides both the wake here and what
    // is done with the output after step 8.
    const bool wasAsleep = mSleep.IsAsleep();
    const bool skip = mSleep.SkipBlock(silent);
    // The wake has to come before step 2, which already runs the input filter on the restored
    // state.
    if (wasAsleep && !silent)
        WakeFromSettled();

    // 1. Input mix: a crossfade while the switch moves, otherwise stereo or the mono sum.
    float* mixed[2] = {mBuffers[kMonoMix], mBuffers[kMonoMix + 1]};
    if (skip)
    {
        // The fade values go unused; the call just lets the crossfade finish during sleep, so a
        // wake doesn't resume an old one.
        if (mInputMixSmoother.current != mInputMixSmoother.target)
            mInputMixSmoother.ProcessBlock(mBuffers[kFade], n);
    }
    else if (mInputMixSmoother.current != mInputMixSmoother.target)
    {
        float* fade = mBuffers[kFade];
        mInputMixSmoother.ProcessBlock(fade, n);
        // A fade of 1 is the mono mean and 0 plain stereo. With inputs 1 and 0 and a fade of 0.5,
        // the channels get 0.75 and 0.25.
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < n; ++i)
                mixed[c][i] = (inputs[c][i] + inputs[1 - c][i]) * fade[i] * 0.5f +
                              (1.0f - fade[i]) * inputs[c][i];
    }
    else if (Own(kStereoInputMix).GetPlainValue() > 0.0f)
    {
        for (uint32_t i = 0; i < n; ++i)
            mixed[0][i] = mixed[1][i] = (inputs[0][i] + inputs[1][i]) * 0.5f;
    }
    else
    {
        std::copy_n(inputs[0], n, mixed[0]);
        std::copy_n(inputs[1], n, mixed[1]);
    }

    // 2. Scaled and input-filtered signals.
    for (uint32_t c = 0; c < 2 && !skip; ++c)
    {
        float* scaled = mBuffers[kScaledInput + c];
        float* filtered = mBuffers[kFiltered + c];
        for (uint32_t i = 0; i < n; ++i)
        {
            // Step 9 takes this buffer as the dry signal, so the start ramp goes into the separate
            // feed value.
            scaled[i] = 1.07f * mixed[c][i];
            const float feed = startRamp != nullptr ? scaled[i] * startRamp[i] : scaled[i];
            filtered[i] = TickIir(mInputLowPass, mChannels[c].input, feed);
        }
    }

    // 3. The sweep, one value per sample.
    float* lfoInputs[2] = {nullptr, nullptr};
    float* lfoOutputs[2] = {mBuffers[kLfoOut], mBuffers[kLfoOut + 1]};
    RunBrigadeSweep(GetLfo(), ioContext, lfoInputs, 2, lfoOutputs[0], lfoOutputs[1], n);

    // 4..7. Control voltages, their slew limit, the mirror, the clock.
    const float top = kTopVoltage - mManual;
    const float halfDepth = 0.5f * mDepth;
    for (uint32_t c = 0; c < 2; ++c)
    {
        float* cv = mBuffers[kControlVoltage + c];
        const float* lfo = lfoOutputs[c];
        for (uint32_t i = 0; i < n; ++i)
            cv[i] = FiniteOr(top - (1.0f + lfo[i]) * halfDepth, top);
        // After a set-up the limiter starts on the first voltage instead of slewing there from an
        // old one. Index 0 is valid because empty blocks returned earlier.
        if (IsSetupChanged())
            mVoltageSmoothers[c].ResetTo(cv[0]);
        for (uint32_t i = 0; i < n; ++i)
        {
            mVoltageSmoothers[c].SetTarget(cv[i]);
            cv[i] = mVoltageSmoothers[c].NextValue();
        }
    }
    // The mirror uses the slew-limited left voltage, so 4.45 on the left gives 1.0 on the right.
    // The right channel's own smoother has still run above and follows the unmirrored sweep.
    if (Own(kReverseMod).GetNormalized() > 0.5f)
    {
        const float* left = mBuffers[kControlVoltage];
        float* right = mBuffers[kControlVoltage + 1];
        for (uint32_t i = 0; i < n; ++i)
            right[i] = kTopVoltage - left[i];
    }
    for (uint32_t c = 0; c < 2; ++c)
    {
        const float* cv = mBuffers[kControlVoltage + c];
        float* clock = mBuffers[kClock + c];
        for (uint32_t i = 0; i < n; ++i)
            clock[i] = ClockFrequency(cv[i]);
    }

    if (skip)
    {
        // Coast gets the same clock ratio as Step would, so the phase that WakeFromSettled keeps
        // matches the sweep at the moment of waking.
        for (uint32_t c = 0; c < 2; ++c)
        {
            const float* clock = mBuffers[kClock + c];
            Brigade& brigade = mChannels[c].brigade;
            for (uint32_t i = 0; i < n; ++i)
                brigade.Coast(clock[i] / mSampleRate, kCellBias);
        }
        SilenceOutputsFrom(ioContext, 0);
        return true;
    }

    // 8. The bucket brigades; on silence, the largest distance from rest of what they hold and
    // give out.
    float peak = 0.0f;
    for (uint32_t c = 0; c < 2; ++c)
    {
        ChannelState& channel = mChannels[c];
        const float* clock = mBuffers[kClock + c];
        const float* filtered = mBuffers[kFiltered + c];
        float* wetOut = mBuffers[kWetOut + c];
        for (uint32_t i = 0; i < n; ++i)
            wetOut[i] = RunBrigade(channel, clock[i], filtered[i]);
        // The peak serves the sleep decision alone, so blocks with input skip the scan over all
        // cells.
        if (!silent)
            continue;
        for (uint32_t i = 0; i < n; ++i)
            peak = PeakOf(PeakOf(peak, wetOut[i]), filtered[i]);
        // A line holding one level holds no sound (its output stage blocks the level).
        const float level = channel.brigade.cells[0];
        for (const float cell : channel.brigade.cells)
            peak = PeakOf(peak, cell - level);
    }
    // The circuit drifts on towards its exact rest, below the threshold; asleep, only input
    // wakes it.
    if (mSleep.AfterBlock(silent, wasAsleep ? 0.0f : peak, n))
        mSettled = mChannels;
    else if (wasAsleep && silent)
    {
        // Processed in full while asleep (skipping off): the output is the sleeping one.
        SilenceOutputsFrom(ioContext, 0);
        return true;
    }

    // 9. Output.
    const float* wetGain = mBuffers[kWetGain];
    const float* dryGain = mBuffers[kDryGain];
    for (uint32_t c = 0; c < 2; ++c)
    {
        float* out = ioContext.Output(c);
        if (out == nullptr)
            continue;
        const float* wetOut = mBuffers[kWetOut + c];
        const float* scaled = mBuffers[kScaledInput + c];
        // The dry path comes out near unity: 1.07 from step 2 times 0.64 times 1.4579 is about
        // 0.998. The wet signal is inverted against it and scaled by about 1.27.
        for (uint32_t i = 0; i < n; ++i)
            out[i] = std::clamp(
                -1.4579438f * (0.869f * wetGain[i] * wetOut[i] - 0.64f * dryGain[i] * scaled[i]),
                -10.0f, 10.0f);
    }
    return true;
}
} // namespace Talvesk::dsp
