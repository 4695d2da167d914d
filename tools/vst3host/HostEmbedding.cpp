/*
 * Holds the substructure redirect of an X11 window and plays the host towards that window's
 * children from a thread of its own. Take opens a private connection, claims the redirect and
 * starts Run, which does the X work on that connection until the destructor has joined it. Callers
 * reach the thread through the size and the two allocation counters under mMutex, or through
 * atomics. Each pass of Run applies a pending size, drains the event queue into Handle and then
 * sleeps briefly in poll.
 */
#include "tools/vst3host/HostEmbedding.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <vector>

namespace Talvesk::Vst3Host
{
namespace
{
Display* AsDisplay(void* inDisplay)
{
    return static_cast<Display*>(inDisplay);
}

// The list belongs to Xlib and has to go back through XFree, so it is copied out first. A failed
// query or a window without children gives an empty vector.
std::vector<Window> Children(Display* inDisplay, Window inWindow)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    if (XQueryTree(inDisplay, inWindow, &root, &parent, &children, &count) != 0 && children)
        result.assign(children, children + count);
    if (children != nullptr)
        XFree(children);
    return result;
}
} // namespace

std::unique_ptr<CRedirectingParent> CRedirectingParent::Take(unsigned long inParent,
                                                             Policy inPolicy, bool inFollowParent,
                                                             std::string& outError)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        outError = "no X display";
        return nullptr;
    }
    std::unique_ptr<CRedirectingParent> parent(new CRedirectingParent());
    parent->mDisplay = display;
    parent->mParent = inParent;
    parent->mPolicy = inPolicy;
    parent->mFollowParent = inFollowParent;
    // StructureNotifyMask reports the parent's own size changes, the two substructure masks
    // concern its children. The XSync below makes the server settle the selection before the mask
    // is read back.
    XSelectInput(display, static_cast<Window>(inParent),
                 SubstructureRedirectMask | SubstructureNotifyMask | StructureNotifyMask);
    XSync(display, False);
    // Only one client may hold the redirect: a refused selection leaves it out of our mask.
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, static_cast<Window>(inParent), &attributes) == 0 ||
        (attributes.your_event_mask & SubstructureRedirectMask) == 0)
    {
        outError = "the window's children are redirected by another client";
        // Dropping parent here runs the destructor, which finds no thread to join and closes the
        // connection.
        return nullptr;
    }
    if (inFollowParent)
    {
        parent->mWidth = attributes.width;
        parent->mHeight = attributes.height;
        // A count of 1 against mAppliedAllocation's 0 makes Run size the children that already
        // exist on its first pass.
        parent->mAllocation = 1;
    }
    // Started last, so that Run sees finished fields. The raw pointer stays good because the
    // destructor joins the thread before the members go.
    parent->mThread = std::thread([raw = parent.get()] { raw->Run(); });
    return parent;
}

CRedirectingParent::~CRedirectingParent()
{
    // The thread uses the display without a lock, so it has to end before the connection closes.
    // It sees mStop at the next turn of its loop.
    mStop = true;
    if (mThread.joinable())
        mThread.join();
    if (mDisplay != nullptr)
        XCloseDisplay(AsDisplay(mDisplay));
}

void CRedirectingParent::Allocate(int inWidth, int inHeight)
{
    std::unique_lock lock(mMutex);
    mWidth = inWidth;
    mHeight = inHeight;
    // The number tells a waiter which size has been applied. If calls 2 and 3 come close together,
    // the thread may apply just 3; the >= below then releases both callers.
    const unsigned allocation = ++mAllocation;
    // The thread applies it within one poll period; a hang guard only.
    mApplied.wait_for(lock, std::chrono::seconds(30),
                      [&] { return mAppliedAllocation >= allocation || mStop.load(); });
}

void CRedirectingParent::Run()
{
    Display* display = AsDisplay(mDisplay);
    pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
    while (!mStop)
    {
        int width = 0;
        int height = 0;
        unsigned allocation = 0;
        {
            const std::lock_guard lock(mMutex);
            // Zero in allocation means nothing is pending. The size is copied out so that the X
            // calls run without mMutex.
            if (mAllocation != mAppliedAllocation)
            {
                width = mWidth;
                height = mHeight;
                allocation = mAllocation;
            }
        }
        if (allocation != 0)
        {
            ResizeChildren(width, height);
            XSync(display, False);
            const std::lock_guard lock(mMutex);
            // Stores the number read above, not the current mAllocation: if Allocate went from 2
            // to 3 meanwhile, 2 is stored and the next pass applies 3. XSync came first, so a
            // woken caller finds the resize done by the server.
            mAppliedAllocation = allocation;
            mApplied.notify_all();
        }
        // Xlib may already hold events in its own queue, where poll on the socket cannot see them,
        // so the queue is emptied before the wait.
        while (XPending(display) > 0)
        {
            XEvent event{};
            XNextEvent(display, &event);
            Handle(&event);
        }
        XFlush(display);
        poll(&descriptor, 1, 5);
    }
}

