/*
 * Holds the module's host-services pointer and live-object count in two process-wide atomics, so
 * callers on different threads need no lock.
 */
#include "tandrel/src/aax/AAXHostServices.h"

#include <atomic>

namespace AAX
{
namespace
{
std::atomic<const AAX_IHostServices*> gHostServices{nullptr};
std::atomic<int32_t> gLiveObjects{0};
} // namespace

void SetHostServices(const AAX_IHostServices* inHostServices)
{
    gHostServices.store(inHostServices, std::memory_order_release);
}

const AAX_IHostServices* GetHostServices()
{
    return gHostServices.load(std::memory_order_acquire);
}

void ReportAssertFailure(const char* inFile, int32_t inLine, const char* inCondition)
{
    // One load into a local serves both the test and the call, so a reset to null in between
    // cannot make the call go through null.
    if (const AAX_IHostServices* services = GetHostServices())
        services->HandleAssertFailure(inFile, inLine, inCondition, 1);
}

void AddLiveObject()
{
    gLiveObjects.fetch_add(1, std::memory_order_relaxed);
}

void RemoveLiveObject()
{
    gLiveObjects.fetch_sub(1, std::memory_order_relaxed);
}

int32_t GetLiveObjectCount()
{
    return gLiveObjects.load(std::memory_order_relaxed);
}
} // namespace AAX
