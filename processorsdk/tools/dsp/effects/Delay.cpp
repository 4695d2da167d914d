/*
 * Runs a feedback delay with a stereo and a ping-pong mode, whose echoes pass through a high-pass
 * and a low-pass before they are heard. SetProcessingSetup sizes the lines and buffers,
 * PrepareBlock takes in tempo and parameter changes, and ProcessBlock then does the audio, so they
 * must run in that order. Each block first glides delay, width and gains into per-frame buffers,
 * unless everything already rests on its targets. A steady stereo block whose delays are at least
 * as long as itself goes through RunStereoBlock in whole runs; any other goes frame by frame. Both
 * paths share the delay lines and the filter streams, so blocks can switch between them. Long
 * silence puts the unit to sleep, where smoothers move on but no audio is computed.
 */
#include "processorsdk/tools/dsp/effects/Delay.h"

#include "processorsdk/tools/dsp/effects/DelayLanes.h"
#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/effects/EffectParams.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "processorsdk/tools/dsp/simd/Lanes.h"
#include "processorsdk/tools/dsp/tables/RateTables.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Talvesk::dsp
{
namespace
{
// Two pi to float precision, held in a double: the filter designs carry this rounding although
// their arithmetic is double.
constexpr double kTwoPi = 6.2831855;

// inValue limited to [inLow, inHigh]; a NaN gives inLow.
inline float ClampOrLow(float inValue, float inLow, float inHigh)
{
    // The first test is written so that a NaN fails it and falls to inLow; asking inValue < inLow
    // first would let the NaN through.
    return inValue >= inLow ? (inValue <= inHigh ? inValue : inHigh) : inLow;
}

// Scales a synced time: a table value of 0.25 at tempo 120 lasts 0.25 * 4 * 0.5 = 0.5 s, type 1
// (triplet) makes it 0.333 s and type 2 (dotted) 0.75 s.
float SyncTypeFactor(int32_t inType)
{
    switch (inType)
    {
    case 1:
        return 0.6666667f;
    case 2:
        return 1.5f;
    default:
        return 1.0f;
    }
}


// The modulation inputs 2..9 that are connected, bit k for input k (IsModulationConnected of
// each), with the table checks once for the block.
uint32_t ConnectedInputs(const ModuleProcessContext& inContext)
{
    if (inContext.inputs == nullptr || inContext.inputConnected == nullptr)
        return 0;
    // Channels 0 and 1 carry audio, so the scan starts at 2; a context with fewer than ten inputs
    // ends it early and leaves the higher bits clear.
    const uint32_t end = std::min(10u, inContext.numInputs);
    uint32_t connectedInputs = 0;
    for (uint32_t channel = 2; channel < end; ++channel)
    {
        // A set bit promises both a live flag and a non-null buffer, which is why DelayTarget can
        // read input 9 on the strength of bit 9 alone.
        const bool* connected = inContext.inputConnected[channel];
        if (inContext.inputs[channel] != nullptr && connected != nullptr && *connected)
            connectedInputs |= 1u << channel;
    }
    return connectedInputs;
}
} // namespace

// ---- tone filters ----

double ToneFilter::Omega(double inFrequency, double inSampleRate)
{
    // The cutoff goes through ClampCutoff before it becomes an angle in radians per sample; 1000
    // Hz at 48000 gives about 0.131.
    const double f = ClampCutoff(static_cast<float>(inFrequency), static_cast<float>(inSampleRate));
    return kTwoPi * f / inSampleRate;
}

// Everything is divided by a0, so the recursion needs no a0 of its own. The gain at zero frequency
// is exactly one before rounding: the b terms sum to 2(1 - c) / a0, and so does 1 + a1 + a2.
BiquadCoefficients ToneFilter::LowPass(double inOmega, double inAlpha)
{
    const double c = std::cos(inOmega);
    const double a0 = 1.0 + inAlpha;
    BiquadCoefficients k;
    k.b0 = static_cast<float>((1.0 - c) / 2.0 / a0);
    k.b1 = static_cast<float>((1.0 - c) / a0);
    k.b2 = k.b0;
    k.a1 = static_cast<float>(-2.0 * c / a0);
    k.a2 = static_cast<float>((1.0 - inAlpha) / a0);
    return k;
}

// Mirrors LowPass with 1 + c: b0 + b1 + b2 is zero, which blocks a constant signal, and the gain
// at half the sample rate is one.
BiquadCoefficients ToneFilter::HighPass(double inOmega, double inAlpha)
{
    const double c = std::cos(inOmega);
    const double a0 = 1.0 + inAlpha;
    BiquadCoefficients k;
    k.b0 = static_cast<float>((1.0 + c) / 2.0 / a0);
    k.b1 = static_cast<float>(-(1.0 + c) / a0);
    k.b2 = k.b0;
    k.a1 = static_cast<float>(-2.0 * c / a0);
    k.a2 = static_cast<float>((1.0 - inAlpha) / a0);
    return k;
}

// Alpha is the sine of the angle times a constant, so the resonance is fixed and only the cutoff
// shapes the filter.
BiquadCoefficients ToneFilter::ToneLowPass(float inFrequency, float inSampleRate)
{
    const double w = Omega(inFrequency, inSampleRate);
    return LowPass(w, std::sin(w) * kAlphaFactor);
}

BiquadCoefficients ToneFilter::ToneHighPass(float inFrequency, float inSampleRate)
{
    const double w = Omega(inFrequency, inSampleRate);
    return HighPass(w, std::sin(w) * kAlphaFactor);
}

// Folds both filters into one recursion that advances a group of frames at a time. The callback
// runs the ordinary frame-by-frame cascade over one group, and being linear in its eight terms it
// can be expressed as fixed weights on inputs and states.
void ToneFilter::DesignCascade(BlockRecursion& outRecursion, const BiquadCoefficients& inHighPass,
                               const BiquadCoefficients& inLowPass)
{
    struct Section
    {
        // Doubles, so that the products of the float coefficients inside the design are formed in
        // double precision.
        double b0, b1, b2, a1, a2;
    };
    const auto section = [](const BiquadCoefficients& inK)
    {
        return Section{inK.b0, inK.b1, inK.b2, inK.a1, inK.a2};
    };
    const Section h = section(inHighPass);
    const Section l = section(inLowPass);
    // Terms: the group's four inputs, then the high-pass's two states and the low-pass's two.
    outRecursion.Design(4,
                        [&](const BlockRecursion::Terms& inTerms, BlockRecursion::Group& outY,
                            BlockRecursion::Group& outStates)
                        {
                            // This order, high-pass states and then low-pass states, must match
                            // outStates below: one group's end states are the next group's terms 4
                            // to 7.
                            double h1 = inTerms[4];
                            double h2 = inTerms[5];
                            double l1 = inTerms[6];
                            double l2 = inTerms[7];
                            for (uint32_t k = 0; k < BlockRecursion::kGroup; ++k)
                            {
                                const double x = inTerms[k];
                                const double yh = h.b0 * x + h1;
                                // Each first state takes in the old second state, so it has to be
                                // updated before the second one is overwritten. The same holds for
                                // l1 and l2.
                                h1 = h.b1 * x - h.a1 * yh + h2;
                                h2 = h.b2 * x - h.a2 * yh;
                                const double yl = l.b0 * yh + l1;
                                l1 = l.b1 * yh - l.a1 * yl + l2;
                                l2 = l.b2 * yh - l.a2 * yl;
                                outY[k] = yl;
                            }
                            outStates = {h1, h2, l1, l2};
                        });
}

// ---- Delay ----

Delay::Delay(std::string inName)
    : UnitModule(std::move(inName), kNumInputs, kNumOutputs, MakeParamsAtBuild(kDelayParams)),
      mSyncedValues(tables::SyncedDelayTable.begin(), tables::SyncedDelayTable.end())
{
    ApplyParamStarts(*this, kDelayParams);
}

// Derives everything that depends on sample rate and block size and replaces the buffers. It reads
// parameter limits as well as values, so the parameters must already exist, as they do after
// construction.
void Delay::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mSampleRate = inSampleRate;
    // The choice is made once here; the AVX2 kernels below are called only where this is true.
    mWide = simd::ChosenIsa() == simd::Isa::eAvx2;
    DropRests();
    mInvSampleRate = 1.0f / inSampleRate;
    mSamplesPerMs = inSampleRate * 0.001f;
    mBlockSize = inBlockSize;
    mMaxStereoWidth = std::max(mParams[kStereoWidth].GetMax(), 0.0f);

    // The lines hold at least four seconds even if the parameter's own maximum is shorter: 4000 ms
    // at 48000 gives 192000 samples.
    const float longest = std::max(mParams[kDelayTimeMs].GetMax(), 4000.0f) * 0.001f;
    mLongestDelay = static_cast<int32_t>(longest * inSampleRate);
    // The right delay is (1 + width) times the left one, so its line needs that much more room:
    // with a largest width of 0.5, 192000 samples become 288000.
    mLongestRightDelay = static_cast<int32_t>((1.0f + mMaxStereoWidth) * longest * inSampleRate);
    // Five samples beyond the longest delay are requested for each line, so a read at the clamp
    // limit still lies inside it.
    mLeft.Resize(mLongestDelay + 5);
    mRight.Resize(mLongestRightDelay + 5);
    // The hold is the length of the longer line, so that the last sound written can travel through
    // it before the unit goes to sleep.
    mSleep.SetHoldSamples(static_cast<uint64_t>(std::max(mLeft.GetSize(), mRight.GetSize())));

    // At least one step, because the reciprocal below would otherwise divide by zero for a block
    // size of 0.
    const uint32_t rampSteps = std::max<uint32_t>(inBlockSize, 1u);
    for (SmootherInterpLPF* smoother : {&mPingPongSmoother, &mWetSmoother})
    {
        smoother->sampleRate = inSampleRate;
        smoother->samplesPerTick = 1;
        smoother->interpSteps = rampSteps;
        smoother->invInterpSteps = 1.0 / static_cast<double>(rampSteps);
        smoother->UpdateCoefficients();
    }
    for (SmootherLPF* smoother : {&mDelaySmoother, &mWidthSmoother})
    {
        smoother->sampleRate = inSampleRate;
        smoother->samplesPerTick = 1;
        smoother->UpdateCoefficients();
    }
    mLowPassLimiter.range = mParams[kLPFreq].GetMax() - mParams[kLPFreq].GetMin();
    mHighPassLimiter.range = mParams[kHPFreq].GetMax() - mParams[kHPFreq].GetMin();
    for (SmootherSRL* limiter : {&mLowPassLimiter, &mHighPassLimiter})
    {
        limiter->sampleRate = inSampleRate;
        // One tick is a whole block here, unlike the per-sample smoothers above: SetBlockTargets
        // calls NextValue once per block.
        limiter->samplesPerTick = rampSteps;
        limiter->UpdateCoefficients();
    }

    float* slices[9] = {};
    AllocateBlockBuffers<9>(inBlockSize, mBufferStorage, slices);
    mWetGain = slices[0];
    mDryGain = slices[1];
    // The fill records say which settled value a buffer already holds. The buffers are new, so a
    // record kept from the old ones would stop them from being filled.
    mGainFill = {};
    mDelayFill = {};
    mWidthFill = {};
    mDelayBuffer = slices[2];
    mWidthBuffer = slices[3];
    mPingPongBuffer = slices[4];
    mEchoes = {slices[5], slices[6]};
    mFiltered = {slices[7], slices[8]};
    // PrepareBlock refuses blocks longer than this, which is what keeps the writes into the slices
    // within bounds.
    mBlockCapacity = RoundedBlockSize(inBlockSize);

    mLowPass = ToneFilter::ToneLowPass(mLowPassFreq, inSampleRate);
    mHighPass = ToneFilter::ToneHighPass(mHighPassFreq, inSampleRate);
    // Only the two separate filters are designed here. The flag makes the next block that is not
    // skipped build the combined recursion from them.
    mToneChanged = true;

    const auto shortest = static_cast<int32_t>(mParams[kDelayTimeMs].GetMin() * mSamplesPerMs);
    // The delay is at least two samples whatever the parameter allows; a minimum of 1 ms at 48000
    // gives 48.
    mShortestDelay = std::max<int32_t>(2, shortest);
}

