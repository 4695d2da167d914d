#pragma once
// Change-source codes: every parameter change carries one, and every listener receives it. The
// codes travel as plain uint32_t (actions and editor controls also get private codes handed out
// from kFirstPrivate upward), so the names convert implicitly.
#include <cstdint>

namespace Talvesk::WrapperLib::ChangeSource
{
enum Code : uint32_t
{
    // Host automation through setParamNormalized.
    kHostAutomation = 0,
    // Stored and marked changed, no listener told, nothing reported.
    kSilent = 1,
    // Changes the program makes on the user's behalf (its own resets and gestures).
    kProgram = 2,
    // Values coming back from the engine.
    kEngine = 3,
    // The preset parameter lock and the restoring broadcasts; not a user edit.
    kPresetLock = 4,
    // A learned MIDI controller.
    kMidiLearned = 5,
    // Takeover feedback: listeners are told, the value is not stored.
    kNotifyOnly = 6,
    // Framework changes (preset-loading framing, macros): listeners told, nothing recorded.
    kFramework = 8,
    kUndoable = 9,
    // The host sees begin, perform and end edit around the change.
    kCompleteEdit = 10,
    kMappingManager = 11,
    kNrpn = 12,
    // The first of the private codes handed out to actions and controls.
    kFirstPrivate = 13,
};
} // namespace Talvesk::WrapperLib::ChangeSource
