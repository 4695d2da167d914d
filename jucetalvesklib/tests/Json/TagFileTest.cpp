// The seven colour tags: their files beside the preset database, their Tags_V2 rows and their
// preset links, and what a damaged or hostile tag file can and cannot do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "jucetalvesklib/src/Json/TagFile.h"
#include "jucetalvesklib/tests/UserPresets/PlaylistFixture.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test
{
namespace
{
// Opens TagFile objects on the fixture's browser and compares the record in memory, the JSON file
// of the tag and its rows in the database. A tag reads its file when it is constructed, so a test
// that needs a certain starting state writes the file first. Changes such as adding a preset or
// setting the display name reach the tag's row at once, while the file and the preset links are
// checked after Save. The later tests feed in damaged files and paths that leave the presets
// folder.
class TagFileTest : public PlaylistFixture
{
protected:
    fs::path TagPath(const std::string& inName) const
    {
        return Root() / "Shared" / "Tags" / (inName + ".json");
    }
};

TEST_F(TagFileTest, OnlyTheDefaultTagsOpenAndTheirColourIsFixed)
{
    ::Talvesk::Test::LogCapture log("init error\n");
    // Names are compared with their case, so "red" is not the default tag "Red".
    EXPECT_THROW(TagFile("red", *mBrowser), CException);
    EXPECT_THROW(TagFile("../Red", *mBrowser), CException);
    EXPECT_EQ(log.Matching("[TagFile::Init] Failed to init tag red").size(), 1u);
    // The refusal comes before any work on disk: not even the parent folder of the tags is
    // created.
    EXPECT_FALSE(fs::exists(Root() / "Shared"));

    ::Talvesk::Test::WriteBytes(TagPath("Red"),
                                R"({"color":"00FF00","display_name":"Fire","idx":0,"name":"Red",)"
                                R"("presets":[],"show_in_menu":true,"version":1})");
    TagFile red("Red", *mBrowser);
    // The file's 00FF00 gives way to the default colour, while the display name "Fire" is the
    // user's and is taken over.
    EXPECT_EQ(red.GetRecord().color, "E41D1D");
    EXPECT_EQ(red.GetRecord().display_name, "Fire");
    // The row is there without a Save, written as the tag was opened.
    EXPECT_EQ(Query("SELECT name, display_name, idx, show_in_menu, color FROM Tags_V2"),
              (Rows{{"Red", "Fire", "0", "1", "E41D1D"}}));
    ASSERT_TRUE(red.Save(true));
    EXPECT_NE(ReadText(TagPath("Red")).find(R"("color":"E41D1D")"), std::string::npos);
}

TEST_F(TagFileTest, PresetsAreTaggedOnceAndFollowTheirFiles)
{
    const std::string pad = WritePreset("Pad");
    const std::string lead = WritePreset("Lead");
    Populate();
    TagFile green("Green", *mBrowser);
    TagFile red("Red", *mBrowser);
    EXPECT_FALSE(green.GetRecord().show_in_menu);
    // Takes the full path on disk; the entry stores it relative to the presets root, as the path
    // check below shows.
    green.AddPreset(pad);
    EXPECT_TRUE(green.GetRecord().show_in_menu) << "a hidden tag shows with its first preset";
    EXPECT_EQ(Query("SELECT show_in_menu FROM Tags_V2 WHERE name = 'Green'"), (Rows{{"1"}}));
    // Remembered so that the second AddPreset can be shown to change nothing: neither a second
    // entry nor a new date.
    const uint64_t first = green.GetRecord().presets.at(0).date_added;
    green.AddPreset(pad);
    ASSERT_EQ(green.GetRecord().presets.size(), 1u);
    EXPECT_EQ(green.GetRecord().presets[0].date_added, first);
    EXPECT_EQ(green.GetRecord().presets[0].path, "/Kelvane V/User/My Bank/Pad");
    // A preset may carry several tags; Red gets the same Pad that Green holds.
    red.AddPreset(pad);
    EXPECT_TRUE(red.GetRecord().show_in_menu);

    // The new path already tagged: one entry, under the new path.
    green.AddPreset(lead);
    // Green holds Pad and Lead at this point. Turning Pad into Lead would list Lead twice, so the
    // two entries have to merge into one.
    green.ReplacePresetPath(pad, lead);
    ASSERT_EQ(green.GetRecord().presets.size(), 1u);
    EXPECT_EQ(green.GetRecord().presets[0].path, "/Kelvane V/User/My Bank/Lead");
    ASSERT_TRUE(green.Save(true));
    EXPECT_EQ(Query("SELECT pi.name FROM Preset_Tags_V2 pt INNER JOIN Preset_Id pi ON pi.key_id = "
                    "pt.preset_key INNER JOIN Tags_V2 t ON t.key_id = pt.tag_key WHERE t.name = "
                    "'Green'"),
              (Rows{{"Lead"}}));

    // Every file gone (for now: a disk not mounted, a sync that comes late): the tag keeps its
    // presets in its file, their links and stale rows go.
    fs::remove(lead);
    ::Talvesk::Test::LogCapture log("GUI warning\n");
    // Save still succeeds with the file gone, and treats its two stores differently: the JSON file
    // keeps the preset, the database loses the link and the preset's row.
    ASSERT_TRUE(green.Save(true));
    ASSERT_EQ(green.GetRecord().presets.size(), 1u);
    EXPECT_EQ(green.GetRecord().presets[0].path, "/Kelvane V/User/My Bank/Lead");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Tags_V2 pt INNER JOIN Tags_V2 t ON t.key_id = "
                    "pt.tag_key WHERE t.name = 'Green'"),
              0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id WHERE name = 'Lead'"), 0);
    EXPECT_NE(ReadText(TagPath("Green")).find("/Kelvane V/User/My Bank/Lead"), std::string::npos);
    EXPECT_EQ(log.Matching("Couldn't find preset file, kept in the tag : /Kelvane V/User/My "
                           "Bank/Lead")
                  .size(),
              1u);
}

TEST_F(TagFileTest, ADamagedTagFileIsKeptAndAResetTagKeepsItsPresets)
{
    const std::string pad = WritePreset("Pad");
    Populate();
    // A foreign name: the tag is reset to its default row, its presets kept.
    ::Talvesk::Test::WriteBytes(
        TagPath("Blue"), R"({"color":"0087CC","display_name":"","idx":9,"name":"Other",)"
                         R"("presets":[{"date_added":5,"name":"Pad","path":"/Kelvane V/User/)"
                         R"(My Bank/Pad"}],"show_in_menu":true,"version":1})");
    {
        // The name in the file does not match the file name, so display name and position come
        // from the defaults: 4 instead of the 9 in the file. The preset is carried over with its
        // date of 5.
        TagFile blue("Blue", *mBrowser);
        EXPECT_EQ(blue.GetRecord().name, "Blue");
        EXPECT_EQ(blue.GetRecord().display_name, "Blue");
        EXPECT_EQ(blue.GetRecord().idx, 4);
        ASSERT_EQ(blue.GetRecord().presets.size(), 1u);
        EXPECT_EQ(blue.GetRecord().presets[0].date_added, 5u);
    }
    // Not JSON at all: kept aside as ".bad" before the start-up rewrites the tag.
    const std::string damaged = R"({"color":"A751FF","display_name":"Purple",)";
    ::Talvesk::Test::WriteBytes(TagPath("Purple"), damaged);
    ::Talvesk::Test::LogCapture log("preset error\n");
    // The text breaks off inside the object, so nothing of it can be used and the tag starts from
    // its defaults.
    TagFile purple("Purple", *mBrowser);
    ASSERT_TRUE(purple.Save(true));
    // ".bad" goes after the whole file name, giving Purple.json.bad, and the bytes must be
    // unchanged so that the user's data can still be recovered by hand.
    EXPECT_EQ(ReadText(TagPath("Purple").string() + ".bad"), damaged);
    EXPECT_NE(ReadText(TagPath("Purple")).find(R"("name":"Purple")"), std::string::npos);
    EXPECT_EQ(log.Matching("[INVALID JSON] The json file is not valid").size(), 1u);
}

