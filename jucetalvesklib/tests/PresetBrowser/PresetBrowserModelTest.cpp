// The browser model on a real database: records of one preset, status rows, the browsing state,
// the tag and playlist mirror, lookups, and the pure query fragments and row readers.
#include "jucetalvesklib/tests/PresetBrowser/PresetDatabaseFixture.h"
#include "testsupport/src/LogCapture.h"

#include <fstream>

namespace Talvesk::JuceTalveskLib::DatabaseTest
{
namespace
{
// Exercises the browser model mostly by calling one of its methods and reading the tables back
// with plain SQL, so that the stored rows are checked and not just the model's answers. Each test
// gets a fresh database in a temporary folder, a model registered for one instrument, whose key is
// 68, and a clock that reads mNow. The tests of the browsing state work on the result list in
// memory, while those after the fixture's need no database: they compare generated SQL text and
// feed hand-made column arrays to the row readers.
class PresetBrowserModelTest : public ::testing::Test
{
protected:
    PresetBrowserModelTest()
    {
        // SQLite creates a missing file but not a missing folder, so the folder comes before the
        // model opens its database.
        fs::create_directories(mFolder.Path());
        mModel = std::make_unique<PresetBrowserModel>(mPath, std::vector<std::string>{"Kelvane V"},
                                                      ::Talvesk::Test::SystemSqliteApi());
        // Reads mNow at each call, so a test moves time by changing the member.
        mModel->SetClock([this] { return mNow; });
    }
    Database& Db() { return mModel->GetDatabase(); }
    std::string File(const std::string& inRelative) const
    {
        // Gives the same form the model stores in file_path, so a test can compare the column with
        // this string directly.
        return MakeComparablePath(mFolder.Path() / inRelative, false);
    }

    ::Talvesk::Test::TempDir mFolder{"kv-model"};
    // Built from mFolder, which therefore has to be declared before it.
    std::string mPath = (mFolder.Path() / "db.db3").string();
    int64_t mNow = 1700000000;
    // Declared last and so destroyed first, which closes the connection before the temporary
    // folder goes away.
    std::unique_ptr<PresetBrowserModel> mModel;
};

PresetDataId MakeId(const std::string& inName, const std::string& inPack)
{
    // Quotes, a comment sign and a semicolon sit in the texts on purpose: a statement that pasted
    // them in unescaped would fail or store something else.
    PresetDataId id(inName, inPack);
    id.mInstrumentId = 68;
    id.mSoundDesigner = "Ann";
    id.mType = "Bass";
    id.mSubtype = "Synth Bass";
    id.mComment = "O'Brien's -- ; comment";
    id.mMetadata = {{"A", "1"}, {"B", "it's"}};
    id.mCharacteristics["Styles"] = {"Warm", "Dark"};
    return id;
}

TEST_F(PresetBrowserModelTest, RegistersOnlyTheCatalogueInstruments)
{
    ::Talvesk::Test::TempDir folder("kv-model");
    ::Talvesk::Test::LogCapture log("database notice\n");
    PresetBrowserModel model((folder.Path() / "db.db3").string(), {"Kelvane V", "No Such Synth"},
                             ::Talvesk::Test::SystemSqliteApi());
    // The unknown name is logged and left out, and does not stop the known one from being
    // registered.
    EXPECT_EQ(model.GetInstrumentKeys(), (std::vector<std::string>{"68"}));
    EXPECT_EQ(QueryRows(model.GetDatabase(), "SELECT key_id, name, version FROM Instruments"),
              (Rows{{"68", "Kelvane V", "1"}}));
    EXPECT_EQ(log.Matching("No valid instrument id found for instrument: No Such Synth").size(),
              1u);
    ::Talvesk::Test::TempDir empty("kv-model");
    ::Talvesk::Test::LogCapture quiet("database notice\n");
    PresetBrowserModel none((empty.Path() / "db.db3").string(), {},
                            ::Talvesk::Test::SystemSqliteApi());
    EXPECT_TRUE(none.GetInstrumentKeys().empty());
    // With no instruments given, the step that adds them is not even logged.
    EXPECT_TRUE(quiet.Matching("Adding Instruments").empty());
}

// A later instance on the same file finds its rows stored and commits nothing; a row that
// differs from what the instance would write is written again.
TEST_F(PresetBrowserModelTest, ALaterInstanceWritesOnlyInstrumentRowsThatDiffer)
{
    const std::string rowsQuery = "SELECT * FROM Instruments ORDER BY key_id";
    const auto commitsSeen = [this]
    { return QueryRows(Db(), "PRAGMA data_version").at(0).at(0); };
    const Rows first = QueryRows(Db(), rowsQuery);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0][0], "68");
    EXPECT_EQ(first[0][1], "Kelvane V");
    EXPECT_EQ(first[0][3], "1");
    const std::string before = commitsSeen();
    {
        // The scope closes the later model before the check, so writes made while it shuts down
        // would count as well.
        PresetBrowserModel later(mPath, {"Kelvane V"}, ::Talvesk::Test::SystemSqliteApi());
        EXPECT_EQ(later.GetInstrumentKeys(), (std::vector<std::string>{"68"}));
    }
    EXPECT_EQ(commitsSeen(), before);
    EXPECT_EQ(QueryRows(Db(), rowsQuery), first);

