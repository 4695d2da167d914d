/*
 * Runs the instrument guideline rules on small hand-made presets and checks the notes they give,
 * the parameters they change and the flag that reports a change. Each test builds a preset from an
 * instrument number and a few parameters, passes it through Apply and compares the resulting
 * Outcome. Most of the cases sit in one table whose rows Check compares in full, while the later
 * tests cover rules that depend on part names, text values, versions or an already set flag.
 * Floats are compared exactly, so an expected value has to be the very float that the rule writes.
 */
#include "jucetalvesklib/src/Preset/GuidelineRules.h"

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "jucetalvesklib/src/Preset/PresetMigration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace Talvesk::JuceTalveskLib;
using Params = std::map<std::string, float>;
// (collection, code, message); 'E' errors, 'W' warnings.
using Note = std::tuple<char, int32_t, std::string>;

// What one run leaves behind: the notes of both collections in one list, the flag after the run,
// and the preset with its fixes.
struct Outcome
{
    std::vector<Note> mNotes;
    bool mFlag = false;
    PresetData mPreset;
};

// Takes the preset by value, so the caller's copy stays as it was and can serve as the baseline.
// The flag goes in with the given value and comes out as the rules leave it.
Outcome Apply(PresetData inPreset, bool inFlag = false)
{
    PresetPathMap errors("/packs");
    PresetPathMap warnings("/packs");
    Outcome outcome;
    outcome.mFlag = inFlag;
    ApplyInstrumentGuidelines(errors, warnings, inPreset, outcome.mFlag);
    // Errors are listed before warnings, and within each collection the notes follow its order of
    // codes. Expected lists must use this order, not the order in which the rules added the notes:
    // a row with codes 42, 17 and 41 has the error 42 first.
    for (const auto& [which, map] :
         {std::pair<char, const PresetPathMap*>{'E', &errors}, {'W', &warnings}})
        for (const auto& [code, list] : map->GetNotes())
            for (const PresetNote& note : list)
                outcome.mNotes.emplace_back(which, code, note.mMessage);
    outcome.mPreset = std::move(inPreset);
    return outcome;
}

// Builds a preset with just the given parameters. A parameter left out is truly absent from the
// map, which several rules treat differently from one that is present.
PresetData Preset(uint32_t inInstrument, Params inParams, const std::string& inName = "P")
{
    PresetData preset;
    preset.mId = PresetDataId(inName, "Factory");
    preset.mId.mInstrumentId = inInstrument;
    preset.mParamValues = std::move(inParams);
    return preset;
}

// Builds the text of a guideline: for the text "Modulation Matrix OFF" it gives the catalogue name
// in brackets, then "P - Modulation Matrix OFF." with the closing dot added here.
std::string Guide(uint32_t inInstrument, const std::string& inText, const std::string& inName = "P")
{
    return "[" + Talvesk::GetCatalogueName(static_cast<int32_t>(inInstrument)) + "] " + inName +
           " - " + inText + ".";
}

// Builds the text of a failed rule. Some rule texts start with a colon, so ": FX 1 is bypassed"
// comes out as "P (failed). : FX 1 is bypassed." and the odd punctuation is part of what is
// compared.
std::string Fail(uint32_t inInstrument, const std::string& inText, const std::string& inName = "P")
{
    return "[" + Talvesk::GetCatalogueName(static_cast<int32_t>(inInstrument)) + "] " + inName +
           " (failed). " + inText + ".";
}

// One case of the table. An empty mFixes also states that the flag must stay false.
struct Row
{
    const char* mCase;
    PresetData mPreset;
    std::vector<Note> mNotes;
    Params mFixes; // parameters whose value the rules set; every other value stays as it was
};

// Compares notes, flag and the whole parameter map, so a change that the row does not list fails
// the case.
void Check(const Row& inRow)
{
    const Outcome outcome = Apply(inRow.mPreset);
    EXPECT_EQ(outcome.mNotes, inRow.mNotes) << inRow.mCase;
    // Apply starts with a false flag here, so it must end true exactly when the row expects a fix.
    EXPECT_EQ(outcome.mFlag, !inRow.mFixes.empty()) << inRow.mCase;
    // The fixes are laid over the input. A fix may name a parameter the input lacks, in which case
    // the rule is expected to add it.
    Params expected = inRow.mPreset.mParamValues;
    for (const auto& [name, value] : inRow.mFixes)
        expected[name] = value;
    EXPECT_EQ(outcome.mPreset.mParamValues, expected)
        << inRow.mCase << ": only fixes change the record";
}

