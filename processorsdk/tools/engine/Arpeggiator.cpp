/*
 * Turns each block's note events into clocked single notes, or passes them on when switched off.
 * Two lists serve both cases: mHeldKeys records pressed keys, while mNotes, from the sequence
 * base, holds the notes that feed the pattern or, when off, are sounding. Parameters are applied
 * before notes, so a key meets the settings of its own block; the clock then runs, and
 * GenerateBlock ends the gate before it plays a step. mPlaying and its two flags describe the one
 * sounding note. NoteIn and PlayStep read mContext, which is set only during those calls. The
 * adapter maps one mode number onto the same state.
 */
#include "processorsdk/tools/engine/Arpeggiator.h"

#include "processorsdk/tools/dsp/tables/RateTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Talvesk::engine
{
using dsp::IGenerator;
using dsp::ModuleProcessContext;
using Processor::EngineMidiEvent;
using Processor::MidiEventQueue;

namespace
{
constexpr uint32_t kOwnParameterCount = static_cast<uint32_t>(kArpeggiatorParams.size());

// Transposing, octave shifts and scale rounding can leave the MIDI range: 130 becomes 127 and -3
// becomes 0, so the narrowing cast cannot wrap.
uint8_t ClampNote(int32_t inNote)
{
    return static_cast<uint8_t>(std::clamp(inNote, 0, 127));
}
} // namespace

// The base gets room for the subclass's parameters too, but only the arpeggiator's own records are
// added here. The subclass appends its records in its own constructor.
Arpeggiator::Arpeggiator(std::string inName, uint32_t inFurtherParams)
    : IGenerator(std::move(inName), kInputCount, 0, kOwnParameterCount + inFurtherParams),
      mRng(dsp::DrawRandomSeed())
{
    AddParams(kArpeggiatorParams);

    // These start values need the records, so they follow AddParams.
    SetParamValue(eParamMode, 1.0f);
    SetParamNormalized(eParamControlRate, 1.0f);
    SetParamNormalized(eParamSppHardFollow, 1.0f);
    SetRateInput(eRateInputPerBlock, eInputRate);
}

Arpeggiator::~Arpeggiator() = default;

// One seed feeds three generators. The XOR constants give each a different start, so step order,
// patterns and note randomness do not run through the same numbers.
void Arpeggiator::SetRandomSeed(uint32_t inSeed)
{
    mRng.Seed(inSeed);
    SequenceStepGenerator::SetRandomSeed(inSeed ^ 0x5bd1e995u);
    GetPatternGenerator().SetRandomSeed(inSeed ^ 0x27d4eb2du);
}

// The bar clock is a member that this class drives itself, so the set-up has to be handed on here.
// Marking its parameters changed makes its next block apply them all again.
void Arpeggiator::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    IGenerator::SetProcessingSetup(inSampleRate, inBlockSize);
    mBarClock.SetProcessingSetup(inSampleRate, inBlockSize);
    mBarClock.Reset(true);
    mBarClock.SetSetupChanged(true);
    mBarClock.MarkAllParamsChanged(true);
}

void Arpeggiator::RestartSequence()
{
    ArpNoteSequence::RestartSequence();
    // PlayStep compares this count with the step retrigger rate, so it must go back with every
    // restart of the sequence, whatever caused it.
    mStepsSinceRestart = 0;
}

void Arpeggiator::Restart()
{
    IGenerator::Restart();
    RestartSequence();
    // Tells PrepareBlock that the pattern already starts afresh, so that a bar tick in the same
    // block does not restart it a second time.
    mRestartedThisBlock = true;
}

// What sounds depends on the state: a running arpeggiator has at most its one playing note, a
// switched-off one has every entry of mNotes sounding. The note-offs must be queued before the
// lists and flags are cleared, as they are read from them.
void Arpeggiator::QueueStopAndClear()
{
    if (IsArpOn())
    {
        if (IsNoteSounding())
            mWriter.DeferNoteOff(mPlaying.channel, mPlaying.playedNote, mPlaying.velocity);
    }
    else
    {
        for (uint32_t i = 0; i < mNotes.Size(); ++i)
            mWriter.DeferNoteOff(mNotes[i].channel, mNotes[i].note, mNotes[i].velocity);
    }
    mNoteSounding = false;
    mNoteOffSent = false;
    mDeferredPending = false;
    mStepsSinceRestart = 0;
    mHeldKeys.Clear();
    ResetSequence();
}

