// Per-block costs of the band-limited oscillators: the waveform kernels on one lane against four
// and eight lanes, and the oscillator pair of one voice (and of sixteen) at the engine's
// oversampled block of 88 samples at 88.2 kHz.
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepKernels.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepPhaseGen.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepWaveKernels.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "processorsdk/tools/instrument/KelvaneVCO.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using namespace Talvesk;
using dsp::polyblep::F4;
using dsp::polyblep::Wave;
using Vco = Processor::KelvaneVCO;

constexpr uint32_t kBlock = 88;
constexpr float kRate = 88200.0f;

// One block of phase-generator output for a 1234.5 Hz slave synced by a 611 Hz master.
struct KernelInput
{
    // One vector per channel the kernels read, plus the output, each one block long. The increment
    // is constant at 1234.5 / 88200, about 0.014 cycles per sample.
    std::vector<float> phase, increment, until, since, last, next, width, out;
    KernelInput()
        : phase(kBlock), increment(kBlock, 1234.5f / kRate), until(kBlock), since(kBlock),
          last(kBlock), next(kBlock), width(kBlock), out(kBlock)
    {
        float p = 0.3f;
        float m = 0.7f;
        for (uint32_t i = 0; i < kBlock; ++i)
        {
            // Advances the master by about 0.00693 cycles. From 0.7 it passes 1 at i = 43, and its
            // period of 144.4 samples is longer than the block, so each block holds exactly one
            // sync event.
            m += 611.0f / kRate;
            // Tested before the wrap below, which would remove the evidence that the master passed
            // 1.
            const bool event = m >= 1.0f;
            m -= std::floor(m);
            // On a sync event the slave restarts at 0; otherwise it advances by its increment and
            // keeps the fraction.
            p = event ? 0.0f : p + increment[i] - std::floor(p + increment[i]);
            phase[i] = p;
            // The distance to the next master wrap in samples, and on the next line that since the
            // last one. At i = 0 the master is at 0.7069, which gives about 42.3 and 102.1;
            // together they make one master period.
            until[i] = (1.0f - m) / (611.0f / kRate);
            since[i] = m / (611.0f / kRate);
            last[i] = 0.9f;
            next[i] = 0.8f;
            // The width swings slowly inside 0.2 to 0.8, so the pulse edges move during the block
            // without reaching either end of the cycle.
            width[i] = 0.5f + 0.3f * std::sin(0.05f * static_cast<float>(i));
        }
    }
};

using ShaperRender = void (*)(const dsp::polyblep::ShaperSettings&, const dsp::polyblep::ShaperIo&,
                              uint32_t, uint32_t);

template <ShaperRender Render> void BM_ShaperKernel(benchmark::State& ioState)
{
    // Only the instantiation with the AVX2 kernel can leave here. Running it on a processor
    // without these instructions would end the program, while the other kernels need no check.
    if (Render == &dsp::polyblep::RenderShaperAvx2 &&
        !dsp::simd::IsSupported(dsp::simd::Isa::eAvx2))
    {
        ioState.SkipWithError("no AVX2 on this processor");
        return;
    }
    KernelInput in;
    dsp::polyblep::ShaperSettings settings;
    settings.wave = static_cast<Wave>(ioState.range(0));
    settings.sync = ioState.range(1) != 0;
    settings.fm = ioState.range(2) != 0;
    // The saw has no width to modulate, so this is on for the other two waveforms only.
    settings.pwm = settings.wave != Wave::Saw;
    // Equal to every entry of the increment channel, so switching fm on changes the path through
    // the kernel but not the pitch, and the two cases stay comparable.
    settings.blockIncrement = in.increment[0];
    dsp::polyblep::ShaperIo io;
    io.phase = in.phase.data();
    io.increment = in.increment.data();
    io.timeUntil = in.until.data();
    io.timeSince = in.since.data();
    io.width = in.width.data();
    io.lastSync = in.last.data();
    io.nextSync = in.next.data();
    io.out = in.out.data();
    for (auto _ : ioState)
    {
        // Renders the same input in every iteration, so all of them have the same sync event and
        // edges to handle.
        Render(settings, io, 0, kBlock);
        benchmark::DoNotOptimize(in.out.data());
        benchmark::ClobberMemory();
    }
    ioState.SetItemsProcessed(ioState.iterations() * kBlock);
}
// Arguments: waveform (0 saw, 1 pulse, 2 triangle), sync, per-sample increment.
void ShaperArgs(benchmark::internal::Benchmark* ioBench)
{
    ioBench->ArgNames({"wave", "sync", "fm"});
    // Gives 3 x 2 x 2 = 12 cases for each kernel, in the order in which the benchmark reads
    // range(0) to range(2).
    for (int wave = 0; wave < 3; ++wave)
        for (int sync = 0; sync < 2; ++sync)
            for (int fm = 0; fm < 2; ++fm)
                ioBench->Args({wave, sync, fm});
}
BENCHMARK(BM_ShaperKernel<&dsp::polyblep::RenderShaper<float>>)
    ->Name("BM_ShaperKernel/scalar")
    ->Apply(ShaperArgs);