// Source values are steps of 1/27: envelope 1 is step 11, about 0.407, and the LFO is step 16,
// about 0.593. Envelope 2 appears below as step 12. Writing them as products gives the same
// rounding as the values they are compared with.
constexpr float kEnv1 = 11.f * 0.037037037f;
constexpr float kLfo1 = 16.f * 0.037037037f;

// Absent parameters matter in many rows. The strings row has no volume at all and is treated as
// volume 0, and its fixes write the sections that were absent as well. In the pell row, slots 2
// and 3 hold the next float above 0.8 and slot 4 holds 0.8 itself; slot 3 is the one reported and
// filled.
TEST(GuidelineRulesTest, RuleSetTable)
{
    // In the first row the chorus value 0.5 moves from slot 5 to slot 1 and the others shift down
    // by one, so 0, 0.25, 0.75, 1 end up in slots 2 to 5. With an unknown slot value, 0.3, the
    // notes are given but nothing is moved. The complete bransk matrix uses destinations rounded
    // to six digits, such as 0.148936, and still gives no note, so they are not matched as exact
    // floats. In the unison row, 0.5 reads as 5 voices and 0.2 as polyphony 3, and the suggested
    // 15 is their product.
    const std::vector<Row> rows = {
        {"organ: chorus in slot 5 moves to slot 1",
         Preset(14, {{"FX 1", 0.f},
                     {"FX 2", 0.25f},
                     {"FX 3", 0.75f},
                     {"FX 4", 1.f},
                     {"FX 5", 0.5f},
                     {"Chorus On/Off", 1.f}}),
         {{'W', 17,
           Guide(14, "FX 5 active will not be accessible on Solvarra - please reorder your fx")}},
         {{"FX 1", 0.5f}, {"FX 2", 0.f}, {"FX 3", 0.25f}, {"FX 4", 0.75f}, {"FX 5", 1.f}}},
        {"organ: every slot active",
         Preset(14, {{"FX 1", 0.f},
                     {"FX 2", 0.25f},
                     {"FX 3", 0.5f},
                     {"FX 4", 0.75f},
                     {"FX 5", 1.f},
                     {"Flanger On/Off", 1.f},
                     {"Phaser On/Off", 1.f},
                     {"Chorus On/Off", 1.f},
                     {"Delay On/Off", 1.f},
                     {"Overdrive On/Off", 1.f}}),
         {{'W', 17, Guide(14, "All slots active. Knob 5 will not be accessible on Solvarra")}},
         {}},
        {"organ: unknown slot value and a doubled effect",
         Preset(14, {{"FX 1", 0.5f},
                     {"FX 2", 0.3f},
                     {"FX 3", 0.f},
                     {"FX 4", 0.f},
                     {"FX 5", 0.5f},
                     {"Chorus On/Off", 1.f}}),
         {{'E', 42, "[Orvelle] P"},
          {'W', 17,
           Guide(14, "FX 5 active will not be accessible on Solvarra - please reorder your fx")},
          {'W', 41, "[Orvelle] P"}},
         {}},
        {"strings: bass and upper sections without volume",
         Preset(12, {{"Cello", 0.4f}, {"Horn", 0.2f}}),
         {{'W', 17,
           Guide(12, "Some Bass instrument active but Bass Volume is 0 => disable Contrabass and "
                     "Cello and set "
                     "Bass Volume to 0.5 for SV integration")},
          {'W', 17,
           Guide(12, "Some Upper instrument active but Upper Volume is 0 => disable Violin, Viola, "
                     "Trumpet, "
                     "Humana and Horn and set Upper Volume to 0.5 for SV integration")}},
         {{"Bass Volume", 0.5f},
          {"Contrabass", 0.f},
          {"Cello", 0.f},
          {"Upper Volume", 0.5f},
          {"Violin", 0.f},
          {"Viola", 0.f},
          {"Trumpet", 0.f},
          {"Humana", 0.f},
          {"Horn", 0.f}}},
        {"pell: no route, free slot 3, matrix off, mod wheel",
         Preset(3, {{"MODULATION02_INPUT", std::nextafter(0.8f, 1.f)},
                    {"MODULATION03_INPUT", std::nextafter(0.8f, 1.f)},
                    {"MODULATION04_INPUT", 0.8f},
                    {"VST3_CtrlModWheel", 0.25f}}),
         {{'W', 17,
           Guide(3, "LFO must be connected on CUTOFF on modulation matrix (Slot 3 Available)")},
          {'W', 17, Guide(3, "Modulation Matrix OFF")},
          {'W', 17, Guide(3, "Mod Wheel activated 0.250000")}},
         {{"MODULATION03_INPUT", 0.53333336f},
          {"MODULATION03_AMOUNT", 0.5f},
          {"MODULATION03_OUTPUT", 0.31428573f}}},
        {"pell: routed",
         Preset(3, {{"MODULATION05_INPUT", 0.53333336f},
                    {"MODULATION05_OUTPUT", 0.31428573f},
                    {"TRAPPE_MODUL", 1.f}}),
         {},
         {}},
        {"pell: no route and no free slot",
         Preset(3, {{"TRAPPE_MODUL", 1.f}}),
         {{'W', 17, Guide(3, "LFO must be connected on CUTOFF on modulation matrix")}},
         {}},
        {"duvessa: mod wheel",
         Preset(7, {{"VST3_CtrlModWheel", 1.f}}),
         {{'W', 17, Guide(7, "Mod Wheel activated 1.000000")}},
         {}},
        {"tovan: LFO routed through VCO1",
         Preset(8, {{"VCO1 Modulation Source", 0.5f}, {"VCO1 Mix", 0.25f}}),
         {},
         {}},
        {"tovan: no LFO, first empty slot 2",
         Preset(
             8,
             {{"Modulation 1 Source", 0.5f}, {"VCO1 Modulation Source", 0.5f}, {"VCO1 Mix", 0.5f}}),
         {{'W', 17, Guide(8, "LFO not connected on modulation matrix / filter / vco1 / vco2")}},
         {{"Modulation 2 Source", 0.875f},
          {"Modulation 2 Amount", 0.5f},
          {"Modulation 2 Destination", 0.30769232f}}},
        {"tovan: no empty slot",
         Preset(8, {{"Modulation 1 Source", 0.1f},
                    {"Modulation 2 Source", 0.1f},
                    {"Modulation 3 Source", 0.1f},
                    {"Modulation 4 Source", 0.1f},
                    {"Modulation 5 Source", 0.1f},
                    {"Modulation 6 Source", 0.1f},
                    {"Modulation 7 Source", 0.1f},
                    {"Modulation 8 Source", 0.1f}}),
         {{'E', 17, Fail(8, "LFO not connected - no empty slot")},
          {'W', 17, Guide(8, "LFO not connected on modulation matrix / filter / vco1 / vco2")}},
         {}},
        {"kelvane: LFO line",
         Preset(6, {{"SYNTH_MODE", 1.f}}),
         {{'W', 17, Guide(6, "LFO not connected")}},
         {{"MATRIX_LINE_1", 64.f}, {"MATRIX_AMOUNT1", 0.f}}},
        {"ostrel: sustain and chorus",
         Preset(4, {}),
         {{'W', 17, Guide(4, "Sustain Time = 0, No Sustain Effect")},
          {'W', 17,
           Guide(4, "Chorus Off / Tremolo Off / Depth = 0. Set the depth to a value > 0 to improve "
                    "efficiency "
                    "into Solvarra")}},
         {{"SUSTAIN_TIME", 1.f}, {"PEDALE_SUSTAIN_ON", 1.f}}},
        {"ostrel: pedal off",
         Preset(4, {{"SUSTAIN_TIME", 0.5f}, {"DEPTH_CHORUS", 0.3f}}),
         {{'W', 17, Guide(4, "Sustain Time defined but Pedal not activated")}},
         {}},
        {"envelope amounts empty",
         Preset(5, {{"AMOUNT_FM3_OSC1", 0.f}}),
         {{'W', 17, Guide(5, "Amount ADSR empty")}},
         {}},
        {"envelope amounts set", Preset(5, {{"AMOUNT_AM_EXP_VCA", 0.2f}}), {}, {}},
        {"bransk: envelope 1 busy, envelope 2 assigned to slot 2",
         Preset(13, {{"Voice1_ModSlot1_src", kEnv1}, {"Voice1_ModSlot1_dest", 0.21276595f}}),
         {{'W', 17, Guide(13, "No Envelope assigned to filter")},
          {'W', 17, Guide(13, "No LFO as input of CUTOFF on modulation")}},
         {{"Voice1_ModSlot2_src", 12.f * 0.037037037f},
          {"Voice1_ModSlot2_dest", 0.14893617f},
          {"Voice1_ModSlot2_amount", 0.5f},
          {"Voice1_Env2_Delay", 0.f},
          {"Voice1_Env2_Attack", 0.f},
          {"Voice1_Env2_Decay", 0.41269842f},
          {"Voice1_Env2_Sustain", 0.f},
          {"Voice1_Env2_Release", 0.f},
          {"Voice1_Env2_Amp", 1.f}}},
        {"bransk: complete matrix",
         Preset(13, {{"Voice1_ModSlot1_src", kEnv1},
                     {"Voice1_ModSlot1_dest", 0.17021276f},
                     {"Voice1_ModSlot2_src", kEnv1},
                     {"Voice1_ModSlot2_dest", 0.212766f},
                     {"Voice1_ModSlot3_src", kLfo1},
                     {"Voice1_ModSlot3_dest", 0.148936f}}),
         {},
         {}},
        {"hesket: nine voices", Preset(26, {}), {}, {}},
        {"wavetable: Default is skipped", Preset(22, {}, "Default"), {}, {}},
        {"voices: Default is skipped", Preset(51, {}, "Default"), {}, {}},
        {"unison larger than polyphony",
         Preset(51, {{"UnisonNb", 0.5f},
                     {"Polyphony", 0.2f},
                     {"ModMatrixAmount_Src8_Dest5", 0.7f},
                     {"ModMatrixDest5", 0.1f},
                     {"FX1_ModuleType", 0.1f},
                     {"FX2_ModuleType", 0.1f},
                     {"FX1_Bypass", 1.f},
                     {"FX2_Bypass", 1.f}}),
         {{'W', 17,
           Guide(51, "Uni = 5 and poly = 3. You should consider changing the poly to 15")}},
         {}},
        {"voices: four by four, nothing assigned",
         Preset(51, {{"UnisonNb", 0.375f}, {"Polyphony", 0.3f}}),
         {{'E', 17, Fail(51, ": Modwheel is not assigned")},
          {'E', 17, Fail(51, ": No FX is selected on slot 1")},
          {'E', 17, Fail(51, ": FX 1 is bypassed")},
          {'E', 17, Fail(51, ": No FX is selected on slot 2")},
          {'E', 17, Fail(51, ": FX 2 is bypassed")},
          {'W', 17,
           Guide(51, "Poly and unison are equal to 4. Maybe switch to 8/8 configuration")}},
         {}},
        {"no rule set for this product", Preset(68, {{"VST3_CtrlModWheel", 1.f}}), {}, {}},
    };
    // Check uses EXPECT, so a failing row does not hide the rows after it; the case text tells
    // them apart.
    for (const Row& row : rows)
        Check(row);
}

