#pragma once
// Every sound engine of one plug-in instance: the processor libraries and their factories, up
// to three processor slots (each with an active, an outgoing and an incoming engine), the
// engine cache with its disposal thread, the binding of the instrument's parameters to engine
// parameters, and the read-back of engine values.
//
// Threads. Everything here runs on the message thread except ReadBackParameterValues (audio
// thread) and the cache-fill jobs (a pool of 4 threads living only during FillEngineCache).
// The audio thread reaches a slot only through its lock word: one compare-and-exchange from
// 0 to 1, skipped while the waiting flag is set; the message thread sets the flag and takes
// the word with 2, sleeping 1 ms between attempts. Lock words and flags are sequentially
// consistent atomics.
#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/modules/SharedLibrary.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/TalveskProcessor/IParametersModifier.h"
#include "wrapperlib/src/TalveskProcessor/IPerformanceManager.h"
#include "wrapperlib/src/TalveskProcessor/LoadProcessorLibrary.h"
#include "wrapperlib/src/TalveskProcessor/PluginCache.h"
#include "wrapperlib/src/TalveskProcessor/PluginSlot.h"
#include "wrapperlib/src/TalveskProcessor/PrePlugInHandler.h"
#include "wrapperlib/src/TalveskProcessor/ReadBackSet.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Talvesk::WrapperLib
{
// The sample rate and block-size hint that SetUpPluginSlot applies to every handler.
struct ProcessingSetUp
{
    float mSampleRate = 44100.0f;
    std::optional<uint32_t> mBlockSizeHint;
    // Until the host has set up processing, a new engine waits for the host's rate instead of
    // being set up at the default and again at the host's.
    bool mFromHost = false;
};

class PlugInsManager
{
public:
    static constexpr uint32_t kMaxSlots = 3;
    // The instrument slot 0's main processor plays: the product's own.
    static uint32_t OwnInstrumentId() { return static_cast<uint32_t>(GetProductInstrumentId()); }
    static constexpr uint32_t kLockFree = 0;
    static constexpr uint32_t kLockAudio = 1;
    static constexpr uint32_t kLockMessage = 2;

    // Progress callback of InitSlotParameters.
    struct ProgressCallback
    {
        void* mUserData = nullptr;
        void (*mFunction)(void*) = nullptr;
        bool mEnabled = false;
    };

    // Starts the disposal thread ("PluginGC").
    PlugInsManager();
    // Engines go first (cached, queued, in slots; on this thread), then the factories, then
    // the libraries.
    ~PlugInsManager();
    PlugInsManager(const PlugInsManager&) = delete;
    PlugInsManager& operator=(const PlugInsManager&) = delete;

    bool Init(IParametersModifier* inController, IPerformanceManager* inPerformanceManager);
    bool LoadPlugInsFactories();
    bool LoadFactory(int32_t inProcessorId);
    bool PutProcessorInstanceInSlot(PluginSlot& ioSlot, int32_t inProcessorId,
                                    uint32_t inInstrumentId);
    bool CreateEngineInSlot(PluginSlot& ioSlot, int32_t inProcessorId, uint32_t inInstrumentId,
                            bool inForceVersion1);
    bool SetUpPluginSlot(PluginSlot& ioSlot);
    void ReleaseIncomingSlot(uint32_t inSlot);

    // Message thread: takes (true) or releases (false) an active lock word; answers the
    // previous value of the waiting flag (take) or of the word (release).
    uint32_t SetSlotLock(bool inLock, uint32_t inSlot);
    // The same for an outgoing slot.
    uint32_t SetOutgoingSlotLock(bool inLock, uint32_t inSlot);

    size_t CountEnginesOfProcessor(int32_t inProcessorId) const;
    size_t CountEngines() const;

    // Engine cache (message thread).
    bool AddToCacheOrDestroy(PluginSlot& ioSlot);
    bool EvictOneCachedEngine();
    void FillEngineCache();
    EngineCacheLimits& GetCacheLimits(int32_t inProcessorId) { return mCacheLimits[inProcessorId]; }

    // Binding of a slot's parameters (message thread; the caller holds the slot's lock word).
    bool InitSlotParameters(PluginSlot& ioSlot, bool inPresetLists, const SlotView& inView,
                            ProgressCallback inCallback);
    bool BindSlotParameters(PluginSlot& ioSlot, const SlotView& inView);
    // A parameter that binding leaves alone: no engine, another engine's, or never sent.
    static bool PassesBy(const PluginSlot& inSlot, const ParameterDescriptor& inDescriptor)
    {
        return !inSlot.HasHandler() || inDescriptor.mProcessorId != inSlot.mProcessorId ||
               inDescriptor.mTarget == kTargetNotTransmitted;
    }
    // For a parameter of a slot in range that the binding does not pass by.
    // ioEngineId: on entry the engine id the table already holds for an engine with the same
    // parameter tables (then neither searched nor written again), or -1; on exit the id bound
    // for a parameter of the engine proper, -1 if it stayed unbound, -2 for any other.
    bool InitBindingParamId(PluginSlot& ioSlot, uint32_t inGlobalId, uint32_t inLocalId,
                            const ParameterDescriptor& inDescriptor, InstrumentParamDesc& ioTable,
                            const SlotView& inView, int32_t& ioEngineId);

    // Read-back.
    void RebuildReadBackSets(const SlotView& inView, int32_t inProcessorId,
                             PlugInHandler& inHandler);
    // Audio thread; one attempt at the slot's read-back lock word.
    bool ReadBackParameterValues(uint32_t inSlot);
    // Message thread: swaps the filled sets in when new values are ready.
    void ExchangeReadBackSets();
    // Message thread: logs what the handlers of every slot and the pre-processor counted on
    // the audio thread since the last call.
    void LogDeferredReports();
    const ReadBackSet& GetReadBackSet(uint32_t inSlot) const { return mReadBackRead[inSlot]; }

    uint32_t GetSlotCount() const { return static_cast<uint32_t>(mActiveSlots.size()); }
    IParametersModifier* GetController() const { return mController; }
    PluginCache& GetCache() { return mCache; }
    // Where LoadFactory looks first for the processor libraries; the folder of the plug-in
    // binary unless set.
    void SetLibraryFolder(const std::string& inFolder) { mLibraryFolder = inFolder; }
    // The processor value count of a bound parameter's engine parameter: the pre-processor's
    // for target 1, else the handler's own (0 when it has none).
    static uint32_t ProcessorValueCount(const ParameterDescriptor& inDescriptor,
                                        const PlugInHandler& inHandler);
    // Factories of a processor from elsewhere than a library (the manager owns them).
    void AdoptFactories(int32_t inProcessorId, const ProcessorFactoryPair& inFactories);

    IParametersModifier* mController = nullptr;
    IPerformanceManager* mPerformanceManager = nullptr;
    ProcessingSetUp mProcessingSetUp;
    bool mFactoriesLoaded = false;
    // Read by the audio processing on every block; the console switches them meanwhile.
    std::atomic<uint32_t> mTransitionKind{0};
    std::atomic<bool> mWaitForAsyncLoadSetting{false};
    std::vector<std::unique_ptr<SharedLibrary>> mLibraries;
    std::map<int32_t, ProcessorFactoryPair> mFactories;
    std::unique_ptr<PrePlugInHandler> mPreProcessorHandler;
    std::vector<PluginSlot> mActiveSlots;
    std::vector<PluginSlot> mOutgoingSlots;
    std::vector<PluginSlot> mIncomingSlots;
    PluginCache mCache;
    std::unordered_map<int32_t, EngineCacheLimits> mCacheLimits;
    uint32_t mCacheCapacity = 0;

    std::atomic<uint32_t> mReadBackLocks[kMaxSlots] = {};
    std::atomic<bool> mReadBackDone{false};
    std::vector<ReadBackSet> mReadBackFill;
    std::vector<ReadBackSet> mReadBackRead;

    // Any thread: keeps the audio thread off the slot's active engine until a render lock
    // taken from then on clears it (ClearActiveSlotHold).
    void HoldActiveSlot(uint32_t inSlot);
    // Clears the hold only if it is still the one read in inSeen (0: nothing to clear).
    void ClearActiveSlotHold(uint32_t inSlot, uint32_t inSeen);
    // Audio thread: whether the slot's active engine is to be left alone this block.
    bool ActiveSlotKeptFromAudio(uint32_t inSlot) const
    {
        return mActiveSlotHold[inSlot].load() != 0 || mActiveSlotWaiters[inSlot].load() != 0;
    }

    std::atomic<uint32_t> mActiveSlotLocks[kMaxSlots] = {};
    // Threads waiting for the word; the audio thread leaves it to them.
    std::atomic<uint32_t> mActiveSlotWaiters[kMaxSlots] = {};
    // Nonzero while a swapped-in engine waits for the preset's values: the number of the
    // hold, so that a lock wait that began before it cannot clear it.
    std::atomic<uint32_t> mActiveSlotHold[kMaxSlots] = {};
    std::atomic<uint32_t> mHoldCount{0};
    std::atomic<uint32_t> mOutgoingSlotLocks[kMaxSlots] = {};
    std::atomic<uint32_t> mOutgoingSlotWaiters[kMaxSlots] = {};

private:
    struct WarmUpBuffers
    {
        void Size(uint32_t inChannels, uint32_t inSamples);
        std::vector<std::vector<float>> mChannels;
        std::vector<float*> mPointers;
    };
    static uint32_t TakeLock(std::atomic<uint32_t>& ioWord, std::atomic<uint32_t>& ioWaiters);
    void DestroyFactories(ProcessorFactoryPair& ioPair);
    bool HandleUnboundParameter(InstrumentParamDesc& ioTable, uint32_t inLocalId,
                                const ParameterDescriptor& inDescriptor,
                                const PlugInHandler& inHandler);
    void PushSlotParameterValues(const SlotView& inView, PlugInHandler& inHandler,
                                 bool inPresetLists, ProgressCallback inCallback);
    void RunWarmUpBlock(PlugInHandler& inHandler);

    // The last value each engine parameter of a binding slot was sent, from its binding to the
    // end of its first values: the saved values then sent again are mostly the ones just sent
    // while binding, and a value equal to the last one an engine parameter took is not sent.
    // A value noted with the descriptor and the plug-in value it was scaled from lets the push
    // pass a saved value by unscaled: the same descriptor scales the same value the same way.
    // Held only while a binding runs.
    class SentValues
    {
    public:
        // inExpected: the engine parameters the entries are first made for.
        void Begin(size_t inExpected);
        void End();
        // Inline: a slot's binding notes thousands.
        bool Repeats(int32_t inEngineId, float inValue) const
        {
            const Entry* entry = Find(inEngineId);
            return entry != nullptr && !std::isnan(inValue) &&
                   entry->mBits == std::bit_cast<uint32_t>(inValue);
        }
        // Whether the last value the engine parameter took was inDescriptor's, scaled from
        // inInput.
        bool SentFrom(int32_t inEngineId, const ParameterDescriptor* inDescriptor,
                      float inInput) const
        {
            const Entry* entry = Find(inEngineId);
            return entry != nullptr && entry->mFrom == inDescriptor &&
                   entry->mInputBits == std::bit_cast<uint32_t>(inInput);
        }
        // inFrom: the descriptor whose plug-in value inInput the engine value inValue was
        // scaled from, or null when another scaling could give another value.
        void Note(int32_t inEngineId, float inValue, const ParameterDescriptor* inFrom = nullptr,
                  float inInput = 0.0f)
        {
            if (!mRecording || inEngineId < 0)
                return;
            const auto index = static_cast<size_t>(inEngineId);
            if (index >= mEntries.size())
                Grow(index + 1);
            // A NaN is sent again whatever it came from, as Repeats answers.
            mEntries[index] = {std::bit_cast<uint32_t>(inValue), std::bit_cast<uint32_t>(inInput),
                               std::isnan(inValue) ? nullptr : inFrom};
        }

    private:
        struct Entry
        {
            uint32_t mBits;      // the value's bits, kNotSent where none was sent
            uint32_t mInputBits; // the plug-in value it was scaled from
            const ParameterDescriptor* mFrom;
        };
        const Entry* Find(int32_t inEngineId) const
        {
            return mRecording && inEngineId >= 0 &&
                           static_cast<size_t>(inEngineId) < mEntries.size()
                       ? &mEntries[static_cast<size_t>(inEngineId)]
                       : nullptr;
        }
        void Grow(size_t inSize);

        bool mRecording = false;
        std::vector<Entry> mEntries;
    };
    SentValues mSentValues;

    std::string mLibraryFolder;
    WarmUpBuffers mWarmUpInputs;
    WarmUpBuffers mWarmUpOutputs;
    WarmUpBuffers mWarmUpFeedback;
};
} // namespace Talvesk::WrapperLib
