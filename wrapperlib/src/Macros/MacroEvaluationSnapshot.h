#pragma once
// What the engine-side macro evaluation reads: the destinations of every macro and the macro
// mapping slots of every destination, resolved from the active slot records on the message
// thread, plus the descriptor facts and the values it needs. Built whole, then never changed:
// the manager swaps in a new one under its lock word.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "wrapperlib/src/Macros/MacroDestinationList.h"
#include "wrapperlib/src/Macros/SlotMappings.h"

namespace Talvesk::WrapperLib
{
struct MacroEvaluationSnapshot
{
    enum DestinationFlag : uint8_t
    {
        kTwoState = 1,
        kMappable = 2,
    };

    std::unordered_map<int32_t, std::vector<int32_t>, ParamIdHash> mMacroDestinations;
    std::unordered_map<int32_t, MacroDestinationList, ParamIdHash> mDestinationRecords;
    std::unordered_map<int32_t, uint8_t, ParamIdHash> mFlags;
    // The target of every source of one mapping whose mapping is set.
    std::unordered_map<int32_t, int32_t, ParamIdHash> mDrivenParams;
    // Values at publication, for callers that pass no engine values.
    std::unordered_map<int32_t, float, ParamIdHash> mValues;
};
} // namespace Talvesk::WrapperLib
