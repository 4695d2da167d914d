/*
 * Keeps notes in the order they were pushed, packed from index 0 to mCount - 1. Push does not look
 * for duplicates, and Find answers the oldest match.
 */
#include "processorsdk/tools/engine/ArpNoteStack.h"

#include "basictools/log/CLog.h"

#include <algorithm>

namespace Talvesk::engine
{
bool NoteStack::Push(const NoteStackEntry& inEntry, bool inDiscardOldest)
{
    if (mCount >= kCapacity)
    {
        if (!inDiscardOldest)
        {
            TLOG("audio_engine", eLogError, "NoteStack is full, note could not be push");
            return false;
        }
        // Drops the oldest entries from the front; the rest keep their order but move down, so
        // indexes taken earlier no longer fit.
        std::copy(mEntries.begin() + kDiscardCount, mEntries.begin() + mCount, mEntries.begin());
        mCount -= kDiscardCount;
        TLOG("audio_engine", eLogNotice, "NoteStack is full, discarding 25% of the queue");
    }
    mEntries[mCount++] = inEntry;
    return true;
}

void NoteStack::RemoveAt(uint32_t inIndex)
{
    // Also catches a -1 from Find, which becomes a huge index once converted to uint32_t.
    if (inIndex >= mCount)
        return;
    std::copy(mEntries.begin() + inIndex + 1, mEntries.begin() + mCount,
              mEntries.begin() + inIndex);
    --mCount;
}

int32_t NoteStack::Find(uint8_t inNote, uint8_t inChannel) const
{
    for (uint32_t i = 0; i < mCount; ++i)
        if (mEntries[i].note == inNote && mEntries[i].channel == inChannel)
            return static_cast<int32_t>(i);
    return -1;
}
} // namespace Talvesk::engine