void Arpeggiator::Reset(bool inHard)
{
    IGenerator::Reset(inHard);
    QueueStopAndClear();
    mBarClock.Reset(inHard);
    if (inHard)
        mBarClock.MarkAllParamsChanged(true);
}

float Arpeggiator::ModulatedPlain(const ModuleProcessContext& inContext, uint32_t inParam,
                                  uint32_t inInput)
{
    return GetParam(inParam).GetModulatedValue(ModulationInput(inContext, inInput));
}

// Values: 0 merges a repeated key into its entry, 1 keeps each copy, 2 keeps copies only while
// notes pass through.
bool Arpeggiator::DuplicatesAllowed()
{
    const int32_t allow = IntOf(eParamAllowDuplicatedNotes);
    return allow == 1 || (allow == 2 && !IsArpOn());
}

// The clock decides once per block, so the first sample is the whole answer; without a count
// buffer the index reads as 0.
float Arpeggiator::StepIndexNow() const
{
    const float* counts = GetCycleCountBuffer();
    return counts != nullptr ? counts[0] : 0.0f;
}

// After a gate end mNoteOffSent is set, so IsNoteSounding is false and no second note-off goes
// out. Calling this with nothing sounding only clears the state.
void Arpeggiator::StopPlayingNote(uint8_t inVelocity)
{
    if (IsNoteSounding())
        mWriter.EmitNoteOff(mPlaying.channel, mPlaying.playedNote, inVelocity);
    mNoteSounding = false;
    mNoteOffSent = false;
    SetOutputParam(eParamCurrentMIDINote, kNoNote);
}

// mHeldKeys may hold the same key twice, for the sequence they become one entry with the later
// velocity. Note 60 pressed at 80 and again at 100 on one channel gives a single 60 at 100; on two
// channels it stays two entries.
void Arpeggiator::RebuildNotesFromHeldKeys()
{
    mNotes.Clear();
    for (uint32_t i = 0; i < mHeldKeys.Size(); ++i)
    {
        const NoteStackEntry& key = mHeldKeys[i];
        const int32_t existing = mNotes.Find(key.note, key.channel);
        if (existing >= 0)
            mNotes[static_cast<uint32_t>(existing)].velocity = key.velocity;
        else
            mNotes.Push(key, true);
    }
    RegenerateSequence(false);
}

void Arpeggiator::ApplyOffOnChange(bool inOn)
{
    // mArpOn starts at -1. The first pass only records the switch, since there is no earlier state
    // to leave: no events and no restart.
    if (mArpOn < 0)
    {
        mArpOn = inOn ? 1 : 0;
        return;
    }
    if (inOn == IsArpOn())
        return;
    if (inOn)
    {
        // The held keys were sounding as passed-through notes.
        for (uint32_t i = 0; i < mNotes.Size(); ++i)
            mWriter.EmitNoteOff(mNotes[i].channel, mNotes[i].note, mNotes[i].velocity);
        mBarClock.Reset(false);
        mArpOn = 1;
    }
    else
    {
        // Also after an exhausted pattern: its last note may still sound.
        StopPlayingNote(mPlaying.velocity);
        // From here on releases pass through, so every note in the list is started now and its
        // later note-off finds a sounding note.
        mArpOn = 0;
        for (uint32_t i = 0; i < mNotes.Size(); ++i)
            mWriter.EmitNoteOn(mNotes[i].channel, mNotes[i].note, mNotes[i].velocity);
    }
    Restart();
}