    Db().execute("UPDATE Instruments SET display_name = 'Old', version = '0' WHERE key_id = 68");
    // Taken after the update as the new starting point, so the difference checked below can only
    // come from the model constructed next.
    const std::string changed = commitsSeen();
    PresetBrowserModel again(mPath, {"Kelvane V"}, ::Talvesk::Test::SystemSqliteApi());
    EXPECT_NE(commitsSeen(), changed);
    EXPECT_EQ(QueryRows(Db(), rowsQuery), first);
}

TEST_F(PresetBrowserModelTest, StatusRowsAndTheirExchange)
{
    // Filled with other values first, to show that a missing row resets both outputs while the
    // call still returns 0.
    std::string value = "x";
    uint64_t timestamp = 9;
    EXPECT_EQ(mModel->GetStatus("Never", value, timestamp), 0);
    EXPECT_EQ(value, "");
    EXPECT_EQ(timestamp, 0u);
    EXPECT_EQ(mModel->SetStatus("DBUpdate", "0"), 0);
    mNow += 42;
    std::string exchanged = "1";
    // The argument works both ways: "1" goes in as the value to store, and the former "0" comes
    // out together with its former time. The new row gets the current clock, 42 s later.
    EXPECT_EQ(mModel->ExchangeUpdateStatus(exchanged, timestamp), 0);
    EXPECT_EQ(exchanged, "0");
    EXPECT_EQ(timestamp, 1700000000u);
    EXPECT_EQ(mModel->GetStatus("DBUpdate", value, timestamp), 0);
    EXPECT_EQ(value, "1");
    EXPECT_EQ(timestamp, 1700000042u);
    // A timestamp that is no number ends the read with the callback's failure.
    Db().execute("UPDATE Status SET timestamp = 'soon' WHERE name = 'DBUpdate'");
    // The text cannot be read as a number, so the result is 1 instead of the 0 returned even for a
    // missing row.
    EXPECT_EQ(mModel->GetStatus("DBUpdate", value, timestamp), 1);
}

TEST_F(PresetBrowserModelTest, LookupRowsAreFoundOrMadeOnce)
{
    const int32_t user = mModel->GetOrInsertPack("Bank's", false);
    EXPECT_NE(user, 0);
    EXPECT_EQ(mModel->GetOrInsertPack("Bank's", false), user);
    // The factory flag is part of the identity, so one pack name can have two rows with different
    // keys.
    const int32_t factory = mModel->GetOrInsertPack("Bank's", true);
    EXPECT_NE(factory, user);
    // An empty name gets key 0, and so does a subtype whose type is empty.
    EXPECT_EQ(mModel->GetOrInsertPack("", true), 0);
    EXPECT_EQ(mModel->GetOrInsertSoundDesigner(""), 0);
    EXPECT_EQ(mModel->GetOrInsertSubtypeV2("Sub", ""), 0);
    const int32_t type = mModel->GetOrInsertTypeV2("Bass");
    EXPECT_EQ(mModel->GetTypeKey("Bass"), std::to_string(type));
    const int32_t noSubtype = mModel->GetOrInsertSubtypeV2("", "Bass");
    EXPECT_NE(noSubtype, 0); // an empty subtype is a row of its own
    // The key lookup answers an empty subtype name with an empty text, even though the row made
    // above exists.
    EXPECT_EQ(mModel->GetSubtypeKey("", "Bass"), "");
    std::set<std::string> artists{""};
    // The set is changed in place: the empty name is removed from the caller's copy, and nothing
    // is stored for it.
    mModel->InsertArtists(artists);
    EXPECT_TRUE(artists.empty());
    EXPECT_EQ(Db().queryInt("SELECT COUNT(*) FROM Artists"), 0);
    artists = {"", "Kai"};
    mModel->InsertArtists(artists);
    EXPECT_EQ(QueryRows(Db(), "SELECT name FROM Artists"), (Rows{{"Kai"}}));
    // One subtype name under two types: both rows exist.
    mModel->InsertTypesV2({"Bass", "Lead"});
    mModel->InsertSubtypesV2({{"Bass", {"Other"}}, {"Lead", {"Other"}}});
    EXPECT_EQ(Db().queryInt("SELECT COUNT(*) FROM Subtypes_V2 WHERE name = 'Other'"), 2);
}

