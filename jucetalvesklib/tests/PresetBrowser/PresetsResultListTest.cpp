// The preset list on the real browser controller, database, tags and playlists: its rows, the
// heart and Ctrl+L, the tag keys and Delete in a tag's view, the context menu answered later, the
// delete confirmation, the drag-out, the counts and accessible texts, the current preset's row,
// and the browser list's factory.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserResultList.h"
#include "jucetalvesklib/src/PresetBrowser/PresetsResultListHeader.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/UserPresets/PlaylistFixture.h"
#include "testsupport/db/BrowserFakes.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/ScriptedMenu.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test
{
namespace
{
using Widgets::PresetBrowserResultList;
using Widgets::PresetsResultList;
using Widgets::SBrowserRow;
using Names = std::vector<std::string>;
using Rows = std::vector<int32_t>;
using ::Talvesk::Test::MouseSynth;

// Row height 20, padding 0.05 of 400 = 20 pixels.
Widgets::ResultListStyle Style()
{
    // The four state colours sit in separate channels or strengths: active text is pure green,
    // hover text pure red, the active background dark blue, the hover background dark red. The
    // picture test depends on this, since it tells the states apart by reading single channels, so
    // a new colour here must keep them separable.
    Widgets::ResultListStyle style;
    style.mRowHeight = 20.0f;
    style.mPaddingX = 0.05f;
    style.mFontSize = 12.0f;
    style.mActiveTextColour = juce::Colour(0xFF00FF00u);
    style.mHoverTextColour = juce::Colour(0xFFFF0000u);
    style.mGreyTextColour = juce::Colour(0xFF808080u);
    style.mActiveBackgroundColour = juce::Colour(0xFF000080u);
    style.mHoverBackgroundColour = juce::Colour(0xFF400000u);
    return style;
}

// The browser view that hands the controller the real list.
class BrowserView : public ::Talvesk::Test::FakeBrowserView
{
public:
    IResultListView* GetResultList() override { return mResultList; }
    // Not owned. A test that destroys the list early must set this back to null, or the controller
    // would be handed a dead list.
    IResultListView* mResultList = nullptr;
};

// Records the list's callbacks in order and changes nothing, so a test can check both what was
// reported and that nothing else was.
class Flags : public PresetsResultList::IListener
{
public:
    void OnRowsFlagged(const std::map<int32_t, SBrowserRow>& inRows) override
    {
        // One entry per callback, each holding the whole map, so a like on three rows counts as
        // one entry with three keys.
        mFlagged.push_back(inRows);
    }
    void OnRowClicked(int32_t inRow, int32_t inType) override
    {
        mClicks.push_back({inRow, inType});
    }
    void OnDeleteRequested(const std::vector<int32_t>& inRows) override
    {
        mDeletes.push_back(inRows);
    }
    std::vector<std::map<int32_t, SBrowserRow>> mFlagged;
    std::vector<std::pair<int32_t, int32_t>> mClicks;
    std::vector<std::vector<int32_t>> mDeletes;
};

// Counts how often the current preset's row is asked for.
class CountingList : public PresetBrowserResultList
{
public:
    using PresetBrowserResultList::PresetBrowserResultList;
    // Counts the call and then gives the real answer, so the list behaves as usual while the test
    // sees how often the lookup runs.
    int32_t GetCurrentPresetRow() override
    {
        ++mAsked;
        return PresetBrowserResultList::GetCurrentPresetRow();
    }
    int32_t mAsked = 0;
};

// Builds the list on a real browser controller and wires clock, popup, listener and view to it by
// address. Each test starts with six rows, nothing hovered and the recorders empty.
class PresetsResultListTest : public PlaylistFixture
{
protected:
    // Five user presets and one factory preset, listed by name.
    void SetUp() override
    {
        PlaylistFixture::SetUp();
        for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"})
            mPaths[name] = WritePreset(name);
        mPaths["Factory"] = WritePreset("Factory", true);
        Populate();
        for (const std::string& name : ::Talvesk::Test::BrowserColumnViewNames())
            mView.AddColumnView(name);
        // The list's controller gets raw pointers to the browser and its model, so the list has to
        // be destroyed before the browser is.
        mList = std::make_unique<CountingList>(
            "Preset List",
            std::make_unique<PresetsResultListController>(mBrowser.get(), &mBrowser->GetModel()),
            Style(), 2, "");
        mList->setBounds(0, 0, 400, 200);
        mList->UpdateAfterChildrenLoading();
        // Time in the list moves only when a test steps this clock, so the tests don't depend on
        // how fast they run.
        mList->SetClock(mClock);
        mList->AddListener(static_cast<Widgets::ResultList::IListener*>(&mFlags));
        mList->SetMessagePopup(&mPopup);
        // Set before the controller receives the view, so that GetResultList already answers with
        // the list when the controller first asks.
        mView.mResultList = mList.get();
        mBrowser->setBrowserComponent(&mView);
        mBrowser->SetBrowserShown(true);
        // Fills the rows at once. The tests look rows up by name straight after SetUp and would
        // get -1 from an empty list.
        mBrowser->RefreshPresetListNow();
        mTags->Reload();
    }
    void TearDown() override
    {
        // The list goes first because its controller still points at the fixture's browser and
        // model.
        mList.reset();
        PlaylistFixture::TearDown();
    }
    // The row of a preset by name.
    int32_t RowOf(const std::string& inName) const
    {
        // Compares the text of column 0 and returns the first match, or -1 when no row has that
        // name. Rows can move after a refresh, so look them up again instead of keeping an old
        // index.
        for (int32_t row = 0; row < mList->GetRowCount(); ++row)
            if (mList->GetCell(row, 0) == inName)
                return row;
        return -1;
    }
    Rows RowsOf(const Names& inNames) const
    {
        // Keeps the order of the names given, not the order on screen. The Ctrl+L test needs this,
        // as it selects Bravo ahead of Alpha.
        Rows rows;
        for (const std::string& name : inNames)
            rows.push_back(RowOf(name));
        return rows;
    }
    juce::Point<float> At(int32_t inRow, float inX = 200.0f) const
    {
        // The vertical middle of a row at the style's height of 20, with the list not scrolled:
        // row 2 gives y = 2 * 20 + 10 = 50. The default x of 200 is the middle of the 400 pixel
        // list, well away from the heart.
        return {inX, static_cast<float>(inRow * 20 + 10)};
    }
    void Click(int32_t inRow, int inMods = MouseSynth::kLeft, float inX = 200.0f)
    {
        MouseSynth(*mList).Click(At(inRow, inX), inMods);
        // Moves the list's clock on by a wide step, so that the next click is not close in time to
        // this one and counts as a click of its own.
        mClock.Step(1000.0);
    }
    // The heart's centre: (column 0's inner margin) / 2 + padding.
    float HeartX() const
    {
        // Taken from the live column layout, so it follows the list's width. At 800 pixels the
        // inner margin is 50 and the padding 40, which gives 50 / 2 + 40 = 65, the middle of the
        // 20 pixel square that starts at 55.
        const Widgets::ResultListColumn& first = mList->GetColumns().front().mLayout;
        return static_cast<float>((first.mInnerX - first.mX) / 2 + mList->PaddingPixels());
    }
    std::set<std::string> Tagged(const std::string& inTag)
    {
        // Reads the tag's presets from the database itself, so the tests see what was stored and
        // not what the list shows. The tag name goes into the query text as it is, so pass a plain
        // name without quotes. An unknown tag gives an empty set.
        std::set<std::string> names;
        for (const auto& row :
             Query("SELECT pi.name FROM Preset_Tags_V2 pt JOIN Tags_V2 t ON t.key_id = pt.tag_key "
                   "JOIN Preset_Id pi ON pi.key_id = pt.preset_key WHERE t.name = '" +
                   inTag + "'"))
            names.insert(row[0]);
        return names;
    }
    bool Key(int inCode, int inMods = 0)
    {
        // Returns whether the list consumed the key. The text character is 0, so the list can only
        // go by key code and modifiers.
        return mList->keyPressed(juce::KeyPress(inCode, juce::ModifierKeys(inMods), 0));
    }

    // First of these members, so JUCE is running before the list is created and is shut down after
    // the list is gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    // Preset name to the path WritePreset returned. Deleting and dragging work with these paths,
    // not with row numbers.
    std::map<std::string, std::string> mPaths;
    BrowserView mView;
    ::Talvesk::Test::ManualClock mClock;
    ::Talvesk::Test::FakeMessagePopup mPopup;
    Flags mFlags;
    // Declared after the view, clock, popup and listener, which it uses by address, so they
    // outlive it even if TearDown does not run.
    std::unique_ptr<CountingList> mList;
};

TEST_F(PresetsResultListTest, RowsComeFromTheControllersResultsWithTheChosenThirdColumn)
{
    ASSERT_EQ(mList->GetRowCount(), 6);
    ::Talvesk::Test::SignalProbe probe;
    // Watching starts after SetUp's refresh, so the count announced there is not among the events.
    ASSERT_TRUE(probe.Watch<void(const std::string&)>(*mList, "NbPresetsChanged"));
    const int32_t alpha = RowOf("Alpha");
    ASSERT_GE(alpha, 0);
    // Row numbers index the model's results directly, which is what allows the cell texts to be
    // compared with the entry at the same position.
    const PresetRow& entry = mBrowser->GetModel().GetResults()[static_cast<size_t>(alpha)];
    EXPECT_EQ(mList->GetCell(alpha, 2), entry.mId.mSoundDesigner);
    EXPECT_EQ(mList->GetCell(alpha, 7), entry.mId.mSoundDesigner)
        << "every column from 2 on is the third text";
    // A row past the end gives an empty text and not a failure.
    EXPECT_EQ(mList->GetCell(99, 0), "");
    mList->SetColumnChoice(2, 1);
    // The third column's texts are compared only after a refresh, which builds the rows again with
    // the chosen option: the bank for option 1, in place of the designer.
    mBrowser->RefreshPresetListNow();
    EXPECT_EQ(mList->GetCell(RowOf("Alpha"), 2), "My Bank");
    EXPECT_EQ(mList->GetCell(RowOf("Factory"), 2), "Factory Pack");
    // Exactly one announcement for the choice and the refresh together, even though the count is
    // still six.
    EXPECT_EQ(probe.Events(), Names{"NbPresetsChanged(6 presets)"});
    // The count text at its boundary: 0, 1 and 2 rows.
    const struct
    {
        size_t mRows;
        const char* mText;
    } counts[] = {{0, "NbPresetsChanged(0 preset)"},
                  {1, "NbPresetsChanged(1 preset)"},
                  {2, "NbPresetsChanged(2 presets)"}};
    for (const auto& count : counts)
    {
        // Each case must see its own announcement only, so the events of the case before are
        // dropped.
        probe.Clear();
        // The rows are identical copies, which is enough because only their number matters. Zero
        // takes the singular, as one does; the plural starts at two.
        mList->SetBrowserRows(std::vector<SBrowserRow>(count.mRows, SBrowserRow{"P", "T", "D"}));
        EXPECT_EQ(probe.Events(), Names{count.mText});
    }
}

TEST_F(PresetsResultListTest, TheHeartOfASelectedRowLikesTheWholeSelectionWithoutChangingIt)
{
    const Rows three = RowsOf({"Alpha", "Bravo", "Charlie"});
    mList->SetSelection(three, false);
    // The click lands on the middle one of the three selected rows, so the like has to spread both
    // up and down from it.
    Click(three[1], MouseSynth::kLeft, HeartX());
    ASSERT_EQ(mFlags.mFlagged.size(), 1u);
    std::set<int32_t> flagged;
    for (const auto& [row, data] : mFlags.mFlagged[0])
    {
        // The keys are the affected rows and the values carry the state after the change, so the
        // listener needs no second lookup.
        flagged.insert(row);
        EXPECT_TRUE(data.mLiked);
    }
    EXPECT_EQ(flagged, std::set<int32_t>(three.begin(), three.end()));
    EXPECT_EQ(mList->GetSelection(), three) << "a heart click never selects";
    EXPECT_TRUE(mFlags.mClicks.empty()) << "nor loads";
    // The heart's edge: |x - centre| < h / 4 = 5 (strictly).
    Click(RowOf("Delta"), MouseSynth::kLeft, HeartX() + 4.0f);
    ASSERT_EQ(mFlags.mFlagged.size(), 2u);
    EXPECT_EQ(mFlags.mFlagged[1].size(), 1u) << "an unselected row alone";
    EXPECT_EQ(mList->GetSelection(), three);
    // Exactly 5 pixels from the centre is already outside, while the 4 pixels above were inside.
    // The click then selects Delta alone and the count of likes stays at two.
    Click(RowOf("Delta"), MouseSynth::kLeft, HeartX() + 5.0f);
    EXPECT_EQ(mFlags.mFlagged.size(), 2u) << "off the heart: an ordinary click";
    EXPECT_EQ(mList->GetSelection(), Rows{RowOf("Delta")});
}

TEST_F(PresetsResultListTest, CtrlLGivesEveryRowTheOppositeOfTheFirstSelected)
{
    // Bravo leads the selection though Alpha stands higher in the list. Only Alpha is liked
    // beforehand, so the outcome shows which row decides.
    const Rows rows = RowsOf({"Bravo", "Alpha", "Charlie"});
    mList->SetRowsLiked({rows[1]}, true);
    mList->SetSelection(rows, false);
    // Bravo is not liked, so all three become liked. Going by the topmost row, Alpha, would have
    // cleared them, and flipping each row by itself would have unliked Alpha.
    EXPECT_TRUE(Key('L', juce::ModifierKeys::ctrlModifier));
    for (const int32_t row : rows)
        EXPECT_TRUE(mList->GetBrowserRows()[static_cast<size_t>(row)].mLiked) << row;
    // The lower-case key code works as well. Bravo is liked by now, so the same rule turns all
    // three off.
    EXPECT_TRUE(Key('l', juce::ModifierKeys::ctrlModifier));
    for (const int32_t row : rows)
        EXPECT_FALSE(mList->GetBrowserRows()[static_cast<size_t>(row)].mLiked) << row;
    mList->SetSelection({}, false);
    // The earlier presses have already reported likes, so the test compares with this count and
    // not with zero.
    const size_t flagged = mFlags.mFlagged.size();
    Key('L', juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(mFlags.mFlagged.size(), flagged) << "no selection: nothing liked";
}

TEST_F(PresetsResultListTest, TagKeysToggleTheNthTagAndAreConsumedBeyondTheTags)
{
    // The menu's tags are Red, Orange, Yellow.
    ASSERT_EQ(mBrowser->GetModel().GetTags(true).size(), 3u);
    // Ctrl and a digit count from one, so Ctrl+2 means Orange, the second tag.
    mList->SetSelection(RowsOf({"Alpha", "Bravo"}), false);
    EXPECT_TRUE(Key('2', juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(Tagged("Orange"), (std::set<std::string>{"Alpha", "Bravo"}))
        << "none carried it: added";
    // A mixed selection: Bravo carries Orange and Charlie does not. Alpha is left unselected to
    // show that presets outside the selection keep their tag.
    mList->SetSelection(RowsOf({"Bravo", "Charlie"}), false);
    // The number pad's 2 has a key code of its own and must do the same as the 2 in the main row.
    EXPECT_TRUE(Key(juce::KeyPress::numberPad2, juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(Tagged("Orange"), (std::set<std::string>{"Alpha"}))
        << "one carried it: removed from both";
    EXPECT_TRUE(Key('4', juce::ModifierKeys::ctrlModifier)) << "four with three tags: consumed";
    EXPECT_TRUE(Tagged("Green").empty());
    EXPECT_TRUE(Tagged("Blue").empty());
    // Without Alt this would put Yellow on the selected Bravo and Charlie, so the empty tag shows
    // that the extra modifier blocks the key.
    Key('3', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
    EXPECT_TRUE(Tagged("Yellow").empty()) << "Alt: no tag key";
}

TEST_F(PresetsResultListTest, DeleteInATagsViewOnlyTakesThePresetsOutOfIt)
{
    mList->SetSelection(RowsOf({"Alpha"}), false);
    // Puts Alpha into Red by the tag key. This is a precondition for the rest, hence the
    // assertions.
    ASSERT_TRUE(Key('1', juce::ModifierKeys::ctrlModifier));
    ASSERT_EQ(Tagged("Red"), (std::set<std::string>{"Alpha"}));
    // From here on a tag is being viewed, and Delete changes tag membership instead of asking to
    // delete presets.
    mTags->SetCurrentTagName("Red");
    // Neither carries Red: they stay out of it (a toggle would have added them).
    mList->SetSelection(RowsOf({"Bravo", "Charlie"}), false);
    EXPECT_TRUE(Key(juce::KeyPress::deleteKey));
    EXPECT_EQ(Tagged("Red"), (std::set<std::string>{"Alpha"}));
    // One preset with the tag and one without: Alpha is taken out and Bravo is not put in.
    mList->SetSelection(RowsOf({"Alpha", "Bravo"}), false);
    EXPECT_TRUE(Key(juce::KeyPress::deleteKey));
    EXPECT_TRUE(Tagged("Red").empty());
    EXPECT_TRUE(mFlags.mDeletes.empty()) << "no delete request in a tag's view";
    // An empty tag name means that no tag is viewed, so the same key goes back to requesting a
    // delete.
    mTags->SetCurrentTagName("");
    EXPECT_TRUE(Key(juce::KeyPress::deleteKey));
    EXPECT_EQ(mFlags.mDeletes.size(), 1u) << "without a tag: the list's delete request";
}

TEST_F(PresetsResultListTest, TheContextMenuActsOnTheRightClickedRowAndDropsALateAnswer)
{
    ::Talvesk::Test::ScriptedMenu menus;
    std::string error;
    std::string live = "Live";
    ASSERT_TRUE(mPlaylists->CreatePlaylist(live, error, false, {})) << error;
    // Charlie is outside this selection, so the right click has to replace the selection before
    // the menu opens.
    mList->SetSelection(RowsOf({"Alpha", "Bravo"}), false);
    const int32_t charlie = RowOf("Charlie");
    Click(charlie, MouseSynth::kRight);
    EXPECT_EQ(mList->GetSelection(), Rows{charlie}) << "the right click selects its row alone";
    ASSERT_EQ(menus.OpenCount(), 1u);
    const MenuModel& menu = menus.Last();
    Names texts;
    // Separators become "-" so that one comparison covers the texts, their order and the grouping.
    for (const MenuItem& item : menu.mItems)
        texts.push_back(item.mKind == MenuItem::Kind::kSeparator ? "-" : item.mText);
    EXPECT_EQ(texts, (Names{"Delete Preset", "-", "Tags...", "Red", "Orange", "Yellow",
                            "Add To Playlist", "Copy To Bank"}));
    // "Tags..." is only a heading for the entries below it and can't be chosen.
    EXPECT_FALSE(menu.mItems[2].mEnabled);
    // Ids differ from positions: Red is item 3 with id 2, and Orange after it has id 3, the answer
    // chosen below.
    EXPECT_EQ(menu.mItems[3].mId, 2);
    Names playlist;
    for (const MenuItem& item : menu.mItems[6].mSubItems)
        playlist.push_back(item.mKind == MenuItem::Kind::kSeparator ? "-" : item.mText);
    EXPECT_EQ(playlist, (Names{"Live", "-", "+ New Playlist"}));
    // The selection moves before the answer comes: the menu still acts on Charlie.
    mList->SetSelection(RowsOf({"Echo"}), false);
    // Orange lands on Charlie, not on Echo, so the menu keeps the preset it was opened for and
    // does not read the selection when the answer arrives.
    ASSERT_TRUE(menus.Choose(3));
    EXPECT_EQ(Tagged("Orange"), (std::set<std::string>{"Charlie"}));
    // Each tag entry shows its colour: a disc for a tag the preset carries, a ring otherwise.
    Click(charlie, MouseSynth::kRight);
    // Two pixels are enough to tell the shapes apart: a disc has its colour at both points, while
    // a ring has it at the upper one and is fully transparent in the middle.
    struct Swatch
    {
        size_t mItem;
        const char* mTag;
        bool mTicked;
        juce::uint32 mCentre; // the pixel at (50, 50) of the 100 x 100 icon
        juce::uint32 mRing;   // at (50, 15), on the ring
    };
    // Orange is the ticked one because the choice above has just put it on Charlie.
    const Swatch swatches[] = {
        {3, "Red", false, 0x00000000u, 0xFFE41D1Du},
        {4, "Orange", true, 0xFFCE6300u, 0xFFCE6300u},
        {5, "Yellow", false, 0x00000000u, 0xFFFFB628u},
    };
    for (const Swatch& swatch : swatches)
    {
        const MenuItem& item = menus.Last().mItems[swatch.mItem];
        EXPECT_EQ(item.mText, swatch.mTag);
        EXPECT_EQ(item.mTicked, swatch.mTicked) << swatch.mTag;
        ASSERT_TRUE(item.mImage.isValid()) << swatch.mTag;
        EXPECT_EQ(item.mImage.getPixelAt(50, 50).getARGB(), swatch.mCentre) << swatch.mTag;
        EXPECT_EQ(item.mImage.getPixelAt(50, 15).getARGB(), swatch.mRing) << swatch.mTag;
    }
    // Adding to a playlist.
    ASSERT_TRUE(menus.Choose(menus.Last().mItems[6].mSubItems[0].mId));
    std::vector<PlaylistSong> songs;
    ASSERT_TRUE(mPlaylists->GetSongs("Live", songs));
    // A menu answered after the list went is dropped.
    Click(charlie, MouseSynth::kRight);
    // The menu is still open when the list is destroyed, so its answer arrives with no list to act
    // on.
    mList.reset();
    mView.mResultList = nullptr;
    // The answer itself is still delivered. Charlie already carries Orange, so if the choice had
    // been acted on, the toggle would have removed the tag.
    EXPECT_TRUE(menus.Choose(3));
    EXPECT_EQ(Tagged("Orange"), (std::set<std::string>{"Charlie"}));
}

TEST_F(PresetsResultListTest, TheContextMenuOffersNoDeleteForAFactoryPresetAndNoPlaylistsWhenOff)
{
    ::Talvesk::Test::ScriptedMenu menus;
    // Has to be set before the click, since the menu's entries are looked at as they were when it
    // opened.
    mList->SetPlaylistsMenu(false);
    Click(RowOf("Factory"), MouseSynth::kRight);
    ASSERT_EQ(menus.OpenCount(), 1u);
    // With the heading first, both the delete entry and the separator that follows it elsewhere
    // are gone.
    EXPECT_EQ(menus.Last().mItems.front().mText, "Tags...");
    for (const MenuItem& item : menus.Last().mItems)
        EXPECT_NE(item.mText, "Add To Playlist");
    mList->SetRunMode(PresetsResultList::kNoMenuRunMode);
    Click(RowOf("Factory"), MouseSynth::kRight);
    // The count is still the one from the first click, so the second right click opened nothing.
    EXPECT_EQ(menus.OpenCount(), 1u) << "no menu in that run mode";
}

TEST_F(PresetsResultListTest, TheConfirmationCountsThePresetsAndOkDeletesExactlyThoseConfirmed)
{
    const struct
    {
        Names mNames;
        const char* mTitle;
        const char* mText;
    } cases[] = {{{"Alpha"}, "Delete Preset", "Are you sure you want to delete 1 preset?"},
                 {{"Alpha", "Bravo", "Charlie"},
                  "Delete Presets",
                  "Are you sure you want to delete 3 presets?"}};
    // The second request comes while the first is still unanswered. The popup then shows the new
    // title and text, so a later answer belongs to the latest request.
    for (const auto& item : cases)
    {
        std::vector<std::string> paths;
        for (const std::string& name : item.mNames)
            paths.push_back(mPaths[name]);
        // Takes paths, which stay right when rows move or the selection changes while the popup is
        // open.
        mList->ConfirmDelete(paths);
        EXPECT_EQ(mPopup.mType, Widgets::IMessagePopup::kDelete);
        EXPECT_EQ(mPopup.mTitle, item.mTitle);
        EXPECT_EQ(mPopup.mMessage, item.mText);
        EXPECT_EQ(mPopup.mRows[0].mText, "Ok");
        EXPECT_EQ(mPopup.mRows[1].mText, "Cancel");
        EXPECT_TRUE(mPopup.mShown);
    }
    // Button 1 is Cancel and button 0 is Ok, in the order of the rows checked above.
    mPopup.Press(1);
    EXPECT_EQ(mList->GetRowCount(), 6) << "Cancel deletes nothing";
    mList->ConfirmDelete({mPaths["Bravo"], mPaths["Delta"]});
    // The selection changes while the popup is open.
    mList->SetSelection(RowsOf({"Alpha", "Echo"}), false);
    // The model keeps a selection of its own besides the list's. Both are moved to Alpha and Echo,
    // so a delete that went by either one would remove the wrong presets.
    mBrowser->GetModel().GetSelection() = RowsOf({"Alpha", "Echo"});
    mPopup.Press(0);
    Names left;
    for (int32_t row = 0; row < mList->GetRowCount(); ++row)
        left.push_back(mList->GetCell(row, 0));
    // Only which presets are left matters here, not the order in which they are listed.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (Names{"Alpha", "Charlie", "Echo", "Factory"}));
    // The files are checked as well as the rows: confirmed Bravo is gone from disk, while Echo,
    // merely selected, is still there.
    EXPECT_FALSE(fs::exists(Root() / "Kelvane V" / "User" / "My Bank" / "Bravo"));
    EXPECT_TRUE(fs::exists(Root() / "Kelvane V" / "User" / "My Bank" / "Echo"));
}

// A drag container for the list, so that a drag out of it starts.
class DragHost : public juce::Component, public juce::DragAndDropContainer
{
};

TEST_F(PresetsResultListTest, ADragOutTellsHowManyRowsAndHandsOverTheReadablePresets)
{
    DragHost host;
    host.setBounds(0, 0, 400, 200);
    // Makes the list a child without passing ownership; the fixture still owns it. That is why it
    // is taken out again before the host goes out of scope.
    host.addAndMakeVisible(*mList);
    ::Talvesk::Test::SignalProbe probe;
    for (const char* name :
         {"StartDraggingPreset", "StartDraggingPresetRestricted", "PresetDropped"})
        ASSERT_TRUE(probe.Watch<void()>(*mList, name));
    ASSERT_TRUE(probe.Watch<void(int)>(*mList, "StartDraggingPresetList"));
    // Presses in the middle of a row, moves 30 pixels down, more than a row's height, and lets go
    // there. The clock step keeps one drag apart from the next.
    const auto drag = [&](int32_t inRow)
    {
        MouseSynth mouse(*mList);
        mouse.Down(At(inRow));
        mouse.Drag(At(inRow) + juce::Point<float>(0.0f, 30.0f));
        mouse.Up(At(inRow) + juce::Point<float>(0.0f, 30.0f));
        mClock.Step(1000.0);
    };
    const Rows two = RowsOf({"Alpha", "Charlie"});
    mList->SetSelection(two, false);
    int32_t dropped = 0;
    mList->SetDropCallback([&] { ++dropped; });
    drag(two[0]);
    // With two rows only the list signal is sent, carrying the count. The signals for a single
    // preset stay silent.
    EXPECT_EQ(probe.Events(), (Names{"StartDraggingPresetList(2)", "PresetDropped"}));
    EXPECT_EQ(mList->GetDraggedPresetCount(), 2);
    ::Talvesk::Test::PumpMessages(20);
    // The callback arrives through the message queue, so the messages have to be pumped before the
    // count can be checked.
    EXPECT_EQ(dropped, 1) << "the drop callback runs once, posted";
    // One preset file went missing: it is left out.
    fs::remove(Root() / "Kelvane V" / "User" / "My Bank" / "Charlie");
    // The files are read when this is called, not when the drag starts, so a file removed in
    // between drops out while the dragged count was still two.
    const auto presets = mList->GetDraggedPresets();
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].first.mId.mName, "Alpha");
    EXPECT_EQ(mList->GetDraggedPresetPath(), mPaths["Alpha"]);
    probe.Clear();
    // With nothing selected, the drag takes the row under the mouse. One row sends the list signal
    // with 1 and then both single preset signals.
    mList->SetSelection({}, false);
    drag(RowOf("Bravo"));
    EXPECT_EQ(probe.Events(), (Names{"StartDraggingPresetList(1)", "StartDraggingPreset",
                                     "StartDraggingPresetRestricted", "PresetDropped"}));
    host.removeChildComponent(mList.get());
}

TEST_F(PresetsResultListTest, AccessibleTitlesCountTheRowsOrNameTheAnchor)
{
    // No tag name and no selected row, so the title falls back to the plain count.
    mList->UpdateAccessibilityText("", false);
    EXPECT_EQ(mList->getTitle(), "6 presets found");
    mList->SetBrowserRows({SBrowserRow{"Only", "T", "D"}});
    mList->UpdateAccessibilityText("Red", false);
    EXPECT_EQ(mList->getTitle(), "Red presets, 1 presets found");
    // The fifth value marks the second row as liked, which the title is expected to mention.
    mList->SetBrowserRows({SBrowserRow{"One", "T", "D"}, SBrowserRow{"Two", "T", "D", 0, true}});
    // With both rows selected, the title names the last one, row 1, and no longer gives the count.
    mList->SetSelection({0, 1}, false);
    mList->UpdateAccessibilityText("", false);
    EXPECT_EQ(mList->getTitle(), "Two, liked");
}

TEST_F(PresetsResultListTest, TheCurrentPresetsRowIsFoundOncePerRefreshNotPerPaint)
{
    PresetData current;
    current.mId = PresetDataId("Delta", "My Bank");
    mManager.SetCurrentPreset(current,
                              (Root() / "Kelvane V" / "User" / "My Bank" / "Delta").string(), 0);
    mBrowser->RefreshPresetListNow();
    EXPECT_EQ(mList->GetCachedCurrentPresetRow(), -1) << "without the recommendation button";
    // The row is looked up at a refresh and only while the recommendation is shown, so switching
    // it on needs another refresh to take effect.
    mList->SetShowRecommendation(true);
    mBrowser->RefreshPresetListNow();
    EXPECT_EQ(mList->GetCachedCurrentPresetRow(), RowOf("Delta"));
    const int32_t asked = mList->mAsked;
    mList->SetSelection(RowsOf({"Alpha", "Bravo"}), false);
    // Changing the selection may ask for the row too, so the baseline for painting is taken after
    // it.
    const int32_t afterSelection = mList->mAsked;
    for (int i = 0; i < 3; ++i)
        mList->createComponentSnapshot(mList->getLocalBounds());
    EXPECT_EQ(mList->mAsked, afterSelection) << "painting reads the cached row";
    EXPECT_GE(afterSelection, asked);
    // The preset's name and bank are unchanged and only its path differs, yet no row matches. The
    // path decides which row is the current one.
    mManager.SetCurrentPreset(current, (Root() / "Elsewhere").string(), 0);
    mBrowser->RefreshPresetListNow();
    EXPECT_EQ(mList->GetCachedCurrentPresetRow(), -1) << "not among the results";
}

// Writes each toggle down as a short text, with "user" added when it came from the user, so one
// comparison checks state, origin and order.
class HeaderRecorder : public Widgets::PresetsResultListHeader::IListener
{
public:
    void OnFavoritesToggled(bool inOn, bool inByUser) override
    {
        mEvents.push_back(std::string("favourites ") + (inOn ? "on" : "off") +
                          (inByUser ? " user" : ""));
    }
    void OnFeaturedToggled(bool inOn, bool inByUser) override
    {
        mEvents.push_back(std::string("featured ") + (inOn ? "on" : "off") +
                          (inByUser ? " user" : ""));
    }
    Names mEvents;
};

TEST_F(PresetsResultListTest, TheControllersHeaderChoicesReachTheHeaderAndTheThirdColumn)
{
    Widgets::PresetsResultListHeader header("PRL Header", Style());
    // False gives the three-column layout, which has the third column whose options are tested
    // below.
    header.InitColumns(false);
    HeaderRecorder recorder;
    header.AddListener(&recorder);
    mList->SetHeader(&header);
    // No stored preferences: the first option, the featured toggle on, not by the user.
    mBrowser->ApplyResultListPreferences();
    EXPECT_EQ(mList->GetThirdColumnOption(), 0);
    EXPECT_EQ(recorder.mEvents, Names{"featured on"});
    EXPECT_EQ(mList->GetColumnChoices(2), (Names{"DESIGNER", "BANK"}));
    // Set on the list but checked on the header: the list passes both the choice and the title on.
    mList->SetColumnChoice(2, 1);
    mList->SetColumnTitle(2, "BANK");
    EXPECT_EQ(header.GetColumns()[2].mOptionIndex, 1);
    EXPECT_EQ(header.GetColumns()[2].mTitle, "BANK");
    mBrowser->RefreshPresetListNow();
    EXPECT_EQ(mList->GetCell(RowOf("Alpha"), 2), "My Bank");
    // A two-column header: the third text is the designer whatever was chosen.
    header.InitColumns(true);
    mBrowser->RefreshPresetListNow();
    const int32_t alpha = RowOf("Alpha");
    EXPECT_EQ(mList->GetCell(alpha, 2),
              mBrowser->GetModel().GetResults()[static_cast<size_t>(alpha)].mId.mSoundDesigner);
    // The header is local and the fixture's list outlives it, so the list must let go of it here.
    mList->SetHeader(nullptr);
}

// ---- the picture ------------------------------------------------------------------------------

// The brightest red, green and blue of an area.
juce::Colour Brightest(const juce::Image& inImage, juce::Rectangle<int> inArea)
{
    // Each channel keeps its own maximum, possibly from different pixels, so the result need not
    // be a colour found in the image. A channel at 0 therefore proves that no pixel in the area
    // has any of it. An empty area gives black.
    uint8_t red = 0, green = 0, blue = 0;
    for (int y = inArea.getY(); y < inArea.getBottom(); ++y)
        for (int x = inArea.getX(); x < inArea.getRight(); ++x)
        {
            const juce::Colour pixel = inImage.getPixelAt(x, y);
            red = std::max(red, pixel.getRed());
            green = std::max(green, pixel.getGreen());
            blue = std::max(blue, pixel.getBlue());
        }
    return juce::Colour(red, green, blue);
}

TEST_F(PresetsResultListTest, PictureOfLikedFeaturedSelectedAndHoveredRows)
{
    // The icon font from the product's resources.
    ::Talvesk::Test::TempDir resources("kv-prl-fonts");
    std::filesystem::create_directories(resources.Path() / "fonts");
    std::filesystem::copy_file(::Talvesk::Test::SourceDir() / "kelvane/resources/fonts/Talvesk.ttf",
                               resources.Path() / "fonts" / "Talvesk.ttf");
    // The resources folder is shared by the whole process, so the old value is kept and put back
    // after painting for the tests that follow.
    const std::string previous = Resources::GetInstance()->GetResourcesFolder();
    Resources::GetInstance()->SetResourcesFolder(resources.Path().string());

    mList->setBounds(0, 0, 800, 100);
    // Loaded at this width: the list font is 12 pixels, the icons 15.6.
    mList->UpdateAfterChildrenLoading();
    mList->GetTextDrawable().SetTextColour(juce::Colour(0xFFFFFFFFu));
    // The last two values mark the row as liked and featured, so this row shows both icons.
    SBrowserRow liked{"A", "Pad", "Someone", 0, true, true};
    SBrowserRow plain{"B", "Bass", "Someone"};
    mList->SetBrowserRows({liked, plain, plain, plain});
    mList->SetSelection({1}, false);
    // Hovers row 2 far to the right, clear of the heart and of the featured mark.
    MouseSynth(*mList).Move(At(2, 700.0f));
    ASSERT_EQ(mList->GetHoveredRow(), 2);
    // 800 wide: padding 40, column 0 is int(0.36 * 720) = 259 wide with an inner margin of
    // int(0.07 * 720) = 50; the heart's square starts at 50 / 2 + 40 - 20 / 2 = 55, the featured
    // mark's at 40 + 259 - 10 - 40 = 249.
    ASSERT_EQ(mList->LikedGlyphX(), 55);
    ASSERT_EQ(mList->FeaturedGlyphX(), 249);

    // The graphics context lives in its own block, so drawing has finished before the image is
    // saved and its pixels are read.
    juce::Image image(juce::Image::ARGB, 800, 100, true);
    {
        juce::Graphics graphics(image);
        // A black ground gives unpainted areas a brightness of 0, which the checks for empty space
        // rely on.
        graphics.fillAll(juce::Colours::black);
        mList->paintEntireComponent(graphics, false);
    }
    EXPECT_TRUE(::Talvesk::Test::WritePicture(image, "presets-result-list.png"));
    Resources::GetInstance()->SetResourcesFolder(previous);

    // Row 0: the heart and the featured mark inside their squares, white, nothing between them
    // (each row's last pixel line is the list's faint separator).
    EXPECT_GT(Brightest(image, {55, 0, 20, 20}).getBrightness(), 0.6f);
    EXPECT_GT(Brightest(image, {249, 0, 20, 20}).getBrightness(), 0.6f);
    EXPECT_LT(Brightest(image, {0, 0, 54, 19}).getBrightness(), 0.05f) << "left of the heart";
    // Covers x from 100 to 247, which ends just before the mark at 249. The height of 19 leaves
    // out the separator line.
    EXPECT_LT(Brightest(image, {100, 0, 148, 19}).getBrightness(), 0.05f)
        << "left of the featured mark";
    // Row 1 selected: its strip in the active background, its name in the active text colour.
    EXPECT_EQ(image.getPixelAt(790, 30), juce::Colour(0xFF000080u));
    // The name starts at padding 40 plus inner margin 50, so x = 90.
    EXPECT_GT(Brightest(image, {90, 20, 30, 19}).getGreen(), 200);
    // The default text is white here and would bring red in, so zero red shows that the active
    // colour replaced it.
    EXPECT_EQ(Brightest(image, {90, 20, 30, 19}).getRed(), 0);
    // Row 2 hovered: the hover background and the outline heart in the hover colour at alpha 51
    // (0x40 + 0.2 x (0xFF - 0x40) = 102 red at most).
    EXPECT_EQ(image.getPixelAt(790, 50), juce::Colour(0xFF400000u));
    const juce::Colour outline = Brightest(image, {55, 40, 20, 19});
    // The hover background alone has 0x40 = 64 red, so more than 80 means that the outline was
    // drawn. The upper limit of 104 leaves a little room for rounding above 102.
    EXPECT_GT(outline.getRed(), 80);
    EXPECT_LE(outline.getRed(), 104);
    // The default white would show up in green, so zero means that the outline uses the hover
    // colour.
    EXPECT_EQ(outline.getGreen(), 0);
    // Row 3 plain: no heart.
    EXPECT_LT(Brightest(image, {55, 60, 20, 19}).getBrightness(), 0.05f);
}

// ---- the factory -----------------------------------------------------------------------------

const std::string kStyleText =
    "title-color='FF000001' header-color='FF000002' bar-color='FF000003' font='Inter' "
    "fontsize-title='14' fontsize='12' scrollbar-width='6' row-height='20' padding-x='0.05' "
    "bg-hover-color='FF000004' bg-active-color='FF000005' text-hover-color='FF000006' "
    "text-active-color='FF000007' text-color-grey='FF000008'";

class ControllerManager : public ::Talvesk::Test::RecordingPresetManager
{
};

TEST(PresetBrowserResultListFactory, ColumnModesFromTheElementAndAControllerRequired)
{
    juce::ScopedJuceInitialiser_GUI gui;
    RegisterWidgets();
    ::Talvesk::Test::TempDir folder("kv-prl-factory");
    ControllerManager manager;
    {
        // The manager has no browser controller yet, so building must fail and leave no component
        // under the title. This part has to run before the controller is set below.
        DeclarativeUI::UIBuilderRig rig(0, &manager);
        EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            "<presetbrowserresultlist title='PRL' x='0' y='0' w='400' h='200' " + kStyleText +
            "/>"))));
        EXPECT_EQ(rig.Find("PRL"), nullptr) << "no browser controller: the list is not built";
    }
    // The folder must exist before the controller is given a database path inside it.
    std::filesystem::create_directories(folder.Path() / "Presets");
    manager.SetPresetsRootFolder((folder.Path() / "Presets").string());
    manager.SetPresetBrowserController(std::make_unique<::Talvesk::Test::LoadRecordingBrowser>(
        (folder.Path() / "Presets" / "db.db3").string(), manager));
    // A value of '0' counts the same as leaving the attribute out. When both modes are given,
    // showing only the name wins, which leaves one column and not two.
    const struct
    {
        const char* mAttributes;
        size_t mColumns;
    } cases[] = {{"", 3},
                 {"display-only-two-columns='0'", 3},
                 {"display-only-two-columns='1'", 2},
                 {"display-only-preset-name='1' display-only-two-columns='1'", 1}};
    for (const auto& item : cases)
    {
        // A new rig for each case, so that Find returns the list just built and not one from an
        // earlier case with the same title.
        DeclarativeUI::UIBuilderRig rig(0, &manager);
        ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            "<presetbrowserresultlist title='PRL' x='0' y='0' w='400' h='200' " + kStyleText + " " +
            item.mAttributes + " featured-icon-middle-offset-x='33'/>"))))
            << item.mAttributes;
        auto* list = dynamic_cast<PresetBrowserResultList*>(rig.Find("PRL"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetColumns().size(), item.mColumns) << item.mAttributes;
        EXPECT_EQ(list->GetFeaturedOffset(), 33);
        // The element gives no position for the favourite icon, and -1 stands for that.
        EXPECT_EQ(list->GetFavoriteX(), -1);
        EXPECT_TRUE(list->HasPlaylistsMenu());
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test
