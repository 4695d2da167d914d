// The whole engine renders the same on the SSE2 baseline and on the AVX2 kernels: a lone
// voice, a partly filled register and sixteen voices, with and without oversampling, through
// their notes' attacks, sustains and release tails. The wide voice filter fuses its ladder's
// multiply-adds, and this resonant filter lets the rounding differences grow to about 3e-5 of
// full scale; the paths must agree within 1e-4 (a kernel gone wrong on one path is far off).
#include "processorsdk/tests/instrument/engine/KelvaneEngineRig.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Talvesk::Processor::Test
{
namespace
{
using dsp::simd::Isa;

// Two detuned sawtooths into a resonant filter; inVoices notes started 50 ms apart, all
// released after 0.6 s, rendered for 1 s.
std::vector<float> RenderChord(Isa inIsa, float inRate, uint32_t inVoices)
{
    dsp::simd::ScopedIsa forced(inIsa);
    ScopedSeedVariable seed("1");
    KelvaneEngineRig rig(inRate);
    rig.ApplyTwoSawPatch();
    rig.Set("KelvaneVCF_Freq", 0.6f);
    rig.Set("KelvaneVCF_Res", 0.7f);
    rig.Block();
    static constexpr uint8_t kNotes[16] = {48, 52, 55, 59, 60, 64, 67, 71,
                                           72, 76, 79, 83, 84, 88, 91, 95};
    const auto frames = static_cast<uint64_t>(inRate);
    const auto stagger = static_cast<uint64_t>(0.05f * inRate);
    const auto release = static_cast<uint64_t>(0.6f * inRate);
    std::vector<float> out;
    uint32_t started = 0;
    for (uint64_t frame = 0; frame < frames; frame += rig.BlockSize())
    {
        while (started < inVoices && started * stagger <= frame)
            rig.NoteOn(kNotes[started++]);
        if (frame <= release && release < frame + rig.BlockSize())
            for (uint32_t n = 0; n < started; ++n)
                rig.NoteOff(kNotes[n]);
        rig.Block();
        out.insert(out.end(), rig.LastLeft().begin(), rig.LastLeft().end());
    }
    return out;
}

TEST(KelvaneEngineIsa, BaselineAndWidePathsRenderTheSame)
{
    if (!dsp::simd::IsSupported(Isa::eAvx2))
        GTEST_SKIP() << "no AVX2 on this processor";
    for (const float rate : {44100.0f, 96000.0f})
        for (const uint32_t voices : {1u, 5u, 16u})
        {
            const std::vector<float> narrow = RenderChord(Isa::eSse2, rate, voices);
            const std::vector<float> wide = RenderChord(Isa::eAvx2, rate, voices);
            ASSERT_GT(Talvesk::Test::Peak(narrow), 0.01f) << rate << " Hz, " << voices << " voices";
            ASSERT_EQ(narrow.size(), wide.size());
            for (size_t i = 0; i < narrow.size(); ++i)
                ASSERT_NEAR(narrow[i], wide[i], 1e-4f)
                    << rate << " Hz, " << voices << " voices, sample " << i;
        }
}
} // namespace
} // namespace Talvesk::Processor::Test
