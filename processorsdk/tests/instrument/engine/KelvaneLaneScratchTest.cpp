// The voice lane kernels leave their scratch tables uncleared where the voices' lanes are
// written before they are read, and clear only idle lanes. Each kernel runs here over a stack
// left full of NaNs and over one left full of zeros: every voice's output and state must be the
// same bit for bit and finite, for group sizes that leave chains partly or wholly idle, on every
// instruction set.
#include "processorsdk/tools/instrument/KelvaneADSRLaneVoice.h"
#include "processorsdk/tools/instrument/KelvaneVCFLaneVoice.h"
#include "processorsdk/tools/instrument/KelvaneVCOLaneVoice.h"

#include "testsupport/engine/LaneVoices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace Talvesk::Processor
{
namespace
{
using dsp::simd::Isa;

// Voices run together: one, parts of a first and second register of either width, full ones.
constexpr uint32_t kScratchCounts[] = {1, 2, 3, 4, 5, 7, 8, 9, 12, 13, 15, 16};
// Block lengths: a partial and a whole filter chunk, and a long block with a tail.
constexpr uint32_t kScratchFrames[] = {13, 64, 88};

// Fills the stack below the caller's frame with inValue, where the kernel called next will
// keep its tables.
[[gnu::noinline]] void FillStackBelow(float inValue)
{
    float fill[16384];
    for (float& f : fill)
        f = inValue;
    // The stores stay: the compiler must assume the array is read.
    asm volatile("" : : "r"(fill) : "memory");
}

bool SameScratchBits(const std::vector<float>& inA, const std::vector<float>& inB)
{
    return inA.size() == inB.size() &&
           std::memcmp(inA.data(), inB.data(), inA.size() * sizeof(float)) == 0;
}

bool AllScratchFinite(const std::vector<float>& inValues)
{
    for (const float v : inValues)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Runs inRender (which returns every voice's output and state) once over each stack fill.
template <typename Render> void ExpectTheStackUnread(const char* inKernel, Render inRender)
{
    for (const Isa isa : Talvesk::Test::SupportedIsas())
        for (const uint32_t count : kScratchCounts)
            for (const uint32_t frames : kScratchFrames)
            {
                SCOPED_TRACE(testing::Message()
                             << inKernel << " isa " << static_cast<int>(isa) << ", " << count
                             << " voices, " << frames << " frames");
                const std::vector<float> overNaN =
                    inRender(isa, count, frames, std::numeric_limits<float>::quiet_NaN());
                const std::vector<float> overZeros = inRender(isa, count, frames, 0.0f);
                EXPECT_TRUE(AllScratchFinite(overNaN));
                EXPECT_TRUE(SameScratchBits(overNaN, overZeros));
            }
}

TEST(KelvaneLaneScratchTest, TheFilterKernelReadsNoScratchItDidNotWrite)
{
    struct Voice
    {
        Voice(uint32_t inFrames, uint32_t inIndex)
            : audio(inFrames), envelope(inFrames, 0.4f), polyMod(inFrames, 0.25f),
              cutoff(inFrames, 0.1f + 0.02f * static_cast<float>(inIndex)), amount(inFrames, 0.3f),
              out(inFrames, 0.0f)
        {
            for (uint32_t i = 0; i < inFrames; ++i)
                audio[i] = 0.5f * std::sin(0.05f * static_cast<float>((inIndex + 1) * i));
            // Every third voice's cutoff moves: held and moving voices share groups.
            if (inIndex % 3 == 0)
                cutoff.back() -= 0.05f;
            lane.inputs = {audio.data(), envelope.data(), polyMod.data(), cutoff.data(),
                           amount.data()};
            lane.out = out.data();
            lane.constants = {0.2f, 1.0f,    0.5f, 1.0f / 96000.0f, 1e-4f,     0.45f,
                              3.6f, 2800.0f, 1.0f, 0.99984f,        -0.99984f, -0.99967f};
            lane.state = {0.01f, -0.02f, 0.03f, -0.01f, 0.02f, 0.001f};
        }
        std::vector<float> audio, envelope, polyMod, cutoff, amount, out;
        vcflanes::VCFLaneVoice lane;
    };
    ExpectTheStackUnread("filter",
                         [](Isa inIsa, uint32_t inCount, uint32_t inFrames, float inFill)
                         {
                             std::vector<std::unique_ptr<Voice>> voices;
                             std::vector<vcflanes::VCFLaneVoice*> lanes;
                             for (uint32_t v = 0; v < inCount; ++v)
                             {
                                 voices.push_back(std::make_unique<Voice>(inFrames, v));
                                 lanes.push_back(&voices.back()->lane);
                             }
                             FillStackBelow(inFill);
                             vcflanes::RunLanes(inIsa, lanes.data(), inCount, inFrames);
                             std::vector<float> result;
                             for (const auto& v : voices)
                             {
                                 result.insert(result.end(), v->out.begin(), v->out.end());
                                 result.insert(result.end(), v->lane.state.begin(),
                                               v->lane.state.end());
                             }
                             return result;
                         });
}

TEST(KelvaneLaneScratchTest, TheOscillatorFilterKernelReadsNoScratchItDidNotWrite)
{
    using vcolanes::EFilter;
    using vcolanes::OscLaneFilter;
    for (const EFilter filter : {EFilter::eDcBlocker, EFilter::eTriangle})
        ExpectTheStackUnread(
            filter == EFilter::eDcBlocker ? "DC blocker" : "triangle filter",
            [filter](Isa inIsa, uint32_t inCount, uint32_t inFrames, float inFill)
            {
                std::vector<std::vector<float>> samples(inCount, std::vector<float>(inFrames));
                std::vector<OscLaneFilter> voices(inCount);
                std::vector<OscLaneFilter*> lanes;
                for (uint32_t v = 0; v < inCount; ++v)
                {
                    for (uint32_t i = 0; i < inFrames; ++i)
                        samples[v][i] =
                            0.3f + 0.5f * std::sin(0.07f * static_cast<float>((v + 2) * i));
                    OscLaneFilter& voice = voices[v];
                    voice.samples = samples[v].data();
                    // A 5 Hz blocker; a state-variable low-pass at g = 0.1, damping 1.4.
                    const float blocker[] = {0.99984f, -0.99984f, -0.99967f, 0.0f};
                    const float lowPass[] = {0.869565f, 0.0869565f, 0.00869565f, 1.0f};
                    std::memcpy(voice.coefficients,
                                filter == EFilter::eDcBlocker ? blocker : lowPass,
                                sizeof(voice.coefficients));
                    voice.state[0] = 0.01f * static_cast<float>(v);
                    voice.state[1] = -0.02f;
                    lanes.push_back(&voice);
                }
                FillStackBelow(inFill);
                vcolanes::RunLanes(inIsa, filter, lanes.data(), inCount, inFrames);
                std::vector<float> result;
                for (uint32_t v = 0; v < inCount; ++v)
                {
                    result.insert(result.end(), samples[v].begin(), samples[v].end());
                    result.push_back(voices[v].state[0]);
                    result.push_back(voices[v].state[1]);
                }
                return result;
            });
}

TEST(KelvaneLaneScratchTest, TheEnvelopeKernelReadsNoScratchItDidNotWrite)
{
    ExpectTheStackUnread("envelope",
                         [](Isa inIsa, uint32_t inCount, uint32_t inFrames, float inFill)
                         {
                             std::vector<std::vector<float>> sustain(inCount), out(inCount);
                             std::vector<adsrlanes::ADSRLaneVoice> voices(inCount);
                             std::vector<adsrlanes::ADSRLaneVoice*> lanes;
                             for (uint32_t v = 0; v < inCount; ++v)
                             {
                                 sustain[v].assign(inFrames, 0.2f + 0.05f * static_cast<float>(v));
                                 out[v].assign(inFrames, 0.0f);
                                 adsrlanes::ADSRLaneVoice& voice = voices[v];
                                 // Every stage side by side: idle, attack, decay, sustain, release.
                                 voice.stage = static_cast<float>(v % 5);
                                 voice.count = static_cast<float>(3 * v);
                                 voice.level = 0.6f;
                                 voice.lastOutput = 0.6f;
                                 voice.attackIncrement = 1.0f / 200.0f;
                                 voice.decayIncrement = 1.0f / 150.0f;
                                 voice.releaseIncrement = 1.0f / 120.0f;
                                 voice.sustain = sustain[v].data();
                                 voice.out = out[v].data();
                                 lanes.push_back(&voice);
                             }
                             FillStackBelow(inFill);
                             adsrlanes::RunLanes(inIsa, lanes.data(), inCount, inFrames);
                             std::vector<float> result;
                             for (uint32_t v = 0; v < inCount; ++v)
                             {
                                 const adsrlanes::ADSRLaneVoice& voice = voices[v];
                                 result.insert(result.end(), out[v].begin(), out[v].end());
                                 result.insert(result.end(),
                                               {voice.stage, voice.baseHi, voice.baseLo,
                                                voice.count, voice.level, voice.lastOutput});
                             }
                             return result;
                         });
}
} // namespace
} // namespace Talvesk::Processor
