/*
 * Drives a freshly built module through one offline render on the bench and judges the result with
 * soak probes. Both runners require that no block was skipped and nothing was allocated before
 * they look at levels. The extreme run holds one setting throughout and probes each checked
 * output; the swinging run changes parameters before blocks and probes output 0.
 */
#include "processorsdk/tests/support/ModuleSoak.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Talvesk::Test
{
namespace
{
// Zero selects every output, and a larger request is capped: 4 checked outputs on a 2-output kind
// gives 2, so the probe loop never asks for a channel that was not rendered.
uint32_t CheckedOutputs(const ModuleSoakKind& inKind)
{
    return inKind.checkedOutputs != 0 ? std::min(inKind.checkedOutputs, inKind.numOutputs)
                                      : inKind.numOutputs;
}
} // namespace

void ExpectExtremeSoak(const ModuleSoakKind& inKind, const SoakCase& inCase,
                       const ModuleSoakRun& inRun)
{
    SCOPED_TRACE(SoakCaseLabel(inKind.name, inCase));
    SoakModule subject = inKind.build();
    // Applied once, before Initialize, and held for the whole render.
    subject.SetAllNormalized(inCase.normalized);
    EffectBench bench(
        {.sampleRate = inCase.sampleRate, .tempo = inRun.tempo, .playing = inRun.playing});
    bench.Initialize(*subject.module);

    const size_t noiseFrames = bench.Frames(inRun.seconds);
    const size_t frames = noiseFrames + bench.Frames(inRun.silenceSeconds);
    std::vector<float> left = Noise(noiseFrames, inRun.noiseSeeds[0], inRun.noiseAmplitude);
    std::vector<float> right = Noise(noiseFrames, inRun.noiseSeeds[1], inRun.noiseAmplitude);
    // Zeros appended after the noise form the silent tail; with silenceSeconds 0 the length stays
    // as it was.
    left.resize(frames, 0.0f);
    right.resize(frames, 0.0f);
    std::vector<InputChannel> inputs{InputChannel::Audio(left), InputChannel::Audio(right)};
    if (inKind.numAudioInputs == 4)
    {
        inputs.push_back(InputChannel::Audio(left));
        inputs.push_back(InputChannel::Audio(right));
    }
    const RenderResult out = bench.Render(
        *subject.module, inputs, {.numOutputs = inKind.numOutputs, .countAllocations = true});
    // A skipped block ends the run here, since ASSERT returns; an allocation is only recorded and
    // the outputs are still judged.
    ASSERT_EQ(out.skippedBlocks, 0u);
    EXPECT_EQ(out.processAllocations, 0u);

    SoakLimits limits{.maxPeak = inKind.maxPeak};
    const size_t window = bench.Frames(1.0);
    if (inRun.growth)
    {
        SoakGrowth growth = *inRun.growth;
        // The late window must lie in the noise, not in the silent tail: 10 s of noise gives 10
        // windows, so late becomes 9.
        if (growth.late == SoakGrowth::kLate)
            growth.late = noiseFrames / window - 1; // the last second of noise
        limits.growth = growth;
    }
    for (uint32_t channel = 0; channel < CheckedOutputs(inKind); ++channel)
    {
        SoakProbe probe(limits.growth ? window : 0);
        probe.Feed(out.Channel(channel));
        EXPECT_TRUE(SoakHealthy(probe, limits)) << "output " << channel;
    }
}

void ExpectSwingingSoak(const ModuleSoakKind& inKind, double inMaxPeak)
{
    SCOPED_TRACE(std::string(inKind.name) + " with its parameters swinging between blocks");
    constexpr float kRate = 48000.0f;
    SoakModule subject = inKind.build();
    EffectBench bench({.sampleRate = kRate, .tempo = 128.0f, .playing = true});
    bench.Initialize(*subject.module);
    RenderOptions options{
        .numOutputs = inKind.numOutputs, .length = 48000, .countAllocations = true};
    const uint32_t block = bench.BlockSize();
    options.beforeBlock = [&subject, block](dsp::Module&, size_t inFrame)
    {
        // Block 8 gives the value 1/6 to parameters 1, 4, 7 and so on. As 3 and 7 share no factor,
        // a parameter meets all seven values within 21 blocks.
        const size_t index = inFrame / block;
        const float value = static_cast<float>(index % 7) / 6.0f;
        for (uint32_t id = 0; id < subject.numParams(); ++id)
            if ((id + index) % 3 == 0)
                subject.setNormalized(id, value);
    };
    const std::vector<float> noise = Noise(48000, 3);
    // Audio on the audio inputs, a connected modulation signal on every input after them.
    const auto numInputs = static_cast<uint32_t>(std::max(subject.module->GetNumInputs(), 0));
    std::vector<InputChannel> inputs;
    for (uint32_t c = 0; c < numInputs; ++c)
        inputs.push_back(c < inKind.numAudioInputs
                             ? InputChannel::Audio(noise)
                             : InputChannel::Modulation(Noise(48000, 40 + c, 0.3)));
    const RenderResult out = bench.Render(*subject.module, inputs, options);
    EXPECT_EQ(out.skippedBlocks, 0u);
    EXPECT_EQ(out.processAllocations, 0u);
    SoakProbe probe;
    probe.Feed(out.Channel(0));
    EXPECT_TRUE(SoakHealthy(probe, {.maxPeak = inMaxPeak}));
}
} // namespace Talvesk::Test
