// Per-block cost of the polyphonic modulation matrix at 16 voices and the engine's 44-sample
// block: the instrument's usual load (the LFO and function-generator sources re-evaluated every
// block), every pair routed with every source changing, an idle block, and a note start.
#include "processorsdk/tools/engine/ModulationsManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
using Talvesk::engine::ModulationsManager;
constexpr uint32_t kBlock = 44;
constexpr uint32_t kSources = 7;
constexpr uint32_t kDestinations = 40;
constexpr uint32_t kVoices = 16;

uint64_t InstrumentGlobalDestinations()
{
    uint64_t mask = 1ull;
    for (uint32_t d = 3; d <= 7; ++d)
        mask |= 1ull << d;
    for (uint32_t d = 34; d <= 39; ++d)
        mask |= 1ull << d;
    return mask;
}

// The instrument's set-up with every voice playing; inRoutedPairs pairs spread over the matrix.
void SetUp(ModulationsManager& ioMatrix, uint32_t inRoutedPairs)
{
    ioMatrix.SetSourceGlobal(4, true);
    ioMatrix.SetGlobalDestinations(InstrumentGlobalDestinations());
    ioMatrix.SetProcessingSetup(44100.0f, kBlock);
    ioMatrix.Reset(true);
    const uint32_t pairs = kSources * kDestinations;
    for (uint32_t i = 0; i < inRoutedPairs; ++i)
        ioMatrix.SetParamNormalized((i * 37u) % pairs, 0.2f + 0.6f * (i % 7) / 7.0f);
    for (uint32_t v = 0; v < kVoices; ++v)
        ioMatrix.SetVoiceActive(v, true);
    ioMatrix.SetReferenceVoice(0);
}

void WriteSources(ModulationsManager& ioMatrix, uint32_t inSourceMask, float inValue)
{
    for (uint32_t s = 0; s < kSources; ++s)
    {
        if (((inSourceMask >> s) & 1u) == 0)
            continue;
        if (ioMatrix.IsSourceGlobal(s))
            ioMatrix.GetGlobalSourceBuffer(s).data[0] = inValue;
        else
            for (uint32_t v = 0; v < kVoices; ++v)
                ioMatrix.GetVoiceSourceBuffer(v, s).data[0] = inValue + 0.01f * v;
    }
    ioMatrix.AddDirtySources(inSourceMask);
}

void RunBlocks(benchmark::State& ioState, ModulationsManager& ioMatrix, uint32_t inWrittenSources)
{
    Talvesk::dsp::ModuleProcessContext context;
    context.numFrames = kBlock;
    float value = 0.0f;
    for (auto _ : ioState)
    {
        value = value > 0.9f ? -0.9f : value + 0.001f;
        WriteSources(ioMatrix, inWrittenSources, value);
        ioMatrix.PrepareBlock(context);
        ioMatrix.ProcessBlock(context);
        benchmark::DoNotOptimize(ioMatrix.GetVoiceDestinationBuffer(15, 39).data[0]);
    }
    ioState.counters["voices"] = kVoices;
}

// About what a patch uses: 24 routed pairs, sources 0 and 1 written and re-evaluated every block.
void BM_MatrixBlockInstrumentLoad(benchmark::State& ioState)
{
    ModulationsManager matrix(3u, Talvesk::MappingTools::ValueMapping(-1.0f, 1.0f, 1u, 1.0f),
                              "Modulations");
    SetUp(matrix, 24);
    RunBlocks(ioState, matrix, 3u);
}
BENCHMARK(BM_MatrixBlockInstrumentLoad);

// Worst case: all 280 pairs routed and all seven sources written in every block.
void BM_MatrixBlockEverythingRouted(benchmark::State& ioState)
{
    ModulationsManager matrix(3u, Talvesk::MappingTools::ValueMapping(-1.0f, 1.0f, 1u, 1.0f),
                              "Modulations");
    SetUp(matrix, kSources * kDestinations);
    RunBlocks(ioState, matrix, 0x7Fu);
}
BENCHMARK(BM_MatrixBlockEverythingRouted);

// Nothing changed since the previous block.
void BM_MatrixBlockIdle(benchmark::State& ioState)
{
    ModulationsManager matrix(0u, Talvesk::MappingTools::ValueMapping(-1.0f, 1.0f, 1u, 1.0f),
                              "Modulations");
    SetUp(matrix, 24);
    RunBlocks(ioState, matrix, 0u);
}
BENCHMARK(BM_MatrixBlockIdle);

// What a note start asks of the matrix: the voice enters, becomes the reference voice, and its
// velocity and keyboard sources are evaluated at once.
void BM_MatrixNoteStart(benchmark::State& ioState)
{
    ModulationsManager matrix(3u, Talvesk::MappingTools::ValueMapping(-1.0f, 1.0f, 1u, 1.0f),
                              "Modulations");
    SetUp(matrix, 24);
    uint32_t voice = 0;
    for (auto _ : ioState)
    {
        voice = (voice + 1) % kVoices;
        matrix.SetVoiceActive(voice, false);
        matrix.GetVoiceSourceBuffer(voice, 2).data[0] = 0.7f;
        matrix.GetVoiceSourceBuffer(voice, 5).data[0] = 0.3f;
        matrix.AddDirtySources((1u << 2) | (1u << 5));
        matrix.SetVoiceActive(voice, true);
        matrix.SetReferenceVoice(static_cast<int32_t>(voice));
        matrix.UpdateSourceNow(2);
        matrix.UpdateSourceNow(5);
        benchmark::DoNotOptimize(matrix.GetGlobalDestinationBuffer(0).data[0]);
    }
}
BENCHMARK(BM_MatrixNoteStart);
} // namespace

BENCHMARK_MAIN();