TEST_F(TagFileTest, AStoredPathNeverLeadsOutOfThePresetsFolder)
{
    const std::string pad = WritePreset("Pad");
    Populate();
    // A file beside the presets root that a hostile tag names, and whose row it could reach.
    const fs::path outside = mFolder.Path() / "victim";
    ::Talvesk::Test::WriteBytes(outside, "keep me");
    ::Talvesk::Test::WriteBytes(
        TagPath("Gray"),
        R"({"color":"888888","display_name":"Gray","idx":6,"name":"Gray","presets":[)"
        R"({"date_added":1,"name":"victim","path":"/../victim"},)"
        R"({"date_added":1,"name":"victim","path":"\\..\\..\\victim"},)"
        R"({"date_added":1,"name":"gone","path":"/../gone"},)"
        R"({"date_added":2,"name":"Pad","path":"/Kelvane V/User/My Bank/Pad"}],)"
        R"("show_in_menu":true,"version":1})");
    // The stored paths climb out with slashes and with backslashes. In the raw string the
    // backslashes stay doubled, and the JSON parser reduces each pair to one.
    TagFile gray("Gray", *mBrowser);
    ASSERT_TRUE(gray.Save(true));
    EXPECT_TRUE(fs::exists(outside));
    // Where a path leads decides, not whether the file exists: "victim" exists and is dropped, and
    // "gone" is dropped too, while a missing file inside the presets folder stays in its tag.
    ASSERT_EQ(gray.GetRecord().presets.size(), 1u);
    EXPECT_EQ(gray.GetRecord().presets[0].name, "Pad");
}

