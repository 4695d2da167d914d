// Voices of the instrument engine as a player meets them: how many sound in each play mode,
// retrigger and legato in mono, exact silence once every release is over, what panic, a preset
// load and a polyphony change do to sounding voices, and the voice lights; a lone voice's mix
// and decimation, kept from block to block, give what a fresh copy every block gives.
#include "processorsdk/tests/instrument/engine/KelvaneEngineRig.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Talvesk::Processor::Test
{
namespace
{
using Talvesk::Test::Peak;

bool AllZero(std::span<const float> inSignal)
{
    return std::all_of(inSignal.begin(), inSignal.end(), [](float x) { return x == 0.0f; });
}

TEST(KelvaneEngineVoices, PlayModeSetsTheUsableVoices)
{
    struct Case
    {
        uint32_t playMode;
        uint32_t voices;
    };
    const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {5, 5}, {8, 8}, {9, 12}, {10, 16}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "PlayMode " << c.playMode);
        KelvaneEngineRig rig(48000.0f);
        rig.ApplySawPatch();
        rig.Set("PlayMode", KelvaneEngineRig::Discrete(c.playMode, 11));
        rig.Block();
        for (uint8_t n = 0; n < 16; ++n)
            rig.NoteOn(static_cast<uint8_t>(48 + n));
        rig.Render(0.05);
        KelvaneProcessor& engine = rig.Engine();
        EXPECT_EQ(engine.GetNumActiveVoices(), c.voices);
        EXPECT_EQ(engine.polyphonyVoices.size(), c.voices);
        EXPECT_EQ(engine.mono, c.voices == 1 ? 1u : 0u);
    }
}

