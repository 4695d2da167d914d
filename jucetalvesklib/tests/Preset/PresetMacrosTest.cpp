/*
 * Checks how PresetData erases, names and tidies the macro keys in its two maps, one for float
 * values and one for texts. Helpers fill a preset with sample keys and count the keys under a
 * prefix, so a test can tell what an erase took and what it left. Macro arguments count from 0
 * while the keys count from 1, so argument 1 means "Macro2". Part 0 stands for the keys without a
 * prefix here, part 2 for those under "_Slot2_".
 */
#include "jucetalvesklib/src/Preset/PresetData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Talvesk::JuceTalveskLib;

// A sample of every kind of macro key, for one macro under one prefix.
void AddMacroKeys(PresetData& ioPreset, const std::string& inPrefix, int inMacro)
{
    // The value and name keys start with two underscores, the destination keys do not. The
    // destination numbers include both ends of the range, 1 and 36. Each call adds 9 values and 3
    // texts.
    const std::string m = std::to_string(inMacro);
    ioPreset.mParamValues[inPrefix + "__Macro" + m] = 0.5f;
    ioPreset.mTextValues[inPrefix + "__Macro" + m + "_Name"] = "Name";
    ioPreset.mTextValues[inPrefix + "Macro" + m + "_Mapped1"] = std::string(4, '\x01');
    ioPreset.mTextValues[inPrefix + "Macro" + m + "_Mapped36"] = std::string(4, '\x01');
    for (const char* field :
         {"_Amount1", "_MinValue7", "_MaxValue36", "_BaseValue2", "_TotalValue36",
          "_Env1_LastActivePointIndex", "_Env36_PointX32", "_Env12_PointY1"})
        ioPreset.mParamValues[inPrefix + "Macro" + m + field] = 0.25f;
}

void AddMappingKeys(PresetData& ioPreset, const std::string& inPrefix)
{
    // 0 and 19 are the ends of the range that goes when all macros are removed; 20 is the first
    // number beyond it.
    for (const char* key : {"__HW_Mapped__0", "__HW_Mapped__19", "__HW_Mapped__20", "__Mapped__0",
                            "__Mapped__19", "__Mapped__20"})
        ioPreset.mTextValues[inPrefix + key] = std::string(4, '\xFF');
}

size_t CountWithPrefix(const PresetData& inPreset, const std::string& inPrefix)
{
    size_t count = 0;
    // rfind with position 0 matches only at the start of a key, so "Macro1" counts neither
    // "__Macro1" nor "_Slot1_Macro1_Mapped1". The comparison adds 1 or 0.
    for (const auto& [key, value] : inPreset.mParamValues)
        count += key.rfind(inPrefix, 0) == 0;
    for (const auto& [key, value] : inPreset.mTextValues)
        count += key.rfind(inPrefix, 0) == 0;
    return count;
}

TEST(PresetMacrosTest, RemoveOneMacroKeepsTheOthersAndTheMappings)
{
    PresetData preset;
    preset.mId.mInstrumentId = 68;
    AddMacroKeys(preset, "", 1);
    AddMacroKeys(preset, "", 2);
    AddMappingKeys(preset, "");
    preset.mParamValues["Macro2_Amount37"] = 0.1f; // beyond the destinations
    // Both spellings are counted before the erase: 10 keys start with "Macro1" and 2 with
    // "__Macro1", and the same 12 must be there afterwards.
    const size_t macro1Keys =
        CountWithPrefix(preset, "Macro1") + CountWithPrefix(preset, "__Macro1");

    EXPECT_TRUE(preset.RemoveMacrosParameters(0, 1));
    EXPECT_EQ(preset.mParamValues.count("__Macro2"), 0u);
    EXPECT_EQ(preset.mTextValues.count("__Macro2_Name"), 0u);
    EXPECT_EQ(CountWithPrefix(preset, "Macro2_"), 1u);
    EXPECT_EQ(preset.mParamValues.count("Macro2_Amount37"), 1u);
    EXPECT_EQ(CountWithPrefix(preset, "Macro1") + CountWithPrefix(preset, "__Macro1"), macro1Keys);
    EXPECT_EQ(CountWithPrefix(preset, "__HW_Mapped__") + CountWithPrefix(preset, "__Mapped__"), 6u);

    // The result tells whether anything was erased. "Macro2_Amount37" is still present but lies
    // outside the destinations, so it does not make the call return true.
    EXPECT_FALSE(preset.RemoveMacrosParameters(0, 1)) << "nothing left to erase";
}

