// One 20 ms tick of a stream tracer 1920 px wide over two audio and two value streams at
// 48 kHz showing 3 s: the pull of 960 new samples a stream, then the geometry a render builds
// (scrolled columns recomputed, the rest shifted, strips and envelopes refilled).
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>
#include <vector>

#include "jucetalvesklib/src/widgets/scopes/StreamFeedbackTracer.h"
#include "testsupport/src/streams/FakeFeedbackStreams.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace
{
using Talvesk::JuceTalveskLib::Widgets::StreamFeedbackTracer;

class ShownTracer : public StreamFeedbackTracer
{
public:
    using StreamFeedbackTracer::StreamFeedbackTracer;

protected:
    bool IsDisplayed() const override { return true; }
};

void BM_TracerTick1920x4(benchmark::State& ioState)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Talvesk::Test::FakeFeedbackStreams streams;
    Talvesk::Test::FakeControllerGenerator generator;
    generator.mOnCreate = [](Talvesk::Test::FakeParameterController& ioController) {
        ioController.mDataSize = 8;
        ioController.mData.assign(8, 0);
    };
    ShownTracer tracer("T", &generator, {1, 2, 3, 4}, 2, 3.f);
    tracer.setSize(1920, 300);
    tracer.LayoutChildren();
    std::vector<Talvesk::Test::FakeFeedbackStreams::Handle> handles;
    for (int32_t id = 1; id <= 4; ++id)
    {
        handles.push_back(streams.Add(48000.f));
        for (auto* controller : generator.mMade)
            if (controller->mParamId == id)
                controller->mData = Talvesk::Test::FakeFeedbackStreams::Data(handles.back());
    }
    tracer.UpdateAfterChildrenLoading();
    for (size_t i = 2; i < 4; ++i)
        tracer.GetLook(i).mGradient = true;
    tracer.GetLook(0).mLineColour = juce::Colour(0xffffffffu);
    std::vector<float> block(960);
    double phase = 0.0;
    for (auto _ : ioState)
    {
        ioState.PauseTiming();
        for (float& sample : block)
        {
            sample = static_cast<float>(0.5 + 0.4 * std::sin(phase));
            phase += 0.01;
        }
        for (const auto& handle : handles)
            streams.Push(handle, block);
        ioState.ResumeTiming();
        tracer.timerCallback();
        tracer.BuildGeometry();
        benchmark::DoNotOptimize(tracer.GetPoints(0).data());
    }
}
BENCHMARK(BM_TracerTick1920x4)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
