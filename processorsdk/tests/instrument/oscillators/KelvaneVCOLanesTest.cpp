// Oscillator pairs run side by side: the triangle filters and DC blockers of all voices go
// through the lanes together, and a voice must come out the same in every lane, with any
// neighbours, and on either lane width.
#include "processorsdk/tools/instrument/KelvaneVCO.h"

#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "testsupport/engine/LaneVoices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace Talvesk::Processor
{
namespace
{
using Vco = KelvaneVCO;

constexpr float kRate = 96000.0f;
constexpr uint32_t kBlock = 128;
// Sixty blocks of 128 frames are 7680 samples, 80 ms at 96 kHz, long enough for every start and
// stop in the patches to fall inside the render.
constexpr int kBlocks = 60;

// What a voice plays, and the blocks at which it starts and stops sounding (-1: never).
struct Patch
{
    float frequency;
    bool saw1, square1, saw2, square2, triangle, sync;
    int start;
    int stop;
};

// Sounds from block 3 up to but not including block 40 (samples 384 to 5119), so a comparison
// covers the silence before, the note and 20 blocks after it.
constexpr Patch kProbe{220.0f, true, true, true, false, true, true, 3, 40};

// Their starts and stops differ on purpose, so the set of voices sounding beside the probe changes
// during a render.
constexpr std::array<Patch, 6> kNeighbours{{
    {330.0f, true, false, false, false, false, false, 0, -1}, // a plain saw
    {97.0f, false, false, false, false, true, false, 0, 25},  // a triangle that stops
    {1500.0f, false, true, false, true, false, true, 10, -1}, // synced pulses, late
    {440.0f, true, false, true, false, false, false, -1, -1}, // never sounds
    {55.0f, false, false, true, true, true, false, 5, 6},     // a blip
    {4000.0f, true, true, true, true, true, true, 0, 50},     // everything on, high
}};

// The context and the channel tables point into the object itself, so a copied or moved voice
// would still refer to the old one; the tests therefore hold voices by unique_ptr.
struct Voice
{
    explicit Voice(const Patch& inPatch)
        : patch(inPatch), storage(Vco::kNumInputs * kBlock, 0.0f), out0(kBlock), out1(kBlock)
    {
        // Channel k starts at sample k * 128 of one zeroed buffer, so channel 2 starts at 256.
        for (uint32_t k = 0; k < Vco::kNumInputs; ++k)
            inputs[k] = storage.data() + k * kBlock;
        outputs[0] = out0.data();
        outputs[1] = out1.data();
        auto on = [this](uint32_t inIndex, bool inOn)
        { vco.SetParamNormalized(inIndex, inOn ? 1.0f : 0.0f); };
        vco.SetParamValue(Vco::eParamBaseFreq, patch.frequency);
        // Zero has to be written: the semitone offsets start at -24 and the fine tune at -0.6.
        vco.SetParamValue(Vco::eParamFreq1, 0.0f);
        vco.SetParamValue(Vco::eParamFreq2, 0.0f);
        vco.SetParamValue(Vco::eParamFineTune, 0.0f);
        vco.SetParamValue(Vco::eParamOsc1Level, 0.8f);
        vco.SetParamValue(Vco::eParamOsc2Level, 0.6f);
        vco.SetParamValue(Vco::eParamPW1, 0.3f);
        // With the key on, oscillator 2 follows the base frequency instead of a fixed pitch, so
        // each patch's frequency reaches both oscillators.
        on(Vco::eParamKeyOn2, true);
        on(Vco::eParamSawOn1, patch.saw1);
        on(Vco::eParamSquareOn1, patch.square1);
        on(Vco::eParamSawOn2, patch.saw2);
        on(Vco::eParamSquareOn2, patch.square2);
        on(Vco::eParamTriangleOn2, patch.triangle);
        on(Vco::eParamHardSyncOn, patch.sync);
        // The block size given here is the longest block the oscillator accepts, and the context
        // below uses all of it.
        vco.Initialize(kRate, kBlock);
        context.inputs = inputs;
        // The flags stay null, so no modulation input counts as connected.
        context.inputConnected = connected;
        context.numInputs = Vco::kNumInputs;
        context.outputs = outputs;
        context.numOutputs = Vco::kNumOutputs;
        context.numFrames = kBlock;
    }
    // Must see every block number in turn, since the switches happen on equality. A start or stop
    // of -1 matches no block counted from 0, and the blip {5, 6} sounds for block 5 alone.
    void BeforeBlock(int inBlock)
    {
        if (inBlock == patch.start)
            vco.SetParamNormalized(Vco::eParamGenerateOutput, 1.0f);
        if (inBlock == patch.stop)
            vco.SetParamNormalized(Vco::eParamGenerateOutput, 0.0f);
    }

    Patch patch;
    Vco vco;
    std::vector<float> storage, out0, out1;
    float* inputs[Vco::kNumInputs] = {};
    const bool* connected[Vco::kNumInputs] = {};
    float* outputs[Vco::kNumOutputs] = {};
    dsp::ModuleProcessContext context;
};

// Returns output 0 of the watched voice only. The refusal check is an EXPECT because gtest's
// ASSERT macros cannot be used in a function that returns a value.
std::vector<float> RenderTogether(std::vector<std::unique_ptr<Voice>>& ioVoices, size_t inWatch)
{
    int refused = 0;
    std::vector<float> watched =
        Talvesk::Test::RenderVoicesTogether(ioVoices, inWatch, kBlocks, &Voice::vco, &Voice::out0, refused);
    EXPECT_EQ(refused, 0);
    return watched;
}

// Takes the same path as a full group, with one voice in it, so a difference from RenderTogether
// can come only from the company.
std::vector<float> RenderAlone(const Patch& inPatch)
{
    std::vector<std::unique_ptr<Voice>> voices;
    voices.push_back(std::make_unique<Voice>(inPatch));
    return RenderTogether(voices, 0);
}

using Talvesk::Test::SupportedIsas;

TEST(KelvaneOscillatorPairLanes, AVoiceRendersTheSameInEveryLaneWithAnyNeighbours)
{
    // Includes both sides of the borders between groups of four and eight (3 and 4, 7 and 8); 13
    // adds lane 1 of a group of four.
    const uint32_t positions[] = {0, 2, 3, 4, 7, 8, 13, 15};
    for (const dsp::simd::Isa isa : SupportedIsas())
    {
        // The reference is rendered under the same instruction set as the groups, because the
        // comparison below is exact.
        dsp::simd::ScopedIsa forced(isa);
        const std::vector<float> alone = RenderAlone(kProbe);
        // Guards against an empty pass: two silent renders would also be equal.
        const float peak = *std::max_element(alone.begin(), alone.end());
        ASSERT_GT(peak, 0.5f) << "the probe sounds";
        for (const uint32_t position : positions)
        {
            std::vector<std::unique_ptr<Voice>> voices;
            // Adding the position shifts the neighbours as well: lane 0 holds neighbour 2 when the
            // probe is at 2, and neighbour 1 when it is at 13.
            for (uint32_t k = 0; k < 16; ++k)
                voices.push_back(std::make_unique<Voice>(
                    k == position ? kProbe : kNeighbours[(k + position) % kNeighbours.size()]));
            const std::vector<float> together = RenderTogether(voices, position);
            for (size_t i = 0; i < alone.size(); ++i)
                ASSERT_EQ(together[i], alone[i])
                    << "isa " << static_cast<int>(isa) << " lane " << position << " sample " << i;
        }
    }
}

// Groups that fill a register partly (their samples gathered row by row, or transposed with
// idle lanes beside them) give a voice the samples it has alone, wherever it sits.
TEST(KelvaneOscillatorPairLanes, AVoiceRendersTheSameInGroupsOfAnySize)
{
    struct Case
    {
        uint32_t count;
        uint32_t position;
    };
    // {5, 4} and {9, 8} leave the probe over after a full four or eight, {3, 2} never fills a
    // register, and {8, 0} fills one of either width.
    const Case cases[] = {{2, 1}, {2, 0}, {3, 2}, {4, 1}, {5, 4}, {7, 3}, {8, 0}, {9, 8}};
    for (const dsp::simd::Isa isa : SupportedIsas())
    {
        dsp::simd::ScopedIsa forced(isa);
        const std::vector<float> alone = RenderAlone(kProbe);
        for (const Case& c : cases)
        {
            std::vector<std::unique_ptr<Voice>> voices;
            for (uint32_t k = 0; k < c.count; ++k)
                voices.push_back(std::make_unique<Voice>(
                    k == c.position ? kProbe : kNeighbours[k % kNeighbours.size()]));
            const std::vector<float> together = RenderTogether(voices, c.position);
            // The loop indexes both renders by the length of the first, so the lengths must agree
            // before it runs.
            ASSERT_EQ(together.size(), alone.size());
            for (size_t i = 0; i < alone.size(); ++i)
                ASSERT_EQ(together[i], alone[i]) << "isa " << static_cast<int>(isa) << ", "
                                                 << c.count << " voices, position " << c.position
                                                 << ", sample " << i;
        }
    }
}

TEST(KelvaneOscillatorPairLanes, BaselineAndWidePathsAgree)
{
    if (!dsp::simd::IsSupported(dsp::simd::Isa::eAvx2))
        GTEST_SKIP() << "no AVX2 on this processor";
    // Sixteen voices together fill whole registers on both paths.
    for (uint32_t watch = 0; watch < 16; ++watch)
    {
        // Indexed by the value of the instruction set, so eSse2 and eAvx2 must be 0 and 1 in some
        // order.
        std::vector<float> paths[2];
        for (const dsp::simd::Isa isa : {dsp::simd::Isa::eSse2, dsp::simd::Isa::eAvx2})
        {
            dsp::simd::ScopedIsa forced(isa);
            std::vector<std::unique_ptr<Voice>> voices;
            // Voices 6 and 13 are probes and the rest cycle through the neighbours. All are built
            // anew for each path and each watched voice, as a render uses up their state and
            // returns one voice only.
            for (uint32_t k = 0; k < 16; ++k)
                voices.push_back(std::make_unique<Voice>(
                    k % 7 == 6 ? kProbe : kNeighbours[k % kNeighbours.size()]));
            paths[static_cast<int>(isa)] = RenderTogether(voices, watch);
        }
        // The bound is absolute near zero and relative for large samples: 1e-6 at 0, 4e-6 at 3.
        // Exact equality is asked only within one instruction set.
        for (size_t i = 0; i < paths[0].size(); ++i)
            ASSERT_NEAR(paths[0][i], paths[1][i], 1e-6f * (1.0f + std::fabs(paths[0][i])))
                << "voice " << watch << " sample " << i;
    }
}

} // namespace
} // namespace Talvesk::Processor
