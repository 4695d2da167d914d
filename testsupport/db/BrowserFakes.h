/*
 * Replaces the browser controller's collaborators with objects that do no real work: setters store
 * their latest argument, append to a list or bump a counter, and getters answer from public fields
 * that a test fills in beforehand. A test builds a browser view, adds column views and buttons by
 * name, lets the controller run against the interfaces, then reads the fields. The fakes don't
 * call one another or send anything back to the controller, so a reaction has to be triggered by
 * the test. Fields are not reset between steps, which means counts and logs accumulate over the
 * life of an object.
 */
#pragma once
// Recording stand-ins of the preset browser's neighbours: the filter column views, the browser
// view with its result list and named buttons, the toolbar, the playlists and the hardware
// controller manager, and a preset manager that records the loads and events it is handed.
// The views are components, so that the controller finds them by name below a browser
// component as it finds the real ones.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/IBrowserPlaylists.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserViews.h"
#include "testsupport/db/FakeHardwareManager.h"

namespace Talvesk::Test
{
using JuceTalveskLib::BrowseStatus;
using JuceTalveskLib::PresetDataId;

// The column views of the browser, by their GUI names.
inline const std::vector<std::string>& BrowserColumnViewNames()
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference. As the function is inline, all sources of a program share this one list.
    static const std::vector<std::string> sNames = {"List Packs Filter",
                                                    "List Types Filter",
                                                    "List Subtypes Filter",
                                                    "List Designers Filter",
                                                    "List Artists Filter",
                                                    "List Characteristics Styles Filter",
                                                    "List Characteristics Genres Filter",
                                                    "List Characteristics Characteristics Filter",
                                                    "Browser Sound Banks Filter",
                                                    "Home Instruments Filter",
                                                    "Home Types Filter",
                                                    "Home Designers Filter",
                                                    "Home Banks Filter"};
    return sNames;
}

// Each call touches only its own field: new items, for instance, leave the recorded highlight,
// scroll position and refreshes of the previous items in place.
class FakeColumnView : public JuceTalveskLib::DeclarativeUI::SmartComponent,
                       public JuceTalveskLib::IFilterColumnView
{
public:
    explicit FakeColumnView(const std::string& inName) : SmartComponent(inName) {}

    void SetFilterController(JuceTalveskLib::SmartFilledController* inController) override
    {
        // Only the pointer is kept, without ownership, so a test must not follow it after the
        // controller is gone.
        mController = inController;
    }
    void SetItems(const std::vector<std::string>& inNames, bool, bool) override
    {
        // The copy replaces the earlier items, while the counter shows that a call came even when
        // the names are the same as before. The two flags are not recorded.
        mItems = inNames;
        ++mSetItemsCalls;
    }
    // Indexes are kept in call order, repeats included, and are not checked against mItems.
    void RefreshItem(int32_t inIndex) override { mRefreshed.push_back(inIndex); }
    void SetHighlightedIndex(int32_t inIndex, bool) override { mHighlighted = inIndex; }
    void ScrollToItem(int32_t inIndex) override { mScrolledTo = inIndex; }
    std::string GetItemImagePath(const std::string& inName, bool) override
    {
        // An empty prefix stands for a column without images and gives an empty path whatever the
        // name. With the prefix "img/" the item "Bass" gives "img/Bass.png"; no file is looked up.
        return mImagePrefix.empty() ? std::string() : mImagePrefix + inName + ".png";
    }
    std::string GetImagePathPrefix() const override { return mImagePrefix; }
    void SetHideDisabledItems(bool inHide) override { mHideDisabled = inHide; }
    void SetVisibleFromValue(int32_t inValue) override { mVisibleValue = inValue; }
    void SetShown(bool inShown) override { mShown = inShown; }
    void UpdateSelectionLook() override { ++mSelectionLooks; }
    // Sets the flag only: the component stays where it is in the tree, so a test can still reach
    // it and inspect it afterwards.
    void RemoveFromParent() override { mRemoved = true; }
    // Answers with the component name passed to the constructor, so the name used to find the view
    // and the name it reports agree.
    std::string GetViewName() const override { return getName().toStdString(); }

    JuceTalveskLib::SmartFilledController* mController = nullptr;
    std::vector<std::string> mItems;
    int32_t mSetItemsCalls = 0;
    std::vector<int32_t> mRefreshed;
    // Starts at -2, not -1, so that a call passing -1 can be told from no call at all; mScrolledTo
    // does the same.
    int32_t mHighlighted = -2;
    int32_t mScrolledTo = -2;
    std::string mImagePrefix;
    bool mHideDisabled = false;
    int32_t mVisibleValue = -1;
    bool mShown = true;
    int32_t mSelectionLooks = 0;
    bool mRemoved = false;
};