// Empties the audio memory but leaves the smoothers alone, so glides continue undisturbed when the
// unit falls asleep. Reset also places smoothers.
void Delay::ClearMemory()
{
    mLeft.Clear();
    mRight.Clear();
    for (BlockRecursionStream& stream : mToneStreams)
        stream.Clear();
}

void Delay::Reset(bool /*inHard*/)
{
    DropRests();
    mLeft.Clear();
    mRight.Clear();
    mSleep.Reset();
    // The delay smoother is not placed here: its target depends on tempo and modulation, so
    // PrepareBlock does it with the block's context.
    mWidthSmoother.ResetTo(
        ClampOrLow(mParams[kStereoWidth].GetPlainValue(), 0.0f, mMaxStereoWidth));
    // Doubled as in SetBlockTargets; without the factor the first block would glide from half the
    // intended value.
    mWetSmoother.ResetTo(2.0f * mParams[kWet].GetPlainValue());
    mLowPassLimiter.ResetTo(mParams[kLPFreq].GetPlainValue());
    mHighPassLimiter.ResetTo(mParams[kHPFreq].GetPlainValue());
    for (BlockRecursionStream& stream : mToneStreams)
        stream.Clear();
}

// Turns a table entry into seconds: entry * 4 beats * 60 / tempo * type factor. An index past the
// end uses the last entry, and the result is at least 0.0001 s.
float Delay::SyncedSeconds(uint32_t inIndex) const
{
    if (mSyncedValues.empty())
        return 0.0001f;
    const std::size_t index = std::min<std::size_t>(inIndex, mSyncedValues.size() - 1);
    const float factor = SyncTypeFactor(mSyncType);
    const float beat = 60.0f / mTempo;
    float t = mSyncedValues[index] * 4.0f * beat * factor;
    if (t > kLongestTimeSeconds)
    {
        // Too long a time is replaced by the longest table entry that stays under the limit, so
        // the echo remains on a note value. With tempo 0 every candidate is infinite or NaN, best
        // stays 0 and the floor below applies.
        float best = 0.0f;
        for (const float value : mSyncedValues)
        {
            const float candidate = value * 4.0f * beat * factor;
            if (candidate < kLongestTimeSeconds && candidate > best)
                best = candidate;
        }
        t = best;
    }
    return std::max(t, 0.0001f);
}

