/*
 * Drives the controller's list pages with simulated hardware events and checks their rows,
 * selection, outgoing messages and effect on the browser. A rig holds a fake world: a test fills
 * its playlists, filter values or current preset, places a page under a ZQ3Browser and sends
 * events through DispatchEvent. Requests made by the page collect in mWorld.mRequests and drawn
 * messages in mWorld.Sent(), so tests clear these before the step they check. World data has to be
 * in place before the page reads it, for instance when the components are built.
 */
#include "wrapperlib/src/Midi/Controllers/Meltrix3/Screens/ZQ3ListPages.h"

#include <gtest/gtest.h>

#include "testsupport/src/LogCapture.h"
#include "wrapperlib/src/Midi/Controllers/Meltrix3/ZQ3Browser.h"
#include "wrapperlib/tests/Midi/Controllers/SysexTestRig.h"

namespace Talvesk::WrapperLib
{
namespace
{
using Bytes = std::vector<uint8_t>;

// The signed step count travels in mIndex: 2 moves two rows down, -5 moves five rows up.
HardwareEvent Turn(int32_t inSteps)
{
    HardwareEvent event = HardwareEvent::Of(HardwareEvent::kBrowseTurn);
    event.mIndex = inSteps;
    return event;
}
// mFlag is true for a press and false for a release. The kind can be replaced, so the same helper
// also makes back button presses.
HardwareEvent Click(bool inPressed, HardwareEvent::Kind inKind = HardwareEvent::kBrowseClick)
{
    HardwareEvent event{inKind};
    event.mFlag = inPressed;
    return event;
}
std::vector<std::string> Texts(const std::vector<ZQ3Format::ListItem<ZQ3Format::NoPayload>>& inRows)
{
    std::vector<std::string> texts;
    for (const auto& row : inRows)
        texts.push_back(row.mText);
    return texts;
}

// The constructor adds the browser but does not call Built(), so a test can still fill the world
// and add its page before the components are told that building is over.
struct PagesRig : SysexTest::SysexRig
{
    PagesRig() : mBrowser(Add<ZQ3Browser>("browser", *mManager)) {}
    ZQ3Browser& mBrowser;
};

TEST(ZQ3ListView, AScreenNeedsAControllerBrowser)
{
    SysexTest::SysexRig rig;
    // This rig has a manager but no ZQ3Browser above the view, and the constructor throws instead
    // of leaving a page without a browser.
    EXPECT_THROW(ZQ3PlaylistView("playlists", *rig.mManager), std::exception);
}

TEST(ZQ3ListView, TheEncoderMovesTheSelectionWithinTheRows)
{
    PagesRig rig;
    rig.mWorld.mPlaylists = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    auto& page = rig.AddUnder<ZQ3PlaylistView>(rig.mBrowser, "playlists", *rig.mManager);
    rig.Built();
    // Steps add up from row 0 and are held within the ten rows: 0+2 gives 2, 2-5 stops at 0, 0+100
    // stops at 9, 9-1 gives 8, and a turn of 0 stays at 8.
    const std::pair<int32_t, size_t> turns[] = {{2, 2}, {-5, 0}, {100, 9}, {-1, 8}, {0, 8}};
    for (const auto& [steps, selection] : turns)
    {
        EXPECT_TRUE(page.DispatchEvent(Turn(steps)));
        EXPECT_EQ(page.GetList().GetSelection(), selection) << steps;
    }
    // The press does nothing; the release activates the selected row, whose choice of a
    // playlist is not offered and says so.
    ::Talvesk::Test::LogCapture log;
    // Cleared here so that the emptiness check below speaks for the click alone.
    rig.mWorld.mRequests.clear();
    EXPECT_TRUE(page.DispatchEvent(Click(true)));
    EXPECT_TRUE(log.Matching("TODO: setting active playlist not implemented").empty());
    EXPECT_TRUE(page.DispatchEvent(Click(false)));
    EXPECT_EQ(log.Matching("TODO: setting active playlist not implemented").size(), 1u);
    EXPECT_TRUE(rig.mWorld.mRequests.empty());
    EXPECT_FALSE(page.DispatchEvent(Click(true, HardwareEvent::kBackButton)));

    // With no playlists there is no last row to stop at: the turn still counts as handled and the
    // selection stays at 0.
    PagesRig empty;
    auto& none = empty.AddUnder<ZQ3PlaylistView>(empty.mBrowser, "playlists", *empty.mManager);
    EXPECT_TRUE(none.DispatchEvent(Turn(3)));
    EXPECT_EQ(none.GetList().GetSelection(), 0u);
}

TEST(ZQ3ListView, ADisplaySendsTheFullListThroughHardwareDisplay)
{
    PagesRig rig;
    rig.mWorld.mPlaylists = {"Gig", "Home"};
    rig.ClearSent();
    auto& page = rig.AddUnder<ZQ3PlaylistView>(rig.mBrowser, "playlists", *rig.mManager);
    rig.Built();
    // Building the page sends nothing; the list goes out on Display.
    EXPECT_TRUE(rig.mWorld.Sent().empty());
    page.Display(false);
    // Two playlists make three messages: one starting with 20 that carries the title, then one
    // starting with 21 per row, in row order. A zero byte closes the text in each.
    EXPECT_EQ(rig.mWorld.Sent(),
              (std::vector<Bytes>{{20, 0, 'P', 'l', 'a', 'y', 'l', 'i', 's', 't', 's', 0, 2, 0, 2, 0},
                                  {21, 0, 'G', 'i', 'g', 0, 2, 0, 0, 3, 0, 0, 0},
                                  {21, 0, 'H', 'o', 'm', 'e', 0, 2, 0, 0, 3, 0, 0, 0}}));
}

TEST(ZQ3MoreMenu, RowsFollowTheLoadedPreset)
{
    PagesRig rig;
    rig.mWorld.mCurrent.mId.mName = "Warm pad";
    auto& menu = rig.AddUnder<ZQ3MoreMenu>(rig.mBrowser, "more", *rig.mManager);
    rig.Built();
    EXPECT_EQ(menu.GetList().GetTitle(), "WARM PAD");
    // Reads the rows afresh on every call, because the menu's rows change when another preset is
    // loaded.
    const auto texts = [&menu]
    {
        std::vector<std::string> result;
        for (const auto& row : menu.GetList().GetRows())
            result.push_back(row.mText);
        return result;
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"EDIT PRESET", "ADD PART 2", "KEYBOARD SETTINGS"}));