// An envelope counts as used when another input reads it, even if no modulation slot does.
TEST(GuidelineRulesTest, BranskAssignsTheFirstUnusedEnvelope)
{
    // Envelope 1 is used by a lag input; slot 1 is taken, slot 2 is free.
    PresetData preset = Preset(13, {{"Voice1_ModSlot1_src", kLfo1},
                                    {"Voice1_ModSlot1_dest", 0.14893617f},
                                    {"Voice1_ModSlot2_src", 0.f},
                                    {"Voice1_Lag_In", kEnv1}});
    // Slot 2 is present with source 0 and still counts as free. Slot 1 already sends the LFO to
    // 0.14893617, so the note about a missing LFO does not appear.
    const Outcome outcome = Apply(preset);
    // In the table, the row that sends envelope 1 to 0.21276595 has no VCA2 error; here no
    // envelope goes there.
    EXPECT_EQ(outcome.mNotes,
              (std::vector<Note>{{'E', 17, Fail(13, "No Env mapped on VCA2")},
                                 {'W', 17, Guide(13, "No Envelope assigned to filter")}}));
    EXPECT_TRUE(outcome.mFlag);
    const Params& values = outcome.mPreset.mParamValues;
    // Step 12 is envelope 2, chosen because the lag input holds step 11. The new route goes to the
    // same destination as the LFO in slot 1, at amount 0.5.
    EXPECT_EQ(values.at("Voice1_ModSlot2_src"), 12.f * 0.037037037f);
    EXPECT_EQ(values.at("Voice1_ModSlot2_dest"), 0.14893617f);
    EXPECT_EQ(values.at("Voice1_ModSlot2_amount"), 0.5f);
    EXPECT_EQ(values.at("Voice1_Env2_Decay"), 0.41269842f);
    EXPECT_EQ(values.at("Voice1_Env2_Amp"), 1.f);
    EXPECT_EQ(values.at("Voice1_Env2_Attack"), 0.f);
    // The settings of the envelope in use must not be touched, not even by adding a parameter for
    // it.
    EXPECT_EQ(values.count("Voice1_Env1_Decay"), 0u);
}

