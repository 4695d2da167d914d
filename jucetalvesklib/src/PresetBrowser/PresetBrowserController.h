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
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <juce_events/juce_events.h>

#include "jucetalvesklib/src/Preset/IPresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/IBrowserPlaylists.h"
#include "jucetalvesklib/src/PresetBrowser/IPopulationHooks.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserModel.h"

namespace juce
{
class KeyPress;
}

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
class BrowserToolbarPreset;
class SmartComponent;

// One encoder or button move: whole steps and a fraction.
struct EncoderMove
{
    int32_t mSteps = 0;
    float mFraction = 0.f;
};

// What hardware browsing shows on a controller's screen.
struct BrowseStatus
{
    std::string mItemText;
    std::string mCategoryName;
    std::string mExtraText;
    bool mIsLoaded = false;
};

class PresetBrowserController : public juce::MultiTimer, public IPresetBrowserController
{
public:
    // The browse mode of the liked presets.
    static constexpr int32_t kBrowseModeLiked = 1;
    static constexpr const char* kDatabaseFileName = "db.db3";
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
    const std::vector<std::string>& GetInstrumentNames() const { return mInstrumentNames; }

    // The playlists and tags code plugs in here (null: none).
    void SetPopulationHooks(std::unique_ptr<IPopulationHooks> inHooks);
    void SetPlaylists(std::unique_ptr<IBrowserPlaylists> inPlaylists);
    IBrowserPlaylists* GetPlaylists() const { return mPlaylists.get(); }

    // --- State the controller core and the population share -------------------------------------
    // The database file existed before this instance opened it.
    void SetDatabaseExisted(bool inExisted) { mDatabaseExisted = inExisted; }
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
    // The browser has no MIDI activity indicator yet.
    void NotifyMidiInput() {}
    // The name of the current playlist entry; empty without playlists.
    std::string GetCurrentPlaylistEntryName() const;

    // --- Views ---------------------------------------------------------------------------------
    void OnFirstBrowserShow();
    void SetSearchText(const std::string& inText);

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
    // " LIMIT n". Null statement for a table it does not know.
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

    // --- The virtual interface, in slot order ----------------------------------------------------
    virtual void ClearSearchAndFilters(bool /*inKeepSearch*/) {}
    void UpdateSmartFilledControllers(bool inFlag) override;
    virtual void UpdateSmartFilledMatchingNames() {}
    virtual void ApplyColumnVisibility() {}
    virtual void SetBrowseMode(int32_t inMode, bool inClearFilters);
    virtual void SetToolbar(BrowserToolbarPreset* inToolbar);
    virtual void setBrowserComponent(SmartComponent* inComponent);
    virtual void ClearBrowserComponent() { mBrowserView = nullptr; }
    virtual int32_t SelectNextResult(bool /*inWrap*/) { return -1; }
    virtual int32_t SelectPreviousResult(bool /*inWrap*/) { return -1; }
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
    // The "My Playlists" filter group follows the playlist list (after each reload of it).
    virtual void UpdatePlaylistFilterEntries() {}
    virtual bool LoadResultAt(int32_t /*inIndex*/) { return false; }
    bool LoadPresetFromPath(bool inAsync, uint32_t inSlot, const std::string& inPath,
                            int32_t inRequestCode, bool inFlag) override;
    void NotifyPresetLoaded(uint32_t inPart) override;
    virtual PresetDataId GetCurrentPreset() const;
    virtual std::string GetInstrumentName(uint32_t inInstrumentId) const;
    virtual bool HandlePlaylistKey(const juce::KeyPress& /*inKey*/) { return false; }
    virtual PresetDataId PickRelativePreset(EncoderMove /*inMove*/) { return {}; }
    virtual void LoadPickedPreset() {}
    virtual BrowseStatus BrowseStep(EncoderMove /*inMove*/, bool /*inUnitStep*/) { return {}; }
    virtual BrowseStatus BrowseEnter(bool /*inApplyFilter*/) { return {}; }
    virtual PresetDataId ResetBrowse(bool /*inUpdateView*/) { return {}; }
    virtual void StartFilterBrowsing() {}
    virtual void BrowseBanks() {}
    virtual void BrowseHome() {}
    virtual bool IsToolbarMenuOpen() const { return false; }
    virtual void PreviousPreset(bool /*inFromButton*/) {}
    virtual void NextPreset(bool /*inFromButton*/) {}
    virtual bool SelectHardwareCategory(int32_t /*inButton*/, int32_t /*inActive*/) { return true; }
    virtual void SendCurrentPresetToHardware(bool /*inFlag*/) {}
    virtual void SetHardwareScreenState(int32_t /*inState*/) {}
    virtual void RefreshHardwarePartState() {}
    virtual void RefreshHardwareBrowser() {}
    virtual void SendPresetToHardware(const PresetDataId& /*inId*/) {}
    virtual void SendBrowseStatusToHardware(const BrowseStatus& /*inStatus*/) {}
    virtual void SetBrowserMessage(const std::string& inText) { mBrowserMessage = inText; }
    virtual void SetBrowserIndicator(int32_t inValue) { mBrowserIndicator = inValue; }
    virtual void RepaintBrowserPanel() {}
    virtual std::vector<std::string> GetBankNames(int32_t /*inKind*/, int32_t /*inMode*/,
                                                  int32_t /*inInstrument*/)
    {
        return {};
    }
    virtual std::vector<std::string> GetBankNamesByOrigin(int32_t /*inOrigin*/) { return {}; }
    // Type name to its characteristic names, and the plain list; filled by the browser's
    // queries, empty until they come.
    virtual void
    GetCharacteristicsByType(std::map<std::string, std::vector<std::string>>& /*ioMap*/)
    {
    }
    virtual void GetCharacteristicNames(std::vector<std::string>& /*ioNames*/) {}
    virtual bool HasAtMostOneSelectedResult() const { return true; }
    virtual bool CanSavePreset() const;
    virtual bool CanEditPresetInfo() const;
    virtual bool DeletePreset(const std::string& inKey, const std::string& inPath);
    virtual bool SetFavorite(const std::string& inKey, bool inFavorite, bool inNotify,
                             int32_t inResultIndex, bool inUpdateDatabase);
    virtual void SetBrowserShown(bool inShown);
    virtual void SignalBrowserView() {}
    // The post-population hook; empty here.
    virtual void OnPopulationStep() {}
    virtual void RefreshColumnsIfAllMode();
    virtual void RefreshPresetListNow() { RefreshPresetList(true, true); }
    virtual BrowseStatus GetBrowseStatus() const { return {}; }
    virtual InstrumentFilter MakeInstrumentCondition(const std::vector<std::string>& inKeys,
                                                     bool inDropSuperseded)
    {
        return BuildInstrumentFilter(inKeys, inDropSuperseded);
    }
    virtual std::string GetDefaultPresetName() const { return "Default"; }
    virtual std::string GetDefaultPresetPath() const { return {}; }
    virtual bool IsPlaylistActive() const;
    virtual void OnLoadRequested(const std::string& /*inPath*/) {}
    virtual void BuildBrowseTree() {}
    virtual void OnBrowseLevelEntered(int32_t /*inLevel*/) {}
    virtual void OnPickedRowChanged() {}
    virtual void OnBrowseStepped() {}
    virtual std::string GetVisibilityCondition() const { return "(pi.hide_in_browser = 0)"; }
    virtual bool SaveEditedPreset(const PresetDataId& /*inTarget*/, int32_t /*inPart*/)
    {
        return false;
    }
    virtual int64_t addPresetFromFile(const PresetDataId& inId, const std::string& inPath,
                                      LookupCaches& ioCaches, uint64_t inTimeLastSave,
                                      bool inOwnTransaction, bool inHidden);

