/*
 * Follows one X window per watcher over a display connection shared by the process, and boils its
 * events down to a single shown or hidden flag. Watch selects events on the window, its ancestors
 * and its direct children, then queries the starting state. From then on ReadEvents hands each
 * event to the watchers it concerns, OnEvent updates the viewable and covered state, and Tell
 * calls the owner only when the combined result differs from the last one told. The connection
 * lives as long as its list of watchers is not empty.
 */
#include "wrapperlib/src/GUI/ViewVisibilityX11.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <vector>

// Last: its macros (None, Bool, Status) would clash with the toolkit's names.
#include "wrapperlib/src/GUI/ScopedIgnoreXErrors.h"

namespace Talvesk::WrapperLib
{
class ViewVisibilityX11::Impl : private juce::Timer
{
public:
    Impl(std::function<void(bool)> inChanged, std::function<void()> inExposed)
        : mChanged(std::move(inChanged)), mExposed(std::move(inExposed))
    {
    }
    ~Impl() override { stopTimer(); }

    void Watch(Display* inDisplay, Window inWindow);
    void OnEvent(Display* inDisplay, const XEvent& inEvent);
    bool Concerns(Window inWindow) const
    {
        return inWindow == mWindow || Contains(mAncestors, inWindow) || Contains(mChildren, inWindow);
    }
    Window GetWindow() const { return mWindow; }
    bool IsShown() const { return mTold; }

private:
    // A juce::Timer repeats until stopped, so it is stopped first to make this a single delay.
    void timerCallback() override
    {
        stopTimer();
        mCovered = mFullyObscured;
        Tell();
    }
    static bool Contains(const std::vector<Window>& inWindows, Window inWindow)
    {
        return std::find(inWindows.begin(), inWindows.end(), inWindow) != inWindows.end();
    }
    void SelectAncestors(Display* inDisplay);
    void SelectChildren(Display* inDisplay);
    void SelectChild(Display* inDisplay, Window inChild);
    void QueryViewable(Display* inDisplay);
    void Tell()
    {
        // Window 0 counts as shown whatever the other flags hold.
        const bool shown = mWindow == 0 || (mViewable && !mCovered);
        if (shown == mTold)
            return;
        // Stored before the callback, so that a call back into this object already compares with
        // the new state.
        mTold = shown;
        if (mChanged)
            mChanged(shown);
    }

    std::function<void(bool)> mChanged;
    std::function<void()> mExposed;
    Window mWindow = 0;
    std::vector<Window> mAncestors;
    std::vector<Window> mChildren;
    bool mViewable = true;
    bool mFullyObscured = false;
    bool mCovered = false; // fully obscured for longer than kCoveredSleepMs
    bool mTold = true;
};

namespace
{
// The process's connection for the watchers: opened with the first, closed with the last.
class Connection
{
public:
    static Connection& Get()
    {
        static Connection connection;
        return connection;
    }

    // Returns null when the display cannot be opened; the watcher is listed all the same, and its
    // Watch then selects nothing and reports shown.
    Display* Add(ViewVisibilityX11::Impl* inWatcher)
    {
        if (mWatchers.empty() && mDisplay == nullptr)
            Open();
        mWatchers.push_back(inWatcher);
        return mDisplay;
    }
    void Remove(ViewVisibilityX11::Impl* inWatcher)
    {
        mWatchers.erase(std::remove(mWatchers.begin(), mWatchers.end(), inWatcher),
                        mWatchers.end());
        if (mWatchers.empty())
            Close();
    }
    Display* GetDisplay() const { return mDisplay; }

private:
    void Open()
    {
        mDisplay = XOpenDisplay(nullptr);
        if (mDisplay == nullptr)
            return;
        juce::LinuxEventLoop::registerFdCallback(ConnectionNumber(mDisplay),
                                                 [this](int) { ReadEvents(); });
    }
    void Close()
    {
        if (mDisplay == nullptr)
            return;
        // Unregistered while the display is still open: the descriptor is read from it, and the
        // event loop must not poll a closed one.
        juce::LinuxEventLoop::unregisterFdCallback(ConnectionNumber(mDisplay));
        XCloseDisplay(mDisplay);
        mDisplay = nullptr;
    }
    void ReadEvents()
    {
        // XNextEvent blocks on an empty queue, hence the XPending test. mDisplay is tested each
        // round because a callback may remove the last watcher, which closes the connection.
        while (mDisplay != nullptr && XPending(mDisplay) > 0)
        {
            XEvent event{};
            XNextEvent(mDisplay, &event);
            // A watcher may go while it is told: the list is read again for each event.
            const std::vector<ViewVisibilityX11::Impl*> watchers = mWatchers;
            // The copy is walked because Remove changes mWatchers; the search skips a watcher that
            // left during this event.
            for (ViewVisibilityX11::Impl* watcher : watchers)
                if (std::find(mWatchers.begin(), mWatchers.end(), watcher) != mWatchers.end() &&
                    watcher->Concerns(event.xany.window))
                    watcher->OnEvent(mDisplay, event);
        }
    }

