// Playlist edits of the model: after each one the files, the folders and the three mirror tables
// agree, and again after the database was rebuilt from the files alone.
#include <gtest/gtest.h>

#include <functional>

#include "jucetalvesklib/tests/UserPresets/PlaylistFixture.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test
{
namespace
{
// Turns playlist contents into short values a test can compare: item indices looked up by preset
// name, and a whole playlist as one line of text. The tests edit through the fixture's controller,
// mPlaylists, then hold its answers, the tables and the saved files against literals. Item indices
// count song headers as well as entries and belong to the current playlist, so a test sets that
// playlist first and looks indices up again after an edit.
class PlaylistEditsTest : public PlaylistFixture
{
protected:
    // The item indices of the current playlist's entries whose preset has one of the names.
    std::set<int32_t> ItemsNamed(const std::set<std::string>& inNames)
    {
        // Headers are skipped but still take up a position: in "Song 1: Pad Bass" the name "Bass"
        // gives 2. A preset entered twice gives both of its indices.
        std::set<int32_t> indices;
        const auto& items = mPlaylists->GetItems();
        for (size_t i = 0; i < items.size(); ++i)
            if (!items[i].isSongHeader && inNames.count(items[i].preset.name))
                indices.insert(static_cast<int32_t>(i));
        return indices;
    }
    // The current playlist as "song: entry entry | song: ...".
    std::string Layout(const std::string& inPlaylist)
    {
        // Songs are read by playlist name, so the layout doesn't depend on which playlist is
        // current.
        std::vector<PlaylistSong> songs;
        mPlaylists->GetSongs(inPlaylist, songs);
        std::string text;
        for (const PlaylistSong& song : songs)
        {
            // The separator goes before each song but the first, and a song without entries ends
            // at its colon, as "Intro:" does.
            text += (text.empty() ? "" : " | ") + song.name + ":";
            for (const PlaylistPresetInfo& preset : song.presets)
                text += " " + preset.name;
        }
        return text;
    }
};

// One long scenario rather than separate cases: each step starts from what the previous one left,
// so inserting, removing or reordering a step changes the layouts expected after it.
TEST_F(PlaylistEditsTest, EveryEditLeavesFilesFoldersAndTablesInAgreement)
{
    const std::string pad = WritePreset("Pad");
    const std::string bass = WritePreset("Bass");
    const std::string keys = WritePreset("Keys");
    const std::string lead = WritePreset("Lead");
    Populate();
    std::string error;
    struct Step
    {
        const char* mWhat;
        std::function<void()> mDo;
        // Playlist, its layout after the step.
        std::string mPlaylist;
        std::string mLayout;
    };
    // The lambdas capture by reference and run only in the loop below, so the paths and the error
    // text must outlive this table.
    const std::vector<Step> steps = {
        {"create with presets",
         [&]
         {
             // The name is passed as a variable because CreatePlaylist writes the name it finally
             // used back into it. The next step therefore sets it to "Live" again before each
             // call.
             std::string name = "Live";
             // No song is named here, yet the entries need one: they land in a new "Song 1".
             ASSERT_TRUE(mPlaylists->CreatePlaylist(name, error, true, Dragged({pad, bass})));
             EXPECT_EQ(name, "Live");
         },
         "Live", "Song 1: Pad Bass"},
        {"create twice more with autoRename",
         [&]
         {
             std::string name = "Live";
             ASSERT_TRUE(mPlaylists->CreatePlaylist(name, error, true, {}));
             EXPECT_EQ(name, "Live (1)");
             name = "Live";
             ASSERT_TRUE(mPlaylists->CreatePlaylist(name, error, true, {}));
             EXPECT_EQ(name, "Live (2)");
             // Without autoRename a taken name is an error instead of getting the next free
             // number.
             name = "Live";
             EXPECT_FALSE(mPlaylists->CreatePlaylist(name, error, false, {}));
             EXPECT_EQ(error, "Playlist already exists.");
         },
         "Live (2)", ""},
        {"songs added, one under a taken name",
         [&]
         {
             ASSERT_TRUE(mPlaylists->AddSong("Live", "Intro", error, false));
             // A const name can't be written back, so the number given to the second "Intro" is
             // seen only in the layout.
             const std::string requested = "Intro";
             ASSERT_TRUE(mPlaylists->AddSong("Live", requested, error, true));
             EXPECT_FALSE(mPlaylists->AddSong("Live", "Intro", error, false));
             EXPECT_EQ(error, "Song already exists.");
         },
         "Live", "Song 1: Pad Bass | Intro: | Intro (1):"},
        {"presets dropped at the end and moved into a song",
         [&]
         {
             // For AddPresets, -1 appends: Keys and Lead first land under "Intro (1)" as items 5
             // and 6. MoveLastItems then takes the last 2 items and puts them after item 3, the
             // header of "Intro".
             ASSERT_TRUE(mPlaylists->AddPresets(Dragged({keys, lead}), "Live", -1));
             ASSERT_TRUE(mPlaylists->MoveLastItems("Live", 2, 3));
         },
         "Live", "Song 1: Pad Bass | Intro: Keys Lead | Intro (1):"},
        {"a song and a preset renamed",
         [&]
         {
             ASSERT_TRUE(mPlaylists->RenameSong("Live", "Intro (1)", "Outro", error));
             mPlaylists->SetCurrentPlaylistName("Live");
             // The entry is copied out of the list before the rename, which needs its uuid as well
             // as its name. Dereferencing begin() relies on "Keys" being in the current playlist.
             const PlaylistPresetInfo keysEntry =
                 mPlaylists->GetItems()[static_cast<size_t>(*ItemsNamed({"Keys"}).begin())].preset;
             ASSERT_TRUE(mPlaylists->RenamePreset("Live", "Keys", keysEntry.uuid, "Piano", error));
         },
         "Live", "Song 1: Pad Bass | Intro: Piano Lead | Outro:"},
        {"entries moved between songs, one to the front",
         [&]
         {
             mPlaylists->SetCurrentPlaylistName("Live");
             std::vector<PlaylistItem> items = mPlaylists->GetItems();
             // Header Song 1, Pad, Bass, Intro, Piano, Lead, Outro: Bass after Outro's header.
             ASSERT_TRUE(mPlaylists->MovePresets(
                 "Live", items, mPlaylists->GetPresetsOfItems(ItemsNamed({"Bass"})), 6));
             // The first move shifts the indices: Lead was item 5 and is item 4 once Bass has left
             // Song 1. Without the refresh, the lookup by name would work on the old list.
             mPlaylists->RefreshIfCurrentListed();
             items = mPlaylists->GetItems();
             // For MovePresets, -1 means the front, unlike in AddPresets. An entry can't stand
             // before the first header, so Lead becomes the first entry of Song 1.
             ASSERT_TRUE(mPlaylists->MovePresets(
                 "Live", items, mPlaylists->GetPresetsOfItems(ItemsNamed({"Lead"})), -1));
         },
         "Live", "Song 1: Lead Pad | Intro: Piano | Outro: Bass"},
        {"the clipboard pasted at -2, -1 and after item 3",
         [&]
         {
             mPlaylists->SetCurrentPlaylistName("Live");
             // One copy serves both pastes of Pad: -2 puts it at the very end, after Bass in
             // Outro, and -1 at the front of Song 1.
             mPlaylists->CopyItems(ItemsNamed({"Pad"}));
             ASSERT_TRUE(mPlaylists->PasteCopiedElements(-2, ""));
             mPlaylists->RefreshIfCurrentListed();
             ASSERT_TRUE(mPlaylists->PasteCopiedElements(-1, ""));
             mPlaylists->RefreshIfCurrentListed();
             // The items are now Song 1, Pad, Lead, Pad, Intro, Piano, and so on, so Piano is
             // copied from index 5 and a paste after item 3 makes it the last entry of Song 1.
             mPlaylists->CopyItems(ItemsNamed({"Piano"}));
             EXPECT_FALSE(mPlaylists->PasteCopiedElements(3, "Live (1)"))
                 << "an empty playlist has no item 3 (and gets no copies)";
             // The refused paste must leave the clipboard filled, since this one uses the same
             // copy.
             ASSERT_TRUE(mPlaylists->PasteCopiedElements(3, "Live"));
             mPlaylists->RefreshIfCurrentListed();
         },
         "Live", "Song 1: Pad Lead Pad Piano | Intro: Piano | Outro: Bass Pad"},
        {"duplicated; the copy becomes current",
         [&]
         {
             // The source's own name is refused with a message of its own, not with the one for a
             // taken name.
             EXPECT_FALSE(mPlaylists->DuplicatePlaylist("Live", "Live", error));
             EXPECT_EQ(error, "You must select a different name");
             ASSERT_TRUE(mPlaylists->DuplicatePlaylist("Live", "Live Copy", error));
             EXPECT_EQ(mPlaylists->GetCurrentPlaylistName(), "Live Copy");
         },
         "Live Copy", "Song 1: Pad Lead Pad Piano | Intro: Piano | Outro: Bass Pad"},
        {"moved first with -1", [&] { mPlaylists->MovePlaylist(3, -1); }, "Live Copy",
         "Song 1: Pad Lead Pad Piano | Intro: Piano | Outro: Bass Pad"},
        {"the one at position 1 deleted, the others renumbered",
         [&]
         {
             // The copy was at position 3, behind the three older playlists. Moving it to the
             // front pushed each of those back by one.
             EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Live Copy@0", "Live@1",
                                                                  "Live (1)@2", "Live (2)@3"}));
             // The positions must stay without gaps: 2 and 3 become 1 and 2. The layout check
             // after this step also shows that the copy doesn't depend on its original.
             ASSERT_TRUE(mPlaylists->DeletePlaylist("Live"));
             EXPECT_EQ(PlaylistNames(),
                       (std::vector<std::string>{"Live Copy@0", "Live (1)@1", "Live (2)@2"}));
         },
         "Live Copy", "Song 1: Pad Lead Pad Piano | Intro: Piano | Outro: Bass Pad"},
        {"songs and entries removed",
         [&]
         {
             // Removing a song takes its entries along: the Piano under Intro goes, while the one
             // pasted into Song 1 stays.
             ASSERT_TRUE(mPlaylists->RemoveSongs("Live Copy", {"Intro"}));
             // RemovePresets takes indices but no playlist name, so the right playlist has to be
             // current before they are looked up.
             mPlaylists->SetCurrentPlaylistName("Live Copy");
             ASSERT_TRUE(mPlaylists->RemovePresets(ItemsNamed({"Lead", "Bass"})));
         },
         "Live Copy", "Song 1: Pad Pad Piano | Outro: Pad"},
        {"the current playlist renamed",
         [&]
         {
             ASSERT_TRUE(mPlaylists->RenamePlaylist("Live Copy", "Stage", error));
             EXPECT_EQ(mPlaylists->GetCurrentPlaylistName(), "Stage");
         },
         "Stage", "Song 1: Pad Pad Piano | Outro: Pad"},
    };
    for (const Step& step : steps)
    {
        // A failed ASSERT inside a step leaves only that lambda, so the checks below still run and
        // later steps may fail in its wake. The trace names the step each failure belongs to.
        SCOPED_TRACE(step.mWhat);
        step.mDo();
        EXPECT_EQ(Layout(step.mPlaylist), step.mLayout);
        ExpectConsistent(step.mWhat);
    }
    // Names, order, songs and entries must all come back from the files, so an edit that had
    // reached only the tables would show here.
    RebuildDatabase();
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Stage@0", "Live (1)@1", "Live (2)@2"}));
    EXPECT_EQ(Layout("Stage"), "Song 1: Pad Pad Piano | Outro: Pad");
    ExpectConsistent("after the database was rebuilt");
}