TEST_F(PresetBrowserModelTest, VariationKeys)
{
    // Instrument 16 has two variations; 68 none.
    EXPECT_EQ(mModel->GetVariationKey(0, 16, true), 0);
    const int32_t grand = mModel->GetVariationKey(0, 16, true);
    EXPECT_NE(grand, 0);
    EXPECT_EQ(mModel->GetVariationKey(0, 16, false), grand);
    // The valid indices for this instrument are 0 and 1, so -1 and 2 are both out of range and
    // give key 1.
    EXPECT_EQ(mModel->GetVariationKey(-1, 16, false), 1);
    EXPECT_EQ(mModel->GetVariationKey(2, 16, false), 1);
    mModel->GetVariationKey(0, 68, true);
    // With no variations to choose from, -1 and 0 lead to the same key.
    EXPECT_EQ(mModel->GetVariationKey(-1, 68, false), mModel->GetVariationKey(0, 68, false));
    // A renamed variation keeps its key.
    Db().execute("UPDATE Variations SET name = 'Old' WHERE key_id = " + std::to_string(grand));
    // Passing true also writes the catalogue's name over the stored one, as the next check shows,
    // and the key other rows refer to stays the same.
    EXPECT_EQ(mModel->GetVariationKey(0, 16, true), grand);
    EXPECT_EQ(Db().queryText("SELECT name FROM Variations WHERE key_id = " + std::to_string(grand)),
              "Piano Grand");
}

TEST_F(PresetBrowserModelTest, APresetRowKeepsItsKeyWhateverFormItsPathCameIn)
{
    const PresetDataId id = MakeId("It's", "Bank's");
    const std::string path = File("Kelvane V/User/Bank's/It's");
    const int64_t key = mModel->AddOrUpdatePreset(id, path, 100);
    ASSERT_NE(key, 0);
    // A featured entry and the hidden flag are attached to the row so that replacing it would
    // show: a delete followed by an insert would give a new key or lose the flag.
    Db().execute("INSERT INTO Featured (featured_idx, instrument_key, preset_key) VALUES (3, 68, " +
                 std::to_string(key) + ")");
    Db().execute("UPDATE Preset_Id SET hide_in_browser = 1");
    // The same file again, in another spelling of its path, through both writers.
    PresetDataId changed = id;
    changed.mComment = "new";
    changed.mMetadata = {{"C", "3"}};
    // Contains a "." and a ".." step that cancel out, so it names the same place as the first path
    // in different text.
    const std::string spelled =
        (mFolder.Path() / "Kelvane V" / "User" / "." / "Bank's" / ".." / "Bank's" / "It's")
            .string();
    EXPECT_EQ(mModel->AddOrUpdatePreset(changed, spelled, 200), key);
    EXPECT_EQ(Db().queryInt("SELECT hide_in_browser FROM Preset_Id"), 1); // kept
    PresetBrowserModel::PresetRowKeys keys;
    keys.mInstrument = 68;
    // The second writer gets yet another spelling, with trailing slashes, and must find the same
    // row.
    EXPECT_EQ(mModel->InsertOrReplacePresetId(changed, keys, spelled + "//", 300, false), key);
    EXPECT_EQ(Db().queryInt("SELECT COUNT(*) FROM Preset_Id"), 1);
    EXPECT_EQ(
        Db().queryInt("SELECT COUNT(*) FROM Featured WHERE preset_key = " + std::to_string(key)),
        1);
    // The path is still in the form stored first, while comment and save time are those of the
    // latest write.
    EXPECT_EQ(QueryRows(Db(), "SELECT file_path, comment, time_last_save FROM Preset_Id"),
              (Rows{{path, "new", "300"}}));
    // Metadata is replaced as a whole: the former A and B are gone instead of being merged with C.
    EXPECT_EQ(QueryRows(Db(), "SELECT name, value FROM Preset_Metadata"), (Rows{{"C", "3"}}));
    mModel->ReplacePresetMetadata(key, {});
    EXPECT_EQ(Db().queryInt("SELECT COUNT(*) FROM Preset_Metadata"), 0);
}

TEST_F(PresetBrowserModelTest, AnUpdateSetsOnlyWhatItIsGiven)
{
    const int64_t key = mModel->AddOrUpdatePreset(MakeId("A", "B"), File("Kelvane V/User/B/A"), 5);
    // Picks columns the update below leaves unset, to be compared before and after.
    const Rows before = QueryRows(Db(), "SELECT name, sound_designer, type_v2, pack, comment, "
                                        "favorite, mode, file_path FROM Preset_Id");
    PresetBrowserModel::PresetRowUpdate update;
    update.mInstrument = 60;
    update.mInstrumentPart1 = 68;
    update.mHidden = true;
    // The save time is an argument of its own and is written together with the fields that were
    // set: both instruments and the hidden flag.
    mModel->UpdatePresetId(key, 77, update);
    EXPECT_EQ(QueryRows(Db(), "SELECT name, sound_designer, type_v2, pack, comment, favorite, "
                              "mode, file_path FROM Preset_Id"),
              before);
    EXPECT_EQ(QueryRows(Db(), "SELECT instrument_key, instrument_key_part1, hide_in_browser, "
                              "time_last_save FROM Preset_Id"),
              (Rows{{"60", "68", "1", "77"}}));
}

