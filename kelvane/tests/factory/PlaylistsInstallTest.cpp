// Tags and playlists as a musician meets them in the plug-in over its installed library: a tag
// given to a factory preset is still there for the next instance, even one that rebuilds the
// database; a state saved with a playlist entry selected selects it again in a fresh instance;
// bank select MSB and LSB (controllers 0 and 32) choose the playlist and the song.
#include "kelvane/tests/ControllerTestRig.h"
#include "kelvane/tests/factory/FactoryPresetSupport.h"
#include "kelvane/tests/factory/InstalledDatabase.h"

#include "jucetalvesklib/src/Json/TagFile.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "jucetalvesklib/src/UserPresets/BrowserPlaylists.h"
#include "jucetalvesklib/src/UserPresets/PlaylistController.h"
#include "jucetalvesklib/src/UserPresets/TagsModel.h"
#include "testsupport/MessagePump.h"
#include "wrapperlib/src/Presets/PresetManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Talvesk::Kelvane::FactoryTest
{
namespace
{
using JuceTalveskLib::Database;
using JuceTalveskLib::PresetBrowserController;
using JuceTalveskLib::SqlStatement;
using JuceTalveskLib::UserPresets::BrowserPlaylists;
using JuceTalveskLib::UserPresets::PlaylistController;
using JuceTalveskLib::UserPresets::TagEntry;
using JuceTalveskLib::UserPresets::TagsModel;

class PlaylistsInstallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InstallIntoDataRoot(mRig.DataRoot()));
        ASSERT_TRUE(fs::is_directory(Presets() / "Kelvane V" / "Factory"));
    }

    fs::path Presets() const { return mRig.DataRoot() / "Talvesk" / "Presets"; }
    fs::path DatabasePath() const { return Presets() / "db.db3"; }
    fs::path FactoryPreset(const std::string& inName) const
    {
        return Presets() / "Kelvane V" / "Factory" / inName;
    }

    // An initialized instance whose population has ended.
    Steinberg::IPtr<KelvaneController> Start()
    {
        auto controller = mRig.MakeInitializedController();
        EXPECT_TRUE(WaitForPopulation(DatabasePath()));
        return controller;
    }

    static PresetBrowserController& Browser(KelvaneController& inController)
    {
        auto* browser = dynamic_cast<PresetBrowserController*>(
            &inController.GetPresetManagerObject()->GetPresetBrowserController());
        EXPECT_NE(browser, nullptr);
        return *browser;
    }
    static BrowserPlaylists& Installed(KelvaneController& inController)
    {
        auto* playlists = dynamic_cast<BrowserPlaylists*>(Browser(inController).GetPlaylists());
        EXPECT_NE(playlists, nullptr) << "the product has no playlists installed";
        return *playlists;
    }
    static PlaylistController& Playlists(KelvaneController& inController)
    {
        return Installed(inController).GetController();
    }

    // The names of the tags of the preset file inPath in the database, in name order.
    std::vector<std::string> TagsOf(const fs::path& inPath) const
    {
        Database database(DatabasePath().string(), ::Talvesk::Test::SystemSqliteApi());
        SqlStatement query("SELECT t.name FROM Preset_Tags_V2 pt JOIN Tags_V2 t ON t.key_id = "
                           "pt.tag_key JOIN Preset_Id pi ON pi.key_id = pt.preset_key WHERE "
                           "pi.file_path = ");
        query.Bind(JuceTalveskLib::MakeComparablePath(inPath, true)) << " ORDER BY t.name";
        std::vector<std::string> names;
        database.execute(query, &JuceTalveskLib::CollectFirstColumnCallback, &names);
        return names;
    }

    // A playlist named inName with one song per entry of inSongs, each holding the factory
    // presets named.
    static void
    MakePlaylist(PlaylistController& ioPlaylists, std::string inName,
                 const std::vector<std::pair<std::string, std::vector<std::string>>>& inSongs,
                 const std::function<fs::path(const std::string&)>& inPreset)
    {
        std::string error;
        ASSERT_TRUE(ioPlaylists.CreatePlaylist(inName, error, false, {})) << error;
        for (const auto& [song, presets] : inSongs)
        {
            ASSERT_TRUE(ioPlaylists.AddSong(inName, song, error, false)) << error;
            for (const std::string& preset : presets)
                ASSERT_TRUE(
                    ioPlaylists.AddPresetToPlaylistSong(inPreset(preset).string(), inName, song));
        }
    }

    ControllerTestRig mRig;
};

