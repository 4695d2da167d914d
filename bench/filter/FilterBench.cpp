// Per-block costs of the instrument's voice modules at the voice rate the engine uses below
// 88 kHz (twice 44.1 kHz, 88-sample blocks): one filter voice (steady, and with its cutoff
// moving every block), one envelope voice, the LFO and the noise source. A polyphonic block
// costs sixteen filter and thirty-two envelope voices.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/instrument/KelvaneADSR.h"
#include "processorsdk/tools/instrument/KelvaneVCF.h"
#include "processorsdk/tools/instrument/KelvaneLfo.h"
#include "processorsdk/tools/instrument/KelvaneNoiseGen.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
using namespace Talvesk;
// At kRate, 88 samples last about 0.998 ms, the time a voice block has to beat. Each module below
// is initialized with both constants, and Channels sizes its buffers from kBlock, so the two have
// to stay matched with context.numFrames.
constexpr uint32_t kBlock = 88;
constexpr float kRate = 88200.0f;

// Channels with room for the modulation marker before each one.
struct Channels
{
    // Puts the channels in one zeroed allocation with a stride of 88 + 8 = 96 floats, inputs
    // first. Channel k starts at 96 * k + 4, which leaves 4 floats free on either side of its 88
    // samples. With 4 inputs and 1 output the output starts at float 388 of 480.
    Channels(uint32_t inInputs, uint32_t inOutputs)
        : storage(static_cast<size_t>(inInputs + inOutputs) * (kBlock + 8), 0.0f)
    {
        for (uint32_t k = 0; k < inInputs + inOutputs; ++k)
            (k < inInputs ? inputs : outputs).push_back(storage.data() + k * (kBlock + 8) + 4);
        // Taken after the loop, because push_back may move the pointer arrays while they grow.
        context.inputs = inputs.empty() ? nullptr : inputs.data();
        context.outputs = outputs.data();
        context.numInputs = inInputs;
        context.numOutputs = inOutputs;
        context.numFrames = kBlock;
    }
    // The context points into the two vectors, and they point into storage. A copied Channels
    // would still refer to the original's buffers, so build each one in place and don't resize it.
    dsp::AlignedFloatVector storage;
    std::vector<float*> inputs;
    std::vector<float*> outputs;
    dsp::ModuleProcessContext context;
};

// Set-up stays outside the timed loop. The moving case adds one SetParamValue per block, so its
// difference from the steady case is the price of a cutoff change.
void RunFilter(benchmark::State& ioState, bool inMoving)
{
    Processor::KelvaneVCF filter;
    filter.Initialize(kRate, kBlock);
    filter.SetParamValue(Processor::KelvaneVCFParam::kFreq, 0.6f);
    filter.SetParamValue(Processor::KelvaneVCFParam::kRes, 3.5f);
    filter.SetParamValue(Processor::KelvaneVCFParam::kEnvAmt, 0.4f);
    filter.SetParamValue(Processor::KelvaneVCFParam::kPolyModOn, 1.0f);
    Channels io(Processor::KelvaneVCFInput::kCount, 1);
    for (uint32_t i = 0; i < kBlock; ++i)
    {
        // Filled once and replayed for each block, so the sine jumps at the seam, from sin(4.35),
        // about -0.94, back to 0. Inputs not written here stay at zero.
        io.inputs[0][i] = std::sin(0.05f * static_cast<float>(i));
        io.inputs[1][i] = 0.5f;
        io.inputs[3][i] = std::sin(0.11f * static_cast<float>(i));
    }
    int n = 0;
    for (auto _ : ioState)
    {
        // Steps through 16 values, from 0.33125 up to 0.76875 and then 0.3, so no block sees the
        // same cutoff as the one before.
        if (inMoving)
            filter.SetParamValue(Processor::KelvaneVCFParam::kFreq,
                                 0.3f + 0.5f * static_cast<float>(++n % 16) / 16.0f);
        dsp::RunModuleBlock(filter, io.context);
        benchmark::DoNotOptimize(io.outputs[0][0]);
    }
    // Items are samples: items per second divided by 88200 is how many times faster than real time
    // one voice runs.
    ioState.SetItemsProcessed(static_cast<int64_t>(ioState.iterations()) * kBlock);
}

void BM_FilterVoiceBlock(benchmark::State& ioState)
{
    RunFilter(ioState, false);
}
BENCHMARK(BM_FilterVoiceBlock);

void BM_FilterVoiceBlockMovingCutoff(benchmark::State& ioState)
{
    RunFilter(ioState, true);
}
BENCHMARK(BM_FilterVoiceBlockMovingCutoff);

void BM_EnvelopeVoiceBlock(benchmark::State& ioState)
{
    Processor::KelvaneADSR envelope;
    envelope.Initialize(kRate, kBlock);
    envelope.SetParamNormalized(Processor::KelvaneADSRParam::kAttack, 0.5f);
    envelope.SetParamNormalized(Processor::KelvaneADSRParam::kDecay, 0.5f);
    envelope.SetParamValue(Processor::KelvaneADSRParam::kSustain, 0.5f);
    Channels io(4, 1);
    // The gate is first set to 1 at block 400 and to 0 at block 800, then alternates. Each half
    // lasts 400 * 88 = 35200 samples, about 0.4 s.
    int n = 0;
    for (auto _ : ioState)
    {
        // A gate every few hundred blocks keeps the envelope in its moving stages.
        if (++n % 400 == 0)
            envelope.SetParamNormalized(Processor::KelvaneADSRParam::kGateIn,
                                        (n / 400) % 2 == 0 ? 0.0f : 1.0f);
        dsp::RunModuleBlock(envelope, io.context);
        benchmark::DoNotOptimize(io.outputs[0][0]);
    }
    ioState.SetItemsProcessed(static_cast<int64_t>(ioState.iterations()) * kBlock);
}
BENCHMARK(BM_EnvelopeVoiceBlock);

void BM_LfoBlock(benchmark::State& ioState)
{
    Processor::KelvaneLfo lfo;
    lfo.Initialize(kRate, kBlock);
    lfo.SetParamValue(Processor::KelvaneLfoParam::kTriSwitch, 1.0f);
    lfo.SetParamValue(Processor::KelvaneLfoParam::kSqrSwitch, 1.0f);
    lfo.SetParamValue(Processor::KelvaneLfoParam::kSourceMix, 0.3f);
    Channels io(3, 2);
    for (auto _ : ioState)
    {
        dsp::RunModuleBlock(lfo, io.context);
        benchmark::DoNotOptimize(io.outputs[0][0]);
    }
    ioState.SetItemsProcessed(static_cast<int64_t>(ioState.iterations()) * kBlock);
}
BENCHMARK(BM_LfoBlock);

void BM_NoiseBlock(benchmark::State& ioState)
{
    Processor::KelvaneNoiseGen noise;
    // A constant seed, so that runs don't differ by their seed.
    noise.SetSeed(1);
    noise.Initialize(kRate, kBlock);
    Channels io(0, 2);
    for (auto _ : ioState)
    {
        dsp::RunModuleBlock(noise, io.context);
        benchmark::DoNotOptimize(io.outputs[0][0]);
    }
    ioState.SetItemsProcessed(static_cast<int64_t>(ioState.iterations()) * kBlock);
}
BENCHMARK(BM_NoiseBlock);
} // namespace

BENCHMARK_MAIN();
