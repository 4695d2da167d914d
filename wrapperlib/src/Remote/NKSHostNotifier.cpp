#include "wrapperlib/src/Remote/NKSHostNotifier.h"

namespace Talvesk::WrapperLib
{
NKSHostNotifier::NKSHostNotifier()
{
    mColours.fill(kNoColour);
    mPressed.fill(false);
}

void NKSHostNotifier::SetHost(IHost* inHost)
{
    mHost = inHost;
    if (mHost == nullptr)
        return;
    // A host that attaches late gets the colours set before.
    for (uint32_t note = 0; note < mColours.size(); ++note)
        if (mColours[note] != kNoColour)
            mHost->SetKeyColour(static_cast<uint8_t>(note), mColours[note]);
}

void NKSHostNotifier::SetNoteColour(uint32_t inNote, int32_t inColour)
{
    if (inNote >= mColours.size() || mColours[inNote] == inColour)
        return;
    mColours[inNote] = inColour;
    if (mHost)
        mHost->SetKeyColour(static_cast<uint8_t>(inNote), inColour);
}

int32_t NKSHostNotifier::GetNoteColour(uint32_t inNote) const
{
    return inNote < mColours.size() ? mColours[inNote] : kNoColour;
}

void NKSHostNotifier::NotifyNote(uint32_t inNote, bool inPressed)
{
    if (inNote >= mPressed.size())
        return;
    mPressed[inNote] = inPressed;
    if (mHost)
        mHost->NoteEvent(static_cast<uint8_t>(inNote), inPressed);
}

bool NKSHostNotifier::IsNotePressed(uint32_t inNote) const
{
    return inNote < mPressed.size() && mPressed[inNote];
}
} // namespace Talvesk::WrapperLib
