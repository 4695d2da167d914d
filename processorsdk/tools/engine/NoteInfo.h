#pragma once
// A note as the voice manager keeps it, and the record of one voice of the pool. Both are plain
// values copied freely on the note path; nothing here allocates.
#include <cstdint>

namespace Talvesk::engine
{
struct NoteInfo
{
    uint8_t note = 0;     // MIDI note number 0..127
    uint8_t velocity = 0; // note-on velocity; the release velocity once the voice is released
    uint8_t channel = 0;  // MIDI channel 0..15
    uint8_t reserved = 0;

    bool operator==(const NoteInfo&) const = default;
};
static_assert(sizeof(NoteInfo) == 4);

inline constexpr uint64_t kNoStartStamp = ~uint64_t{0};
inline constexpr uint8_t kNoLastNote = 255;

template <typename TNote> struct VoiceInfoT
{
    TNote noteInfo{};
    bool active = false;                 // started and not yet found finished
    uint64_t startStamp = kNoStartStamp; // block stamp of the last start
    bool released = false;
    bool killed = false;            // told to stop fast; not reused until it is finished
    uint8_t lastNote = kNoLastNote; // survives the end of the voice

    void Clear() { *this = VoiceInfoT{}; }
};
} // namespace Talvesk::engine
