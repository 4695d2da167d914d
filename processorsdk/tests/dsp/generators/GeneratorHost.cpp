#include "processorsdk/tests/dsp/generators/GeneratorHost.h"

#include <cmath>

namespace Talvesk::Test
{
GeneratorHost::GeneratorHost(float inSampleRate, uint32_t inBlockSize, uint32_t inNumInputs,
                             uint32_t inNumOutputs)
    : mSampleRate(inSampleRate), mBlockSize(inBlockSize)
{
    mInputStore.assign(inNumInputs, std::vector<float>(inBlockSize, 0.0f));
    mOutputStore.assign(inNumOutputs, std::vector<float>(inBlockSize, 0.0f));
    for (auto& channel : mInputStore)
        mInputs.push_back(channel.data());
    for (auto& channel : mOutputStore)
        mOutputs.push_back(channel.data());
    mConnected.assign(inNumInputs, nullptr);
    mTraces.assign(inNumOutputs, {});
}

void GeneratorHost::Initialize(dsp::Module& ioModule) const
{
    ioModule.Initialize(mSampleRate, mBlockSize);
}

void GeneratorHost::ConnectInput(uint32_t inChannel, float inValue)
{
    std::vector<float>& channel = mInputStore.at(inChannel);
    mConnected[inChannel] = &dsp::kAlwaysConnected;
    std::fill(channel.begin(), channel.end(), inValue);
}

void GeneratorHost::DisconnectInput(uint32_t inChannel)
{
    std::vector<float>& channel = mInputStore.at(inChannel);
    mConnected[inChannel] = nullptr;
    std::fill(channel.begin(), channel.end(), 0.0f);
}

void GeneratorHost::RunBlock(dsp::Module& ioModule)
{
    dsp::ModuleProcessContext context;
    context.inputs = mInputs.data();
    context.inputConnected = mConnected.data();
    context.numInputs = static_cast<uint32_t>(mInputs.size());
    context.outputs = mOutputs.data();
    context.numOutputs = static_cast<uint32_t>(mOutputs.size());
    context.numFrames = mBlockSize;
    context.tempo = tempo;
    context.songPosition = songPosition;
    context.isPlaying = playing ? 1 : 0;
    dsp::RunModuleBlock(ioModule, context);
    for (size_t c = 0; c < mOutputs.size(); ++c)
        mTraces[c].insert(mTraces[c].end(), mOutputs[c], mOutputs[c] + mBlockSize);
    if (playing)
        songPosition += static_cast<float>(BeatsPerBlock());
}

void GeneratorHost::Run(dsp::Module& ioModule, size_t inBlocks)
{
    for (size_t b = 0; b < inBlocks; ++b)
        RunBlock(ioModule);
}

size_t GeneratorHost::BlocksFor(double inSeconds) const
{
    return static_cast<size_t>(
        std::ceil(inSeconds * static_cast<double>(mSampleRate) / mBlockSize));
}

void GeneratorHost::ClearTraces()
{
    for (auto& trace : mTraces)
        trace.clear();
}

double GeneratorHost::BeatsPerBlock() const
{
    return static_cast<double>(mBlockSize) * static_cast<double>(tempo) / 60.0 /
           static_cast<double>(mSampleRate);
}

bool TraceGenerator::GenerateBlock(dsp::ModuleProcessContext& ioContext)
{
    for (uint32_t i = 0; i < ioContext.numFrames; ++i)
    {
        phases.push_back(GetPhaseBuffer()[i]);
        cycleStarts.push_back(GetCycleStartBuffer()[i]);
        cycleCounts.push_back(GetCycleCountBuffer()[i]);
    }
    return true;
}

std::vector<size_t> TraceGenerator::CycleStarts() const
{
    return FlagIndices(cycleStarts);
}

std::vector<size_t> FlagIndices(const std::vector<float>& inFlags)
{
    std::vector<size_t> indices;
    for (size_t i = 0; i < inFlags.size(); ++i)
        if (inFlags[i] > 0.5f)
            indices.push_back(i);
    return indices;
}

std::vector<size_t> Gaps(const std::vector<size_t>& inIndices)
{
    std::vector<size_t> gaps;
    for (size_t i = 1; i < inIndices.size(); ++i)
        gaps.push_back(inIndices[i] - inIndices[i - 1]);
    return gaps;
}
} // namespace Talvesk::Test
