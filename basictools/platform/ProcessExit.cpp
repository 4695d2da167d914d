#include "basictools/platform/ProcessExit.h"

#include <atomic>
#include <chrono>
#include <cxxabi.h>
#include <mutex>
#include <new>
#include <thread>

extern "C" void* __dso_handle;

namespace Talvesk::Platform
{
namespace
{
constexpr int kStopBoundMs = 2000;

std::atomic<bool> gArmed{false};
std::atomic<bool> gExiting{false};
// Set while this thread registers the gate, whose own registration must not arm it again.
thread_local bool tArming = false;

// The living stops of one order, linked through themselves in the order made: a list holds no
// memory of its own, so nothing of it is left behind when a module that made stops is unloaded.
struct StopList
{
    ExitStop* mFirst = nullptr;
    ExitStop* mLast = nullptr;
};

struct Stops
{
    // Recursive: a stop may make an ExitStop on the gate's thread.
    std::recursive_mutex mMutex;
    StopList mLists[2]; // early, late
};

StopList& ListOf(Stops& inStops, ExitStopOrder inOrder)
{
    return inStops.mLists[inOrder == ExitStopOrder::Early ? 0 : 1];
}

// In static storage and never destroyed: the exit handlers it runs among must not take it away.
Stops& GetStops()
{
    alignas(Stops) static unsigned char storage[sizeof(Stops)];
    static Stops* const stops = new (storage) Stops();
    return *stops;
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
        // A stop made by a stop joins the end of its list and runs too.
        for (const StopList& list : stops.mLists)
            for (ExitStop* stop = list.mFirst; stop != nullptr; stop = stop->mNext)
                if (stop->mStop)
                    stop->mStop();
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
    // An exit handler of this module, registered with its handle: it runs at exit and when the
    // module is unloaded (a handler registered without the handle, as some runtimes do with a
    // plain atexit, would be called after the unload, into code no longer mapped).
    abi::__cxa_atexit([](void*) { ExitGate::Run(); }, nullptr, &__dso_handle);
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

ExitStop::ExitStop(std::function<void()> inStop, ExitStopOrder inOrder)
    : mStop(std::move(inStop)), mOrder(inOrder)
{
    ArmProcessExitGate();
    Stops& stops = GetStops();
    const std::lock_guard<std::recursive_mutex> lock(stops.mMutex);
    StopList& list = ListOf(stops, mOrder);
    mPrev = list.mLast;
    (mPrev != nullptr ? mPrev->mNext : list.mFirst) = this;
    list.mLast = this;
}

ExitStop::~ExitStop()
{
    Stops& stops = GetStops();
    const std::lock_guard<std::recursive_mutex> lock(stops.mMutex);
    StopList& list = ListOf(stops, mOrder);
    (mPrev != nullptr ? mPrev->mNext : list.mFirst) = mNext;
    (mNext != nullptr ? mNext->mPrev : list.mLast) = mPrev;
}
} // namespace Talvesk::Platform
