/*
 * Turns the phase and cycle-start steps of the generator base into one or two low-frequency
 * outputs: a periodic shape, or random values held for a cycle. PrepareBlock copies changed
 * parameters into members, which GenerateBlock then reads together with the step buffers. A value
 * passes through shape, unipolar shift, amplitude, smoothing and fade, in that order. Smoother,
 * fade and held-value state carries over between blocks, so the steps have to run once each and in
 * order.
 */
#include "processorsdk/tools/dsp/generators/LFO.h"

#include "processorsdk/tools/dsp/tables/ParamNameLists.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <utility>

namespace Talvesk::dsp
{
namespace
{
// 2^x by the rational approximation of the fade curve (a few 1e-5 relative error).
inline float FastPow2(float inX)
{
    // The lower limit keeps the exponent field of the built float at 1 or more. Nothing limits
    // large inputs; the fade asks for at most about 14.43.
    const float clipped = std::max(inX, -126.0f);
    // Truncation goes towards zero, so a negative input gets 1 added to make w the distance above
    // the integer below it: -1.25 gives -0.25 + 1 = 0.75.
    const float offset = inX < 0.0f ? 1.0f : 0.0f;
    const float w = clipped - std::trunc(clipped) + offset;
    // The sum approximates x + 127, and scaling by 2^23 moves it into a float's exponent and
    // mantissa bits: x = 3 gives about 130 * 2^23, the bits of 8.
    const float scaled =
        (27.728024f / (4.8425255f - w) + clipped + 121.274055f - 1.4901291f * w) * 8388608.0f;
    return std::bit_cast<float>(static_cast<int32_t>(scaled));
}

// Keeps the sign of its input (-0.25 stays -0.25), so a phase sum must not be negative if the
// result is to lie in [0, 1).
inline float FractionOf(float inValue)
{
    return inValue - std::trunc(inValue);
}

// FractionOf for a phase sum, which mostly lies in (0, 2): there the truncation is 0 or 1, and
// a branch keeps the conversions off the sine's chain (0 and -0 go the long way: -0 gives +0).
inline float PhaseFractionOf(float inValue)
{
    if (__builtin_expect(inValue > 0.0f && inValue < 1.0f, 1))
        return inValue;
    if (inValue >= 1.0f && inValue < 2.0f)
        return inValue - 1.0f;
    return FractionOf(inValue);
}

// Makes 2^(level * scale) equal to e^(10 * level), so the fade gain rises slowly at first and
// steeply near its end.
constexpr float kFadeExponentScale = 14.42695f; // 10 / ln 2

// The generated name list of the LFO stays in step with its table.
constexpr bool NamesMatchList()
{
    static_assert(tables::LfoFirstParamIndex == IGenerator::kParameterCount);
    // Lengths first, because the loop below indexes both tables with one counter.
    if (tables::LfoParamNames.size() != kLfoParams.size())
        return false;
    for (std::size_t i = 0; i < kLfoParams.size(); ++i)
        if (tables::LfoParamNames[i] != std::string_view(kLfoParams[i].name))
            return false;
    return true;
}
static_assert(NamesMatchList());
} // namespace

LFO::LFO(std::string inName)
    : IGenerator(std::move(inName), 3, 2, static_cast<uint32_t>(kLfoParams.size()))
{
    AddParams(kLfoParams);
    SetParamValue(eParamMode, 2.0f);
    // Input 0 offsets the rate in the base; GenerateBlock itself takes input 1 for the amplitude
    // and input 2 for the phase, from their first sample of the block.
    SetRateInput(eRateInputPerBlock, 0);
    for (SmootherLPF& smoother : mSmoothers)
        smoother.time = 1.0;
    mRandom.Seed(DrawRandomSeed());
}

LFO::~LFO() = default;

void LFO::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    IGenerator::SetProcessingSetup(inSampleRate, inBlockSize);
    const bool controlRate = mParams[eParamControlRate].GetNormalized() > 0.5f;
    mSamplesPerStep = controlRate ? static_cast<float>(inBlockSize) : 1.0f;
    for (SmootherLPF& smoother : mSmoothers)
    {
        // At control rate a smoother ticks once per block, so it has to count a whole block as its
        // tick for the smoothing time to hold in seconds.
        smoother.samplesPerTick = controlRate ? inBlockSize : 1u;
        smoother.sampleRate = inSampleRate;
        smoother.UpdateCoefficients();
    }
}

