// Engine transitions: the preset loader asks for a slot's engine to be swapped or muted, the
// audio thread carries the request out between two blocks, and the message thread frees the
// engine that left. The loader and the message thread wait in 1 ms steps with fixed limits;
// the audio thread never waits: each lock word gets one compare-and-exchange per block.
//
// The per-block record is the mixer's MixerState and the lock words are the plug-ins
// manager's; the controller's transition states map onto them like this:
//
// | controller's notion                   | where it lives                                      |
// |---------------------------------------|-----------------------------------------------------|
// | render lock word (0 / 1 audio / 2)    | mActiveSlotLocks[slot]                              |
// | hold flag (new engine waits for the   | mActiveSlotHold[slot]: set by a swap, cleared by    |
// |   preset's values)                    |   the next LockSlot whose wait began after it       |
// | message thread waiting for the word   | mActiveSlotWaiters[slot] (a count)                  |
// | swap lock word                        | mOutgoingSlotLocks[slot]                            |
// | release-pending flag                  | mOutgoingSlotWaiters[slot] (a count)                |
// | mode 0 / 1 / 2                        | mTransitionMode                                     |
// | render 1: active engine plays         | mSlotPhase 0 (the mixer takes the active word)      |
// | render 2: an old engine plays out     | mSlotPhase 1 (mode 1: old alone until the first     |
// |                                       |   note) or 2 (mode 2: both), outgoing entry         |
// | render 0: the slot's transition ended | mSlotPhase back to 0, swap state 3                  |
// | gain / fade kind                      | mFadeGain / mFadeKind (the mixer fades the outgoing |
// |                                       |   records, or every record of the slot in mode 0)   |
// | fast / slow fade step                 | mFastFadeStep / mSlowFadeStep                       |
// | multi-core flag                       | mRenderPartsInParallel                              |
// | wait for asynchronous load            | mWaitForAsyncLoad                                   |
// | host timing copied in mode 2          | mHeldNotes / mHeldNoteCount (slot 0's held notes)   |
// | second mixer slot flags               | any mSlotPhase != 0 after the block                 |
// | swapped, all silenced                 | SlotTransition::mSwapped, mAllSilenced (ours)       |
// | host family, transition counter       | not carried: the mixer reads only the host kind and |
// |                                       |   counts no transition samples                      |
//
// Swap states per slot: 0 idle -> 1 requested (loader) -> 4 taking (audio, transient) -> 2
// taken, old engine playing out, or straight to 3 when there is nothing to play out -> 3 old
// engine silent -> 0 freed (message thread). A request that the audio thread did not take
// within 0.5 s is withdrawn (1 -> 0), so that the loader and the audio thread never work on
// the same engine entries at once.
#include "wrapperlib/src/VST3/ControllerAudio.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsMixer.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/VST3/OutputStage.h"
#include "wrapperlib/src/actions/EngineCache.h"

#include <chrono>
#include <thread>

