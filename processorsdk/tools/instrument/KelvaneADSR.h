#pragma once
// The envelope generator of one voice: attack, decay, sustain and release with fixed
// analogue-style curves (a capacitor charging towards 2.31 for the attack, a logistic fall for
// decay and release), gate and hard-retrigger control, time modulation inputs, per-voice
// dispersion of the three times, an optional control-rate mode, and read-back parameters that
// publish the stage and its phase after every block.
//
// Times become per-sample phase increments only when their parameters (or modulations) change.
// The samples run in lanes, voices side by side (KelvaneADSRLanes.h); held and finished
// stages with a settled sustain level are one fill per block.
//
// How the engine drives one voice (two cloners of sixteen: filter and amplifier envelope):
// - Initialize(fs, N) once per set-up (allocates; not while processing).
// - Gate: SetParamNormalized(kGateIn, 1) opens it, 0 closes it; the change takes effect at the
//   next PrepareBlock. A gate-on while the envelope still sounds rises from its present level
//   unless "HardRetrig" is on. A gate change while the envelope sounds (a release, a retrigger)
//   eases from the level it had into the new stage over kGateBlendSeconds, without a corner:
//   the output starts with the slope it had (none) and joins the stage's curve with its slope.
// - Per block: PrepareBlock then ProcessBlock with up to 4 inputs (modulation of "Attack",
//   "Decay", "Sustain", "Release", first sample, only when connected) and 1 output, the envelope
//   0..1 per sample (with "ControlRate" on only the first sample is written). Nothing else may
//   write the output buffer between blocks: a held or finished stage leaves it as it stands when
//   it already holds the block's value.
// - IsFinished(): the gate is closed, the stage is idle and no hand-over still sounds (also
//   published as "OutState" 0).
// - To silence a voice at once: Reset(false) and SetSetupChanged(true).
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "processorsdk/tools/instrument/KelvaneADSRLaneVoice.h"

#include <array>
#include <bit>
#include <cstdint>
#include <string>

namespace Talvesk::Processor
{
namespace KelvaneADSRParam
{
inline constexpr uint32_t kAttack = 0;
inline constexpr uint32_t kDecay = 1;
inline constexpr uint32_t kSustain = 2;
inline constexpr uint32_t kRelease = 3;
inline constexpr uint32_t kHardRetrig = 4;
inline constexpr uint32_t kGateIn = 5;
inline constexpr uint32_t kControlRate = 6;
inline constexpr uint32_t kOutState = 7;
inline constexpr uint32_t kOutStatePhase = 8;
inline constexpr uint32_t kEnvDispAttack = 9;
inline constexpr uint32_t kEnvDispDecay = 10;
inline constexpr uint32_t kEnvDispRelease = 11;
inline constexpr uint32_t kEnvDispAmt = 12;
} // namespace KelvaneADSRParam

class KelvaneADSR : public dsp::UnitModule
{
public:
    static constexpr uint32_t kParameterCount = 13;
    // How long a gate change while the envelope sounds takes to hand over to the new stage.
    static constexpr float kGateBlendSeconds = 0.004f;

    enum EStage : int32_t
    {
        eStageIdle = 0,
        eStageAttack = 1,
        eStageDecay = 2,
        eStageSustain = 3,
        eStageRelease = 4,
    };

    explicit KelvaneADSR(std::string inName = "KelvaneADSR");

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(dsp::ModuleProcessContext& ioContext) override;
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override;

    // Several voices' blocks side by side (one voice per lane), each as its own ProcessBlock
    // would run it; ProcessBlock is this with one voice.
    static void ProcessBlocks(KelvaneADSR* const* inVoices,
                              dsp::ModuleProcessContext* const* inContexts, bool* outResults,
                              uint32_t inCount);

    // A held or finished stage's block that would write nothing (nothing changed, the sustain
    // level at rest, the output still holding the block's value), without the block protocol
    // around it (RunModuleBlocks): the same state as the protocol leaves. False leaves the
    // block to the protocol. Inline up to the armed key: a held voice's two envelopes take
    // this every block.
    bool RunRestBlock(dsp::ModuleProcessContext& ioContext)
    {
        if (mRestKey.armed && RunKeyedRestBlock(ioContext))
            return true;
        if (mRestKey.decayArmed && KeyHolds(ioContext) && RunHeldDecayBlock(ioContext))
            return true;
        return RunCheckedRestBlock(ioContext);
    }

    int32_t GetStage() const { return mStage; }
    double GetPhase() const { return mPhase; }
    float GetLastOutput() const { return mLastOutput; }
    bool IsFinished()
    {
        return mStage == eStageIdle && mBlendLeft == 0 &&
               mParams[KelvaneADSRParam::kGateIn].GetNormalized() <= 0.5f;
    }