void LFO::Reset(bool inHard)
{
    IGenerator::Reset(inHard);
    // Restart leaves the smoothers alone, so after a mere restart a smoothed output glides on from
    // its last value.
    for (SmootherLPF& smoother : mSmoothers)
        smoother.ResetTo(0.0f);
    mSecondPending = false;
    const float value = mRandom.NextBipolar();
    mHeldValues[0] = value;
    mHeldValues[1] = value;
}

void LFO::Restart()
{
    IGenerator::Restart();
    const float value = mRandom.NextBipolar();
    mHeldValues[0] = value;
    mHeldValues[1] = value;
    // Without a fade time the level starts full; otherwise it climbs from 0 over the following
    // blocks.
    mFadeLevel = mParams[eParamFade].GetPlainValue() <= 0.0f ? 1.0f : 0.0f;
}

void LFO::SetSmoothTime(float inSeconds)
{
    mSmoothingOn = inSeconds > 0.0f;
    // The floor keeps a zero time out of the coefficients, which are updated even when smoothing
    // is off.
    const double time = std::max(static_cast<double>(inSeconds), 1e-12);
    for (SmootherLPF& smoother : mSmoothers)
    {
        smoother.time = time;
        smoother.UpdateCoefficients();
    }
}

bool LFO::PrepareBlock(ModuleProcessContext& ioContext)
{
    IGenerator::PrepareBlock(ioContext);
    if (!mAnyChanged)
        return true;
    if (IsParamChanged(eParamStereo))
        mOutputCount = mParams[eParamStereo].GetPlainValue() > 0.5f ? 2 : 1;
    if (IsParamChanged(eParamWaveform))
        mWaveform = static_cast<int32_t>(mParams[eParamWaveform].GetPlainValue());
    if (IsParamChanged(eParamSnHStereoMode))
        mSnHMode = static_cast<int32_t>(mParams[eParamSnHStereoMode].GetPlainValue());
    if (IsParamChanged(eParamSmooth) || IsParamChanged(eParamSmoothRateLinked))
    {
        mSmoothLinked = mParams[eParamSmoothRateLinked].GetNormalized() > 0.5f;
        // A linked time depends on the block's rate, so GenerateBlock sets it instead.
        if (!mSmoothLinked)
            SetSmoothTime(mParams[eParamSmooth].GetPlainValue());
    }
    if (IsParamChanged(eParamFade))
    {
        const float fade = mParams[eParamFade].GetPlainValue();
        // Level gained per step: 2 s at 48000 Hz gives 1/96000 with a step per sample, 64/96000
        // with a step per 64-sample block. A running fade keeps its level and goes on at the new
        // slope.
        if (fade > 0.0f)
            mFadeIncrement = mSamplesPerStep / (fade * mSampleRate);
        else
            mFadeLevel = 1.0f;
    }
    if (IsParamChanged(eParamUnipolar))
        mUnipolar = mParams[eParamUnipolar].GetNormalized() > 0.5f;
    return true;
}

// Expects a phase in [0, 1) and answers -1..1. Callers handle sample and hold themselves, as it
// would fall through to the sine here.
float LFO::WaveValue(float inPhase) const
{
    switch (mWaveform)
    {
    case eWaveTriangle:
    {
        // Starts at 0, peaks at a quarter and bottoms at three quarters: phase 0.6 gives 2 - 2.4 =
        // -0.4, phase 0.9 gives 3.6 - 4 = -0.4.
        const float g = 4.0f * inPhase;
        if (inPhase < 0.25f)
            return g;
        return inPhase < 0.75f ? 2.0f - g : g - 4.0f;
    }
    case eWaveSawDown:
        return 1.0f - 2.0f * inPhase;
    case eWaveSawUp:
        return 2.0f * inPhase - 1.0f;
    case eWaveSquare:
        return inPhase >= 0.5f ? -1.0f : 1.0f;
    case eWaveSine:
    default:
        return std::sin(inPhase * 6.2831855f);
    }
}