// Gives the block's delay in samples: base time plus fine offset plus vibrato, then clamped. At
// 48000, 500 ms with 10 ms fine is 24480; vibrato depth 2 with an input of 0.5 adds 48 more.
float Delay::DelayTarget(const ModuleProcessContext& inContext, uint32_t inConnected)
{
    float delay = 0.0f;
    if (mSynced)
    {
        const float index = Modulated(kDelayTimeSynced, inContext, 3, inConnected);
        // Negative and NaN indices become entry 0 before the cast, since converting them to an
        // unsigned integer is undefined.
        const auto entry = index > 0.0f ? static_cast<uint32_t>(index) : 0u;
        delay = SyncedSeconds(entry) * mSampleRate;
    }
    else
    {
        delay = Modulated(kDelayTimeMs, inContext, 3, inConnected) * mSamplesPerMs;
    }
    delay += Modulated(kDelayFineMs, inContext, 8, inConnected) * mSamplesPerMs;
    // Only the first frame of the vibrato input is read, once per block; the delay smoother
    // spreads the change over the frames.
    if (((inConnected >> 9) & 1u) != 0)
        delay += mSamplesPerMs * mVibratoDepth * FiniteOr(inContext.inputs[9][0], 0.0f);
    // The upper limit is the length the lines were sized for, and a NaN from any term ends as the
    // shortest delay.
    return ClampOrLow(delay, static_cast<float>(mShortestDelay), static_cast<float>(mLongestDelay));
}

