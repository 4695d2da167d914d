#include "processorsdk/tools/instrument/KelvaneADSR.h"

#include "processorsdk/tools/dsp/simd/Lanes.h"
#include "processorsdk/tools/dsp/tables/EnvelopeTimeCurves.h"
#include "processorsdk/tools/instrument/KelvaneADSRLaneVoice.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Talvesk::Processor
{
namespace
{
using namespace KelvaneADSRParam;

// Attack: 2.31 (1 - e^(-0.567 p)) reaches 1 at p = 1 (the lane kernel's curve).
constexpr float kAttackLevelToCurve = 0.43294832f;
// Decay and release: 1.18 / (1 + e^(16.9 p - 1.72)) falls from 1 at p = 0 to 3e-7 at p = 1
// (evaluated by the lane kernel).
} // namespace

KelvaneADSR::KelvaneADSR(std::string inName) : UnitModule(std::move(inName), 4, 1, kParameterCount)
{
    using MappingTools::ValueMapping;
    for (const dsp::ParamRecord& record : kKelvaneADSRParams)
    {
        // The two times refer to the shared table curves.
        if (record.index == kAttack)
            AddParam(dsp::MakeParam(record, ValueMapping(dsp::tables::AttackTimeTable)));
        else if (record.index == kDecay)
            AddParam(dsp::MakeParam(record, ValueMapping(dsp::tables::DecayTimeTable)));
        else
            AddParam(dsp::MakeParam(record));
    }
}

float KelvaneADSR::FastExp(float inX)
{
    const float x = std::max(inX * 1.442695f, -126.0f);
    const float whole = static_cast<float>(static_cast<int32_t>(x));
    const float z = x - whole + (x < 0.0f ? 1.0f : 0.0f);
    const float exponent = x + 121.274055f + 27.728024f / (4.8425255f - z) - 1.4901291f * z;
    return std::bit_cast<float>(static_cast<int32_t>(8388608.0f * exponent));
}

double KelvaneADSR::AttackPhaseForLevel(float inLevel)
{
    // -ln(1 - level * 0.433) / 0.567 with a fast base-2 logarithm.
    const float x = 1.0f - inLevel * kAttackLevelToCurve;
    const auto m = std::bit_cast<uint32_t>(x);
    const float o = std::bit_cast<float>((m & 0x007FFFFFu) | 0x3F000000u);
    const float log2x = static_cast<float>(m) * 1.1920929e-7f - 124.22552f - 1.4980303f * o -
                        1.72588f / (o + 0.35208872f);
    return static_cast<double>(log2x * -1.2218249f);
}

double KelvaneADSR::Increment(float inTime, float inFactor) const
{
    const double product = static_cast<double>(inTime) * static_cast<double>(inFactor) *
                           static_cast<double>(mSampleRate);
    // A zero product is an instantaneous stage.
    return product > 0.0 ? 1.0 / product : 1.0;
}

void KelvaneADSR::UpdateIncrements()
{
    mAttackIncrement = Increment(mParams[kAttack].GetPlainValue(), mAttackFactor);
    mDecayIncrement = Increment(mParams[kDecay].GetPlainValue(), mDecayFactor);
    mReleaseIncrement = Increment(mParams[kRelease].GetPlainValue(), mReleaseFactor);
}

double KelvaneADSR::ModulatedIncrement(const dsp::ModuleProcessContext& inContext, uint32_t inParam,
                                       uint32_t inChannel, float inFactor, double inStored)
{
    if (!dsp::IsModulationConnected(inContext, inChannel))
        return inStored;
    return Increment(mParams[inParam].GetModulatedValue(inContext.inputs[inChannel][0]), inFactor);
}

void KelvaneADSR::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mSampleRate = inSampleRate;
    mIsa = dsp::simd::ChosenIsa();
    mSustainSmoother.samplesPerTick = 1;
    mSustainSmoother.sampleRate = inSampleRate;
    mSustainSmoother.UpdateCoefficients();
    mSustainSmoother.interpSteps = inBlockSize;
    mSustainSmoother.invInterpSteps =
        inBlockSize > 0 ? 1.0 / static_cast<double>(inBlockSize) : 1.0;
    float* channel = nullptr;
    dsp::AllocateBlockBuffers<1>(inBlockSize, mSustainStorage, &channel);
    mSustainFill = {};
    mHeldOutput = nullptr;
    DisarmRestKey();
    mBlendLength =
        std::max(1u, static_cast<uint32_t>(std::lround(kGateBlendSeconds * inSampleRate)));
    mBlendLeft = 0;
}

