#pragma once
// Turns a parameter name of the slot whose actions file is being read into a global parameter
// identifier (local identifier + slot * 1000000); kUnknownParamId for an unknown name.
#include <cstdint>
#include <functional>
#include <string>

namespace Talvesk::WrapperLib
{
class IActionController;

inline constexpr uint32_t kUnknownParamId = 0xFFFFFFFFu;

class ParamIdResolver
{
public:
    using Lookup = std::function<uint32_t(const std::string&)>;

    // Resolves nothing.
    ParamIdResolver() = default;
    explicit ParamIdResolver(Lookup inLookup) : mLookup(std::move(inLookup)) {}

    // The names of the instrument that the controller holds in inSlot at the time of the call.
    static ParamIdResolver ForSlot(const IActionController& inController, uint32_t inSlot);

    uint32_t operator()(const std::string& inName) const
    {
        return mLookup ? mLookup(inName) : kUnknownParamId;
    }

private:
    Lookup mLookup;
};
} // namespace Talvesk::WrapperLib
