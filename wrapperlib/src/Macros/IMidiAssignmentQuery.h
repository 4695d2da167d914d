#pragma once
// The MIDI configuration manager's one question the mapping manager asks.
#include <cstdint>
#include <utility>
#include <vector>

namespace Talvesk::WrapperLib
{
class IMidiAssignmentQuery
{
public:
    virtual ~IMidiAssignmentQuery() = default;
    // (controller, channel) pairs assigned to the parameter in the current configuration.
    virtual std::vector<std::pair<int32_t, int32_t>>
    GetControllersAssignedToParam(uint32_t inParamId) const = 0;
};
} // namespace Talvesk::WrapperLib
