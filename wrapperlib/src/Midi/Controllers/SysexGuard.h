#pragma once
// Slots, timers and hardware events of the SysEx UI run inside whoever emitted or dispatched
// them: an error ends there, logged once with the component and the entry point, and leaves
// the caller's state whole.
#include <exception>
#include <string_view>

#include "basictools/log/CLog.h"

namespace Talvesk::WrapperLib
{
// False when inFunction threw.
template <typename Function>
bool GuardedCall(std::string_view inName, std::string_view inEntry, Function&& inFunction)
{
    try
    {
        inFunction();
        return true;
    }
    catch (const std::exception& inError)
    {
        TLOG("controllers", eLogError, inName << " " << inEntry << ": " << inError.what());
    }
    catch (...)
    {
        TLOG("controllers", eLogError, inName << " " << inEntry << ": unknown error");
    }
    return false;
}
} // namespace Talvesk::WrapperLib
