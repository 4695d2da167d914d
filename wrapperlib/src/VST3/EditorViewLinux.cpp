/*
 * Answers questions about X11 windows and changes their focus and background, over the connection
 * that OwnXDisplay returns; only the check for waiting toolkit events looks at the toolkit's own
 * connection. Each function that takes a window id opens a ScopedIgnoreXErrors before its first
 * request, because the window may be destroyed between two requests. Failure comes back as false,
 * 0 or -1. No state is kept here: the pixmap made by SetX11WindowBackground travels through the
 * caller, who hands it to ClearX11WindowBackground once the picture is no longer wanted.
 */
#include "wrapperlib/src/VST3/EditorViewLinux.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "wrapperlib/src/GUI/OwnXDisplay.h"
#include "wrapperlib/src/GUI/ScopedIgnoreXErrors.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

// The toolkit's connection is its own: its window system's header is not part of the module's
// public include, and we stay on the installed version. Xlib's event name would hide the
// toolkit's key press there.
#undef KeyPress
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
// On failure the results must not be used. A window without children also leaves outChildren as it
// was, so callers pass an empty vector.
bool QueryTree(Display* inDisplay, Window inWindow, Window& outRoot, Window& outParent,
               std::vector<Window>* outChildren = nullptr)
{
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(inDisplay, inWindow, &outRoot, &outParent, &children, &count) == 0)
        return false;
    if (outChildren != nullptr && children != nullptr)
        outChildren->assign(children, children + count);
    // Xlib allocated the list, so it is freed even when the caller did not ask for the children.
    if (children != nullptr)
        XFree(children);
    return true;
}

// A failed query gives an empty list, so loops over the result simply do nothing for a window that
// is gone.
std::vector<Window> Children(Display* inDisplay, Window inWindow)
{
    Window root = 0;
    Window parent = 0;
    std::vector<Window> children;
    QueryTree(inDisplay, inWindow, root, parent, &children);
    return children;
}

