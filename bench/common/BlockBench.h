#pragma once
// Pieces the effect benchmarks share: channel tables with their connection flags, the noise
// source that feeds them, and the block-time counters every program reports.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Talvesk::Bench
{
// Channel storage with a connection flag per channel; channels from inModulatedFrom on count as
// connected modulation inputs.
struct Channels
{
    Channels(uint32_t inCount, uint32_t inBlock, uint32_t inModulatedFrom);

    std::vector<std::vector<float>> storage;
    std::vector<float*> table;
    std::vector<const bool*> connected;
};

// One xorshift step; answers the new state.
uint32_t NextNoise(uint32_t& ioState);

// Fills the first inNumInputs channels for block number inBlock: channels below inAudioInputs
// get noise whose level wanders (so detectors and gains keep working), the others a slow sweep.
void FillBlockInputs(Channels& ioInputs, uint32_t inNumInputs, uint32_t inAudioInputs,
                     uint32_t inBlockSize, uint64_t inBlock, uint32_t& ioNoise);

// The time of each timed block, up to a capacity fixed at construction (no allocation while
// the benchmark runs).
class BlockTimes
{
public:
    explicit BlockTimes(size_t inCapacity) { mTimes.reserve(inCapacity); }

    void Add(double inSeconds)
    {
        if (mTimes.size() < mTimes.capacity())
            mTimes.push_back(inSeconds);
    }

    // rt_factor = seconds of audio per second of processing; p999_block_us = the block time
    // 99.9 % of blocks stay under; budget_us = one block of audio (inAudioSeconds long).
    void Report(benchmark::State& ioState, double inAudioSeconds);

private:
    std::vector<double> mTimes;
};
} // namespace Talvesk::Bench
