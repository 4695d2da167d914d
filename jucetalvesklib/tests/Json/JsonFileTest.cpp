// The tag and playlist files: their exact compact text, the reading rules of their keys and
// versions, and writes that never leave a broken or half-written file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "jucetalvesklib/src/Json/JsonFile.h"
#include "jucetalvesklib/src/Json/JsonRecords.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;
using Tag = JsonData::Tag;
using Playlist = JsonData::Playlist;

// Writes tag and playlist records with SerializeJsonFile, reads them back with ParseJsonFile, and
// compares both the bytes on disk and the resulting records. ReadText opens in binary mode, so an
// expected text has to match the file byte for byte. The fixture gives a test its own temporary
// folder, where the files are put under fixed names. The first test covers the round trip, the
// second runs tables of hand-written texts through the reader, and the third makes writes fail on
// purpose.
std::string ReadText(const fs::path& inPath)
{
    std::ifstream in(inPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// gtest builds a new fixture object for each test, so a file such as p.json from one test is not
// there in the next.
class JsonFileTest : public ::testing::Test
{
protected:
    ::Talvesk::Test::TempDir mFolder{"kv-json"};
};

TEST_F(JsonFileTest, RecordsAreWrittenCompactInKeyOrderAndReadBackAlike)
{
    Tag hidden;
    // The record says 7 but the expected text ends in "version":1, so the writer puts its own
    // format version in the file and ignores this field.
    hidden.version = 7;
    hidden.idx = 3;
    hidden.name = "Green";
    hidden.display_name = "Green";
    hidden.color = "2C8F06";
    Tag tagged = hidden;
    tagged.show_in_menu = true;
    // 18446744073709551615 is 2^64 - 1, the largest uint64_t; it would be lost if the date passed
    // through a signed or floating type on its way. The quotes in the second name and path have to
    // be escaped in the file.
    tagged.presets = {{"Pad", "/Kelvane V/User/B/Pad", 1700000000},
                      {"Lead \"1\"", "/Kelvane V/User/B/Lead \"1\"", 18446744073709551615u}};
    Playlist playlist;
    playlist.name = "Live";
    playlist.instrument = "Kelvane V";
    playlist.idx = 4;
    // Entries are given here as name, uuid, path, idx, yet the file has idx, name, path, uuid,
    // since a nlohmann::json object sorts its keys. The second song has no entries and must still
    // be written with an empty "presets" array.
    playlist.songs = {{"Intro",
                       0,
                       {{"Pad", "0a1b-2c3d-4e5f-6789",
                         "/Kelvane V/Playlists/Live/Intro/"
                         "0a1b-2c3d-4e5f-6789/Pad",
                         0}}},
                      {"Ünder", 1, {}}};
    const struct
    {
        const char* mFile;
        std::string mText;
    } cases[] = {
        {"hidden.json", R"({"color":"2C8F06","display_name":"Green","idx":3,"name":"Green",)"
                        R"("presets":[],"show_in_menu":false,"version":1})"},
        {"tagged.json",
         R"({"color":"2C8F06","display_name":"Green","idx":3,"name":"Green","presets":[)"
         R"({"date_added":1700000000,"name":"Pad","path":"/Kelvane V/User/B/Pad"},)"
         R"({"date_added":18446744073709551615,"name":"Lead \"1\"","path":"/Kelvane V/User/B/)"
         R"(Lead \"1\""}],"show_in_menu":true,"version":1})"},
        {"playlist.json",
         R"({"idx":4,"instrument":"Kelvane V","name":"Live","songs":[{"idx":0,"name":"Intro",)"
         R"("presets":[{"idx":0,"name":"Pad","path":"/Kelvane V/Playlists/Live/Intro/)"
         R"(0a1b-2c3d-4e5f-6789/Pad","uuid":"0a1b-2c3d-4e5f-6789"}]},{"idx":1,"name":"Ünder",)"
         R"("presets":[]}],"version":2})"},
    };
    ASSERT_TRUE(TagJsonFile::SerializeJsonFile((mFolder.Path() / "hidden.json").string(), hidden));
    ASSERT_TRUE(TagJsonFile::SerializeJsonFile((mFolder.Path() / "tagged.json").string(), tagged));
    ASSERT_TRUE(
        PlaylistJsonFile::SerializeJsonFile((mFolder.Path() / "playlist.json").string(), playlist));
    for (const auto& item : cases)
        EXPECT_EQ(ReadText(mFolder.Path() / item.mFile), item.mText) << item.mFile;

    nlohmann::json document;
    Tag readTag;
    ASSERT_EQ(
        TagJsonFile::ParseJsonFile((mFolder.Path() / "tagged.json").string(), document, readTag),
        TagJsonFile::EReadResult::eRead);
    // The record read back carries the 1 from the file, while tagged still has the 7 copied from
    // hidden; without this line the comparison fails on the version alone.
    tagged.version = 1;
    EXPECT_EQ(readTag, tagged);
    Playlist readPlaylist;
    ASSERT_EQ(PlaylistJsonFile::ParseJsonFile((mFolder.Path() / "playlist.json").string(), document,
                                              readPlaylist),
              PlaylistJsonFile::EReadResult::eRead);
    EXPECT_EQ(readPlaylist, playlist);
    // Written again, the same bytes.
    ASSERT_TRUE(PlaylistJsonFile::SerializeJsonFile((mFolder.Path() / "again.json").string(),
                                                    readPlaylist));
    // cases[2] is the playlist row, so the order of the table matters here.
    EXPECT_EQ(ReadText(mFolder.Path() / "again.json"), cases[2].mText);
}

