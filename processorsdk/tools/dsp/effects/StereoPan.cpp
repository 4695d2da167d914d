/*
 * Turns a pan position, an auto-pan depth and an LFO into a gain per sample for the two sides.
 * PrepareBlock latches changed switches and picks the signal to pan; ProcessBlock fills the
 * control buffers, then multiplies. SetProcessingSetup has to come first, since blocks are refused
 * without buffers, and PrepareBlock has to precede ProcessBlock, which reads the source pointers
 * it stored. With low mono on, those pointers name band buffers that the splitter fills during
 * ProcessBlock.
 */
#include "processorsdk/tools/dsp/effects/StereoPan.h"

#include "processorsdk/tools/dsp/effects/EffectModule.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
constexpr float kQuarterPi = 0.78539819f;

enum EBuffer : uint32_t
{
    kLfoLeft = 0,
    kLfoRight,
    kAmountBuffer,
    kPanBuffer,
    kLowLeft,
    kLowRight,
    kMidLeft,
    kMidRight,
    kHighLeft,
    kHighRight,
};

inline float Sine(float inX)
{
    float s = 0.0f;
    float c = 0.0f;
    SinCosF(inX, s, c);
    return s;
}
} // namespace

// Stays within 0..2 while the amount plus the size of the offset is at most 1 and the LFO keeps to
// -1..1. With amount 0.75 and offset 0.25, an LFO of 1 gives 2.0 and an LFO of -1 gives 0.5.
void StereoPan::PanGainLinear(const float* inA, const float* inB, const float* inD, float* outGain)
{
    for (uint32_t j = 0; j < 4; ++j)
        outGain[j] = 1.0f + inD[j] + inA[j] * inB[j];
}

// The sign changes on the LFO term alone, so inverting reverses the sweep and leaves the static
// position where it is.
void StereoPan::PanGainLinearInverted(const float* inA, const float* inB, const float* inD,
                                      float* outGain)
{
    for (uint32_t j = 0; j < 4; ++j)
        outGain[j] = 1.0f + inD[j] - inA[j] * inB[j];
}

// The divisor is the same sine at the largest argument an LFO of 1 can produce, which puts the
// peak at 1. With amount 0, an offset of 0.5 gives 1 and -0.5 gives sin(22.5 deg) / sin(67.5 deg),
// about 0.41. Amount plus offset must not pass 1, or the argument goes beyond a quarter cycle,
// where the sine falls again.
void StereoPan::PanGainSine(const float* inA, const float* inB, const float* inD, float* outGain)
{
    for (uint32_t j = 0; j < 4; ++j)
        outGain[j] = Sine(kQuarterPi * (1.0f + inD[j] + inA[j] * inB[j])) /
                     Sine(kQuarterPi * (1.0f + inA[j] + std::fabs(inD[j])));
}

void StereoPan::PanGainSineInverted(const float* inA, const float* inB, const float* inD,
                                    float* outGain)
{
    for (uint32_t j = 0; j < 4; ++j)
        outGain[j] = Sine(kQuarterPi * (1.0f + inD[j] - inA[j] * inB[j])) /
                     Sine(kQuarterPi * (1.0f + inA[j] + std::fabs(inD[j])));
}

StereoPan::PanGainFunction StereoPan::SelectPanGain(int32_t inPanMode, bool inInvert)
{
    // A mode other than 1 gets the linear law.
    if (inPanMode == 1)
        return inInvert ? &PanGainSineInverted : &PanGainSine;
    return inInvert ? &PanGainLinearInverted : &PanGainLinear;
}

StereoPan::StereoPan(std::string inName)
    : ModuleContainer<LFO, MultibandSplitter>(std::move(inName), kNumInputs, kNumOutputs,
                                              MakeParams(kStereoPanParams))
{
    LFO& lfo = GetLfo();
    lfo.SetParamValue(LFO::eParamWaveform, 0.0f);
    lfo.SetParamNormalized(LFO::eParamControlRate, 1.0f);
    lfo.SetParamNormalized(LFO::eParamStereo, 1.0f);
    lfo.SetParamNormalized(LFO::eParamStereoSpread, 0.5f);
    lfo.SetParamValue(LFO::eParamPhaseInit, 0.0f);
    MultibandSplitter& splitter = GetSplitter();
    splitter.SetParamNormalized(MultibandSplitter::kLowMidCrossover, 0.0f);
    splitter.SetParamNormalized(MultibandSplitter::kMidHighCrossover, 0.0f);
    // Low band on, high band off: ProcessBlock mixes the low and mid outputs and does not read the
    // high one.
    splitter.SetParamNormalized(MultibandSplitter::kLowOnOff, 1.0f);
    splitter.SetParamNormalized(MultibandSplitter::kHighOnOff, 0.0f);
    splitter.SetParamNormalized(MultibandSplitter::kStereo, 1.0f);
}

