#include "processorsdk/tools/dsp/ParamTable.h"

namespace Talvesk::dsp
{
namespace
{
void ApplyStart(const ParamRecord& inRecord, ModuleParam& ioParam)
{
    switch (inRecord.start)
    {
    case ParamRecord::Start::kAtMin:
        break;
    case ParamRecord::Start::kPlain:
        ioParam.SetPlain(inRecord.startValue);
        break;
    case ParamRecord::Start::kNormalized:
        ioParam.SetNormalized(inRecord.startValue);
        break;
    }
}

// Builds inRecord's parameter with inMake (the parameter's constructor arguments in, a value or a
// reference to where it was built out), then sets its curve's second shape and its start.
template <typename Make> decltype(auto) BuildParam(const ParamRecord& inRecord, Make&& inMake)
{
    const char* name = inRecord.name != nullptr ? inRecord.name : "";
    const bool discrete = inRecord.kind == ModuleParam::eKindDiscrete;
    // The default identity record needs no curve.
    const bool curve = inRecord.kind >= ModuleParam::eKindIdentity &&
                       inRecord.kind <= ModuleParam::eKindLastCurve &&
                       (inRecord.kind != ModuleParam::eKindIdentity || inRecord.min != 0.0f ||
                        inRecord.max != 1.0f || inRecord.shapeA != 1.0f);
    // Each branch builds the record in place: no default record made and then replaced.
    using Result = decltype(inMake(name));
    Result param = [&]() -> Result
    {
        if (discrete)
        {
            const float first = inRecord.step < 0.0f ? inRecord.max : inRecord.min;
            return inMake(name, inRecord.count, first, inRecord.step);
        }
        if (curve)
            return inMake(name, inRecord.kind, inRecord.min, inRecord.max, inRecord.shapeA);
        return inMake(name);
    }();
    if (curve && (inRecord.shapeB != 0.5f || inRecord.invert))
        param.Configure(inRecord.kind, inRecord.min, inRecord.max, inRecord.shapeA, inRecord.shapeB,
                        inRecord.invert);
    ApplyStart(inRecord, param);
    return param;
}
} // namespace

ModuleParam MakeParam(const ParamRecord& inRecord)
{
    ModuleParam param =
        BuildParam(inRecord, [](auto&&... inArgs)
                   { return ModuleParam(std::forward<decltype(inArgs)>(inArgs)...); });
    return param;
}

// Built where it stays: moving a record copies its mapping.
ModuleParam& AppendParam(std::vector<ModuleParam>& ioParams, const ParamRecord& inRecord)
{
    return BuildParam(inRecord,
                      [&](auto&&... inArgs) -> ModuleParam&
                      { return ioParams.emplace_back(std::forward<decltype(inArgs)>(inArgs)...); });
}

ModuleParam MakeParam(const ParamRecord& inRecord, const MappingTools::ValueMapping& inMapping)
{
    ModuleParam param(inRecord.name != nullptr ? inRecord.name : "", inMapping);
    ApplyStart(inRecord, param);
    return param;
}

std::vector<ModuleParam> MakeParams(std::span<const ParamRecord> inTable)
{
    std::vector<ModuleParam> params;
    params.reserve(inTable.size());
    for (const ParamRecord& record : inTable)
        AppendParam(params, record);
    return params;
}
} // namespace Talvesk::dsp
