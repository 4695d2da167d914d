#include "jucetalvesklib/src/DeclarativeUI/GlContextDriver.h"

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/graphics/GL/BackBufferAge.h"
#include "jucetalvesklib/src/graphics/GL/DriverWarmUp.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
class TimerFrameScheduler : public IFrameScheduler, private juce::Timer
{
public:
    ~TimerFrameScheduler() override { stopTimer(); }
    double NowMs() const override { return juce::Time::getMillisecondCounterHiRes(); }
    void CallAfter(int inDelayMs, std::function<void()> inTick) override
    {
        mTick = std::move(inTick);
        startTimer(std::max(1, inDelayMs));
    }
    void Cancel() override { stopTimer(); }

private:
    void timerCallback() override
    {
        stopTimer();
        if (mTick)
            mTick();
    }
    std::function<void()> mTick;
};

double SteadyMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

std::unique_ptr<IFrameScheduler> MakeTimerFrameScheduler()
{
    return std::make_unique<TimerFrameScheduler>();
}

// Aborts a frame's wait for the message-manager lock that lasts too long: the
// message thread may itself be waiting for the render thread (a detach the toolkit starts when a
// component hides, a blocking call on the render thread). Sleeps while no frame waits.
class GlContextDriver::LockWatchdog
{
public:
    LockWatchdog() : mThread([this] { Run(); }) {}
    ~LockWatchdog()
    {
        {
            const std::lock_guard lock(mMutex);
            mStop = true;
        }
        mCondition.notify_all();
        mThread.join();
    }
    LockWatchdog(const LockWatchdog&) = delete;
    LockWatchdog& operator=(const LockWatchdog&) = delete;

    void Arm(juce::MessageManager::Lock& inLock, int inWaitMs)
    {
        {
            const std::lock_guard lock(mMutex);
            mLock = &inLock;
            mDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(inWaitMs);
        }
        mCondition.notify_all();
    }
    void Disarm()
    {
        const std::lock_guard lock(mMutex);
        mLock = nullptr;
    }

private:
    void Run()
    {
        std::unique_lock lock(mMutex);
        while (!mStop)
        {
            if (mLock == nullptr)
            {
                mCondition.wait(lock);
                continue;
            }
            if (mCondition.wait_until(lock, mDeadline) == std::cv_status::timeout &&
                mLock != nullptr && std::chrono::steady_clock::now() >= mDeadline)
            {
                mLock->abort();
                mLock = nullptr;
            }
        }
    }

    std::mutex mMutex;
    std::condition_variable mCondition;
    juce::MessageManager::Lock* mLock = nullptr;
    std::chrono::steady_clock::time_point mDeadline;
    bool mStop = false;
    std::thread mThread;
};

GlContextDriver::GlContextDriver(GlRenderer& inRenderer,
                                 std::unique_ptr<IFrameScheduler> inScheduler)
    : mRenderer(inRenderer), mScheduler(std::move(inScheduler)),
      mVersionReader(
          []
          { return reinterpret_cast<const char*>(juce::gl::glGetString(juce::gl::GL_VERSION)); }),
      mTrigger([this] { mContext.triggerRepaint(); }), mClock(SteadyMs),
      mFrameLock(std::make_unique<juce::MessageManager::Lock>()),
      mWatchdog(std::make_unique<LockWatchdog>()), mAlive(std::make_shared<GlContextDriver*>(this))
{
}

GlContextDriver::~GlContextDriver()
{
    *mAlive = nullptr;
    Detach();
}

juce::OpenGLPixelFormat GlContextDriver::MakePixelFormat(bool inMultisampling)
{
    juce::OpenGLPixelFormat format(8, 8, 16, 1);
    format.accumulationBufferRedBits = 0;
    format.accumulationBufferGreenBits = 0;
    format.accumulationBufferBlueBits = 0;
    format.accumulationBufferAlphaBits = 0;
    format.multisamplingLevel = inMultisampling ? 4 : 0;
    return format;
}