TEST_F(JsonFileTest, KeysAndVersionsFollowTheReadingRules)
{
    // Shared by the rows that are expected to be read, so the number rules are checked at the
    // nested levels too: 1.9 is cut to 1 for the song, and true counts as 1 for its entry.
    const std::string songs = R"("songs":[{"idx":1.9,"name":"S","presets":[{"idx":true,"name":"P",)"
                              R"("path":"/p","uuid":"u"}]}])";
    const struct
    {
        const char* mWhat;
        std::string mText;
        bool mRead;
        // Compared only when mRead is true; the 0 of a refused row is a filler.
        int32_t mIdx;
    } playlists[] = {
        {"version 1 needs no idx", R"({"instrument":"I","name":"N",)" + songs + R"(,"version":1})",
         true, 0},
        {"version 1 ignores its idx",
         R"({"idx":5,"instrument":"I","name":"N",)" + songs + R"(,"version":1})", true, 0},
        {"version 2 needs its idx", R"({"instrument":"I","name":"N",)" + songs + R"(,"version":2})",
         false, 0},
        {"idx true is 1",
         R"({"idx":true,"instrument":"I","name":"N",)" + songs + R"(,"version":2})", true, 1},
        {"a fraction is cut",
         R"({"idx":-2.7,"instrument":"I","name":"N",)" + songs + R"(,"version":2})", true, -2},
        {"a number too large for 32 bits",
         R"({"idx":4294967296,"instrument":"I","name":"N",)" + songs + R"(,"version":2})", false,
         0},
        {"a name that is no string",
         R"({"idx":1,"instrument":"I","name":3,)" + songs + R"(,"version":2})", false, 0},
        {"songs that are no array",
         R"({"idx":1,"instrument":"I","name":"N","songs":{},"version":2})", false, 0},
        {"trailing text", R"({"idx":1,"instrument":"I","name":"N","songs":[],"version":2} x)",
         false, 0},
        {"a comment", R"({"idx":1,/*c*/"instrument":"I","name":"N","songs":[],"version":2})", false,
         0},
    };
    // Cutting goes towards zero, so -2.7 gives -2 and not -3. 4294967296 is 2^32, whose low 32
    // bits are all zero: a plain narrowing would turn it into a believable 0, which is why the row
    // expects a refusal.
    for (const auto& item : playlists)
    {
        SCOPED_TRACE(item.mWhat);
        const fs::path path = mFolder.WriteFile("p.json", item.mText);
        Playlist record;
        // 99 is none of the expected values. It shows that a refused file leaves the record's idx
        // alone, and that a version 1 file really sets idx to 0 instead of leaving it as it was.
        record.idx = 99;
        nlohmann::json document;
        const auto result = PlaylistJsonFile::ParseJsonFile(path.string(), document, record);
        EXPECT_EQ(result == PlaylistJsonFile::EReadResult::eRead, item.mRead);
        EXPECT_EQ(record.idx, item.mRead ? item.mIdx : 99);
        if (item.mRead)
        {
            // The at() calls throw on an empty list, so a new row that is to be read needs the
            // shared songs text or at least one song with one entry.
            EXPECT_EQ(record.songs.at(0).idx, 1);
            EXPECT_EQ(record.songs.at(0).presets.at(0).idx, 1);
        }
    }
    const struct
    {
        const char* mWhat;
        std::string mPresets;
        std::string mShow;
        bool mRead;
    } tags[] = {
        {"a float date is cut", R"([{"date_added":12.9,"name":"n","path":"/p"}])", "true", true},
        {"a date that is no number", R"([{"date_added":"12","name":"n","path":"/p"}])", "true",
         false},
        {"show_in_menu as a number", "[]", "1", false},
        {"a missing key", R"([{"name":"n","path":"/p"}])", "true", false},
    };
    for (const auto& item : tags)
    {
        SCOPED_TRACE(item.mWhat);
        // Both pieces are pasted in as raw JSON, so a row can give a value of the wrong type. The
        // whole text stays valid JSON in each row, which means that a refusal comes from the
        // record's rules and not from the parser.
        const fs::path path = mFolder.WriteFile(
            "t.json", R"({"color":"C","display_name":"D","idx":1,"name":"Red","presets":)" +
                          item.mPresets + R"(,"show_in_menu":)" + item.mShow + R"(,"version":1})");
        Tag record;
        nlohmann::json document;
        const auto result = TagJsonFile::ParseJsonFile(path.string(), document, record);
        EXPECT_EQ(result == TagJsonFile::EReadResult::eRead, item.mRead);
        EXPECT_FALSE(document.is_null()) << "the document stays even when the record is refused";
        if (item.mRead)
        {
            // Reached by the float row alone: 12.9 becomes 12. Another readable row would need a
            // first preset with that same date.
            EXPECT_EQ(record.presets.at(0).date_added, 12u);
        }
    }
}

