// Envelopes run side by side: a voice's output must not depend on the lane it lands in, on what
// its neighbours do, or on the lane width.
#include "processorsdk/tools/instrument/KelvaneADSR.h"

#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "testsupport/engine/LaneVoices.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::Processor
{
namespace
{
using namespace KelvaneADSRParam;

constexpr uint32_t kBlock = 64;
constexpr float kRate = 96000.0f;
constexpr uint32_t kBlocks = 120;

// Normalised times, plain sustain, and the blocks at which the gate opens and closes (-1:
// never).
struct Script
{
    float attack;
    float decay;
    float sustain;
    float release;
    int gateOn;
    int gateOff;
};

// The voice under test: a short attack, a decay to 0.4 and a release that ends within the run.
constexpr Script kProbe{0.08f, 0.2f, 0.4f, 0.15f, 2, 60};

// Neighbours in every state the engine sees: attacking, decaying, held, releasing, idle, an
// instant attack, a control-rate one is not mixed (it runs its own step count).
constexpr std::array<Script, 6> kNeighbours{{
    {0.3f, 0.5f, 0.9f, 0.4f, 0, 90},
    {0.0f, 0.1f, 0.0f, 0.0f, 1, 30},   // instant attack, decay to 0, instant release
    {0.05f, 0.05f, 1.0f, 0.6f, 0, 10}, // releases early and long
    {0.1f, 0.3f, 0.5f, 0.2f, 40, -1},  // starts late
    {0.2f, 0.2f, 0.2f, 0.2f, -1, -1},  // never sounds
    {0.0f, 0.0f, 0.7f, 0.05f, 5, 6},   // a short blip
}};

struct Voice
{
    explicit Voice(const Script& inScript) : script(inScript), out(kBlock), channel(out.data())
    {
        envelope.SetParamNormalized(kAttack, script.attack);
        envelope.SetParamNormalized(kDecay, script.decay);
        envelope.SetParamValue(kSustain, script.sustain);
        envelope.SetParamNormalized(kRelease, script.release);
        envelope.Initialize(kRate, kBlock);
        envelope.Reset(false);
        context.outputs = &channel;
        context.numOutputs = 1;
        context.numFrames = kBlock;
    }
    void BeforeBlock(int inBlock)
    {
        if (inBlock == script.gateOn)
            envelope.SetParamNormalized(kGateIn, 1.0f);
        if (inBlock == script.gateOff)
            envelope.SetParamNormalized(kGateIn, 0.0f);
    }

    Script script;
    KelvaneADSR envelope;
    std::vector<float> out;
    float* channel;
    dsp::ModuleProcessContext context;
    std::vector<float> rendered;
};

// Runs the voices side by side for kBlocks blocks; returns what voice inWatch rendered.
std::vector<float> RenderTogether(std::vector<std::unique_ptr<Voice>>& ioVoices, size_t inWatch)
{
    int refused = 0;
    std::vector<float> watched = Test::RenderVoicesTogether(
        ioVoices, inWatch, static_cast<int>(kBlocks), &Voice::envelope, &Voice::out, refused);
    EXPECT_EQ(refused, 0);
    return watched;
}

std::vector<float> RenderAlone(const Script& inScript)
{
    std::vector<std::unique_ptr<Voice>> voices;
    voices.push_back(std::make_unique<Voice>(inScript));
    return RenderTogether(voices, 0);
}

using Test::SupportedIsas;

TEST(KelvaneEnvelopeLanes, AVoiceRendersTheSameInEveryLaneWithAnyNeighbours)
{
    // Lane positions across the first and second register of either width, and the last of
    // sixteen; the neighbour pattern rotates so each position sees a different mix.
    const uint32_t positions[] = {0, 1, 3, 4, 7, 8, 11, 15};
    for (const dsp::simd::Isa isa : SupportedIsas())
    {
        dsp::simd::ScopedIsa forced(isa);
        const std::vector<float> alone = RenderAlone(kProbe);
        ASSERT_GT(*std::max_element(alone.begin(), alone.end()), 0.9f) << "the probe sounds";
        ASSERT_EQ(alone.back(), 0.0f) << "and ends in silence";
        for (const uint32_t position : positions)
        {
            std::vector<std::unique_ptr<Voice>> voices;
            for (uint32_t k = 0; k < 16; ++k)
                voices.push_back(std::make_unique<Voice>(
                    k == position ? kProbe : kNeighbours[(k + position) % kNeighbours.size()]));
            const std::vector<float> together = RenderTogether(voices, position);
            ASSERT_EQ(together.size(), alone.size());
            for (size_t i = 0; i < alone.size(); ++i)
                ASSERT_EQ(together[i], alone[i])
                    << "isa " << static_cast<int>(isa) << " lane " << position << " sample " << i;
        }
    }
}

TEST(KelvaneEnvelopeLanes, BaselineAndWidePathsAgree)
{
    if (!dsp::simd::IsSupported(dsp::simd::Isa::eAvx2))
        GTEST_SKIP() << "no AVX2 on this processor";
    // Sixteen voices together fill whole registers on both paths.
    for (uint32_t watch = 0; watch < 16; ++watch)
    {
        std::vector<float> paths[2];
        for (const dsp::simd::Isa isa : {dsp::simd::Isa::eSse2, dsp::simd::Isa::eAvx2})
        {
            dsp::simd::ScopedIsa forced(isa);
            std::vector<std::unique_ptr<Voice>> voices;
            for (uint32_t k = 0; k < 16; ++k)
                voices.push_back(std::make_unique<Voice>(
                    k % 7 == 6 ? kProbe : kNeighbours[k % kNeighbours.size()]));
            paths[static_cast<int>(isa)] = RenderTogether(voices, watch);
        }
        for (size_t i = 0; i < paths[0].size(); ++i)
            ASSERT_NEAR(paths[0][i], paths[1][i], 1e-7f) << "voice " << watch << " sample " << i;
    }
}
} // namespace
} // namespace Talvesk::Processor