// Tells ProcessBlock that a sleeping block has nothing at all to move, so it can be silenced
// without advancing a smoother. One unsettled smoother or one connected input is enough to say no.
bool Delay::IsSteadyAsleep(const ModuleProcessContext& inContext) const
{
    if (!TargetsUnchanged() || ConnectedInputs(inContext) != 0)
        return false;
    const auto settled = [](const auto& inSmoother) { return inSmoother.current == inSmoother.target; };
    // Only the active mode's width smoother is advanced in a block. The interpolating wet and
    // ping-pong smoothers must also have their ramp's end on the target, or a later block would
    // still move.
    const bool widthSettled = mStereo ? settled(mWidthSmoother)
                                      : settled(mPingPongSmoother) &&
                                            mPingPongSmoother.interpTarget == mPingPongSmoother.target;
    // Settled and unmodulated, the skipped block would also find the reads integer.
    return widthSettled && settled(mDelaySmoother) && settled(mWetSmoother) &&
           mWetSmoother.interpTarget == mWetSmoother.target && settled(mHighPassLimiter) &&
           settled(mLowPassLimiter) && mHighPassLimiter.current == mHighPassFreq &&
           mLowPassLimiter.current == mLowPassFreq && !mInterpolated &&
           (mStereo || settled(mWidthSmoother));
}

// Returns false when no buffers exist yet or the block is larger than they are. Otherwise it
// brings tempo, mode and cutoffs up to date for ProcessBlock.
bool Delay::PrepareBlock(ModuleProcessContext& ioContext)
{
    if (mWetGain == nullptr || ioContext.numFrames > mBlockCapacity)
        return false;

    // A host tempo that is not a number would turn every synced read position into garbage:
    // the last usable tempo stays in force.
    if (std::isfinite(ioContext.tempo))
        mTempo = ioContext.tempo;

    // Most blocks change nothing: the records are looked at one by one only when one changed.
    if (IsAnyParamChanged()) [[unlikely]]
    {
        if (IsParamChanged(kStereoMode))
            mStereo = mParams[kStereoMode].GetPlainValue() < 0.5f;
        if (IsParamChanged(kHPFreq))
        {
            // The cutoff takes the new value at once, but SetBlockTargets compares it with its
            // limiter and redesigns at the limiter's value while that is still on its way.
            mHighPassFreq = mParams[kHPFreq].GetPlainValue();
            mHighPass = ToneFilter::ToneHighPass(mHighPassFreq, mSampleRate);
            mToneChanged = true;
        }
        if (IsParamChanged(kLPFreq))
        {
            mLowPassFreq = mParams[kLPFreq].GetPlainValue();
            mLowPass = ToneFilter::ToneLowPass(mLowPassFreq, mSampleRate);
            mToneChanged = true;
        }
        if (IsParamChanged(kMidiSync))
            mSynced = mParams[kMidiSync].GetPlainValue() >= 0.5f;
        if (IsParamChanged(kRateSyncedType))
        {
            const float type = mParams[kRateSyncedType].GetPlainValue();
            // NaN and negative values give type 0, and larger ones are capped before the cast: 1.7
            // gives 1 and 5 gives 2.
            mSyncType = type > 0.0f ? static_cast<int32_t>(std::min(type, 2.0f)) : 0;
        }
        if (IsParamChanged(kVibratoMaxAmount))
            mVibratoDepth = mParams[kVibratoMaxAmount].GetPlainValue();
    }

    // The first block starts on the block's full target (fine offset, modulation and clamp
    // included), so a fresh start never glides.
    if (IsSetupChanged()) [[unlikely]]
    {
        mDelaySmoother.ResetTo(DelayTarget(ioContext, ConnectedInputs(ioContext)));
        // The smoother was just moved by hand, so whatever was recorded about resting on earlier
        // targets no longer holds.
        DropRests();
    }
    return true;
}