    // Envelope curves, exposed for the read-back of a phase and for tests.
    static float FastExp(float inX);
    // Attack phase at which the attack curve equals inLevel.
    static double AttackPhaseForLevel(float inLevel);

private:
    enum class Prologue : uint8_t
    {
        eFailed, // nothing to run, the block failed
        eDone,   // the block is complete (nothing moves)
        eRun,    // the lane record is filled for the kernel
    };
    // The block's scalar work: increments, the sustain level, the constant stages.
    Prologue BeginLanes(dsp::ModuleProcessContext& ioContext);
    // Takes the kernel's state back.
    void EndLanes();
    void PublishState()
    {
        // A hand-over into silence still sounds until it is done: the voice is not finished yet.
        const int32_t stage = mStage == eStageIdle && mBlendLeft > 0 ? eStageRelease : mStage;
        mParams[KelvaneADSRParam::kOutState].SetPlain(static_cast<float>(stage));
        mParams[KelvaneADSRParam::kOutStatePhase].SetPlain(static_cast<float>(mPhase));
    }
    // RunRestBlock's shortcut: the block is the armed rest block again.
    bool RunKeyedRestBlock(dsp::ModuleProcessContext& ioContext)
    {
        if (!KeyHolds(ioContext))
            return false;
        PublishState();
        return true;
    }
    bool KeyHolds(dsp::ModuleProcessContext& ioContext)
    {
        // Since the armed block nothing ran and nothing changed: the stage, its output buffer,
        // the sustain smoother and its buffer are as that block left them. The same frames,
        // channels and output buffer and the same sustain target (the same record value and
        // modulation sample) make it the same block again; its state is already in place.
        if (IsAnyParamChanged() || IsSetupChanged() || ioContext.numFrames != mRestKey.frames ||
            ioContext.numInputs != mRestKey.numInputs ||
            ioContext.numOutputs != mRestKey.numOutputs || ioContext.Output(0) != mHeldOutput)
            return false;
        dsp::ModuleParam& sustainParam = mParams[KelvaneADSRParam::kSustain];
        const bool modulated = dsp::IsModulationConnected(ioContext, 2);
        if (modulated != mRestKey.modulated)
            return false;
        if (modulated
                ? (std::bit_cast<uint32_t>(sustainParam.GetNormalized()) != mRestKey.sustainBits ||
                   std::bit_cast<uint32_t>(ioContext.inputs[2][0]) != mRestKey.offsetBits)
                : std::bit_cast<uint32_t>(sustainParam.GetPlainValue()) != mRestKey.sustainBits)
            return false;
        return true;
    }
    // The keyed block of a decay towards a sustain of 1, which holds 1 while only its phase
    // moves: BeginLanes's branch for it, unless the stage ends within this block.
    bool RunHeldDecayBlock(dsp::ModuleProcessContext& ioContext);
    // A block's attack, decay and release increments: per sample, or per block at control rate.
    std::array<double, 3> BlockIncrements(double inAttack, double inDecay, double inRelease,
                                          uint32_t inFrames) const
    {
        if (mControlRate == 0)
            return {inAttack, inDecay, inRelease};
        const auto scale = static_cast<double>(inFrames);
        return {inAttack * scale, inDecay * scale, inRelease * scale};
    }
    // The decay from phase inHi + inLo stays in its stage over this block's steps (the lanes'
    // own test of the last step's phase).
    bool DecayStaysWithinBlock(float inHi, float inLo, double inDecayIncrement) const
    {
        return inHi + (inLo + static_cast<float>(mSteps) * static_cast<float>(inDecayIncrement)) <
               1.0f;
    }
    // Takes a decay held at 1 back from its base phase and this block's steps.
    void EndHeldDecay(float inHi, float inLo);
    // The attack, decay or release increment under modulation.
    static bool IncrementsModulated(const dsp::ModuleProcessContext& inContext)
    {
        return dsp::IsModulationConnected(inContext, 0) || dsp::IsModulationConnected(inContext, 1) ||
               dsp::IsModulationConnected(inContext, 3);
    }
    // Arms the key on this block's frames, channels and sustain target, for a held level or
    // (inDecay) a decay held at 1.
    void ArmRestKey(const dsp::ModuleProcessContext& inContext, bool inDecay);
    void DisarmRestKey()
    {
        mRestKey.armed = false;
        mRestKey.decayArmed = false;
    }
    // RunRestBlock past the key: every check, and the key armed when they all pass.
    bool RunCheckedRestBlock(dsp::ModuleProcessContext& ioContext);
    // Starts the hand-over from the level last put out (nothing when the envelope is silent).
    void BeginGateBlend();
    // Eases the block's output from the hand-over's level into the stage's curve.
    void ApplyGateBlend(float* ioOut);
    void UpdateIncrements();
    double Increment(float inTime, float inFactor) const;
    double ModulatedIncrement(const dsp::ModuleProcessContext& inContext, uint32_t inParam,
                              uint32_t inChannel, float inFactor, double inStored);

