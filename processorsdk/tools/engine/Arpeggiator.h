#pragma once
// The arpeggiator: turns the keys held on the keyboard into a sequence of single notes played
// on a clock. The clock is the generator base at control rate (one step decision per block, so
// steps and gate ends fall on block boundaries); the note order is ArpNoteSequence's; a bar
// clock (BarReseter) restarts the pattern on bar boundaries when asked to.
//
// Per block: PrepareBlock applies the parameters and the block's note events (ioContext.midiIn,
// the chord generator's output; may be null), ProcessBlock runs the clock and GenerateBlock
// plays, gates and stops notes. Everything played, passed through or stopped lands in the
// output queue (GetOutput) for the voice manager. When the arpeggiator is off, note events pass
// through unchanged; the hold switch (the sustain pedal) withholds releases either way.
//
// The context carries no audio channels; inputs 1 to 7 are per-block modulations of gate,
// transpose, spread, velocity amount, random amount, start offset and pattern repeat, input 0
// the rate. Nothing here allocates while processing; note-offs are never lost (ArpEventWriter).
#include "processorsdk/tools/dsp/generators/GeneratorRandom.h"
#include "processorsdk/tools/dsp/generators/IGenerator.h"
#include "processorsdk/tools/dsp/tables/RateTables.h"
#include "processorsdk/tools/engine/ArpEventWriter.h"
#include "processorsdk/tools/engine/ArpNoteSequence.h"
#include "processorsdk/tools/engine/ArpScale.h"
#include "processorsdk/tools/engine/BarReseter.h"
#include "processorsdk/tools/engine/NoteStack.h"
#include "processorsdk/tools/processor/MidiEventQueue.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

namespace Talvesk::engine
{
class Arpeggiator : public dsp::IGenerator, public ArpNoteSequence
{
public:
    enum EArpParam : uint32_t
    {
        eParamOffOn = dsp::IGenerator::kParameterCount,
        eParamSpread,
        eParamHold,
        eParamHoldMode,
        eParamAllowDuplicatedNotes,
        eParamRepeatNote,
        eParamGate,
        eParamRetrigMode,
        eParamBarRetrigRates,
        eParamStepRetrigRates,
        eParamTranspose,
        eParamVelocityAmount,
        eParamRandomAmount,
        eParamStartOffset,
        eParamProgressMode,
        eParamMelodicPattern,
        eParamOctaveMode,
        eParamPatternRepeat,
        eParamPitchScale,
        eParamUserScale,
        eParamScaleRootNote,
        eParamCurrentStepPhaseInRhythmicPattern,
        eParamCurrentMIDINote,
    };
    static constexpr uint32_t kParameterCount = eParamCurrentMIDINote + 1;
    // All records come from the parameter tables (checked by a container at compile time).
    static constexpr uint32_t TableParameterCount(std::type_identity<Arpeggiator>);

    enum EInput : uint32_t
    {
        eInputRate = 0,
        eInputGate,
        eInputTranspose,
        eInputSpread,
        eInputVelocityAmount,
        eInputRandomAmount,
        eInputStartOffset,
        eInputPatternRepeat,
    };
    static constexpr int32_t kInputCount = 8;

    enum ERetrigMode : int32_t
    {
        eRetrigNone = 0,
        eRetrigBar = 1,
        eRetrigSteps = 2,
        eRetrigKey = 3,
    };
    // "CurrentMIDINote" when nothing plays.
    static constexpr float kNoNote = 128.0f;

    // inFurtherParams: room for parameters a subclass appends after the arpeggiator's.
    explicit Arpeggiator(std::string inName = "Arp", uint32_t inFurtherParams = 0);
    ~Arpeggiator() override;
    Arpeggiator(const Arpeggiator&) = default;
    Arpeggiator& operator=(const Arpeggiator&) = default;

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(dsp::ModuleProcessContext& ioContext) override;
    void Restart() override;
    bool GenerateBlock(dsp::ModuleProcessContext& ioContext) override;
    void RestartSequence() override;

    // Replaces the clock seeds of the random octave, gate and velocity and of the random step
    // order (tests, reproducible renders).
    void SetRandomSeed(uint32_t inSeed);