// Sets every smoother's target for the block and fills the per-frame buffers. With inSkip the
// smoothers only advance, so that a sleeping unit wakes where it would have been; the buffers then
// hold nothing usable and their fill records are emptied.
void Delay::SetBlockTargets(const ModuleProcessContext& inContext, uint32_t inConnected,
                            bool inSkip, uint32_t inFrames)
{
    DropRests();
    // 1-4. Delay in samples for the block, glided per sample.
    const auto isConnected = [inConnected](uint32_t inChannel)
    { return ((inConnected >> inChannel) & 1u) != 0; };
    const bool vibrato = isConnected(9);
    mTargetsSet.delay = DelayTarget(inContext, inConnected);
    mDelaySmoother.SetTarget(mTargetsSet.delay);
    if (inSkip) [[unlikely]]
    {
        mDelaySmoother.Advance(mDelayBuffer, inFrames);
        mDelayFill = {};
    }
    else
    {
        // The fill record lets a settled smoother leave its buffer as it is when the same value is
        // already there.
        ProcessBlockOnce(mDelaySmoother, mDelayBuffer, inFrames, mDelayFill);
    }

    // 5. Stereo width or ping-pong width.
    const bool widthModulated = isConnected(7);
    if (mStereo)
    {
        mTargetsSet.width =
            ClampOrLow(Modulated(kStereoWidth, inContext, 7, inConnected), 0.0f, mMaxStereoWidth);
        mWidthSmoother.SetTarget(mTargetsSet.width);
        if (inSkip) [[unlikely]]
        {
            mWidthSmoother.Advance(mWidthBuffer, inFrames);
            mWidthFill = {};
        }
        else
        {
            ProcessBlockOnce(mWidthSmoother, mWidthBuffer, inFrames, mWidthFill);
        }
    }
    else
    {
        // Ping-pong writes zeros over the width buffer, which makes both delays equal, so a record
        // of an earlier stereo width must not survive.
        mWidthFill = {};
        if (!inSkip)
            std::fill(mWidthBuffer, mWidthBuffer + inFrames, 0.0f);
        mPingPongSmoother.SetTarget(Modulated(kStereoWidthPP, inContext, 7, inConnected));
        if (inSkip)
            mPingPongSmoother.Advance(mPingPongBuffer, inFrames);
        else
            mPingPongSmoother.ProcessBlock(mPingPongBuffer, inFrames);
    }

    // 6. Integer reads only while nothing moves the delay.
    mInterpolated = isConnected(3) || vibrato || (mStereo && widthModulated) ||
                    mDelaySmoother.current != mDelaySmoother.target ||
                    mWidthSmoother.current != mWidthSmoother.target;

    // 7. Wet and dry gains.
    mTargetsSet.wet = 2.0f * Modulated(kWet, inContext, 2, inConnected);
    // The target runs from 0 to 2 so that wet and dry cross with both full in the middle: 0.5
    // gives dry 1 and wet 0.5, 1 gives 1 and 1, 1.5 gives dry 0.5 and wet 1.
    mWetSmoother.SetTarget(mTargetsSet.wet);
    // std::min(std::max(x, 0), 1): each limit only when strictly past it.
    const auto limit = []<typename T>(T inX)
    {
        const T low = simd::Select(inX < T(0.0f), T(0.0f), inX);
        return simd::Select(T(1.0f) < low, T(1.0f), low);
    };
    if (inSkip) [[unlikely]]
    {
        mWetSmoother.Advance(mWetGain, inFrames);
        mGainFill = {};
    }
    else if (mWetSmoother.current == mWetSmoother.target)
    {
        // A settled smoother fills its block with its target: the limited gains are one value
        // each, filled again only when they change. Advance keeps the smoother's bookkeeping.
        const auto s = static_cast<float>(mWetSmoother.target);
        mWetSmoother.Advance(mWetGain, inFrames);
        // The two fills come after Advance, which is handed the same buffer, and the record is
        // keyed on the bits of the unlimited s.
        if (!mGainFill.Holds(s, inFrames))
        {
            simd::FillLanes(mDryGain, inFrames, limit(2.0f - s));
            simd::FillLanes(mWetGain, inFrames, limit(s));
            mGainFill = {std::bit_cast<uint32_t>(s), inFrames};
        }
    }
    else
    {
        mWetSmoother.ProcessBlock(mWetGain, inFrames);
        mGainFill = {};
        float* wetGain = mWetGain;
        float* dryGain = mDryGain;
        simd::ForEachLane(inFrames,
                          [=]<typename T>(uint32_t inI)
                          {
                              // The wet buffer is both source and destination: s has to be loaded
                              // before the limited gain replaces it, as the dry gain needs the raw
                              // value too.
                              const T s = simd::Load<T>(wetGain + inI);
                              simd::Store(dryGain + inI, limit(T(2.0f) - s));
                              simd::Store(wetGain + inI, limit(s));
                          });
    }

    // 8, 9. Feedback and the rate-limited tone filters.
    mFeedbackGain = Modulated(kFeedback, inContext, 4, inConnected);
    mTargetsSet.highPass = Modulated(kHPFreq, inContext, 5, inConnected);
    mTargetsSet.lowPass = Modulated(kLPFreq, inContext, 6, inConnected);
    mHighPassLimiter.SetTarget(mTargetsSet.highPass);
    mLowPassLimiter.SetTarget(mTargetsSet.lowPass);
    // NextValue also moves the limiter, so it runs exactly once per block, asleep or not. The
    // filter is redesigned only if the resulting frequency differs from the one it was built for.
    if (mHighPassLimiter.NextValue() != mHighPassFreq) [[unlikely]]
    {
        mHighPassFreq = mHighPassLimiter.current;
        mHighPass = ToneFilter::ToneHighPass(mHighPassFreq, mSampleRate);
        mToneChanged = true;
    }
    if (mLowPassLimiter.NextValue() != mLowPassFreq) [[unlikely]]
    {
        mLowPassFreq = mLowPassLimiter.current;
        mLowPass = ToneFilter::ToneLowPass(mLowPassFreq, mSampleRate);
        mToneChanged = true;
    }
    // Building the combined recursion is put off while asleep; the flag stays set, so the first
    // block awake builds it once for all changes in between.
    if (mToneChanged && !inSkip) [[unlikely]]
    {
        ToneFilter::DesignCascade(mToneBlocks, mHighPass, mLowPass);
        mToneChanged = false;
    }

    // Every target above came from the parameters alone: while they and the tempo stay, the
    // next block would set the same ones.
    mTargetsFromParams = inConnected == 0;
    // The tempo is kept beside the targets because a synced delay changes with it even when no
    // parameter does.
    mTargetTempo = mTempo;
}

