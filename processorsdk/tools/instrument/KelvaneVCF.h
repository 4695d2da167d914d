#pragma once
// The low-pass filter of one voice: four one-pole sections in a ladder with a saturating global
// feedback path (resonance up to self-oscillation), an exponential cutoff law, cutoff modulation
// by the filter envelope, the LFO, the keyboard and the oscillators' poly-mod signal, per-voice
// dispersion of cutoff, resonance and modulation depths, and a 5 Hz DC blocker at the output.
//
// Control values are settled once per block in PrepareBlock (smoothers for the cutoff position,
// the resonance, the envelope amount and the summed cutoff path). The samples run in the lane
// kernel (KelvaneVCFLanes.h): the per-sample cutoff path becomes coefficients several
// samples at a time with polynomial and rational approximations (no library calls), then the
// ladder and the DC blocker run with one voice per lane. The cloner runs its voices side by side
// through ProcessBlocks; a lone voice's ProcessBlock runs the same kernel with one lane in use.
//
// The voice needs an internal rate of at least 80000 Hz (it outputs silence below); below
// 100000 Hz a table limits the feedback gain at high normalised cutoffs, so resonance there is
// tamed rather than self-oscillating at full level.
//
// How the engine drives one voice (the cloner holds sixteen):
// - Initialize(fs, N) once per set-up (allocates; not while processing). The first block after
//   it snaps every smoother and, at high resonance, kicks the ladder so it rings at once.
// - Per block: PrepareBlock then ProcessBlock with a context of 8 inputs and 1 output:
//   input 0 audio (oscillator output 0), 1 filter envelope (per sample), 2 LFO (first sample),
//   3 poly-mod signal (per sample), 4 keyboard tracking value (first sample), 5 cutoff
//   modulation, 6 "Res" modulation, 7 "EnvAmt" modulation (first samples, only when connected,
//   i.e. marked by the modulation matrix). Inputs 0 to 4 are read without the marker test; a
//   missing (null) one reads as silence. Output 0: the filtered voice.
// - SetVoiceStartSnap() when a voice starts afresh (not legato): the next block begins from the
//   unsmoothed control values while the ladder keeps ringing from the previous note.
// - The dispersion parameters (6, 8, 10, 11, 12) are written per voice by the cloner.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "processorsdk/tools/instrument/FirstOrderSection.h"
#include "processorsdk/tools/instrument/KelvaneVCFLaneVoice.h"

#include <array>
#include <cstdint>
#include <string>

namespace Talvesk::Processor
{
namespace KelvaneVCFParam
{
// The cutoff's law: "Freq" x gives kCutoffLowestHz + (kCutoffHighestHz - kCutoffLowestHz) x
// (e^(kCutoffCurveRate x) - 1) / (e^kCutoffCurveRate - 1) Hz. The description's cutoff mapping is
// generated from these.
inline constexpr float kCutoffLowestHz = 6.9f;
inline constexpr float kCutoffHighestHz = 6214.0f;
inline constexpr float kCutoffCurveRate = 6.8f;

inline constexpr uint32_t kFreq = 0;
inline constexpr uint32_t kRes = 1;
inline constexpr uint32_t kEnvAmt = 2;
inline constexpr uint32_t kKeyFolOn = 3;
inline constexpr uint32_t kLFOModOn = 4;
inline constexpr uint32_t kPolyModOn = 5;
inline constexpr uint32_t kFreqDisp = 6;
inline constexpr uint32_t kFreqDispAmt = 7;
inline constexpr uint32_t kResDisp = 8;
inline constexpr uint32_t kResDispAmt = 9;
inline constexpr uint32_t kEnvAmtModDisp = 10;
inline constexpr uint32_t kLfoModDisp = 11;
inline constexpr uint32_t kPolyModDisp = 12;
inline constexpr uint32_t kModDispAmt = 13;
} // namespace KelvaneVCFParam

namespace KelvaneVCFInput
{
inline constexpr uint32_t kAudio = 0;
inline constexpr uint32_t kEnvelope = 1;
inline constexpr uint32_t kLfo = 2;
inline constexpr uint32_t kPolyMod = 3;
inline constexpr uint32_t kKeyboard = 4;
inline constexpr uint32_t kCutoffMod = 5;
inline constexpr uint32_t kResMod = 6;
inline constexpr uint32_t kEnvAmtMod = 7;
inline constexpr uint32_t kCount = 8;
} // namespace KelvaneVCFInput

class KelvaneVCF : public dsp::UnitModule
{
public:
    static constexpr uint32_t kParameterCount = 14;
    static constexpr uint32_t kResonanceLimitCount = 25;
    // Limits of the feedback gain for normalised cutoffs from kLimitStart on, one entry per
    // 1 / kLimitScale; used below 100000 Hz.
    static const std::array<float, kResonanceLimitCount> kResonanceLimits;
    static constexpr float kLimitStart = 0.13717708f;
    static constexpr float kLimitScale = 86.264145f;
    static constexpr float kMaxResonance = 5.186f;