// A test sets mToggled and mShowing to choose what the controller sees; mHovered and mClicks show
// what it did.
class FakeBrowseButton : public JuceTalveskLib::IBrowseButton
{
public:
    bool IsToggledOn() const override { return mToggled; }
    bool IsShowing() const override { return mShowing; }
    void SetHovered(bool inHovered) override { mHovered = inHovered; }
    void Click() override
    {
        ++mClicks;
        // A click can switch the button on but not off: with mClickToggles set, two clicks leave
        // mToggled true and mClicks at 2. Without it, a click is only counted and the toggle state
        // stays as the test set it.
        if (mClickToggles)
            mToggled = true;
    }

    bool mToggled = false;
    bool mShowing = true;
    bool mHovered = false;
    bool mClickToggles = false;
    int32_t mClicks = 0;
};

// Rows and selection are independent here. A test that needs a consistent list has to set both,
// since neither setter adjusts or checks the other.
class FakeResultList : public JuceTalveskLib::IResultListView
{
public:
    void SetRows(const std::vector<JuceTalveskLib::PresetRow>& inRows) override
    {
        // The selection is left alone, so after a shorter list arrives mSelection may still name
        // rows that no longer exist.
        mRows = inRows;
        ++mRowUpdates;
    }
    std::vector<int32_t> GetSelectedRows() const override { return mSelection; }
    // Overwrites the same field that GetSelectedRows reads, so the controller sees its own
    // selection on the next query. A test imitates a user's selection by writing mSelection
    // directly, and no change notice follows in either case.
    void SetSelection(const std::vector<int32_t>& inRows, bool) override { mSelection = inRows; }
    void ShowRow(int32_t inRow, float inFraction) override
    {
        mShownRow = inRow;
        mShownFraction = inFraction;
    }
    void ShowRowLiked(int32_t inRow, bool inLiked) override
    {
        // Logs the row and its new state in order without updating the matching entry in mRows.
        mLikedShown.emplace_back(inRow, inLiked);
    }
    // Counted only; mRows and mSelection survive a reset.
    void Reset() override { ++mResets; }
    void Refresh() override { ++mRefreshes; }
    void ScrollToStart() override { ++mScrollsToStart; }
    int32_t GetHeaderColumnCount() const override { return mHeaderColumns; }
    // The same choices are returned for every column, and SetColumnChoice and SetColumnTitle
    // likewise drop the column index, keeping just the latest value.
    std::vector<std::string> GetColumnChoices(int32_t) const override { return mChoices; }
    void SetColumnChoice(int32_t, int32_t inChoice) override { mChoice = inChoice; }
    void SetColumnTitle(int32_t, const std::string& inTitle) override { mTitle = inTitle; }
    void SetFavoritesColumnVisible(bool inVisible) override { mFavoritesColumn = inVisible; }
    void SetFeaturedColumnVisible(bool inVisible) override { mFeaturedColumn = inVisible; }
    void LayoutColumns() override { ++mLayouts; }

    std::vector<JuceTalveskLib::PresetRow> mRows;
    int32_t mRowUpdates = 0;
    std::vector<int32_t> mSelection;
    int32_t mShownRow = -2;
    std::vector<std::pair<int32_t, bool>> mLikedShown;
    float mShownFraction = 0.f;
    int32_t mResets = 0;
    int32_t mRefreshes = 0;
    int32_t mScrollsToStart = 0;
    int32_t mHeaderColumns = 3;
    std::vector<std::string> mChoices;
    int32_t mChoice = -1;
    std::string mTitle;
    // An int instead of a bool gives three states: -1 for never called, then 0 or 1 from the
    // converted argument. mFeaturedColumn works the same way.
    int mFavoritesColumn = -1;
    int mFeaturedColumn = -1;
    int32_t mLayouts = 0;
};

