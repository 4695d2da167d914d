#pragma once
// The PC set-1 scan code of a key, which the computer keyboard's note table is written in. The
// GUI toolkit reports no scan codes here, so the key's symbol goes through the X server's
// keyboard map: set-1 code = X key code - 8 (the kernel's event codes, which equal set 1 for
// the keys the table uses).
namespace Talvesk::WrapperLib
{
// -1 when the key has no symbol, the server has no key for it, or no X display is reachable.
int ScanCodeForKeyCode(int inKeyCode);
} // namespace Talvesk::WrapperLib