TEST_F(PlaylistEditsTest, NamesAreCheckedWithTheirMessages)
{
    Populate();
    std::string name = "Live";
    std::string error;
    ASSERT_TRUE(mPlaylists->CreatePlaylist(name, error, false, {}));
    // Some rows fix the order of the checks: "..\x" has both a leading dot and a backslash and
    // gets the dot message, while "x\y" gets as far as the separator rule. "cOm1" shows that
    // reserved names match in any case.
    const struct
    {
        std::string mName;
        std::string mError;
    } cases[] = {
        {"", "Playlist name cannot be empty."},
        {" Live", "Playlist name cannot start or end with a space."},
        {"Live.", "Playlist name cannot start or end with a dot."},
        {"cOm1", "Playlist name cannot be used because it's reserved by the system."},
        {"A/B", "This Playlist name is not allowed."},
        {"..\\x", "Playlist name cannot start or end with a dot."},
        {"x\\y", "This Playlist name is not allowed."},
    };
    for (const auto& item : cases)
    {
        SCOPED_TRACE(item.mName);
        std::string created = item.mName;
        // autoRename is on, which shows that it resolves only taken names and doesn't repair a
        // forbidden one.
        EXPECT_FALSE(mPlaylists->CreatePlaylist(created, error, true, {}));
        EXPECT_EQ(error, item.mError);
        EXPECT_FALSE(mPlaylists->RenamePlaylist("Live", item.mName, error));
        EXPECT_EQ(error, item.mError);
        EXPECT_FALSE(mPlaylists->DuplicatePlaylist("Live", item.mName, error));
        EXPECT_EQ(error, item.mError);
    }
    EXPECT_FALSE(mPlaylists->AddSong("Live", "a/b", error, false));
    EXPECT_EQ(error, "This Song name is not allowed.");
    EXPECT_FALSE(mPlaylists->RenamePlaylist("Nope", "New", error));
    EXPECT_EQ(error, "This playlist does not exist");
    EXPECT_TRUE(mPlaylists->RenamePlaylist("Live", "Live", error)) << "to its own name";
    // None of the refused calls may have left a playlist behind or renamed this one.
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Live@0"}));
}

