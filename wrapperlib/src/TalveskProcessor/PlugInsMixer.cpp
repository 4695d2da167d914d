#include "wrapperlib/src/TalveskProcessor/PlugInsMixer.h"

#include "basictools/log/CLog.h"
#include "basictools/platform/Platform.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"

#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <algorithm>
#include <cstring>
#include <immintrin.h>

namespace Talvesk::WrapperLib
{
using namespace Talvesk::Processor;
using namespace Steinberg::Vst;

namespace
{
const std::vector<std::string> kColumnNames = {
    "process",    "slot0",    "slot1",      "slot2",      "slot0'",      "slot1'",     "slot2'",
    "audio wait", "callback", "slot1 wait", "slot2 wait", "slot1 sleep", "slot2 sleep"};

std::atomic<bool> gStatisticsWarningGiven{false};
constexpr uint64_t kWorkerSpinNs = 50000;

inline void CpuPause()
{
    _mm_pause();
}

// A refused block leaves the outputs as they were: the previous block's audio, in the mixer's
// buffers or the host's.
[[gnu::cold, gnu::noinline]] void SilenceRefusedBlock(TalveskProcessData& ioData)
{
    for (uint32_t c = 0; c < ioData.numOutputs && ioData.outputs; ++c)
        if (float* channel = ioData.outputs[c])
            std::memset(channel, 0, ioData.numFrames * sizeof(float));
}
} // namespace

PlugInsMixer::PlugInsMixer(PlugInsManager& inPlugInsManager,
                           ProcessDataManager& inProcessDataManager)
    : mProcessDataManager(inProcessDataManager), mPlugInsManager(inPlugInsManager)
{
    CRefCountedSingleton<PerfLogger>::Ref logger;
    mProbe = PerfLogger::GetInstance()->CreateGroup(kColumnNames);
    mProbeOn = mProbe->IsEnabled();
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 2; ++c)
            mRecords[r].mOutputPointers[c] = mDiscardBuffers[r][c];
}

PlugInsMixer::~PlugInsMixer()
{
    SetProcessing(false);
    StopWorker();
    mProbe.reset();
}

inline uint32_t PlugInsMixer::SlotCount() const
{
    return mPlugInsManager.GetSlotCount();
}

inline std::atomic<uint32_t>& PlugInsMixer::LockWord(uint32_t inSlot, bool inOutgoing)
{
    return inOutgoing ? mPlugInsManager.mOutgoingSlotLocks[inSlot]
                      : mPlugInsManager.mActiveSlotLocks[inSlot];
}

[[gnu::hot]] inline bool PlugInsMixer::KeptFromAudio(uint32_t inSlot, bool inOutgoing) const
{
    return inOutgoing ? mPlugInsManager.mOutgoingSlotWaiters[inSlot].load() != 0
                      : mPlugInsManager.ActiveSlotKeptFromAudio(inSlot);
}

inline PlugInHandler* PlugInsMixer::HandlerOf(uint32_t inSlot, bool inOutgoing) const
{
    const auto& list = inOutgoing ? mPlugInsManager.mOutgoingSlots : mPlugInsManager.mActiveSlots;
    return inSlot < list.size() ? list[inSlot].mHandler.get() : nullptr;
}

void PlugInsMixer::SetUpProcessing(float inSampleRate, int32_t inBlockSizeHint, bool inHintValid)
{
    TLOG("init", eLogNotice, "PlugInsMixer : set sample rate to " << std::fixed << inSampleRate);
    mSampleRate = inSampleRate;
    mPlugInsManager.mProcessingSetUp.mSampleRate = inSampleRate;
    mPlugInsManager.mProcessingSetUp.mFromHost = true;
    mPlugInsManager.mProcessingSetUp.mBlockSizeHint =
        inHintValid ? std::optional<uint32_t>(static_cast<uint32_t>(inBlockSizeHint))
                    : std::nullopt;
    for (auto* list : {&mPlugInsManager.mActiveSlots, &mPlugInsManager.mOutgoingSlots,
                       &mPlugInsManager.mIncomingSlots})
        for (auto& slot : *list)
            mPlugInsManager.SetUpPluginSlot(slot);
    for (auto* list : {&mPlugInsManager.mActiveSlots, &mPlugInsManager.mOutgoingSlots,
                       &mPlugInsManager.mIncomingSlots})
        for (auto& slot : *list)
            if (slot.mHandler)
                slot.mHandler->ResetRebufferizer();
    mSlotCheckPeriod = static_cast<int32_t>(inSampleRate * 0.03f);
    mSlotCheckCounter = 0;
    mQuietRecordKept = false;
    mSteadyCallOpen = false;
}

void PlugInsMixer::SetProcessing(bool inOn)
{
    mQuietRecordKept = false;
    mSteadyCallOpen = false;
    // An engine made before any setupProcessing still waits for its set-up: a host that
    // activates without one gets the default rate.
    if (inOn)
        for (auto* list : {&mPlugInsManager.mActiveSlots, &mPlugInsManager.mOutgoingSlots,
                           &mPlugInsManager.mIncomingSlots})
            for (auto& slot : *list)
                if (slot.mHandler && !(slot.mAppliedSampleRate > 0.0f))
                    mPlugInsManager.SetUpPluginSlot(slot);
    // Writes reach the engines directly while processing stands: nothing may be owed then.
    if (!inOn)
        for (auto* list : {&mPlugInsManager.mActiveSlots, &mPlugInsManager.mOutgoingSlots,
                           &mPlugInsManager.mIncomingSlots})
            for (auto& slot : *list)
                if (slot.mHandler)
                    slot.mHandler->SettleOwedBlocks();
    if (!inOn && mRunning)
    {
        MixRecord& main = mRecords[0];
        if (main.mActive)
        {
            uint32_t held = PlugInsManager::kLockAudio;
            mPlugInsManager.mActiveSlotLocks[0].compare_exchange_strong(held,
                                                                        PlugInsManager::kLockFree);
            main.mActive = false;
        }
        main.mData.numFrames = 0;
        if (mProbeOn)
            mProbe->Stop(kColumnCallback);
    }
    if (SlotCount() > 1)
    {
        if (inOn && !mRunning)
            StartWorker();
        else if (!inOn && mRunning)
        {
            StopWorker();
            for (uint32_t slot = 0; slot < PlugInsManager::kMaxSlots; ++slot)
            {
                uint32_t held = PlugInsManager::kLockAudio;
                if (slot != 0)
                    mPlugInsManager.mActiveSlotLocks[slot].compare_exchange_strong(
                        held, PlugInsManager::kLockFree);
                held = PlugInsManager::kLockAudio;
                mPlugInsManager.mOutgoingSlotLocks[slot].compare_exchange_strong(
                    held, PlugInsManager::kLockFree);
            }
            for (auto& record : mRecords)
            {
                record.mActive = false;
                record.mHoldsLock = false;
            }
        }
    }
    mRunning = inOn;
}

void PlugInsMixer::StartWorker()
{
    if (mWorker.joinable())
        return;
    mStopWorker.store(false);
    mRecords[2].mDone.store(0, std::memory_order_release);
    WakeWorker();
    mWorker = std::thread([this] { WorkerLoop(); });
    while (mRecords[2].mDone.load(std::memory_order_acquire) != 1)
        CpuPause();
}

void PlugInsMixer::StopWorker()
{
    mStopWorker.store(true);
    if (mWorker.joinable())
    {
        WakeWorker();
        mWorker.join();
        mWorker = std::thread();
    }
    CollectLateWorker();
}