    float mSampleRate = 0.0f;
    int32_t mStage = eStageIdle;
    double mPhase = 0.0;
    float mLevel = 0.0f;
    float mLastOutput = 0.0f;
    double mAttackIncrement = 1.0;
    double mDecayIncrement = 1.0;
    double mReleaseIncrement = 1.0;
    uint8_t mControlRate = 0;
    uint8_t mHardRetrig = 0;
    float mDispAttack = 0.1f;
    float mDispDecay = 0.1f;
    float mDispRelease = 0.1f;
    float mDispAmount = 0.0f;
    float mAttackFactor = 1.0f;
    float mDecayFactor = 1.0f;
    float mReleaseFactor = 1.0f;
    dsp::SmootherInterpLPF mSustainSmoother{0.01};
    dsp::SettledFill mSustainFill; // what the sustain buffer holds (only its smoother writes it)
    // The output buffer a held or finished stage last filled, and with what: the owner's output
    // buffers keep what the envelope wrote until its next block.
    const float* mHeldOutput = nullptr;
    dsp::SettledFill mHeldFill;
    dsp::simd::Isa mIsa = dsp::simd::Isa::eSse2;
    uint32_t mSteps = 0;
    uint32_t mStepFrames = 1;                 // frames one output step stands for
    std::array<double, 3> mBlockIncrements{}; // attack, decay, release of this block
    // The gate hand-over: its level, its length and the samples it has still to run.
    float mBlendFrom = 0.0f;
    uint32_t mBlendLength = 1;
    uint32_t mBlendLeft = 0;
    adsrlanes::ADSRLaneVoice mLane;
    dsp::PageBlockStorage mSustainStorage; // out of memory until a block writes it
    // What the last rest block was taken on, so that the next one is a few compares: armed
    // only by a rest block that passed every check, disarmed by any other block or a reset.
    struct RestKey
    {
        uint32_t frames = 0;
        uint32_t numInputs = 0;
        uint32_t numOutputs = 0;
        uint32_t sustainBits = 0; // the plain level, or the normalised one when modulated
        uint32_t offsetBits = 0;  // the modulation's first sample
        bool modulated = false;
        bool armed = false;      // for a held or finished stage
        bool decayArmed = false; // for a decay held at 1 (RunHeldDecayBlock)
    };
    RestKey mRestKey;
};

// The records in index order. "Attack" and "Decay" follow the shared attack and decay time
// tables (the constructor supplies those mappings); the dispersion offsets start at 0.1.
inline constexpr std::array<dsp::ParamRecord, KelvaneADSR::kParameterCount> kKelvaneADSRParams{{
    dsp::CustomParam(KelvaneADSRParam::kAttack, "Attack"),
    dsp::CustomParam(KelvaneADSRParam::kDecay, "Decay"),
    dsp::CurveParam(KelvaneADSRParam::kSustain, "Sustain", dsp::ModuleParam::eKindLinear, 0.0f,
                    1.0f, 0.0f),
    dsp::CurveParam(KelvaneADSRParam::kRelease, "Release",
                    MappingTools::PotardMappingVariant::eKindInvPolynomial, 0.0078125f, 164.0f,
                    12.4f),
    dsp::SwitchParam(KelvaneADSRParam::kHardRetrig, "HardRetrig"),
    dsp::SwitchParam(KelvaneADSRParam::kGateIn, "GateIn"),
    dsp::SwitchParam(KelvaneADSRParam::kControlRate, "ControlRate"),
    dsp::DiscreteParam(KelvaneADSRParam::kOutState, "OutState", 5, 0.0f, 1.0f),
    dsp::CurveParam(KelvaneADSRParam::kOutStatePhase, "OutStatePhase",
                    dsp::ModuleParam::eKindLinear, 0.0f, 1.0f, 0.0f),
    dsp::CurveParam(KelvaneADSRParam::kEnvDispAttack, "__EnvDispAttack",
                    dsp::ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f)
        .StartPlain(0.1f),
    dsp::CurveParam(KelvaneADSRParam::kEnvDispDecay, "__EnvDispDecay",
                    dsp::ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f)
        .StartPlain(0.1f),
    dsp::CurveParam(KelvaneADSRParam::kEnvDispRelease, "__EnvDispRelease",
                    dsp::ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f)
        .StartPlain(0.1f),
    dsp::IdentityParam(KelvaneADSRParam::kEnvDispAmt, "EnvDispAmt"),
}};
static_assert(dsp::IsWellFormedParamTable(kKelvaneADSRParams));
} // namespace Talvesk::Processor