TEST_F(PlaylistEditsTest, ASaveWhoseMirrorIsRefusedFailsWithAMessage)
{
    const std::string pad = WritePreset("Pad");
    Populate();
    std::string name = "Live";
    std::string error;
    ASSERT_TRUE(mPlaylists->CreatePlaylist(name, error, false, Dragged({pad})));
    // Taken before the trigger exists, so the file and its single entry row come from a save that
    // succeeded.
    const std::string before = ReadText(PlaylistsFolder() / "Live" / "Live.json");
    // The mirror refuses every new entry row.
    mBrowser->GetModel().GetDatabase().execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON Playlist_Presets BEGIN SELECT RAISE(ABORT, "
        "'refused'); END");
    const std::string bass = WritePreset("Bass");
    EXPECT_FALSE(mPlaylists->AddPresetsToPlaylist({bass}, "Live"));
    EXPECT_FALSE(mPlaylists->AddPresets(Dragged({bass}), "Live", -1));
    name = "Second";
    EXPECT_FALSE(mPlaylists->CreatePlaylist(name, error, false, Dragged({bass})));
    EXPECT_EQ(error, "The playlist could not be saved.");
    EXPECT_EQ(ReadText(PlaylistsFolder() / "Live" / "Live.json"), before) << "the old file stays";
    // The one row is Pad's. ABORT undoes only the failing statement, so any earlier change of the
    // same save has to be rolled back separately for this count to hold.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Playlist_Presets"), 1) << "the old rows stay";
}

