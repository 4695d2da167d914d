// The tags and playlists of the bundle's own editor over the installed library, driven through
// the description's buttons and connections as a user drives them: the playlist's editor shows
// the playlist's name and info and adds a song from its button; its menu renames and deletes the
// playlist through the playlists menu; a closed playlist panel opens again when the playlist is
// chosen again; the live view shows the shown song, the current preset and its comment and steps
// through songs and presets from its buttons; the tags list's edit button lists the hidden tags;
// the toolbar's "+ New Playlist" and its delete of a playlist's preset reach the playlists.
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/UserPresets/BrowserPlaylists.h"
#include "jucetalvesklib/src/UserPresets/PlaylistComponent.h"
#include "jucetalvesklib/src/UserPresets/PlaylistController.h"
#include "jucetalvesklib/src/UserPresets/PlaylistsMenu.h"
#include "jucetalvesklib/src/UserPresets/TagsListComponent.h"
#include "jucetalvesklib/src/dialogs/MessagePopupBase.h"
#include "jucetalvesklib/src/dialogs/TextInputPopup.h"
#include "jucetalvesklib/src/graphics/Drawables/TextDrawable.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"
#include "kelvane/tests/ui/BundleEditor.h"
#include "testsupport/MessagePump.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/ScriptedMenu.h"
#include "wrapperlib/src/Presets/PresetManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
namespace fs = std::filesystem;
namespace Lib = JuceTalveskLib;
namespace UI = JuceTalveskLib::DeclarativeUI;

constexpr const char* kPanel = "Browser Playlist Panel";
constexpr const char* kMenu = "Browser Playlists Menu";
// The comment of the factory preset "Textures/Metal Drone".
constexpr const char* kDroneComment = "Cross-modulated oscillators at an inharmonic ratio, held as "
                                      "long as the keys and silent after release.";

// The host of these editors offers its run loop: the test's thread is the message thread, and
// posted work runs as the test pumps the message loop, within a bound far beyond any delay.
template <typename Done> bool Until(Done&& inDone)
{
    return Test::PumpUntil(std::forward<Done>(inDone), 60000);
}

