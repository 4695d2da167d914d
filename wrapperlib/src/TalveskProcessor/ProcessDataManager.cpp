// Message-thread side of the process data manager: set-up, pushes from the UI, slot refresh and
// reset, feedback streams.
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"
#include "wrapperlib/src/TalveskProcessor/SlotValueFill.h"

#include <algorithm>
#include <cstring>

namespace Talvesk::WrapperLib
{
using namespace Talvesk::Processor;

// A scope guard that can be nested: it notes which of the two lock words it took itself, so an
// inner guard doesn't release what an outer one still holds.
class ProcessDataManager::SlotAccess
{
public:
    SlotAccess(PlugInsManager* inManager, uint32_t inSlot) : mManager(inManager), mSlot(inSlot)
    {
        // Both flags stay false here, so the destructor leaves the manager alone. This lets
        // ClearSlotQueues run without a plug-ins manager.
        if (mManager == nullptr || mSlot >= PlugInsManager::kMaxSlots)
            return;
        mTakeActive = mManager->mActiveSlotLocks[mSlot].load() != PlugInsManager::kLockMessage;
        mTakeOutgoing = mManager->mOutgoingSlotLocks[mSlot].load() != PlugInsManager::kLockMessage;
        if (mTakeActive)
            mManager->SetSlotLock(true, mSlot);
        if (mTakeOutgoing)
            mManager->SetOutgoingSlotLock(true, mSlot);
    }
    ~SlotAccess()
    {
        // Released in the reverse order of taking.
        if (mTakeOutgoing)
            mManager->SetOutgoingSlotLock(false, mSlot);
        if (mTakeActive)
            mManager->SetSlotLock(false, mSlot);
    }
    SlotAccess(const SlotAccess&) = delete;
    SlotAccess& operator=(const SlotAccess&) = delete;

private:
    PlugInsManager* mManager;
    uint32_t mSlot;
    bool mTakeActive = false;
    bool mTakeOutgoing = false;
};

void ProcessDataManager::ValueCache::Resize(size_t inCount)
{
    // An unchanged count keeps the same array, values included.
    if (inCount == mCount)
        return;
    // Made zero; only the entries kept are copied over, a slot's cache holds thousands.
    auto fresh = std::make_unique<std::atomic<float>[]>(inCount);
    // Growing from 100 to 150 keeps 100 values and leaves the other 50 at zero; shrinking to 80
    // drops the last 20. The old array is freed below, so no other thread may be reading it:
    // RefreshSlot holds the slots around this call.
    const size_t kept = std::min(mCount, inCount);
    for (size_t i = 0; i < kept; ++i)
        fresh[i].store(mValues[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
    mValues = std::move(fresh);
    mCount = inCount;
}

// Default-initialised, not value-initialised: the rings' storage is not zeroed (and so not made
// resident) before anything is pushed.
ProcessDataManager::ProcessDataManager() : mQueues(new SlotQueues[kSlotCount])
{
    startTimer(kTimerPeriodMs);
}

ProcessDataManager::~ProcessDataManager()
{
    TLOG("exit", eLogDebug, "In : ProcessDataManager::~ProcessDataManager");
    // Stopped first, so that no timer callback starts on queues that are being taken down.
    stopTimer();
    // Queued records point to raw heap blocks, so they are popped and freed while mQueues still
    // exists. The call takes slot locks through mPlugInsManager, which therefore has to outlive
    // this object once SetUp has stored it.
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        ClearSlotQueues(slot, true);
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        mQueues[slot].mFeedbackStreams.clear();
    mQueues.reset();
    TLOG("exit", eLogDebug, "Out : ProcessDataManager::~ProcessDataManager");
}

void ProcessDataManager::SetUp(IParametersModifier* inController, PlugInsManager* inPlugInsManager)
{
    // mSetUp stays false without a controller, and pushes from the UI go on being refused.
    if (inController == nullptr)
        return;
    if (mSetUp.load())
        TLOG("internal", eLogError,
             "second call to this function processDataManager::SetUp should not happen");
    mController = inController;
    mMidiOutput = inController->GetOutputMidiManager();
    mSetUp.store(true);
    if (const std::optional<uint32_t> channel = mController->GetReservedInternalParamId(5, 0))
        mMidiChannelParameter = *channel;
    else
        TLOG("internal", eLogError, "Couldn't find \"MIDI Channel\" reserved param.");
    // Only slot 0 gets its note base here; RefreshSlot looks up the base of the slot it refreshes.
    mKeyboardNoteBases[0] = mController->GetReservedParamId(0, 0);
    mPlugInsManager = inPlugInsManager;
}

// Takes one of two routes. While processing is stopped, the handler is called directly with the
// slot held; once it has started, the value or a copy of the data goes into the slot's ring for
// the audio thread. Parameters that are not transmitted reach neither: they become a note for the
// on-screen keyboard range, or are accepted without effect.
bool ProcessDataManager::PushParamDataToProcessorFromUIThread(uint32_t inId, const void* inData,
                                                              uint32_t inSize)
{
    if (!mSetUp.load() || mController == nullptr)
    {
        TLOG("message", eLogError, "you need to call setup first to use the base processor ptr");
        return false;
    }
    uint32_t slot = 0;
    const InstrumentParamDescProxy proxy(kCachedSlotCount);
    if (!proxy.GetSlotIdFromParamId(inId, slot))
    {
        TLOG("internal", eLogError,
             "out of range param id " << inId << "\n[LOG] ## slot_id = " << slot);
        return false;
    }
    const ParameterDescriptor& descriptor = mController->GetDescriptor(inId);
    if (descriptor.mName.empty())
    {
        TLOG("internal", eLogError,
             "message could not be delivered because descriptor does not exist for param "
                 << descriptor.mName);
        return false;
    }
    if (descriptor.mTarget == kTargetNotTransmitted)
    {
        const auto& base = mKeyboardNoteBases[slot];
        // The 128 ids from the base stand for the MIDI notes 0 to 127; with a base of 1000, id
        // 1060 is note 60.
        if (base && inId >= *base && inId < *base + 128 && inData != nullptr && inSize >= 4)
        {
            float value = 0.0f;
            std::memcpy(&value, inData, sizeof(value));
            // Written so that NaN fails the first comparison and gives 0. The velocity is then
            // cut, not rounded: 0.5 gives 63, 1.7 is limited to 1 and gives 127, and 0.005 gives
            // 0, which makes the packet a note-off.
            const float clamped = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
            const auto velocity = static_cast<uint32_t>(clamped * 127.0f);
            TalveskMIDIPacket packet;
            packet.status = (velocity & 0xff) != 0 ? 0x90 : 0x80;
            packet.data1 = static_cast<uint8_t>((inId - *base) & 127);
            packet.data2 = static_cast<uint8_t>(velocity & 127);
            packet.length = 3;
            // A note on slot 0 goes to the queues of all four slots; on another slot it stays
            // there.
            if (slot == 0)
                for (uint32_t s = 0; s < kSlotCount; ++s)
                    mQueues[s].mUiNoteQueue.Push(packet);
            else
                mQueues[slot].mUiNoteQueue.Push(packet);
            return true;
        }
        TLOG("internal", eLogInfo,
             "this message is not handled yet for param " << descriptor.mName);
        return true;
    }
    // Only data larger than the default value is turned away; shorter data passes, and
    // kParamVariableSize lifts the limit.
    if (inSize > descriptor.mDefaultValue.GetSize() && !descriptor.HasFlag(kParamVariableSize))
    {
        TLOG("internal", eLogError,
             "message and data size are not coherent for param " << descriptor.mName);
        return false;
    }
    if (slot >= kSlotCount)
    {
        TLOG("process", eLogError, "Slot id not defined " << slot);
        return false;
    }
    // Read once, so that a single call keeps to one route even if processing starts meanwhile.
    const bool started = mController->IsProcessStarted();
    // Called below only once SlotAccess has been taken, so the handler is looked up while the slot
    // is held and not before.
    auto handlerOfSlot = [&]() -> PlugInHandler*
    {
        if (mPlugInsManager == nullptr || slot >= mPlugInsManager->mActiveSlots.size())
            return nullptr;
        return mPlugInsManager->mActiveSlots[slot].mHandler.get();
    };
    if (descriptor.mDefaultValue.IsFloat())
    {
        // Missing data, or fewer than four bytes, sends 0.
        float value = 0.0f;
        if (inData != nullptr && inSize >= sizeof(value))
            std::memcpy(&value, inData, sizeof(value));
        if (!started)
        {
            // The audio thread may start at any moment: hold the slot while calling the engine.
            SlotAccess access(mPlugInsManager, slot);
            PlugInHandler* handler = handlerOfSlot();
            ParameterPacket packet;
            if (handler == nullptr || !handler->CreateParameterPacket(descriptor, value, packet))
            {
                TLOG("message", eLogError,
                     __func__ << " CreateParamPacket failed for param " << descriptor.mName);
                return false;
            }
            // The engine gets the value from the packet, as CreateParameterPacket left it, not the
            // one pushed by the UI.
            return handler->SetParameterValue(descriptor, packet.value);
        }
        // This record carries the wrapper's parameter id and the slot's instrument at the time of
        // the push, whereas a data record below carries the engine's parameter id.
        if (!mQueues[slot].mParamInputQueue.Push(
                {mController->GetSlotInstrumentId(slot), inId, value}))
        {
            TLOG("message", eLogError,
                 __func__ << " Push failed in mParamInputQueue for param " << descriptor.mName);
            return false;
        }
        return true;
    }
    TLOG("parameters", eLogInfo,
         "Controller::pushToProcessQueue Data (" << descriptor.mName << ")");
    if (!started)
    {
        SlotAccess access(mPlugInsManager, slot);
        PlugInHandler* handler = handlerOfSlot();
        if (handler == nullptr)
        {
            TLOG("process", eLogError, "invalid processor slot id");
            return false;
        }
        int32_t size = static_cast<int32_t>(inSize);
        return handler->SetParameterData(static_cast<uint32_t>(descriptor.mEngineParamId), inData,
                                         size);
    }
    // The caller's memory need not outlast this call, so the ring gets a copy of its own. An empty
    // message still allocates one byte, while its recorded size stays 0.
    auto* copy = new uint8_t[inSize > 0 ? inSize : 1];
    if (inData != nullptr && inSize > 0)
        std::memcpy(copy, inData, inSize);
    TLOG("message", eLogDebug, " Push on message queue " << descriptor.mName << " : data ");
    DataRecord record;
    record.id = static_cast<uint32_t>(descriptor.mEngineParamId);
    record.size = inSize;
    record.data = copy;
    if (!mQueues[slot].mMessageInputQueue.Push(record))
    {
        // A full ring hasn't taken the block over, so it has to be freed here.
        delete[] copy;
        TLOG("message", eLogError,
             __func__ << " Push failed in mMessageInputQueue for param " << descriptor.mName);
        return false;
    }
    return true;
}

void IParametersModifier::ReadSlotValues(uint32_t inSlot, std::atomic<float>* outHost,
                                         size_t inHostCount, std::atomic<float>* outInternal,
                                         size_t inInternalCount)
{
    // The two getters supply the values, normalised ones and data; the counts passed along are the
    // sizes of the two arrays. RefreshSlot calls this with its caches resized and the slots held.
    FillSlotValues(
        inSlot, outHost, inHostCount, outInternal, inInternalCount,
        [this](uint32_t inId) { return GetNormalizedValue(inId); },
        [this](uint32_t inId) { return GetDataValue(inId); });
}

void ProcessDataManager::RefreshSlot(uint32_t inSlot)
{
    // Three of the four slots have value caches; slot 3 has nothing to refresh.
    if (inSlot >= kCachedSlotCount || mController == nullptr)
        return;
    // A part change: the parts that forward notes on channels of their own stop sounding.
    if (inSlot == 0 && mMidiOutput != nullptr && mMidiOutput->IsForwardEnabled() &&
        mMidiOutput->GetForwardMode() == static_cast<int32_t>(MidiForwardMode::kParts))
    {
        mMidiOutput->SendAllNotesOffOnAudioMidiOutputQueue(0);
        mMidiOutput->SendAllNotesOffOnAudioMidiOutputQueue(1);
    }
    const uint32_t instrument = mController->GetSlotInstrumentId(inSlot);
    // Instrument 0, or one without a table, leaves the caches, the ids and the note base as they
    // were.
    if (instrument == 0)
        return;
    InstrumentParamDesc* table = InstrumentParamDescArray::Get().Find(instrument);
    if (table == nullptr)
        return;
    {
        // Other slots' set-up may write this slot's caches (driven parameters): hold them all.
        std::optional<SlotAccess> access[PlugInsManager::kMaxSlots];
        // SlotAccess can't be copied, so each guard is built in place in its optional, and all are
        // released at the end of the block. Without a plug-ins manager none is built.
        const uint32_t slots = mPlugInsManager ? mPlugInsManager->GetSlotCount() : 0;
        for (uint32_t s = 0; s < slots; ++s)
            access[s].emplace(mPlugInsManager, s);
        ValueCache& host = mHostCaches[inSlot];
        ValueCache& internal = mInternalCaches[inSlot];
        // Both caches are resized before their arrays are handed out, as Resize may replace the
        // array.
        host.Resize(table->GetVstParamCount());
        internal.Resize(table->GetInternalParamCount());
        mController->ReadSlotValues(inSlot, host.mValues.get(), host.mCount, internal.mValues.get(),
                                    internal.mCount);
        // The audio thread reads these ids too: write them while the slots are held.
        if (InstrumentParamDesc* own =
                InstrumentParamDescArray::Get().Find(PlugInsManager::OwnInstrumentId()))
        {
            // Looked up in the plug-ins manager's own instrument, not in the slot's. A name that
            // isn't found clears the id, so that no earlier one stays in use.
            const auto [soundsOff, hasSoundsOff] = own->GetParamIdFromName("VST3_CtrlAllSoundsOff");
            mAllSoundsOffId = hasSoundsOff ? std::optional<uint32_t>(soundsOff) : std::nullopt;
            const auto [notesOff, hasNotesOff] = own->GetParamIdFromName("VST3_CtrlAllNotesOff");
            mAllNotesOffId = hasNotesOff ? std::optional<uint32_t>(notesOff) : std::nullopt;
        }
        mKeyboardNoteBases[inSlot] = mController->GetReservedParamId(0, inSlot);
    }
}

void ProcessDataManager::ResizeFeedbackStreams(uint32_t inSlot, uint32_t inCount,
                                               float inSampleRate)
{
    if (inSlot >= kSlotCount)
        return;
    // The vector may reallocate and its streams may be destroyed below, so the audio thread has to
    // stay out of the slot.
    SlotAccess access(mPlugInsManager, inSlot);
    auto& streams = mQueues[inSlot].mFeedbackStreams;
    // Surplus streams go from the end, each drained before it is destroyed: from 4 to 2, the last
    // two go and the first two keep their place.
    while (streams.size() > inCount)
    {
        if (streams.back()->mStream)
            streams.back()->mStream->Drain();
        streams.pop_back();
    }
    while (streams.size() < inCount)
        streams.push_back(std::make_unique<FeedbackStreamSlot>());
    // Kept streams get the sample rate too, so a call with an unchanged count still applies a new
    // rate.
    for (auto& stream : streams)
        stream->SetSampleRate(inSampleRate);
}

// Empties the slot's rings from the message thread. The input rings normally have the audio thread
// as their single reader, so SlotAccess is needed to keep a second one from popping at the same
// time.
void ProcessDataManager::ClearSlotQueues(uint32_t inSlot, bool inIncludingMidi)
{
    if (inSlot >= kSlotCount || !mQueues)
        return;
    SlotAccess access(mPlugInsManager, inSlot);
    SlotQueues& queues = mQueues[inSlot];
    DataRecord record;
    // Popped one by one, not discarded, because each record owns a heap block; the value and note
    // rings hold plain values and can simply be dropped.
    while (queues.mMessageInputQueue.Pop(record))
        delete[] static_cast<const uint8_t*>(record.data);
    while (queues.mReleaseQueue.Pop(record))
        delete[] static_cast<const uint8_t*>(record.data);
    queues.mParamInputQueue.Discard();
    queues.mEngineParamQueue.Discard();
    if (inIncludingMidi)
    {
        queues.mUiNoteQueue.Discard();
        queues.mPendingMidiQueue.Discard();
    }
    MessageOutput output{};
    while (queues.mMessageOutputQueue.Pop(output))
    {
        // Caught for each record, so that one failed release doesn't keep the remaining outputs
        // from being released.
        try
        {
            ReleaseOutput(queues, output);
        }
        catch (const std::exception& inError)
        {
            TLOG("message", eLogError, "ClearSlotQueues: " << inError.what());
        }
    }
    queues.mParamOutputQueue.Discard();
}

void ProcessDataManager::ReleaseOutput(SlotQueues& ioQueues, const MessageOutput& inRecord)
{
    // The flag tells where the bytes live: in the slot's arena or in a heap block of their own.
    // The queues passed in must be those the record was popped from, or the wrong arena would get
    // the bytes back.
    if (inRecord.mInArena != 0)
        ioQueues.mArena.Release(inRecord.mData, inRecord.mSize);
    else
        delete[] inRecord.mData;
}

bool ProcessDataManager::IsNoteHeld(uint32_t inSlot, uint32_t inNote) const
{
    // Two 64-bit words cover the 128 notes: note 70 is bit 6 of word 1. The range checks come
    // first, so an unknown slot or note reads as not held.
    return inSlot < kSlotCount && inNote < 128 &&
           (mHeldNotes[inSlot][inNote / 64] & (uint64_t{1} << (inNote % 64))) != 0;
}

// Splits a global id into slot and local id, picks the internal or the host cache by
// kInternalParamBit, and clears that bit to get the index. An id outside the caches gives null.
// The pointer is good only until that cache is next resized.
std::atomic<float>* ProcessDataManager::CacheEntry(uint32_t inId) const
{
    const uint32_t slot = SlotOfParamId(inId);
    if (slot >= kCachedSlotCount)
        return nullptr;
    const uint32_t local = LocalParamId(inId);
    const ValueCache& cache = IsInternalParamId(local) ? mInternalCaches[slot] : mHostCaches[slot];
    const uint32_t index = local & ~kInternalParamBit;
    return index < cache.mCount ? &cache.mValues[index] : nullptr;
}

float ProcessDataManager::GetCachedValue(uint32_t inId) const
{
    const std::atomic<float>* entry = CacheEntry(inId);
    // Relaxed order is enough for a single value, but it promises nothing about the order in which
    // several entries are seen.
    return entry ? entry->load(std::memory_order_relaxed) : 0.0f;
}

bool ProcessDataManager::SetCachedValue(uint32_t inId, float inValue)
{
    std::atomic<float>* entry = CacheEntry(inId);
    if (!entry)
        return false;
    entry->store(inValue, std::memory_order_relaxed);
    return true;
}

} // namespace Talvesk::WrapperLib
