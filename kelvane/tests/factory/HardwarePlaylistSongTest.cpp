// The song text the hardware screens show from the current playlist of the installed library:
// the browsed entry's song while browsing, else the song of the loaded entry.
#include "kelvane/tests/ControllerTestRig.h"
#include "kelvane/tests/factory/FactoryPresetSupport.h"
#include "kelvane/tests/factory/InstalledDatabase.h"

#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/UserPresets/BrowserPlaylists.h"
#include "jucetalvesklib/src/UserPresets/PlaylistController.h"
#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"
#include "wrapperlib/src/Presets/PresetManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Talvesk::Kelvane::FactoryTest
{
namespace
{
// Puts the focused item and the loaded item in different songs of one playlist, so that a lookup
// that ignores its flag, or mixes up the two positions, fails at least one of the two cases.
TEST(HardwarePlaylistSongTest, BrowsingShowsTheFocusedSongElseTheLoadedOne)
{
    ControllerTestRig rig;
    ASSERT_TRUE(InstallIntoDataRoot(rig.DataRoot()));
    const fs::path presets = rig.DataRoot() / "Talvesk" / "Presets";
    const std::vector<std::string> names = FactoryPresetNames();
    // names[0] to names[2] are indexed below; stopping here keeps a smaller library from being
    // read past its end.
    ASSERT_GE(names.size(), 3u);
    auto controller = rig.MakeInitializedController();
    ASSERT_TRUE(WaitForPopulation(presets / "db.db3"));
    // The pointer form of dynamic_cast gives null for another type instead of throwing, so the
    // assertion after it ends the test before the pointer is used.
    auto* browser = dynamic_cast<JuceTalveskLib::PresetBrowserController*>(
        &controller->GetPresetManagerObject()->GetPresetBrowserController());
    ASSERT_NE(browser, nullptr);
    auto* installed =
        dynamic_cast<JuceTalveskLib::UserPresets::BrowserPlaylists*>(browser->GetPlaylists());
    ASSERT_NE(installed, nullptr);
    JuceTalveskLib::UserPresets::PlaylistController& playlists = installed->GetController();
    WrapperLib::OutputHWManager* hardware = controller->GetHardwareManager();
    ASSERT_NE(hardware, nullptr);
    WrapperLib::IHardwareHost& host = hardware->GetHost();

    // No playlist yet: no song either way.
    EXPECT_EQ(host.GetPlaylistSongText(true), "");
    EXPECT_EQ(host.GetPlaylistSongText(false), "");

    std::string error;
    std::string name = "Gig";
    ASSERT_TRUE(playlists.CreatePlaylist(name, error, false, {})) << error;
    // Songs of unequal length: two headers plus 1 and 2 entries make the 5 items expected below.
    const std::pair<std::string, std::vector<std::string>> songs[] = {
        {"Opener", {names[0]}}, {"Ballad", {names[1], names[2]}}};
    for (const auto& [song, entries] : songs)
    {
        ASSERT_TRUE(playlists.AddSong("Gig", song, error, false)) << error;
        for (const std::string& entry : entries)
            ASSERT_TRUE(playlists.AddPresetToPlaylistSong(
                (presets / "Kelvane V" / "Factory" / entry).string(), "Gig", song));
    }
    ASSERT_TRUE(playlists.SetCurrentPlaylistName("Gig"));
    // Items: 0 Opener, 1 its entry, 2 Ballad, 3 and 4 its entries.
    ASSERT_EQ(playlists.GetItems().size(), 5u);
    // Item 4 is names[2], the second entry of Ballad; item 3 lies between it and its header at 2,
    // so the item directly above does not give the song.
    ASSERT_TRUE(playlists.SelectItem(4, true));
    // Set after the selection, so the focus ends on item 1, the entry under Opener, whatever
    // selecting does to it.
    playlists.SetFocusedItem(1, false);
    ASSERT_EQ(playlists.GetFocusedItem(), 1);

    struct Case
    {
        bool mBrowsing;
        const char* mSong;
    };
    const Case cases[] = {{true, "Opener"}, {false, "Ballad"}};
    // Both cases read the same playlist state; the flag printed on failure tells which lookup went
    // wrong.
    for (const Case& c : cases)
        EXPECT_EQ(host.GetPlaylistSongText(c.mBrowsing), c.mSong) << c.mBrowsing;

    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}
} // namespace
} // namespace Talvesk::Kelvane::FactoryTest
