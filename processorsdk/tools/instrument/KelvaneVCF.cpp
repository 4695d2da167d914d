/*
 * Turns parameters and control inputs into per-block values for one filter voice, then hands that
 * voice to a SIMD kernel, alone or in groups. SetProcessingSetup derives the coefficients and work
 * buffers everything else relies on. PrepareBlock then reads the control inputs once per block,
 * moves the smoothers and fills the cutoff and envelope-amount buffers. BeginLanes gathers those
 * results, the audio pointers and the constants into mLane, which RunLanes works on. ProcessBlock
 * and ProcessBlocks don't call PrepareBlock themselves, so it has to run before them for its
 * values to be current.
 */
#include "processorsdk/tools/instrument/KelvaneVCF.h"

#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace Talvesk::Processor
{
namespace
{
// The smoothers' calls where they would change nothing, answered without the call: a held
// value (settled on a non-zero target, which NextValue would leave bit for bit) and a target
// already set.
bool IsHeld(const dsp::SmootherLPF& inSmoother)
{
    // A smoother resting at exactly zero never counts as held, and neither does one holding NaN,
    // since NaN fails the equality.
    const double current = inSmoother.current;
    return current == inSmoother.target && current != 0.0 &&
           std::bit_cast<uint64_t>(current) == std::bit_cast<uint64_t>(inSmoother.target);
}
float NextHeldValue(dsp::SmootherLPF& ioSmoother, bool inSkip)
{
    if (inSkip && IsHeld(ioSmoother))
        return static_cast<float>(ioSmoother.current);
    return ioSmoother.NextValue();
}
void SetNewTarget(dsp::SmootherLPF& ioSmoother, float inTarget, bool inSkip)
{
    // Widening the float to double is exact, so a repeated target compares equal. NaN never does
    // and is therefore always passed on.
    if (!inSkip || static_cast<double>(inTarget) != ioSmoother.target)
        ioSmoother.SetTarget(inTarget);
}
void SetNewTarget(dsp::SmootherInterpLPF& ioSmoother, float inTarget, bool inSkip)
{
    // Tests interpTarget, not target: PrepareBlock treats this kind of smoother as settled only
    // once the two agree, so they can differ mid-ramp.
    if (!inSkip || static_cast<double>(inTarget) != ioSmoother.interpTarget)
        ioSmoother.SetTarget(inTarget);
}
using namespace KelvaneVCFParam;

constexpr float kEnvAmountScale = 1.1346679f;
constexpr float kLfoScale = 0.1125f;
constexpr float kKeyScale = 0.306f;
constexpr float kCutoffModMax = 1.17f;
constexpr float kLowestHz = KelvaneVCFParam::kCutoffLowestHz;
constexpr float kHighestHz = KelvaneVCFParam::kCutoffHighestHz;

// Control inputs count as constant over a block, so their first sample stands for all of it.
// channel[0] is read whatever the frame count, so a non-null channel must hold at least one
// sample.
inline float FirstSample(const dsp::ModuleProcessContext& inContext, uint32_t inChannel)
{
    const float* channel = inContext.Input(inChannel);
    return channel != nullptr ? channel[0] : 0.0f;
}

// Comparing bits makes the key exact: an unchanged NaN matches itself, while -0.0 and 0.0 differ.
inline uint32_t FirstSampleBits(const dsp::ModuleProcessContext& inContext, uint32_t inChannel)
{
    return std::bit_cast<uint32_t>(FirstSample(inContext, inChannel));
}

inline bool SwitchOn(dsp::ModuleParam& ioParam)
{
    return ioParam.GetNormalized() > 0.5f;
}
} // namespace

const std::array<float, KelvaneVCF::kResonanceLimitCount> KelvaneVCF::kResonanceLimits =
    vcflanes::kFeedbackLimits;

KelvaneVCF::KelvaneVCF(std::string inName)
    : UnitModule(std::move(inName), KelvaneVCFInput::kCount, 1, dsp::MakeParams(kKelvaneVCFParams))
{
}

// Caps the feedback by a table that starts at kLimitStart and is interpolated linearly; it never
// raises it. With d = 2.25, the limit is 0.75 * entry 2 + 0.25 * entry 3. From d = 24 upwards the
// last entry applies.
float KelvaneVCF::LimitFeedback(float inNormalizedCutoff, float inFeedback)
{
    const float d = (inNormalizedCutoff - kLimitStart) * kLimitScale;
    // Written as a negation so that NaN also returns here and never reaches the integer cast
    // below.
    if (!(d > 0.0f))
        return inFeedback;
    constexpr uint32_t kLast = kResonanceLimitCount - 1;
    float limit = kResonanceLimits[kLast];
    // The last interval pairs entries 23 and 24; past it there is no right neighbour to read.
    if (d < static_cast<float>(kLast))
    {
        // d lies above 0 and below kLast, so truncation gives at most kLast - 1 and j + 1 stays
        // inside the table.
        const auto j = static_cast<uint32_t>(d);
        const float fraction = d - static_cast<float>(j);
        limit = (1.0f - fraction) * kResonanceLimits[j] + fraction * kResonanceLimits[j + 1];
    }
    return std::min(inFeedback, limit);
}

void KelvaneVCF::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mSampleRate = inSampleRate;
    // A rate of zero or less gives 0 instead of a division by zero; the cutoff bounds and the
    // wobble increment then become 0 too.
    mInvSampleRate = inSampleRate > 0.0f ? 1.0f / inSampleRate : 0.0f;
    mBlockSize = inBlockSize;
    mLane.state[vcflanes::VCFLaneVoice::eDcState] = 0.0f;
    mIsa = dsp::simd::ChosenIsa();

    // First-order high-pass at 5 Hz: k = fs * 0.2 / pi.
    const double k = static_cast<double>(inSampleRate) * 0.06366197764873505;
    // At 96 kHz k is about 6111.55, which gives mDcB0 = 0.999836, mDcB1 = -0.999836 and mDcA1 =
    // -0.999673.
    const float w = static_cast<float>(1.0 / static_cast<double>(static_cast<float>(k + 1.0)));
    mDcB0 = static_cast<float>(k) * w;
    mDcB1 = -mDcB0;
    mDcA1 = static_cast<float>(1.0 - k) * w;

    // These two advance one tick per block, through the single NextValue call each gets in
    // PrepareBlock, so a tick spans the whole block. The fields are set first because
    // UpdateCoefficients takes no arguments and has only them to work from.
    for (dsp::SmootherLPF* smoother : {&mCutoffSmoother, &mResSmoother})
    {
        smoother->sampleRate = inSampleRate;
        smoother->samplesPerTick = inBlockSize;
        smoother->UpdateCoefficients();
    }
    const double invSteps = inBlockSize > 0 ? 1.0 / static_cast<double>(inBlockSize) : 1.0;
    // These two produce a value for each sample of a block, hence a tick of one sample and a ramp
    // as long as the block.
    for (dsp::SmootherInterpLPF* smoother : {&mEnvAmountSmoother, &mCutoffPathSmoother})
    {
        smoother->sampleRate = inSampleRate;
        smoother->samplesPerTick = 1;
        smoother->UpdateCoefficients();
        smoother->interpSteps = inBlockSize;
        smoother->invInterpSteps = invSteps;
    }

    mWobblePhase = 0.0f;
    // 75 Hz cycle advanced once per block.
    mWobbleIncrement = 471.23892f * static_cast<float>(inBlockSize) * mInvSampleRate;
    // Scales an exponential curve: mSpanHz * (exp(rate * x) - 1) is 0 at x = 0 and kHighestHz -
    // kLowestHz at x = 1.
    mSpanHz = (kHighestHz - kLowestHz) / (dsp::simd::Exp(KelvaneVCFParam::kCutoffCurveRate) - 1.0f);
    // Bounds of 5 Hz and 40 kHz as fractions of the sample rate. At 80 kHz, the lowest rate
    // BeginLanes lets through, the upper one is exactly 0.5.
    mMinCutoff = 5.0f * mInvSampleRate;
    mMaxCutoff = 40000.0f * mInvSampleRate;
    mBelow100k = inSampleRate < 100000.0f ? 1 : 0;

    float* channels[eWorkCount];
    dsp::AllocateBlockBuffers<eWorkCount>(inBlockSize, mWorkStorage, channels);
    // The buffers are new, so the records of what they held must go as well; otherwise
    // PrepareBlock could skip a fill and leave the kernel reading stale contents.
    mEnvAmountFill = {};
    mCutoffPathFill = {};
    mWorkStride = dsp::RoundedBlockSize(inBlockSize);
}

