// The one file of the editor that talks to the X server's keyboard map.
#include "wrapperlib/src/GUI/KeyScanCode.h"

#include "wrapperlib/src/GUI/OwnXDisplay.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace Talvesk::WrapperLib
{
namespace
{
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
    Display* display = OwnXDisplay();
    if (display == nullptr)
        return -1;
    const KeyCode code = XKeysymToKeycode(display, symbol);
    return code >= 8 ? static_cast<int>(code) - 8 : -1;
}
} // namespace Talvesk::WrapperLib
