// The preset text archive, byte for byte: what our writer produces, what the reader accepts
// from every class version, and what it refuses.
#include "jucetalvesklib/src/Preset/PresetArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

namespace Talvesk::JuceTalveskLib
{
namespace
{
using namespace std::string_literals;

// The example record: identity A / B / 68, one parameter C = 0.5. The list of 32-bit integers
// carries no class information.
const std::string kExampleArchive =
    "22 serialization::archive 10 0 7 0 7 1 A 1 B 68 0  7 Unknown 0 0 0 0 0 0 0  0 0  0 0 0 0 -1 "
    "0 0 0  0 0 0 0 0 0 0 7 0 0 0 0 0 0 1 0 0 0 1 C 0.5 0 0\n";

// A host preset H / B / 60 in mode 1 with one part P / Q / 68 and one empty child list.
const std::string kPartsArchive =
    "22 serialization::archive 10 0 7 0 7 1 H 1 B 60 0  7 Unknown 0 0 0 0 0 0 0  0 0  0 0 0 1 -1 "
    "0 0 0  0 0 0 0 0 0 1 7 1 P 1 Q 68 0  7 Unknown 0 0 0 0 0  0 0  0 0 0 0 -1 0 0 0  0 0 0 0 1 0 "
    "0 7 0 0 0 0 0 0\n";

// Every stored identity member set, the metadata mirror, floats in both notations and raw bytes
// in text values.
const std::string kMetadataArchive =
    "22 serialization::archive 10 0 7 0 7 1 M 1 K 68 0  7 Unknown 0 0 1 0 4 Warm 0 0 3 a b "
    "1700000000 8 0.90.1.B 1 2 3 0 2 2 0 4 -5 1 x 0 0 6 0 0 0 15 Characteristics 22 "
    "Genres,Pop|Rock;Mood,; 15 HardwareVersion 1 3 15 OriginalFactory 1 1 7 Subtype 2 EP 4 Type 4 "
    "Keys 4 Zeta 1 z 0 0 0 7 0 0 0 0 0 0 4 0 0 0 3 Big 1e+08 3 Mid 12345678 3 Nan 0 4 Tiny "
    "7.6293945e-06 2 0 5 Bytes 4 \x01\x00\xff\xff 4 Line 5 a\nb c\n"s;

PresetData ExampleRecord()
{
    PresetData preset;
    preset.mId.mName = "A";
    preset.mId.mPack = "B";
    preset.mId.mInstrumentId = 68;
    preset.mParamValues["C"] = 0.5f;
    return preset;
}

// The library's format writes a type's class information where the type first occurs, so the
// part's identity has two tokens fewer behind "Unknown" than the host's, although the lists there
// are empty in both.
PresetData PartsRecord()
{
    PresetData preset;
    preset.mId = PresetDataId("H", "B");
    preset.mId.mInstrumentId = 60;
    preset.mId.mMode = 1;
    PresetDataId part("P", "Q");
    part.mInstrumentId = 68;
    preset.mPartIds = {part};
    preset.mPartChildIds = {{}};
    return preset;
}

PresetData MetadataRecord()
{
    PresetData preset;
    PresetDataId& id = preset.mId;
    id = PresetDataId("M", "K");
    id.mInstrumentId = 68;
    id.mLegacyCharacteristics = {"Warm"};
    id.mComment = "a b";
    id.mTimeLastSave = 1700000000;
    id.mInstrumentVersion = "0.90.1.B";
    id.mLegacyFlag1 = 1;
    id.mLegacyFlag2 = 2;
    id.mLegacyFlag3 = 3;
    id.mVariationIdx = 2;
    id.mProductIds = {4, -5};
    id.mExtraText = "x";
    id.mType = "Keys";
    id.mSubtype = "EP";
    // Becomes "Genres,Pop|Rock;Mood,;" in the map, 22 bytes: a comma ends the name, bars part the
    // values and a semicolon closes the group. A group without values keeps its comma.
    id.mCharacteristics = {{"Genres", {"Pop", "Rock"}}, {"Mood", {}}};
    id.mHardwareVersion = 3;
    id.mOriginalFactory = true;
    // Dropped on writing: "Tags" always, a part version without its part instrument.
    id.mMetadata = {{"Tags", "t"}, {"Zeta", "z"}};
    id.mInstVersionPart1 = "9";
    // The values sit at the edges of the notation: 1e8 needs nine digits and takes an exponent,
    // 12345678 has eight and is written in full, and not-a-number becomes 0. Tiny is 2 to the
    // power of -17, whose eight written digits are enough to read the same float back.
    preset.mParamValues = {{"Big", 1e8f},
                           {"Mid", 12345678.0f},
                           {"Nan", std::numeric_limits<float>::quiet_NaN()},
                           {"Tiny", 0.00000762939453125f}};
    preset.mTextValues = {{"Bytes", "\x01\x00\xff\xff"s}, {"Line", "a\nb c"}};
    return preset;
}

PresetData Read(const std::string& inArchive)
{
    PresetData preset;
    ReadPresetArchive(inArchive, preset);
    return preset;
}

// Returns the message instead of throwing, so that a table can compare it; "no error" marks an
// archive that was accepted against expectation.
std::string ReadError(const std::string& inArchive)
{
    try
    {
        Read(inArchive);
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return "no error";
}

TEST(PresetArchiveTest, WritesGoldenArchives)
{
    struct Case
    {
        const char* mName;
        PresetData mRecord;
        const std::string& mExpected;
    };
    const Case cases[] = {{"example", ExampleRecord(), kExampleArchive},
                          {"parts", PartsRecord(), kPartsArchive},
                          {"metadata", MetadataRecord(), kMetadataArchive}};
    for (const auto& item : cases)
    {
        // Writing changes the record it gets, hence a copy for each row of the const table.
        PresetData record = item.mRecord;
        std::ostringstream stream;
        WritePresetArchive(stream, record);
        EXPECT_EQ(stream.str(), item.mExpected) << item.mName;
    }
}

TEST(PresetArchiveTest, WritingZeroesNonFiniteValuesAndRebuildsMetadataInTheRecord)
{
    PresetData record = MetadataRecord();
    record.mParamValues["Inf"] = -std::numeric_limits<float>::infinity();
    WritePresetArchive(record);
    EXPECT_EQ(record.mParamValues.at("Nan"), 0.0f);
    EXPECT_EQ(record.mParamValues.at("Inf"), 0.0f);
    // "Tags" and the part version are gone and the members that were set have their entries, while
    // "Zeta", which no member owns, is kept.
    const std::map<std::string, std::string> expected = {
        {"Characteristics", "Genres,Pop|Rock;Mood,;"},
        {"HardwareVersion", "3"},
        {"OriginalFactory", "1"},
        {"Subtype", "EP"},
        {"Type", "Keys"},
        {"Zeta", "z"}};
    EXPECT_EQ(record.mId.mMetadata, expected);
}

TEST(PresetArchiveTest, ReadsGoldenArchivesIntoEqualRecords)
{
    // Taken by value, since writing zeroes the not-a-number and rebuilds the map in the record.
    // The comparison below is therefore with the record as stored and not as it was built.
    for (PresetData written : {ExampleRecord(), PartsRecord(), MetadataRecord()})
    {
        const std::string archive = WritePresetArchive(written);
        size_t consumed = 0;
        PresetData read;
        ReadPresetArchive(archive, read, &consumed);
        // The closing line break counts as consumed, so a second archive can start right at this
        // position, as the additional files in a bundle entry do.
        EXPECT_EQ(consumed, archive.size());
        EXPECT_FALSE(read.DiffersFrom(written)) << written.mId.mName;
        EXPECT_EQ(read.mId.mMetadata, written.mId.mMetadata);
        EXPECT_EQ(read.mId.mProductIds, written.mId.mProductIds);
        EXPECT_EQ(read.mId.mLegacyCharacteristics, written.mId.mLegacyCharacteristics);
        EXPECT_EQ(read.mId.mVariationIdx, written.mId.mVariationIdx);
        EXPECT_EQ(read.mId.mExtraText, written.mId.mExtraText);
        EXPECT_EQ(read.mId.mHardwareVersion, written.mId.mHardwareVersion);
        EXPECT_EQ(read.mId.mOriginalFactory, written.mId.mOriginalFactory);
    }
    // The part version written without its part instrument is gone after reading.
    const PresetData read = Read(kMetadataArchive);
    EXPECT_EQ(read.mId.mInstVersionPart1, "");
    EXPECT_EQ(read.mTextValues.at("Bytes"), "\x01\x00\xff\xff"s);
    EXPECT_EQ(read.mParamValues.at("Tiny"), 0.00000762939453125f);
}

TEST(PresetArchiveTest, FloatsFollowTheGeneralNotationWithEightDigits)
{
    // Eight significant digits with trailing zeros dropped, and exponent notation once the decimal
    // exponent is below -4 or at least 8. 0.0001220703125 has exponent -4 and stays 0.00012207031;
    // 0.000030517578125 has -5 and becomes 3.0517578e-05. Values that are not finite are written
    // as 0.
    const std::pair<float, const char*> cases[] = {{0.5f, "0.5"},
                                                   {1.0f, "1"},
                                                   {-0.25f, "-0.25"},
                                                   {12345678.0f, "12345678"},
                                                   {1e8f, "1e+08"},
                                                   {0.0001220703125f, "0.00012207031"},
                                                   {0.000030517578125f, "3.0517578e-05"},
                                                   {1.0f / 3.0f, "0.33333334"},
                                                   {std::nanf(""), "0"},
                                                   {std::numeric_limits<float>::infinity(), "0"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatArchiveFloat(value), text) << value;
}

// Identity of class version 1 to 5 up to the variation index (version 4 and later).
std::string IdFrom1(const std::string& inVersion)
{
    // A string is its length, a space and its bytes, so an empty one shows as 0 followed by two
    // spaces. Callers pass the class version as text and append what their version stores after
    // the -1, which is the variation index.
    return "0 " + inVersion + " 1 N 1 B 68 0  7 Unknown 0 0 0 0 0 0 0  0 0  0 0 0 0 -1";
}

TEST(PresetArchiveTest, ReadsVersionZeroPreludeAndTextValues)
{
    struct Case
    {
        // Three flags, the mode and one more number. As the mode, 5 and 1 both read as 1, while 0
        // and -1 are kept; nothing expected here is tied to the last number.
        std::string mPrelude;
        bool mFactory;
        int32_t mMode;
    };
    const Case cases[] = {{"3 4 5 5 1", true, 1},
                          {"3 4 5 -1 0", false, -1},
                          {"3 4 5 1 0", true, 1},
                          {"3 4 5 0 1", false, 0}};
    for (const auto& item : cases)
    {
        // The four text values show how version 0 tells numbers from texts. " -2.5x", six bytes
        // with its leading space, counts as -2.5 because a number at its start is enough. "abc"
        // has none and "1e99" is beyond the range of a float, so both stay texts.
        const std::string archive = "22 serialization::archive 10 0 0 " + item.mPrelude +
                                    " 0 0 1 P 2 SD 4 Lead " + (item.mFactory ? "1" : "0") +
                                    " 0 0 0 0 0 0 0 0 0 0 4 0 0 0 1 K 4 0.75 2 K2 3 abc 2 K3 4 "
                                    "1e99 2 K4 6  -2.5x\n";
        const PresetData read = Read(archive);
        SCOPED_TRACE(item.mPrelude);
        EXPECT_EQ(read.mId.mLegacyFlag1, 4);
        EXPECT_EQ(read.mId.mLegacyFlag2, 3);
        EXPECT_EQ(read.mId.mLegacyFlag3, 5);
        EXPECT_EQ(read.mId.mMode, item.mMode);
        EXPECT_EQ(read.mId.mName, "P");
        EXPECT_EQ(read.mId.mSoundDesigner, "SD");
        EXPECT_EQ(read.mId.mLegacyType, "Lead");
        EXPECT_EQ(read.mId.mPack, item.mFactory ? "Factory" : "User");
        const std::map<std::string, float> params = {{"K", 0.75f}, {"K4", -2.5f}};
        EXPECT_EQ(read.mParamValues, params);
        const std::map<std::string, std::string> texts = {{"K2", "abc"}, {"K3", "1e99"}};
        EXPECT_EQ(read.mTextValues, texts);
    }
}

TEST(PresetArchiveTest, ReadsTheIdentityOfEveryClassVersion)
{
    const std::string tail = " 0 0 0 6 0 0 0 0 0 0 0 0 0 0 0 0\n";
    // Version 6: the sample duration.
    {
        const PresetData read =
            Read("22 serialization::archive 10 0 6 " + IdFrom1("6") + " 0 0 0  120" + tail);
        EXPECT_EQ(read.mId.mMetadata.at("SampleDuration"), "120");
        const PresetData none =
            Read("22 serialization::archive 10 0 6 " + IdFrom1("6") + " 0 0 0  0" + tail);
        EXPECT_TRUE(none.mId.mMetadata.empty());
    }
    // Versions 8 and 9: the discarded list, then for 9 the playlist number.
    const std::string meta = " 0 0 0  0 0 1 0 0 0 14 PlaylistPreset 1 3 2 0 1 a 1 b";
    const std::string rest = " 0 0 0 8 0 0 0 0 0 0 0 0 0 0\n";
    // Version 8 takes the 3 from the metadata entry and passes over the list with "a" and "b"; a
    // list read with the wrong length would shift the tokens behind it.
    EXPECT_EQ(
        Read("22 serialization::archive 10 0 8 " + IdFrom1("8") + meta + rest).mId.mPlaylistPreset,
        3);
    // The number 5 stored after the list wins over the 3 in the map.
    EXPECT_EQ(Read("22 serialization::archive 10 0 9 " + IdFrom1("9") + meta + " 5" + rest)
                  .mId.mPlaylistPreset,
              5);
    // Versions 1 and 2 lack the later members, which keep the record's values.
    PresetData into;
    // Values other than the defaults show that the reader leaves members absent from the archive
    // alone and does not reset them. A caller that reuses a record keeps its old values for them.
    into.mId.mVariationIdx = 4;
    into.mId.mMode = 1;
    ReadPresetArchive("22 serialization::archive 10 0 1 0 1 1 N 1 B 68 0  7 Unknown 0 0 0 0 0 1 0 "
                      " 0 0  0 0 0 1 0 0 0 0 0 0 0 0\n"s,
                      into);
    EXPECT_EQ(into.mId.mName, "N");
    EXPECT_TRUE(into.mId.mIsFavorite);
    EXPECT_EQ(into.mId.mVariationIdx, 4);
    EXPECT_EQ(into.mId.mMode, 1);
    EXPECT_TRUE(into.mPartChildIds.empty());
}

TEST(PresetArchiveTest, RefusesVersionsAndHeadsItCannotRead)
{
    // 9 is the highest class version read, for the record and for the identity inside it, each
    // with its own message. These texts stop after the name, so the refusal has to come before the
    // remaining members are asked for. The signature must match in length and in text: 21 with
    // "serialization::archiv" is well formed but refused.
    const std::pair<std::string, std::string> cases[] = {
        {"22 serialization::archive 10 0 10 0 7 1 A",
         "PresetData version 10 is too high. Can't read preset."},
        {"22 serialization::archive 10 0 7 0 10 1 A",
         "PresetDataId version 10 is too high. Can't read preset."},
        {"22 serialization::archive 10 0 12 0 7 1 A",
         "PresetData version 12 is too high. Can't read preset."},
        {"22 serialization::archive 11 0 7 0 7", "unsupported version"},
        {"22 serialization::archivf 10 0 7 0 7", "invalid signature"},
        {"21 serialization::archiv 10 0 7 0 7", "invalid signature"},
        {"", "input stream error"}};
    for (const auto& [archive, message] : cases)
        EXPECT_EQ(ReadError(archive), message) << archive;

    PresetDataParseHelper helper;
    EXPECT_THROW(ReadPresetArchiveId("22 serialization::archive 10 0 10 0 7 1 A"s, helper),
                 std::runtime_error);
}

TEST(PresetArchiveTest, ReadsOlderArchiveLibraryVersions)
{
    for (const char* version : {"4", "9"})
    {
        std::string archive = kExampleArchive;
        // The first " 10 " is the archive version directly behind the signature, so no other token
        // is touched.
        archive.replace(archive.find(" 10 "), 4, std::string(" ") + version + " ");
        EXPECT_FALSE(Read(archive).DiffersFrom(ExampleRecord())) << version;
    }
    // Up to version 3 collections carry no element version.
    const std::string version3 =
        "22 serialization::archive 3 0 7 0 7 1 A 1 B 68 0  7 Unknown 0 0 0 0 0 0  0 0  0 0 0 0 -1 "
        "0 0  0 0 0 0 0 0 0 0 0 0 0 1 0 0 1 C 0.5 0\n";
    // Without the element version a collection is one token shorter: the parameter map has 1 0 0 1
    // C in place of 1 0 0 0 1 C.
    EXPECT_FALSE(Read(version3).DiffersFrom(ExampleRecord()));
}

TEST(PresetArchiveTest, WritingToAFailedStreamThrows)
{
    // A stream without an open file is in a good state until something is written to it, so the
    // failure can be noticed only by looking at the state after writing.
    std::ofstream closed;
    PresetData record = ExampleRecord();
    EXPECT_THROW(WritePresetToStream(closed, record), ArchiveError);
    EXPECT_THROW(WriteFactoryModifiedArchive(closed, PresetDataFactoryModified{}), ArchiveError);
}

TEST(PresetArchiveTest, CountsAndLengthsBeyondTheInputFailBeforeAllocating)
{
    const std::string head = "22 serialization::archive 10 0 7 0 7 ";
    // The first two are text lengths: 4000000000 with one letter left, and 2 to the power of 64
    // minus 1, which would wrap around when added to a position. The next two are element counts
    // far beyond the remaining input, and the last has 20 digits and fits no 64-bit number.
    // ArchiveError is expected for them, not a failed allocation.
    const std::string cases[] = {
        head + "4000000000 A",
        head + "18446744073709551615 A",
        head + "1 A 1 B 68 0  7 Unknown 0 0 1000000000000 0",
        head + "1 A 1 B 68 0  7 Unknown 0 0 0 0 0 0 0  0 0  0 0 0 0 -1 99999999999 0",
        head + "1 A 1 B 68 0  7 Unknown 0 0 99999999999999999999 0",
    };
    for (const auto& archive : cases)
        EXPECT_THROW(Read(archive), ArchiveError) << archive;

    // Every cut of a valid archive before its last token fails cleanly.
    for (size_t size = 0; size + 1 < kMetadataArchive.size(); ++size)
        EXPECT_ANY_THROW(Read(kMetadataArchive.substr(0, size))) << size;
}

TEST(PresetArchiveTest, NonFiniteFloatsReadAsZero)
{
    // 1e39 is a plain number but beyond the float range of about 3.4e38, so it is treated like an
    // infinity.
    for (const char* token : {"nan", "-nan", "inf", "-inf", "infinity", "1e39", "-1e39"})
    {
        std::string archive = kExampleArchive;
        archive.replace(archive.find("0.5"), 3, token);
        EXPECT_EQ(Read(archive).mParamValues.at("C"), 0.0f) << token;
    }
    std::string archive = kExampleArchive;
    // A parameter token must be a number to its end, unlike the text values of version 0, where "
    // -2.5x" is taken as -2.5.
    archive.replace(archive.find("0.5"), 3, "0.5x");
    EXPECT_THROW(Read(archive), ArchiveError);
}

TEST(PresetArchiveTest, MetadataMirrorReadsItsKeys)
{
    PresetDataId id;
    // Empty groups and empty values are passed over, so ";;" and "||" add nothing, and "Mood"
    // without a comma is a group without values.
    id.mMetadata = {{"Characteristics", ";;Genre,Pop||Rock;Mood"},
                    {"OriginalFactory", "2"},
                    {"HardwareVersion", "12"},
                    {"InstrumentPart2", "17"},
                    {"InstrumentPart1VariationIdx", "-3"},
                    {"Artist", "Someone"}};
    id.ReadMembersFromMetadata();
    const std::map<std::string, std::vector<std::string>> characteristics = {
        {"Genre", {"Pop", "Rock"}}, {"Mood", {}}};
    EXPECT_EQ(id.mCharacteristics, characteristics);
    EXPECT_TRUE(id.mOriginalFactory);
    EXPECT_EQ(id.mHardwareVersion, 12);
    EXPECT_EQ(id.mInstrumentPart2, 17u);
    // Part 1 has no entry for its instrument, which then reads as 0; the variation index missing
    // for part 2 reads as -1.
    EXPECT_EQ(id.mInstrumentPart1, 0u);
    EXPECT_EQ(id.mInstrumentPart1VariationIdx, -3);
    EXPECT_EQ(id.mInstrumentPart2VariationIdx, -1);
    EXPECT_EQ(id.mIsInitPreset, -1);
    EXPECT_EQ(id.mArtist, "Someone");
    id.RefreshMetadataFromMembers();
    EXPECT_EQ(id.mMetadata.at("Characteristics"), "Genre,Pop|Rock;Mood,;");

    // The identity still holds the first result, so this also checks that a second read replaces
    // the groups and turns mOriginalFactory off again.
    id.mMetadata = {{"Characteristics", "A,x|y;;B,"}, {"OriginalFactory", "0"}};
    id.ReadMembersFromMetadata();
    const std::map<std::string, std::vector<std::string>> second = {{"A", {"x", "y"}}, {"B", {}}};
    EXPECT_EQ(id.mCharacteristics, second);
    EXPECT_FALSE(id.mOriginalFactory);

    // A metadata integer without a number, or out of range, reads as absent; the record is read.
    const struct
    {
        const char* mKey;
        const char* mValue;
        // Wide enough for the signed members and for the unsigned 4294967295. What stands for
        // absent differs by key: -1 for HardwareVersion and IsInitPreset, 0 for PlaylistPreset and
        // InstrumentPart1. The whole text must be a number, hence " 7" and "7x" are absent, and
        // "-1" does not wrap around to a large unsigned number.
        int64_t mRead;
    } malformed[] = {
        {"HardwareVersion", "abc", -1},
        {"HardwareVersion", "7", 7},
        {"HardwareVersion", " 7", -1},
        {"HardwareVersion", "7x", -1},
        {"PlaylistPreset", "99999999999", 0},
        {"PlaylistPreset", "2147483647", 2147483647},
        {"IsInitPreset", "", -1},
        {"InstrumentPart1", "4294967295", 4294967295},
        {"InstrumentPart1", "4294967296", 0},
        {"InstrumentPart1", "-1", 0},
    };
    // Swaps the empty map in the example for one with a single entry. For HardwareVersion and 7
    // the count 0 becomes 1 and the entry "0 0 15 HardwareVersion 1 7" follows. Both lengths are
    // taken from the strings, so even an empty value keeps the archive well formed.
    const auto withMetadata = [](const std::string& inKey, const std::string& inValue)
    {
        std::string archive = kExampleArchive;
        const std::string emptyMetadata = "-1 0 0 0  0 0 0 0";
        archive.replace(archive.find(emptyMetadata), emptyMetadata.size(),
                        "-1 0 0 0  0 0 1 0 0 0 " + std::to_string(inKey.size()) + " " + inKey +
                            " " + std::to_string(inValue.size()) + " " + inValue);
        return archive;
    };
    for (const auto& c : malformed)
    {
        SCOPED_TRACE(std::string(c.mKey) + "=" + c.mValue);
        const PresetData read = Read(withMetadata(c.mKey, c.mValue));
        const std::map<std::string, int64_t> values = {
            {"HardwareVersion", read.mId.mHardwareVersion},
            {"PlaylistPreset", read.mId.mPlaylistPreset},
            {"IsInitPreset", read.mId.mIsInitPreset},
            {"InstrumentPart1", read.mId.mInstrumentPart1}};
        EXPECT_EQ(values.at(c.mKey), c.mRead);
        EXPECT_EQ(read.mId.mName, ExampleRecord().mId.mName);
    }
}

TEST(PresetArchiveTest, SideRecordsAndAdditionalFiles)
{
    std::ostringstream favourite;
    WriteFactoryModifiedArchive(favourite, PresetDataFactoryModified{true});
    EXPECT_EQ(favourite.str(), "22 serialization::archive 10 0 7 1\n");
    PresetDataFactoryModified read;
    ReadFactoryModifiedArchive(favourite.str(), read);
    EXPECT_TRUE(read.mIsFavorite);

    std::ostringstream one;
    WriteFileToImportArchive(one, FileToImport{"a\\b\\c.wav", "xyz"});
    // Backslashes are stored as forward slashes, and the length 9 counts the stored path.
    EXPECT_EQ(one.str(), "22 serialization::archive 10 0 1 9 a/b/c.wav 3 xyz\n");

    std::ostringstream list;
    WriteFilesToImportArchive(list, {FileToImport{"a\\b.c", "x"}, FileToImport{"d", ""}});
    // The list gives its count 2 and the element version 1, then class information just before the
    // first element: 0 1 precedes a/b.c, while d follows directly. The empty content leaves 0, a
    // space and the line break.
    const std::string expected = "22 serialization::archive 10 0 0 2 1 0 1 5 a/b.c 1 x 1 d 0 \n";
    EXPECT_EQ(list.str(), expected);
    std::vector<FileToImport> files;
    size_t consumed = 0;
    ReadFilesToImportArchive(expected + "trailing", files, &consumed);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].mPath, "a/b.c");
    EXPECT_EQ(files[0].mContent, "x");
    EXPECT_EQ(files[1].mPath, "d");
    EXPECT_EQ(consumed, expected.size());

    FileToImport file;
    // The byte c3 starts a two-byte character in UTF-8, but an opening bracket cannot continue it,
    // so the path is refused although its length of 2 is right.
    EXPECT_THROW(ReadFileToImportArchive("22 serialization::archive 10 0 1 2 \xc3( 0 \n"s, file),
                 std::range_error);
}

TEST(PresetArchiveTest, ClassVersionOfAHeadIsReadWhole)
{
    EXPECT_EQ(ReadArchiveClassVersion("22 serialization::archive 10 0 7 0 7 1 A"), 7u);
    EXPECT_EQ(ReadArchiveClassVersion("22 serialization::archive 10 0 12 0 7"), 12u);
    EXPECT_EQ(ReadArchiveClassVersion("22 serialization::archive 10 0 5\n"), 5u);
    // A head cut inside the version could name a smaller one.
    EXPECT_THROW(ReadArchiveClassVersion("22 serialization::archive 10 0 1"), ArchiveError);
    EXPECT_THROW(ReadArchiveClassVersion("22 serialization::archive 10 1 7 "), ArchiveError);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
