#include "jucetalvesklib/src/graphics/GL/DriverWarmUp.h"

// The toolkit's own display connection is what its contexts use: set up on it, the driver's
// screen is ready for them. Its header is seen with the X headers only (this file compiles
// alone and without the precompiled toolkit headers, cmake/UnitySkip.cmake).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <GL/glx.h>

namespace Talvesk::JuceTalveskLib::GL
{
namespace
{
class WarmUp
{
public:
    WarmUp() = default;
    // At exit or when the module unloads, a warm-up still running is waited for.
    ~WarmUp() { Wait(); }
    WarmUp(const WarmUp&) = delete;
    WarmUp& operator=(const WarmUp&) = delete;

    void Start()
    {
        std::call_once(mStarted,
                       [this]
                       {
                           juce::XWindowSystem* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
                           ::Display* toolkit = windowing != nullptr ? windowing->getDisplay() : nullptr;
                           mThread = std::thread([this, toolkit] { Run(toolkit); });
                       });
    }
    void Wait()
    {
        const std::lock_guard<std::mutex> lock(mJoinLock);
        if (mThread.joinable())
            mThread.join();
    }
    bool Warmed() const { return mWarmed.load(std::memory_order_acquire); }

private:
    // On the toolkit's display when there is one (the toolkit opens it with thread support), else
    // on one of its own, which sets up at least what the process shares: the driver's code.
    void Run(::Display* inToolkit)
    {
        ::Display* display = inToolkit != nullptr ? inToolkit : XOpenDisplay(nullptr);
        if (display == nullptr)
            return;
        // Asking for the configurations loads the screen's driver and sets it up.
        int count = 0;
        if (GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count))
        {
            mWarmed.store(count > 0, std::memory_order_release);
            XFree(configs);
        }
        if (display != inToolkit)
            XCloseDisplay(display);
    }

    std::once_flag mStarted;
    std::mutex mJoinLock;
    std::thread mThread;
    std::atomic<bool> mWarmed{false};
};

WarmUp& TheWarmUp()
{
    static WarmUp warmUp;
    return warmUp;
}
} // namespace

void StartDriverWarmUp()
{
    TheWarmUp().Start();
}

void WaitForDriverWarmUp()
{
    TheWarmUp().Wait();
}

bool DriverWarmedUp()
{
    return TheWarmUp().Warmed();
}
} // namespace Talvesk::JuceTalveskLib::GL
