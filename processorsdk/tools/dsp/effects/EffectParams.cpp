/*
 * Builds an effect's parameter records from a by-value copy of each table entry with its start
 * forced to the minimum, leaving the table's real starts for ApplyParamStarts.
 */
#include "processorsdk/tools/dsp/effects/EffectParams.h"

namespace Talvesk::dsp
{
std::vector<ModuleParam> MakeParamsAtBuild(std::span<const ParamRecord> inTable)
{
    std::vector<ModuleParam> params;
    params.reserve(inTable.size());
    for (ParamRecord record : inTable)
    {
        record.start = ParamRecord::Start::kAtMin;
        params.push_back(MakeParam(record));
    }
    return params;
}
} // namespace Talvesk::dsp
