/*
 * Sweeps a chain of first-order allpass stages with feedback and mixes it with the input, which
 * makes moving notches. PrepareBlock takes over the stage count, the base frequency and the LFO
 * settings; ProcessBlock then builds per-sample ramps for gain, feedback, compensation and
 * coefficients in mBuffers, and RunChannel reads them for either channel. SetProcessingSetup must
 * come before Reset, which computes the static coefficient from the sample rate. The stage memory
 * in mChannels lasts from block to block and is cleared when the stage count changes or the effect
 * falls asleep.
 */
#include "processorsdk/tools/dsp/effects/Phaser.h"

#include "processorsdk/tools/dsp/effects/EffectModule.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Talvesk::dsp
{
// Wet level by feedback, indexed by 100 times the feedback value. Entry 100 is there for the
// interpolation, which reads one entry past index 99.
const std::array<float, 101> Phaser::kCompensation{
    1.05925f, 1.05844f, 1.05763f, 1.05682f, 1.05601f, 1.0552f,  1.05439f, 1.05358f, 1.05277f,
    1.05196f, 1.05115f, 1.05035f, 1.04954f, 1.04874f, 1.04793f, 1.04713f, 1.04633f, 1.04552f,
    1.04472f, 1.04392f, 1.04312f, 1.04232f, 1.04152f, 1.04072f, 1.03992f, 1.03912f, 1.03648f,
    1.03384f, 1.03121f, 1.02858f, 1.02597f, 1.02336f, 1.02075f, 1.01815f, 1.01556f, 1.01298f,
    1.0104f,  1.00783f, 1.00526f, 1.00271f, 1.00015f, 0.99761f, 0.99507f, 0.99254f, 0.99001f,
    0.98749f, 0.98498f, 0.98247f, 0.97997f, 0.97748f, 0.97499f, 0.96924f, 0.96353f, 0.95786f,
    0.95221f, 0.9466f,  0.94102f, 0.93548f, 0.92997f, 0.92449f, 0.91904f, 0.91271f, 0.90643f,
    0.90019f, 0.89399f, 0.88784f, 0.88173f, 0.87566f, 0.86963f, 0.86364f, 0.8577f,  0.84853f,
    0.83946f, 0.83049f, 0.82161f, 0.81283f, 0.80291f, 0.79311f, 0.78343f, 0.77387f, 0.76442f,
    0.75278f, 0.74131f, 0.72778f, 0.71231f, 0.69716f, 0.68444f, 0.67194f, 0.65564f, 0.63582f,
    0.6166f,  0.59452f, 0.57324f, 0.54639f, 0.52079f, 0.49166f, 0.45709f, 0.41687f, 0.36308f,
    0.2873f,  0.2873f};

namespace
{
constexpr float kTwoPi = 6.2831855f;

} // namespace

Phaser::Phaser() : ModuleContainer<EffectLfo>("Phaser", 6, 2, MakeParams(kPhaserParams))
{
    // ProcessBlock reads one LFO value per block and channel, so the LFO is set to control rate
    // with stereo on.
    EffectLfo& lfo = GetLfo();
    lfo.SetParamNormalized(LfoParam::kStereo, 1.0f);
    lfo.SetParamNormalized(LfoParam::kControlRate, 1.0f);
    lfo.SetParamValue(LfoParam::kPhaseInit, 0.0f);
    lfo.ConfigureParam(LfoParam::kRateUnSynced, 4, 0.1f, 10.0f, 6.0f, 0.5f, false);
}

float Phaser::CoefficientFor(float inFrequency) const
{
    // A negative or runaway frequency (plain values are not clamped) would put the pole outside
    // the unit circle.
    const float w = kTwoPi * ClampCutoff(inFrequency, mSampleRate);
    // The bilinear transform of a first-order allpass. At 1000 Hz and a rate of 48000, w is 6283
    // and the result is (96000 - 6283) / (96000 + 6283) = 0.877; lower frequencies bring it closer
    // to 1.
    return (mTwiceRate - w) / (mTwiceRate + w);
}

void Phaser::UpdateStaticCoefficient()
{
    // A value that is not finite falls back to 30 Hz. The result is used directly when nothing
    // sweeps the frequency, and Reset starts the coefficient smoothers from it.
    const float frequency = FiniteOr(Own(kFreq).GetPlainValue(), 30.0f);
    mOmega = kTwoPi * frequency;
    mStaticCoefficient = CoefficientFor(frequency);
}

void Phaser::ClearStages()
{
    // previousInput and the stage outputs are the filter's whole history, including the sample
    // that is fed back.
    for (Channel& channel : mChannels)
    {
        channel.previousInput = 0.0f;
        channel.previous.fill(0.0f);
        channel.current.fill(0.0f);
    }
}

void Phaser::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mSampleRate = inSampleRate;
    mTwiceRate = 2.0f * inSampleRate;
    mBlockSize = inBlockSize;
    EffectLfo& lfo = GetLfo();
    // The flags are raised after the reset, so the LFO's next block takes up its parameters at the
    // new rate.
    lfo.SetProcessingSetup(inSampleRate, inBlockSize);
    lfo.Reset(true);
    lfo.SetSetupChanged(true);
    lfo.MarkAllParamsChanged(true);
    AllocateBlockBuffers<kNumBuffers>(inBlockSize, mBufferStorage, mBuffers.data());
    for (SmootherSRL* smoother : {&mCoefSmootherLeft, &mCoefSmootherRight})
    {
        smoother->time = 0.01f;
        smoother->range = 1.0f;
        smoother->samplesPerTick = 1;
        smoother->sampleRate = inSampleRate;
        // Comes last because it takes no arguments and can only work from the fields set above.
        smoother->UpdateCoefficients();
    }
    SetupBlockRamp(mFeedbackSmoother, inSampleRate, inBlockSize);
    SetupBlockRamp(mGainSmoother, inSampleRate, inBlockSize);
}