bool HasHiddenState(Display* inDisplay, Window inWindow)
{
    // True means "only if it exists": an atom the server has never heard of comes back as None,
    // and then no window can carry that state.
    const Atom state = XInternAtom(inDisplay, "_NET_WM_STATE", True);
    const Atom hidden = XInternAtom(inDisplay, "_NET_WM_STATE_HIDDEN", True);
    if (state == None || hidden == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 64 states are read. A window without the property
    // still gives Success, but with type None, which the type check below turns away.
    if (XGetWindowProperty(inDisplay, inWindow, state, 0, 64, False, XA_ATOM, &type, &format,
                           &count, &remaining, &data) != Success)
        return false;
    bool found = false;
    if (data != nullptr && type == XA_ATOM && format == 32)
    {
        // Xlib delivers format 32 items as C longs, 8 bytes each on 64-bit Linux, which is the
        // size of Atom. Reading them as uint32_t would split each entry in two.
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == hidden;
    }
    // Xlib may allocate a buffer even for an empty property, so it is freed whether or not the
    // type matched.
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
    // Only the window's own unmapped state counts here. One that is mapped under an unmapped
    // ancestor (IsUnviewable) passes this test.
    if (XGetWindowAttributes(display, static_cast<Window>(inWindow), &attributes) == 0 ||
        attributes.map_state == IsUnmapped)
        return false;
    // The window manager marks the top-level window (the root's child) as hidden.
    Window window = static_cast<Window>(inWindow);
    // Every window on the way up is tested, since the host may have nested ours several levels
    // deep: for child, frame, root, the child and the frame are tested and the loop ends at the
    // root. A failed query also ends the climb, and the window then counts as shown. The limit of
    // 64 bounds the number of server round trips.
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

bool GetX11WindowSize(uintptr_t inWindow, int& outWidth, int& outHeight)
{
    Display* display = OwnXDisplay();
    if (inWindow == 0 || display == nullptr)
        return false;
    const ScopedIgnoreXErrors ignore(display);
    XWindowAttributes attributes{};
    // The out parameters are written only on success, so a caller's earlier values survive a
    // failure.
    if (XGetWindowAttributes(display, static_cast<Window>(inWindow), &attributes) == 0)
        return false;
    outWidth = attributes.width;
    outHeight = attributes.height;
    return true;
}

// For a top-level window the answer is the root window's id, not 0.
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
uintptr_t GetX11InputFocus()
{
    Display* display = OwnXDisplay();
    if (display == nullptr)
        return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // PointerRoot and None are reserved values (1 and 0) in the place of a window id, so neither
    // may be passed on as a window.
    return focus == PointerRoot || focus == None ? 0 : static_cast<uintptr_t>(focus);
}

bool IsX11WindowWithin(uintptr_t inWindow, uintptr_t inAncestor)
{
    Display* display = OwnXDisplay();
    if (display == nullptr || inWindow == 0 || inAncestor == 0)
        return false;
    const ScopedIgnoreXErrors ignore(display);
    Window window = static_cast<Window>(inWindow);
    // The comparison comes before the query, so a window lies within itself. The climb stops below
    // the root: the root as inAncestor matches only when inWindow is the root too.
    for (int depth = 0; depth < 64 && window != 0; ++depth)
    {
        if (window == static_cast<Window>(inAncestor))
            return true;
        Window root = 0;
        Window parent = 0;
        if (!QueryTree(display, window, root, parent) || parent == root)
            return false;
        window = parent;
    }
    return false;
}

bool SetX11InputFocus(uintptr_t inWindow)
{
    Display* display = OwnXDisplay();
    if (display == nullptr || inWindow == 0)
        return false;
    const ScopedIgnoreXErrors ignore(display);
    XWindowAttributes attributes{};
    // The server answers a focus request for a window that is not viewable with an error.
    // IsViewable also demands that all ancestors are mapped, which is stricter than the test in
    // IsX11HostWindowShown.
    if (XGetWindowAttributes(display, static_cast<Window>(inWindow), &attributes) == 0 ||
        attributes.map_state != IsViewable)
        return false;
    // With RevertToParent the focus moves to the closest viewable ancestor if this window later
    // disappears from the screen.
    XSetInputFocus(display, static_cast<Window>(inWindow), RevertToParent, CurrentTime);
    // Waits until the server has handled the request, so that an error from a window unmapped
    // since the check arrives while errors are still ignored. True therefore means that the
    // request was made, not that the focus was taken.
    XSync(display, False);
    return true;
}

int ToolkitXConnectionWithEventsRead()
{
    // Asking must not start the toolkit's window system, so an instance that does not exist yet
    // counts as no connection.
    const juce::XWindowSystem* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    Display* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return -1;
    // Only what was read already: no request, no read from the connection.
    return XEventsQueued(display, QueuedAlready) > 0 ? ConnectionNumber(display) : -1;
}

uintptr_t SetX11WindowBackground(uintptr_t inWindow, const uint32_t* inPixels, int inWidth,
                                 int inHeight, int inStrideBytes)
{
    Display* display = OwnXDisplay();
    // Rows are addressed in whole 32-bit pixels below, hence the multiple of 4. A width of 100
    // needs a stride of at least 400 bytes; more is padding.
    if (inWindow == 0 || display == nullptr || inPixels == nullptr || inWidth <= 0 ||
        inHeight <= 0 || inStrideBytes < inWidth * 4 || inStrideBytes % 4 != 0)
        return 0;
    const ScopedIgnoreXErrors ignore(display);
    const auto window = static_cast<Window>(inWindow);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.visual == nullptr)
        return 0;
    // Only the usual 24-bit true-colour layout takes the pixels as they are.
    const Visual& visual = *attributes.visual;
    if ((attributes.depth != 24 && attributes.depth != 32) || visual.red_mask != 0xFF0000 ||
        visual.green_mask != 0xFF00 || visual.blue_mask != 0xFF)
        return 0;
    // A window with an alpha channel gets opaque pixels; one without ignores the top byte.
    std::vector<uint32_t> opaque;
    const uint32_t* pixels = inPixels;
    int stride = inStrideBytes;
    if (attributes.depth == 32)
    {
        // The copy is packed, without the source's row padding: with a width of 3 and a stride of
        // 16, row 1 starts at index 4 in the source and at index 3 here.
        opaque.resize(static_cast<size_t>(inWidth) * static_cast<size_t>(inHeight));
        for (int y = 0; y < inHeight; ++y)
            for (int x = 0; x < inWidth; ++x)
                opaque[static_cast<size_t>(y) * static_cast<size_t>(inWidth) +
                       static_cast<size_t>(x)] =
                    inPixels[static_cast<size_t>(y) * static_cast<size_t>(inStrideBytes / 4) +
                             static_cast<size_t>(x)] |
                    0xFF000000u;
        pixels = opaque.data();
        stride = inWidth * 4;
    }
    // The image only points at the pixels, so the opaque copy has to outlive XPutImage. The
    // const_cast is needed for the Xlib signature; XPutImage only reads them.
    XImage* image = XCreateImage(
        display, attributes.visual, static_cast<unsigned int>(attributes.depth), ZPixmap, 0,
        reinterpret_cast<char*>(const_cast<uint32_t*>(pixels)), static_cast<unsigned int>(inWidth),
        static_cast<unsigned int>(inHeight), 32, stride);
    if (image == nullptr)
        return 0;
    // The pixmap takes the window's depth, as the server refuses a background pixmap of another
    // depth.
    const Pixmap pixmap = XCreatePixmap(display, window, static_cast<unsigned int>(inWidth),
                                        static_cast<unsigned int>(inHeight),
                                        static_cast<unsigned int>(attributes.depth));
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned int>(inWidth),
              static_cast<unsigned int>(inHeight));
    XFreeGC(display, gc);
    // The pixels are the caller's, not the image's to free.
    image->data = nullptr;
    XDestroyImage(image);
    // This does not repaint what the window already shows; the server uses the picture when it
    // next fills exposed areas.
    XSetWindowBackgroundPixmap(display, window, pixmap);
    return static_cast<uintptr_t>(pixmap);
}

void ShareX11WindowBackground(uintptr_t inWindow)
{
    Display* display = OwnXDisplay();
    if (display == nullptr || inWindow == 0)
        return;
    // A child of another depth refuses it (an error ignored) and stays as it was.
    const ScopedIgnoreXErrors ignore(display);
    // ParentRelative refers to the parent's background instead of copying it, so one pixmap serves
    // them all. Only direct children are reached.
    for (const Window child : Children(display, static_cast<Window>(inWindow)))
        XSetWindowBackgroundPixmap(display, child, ParentRelative);
}

void ClearX11WindowBackground(uintptr_t inWindow, uintptr_t inPixmap)
{
    Display* display = OwnXDisplay();
    // Pixmap 0 means that no background was set, so the window is left alone too.
    if (display == nullptr || inPixmap == 0)
        return;
    const ScopedIgnoreXErrors ignore(display);
    // Window 0 skips the reset, but the pixmap is still freed.
    if (inWindow != 0)
    {
        for (const Window child : Children(display, static_cast<Window>(inWindow)))
            XSetWindowBackgroundPixmap(display, child, None);
        XSetWindowBackgroundPixmap(display, static_cast<Window>(inWindow), None);
    }
    XFreePixmap(display, static_cast<Pixmap>(inPixmap));
}
} // namespace Talvesk::WrapperLib
