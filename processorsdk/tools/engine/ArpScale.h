#pragma once
// Scale quantising of the arpeggiator: a 12-bit mask of pitch classes above a root becomes a
// table that sends every pitch class to the nearest class of the scale (the lower one on a tie;
// classes that round up to the next root map to 12).
#include <array>
#include <cstdint>

namespace Talvesk::engine
{
using ScaleTable = std::array<int32_t, 12>;

// The built-in scales, bit k = pitch class k above the root: chromatic, major, natural minor,
// harmonic minor, melodic minor, lydian, mixolydian, dorian, phrygian, locrian, major
// pentatonic, minor pentatonic, blues, root and fifth.
inline constexpr std::array<uint32_t, 14> kBuiltInScales{
    4095, 2741, 1453, 2477, 2733, 2773, 1717, 1709, 1451, 1387, 661, 1193, 1257, 129,
};

// A mask of 0 or above 4095 counts as the root alone. The root is always in the scale.
ScaleTable BuildScaleTable(uint32_t inMask);
// Pitch offset of inPitch (>= 0, counted from the root) on the scale: its octave plus the
// table entry of its class.
int32_t QuantizeToScale(const ScaleTable& inTable, int32_t inPitch);
} // namespace Talvesk::engine
