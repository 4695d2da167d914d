#include "processorsdk/tools/dsp/effects/DattorroCore.h"

#include "basictools/log/CLog.h"
#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/effects/EffectParams.h"
#include "processorsdk/tools/dsp/effects/SilenceSleep.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
constexpr float kTwoPi = 6.2831855f;

// inValue limited to [inLow, inHigh]; a NaN gives inLow.
inline float ClampOrLow(float inValue, float inLow, float inHigh)
{
    return inValue >= inLow ? (inValue <= inHigh ? inValue : inHigh) : inLow;
}

// Lines of the tap table: the four tank delays, then the eight allpasses.
constexpr uint32_t kLineD1 = 0;
constexpr uint32_t kLineD2 = 1;
constexpr uint32_t kLineD3 = 2;
constexpr uint32_t kLineD4 = 3;
constexpr uint32_t kLineAP6 = 4 + 5;
constexpr uint32_t kLineAP8 = 4 + 7;
} // namespace

const std::array<DattorroCore::TapSpec, DattorroCore::kNumTaps> DattorroCore::kTaps{{
    // left
    {kLineD1, 266, 1.0f},
    {kLineD1, 2974, 1.0f},
    {kLineAP6, 1913, -1.0f},
    {kLineD2, 1996, 1.0f},
    {kLineD3, 1990, -1.0f},
    {kLineAP8, 187, -1.0f},
    {kLineD4, 1066, -1.0f},
    // right
    {kLineD3, 353, 1.0f},
    {kLineD3, 3627, 1.0f},
    {kLineAP8, 1228, -1.0f},
    {kLineD4, 2673, 1.0f},
    {kLineD1, 2111, -1.0f},
    {kLineAP6, 335, -1.0f},
    {kLineD2, 121, -1.0f},
}};

DattorroCore::DattorroCore(std::string inName)
    : UnitModule(std::move(inName), kNumInputs, kNumOutputs, MakeParamsAtBuild(kDattorroCoreParams))
{
    ApplyParamStarts(*this, kDattorroCoreParams);
}

void DattorroCore::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    if (!IsUsableSampleRate(inSampleRate))
    {
        mReady = false;
        TLOG("audio_engine", eLogError,
             "DattorroCore::SetProcessingSetup: sample rate " << inSampleRate
                                                              << " refused (must be above 10000)");
        return;
    }
    mReady = true;
    mSampleRate = inSampleRate;
    mRateRatio = inSampleRate * kRateRatioFactor;
    mBlockSize = inBlockSize;
    const float r = mRateRatio;

    const ModuleParam& size = mParams[kE_Size];
    mSizeMin = std::min(size.GetMin(), size.GetMax());
    mSizeMax = std::max(size.GetMin(), size.GetMax());
    const float smax = mSizeMax;

    const float maxExcursion = std::max(mParams[kE_Excursion].GetMax(), 0.0f);
    const auto excursionRoom = static_cast<int32_t>(inSampleRate * maxExcursion * 0.001f);

    const float gains[kNumAllpasses] = {mE_Id1,  mE_Id1, mE_Id2,  mE_Id2,
                                        -mE_Dd1, mE_Dd2, -mE_Dd1, mE_Dd2};
    for (uint32_t k = 0; k < kNumAllpasses; ++k)
    {
        AllpassDelay& ap = mAllpasses[k];
        const auto n = static_cast<int32_t>(smax * r * static_cast<float>(kAllpassLengths[k]));
        int32_t capacity = static_cast<int32_t>(static_cast<float>(n) * smax) + 5;
        if (k == 4 || k == 6)
            capacity += 2 * excursionRoom;
        ap.length = n;
        ap.lengthFloat = static_cast<float>(n);
        ap.sizingLength = capacity;
        ap.gain = gains[k];
        ap.Resize(capacity);
    }
    for (uint32_t k = 0; k < kNumTankDelays; ++k)
    {
        const auto e = static_cast<int32_t>(static_cast<float>(kTankLengths[k]) * r);
        mTank[k].Resize(static_cast<int32_t>(static_cast<float>(e) * smax) + 5);
    }
    const float maxPredelay = std::max(mParams[kPredelay].GetMax(), 0.0f);
    mPredelay.Resize(static_cast<int32_t>(maxPredelay * inSampleRate) + 5);

    const uint32_t rampSteps = std::max<uint32_t>(inBlockSize, 1u);
    for (SmootherLPF* smoother : {&mPredelaySmoother, &mDecaySmoother})
    {
        smoother->sampleRate = inSampleRate;
        smoother->samplesPerTick = 1;
        smoother->UpdateCoefficients();
    }
    for (SmootherInterpLPF* smoother : {&mSizeSmoother, &mExcursionSmoother})
    {
        smoother->sampleRate = inSampleRate;
        smoother->samplesPerTick = 1;
        smoother->interpSteps = rampSteps;
        smoother->invInterpSteps = 1.0 / static_cast<double>(rampSteps);
        smoother->UpdateCoefficients();
    }

    float* slices[9] = {};
    AllocateBlockBuffers<9>(inBlockSize, mBufferStorage, slices);
    mDecayBuffer = slices[0];
    mPredelayBuffer = slices[1];
    mPredelayedInput = slices[2];
    mPhase1Buffer = slices[3];
    mPhase2Buffer = slices[4];
    mOffset1 = slices[5];
    mOffset2 = slices[6];
    mExcursionBuffer = slices[7];
    mZeroBlock = slices[8];
    mBlockCapacity = RoundedBlockSize(inBlockSize);
    if (mZeroBlock != nullptr)
        std::fill(mZeroBlock, mZeroBlock + mBlockCapacity, 0.0f);
}

