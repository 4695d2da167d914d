#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/PresetLoader.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;

bool FileExists(const std::string& inPath)
{
    std::error_code error;
    return !inPath.empty() && fs::is_regular_file(inPath, error);
}
} // namespace

std::vector<std::string> PresetBrowserController::DefaultSqliteLibraryPaths()
{
    return Database::DefaultSqliteLibraryPaths();
}

PresetBrowserController::PresetBrowserController(std::string inDatabasePath,
                                                 std::vector<std::string> inInstrumentNames,
                                                 IPresetManager& inManager,
                                                 std::vector<std::string> inSqliteLibraries)
    : mManager(inManager), mDatabasePath(std::move(inDatabasePath)),
      mInstrumentNames(std::move(inInstrumentNames)), mDatabaseExisted(FileExists(mDatabasePath)),
      mInstrumentId(kOwnInstrumentKey), mEffectProduct(IsEffectInstrument(kOwnInstrumentKey))
{
    // No path: no database, and no library loaded for it.
    const std::vector<std::string> libraries =
        mDatabasePath.empty() ? std::vector<std::string>() : std::move(inSqliteLibraries);
    OpenModel(
        [&] {
            return std::make_unique<PresetBrowserModel>(mDatabasePath, mInstrumentNames, libraries);
        });
}

PresetBrowserController::PresetBrowserController(std::string inDatabasePath,
                                                 std::vector<std::string> inInstrumentNames,
                                                 IPresetManager& inManager,
                                                 const PresetDatabaseSchema::SqliteApi& inApi)
    : mManager(inManager), mDatabasePath(std::move(inDatabasePath)),
      mInstrumentNames(std::move(inInstrumentNames)), mDatabaseExisted(FileExists(mDatabasePath)),
      mInstrumentId(kOwnInstrumentKey), mEffectProduct(IsEffectInstrument(kOwnInstrumentKey))
{
    OpenModel(
        [&]
        { return std::make_unique<PresetBrowserModel>(mDatabasePath, mInstrumentNames, inApi); });
}

void PresetBrowserController::OpenModel(
    const std::function<std::unique_ptr<PresetBrowserModel>()>& inOpen)
{
    try
    {
        mModel = inOpen();
        if (!mDatabasePath.empty() && !mModel->GetDatabase().IsLoaded())
            mDatabaseError = "SQLite could not be loaded";
        else if (!mDatabasePath.empty() &&
                 mModel->GetDatabase().queryText("PRAGMA user_version") !=
                     std::to_string(PresetDatabaseSchema::kPresetDatabaseSchemaVersion))
            mDatabaseError = "the schema of " + mDatabasePath + " is not usable";
    }
    catch (const DatabaseError& inError)
    {
        // The plug-in goes on without its database; nothing of the file is touched.
        mDatabaseError = inError.what();
        mModel = std::make_unique<PresetBrowserModel>(mDatabasePath, mInstrumentNames,
                                                      std::vector<std::string>());
    }
    if (!mDatabaseError.empty())
        TLOG(kDatabaseLogCategory, eLogError,
             mDatabaseError << ": the preset browser runs without its database");
}

PresetBrowserController::~PresetBrowserController()
{
    StopPopulationAndWait();
    mPlaylists.reset();
    mHooks.reset();
}

void PresetBrowserController::StopPopulationAndWait()
{
    StopStatusTimer();
    if (mPlaylists)
        mPlaylists->StopBackgroundWork();
    if (mPopulationTask.valid())
    {
        mStopPopulation = true;
        try
        {
            mPopulationTask.get();
        }
        catch (...)
        {
            // The outcome of a population nobody waits for any more.
        }
    }
}

void PresetBrowserController::SetPopulationHooks(std::unique_ptr<IPopulationHooks> inHooks)
{
    mHooks = std::move(inHooks);
}

void PresetBrowserController::SetPlaylists(std::unique_ptr<IBrowserPlaylists> inPlaylists)
{
    mPlaylists = std::move(inPlaylists);
    if (mPlaylists)
        mPlaylists->ReloadPlaylists();
}

// --- Start and the status timer --------------------------------------------------------------

