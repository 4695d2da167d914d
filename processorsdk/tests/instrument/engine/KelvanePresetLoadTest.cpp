// A preset loaded while a chord holds, as the plug-in hands it to the engine: "PresetLoading" on,
// every parameter's value (most of them unchanged), "PresetLoading" off, spread over the audio
// blocks in the ways a busy message thread spreads them; then the chord struck again. Whatever
// block each step lands in, the chord sounds as the new sound does on its own.
#include "processorsdk/tests/instrument/engine/KelvaneEngineRig.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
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

struct NamedValue
{
    const char* name;
    float value;
};

constexpr uint8_t kChord[] = {48, 52, 55, 59};

// Two saws, no effect, 16 voices.
constexpr NamedValue kPlainSaws[] = {
    {"KelvaneVCO_SawOn1", 1.0f},       {"KelvaneVCO_Osc1Level", 0.36f},
    {"KelvaneVCO_Freq1", 0.4f},        {"KelvaneVCO_SawOn2", 1.0f},
    {"KelvaneVCO_Osc2Level", 0.24f},   {"KelvaneVCO_Freq2", 0.4f},
    {"KelvaneVCO_FineTune", 0.53f},    {"KelvaneVCF_Freq", 0.85f},
    {"VCA_KelvaneADSR_Attack", 0.0f},  {"VCA_KelvaneADSR_Decay", 0.5f},
    {"VCA_KelvaneADSR_Sustain", 1.0f}, {"VCA_KelvaneADSR_Release", 0.25f},
    {"MasterTuneFactor", 0.5f},        {"PlayMode", 1.0f},
    {"Synth_Master_Volume", 0.4759f},  {"FX_Enable", 0.0f},
};

// Those saws changed into a saw and a triangle with a slow attack, through a reverb.
constexpr NamedValue kPad[] = {
    {"KelvaneVCO_SawOn2", 0.0f},         {"KelvaneVCO_TriangleOn2", 1.0f},
    {"KelvaneVCO_Osc1Level", 0.25f},     {"KelvaneVCO_Osc2Level", 0.4f},
    {"KelvaneVCO_FineTune", 0.541667f},  {"KelvaneVCF_Freq", 0.55f},
    {"KelvaneVCF_Res", 0.1f},            {"VCA_KelvaneADSR_Attack", 0.5f},
    {"VCA_KelvaneADSR_Release", 0.55f},  {"FX_Enable", 1.0f},
    {"FX1_ModuleType", 0.0625f},         {"FX1_Dry_Wet", 0.35f},
    {"FX1_Reverb_Decay", 0.5f},          {"FX1_Reverb_E_Size", 0.6f},
    {"FX1_Reverb_Predelay", 0.1f},       {"FX1_Reverb_Damping", 0.3f},
    {"Synth_Master_Volume", 1.0f},
};

void Apply(KelvaneEngineRig& ioRig, std::span<const NamedValue> inValues)
{
    for (const NamedValue& v : inValues)
        ioRig.Set(v.name, v.value);
}

void Strike(KelvaneEngineRig& ioRig)
{
    for (const uint8_t note : kChord)
        ioRig.NoteOn(note, 100);
}

constexpr double kSettleSeconds = 1.0;
constexpr double kWindowSeconds = 0.25;

// The chord's level in dB once it has settled, struck with the next block.
double SteadyLevelDb(KelvaneEngineRig& ioRig)
{
    Strike(ioRig);
    ioRig.Render(kSettleSeconds);
    return ToDb(Rms(ioRig.Render(kWindowSeconds)));
}

KelvaneEngineRig& Playing(KelvaneEngineRig& ioRig, std::span<const NamedValue> inSound)
{
    Apply(ioRig, kPlainSaws);
    Apply(ioRig, inSound);
    ioRig.Block();
    return ioRig;
}

