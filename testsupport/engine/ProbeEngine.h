#pragma once
// A stand-in engine that records what the adapter hands it and produces output on request, so
// the adapter's side of every exchange can be observed.
#include "basictools/math/ScopedFlushDenormals.h"
#include "processorsdk/tools/processor/DsplibProcessor.h"
#include "testsupport/engine/StandInEngine.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace Talvesk::Processor::Test
{
class ProbeEngine : public StandInEngine
{
public:
    ProbeEngine()
    {
        lastMidiIn.reserve(MidiEventQueue::kCapacity);
        midiPerBlock.reserve(1024);
    }

    // What the last PrepareBlock saw.
    dsp::ModuleProcessContext lastContext;
    std::vector<EngineMidiEvent> lastMidiIn;
    uint32_t processedBlocks = 0;
    std::vector<uint32_t> midiPerBlock; // events seen by each block, up to its reserved size
    bool denormalsFlushed = false;      // during the last block
    uint32_t flushes = 0;
    uint32_t initializeCalls = 0;

    // Behaviour switches.
    bool prepareAnswer = true;
    bool throwInProcess = false;
    bool throwInSetParam = false;
    bool throwInInitialize = false;
    float fixedReadBack = 0.0f;
    bool useFixedReadBack = false;
    uint32_t latency = 0;
    std::string tooltipText;
    std::string longNameSuffix; // appended to the name of parameter 7
    bool emptyNameForParam3 = false;
    std::vector<uint8_t> dataBlock; // exposed as parameter 11's data
    // Written into the engine's MIDI output queue during the block.
    std::vector<EngineMidiEvent> midiOutToWrite;
    uint32_t midiOutCountOverride = 0;
    uint32_t paramPacketsToPush = 0;
    float outputLevel = 0.0f; // a constant written to both outputs when not 0

    void Initialize(float inSampleRate, uint32_t inBlockSize) override
    {
        ++initializeCalls;
        if (throwInInitialize)
            throw std::runtime_error("initialise failed");
        StandInEngine::Initialize(inSampleRate, inBlockSize);
    }
    void Flush() override { ++flushes; }
    bool SetParamNormalized(uint32_t inIndex, float inValue) override
    {
        if (throwInSetParam)
            throw std::runtime_error("set failed");
        return StandInEngine::SetParamNormalized(inIndex, inValue);
    }
    float GetParamNormalized(uint32_t inIndex) override
    {
        return useFixedReadBack ? fixedReadBack : StandInEngine::GetParamNormalized(inIndex);
    }
    void GetParameterName(uint32_t inIndex, dsp::ParamNameBuffer& outBuffer) override
    {
        if (inIndex == 3 && emptyNameForParam3)
            return;
        StandInEngine::GetParameterName(inIndex, outBuffer);
        if (inIndex == 7)
            outBuffer.Append(longNameSuffix);
    }
    bool PrepareBlock(dsp::ModuleProcessContext& ioContext) override
    {
        lastContext = ioContext;
        lastMidiIn.clear();
        if (ioContext.midiIn)
            lastMidiIn.assign(ioContext.midiIn->events,
                              ioContext.midiIn->events + ioContext.midiIn->Size());
        return prepareAnswer;
    }
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        if (throwInProcess)
            throw std::runtime_error("block failed");
        ++processedBlocks;
        if (midiPerBlock.size() < midiPerBlock.capacity())
            midiPerBlock.push_back(ioContext.midiIn ? ioContext.midiIn->Size() : 0);
        denormalsFlushed = ScopedFlushDenormals::IsActive();
        for (uint32_t c = 0; c < ioContext.numOutputs; ++c)
            for (uint32_t i = 0; i < ioContext.numFrames; ++i)
                ioContext.outputs[c][i] = outputLevel;
        if (ioContext.midiOut)
        {
            for (const EngineMidiEvent& event : midiOutToWrite)
                ioContext.midiOut->Push(event);
            if (midiOutCountOverride != 0)
                ioContext.midiOut->count = midiOutCountOverride;
        }
        for (uint32_t i = 0; i < paramPacketsToPush; ++i)
            GetOutputPackets().PushParam(i, 0.5f);
        return true;
    }
    void GetTooltipText(uint32_t, uint32_t inCapacity, char* outText)
    {
        if (inCapacity == 0)
            return;
        // Deliberately ignores the capacity's last byte rule: the adapter must terminate.
        const size_t n = std::min<size_t>(tooltipText.size(), inCapacity);
        std::memcpy(outText, tooltipText.data(), n);
        if (n < inCapacity)
            outText[n] = '\0';
    }
    uint32_t GetLatency() const
    {
        return latency;
    }
    ParamDataBlock GetParamDataBlock(uint32_t inId) const
    {
        if (inId == 11 && !dataBlock.empty())
            return {dataBlock.size(), dataBlock.data()};
        return {};
    }
    bool AcceptParamData(uint32_t inId, const void*, uint32_t)
    {
        return inId == 11;
    }
};

using ProbeProcessor = DsplibProcessor<ProbeEngine, 1>;
using StandInProcessor = DsplibProcessor<StandInEngine, 1>;
} // namespace Talvesk::Processor::Test