// The engine copies its switches and modes only in blocks that wrote one of its own values:
// one written after a long run of unchanged blocks still takes effect in the next block, and
// so does writing it back.
TEST(KelvaneEngineVoices, SwitchesWrittenAfterUnchangedBlocksTakeEffectAtOnce)
{
    struct Case
    {
        const char* name;
        float on;
        float off;
        bool (*isOn)(KelvaneProcessor&);
    };
    const Case cases[] = {
        {"PlayMode", KelvaneEngineRig::Discrete(0, 11), KelvaneEngineRig::Discrete(10, 11),
         [](KelvaneProcessor& e) { return e.polyphonyVoices.size() == 1 && e.mono == 1; }},
        {"UnisonSwitch", 1.0f, 0.0f, [](KelvaneProcessor& e) { return e.IsUnisonOn(); }},
        {"LegatoSwitch", 1.0f, 0.0f, [](KelvaneProcessor& e) { return e.IsLegatoOn(); }},
        // Normalised 0.5 is a factor of one.
        {"MasterTuneFactor", 0.5f, 0.0f,
         [](KelvaneProcessor& e) { return e.GetMasterTune() == 1.0f; }},
        {"FunctionIsPoly", 1.0f, 0.0f, [](KelvaneProcessor& e) { return e.IsFunctionPoly(); }},
        {"LFOIsPoly", 1.0f, 0.0f, [](KelvaneProcessor& e) { return e.IsLfoPoly(); }},
        {"Modulations_Enable", 1.0f, 0.0f,
         [](KelvaneProcessor& e) { return e.AreModulationsOn(); }},
        {"Keyboard_Enable", 1.0f, 0.0f, [](KelvaneProcessor& e) { return e.IsKeyboardOn(); }},
        {"ModWheelLinked", 1.0f, 0.0f, [](KelvaneProcessor& e) { return e.IsModWheelLinked(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KelvaneEngineRig rig(48000.0f);
        rig.ApplySawPatch();
        rig.Set(c.name, c.off);
        rig.NoteOn(60);
        rig.Render(0.05);
        KelvaneProcessor& engine = rig.Engine();
        EXPECT_FALSE(c.isOn(engine));
        rig.Set(c.name, c.on);
        rig.Block();
        EXPECT_TRUE(c.isOn(engine));
        rig.Render(0.05);
        EXPECT_TRUE(c.isOn(engine));
        rig.Set(c.name, c.off);
        rig.Block();
        EXPECT_FALSE(c.isOn(engine));
    }
}

TEST(KelvaneEngineVoices, UnisonStacksVoicesWhateverThePlayMode)
{
    for (const uint32_t stacked : {2u, 5u, 8u})
    {
        KelvaneEngineRig rig(48000.0f);
        rig.ApplySawPatch(); // PlayMode 16 voices, ignored in unison
        rig.Block();
        rig.Set("UnisonSwitch", 1.0f);
        rig.Set("Unison", KelvaneEngineRig::Discrete(stacked - 2, 7));
        rig.Block();
        rig.NoteOn(60);
        rig.Render(0.02);
        EXPECT_EQ(rig.Engine().GetNumActiveVoices(), stacked);
        rig.NoteOn(64); // mono: the stack moves to the new note
        rig.Render(0.02);
        EXPECT_EQ(rig.Engine().GetNumActiveVoices(), stacked);
        for (uint32_t v = 0; v < stacked; ++v)
            EXPECT_EQ(rig.Engine().voices[v].noteInfo.note, 64) << v;
        EXPECT_TRUE(rig.Engine().IsUnisonOn());
        EXPECT_EQ(rig.Engine().GetPlayModeIndex(), 10u); // kept from before unison
    }
}

// Unison switched on under a held mono note: the next key takes the note over by legato and
// every voice of the stack sounds, as loud as the stack of an engine that was in unison from the
// start (the first voice alone would give about 1/sqrt(n) of that level).
TEST(KelvaneEngineVoices, UnisonSwitchedOnUnderAHeldNoteSoundsTheWholeStackOnTheNextKey)
{
    // Both channels' power over a second: the stack's voices lie a clear interval apart
    // ("Detune" at its widest), so their powers add up whatever their phases.
    const auto stackPower = [](KelvaneEngineRig& ioRig)
    {
        ioRig.NoteOn(76); // 72 still held
        ioRig.Render(0.05);
        std::vector<float> left, right;
        ioRig.Render(1.0, left, &right);
        const double l = Talvesk::Test::Rms(left);
        const double r = Talvesk::Test::Rms(right);
        return l * l + r * r;
    };
    const auto unison = [](KelvaneEngineRig& ioRig, uint32_t inStacked)
    {
        ioRig.Set("UnisonSwitch", 1.0f);
        ioRig.Set("Unison", KelvaneEngineRig::Discrete(inStacked - 2, 7));
    };
    const ScopedSeedVariable seed("4242");
    for (const uint32_t stacked : {2u, 4u, 8u})
    {
        SCOPED_TRACE(testing::Message() << stacked << " voices");
        KelvaneEngineRig rig(48000.0f);
        rig.ApplySawPatch();
        rig.Set("PlayMode", 0.0f); // mono
        rig.Set("Detune", 1.0f);
        rig.Block();
        rig.NoteOn(72);
        rig.Render(0.05);
        ASSERT_EQ(rig.Engine().GetNumActiveVoices(), 1u);
        unison(rig, stacked);
        rig.Block();
        const double changed = stackPower(rig);
        EXPECT_EQ(rig.Engine().GetNumActiveVoices(), stacked);

        KelvaneEngineRig fresh(48000.0f);
        fresh.ApplySawPatch();
        fresh.Set("Detune", 1.0f);
        unison(fresh, stacked);
        fresh.Block();
        fresh.NoteOn(72);
        fresh.Render(0.05);
        const double reference = stackPower(fresh);
        ASSERT_GT(reference, 0.0);
        EXPECT_NEAR(std::sqrt(changed / reference), 1.0, 0.1);
    }
}

TEST(KelvaneEngineVoices, MonoRetriggersWhileLegatoModeContinues)
{
    struct Case
    {
        uint32_t playMode;
        bool retriggers;
    };
    for (const Case c : {Case{0, true}, Case{1, false}})
    {
        SCOPED_TRACE(testing::Message() << "PlayMode " << c.playMode);
        KelvaneEngineRig rig(48000.0f);
        rig.ApplySawPatch();
        rig.Set("PlayMode", KelvaneEngineRig::Discrete(c.playMode, 11));
        rig.Set("VCA_KelvaneADSR_Attack", 0.5f); // 0.36 s
        rig.Set("VCA_KelvaneADSR_Sustain", 0.5f);
        rig.Block();
        rig.NoteOn(60);
        rig.Render(1.0);
        KelvaneADSR& amp = rig.Engine().GetAmpEnvelopes().GetVoice(0);
        ASSERT_EQ(amp.GetStage(), KelvaneADSR::eStageSustain);
        rig.NoteOn(67); // 60 still held
        rig.Block();
        EXPECT_EQ(amp.GetStage() == KelvaneADSR::eStageAttack, c.retriggers);
        EXPECT_EQ(rig.Engine().voices[0].noteInfo.note, 67);
        // After a release the next note opens the gates again in both modes.
        rig.NoteOff(60);
        rig.NoteOff(67);
        rig.Render(0.3);
        rig.NoteOn(72);
        rig.Block();
        EXPECT_EQ(amp.GetStage(), KelvaneADSR::eStageAttack);
    }
}

TEST(KelvaneEngineVoices, OutputIsExactlySilentOnceEveryReleaseHasPassed)
{
    for (const float rate : {44100.0f, 48000.0f, 88200.0f, 96000.0f})
    {
        SCOPED_TRACE(testing::Message() << "rate " << rate);
        KelvaneEngineRig rig(rate);
        rig.ApplySawPatch();
        rig.Set("KelvaneVCO_SquareOn1", 1.0f);
        rig.Set("KelvaneVCO_NoiseLevel", 0.3f);
        rig.Set("VCF_KelvaneADSR_Sustain", 0.5f);
        rig.Set("KelvaneVCF_EnvAmt", 0.5f);
        rig.Set("KelvaneVCF_Res", 0.6f);
        rig.Block();
        for (const uint8_t n : {40, 47, 52, 55, 59, 64, 71, 76})
            rig.NoteOn(n);
        std::vector<float> left, right;
        rig.Render(0.5, left, &right);
        EXPECT_GT(Peak(left), 0.01);
        EXPECT_EQ(rig.Engine().GetNumActiveVoices(), 8u);
        for (const uint8_t n : {40, 47, 52, 55, 59, 64, 71, 76})
            rig.NoteOff(n);
        rig.Render(1.0); // releases of 15 ms, dispersed, plus every filter tail
        EXPECT_EQ(rig.Engine().GetNumActiveVoices(), 0u);
        left.clear();
        right.clear();
        rig.Render(0.5, left, &right);
        EXPECT_TRUE(AllZero(left));
        EXPECT_TRUE(AllZero(right));
        for (uint32_t k = 1; k <= 16; ++k)
            EXPECT_EQ(rig.Get("DispersionLed" + std::to_string(k)), 0.0f) << k;
    }
}

TEST(KelvaneEngineVoices, VoiceLightsFollowTheVoices)
{
    KelvaneEngineRig rig(48000.0f);
    rig.ApplySawPatch();
    rig.Block();
    for (const uint8_t n : {60, 62, 64, 65})
        rig.NoteOn(n);
    rig.Block();
    for (uint32_t k = 1; k <= 16; ++k)
        EXPECT_EQ(rig.Get("DispersionLed" + std::to_string(k)), k <= 4 ? 1.0f : 0.0f) << k;
    rig.NoteOff(62); // voice 1
    rig.Render(0.5);
    EXPECT_EQ(rig.Get("DispersionLed2"), 0.0f);
    EXPECT_EQ(rig.Get("DispersionLed4"), 1.0f);
}

TEST(KelvaneEngineVoices, PanicSilencesWhileVoicesRunOn)
{
    KelvaneEngineRig rig(48000.0f);
    rig.ApplySawPatch();
    rig.Block();
    rig.NoteOn(60);
    rig.Render(0.1);
    ASSERT_GT(Peak(rig.LastLeft()), 0.01);
    rig.Set("Panic", 1.0f); // resets the engine, then holds it silent
    rig.Block();
    rig.NoteOn(64);
    rig.Render(0.1);
    EXPECT_TRUE(AllZero(rig.LastLeft()));
    EXPECT_TRUE(AllZero(rig.LastRight()));
    EXPECT_EQ(rig.Engine().GetNumActiveVoices(), 1u);
    EXPECT_EQ(rig.Engine().GetAmpEnvelopes().GetVoice(0).GetStage(), KelvaneADSR::eStageSustain);
    // Envelopes keep running: the release completes while silent.
    rig.NoteOff(64);
    rig.Render(0.5);
    EXPECT_EQ(rig.Engine().GetNumActiveVoices(), 0u);
    rig.Set("Panic", 0.0f);
    rig.NoteOn(64);
    rig.Render(0.1);
    EXPECT_GT(Peak(rig.LastLeft()), 0.01);
}

TEST(KelvaneEngineVoices, PresetLoadSilencesAtOnceAndReleasesTheSustain)
{
    KelvaneEngineRig rig(96000.0f); // voices at the host rate: no decimator tail
    rig.ApplySawPatch();
    rig.Set("VCA_KelvaneADSR_Release", 0.9f); // seconds of release
    rig.Set("VST3_CtrlSustainOnOff", 1.0f);
    rig.Block();
    rig.NoteOn(60);
    rig.NoteOn(64);
    rig.Render(0.2);
    const double before = Peak(rig.LastLeft());
    ASSERT_GT(before, 0.01);

    rig.Set("PresetLoading", 1.0f);
    rig.Block();
    EXPECT_TRUE(AllZero(rig.LastLeft()));
    rig.Set("PresetLoading", 0.0f);
    rig.Block();
    EXPECT_EQ(rig.Get("VST3_CtrlSustainOnOff"), 0.0f);
    EXPECT_EQ(rig.Get("Arp_Hold"), 0.0f);
    ParameterPacket* packets = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(rig.Adapter().PopOutputParamPackets(&packets, &count));
    bool reported = false;
    for (uint32_t i = 0; i < count; ++i)
        reported = reported || (packets[i].id == 2813 && packets[i].value == 0.0f);
    EXPECT_TRUE(reported);
    EXPECT_EQ(rig.Engine().GetNumActiveVoices(), 0u);
}

TEST(KelvaneEngineVoices, LoweredPolyphonyKillsVoicesWithinTheBlock)
{
    KelvaneEngineRig rig(96000.0f); // no decimator tail at this rate
    rig.ApplySawPatch();
    rig.Set("VCA_KelvaneADSR_Release", 0.9f);
    rig.Block();
    for (const uint8_t n : {60, 64, 67, 71})
        rig.NoteOn(n);
    rig.Render(0.1);
    rig.Set("PlayMode", KelvaneEngineRig::Discrete(2, 11)); // two voices, polyphonic
    rig.Block();
    EXPECT_EQ(rig.Engine().GetNumActiveVoices(), 2u);
    std::vector<float> twoVoices = rig.Render(0.1);
    EXPECT_GT(Peak(twoVoices), 0.01);
    rig.Set("PlayMode", 0.0f); // mono: every sounding voice is stopped
    rig.Block();
    EXPECT_TRUE(AllZero(rig.LastLeft()));
    EXPECT_EQ(rig.Engine().GetNumActiveVoices(), 0u);
}

// Every voice of a new polyphony sounds, whatever play mode ran before: a chord after a change
// is as loud as the same chord in an engine that started in that mode (one voice of two alone
// would be about 0.7 of the chord's level, of sixteen a quarter).
TEST(KelvaneEngineVoices, AChordAfterAPlayModeChangeSoundsEveryVoice)
{
    struct Case
    {
        uint32_t before; // play mode index
        uint32_t after;
        uint32_t notes; // the voices of the later mode
    };
    const Case cases[] = {{0, 10, 16}, {2, 8, 8}, {5, 9, 12}, {10, 5, 5}, {8, 2, 2}};
    const auto chordRms = [](KelvaneEngineRig& ioRig, uint32_t inNotes)
    {
        for (uint32_t n = 0; n < inNotes; ++n)
            ioRig.NoteOn(static_cast<uint8_t>(45 + 3 * n));
        ioRig.Render(0.05); // past the attack
        return Talvesk::Test::Rms(ioRig.Render(0.1));
    };
    // The same start phases in both engines.
    const ScopedSeedVariable seed("4242");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "PlayMode " << c.before << " then " << c.after);
        KelvaneEngineRig rig(96000.0f);
        rig.ApplySawPatch();
        rig.Set("PlayMode", KelvaneEngineRig::Discrete(c.before, 11));
        rig.Render(0.05);
        rig.Set("PlayMode", KelvaneEngineRig::Discrete(c.after, 11));
        rig.Block();
        const double changed = chordRms(rig, c.notes);
        EXPECT_EQ(rig.Engine().GetNumActiveVoices(), c.notes);

        KelvaneEngineRig fresh(96000.0f);
        fresh.ApplySawPatch();
        fresh.Set("PlayMode", KelvaneEngineRig::Discrete(c.after, 11));
        fresh.Block();
        const double reference = chordRms(fresh, c.notes);
        ASSERT_GT(reference, 0.0);
        EXPECT_NEAR(changed / reference, 1.0, 0.1);
    }
}

// The oscillators' noise input is noise while a voice hears it and exactly zero while none
// does, whatever the blocks before: the level turned down after noise, a longer block after a
// shorter silent one, the level up again. The LFO's noise, read by nothing here, stays zero.
TEST(KelvaneEngineVoices, TheNoiseInputIsNoiseWhileHeardAndZeroOtherwise)
{
    struct Step
    {
        float level; // oscillator noise level
        uint32_t frames;
    };
    const Step steps[] = {{0.3f, 64}, {0.0f, 64}, {0.0f, 64}, {0.0f, 32}, {0.0f, 64},
                          {0.5f, 64}, {0.0f, 32}, {0.0f, 64}, {0.0f, 48}, {0.4f, 16},
                          {0.0f, 16}, {0.0f, 16}, {0.0f, 64}};
    KelvaneEngineRig rig(96000.0f); // the voices run at the host rate here
    rig.ApplySawPatch();
    rig.Block();
    rig.NoteOn(60);
    rig.Render(0.02);
    KelvaneProcessor& engine = rig.Engine();
    for (size_t k = 0; k < std::size(steps); ++k)
    {
        const Step& step = steps[k];
        SCOPED_TRACE(testing::Message() << "block " << k);
        rig.Set("KelvaneVCO_NoiseLevel", step.level);
        rig.Block(step.frames);
        const std::span<const float> noise = engine.GetNoiseOutput(0, step.frames);
        if (step.level > 0.0f)
            EXPECT_GT(Peak(noise), 0.0);
        else
            EXPECT_TRUE(AllZero(noise));
        EXPECT_TRUE(AllZero(engine.GetNoiseOutput(1, step.frames)));
    }
}

TEST(KelvaneEngineVoices, KeysReuseTheirVoiceInAllocationModeOne)
{
    KelvaneEngineRig rig(48000.0f);
    rig.ApplySawPatch();
    rig.Set("VoiceAllocMode", 1.0f);
    rig.Block();
    rig.NoteOn(60);
    rig.NoteOn(62);
    rig.Render(0.05);
    rig.NoteOff(60);
    rig.NoteOff(62);
    rig.Render(0.5);
    rig.NoteOn(62);
    rig.Block();
    EXPECT_EQ(rig.Engine().voices[1].noteInfo.note, 62);
    EXPECT_TRUE(rig.Engine().voices[1].active);
    EXPECT_FALSE(rig.Engine().voices[0].active);
}

TEST(KelvaneEngineVoices, OversamplingBelow88kHz)
{
    struct Case
    {
        float rate;
        bool oversampled;
    };
    for (const Case c : {Case{44100.0f, true}, Case{48000.0f, true}, Case{88200.0f, false},
                         Case{96000.0f, false}, Case{192000.0f, false}})
    {
        SCOPED_TRACE(c.rate);
        KelvaneEngineRig rig(c.rate);
        EXPECT_EQ(rig.Engine().IsOversampling(), c.oversampled);
        if (c.oversampled)
        {
            EXPECT_EQ(rig.Engine().GetVoiceBlockSize(), 2 * rig.BlockSize());
        }
        EXPECT_EQ(rig.Engine().GetLatency(), 4u);
        EXPECT_EQ(rig.Adapter().GetEngineLatency(), 4u);
    }
    // A later set-up at another rate decides again.
    KelvaneEngineRig rig(96000.0f);
    float rate = 44100.0f;
    ASSERT_TRUE(rig.Adapter().SetSampleRate(&rate));
    EXPECT_TRUE(rig.Engine().IsOversampling());
}
// A lone voice decimates through its filter's loop, the cascade kept between its blocks; every
// other way the decimator runs (two voices, the settling after the last voice, a reset, a new
// rate) must make the next lone block copy the cascade afresh. Each script plays the same bits
// whether the cascade is kept or copied out every block.
TEST(KelvaneEngineVoices, ALoneVoiceTailKeepsTheDecimatorAsAFreshCopyWould)
{
    struct Step
    {
        enum Kind
        {
            eOn,
            eOff,
            ePanic,
            eRate,
            eBlocks
        } kind;
        uint32_t value; // the note, the rate or the block count
    };
    struct Script
    {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Script> scripts = {
        {"one voice held", {{Step::eOn, 48}, {Step::eBlocks, 200}}},
        {"a second voice joins and ends",
         {{Step::eOn, 48},
          {Step::eBlocks, 40},
          {Step::eOn, 55},
          {Step::eBlocks, 30},
          {Step::eOff, 55},
          {Step::eBlocks, 300}}},
        {"the last voice ends and the decimator settles before the next",
         {{Step::eOn, 48},
          {Step::eBlocks, 40},
          {Step::eOff, 48},
          {Step::eBlocks, 600},
          {Step::eOn, 50},
          {Step::eBlocks, 100}}},
        {"a panic between",
         {{Step::eOn, 48},
          {Step::eBlocks, 40},
          {Step::ePanic, 0},
          {Step::eBlocks, 2},
          {Step::eOn, 48},
          {Step::eBlocks, 100}}},
        {"a new rate between",
         {{Step::eOn, 48},
          {Step::eBlocks, 40},
          {Step::eRate, 44100},
          {Step::eOn, 52},
          {Step::eBlocks, 100}}},
    };
    for (const Script& script : scripts)
    {
        SCOPED_TRACE(script.name);
        std::vector<float> out[2];
        uint32_t lone = 0;
        for (const bool keeping : {false, true})
        {
            const ScopedSeedVariable seed("11");
            KelvaneEngineRig rig(48000.0f);
            rig.Engine().SetTailSectionsKeeping(keeping);
            rig.ApplySawPatch();
            rig.Set("KelvaneVCF_Freq", 0.7f);
            rig.Set("KelvaneVCF_Res", 0.5f);
            rig.Block();
            for (const Step& step : script.steps)
            {
                switch (step.kind)
                {
                case Step::eOn:
                    rig.NoteOn(static_cast<uint8_t>(step.value));
                    break;
                case Step::eOff:
                    rig.NoteOff(static_cast<uint8_t>(step.value));
                    break;
                case Step::ePanic:
                    rig.Set("Panic", 1.0f);
                    rig.Block();
                    rig.Set("Panic", 0.0f);
                    break;
                case Step::eRate:
                {
                    auto rate = static_cast<float>(step.value);
                    ASSERT_TRUE(rig.Adapter().SetSampleRate(&rate));
                    break;
                }
                case Step::eBlocks:
                    for (uint32_t b = 0; b < step.value; ++b)
                    {
                        rig.Block();
                        out[keeping].insert(out[keeping].end(), rig.LastLeft().begin(),
                                            rig.LastLeft().end());
                        lone += keeping && rig.Engine().GetNumActiveVoices() == 1 ? 1u : 0u;
                    }
                    break;
                }
            }
        }
        EXPECT_GT(lone, 30u);
        ASSERT_EQ(out[0].size(), out[1].size());
        EXPECT_GT(Peak(out[1]), 0.01f);
        for (size_t i = 0; i < out[0].size(); ++i)
            ASSERT_EQ(std::bit_cast<uint32_t>(out[0][i]), std::bit_cast<uint32_t>(out[1][i]))
                << "sample " << i;
    }
}

} // namespace
} // namespace Talvesk::Processor::Test