void PlugInsMixer::WakeWorker()
{
    MixRecord& record = mRecords[2];
    record.mDone.store(0, std::memory_order_release);
    SpinLock spin{record.mSpin};
    spin.lock();
    {
        std::lock_guard<std::mutex> lock(record.mMutex);
        record.mWake.notify_one();
    }
    spin.unlock();
}

void PlugInsMixer::WorkerLoop()
{
    Platform::SetCurrentThreadName("PlugInsMixer");
    MixRecord& record = mRecords[2];
    // Ready. Done is set once per wake-up below, never again at the top of the loop: the audio
    // thread may already have cleared it for the next block, and a second store would hand it
    // a block the worker never rendered.
    record.mDone.store(1, std::memory_order_release);
    for (;;)
    {
        if (mStopWorker.load())
        {
            record.mDone.store(1, std::memory_order_release);
            return;
        }
        // Blocks come back to back: a short spin saves the sleep and wake-up of most blocks.
        const uint64_t spinStart = Platform::MonotonicNanoseconds();
        while (record.mDone.load(std::memory_order_acquire) != 0 && !mStopWorker.load() &&
               Platform::MonotonicNanoseconds() - spinStart < kWorkerSpinNs)
            CpuPause();
        SpinLock spin{record.mSpin};
        spin.lock();
        while (record.mDone.load(std::memory_order_acquire) != 0)
        {
            std::unique_lock<std::mutex> lock(record.mMutex);
            spin.unlock();
            record.mWake.wait_for(lock, std::chrono::milliseconds(10));
            lock.unlock();
            spin.lock();
        }
        spin.unlock();
        if (mStopWorker.load())
        {
            record.mDone.store(1, std::memory_order_release);
            return;
        }
        if (record.mActive)
        {
            RenderRecord(2);
            // Read before the record is handed back: once done is set, the audio thread may
            // assign the record to another slot.
            const uint32_t slot = record.mSlot;
            const bool outgoing = record.mOutgoing;
            record.mDone.store(1, std::memory_order_release);
            // The audio thread gave up waiting: give the slot back at once, so that the message
            // thread need not wait for the next block (there may be none).
            if (record.mAbandoned.exchange(false))
            {
                uint32_t held = PlugInsManager::kLockAudio;
                LockWord(slot, outgoing).compare_exchange_strong(held, PlugInsManager::kLockFree);
            }
        }
        else
            record.mDone.store(1, std::memory_order_release);
    }
}

bool PlugInsMixer::WaitForWorker()
{
    MixRecord& record = mRecords[2];
    const uint64_t start = Platform::MonotonicNanoseconds();
    if (mProbeOn)
        mProbe->Start(kColumnAudioWait);
    bool done = true;
    while (record.mDone.load(std::memory_order_acquire) != 1)
    {
        CpuPause();
        if (static_cast<int64_t>(Platform::MonotonicNanoseconds() - start) > mWorkerTimeoutNs)
        {
            done = record.mDone.load(std::memory_order_acquire) == 1;
            break;
        }
    }
    if (mProbeOn)
        mProbe->Stop(kColumnAudioWait);
    return done;
}

void PlugInsMixer::CollectLateWorker()
{
    if (!mRecord2Late || mRecords[2].mDone.load(std::memory_order_acquire) != 1)
        return;
    MixRecord& record = mRecords[2];
    // The result is dropped. The engine may be gone already (the worker gave the slot back), so
    // only the consumed data blocks are handed on, to be freed on the message thread.
    auto& release = mProcessDataManager.GetQueues(record.mSlot).mReleaseQueue;
    for (uint32_t i = 0; i < record.mData.numInputMessages; ++i)
        release.Push(record.mData.inputMessages[i]);
    record.mData.numInputMessages = 0;
    record.mData.numOutputMessages = 0;
    record.mData.numOutputParamPackets = 0;
    if (record.mAbandoned.exchange(false))
    {
        uint32_t held = PlugInsManager::kLockAudio;
        LockWord(record.mSlot, record.mOutgoing)
            .compare_exchange_strong(held, PlugInsManager::kLockFree);
    }
    record.mHoldsLock = false;
    record.mActive = false;
    mRecord2Late = false;
}

[[gnu::hot, gnu::always_inline]] inline void PlugInsMixer::TransportInto(uint32_t inRecord,
                                                                         const ProcessData& inData)
{
    MixRecord& record = mRecords[inRecord];
    const uint32_t version = record.mHandler ? record.mHandler->GetInfo().mInterfaceVersion : 0;
    TransportInfo& place = version >= 3 ? record.mData.transport : record.mData.transportV1;
    place.offline = inData.processMode == kOffline ? 1 : 0;
    if (const ProcessContext* context = inData.processContext)
    {
        place.sampleRate = static_cast<float>(context->sampleRate);
        const bool tempoValid = (context->state & ProcessContext::kTempoValid) != 0;
        place.tempo = tempoValid ? static_cast<float>(context->tempo) : 120.0f;
        const bool playing = (context->state & ProcessContext::kPlaying) != 0;
        place.playing = playing ? 1 : 0;
        if (version >= 3)
        {
            const bool musicValid = (context->state & ProcessContext::kProjectTimeMusicValid) != 0;
            if (!playing || (tempoValid && musicValid))
                record.mData.songPosition = static_cast<float>(context->projectTimeMusic);
            else if (context->sampleRate > 0.0)
                record.mData.songPosition = static_cast<float>(
                    static_cast<double>(context->projectTimeSamples) *
                    static_cast<double>(place.tempo) * (1.0 / 60.0) / context->sampleRate);
        }
    }
    if (version >= 3)
        record.mData.transportV1 = record.mData.transport;
}

[[gnu::hot]] bool PlugInsMixer::Process(ProcessData& ioData, MixerState& ioState)
{
    mOutputKnownSilent = false;
    mSteadyCallOpen = false;
    const uint32_t n = static_cast<uint32_t>(std::max<int32_t>(ioData.numSamples, 0));
    BlockStartTiming(n);
    if (n > kMaxBlock)
    {
        TLOG("process", eLogError,
             "PlugInsMixer : the requested buffer period is too high : " << n);
        return false;
    }
    if (ioData.processContext != nullptr && mPlugInsManager.GetController() != nullptr)
    {
        const bool offline = ioData.processMode == kOffline;
        const bool playing = (ioData.processContext->state & ProcessContext::kPlaying) != 0;
        if (!mMidiHelperTablesReset && (offline || playing))
        {
            mPlugInsManager.GetController()->ResetMidiHelperTables();
            mMidiHelperTablesReset = true;
        }
        else if (mMidiHelperTablesReset && !offline && !playing)
            mMidiHelperTablesReset = false;
    }
    return RunSlots(ioData, ioState, n, kWholeBlock);
}

// The same call as Process for a block that the last one left open (see ProcessQuietCall).
// RunSlots, the main record's lock, its timed render and the block's timing inline into it, so
// that a quiet block runs in this one frame instead of five.
[[gnu::hot]] int32_t PlugInsMixer::ProcessQuietCall(ProcessData& ioData, MixerState& ioState)
{
    // Process's MIDI-helper step finds nothing to do for a realtime block that stands still
    // while the tables are not reset; the rest is the gate of the idle way and the record kept.
    const bool still = ioData.processMode != kOffline &&
                       (ioData.processContext == nullptr ||
                        (ioData.processContext->state & ProcessContext::kPlaying) == 0);
    if (!IsQuietCallOpen() || !still || mMidiHelperTablesReset || SlotCount() != 1 ||
        !IdleWayOpen(ioData, ioState) || !KeepsQuietRecord(ioData))
        return -1;
    mOutputKnownSilent = false;
    mSteadyCallOpen = false;
    const uint32_t n = static_cast<uint32_t>(ioData.numSamples);
    BlockStartTiming(n);
    return RunSlots(ioData, ioState, n, kQuietBlock) ? 1 : 0;
}