void StereoPan::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    AllocateBlockBuffers<10>(inBlockSize, mBufferStorage, mBuffers);
    mBlockCapacity = RoundedBlockSize(inBlockSize);
    // At least one step, so that a block size of 0 does not divide by zero below.
    const uint32_t rampSteps = std::max<uint32_t>(inBlockSize, 1u);
    for (SmootherInterpLPF* smoother :
         {&mLfoLeftSmoother, &mLfoRightSmoother, &mAmountSmoother, &mPanSmoother})
    {
        smoother->sampleRate = inSampleRate;
        smoother->samplesPerTick = 1;
        smoother->interpSteps = rampSteps;
        smoother->invInterpSteps = 1.0 / static_cast<double>(rampSteps);
        smoother->UpdateCoefficients();
    }
    // The cutoff advances once per block, so one tick stands for a whole block of samples; the
    // four smoothers above tick per sample and ramp over the block.
    mCutoffSmoother.sampleRate = inSampleRate;
    mCutoffSmoother.samplesPerTick = rampSteps;
    mCutoffSmoother.UpdateCoefficients();
}

// Amount and pan are left alone here: their start value may come from a modulation input, which is
// at hand only in PrepareBlock.
void StereoPan::Reset(bool /*inHard*/)
{
    mLfoLeftSmoother.ResetTo(0.0f);
    mLfoRightSmoother.ResetTo(0.0f);
    mCutoffSmoother.ResetTo(GetOwnParam(kLoMonoCutoff).GetPlainValue());
}

// Takes just the first sample of a connected modulation input, so modulation moves in block steps
// that the smoothers then ramp.
float StereoPan::OwnModulated(uint32_t inOwn, const ModuleProcessContext& inContext,
                              uint32_t inChannel)
{
    ModuleParam& param = GetOwnParam(inOwn);
    return IsModulationConnected(inContext, inChannel)
               ? param.GetModulatedValue(inContext.inputs[inChannel][0])
               : param.GetPlainValue();
}

bool StereoPan::PrepareBlock(ModuleProcessContext& ioContext)
{
    if (mBuffers[0] == nullptr || ioContext.numFrames > mBlockCapacity)
        return false;
    // Jumps straight to the present values, so the first block after a setup change does not glide
    // in from stale ones.
    if (IsSetupChanged())
    {
        mAmountSmoother.ResetTo(OwnModulated(kAmount, ioContext, 3));
        mPanSmoother.ResetTo(OwnModulated(kPan, ioContext, 4));
    }
    if (IsOwnParamChanged(kLoMono))
        mLoMono = GetOwnParam(kLoMono).GetNormalized() > 0.5f;
    if (mLoMono)
    {
        // The pan works on the band above the crossover; ProcessBlock adds the low band back
        // afterwards.
        mSourceLeft = mBuffers[kMidLeft];
        mSourceRight = mBuffers[kMidRight];
    }
    else
    {
        mSourceLeft = ioContext.Input(0);
        mSourceRight = ioContext.Input(1);
        if (mSourceRight == nullptr)
            mSourceRight = mSourceLeft;
    }
    if (IsOwnParamChanged(kLoMonoCutoff))
        mCutoffSmoother.SetTarget(GetOwnParam(kLoMonoCutoff).GetPlainValue());
    if (IsOwnParamChanged(kPanMode))
    {
        const float mode = GetOwnParam(kPanMode).GetPlainValue();
        mPanMode = mode >= 1.0f ? 1 : 0;
    }
    if (IsOwnParamChanged(kInvert))
        mInvert = GetOwnParam(kInvert).GetNormalized() > 0.5f;
    return true;
}