TEST_F(PlaylistsInstallTest, ATagOnAFactoryPresetSurvivesANewInstance)
{
    const std::vector<std::string> names = FactoryPresetNames();
    ASSERT_FALSE(names.empty());
    const fs::path tagged = FactoryPreset(names.front());
    {
        auto controller = Start();
        // The first start wrote the seven default tags beside the database.
        for (const char* tag : {"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray"})
            EXPECT_TRUE(
                fs::is_regular_file(JuceTalveskLib::TagFile::MakePath(Presets().string(), tag)))
                << tag;
        TagsModel& tags = Installed(*controller).GetTagsModel();
        tags.SetEditMode(true);
        tags.Reload();
        const auto red = tags.IndexOf("Red");
        ASSERT_TRUE(red.has_value());
        const TagEntry entry = tags.GetEntries().at(*red);
        ASSERT_TRUE(tags.AddPresetsToTag({tagged.string()}, entry));
        EXPECT_EQ(TagsOf(tagged), (std::vector<std::string>{"Red"}));
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
    {
        // The same database, read by a new instance.
        auto controller = Start();
        EXPECT_EQ(TagsOf(tagged), (std::vector<std::string>{"Red"}));
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
    // A lost database is rebuilt from the files: the tag comes back from its file.
    fs::remove(DatabasePath());
    {
        auto controller = Start();
        EXPECT_EQ(TagsOf(tagged), (std::vector<std::string>{"Red"}));
        EXPECT_EQ(TagsOf(FactoryPreset(names.back())), (std::vector<std::string>{}));
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
}

TEST_F(PlaylistsInstallTest, AStateSavedWithAPlaylistEntrySelectedSelectsItAgain)
{
    const std::vector<std::string> names = FactoryPresetNames();
    ASSERT_GE(names.size(), 3u);
    std::string state;
    std::string uuid;
    {
        auto controller = Start();
        PlaylistController& playlists = Playlists(*controller);
        MakePlaylist(playlists, "Gig", {{"Opener", {names[0]}}, {"Ballad", {names[1], names[2]}}},
                     [&](const std::string& inName) { return FactoryPreset(inName); });
        ASSERT_TRUE(playlists.SetCurrentPlaylistName("Gig"));
        // Items: 0 Opener, 1 its entry, 2 Ballad, 3 and 4 its entries.
        ASSERT_EQ(playlists.GetItems().size(), 5u);
        ASSERT_TRUE(playlists.SelectItem(4, true));
        uuid = playlists.GetCurrentItemUuid();
        ASSERT_FALSE(uuid.empty());
        EXPECT_EQ(playlists.GetItems().at(4).preset.uuid, uuid);
        RecordingStream saved;
        ASSERT_EQ(controller->getState(&saved), Steinberg::kResultOk);
        state = saved.mData;
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
    auto controller = Start();
    PlaylistController& playlists = Playlists(*controller);
    EXPECT_EQ(playlists.GetCurrentItemUuid(), "");
    ApplyStateChunk(*controller, state);
    EXPECT_EQ(playlists.GetCurrentPlaylistName(), "Gig");
    EXPECT_EQ(playlists.GetCurrentItemUuid(), uuid);
    EXPECT_EQ(playlists.GetCurrentItem(), 4);
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

TEST_F(PlaylistsInstallTest, BankSelectControllersChooseThePlaylistAndTheSong)
{
    const std::vector<std::string> names = FactoryPresetNames();
    ASSERT_GE(names.size(), 2u);
    auto controller = Start();
    PlaylistController& playlists = Playlists(*controller);
    const auto preset = [&](const std::string& inName) { return FactoryPreset(inName); };
    MakePlaylist(playlists, "Club", {{"Warm Up", {names[0]}}}, preset);
    MakePlaylist(playlists, "Theatre", {{"Act One", {names[0]}}, {"Act Two", {names[1]}}}, preset);
    playlists.ReloadPlaylists();
    ASSERT_EQ(playlists.GetPlaylists().size(), 2u);

    const auto send = [&](int16_t inController, int inValue)
    {
        Steinberg::Vst::ParamID id = 0;
        ASSERT_EQ(controller->getMidiControllerAssignment(0, 0, inController, id),
                  Steinberg::kResultOk);
        controller->setParamNormalized(id, inValue / 127.0);
    };
    // Controller 0 picks the playlist by its place in the list, controller 32 the song of it;
    // a value past the end changes nothing.
    const struct
    {
        int16_t mController;
        int mValue;
        const char* mPlaylist;
        int32_t mSongCursor;
    } steps[] = {
        {0, 1, "Theatre", -1}, {32, 1, "Theatre", 1}, {32, 2, "Theatre", 1},
        {0, 0, "Club", -1},    {0, 2, "Club", -1},    {32, 0, "Club", 0},
    };
    for (const auto& step : steps)
    {
        send(step.mController, step.mValue);
        EXPECT_EQ(playlists.GetCurrentPlaylistName(), step.mPlaylist)
            << "controller " << step.mController << " value " << step.mValue;
        EXPECT_EQ(playlists.GetSongCursor(), step.mSongCursor)
            << "controller " << step.mController << " value " << step.mValue;
    }

    // Then a program change plays an entry counted from the chosen song: Theatre, Act Two, its
    // first entry (item 3: Act One, its entry, Act Two, its entry), whose copy is loaded.
    send(0, 1);
    send(32, 1);
    const auto [programChange, found] =
        controller->GetMainInstrumentParamDesc()->GetParamIdFromName("VST_ProgramChange_0");
    ASSERT_TRUE(found);
    const std::string before = controller->GetPresetManagerObject()->GetCurrentState().mId.mName;
    controller->setParamNormalized(programChange, 0.0);
    EXPECT_EQ(playlists.GetCurrentPlaylistName(), "Theatre");
    EXPECT_EQ(playlists.GetCurrentItem(), 3);
    ASSERT_EQ(playlists.GetItems().size(), 4u);
    EXPECT_EQ(playlists.GetCurrentItemUuid(), playlists.GetItems()[3].preset.uuid);
    EXPECT_EQ(playlists.GetItems()[3].preset.songName, "Act Two");
    JuceTalveskLib::PresetData copy;
    ASSERT_TRUE(JuceTalveskLib::PresetData::ReadPresetFile(playlists.GetItems()[3].preset.filePath,
                                                           copy, 0));
    EXPECT_TRUE(::Talvesk::Test::PumpUntil(
        [&] {
            return controller->GetPresetManagerObject()->GetCurrentState().mId.mName ==
                   copy.mId.mName;
        }))
        << copy.mId.mName;
    EXPECT_NE(before, copy.mId.mName) << "the preset shown before is another";
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}
} // namespace
} // namespace Talvesk::Kelvane::FactoryTest
