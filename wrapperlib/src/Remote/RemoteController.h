#pragma once
// The text command console's controller as the controller core sees it: created by the
// controller's factory operation under the console name, and keeping the set of MIDI notes the
// engine reports held (the console answers note queries from it). The pipe server itself is
// not part of this object.
#include <bitset>
#include <cstdint>
#include <mutex>
#include <string>

namespace Talvesk::WrapperLib
{
class RemoteController
{
public:
    // inConsoleName: the name the product announces its console under.
    explicit RemoteController(std::string inConsoleName);

    const std::string& GetConsoleName() const { return mConsoleName; }

    // Notes above 127 are ignored. Any thread: the console thread reads the set.
    void SetNoteHeld(uint32_t inNote, bool inHeld);
    bool IsNoteHeld(uint32_t inNote) const;
    std::bitset<128> GetHeldNotes() const;

private:
    std::string mConsoleName;
    mutable std::mutex mMutex;
    std::bitset<128> mHeldNotes;
};
} // namespace Talvesk::WrapperLib