// What a load of inSound writes: "PresetLoading" on, every parameter of the engine with its
// value after the load (the sound's own where it has one, else what it holds now), then off.
std::vector<std::pair<uint32_t, float>> LoadWrites(KelvaneEngineRig& ioRig,
                                                  std::span<const NamedValue> inSound)
{
    const uint32_t loading = ioRig.Id("PresetLoading");
    const uint32_t panic = ioRig.Id("Panic");
    std::vector<std::pair<uint32_t, float>> writes;
    writes.emplace_back(loading, 1.0f);
    for (uint32_t id = 0; id < KelvaneAdapter::kNumEngineParams; ++id)
    {
        if (id == loading || id == panic)
            continue;
        float value = 0.0f;
        if (!ioRig.Adapter().GetParamValue(id, &value))
            continue;
        writes.emplace_back(id, value);
    }
    for (const NamedValue& v : inSound)
    {
        const uint32_t id = ioRig.Id(v.name);
        for (auto& write : writes)
            if (write.first == id)
                write.second = v.value;
    }
    writes.emplace_back(loading, 0.0f);
    return writes;
}

// Where the blocks fall among the load's writes: before write cut[k] come gapBlocks + 1 blocks
// (the first cut's writes go with the block after it); the chord is struck strikeBlocks blocks
// after the last write's block (0: with it).
struct Landing
{
    const char* what;
    std::vector<double> cuts; // shares of the write list, 0..1
    uint32_t gapBlocks;
};

TEST(KelvanePresetLoad, TheChordStruckAfterALoadSoundsWhereverTheLoadsStepsLand)
{
    const ScopedSeedVariable seed("1");
    const Landing landings[] = {
        {"all in one block", {}, 0},
        {"the switch on alone", {1e-9}, 0},
        {"the switch on, three silent blocks, the rest", {1e-9}, 3},
        {"the switch off alone", {1.0}, 0},
        {"on, values, off: each alone", {1e-9, 1.0}, 1},
        {"the values in two halves", {0.5}, 2},
        {"a slow message thread: ten pieces", {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}, 1},
    };
    for (const float rate : {44100.0f, 48000.0f, 96000.0f})
    {
        double reference = 0.0;
        {
            KelvaneEngineRig rig(rate);
            reference = SteadyLevelDb(Playing(rig, kPad));
        }
        ASSERT_GT(reference, -40.0) << "rate " << rate;
        for (const Landing& landing : landings)
        {
            for (const uint32_t strikeBlocks : {0u, 1u, 5u, 60u})
            {
                SCOPED_TRACE(testing::Message() << "rate " << rate << ", " << landing.what
                                                << ", struck " << strikeBlocks
                                                << " blocks after the last write");
                KelvaneEngineRig rig(rate);
                Playing(rig, {});
                Strike(rig);
                rig.Render(0.5);
                std::vector<std::pair<uint32_t, float>> writes;
                {
                    // The values a load of the pad writes, read from an engine that holds it.
                    KelvaneEngineRig source(rate);
                    writes = LoadWrites(Playing(source, kPad), kPad);
                }
                size_t next = 0;
                for (const double share : landing.cuts)
                {
                    const auto cut = std::max<size_t>(
                        1, static_cast<size_t>(share * static_cast<double>(writes.size() - 1)));
                    for (; next < cut; ++next)
                        rig.SetId(writes[next].first, writes[next].second);
                    for (uint32_t b = 0; b <= landing.gapBlocks; ++b)
                        rig.Block();
                }
                for (; next < writes.size(); ++next)
                    rig.SetId(writes[next].first, writes[next].second);
                for (uint32_t b = 0; b < strikeBlocks; ++b)
                    rig.Block();
                EXPECT_NEAR(SteadyLevelDb(rig), reference, 3.0);
                // A non-finite block is replaced by silence and resets the engine: the chord
                // would be gone without a sound.
                EXPECT_EQ(rig.Adapter().GetNonFiniteOutputCount(), 0u);
            }
        }
    }
}

