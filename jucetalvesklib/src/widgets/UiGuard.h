#pragma once
// Handlers that the toolkit calls (slots, timers, mouse and key callbacks) must not let an
// exception out: it would unwind through the host's event loop and end the host. Each such
// handler runs its body through GuardUi, which logs what was thrown on "gui" and carries on.
#include <exception>
#include <string>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
// Runs inBody; true when it returned normally, false when it threw (the throw is logged with
// inWhere).
template <typename F> bool GuardUi(const char* inWhere, F&& inBody)
{
    try
    {
        std::forward<F>(inBody)();
        return true;
    }
    catch (const CException& inError)
    {
        TLOG("gui", eLogError, inWhere << ": " << inError.what());
    }
    catch (const std::exception& inError)
    {
        TLOG("gui", eLogError, inWhere << ": " << inError.what());
    }
    catch (const char* inText)
    {
        TLOG("gui", eLogError, inWhere << ": " << (inText != nullptr ? inText : ""));
    }
    catch (...)
    {
        TLOG("gui", eLogError, inWhere << ": unknown exception");
    }
    return false;
}
} // namespace Talvesk::JuceTalveskLib::Widgets
