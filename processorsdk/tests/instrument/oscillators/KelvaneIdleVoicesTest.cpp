// An engine with nothing to play: its output is exact silence, its silent voices' oscillators
// still move on in time (only their phases, once per block), so a note played later starts at
// the phase its oscillators have reached and at the pitch of the tuning law.
#include "processorsdk/tests/instrument/engine/KelvaneEngineRig.h"
#include "processorsdk/tests/instrument/engine/KelvanePitchMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::Processor::Test
{
namespace
{
double CircleDistance(double inA, double inB)
{
    const double d = std::fabs(inA - inB);
    return std::min(d, 1.0 - d);
}

// inBody(rig, rate) on a rig with the saw patch at 48 and 96 kHz.
template <typename Body> void OnSawRigs(Body inBody)
{
    for (const float rate : {48000.0f, 96000.0f})
    {
        SCOPED_TRACE(testing::Message() << "rate " << rate);
        KelvaneEngineRig rig(rate);
        rig.ApplySawPatch();
        inBody(rig, rate);
    }
}

// Frames of one voice-rate block of the rig's engine.
double VoiceFrames(KelvaneEngineRig& inRig)
{
    return inRig.Engine().IsOversampling() ? static_cast<double>(inRig.Engine().GetVoiceBlockSize())
                                           : static_cast<double>(inRig.BlockSize());
}

TEST(KelvaneIdleVoices, SilenceInSilenceOutAndThePhasesRunOnForTheNextNote)
{
    OnSawRigs([](KelvaneEngineRig& rig, float rate) {
        // A note that ended long ago leaves its voice with the pitch it had; the others keep
        // their start pitch.
        rig.NoteOn(57);
        rig.Render(0.2);
        rig.NoteOff(57);
        rig.Render(1.0);

        const std::vector<float> idle = rig.Render(0.5);
        EXPECT_TRUE(std::all_of(idle.begin(), idle.end(), [](float v) { return v == 0.0f; }));

        KelvaneOscillatorCloner& oscillators = rig.Engine().GetOscillators();
        std::array<double, 16> start1{}, start2{};
        for (uint32_t v = 0; v < 16; ++v)
        {
            start1[v] = oscillators.GetVoice(v).GetPhaseGen1().GetPhase();
            start2[v] = oscillators.GetVoice(v).GetPhaseGen2().GetPhase();
        }
        const uint32_t blocks = 300;
        for (uint32_t b = 0; b < blocks; ++b)
            rig.Block();
        const double voiceFrames = VoiceFrames(rig);
        for (uint32_t v = 0; v < 16; ++v)
        {
            const KelvaneVCO& voice = oscillators.GetVoice(v);
            for (const auto& [gen, start] : {std::pair{&voice.GetPhaseGen1(), start1[v]},
                                             std::pair{&voice.GetPhaseGen2(), start2[v]}})
            {
                const double travelled =
                    start + static_cast<double>(gen->GetIncrement()) * voiceFrames * blocks;
                // The rest blocks' phase advance, owed and taken in one step when read, is
                // the closed form within float rounding.
                EXPECT_LT(CircleDistance(travelled - std::floor(travelled), gen->GetPhase()), 1e-6)
                    << "voice " << v;
            }
        }

        rig.NoteOn(69);
        const std::vector<float> note = rig.Render(1.0);
        const double expected = Osc1Frequency(NoteLaw(69));
        const size_t skip = static_cast<size_t>(0.2 * static_cast<double>(rate));
        EXPECT_NEAR(Cents(PhaseSlopeFrequency(std::span<const float>(note).subspan(skip), rate,
                                              expected),
                          expected),
                    0.0, 0.1);
    });
}

// Beside a sounding voice the silent ones rest all the same: their phases move on in closed form,
// a sound change made while the note sounds still reaches them, and a note started on one of
// them sounds from the next block.
TEST(KelvaneIdleVoices, SilentVoicesRestBesideASoundingOne)
{
    OnSawRigs([](KelvaneEngineRig& rig, float) {
        KelvaneProcessor& engine = rig.Engine();
        KelvaneOscillatorCloner& oscillators = engine.GetOscillators();
        rig.NoteOn(60);
        rig.Render(0.1);
        ASSERT_EQ(engine.activeVoices.size(), 1u);
        const uint32_t sounding = engine.activeVoices.View()[0];
        const uint32_t silent = (sounding + 1) % 16;

        std::array<double, 16> start{};
        std::array<uint64_t, 16> rested{};
        for (uint32_t v = 0; v < 16; ++v)
        {
            start[v] = oscillators.GetVoice(v).GetPhaseGen2().GetPhase();
            rested[v] = oscillators.GetVoice(v).GetRestBlocks();
        }
        const uint32_t blocks = 200;
        for (uint32_t b = 0; b < blocks; ++b)
            rig.Block();
        const double voiceFrames = VoiceFrames(rig);
        for (uint32_t v = 0; v < 16; ++v)
        {
            if (v == sounding)
                continue;
            const KelvaneVCO& voice = oscillators.GetVoice(v);
            EXPECT_EQ(voice.GetRestBlocks() - rested[v], blocks) << "voice " << v;
            const double travelled =
                start[v] + static_cast<double>(voice.GetPhaseGen2().GetIncrement()) *
                               voiceFrames * blocks;
            EXPECT_LT(CircleDistance(travelled - std::floor(travelled),
                                     voice.GetPhaseGen2().GetPhase()),
                      1e-6)
                << "voice " << v;
        }
        EXPECT_EQ(oscillators.GetVoice(sounding).GetRestBlocks(), rested[sounding]);

        // A change while the note sounds: the silent voices take it, then rest again.
        const float before = oscillators.GetVoice(silent).GetOsc1Frequency();
        rig.Set("KelvaneVCO_Freq1", 0.45f);
        rig.Block();
        const uint64_t afterChange = oscillators.GetVoice(silent).GetRestBlocks();
        EXPECT_GT(std::fabs(oscillators.GetVoice(silent).GetOsc1Frequency() - before),
                  1e-3f * before);
        for (uint32_t b = 0; b < 20; ++b)
            rig.Block();
        EXPECT_GE(oscillators.GetVoice(silent).GetRestBlocks() - afterChange, 19u);

        // A second note wakes a resting voice.
        rig.NoteOn(67);
        rig.Block();
        ASSERT_EQ(engine.activeVoices.size(), 2u);
        const uint32_t woken = engine.activeVoices.View()[0] == sounding
                                   ? engine.activeVoices.View()[1]
                                   : engine.activeVoices.View()[0];
        const uint64_t wokenRested = oscillators.GetVoice(woken).GetRestBlocks();
        for (uint32_t b = 0; b < 20; ++b)
            rig.Block();
        EXPECT_EQ(oscillators.GetVoice(woken).GetRestBlocks(), wokenRested);
    });
}

// A resting voice owes its phase advance until it is next needed; a pitch change while nothing
// sounds must find the owed frames moved on at the old pitch, and only the frames after it at
// the new one.
TEST(KelvaneIdleVoices, APitchChangeWhileIdleTakesTheOwedFramesAtTheOldPitch)
{
    OnSawRigs([](KelvaneEngineRig& rig, float) {
        rig.Render(0.1);
        const double voiceFrames = VoiceFrames(rig);
        const KelvaneVCO& voice = rig.Engine().GetOscillators().GetVoice(5);
        const double start = voice.GetPhaseGen1().GetPhase();
        const double before = voice.GetPhaseGen1().GetIncrement();
        const uint32_t idleBlocks = 250;
        for (uint32_t b = 0; b < idleBlocks; ++b)
            rig.Block();
        rig.Set("KelvaneVCO_Freq1", 0.45f);
        const uint32_t laterBlocks = 120; // the first of them takes the change
        for (uint32_t b = 0; b < laterBlocks; ++b)
            rig.Block();
        const double after = voice.GetPhaseGen1().GetIncrement();
        ASSERT_GT(std::fabs(after - before), 1e-4 * before);
        const double travelled = start + before * voiceFrames * idleBlocks +
                                 after * voiceFrames * laterBlocks;
        EXPECT_LT(CircleDistance(travelled - std::floor(travelled), voice.GetPhaseGen1().GetPhase()),
                  1e-5);
    });
}

// Silent voices that stand still take a short block (their phases only, owed until the voice
// next needs them and then moved on in one closed-form step). Notes played after long silences,
// with sound changes made while nothing sounds and short blocks, come out as with every silent
// block taking the whole protocol, but for the rounding of one step against many.
TEST(KelvaneIdleVoices, ResumingAfterLongSilencesSoundsAsTheFullSilentBlockWithinRounding)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, float>> patch;
    };
    const std::vector<Case> cases = {
        {"two saws", {{"KelvaneVCO_SawOn2", 1.0f}, {"KelvaneVCO_Osc2Level", 0.5f}}},
        {"sync, square, triangle",
         {{"KelvaneVCO_HardSyncOn", 1.0f},
          {"KelvaneVCO_SquareOn1", 1.0f},
          {"KelvaneVCO_TriangleOn2", 1.0f},
          {"KelvaneVCO_Freq2", 0.3f},
          {"KelvaneVCO_Osc2Level", 0.5f}}},
        // While a note sounds the LFO moves every silent voice's pitch too: those blocks are
        // whole ones.
        {"LFO on both pitches",
         {{"KelvaneVCO_LFOFreqModOn1", 1.0f}, {"KelvaneVCO_LFOFreqModOn2", 1.0f}}},
    };
    for (const float rate : {48000.0f, 96000.0f})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.name << " at " << rate);
            std::array<std::vector<float>, 2> renders;
            std::array<std::vector<double>, 2> wokenPhases;
            std::array<uint64_t, 2> rested{};
            for (const bool skip : {true, false})
            {
                const ScopedSeedVariable seed("4242"); // the same start phases in both
                KelvaneEngineRig rig(rate);
                for (uint32_t v = 0; v < 16; ++v)
                    rig.Engine().GetOscillators().GetVoice(v).SetRestSkipAllowed(skip);
                rig.ApplySawPatch();
                for (const auto& [name, value] : c.patch)
                    rig.Set(name, value);
                std::vector<float>& out = renders[skip ? 0 : 1];
                // Every voice's phases as a note about to start after a silence finds them.
                auto notePhases = [&]
                {
                    for (uint32_t v = 0; v < 16; ++v)
                    {
                        const KelvaneVCO& voice = rig.Engine().GetOscillators().GetVoice(v);
                        wokenPhases[skip ? 0 : 1].push_back(voice.GetPhaseGen1().GetPhase());
                        wokenPhases[skip ? 0 : 1].push_back(voice.GetPhaseGen2().GetPhase());
                    }
                };
                auto play = [&](double inSeconds)
                {
                    // A short block now and then.
                    rig.Block(rig.BlockSize() / 2 + 4);
                    const std::span<const float> left = rig.LastLeft();
                    out.insert(out.end(), left.begin(), left.end());
                    rig.Render(inSeconds, out);
                };
                rig.NoteOn(57);
                rig.NoteOn(64);
                play(0.3);
                rig.NoteOff(57);
                rig.NoteOff(64);
                play(4.0);
                // A change while nothing sounds: the silent voices take it, then rest again.
                rig.Set("KelvaneVCO_Freq1", 0.45f);
                rig.Set("KelvaneVCO_Osc1Level", 0.7f);
                play(3.0);
                notePhases();
                rig.NoteOn(69);
                rig.NoteOn(60);
                rig.NoteOn(76);
                play(0.4);
                rig.NoteOff(69);
                rig.NoteOff(60);
                rig.NoteOff(76);
                play(5.0);
                notePhases();
                rig.NoteOn(62);
                play(0.5);
                for (uint32_t v = 0; v < 16; ++v)
                    rested[skip ? 0 : 1] += rig.Engine().GetOscillators().GetVoice(v).GetRestBlocks();
            }
            ASSERT_EQ(renders[0].size(), renders[1].size());
            EXPECT_GT(*std::max_element(renders[0].begin(), renders[0].end()), 0.01f);
            // The phases a woken voice starts from are those the block-by-block walk reached,
            // within that walk's float rounding (once per block over seconds; a synced
            // oscillator 1 follows oscillator 2's phase at its own, higher rate).
            ASSERT_EQ(wokenPhases[0].size(), wokenPhases[1].size());
            double worstPhase = 0.0;
            for (size_t i = 0; i < wokenPhases[0].size(); ++i)
                worstPhase =
                    std::max(worstPhase, CircleDistance(wokenPhases[0][i], wokenPhases[1][i]));
            EXPECT_LT(worstPhase, 2e-3);
            // So the notes sound the same: what differs lies 40 dB below the sound.
            double signal = 0.0, difference = 0.0;
            for (size_t i = 0; i < renders[0].size(); ++i)
            {
                const auto full = static_cast<double>(renders[1][i]);
                signal += full * full;
                const double d = static_cast<double>(renders[0][i]) - full;
                difference += d * d;
            }
            EXPECT_LT(std::sqrt(difference / signal), 0.01);
            EXPECT_GT(rested[0], 0u);
            EXPECT_EQ(rested[1], 0u);
        }
    }
}

