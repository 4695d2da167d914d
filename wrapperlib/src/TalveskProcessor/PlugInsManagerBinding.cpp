// Binding of a slot's parameters to its engine's parameters by name, the values sent to a new
// engine, and the read-back of engine values (PlugInsManager).
#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string_view>
#include <thread>

namespace Talvesk::WrapperLib
{
namespace
{
constexpr uint32_t kPresetLoadingEntry = 4;
constexpr std::string_view kPresetLoadingName = "PresetLoading";

bool IsSavedSomewhere(const ParameterDescriptor& inDescriptor)
{
    return (inDescriptor.mFlags &
            (kParamSavedInState | kParamSavedInPreset | kParamSavedInPrefFile)) != 0;
}

// Takes every read-back word of the first inCount slots with inValue, yielding between tries.
// A copy of a read-back value whose data buffer holds at least inRoom bytes: the audio thread
// reads engine data into it in place, so it must fit the longest value the engine gives.
ParamValue ReadBackBuffer(const ParamValue& inValue, uint64_t inRoom)
{
    // A plain copy holds exactly its length, or 16 bytes inline.
    if (!inValue.IsData() || inRoom <= std::max(inValue.GetSize(), ParamValue::kInlineCapacity))
        return inValue;
    ParamValue roomy = ParamValue::FromData(nullptr, inRoom);
    std::memcpy(const_cast<uint8_t*>(roomy.GetBytes()), inValue.GetBytes(),
                static_cast<size_t>(inValue.GetSize()));
    roomy.SetDataSize(inValue.GetSize());
    return roomy;
}

void TakeAllReadBackLocks(std::atomic<uint32_t>* ioLocks, size_t inCount, uint32_t inValue)
{
    for (size_t i = 0; i < inCount; ++i)
    {
        uint32_t expected = 0;
        while (!ioLocks[i].compare_exchange_strong(expected, inValue))
        {
            expected = 0;
            std::this_thread::yield();
        }
    }
}
} // namespace

namespace
{
constexpr uint32_t kNotSent = 0x7fc0dead; // a NaN: never a value an engine takes
} // namespace

void PlugInsManager::SentValues::Begin(size_t inExpected)
{
    mRecording = true;
    mEntries.assign(inExpected, Entry{kNotSent, 0, nullptr});
}

void PlugInsManager::SentValues::End()
{
    mRecording = false;
    // Thousands of entries, needed again only by the next binding.
    std::vector<Entry>().swap(mEntries);
}

void PlugInsManager::SentValues::Grow(size_t inSize)
{
    mEntries.resize(std::max(inSize, 2 * mEntries.size()), Entry{kNotSent, 0, nullptr});
}

uint32_t PlugInsManager::ProcessorValueCount(const ParameterDescriptor& inDescriptor,
                                             const PlugInHandler& inHandler)
{
    const auto engineId = static_cast<uint32_t>(inDescriptor.mEngineParamId);
    if (inDescriptor.mTarget == kTargetPreProcessor)
        return inHandler.GetProcessorValueCount(engineId);
    if (inHandler.HasNoProcessorValueCounts())
        return 0;
    const Processor::ProcessorParamInfo* found =
        inHandler.FindParameterInfo(kTargetProcessor, engineId);
    return found == nullptr ? 0 : found->flags;
}

bool PlugInsManager::InitSlotParameters(PluginSlot& ioSlot, bool inPresetLists,
                                        const SlotView& inView, ProgressCallback inCallback)
{
    if (!ioSlot.HasHandler())
        return true;
    PlugInHandler& handler = *ioSlot.mHandler;
    InstrumentParamDesc* table = InstrumentParamDescArray::Get().Find(inView.mInstrumentId);
    if (table == nullptr)
    {
        TLOG("parameters", eLogError, "no parameter table for instrument " << inView.mInstrumentId);
        return false;
    }
    const uint32_t slot = inView.mSlotIndex;
    std::optional<ParameterDescriptor> frame;
    if (mController != nullptr && slot < kMaxSlots)
    {
        const std::optional<uint32_t> frameId =
            mController->GetReservedParamId(kPresetLoadingEntry, slot);
        if (frameId && *frameId != ~0u)
        {
            const ParameterDescriptor& own = table->GetDescriptor(LocalParamId(*frameId));
            const auto inProcessor = handler.FindParameterId(own.mProcessorParamName);
            const auto inPre = handler.FindPreProcessorParameterId(own.mProcessorParamName);
            if (inProcessor || inPre)
            {
                frame = own;
                if (inProcessor)
                {
                    frame->mEngineParamId = static_cast<int32_t>(*inProcessor);
                    frame->mSecondEngineParamId = inPre;
                    frame->mTarget = inPre ? kTargetSharedPreAndProcessor : kTargetProcessor;
                }
                else
                {
                    frame->mEngineParamId = static_cast<int32_t>(*inPre);
                    frame->mSecondEngineParamId.reset();
                    frame->mTarget = kTargetPreProcessor;
                }
                handler.SetParameterValue(*frame, 1.0f);
            }
        }
    }

    bool result = true;
    const auto [soundsOffId, hasSoundsOff] = table->GetParamIdFromName("VST3_CtrlAllSoundsOff");
    if (hasSoundsOff)
    {
        const ParameterDescriptor& soundsOff = table->GetDescriptor(soundsOffId);
        if (const auto engineId = handler.FindParameterId(soundsOff.mProcessorParamName))
        {
            // Idempotent on the shared table: an instance that finds it bound writes nothing.
            result = table->SetDescriptorPlugInsBinding(
                soundsOffId, handler.FindPreProcessorParameterId(soundsOff.mProcessorParamName),
                *engineId);
            handler.SetParameterValue(soundsOff, 1.0f);
            handler.SetParameterValue(soundsOff, 0.0f);
        }
    }

    if (ioSlot.mBindingPending)
        mSentValues.Begin(handler.GetParameterInfoMap(kTargetProcessor).size());
    result = BindSlotParameters(ioSlot, inView) && result;
    if (slot < mReadBackRead.size() && ioSlot.mProcessorId != mReadBackRead[slot].mProcessorId)
        RebuildReadBackSets(inView, ioSlot.mProcessorId, handler);
    PushSlotParameterValues(inView, handler, inPresetLists, inCallback);
    mSentValues.End();
    if (frame)
        handler.SetParameterValue(*frame, 0.0f);
    handler.ResetRebufferizer();
    if (result)
        TLOG("parameters", eLogNotice, "[XML] Binding between vst3 and engine parameters OK");
    else
        TLOG("parameters", eLogError,
             "[XML] Binding between vst3 and engine parameters FAILED for slot " << slot);
    if (handler.IsInitialized())
        RunWarmUpBlock(handler);
    return result;
}

void PlugInsManager::WarmUpBuffers::Size(uint32_t inChannels, uint32_t inSamples)
{
    if (mChannels.size() < inChannels)
        mChannels.resize(inChannels);
    for (uint32_t i = 0; i < inChannels; ++i)
        mChannels[i].resize(inSamples, 0.0f);
    mPointers.resize(mChannels.size());
    for (size_t i = 0; i < mChannels.size(); ++i)
        mPointers[i] = mChannels[i].data();
}

void PlugInsManager::RunWarmUpBlock(PlugInHandler& inHandler)
{
    const Processor::Info_V6& info = inHandler.GetInfo();
    const uint32_t block = info.mBlockSize;
    mWarmUpInputs.Size(info.mNumInputChannels, block);
    mWarmUpOutputs.Size(info.mNumOutputChannels, block);
    mWarmUpFeedback.Size(info.mNumFeedbackChannels,
                         std::max(block, Processor::TalveskProcessData::kFeedbackBufferLength));
    Processor::TalveskProcessData data;
    for (auto* transport : {&data.transportV1, &data.transport})
    {
        transport->offline = 1;
        transport->sampleRate = mProcessingSetUp.mSampleRate;
        transport->tempo = 120.0f;
        transport->playing = 0;
    }
    data.outputs = mWarmUpOutputs.mPointers.data();
    data.numOutputs = info.mNumOutputChannels;
    data.inputs = mWarmUpInputs.mPointers.data();
    data.numInputs = info.mNumInputChannels;
    data.numFrames = block;
    data.feedbackBuffers = mWarmUpFeedback.mPointers.data();
    data.numFeedbackBuffers = info.mNumFeedbackChannels;
    if (auto* engine = inHandler.GetEngine())
        engine->ProcessV1(&data);
}

bool PlugInsManager::BindSlotParameters(PluginSlot& ioSlot, const SlotView& inView)
{
    if (!ioSlot.mBindingPending)
        return true;
    ioSlot.mBindingPending = false;
    const uint32_t s = inView.mSlotIndex;
    InstrumentParamDesc* table = InstrumentParamDescArray::Get().Find(inView.mInstrumentId);
    if (table == nullptr)
        return false;
    const auto& internal = table->GetInternalParamDescriptors();
    const auto& host = table->GetVstParamDescriptors();
    const size_t internalCount = internal.size();
    const size_t hostCount = host.size();
    if (s >= mActiveSlots.size())
    {
        // Nothing of such a slot can be bound; a table without parameters has nothing to fail.
        TLOG("parameters", eLogError, "BindSlotParameters: slot id out of range: " << s);
        return internalCount == 0 && hostCount == 0;
    }
    bool result = true;
    // A later engine with the tables of the one that bound the table binds by index.
    const std::shared_ptr<const void> tables =
        ioSlot.HasHandler() ? ioSlot.mHandler->GetParameterTables() : nullptr;
    std::vector<int32_t> hostIds;
    std::vector<int32_t> internalIds;
    const bool known = tables && table->BoundEngineIds(tables, hostIds, internalIds) &&
                       hostIds.size() == hostCount && internalIds.size() == internalCount;
    if (!known)
    {
        hostIds.assign(hostCount, -1);
        internalIds.assign(internalCount, -1);
    }
    // Passed by here, where most of a table belongs to other engines; only a pass that is to
    // be marked as bound records them.
    for (uint32_t i = 0; i < internalCount; ++i)
    {
        if (PassesBy(ioSlot, internal[i]))
        {
            if (!known)
                internalIds[i] = -2;
            continue;
        }
        result = InitBindingParamId(ioSlot, GlobalParamId(s, kInternalParamBit + i),
                                    kInternalParamBit + i, internal[i], *table, inView,
                                    internalIds[i]) &&
                 result;
    }
    for (uint32_t i = 0; i < hostCount; ++i)
    {
        if (PassesBy(ioSlot, host[i]))
        {
            if (!known)
                hostIds[i] = -2;
            continue;
        }
        result = InitBindingParamId(ioSlot, GlobalParamId(s, i), i, host[i], *table, inView,
                                    hostIds[i]) &&
                 result;
    }
    if (tables && result && !known)
        table->MarkBoundWith(tables, hostIds, internalIds);
    return result;
}

bool PlugInsManager::InitBindingParamId(PluginSlot& ioSlot, uint32_t inGlobalId, uint32_t inLocalId,
                                        const ParameterDescriptor& inDescriptor,
                                        InstrumentParamDesc& ioTable, const SlotView& inView,
                                        int32_t& ioEngineId)
{
    const int32_t known = ioEngineId;
    ioEngineId = -2;
    PlugInHandler& handler = *ioSlot.mHandler;
    const ParameterDescriptor& d = inDescriptor;
    if (d.mProcessorParamName.empty())
    {
        TLOG("parameters", eLogError,
             "the parameter " << d.mName
                              << " did not provide processor_paramname informations and can't "
                                 "be connected");
        return true;
    }
    // Compared as a view: lengths first, where a comparison with a C string measures it each time.
    if (std::string_view(d.mProcessorParamName) == kPresetLoadingName)
    {
        ioTable.SetShouldBeSentToEngine(inLocalId);
        return true;
    }
    std::optional<uint32_t> engineId;
    std::optional<uint32_t> preId;
    if (d.mTarget == kTargetPreProcessor)
    {
        if (!mPreProcessorHandler)
        {
            TLOG("internal", eLogError, "could not set bindinginfo of the descriptor ");
            return false;
        }
        engineId = mPreProcessorHandler->FindPreProcessorParameterId(d.mProcessorParamName);
        if (!engineId)
            return HandleUnboundParameter(ioTable, inLocalId, d, *mPreProcessorHandler);
    }
    else if (d.mTarget == kTargetProcessor && known >= 0)
    {
        engineId = static_cast<uint32_t>(known);
    }
    else
    {
        if (d.mTarget == kTargetProcessor)
            ioEngineId = -1;
        engineId = handler.FindParameterId(d.mProcessorParamName);
        if (!engineId)
        {
            // A tolerated unknown is no longer transmitted, so a later pass passes it by and the
            // pass may still be marked as bound.
            const bool tolerated = HandleUnboundParameter(ioTable, inLocalId, d, handler);
            if (tolerated)
                ioEngineId = -2;
            return tolerated;
        }
        if (d.mTarget == kTargetSharedPreAndProcessor && mPreProcessorHandler)
        {
            preId = mPreProcessorHandler->FindPreProcessorParameterId(d.mProcessorParamName);
            if (!preId)
                return HandleUnboundParameter(ioTable, inLocalId, d, *mPreProcessorHandler);
            mPreProcessorHandler->SetLinkedParameterId(*preId, *engineId);
        }
    }
    if (!(d.mTarget == kTargetProcessor && known >= 0) &&
        !ioTable.SetDescriptorPlugInsBinding(inLocalId, preId, *engineId))
    {
        TLOG("internal", eLogError, "could not set bindinginfo of the descriptor ");
        return false;
    }
    if (d.mTarget == kTargetProcessor)
        ioEngineId = static_cast<int32_t>(*engineId);
    if (d.mSendToPreproDuringTransition)
        handler.RegisterSharedParameter(d.mSecondEngineParamId ? *d.mSecondEngineParamId
                                                               : *engineId);
    if (d.mTriggerTransition)
    {
        handler.RegisterWatchedParameter(*engineId);
        if (d.mSecondEngineParamId)
            handler.RegisterWatchedParameter(*d.mSecondEngineParamId);
    }
    if (d.HasFlag(kParamIgnoreOnLoad))
        return true;
    if (d.mDefaultValue.IsFloat())
    {
        std::optional<float> value = d.mDefaultValue.GetFloat();
        if (mController != nullptr)
            value = mController->GetFloatValue(inGlobalId, inView);
        if (!value)
            return false;
        PlugInHandler& packetHandler = d.mTarget == kTargetPreProcessor && mPreProcessorHandler
                                           ? *mPreProcessorHandler
                                           : handler;
        Processor::ParameterPacket packet;
        if (packetHandler.CreateParameterPacket(d, *value, packet) &&
            handler.SetParameterValue(d, packet.value))
        {
            // The push scales a value of the engine proper as the packet does; the
            // pre-processor's value count may differ.
            mSentValues.Note(d.mEngineParamId, packet.value,
                             d.mTarget == kTargetPreProcessor ? nullptr : &d, *value);
            return true;
        }
        TLOG("parameters", eLogWarning,
             "set parameter failed for param " << d.mName << " param id " << inGlobalId);
        return false;
    }
    if (d.mTarget == kTargetPreProcessor)
        return true;
    const void* data = nullptr;
    int32_t size = 0;
    if (mController != nullptr)
    {
        const auto value = mController->GetDataValue(inGlobalId);
        data = value.mData;
        size = value.mSize;
    }
    else
    {
        uint32_t defaultSize = 0;
        d.mDefaultValue.GetData(data, defaultSize);
        size = static_cast<int32_t>(defaultSize);
    }
    int32_t sent = size;
    bool ok = handler.SetParameterData(*engineId, data, sent);
    if (ok && preId)
    {
        sent = size;
        ok = handler.SetParameterData(*preId, data, sent);
    }
    if (!ok)
    {
        TLOG("parameters", eLogWarning,
             "set parameter data failed for param " << d.mName << " param id " << inGlobalId);
        return false;
    }
    return true;
}

bool PlugInsManager::HandleUnboundParameter(InstrumentParamDesc& ioTable, uint32_t inLocalId,
                                            const ParameterDescriptor& inDescriptor,
                                            const PlugInHandler& inHandler)
{
    const ParameterDescriptor& d = inDescriptor;
    if (d.mTarget == kTargetSharedPreAndProcessor &&
        (!d.mSecondEngineParamId || d.mEngineParamId == -1))
    {
        TLOG("parameters", eLogError,
             "param `" << d.mProcessorParamName
                       << "` with flag `SharedByPreAndProcessor` not found in the engine `"
                       << inHandler.GetName() << "`. PreProcessorParamId is: `"
                       << (d.mSecondEngineParamId ? std::to_string(*d.mSecondEngineParamId)
                                                  : std::string("nullop"))
                       << "`. ProcessorParamId is: `" << d.mEngineParamId << "`");
        return false;
    }
    bool tolerated = false;
    if (IsInternalParamId(inLocalId))
    {
        const size_t count = ioTable.GetInternalParamCount();
        tolerated = count >= InstrumentParamDesc::kReservedInternalParamCount &&
                    (inLocalId & ~kInternalParamBit) >=
                        count - InstrumentParamDesc::kReservedInternalParamCount;
    }
    else
    {
        const size_t end = ioTable.HasFirstMIDICCHelper() ? ioTable.GetFirstMIDICCHelperVstIndex()
                                                          : ioTable.GetVstParamCount();
        tolerated = end >= InstrumentParamDesc::kReservedHostParamCount &&
                    inLocalId >= end - InstrumentParamDesc::kReservedHostParamCount;
    }
    if (tolerated)
    {
        ioTable.SetShouldBeSentToEngine(inLocalId);
        return true;
    }
    TLOG("parameters", eLogError,
         "param `" << d.mProcessorParamName << "` not found in the engine `" << inHandler.GetName()
                   << "`. Meaning VST not recognized");
    return false;
}

void PlugInsManager::PushSlotParameterValues(const SlotView& inView, PlugInHandler& inHandler,
                                             bool inPresetLists, ProgressCallback inCallback)
{
    auto progress = [&]
    {
        if (inCallback.mEnabled && inCallback.mFunction != nullptr)
            inCallback.mFunction(inCallback.mUserData);
    };
    progress();
    InstrumentParamDesc* table = InstrumentParamDescArray::Get().Find(inView.mInstrumentId);
    if (table == nullptr)
        return;
    const bool sendAll = mTransitionKind != 0;
    auto variant = [&](InstrumentParamDesc::SavedClass inClass) -> const auto&
    {
        const auto& lists = table->GetSavedParams(inClass);
        return inPresetLists ? lists.mPreset : lists.mState;
    };
    // A parameter's value is scaled when it is sent, and not at all when the binding just sent
    // it: most of a new slot's saved values.
    struct FloatEntry
    {
        const ParameterDescriptor* mDescriptor;
        float mValue;
        bool mUnscaled; // the parameter's own value, scaled when sent
    };
    const auto& internalFloats = variant(InstrumentParamDesc::kSavedInternalFloat);
    const auto& hostFloats = variant(InstrumentParamDesc::kSavedHost);
    const PolyLimiterValues* limiter =
        mController ? mController->GetPolyLimiter(inView.mSlotIndex) : nullptr;
    std::vector<FloatEntry> floats;
    floats.reserve(internalFloats.size() + hostFloats.size() +
                   (limiter ? std::size(limiter->mEntries) : 0));
    auto addFloat = [&](const ParameterDescriptor& inDescriptor, const BaseParameter* inParameter)
    {
        if (inParameter == nullptr || !inParameter->GetValue().IsFloat())
            return;
        if (inDescriptor.HasFlag(kParamOptimizeLoad) && !inParameter->IsPendingNotification() &&
            !sendAll)
            return;
        floats.push_back({&inDescriptor, inParameter->GetValue().GetFloat(), true});
    };
    for (const auto& [index, descriptor] : internalFloats)
        addFloat(*descriptor, inView.GetInternalParameter(index));

    struct DataEntry
    {
        uint32_t mSize;
        const void* mData;
        int32_t mEngineId;
    };
    std::vector<DataEntry> data;
    for (const auto& [index, descriptor] : variant(InstrumentParamDesc::kSavedInternalData))
        if (const BaseParameter* parameter = inView.GetInternalParameter(index))
        {
            const void* bytes = nullptr;
            uint32_t size = 0;
            parameter->GetValue().GetData(bytes, size);
            data.push_back({size, bytes, descriptor->mEngineParamId});
        }
    for (const auto& [index, descriptor] : hostFloats)
        addFloat(*descriptor, inView.GetHostParameter(index));

    if (limiter != nullptr)
        for (const auto& entry : limiter->mEntries)
        {
            if (!entry.mPresent)
                continue;
            const ParameterDescriptor& d = table->GetDescriptor(LocalParamId(entry.mParameterId));
            if (d.mTarget == kTargetNotTransmitted)
                continue;
            float value = entry.mValue;
            if (d.mIsDiscrete)
                PlugInHandler::ScaleParamValueToIProcessor(
                    d, value, ProcessorValueCount(d, inHandler), value);
            floats.push_back({&d, value, false});
        }
    progress();
    for (const auto& entry : data)
    {
        if (entry.mEngineId < 0)
            continue;
        int32_t size = static_cast<int32_t>(entry.mSize);
        inHandler.SetParameterData(static_cast<uint32_t>(entry.mEngineId), entry.mData, size);
    }
    for (const FloatEntry& entry : floats)
    {
        const ParameterDescriptor& d = *entry.mDescriptor;
        const int32_t engineId = d.mEngineParamId;
        if (engineId < 0)
            continue;
        float value = entry.mValue;
        if (entry.mUnscaled)
        {
            // Scaled from the same value by the same descriptor, it would repeat the last value.
            if (mSentValues.SentFrom(engineId, &d, entry.mValue))
                continue;
            if (d.mIsDiscrete)
                PlugInHandler::ScaleParamValueToIProcessor(
                    d, value, ProcessorValueCount(d, inHandler), value);
        }
        if (!mSentValues.Repeats(engineId, value) && inHandler.SetParameterValue(d, value))
            mSentValues.Note(engineId, value, entry.mUnscaled ? &d : nullptr, entry.mValue);
    }
    progress();
}

void PlugInsManager::RebuildReadBackSets(const SlotView& inView, int32_t inProcessorId,
                                         PlugInHandler& inHandler)
{
    const size_t slots = mActiveSlots.size();
    const uint32_t s = inView.mSlotIndex;
    TakeAllReadBackLocks(mReadBackLocks, slots, kLockAudio);
    if (s < mReadBackFill.size())
    {
        mReadBackFill[s].Clear(inProcessorId);
        mReadBackRead[s].Clear(inProcessorId);
        if (InstrumentParamDesc* table = InstrumentParamDescArray::Get().Find(inView.mInstrumentId))
            for (const auto& [localId, descriptor] : table->GetEngineListenerParams())
            {
                // Engine parameter 0 is an ordinary parameter: it is read back too.
                if (descriptor->mProcessorParamName.empty() || descriptor->mEngineParamId < 0)
                    continue;
                const BaseParameter* parameter = inView.GetParameter(localId);
                ReadBackEntry entry;
                entry.mParameterId = localId;
                entry.mEngineParameterId = static_cast<uint32_t>(descriptor->mEngineParamId);
                // Room for the declared length, whatever the parameter holds now.
                const uint64_t room =
                    descriptor->mDefaultValue.IsData() ? descriptor->mDefaultValue.GetSize() : 0;
                if (parameter != nullptr)
                    entry.mValue = ReadBackBuffer(parameter->GetValue(), room);
                entry.mProcessorValueCount =
                    static_cast<int32_t>(ProcessorValueCount(*descriptor, inHandler));
                const bool saved = IsSavedSomewhere(*descriptor);
                // Both sets get buffers of the same room: a plain copy would fit each one to
                // its current length.
                ReadBackEntry copy = entry;
                copy.mValue = ReadBackBuffer(entry.mValue, entry.mValue.GetCapacity());
                (saved ? mReadBackFill[s].mEntriesA : mReadBackFill[s].mEntriesB)
                    .push_back(std::move(entry));
                (saved ? mReadBackRead[s].mEntriesA : mReadBackRead[s].mEntriesB)
                    .push_back(std::move(copy));
            }
    }
    for (size_t i = 0; i < slots; ++i)
        mReadBackLocks[i].store(kLockFree);
}

bool PlugInsManager::ReadBackParameterValues(uint32_t inSlot)
{
    if (inSlot >= mActiveSlots.size() || !mActiveSlots[inSlot].HasHandler())
        return false;
    uint32_t expected = kLockFree;
    if (!mReadBackLocks[inSlot].compare_exchange_strong(expected, kLockAudio))
        return false;
    PlugInHandler& handler = *mActiveSlots[inSlot].mHandler;
    auto read = [&](std::vector<ReadBackEntry>& ioEntries)
    {
        for (auto& entry : ioEntries)
        {
            if (entry.mValue.IsFloat())
            {
                float value = 0.0f;
                if (handler.GetParameterValue(entry.mEngineParameterId, value))
                    entry.mValue.SetFloat(value);
                continue;
            }
            // The engine fills the entry's own buffer, offered whole (a heap block's length,
            // 16 inline); only the length changes, so the buffer is never freed or replaced
            // here and a later, longer read still fits.
            const uint64_t capacity = entry.mValue.GetKind() == ParamValue::kHeapData
                                          ? entry.mValue.GetCapacity()
                                          : ParamValue::kInlineCapacity;
            uint32_t size = static_cast<uint32_t>(capacity);
            auto* buffer = const_cast<uint8_t*>(entry.mValue.GetBytes());
            if (buffer != nullptr &&
                handler.GetParameterData(entry.mEngineParameterId, buffer, size))
                entry.mValue.SetDataSize(size);
        }
    };
    try
    {
        read(mReadBackFill[inSlot].mEntriesA);
        if (mController != nullptr && mController->ShouldReadBackAllParameters(inSlot))
            read(mReadBackFill[inSlot].mEntriesB);
    }
    catch (...)
    {
        mReadBackLocks[inSlot].store(kLockFree);
        throw;
    }
    mReadBackDone.store(true);
    mReadBackLocks[inSlot].store(kLockFree);
    return true;
}

void PlugInsManager::ExchangeReadBackSets()
{
    if (!mReadBackDone.load())
        return;
    const size_t slots = mActiveSlots.size();
    TakeAllReadBackLocks(mReadBackLocks, slots, kLockMessage);
    mReadBackFill.swap(mReadBackRead);
    mReadBackDone.store(false);
    for (size_t i = 0; i < slots; ++i)
        mReadBackLocks[i].store(kLockFree);
}

void PlugInsManager::LogDeferredReports()
{
    // Slots change hands only on this thread, so their handlers stay put during the walk.
    for (auto* slots : {&mActiveSlots, &mOutgoingSlots, &mIncomingSlots})
        for (PluginSlot& slot : *slots)
            if (slot.mHandler)
                slot.mHandler->LogDeferredReports();
    if (mPreProcessorHandler)
        mPreProcessorHandler->LogDeferredReports();
}
} // namespace Talvesk::WrapperLib
