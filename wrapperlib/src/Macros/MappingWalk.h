#pragma once
// Walks along mappings (a control named after what it drives, a control forwarding to a
// control, a part macro driven by a main macro) keep the identifiers met, so that a cycle of
// mappings, which stored data can hold, ends with a log line instead of recursing forever.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "wrapperlib/src/Params/ParamsLog.h"

namespace Talvesk::WrapperLib::MappingWalk
{
// True (logged) when inId was met before; otherwise remembers it.
inline bool AlreadyVisited(std::vector<int32_t>& ioVisited, int32_t inId, const char* inWalk)
{
    if (std::find(ioVisited.begin(), ioVisited.end(), inId) != ioVisited.end())
    {
        PARAMS_LOG_AT("parameters", eLogError,
                      "Mapping cycle through parameter " << inId << " stopped in " << inWalk);
        return true;
    }
    ioVisited.push_back(inId);
    return false;
}
} // namespace Talvesk::WrapperLib::MappingWalk
