// Audio-thread set-up of one engine block: audio binding, parameter values and data blocks
// (ProcessDataManager). Nothing here allocates; full lists and rings drop.
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/Midi/MidiConfig.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::WrapperLib
{
using namespace Talvesk::Processor;
using namespace Steinberg::Vst;

namespace
{
constexpr uint32_t kParameterCapacity = ProcessDataWithBuffers::kParameterCapacity;
constexpr uint32_t kInputMessageCapacity = ProcessDataWithBuffers::kInputMessageCapacity;
// 64/127: a relative controller at rest.
constexpr float kRelativeCentre = 0.503937f;
// The assignment holds its takeover mode as a plain int32_t, so the enumerators are cast once here
// and compared as integers in SetUpParams.
constexpr int32_t kTakeoverHook = static_cast<int32_t>(TakeoverMode::kHook);
constexpr int32_t kTakeoverScale = static_cast<int32_t>(TakeoverMode::kScale);
constexpr int32_t kTakeoverLegacyRelative = static_cast<int32_t>(TakeoverMode::kLegacyRelative);

// Nothing of the last block is handed to the engine again.
void ClearPacketCounts(TalveskProcessData& ioData)
{
    // Zeroing the counts is enough, because packets are appended at index count and the stale
    // array entries past it are not read. Without this the block's new packets would land behind
    // those of the last block.
    ioData.numMidiPackets = 0;
    ioData.numMidiOutputPackets = 0;
    ioData.numParamPackets = 0;
    ioData.numOutputParamPackets = 0;
    ioData.numOutputMessages = 0;
    ioData.numInputMessages = 0;
}

// Finds a descriptor from a global id, or returns null for an unknown instrument or an index past
// its table. The local id carries a bit that selects the internal or the host parameter count.
// That bit is masked off before the range test: local id 12 in a table of 10 host parameters gives
// null. Callers must test for null.
const ParameterDescriptor* DescriptorOf(uint32_t inInstrumentId, uint32_t inGlobalId)
{
    const InstrumentParamDesc* table = InstrumentParamDescArray::Get().Find(inInstrumentId);
    if (table == nullptr)
        return nullptr;
    const uint32_t local = LocalParamId(inGlobalId);
    const size_t count =
        IsInternalParamId(local) ? table->GetInternalParamCount() : table->GetVstParamCount();
    if ((local & ~kInternalParamBit) >= count)
        return nullptr;
    return &table->GetDescriptor(local);
}
} // namespace

// Prepares a block in a fixed order: the counts are cleared first because the later steps append
// to them, then audio is bound, then parameters are collected. A false result from the parameters
// does not stop the MIDI outputs from being reset. With inWithParameters false the slot's queues
// are not drained and their entries wait for a later call. The two early exits leave ioData
// untouched.
bool ProcessDataManager::SetUpTalveskProcessData(const ProcessData& inHost,
                                                 ProcessDataWithBuffers& ioData, uint32_t inSlot,
                                                 PlugInHandler& inHandler, bool inWithParameters)
{
    if (!mSetUp.load())
    {
        TLOG("message", eLogError, "you need to call setup first");
        return false;
    }
    if (inSlot >= kSlotCount)
    {
        TLOG("process", eLogError,
             "This function be called from the audio thread, OR the audio thread ID is wrong "
             "which means another functions has been called from the wrong thread");
        return false;
    }
    ClearPacketCounts(ioData);
    SetUpAudio(inHost, ioData, inHandler);
    bool result = true;
    if (inWithParameters)
        result = SetUpParams(inHost.inputParameterChanges, ioData, inSlot, inHandler,
                             inHost.processMode == kOffline);
    ResetSlotMidiOutputs(ioData);
    return result;
}

// True when the host brings neither parameter changes nor events and the slot's own queues are
// empty. SetUpQuietProcessData reads none of these sources, so a block taken down that path
// without this being true would leave input waiting.
[[gnu::hot]] bool ProcessDataManager::IsQuietInput(const ProcessData& inHost, uint32_t inSlot)
{
    if (inHost.inputParameterChanges != nullptr &&
        inHost.inputParameterChanges->getParameterCount() > 0)
        return false;
    if (inHost.inputEvents != nullptr && inHost.inputEvents->getEventCount() > 0)
        return false;
    return AreSlotQueuesQuiet(inSlot);
}

[[gnu::hot]] bool ProcessDataManager::AreSlotQueuesQuiet(uint32_t inSlot)
{
    // A bad slot or a manager that is not set up counts as not quiet, which leads the caller to
    // the full set-up, where both cases are logged and refused. The slot test must come before
    // mQueues is indexed.
    if (inSlot >= kSlotCount || !mSetUp.load(std::memory_order_relaxed) || !HasNoExtraMidi())
        return false;
    const SlotQueues& queues = mQueues[inSlot];
    return queues.mParamInputQueue.IsEmpty() && queues.mEngineParamQueue.IsEmpty() &&
           queues.mMessageInputQueue.IsEmpty() && queues.mUiNoteQueue.IsEmpty() &&
           queues.mPendingMidiQueue.IsEmpty();
}

// The short form of SetUpTalveskProcessData: it checks neither the slot nor the set-up flag and
// drains no queue, so it relies on the caller having asked IsQuietInput or AreSlotQueuesQuiet
// first.
[[gnu::hot]] void ProcessDataManager::SetUpQuietProcessData(const ProcessData& inHost,
                                                            ProcessDataWithBuffers& ioData,
                                                            PlugInHandler& inHandler)
{
    ClearPacketCounts(ioData);
    SetUpAudio(inHost, ioData, inHandler);
    ResetSlotMidiOutputs(ioData);
}

void ProcessDataManager::ResetSlotMidiOutputs(ProcessDataWithBuffers& ioData)
{
    if (!ioData.ResetSlotMidiOutputs())
        mSlotCountReport.Record(ioData.numMidiOutputSlots,
                                ProcessDataWithBuffers::kMaxSlotMidiOutputs);
}

[[gnu::hot]] void ProcessDataManager::SetUpAudio(const ProcessData& inHost,
                                                 TalveskProcessData& ioData,
                                                 PlugInHandler& inHandler)
{
    const Info_V6& info = inHandler.GetInfo();
    // An engine with auxiliary inputs but no main input takes the host's first bus as its
    // auxiliary one. With 2 auxiliary channels, 0 main channels and a stereo first bus, numInputs
    // becomes 0 and numAuxInputs 2, and the buffers come from inputs[0] further down.
    const bool auxFromMain = info.mNumAuxInputChannels > 0 && info.mNumInputChannels == 0;
    // A negative sample count is raised to 0 before the cast; cast directly, -1 would become more
    // than four billion frames.
    ioData.numFrames = static_cast<uint32_t>(std::max<int32_t>(inHost.numSamples, 0));
    const bool hasOutput = inHost.numOutputs > 0 && inHost.outputs != nullptr;
    ioData.numOutputs = hasOutput ? static_cast<uint32_t>(inHost.outputs[0].numChannels) : 0;
    const bool hasInput = inHost.numInputs > 0 && inHost.inputs != nullptr;
    // With no input bus, or an engine of interface version 0, both counts are zero, so the binding
    // below sets the input pointers to null.
    if (!hasInput || info.mInterfaceVersion == 0)
    {
        ioData.numInputs = 0;
        ioData.numAuxInputs = 0;
    }
    else if (auxFromMain)
    {
        ioData.numInputs = 0;
        ioData.numAuxInputs = static_cast<uint32_t>(inHost.inputs[0].numChannels);
    }
    else
    {
        ioData.numInputs = static_cast<uint32_t>(inHost.inputs[0].numChannels);
        ioData.numAuxInputs =
            inHost.numInputs > 1 ? static_cast<uint32_t>(inHost.inputs[1].numChannels) : 0;
    }
    if (hasOutput)
    {
        // The count and the pointer have to agree. When the host passes a bus without channel
        // buffers, both are cleared, so the engine sees a block without input instead of a channel
        // count with nothing behind it.
        if (ioData.numInputs == 0)
            ioData.inputs = nullptr;
        else if (ioData.numInputs > 2)
            TLOG("process", eLogInfo, "nb of channels not supported: " << ioData.numInputs);
        else if (inHost.inputs[0].channelBuffers32 == nullptr ||
                 inHost.inputs[0].channelBuffers32[0] == nullptr)
        {
            ioData.numInputs = 0;
            ioData.inputs = nullptr;
        }
        else
            ioData.inputs = inHost.inputs[0].channelBuffers32;

        if (ioData.numOutputs != 1 && ioData.numOutputs != 2)
            TLOG("process", eLogInfo, "nb of channels not supported: " << ioData.numOutputs);
        else
            ioData.outputs = inHost.outputs[0].channelBuffers32;

        if (ioData.numAuxInputs == 0)
            ioData.auxInputs = nullptr;
        else if (ioData.numAuxInputs > 2)
            TLOG("process", eLogInfo, "nb of aux channels not supported: " << ioData.numAuxInputs);
        else
        {
            // This must pick the same bus the count was taken from above: the first when it stands
            // in as auxiliary input, otherwise the second.
            const AudioBusBuffers* bus = auxFromMain            ? &inHost.inputs[0]
                                         : inHost.numInputs > 1 ? &inHost.inputs[1]
                                                                : nullptr;
            if (bus == nullptr || bus->channelBuffers32 == nullptr ||
                bus->channelBuffers32[0] == nullptr)
            {
                ioData.numAuxInputs = 0;
                ioData.auxInputs = nullptr;
            }
            else
                ioData.auxInputs = bus->channelBuffers32;
        }
    }
    else
        TLOG("process", eLogInfo, "no output bus ...");
    ioData.numFeedbackBuffers = info.mNumFeedbackChannels;
    if (ioData.numFeedbackBuffers != 0)
        ioData.feedbackBuffers = inHandler.GetFeedbackBuffers();
}

// Turns a queued value into engine packets for this slot. A descriptor with a second engine
// parameter yields two packets with the same converted value and offset, which is why the callers
// keep room for two. Unlike AddPacketImpl it follows no reverse link, routes nothing to other
// slots and logs nothing when the conversion fails.
void ProcessDataManager::AppendPacket(TalveskProcessData& ioData,
                                      const ParameterDescriptor& inDescriptor, float inValue,
                                      uint32_t inSampleOffset, PlugInHandler& inHandler)
{
    ParameterPacket packet;
    if (!inHandler.CreateParameterPacket(inDescriptor, inValue, packet))
        return;
    if (ioData.numParamPackets < kParameterCapacity)
        ioData.paramPackets[ioData.numParamPackets++] = {packet.id, inSampleOffset, packet.value};
    if (inDescriptor.mSecondEngineParamId && ioData.numParamPackets < kParameterCapacity)
        ioData.paramPackets[ioData.numParamPackets++] = {*inDescriptor.mSecondEngineParamId,
                                                         inSampleOffset, packet.value};
}

// Collects the slot's data blocks, then values from the interface, then values sent by other
// slots, and last the host's changes, so the host's packets come last in the list. An unknown or
// unconnected host parameter makes the result false, but the remaining changes are still
// processed.
bool ProcessDataManager::SetUpParams(IParameterChanges* inChanges, TalveskProcessData& ioData,
                                     uint32_t inSlot, PlugInHandler& inHandler, bool inOffline)
{
    if (inSlot >= kSlotCount || mController == nullptr)
        return false;
    SlotQueues& queues = mQueues[inSlot];
    // Every data block taken must find room in the release ring afterwards, or it would leak.
    const uint32_t messageRoom = static_cast<uint32_t>(
        std::min<size_t>(kInputMessageCapacity, queues.mReleaseQueue.FreeCount()));
    DataRecord record;
    // Room is tested before Pop, so a record that does not fit stays in the queue for the next
    // block and is not taken out and lost. The same order is used in the two parameter loops
    // below.
    while (ioData.numInputMessages < messageRoom && queues.mMessageInputQueue.Pop(record))
        ioData.inputMessages[ioData.numInputMessages++] = record;

    const uint32_t slotInstrument = mController->GetSlotInstrumentId(inSlot);
    ParamInput input;
    while (ioData.numParamPackets + 2 <= kParameterCapacity && queues.mParamInputQueue.Pop(input))
    {
        // The same id can mean another parameter in another instrument. An entry queued before the
        // slot changed its instrument is therefore taken out and dropped, and the loop goes on
        // with the next one.
        if (input.mInstrumentId != slotInstrument)
        {
            TLOG("message", eLogError,
                 " GUI pushed an internal parameter for the wrong instrument");
            continue;
        }
        if (const ParameterDescriptor* d = DescriptorOf(input.mInstrumentId, input.mParameterId))
            AppendPacket(ioData, *d, input.mValue, 0, inHandler);
    }
    EngineParam engine;
    const uint32_t handlerInstrument = static_cast<uint32_t>(inHandler.GetInstrumentId());
    // AddPacketImpl fills this queue when a change made in one slot belongs to another. The value
    // is still unconverted, and the receiving slot's handler converts it here. The sample offset
    // is kept, whereas values from the interface start at offset 0.
    while (ioData.numParamPackets + 2 <= kParameterCapacity && queues.mEngineParamQueue.Pop(engine))
        if (const ParameterDescriptor* d = DescriptorOf(handlerInstrument, engine.mParameterId))
            AppendPacket(ioData, *d, engine.mValue, engine.mSampleOffset, inHandler);

    // The queues have been drained by now, so a host without a change list is a normal, successful
    // block.
    if (inChanges == nullptr)
        return true;
    bool result = true;
    IMacroEvaluation* macros = mController->GetMacroEvaluation();
    // Changed mappings make the collected values stale.
    if (macros != nullptr && macros->ConsumeMappingChanged())
    {
        mMacroBaseScratch.Clear();
        mMacroTargetScratch.Clear();
    }
    // A block without host changes needs none of the look-ups below.
    const int32_t changeCount = inChanges->getParameterCount();
    if (changeCount <= 0)
        return true;
    const InstrumentParamDesc* mainTable =
        InstrumentParamDescArray::Get().Find(mController->GetSlotInstrumentId(0));
    // An unset first helper (all bits set) would wrap onto ordinary ids: test it first.
    const bool hasHelpers = mainTable != nullptr && mainTable->HasFirstMIDICCHelper();
    const uint32_t firstHelper = hasHelpers ? mainTable->GetFirstMIDICCHelperVstIndex() : 0;
    const bool assignmentBlocked = mController->IsMidiAssignmentBlocked();
    // -1 stands for no active processor: without a manager or an entry for the slot, transmitted
    // parameters that name a processor are skipped below.
    const int32_t slotProcessor = mPlugInsManager && inSlot < mPlugInsManager->mActiveSlots.size()
                                      ? mPlugInsManager->mActiveSlots[inSlot].mProcessorId
                                      : -1;

    for (int32_t c = 0; c < changeCount; ++c)
    {
        IParamValueQueue* queue = inChanges->getParameterData(c);
        if (queue == nullptr || queue->getPointCount() <= 0)
            continue;
        const auto hostId = static_cast<uint32_t>(queue->getParameterId());
        MidiAssignment assignment;
        bool helper = false;
        uint32_t controllerNumber = 0;
        uint32_t channel = 0;
        // The lower bound is tested before the subtraction because the ids are unsigned and would
        // wrap. Helpers are laid out channel by channel: with N controllers per channel,
        // firstHelper + 2 * N + 7 gives channel 2 and controller 7.
        if (hasHelpers && hostId >= firstHelper && hostId - firstHelper < kMidiHelperCount)
        {
            helper = true;
            channel = (hostId - firstHelper) / kMidiHelperControllerCount;
            controllerNumber = (hostId - firstHelper) % kMidiHelperControllerCount;
            assignment = mController->GetMidiAssignment(controllerNumber, channel);
            if (!assignment.mFound || assignment.mTarget < 0 || assignmentBlocked)
                continue;
            // In an offline render the hook and scale modes are switched to none. Only the local
            // copy changes, so the stored assignment keeps its mode for live playing.
            if (inOffline && (assignment.mTakeoverMode == kTakeoverHook ||
                              assignment.mTakeoverMode == kTakeoverScale))
                assignment.mTakeoverMode = static_cast<int32_t>(TakeoverMode::kNone);
        }
        const uint32_t id = helper ? static_cast<uint32_t>(assignment.mTarget) : hostId;
        const ParameterDescriptor* d = DescriptorOf(mController->GetSlotInstrumentId(inSlot), id);
        // A descriptor without a name is treated like an id that does not exist: the change is
        // logged and skipped.
        if (d == nullptr || d->mName.empty())
        {
            TLOG("process", eLogError, "error paramid unknown");
            result = false;
            continue;
        }
        // A transmitted parameter of another processor is skipped without an error, since it is
        // not meant for the engine active in this slot. Parameters that are not transmitted and
        // have no processor are handled in slot 0 alone, so they are not applied again for each
        // further slot.
        if (d->mTarget != kTargetNotTransmitted)
        {
            if (d->mProcessorId != slotProcessor)
                continue;
            if (d->mEngineParamId < 0)
            {
                TLOG("process", eLogError,
                     "can't forward parameter " << d->mName
                                                << " as it was not connected to a processor param");
                result = false;
                continue;
            }
        }
        else if (inSlot != 0 && d->mProcessorId < 0)
            continue;

        // Assignable controls pass their value on to mapped targets whatever the source of the
        // change; other mappable ones do so only when moved through a MIDI helper.
        const bool propagates = macros != nullptr && (d->mMappingFlags & kMappingMappable) != 0 &&
                                ((d->mMappingFlags & kMappingAssignable) != 0 || helper);
        const int32_t points = queue->getPointCount();
        for (int32_t p = 0; p < points; ++p)
        {
            int32_t offset = 0;
            Steinberg::Vst::ParamValue read = 0.0;
            if (queue->getPoint(p, offset, read) != Steinberg::kResultTrue)
            {
                TLOG("process", eLogError, "error when reading event");
                continue;
            }
            float value = static_cast<float>(read);
            // This test has to precede the clamp: comparisons with NaN are false, so std::clamp
            // would return it unchanged and it would reach the engine and the caches.
            if (!std::isfinite(value))
                continue;
            value = std::clamp(value, 0.0f, 1.0f);
            const auto sampleOffset = static_cast<uint32_t>(std::max(offset, 0));
            if (helper)
            {
                // The range is negative when the assignment is inverted. With minimum 0.8, maximum
                // 0.2 and a controller value of 0.25, the range is -0.6 and the scaled value 0.65.
                const float range = assignment.mMaximum - assignment.mMinimum;
                float scaled = assignment.mMinimum + range * value;
                float current = GetCachedValue(id);
                // A sign-and-magnitude control: its value becomes an offset around 64/127.
                if (assignment.mTakeoverMode == kTakeoverLegacyRelative)
                    mController->ApplyTakeover(controllerNumber, channel, kTakeoverLegacyRelative,
                                               scaled, scaled);
                // A relative controller moves the cached value by its distance from rest. Over a
                // range of 0 to 1, a controller at 65/127 takes 0.5 to about 0.508. The limits are
                // sorted first, because std::clamp needs the lower bound first and an inverted
                // assignment has them swapped.
                if (assignment.mRelative)
                    scaled = std::clamp(current + (value - kRelativeCentre) * range,
                                        std::min(assignment.mMinimum, assignment.mMaximum),
                                        std::max(assignment.mMinimum, assignment.mMaximum));
                else if (assignment.mTakeoverMode != kTakeoverLegacyRelative)
                {
                    // A refused takeover drops this point completely: no packet, no cache update,
                    // no propagation. Otherwise the value left in current is used, not the scaled
                    // one.
                    if (!mController->ApplyTakeover(controllerNumber, channel,
                                                    assignment.mTakeoverMode, scaled, current))
                        continue;
                    scaled = current;
                }
                value = scaled;
            }
            // These two parameters act as a pulse: 1 is sent here and 0 by the normal path below,
            // at the same offset. The cache therefore ends at 0 whatever value came in.
            if (inSlot == 0 && ((mAllNotesOffId && id == *mAllNotesOffId) ||
                                (mAllSoundsOffId && id == *mAllSoundsOffId)))
            {
                AddParameterPacketOnAudioEngineQueue(ioData, id, 1.0f, sampleOffset, inSlot,
                                                     inHandler);
                value = 0.0f;
            }
            // The MIDI channel parameter of a part outside slot 0 is neither sent to the engine
            // nor cached here; its mapped targets are still updated.
            const bool channelOfPart =
                d->mIsMidiChannelParam && inSlot != 0 && d->mTarget != kTargetNotTransmitted;
            if (!channelOfPart)
            {
                AddParameterPacketOnAudioEngineQueue(ioData, id, value, sampleOffset, inSlot,
                                                     inHandler);
                // The caches must be written before the propagation, because PropagateMappedValue
                // reads the macro sources from them.
                ApplyValueToCaches(id, value);
            }
            if (propagates)
                PropagateMappedValue(ioData, *macros, id, value, sampleOffset, inSlot, inHandler);
        }
    }
    return result;
}

namespace
{
// Steps along a chain of controls: far more than any product's mappings nest, few enough that a
// cycle stored in a damaged preset costs the audio thread nothing noticeable.
constexpr uint32_t kMaxDrivenChain = 64;
} // namespace

// Returns the descriptor only for a mappable control with exactly one mapping, and null otherwise.
// It uses mController unchecked; ApplyValueToCaches has already returned if there is no
// controller.
const ParameterDescriptor* ProcessDataManager::SingleMappingSourceOf(uint32_t inId) const
{
    const ParameterDescriptor* d =
        DescriptorOf(mController->GetSlotInstrumentId(SlotOfParamId(inId)), inId);
    return d != nullptr && (d->mMappingFlags & kMappingMappable) != 0 && d->mNbMapping == 1 ? d
                                                                                          : nullptr;
}

// Stores a value and carries it along single mappings. If A drives B and B drives C, with A and B
// having no mapped slot, 0.7 is stored for all three. If C is itself mapped for one slot, its
// target gets 0.7 plus the macro contributions on that target. This changes caches alone; no
// packet is sent.
void ProcessDataManager::ApplyValueToCaches(uint32_t inId, float inValue)
{
    if (std::atomic<float>* entry = CacheEntry(inId))
        entry->store(inValue, std::memory_order_relaxed);
    IMacroEvaluation* macros = mController != nullptr ? mController->GetMacroEvaluation() : nullptr;
    if (macros == nullptr)
        return;
    // A control with no slot of its own forwards its value to what it drives, which may be
    // another such control.
    uint32_t id = inId;
    const ParameterDescriptor* source = SingleMappingSourceOf(id);
    for (uint32_t step = 0; source != nullptr && source->mMappedSlot == -1; ++step)
    {
        int32_t driven = -1;
        // A mapping that leads back to itself would keep this loop running, so it gives up after
        // the step limit. It then returns without adjusting any final target.
        if (step == kMaxDrivenChain || !macros->GetDrivenParam(static_cast<int32_t>(id), driven) ||
            driven < 0)
            return;
        id = static_cast<uint32_t>(driven);
        if (std::atomic<float>* entry = CacheEntry(id))
            entry->store(inValue, std::memory_order_relaxed);
        source = SingleMappingSourceOf(id);
    }
    if (source == nullptr)
        return;
    // A control mapped for one slot sets its target's base; the macros on the target add theirs.
    int32_t target = -1;
    if (!macros->GetDrivenParam(static_cast<int32_t>(id), target) || target < 0)
        return;
    std::atomic<float>* entry = CacheEntry(static_cast<uint32_t>(target));
    if (entry == nullptr)
        return;
    const MacroEngineValues values = CachedEngineValues();
    const float total = inValue + macros->SumContributions(target, &values);
    // With a base of 0.7 and contributions of 0.5 the total of 1.2 is stored as 1. The comparison
    // is written so that NaN fails it and becomes 0.
    entry->store(total >= 0.f ? std::min(total, 1.f) : 0.f, std::memory_order_relaxed);
}

// Gives the macro evaluation pointers into the live caches, not copies, so values stored earlier
// in the block are visible through it. The loop is bounded both by the three entries filled here
// and by the number of cached slots.
MacroEngineValues ProcessDataManager::CachedEngineValues() const
{
    MacroEngineValues values;
    for (uint32_t s = 0; s < 3 && s < kCachedSlotCount; ++s)
    {
        values.mSharedHost[s] = mHostCaches[s].mValues.get();
        values.mHostCount[s] = mHostCaches[s].mCount;
        values.mSharedInternal[s] = mInternalCaches[s].mValues.get();
        values.mInternalCount[s] = mInternalCaches[s].mCount;
    }
    return values;
}

// Lets the macro evaluation compute the targets of a moved control, then sends those that belong
// to this slot. Both scratch lists are members reused between calls, so they are cleared first;
// otherwise targets of the previous control would be sent again.
void ProcessDataManager::PropagateMappedValue(TalveskProcessData& ioData, IMacroEvaluation& ioMacros,
                                              uint32_t inSourceId, float inValue,
                                              uint32_t inSampleOffset, uint32_t inSlot,
                                              PlugInHandler& inHandler)
{
    mMacroBaseScratch.Clear();
    mMacroTargetScratch.Clear();
    ioMacros.CopyBaseValues(mMacroBaseScratch);
    // The sources' current values are those this block has sent so far.
    const MacroEngineValues values = CachedEngineValues();
    MacroEngineData data;
    data.mValues = &values;
    data.mBaseValues = &mMacroBaseScratch;
    data.mOutput = &mMacroTargetScratch;
    ioMacros.ApplyMacroToDestinations(static_cast<int32_t>(inSourceId), inValue, data);
    const uint32_t instrument = static_cast<uint32_t>(inHandler.GetInstrumentId());
    for (size_t i = 0; i < mMacroTargetScratch.Size(); ++i)
    {
        const MacroBaseValue& target = mMacroTargetScratch[i];
        if (target.mParamId < 0)
            continue;
        const auto id = static_cast<uint32_t>(target.mParamId);
        if (SlotOfParamId(id) != inSlot)
            continue;
        const ParameterDescriptor* d = DescriptorOf(instrument, id);
        // A target that is not transmitted is still accepted if it has a reverse link, since
        // AddPacketImpl can follow that link to a parameter the engine knows.
        if (d == nullptr ||
            (d->mTarget == kTargetNotTransmitted && d->mReverseLinkParamId < 0))
            continue;
        const float value = std::clamp(target.mValue, 0.0f, 1.0f);
        // The cache follows only when the packet was accepted, so a refused target keeps its
        // former cached value.
        if (!AddParameterPacketOnAudioEngineQueue(ioData, id, value, inSampleOffset, inSlot,
                                                  inHandler))
            continue;
        if (std::atomic<float>* entry = CacheEntry(id))
            entry->store(value, std::memory_order_relaxed);
    }
}

bool ProcessDataManager::AddParameterPacketOnAudioEngineQueue(TalveskProcessData& ioData,
                                                              uint32_t inId, float inValue,
                                                              uint32_t inSampleOffset,
                                                              uint32_t inSlot,
                                                              PlugInHandler& inHandler)
{
    return AddPacketImpl(ioData, inId, inValue, inSampleOffset, inSlot, inHandler, 0);
}

// Routes one value by the slot encoded in its id. Parameters that are not transmitted go through
// their reverse link or, for a program change, to the output queue; those of this slot become
// packets at once, and those of another slot are queued for it. inDepth counts the reverse links
// followed so far.
bool ProcessDataManager::AddPacketImpl(TalveskProcessData& ioData, uint32_t inId, float inValue,
                                       uint32_t inSampleOffset, uint32_t inSlot,
                                       PlugInHandler& inHandler, uint32_t inDepth)
{
    if (mPlugInsManager == nullptr || mController == nullptr)
        return false;
    const uint32_t s = SlotOfParamId(inId);
    if (s >= kSlotCount)
        return false;
    // The descriptor must come from the instrument that owns the parameter: this block's handler
    // for its own slot, the controller's record for another.
    const uint32_t instrument = s == inSlot ? static_cast<uint32_t>(inHandler.GetInstrumentId())
                                            : mController->GetSlotInstrumentId(s);
    const ParameterDescriptor* d = DescriptorOf(instrument, inId);
    if (d == nullptr)
        return false;
    if (d->mTarget == kTargetNotTransmitted)
    {
        if (d->mReverseLinkParamId >= 0)
        {
            // A reverse link inverts the value: 0.3 is sent to the linked parameter as 0.7, and a
            // second link turns it back to 0.3. The depth limit ends links that point at each
            // other. The link is stored as a local id, so the slot is added again.
            if (inDepth >= kMaxInverseLinks)
                return false;
            return AddPacketImpl(ioData,
                                 GlobalParamId(s, static_cast<uint32_t>(d->mReverseLinkParamId)),
                                 1.0f - inValue, inSampleOffset, inSlot, inHandler, inDepth + 1);
        }
        if ((d->mHostFlags & kHostProgramChange) == 0)
            return false;
        // A program change is the controller's alone: no engine has a parameter for it.
        return AddParameterPacketOnOutputQueue({inId, 0, inValue}, inSlot);
    }
    if (s == inSlot)
    {
        ParameterPacket packet;
        if (!inHandler.CreateParameterPacket(*d, inValue, packet))
        {
            TLOG("parameters", eLogError,
                 "Failed to CreateParameterPacket for param : " << d->mName);
            return false;
        }
        // Both packets of a paired parameter must fit, or neither is added, so the engine does not
        // get one half of the pair. The drop is logged but still reported as handled.
        const uint32_t needed = d->mSecondEngineParamId ? 2 : 1;
        if (ioData.numParamPackets + needed > kParameterCapacity)
        {
            TLOG("process", eLogError,
                 "too many param messages in input, overflow, param " << d->mName << " ignored");
            return true;
        }
        ioData.paramPackets[ioData.numParamPackets++] = {packet.id, inSampleOffset, packet.value};
        if (d->mSecondEngineParamId)
            ioData.paramPackets[ioData.numParamPackets++] = {*d->mSecondEngineParamId,
                                                             inSampleOffset, packet.value};
        return true;
    }
    // The value is passed on unconverted, because the other slot's handler has to build the
    // packet. SetUpParams for that slot takes it out the next time it runs.
    mQueues[s].mEngineParamQueue.Push({inId, inValue, inSampleOffset});
    return true;
}
} // namespace Talvesk::WrapperLib