    Display* mDisplay = nullptr;
    std::vector<ViewVisibilityX11::Impl*> mWatchers;
};
} // namespace

// Starts from "viewable and not covered". The server reports visibility only when it changes, so a
// window already covered counts as uncovered until its next VisibilityNotify.
void ViewVisibilityX11::Impl::Watch(Display* inDisplay, Window inWindow)
{
    stopTimer();
    mWindow = inWindow;
    mAncestors.clear();
    mChildren.clear();
    mFullyObscured = false;
    mCovered = false;
    mViewable = true;
    if (inDisplay != nullptr && inWindow != 0)
    {
        {
            // The window belongs to others and may be gone by now; Xlib's default handler would
            // end the process on the resulting error.
            const ScopedIgnoreXErrors ignore(inDisplay);
            // Event masks are kept per client, so this selection leaves the toolkit's own one on
            // the same window alone.
            XSelectInput(inDisplay, mWindow,
                         VisibilityChangeMask | StructureNotifyMask | SubstructureNotifyMask |
                             ExposureMask);
        }
        SelectAncestors(inDisplay);
        SelectChildren(inDisplay);
        QueryViewable(inDisplay);
    }
    Tell();
}

// Climbs from the window to the last one below the root: for a window in P, in H, on the root, the
// list becomes P, H. Ancestors from before a reparent drop out of the list, so Concerns ignores
// what they still send.
void ViewVisibilityX11::Impl::SelectAncestors(Display* inDisplay)
{
    mAncestors.clear();
    const ScopedIgnoreXErrors ignore(inDisplay);
    Window window = mWindow;
    // Each level is a separate request and the tree may change in between, so the climb is
    // bounded.
    for (int depth = 0; depth < 64; ++depth)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(inDisplay, window, &root, &parent, &children, &count) == 0)
            break;
        if (children != nullptr)
            XFree(children);
        if (parent == 0 || parent == root)
            break;
        // Their maps, unmaps and moves into other windows.
        XSelectInput(inDisplay, parent, StructureNotifyMask);
        mAncestors.push_back(parent);
        window = parent;
    }
}

// Runs after Watch has selected SubstructureNotifyMask: a child created around the query is found
// by one way or the other, and SelectChild drops the duplicate.
void ViewVisibilityX11::Impl::SelectChildren(Display* inDisplay)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    {
        const ScopedIgnoreXErrors ignore(inDisplay);
        if (XQueryTree(inDisplay, mWindow, &root, &parent, &children, &count) == 0)
            return;
    }
    for (unsigned int i = 0; i < count; ++i)
        SelectChild(inDisplay, children[i]);
    if (children != nullptr)
        XFree(children);
}

void ViewVisibilityX11::Impl::SelectChild(Display* inDisplay, Window inChild)
{
    if (Contains(mChildren, inChild))
        return;
    const ScopedIgnoreXErrors ignore(inDisplay);
    XSelectInput(inDisplay, inChild, ExposureMask);
    mChildren.push_back(inChild);
}

void ViewVisibilityX11::Impl::QueryViewable(Display* inDisplay)
{
    const ScopedIgnoreXErrors ignore(inDisplay);
    XWindowAttributes attributes{};
    // Viewable: mapped, and every ancestor mapped too.
    mViewable = XGetWindowAttributes(inDisplay, mWindow, &attributes) != 0 &&
                attributes.map_state == IsViewable && attributes.width > 0 && attributes.height > 0;
}

