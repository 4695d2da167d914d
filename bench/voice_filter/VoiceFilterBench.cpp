// Cost of the voice filter per voice-sample at the engine's voice rate below 88 kHz (twice
// 44.1 kHz, 88-sample blocks), resonant, with envelope and poly-mod moving the cutoff every
// sample. Each case runs V voices either side by side (one voice per lane, as the cloner runs
// them) or one voice at a time (each voice's own block, the lanes of its register idle), on the
// SSE2 baseline and on the AVX2 path. The held cases keep the envelope and poly-mod still, so
// the cutoff stands through the block (a held note at rest): the ladder's loop alone.
//   Arguments: voices, path (0 SSE2, 1 AVX2), side by side (1) or one at a time (0), cutoff
//   moving (1) or held (0).
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/Downsampler.h"
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "processorsdk/tools/instrument/KelvaneVCF.h"
#include "processorsdk/tools/instrument/KelvaneVCFLaneVoice.h"
#include "processorsdk/tools/instrument/KelvaneVCOLaneVoice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using namespace Talvesk;
using Processor::KelvaneVCF;
namespace Param = Processor::KelvaneVCFParam;
namespace Input = Processor::KelvaneVCFInput;

constexpr uint32_t kBlock = 88;
constexpr float kRate = 88200.0f;
constexpr uint32_t kMaxVoices = 16;

struct FilterVoice
{
    FilterVoice(uint32_t inIndex, bool inMoving)
        : storage((Input::kCount + 1) * (kBlock + 8), 0.0f)
    {
        for (uint32_t k = 0; k <= Input::kCount; ++k)
            channels[k] = storage.data() + k * (kBlock + 8);
        for (uint32_t i = 0; i < kBlock; ++i)
        {
            const auto t = static_cast<float>(i);
            channels[Input::kAudio][i] = std::sin(0.05f * t + static_cast<float>(inIndex));
            channels[Input::kEnvelope][i] = inMoving ? 0.5f + 0.4f * std::sin(0.01f * t) : 0.7f;
            channels[Input::kPolyMod][i] = inMoving ? std::sin(0.11f * t) : 0.0f;
        }
        filter.Initialize(kRate, kBlock);
        filter.SetParamValue(Param::kFreq, 0.4f + 0.02f * static_cast<float>(inIndex));
        filter.SetParamValue(Param::kRes, 3.5f);
        filter.SetParamValue(Param::kEnvAmt, 0.4f);
        filter.SetParamValue(Param::kPolyModOn, 1.0f);
        context.inputs = channels.data();
        context.numInputs = Input::kCount;
        context.outputs = channels.data() + Input::kCount;
        context.numOutputs = 1;
        context.numFrames = kBlock;
    }

    dsp::AlignedFloatVector storage;
    std::array<float*, Input::kCount + 1> channels{};
    KelvaneVCF filter;
    dsp::ModuleProcessContext context;
};

void BM_VoiceFilter(benchmark::State& ioState)
{
    const auto voices = static_cast<uint32_t>(ioState.range(0));
    const auto path = ioState.range(1) == 1 ? dsp::simd::Isa::eAvx2 : dsp::simd::Isa::eSse2;
    const bool sideBySide = ioState.range(2) == 1;
    const bool moving = ioState.range(3) == 1;
    dsp::simd::ScopedIsa force(path);
    if (!force.Applied())
    {
        ioState.SkipWithError("path not supported by this processor");
        return;
    }
    std::vector<std::unique_ptr<FilterVoice>> bank;
    std::array<KelvaneVCF*, kMaxVoices> filters{};
    std::array<dsp::ModuleProcessContext*, kMaxVoices> contexts{};
    for (uint32_t v = 0; v < voices; ++v)
    {
        bank.push_back(std::make_unique<FilterVoice>(v, moving));
        filters[v] = &bank[v]->filter;
        contexts[v] = &bank[v]->context;
    }
    for (auto _ : ioState)
    {
        if (sideBySide)
        {
            dsp::RunModuleBlocks(filters.data(), contexts.data(), voices);
        }
        else
        {
            for (uint32_t v = 0; v < voices; ++v)
                dsp::RunModuleBlock(*filters[v], *contexts[v]);
        }
        benchmark::DoNotOptimize(bank[0]->channels[Input::kCount][0]);
    }
    // Items are voice-samples: the reported time per item is the cost of one voice for one
    // sample.
    ioState.SetItemsProcessed(static_cast<int64_t>(ioState.iterations()) * kBlock * voices);
}

