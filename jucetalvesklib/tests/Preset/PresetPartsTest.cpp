// Part queries and the two-part layout of host presets.
#include "jucetalvesklib/src/Preset/PresetData.h"

#include "testsupport/src/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Talvesk::JuceTalveskLib
{
namespace
{
using namespace std::string_literals;
using ::testing::HasSubstr;

// Writes the number as four bytes, lowest first: 5 becomes 05 00 00 00 and -1 becomes FF FF FF FF.
// The brace list keeps the zero bytes, which a conversion from a C string would cut off.
std::string MappedBytes(int32_t inId)
{
    // Shifting the unsigned value gives the same bytes for negative numbers without depending on
    // how a signed shift behaves.
    const auto raw = static_cast<uint32_t>(inId);
    return {static_cast<char>(raw & 0xFF), static_cast<char>((raw >> 8) & 0xFF),
            static_cast<char>((raw >> 16) & 0xFF), static_cast<char>((raw >> 24) & 0xFF)};
}

// The identities share the pack "Bank", so they differ just in what a test passes in. Variation -1
// stands for none set.
PresetDataId Identity(const std::string& inName, uint32_t inInstrument,
                      const std::string& inVersion = {}, int32_t inVariation = -1)
{
    PresetDataId id(inName, "Bank");
    id.mInstrumentId = inInstrument;
    id.mInstrumentVersion = inVersion;
    id.mVariationIdx = inVariation;
    return id;
}

// A plain preset with one child of its own and texts that cover the mapping cases: a normal value,
// the unmapped -1, an entry of two bytes, one with bytes after the fourth, and a text that is no
// mapping at all.
PresetData Single()
{
    PresetData preset;
    preset.mId = Identity("Single", 68, "1.2.0", 1);
    preset.mPartIds = {Identity("Inner", 68)};
    preset.mParamValues = {{"A", 0.25f}, {"B", 0.5f}};
    preset.mTextValues = {{"__HW_Mapped__3", MappedBytes(5)},
                          {"__HW_Mapped__4", MappedBytes(-1)},
                          {"__HW_Mapped__5", "\x01\x02"s},
                          {"__HW_Mapped__6", MappedBytes(7) + "tail"},
                          {"__Macro1_Name", "Tone"}};
    return preset;
}

// A host preset with both parts filled and host-level values.
PresetData Host()
{
    PresetData host = Single();
    host.ConvertPresetToSolvarraSlot(1, 1);
    // The second part reuses the values of Single() under another identity, so the parts differ by
    // prefix and identity but not by value.
    PresetData second = Single();
    second.mId = Identity("Second", 17, "3.0");
    // An expectation is used because gtest's ASSERT macros return without a value and can't stand
    // in a function that returns a preset.
    EXPECT_TRUE(host.ReplaceSolvarraSlotWithPluginSingle(second, 2));
    // This key has no slot prefix and so belongs to neither part. The tests use it to see what
    // happens to host values when a part is taken out or removed.
    host.mParamValues["FX1_SELECTOR"] = 0.5f;
    return host;
}

class PresetPartsTest : public Test::ProcessLogFixture
{
protected:
    void SetUp() override { ClearLog(); }
    // Drops the lines logged so far.
    void ClearLog() { Configure("preset info\ncommon notice\n"); }
};

TEST_F(PresetPartsTest, PartInstrumentAndMainInstrument)
{
    struct Case
    {
        const char* mCase;
        uint32_t mInstrument;
        int32_t mMode;
        uint32_t mPart1;
        uint32_t mPart2;
        std::vector<uint32_t> mPartIds;
        // The instrument and the part it was found in, counted from 1. Part 0 means that the
        // answer is the preset's own instrument, or that there is none.
        std::pair<uint32_t, uint32_t> mExpected;
        uint32_t mMain;
    };
    // In the mode 1 rows the main instrument is the preset's own. The hosts in mode 0 give part
    // 1's, even when that is 0: with only part 2 filled, the part query answers {17, 2} but the
    // main instrument is 0.
    const Case cases[] = {
        {"plain instrument", 68, 0, 0, 0, {}, {68, 0}, 68},
        {"full multi", 60, 1, 68, 17, {68, 17}, {60, 0}, 60},
        {"part 1 set", 60, 0, 68, 0, {68, 0}, {68, 1}, 68},
        {"only part 2", 60, 0, 0, 17, {0, 17}, {17, 2}, 0},
        {"mirror empty, part ids", 50, 0, 0, 0, {0, 9}, {9, 2}, 0},
        {"nothing", 1, 0, 0, 0, {}, {0, 0}, 0},
        {"multi mode", 60, 1, 68, 0, {68}, {68, 1}, 60},
    };
    for (const auto& item : cases)
    {
        PresetData preset;
        preset.mId = Identity("P", item.mInstrument);
        preset.mId.mMode = item.mMode;
        preset.mId.mInstrumentPart1 = item.mPart1;
        preset.mId.mInstrumentPart2 = item.mPart2;
        // The part list is filled apart from the two part fields, so a row can let them disagree.
        // In "mirror empty, part ids" the fields are 0 and the answer {9, 2} comes from the list.
        for (uint32_t id : item.mPartIds)
            preset.mPartIds.push_back(Identity("Part", id));
        EXPECT_EQ(preset.GetPartInstrument(), item.mExpected) << item.mCase;
        EXPECT_EQ(preset.GetMainInstrument(), item.mMain) << item.mCase;
    }
}

TEST_F(PresetPartsTest, SlotQueries)
{
    PresetData preset;
    preset.mId = Identity("Host", 60, "5.4.1", -1);
    preset.mPartIds = {Identity("One", 68, "2.5.1.300", -1), Identity("Two", 17, "", 3)};
    // Slot 0 is the preset itself and the parts count from 1, so slot 2 reads mPartIds[1].
    EXPECT_EQ(preset.GetSlotInstrument(0), 60u);
    EXPECT_EQ(preset.GetSlotInstrument(2), 17u);
    EXPECT_EQ(preset.GetSlotVariation(0), -1);
    // Part 1 has variation -1, which the query reports as 0. The preset's own -1 in slot 0 is
    // passed on unchanged.
    EXPECT_EQ(preset.GetSlotVariation(1), 0);
    EXPECT_EQ(preset.GetSlotVariation(2), 3);
    EXPECT_EQ(preset.GetSlotVersionText(1), "2.5.1.300");
    EXPECT_EQ(preset.GetSlotVersion(1), (VersionTriple{2, 5, 1}));
    EXPECT_EQ(preset.GetSlotVersion(0), (VersionTriple{5, 4, 1}));
    EXPECT_EQ(preset.GetAllInstruments(), (std::vector<uint32_t>{60, 68, 17}));
    ClearLog();

    // An empty version text is 0.0.0 without asking the parser (which would log a notice).
    EXPECT_EQ(preset.GetSlotVersion(2), (VersionTriple{0, 0, 0}));
    EXPECT_TRUE(Messages().empty());
    ClearLog();

    EXPECT_EQ(preset.GetSlotInstrument(3), 0u);
    EXPECT_EQ(preset.GetSlotVariation(3), -1);
    EXPECT_EQ(preset.GetSlotVersionText(3), "");
    // Each of the three queries past the last slot logs this line and returns its fallback: 0, -1
    // or an empty text. The wording names the instrument even when the variation or version was
    // asked for.
    EXPECT_EQ(Messages(), std::vector<std::string>(
                              3, "Cannot get instrument on slot 3 - only 2 slots availables"));
}

TEST_F(PresetPartsTest, VariationIndexFromTheSelectingParameter)
{
    const std::map<int32_t, PresetVocabulary::VariationRow> table = {
        {12, {"Variant", {"A", "B", "C", "D"}}},
        {7, {"Layer", {"One", "Two"}}},
        {9, {"Empty", {}}}};
    // The index is the value times the number of variations, rounded down and held inside the
    // list. With four of them, 0.74 gives 2.96 and so 2, 0.75 gives 3, and 1.0 gives 4, which is
    // cut to 3.
    const std::pair<float, int32_t> values[] = {{0.5f, 2},  {1.0f, 3},  {-0.2f, 0}, {0.0f, 0},
                                                {0.74f, 2}, {0.75f, 3}, {7.0f, 3}};
    for (const auto& [value, index] : values)
    {
        PresetData preset;
        preset.mId = Identity("P", 12);
        preset.mParamValues["Variant"] = value;
        EXPECT_TRUE(preset.UpdateVariationIndex(table));
        EXPECT_EQ(preset.mId.mVariationIdx, index) << value;
    }
    PresetData preset;
    preset.mId = Identity("P", 9);
    preset.mParamValues["Empty"] = 0.9f;
    // A row without variations gives index 0 and still counts as a success. Holding the index
    // below a count of 0 must not turn it into -1.
    EXPECT_TRUE(preset.UpdateVariationIndex(table));
    EXPECT_EQ(preset.mId.mVariationIdx, 0);

    // Instrument 7 follows its variation with its mode, unless the parameter is missing.
    PresetData layered;
    layered.mId = Identity("P", 7);
    // With two variations, 0.9 gives 1.8 and so index 1, which also becomes the mode. Later 0.1
    // gives 0.2 and puts the mode back to 0.
    layered.mParamValues["Layer"] = 0.9f;
    EXPECT_TRUE(layered.UpdateVariationIndex(table));
    EXPECT_EQ(layered.mId.mMode, 1);
    layered.mParamValues["Layer"] = 0.1f;
    EXPECT_TRUE(layered.UpdateVariationIndex(table));
    EXPECT_EQ(layered.mId.mMode, 0);
    layered.mId.mMode = 1;
    layered.mParamValues.clear();
    // Without the selecting parameter the call reports failure and leaves the mode as it was, here
    // 1.
    EXPECT_FALSE(layered.UpdateVariationIndex(table));
    EXPECT_EQ(layered.mId.mMode, 1);

    // No row: index 0.
    PresetData plain;
    // The index starts at 5 to show that a missing row sets it to 0 and doesn't just leave it
    // alone.
    plain.mId = Identity("P", 68, "", 5);
    EXPECT_TRUE(plain.UpdateVariationIndex(table));
    EXPECT_EQ(plain.mId.mVariationIdx, 0);
}

TEST_F(PresetPartsTest, PartFieldsMirrorThePartIdentities)
{
    PresetData preset;
    preset.mId = Identity("Host", 60);
    preset.mPartIds = {Identity("One", 68, "1.0", 2), Identity("Two", 17, "2.0", -1)};
    EXPECT_TRUE(preset.UpdatePartFields());
    EXPECT_EQ(preset.mId.mInstrumentPart1, 68u);
    EXPECT_EQ(preset.mId.mInstrumentPart1VariationIdx, 2);
    EXPECT_EQ(preset.mId.mInstVersionPart1, "1.0");
    EXPECT_EQ(preset.mId.mInstrumentPart2, 17u);
    // A part without a variation is mirrored as 0, not as -1.
    EXPECT_EQ(preset.mId.mInstrumentPart2VariationIdx, 0);
    EXPECT_EQ(preset.mId.mInstVersionPart2, "2.0");

    PresetData single = Single();
    // A preset that is not a host has nothing to mirror, even though this one does list a child.
    EXPECT_FALSE(single.UpdatePartFields());
    EXPECT_EQ(single.mId.mInstrumentPart1, 0u);
}

TEST_F(PresetPartsTest, SingleIntoHostSlot)
{
    for (uint32_t slot : {1u, 2u})
    {
        SCOPED_TRACE(slot);
        PresetData preset = Single();
        // The second argument becomes the mode of the resulting host preset, checked as 1 below.
        ASSERT_TRUE(preset.ConvertPresetToSolvarraSlot(slot, 1));
        // The prefix goes in front of the whole old key, so "__HW_Mapped__3" in slot 2 becomes
        // "_Slot2___HW_Mapped__3" with three underscores in a row.
        const std::string prefix = "_Slot" + std::to_string(slot) + "_";
        EXPECT_EQ(preset.mParamValues,
                  (std::map<std::string, float>{{prefix + "A", 0.25f}, {prefix + "B", 0.5f}}));
        EXPECT_EQ(preset.mId.mInstrumentId, 60u);
        EXPECT_EQ(preset.mId.mMode, 1);
        EXPECT_EQ(preset.mId.mInstrumentVersion, "5");
        EXPECT_EQ(preset.mId.mName, "Single");
        ASSERT_EQ(preset.mPartIds.size(), 2u);
        ASSERT_EQ(preset.mPartChildIds.size(), 2u);
        EXPECT_EQ(preset.mPartIds[slot - 1].mName, "Single");
        // The index 2 - slot is the other part: 1 for slot 1 and 0 for slot 2. That part exists
        // but stays empty, so the host has two parts either way.
        EXPECT_EQ(preset.mPartIds[2 - slot].mName, "");
        // The single's own child moves one level down, into the child list of the part that the
        // single has become.
        EXPECT_EQ(preset.mPartChildIds[slot - 1].at(0).mName, "Inner");
        const uint32_t part = slot == 1 ? preset.mId.mInstrumentPart1 : preset.mId.mInstrumentPart2;
        const int32_t variation = slot == 1 ? preset.mId.mInstrumentPart1VariationIdx
                                            : preset.mId.mInstrumentPart2VariationIdx;
        const std::string version =
            slot == 1 ? preset.mId.mInstVersionPart1 : preset.mId.mInstVersionPart2;
        EXPECT_EQ(part, 68u);
        EXPECT_EQ(variation, 1);
        EXPECT_EQ(version, "1.2.0");

        // Hardware mappings move up by 20 in part 2 only; unmapped stays unmapped.
        const auto& texts = preset.mTextValues;
        const int32_t offset = slot == 2 ? 20 : 0;
        EXPECT_EQ(texts.at(prefix + "__HW_Mapped__3"), MappedBytes(5 + offset));
        EXPECT_EQ(texts.at(prefix + "__HW_Mapped__4"), MappedBytes(-1));
        // Slot 1 copies the texts as they are, while slot 2 has to decode them to add 20. The
        // two-byte entry can't be decoded and is dropped, and entry 6 becomes 7 + 20 = 27 without
        // its tail.
        EXPECT_EQ(texts.count(prefix + "__HW_Mapped__5"), slot == 2 ? 0u : 1u);
        EXPECT_EQ(texts.at(prefix + "__HW_Mapped__6"),
                  slot == 2 ? MappedBytes(27) : MappedBytes(7) + "tail");
        EXPECT_EQ(texts.at(prefix + "__Macro1_Name"), "Tone");
    }
}

TEST_F(PresetPartsTest, HostSlotBackToSingle)
{
    PresetData first = Host();
    ASSERT_TRUE(first.ConvertSolvarraSlotToPluginSingle(1, true));
    EXPECT_EQ(first.mId.mName, "Single");
    EXPECT_EQ(first.mId.mInstrumentId, 68u);
    EXPECT_EQ(first.mParamValues, (std::map<std::string, float>{{"A", 0.25f}, {"B", 0.5f}}));
    EXPECT_EQ(first.mTextValues.at("__HW_Mapped__3"), MappedBytes(5));
    ASSERT_EQ(first.mPartIds.size(), 1u);
    // The part's child moves back up and is again the preset's own, which restores the layout of
    // Single().
    EXPECT_EQ(first.mPartIds[0].mName, "Inner");
    EXPECT_EQ(first.mPartChildIds.size(), 1u);

    // Part 2 came in unshifted through the replacement; a part converted into slot 2 goes back.
    PresetData converted = Single();
    converted.ConvertPresetToSolvarraSlot(2, 1);
    // With one part filled, the extracted single takes the host's name, so a host that was renamed
    // passes its new name on.
    converted.mId.mName = "Host Name";
    ASSERT_TRUE(converted.ConvertSolvarraSlotToPluginSingle(2, true));
    EXPECT_EQ(converted.mId.mName, "Host Name");
    EXPECT_EQ(converted.mTextValues.at("__HW_Mapped__3"), MappedBytes(5));
    EXPECT_EQ(converted.mTextValues.at("__HW_Mapped__4"), MappedBytes(-1));
    // The mapping went from 7 to 27 and back to 7, but the bytes after the fourth were lost on the
    // way in and don't return.
    EXPECT_EQ(converted.mTextValues.at("__HW_Mapped__6"), MappedBytes(7));

    // With both parts filled the part's own name is kept.
    PresetData full = Host();
    full.mId.mName = "Host Name";
    ASSERT_TRUE(full.mId.IsFullMulti());
    ASSERT_TRUE(full.ConvertSolvarraSlotToPluginSingle(2, true));
    EXPECT_EQ(full.mId.mName, "Second");
    EXPECT_EQ(full.mId.mInstrumentId, 17u);
    // Only keys with the slot's prefix are taken along, so the host's own effect selector is left
    // behind.
    EXPECT_EQ(full.mParamValues.count("FX1_SELECTOR"), 0u);
    // The replacement stored 5 without a shift, and taking out slot 2 subtracts 20 regardless,
    // which gives 5 - 20 = -15.
    EXPECT_EQ(full.mTextValues.at("__HW_Mapped__3"), MappedBytes(-15));
}

TEST_F(PresetPartsTest, ReplaceAndRemoveParts)
{
    PresetData host = Host();
    EXPECT_EQ(host.mTextValues.at("_Slot2___HW_Mapped__3"), MappedBytes(5));
    EXPECT_EQ(host.mId.mInstrumentPart2, 17u);
    EXPECT_EQ(host.mId.mInstVersionPart2, "3.0");
    EXPECT_EQ(host.mParamValues.at("_Slot1_A"), 0.25f);

    ASSERT_TRUE(host.RemoveSlot(2));
    // The part is emptied, not erased. The list keeps both entries, so the slot numbers stay
    // valid.
    ASSERT_EQ(host.mPartIds.size(), 2u);
    EXPECT_EQ(host.mPartIds[1].mName, "");
    EXPECT_EQ(host.mId.mInstrumentPart2, 0u);
    EXPECT_EQ(host.mId.mInstrumentPart2VariationIdx, -1);
    EXPECT_EQ(host.mId.mInstVersionPart2, "");
    EXPECT_EQ(host.mId.mInstrumentId, 60u);
    // rfind with position 0 matches only at the start of the key, so this checks for the prefix of
    // the removed slot.
    for (const auto& [key, value] : host.mParamValues)
        EXPECT_EQ(key.rfind("_Slot2_", 0), std::string::npos) << key;
    EXPECT_EQ(host.mParamValues.at("FX1_SELECTOR"), 0.5f);
    EXPECT_EQ(host.mParamValues.at("_Slot1_B"), 0.5f);
    EXPECT_EQ(host.mTextValues.count("_Slot2___Macro1_Name"), 0u);
}

TEST_F(PresetPartsTest, RefusedRequestsChangeNothingAndSayWhy)
{
    PresetData single = Single();
    PresetData singleModeHost = Single();
    // Mode 0 gives a host with one filled part that isn't a multi. Some requests are refused on it
    // for that reason alone.
    singleModeHost.ConvertPresetToSolvarraSlot(1, 0);
    // Some of the calls below capture this preset and the single by reference, so both have to
    // live until the loop is done.
    const PresetData host = Host();
    struct Case
    {
        const char* mMessage;
        PresetData mPreset;
        std::function<bool(PresetData&)> mCall;
    };
    const Case cases[] = {
        {"Cannot load a preset on slot 0 p : Single", single,
         [](PresetData& p) { return p.ConvertPresetToSolvarraSlot(0, 1); }},
        {"Cannot convert on slot bigger than 2 (solvarra slots nb)p : Single", single,
         [](PresetData& p) { return p.ConvertPresetToSolvarraSlot(3, 1); }},
        {"Cannot convert slot 0 (Not supported) - p : Single", host,
         [](PresetData& p) { return p.ConvertSolvarraSlotToPluginSingle(0, false); }},
        {"Can convert ONLY solvarra - p : Single", single,
         [](PresetData& p) { return p.ConvertSolvarraSlotToPluginSingle(1, false); }},
        {"Cannot convert slot 2 as the current slot is a Single - ", singleModeHost,
         [](PresetData& p) { return p.ConvertSolvarraSlotToPluginSingle(2, false); }},
        {"Trying to extract slot 3 to single when preset only has 2 children - ", host,
         [](PresetData& p) { return p.ConvertSolvarraSlotToPluginSingle(3, false); }},
        {"Cannot load a preset on slot 0 p : Single", host,
         [&](PresetData& p) { return p.ReplaceSolvarraSlotWithPluginSingle(single, 0); }},
        {"Cannot convert on slot bigger than 2 (solvarra slots nb)", host,
         [&](PresetData& p) { return p.ReplaceSolvarraSlotWithPluginSingle(single, 3); }},
        {"Cannot replace a slot in a preset that is not an solvarra preset.", single,
         [&](PresetData& p) { return p.ReplaceSolvarraSlotWithPluginSingle(single, 1); }},
        {"Must replace an solvarra slot with a single instrument preset data source.", host,
         [&](PresetData& p) { return p.ReplaceSolvarraSlotWithPluginSingle(host, 1); }},
        {"Solvarra presets must have eMode_Multi.", singleModeHost,
         [&](PresetData& p) { return p.ReplaceSolvarraSlotWithPluginSingle(single, 1); }},
        {"This preset is a Single - cannot remove slot - ", host,
         [](PresetData& p) { return p.RemoveSlot(0); }},
        {"Can remove slot ONLY on solvarra - ", single,
         [](PresetData& p) { return p.RemoveSlot(1); }},
        {"Trying to remove slot 3 when preset only has 2 children - ", host,
         [](PresetData& p) { return p.RemoveSlot(3); }},
        {"Do not convert when src and dest are identical", single,
         [](PresetData& p) { return p.ConvertPresetChildXToChildY(1, 1); }},
        {"Cannot convert slot when no instrument specified - ", host,
         [](PresetData& p) { return p.ConvertPresetChildXToChildY(0, 1); }},
    };
    for (const auto& item : cases)
    {
        // The call works on a copy, so the row's own preset remains as the state to compare with.
        PresetData preset = item.mPreset;
        ClearLog();
        EXPECT_FALSE(item.mCall(preset)) << item.mMessage;
        EXPECT_FALSE(preset.DiffersFrom(item.mPreset)) << item.mMessage;
        // The part field is compared as well, so that a refused call can't leave the mirror
        // changed.
        EXPECT_EQ(preset.mId.mInstrumentPart1, item.mPreset.mId.mInstrumentPart1);
        // Exactly one line must be logged, and it has to contain the row's text. The rest of the
        // line is left open.
        EXPECT_THAT(Messages(), ::testing::ElementsAre(HasSubstr(item.mMessage)));
    }
}

TEST_F(PresetPartsTest, EffectSelectorsFollowPartOne)
{
    const std::tuple<uint32_t, int, int> cases[] = {
        {0, 0, 0},  {9, 6, 4},  {88, 6, 4}, {11, 4, 7}, {103, 4, 7}, {13, 5, 4},
        {36, 5, 4}, {17, 5, 6}, {59, 5, 6}, {68, 5, 7}, {104, 5, 7}, {200, 5, 7}};
    for (const auto& [instrument, fx1, fx2] : cases)
    {
        PresetData host;
        host.mId = Identity("H", 60);
        host.mPartIds = {Identity("P", instrument)};
        ASSERT_TRUE(host.SetSolvarraFxSelectors());
        // The selectors are stored as the effect number divided by 12, so 6 becomes 0.5 and 4
        // about 0.333. The comparison allows for rounding. Instrument 200 gets the same pair, 5
        // and 7, as 68 and 104.
        EXPECT_FLOAT_EQ(host.mParamValues.at("FX1_SELECTOR"), fx1 / 12.0f) << instrument;
        EXPECT_FLOAT_EQ(host.mParamValues.at("FX2_SELECTOR"), fx2 / 12.0f) << instrument;
    }
    PresetData noParts;
    noParts.mId = Identity("H", 60);
    // Without a part there is no instrument to choose the effects by, and a preset that isn't a
    // host is refused as well, with no selector written.
    EXPECT_FALSE(noParts.SetSolvarraFxSelectors());
    PresetData notHost = Single();
    EXPECT_FALSE(notHost.SetSolvarraFxSelectors());
    EXPECT_TRUE(notHost.mParamValues.count("FX1_SELECTOR") == 0);
}

TEST_F(PresetPartsTest, SubPartMovesUnderAnotherNumber)
{
    PresetData patches;
    patches.mId = Identity("P", 4);
    // The arguments count children from 0 but the keys count from 1, so child 0 is "Patch1_".
    // "Patch0_Cut" therefore belongs to no child and is dropped together with "Global".
    patches.mParamValues = {
        {"Patch0_Cut", 0.1f}, {"Patch1_Cut", 0.2f}, {"Patch1_Res", 0.3f}, {"Global", 0.4f}};
    patches.mTextValues = {{"Patch1_Name", "One"}, {"Patch2_Name", "Two"}};
    ASSERT_TRUE(patches.ConvertPresetChildXToChildY(0, 1));
    EXPECT_EQ(patches.mParamValues,
              (std::map<std::string, float>{{"Patch2_Cut", 0.2f}, {"Patch2_Res", 0.3f}}));
    // What child 1 had is replaced: "Two" is gone and "Patch2_Name" now holds the text that came
    // from "Patch1_Name".
    EXPECT_EQ(patches.mTextValues, (std::map<std::string, std::string>{{"Patch2_Name", "One"}}));
    EXPECT_EQ(patches.mId.mName, "P");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