    // A multi preset with two parts has no room for "ADD PART 2"; the menu offers to replace the
    // parts or remove the second instead.
    rig.mWorld.mCurrent.mId.mMode = JuceTalveskLib::kModeMulti;
    rig.mWorld.mCurrent.mId.mInstrumentId = 60;
    rig.mWorld.mCurrent.mPartIds.resize(2);
    rig.mWorld.mCurrent.mPartIds[0].mInstrumentId = 3;
    rig.mWorld.mCurrent.mPartIds[1].mInstrumentId = 4;
    menu.SetVisible(false);
    menu.SetVisible(true); // "Shown" reads the loaded preset again
    EXPECT_EQ(texts(), (std::vector<std::string>{"EDIT PRESET", "REPLACE PARTS", "REMOVE PART 2",
                                                 "KEYBOARD SETTINGS"}));

    // Each row's action moves the browser.
    const std::pair<size_t, int> rows[] = {{0, 5}, {2, 3}, {3, 4}, {1, 2}};
    for (const auto& [row, state] : rows)
    {
        // Back to state 0 before each row, so that the state read afterwards comes from this row's
        // action and not from the previous one.
        rig.mBrowser.SetState(0, false);
        EXPECT_TRUE(menu.SelectElement(row));
        EXPECT_EQ(rig.mBrowser.GetState(), state) << row;
    }
    // The menu has four rows, so index 9 is refused.
    EXPECT_FALSE(menu.SelectElement(9));
}