void KelvaneADSR::Reset(bool /*inHard*/)
{
    mStage = eStageIdle;
    mPhase = 0.0;
    mLastOutput = 0.0f;
    mBlendLeft = 0;
    DisarmRestKey();
    mParams[kOutState].SetPlain(0.0f);
    mParams[kOutStatePhase].SetPlain(0.0f);
    // No change flag: the stale normalised value makes the next gate-on register as a change.
    mParams[kGateIn].SetPlain(0.0f);
    mSustainSmoother.ResetTo(mParams[kSustain].GetPlainValue());
}

bool KelvaneADSR::PrepareBlock(dsp::ModuleProcessContext& /*ioContext*/)
{
    DisarmRestKey();
    // Every step below follows a changed record; most blocks have none.
    if (!IsAnyParamChanged())
        return true;
    const bool dispersionChanged = IsParamChanged(kEnvDispAttack) ||
                                   IsParamChanged(kEnvDispDecay) || IsParamChanged(kEnvDispRelease);
    if (dispersionChanged)
    {
        mDispAttack = mParams[kEnvDispAttack].GetPlainValue();
        mDispDecay = mParams[kEnvDispDecay].GetPlainValue();
        mDispRelease = mParams[kEnvDispRelease].GetPlainValue();
    }
    if (dispersionChanged || IsParamChanged(kEnvDispAmt))
    {
        mDispAmount = mParams[kEnvDispAmt].GetPlainValue();
        mAttackFactor = 1.0f + 0.5f * mDispAttack * mDispAmount;
        mDecayFactor = 1.0f + 0.5f * mDispDecay * mDispAmount;
        mReleaseFactor = 1.0f + 0.5f * mDispRelease * mDispAmount;
        UpdateIncrements();
    }
    if (IsParamChanged(kAttack))
        mAttackIncrement = Increment(mParams[kAttack].GetPlainValue(), mAttackFactor);
    if (IsParamChanged(kDecay))
        mDecayIncrement = Increment(mParams[kDecay].GetPlainValue(), mDecayFactor);
    if (IsParamChanged(kRelease))
        mReleaseIncrement = Increment(mParams[kRelease].GetPlainValue(), mReleaseFactor);
    if (IsParamChanged(kHardRetrig))
        mHardRetrig = mParams[kHardRetrig].GetNormalized() > 0.5f ? 1 : 0;
    if (IsParamChanged(kGateIn))
    {
        BeginGateBlend();
        if (mParams[kGateIn].GetNormalized() <= 0.5f)
        {
            if (mStage != eStageIdle)
                mStage = eStageRelease;
            mPhase = 0.0;
        }
        else
        {
            mStage = eStageAttack;
            mPhase = mHardRetrig != 0 ? 0.0 : AttackPhaseForLevel(mLastOutput);
        }
    }
    if (IsParamChanged(kControlRate))
        mControlRate = mParams[kControlRate].GetNormalized() > 0.5f ? 1 : 0;
    return true;
}