void PresetBrowserController::Init(bool inBackground)
{
    if (!IsDatabaseOpen())
    {
        // Nothing to populate and nothing to watch.
        mPopulating = false;
        mWaitingForUpdate = false;
        return;
    }
    mPopulating = inBackground;
    PresetBrowserModel& model = *mModel;
    std::string previous = "1";
    uint64_t timestamp = 0;
    const int32_t result = model.ExchangeUpdateStatus(previous, timestamp);
    const int64_t now = model.Now();
    const int64_t age = std::llabs(now - static_cast<int64_t>(timestamp));
    mWaitingForUpdate = true;
    const bool recent = timestamp != 0 && age < kRecentSeconds && inBackground;
    bool populate = false;
    if (result != 0)
        populate = false;
    else if (previous.empty())
        populate = true;
    else if (previous == "0" && !recent)
        populate = true;
    else
        populate = age > kAbandonedSeconds;
    TLOG("init", eLogInfo,
         "Preset database: DBUpdate was \"" << previous << "\" " << age << " s ago (result "
                                            << result
                                            << "): " << (populate ? "populating" : "waiting"));
    if (populate)
    {
        if (inBackground)
        {
            mPopulationTask = std::async(std::launch::async, [this] { PopulationTask(); });
            StartStatusTimer(kFirstTickOwnMs);
        }
        else
        {
            // Marked as running here too, so the mark is refreshed and ended as in a task.
            mPopulating = true;
            populateDatabase();
            mPopulating = false;
        }
        return;
    }
    // Another instance finished a moment ago; this one's exchange wrote "1" over its "0", so
    // "0" goes back. Only after an exchange of our own: a failed one changed nothing, and a
    // "0" now would mark another instance's running population done.
    if (result == 0 && previous == "0")
    {
        model.SetStatus(std::string(PresetDatabaseSchema::kDBUpdateKey), "0");
        mPopulating = false;
    }
    StartStatusTimer(kFirstTickWaitMs);
}

void PresetBrowserController::PopulationTask()
{
    Database& database = mModel->GetDatabase();
    bool ownConnection = false;
    try
    {
        database.openThreadConnection();
        ownConnection = true;
    }
    catch (const std::exception& inError)
    {
        TLOG(kDatabaseLogCategory, eLogError,
             "Preset database population not started: " << inError.what());
    }
    if (ownConnection)
        populateDatabase();
    else
        EndPopulation();
    mPopulating = false;
    if (ownConnection)
        database.closeThreadConnection();
}

void PresetBrowserController::timerCallback(int inTimerId)
{
    if (inTimerId != 0)
        return;
    StartStatusTimer(kTickMs);
    try
    {
        if (mPopulationTask.valid())
        {
            if (mPopulationTask.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready)
            {
                CompletePopulation();
                return;
            }
        }
        if (mRefreshRequested)
        {
            UpdateSmartFilledControllers(false);
            mRefreshRequested = false;
            RefreshPresetList(true, true);
            return;
        }
        if (mPopulationTask.valid())
            return;
        PresetBrowserModel& model = *mModel;
        std::string counter;
        uint64_t timestamp = 0;
        const bool counterRead =
            model.GetStatus(std::string(PresetDatabaseSchema::kUpdateCounterKey), counter,
                            timestamp) == 0;
        const bool counterChanged = counterRead && counter != mLastUpdateCounter;
        bool updateFinished = false;
        if (mWaitingForUpdate)
        {
            std::string update;
            updateFinished = model.GetStatus(std::string(PresetDatabaseSchema::kDBUpdateKey),
                                             update, timestamp) == 0 &&
                             update == "0";
        }
        if (!counterChanged && !updateFinished)
            return;
        if (counterRead)
            mLastUpdateCounter = counter;
        if (updateFinished)
        {
            mWaitingForUpdate = false;
            mPopulating = false;
            // What the preset manager answers to the end of an update.
            RefreshColumnsIfAllMode();
        }
        else
            UpdateSmartFilledControllers(false);
    }
    catch (const std::exception& inError)
    {
        TLOG(kDatabaseLogCategory, eLogError,
             "Exception caught in PresetBrowserController::timerCallback: " << inError.what());
    }
    catch (...)
    {
        TLOG(kDatabaseLogCategory, eLogError,
             "Unknown Exception caught in PresetBrowserController::timerCallback");
    }
}