// Clears only the kernel's state. The feedback entry is written after the fill because its rest
// value would otherwise be wiped. Smoothers, wobble phase and prepared key stay as they are.
void KelvaneVCF::Reset(bool /*inHard*/)
{
    mLane.state.fill(0.0f);
    mLane.state[vcflanes::VCFLaneVoice::eFeedback] = vcflanes::VCFLaneVoice::kFeedbackAtRest;
}

float KelvaneVCF::EnvelopeAmountTarget(const dsp::ModuleProcessContext& inContext)
{
    dsp::ModuleParam& param = mParams[kEnvAmt];
    const float amount =
        dsp::IsModulationConnected(inContext, KelvaneVCFInput::kEnvAmtMod)
            ? param.GetModulatedValue(FirstSample(inContext, KelvaneVCFInput::kEnvAmtMod))
            : param.GetPlainValue();
    return amount * kEnvAmountScale;
}

// Snapshot of what PrepareBlock reads from the context. Bit i of connected stands for
// modInputs[i], so resonance and envelope-amount modulation without cutoff modulation gives binary
// 110. The value of an unconnected input is left out, so it can't cause a mismatch. An input newly
// read by PrepareBlock must be added here and in PreparedKeyHolds.
KelvaneVCF::PrepareKey KelvaneVCF::PrepareKeyOf(const dsp::ModuleProcessContext& inContext)
{
    using namespace KelvaneVCFInput;
    PrepareKey key;
    key.frames = inContext.numFrames;
    key.bits[0] = FirstSampleBits(inContext, kLfo);
    key.bits[1] = FirstSampleBits(inContext, kKeyboard);
    const uint32_t modInputs[3] = {kCutoffMod, kResMod, kEnvAmtMod};
    for (uint32_t i = 0; i < 3; ++i)
    {
        if (dsp::IsModulationConnected(inContext, modInputs[i]))
        {
            key.connected |= 1u << i;
            key.bits[2 + i] = FirstSampleBits(inContext, modInputs[i]);
        }
    }
    return key;
}

