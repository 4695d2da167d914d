#pragma once
// Editors built by a test program that runs without a display (its cases look at the editor's
// components, never at a window): the plug-in opens no editor in a process given no display,
// so while one of these lives such a program is given a display name that no server can answer
// (it names no display at all). The toolkit then works without a window system, and no X server
// of the machine is reached. A program given a display (its fixture's server) keeps it.
#include "basictools/platform/Platform.h"

#include <optional>
#include <string>

namespace Talvesk::Test
{
inline constexpr const char* kWindowlessDisplay = ":no-server";

class ScopedWindowlessDisplay
{
public:
    ScopedWindowlessDisplay()
        : mDisplay("DISPLAY", Platform::GetDisplayName().empty()
                                  ? std::optional<std::string>(kWindowlessDisplay)
                                  : std::optional<std::string>(Platform::GetDisplayName()))
    {
    }

private:
    Platform::ScopedEnvironmentVariable mDisplay;
};
} // namespace Talvesk::Test
