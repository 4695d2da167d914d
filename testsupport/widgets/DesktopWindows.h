#pragma once
// Lets a test program put windows on its virtual X server. The toolkit installs its tolerant X
// error handlers only for an application (it asks only whether a factory exists); without them
// the first harmless error of the server ends the process. Each test case runs in a process of
// its own, so this is set before the first use of the display.
#include <juce_gui_basics/juce_gui_basics.h>

namespace Talvesk::Test
{
struct DesktopWindowsAllowed
{
    DesktopWindowsAllowed()
    {
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
        { return nullptr; };
    }
    // True when the program has a display to open windows on.
    static bool HasDisplay()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }
};
} // namespace Talvesk::Test
