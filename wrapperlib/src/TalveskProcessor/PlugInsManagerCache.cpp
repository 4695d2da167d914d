// The engine cache policy of the plug-ins manager: which engines are kept for reuse, which go to
// the disposal thread, and the parallel fill at start-up.
#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"

#include <atomic>
#include <exception>
#include <thread>

namespace Talvesk::WrapperLib
{
namespace
{
// Upper bound only: the fill starts one thread per job when there are fewer jobs, so two jobs get
// two threads and none get none.
constexpr size_t kFillThreads = 4;

// The first descriptor flagged as main wins. Without one, the error is logged and the default
// descriptor's id stands in, so callers get an id in either case.
int32_t MainProcessorId()
{
    for (const auto& descriptor : ProcessorDescriptors::GetInstance()->GetDescriptors())
        if (descriptor.mMain)
            return descriptor.mProcessorId;
    TLOG("description", eLogError, "ProcessorDescriptors: main processor not found.");
    return ProcessorDescriptors::GetInstance()->GetDefaultDescriptor().mProcessorId;
}

// The instrument of a non-main processor: the first component of its library path that is an
// instrument's full name.
uint32_t InstrumentOfDescriptor(const ProcessorDescriptor& inDescriptor)
{
    if (inDescriptor.mMain)
        return PlugInsManager::OwnInstrumentId();
    std::string component;
    // Runs one step past the end, where a made-up separator closes the last component; otherwise a
    // name with no slash after it would not be looked up.
    for (size_t i = 0; i <= inDescriptor.mType.size(); ++i)
    {
        const char c = i < inDescriptor.mType.size() ? inDescriptor.mType[i] : '/';
        if (c != '/' && c != '\\')
        {
            component += c;
            continue;
        }
        // Leading or doubled separators give empty components, which are skipped without a lookup.
        if (!component.empty())
            if (const int32_t id = GetInstrumentIdFromFullName(component); id != 0)
                return static_cast<uint32_t>(id);
        component.clear();
    }
    return 0;
}
} // namespace

// Returns true when the engine went into the cache and false when the slot was queued for
// disposal.
bool PlugInsManager::AddToCacheOrDestroy(PluginSlot& ioSlot)
{
    CTiming timing("AddToCacheOrDestroy " +
                       (ioSlot.HasHandler() ? ioSlot.mHandler->GetName() : std::string("Unknown")),
                   eLogNotice, "timing");
    const size_t ofProcessor = CountEnginesOfProcessor(ioSlot.mProcessorId);
    const size_t all = CountEngines();
    const bool main = ioSlot.mProcessorId == MainProcessorId();
    const bool usable = ioSlot.HasInitializedHandler();
    // The main processor's engine is wanted even at capacity 0 or at its own limit. Another
    // processor with max_count 2 is refused once two of its engines are counted.
    const bool wanted = main || (mCacheCapacity != 0 &&
                                 ofProcessor < GetCacheLimits(ioSlot.mProcessorId).max_count);
    // The order of the tests matters: eviction disposes of an engine, so it is tried only for a
    // wanted, non-main engine when the total has reached capacity.
    const bool room = wanted && (all < mCacheCapacity || main || EvictOneCachedEngine());
    if (usable && wanted && room)
    {
        mCache.Insert(ioSlot);
        return true;
    }
    mCache.GetDisposal().QueueForDisposal(ioSlot);
    return false;
}

// Disposes of the first cached engine whose processor has more engines than its min_count. Returns
// false when no processor can spare one.
bool PlugInsManager::EvictOneCachedEngine()
{
    for (size_t i = 0; i < mCache.Count(); ++i)
    {
        const int32_t processor = mCache.ProcessorAt(i);
        if (CountEnginesOfProcessor(processor) > GetCacheLimits(processor).min_count)
        {
            mCache.DisposeAt(i);
            return true;
        }
    }
    return false;
}

void PlugInsManager::FillEngineCache()
{
    if (mCacheCapacity == 0)
    {
        mCache.DeleteAll();
        return;
    }
    mCache.Reserve(mCacheCapacity);
    auto activeOf = [this](int32_t inProcessorId)
    {
        size_t count = 0;
        for (const auto& slot : mActiveSlots)
            count += slot.mProcessorId == inProcessorId ? 1 : 0;
        return count;
    };
    for (auto& [processor, limits] : mCacheLimits)
    {
        limits.min_count = std::min(limits.min_count, limits.max_count);
        // Active engines count towards the limit but cannot be removed here, hence the second
        // test. With max_count 2, one active and three cached, two are disposed of; with three
        // active, the loop stops once none are cached.
        while (activeOf(processor) + mCache.CountOf(processor) > limits.max_count &&
               mCache.CountOf(processor) != 0)
            mCache.DisposeOldestOf(processor);
    }
    // Unlike activeOf, this counts only active slots that hold a handler.
    size_t activeHandlers = 0;
    for (const auto& slot : mActiveSlots)
        activeHandlers += slot.HasHandler() ? 1 : 0;
    while (activeHandlers + mCache.Count() > mCacheCapacity && mCache.Count() != 0)
        mCache.DisposeAt(0);

    TLOG("init", eLogNotice, "Initializing audio engine cache...");
    struct Job
    {
        int32_t mProcessorId;
        PluginSlot mSlot;
    };
    std::vector<Job> jobs;
    for (auto& [processor, limits] : mCacheLimits)
    {
        limits.min_count = std::min(limits.min_count, limits.max_count);
        const size_t present = CountEnginesOfProcessor(processor);
        // The counts are unsigned, so the comparison must come first or the subtraction would wrap
        // to a huge number.
        size_t wanted = limits.min_count > present ? limits.min_count - present : 0;
        // Jobs already planned for earlier processors take up room too. With capacity 8, two
        // active handlers, three cached and two jobs, one place is left, so a shortfall of two
        // yields one job.
        const size_t used = activeHandlers + mCache.Count() + jobs.size();
        const size_t room = used < mCacheCapacity ? mCacheCapacity - used : 0;
        wanted = std::min(wanted, room);
        for (size_t i = 0; i < wanted; ++i)
            jobs.push_back({processor, PluginSlot()});
    }

    CTiming timing("Create " + std::to_string(jobs.size()) + " engines in cache", eLogNotice,
                   "timing");
    std::atomic<size_t> next{0};
    auto work = [&]
    {
        // The atomic increment gives each index to one thread, so the threads write to different
        // slots without a lock. The job list must not grow while they run.
        for (size_t i = next++; i < jobs.size(); i = next++)
        {
            const ProcessorDescriptor& descriptor =
                ProcessorDescriptors::GetInstance()->GetDescriptorByIndex(jobs[i].mProcessorId);
            bool created = false;
            // An exception leaving a thread's function would end the process; caught here, it
            // costs one job and the thread goes on to the next.
            try
            {
                created = CreateEngineInSlot(jobs[i].mSlot, jobs[i].mProcessorId,
                                             InstrumentOfDescriptor(descriptor), false);
            }
            catch (const std::exception& inError)
            {
                TLOG("init", eLogError,
                     "exception while creating a cached engine: " << inError.what());
            }
            if (!created)
                TLOG("init", eLogError,
                     "Failed to create processor for " << descriptor.mProcessorInstanceName);
        }
    };
    {
        std::vector<std::thread> pool;
        for (size_t t = 0; t < kFillThreads && t < jobs.size(); ++t)
            pool.emplace_back(work);
        // The threads use this function's locals by reference, so they must end before it goes on.
        // Joining also makes the slots they filled visible here.
        for (auto& thread : pool)
            thread.join();
    }
    // Inserting in job order on the calling thread keeps the cache order independent of which
    // engine was finished first.
    for (auto& job : jobs)
    {
        if (job.mSlot.HasInitializedHandler())
            mCache.Insert(job.mSlot);
        else if (job.mSlot.HasHandler())
            mCache.GetDisposal().QueueForDisposal(job.mSlot);
    }
}
} // namespace Talvesk::WrapperLib