bool KelvaneVCF::PreparedKeyHolds(const dsp::ModuleProcessContext& inContext) const
{
    // PrepareKeyOf(inContext) == mPreparedKey, compared as it is read: with the whole table
    // there (the engine's contexts), each entry without its bounds tests.
    using namespace KelvaneVCFInput;
    const PrepareKey& key = mPreparedKey;
    // Incomplete or short tables take the slower route, because the direct indexing below has no
    // bounds tests.
    if (inContext.inputs == nullptr || inContext.inputConnected == nullptr ||
        inContext.numInputs < kCount)
        return PrepareKeyOf(inContext) == key;
    const auto bits = [&inContext](uint32_t inChannel)
    {
        const float* channel = inContext.inputs[inChannel];
        // 0u is the bit pattern of 0.0f, the value FirstSample gives for a missing channel.
        return channel != nullptr ? std::bit_cast<uint32_t>(channel[0]) : 0u;
    };
    if (inContext.numFrames != key.frames || bits(kLfo) != key.bits[0] ||
        bits(kKeyboard) != key.bits[1])
        return false;
    const uint32_t modInputs[3] = {kCutoffMod, kResMod, kEnvAmtMod};
    for (uint32_t i = 0; i < 3; ++i)
    {
        const uint32_t channel = modInputs[i];
        const bool* flag = inContext.inputConnected[channel];
        // Has to agree with dsp::IsModulationConnected, which built the stored key.
        const bool connected =
            inContext.inputs[channel] != nullptr && flag != nullptr && *flag;
        if (connected != (((key.connected >> i) & 1u) != 0) ||
            (connected && bits(channel) != key.bits[2 + i]))
            return false;
    }
    return true;
}