void DattorroCore::ClearMemory()
{
    mDamp1 = 0.0f;
    mDamp2 = 0.0f;
    mPredelay.Clear();
    for (DelayLine& line : mTank)
        line.Clear();
    for (AllpassDelay& ap : mAllpasses)
        ap.Clear();
}

uint64_t DattorroCore::GetMemoryLength() const
{
    uint64_t total = static_cast<uint64_t>(std::max(mPredelay.GetSize(), 0));
    for (const DelayLine& line : mTank)
        total += static_cast<uint64_t>(std::max(line.GetSize(), 0));
    for (const AllpassDelay& ap : mAllpasses)
        total += static_cast<uint64_t>(std::max(ap.GetSize(), 0));
    return total;
}

void DattorroCore::Reset(bool /*inHard*/)
{
    ClearMemory();

    const float maxPredelay = std::max(mParams[kPredelay].GetMax(), 0.0f) * mSampleRate;
    const float maxExcursion = std::max(mParams[kE_Excursion].GetMax(), 0.0f);
    mPredelaySmoother.ResetTo(
        ClampOrLow(mSampleRate * mParams[kPredelay].GetPlainValue(), 0.0f, maxPredelay));
    mDecaySmoother.ResetTo(ClampOrLow(mParams[kDecay].GetPlainValue(), 0.0f, 1.0f));
    mSizeSmoother.ResetTo(ClampOrLow(mParams[kE_Size].GetPlainValue(), mSizeMin, mSizeMax));
    mExcursionSmoother.ResetTo(
        mSampleRate * ClampOrLow(mParams[kE_Excursion].GetPlainValue(), 0.0f, maxExcursion) *
        0.001f);
    mExcursionSettled = false;
    mPhase1 = 0.0f;
    mPhase2 = 1.0f;
    mSizeSmoother.NextValue();
    mCurrentSize = static_cast<float>(mSizeSmoother.current);
    UpdateDelayLengths();
    if (mOffset1 != nullptr)
    {
        std::fill(mOffset1, mOffset1 + mBlockCapacity, 0.0f);
        std::fill(mOffset2, mOffset2 + mBlockCapacity, 0.0f);
    }
}

void DattorroCore::UpdateDelayLengths()
{
    const float a = mCurrentSize * mRateRatio;
    for (uint32_t k = 0; k < kNumAllpasses; ++k)
    {
        const float b = std::max(a * static_cast<float>(kAllpassLengths[k]), 1.0f);
        const auto n = static_cast<int32_t>(b);
        mAllpasses[k].length = n;
        mAllpasses[k].lengthFloat = static_cast<float>(n);
        mAllpassFractions[k] = b - static_cast<float>(n);
    }
    for (uint32_t k = 0; k < kNumTankDelays; ++k)
    {
        const float b = a * static_cast<float>(kTankLengths[k]);
        const auto n = static_cast<int32_t>(b);
        mTankLengths[k] = n;
        mTankFractions[k] = b - static_cast<float>(n);
    }
    for (uint32_t t = 0; t < kNumTaps; ++t)
    {
        const float b = a * static_cast<float>(kTaps[t].position);
        const auto n = static_cast<int32_t>(b);
        mTapPositions[t] = n;
        mTapFractions[t] = b - static_cast<float>(n);
    }
}