void Phaser::Reset(bool /*inHard*/)
{
    // The smoothers jump to the current values, so the first block does not glide in from old
    // settings. The static coefficient has to be updated before the coefficient smoothers take it.
    mFeedbackSmoother.ResetTo(FiniteOr(Own(kFeedback).GetPlainValue(), 0.0f));
    mGainSmoother.ResetTo(FiniteOr(Own(kGain).GetPlainValue(), 0.0f));
    UpdateStaticCoefficient();
    mCoefSmootherLeft.ResetTo(mStaticCoefficient);
    mCoefSmootherRight.ResetTo(mStaticCoefficient);
    ClearStages();
    mSleep.Reset();
}

bool Phaser::PrepareBlock(ModuleProcessContext& /*ioContext*/)
{
    if (OwnChanged(kFreq))
        UpdateStaticCoefficient();
    if (OwnChanged(kNPoles))
    {
        // Clamping precedes the cast because converting a negative or too large float to unsigned
        // is undefined. The lower limit of 1 is needed too: RunChannel reads index stages - 1. A
        // value of 4.7 gives 4 stages.
        const float poles = FiniteOr(Own(kNPoles).GetPlainValue(), 2.0f);
        mStages = static_cast<uint32_t>(std::clamp(poles, 1.0f, static_cast<float>(kMaxStages)));
        // Stages that were out of use would otherwise join in with old samples, and the feedback
        // tap moves to another stage.
        ClearStages();
    }
    if (OwnChanged(kLFOAmount))
    {
        // An amount of 0.8 scales the LFO output by 0.4. At zero ProcessBlock does not run the LFO
        // at all, so it does not advance.
        mHalfAmount = 0.5f * FiniteOr(Own(kLFOAmount).GetPlainValue(), 0.0f);
        mLfoActive = mHalfAmount != 0.0f;
    }
    if (OwnChanged(kStereo))
        GetLfo().SetParamValue(LfoParam::kStereoSpread, Own(kStereo).GetPlainValue());
    if (OwnChanged(kLFOWaveform))
    {
        // Clamped to 0 to 5 before the cast, then passed on as a whole number.
        mWaveform = static_cast<int32_t>(
            std::clamp(FiniteOr(Own(kLFOWaveform).GetPlainValue(), 0.0f), 0.0f, 5.0f));
        GetLfo().SetParamValue(LfoParam::kWaveform, static_cast<float>(mWaveform));
    }
    return true;
}

