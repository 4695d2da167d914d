/*
 * Turns held notes into a list of steps and walks through it. RegenerateSequence has the pattern
 * generator expand, sort and order mNotes into mSequence, then sets mStepCount, the length that
 * NextStep works with. NextStep moves mPosition by mDirection and answers an index into that list.
 * The position outlives a rebuild, so RegenerateSequence can move it to where the last played step
 * now stands.
 */
#include "processorsdk/tools/engine/ArpNoteSequence.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::engine
{
namespace
{
uint8_t RaiseNote(uint8_t inNote, uint32_t inOctaves)
{
    // Notes past the top collapse onto 127: 120 raised by one octave would be 132.
    const uint32_t raised = inNote + 12u * inOctaves;
    return static_cast<uint8_t>(raised > 127u ? 127u : raised);
}
} // namespace

// --- SequenceStepGenerator ---------------------------------------------------------------------

SequenceStepGenerator::SequenceStepGenerator() : mRandom(dsp::DrawRandomSeed()) {}

SequenceStepGenerator::~SequenceStepGenerator() = default;

uint32_t SequenceStepGenerator::NextStep()
{
    const int32_t count = mStepCount;
    if (count <= 0)
    {
        mPosition = 0;
        return 0;
    }
    const auto a = static_cast<uint32_t>(count);
    const uint32_t last = a - 1;

    if (mRandomOrder)
    {
        const uint32_t x = mRandom.NextBits();
        // Scales 32 random bits to 0..last and rounds: with last = 3, x = 0x80000000 gives 1.5,
        // hence step 2. This path leaves the direction, the cycle state and the start offset out.
        mPosition = static_cast<uint32_t>(std::lround(x * 0x1p-32 * last));
        return mPosition > last ? last : mPosition;
    }

    if (mPosition == kNotStarted)
    {
        const bool startAtTop = mProgressMode == eProgressDown || mProgressMode == eProgressDownUp;
        mPosition = startAtTop ? last : 0;
    }
    else
    {
        if (IsPendulum())
        {
            // The turn is tested on the index actually played, offset included. Direction 0 is the
            // one extra play of an end step. Up-down over 4 steps gives 0 1 2 3 2 1 0, or 0 1 2 3
            // 3 2 1 0 0 with repeated ends.
            const uint32_t e = (mPosition + static_cast<uint32_t>(mStartOffset)) % a;
            if (mAscending && e == last)
            {
                if (!mRepeatEnds || mDirection == 0)
                {
                    mAscending = false;
                    mDirection = -1;
                }
                else
                {
                    mDirection = 0;
                }
            }
            else if (!mAscending && e == 0)
            {
                if (mDirection == 0 || !mRepeatEnds)
                {
                    mAscending = true;
                    mDirection = 1;
                }
                else
                {
                    mDirection = 0;
                }
            }
        }
        // Adding count keeps the sum from going below 0 when the direction is -1: from 0 with 4
        // steps it gives 3. The position is not reduced here, so readers take it modulo the step
        // count.
        mPosition = mPosition + static_cast<uint32_t>(mDirection + count);
        // The end of a cycle is judged without the start offset. Upwards over 4 steps with offset
        // 1 the indexes are 1 2 3 0, and the cycle completes on the fourth step, where the
        // position is 3 and the index 0.
        const uint32_t landed = mPosition % a;
        const bool completed =
            (landed == 0 && (mProgressMode == eProgressDown ||
                             (mProgressMode == eProgressUpDown && !mAscending))) ||
            (landed == last &&
             (mProgressMode == eProgressUp || (mProgressMode == eProgressDownUp && mAscending)));
        mCycleCompleted = completed;
        if (completed)
            ++mCycleCount;
    }
    return (mPosition + static_cast<uint32_t>(mStartOffset)) % a;
}

uint32_t SequenceStepGenerator::CurrentIndex() const
{
    if (mStepCount <= 0 || mPosition == kNotStarted)
        return 0;
    const auto a = static_cast<uint32_t>(mStepCount);
    // Random positions carry no start offset, just as in NextStep. The modulo keeps the index in
    // range after the step count shrinks.
    if (mRandomOrder)
        return mPosition % a;
    return (mPosition + static_cast<uint32_t>(mStartOffset)) % a;
}

void SequenceStepGenerator::RestartSequence()
{
    // This value makes NextStep answer the starting step without moving first. Direction and
    // mAscending are derived from the mode here; SetProgressMode alone leaves them as they were.
    mPosition = kNotStarted;
    mCycleCount = 0;
    mCycleCompleted = false;
    mAscending = mProgressMode == eProgressUp || mProgressMode == eProgressUpDown;
    mDirection = (mProgressMode == eProgressDown || mProgressMode == eProgressDownUp) ? -1 : 1;
}

// --- MelodicPatternGenerator -------------------------------------------------------------------

MelodicPatternGenerator::MelodicPatternGenerator() : mPatternRandom(dsp::DrawRandomSeed())
{
    mPositions.reserve(kMaxSequenceSteps);
    mWork.reserve(kMaxWorkSteps);
    mSortScratch.reserve(kMaxWorkSteps);
    SelectIdentifier(kDefaultPattern);
}

void MelodicPatternGenerator::SetPatterns(std::span<const int32_t> inIdentifiers)
{
    mPatternCount = 0;
    for (const int32_t identifier : inIdentifiers)
    {
        const dsp::tables::ArpPatternFunction function = dsp::tables::FindArpPattern(identifier);
        // Skipped identifiers leave no gap, so later ones move down an index. If none is accepted,
        // SelectIndex(0) does nothing and the earlier selection stays.
        if (function == nullptr || mPatternCount >= kMaxPatterns)
            continue;
        mFunctions[mPatternCount] = function;
        mIdentifiers[mPatternCount] = identifier;
        ++mPatternCount;
    }
    SelectIndex(0);
}

void MelodicPatternGenerator::SelectIndex(uint32_t inIndex)
{
    if (mPatternCount == 0)
        return;
    if (inIndex >= mPatternCount)
        inIndex = 0;
    mSelected = mFunctions[inIndex];
    mSelectedIdentifier = mIdentifiers[inIndex];
}

bool MelodicPatternGenerator::SelectIdentifier(int32_t inIdentifier)
{
    const dsp::tables::ArpPatternFunction function = dsp::tables::FindArpPattern(inIdentifier);
    if (function == nullptr)
        return false;
    mSelected = function;
    mSelectedIdentifier = inIdentifier;
    return true;
}

void MelodicPatternGenerator::ExpandOctaves(uint32_t inPlayed, uint32_t inOctaves, uint32_t inExtra)
{
    for (uint32_t a = 1; a < inOctaves; ++a)
        for (uint32_t i = 0; i < inPlayed; ++i)
        {
            // Reads just the first inPlayed entries, so each octave is raised from the played
            // notes and not from a copy already raised.
            ArpStep step = mWork[i];
            step.note = RaiseNote(step.note, a);
            step.octave = static_cast<uint8_t>(a);
            mWork.push_back(step);
        }
    for (uint32_t i = 0; i < inExtra && i < inPlayed; ++i)
    {
        ArpStep step = mWork[i];
        step.note = RaiseNote(step.note, inOctaves);
        step.octave = static_cast<uint8_t>(inOctaves);
        mWork.push_back(step);
    }
}

// A counting sort over the 128 note numbers: stable, and without the temporary buffer that the
// library's stable sort would allocate.
void MelodicPatternGenerator::SortByPitch()
{
    // After the running sum, starts[n] is the number of steps below note n, which is where note n
    // begins. For 64, 60, 64 note 60 goes to slot 0 and the two 64s to 1 and 2 in their old order.
    // The 129th entry takes the count of note 127.
    std::array<uint32_t, 129> starts{};
    for (const ArpStep& step : mWork)
        ++starts[static_cast<size_t>(step.note & 0x7F) + 1];
    for (size_t i = 1; i < starts.size(); ++i)
        starts[i] += starts[i - 1];
    mSortScratch.resize(mWork.size());
    for (const ArpStep& step : mWork)
        mSortScratch[starts[step.note & 0x7F]++] = step;
    mWork.swap(mSortScratch);
}

void MelodicPatternGenerator::GenerateSequence(const NoteStack& inNotes, float inSpread,
                                               std::vector<ArpStep>& outSequence)
{
    outSequence.clear();
    mPositions.clear();
    mWork.clear();
    // The list bounds rest on a spread of 1 to 5 octaves.
    const float spread = std::clamp(std::isfinite(inSpread) ? inSpread : 1.0f, 1.0f,
                                    static_cast<float>(kMaxOctaves));
    const uint32_t n = std::min(inNotes.Size(), kMaxNotes);
    const auto octaves = static_cast<uint32_t>(std::floor(spread));
    const float fraction = spread - static_cast<float>(octaves);
    // The fractional octave adds that share of the notes: 4 notes at spread 2.5 give 2 full
    // octaves and 2 extra steps, 10 in all.
    const auto extra = static_cast<uint32_t>(std::lround(static_cast<float>(n) * fraction));

    for (uint32_t i = 0; i < n; ++i)
        mWork.push_back({inNotes[i].note, inNotes[i].velocity, inNotes[i].channel, 0});

    // The place of this call decides the order. Notes 60 and 76 over two octaves, sorted by pitch,
    // give 60 72 76 88 when expanded here, but 60 76 72 88 when expanded after the sort.
    if (octaveMode == eOctavesBeforeSort)
        ExpandOctaves(n, octaves, extra);

    if (sortMode == eSortByPitch)
        SortByPitch();
    else if (sortMode == eSortReversed)
        std::reverse(mWork.begin(), mWork.end());

    if (octaveMode == eOctavesAfterSort)
        ExpandOctaves(n, octaves, extra);

    if (mSelected != nullptr && !mWork.empty())
        mSelected(static_cast<uint16_t>(mWork.size()), mPositions, mPatternRandom);
    for (const uint16_t position : mPositions)
        if (position < mWork.size())
            outSequence.push_back(mWork[position]);

    if (octaveMode == eOctavesAfterPattern)
    {
        // Taken before the loop because outSequence grows inside it.
        const size_t patternSteps = outSequence.size();
        for (uint32_t a = 1; a < octaves; ++a)
            for (size_t i = 0; i < patternSteps; ++i)
            {
                ArpStep step = outSequence[i];
                step.note = RaiseNote(step.note, a);
                step.octave = static_cast<uint8_t>(a);
                outSequence.push_back(step);
            }
        const auto lastExtra =
            static_cast<size_t>(std::lround(static_cast<float>(mWork.size()) * fraction));
        for (size_t i = 0; i < lastExtra && i < mPositions.size(); ++i)
        {
            const uint16_t position = mPositions[i];
            if (position >= mWork.size())
                continue;
            ArpStep step = mWork[position];
            step.note = RaiseNote(step.note, octaves);
            step.octave = static_cast<uint8_t>(octaves);
            outSequence.push_back(step);
        }
    }
}

// --- ArpNoteSequence ---------------------------------------------------------------------------

ArpNoteSequence::ArpNoteSequence()
{
    mSequence.reserve(MelodicPatternGenerator::kMaxSequenceSteps);
    mPatternGenerator.SetPatterns(kDefaultPatterns);
    mPatternGenerator.SelectIdentifier(MelodicPatternGenerator::kDefaultPattern);
}

ArpNoteSequence::~ArpNoteSequence() = default;

void ArpNoteSequence::SetStartOffset(uint32_t inSteps)
{
    mStartOffsetSteps = inSteps;
    // 7 steps with a repeat of 3 give offset 2; ResetSequence puts the remainder 1 in
    // mRepeatCounter. A later SetRepeatNote does not recompute this offset.
    mStartOffset = static_cast<int32_t>(inSteps / static_cast<uint32_t>(mRepeatNote));
}

void ArpNoteSequence::RegenerateSequence(bool inKeepPosition)
{
    mPatternGenerator.GenerateSequence(mNotes, mSpread, mSequence);
    mStepCount = static_cast<int32_t>(mSequence.size());
    const uint32_t count = static_cast<uint32_t>(mStepCount);
    // A restarted sequence has no position to keep: it begins at its first step.
    if (!inKeepPosition || count <= 1 || !mHasPlayed || mPosition == kNotStarted)
        return;

    for (uint32_t i = 0; i < count; ++i)
    {
        // The octave is compared too, since notes clamped to 127 can come from different octaves.
        if (mSequence[i].note == mLastStep.note && mSequence[i].octave == mLastStep.octave)
        {
            mPosition = i;
            // Direction 0 means an end step was being repeated. Its note may now stand
            // mid-sequence, where NextStep finds no end to turn at and would stay on the same
            // step, so the turn is made here.
            if (mDirection == 0)
            {
                mDirection = mAscending ? -1 : 1;
                mAscending = !mAscending;
            }
            return;
        }
    }

    if (IsPendulum() && !mRepeatEnds)
    {
        if (mPosition == count)
        {
            mAscending = true;
            mPosition = count - 2;
            mDirection = 1;
            return;
        }
        if (mPosition == 0)
        {
            mAscending = false;
            mPosition = 1;
            mDirection = -1;
            return;
        }
    }
    if (mAscending)
    {
        if (mDirection != 0)
        {
            // Stepping back one lets the next upward move land on the index held now: position 1
            // of 3 becomes 0, and NextStep goes to 1.
            mPosition = mPosition < count ? (mPosition - 1 + count) % count : count - 1;
        }
        else
        {
            mPosition = mPosition == 0 ? count - 1 : mPosition - 1;
            mDirection = 1;
        }
    }
    else if (mDirection == 0)
    {
        mPosition = 0;
        mDirection = -1;
    }
}

void ArpNoteSequence::ResetSequence()
{
    RestartSequence();
    mNotes.Clear();
    mSequence.clear();
    mStepCount = 0;
    mHasPlayed = false;
    mRepeatCounter = mStartOffsetSteps % static_cast<uint32_t>(mRepeatNote);
}
} // namespace Talvesk::engine
