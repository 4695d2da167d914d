#pragma once
// What the editor view asks the X server about the host's window: the one place of the view
// that speaks Xlib.
#include <cstdint>

namespace Talvesk::WrapperLib
{
// The platform type of an X11 host: the parent given to attached is an X window id.
inline constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// The host window is shown: the window is mapped and its top-level window is not marked
// _NET_WM_STATE_HIDDEN (minimised). False for window 0 or when no display is reachable.
bool IsX11HostWindowShown(uintptr_t inWindow);
// The parent of an X window (0 when unknown), for checking where a window was embedded.
uintptr_t GetX11ParentWindow(uintptr_t inWindow);
} // namespace Talvesk::WrapperLib