BENCHMARK(BM_ShaperKernel<&dsp::polyblep::RenderShaper<F4>>)
    ->Name("BM_ShaperKernel/four_lane")
    ->Apply(ShaperArgs);
BENCHMARK(BM_ShaperKernel<&dsp::polyblep::RenderShaperAvx2>)
    ->Name("BM_ShaperKernel/eight_lane_avx2")
    ->Apply(ShaperArgs);

// A voice with its input channels (marker float in front of each).
struct VoiceRig
{
    std::unique_ptr<Vco> vco = std::make_unique<Vco>();
    // Each channel takes 92 floats: 4 in front, then the 88 samples. All start at zero, and those
    // not filled in the constructor stay silent.
    std::vector<float> storage = std::vector<float>(Vco::kNumInputs * (kBlock + 4), 0.0f);
    std::vector<float> out0 = std::vector<float>(kBlock), out1 = std::vector<float>(kBlock);
    std::array<float*, Vco::kNumInputs> inputs{};
    std::array<float*, Vco::kNumOutputs> outputs{};
    // Holds pointers into this object's own arrays, so a rig must stay where it was built. That is
    // why the sixteen voices are held through unique_ptr and not directly in a vector, which moves
    // its elements as it grows.
    dsp::ModuleProcessContext context;

