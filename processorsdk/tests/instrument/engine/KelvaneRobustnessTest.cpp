// The instrument engine under stress: a long seeded run of random notes and random values on
// every parameter, the filters driven to their limits at the lowest rate that runs them without
// oversampling, generators switched away from control rate, and the real-time rule that a block
// allocates nothing.
#include "processorsdk/tests/instrument/engine/KelvaneEngineRig.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace Talvesk::Processor::Test
{
namespace
{
using Talvesk::Test::AllFinite;
using Talvesk::Test::AnyDenormal;
using Talvesk::Test::Peak;

// Random notes and parameter values for inSeconds; every block is checked as it comes.
void RandomPerformance(KelvaneEngineRig& ioRig, double inSeconds, uint32_t inSeed)
{
    std::mt19937 random(inSeed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> note(24, 108);
    std::uniform_int_distribution<uint32_t> id(0, KelvaneProcessor::kParameterCount - 1);
    std::vector<uint8_t> held;
    const auto blocks = static_cast<uint64_t>(inSeconds * static_cast<double>(ioRig.SampleRate()) /
                                              ioRig.BlockSize());
    uint64_t sounding = 0;
    for (uint64_t b = 0; b < blocks; ++b)
    {
        if (unit(random) < 0.03f)
        {
            const auto n = static_cast<uint8_t>(note(random));
            ioRig.NoteOn(n, static_cast<uint8_t>(1 + 126 * unit(random)));
            held.push_back(n);
        }
        if (!held.empty() && unit(random) < 0.03f)
        {
            const size_t k = static_cast<size_t>(unit(random) * held.size()) % held.size();
            ioRig.NoteOff(held[k]);
            held.erase(held.begin() + static_cast<std::ptrdiff_t>(k));
        }
        if (b % 8 == 0)
        {
            for (int k = 0; k < 4; ++k)
            {
                const uint32_t target = id(random);
                // Panic and preset loading only stop the engine: covered elsewhere.
                if (target == KelvaneProcessor::GlobalId(eGlobalPanic) ||
                    target == KelvaneProcessor::GlobalId(eGlobalPresetLoading))
                    continue;
                ioRig.SetId(target, unit(random));
            }
        }
        ioRig.Block(b % 97 == 0 ? 16u : 0u);
        const std::span<const float> left = ioRig.LastLeft();
        const std::span<const float> right = ioRig.LastRight();
        ASSERT_TRUE(AllFinite(left) && AllFinite(right)) << "block " << b;
        ASSERT_FALSE(AnyDenormal(left) || AnyDenormal(right)) << "block " << b;
        sounding += Peak(left) > 1e-4 ? 1 : 0;
    }
    EXPECT_GT(sounding, blocks / 10); // the run was not silent throughout
}

TEST(KelvaneEngineRobustness, RandomNotesAndParametersStayFinite)
{
    // Denormals flushed around each block, as the plug-in runs the engine: values built from
    // bit patterns (the fast exponentials) are not flushed by that and must not be denormal.
    {
        KelvaneEngineRig rig(44100.0f);
        rig.ApplySawPatch();
        RandomPerformance(rig, 60.0, 20240611u);
    }
    {
        KelvaneEngineRig rig(96000.0f);
        rig.ApplySawPatch();
        RandomPerformance(rig, 10.0, 7u);
    }
}

TEST(KelvaneEngineRobustness, FilterAtItsCutoffClampWithFullDispersionStaysBounded)
{
    // At 88.2 kHz the filters run at the host rate, the lowest rate without oversampling, where
    // the resonance limit applies: cutoff, envelope and keyboard push the cutoff path to its
    // clamp and the full cutoff dispersion pushes some voices further.
    KelvaneEngineRig rig(88200.0f);
    rig.ApplySawPatch();
    rig.Set("KelvaneVCO_SquareOn1", 1.0f);
    rig.Set("KelvaneVCF_Freq", 1.0f);
    rig.Set("KelvaneVCF_EnvAmt", 1.0f);
    rig.Set("KelvaneVCF_KeyFolOn", 1.0f);
    rig.Set("KelvaneVCF_Res", 1.0f);
    rig.Set("KelvaneVCF_FreqDispAmt", 1.0f);
    rig.Set("KelvaneVCF_ResDispAmt", 1.0f);
    rig.Set("VCF_KelvaneADSR_Sustain", 1.0f);
    rig.Block();
    for (uint8_t n = 0; n < 16; ++n)
        rig.NoteOn(static_cast<uint8_t>(96 + n));
    std::vector<float> left, right;
    rig.Render(2.0, left, &right);
    EXPECT_EQ(rig.Engine().GetNumActiveVoices(), 16u);
    EXPECT_TRUE(AllFinite(left) && AllFinite(right));
    // Each voice's oscillators start from their own phases (from the engine seed), so how the
    // sixteen resonant starts add up varies from engine to engine: 3.9 to 4.3 over many seeds.
    EXPECT_LT(Peak(left), 5.0);
    EXPECT_LT(Peak(right), 5.0);
    EXPECT_GT(Peak(left), 1e-3);
}

TEST(KelvaneEngineRobustness, GeneratorsAtAudioRateStayInsideTheirBuffers)
{
    // The matrix holds one value per source; generators told to run per sample still hand it
    // exactly one value.
    for (const bool poly : {true, false})
    {
        KelvaneEngineRig rig(48000.0f);
        rig.ApplySawPatch();
        rig.Set("Modulations_Enable", 1.0f);
        rig.Set("FunctionIsPoly", poly ? 1.0f : 0.0f);
        rig.Set("LFOIsPoly", poly ? 1.0f : 0.0f);
        rig.Set("LFOMode", 0.5f);
        rig.Set("FunctionMode", 0.5f);
        rig.Set("MultiPointEnvelope_ControlRate", 0.0f);
        rig.Set("LFO_ControlRate", 0.0f);
        rig.Set("LFO_Amp", 1.0f);
        rig.Set("LFO_RateUnSynced", 0.7f);
        rig.Set("Modulations_Dst9_Src1_Amount", 0.52f); // the LFO bends the pitch a little
        rig.Block();
        for (const uint8_t n : {48, 55, 60, 64})
            rig.NoteOn(n);
        std::vector<float> out = rig.Render(1.0);
        EXPECT_TRUE(AllFinite(out));
        EXPECT_GT(Peak(out), 0.01);
        KelvaneProcessor& engine = rig.Engine();
        for (uint32_t s = 0; s < 7; ++s)
            EXPECT_TRUE(std::isfinite(engine.GetMatrix().GetGlobalSourceBuffer(s).data[0]));
    }
}

TEST(KelvaneEngineRobustness, BlocksAllocateNothing)
{
    if (!Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is not available in this build";
    KelvaneEngineRig rig(44100.0f);
    rig.ApplySawPatch();
    rig.Set("Modulations_Enable", 1.0f);
    rig.Set("Keyboard_Enable", 1.0f);
    rig.Set("FX_Enable", 1.0f);
    rig.Block();
    size_t allocations = 0;
    auto block = [&](uint32_t inFrames = 0)
    {
        Talvesk::Test::ScopedAllocationCheck check;
        rig.Block(inFrames);
        allocations += check.Count();
    };
    // Notes, chords, releases, play-mode, unison, generator and effect changes, a preset load.
    for (int round = 0; round < 3; ++round)
    {
        for (const uint8_t n : {36, 48, 55, 60, 64, 67, 71, 74, 76, 79, 83, 86, 88, 91, 95, 98,
                                100})
            rig.NoteOn(n, 90);
        for (int b = 0; b < 50; ++b)
            block(b % 7 == 0 ? 20u : 0u);
        rig.Set("UnisonSwitch", round == 1 ? 1.0f : 0.0f);
        rig.Set("PlayMode", round == 2 ? 0.0f : 1.0f);
        rig.Set("FunctionIsPoly", round == 1 ? 1.0f : 0.0f);
        rig.Set("LFOIsPoly", round == 0 ? 1.0f : 0.0f);
        rig.Set("LFOWaveform", 0.5f * round);
        rig.Set("VST3_CtrlModWheel", 0.3f * round);
        rig.Set("VST3_PitchBend", 0.2f + 0.3f * round);
        rig.Set("FX1_ModuleType", static_cast<float>(round + 1) / 16.0f);
        rig.PolyPressure(60, 100);
        for (int b = 0; b < 50; ++b)
            block();
        for (const uint8_t n : {36, 48, 55, 60, 64, 67, 71, 74, 76, 79, 83, 86, 88, 91, 95, 98,
                                100})
            rig.NoteOff(n);
        for (int b = 0; b < 50; ++b)
            block();
    }
    rig.Set("PresetLoading", 1.0f);
    block();
    rig.Set("PresetLoading", 0.0f);
    block();
    EXPECT_EQ(allocations, 0u);
}
} // namespace
} // namespace Talvesk::Processor::Test