// ProcessQuietCall for a block its caller vouches repeats the last one (see
// ControllerAudio::ProcessSteady): the kept record's layout and transport are what this block
// would write, so only what moves apart from the host is asked: the slot count, the queues of the
// other threads and the idle way's own state.
[[gnu::hot]] int32_t PlugInsMixer::ProcessSteadyCall(ProcessData& ioData, MixerState& ioState)
{
    const bool still = ioData.processMode != kOffline &&
                       (ioData.processContext == nullptr ||
                        (ioData.processContext->state & ProcessContext::kPlaying) == 0);
    if (!mSteadyCallOpen || !still || mMidiHelperTablesReset || SlotCount() != 1 ||
        !IdleStateOpen(ioState) || !mProcessDataManager.AreSlotQueuesQuiet(0))
        return -1;
    mOutputKnownSilent = false;
    mSteadyCallOpen = false;
    const uint32_t n = static_cast<uint32_t>(ioData.numSamples);
    BlockStartTiming(n);
    return RunSlots(ioData, ioState, n, kSteadyBlock) ? 1 : 0;
}

[[gnu::hot, gnu::always_inline]] inline bool PlugInsMixer::RunSlots(ProcessData& ioData,
                                                                    MixerState& ioState,
                                                                    uint32_t inCount,
                                                                    BlockWay inWay)
{
    const bool quiet = inWay != kWholeBlock;
    if (!(ioData.processMode == kOffline && ioState.mHostKind != 4))
    {
        mSlotCheckCounter += static_cast<int32_t>(inCount);
        if (mSlotCheckCounter > mSlotCheckPeriod && mSlotCheckPeriod > 0)
        {
            for (uint32_t s = 0; s < SlotCount() && s < 3; ++s)
                mSlotCheckDue[s] = 1;
            while (mSlotCheckCounter > mSlotCheckPeriod)
                mSlotCheckCounter -= mSlotCheckPeriod;
        }
    }
    mWorkerLoad = 0.0f;
    mCurrentHostData = &ioData;
    bool result = false;
    try
    {
        result = quiet ? RenderIdleMainRecord(ioData, ioState, true, inWay == kSteadyBlock) != 0
                       : ProcessSlots(ioData, ioState, inCount);
    }
    catch (...)
    {
        ReleaseSlotLocks();
        mCurrentHostData = nullptr;
        throw;
    }
    // A quiet block takes no lock but the main record's: every other record gave its own back
    // at the end of the block that took it, or (record 2) keeps it for the worker.
    if (quiet)
        ReleaseMainLock();
    else
        ReleaseSlotLocks();
    mCurrentHostData = nullptr;
    BlockEndTiming(ioData, inCount);
    return result;
}

[[gnu::hot]] bool PlugInsMixer::Acquire(uint32_t inSlot, uint32_t inRecord, bool inOutgoing,
                                        MixerState& ioState)
{
    return AcquireInline(inSlot, inRecord, inOutgoing, ioState);
}

// Acquire's body, inlined where the idle main record takes its lock so that the constant slot
// and record leave their checks out.
[[gnu::hot, gnu::always_inline]] inline bool PlugInsMixer::AcquireInline(uint32_t inSlot,
                                                                         uint32_t inRecord,
                                                                         bool inOutgoing,
                                                                         MixerState& ioState)
{
    MixRecord& record = mRecords[inRecord];
    record.mActive = false;
    if (inSlot >= PlugInsManager::kMaxSlots)
    {
        TLOG("process", eLogError, "invalid processor slot id");
        record.mHandler = nullptr;
        return false;
    }
    bool taken = false;
    if (!KeptFromAudio(inSlot, inOutgoing))
    {
        uint32_t expected = PlugInsManager::kLockFree;
        taken = LockWord(inSlot, inOutgoing)
                    .compare_exchange_strong(expected, PlugInsManager::kLockAudio);
    }
    if (!inOutgoing)
    {
        ioState.mSlotReady[inSlot] = taken ? 1 : 0;
        ioState.mSlotLoading[inSlot] = 0;
    }
    if (!taken)
        return false;
    record.mSlot = inSlot;
    record.mOutgoing = inOutgoing;
    record.mHandler = nullptr;
    bool ok = true;
    if (inSlot >= SlotCount())
    {
        TLOG("process", eLogError, "invalid processor slot id");
        ok = false;
    }
    else
    {
        record.mHandler = HandlerOf(inSlot, inOutgoing);
        ok = record.mHandler != nullptr && record.mHandler->IsInitialized();
    }
    if (!ok)
    {
        LockWord(inSlot, inOutgoing).store(PlugInsManager::kLockFree);
        return false;
    }
    record.mHoldsLock = true;
    record.mActive = true;
    if (inSlot == 0 && !inOutgoing)
        mSlot0HasHandler = true;
    if (!inOutgoing)
        ioState.mSlotLoading[inSlot] = record.mHandler->PollAsyncLoad() ? 1 : 0;
    return true;
}

void PlugInsMixer::PollSlot(uint32_t inSlot, ProcessData& ioData, MixerState& ioState)
{
    if (inSlot >= PlugInsManager::kMaxSlots)
        return;
    bool taken = false;
    if (!KeptFromAudio(inSlot, false))
    {
        uint32_t expected = PlugInsManager::kLockFree;
        taken =
            LockWord(inSlot, false).compare_exchange_strong(expected, PlugInsManager::kLockAudio);
    }
    if (!taken)
    {
        ioState.mSlotReady[inSlot] = 0;
        ioState.mSlotLoading[inSlot] = 0;
        return;
    }
    bool loading = false;
    if (inSlot == 0)
        mSlot0HasHandler = HandlerOf(0, false) != nullptr;
    if (inSlot >= SlotCount())
        TLOG("process", eLogError, "invalid processor slot id");
    else if (PlugInHandler* handler = HandlerOf(inSlot, false); handler && handler->IsInitialized())
    {
        if (ioData.inputParameterChanges != nullptr)
        {
            const int32_t r = ApplyParameterChanges(ioData.inputParameterChanges, inSlot, *handler);
            ioState.mFadeRequest = ioState.mFadeRequest == 1 ? 1 : r;
            if (inSlot < 3)
                mPolledChanges[inSlot] = handler;
        }
        loading = handler->PollAsyncLoad();
        if (loading && handler->GetInfo().mInterfaceVersion >= 7)
            if (auto* engine = dynamic_cast<IProcessor_V7*>(handler->GetEngine()))
                engine->Reserved36();
    }
    ioState.mSlotLoading[inSlot] = loading ? 1 : 0;
    ioState.mSlotReady[inSlot] = !(ioState.mWaitForAsyncLoad && loading) ? 1 : 0;
    LockWord(inSlot, false).store(PlugInsManager::kLockFree);
}

bool PlugInsMixer::AllSlotsReady(const MixerState& inState) const
{
    if (inState.mTransitionMode == 0)
        return true;
    const uint32_t slots = std::min<uint32_t>(SlotCount(), 3);
    for (uint32_t s = 0; s < slots; ++s)
        if (inState.mSlotReady[s] == 0)
            return false;
    if (SlotCount() == 0)
    {
        TLOG("process", eLogError, "invalid processor slot id");
        return false;
    }
    // Seen under slot 0's lock word in this block: reading the list here would race with the
    // message thread's swaps.
    return mSlot0HasHandler;
}

