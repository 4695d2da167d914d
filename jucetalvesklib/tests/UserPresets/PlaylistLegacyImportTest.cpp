// The playlists of the earlier preset-player host: their concert descriptions, the copies of
// their presets, the one-time migration of the projects folder, and the old-format archives.
#include <gtest/gtest.h>

#include <filesystem>

#include "jucetalvesklib/src/UserPresets/PlaylistArchive.h"
#include "jucetalvesklib/src/UserPresets/PlaylistLegacyImporter.h"
#include "jucetalvesklib/tests/UserPresets/PlaylistFixture.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test
{
namespace
{
using Importer = PlaylistLegacyImporter;

// Adds a data root with old projects beside the presets root, and helpers that build projects as
// plain folders or as archives.
class PlaylistLegacyImportTest : public PlaylistFixture
{
protected:
    // Handed to the importer as its first argument. The projects folder and the backup
    // "ProjectsBackup.zip" lie directly below it.
    fs::path DataRoot() const { return mFolder.Path() / "Data"; }
    fs::path Projects() const { return DataRoot() / "projects"; }

    // A project folder: its concert description and, per playlist, its presets' files (a
    // name starting with "!" is written as a file that is no preset).
    void MakeProject(const fs::path& inFolder, const std::string& inConcert,
                     const std::vector<std::string>& inPresets)
    {
        fs::create_directories(inFolder);
        // An empty inConcert leaves the description out altogether, which is how a project that
        // fails to import is made.
        if (!inConcert.empty())
            ::Talvesk::Test::WriteBytes(inFolder / "plugin.concert.xml", inConcert);
        for (const std::string& preset : inPresets)
        {
            const fs::path path = inFolder / preset;
            // Just the last part of the path is looked at, so "Set/!Broken" counts, and the "!"
            // stays in the file's name.
            if (path.filename().string().front() == '!')
            {
                ::Talvesk::Test::WriteBytes(path, "no preset");
                continue;
            }
            // WritePreset puts the file into the user bank, so it is copied to the project and the
            // source removed. Otherwise a later scan of the root would find the preset in the bank
            // too.
            const std::string source = WritePreset(path.filename().string());
            fs::create_directories(path.parent_path());
            fs::copy_file(source, path, fs::copy_options::overwrite_existing);
            fs::remove(source);
        }
    }
    // A zipped project "<projects>/<name>.tplst" whose top folder is inTop.
    void MakeArchive(const std::string& inName, const std::string& inTop,
                     const std::string& inConcert, const std::vector<std::string>& inPresets)
    {
        // MakeArchive("Live", "Old Name.svconcert", ...) gives "Live.tplst" holding "Old
        // Name.svconcert/Playlist/plugin.concert.xml", so the file's name and the top folder can
        // differ.
        const fs::path staging = mFolder.Path() / "staging" / inName;
        MakeProject(staging / "Playlist", inConcert, inPresets);
        std::string error;
        fs::create_directories(Projects());
        ASSERT_TRUE(WriteFolderArchive(
            staging.string(), (Projects() / (inName + ".tplst")).string(), inTop, true, error))
            << error;
        fs::remove_all(staging);
    }
    // Wraps the playlists in the "rootnode" element, without which parsing fails.
    static std::string Concert(const std::string& inBody)
    {
        return "<?xml version=\"1.0\"?><rootnode>" + inBody + "</rootnode>";
    }
    // Writes the marker "project_info.xml" first; without it ImportLegacySVR succeeds without
    // importing anything.
    bool Migrate(Importer& ioImporter)
    {
        ::Talvesk::Test::WriteBytes(Projects() / "project_info.xml", "<info/>");
        return ioImporter.ImportLegacySVR();
    }
};

TEST_F(PlaylistLegacyImportTest, ConcertDescriptionsAreReadAsTheyStand)
{
    const fs::path file = mFolder.Path() / "plugin.concert.xml";
    ::Talvesk::Test::WriteBytes(
        file, "<?xml version=\"1.0\"?><other/><rootnode><playlist name=\"Set\" notes=\"n\">"
              "<preset path=\"Pads/Warm Strings\"/><preset path=\"a\\b\"/><preset path=\"x\" "
              "name=\"Named\"/></playlist><ignored/><playlist name=\"Empty\"/></rootnode>");
    std::vector<LegacyPlaylist> playlists;
    ASSERT_TRUE(Importer::ParseFromFile(playlists, file.string()));
    // The elements "other" and "ignored" are passed over, and a playlist without presets still
    // counts.
    ASSERT_EQ(playlists.size(), 2u);
    EXPECT_EQ(playlists[0].notes, "n");
    EXPECT_EQ(playlists[1].notes, "");
    EXPECT_TRUE(playlists[1].presets.empty());
    ASSERT_EQ(playlists[0].presets.size(), 3u);
    // Without a name attribute the name is what follows the last "/": "Pads/Warm Strings" gives
    // "Warm Strings". A given name goes before the path, so "x" becomes "Named" below.
    EXPECT_EQ(playlists[0].presets[0].name, "Warm Strings");
    EXPECT_EQ(playlists[0].presets[1].name, "a\\b") << "only \"/\" separates";
    EXPECT_EQ(playlists[0].presets[2].name, "Named");
    EXPECT_EQ(playlists[0].presets[2].position, 2);
    EXPECT_TRUE(IsEntryUuid(playlists[0].presets[0].identifier));
    std::vector<LegacyPlaylist> again;
    ASSERT_TRUE(Importer::ParseFromFile(again, file.string()));
    // Identifiers are made while parsing and do not come from the file, so reading the same file
    // twice gives different ones.
    EXPECT_NE(again[0].presets[0].identifier, playlists[0].presets[0].identifier);

    // mKept is the number of playlists left in the list after the failure. In the second case "A"
    // was complete before the error and stays; in the third the error lies within "A", so it is
    // dropped.
    const struct
    {
        const char* mWhat;
        std::string mText;
        size_t mKept;
        std::string mLog;
    } failures[] = {
        {"no rootnode", "<?xml version=\"1.0\"?><root/>", 0, "Error on opening playlist XML file"},
        {"a playlist without a name", Concert("<playlist name=\"A\"/><playlist/>"), 1,
         "Attribute (name) required not defined"},
        {"a preset without a path", Concert("<playlist name=\"A\"><preset/></playlist>"), 0,
         "Attribute (path) required not defined"},
        {"no playlist", Concert("<other/>"), 0, "outInfo is empty"},
        {"not XML", "<rootnode><playlist", 0, "[XML] Error on parse playlist file"},
    };
    for (const auto& item : failures)
    {
        SCOPED_TRACE(item.mWhat);
        ::Talvesk::Test::WriteBytes(file, item.mText);
        ::Talvesk::Test::LogCapture log("init error\n");
        EXPECT_FALSE(Importer::ParseFromFile(playlists, file.string()));
        // The list still holds the results of the parse before, so a size of 0 also shows that
        // they were cleared.
        EXPECT_EQ(playlists.size(), item.mKept);
        EXPECT_EQ(log.Matching(item.mLog).size(), 1u);
    }
    EXPECT_FALSE(Importer::ParseFromFile(playlists, (mFolder.Path() / "missing").string()));
}

TEST_F(PlaylistLegacyImportTest, NamesBecomeFreeAndCopiesStayInsideTheirFolders)
{
    const std::string root = RootText();
    // Makes just an empty folder. The database is never populated in this test, so the folders
    // alone decide which names are taken.
    const auto folder = [&](int32_t inInstrument, const std::string& inName)
    {
        fs::create_directories(Root() / GetInstrumentFullName(inInstrument, true) / "Playlists" /
                               inName);
    };
    folder(68, "Live");
    std::string name = "Live";
    Importer::MakeUniquePlaylistName(name, root);
    EXPECT_EQ(name, "Live (1)");
    // A lower identifier with "Live (1)": the second pass; a higher one: the first.
    for (const int32_t other : {12, 90})
    {
        // Clears the folder of the round before, so just one other instrument holds "Live (1)" at
        // a time.
        fs::remove_all(Root() / GetInstrumentFullName(12, true));
        fs::remove_all(Root() / GetInstrumentFullName(90, true));
        folder(other, "Live (1)");
        name = "Live";
        Importer::MakeUniquePlaylistName(name, root);
        // "Live" is taken by instrument 68 and becomes "Live (1)", which the other instrument
        // holds. The counter goes on and its suffix is added to the name already changed, hence
        // "(2)" after "(1)".
        EXPECT_EQ(name, "Live (1) (2)") << other;
    }

    // The plan: readable presets get their own folders, the rest keep their paths.
    const fs::path project = mFolder.Path() / "project" / "Playlist";
    // A readable preset outside the project. The playlist ".." with the path "../secret" leads to
    // it, as "project/Playlist/../../secret" is this file, so that entry is not skipped for being
    // unreadable.
    const fs::path victim = mFolder.Path() / "secret";
    const std::string secret = WritePreset("secret");
    fs::copy_file(secret, victim);
    MakeProject(project, "", {"Set/Warm", "Set/!Broken"});
    // Of the five entries "Warm" can be copied and "!Broken" cannot be read. Two have paths that
    // climb out of their folder, and the last has a "/" in its name, which would add a folder
    // level to the target.
    std::vector<LegacyPlaylist> playlists = {
        {0,
         "Set",
         "",
         {{0, "Warm", "Warm", "aaaa-aaaa-aaaa-aaaa"},
          {1, "!Broken", "!Broken", "bbbb-bbbb-bbbb-bbbb"},
          {2, "../../secret", "secret", "cccc-cccc-cccc-cccc"},
          {3, "Warm", "a/b", "dddd-dddd-dddd-dddd"}}},
        {1, "..", "", {{0, "../secret", "secret", "eeee-eeee-eeee-eeee"}}}};
    PresetMovePlan plan;
    plan.playlistName = "Gig";
    ::Talvesk::Test::LogCapture log("init warning\n");
    ASSERT_TRUE(Importer::UpdatePathPresetToMove(project.string(), playlists, plan, root));
    ASSERT_EQ(plan.copies.size(), 1u);
    // The target is made of the plan's playlist name, the old playlist's name as the song, the
    // identifier and the preset's name.
    EXPECT_EQ(plan.copies[0].targetFile,
              root + "/Kelvane V/Playlists/Gig/Set/aaaa-aaaa-aaaa-aaaa/Warm");
    // The entry's path is rewritten to the copy, so whoever writes the playlist afterwards refers
    // to the new file.
    EXPECT_EQ(playlists[0].presets[0].path, plan.copies[0].targetFile);
    EXPECT_EQ(playlists[0].presets[1].path, "!Broken");
    EXPECT_EQ(log.Matching("could not be read").size(), 1u);
    EXPECT_EQ(log.Matching("skipped").size(), 3u);
    ASSERT_TRUE(Importer::CopyPlaylists(plan.copies));
    EXPECT_TRUE(fs::is_regular_file(plan.copies[0].targetFile));
    EXPECT_TRUE(Importer::CopyPlaylists(plan.copies)) << "onto the copy already there";
    EXPECT_TRUE(Importer::CopyPlaylists({}));

    std::vector<LegacyPlaylist> unreadable = {
        {0, "Set", "", {{0, "!Broken", "!Broken", "ffff-ffff-ffff-ffff"}}}};
    PresetMovePlan none;
    none.playlistName = "Gig";
    // A plan that ends up without copies is a failure, whereas copying an empty list, as above, is
    // a success.
    EXPECT_FALSE(Importer::UpdatePathPresetToMove(project.string(), unreadable, none, root));
    EXPECT_EQ(log.Matching("No preset to move from playlists").size(), 1u);
    ::Talvesk::Test::LogCapture notice("init notice\n");
    // Clearing a folder that does not exist counts as done and leaves just a notice.
    EXPECT_TRUE(Importer::ClearPath((mFolder.Path() / "none").string()));
    EXPECT_EQ(notice.Matching("The directory doesn't exist").size(), 1u);
}

TEST_F(PlaylistLegacyImportTest, TheProjectsFolderIsMigratedOnceAfterAVerifiedBackup)
{
    // "Verse" appears twice with an empty playlist in between, to show further down how same-named
    // and empty playlists end up.
    const std::string set = Concert("<playlist name=\"Verse\"><preset path=\"Pad\"/><preset "
                                    "path=\"Bass\"/></playlist><playlist name=\"Empty\"/>"
                                    "<playlist name=\"Verse\"><preset path=\"Lead\"/></playlist>");
    MakeArchive("Live", "Old Name.svconcert", set, {"Verse/Pad", "Verse/Bass", "Verse/Lead"});
    // The same content as "Live", so its absence from the result can only come from its name.
    MakeArchive("Demo Playlist", "Demo Playlist.tplst", set,
                {"Verse/Pad", "Verse/Bass", "Verse/Lead"});
    MakeArchive("Broken", "Broken.tplst", "", {});
    fs::remove_all(mFolder.Path() / "staging");
    ::Talvesk::Test::WriteBytes(Projects() / "SHOUT.TPLST", "not listed");

    {
        Importer noMarker(DataRoot().string(), RootText());
        // Without the marker there is nothing to migrate, which is a success; no backup is written
        // either.
        EXPECT_TRUE(noMarker.ImportLegacySVR());
        EXPECT_TRUE(noMarker.GetImportedPlaylists().empty());
        EXPECT_FALSE(fs::exists(DataRoot() / "ProjectsBackup.zip"));
    }
    // A backup that cannot be written: nothing is migrated, and the next start tries again.
    fs::create_directories(DataRoot() / "ProjectsBackup.zip" / "in the way");
    {
        // The backup's path is now a folder with something in it, so no archive can be written
        // there.
        Importer blocked(DataRoot().string(), RootText());
        EXPECT_FALSE(Migrate(blocked));
        EXPECT_TRUE(blocked.GetImportedPlaylists().empty());
        // The backup comes before any change: when it fails, the projects are still in place and
        // no playlists folder has been made.
        EXPECT_TRUE(fs::exists(Projects() / "Live.tplst"));
        EXPECT_FALSE(fs::exists(PlaylistsFolder()));
    }
    fs::remove_all(DataRoot() / "ProjectsBackup.zip");
    const fs::path backupFolder = mFolder.Path() / "expected";
    // The blocked attempt has already written the marker, so this copy includes it and can match
    // the backup in full. It is taken now because the migration removes the projects folder.
    fs::copy(Projects(), backupFolder, fs::copy_options::recursive);
    Importer importer(DataRoot().string(), RootText());
    ::Talvesk::Test::LogCapture log("init error\n");
    ASSERT_TRUE(Migrate(importer));
    EXPECT_EQ(log.Matching("Can't find plugin.concert.xml For project: ").size(), 1u)
        << "the failing project; the others go on";
    ASSERT_EQ(importer.GetImportedPlaylists().size(), 1u) << "Demo Playlist is skipped";
    // The key is the archive's file name, not its top folder "Old Name.svconcert".
    const auto& live = importer.GetImportedPlaylists().at("Live");
    // The importer still keeps all three playlists apart; they are merged only when the model
    // writes them.
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(live[0].presets.size(), 2u);
    // The folder goes although one project failed; its archive is still in the backup.
    EXPECT_FALSE(fs::exists(Projects()));
    std::string error;
    EXPECT_TRUE(ArchiveMatchesFolder((DataRoot() / "ProjectsBackup.zip").string(),
                                     backupFolder.string(), "projects", error))
        << error;
    Importer again(DataRoot().string(), RootText());
    EXPECT_TRUE(again.ImportLegacySVR()) << "nothing left to migrate";

    // Written by the model and registered by the scan: one playlist, the two same-named
    // playlists one song, the empty one none.
    mPlaylists->WriteImportedPlaylists(importer.GetImportedPlaylists());
    Populate();
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Live@0"}));
    EXPECT_EQ(SongNames("Live"), (std::vector<std::string>{"Verse"}));
    std::vector<PlaylistSong> songs;
    ASSERT_TRUE(mPlaylists->GetSongs("Live", songs));
    std::vector<std::string> names;
    for (const PlaylistPresetInfo& preset : songs.at(0).presets)
        names.push_back(preset.name);
    // The second "Verse" is appended to the first. "Lead" was at position 0 of its own playlist
    // and is now at 2, which the check below requires of record and row.
    EXPECT_EQ(names, (std::vector<std::string>{"Pad", "Bass", "Lead"}));
    ExpectConsistent("after the migration");
}

TEST_F(PlaylistLegacyImportTest, AnOldFormatArchiveImportsAsOnePlaylist)
{
    Populate();
    std::string error;
    std::string live = "Live";
    // Takes the name "Live", so the archive of that name has to come in as "Live (1)".
    ASSERT_TRUE(mPlaylists->CreatePlaylist(live, error, false, {}));
    MakeArchive("Live", "Live.tplst",
                Concert("<playlist name=\"Verse\"><preset path=\"Pad\"/></playlist>"),
                {"Verse/Pad"});
    bool done = false;
    bool imported = false;
    // The return value says just that the import was started; its outcome comes through the
    // callback. The flags are captured by reference, so the test waits for done before it leaves.
    ASSERT_TRUE(mPlaylists->Import((Projects() / "Live.tplst").string(),
                                   [&](bool inImported) { imported = inImported, done = true; }));
    ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] { return done; }));
    ASSERT_TRUE(imported);
    // No Populate in between: the import itself has to register the new playlist, after the
    // existing one.
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Live@0", "Live (1)@1"}));
    EXPECT_EQ(SongNames("Live (1)"), (std::vector<std::string>{"Verse"}));
    ExpectConsistent("after the old-format import");

    // A concert that cannot be read: nothing left.
    MakeArchive("Bad", "Bad.tplst", "<rootnode>", {});
    ::Talvesk::Test::LogCapture log("playlists error\n");
    // Reset so that the wait below is for the second callback. imported is still true from the
    // first import, so false can only come from this one.
    done = false;
    ASSERT_TRUE(mPlaylists->Import((Projects() / "Bad.tplst").string(),
                                   [&](bool inImported) { imported = inImported, done = true; }));
    ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] { return done; }));
    EXPECT_FALSE(imported);
    EXPECT_EQ(log.Matching("[PlaylistController::ImportLegacy] Couldn't parse : ").size(), 1u);
    // The playlist's folder must not stay behind, or the next scan would come across it.
    EXPECT_FALSE(fs::exists(PlaylistsFolder() / "Bad"));
}

TEST_F(PlaylistLegacyImportTest, ScannedPlaylistTreesBecomePlaylistsWithEntryFolders)
{
    ::Talvesk::Test::PresetLibraryOptions options;
    options.mCount = 4;
    options.mPlaylistPresets = 6;
    ::Talvesk::Test::GeneratePresetLibrary(Root(), options);
    Populate();
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Live Set@0"}));
    EXPECT_EQ(SongNames("Live Set"), (std::vector<std::string>{"Song 0", "Song 1", "Song 2"}));
    // The generated tree was not written by the controller, so the scan has to bring it into the
    // layout with a uuid folder for each entry.
    ExpectConsistent("after the scan");
    // The files left by the first scan have to be enough to restore the same state, and the second
    // scan must not leave stray copies or folders.
    RebuildDatabase();
    ExpectConsistent("after a second scan of the same files");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test
