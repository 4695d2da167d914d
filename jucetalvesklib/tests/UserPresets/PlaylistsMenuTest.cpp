// The playlists menu component over the real playlist controller: its rows named and stacked,
// an empty menu one row high, a click opening the playlist, deleting the open playlist, and the
// drag image at 0.7 of the row's alpha.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/UserPresets/PlaylistsMenu.h"
#include "jucetalvesklib/tests/UserPresets/PlaylistFixture.h"
#include "jucetalvesklib/tests/UserPresets/UserPresetsRecorders.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test
{
namespace
{
// Drives the menu against a live playlist controller and checks rows, signals and pixels. Make()
// builds the menu on the fixture's manager and controller, starts the probe and then rebuilds the
// rows, so a test may create playlists before it, or afterwards if it rebuilds again. The probe
// records both view signals, which lets a test tell which action raised them.
class PlaylistsMenuTest : public PlaylistFixture
{
protected:
    void SetUp() override
    {
        PlaylistFixture::SetUp();
        Populate();
    }
    void TearDown() override
    {
        // The menu was built with the fixture's manager and controller, so it goes before the
        // fixture takes those down.
        mMenu.reset();
        PlaylistFixture::TearDown();
    }
    PlaylistsMenu& Make()
    {
        mMenu = std::make_unique<PlaylistsMenu>("Menu", &mManager, mPlaylists);
        // Height 10 is less than one row, so a later height of 85 or 170 can only come from the
        // menu sizing itself.
        mMenu->setBounds(0, 0, 200, 10);
        mMenu->SetPopups(&mPopups);
        // Watching starts before the rebuild, so signals raised while the rows are built are
        // recorded too.
        mProbe.Watch<void()>(*mMenu, "OpenPlaylistsView");
        mProbe.Watch<void()>(*mMenu, "OpenAllSoundsView");
        mMenu->GetLogic().Rebuild(true);
        return *mMenu;
    }
    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        // The cast is to a reference: a row of another type throws std::bad_cast and fails the
        // test.
        for (const auto& row : mMenu->GetItems())
            names.push_back(dynamic_cast<const PlaylistDetailComponent&>(*row).GetPlaylistName());
        return names;
    }

    // Declared first, so JUCE outlives the members below, which are destroyed in reverse order.
    juce::ScopedJuceInitialiser_GUI mGui;
    RecordingPopups mPopups;
    ::Talvesk::Test::SignalProbe mProbe;
    std::unique_ptr<PlaylistsMenu> mMenu;
};

TEST_F(PlaylistsMenuTest, AnEmptyMenuKeepsOneRowAndRowsStackByName)
{
    PlaylistsMenu& menu = Make();
    EXPECT_TRUE(menu.GetItems().empty());
    EXPECT_EQ(menu.getHeight(), 85) << "one row high";
    EXPECT_EQ(mPlaylists->GetPlaylistsMenu(), &menu.GetLogic());

    std::string error;
    for (std::string name : {"Live", "Studio"})
        ASSERT_TRUE(mPlaylists->CreatePlaylist(name, error, true, {}));
    menu.GetLogic().Rebuild(true);
    ASSERT_EQ(RowNames(), (std::vector<std::string>{"Live", "Studio"}));
    for (size_t i = 0; i < menu.GetItems().size(); ++i)
    {
        EXPECT_EQ(menu.GetItems()[i]->getName().toStdString(), "Menu_Item_" + std::to_string(i));
        // Row 1 starts at 1 * 85 and ends at 170, the menu height expected below.
        EXPECT_EQ(menu.GetItems()[i]->getBounds(), juce::Rectangle<int>(0, static_cast<int>(i) * 85, 200, 85));
    }
    EXPECT_EQ(menu.getHeight(), 170);
}

TEST_F(PlaylistsMenuTest, AClickOpensThePlaylistAndDeletingTheOpenOneShowsAllSounds)
{
    std::string error;
    for (std::string name : {"Live", "Studio"})
        ASSERT_TRUE(mPlaylists->CreatePlaylist(name, error, true, {}));
    PlaylistsMenu& menu = Make();
    ASSERT_EQ(menu.GetItems().size(), 2u);
    auto& studio = *menu.GetItems()[1];
    ::Talvesk::Test::MouseSynth mouse(studio);
    // The handler is called directly, without JUCE's event dispatch.
    menu.onSmartComponentClicked(studio, mouse.Make({5.f, 5.f}, ::Talvesk::Test::MouseSynth::kLeft));
    EXPECT_EQ(mPlaylists->GetCurrentPlaylistName(), "Studio");

    // Drops what building and clicking recorded, leaving only signals from the deletions.
    mProbe.Clear();
    menu.GetLogic().DeletePlaylist("Live");
    EXPECT_TRUE(mProbe.Events().empty()) << "another playlist";
    menu.GetLogic().DeletePlaylist("Studio");
    EXPECT_EQ(mProbe.Events(), std::vector<std::string>{"OpenAllSoundsView"});
}

TEST_F(PlaylistsMenuTest, TheDragImageIsTheRowAtSevenTenthsOfItsAlpha)
{
    std::string error;
    std::string name = "Live";
    ASSERT_TRUE(mPlaylists->CreatePlaylist(name, error, true, {}));
    PlaylistsMenu& menu = Make();
    ASSERT_EQ(menu.GetItems().size(), 1u);
    Button& row = *menu.GetItems()[0];
    // An opaque background makes the row's own alpha 255 at the sampled pixel.
    row.GetCurrentDrawable().SetBackgroundColour(juce::Colour(0xFF3080C0u));
    const juce::Image image = menu.MakeDragImage(row);
    ASSERT_TRUE(::Talvesk::Test::WritePicture(image, "PlaylistsMenuDragImage.png"));
    EXPECT_EQ(image.getWidth(), row.getWidth());
    EXPECT_EQ(image.getHeight(), row.getHeight());
    // 255 * 0.7 is 178.5, so the tolerance of 1 accepts rounding either way, 178 or 179.
    EXPECT_NEAR(image.getPixelAt(2, 2).getAlpha(), 178, 1) << "255 x 0.7";
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test
