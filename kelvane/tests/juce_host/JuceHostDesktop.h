/*
 * Drives an X server from the test's side over one connection of its own, with XTest for the keys
 * and Xlib for the windows. IsOpen has to be asked first, since the other methods use the
 * connection without checking it. Each typing method ends with XSync, so the server has processed
 * the keys when it returns, though the program receiving them may not have handled them yet.
 * Windows are found by comparing names among the root window's children; ShownNamed takes only
 * viewable ones, while Restack's lookup also takes unmapped ones.
 */
#pragma once
// Shared by the JUCE-hosting tests that drive the authoring tools: the virtual X server's
// top-level windows found by name and restacked, and keys typed on its keyboard.
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#undef None
#undef Bool

namespace Talvesk::Test
{
class Desktop
{
public:
    // A null name makes Xlib take the display from the DISPLAY variable; if the connection fails,
    // mDisplay stays null.
    Desktop() : mDisplay(XOpenDisplay(nullptr)) {}
    ~Desktop()
    {
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
    }
    // The object owns the connection, and a copy would close it a second time.
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool IsOpen() const { return mDisplay != nullptr; }

    // Shift+inKeySym (Ctrl+Shift+inKeySym with inControl) to the window under the pointer.
    void PressShifted(unsigned long inKeySym, bool inControl = false)
    {
        const unsigned shift = XKeysymToKeycode(mDisplay, XK_Shift_L);
        const unsigned control = XKeysymToKeycode(mDisplay, XK_Control_L);
        const unsigned code = XKeysymToKeycode(mDisplay, static_cast<KeySym>(inKeySym));
        // The modifiers go down before the key and come up after it in reverse order: Ctrl, Shift,
        // key down, then key, Shift, Ctrl up. A modifier left down would alter whatever is typed
        // next.
        if (inControl)
            XTestFakeKeyEvent(mDisplay, control, 1, 0);
        XTestFakeKeyEvent(mDisplay, shift, 1, 0);
        XTestFakeKeyEvent(mDisplay, code, 1, 0);
        XTestFakeKeyEvent(mDisplay, code, 0, 0);
        XTestFakeKeyEvent(mDisplay, shift, 0, 0);
        if (inControl)
            XTestFakeKeyEvent(mDisplay, control, 0, 0);
        XSync(mDisplay, 0);
    }

    // inKeySym with the modifier keys of inModifiers held (XK_Control_L, XK_Alt_L...), to the
    // window under the pointer.
    void PressWith(const std::vector<unsigned long>& inModifiers, unsigned long inKeySym)
    {
        // XTest takes keycodes, not keysyms, so the modifiers are translated once and the same
        // codes serve for press and release.
        std::vector<unsigned> held;
        for (const unsigned long modifier : inModifiers)
            held.push_back(XKeysymToKeycode(mDisplay, static_cast<KeySym>(modifier)));
        const unsigned code = XKeysymToKeycode(mDisplay, static_cast<KeySym>(inKeySym));
        for (const unsigned modifier : held)
            XTestFakeKeyEvent(mDisplay, modifier, 1, 0);
        XTestFakeKeyEvent(mDisplay, code, 1, 0);
        XTestFakeKeyEvent(mDisplay, code, 0, 0);
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            XTestFakeKeyEvent(mDisplay, *it, 0, 0);
        XSync(mDisplay, 0);
    }

