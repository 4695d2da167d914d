// The host's state calls for a state of 2,000 parameters: getState (gather and write the
// archive) and setState (read it whole on the host's thread; the apply is only posted), over
// the state tests' fake controller; setState from streams that read in small slices, and the
// refusal of streams larger than a state chunk may be.
#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>
#include <public.sdk/source/common/memorystream.h>

#include <sys/resource.h>

#include <string>

#include "testsupport/wrapper/ControllerStateRig.h"
#include "testsupport/wrapper/SliceStream.h"
#include "wrapperlib/src/VST3/ControllerState.h"

namespace
{
using namespace Talvesk::WrapperLib;
using namespace Talvesk::WrapperLib::StateTest;
namespace Test = Talvesk::WrapperLib::Test;

constexpr int kParams = 2000;

void Prepare(FakeStateHost& ioHost)
{
    std::map<std::string, float> values;
    for (int i = 0; i < kParams; ++i)
        values["Param " + std::to_string(i)] = static_cast<float>(i) / kParams;
    ioHost.mManager.SetCurrent(MakePreset("Bench", "Bank", values));
    ioHost.mManager.mParams = values;
}

void BM_GetState(benchmark::State& inState)
{
    juce::ScopedJuceInitialiser_GUI juce;
    FakeStateHost host;
    Prepare(host);
    ControllerState state(host);
    int64_t bytes = 0;
    for (auto _ : inState)
    {
        Steinberg::MemoryStream stream;
        if (state.getState(&stream) != Steinberg::kResultOk)
            inState.SkipWithError("getState failed");
        bytes = stream.getSize();
    }
    inState.counters["chunk_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GetState)->Unit(benchmark::kMicrosecond);

void BM_SetState(benchmark::State& inState)
{
    juce::ScopedJuceInitialiser_GUI juce;
    FakeStateHost saver;
    Prepare(saver);
    Steinberg::MemoryStream chunk;
    ControllerState(saver).getState(&chunk);

    FakeStateHost host;
    ControllerState state(host);
    for (auto _ : inState)
    {
        chunk.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        if (state.setState(&chunk) != Steinberg::kResultOk)
            inState.SkipWithError("setState failed");
    }
}
BENCHMARK(BM_SetState)->Unit(benchmark::kMicrosecond);
} // namespace

// setState from a stream that hands out at most Arg(0) bytes per read; Arg(1) 1 when it can
// seek and tell.
void BM_SetStateInSlices(benchmark::State& inState)
{
    juce::ScopedJuceInitialiser_GUI juce;
    FakeStateHost saver;
    Prepare(saver);
    Steinberg::MemoryStream chunk;
    ControllerState(saver).getState(&chunk);
    const std::string bytes(chunk.getData(), static_cast<size_t>(chunk.getSize()));

    FakeStateHost host;
    ControllerState state(host);
    for (auto _ : inState)
    {
        Test::SliceStream stream(bytes, {static_cast<size_t>(inState.range(0))},
                                 inState.range(1) != 0);
        if (state.setState(&stream) != Steinberg::kResultOk)
            inState.SkipWithError("setState failed");
    }
    inState.counters["chunk_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SetStateInSlices)
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({7, 1})
    ->Args({7, 0})
    ->Args({65536, 0})
    ->Unit(benchmark::kMillisecond);

long PeakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Streams that would never end: Arg(0) 1 claims an 8 GiB end through seek, 0 cannot seek and
// gives zeros without end. The refusal's time and how much the peak resident size grew (run
// alone, with a filter, for the growth to be this benchmark's).
void BM_SetStateOversized(benchmark::State& inState)
{
    juce::ScopedJuceInitialiser_GUI juce;
    FakeStateHost host;
    ControllerState state(host);
    // Google Benchmark runs the function more than once: the baseline is the first call's.
    static const long before = PeakResidentKiB();
    for (auto _ : inState)
    {
        Test::SliceStream stream("22 serialization::archive 10 ", {}, inState.range(0) != 0);
        stream.Endless();
        stream.ClaimSize(int64_t{8} << 30);
        if (state.setState(&stream) != Steinberg::kResultFalse)
            inState.SkipWithError("an oversized state was accepted");
    }
    inState.counters["peak_rss_growth_MiB"] =
        static_cast<double>(PeakResidentKiB() - before) / 1024.0;
}
BENCHMARK(BM_SetStateOversized)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
