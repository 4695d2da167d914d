// The instrument engine's parameter space: the engine's own records (ranges, curves, defaults),
// the forwarding of engine records to module parameters, and the module adjustments the engine
// makes when it is built.
#include "processorsdk/tests/instrument/engine/KelvaneEngineRig.h"
#include "processorsdk/tools/dsp/tables/EnvelopeTimeCurves.h"
#include "testsupport/gtest/ParamTableCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Talvesk::Processor::Test
{
namespace
{
// Each row is read from a freshly built processor with nothing set or rendered, so the values are
// the ones construction leaves. A record is checked for its name, its resting position at
// normalised 0, both ends of its range, and then for what its kind alone promises.
TEST(KelvaneEngineParameters, EngineRecordsHaveTheirRangesAndDefaults)
{
    // Every test builds its own processor, so values one test sets cannot leak into another.
    auto owner = std::make_unique<KelvaneProcessor>();
    KelvaneProcessor& engine = *owner;
    // Picks the extra checks in the switch below. The checks on the ends of the range are shared
    // by all three kinds.
    enum Kind
    {
        eIdentity,
        eDiscrete,
        eLinear
    };
    // One engine record as the host sees it. start equals min in each row, because the records
    // rest at normalised 0.
    struct Case
    {
        uint32_t id;
        const char* name;
        Kind kind;
        float min;   // first value for discrete records
        float max;   // last value for discrete records
        float start; // plain value at normalised 0
    };
    // Runs of similar records are sampled here: of the dispersion amounts only 2894, 2899 and 2916
    // appear, and of the LEDs the first and the last. The names in between are listed in the next
    // test. The master tune bounds are 10/11 and 12/11, which puts unity exactly halfway.
    const Case cases[] = {
        {2876, "PlayMode", eDiscrete, 0, 10, 0},
        {2877, "PolyModFilterEnvAmount", eIdentity, 0, 1, 0},
        {2878, "PolyModFilterDestOn", eDiscrete, 0, 1, 0},
        {2879, "MasterTuneFactor", eLinear, 0.90909094f, 1.0909091f, 0.90909094f},
        {2880, "UnisonSwitch", eDiscrete, 0, 1, 0},
        {2881, "Unison", eDiscrete, 2, 8, 2},
        {2882, "Detune", eLinear, 0.05f, 1.0f, 0.05f},
        {2883, "LegatoSwitch", eDiscrete, 0, 1, 0},
        {2884, "PitchBendRange", eDiscrete, 1, 12, 1},
        {2885, "ArpRateType", eDiscrete, 0, 3, 0},
        {2886, "ModWheelLinked", eDiscrete, 0, 1, 0},
        {2887, "FunctionRateType", eDiscrete, 0, 3, 0},
        {2888, "FunctionMode", eDiscrete, 0, 2, 0},
        {2889, "FunctionIsPoly", eDiscrete, 0, 1, 0},
        {2890, "LFORateType", eDiscrete, 0, 3, 0},
        {2891, "LFOIsPoly", eDiscrete, 0, 1, 0},
        {2892, "LFOMode", eDiscrete, 0, 2, 0},
        {2893, "LFOWaveform", eDiscrete, 0, 6, 0},
        {2894, "Dispersion_Pitch1", eIdentity, 0, 1, 0},
        {2899, "Dispersion_Cutoff", eIdentity, 0, 1, 0},
        {2916, "Dispersion_NoiseLevel", eIdentity, 0, 1, 0},
        {2917, "EnvTimeDispAmt", eIdentity, 0, 1, 0},
        {2918, "ModDispAmt", eIdentity, 0, 1, 0},
        {2919, "DispersionLed1", eIdentity, 0, 1, 0},
        {2934, "DispersionLed16", eIdentity, 0, 1, 0},
        {2935, "VoiceAllocMode", eDiscrete, 0, 1, 0},
        {2936, "Modulations_Enable", eDiscrete, 0, 1, 0},
        {2937, "Keyboard_Enable", eDiscrete, 0, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<char> text(256, '\0');
        // The buffer works on the storage of text, so text has to stay alive and unresized until
        // View() has been compared.
        dsp::ParamNameBuffer buffer(text.data(), text.size());
        engine.GetParameterName(c.id, buffer);
        EXPECT_EQ(buffer.View(), c.name);
        // GetParameterName takes the full id, but EngineParam counts from the first engine record:
        // MasterTuneFactor, id 2879, is index 3.
        dsp::ModuleParam& param = engine.EngineParam(c.id - KelvaneProcessor::kFirstEngineId);
        EXPECT_EQ(param.GetNormalized(), 0.0f);
        EXPECT_FLOAT_EQ(param.GetPlainValue(), c.start);
        EXPECT_FLOAT_EQ(param.NormalizedToPlain(1.0f), c.max);
        EXPECT_FLOAT_EQ(param.NormalizedToPlain(0.0f), c.min);
        switch (c.kind)
        {
        case eIdentity:
            EXPECT_EQ(param.GetKind(), dsp::ModuleParam::eKindIdentity);
            // The ends alone could not tell an identity record from a two-step switch or another
            // curve from 0 to 1; a point inside the range can.
            EXPECT_FLOAT_EQ(param.NormalizedToPlain(0.3f), 0.3f);
            break;
        case eDiscrete:
            EXPECT_EQ(param.GetKind(), dsp::ModuleParam::eKindDiscrete);
            // Both ends count as values: Unison runs from 2 to 8, so 8 - 2 + 1 = 7 values, and
            // PlayMode from 0 to 10 has 11.
            EXPECT_EQ(param.GetValueCount(), c.max - c.min + 1.0f);
            EXPECT_EQ(param.GetStep(), 1.0f);
            break;
        case eLinear:
            EXPECT_EQ(param.GetKind(), dsp::ModuleParam::eKindLinear);
            // The midpoint separates a straight line from a bent curve with the same ends. For
            // Detune it is 0.5 * (0.05 + 1.0) = 0.525.
            EXPECT_FLOAT_EQ(param.NormalizedToPlain(0.5f), 0.5f * (c.min + c.max));
            break;
        }
    }
    // Centre of the master tune is unity.
    EXPECT_NEAR(engine.EngineParam(KelvaneParam::kMasterTuneFactor).NormalizedToPlain(0.5f), 1.0f,
                1e-6f);
}

// A record's id is its position in the table plus 2876, so order matters as much as spelling:
// Detune at index 6 is id 2882. A record inserted in the middle would shift every later id, along
// with the literal ids used across these tests.
TEST(KelvaneEngineParameters, EngineRecordsAreBuiltFromTheirTableInIdOrder)
{
    auto owner = std::make_unique<KelvaneProcessor>();
    KelvaneProcessor& engine = *owner;
    // Ids 2876 to 2937.
    const char* const names[] = {
        "PlayMode",
        "PolyModFilterEnvAmount",
        "PolyModFilterDestOn",
        "MasterTuneFactor",
        "UnisonSwitch",
        "Unison",
        "Detune",
        "LegatoSwitch",
        "PitchBendRange",
        "ArpRateType",
        "ModWheelLinked",
        "FunctionRateType",
        "FunctionMode",
        "FunctionIsPoly",
        "LFORateType",
        "LFOIsPoly",
        "LFOMode",
        "LFOWaveform",
        "Dispersion_Pitch1",
        "Dispersion_Pitch2",
        "Dispersion_PW1",
        "Dispersion_PW2",
        "Dispersion_TriSaw",
        "Dispersion_Cutoff",
        "Dispersion_Resonance",
        "Dispersion_VcfEnvAttack",
        "Dispersion_VcfEnvDecay",
        "Dispersion_VcfEnvRelease",
        "Dispersion_VcaEnvAttack",
        "Dispersion_VcaEnvDecay",
        "Dispersion_VcaEnvRelease",
        "Dispersion_LfoPitchMod",
        "Dispersion_LfoPwMod",
        "Dispersion_LfoFiltMod",
        "Dispersion_PolyPitchMod",
        "Dispersion_PolyPwMod",
        "Dispersion_PolyFiltMod",
        "Dispersion_EnvAmtMod",
        "Dispersion_Osc1Level",
        "Dispersion_Osc2Level",
        "Dispersion_NoiseLevel",
        "EnvTimeDispAmt",
        "ModDispAmt",
        "DispersionLed1",
        "DispersionLed2",
        "DispersionLed3",
        "DispersionLed4",
        "DispersionLed5",
        "DispersionLed6",
        "DispersionLed7",
        "DispersionLed8",
        "DispersionLed9",
        "DispersionLed10",
        "DispersionLed11",
        "DispersionLed12",
        "DispersionLed13",
        "DispersionLed14",
        "DispersionLed15",
        "DispersionLed16",
        "VoiceAllocMode",
        "Modulations_Enable",
        "Keyboard_Enable",
    };
    // Takes an index counted from the first engine record, not an id. The spelled-out return type
    // keeps this a reference to the engine's own record; a deduced one would return a copy.
    const auto get = [&](uint32_t inIndex) -> const dsp::ModuleParam&
    { return engine.EngineParam(inIndex); };
    // Pins the base separately, because the list below is compared by index and would not notice
    // if all the ids moved together.
    EXPECT_EQ(KelvaneProcessor::kFirstEngineId, 2876u);
    Talvesk::Test::ExpectParamNames(get, 0, names);
    Talvesk::Test::ExpectBuiltFromTable(get, kKelvaneEngineParams);
}

// A dispersion table points at its voice parameter by bare number. Checking both the number and
// the name found there catches a renumbering of the voice's parameters even when the tables
// themselves are unchanged.
TEST(KelvaneEngineParameters, DispersionTablesNameTheirTargets)
{
    auto owner = std::make_unique<KelvaneProcessor>();
    KelvaneProcessor& engine = *owner;
    // A parameter's index inside one voice module, which is neither an engine id nor a container
    // identifier, and the name expected at that index.
    struct Target
    {
        uint32_t param;
        const char* name;
    };
    // The four banks hold different voice types, so each row brings its own lookup and one loop
    // can serve them all. tables is only a view and does not own the entries it shows.
    struct Case
    {
        const char* what;
        std::span<const KelvaneDispersionTable> tables;
        std::vector<Target> targets;
        // Lambdas stored here must declare a reference return type. With a deduced type they would
        // return a temporary, and the reference handed on by std::function would dangle.
        std::function<const dsp::ModuleParam&(uint32_t)> voiceParam;
    };
    // Targets are listed in table order, since the loop pairs them by position. Voice 0 is enough
    // for looking up names. The two envelope banks share the same numbers because both are made of
    // KelvaneADSR voices.
    const Case cases[] = {
        {"KelvaneVCO",
         OscillatorDispersionTables(),
         {{27, "__PitchOsc1Disp"},
          {28, "__PitchOsc2Disp"},
          {29, "__PW1Disp"},
          {30, "__PW2Disp"},
          {31, "__TriSawDisp"},
          {34, "__LfoPitchModDisp"},
          {35, "__PolyPitchModDisp"},
          {36, "__LfoPWModDisp"},
          {37, "__PolyPWModDisp"},
          {39, "__Osc1LevelDisp"},
          {40, "__Osc2LevelDisp"},
          {41, "__NoiseLevelDisp"}},
         [&](uint32_t inParam) -> const dsp::ModuleParam&
         { return engine.GetOscillators().GetVoice(0).GetParam(inParam); }},
        {"KelvaneVCF",
         FilterDispersionTables(),
         {{6, "__FreqDisp"},
          {8, "__ResDisp"},
          {10, "__EnvAmtModDisp"},
          {11, "__LfoModDisp"},
          {12, "__PolyModDisp"}},
         [&](uint32_t inParam) -> const dsp::ModuleParam&
         { return engine.GetFilters().GetVoice(0).GetParam(inParam); }},
        {"VCF",
         FilterEnvelopeDispersionTables(),
         {{9, "__EnvDispAttack"}, {10, "__EnvDispDecay"}, {11, "__EnvDispRelease"}},
         [&](uint32_t inParam) -> const dsp::ModuleParam&
         { return engine.GetFilterEnvelopes().GetVoice(0).GetParam(inParam); }},
        {"VCA",
         AmpEnvelopeDispersionTables(),
         {{9, "__EnvDispAttack"}, {10, "__EnvDispDecay"}, {11, "__EnvDispRelease"}},
         [&](uint32_t inParam) -> const dsp::ModuleParam&
         { return engine.GetAmpEnvelopes().GetVoice(0).GetParam(inParam); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // This has to be an ASSERT: the loop below indexes tables by the number of targets and
        // would run past the end of a shorter table.
        ASSERT_EQ(c.tables.size(), c.targets.size());
        for (size_t k = 0; k < c.targets.size(); ++k)
        {
            EXPECT_EQ(c.tables[k].target, c.targets[k].param) << k;
            // Looks up the number the table really holds, not the expected one, so a failure shows
            // which parameter the table would write to.
            EXPECT_EQ(c.voiceParam(c.tables[k].target).GetName(), c.targets[k].name) << k;
        }
    }
}

// No block is rendered between the write and the reads, so forwarding has to finish inside
// SetParamNormalized. Reading the container identifiers shows the cloners' records; the loop over
// the voices then shows that the copies followed.
TEST(KelvaneEngineParameters, ForwardedRecordsReachEveryVoiceInTheSameCall)
{
    auto owner = std::make_unique<KelvaneProcessor>();
    KelvaneProcessor& engine = *owner;
    // Writing value to id must make each entry in targets read the same normalised value.
    struct Case
    {
        const char* what;
        uint32_t id;
        float value;
        std::vector<uint32_t> targets; // container identifiers
    };
    // The rows all act on one engine and their values stay set. The voice checks further down
    // depend on the 1.0 written to 2878 and the 0.4 written to 2917, so changing those rows means
    // changing the checks too.
    const Case cases[] = {
        {"PolyModFilterEnvAmount", 2877, 0.7f, {19}}, {"PolyModFilterDestOn", 2878, 1.0f, {60, 23}},
        {"EnvTimeDispAmt", 2917, 0.4f, {86, 102}},    {"ModDispAmt", 2918, 0.6f, {38, 68}},
        {"FunctionMode", 2888, 0.5f, {862}},          {"LFOMode", 2892, 1.0f, {1213}},
        {"MTS_Retuning_Mode", 2825, 0.0f, {131}},     {"VST3_CtrlSustainOnOff", 2813, 1.0f, {176}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        engine.SetParamNormalized(c.id, c.value);
        EXPECT_EQ(engine.GetParamNormalized(c.id), c.value);
        for (const uint32_t target : c.targets)
            EXPECT_FLOAT_EQ(engine.GetParamNormalized(target), c.value) << target;
    }
    // Cloned targets change in every voice, not only in the cloner's record.
    for (uint32_t v = 0; v < 16; ++v)
    {
        // PolyModFilterDestOn has two targets in different modules, so both the filter and the
        // oscillator of each voice must show its 1.0.
        EXPECT_EQ(engine.GetFilters().GetVoice(v).GetParamNormalized(KelvaneVCFParam::kPolyModOn),
                  1.0f);
        EXPECT_EQ(
            engine.GetOscillators().GetVoice(v).GetParamNormalized(KelvaneVCO::eParamVCFFMDestOn),
            1.0f);
        EXPECT_FLOAT_EQ(
            engine.GetAmpEnvelopes().GetVoice(v).GetParamNormalized(KelvaneADSRParam::kEnvDispAmt),
            0.4f);
    }
    // Records without a list forward nothing.
    EXPECT_TRUE(engine.GetForwardingList(2876)->empty());
    // The result is dereferenced without a check, so a record that forwards nothing still needs an
    // empty list, not a missing one.
    EXPECT_TRUE(engine.GetForwardingList(2894)->empty());
}

// Nothing is set in this test: every value read is either a module's own default or an adjustment
// made while the engine was built. Most checks take a curve at its ends and its middle, since a
// wrong shape can still have the right ends.
TEST(KelvaneEngineParameters, ModulesAreShapedAsTheInstrument)
{
    auto owner = std::make_unique<KelvaneProcessor>();
    KelvaneProcessor& engine = *owner;
    // Envelope times: the table curves on both banks and every voice.
    for (KelvaneEnvelopeCloner* bank : {&engine.GetFilterEnvelopes(), &engine.GetAmpEnvelopes()})
    {
        // The first and the last of the sixteen voices, so an adjustment that reached only voice 0
        // would fail.
        for (uint32_t v : {0u, 15u})
        {
            KelvaneADSR& env = bank->GetVoice(v);
            EXPECT_FLOAT_EQ(env.GetParam(KelvaneADSRParam::kAttack).NormalizedToPlain(0.0f),
                            0.0013301417f);
            // The middle of the travel gives about 0.36 out of 35.1, roughly one percent of the
            // top, so a linear range with the same ends would fail here.
            EXPECT_FLOAT_EQ(env.GetParam(KelvaneADSRParam::kAttack).NormalizedToPlain(0.5f),
                            0.35666355f);
            EXPECT_FLOAT_EQ(env.GetParam(KelvaneADSRParam::kAttack).NormalizedToPlain(1.0f),
                            35.103107f);
            EXPECT_FLOAT_EQ(env.GetParam(KelvaneADSRParam::kDecay).NormalizedToPlain(1.0f),
                            158.85417f);
            dsp::ModuleParam& release = env.GetParam(KelvaneADSRParam::kRelease);
            EXPECT_FLOAT_EQ(release.NormalizedToPlain(0.0f), 0.0078125f);
            EXPECT_FLOAT_EQ(release.NormalizedToPlain(1.0f), 164.0f);
            // Release follows an exponential with shape 12.4, rescaled to run from 0 to 1. At the
            // middle e is about 0.002, so the expected time is about 0.0078 + 0.332 = 0.340, where
            // a straight line would give 82.
            const double e = (std::exp(12.4 * 0.5) - 1.0) / (std::exp(12.4) - 1.0);
            EXPECT_NEAR(release.NormalizedToPlain(0.5f), 0.0078125 + e * (164.0 - 0.0078125), 1e-4);
            // Sustain is a level, not a time, and must not pick up a time curve.
            EXPECT_FLOAT_EQ(env.GetParam(KelvaneADSRParam::kSustain).NormalizedToPlain(0.25f),
                            0.25f);
        }
    }
    // Oscillators start from 500 Hz on every voice.
    for (uint32_t v = 0; v < 16; ++v)
        EXPECT_FLOAT_EQ(engine.GetOscillators().GetVoice(v).GetParam(0).GetPlainValue(), 500.0f);

    KelvaneGlider& glider = engine.GetGlider();
    EXPECT_EQ(glider.GetParam(KelvaneGlider::eOn).GetNormalized(), 1.0f);
    EXPECT_EQ(glider.GetParam(KelvaneGlider::eSpeed).GetPlainValue(), 1.0f);
    EXPECT_FLOAT_EQ(glider.GetParam(KelvaneGlider::eTime).NormalizedToPlain(1.0f), 2.0f);
    // The same kind of curve with shape 5 and a top of 2: halfway gives about 0.152, not 1.
    EXPECT_NEAR(glider.GetParam(KelvaneGlider::eTime).NormalizedToPlain(0.5f),
                2.0 * (std::exp(2.5) - 1.0) / (std::exp(5.0) - 1.0), 1e-5);

    engine::LegacyArpeggiatorAdapter& arp = engine.GetArpeggiator();
    dsp::ModuleParam& spread = arp.GetParam(engine::Arpeggiator::eParamSpread);
    EXPECT_EQ(spread.GetKind(), dsp::ModuleParam::eKindDiscrete);
    // Four steps from 1 to 4, resting on the lowest. A count of 4 with a range starting at 0 would
    // pass this line but fail the next.
    EXPECT_EQ(spread.GetValueCount(), 4.0f);
    EXPECT_EQ(spread.GetPlainValue(), 1.0f);
    EXPECT_FLOAT_EQ(spread.NormalizedToPlain(1.0f), 4.0f);
    EXPECT_FLOAT_EQ(arp.GetParam(dsp::IGenerator::eParamRateUnSynced).NormalizedToPlain(0.0f),
                    0.05f);
    EXPECT_FLOAT_EQ(arp.GetParam(dsp::IGenerator::eParamRateUnSynced).NormalizedToPlain(1.0f),
                    31.5f);
    // The bottom of the range is 0.05, so the gate cannot be turned down to zero length.
    EXPECT_FLOAT_EQ(arp.GetParam(engine::Arpeggiator::eParamGate).NormalizedToPlain(0.0f), 0.05f);
    EXPECT_EQ(arp.GetParam(engine::LegacyArpeggiatorAdapter::eParamPattern).GetValueCount(), 5.0f);
    // Seven rates, each half the one before. Powers of two are exact in a float, so the vectors
    // can be compared without a tolerance.
    EXPECT_EQ(arp.GetSyncedRates(),
              (std::vector<float>{1.0f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f}));

    for (uint32_t v : {0u, 9u})
    {
        // Function generators and matrix LFOs are built per voice, so a second voice is checked
        // beside voice 0.
        auto& function = engine.GetFunctions().GetVoice(v);
        EXPECT_FLOAT_EQ(function.GetParam(dsp::IGenerator::eParamRateUnSynced).NormalizedToPlain(1),
                        80.0f);
        EXPECT_EQ(function.GetParam(dsp::IGenerator::eParamControlRate).GetNormalized(), 1.0f);
        EXPECT_EQ(function.GetParam(16).GetNormalized(), 1.0f); // "Bipolar"
        auto& lfo = engine.GetMatrixLfos().GetVoice(v);
        EXPECT_FLOAT_EQ(lfo.GetParam(dsp::IGenerator::eParamRateUnSynced).NormalizedToPlain(0),
                        0.01f);
        EXPECT_EQ(lfo.GetParam(dsp::IGenerator::eParamControlRate).GetNormalized(), 1.0f);
        EXPECT_EQ(lfo.GetParam(dsp::LFO::eParamStereo).GetNormalized(), 0.0f);
    }
    EXPECT_EQ(engine.GetKeyboardCurve().GetParam(2).GetPlainValue(), 1.0f); // "Bipolar"

    // The matrix starts with the mod wheel shared and the shared destinations global.
    engine::ModulationsManager& matrix = engine.GetMatrix();
    EXPECT_TRUE(matrix.IsSourceGlobal(4));
    uint64_t expected = 0;
    // The one is widened to 64 bits before the shift, because shifting a 32-bit value by 34 or
    // more is undefined. Bits 0, 3 to 7 and 34 to 39 give 0xFC000000F9.
    for (uint32_t d : {0u, 3u, 4u, 5u, 6u, 7u, 34u, 35u, 36u, 37u, 38u, 39u})
        expected |= uint64_t{1} << d;
    // The whole mask is compared, so one destination too many fails just like a missing one.
    EXPECT_EQ(matrix.GetGlobalDestinations(), expected);
    EXPECT_EQ(matrix.GetReferenceVoice(), 0);
    // The loops over voices 0 to 15 in these tests rely on this number.
    EXPECT_EQ(engine.polyphony, 16u);
    EXPECT_EQ(engine.GetLatency(), 4u);
    // The master tune record rests at normalised 0, the bottom of its range, so a new engine plays
    // about 165 cents flat until the tune is set to 0.5.
    EXPECT_FLOAT_EQ(engine.GetMasterTune(), 10.0f / 11.0f);
}

// The earlier dispersion test shows which parameter each table points at; this one shows that the
// entries arrived, each in its own voice. The samples are spread over different voices and both
// signs, so a table shifted by a voice or written to one voice only would show up.
TEST(KelvaneEngineParameters, DispersionTablesAreWrittenIntoTheVoices)
{
    auto owner = std::make_unique<KelvaneProcessor>();
    KelvaneProcessor& engine = *owner;
    // value is read from the engine while the row is being built, so each row holds a snapshot and
    // the loop only compares.
    struct Case
    {
        const char* what;
        float value;
        float expected;
    };
    const Case cases[] = {
        {"VCO voice 3 __TriSawDisp",
         engine.GetOscillators().GetVoice(3).GetParam(KelvaneVCO::eParamTriSawDisp).GetPlainValue(),
         0.91f},
        {"VCO voice 0 __PitchOsc1Disp",
         engine.GetOscillators()
             .GetVoice(0)
             .GetParam(KelvaneVCO::eParamPitchOsc1Disp)
             .GetPlainValue(),
         0.12f},
        {"VCO voice 15 __NoiseLevelDisp",
         engine.GetOscillators()
             .GetVoice(15)
             .GetParam(KelvaneVCO::eParamNoiseLevelDisp)
             .GetPlainValue(),
         -0.16f},
        {"VCF voice 2 __FreqDisp",
         engine.GetFilters().GetVoice(2).GetParam(KelvaneVCFParam::kFreqDisp).GetPlainValue(),
         1.0f},
        {"VCF voice 13 __ResDisp",
         engine.GetFilters().GetVoice(13).GetParam(KelvaneVCFParam::kResDisp).GetPlainValue(),
         0.57f},
        {"VCF voice 7 __EnvAmtModDisp",
         engine.GetFilters().GetVoice(7).GetParam(KelvaneVCFParam::kEnvAmtModDisp).GetPlainValue(),
         0.0f},
        {"VCF envelope voice 1 __EnvDispAttack",
         engine.GetFilterEnvelopes()
             .GetVoice(1)
             .GetParam(KelvaneADSRParam::kEnvDispAttack)
             .GetPlainValue(),
         -1.0f},
        {"VCA envelope voice 11 __EnvDispRelease",
         engine.GetAmpEnvelopes()
             .GetVoice(11)
             .GetParam(KelvaneADSRParam::kEnvDispRelease)
             .GetPlainValue(),
         1.0f},
        {"VCA envelope voice 14 __EnvDispAttack",
         engine.GetAmpEnvelopes()
             .GetVoice(14)
             .GetParam(KelvaneADSRParam::kEnvDispAttack)
             .GetPlainValue(),
         -0.97f},
    };
    // The comparison is exact, so an entry must arrive as the same float as its literal. A detour
    // through a rounding conversion could miss by the last bit.
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.what;
}
} // namespace
} // namespace Talvesk::Processor::Test