bool Delay::RestsOnTargets(uint32_t inFrames) const
{
    // Each SetTarget then finds its own target (the ramp of the wet gain ended on it), and a
    // smoother resting there with its buffer filled writes nothing and moves nothing.
    const auto rests = [inFrames](const SmootherLPF& inSmoother, float inTarget,
                                  const SettledFill& inFill)
    {
        // The comparisons are exact on purpose: a smoother a hair off its target still has frames
        // to write.
        return inSmoother.target == static_cast<double>(inTarget) &&
               inSmoother.current == inSmoother.target && inFill.Holds(inTarget, inFrames);
    };
    // A limiter counts as resting only if the filter was also designed at that frequency;
    // otherwise SetBlockTargets still has a redesign to do.
    const auto limited = [](const SmootherSRL& inLimiter, float inTarget, float inFrequency)
    { return inLimiter.target == inTarget && inLimiter.current == inTarget && inFrequency == inTarget; };
    return rests(mDelaySmoother, mTargetsSet.delay, mDelayFill) &&
           rests(mWidthSmoother, mTargetsSet.width, mWidthFill) &&
           rests(mWetSmoother, mTargetsSet.wet, mGainFill) &&
           mWetSmoother.interpTarget == mWetSmoother.target &&
           limited(mHighPassLimiter, mTargetsSet.highPass, mHighPassFreq) &&
           limited(mLowPassLimiter, mTargetsSet.lowPass, mLowPassFreq);
}

