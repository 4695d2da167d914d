#pragma once
// A module's parameters declared once: a constexpr table of records in the order of the module's
// own index constants, checked at compile time (each record carries its index, so a table that
// drifts from the constants does not build) and turned into ModuleParams at construction. Code
// that names another module's parameter (dispersion targets, tests) uses the same constants.
#include "processorsdk/tools/dsp/ModuleParam.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Talvesk::dsp
{
struct ParamRecord
{
    enum class Start : uint8_t
    {
        kAtMin,      // the constructor's own start: the range's minimum (discrete: first value)
        kPlain,      // startValue is a plain value
        kNormalized, // startValue is a normalised value
    };

    uint32_t index = 0;
    const char* name = nullptr;
    int32_t kind = ModuleParam::eKindIdentity;
    // The range as the parameter reports it; discrete: the lowest and highest of its values
    // (the first value is min for a rising step, max for a falling one).
    float min = 0.0f;
    float max = 1.0f;
    float shapeA = 1.0f;
    float shapeB = 0.5f;
    bool invert = false;
    uint32_t count = 0; // discrete only
    float step = 0.0f;  // discrete only
    Start start = Start::kAtMin;
    float startValue = 0.0f;

    constexpr ParamRecord StartPlain(float inPlain) const
    {
        ParamRecord r = *this;
        r.start = Start::kPlain;
        r.startValue = inPlain;
        return r;
    }
    constexpr ParamRecord StartNormalized(float inNormalized) const
    {
        ParamRecord r = *this;
        r.start = Start::kNormalized;
        r.startValue = inNormalized;
        return r;
    }
    constexpr ParamRecord WithShapeB(float inShapeB) const
    {
        ParamRecord r = *this;
        r.shapeB = inShapeB;
        return r;
    }
    constexpr ParamRecord Inverted() const
    {
        ParamRecord r = *this;
        r.invert = true;
        return r;
    }
};

// Identity over 0..1.
constexpr ParamRecord IdentityParam(uint32_t inIndex, const char* inName)
{
    return ParamRecord{.index = inIndex, .name = inName};
}

// A curve of kind 1..16 over [inMin, inMax].
constexpr ParamRecord CurveParam(uint32_t inIndex, const char* inName, int32_t inKind, float inMin,
                                 float inMax, float inShapeA)
{
    return ParamRecord{.index = inIndex,
                       .name = inName,
                       .kind = inKind,
                       .min = inMin,
                       .max = inMax,
                       .shapeA = inShapeA};
}

// inCount values from inFirst by inStep.
constexpr ParamRecord DiscreteParam(uint32_t inIndex, const char* inName, uint32_t inCount,
                                    float inFirst, float inStep)
{
    const float last = inFirst + static_cast<float>(inCount > 0 ? inCount - 1 : 0) * inStep;
    return ParamRecord{.index = inIndex,
                       .name = inName,
                       .kind = ModuleParam::eKindDiscrete,
                       .min = inStep < 0.0f ? last : inFirst,
                       .max = inStep < 0.0f ? inFirst : last,
                       .count = inCount,
                       .step = inStep};
}

// A two-value switch (0, 1).
constexpr ParamRecord SwitchParam(uint32_t inIndex, const char* inName)
{
    return DiscreteParam(inIndex, inName, 2, 0.0f, 1.0f);
}

// Kind 19: the module supplies the mapping when it builds the record (MakeParam's second form).
constexpr ParamRecord CustomParam(uint32_t inIndex, const char* inName)
{
    return ParamRecord{.index = inIndex, .name = inName, .kind = ModuleParam::eKindCustom};
}

// Why a table is refused; kWellFormed when it is not.
enum class ParamTableFault : uint8_t
{
    kWellFormed,
    kIndexOutOfOrder,
    kMissingName,
    kDuplicateName,
    kBadKind,
    kEmptyRange,
    kBadDiscrete,
    kStartOutOfRange,
};

constexpr ParamTableFault CheckRecord(const ParamRecord& inRecord)
{
    if (inRecord.name == nullptr)
        return ParamTableFault::kMissingName;
    const int32_t kind = inRecord.kind;
    const bool curve = kind >= ModuleParam::eKindIdentity && kind <= ModuleParam::eKindLastCurve;
    if (!curve && kind != ModuleParam::eKindDiscrete && kind != ModuleParam::eKindCustom)
        return ParamTableFault::kBadKind;
    if (kind == ModuleParam::eKindDiscrete)
    {
        if (inRecord.count == 0 || (inRecord.count > 1 && inRecord.step == 0.0f))
            return ParamTableFault::kBadDiscrete;
    }
    else if (curve && !(inRecord.min < inRecord.max) && !(inRecord.min > inRecord.max))
    {
        return ParamTableFault::kEmptyRange;
    }
    if (inRecord.start == ParamRecord::Start::kNormalized &&
        !(inRecord.startValue >= 0.0f && inRecord.startValue <= 1.0f))
        return ParamTableFault::kStartOutOfRange;
    const float lo = inRecord.min < inRecord.max ? inRecord.min : inRecord.max;
    const float hi = inRecord.min < inRecord.max ? inRecord.max : inRecord.min;
    if (inRecord.start == ParamRecord::Start::kPlain && kind != ModuleParam::eKindCustom)
    {
        if (!(inRecord.startValue >= lo && inRecord.startValue <= hi))
            return ParamTableFault::kStartOutOfRange;
    }
    return ParamTableFault::kWellFormed;
}

// Records in index order (record i has index i), every one well formed, names unique (empty
// names are allowed more than once: some modules keep unnamed records).
constexpr ParamTableFault CheckParamTable(std::span<const ParamRecord> inTable)
{
    for (std::size_t i = 0; i < inTable.size(); ++i)
    {
        if (inTable[i].index != i)
            return ParamTableFault::kIndexOutOfOrder;
        if (const ParamTableFault fault = CheckRecord(inTable[i]);
            fault != ParamTableFault::kWellFormed)
            return fault;
        const std::string_view name = inTable[i].name;
        for (std::size_t j = 0; j < i && !name.empty(); ++j)
            if (name == std::string_view(inTable[j].name))
                return ParamTableFault::kDuplicateName;
    }
    return ParamTableFault::kWellFormed;
}

template <std::size_t N>
constexpr bool IsWellFormedParamTable(const std::array<ParamRecord, N>& inTable)
{
    return CheckParamTable(std::span<const ParamRecord>(inTable)) == ParamTableFault::kWellFormed;
}

// The record as a parameter at its start value. A kind 19 record without a mapping becomes
// identity; use the second form for those.
ModuleParam MakeParam(const ParamRecord& inRecord);
ModuleParam MakeParam(const ParamRecord& inRecord, const MappingTools::ValueMapping& inMapping);
// The table's records; a table the process built before is copied from its first build.
std::vector<ModuleParam> MakeParams(std::span<const ParamRecord> inTable);
// The same with every record at its built value (the starts left out).
std::vector<ModuleParam> MakeParamsAtBuild(std::span<const ParamRecord> inTable);
// MakeParamsAtBuild's records appended to ioParams, with no list of their own in between.
void AppendParamsAtBuild(std::vector<ModuleParam>& ioParams, std::span<const ParamRecord> inTable);
// MakeParams's records (each as MakeParam's first form makes it) appended to ioParams.
void AppendParams(std::vector<ModuleParam>& ioParams, std::span<const ParamRecord> inTable);
// MakeParam's first form built at the end of ioParams; returns it.
ModuleParam& AppendParam(std::vector<ModuleParam>& ioParams, const ParamRecord& inRecord);
} // namespace Talvesk::dsp
