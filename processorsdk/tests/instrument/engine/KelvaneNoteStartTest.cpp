// How notes start in the whole engine: the first unison note after loading does not sum its
// voices in phase, and engines built from one seed render the same random sources bit for bit.
#include "processorsdk/tests/instrument/engine/KelvaneEngineRig.h"
#include "processorsdk/tools/instrument/effects/FXVariant.h"
#include "processorsdk/tools/processor/EngineSeed.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::Processor::Test
{
namespace
{
using Talvesk::Test::Rms;
using Talvesk::Test::ToDb;

TEST(KelvaneNoteStart, FirstUnisonNoteAfterLoadingStartsAtItsSteadyLevel)
{
    for (const char* seed : {"1", "77", "4000000000", "123456", "8", "12"})
    {
        SCOPED_TRACE(seed);
        const ScopedSeedVariable variable(seed);
        KelvaneEngineRig rig(48000.0f);
        rig.ApplyTwoSawPatch();
        rig.SetId(2880, 1.0f); // UnisonSwitch
        rig.SetId(2881, 1.0f); // Unison: 8 voices
        rig.SetId(2882, 0.2f); // Detune
        rig.Block();
        // Before any note every voice's oscillators run at one frequency, from their own phases.
        std::vector<float> phases;
        for (uint32_t v = 0; v < KelvaneProcessor::kVoices; ++v)
        {
            const KelvaneVCO& vco = rig.Engine().GetOscillators().GetVoice(v);
            phases.push_back(vco.GetPhaseGen1().GetPhase());
            phases.push_back(vco.GetPhaseGen2().GetPhase());
        }
        std::sort(phases.begin(), phases.end());
        EXPECT_GT(phases.back() - phases.front(), 0.5f);
        EXPECT_EQ(std::adjacent_find(phases.begin(), phases.end()), phases.end());

        rig.NoteOn(48);
        const std::vector<float> note = rig.Render(2.5);
        const auto first = static_cast<size_t>(0.05 * static_cast<double>(rig.SampleRate()));
        const auto steadyFrom = static_cast<size_t>(0.5 * static_cast<double>(rig.SampleRate()));
        const double start = Rms(std::span<const float>(note).first(first));
        const double steady = Rms(std::span<const float>(note).subspan(steadyFrom));
        EXPECT_NEAR(ToDb(start / steady), 0.0, 3.0);
    }
}

// Noise on, and effects that draw random numbers (the bucket-brigade chorus's start phase and
// hiss, the tape echo's wow and flutter, the bit crusher's dither): one seed, one output.
std::vector<float> RenderNoisyPhrase(const char* inSeed)
{
    const ScopedSeedVariable variable(inSeed);
    KelvaneEngineRig rig(44100.0f);
    rig.ApplyTwoSawPatch();
    rig.Set("KelvaneVCO_NoiseLevel", 1.0f);
    rig.Set("FX_Enable", 1.0f);
    const std::pair<const char*, uint32_t> slots[] = {{"FX1", FXVariant::kTypeCorvelChorus},
                                                      {"FX2", FXVariant::kTypeTapeEcho},
                                                      {"FX3", FXVariant::kTypeBitCrusher}};
    for (const auto& [slot, type] : slots)
    {
        rig.Set(std::string(slot) + "_ModuleType",
                KelvaneEngineRig::Discrete(type, FXVariant::kNumTypes));
        rig.Set(std::string(slot) + "_Dry_Wet", 0.5f);
    }
    rig.Block();
    rig.NoteOn(48);
    rig.NoteOn(55);
    std::vector<float> out = rig.Render(0.3);
    rig.NoteOff(48);
    rig.NoteOn(60);
    rig.Render(0.3, out);
    return out;
}

TEST(KelvaneNoteStart, OneEngineSeedReproducesEveryRandomSource)
{
    const std::vector<float> first = RenderNoisyPhrase("2024");
    const std::vector<float> again = RenderNoisyPhrase("2024");
    const std::vector<float> other = RenderNoisyPhrase("2025");
    ASSERT_EQ(first.size(), again.size());
    ASSERT_GT(Rms(first), 1e-3);
    EXPECT_EQ(first, again); // bit for bit
    EXPECT_NE(first, other);
}

TEST(KelvaneNoteStart, TheSeedVariableTakesOnlyADecimal32BitNumber)
{
    const struct
    {
        const char* text;
        std::optional<uint32_t> seed;
    } cases[] = {
        {"0", 0u},
        {"42", 42u},
        {"0042", 42u},
        {"4294967295", 4294967295u},
        {"4294967296", std::nullopt},
        {"99999999999", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+7", std::nullopt},
        {" 7", std::nullopt},
        {"7 ", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseEngineSeed(c.text), c.seed) << '"' << c.text << '"';

    // A value that is set but not a number is ignored: the engine still comes up and plays.
    const ScopedSeedVariable variable("not-a-seed");
    KelvaneEngineRig rig(48000.0f);
    rig.ApplyTwoSawPatch();
    rig.Block();
    rig.NoteOn(60);
    EXPECT_GT(Rms(rig.Render(0.1)), 1e-3);

    const ScopedSeedVariable fixed("31337");
    KelvaneEngineRig seeded(48000.0f);
    EXPECT_EQ(seeded.Adapter().GetEngineSeed(), 31337u);
}
} // namespace
} // namespace Talvesk::Processor::Test