// Chooses the cheapest way to produce the block: silence while asleep, held targets while nothing
// changes, whole runs for steady stereo, else single frames.
bool Delay::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t n = ioContext.numFrames;
    // Leaves before any smoother moves and before frame 0 of a buffer is read.
    if (n == 0)
        return true;

    const float* inL = ioContext.Input(0);
    const float* inR = ioContext.Input(1);
    const float* dryL = DryInput(0, inL);
    const float* dryR = DryInput(1, inR);
    // The right input decides for the right channel's echo and dry signal alike: without it both
    // are zero.
    const bool hasRight = inR != nullptr;
    // The input's silence may be known from the owner; the dry input's is scanned.
    const bool silent = mSleep.InputIsSilent(inL, inR, n) &&
                        (dryL == inL || SilenceSleep::IsSilent(dryL, nullptr, n)) &&
                        (dryR == inR || !hasRight || SilenceSleep::IsSilent(dryR, nullptr, n));
    // Asleep, the block's gains and widths are not read: their smoothers only move on.
    const bool skip = mSleep.SkipBlock(silent);
    // Must come before the targets are set, since its point is to avoid that work.
    if (skip && IsSteadyAsleep(ioContext)) [[unlikely]]
    {
        SilenceOutputs(ioContext);
        return true;
    }

    const uint32_t connected = ConnectedInputs(ioContext);
    // A still block reuses buffers, gains and filters from the previous one, so SetBlockTargets is
    // not called at all. A skipped block never counts as still.
    const bool still = !skip && mStillBlocksAllowed && IsStill(connected, n);
    if (still)
    {
        // As the set-up finds it with nothing moving the delay.
        mInterpolated = false;
        ++mStillBlocks;
        mRestsHeld = true;
        mRestFrames = n;
    }
    else
    {
        SetBlockTargets(ioContext, connected, skip, n);
    }
    // Read after the targets because SetBlockTargets renews it; a still block keeps the earlier
    // value.
    const float feedback = mFeedbackGain;

    float* outL = ioContext.Output(0);
    float* outR = ioContext.Output(1);
    if (skip) [[unlikely]]
    {
        SilenceOutputs(ioContext);
        return true;
    }
    const bool interpolated = mInterpolated;
    // RunStereoBlock reads all four inputs without null checks, so each one has to be present
    // here.
    if (!interpolated && mStereo && hasRight && inL != nullptr && dryL != nullptr &&
        dryR != nullptr)
    {
        int32_t dn = mReadLeft;
        int32_t nR = mReadRight;
        bool fits = mReadsFit;
        // Still blocks of the same length share one set of read positions; the first of them works
        // them out and the rest take the stored ones.
        if (!still || !mReadsHeld || mReadFrames != n)
        {
            // Settled smoothers fill their blocks with one value.
            const float d = mDelayBuffer[0];
            // The fraction is dropped, as reads are whole samples when nothing moves. A delay of
            // 24000 with width 0.25 reads 24000 back on the left and 30000 on the right.
            dn = static_cast<int32_t>(d);
            const float dR = (1.0f + mWidthBuffer[0]) * d;
            nR = static_cast<int32_t>(dR);
            // Over lanes without an early exit. Frame 0 compares with itself: it matters only
            // for a NaN, which fails the delay checks below anyway. Blocks that hold one settled
            // value each need no scan.
            bool steady = true;
            const float* delays = mDelayBuffer;
            const float* widths = mWidthBuffer;
            const float width = mWidthBuffer[0];
            if (!mDelayFill.Holds(d, n) || !mWidthFill.Holds(width, n))
                simd::ForEachLane(n,
                                  [&]<typename T>(uint32_t inI)
                                  {
                                      steady = steady &&
                                               simd::AllLanes(simd::And(
                                                   simd::Load<T>(delays + inI) == T(d),
                                                   simd::Load<T>(widths + inI) == T(width)));
                                  });
            const auto count = static_cast<int32_t>(n);
            // A run is read before the block writes anything, so the delay must cover the whole
            // block. With 256 frames and a delay of 100, frame 100 would need what frame 0 writes,
            // which only the per-frame loop can supply. The upper limit is a delay of the full
            // line.
            fits = steady && dn >= count && nR >= count && dn <= mLeft.GetSize() &&
                   nR <= mRight.GetSize();
            if (still)
            {
                mReadsHeld = true;
                mReadsFit = fits;
                mReadFrames = n;
                mReadLeft = dn;
                mReadRight = nR;
            }
        }
        if (fits)
        {
            const float peak =
                RunStereoBlock(n, dn, nR, feedback, silent, inL, inR, dryL, dryR, outL, outR);
            // The peak counts only for silent input; when the sleep logic answers true, the
            // remaining memory is cleared.
            if (mSleep.AfterBlock(silent, peak, n))
                ClearMemory();
            return true;
        }
    }
    float peak = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float xL = inL != nullptr ? inL[i] : 0.0f;
        const float xR = hasRight ? inR[i] : 0.0f;
        const float d = mDelayBuffer[i];
        const auto dn = static_cast<int32_t>(d);
        // Each frame reads its echoes before it writes its feeds, so even delays shorter than the
        // block come out right.
        const float eL =
            interpolated ? mLeft.ReadQuintic(dn, d - static_cast<float>(dn)) : mLeft.Read(dn);
        float eR = 0.0f;
        if (hasRight)
        {
            const float dR = (1.0f + mWidthBuffer[i]) * d;
            const auto nR = static_cast<int32_t>(dR);
            eR = interpolated ? mRight.ReadQuintic(nR, dR - static_cast<float>(nR))
                              : mRight.Read(nR);
        }
        const float yL = StepBlockRecursionStream(mToneBlocks, eL, mToneStreams[0]);
        const float yR = StepBlockRecursionStream(mToneBlocks, eR, mToneStreams[1]);
        // The tail is measured only under silent input, before and after the filters, because
        // either may still carry sound.
        if (silent)
            peak = PeakOf(PeakOf(PeakOf(PeakOf(peak, eL), eR), yL), yR);
        float oL = 0.0f;
        float oR = 0.0f;
        if (mStereo)
        {
            mLeft.Write(yL * feedback + xL);
            mRight.Write(yR * feedback + xR);
            oL = yL;
            oR = yR;
        }
        else
        {
            // The left line is fed the mono input plus the right echo times feedback, the right
            // line the filtered left echo. With feedback 0.5 an impulse sounds left after one
            // delay, right after two, and left again at half level after three.
            mRight.Write(yL);
            mLeft.Write((xL + xR) * 0.5f + eR * feedback);
            const float w = mPingPongBuffer[i];
            // Width blends the channels with their mean: at 1 each side keeps its own echo, at 0
            // both get the mean, and at 0.5 the left is 0.75 yL + 0.25 eR.
            const float m = (yL + eR) * (1.0f - w) * 0.5f;
            oL = w * yL + m;
            oR = w * eR + m;
        }
        const float dL = dryL != nullptr ? dryL[i] : 0.0f;
        const float dR = hasRight ? dryR[i] : 0.0f;
        if (outL != nullptr)
            outL[i] = oL * mWetGain[i] + dL * mDryGain[i];
        if (outR != nullptr)
            outR[i] = oR * mWetGain[i] + dR * mDryGain[i];
    }
    if (mSleep.AfterBlock(silent, peak, n))
        ClearMemory();
    return true;
}