TEST_F(PresetBrowserModelTest, UnknownCharacteristicsAreSkippedOthersLinked)
{
    const int64_t key = mModel->AddOrUpdatePreset(MakeId("A", "B"), File("Kelvane V/User/B/A"), 5);
    CharacteristicKeyCache cache = mModel->GetCharacteristicsWithTypes();
    ::Talvesk::Test::LogCapture log("database error\n");
    // One name is unknown under each type, yet the call logs one message for both and goes on to
    // link the names it does know.
    mModel->LinkPresetToCharacteristics(
        {{"Genres", {"Unknown"}}, {"Styles", {"Dark", "Missing", "Warm"}}}, key, cache);
    EXPECT_EQ(log.Matching("Some characteristics are missing in the database").size(), 1u);
    EXPECT_EQ(QueryRows(Db(), "SELECT c.name FROM Preset_Characteristics pc JOIN Characteristics "
                              "c ON c.key_id = pc.characteristic_key ORDER BY c.name"),
              (Rows{{"Dark"}, {"Warm"}}));
}

TEST_F(PresetBrowserModelTest, DeletingAPresetTakesEveryRowThatHangsOnIt)
{
    const int64_t key = mModel->AddOrUpdatePreset(MakeId("A", "B"), File("Kelvane V/User/B/A"), 5);
    // A second preset with the same kinds of rows, which has to survive the deletion untouched.
    const int64_t other =
        mModel->AddOrUpdatePreset(MakeId("C", "B"), File("Kelvane V/User/B/C"), 5);
    CharacteristicKeyCache cache = mModel->GetCharacteristicsWithTypes();
    for (const int64_t k : {key, other})
    {
        mModel->LinkPresetToCharacteristics(MakeId("A", "B").mCharacteristics, k, cache);
        const std::string text = std::to_string(k);
        // Adds rows to the three tables that the calls above do not fill for a preset;
        // characteristics and metadata come from the model's own methods.
        Db().execute("INSERT INTO Featured (featured_idx, instrument_key, preset_key) VALUES (1, "
                     "68, " +
                     text + ");INSERT INTO Preset_Tags_V2 VALUES (" + text +
                     ", 1, '0');INSERT INTO Playlist_Presets (preset_key, playlist_key, song_key, "
                     "uuid) VALUES (" +
                     text + ", 1, 1, 'u')");
    }
    mModel->DeletePresetRows({key}, true);
    for (const char* table : {"Preset_Characteristics", "Preset_Metadata", "Preset_Tags_V2",
                              "Featured", "Playlist_Presets"})
    {
        EXPECT_EQ(Db().queryInt(std::string("SELECT COUNT(*) FROM ") + table +
                                " WHERE preset_key = " + std::to_string(key)),
                  0)
            << table;
        // Guards against a deletion that forgets its condition, and also proves that the setup
        // really put rows into each table.
        EXPECT_GT(Db().queryInt(std::string("SELECT COUNT(*) FROM ") + table +
                                " WHERE preset_key = " + std::to_string(other)),
                  0)
            << table;
    }
    EXPECT_EQ(Db().queryInt("SELECT COUNT(*) FROM Preset_Id"), 1);
}

