#pragma once
// The instrument's sound engine: the synth frame over the instrument's seventeen modules, plus
// the voice manager and the aftertouch and MPE manager whose hooks it implements.
//
// Why it is built this way:
// - Every module is a member of the frame's container, in identifier order, so the 2938 engine
//   identifiers are fixed at compile time; the engine's own 62 records follow the frame's 65.
// - All work buffers and the per-voice channel tables are built by the processing set-up; a
//   block only moves values and runs modules, it never allocates.
// - Below 88 kHz the voice modules (oscillators, noise, the instrument LFO, filters, envelopes)
//   run at twice the host rate and the voice mix is decimated by two before the effect section;
//   everything else (note handling, matrix, generators, effects) runs at the host rate.
// - Modulation reaches the voice modules through the matrix's one-value destination buffers,
//   read once per block; pitch is computed once per block per voice.
// - The voice mix is mono (both effect inputs read it) until a voice sounds off centre: unison
//   voices take pan positions from their place in the spread. A panned voice adds to a mid and
//   a side mix (each decimated on its own), and the effect section gets mid - side and
//   mid + side; a centred voice adds to the mid mix exactly as the mono mix has it.
//
// Split: KelvaneProcessor.cpp holds construction, set-up and parameter application,
// KelvaneProcessorVoices.cpp the block rendering and the voice hooks.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/Downsampler.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/generators/FunctionTool.h"
#include "processorsdk/tools/dsp/generators/LFO.h"
#include "processorsdk/tools/dsp/generators/MultiPointEnvelope.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "processorsdk/tools/engine/Arpeggiator.h"
#include "processorsdk/tools/engine/ChordGenerator.h"
#include "processorsdk/tools/engine/Glider.h"
#include "processorsdk/tools/engine/IAftertouchAndMPEManager.h"
#include "processorsdk/tools/engine/IVoiceManager.h"
#include "processorsdk/tools/engine/ModulationsManager.h"
#include "processorsdk/tools/engine/ModuleCloner.h"
#include "processorsdk/tools/engine/NoteInfo.h"
#include "processorsdk/tools/instrument/KelvaneADSR.h"
#include "processorsdk/tools/instrument/KelvaneEffectSection.h"
#include "processorsdk/tools/instrument/KelvaneLfo.h"
#include "processorsdk/tools/instrument/KelvaneNoiseGen.h"
#include "processorsdk/tools/instrument/KelvaneParams.h"
#include "processorsdk/tools/instrument/KelvaneVCF.h"
#include "processorsdk/tools/instrument/KelvaneVCO.h"
#include "processorsdk/tools/processor/SynthProcessor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>

