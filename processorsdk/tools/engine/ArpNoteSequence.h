#pragma once
// The arpeggiator's note bookkeeping and step order.
//
// SequenceStepGenerator is the step-order state machine: up, down, up-down and down-up over a
// sequence of a given length, with optional repeated end steps, random order and a start offset.
// ArpNoteSequence turns the notes to arpeggiate into that sequence: octave spread (before the
// sort, after it, or after the melodic pattern), sorting, and a melodic pattern from the
// pattern table. Everything runs on the audio thread: the lists are fixed arrays or vectors
// reserved at construction for the largest sequence the bounds allow, so no call allocates.
#include "processorsdk/tools/dsp/generators/GeneratorRandom.h"
#include "processorsdk/tools/dsp/tables/ArpPatternGenerators.h"
#include "processorsdk/tools/engine/NoteStack.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Talvesk::engine
{
// One step of a generated sequence.
struct ArpStep
{
    uint8_t note = 0;
    uint8_t velocity = 0;
    uint8_t channel = 0;
    uint8_t octave = 0; // octaves added by the spread; 0 for a played note
};

class SequenceStepGenerator
{
public:
    enum EProgressMode : int32_t
    {
        eProgressUp = 0,
        eProgressDown = 1,
        eProgressUpDown = 2,
        eProgressDownUp = 3,
    };
    static constexpr uint32_t kNotStarted = 0xFFFFFFFFu;

    SequenceStepGenerator();
    virtual ~SequenceStepGenerator();
    SequenceStepGenerator(const SequenceStepGenerator&) = default;
    SequenceStepGenerator& operator=(const SequenceStepGenerator&) = default;

    virtual void SetStartOffset(uint32_t inSteps) { mStartOffset = static_cast<int32_t>(inSteps); }
    // Index of the next step. Only while the sequence holds at least one step (0 otherwise).
    uint32_t NextStep();
    // Index of the step the position stands on now (the one NextStep answered last).
    uint32_t CurrentIndex() const;
    // Back to the first step: position state only.
    virtual void RestartSequence();

    // Replaces the clock seed of the random order (tests); 0 is replaced by a fixed seed.
    void SetRandomSeed(uint32_t inSeed) { mRandom.Seed(inSeed); }

    int32_t GetStepCount() const { return mStepCount; }
    int32_t GetProgressMode() const { return mProgressMode; }
    uint32_t GetPosition() const { return mPosition; }
    int32_t GetDirection() const { return mDirection; }
    bool GetRepeatEnds() const { return mRepeatEnds; }
    bool IsAscending() const { return mAscending; }
    uint32_t GetCycleCount() const { return mCycleCount; }
    bool IsCycleCompleted() const { return mCycleCompleted; }
    bool IsRandomOrder() const { return mRandomOrder; }
    int32_t GetStartOffset() const { return mStartOffset; }

    void SetStepCount(int32_t inCount) { mStepCount = inCount; }
    void SetProgressMode(int32_t inMode) { mProgressMode = inMode; }
    void SetDirection(int32_t inDirection) { mDirection = inDirection; }
    void SetAscending(bool inAscending) { mAscending = inAscending; }
    void SetRepeatEnds(bool inRepeatEnds) { mRepeatEnds = inRepeatEnds; }
    void SetRandomOrder(bool inRandomOrder) { mRandomOrder = inRandomOrder; }

protected:
    bool IsPendulum() const
    {
        return mProgressMode == eProgressUpDown || mProgressMode == eProgressDownUp;
    }

    int32_t mStepCount = 1;
    int32_t mProgressMode = eProgressUp;
    uint32_t mPosition = 0;
    int32_t mDirection = 1;
    bool mRepeatEnds = false;
    bool mAscending = true;
    uint32_t mCycleCount = 0;
    bool mCycleCompleted = false;
    dsp::XorShift32 mRandom;
    bool mRandomOrder = false;
    int32_t mStartOffset = 0;
};

// The selectable melodic patterns and the rules that build a sequence from a set of notes.
class MelodicPatternGenerator
{
public:
    static constexpr uint32_t kMaxPatterns = 32;
    // Identifier selected at construction (ascending).
    static constexpr int32_t kDefaultPattern = 15;
    // Bounds of the lists: 128 notes, spread up to 5 octaves, patterns of at most 8 steps per
    // note.
    static constexpr uint32_t kMaxNotes = NoteStack::kCapacity;
    static constexpr uint32_t kMaxOctaves = 5;
    static constexpr uint32_t kMaxWorkSteps = kMaxNotes * kMaxOctaves;
    static constexpr uint32_t kMaxSequenceSteps = 8 * kMaxWorkSteps;

    enum EOctaveMode : int32_t
    {
        eOctavesBeforeSort = 0,
        eOctavesAfterPattern = 1,
        eOctavesAfterSort = 2,
    };
    enum ESortMode : int32_t
    {
        eSortByPitch = 0,
        eSortAsPlayed = 1,
        eSortReversed = 2,
    };

    MelodicPatternGenerator();

    // Not while processing. The identifiers are looked up in the pattern table; identifiers it
    // does not know are left out. The selection moves to the first entry.
    void SetPatterns(std::span<const int32_t> inIdentifiers);
    // Selects the pattern at inIndex of the selectable list, the first one when inIndex is out
    // of range.
    void SelectIndex(uint32_t inIndex);
    // Selects a pattern of the table by identifier; false (selection kept) for an unknown one.
    bool SelectIdentifier(int32_t inIdentifier);

    // Fills outSequence (emptied first) from inNotes with inSpread octaves.
    void GenerateSequence(const NoteStack& inNotes, float inSpread,
                          std::vector<ArpStep>& outSequence);

    uint32_t GetPatternCount() const { return mPatternCount; }
    int32_t GetPatternIdentifier(uint32_t inIndex) const { return mIdentifiers[inIndex]; }
    int32_t GetSelectedIdentifier() const { return mSelectedIdentifier; }
    const std::vector<uint16_t>& GetLastPositions() const { return mPositions; }
    // The random pattern's order (tests; the engine seeds it at construction).
    void SetRandomSeed(uint32_t inSeed) { mPatternRandom = inSeed != 0 ? inSeed : 0x9E3779B9u; }

    int32_t octaveMode = eOctavesBeforeSort;
    int32_t sortMode = eSortByPitch;

private:
    void ExpandOctaves(uint32_t inPlayed, uint32_t inOctaves, uint32_t inExtra);
    void SortByPitch();

    std::array<dsp::tables::ArpPatternFunction, kMaxPatterns> mFunctions{};
    std::array<int32_t, kMaxPatterns> mIdentifiers{};
    uint32_t mPatternCount = 0;
    dsp::tables::ArpPatternFunction mSelected = nullptr;
    uint32_t mPatternRandom; // the random pattern's state, from the engine seed
    int32_t mSelectedIdentifier = kDefaultPattern;
    std::vector<uint16_t> mPositions;
    std::vector<ArpStep> mWork;
    std::vector<ArpStep> mSortScratch;
};

class ArpNoteSequence : public SequenceStepGenerator
{
public:
    // The arpeggiator's selectable melodic patterns.
    static constexpr std::array<int32_t, 16> kDefaultPatterns{15, 2, 3,  1,  4,  5,  6,  7,
                                                              8,  9, 10, 11, 12, 13, 14, 17};

    ArpNoteSequence();
    ~ArpNoteSequence() override;
    ArpNoteSequence(const ArpNoteSequence&) = default;
    ArpNoteSequence& operator=(const ArpNoteSequence&) = default;

    // Start offset in played steps; the position offset is that divided by the repeat count.
    void SetStartOffset(uint32_t inSteps) override;
    // Builds the sequence anew from the notes. With inKeepPosition (and a sequence of more than
    // one step, a step played and a running position) the next step continues after the step
    // played last, in the new order.
    void RegenerateSequence(bool inKeepPosition);
    // Restart, and the notes and the sequence emptied.
    void ResetSequence();

    MelodicPatternGenerator& GetPatternGenerator() { return mPatternGenerator; }
    NoteStack& GetNotes() { return mNotes; }
    const NoteStack& GetNotes() const { return mNotes; }
    const std::vector<ArpStep>& GetSequence() const { return mSequence; }
    const ArpStep& GetLastStep() const { return mLastStep; }
    bool HasPlayed() const { return mHasPlayed; }
    float GetSpread() const { return mSpread; }
    int32_t GetRepeatNote() const { return mRepeatNote; }
    uint32_t GetRepeatCounter() const { return mRepeatCounter; }
    uint32_t GetStartOffsetSteps() const { return mStartOffsetSteps; }

    void SetSpread(float inSpread) { mSpread = inSpread; }
    // At least 1.
    void SetRepeatNote(int32_t inRepeat) { mRepeatNote = inRepeat < 1 ? 1 : inRepeat; }
    void SetPatternRepeat(uint32_t inCount)
    {
        mPatternRepeatCount = inCount;
        mPatternRepeatOn = inCount != 0;
    }
    // All cycles asked for are played: the last step completed the last of them.
    bool IsPatternExhausted() const
    {
        return mPatternRepeatOn && mCycleCount >= mPatternRepeatCount && mCycleCompleted &&
               mRepeatCounter == 0;
    }

protected:
    MelodicPatternGenerator mPatternGenerator;
    NoteStack mNotes;
    std::vector<ArpStep> mSequence;
    ArpStep mLastStep;
    bool mHasPlayed = false;
    float mSpread = 1.0f;
    uint32_t mPatternRepeatCount = 0;
    bool mPatternRepeatOn = false;
    int32_t mRepeatNote = 1;
    uint32_t mRepeatCounter = 0;
    uint32_t mStartOffsetSteps = 0;
};
} // namespace Talvesk::engine