int32_t PlugInsMixer::GateOf(uint32_t inRecord, const MixerState& inState) const
{
    const MixRecord& record = mRecords[inRecord];
    if (inState.mTransitionMode == 0 || !record.mOutgoing)
        return 0;
    const bool ready = AllSlotsReady(inState);
    const int32_t phase = inState.mSlotPhase[record.mSlot];
    if (phase == 1 && !ready)
        return 0;
    const int32_t base = inState.mFadeKind[0] == 0 && inState.mFadeKind[record.mSlot] == 0 ? 1 : 2;
    if (inState.mTransitionMode == 1)
        return ready ? base : 0;
    return phase == 1 ? 1 : 3;
}

void PlugInsMixer::StartFastFade(MixerState& ioState, uint32_t inSlot)
{
    ioState.mFadeRequest = 0;
    if (ioState.mFadeKind[inSlot] == 0)
    {
        ioState.mFadeGain[inSlot] = 1.0f;
        ioState.mFadeKind[inSlot] = 1;
    }
    else if (ioState.mFadeKind[inSlot] == 2)
        ioState.mFadeKind[inSlot] = 1;
}

void PlugInsMixer::StartSlowFade(MixerState& ioState, uint32_t inSlot)
{
    ioState.mFadeRequest = 0;
    if (ioState.mFadeKind[inSlot] == 0)
    {
        ioState.mFadeGain[inSlot] = 1.0f;
        ioState.mFadeKind[inSlot] = 2;
    }
}

int32_t PlugInsMixer::PrepareRecord(uint32_t inRecord, ProcessData& ioData, MixerState& ioState,
                                    bool inQuietInput)
{
    MixRecord& record = mRecords[inRecord];
    ProcessDataWithBuffers& data = record.mData;
    const Info_V6& info = record.mHandler->GetInfo();
    const uint32_t n = static_cast<uint32_t>(ioData.numSamples);
    data.outputs = record.mOutputPointers;
    data.numOutputs = 2;
    data.inputs = record.mInputPointers;
    data.numInputs = info.mNumInputChannels;
    if (info.mInterfaceVersion >= 4)
    {
        data.auxInputs = record.mAuxPointers;
        data.numAuxInputs = info.mNumAuxInputChannels;
    }
    if (info.mInterfaceVersion >= 5)
        data.numMidiOutputSlots = info.mNumMidiOutputSlots;
    data.numFrames = n;
    TransportInto(inRecord, ioData);
    const int32_t gate = GateOf(inRecord, ioState);

    if (record.mOutgoing && ioState.mSlotPhase[record.mSlot] == 2)
    {
        data.numParamPackets = 0;
        data.numInputMessages = 0;
        data.numOutputParamPackets = 0;
        data.numOutputMessages = 0;
        mProcessDataManager.SetUpAudio(ioData, data, *record.mHandler);
        mProcessDataManager.ResetSlotMidiOutputs(data);
        data.numMidiPackets = 0;
        data.numMidiOutputPackets = 0;
    }
    else if (inQuietInput)
        mProcessDataManager.SetUpQuietProcessData(ioData, data, *record.mHandler);
    else if (!record.mOutgoing && record.mSlot < 3 &&
             mPolledChanges[record.mSlot] == record.mHandler)
    {
        // The poll gave this engine the block's host changes already: a second pass would send
        // a program change to the controller twice and step a relative controller twice.
        Steinberg::Vst::ProcessData host = ioData;
        host.inputParameterChanges = nullptr;
        mProcessDataManager.SetUpTalveskProcessData(host, data, record.mSlot, *record.mHandler,
                                                    true);
    }
    else
        mProcessDataManager.SetUpTalveskProcessData(ioData, data, record.mSlot, *record.mHandler,
                                                    !record.mOutgoing);
    // A host bus of other than one or two channels is not bound: keep the engine on buffers
    // of its own.
    if (data.outputs == record.mOutputPointers || data.numOutputs > 2 || data.numOutputs == 0)
    {
        data.outputs = record.mOutputPointers;
        record.mOutputPointers[0] = mDiscardBuffers[inRecord][0];
        record.mOutputPointers[1] = mDiscardBuffers[inRecord][1];
        data.numOutputs = std::min<uint32_t>(std::max<uint32_t>(info.mNumOutputChannels, 1), 2);
    }
    const bool rendersIntoBuffers =
        inRecord == 1 || inRecord == 2 || (inRecord == 3 && ioState.mSlotPhase[0] == 2);
    if (rendersIntoBuffers)
    {
        const uint32_t pair = inRecord == 3 ? 2 : inRecord - 1;
        record.mOutputPointers[0] = mRenderBuffers[pair * 2];
        record.mOutputPointers[1] = mRenderBuffers[pair * 2 + 1];
        data.outputs = record.mOutputPointers;
        data.numOutputs = 2;
    }
    if (record.mSlot == 0 && SlotCount() > 1)
        RouteMainInputs(inRecord, ioState);
    return gate;
}

void PlugInsMixer::RouteMainInputs(uint32_t inRecord, const MixerState& inState)
{
    MixRecord& record = mRecords[inRecord];
    const uint32_t slots = SlotCount();
    // Never more channels than the engine takes.
    const uint32_t engineInputs =
        record.mHandler ? record.mHandler->GetInfo().mNumInputChannels : 0;
    record.mData.numInputs = std::min(2 * slots - 2, engineInputs);
    record.mData.inputs = record.mInputPointers;
    float* p1[2] = {mRenderBuffers[0], mRenderBuffers[1]};
    float* p2[2] = {mRenderBuffers[2], mRenderBuffers[3]};
    float* z[2] = {mSilentBuffer, mSilentBuffer};
    // A late worker still writes record 2's buffers.
    float** second = IsRecord2Busy() ? z : p2;
    const int32_t* phase = inState.mSlotPhase;
    const bool main = inRecord == 0;
    float** first = p1;
    float** other = second;
    if (inState.mTransitionMode != 0 && (phase[0] == 2 || phase[1] == 2 || phase[2] == 2))
    {
        if (phase[0] == 2 && phase[1] == 2)
        {
            first = main ? second : p1;
            other = z;
        }
        else if (phase[0] == 2 && phase[2] == 2)
        {
            first = z;
            other = main ? p1 : second;
        }
        else if (phase[0] == 2 && phase[1] == 1)
        {
            first = main ? z : p1;
            other = main ? second : z;
        }
        else if (phase[0] == 2)
        {
            first = main ? p1 : z;
            other = main ? z : second;
        }
        else if (phase[1] == 2)
        {
            first = p1;
            other = z;
        }
        else
        {
            first = z;
            other = second;
        }
    }
    record.mInputPointers[0] = first[0];
    record.mInputPointers[1] = first[1];
    record.mInputPointers[2] = other[0];
    record.mInputPointers[3] = other[1];
}