TEST(PresetMacrosTest, RemoveAllMacrosAlsoTakesTheFirstTwentyMappings)
{
    PresetData preset;
    preset.mId.mInstrumentId = 68;
    for (int m = 1; m <= 4; ++m)
        AddMacroKeys(preset, "", m);
    AddMappingKeys(preset, "");
    // Without a macro number all four go, and with them the mappings 0 to 19, which the removal of
    // a single macro leaves in place.
    EXPECT_TRUE(preset.RemoveMacrosParameters(0, std::nullopt));
    EXPECT_TRUE(preset.mParamValues.empty());
    std::vector<std::string> left;
    for (const auto& [key, value] : preset.mTextValues)
        left.push_back(key);
    // std::map iterates in key order, so the expected list has to be sorted.
    EXPECT_EQ(left, (std::vector<std::string>{"__HW_Mapped__20", "__Mapped__20"}));
}

TEST(PresetMacrosTest, RemoveRefusesAFifthMacroAndStaysInItsSlot)
{
    PresetData preset;
    preset.mId.mInstrumentId = 60;
    preset.mId.mMode = 1;
    for (const char* prefix : {"", "_Slot1_", "_Slot2_"})
    {
        AddMacroKeys(preset, prefix, 3);
        AddMappingKeys(preset, prefix);
    }
    const PresetData before = preset;
    // Argument 4 would be a fifth macro. The call returns false and must leave both maps as they
    // were.
    EXPECT_FALSE(preset.RemoveMacrosParameters(0, 4));
    EXPECT_EQ(preset.mParamValues, before.mParamValues);
    EXPECT_EQ(preset.mTextValues, before.mTextValues);

    EXPECT_TRUE(preset.RemoveMacrosParameters(2, std::nullopt));
    EXPECT_EQ(CountWithPrefix(preset, "_Slot2_"), 2u); // the mappings numbered 20
    EXPECT_EQ(CountWithPrefix(preset, "_Slot1_"), CountWithPrefix(before, "_Slot1_"));
    EXPECT_EQ(preset.mParamValues.count("__Macro3"), 1u);
}

TEST(PresetMacrosTest, DefaultNamesGoToThePartThePresetStandsFor)
{
    PresetData single;
    single.mId.mInstrumentId = 68;
    // A name that is already there is overwritten, not kept: it becomes "Brightness" below.
    single.mTextValues["__Macro1_Name"] = "Custom";
    EXPECT_TRUE(single.SetDefaultMacroNames(std::nullopt));
    const std::map<std::string, std::string> names = {{"__Macro1_Name", "Brightness"},
                                                      {"__Macro2_Name", "Timbre"},
                                                      {"__Macro3_Name", "Time"},
                                                      {"__Macro4_Name", "Movement"}};
    EXPECT_EQ(single.mTextValues, names);
    single.mTextValues.clear();
    // 4 is past the last macro, so no name is written.
    single.SetDefaultMacroNames(4);
    EXPECT_TRUE(single.mTextValues.empty());

    // A host preset whose only filled part is part 2.
    PresetData host;
    host.mId.mInstrumentId = 60;
    host.mId.mMode = 1;
    host.mId.mInstrumentPart2 = 17;
    host.mPartIds.resize(2);
    host.mPartIds[1].mInstrumentId = 17;
    // Argument 2 is the third macro. The key is the prefix "_Slot2_" followed by "__Macro3_Name",
    // which puts three underscores in a row.
    host.SetDefaultMacroNames(2);
    EXPECT_EQ(host.mTextValues,
              (std::map<std::string, std::string>{{"_Slot2___Macro3_Name", "Time"}}));
}

