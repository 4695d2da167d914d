// Our archive codec against the serialization library's own text archives: the library reads
// what we write into equal records, and we read what it writes for every class version we
// accept. The records are declared to the library in BoostPresetRecords.h.
#include "jucetalvesklib/tests/Preset/BoostPresetRecords.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
namespace
{
// The library writes its own archive version; we read only up to 10, where the records' form
// is the same.
std::string AsLibraryVersion10(std::string inArchive)
{
    // The signature is stored as its length and its text, and the archive version is the token
    // right after head. An archive that begins "22 serialization::archive 19 0 7" comes back as
    // "22 serialization::archive 10 0 7", with the rest unchanged. The argument must start with
    // this head, as nothing is checked here.
    const std::string head = "22 serialization::archive ";
    const size_t end = inArchive.find(' ', head.size());
    return inArchive.replace(head.size(), end - head.size(), "10");
}

// Sets many members away from their defaults, so that one lost or swapped on the way shows in a
// comparison. The spaces in the bank and the line break in the comment prove that a string is read
// by its stored length and not up to the next blank.
PresetDataId RichId(const std::string& inName)
{
    PresetDataId id(inName, "Bank With Spaces");
    id.mInstrumentId = 68;
    id.mSoundDesigner = "Designer";
    id.mLegacyCharacteristics = {"Warm", "Dark"};
    id.mIsFactory = true;
    id.mIsFavorite = true;
    id.mComment = "line one\nline two";
    id.mTimeLastSave = 1234567890123ULL;
    id.mInstrumentVersion = "1.2.3";
    id.mLegacyFlag1 = 200;
    id.mLegacyFlag2 = 7;
    id.mLegacyFlag3 = 255;
    id.mMode = 1;
    id.mVariationIdx = 3;
    id.mProductIds = {1, -2, 2147483647};
    id.mExtraText = "extra";
    id.mType = "Pad";
    // The type and the characteristics have no place of their own in the archive and travel as
    // metadata entries, while "Custom" belongs to no member and must survive next to them.
    id.mCharacteristics = {{"Genres", {"Ambient"}}};
    id.mMetadata = {{"Custom", "kept"}};
    return id;
}

PresetData RichRecord()
{
    PresetData preset;
    preset.mId = RichId("Rich");
    preset.mPartIds = {RichId("Part 1"), PresetDataId()};
    preset.mPartChildIds = {{RichId("Child")}, {}};
    preset.mParamValues = {{"A", 0.5f}, {"B", -1.25e-7f}, {"C", 3.0e7f}, {"D", 1.0f / 3.0f}};
    preset.mTextValues = {{"Raw", std::string("\xff\x00\x01 \n", 5)}, {"Empty", ""}};
    return preset;
}

void ExpectSameStoredMembers(const PresetDataId& inRead, const PresetDataId& inWritten)
{
    EXPECT_TRUE(inRead == inWritten) << inRead.ToString();
    EXPECT_EQ(inRead.mLegacyType, inWritten.mLegacyType);
    EXPECT_EQ(inRead.mLegacyCharacteristics, inWritten.mLegacyCharacteristics);
    EXPECT_EQ(inRead.mVariationIdx, inWritten.mVariationIdx);
    EXPECT_EQ(inRead.mProductIds, inWritten.mProductIds);
    EXPECT_EQ(inRead.mExtraText, inWritten.mExtraText);
    EXPECT_EQ(inRead.mMetadata, inWritten.mMetadata);
}

TEST(PresetArchiveBoostTest, TheLibraryReadsWhatWeWrite)
{
    // Not const, because writing rebuilds the metadata map in the record itself; the comparison of
    // mMetadata further down relies on that.
    PresetData written = RichRecord();
    const std::string archive = WritePresetArchive(written);
    auto read = ReadWithBoost<BoostPreset<7>>(archive);
    // The library hands over the metadata map; its members are our mirror's business.
    read.mPreset.mId.ReadMembersFromMetadata();
    for (auto& part : read.mPreset.mPartIds)
        part.ReadMembersFromMetadata();
    for (auto& list : read.mPreset.mPartChildIds)
        for (auto& child : list)
            child.ReadMembersFromMetadata();
    EXPECT_FALSE(read.mPreset.DiffersFrom(written));
    ExpectSameStoredMembers(read.mPreset.mId, written.mId);
    ASSERT_EQ(read.mPreset.mPartChildIds.size(), 2u);
    ExpectSameStoredMembers(read.mPreset.mPartChildIds[0].at(0), written.mPartChildIds[0][0]);
    EXPECT_EQ(read.mPreset.mTextValues, written.mTextValues);

    std::ostringstream favourite;
    WriteFactoryModifiedArchive(favourite, PresetDataFactoryModified{true});
    EXPECT_TRUE(ReadWithBoost<BoostFavourite>(favourite.str()).mIsFavorite);

    std::ostringstream files;
    WriteFilesToImportArchive(
        files, {{"Samples\\kick.wav", std::string("RIFF\0\1", 6)}, {"b", "two words"}});
    const auto readFiles = ReadWithBoost<std::vector<BoostFile>>(files.str());
    ASSERT_EQ(readFiles.size(), 2u);
    EXPECT_EQ(readFiles[0].mPath, "Samples/kick.wav");
    EXPECT_EQ(readFiles[0].mContent, std::string("RIFF\0\1", 6));
    EXPECT_EQ(readFiles[1].mContent, "two words");
}

template <int V> PresetData WriteAndReadBack(const BoostPreset<V>& inRecord)
{
    PresetData read;
    // The target starts from its defaults, so a member that version V does not store shows its
    // default afterwards.
    ReadPresetArchive(AsLibraryVersion10(WriteWithBoost(inRecord)), read);
    return read;
}

TEST(PresetArchiveBoostTest, WeReadWhatTheLibraryWritesForEveryClassVersion)
{
    PresetData source = RichRecord();
    // Our own writer does this step itself. Here the library writes, so members kept as metadata
    // must be copied into the map first, or the type and the characteristics would be missing from
    // the archive.
    source.mId.RefreshMetadataFromMembers();
    for (auto& part : source.mPartIds)
        part.RefreshMetadataFromMembers();
    for (auto& list : source.mPartChildIds)
        for (auto& child : list)
            child.RefreshMetadataFromMembers();

    // Version 7 to 9 carry everything; the library writes floats with more digits.
    for (const PresetData& read :
         {WriteAndReadBack(BoostPreset<7>{source}), WriteAndReadBack(BoostPreset<8>{source}),
          WriteAndReadBack(BoostPreset<9>{source})})
    {
        EXPECT_FALSE(read.DiffersFrom(source));
        ExpectSameStoredMembers(read.mId, source.mId);
        EXPECT_EQ(read.mParamValues, source.mParamValues);
    }
    // Our writer gives 0.5 for the same value, so the loop above has read a float notation that we
    // do not produce ourselves.
    EXPECT_NE(WriteWithBoost(BoostPreset<7>{source}).find("5.000000000e-01"), std::string::npos);

    // Older versions carry fewer members: the rest keeps the defaults.
    const PresetData v5 = WriteAndReadBack(BoostPreset<5>{source});
    // Version 5 has the product ids and the child lists but no metadata, so the type, which lives
    // in the map, is lost with it.
    EXPECT_EQ(v5.mId.mProductIds, source.mId.mProductIds);
    EXPECT_TRUE(v5.mId.mMetadata.empty());
    EXPECT_EQ(v5.mId.mType, "");
    EXPECT_EQ(v5.mPartChildIds.size(), 2u);

    // Version 6 has a duration where version 7 has the map. 120 turns into the one entry
    // "SampleDuration", and the source's own entries are not carried.
    BoostPreset<6> withDuration{source};
    withDuration.mDuration = 120;
    const PresetData v6 = WriteAndReadBack(withDuration);
    EXPECT_EQ(v6.mId.mVariationIdx, 3);
    EXPECT_EQ(v6.mId.mMetadata, (std::map<std::string, std::string>{{"SampleDuration", "120"}}));

    const PresetData v4 = WriteAndReadBack(BoostPreset<4>{source});
    EXPECT_EQ(v4.mId.mVariationIdx, 3);
    EXPECT_TRUE(v4.mId.mProductIds.empty());

    const PresetData v2 = WriteAndReadBack(BoostPreset<2>{source});
    EXPECT_EQ(v2.mId.mMode, 1);
    EXPECT_EQ(v2.mId.mLegacyFlag1, 200);
    EXPECT_EQ(v2.mId.mVariationIdx, -1);
    EXPECT_TRUE(v2.mPartChildIds.empty());

    const PresetData v1 = WriteAndReadBack(BoostPreset<1>{source});
    EXPECT_EQ(v1.mId.mPack, "Bank With Spaces");
    EXPECT_EQ(v1.mId.mComment, source.mId.mComment);
    EXPECT_EQ(v1.mId.mMode, 0);

    BoostPreset<0> legacy;
    legacy.mPreset.mId = source.mId;
    // Version 0 keeps parameters as text. "0.625" is a number and moves to mParamValues, exactly
    // equal since it is 5/8; "Lead" is none and stays a text.
    legacy.mPreset.mTextValues = {{"Level", "0.625"}, {"Name", "Lead"}};
    // Three different numbers make the order visible: the second becomes mLegacyFlag1, the first
    // mLegacyFlag2 and the third mLegacyFlag3, while the mode 3 reads as 1.
    legacy.mPrelude1 = 9;
    legacy.mPrelude2 = 8;
    legacy.mPrelude3 = 7;
    legacy.mPreludeMode = 3;
    const PresetData v0 = WriteAndReadBack(legacy);
    // Version 0 stores no bank, so the factory flag of the source selects "Factory" in place of
    // "Bank With Spaces".
    EXPECT_EQ(v0.mId.mPack, "Factory");
    EXPECT_EQ(v0.mId.mLegacyFlag1, 8);
    EXPECT_EQ(v0.mId.mLegacyFlag2, 9);
    EXPECT_EQ(v0.mId.mLegacyFlag3, 7);
    EXPECT_EQ(v0.mId.mMode, 1);
    EXPECT_EQ(v0.mParamValues.at("Level"), 0.625f);
    EXPECT_EQ(v0.mTextValues, (std::map<std::string, std::string>{{"Name", "Lead"}}));
}

TEST(PresetArchiveBoostTest, RefusesClassVersionTenAndTheLibrarysNewerArchiveVersion)
{
    PresetData source = RichRecord();
    std::string archive = WriteWithBoost(BoostPreset<10>{source});
    PresetData read;
    try
    {
        // Lowering the archive version first leaves the class version as the one reason to refuse.
        ReadPresetArchive(AsLibraryVersion10(archive), read);
        ADD_FAILURE() << "version 10 was read";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "PresetData version 10 is too high. Can't read preset.");
    }
    // Here the class version 7 is fine and the archive version is left as the library wrote it, so
    // the refusal comes from the head.
    EXPECT_THROW(ReadPresetArchive(WriteWithBoost(BoostPreset<7>{source}), read), ArchiveError);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
