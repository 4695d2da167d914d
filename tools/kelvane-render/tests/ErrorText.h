#pragma once
// The message of the RenderError a call throws, or "" when it throws none.
#include "tools/kelvane-render/src/RenderJob.h"

#include <string>

namespace Talvesk::Render::Test
{
template <typename Call> std::string ErrorText(Call&& inCall)
{
    try
    {
        inCall();
    }
    catch (const RenderError& e)
    {
        return e.what();
    }
    return {};
}
} // namespace Talvesk::Render::Test