float DattorroCore::ModulatedValue(uint32_t inParam, const ModuleProcessContext& inContext,
                                   uint32_t inChannel)
{
    ModuleParam& param = mParams[inParam];
    return IsModulationConnected(inContext, inChannel)
               ? param.GetModulatedValue(inContext.inputs[inChannel][0])
               : param.GetPlainValue();
}

bool DattorroCore::PrepareBlock(ModuleProcessContext& ioContext)
{
    if (!mReady || mDecayBuffer == nullptr || ioContext.numFrames > mBlockCapacity)
        return false;
    const uint32_t n = ioContext.numFrames;

    if (IsParamChanged(kFreeze))
        mFrozen = mParams[kFreeze].GetNormalized() > 0.5f;

    const bool excursionChanged = IsParamChanged(kE_Excursion);
    if (excursionChanged)
    {
        const float maxExcursion = std::max(mParams[kE_Excursion].GetMax(), 0.0f);
        const float e = mSampleRate *
                        ClampOrLow(mParams[kE_Excursion].GetPlainValue(), 0.0f, maxExcursion) *
                        0.001f;
        mExcursionSmoother.SetTarget(e);
        mExcursionSettled = false;
        mExcursionAmplitude = e;
    }
    if (excursionChanged || !mExcursionSettled)
    {
        if (mExcursionSmoother.target != mExcursionSmoother.current)
        {
            mExcursionSmoother.ProcessBlock(mExcursionBuffer, n);
        }
        else
        {
            mExcursionSettled = true;
            mExcursionSmoother.NextValue();
            mExcursionAmplitude = static_cast<float>(mExcursionSmoother.current);
        }
    }

    if (IsParamChanged(kE_MKFosc) || IsParamChanged(kE_MDFosc))
    {
        mInc1 = mParams[kE_MKFosc].GetPlainValue() * kTwoPi / mSampleRate;
        mInc2 = (1.0f - mParams[kE_MDFosc].GetPlainValue()) * mInc1;
    }
    if (IsParamChanged(kE_Id1))
    {
        mE_Id1 = mParams[kE_Id1].GetPlainValue();
        mAllpasses[0].gain = mE_Id1;
        mAllpasses[1].gain = mE_Id1;
    }
    if (IsParamChanged(kE_Id2))
    {
        mE_Id2 = mParams[kE_Id2].GetPlainValue();
        mAllpasses[2].gain = mE_Id2;
        mAllpasses[3].gain = mE_Id2;
    }
    if (IsParamChanged(kE_Dd1))
    {
        mE_Dd1 = mParams[kE_Dd1].GetPlainValue();
        mAllpasses[4].gain = -mE_Dd1;
        mAllpasses[6].gain = -mE_Dd1;
    }
    if (IsParamChanged(kE_Dd2))
    {
        mE_Dd2 = mParams[kE_Dd2].GetPlainValue();
        mAllpasses[5].gain = mE_Dd2;
        mAllpasses[7].gain = mE_Dd2;
    }
    if (IsParamChanged(kSmoothTimeDelay))
    {
        const float value = mParams[kSmoothTimeDelay].GetPlainValue();
        const double t = value > 1e-12f ? static_cast<double>(value) : 1e-12;
        mPredelaySmoother.time = t;
        mPredelaySmoother.UpdateCoefficients();
        mSizeSmoother.time = t;
        mSizeSmoother.UpdateCoefficients();
    }
    return true;
}

const DelayLine& DattorroCore::TapLine(uint32_t inTap) const
{
    const uint32_t line = kTaps[inTap].line;
    return line < kNumTankDelays ? static_cast<const DelayLine&>(mTank[line])
                                 : mAllpasses[line - kNumTankDelays];
}

float DattorroCore::ReadTap(const DelayLine& inLine, uint32_t inTap, bool inFractional) const
{
    const float value = inFractional ? inLine.ReadLinear(mTapPositions[inTap], mTapFractions[inTap])
                                     : inLine.Read(mTapPositions[inTap]);
    return kTaps[inTap].sign * value;
}

