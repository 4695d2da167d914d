#pragma once
// How companion strips follow a free piano roll: they are told of every note list the roll
// shows and of every range change. A listener attaches once, after the whole GUI is built. Each
// side lets go of the other when it goes first: a listener destroyed first leaves the roll's
// list, and a roll destroyed first clears its listeners' roll pointer.
#include <cstddef>

#include "jucetalvesklib/src/widgets/rolls/FreeNotes.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
template <size_t N> class FreePianoRoll;

template <size_t N> class FreePianoRollListener
{
public:
    FreePianoRollListener() = default;
    FreePianoRollListener(const FreePianoRollListener&) = delete;
    FreePianoRollListener& operator=(const FreePianoRollListener&) = delete;

    virtual void OnNotesChanged(const FreeNoteList<N>& inNotes) = 0;
    virtual void OnRangeChanged(FreeRange inRange) = 0;

    // Null until attached, and again once the roll is gone.
    FreePianoRoll<N>* GetRoll() const { return mRoll; }

protected:
    // Not virtual: nobody deletes a companion through this base.
    ~FreePianoRollListener()
    {
        if (mRoll != nullptr)
            mRoll->DetachListener(this);
    }

private:
    friend class FreePianoRoll<N>;
    FreePianoRoll<N>* mRoll = nullptr;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