// The browser view: its column views are its children, found by name.
class FakeBrowserView : public JuceTalveskLib::DeclarativeUI::SmartComponent,
                        public JuceTalveskLib::IPresetBrowserView
{
public:
    // The fixed component name lets the view be found by name, as its column views are.
    FakeBrowserView() : SmartComponent("Preset Browser") {}

    FakeColumnView& AddColumnView(const std::string& inName)
    {
        // The view keeps no list of its own of the columns, so the returned reference is the
        // direct way for a test to reach the new one.
        auto* view = new FakeColumnView(inName);
        AddChild(view);
        return *view;
    }
    // The first use of a name creates a button with default state, and later uses return that same
    // button. References stay valid as more buttons are added, because a std::map does not move
    // its elements.
    FakeBrowseButton& AddButton(const std::string& inName) { return mButtons[inName]; }

    JuceTalveskLib::IResultListView* GetResultList() override
    {
        // Clearing mHasList lets a test run the controller against a browser that has no result
        // list.
        return mHasList ? &mList : nullptr;
    }
    void SetResultCounter(int32_t inSelected, int32_t inTotal) override
    {
        mCounter = {inSelected, inTotal};
    }
    void OnResultSelectionChanged() override { ++mSelectionChanges; }
    void OnPresetLoaded() override { ++mPresetLoaded; }
    void ShowLoadResult(int32_t inCode) override { mLoadResults.push_back(inCode); }
    void ClearSearch() override { ++mSearchClears; }
    void SetSearchState(bool inActive) override { mSearchState = inActive; }
    void RefreshActiveFilters() override { ++mActiveFilterRefreshes; }
    bool IsHomePanelActive() const override { return mHomeActive; }
    bool IsAllSoundsTabActive() const override { return mAllSoundsActive; }
    void EmitHomePageSignals() override { ++mHomeSignals; }
    void EmitFilterSignal() override { ++mFilterSignals; }
    void EmitPanelSignal() override { ++mPanelSignals; }
    void EmitUpdateSignal() override { ++mUpdateSignals; }
    void EmitShowHideResultButton(bool inShow) override { mResultButton.push_back(inShow); }
    void CloseFilterPanels() override { ++mPanelCloses; }
    void SetMessage(const std::string& inText) override { mMessage = inText; }
    void SetMessageVisible(bool inVisible) override { mMessageVisible = inVisible; }
    void SetIndicator(int32_t inValue) override { mIndicator = inValue; }
    void FlashMidiIndicator() override { ++mMidiFlashes; }
    JuceTalveskLib::IBrowseButton* FindBrowseButton(const std::string& inName) override
    {
        // Uses find instead of the index operator so that asking for an unknown name yields null
        // and does not create the button. A pointer that is returned belongs to this view's map.
        const auto found = mButtons.find(inName);
        return found == mButtons.end() ? nullptr : &found->second;
    }

    FakeResultList mList;
    bool mHasList = true;
    std::map<std::string, FakeBrowseButton> mButtons;
    // Starts at -1 for both numbers, so a reported count of 0 selected of 0 total is
    // distinguishable from no report.
    std::pair<int32_t, int32_t> mCounter{-1, -1};
    int32_t mSelectionChanges = 0;
    int32_t mPresetLoaded = 0;
    std::vector<int32_t> mLoadResults;
    int32_t mSearchClears = 0;
    // Starts true so that a call passing false leaves a visible trace.
    bool mSearchState = true;
    int32_t mActiveFilterRefreshes = 0;
    bool mHomeActive = false;
    bool mAllSoundsActive = false;
    int32_t mHomeSignals = 0;
    int32_t mFilterSignals = 0;
    int32_t mPanelSignals = 0;
    int32_t mUpdateSignals = 0;
    std::vector<bool> mResultButton;
    int32_t mPanelCloses = 0;
    std::string mMessage;
    bool mMessageVisible = false;
    int32_t mIndicator = 0;
    int32_t mMidiFlashes = 0;
};

class FakeToolbar : public JuceTalveskLib::IPresetToolbar
{
public:
    void Update() override { ++mUpdates; }
    // Keeps mode and part as a pair, in call order; nothing is saved.
    void Save(int32_t inMode, int32_t inPart) override { mSaves.emplace_back(inMode, inPart); }
    bool IsPopupShowing() const override { return mPopupShowing; }
    void ShowFavoriteState(bool inFavorite) override { mFavoriteStates.push_back(inFavorite); }