void PlugInsMixer::SetUpRecordMidi(uint32_t inRecord, ProcessData& ioData, MixerState& ioState,
                                   int32_t& ioGate)
{
    MixRecord& record = mRecords[inRecord];
    const uint32_t s = record.mSlot;
    const int32_t before = ioGate;
    if (record.mOutgoing && ioState.mSlotPhase[s] == 2)
    {
        record.mData.numMidiPackets = 0;
        if (s == 0 && mRecords[0].mActive)
        {
            const ProcessDataWithBuffers& main = mRecords[0].mData;
            for (uint32_t i = 0; i < main.numMidiPackets; ++i)
            {
                const TalveskMIDIPacket& packet = main.midiPackets[i];
                const uint8_t kind = packet.status & 0xf0;
                const bool noteOff = kind == 0x80 || (kind == 0x90 && packet.data2 == 0);
                if (!noteOff || packet.data1 >= 128)
                    continue;
                if (record.mData.numMidiPackets < ProcessDataWithBuffers::kMidiCapacity)
                    record.mData.midiPackets[record.mData.numMidiPackets++] = packet;
                uint64_t& word = ioState.mHeldNotes[packet.data1 / 64];
                const uint64_t bit = uint64_t{1} << (packet.data1 % 64);
                if ((word & bit) != 0)
                {
                    word &= ~bit;
                    --ioState.mHeldNoteCount;
                }
            }
        }
    }
    else
        mProcessDataManager.SetUpMidi(ioData, record.mData, s, *record.mHandler, ioGate);

    if (before == 1 && ioGate == 2)
    {
        if (ioState.mTransitionMode == 1 && (s == 0 || ioState.mSlotPhase[s] != 0))
            StartFastFade(ioState, ioState.mSlotPhase[0] == 0 ? s : 0);
        else if (ioState.mTransitionMode == 2)
            ioState.mPromotePending = 1;
    }
    else if (ioState.mTransitionMode == 2 && before == 3)
    {
        const bool held = record.mOutgoing && ioState.mSlotPhase[s] == 2
                              ? ioState.mHeldNoteCount != 0
                              : mProcessDataManager.GetHeldNoteCount(s) != 0;
        if (!held && !(s != 0 && ioState.mSlotPhase[0] == 2))
            StartSlowFade(ioState, s);
    }
}

[[gnu::hot]] void PlugInsMixer::RenderRecord(uint32_t inRecord)
{
    RenderRecordInline(inRecord);
}

[[gnu::hot, gnu::always_inline]] inline void PlugInsMixer::RenderRecordInline(uint32_t inRecord)
{
    MixRecord& record = mRecords[inRecord];
    // Record 2's time is the worker's share of the load figure; the others' only feed the probe
    // and the statistics, so nobody reads their clock when neither is on.
    if (inRecord != 2 && !mTimeRecords)
    {
        if (!record.mHandler->Process(record.mData))
            SilenceRefusedBlock(record.mData);
        return;
    }
    const int column = static_cast<int>(record.mSlot) + (record.mOutgoing ? 4 : 1);
    // The load figure's clock: where it counts the time-stamp counter, a reading costs a few
    // instructions instead of a clock call.
    const uint64_t start = mLoadClock.Now();
    const bool rendered = record.mHandler->Process(record.mData);
    const int64_t t = mLoadClock.Nanoseconds(start, mLoadClock.Now());
    if (!rendered)
        SilenceRefusedBlock(record.mData);
    if (mProbeOn)
        mProbe->AddMeasure(column, t);
    const uint32_t blocks = record.mHandler->GetRebufferizer().GetEngineBlocksThisHostBlock();
    const uint32_t blockSize = record.mHandler->GetInfo().mBlockSize;
    record.mCost = blocks != 0 && blockSize != 0 ? t / static_cast<int64_t>(blocks * blockSize) : 0;
    if (inRecord == 2 && record.mData.numFrames != 0)
        record.mWorkerLoad = static_cast<float>(t / 1000) * record.mData.transport.sampleRate /
                             (static_cast<float>(record.mData.numFrames) * 1000000.0f);
}

// The steady block, and any idle block on a kept record, does next to nothing around its
// record's render: the block's start reading is the record's, and the record's end reading
// stands for the block's end, so that the load figure, the probe and the statistics take one
// pair of clock reads instead of two.
[[gnu::hot, gnu::always_inline]] inline void PlugInsMixer::RenderSteadyMainRecord()
{
    MixRecord& record = mRecords[0];
    if (!mTimeRecords)
    {
        if (!record.mHandler->Process(record.mData))
            SilenceRefusedBlock(record.mData);
        return;
    }
    const bool rendered = record.mHandler->Process(record.mData);
    const int64_t t = mLoadClock.Nanoseconds(mProcessStart, mLoadClock.Now());
    mProcessTime = t;
    mProcessTimed = true;
    if (!rendered)
        SilenceRefusedBlock(record.mData);
    if (mProbeOn)
        mProbe->AddMeasure(static_cast<int>(record.mSlot) + (record.mOutgoing ? 4 : 1), t);
    const uint32_t blocks = record.mHandler->GetRebufferizer().GetEngineBlocksThisHostBlock();
    const uint32_t blockSize = record.mHandler->GetInfo().mBlockSize;
    record.mCost = blocks != 0 && blockSize != 0 ? t / static_cast<int64_t>(blocks * blockSize) : 0;
}

void PlugInsMixer::FinishRecord(uint32_t inRecord, ProcessData& ioData, const MixerState& inState)
{
    MixRecord& record = mRecords[inRecord];
    if (record.mHandler == nullptr)
        return;
    mProcessDataManager.TearDownTalveskProcessData(record.mData, ioData, record.mSlot,
                                                   *record.mHandler, !record.mOutgoing);
    if (inState.mTransitionMode != 0 && !record.mOutgoing)
        return;
    const int32_t kind = inState.mFadeKind[record.mSlot];
    if (kind == 0)
        return;
    const float step = kind == 1 ? inState.mFastFadeStep : inState.mSlowFadeStep;
    const float gain = inState.mFadeGain[record.mSlot];
    const uint32_t n = record.mData.numFrames;
    for (uint32_t c = 0; c < record.mData.numOutputs && record.mData.outputs; ++c)
    {
        float* channel = record.mData.outputs[c];
        if (channel == nullptr)
            continue;
        if (!(gain > 0.0f))
            std::memset(channel, 0, n * sizeof(float));
        else
            ApplyFadeRamp(channel, n, gain, step);
    }
}

void PlugInsMixer::ApplyFadeRamp(float* ioChannel, uint32_t inCount, float inGain, float inStep)
{
    // Each sample's gain comes from its own index, so the result does not depend on where the
    // buffer starts relative to the vector boundary.
    uint32_t k = 0;
    auto scalar = [&](uint32_t inIndex)
    {
        const float g =
            std::min(std::max(inGain - static_cast<float>(inIndex) * inStep, 0.0f), 1.0f);
        ioChannel[inIndex] *= g;
    };
    while (k < inCount && (reinterpret_cast<uintptr_t>(ioChannel + k) & 15u) != 0)
        scalar(k++);
    const __m128 gain = _mm_set1_ps(inGain);
    const __m128 step = _mm_set1_ps(inStep);
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 four = _mm_set1_ps(4.0f);
    __m128 index = _mm_setr_ps(static_cast<float>(k), static_cast<float>(k + 1),
                               static_cast<float>(k + 2), static_cast<float>(k + 3));
    for (; k + 4 <= inCount; k += 4)
    {
        const __m128 g =
            _mm_min_ps(_mm_max_ps(_mm_sub_ps(gain, _mm_mul_ps(index, step)), zero), one);
        _mm_store_ps(ioChannel + k, _mm_mul_ps(_mm_load_ps(ioChannel + k), g));
        index = _mm_add_ps(index, four);
    }
    while (k < inCount)
        scalar(k++);
}

void PlugInsMixer::MergePartPair(const MixerState& inState, uint32_t inCount)
{
    if (inState.mSlotPhase[0] == 2 || IsRecord2Busy())
        return;
    if (inState.mSlotPhase[1] == 2)
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < inCount; ++i)
                mRenderBuffers[c][i] += mRenderBuffers[2 + c][i];
    else if (inState.mSlotPhase[2] == 2)
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < inCount; ++i)
                mRenderBuffers[2 + c][i] += mRenderBuffers[c][i];
}