bool StereoPan::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t n = ioContext.numFrames;
    if (mSourceLeft == nullptr || n == 0)
    {
        // Without a left input there is nothing to pan, so the outputs are silenced and the block
        // still counts as done.
        SilenceOutputs(ioContext);
        return true;
    }
    float* lfoLeft = mBuffers[kLfoLeft];
    float* lfoRight = mBuffers[kLfoRight];
    float* amount = mBuffers[kAmountBuffer];
    float* pan = mBuffers[kPanBuffer];

    // 1. Auto-pan depth.
    mAmountSmoother.SetTarget(OwnModulated(kAmount, ioContext, 3));
    mAmountSmoother.ProcessBlock(amount, n);

    // 2, 3. The LFO once per block, ramped across it by its smoothers.
    float* lfoInputs[2] = {ioContext.Input(2), nullptr};
    const bool* lfoConnected[2] = {ioContext.InputConnected(2), nullptr};
    float* lfoOutputs[2] = {lfoLeft, lfoRight};
    ModuleProcessContext lfoContext =
        MakeChildContext(ioContext, lfoInputs, lfoConnected, 2, lfoOutputs, 2);
    RunModuleBlock(GetLfo(), lfoContext);
    // The first LFO sample is the block's target, and the ramp then overwrites the same buffer. A
    // value that is not finite becomes 0, since the smoother would otherwise carry it into later
    // blocks.
    mLfoLeftSmoother.SetTarget(FiniteOr(lfoLeft[0], 0.0f));
    mLfoLeftSmoother.ProcessBlock(lfoLeft, n);
    mLfoRightSmoother.SetTarget(FiniteOr(lfoRight[0], 0.0f));
    mLfoRightSmoother.ProcessBlock(lfoRight, n);

    // 4, 5. Low band to mono.
    const auto cutoff = static_cast<float>(mCutoffSmoother.NextValue());
    // The cutoff smoother has already advanced above, even with low mono off, so switching it on
    // finds a current frequency.
    if (mLoMono)
    {
        MultibandSplitter& splitter = GetSplitter();
        splitter.SetParamValue(MultibandSplitter::kLowMidCrossover, cutoff);
        float* splitInputs[2] = {ioContext.Input(0), ioContext.Input(1)};
        float* splitOutputs[6] = {mBuffers[kLowLeft],  mBuffers[kLowRight], mBuffers[kMidLeft],
                                  mBuffers[kMidRight], mBuffers[kHighLeft], mBuffers[kHighRight]};
        ModuleProcessContext splitContext =
            MakeChildContext(ioContext, splitInputs, 2, splitOutputs, 6);
        RunModuleBlock(splitter, splitContext);
    }

    // 6-8. Law, position, depth limited by the position.
    const PanGainFunction gain = SelectPanGain(mPanMode, mInvert);
    const bool panModulated = IsModulationConnected(ioContext, 4);
    mPanSmoother.SetTarget(OwnModulated(kPan, ioContext, 4));
    mPanSmoother.ProcessBlock(pan, n);
    // Scales the depth by the room left on the nearer side: pan 0.25 gives 0.75, pan -0.4 gives
    // 0.6. The factor at centre is 1, so the loop is skipped once the smoother rests there
    // unmodulated.
    if (!(mPanSmoother.current == 0.0 && mPanSmoother.target == 0.0 && !panModulated))
        for (uint32_t i = 0; i < n; ++i)
            amount[i] *= std::min(1.0f - pan[i], 1.0f + pan[i]);

    // 9, 10. Gains four samples at a time, then the mono low band.
    float* outL = ioContext.Output(0);
    float* outR = ioContext.Output(1);
    const float* srcL = mSourceLeft;
    const float* srcR = mSourceRight != nullptr ? mSourceRight : mSourceLeft;
    for (uint32_t i = 0; i < n; i += 4)
    {
        // A block that is not a multiple of four ends in a short group: 10 frames run as 4, 4 and
        // 2. The unused lanes stay zero, which gives gain 1 in both laws and no division by zero.
        const uint32_t lanes = std::min<uint32_t>(4, n - i);
        float a[4] = {};
        float bL[4] = {};
        float bR[4] = {};
        float dL[4] = {};
        float dR[4] = {};
        for (uint32_t j = 0; j < lanes; ++j)
        {
            a[j] = amount[i + j];
            bL[j] = lfoLeft[i + j];
            bR[j] = lfoRight[i + j];
            // Opposite offsets: a positive pan lowers the left and raises the right.
            dL[j] = -pan[i + j];
            dR[j] = pan[i + j];
        }
        float gL[4];
        float gR[4];
        gain(a, bL, dL, gL);
        gain(a, bR, dR, gR);
        for (uint32_t j = 0; j < lanes; ++j)
        {
            // Both sides are read before either is written, so an output may share a source's
            // buffer.
            float left = srcL[i + j] * gL[j];
            float right = srcR[i + j] * gR[j];
            if (mLoMono)
            {
                // The average goes to both sides without a pan gain, so the bass stays centred.
                const float low = 0.5f * (mBuffers[kLowLeft][i + j] + mBuffers[kLowRight][i + j]);
                left += low;
                right += low;
            }
            if (outL != nullptr)
                outL[i + j] = left;
            if (outR != nullptr)
                outR[i + j] = right;
        }
    }
    return true;
}
} // namespace Talvesk::dsp
