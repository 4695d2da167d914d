#pragma once
// Whether the editor's window can be seen, from the X server's own events on a connection of
// ours: the window, or any window it lies in, unmapped (a host that hides its plug-in window),
// or the window wholly covered by other windows for more than a second. Each change is told to
// the owner, which lets the editor's render loop sleep while nothing can be seen and wakes it on
// the first sight (a map, an expose, the cover going). Exposes of the window and of the windows
// in it (the OpenGL context's, which the toolkit does not watch) are told too: what a menu or
// another window covered there has to be shown again.
//
// Message thread only. One connection serves every watcher of the process; its events are read
// when its descriptor is ready, through the toolkit's event loop.
#include <cstdint>
#include <functional>
#include <memory>

namespace Talvesk::WrapperLib
{
class ViewVisibilityX11
{
public:
    static constexpr int kCoveredSleepMs = 1000;

    ViewVisibilityX11(std::function<void(bool inShown)> inChanged, std::function<void()> inExposed);
    ~ViewVisibilityX11();
    ViewVisibilityX11(const ViewVisibilityX11&) = delete;
    ViewVisibilityX11& operator=(const ViewVisibilityX11&) = delete;

    // Watches the X window inWindow (0 stops watching: shown again). Tells the state at once
    // when it differs from the last one told.
    void Watch(uintptr_t inWindow);
    uintptr_t GetWindow() const;
    // Mapped with all its ancestors, and not covered for longer than kCoveredSleepMs.
    bool IsShown() const;
    // Whether the X server connection is open (no display: always shown).
    static bool HasConnection();

    class Impl;

private:
    std::unique_ptr<Impl> mImpl;
    bool mListed = false; // among the connection's watchers
};
} // namespace Talvesk::WrapperLib