    explicit KelvaneVCF(std::string inName = {});

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(dsp::ModuleProcessContext& ioContext) override;
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override;

    // Several voices' blocks side by side, each as its own ProcessBlock would run it.
    static void ProcessBlocks(KelvaneVCF* const* inVoices,
                              dsp::ModuleProcessContext* const* inContexts, bool* outResults,
                              uint32_t inCount);

    // The next block starts from unsmoothed control values (a voice started afresh).
    void SetVoiceStartSnap() { mVoiceStartSnap = 1; }

    // The oscillator's DC blocker still owed to the audio input of the next block (its record's
    // samples are that input), or null. The block runs it before or beside the ladder and lets
    // go of it; a block that does not read its audio keeps it, so the owner runs it instead.
    void SetInputDcBlocker(vcolanes::OscLaneFilter* inBlocker) { mLane.inputDc = inBlocker; }
    bool HoldsInputDcBlocker() const { return mLane.inputDc != nullptr; }

    // The mix and decimation the next block may run beside its ladder when the voice runs
    // alone (see vcflanes::VoiceTail; the record says whether it ran), or null.
    void SetOutputTail(vcflanes::VoiceTail* inTail) { mLane.tail = inTail; }

    // inFeedback limited by the table for a normalised cutoff (unchanged below the table's
    // start). Cutoffs past the table's last interval take its last entry.
    static float LimitFeedback(float inNormalizedCutoff, float inFeedback);

    // Smoothed resonance of the last prepared block.
    float GetBlockResonance() const { return mBlockResonance; }

    // Off, every block takes its whole preparation, and every smoother call is made even where
    // it would change nothing (for comparing the two).
    void SetSettledSkipsAllowed(bool inAllowed) { mSettledSkipsAllowed = inAllowed; }

private:
    enum EWork : uint32_t
    {
        eWorkG = 0,
        eWorkA,
        eWorkCutoff,
        eWorkFeedback,
        eWorkEnvAmount,
        eWorkCutoffPath,
        eWorkZero, // silence for a missing audio-rate input
        eWorkCount
    };

    // The scalar part of a block: checks, drift, this voice's lane record. True when the lane
    // kernel is to run the block; else the block is done and outResult holds its answer.
    bool BeginLanes(dsp::ModuleProcessContext& ioContext, bool& outResult);

    float* Work(uint32_t inIndex)
    {
        return mWorkStorage.empty() ? nullptr : mWorkStorage.data() + inIndex * mWorkStride;
    }
    float EnvelopeAmountTarget(const dsp::ModuleProcessContext& inContext);

    // The inputs PrepareBlock reads: frame count, the first samples of the LFO and keyboard
    // inputs and of the connected modulation inputs.
    struct PrepareKey
    {
        uint32_t frames = 0;
        uint32_t connected = 0;
        std::array<uint32_t, 5> bits{};
        bool operator==(const PrepareKey&) const = default;
    };
    static PrepareKey PrepareKeyOf(const dsp::ModuleProcessContext& inContext);
    bool PreparedKeyHolds(const dsp::ModuleProcessContext& inContext) const;

    float mSampleRate = 0.0f;
    float mInvSampleRate = 0.0f;
    uint32_t mBlockSize = 0;

    float mDcB0 = 0.0f;
    float mDcB1 = 0.0f;
    float mDcA1 = 0.0f;
    uint8_t mBelow100k = 0;
    dsp::simd::Isa mIsa = dsp::simd::Isa::eSse2;