// Computes the block's control values and always returns true. After a change, blocks take the
// full route until one passes with every smoother at rest; only the blocks after that leave early.
bool KelvaneVCF::PrepareBlock(dsp::ModuleProcessContext& ioContext)
{
    // A block that changed nothing, followed by one with the same inputs and no record or set-up
    // change, would change nothing either: it is skipped.
    const bool quiet = !IsAnyParamChanged() && !mSetupChanged && mVoiceStartSnap == 0;
    if (mPreparedStill != 0 && quiet && PreparedKeyHolds(ioContext))
        return true;
    // From here on, still can only be cleared: each later step that finds something moving turns
    // it off.
    mPreparedKey = PrepareKeyOf(ioContext);
    bool still = quiet;

    // The records' derived values, only when a record changed (most blocks none).
    if (IsAnyParamChanged())
    {
        if (IsParamChanged(kKeyFolOn))
            mKeyFollow = SwitchOn(mParams[kKeyFolOn]) ? 1.0f : 0.0f;
        if (IsParamChanged(kLFOModOn) || IsParamChanged(kLfoModDisp) || IsParamChanged(kModDispAmt))
        {
            // With the switch on, a dispersion of 0.5 and an amount of 0.2 give 1 + 1.3 * 0.1 =
            // 1.13. Switched off, the depth is 0 and the LFO drops out of the path.
            mLfoDepth = SwitchOn(mParams[kLFOModOn])
                            ? 1.0f + 1.3f * mParams[kLfoModDisp].GetPlainValue() *
                                         mParams[kModDispAmt].GetPlainValue()
                            : 0.0f;
        }
        if (IsParamChanged(kPolyModOn))
            mPolyModOn = SwitchOn(mParams[kPolyModOn]) ? 1 : 0;
        if (IsParamChanged(kFreqDisp) || IsParamChanged(kFreqDispAmt))
        {
            // The amount scales the deviation, so at 0 the factor is exactly 1 whatever the
            // dispersion value.
            mCutoffDispersion = 1.0f + mParams[kFreqDisp].GetPlainValue() * 0.065f *
                                           mParams[kFreqDispAmt].GetPlainValue();
        }
        if (IsParamChanged(kResDisp) || IsParamChanged(kResDispAmt))
        {
            mResDispersion = 1.0f + mParams[kResDisp].GetPlainValue() * 0.39000002f *
                                        mParams[kResDispAmt].GetPlainValue();
        }
        if (IsParamChanged(kPolyModDisp) || IsParamChanged(kModDispAmt))
        {
            // kModDispAmt also feeds mLfoDepth, so a change to it must refresh both values.
            mPolyModDepth = 0.1986f + mParams[kPolyModDisp].GetPlainValue() * 0.051635996f *
                                          mParams[kModDispAmt].GetPlainValue();
        }
        if (IsParamChanged(kFreq))
            SetNewTarget(mCutoffSmoother, mParams[kFreq].GetPlainValue(), mSettledSkipsAllowed);
    }

    // Tested before the smoother advances, so a step that only now reaches the target still counts
    // as movement.
    still = still && IsHeld(mCutoffSmoother);
    float position = NextHeldValue(mCutoffSmoother, mSettledSkipsAllowed);
    if (dsp::IsModulationConnected(ioContext, KelvaneVCFInput::kCutoffMod))
    {
        // The clamp applies only with modulation connected: 0.9 + 0.5 becomes 1.17, while an
        // unmodulated position passes as it is.
        position = std::clamp(position + FirstSample(ioContext, KelvaneVCFInput::kCutoffMod), 0.0f,
                              kCutoffModMax);
    }
    const float lfo = FirstSample(ioContext, KelvaneVCFInput::kLfo) * mLfoDepth * kLfoScale;
    const float key = FirstSample(ioContext, KelvaneVCFInput::kKeyboard) * mKeyFollow * kKeyScale;
    // With position 0.5, LFO and keyboard both at 1, and mLfoDepth and mKeyFollow at 1, the path
    // is 0.5 + 0.1125 + 0.306 = 0.9185. The sum isn't clamped here.
    float path = lfo + position + key;

    dsp::ModuleParam& res = mParams[kRes];
    float resonance = dsp::IsModulationConnected(ioContext, KelvaneVCFInput::kResMod)
                          ? res.GetModulatedValue(FirstSample(ioContext, KelvaneVCFInput::kResMod))
                          : res.GetPlainValue();
    resonance *= mResDispersion;
    const float envAmount = EnvelopeAmountTarget(ioContext);

    // A voice start or new set-up jumps straight to the targets instead of gliding from old
    // values. path is replaced too, so the SetNewTarget call below aims at the snapped value.
    if (mSetupChanged || mVoiceStartSnap != 0)
    {
        const float freq = mParams[kFreq].GetPlainValue();
        mCutoffSmoother.ResetTo(freq);
        path = freq + lfo + key; // the cutoff modulation input is not part of the snap
        mCutoffPathSmoother.ResetTo(path);
        mResSmoother.ResetTo(resonance);
        mEnvAmountSmoother.ResetTo(envAmount);
        mVoiceStartSnap = 0;
        if (mSetupChanged)
        {
            // After a reset at high resonance the ladder starts ringing at once.
            float kick = 0.0f;
            if (resonance > 4.0f)
            {
                // The kick grows exponentially: mBlockResonance = 4.5 gives an exponent of about
                // -0.132 and a kick of about 0.16. The cap of 0.35 is reached near 4.79.
                const float exponent = mBlockResonance * 0.19282685f - 1.0f;
                kick = std::min(std::pow(1000000.0f, exponent), 0.35f);
            }
            mLane.state[vcflanes::VCFLaneVoice::eStage0] = -kick;
            mLane.state[vcflanes::VCFLaneVoice::eStage1] = kick;
            mLane.state[vcflanes::VCFLaneVoice::eStage2] = kick;
            mLane.state[vcflanes::VCFLaneVoice::eStage3] = -kick;
        }
    }

    // Without storage the capacity is 0 and nothing is filled. A block longer than the buffers is
    // cut here, and BeginLanes answers it with silence.
    const uint32_t capacity = mWorkStorage.empty() ? 0 : mWorkStride;
    const uint32_t frames = std::min(ioContext.numFrames, capacity);
    // Must come before the SetNewTarget calls, which would make the targets match and hide the
    // change.
    still = still && static_cast<double>(envAmount) == mEnvAmountSmoother.interpTarget &&
            static_cast<double>(path) == mCutoffPathSmoother.interpTarget;
    SetNewTarget(mEnvAmountSmoother, envAmount, mSettledSkipsAllowed);
    SetNewTarget(mCutoffPathSmoother, path, mSettledSkipsAllowed);
    // Settled on what its buffer holds, a smoother's round would only check that.
    const auto fill = [frames, &still](dsp::SmootherInterpLPF& ioSmoother, float* outValues,
                                       dsp::SettledFill& ioFill)
    {
        // All three conditions matter: the smoother has arrived, no new target is waiting, and the
        // buffer already holds that value for this many frames.
        if (ioSmoother.current == ioSmoother.target &&
            ioSmoother.interpTarget == ioSmoother.target &&
            ioFill.Holds(static_cast<float>(ioSmoother.target), frames))
            return;
        still = false;
        dsp::ProcessBlockOnce(ioSmoother, outValues, frames, ioFill);
    };
    if (frames > 0)
    {
        fill(mEnvAmountSmoother, Work(eWorkEnvAmount), mEnvAmountFill);
        fill(mCutoffPathSmoother, Work(eWorkCutoffPath), mCutoffPathFill);
    }
    // Same order as above: compare first, then set the target, then test for rest before
    // advancing.
    still = still && static_cast<double>(resonance) == mResSmoother.target;
    SetNewTarget(mResSmoother, resonance, mSettledSkipsAllowed);
    still = still && IsHeld(mResSmoother);
    mBlockResonance = NextHeldValue(mResSmoother, mSettledSkipsAllowed);
    mPreparedStill = still && mSettledSkipsAllowed ? 1 : 0;
    return true;
}

