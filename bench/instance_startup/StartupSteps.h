#pragma once
// Start-up steps measured one after the other: the wall time, the CPU time of the whole process
// (an instance's initialize runs on the plug-in's message thread, not the caller's) and the
// resident size each step added, reported as <prefix>_<step>_ms, _cpu_ms and _MiB counters with
// their totals, and the C library's heap bytes in use it added (every thread's heap and the blocks
// mapped on their own), as _heap_MiB: the resident size misses what reuses freed room. Under
// callgrind each step is also a dump of its own, named after the step, and what a restart leaves
// out is dropped from the counts too. Shared by the start-up benchmarks.
#include "testsupport/src/ResidentMemory.h"

#include <benchmark/benchmark.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <malloc.h>
#include <sys/resource.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <string>
#include <vector>

namespace Talvesk::Bench
{
inline double ProcessCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

inline double HeapMiB()
{
    const struct mallinfo2 heap = ::mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
}

struct StartupStep
{
    std::string mName;
    double mSeconds = 0.0;
    double mCpuSeconds = 0.0;
    double mMiB = 0.0;
    double mHeapMiB = 0.0;
};

class StepClock
{
public:
    using Clock = std::chrono::steady_clock;

    StepClock() { Restart(); }
    // Ends the step running since the last mark (or restart).
    void Mark(const char* inStep)
    {
        CALLGRIND_DUMP_STATS_AT(inStep);
        const auto now = Clock::now();
        const double cpu = ProcessCpuSeconds();
        const double resident = Test::ResidentMiB();
        const double heap = HeapMiB();
        mSteps.push_back({inStep, std::chrono::duration<double>(now - mMark).count(), cpu - mCpu,
                          resident - mResident, heap - mHeap});
        Restart(); // the measurement's own cost is not charged to the next step
    }
    // Starts the next step here, leaving out what happened since the last mark.
    void Restart()
    {
        CALLGRIND_ZERO_STATS;
        mResident = Test::ResidentMiB();
        mHeap = HeapMiB();
        mCpu = ProcessCpuSeconds();
        mMark = Clock::now();
    }
    void Clear() { mSteps.clear(); }
    const std::vector<StartupStep>& Steps() const { return mSteps; }

private:
    std::vector<StartupStep> mSteps;
    Clock::time_point mMark;
    double mCpu = 0.0;
    double mResident = 0.0;
    double mHeap = 0.0;
};

// Every step's counters and the totals; a step named in inNotCharged is reported but left out
// of the totals (terminate is not part of a start-up).
inline void ReportSteps(benchmark::State& ioState, const std::vector<StartupStep>& inSteps,
                        const std::string& inPrefix, const char* inNotCharged = nullptr)
{
    double seconds = 0.0;
    double cpu = 0.0;
    double mib = 0.0;
    double heap = 0.0;
    for (const StartupStep& step : inSteps)
    {
        std::string name = step.mName;
        for (char& c : name)
            c = c == ' ' ? '_' : c;
        ioState.counters[inPrefix + "_" + name + "_ms"] = 1000.0 * step.mSeconds;
        ioState.counters[inPrefix + "_" + name + "_cpu_ms"] = 1000.0 * step.mCpuSeconds;
        ioState.counters[inPrefix + "_" + name + "_MiB"] = step.mMiB;
        ioState.counters[inPrefix + "_" + name + "_heap_MiB"] = step.mHeapMiB;
        if (inNotCharged != nullptr && step.mName == inNotCharged)
            continue;
        seconds += step.mSeconds;
        cpu += step.mCpuSeconds;
        mib += step.mMiB;
        heap += step.mHeapMiB;
    }
    ioState.counters[inPrefix + "_total_ms"] = 1000.0 * seconds;
    ioState.counters[inPrefix + "_total_cpu_ms"] = 1000.0 * cpu;
    ioState.counters[inPrefix + "_total_MiB"] = mib;
    ioState.counters[inPrefix + "_total_heap_MiB"] = heap;
}

// One real-time block of inFrames stereo samples with no input: an instance's first block.
inline Steinberg::tresult ProcessFirstBlock(Steinberg::Vst::IAudioProcessor& ioProcessor,
                                            Steinberg::int32 inFrames)
{
    using namespace Steinberg::Vst;
    std::vector<float> left(static_cast<size_t>(inFrames)), right(static_cast<size_t>(inFrames));
    float* channels[2] = {left.data(), right.data()};
    AudioBusBuffers bus{};
    bus.numChannels = 2;
    bus.channelBuffers32 = channels;
    ProcessData data;
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = inFrames;
    data.numOutputs = 1;
    data.outputs = &bus;
    return ioProcessor.process(data);
}
} // namespace Talvesk::Bench
