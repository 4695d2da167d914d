#pragma once
// KelvaneVCO: the sound source of one voice. Two analogue-style oscillators on PolyBLEP cores:
// oscillator 1 (saw + pulse, hard-syncable to oscillator 2, frequency modulated by the poly-mod
// signal) and oscillator 2 (saw + pulse + triangle, keyboard or fixed pitch, low-frequency
// mode), the waveform mixer with its gain tables, per-voice dispersion offsets, the noise input
// and a DC blocker at the output.
//
// How the engine drives one voice (one instance per voice, usually inside a ModuleCloner):
// - Set-up: Initialize(sampleRate, blockSize) (not while processing: sizes the work buffers).
//   The voice modules run at twice the host rate below 88 kHz; this module takes any rate.
// - Note pitch: "BaseFreq" (eParamBaseFreq) holds the note frequency in Hz as a plain value
//   (SetParamValue); NoteToFrequency() converts a fractional MIDI note (69 = 440 Hz).
// - Sounding: "GenerateOutput" (eParamGenerateOutput) normalised 1 when the voice starts, 0 when
//   it ends. Run every usable voice every block, sounding or not: while the output is off only
//   the two phases move on (in closed form, once per block), so sync and phase continue across
//   notes at almost no cost.
// - Side by side: ProcessBlocks runs several voices' blocks; their triangle filters and DC
//   blockers go through the lane kernels together (KelvaneVCOLanes.h).
// - Block: RunModuleBlock(module, context) with 16 inputs and 2 outputs (EInput, EOutput), the
//   context's frame count at most the set-up block size (a larger one skips the block).
//   Inputs 0-3 are audio/control signals read per sample (0-2) or at the first sample (3) and
//   count as zeros when absent; inputs 4-15 are modulation destinations read at their first
//   sample and only when connected (non-null with a non-zero marker before the first sample).
// - Output 0 is the voice audio before the filter; output 1 the poly-mod signal for the filter,
//   written only while a poly-mod destination is on and the voice sounds.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepPhaseGen.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepPostFilter.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepSaw.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepSquare.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepTriangle.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "processorsdk/tools/instrument/KelvaneVCOLaneVoice.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace Talvesk::Processor
{
class KelvaneVCO : public dsp::UnitModule
{
public:
    static constexpr uint32_t kParameterCount = 43;
    static constexpr int32_t kNumInputs = 16;
    static constexpr int32_t kNumOutputs = 2;

    enum EParam : uint32_t
    {
        eParamBaseFreq = 0, // Hz, linear 0.01..40000
        eParamGenerateOutput,
        eParamFreq1, // semitones -24..+36
        eParamPW1,
        eParamSawOn1,
        eParamSquareOn1,
        eParamHardSyncOn,
        eParamFreq2,
        eParamFineTune, // semitones -0.6..+0.6
        eParamPW2,
        eParamSawOn2,
        eParamSquareOn2,
        eParamTriangleOn2,
        eParamLowFreqOn2,
        eParamKeyOn2,
        eParamLFOPWModOn1,
        eParamLFOPWModOn2,
        eParamLFOFreqModOn1,
        eParamLFOFreqModOn2,
        eParamEnvFMAmount,
        eParamOsc2FMAmount,
        eParamOsc1FMDestOn,
        eParamPW1FMDestOn,
        eParamVCFFMDestOn,
        eParamOsc1Level,
        eParamOsc2Level,
        eParamNoiseLevel,
        eParamPitchOsc1Disp,
        eParamPitchOsc2Disp,
        eParamPW1Disp,
        eParamPW2Disp,
        eParamTriSawDisp,
        eParamPitchDispAmt,
        eParamPWDispAmt,
        eParamLfoPitchModDisp,
        eParamPolyPitchModDisp,
        eParamLfoPWModDisp,
        eParamPolyPWModDisp,
        eParamModDispAmt,
        eParamOsc1LevelDisp,
        eParamOsc2LevelDisp,
        eParamNoiseLevelDisp,
        eParamLevelDispAmt,
    };

    enum EInput : uint32_t
    {
        eInputFilterEnvelope = 0, // poly-mod source, per sample
        eInputNoise = 1,          // per sample
        eInputLfoPulseWidth = 2,  // LFO for pulse-width modulation, per sample
        eInputLfoPitch = 3,       // LFO frequency modulation in semitones, first sample
        eInputPitch1 = 4,         // 1.0 = five octaves up
        eInputPitch2 = 5,
        eInputPitchBoth = 6,
        eInputPulseWidth1 = 7, // normalised offsets from here on
        eInputPulseWidth2 = 8,
        eInputPulseWidthBoth = 9,
        eInputFineTune = 10,
        eInputOsc1Level = 11,
        eInputOsc2Level = 12,
        eInputNoiseLevel = 13,
        eInputEnvFMAmount = 14,
        eInputOsc2FMAmount = 15,
    };

    enum EOutput : uint32_t
    {
        eOutputAudio = 0,
        eOutputPolyMod = 1,
    };

    explicit KelvaneVCO(std::string inName = {});

    // Not while processing.
    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(dsp::ModuleProcessContext& ioContext) override;
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override;

    // Several voices' blocks side by side, each as its own ProcessBlock would run it: the
    // oscillators render voice by voice, the triangle filters and DC blockers of all voices run
    // across lanes. ProcessBlock is this with one voice.
    static void ProcessBlocks(KelvaneVCO* const* inVoices,
                              dsp::ModuleProcessContext* const* inContexts, bool* outResults,
                              uint32_t inCount);

    // Phases (0..1) the two oscillators restart from at every reset. The engine gives each voice
    // its own, so that stacked voices never start in phase.
    void SetStartPhases(float inPhase1, float inPhase2);

    // 440 Hz x 2^((note - 69) / 12).
    static float NoteToFrequency(float inNote)
    {
        return 440.0f * std::exp2((inNote - 69.0f) * 0.083333336f);
    }
    // Pitch correction of the oscillators in semitones for a frequency in Hz, within +-0.16.
    static float TrackingCorrection(float inFrequency);
    // 2^x by the fast approximation the poly-mod frequency modulation uses.
    static float FastExp2(float inX);

    // Derived values, for inspection.
    float GetOsc1Frequency() const { return mOsc1Freq; }
    float GetOsc2Frequency() const { return mOsc2FreqFine; }
    float GetOsc2ModulatedFrequency() const { return mOsc2FreqModulated; }
    // With the rest frames still owed applied first: the phases as they stand now.
    const dsp::PolyBlepPhaseGenBase<1>& GetPhaseGen1() const
    {
        ApplyDeferredRest();
        return mPhaseGen1;
    }
    const dsp::PolyBlepPhaseGenBase<1>& GetPhaseGen2() const
    {
        ApplyDeferredRest();
        return mPhaseGen2;
    }

    // A silent voice whose parameters, smoothers and pitch stand still takes a short block: only
    // its phases move on, by the same closed form. Off, every silent block takes the whole
    // protocol (for comparing the two).
    void SetRestSkipAllowed(bool inAllowed) { mRestSkipAllowed = inAllowed; }
    // Off, a switched-off waveform that nothing reads is still called each block (for
    // comparing the two).
    void SetUnreadSkipAllowed(bool inAllowed) { mUnreadSkipAllowed = inAllowed; }
    // Off, a saw rendered with its phase in one pass block after block passes that pass's
    // tests every block (for comparing the two).
    void SetFusedRepeatAllowed(bool inAllowed) { mFusedRepeatAllowed = inAllowed; }
    // Off, a poly-mod that stands still for the block (routed at zero depth) is rendered as any
    // other modulation, sample by sample (for comparing the two).
    void SetSteadyFmAllowed(bool inAllowed) { mSteadyFmAllowed = inAllowed; }
    // Blocks taken the short way since set-up.
    uint64_t GetRestBlocks() const
    {
        TakeHeldRest();
        return mRestBlocks;
    }
    // The short block without the block protocol around it, when the protocol would take it
    // anyway (RunModuleBlocks): the same state and output, without the calls. Inline up to the
    // first test a sounding voice fails: every sounding voice is asked this every block.
    bool RunRestBlock(dsp::ModuleProcessContext& ioContext)
    {
        return mResting && !mGenerateOutput && RunSilentRestBlock(ioContext);
    }
    // True when the last block was a short one whose answer came from this voice's own state
    // alone (no modulated level or pitch): with no parameter, setup or note change the next
    // block is a short one too, and the owner may take it by DeferRest.
    bool IsRestSelfContained() const { return mRestSelfContained; }
    // A short block the owner knows to be one (IsRestSelfContained, nothing changed since):
    // inFrames more for the phases, without the checks. The output stays as the last short
    // block left it.
    void DeferRest(uint32_t inFrames)
    {
        TakeHeldRest();
        ++mRestBlocks;
        mDeferredFrames += inFrames;
        if (mDeferredFrames >= kMaxDeferredFrames)
            ApplyDeferredRest();
    }
    // inBlocks calls of DeferRest(inFrames) in one: the owed frames are applied at the same
    // counts as those calls would apply them.
    void DeferRestBlocks(uint32_t inFrames, uint64_t inBlocks) const;

    // Rest blocks an owner counts for a group of resting voices at once: each block stands for
    // DeferRest(frames) on every voice of the group.
    struct RestHold
    {
        uint64_t blocks = 0;
        uint32_t frames = 0;
    };
    // Takes what an earlier hold counted, then follows inHold (null: none) from its current
    // count on. The voice takes the held blocks before anything reads or moves its phases; a
    // reset or set-up leaves the hold, and a copy of the voice follows none.
    void JoinRestHold(const RestHold* inHold)
    {
        TakeHeldRest();
        mHold.hold = inHold;
        mHold.taken = inHold != nullptr ? inHold->blocks : 0;
    }

    // A voice can leave its output's DC blocker to the filter's loop, which runs it beside the
    // ladder. DeferDcBlocker asks that of the next ProcessBlocks; it is granted when every
    // voice rendered in the voice's group asked it too, and PendingDcBlocker then gives the
    // blocker's record (null otherwise), whose samples hold the mix before the blocker.
    // SettleDcBlocker must follow in the same block, before anything else reads the output:
    // inRan says whether the record's samples and state were run; if not, the blocker runs here.
    void DeferDcBlocker() { mDcDeferRequested = true; }
    vcolanes::OscLaneFilter* PendingDcBlocker() { return mDcPending ? &mDcLane : nullptr; }
    void SettleDcBlocker(bool inRan)
    {
        mDcDeferRequested = false;
        if (mDcPending)
            FinishDcBlocker(inRan);
    }

private:
    // The owed rest frames in one closed-form step (oscillator 2 first: it leads the sync).
    // Inline: a sounding voice asks this for each generator every block, and nearly always
    // owes nothing.
    void ApplyDeferredRest() const
    {
        if (mDeferredFrames != 0 || (mHold.hold != nullptr && mHold.hold->blocks != mHold.taken))
            ApplyOwedRest();
    }
    void ApplyOwedRest() const;
    // The blocks the joined hold counted since this voice last looked, as DeferRest calls.
    void TakeHeldRest() const
    {
        if (mHold.hold != nullptr && mHold.hold->blocks != mHold.taken)
        {
            const uint64_t blocks = mHold.hold->blocks - mHold.taken;
            mHold.taken = mHold.hold->blocks;
            DeferRestBlocks(mHold.hold->frames, blocks);
        }
    }
    // Leaves the joined hold after taking what it counted.
    void LeaveRestHold()
    {
        TakeHeldRest();
        mHold = {};
    }
    // A copy follows no hold: the hold counts for the voices that joined it (copies are made
    // at set-up, where nothing owed survives anyway).
    struct HoldLink
    {
        HoldLink() = default;
        HoldLink(const HoldLink&) {}
        HoldLink& operator=(const HoldLink&)
        {
            hold = nullptr;
            taken = 0;
            return *this;
        }
        const RestHold* hold = nullptr;
        uint64_t taken = 0;
    };

    enum EBuffer : uint32_t
    {
        eBufPhase,
        eBufIncrement, // oscillator 1's
        eBufIncrement2,
        eBufEvent,
        eBufTimeUntil,
        eBufTimeSince,
        eBufPulse,
        eBufSaw,
        eBufTriangle,
        eBufFinalMix,
        eBufPostMix,
        eBufFmOffset,
        eBufPulseWidth,
        eBufPolyMod,
        eBufLevel1,
        eBufLevel2,
        eBufMix1,
        eBufMix2,
        eBufSawGain1,
        eBufSquareGain1,
        eBufSawGain2,
        eBufSquareGain2,
        eBufTriangleGain,
        eBufCount,
    };

    // Buffers are addressed from the storage on each use, so a copied voice owns its own.
    float* Buffer(EBuffer inBuffer) { return mWork.data() + inBuffer * mStride; }

    // Oscillator 1 generator, pulse and saw, then oscillator 2's, then the triangle.
    std::array<dsp::UnitModule*, 7> Cores()
    {
        return {&mPhaseGen1, &mSquare1, &mSaw1, &mPhaseGen2, &mSquare2, &mSaw2, &mTriangle};
    }
    std::array<dsp::PolyBlepShaper*, 5> Shapers()
    {
        return {&mSaw1, &mSquare1, &mSaw2, &mSquare2, &mTriangle};
    }
    bool Switch(uint32_t inIndex) { return GetParam(inIndex).GetNormalized() > 0.5f; }
    float Plain(uint32_t inIndex) { return GetParam(inIndex).GetPlainValue(); }
    // The parameter modulated by the first sample of inInput when connected, else plain.
    float ModulatedPlain(const dsp::ModuleProcessContext& inContext, uint32_t inIndex,
                         uint32_t inInput);
    float Level1(const dsp::ModuleProcessContext& inContext);
    float Level2(const dsp::ModuleProcessContext& inContext);
    float PulseWidth(const dsp::ModuleProcessContext& inContext, uint32_t inParam,
                     uint32_t inOwnInput, float inOffset);
    void UpdateOsc1Gains();
    void UpdateOsc2Gains();
    void Snap(const dsp::ModuleProcessContext& inContext);
    // One block of a core by the module protocol. A core with no change or set-up pending goes
    // straight to its ProcessBlock: its PrepareBlock and the clearing after it would do nothing.
    template <typename Core>
    void RunCore(Core& ioCore, const dsp::ModuleProcessContext& inContext, float* const* inInputs,
                 uint32_t inNumInputs, float* const* inOutputs, uint32_t inNumOutputs);
    void RunPhaseGen(dsp::PolyBlepPhaseGenBase<1>& ioGen,
                     const dsp::ModuleProcessContext& inContext);
    // RunPhaseGen's block of a free generator whose modulation holds one value for the block
    // (mFmFill): the increment buffer is written only where ioFill does not hold it already.
    void RunSteadyFmPhaseGen(dsp::PolyBlepPhaseGenBase<1>& ioGen, dsp::SettledFill& ioFill,
                             float* outIncrements, uint32_t inCount);
    // RunPhaseGen and then RenderSawMix of one oscillator in a single pass where both take
    // their straight paths; the phases are written only when inPhaseRead (another waveform of
    // the oscillator reads them this block). False, with nothing rendered, elsewhere.
    bool RunPhaseGenWithSawMix(dsp::PolyBlepPhaseGenBase<1>& ioGen, dsp::PolyBlepShaper& ioSaw,
                               EBuffer inIncrement, const float* inGain, float* outMix,
                               bool inPhaseRead, const dsp::ModuleProcessContext& inContext);
    // A silent voice: both phases move on in closed form, nothing is rendered.
    void AdvancePhasesSilently(const dsp::ModuleProcessContext& inContext);
    // Whether this block of a silent voice changes nothing but its phases.
    bool IsRestBlock(const dsp::ModuleProcessContext& inContext);
    // RunRestBlock past its inline tests.
    bool RunSilentRestBlock(dsp::ModuleProcessContext& ioContext);
    // Whether this block's pitches are the last block's, known without computing them.
    bool IsPitchStill(const dsp::ModuleProcessContext& inContext) const;
    // Zeros the silent voice's output unless it still holds the zeros of its last block.
    void SilenceOutput(float* outAudio, uint32_t inCount);
    float Osc2Frequency(const dsp::ModuleProcessContext& inContext, float inLfoPitch);
    // f x 2^(tracking correction of f in semitones / 12 + inOffset octaves), remembered.
    struct TrackingMemo
    {
        float in = -1.0f;
        float offset = 0.0f;
        float out = 0.0f;
    };
    static float Tracked(TrackingMemo& ioMemo, float inFrequency, float inOffset);
    float Osc1Frequency(const dsp::ModuleProcessContext& inContext, float inLfoPitch);
    // Whether RunShaper with inRead false would do anything (a test without the call).
    bool RunsWhenUnread(dsp::PolyBlepShaper& ioShaper) const;
    // inRead: whether the mix reads the output this block even when the waveform is off.
    void RunShaper(dsp::PolyBlepShaper& ioShaper, const dsp::ModuleProcessContext& inContext,
                   EBuffer inIncrement, bool inWithWidth, EBuffer inOutput, bool inRead);
    void FillPulseWidth(dsp::SmootherLPF& ioSmoother, float inTarget, uint32_t inCount);
    // An oscillator whose saw sounds alone, and whose saw nothing else reads: its mix written
    // by the saw's render itself (false, with nothing written, where RunShaper would take the
    // module's round or the saw is off).
    bool RenderSawMix(dsp::PolyBlepShaper& ioSaw, EBuffer inIncrement, const float* inGain,
                      float* outMix, uint32_t inCount);
    void MixOscillator(float* outMix, bool inSawActive, bool inSquareActive, const float* inSawGain,
                       const float* inSquareGain, uint32_t inCount);
    enum class Stage : uint8_t
    {
        eFailed,   // the block cannot be rendered
        eDone,     // a silent voice: nothing more to do
        eTriangle, // oscillator 2 is rendered, its triangle waits for its filter
        eMix,      // oscillator 2 is rendered without a triangle
    };
    // The block up to oscillator 2's triangle filter.
    Stage BeginVoice(dsp::ModuleProcessContext& ioContext);
    // The triangle filter's record for this block.
    void PrepareTriangle();
    // The block from the triangle's share on, up to the DC blocker's record.
    void ContinueVoice(dsp::ModuleProcessContext& ioContext);
    // inPolyModZero: the poly-mod buffer holds zeros this block.
    void FillFmOffset(float inFrequency, uint32_t inCount, bool inPolyModZero);
    // A pending DC blocker taken back: run here unless inRan, its state kept.
    void FinishDcBlocker(bool inRan);

    // Mutable: reading a phase first applies the rest frames still owed to it.
    mutable dsp::PolyBlepPhaseGenBase<1> mPhaseGen1;
    mutable dsp::PolyBlepPhaseGenBase<1> mPhaseGen2;
    dsp::PolyBlepSquareBase<1> mSquare1;
    dsp::PolyBlepSawBase<1> mSaw1;
    dsp::PolyBlepSquareBase<1> mSquare2;
    dsp::PolyBlepSawBase<1> mSaw2;
    dsp::PolyBlepTriangleBase<1> mTriangle;
    dsp::PolyBlepPostFilter mPostFilter;

    dsp::SmootherLPF mLevel1Smoother{0.01};
    dsp::SmootherLPF mLevel2Smoother{0.01};
    dsp::SmootherSRL mSawGain1Smoother{0.001f};
    dsp::SmootherSRL mSquareGain1Smoother{0.001f};
    dsp::SmootherSRL mSawGain2Smoother{0.001f};
    dsp::SmootherSRL mSquareGain2Smoother{0.001f};
    dsp::SmootherSRL mTriangleGainSmoother{0.001f};
    dsp::SmootherLPF mPulseWidth1Smoother{0.01};
    dsp::SmootherLPF mPulseWidth2Smoother{0.01};
    // What the level and gain buffers hold from their smoothers' last settled fill (only those
    // smoothers write them).
    enum EFill : uint32_t
    {
        eFillLevel1,
        eFillLevel2,
        eFillSawGain1,
        eFillSquareGain1,
        eFillSawGain2,
        eFillSquareGain2,
        eFillTriangleGain,
        eFillCount,
    };
    std::array<dsp::SettledFill, eFillCount> mFills{};
    // The last PrepareBlock of a sounding voice left every level and gain smoother settled on
    // the value its buffer holds, for at least mPreparedFrames frames.
    bool mPreparedHeld = false;
    uint32_t mPreparedFrames = 0;
    // What the poly-mod buffer holds from the last block without poly-mod (zeros).
    dsp::SettledFill mPolyModFill;
    // The poly-mod output buffer and frame count the last block left zeroed (only this module
    // writes it).
    const float* mZeroedPolyOut = nullptr;
    uint32_t mZeroedPolyOutFrames = 0;
    // What the frequency-modulation buffer holds from the last block of zero poly-mod.
    dsp::SettledFill mFmFill;
    // What each oscillator's increment buffer holds from its generator's last block (only
    // that generator writes it).
    std::array<dsp::SettledFill, 2> mIncrementFills{};
    // The voice's block count (BeginVoice calls) and, per oscillator, the block its generator
    // and saw last took the one-pass render in and that block's frames (0: none). The next block
    // on the same frames, with neither of the two marked since, passes the same tests: only a
    // marked generator or saw is prepared, and a block without that render breaks the run.
    struct FusedRun
    {
        uint64_t block = 0;
        uint32_t frames = 0;
    };
    uint64_t mVoiceBlocks = 0;
    std::array<FusedRun, 2> mFusedRuns{};

    float mSampleRate = 0.0f;
    float mInvSampleRate = 0.0f;
    uint32_t mBlockSize = 0;
    uint32_t mStride = 0;

    float mStartPhase1 = 0.0f;
    float mStartPhase2 = 0.0f;

    float mOsc1Freq = 440.0f;
    float mOsc2Freq = 440.0f;     // before fine tuning
    float mOsc2FreqFine = 440.0f; // with fine tuning
    float mOsc2FreqModulated = 440.0f;
    float mOsc1FreqModulated = 440.0f; // this block's, before clamping
    float mTriangleCutoff = 0.0f;
    float mWidth2 = 0.5f; // this block's first pulse width of oscillator 2
    TrackingMemo mTracking1;
    TrackingMemo mTracking2;

    bool mSawOn1 = false;
    bool mSquareOn1 = false;
    bool mSawOn2 = false;
    bool mSquareOn2 = false;
    bool mTriangleOn = false;
    bool mGenerateOutput = false;
    bool mHardSync = false;
    bool mPolyModToOsc1 = false;
    bool mPolyModToPW1 = false;
    bool mPolyModToFilter = false;
    bool mLfoToPW1 = false;
    bool mLfoToPW2 = false;
    bool mLfoToFreq1 = false;
    bool mLfoToFreq2 = false;

    // Set by a silent block whose smoothers stood still throughout: the next one with the same
    // inputs and no parameter change would change nothing but the phases.
    bool mResting = false;
    bool mRestBlock = false; // this block is a rest block
    bool mLevelsPlain = false; // the level targets were last set without modulation
    bool mRestSkipAllowed = true;
    bool mUnreadSkipAllowed = true;
    bool mFusedRepeatAllowed = true;
    bool mSteadyFmAllowed = true;
    bool mRestSelfContained = false;
    mutable uint64_t mRestBlocks = 0;
    mutable HoldLink mHold;
    // Frames of short blocks whose phase advance is still owed. Resting phases move on in
    // closed form, so the advance over many blocks is one step, taken when something next
    // reads or changes the phase generators. Bounded so that the step keeps its precision.
    static constexpr uint64_t kMaxDeferredFrames = uint64_t{1} << 24;
    mutable uint64_t mDeferredFrames = 0;
    // The output buffer and frame count the last silent block left zeroed.
    const float* mZeroedOutput = nullptr;
    uint32_t mZeroedFrames = 0;

    bool mSaw1Active = false;
    bool mSquare1Active = false;
    bool mSaw2Active = false;
    bool mSquare2Active = false;
    bool mTriangleActive = false;

    float mSawGain1 = 0.0f;
    float mSquareGain1 = 0.0f;
    float mSawGain2 = 0.0f;
    float mSquareGain2 = 0.0f;
    float mTriangleGain = 0.0f;

    float mPulseWidthOffset1 = 0.0f;
    float mPulseWidthOffset2 = 0.0f;
    float mSawLeak = 0.0f;
    float mLfoPitchDepth = 1.0f;
    float mPolyPitchDepth = 1.0f;
    float mLfoPulseWidthDepth = 1.0f;
    float mPolyPulseWidthDepth = 1.0f;
    float mOsc1LevelFactor = 1.0f;
    float mOsc2LevelFactor = 1.0f;
    float mNoiseLevelFactor = 1.0f;

    // Triangle rounding filter (trapezoidal state-variable low-pass).
    float mTriA1 = 0.0f;
    float mTriA2 = 0.0f;
    float mTriA3 = 0.0f;
    float mTriS1 = 0.0f;
    float mTriS2 = 0.0f;
    float mTriOutputGain = 1.0f;

    // Output DC blocker (first-order high-pass near 8 Hz).
    float mDcB0 = 0.0f;
    float mDcB1 = 0.0f;
    float mDcA1 = 0.0f;
    float mDcState = 0.0f;
    bool mDcPrime = true;

    // The two recursions' records for the lane kernels, filled per block.
    dsp::simd::Isa mIsa = dsp::simd::Isa::eSse2;
    bool mTrianglePending = false;
    vcolanes::OscLaneFilter mTriLane;
    vcolanes::OscLaneFilter mDcLane;
    bool mDcDeferRequested = false;
    bool mDcPending = false;
    uint32_t mDcPendingFrames = 0;

    dsp::PageBlockStorage mWork;
};

// The records in index order. The note frequency reaches far beyond the audio range for
// low-frequency and sync sounds; the dispersion offsets start centred (the cloner writes each
// voice's own).
inline constexpr std::array<dsp::ParamRecord, KelvaneVCO::kParameterCount> kKelvaneVCOParams{{
    dsp::CurveParam(KelvaneVCO::eParamBaseFreq, "BaseFreq", dsp::ModuleParam::eKindLinear, 0.01f,
                    40000.0f, 0.0f),
    dsp::SwitchParam(KelvaneVCO::eParamGenerateOutput, "GenerateOutput"),
    dsp::DiscreteParam(KelvaneVCO::eParamFreq1, "Freq1", 61, -24.0f, 1.0f),
    dsp::CurveParam(KelvaneVCO::eParamPW1, "PW1", dsp::ModuleParam::eKindLinear, 0.02f, 1.0f, 0.0f),
    dsp::SwitchParam(KelvaneVCO::eParamSawOn1, "SawOn1"),
    dsp::SwitchParam(KelvaneVCO::eParamSquareOn1, "SquareOn1"),
    dsp::SwitchParam(KelvaneVCO::eParamHardSyncOn, "HardSyncOn"),
    dsp::DiscreteParam(KelvaneVCO::eParamFreq2, "Freq2", 61, -24.0f, 1.0f),
    dsp::CurveParam(KelvaneVCO::eParamFineTune, "FineTune", dsp::ModuleParam::eKindLinear, -0.6f,
                    0.6f, 0.0f),
    dsp::CurveParam(KelvaneVCO::eParamPW2, "PW2", dsp::ModuleParam::eKindLinear, 0.02f, 1.0f, 0.0f),
    dsp::SwitchParam(KelvaneVCO::eParamSawOn2, "SawOn2"),
    dsp::SwitchParam(KelvaneVCO::eParamSquareOn2, "SquareOn2"),
    dsp::SwitchParam(KelvaneVCO::eParamTriangleOn2, "TriangleOn2"),
    dsp::SwitchParam(KelvaneVCO::eParamLowFreqOn2, "LowFreqOn2"),
    dsp::SwitchParam(KelvaneVCO::eParamKeyOn2, "KeyOn2"),
    dsp::SwitchParam(KelvaneVCO::eParamLFOPWModOn1, "LFOPWModOn1"),
    dsp::SwitchParam(KelvaneVCO::eParamLFOPWModOn2, "LFOPWModOn2"),
    dsp::SwitchParam(KelvaneVCO::eParamLFOFreqModOn1, "LFOFreqModOn1"),
    dsp::SwitchParam(KelvaneVCO::eParamLFOFreqModOn2, "LFOFreqModOn2"),
    dsp::IdentityParam(KelvaneVCO::eParamEnvFMAmount, "EnvFMAmount"),
    dsp::IdentityParam(KelvaneVCO::eParamOsc2FMAmount, "Osc2FMAmount"),
    dsp::SwitchParam(KelvaneVCO::eParamOsc1FMDestOn, "Osc1FMDestOn"),
    dsp::SwitchParam(KelvaneVCO::eParamPW1FMDestOn, "PW1FMDestOn"),
    dsp::SwitchParam(KelvaneVCO::eParamVCFFMDestOn, "VCFFMDestOn"),
    dsp::CurveParam(KelvaneVCO::eParamOsc1Level, "Osc1Level", dsp::ModuleParam::eKindLinear, 0.0f,
                    1.0f, 0.0f),
    dsp::CurveParam(KelvaneVCO::eParamOsc2Level, "Osc2Level", dsp::ModuleParam::eKindLinear, 0.0f,
                    1.0f, 0.0f),
    dsp::CurveParam(KelvaneVCO::eParamNoiseLevel, "NoiseLevel",
                    MappingTools::PotardMappingVariant::eKindInvPolynomial, 0.0f, 1.0f, 1.9f),
    dsp::CurveParam(KelvaneVCO::eParamPitchOsc1Disp, "__PitchOsc1Disp",
                    dsp::ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f)
        .StartPlain(0.0f),
    dsp::CurveParam(KelvaneVCO::eParamPitchOsc2Disp, "__PitchOsc2Disp",
                    dsp::ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f)
        .StartPlain(0.0f),
    dsp::CurveParam(KelvaneVCO::eParamPW1Disp, "__PW1Disp", dsp::ModuleParam::eKindLinear, -1.0f,
                    1.0f, 0.0f)
        .StartPlain(0.0f),
    dsp::CurveParam(KelvaneVCO::eParamPW2Disp, "__PW2Disp", dsp::ModuleParam::eKindLinear, -1.0f,
                    1.0f, 0.0f)
        .StartPlain(0.0f),
    dsp::CurveParam(KelvaneVCO::eParamTriSawDisp, "__TriSawDisp", dsp::ModuleParam::eKindLinear,
                    -1.0f, 1.0f, 0.0f)
        .StartPlain(0.0f),
    dsp::CurveParam(KelvaneVCO::eParamPitchDispAmt, "PitchDispAmt",
                    MappingTools::PotardMappingVariant::eKindInvPolynomial, 0.0f, 0.25f, 2.0f),
    dsp::IdentityParam(KelvaneVCO::eParamPWDispAmt, "PWDispAmt"),
    dsp::CurveParam(KelvaneVCO::eParamLfoPitchModDisp, "__LfoPitchModDisp",
                    dsp::ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f)
        .StartPlain(0.0f),
    dsp::CurveParam(KelvaneVCO::eParamPolyPitchModDisp, "__PolyPitchModDisp",
                    dsp::ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f)
        .StartPlain(0.0f),
    dsp::CurveParam(KelvaneVCO::eParamLfoPWModDisp, "__LfoPWModDisp", dsp::ModuleParam::eKindLinear,
                    -1.0f, 1.0f, 0.0f)
        .StartPlain(0.0f),
    dsp::CurveParam(KelvaneVCO::eParamPolyPWModDisp, "__PolyPWModDisp",
                    dsp::ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f)
        .StartPlain(0.0f),
    dsp::IdentityParam(KelvaneVCO::eParamModDispAmt, "ModDispAmt"),
    dsp::CurveParam(KelvaneVCO::eParamOsc1LevelDisp, "__Osc1LevelDisp",
                    dsp::ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f)
        .StartPlain(0.0f),
    dsp::CurveParam(KelvaneVCO::eParamOsc2LevelDisp, "__Osc2LevelDisp",
                    dsp::ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f)
        .StartPlain(0.0f),
    dsp::CurveParam(KelvaneVCO::eParamNoiseLevelDisp, "__NoiseLevelDisp",
                    dsp::ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f)
        .StartPlain(0.0f),
    dsp::CurveParam(KelvaneVCO::eParamLevelDispAmt, "LevelDispAmt", dsp::ModuleParam::eKindLinear,
                    0.0f, 0.5f, 0.0f),
}};
static_assert(dsp::IsWellFormedParamTable(kKelvaneVCOParams));
} // namespace Talvesk::Processor
