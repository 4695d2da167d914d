#pragma once
// Ignores the errors of a window that went away between two requests. The error handler is the
// process's: it is ours only for the span of our own requests. Include it after the toolkit's
// headers: the X11 macros (None, Bool, Status) would clash with their names.
#include <X11/Xlib.h>

namespace Talvesk::WrapperLib
{
class ScopedIgnoreXErrors
{
public:
    explicit ScopedIgnoreXErrors(Display* inDisplay) : mDisplay(inDisplay)
    {
        XSync(mDisplay, False);
        mPrevious = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~ScopedIgnoreXErrors()
    {
        XSync(mDisplay, False);
        XSetErrorHandler(mPrevious);
    }
    ScopedIgnoreXErrors(const ScopedIgnoreXErrors&) = delete;
    ScopedIgnoreXErrors& operator=(const ScopedIgnoreXErrors&) = delete;

private:
    Display* mDisplay;
    XErrorHandler mPrevious = nullptr;
};
} // namespace Talvesk::WrapperLib
