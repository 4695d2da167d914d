#include "jucetalvesklib/src/DeclarativeUI/GlContextDriver.h"

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"

#include <algorithm>
#include <chrono>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
class TimerFrameScheduler : public IFrameScheduler, private juce::Timer
{
public:
    ~TimerFrameScheduler() override { stopTimer(); }
    void Start(int inIntervalMs, std::function<void()> inTick) override
    {
        mTick = std::move(inTick);
        startTimer(inIntervalMs);
    }
    void Stop() override { stopTimer(); }

private:
    void timerCallback() override
    {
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

GlContextDriver::GlContextDriver(GlRenderer& inRenderer, std::unique_ptr<IFrameScheduler> inScheduler)
    : mRenderer(inRenderer),
      mScheduler(std::move(inScheduler)),
      mVersionReader([] { return reinterpret_cast<const char*>(juce::gl::glGetString(juce::gl::GL_VERSION)); }),
      mTrigger([this] { mContext.triggerRepaint(); }),
      mClock(SteadyMs),
      mAlive(std::make_shared<GlContextDriver*>(this))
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
    mContext.setRenderer(this);
    mContext.setContinuousRepainting(false);
    mContext.setImageCacheSize(kImageCacheBytes);
    mContext.setMultisamplingEnabled(mMultisampling);
    mContext.setPixelFormat(MakePixelFormat(mMultisampling));
    // Read here, on the message thread that loads the images; reported with the version.
    mImageLoadMs = TalveskImageManager::GetInstance()->GetLoadTime() / 1000;
    mContext.attachTo(inComponent);
    mComponent = &inComponent;
    StartFrames();
}

void GlContextDriver::Detach()
{
    if (mScheduler != nullptr)
        mScheduler->Stop();
    if (mComponent == nullptr)
        return;
    mComponent = nullptr;
    mContext.detach();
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
    if (mComponent != nullptr)
        StartFrames();
}

void GlContextDriver::SetHasBackground(bool inOn)
{
    mHasBackground = inOn;
    if (mComponent != nullptr)
        mTrigger();
}

void GlContextDriver::StartFrames()
{
    mScheduler->Start(GetFrameIntervalMs(), [this] { mTrigger(); });
}

void GlContextDriver::newOpenGLContextCreated()
{
    const char* version = mVersionReader ? mVersionReader() : nullptr;
    const int major = MajorVersionOf(version);
    mMajorVersion = major;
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
}

void GlContextDriver::FallBackToSoftware()
{
    Detach();
    if (mFallback)
        mFallback();
}

void GlContextDriver::renderOpenGL()
{
    if (!mUsable || !mRenderer.ShouldRenderOpenGL())
        return;
    const double start = mClock();
    if (mHasBackground)
        mRenderer.RenderOpenGLBackground();
    mRenderer.renderOpenGL();
    const double end = mClock();
    ++mFrameCount;
    GlFrameStatistics statistics;
    statistics.mFrameIndex = mFrameCount;
    statistics.mRenderMs = end - start;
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