    int32_t mUpdates = 0;
    std::vector<bool> mFavoriteStates;
    std::vector<std::pair<int32_t, int32_t>> mSaves;
    bool mPopupShowing = false;
};

// A playlist of song headers ("Song ...") and preset entries; records what it is asked.
class FakePlaylists : public JuceTalveskLib::IBrowserPlaylists
{
public:
    // mIsSong alone decides whether an entry counts as a header; the text is not examined for it.
    struct Item
    {
        std::string mText;
        bool mIsSong = false;
        std::string mPath;
    };

    void ReloadPlaylists() override { ++mReloads; }
    bool IsActive() const override { return mActive; }
    std::string GetEntryPath(int32_t inIndex) const override
    {
        // Any index outside the list gives an empty path: with three items, 2 is the last valid
        // one, while -1 and 3 both return "". The sign is tested first because a negative index
        // cast to size_t would become huge.
        return inIndex >= 0 && inIndex < static_cast<int32_t>(mItems.size())
                   ? mItems[static_cast<size_t>(inIndex)].mPath
                   : std::string();
    }
    std::string GetCurrentSongName() const override { return mSongName; }
    void SetCurrentPlaylistName(const std::string& inName) override { Log("playlist " + inName); }
    bool SelectItem(int32_t inIndex, bool) override
    {
        // Reports success for every index, even one outside mItems, and leaves mCurrent as it was.
        // The other selecting methods below follow the same pattern, so a test moves the current
        // item itself.
        Log("select " + std::to_string(inIndex));
        return true;
    }
    bool SelectNextPreset() override
    {
        Log("next");
        return true;
    }
    bool SelectPreviousPreset() override
    {
        Log("previous");
        return true;
    }
    bool SelectNextOrPreviousSong(bool inForward) override
    {
        Log(inForward ? "next song" : "previous song");
        return true;
    }
    bool SelectPresetInSong(int32_t inIndex) override
    {
        Log("in song " + std::to_string(inIndex));
        return true;
    }
    // Stored without a range check; the methods that read the browsed item check it instead.
    void SetBrowsedItem(int32_t inIndex, bool) override { mBrowsed = inIndex; }
    void EnsureBrowsedItem() override { Log("ensure"); }
    void BrowseSong(bool inForward) override { Log(inForward ? "browse song +" : "browse song -"); }
    void BrowsePresetEntry(bool inForward) override
    {
        Log(inForward ? "browse entry +" : "browse entry -");
    }
    void LoadBrowsedItem() override { Log("load browsed"); }
    std::vector<std::string> GetPlaylistNames() const override { return mPlaylistNames; }
    // Set separately from mItems, so adding song headers there does not change this count.
    int32_t GetSongCount() const override { return mSongCount; }
    void SetSelectedSong(int32_t inIndex) override { mSelectedSong = inIndex; }
    int32_t GetItemCount() const override { return static_cast<int32_t>(mItems.size()); }
    int32_t GetCurrentItemIndex() const override { return mCurrent; }
    int32_t GetBrowsedItemIndex() const override { return mBrowsed; }
    BrowseStatus GetBrowsedItemStatus() const override
    {
        BrowseStatus status;
        // Only a preset entry supplies text. With the items "Song A" (a header) and "Pad",
        // browsing index 1 gives "Pad", while index 0, -1 or 2 leaves the status as default
        // constructed.
        if (mBrowsed >= 0 && mBrowsed < static_cast<int32_t>(mItems.size()) &&
            !mItems[static_cast<size_t>(mBrowsed)].mIsSong)
            status.mItemText = mItems[static_cast<size_t>(mBrowsed)].mText;
        return status;
    }
    PresetDataId GetBrowsedPreset() const override
    {
        // Built from the status above, so a song header or an index outside the list still yields
        // an id, made from the default item text and "Playlist".
        return PresetDataId(GetBrowsedItemStatus().mItemText, "Playlist");
    }
    void BrowseCurrentItem() override { Log("browse current"); }
    void Deactivate() override
    {
        // Unlike most logged calls this one also changes state, so IsActive answers false from
        // here on.
        mActive = false;
        Log("deactivate");
    }
    void SetMenuSelection(int32_t inIndex) override { mMenuSelection = inIndex; }
    void ReloadTags() override { ++mTagReloads; }
    void SelectTagInList(const std::string& inTag) override { mTagSelection = inTag; }
    void ReplacePresetPathInTag(const std::string& inTag, const std::string& inOld,
                                const std::string& inNew) override
    {
        // Joined into one string for easy comparison, for example "Live: a -> b" for tag "Live",
        // old path "a" and new path "b".
        mTagPathChanges.push_back(inTag + ": " + inOld + " -> " + inNew);
    }