bool DattorroCore::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t n = ioContext.numFrames;
    if (n == 0)
        return true;
    const float sr = mSampleRate;
    const float r = mRateRatio;

    // 1. Modulators. A skipped block needs only the last offsets, which a freeze holds.
    const bool skipping = mSilence == ESilence::kSkipping;
    if (!mFrozen)
    {
        float phase1 = mPhase1;
        float phase2 = mPhase2;
        for (uint32_t i = 0; i < n; ++i)
        {
            phase1 += mInc1;
            phase2 += mInc2;
            mPhase1Buffer[i] = phase1;
            mPhase2Buffer[i] = phase2;
        }
        for (uint32_t i = skipping ? n - 1 : 0; i < n; ++i)
        {
            const float amplitude = mExcursionSettled ? mExcursionAmplitude : mExcursionBuffer[i];
            float s1 = 0.0f;
            float s2 = 0.0f;
            float unused = 0.0f;
            SinCosF(mPhase1Buffer[i], s1, unused);
            SinCosF(mPhase2Buffer[i], s2, unused);
            mOffset1[i] = amplitude * s1;
            mOffset2[i] = amplitude * s2;
        }
        mPhase1 = std::fmod(phase1, kTwoPi);
        mPhase2 = std::fmod(phase2, kTwoPi);
    }
    else
    {
        const float held1 = std::round(mOffset1[n - 1]);
        const float held2 = std::round(mOffset2[n - 1]);
        std::fill(mOffset1, mOffset1 + n, held1);
        std::fill(mOffset2, mOffset2 + n, held2);
    }

    // 2. Decay, damping and the input source.
    const float* source = mZeroBlock;
    float damping = 0.0f;
    if (mFrozen)
    {
        mDecaySmoother.SetTarget(1.0f);
    }
    else
    {
        mDecaySmoother.SetTarget(ModulatedValue(kDecay, ioContext, 1));
        const float g = ModulatedValue(kDamping, ioContext, 4);
        damping = 1.0f - (1.0f - g) / (1.0f - g + g * r);
        if (const float* in = ioContext.Input(0))
            source = in;
    }
    mDecaySmoother.ProcessBlock(mDecayBuffer, n);

    // 3. Predelay (read before write in every frame).
    const float maxPredelay = std::max(mParams[kPredelay].GetMax(), 0.0f) * sr;
    mPredelaySmoother.SetTarget(
        ClampOrLow(sr * ModulatedValue(kPredelay, ioContext, 3), 0.0f, maxPredelay));
    mPredelaySmoother.ProcessBlock(mPredelayBuffer, n);
    if (skipping)
    {
        // The line is clear and stays so: nothing to read or write.
    }
    else if (mPredelaySmoother.target != mPredelaySmoother.current ||
        mPredelayBuffer[n - 1] != mPredelayBuffer[0])
    {
        for (uint32_t i = 0; i < n; ++i)
        {
            const float p = mPredelayBuffer[i];
            const auto d = static_cast<int32_t>(p);
            mPredelayedInput[i] =
                d >= 1 ? mPredelay.ReadLinear(d, p - static_cast<float>(d)) : source[i];
            mPredelay.Write(source[i]);
        }
    }
    else
    {
        const auto m = static_cast<int32_t>(mPredelayBuffer[n - 1]);
        for (uint32_t i = 0; i < n; ++i)
        {
            mPredelayedInput[i] = m < 1 ? source[i] : mPredelay.Read(m);
            mPredelay.Write(source[i]);
        }
    }

    // 4. Size target.
    float sigma = ModulatedValue(kE_Size, ioContext, 2);
    if (IsModulationConnected(ioContext, 5))
        sigma += 0.1f * FiniteOr(ioContext.inputs[5][0], 0.0f);
    sigma = ClampOrLow(sigma, mSizeMin, mSizeMax);
    mSizeSmoother.SetTarget(sigma);

    // 5. Frames.
    float* outLeft = ioContext.Output(0);
    float* outRight = ioContext.Output(1);
    mBlockPeak = 0.0f;
    if (skipping)
    {
        // The size glides per sample as in the frames below.
        for (uint32_t i = 0; i < n && mSizeSmoother.current != mSizeSmoother.target; ++i)
        {
            const float size = mSizeSmoother.NextValue();
            if (size != mCurrentSize)
            {
                mCurrentSize = size;
                UpdateDelayLengths();
            }
        }
        SilenceOutputs(ioContext);
        return true;
    }
    const bool tracking = mSilence == ESilence::kTracking;
    float peak = 0.0f;
    AllpassDelay& ap1 = mAllpasses[0];
    AllpassDelay& ap2 = mAllpasses[1];
    AllpassDelay& ap3 = mAllpasses[2];
    AllpassDelay& ap4 = mAllpasses[3];
    AllpassDelay& ap5 = mAllpasses[4];
    AllpassDelay& ap6 = mAllpasses[5];
    AllpassDelay& ap7 = mAllpasses[6];
    AllpassDelay& ap8 = mAllpasses[7];
    DelayLine& d1 = mTank[0];
    DelayLine& d2 = mTank[1];
    DelayLine& d3 = mTank[2];
    DelayLine& d4 = mTank[3];
    const float keep = 1.0f - damping;
    // Resolved per block (not stored) so that a copied core reads its own lines.
    std::array<const DelayLine*, kNumTaps> tapLines{};
    for (uint32_t t = 0; t < kNumTaps; ++t)
        tapLines[t] = &TapLine(t);
    float z1 = mDamp1;
    float z2 = mDamp2;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float s = mPredelayedInput[i];
        const float dec = mDecayBuffer[i];
        float left = 0.0f;
        float right = 0.0f;
        if (mSizeSmoother.current != mSizeSmoother.target)
        {
            const float size = mSizeSmoother.NextValue();
            if (size != mCurrentSize)
            {
                mCurrentSize = size;
                UpdateDelayLengths();
            }
            const float* f = mAllpassFractions.data();
            const float* fd = mTankFractions.data();
            const float diffused =
                ap4.Tick(ap3.Tick(ap2.Tick(ap1.Tick(s, f[0]), f[1]), f[2]), f[3]);
            float q = d4.ReadLinear(mTankLengths[3] - 1, fd[3]) * dec + diffused;
            const float a5 = ap5.Tick(q, mOffset1[i] + f[4]);
            const float t1 = d1.ReadLinear(mTankLengths[0], fd[0]);
            d1.Write(a5);
            z1 = keep * t1 + damping * z1;
            d2.Write(ap6.Tick(z1, f[5]));
            q = d2.ReadLinear(mTankLengths[1] - 1, fd[1]) * dec + diffused;
            const float a7 = ap7.Tick(q, mOffset2[i] + f[6]);
            const float t3 = d3.ReadLinear(mTankLengths[2], fd[2]);
            d3.Write(a7);
            z2 = keep * t3 + damping * z2;
            d4.Write(ap8.Tick(z2, f[7]));
            for (uint32_t t = 0; t < 7; ++t)
                left += ReadTap(*tapLines[t], t, true);
            for (uint32_t t = 7; t < kNumTaps; ++t)
                right += ReadTap(*tapLines[t], t, true);
        }
        else
        {
            const float diffused =
                ap4.TickInteger(ap3.TickInteger(ap2.TickInteger(ap1.TickInteger(s))));
            float q = d4.Read(mTankLengths[3] - 1) * dec + diffused;
            const float a5 = ap5.Tick(q, mOffset1[i]);
            const float t1 = d1.Read(mTankLengths[0]);
            d1.Write(a5);
            z1 = keep * t1 + damping * z1;
            d2.Write(ap6.TickInteger(z1));
            q = d2.Read(mTankLengths[1] - 1) * dec + diffused;
            const float a7 = ap7.Tick(q, mOffset2[i]);
            const float t3 = d3.Read(mTankLengths[2]);
            d3.Write(a7);
            z2 = keep * t3 + damping * z2;
            d4.Write(ap8.TickInteger(z2));
            for (uint32_t t = 0; t < 7; ++t)
                left += ReadTap(*tapLines[t], t, false);
            for (uint32_t t = 7; t < kNumTaps; ++t)
                right += ReadTap(*tapLines[t], t, false);
        }
        if (tracking)
        {
            // The newest sample of each tank line is what went into it this frame.
            peak = PeakOf(PeakOf(PeakOf(PeakOf(peak, left), right), z1), z2);
            peak = PeakOf(PeakOf(PeakOf(PeakOf(peak, d1.Read(1)), d2.Read(1)), d3.Read(1)),
                          d4.Read(1));
        }
        if (outLeft != nullptr)
            outLeft[i] = left;
        if (outRight != nullptr)
            outRight[i] = right;
    }
    mDamp1 = z1;
    mDamp2 = z2;
    mBlockPeak = peak;
    return true;
}
} // namespace Talvesk::dsp
