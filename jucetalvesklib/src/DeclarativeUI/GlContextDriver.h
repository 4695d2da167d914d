#pragma once
// Drives the toolkit's OpenGL context for a root view. Frames are drawn on request only: nothing
// that changed, no frame and no buffer swap. Requests are merged, and frames follow each other no
// closer than 1000/fps ms (50 fps by default), so a display that moves draws at the frame rate
// and an idle one draws nothing. While the view cannot be seen (hidden, unmapped, covered) the
// driver sleeps: it asks no frame, and the first request after it is shown again is drawn at once.
// The stock context's own component painting is off: it would draw a whole-window image over
// each frame. The renderer paints the components itself, so the driver holds the
// message-manager lock around each frame as the stock context would; a wait for it that lasts
// (the message thread busy, or waiting for the render thread) gives up, puts the last frame on
// screen again and asks the frame anew.
// It also adds what the stock renderer interface lacks: a background flag, a should-render query,
// per-frame statistics, and a check of the GL version on the render thread (a version below 2
// detaches the context: the toolkit's software renderer takes over).
#include "basictools/platform/ProcessExit.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
// The renderer side of a root view: the stock interface plus two hooks.
class GlRenderer : public juce::OpenGLRenderer
{
public:
    // Asked on the render thread before each frame; false skips drawing it.
    virtual bool ShouldRenderOpenGL() { return true; }
    // A frame the toolkit swaps while drawing is skipped: the last one drawn goes on screen
    // again rather than whatever the back buffer holds. Called without the message-manager
    // lock when the lock could not be had: it must not touch the component tree.
    virtual void PresentLastFrame() {}
};

struct GlFrameStatistics
{
    uint64_t mFrameIndex = 0;  // 1 for the first frame drawn
    double mRenderMs = 0.0;    // time spent in the frame
    double mLockMs = 0.0;      // waiting for the message thread before it
    double mIntervalMs = 0.0;  // since the previous frame's start; 0 for the first
};

// The clock of the frame requests: the toolkit's timers by default, a manual clock in tests.
class IFrameScheduler
{
public:
    virtual ~IFrameScheduler() = default;
    virtual double NowMs() const = 0;
    // Calls inTick once, inDelayMs from now (on the message thread); replaces a pending call.
    virtual void CallAfter(int inDelayMs, std::function<void()> inTick) = 0;
    virtual void Cancel() = 0;
};
std::unique_ptr<IFrameScheduler> MakeTimerFrameScheduler();

class GlContextDriver : public juce::OpenGLRenderer
{
public:
    static constexpr int kDefaultFrameRate = 50;
    static constexpr size_t kImageCacheBytes = 0x4000000;
    // The longest a frame waits for the message-manager lock before it gives up.
    static constexpr int kLockWaitMs = 200;
    static constexpr int kFirstFrameLockWaitMs = 2000;

    using VersionReader = std::function<const char*()>;
    using StatisticsCallback = std::function<void(const GlFrameStatistics&)>;
    using Clock = std::function<double()>; // milliseconds

    explicit GlContextDriver(GlRenderer& inRenderer,
                             std::unique_ptr<IFrameScheduler> inScheduler = MakeTimerFrameScheduler());
    ~GlContextDriver() override;
    GlContextDriver(const GlContextDriver&) = delete;
    GlContextDriver& operator=(const GlContextDriver&) = delete;

    // RGBA 8 bits, depth 16, stencil 1, no accumulation, multisampling level 4 or 0.
    static juce::OpenGLPixelFormat MakePixelFormat(bool inMultisampling);
    // The first character of a GL_VERSION text minus '0'; -1 for a null or empty text.
    static int MajorVersionOf(const char* inVersion);

    // Message thread. Attaching configures the context; its first frame is asked at once.
    void AttachTo(juce::Component& inComponent);
    // Cancels a waiting request and detaches (waits for the render thread's frame to end).
    void Detach();
    bool IsAttached() const { return mComponent != nullptr; }
    // Applies the pixel format again; an attached context is detached and attached again.
    void SetMultisampling(bool inOn);
    bool GetMultisampling() const { return mMultisampling; }
    // Frames per second, at least 1: the closest two frames may follow each other.
    void SetFrameRate(int inFramesPerSecond);
    int GetFrameRate() const { return mFrameRate; }
    int GetFrameIntervalMs() const { return 1000 / mFrameRate; }

