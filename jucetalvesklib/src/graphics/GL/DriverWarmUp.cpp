#include "jucetalvesklib/src/graphics/GL/DriverWarmUp.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include <GL/glx.h>
#include <dlfcn.h>
#include <link.h>

namespace Talvesk::JuceTalveskLib::GL
{
namespace
{
// Each display's GL screen holds its own reference to the driver, and the last display closed
// unloads it. Were this connection the only one (a view made and never attached), its close would
// unload the driver the process has just paid to load, and with it the driver's globals: what
// they pointed at would read as leaks of a module no longer there, and the memory tools would
// take the next mapping at the driver's old addresses for the driver's. The driver is one object
// of the process, as any editor's context uses it: it stays loaded for the process's life.
int PinDriver(dl_phdr_info* inInfo, size_t, void* ioPinned)
{
    constexpr const char kSuffix[] = "_dri.so";
    const char* name = inInfo->dlpi_name;
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    if (length < sizeof(kSuffix) ||
        std::strcmp(name + length - (sizeof(kSuffix) - 1), kSuffix) != 0)
        return 0;
    // The reference taken is never given back, and the flag keeps it mapped in any case once
    // every display has let go.
    if (dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr)
        *static_cast<bool*>(ioPinned) = true;
    return 0;
}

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
    bool DriverPinned() const { return mDriverPinned.load(std::memory_order_acquire); }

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
            XFree(configs);
            bool pinned = false;
            dl_iterate_phdr(PinDriver, &pinned);
            mWarmed.store(count > 0, std::memory_order_release);
            mDriverPinned.store(pinned, std::memory_order_release);
        }
        XCloseDisplay(display);
    }

    std::once_flag mStarted;
    std::mutex mJoinLock;
    std::thread mThread;
    std::atomic<bool> mWarmed{false};
    std::atomic<bool> mDriverPinned{false};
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

bool DriverKeptLoaded()
{
    return TheWarmUp().DriverPinned();
}
} // namespace Talvesk::JuceTalveskLib::GL