// The return value says whether the kernel should run, outResult what the block reports. No
// frames: false and true. No output: false and false. Block too long or no storage: silence, false
// and false. Rate under 80 kHz: silence, false and true.
bool KelvaneVCF::BeginLanes(dsp::ModuleProcessContext& ioContext, bool& outResult)
{
    using Lane = vcflanes::VCFLaneVoice;
    const uint32_t n = ioContext.numFrames;
    float* out = ioContext.Output(0);
    outResult = true;
    if (n == 0)
        return false;
    outResult = false;
    if (out == nullptr)
        return false;
    if (mWorkStorage.empty() || n > mWorkStride)
    {
        std::memset(out, 0, sizeof(float) * n);
        return false;
    }

    // Slow drift of the cutoff, constant within the block.
    float u = (mWobbleIncrement + mWobblePhase) * 0.15915494f;
    // Drops whole turns to keep the phase small: 1.05 turns becomes 0.05, or about 0.314 radians.
    u -= static_cast<float>(static_cast<int32_t>(u));
    mWobblePhase = u * 6.2831855f;
    const float wobble = 0.104f * std::sin(mWobblePhase);

    outResult = true;
    if (mSampleRate < 80000.0f)
    {
        // Too slow for this ladder: silence, and the states are left alone.
        std::memset(out, 0, sizeof(float) * n);
        return false;
    }

    // Stands in for absent inputs so that the kernel gets a readable buffer for each. It is shared
    // by all three, so nothing may write to it.
    const float* zero = Work(eWorkZero);
    const auto inputOr = [&](uint32_t inChannel)
    {
        const float* channel = ioContext.Input(inChannel);
        return channel != nullptr ? channel : zero;
    };
    // These pointers belong to this block's context and are set again for every block that reaches
    // the kernel.
    mLane.inputs[Lane::eAudio] = inputOr(KelvaneVCFInput::kAudio);
    mLane.inputs[Lane::eEnvelope] = inputOr(KelvaneVCFInput::kEnvelope);
    mLane.inputs[Lane::ePolyMod] = inputOr(KelvaneVCFInput::kPolyMod);
    mLane.inputs[Lane::eCutoffPath] = Work(eWorkCutoffPath);
    mLane.inputs[Lane::eEnvAmount] = Work(eWorkEnvAmount);
    mLane.out = out;

    std::array<float, Lane::eConstantCount>& c = mLane.constants;
    c[Lane::ePolyModDepth] = mPolyModOn != 0 ? mPolyModDepth : 0.0f;
    c[Lane::eDispersion] = mCutoffDispersion;
    c[Lane::eWobble] = wobble;
    c[Lane::eInvSampleRate] = mInvSampleRate;
    c[Lane::eMinCutoff] = mMinCutoff;
    c[Lane::eMaxCutoff] = mMaxCutoff;
    c[Lane::eResonance] = mBlockResonance;
    c[Lane::eSpanHz] = mSpanHz;
    c[Lane::eLimitOn] = mBelow100k != 0 ? 1.0f : 0.0f;
    c[Lane::eDcB0] = mDcB0;
    c[Lane::eDcB1] = mDcB1;
    c[Lane::eDcA1] = mDcA1;
    return true;
}