int32_t PlugInsMixer::AcquirePartRecord(uint32_t inRecord, ProcessData& ioData, MixerState& ioState)
{
    MixRecord& record = mRecords[inRecord];
    if (inRecord == 2 && IsRecord2Busy())
        return 0;
    if (Acquire(record.mSlot, inRecord, record.mOutgoing, ioState))
        return PrepareRecord(inRecord, ioData, ioState);
    if (record.mOutgoing && AllSlotsReady(ioState))
    {
        ioState.mFadeKind[record.mSlot] = 1;
        ioState.mFadeGain[record.mSlot] = 0.0f;
    }
    return 0;
}

[[gnu::hot]] bool PlugInsMixer::ProcessSlots(ProcessData& ioData, MixerState& ioState,
                                             uint32_t inCount)
{
    const uint32_t slots = SlotCount();
    if (slots == 0)
        return false;
    if (slots == 1)
        if (const int32_t idle = RunIdleMainRecord(ioData, ioState); idle >= 0)
            return idle != 0;
    mQuietRecordKept = false;
    CollectLateWorker();
    mSlot0HasHandler = false;
    mPolledChanges[0] = mPolledChanges[1] = mPolledChanges[2] = nullptr;
    ClearPartRenderBuffers(slots, inCount);
    PollSlots(slots, ioData, ioState);
    if (!AcquireMainRecords(ioData, ioState))
        return false;
    if (slots > 1)
        RenderParts(ioData, ioState, inCount);
    RenderMainRecords(ioData, ioState, inCount);
    // A fade or a gain on zeros leaves zeros; parts and a second bus would add their own.
    const MixRecord& main = mRecords[0];
    mOutputKnownSilent =
        slots == 1 && main.mActive && !mRecords[3].mActive && MainWroteSilenceToHost(ioData);
    ReadBackDueParameters();
    AdvanceSlotPhases(slots, ioState);
    return true;
}

// The main record rendered straight into the host's buffers and reported them silent.
inline bool PlugInsMixer::MainWroteSilenceToHost(const ProcessData& inData) const
{
    const ProcessDataWithBuffers& data = mRecords[0].mData;
    return data.outputSilent != 0 && inData.numOutputs == 1 &&
           inData.outputs[0].channelBuffers32 == data.outputs &&
           static_cast<uint32_t>(inData.outputs[0].numChannels) == data.numOutputs;
}

// What the whole way does for such a block, with the steps that would find nothing left out:
// no parts, no outgoing record, no fade, gate or promotion, no parameter or MIDI set-up for
// quiet input, and a tear-down only when the engine handed something on.
[[gnu::hot]] inline int32_t PlugInsMixer::RunIdleMainRecord(ProcessData& ioData,
                                                            MixerState& ioState)
{
    if (!IdleWayOpen(ioData, ioState))
        return -1;
    return RenderIdleMainRecord(ioData, ioState, false, false);
}

// The main record rendered in the block before (so no slot poll is due) and nothing but the
// main engine takes part.
[[gnu::hot]] inline bool PlugInsMixer::IdleWayOpen(const ProcessData& inData,
                                                   const MixerState& inState)
{
    return IdleStateOpen(inState) && mProcessDataManager.IsQuietInput(inData, 0);
}

[[gnu::hot]] inline bool PlugInsMixer::IdleStateOpen(const MixerState& inState) const
{
    const MixRecord& main = mRecords[0];
    return mIdleBlocks && main.mActive && !mRecords[3].mActive && !mRecord2Late &&
           inState.mTransitionMode == 0 && inState.mSlotPhase[0] == 0 &&
           inState.mFadeKind[0] == 0 && inState.mPromotePending == 0 &&
           inState.mFadeRequest != 1;
}

namespace
{
// What the engine hands out in the record (MIDI out, output parameters, messages, slot MIDI) is
// empty, and the handler's info is what the record was written for.
[[gnu::always_inline]] inline bool HandsOutNothing(const ProcessDataWithBuffers& inData, const Info_V6& inInfo)
{
    bool nothing = inInfo.mInterfaceVersion >= 5 && inInfo.mNumFeedbackChannels == 0 &&
                   inData.numMidiOutputSlots == inInfo.mNumMidiOutputSlots &&
                   inData.numMidiPackets == 0 && inData.numMidiOutputPackets == 0 &&
                   inData.numParamPackets == 0 && inData.numOutputParamPackets == 0 &&
                   inData.numOutputMessages == 0 && inData.numInputMessages == 0;
    for (uint32_t i = 0; nothing && i < inData.numMidiOutputSlots; ++i)
        nothing = inData.midiOutputSlots[i].count == 0;
    return nothing;
}
} // namespace

[[gnu::hot, gnu::always_inline]] inline int32_t
PlugInsMixer::RenderIdleMainRecord(ProcessData& ioData, MixerState& ioState, bool inLayoutKept,
                                   bool inSteady)
{
    MixRecord& main = mRecords[0];
    mSlot0HasHandler = false;
    if (!AcquireInline(0, 0, false, ioState))
    {
        mQuietRecordKept = false;
        for (uint32_t r = 1; r < 4; ++r)
            mRecords[r].mActive = false;
        return 0;
    }
    // A quiet call compared the host's layout with the record before the lock was taken: only
    // the handler, read under the lock, is left to compare.
    const bool kept = inLayoutKept ? mQuietRecordKept && main.mHandler == mQuietRecordHandler
                                   : KeepsQuietRecord(ioData);
    // A steady block's transport is the one the record holds, and the rebufferizer may take the
    // record as its last steady call left it.
    if (kept && inSteady)
        main.mHandler->GetRebufferizer().VouchSteadyRecord(main.mData);
    else if (kept)
        TransportInto(0, ioData);
    else
        PrepareRecord(0, ioData, ioState, true);
    // A kept record does next to nothing before its render either (at most the transport).
    if (kept)
        RenderSteadyMainRecord();
    else
        RenderRecordInline(0);
    if (kept && inSteady)
    {
        // The host's layout is the one the record was kept on, rendered straight into the
        // host's channels, so of the tear-down's, the silence's and the kept record's checks
        // only what the engine handed out this block is left, and it is asked once for all
        // three; not at all when the handler wrote none of it (the kept record handed out
        // nothing).
        const ProcessDataWithBuffers& data = main.mData;
        const bool nothing =
            main.mHandler->KeptRecordHandOuts() || HandsOutNothing(data, main.mHandler->GetInfo());
        if (!(nothing && data.numFeedbackBuffers == 0 && ioData.outputEvents == nullptr) &&
            !ProcessDataManager::HasNothingToTearDown(data, ioData))
            mProcessDataManager.TearDownTalveskProcessData(main.mData, ioData, 0, *main.mHandler,
                                                           true);
        mOutputKnownSilent = data.outputSilent != 0;
        mQuietRecordKept = nothing;
    }
    else
    {
        if (!ProcessDataManager::HasNothingToTearDown(main.mData, ioData))
            mProcessDataManager.TearDownTalveskProcessData(main.mData, ioData, 0, *main.mHandler,
                                                           true);
        mOutputKnownSilent = MainWroteSilenceToHost(ioData);
        if (kept)
            NoteKeptQuietRecord();
        else
            NoteQuietRecord(ioData);
    }
    if (mSlotCheckDue[0] != 0 && mPlugInsManager.ReadBackParameterValues(0))
        mSlotCheckDue[0] = 0;
    // The next call may skip the deciding when it brings the same block; a vouched one need not
    // find silence, which none of the steps it skips depends on (IsQuietCallOpen).
    mSteadyCallOpen = mQuietRecordKept;
    return 1;
}