TEST_F(PlaylistEditsTest, QueriesListEveryEntryOfTheInstrumentAndNoDateThatIsNone)
{
    const std::string pad = WritePreset("Pad");
    Populate();
    // The apostrophe would end a string literal in SQL, so each query that takes the name must
    // bind or escape it.
    std::string name = "It's";
    std::string error;
    ASSERT_TRUE(mPlaylists->CreatePlaylist(name, error, false, Dragged({pad})));
    // A playlist of another instrument under the same name is never listed.
    mBrowser->GetModel().InsertPlaylist("It's", "12", 0);
    // Counted just before the reload, so that exactly one update is attributed to it.
    const int filterUpdates = mBrowser->mFilterUpdates;
    mPlaylists->ReloadPlaylists();
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"It's@0"}));
    EXPECT_EQ(mBrowser->mFilterUpdates, filterUpdates + 1)
        << "the browser's playlist filters follow";
    // A preset whose type has no row is still listed (and so never dropped at a reorder).
    mBrowser->GetModel().GetDatabase().execute("UPDATE Preset_Id SET type_v2 = 999, subtype_v2 = "
                                               "999 WHERE hide_in_browser = 1");
    std::vector<PlaylistSong> songs;
    ASSERT_TRUE(mPlaylists->GetSongs("It's", songs));
    ASSERT_EQ(songs.at(0).presets.size(), 1u);
    EXPECT_EQ(songs[0].presets[0].typeName, "");

    ::Talvesk::Test::LogCapture log("playlists error\n");
    EXPECT_EQ(mPlaylists->GetPlaylist(-1), PlaylistEntry{});
    // With one playlist the valid index is 0, so 1 is the first past the end: it yields an entry
    // with index -1 and a log line.
    EXPECT_EQ(mPlaylists->GetPlaylist(1).index, -1);
    EXPECT_EQ(log.Matching("[PlaylistController] Error : GetPlaylist() called with argument 1 when "
                           "there is only 1 playlists.")
                  .size(),
              1u);
    mPlaylists->SetCurrentPlaylistName("It's");
    // Values that give no date: "soon" is no number, and twenty nines exceed even an unsigned
    // 64-bit integer, whose maximum is about 1.8e19. The song count must still be shown.
    const struct
    {
        const char* mLastChange;
        std::string mInfo;
    } infos[] = {{"", "1 Song"}, {"soon", "1 Song"}, {"99999999999999999999", "1 Song"}};
    for (const auto& item : infos)
    {
        SCOPED_TRACE(item.mLastChange);
        // The table is changed behind the controller's back, so the info has to be read from it
        // again at each call.
        SqlStatement update("UPDATE Playlists_V2 SET last_change = ");
        update.Bind(std::string(item.mLastChange));
        mBrowser->GetModel().GetDatabase().execute(update);
        EXPECT_EQ(mPlaylists->GetCurrentPlaylistInfo(), item.mInfo);
    }
    mBrowser->GetModel().GetDatabase().execute("UPDATE Playlists_V2 SET last_change = '0'");
    const std::string info = mPlaylists->GetCurrentPlaylistInfo();
    EXPECT_EQ(info.rfind("1 Song - Last updated on ", 0), 0u) << info;
    // Zero is a valid time, the epoch. Only prefix and length are compared, so a time zone that
    // turns it into 31/12/1969 passes too.
    EXPECT_EQ(info.size(), std::string("1 Song - Last updated on 01/01/1970 - 00:00").size());
    ASSERT_TRUE(mPlaylists->RemoveSongs("It's", {"Song 1"}));
    EXPECT_EQ(mPlaylists->GetCurrentPlaylistInfo().rfind("0 Songs", 0), 0u);
}