void Cases(benchmark::internal::Benchmark* ioBench)
{
    for (const int64_t path : {0, 1})
    {
        for (const int64_t voices : {1, 4, 8, 16})
        {
            ioBench->Args({voices, path, 1, 1});
            ioBench->Args({voices, path, 0, 1});
        }
        for (const int64_t voices : {1, 16})
            ioBench->Args({voices, path, 1, 0});
    }
}
BENCHMARK(BM_VoiceFilter)->Apply(Cases)->ArgNames({"voices", "avx2", "sideBySide", "moving"});

// A voice alone at the engine's voice rate (twice 48 kHz, 96-sample blocks) as the engine hands
// it over: the oscillator's DC blocker owed on its audio, the voice mix and the decimation by
// two run inside the filter's loop. Held (the cutoff at rest: the ladder's loop with its tail)
// or moving. Items are the voice's samples.
void BM_LoneVoiceTail(benchmark::State& ioState)
{
    namespace vcflanes = Processor::vcflanes;
    namespace vcolanes = Processor::vcolanes;
    constexpr uint32_t kFrames = 96;
    const bool moving = ioState.range(0) == 1;
    dsp::simd::ScopedIsa force(dsp::simd::Isa::eAvx2);
    if (!force.Applied())
    {
        ioState.SkipWithError("path not supported by this processor");
        return;
    }
    std::vector<float> audio(kFrames), envelope(kFrames), polyMod(kFrames), cutoff(kFrames),
        amount(kFrames, 0.3f), out(kFrames), amp(kFrames, 0.8f), mix(kFrames),
        decimated(kFrames / 2), source(kFrames);
    for (uint32_t i = 0; i < kFrames; ++i)
    {
        const auto t = static_cast<float>(i);
        source[i] = 0.6f * std::sin(0.05f * t);
        envelope[i] = moving ? 0.5f + 0.4f * std::sin(0.01f * t) : 0.4f;
        polyMod[i] = moving ? 0.2f * std::sin(0.11f * t) : 0.25f;
        cutoff[i] = 0.1f;
    }
    vcflanes::VCFLaneVoice lane;
    lane.inputs = {audio.data(), envelope.data(), polyMod.data(), cutoff.data(), amount.data()};
    lane.out = out.data();
    lane.constants = {0.2f, 1.0f,    0.5f, 1.0f / 96000.0f, 1e-4f,     0.45f,
                      3.6f, 2800.0f, 1.0f, 0.99984f,        -0.99984f, -0.99967f};
    vcolanes::OscLaneFilter blocker;
    blocker.coefficients[vcolanes::OscLaneFilter::eDcB0] = 0.99974f;
    blocker.coefficients[vcolanes::OscLaneFilter::eDcB1] = -0.99974f;
    blocker.coefficients[vcolanes::OscLaneFilter::eDcA1] = -0.99948f;
    blocker.samples = audio.data();
    dsp::Downsampler decimator(2);
    dsp::wavefront::Sections sections;
    vcflanes::VoiceTail tail;
    tail.envelope = amp.data();
    tail.gain = 0.13f;
    tail.mix = mix.data();
    tail.sections = &sections;
    tail.decimatorGain = decimator.GetGain();
    tail.factor = 2;
    tail.decimated = decimated.data();
    vcflanes::VCFLaneVoice* lanes[] = {&lane};
    // The cutoff's slow drift moves every block, as the filter's own drift does.
    std::array<float, 64> drift{};
    for (uint32_t b = 0; b < drift.size(); ++b)
        drift[b] = 0.5f + 0.104f * std::sin(0.1f * static_cast<float>(b));
    uint32_t block = 0;
    for (auto _ : ioState)
    {
        lane.constants[vcflanes::VCFLaneVoice::eWobble] = drift[block++ % drift.size()];
        // The blocker writes its output over the audio: the same input every block.
        std::copy(source.begin(), source.end(), audio.begin());
        lane.inputDc = &blocker;
        lane.tail = &tail;
        decimator.BeginSteps(sections);
        vcflanes::RunLanes(dsp::simd::Isa::eAvx2, lanes, 1, kFrames);
        decimator.EndSteps(sections, mix.data(), decimated.data(), kFrames / 2);
        benchmark::DoNotOptimize(decimated[0]);
    }
    ioState.SetItemsProcessed(static_cast<int64_t>(ioState.iterations()) * kFrames);
}
BENCHMARK(BM_LoneVoiceTail)->Arg(0)->Arg(1)->ArgName("moving");
} // namespace

BENCHMARK_MAIN();
