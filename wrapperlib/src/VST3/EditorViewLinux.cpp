#include "wrapperlib/src/VST3/EditorViewLinux.h"

#include "wrapperlib/src/GUI/OwnXDisplay.h"
#include "wrapperlib/src/GUI/ScopedIgnoreXErrors.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Talvesk::WrapperLib
{
namespace
{
bool QueryTree(Display* inDisplay, Window inWindow, Window& outRoot, Window& outParent)
{
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(inDisplay, inWindow, &outRoot, &outParent, &children, &count) == 0)
        return false;
    if (children != nullptr)
        XFree(children);
    return true;
}

bool HasHiddenState(Display* inDisplay, Window inWindow)
{
    const Atom state = XInternAtom(inDisplay, "_NET_WM_STATE", True);
    const Atom hidden = XInternAtom(inDisplay, "_NET_WM_STATE_HIDDEN", True);
    if (state == None || hidden == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(inDisplay, inWindow, state, 0, 64, False, XA_ATOM, &type, &format,
                           &count, &remaining, &data) != Success)
        return false;
    bool found = false;
    if (data != nullptr && type == XA_ATOM && format == 32)
    {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == hidden;
    }
    if (data != nullptr)
        XFree(data);
    return found;
}
} // namespace

bool IsX11HostWindowShown(uintptr_t inWindow)
{
    Display* display = OwnXDisplay();
    if (inWindow == 0 || display == nullptr)
        return false;
    const ScopedIgnoreXErrors ignore(display);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, static_cast<Window>(inWindow), &attributes) == 0 ||
        attributes.map_state == IsUnmapped)
        return false;
    // The window manager marks the top-level window (the root's child) as hidden.
    Window window = static_cast<Window>(inWindow);
    for (int depth = 0; depth < 64; ++depth)
    {
        if (HasHiddenState(display, window))
            return false;
        Window root = 0;
        Window parent = 0;
        if (!QueryTree(display, window, root, parent) || parent == 0 || parent == root)
            break;
        window = parent;
    }
    return true;
}

uintptr_t GetX11ParentWindow(uintptr_t inWindow)
{
    Display* display = OwnXDisplay();
    if (inWindow == 0 || display == nullptr)
        return 0;
    const ScopedIgnoreXErrors ignore(display);
    Window root = 0;
    Window parent = 0;
    if (!QueryTree(display, static_cast<Window>(inWindow), root, parent))
        return 0;
    return static_cast<uintptr_t>(parent);
}
} // namespace Talvesk::WrapperLib