    // --- IPresetBrowserController ----------------------------------------------------------------
    void NotifyLoadResult(int32_t /*inCode*/) override {}
    void RefreshPresetList(bool /*inFlag*/, bool /*inSelect*/) override {}
    bool IsBusy() const override { return false; }
    bool IsPresetInDatabase(const PresetDataId& inId, bool inFlag) override;
    // A saved preset: its row, at once (own transaction unless a population runs).
    void UpdateDatabaseEntry(const PresetDataId& inId, const std::string& inPath, bool inFlag,
                             bool inInTransaction) override;
    std::string GetPresetFilePath(const PresetDataId& inId) override;
    std::string GetDatabaseFilePath() const override { return mDatabasePath; }
    std::string GetPlaylistEntryPath(int32_t inIndex) override;

protected:
    // Starts (or restarts) the status timer; tests record it instead.
    virtual void StartStatusTimer(int32_t inIntervalMs) { startTimer(0, inIntervalMs); }
    virtual void StopStatusTimer() { stopTimer(0); }

private:
    struct PendingPreset;
    struct CollectedNames;

    void OpenModel(const std::function<std::unique_ptr<PresetBrowserModel>()>& inOpen);
    void PopulationTask();
    // "DBUpdate" and "UpdateCounter" back to "0"; run on every way out of a population.
    void EndPopulation();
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

    IPresetManager& mManager;
    std::string mDatabasePath;
    std::vector<std::string> mInstrumentNames;
    std::string mDatabaseError;
    bool mDatabaseExisted = true;
    std::unique_ptr<PresetBrowserModel> mModel;
    bool mBrowseButtonHeld = false;
    SmartComponent* mBrowserView = nullptr;
    BrowserToolbarPreset* mToolbar = nullptr;
    bool mBrowserShown = false;
    bool mFirstShowDone = false;
    std::string mBrowserMessage;
    int32_t mBrowserIndicator = 0;
    int32_t mCurrentVariationKey = 0;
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
    uint32_t mInstrumentId;
    bool mEffectProduct;
    bool mShift = false;
    int32_t mLockMode = 0;
    std::string mControllerName;
    std::set<std::string> mBrowsingFlags;
};
} // namespace Talvesk::JuceTalveskLib