// Processes a steady stereo block in three stages: echoes out of the lines, through the tone
// filters, then feeds and outputs together. Returns the peak of echoes and filtered frames if
// inTracking, else 0.
inline float Delay::RunStereoBlock(uint32_t inCount, int32_t inLeftDelay, int32_t inRightDelay,
                                   float inFeedback, bool inTracking, const float* inLeft,
                                   const float* inRight, const float* inDryLeft,
                                   const float* inDryRight, float* outLeft, float* outRight)
{
    const uint32_t n = inCount;
    float* yL = mFiltered[0];
    float* yR = mFiltered[1];
    // The caller keeps n <= delay <= size. A line's run is read in place where it does not wrap
    // and lies in what the line wrote (a line still filling too), else copied into ioCopy.
    const auto echoes = [n](const DelayLine& inLine, int32_t inDelay, float* ioCopy) -> const float*
    {
        // A null run means the stretch cannot be read in place; the copy then goes to the caller's
        // buffer, by a route that depends on whether the line has been filled once.
        if (const float* run = inLine.WrittenRunAt(inDelay, n))
            return run;
        if (inLine.IsFullyWritten())
            inLine.ReadWrittenRun(inDelay, n, ioCopy);
        else
            inLine.ReadRun(inDelay, n, ioCopy);
        return ioCopy;
    };
    const float* echoL = echoes(mLeft, inLeftDelay, mEchoes[0]);
    const float* echoR = echoes(mRight, inRightDelay, mEchoes[1]);
    // What goes back into a line is written in place where its run does not wrap (on a line
    // still filling that run lies past every sample read in place above), else into the echo
    // buffer and copied. One pass forms those and the outputs; each frame's inputs are read
    // before its outputs are written, as with separate passes.
    const auto inPlace = [n](const DelayLine& inLine)
    { return inLine.GetWritePosition() + static_cast<int32_t>(n) <= inLine.GetSize(); };
    // Decided before anything is written, since the choice of feed buffer and the commit at the
    // end must agree.
    const bool leftInPlace = inPlace(mLeft);
    const bool rightInPlace = inPlace(mRight);
    // When the run wraps, the echo buffer doubles as the feed buffer, so an echo must be used
    // before its frame's feed is stored.
    float* feedL = leftInPlace ? mLeft.WritableRun() : mEchoes[0];
    float* feedR = rightInPlace ? mRight.WritableRun() : mEchoes[1];
    const delaylanes::StereoPass pass{yL,         yR,       inLeft,   inRight,    inDryLeft,
                                      inDryRight, mWetGain, mDryGain, inFeedback, feedL,
                                      feedR,      outLeft,  outRight};
    float peak = 0.0f;
    // The combined kernel works on groups of four and measures no peak. It therefore needs a frame
    // count divisible by four, both streams at a group boundary, four plain states, both outputs
    // and no tracking.
    if (mWide && !inTracking && outLeft != nullptr && outRight != nullptr && n % 4 == 0 &&
        mToneStreams[0].filled == 0 && mToneStreams[1].filled == 0 && mToneBlocks.states == 4 &&
        !mToneBlocks.stateIsLastOutput && !mToneBlocks.fused)
    {
        // Whole groups aligned to the tone filters' stream: each group's pass straight from
        // its filtered frames. A frame's feed may land where its echo was read in place (a
        // delay of the whole line), after that read; later echoes lie past it.
        // A settled wet gain filled both gain blocks with one value each.
        const bool steadyGains = mGainFill.frames >= n && mGainFill.frames != 0;
        DelayToneStereoPassAvx2(mToneBlocks, echoL, echoR, pass, n / 4, steadyGains,
                                mToneStreams[0].state, mToneStreams[1].state);
    }
    else
    {
        // The whole block is filtered first, so the later pass is free to overwrite the echoes
        // with feeds.
        RunBlockRecursionStream(mToneBlocks, echoL, echoR, yL, yR, n, mToneStreams[0],
                                mToneStreams[1]);
        // The peak has to be taken here, between filtering and the pass, while the echo buffers
        // still hold echoes.
        if (inTracking)
            for (uint32_t i = 0; i < n; ++i)
                peak = PeakOf(PeakOf(PeakOf(PeakOf(peak, echoL[i]), echoR[i]), yL[i]), yR[i]);
        // The echoes are spent: the pass reads only their filtered copies.
        uint32_t i = mWide ? DelayStereoPassAvx2(pass, n) : 0;
        // Picks up where the wide kernel stopped: if it handled 8 of 14 frames, this loop takes
        // the next 4 and the scalar one the last 2.
        for (; i + 4 <= n; i += 4)
            delaylanes::RunStereoPass<simd::F4>(pass, i);
        for (; i < n; ++i)
            delaylanes::RunStereoPass<float>(pass, i);
    }
    // The write position moves only now, after every read. A feed already in the line just needs
    // the commit; one formed in the echo buffer is copied in, across the line's end.
    if (leftInPlace)
        mLeft.CommitRun(n);
    else
        mLeft.WriteRun(feedL, n);
    if (rightInPlace)
        mRight.CommitRun(n);
    else
        mRight.WriteRun(feedR, n);
    return peak;
}
} // namespace Talvesk::dsp