TEST(GuidelineRulesTest, TovanLeavesAnAlreadyFlaggedPresetAlone)
{
    // With the flag already true the warning still comes, but the repair is left out. With a false
    // flag, the table's row without an LFO gets its first empty slot filled.
    const Outcome outcome = Apply(Preset(8, {}), true);
    EXPECT_EQ(
        outcome.mNotes,
        (std::vector<Note>{
            {'W', 17, Guide(8, "LFO not connected on modulation matrix / filter / vco1 / vco2")}}));
    // The preset began without parameters, so an empty map also shows that looking them up adds no
    // entries.
    EXPECT_TRUE(outcome.mPreset.mParamValues.empty());
}

// These parameters would give notes on an ordinary preset: the mod wheel value does so for 3 and
// 7, SYNTH_MODE for 6, and a missing LFO route for 8. Silence therefore comes from the Template
// type.
TEST(GuidelineRulesTest, TemplatesSkipTheirRuleSets)
{
    for (uint32_t instrument : {3u, 7u, 8u, 6u})
    {
        PresetData preset = Preset(instrument, {{"VST3_CtrlModWheel", 1.f}, {"SYNTH_MODE", 1.f}});
        preset.mId.mType = "Template";
        const Outcome outcome = Apply(preset);
        EXPECT_TRUE(outcome.mNotes.empty()) << instrument;
        EXPECT_FALSE(outcome.mFlag) << instrument;
    }
}

