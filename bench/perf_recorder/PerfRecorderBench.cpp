// What the audio thread pays to hand one block's timing to the performance recorder: the ring's
// push alone, and the recorder's push while its worker thread drains. A full ring (the worker
// behind) is drained in place so that every iteration measures a push that stores.
#include <benchmark/benchmark.h>

#include <memory>

#include "jucetalvesklib/src/debug/PerformanceManagerImpl.h"

namespace
{
using namespace Talvesk::JuceTalveskLib::Performance;

AudioProcessingStats Block()
{
    AudioProcessingStats stats;
    stats.mTotalMs = 0.8f;
    stats.mSlotTimes[0] = 0.1f;
    stats.mNumSamples = 480;
    stats.mSampleRate = 48000.0f;
    return stats;
}

void BM_RingPush(benchmark::State& ioState)
{
    auto queue = std::make_unique<RecordQueue<AudioProcessingStats>>();
    const AudioProcessingStats block = Block();
    int64_t drains = 0;
    for (auto _ : ioState)
    {
        if (!queue->Push(block))
        {
            queue->Drain([](const AudioProcessingStats&) {});
            ++drains;
        }
    }
    ioState.counters["drains"] = static_cast<double>(drains);
}
BENCHMARK(BM_RingPush);

void BM_RecorderPushWithWorker(benchmark::State& ioState)
{
    PerformanceManagerImpl recorder;
    const AudioProcessingStats block = Block();
    int64_t refused = 0;
    for (auto _ : ioState)
    {
        if (!recorder.PushAudioProcessingStats(block))
        {
            ++refused;
            recorder.DrainQueues();
        }
    }
    ioState.counters["refused"] = static_cast<double>(refused);
}
BENCHMARK(BM_RecorderPushWithWorker);

} // namespace

BENCHMARK_MAIN();
