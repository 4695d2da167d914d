#pragma once
// A bounded list of notes in insertion order, kept in a fixed array so that the arpeggiator's
// note bookkeeping never allocates. Removing an entry closes the gap.
#include <array>
#include <cstdint>
#include <utility>

namespace Talvesk::engine
{
struct NoteStackEntry
{
    uint8_t note = 0;
    uint8_t velocity = 0;
    uint8_t channel = 0;
};

class NoteStack
{
public:
    static constexpr uint32_t kCapacity = 128;
    // Entries dropped at once when a full stack takes a new entry with discardOldest.
    static constexpr uint32_t kDiscardCount = 32;

    // Appends inEntry. A full stack either drops its 32 oldest entries first (inDiscardOldest)
    // or refuses the entry (answers false). Runs on the audio thread: nothing is logged here,
    // both cases are counted for the owner to report from the message side.
    bool Push(const NoteStackEntry& inEntry, bool inDiscardOldest);
    // Removes entry inIndex (ignored past the end).
    void RemoveAt(uint32_t inIndex);
    // Index of the first entry with that note and channel, -1 when there is none.
    int32_t Find(uint8_t inNote, uint8_t inChannel) const;
    bool Contains(uint8_t inNote, uint8_t inChannel) const { return Find(inNote, inChannel) >= 0; }
    void Clear() { mCount = 0; }

    // Entries refused and entries discarded since the last call; the counts restart at 0.
    uint64_t TakeRefused() { return std::exchange(mRefused, 0); }
    uint64_t TakeDiscarded() { return std::exchange(mDiscarded, 0); }

    uint32_t Size() const { return mCount; }
    bool IsEmpty() const { return mCount == 0; }
    const NoteStackEntry& operator[](uint32_t inIndex) const { return mEntries[inIndex]; }
    NoteStackEntry& operator[](uint32_t inIndex) { return mEntries[inIndex]; }

private:
    std::array<NoteStackEntry, kCapacity> mEntries{};
    uint32_t mCount = 0;
    uint64_t mRefused = 0;
    uint64_t mDiscarded = 0;
};
} // namespace Talvesk::engine
