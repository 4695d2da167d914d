#include "processorsdk/tools/dsp/effects/DattorroCore.h"

#include "basictools/log/CLog.h"
#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/effects/EffectParams.h"
#include "processorsdk/tools/dsp/effects/PlateLanes.h"
#include "processorsdk/tools/dsp/effects/SilenceSleep.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr double kTwoPiD = 6.283185307179586;

// The network's stages, for the loops to name: the four input diffusers, the four tank
// diffusers, then the tank's four delays.
template <typename Allpasses, typename Tank>
auto PlateStagesOf(Allpasses& ioAllpasses, Tank& ioTank)
{
    return std::tie(ioAllpasses[0], ioAllpasses[1], ioAllpasses[2], ioAllpasses[3], ioAllpasses[4], ioAllpasses[5],
                    ioAllpasses[6], ioAllpasses[7], ioTank[0], ioTank[1], ioTank[2], ioTank[3]);
}

// inValue limited to [inLow, inHigh]; a NaN gives inLow.
inline float ClampOrLow(float inValue, float inLow, float inHigh)
{
    return inValue >= inLow ? (inValue <= inHigh ? inValue : inHigh) : inLow;
}

// A pure delay over inCount frames: outReads the samples read before each write of inValues,
// in pieces no longer than the delay.
template <typename Access>
void PlateDelayRun(DelayLine& ioLine, int32_t inDelay, const float* inValues, float* outReads,
              uint32_t inCount)
{
    const auto piece = static_cast<uint32_t>(inDelay);
    for (uint32_t start = 0; start < inCount; start += piece)
    {
        const uint32_t count = std::min(piece, inCount - start);
        Access::ReadRun(ioLine, inDelay, count, outReads + start);
        ioLine.WriteRun(inValues + start, count);
    }
}
} // namespace

void DesignPlateDamping(BlockRecursion& outRecursion, float inDamping)
{
    // Terms: the group's four inputs, then the filter's state. One pole below 1 in the tank's
    // loop: fused sums round within -130 dB of the rounded ones and shorten the chain.
    const auto keep = static_cast<double>(1.0f - inDamping);
    const auto pole = static_cast<double>(inDamping);
    outRecursion.Design(1,
                        [&](const BlockRecursion::Terms& inTerms, BlockRecursion::Group& outY,
                            BlockRecursion::Group& outStates)
                        {
                            double z = inTerms[4];
                            for (uint32_t k = 0; k < BlockRecursion::kGroup; ++k)
                            {
                                z = keep * inTerms[k] + pole * z;
                                outY[k] = z;
                            }
                            outStates = {z, 0.0, 0.0, 0.0};
                        },
                        true);
}


DattorroCore::DattorroCore(std::string inName)
    : UnitModule(std::move(inName), kNumInputs, kNumOutputs, MakeParamsAtBuild(kDattorroCoreParams))
{
    ApplyParamStarts(*this, kDattorroCoreParams);
    mMaxPredelaySamples = std::max(mParams[kPredelay].GetMax(), 0.0f) * mSampleRate;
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
    mWide = simd::ChosenIsa() == simd::Isa::eAvx2;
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
        ap.Resize(k < 4 ? capacity + kDiffuserRoom : capacity);
    }
    for (uint32_t k = 0; k < kNumTankDelays; ++k)
    {
        const auto e = static_cast<int32_t>(static_cast<float>(kTankLengths[k]) * r);
        mTank[k].Resize(static_cast<int32_t>(static_cast<float>(e) * smax) + 5);
    }
    const float maxPredelay = std::max(mParams[kPredelay].GetMax(), 0.0f);
    mPredelay.Resize(static_cast<int32_t>(maxPredelay * inSampleRate) + 5);
    mMaxPredelaySamples = maxPredelay * inSampleRate;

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

    float* slices[15 + kNumTaps] = {};
    AllocateBlockBuffers<15 + kNumTaps>(inBlockSize, mBufferStorage, slices);
    mDecayBuffer = slices[0];
    mDecayFill = {};
    mPredelayBuffer = slices[1];
    mPredelayedInput = slices[2];
    mOffset1 = slices[3];
    mOffset2 = slices[4];
    mExcursionBuffer = slices[5];
    mZeroBlock = slices[6];
    mTapScratch[0] = slices[7];
    mTapScratch[1] = slices[8];
    mDiffused = slices[9];
    mDiffuserScratch = slices[10];
    mTankInput = slices[11];
    mTankReads = slices[12];
    mTankOutput = slices[13];
    mTankDamped = slices[14];
    for (uint32_t t = 0; t < kNumTaps; ++t)
        mTapRuns[t] = slices[15 + t];
    mLengthFitDirty = true;
    mLinesWritten = false;
    mBlockCapacity = RoundedBlockSize(inBlockSize);
    // mZeroBlock comes zeroed with the new storage and nothing writes it.
}

void DattorroCore::ClearMemory()
{
    mLinesWritten = false;
    for (BlockRecursionStream& stream : mDampStreams)
        stream.Clear();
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
    // The audio an allpass holds is bounded by its sizing length, not by any room past it.
    for (const AllpassDelay& ap : mAllpasses)
        total += static_cast<uint64_t>(std::max(std::min(ap.GetSize(), ap.sizingLength), 0));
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
    mModulatorBase = {0.0, 1.0};
    mModulatorFrames = 0;
    StartModulators();
    mSizeSmoother.NextValue();
    mCurrentSize = static_cast<float>(mSizeSmoother.current);
    UpdateDelayLengths();
    // Cleared without writing storage no block has written: a set-up's reset keeps it out of
    // memory in the slots that do not run a reverb.
    ClearBlock(mOffset1, mBlockCapacity);
    ClearBlock(mOffset2, mBlockCapacity);
}

