#include "processorsdk/tools/dsp/tables/EnvelopeTimeCurves.h"

#include "processorsdk/tools/dsp/tables/EnvelopeTimeTables.h"

#include <vector>

namespace Talvesk::dsp::tables
{
// Both point sets are strictly increasing (checked when they are generated), so the mapping
// constructor cannot throw here.
const MappingTools::TablePotardMapping
    AttackTimeTable(std::vector<float>(AttackTimeTablePoints.begin(), AttackTimeTablePoints.end()));

const MappingTools::TablePotardMapping
    DecayTimeTable(std::vector<float>(DecayTimeTablePoints.begin(), DecayTimeTablePoints.end()));
} // namespace Talvesk::dsp::tables