// The caller works out inHoldModeChanged against the old mHoldAddMode. It has to come in as an
// argument because the new value is stored below before it is used.
void Arpeggiator::ApplyHoldChange(bool inHoldModeChanged)
{
    const bool holdNow = GetParam(eParamHold).GetNormalized() > 0.5f;
    const bool wasOn = mHoldOn;
    mHoldOn = holdNow;
    mHoldAddMode = IntOf(eParamHoldMode) == 1;

    if (holdNow && !wasOn)
    {
        RebuildNotesFromHeldKeys();
    }
    else if (!holdNow && wasOn)
    {
        if (!IsArpOn())
        {
            // Every copy beyond the keys still down was held by the pedal only.
            for (uint32_t i = 0; i < mNotes.Size(); ++i)
            {
                const NoteStackEntry& entry = mNotes[i];
                uint32_t held = 0;
                for (uint32_t k = 0; k < mHeldKeys.Size(); ++k)
                    held +=
                        (mHeldKeys[k].note == entry.note && mHeldKeys[k].channel == entry.channel)
                            ? 1u
                            : 0u;
                // Copies are told apart by position. With three entries of note 60 and one key
                // still down, held is 1 and earlier runs 0, 1, 2: the first copy goes on sounding,
                // the other two get note-offs.
                uint32_t earlier = 0;
                for (uint32_t j = 0; j < i; ++j)
                    earlier += (mNotes[j].note == entry.note && mNotes[j].channel == entry.channel)
                                   ? 1u
                                   : 0u;
                if (earlier >= held)
                    mWriter.EmitNoteOff(entry.channel, entry.note, entry.velocity);
            }
        }
        // In add mode a running arpeggiator ignores releases, so this list can name keys that are
        // up again. It is emptied rather than trusted, and the rebuilt sequence starts empty.
        if (mHoldAddMode)
            mHeldKeys.Clear();
        RebuildNotesFromHeldKeys();
        if (IsArpOn() && IsNoteSounding())
        {
            // sourceNote includes the step's octave, which is taken off to find the key: 76 in
            // octave 1 comes from key 64. The test for a negative result comes before the cast,
            // which would turn -5 into 251.
            const int32_t key = static_cast<int32_t>(mPlaying.sourceNote) - 12 * mPlaying.octave;
            if (key < 0 || !mHeldKeys.Contains(static_cast<uint8_t>(key), mPlaying.channel))
                StopPlayingNote(mPlaying.velocity);
        }
    }

    if (inHoldModeChanged)
    {
        // A new hold mode gives the lists another meaning, so nothing is carried over. The flag
        // set at the end makes a first key arriving in this same block start a fresh pattern as
        // well.
        Restart();
        QueueStopAndClear();
        mBarClock.Reset(false);
        mHoldModeJustChanged = true;
    }
}

void Arpeggiator::NoteIn(uint8_t inNote, uint8_t inVelocity, uint8_t inChannel)
{
    // The key is down again: its deferred release is void.
    if (mDeferredPending && mDeferredNoteOff.note == inNote &&
        mDeferredNoteOff.channel == inChannel)
    {
        // The release was set aside before it touched either list, so the key is still in both and
        // nothing needs adding.
        mDeferredPending = false;
        return;
    }
    // Only noted here; the next PlayStep that has a sequence to play does the restart, so the
    // restarted pattern begins on a clock step.
    if (IntOf(eParamRetrigMode) == eRetrigKey)
        mKeyRetrigPending = true;

    // No key was down, so this press begins a new phrase. With hold on, a pattern still running
    // keeps its clock and position and only changes its notes.
    if (mHeldKeys.IsEmpty())
    {
        if (!mHoldOn || mSequence.empty() || IsPatternExhausted() || mHoldModeJustChanged)
        {
            // A note left sounding (the last one of an exhausted pattern) stops here rather
            // than being forgotten.
            if (IsArpOn())
                StopPlayingNote(mPlaying.velocity);
            Restart();
            mBarClock.Reset(false);
            mNoteSounding = false;
            mNoteOffSent = false;
            SetStartOffset(static_cast<uint32_t>(
                ModulatedPlain(*mContext, eParamStartOffset, eInputStartOffset)));
            ResetSequence();
        }
        // The new phrase replaces the held chord. With the arpeggiator off the list must stay,
        // because its entries are the sounding notes that the release of hold has to stop.
        if (mHoldOn && IsArpOn() && !mHoldAddMode)
            mNotes.Clear();
    }

    if (!IsArpOn())
        mWriter.EmitNoteOn(inChannel, inNote, inVelocity);

    const int32_t existing = mNotes.Find(inNote, inChannel);
    if (existing < 0 || DuplicatesAllowed() || mHoldAddMode)
        mNotes.Push({inNote, inVelocity, inChannel}, true);
    else
        mNotes[static_cast<uint32_t>(existing)].velocity = inVelocity;
    RegenerateSequence(true);
    // Repeated presses are pushed again even where mNotes merges them, so that each release can
    // take out one copy.
    mHeldKeys.Push({inNote, inVelocity, inChannel}, false);
}