TEST(GuidelineRulesTest, HesketVoicesAndGaps)
{
    // Fills the part list by name alone. A part named Empty is a place without a voice.
    const auto voices = [](const std::vector<const char*>& inNames)
    {
        PresetData preset = Preset(26, {});
        for (const char* name : inNames)
            preset.mPartIds.push_back(PresetDataId(name, "Kit"));
        return preset;
    };
    const std::string tooMany = Guide(26, "More than 8 Voices defined, cannot access all voices "
                                          "level in Solvarra (8 faders available)");
    // Ten parts of which nine are named, one more than the eight faders, so the warning appears.
    EXPECT_EQ(Apply(voices({"a", "b", "c", "d", "e", "f", "g", "h", "i", "Empty"})).mNotes,
              (std::vector<Note>{{'W', 17, tooMany}}));
    // Still ten parts, but eight named voices are exactly the limit and give no note.
    EXPECT_TRUE(
        Apply(voices({"a", "b", "c", "d", "e", "f", "g", "h", "Empty", "Empty"})).mNotes.empty());
    // A gap in the first four stops the count: no note, only a log line.
    EXPECT_TRUE(
        Apply(voices({"a", "Empty", "c", "d", "e", "f", "g", "h", "i", "j"})).mNotes.empty());
    // Nine named voices in a list of nine give no note: the count is made for a list of ten parts.
    EXPECT_TRUE(Apply(voices({"a", "b", "c", "d", "e", "f", "g", "h", "i"})).mNotes.empty())
        << "not ten voices";
}