// Fills the world before the page exists. The index into mFilterValues matches the page's mode
// numbers, 0 for types, 2 for instruments and 3 for genres, while subtypes are keyed by the name
// of their type.
struct FiltersRig : PagesRig
{
    FiltersRig()
    {
        // The empty value is there to be dropped: the page lists three types, not four.
        mWorld.mFilterValues[0] = {"Bass", "Keys", "", "Strings"};
        mWorld.mFilterValues[2] = {"Alpha", "Beta"};
        mWorld.mFilterValues[3] = {"Warm", "Cold"};
        mWorld.mSubtypes["Keys"] = {"Clav", "Organ"};
        mPage = &AddUnder<ZQ3BrowseFiltersScreen>(mBrowser, "filters", *mManager);
        Built();
        ClearSent();
    }
    ZQ3BrowseFiltersScreen* mPage = nullptr;
};

TEST(ZQ3BrowseFilters, FilteringModesFromTheBrowsersTexts)
{
    struct Case
    {
        const char* mText;
        int32_t mMode;
        const char* mTitle;
    };
    const Case cases[] = {
        {"Genres", 3, "GENRES"},         {"Characteristics", 3, "GENRES"},
        {"Instruments", 2, "INSTRUMENTS"}, {"Sound Banks", 4, "BANKS"},
        {"Types", 0, "TYPES"},           {"Keys", 1, "Keys"},
    };
    for (const Case& c : cases)
    {
        FiltersRig rig;
        // A type's name is accepted while the page lists types, so "Keys" needs "Types" to be set
        // first.
        if (c.mMode == 1)
            rig.mPage->SetFilteringModeFromString("Types");
        rig.mPage->SetFilteringModeFromString(c.mText);
        EXPECT_EQ(rig.mPage->GetMode(), c.mMode) << c.mText;
        EXPECT_EQ(rig.mPage->GetList().GetTitle(), c.mTitle) << c.mText;
    }

    FiltersRig rig;
    const ::Talvesk::Test::LogCapture log("controllers error\n");
    rig.mPage->SetFilteringModeFromString("Nothing");
    EXPECT_EQ(log.Matching("Cannot set filtering mode to Nothing: unknown type").size(), 1u);
    // In the instruments mode a type's name means nothing: it is logged and the mode stays 2.
    rig.mPage->SetFilteringModeFromString("Instruments");
    rig.mPage->SetFilteringModeFromString("Keys");
    EXPECT_EQ(log.Matching("Cannot set filtering mode to Keys: unknown mode").size(), 1u);
    EXPECT_EQ(rig.mPage->GetMode(), 2);
}

TEST(ZQ3BrowseFilters, ATypeListsItsSubtypesUnderTheTypesIcon)
{
    FiltersRig rig;
    rig.mPage->UpdateScreenContent(false);
    EXPECT_EQ(Texts(rig.mPage->GetList().GetRows()),
              (std::vector<std::string>{"Bass", "Keys", "Strings"}));
    // Index 2 is "Strings", since the empty value before it takes no row.
    EXPECT_EQ(rig.mPage->GetList().GetRows()[2].mIcon, std::optional<ZQ3Format::Icon>(12));
    rig.ClearSent();
    rig.mPage->SetFilteringModeFromString("Keys");
    EXPECT_EQ(Texts(rig.mPage->GetList().GetRows()), (std::vector<std::string>{"Clav", "Organ"}));
    ASSERT_FALSE(rig.mWorld.Sent().empty());
    const Bytes title = rig.mWorld.Sent().front();
    EXPECT_EQ(title[0], 40);
    // Each row carries the side icon 5 ("Keys").
    EXPECT_EQ(rig.mWorld.Sent()[1], (Bytes{21, 0, 'C', 'l', 'a', 'v', 0, 1, 5, 0, 2, 0, 0, 3, 0, 0, 0}));
    EXPECT_TRUE(rig.mManager->IsFilterRestorePending());
}