TEST_F(PresetBrowserModelTest, FeaturedPresetsFollowTheirFileAndAFaultyFileChangesNothing)
{
    std::vector<int64_t> keys;
    for (const char* name : {"One", "Two", "Three"})
        keys.push_back(mModel->AddOrUpdatePreset(MakeId(name, "B"),
                                                 File(std::string("Kelvane V/User/B/") + name), 1));
    const fs::path featured = mFolder.Path() / "Kelvane V" / "presets.featured.xml";
    fs::create_directories(featured.parent_path());
    // The temporary stream is closed at the end of the statement, so the model reads a complete
    // file.
    std::ofstream(featured) << "<rootnode><item path=\"Kelvane V/User/B/One\"/><item "
                               "path=\"Kelvane V/User/B/Two\"/><item "
                               "path=\"Kelvane V/User/B/Three\"/></rootnode>";
    EXPECT_TRUE(mModel->LoadFeaturedPresets(68));
    // The first item in the file gets the highest index: three items give 3, 2, 1, and sorting by
    // index in descending order restores the file's order.
    const Rows order = {{"One", "3"}, {"Two", "2"}, {"Three", "1"}};
    const char* query = "SELECT pi.name, f.featured_idx FROM Featured f JOIN Preset_Id pi ON "
                        "pi.key_id = f.preset_key ORDER BY f.featured_idx DESC";
    EXPECT_EQ(QueryRows(Db(), query), order);
    // One file has an item without a path, the other an attribute value that is refused. Both
    // begin with a valid path, so a loader that changed rows while still reading would leave a
    // trace in the table.
    for (const char* faulty : {"<rootnode><item path=\"Kelvane V/User/B/Two\"/><item/></rootnode>",
                               "<rootnode><item path=\"Kelvane V/User/B/Two\" "
                               "ignore-not-existing=\"maybe\"/></rootnode>"})
    {
        std::ofstream(featured, std::ios::trunc) << faulty;
        EXPECT_THROW(mModel->LoadFeaturedPresets(68), std::exception) << faulty;
        EXPECT_EQ(QueryRows(Db(), query), order) << faulty;
    }
    fs::remove(featured);
    // A missing file is not an error: the result is false and the entries loaded earlier remain.
    EXPECT_FALSE(mModel->LoadFeaturedPresets(68));
    EXPECT_EQ(QueryRows(Db(), query), order);
}

TEST_F(PresetBrowserModelTest, BrowsingStateFollowsItsRules)
{
    // A reference to the model's own list, so the rows added and changed here are what the model
    // works on.
    auto& rows = mModel->GetResults();
    for (int i = 0; i < 5; ++i)
    {
        PresetRow& row = rows.emplace_back();
        row.mId = PresetDataId("P" + std::to_string(i), i == 3 ? "Other" : "B");
        // Row 1 gets no instrument, row 2 no file path and row 3 another pack; the checks below
        // depend on these positions.
        row.mId.mInstrumentId = i == 1 ? 0 : 68;
        row.mFilePath = i == 2 ? "" : "/p/" + std::to_string(i);
    }
    // The indices -1 and 7 are dropped because they lie outside the five rows, while 2 is valid
    // and gives its empty path.
    EXPECT_EQ(mModel->GetPresetPathsFromIndices({2, -1, 7, 0}),
              (std::vector<std::string>{"", "/p/0"}));
    mModel->SetPendingIndex(5);
    // With five rows, index 5 is one past the end. Taking it gives -1 and still uses up the
    // pending index.
    EXPECT_EQ(mModel->TakePendingSelection(), -1);
    EXPECT_EQ(mModel->GetPendingIndex(), -1);
    mModel->SetPendingIndex(3);
    EXPECT_EQ(mModel->TakePendingSelection(), 3);
    EXPECT_EQ(mModel->GetCurrentPath(), "/p/3");
    // A row without instrument changes nothing, not even the pending index.
    mModel->SetPendingIndex(4);
    mModel->SetCurrentPreset(rows[1], "/p/1", 1);
    EXPECT_EQ(mModel->GetCurrentIndex(), 3);
    EXPECT_EQ(mModel->GetPendingIndex(), 4);
    mModel->SetCurrentPreset(rows[0], "", 0);
    // An empty path clears the current index to -1, even for a row that has an instrument.
    EXPECT_EQ(mModel->GetCurrentIndex(), -1);
    EXPECT_EQ(mModel->GetPendingIndex(), 4);
    // Stepping skips rows without a file and stops at one without instrument.
    mModel->SelectAvailableForward(2);
    EXPECT_EQ(mModel->GetCurrentIndex(), 3);
    mModel->SelectAvailableBackward(2);
    // Going back from 2 skips that row for its missing file and stops at row 1, so the selection
    // made before is kept instead of moving on to row 0.
    EXPECT_EQ(mModel->GetCurrentIndex(), 3); // row 1 has no instrument
    mModel->SelectAvailableBackward(0);
    EXPECT_EQ(mModel->GetCurrentIndex(), 0);
    // The hint wins when it matches, even with an earlier match.
    rows[4].mId = rows[0].mId;
    EXPECT_EQ(mModel->FindResultIndex(rows[0].mId, 4), 4);
    // The hint 9 is outside the list, so the search falls back to the first match, which is row 0.
    EXPECT_EQ(mModel->FindResultIndex(rows[0].mId, 9), 0);
    // The name and the hint both fit row 0, but the pack differs, and that is enough for no match.
    EXPECT_EQ(mModel->FindResultIndex(PresetDataId("P0", "None"), 0), -1);
    mModel->ClearResults();
    EXPECT_TRUE(rows.empty());
    // Clearing resets the index to 0 and not to the -1 that stands for no preset.
    EXPECT_EQ(mModel->GetCurrentIndex(), 0);
}

