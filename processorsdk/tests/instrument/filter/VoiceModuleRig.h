#pragma once
// Channel buffers and a process context for driving one instrument module block by block in
// tests. Inputs carry connection flags beside them, as the engine wires them; none is connected
// until marked.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/dsp/ModuleProcessContext.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace Talvesk::Test
{
class VoiceModuleRig
{
public:
    VoiceModuleRig(uint32_t inInputs, uint32_t inOutputs, uint32_t inBlockSize)
        : mBlockSize(inBlockSize), mStride(dsp::RoundedBlockSize(inBlockSize) + 8),
          mStorage(static_cast<size_t>(inInputs + inOutputs) * mStride, 0.0f), mInputs(inInputs),
          mOutputs(inOutputs), mConnected(inInputs, nullptr)
    {
        for (uint32_t k = 0; k < inInputs; ++k)
            mInputs[k] = Channel(k);
        for (uint32_t k = 0; k < inOutputs; ++k)
            mOutputs[k] = Channel(inInputs + k);
    }

    uint32_t BlockSize() const { return mBlockSize; }
    float* In(uint32_t inChannel) { return mInputs[inChannel]; }
    float* Out(uint32_t inChannel) { return mOutputs[inChannel]; }
    // Removes an input channel (the module sees a null pointer).
    void Disconnect(uint32_t inChannel) { mInputs[inChannel] = nullptr; }
    // Marks an input as routed (as the modulation matrix flags a destination) or not.
    void Mark(uint32_t inChannel, bool inRouted)
    {
        mConnected[inChannel] = inRouted ? &dsp::kAlwaysConnected : nullptr;
    }
    void Fill(uint32_t inChannel, float inValue)
    {
        std::fill(Channel(inChannel), Channel(inChannel) + mBlockSize, inValue);
    }
    // A routed modulation input holding inValue.
    void Modulate(uint32_t inChannel, float inValue)
    {
        Mark(inChannel, true);
        Fill(inChannel, inValue);
    }

    dsp::ModuleProcessContext Context(uint32_t inFrames)
    {
        dsp::ModuleProcessContext context;
        context.inputs = mInputs.empty() ? nullptr : mInputs.data();
        context.inputConnected = mConnected.empty() ? nullptr : mConnected.data();
        context.outputs = mOutputs.data();
        context.numInputs = static_cast<uint32_t>(mInputs.size());
        context.numOutputs = static_cast<uint32_t>(mOutputs.size());
        context.numFrames = inFrames;
        context.tempo = mTempo;
        return context;
    }
    void SetTempo(float inTempo) { mTempo = inTempo; }

    // One block by the module protocol.
    bool Run(dsp::Module& ioModule) { return Run(ioModule, mBlockSize); }
    bool Run(dsp::Module& ioModule, uint32_t inFrames)
    {
        dsp::ModuleProcessContext context = Context(inFrames);
        return dsp::RunModuleBlock(ioModule, context);
    }

    // Renders inLength samples of output inOutput. inBeforeBlock(offset) may fill the inputs for
    // the block that starts at that sample.
    std::vector<float> Render(dsp::Module& ioModule, size_t inLength, uint32_t inOutput = 0,
                              const std::function<void(size_t)>& inBeforeBlock = {})
    {
        std::vector<float> result;
        result.reserve(inLength + mBlockSize);
        for (size_t offset = 0; offset < inLength; offset += mBlockSize)
        {
            if (inBeforeBlock)
                inBeforeBlock(offset);
            Run(ioModule);
            result.insert(result.end(), Out(inOutput), Out(inOutput) + mBlockSize);
        }
        result.resize(inLength);
        return result;
    }

    // Renders a signal through input inInput, block by block.
    std::vector<float> Filter(dsp::Module& ioModule, std::span<const float> inSignal,
                              uint32_t inInput = 0, uint32_t inOutput = 0)
    {
        return Render(ioModule, inSignal.size(), inOutput,
                      [&](size_t inOffset)
                      {
                          float* in = Channel(inInput);
                          for (uint32_t i = 0; i < mBlockSize; ++i)
                              in[i] =
                                  inOffset + i < inSignal.size() ? inSignal[inOffset + i] : 0.0f;
                      });
    }

private:
    // Channel k's first sample; 16-byte aligned.
    float* Channel(uint32_t inIndex) { return mStorage.data() + inIndex * mStride + 4; }

    uint32_t mBlockSize;
    uint32_t mStride;
    dsp::AlignedFloatVector mStorage;
    std::vector<float*> mInputs;
    std::vector<float*> mOutputs;
    std::vector<const bool*> mConnected;
    float mTempo = 120.0f;
};
} // namespace Talvesk::Test