KelvaneADSR::Prologue KelvaneADSR::BeginLanes(dsp::ModuleProcessContext& ioContext)
{
    DisarmRestKey();
    const uint32_t n = ioContext.numFrames;
    float* out = ioContext.Output(0);
    if (n == 0)
        return Prologue::eDone;
    if (out == nullptr)
        return Prologue::eFailed;
    float* sustain = mSustainStorage.empty() ? nullptr : mSustainStorage.data();
    if (sustain == nullptr || n > mSustainStorage.size())
    {
        mHeldOutput = nullptr;
        std::memset(out, 0, sizeof(float) * n);
        return Prologue::eFailed;
    }

    dsp::ModuleParam& sustainParam = mParams[kSustain];
    const float sustainTarget = dsp::IsModulationConnected(ioContext, 2)
                                    ? sustainParam.GetModulatedValue(ioContext.inputs[2][0])
                                    : sustainParam.GetPlainValue();
    // A held level (most blocks): at rest on this target, its buffer still full of it, the
    // smoother's round would change nothing.
    dsp::SmootherInterpLPF& smoother = mSustainSmoother;
    const bool sustainAtRest = static_cast<double>(sustainTarget) == smoother.interpTarget &&
                               smoother.interpTarget == smoother.target &&
                               smoother.current == smoother.target &&
                               mSustainFill.Holds(static_cast<float>(smoother.target), n);
    bool sustainSettled = true;
    if (!sustainAtRest)
    {
        smoother.SetTarget(sustainTarget);
        // Before the block is rendered: a settled smoother fills the block with its target.
        sustainSettled = smoother.current == smoother.target;
        dsp::ProcessBlockOnce(smoother, sustain, n, mSustainFill);
    }
    mSteps = mControlRate != 0 ? 1 : n;
    mStepFrames = mControlRate != 0 ? n : 1;

    // Held and finished stages are constant while the sustain level stands still: no curve to
    // evaluate, one fill.
    if (mStage == eStageIdle || (mStage == eStageSustain && sustainSettled))
    {
        const float value = mStage == eStageIdle ? 0.0f : std::clamp(sustain[0], 0.0f, 1.0f);
        if (mStage == eStageSustain)
            mLevel = sustain[0];
        // The output may still hold this value from the block before.
        if (mBlendLeft > 0)
        {
            dsp::simd::FillLanes(out, mSteps, value);
            mHeldOutput = nullptr;
            mLastOutput = value;
            ApplyGateBlend(out);
        }
        else
        {
            if (out != mHeldOutput || !mHeldFill.Holds(value, mSteps))
            {
                dsp::simd::FillLanes(out, mSteps, value);
                mHeldOutput = out;
                mHeldFill.bits = std::bit_cast<uint32_t>(value);
                mHeldFill.frames = mSteps;
            }
            mLastOutput = value;
        }
        PublishState();
        return Prologue::eDone;
    }

    // Unmodulated (the common case), the stored increments without a call.
    const auto increment =
        [&](uint32_t inParam, uint32_t inChannel, float inFactor, double inStored)
    {
        return dsp::IsModulationConnected(ioContext, inChannel)
                   ? ModulatedIncrement(ioContext, inParam, inChannel, inFactor, inStored)
                   : inStored;
    };
    const double attack = increment(kAttack, 0, mAttackFactor, mAttackIncrement);
    const double decay = increment(kDecay, 1, mDecayFactor, mDecayIncrement);
    const double release = increment(kRelease, 3, mReleaseFactor, mReleaseIncrement);
    mBlockIncrements = BlockIncrements(attack, decay, release, n);
    const double attackInc = mBlockIncrements[0];
    const double decayInc = mBlockIncrements[1];
    const double releaseInc = mBlockIncrements[2];
    const auto hi = static_cast<float>(mPhase);
    const auto lo = static_cast<float>(mPhase - static_cast<double>(hi));
    // A decay towards a sustain of 1 holds 1 all along (the fall times 0, plus 1): unless the
    // stage ends within the block (the lanes' own test of the last step's phase), only the
    // step count moves, and the lanes would leave what EndLanes takes from the record below.
    if (mStage == eStageDecay && mBlendLeft == 0 && mSustainFill.Holds(1.0f, n) &&
        DecayStaysWithinBlock(hi, lo, decayInc))
    {
        if (out != mHeldOutput || !mHeldFill.Holds(1.0f, mSteps))
        {
            dsp::simd::FillLanes(out, mSteps, 1.0f);
            mHeldOutput = out;
            mHeldFill.bits = std::bit_cast<uint32_t>(1.0f);
            mHeldFill.frames = mSteps;
        }
        EndHeldDecay(hi, lo);
        // The next such block needs only the key and the stage-end test (RunHeldDecayBlock),
        // while the sustain smoother and its buffer stand and no increment is modulated.
        if (sustainAtRest && !IncrementsModulated(ioContext))
            ArmRestKey(ioContext, true);
        return Prologue::eDone;
    }
    mHeldOutput = nullptr; // the lanes write the output
    mLane.stage = static_cast<float>(mStage);
    mLane.baseHi = hi;
    mLane.baseLo = static_cast<float>(mPhase - static_cast<double>(hi));
    mLane.count = 0.0f;
    mLane.level = mLevel;
    mLane.lastOutput = mLastOutput;
    mLane.attackIncrement = static_cast<float>(attackInc);
    mLane.decayIncrement = static_cast<float>(decayInc);
    mLane.releaseIncrement = static_cast<float>(releaseInc);
    mLane.instantAttack = attackInc >= 1.0 ? 1.0f : 0.0f;
    mLane.sustain = sustain;
    mLane.out = out;
    return Prologue::eRun;
}