TEST_F(PresetBrowserModelTest, TagsPlaylistsAndFavourites)
{
    mModel->InsertTag("O'Brien", "O'Brien", 2, true, "E41D1D");
    mModel->InsertTag("Red", "Red", 0, false, "E41D1D");
    mModel->InsertTag("Red", "Again", 1, true, "000000"); // refused: the name exists
    // With true the list holds the tags shown in the menu. It also proves that the refused insert
    // changed nothing, since that one asked for "Red" to be shown.
    EXPECT_EQ(mModel->GetTags(true), (std::vector<TagListEntry>{{"O'Brien", "O'Brien", "E41D1D"}}));
    EXPECT_EQ(mModel->GetTags(false).size(), 2u);
    EXPECT_EQ(mModel->GetTagNameFromDisplayName("O'Brien"), "O'Brien");
    const std::string red = mModel->GetTagKey("Red");
    mModel->SetTagShowInMenu(red, true);
    EXPECT_EQ(mModel->GetTags(true).size(), 2u);
    mModel->DeleteNonDefaultTags();
    // Both tags had the same colour and both were shown in the menu, yet only "Red" survives.
    EXPECT_EQ(mModel->GetTags(false), (std::vector<TagListEntry>{{"Red", "Red", "E41D1D"}}));

    mModel->InsertPlaylist("Set's", "68", 0);
    mNow += 10;
    // A playlist is identified by name and instrument together, so this one already exists and
    // keeps its index and time, while the next insert makes a second row.
    mModel->InsertPlaylist("Set's", "68", 5); // kept as it was
    mModel->InsertPlaylist("Set's", "60", 1);
    EXPECT_EQ(
        QueryRows(Db(), "SELECT idx, last_change FROM Playlists_V2 WHERE instrument_key = 68"),
        (Rows{{"0", "1700000000"}}));
    // Works by name alone, so the playlists of both instruments get the new time.
    mModel->UpdatePlaylistLastChange("Set's");
    EXPECT_EQ(Db().queryInt("SELECT COUNT(*) FROM Playlists_V2 WHERE last_change = '1700000010'"),
              2);
    const std::string playlist = mModel->GetPlaylistKey("Set's", "68");
    mModel->InsertSong(playlist, "Song's", 0);
    EXPECT_TRUE(mModel->SongExists("Set's", "68", "Song's"));
    mModel->RenameSong(playlist, "Song's", "Other's");
    EXPECT_FALSE(mModel->SongExists("Set's", "68", "Song's"));
    EXPECT_FALSE(mModel->GetSongKey(playlist, "Other's").empty());
    mModel->DeletePlaylist("");
    // An empty key deletes nothing, and both playlists are still there.
    EXPECT_EQ(Db().queryInt("SELECT COUNT(*) FROM Playlists_V2"), 2);
    mModel->DeletePlaylist(playlist);
    // Deleting a playlist takes its songs along, so none is left without an owner.
    EXPECT_EQ(Db().queryInt("SELECT COUNT(*) FROM Playlist_Songs"), 0);
    EXPECT_EQ(mModel->GetPlaylistNames("68"), std::vector<std::string>());

    const int64_t a = mModel->AddOrUpdatePreset(MakeId("A", "B"), File("Kelvane V/User/B/A"), 1);
    const int64_t b = mModel->AddOrUpdatePreset(MakeId("C", "B"), File("Kelvane V/User/B/C"), 1);
    ::Talvesk::Test::LogCapture log("database notice\n");
    mModel->SetPresetsFavorite({}, true);
    // An empty list returns without running a statement at all.
    EXPECT_TRUE(log.Matching("UPDATE").empty());
    mModel->SetPresetsFavorite({std::to_string(a), std::to_string(b), "3 OR 1=1"}, true);
    // The third entry is not a plain number and is dropped before the statement is built, which
    // leaves two placeholders for two keys.
    EXPECT_EQ(log.Matching("WHERE key_id IN ( ?,? )").size(), 1u);
    EXPECT_EQ(Db().queryInt("SELECT COUNT(*) FROM Preset_Id WHERE favorite = 1"), 2);
    mModel->SetPresetFavorite(std::to_string(a), false);
    EXPECT_EQ(Db().queryInt("SELECT COUNT(*) FROM Preset_Id WHERE favorite = 1"), 1);
    EXPECT_EQ(mModel->GetPresetsTags({}), std::set<std::string>());
}

TEST_F(PresetBrowserModelTest, RelativePathsOnlyInsideThePresetsRoot)
{
    const fs::path root = mFolder.Path();
    // The result starts with a slash at the root's end and keeps the rest of the path unchanged.
    EXPECT_EQ(mModel->MakeRelativePresetPath((root / "Kelvane V" / "User" / "B" / "A").string()),
              "/Kelvane V/User/B/A");
    ::Talvesk::Test::LogCapture log("database error\n");
    // A sibling folder whose name starts like the root's, and a path shorter than the root.
    EXPECT_EQ(mModel->MakeRelativePresetPath(root.string() + "-other/Kelvane V/A"), "");
    EXPECT_EQ(mModel->MakeRelativePresetPath("/tmp"), "");
    EXPECT_EQ(log.Matching("is not below the presets folder").size(), 2u);
}