void DattorroCore::UpdateDelayLengths()
{
    mLengthFitDirty = true;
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

bool DattorroCore::PrepareBlock(ModuleProcessContext& ioContext)
{
    if (!mReady || mDecayBuffer == nullptr || ioContext.numFrames > mBlockCapacity)
        return false;
    const uint32_t n = ioContext.numFrames;

    // Most blocks change nothing: the records are looked at one by one only when one changed.
    const bool excursionChanged = IsAnyParamChanged() && ApplyParamChanges();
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
    return true;
}

bool DattorroCore::ApplyParamChanges()
{
    if (IsParamChanged(kFreeze))
        mFrozen = mParams[kFreeze].GetNormalized() > 0.5f;
    // A reshaped record may bring another range.
    if (IsParamChanged(kPredelay))
        mMaxPredelaySamples = std::max(mParams[kPredelay].GetMax(), 0.0f) * mSampleRate;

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

    if (IsParamChanged(kE_MKFosc) || IsParamChanged(kE_MDFosc))
    {
        RebaseModulators();
        mInc1 = mParams[kE_MKFosc].GetPlainValue() * kTwoPi / mSampleRate;
        mInc2 = (1.0f - mParams[kE_MDFosc].GetPlainValue()) * mInc1;
        StartModulators();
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
    return excursionChanged;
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

DattorroCore::ModulatorStart DattorroCore::ModulatorStartAt(uint64_t inFrames) const
{
    const double frames = static_cast<double>(inFrames);
    return {std::fmod(mModulatorBase[0] + frames * static_cast<double>(mInc1), kTwoPiD),
            std::fmod(mModulatorBase[1] + frames * static_cast<double>(mInc2), kTwoPiD)};
}

void DattorroCore::RebaseModulators()
{
    const ModulatorStart start = ModulatorStartAt(mModulatorFrames);
    mModulatorBase = {start.phase1, start.phase2};
    mModulatorFrames = 0;
    StartModulators();
}

uint64_t DattorroCore::BeginModulatorBlock(uint32_t inCount)
{
    // The frame product keeps full precision far beyond any session; the rebase only bounds it.
    if (mModulatorFrames >= kModulatorRebaseFrames)
        RebaseModulators();
    const uint64_t start = mModulatorFrames;
    mModulatorFrames += inCount;
    return start;
}

void DattorroCore::StartModulators()
{
    // Frame F of the clock is at the base plus F + 1 steps.
    const auto inc1 = static_cast<double>(mInc1);
    const auto inc2 = static_cast<double>(mInc2);
    mModulators[0].Start(mModulatorBase[0] + inc1, inc1);
    mModulators[1].Start(mModulatorBase[1] + inc2, inc2);
}

void DattorroCore::FillModulatorOffsets(uint64_t inFrame, uint32_t inFirst, uint32_t inCount)
{
    float* offset1 = mOffset1 + inFirst;
    float* offset2 = mOffset2 + inFirst;
    const uint32_t count = inCount - inFirst;
    // A settled excursion scales the sines as they are made; a gliding one frame by frame.
    const float scale = mExcursionSettled ? mExcursionAmplitude : 1.0f;
    KnottedSine::FillPair(mModulators[0], mModulators[1], inFrame + inFirst, offset1, offset2,
                          count, scale);
    if (mExcursionSettled)
    {
        // Scaled, each span is still monotonic: the block's extremes lie at span ends.
        mOffsetRanges[0] = {offset1[0], offset1[0]};
        mOffsetRanges[1] = {offset2[0], offset2[0]};
        KnottedSine::ForEachSpanEnd(inFrame + inFirst, count,
                                    [&](uint32_t inI)
                                    {
                                        for (uint32_t k = 0; k < 2; ++k)
                                        {
                                            const float v = (k == 0 ? offset1 : offset2)[inI];
                                            mOffsetRanges[k] = {std::min(mOffsetRanges[k][0], v),
                                                                std::max(mOffsetRanges[k][1], v)};
                                        }
                                    });
        mOffsetRangeKnown = inFirst == 0;
        return;
    }
    const float* amplitudes = mExcursionBuffer + inFirst;
    simd::ForEachLane(count,
                      [&]<typename T>(uint32_t inI)
                      {
                          const T amplitude = simd::Load<T>(amplitudes + inI);
                          simd::Store(offset1 + inI, amplitude * simd::Load<T>(offset1 + inI));
                          simd::Store(offset2 + inI, amplitude * simd::Load<T>(offset2 + inI));
                      });
}

bool DattorroCore::SkipAsleepBlock(const ModuleProcessContext& inContext)
{
    const uint32_t n = inContext.numFrames;
    if (!mReady || mDecayBuffer == nullptr || n == 0 || n > mBlockCapacity || IsSetupChanged() ||
        IsAnyParamChanged() || mFrozen || !mExcursionSettled)
        return false;
    for (uint32_t channel = 1; channel <= 5; ++channel)
        if (IsModulationConnected(inContext, channel))
            return false;
    // The smoothers must stand at targets the block would not move.
    const double predelay = ClampOrLow(mSampleRate * mParams[kPredelay].GetPlainValue(), 0.0f,
                                       mMaxPredelaySamples);
    const double decay = mParams[kDecay].GetPlainValue();
    const double size = ClampOrLow(mParams[kE_Size].GetPlainValue(), mSizeMin, mSizeMax);
    if (mDecaySmoother.target != decay || mDecaySmoother.current != decay ||
        mPredelaySmoother.target != predelay || mPredelaySmoother.current != predelay ||
        mSizeSmoother.target != size || mSizeSmoother.current != size ||
        mSizeSmoother.interpTarget != size)
        return false;
    if (mModulatorFrames >= kModulatorRebaseFrames)
        RebaseModulators();
    mModulatorFrames += n;
    mBlockPeak = 0.0f;
    return true;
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
    mOffsetRangeKnown = false;
    if (!mFrozen) [[likely]]
    {
        const uint32_t first = skipping ? n - 1 : 0;
        const uint64_t start = BeginModulatorBlock(n);
        FillModulatorOffsets(start, first, n);
    }
    else
    {
        // After a block skipped by SkipAsleepBlock these are older offsets: the tank they read
        // was cleared for the sleep and a freeze lets nothing in, so they move nothing.
        const float held1 = std::round(mOffset1[n - 1]);
        const float held2 = std::round(mOffset2[n - 1]);
        std::fill(mOffset1, mOffset1 + n, held1);
        std::fill(mOffset2, mOffset2 + n, held2);
    }

    // 2. Decay, damping and the input source.
    const float* source = mZeroBlock;
    float damping = 0.0f;
    if (mFrozen) [[unlikely]]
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
    // A skipped block reads neither block: its smoothers only move on.
    if (skipping) [[unlikely]]
    {
        if (mDecaySmoother.current != mDecaySmoother.target)
            mDecayFill = {};
        mDecaySmoother.Advance(mDecayBuffer, n);
    }
    else
    {
        // Only this smoother writes the buffer: at rest it already holds the block.
        ProcessBlockOnce(mDecaySmoother, mDecayBuffer, n, mDecayFill);
    }

    // 3. Predelay (read before write in every frame).
    mPredelaySmoother.SetTarget(
        ClampOrLow(sr * ModulatedValue(kPredelay, ioContext, 3), 0.0f, mMaxPredelaySamples));
    // At rest the delay is one value for the block: the buffer is not filled with it.
    const bool predelayRests = mPredelaySmoother.current == mPredelaySmoother.target;
    if (skipping) [[unlikely]]
        mPredelaySmoother.Advance(mPredelayBuffer, n);
    else if (!predelayRests) [[unlikely]]
        mPredelaySmoother.ProcessBlock(mPredelayBuffer, n);
    mPredelayed = mPredelayedInput;
    if (skipping) [[unlikely]]
    {
        // The line is clear and stays so: nothing to read or write.
    }
    else if (!predelayRests && (mPredelaySmoother.target != mPredelaySmoother.current ||
                                mPredelayBuffer[n - 1] != mPredelayBuffer[0])) [[unlikely]]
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
        // One delay for the block: the reads are runs of the line (or the input itself).
        const auto m = static_cast<int32_t>(
            predelayRests ? static_cast<float>(mPredelaySmoother.target) : mPredelayBuffer[n - 1]);
        const auto count = static_cast<int32_t>(n);
        if (m < 1)
        {
            // No predelay: the input itself, which nothing writes in the block.
            mPredelayed = source;
            mPredelay.WriteRun(source, n);
        }
        else if (m >= count && m <= mPredelay.GetSize() - count &&
                 mPredelay.WrittenRunAt(m, n) != nullptr)
        {
            // The read run lies apart from the block's write run: it stays in the line.
            mPredelayed = mPredelay.WrittenRunAt(m, n);
            mPredelay.WriteRun(source, n);
        }
        else if (m <= mPredelay.GetSize())
        {
            PlateDelayRun<CheckedLineAccess>(mPredelay, m, source, mPredelayedInput, n);
        }
        else [[unlikely]]
        {
            for (uint32_t i = 0; i < n; ++i)
            {
                mPredelayedInput[i] = mPredelay.Read(m);
                mPredelay.Write(source[i]);
            }
        }
    }

    // 4. Size target.
    float sigma = ModulatedValue(kE_Size, ioContext, 2);
    if (IsModulationConnected(ioContext, 5)) [[unlikely]]
        sigma += 0.1f * FiniteOr(ioContext.inputs[5][0], 0.0f);
    sigma = ClampOrLow(sigma, mSizeMin, mSizeMax);
    mSizeSmoother.SetTarget(sigma);

    // 5. Frames.
    float* outLeft = ioContext.Output(0);
    float* outRight = ioContext.Output(1);
    mBlockPeak = 0.0f;
    if (skipping) [[unlikely]]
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
    auto [ap1, ap2, ap3, ap4, ap5, ap6, ap7, ap8, d1, d2, d3, d4] = PlateStagesOf(mAllpasses, mTank);
    if (!mDampDesigned || damping != mDesignedDamping) [[unlikely]]
    {
        DesignPlateDamping(mDampBlocks, damping);
        mDesignedDamping = damping;
        mDampDesigned = true;
    }
    // Resolved per block (not stored) so that a copied core reads its own lines; only the
    // gliding frames need them.
    std::array<const DelayLine*, kNumTaps> tapLines;
    if (mSizeSmoother.current != mSizeSmoother.target) [[unlikely]]
        for (uint32_t t = 0; t < kNumTaps; ++t)
            tapLines[t] = &TapLine(t);
    // While the size glides every read interpolates; once it has settled (it stays so for the
    // rest of the block) the integer frames follow.
    uint32_t i = 0;
    for (; i < n && mSizeSmoother.current != mSizeSmoother.target; ++i) [[unlikely]]
    {
        const float s = mPredelayed[i];
        const float dec = mDecayBuffer[i];
        float left = 0.0f;
        float right = 0.0f;
        const float size = mSizeSmoother.NextValue();
        if (size != mCurrentSize)
        {
            mCurrentSize = size;
            UpdateDelayLengths();
        }
        const float* f = mAllpassFractions.data();
        const float* fd = mTankFractions.data();
        const float diffused = ap4.Tick(ap3.Tick(ap2.Tick(ap1.Tick(s, f[0]), f[1]), f[2]), f[3]);
        float q = d4.ReadLinear(mTankLengths[3] - 1, fd[3]) * dec + diffused;
        const float a5 = ap5.Tick(q, mOffset1[i] + f[4]);
        const float t1 = d1.ReadLinear(mTankLengths[0], fd[0]);
        d1.Write(a5);
        const float z1 = StepBlockRecursionStream(mDampBlocks, t1, mDampStreams[0]);
        d2.Write(ap6.Tick(z1, f[5]));
        q = d2.ReadLinear(mTankLengths[1] - 1, fd[1]) * dec + diffused;
        const float a7 = ap7.Tick(q, mOffset2[i] + f[6]);
        const float t3 = d3.ReadLinear(mTankLengths[2], fd[2]);
        d3.Write(a7);
        const float z2 = StepBlockRecursionStream(mDampBlocks, t3, mDampStreams[1]);
        d4.Write(ap8.Tick(z2, f[7]));
        for (uint32_t t = 0; t < 7; ++t)
            left += ReadTap(*tapLines[t], t, true);
        for (uint32_t t = 7; t < kNumTaps; ++t)
            right += ReadTap(*tapLines[t], t, true);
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
    if (i < n)
    {
        float integerPeak = 0.0f;
        if (!IntegerDelaysFit(i, n))
            integerPeak = RunIntegerFrames(i, n, tracking, outLeft, outRight);
        else if (LinesFullyWritten())
            integerPeak =
                RunTankStages<WrittenLineAccess>(i, n, tracking, outLeft, outRight);
        else if (!RunFillingTankStages(i, n, tracking, outLeft, outRight, integerPeak))
            integerPeak =
                RunTankStages<CheckedLineAccess>(i, n, tracking, outLeft, outRight);
        peak = PeakOf(peak, integerPeak);
    }
    mBlockPeak = peak;
    return true;
}

bool DattorroCore::LinesFullyWritten()
{
    // Once written, a line stays so until it is cleared or resized.
    if (mLinesWritten)
        return true;
    bool written = true;
    for (const DelayLine& line : mTank)
        written &= line.IsFullyWritten();
    for (const AllpassDelay& ap : mAllpasses)
        written &= ap.IsFullyWritten();
    mLinesWritten = written;
    return written;
}

bool DattorroCore::RunFillingTankStages(uint32_t inFrom, uint32_t inCount, bool inTracking,
                                        float* outLeft, float* outRight, float& outPeak)
{
    // The modulated allpasses read up to their length, the offsets' bound and one sample more.
    if (!mExcursionSettled)
        return false;
    const float excursion = std::fabs(mExcursionAmplitude) * 1.001f;
    constexpr uint32_t kLines = kNumTankDelays + kNumAllpasses;
    DelayLine* lines[kLines];
    int32_t longest[kLines];
    for (uint32_t k = 0; k < kNumTankDelays; ++k)
    {
        lines[k] = &mTank[k];
        longest[k] = mTankLengths[k];
    }
    for (uint32_t k = 0; k < kNumAllpasses; ++k)
    {
        const AllpassDelay& ap = mAllpasses[k];
        lines[kNumTankDelays + k] = &mAllpasses[k];
        const float reach = ap.lengthFloat + excursion + 2.0f;
        if (!(reach < static_cast<float>(ap.GetSize())))
            return false;
        longest[kNumTankDelays + k] =
            k == 4 || k == 6 ? static_cast<int32_t>(reach) : std::max(ap.length, 1);
    }
    for (uint32_t t = 0; t < kNumTaps; ++t)
        longest[kTaps[t].line] = std::max(longest[kTaps[t].line], mTapPositions[t]);
    // A read reaching back past the line's start folds into its unwritten end: once that end
    // holds the fill value, the unchecked reads give what checked ones would. Zeroed a bounded
    // stretch a block, so that a long line costs no single block much.
    int32_t from[kLines];
    uint32_t budget = kZeroedPerBlock;
    bool zeroed = true;
    for (uint32_t k = 0; k < kLines; ++k)
    {
        if (!lines[k]->IsFullyWritten() && longest[k] > lines[k]->GetWritePosition())
            zeroed &= lines[k]->ZeroUnwrittenFrom(lines[k]->GetSize() - longest[k] - 1, budget);
        from[k] = lines[k]->GetWritePosition();
    }
    if (!zeroed)
        return false;
    outPeak = RunTankStages<WrittenLineAccess>(inFrom, inCount, inTracking, outLeft, outRight);
    for (uint32_t k = 0; k < kLines; ++k)
        lines[k]->NoteWrittenFrom(from[k], inCount - inFrom);
    return true;
}

void DattorroCore::RefreshLengthFit()
{
    mLengthFitDirty = false;
    const auto within = [](const DelayLine& inLine, int32_t inDelay)
    { return inDelay >= 1 && inDelay <= inLine.GetSize(); };
    bool fit = true;
    for (const uint32_t k : {0u, 1u, 2u, 3u, 5u, 7u})
        fit &= within(mAllpasses[k], std::max(mAllpasses[k].length, 1));
    fit &= within(mTank[0], mTankLengths[0]) && within(mTank[1], mTankLengths[1] - 1) &&
           within(mTank[2], mTankLengths[2]) && within(mTank[3], mTankLengths[3] - 1);
    // The second half reads D2 after the piece's writes, and the taps are read after the
    // block's frames: up to a block further back.
    int32_t room = mTank[1].GetSize() - (mTankLengths[1] - 1);
    for (uint32_t t = 0; t < kNumTaps; ++t)
    {
        fit &= within(TapLine(t), mTapPositions[t]);
        room = std::min(room, TapLine(t).GetSize() - mTapPositions[t]);
    }
    mLengthsFit = fit;
    mSpanRoom = room;
    // The modulated allpasses read at length + offset and one further.
    for (uint32_t h = 0; h < 2; ++h)
    {
        const AllpassDelay& ap = mAllpasses[h == 0 ? 4 : 6];
        mModulatedRooms[h] = static_cast<float>(ap.GetSize()) - 2.0f - ap.lengthFloat;
    }
}

bool DattorroCore::IntegerDelaysFit(uint32_t inFrom, uint32_t inCount)
{
    if (mLengthFitDirty)
        RefreshLengthFit();
    const auto span = static_cast<int32_t>(inCount - inFrom) - 1;
    if (!mLengthsFit || span > mSpanRoom)
        return false;
    // A settled excursion bounds every offset (a sine within a hair of 1): no need to look.
    const float reach = std::fabs(mExcursionAmplitude) * 1.001f;
    if (mExcursionSettled && reach < mModulatedRooms[0] && reach < mModulatedRooms[1])
        return true;
    // Else every offset is looked at (NaN fails too), with no early exit so the loop vectorises.
    const auto fits = [&](const float* inOffsets, float inRoom)
    {
        bool all = true;
        for (uint32_t i = inFrom; i < inCount; ++i)
            all &= std::fabs(inOffsets[i]) <= inRoom;
        return all;
    };
    const bool settled = mExcursionSettled;
    return ((settled && reach < mModulatedRooms[0]) || fits(mOffset1, mModulatedRooms[0])) &&
           ((settled && reach < mModulatedRooms[1]) || fits(mOffset2, mModulatedRooms[1]));
}

namespace
{
float PlatePeakOfRun(float inPeak, const float* inValues, uint32_t inCount)
{
    float peak = inPeak;
    for (uint32_t i = 0; i < inCount; ++i)
        peak = PeakOf(peak, inValues[i]);
    return peak;
}

// The allpass step over lanes from the line's reads: v = u - g d is stored (outStored may be
// either input, or the line itself at or behind the reads), g v + d comes out.
[[gnu::noinline]] void PlateAllpassLanesAny(const float* inReads, const float* inInput,
                                            float* outStored, float* outValues, uint32_t inCount,
                                            float inGain, bool inWide)
{
    uint32_t i = inWide
                     ? PlateAllpassLanesAvx2(inReads, inInput, outStored, outValues, inCount, inGain)
                     : 0;
    i = platelanes::AllpassSteps<simd::F4>(inReads, inInput, outStored, outValues, i, inCount,
                                           inGain);
    platelanes::AllpassSteps<float>(inReads, inInput, outStored, outValues, i, inCount, inGain);
}
// Whole registers of eight (the usual block) go straight to the wide kernel, without the
// narrower tails' set-up.
inline void PlateAllpassLanes(const float* inReads, const float* inInput, float* outStored,
                              float* outValues, uint32_t inCount, float inGain, bool inWide)
{
    if ((inCount & 7u) == 0 && inWide)
        PlateAllpassLanesAvx2(inReads, inInput, outStored, outValues, inCount, inGain);
    else
        PlateAllpassLanesAny(inReads, inInput, outStored, outValues, inCount, inGain, inWide);
}

// Both sides' taps summed from zero in their order, sign times sample.
[[gnu::noinline]] void PlateTapSumsAny(const float* const* inRuns, float* outLeft, float* outRight,
                                       uint32_t inCount, bool inWide)
{
    constexpr uint32_t kNegative = DattorroCore::kNegativeTaps;
    uint32_t i = inWide
                     ? PlateTapSumsAvx2(inRuns, outLeft, outRight, inCount)
                     : 0;
    i = platelanes::TapSums<simd::F4, kNegative>(inRuns, outLeft, outRight, i, inCount);
    platelanes::TapSums<float, kNegative>(inRuns, outLeft, outRight, i, inCount);
}
inline void PlateTapSums(const float* const* inRuns, float* outLeft, float* outRight,
                         uint32_t inCount, bool inWide)
{
    if ((inCount & 7u) == 0 && inWide)
        PlateTapSumsAvx2(inRuns, outLeft, outRight, inCount);
    else
        PlateTapSumsAny(inRuns, outLeft, outRight, inCount, inWide);
}

[[gnu::noinline]] void PlateDiffuserStepsAny(const float* inInput, float* outValues,
                                             const float* const* inReads, float* const* inWrites,
                                             const float* inGains, uint32_t inCount, bool inWide)
{
    uint32_t i = inWide
                     ? PlateDiffuserStepsAvx2(inInput, outValues, inReads, inWrites, inGains,
                                              inCount)
                     : 0;
    i = platelanes::DiffuserSteps<simd::F4>(inInput, outValues, inReads, inWrites, inGains, i,
                                            inCount);
    platelanes::DiffuserSteps<float>(inInput, outValues, inReads, inWrites, inGains, i, inCount);
}
inline void PlateDiffuserSteps(const float* inInput, float* outValues, const float* const* inReads,
                               float* const* inWrites, const float* inGains, uint32_t inCount,
                               bool inWide)
{
    if ((inCount & 7u) == 0 && inWide)
        PlateDiffuserStepsAvx2(inInput, outValues, inReads, inWrites, inGains, inCount);
    else
        PlateDiffuserStepsAny(inInput, outValues, inReads, inWrites, inGains, inCount, inWide);
}

// The four diffusers of fully written lines over inCount frames in one pass, each stage on its
// line in place, cut only where a line's read or write run wraps. False, and nothing done,
// when a delay is shorter than a register (the stages then run one by one, in pieces).
bool PlateDiffuseInPlace(AllpassDelay* ioDiffusers, const float* inInput, float* outValues,
                         uint32_t inCount, bool inWide)
{
    constexpr uint32_t kStages = 4;
    int32_t delays[kStages];
    float gains[kStages];
    for (uint32_t k = 0; k < kStages; ++k)
    {
        delays[k] = std::max(ioDiffusers[k].length, 1);
        gains[k] = ioDiffusers[k].gain;
        if (delays[k] < 8)
            return false;
    }
    const float* source = inInput;
    float* out = outValues;
    for (uint32_t left = inCount; left > 0;)
    {
        const float* reads[kStages];
        float* writes[kStages];
        uint32_t count = left;
        for (uint32_t k = 0; k < kStages; ++k)
        {
            AllpassDelay& ap = ioDiffusers[k];
            const int32_t size = ap.GetSize();
            const int32_t writeAt = ap.GetWritePosition();
            int32_t readAt = writeAt - delays[k];
            readAt += readAt < 0 ? size : 0;
            count = std::min({count, static_cast<uint32_t>(size - writeAt),
                              static_cast<uint32_t>(size - readAt)});
            reads[k] = ap.GetData() + readAt;
            writes[k] = ap.WritableRun();
        }
        PlateDiffuserSteps(source, out, reads, writes, gains, count, inWide);
        for (uint32_t k = 0; k < kStages; ++k)
            ioDiffusers[k].CommitWritten(count);
        source += count;
        out += count;
        left -= count;
    }
    return true;
}

// The smallest and the largest of the truncated inOffsets[i] + inLength, folded into ioLow and
// ioHigh, four at a time (the scalar conversion's results).
void PlateWholeRange(const float* inOffsets, float inLength, uint32_t inCount, int32_t& ioLow,
                     int32_t& ioHigh)
{
    uint32_t i = 0;
    if (inCount >= 4)
    {
        // The integers as floats: exact up to 2^24, beyond which the lanes' answer is not
        // taken and the scalar loop runs from the start.
        __m128 low = _mm_set1_ps(16777216.0f);
        __m128 high = _mm_set1_ps(-16777216.0f);
        const __m128 length = _mm_set1_ps(inLength);
        for (; i + 4 <= inCount; i += 4)
        {
            const __m128 n = _mm_cvtepi32_ps(
                _mm_cvttps_epi32(_mm_add_ps(_mm_loadu_ps(inOffsets + i), length)));
            low = _mm_min_ps(low, n);
            high = _mm_max_ps(high, n);
        }
        alignas(16) float lows[4];
        alignas(16) float highs[4];
        _mm_store_ps(lows, low);
        _mm_store_ps(highs, high);
        const float lowest = std::min(std::min(lows[0], lows[1]), std::min(lows[2], lows[3]));
        const float highest =
            std::max(std::max(highs[0], highs[1]), std::max(highs[2], highs[3]));
        if (lowest > -16777216.0f && highest < 16777216.0f)
        {
            ioLow = std::min(ioLow, static_cast<int32_t>(lowest));
            ioHigh = std::max(ioHigh, static_cast<int32_t>(highest));
        }
        else
        {
            i = 0;
        }
    }
    for (; i < inCount; ++i)
    {
        const auto n = static_cast<int32_t>(inOffsets[i] + inLength);
        ioLow = std::min(ioLow, n);
        ioHigh = std::max(ioHigh, n);
    }
}

// Frame i of a piece reads inNewest[i - n] and the sample before it, n the whole part of
// inOffsets[i] + inLength, and interpolates by the fraction; the reads gathered lane by lane.
void PlateInterpolatedReads(const float* inNewest, const float* inOffsets, float inLength,
                            float* outValues, uint32_t inCount, bool inWide)
{
    uint32_t i = inWide
                     ? PlateInterpolatedReadsAvx2(inNewest, inOffsets, inLength, outValues, inCount)
                     : 0;
    i = platelanes::InterpolatedReads<simd::F4>(inNewest, inOffsets, inLength, outValues, i,
                                                inCount);
    platelanes::InterpolatedReads<float>(inNewest, inOffsets, inLength, outValues, i, inCount);
}

[[gnu::noinline]] void PlateInterpolatedReadsAtAny(const float* inNewest, const float* inOffsets,
                                                   float inLength, int32_t inWhole,
                                                   float* outValues, uint32_t inCount, bool inWide)
{
    uint32_t i = inWide
                     ? PlateInterpolatedReadsAtAvx2(inNewest, inOffsets, inLength, inWhole,
                                                    outValues, inCount)
                     : 0;
    i = platelanes::InterpolatedReadsAt<simd::F4>(inNewest, inOffsets, inLength, inWhole,
                                                  outValues, i, inCount);
    platelanes::InterpolatedReadsAt<float>(inNewest, inOffsets, inLength, inWhole, outValues, i,
                                           inCount);
}
inline void PlateInterpolatedReadsAt(const float* inNewest, const float* inOffsets, float inLength,
                                     int32_t inWhole, float* outValues, uint32_t inCount,
                                     bool inWide)
{
    if ((inCount & 7u) == 0 && inWide)
        PlateInterpolatedReadsAtAvx2(inNewest, inOffsets, inLength, inWhole, outValues, inCount);
    else
        PlateInterpolatedReadsAtAny(inNewest, inOffsets, inLength, inWhole, outValues, inCount,
                                    inWide);
}

// A tank half's input: feed times decay plus the diffused signal.
[[gnu::noinline]] void PlateTankInputsAny(const float* inFeed, const float* inDecay,
                                          const float* inDiffused, float* outInput,
                                          uint32_t inCount, bool inWide)
{
    uint32_t i = inWide ? PlateTankInputsAvx2(inFeed, inDecay, inDiffused, outInput, inCount) : 0;
    i = simd::ProductSums<simd::F4>(inFeed, inDecay, inDiffused, outInput, i, inCount);
    simd::ProductSums<float>(inFeed, inDecay, inDiffused, outInput, i, inCount);
}
inline void PlateTankInputs(const float* inFeed, const float* inDecay, const float* inDiffused,
                            float* outInput, uint32_t inCount, bool inWide)
{
    if ((inCount & 7u) == 0 && inWide)
        PlateTankInputsAvx2(inFeed, inDecay, inDiffused, outInput, inCount);
    else
        PlateTankInputsAny(inFeed, inDecay, inDiffused, outInput, inCount, inWide);
}
} // namespace

// Stage by stage the network computes what the frame loop computes, operation for operation:
// a piece no longer than a line's shortest delay reads only samples written before it, and the
// runs write each line in the frames' order.
template <typename Access>
void DattorroCore::AllpassRun(AllpassDelay& ioAp, int32_t inDelay, const float* inInput,
                              float* outValues, uint32_t inCount, float* ioScratch) const
{
    const float g = ioAp.gain;
    const auto piece = static_cast<uint32_t>(inDelay);
    for (uint32_t start = 0; start < inCount; start += piece)
    {
        const uint32_t count = std::min(piece, inCount - start);
        if constexpr (std::is_same_v<Access, WrittenLineAccess>)
        {
            // Neither the read run nor the write run wraps: the step reads and writes the line
            // in place. Frame i reads at or ahead of where frames before it wrote.
            const int32_t writeAt = ioAp.GetWritePosition();
            int32_t readAt = writeAt - inDelay;
            readAt += readAt < 0 ? ioAp.GetSize() : 0;
            const auto end = static_cast<int32_t>(count);
            if (readAt + end <= ioAp.GetSize() && writeAt + end <= ioAp.GetSize())
            {
                PlateAllpassLanes(ioAp.GetData() + readAt, inInput + start,
                                  ioAp.WritableRun(), outValues + start, count, g, mWide);
                ioAp.CommitWritten(count);
                continue;
            }
        }
        Access::ReadRun(ioAp, inDelay, count, ioScratch);
        PlateAllpassLanes(ioScratch, inInput + start, ioScratch, outValues + start, count, g,
                          mWide);
        ioAp.WriteRun(ioScratch, count);
    }
}

template <typename Access>
void DattorroCore::ModulatedAllpassRun(AllpassDelay& ioAp, const float* inOffsets,
                                       const float* inRange, float* ioInput, float* outValues,
                                       uint32_t inCount, float* ioScratch) const
{
    const float g = ioAp.gain;
    const float length = ioAp.lengthFloat;
    // The shortest delay read in the piece (a whole part below 1 reads delay 1).
    int32_t shortest = std::numeric_limits<int32_t>::max();
    int32_t longest = 0;
    if (inRange != nullptr)
    {
        // The truncated sum is monotonic in the offset: the extremes give the extremes.
        shortest = std::min(shortest, static_cast<int32_t>(inRange[0] + length));
        longest = std::max(longest, static_cast<int32_t>(inRange[1] + length));
    }
    else
    {
        PlateWholeRange(inOffsets, length, inCount, shortest, longest);
    }
    const auto piece = static_cast<uint32_t>(std::max(shortest, 1));
    for (uint32_t start = 0; start < inCount; start += piece)
    {
        const uint32_t count = std::min(piece, inCount - start);
        const float* offsets = inOffsets + start;
        // Frame i reads before its own write, i writes after the piece's start: its delay
        // from the start is i shorter.
        // When the reads of the piece all sit below the write position, the positions need no
        // wrap: frame i reads write position - n + i and the one before. They were written
        // then, even on a line still filling: until its first wrap a line has written exactly
        // the positions below its write position.
        const int32_t newest = ioAp.GetWritePosition() + static_cast<int32_t>(count) - 1;
        if (shortest >= 1 && ioAp.GetWritePosition() - longest - 1 >= 0 &&
            newest - shortest < ioAp.GetSize())
        {
            if (shortest == longest)
                PlateInterpolatedReadsAt(ioAp.GetData() + ioAp.GetWritePosition(), offsets,
                                         length, shortest, ioScratch, count, mWide);
            else
                PlateInterpolatedReads(ioAp.GetData() + ioAp.GetWritePosition(), offsets, length,
                                       ioScratch, count, mWide);
        }
        else if (shortest >= 1)
        {
            // Reads that wrap around the line's end: on a written line, the folded reads by
            // lanes first.
            uint32_t i = 0;
            if (std::is_same_v<Access, WrittenLineAccess> && mWide)
                i = PlateFoldedReadsAvx2(ioAp.GetData(), ioAp.GetSize(), ioAp.GetWritePosition(),
                                         offsets, length, ioScratch, count);
            for (; i < count; ++i)
            {
                const float b = offsets[i] + length;
                const auto n = static_cast<int32_t>(b);
                ioScratch[i] = Access::ReadLinear(ioAp, n - static_cast<int32_t>(i),
                                                  b - static_cast<float>(n));
            }
        }
        else
        {
            // A whole part below 1 made the piece a single frame.
            const float b = offsets[0] + length;
            const auto n = static_cast<int32_t>(b);
            ioScratch[0] = n < 1 ? Access::Read(ioAp, 1)
                                 : Access::ReadLinear(ioAp, n, b - static_cast<float>(n));
        }
        float* u = ioInput + start;
        if (std::is_same_v<Access, WrittenLineAccess> &&
            ioAp.GetWritePosition() + static_cast<int32_t>(count) <= ioAp.GetSize())
        {
            // The reads are gathered: the stored values go straight into the line.
            PlateAllpassLanes(ioScratch, u, ioAp.WritableRun(), outValues + start, count, g,
                              mWide);
            ioAp.CommitWritten(count);
            continue;
        }
        PlateAllpassLanes(ioScratch, u, u, outValues + start, count, g, mWide);
        ioAp.WriteRun(u, count);
    }
}

template <typename Access> void DattorroCore::DiffuseRun(uint32_t inFrom, uint32_t inCount)
{
    const uint32_t frames = inCount - inFrom;
    const float* source = mPredelayed + inFrom;
    float* out = mDiffused + inFrom;
    if constexpr (std::is_same_v<Access, WrittenLineAccess>)
    {
        if (PlateDiffuseInPlace(mAllpasses.data(), source, out, frames, mWide))
            return;
    }
    for (uint32_t k = 0; k < 4; ++k)
    {
        AllpassDelay& ap = mAllpasses[k];
        AllpassRun<Access>(ap, std::max(ap.length, 1), source, out, frames, mDiffuserScratch);
        source = out;
    }
}

template <typename Access>
float DattorroCore::RunTankHalf(uint32_t inHalf, uint32_t inStart, uint32_t inCount,
                                const float* inFeed, bool inTracking)
{
    // Half 0: AP5 (modulated), D1, damping, AP6 into D2. Half 1: AP7, D3, damping, AP8 into D4.
    AllpassDelay& modulatedAp = mAllpasses[inHalf == 0 ? 4 : 6];
    AllpassDelay& fixedAp = mAllpasses[inHalf == 0 ? 5 : 7];
    DelayLine& delay = mTank[inHalf == 0 ? 0 : 2];
    DelayLine& end = mTank[inHalf == 0 ? 1 : 3];
    const float* offsets = (inHalf == 0 ? mOffset1 : mOffset2) + inStart;
    const int32_t delayLength = mTankLengths[inHalf == 0 ? 0 : 2];

    float* u = mTankInput;
    float* reads = mTankReads;
    float* y = mTankOutput;
    float* z = mTankDamped;
    const float* decay = mDecayBuffer + inStart;
    const float* diffused = mDiffused + inStart;
    PlateTankInputs(inFeed, decay, diffused, u, inCount, mWide);
    const float* range = mOffsetRangeKnown ? mOffsetRanges[inHalf].data() : nullptr;
    // On written lines whose runs of the piece neither wrap nor meet, the stages work on the
    // lines in place: the allpass writes into D1, the damping reads D1's delayed run, and the
    // fixed allpass writes into the end line.
    const float* delayed = nullptr;
    float* endRun = nullptr;
    if constexpr (std::is_same_v<Access, WrittenLineAccess>)
    {
        const int32_t size = delay.GetSize();
        const auto count = static_cast<int32_t>(inCount);
        int32_t readAt = delay.GetWritePosition() - delayLength;
        readAt += readAt < 0 ? size : 0;
        if (delayLength >= count && size - delayLength >= count && readAt + count <= size &&
            delay.GetWritePosition() + count <= size)
        {
            delayed = delay.GetData() + readAt;
            y = delay.WritableRun();
        }
        if (end.GetWritePosition() + count <= end.GetSize())
            endRun = end.WritableRun();
    }
    ModulatedAllpassRun<Access>(modulatedAp, offsets, range, u, y, inCount, reads);
    if (delayed != nullptr)
    {
        RunBlockRecursionStream(mDampBlocks, delayed, z, inCount, mDampStreams[inHalf]);
        delay.CommitWritten(inCount);
    }
    else
    {
        PlateDelayRun<Access>(delay, delayLength, y, z, inCount);
        RunBlockRecursionStream(mDampBlocks, z, z, inCount, mDampStreams[inHalf]);
    }
    float peak = inTracking ? PlatePeakOfRun(0.0f, y, inCount) : 0.0f;
    float* out = endRun != nullptr ? endRun : mTankOutput;
    AllpassRun<Access>(fixedAp, std::max(fixedAp.length, 1), z, out, inCount, reads);
    if (endRun != nullptr)
        end.CommitWritten(inCount);
    else
        end.WriteRun(out, inCount);
    if (inTracking)
        peak = PlatePeakOfRun(PlatePeakOfRun(peak, z, inCount), out, inCount);
    return peak;
}

bool DattorroCore::DampTankPair(uint32_t inCount)
{
    const auto count = static_cast<int32_t>(inCount);
    // The first half writes D2 in this piece: the second half's feed, which the frame loop reads
    // after each write, lies that much nearer before it.
    const DelayLine& feedLine = mTank[1];
    const int32_t feedDelay = mTankLengths[1] - 2;
    if (feedDelay < count)
        return false;
    int32_t feedAt = feedLine.GetWritePosition() - feedDelay;
    feedAt += feedAt < 0 ? feedLine.GetSize() : 0;
    if (feedAt + count > feedLine.GetSize())
        return false;
    std::array<const float*, 2> delayed{};
    for (uint32_t h = 0; h < 2; ++h)
    {
        const DelayLine& delay = mTank[2 * h];
        const int32_t delayLength = mTankLengths[2 * h];
        const int32_t size = delay.GetSize();
        int32_t readAt = delay.GetWritePosition() - delayLength;
        readAt += readAt < 0 ? size : 0;
        if (!(delayLength >= count && size - delayLength >= count && readAt + count <= size &&
              delay.GetWritePosition() + count <= size))
            return false;
        delayed[h] = delay.GetData() + readAt;
    }
    mPairFeed = feedLine.GetData() + feedAt;
    // The delayed runs lie apart from the piece's writes: what earlier pieces wrote.
    RunBlockRecursionStream(mDampBlocks, delayed[0], delayed[1], mTankDamped, mTapRuns[0],
                            inCount, mDampStreams[0], mDampStreams[1]);
    return true;
}

void DattorroCore::RunDampedTankPair(uint32_t inStart, uint32_t inCount, bool inTracking,
                                     std::array<float, 2>& outPeaks)
{
    const auto count = static_cast<int32_t>(inCount);
    const float* feeds[2] = {TankFeed<WrittenLineAccess>(mTank[3], mTankLengths[3] - 1, inCount),
                             mPairFeed};
    float* inputs[2] = {mTankInput, mDiffuserScratch};
    const float* damped[2] = {mTankDamped, mTapRuns[0]};
    std::array<float*, 2> written{};
    const float* decay = mDecayBuffer + inStart;
    const float* diffused = mDiffused + inStart;
    for (uint32_t h = 0; h < 2; ++h)
    {
        float* u = inputs[h];
        PlateTankInputs(feeds[h], decay, diffused, u, inCount, mWide);
        DelayLine& delay = mTank[2 * h];
        written[h] = delay.WritableRun();
        ModulatedAllpassRun<WrittenLineAccess>(
            mAllpasses[h == 0 ? 4 : 6], (h == 0 ? mOffset1 : mOffset2) + inStart,
            mOffsetRangeKnown ? mOffsetRanges[h].data() : nullptr, u, written[h], inCount,
            mTankReads);
        delay.CommitWritten(inCount);
    }
    for (uint32_t h = 0; h < 2; ++h)
    {
        AllpassDelay& fixedAp = mAllpasses[h == 0 ? 5 : 7];
        DelayLine& end = mTank[2 * h + 1];
        float* endRun = end.GetWritePosition() + count <= end.GetSize() ? end.WritableRun()
                                                                        : nullptr;
        float* out = endRun != nullptr ? endRun : mTankOutput;
        AllpassRun<WrittenLineAccess>(fixedAp, std::max(fixedAp.length, 1), damped[h], out,
                                      inCount, mTankReads);
        if (endRun != nullptr)
            end.CommitWritten(inCount);
        else
            end.WriteRun(out, inCount);
        outPeaks[h] = inTracking ? PlatePeakOfRun(PlatePeakOfRun(PlatePeakOfRun(0.0f, written[h],
                                                                                inCount),
                                                                 damped[h], inCount),
                                                  out, inCount)
                                 : 0.0f;
    }
}

template <typename Access>
const float* DattorroCore::TankFeed(const DelayLine& inLine, int32_t inDelay, uint32_t inCount)
{
    if constexpr (std::is_same_v<Access, WrittenLineAccess>)
    {
        int32_t at = inLine.GetWritePosition() - inDelay;
        at += at < 0 ? inLine.GetSize() : 0;
        if (at + static_cast<int32_t>(inCount) <= inLine.GetSize())
            return inLine.GetData() + at;
    }
    Access::ReadRun(inLine, inDelay, inCount, mTankInput);
    return mTankInput;
}

void DattorroCore::ResolveTapRuns(uint32_t inFrames, const float** outRuns)
{
    // Line by line: a line's write position, size and samples are loaded once for all of its
    // taps (three lines carry two or three), and the table is walked when compiling.
    const auto line = [&]<uint32_t Line>(const DelayLine& inLine) __attribute__((always_inline))
    {
        const int32_t newest = inLine.GetWritePosition() - static_cast<int32_t>(inFrames - 1);
        const int32_t size = inLine.GetSize();
        const float* data = inLine.GetData();
        [&]<uint32_t... Taps>(std::integer_sequence<uint32_t, Taps...>)
            __attribute__((always_inline))
        {
            const auto tap = [&](uint32_t inTap) __attribute__((always_inline))
            {
                int32_t first = newest - mTapPositions[inTap];
                first += first < 0 ? size : 0;
                outRuns[inTap] =
                    static_cast<int64_t>(first) + inFrames <= size
                        ? data + first
                        : CopyTapRun(inTap, mTapPositions[inTap] + static_cast<int32_t>(inFrames - 1),
                                     inFrames);
            };
            ((kTaps[Taps].line == Line ? tap(Taps) : void()), ...);
        }(std::make_integer_sequence<uint32_t, kNumTaps>{});
    };
    using TappedLines =
        std::integer_sequence<uint32_t, 0, 1, 2, 3, kNumTankDelays + 5, kNumTankDelays + 7>;
    static_assert(
        []<uint32_t... Lines>(std::integer_sequence<uint32_t, Lines...>)
        {
            for (const OutputTap& entry : kTaps)
                if (((entry.line != Lines) && ...))
                    return false;
            return true;
        }(TappedLines{}),
        "every tapped line is walked");
    [&]<uint32_t... Lines>(std::integer_sequence<uint32_t, Lines...>) __attribute__((always_inline))
    { ((line.template operator()<Lines>(TapLineAt<Lines>())), ...); }(TappedLines{});
}

const float* DattorroCore::CopyTapRun(uint32_t inTap, int32_t inOldest, uint32_t inFrames)
{
    WrittenLineAccess::ReadRun(TapLine(inTap), inOldest, inFrames, mTapRuns[inTap]);
    return mTapRuns[inTap];
}

template <typename Access>
float DattorroCore::RunTankStages(uint32_t inFrom, uint32_t inCount, bool inTracking,
                                  float* outLeft, float* outRight)
{
    const int32_t len2 = mTankLengths[1] - 1;
    const int32_t len4 = mTankLengths[3] - 1;
    // A block of one piece whose halves run as a pair damps first: the damping reads only what
    // earlier blocks wrote, and its serial chain then runs alongside the diffusers.
    bool dampedAhead = false;
    if constexpr (std::is_same_v<Access, WrittenLineAccess>)
    {
        if (inCount - inFrom <= static_cast<uint32_t>(len4))
            dampedAhead = DampTankPair(inCount - inFrom);
    }
    DiffuseRun<Access>(inFrom, inCount);
    float peak = 0.0f;
    // The first half reads D4 before the second half writes it: pieces no longer than that
    // delay read only samples from before the piece. The second half reads D2 after the first
    // half's writes, count - 1 - i further back for frame i.
    const auto longest = static_cast<uint32_t>(len4);
    for (uint32_t start = inFrom; start < inCount; start += longest)
    {
        const uint32_t count = std::min(longest, inCount - start);
        if constexpr (std::is_same_v<Access, WrittenLineAccess>)
        {
            std::array<float, 2> halves{};
            if (dampedAhead || (count < inCount - inFrom && DampTankPair(count)))
            {
                RunDampedTankPair(start, count, inTracking, halves);
                peak = PeakOf(PeakOf(peak, halves[0]), halves[1]);
                continue;
            }
        }
        peak = PeakOf(peak, RunTankHalf<Access>(0, start, count,
                                                TankFeed<Access>(mTank[3], len4, count),
                                                inTracking));
        peak = PeakOf(peak, RunTankHalf<Access>(
                                1, start, count,
                                TankFeed<Access>(mTank[1], len2 + static_cast<int32_t>(count) - 1,
                                                 count),
                                inTracking));
    }

    // Each tap of frame i is the sample its line held at the tap's delay once frame i was
    // written: after the last frame, count - 1 - i further back. So every tap reads one
    // contiguous run of its line (wrapping at most once), summed in the frames' order.
    const uint32_t frames = inCount - inFrom;
    float* sums[2] = {outLeft != nullptr ? outLeft + inFrom : mTapScratch[0],
                      outRight != nullptr ? outRight + inFrom : mTapScratch[1]};
    // Each tap's run in the frames' order: in its line where it does not wrap, else copied.
    std::array<const float*, kNumTaps> runs;
    if constexpr (std::is_same_v<Access, WrittenLineAccess>)
    {
        ResolveTapRuns(frames, runs.data());
    }
    else
    {
        for (uint32_t t = 0; t < kNumTaps; ++t)
        {
            const int32_t oldest = mTapPositions[t] + static_cast<int32_t>(frames - 1);
            Access::ReadRun(TapLine(t), oldest, frames, mTapRuns[t]);
            runs[t] = mTapRuns[t];
        }
    }
    // Seven taps a side summed from zero in the table's order, sign times sample being exact.
    PlateTapSums(runs.data(), sums[0], sums[1], frames, mWide);
    if (inTracking)
    {
        for (uint32_t i = 0; i < frames; ++i)
            peak = PeakOf(PeakOf(peak, sums[0][i]), sums[1][i]);
    }
    return peak;
}

float DattorroCore::RunIntegerFrames(uint32_t inFrom, uint32_t inCount, bool inTracking,
                                     float* outLeft, float* outRight)
{
    using A = CheckedLineAccess;
    auto [ap1, ap2, ap3, ap4, ap5, ap6, ap7, ap8, d1, d2, d3, d4] = PlateStagesOf(mAllpasses, mTank);
    const int32_t len1 = mTankLengths[0];
    const int32_t len2 = mTankLengths[1] - 1;
    const int32_t len3 = mTankLengths[2];
    const int32_t len4 = mTankLengths[3] - 1;
    std::array<const DelayLine*, kNumTaps> tapLines{};
    for (uint32_t t = 0; t < kNumTaps; ++t)
        tapLines[t] = &TapLine(t);
    const int32_t* tapPositions = mTapPositions.data();
    float peak = 0.0f;
    for (uint32_t i = inFrom; i < inCount; ++i)
    {
        const float s = mPredelayed[i];
        const float dec = mDecayBuffer[i];
        const float diffused =
            ap4.TickInteger<A>(ap3.TickInteger<A>(ap2.TickInteger<A>(ap1.TickInteger<A>(s))));
        float q = A::Read(d4, len4) * dec + diffused;
        const float a5 = ap5.Tick<A>(q, mOffset1[i]);
        const float t1 = A::Read(d1, len1);
        A::Write(d1, a5);
        const float z1 = StepBlockRecursionStream(mDampBlocks, t1, mDampStreams[0]);
        A::Write(d2, ap6.TickInteger<A>(z1));
        q = A::Read(d2, len2) * dec + diffused;
        const float a7 = ap7.Tick<A>(q, mOffset2[i]);
        const float t3 = A::Read(d3, len3);
        A::Write(d3, a7);
        const float z2 = StepBlockRecursionStream(mDampBlocks, t3, mDampStreams[1]);
        A::Write(d4, ap8.TickInteger<A>(z2));
        float left = 0.0f;
        float right = 0.0f;
        for (uint32_t t = 0; t < 7; ++t)
            left += kTaps[t].sign * A::Read(*tapLines[t], tapPositions[t]);
        for (uint32_t t = 7; t < kNumTaps; ++t)
            right += kTaps[t].sign * A::Read(*tapLines[t], tapPositions[t]);
        if (inTracking)
        {
            // The newest sample of each tank line is what went into it this frame.
            peak = PeakOf(PeakOf(peak, z1), z2);
            peak =
                PeakOf(PeakOf(PeakOf(PeakOf(peak, A::Read(d1, 1)), A::Read(d2, 1)), A::Read(d3, 1)),
                       A::Read(d4, 1));
            peak = PeakOf(PeakOf(peak, left), right);
        }
        if (outLeft != nullptr)
            outLeft[i] = left;
        if (outRight != nullptr)
            outRight[i] = right;
    }
    return peak;
}
} // namespace Talvesk::dsp