// Each stage computes y[n] = x[n-1] - a x[n] + a y[n-1], which has a gain of 1 at every frequency
// and shifts only the phase. A stage's last input is the last output of the stage before it, so
// one array serves as both memories. Example with a = 0.5, two stages, no feedback and a single
// input sample of 1: the first outputs are -0.5 and 0.25, the next 0.75 and -0.75.
void Phaser::RunChannel(Channel& ioChannel, const float* inInput, float* outOutput,
                        const float* inCoefficients, uint32_t inCount) const
{
    const float* feedback = mBuffers[kFeedbackBuffer];
    const float* compensation = mBuffers[kCompensationBuffer];
    const float* gain = mBuffers[kGainBuffer];
    const float* inverse = mBuffers[kInverseBuffer];
    const uint32_t stages = mStages;
    float* previous = ioChannel.previous.data();
    float* current = ioChannel.current.data();
    float previousInput = ioChannel.previousInput;
    for (uint32_t i = 0; i < inCount; ++i)
    {
        const float a = inCoefficients[i];
        const float x = inInput[i];
        // The feedback takes the last stage's output from the previous sample, as the current one
        // is not known yet.
        const float u = x + feedback[i] * previous[stages - 1];
        current[0] = previousInput - a * u + a * previous[0];
        for (uint32_t j = 1; j < stages; ++j)
        {
            current[j] = previous[j - 1] - a * current[j - 1] + a * previous[j];
            // The old value must be used as this stage's last input before it is overwritten here.
            previous[j - 1] = current[j - 1];
        }
        previousInput = u;
        // The loop stores every stage but the last, and with a single stage it does not run at
        // all.
        previous[stages - 1] = current[stages - 1];
        // The sum is divided by 1 + gain to hold the level: at a gain of 1, dry and wet count half
        // each.
        outOutput[i] = (gain[i] * compensation[i] * current[stages - 1] + x) * inverse[i];
    }
    ioChannel.previousInput = previousInput;
}