bool KelvaneADSR::RunCheckedRestBlock(dsp::ModuleProcessContext& ioContext)
{
    // What PrepareBlock (nothing to react to), the channel check and BeginLanes's held branch
    // would find; anything else goes the whole way. The change and setup flags are clear, so
    // the block's end would leave them as they are.
    const uint32_t n = ioContext.numFrames;
    DisarmRestKey();
    if (IsAnyParamChanged() || IsSetupChanged() || mBlendLeft > 0 || n == 0 || mNumInputs < 0 ||
        mNumOutputs < 0 || static_cast<uint32_t>(mNumInputs) < ioContext.numInputs ||
        static_cast<uint32_t>(mNumOutputs) < ioContext.numOutputs)
        return false;
    if (mStage != eStageIdle && mStage != eStageSustain)
        return false;
    float* out = ioContext.Output(0);
    if (out == nullptr || out != mHeldOutput || mSustainStorage.empty() ||
        n > mSustainStorage.size())
        return false;
    dsp::ModuleParam& sustainParam = mParams[kSustain];
    const float sustainTarget = dsp::IsModulationConnected(ioContext, 2)
                                    ? sustainParam.GetModulatedValue(ioContext.inputs[2][0])
                                    : sustainParam.GetPlainValue();
    const dsp::SmootherInterpLPF& smoother = mSustainSmoother;
    if (!(static_cast<double>(sustainTarget) == smoother.interpTarget &&
          smoother.interpTarget == smoother.target && smoother.current == smoother.target &&
          mSustainFill.Holds(static_cast<float>(smoother.target), n)))
        return false;
    const float* sustain = mSustainStorage.data();
    const uint32_t steps = mControlRate != 0 ? 1 : n;
    const float value = mStage == eStageIdle ? 0.0f : std::clamp(sustain[0], 0.0f, 1.0f);
    if (!mHeldFill.Holds(value, steps))
        return false;
    mSteps = steps;
    if (mStage == eStageSustain)
        mLevel = sustain[0];
    mLastOutput = value;
    PublishState();
    ArmRestKey(ioContext, false);
    return true;
}

void KelvaneADSR::ArmRestKey(const dsp::ModuleProcessContext& inContext, bool inDecay)
{
    dsp::ModuleParam& sustainParam = mParams[kSustain];
    const bool modulated = dsp::IsModulationConnected(inContext, 2);
    mRestKey.frames = inContext.numFrames;
    mRestKey.numInputs = inContext.numInputs;
    mRestKey.numOutputs = inContext.numOutputs;
    mRestKey.modulated = modulated;
    mRestKey.sustainBits = std::bit_cast<uint32_t>(modulated ? sustainParam.GetNormalized()
                                                             : sustainParam.GetPlainValue());
    mRestKey.offsetBits = modulated ? std::bit_cast<uint32_t>(inContext.inputs[2][0]) : 0u;
    mRestKey.armed = !inDecay;
    mRestKey.decayArmed = inDecay;
}

bool KelvaneADSR::RunHeldDecayBlock(dsp::ModuleProcessContext& ioContext)
{
    // Since the armed block nothing ran: no gate blend, the same steps, the output and the
    // sustain buffer still full of 1, and the increments unmodulated (the key was armed so).
    const uint32_t n = ioContext.numFrames;
    if (mStage != eStageDecay || IncrementsModulated(ioContext))
        return false;
    const std::array<double, 3> increments =
        BlockIncrements(mAttackIncrement, mDecayIncrement, mReleaseIncrement, n);
    const auto hi = static_cast<float>(mPhase);
    const auto lo = static_cast<float>(mPhase - static_cast<double>(hi));
    if (!DecayStaysWithinBlock(hi, lo, increments[1]))
        return false;
    mBlockIncrements = increments;
    EndHeldDecay(hi, lo);
    return true;
}

