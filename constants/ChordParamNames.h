#pragma once
// Parameter roles of the chord preset selector, in the order of its parameter binding.
#include <array>
#include <string_view>

namespace Talvesk::ChordParamNames
{
// 0 the selected chord, 1 the preset-loading flag, 2 the lock, 3 to 27 "ChordNote1" to
// "ChordNote25": note n sounds n - 1 semitones above the played key.
extern const std::array<std::string_view, 28> kChordParamNames;
} // namespace Talvesk::ChordParamNames