namespace Talvesk::WrapperLib
{
namespace
{
using Clock = std::chrono::steady_clock;

void Sleep1ms()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool IsPending(int32_t inSwap)
{
    return inSwap == ControllerAudio::kSwapRequested || inSwap == ControllerAudio::kSwapTaking;
}
} // namespace

// --- Audio thread -----------------------------------------------------------------------------

void ControllerAudio::TakeEngineSwapRequests(uint32_t inKind)
{
    if (inKind != EngineCache::kTransitionAuto)
        mMixerState.mTransitionMode = static_cast<int32_t>(inKind);
    for (SlotTransition& slot : mSlots)
        slot.mSwapped = false;
    const uint32_t slots = ManagerSlotCount();
    int32_t committed[kSlotCount] = {-1, -1, -1};
    bool audible[kSlotCount] = {};
    bool taken = false;
    for (uint32_t i = 0; i < slots; ++i)
    {
        SlotTransition& slot = mSlots[i];
        if (slot.mSwap.load() != kSwapRequested)
            continue;
        mTransitionActive.store(true);
        // An old engine still plays out: hurry it and take the request in a later block.
        for (uint32_t n = 0; n < slots; ++n)
            if (mMixerState.mSlotPhase[n] != 0)
            {
                if (mMixerState.mFadeKind[n] != kFadeFast)
                    StartFastFade(n);
                return;
            }
        int32_t expected = kSwapRequested;
        if (!slot.mSwap.compare_exchange_strong(expected, kSwapTaking))
            continue; // withdrawn meanwhile
        // The leaving engine plays out only when it was audible.
        audible[i] = slot.mCurrentInstrument.load() != 0 && slot.mMute.load() != kMuteSilent;
        committed[i] = CommitEngineSwap(i);
        if (committed[i] < 0)
            slot.mSwap.store(kSwapRequested); // the slot is busy: next block
        taken = taken || committed[i] >= 0;
    }
    if (!taken)
        return;
    if (inKind == EngineCache::kTransitionAuto)
    {
        int32_t before = 0;
        int32_t after = 0;
        for (const SlotTransition& each : mSlots)
        {
            before += each.mPreviousInstrument != 0 ? 1 : 0;
            after += each.mCurrentInstrument.load() != 0 ? 1 : 0;
        }
        mMixerState.mTransitionMode = before <= 2 && after <= 2 ? 2 : 1;
    }
    const int32_t mode = mMixerState.mTransitionMode;
    for (uint32_t i = 0; i < slots; ++i)
    {
        if (committed[i] < 0)
            continue;
        mMixerState.mFadeKind[i] = kFadeNone;
        mMixerState.mFadeGain[i] = 1.0f;
        if (committed[i] == 1 && audible[i] && mode != 0)
        {
            mMixerState.mSlotPhase[i] = mode == 1 ? 1 : 2;
            if (mode == 2 && i == 0 && mProcessDataManager)
            {
                mMixerState.mHeldNotes[0] = mMixerState.mHeldNotes[1] = 0;
                mMixerState.mHeldNoteCount = 0;
                for (uint32_t note = 0; note < 128; ++note)
                    if (mProcessDataManager->IsNoteHeld(0, note))
                    {
                        mMixerState.mHeldNotes[note / 64] |= uint64_t{1} << (note % 64);
                        ++mMixerState.mHeldNoteCount;
                    }
            }
            mSlots[i].mSwap.store(kSwapTaken);
        }
        else
        {
            mMixerState.mSlotPhase[i] = 0;
            mSlots[i].mSwap.store(kSwapReleased);
        }
    }
}

// -1: the slot's render lock was busy, nothing changed; 0: the new engine is in but the old
// one stayed in the incoming entry (swap lock busy); 1: the old engine moved to the outgoing
// entry.
int32_t ControllerAudio::CommitEngineSwap(uint32_t inSlot)
{
    PlugInsManager& manager = *mPlugInsManager;
    SlotTransition& slot = mSlots[inSlot];
    // The message thread changes the active entry only under this word.
    std::atomic<uint32_t>& active = manager.mActiveSlotLocks[inSlot];
    uint32_t expected = PlugInsManager::kLockFree;
    if (!active.compare_exchange_strong(expected, PlugInsManager::kLockAudio))
        return -1;
    bool moved = false;
    std::atomic<uint32_t>& outgoing = manager.mOutgoingSlotLocks[inSlot];
    expected = PlugInsManager::kLockFree;
    if (manager.mOutgoingSlotWaiters[inSlot].load() == 0 &&
        outgoing.compare_exchange_strong(expected, PlugInsManager::kLockAudio))
    {
        manager.mActiveSlots[inSlot].Swap(manager.mOutgoingSlots[inSlot]);
        slot.mPreviousInstrument = slot.mCurrentInstrument.load();
        outgoing.store(PlugInsManager::kLockFree);
        slot.mSwapped = true;
        moved = true;
        mHost.OnEngineMovedOut(inSlot);
    }
    manager.mActiveSlots[inSlot].Swap(manager.mIncomingSlots[inSlot]);
    slot.mCurrentInstrument.store(slot.mRequestedInstrument.load());
    // The new engine stays quiet until the loader has applied the preset's values.
    manager.HoldActiveSlot(inSlot);
    active.store(PlugInsManager::kLockFree);
    return moved ? 1 : 0;
}

[[gnu::hot]] void ControllerAudio::UpdateSlotMuteRequests()
{
    const uint32_t slots = ManagerSlotCount();
    for (uint32_t i = 0; i < slots; ++i)
    {
        SlotTransition& slot = mSlots[i];
        int32_t mute = slot.mMute.load();
        if (mute == kMuteRequested)
        {
            // With transitions on, a swap fades the old engine itself.
            const int32_t next =
                mMixerState.mTransitionMode != 0 && SlotRenders(i) ? kMuteIdle : kMuteFading;
            // A loader that gave up waiting may have cleared its request meanwhile: its clear
            // stands (mute then holds it).
            if (slot.mMute.compare_exchange_strong(mute, next))
                mute = next;
        }
        if (mute == kMuteFading && mMixerState.mFadeKind[i] == kFadeNone)
        {
            mMixerState.mFadeGain[i] = 1.0f;
            mMixerState.mFadeKind[i] = kFadeFast;
        }
        else if (mute == kMuteIdle)
            mMixerState.mFadeKind[i] = kFadeNone;
    }
}

[[gnu::hot]] void ControllerAudio::AdvanceSlotFades(int32_t inSamples)
{
    mAllSilenced = false;
    const uint32_t slots = ManagerSlotCount();
    for (uint32_t i = 0; i < slots; ++i)
    {
        SlotTransition& slot = mSlots[i];
        int32_t mute = slot.mMute.load();
        // A fade the mixer started; a silent slot stays silent. Only transitions start fades
        // in the mixer. Without them every fade is the loader's fade-out: a fade still set
        // when the loader cleared its mark during this block is over, and the next block
        // drops it.
        const bool transitions = mMixerState.mTransitionMode != 0;
        if (transitions && mute != kMuteFading && mute != kMuteSilent &&
            mMixerState.mFadeKind[i] != kFadeNone)
        {
            slot.mMute.store(kMuteFading);
            mute = kMuteFading;
        }
        if (mute != kMuteFading)
            continue;
        const float step = mMixerState.mFadeKind[i] == kFadeFast ? mMixerState.mFastFadeStep
                                                                 : mMixerState.mSlowFadeStep;
        mMixerState.mFadeGain[i] = AdvanceFadeGain(mMixerState.mFadeGain[i], inSamples, step);
        if (mMixerState.mFadeGain[i] != 0.0f)
            continue;
        if (!transitions)
        {
            // Nor does a clear during the fade's last block give way to silence.
            int32_t fading = kMuteFading;
            slot.mMute.compare_exchange_strong(fading, kMuteSilent);
            continue;
        }
        slot.mMute.store(kMuteSilent);
        EndTransition(i);
    }
}

void ControllerAudio::EndTransition(uint32_t inSlot)
{
    auto end = [this](uint32_t inIndex)
    {
        mMixerState.mSlotPhase[inIndex] = 0;
        mMixerState.mFadeKind[inIndex] = kFadeNone;
        // Only the old engine went silent: the slot itself plays on.
        mSlots[inIndex].mMute.store(kMuteIdle);
        // Only a taken swap has an old engine to free; a request still waits for its turn.
        int32_t expected = kSwapTaken;
        mSlots[inIndex].mSwap.compare_exchange_strong(expected, kSwapReleased);
    };
    if (inSlot != 0)
    {
        end(inSlot);
        return;
    }
    mAllSilenced = true;
    const uint32_t slots = ManagerSlotCount();
    for (uint32_t i = 0; i < slots; ++i)
        end(i);
}

void ControllerAudio::StartFastFade(uint32_t inSlot)
{
    mSlots[inSlot].mMute.store(kMuteFading);
    NoteChange();
    if (mMixerState.mFadeKind[inSlot] == kFadeNone)
        mMixerState.mFadeGain[inSlot] = 1.0f;
    mMixerState.mFadeKind[inSlot] = kFadeFast;
}

bool ControllerAudio::SlotRenders(uint32_t inSlot) const
{
    return mSlots[inSlot].mCurrentInstrument.load() != 0;
}

// --- Loader and message threads ----------------------------------------------------------------

bool ControllerAudio::TakeWord(std::atomic<uint32_t>& ioWord,
                               std::atomic<uint32_t>& ioWaiters) const
{
    // A count: a waiter that gives up takes back its own claim only, not another waiter's.
    ioWaiters.fetch_add(1);
    const auto deadline = Clock::now() + std::chrono::milliseconds(mLockWaitMs);
    while (true)
    {
        uint32_t expected = PlugInsManager::kLockFree;
        if (ioWord.compare_exchange_strong(expected, PlugInsManager::kLockMessage))
        {
            ioWaiters.fetch_sub(1);
            return true;
        }
        if (Clock::now() >= deadline)
        {
            ioWaiters.fetch_sub(1);
            return false;
        }
        if (mLockWaitStep)
            mLockWaitStep();
        else
            Sleep1ms();
    }
}

bool ControllerAudio::LockOneSlot(uint32_t inSlot)
{
    SlotTransition& slot = mSlots[inSlot];
    const std::thread::id self = std::this_thread::get_id();
    if (slot.mLockHolder.load() == self)
    {
        ++slot.mLockDepth;
        return true;
    }
    // Only a hold that was there before the wait is this take's to clear: one a swap sets
    // meanwhile waits for the loader's own lock.
    const uint32_t hold = mPlugInsManager->mActiveSlotHold[inSlot].load();
    if (!TakeWord(mPlugInsManager->mActiveSlotLocks[inSlot],
                  mPlugInsManager->mActiveSlotWaiters[inSlot]))
        return false;
    mPlugInsManager->ClearActiveSlotHold(inSlot, hold);
    slot.mLockHolder.store(self);
    slot.mLockDepth = 1;
    return true;
}

void ControllerAudio::UnlockOneSlot(uint32_t inSlot)
{
    SlotTransition& slot = mSlots[inSlot];
    if (slot.mLockHolder.load() != std::this_thread::get_id())
    {
        TLOG("process", eLogWarning,
             "render lock of slot " << inSlot << " not held by this thread: left as it is");
        return;
    }
    if (--slot.mLockDepth > 0)
        return;
    slot.mLockHolder.store(std::thread::id{});
    mPlugInsManager->mActiveSlotLocks[inSlot].store(PlugInsManager::kLockFree);
}

bool ControllerAudio::LockSlot(uint32_t inSlot, bool inLock)
{
    try
    {
        if (!inLock && inSlot == 0)
            RefreshMultiCore();
        if (!mMixer || !mPlugInsManager)
            return false;
        const uint32_t slots = ManagerSlotCount();
        if (inSlot >= slots)
        {
            TLOG("process", eLogError, "invalid processor slot id");
            return false;
        }
        const uint32_t last = inSlot == 0 ? slots : inSlot + 1;
        if (!inLock)
        {
            for (uint32_t s = last; s-- > inSlot;)
                UnlockOneSlot(s);
            return true;
        }
        for (uint32_t s = inSlot; s < last; ++s)
        {
            if (LockOneSlot(s))
                continue;
            TLOG("process", eLogError,
                 "the render lock of slot " << s << " could not be taken within " << mLockWaitMs
                                            << " ms");
            while (s-- > inSlot)
                UnlockOneSlot(s);
            return false;
        }
        return true;
    }
    catch (const std::exception& error)
    {
        TLOG("process", eLogError, "LockSlots failed: " << error.what());
        return false;
    }
}

void ControllerAudio::FadeOutSlot(uint32_t inSlot)
{
    if (!mAudioStarted.load() || inSlot >= kSlotCount)
        return;
    SlotTransition& slot = mSlots[inSlot];
    int32_t expected = kMuteIdle;
    slot.mMute.compare_exchange_strong(expected, kMuteRequested);
    NoteChange();
    const auto deadline = Clock::now() + std::chrono::milliseconds(mMuteWaitMs);
    while (Clock::now() < deadline)
    {
        const int32_t mute = slot.mMute.load();
        if (mute != kMuteRequested && mute != kMuteFading)
            break;
        Sleep1ms();
    }
}

void ControllerAudio::ClearFadeMark(uint32_t inSlot)
{
    if (inSlot >= kSlotCount)
        return;
    mSlots[inSlot].mMute.store(kMuteIdle);
    NoteChange();
}

void ControllerAudio::SwapAllEngines(const std::array<uint32_t, 3>& inInstruments,
                                     bool inAlternate)
{
    try
    {
        std::array<bool, kSlotCount> marks{};
        for (uint32_t s = 0; s < kSlotCount; ++s)
            marks[s] = mHost.GetNeedsReloadMark(s, inAlternate);
        SwapAndWait(marks, inInstruments);
    }
    catch (const std::exception& error)
    {
        TLOG("internal", eLogError, "engine swap failed: " << error.what());
    }
}

void ControllerAudio::SwapSlotEngine(uint32_t inSlot, uint32_t inInstrumentId, bool inAlternate)
{
    if (inSlot >= kSlotCount)
        return;
    try
    {
        std::array<bool, kSlotCount> marks{};
        marks[inSlot] = mHost.GetNeedsReloadMark(inSlot, inAlternate);
        std::array<uint32_t, kSlotCount> instruments{};
        instruments[inSlot] = inInstrumentId;
        SwapAndWait(marks, instruments);
    }
    catch (const std::exception& error)
    {
        TLOG("internal", eLogError, "engine swap failed: " << error.what());
    }
}

bool ControllerAudio::SwapAndWait(const std::array<bool, kSlotCount>& inSlots,
                                  const std::array<uint32_t, kSlotCount>& inInstruments)
{
    if (!mPlugInsManager)
        return false;
    const uint32_t slots = ManagerSlotCount();
    std::array<bool, kSlotCount> marked{};
    bool any = false;
    for (uint32_t s = 0; s < slots; ++s)
    {
        marked[s] = inSlots[s];
        any = any || marked[s];
    }
    if (!any)
        return true;
    // Before the first block, or while the host has processing switched off, no audio thread
    // takes requests: the loader exchanges the engines itself.
    if (!mAudioStarted.load() || !mProcessingActive.load())
    {
        for (uint32_t s = 0; s < slots; ++s)
            if (marked[s])
                SwapDirectly(s, inInstruments[s]);
        return true;
    }
    for (uint32_t s = 0; s < slots; ++s)
        if (marked[s])
            mHost.OnBeforeEngineSwap(s);
    for (uint32_t s = 0; s < slots; ++s)
        if (marked[s])
        {
            mSlots[s].mRequestedInstrument.store(inInstruments[s]);
            mSlots[s].mSwap.store(kSwapRequested);
            NoteChange();
        }
    mHost.StartReleaseTimer(kReleaseTimerMs);

    auto waiting = [&]
    {
        for (uint32_t s = 0; s < slots; ++s)
            if (marked[s] && IsPending(mSlots[s].mSwap.load()))
                return true;
        return false;
    };
    const auto deadline = Clock::now() + std::chrono::milliseconds(mSwapWaitMs);
    while (waiting() && Clock::now() < deadline)
        Sleep1ms();
    bool timedOut = false;
    for (uint32_t s = 0; s < slots; ++s)
    {
        if (!marked[s])
            continue;
        int32_t expected = kSwapRequested;
        if (mSlots[s].mSwap.compare_exchange_strong(expected, kSwapIdle))
            timedOut = true;
        // A take in progress finishes within the block.
        while (mSlots[s].mSwap.load() == kSwapTaking)
            std::this_thread::yield();
    }
    if (timedOut)
        TLOG("internal", eLogError, "Timeout before end of engine swap");
    ReleaseSwappedEngines();
    return !timedOut;
}

void ControllerAudio::SwapDirectly(uint32_t inSlot, uint32_t inInstrumentId)
{
    std::lock_guard<std::mutex> guard(mEngineMutex);
    PlugInsManager& manager = *mPlugInsManager;
    SlotTransition& slot = mSlots[inSlot];
    const bool ours = slot.mLockHolder.load() == std::this_thread::get_id();
    if (!ours && !TakeWord(manager.mActiveSlotLocks[inSlot], manager.mActiveSlotWaiters[inSlot]))
    {
        TLOG("internal", eLogError, "engine swap of slot " << inSlot << ": slot busy");
        return;
    }
    if (!TakeWord(manager.mOutgoingSlotLocks[inSlot], manager.mOutgoingSlotWaiters[inSlot]))
    {
        if (!ours)
            manager.mActiveSlotLocks[inSlot].store(PlugInsManager::kLockFree);
        TLOG("internal", eLogError, "engine swap of slot " << inSlot << ": slot busy");
        return;
    }
    manager.mActiveSlots[inSlot].Swap(manager.mOutgoingSlots[inSlot]);
    manager.mActiveSlots[inSlot].Swap(manager.mIncomingSlots[inSlot]);
    manager.HoldActiveSlot(inSlot);
    slot.mPreviousInstrument = slot.mCurrentInstrument.load();
    slot.mCurrentInstrument.store(inInstrumentId);
    PluginSlot left = std::move(manager.mOutgoingSlots[inSlot]);
    if (left.HasHandler())
        manager.AddToCacheOrDestroy(left);
    manager.mOutgoingSlotLocks[inSlot].store(PlugInsManager::kLockFree);
    if (!ours)
        manager.mActiveSlotLocks[inSlot].store(PlugInsManager::kLockFree);
}

void ControllerAudio::ReleaseSwappedEngines()
{
    try
    {
        std::lock_guard<std::mutex> guard(mEngineMutex);
        ReleaseSwappedEnginesLocked();
    }
    catch (const std::exception& error)
    {
        TLOG("internal", eLogError, "releasing swapped engines failed: " << error.what());
    }
}

void ControllerAudio::ReleaseSwappedEnginesLocked()
{
    if (!mPlugInsManager)
    {
        mHost.StopReleaseTimer();
        return;
    }
    PlugInsManager& manager = *mPlugInsManager;
    bool pending = false;
    const uint32_t slots = ManagerSlotCount();
    for (uint32_t s = 0; s < slots; ++s)
    {
        const int32_t swap = mSlots[s].mSwap.load();
        if (swap != kSwapReleased)
        {
            pending = pending || swap != kSwapIdle;
            continue;
        }
        if (!TakeWord(manager.mOutgoingSlotLocks[s], manager.mOutgoingSlotWaiters[s]))
        {
            pending = true;
            continue;
        }
        PluginSlot left = std::move(manager.mOutgoingSlots[s]);
        if (left.HasHandler())
            manager.AddToCacheOrDestroy(left);
        manager.mOutgoingSlotLocks[s].store(PlugInsManager::kLockFree);
        int32_t expected = kSwapReleased;
        mSlots[s].mSwap.compare_exchange_strong(expected, kSwapIdle);
    }
    if (!pending)
        mHost.StopReleaseTimer();
}

void ControllerAudio::PrepareSlotForInstrument(uint32_t inSlot, uint32_t inInstrumentId)
{
    try
    {
        if (!mPlugInsManager || inSlot >= ManagerSlotCount())
            return;
        if (inInstrumentId != 0 && !mHost.EnsureInstrumentDescription(inInstrumentId))
        {
            TLOG("internal", eLogError,
                 "no description for instrument " << inInstrumentId << ": slot " << inSlot
                                                  << " keeps its engine");
            return;
        }
        const int32_t processor =
            inInstrumentId == 0 ? -1 : mHost.GetProcessorIdForInstrument(inSlot, inInstrumentId);
        std::lock_guard<std::mutex> guard(mEngineMutex);
        if (IsPending(mSlots[inSlot].mSwap.load()))
        {
            TLOG("internal", eLogError, "slot " << inSlot << " still has a swap pending");
            return;
        }
        mPlugInsManager->PutProcessorInstanceInSlot(mPlugInsManager->mIncomingSlots[inSlot],
                                                    processor, inInstrumentId);
    }
    catch (const std::exception& error)
    {
        TLOG("internal", eLogError, "preparing slot " << inSlot << " failed: " << error.what());
    }
}

void ControllerAudio::ReleaseSlotEngine(uint32_t inSlot)
{
    PutEngineInActiveSlot(inSlot, -1, 0);
}

void ControllerAudio::PreloadSlotEngine(uint32_t inSlot, uint32_t inInstrumentId)
{
    if (inInstrumentId == 0)
        return;
    PutEngineInActiveSlot(inSlot, mHost.GetProcessorIdForInstrument(inSlot, inInstrumentId),
                          inInstrumentId);
}

bool ControllerAudio::NeedsEnginePreload(uint32_t inSlot, uint32_t inInstrumentId)
{
    std::lock_guard<std::mutex> guard(mEngineMutex);
    if (!mPlugInsManager || inSlot >= ManagerSlotCount())
        return false;
    const int32_t processor =
        inInstrumentId == 0 ? -1 : mHost.GetProcessorIdForInstrument(inSlot, inInstrumentId);
    const PluginSlot& slot = mPlugInsManager->mActiveSlots[inSlot];
    if (processor == -1)
        return slot.HasHandler();
    return !(slot.HasHandler() && slot.mProcessorId == processor);
}

void ControllerAudio::PutEngineInActiveSlot(uint32_t inSlot, int32_t inProcessor,
                                            uint32_t inInstrumentId)
{
    try
    {
        std::lock_guard<std::mutex> guard(mEngineMutex);
        if (!mPlugInsManager || inSlot >= ManagerSlotCount())
            return;
        // The audio thread renders from the active slot: it is changed only under its lock.
        ScopedSlotLock lock(*this, inSlot);
        if (!lock.IsTaken())
        {
            TLOG("internal", eLogError, "slot " << inSlot << " keeps its engine: it stays locked");
            return;
        }
        mPlugInsManager->PutProcessorInstanceInSlot(mPlugInsManager->mActiveSlots[inSlot],
                                                    inProcessor, inInstrumentId);
        mSlots[inSlot].mCurrentInstrument.store(
            mPlugInsManager->mActiveSlots[inSlot].HasHandler() ? inInstrumentId : 0);
    }
    catch (const std::exception& error)
    {
        TLOG("internal", eLogError,
             "changing the engine of slot " << inSlot << " failed: " << error.what());
    }
}

void ControllerAudio::DiscardWaitingEngines()
{
    try
    {
        std::lock_guard<std::mutex> guard(mEngineMutex);
        if (!mPlugInsManager)
            return;
        for (uint32_t s = 0; s < ManagerSlotCount(); ++s)
            if (!IsPending(mSlots[s].mSwap.load()))
                mPlugInsManager->ReleaseIncomingSlot(s);
    }
    catch (const std::exception& error)
    {
        TLOG("internal", eLogError, "discarding waiting engines failed: " << error.what());
    }
}

int32_t ControllerAudio::ChooseProcessor(const ProcessorDescriptors& inDescriptors, uint32_t inSlot,
                                         const std::string& inFullName)
{
    if (inSlot == 0)
    {
        for (const ProcessorDescriptor& descriptor : inDescriptors.GetDescriptors())
            if (descriptor.mMain)
                return descriptor.mProcessorId;
        TLOG("description", eLogError, "ProcessorDescriptors: main processor not found.");
        return inDescriptors.GetDefaultDescriptor().mProcessorId;
    }
    if (inFullName.empty())
        return -1;
    for (const ProcessorDescriptor& descriptor : inDescriptors.GetDescriptors())
        if (descriptor.mType.find(inFullName) != std::string::npos)
            return descriptor.mProcessorId;
    TLOG("description", eLogError,
         "The processor fullname has not been found in any libpath xml tags for " << inFullName);
    return inDescriptors.GetDefaultDescriptor().mProcessorId;
}

void ControllerAudio::ClearPartQueues(uint32_t inPart)
{
    std::lock_guard<std::mutex> guard(mEngineMutex);
    if (!mProcessDataManager)
        return;
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        if (inPart == 0 || slot == inPart)
            mProcessDataManager->ClearSlotQueues(slot, false);
}

bool ControllerAudio::IsEngineCacheInUse() const
{
    return mPlugInsManager && mPlugInsManager->mCacheCapacity != 0;
}

void ControllerAudio::SetSmoothPresetTransition(bool inOn)
{
    if (!mPlugInsManager)
        return;
    uint32_t kind = EngineCache::kTransitionNone;
    bool wait = false;
    if (inOn)
    {
        const EngineCache* cache = mHost.GetEngineCacheAction();
        kind = cache && cache->GetTransitionKind() != EngineCache::kTransitionNone
                   ? cache->GetTransitionKind()
                   : static_cast<uint32_t>(EngineCache::kTransitionAuto);
        wait = cache && cache->GetWaitForAsyncLoad() != 0;
    }
    mPlugInsManager->mWaitForAsyncLoadSetting = wait;
    mPlugInsManager->mTransitionKind = kind;
}

bool ControllerAudio::IsEngineSwappingEnabled() const
{
    return mPlugInsManager && mPlugInsManager->mTransitionKind != EngineCache::kTransitionNone;
}
} // namespace Talvesk::WrapperLib
