// Report codes are the design's: 30 invalid characters, 31 name rule, 32 name too long,
// 34 cannot open, 38 unexpected archive head.
#include "jucetalvesklib/src/Preset/PresetChecks.h"

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "jucetalvesklib/src/Preset/PresetArchive.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace
{
using namespace Talvesk::JuceTalveskLib;
using Talvesk::Test::TempDir;

// Exercises the checks behind preset validation: reading the head of an archive, judging a
// variation index, deriving that index from a selector value, limiting names and stamping host
// versions. Checks that gather findings file them in a PresetValidationReport under a numeric
// code, so the tests look entries up by code and clear the report before counting again. The
// variation tests go from the free functions to the PresetData methods, which compare or store the
// same index in the preset and in its part identities.
TEST(PresetChecksTest, ArchiveHeadVersions)
{
    TempDir dir;
    PresetData preset;
    preset.mId = PresetDataId("A", "B");
    preset.mId.mInstrumentId = 68;
    const std::string current = dir.WriteFile("User/B/A", WritePresetArchive(preset)).string();

    PresetValidationReport report;
    EXPECT_EQ(ReadArchiveHeaderVersion(report, current), 7);
    EXPECT_TRUE(report.IsEmpty());

    // The result is the third number after the signature, here 12 from "10 0 12", so a value of
    // two digits must be read whole.
    const std::string twoDigits =
        dir.WriteFile("twodigits", "22 serialization::archive 10 0 12 0 7 1 A 1 B 68\n").string();
    EXPECT_EQ(ReadArchiveHeaderVersion(report, twoDigits), 12);
    EXPECT_TRUE(report.IsEmpty());

    // With 9 as the first number after the signature the head is reported under 38, yet the call
    // still returns its 5 and does not throw.
    const std::string older =
        dir.WriteFile("older", "22 serialization::archive 9 0 5 0 5 1 A 1 B 68 0\n").string();
    EXPECT_EQ(ReadArchiveHeaderVersion(report, older), 5);
    ASSERT_EQ(report.Get(38).size(), 1u);
    // The entry is the path, " : " and the first 32 characters of the file, which is why this text
    // stops after "9 0 5 " with its space.
    EXPECT_EQ(report.Get(38)[0], older + " : 22 serialization::archive 9 0 5 ");

    // Entries pile up across calls, so without this the count of 1 below would include the entry
    // of the older archive.
    report.Clear();
    const std::string other =
        dir.WriteFile("other", "This is a text file, not a preset archive.").string();
    EXPECT_THROW(ReadArchiveHeaderVersion(report, other), std::invalid_argument);
    ASSERT_EQ(report.Get(38).size(), 1u);
    EXPECT_EQ(report.Get(38)[0], other + " : This is a text file, not a prese");

    report.Clear();
    const std::string missing = (dir.Path() / "missing").string();
    // A file that cannot be opened gives two entries before the throw: 34 with the bare path, and
    // 38 with nothing after the separator because no characters were read.
    EXPECT_THROW(ReadArchiveHeaderVersion(report, missing), std::invalid_argument);
    EXPECT_EQ(report.Get(34), (std::vector<std::string>{missing}));
    EXPECT_EQ(report.Get(38), (std::vector<std::string>{missing + " : "}));
}

TEST(PresetChecksTest, VariationIndexValidity)
{
    struct PresetChecksRow
    {
        uint32_t mInstrument;
        int32_t mIndex;
        bool mValid;
    };
    // 95: "Stereo", "MonoToStereo"; 26: three variations; 68: no row.
    const PresetChecksRow rows[] = {{0, -5, true},   {68, 7, true}, {95, 1, true},  {95, 2, false},
                        {95, -1, false}, {26, 2, true}, {26, 3, false}, {20, 0, true}};
    // Instruments 0 and 68 accept indices as odd as -5 and 7. Where variations are listed the
    // index must lie from 0 to count - 1: 95 has two, so 1 passes while 2 and -1 fail.
    for (const PresetChecksRow& row : rows)
        EXPECT_EQ(IsVariationIdxValid(row.mInstrument, row.mIndex), row.mValid)
            << row.mInstrument << "/" << row.mIndex;

    struct Implied
    {
        float mValue;
        size_t mCount;
        int32_t mIndex;
    };
    // The result stays inside the list: 1.0 of four gives the last index 3, not 4, and -0.2 gives
    // 0. A count of 0 and a NaN value also give 0, so neither yields a negative index.
    const Implied implied[] = {{0.6f, 4, 2}, {1.f, 4, 3},  {-0.2f, 4, 0},        {0.49f, 2, 0},
                               {1.f, 2, 1},  {0.5f, 0, 0}, {std::nanf(""), 3, 0}};
    for (const Implied& row : implied)
        EXPECT_EQ(ImpliedVariationIndex(row.mValue, row.mCount), row.mIndex) << row.mValue;
}

// Builds a host preset, instrument 60 in mode 1, whose parts are recorded twice: in the host's own
// identity and in mPartIds. Both part entries exist even when a part is 0, and the selector
// parameters and variation indices are left for the test to set.
PresetData HostWithParts(uint32_t inPart1, uint32_t inPart2)
{
    PresetData preset;
    preset.mId.mInstrumentId = 60;
    preset.mId.mMode = 1;
    preset.mId.mInstrumentPart1 = inPart1;
    preset.mId.mInstrumentPart2 = inPart2;
    preset.mPartIds.resize(2);
    preset.mPartIds[0].mInstrumentId = inPart1;
    preset.mPartIds[1].mInstrumentId = inPart2;
    return preset;
}

// CheckVariationIdx(0) compares the preset's own stored index with the one its selector implies; 1
// and 2 do the same for the parts of a host.
TEST(PresetChecksTest, StoredVariationAgainstItsSelector)
{
    // Instrument 28 has four variations selected by "Piano Model".
    PresetData preset;
    preset.mId.mInstrumentId = 28;
    // 0.6 of four variations implies index 2, which matches the value stored next.
    preset.mParamValues["Piano Model"] = 0.6f;
    preset.mId.mVariationIdx = 2;
    EXPECT_TRUE(preset.CheckVariationIdx(0));
    preset.mId.mVariationIdx = -1;
    EXPECT_FALSE(preset.CheckVariationIdx(0));
    // For instrument 28 a missing selector fails the check.
    preset.mParamValues.clear();
    EXPECT_FALSE(preset.CheckVariationIdx(0));
    // The index is still -1 and there is no selector, but an instrument without variations has
    // nothing to disagree with.
    preset.mId.mInstrumentId = 68;
    EXPECT_TRUE(preset.CheckVariationIdx(0));
    preset.mId.mInstrumentId = 26; // its selector may be missing
    EXPECT_TRUE(preset.CheckVariationIdx(0));

    // Part 2 is 0 here, so its check passes although no "_Slot2_Variations" value is set.
    PresetData host = HostWithParts(95, 0);
    host.mParamValues["_Slot1_Variations"] = 0.9f; // index 1
    host.mId.mInstrumentPart1VariationIdx = 1;
    EXPECT_TRUE(host.CheckVariationIdx(1));
    EXPECT_TRUE(host.CheckVariationIdx(2));
    host.mId.mInstrumentPart1VariationIdx = 0;
    EXPECT_FALSE(host.CheckVariationIdx(1));

    // Starts from a new host so that no index or parameter of the previous one carries over.
    host = HostWithParts(95, 95);
    host.mParamValues["_Slot1_Variations"] = 0.9f;
    host.mId.mInstrumentPart1VariationIdx = 1;
    // The host's copy agrees with the selector at 1 but the part's own copy says 0. Both copies
    // have to match, so the check fails until this one is changed to 1.
    host.mPartIds[0].mVariationIdx = 0;
    host.mParamValues["_Slot2_Variations"] = 0.1f;
    host.mId.mInstrumentPart2VariationIdx = 0;
    host.mPartIds[1].mVariationIdx = 0;
    EXPECT_FALSE(host.CheckVariationIdx(1)) << "part identity disagrees";
    host.mPartIds[0].mVariationIdx = 1;
    EXPECT_TRUE(host.CheckVariationIdx(1));
    EXPECT_TRUE(host.CheckVariationIdx(2));

    // Without a selector value, 26 in part 1 is refused when part 2 is also 26, but accepted when
    // part 2 is 0.
    PresetData drums = HostWithParts(26, 26);
    EXPECT_FALSE(drums.CheckVariationIdx(1));
    drums = HostWithParts(26, 0);
    EXPECT_TRUE(drums.CheckVariationIdx(1));
}

// UpdateVariationIdxFromParams goes the other way from CheckVariationIdx: it derives the index
// from the selector and stores it, returning false when it cannot.
TEST(PresetChecksTest, VariationIndexFromSelector)
{
    PresetData preset;
    preset.mId.mInstrumentId = 28;
    preset.mParamValues["Piano Model"] = 1.f;
    EXPECT_TRUE(preset.UpdateVariationIdxFromParams(0));
    EXPECT_EQ(preset.mId.mVariationIdx, 3);
    // With the selector gone the update fails and leaves the stored 3 alone instead of resetting
    // it.
    preset.mParamValues.clear();
    EXPECT_FALSE(preset.UpdateVariationIdxFromParams(0));
    EXPECT_EQ(preset.mId.mVariationIdx, 3);

    // Instrument 95 has two variations, so 0.9 gives index 1. Each update must write the host's
    // copy and the part's copy together, or the check of the pair would fail afterwards.
    PresetData host = HostWithParts(95, 99);
    host.mParamValues["_Slot1_Variations"] = 0.9f;
    host.mParamValues["_Slot2_Variations"] = 0.5f; // three variations: index 1
    EXPECT_TRUE(host.UpdateVariationIdxFromParams(1));
    EXPECT_TRUE(host.UpdateVariationIdxFromParams(2));
    EXPECT_EQ(host.mId.mInstrumentPart1VariationIdx, 1);
    EXPECT_EQ(host.mPartIds[0].mVariationIdx, 1);
    EXPECT_EQ(host.mId.mInstrumentPart2VariationIdx, 1);
    EXPECT_EQ(host.mPartIds[1].mVariationIdx, 1);

    host.mPartIds.clear();
    EXPECT_FALSE(host.UpdateVariationIdxFromParams(1)) << "no part identity to update";
    // Part 1 becomes an instrument without variations: there is no index to store, so the empty
    // mPartIds no longer matters.
    host.mId.mInstrumentPart1 = 68;
    EXPECT_TRUE(host.UpdateVariationIdxFromParams(1));
}

// Each row breaks at most one rule, so a single expected code describes its whole outcome.
TEST(PresetChecksTest, NameChecksTable)
{
    struct PresetChecksRow
    {
        uint32_t mInstrument;
        std::string mName;
        std::string mFileName;
        int32_t mCode; // -1: no entry at all
        std::string mText;
    };
    // Instrument 66 has a limit of 13 characters where 68 has 32. The message quotes the
    // catalogue's full name, so it is fetched here rather than spelled out.
    const std::string full66 = Talvesk::GetInstrumentFullName(66, true);
    const PresetChecksRow rows[] = {
        {68, std::string(33, 'a'), "ok", 32,
         std::string(33, 'a') + " (32 characters max for instrument Kelvane V)"},
        {68, std::string(32, 'a'), "ok", -1, ""},
        {66, std::string(13, 'a'), "ok", -1, ""},
        {66, std::string(14, 'a'), "ok", 32,
         std::string(14, 'a') + " (13 characters max for instrument " + full66 + ")"},
        {68, "Caf\xC3\xA9", "ok", 30, "Caf\xC3\xA9 - [PDATA]"},
        {68, "Fine (v2) & [x] {y}'s._-", "ok", -1, ""},
        {68, "Fine", "bad/name", 30, "bad/name - [DISK]"},
        {68, " Lead", "ok", 31, " name cannot start or end with a space."},
        {68, "Lead.", "ok", 31, " name cannot start or end with a dot."},
        {68, "con", "ok", 31,
         " name cannot be used because it's reserved by the system."},
        {68, "", "ok", 31, " name cannot be empty."},
    };
    // A new preset and report for each row keep entries of one name out of the count of the next.
    // In the expected texts [PDATA] marks the preset's name and [DISK] the file name passed in.
    for (const PresetChecksRow& row : rows)
    {
        PresetData preset;
        preset.mId.mInstrumentId = row.mInstrument;
        preset.mId.mName = row.mName;
        PresetValidationReport report;
        preset.CheckNameForValidation(report, row.mFileName);
        // A negative code is only this table's sign for a clean result, not a code to look up, so
        // the row ends here.
        if (row.mCode < 0)
        {
            EXPECT_TRUE(report.IsEmpty()) << row.mName;
            continue;
        }
        // Exactly one code may be present; the empty name, for instance, must not also be reported
        // for its first or last character.
        EXPECT_EQ(report.GetAll().size(), 1u) << row.mName;
        EXPECT_EQ(report.Get(row.mCode), (std::vector<std::string>{row.mText})) << row.mName;
    }
}

// Only host instrument 60 is stamped here; for 68 both fields stay empty even with the factory
// flag set and true passed.
TEST(PresetChecksTest, HostVersionStamps)
{
    PresetDataId factory;
    factory.mIsFactory = true;
    StampHostVersion(60, factory, false);
    EXPECT_EQ(factory.mSVVersionFirst, "1.3.5.6366");
    EXPECT_TRUE(factory.mSVVersionLast.empty());
    // A value unlike the stamp shows that a first version already present is kept while the last
    // version is written.
    factory.mSVVersionFirst = "1.0.0";
    StampHostVersion(60, factory, true);
    EXPECT_EQ(factory.mSVVersionFirst, "1.0.0");
    EXPECT_EQ(factory.mSVVersionLast, "1.3.5.6366");

    // A user preset gets the last version only; its first version stays empty.
    PresetDataId user;
    StampHostVersion(60, user, true);
    EXPECT_TRUE(user.mSVVersionFirst.empty());
    EXPECT_EQ(user.mSVVersionLast, "1.3.5.6366");

    PresetDataId other;
    other.mIsFactory = true;
    StampHostVersion(68, other, true);
    EXPECT_TRUE(other.mSVVersionFirst.empty());
    EXPECT_TRUE(other.mSVVersionLast.empty());
}
} // namespace