class UserPresetsBundle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mEditor.PopulationEnded());
        auto* playlists =
            dynamic_cast<Lib::UserPresets::BrowserPlaylists*>(Browser().GetPlaylists());
        ASSERT_NE(playlists, nullptr);
        mPlaylists = &playlists->GetController();
    }

    Lib::PresetBrowserController& Browser()
    {
        return dynamic_cast<Lib::PresetBrowserController&>(
            mEditor.mController->GetPresetManagerObject()->GetPresetBrowserController());
    }
    std::string Factory(const std::string& inBankAndName) const
    {
        return (mEditor.mRig.DataRoot() / "Talvesk" / "Presets" / "Kelvane V" / "Factory" /
                inBankAndName)
            .string();
    }
    // "Gig": the song Opener with one entry, the song Ballad with two.
    void MakeGig()
    {
        BundleEditor::OnMessageThread(
            [&]
            {
                std::string error;
                std::string name = "Gig";
                ASSERT_TRUE(mPlaylists->CreatePlaylist(name, error, false, {})) << error;
                const std::pair<std::string, std::vector<std::string>> songs[] = {
                    {"Opener", {"Textures/Metal Drone"}},
                    {"Ballad", {"Basses/FM Bass", "Basses/Pluck Bass"}}};
                for (const auto& [song, entries] : songs)
                {
                    ASSERT_TRUE(mPlaylists->AddSong("Gig", song, error, false)) << error;
                    for (const std::string& entry : entries)
                        mPlaylists->AddPresetToPlaylistSong(Factory(entry), "Gig", song);
                }
            });
    }
    Lib::UserPresets::PlaylistsMenu& Menu()
    {
        return dynamic_cast<Lib::UserPresets::PlaylistsMenu&>(*mEditor.Find(kMenu));
    }
    // The menu's row of the playlist ("Gig" unless told); -1 before it lists one.
    int32_t GigRow(const std::string& inPlaylist = "Gig")
    {
        const auto& rows = Menu().GetItems();
        for (size_t i = 0; i < rows.size(); ++i)
            if (auto* row = dynamic_cast<Lib::UserPresets::PlaylistDetailComponent*>(rows[i].get());
                row != nullptr && row->GetPlaylistName() == inPlaylist)
                return static_cast<int32_t>(i);
        return -1;
    }
    // Opens the playlist ("Gig" unless told) as a click on its row of the menu does.
    bool OpenGig(const std::string& inPlaylist = "Gig")
    {
        int32_t row = -1;
        if (!Until([&] { return (row = GigRow(inPlaylist)) >= 0; }))
            return false;
        BundleEditor::OnMessageThread([&] { Menu().SelectItem(row); });
        return Until([&]
                     {
                         return mEditor.Find(kPanel)->isVisible() &&
                                mPlaylists->GetCurrentPlaylistName() == inPlaylist;
                     });
    }
    // The component's text; a missing component reads as its name in angle brackets.
    std::string Text(const std::string& inComponent) const
    {
        UI::SmartComponent* component = mEditor.Find(inComponent);
        return component != nullptr ? component->GetTextDrawable().GetText()
                                    : "<" + inComponent + ">";
    }
    // Emits a component's argument-less signal.
    void Emit(const std::string& inComponent, const std::string& inSignal)
    {
        BundleEditor::OnMessageThread(
            [&]
            {
                UI::SignalSlotEntry entry;
                UI::SmartComponent* component = mEditor.Find(inComponent);
                ASSERT_TRUE(component != nullptr && component->GetSignal(inSignal, entry))
                    << inComponent << " " << inSignal;
                (*boost::any_cast<UI::Signal<void()>*>(entry.mValue))();
            });
    }
    void Press(const std::string& inButton)
    {
        BundleEditor::OnMessageThread([&] { ASSERT_TRUE(mEditor.Press(inButton)) << inButton; });
    }
    // The shown name prompt: its title and proposed text; then it is confirmed with inText.
    std::pair<std::string, std::string> ConfirmPrompt(const std::string& inText)
    {
        std::pair<std::string, std::string> shown;
        auto* prompt = dynamic_cast<Lib::Dialogs::TextInputPopup*>(mEditor.Find("TextInputPopup"));
        EXPECT_NE(prompt, nullptr);
        if (prompt == nullptr || !Until([&] { return prompt->isVisible(); }))
            return shown;
        BundleEditor::OnMessageThread(
            [&]
            {
                shown = {Text("TextInputPopup Title"),
                         prompt->GetTextBox()->GetEditor().getText().toStdString()};
                prompt->GetTextBox()->GetEditor().setText(inText, false);
                prompt->OnReturnKeyPressed(*prompt->GetTextBox());
            });
        return shown;
    }
    // The shown message popup's text; then its "Ok" button is pressed.
    std::string ConfirmMessage()
    {
        std::string shown;
        auto* popup = dynamic_cast<Lib::Dialogs::MessagePopupBase*>(mEditor.Find("MessagePopup"));
        EXPECT_NE(popup, nullptr);
        if (popup == nullptr || !Until([&] { return popup->isVisible(); }))
            return shown;
        BundleEditor::OnMessageThread(
            [&]
            {
                shown = Text("MessagePopup Message");
                for (const char* button : {"MessagePopup Buttons 1", "MessagePopup Buttons 2"})
                    if (Text(button) == "Ok")
                        popup->OnButtonClicked(mEditor.Find(button));
            });
        return shown;
    }

    BundleEditor mEditor{true};
    Lib::UserPresets::PlaylistController* mPlaylists = nullptr;
};

TEST_F(UserPresetsBundle, TheEditorNamesThePlaylistAddsASongAndItsMenuRenamesAndDeletesIt)
{
    MakeGig();
    ASSERT_TRUE(OpenGig()) << "choosing the playlist did not open its panel";
    EXPECT_TRUE(Until([&] { return Text("Browser Playlist Current Playlist Name") == "Gig"; }));
    EXPECT_EQ(Text("Browser Playlist Current Playlist Info").rfind("2 Songs", 0), 0u)
        << Text("Browser Playlist Current Playlist Info");

    // "New Song" proposes the next free song name and adds the song as it is confirmed.
    Press("Browser Playlist New Song Button");
    const auto song = ConfirmPrompt("Encore");
    EXPECT_EQ(song, (std::pair<std::string, std::string>{"New Song", "Song 1"}));
    EXPECT_TRUE(Until([&] { return mPlaylists->GetSongsOfCurrent().size() == 3; }));
    EXPECT_TRUE(Until(
        [&] { return Text("Browser Playlist Current Playlist Info").rfind("3 Songs", 0) == 0; }));

    // The editor's menu: "Rename Playlist" asks for the new name through the playlists menu.
    ::Talvesk::Test::ScriptedMenu menus;
    Press("Browser Playlist Menu Button");
    ASSERT_EQ(menus.OpenCount(), 1u) << "the playlist's menu did not open";
    BundleEditor::OnMessageThread([&] { menus.Choose(1); });
    const auto rename = ConfirmPrompt("Tour");
    EXPECT_EQ(rename, (std::pair<std::string, std::string>{"Rename Playlist", "Gig"}));
    EXPECT_TRUE(Until([&] { return mPlaylists->PlaylistExists("Tour"); }));
    EXPECT_FALSE(mPlaylists->PlaylistExists("Gig"));

    // "Delete Playlist" asks first; the deleted playlist's panel closes.
    Press("Browser Playlist Menu Button");
    BundleEditor::OnMessageThread([&] { menus.Choose(4); });
    EXPECT_EQ(ConfirmMessage(), "Are you sure you want to delete Tour ?");
    EXPECT_TRUE(Until([&] { return !mPlaylists->PlaylistExists("Tour"); }));
    EXPECT_TRUE(Until([&] { return !mEditor.Find(kPanel)->isVisible(); }));
}