TEST_F(TagFileTest, StartUpWritesTheSevenDefaultTagsAndDisplayNamesStayUnique)
{
    Populate();
    // Populate has created these rows with no tag opened by the test. The first three tags start
    // visible, the other four hidden.
    EXPECT_EQ(
        Query("SELECT name, display_name, idx, show_in_menu, color FROM Tags_V2 ORDER BY idx"),
        (Rows{{"Red", "Red", "0", "1", "E41D1D"},
              {"Orange", "Orange", "1", "1", "CE6300"},
              {"Yellow", "Yellow", "2", "1", "FFB628"},
              {"Green", "Green", "3", "0", "2C8F06"},
              {"Blue", "Blue", "4", "0", "0087CC"},
              {"Purple", "Purple", "5", "0", "A751FF"},
              {"Gray", "Gray", "6", "0", "888888"}}));
    for (const char* name : {"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray"})
        EXPECT_TRUE(fs::is_regular_file(TagPath(name))) << name;
    EXPECT_EQ(ReadText(TagPath("Gray")),
              R"({"color":"888888","display_name":"Gray","idx":6,"name":"Gray","presets":[],)"
              R"("show_in_menu":false,"version":1})");
    // A file there is the user's: a later start writes none of them again.
    const auto written = fs::last_write_time(TagPath("Gray"));
    ::Talvesk::Test::WriteBytes(TagPath("Red"), "not json");
    // Closing, opening and populating again stands for a second start of the program, now with
    // files already in place.
    CloseBrowser();
    OpenBrowser();
    Populate();
    // Even a file that cannot be parsed counts as present and is not replaced by the default.
    EXPECT_EQ(ReadText(TagPath("Red")), "not json");
    EXPECT_EQ(fs::last_write_time(TagPath("Gray")), written);

    TagFile red("Red", *mBrowser);
    // Red's file is still "not json", so the tag runs on its defaults; the refused name must leave
    // "Red" in place.
    EXPECT_FALSE(red.SetDisplayName("Orange")) << "the display name of another tag";
    EXPECT_EQ(red.GetRecord().display_name, "Red");
    // The apostrophe would end a text literal if the name were pasted into an SQL statement, so it
    // has to arrive in the row unchanged. No Save is needed for that.
    EXPECT_TRUE(red.SetDisplayName("It's hot"));
    EXPECT_EQ(Query("SELECT display_name FROM Tags_V2 WHERE name = 'Red'"), (Rows{{"It's hot"}}));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test
