#include "basictools/platform/ProcessExit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace Talvesk::Platform
{
namespace
{
constexpr int kStopBoundMs = 2000;

std::atomic<bool> gArmed{false};
std::atomic<bool> gExiting{false};
// Set while this thread registers the gate, whose own registration must not arm it again.
thread_local bool tArming = false;

struct Stops
{
    // Recursive: a stop may make an ExitStop on the gate's thread.
    std::recursive_mutex mMutex;
    std::vector<ExitStop*> mStops;
};

// Never destroyed: the exit handlers it runs among must not take it away.
Stops& GetStops()
{
    static Stops& stops = *new Stops();
    return stops;
}
} // namespace

struct ExitGate
{
    static void Run()
    {
        if (gExiting.exchange(true, std::memory_order_acq_rel))
            return;
        Stops& stops = GetStops();
        const std::lock_guard<std::recursive_mutex> lock(stops.mMutex);
        for (size_t i = 0; i < stops.mStops.size(); ++i)
            if (stops.mStops[i]->mStop)
                stops.mStops[i]->mStop();
    }
};

bool ProcessIsExiting()
{
    return gExiting.load(std::memory_order_acquire);
}

void ArmProcessExitGate()
{
    if (tArming)
        return;
    GetStops();
    gArmed.store(true, std::memory_order_release);
    tArming = true;
    // An exit handler of this module: it runs at exit and when the module is unloaded.
    std::atexit(ExitGate::Run);
    tArming = false;
}

void KeepProcessExitGateAhead()
{
    if (gArmed.load(std::memory_order_acquire) && !ProcessIsExiting())
        ArmProcessExitGate();
}

bool WaitForStopWithinBound(const std::function<bool()>& inDone)
{
    for (int waited = 0; !inDone(); ++waited)
    {
        if (waited >= kStopBoundMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

ExitStop::ExitStop(std::function<void()> inStop) : mStop(std::move(inStop))
{
    ArmProcessExitGate();
    Stops& stops = GetStops();
    const std::lock_guard<std::recursive_mutex> lock(stops.mMutex);
    stops.mStops.push_back(this);
}

ExitStop::~ExitStop()
{
    Stops& stops = GetStops();
    const std::lock_guard<std::recursive_mutex> lock(stops.mMutex);
    stops.mStops.erase(std::remove(stops.mStops.begin(), stops.mStops.end(), this),
                       stops.mStops.end());
}
} // namespace Talvesk::Platform
