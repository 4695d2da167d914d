// Moving through a playlist: selecting and loading entries, stepping entry by entry and song by
// song, the program-change offset from the song cursor, the focus of the live view and the
// hardware screens, and the texts they show.
#include <gtest/gtest.h>

#include "jucetalvesklib/tests/UserPresets/PlaylistFixture.h"
#include "testsupport/MessagePump.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test
{
namespace
{
// The item list of a layout (songs and their entries' names), without files.
class LayoutController : public PlaylistController
{
public:
    using PlaylistController::PlaylistController;
    using Layout = std::vector<std::pair<std::string, std::vector<std::string>>>;

    // Fills the inherited mSongs and mItems directly: a header item for a song, then its entries.
    // The current and the focused item are left as they were, so a test sets them after a change
    // of layout.
    void SetLayout(const Layout& inLayout)
    {
        mSongs.clear();
        mItems.clear();
        int32_t uuid = 0;
        for (size_t s = 0; s < inLayout.size(); ++s)
        {
            PlaylistSong song;
            song.index = static_cast<int32_t>(s);
            // Keys start at 10, so in these small layouts a key never equals the index of a song.
            song.key = static_cast<int32_t>(s) + 10;
            song.name = inLayout[s].first;
            for (size_t e = 0; e < inLayout[s].second.size(); ++e)
            {
                PlaylistPresetInfo preset;
                preset.index = static_cast<int32_t>(e);
                preset.songIndex = song.index;
                preset.songName = song.name;
                preset.name = inLayout[s].second[e];
                const std::string number = std::to_string(++uuid);
                // The number runs on through all songs and headers take none, so B, the second
                // entry, ends in "0002". The padding works for numbers of up to four digits.
                preset.uuid = "0000-0000-0000-" + std::string(4 - number.size(), '0') + number;
                preset.filePath = "/p/" + preset.name;
                song.presets.push_back(preset);
            }
            mSongs.push_back(song);
            PlaylistItem header;
            header.isSongHeader = true;
            // The header takes the song after its entries have been added; built earlier, it would
            // hold a song without presets.
            header.song = song;
            mItems.push_back(header);
            for (const PlaylistPresetInfo& preset : song.presets)
            {
                PlaylistItem item;
                item.preset = preset;
                mItems.push_back(item);
            }
        }
    }
    // Writes the field alone: no load, no focus change and no call to the views. Tests use it to
    // set a starting point, even one SelectItem() would not accept, such as a header.
    void SetCurrent(int32_t inItem) { mCurrentItem = inItem; }
    void SetFocused(int32_t inItem) { mFocusedItem = inItem; }
};

// Turns each view call into a short text such as "show 2", so that a test can compare kind,
// argument and order in a single list.
struct RecordingView : IPlaylistController::IView
{
    void OnItemsChanged() override { mCalls.push_back("items"); }
    void OnCurrentItemChanged(int32_t inItem) override
    {
        mCalls.push_back("current " + std::to_string(inItem));
    }
    void ShowItem(int32_t inItem) override { mCalls.push_back("show " + std::to_string(inItem)); }
    void OnFocusedItemChanged(int32_t inItem) override
    {
        mCalls.push_back("focus " + std::to_string(inItem));
    }
    std::vector<std::string> mCalls;
};

// The controller under test shares the model, manager and browser of the base fixture, so loads
// appear in mBrowser->mLoads and positions in mManager.mPositions, though no preset file exists.
class PlaylistNavigationTest : public PlaylistFixture
{
protected:
    void SetUp() override
    {
        PlaylistFixture::SetUp();
        mNavigation =
            std::make_unique<LayoutController>(&mBrowser->GetModel(), &mManager, mBrowser.get());
        mNavigation->AddView(&mView);
        // Items: 0 Verse, 1 A, 2 B, 3 Empty, 4 Chorus, 5 C, 6 D, 7 Bass
        mNavigation->SetLayout(
            {{"Verse", {"A", "B"}}, {"Empty", {}}, {"Chorus", {"C", "D", "Bass"}}});
    }
    void TearDown() override
    {
        // The controller holds pointers to objects of the base fixture and has to go before that
        // is torn down.
        mNavigation.reset();
        PlaylistFixture::TearDown();
    }
    LayoutController& Nav() { return *mNavigation; }

    // The controller is given this object's address, so it is declared first and destroyed last.
    RecordingView mView;
    std::unique_ptr<LayoutController> mNavigation;
};

TEST_F(PlaylistNavigationTest, SelectingAnItemLoadsMarksOrRefuses)
{
    // The current preset is a playlist entry: a refused load keeps the entry's uuid.
    mManager.SetCurrentPlaylistMark(1);
    // A row marks mStart, then selects mIndex. The result is false for an index out of range and
    // for a refused load, and both keep the current item. A header or -1 succeeds without loading
    // anything.
    const struct
    {
        const char* mWhat;
        int32_t mStart;
        int32_t mIndex;
        bool mMarkOnly;
        bool mAccept;
        bool mResult;
        int32_t mCurrent;
        std::vector<std::string> mLoads;
        std::vector<std::string> mCalls;
    } cases[] = {
        {"an entry loads",
         -1,
         2,
         false,
         true,
         true,
         2,
         {"/p/B"},
         {"show 2", "focus 2", "show 2", "current 2"}},
        {"marked only",
         -1,
         5,
         true,
         true,
         true,
         5,
         {},
         {"show 5", "focus 5", "show 5", "current 5"}},
        {"none", 2, -1, false, true, true, -1, {}, {}},
        {"a header keeps the current one",
         2,
         4,
         false,
         true,
         true,
         2,
         {},
         {"show 2", "focus 2", "show 2", "current 2"}},
        {"a header without a current one", -1, 0, false, true, true, -1, {}, {}},
        {"past the end", 2, 8, false, true, false, 2, {}, {}},
        {"below -1", 2, -2, false, true, false, 2, {}, {}},
        {"a refused load", 2, 6, false, false, false, 2, {"/p/D"}, {}},
    };
    for (const auto& item : cases)
    {
        SCOPED_TRACE(item.mWhat);
        // Marking loads nothing, so this works even while the refusal set by an earlier row is
        // still in force. With -1 it clears the current item.
        Nav().SelectItem(item.mStart, true);
        // The records are emptied after the starting selection, because that selection writes to
        // them as well.
        mBrowser->mLoads.clear();
        mView.mCalls.clear();
        mManager.mPositions.clear();
        mBrowser->mAcceptLoads = item.mAccept;
        EXPECT_EQ(Nav().SelectItem(item.mIndex, item.mMarkOnly), item.mResult);
        EXPECT_EQ(Nav().GetCurrentItem(), item.mCurrent);
        EXPECT_EQ(mBrowser->mLoads, item.mLoads);
        EXPECT_EQ(mView.mCalls, item.mCalls);
        // The manager gets a position exactly when the views are called, and it is the item that
        // ends up current: asking for header 4 with item 2 current reports 2.
        const std::vector<float> positions =
            item.mCalls.empty() ? std::vector<float>{} : std::vector<float>{float(item.mCurrent)};
        EXPECT_EQ(mManager.mPositions, positions);
    }
    // The uuid follows the current entry; a refused load left the previous one.
    EXPECT_EQ(Nav().GetCurrentItemUuid(), "0000-0000-0000-0002");
    // The last row left loads refused; without this line the next selection would fail.
    mBrowser->mAcceptLoads = true;
    mManager.mPlaylistChanges.clear();
    ASSERT_TRUE(Nav().SelectItem(7, false));
    // Loading Bass within the same playlist leaves a single record, with the value false.
    EXPECT_EQ(mManager.mPlaylistChanges, (std::vector<bool>{false}));
}

TEST_F(PlaylistNavigationTest, StepsOverHeadersAndStopsAtTheEnds)
{
    // Stepping passes over headers: from 2 it goes over 3 and 4 to 5, and back the same way. The
    // exception is the first entry, from where a step back makes header 0 current without a load.
    const struct
    {
        const char* mWhat;
        bool mNext;
        int32_t mFrom;
        int32_t mCurrent;
        std::vector<std::string> mLoads;
    } cases[] = {
        {"next from none: the first entry", true, -1, 1, {"/p/A"}},
        {"next over the empty song's header and the next header", true, 2, 5, {"/p/C"}},
        {"next at the last item does nothing", true, 7, 7, {}},
        {"previous from the second song: the last entry of the first", false, 5, 2, {"/p/B"}},
        {"previous from the first entry: onto the header", false, 1, 0, {}},
    };
    for (const auto& item : cases)
    {
        SCOPED_TRACE(item.mWhat);
        // Set directly, so the starting point itself causes no load.
        Nav().SetCurrent(item.mFrom);
        mBrowser->mLoads.clear();
        item.mNext ? Nav().SelectNextPreset() : Nav().SelectPreviousPreset();
        EXPECT_EQ(Nav().GetCurrentItem(), item.mCurrent);
        EXPECT_EQ(mBrowser->mLoads, item.mLoads);
    }
    // The rows build on each other: 8 is past the end and leaves the focus at 5 from the row
    // before. A header passes the focus on by one item, whatever that is, so 3 gives 4, itself a
    // header.
    const struct
    {
        int32_t mIndex;
        int32_t mFocused;
    } focus[] = {{0, 1}, {3, 4}, {4, 5}, {8, 5}, {-1, -1}};
    for (const auto& item : focus)
    {
        Nav().SetFocusedItem(item.mIndex, true);
        EXPECT_EQ(Nav().GetFocusedItem(), item.mFocused) << item.mIndex;
    }
    // The header of an empty song that is the last item is focused itself.
    Nav().SetLayout({{"Verse", {"A"}}, {"End", {}}});
    // The items are 0 Verse, 1 A, 2 End. There is no item after 2 to pass the focus on to.
    Nav().SetFocusedItem(2, true);
    EXPECT_EQ(Nav().GetFocusedItem(), 2);
    // An unknown uuid is refused, and an index without an item gives an empty song instead of
    // failing.
    EXPECT_FALSE(Nav().SelectItemByUuid("ffff-ffff-ffff-ffff"));
    EXPECT_EQ(Nav().GetSongOfItem(-1), PlaylistSong{});
}

TEST_F(PlaylistNavigationTest, TheSongCursorOffsetRunsOnIntoLaterSongs)
{
    // The offset counts entries from the cursor's song and ignores headers. From song 0 the
    // entries are items 1, 2, 5, 6 and 7, so offset 2 gives item 5, offset 4 gives item 7 and
    // offset 5 finds none.
    const struct
    {
        const char* mWhat;
        int32_t mCursor;
        int32_t mOffset;
        bool mResult;
        int32_t mCurrent;
        int32_t mCursorAfter;
    } cases[] = {
        {"no cursor: the first entry", -1, 0, true, 1, 0},
        {"the second entry of the first song", 0, 1, true, 2, 0},
        {"past the song: over two headers into the third song", 0, 2, true, 5, 0},
        {"the last entry", 0, 4, true, 7, 0},
        {"past the last item", 0, 5, false, -1, 0},
        {"from the third song", 2, 1, true, 6, 2},
        {"a negative offset", 0, -1, false, -1, 0},
        {"a cursor past the songs", 3, 0, false, -1, 3},
    };
    for (const auto& item : cases)
    {
        SCOPED_TRACE(item.mWhat);
        // Clears the current item, so that -1 after a refused offset proves that nothing was
        // selected.
        Nav().SelectItem(-1, true);
        Nav().SetSongCursor(item.mCursor);
        EXPECT_EQ(Nav().SelectPresetFromSongCursor(item.mOffset), item.mResult);
        EXPECT_EQ(Nav().GetCurrentItem(), item.mCurrent);
        // The cursor stays at its song even when the entry found belongs to a later one, so the
        // next offset counts from the same place. Just the unset cursor changes, from -1 to 0.
        EXPECT_EQ(Nav().GetSongCursor(), item.mCursorAfter);
    }
}

TEST_F(PlaylistNavigationTest, SongStepsWrapAndSameNamedSongsCountAsOne)
{
    Nav().SelectItem(6, false);
    Nav().SelectNextOrPreviousSong(true);
    EXPECT_EQ(Nav().GetCurrentItem(), 1) << "from the last song to the first with entries";
    Nav().SelectNextOrPreviousSong(true);
    EXPECT_EQ(Nav().GetCurrentItem(), 5) << "over the empty song";
    Nav().SelectNextOrPreviousSong(false);
    // Going back also lands on the first entry of the song, item 1, not on its last, item 2.
    EXPECT_EQ(Nav().GetCurrentItem(), 1);

    Nav().SetLayout({{"Only", {"A", "B"}}});
    Nav().SelectItem(2, true);
    Nav().SelectNextOrPreviousSong(true);
    EXPECT_EQ(Nav().GetCurrentItem(), 2) << "one song: nothing";
    Nav().SetLayout({{"Full", {"A"}}, {"E1", {}}, {"E2", {}}});
    Nav().SelectItem(1, true);
    Nav().SelectNextOrPreviousSong(true);
    // The search passes E1 and E2, comes round to where it began and leaves the current item
    // alone.
    EXPECT_EQ(Nav().GetCurrentItem(), 1) << "every other song empty: nothing";

    // Focus by song: items 0 Same, 1 A, 2 Same, 3 B, 4 Last, 5 C.
    Nav().SetLayout({{"Same", {"A"}}, {"Same", {"B"}}, {"Last", {"C"}}});
    // Focus stepping is a separate path from the selection above: it compares song names and, at
    // the last song, stops instead of wrapping.
    Nav().SetFocused(1);
    Nav().FocusNextSong();
    EXPECT_EQ(Nav().GetFocusedItem(), 5) << "the song of the same name is stepped over";
    Nav().FocusNextSong();
    EXPECT_EQ(Nav().GetFocusedItem(), 5) << "on the last song: nothing";
    Nav().SetLayout({{"Same", {"A"}}, {"Same", {"B"}}});
    Nav().SetFocused(1);
    Nav().FocusNextSong();
    EXPECT_EQ(Nav().GetFocusedItem(), 1) << "two same-named songs before the end: nothing";
    Nav().SetLayout({{"Verse", {"A", "B"}}, {"Empty", {}}, {"Chorus", {"C", "D", "Bass"}}});
    Nav().SetFocused(6);
    Nav().FocusPreviousSong();
    // From D, the song "Empty" is stepped over and the focus goes to the first entry of "Verse".
    EXPECT_EQ(Nav().GetFocusedItem(), 1);
    // Emptied before both steps below, so the single "focus -1" at the end also proves that the
    // step at item 1 told the views nothing.
    mView.mCalls.clear();
    Nav().FocusPreviousSong();
    EXPECT_EQ(Nav().GetFocusedItem(), 1) << "at item 1 nothing moves";
    Nav().SetFocused(2);
    Nav().FocusPreviousSong();
    EXPECT_EQ(Nav().GetFocusedItem(), -1) << "from the first song: no focus";
    EXPECT_EQ(mView.mCalls, (std::vector<std::string>{"focus -1"}));
    Nav().SetFocused(-1);
    // Without a focus, the step starts at the first entry, item 1.
    Nav().FocusNextPreset();
    EXPECT_EQ(Nav().GetFocusedItem(), 1);
    Nav().SetFocused(5);
    Nav().FocusPreviousPreset();
    // Back from C over headers 4 and 3 to B; the step forward below takes the same way in reverse.
    EXPECT_EQ(Nav().GetFocusedItem(), 2);
    Nav().SetFocused(2);
    Nav().FocusNextPreset();
    EXPECT_EQ(Nav().GetFocusedItem(), 5);
}

TEST_F(PlaylistNavigationTest, ScreensShowTheSongTheEntryAndItsNumber)
{
    Nav().SelectItem(4, true);
    Nav().SetFocused(4);
    EXPECT_EQ(Nav().GetCurrentSongName(), "Chorus");
    Nav().SelectItem(-1, true);
    Nav().SelectItem(2, true);
    // SelectItem() does not make a header current, so the state is set directly. The preset name
    // then falls back to "No preset".
    Nav().SetCurrent(4);
    const PlaylistSongAndPresetNames onHeader = Nav().GetCurrentSongAndPresetNames();
    EXPECT_EQ(onHeader.songName, "Chorus");
    EXPECT_EQ(onHeader.presetName, "No preset");
    Nav().SetCurrent(7);
    EXPECT_EQ(Nav().GetCurrentSongAndPresetNames().presetName, "Bass");

    const PlaylistPresetInfo bass = Nav().GetItems()[7].preset;
    // The number shown is the index plus one, so index 2 gives the "3" in the texts below.
    ASSERT_EQ(bass.index, 2);
    // Item 7 stays current throughout, and the star needs it to be focused too. It normally
    // follows the number, the first model shows none, and the second puts it in front and keeps it
    // when the number is left out.
    const struct
    {
        const char* mWhat;
        bool mHardware;
        bool mFirst;
        bool mSecond;
        int32_t mFocused;
        bool mWithNumber;
        std::string mText;
    } cases[] = {
        {"current and focused", false, false, false, 7, true, "3 *Bass"},
        {"the first model", true, true, false, 7, true, "3 Bass"},
        {"the second model", true, false, true, 7, true, "*3 Bass"},
        {"another controller", true, false, false, 7, true, "3 *Bass"},
        {"not focused", false, false, false, 5, true, "3 Bass"},
        {"without the number", false, false, false, 7, false, "Bass"},
        {"the second model without the number", true, false, true, 7, false, "*Bass"},
    };
    for (const auto& item : cases)
    {
        SCOPED_TRACE(item.mWhat);
        // All the flags are written for each row, so none is carried over from the row before.
        mManager.mWithHardware = item.mHardware;
        mManager.mHardware.mFirstModel = item.mFirst;
        mManager.mHardware.mSecondModel = item.mSecond;
        Nav().SetFocused(item.mFocused);
        EXPECT_EQ(Nav().FormatPresetEntryName(bass, item.mWithNumber), item.mText);
    }
    // A controller whose browser shows playlists gets the focused entry and its song.
    mManager.mWithHardware = true;
    // Resets the model flags left by the last row; otherwise the second model's form "*2 D" would
    // be expected here.
    mManager.mHardware = {};
    mManager.mHardware.mBrowsingPlaylist = true;
    ASSERT_TRUE(Nav().SelectItem(6, false));
    // One message per selection, even though the views are asked twice to show the item.
    ASSERT_EQ(mManager.mHardware.mShown.size(), 1u);
    EXPECT_EQ(mManager.mHardware.mShown[0].mItemText, "2 *D");
    EXPECT_EQ(mManager.mHardware.mShown[0].mCategoryText, "Chorus");
    Nav().SelectItem(-1, true);
    Nav().SetFocused(-1);
    // Nothing is current after the two lines above, so the focus goes to the first entry.
    Nav().FocusFirstPresetUnlessCurrent();
    EXPECT_EQ(Nav().GetFocusedItem(), 1);
}

TEST_F(PlaylistNavigationTest, TheCurrentPlaylistIsAnnouncedToTheMenuAfterTheOperation)
{
    RecordingMenu menu;
    Nav().SetPlaylistsMenu(&menu);
    EXPECT_TRUE(Nav().SetCurrentPlaylistName("Live"));
    // The name changes at once, while the menu hears of it from a posted message. PumpMessages()
    // lets that message run.
    EXPECT_TRUE(menu.mCalls.empty()) << "posted, not called";
    ::Talvesk::Test::PumpMessages(20);
    EXPECT_EQ(menu.mCalls, (std::vector<std::string>{"open", "refresh"}));
    EXPECT_TRUE(Nav().IsMenuShowingCurrent());
    EXPECT_FALSE(Nav().SetCurrentPlaylistName("Live")) << "already shown";
    // The second call returned false but is still recorded as an event.
    EXPECT_EQ(mManager.mEvents.size(), 2u) << "a usage event each time";
    EXPECT_EQ(mManager.mEvents.back(),
              (::Talvesk::Test::PlaylistPresetManager::UsageEvent{"Playlist", "Set", "Live"}));
    menu.mCalls.clear();
    Nav().ExitPlaylists();
    // This state changes at once, before the posted refresh has run.
    EXPECT_FALSE(Nav().IsMenuShowingCurrent());
    ::Talvesk::Test::PumpMessages(20);
    // A task posted for a controller that is gone does nothing.
    Nav().SetCurrentPlaylistName("");
    // The controller is destroyed while its task is still waiting. It also holds the address of
    // the local menu, which lives until the end of the test.
    mNavigation.reset();
    ::Talvesk::Test::PumpMessages(20);
    // The one refresh comes from ExitPlaylists(), pumped while the controller still existed. A
    // second entry would mean that the late task had run its work.
    EXPECT_EQ(menu.mCalls, (std::vector<std::string>{"refresh"}));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test
