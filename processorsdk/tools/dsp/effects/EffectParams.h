#pragma once
// Building an effect's records from its table in two steps, so that the start values reach the
// records through the module's own setters: a start away from the built value marks its record
// changed, as any later set does, and an own record passes its start on along its forwarding
// list (set the lists first).
#include "processorsdk/tools/dsp/ModuleParam.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/UnitModule.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Talvesk::dsp
{
// Sets each record's start value through ioModule's setters; record i has identifier
// inFirstId + i.
template <typename M>
void ApplyParamStarts(M& ioModule, std::span<const ParamRecord> inTable, uint32_t inFirstId = 0)
{
    for (const ParamRecord& record : inTable)
    {
        const uint32_t id = inFirstId + record.index;
        if (record.start == ParamRecord::Start::kPlain)
            ioModule.SetParamValue(id, record.startValue);
        else if (record.start == ParamRecord::Start::kNormalized)
            ioModule.SetParamNormalized(id, record.startValue);
    }
}

// Marks every record the table reshapes (a curve or discrete kind) changed: modules that reshape
// their named records at construction start with those marked. A container marks an own record
// only by reshaping it, so there the shape is applied once more (before the starts and the
// forwarding lists: it puts the record back at its minimum and would reach the targets).
template <typename M>
void MarkReshapedParams(M& ioModule, std::span<const ParamRecord> inTable, uint32_t inFirstId = 0)
{
    for (const ParamRecord& record : inTable)
    {
        if (record.kind == ModuleParam::eKindIdentity || record.kind == ModuleParam::eKindCustom)
            continue;
        const uint32_t id = inFirstId + record.index;
        if constexpr (requires { ioModule.SetParamChanged(id); })
            ioModule.SetParamChanged(id);
        else if (record.kind == ModuleParam::eKindDiscrete)
            ioModule.DefineDiscreteParam(id, record.count,
                                         record.step < 0.0f ? record.max : record.min, record.step);
        else
            ioModule.ConfigureParam(id, record.kind, record.min, record.max, record.shapeA,
                                    record.shapeB, record.invert);
    }
}
} // namespace Talvesk::dsp