// The other ways the engine stops, resets or re-sizes what a voice holds, each taken once while
// the chord holds and once while every voice rests after it: the chord struck next still sounds
// as the sound does on its own. A reset starts the voice allocation again, so that chord takes
// the voices a fresh engine gives it; otherwise it takes the next ones (each voice has its own
// spread of levels and cutoffs), as it does with nothing taken in between.
TEST(KelvanePresetLoad, TheChordSoundsAfterEveryPathThatStopsOrResetsTheVoices)
{
    const ScopedSeedVariable seed("1");
    struct Path
    {
        const char* what;
        bool resets;
        void (*take)(KelvaneEngineRig& ioRig);
    };
    const Path paths[] = {
        {"nothing", false, [](KelvaneEngineRig&) {}},
        {"panic", true,
         [](KelvaneEngineRig& ioRig)
         {
             ioRig.Set("Panic", 1.0f);
             ioRig.Block();
             ioRig.Set("Panic", 0.0f);
         }},
        {"the sample rate set again", true,
         [](KelvaneEngineRig& ioRig)
         {
             float rate = ioRig.SampleRate();
             ASSERT_TRUE(ioRig.Adapter().SetSampleRate(&rate));
         }},
        {"another sample rate, then this one again", true,
         [](KelvaneEngineRig& ioRig)
         {
             float other = ioRig.SampleRate() < 90000.0f ? 96000.0f : 48000.0f;
             ASSERT_TRUE(ioRig.Adapter().SetSampleRate(&other));
             ioRig.Block(16);
             float rate = ioRig.SampleRate();
             ASSERT_TRUE(ioRig.Adapter().SetSampleRate(&rate));
         }},
        {"mono play mode (every voice killed), then 16 voices again", false,
         [](KelvaneEngineRig& ioRig)
         {
             ioRig.Set("PlayMode", 0.0f);
             ioRig.Block();
             ioRig.Set("PlayMode", 1.0f);
         }},
        {"a preset load in one block", true,
         [](KelvaneEngineRig& ioRig)
         {
             ioRig.Set("PresetLoading", 1.0f);
             Apply(ioRig, kPad);
             ioRig.Set("PresetLoading", 0.0f);
         }},
        {"short blocks, then whole ones", false,
         [](KelvaneEngineRig& ioRig)
         {
             for (int b = 0; b < 20; ++b)
                 ioRig.Block(16);
         }},
    };
    for (const float rate : {44100.0f, 48000.0f, 96000.0f})
    {
        double fresh = 0.0;
        {
            KelvaneEngineRig rig(rate);
            fresh = SteadyLevelDb(Playing(rig, kPad));
        }
        double next = 0.0; // the chord again, with nothing taken in between
        for (const Path& path : paths)
        {
            SCOPED_TRACE(testing::Message() << "rate " << rate << ", " << path.what);
            const bool isNothing = std::string(path.what) == "nothing";
            KelvaneEngineRig rig(rate);
            Playing(rig, kPad);
            Strike(rig);
            rig.Render(1.2);
            path.take(rig);
            rig.Render(0.05);
            for (const uint8_t note : kChord)
                rig.NoteOff(note);
            // Until every voice has ended and rests.
            for (int b = 0; b < 100000 && rig.Engine().GetNumActiveVoices() > 0; ++b)
                rig.Block();
            ASSERT_EQ(rig.Engine().GetNumActiveVoices(), 0u);
            rig.Render(0.1);
            path.take(rig);
            rig.Render(0.05);
            const double level = SteadyLevelDb(rig);
            if (isNothing)
            {
                // Other voices: within their spread of the first ones.
                next = level;
                EXPECT_NEAR(level, fresh, 6.0);
                continue;
            }
            EXPECT_NEAR(level, path.resets ? fresh : next, 3.0);
        }
    }
}
} // namespace
} // namespace Talvesk::Processor::Test
