// The one file of the editor that talks to the X server's keyboard map.
#include "wrapperlib/src/GUI/KeyScanCode.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <mutex>

namespace Talvesk::WrapperLib
{
namespace
{
// Our own connection: the toolkit keeps its display to itself. Opened once, kept for the
// process (the keyboard map is all it serves).
Display* GetKeymapDisplay()
{
    static std::once_flag once;
    static Display* display = nullptr;
    std::call_once(once, [] { display = XOpenDisplay(nullptr); });
    return display;
}

KeySym KeySymForKeyCode(int inKeyCode)
{
    if (inKeyCode >= 'A' && inKeyCode <= 'Z')
        return static_cast<KeySym>(XK_a + (inKeyCode - 'A'));
    // Latin-1 characters are their own key symbols.
    if (inKeyCode >= 0x20 && inKeyCode <= 0xFF)
        return static_cast<KeySym>(inKeyCode);
    return NoSymbol;
}
} // namespace

int ScanCodeForKeyCode(int inKeyCode)
{
    const KeySym symbol = KeySymForKeyCode(inKeyCode);
    if (symbol == NoSymbol)
        return -1;
    Display* display = GetKeymapDisplay();
    if (display == nullptr)
        return -1;
    const KeyCode code = XKeysymToKeycode(display, symbol);
    return code >= 8 ? static_cast<int>(code) - 8 : -1;
}
} // namespace Talvesk::WrapperLib
