#pragma once
// Drives the toolkit's OpenGL context for a root view. The stock context either repaints
// continuously or on request; frames are asked here by a timer every 1000/fps ms (50 fps by
// default) with continuous repainting off. It also adds what the stock renderer interface lacks:
// a background hook, a should-render query, per-frame statistics, and a check of the GL version
// on the render thread (a version below 2 detaches the context: the toolkit's software renderer
// takes over).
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
    // Drawn before each frame while the driver has a background.
    virtual void RenderOpenGLBackground() {}
    // Asked on the render thread before each frame; false skips it.
    virtual bool ShouldRenderOpenGL() { return true; }
};

struct GlFrameStatistics
{
    uint64_t mFrameIndex = 0;  // 1 for the first frame drawn
    double mRenderMs = 0.0;    // time spent in the frame
    double mIntervalMs = 0.0;  // since the previous frame's start; 0 for the first
};

// When frames are asked: a timer by default, a manual clock in tests.
class IFrameScheduler
{
public:
    virtual ~IFrameScheduler() = default;
    // Calls inTick every inIntervalMs until Stop or the next Start.
    virtual void Start(int inIntervalMs, std::function<void()> inTick) = 0;
    virtual void Stop() = 0;
};
std::unique_ptr<IFrameScheduler> MakeTimerFrameScheduler();

class GlContextDriver : public juce::OpenGLRenderer
{
public:
    static constexpr int kDefaultFrameRate = 50;
    static constexpr size_t kImageCacheBytes = 0x4000000;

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

    // Message thread. Attaching configures the context and starts the frame timer.
    void AttachTo(juce::Component& inComponent);
    // Stops the frame timer and detaches (waits for the render thread's frame to end).
    void Detach();
    bool IsAttached() const { return mComponent != nullptr; }
    // Applies the pixel format again; an attached context is detached and attached again.
    void SetMultisampling(bool inOn);
    bool GetMultisampling() const { return mMultisampling; }
    // Frames per second, at least 1; restarts the timer of an attached context.
    void SetFrameRate(int inFramesPerSecond);
    int GetFrameRate() const { return mFrameRate; }
    int GetFrameIntervalMs() const { return 1000 / mFrameRate; }
    void SetHasBackground(bool inOn);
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

private:
    void StartFrames();
    void FallBackToSoftware();

    GlRenderer& mRenderer;
    std::unique_ptr<IFrameScheduler> mScheduler;
    juce::OpenGLContext mContext;
    juce::Component* mComponent = nullptr;
    bool mMultisampling = false;
    int mFrameRate = kDefaultFrameRate;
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
    double mLastFrameStart = 0.0;
    // Lets a fallback posted by the render thread see that the driver is gone.
    std::shared_ptr<GlContextDriver*> mAlive;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