    const Processor::MidiEventQueue& GetOutput() const { return mOutput; }
    Processor::MidiEventQueue& GetOutput() { return mOutput; }
    // Output events dropped since construction (the 256-entry queue was full; never note-offs).
    uint64_t GetDroppedEventCount() const { return mWriter.GetDroppedCount(); }

    bool IsArpOn() const { return mArpOn == 1; }
    bool IsHoldOn() const { return mHoldOn; }
    bool IsHoldAddMode() const { return mHoldAddMode; }
    const NoteStack& GetHeldKeys() const { return mHeldKeys; }
    // Notes the held-key and sequence lists refused or discarded since the last call.
    uint64_t TakeRefusedNotes() { return mHeldKeys.TakeRefused() + mNotes.TakeRefused(); }
    uint64_t TakeDiscardedNotes() { return mHeldKeys.TakeDiscarded() + mNotes.TakeDiscarded(); }
    float GetGateLength() const { return mGateLength; }
    uint32_t GetSpreadOctaves() const { return mSpreadOctaves; }
    bool IsNoteSounding() const { return mNoteSounding && !mNoteOffSent; }
    // Off, nothing sounding and no note-off carried to the next block: a block without notes
    // in writes nothing to the output.
    bool IsOutputAtRest() const
    {
        return !IsArpOn() && !IsNoteSounding() && mWriter.GetCarriedCount() == 0;
    }
    uint8_t GetPlayedNote() const { return mPlaying.playedNote; }
    const ScaleTable& GetScaleTable() const { return mScaleTable; }
    dsp::BarReseter& GetBarClock() { return mBarClock; }

protected:
    struct PlayingNote
    {
        uint8_t sourceNote = 0;
        uint8_t velocity = 0;
        uint8_t channel = 0;
        uint8_t playedNote = 0;
        uint8_t octave = 0;
    };

    void NoteIn(uint8_t inNote, uint8_t inVelocity, uint8_t inChannel);
    void NoteOff(uint8_t inNote, uint8_t inVelocity, uint8_t inChannel, bool inDeferred);
    // Note-off of the playing note when it still sounds; afterwards nothing sounds.
    void StopPlayingNote(uint8_t inVelocity);
    // The sounding notes' note-offs for the start of the next block (kept by the output writer,
    // which loses none), then the arpeggio state back to its start (shared by Reset and a
    // "HoldMode" change).
    void QueueStopAndClear();
    void RebuildNotesFromHeldKeys();
    void ApplyHoldChange(bool inHoldModeChanged);
    void ApplyOffOnChange(bool inOn);
    void PlayStep();
    bool PrepareSteadyBlock(dsp::ModuleProcessContext& ioContext) override;
    bool ContinueSteadyBlock(dsp::ModuleProcessContext& ioContext) override;
    // Off, silent and with nothing queued or carried: steady blocks only mark no note.
    bool RepeatSteadyBlocks(uint32_t inBlocks) override;
    // The first sample of a modulation input, 0 when it is not connected.
    static float ModulationInput(const dsp::ModuleProcessContext& inContext, uint32_t inInput);
    void PrepareRunningStep(const dsp::ModuleProcessContext& inContext);

    // Plain value of inParam with input inInput's first sample added to its normalised value.
    float ModulatedPlain(const dsp::ModuleProcessContext& inContext, uint32_t inParam,
                         uint32_t inInput);
    float PlainOf(uint32_t inParam) { return GetParam(inParam).GetPlainValue(); }
    int32_t IntOf(uint32_t inParam) { return static_cast<int32_t>(PlainOf(inParam)); }
    bool DuplicatesAllowed();
    float StepIndexNow() const;
    float NextUniform() { return static_cast<float>(mRng.NextBits() * 0x1p-32); }
    void SetOutputParam(uint32_t inParam, float inPlain) { GetParam(inParam).SetPlain(inPlain); }

    NoteStack mHeldKeys;
    int32_t mArpOn = -1; // set by the first parameter pass
    bool mHoldOn = false;
    bool mHoldAddMode = false;
    bool mHoldModeJustChanged = false;
    uint32_t mSpreadOctaves = 1;
    float mGateLength = 1.0f;
    float mRandomAmount = 0.0f;
    float mGateRandom1 = 0.0f;
    float mGateRandom2 = 0.0f;
    dsp::XorShift32 mRng;

