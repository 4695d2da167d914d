/*
 * Checks how preset data saved by older versions is brought up to date, from the single helper
 * functions up to PresetData::MigrateAfterRead. The helper tests call one function on values in
 * memory, while the others build a preset, migrate it once and read its maps and identities back.
 * Instrument ids and versions have to be set before that call, because they decide which rules
 * apply. Macro mappings are stored as raw four-byte texts, which the tests write and read through
 * small functions of their own. Most rules are tried on both sides of their version limit.
 */
#include "jucetalvesklib/src/Preset/PresetMigration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Talvesk::JuceTalveskLib;

// Builds the bytes by shifting, so the result depends neither on the machine's byte order nor on
// MakeMappedIdValue, which is tested against it. The braces give a string of exactly four
// characters, zero bytes included: 25 becomes 0x19 followed by three zeros.
std::string Le(uint32_t inValue)
{
    return std::string{static_cast<char>(inValue & 0xFF), static_cast<char>((inValue >> 8) & 0xFF),
                       static_cast<char>((inValue >> 16) & 0xFF),
                       static_cast<char>((inValue >> 24) & 0xFF)};
}

// A missing key or a text that holds no id throws here, so a lost mapping fails the test instead
// of comparing as some default number.
int32_t Mapped(const PresetData& inPreset, const std::string& inKey)
{
    return ReadMappedId(inPreset.mTextValues.at(inKey)).value();
}

// Has no parts, so its macro mappings use keys without a slot prefix. The version is the one thing
// the callers vary.
PresetData ProductPreset(const std::string& inVersion)
{
    PresetData preset;
    preset.mId = PresetDataId("Lead", "Bank");
    preset.mId.mInstrumentId = 68;
    preset.mId.mInstrumentVersion = inVersion;
    preset.mId.mSubtype = "Solo Lead";
    return preset;
}

TEST(PresetMigrationTest, MappedIdsAreFourLittleEndianBytes)
{
    EXPECT_EQ(MakeMappedIdValue(25), Le(25));
    EXPECT_EQ(MakeMappedIdValue(-1), std::string(4, '\xFF'));
    // An id with the top bit set is negative as int32_t but must keep its bits. Below, bytes after
    // the fourth are ignored, and three bytes give no id at all.
    EXPECT_EQ(ReadMappedId(Le(0x80000005u)), static_cast<int32_t>(0x80000005u));
    EXPECT_EQ(ReadMappedId(Le(92) + "tail"), 92);
    EXPECT_FALSE(ReadMappedId("abc").has_value());
}

TEST(PresetMigrationTest, VersionTextComparisons)
{
    struct PresetMigrationRow
    {
        const char* mA;
        const char* mB;
        bool mLess;
        bool mLessOrEqual;
    };
    const PresetMigrationRow rows[] = {
        {"4.80.0", "4.90.0", true, true}, {"4.90.0", "4.90.0", false, true},
        {"4.9", "4.10", true, true},      {"1.2.3.4", "1.2.3", false, true},
        {"", "0.0.0", false, true},       {"5.4.2b", "5.4.2", false, true},
        {"10.0", "9.9.9", false, false},  {"0.90.0.B", "0.90.1", true, true},
        {"2.x.7", "2.0.7", false, true},  {"3", "3.0.1", true, true},
    };
    for (const PresetMigrationRow& row : rows)
    {
        EXPECT_EQ(VersionLess(row.mA, row.mB), row.mLess) << row.mA << " < " << row.mB;
        EXPECT_EQ(VersionLessOrEqual(row.mA, row.mB), row.mLessOrEqual)
            << row.mA << " <= " << row.mB;
    }
}

TEST(PresetMigrationTest, ParseMajorMinorTable)
{
    struct PresetMigrationRow
    {
        const char* mText;
        int32_t mMajor;
        int32_t mMinor;
    };
    // Without a dot nothing is parsed, so "7" gives 0 and 0. A major number too large for the type
    // becomes 0 while the minor is kept, as in "99999999999.2". Text after the digits is ignored.
    const PresetMigrationRow rows[] = {{"5.4.1", 5, 4},      {"", 0, 0},    {"7", 0, 0},
                        {"-1.3", -1, 3},      {"x.y", 0, 0}, {"99999999999.2", 0, 2},
                        {"12.07beta", 12, 7}, {"2.", 2, 0}};
    for (const PresetMigrationRow& row : rows)
        EXPECT_EQ(ParseMajorMinor(row.mText), std::make_pair(row.mMajor, row.mMinor)) << row.mText;
}

