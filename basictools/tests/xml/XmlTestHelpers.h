#pragma once
// Shared helpers of the XML tests.
#include "basictools/exception/CException.h"

#include <functional>
#include <string>

namespace Talvesk::Test
{
// The message of the CException thrown by inCall without its "(file:line)" suffix, or
// "<no exception>".
inline std::string ExceptionMessage(const std::function<void()>& inCall)
{
    try
    {
        inCall();
    }
    catch (const CException& e)
    {
        const std::string text = e.what();
        const size_t suffix = text.rfind('(');
        return suffix == std::string::npos ? text : text.substr(0, suffix);
    }
    return "<no exception>";
}
} // namespace Talvesk::Test