inline bool PlugInsMixer::KeepsQuietRecord(const ProcessData& inData) const
{
    const MixRecord& main = mRecords[0];
    const ProcessDataWithBuffers& data = main.mData;
    return mQuietRecordKept && main.mHandler == mQuietRecordHandler &&
           inData.numSamples >= 0 && static_cast<uint32_t>(inData.numSamples) == data.numFrames &&
           inData.numOutputs > 0 && inData.outputs != nullptr &&
           inData.outputs[0].channelBuffers32 == data.outputs &&
           static_cast<uint32_t>(inData.outputs[0].numChannels) == data.numOutputs &&
           (inData.numInputs <= 0 || inData.inputs == nullptr);
}

// Whether PrepareRecord would write the record as it stands for a next quiet block on the same
// host layout: the host's channels bound (not the discard buffers), nothing from the inputs,
// every list empty, and what it takes from the handler's info the same.
inline void PlugInsMixer::NoteQuietRecord(const ProcessData& inData)
{
    const MixRecord& main = mRecords[0];
    const ProcessDataWithBuffers& data = main.mData;
    const Info_V6& info = main.mHandler->GetInfo();
    mQuietRecordKept = inData.numOutputs > 0 && inData.outputs != nullptr &&
                       data.outputs == inData.outputs[0].channelBuffers32 &&
                       data.outputs != main.mOutputPointers &&
                       (data.numOutputs == 1 || data.numOutputs == 2) &&
                       (inData.numInputs <= 0 || inData.inputs == nullptr) && data.numInputs == 0 &&
                       data.inputs == nullptr && data.numAuxInputs == 0 && data.auxInputs == nullptr &&
                       data.numFeedbackBuffers == 0 &&
                       data.numMidiOutputSlots <= ProcessDataWithBuffers::kMaxSlotMidiOutputs &&
                       HandsOutNothing(data, info);
    mQuietRecordHandler = main.mHandler;
}

// NoteQuietRecord for a record it kept last time that only the transport, the render and its
// tear-down wrote since: KeepsQuietRecord compared the host's layout, and the inputs stay as
// they were. What the engine hands out (MIDI out, output parameters, messages, slot MIDI) and
// the handler's info are left to check.
inline void PlugInsMixer::NoteKeptQuietRecord()
{
    const MixRecord& main = mRecords[0];
    mQuietRecordKept = HandsOutNothing(main.mData, main.mHandler->GetInfo());
}

inline void PlugInsMixer::ClearPartRenderBuffers(uint32_t inSlots, uint32_t inCount)
{
    for (uint32_t r = 1; r < inSlots && r < 3; ++r)
        if (!(r == 2 && IsRecord2Busy()))
        {
            std::memset(mRenderBuffers[(r - 1) * 2], 0, inCount * sizeof(float));
            std::memset(mRenderBuffers[(r - 1) * 2 + 1], 0, inCount * sizeof(float));
        }
}

inline void PlugInsMixer::PollSlots(uint32_t inSlots, ProcessData& ioData, MixerState& ioState)
{
    if (ioState.mSlotPhase[0] == 1)
    {
        mRecords[0].mActive = false;
        PollSlot(0, ioData, ioState);
    }
    else if (mRecords[0].mActive)
        ioState.mSlotReady[0] = 1;
    else
        PollSlot(0, ioData, ioState);
    for (uint32_t i = 1; i < inSlots && i < 3; ++i)
    {
        ioState.mSlotReady[i] = 1;
        if (ioState.mSlotPhase[i] == 1)
            PollSlot(i, ioData, ioState);
    }
}

inline bool PlugInsMixer::AcquireMainRecords(ProcessData& ioData, MixerState& ioState)
{
    int32_t g0 = 0;
    if (ioState.mSlotPhase[0] != 1 && Acquire(0, 0, false, ioState))
    {
        g0 = PrepareRecord(0, ioData, ioState);
        SetUpRecordMidi(0, ioData, ioState, g0);
    }
    if (ioState.mSlotPhase[0] != 0)
    {
        if (Acquire(0, 3, true, ioState))
        {
            int32_t g3 = PrepareRecord(3, ioData, ioState);
            SetUpRecordMidi(3, ioData, ioState, g3);
        }
        else
            StartFastFade(ioState, 0);
    }
    else
        mRecords[3].mActive = false;
    if (!mRecords[0].mActive && !mRecords[3].mActive)
    {
        if (ioState.mSlotPhase[0] == 0)
            for (uint32_t r = 1; r < 4; ++r)
                if (!(r == 2 && IsRecord2Busy()))
                    mRecords[r].mActive = false;
        return false;
    }
    return true;
}

inline std::array<uint32_t, 2> PlugInsMixer::AssignPartRecords(const MixerState& inState)
{
    std::array<uint32_t, 2> order = {1, 2};
    auto assign = [&](uint32_t inRecord, uint32_t inSlot, bool inOutgoing)
    {
        if (inRecord == 2 && IsRecord2Busy())
            return;
        mRecords[inRecord].mSlot = inSlot;
        mRecords[inRecord].mOutgoing = inOutgoing;
    };
    if (inState.mSlotPhase[1] == 2)
    {
        assign(1, 1, true);
        assign(2, 1, false);
        order = {2, 1};
    }
    else if (inState.mSlotPhase[2] == 2)
    {
        assign(1, 2, false);
        assign(2, 2, true);
    }
    else
    {
        assign(1, 1, inState.mSlotPhase[1] != 0);
        assign(2, 2, inState.mSlotPhase[2] != 0);
    }
    return order;
}

inline void PlugInsMixer::RenderParts(ProcessData& ioData, MixerState& ioState, uint32_t inCount)
{
    int32_t gates[3] = {0, 0, 0};
    for (const uint32_t r : AssignPartRecords(ioState))
    {
        if (r == 2 && IsRecord2Busy())
            continue;
        gates[mRecords[r].mSlot] = AcquirePartRecord(r, ioData, ioState);
    }
    const bool parallel = ioState.mRenderPartsInParallel != 0 && mRecords[1].mActive &&
                          mRecords[2].mActive && mWorker.joinable() && !IsRecord2Busy();
    for (uint32_t r = 1; r <= 2; ++r)
    {
        MixRecord& record = mRecords[r];
        if (!record.mActive || (r == 2 && IsRecord2Busy()))
            continue;
        SetUpRecordMidi(r, ioData, ioState, gates[record.mSlot]);
        if (r == 2 && parallel)
        {
            RenderPartOnWorker(ioData, ioState);
        }
        else
        {
            RenderRecord(r);
            FinishRecord(r, ioData, ioState);
        }
    }
    MergePartPair(ioState, inCount);
    if (IsRecord2Busy())
        for (uint32_t r : {0u, 3u})
            if (mRecords[r].mActive)
                RouteMainInputs(r, ioState);
}

inline void PlugInsMixer::RenderPartOnWorker(ProcessData& ioData, MixerState& ioState)
{
    MixRecord& record = mRecords[2];
    WakeWorker();
    bool onTime = WaitForWorker();
    if (!onTime)
    {
        record.mAbandoned.store(true);
        // Finished right at the deadline: the flag is still ours.
        onTime =
            record.mDone.load(std::memory_order_acquire) == 1 && record.mAbandoned.exchange(false);
    }
    if (onTime)
    {
        FinishRecord(2, ioData, ioState);
        mWorkerLoad = std::max(mWorkerLoad, record.mWorkerLoad);
    }
    else
    {
        // Late: silence for record 2 in this block; its result is dropped later.
        mRecord2Late = true;
        ++mLateWorkerBlocks;
    }
}