// --- Pure fragments ------------------------------------------------------------------------------

TEST(PresetQueryFragments, InstrumentFilter)
{
    struct Case
    {
        std::vector<std::string> mKeys;
        bool mDrop;
        std::string mPrefix;
        std::string mCondition;
    };
    // A single key gives a plain comparison, several keys give named lists in the prefix. Key 26
    // also requires mode 1, and so goes into insts_multi, the others into insts_any. With mDrop
    // set, 3 and 6 are removed: next to 40 only 40 remains, and if nothing remains the condition
    // is true for any row. Repeated keys are kept.
    const Case cases[] = {
        {{}, true, "", "(0=0)"},
        {{"3"}, true, "", "(0=0)"},
        {{"3", "6"}, true, "", "(0=0)"},
        {{"26"}, true, "", "(pi.mode=1 AND pi.instrument_key=26)"},
        {{"68"}, false, "", "(pi.instrument_key=68)"},
        {{"26", "40"},
         true,
         "WITH insts_any AS (VALUES (40)) , insts_multi AS (VALUES (26)) ",
         "(( (pi.instrument_key IN insts_any) OR (pi.mode=1 AND pi.instrument_key IN insts_multi) "
         "))"},
        {{"3", "40"},
         true,
         "WITH insts_any AS (VALUES (40)) ",
         "(( (pi.instrument_key IN insts_any) ))"},
        {{"3", "40"},
         false,
         "WITH insts_any AS (VALUES (3),(40)) ",
         "(( (pi.instrument_key IN insts_any) ))"},
        {{"26", "26"},
         true,
         "WITH insts_multi AS (VALUES (26),(26)) ",
         "(( (pi.mode=1 AND pi.instrument_key IN insts_multi) ))"},
    };
    for (const Case& c : cases)
    {
        const InstrumentFilter filter = BuildInstrumentFilter(c.mKeys, c.mDrop);
        EXPECT_EQ(filter.mPrefix, c.mPrefix);
        EXPECT_EQ(filter.mCondition, c.mCondition);
    }
    // The keys are written into the SQL text instead of being bound, so anything but a number has
    // to be refused.
    EXPECT_THROW(BuildInstrumentFilter({"68", "1); DROP TABLE x"}, true), std::invalid_argument);
}

TEST(PresetQueryFragments, Ordering)
{
    PresetSortState sort;
    sort.mSecondSortDescending = true;
    sort.mFavoritesFirst = true;
    // The search rank comes before the favourites, and both come before the two sort columns; the
    // flag only turns the second column to descending.
    EXPECT_EQ(BuildOrderBy(sort, true), " ORDER BY  cast(search_found as text) ASC,  favorite "
                                        "DESC, LOWER(pi.name) ASC , LOWER(sd.name) DESC ");
    PresetSortState featured;
    featured.mFeaturedOrder = true;
    featured.mSortDescending = true;
    // Descending by index gives the order of the featured file, whose first item has the highest
    // index. The two sort columns only decide between equal indices.
    EXPECT_EQ(BuildOrderBy(featured, false),
              " ORDER BY f.featured_idx DESC, LOWER(pi.name) DESC , LOWER(sd.name) ASC ");
    PresetSortState single;
    // Without a second column the order shrinks to the first one: the search rank and the
    // favourites are left out although both are asked for.
    single.mSecondSortColumn = 0;
    single.mFavoritesFirst = true;
    EXPECT_EQ(BuildOrderBy(single, true), " ORDER BY LOWER(pi.name) ASC ");
    single.mSortColumn = 9;
    // An unknown column gives no clause at all, so the statement stays valid.
    EXPECT_EQ(BuildOrderBy(single, true), "");
    // Factory rows are sorted under one fixed label instead of their pack's name, which keeps them
    // together in the list.
    EXPECT_EQ(GetSortExpression(5, false),
              "(CASE WHEN pi.solvarra_factory > 0 THEN LOWER('Solvarra Factory') ELSE "
              "LOWER(p.name) END) ASC ");
}