TEST_F(UserPresetsBundle, AClosedPlaylistOpensAgainAndTheLiveViewShowsAndStepsItsSongs)
{
    MakeGig();
    ASSERT_TRUE(OpenGig());
    EXPECT_TRUE(Until([&] { return Menu().IsItemSelected(GigRow()); }));

    // "Back" closes the panel and the menu lets go of the playlist: choosing it again opens it.
    Press("Browser Playlist Back Button");
    EXPECT_TRUE(Until(
        [&] { return !mEditor.Find(kPanel)->isVisible() && !Menu().IsItemSelected(GigRow()); }));
    ASSERT_TRUE(OpenGig()) << "the playlist chosen again did not open";

    // Items: 0 Opener, 1 Metal Drone, 2 Ballad, 3 FM Bass, 4 Pluck Bass.
    BundleEditor::OnMessageThread([&] { ASSERT_TRUE(mPlaylists->SelectItem(1, false)); });
    const auto shows = [&](const char* inSong, const char* inPreset)
    {
        return Until(
            [&]
            {
                return Text("Browser Playlist Live Song") == inSong &&
                       Text("Browser Playlist Live Preset") == inPreset;
            });
    };
    EXPECT_TRUE(shows("Opener", "Metal Drone"));
    EXPECT_TRUE(Until([&] { return Text("Browser Playlist Live Comment") == kDroneComment; }))
        << Text("Browser Playlist Live Comment");
    struct Step
    {
        const char* mButton;
        int32_t mCurrent;
        const char* mSong;
        const char* mPreset;
    };
    const Step steps[] = {
        {"Browser Playlist Live Panel Next Song Button", 3, "Ballad", "FM Bass"},
        {"Browser Playlist Live Panel Next Preset Button", 4, "Ballad", "Pluck Bass"},
        {"Browser Playlist Live Panel Previous Preset Button", 3, "Ballad", "FM Bass"},
        {"Browser Playlist Live Panel Previous Song Button", 1, "Opener", "Metal Drone"},
    };
    for (const Step& step : steps)
    {
        Press(step.mButton);
        EXPECT_TRUE(Until([&] { return mPlaylists->GetCurrentItem() == step.mCurrent; }))
            << step.mButton << ": " << mPlaylists->GetCurrentItem();
        EXPECT_TRUE(shows(step.mSong, step.mPreset)) << step.mButton;
    }
}