    // Configurations: 0 silent voice, 1 saw, 2 every waveform with sync and pulse-width
    // modulation, 3 the same with poly-mod on oscillator 1's frequency (per-sample increments),
    // 4 the saw with poly-mod routed to oscillator 1 at zero depth (a steady offset, as the
    // start-up sound has it).
    explicit VoiceRig(int inConfig, float inBase = 220.0f)
    {
        // Points past the four leading floats of each channel: channel 2 starts at 2 x 92 + 4 =
        // 188, and the float just in front of its samples is number 187.
        for (uint32_t k = 0; k < Vco::kNumInputs; ++k)
            inputs[k] = storage.data() + k * (kBlock + 4) + 4;
        outputs = {out0.data(), out1.data()};
        // The modulation inputs hold constant levels, so the cost does not vary from block to
        // block through them.
        std::fill(inputs[Vco::eInputFilterEnvelope], inputs[Vco::eInputFilterEnvelope] + kBlock,
                  0.5f);
        std::fill(inputs[Vco::eInputLfoPulseWidth], inputs[Vco::eInputLfoPulseWidth] + kBlock,
                  0.1f);
        vco->SetParamValue(Vco::eParamBaseFreq, inBase);
        vco->SetParamValue(Vco::eParamFreq1, 7.0f);
        vco->SetParamValue(Vco::eParamFreq2, 0.0f);
        vco->SetParamValue(Vco::eParamOsc1Level, 1.0f);
        vco->SetParamValue(Vco::eParamOsc2Level, 0.7f);
        vco->SetParamValue(Vco::eParamPW1, 0.4f);
        vco->SetParamValue(Vco::eParamPW2, 0.3f);
        vco->SetParamValue(Vco::eParamEnvFMAmount, 0.3f);
        auto on = [this](uint32_t inIndex) { vco->SetParamNormalized(inIndex, 1.0f); };
        on(Vco::eParamKeyOn2);
        // Configuration 0 skips this, so its voice runs with output generation left off.
        if (inConfig >= 1)
        {
            on(Vco::eParamGenerateOutput);
            on(Vco::eParamSawOn1);
        }
        if (inConfig == 4)
        {
            // Has to come after the common settings above, which put the amount at 0.3.
            // Configuration 3 keeps that value and so gets a real modulation through the same
            // destination switch.
            vco->SetParamValue(Vco::eParamEnvFMAmount, 0.0f);
            on(Vco::eParamOsc1FMDestOn);
        }
        // The upper bound matters: configuration 4 is a plain saw and must not pick up sync and
        // the extra waveforms.
        if (inConfig >= 2 && inConfig <= 3)
        {
            for (uint32_t index : {Vco::eParamSquareOn1, Vco::eParamSawOn2, Vco::eParamSquareOn2,
                                   Vco::eParamTriangleOn2, Vco::eParamHardSyncOn,
                                   Vco::eParamLFOPWModOn1, Vco::eParamLFOPWModOn2})
                on(index);
        }
        if (inConfig == 3)
            on(Vco::eParamOsc1FMDestOn);
        // Comes after all the parameters, so the voice is initialised with its final
        // configuration.
        vco->Initialize(kRate, kBlock);
        context.inputs = inputs.data();
        context.numInputs = Vco::kNumInputs;
        context.outputs = outputs.data();
        context.numOutputs = Vco::kNumOutputs;
        context.numFrames = kBlock;
    }

    void Block() { dsp::RunModuleBlock(*vco, context); }
};

void BM_OscillatorPairBlock(benchmark::State& ioState)
{
    // Built once, outside the loop, so the oscillators run on from block to block like a held
    // note.
    VoiceRig voice(static_cast<int>(ioState.range(0)));
    for (auto _ : ioState)
    {
        voice.Block();
        benchmark::DoNotOptimize(voice.out0.data());
    }
    ioState.SetItemsProcessed(ioState.iterations() * kBlock);
}
BENCHMARK(BM_OscillatorPairBlock)->ArgName("config")->DenseRange(0, 4);

