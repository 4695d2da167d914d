/*
 * Feeds benchmarks repeatable input and turns their block times into counters. The noise state
 * belongs to the caller, so equal seeds and equal calls give equal blocks.
 */
#include "bench/common/BlockBench.h"

#include "processorsdk/tools/dsp/ModuleProcessContext.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::Bench
{
Channels::Channels(uint32_t inCount, uint32_t inBlock, uint32_t inModulatedFrom)
    : storage(inCount, std::vector<float>(inBlock, 0.0f)), table(inCount),
      connected(inCount, nullptr)
{
    for (uint32_t c = 0; c < inCount; ++c)
    {
        // Points into the inner vector's own buffer; resizing storage later would leave this
        // pointer dangling.
        table[c] = storage[c].data();
        if (c >= inModulatedFrom)
            connected[c] = &dsp::kAlwaysConnected;
    }
}

uint32_t NextNoise(uint32_t& ioState)
{
    // Zero maps to itself, so the state must start nonzero; it then never reaches zero.
    ioState ^= ioState << 13;
    ioState ^= ioState >> 17;
    ioState ^= ioState << 5;
    return ioState;
}

void BlockTimes::Report(benchmark::State& ioState, double inAudioSeconds)
{
    // The flag multiplies by the iteration count and divides by elapsed time, so the value is one
    // iteration's audio.
    ioState.counters["rt_factor"] =
        benchmark::Counter(inAudioSeconds, benchmark::Counter::kIsIterationInvariantRate);
    if (!mTimes.empty())
    {
        // The rank truncates: 1000 times give 998.001, hence index 998, the second largest.
        const auto rank =
            static_cast<std::ptrdiff_t>(static_cast<double>(mTimes.size() - 1) * 0.999);
        std::nth_element(mTimes.begin(), mTimes.begin() + rank, mTimes.end());
        ioState.counters["p999_block_us"] = mTimes[static_cast<std::size_t>(rank)] * 1e6;
    }
    ioState.counters["budget_us"] = inAudioSeconds * 1e6;
}
void FillBlockInputs(Channels& ioInputs, uint32_t inNumInputs, uint32_t inAudioInputs,
                     uint32_t inBlockSize, uint64_t inBlock, uint32_t& ioNoise)
{
    // Swings between 0.05 and 0.5, and bounds the noise samples on both sides of zero.
    const float level =
        0.05f + 0.45f * (0.5f + 0.5f * std::sin(static_cast<float>(inBlock) * 0.01f));
    for (uint32_t c = 0; c < inNumInputs; ++c)
    {
        float* samples = ioInputs.table[c];
        if (c < inAudioInputs)
        {
            for (uint32_t i = 0; i < inBlockSize; ++i)
                samples[i] =
                    (static_cast<float>(NextNoise(ioNoise)) * 2.3283064e-10f - 0.5f) * 2.0f * level;
        }
        else
        {
            // Held for the whole block; adding c offsets neighbouring channels by one radian.
            const float sweep = 0.2f * std::sin(static_cast<float>(inBlock) * 0.003f + c);
            std::fill(samples, samples + inBlockSize, sweep);
        }
    }
}
} // namespace Talvesk::Bench
