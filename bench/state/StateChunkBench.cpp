// The host's state calls for a state of 2,000 parameters: getState (gather and write the
// archive) and setState (read it whole on the host's thread; the apply is only posted), over
// the state tests' fake controller.
#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>
#include <public.sdk/source/common/memorystream.h>

#include <string>

#include "testsupport/wrapper/ControllerStateRig.h"
#include "wrapperlib/src/VST3/ControllerState.h"

namespace
{
using namespace Talvesk::WrapperLib;
using namespace Talvesk::WrapperLib::StateTest;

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

BENCHMARK_MAIN();
