#pragma once
// The arpeggiator's pattern table: pattern number -> function that writes one cycle of note
// positions for a given note count. Positions index the arpeggiator's ordered note list
// (0 = its first note, count - 1 = its last).

#include <array>
#include <cstdint>
#include <vector>

namespace Talvesk::dsp::tables
{
/// Fills outPositions (cleared first) with one pattern cycle for inNoteCount notes; a count of
/// 0 gives an empty cycle. A cycle never holds more than 8 * inNoteCount positions: reserve that
/// much beforehand and the call allocates nothing, so it may run on the audio thread. The random
/// order draws from and advances ioRandom (a 32-bit xorshift state); the others leave it alone.
using ArpPatternFunction = void (*)(uint16_t inNoteCount, std::vector<uint16_t>& outPositions,
                                    uint32_t& ioRandom);

/// Number of pattern keys: 0 to 18.
inline constexpr int32_t ArpPatternCount = 19;

/// Pattern functions by key. 0: each position below the last alternating with the last;
/// 1: the first alternating with each other one; 2: pattern 0 with its last step moved to the
/// front; 3-14: the group patterns; 15: ascending; 16: descending; 17 and 18 (the same
/// function): a random order drawn anew at every call. Constant-initialised, read-only.
extern const std::array<ArpPatternFunction, ArpPatternCount> ArpPatternGenerators;

/// The function of pattern inKey, or nullptr when the table has no such key.
ArpPatternFunction FindArpPattern(int32_t inKey);
} // namespace Talvesk::dsp::tables