// Shifts add up, and each position is compared with the already shifted id: 135 passes 92 and
// becomes 137, which now reaches 136 and becomes 138. In the same way 402 passes all four
// positions and ends at 407, while 91 stays below the first. Ids with the top bit set are not
// moved.
TEST(PresetMigrationTest, ShiftMacroMappedIdsMovesOnlyPlainIds)
{
    struct PresetMigrationRow
    {
        uint32_t mStored;
        uint32_t mExpected;
    };
    // Positions 92, 136, 269, 402 with shifts 2, 1, 1, 1.
    const PresetMigrationRow rows[] = {{100, 102},
                        {300, 304},
                        {92, 94},
                        {91, 91},
                        {402, 407},
                        {135, 138},
                        {0, 0},
                        {0xFFFFFFFFu, 0xFFFFFFFFu},
                        {0x80000064u, 0x80000064u}};
    PresetData preset;
    for (size_t i = 0; i < std::size(rows); ++i)
        preset.mTextValues["_Slot1_Macro2_Mapped" + std::to_string(i + 1)] = Le(rows[i].mStored);
    // Two entries that must survive unchanged: one is too short to hold an id, the other lacks the
    // "_Slot1_" prefix that the call asks for.
    preset.mTextValues["_Slot1_Macro2_Mapped30"] = "ab";
    preset.mTextValues["Macro2_Mapped1"] = Le(100);

    ShiftMacroMappedIds(preset, "_Slot1_", "Macro2", {92, 136, 269, 402}, {2, 1, 1, 1});
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(preset.mTextValues.at("_Slot1_Macro2_Mapped" + std::to_string(i + 1)),
                  Le(rows[i].mExpected))
            << rows[i].mStored;
    EXPECT_EQ(preset.mTextValues.at("_Slot1_Macro2_Mapped30"), "ab");
    EXPECT_EQ(preset.mTextValues.at("Macro2_Mapped1"), Le(100));

    const PresetData before = preset;
    // Two positions but one shift: lists of unequal length make the call change nothing.
    ShiftMacroMappedIds(preset, "_Slot1_", "Macro2", {92, 136}, {2});
    EXPECT_EQ(preset.mTextValues, before.mTextValues);
}

TEST(PresetMigrationTest, InternalIdRemaps)
{
    PresetData preset;
    preset.mTextValues["__Mapped__0"] = Le(370);
    preset.mTextValues["__Mapped__1"] = Le(368);
    preset.mTextValues["__Mapped__2"] = Le(0xFFFFFFFFu);
    preset.mTextValues["__Mapped__3"] = Le(386);
    preset.mTextValues["_Slot1___Mapped__0"] = Le(370);
    // Ids from 369 to 386, both ends included, become their distance from 369 with the top bit
    // set: 370 gives 0x80000001 and 386 gives 0x80000011. 368 and the all-ones value stay, as does
    // the key with a slot prefix.
    RemapMappedIdsToInternal(preset, 369, 386);
    EXPECT_EQ(preset.mTextValues.at("__Mapped__0"), Le(0x80000001u));
    EXPECT_EQ(preset.mTextValues.at("__Mapped__1"), Le(368));
    EXPECT_EQ(preset.mTextValues.at("__Mapped__2"), Le(0xFFFFFFFFu));
    EXPECT_EQ(preset.mTextValues.at("__Mapped__3"), Le(0x80000011u));
    EXPECT_EQ(preset.mTextValues.at("_Slot1___Mapped__0"), Le(370));

    preset.mTextValues["Macro1_Mapped1"] = Le(0x8000000Bu);
    preset.mTextValues["Macro1_Mapped2"] = Le(11);
    preset.mTextValues["Macro1_Mapped3"] = Le(0x8000000Fu);
    // The new number is 100 plus the distance from the first list entry, not the position in the
    // list: 15 gives 105 (0x69), where its position would give 102. The plain 11 stays because its
    // top bit is not set.
    RemapMacroMappedIdsByList(preset, "", "Macro1", {10, 11, 15}, 100);
    EXPECT_EQ(preset.mTextValues.at("Macro1_Mapped1"), Le(0x80000065u));
    EXPECT_EQ(preset.mTextValues.at("Macro1_Mapped2"), Le(11));
    EXPECT_EQ(preset.mTextValues.at("Macro1_Mapped3"), Le(0x80000069u));
}

