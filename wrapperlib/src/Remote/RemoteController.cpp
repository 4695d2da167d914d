#include "wrapperlib/src/Remote/RemoteController.h"

namespace Talvesk::WrapperLib
{
RemoteController::RemoteController(std::string inConsoleName)
    : mConsoleName(std::move(inConsoleName))
{
}

void RemoteController::SetNoteHeld(uint32_t inNote, bool inHeld)
{
    if (inNote >= mHeldNotes.size())
        return;
    std::lock_guard<std::mutex> lock(mMutex);
    mHeldNotes.set(inNote, inHeld);
}

bool RemoteController::IsNoteHeld(uint32_t inNote) const
{
    if (inNote >= mHeldNotes.size())
        return false;
    std::lock_guard<std::mutex> lock(mMutex);
    return mHeldNotes.test(inNote);
}

std::bitset<128> RemoteController::GetHeldNotes() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mHeldNotes;
}
} // namespace Talvesk::WrapperLib
