#pragma once
// The host boundary: no exception ever reaches the host. A host call runs inside the guard,
// which logs a failure with the call's name and answers the call's error code.
#include <exception>

#include "basictools/log/CLog.h"

namespace Talvesk::WrapperLib
{
inline void LogHostCallFailure(const char* inCallName, const char* inWhat) noexcept
{
    try
    {
        TLOG("internal", eLogError, inCallName << " failed: " << inWhat);
    }
    catch (...)
    {
        // The log itself failed: nothing is left to report it with.
    }
}

template <typename Result, typename Call>
Result GuardHostCall(const char* inCallName, Result inError, Call&& inCall) noexcept
{
    try
    {
        return inCall();
    }
    catch (const std::exception& e)
    {
        LogHostCallFailure(inCallName, e.what());
    }
    catch (...)
    {
        LogHostCallFailure(inCallName, "unknown exception");
    }
    return inError;
}
} // namespace Talvesk::WrapperLib