void ViewVisibilityX11::Impl::OnEvent(Display* inDisplay, const XEvent& inEvent)
{
    switch (inEvent.type)
    {
    case VisibilityNotify:
        if (inEvent.xvisibility.window != mWindow)
            return;
        // Fully covered at 0 ms and partly seen at 400 ms: the timer is stopped and the owner
        // hears nothing. Seen again only at 1500 ms, it was told hidden at about 1000 ms and is
        // told shown now.
        mFullyObscured = inEvent.xvisibility.state == VisibilityFullyObscured;
        if (mFullyObscured)
        {
            // Covered for a moment (a menu, a window dragged across) keeps drawing.
            startTimer(kCoveredSleepMs);
            return;
        }
        stopTimer();
        mCovered = false;
        QueryViewable(inDisplay);
        break;
    case ReparentNotify:
        if (inEvent.xreparent.window != mWindow)
            return;
        SelectAncestors(inDisplay);
        QueryViewable(inDisplay);
        break;
    case CreateNotify:
        if (inEvent.xcreatewindow.parent == mWindow)
            SelectChild(inDisplay, inEvent.xcreatewindow.window);
        return;
    case DestroyNotify:
        if (inEvent.xdestroywindow.window == mWindow)
        {
            // The window is gone (the toolkit made another): nothing known, the editor draws.
            stopTimer();
            mWindow = 0;
            mAncestors.clear();
            mChildren.clear();
            break;
        }
        // The server may give the same id to a later window, which SelectChild would skip if it
        // were still listed.
        mChildren.erase(std::remove(mChildren.begin(), mChildren.end(), inEvent.xdestroywindow.window),
                        mChildren.end());
        return;
    case MapNotify:
        // A window just mapped shows nothing until drawn, and its expose may have come before
        // we watched it (the OpenGL context maps its window from its own connection, maybe
        // before we read its creation): what it shows is drawn again.
        QueryViewable(inDisplay);
        // The owner learns that the window is shown before it is asked to draw; under an unmapped
        // ancestor mTold is false and nothing is drawn.
        Tell();
        if (mExposed && mTold)
            mExposed();
        return;
    case UnmapNotify:
        QueryViewable(inDisplay);
        break;
    case Expose:
        // The count says how many exposes of the same series still follow: for counts 2, 1, 0 only
        // the last one leads to a redraw.
        if (inEvent.xexpose.count != 0)
            return;
        // Something of the window is seen again, and what lay over it is to be drawn over.
        stopTimer();
        mFullyObscured = false;
        mCovered = false;
        QueryViewable(inDisplay);
        Tell();
        if (mExposed && mTold)
            mExposed();
        return;
    default:
        return;
    }
    Tell();
}

ViewVisibilityX11::ViewVisibilityX11(std::function<void(bool)> inChanged,
                                     std::function<void()> inExposed)
    : mImpl(std::make_unique<Impl>(std::move(inChanged), std::move(inExposed)))
{
}

// The connection holds a raw pointer to mImpl, so it must drop it before the member is destroyed.
ViewVisibilityX11::~ViewVisibilityX11()
{
    if (mListed)
        Connection::Get().Remove(mImpl.get());
}

// Joining comes first because it may open the connection and so yields the display; leaving comes
// last, after the implementation has forgotten its window. Moving from one window to another keeps
// the place in the list.
void ViewVisibilityX11::Watch(uintptr_t inWindow)
{
    Connection& connection = Connection::Get();
    Display* display = connection.GetDisplay();
    if (inWindow != 0 && !mListed)
    {
        display = connection.Add(mImpl.get());
        mListed = true;
    }
    mImpl->Watch(display, static_cast<Window>(inWindow));
    if (inWindow == 0 && mListed)
    {
        connection.Remove(mImpl.get());
        mListed = false;
    }
}

uintptr_t ViewVisibilityX11::GetWindow() const
{
    return static_cast<uintptr_t>(mImpl->GetWindow());
}

bool ViewVisibilityX11::IsShown() const
{
    return mImpl->IsShown();
}

// Asking does not open the connection: the answer is false until a first watcher has joined.
bool ViewVisibilityX11::HasConnection()
{
    return Connection::Get().GetDisplay() != nullptr;
}
} // namespace Talvesk::WrapperLib