TEST(PresetQueryFragments, SearchConditionsAndLabels)
{
    SqlStatement rank;
    AppendSearchRank(rank, "Lead's %X");
    EXPECT_EQ(rank.Text(), ", CASE WHEN LOWER(pi.name) LIKE ? THEN 1 WHEN LOWER(pi.comment) LIKE ? "
                           "THEN 2 END search_found ");
    // The text is lower-cased to match the LOWER in the statement, wrapped in % and bound once for
    // the name and once for the comment. The quote needs no escaping that way, and the % inside
    // the text is passed on as it is.
    EXPECT_EQ(rank.Params(), (SqlParams{std::string("%lead's %x%"), std::string("%lead's %x%")}));
    SqlStatement none;
    AppendSearchRank(none, "");
    EXPECT_TRUE(none.IsEmpty());
    // Without a search the select has no search_found column, so an order that names it may only
    // be used together with a search text.
    EXPECT_EQ(BuildPresetListSelect("").Text().find("search_found"), std::string::npos);

    SqlStatement conditions;
    AppendCondition(conditions, "(a)");
    AppendCondition(conditions, "");
    AppendCondition(conditions, SqlStatement("b = ").Bind("x"));
    // The first condition brings the WHERE and later ones an AND; the empty one leaves no stray
    // AND behind. Bound values travel along with their fragment.
    EXPECT_EQ(conditions.Text(), " WHERE (a) AND b = ?");
    // Quotes are doubled within the items, but the outer pair is not added: the caller has to put
    // it around the result.
    EXPECT_EQ(JoinSqlEscaped(std::vector<std::string>{"a'b", "c"}, "','"), "a''b','c");
    EXPECT_EQ(JoinSqlEscaped(std::vector<std::string>{}, ","), "");

    PresetSortState sort;
    PresetDataId id;
    id.mType = "Bass";
    id.mSubtype = "Other";
    // By default the subtype stands before the type. When sorting by column 2 the type comes
    // first, so that the label starts with what the list is sorted by.
    EXPECT_EQ(GetPresetTypeLabel(sort, id), "Other Bass");
    sort.mSortColumn = 2;
    EXPECT_EQ(GetPresetTypeLabel(sort, id), "Bass > Other");
    id.mSubtype.clear();
    // An empty subtype still leaves the separator in the label.
    EXPECT_EQ(GetPresetTypeLabel(sort, id), "Bass > ");
    EXPECT_EQ(FindTypeOfSubtype(68, "No Such Subtype"), (std::pair<bool, std::string>{false, ""}));
}

TEST(PresetRowReaders, ColumnsByPosition)
{
    // One text for each possible column, all "0" at first, so that a reader picking the wrong
    // position gives a visibly wrong field. The vector must not grow later, because the pointers
    // below refer into it.
    std::vector<std::string> texts(27, "0");
    texts[1] = "Name";
    texts[5] = "/p/Name";
    texts[12] = "1";
    texts[13] = "2";
    texts[24] = "1";
    std::vector<char*> values;
    for (std::string& text : texts)
        values.push_back(text.data());
    // SQLite hands a NULL column to its callback as a null pointer, which is what a join without a
    // partner produces.
    values[15] = nullptr; // no Featured row
    values[16] = nullptr; // no Variations row
    std::vector<PresetRow> rows;
    // A row with 25 columns is ignored instead of being read past its end; 26 are enough, and 27
    // are accepted too.
    ReadPresetRow(&rows, 25, values.data(), nullptr);
    EXPECT_TRUE(rows.empty());
    ReadPresetRow(&rows, 26, values.data(), nullptr);
    values[15] = texts[15].data(); // featured_idx 0 counts
    ReadPresetRow(&rows, 27, values.data(), nullptr);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].mId.mName, "Name");
    EXPECT_EQ(rows[0].mFilePath, "/p/Name");
    EXPECT_TRUE(rows[0].mId.mIsFavorite);
    EXPECT_FALSE(rows[0].mId.mIsFactory); // "2" is not "1"
    EXPECT_TRUE(rows[0].mHostFactory);
    EXPECT_FALSE(rows[0].mFeatured);
    // What counts is whether the column is NULL, not its number, so index 0 still makes a preset
    // featured.
    EXPECT_TRUE(rows[1].mFeatured);
    // The missing variation is read as index 0.
    EXPECT_EQ(rows[0].mId.mVariationIdx, 0);

    // A save time after 2038 survives the identity reader.
    std::vector<std::string> identity(18, "0");
    identity[11] = "4102444800";
    std::vector<char*> idValues;
    for (std::string& text : identity)
        idValues.push_back(text.data());
    std::vector<PresetDataId> ids;
    // This reader needs 18 columns, and one fewer adds nothing.
    CollectPresetIds(&ids, 17, idValues.data(), nullptr);
    EXPECT_TRUE(ids.empty());
    CollectPresetIds(&ids, 18, idValues.data(), nullptr);
    ASSERT_EQ(ids.size(), 1u);
    // The value is above 2147483647, the largest signed 32-bit number, so parsing it as a plain
    // int would lose it; it still fits into an unsigned 32-bit one.
    EXPECT_EQ(ids[0].mTimeLastSave, 4102444800u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DatabaseTest
