/*
 * Live entries stay packed at the front of the array, oldest first, so both ways of removing shift
 * later ones down.
 */
#include "processorsdk/tools/engine/NoteStack.h"

#include <algorithm>

namespace Talvesk::engine
{
bool NoteStack::Push(const NoteStackEntry& inEntry, bool inDiscardOldest)
{
    if (mCount >= kCapacity)
    {
        if (!inDiscardOldest)
        {
            ++mRefused;
            return false;
        }
        // The ranges overlap, which std::copy allows towards the front: entries 32..127 land in
        // 0..95, the new one at 96.
        std::copy(mEntries.begin() + kDiscardCount, mEntries.begin() + mCount, mEntries.begin());
        mCount -= kDiscardCount;
        mDiscarded += kDiscardCount;
    }
    mEntries[mCount++] = inEntry;
    return true;
}

void NoteStack::RemoveAt(uint32_t inIndex)
{
    // Also covers an empty stack, whose count would otherwise wrap below 0.
    if (inIndex >= mCount)
        return;
    std::copy(mEntries.begin() + inIndex + 1, mEntries.begin() + mCount,
              mEntries.begin() + inIndex);
    --mCount;
}

int32_t NoteStack::Find(uint8_t inNote, uint8_t inChannel) const
{
    // Push accepts duplicates; the oldest match wins.
    for (uint32_t i = 0; i < mCount; ++i)
        if (mEntries[i].note == inNote && mEntries[i].channel == inChannel)
            return static_cast<int32_t>(i);
    return -1;
}
} // namespace Talvesk::engine
