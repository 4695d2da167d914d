/*
 * Owns the processor libraries, their factories and the engines made from them, and moves engines
 * between slots and a cache. Init sizes the active, outgoing and incoming slot lists and checks
 * the descriptors; LoadPlugInsFactories then loads one factory pair per processor id and puts main
 * processors into the first active slot. A slot change hands the old engine to the cache or
 * destroys it, then takes a cached engine of the wanted processor or creates one. SetUpPluginSlot
 * brings an engine to the current sample rate and block size hint. Slots are guarded by atomic
 * lock words that the caller takes and frees.
 */
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"
#include "wrapperlib/src/TalveskProcessor/CreateSlotHandler.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorLibraryLocator.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <thread>

namespace Talvesk::WrapperLib
{
namespace
{
// Ids of 105 and above, which include a negative id cast to unsigned, give an empty text without
// asking the catalogue.
std::string CatalogueName(uint32_t inInstrumentId)
{
    return inInstrumentId < 105 ? GetInstrumentName(static_cast<int32_t>(inInstrumentId)) : "";
}

const ProcessorDescriptors& Descriptors()
{
    return *ProcessorDescriptors::GetInstance();
}

int32_t DescriptorCount()
{
    return static_cast<int32_t>(Descriptors().GetDescriptors().size());
}
} // namespace

PlugInsManager::PlugInsManager() = default;

// The order matters: cached and slotted handlers go before the factories, and the factories before
// the libraries. The code of engines and factories lives in those libraries, so destroying one
// after its library is gone would call code that is no longer loaded.
PlugInsManager::~PlugInsManager()
{
    mWarmUpInputs = {};
    mWarmUpOutputs = {};
    mWarmUpFeedback = {};
    mReadBackFill.clear();
    mReadBackRead.clear();
    mCacheLimits.clear();
    mCache.Shutdown();
    mIncomingSlots.clear();
    mOutgoingSlots.clear();
    mActiveSlots.clear();
    mPreProcessorHandler.reset();
    for (auto& [id, pair] : mFactories)
        DestroyFactories(pair);
    mFactories.clear();
    mLibraries.clear();
}

// Clearing the pair afterwards makes a second call harmless, since deleting null does nothing.
void PlugInsManager::DestroyFactories(ProcessorFactoryPair& ioPair)
{
    delete ioPair.mProcessorFactory;
    delete ioPair.mPreProcessorFactory;
    ioPair = {};
}

// Takes ownership of both factories. A pair already held under this id is deleted first, so
// inFactories must not point to the same objects.
void PlugInsManager::AdoptFactories(int32_t inProcessorId, const ProcessorFactoryPair& inFactories)
{
    auto found = mFactories.find(inProcessorId);
    if (found != mFactories.end())
        DestroyFactories(found->second);
    mFactories[inProcessorId] = inFactories;
}

bool PlugInsManager::Init(IParametersModifier* inController,
                          IPerformanceManager* inPerformanceManager)
{
    mController = inController;
    mPerformanceManager = inPerformanceManager;
    mFactoriesLoaded = false;
    const int32_t count = DescriptorCount();
    // With a single processor there is nothing to switch between, so one slot per list is enough.
    const size_t slots = count == 1 ? 1 : kMaxSlots;
    for (auto* list : {&mActiveSlots, &mOutgoingSlots, &mIncomingSlots})
    {
        list->resize(slots);
        for (auto& slot : *list)
        {
            slot.mHandler.reset();
            slot.mProcessorId = -1;
            slot.mBindingPending = true;
        }
    }
    mReadBackFill.assign(slots, ReadBackSet());
    mReadBackRead.assign(slots, ReadBackSet());
    // Covers kMaxSlots words even when the lists hold one slot, because SetSlotLock accepts every
    // index below kMaxSlots.
    for (uint32_t i = 0; i < kMaxSlots; ++i)
    {
        mActiveSlotLocks[i].store(kLockFree);
        mReadBackLocks[i].store(kLockFree);
    }
    for (int32_t k = 0; k < count; ++k)
    {
        const ProcessorDescriptor& descriptor = Descriptors().GetDescriptorByIndex(k);
        // A descriptor's index must equal its id, as LoadFactory uses the id as an index into
        // descriptors and libraries. An entry at index 2 with id 3 therefore fails Init.
        if (descriptor.mProcessorInstanceName.empty() || descriptor.mProcessorId != k)
        {
            TLOG("description", eLogError, "one of the processor is bad");
            return false;
        }
        if (mFactories.count(k) != 0)
        {
            TLOG("description", eLogError,
                 "twice the same " << TLOG_VALUE(descriptor.mProcessorId)
                                   << TLOG_VALUE(descriptor.mProcessorInstanceName)
                                   << " ProcessorDescriptor state:\n " << Descriptors().ToString());
            return false;
        }
    }
    return true;
}

// One library that cannot be loaded does not stop the others: the loop goes on and the result is
// false at the end. The loaded flag is set either way, so a later call loads nothing.
bool PlugInsManager::LoadPlugInsFactories()
{
    if (mFactoriesLoaded)
    {
        TLOG("internal", eLogError, "Plugins already loaded, no need to reload");
        return true;
    }
    const int32_t count = DescriptorCount();
    mLibraries.resize(static_cast<size_t>(count));
    bool result = true;
    for (int32_t i = 0; i < count; ++i)
    {
        const ProcessorDescriptor& descriptor = Descriptors().GetDescriptorByIndex(i);
        if (!LoadFactory(i))
        {
            const std::string& processor_name = descriptor.mProcessorInstanceName;
            TLOG("internal", eLogError,
                 "could not load the engine " << TLOG_VALUE(processor_name.c_str()));
            result = false;
        }
        else if (descriptor.mMain && !mActiveSlots.empty())
            result = PutProcessorInstanceInSlot(mActiveSlots[0], i, OwnInstrumentId()) && result;
    }
    mFactoriesLoaded = true;
    FillEngineCache();
    return result;
}

// Needs mLibraries already sized to the descriptor count. Loading an id again replaces both its
// library and its factories.
bool PlugInsManager::LoadFactory(int32_t inProcessorId)
{
    if (inProcessorId < 0 || inProcessorId >= DescriptorCount())
    {
        TLOG("process", eLogError, "invalid processor id");
        return false;
    }
    const ProcessorDescriptor& descriptor = Descriptors().GetDescriptorByIndex(inProcessorId);
    if (descriptor.mType.empty())
        return false;
    const std::string fileName = ToProcessorLibraryFileName(descriptor.mType);
    try
    {
        std::optional<std::string> path;
        // A configured library folder is the only place searched; a file absent there is not
        // looked for elsewhere.
        if (!fileName.empty() && !mLibraryFolder.empty())
        {
            const std::string candidate = mLibraryFolder + "/" + fileName;
            if (std::filesystem::is_regular_file(candidate))
                path = candidate;
        }
        else if (!fileName.empty())
            path = FindProcessorLibrary(fileName);
        if (!path)
        {
            TLOG("process", eLogError, "unable to find lib: " << fileName);
            return false;
        }
        TLOG("process", eLogNotice, "Loading PlugIn " << *path << "...");
        auto& library = mLibraries[static_cast<size_t>(inProcessorId)];
        auto found = mFactories.find(inProcessorId);
        // The old factories must be deleted while their library is still loaded, so this comes
        // before the reset below.
        if (found != mFactories.end())
        {
            DestroyFactories(found->second);
            mFactories.erase(found);
        }
        library.reset();
        library = std::make_unique<SharedLibrary>();
        const ProcessorFactoryPair pair = LoadProcessorLibrary(*library, *path);
        // Stored even when the processor factory is null; CreateEngineInSlot checks for that
        // before using the pair.
        mFactories[inProcessorId] = pair;
        return pair.mProcessorFactory != nullptr;
    }
    catch (const std::exception&)
    {
        TLOG("process", eLogError, "ERROR : exception caught");
        return false;
    }
}

// Without a controller it returns false and leaves the slot as it was. Otherwise the wanted engine
// comes, in this order, from the slot itself, from the cache, or from the factory.
bool PlugInsManager::PutProcessorInstanceInSlot(PluginSlot& ioSlot, int32_t inProcessorId,
                                                uint32_t inInstrumentId)
{
    CTiming timing("PutProcessorInstanceInSlot " + CatalogueName(inInstrumentId), eLogInfo,
                   "timing");
    if (mController == nullptr)
        return false;
    if (ioSlot.HasHandler())
    {
        if (ioSlot.mProcessorId == inProcessorId)
            return SetUpPluginSlot(ioSlot);
        // Moved out first, so that the slot is free for the next engine while the old one goes to
        // the cache.
        PluginSlot previous = std::move(ioSlot);
        AddToCacheOrDestroy(previous);
    }
    if (inProcessorId == -1)
    {
        ioSlot.mProcessorId = -1;
        return true;
    }
    // A cached engine may have been set up for another sample rate or block size, hence the set-up
    // after taking it.
    if (mCache.Take(inProcessorId, ioSlot))
        return SetUpPluginSlot(ioSlot);
    // The capacity covers engines in slots as well as cached ones: with a capacity of 8, 3 in
    // slots and 5 cached, one cached engine goes before the new one is made.
    if (CountEngines() >= mCacheCapacity)
        EvictOneCachedEngine();
    return CreateEngineInSlot(ioSlot, inProcessorId, inInstrumentId, inInstrumentId == 16);
}

// On failure the slot is left without a handler but keeps the processor id it was asked for.
bool PlugInsManager::CreateEngineInSlot(PluginSlot& ioSlot, int32_t inProcessorId,
                                        uint32_t inInstrumentId, bool inForceVersion1)
{
    ioSlot.Reset();
    ioSlot.mProcessorId = inProcessorId;
    const auto found = mFactories.find(inProcessorId);
    if (found == mFactories.end())
    {
        TLOG("process", eLogError,
             "invalid processorid " << inProcessorId << " for mPlugInFactories");
        return false;
    }
    if (found->second.mProcessorFactory == nullptr)
    {
        TLOG("process", eLogError, "invalid handler " << inProcessorId << " for mPlugInFactories");
        return false;
    }
    const std::string name = ReadProcessorFactoryTexts(*found->second.mProcessorFactory).mName;
    ioSlot.mHandler = CreateSlotHandler(name, static_cast<int32_t>(inInstrumentId), found->second,
                                        mPreProcessorHandler, mPerformanceManager);
    bool initialised = false;
    // Initialize can throw, for example when two engine parameters share a name; that is logged
    // and then handled like a false result.
    try
    {
        initialised = ioSlot.mHandler && ioSlot.mHandler->Initialize(inForceVersion1);
    }
    catch (const std::exception& inError)
    {
        TLOG("internal", eLogError, "could not init the engine " << name << ": " << inError.what());
    }
    if (!initialised)
    {
        // A handler that failed to initialise must never render or reach the cache.
        TLOG("internal", eLogError, "could not init the engine " << name);
        if (ioSlot.HasHandler())
        {
            // The disposal takes a whole slot, so the failed handler is moved into a temporary
            // one, which also empties ioSlot.
            PluginSlot failed;
            failed.mHandler = std::move(ioSlot.mHandler);
            mCache.GetDisposal().QueueForDisposal(failed);
        }
        return false;
    }
    ioSlot.mBindingPending = true;
    if (!mProcessingSetUp.mFromHost)
        return true; // left for setupProcessing, or activation, whichever comes first
    return SetUpPluginSlot(ioSlot);
}

// Compares what the engine was last given with what is wanted now and calls the handler only for a
// difference, so repeated calls cost little. A failed sample rate does not keep the block size
// hint from being applied, but the result stays false.
bool PlugInsManager::SetUpPluginSlot(PluginSlot& ioSlot)
{
    if (!ioSlot.HasHandler())
    {
        // Forgetting the applied values makes sure an engine put here later is not taken for one
        // already set up.
        ioSlot.mAppliedSampleRate = 0.0f;
        ioSlot.mAppliedBlockSizeHint.reset();
        return true;
    }
    bool result = true;
    const float rate = mProcessingSetUp.mSampleRate;
    // An unordered comparison (NaN) counts as equal.
    const bool differs = ioSlot.mAppliedSampleRate < rate || ioSlot.mAppliedSampleRate > rate;
    if (differs)
    {
        ProcessingSetup setup;
        setup.mSampleRate = rate;
        if (ioSlot.mHandler->SetUpProcessing(setup))
            ioSlot.mAppliedSampleRate = rate;
        else
        {
            TLOG("init", eLogError,
                 "error when setting processor::setup on plug in handler "
                     << ioSlot.mHandler->GetName() << " " << TLOG_FILE_NAME << ":" << __LINE__
                     << " [SetUpPluginSlot] ");
            // A rate of 0 differs from any real one, so the next call tries again.
            ioSlot.mAppliedSampleRate = 0.0f;
            result = false;
        }
    }
    // Two empty hints compare equal, so an engine that was never given a fixed length is not
    // called just to clear it.
    if (ioSlot.mAppliedBlockSizeHint == mProcessingSetUp.mBlockSizeHint)
        return result;
    if (ioSlot.mHandler->SetFixedHostBlockSize(mProcessingSetUp.mBlockSizeHint))
    {
        ioSlot.mAppliedBlockSizeHint = mProcessingSetUp.mBlockSizeHint;
        return result;
    }
    TLOG("init", eLogError,
         "error when setting processor::setup on plug in handler "
             << ioSlot.mHandler->GetName() << " " << TLOG_FILE_NAME << ":" << __LINE__
             << " [SetUpPluginSlot] ");
    ioSlot.mAppliedBlockSizeHint.reset();
    return false;
}

void PlugInsManager::ReleaseIncomingSlot(uint32_t inSlot)
{
    if (inSlot >= mIncomingSlots.size() || !mIncomingSlots[inSlot].HasHandler())
        return;
    PluginSlot released = std::move(mIncomingSlots[inSlot]);
    AddToCacheOrDestroy(released);
}

// Polls with a sleep of one millisecond, so it may block for long and does not suit the audio
// thread. The lock is not recursive: a caller that already holds the word would wait forever. The
// waiter count is raised for the whole wait, which shows others that someone wants the slot.
uint32_t PlugInsManager::TakeLock(std::atomic<uint32_t>& ioWord, std::atomic<uint32_t>& ioWaiters)
{
    ioWaiters.fetch_add(1);
    uint32_t expected = kLockFree;
    while (!ioWord.compare_exchange_strong(expected, kLockMessage))
    {
        // A failed exchange writes the word it found into expected. Without this reset the next
        // try would match the holder's own value and take a lock that is still held.
        expected = kLockFree;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ioWaiters.fetch_sub(1);
    return 1u;
}

// Marks the slot with a fresh number, so that a later clear can tell this hold from a newer one.
void PlugInsManager::HoldActiveSlot(uint32_t inSlot)
{
    uint32_t number = mHoldCount.fetch_add(1) + 1;
    // 0 means no hold and is skipped when the counter wraps: after 4294967295 the sum is 0, and
    // the second try gives 1.
    if (number == 0)
        number = mHoldCount.fetch_add(1) + 1;
    mActiveSlotHold[inSlot].store(number);
}

// Clears only the hold the caller saw. If it saw 7 and 8 has been stored since, the exchange fails
// and 8 stays.
void PlugInsManager::ClearActiveSlotHold(uint32_t inSlot, uint32_t inSeen)
{
    if (inSeen != 0)
        mActiveSlotHold[inSlot].compare_exchange_strong(inSeen, 0);
}

// Locking waits and returns 1; unlocking returns the word that was there before; a bad slot gives
// 0. Unlocking does not check who holds the word, so only the holder may call it.
uint32_t PlugInsManager::SetSlotLock(bool inLock, uint32_t inSlot)
{
    if (inSlot >= kMaxSlots)
    {
        TLOG("process", eLogError, "invalid processor slot id");
        return 0;
    }
    if (inLock)
        return TakeLock(mActiveSlotLocks[inSlot], mActiveSlotWaiters[inSlot]);
    return mActiveSlotLocks[inSlot].exchange(kLockFree);
}

// Works like SetSlotLock on separate words, so an active and an outgoing slot of the same index
// can be held independently.
uint32_t PlugInsManager::SetOutgoingSlotLock(bool inLock, uint32_t inSlot)
{
    if (inSlot >= kMaxSlots)
    {
        TLOG("process", eLogError, "invalid processor slot id");
        return 0;
    }
    if (inLock)
        return TakeLock(mOutgoingSlotLocks[inSlot], mOutgoingSlotWaiters[inSlot]);
    return mOutgoingSlotLocks[inSlot].exchange(kLockFree);
}

// Goes by the slot's processor id, whereas CountEngines asks for a handler, so a slot whose engine
// could not be created counts here but not there.
size_t PlugInsManager::CountEnginesOfProcessor(int32_t inProcessorId) const
{
    size_t count = mCache.CountOf(inProcessorId);
    for (const auto* list : {&mActiveSlots, &mOutgoingSlots, &mIncomingSlots})
        for (const auto& slot : *list)
            count += slot.mProcessorId == inProcessorId ? 1 : 0;
    return count;
}

size_t PlugInsManager::CountEngines() const
{
    size_t count = mCache.Count();
    for (const auto* list : {&mActiveSlots, &mOutgoingSlots, &mIncomingSlots})
        for (const auto& slot : *list)
            count += slot.HasHandler() ? 1 : 0;
    return count;
}
} // namespace Talvesk::WrapperLib
