#pragma once
// The engine object the factory hands out: IProcessor_V9 over one engine held by value.
//
// The adapter owns the processor parameter space (the engine's ids, then two reserved ids for a
// tooltip request and its reply), the MIDI queues between the plug-in and the engine, the
// conversion of the engine's MIDI output into packets, and the set-up rules (supported sample
// rates, block size). Everything a block touches is a fixed array inside the object, so the
// audio-thread calls never allocate; items that do not fit are dropped, counted, and reported
// from the message side by ReportDroppedItems. No operation lets an exception leave the library.
#include "basictools/math/ScopedFlushDenormals.h"
#include "processorsdk/tools/dsp/ModuleParam.h"
#include "processorsdk/tools/dsp/ModuleProcessContext.h"
#include "processorsdk/tools/dsp/NonFiniteGuard.h"
#include "processorsdk/tools/dsp/ParamNameBuffer.h"
#include "processorsdk/tools/dsp/generators/GeneratorRandom.h"
#include "processorsdk/tools/processor/EngineSeed.h"
#include "processorsdk/tools/processor/IProcessor.h"
#include "processorsdk/tools/processor/MidiEventQueue.h"
#include "processorsdk/tools/processor/ProcessorDiagnostics.h"
#include "processorsdk/tools/processor/ProcessorEngine.h"
#include "processorsdk/tools/processor/ProcessorSetup.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <concepts>
#include <cstring>
#include <exception>
#include <new>
#include <utility>
#include <vector>