void CRedirectingParent::ResizeChildren(int inWidth, int inHeight)
{
    // X rejects a window with a zero width or height.
    if (inWidth <= 0 || inHeight <= 0)
        return;
    Display* display = AsDisplay(mDisplay);
    for (const Window child : Children(display, static_cast<Window>(mParent)))
    {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, child, &attributes) == 0)
            continue;
        // A request that changes nothing produces no ConfigureNotify, so a child already in place
        // gets a synthetic one and still hears its size.
        if (attributes.width != inWidth || attributes.height != inHeight || attributes.x != 0 ||
            attributes.y != 0)
            XMoveResizeWindow(display, child, 0, 0, static_cast<unsigned>(inWidth),
                              static_cast<unsigned>(inHeight));
        else
            SendConfigure(child);
    }
}

void CRedirectingParent::SendConfigure(unsigned long inChild)
{
    Display* display = AsDisplay(mDisplay);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, static_cast<Window>(inChild), &attributes) == 0)
        return;
    int rootX = 0;
    int rootY = 0;
    Window ignored = 0;
    // A synthetic ConfigureNotify carries root coordinates. With the parent at 100,50 on the root
    // and the child at 0,0 inside it, the event says 100,50.
    XTranslateCoordinates(display, static_cast<Window>(mParent), attributes.root, attributes.x,
                          attributes.y, &rootX, &rootY, &ignored);
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.display = display;
    event.xconfigure.event = static_cast<Window>(inChild);
    event.xconfigure.window = static_cast<Window>(inChild);
    event.xconfigure.x = rootX;
    event.xconfigure.y = rootY;
    event.xconfigure.width = attributes.width;
    event.xconfigure.height = attributes.height;
    event.xconfigure.border_width = 0;
    event.xconfigure.above = None;
    event.xconfigure.override_redirect = False;
    XSendEvent(display, static_cast<Window>(inChild), False, StructureNotifyMask, &event);
}

// Called from Run with mMutex free: it takes the lock itself, and std::mutex is not recursive.
void CRedirectingParent::Handle(void* inEvent)
{
    Display* display = AsDisplay(mDisplay);
    XEvent& event = *static_cast<XEvent*>(inEvent);
    int width = 0;
    int height = 0;
    bool allocated = false;
    {
        const std::lock_guard lock(mMutex);
        width = mWidth;
        height = mHeight;
        allocated = mAllocation != 0;
    }
    switch (event.type)
    {
    case CreateNotify:
        if (event.xcreatewindow.parent == static_cast<Window>(mParent) &&
            mPolicy == Policy::HostSizeOnly && allocated)
            XMoveResizeWindow(display, event.xcreatewindow.window, 0, 0,
                              static_cast<unsigned>(width), static_cast<unsigned>(height));
        break;
    case ConfigureRequest:
    {
        const XConfigureRequestEvent& request = event.xconfigurerequest;
        // A request that just moves or restacks the child is not counted.
        if ((request.value_mask & (CWWidth | CWHeight)) != 0)
            ++mResizeRequests;
        if (mPolicy == Policy::GrantRequests)
        {
            XWindowChanges changes{};
            changes.x = request.x;
            changes.y = request.y;
            changes.width = request.width;
            changes.height = request.height;
            changes.border_width = request.border_width;
            // The mask passes on the geometry the child asked for and drops stacking changes.
            XConfigureWindow(display, request.window,
                             static_cast<unsigned>(request.value_mask &
                                                   (CWX | CWY | CWWidth | CWHeight | CWBorderWidth)),
                             &changes);
            break;
        }
        // Not what the host chose: the child keeps the host's size and is told so.
        XWindowAttributes attributes{};
        // The redirect kept the request from taking effect, so a child at the host's 800x600 that
        // asks for 1000x700 is still 800x600 and gets just the event. Before a first allocation
        // there is no host size to enforce, and the child hears its current one.
        if (allocated && XGetWindowAttributes(display, request.window, &attributes) != 0 &&
            (attributes.width != width || attributes.height != height))
            XMoveResizeWindow(display, request.window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height));
        else
            SendConfigure(request.window);
        break;
    }
    case MapRequest:
        ++mMapRequests;
        // The redirect holds back the child's own map request under either policy; without this
        // call the child would stay hidden.
        XMapWindow(display, event.xmaprequest.window);
        break;
    case ConfigureNotify:
        // Children report their changes through the same event type, hence the window test. The
        // size is applied right here, so mAllocation stays as it is; the lock covers just the two
        // writes.
        if (mFollowParent && event.xconfigure.window == static_cast<Window>(mParent))
        {
            {
                const std::lock_guard lock(mMutex);
                mWidth = event.xconfigure.width;
                mHeight = event.xconfigure.height;
            }
            ResizeChildren(event.xconfigure.width, event.xconfigure.height);
        }
        break;
    default:
        break;
    }
}
} // namespace Talvesk::Vst3Host