bool KelvaneVCF::ProcessBlock(dsp::ModuleProcessContext& ioContext)
{
    bool result = true;
    if (BeginLanes(ioContext, result))
    {
        vcflanes::VCFLaneVoice* lane = &mLane;
        vcflanes::RunLanes(mIsa, &lane, 1, ioContext.numFrames);
    }
    return result;
}

// Each voice may appear only once per call: a second BeginLanes would overwrite the mLane of a
// lane still waiting to run. Results are written per voice, including those that never reach the
// kernel.
void KelvaneVCF::ProcessBlocks(KelvaneVCF* const* inVoices,
                               dsp::ModuleProcessContext* const* inContexts, bool* outResults,
                               uint32_t inCount)
{
    // Voices that share the frame count and the kernel run together; the engine's voices
    // always do.
    vcflanes::VCFLaneVoice* lanes[vcflanes::kMaxVoices];
    uint32_t count = 0;
    uint32_t frames = 0;
    dsp::simd::Isa isa = dsp::simd::Isa::eSse2;
    // Reads isa and frames by reference, so it must run before the loop overwrites them for the
    // next group.
    const auto flush = [&]
    {
        if (count > 0)
            vcflanes::RunLanes(isa, lanes, count, frames);
        count = 0;
    };
    for (uint32_t i = 0; i < inCount; ++i)
    {
        KelvaneVCF& voice = *inVoices[i];
        if (!voice.BeginLanes(*inContexts[i], outResults[i]))
            continue;
        const uint32_t n = inContexts[i]->numFrames;
        // Frame counts of 64, 64 and 32 on one kernel give a run of two lanes, then a run of one.
        // A full array also forces a run, which keeps the write below in bounds.
        if (count > 0 && (n != frames || voice.mIsa != isa || count == vcflanes::kMaxVoices))
            flush();
        frames = n;
        isa = voice.mIsa;
        lanes[count++] = &voice.mLane;
    }
    // Runs the last group, which no later voice would trigger; with nothing waiting it does
    // nothing.
    flush();
}
} // namespace Talvesk::Processor