    // The screen box of the shown top-level window named inName; none when no such is shown.
    std::optional<juce::Rectangle<int>> ShownNamed(const std::string& inName) const
    {
        std::optional<juce::Rectangle<int>> found;
        // Lets errors of earlier requests reach the handler that was set when they were made,
        // before it is replaced.
        XSync(mDisplay, 0);
        // A window can vanish between the listing and the requests about it. Xlib's default
        // handler would end the process on that error; this one ignores it, so the request just
        // fails and the window is passed over. The handler holds for the whole process, so it is
        // put back below.
        const auto previous = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &parent, &children, &count) != 0)
        {
            for (unsigned i = 0; i < count && !found; ++i)
            {
                XWindowAttributes attributes;
                // The toolkit writes the name as UTF-8 text, which XFetchName does not return.
                XTextProperty name{};
                // The name is asked for last, so nothing has to be freed for a window that is not
                // viewable.
                if (XGetWindowAttributes(mDisplay, children[i], &attributes) != 0 &&
                    attributes.map_state == IsViewable &&
                    XGetWMName(mDisplay, children[i], &name) != 0)
                {
                    // Format 8 means the items are bytes, so nitems is the length of the text. The
                    // window is a child of the root, which makes its x and y screen coordinates.
                    if (name.value != nullptr && name.format == 8 &&
                        std::string(reinterpret_cast<const char*>(name.value), name.nitems) == inName)
                        found = juce::Rectangle<int>(attributes.x, attributes.y, attributes.width,
                                                     attributes.height);
                    if (name.value != nullptr)
                        XFree(name.value);
                }
            }
            if (children != nullptr)
                XFree(children);
        }
        // Errors still under way must arrive while the ignoring handler is in place.
        XSync(mDisplay, 0);
        XSetErrorHandler(previous);
        return found;
    }

    // Puts the shown top-level window named inName over (inRaise) or under every other: with no
    // window manager the stacking is the test's to set.
    bool Restack(const std::string& inName, bool inRaise) const
    {
        // Zero is no valid window id and stands for no match, in which case nothing is restacked.
        const ::Window window = WindowNamed(inName);
        if (window == 0)
            return false;
        if (inRaise)
            XRaiseWindow(mDisplay, window);
        else
            XLowerWindow(mDisplay, window);
        XSync(mDisplay, 0);
        return true;
    }
    // Types the text key by key. A Latin-1 character has its own code as keysym, so 'A' becomes
    // the key of 'a' with Shift held. Shift is pressed for upper-case letters only; other
    // characters must be ones the keyboard gives without it.
    void Type(const std::string& inText) const
    {
        const unsigned shift = XKeysymToKeycode(mDisplay, XK_Shift_L);
        for (const char c : inText)
        {
            // The cast is needed because isupper and tolower are undefined for negative values,
            // which a plain char can hold.
            const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
            const auto sym = static_cast<KeySym>(std::tolower(static_cast<unsigned char>(c)));
            const unsigned code = XKeysymToKeycode(mDisplay, sym);
            if (upper)
                XTestFakeKeyEvent(mDisplay, shift, 1, 0);
            XTestFakeKeyEvent(mDisplay, code, 1, 0);
            XTestFakeKeyEvent(mDisplay, code, 0, 0);
            if (upper)
                XTestFakeKeyEvent(mDisplay, shift, 0, 0);
        }
        XSync(mDisplay, 0);
    }

    // Ctrl+A: the box's whole text selected, so that typing replaces it.
    void SelectAll() const
    {
        const unsigned control = XKeysymToKeycode(mDisplay, XK_Control_L);
        const unsigned a = XKeysymToKeycode(mDisplay, XK_a);
        XTestFakeKeyEvent(mDisplay, control, 1, 0);
        XTestFakeKeyEvent(mDisplay, a, 1, 0);
        XTestFakeKeyEvent(mDisplay, a, 0, 0);
        XTestFakeKeyEvent(mDisplay, control, 0, 0);
        XSync(mDisplay, 0);
    }

private:
    ::Window WindowNamed(const std::string& inName) const
    {
        ::Window found = 0;
        XSync(mDisplay, 0);
        // Ignores errors from windows that vanish during the walk, in the same way as ShownNamed,
        // with a sync on either side.
        const auto previous = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &parent, &children, &count) != 0)
        {
            // Stops at the first match; XQueryTree lists the children from the bottom of the stack
            // upwards, so among windows of the same name the lowest is taken.
            for (unsigned i = 0; i < count && found == 0; ++i)
            {
                XTextProperty name{};
                if (XGetWMName(mDisplay, children[i], &name) != 0 && name.value != nullptr)
                {
                    if (name.format == 8 &&
                        std::string(reinterpret_cast<const char*>(name.value), name.nitems) == inName)
                        found = children[i];
                    XFree(name.value);
                }
            }
            if (children != nullptr)
                XFree(children);
        }
        XSync(mDisplay, 0);
        XSetErrorHandler(previous);
        return found;
    }

    ::Display* mDisplay;
};

} // namespace Talvesk::Test