// A release can be put off, ignored, or only recorded under hold; otherwise it removes the note
// from the sequence. mRepeatCounter is not 0 while repeats remain: with three repeats it reads 1,
// 2, 0 after each play, and with one it stays 0, so nothing is put off.
void Arpeggiator::NoteOff(uint8_t inNote, uint8_t inVelocity, uint8_t inChannel, bool inDeferred)
{
    // The key of the step being repeated: its release takes effect at the next played step.
    if (!inDeferred && !mHoldOn && IsArpOn() && mHasPlayed && mRepeatCounter != 0 &&
        inChannel == mPlaying.channel &&
        inNote + 12 * static_cast<int32_t>(mLastStep.octave) == mPlaying.sourceNote)
    {
        mDeferredNoteOff = {inNote, inVelocity, inChannel};
        mDeferredPending = true;
        return;
    }
    // The added notes stay until hold is released or the mode changes, so the key is not even
    // taken out of mHeldKeys.
    if (IsArpOn() && mHoldOn && mHoldAddMode)
        return;

    const int32_t held = mHeldKeys.Find(inNote, inChannel);
    if (held >= 0)
    {
        // Under hold the key counts as up, but its entry in mNotes stays and keeps the note in the
        // pattern or sounding.
        mHeldKeys.RemoveAt(static_cast<uint32_t>(held));
        if (mHoldOn)
            return;
    }

    if (!IsArpOn())
        mWriter.EmitNoteOff(inChannel, inNote, inVelocity);

    const int32_t entry = mNotes.Find(inNote, inChannel);
    if (entry >= 0)
        mNotes.RemoveAt(static_cast<uint32_t>(entry));
    RegenerateSequence(true);
    // With the last key gone the note stops now instead of at its gate end. A deferred call skips
    // this because PlayStep stops the note itself right afterwards.
    if (!inDeferred && mNotes.IsEmpty() && IsNoteSounding())
        StopPlayingNote(inVelocity);
}

