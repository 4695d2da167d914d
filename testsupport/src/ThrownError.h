#pragma once
// What a call throws, as the tests of error paths compare it.
#include <exception>
#include <functional>
#include <string>

#include "basictools/exception/CException.h"

namespace Talvesk::Test
{
// The message of the CException inCall throws, without its "(source:line)" end; "std: " and the
// text of any other exception; "no error" when it throws nothing.
inline std::string ErrorOf(const std::function<void()>& inCall)
{
    try
    {
        inCall();
    }
    catch (const CException& inError)
    {
        const std::string text = inError.what();
        return text.substr(0, text.rfind('('));
    }
    catch (const std::exception& inError)
    {
        return std::string("std: ") + inError.what();
    }
    return "no error";
}
} // namespace Talvesk::Test
