// The stereo image a player hears: unison stacks spread across the field and the modulation
// effects set for stereo give left and right that differ (inter-channel correlation below 0.95
// over the sustain), while a centred voice through effects set for mono stays exactly mono.
#include "processorsdk/tests/instrument/engine/KelvaneEngineRig.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::Processor::Test
{
namespace
{
using Values = std::vector<std::pair<std::string, float>>;

constexpr float kStereoRate = 48000.0f;

struct Sustain
{
    std::vector<float> left, right;
};

// Two sawtooths as the init sound has them, a note or a chord held for 1.5 s; the last second.
Sustain RenderSustain(const Values& inValues, const std::vector<uint8_t>& inNotes)
{
    ScopedSeedVariable seed("3");
    KelvaneEngineRig rig(kStereoRate);
    const Values patch = {
        {"KelvaneVCO_SawOn1", 1.0f},        {"KelvaneVCO_Osc1Level", 0.36f},
        {"KelvaneVCO_Freq1", 0.4f},         {"KelvaneVCO_SawOn2", 1.0f},
        {"KelvaneVCO_Osc2Level", 0.24f},    {"KelvaneVCO_Freq2", 0.4f},
        {"KelvaneVCO_KeyOn2", 1.0f},        {"KelvaneVCO_FineTune", 0.53f},
        {"KelvaneVCF_Freq", 0.8f},          {"VCA_KelvaneADSR_Sustain", 1.0f},
        {"VCA_KelvaneADSR_Release", 0.25f}, {"PlayMode", 1.0f},
    };
    for (const Values* values : {&patch, &inValues})
        for (const auto& [name, value] : *values)
            rig.Set(name, value);
    rig.Block();
    for (const uint8_t note : inNotes)
        rig.NoteOn(note);
    Sustain out;
    rig.Render(1.5, out.left, &out.right);
    const size_t from = out.left.size() - static_cast<size_t>(kStereoRate);
    out.left.erase(out.left.begin(), out.left.begin() + static_cast<long>(from));
    out.right.erase(out.right.begin(), out.right.begin() + static_cast<long>(from));
    return out;
}

double Correlation(const Sustain& inSustain)
{
    return Talvesk::Test::InterChannelCorrelation(inSustain.left, inSustain.right);
}

bool BitsEqual(std::span<const float> inA, std::span<const float> inB)
{
    return Talvesk::Test::FirstBitDifference(inA, inB) == inA.size() && inA.size() == inB.size();
}

// Unison "Unison" value for a stack of inVoices (2..8).
float UnisonValue(uint32_t inVoices)
{
    return KelvaneEngineRig::Discrete(inVoices - 2, 7);
}

// The stack's pan positions: its spread offsets (-3/7, 3/7, -5/7, 5/7, -1/7, 1/7, -1, 1, the
// odd stack's first voice centred) scaled so that the outermost pair sits at +-0.7.
TEST(KelvaneStereo, UnisonVoicesTakePanPositionsFromTheirSpread)
{
    struct Case
    {
        uint32_t voices;
        std::vector<float> pans;
    };
    const Case cases[] = {
        {2, {-0.7f, 0.7f}},
        {3, {0.0f, -0.7f, 0.7f}},
        {4, {-0.42f, 0.42f, -0.7f, 0.7f}},
        {5, {0.0f, -0.42f, 0.42f, -0.7f, 0.7f}},
        {8, {-0.3f, 0.3f, -0.5f, 0.5f, -0.1f, 0.1f, -0.7f, 0.7f}},
    };
    for (const Case& c : cases)
    {
        KelvaneEngineRig rig(kStereoRate);
        rig.Set("UnisonSwitch", 1.0f);
        rig.Set("Unison", UnisonValue(c.voices));
        rig.Block();
        for (uint32_t v = 0; v < c.voices; ++v)
            EXPECT_NEAR(rig.Engine().GetUnisonPan(v), c.pans[v], 1e-6)
                << c.voices << " voices, voice " << v;
    }
}

// Stacks of every size at a preset's detune spread wide; a single note without unison, and the
// same stack with unison off again, stay mono, bit for bit.
TEST(KelvaneStereo, UnisonSpreadsWideAndAMonoVoiceStaysMono)
{
    for (const uint32_t voices : {2u, 3u, 4u, 6u, 8u})
    {
        const Sustain s = RenderSustain(
            {{"UnisonSwitch", 1.0f}, {"Unison", UnisonValue(voices)}, {"Detune", 0.25f}}, {48});
        EXPECT_LT(Correlation(s), 0.95) << voices << " voices";
        EXPECT_GT(Talvesk::Test::Rms(s.right), 0.01) << voices << " voices";
    }
    const Sustain mono = RenderSustain({}, {48, 55, 60, 64});
    EXPECT_TRUE(BitsEqual(mono.left, mono.right));
    EXPECT_GT(Talvesk::Test::Rms(mono.left), 0.01);
}

// Once a stack's voices have ended and its side mix has settled, the mix is one channel again: a
// later note without unison is mono bit for bit.
TEST(KelvaneStereo, AStackGoesBackToOneChannelOnceItsPannedVoicesHaveEnded)
{
    ScopedSeedVariable seed("5");
    KelvaneEngineRig rig(kStereoRate);
    rig.ApplySawPatch();
    rig.Set("UnisonSwitch", 1.0f);
    rig.Set("Unison", UnisonValue(3));
    rig.Block();
    rig.NoteOn(60);
    rig.Render(0.3);
    EXPECT_TRUE(rig.Engine().IsStereoMix());
    rig.NoteOff(60);
    rig.Render(1.0);
    EXPECT_EQ(rig.Engine().GetNumActiveVoices(), 0u);
    EXPECT_FALSE(rig.Engine().IsStereoMix()) << "the side mix has settled";
    rig.Set("UnisonSwitch", 0.0f);
    rig.Block();
    rig.NoteOn(60);
    std::vector<float> left, right;
    rig.Render(0.3, left, &right);
    EXPECT_FALSE(rig.Engine().IsStereoMix());
    EXPECT_TRUE(BitsEqual(left, right));
}

// Every modulation effect at the settings a preset widens with (its stereo control on, its
// other controls where a musician sets them), in slot 1 half wet: the image is wide. With that
// one control off the effect keeps a mono voice mono.
TEST(KelvaneStereo, ModulationEffectsSetForStereoWidenAMonoVoice)
{
    struct Case
    {
        const char* what;
        uint32_t type;
        Values common;
        Values stereo; // the controls that make it stereo
    };
    const Case cases[] = {
        {"chorus",
         5,
         {{"FX1_Chorus_Delay", 0.3f}, {"FX1_Chorus_Depth", 0.3f}, {"FX1_Chorus_Freq", 0.3f}},
         {{"FX1_Chorus_StereoMode", 1.0f}}},
        {"chorus, three voices",
         5,
         {{"FX1_Chorus_Delay", 0.3f},
          {"FX1_Chorus_Depth", 0.3f},
          {"FX1_Chorus_Freq", 0.3f},
          {"FX1_Chorus_Voices", 1.0f}},
         {{"FX1_Chorus_StereoMode", 1.0f}}},
        {"ensemble", 6, {}, {{"FX1_CorvelChorus_ManLFOPhase", 1.0f}}},
        {"ensemble at 90 degrees", 6, {}, {{"FX1_CorvelChorus_ManLFOPhase", 0.7f}}},
        {"flanger",
         7,
         {{"FX1_Flanger_MinDelay", 0.1f},
          {"FX1_Flanger_DepthFlanger", 0.2f},
          {"FX1_Flanger_Chorus_Freq", 0.3f},
          {"FX1_Flanger_Chorus_Feedback", 0.5f}},
         {{"FX1_Flanger_Chorus_StereoMode", 1.0f}}},
        {"phaser",
         8,
         {{"FX1_Phaser_Gain", 1.0f},
          {"FX1_Phaser_Freq", 0.5f},
          {"FX1_Phaser_LFOAmount", 1.0f},
          {"FX1_Phaser_LFO_RateUnSynced", 0.5f},
          {"FX1_Phaser_NPoles", 0.6f}},
         {{"FX1_Phaser_Stereo", 1.0f}}},
        {"analogue flanger, spread",
         16,
         {{"FX1_FlangerBelLite_AutoDepth", 0.5f},
          {"FX1_FlangerBelLite_ManualRange", 0.5f},
          {"FX1_FlangerBelLite_AutoRateUnSync", 0.5f}},
         {{"FX1_FlangerBelLite_LFO_StereoSpread", 0.5f}}},
        {"analogue flanger, mirrored",
         16,
         {{"FX1_FlangerBelLite_AutoDepth", 0.5f},
          {"FX1_FlangerBelLite_ManualRange", 0.5f},
          {"FX1_FlangerBelLite_AutoRateUnSync", 0.5f}},
         {{"FX1_FlangerBelLite_ReverseMod", 1.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Values values = {{"FX_Enable", 1.0f},
                         {"FX1_ModuleType", static_cast<float>(c.type) / 16.0f},
                         {"FX1_Dry_Wet", 0.5f}};
        values.insert(values.end(), c.common.begin(), c.common.end());
        const Sustain mono = RenderSustain(values, {48, 55, 60, 64});
        EXPECT_TRUE(BitsEqual(mono.left, mono.right));
        values.insert(values.end(), c.stereo.begin(), c.stereo.end());
        const Sustain wide = RenderSustain(values, {48, 55, 60, 64});
        EXPECT_LT(Correlation(wide), 0.95);
    }
}
} // namespace
} // namespace Talvesk::Processor::Test