// A block the engine calls silent skips the master gain and the output scan: it must hold only
// zeros, through note tails, a master volume glide, a reverb's tail and the effect section
// switched on and off; and an engine at rest does call its blocks silent, effects on or off.
TEST(KelvaneIdleVoices, ABlockCalledSilentHoldsOnlyZeros)
{
    for (const float rate : {44100.0f, 96000.0f})
    {
        SCOPED_TRACE(testing::Message() << "rate " << rate);
        KelvaneEngineRig rig(rate);
        rig.ApplySawPatch();
        uint32_t silentBlocks = 0;
        uint32_t wrongBlocks = 0;
        auto play = [&](double inSeconds)
        {
            const auto blocks =
                static_cast<uint32_t>(inSeconds * static_cast<double>(rate) / rig.BlockSize()) + 1;
            for (uint32_t b = 0; b < blocks; ++b)
            {
                ASSERT_TRUE(rig.Block());
                if (!rig.Engine().IsOutputSilent())
                    continue;
                ++silentBlocks;
                for (const std::span<const float> channel : {rig.LastLeft(), rig.LastRight()})
                    if (std::any_of(channel.begin(), channel.end(),
                                    [](float v) { return v != 0.0f; }))
                        ++wrongBlocks;
            }
        };
        play(0.2);
        const uint32_t idleSilent = silentBlocks;
        rig.NoteOn(60);
        play(0.3);
        EXPECT_FALSE(rig.Engine().IsOutputSilent());
        rig.NoteOff(60);
        play(1.0);
        rig.Set("Synth_Master_Volume", 0.2f);
        play(0.3);
        rig.NoteOn(64);
        play(0.2);
        rig.Set("FX_Enable", 1.0f);
        rig.Set("FX1_ModuleType", 1.0f / 16.0f); // reverb
        rig.Set("FX1_Dry_Wet", 0.5f);
        play(0.2);
        rig.NoteOff(64);
        play(0.5);
        EXPECT_FALSE(rig.Engine().IsOutputSilent()); // the reverb's tail
        // With the section still on, the tail dies out to zeros, which are called silent.
        play(4.0);
        EXPECT_TRUE(rig.Engine().IsOutputSilent());
        rig.Set("FX_Enable", 0.0f);
        play(0.5);
        EXPECT_TRUE(rig.Engine().IsOutputSilent());
        EXPECT_GT(idleSilent, 0u);
        EXPECT_GT(silentBlocks, idleSilent);
        EXPECT_EQ(wrongBlocks, 0u);
    }
}