bool PresetBrowserController::CompletePopulation()
{
    std::future<void> task = std::move(mPopulationTask);
    const bool requested = mRefreshRequested.exchange(false);
    task.get();
    RefreshColumnsIfAllMode();
    return requested;
}

void PresetBrowserController::OnFirstBrowserShow()
{
    if (mFirstShowDone)
        return;
    mFirstShowDone = true;
    if (mPopulationTask.valid() &&
        mPopulationTask.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    {
        CompletePopulation();
        return;
    }
    UpdateSmartFilledControllers(true);
}

void PresetBrowserController::SetBrowserShown(bool inShown)
{
    mBrowserShown = inShown;
    if (inShown)
        OnFirstBrowserShow();
    else
        mBrowserView = nullptr;
}

void PresetBrowserController::RefreshColumnsIfAllMode()
{
    if (mModel->GetBrowseMode() == 0)
        UpdateSmartFilledControllers(true);
}

void PresetBrowserController::UpdateSmartFilledControllers(bool /*inFlag*/) {}

void PresetBrowserController::SetSearchText(const std::string& inText)
{
    mModel->SetSearchText(inText);
    if (!inText.empty())
        mManager.AddStatsEventContent("Filter", "Search", nlohmann::json(inText), 1);
}

// --- Small operations ----------------------------------------------------------------------

std::string PresetBrowserController::GetInstrumentDisplayName(uint32_t inInstrumentId) const
{
    return Talvesk::GetInstrumentName(static_cast<int32_t>(inInstrumentId));
}

std::string PresetBrowserController::GetInstrumentName(uint32_t inInstrumentId) const
{
    return Talvesk::GetInstrumentName(static_cast<int32_t>(inInstrumentId));
}

void PresetBrowserController::SetBrowseMode(int32_t inMode, bool /*inClearFilters*/)
{
    mModel->SetBrowseMode(inMode);
}

void PresetBrowserController::SetToolbar(BrowserToolbarPreset* inToolbar)
{
    if (inToolbar == nullptr)
        throw std::runtime_error("Failed to load toolbar browser");
    mToolbar = inToolbar;
}

void PresetBrowserController::setBrowserComponent(SmartComponent* inComponent)
{
    if (inComponent == nullptr)
        throw std::runtime_error("Failed to load preset browser");
    mBrowserView = inComponent;
}

PresetDataId PresetBrowserController::GetCurrentPreset() const
{
    return mManager.GetCurrentPreset().mId;
}

bool PresetBrowserController::CanSavePreset() const
{
    if (mEffectProduct)
        return false;
    return !mManager.GetCurrentPreset().mId.mIsHiddenInBrowser &&
           mManager.CheckPresetSavable(mManager.GetCurrentPreset().mId).mOk;
}

bool PresetBrowserController::CanEditPresetInfo() const
{
    const PresetDataId& current = mManager.GetCurrentPreset().mId;
    return mManager.IsSoundDesignMode() || !current.mIsFactory || current.mIsHiddenInBrowser;
}

bool PresetBrowserController::IsPlaylistActive() const
{
    return mPlaylists && mPlaylists->IsActive();
}

bool PresetBrowserController::SelectPresetInSong(int32_t inIndex)
{
    return mPlaylists && mPlaylists->SelectPresetInSong(inIndex);
}

std::string PresetBrowserController::GetPlaylistEntryPath(int32_t inIndex)
{
    return mPlaylists ? mPlaylists->GetEntryPath(inIndex) : std::string();
}

std::string PresetBrowserController::GetCurrentPlaylistEntryName() const
{
    return mPlaylists ? mPlaylists->GetCurrentEntryName() : std::string();
}

bool PresetBrowserController::LoadPresetFromPath(bool inAsync, uint32_t inSlot,
                                                 const std::string& inPath, int32_t inRequestCode,
                                                 bool /*inFlag*/)
{
    if ((inSlot == 0 && inPath.empty()) || mManager.IsBlockingPresetLoads())
        return false;
    PresetLoadRequest request;
    request.mPath = inPath;
    request.mPart = inSlot;
    request.mSecondIndex = inRequestCode;
    request.mAsync = inAsync ? 1 : 0;
    mManager.LoadPresetAsync(request);
    return true;
}

void PresetBrowserController::NotifyPresetLoaded(uint32_t /*inPart*/) {}
} // namespace Talvesk::JuceTalveskLib
