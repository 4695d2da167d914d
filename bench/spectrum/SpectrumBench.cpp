// One timer tick of a spectrum view: 10 ms of two 48 kHz streams (480 samples each) pulled into
// frames of N = 16384 with a 5 ms hop, so two FFTs per stream and tick, onto 800 display points.
#include <benchmark/benchmark.h>

#include "jucetalvesklib/src/widgets/spectrum/SpectrumAnalysis.h"
#include "testsupport/src/streams/FakeFeedbackStreams.h"

#include <vector>

namespace
{
using namespace Talvesk::JuceTalveskLib::Widgets;
using FakeStreams = Talvesk::Test::FakeFeedbackStreams;

void PullStreams(benchmark::State& ioState)
{
    constexpr float kRate = 48000.0f;
    constexpr size_t kStreams = 2;
    FakeStreams streams;
    SpectrumSettings settings;
    settings.mWindowSize = 16384;
    settings.mHopMs = 5.0f;
    SpectrumAnalysis analysis(kStreams);
    analysis.SetSettings(settings);
    analysis.SetNumPoints(800);
    analysis.SetSampleRate(kRate);
    std::vector<FakeStreams::Handle> handles;
    std::vector<double> phases(kStreams, 0.0);
    for (size_t k = 0; k < kStreams; ++k)
    {
        handles.push_back(streams.Add(kRate));
        analysis.GetStream(k).mReader = streams.Open(handles.back());
        // A full window first, so that every tick completes frames.
        streams.Push(handles[k], FakeStreams::Sine(440.0 * double(k + 1), kRate, 16384, 0.5, &phases[k]));
    }
    analysis.Pull();
    std::vector<std::vector<float>> ticks;
    for (size_t k = 0; k < kStreams; ++k)
        ticks.push_back(FakeStreams::Sine(440.0 * double(k + 1), kRate, 480, 0.5, &phases[k]));
    for (auto _ : ioState)
    {
        ioState.PauseTiming();
        for (size_t k = 0; k < kStreams; ++k)
            streams.Push(handles[k], ticks[k]);
        ioState.ResumeTiming();
        benchmark::DoNotOptimize(analysis.Pull());
    }
    ioState.counters["frames/tick"] = double(480 / analysis.GetHop() * kStreams);
}
BENCHMARK(PullStreams)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