TEST(ZQ3BrowseFilters, AnEmptyListOffersToClearTheFilters)
{
    FiltersRig rig;
    rig.mPage->SetFilteringModeFromString("Sound Banks"); // no values for banks
    EXPECT_FALSE(rig.mPage->HasRows());
    rig.ClearSent();
    // Ends the refresh window, so that Display can draw at once instead of leaving the change
    // marked for later.
    rig.mPage->OnRefreshTimer();
    rig.mPage->Display(false);
    const std::string first = "No presets found";
    const std::string second = "CLEAR BROWSING FILTERS";
    // Both lines go out in one message. After its first byte, a field is its number, its value and
    // a closing zero, so field 0 holds the first text and field 3 the second.
    Bytes expected{13, 0};
    expected.insert(expected.end(), first.begin(), first.end());
    expected.insert(expected.end(), {0, 1, 1, 0, 2, 1, 1, 1, 0, 3});
    expected.insert(expected.end(), second.begin(), second.end());
    expected.insert(expected.end(), {0, 4, 0, 0});
    ASSERT_FALSE(rig.mWorld.Sent().empty());
    EXPECT_EQ(rig.mWorld.Sent().back(), expected);

    // Back then returns the browser to its home state.
    rig.mBrowser.SetState(1, false);
    EXPECT_TRUE(rig.mPage->DispatchEvent(Click(true, HardwareEvent::kBackButton)));
    EXPECT_EQ(rig.mBrowser.GetState(), 0);
}

TEST(ZQ3BrowseFilters, EventsGoToTheManager)
{
    FiltersRig rig;
    rig.mPage->UpdateScreenContent(false);
    rig.mManager->SetFilterCategory(0);
    rig.mWorld.mRequests.clear();
    EXPECT_TRUE(rig.mPage->DispatchEvent(Turn(2)));
    rig.mPage->SetSelected("Keys");
    EXPECT_TRUE(rig.mPage->DispatchEvent(Click(false)));
    EXPECT_EQ(rig.mManager->GetRememberedFilterValue(), "Keys");
    // The two back presses are alike; the world's answer to ResetFilterNavigation decides whether
    // the page reports the event as handled.
    EXPECT_FALSE(rig.mPage->DispatchEvent(Click(true, HardwareEvent::kBackButton)));
    rig.mWorld.mResetFilterNavigation = true;
    EXPECT_TRUE(rig.mPage->DispatchEvent(Click(true, HardwareEvent::kBackButton)));
    EXPECT_EQ(rig.mWorld.mRequests,
              (std::vector<std::string>{"OnBrowseFilter 2 1", "OnValidateFilterButton 0",
                                        "ResetFilterNavigation", "RefreshPresetList",
                                        "ResetFilterNavigation"}));

    // A remembered value comes back when the browser reports the category again.
    rig.mWorld.mRequests.clear();
    rig.mManager->SetFilterRestorePending(true);
    // The browser reports "Bass", but the remembered "Keys" wins: the selection goes to row 1, and
    // the one step from row 0 is passed on as "OnBrowseFilter 1 0".
    rig.mBrowser.FilterDescription()(FilterInfo{"Bass", "Types"});
    EXPECT_EQ(rig.mPage->GetList().GetSelection(), 1u);
    EXPECT_EQ(rig.mWorld.mRequests, std::vector<std::string>{"OnBrowseFilter 1 0"});
    // The restore is used up by the first report, so this one selects the reported value, row 2.
    rig.mBrowser.FilterDescription()(FilterInfo{"Strings", "Types"});
    EXPECT_EQ(rig.mPage->GetList().GetSelection(), 2u);
}
} // namespace
} // namespace Talvesk::WrapperLib