void KelvaneADSR::EndHeldDecay(float inHi, float inLo)
{
    mLane.stage = static_cast<float>(mStage);
    mLane.baseHi = inHi;
    mLane.baseLo = inLo;
    mLane.count = static_cast<float>(mSteps);
    mLane.level = 1.0f;
    mLane.lastOutput = 1.0f;
    EndLanes();
}

void KelvaneADSR::EndLanes()
{
    mStage = static_cast<int32_t>(mLane.stage);
    // The stage's phase in double precision again: its base and the steps taken since.
    double increment = 0.0;
    if (mStage >= eStageAttack && mStage <= eStageRelease && mStage != eStageSustain)
        increment = mBlockIncrements[mStage == eStageAttack ? 0 : mStage == eStageDecay ? 1 : 2];
    mPhase = static_cast<double>(mLane.baseHi) + static_cast<double>(mLane.baseLo) +
             static_cast<double>(mLane.count) * increment;
    mLevel = mLane.level;
    mLastOutput = mLane.lastOutput;
    if (mBlendLeft > 0)
        ApplyGateBlend(mLane.out);
    PublishState();
}

void KelvaneADSR::BeginGateBlend()
{
    // From silence (a fresh note) the stage starts as it is.
    if (mStage == eStageIdle && mBlendLeft == 0)
        return;
    if (!(mLastOutput > 0.0f))
        return;
    mBlendFrom = mLastOutput;
    mBlendLeft = mBlendLength;
}

void KelvaneADSR::ApplyGateBlend(float* ioOut)
{
    // With "ControlRate" on, one value stands for the whole block.
    const uint32_t stride = mStepFrames;
    const float inverse = 1.0f / static_cast<float>(mBlendLength);
    for (uint32_t i = 0; i < mSteps && mBlendLeft > 0; ++i)
    {
        const float u = static_cast<float>(mBlendLength - mBlendLeft) * inverse;
        const float w = u * u * (3.0f - 2.0f * u);
        ioOut[i] = mBlendFrom + w * (ioOut[i] - mBlendFrom);
        mBlendLeft = mBlendLeft > stride ? mBlendLeft - stride : 0;
    }
    mLastOutput = ioOut[mSteps - 1];
}

bool KelvaneADSR::ProcessBlock(dsp::ModuleProcessContext& ioContext)
{
    KelvaneADSR* self = this;
    dsp::ModuleProcessContext* context = &ioContext;
    bool result = false;
    ProcessBlocks(&self, &context, &result, 1);
    return result;
}

void KelvaneADSR::ProcessBlocks(KelvaneADSR* const* inVoices,
                                dsp::ModuleProcessContext* const* inContexts, bool* outResults,
                                uint32_t inCount)
{
    // Envelopes that share the step count and the kernel run together; the engine's always do.
    KelvaneADSR* running[adsrlanes::kMaxVoices];
    adsrlanes::ADSRLaneVoice* lanes[adsrlanes::kMaxVoices];
    uint32_t count = 0;
    uint32_t steps = 0;
    dsp::simd::Isa isa = dsp::simd::Isa::eSse2;
    const auto flush = [&]
    {
        if (count == 0)
            return;
        adsrlanes::RunLanes(isa, lanes, count, steps);
        for (uint32_t k = 0; k < count; ++k)
            running[k]->EndLanes();
        count = 0;
    };
    for (uint32_t i = 0; i < inCount; ++i)
    {
        KelvaneADSR& voice = *inVoices[i];
        const Prologue prologue = voice.BeginLanes(*inContexts[i]);
        outResults[i] = prologue != Prologue::eFailed;
        if (prologue != Prologue::eRun)
            continue;
        if (count > 0 &&
            (voice.mSteps != steps || voice.mIsa != isa || count == adsrlanes::kMaxVoices))
            flush();
        steps = voice.mSteps;
        isa = voice.mIsa;
        running[count] = &voice;
        lanes[count++] = &voice.mLane;
    }
    flush();
}
} // namespace Talvesk::Processor