// The first character is raised and the rest lowered, with bytes outside ASCII left alone. "9
// VOLTS" becomes "9 volts" because the capital belongs to the first character, not to the first
// letter. "fx" as the whole name becomes "FX" in any case, while "fx 1" follows the general rule.
TEST(PresetMacrosTest, NormalizedNamesChangeAsciiLettersOnly)
{
    struct PresetMacrosRow
    {
        const char* mName;
        const char* mExpected;
    };
    // One literal is split after \x89 because the C that follows is a hex digit and would be read
    // as part of the escape.
    const PresetMacrosRow rows[] = {{"BRIGHTNESS", "Brightness"},
                        {"sub bass", "Sub bass"},
                        {"Fx", "FX"},
                        {"fx", "FX"},
                        {"FX", "FX"},
                        {"fx 1", "Fx 1"},
                        {"", ""},
                        {"\xC3\x89"
                         "CLAT",
                         "\xC3\x89"
                         "clat"},
                        {"\xC3\xA4rger", "\xC3\xA4rger"},
                        {"9 VOLTS", "9 volts"}};
    for (const PresetMacrosRow& row : rows)
    {
        PresetData preset;
        preset.mId.mInstrumentId = 68;
        preset.mTextValues["__Macro4_Name"] = row.mName;
        preset.mTextValues["_Slot1___Macro4_Name"] = "KEEP";
        // True also for rows whose name is already right, such as "FX", so the result does not
        // tell whether a name changed.
        EXPECT_TRUE(preset.NormalizeMacroNames());
        EXPECT_EQ(preset.mTextValues.at("__Macro4_Name"), row.mExpected) << row.mName;
        EXPECT_EQ(preset.mTextValues.at("_Slot1___Macro4_Name"), "KEEP");
        // A macro without a name gets no entry from the call.
        EXPECT_EQ(preset.mTextValues.count("__Macro1_Name"), 0u);
    }
}

TEST(PresetMacrosTest, ReservedStateAndUnprefixedMappedKeys)
{
    PresetData preset;
    // The marker is found anywhere in a key, at its start or after the "x". Only the texts are
    // searched: the float entry added next carries the marker too and stays.
    preset.mTextValues = {
        {"__STATE__RESERVED__Editor", "a"}, {"x__STATE__RESERVED__y", "b"}, {"State", "c"}};
    preset.mParamValues["__STATE__RESERVED__Value"] = 1.f;
    EXPECT_TRUE(preset.RemoveReservedStateKeys());
    EXPECT_EQ(preset.mTextValues, (std::map<std::string, std::string>{{"State", "c"}}));
    EXPECT_EQ(preset.mParamValues.size(), 1u);
    EXPECT_FALSE(preset.RemoveReservedStateKeys());

    // Keys go when they have no prefix, a macro from 1 to 4 and a destination from 1 to 36. The
    // three that stay each break one of these conditions: destination 37, a slot prefix and macro
    // 5.
    preset.mTextValues = {{"Macro1_Mapped1", "a"},
                          {"Macro4_Mapped36", "b"},
                          {"Macro1_Mapped37", "c"},
                          {"_Slot1_Macro1_Mapped1", "d"},
                          {"Macro5_Mapped1", "e"}};
    EXPECT_TRUE(preset.RemoveMacroMappedKeys());
    EXPECT_EQ(preset.mTextValues,
              (std::map<std::string, std::string>{{"Macro1_Mapped37", "c"},
                                                  {"Macro5_Mapped1", "e"},
                                                  {"_Slot1_Macro1_Mapped1", "d"}}));
    EXPECT_FALSE(preset.RemoveMacroMappedKeys());
}
} // namespace