TEST(PresetMigrationTest, HostMacroKeysRenamedBeforeVersion490)
{
    for (const char* version : {"4.80.0", "4.90.0"})
    {
        PresetData preset;
        preset.mId = PresetDataId("Host", "Bank");
        preset.mId.mInstrumentId = 60;
        preset.mId.mInstrumentVersion = version;
        preset.mId.mSubtype = "Hybrid";
        preset.mParamValues["Macro2"] = 0.3f;
        preset.mTextValues["Macro2_Name"] = "Wobble";
        // True for both versions, so the return value does not tell whether keys were renamed. The
        // counts below do: the old key has to be gone, not just copied.
        EXPECT_TRUE(preset.MigrateAfterRead());
        const bool renamed = std::string(version) == "4.80.0";
        EXPECT_EQ(preset.mParamValues.count("__Macro2"), renamed ? 1u : 0u) << version;
        EXPECT_EQ(preset.mParamValues.count("Macro2"), renamed ? 0u : 1u) << version;
        EXPECT_EQ(preset.mTextValues.count("__Macro2_Name"), renamed ? 1u : 0u) << version;
        if (renamed)
        {
            EXPECT_FLOAT_EQ(preset.mParamValues.at("__Macro2"), 0.3f);
            EXPECT_EQ(preset.mTextValues.at("__Macro2_Name"), "Wobble");
        }
    }
}

TEST(PresetMigrationTest, ProductMappingsShiftedUpTo09000)
{
    struct PresetMigrationRow
    {
        const char* mVersion;
        uint32_t mExpected;
    };
    // The limit includes 0.90.0, and "0.90.0.B" counts as that version because a fourth field is
    // ignored. Where the rule applies, 92 moves to 94.
    const PresetMigrationRow rows[] = {{"0.90.0.B", 94}, {"0.90.1", 92}, {"0.89.0", 94}, {"1.0.0", 92}};
    for (const PresetMigrationRow& row : rows)
    {
        PresetData preset = ProductPreset(row.mVersion);
        preset.mTextValues["Macro1_Mapped1"] = Le(92);
        // Together with Macro1_Mapped1 this samples both ends, so a loop that stops short of macro
        // 4 or mapping 36 is noticed.
        preset.mTextValues["Macro4_Mapped36"] = Le(92);
        preset.mTextValues["Macro3_Mapped2"] = Le(0xFFFFFFFFu);
        preset.MigrateAfterRead();
        EXPECT_EQ(Mapped(preset, "Macro1_Mapped1"), static_cast<int32_t>(row.mExpected))
            << row.mVersion;
        EXPECT_EQ(Mapped(preset, "Macro4_Mapped36"), static_cast<int32_t>(row.mExpected))
            << row.mVersion;
        EXPECT_EQ(Mapped(preset, "Macro3_Mapped2"), -1) << row.mVersion;
    }
}

// Each part's instrument is stored twice, in the host identity and in the part list, and both come
// from the same arguments so they agree. Every part gets one child, which lets a test see whether
// a child list was cleared.
PresetData HostMulti(const std::string& inVersion, const PresetDataId& inPart1,
                     const PresetDataId& inPart2)
{
    PresetData preset;
    preset.mId = PresetDataId("Duo", "Bank");
    preset.mId.mInstrumentId = 60;
    preset.mId.mMode = 1;
    preset.mId.mInstrumentVersion = inVersion;
    preset.mId.mInstrumentPart1 = inPart1.mInstrumentId;
    preset.mId.mInstrumentPart2 = inPart2.mInstrumentId;
    preset.mId.mSubtype = "Hybrid";
    preset.mPartIds = {inPart1, inPart2};
    preset.mPartChildIds = {{PresetDataId("c1", "b")}, {PresetDataId("c2", "b")}};
    return preset;
}

// Gives the part a version of its own, independent of the host's, since some rules look at the
// part.
PresetDataId Part(uint32_t inInstrument, const std::string& inVersion)
{
    PresetDataId id("Part", "Bank");
    id.mInstrumentId = inInstrument;
    id.mInstrumentVersion = inVersion;
    id.mSubtype = "Solo Lead";
    return id;
}

TEST(PresetMigrationTest, OnlyTheOldPartOfAHostPresetIsShifted)
{
    // Both parts are the same instrument in the same host and differ only in version. The first,
    // at 0.91.0, keeps 100 in its "_Slot1_" keys; the second, at 0.89.0, gets 102.
    PresetData preset = HostMulti("5.0.0", Part(68, "0.91.0"), Part(68, "0.89.0"));
    for (const char* prefix : {"_Slot1_", "_Slot2_"})
        for (int macro = 1; macro <= 4; ++macro)
            preset.mTextValues[std::string(prefix) + "Macro" + std::to_string(macro) + "_Mapped1"] =
                Le(100);
    preset.MigrateAfterRead();
    for (int macro = 1; macro <= 4; ++macro)
    {
        const std::string suffix = "Macro" + std::to_string(macro) + "_Mapped1";
        EXPECT_EQ(Mapped(preset, "_Slot1_" + suffix), 100);
        EXPECT_EQ(Mapped(preset, "_Slot2_" + suffix), 102);
    }
}

