// In-range settings that drive the effect section far past full scale: the output stays finite
// and bounded. The bucket-brigade chorus's input distortion once grew as x^3 and took the whole
// output to infinity for good; the soak drives every effect type the same way at every rate.
#include "processorsdk/tests/instrument/engine/KelvaneEngineRig.h"
#include "processorsdk/tools/instrument/effects/FXVariant.h"
#include "testsupport/gtest/SoakRunner.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::Processor::Test
{
namespace
{
using Talvesk::Test::ToDb;

constexpr double kLimitDbfs = 60.0;
// Finite and within 60 dBFS.
const Talvesk::Test::SoakLimits kLimits{.maxPeak = 1000.0};

// Sixteen notes over four octaves, at full velocity.
void PlayFullChord(KelvaneEngineRig& ioRig)
{
    for (uint8_t k = 0; k < 16; ++k)
        ioRig.NoteOn(static_cast<uint8_t>(36 + 3 * k), 127);
}

// Renders inSeconds, watching both channels block by block, and stops at the first non-finite
// block. Answers the peak in dBFS (400 after a non-finite block).
double RenderChecked(KelvaneEngineRig& ioRig, double inSeconds)
{
    std::array<Talvesk::Test::SoakProbe, 2> probes{};
    const auto blocks = static_cast<uint64_t>(inSeconds * static_cast<double>(ioRig.SampleRate()) /
                                              ioRig.BlockSize());
    for (uint64_t b = 0; b < blocks && probes[0].AllFinite() && probes[1].AllFinite(); ++b)
    {
        ioRig.Block();
        probes[0].Feed(ioRig.LastLeft());
        probes[1].Feed(ioRig.LastRight());
    }
    for (uint32_t c = 0; c < 2; ++c)
    {
        EXPECT_TRUE(Talvesk::Test::SoakHealthy(probes[c], kLimits))
            << (c == 0 ? "left" : "right") << ", block size " << ioRig.BlockSize();
        if (!probes[c].AllFinite())
            return 400.0;
    }
    // Bounded by the effects themselves, not by the safety net replacing blocks.
    EXPECT_EQ(ioRig.Engine().GetOutputPackets().PeekEngineFaults().nonFiniteBlocks, 0u);
    EXPECT_EQ(ioRig.Adapter().GetNonFiniteOutputCount(), 0u);
    return ToDb(std::max(probes[0].Peak(), probes[1].Peak()));
}

// The chorus in all three slots with its distortion's cubic term at the top, the section's
// input gain at +40 dB.
void ApplyChorusOverload(KelvaneEngineRig& ioRig)
{
    ioRig.ApplyTwoSawPatch();
    static constexpr std::pair<uint32_t, float> kSettings[] = {
        {2809, 1.0f},   // FX_Enable
        {2810, 1.0f},   // __FX_InGainCompensated: +40 dB
        {1744, 0.356f}, // FX1_ModuleType: the bucket-brigade chorus
        {2267, 0.356f}, // FX2_ModuleType
        {2790, 0.356f}, // FX3_ModuleType
        {1382, 1.0f},   // FX1_CorvelChorus_DistB
        {1905, 1.0f},   // FX2_CorvelChorus_DistB
        {2428, 1.0f},   // FX3_CorvelChorus_DistB
        {1749, 0.5f},   // FX1_Dry_Wet
        {2272, 0.5f},   // FX2_Dry_Wet
        {2795, 0.5f},   // FX3_Dry_Wet
    };
    ioRig.SetIds(kSettings);
}

TEST(KelvaneOverload, ChorusDistortionAtFullDriveStaysFinite)
{
    {
        SCOPED_TRACE("one note");
        KelvaneEngineRig rig(48000.0f);
        ApplyChorusOverload(rig);
        rig.Block();
        rig.NoteOn(60);
        EXPECT_LT(RenderChecked(rig, 2.0), kLimitDbfs);
    }
    for (const char* slot : {"FX1", "FX2", "FX3"})
    {
        SCOPED_TRACE(std::string(slot) + " output gain at its top, 16-note chord");
        KelvaneEngineRig rig(48000.0f);
        ApplyChorusOverload(rig);
        rig.Set(std::string(slot) + "_CorvelChorus_OutputGainLin", 1.0f);
        rig.Block();
        PlayFullChord(rig);
        EXPECT_LT(RenderChecked(rig, 1.0), kLimitDbfs);
    }
}

class KelvaneOverloadSoak : public ::testing::TestWithParam<float>
{
};

TEST_P(KelvaneOverloadSoak, EveryEffectTypeAtEveryInputGainStaysFiniteAndBounded)
{
    KelvaneEngineRig rig(GetParam());
    rig.ApplyTwoSawPatch();
    rig.SetId(2809, 1.0f); // FX_Enable
    rig.Block();
    PlayFullChord(rig);
    for (uint32_t type = 1; type < FXVariant::kNumTypes; ++type)
    {
        for (const char* slot : {"FX1", "FX2", "FX3"})
        {
            rig.Set(std::string(slot) + "_ModuleType",
                    KelvaneEngineRig::Discrete(type, FXVariant::kNumTypes));
            rig.Set(std::string(slot) + "_Dry_Wet", 0.5f);
        }
        for (const float gainDb : {-30.0f, 5.0f, 40.0f})
        {
            SCOPED_TRACE("type " + std::to_string(type) + " at " + std::to_string(gainDb) + " dB");
            rig.SetId(2810, (gainDb + 40.0f) / 80.0f); // __FX_InGainCompensated
            EXPECT_LT(RenderChecked(rig, 0.3), kLimitDbfs);
            if (HasFailure())
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, KelvaneOverloadSoak,
                         ::testing::Values(44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f),
                         [](const ::testing::TestParamInfo<float>& inInfo)
                         { return "At" + std::to_string(static_cast<int>(inInfo.param)); });
} // namespace
} // namespace Talvesk::Processor::Test