int GlContextDriver::MajorVersionOf(const char* inVersion)
{
    if (inVersion == nullptr || inVersion[0] == '\0')
        return -1;
    return inVersion[0] - '0';
}

void GlContextDriver::AttachTo(juce::Component& inComponent)
{
    Detach();
    mUsable = true;
    mFrameCount = 0;
    mFrameLock = std::make_unique<juce::MessageManager::Lock>();
    mContext.setRenderer(this);
    // The renderer paints the components into its own layer (see above).
    mContext.setComponentPaintingEnabled(false);
    mContext.setContinuousRepainting(false);
    mContext.setImageCacheSize(kImageCacheBytes);
    mContext.setMultisamplingEnabled(mMultisampling);
    mContext.setPixelFormat(MakePixelFormat(mMultisampling));
    // Read here, on the message thread that loads the images; reported with the version.
    mImageLoadMs = TalveskImageManager::GetInstance()->GetLoadTime() / 1000;
    // The driver set up ahead is ready before the context asks it for a visual.
    GL::WaitForDriverWarmUp();
    mContext.attachTo(inComponent);
    mComponent = &inComponent;
    mTriggeredOnce = false;
    mFramesAsked = 0;
    RequestFrame();
}

void GlContextDriver::Detach()
{
    if (mScheduler != nullptr)
        mScheduler->Cancel();
    mWaiting = false;
    mWanted = false;
    if (mComponent == nullptr)
        return;
    mComponent = nullptr;
    // A frame waiting for this thread would hold the detach up: it gives up at once.
    mFrameLock->abort();
    mContext.detach();
}

void GlContextDriver::DetachForExit()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr)
        return;
    if (manager->isThisTheMessageThread())
    {
        Detach();
        return;
    }
    const auto done = std::make_shared<std::atomic<bool>>(false);
    const std::weak_ptr<GlContextDriver*> alive = mAlive;
    const bool posted = juce::MessageManager::callAsync(
        [alive, done]
        {
            if (const auto driver = alive.lock(); driver != nullptr && *driver != nullptr)
                (*driver)->Detach();
            done->store(true);
        });
    if (posted)
        Platform::WaitForStopWithinBound([&done] { return done->load(); });
}

void GlContextDriver::RunOnRenderThread(std::function<void()> inWork)
{
    if (mComponent == nullptr)
        return;
    mFrameLock->abort();
    mContext.executeOnGLThread([&inWork](juce::OpenGLContext&) { inWork(); }, true);
}

int GlContextDriver::GetBackBufferAge() const
{
    const int age = QueryBackBufferAge();
    if (age >= 0)
        return age;
    return mKeepsBackBuffer.load() ? 1 : 0;
}

void GlContextDriver::RequestFrameLater()
{
    std::weak_ptr<GlContextDriver*> alive = mAlive;
    juce::MessageManager::callAsync(
        [alive]
        {
            if (auto driver = alive.lock(); driver != nullptr && *driver != nullptr)
                (*driver)->RequestFrame();
        });
}

void GlContextDriver::SetMultisampling(bool inOn)
{
    mMultisampling = inOn;
    juce::Component* attached = mComponent;
    if (attached == nullptr)
    {
        mContext.setMultisamplingEnabled(inOn);
        mContext.setPixelFormat(MakePixelFormat(inOn));
        return;
    }
    // The stock context takes a pixel format only while detached.
    AttachTo(*attached);
}

void GlContextDriver::SetFrameRate(int inFramesPerSecond)
{
    mFrameRate = std::max(1, inFramesPerSecond);
}

void GlContextDriver::SetHasBackground(bool inOn)
{
    mHasBackground = inOn;
    RequestFrame();
}