// Noise and the main LFO render only while a sounding voice can hear them; the LFO's phase keeps
// running at its rate all the same.
TEST(KelvaneIdleVoices, NoiseAndLfoRestUntilASoundingVoiceReadsThem)
{
    KelvaneEngineRig rig(48000.0f);
    rig.ApplySawPatch();
    rig.Block();
    KelvaneProcessor& engine = rig.Engine();
    KelvaneNoiseSource& noise = engine.GetNoise();
    KelvaneLfo& lfo = engine.GetLfo();

    const uint32_t idleState = noise.GetState();
    const double phase = lfo.GetFreePhase();
    const uint32_t blocks = 200;
    for (uint32_t b = 0; b < blocks; ++b)
        rig.Block();
    EXPECT_EQ(noise.GetState(), idleState);
    EXPECT_FALSE(lfo.AreOutputsInUse());
    const double travelled = phase + static_cast<double>(lfo.GetCurrentRate()) /
                                         static_cast<double>(lfo.GetSampleRate()) *
                                         static_cast<double>(engine.GetVoiceBlockSize()) * blocks;
    EXPECT_LT(CircleDistance(travelled - std::floor(travelled), lfo.GetFreePhase()), 1e-6);

    // A sounding voice with its noise level at 0 and no LFO switch on leaves both alone.
    rig.NoteOn(60);
    rig.Render(0.1);
    EXPECT_FALSE(lfo.AreOutputsInUse());
    EXPECT_EQ(noise.GetState(), idleState);
    rig.Set("KelvaneVCF_LFOModOn", 1.0f);
    rig.Render(0.05);
    EXPECT_TRUE(lfo.AreOutputsInUse());

    rig.Set("KelvaneVCO_NoiseLevel", 1.0f);
    rig.Render(0.1);
    EXPECT_NE(noise.GetState(), idleState);
}

// Each of the five switches alone puts the LFO to work for a sounding voice, and turning it off
// again frees it, block after block as the writes come.
TEST(KelvaneIdleVoices, TheLfoFollowsEachSwitchOnAndOff)
{
    KelvaneEngineRig rig(48000.0f);
    rig.ApplySawPatch();
    rig.NoteOn(60);
    rig.Render(0.05);
    const KelvaneLfo& lfo = rig.Engine().GetLfo();
    ASSERT_FALSE(lfo.AreOutputsInUse());
    for (const char* name : {"KelvaneVCF_LFOModOn", "KelvaneVCO_LFOFreqModOn1",
                             "KelvaneVCO_LFOFreqModOn2", "KelvaneVCO_LFOPWModOn1",
                             "KelvaneVCO_LFOPWModOn2"})
    {
        SCOPED_TRACE(name);
        rig.Set(name, 1.0f);
        rig.Block();
        EXPECT_TRUE(lfo.AreOutputsInUse());
        rig.Block();
        EXPECT_TRUE(lfo.AreOutputsInUse());
        rig.Set(name, 0.0f);
        rig.Block();
        EXPECT_FALSE(lfo.AreOutputsInUse());
    }
}
} // namespace
} // namespace Talvesk::Processor::Test