void BM_OscillatorPairSixteenVoices(benchmark::State& ioState)
{
    std::vector<std::unique_ptr<VoiceRig>> voices;
    // Spreads the voices over seven steps per octave, from 110 Hz for the first through 220 Hz for
    // the eighth to about 486 Hz for the last, so their cycles do not wrap on the same samples.
    for (int v = 0; v < 16; ++v)
        voices.push_back(std::make_unique<VoiceRig>(
            static_cast<int>(ioState.range(0)), 110.0f * std::exp2(static_cast<float>(v) / 7.0f)));
    for (auto _ : ioState)
    {
        for (auto& voice : voices)
            voice->Block();
        benchmark::ClobberMemory();
    }
    // Counts every voice's samples: 88 x 16 = 1408 per iteration.
    ioState.SetItemsProcessed(ioState.iterations() * kBlock * 16);
}
BENCHMARK(BM_OscillatorPairSixteenVoices)->ArgName("config")->Arg(1)->Arg(2)->Arg(3)->Arg(4);
// A free generator's block under a modulation standing still (the zero-depth poly-mod of the
// start-up sound), at the engine's 96 kHz voice rate and block of 96 samples: a held note's
// phase over block after block, from 65.4 Hz to 1046.5 Hz.
void BM_SteadyFmPhaseBlock(benchmark::State& ioState)
{
    constexpr uint32_t kFrames = 96;
    dsp::PolyBlepPhaseGenBase<1> gen("PolyBlepPhaseGen");
    gen.SetParamNormalized(dsp::PolyBlepPhaseGenBase<1>::eParamOn, 1.0f);
    // The argument is in tenths of a hertz because benchmark arguments are integers: 654 stands
    // for 65.4 Hz.
    gen.SetParamValue(dsp::PolyBlepPhaseGenBase<1>::eParamFrequency,
                      static_cast<float>(ioState.range(0)) / 10.0f);
    gen.SetParamValue(dsp::PolyBlepPhaseGenBase<1>::eParamFMOn, 1.0f);
    gen.Initialize(96000.0f, kFrames);
    std::vector<float> fm(kFrames, 0.0f), phase(kFrames), increment(kFrames);
    std::vector<float> inputs(4 * kFrames, 0.0f), outputs(5 * kFrames);
    // The modulation is the fourth input and is all zeros; the first three share one silent
    // buffer.
    float* in[4] = {inputs.data(), inputs.data() + kFrames, inputs.data() + 2 * kFrames,
                    fm.data()};
    // Phase and increment have vectors of their own, so the first two blocks of the shared output
    // buffer go unused.
    float* out[5] = {phase.data(), increment.data(), outputs.data() + 2 * kFrames,
                     outputs.data() + 3 * kFrames, outputs.data() + 4 * kFrames};
    dsp::ModuleProcessContext context;
    context.inputs = in;
    context.numInputs = 4;
    context.outputs = out;
    context.numOutputs = 5;
    context.numFrames = kFrames;
    // Needed once before the loop, which calls the block renderer directly and so bypasses the
    // module's usual processing.
    dsp::RunModuleBlock(gen, context); // takes the parameters
    for (auto _ : ioState)
    {
        // The generator carries its phase between calls, so each iteration continues the note. The
        // null pointer stands where a further output buffer could be passed.
        gen.RenderFreeBlock(fm.data(), phase.data(), nullptr, kFrames, true);
        benchmark::DoNotOptimize(phase.data());
        benchmark::ClobberMemory();
    }
    ioState.SetItemsProcessed(ioState.iterations() * kFrames);
}
BENCHMARK(BM_SteadyFmPhaseBlock)->ArgName("decihertz")->Arg(654)->Arg(1308)->Arg(2616)->Arg(10465);
// The free rising saw's share with its phases in one pass (a held note's oscillator 2), 96
// samples at 96 kHz, the phase carried from block to block.
void BM_FreeRisingSawShareBlock(benchmark::State& ioState)
{
    // Checked before the kernel is called, since this benchmark has no variant without AVX2.
    if (!dsp::simd::IsSupported(dsp::simd::Isa::eAvx2))
    {
        ioState.SkipWithError("no AVX2 on this processor");
        return;
    }
    constexpr uint32_t kFrames = 96;
    // From tenths of a hertz to cycles per sample: 1308 is 130.8 Hz, which is about 0.00136 at 96
    // kHz.
    const float increment = static_cast<float>(ioState.range(0)) / 10.0f / 96000.0f;
    std::vector<float> gain(kFrames, 0.35f), share(kFrames);
    float phase = 0.3f;
    for (auto _ : ioState)
    {
        // The returned phase goes into the next call, so the wraps fall on different samples from
        // block to block instead of repeating one pattern.
        phase = dsp::polyblep::RenderFreeRisingSawShareAvx2(gain.data(), share.data(), nullptr,
                                                            nullptr, kFrames, phase, increment);
        benchmark::DoNotOptimize(share.data());
        benchmark::ClobberMemory();
    }
    ioState.SetItemsProcessed(ioState.iterations() * kFrames);
}
// The two pitches differ in how often the saw wraps: at 130.8 Hz a cycle lasts about 734 samples,
// so most blocks of 96 hold no wrap, while at 1046.5 Hz it lasts about 92 and every block holds at
// least one.
BENCHMARK(BM_FreeRisingSawShareBlock)->ArgName("decihertz")->Arg(1308)->Arg(10465);
} // namespace

BENCHMARK_MAIN();