    float mKeyFollow = 0.0f;
    uint8_t mPolyModOn = 0;
    float mCutoffDispersion = 1.0f;
    float mResDispersion = 1.0f;
    float mLfoDepth = 0.0f;
    float mPolyModDepth = 0.1986f;
    float mBlockResonance = 0.0f;

    // Signals, block constants and the ladder's and DC blocker's state.
    vcflanes::VCFLaneVoice mLane;
    float mWobblePhase = 0.0f;
    float mWobbleIncrement = 0.0f;
    float mSpanHz = 0.0f; // the cutoff law's span over e^rate - 1, worked out once
    float mMinCutoff = 0.0f;
    float mMaxCutoff = 0.0f;
    uint8_t mVoiceStartSnap = 0;
    // The last PrepareBlock changed nothing; its inputs were mPreparedKey.
    uint8_t mPreparedStill = 0;
    bool mSettledSkipsAllowed = true;
    PrepareKey mPreparedKey;

    dsp::SmootherLPF mCutoffSmoother{0.01};
    dsp::SmootherLPF mResSmoother{0.03};
    dsp::SmootherInterpLPF mEnvAmountSmoother{0.01};
    dsp::SmootherInterpLPF mCutoffPathSmoother{0.01};
    // What the two smoothed work buffers hold (only their smoothers write them).
    dsp::SettledFill mEnvAmountFill;
    dsp::SettledFill mCutoffPathFill;

    // Work buffers live at offsets of one storage so a copied voice owns its own.
    dsp::PageBlockStorage mWorkStorage; // out of memory until a block writes it
    uint32_t mWorkStride = 0;
};

// The records in index order. The dispersion offsets start centred; the cloner writes each
// voice's own.
inline constexpr std::array<dsp::ParamRecord, KelvaneVCF::kParameterCount> kKelvaneVCFParams{{
    dsp::IdentityParam(KelvaneVCFParam::kFreq, "Freq"),
    dsp::CurveParam(KelvaneVCFParam::kRes, "Res",
                    MappingTools::PotardMappingVariant::eKindInvPolynomial, 0.0f,
                    KelvaneVCF::kMaxResonance, -1.0f),
    dsp::IdentityParam(KelvaneVCFParam::kEnvAmt, "EnvAmt"),
    dsp::SwitchParam(KelvaneVCFParam::kKeyFolOn, "KeyFolOn"),
    dsp::SwitchParam(KelvaneVCFParam::kLFOModOn, "LFOModOn"),
    dsp::SwitchParam(KelvaneVCFParam::kPolyModOn, "PolyModOn"),
    dsp::CurveParam(KelvaneVCFParam::kFreqDisp, "__FreqDisp", dsp::ModuleParam::eKindLinear, -1.0f,
                    1.0f, 0.0f)
        .StartPlain(0.0f),
    dsp::CurveParam(KelvaneVCFParam::kFreqDispAmt, "FreqDispAmt",
                    MappingTools::PotardMappingVariant::eKindInvPolynomial, 0.0f, 1.0f, 2.5f),
    dsp::CurveParam(KelvaneVCFParam::kResDisp, "__ResDisp", dsp::ModuleParam::eKindLinear, -1.0f,
                    1.0f, 0.0f)
        .StartPlain(0.0f),
    dsp::IdentityParam(KelvaneVCFParam::kResDispAmt, "ResDispAmt"),
    dsp::CurveParam(KelvaneVCFParam::kEnvAmtModDisp, "__EnvAmtModDisp",
                    dsp::ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f)
        .StartPlain(0.0f),
    dsp::CurveParam(KelvaneVCFParam::kLfoModDisp, "__LfoModDisp", dsp::ModuleParam::eKindLinear,
                    -1.0f, 1.0f, 0.0f)
        .StartPlain(0.0f),
    dsp::CurveParam(KelvaneVCFParam::kPolyModDisp, "__PolyModDisp", dsp::ModuleParam::eKindLinear,
                    -1.0f, 1.0f, 0.0f)
        .StartPlain(0.0f),
    dsp::IdentityParam(KelvaneVCFParam::kModDispAmt, "ModDispAmt"),
}};
static_assert(dsp::IsWellFormedParamTable(kKelvaneVCFParams));
} // namespace Talvesk::Processor