TEST_F(JsonFileTest, WritesNeverLeaveABrokenFile)
{
    // Neither "deep" nor "er" exists yet, so the path serves first for the read that finds nothing
    // and then for the write that has to create both.
    const fs::path path = mFolder.Path() / "deep" / "er" / "Red.json";
    Tag tag;
    tag.name = "Red";
    tag.display_name = "Red";
    tag.color = "E41D1D";
    nlohmann::json document;
    Tag missing;
    // An absent file has a result of its own, so a caller can tell it from one that is there but
    // cannot be read.
    EXPECT_EQ(TagJsonFile::ParseJsonFile(path.string(), document, missing),
              TagJsonFile::EReadResult::eMissing);
    EXPECT_FALSE(fs::exists(path.parent_path())) << "reading creates nothing";
    ASSERT_TRUE(TagJsonFile::SerializeJsonFile(path.string(), tag)) << "the folder chain is made";
    const std::string written = ReadText(path);

    ::Talvesk::Test::LogCapture log("preset error\n");
    Tag invalid = tag;
    // The bytes 0xff and 0xfe never occur in UTF-8, so this name cannot be written as JSON text.
    // The writer has to report that by returning false, not by an exception, and before the old
    // file is touched.
    invalid.display_name = std::string("R\xff\xfe", 3);
    EXPECT_FALSE(TagJsonFile::SerializeJsonFile(path.string(), invalid));
    EXPECT_EQ(ReadText(path), written) << "invalid UTF-8 keeps the old file";
    EXPECT_EQ(log.Matching("[INVALID JSON] The json data is not valid " + path.string()).size(),
              1u);
    // A path that cannot be replaced (a folder is there) is reported, not taken for success.
    fs::create_directories(mFolder.Path() / "folder.json");
    EXPECT_FALSE(TagJsonFile::SerializeJsonFile((mFolder.Path() / "folder.json").string(), tag));
    // Nothing of the temporary files is left beside the target.
    size_t files = 0;
    // Looks at the folder of Red.json, which has seen one good write and one refused write; a
    // leftover of either would raise the count above 1.
    for (const fs::directory_entry& entry : fs::directory_iterator(path.parent_path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