bool Arpeggiator::PrepareBlock(ModuleProcessContext& ioContext)
{
    mContext = &ioContext;
    // Starts with the note-offs queued since the last block (reset, hold mode change).
    mWriter.BeginBlock(mOutput);
    mRestartedThisBlock = false;
    mHoldModeJustChanged = false;

    // Most blocks change no parameter: their checks are skipped together.
    if (IsAnyParamChanged())
    {
        // 1. Direction of travel.
        if (IsParamChanged(eParamProgressMode))
        {
            mProgressMode = std::clamp(IntOf(eParamProgressMode), 0, 3);
            if (mProgressMode == eProgressDown)
            {
                mAscending = false;
                mDirection = -1;
            }
            else if (IsPendulum())
            {
                // Up-down travel keeps the way it is going; the one-way modes force theirs.
                mDirection = mAscending ? 1 : -1;
            }
            else
            {
                mAscending = true;
                mDirection = 1;
            }
        }
        // 2, 3. Melodic pattern and octave placement.
        if (IsParamChanged(eParamMelodicPattern))
        {
            mPatternGenerator.SelectIndex(
                static_cast<uint32_t>(std::max(IntOf(eParamMelodicPattern), 0)));
            RestartSequence();
            RegenerateSequence(false);
        }
        if (IsParamChanged(eParamOctaveMode))
        {
            mPatternGenerator.octaveMode = std::clamp(IntOf(eParamOctaveMode), 0, 2);
            RegenerateSequence(false);
        }
    }
    // 4, 5. Pattern repeat and spread, also when their modulation moved.
    const float patternRepeatInput = ModulationInput(ioContext, eInputPatternRepeat);
    if (IsParamChanged(eParamPatternRepeat) || patternRepeatInput != mLastPatternRepeatInput)
    {
        // PrepareSteadyBlock compares against this stored input. Without the update each later
        // block would need the full preparation.
        mLastPatternRepeatInput = patternRepeatInput;
        SetPatternRepeat(static_cast<uint32_t>(
            GetParam(eParamPatternRepeat).GetModulatedValue(patternRepeatInput)));
    }
    const float spreadInput = ModulationInput(ioContext, eInputSpread);
    if (IsParamChanged(eParamSpread) || spreadInput != mLastSpreadInput)
    {
        mLastSpreadInput = spreadInput;
        mSpread = GetParam(eParamSpread).GetModulatedValue(spreadInput);
        // A part of an octave counts as a whole one: 2.3 gives 3 octaves, 1.0 gives 1.
        mSpreadOctaves = static_cast<uint32_t>(std::max(1.0f, std::ceil(mSpread)));
        // The rebuild waits for the next played step, so a spread that moves in many blocks costs
        // one rebuild per step.
        mRegenerate = true;
    }
    if (IsAnyParamChanged())
    {
        // 6. On and off.
        if (IsParamChanged(eParamOffOn))
            ApplyOffOnChange(GetParam(eParamOffOn).GetNormalized() > 0.5f);
        // 7. Hold.
        const bool holdModeChanged =
            IsParamChanged(eParamHoldMode) && (IntOf(eParamHoldMode) == 1) != mHoldAddMode;
        if (holdModeChanged || (IsParamChanged(eParamHold) &&
                                (GetParam(eParamHold).GetNormalized() > 0.5f) != mHoldOn))
            ApplyHoldChange(holdModeChanged);
        // 8. Repeats.
        if (IsParamChanged(eParamRepeatNote))
        {
            // The offset is counted in clock steps but applied to sequence positions, so it
            // depends on the repeats: 6 steps are 6 positions with one repeat and 3 with two.
            SetRepeatNote(IntOf(eParamRepeatNote));
            mStartOffset =
                static_cast<int32_t>(mStartOffsetSteps / static_cast<uint32_t>(mRepeatNote));
        }
        // 9. Bar period: the bar clock takes the index this parameter reports.
        if (IsParamChanged(eParamBarRetrigRates))
            mBarClock.SetParamValue(eParamRateSynced, PlainOf(eParamBarRetrigRates));
        // 10. Scale.
        if (IsParamChanged(eParamPitchScale) || IsParamChanged(eParamUserScale))
        {
            // Index 14, one past the built-in scales, selects the user mask.
            const int32_t scale = IntOf(eParamPitchScale);
            const uint32_t mask = scale >= 0 && scale < static_cast<int32_t>(kBuiltInScales.size())
                                      ? kBuiltInScales[static_cast<size_t>(scale)]
                                      : static_cast<uint32_t>(IntOf(eParamUserScale));
            mScaleTable = BuildScaleTable(mask);
        }
    }
    // 11, 12.
    if (IsArpOn())
        PrepareRunningStep(ioContext);
    // 13. The block's note events.
    if (const MidiEventQueue* input = ioContext.midiIn)
    {
        for (uint32_t i = 0; i < input->Size(); ++i)
        {
            const EngineMidiEvent& event = input->events[i];
            // Only statuses 0x80 to 0x9F, note-off and note-on, go further. Their low four bits
            // are the channel, so 0x93 is a note-on on channel 3.
            if (event.status >= 0xA0 || event.status < 0x80 || event.data1 > 127)
                continue;
            const auto channel = static_cast<uint8_t>(event.status & 0x0F);
            if (IsNoteOnEvent(event.status, event.data2))
                NoteIn(event.data1, event.data2, channel);
            else
                NoteOff(event.data1, event.data2, channel, false);
        }
    }
    // 14. Bar restarts.
    if (IntOf(eParamRetrigMode) == eRetrigBar && IsArpOn())
    {
        // The bar clock gets a copy without inputs and outputs. With the original it would take
        // the arpeggiator's modulation inputs for its own.
        ModuleProcessContext clockContext = ioContext;
        clockContext.inputs = nullptr;
        clockContext.outputs = nullptr;
        clockContext.numInputs = 0;
        clockContext.numOutputs = 0;
        dsp::RunModuleBlock(mBarClock, clockContext);
        // The note sounding at the bar line stops when the restarted pattern plays its first step.
        if (mBarClock.IsTicked() && !mSequence.empty() && !IsPatternExhausted() &&
            !mRestartedThisBlock)
            Restart();
    }
    // The pointer is valid for this call only. The base prepares last, after any restart made
    // above.
    mContext = nullptr;
    // 15. The clock's own parameters.
    return IGenerator::PrepareBlock(ioContext);
}

[[gnu::hot]] bool Arpeggiator::PrepareSteadyBlock(ModuleProcessContext& ioContext)
{
    // No parameter changed (the clock checked): only notes, moved modulation or a bar clock
    // need the whole preparation.
    if ((ioContext.midiIn != nullptr && ioContext.midiIn->Size() != 0) ||
        (IsArpOn() && IntOf(eParamRetrigMode) == eRetrigBar) ||
        ModulationInput(ioContext, eInputPatternRepeat) != mLastPatternRepeatInput ||
        ModulationInput(ioContext, eInputSpread) != mLastSpreadInput)
        return false;
    return ContinueSteadyBlock(ioContext);
}

// The part of PrepareBlock that every block needs. BeginBlock must run even with no notes, because
// it brings in the note-offs carried over from the last block.
bool Arpeggiator::ContinueSteadyBlock(ModuleProcessContext& ioContext)
{
    mWriter.BeginBlock(mOutput);
    mRestartedThisBlock = false;
    mHoldModeJustChanged = false;
    if (IsArpOn())
        PrepareRunningStep(ioContext);
    return true;
}