    // Selecting, browsing and deactivating share this one log, so a test can check their order
    // across methods as well as their number.
    void Log(const std::string& inEntry) { mLog.push_back(inEntry); }

    bool mActive = false;
    std::vector<Item> mItems;
    std::vector<std::string> mPlaylistNames;
    int32_t mSongCount = 0;
    int32_t mSelectedSong = -2;
    int32_t mCurrent = -1;
    int32_t mBrowsed = -1;
    std::string mSongName;
    int32_t mMenuSelection = -2;
    int32_t mReloads = 0;
    int32_t mTagReloads = 0;
    // A placeholder that differs from the empty string, so selecting an empty tag can be told from
    // no call.
    std::string mTagSelection = "<none>";
    std::vector<std::string> mTagPathChanges;
    std::vector<std::string> mLog;
};

// A preset manager that records the loads, events and notices the browser hands it.
class RecordingPresetManager : public JuceTalveskLib::IPresetManager
{
public:
    void LoadPresetAsync(const JuceTalveskLib::PresetLoadRequest& inRequest) override
    {
        // Keeps the path alone and starts no load, so the current preset does not change. A test
        // that needs the load to have taken effect calls MakeCurrent afterwards.
        mLoads.push_back(inRequest.mPath);
    }
    void AddStatsEventContent(const std::string& inCategory, const std::string& inEvent,
                              const nlohmann::json& inContent, int32_t) override
    {
        // The content is dumped as compact JSON on one line, such as "browser/open/{"count":2}"
        // for category "browser" and event "open".
        mEvents.push_back(inCategory + "/" + inEvent + "/" + inContent.dump());
    }
    bool IsSoundDesignMode() const override { return mSoundDesign; }
    JuceTalveskLib::IOutputHWManager* GetOutputHWManager() override { return mHardware; }
    void SetPreviewValue(float inValue) override { mPreviews.push_back(inValue); }
    void SetHardwareCategoryValue(int32_t inCategory) override
    {
        mCategories.push_back(inCategory);
    }
    void SetBrowseState(bool inOn, bool) override { mBrowseStates.push_back(inOn); }
    void RememberCurrentPreset(int32_t) override { ++mRemembered; }
    void NotifyDatabaseUpdateEnded() override { ++mUpdateEnds; }
    bool GetNumberPreference(const std::string& inKey, float& outValue, int) override
    {
        const auto found = mNumbers.find(inKey);
        if (found == mNumbers.end())
            return false;
        // Written only when the key is present; for a missing key the caller's variable keeps its
        // value and the result is false. The last argument plays no part in the lookup.
        outValue = found->second;
        return true;
    }
    // The parameters offered for assignment, when a test sets them; else the base's answer.
    std::vector<uint32_t> GetParamIdsOfPart(uint32_t inPart) override
    {
        // Once set, the same ids are returned for every part. An empty list that was set counts as
        // an answer too, and does not fall back to the base class.
        return mPartParamIds ? *mPartParamIds : IPresetManager::GetParamIdsOfPart(inPart);
    }
    std::optional<std::vector<uint32_t>> mPartParamIds;
    // The current preset as a load of inPath would leave it.
    void MakeCurrent(const JuceTalveskLib::PresetData& inPreset, const std::string& inPath)
    {
        // Writes the base class's fields directly, so no entry appears in mLoads and no event is
        // recorded. Preset and path are set together to keep them matching.
        mCurrentPreset = inPreset;
        mCurrentPresetPath = inPath;
    }

    std::vector<std::string> mLoads;
    std::vector<std::string> mEvents;
    bool mSoundDesign = false;
    // Null until a test supplies one, and not owned: the hardware fake must outlive its use
    // through this manager.
    JuceTalveskLib::IOutputHWManager* mHardware = nullptr;
    std::vector<float> mPreviews;
    std::vector<int32_t> mCategories;
    std::vector<bool> mBrowseStates;
    int32_t mRemembered = 0;
    int32_t mUpdateEnds = 0;
    std::map<std::string, float> mNumbers;
};
} // namespace Talvesk::Test
