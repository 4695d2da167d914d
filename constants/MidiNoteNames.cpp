/*
 * Builds the 128 note names at compile time and serves them as views. MakeNames writes the
 * characters into one buffer, MakeViews wraps each slot with its length, and GetMidiNoteName
 * checks the range before indexing.
 */
#include "constants/MidiNoteNames.h"

#include <cstddef>

namespace Talvesk::MidiNoteNames
{
namespace
{
// Each name takes at most four characters ("C#-2").
constexpr std::size_t kSlot = 4;

struct NameBuffer
{
    // A four-character name such as "C#-2" runs straight into the next slot, so the stored length,
    // not a terminator, marks its end.
    std::array<char, 128 * kSlot> mChars{};
    std::array<std::size_t, 128> mLengths{};
};

constexpr NameBuffer MakeNames()
{
    NameBuffer buffer;
    for (std::size_t note = 0; note < 128; ++note)
    {
        std::size_t at = note * kSlot;
        for (char c : kPitchClassNames[note % 12])
            buffer.mChars[at++] = c;
        // Note 61 gives 61 / 12 - 2 = 3 and pitch class 1, so "C#3". The cast comes before the
        // subtraction because an unsigned 0 - 2 would wrap. The result runs from -2 to 8, so one
        // digit is enough.
        const int octave = static_cast<int>(note / 12) - 2;
        if (octave < 0)
            buffer.mChars[at++] = '-';
        buffer.mChars[at++] = static_cast<char>('0' + (octave < 0 ? -octave : octave));
        buffer.mLengths[note] = at - note * kSlot;
    }
    return buffer;
}

// Needs static storage, because the views made below point into it.
constexpr NameBuffer kNames = MakeNames();

constexpr std::array<std::string_view, 128> MakeViews()
{
    std::array<std::string_view, 128> views{};
    for (std::size_t note = 0; note < 128; ++note)
        views[note] = std::string_view(kNames.mChars.data() + note * kSlot, kNames.mLengths[note]);
    return views;
}
} // namespace

constexpr std::array<std::string_view, 128> kMidiNoteNames = MakeViews();

std::string_view GetMidiNoteName(int64_t inNote)
{
    // Tested on the signed 64-bit value, before the cast: -1 would otherwise turn into a huge
    // index.
    if (inNote < 0 || inNote >= static_cast<int64_t>(kMidiNoteNames.size()))
        return {};
    return kMidiNoteNames[static_cast<std::size_t>(inNote)];
}
} // namespace Talvesk::MidiNoteNames
