#pragma once
// Drives a generator block by block as its parent would (RunModuleBlock), with a host transport
// (tempo, song position, playing) and modulation inputs whose connection flags it sets. Outputs of
// every block are appended to one trace per output channel.
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/dsp/ModuleProcessContext.h"
#include "processorsdk/tools/dsp/generators/IGenerator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::Test
{
class GeneratorHost
{
public:
    explicit GeneratorHost(float inSampleRate = 48000.0f, uint32_t inBlockSize = 48,
                           uint32_t inNumInputs = 3, uint32_t inNumOutputs = 2);

    void Initialize(dsp::Module& ioModule) const;
    // Input inChannel becomes a connected modulation input holding inValue, or an idle one
    // (present, not connected).
    void ConnectInput(uint32_t inChannel, float inValue);
    void DisconnectInput(uint32_t inChannel);

    // One block; the song position moves on by the block when playing (unless held).
    void RunBlock(dsp::Module& ioModule);
    void Run(dsp::Module& ioModule, size_t inBlocks);
    // inBlocks blocks, up to inRun at a time through RunSteadyBlocks where the generator takes
    // them, the others by the protocol; answers how many took the steady way. The traces get
    // the outputs of each block by the protocol and of the last block of each steady run.
    size_t RunSteady(dsp::IGenerator& ioGenerator, size_t inBlocks, uint32_t inRun);
    // One block through RunSteadyBlock, by the protocol when refused; answers whether it took
    // the steady way.
    bool RunSteadyBlock(dsp::IGenerator& ioGenerator);
    // Blocks that cover inSeconds (rounded up).
    size_t BlocksFor(double inSeconds) const;

    const std::vector<float>& Output(uint32_t inChannel) const { return mTraces.at(inChannel); }
    void ClearTraces();

    float SampleRate() const { return mSampleRate; }
    uint32_t BlockSize() const { return mBlockSize; }
    double BeatsPerBlock() const;

    float tempo = 120.0f;
    float songPosition = 0.0f;
    bool playing = false;
    bool holdPosition = false;

private:
    dsp::ModuleProcessContext Context();
    void EndBlock(size_t inBlocks);

    float mSampleRate;
    uint32_t mBlockSize;
    std::vector<std::vector<float>> mInputStore;
    std::vector<std::vector<float>> mOutputStore;
    std::vector<float*> mInputs;
    std::vector<const bool*> mConnected;
    std::vector<float*> mOutputs;
    std::vector<std::vector<float>> mTraces;
};

// A generator that records its step buffers, for phase and cycle-start traces.
class TraceGenerator : public dsp::IGenerator
{
public:
    TraceGenerator() : IGenerator("Trace", 3, 2, 0u) {}

    bool GenerateBlock(dsp::ModuleProcessContext& ioContext) override;

    // Steps whose cycle-start flag is set.
    std::vector<size_t> CycleStarts() const;

    std::vector<float> phases;
    std::vector<float> cycleStarts;
    std::vector<float> cycleCounts;
};

// A trace generator that takes steady blocks (its preparation is the base's alone), several in
// one loop while its outputs are unread (it then records nothing).
class SteadyTraceGenerator : public TraceGenerator
{
public:
    bool PrepareSteadyBlock(dsp::ModuleProcessContext& /*ioContext*/) override { return true; }
    bool RepeatSteadyBlocks(uint32_t /*inBlocks*/) override { return !AreOutputsInUse(); }
};

// A generator in mode inMode, free-running at inHz (the rate parameter spans 0..100 Hz).
void MakeFree(dsp::IGenerator& ioGenerator, int inMode, float inHz);
// Tempo-synced in mode inMode at entry inRateIndex of the synced-rate table, of type inTypeValue.
void MakeSynced(dsp::IGenerator& ioGenerator, int inMode, uint32_t inRateIndex, float inTypeValue);

// Where the two clocks differ ("" when they agree bit for bit): phases, beat position, step
// buffers of the last block, stop and restart state.
std::string ClockDifference(const dsp::IGenerator& inA, const dsp::IGenerator& inB);

// Indices at which inFlags is above 0.5.
std::vector<size_t> FlagIndices(const std::vector<float>& inFlags);
// Differences between consecutive entries.
std::vector<size_t> Gaps(const std::vector<size_t>& inIndices);
} // namespace Talvesk::Test
