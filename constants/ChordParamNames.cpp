#include "constants/ChordParamNames.h"

namespace Talvesk::ChordParamNames
{

constexpr std::array<std::string_view, 28> kChordParamNames = {
    "ChordSelected", "PresetLoading", "ChordPresetLocked", "ChordNote1",  "ChordNote2",
    "ChordNote3",    "ChordNote4",    "ChordNote5",        "ChordNote6",  "ChordNote7",
    "ChordNote8",    "ChordNote9",    "ChordNote10",       "ChordNote11", "ChordNote12",
    "ChordNote13",   "ChordNote14",   "ChordNote15",       "ChordNote16", "ChordNote17",
    "ChordNote18",   "ChordNote19",   "ChordNote20",       "ChordNote21", "ChordNote22",
    "ChordNote23",   "ChordNote24",   "ChordNote25",
};
} // namespace Talvesk::ChordParamNames