    PlayingNote mPlaying;
    bool mNoteSounding = false;
    bool mNoteOffSent = false;
    NoteStackEntry mDeferredNoteOff;
    bool mDeferredPending = false;
    uint32_t mStepsSinceRestart = 0;
    bool mKeyRetrigPending = false;
    bool mRegenerate = false;
    float mLastStepIndex = 0.0f;
    bool mRestartedThisBlock = false;
    float mLastSpreadInput = 0.0f;
    float mLastPatternRepeatInput = 0.0f;

    ScaleTable mScaleTable = BuildScaleTable(4095);
    dsp::BarReseter mBarClock;
    // The block's context while PrepareBlock or GenerateBlock runs.
    const dsp::ModuleProcessContext* mContext = nullptr;

    Processor::MidiEventQueue mOutput;
    ArpEventWriter mWriter;
};

// The arpeggiator's own records after the generator's: record i is parameter
// dsp::IGenerator::kParameterCount + i. Rates and patterns step over their tables.
namespace Detail
{
constexpr uint32_t ArpRecord(uint32_t inParam)
{
    return inParam - dsp::IGenerator::kParameterCount;
}
} // namespace Detail

inline constexpr std::array<dsp::ParamRecord,
                            Arpeggiator::kParameterCount - dsp::IGenerator::kParameterCount>
    kArpeggiatorParams{{
        dsp::SwitchParam(Detail::ArpRecord(Arpeggiator::eParamOffOn), "OffOn"),
        dsp::CurveParam(Detail::ArpRecord(Arpeggiator::eParamSpread), "Spread",
                        dsp::ModuleParam::eKindLinear, 1.0f, 5.0f, 1.0f),
        dsp::SwitchParam(Detail::ArpRecord(Arpeggiator::eParamHold), "Hold"),
        dsp::SwitchParam(Detail::ArpRecord(Arpeggiator::eParamHoldMode), "HoldMode"),
        dsp::DiscreteParam(Detail::ArpRecord(Arpeggiator::eParamAllowDuplicatedNotes),
                           "AllowDuplicatedNotes", 3, 0.0f, 1.0f),
        dsp::DiscreteParam(Detail::ArpRecord(Arpeggiator::eParamRepeatNote), "RepeatNote", 4, 1.0f,
                           1.0f),
        dsp::CurveParam(Detail::ArpRecord(Arpeggiator::eParamGate), "Gate",
                        dsp::ModuleParam::eKindLinear, 0.0f, 1.0f, 1.0f)
            .StartNormalized(1.0f),
        dsp::DiscreteParam(Detail::ArpRecord(Arpeggiator::eParamRetrigMode), "RetrigMode", 4, 0.0f,
                           1.0f),
        dsp::DiscreteParam(Detail::ArpRecord(Arpeggiator::eParamBarRetrigRates), "BarRetrigRates",
                           static_cast<uint32_t>(dsp::tables::BarRetrigRates.size()), 0.0f, 1.0f),
        dsp::DiscreteParam(Detail::ArpRecord(Arpeggiator::eParamStepRetrigRates), "StepRetrigRates",
                           static_cast<uint32_t>(dsp::tables::StepRetrigRates.size()), 0.0f, 1.0f),
        dsp::DiscreteParam(Detail::ArpRecord(Arpeggiator::eParamTranspose), "Transpose", 73, -36.0f,
                           1.0f)
            .StartNormalized(0.5f),
        dsp::CurveParam(Detail::ArpRecord(Arpeggiator::eParamVelocityAmount), "VelocityAmount",
                        dsp::ModuleParam::eKindLinear, -1.0f, 1.0f, 1.0f)
            .StartPlain(0.0f),
        dsp::CurveParam(Detail::ArpRecord(Arpeggiator::eParamRandomAmount), "RandomAmount",
                        dsp::ModuleParam::eKindLinear, 0.0f, 1.0f, 1.0f)
            .StartPlain(0.0f),
        dsp::DiscreteParam(Detail::ArpRecord(Arpeggiator::eParamStartOffset), "StartOffset", 8,
                           0.0f, 1.0f),
        dsp::DiscreteParam(Detail::ArpRecord(Arpeggiator::eParamProgressMode), "ProgressMode", 4,
                           0.0f, 1.0f),
        dsp::DiscreteParam(Detail::ArpRecord(Arpeggiator::eParamMelodicPattern), "MelodicPattern",
                           static_cast<uint32_t>(ArpNoteSequence::kDefaultPatterns.size()), 0.0f,
                           1.0f),
        dsp::DiscreteParam(Detail::ArpRecord(Arpeggiator::eParamOctaveMode), "OctaveMode", 3, 0.0f,
                           1.0f),
        dsp::DiscreteParam(Detail::ArpRecord(Arpeggiator::eParamPatternRepeat), "PatternRepeat", 33,
                           0.0f, 1.0f),
        // The built-in scales, then the user scale.
        dsp::DiscreteParam(Detail::ArpRecord(Arpeggiator::eParamPitchScale), "PitchScale",
                           static_cast<uint32_t>(kBuiltInScales.size()) + 1, 0.0f, 1.0f),
        dsp::DiscreteParam(Detail::ArpRecord(Arpeggiator::eParamUserScale), "UserScale", 4096, 0.0f,
                           1.0f),
        dsp::DiscreteParam(Detail::ArpRecord(Arpeggiator::eParamScaleRootNote), "ScaleRootNote", 12,
                           0.0f, 1.0f),
        dsp::CurveParam(Detail::ArpRecord(Arpeggiator::eParamCurrentStepPhaseInRhythmicPattern),
                        "CurrentStepPhaseInRhythmicPattern", dsp::ModuleParam::eKindLinear, 0.0f,
                        16.0f, 1.0f),
        // Notes 0..127 and 128 for no note.
        dsp::DiscreteParam(Detail::ArpRecord(Arpeggiator::eParamCurrentMIDINote), "CurrentMIDINote",
                           129, 0.0f, 1.0f),
    }};
static_assert(dsp::IsWellFormedParamTable(kArpeggiatorParams));

constexpr uint32_t Arpeggiator::TableParameterCount(std::type_identity<Arpeggiator>)
{
    return static_cast<uint32_t>(dsp::kGeneratorParams.size() + kArpeggiatorParams.size());
}

// The arpeggiator with one "Pattern" parameter that selects complete arpeggio modes (direction,
// sort order, repeated ends, random order) from a table of mode numbers.
class LegacyArpeggiatorAdapter : public Arpeggiator
{
public:
    static constexpr uint32_t eParamPattern = Arpeggiator::kParameterCount;
    static constexpr uint32_t kParameterCount = Arpeggiator::kParameterCount + 1;
    // All records come from the parameter tables (checked by a container at compile time).
    static constexpr uint32_t TableParameterCount(std::type_identity<LegacyArpeggiatorAdapter>);

