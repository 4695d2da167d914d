#include "jucetalvesklib/src/graphics/GL/DriverWarmUp.h"

#include <juce_opengl/juce_opengl.h>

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
        std::call_once(mStarted, [this] { mThread = std::thread([this] { Run(); }); });
    }
    void Wait()
    {
        const std::lock_guard<std::mutex> lock(mJoinLock);
        if (mThread.joinable())
            mThread.join();
    }
    bool Warmed() const { return mWarmed.load(std::memory_order_acquire); }

private:
    // On a connection of its own: the toolkit's is not to be used from another thread without its
    // lock, and an error read for one of its requests here would wait for that lock. What the
    // process shares (the driver's code, loaded and prepared) is set up all the same; the screen
    // set-up of the toolkit's connection is left to its first context.
    void Run()
    {
        ::Display* display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return;
        // Asking for the configurations loads the screen's driver and sets it up.
        int count = 0;
        if (GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count))
        {
            mWarmed.store(count > 0, std::memory_order_release);
            XFree(configs);
        }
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
