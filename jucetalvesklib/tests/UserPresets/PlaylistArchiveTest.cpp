// Playlist archives: an exported playlist comes back as a new playlist with entries of its own,
// and no archive, however it is made, writes anything outside the import's scratch folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "jucetalvesklib/src/UserPresets/PlaylistArchive.h"
#include "jucetalvesklib/tests/UserPresets/PlaylistFixture.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test
{
namespace
{
using ::Talvesk::Test::MakeRawZip;
using ::Talvesk::Test::RawZipEntry;

// A 64-bit end-of-directory record that says inRestSize bytes follow its size field, of which it
// holds the 44 of the fixed part.
std::string Zip64EndRecord(uint64_t inRestSize)
{
    // The size is written low byte first, as zip files store numbers. For 1 << 40 only the sixth
    // byte is set: 00 00 00 00 00 01 00 00.
    std::string record("PK\x06\x06", 4);
    for (int i = 0; i < 8; ++i)
        record.push_back(static_cast<char>((inRestSize >> (8 * i)) & 0xff));
    // The whole record is 4 + 8 + 44 = 56 bytes, whatever size it claims.
    return record + std::string(44, '\0');
}

// The fixture makes a known playlist, runs imports to their end and looks at what they leave on
// disk. An import reports through the message loop, so a test has to pump messages before it can
// see a result.
class PlaylistArchiveTest : public PlaylistFixture
{
protected:
    // Live: Intro with Pad and Bass, Outro with Keys.
    void MakeLive()
    {
        const std::string pad = WritePreset("Pad");
        const std::string bass = WritePreset("Bass");
        const std::string keys = WritePreset("Keys");
        Populate();
        std::string name = "Live";
        std::string error;
        // With false no first song is made, so the playlist holds just the two songs added below.
        ASSERT_TRUE(mPlaylists->CreatePlaylist(name, error, false, {}));
        ASSERT_TRUE(mPlaylists->AddSong("Live", "Intro", error, false));
        ASSERT_TRUE(mPlaylists->AddSong("Live", "Outro", error, false));
        ASSERT_TRUE(mPlaylists->AddPresetToPlaylistSong(pad, "Live", "Intro"));
        ASSERT_TRUE(mPlaylists->AddPresetToPlaylistSong(bass, "Live", "Intro"));
        ASSERT_TRUE(mPlaylists->AddPresetToPlaylistSong(keys, "Live", "Outro"));
    }
    // Lists the entries' uuids song by song, in playlist order. For the playlist of MakeLive that
    // is three.
    std::vector<std::string> Uuids(const std::string& inPlaylist)
    {
        std::vector<PlaylistSong> songs;
        mPlaylists->GetSongs(inPlaylist, songs);
        std::vector<std::string> uuids;
        for (const PlaylistSong& song : songs)
            for (const PlaylistPresetInfo& preset : song.presets)
                uuids.push_back(preset.uuid);
        return uuids;
    }
    // An import answers twice: Import returns whether it was started, and the callback tells
    // whether a playlist came of it. A bad archive is therefore started like a good one and fails
    // through the callback.
    bool RunImport(const std::string& inArchive)
    {
        bool done = false;
        bool imported = false;
        EXPECT_TRUE(mPlaylists->Import(inArchive,
                                       [&](bool inImported)
                                       {
                                           imported = inImported;
                                           done = true;
                                       }));
        // The callback writes to this function's locals, so the function waits for it. A flag of
        // its own marks the end, because false is also a valid result.
        EXPECT_TRUE(::Talvesk::Test::PumpUntil([&] { return done; }));
        return imported;
    }
    // Every regular file below the test's folder, outside the presets' "tmp" folder.
    std::set<std::string> FilesOutsideScratch()
    {
        // The set holds paths, so comparing two of them shows files that were added or removed.
        // Database files are matched by part of their name, which also leaves out companions with
        // a longer name, such as a journal beside db.db3.
        std::set<std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(mFolder.Path()))
            if (entry.is_regular_file() &&
                entry.path().string().find("/Presets/tmp/") == std::string::npos &&
                entry.path().filename().string().find("db.db3") == std::string::npos)
                files.insert(entry.path().string());
        return files;
    }
    size_t ScratchFolders()
    {
        size_t count = 0;
        // Without this check a missing "tmp" folder would make the directory iterator throw; it
        // counts as no scratch folders.
        if (fs::exists(Root() / "tmp"))
            for (const fs::directory_entry& entry : fs::directory_iterator(Root() / "tmp"))
                count += entry.path().filename().string().rfind("playlist-import-", 0) == 0 ? 1 : 0;
        return count;
    }
};

TEST_F(PlaylistArchiveTest, AnExportedPlaylistComesBackUnderAFreeNameWithEntriesOfItsOwn)
{
    MakeLive();
    const std::string archive = (mFolder.Path() / "Live.tplst").string();
    ASSERT_TRUE(mPlaylists->Export("Live", archive, "Live"));
    // The preset manager's own temporary exports share the "tmp" folder.
    ::Talvesk::Test::WriteBytes(Root() / "tmp" / "export.tpreset", "kept");
    ASSERT_TRUE(RunImport(archive));
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Live@0", "Live (1)@1"}));
    const std::vector<std::string> original = Uuids("Live");
    const std::vector<std::string> copy = Uuids("Live (1)");
    // The size is checked first, since an empty copy would pass the loop below without comparing
    // anything.
    ASSERT_EQ(copy.size(), 3u);
    for (const std::string& uuid : copy)
        EXPECT_EQ(std::find(original.begin(), original.end(), uuid), original.end()) << uuid;
    EXPECT_EQ(SongNames("Live (1)"), (std::vector<std::string>{"Intro", "Outro"}));
    ExpectConsistent("after the import");
    // The import clears away its own scratch folder and leaves its neighbours in "tmp" alone.
    EXPECT_TRUE(fs::is_regular_file(Root() / "tmp" / "export.tpreset"));
    EXPECT_EQ(ScratchFolders(), 0u);

    // Under another file name: the playlist's own name, with a warning.
    ASSERT_TRUE(mPlaylists->DeletePlaylist("Live"));
    const std::string renamed = (mFolder.Path() / "Gig.tplst").string();
    fs::copy_file(archive, renamed);
    ::Talvesk::Test::LogCapture log("playlists warning\n");
    ASSERT_TRUE(RunImport(renamed));
    EXPECT_EQ(log.Matching("[PlaylistController::Import] Playlist filename has been changed from "
                           "Live to Gig")
                  .size(),
              1u);
    // The name inside the archive wins over the file name "Gig". The first copy has moved from 1
    // to 0 since "Live" was deleted.
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Live (1)@0", "Live@1"}));
    ExpectConsistent("after the renamed import");
    // The comparison is repeated with a rebuilt database, so it does not rest on what the imports
    // themselves left in the old one.
    RebuildDatabase();
    ExpectConsistent("after the database was rebuilt");
}

TEST_F(PlaylistArchiveTest, ArchivesThatAreNoPlaylistOfThisInstrumentLeaveNothing)
{
    MakeLive();
    // Apart from the instrument this is a complete playlist, so the instrument alone has to cause
    // the refusal.
    const std::string json =
        R"({"idx":0,"instrument":"Other Synth","name":"Live","songs":[],"version":2})";
    // Each row names the message its archive must end with, so a refusal for another reason fails
    // the test. Bytes that are no zip at all are reported as holding no JSON file, and an
    // instrument that is a number is printed as it stands.
    const struct
    {
        const char* mWhat;
        std::string mBytes;
        std::string mMessage;
    } cases[] = {
        {"another instrument",
         MakeRawZip({{"Live/", "", false, 0}, {"Live/Live.json", json, true, 0}}),
         "[PlaylistController::Import] Wrong instrument : Other Synth | Kelvane V"},
        {"an instrument that is no text",
         MakeRawZip({{"Live/Live.json", R"({"instrument":7,"name":"Live"})", false, 0}}),
         "[PlaylistController::Import] Wrong instrument : 7 | Kelvane V"},
        {"no instrument", MakeRawZip({{"Live/Live.json", R"({"name":"Live"})", false, 0}}),
         "[PlaylistController::Import] Invalid Json file : "},
        {"a JSON file that does not parse",
         MakeRawZip({{"Live/Live.json", "{\"instrument\":", false, 0}}),
         "[PlaylistController::Import] Failed to load : "},
        {"no JSON file", MakeRawZip({{"Live/readme", "x", false, 0}}),
         "[PlaylistController::Import] The playlist doesn't contain any JSON file : "},
        {"no zip record at all", std::string(3000, 'z'),
         "[PlaylistController::Import] The playlist doesn't contain any JSON file : "},
        {"only top-level entries", MakeRawZip({{"a.txt", "x", false, 0}}),
         "[PlaylistController::Import] The playlist doesn't contain any JSON file : "},
    };
    // Taken before any archive is written; each round deletes its archive before comparing, or the
    // archive itself would show up as a new file.
    const std::set<std::string> before = FilesOutsideScratch();
    for (const auto& item : cases)
    {
        SCOPED_TRACE(item.mWhat);
        const fs::path archive = mFolder.Path() / "in" / "Live.tplst";
        ::Talvesk::Test::WriteBytes(archive, item.mBytes);
        ::Talvesk::Test::LogCapture log("playlists error\n");
        EXPECT_FALSE(RunImport(archive.string()));
        EXPECT_EQ(log.Matching(item.mMessage).size(), 1u);
        fs::remove(archive);
        EXPECT_EQ(FilesOutsideScratch(), before);
        EXPECT_EQ(ScratchFolders(), 0u);
        EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Live@0"}));
        // "Live" is taken, so a copy would have been named "Live (1)". This looks for a folder
        // left behind even where the list shows no playlist.
        EXPECT_FALSE(fs::exists(PlaylistsFolder() / "Live (1)"));
    }
    ExpectConsistent("after the refused imports");
}

TEST_F(PlaylistArchiveTest, HostileArchivesWriteNothingOutsideTheirScratchFolder)
{
    Populate();
    // 100 << 20 is 104,857,600 bytes.
    const std::string zeros(size_t{100} << 20, '\0');
    // mWhy is the part of the log line that gives the reason. In the link row, 0120777 is a Unix
    // mode whose type bits, 0120000, mark a symbolic link. The record that is cut short has one of
    // the eight bytes of its size field.
    const struct
    {
        const char* mWhat;
        std::string mBytes;
        std::string mWhy;
    } cases[] = {
        {"a parent step", MakeRawZip({{"Live/../../../evil", "x", false, 0}}), "\"..\" step"},
        {"a backslash parent step", MakeRawZip({{"Live\\..\\..\\evil", "x", false, 0}}),
         "\"..\" step"},
        {"an absolute name", MakeRawZip({{(mFolder.Path() / "evil").string(), "x", false, 0}}),
         "an absolute name"},
        {"a drive letter", MakeRawZip({{"C:/evil", "x", false, 0}}), "a drive letter"},
        {"a link", MakeRawZip({{"Live/link", mFolder.Path().string(), false, 0120777}}),
         "is a link"},
        {"100 MB of zeros", MakeRawZip({{"Live/Live.json", zeros, true, 0}}), "larger than"},
        // Read first, the record would have the zip library take a terabyte.
        {"a 64-bit end record claiming a terabyte",
         Zip64EndRecord(uint64_t{1} << 40) + MakeRawZip({{"Live/Live.json", "x", false, 0}}),
         "64-bit end record gives an impossible size"},
        {"a 64-bit end record cut short",
         MakeRawZip({{"Live/Live.json", "x", false, 0}}) + "PK\x06\x06\x01",
         "64-bit end record gives an impossible size"},
    };
    const std::set<std::string> before = FilesOutsideScratch();
    for (const auto& item : cases)
    {
        SCOPED_TRACE(item.mWhat);
        const fs::path archive = mFolder.Path() / "Live.tplst";
        ::Talvesk::Test::WriteBytes(archive, item.mBytes);
        ::Talvesk::Test::LogCapture log("playlists error\n");
        EXPECT_FALSE(RunImport(archive.string()));
        const auto lines = log.Matching("[PlaylistController::Import] Couldn't unzip : ");
        // This has to be an ASSERT, because lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u);
        // The reason is compared too: an archive refused by some other check would not prove the
        // one its row is about.
        EXPECT_NE(lines[0].find(item.mWhy), std::string::npos) << lines[0];
        fs::remove(archive);
        EXPECT_EQ(FilesOutsideScratch(), before);
        EXPECT_EQ(ScratchFolders(), 0u);
        // Extracted straight into a folder, the archive writes nothing there either.
        ::Talvesk::Test::WriteBytes(archive, item.mBytes);
        std::string top;
        std::string error;
        // This calls the extraction without the controller, so the refusal must come from the
        // extraction itself.
        EXPECT_FALSE(ExtractArchive(archive.string(), (mFolder.Path() / "x").string(), top, error));
        // The folder has to exist even after a refusal, since is_empty throws on a missing path.
        // It stays for the next rows, which the file comparison above allows because it lists
        // regular files only.
        EXPECT_TRUE(fs::is_empty(mFolder.Path() / "x"));
        fs::remove(archive);
    }
    EXPECT_FALSE(fs::exists(mFolder.Path() / "evil"));
    // Extracted into "x", the name "Live/../../../evil" would climb from Live to x, to the test's
    // folder and then to its parent. FilesOutsideScratch does not look there, so the parent is
    // checked by itself.
    EXPECT_FALSE(fs::exists(mFolder.Path().parent_path() / "evil"));
}

// A 64-bit end record holds at least its 44 bytes of fixed fields after its size, and no more than
// the archive has left.
TEST_F(PlaylistArchiveTest, A64BitEndRecordsSizeIsCheckedAtBothBounds)
{
    const std::string zip = MakeRawZip({{"Live/Live.json", "x", false, 0}});
    // What follows the size field is the 44 fixed bytes and then the whole zip. With a zip of 150
    // bytes that makes 194: a record declaring 194 passes and one declaring 195 is refused.
    const uint64_t left = 44 + zip.size();
    const struct
    {
        uint64_t mDeclared;
        bool mRefused;
    } cases[] = {{43, true}, {44, false}, {left, false}, {left + 1, true}};
    const fs::path archive = mFolder.Path() / "Live.tplst";
    for (const auto& item : cases)
    {
        SCOPED_TRACE(item.mDeclared);
        ::Talvesk::Test::WriteBytes(archive, Zip64EndRecord(item.mDeclared) + zip);
        std::string error;
        // The return value is not looked at: the test is about the size check alone, and that
        // shows in the error text.
        ReadArchive(
            archive.string(), [](const std::string&, bool, std::istream&) {}, error);
        EXPECT_EQ(error.find("impossible size") != std::string::npos, item.mRefused) << error;
    }
}

// The record's signature inside an entry's data is data: the entry reads back whole.
TEST_F(PlaylistArchiveTest, AnEntryHoldingAnEndRecordsSignatureReadsBackWhole)
{
    // A check that merely searched the file for the signature would find this one and refuse the
    // archive for claiming a terabyte. The data is 6 + 56 + 5 = 67 bytes long.
    const std::string data = "before" + Zip64EndRecord(uint64_t{1} << 40) + "after";
    const fs::path archive = mFolder.Path() / "Live.tplst";
    ::Talvesk::Test::WriteBytes(archive, MakeRawZip({{"Live/Live.json", data, false, 0}}));
    std::string read;
    std::string error;
    EXPECT_TRUE(ReadArchive(
        archive.string(),
        [&](const std::string& inName, bool, std::istream& ioData)
        {
            EXPECT_EQ(inName, "Live/Live.json");
            // The data is read inside the callback, from the stream that is handed to it.
            // Iterators over the raw buffer keep the zero bytes and skip no white space.
            read.assign(std::istreambuf_iterator<char>(ioData), {});
        },
        error))
        << error;
    EXPECT_EQ(read, data);
}

TEST_F(PlaylistArchiveTest, OneImportAtATimeAndExportsThatCannotBeWrittenFail)
{
    MakeLive();
    const std::string archive = (mFolder.Path() / "Live.tplst").string();
    ASSERT_TRUE(mPlaylists->Export("Live", archive, "Live"));
    ::Talvesk::Test::LogCapture log("playlists error\n");
    // The folders "no" and "such" do not exist, so the archive file cannot be created.
    EXPECT_FALSE(
        mPlaylists->Export("Live", (mFolder.Path() / "no" / "such" / "x.tplst").string(), "Live"));
    EXPECT_EQ(log.Matching("[PlaylistFile::Export] Couldn't zip : ").size(), 1u);

    bool first = false;
    int calls = 0;
    // No messages are pumped between the two Import calls, so the first is still running when the
    // second is asked for.
    ASSERT_TRUE(mPlaylists->Import(archive, [&](bool) { first = true, ++calls; }));
    EXPECT_FALSE(mPlaylists->Import(archive, [&](bool) { ++calls; })) << "one import at a time";
    ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] { return first; }));
    // Both callbacks count, so 1 means that the refused import never reports.
    EXPECT_EQ(calls, 1);
    // The browser's stop, which a derived browser's destructor makes first, ends a running
    // import before the derived parts that the import calls go; nothing is reported and no
    // later import starts.
    bool stopped = false;
    // This callback and the one handed to the refused import below set the same flag, so a report
    // from either would show after the pumping.
    ASSERT_TRUE(mPlaylists->Import(archive, [&](bool) { stopped = true; }));
    mBrowser->StopPopulationAndWait();
    EXPECT_FALSE(mPlaylists->IsImporting());
    EXPECT_FALSE(mPlaylists->Import(archive, [&](bool) { stopped = true; }));
    ::Talvesk::Test::PumpMessages(50);
    EXPECT_FALSE(stopped);
    // A stopped browser starts no more imports, so the last part needs a new one.
    CloseBrowser();
    OpenBrowser();
    Populate();
    // A controller that goes with an import running waits for it and calls nothing back.
    bool late = false;
    ASSERT_TRUE(mPlaylists->Import(archive, [&](bool) { late = true; }));
    CloseBrowser();
    ::Talvesk::Test::PumpMessages(50);
    // The pumping gives a report that was already queued the chance to arrive; none may, once the
    // controller has gone.
    EXPECT_FALSE(late);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test