[[gnu::hot]] bool Arpeggiator::RepeatSteadyBlocks(uint32_t /*inBlocks*/)
{
    // Its blocks clear an empty queue and mark no note; nothing reads the clock's steps.
    if (!IsOutputAtRest() || mOutput.Size() != 0)
        return false;
    if (AreOutputsInUse())
        SetOutputParam(eParamCurrentMIDINote, kNoNote);
    return true;
}

[[gnu::hot]] float Arpeggiator::ModulationInput(const ModuleProcessContext& inContext,
                                                uint32_t inInput)
{
    return dsp::IsModulationConnected(inContext, inInput) ? inContext.inputs[inInput][0] : 0.0f;
}

// Step index before this block's clock, randomness, and the gate randomised around its
// setting. Only a running arpeggiator reads them, and every block it runs sets them first.
void Arpeggiator::PrepareRunningStep(const ModuleProcessContext& inContext)
{
    mLastStepIndex = StepIndexNow();
    mRandomAmount = ModulatedPlain(inContext, eParamRandomAmount, eInputRandomAmount);
    // The second random number picks the direction, the first the distance, so a long gate tends
    // to shrink and a short one to grow. Gate 0.8, first number 0.4 and amount 0.5 give 0.8 - 0.8
    // * 0.3 * 0.5 = 0.68 when the second is 0.5, and 0.8 + 0.2 * 0.3 * 0.5 = 0.83 when it is 0.9.
    // Both branches stay within 0 and 1; the modulation added next may not, hence the clamp.
    const float g = GetParam(eParamGate).GetNormalized();
    const float f = mGateRandom1 * 0.75f;
    float shaped =
        g > mGateRandom2 ? g - g * f * mRandomAmount : g + (1.0f - g) * f * mRandomAmount;
    if (dsp::IsModulationConnected(inContext, eInputGate))
        shaped += inContext.inputs[eInputGate][0];
    mGateLength = GetParam(eParamGate).NormalizedToPlain(std::clamp(shaped, 0.0f, 1.0f));
}

