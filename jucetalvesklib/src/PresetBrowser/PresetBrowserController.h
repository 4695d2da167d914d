#pragma once
// The preset browser controller: the one object through which the plug-in reaches its preset
// library. It owns the browser model and with it the preset database "db.db3", shared by every
// instance of the plug-in on the machine; fills the database from the preset files once per
// start on a worker (the population), watches its end and the changes of other instances with
// one timer, keeps the database in step with saves and deletes, and answers the preset manager,
// the console and the playlists.
//
// Instances coordinate through two Status rows of the shared file: "DBUpdate" is "1" while an
// instance populates (its timestamp refreshed as the population goes on, so a running one is
// never taken for abandoned) and "0" when done; "UpdateCounter" changes whenever an instance
// changed presets.
//
// Message thread, except the population task, which runs on a worker with its own database
// connection and shares only the atomic flags with the message thread.
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <juce_events/juce_events.h>

#include "basictools/platform/ProcessExit.h"

#include "jucetalvesklib/src/Preset/IPresetBrowserController.h"
#include "jucetalvesklib/src/Preset/PresetPopupMenu.h"
#include "jucetalvesklib/src/PresetBrowser/BrowseStatus.h"
#include "jucetalvesklib/src/PresetBrowser/FilterItemCallbacks.h"
#include "jucetalvesklib/src/PresetBrowser/IBrowserPlaylists.h"
#include "jucetalvesklib/src/PresetBrowser/IPopulationHooks.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserModel.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserViews.h"
#include "jucetalvesklib/src/PresetBrowser/PresetKeyCache.h"
#include "jucetalvesklib/src/PresetBrowser/PresetSaveInfo.h"
#include "jucetalvesklib/src/PresetBrowser/SmartFilledController.h"
#include "jucetalvesklib/src/widgets/SmartFilledBankList.h"

namespace juce
{
class KeyPress;
}

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
class IOutputHWManager;
namespace Dialogs
{
class TextInputPopup;
}
namespace Widgets
{
class IMessagePopup;
}
namespace DeclarativeUI
{
class SmartComponent;
}
using SmartComponent = DeclarativeUI::SmartComponent;

// One node of the hardware browse tree: a category, an entered item, or the presets (a leaf).
struct BrowseNode
{
    enum Kind : int32_t
    {
        kInstruments = 0,
        kTypes = 1,
        kEnteredType = 2,
        kBanks = 3,
        kCharacteristics = 4,
        kPresets = 5,
        kFavorites = 6,
        kLiked = 7,
        kTag = 8,
        kPlaylists = 9,
        kPlaylist = 10,
        kArtists = 11,
    };

    BrowseNode(std::string inName, int32_t inKind, SmartFilledController* inColumn,
               IBrowseButton* inView, BrowseNode* inParent)
        : mName(std::move(inName)), mColumn(inColumn), mParent(inParent), mKind(inKind),
          mView(inView)
    {
    }

    BrowseNode& AddChild(std::string inName, int32_t inKind, SmartFilledController* inColumn,
                         IBrowseButton* inView);
    // The node lists its column's items; its one unnamed child stands for the entered item.
    BrowseNode& AddItemListChild(int32_t inKind, int32_t inAutoDescend,
                                 SmartFilledController* inColumn, IBrowseButton* inView);
    BrowseNode& FindOrAddChild(const std::string& inName, int32_t inKind);
    // Deletes the child of that name and kind, if any.
    void RemoveChild(const std::string& inName, int32_t inKind);
    void ClearChildren();
    // inNode is this node or lies below it.
    bool Holds(const BrowseNode* inNode) const;
    // Forgets every button of the subtree (the browser view went away).
    void ForgetViews();

    std::string mName;
    SmartFilledController* mColumn = nullptr;
    BrowseNode* mParent = nullptr;
    std::vector<std::unique_ptr<BrowseNode>> mChildren;
    int32_t mKind = kPresets;
    IBrowseButton* mView = nullptr;
    // Among the children, or the column's items for an item list; -1 none.
    int32_t mIndex = 0;
    bool mItemList = false;
    bool mResetIndexOnEnter = true;
    bool mAtBack = false;
    // 1: entered with filter when exactly one item is enabled; 2: without filter for at most one.
    int32_t mAutoDescend = 0;
};

// What a connected hardware controller can do, from its capability bits.
struct HardwareBrowseOptions
{
    static constexpr uint32_t kPresetsInTreeBit = 2;
    static constexpr uint32_t kTypeOnSubtypeLeafBit = 8;
    static constexpr uint32_t kBackInSubtypesBit = 16;
    static constexpr uint32_t kLoadFirstOnEnterBit = 32;
    static constexpr uint32_t kSubtypesAllItemBit = 128;
    static constexpr uint32_t kStayInSubtypesBit = 256;
    static constexpr uint32_t kMessageVisibleBit = 512;

    static HardwareBrowseOptions FromCapabilityBits(uint32_t inBits);

    bool mPresetsInTree = false;
    bool mTypeOnSubtypeLeaf = false;
    bool mBackInSubtypes = false;
    bool mLoadFirstOnEnter = false;
    bool mStayInSubtypes = false;
    bool mMessageVisible = false;
};

// An item of a context-menu section: its text and what choosing it does.
struct MenuSectionItem
{
    std::string mText;
    bool mEnabled = true;
    bool mTicked = false;
    std::function<void()> mAction;
};

// A section the result list's context menu merges in.
struct MenuSection
{
    std::string mTitle;
    std::vector<MenuSectionItem> mItems;
    std::map<std::string, std::vector<MenuSectionItem>> mSubMenus;
    bool mFlag = false;
};