namespace Talvesk::Processor
{
inline constexpr const char* kToolTipUpdateName = "ToolTipUpdate";
inline constexpr const char* kToolTipTextName = "ToolTipText";

// ScopedFlushDenormals for one engine block, reading the control register once: the caller's
// mode is written back at the end unasked. The read that would decide the write stalls more
// than the write, and the block nearly always raises a status flag that the write clears;
// blocks that find the last one's flags still raised run slower.
class BlockFlushScope
{
public:
    BlockFlushScope() noexcept
    {
#if TALVESK_HAS_MXCSR
        mSavedMode = _mm_getcsr();
        if ((mSavedMode & kFlushMask) != kFlushMask)
            _mm_setcsr(mSavedMode | kFlushMask);
#endif
    }
    ~BlockFlushScope() noexcept
    {
#if TALVESK_HAS_MXCSR
        _mm_setcsr(mSavedMode);
#endif
    }
    BlockFlushScope(const BlockFlushScope&) = delete;
    BlockFlushScope& operator=(const BlockFlushScope&) = delete;

private:
#if TALVESK_HAS_MXCSR
    // MXCSR bit 15 (flush to zero) and bit 6 (denormals are zero).
    static constexpr uint32_t kFlushMask = 0x8040u;
    uint32_t mSavedMode = 0;
#endif
};

// An engine that runs further idle blocks without the module protocol, several at a time.
template <typename TEngine>
concept RunsIdleBlocks = requires(TEngine& ioEngine, const dsp::ModuleProcessContext& inRecord,
                                  uint32_t inBlocks, bool& outRendered)
{
    {
        ioEngine.RunIdleBlocks(inRecord, inBlocks, outRendered)
        } -> std::same_as<uint32_t>;
};

// Creates a processor object; null when memory runs out or its constructor throws (the memory
// is released then). Never throws.
template <typename TProcessor, typename... TArgs>
IProcessor* CreateProcessorObject(TArgs&&... inArgs) noexcept
{
    try
    {
        return new TProcessor(std::forward<TArgs>(inArgs)...);
    }
    catch (const std::exception& e)
    {
        LogCaughtException("CreateProcessor", e.what());
    }
    catch (...)
    {
        LogCaughtException("CreateProcessor", nullptr);
    }
    return nullptr;
}

// The second argument selects nothing in this product; it is kept for the boundary's sake.
template <ProcessorEngine TEngine, uint32_t Variant> class DsplibProcessor : public IProcessor_V9
{
public:
    using Engine = TEngine;

    static constexpr uint32_t kNumEngineParams = TEngine::kParameterCount;
    static constexpr uint32_t kToolTipUpdateId = kNumEngineParams;
    static constexpr uint32_t kToolTipTextId = kNumEngineParams + 1;
    static constexpr uint32_t kParameterCount = kNumEngineParams + 2;
    static constexpr uint32_t kToolTipTextSize = 256;
    static constexpr uint32_t kMaxMidiOutputPackets = MidiEventQueue::kCapacity;
    static constexpr uint32_t kNumMidiOutputSlots = 0;
    static constexpr uint32_t kMaxFeedbackBuffers = 256;
    static constexpr std::align_val_t kAlignment{16};

    using MidiPacketArray = std::array<TalveskMIDIPacket, kMaxMidiOutputPackets>;

    template <typename... TArgs>
    explicit DsplibProcessor(TArgs&&... inEngineArgs)
        : IProcessor_V9(NewInfo()), mInfoV6(static_cast<Info_V6*>(mInfo)),
          mSlotQueues(kNumMidiOutputSlots), mSlotPackets(kNumMidiOutputSlots),
          mEngine(std::forward<TArgs>(inEngineArgs)...)
    {
        mSeedScope.Close();
        mInfoV6->mNumMidiOutputSlots = kNumMidiOutputSlots;
        mToolTipReply.id = kInvalidId;
        mToolTipReply.size = 0;
        mToolTipReply.data = nullptr;
        // The record starts at the interface's widest range; lowered once the engine exists.
        mInfoV6->mMaxSampleRate = kMaxSupportedSampleRate;
    }

    ~DsplibProcessor() override = default;

    // Engine objects are allocated and freed inside this library, 16-byte aligned. A failed
    // allocation answers null, so the new-expression constructs nothing.
    static void* operator new(std::size_t inSize) noexcept
    {
        return ::operator new(inSize, kAlignment, std::nothrow);
    }
    static void operator delete(void* inPointer) noexcept
    {
        ::operator delete(inPointer, kAlignment);
    }

    // --- set-up and description (message side) ---------------------------------------------

    uint32_t GetParameterCount() override { return kParameterCount; }

    bool InitializeProcessor(IProcessorHandler* inHandler) override
    {
        try
        {
            return IProcessor_V9::InitializeProcessor(inHandler);
        }
        catch (...)
        {
            return Caught("InitializeProcessor");
        }
    }

    uint32_t GetBlockSize(float inSampleRate) override
    {
        return BlockSizeForSampleRate(inSampleRate);
    }

    // Refuses (false) a rate outside the supported range: the engine then renders silence
    // until a supported rate arrives, rather than playing at the wrong pitch.
    bool SetSampleRate(const float* inSampleRate) override
    {
        try
        {
            ReportDroppedItems();
            if (inSampleRate == nullptr)
                return false;
            const float rate = *inSampleRate;
            if (!IsSupportedSampleRate(rate))
            {
                mPrepared = false;
                LogUnsupportedSampleRate(mHandler, rate);
                return false;
            }
            const uint32_t blockSize = GetBlockSize(rate);
            mPrepared = false;
            mEngine.Initialize(rate, blockSize);
            mOutputGuard.SetSampleRate(rate);
            mOutputGuard.Reset();
            mBlockSize = blockSize;
            mPrepared = true;
            return true;
        }
        catch (...)
        {
            mPrepared = false;
            return Caught("SetSampleRate");
        }
    }

    bool TerminateProcessor() override
    {
        try
        {
            mEngine.Flush();
            ReportDroppedItems();
            return true;
        }
        catch (...)
        {
            return Caught("TerminateProcessor");
        }
    }

    bool GetParameterInfo(uint32_t inIndex, ProcessorParamInfo* outInfo) override
    {
        try
        {
            if (outInfo == nullptr || inIndex >= kParameterCount)
                return false;
            if (inIndex == kToolTipUpdateId || inIndex == kToolTipTextId)
            {
                if (inIndex == kToolTipTextId)
                {
                    outInfo->valueKind = 0;
                    outInfo->dataSize = kToolTipTextSize;
                }
                const char* name =
                    inIndex == kToolTipUpdateId ? kToolTipUpdateName : kToolTipTextName;
                std::strncpy(outInfo->name, name, kParamNameCapacity - 1);
                outInfo->name[kParamNameCapacity - 1] = '\0';
                return true;
            }
            outInfo->name[0] = '\0';
            dsp::ParamNameBuffer buffer(outInfo->name, kParamNameCapacity, 1);
            mEngine.GetParameterName(inIndex, buffer);
            outInfo->name[kParamNameCapacity - 1] = '\0';
            if (buffer.length == 0)
                return false;
            if (buffer.needed > kParamNameCapacity)
            {
                LogNameTooLong(mHandler, buffer.needed, outInfo->name);
                return false;
            }
            const ParamDataBlock block = mEngine.GetParamDataBlock(inIndex);
            if (block.size != 0)
            {
                outInfo->valueKind = 0;
                outInfo->dataSize = block.size;
            }
            return true;
        }
        catch (...)
        {
            return Caught("GetParameterInfo");
        }
    }

    uint32_t GetEngineLatency() override
    {
        try
        {
            return static_cast<uint32_t>(mEngine.GetLatency());
        }
        catch (...)
        {
            Caught("GetEngineLatency");
            return 0;
        }
    }

    Info_V6* GetInfoPtr() override { return mInfoV6; }

    // --- parameters (either thread) ---------------------------------------------------------

    // Values outside 0..1 are clamped; a NaN is refused.
    bool SetParamValue(uint32_t inId, float inValue) override
    {
        try
        {
            if (inId < kNumEngineParams)
            {
                if (std::isnan(inValue))
                    return false;
                return mEngine.SetParamNormalized(inId, std::clamp(inValue, 0.0f, 1.0f));
            }
            if (inId == kToolTipUpdateId)
                return RequestToolTip(inValue);
            return false;
        }
        catch (...)
        {
            return CaughtOnAudioThread();
        }
    }

    bool GetParamValue(uint32_t inId, float* outValue) override
    {
        try
        {
            if (outValue == nullptr)
                return false;
            if (inId < kNumEngineParams)
            {
                const float value = mEngine.GetParamNormalized(inId);
                if (std::isnan(value) || value == -1.0f)
                    return false;
                *outValue = value;
                return true;
            }
            // The two reserved parameters carry no value of their own.
            return inId == kToolTipUpdateId || inId == kToolTipTextId;
        }
        catch (...)
        {
            return CaughtOnAudioThread();
        }
    }

    bool GetParamData(uint32_t inId, void* outData, uint32_t* ioSize) override
    {
        try
        {
            if (inId == kToolTipTextId)
                return true;
            if (inId >= kNumEngineParams || ioSize == nullptr)
                return false;
            const ParamDataBlock block = mEngine.GetParamDataBlock(inId);
            const uint32_t capacity = *ioSize;
            *ioSize = static_cast<uint32_t>(std::min<uint64_t>(block.size, UINT32_MAX));
            if (block.size == 0 || block.size > capacity || block.data == nullptr ||
                outData == nullptr)
                return false;
            std::memcpy(outData, block.data, static_cast<size_t>(block.size));
            return true;
        }
        catch (...)
        {
            return CaughtOnAudioThread();
        }
    }

    // True only when the engine kept the data.
    bool SetParamData(uint32_t inId, const void* inData, const int32_t* inSize) override
    {
        try
        {
            if (inId == kToolTipTextId)
                return true;
            if (inId >= kNumEngineParams || inSize == nullptr || *inSize < 0 ||
                (inData == nullptr && *inSize > 0))
                return false;
            return mEngine.AcceptParamData(inId, inData, static_cast<uint32_t>(*inSize));
        }
        catch (...)
        {
            return CaughtOnAudioThread();
        }
    }

    // --- per block (audio thread) -----------------------------------------------------------

    bool ClearEventQueues() override
    {
        mMidiIn.Clear();
        mMidiOut.Clear();
        for (MidiEventQueue& queue : mSlotQueues)
            queue.Clear();
        return true;
    }

    // False when the block's queue is full and the event is dropped.
    bool PushMidiEvent(const TalveskMIDIPacket* inPacket) override
    {
        if (inPacket == nullptr)
            return false;
        if (!mMidiIn.PushChannelMessage(inPacket->status, inPacket->data1, inPacket->data2, 0))
        {
            mDroppedMidiEvents.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        return true;
    }

    [[gnu::hot]] bool PopOutputParamPackets(ParameterPacket** outPackets,
                                            uint32_t* outCount) override
    {
        try
        {
            if (outPackets == nullptr || outCount == nullptr)
                return false;
            return mEngine.GetOutputPackets().PopParams(outPackets, outCount);
        }
        catch (...)
        {
            return CaughtOnAudioThread();
        }
    }

    // A pending tooltip reply goes first, alone.
    [[gnu::hot]] bool PopOutputMessagePackets(MessagePacket** outPackets,
                                              uint32_t* outCount) override
    {
        try
        {
            if (outPackets == nullptr || outCount == nullptr)
                return false;
            if (mToolTipPending)
            {
                mToolTipPending = false;
                mToolTipReply.id = kToolTipTextId;
                mToolTipReply.flags = 0;
                mToolTipReply.size = kToolTipTextSize;
                mToolTipReply.data = mToolTipText;
                *outPackets = &mToolTipReply;
                *outCount = 1;
                return true;
            }
            return mEngine.GetOutputPackets().PopMessages(outPackets, outCount);
        }
        catch (...)
        {
            return CaughtOnAudioThread();
        }
    }

    // This engine has no event output.
    [[gnu::hot]] bool PopOutputEvents(TalveskMIDIPacket** outEvents, uint32_t* outCount) override
    {
        ClearOutput(outEvents, outCount);
        return false;
    }

    bool ProcessV2(TalveskProcessData*) override { return false; }
    bool ProcessV3(TalveskProcessData*) override { return false; }
    bool ProcessV4(TalveskProcessData*) override { return false; }
    bool ProcessV6(TalveskProcessData*) override { return false; }

    // One engine block. Answers false when the block was not rendered (no supported set-up
    // yet, a record the engine cannot render, or the engine declined); the outputs then hold
    // silence. Denormals are flushed for the block's duration and the caller's mode restored.
    bool Process(TalveskProcessData* ioData) override { return ProcessRecord(ioData, false); }

    bool HasQuietBlocks() override { return true; }

    // The quiet path is marked hot, which keeps it together in the library (few cache lines).
    // Starts only after a silent block with nothing left in the output queues, so that every
    // block it runs begins where the caller's own loop would have begun it. The outputs are
    // silenced once: each block after the first finds the zeros of the block before.
    [[gnu::hot]] uint32_t ProcessQuietBlocks(TalveskProcessData* ioData, uint32_t inBlocks) override
    {
        if (ioData == nullptr || inBlocks == 0 || !mPrepared || !IsEngineOutputSilent() ||
            ioData->numMidiPackets != 0 || ioData->numParamPackets != 0 ||
            ioData->numInputMessages != 0 || mEngine.GetOutputPackets().PendingParams() != 0)
            return 0;
        uint32_t b = 0;
        bool silenced = false;
        // Idle blocks skip the engine's module protocol, several at once where the engine can;
        // the first block that is not one takes the whole way.
        if constexpr (RunsIdleBlocks<TEngine>)
        {
            if (CanRender(*ioData))
            {
                const BlockFlushScope flushDenormals;
                const dsp::ModuleProcessContext record = MakeContext(*ioData);
                SilenceOutputs(*ioData);
                silenced = true;
                while (b < inBlocks)
                {
                    ClearEventQueues();
                    const uint32_t ran = RunIdleRecords(*ioData, record, inBlocks - b);
                    if (ran == 0)
                        break;
                    b += ran;
                    if (!IsQuietBlock(*ioData))
                        return b;
                }
            }
        }
        for (; b < inBlocks; ++b)
        {
            ClearEventQueues();
            ProcessRecord(ioData, silenced || b != 0);
            if (!IsQuietBlock(*ioData))
                return b + 1;
        }
        return inBlocks;
    }

    // --- outside the interface --------------------------------------------------------------

    // Message side: logs what the audio thread had to drop since the last report.
    void ReportDroppedItems() noexcept
    {
        try
        {
            ReportDroppedMidiEvents(mDroppedMidiEvents.exchange(0));
            ReportFailedAudioCalls(mFailedAudioCalls.exchange(0));
            ReportNonFiniteOutput(mNonFiniteOutputBlocks.exchange(0));
            mEngine.GetOutputPackets().ReportDrops();
        }
        catch (...)
        {
        }
    }

    // The seed every random source of the engine was derived from.
    uint32_t GetEngineSeed() const { return mSeedScope.GetEngineSeed(); }
    uint64_t GetDroppedMidiEventCount() const { return mDroppedMidiEvents.load(); }
    // Output blocks replaced by silence because they held NaN or Inf, not yet reported.
    uint64_t GetNonFiniteOutputCount() const { return mNonFiniteOutputBlocks.load(); }
    bool IsPrepared() const { return mPrepared; }
    uint32_t GetPreparedBlockSize() const { return mBlockSize; }
    TEngine& GetEngine() { return mEngine; }
    // The queue the engine writes its MIDI output into during a block.
    MidiEventQueue& GetMidiOutputQueue() { return mMidiOut; }
    const MidiEventQueue& GetMidiInputQueue() const { return mMidiIn; }

private:
    static Info_V5* NewInfo()
    {
        auto* info = new Info_V6;
        info->mInterfaceVersion = kProcessorInterfaceVersion;
        info->mMinSampleRate = kMinSupportedSampleRate;
        info->mMaxSampleRate = 384000.0f;
        return info;
    }

    bool RequestToolTip(float inValue)
    {
        // Checked before the conversion: a negative or NaN value has no integer.
        if (std::isnan(inValue) || inValue < 0.0f)
            return false;
        if (inValue >= static_cast<float>(kParameterCount))
            return true;
        const auto id = static_cast<uint32_t>(inValue);
        std::memset(mToolTipText, 0, sizeof(mToolTipText));
        if (id < kNumEngineParams)
            mEngine.GetTooltipText(id, kToolTipTextSize, mToolTipText);
        mToolTipText[kToolTipTextSize - 1] = '\0';
        mToolTipPending = true;
        return true;
    }

    bool IsEngineOutputSilent() const
    {
        if constexpr (requires(const TEngine& inEngine) { inEngine.IsOutputSilent(); })
            return mEngine.IsOutputSilent();
        else
            return false;
    }

    // The engine's own guard passed every sample of its last block's outputs.
    bool IsEngineOutputChecked() const
    {
        if constexpr (requires(const TEngine& inEngine) { inEngine.IsOutputChecked(); })
            return mEngine.IsOutputChecked();
        else
            return false;
    }

    // One block; inOutputsZero: the record's outputs hold zeros already (the engine may leave
    // them as they are).
    bool ProcessRecord(TalveskProcessData* ioData, bool inOutputsZero)
    {
        const BlockFlushScope flushDenormals;
        try
        {
            if (ioData == nullptr)
                return false;
            if (!inOutputsZero)
                SilenceOutputs(*ioData);
            ioData->outputSilent = 1;
            if (!mPrepared)
                return false;

            bool rendered = false;
            if (CanRender(*ioData))
            {
                // Silenced above or left so by the block before.
                if constexpr (requires(TEngine& ioEngine) { ioEngine.SetOutputsHoldZeros(true); })
                    mEngine.SetOutputsHoldZeros(true);
                dsp::ModuleProcessContext context = MakeContext(*ioData);
                rendered = dsp::RunModuleBlock(mEngine, context);
                GuardOutputs(*ioData, rendered);
            }
            TakeMidiOutput(*ioData);
            return rendered;
        }
        catch (...)
        {
            return CaughtOnAudioThread();
        }
    }

    // Idle blocks on a record that rendered as one just before (its outputs hold those zeros),
    // as many at a time as the engine runs, with the results ProcessRecord would have left
    // after the last. Answers how many ran; 0, with nothing run, when the engine needs the
    // whole protocol for the next one.
    [[gnu::hot]] uint32_t RunIdleRecords(TalveskProcessData& ioData,
                                         const dsp::ModuleProcessContext& inRecord,
                                         uint32_t inBlocks)
    {
        uint32_t ran = 0;
        try
        {
            bool rendered = true;
            ran = mEngine.RunIdleBlocks(inRecord, inBlocks, rendered);
            if (ran == 0)
                return 0;
            ioData.outputSilent = 1;
            // Every block before the last rendered silent. A guard that is not fading in
            // passes a silent block unchanged, so a run of owed blocks costs one test, not one
            // call per block.
            if (mOutputGuard.IsFadingIn())
                for (uint32_t b = 1; b < ran; ++b)
                    mOutputGuard.PassSilentBlock(ioData.outputs, ioData.numOutputs,
                                                 ioData.numFrames);
            GuardOutputs(ioData, rendered);
            TakeMidiOutput(ioData);
        }
        catch (...)
        {
            CaughtOnAudioThread();
        }
        return std::max(ran, 1u);
    }

    // The host never receives NaN or infinity: such a block becomes silence, the engine's
    // state is cleared and the sound fades back in. A block the engine knows to be zeros has
    // nothing to scan.
    void GuardOutputs(TalveskProcessData& ioData, bool inRendered)
    {
        if (inRendered && IsEngineOutputSilent())
        {
            mOutputGuard.PassSilentBlock(ioData.outputs, ioData.numOutputs, ioData.numFrames);
            return;
        }
        // The guard may fade the sound back in: only a known-silent block is reported as one.
        ioData.outputSilent = 0;
        // A block the engine's guard passed needs no second scan (a fade-in still takes the
        // whole check, which then only scales).
        if (inRendered && IsEngineOutputChecked() && !mOutputGuard.IsFadingIn())
            return;
        if (!mOutputGuard.Check(ioData.outputs, ioData.numOutputs, ioData.numFrames))
        {
            mNonFiniteOutputBlocks.fetch_add(1, std::memory_order_relaxed);
            mEngine.Reconfigure(false);
        }
    }

    void TakeMidiOutput(TalveskProcessData& ioData)
    {
        ioData.numMidiOutputPackets = ConvertMidiOutput(mMidiOut, mMidiPackets.data());
        ioData.midiOutputPackets = mMidiPackets.data();
        if (ioData.midiOutputSlots == nullptr)
            return;
        const uint32_t slots = std::min<uint32_t>(ioData.numMidiOutputSlots,
                                                  static_cast<uint32_t>(mSlotQueues.size()));
        for (uint32_t j = 0; j < slots; ++j)
        {
            ioData.midiOutputSlots[j].count =
                ConvertMidiOutput(mSlotQueues[j], mSlotPackets[j].data());
            ioData.midiOutputSlots[j].packets = mSlotPackets[j].data();
        }
    }

    // Silent, and nothing for the caller to pick up after the block.
    bool IsQuietBlock(const TalveskProcessData& inData)
    {
        if (inData.outputSilent == 0 || inData.numMidiOutputPackets != 0 ||
            mEngine.GetOutputPackets().PendingParams() != 0)
            return false;
        if (inData.midiOutputSlots != nullptr)
        {
            const uint32_t slots = std::min<uint32_t>(inData.numMidiOutputSlots,
                                                      static_cast<uint32_t>(mSlotQueues.size()));
            for (uint32_t j = 0; j < slots; ++j)
                if (inData.midiOutputSlots[j].count != 0)
                    return false;
        }
        return true;
    }

    static void SilenceOutputs(const TalveskProcessData& inData)
    {
        if (inData.outputs != nullptr)
        {
            for (uint32_t c = 0; c < inData.numOutputs; ++c)
            {
                if (float* out = inData.outputs[c])
                    std::memset(out, 0, sizeof(float) * inData.numFrames);
            }
        }
        if (inData.feedbackBuffers != nullptr)
        {
            const uint32_t count = std::min(inData.numFeedbackBuffers, kMaxFeedbackBuffers);
            const uint32_t frames =
                std::min(inData.numFrames, TalveskProcessData::kFeedbackBufferLength);
            for (uint32_t c = 0; c < count; ++c)
            {
                if (float* buffer = inData.feedbackBuffers[c])
                    std::memset(buffer, 0, sizeof(float) * frames);
            }
        }
    }

    static bool HasChannels(float* const* inTable, uint32_t inCount)
    {
        if (inCount == 0)
            return true;
        if (inTable == nullptr)
            return false;
        for (uint32_t c = 0; c < inCount; ++c)
        {
            if (inTable[c] == nullptr)
                return false;
        }
        return true;
    }

    // The engine writes every output channel it declares over its whole block, four samples at
    // a time, so the record must carry exactly those channels and a block it was sized for.
    bool CanRender(const TalveskProcessData& inData) const
    {
        const auto engineOutputs = static_cast<uint32_t>(std::max(mEngine.GetNumOutputs(), 0));
        const auto engineInputs = static_cast<uint32_t>(std::max(mEngine.GetNumInputs(), 0));
        return inData.numFrames <= mBlockSize && inData.numFrames % 4 == 0 &&
               inData.numOutputs == engineOutputs && inData.numInputs <= engineInputs &&
               inData.numAuxInputs <= 2 && HasChannels(inData.outputs, inData.numOutputs) &&
               HasChannels(inData.inputs, inData.numInputs) &&
               HasChannels(inData.auxInputs, inData.numAuxInputs);
    }

    dsp::ModuleProcessContext MakeContext(const TalveskProcessData& inData)
    {
        dsp::ModuleProcessContext context;
        context.inputs = inData.inputs;
        context.auxInputs = inData.auxInputs;
        context.outputs = inData.outputs;
        context.feedbacks = inData.feedbackBuffers;
        context.midiIn = &mMidiIn;
        context.midiOut = &mMidiOut;
        context.numInputs = inData.numInputs;
        context.numAuxInputs = inData.numAuxInputs;
        context.numOutputs = inData.numOutputs;
        context.numFeedbacks = std::min(inData.numFeedbackBuffers, kMaxFeedbackBuffers);
        context.numFrames = inData.numFrames;
        const float tempo = inData.transport.tempo;
        context.tempo = std::isfinite(tempo) && tempo > 0.0f ? tempo : 120.0f;
        const float position = inData.songPosition;
        context.songPosition = std::isfinite(position) ? position : 0.0f;
        context.isPlaying = inData.transport.playing;
        context.offline = inData.transport.offline == 1 ? 1u : 0u;
        context.reserved0 = inData.jumpOffset;
        context.reserved1 = inData.jumpPosition;
        return context;
    }

    // Channel messages only, at most one packet per queue entry.
    static uint32_t ConvertMidiOutput(const MidiEventQueue& inQueue, TalveskMIDIPacket* outPackets)
    {
        uint32_t count = 0;
        const uint32_t size = inQueue.Size();
        for (uint32_t i = 0; i < size && count < kMaxMidiOutputPackets; ++i)
        {
            const EngineMidiEvent& event = inQueue.events[i];
            if (event.type != kMidiEventChannelMessage)
                continue;
            TalveskMIDIPacket& packet = outPackets[count++];
            packet.status = event.status;
            packet.data1 = event.data1;
            packet.data2 = event.data2;
            packet.zero = 0;
            packet.sampleOffset = 0;
            packet.length = 3;
        }
        return count;
    }

    bool Caught(const char* inOperation) noexcept
    {
        try
        {
            throw;
        }
        catch (const std::exception& e)
        {
            LogCaughtException(inOperation, e.what());
        }
        catch (...)
        {
            LogCaughtException(inOperation, nullptr);
        }
        return false;
    }

    // Nothing is logged on the audio thread: the failure is counted and reported later.
    bool CaughtOnAudioThread() noexcept
    {
        mFailedAudioCalls.fetch_add(1, std::memory_order_relaxed);
        return false;
    }

    Info_V6* mInfoV6; // the information object of the interface chain, seen as what it is
    // What every block reads ahead of the engine's hundreds of kilobytes, beside the object's
    // start: the quiet path then touches few pages. (The queues' counts lead them.)
    bool mToolTipPending = false;
    bool mPrepared = false;
    uint32_t mBlockSize = 0;
    std::atomic<uint64_t> mDroppedMidiEvents{0};
    std::atomic<uint64_t> mFailedAudioCalls{0};
    std::atomic<uint64_t> mNonFiniteOutputBlocks{0};
    dsp::NonFiniteGuard mOutputGuard;
    std::vector<MidiEventQueue> mSlotQueues;
    std::vector<MidiPacketArray> mSlotPackets;
    MidiEventQueue mMidiIn;
    MidiEventQueue mMidiOut;
    // Open while mEngine is built (the constructor body closes it), so that every random
    // source of the engine derives from the one engine seed.
    dsp::EngineSeedScope mSeedScope{ResolveEngineSeed()};
    dsp::ModuleParam::RegistryHold mRegistryHold;
    TEngine mEngine;
    MidiPacketArray mMidiPackets{};
    MessagePacket mToolTipReply;
    char mToolTipText[kToolTipTextSize] = {};
};
} // namespace Talvesk::Processor