inline void PlugInsMixer::RenderMainRecords(ProcessData& ioData, MixerState& ioState,
                                            uint32_t inCount)
{
    if (mRecords[0].mActive)
    {
        RenderRecord(0);
        FinishRecord(0, ioData, ioState);
    }
    if (mRecords[3].mActive)
    {
        RenderRecord(3);
        FinishRecord(3, ioData, ioState);
        if (ioState.mSlotPhase[0] == 2 && ioData.numOutputs > 0 && ioData.outputs != nullptr)
        {
            AudioBusBuffers& bus = ioData.outputs[0];
            const int32_t channels = std::min<int32_t>(bus.numChannels, 2);
            for (int32_t c = 0; c < channels && bus.channelBuffers32; ++c)
                if (float* out = bus.channelBuffers32[c])
                    for (uint32_t i = 0; i < inCount; ++i)
                        out[i] += mRenderBuffers[4 + c][i];
        }
    }
}

inline void PlugInsMixer::ReadBackDueParameters()
{
    for (uint32_t r = 0; r < 4; ++r)
    {
        MixRecord& record = mRecords[r];
        if ((r == 2 && IsRecord2Busy()) || !record.mActive || record.mOutgoing ||
            record.mSlot >= 3 || mSlotCheckDue[record.mSlot] == 0)
            continue;
        if (mPlugInsManager.ReadBackParameterValues(record.mSlot))
            mSlotCheckDue[record.mSlot] = 0;
    }
}

inline void PlugInsMixer::AdvanceSlotPhases(uint32_t inSlots, MixerState& ioState)
{
    if (ioState.mPromotePending)
    {
        for (int32_t& phase : ioState.mSlotPhase)
            if (phase == 1)
                phase = 2;
        ioState.mPromotePending = 0;
    }
    if (ioState.mFadeRequest == 1 && AllSlotsReady(ioState))
    {
        if (ioState.mSlotPhase[0] != 0)
            StartFastFade(ioState, 0);
        else
            for (uint32_t s = 1; s < inSlots && s < 3; ++s)
                if (ioState.mSlotPhase[s] != 0)
                    StartFastFade(ioState, s);
    }
}

[[gnu::hot]] inline void PlugInsMixer::ReleaseRecordLock(MixRecord& ioRecord)
{
    if (!ioRecord.mHoldsLock)
        return;
    uint32_t held = PlugInsManager::kLockAudio;
    LockWord(ioRecord.mSlot, ioRecord.mOutgoing)
        .compare_exchange_strong(held, PlugInsManager::kLockFree);
    ioRecord.mHoldsLock = false;
}

[[gnu::hot]] void PlugInsMixer::ReleaseSlotLocks()
{
    for (uint32_t r = 0; r < 4; ++r)
        if (r != 2 || !IsRecord2Busy())
            ReleaseRecordLock(mRecords[r]);
}

[[gnu::hot]] inline void PlugInsMixer::ReleaseMainLock()
{
    ReleaseRecordLock(mRecords[0]);
}

int32_t PlugInsMixer::ApplyParameterChanges(IParameterChanges* inChanges, uint32_t inSlot,
                                            PlugInHandler& inHandler)
{
    mQuietRecordKept = false;
    mSteadyCallOpen = false;
    ProcessDataWithBuffers& holder = inSlot == 0 ? mRecords[0].mData : mScratch;
    if (inSlot != 0)
    {
        holder.numParamPackets = 0;
        holder.numInputMessages = 0;
    }
    mProcessDataManager.SetUpParams(inChanges, holder, inSlot, inHandler);
    int32_t result = 0;
    for (uint32_t i = 0; i < holder.numParamPackets; ++i)
        if (inHandler.SendParameterPacket(holder.paramPackets[i]))
            result = 1;
    holder.numParamPackets = 0;
    for (uint32_t i = 0; i < holder.numInputMessages; ++i)
    {
        const MessagePacket& message = holder.inputMessages[i];
        int32_t size = static_cast<int32_t>(message.size);
        inHandler.SetParameterData(message.id, message.data, size);
    }
    // The consumed blocks are freed on the message thread like those of a rendered block.
    ProcessData none{};
    mProcessDataManager.TearDownTalveskProcessData(holder, none, inSlot, inHandler, false);
    holder.numInputMessages = 0;
    return result;
}

[[gnu::hot, gnu::always_inline]] inline void PlugInsMixer::BlockStartTiming(uint32_t inCount)
{
    // A probe the process logger left off records nothing: its calls are left out.
    if (mProbeOn)
    {
        if (inCount != mRecords[0].mData.numFrames && mSampleRate > 0.0f)
        {
            const auto micros =
                static_cast<int64_t>(static_cast<float>(inCount) * 1000000.0f / mSampleRate);
            for (int c = 0; c <= kColumnAudioWait; ++c)
                mProbe->SetBudget(c, micros * 1000);
        }
        mProbe->Stop(kColumnCallback);
        mProbe->Start(kColumnCallback);
    }
    mRecordingStatistics = mStatisticsSink != nullptr && mStatisticsSink->IsRecording();
    mTimeRecords = mProbeOn || mRecordingStatistics;
    // A block whose render threw left its time unread.
    mProcessTimed = false;
    mProcessStart = mLoadClock.Now();
}

[[gnu::hot, gnu::always_inline]] inline void PlugInsMixer::BlockEndTiming(const ProcessData& inData,
                                                                          uint32_t inCount)
{
    const int64_t t =
        mProcessTimed ? mProcessTime : mLoadClock.Nanoseconds(mProcessStart, mLoadClock.Now());
    mProcessTimed = false;
    if (mProbeOn)
        mProbe->AddMeasure(kColumnProcess, t);
    if (inCount == 0)
        return;
    const float blockLoad =
        static_cast<float>(t) * 1e-9f * mSampleRate / static_cast<float>(inCount);
    mSmoothedLoad = std::max(blockLoad, mWorkerLoad) * 0.1f + mSmoothedLoad * 0.9f;
    mSampleAccumulator += static_cast<float>(inCount);
    if (mSampleAccumulator >= mSampleRate * 0.5f)
    {
        mSampleAccumulator = 0.0f;
        mLoadPacket.value = mSmoothedLoad;
        mProcessDataManager.AddParameterPacketOnOutputQueue(mLoadPacket, 0);
    }
    // Only a block whose records were timed has their costs to give; the recorder was asked at
    // the block's start (a record pushed as it stops is drained with the rest).
    if (mRecordingStatistics)
    {
        MixerStatistics statistics;
        statistics.mProcessTimeMs = static_cast<float>(t) * 1e-6f;
#pragma GCC unroll 4
        for (uint32_t r = 0; r < 4; ++r)
            statistics.mRecordCosts[r] =
                mRecords[r].mActive ? static_cast<float>(mRecords[r].mCost) * 0.001f : 0.0f;
        statistics.mBlockLength = static_cast<uint16_t>(inData.numSamples & 0xffff);
        statistics.mInputBuses = static_cast<uint16_t>(inData.numInputs & 0xffff);
        statistics.mSampleRate = mSampleRate;
        if (!mStatisticsSink->PushMixerStatistics(statistics) &&
            !gStatisticsWarningGiven.exchange(true))
            TLOG("process", eLogWarning, "PlugInsMixer: Statistics queue is full.");
    }
}
} // namespace Talvesk::WrapperLib