bool Phaser::ProcessBlock(ModuleProcessContext& ioContext)
{
    // Limited to the size of the ramp buffers; output samples beyond it are silenced.
    const uint32_t n = FramesToProcess(ioContext, mBlockSize);
    SilenceOutputsFrom(ioContext, n);
    if (n == 0)
        return true;
    float* gain = mBuffers[kGainBuffer];
    float* inverse = mBuffers[kInverseBuffer];
    float* feedback = mBuffers[kFeedbackBuffer];
    float* compensation = mBuffers[kCompensationBuffer];

    // 1. Gain.
    float gainValue = Own(kGain).GetPlainValue();
    if (IsModulationConnected(ioContext, 2))
        gainValue = Own(kGain).GetModulatedValue(ioContext.inputs[2][0]);
    // Checked after modulation, so a bad value from the input is caught as well as one from the
    // parameter.
    gainValue = FiniteOr(gainValue, 0.0f);
    if (static_cast<double>(gainValue) != mGainSmoother.target)
        mGainSmoother.SetTarget(gainValue);
    mGainSmoother.ProcessBlock(gain, n);
    for (uint32_t i = 0; i < n; ++i)
        inverse[i] = 1.0f / (1.0f + gain[i]);

    // 2. Feedback.
    float feedbackValue = Own(kFeedback).GetPlainValue();
    if (IsModulationConnected(ioContext, 4))
        feedbackValue = Own(kFeedback).GetModulatedValue(ioContext.inputs[4][0]);
    // A NaN here would enter the stages through the feedback and stay there until they are
    // cleared.
    feedbackValue = FiniteOr(feedbackValue, 0.0f);
    if (static_cast<double>(feedbackValue) != mFeedbackSmoother.target)
        mFeedbackSmoother.SetTarget(feedbackValue);
    mFeedbackSmoother.ProcessBlock(feedback, n);

    // 3. Level compensation (the table index stays inside it for any feedback value).
    for (uint32_t i = 0; i < n; ++i)
    {
        // Linear interpolation: a feedback of 0.505 gives h = 50.5 and k = 50, halfway between
        // 0.97499 and 0.96924, so about 0.9721. A feedback of 1 is held at index 99 and gives
        // 0.2873.
        const float h = std::clamp(100.0f * feedback[i], 0.0f, 99.0f);
        const auto k = static_cast<uint32_t>(h);
        compensation[i] = kCompensation[k] + (kCompensation[k + 1] - kCompensation[k]) * (h - k);
    }

    // 4. Sweep offsets.
    float coefficientLeft = mStaticCoefficient;
    float coefficientRight = mStaticCoefficient;
    const bool freqModulated = IsModulationConnected(ioContext, 5);
    // With neither source active, the static coefficient computed earlier is used unchanged.
    if (mLfoActive || freqModulated)
    {
        float offsetLeft = 0.0f;
        float offsetRight = 0.0f;
        if (mLfoActive)
        {
            // Block-length outputs although one value per block is read: the LFO's
            // "ControlRate" is one of its parameters and may be switched off from outside.
            float* lfoInputs[1] = {ioContext.Input(3)};
            const bool* lfoConnected[1] = {ioContext.InputConnected(3)};
            float* lfoOutputs[2] = {mBuffers[kLfoLeft], mBuffers[kLfoRight]};
            // Cleared first so that an LFO block that writes nothing counts as no offset.
            lfoOutputs[0][0] = 0.0f;
            lfoOutputs[1][0] = 0.0f;
            ModuleProcessContext child =
                MakeChildContext(ioContext, lfoInputs, lfoConnected, 1, lfoOutputs, 2);
            child.numFrames = n;
            if (RunModuleBlock(GetLfo(), child))
                CompleteLfoOutputs(GetLfo(), lfoOutputs[0], lfoOutputs[1], 1);
            offsetLeft = mHalfAmount * FiniteOr(lfoOutputs[0][0], 0.0f);
            offsetRight = mHalfAmount * FiniteOr(lfoOutputs[1][0], 0.0f);
        }
        if (freqModulated)
        {
            // This input moves both channels by the same amount, on top of the LFO.
            const float offset = FiniteOr(ioContext.inputs[5][0], 0.0f);
            offsetLeft += offset;
            offsetRight += offset;
        }
        coefficientLeft = CoefficientFor(Own(kFreq).GetModulatedValue(offsetLeft));
        coefficientRight = CoefficientFor(Own(kFreq).GetModulatedValue(offsetRight));
    }

    // 5. Coefficients glide towards their targets.
    mCoefSmootherLeft.SetTarget(coefficientLeft);
    mCoefSmootherRight.SetTarget(coefficientRight);
    mCoefSmootherLeft.ProcessBlock(mBuffers[kCoefLeft], n);
    mCoefSmootherRight.ProcessBlock(mBuffers[kCoefRight], n);

    // 6. Cascades.
    const float* inLeft = ioContext.Input(0);
    const float* inRight = ioContext.Input(1);
    // Either input stands in for the other, so after these two tests a null left input means that
    // both are missing.
    if (inLeft == nullptr)
        inLeft = inRight;
    if (inRight == nullptr)
        inRight = inLeft;
    if (inLeft == nullptr)
    {
        SilenceOutputsFrom(ioContext, 0);
        return true;
    }
    const bool silent = SilenceSleep::IsSilent(inLeft, inRight, n);
    if (mSleep.SkipBlock(silent))
    {
        // Cleared stages on silence give silence.
        SilenceOutputsFrom(ioContext, 0);
        return true;
    }
    // A channel without an output is not run, and its stages stay as they are.
    if (float* outLeft = ioContext.Output(0))
        RunChannel(mChannels[0], inLeft, outLeft, mBuffers[kCoefLeft], n);
    if (float* outRight = ioContext.Output(1))
        RunChannel(mChannels[1], inRight, outRight, mBuffers[kCoefRight], n);
    // The stages are the whole memory: their values after the block are its peak.
    float peak = 0.0f;
    // Stages above the current count are included; they are zero, because every change of the
    // count clears them.
    for (const Channel& channel : mChannels)
    {
        peak = PeakOf(peak, channel.previousInput);
        for (uint32_t j = 0; j < kMaxStages; ++j)
            peak = PeakOf(PeakOf(peak, channel.previous[j]), channel.current[j]);
    }
    // The hold is 0.05 seconds, which is 2400 samples at 48000.
    mSleep.SetHoldSamples(static_cast<uint64_t>(0.05f * mSampleRate));
    // Clearing the stages here is what allows later silent blocks to be skipped, and the next
    // sound starts from an empty filter.
    if (mSleep.AfterBlock(silent, peak, n))
        ClearStages();
    return true;
}
} // namespace Talvesk::dsp