// Restarts and the deferred release come before the old note is stopped and the step chosen, since
// both can change which step is next. The random draws share one generator, so adding, removing or
// reordering one changes every later draw of a seeded render.
void Arpeggiator::PlayStep()
{
    const ModuleProcessContext& context = *mContext;
    if (mRegenerate)
    {
        RegenerateSequence(false);
        mRegenerate = false;
    }
    // An exhausted pattern leaves its last note alone: it ends with its gate or, at full gate,
    // when a later event stops it.
    if (mSequence.empty() || IsPatternExhausted())
        return;

    // Drawn once per step and then kept, so the gate stays steady within a step.
    // PrepareRunningStep uses them from the next block on.
    mGateRandom1 = NextUniform();
    mGateRandom2 = NextUniform();

    const auto everySteps = static_cast<uint32_t>(dsp::tables::StepRetrigRates[static_cast<size_t>(
        std::clamp(IntOf(eParamStepRetrigRates), 0, 15))]);
    // The count is read before it is raised: with a rate of 4 the steps see 0, 1, 2, 3, and the
    // next one sees 4 and restarts the pattern.
    if ((IntOf(eParamRetrigMode) == eRetrigSteps && mStepsSinceRestart >= everySteps) ||
        mKeyRetrigPending)
    {
        RestartSequence();
        mKeyRetrigPending = false;
    }
    ++mStepsSinceRestart;
    SetOutputParam(eParamCurrentStepPhaseInRhythmicPattern, 16.0f);

    if (mDeferredPending)
    {
        mDeferredPending = false;
        // The released key leaves the sequence here; the repeats left in its step are played
        // on the step the sequence then stands on.
        NoteOff(mDeferredNoteOff.note, mDeferredNoteOff.velocity, mDeferredNoteOff.channel, true);
    }
    // The old note-off goes out before the new note-on, which matters when both steps play the
    // same pitch. The sequence is tested again because the deferred release may have removed its
    // last note.
    StopPlayingNote(mPlaying.velocity);
    if (mSequence.empty())
        return;

    // Start offset and repeats.
    const auto offset =
        static_cast<uint32_t>(ModulatedPlain(context, eParamStartOffset, eInputStartOffset));
    mStartOffsetSteps = offset;
    mStartOffset = static_cast<int32_t>(offset / static_cast<uint32_t>(mRepeatNote));
    uint32_t index = 0;
    // The sequence advances when the repeats are used up, and also when it has not started yet,
    // whatever the counter says. The test of mStepCount avoids a modulo by zero.
    if (mRepeatCounter == 0 || mPosition == kNotStarted)
    {
        index = NextStep();
        if (mStepCount > 0)
            mPosition %= static_cast<uint32_t>(mStepCount);
    }
    else
    {
        index = CurrentIndex();
    }
    mRepeatCounter = (mRepeatCounter + 1) % static_cast<uint32_t>(mRepeatNote);
    // The sequence may have been rebuilt shorter since the position was set.
    if (index >= mSequence.size())
        index = 0;
    const ArpStep step = mSequence[index];
    mLastStep = step;
    mHasPlayed = true;

    // Random octave within the spread.
    int32_t shift = 0;
    // The chance grows with the amount, up to one step in three at full amount.
    if (NextUniform() < mRandomAmount / 3.0f)
    {
        const auto h = static_cast<int32_t>(mSpreadOctaves);
        const float v = NextUniform();
        // With 3 octaves, amount 1 and v = 0.9, i is round(0.9) = 1. If w is 0.7, j is 2; a step
        // in octave 1 then aims at octave 3, which wraps to 0, a shift of -12. The jump is at most
        // about half the spread plus one, so a single wrap is enough for a step octave inside the
        // spread.
        const auto i =
            static_cast<int32_t>(std::lround(static_cast<float>(h - 1) * mRandomAmount * v * 0.5f));
        const float w = NextUniform();
        const int32_t j = w * 2.0f > 1.0f ? i + 1 : -i - 1;
        int32_t target = j + step.octave;
        if (target < 0)
            target += h;
        else if (target >= h)
            target -= h;
        shift = 12 * (target - step.octave);
    }

    // Transpose and scale.
    const auto transpose =
        static_cast<int32_t>(ModulatedPlain(context, eParamTranspose, eInputTranspose));
    const int32_t note = ClampNote(step.note + shift + transpose);
    const int32_t root = std::clamp(IntOf(eParamScaleRootNote), 0, 11);
    // Adding 12 keeps the remainder from going negative: note 0 with root 11 gives class 1.
    const int32_t pitchClass = (note - root + 12) % 12;
    // The note moves by the distance between its class and the table entry. In major on root 0,
    // note 61 has class 1, which maps to 0, so 60 is played. Rounding up can pass 127, so the
    // result is clamped again.
    const uint8_t played = ClampNote(note + QuantizeToScale(mScaleTable, pitchClass) - pitchClass);

    // Velocity shaping and randomness.
    const float e = ModulatedPlain(context, eParamVelocityAmount, eInputVelocityAmount);
    // Shaping works on 0 to 126 and adds 1 at the end, so an input velocity of 1 to 127 never
    // becomes 0, which MIDI reads as a note-off. Velocity 100 with amount 0.5 gives 0.5 * 99 + 63
    // = 112.5, rounded to 113, and goes out as 114 without randomness.
    const float a = std::round((1.0f - std::fabs(e)) * static_cast<float>(step.velocity - 1) +
                               std::max(e, 0.0f) * 126.0f);
    // Between -1 and 1 times the amount: positive values pull the velocity towards 127, negative
    // ones towards 1.
    const float l = static_cast<float>(mRng.NextBits() * 0x1p-31 - 1.0) * mRandomAmount;
    const auto b =
        static_cast<int32_t>(std::round((1.0f - std::fabs(l)) * a + std::max(l, 0.0f) * 126.0f));
    const auto velocity = static_cast<uint8_t>((b + 1) & 127);

    mWriter.EmitNoteOn(step.channel, played, velocity);
    SetOutputParam(eParamCurrentMIDINote, static_cast<float>(played));
    // Both pitches are kept. The note-off must name the played one, while NoteOff and
    // ApplyHoldChange trace the source note back to its key.
    mPlaying = {step.note, step.velocity, step.channel, played, step.octave};
    mNoteSounding = true;
    mNoteOffSent = false;
}

// The gate end comes before the new step. After it, the note played in this block would be tested
// against the gate of the step before.
bool Arpeggiator::GenerateBlock(ModuleProcessContext& ioContext)
{
    mContext = &ioContext;
    // 1. After a set-up or reset the note that sounded stops.
    if (IsSetupChanged() && IsNoteSounding())
        StopPlayingNote(mPlaying.velocity);

    const float* phases = GetPhaseBuffer();
    const float* cycleStarts = GetCycleStartBuffer();
    const bool hasStep = ioContext.numFrames > 0 && phases != nullptr;

    // 2. Gate end.
    if (IsArpOn() && IsNoteSounding() && mGateLength < 1.0f && hasStep &&
        (mGateLength <= 0.0f || phases[0] > mGateLength || StepIndexNow() != mLastStepIndex))
    {
        // At full gate this is skipped and the note lasts until the next step replaces it. The
        // step index catches a gate end the phase jumped over: with gate 0.9, a phase going from
        // 0.88 to 0.02 never reads above 0.9, but the index has changed.
        mWriter.EmitNoteOff(mPlaying.channel, mPlaying.playedNote, mPlaying.velocity);
        mNoteOffSent = true;
        SetOutputParam(eParamCurrentMIDINote, kNoNote);
    }
    // 3. A new step.
    if (IsArpOn() && hasStep && cycleStarts[0] > 0.5f)
        PlayStep();
    // 4.
    if (!IsNoteSounding())
        SetOutputParam(eParamCurrentMIDINote, kNoNote);
    mContext = nullptr;
    return true;
}

