// The bundle's editor in JUCE's VST3 hosting on an X display (run it under Xvfb: Mesa's
// llvmpipe draws): the time from asking for the editor to its first frame on screen, and the
// frames it draws at its 50 fps while idle: their interval and the CPU time per frame.
//
// Frames are counted at the OpenGL buffer swap: this program exports glXSwapBuffers, so the
// plug-in's calls reach it first; it notes the time and the calling thread's CPU time and hands
// the call on to the library.
#include "kelvane/tests/juce_host/JuceHostScreen.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/MessagePump.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
struct Swap
{
    double mWallMs = 0.0;
    double mThreadCpuMs = 0.0;
};

double NowMs(clockid_t inClock)
{
    timespec t{};
    clock_gettime(inClock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::mutex gSwapsMutex;
std::vector<Swap> gSwaps;

void ClearSwaps()
{
    std::lock_guard lock(gSwapsMutex);
    gSwaps.clear();
}
std::vector<Swap> Swaps()
{
    std::lock_guard lock(gSwapsMutex);
    return gSwaps;
}
} // namespace

extern "C" __attribute__((visibility("default"))) void glXSwapBuffers(void* inDisplay,
                                                                        unsigned long inDrawable)
{
    using Real = void (*)(void*, unsigned long);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    {
        std::lock_guard lock(gSwapsMutex);
        gSwaps.push_back({NowMs(CLOCK_MONOTONIC), NowMs(CLOCK_THREAD_CPUTIME_ID)});
    }
    if (real != nullptr)
        real(inDisplay, inDrawable);
}

namespace
{
namespace KvTest = ::Talvesk::Test;

std::unique_ptr<juce::AudioPluginInstance> CreateInstance()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, BuildPaths::kKelvaneBundle);
    if (types.isEmpty())
        return nullptr;
    juce::String error;
    return format.createInstanceFromDescription(*types[0], 48000.0, 512, error);
}

std::unique_ptr<juce::AudioProcessorEditor> ShowEditor(juce::AudioPluginInstance& ioInstance)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor(ioInstance.createEditor());
    if (editor == nullptr)
        return nullptr;
    editor->setTopLeftPosition(0, 0);
    editor->addToDesktop(0);
    editor->setTopLeftPosition(0, 0);
    editor->setVisible(true);
    return editor;
}

// From asking the hosted instance for its editor (the host's createView and attach) to the
// first buffer swap of its window.
void BM_EditorOpenToFirstFrame(benchmark::State& ioState)
{
    auto instance = CreateInstance();
    if (instance == nullptr)
    {
        ioState.SkipWithError("the bundle did not load");
        return;
    }
    for (auto _ : ioState)
    {
        ClearSwaps();
        const double start = NowMs(CLOCK_MONOTONIC);
        auto editor = ShowEditor(*instance);
        if (editor == nullptr || !KvTest::PumpUntil([] { return !Swaps().empty(); }))
        {
            ioState.SkipWithError("no frame");
            return;
        }
        ioState.SetIterationTime((Swaps().front().mWallMs - start) / 1e3);
        editor.reset();
        KvTest::PumpMessages(100);
    }
}
BENCHMARK(BM_EditorOpenToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The open editor for 100 steps of 20 ms a round, left alone (inArgument 0) or with the host sweeping
// the cutoff every 20 ms (1): the frames drawn, their mean and largest interval, and the CPU
// time per frame of the rendering thread and of the whole process.
void BM_FramesAt50Fps(benchmark::State& ioState)
{
    auto instance = CreateInstance();
    auto editor = instance != nullptr ? ShowEditor(*instance) : nullptr;
    if (editor == nullptr || !KvTest::PumpUntil([] { return !Swaps().empty(); }))
    {
        ioState.SkipWithError("no frame");
        return;
    }
    juce::AudioProcessorParameter* cutoff = nullptr;
    for (auto* param : instance->getParameters())
        if (param->getName(64) == "Cutoff")
            cutoff = param;
    const bool sweep = ioState.range(0) != 0;
    if (sweep && cutoff == nullptr)
    {
        ioState.SkipWithError("no cutoff parameter");
        return;
    }
    KvTest::PumpMessages(500);
    double frames = 0.0, intervals = 0.0, intervalSum = 0.0, intervalMax = 0.0, renderCpu = 0.0;
    double processCpu = 0.0, seconds = 0.0;
    for (auto _ : ioState)
    {
        ClearSwaps();
        const double cpuStart = NowMs(CLOCK_PROCESS_CPUTIME_ID);
        const double wallStart = NowMs(CLOCK_MONOTONIC);
        for (int step = 0; step < 100; ++step)
        {
            if (sweep)
                cutoff->setValueNotifyingHost(0.5f + 0.4f * std::sin(static_cast<float>(step) * 0.2f));
            KvTest::PumpMessages(20);
        }
        processCpu += NowMs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        seconds += (NowMs(CLOCK_MONOTONIC) - wallStart) / 1e3;
        const std::vector<Swap> swaps = Swaps();
        frames += static_cast<double>(swaps.size());
        for (size_t i = 1; i < swaps.size(); ++i)
        {
            const double interval = swaps[i].mWallMs - swaps[i - 1].mWallMs;
            intervals += 1.0;
            intervalSum += interval;
            intervalMax = std::max(intervalMax, interval);
            renderCpu += swaps[i].mThreadCpuMs - swaps[i - 1].mThreadCpuMs;
        }
    }
    ioState.counters["frames_per_s"] = frames / seconds;
    ioState.counters["interval_ms"] = intervals > 0.0 ? intervalSum / intervals : 0.0;
    ioState.counters["interval_max_ms"] = intervalMax;
    ioState.counters["render_cpu_ms_per_frame"] = intervals > 0.0 ? renderCpu / intervals : 0.0;
    ioState.counters["process_cpu_ms_per_frame"] = frames > 0.0 ? processCpu / frames : 0.0;
    ioState.counters["process_cpu_ms_per_s"] = processCpu / seconds;
    editor.reset();
    KvTest::PumpMessages(100);
}
BENCHMARK(BM_FramesAt50Fps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int inArgc, char** inArgv)
{
    if (!KvTest::kScreenAtomsMade)
    {
        std::fprintf(stderr, "no X display: run under Xvfb\n");
        return 1;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&inArgc, inArgv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
