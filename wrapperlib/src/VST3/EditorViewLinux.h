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
// Gives the window a background picture (inWidth x inHeight pixels of 0xRRGGBB values, the top
// row first, rows inStrideBytes apart), which the server shows as soon as the window is mapped,
// before the client draws anything. The picture's pixmap, for ClearX11WindowBackground; 0 when
// none was set (no server, a window gone or of another kind of visual).
uintptr_t SetX11WindowBackground(uintptr_t inWindow, const uint32_t* inPixels, int inWidth,
                                 int inHeight, int inStrideBytes);
// The window's children (the OpenGL context's window) show the window's background where they
// lie until they draw: they are mapped with it and cover it.
void ShareX11WindowBackground(uintptr_t inWindow);
// Takes the background away from the window and its children (they keep what they show) and
// frees the pixmap.
void ClearX11WindowBackground(uintptr_t inWindow, uintptr_t inPixmap);
// The size of an X window; false when it is unknown (no server, a window gone).
bool GetX11WindowSize(uintptr_t inWindow, int& outWidth, int& outHeight);
// The parent of an X window (0 when unknown), for checking where a window was embedded.
uintptr_t GetX11ParentWindow(uintptr_t inWindow);
// The window that has the X server's input focus: 0 when none, or none that is a window (the
// pointer's), or no server is reachable.
uintptr_t GetX11InputFocus();
// inWindow is inAncestor or lies inside it.
bool IsX11WindowWithin(uintptr_t inWindow, uintptr_t inAncestor);
// Gives the input focus to inWindow when it is still shown; false otherwise.
bool SetX11InputFocus(uintptr_t inWindow);
// The descriptor of the GUI toolkit's own X connection when events already read from it wait in
// its queue (a call on it elsewhere, or on another thread, read them on its way): the descriptor
// shows nothing to read, so a loop that waits on it would leave them there until the next event
// comes. -1 when none wait, or the toolkit has no connection.
int ToolkitXConnectionWithEventsRead();
} // namespace Talvesk::WrapperLib