// --- LegacyArpeggiatorAdapter ------------------------------------------------------------------

LegacyArpeggiatorAdapter::LegacyArpeggiatorAdapter(std::string inName)
    : Arpeggiator(std::move(inName), 1)
{
    // ApplyMode selects between these two by index, 0 or 1, so the melodic pattern parameter is
    // narrowed to two values to match.
    static constexpr int32_t kPatterns[] = {15, 16};
    mPatternGenerator.SetPatterns(kPatterns);
    DefineDiscreteParam(eParamMelodicPattern, 2, 0.0f, 1.0f);
    SetParamValue(eParamOctaveMode, 1.0f);
    // Takes the one extra place reserved through the base constructor.
    AddParams(kLegacyArpeggiatorParams);
    static constexpr int32_t kModes[] = {0, 1, 2, 3, 4, 5, 6};
    SetPatternTable(kModes);
}

LegacyArpeggiatorAdapter::~LegacyArpeggiatorAdapter() = default;

void LegacyArpeggiatorAdapter::SetPatternTable(std::span<const int32_t> inModes)
{
    // An empty table still leaves the parameter one value; PrepareBlock then finds no entry for
    // index 0 and uses mode 0.
    mPatternTable.assign(inModes.begin(), inModes.end());
    DefineDiscreteParam(eParamPattern,
                        static_cast<uint32_t>(std::max<size_t>(mPatternTable.size(), 1)), 0.0f,
                        1.0f);
}

// Writes the travel, sorting and repeat state directly instead of through the arpeggiator's
// parameters. Every mode sets the sort mode and both flags, so nothing of the mode before remains.
void LegacyArpeggiatorAdapter::ApplyMode(int32_t inMode)
{
    const int32_t c = inMode;
    mPatternGenerator.sortMode = MelodicPatternGenerator::eSortByPitch;
    switch (c)
    {
    case 1:
        mProgressMode = eProgressDown;
        mDirection = -1;
        mAscending = false;
        break;
    case 2:
    case 3:
        mProgressMode = eProgressUp;
        mDirection = 1;
        mAscending = true;
        mPatternGenerator.sortMode = c == 2 ? MelodicPatternGenerator::eSortAsPlayed
                                            : MelodicPatternGenerator::eSortReversed;
        break;
    case 4:
    case 5:
        mProgressMode = eProgressUpDown;
        // Modes 4 and 5 go on in the current direction, so switching between them does not turn
        // the pattern round.
        mDirection = mAscending ? 1 : -1;
        break;
    default:
        mProgressMode = eProgressUp;
        mDirection = 1;
        mAscending = true;
        break;
    }
    mRepeatEnds = c == 4;
    mRandomOrder = c == 6;
    const uint32_t pattern = c == 7 ? 1u : 0u;
    // The parameter is set to agree with the pattern, but the base has already handled its
    // parameters in this block, so the pattern is also selected directly and the sequence rebuilt.
    SetParamNormalized(eParamMelodicPattern, pattern == 1 ? 1.0f : 0.0f);
    mPatternGenerator.SelectIndex(pattern);
    RegenerateSequence(false);
}

bool LegacyArpeggiatorAdapter::PrepareBlock(ModuleProcessContext& ioContext)
{
    // The base goes first because it derives direction from its own progress parameter. When both
    // change in one block, the mode applied afterwards wins.
    const bool prepared = Arpeggiator::PrepareBlock(ioContext);
    if (IsParamChanged(eParamPattern))
    {
        const int32_t index = IntOf(eParamPattern);
        const int32_t mode = index >= 0 && index < static_cast<int32_t>(mPatternTable.size())
                                 ? mPatternTable[static_cast<size_t>(index)]
                                 : 0;
        ApplyMode(mode);
    }
    return prepared;
}
} // namespace Talvesk::engine