    // Message thread. Asks a frame: at once when the last one is at least a frame interval old,
    // else when it is; requests meanwhile join it. Nothing while detached; while asleep the
    // request is kept for the wake.
    void RequestFrame();
    // Whether the view can be seen; false puts the driver to sleep, true wakes it (and draws
    // what was asked meanwhile).
    void SetShown(bool inShown);
    bool IsShown() const { return mShown; }
    // Attached and hidden: the render loop gets no request.
    bool IsAsleep() const { return mComponent != nullptr && !mShown; }
    // Runs inWork on the render thread with the context current and waits for it; a frame
    // waiting for the message-manager lock gives it up first.
    void RunOnRenderThread(std::function<void()> inWork);
    // Render thread, context current: how old the back buffer's content is when a frame starts
    // (1: the last frame's), 0 when unknown.
    int GetBackBufferAge() const;
    // Whether the context's back buffer keeps the last frame across swaps (Mesa's software
    // rasteriser, without multisampling); known once the context was created.
    bool KeepsBackBuffer() const { return mKeepsBackBuffer.load(); }
    // Frames asked of the context since attaching.
    uint64_t GetFramesAsked() const { return mFramesAsked; }

    void SetHasBackground(bool inOn);
    bool HasBackground() const { return mHasBackground.load(); }
    // Called on the message thread after a failed version check detached the context.
    void SetSoftwareFallback(std::function<void()> inFallback) { mFallback = std::move(inFallback); }
    // Called on the render thread after each frame drawn.
    void SetStatisticsCallback(StatisticsCallback inCallback) { mStatistics = std::move(inCallback); }
    bool IsUsable() const { return mUsable.load(); }
    // The version text last read on the render thread's context creation.
    int GetMajorVersion() const { return mMajorVersion.load(); }

    // Seams: the GL_VERSION query, the repaint request, the statistics clock.
    void SetVersionReader(VersionReader inReader) { mVersionReader = std::move(inReader); }
    void SetRepaintTrigger(std::function<void()> inTrigger) { mTrigger = std::move(inTrigger); }
    void SetClock(Clock inClock) { mClock = std::move(inClock); }

    juce::OpenGLContext& GetContext() { return mContext; }

    // juce::OpenGLRenderer, called by the context on its render thread.
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    // From the render thread: a frame asked through the message thread.
    void RequestFrameLater();

private:
    void Trigger();
    void FallBackToSoftware();
    // At a process exit: detaches on the message thread, so the toolkit's render thread stops
    // before the exit handlers destroy what it draws with.
    void DetachForExit();

    GlRenderer& mRenderer;
    std::unique_ptr<IFrameScheduler> mScheduler;
    juce::OpenGLContext mContext;
    juce::Component* mComponent = nullptr;
    bool mMultisampling = false;
    int mFrameRate = kDefaultFrameRate;
    bool mShown = true;
    bool mWanted = false;  // a frame asked and not yet triggered
    bool mWaiting = false; // the scheduler holds the next trigger
    double mLastTriggerMs = 0.0;
    bool mTriggeredOnce = false;
    uint64_t mFramesAsked = 0;
    std::atomic<bool> mHasBackground{false};
    std::atomic<bool> mUsable{true};
    std::atomic<int> mMajorVersion{-1};
    // Milliseconds the image manager had spent decoding when the context was attached.
    std::atomic<int32_t> mImageLoadMs{0};
    std::function<void()> mFallback;
    StatisticsCallback mStatistics;
    VersionReader mVersionReader;
    std::function<void()> mTrigger;
    Clock mClock;
    uint64_t mFrameCount = 0;
    // The render thread's hold on the message thread: a new one for each attachment, so an
    // abort meant for the last one is not taken by the first frame of the next.
    std::unique_ptr<juce::MessageManager::Lock> mFrameLock;
    class LockWatchdog;
    std::unique_ptr<LockWatchdog> mWatchdog;
    std::atomic<bool> mKeepsBackBuffer{false};
    double mLastFrameStart = 0.0;
    // Lets a fallback posted by the render thread see that the driver is gone.
    std::shared_ptr<GlContextDriver*> mAlive;
    // Early: the message thread must still serve the detach. Last, so it goes first.
    Platform::ExitStop mExitStop{[this] { DetachForExit(); }, Platform::ExitStopOrder::Early};
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
