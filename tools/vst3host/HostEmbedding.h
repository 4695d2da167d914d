#pragma once
// A host window that embeds a plug-in's window as GTK's socket does (Ardour's plug-in windows):
// the window selects SubstructureRedirect, so a child's own requests to resize or map itself
// come to the host instead of taking effect. The host then sizes the child itself, to a size it
// chooses (GTK's allocation), and tells the child with a synthetic ConfigureNotify; or, granting,
// applies the request as asked. An editor that answers every size it gets with another request
// loops with such a host for ever, which a host that applies every request never shows.
//
// The redirect is held from a connection of its own, served by a thread of its own: the host
// answers while the test waits or pumps another loop.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Talvesk::Vst3Host
{
class CRedirectingParent
{
public:
    enum class Policy
    {
        // A child's request to resize is applied as asked (through the host).
        GrantRequests,
        // Children take only the host's own size: a request gets the child's size back in a
        // synthetic ConfigureNotify, as a GTK socket answers it.
        HostSizeOnly,
    };

    // Takes the redirect of inParent's children, a window on the default display. With
    // inFollowParent, the host's size is the parent window's own and follows it. Null with
    // outError set when there is no display or another client holds the redirect.
    static std::unique_ptr<CRedirectingParent> Take(unsigned long inParent, Policy inPolicy,
                                                    bool inFollowParent, std::string& outError);
    ~CRedirectingParent();
    CRedirectingParent(const CRedirectingParent&) = delete;
    CRedirectingParent& operator=(const CRedirectingParent&) = delete;

    void SetPolicy(Policy inPolicy) { mPolicy = inPolicy; }
    // The host's own size for its children: each child is resized to it (returns once the
    // server has done so), and a child asking another gets it again.
    void Allocate(int inWidth, int inHeight);

    // Requests to resize a child that reached the host since Take (or the last reset).
    int ResizeRequests() const { return mResizeRequests.load(); }
    int MapRequests() const { return mMapRequests.load(); }
    void ResetCounts()
    {
        mResizeRequests = 0;
        mMapRequests = 0;
    }

private:
    CRedirectingParent() = default;
    void Run();
    void Handle(void* inEvent);
    void ResizeChildren(int inWidth, int inHeight);
    void SendConfigure(unsigned long inChild);

    void* mDisplay = nullptr;
    unsigned long mParent = 0;
    std::atomic<Policy> mPolicy{Policy::HostSizeOnly};
    bool mFollowParent = false;
    std::atomic<int> mResizeRequests{0};
    std::atomic<int> mMapRequests{0};
    std::atomic<bool> mStop{false};
    // The host's size: set by Allocate (or the parent's size) and applied on the thread.
    std::mutex mMutex;
    std::condition_variable mApplied;
    int mWidth = 0;
    int mHeight = 0;
    unsigned mAllocation = 0;
    unsigned mAppliedAllocation = 0;
    std::thread mThread;
};
} // namespace Talvesk::Vst3Host