// The conditions and joins of the result query, built from the columns, the browse mode, the
// instrument filter and the search text.
struct FilterConditions
{
    // Visibility, browse mode and variation, from " WHERE ".
    SqlStatement mBase;
    SqlStatement mBanks, mTypes, mCharacteristics, mInstruments, mArtists, mDesigners;
    std::string mInstrumentCondition;
    // In front of every statement ("WITH insts_any AS ...").
    std::string mPrefix;
    // " search_found " with a search text.
    std::string mSearchCondition;
    std::string mJoins;
};

class PresetBrowserController : public juce::MultiTimer,
                                public IPresetBrowserController,
                                public IPresetMenuQueries,
                                public Widgets::IBankBrowser
{
public:
    // Browse modes: 0 all presets, 1 liked, 2 the selected tag's, 3 the user's.
    static constexpr int32_t kBrowseModeLiked = 1;
    static constexpr int32_t kBrowseModeTags = 2;
    static constexpr int32_t kBrowseModeUser = 3;
    static constexpr const char* kDatabaseFileName = "db.db3";
    // Beside a database file that cannot be used and cannot be moved aside: the one used instead.
    static constexpr const char* kBesideUnmovableSuffix = ".rebuilt";
    // Instrument key of FillPathsAndStamps that stands for every instrument.
    static constexpr uint32_t kAllInstruments = 105;
    static constexpr int32_t kFirstTickOwnMs = 1000;
    static constexpr int32_t kFirstTickWaitMs = 500;
    static constexpr int32_t kTickMs = 5000;
    // "DBUpdate" written less than this many seconds ago is recent.
    static constexpr int64_t kRecentSeconds = 10;
    // A running mark older than this many seconds is abandoned and taken over.
    static constexpr int64_t kAbandonedSeconds = 120;
    // Presets written between two commits of a scan.
    static constexpr int32_t kPresetsPerCommit = 33;

    // Known files of a population: stored path to (time of last save text, key text).
    using KnownFiles = std::unordered_map<std::string, std::pair<std::string, std::string>>;

    // The SQLite libraries tried in order (absolute paths).
    static std::vector<std::string> DefaultSqliteLibraryPaths();

    // Opens the database at inDatabasePath (its folder is the presets root); an empty path or a
    // file that cannot be opened gives a controller without database (logged).
    PresetBrowserController(
        std::string inDatabasePath, std::vector<std::string> inInstrumentNames,
        IPresetManager& inManager,
        std::vector<std::string> inSqliteLibraries = DefaultSqliteLibraryPaths());
    // Tests: with a bound function table.
    PresetBrowserController(std::string inDatabasePath, std::vector<std::string> inInstrumentNames,
                            IPresetManager& inManager,
                            const PresetDatabaseSchema::SqliteApi& inApi);
    ~PresetBrowserController() override;
    PresetBrowserController(const PresetBrowserController&) = delete;
    PresetBrowserController& operator=(const PresetBrowserController&) = delete;

    // The second construction step: decides through "DBUpdate" whether this instance populates,
    // and starts the population (on a worker when inBackground, else before returning) and the
    // status timer.
    void Init(bool inBackground);

    PresetBrowserModel& GetModel() { return *mModel; }
    bool IsSqliteLoaded() const { return mModel->GetDatabase().IsLoaded(); }
    bool IsDatabaseOpen() const { return IsSqliteLoaded() && mDatabaseError.empty(); }
    // Why there is no database (empty when it is open or none was asked for).
    const std::string& GetDatabaseError() const { return mDatabaseError; }
    // The presets folder cannot be written: the presets are listed from a copy of its database
    // and edits are refused (with kReadOnlyFolderMessage).
    bool IsPresetsFolderReadOnly() const { return mPresetsFolderReadOnly; }
    static constexpr const char* kReadOnlyFolderMessage =
        "The presets folder is read-only: nothing can be changed in it.";
    // True, with kReadOnlyFolderMessage logged for inWhat (and in outMessage), when the presets
    // folder is read-only.
    bool RefuseEditOfReadOnlyFolder(const std::string& inWhat,
                                    std::string* outMessage = nullptr) const;
    const std::vector<std::string>& GetInstrumentNames() const { return mInstrumentNames; }
    uint32_t GetInstrumentId() const { return mInstrumentId; }

    // The playlists and tags code plugs in here (null: none).
    void SetPopulationHooks(std::unique_ptr<IPopulationHooks> inHooks);
    void SetPlaylists(std::unique_ptr<IBrowserPlaylists> inPlaylists);
    // What CreatePlaylistController builds the playlist controller with (bound to this
    // controller); none: the browser has no playlists.
    using PlaylistControllerFactory =
        std::function<std::unique_ptr<IBrowserPlaylists>(PresetBrowserController&)>;
    void SetPlaylistControllerFactory(PlaylistControllerFactory inFactory);
    // A playlist controller bound to this one, its playlists read, no song selected.
    virtual std::unique_ptr<IBrowserPlaylists> CreatePlaylistController();

    // --- State the controller core and the population share -------------------------------------
    // The database file existed before this instance opened it.
    // A file set aside and built anew did not exist as far as the population goes.
    void SetDatabaseExisted(bool inExisted) { mDatabaseExisted = inExisted && !mDatabaseRebuilt; }
    bool DidDatabaseExist() const { return mDatabaseExisted; }
    bool IsPopulating() const { return mPopulating.load(); }
    bool IsWaitingForUpdate() const { return mWaitingForUpdate.load(); }
    bool IsRefreshRequested() const { return mRefreshRequested.load(); }
    void SetStopPopulation(bool inStop) { mStopPopulation = inStop; }
    bool IsStopRequested() const { return mStopPopulation.load(); }
    // Stops the timer, a running population and a running playlist import and waits for them.
    // The destructor does it too; a derived class whose overrides they call does it first in
    // its own.
    void StopPopulationAndWait();
    bool HasPopulationTask() const { return mPopulationTask.valid(); }

    // --- Writes while another program holds the database locked -------------------------------
    // Runs inWrite at once; when one of its statements met a lock (or earlier writes still
    // wait), it waits in line and runs again from the status timer, in order, until it goes
    // through. inWhat names it in the log (once when it waits, once when it lands). A write must
    // give the same result when run again.
    void WriteOrDefer(const std::string& inWhat, std::function<void()> inWrite);
    // The writes waiting, run again in order once the database is free; the first that still
    // meets the lock stays first. The status timer calls it.
    void RetryDeferredWrites();
    size_t CountDeferredWrites() const;
    // The start of this instance's population waits for the end of a lock.
    bool IsStartDeferred() const { return mStartDeferred; }
    const std::string& GetLastUpdateCounter() const { return mLastUpdateCounter; }
    // The display name of an instrument (splash images).
    std::string GetInstrumentDisplayName(uint32_t inInstrumentId) const;

    int32_t GetBrowseMode() const { return mModel->GetBrowseMode(); }
    // The stage view does not exist in this product.
    virtual bool IsStageViewShown() const { return false; }
    virtual void ShowStageView(bool /*inShow*/) {}

    // --- Hardware controller browsing state ----------------------------------------------------
    bool GetShiftFlag() const { return mShift; }
    void SetShiftFlag(bool inOn) { mShift = inOn; }
    bool IsBrowseButtonHeld() const { return mBrowseButtonHeld; }
    void SetBrowseButtonHeld(bool inHeld) { mBrowseButtonHeld = inHeld; }
    void SetControllerLockMode(int32_t inMode) { mLockMode = inMode; }
    int32_t GetControllerLockMode() const { return mLockMode; }
    void SetControllerName(const std::string& inName) { mControllerName = inName; }
    const std::string& GetControllerName() const { return mControllerName; }
    // The browsing flags of the current controller definition.
    void SetBrowsingFlags(std::set<std::string> inFlags) { mBrowsingFlags = std::move(inFlags); }
    bool HasBrowsingFlag(const std::string& inFlag) const
    {
        return mBrowsingFlags.count(inFlag) != 0;
    }
    // MIDI came in: the browser view's indicator flashes.
    void NotifyMidiInput();
    // The name of the current playlist entry; empty without playlists.
    std::string GetCurrentPlaylistEntryName() const;

    // --- Views ---------------------------------------------------------------------------------
    void OnFirstBrowserShow();
    void SetSearchText(const std::string& inText);
    // Once the browser view's result list exists: its header column, favourites and featured
    // columns from the preferences.
    void ApplyResultListPreferences();
    // Set by the view's shuffle control (a value above 0).
    void SetShuffle(float inValue);
    bool IsShuffleOn() const { return mShuffle; }
    IPresetBrowserView* GetBrowserView() const { return mBrowserView; }
    SmartComponent* GetBrowserComponent() const { return mBrowserComponent; }
    IPresetToolbar* GetToolbar() const { return mToolbar; }
    IPresetManager& GetPresetManager() const { return mManager; }
    // The hardware controller manager through the preset manager; null without one.
    IOutputHWManager* GetHardwareManager() const;
    IBrowserPlaylists* GetPlaylists() const { return mPlaylists.get(); }
    const FilterItemCallbacks& GetActiveFilters() const { return mActiveFilters; }
    FilterItemCallbacks& GetActiveFilters() { return mActiveFilters; }
    // The tag of browse mode 2 (the tags model's selection).
    void SetSelectedTagName(std::string inName) { mSelectedTagName = std::move(inName); }
    const std::string& GetSelectedTagName() const { return mSelectedTagName; }
    // The active-filters list follows the columns' selections.
    void RefreshActiveFilters();

    // --- Filter columns ------------------------------------------------------------------------
    PacksController& GetBanksColumn() { return mBanksColumn; }
    FilterTypesController& GetTypesColumn() { return mTypesColumn; }
    FilterSubtypesController& GetSubtypesColumn() { return mSubtypesColumn; }
    FilterCharacteristicsController& GetCharacteristicsColumn() { return mCharacteristicsColumn; }
    FilterVariationsController& GetInstrumentsColumn() { return mInstrumentsColumn; }
    SmartFilledController& GetArtistsColumn() { return mArtistsColumn; }
    FilterDesignersController& GetDesignersColumn() { return mDesignersColumn; }
    PacksController& GetBrowserBanksColumn() { return mBrowserBanksColumn; }
    const SqlStatement& GetFilterClause() const { return mFilterClause; }

    // --- Queries (the presets, banks, types and characteristics of the database) --------------
    // Instrument 60 stands for the model's instruments, 105 for any.
    std::vector<PresetDataId> GetPresets(int32_t inModeFilter, int32_t inInstrument) override;
    std::vector<PresetDataId> GetPresetsByTypesAndPacks(
        int32_t inModeFilter, const std::string& inBank, int32_t inBankKind,
        const std::string& inType, int32_t inInstrument, const std::string& inSubtype,
        const std::vector<std::string>& inCharacteristics, bool inUseModelInstruments);
    std::vector<std::string> GetPresetTypeNames(int32_t inModeFilter, const std::string& inBank,
                                                int32_t inBankKind, int32_t inInstrument) override;
    SqlStatement BuildBankNamesByOriginQuery(int32_t inBankKind) const;
    static std::vector<std::string>
    FlattenCharacteristics(const std::map<std::string, std::vector<std::string>>& inMap);

    // --- IPresetMenuQueries --------------------------------------------------------------------
    std::vector<PresetDataId> GetFilteredPresets(const PresetMenuFilter& inFilter) override;
    std::vector<PresetDataId> GetCurrentResults() override;
    std::vector<std::string> GetSelectedTypes() override { return mTypesColumn.GetSelectedItems(); }
    std::vector<std::string> GetSelectedSubtypes() override
    {
        return mSubtypesColumn.GetSelectedItems();
    }
    int32_t GetBrowsingMode() override { return GetBrowseMode(); }
    bool HasActiveFilters() override;

    // --- Result list -------------------------------------------------------------------------
    void filterPresetList(const std::string& inSearchText, int32_t inBrowseMode,
                          bool inFavoritesFirst, bool inFeaturedOrder, int32_t inSortColumn,
                          bool inSortDescending, int32_t inSecondSortColumn,
                          bool inSecondSortDescending);
    FilterConditions BuildFilterConditions(const std::string& inSearchText,
                                           bool inIgnoreSelections);
    bool HasActiveFiltersBesidesTypes();
    void LoadFirstResult();
    bool SelectResultByPath(const std::string& inPath);
    void SelectResultRow(const PresetRow& inRow, const std::string& inPath);
    void ClearCurrentResult();
    bool ToggleCurrentPresetFavorite();

    // --- Loading and stepping ------------------------------------------------------------------
    void LoadRelativePreset(int32_t inStep);
    PresetDataId GetPickedPreset() const;
    std::string MakePresetFilePath(const PresetDataId& inId) const;
    // The common end of the loads; a request without entry (0) leaves the playlist's item.
    void SubmitLoadRequest(const PresetLoadRequest& inRequest, int32_t inEntryId = 0);
    float GetStepRemainder() const { return mStepRemainder; }
    bool SelectPlaylistAtIndex(int32_t inIndex);
    bool SetSongCursor(int32_t inIndex);
    virtual void RefreshHardwarePlaylist();

    // --- Hardware browsing ---------------------------------------------------------------------
    // From the connected controller's capability bits; bit 128 and stay-in-subtypes go to the
    // subtypes column's "All" item.
    void SetHardwareCapabilities(uint32_t inBits);
    const HardwareBrowseOptions& GetHardwareOptions() const { return mHardwareOptions; }
    BrowseNode& GetBrowseRoot() { return mBrowseRoot; }
    BrowseNode* GetBrowseCursor() const { return mBrowseCursor; }
    bool IsFilterBrowsing() const { return mFilterBrowsing; }
    void AddFavoritesBranch();
    // The "My Playlists" filter group follows the playlist list (after each reload of it).
    virtual void UpdatePlaylistFilterEntries();
    void SetCurrentFilterCategory(int32_t inKind);
    void MoveBrowseCursor(int32_t inStep, int32_t inEnterMode, bool inUnitStep);
    void EnterBrowseItem(int32_t inEnterMode, bool inApplyFilter);
    void ActivateBrowseItem(bool inApplyFilter);
    void ApplyBrowseItemFilter();
    void BrowseUp(bool inReset);
    void BrowseSiblingCategory(int32_t inStep);
    void UpdateBrowseViews();
    void ClickBrowseNodeView(BrowseNode& ioNode);
    const std::string& GetBrowserMessage() const { return mBrowserMessage; }
    int32_t GetBrowserIndicator() const { return mBrowserIndicator; }

    // --- Saves, renames, moves and deletes -------------------------------------------------------
    bool CheckPresetSaveTarget(const PresetSaveInfo& inTarget, const PresetSaveInfo& inSource,
                               std::string& outMessage);
    // The identity to save under; sets ioNeedsSaveAs and ioPart.
    PresetDataId PrepareSaveTarget(int32_t& ioPart, bool& ioNeedsSaveAs);
    void SaveCurrentPreset(int32_t inMode);
    void DeleteSelectedPresets();
    // Deletes the presets of these stored paths (those a confirmation named), then selects and
    // loads the row that took the current one's place.
    void DeletePresets(const std::vector<std::string>& inPaths);

    // --- User banks ----------------------------------------------------------------------------
    bool CreateUserBank(const std::string& inName, std::string& outFolder);
    bool WritePresetToBank(PresetData inPreset, const std::string& inBank);
    void CopyPresetsToBank(const std::string& inBank, const std::vector<std::string>& inPaths);
    void RenameUserBankFiles(const std::string& inOld, const std::string& inNew);
    void DeleteUserBankFiles(const std::string& inName, uint32_t inInstrumentKey);
    virtual MenuSection GetExtraMenuSection() { return {}; }
    virtual MenuSection GetCopyToBankMenuSection(const std::vector<std::string>& inPaths,
                                                 Widgets::IMessagePopup* inMessagePopup,
                                                 Dialogs::TextInputPopup* inTextPopup);
    void ShowNewBankDialog(const std::vector<std::string>& inPaths,
                           Widgets::IMessagePopup* inMessagePopup,
                           Dialogs::TextInputPopup* inTextPopup);
    bool CreateBankFromDialog(const std::string& inName, const std::vector<std::string>& inPaths,
                              Widgets::IMessagePopup* inMessagePopup);
    // The folder the bank images live in (tests point it elsewhere).
    void SetPacksImageFolder(std::string inFolder) { mPacksImageFolder = std::move(inFolder); }
    std::string GetPacksImageFolder() const;

    // --- IBankBrowser (the bank columns' menu) -------------------------------------------------
    std::vector<std::string> GetUserBankNames() override;
    bool DeleteUserBank(const std::string& inName) override;
    bool CheckBankRename(const std::string& inNew, const std::string& inOld,
                         std::string& outError) override;
    bool RenameUserBank(const std::string& inOld, const std::string& inNew) override;
    // The bank export belongs to the browser toolbar, which the browser views build.
    void ExportBank(const std::string& /*inName*/) override {}
    void RefreshViews() override { RefreshPresetListNow(); }

    // --- Small operations ----------------------------------------------------------------------
    void UpdateTimeLastOpen(const std::string& inPath) override;
    void SelectVariation(const std::string& inName);
    const std::string& GetCurrentVariationName() const { return mCurrentVariationName; }
    int32_t GetCurrentVariationKey() const { return mCurrentVariationKey; }
    void AnnounceBrowsing(const BrowseStatus& inStatus);
    static void ClickComponent(SmartComponent* inComponent);
    void SetPresetFileExtensions(std::string inExtension, std::string inBackupExtension);
    const std::string& GetPresetFileExtension() const { return mPresetExtension; }
    void UpdatePresetFileWildcard();
    const std::string& GetPresetFileWildcard() const { return mPresetFileWildcard; }
    void RefreshFilterItems() { RefreshActiveFilters(); }

    // --- Population ----------------------------------------------------------------------------
    void populateDatabase();
    bool processPresetsFiles(const std::string& inFolder, const KnownFiles& inKnownFiles,
                             const std::string& inBankFilter, bool inHide);
    void FillPathsAndStamps(KnownFiles& outKnownFiles, uint32_t inInstrumentKey);
    void RemoveMissingPresets();
    void IncrementUpdateCounter();
    void DeleteUnusedDatabaseEntries(bool inUseTransaction);
    void updatePresetFromFile(const PresetDataId& inId, const std::string& inKey,
                              LookupCaches& ioCaches, uint64_t inTimeLastSave, bool inHidden);
    void FixPresetVariations();
    bool UpdateVariationFromFile(const std::string& inStoredPath);
    void FixPresetsAfterUpgrade();
    bool ImportDescriptions();
    void ImportUserTags();
    // Runs the timer's work once (the timer calls it; tests too).
    void timerCallback(int inTimerId) override;
    // Collects a finished population task; the former refresh request.
    bool CompletePopulation();

    // --- Lookups, completion and writes ----------------------------------------------------------
    bool BankExists(const std::string& inName);
    std::string GetPresetFilePathFromKey(const std::string& inKey);
    PresetDataId GetPresetIdFromPath(const std::string& inPath);
    PresetDataId ReadPresetIdFromDatabase(const SqlStatement& inCondition);
    // The suggestions statement of the search bar for one lookup table; the caller may append
    // " LIMIT n". Null statement for a table it does not know. The typed text is matched
    // literally: its "%", "_" and "\\" are escaped in the bound pattern.
    SqlStatement BuildNameSuggestionQuery(const std::string& inSearchText,
                                          const std::string& inTable, const std::string& inColumn);
    std::vector<std::pair<std::string, int32_t>>
    FindPresetFiles(const std::string& inName, const std::string& inBank, uint32_t inInstrumentKey);
    std::vector<std::string> CompletePresetName(const std::string& inPrefix,
                                                const std::string& inBank,
                                                uint32_t inInstrumentKey);
    std::vector<std::string> CompleteBankName(const std::string& inPrefix,
                                              const std::string& inPresetName,
                                              uint32_t inInstrumentKey);
    std::vector<std::string> CompleteInstrumentName(const std::string& inPrefix,
                                                    const std::string& inPresetName,
                                                    const std::string& inBank);
    void SetCurrentPresetFavorite(bool inFavorite);
    // Current variation key of the queries (0: none).
    void SetCurrentVariationKey(int32_t inKey) { mCurrentVariationKey = inKey; }
    bool HasCurrentVariation() const { return mCurrentVariationKey != 0; }

    // --- The virtual interface, in slot order ----------------------------------------------------
    virtual void ClearSearchAndFilters(bool inRefresh);
    void UpdateSmartFilledControllers(bool inRefilter) override;
    virtual void UpdateSmartFilledMatchingNames();
    virtual void ApplyColumnVisibility();
    virtual void SetBrowseMode(int32_t inMode, bool inClearFilters);
    virtual void SetToolbar(IPresetToolbar* inToolbar);
    virtual void setBrowserComponent(SmartComponent* inComponent);
    virtual void ClearBrowserComponent();
    virtual int32_t SelectNextResult(bool inWrap);
    virtual int32_t SelectPreviousResult(bool inWrap);
    virtual int64_t AddPresetToDatabase(const PresetDataId& inId, const std::string& inPath,
                                        uint64_t inTimeLastSave, bool inOwnTransaction);
    virtual bool PresetExistsInBank(const PresetDataId& inId, bool inUseFactory);
    virtual std::string GetPresetFilePath(const PresetDataId& inId, bool inUseFactory);
    bool PresetNameExists(const std::string& inName) override;
    bool BankNameExists(const std::string& inName) override { return BankExists(inName); }
    virtual PresetDataId GetPresetIdFromKey(uint32_t inKey);
    virtual bool SelectPresetInSong(int32_t inIndex);
    virtual bool SelectPlaylistByIndex(int32_t inIndex)
    {
        return mPlaylists && mPlaylists->SelectPlaylistAtIndex(inIndex);
    }
    virtual bool SelectSong(int32_t inIndex)
    {
        return mPlaylists && mPlaylists->SetSongCursor(inIndex);
    }
    virtual bool LoadResultAt(int32_t inIndex);
    // A preset file that does not read is refused before its load is asked for: the current sound
    // stays and the browser tells why (NotifyLoadResult). True when refused.
    bool RefuseUnreadablePreset(const std::string& inPath);
    // What the browser's message line says of a failed load of result code inCode.
    static std::string DescribeLoadFailure(int32_t inCode);
    // The message line back to what it showed before a failed load.
    void ClearLoadFailure();
    bool LoadPresetFromPath(bool inAsync, uint32_t inSlot, const std::string& inPath,
                            int32_t inRequestCode, bool inFlag) override;
    // After every load; from a playlist only the views follow.
    virtual void NotifyPresetLoaded(bool inFromPlaylist);
    void NotifyPresetLoaded(uint32_t inPart) override
    {
        NotifyPresetLoaded(inPart == kFromPlaylist);
    }
    virtual PresetDataId GetCurrentPreset() const;
    virtual std::string GetInstrumentName(uint32_t inInstrumentId) const;
    virtual bool HandlePlaylistKey(const juce::KeyPress& inKey);
    virtual PresetDataId PickRelativePreset(EncoderMove inMove);
    virtual void LoadPickedPreset();
    virtual BrowseStatus BrowseStep(EncoderMove inMove, bool inUnitStep);
    virtual BrowseStatus BrowseEnter(bool inApplyFilter);
    virtual PresetDataId ResetBrowse(bool inUpdateView);
    virtual void StartFilterBrowsing();
    virtual void BrowseBanks() { SetCurrentFilterCategory(BrowseNode::kBanks); }
    virtual void BrowseHome();
    virtual bool IsToolbarMenuOpen() const { return mToolbar && mToolbar->IsPopupShowing(); }
    virtual void PreviousPreset(bool inFromButton);
    virtual void NextPreset(bool inFromButton);
    virtual bool SelectHardwareCategory(int32_t inActive, int32_t inPressed);
    virtual void SendCurrentPresetToHardware(bool inFlag);
    virtual void SetHardwareScreenState(int32_t inState);
    virtual void RefreshHardwarePartState();
    virtual void RefreshHardwareBrowser();
    virtual void SendPresetToHardware(const PresetDataId& inId);
    virtual void SendBrowseStatusToHardware(const BrowseStatus& inStatus);
    virtual void SetBrowserMessage(const std::string& inText);
    virtual void SetBrowserIndicator(int32_t inValue);
    virtual void RepaintBrowserPanel();
    // inKind: 0 factory banks, 1 user banks, 2 any; 105 any instrument.
    std::vector<std::string> GetBankNames(int32_t inKind, int32_t inModeFilter,
                                          int32_t inInstrument) override;
    virtual std::vector<std::string> GetBankNamesByOrigin(int32_t inKind);
    // Characteristic type name to its names: the database's, the built-in vocabulary merged in.
    virtual void GetCharacteristicsByType(std::map<std::string, std::vector<std::string>>& ioMap);
    virtual void GetCharacteristicNames(std::vector<std::string>& ioNames);
    virtual bool HasAtMostOneSelectedResult() const;
    virtual bool CanSavePreset() const;
    virtual bool CanEditPresetInfo() const;
    virtual bool DeletePreset(const std::string& inKey, const std::string& inPath);
    virtual bool SetFavorite(const std::string& inKey, bool inFavorite, bool inNotify,
                             int32_t inResultIndex, bool inUpdateDatabase);
    virtual int32_t CountAllPresets();
    virtual int32_t CountInstrumentPresets();
    // Applies edited information to the preset of inKey: renames, moves, rewrites the file and
    // its row and makes its tag references follow. False, with outMessage when the user must see
    // why, when nothing was changed.
    virtual bool UpdatePresetFromInfo(const PresetSaveInfo& inInfo, const std::string& inKey,
                                      bool inTakeCharacteristics,
                                      std::string* outMessage = nullptr);
    virtual void SetBrowserShown(bool inShown);
    virtual void SignalBrowserView();
    // The post-population hook; empty here.
    virtual void OnPopulationStep() {}
    virtual void RefreshColumnsIfAllMode();
    virtual void RefreshPresetListNow() { RefreshPresetList(true, true); }
    virtual BrowseStatus GetBrowseStatus() const;
    virtual InstrumentFilter MakeInstrumentCondition(const std::vector<std::string>& inKeys,
                                                     bool inDropSuperseded)
    {
        return BuildInstrumentFilter(inKeys, inDropSuperseded);
    }
    virtual std::string GetDefaultPresetName() const { return "Default"; }
    virtual std::string GetDefaultPresetPath() const;
    virtual bool IsPlaylistActive() const;
    virtual void OnLoadRequested(const std::string& /*inPath*/) {}
    virtual void BuildBrowseTree();
    virtual void OnBrowseLevelEntered(int32_t /*inLevel*/) {}
    virtual void OnPickedRowChanged() {}
    virtual void OnBrowseStepped() {}
    virtual std::string GetVisibilityCondition() const { return "(pi.hide_in_browser = 0)"; }
    // The sound store's own browsing: its query leaves the browser's mode and order alone.
    virtual bool IsStoreBrowsing() const { return false; }
    virtual bool SaveEditedPreset(const PresetDataId& inTarget, int32_t inPart);
    virtual int64_t addPresetFromFile(const PresetDataId& inId, const std::string& inPath,
                                      LookupCaches& ioCaches, uint64_t inTimeLastSave,
                                      bool inOwnTransaction, bool inHidden);

    // --- IPresetBrowserController ----------------------------------------------------------------
    // The part number NotifyPresetLoaded takes for a load from a playlist.
    static constexpr uint32_t kFromPlaylist = 0xFFFFFFFFu;
    void NotifyLoadResult(int32_t inCode) override;
    void RefreshPresetList(bool inRefilter, bool inSelectCurrent) override;
    // A refresh of the result list is running.
    bool IsBusy() const override { return mRefreshGuard; }
    bool IsPresetInDatabase(const PresetDataId& inId, bool inFlag) override;
    // A saved preset: its row, at once (own transaction unless a population runs).
    void UpdateDatabaseEntry(const PresetDataId& inId, const std::string& inPath, bool inFlag,
                             bool inInTransaction) override;
    bool CheckSaveTarget(const PresetDataId& inId, const std::string& inPath,
                         std::string& outMessage) override;
    std::string GetPresetFilePath(const PresetDataId& inId) override;
    std::string GetDatabaseFilePath() const override { return mDatabasePath; }
    std::string GetPlaylistEntryPath(int32_t inIndex) override;
    void SetMidiControllerName(const std::string& inName) override { SetControllerName(inName); }
    void LeaveActivePlaylist() override
    {
        if (IsPlaylistActive())
            mPlaylists->Deactivate();
    }

protected:
    // Starts (or restarts) the status timer; tests record it instead.
    virtual void StartStatusTimer(int32_t inIntervalMs) { startTimer(0, inIntervalMs); }
    virtual void StopStatusTimer() { stopTimer(0); }

private:
    struct PendingPreset;
    struct CollectedNames;

    // The statement behind GetPresets (inByInstrument: its own log tag and visibility test) and
    // GetPresetsByTypesAndPacks.
    std::vector<PresetDataId>
    QueryPresetIds(int32_t inModeFilter, const std::string& inBank, int32_t inBankKind,
                   const std::string& inType, int32_t inInstrument, const std::string& inSubtype,
                   const std::vector<std::string>& inCharacteristics, bool inUseModelInstruments,
                   bool inByInstrument);

    using ModelOpener = std::function<std::unique_ptr<PresetBrowserModel>(const std::string&)>;
    void OpenModel(const ModelOpener& inOpen);
    // The model from inOpen on the database file inPath; why the file cannot be used at all
    // (empty when it can, or when it could not be opened for another reason, which
    // mDatabaseError then holds).
    std::string TryOpenModel(const ModelOpener& inOpen, const std::string& inPath);
    // The model on a database beside inPath, which is unusable and cannot be moved aside, else
    // on a temporary one; why none could be opened (empty when one was).
    std::string OpenBesideUnmovable(const ModelOpener& inOpen, const std::string& inPath,
                                    const std::string& inUnusable, const std::string& inMoveError);
    // A temporary copy of the database at inPath (with its journal), for a folder that cannot be
    // written; empty when no temporary path could be made.
    std::string CopyToTemporaryDatabase(const std::string& inPath);
    void PopulationTask();
    // Asks a running population to stop and waits for its task to end, within a bound.
    void StopPopulationForExit();
    // "DBUpdate" and "UpdateCounter" back to "0"; run on every way out of a population. A
    // population that did not finish leaves no fresh mark: the next instance starts its own
    // instead of taking this one as a population just done.
    void EndPopulation(bool inFinished);
    // While this instance populates: "DBUpdate" stays "1" with a fresh timestamp.
    void RefreshPopulationMark();
    // A write of its own may take a transaction unless it runs inside the population (whose
    // batches it belongs to). A save on the message thread during a population takes one: its
    // lookup rows and its preset row then reach the file together, never with a clean-up of
    // unreferenced rows in between.
    bool OwnTransactionAllowed() const
    {
        return !(mOwnPopulationRunning.load() &&
                 mPopulationThread.load() == std::this_thread::get_id());
    }
    // Queues the new and changed preset files of one folder, at most inStopAfter accepted ones;
    // the path of the first accepted file.
    std::string ScanBankFolder(const std::filesystem::path& inFolder,
                               const std::string& inComparable, const KnownFiles& inKnownFiles,
                               bool inInPlaylistTree, std::vector<PendingPreset>& ioChanged,
                               std::vector<PendingPreset>& ioNew, CollectedNames& ioNames,
                               size_t inStopAfter);
    void RegisterCollectedNames(CollectedNames& ioNames);
    std::string ComparableEntryPath(const std::filesystem::directory_entry& inEntry,
                                    const std::string& inComparableFolder) const;
    // The names of a completion: inHead followed by the bound prefix pattern, the optional
    // name and bank conditions and the instrument condition, in byte order.
    std::vector<std::string> CompleteNames(const char* inHead, const std::string& inPrefix,
                                           const std::string& inBank,
                                           const std::string& inPresetName,
                                           uint32_t inInstrumentKey);
    bool InstrumentKeyAllowed(uint32_t inInstrumentKey) const;
    void AppendInstrumentCondition(SqlStatement& ioStatement, uint32_t inInstrumentKey) const;
    void InitColumns();
    // The column views below the browser component, by GUI name.
    IFilterColumnView* FindColumnView(const std::string& inName) const;
    void AttachColumnView(SmartFilledController& ioColumn, const std::string& inName);
    void AttachHomeView(SmartFilledController& ioColumn, const std::string& inName);
    std::vector<SmartFilledController*> AllColumns();
    // The step remainder rule: a remainder of 0.55 or more gives one step more.
    int32_t ApplyStepRemainder(EncoderMove inMove);
    // The result list's only selection (none for an empty list) and the counter.
    void SelectRowsInView(const std::vector<int32_t>& inRows, bool inScroll);
    void SelectCurrentRowInView();
    // The cursor leaves a subtree that is about to be deleted.
    void MoveCursorOutOf(BrowseNode& inBranch, bool inDeleteBranchItself);
    // The entry at the cursor's index: a column item, a child's name, or empty.
    std::string EntryAtCursor() const;
    int32_t CountCursorEntries(const BrowseNode& inNode) const;
    BrowseNode* CurrentChildOf(BrowseNode& inNode) const;
    bool IsCursorItemValid() const;
    BrowseStatus PlaylistStatus() const;
    void StepPlaylistBack();
    // The matching names of every tracked column from one pass over the presets that pass the
    // instrument, visibility, browse mode and search conditions of inConditions.
    void UpdateMatchingNames(const FilterConditions& inConditions);
    // The columns' condition fragments and joins.
    void AppendSearchAndColumns(SqlStatement& ioWhere, const FilterConditions& inConditions,
                                const std::vector<const SqlStatement*>& inFragments) const;
    std::string PresetsRoot() const;
    // A folder below the presets root for a bank: inBank must be one file-name component.
    bool BankFolder(uint32_t inInstrumentKey, bool inFactory, const std::string& inBank,
                    std::filesystem::path& outFolder) const;
    void RemoveInsideRoot(const std::filesystem::path& inPath, const std::filesystem::path& inRoot,
                          bool inRecursive);
    // Init's database part: decides through "DBUpdate" whether this instance populates and
    // starts the population and the status timer; run again by the timer when a lock kept it
    // from deciding (or stopped the population).
    void StartOrAwaitPopulation(bool inBackground);
    // Rows whose file lies outside this presets root: each follows the same file below this root
    // when there is one, else it goes; their files are never touched.
    void MoveOrDropForeignRows();
    // Removes a preset's file through its resolved path, never outside the presets root; false
    // when the file is still there (outInside: whether the path lies inside the root).
    bool RemovePresetFile(const std::string& inKey, const std::string& inPath, bool& outInside);
    // UpdatePresetFromInfo's body; throws std::filesystem::filesystem_error for a failed rename.
    bool ApplyPresetInfo(const PresetSaveInfo& inInfo, const std::string& inKey,
                         bool inTakeCharacteristics, std::string& outMessage);

    IPresetManager& mManager;
    std::string mDatabasePath;
    std::vector<std::string> mInstrumentNames;
    std::string mDatabaseError;
    bool mDatabaseExisted = true;
    bool mDatabaseRebuilt = false;
    // The presets folder cannot be written: its database is worked on in a temporary copy and
    // every edit is refused.
    bool mPresetsFolderReadOnly = false;
    // A database file of this instance's own, removed (with its journal) once the model that
    // uses it is gone: declared before the model, so destroyed after it.
    class TemporaryDatabase
    {
    public:
        TemporaryDatabase() = default;
        ~TemporaryDatabase();
        TemporaryDatabase(const TemporaryDatabase&) = delete;
        TemporaryDatabase& operator=(const TemporaryDatabase&) = delete;
        // Removes the file held before.
        void Set(std::string inPath);
        const std::string& Get() const { return mPath; }

    private:
        std::string mPath;
    };
    TemporaryDatabase mTemporaryDatabase;
    std::unique_ptr<PresetBrowserModel> mModel;
    // The presets' keys for the matching names; one per model, as its database.
    std::unique_ptr<PresetKeyCache> mKeyCache;
    bool mBrowseButtonHeld = false;
    bool mRefreshGuard = false;
    bool mFilterBrowsing = false;
    SqlStatement mFilterClause;
    FilterItemCallbacks mActiveFilters;
    PacksController mBanksColumn;
    FilterTypesController mTypesColumn;
    FilterSubtypesController mSubtypesColumn;
    FilterCharacteristicsController mCharacteristicsColumn;
    FilterVariationsController mInstrumentsColumn;
    SmartFilledController mArtistsColumn;
    FilterDesignersController mDesignersColumn;
    PacksController mBrowserBanksColumn;
    BrowseNode mBrowseRoot{"Root", BrowseNode::kPresets, nullptr, nullptr, nullptr};
    BrowseNode* mBrowseCursor = nullptr;
    HardwareBrowseOptions mHardwareOptions;
    float mStepRemainder = 0.f;
    SmartComponent* mBrowserComponent = nullptr;
    IPresetBrowserView* mBrowserView = nullptr;
    IPresetToolbar* mToolbar = nullptr;
    bool mShuffle = false;
    bool mBrowserShown = false;
    bool mFirstShowDone = false;
    std::string mBrowserMessage;
    int32_t mBrowserIndicator = 0;
    // The browser's message line tells a failed load until the next load ends.
    bool mShowsLoadFailure = false;
    std::string mCurrentVariationName;
    int32_t mCurrentVariationKey = 0;
    std::string mSelectedTagName;
    bool mSkipRepaint = false;
    std::string mPresetExtension;
    std::string mBackupExtension;
    std::string mPresetFileWildcard;
    std::string mLastAnnouncedPrefix;
    std::string mPacksImageFolder;
    PlaylistControllerFactory mPlaylistFactory;
    std::atomic<bool> mPopulating{false};
    std::atomic<bool> mOwnPopulationRunning{false};
    std::atomic<std::thread::id> mPopulationThread{};
    std::future<void> mPopulationTask;
    std::atomic<bool> mRefreshRequested{false};
    std::atomic<bool> mStopPopulation{false};
    std::string mLastUpdateCounter = "0";
    std::atomic<bool> mWaitingForUpdate{false};
    std::unique_ptr<IPopulationHooks> mHooks;
    std::unique_ptr<IBrowserPlaylists> mPlaylists;
    struct DeferredWrite
    {
        std::string mWhat;
        std::function<void()> mWrite;
    };
    mutable std::mutex mDeferredMutex;
    std::deque<DeferredWrite> mDeferredWrites;
    bool mRetryingDeferred = false;
    // A lock kept the start from deciding or stopped the population: the timer tries again.
    bool mStartDeferred = false;
    bool mStartInBackground = true;
    // The population ended because its connection met a lock.
    std::atomic<bool> mPopulationLocked{false};
    // "DBUpdate" holds this instance's mark of a population.
    std::atomic<bool> mOwnsUpdateMark{false};
    uint32_t mInstrumentId;
    bool mEffectProduct;
    bool mShift = false;
    int32_t mLockMode = 0;
    std::string mControllerName;
    std::set<std::string> mBrowsingFlags;
    // From the start of a background population until its task has ended.
    std::atomic<bool> mPopulationTaskRunning{false};
    // The process exits: the population is stopped before the statics it uses go.
    Platform::ExitStop mStopPopulationAtExit{[this] { StopPopulationForExit(); }};
};
} // namespace Talvesk::JuceTalveskLib