    explicit LegacyArpeggiatorAdapter(std::string inName = "Arp");
    ~LegacyArpeggiatorAdapter() override;

    // Not while processing: "Pattern" becomes discrete over the table. Mode numbers: 0 up,
    // 1 down, 2 as played, 3 reversed, 4 up-down with repeated ends, 5 up-down, 6 random,
    // 7 the down pattern; others as 0.
    void SetPatternTable(std::span<const int32_t> inModes);
    bool PrepareBlock(dsp::ModuleProcessContext& ioContext) override;

private:
    void ApplyMode(int32_t inMode);

    std::vector<int32_t> mPatternTable;
};

// The adapter's one record after the arpeggiator's: the mode table's index (seven modes until
// SetPatternTable replaces the table).
inline constexpr std::array<dsp::ParamRecord, LegacyArpeggiatorAdapter::kParameterCount -
                                                  Arpeggiator::kParameterCount>
    kLegacyArpeggiatorParams{{
        dsp::DiscreteParam(LegacyArpeggiatorAdapter::eParamPattern - Arpeggiator::kParameterCount,
                           "Pattern", 7, 0.0f, 1.0f),
    }};
static_assert(dsp::IsWellFormedParamTable(kLegacyArpeggiatorParams));

constexpr uint32_t
LegacyArpeggiatorAdapter::TableParameterCount(std::type_identity<LegacyArpeggiatorAdapter>)
{
    return Arpeggiator::TableParameterCount(std::type_identity<Arpeggiator>{}) +
           static_cast<uint32_t>(kLegacyArpeggiatorParams.size());
}
} // namespace Talvesk::engine