namespace Talvesk::Processor
{
// The noise source as the engine's container sees it: shared by all voices and without
// identifiers of its own (its one unnamed record is internal).
class KelvaneNoiseSource : public KelvaneNoiseGen
{
public:
    static constexpr uint32_t kParameterCount = 0;
    using KelvaneNoiseGen::KelvaneNoiseGen;
    // What the container counts: no identifiers.
    uint32_t GetNumParams() const { return 0; }
};

// The modulation matrix's sources and destinations as the engine feeds and wires them.
namespace KelvaneMatrix
{
inline constexpr uint32_t kSourceMatrixLfo = 0;
inline constexpr uint32_t kSourceFunction = 1;
inline constexpr uint32_t kSourceVelocity = 2;
inline constexpr uint32_t kSourceAftertouch = 3;
inline constexpr uint32_t kSourceModWheel = 4;
inline constexpr uint32_t kSourceKeyboard = 5;
inline constexpr uint32_t kSourceSlide = 6;

inline constexpr uint32_t kDestLfoRate = 0;
inline constexpr uint32_t kDestEnvFMAmount = 1;
inline constexpr uint32_t kDestOsc2FMAmount = 2;
inline constexpr uint32_t kDestLfoSourceMix = 3;
inline constexpr uint32_t kDestGlideTime = 4;
inline constexpr uint32_t kDestDetune = 5;
inline constexpr uint32_t kDestArpRate = 6;
inline constexpr uint32_t kDestArpGate = 7;
inline constexpr uint32_t kDestPitchBoth = 8;
inline constexpr uint32_t kDestPulseWidthBoth = 9;
inline constexpr uint32_t kDestPitch1 = 10;
inline constexpr uint32_t kDestPulseWidth1 = 11;
inline constexpr uint32_t kDestPitch2 = 12;
inline constexpr uint32_t kDestPulseWidth2 = 13;
inline constexpr uint32_t kDestFineTune = 14;
inline constexpr uint32_t kDestOsc1Level = 15;
inline constexpr uint32_t kDestOsc2Level = 16;
inline constexpr uint32_t kDestNoiseLevel = 17;
inline constexpr uint32_t kDestFilterFirst = 18;    // cutoff, "Res", "EnvAmt"
inline constexpr uint32_t kDestFilterEnvFirst = 21; // "Attack", "Decay", "Sustain", "Release"
inline constexpr uint32_t kDestAmpEnvFirst = 25;    // the same for the amplifier envelope
inline constexpr uint32_t kDestMatrixLfoFirst = 29; // rate, amplitude, phase
inline constexpr uint32_t kDestFunctionRate = 32;
inline constexpr uint32_t kDestFunctionScale = 33;
inline constexpr uint32_t kDestFx1ModA = 34;
inline constexpr uint32_t kDestFx1ModB = 35;
inline constexpr uint32_t kDestFx2ModA = 36;
inline constexpr uint32_t kDestFx2ModB = 37;
inline constexpr uint32_t kDestFx3ModA = 38;
inline constexpr uint32_t kDestFx3ModB = 39;
} // namespace KelvaneMatrix

using KelvaneOscillatorCloner = engine::ModuleCloner<KelvaneVCO, 16, 0, 12>;
using KelvaneFilterCloner = engine::ModuleCloner<KelvaneVCF, 16, 0, 5>;
using KelvaneEnvelopeCloner = engine::ModuleCloner<KelvaneADSR, 16, 0, 3>;
using KelvaneGlider = engine::Glider<16, dsp::SmootherSRL>;
using KelvaneCurve = dsp::FunctionTool<4, 0>;
using KelvaneFunctionCloner = engine::ModuleCloner<dsp::MultiPointEnvelope<64>, 16, 1, 0>;
using KelvaneMatrixLfoCloner = engine::ModuleCloner<dsp::LFO, 16, 1, 0>;

using KelvaneFrame =
    SynthProcessor<64, 10, 1, KelvaneOscillatorCloner, KelvaneNoiseSource, KelvaneFilterCloner,
                   KelvaneEnvelopeCloner, KelvaneEnvelopeCloner, KelvaneLfo, KelvaneGlider,
                   engine::ChordGenerator, engine::LegacyArpeggiatorAdapter,
                   engine::ModulationsManager, KelvaneCurve, KelvaneCurve, KelvaneCurve,
                   KelvaneCurve, KelvaneFunctionCloner, KelvaneMatrixLfoCloner,
                   KelvaneEffectSection>;

using KelvaneVoiceManager = engine::IVoiceManager<16, engine::VoiceInfoT<engine::NoteInfo>, 0>;
using KelvaneExpressionManager = engine::IAftertouchAndMPEManager<16>;

class KelvaneProcessor : public KelvaneFrame,
                         public KelvaneVoiceManager,
                         public KelvaneExpressionManager
{
public:
    // Modules in container order.
    enum EModule : uint32_t
    {
        eModOscillators = 0,
        eModNoise,
        eModFilters,
        eModFilterEnvelopes,
        eModAmpEnvelopes,
        eModLfo,
        eModGlider,
        eModChords,
        eModArpeggiator,
        eModMatrix,
        eModVelocityCurve,
        eModAftertouchCurve,
        eModModWheelCurve,
        eModKeyboardCurve,
        eModFunctions,
        eModMatrixLfos,
        eModEffects,
    };

    static constexpr uint32_t kVoices = 16;
    static constexpr uint32_t kFirstEngineId = kFirstEngineParamId;
    static constexpr uint32_t kParameterCount = kFirstEngineParamId + KelvaneParam::kCount;
    static constexpr float kVoiceMixGain = 0.13f;
    // Host rates from this one up run the voices at the host rate.
    static constexpr float kOversamplingLimit = 88000.0f;

    // Module identifier ranges.
    static constexpr uint32_t ModuleId(uint32_t inModule, uint32_t inParam)
    {
        return Container::kChildOffsets[inModule] + inParam;
    }
    static constexpr uint32_t EngineId(uint32_t inEngineParam)
    {
        return kFirstEngineParamId + inEngineParam;
    }

    KelvaneProcessor();
    ~KelvaneProcessor() override;
    KelvaneProcessor(const KelvaneProcessor&) = delete;
    KelvaneProcessor& operator=(const KelvaneProcessor&) = delete;

    // --- module ----------------------------------------------------------------------------
    float GetParamNormalized(uint32_t inId) override;

    // --- frame hooks -----------------------------------------------------------------------
    void OnProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void OnReset(bool inHard) override;
    bool Render(dsp::ModuleProcessContext& ioContext) override;
    bool IsRenderSilent() const override { return mRenderSilent; }
    bool IsRenderChecked() const override { return mRenderChecked; }
    bool ApplyParameters(dsp::ModuleProcessContext& ioContext) override;
    bool CanRenderIdle(const dsp::ModuleProcessContext& inContext) override;
    bool RenderIdle(dsp::ModuleProcessContext& ioContext) override;
    uint32_t RenderIdleBlocks(dsp::ModuleProcessContext& ioContext, uint32_t inBlocks) override;
    void SettleIdleWork() override;
    // The frame's block, then the record of whether the next block may be an idle one.
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override;
    void StopAllVoices(bool inLoading) override;
    bool AcceptParamData(uint32_t inId, const void* inData, uint32_t inSize) override;
    uint32_t GetLatency() override;

    // --- voice manager ---------------------------------------------------------------------
    void OnStartVoice(uint32_t inVoice, const engine::NoteInfo& inNote, bool inLegato) override;
    // Final, so the block's UpdateVoices asks it without a virtual call.
    bool IsVoiceFinished(uint32_t inVoice) final;
    void UpdateVoices() final { UpdateVoicesOf(*this); }
    void OnReleaseVoice(uint32_t inVoice) override;
    engine::TuningClient* GetTuningClient() override;
    void OnKillVoice(uint32_t inVoice) override;
    void OnVoiceEnded(uint32_t inVoice) override;

    // --- aftertouch and MPE manager --------------------------------------------------------
    void SetAftertouchMono(bool inMono) override;
    void CollectVoicesForNote(uint8_t inNote, uint8_t inChannel, VoiceIndexList& ioList) override;
    void SetVoiceAftertouch(uint32_t inVoice, float inValue) override;
    void SetGlobalAftertouch(float inValue) override;
    void SetVoiceSlide(uint32_t inVoice, float inValue) override;

    // --- modules and state, for the owner's tools and tests --------------------------------
    KelvaneOscillatorCloner& GetOscillators() { return GetChild<eModOscillators>(); }
    KelvaneNoiseSource& GetNoise() { return GetChild<eModNoise>(); }
    // Noise output inChannel (0 the oscillators', 1 the LFO's) as the last block left it.
    std::span<const float> GetNoiseOutput(uint32_t inChannel, uint32_t inFrames) const
    {
        return {mNoiseOutputs[inChannel], inFrames};
    }
    KelvaneFilterCloner& GetFilters() { return GetChild<eModFilters>(); }
    KelvaneEnvelopeCloner& GetFilterEnvelopes() { return GetChild<eModFilterEnvelopes>(); }
    KelvaneEnvelopeCloner& GetAmpEnvelopes() { return GetChild<eModAmpEnvelopes>(); }
    KelvaneLfo& GetLfo() { return GetChild<eModLfo>(); }
    KelvaneGlider& GetGlider() { return GetChild<eModGlider>(); }
    engine::ChordGenerator& GetChords() { return GetChild<eModChords>(); }
    engine::LegacyArpeggiatorAdapter& GetArpeggiator() { return GetChild<eModArpeggiator>(); }
    engine::ModulationsManager& GetMatrix() { return GetChild<eModMatrix>(); }
    KelvaneCurve& GetVelocityCurve() { return GetChild<eModVelocityCurve>(); }
    KelvaneCurve& GetAftertouchCurve() { return GetChild<eModAftertouchCurve>(); }
    KelvaneCurve& GetModWheelCurve() { return GetChild<eModModWheelCurve>(); }
    KelvaneCurve& GetKeyboardCurve() { return GetChild<eModKeyboardCurve>(); }
    KelvaneFunctionCloner& GetFunctions() { return GetChild<eModFunctions>(); }
    KelvaneMatrixLfoCloner& GetMatrixLfos() { return GetChild<eModMatrixLfos>(); }
    KelvaneEffectSection& GetEffects() { return GetChild<eModEffects>(); }

    dsp::ModuleParam& EngineParam(uint32_t inEngineParam)
    {
        return Global(eNumSynthGlobals + inEngineParam);
    }

    bool IsOversampling() const { return mOversampling; }
    uint32_t GetVoiceBlockSize() const { return mVoiceBlockSize; }
    bool IsUnisonOn() const { return mUnisonOn; }
    bool IsLegatoOn() const { return mLegatoOn; }
    uint32_t GetPlayModeIndex() const { return mPlayModeIndex; }
    float GetMasterTune() const { return mMasterTune; }
    bool IsFunctionPoly() const { return mFunctionPoly; }
    bool IsLfoPoly() const { return mLfoPoly; }
    bool AreModulationsOn() const { return mModulationsOn; }
    bool IsKeyboardOn() const { return mKeyboardOn; }
    bool IsModWheelLinked() const { return mModWheelLinked; }
    float GetUnisonDetune(uint32_t inVoice) const { return mUnisonDetune[inVoice]; }
    // Pan position (-1 left .. 1 right) a voice started in unison takes at its place.
    float GetUnisonPan(uint32_t inVoice) const { return mUnisonPan[inVoice]; }
    // The last block's voice mix went to the effects as two channels.
    bool IsStereoMix() const { return mStereoMix; }
    // The keyboard-position input of voice inVoice's filter (element 4 of its record).
    float GetKeyboardPosition(uint32_t inVoice) const { return mVoiceKeyInfo[inVoice * 8 + 4]; }
    const dsp::Downsampler& GetDecimator() const { return mDecimator; }
    // Whether a lone voice's tail keeps the decimator's cascade in its sections from one block
    // to the next (the default) or copies it out afresh every block; either way the same
    // samples. Kept for comparing the two.
    void SetTailSectionsKeeping(bool inKeeping)
    {
        mTailSectionsKeeping = inKeeping;
        mTailSectionsKept = false;
    }

private:
    // Voice-rate work buffers, by role.
    enum EVoiceBuffer : uint32_t
    {
        eBufNoise = 0,
        eBufNoiseToLfo,
        eBufLfo0,
        eBufLfo1,
        eBufOscAudio,                   // 16 from here, one per voice
        eBufPolyMod = eBufOscAudio + 16, // 16
        eBufFilterEnv = eBufPolyMod + 16,
        eBufAmpEnv = eBufFilterEnv + 16,
        eBufFilterOut = eBufAmpEnv + 16,
        eBufVoiceMix = eBufFilterOut + 16,
        eBufVoiceSide,
        eNumVoiceBuffers
    };
    static constexpr uint32_t kGeneratorSlices = kVoices + 1;

    void ConfigureModules();
    void WireModules();
    void ApplyFunctionMode();
    void ApplyMatrixLfoMode();
    void ComputeUnisonSpread(uint32_t inVoicesPerNote, float inDetune);
    void UpdatePitches();
    // The matrix's generators of the listed voices on the kept records (KeepModuleRecords).
    void RunGenerators(std::span<const uint32_t> inVoices);
    void RunIdleGenerators(const dsp::ModuleProcessContext& inContext, uint32_t inBlocks);
    // Answers true when the host mix is silence for certain.
    // inTailRan: the lone voice's filter has already mixed and decimated the block (mTail).
    bool MixVoices(uint32_t inVoiceFrames, uint32_t inHostFrames, bool inTailRan);
    // Hands the lone voice's filter the mix and the decimation of the block where the
    // decimator can take its input step by step, through ioSections (aligned, so the caller's
    // stack holds it); the filter it was handed to, or null.
    KelvaneVCF* OfferVoiceTail(uint32_t inFrames, uint32_t inVoiceFrames);
    // The cascade the lone voice's filter decimates through: at its 32-byte boundary inside
    // mTailSpace, as the processor's own storage is not aligned that far (and an aligned local
    // would cost Render its frame pointer).
    dsp::wavefront::Sections& TailSections()
    {
        constexpr std::uintptr_t kAlign = alignof(dsp::wavefront::Sections);
        const auto at = (reinterpret_cast<std::uintptr_t>(mTailSpace.data()) + kAlign - 1) &
                        ~(kAlign - 1);
        return *std::launder(reinterpret_cast<dsp::wavefront::Sections*>(at));
    }
    // The effect section on the voice mix into the block's outputs (whether it ran), and whether
    // what it gave a silent mix is silence.
    bool RunEffects(dsp::ModuleProcessContext& ioContext, uint32_t inFrames);
    bool EffectsGaveSilence(const dsp::ModuleProcessContext& inContext);
    // The side mix of the panned voices; the host mix becomes the left channel beside the right.
    void MixSide(uint32_t inVoiceFrames, uint32_t inHostFrames);
    // The voice's mid and side gains from its pan position: equal power, 1 and 0 at the centre.
    void SetVoicePan(uint32_t inVoice, float inPan);
    // The oscillators' block: every voice by the module protocol, but those resting with
    // nothing changed since they were last seen to, which only take the phase frames they owe.
    // On the kept records of inBlock (KeepModuleRecords, made first unless inRecordsKept).
    void RunOscillators(const dsp::ModuleProcessContext& inBlock, uint32_t inVoiceFrames,
                        bool inRecordsKept);
    // Makes the voice cloners' records of the block from inBlock at inVoiceFrames voice frames,
    // under a new key, unless the kept ones were made from the same fields (floats by their
    // bits) and frames: the host hands the same record block after block.
    void KeepModuleRecords(const dsp::ModuleProcessContext& inBlock, uint32_t inVoiceFrames)
    {
        if (mRecordKey != 0 && inVoiceFrames == mKeptVoiceFrames &&
            engine::SameRecordFields(inBlock, mKeptBlock)) [[likely]]
            return;
        MakeModuleRecords(inBlock, inVoiceFrames);
    }
    [[gnu::noinline]] void MakeModuleRecords(const dsp::ModuleProcessContext& inBlock,
                                             uint32_t inVoiceFrames);
    void RunNoteChain(const dsp::ModuleProcessContext& inBlock, uint32_t inFrames,
                      bool inSkipRestingChords);
    // The main LFO's block; one that only moves its clock on skips the module protocol.
    void RunLfo(const dsp::ModuleProcessContext& inBlock, uint32_t inVoiceFrames);
    // The voices of the rest hold take what it counted and leave it.
    void EndRestHold();
    // The same for the hold of the voices resting beside sounding ones.
    void EndPartialRestHold();
    // The voices of one hold's mask take what it counted; the mask is cleared.
    void LeaveRestHold(uint32_t& ioVoices);
    // Every voice of the polyphony rests on its own at this frame count: a block is counted.
    bool IsRestHeld(uint32_t inVoiceFrames) const;
    // The polyphony's voices as a set (bit v).
    uint32_t PolyphonySet();
    // Whether a sounding voice's oscillators or filter take the main LFO (its switches are the
    // same in every voice).
    bool IsLfoRoutedToVoices();
    void SetGeneratorGates(uint32_t inVoice, float inValue);
    // Hands what the arpeggiator, the matrix and the effect slots counted to the message side.
    void CountModuleFaults();

    bool Changed(uint32_t inEngineParam) const
    {
        return IsGlobalChanged(eNumSynthGlobals + inEngineParam);
    }
    float* MatrixGlobalDestination(uint32_t inDestination);
    float* MatrixVoiceDestination(uint32_t inVoice, uint32_t inDestination);
    // Wires entry inIndex of ioTable to a destination buffer and its modulated flag.
    template <std::size_t N>
    void WireGlobalDestination(dsp::InputTable<N>& ioTable, std::size_t inIndex,
                               uint32_t inDestination);
    template <std::size_t N>
    void WireVoiceDestination(dsp::InputTable<N>& ioTable, std::size_t inIndex, uint32_t inVoice,
                              uint32_t inDestination);
    float* MatrixVoiceSource(uint32_t inVoice, uint32_t inSource);
    float* MatrixGlobalSource(uint32_t inSource);

    // Per-voice state.
    // 16 records of 8 floats: element 4 the keyboard position.
    dsp::AlignedFloatVector mVoiceKeyInfo;
    std::array<float, 2> mKbdPivotLow{36.0f, 1.0f / 36.0f};
    std::array<float, 2> mKbdPivotHigh{60.0f, 1.0f / 60.0f};
    std::array<float, kVoices> mUnisonDetune{};
    std::array<float, kVoices> mUnisonPan{};
    // Each voice's last note frequency and the bits it came from (pitch, bend, unison detune,
    // master tune; unison on): a held note asks the same every block.
    struct PitchMemo
    {
        bool held = false;
        bool unison = false;
        std::array<uint32_t, 4> bits{};
        float frequency = 0.0f;
    };
    std::array<PitchMemo, kVoices> mPitchMemos{};
    // Mix gains of each voice, set when it starts.
    std::array<float, kVoices> mVoiceMidGain{};
    // The lone voice's mix and decimation as its filter runs them (OfferVoiceTail).
    vcflanes::VoiceTail mTail;
    std::array<std::byte, sizeof(dsp::wavefront::Sections) + alignof(dsp::wavefront::Sections)>
        mTailSpace{};
    // TailSections() hold the decimator's cascade as the last block left it: a tail block ended
    // it by copying its states back, unsettled, and nothing ran or reset the decimator since.
    // The next tail block then only clears the pipe instead of copying the cascade out again.
    bool mTailSectionsKept = false;
    bool mTailSectionsKeeping = true;
    std::array<float, kVoices> mVoiceSideGain{};
    dsp::Downsampler mDecimator{2};
    dsp::Downsampler mSideDecimator{2};
    bool mStereoMix = false;
    dsp::simd::Isa mMixIsa = dsp::simd::Isa::eSse2; // the voice mix's, chosen at set-up

    // Copied from the parameters by ApplyParameters.
    bool mUnisonOn = false;
    bool mLegatoOn = false;
    uint32_t mPlayModeIndex = 0;
    float mMasterTune = 10.0f / 11.0f;
    bool mModWheelLinked = false;
    bool mFunctionPoly = false;
    bool mLfoPoly = false;
    bool mModulationsOn = false;
    bool mKeyboardOn = false;

    // The voices (bit v) that took a self-contained rest block at a run of the oscillators
    // with mOscillatorRestWrites parameter writes counted, none of them sounding; each block
    // since was of at most mOscillatorRestFrames frames. Note starts and ends and resets clear
    // it.
    uint32_t mOscillatorRestMask = 0;
    uint64_t mOscillatorRestWrites = 0;
    // IsLfoRoutedToVoices' answer at mLfoRoutedWrites parameter writes (none yet: no write count
    // reaches the maximum).
    uint64_t mLfoRoutedWrites = UINT64_MAX;
    bool mLfoRouted = false;
    uint32_t mOscillatorRestFrames = 0;
    // PolyphonySet's answer for a list of mPolyphonySetSize voices (none yet). Only
    // SetPolyphony writes the list, always as its first voices in order: the same length is the
    // same list.
    uint32_t mPolyphonySet = 0;
    uint32_t mPolyphonySetSize = UINT32_MAX;
    // Blocks in which every voice of mRestHoldVoices (the whole polyphony) rested on its own,
    // counted once for all: the voices joined the hold and take its count when next looked at.
    KelvaneVCO::RestHold mRestHold;
    // Idle runs after one that both clocks (arpeggiator and LFO) took whole on these contexts
    // only count their blocks: nobody reads the clocks while nothing sounds, and a run on the
    // same contexts steps them exactly as the runs one by one would (SettleIdleWork).
    dsp::ModuleProcessContext mClockArpContext;
    dsp::ModuleProcessContext mClockLfoContext;
    // The record and voice frame count the two were made from.
    dsp::ModuleProcessContext mClockRecord;
    uint32_t mClockVoiceFrames = 0;
    bool mClocksStand = false;
    uint32_t mDeferredClockBlocks = 0;
    // The owed blocks of both clocks run now (SettleIdleWork's rare part).
    [[gnu::noinline]] void RunDeferredClocks();
    uint32_t mRestHoldVoices = 0;
    // The same for voices of the polyphony resting on their own while others run: one count
    // per block instead of a deferred block on each (every voice object is touched otherwise).
    KelvaneVCO::RestHold mPartialRestHold;
    uint32_t mPartialRestHoldVoices = 0;
    // The last block was quiet: nothing written since the block before, silent output, no
    // voice, no MIDI in or out of the note chain, settled glides, the generators and the effect
    // section off. mIdleWrites is the parameter write count at the end of the last block,
    // mIdleFrames its length. Resets and set-ups clear it.
    bool mIdleReady = false;
    uint64_t mIdleWrites = 0;
    uint32_t mIdleFrames = 0;

    // Zero at every set-up without a write (see PageBlockStorage): a block writes only the
    // buffers of what sounds in it, and an instance that plays nothing yet leaves them out of
    // memory.
    dsp::PageBlockStorage mVoiceStorage;
    dsp::PageBlockStorage mHostStorage;
    dsp::PageBlockStorage mGeneratorStorage;
    std::array<float*, eNumVoiceBuffers> mVoiceBuffers{};
    float* mHostSide = nullptr;
    float* mHostRight = nullptr;
    // One output channel per generator slice (function generators, then matrix LFOs): the
    // generators write there and the first value is handed to the matrix source.
    std::array<float*, 2 * kGeneratorSlices> mGeneratorOutputs{};

    // Channel tables of the modules, written by the set-up.
    dsp::InputTable<16 * kVoices> mOscInputs;
    std::array<float*, 2 * kVoices> mOscOutputs{};
    dsp::InputTable<8 * kVoices> mFilterInputs;
    std::array<float*, kVoices> mFilterOutputs{};
    dsp::InputTable<4 * kVoices> mFilterEnvInputs;
    std::array<float*, kVoices> mFilterEnvOutputs{};
    dsp::InputTable<4 * kVoices> mAmpEnvInputs;
    std::array<float*, kVoices> mAmpEnvOutputs{};
    dsp::InputTable<2 * kGeneratorSlices> mFunctionInputs;
    std::array<float*, kGeneratorSlices> mFunctionOutputs{};
    dsp::InputTable<3 * kGeneratorSlices> mMatrixLfoInputs;
    std::array<float*, 2 * kGeneratorSlices> mMatrixLfoOutputs{};
    std::array<float*, 2> mNoiseOutputs{};
    // Frames of both noise outputs the last block of the noise left zeroed, with neither in use
    // (0: none known). Only the noise writes them.
    uint32_t mNoiseZeroFrames = 0;
    dsp::InputTable<3> mLfoInputs;
    std::array<float*, 2> mLfoOutputs{};
    dsp::InputTable<1> mGliderInputs;
    dsp::InputTable<8> mArpInputs;
    dsp::InputTable<8> mEffectInputs;

    // Render's first reads, side by side with the record KeepModuleRecords compares: apart,
    // they were six lines that the block's own work had pushed out of the first-level cache.
    float* mHostMix = nullptr;
    // The voice cloners' records as KeepModuleRecords made them from mKeptBlock (at
    // mKeptVoiceFrames), and the key the cloners know them by (0: none made; set-ups clear it,
    // as they rewrite the tables).
    uint64_t mRecordKey = 0;
    // Set by the processing set-up.
    uint32_t mVoiceBlockSize = 0;
    uint32_t mHostBlockSize = 0;
    uint32_t mKeptVoiceFrames = 0;
    bool mOversampling = false;
    // No voice into a settled decimator, through the effect section switched off.
    bool mRenderSilent = false;
    // The effect section's outputs, as its last slot's guard passed them, are the block's.
    bool mRenderChecked = false;
    dsp::ModuleProcessContext mKeptBlock;
    // The last key made: a key is never made twice, so a cloner's kept one stays unique.
    uint64_t mLastRecordKey = 0;
    dsp::ModuleProcessContext mFilterEnvRecord;
    dsp::ModuleProcessContext mAmpEnvRecord;
    dsp::ModuleProcessContext mFilterRecord;
    dsp::ModuleProcessContext mOscRecord;
    dsp::ModuleProcessContext mFunctionRecord;
    dsp::ModuleProcessContext mMatrixLfoRecord;
};
} // namespace Talvesk::Processor