void GlContextDriver::RequestFrame()
{
    if (mComponent == nullptr || !mUsable)
        return;
    mWanted = true;
    if (!mShown || mWaiting)
        return;
    const double now = mScheduler->NowMs();
    const double due = mLastTriggerMs + static_cast<double>(GetFrameIntervalMs());
    if (!mTriggeredOnce || now >= due)
    {
        Trigger();
        return;
    }
    mWaiting = true;
    mScheduler->CallAfter(static_cast<int>(std::ceil(due - now)),
                          [this]
                          {
                              mWaiting = false;
                              if (mWanted && mShown && mComponent != nullptr)
                                  Trigger();
                          });
}

void GlContextDriver::Trigger()
{
    mWanted = false;
    mTriggeredOnce = true;
    mLastTriggerMs = mScheduler->NowMs();
    ++mFramesAsked;
    mTrigger();
}

void GlContextDriver::SetShown(bool inShown)
{
    if (mShown == inShown)
        return;
    mShown = inShown;
    if (!inShown)
    {
        // A request that waits for its time stays wanted: it is drawn when the view shows again.
        mScheduler->Cancel();
        mWaiting = false;
        return;
    }
    // What the window showed may be gone (an unmapped window keeps nothing): the first frame
    // after the wake is drawn at once, with whatever was asked meanwhile.
    mTriggeredOnce = false;
    RequestFrame();
}

void GlContextDriver::newOpenGLContextCreated()
{
    const char* version = mVersionReader ? mVersionReader() : nullptr;
    const int major = MajorVersionOf(version);
    mMajorVersion = major;
    // Multisampled, the buffer shown is resolved from another one at each swap.
    mKeepsBackBuffer = !mMultisampling && juce::OpenGLContext::getCurrentContext() != nullptr &&
                       IsSoftwareRasteriserCurrent();
    if (version == nullptr)
        TLOG("gui", eLogWarning, "glGetString returned nullptr");
    else
        TLOG("gui", eLogNotice, "Found OpenGl version : " << major);
    TLOG("timing", eLogNotice, "[Images] Total Loading time : " << mImageLoadMs.load() << " ms.");
    if (major < 2)
    {
        mUsable = false;
        // Detaching waits for this thread: it has to happen on the message thread.
        std::weak_ptr<GlContextDriver*> alive = mAlive;
        juce::MessageManager::callAsync(
            [alive]
            {
                if (auto driver = alive.lock(); driver != nullptr && *driver != nullptr)
                    (*driver)->FallBackToSoftware();
            });
        return;
    }
    mRenderer.newOpenGLContextCreated();
    // A new context (the first, or the toolkit's own after the view had no area) shows nothing
    // yet, and a request made while it was being made is lost: ask a frame of it.
    RequestFrameLater();
}

void GlContextDriver::FallBackToSoftware()
{
    Detach();
    if (mFallback)
        mFallback();
}

void GlContextDriver::renderOpenGL()
{
    if (!mUsable)
        return;
    // The components are read as the message thread leaves them: with it held.
    // The first frame shows the editor itself: it waits longer for a message thread that is
    // still finishing the opening.
    const double asked = mClock();
    mWatchdog->Arm(*mFrameLock, mFrameCount == 0 ? kFirstFrameLockWaitMs : kLockWaitMs);
    const juce::MessageManager::Lock::ScopedTryLockType lock(*mFrameLock);
    mWatchdog->Disarm();
    if (!lock.isLocked())
    {
        mRenderer.PresentLastFrame();
        RequestFrameLater();
        return;
    }
    if (!mRenderer.ShouldRenderOpenGL())
    {
        mRenderer.PresentLastFrame();
        return;
    }
    const double start = mClock();
    mRenderer.renderOpenGL();
    const double end = mClock();
    ++mFrameCount;
    GlFrameStatistics statistics;
    statistics.mFrameIndex = mFrameCount;
    statistics.mRenderMs = end - start;
    statistics.mLockMs = start - asked;
    statistics.mIntervalMs = mFrameCount > 1 ? start - mLastFrameStart : 0.0;
    mLastFrameStart = start;
    if (mStatistics)
        mStatistics(statistics);
}

void GlContextDriver::openGLContextClosing()
{
    if (mUsable)
        mRenderer.openGLContextClosing();
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
