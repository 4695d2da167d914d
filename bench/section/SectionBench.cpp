// Cost of the effect section per engine block (48 frames at 48 kHz): each effect type alone in
// FX1 (FX2 and FX3 bypassed), three heavy effects in series and in parallel, and the section
// while its slots switch types and bypass every block.
//
// Time is per block. Counters: rt_factor = seconds of audio per second of processing;
// budget_us = one block of audio.
#include "processorsdk/tools/instrument/effects/FX9Container.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
using namespace Talvesk;
using Processor::FXVariant;
using Section = Processor::FX9Container<0, 0>;

constexpr float kRate = 48000.0f;
// At the rate above a block lasts 48 / 48000 s = 1 ms, so budget_us comes out as 1000.
constexpr uint32_t kBlock = 48;

// Eight channels with a float in front of each (the modulation marker), inputs 2-7 unrouted.
struct Buffers
{
    // Ten channels of 4 + 48 floats: the first eight feed in, the last two feed out. Both tables
    // hold raw pointers into these vectors, so storage must not be resized after construction, and
    // a copied Buffers would still point into the original.
    std::vector<std::vector<float>> storage;
    std::vector<float*> in;
    std::vector<float*> out;

    Buffers() : storage(10, std::vector<float>(kBlock + 4, 0.0f))
    {
        for (uint32_t c = 0; c < 8; ++c)
            in.push_back(storage[c].data() + 4);
        for (uint32_t c = 8; c < 10; ++c)
            out.push_back(storage[c].data() + 4);
        // The xorshift state must not start at zero, because shifts and xors of zero stay zero and
        // the input would be constant. The fixed seed gives each run the same noise, and carrying
        // the state over from channel 0 to channel 1 keeps the two different.
        uint32_t seed = 1;
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < kBlock; ++i)
            {
                seed ^= seed << 13;
                seed ^= seed >> 17;
                seed ^= seed << 5;
                // Dividing by 2^32 maps the state to -0.5..0.5. The first step turns 1 into
                // 270369, which gives about -0.49994.
                in[c][i] = static_cast<float>(seed) / 4294967296.0f - 0.5f;
            }
    }
    // The context only borrows the pointer tables, so the Buffers object must outlive it.
    dsp::ModuleProcessContext Context()
    {
        dsp::ModuleProcessContext context;
        context.inputs = in.data();
        context.numInputs = 8;
        context.outputs = out.data();
        context.numOutputs = 2;
        context.numFrames = kBlock;
        return context;
    }
};

// Fills the slots from the first with inTypes and bypasses the rest: {type} leaves slots 1 and 2
// bypassed, an empty list bypasses all three, and entries past the third are ignored.
std::unique_ptr<Section> MakeSection(const std::vector<uint32_t>& inTypes, float inRouting)
{
    auto section = std::make_unique<Section>();
    section->SetParamNormalized(Section::kEnable, 1.0f);
    section->SetParamValue(Section::kRouting, inRouting);
    for (uint32_t s = 0; s < 3; ++s)
    {
        const uint32_t base = Section::SlotFirstId(s);
        section->SetParamValue(base + FXVariant::kDryWet, 0.5f);
        section->SetParamValue(base + FXVariant::kFadeOnModuleChangeId, 1.0f);
        if (s < inTypes.size())
            section->SetParamValue(base + FXVariant::kModuleTypeId, static_cast<float>(inTypes[s]));
        else
            section->SetParamNormalized(base + FXVariant::kBypassId, 1.0f);
    }
    section->Initialize(kRate, kBlock);
    return section;
}

// Times the section on the same 48 input samples every block; the noise is not refreshed. With
// inSwitching the parameter changes fall inside the timed loop, so their cost counts too.
void Run(benchmark::State& ioState, Section& ioSection, bool inSwitching)
{
    Buffers buffers;
    uint32_t block = 0;
    for (auto _ : ioState)
    {
        if (inSwitching)
        {
            // One change per block. Block 0 sets the type of slot 0, block 1 the bypass of slot 1,
            // block 2 the type of slot 2, block 3 the bypass of slot 0. As 3 and 2 share no
            // factor, each slot gets both kinds of change within six blocks. The bypass value
            // flips every seven blocks: 0 in block 1, 1 in block 7.
            const uint32_t slot = block % 3;
            const uint32_t base = Section::SlotFirstId(slot);
            if (block % 2 == 0)
                ioSection.SetParamValue(base + FXVariant::kModuleTypeId,
                                        static_cast<float>((block / 3) % FXVariant::kNumTypes));
            else
                ioSection.SetParamNormalized(base + FXVariant::kBypassId,
                                             static_cast<float>((block / 7) % 2));
        }
        dsp::ModuleProcessContext context = buffers.Context();
        dsp::RunModuleBlock(ioSection, context);
        benchmark::DoNotOptimize(buffers.out[0][0]);
        ++block;
    }
    // Audio covered by the whole run: 1000 iterations make 1 s. kIsRate then divides by the
    // measured time, so 10 ms of processing would show as 100.
    const double seconds =
        static_cast<double>(ioState.iterations()) * kBlock / static_cast<double>(kRate);
    // Seconds of audio per second of processing: above 1 is faster than real time.
    ioState.counters["rt_factor"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    ioState.counters["budget_us"] = 1e6 * kBlock / static_cast<double>(kRate);
}

void BM_SectionOneEffect(benchmark::State& ioState)
{
    const auto type = static_cast<uint32_t>(ioState.range(0));
    auto section = MakeSection({type}, 0.0f);
    Run(ioState, *section, false);
}
// DenseRange includes its upper end, hence the - 1.
BENCHMARK(BM_SectionOneEffect)->DenseRange(0, FXVariant::kNumTypes - 1)->ArgName("type");

void BM_SectionThreeHeavy(benchmark::State& ioState)
{
    auto section = MakeSection(
        {FXVariant::kTypeReverb, FXVariant::kTypeOctaverDelay, FXVariant::kTypeMultibandCompressor},
        static_cast<float>(ioState.range(0)));
    Run(ioState, *section, false);
}
BENCHMARK(BM_SectionThreeHeavy)->Arg(0)->Arg(1)->ArgName("parallel");

void BM_SectionSwitchingEveryBlock(benchmark::State& ioState)
{
    // These are only the starting types; Run overwrites them slot by slot.
    auto section = MakeSection(
        {FXVariant::kTypeReverb, FXVariant::kTypeDelay, FXVariant::kTypeFlangerBelLite}, 0.0f);
    Run(ioState, *section, true);
}
BENCHMARK(BM_SectionSwitchingEveryBlock);

void BM_SectionDisabled(benchmark::State& ioState)
{
    auto section = MakeSection({}, 0.0f);
    section->SetParamNormalized(Section::kEnable, 0.0f);
    Run(ioState, *section, false);
}
BENCHMARK(BM_SectionDisabled);
} // namespace

BENCHMARK_MAIN();