// The current entry is found again by its uuid after another playlist was shown in between.
TEST_F(PlaylistEditsTest, TheCurrentEntryIsMarkedAgainWhenItsPlaylistComesBack)
{
    const std::string pad = WritePreset("Pad");
    const std::string bass = WritePreset("Bass");
    Populate();
    std::string error;
    // Both playlists hold the same presets in the same order, so a match by preset or by position
    // would wrongly mark an entry in "Rehearsal".
    for (std::string name : {"Live", "Rehearsal"})
        ASSERT_TRUE(mPlaylists->CreatePlaylist(name, error, false, Dragged({pad, bass})));
    mPlaylists->SetCurrentPlaylistName("Live");
    // Item 2 is Bass, after the song header and Pad.
    ASSERT_TRUE(mPlaylists->SelectItem(2, true));
    const std::string uuid = mPlaylists->GetCurrentItemUuid();
    ASSERT_FALSE(uuid.empty());
    mPlaylists->SetCurrentPlaylistName("Rehearsal");
    EXPECT_EQ(mPlaylists->GetCurrentItem(), -1) << "no entry of this playlist has the uuid";
    mPlaylists->SetCurrentPlaylistName("Live");
    EXPECT_EQ(mPlaylists->GetCurrentItem(), 2);
    EXPECT_EQ(mPlaylists->GetCurrentItemUuid(), uuid);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test