[[gnu::always_inline]] inline float LFO::LevelOutput(int32_t inOutput, float inValue,
                                                    float inAmplitude)
{
    float value = inValue;
    // Shifting before scaling keeps the bottom of the range at 0: amplitude 0.5 then gives 0..0.5.
    if (mUnipolar)
        value = (value + 1.0f) * 0.5f;
    value *= inAmplitude;
    // Each call moves this output's smoother by one tick, so call it once per step and output. The
    // target includes the amplitude, so amplitude jumps are smoothed too.
    if (mSmoothingOn)
    {
        mSmoothers[inOutput].SetTarget(value);
        value = mSmoothers[inOutput].NextValue();
    }
    return value;
}

bool LFO::GenerateBlock(ModuleProcessContext& ioContext)
{
    const uint32_t steps = std::min(ioContext.numFrames, mSteps.capacity);
    if (steps == 0)
        return true;

    ModuleParam& amp = mParams[eParamAmp];
    const float amplitude = IsModulationConnected(ioContext, 1)
                                ? amp.GetModulatedValue(ioContext.inputs[1][0])
                                : amp.GetPlainValue();

    if (mSmoothLinked)
    {
        const float rate = mSteps.rate[0];
        // A synced rate is a cycle length in whole notes, and tempo / 240 is whole notes per
        // second: 120 bpm and a rate of 0.25 give 0.5 / 0.25 = 2 Hz. A linked smoothing value of
        // 0.1 then means 0.05 s.
        const float frequency = mSynced ? mTempo * 0.004166667f / rate : rate;
        // A stopped cycle (0 Hz) keeps the last smoothing time.
        if (frequency > 0.0f)
            SetSmoothTime(mParams[eParamSmooth].GetPlainValue() / frequency);
    }

    float phaseOffset = 0.0f;
    if (IsModulationConnected(ioContext, 2))
    {
        ModuleParam& phaseInit = mParams[eParamPhaseInit];
        // Only the modulation's distance from PhaseInit shifts the phase. The added whole turn
        // keeps the sum positive for negative shifts: -90 degrees gives 0.75, and phase 0.1
        // becomes 0.85.
        phaseOffset = 1.0f + (phaseInit.GetModulatedValue(ioContext.inputs[2][0]) -
                              phaseInit.GetPlainValue()) *
                                 0.0027777778f;
    }

    float* outputs[2] = {ioContext.Output(0), mOutputCount > 1 ? ioContext.Output(1) : nullptr};
    const float offsets[2] = {0.0f, mParams[eParamStereoSpread].GetPlainValue() * 0.0027777778f};
    const int32_t outputCount = mOutputCount;
    const bool fading = mFadeLevel < 1.0f;
    float firstValue = 0.0f;

    // A control-rate block of a periodic shape with no fade running: the loop's one step
    // without the branches for sample and hold and the fade (the same operations in order).
    // Both outputs' shape values come first, so the second one's sine does not wait on the
    // first one's level and store.
    if (steps == 1 && !fading && mWaveform != eWaveSampleAndHold)
    {
        const float stepPhase = mSteps.phase[0];
        const float firstShape = WaveValue(PhaseFractionOf(stepPhase + offsets[0] + phaseOffset));
        const float secondShape =
            outputCount > 1 ? WaveValue(PhaseFractionOf(stepPhase + offsets[1] + phaseOffset))
                            : 0.0f;
        firstValue = LevelOutput(0, firstShape, amplitude);
        // The value is computed even without a buffer, so the smoother and the read-back stay
        // current.
        if (outputs[0] != nullptr)
            outputs[0][0] = firstValue;
        if (outputCount > 1)
        {
            const float second = LevelOutput(1, secondShape, amplitude);
            if (outputs[1] != nullptr)
                outputs[1][0] = second;
        }
        mParams[eParamCurrentPhaseFeedback].SetPlain(PhaseFractionOf(phaseOffset + stepPhase));
        mParams[eParamCurrentValueLFeedback].SetPlain(firstValue);
        return true;
    }

    // Step by step, each output in turn: the second output's sample and hold reads the first
    // output's value of the same step.
    for (uint32_t j = 0; j < steps; ++j)
    {
        const bool cycleStart = mSteps.cycleStart[j] > 0.5f;
        float fadeGain = 1.0f;
        if (fading)
        {
            // Worked out from the block's starting level and the step index, since mFadeLevel
            // itself moves only after the loop.
            const float level = std::min(static_cast<float>(j) * mFadeIncrement + mFadeLevel, 1.0f);
            fadeGain =
                std::min((FastPow2(level * kFadeExponentScale) - 1.0f) / kFadeNormaliser, 1.0f);
        }
        for (int32_t o = 0; o < outputCount; ++o)
        {
            const float phase = FractionOf(mSteps.phase[j] + offsets[o] + phaseOffset);
            float value = 0.0f;
            if (mWaveform != eWaveSampleAndHold)
            {
                value = WaveValue(phase);
            }
            else if (o == 0)
            {
                // Taken before a possible new draw, so on a cycle-start step this is the value of
                // the cycle just ended, and on later steps the current one.
                mPreviousRandom = mHeldValues[0];
                if (cycleStart)
                {
                    mHeldValues[0] = mRandom.NextBipolar();
                    if (mSnHMode == 1)
                        mHeldValues[1] = -mHeldValues[0];
                    mSecondPending = false;
                }
                value = mHeldValues[0];
            }
            else
            {
                if (mSnHMode == 0)
                {
                    // Forward distance since the last step, across the wrap as well: from 0.9 to
                    // 0.1 is 0.2.
                    const float advance = std::fmod(phase + 1.0f - mSecondLastPhase, 1.0f);
                    const float spread = 2.0f * offsets[1];
                    // The delay is either shorter than one step or a whole cycle, so the second
                    // output changes at the cycle start: to the new value, or for a spread of 180
                    // degrees or more to the previous one.
                    if (advance >= spread || spread >= 1.0f)
                    {
                        if (cycleStart)
                        {
                            mHeldValues[1] = spread >= 1.0f ? mPreviousRandom : mHeldValues[0];
                            mSecondPending = false;
                        }
                    }
                    else if (std::clamp(1.0f - spread, 0.0f, 1.0f) + phase >= 1.0f &&
                             !mSecondPending)
                    {
                        // Reached once the second output's phase is at least twice its offset. At
                        // 90 degrees, unmodulated, that is 0.5, so it takes the first output's
                        // value a quarter cycle late. The flag then blocks further takes until the
                        // next cycle start.
                        mHeldValues[1] = mPreviousRandom;
                        mSecondPending = true;
                    }
                    mSecondLastPhase = phase;
                }
                value = mHeldValues[1];
            }

            value = LevelOutput(o, value, amplitude);
            // Applied after smoothing, so the smoother's state holds the unfaded value and the
            // fade keeps its own length.
            if (fading)
                value *= fadeGain;
            if (outputs[o] != nullptr)
                outputs[o][j] = value;
            if (o == 0 && j == 0)
                firstValue = value;
        }
    }

    // May pass 1, which simply ends the fade at the next block.
    if (fading)
        mFadeLevel += static_cast<float>(steps) * mFadeIncrement;

    // Reports the block's first step, with phase modulation but without the stereo spread.
    mParams[eParamCurrentPhaseFeedback].SetPlain(FractionOf(phaseOffset + mSteps.phase[0]));
    mParams[eParamCurrentValueLFeedback].SetPlain(firstValue);
    return true;
}
} // namespace Talvesk::dsp
