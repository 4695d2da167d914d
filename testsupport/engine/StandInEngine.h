#pragma once
// A silent engine with the instrument's parameter space, so that the library, its factory and
// the hosting side can be built and driven before the instrument's own engine exists. It keeps
// every normalised value, names its parameters "StandIn_<id>" and renders silence.
#include "processorsdk/tools/OutputPacketManager.h"
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/processor/ProcessorEngine.h"

#include <array>
#include <cstdint>

namespace Talvesk::Processor
{
class StandInEngine : public dsp::Module
{
public:
    static constexpr uint32_t kParameterCount = 2938;

    StandInEngine() : dsp::Module("", 0, 2) {}

    bool SetParamNormalized(uint32_t inIndex, float inValue) override
    {
        if (inIndex >= kParameterCount)
            return false;
        mValues[inIndex] = inValue;
        return true;
    }
    float GetParamNormalized(uint32_t inIndex) override
    {
        return inIndex < kParameterCount ? mValues[inIndex] : 0.0f;
    }
    void GetParameterName(uint32_t inIndex, dsp::ParamNameBuffer& outBuffer) override
    {
        if (inIndex >= kParameterCount)
            return;
        outBuffer.Append("StandIn_");
        outBuffer.AppendNumber(inIndex);
    }
    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override
    {
        mSampleRate = inSampleRate;
        mBlockSize = inBlockSize;
    }
    void Reset(bool) override {}
    bool PrepareBlock(dsp::ModuleProcessContext&) override { return true; }
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        dsp::SilenceOutputs(ioContext);
        return true;
    }

    // Keeps no data blocks.
    bool AcceptParamData(uint32_t, const void*, uint32_t) { return false; }
    void GetTooltipText(uint32_t, uint32_t inCapacity, char* outText)
    {
        if (inCapacity != 0 && outText != nullptr)
            outText[0] = '\0';
    }
    uint32_t GetLatency() const { return 0; }
    ParamDataBlock GetParamDataBlock(uint32_t) const { return {}; }
    OutputPacketManager<64, 10>& GetOutputPackets() { return mOutputPackets; }

    float GetSampleRate() const { return mSampleRate; }
    uint32_t GetBlockSize() const { return mBlockSize; }

private:
    std::array<float, kParameterCount> mValues{};
    OutputPacketManager<64, 10> mOutputPackets;
    float mSampleRate = 0.0f;
    uint32_t mBlockSize = 0;
};

static_assert(ProcessorEngine<StandInEngine>);
} // namespace Talvesk::Processor