TEST(PresetMigrationTest, HostEffectMixDoubledOnceInItsVersionRange)
{
    struct PresetMigrationRow
    {
        const char* mHostVersion;
        const char* mPartVersion;
        float mSelector;
        float mMix;
        float mExpected;
    };
    // The doubling applies from 5.4.1 up to 5.4.3, a suffix as in "5.4.3.B" included, while 5.4.0
    // and 5.4.4 leave the mix alone. A mix of 0.6 would become 1.2 and is held at 1. With host and
    // part both in range, doubling twice would turn 0.3 into 1 instead of 0.6.
    const PresetMigrationRow rows[] = {
        {"5.4.2", "1.0.0", 0.72f, 0.6f, 1.f}, // index 9: doubled, at most 1
        {"5.4.1", "1.0.0", 0.72f, 0.3f, 0.6f}, {"5.4.3.B", "1.0.0", 0.72f, 0.3f, 0.6f},
        {"5.4.2", "5.4.2", 0.72f, 0.3f, 0.6f}, // several slots in range: still once
        {"5.4.4", "1.0.0", 0.72f, 0.3f, 0.3f}, {"5.4.0", "1.0.0", 0.72f, 0.3f, 0.3f},
        {"5.4.2", "1.0.0", 0.62f, 0.3f, 0.3f}, // index 8
    };
    for (const PresetMigrationRow& row : rows)
    {
        PresetData preset =
            HostMulti(row.mHostVersion, Part(17, row.mPartVersion), Part(9, "1.0.0"));
        preset.mParamValues["FX1_SELECTOR"] = row.mSelector;
        preset.mParamValues["FX1_Dry_Wet"] = row.mMix;
        preset.mParamValues["FX2_Dry_Wet"] = 0.4f; // no selector: left alone
        preset.MigrateAfterRead();
        EXPECT_FLOAT_EQ(preset.mParamValues.at("FX1_Dry_Wet"), row.mExpected)
            << row.mHostVersion << " / " << row.mPartVersion << " / " << row.mSelector;
        EXPECT_FLOAT_EQ(preset.mParamValues.at("FX2_Dry_Wet"), 0.4f);
    }
}

TEST(PresetMigrationTest, PartListsAndMacroKeysThatMustNotStay)
{
    // Not a multi preset, so the part list and the child lists are both expected to be emptied.
    PresetData single;
    single.mId = PresetDataId("Solo", "Bank");
    single.mId.mInstrumentId = 58;
    single.mPartIds = {Part(17, "1.0")};
    single.mPartChildIds = {{Part(17, "1.0")}};
    single.MigrateAfterRead();
    EXPECT_TRUE(single.mPartIds.empty());
    EXPECT_TRUE(single.mPartChildIds.empty());

    PresetData host = HostMulti("5.0.0", Part(58, "1.0"), Part(17, "1.0"));
    host.MigrateAfterRead();
    // The first part loses its children but keeps its empty entry, so the outer list still lines
    // up with the parts. The size is asserted first because both entries are indexed next.
    ASSERT_EQ(host.mPartChildIds.size(), 2u);
    EXPECT_TRUE(host.mPartChildIds[0].empty());
    EXPECT_EQ(host.mPartChildIds[1].size(), 1u);

    // A host multi preset whose second part is empty drops its unprefixed macro mappings.
    PresetData halfFull = HostMulti("5.0.0", Part(17, "1.0"), PresetDataId());
    halfFull.mTextValues["Macro1_Mapped3"] = Le(7);
    halfFull.mTextValues["_Slot1_Macro1_Mapped3"] = Le(7);
    halfFull.MigrateAfterRead();
    EXPECT_EQ(halfFull.mTextValues.count("Macro1_Mapped3"), 0u);
    EXPECT_EQ(halfFull.mTextValues.count("_Slot1_Macro1_Mapped3"), 1u);
}

TEST(PresetMigrationTest, MigrateAfterReadUpgradesEveryIdentity)
{
    PresetData preset = HostMulti("5.0.0", Part(17, "1.0"), Part(9, "1.0"));
    // The builder fills in a subtype. It is cleared here, and the legacy type set, so the new type
    // has to be derived from the legacy one.
    preset.mId.mSubtype.clear();
    preset.mId.mLegacyType = "Synth Lead";
    preset.mPartIds[1].mSubtype.clear();
    preset.mPartIds[1].mType.clear();
    preset.mPartIds[1].mLegacyType = "Percussion";
    preset.MigrateAfterRead();
    EXPECT_EQ(preset.mId.mType, "Lead");
    // The part is upgraded as well as the host identity: "Percussion" yields both a type and a
    // subtype.
    EXPECT_EQ(preset.mPartIds[1].mType, "Electric Piano");
    EXPECT_EQ(preset.mPartIds[1].mSubtype, "Classic EP");
}
} // namespace
