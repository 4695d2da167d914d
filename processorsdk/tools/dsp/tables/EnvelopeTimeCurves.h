#pragma once
// The instrument envelopes' time curves as table mappings over the points of
// EnvelopeTimeTables.h: normalised 0..1 to seconds, piecewise linear between points placed at
// 0, 1/8, ..., 1, range from the first point to the last.

#include "basictools/math/mapping/TablePotardMapping.h"

namespace Talvesk::dsp::tables
{
/// Curve of the envelopes' "Attack" parameter (0.0013 s to 35.1 s). Built while the library
/// loads, read-only afterwards: hold it by reference or copy it.
extern const MappingTools::TablePotardMapping AttackTimeTable;

/// Curve of the envelopes' "Decay" parameter (0.0094 s to 158.9 s). Built while the library
/// loads, read-only afterwards: hold it by reference or copy it.
extern const MappingTools::TablePotardMapping DecayTimeTable;
} // namespace Talvesk::dsp::tables