TEST(GuidelineRulesTest, TextRulesOfMacrosAndWavetables)
{
    PresetData macros = Preset(25, {});
    // The length of 16 keeps the zero byte and the text after it in the string; without it the
    // literal would end at the zero. The rule has to stop reading at that byte to recognise the
    // default name.
    macros.mTextValues["Macro 3 Name"] = std::string("Carr Env RM\0junk", 16);
    EXPECT_EQ(
        Apply(macros).mNotes,
        (std::vector<Note>{
            {'W', 17,
             Guide(25, "Default Macro. Probably no real effect => please make sure the "
                       "macros are well connected and update the name to what the macro do")}}));
    // The assignment replaces the whole map, so the earlier macro is gone. One extra letter makes
    // this a name of its own, which shows that a matching beginning is not enough.
    macros.mTextValues = {{"Macro 4 Name", "Mods Env RMX"}};
    EXPECT_TRUE(Apply(macros).mNotes.empty());

    // A switch at 0 gives a note that it is off, while FX2_OnOff at 1 gives none.
    PresetData host =
        Preset(60, {{"FX1_OnOff", 0.f}, {"MasterReverb_OnOff", 0.f}, {"FX2_OnOff", 1.f}});
    host.mTextValues["__Macro1_Name"] = "Cutoff";
    host.mTextValues["__Macro2_Name"] = "Drive";
    // Starts with a zero byte, so the name reads as empty. Macro 3 therefore gets no note although
    // nothing is mapped to it.
    host.mTextValues["__Macro3_Name"] = std::string("\0x", 2);
    // A single mapping with id 12 is enough for macro 1. Macro 2 is still reported: its id -1
    // means no mapping, and an entry numbered 5 does not count, whereas number 4 does for macro 1.
    host.mTextValues["_Slot1_Macro1_Mapped4"] = MakeMappedIdValue(12);
    host.mTextValues["_Slot1_Macro2_Mapped1"] = MakeMappedIdValue(-1);
    host.mTextValues["_Slot1_Macro2_Mapped5"] = MakeMappedIdValue(12);
    EXPECT_EQ(Apply(host).mNotes,
              (std::vector<Note>{
                  {'W', 17, Guide(60, "Macro 2 has a defined name but no assigned paramaters")},
                  {'W', 17, Guide(60, ": FX1_OnOff is OFF")},
                  {'W', 17, Guide(60, ": MasterReverb_OnOff is OFF")}}));
}