TEST_F(UserPresetsBundle, TheTagsEditButtonListsHiddenTagsAndTheToolbarReachesThePlaylists)
{
    auto& tags = dynamic_cast<Lib::UserPresets::TagsListComponent&>(*mEditor.Find("Tags List"));
    // A fresh library lists three of its seven tags; edit mode lists them all.
    ASSERT_TRUE(Until([&] { return tags.GetItems().size() == 3; }));
    Press("Browser Tags Edit Button");
    EXPECT_TRUE(Until([&] { return tags.GetItems().size() == 7; }));
    EXPECT_EQ(Text("Browser Tags Edit Button"), "Done");
    Press("Browser Tags Edit Button");
    EXPECT_TRUE(Until([&] { return tags.GetItems().size() == 3; }));
    EXPECT_EQ(Text("Browser Tags Edit Button"), "Edit");

    // The toolbar's "+ New Playlist" asks for the name and makes a playlist of the current
    // preset.
    BundleEditor::OnMessageThread(
        [&]
        {
            ASSERT_TRUE(
                Browser().LoadPresetFromPath(false, 0, Factory("Textures/Metal Drone"), 2, false));
        });
    Emit("ToolbarPreset", "CreateNewPlaylist");
    EXPECT_EQ(ConfirmPrompt("Playlist 1"),
              (std::pair<std::string, std::string>{"New Playlist", "Playlist 1"}));
    EXPECT_TRUE(Until([&] { return mPlaylists->PlaylistExists("Playlist 1"); }));

    // Its "Delete Preset" on a playlist's preset asks, then takes the entry from its playlist.
    MakeGig();
    ASSERT_TRUE(OpenGig());
    BundleEditor::OnMessageThread([&] { ASSERT_TRUE(mPlaylists->SelectItem(3, false)); });
    ASSERT_TRUE(Until([&] { return mPlaylists->GetCurrentItem() == 3; }));
    Emit("ToolbarPreset", "DeletePlaylistPreset");
    EXPECT_EQ(ConfirmMessage(), "Are you sure you want to delete 1 Preset ?\n");
    EXPECT_TRUE(Until([&] { return mPlaylists->GetItems().size() == 4; }));
}
// "Delete Preset" in the preset bar while the loaded entry belongs to another playlist: the song
// header the user clicked in the open playlist is not offered for deletion, and it stays.
TEST_F(UserPresetsBundle, DeletePresetInTheBarKeepsTheClickedSongOfAnotherPlaylist)
{
    MakeGig();
    BundleEditor::OnMessageThread(
        [&]
        {
            std::string error;
            std::string name = "Set";
            ASSERT_TRUE(mPlaylists->CreatePlaylist(name, error, false, {})) << error;
            ASSERT_TRUE(mPlaylists->AddSong("Set", "Intro", error, false)) << error;
            mPlaylists->AddPresetToPlaylistSong(Factory("Basses/Round Sub"), "Set", "Intro");
        });
    // An entry of "Set" loaded, then "Gig" opened and its song header Ballad clicked.
    ASSERT_TRUE(OpenGig("Set"));
    ASSERT_TRUE(Until([&] { return mPlaylists->GetItems().size() == 2; }));
    BundleEditor::OnMessageThread([&] { ASSERT_TRUE(mPlaylists->SelectItem(1, false)); });
    ASSERT_TRUE(Until([&] { return !mPlaylists->GetCurrentItemUuid().empty(); }));
    ASSERT_TRUE(OpenGig("Gig"));
    // The playlist's editor view is the content of its scrolling viewport.
    auto* viewport =
        dynamic_cast<Lib::Widgets::ZoomableComponent*>(mEditor.Find("Browser Playlist Zoomable"));
    ASSERT_NE(viewport, nullptr);
    auto* shown = dynamic_cast<Lib::UserPresets::PlaylistComponent*>(viewport->GetContentComponent());
    ASSERT_NE(shown, nullptr);
    Lib::UserPresets::PlaylistComponent& view = *shown;
    ASSERT_TRUE(Until([&] { return view.GetItems().size() == 5; }));
    BundleEditor::OnMessageThread(
        [&]
        {
            auto* ballad = dynamic_cast<Lib::UserPresets::SongDetailComponent*>(view.GetItems()[2].get());
            ASSERT_NE(ballad, nullptr);
            ASSERT_EQ(ballad->GetSong().name, "Ballad");
            ::Talvesk::Test::MouseSynth(*ballad).Click({10.0f, 5.0f});
            EXPECT_EQ(view.GetSelection().GetRows(), (std::set<int32_t>{2}));
        });
    Emit("ToolbarPreset", "DeletePlaylistPreset");
    auto* popup = dynamic_cast<Lib::Dialogs::MessagePopupBase*>(mEditor.Find("MessagePopup"));
    ASSERT_NE(popup, nullptr);
    // The request is handled at once on the message thread: nothing was asked.
    BundleEditor::OnMessageThread([&] { EXPECT_FALSE(popup->isVisible()) << Text("MessagePopup Message"); });
    std::vector<Lib::UserPresets::PlaylistSong> songs;
    BundleEditor::OnMessageThread([&] { ASSERT_TRUE(mPlaylists->GetSongs("Gig", songs)); });
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_EQ(songs[1].name, "Ballad");
    EXPECT_EQ(songs[1].presets.size(), 2u);
}
} // namespace
} // namespace Talvesk::Kelvane