TEST(GuidelineRulesTest, WavetableSourcesByVersionBand)
{
    // One preset version with the source value of a single modulation, and the guideline texts
    // expected in order. The source that is hit shows up as the text missing from the list.
    struct WavetableRow
    {
        const char* mVersion;
        float mSource;
        std::vector<std::string> mGuidelines;
    };
    const std::vector<std::string> macros234 = {
        ": Macro2 is not assigned", ": Macro3 is not assigned", ": Macro4 is not assigned"};
    // Value 20/29 selects the mod wheel of band "2.81.1" (29 sources, wheel 20); 1.0 is clamped to
    // the last source, which is neither the wheel nor a macro.
    const WavetableRow rows[] = {
        {"2.90.0",
         20.5f / 29.f,
         {": Macro1 is not assigned", ": Macro2 is not assigned", ": Macro3 is not assigned",
          ": Macro4 is not assigned"}},
        {"2.90.0",
         1.f,
         {": Modwheel is not assigned", ": Macro1 is not assigned", ": Macro2 is not assigned",
          ": Macro3 is not assigned", ": Macro4 is not assigned"}},
        {"10.0",
         12.5f / 27.f,
         {": Modwheel is not assigned", ": Macro2 is not assigned", ": Macro3 is not assigned",
          ": Macro4 is not assigned"}},
        {"1.0",
         18.5f / 26.f,
         {": Macro1 is not assigned", ": Macro2 is not assigned", ": Macro3 is not assigned",
          ": Macro4 is not assigned"}},
        {"3.1.2",
         16.5f / 31.f,
         {": Modwheel is not assigned", ": Macro2 is not assigned", ": Macro3 is not assigned",
          ": Macro4 is not assigned"}},
    };
    for (const WavetableRow& row : rows)
    {
        // Both effect slots have a module and, further down, two highlighted parameters are set.
        // This meets the other rules of the instrument, so the notes that remain come from the
        // source value.
        PresetData preset = Preset(22, {{"Modulations_Cutoff_SideChain", row.mSource},
                                        {"FX1_ModuleType", 0.2f},
                                        {"FX2_ModuleType", 0.3f}});
        preset.mId.mInstrumentVersion = row.mVersion;
        preset.mTextValues = {{"Highlight_A", ""}, {"Highlight_B", ""}};
        std::vector<Note> expected;
        for (const std::string& text : row.mGuidelines)
            expected.emplace_back('W', 17, Guide(22, text));
        EXPECT_EQ(Apply(preset).mNotes, expected) << row.mVersion << " / " << row.mSource;
    }

    // The wheel and macro 3 count as assigned because their amount parameters are present, even
    // with the value 0. Macros 1, 2 and 4 have neither an amount nor a source and are reported.
    // The second effect slot is absent, which gives the note on the FX configuration.
    PresetData rest = Preset(22, {{"Modulations_Env_MW_Amount1", 0.f},
                                  {"Modulations_Env_Macro 3_Amount", 0.f},
                                  {"VCA_Source", 0.5f},
                                  {"FX1_ModuleType", 0.2f}});
    // A highlighted parameter is recognised by the start of its key, so XHighlight_B does not
    // count and the total is 1, below the minimum of 2.
    rest.mTextValues = {{"Highlight_A", ""}, {"XHighlight_B", ""}};
    EXPECT_EQ(
        Apply(rest).mNotes,
        (std::vector<Note>{
            {'E', 17, Fail(22, "ERROR : No Quenvar version in the preset")},
            {'W', 17, Guide(22, ": Invalid number (2-8) of highlighted parameters. Current: 1")},
            {'W', 17, Guide(22, ": Macro1 is not assigned")},
            {'W', 17, Guide(22, ": Macro2 is not assigned")},
            {'W', 17, Guide(22, ": Macro4 is not assigned")},
            {'W', 17, Guide(22, ": Invalid FX configuration")}}));
}

TEST(GuidelineRulesTest, PianoEqualizer)
{
    // Band 3 combines a gain of 0.5 with a Q of 0.4, which is the case to be repaired. Band 2
    // already has the Q of 0.1, and band 1 has a changed gain and is active, so neither gives a
    // note.
    PresetData preset = Preset(28, {{"Equalizer Low Shelf Active", 1.f},
                                    {"Equalizer Band 1 Gain", 0.7f},
                                    {"Equalizer Band 1 Active", 1.f},
                                    {"Equalizer Band 2 Q", 0.1f},
                                    {"Equalizer Band 3 Gain", 0.5f},
                                    {"Equalizer Band 3 Q", 0.4f}});
    const Outcome outcome = Apply(preset);
    EXPECT_EQ(outcome.mNotes,
              (std::vector<Note>{
                  {'W', 17, Guide(28, "Equalizer High Shelf Not Active")},
                  {'W', 17, Guide(28, "Bad Equalizer Band 3 Q default value -> set to 0.1f")}}));
    EXPECT_TRUE(outcome.mFlag);
    const Params& values = outcome.mPreset.mParamValues;
    // The high shelf is absent from the input, which counts as not active. The repair turns it on
    // and also sets its gain to 0.5.
    EXPECT_EQ(values.at("Equalizer High Shelf Active"), 1.f);
    EXPECT_EQ(values.at("Equalizer High Shelf Gain"), 0.5f);
    EXPECT_EQ(values.at("Equalizer Band 3 Q"), 0.1f);
    // The low shelf is already active, so its missing gain is not filled in, and band 1 gets no Q
    // either: the rules add values only where they repair something.
    EXPECT_EQ(values.count("Equalizer Low Shelf Gain"), 0u);
    EXPECT_EQ(values.count("Equalizer Band 1 Q"), 0u);
}
} // namespace
