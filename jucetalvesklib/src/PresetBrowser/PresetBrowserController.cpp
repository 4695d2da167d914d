/*
 * Opens the preset database, with fallbacks for a damaged, locked or read-only one, and keeps the
 * filter columns, result list and browser view in step with it. Construction leaves a model in
 * place even when no database could be opened; Init then sets up the playlists, columns and browse
 * tree and goes by a mark stored in the database to populate it or wait for another instance. A
 * background population runs on its own thread and reports through flags, while the status timer
 * collects its end, retries queued writes and polls for changes made elsewhere. The view comes and
 * goes through setBrowserComponent and ClearBrowserComponent, so a null view is a normal state.
 * The population thread uses this object and must have ended before the members are torn down.
 */
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <system_error>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/Platform.h"
#include "constants/PresetBrowserVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/PresetLoader.h"
#include "jucetalvesklib/src/PresetBrowser/ColumnDescriptions.h"
#include "jucetalvesklib/src/PresetBrowser/IOutputHWManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;

bool FileExists(const std::string& inPath)
{
    // The error_code overload does not throw: a path that cannot be examined counts as no file.
    // Links are followed, and a folder gives false.
    std::error_code error;
    return !inPath.empty() && fs::is_regular_file(inPath, error);
}

// The two flags at the end are easy to swap: sorted comes first, multi-select second.
SmartFilledControllerConfig ColumnConfig(const char* inTable, const char* inPresetColumn,
                                         const char* inDisplayName, const char* inAlias,
                                         bool inSorted, bool inMultiSelect)
{
    SmartFilledControllerConfig config;
    config.mTableName = inTable;
    config.mPresetColumn = inPresetColumn;
    config.mDisplayName = inDisplayName;
    config.mTableAlias = inAlias;
    config.mSorted = inSorted;
    config.mMultiSelect = inMultiSelect;
    return config;
}

// Sets a database file that cannot be used aside, with its journal, under its name followed by
// the time: "db.db3.damaged-20240501-120000" ("-wal", "-shm"). Where it went; empty, with the
// reason in outError, when it could not be renamed.
std::string MoveAside(const std::string& inPath, std::string& outError)
{
    // symlink_status looks at the link itself, so a link whose target is gone is still found and
    // moved. With nothing at the path the result is empty and outError stays as it was.
    std::error_code error;
    if (inPath.empty() || !fs::exists(fs::symlink_status(inPath, error)))
        return {};
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    const std::string base = inPath + ".damaged-" + stamp;
    std::string aside = base;
    // A second file set aside within the same second gets "-2" after the stamp, the next "-3". The
    // free name matters because a rename would replace an existing file on POSIX systems.
    for (int n = 2; fs::exists(fs::symlink_status(aside, error)); ++n)
        aside = base + "-" + std::to_string(n);
    fs::rename(inPath, aside, error);
    if (error)
    {
        outError = error.message();
        return {};
    }
    // The journals follow the database under the same new base name, so they still belong
    // together. Left behind, they would lie beside the new database that is built at the old path.
    for (const char* journal : {"-wal", "-shm"})
        if (fs::exists(fs::symlink_status(inPath + journal, error)))
            fs::rename(inPath + journal, aside + journal, error);
    return aside;
}

// A fresh path for a database of this process's own in the system's temporary folder.
std::string MakeTemporaryDatabasePath()
{
    // Picks a name without creating the file. The result is empty when the system names no
    // temporary folder or when 16 random names in a row are taken, so callers have to check for
    // it.
    std::error_code error;
    const fs::path folder = fs::temp_directory_path(error);
    if (error)
        return {};
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const fs::path candidate =
            folder / ("kelvane-presets-" + std::to_string(random()) + ".db3");
        if (!fs::exists(fs::symlink_status(candidate, error)))
            return candidate.string();
    }
    return {};
}

// The instruments column serves a product whose variations are listed and flagged.
bool InstrumentsColumnUsed(uint32_t inInstrumentId)
{
    // A product without a variation list gives null here, which counts as a column that is not
    // used.
    const VariationInfo* variations =
        FindInstrumentVariations(static_cast<int32_t>(inInstrumentId));
    return variations != nullptr && variations->mCountsEachVariation;
}
} // namespace

HardwareBrowseOptions HardwareBrowseOptions::FromCapabilityBits(uint32_t inBits)
{
    // Each option depends on one bit alone, and bits without a constant here are ignored.
    HardwareBrowseOptions options;
    options.mPresetsInTree = (inBits & kPresetsInTreeBit) != 0;
    options.mTypeOnSubtypeLeaf = (inBits & kTypeOnSubtypeLeafBit) != 0;
    options.mBackInSubtypes = (inBits & kBackInSubtypesBit) != 0;
    options.mLoadFirstOnEnter = (inBits & kLoadFirstOnEnterBit) != 0;
    options.mStayInSubtypes = (inBits & kStayInSubtypesBit) != 0;
    options.mMessageVisible = (inBits & kMessageVisibleBit) != 0;
    return options;
}

std::vector<std::string> PresetBrowserController::DefaultSqliteLibraryPaths()
{
    return Database::DefaultSqliteLibraryPaths();
}

// The existence check reads the member, since the parameter has been moved from by then;
// mDatabasePath therefore has to be declared before mDatabaseExisted in the class. OpenModel
// changes the flag later if it ends up with another file.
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
    // The opener can run several times, once for each path tried, so it copies from the list and
    // names instead of moving them. Its references to locals are good for this call, which is as
    // long as OpenModel uses it.
    OpenModel(
        [&](const std::string& inPath)
        { return std::make_unique<PresetBrowserModel>(inPath, mInstrumentNames, libraries); });
}

// Same start as the other constructor, but with the SQLite functions handed in instead of a list
// of libraries to load them from.
PresetBrowserController::PresetBrowserController(std::string inDatabasePath,
                                                 std::vector<std::string> inInstrumentNames,
                                                 IPresetManager& inManager,
                                                 const PresetDatabaseSchema::SqliteApi& inApi)
    : mManager(inManager), mDatabasePath(std::move(inDatabasePath)),
      mInstrumentNames(std::move(inInstrumentNames)), mDatabaseExisted(FileExists(mDatabasePath)),
      mInstrumentId(kOwnInstrumentKey), mEffectProduct(IsEffectInstrument(kOwnInstrumentKey))
{
    OpenModel([&](const std::string& inPath)
              { return std::make_unique<PresetBrowserModel>(inPath, mInstrumentNames, inApi); });
}

// Tries the database path first, then a replacement if the file proves unusable, and finally
// settles for a model without a library. Afterwards mModel is set, which the other methods rely on
// without a null check, and a non-empty mDatabaseError says that the browser runs without its
// database.
void PresetBrowserController::OpenModel(const ModelOpener& inOpen)
{
    mKeyCache = std::make_unique<PresetKeyCache>();
    std::string path = mDatabasePath;
    // A bare file name such as "db.db3" has an empty parent path. That is no directory, so the
    // read-only branch below is not taken for it.
    const std::string folder = fs::path(mDatabasePath).parent_path().string();
    // A presets folder that cannot be written (a machine-wide one, a backup browsed in place):
    // its database is read into a copy of this instance's own, which the population completes,
    // and every edit is refused.
    std::error_code error;
    if (!path.empty() && fs::is_directory(folder, error) && !Platform::CanWriteInFolder(folder))
    {
        // The flag outlives this method: RefuseEditOfReadOnlyFolder turns edits down by it, and
        // OpenBesideUnmovable uses it to avoid placing a file in this folder.
        mPresetsFolderReadOnly = true;
        path = CopyToTemporaryDatabase(mDatabasePath);
        TLOG(kDatabaseLogCategory, eLogWarning,
             "The presets folder " << folder << " is read-only: its presets are listed from "
                                   << (path.empty() ? std::string("nothing") : path)
                                   << ", and no edit is saved");
    }
    // Why the file at the path cannot be used at all: it is damaged, another program's, or no
    // regular file. Such a file is set aside, never deleted, and a new one is built in its
    // place from the preset, tag and playlist files on disk.
    std::string unusable = path.empty() && !mDatabasePath.empty() ? std::string()
                                                                  : TryOpenModel(inOpen, path);
    // A returned text means the file itself is at fault and may be replaced. Any other failure to
    // open comes back as an empty text with mDatabaseError set, and then this block is skipped and
    // the file is left alone.
    if (!unusable.empty())
    {
        // The model is let go before its file is renamed or deleted below.
        mModel.reset();
        std::string moveError;
        std::string aside;
        if (!path.empty() && path == mTemporaryDatabase.Get())
        {
            // A copy of this instance's own is simply made again.
            TLOG(kDatabaseLogCategory, eLogError,
                 "The copy of the preset database " << mDatabasePath << " cannot be used ("
                                                    << unusable
                                                    << "): a new one is built from the preset "
                                                       "files");
            // The new name is chosen first, while the old copy still exists; Set then deletes that
            // copy with its journals and keeps the new path for later removal.
            mTemporaryDatabase.Set(MakeTemporaryDatabasePath());
            path = mTemporaryDatabase.Get();
            mDatabaseExisted = false;
            mDatabaseRebuilt = true;
            // Without a temporary path there is nothing more to try. The reason is cleared, the
            // model stays null, and the fallback further down takes over.
            unusable = path.empty() ? std::string() : TryOpenModel(inOpen, path);
        }
        else if (aside = MoveAside(path, moveError); !aside.empty())
        {
            TLOG(kDatabaseLogCategory, eLogError,
                 "The preset database " << path << " cannot be used (" << unusable
                                        << "): it was moved to " << aside
                                        << " and a new one is built from the preset files");
            // Both flags describe the file about to be opened: nothing is left at the path after
            // the move, so it starts empty and has to be filled from disk.
            mDatabaseExisted = false;
            mDatabaseRebuilt = true;
            unusable = TryOpenModel(inOpen, path);
        }
        else
            unusable = OpenBesideUnmovable(inOpen, path, unusable, moveError);
        if (!unusable.empty())
        {
            // The replacement failed as well. Its model is dropped so that the fallback below
            // creates one with an empty library list.
            mModel.reset();
            mDatabaseError = unusable;
        }
    }
    if (!mModel)
        mModel = std::make_unique<PresetBrowserModel>(mDatabasePath, mInstrumentNames,
                                                      std::vector<std::string>());
    // A database worked on elsewhere still lists the presets of this folder.
    else if (mModel->GetDatabase().GetPath() != mDatabasePath && !mDatabasePath.empty())
        mModel->SetDatabaseFolder(folder);
    // An error recorded earlier is kept, as it is closer to the cause. Otherwise the library is
    // checked first and the schema second, the latter by comparing the stored user_version as text
    // with the version this code expects. A locked database skips the schema check, since its
    // version may not be readable yet.
    if (mDatabaseError.empty() && !mDatabasePath.empty() && !mModel->GetDatabase().IsLoaded())
        mDatabaseError = "SQLite could not be loaded";
    // A file another program keeps locked is read again once it is free (StartOrAwaitPopulation).
    else if (mDatabaseError.empty() && !mDatabasePath.empty() &&
             !mModel->GetDatabase().IsLocked() &&
             mModel->GetDatabase().queryText("PRAGMA user_version") !=
                 std::to_string(PresetDatabaseSchema::kPresetDatabaseSchemaVersion))
        mDatabaseError = "the schema of " + mDatabasePath + " is not usable";
    if (!mDatabaseError.empty())
        TLOG(kDatabaseLogCategory, eLogError,
             mDatabaseError << ": the preset browser runs without its database");
}

// Returns an empty text once a candidate is open without any error, otherwise the last reason met.
// On success mModel holds the model of the candidate; on failure it is null and the caller reports
// the reason.
std::string PresetBrowserController::OpenBesideUnmovable(const ModelOpener& inOpen,
                                                         const std::string& inPath,
                                                         const std::string& inUnusable,
                                                         const std::string& inMoveError)
{
    // The damaged file stays where it is; the presets are listed from a database beside it
    // (shared by the instances and kept for the next start), else from one of this instance's
    // own in the temporary folder.
    std::vector<std::string> candidates;
    // The place beside the file is offered when the original path itself failed in a writable
    // folder. For a read-only folder the temporary folder is the one choice left.
    if (inPath == mDatabasePath && !mPresetsFolderReadOnly)
        candidates.push_back(inPath + kBesideUnmovableSuffix);
    // The empty entry stands for a temporary path. It is turned into a real one inside the loop,
    // so no temporary name is taken when the first candidate works.
    candidates.push_back({});
    std::string unusable = inUnusable;
    for (std::string candidate : candidates)
    {
        if (candidate.empty())
        {
            mTemporaryDatabase.Set(MakeTemporaryDatabasePath());
            candidate = mTemporaryDatabase.Get();
            // With no temporary path the loop ends, and the reason found so far is returned.
            if (candidate.empty())
                break;
        }
        TLOG(kDatabaseLogCategory, eLogError,
             "The preset database " << inPath << " cannot be used (" << inUnusable
                                    << ") and cannot be moved aside (" << inMoveError
                                    << "): the presets are listed from " << candidate);
        // An error left by the candidate before would make this one look failed in the check
        // below.
        mDatabaseError.clear();
        // A database beside the original may remain from an earlier start. It is then used as it
        // is: existed is true and rebuilt is false. A new temporary path gives the opposite pair.
        mDatabaseExisted = FileExists(candidate);
        mDatabaseRebuilt = !mDatabaseExisted;
        unusable = TryOpenModel(inOpen, candidate);
        // An empty text alone is no success, because TryOpenModel also returns one after storing
        // an error in mDatabaseError. All three conditions are needed.
        if (unusable.empty() && mModel && mDatabaseError.empty())
            return {};
        mModel.reset();
        // Moves an error that was stored rather than returned into the result, so that the caller
        // does not take this failure for a success.
        if (unusable.empty())
            unusable = mDatabaseError;
    }
    return unusable;
}

std::string PresetBrowserController::CopyToTemporaryDatabase(const std::string& inPath)
{
    // The path is registered before anything is copied, so whatever arrives there is removed with
    // the object, even after a partial copy.
    mTemporaryDatabase.Set(MakeTemporaryDatabasePath());
    const std::string copy = mTemporaryDatabase.Get();
    std::error_code error;
    // Without a regular file to copy, the path comes back with nothing at it and a new database is
    // created there. An empty return means that no temporary path was found.
    if (copy.empty() || !fs::is_regular_file(inPath, error))
        return copy;
    // The journal too: what it holds is part of the database.
    for (const char* suffix : {"", "-wal"})
        if (fs::is_regular_file(inPath + suffix, error))
            fs::copy_file(inPath + suffix, copy + suffix, error);
    if (error)
        TLOG(kDatabaseLogCategory, eLogError,
             "The preset database " << inPath << " could not be copied (" << error.message()
                                    << "): it is built from the preset files");
    return copy;
}

// Failures leave by two routes. A returned text says that the content of the file is unusable and
// lets the caller replace it; a text in mDatabaseError says that opening failed for a reason that
// does not condemn the file. Exceptions of other types pass through to the constructor's caller.
std::string PresetBrowserController::TryOpenModel(const ModelOpener& inOpen,
                                                  const std::string& inPath)
{
    try
    {
        mModel = inOpen(inPath);
        // The model stays in mModel even if it gives a reason here, so callers reset it before
        // they touch the file.
        return mModel->GetUnusableReason();
    }
    catch (const DatabaseError& inError)
    {
        // When inOpen throws, the assignment has not happened and mModel would still hold whatever
        // an earlier attempt left there.
        mModel.reset();
        if (inError.GetCode() == Database::kNotAFile)
            return inError.what();
        // Not opened for another reason (a folder that cannot be written, say): the plug-in
        // goes on without its database; nothing of the file is touched.
        mDatabaseError = inError.what();
        return {};
    }
}

// True means the edit was refused and the caller has to stop. The message is optional; the refusal
// is logged either way.
bool PresetBrowserController::RefuseEditOfReadOnlyFolder(const std::string& inWhat,
                                                         std::string* outMessage) const
{
    if (!mPresetsFolderReadOnly)
        return false;
    TLOG("preset", eLogError, inWhat << " refused: " << kReadOnlyFolderMessage);
    if (outMessage != nullptr)
        *outMessage = kReadOnlyFolderMessage;
    return true;
}

PresetBrowserController::TemporaryDatabase::~TemporaryDatabase()
{
    Set({});
}

// Deletes the files of the path held so far, then takes over the new one, so setting the same path
// again would delete its database. The check for an empty path matters: without it the loop would
// go for files named "-wal" and "-shm" in the working directory.
void PresetBrowserController::TemporaryDatabase::Set(std::string inPath)
{
    std::error_code error;
    if (!mPath.empty())
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(mPath + suffix, error);
    mPath = std::move(inPath);
}

PresetBrowserController::~PresetBrowserController()
{
    // The population thread works on this object, so it has to end before any member goes.
    StopPopulationAndWait();
    // The cursor is cleared before the nodes it may point to are destroyed.
    mBrowseCursor = nullptr;
    mBrowseRoot.ClearChildren();
    mPlaylists.reset();
    mHooks.reset();
}

void PresetBrowserController::StopPopulationAndWait()
{
    // The timer stops first: a tick could otherwise collect the task or start another population
    // while this method waits.
    StopStatusTimer();
    if (mPlaylists)
        mPlaylists->StopBackgroundWork();
    if (mPopulationTask.valid())
    {
        mStopPopulation = true;
        try
        {
            // Blocks until the thread has ended, however long it takes to notice the stop flag.
            // get() also rethrows what the task threw, hence the catch, and leaves the future
            // invalid, so a second call finds nothing to wait for.
            mPopulationTask.get();
        }
        catch (...)
        {
            // The outcome of a population nobody waits for any more.
        }
    }
}

// Unlike StopPopulationAndWait, this waits for a limited time and then gives up, so a population
// that does not react cannot hold up the exit. The result stays in the future, since wait() does
// not take it out.
void PresetBrowserController::StopPopulationForExit()
{
    mStopPopulation = true;
    // An ended task's thread is joined too: the process must not end with it unjoined.
    if (Platform::WaitForStopWithinBound([this] { return !mPopulationTaskRunning.load(); }) &&
        mPopulationTask.valid())
        mPopulationTask.wait();
}

void PresetBrowserController::SetPopulationHooks(std::unique_ptr<IPopulationHooks> inHooks)
{
    mHooks = std::move(inHooks);
}

// Null is accepted and removes the playlists; the filter entries are rebuilt in both cases so that
// they do not list playlists that are gone.
void PresetBrowserController::SetPlaylists(std::unique_ptr<IBrowserPlaylists> inPlaylists)
{
    mPlaylists = std::move(inPlaylists);
    if (mPlaylists)
        mPlaylists->ReloadPlaylists();
    UpdatePlaylistFilterEntries();
}

void PresetBrowserController::SetPlaylistControllerFactory(PlaylistControllerFactory inFactory)
{
    mPlaylistFactory = std::move(inFactory);
}

// Having no factory is normal and gives null. A factory that is set but returns null is treated as
// an error and throws.
std::unique_ptr<IBrowserPlaylists> PresetBrowserController::CreatePlaylistController()
{
    if (!mPlaylistFactory)
        return nullptr;
    std::unique_ptr<IBrowserPlaylists> playlists = mPlaylistFactory(*this);
    if (!playlists)
        throw std::runtime_error(
            "Creating a PlaylistController without a PresetBrowserController is not allowed !");
    playlists->SetSelectedSong(-1);
    playlists->ReloadPlaylists();
    return playlists;
}

void PresetBrowserController::InitColumns()
{
    // Lives until the end of the function, so it covers every Init call below and must stay above
    // them.
    const ColumnDescriptionsScope descriptions(mModel->GetDatabase());
    const SmartFilledControllerConfig banks =
        ColumnConfig("Packs", "pack", "Banks", "p", false, false);
    mBanksColumn.Init(banks, this);
    mTypesColumn.Init(ColumnConfig("Types_V2", "type_v2", "Types", "t", true, false), this);
    // Set before Init so that it already holds when the column is set up; the same goes for the
    // display name setting of the instruments column.
    mSubtypesColumn.SetAcceptEmptyName(false);
    mSubtypesColumn.Init(ColumnConfig("Subtypes_V2", "subtype_v2", "Subtypes", "st", true, false),
                         this);
    mInstrumentsColumn.SetUseDisplayName(true);
    mInstrumentsColumn.Init(
        ColumnConfig("Variations", "instrument_variation_key_id", "Instruments", "v", true, false),
        this);
    mInstrumentsColumn.SetColumnUsed(InstrumentsColumnUsed(mInstrumentId));
    mInstrumentsColumn.SetEnabled(mInstrumentsColumn.IsEnabled());
    mArtistsColumn.Init(ColumnConfig("Artists", "artist", "Artists", "a", true, false), this);
    // Characteristics is the one column that allows several selections at a time.
    mCharacteristicsColumn.Init(ColumnConfig("Characteristics", "", "Styles", "c", true, true),
                                this);
    mDesignersColumn.Init(
        ColumnConfig("Sound_Designers", "sound_designer", "Sound Designers", "sd", false, false),
        this);
    // A second column on the same table as mBanksColumn, with its own state, so both share one
    // configuration.
    mBrowserBanksColumn.Init(banks, this);
}

// Includes both bank columns. A column missing from this list would keep its views when
// SetBrowserShown hides the browser, so a new one has to be added here.
std::vector<SmartFilledController*> PresetBrowserController::AllColumns()
{
    return {&mTypesColumn,   &mSubtypesColumn,  &mCharacteristicsColumn, &mInstrumentsColumn,
            &mArtistsColumn, &mDesignersColumn, &mBanksColumn,           &mBrowserBanksColumn};
}

// --- Start and the status timer --------------------------------------------------------------

void PresetBrowserController::Init(bool inBackground)
{
    // Replaces the playlists when the factory delivers some; without a factory, those given
    // through SetPlaylists stay.
    if (std::unique_ptr<IBrowserPlaylists> playlists = CreatePlaylistController())
        mPlaylists = std::move(playlists);
    InitColumns();
    BuildBrowseTree();
    // Columns and tree are set up even without a database, so the view has something to attach to.
    // Clearing both flags keeps the browser from showing a population that will not come.
    if (!IsDatabaseOpen())
    {
        // Nothing to populate and nothing to watch.
        mPopulating = false;
        mWaitingForUpdate = false;
        return;
    }
    StartOrAwaitPopulation(inBackground);
}

// Decides between populating and waiting by exchanging the DBUpdate mark in the database: "1"
// stands for a population under way, "0" for a finished one. Reading the mark and writing the new
// one belong to one exchange, so that two instances starting together do not both begin. The timer
// calls this again when a lock prevented the decision.
void PresetBrowserController::StartOrAwaitPopulation(bool inBackground)
{
    mStartDeferred = false;
    // Kept for the timer, which repeats a deferred start in the same mode.
    mStartInBackground = inBackground;
    mPopulating = inBackground;
    PresetBrowserModel& model = *mModel;
    // If the exchange fails before reading anything, the mark counts as running, and this instance
    // waits instead of taking the work as done.
    std::string previous = "1";
    uint64_t timestamp = 0;
    bool populate = false;
    // A mark of this instance's own population, which a lock stopped before it could end it.
    const bool ownMark = mOwnsUpdateMark.load();
    const auto decide = [&](const std::string& inPrevious, uint64_t inTimestamp)
    {
        // The absolute value covers a clock that was set back: a mark stamped 1030 read at 1000 is
        // 30 seconds old, not -30.
        const int64_t age = std::llabs(model.Now() - static_cast<int64_t>(inTimestamp));
        // A mark without a time is not recent, and neither is any mark for a foreground start. A
        // foreground start therefore populates whenever it finds "0", however new.
        const bool recent = inTimestamp != 0 && age < kRecentSeconds && inBackground;
        // No mark yet, or this instance's own "1" left by a population that a lock interrupted:
        // nobody else is working, so there is no age to wait for. Another instance's "1" falls to
        // the last branch and is taken over once it is older than kAbandonedSeconds.
        if (inPrevious.empty() || (ownMark && inPrevious == "1"))
            populate = true;
        else if (inPrevious == "0" && !recent)
            populate = true;
        else
            populate = age > kAbandonedSeconds;
        // Another instance finished a moment ago: its "0" stays, with this start's time, in
        // the same write that would otherwise have marked a population of this one's.
        return !populate && inPrevious == "0" ? std::string("0") : std::string("1");
    };
    const int32_t result = model.ExchangeUpdateStatus(decide, previous, timestamp);
    // A decision to populate does not count when the mark could not be written, since other
    // instances would not know of it.
    if (result != 0)
        populate = false;
    const int64_t age = std::llabs(model.Now() - static_cast<int64_t>(timestamp));
    mWaitingForUpdate = true;
    TLOG("init", eLogInfo,
         "Preset database: DBUpdate was \"" << previous << "\" " << age << " s ago (result "
                                            << result
                                            << "): " << (populate ? "populating" : "waiting"));
    if (result == PresetDatabaseSchema::kSqliteBusy)
    {
        // Locked by another program: nothing was decided; the timer starts again once it is
        // free. The lists stay as they are meanwhile.
        mStartDeferred = true;
        mPopulating = false;
        StartStatusTimer(kFirstTickWaitMs);
        return;
    }
    if (populate)
    {
        // Remembered so that a restart after a lock recognises the "1" in the database as its own
        // and does not wait for it to grow old.
        mOwnsUpdateMark = true;
        if (inBackground)
        {
            // Both flags are set before the thread starts because the thread writes them too. Set
            // afterwards, they could overwrite the result of a task that had already ended, and
            // the running flag would stay true for good.
            mPopulationLocked = false;
            mPopulationTaskRunning = true;
            mPopulationTask = std::async(std::launch::async,
                                         [this]
                                         {
                                             PopulationTask();
                                             mPopulationTaskRunning = false;
                                         });
            StartStatusTimer(kFirstTickOwnMs);
        }
        else
        {
            // Marked as running here too, so the mark is refreshed and ended as in a task.
            mPopulating = true;
            // Runs on the calling thread, so Init returns after the population has ended.
            populateDatabase();
            mPopulating = false;
        }
        return;
    }
    // Another instance finished a moment ago: nothing runs. Only after an exchange of our own:
    // a failed one read nothing.
    if (result == 0 && previous == "0")
        mPopulating = false;
    // This instance does not populate: the timer watches the mark and the update counter for the
    // work of another one.
    StartStatusTimer(kFirstTickWaitMs);
}

// --- Writes while the database is locked ---------------------------------------------------

void PresetBrowserController::WriteOrDefer(const std::string& inWhat, std::function<void()> inWrite)
{
    {
        // Runs the write at once unless others are already queued, and queues it if it meets a
        // lock. A write may therefore run more than once and has to tolerate that, and whatever it
        // captures must stay valid until the retry.
        std::lock_guard<std::mutex> lock(mDeferredMutex);
        // Behind the writes that wait already, in order; not a write of the retry itself.
        if (!mDeferredWrites.empty() && !mRetryingDeferred)
        {
            TLOG(kDatabaseLogCategory, eLogWarning,
                 inWhat << " waits for the preset database, which is locked: written later");
            mDeferredWrites.push_back({inWhat, std::move(inWrite)});
            return;
        }
    }
    // Whether a write met the lock is read from a count of busy results kept for each thread: 4
    // before and 5 after means that at least one statement was turned away, and the whole write is
    // queued.
    const uint64_t busy = Database::BusyResultsOfThisThread();
    inWrite();
    if (Database::BusyResultsOfThisThread() == busy)
        return;
    TLOG(kDatabaseLogCategory, eLogWarning,
         inWhat << " waits for the preset database, which is locked: written later");
    // The mutex is free while inWrite runs and is taken again here. A write that itself calls
    // WriteOrDefer would otherwise lock the same std::mutex twice and hang.
    std::lock_guard<std::mutex> lock(mDeferredMutex);
    mDeferredWrites.push_back({inWhat, std::move(inWrite)});
}

size_t PresetBrowserController::CountDeferredWrites() const
{
    std::lock_guard<std::mutex> lock(mDeferredMutex);
    return mDeferredWrites.size();
}

// Runs the queued writes in the order they arrived and stops at the first one that meets the lock
// again, so a later write does not overtake an earlier one.
void PresetBrowserController::RetryDeferredWrites()
{
    if (CountDeferredWrites() == 0)
        return;
    // Still locked: not one statement is tried.
    if (!mModel->GetDatabase().ProbeLock())
        return;
    bool landed = false;
    for (;;)
    {
        DeferredWrite write;
        {
            std::lock_guard<std::mutex> lock(mDeferredMutex);
            if (mDeferredWrites.empty())
                break;
            // A copy, since the entry has to stay at the front in case this attempt fails too.
            write = mDeferredWrites.front();
            // Lets a write issued from within this one run directly instead of joining the queue
            // behind it.
            mRetryingDeferred = true;
        }
        const uint64_t busy = Database::BusyResultsOfThisThread();
        // Runs without the mutex, so other threads can add entries meanwhile. They add at the
        // back, and the front is still this entry when it is removed below.
        write.mWrite();
        std::lock_guard<std::mutex> lock(mDeferredMutex);
        mRetryingDeferred = false;
        if (Database::BusyResultsOfThisThread() != busy)
            break;
        mDeferredWrites.pop_front();
        landed = true;
        TLOG(kDatabaseLogCategory, eLogNotice, write.mWhat << " written to the preset database");
    }
    if (landed)
    {
        // Once for the whole batch: the counter tells other instances that something changed, and
        // the list of this one is refreshed.
        IncrementUpdateCounter();
        RefreshPresetList(true, true);
    }
}

// Body of the background thread. It needs a database connection of its own; if that cannot be
// opened, the population is ended as unsuccessful instead of being run on another thread's
// connection.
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
    {
        populateDatabase();
        // Stopped by another program's lock: the status timer starts it again once it is free.
        mPopulationLocked = database.IsLocked();
    }
    else
        EndPopulation(false);
    // Cleared in both cases, so the browser does not go on showing a population that has ended or
    // did not start.
    mPopulating = false;
    if (ownConnection)
        database.closeThreadConnection();
}

// One tick does the first thing that applies and returns: a deferred start, a finished population,
// a requested refresh, and last the polling for changes by other instances. Queued writes are
// retried before any of these.
void PresetBrowserController::timerCallback(int inTimerId)
{
    if (inTimerId != 0)
        return;
    // Started again before any work, so that neither an early return nor an exception ends the
    // polling.
    StartStatusTimer(kTickMs);
    try
    {
        RetryDeferredWrites();
        // A start waits until the previous task has been collected, because it would assign to the
        // same future.
        if (mStartDeferred && !mPopulationTask.valid())
        {
            if (mModel->GetDatabase().ProbeLock())
            {
                TLOG(kDatabaseLogCategory, eLogNotice,
                     "The preset database is free: this instance starts again");
                // What the model learned while the database was locked may be incomplete, so it is
                // checked again before the start reads the mark.
                mModel->Revalidate(mInstrumentNames);
                StartOrAwaitPopulation(mStartInBackground);
            }
            return;
        }
        if (mPopulationTask.valid())
        {
            // Asks with a wait of one millisecond, so the tick does not block on a population that
            // is still running.
            if (mPopulationTask.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready)
            {
                CompletePopulation();
                return;
            }
        }
        // Reached while the population is still running, so the lists can fill up step by step.
        if (mRefreshRequested)
        {
            UpdateSmartFilledControllers(false);
            mRefreshRequested = false;
            RefreshPresetList(true, true);
            return;
        }
        // While the own population runs, its end is learned from the future and the status keys
        // are not polled.
        if (mPopulationTask.valid())
            return;
        PresetBrowserModel& model = *mModel;
        std::string counter;
        uint64_t timestamp = 0;
        const bool counterRead =
            model.GetStatus(std::string(PresetDatabaseSchema::kUpdateCounterKey), counter,
                            timestamp) == 0;
        // A counter that could not be read is no change; the last known value is kept and compared
        // again on the next tick.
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
        // The end of an update is handled once, as the waiting flag is cleared with it. If the
        // counter changed in the same tick, this one refresh serves both.
        if (updateFinished)
        {
            mWaitingForUpdate = false;
            mPopulating = false;
            mManager.NotifyDatabaseUpdateEnded();
            RefreshColumnsIfAllMode();
        }
        else
            UpdateSmartFilledControllers(false);
    }
    catch (const std::exception& inError)
    {
        // Exceptions stop here, including one from the population that CompletePopulation
        // rethrows. The timer is already running again, so the next tick carries on.
        TLOG(kDatabaseLogCategory, eLogError,
             "Exception caught in PresetBrowserController::timerCallback: " << inError.what());
    }
    catch (...)
    {
        TLOG(kDatabaseLogCategory, eLogError,
             "Unknown Exception caught in PresetBrowserController::timerCallback");
    }
}

// Called from the timer or from the first show, whichever finds the task finished first. It
// returns whether a refresh was still requested at that moment; the request is used up here.
bool PresetBrowserController::CompletePopulation()
{
    // Moved out first, so the member is already invalid if get() throws. The task is then not
    // collected a second time, though the steps after get() are skipped.
    std::future<void> task = std::move(mPopulationTask);
    const bool requested = mRefreshRequested.exchange(false);
    task.get();
    // A lock stopped the population before its end: the timer starts it again once the database is
    // free.
    if (mPopulationLocked.exchange(false))
        mStartDeferred = true;
    mManager.NotifyDatabaseUpdateEnded();
    RefreshColumnsIfAllMode();
    if (mPlaylists)
        mPlaylists->ReloadTags();
    AddFavoritesBranch();
    return requested;
}

void PresetBrowserController::OnFirstBrowserShow()
{
    // Takes effect on the first call and does nothing on later ones.
    if (mFirstShowDone)
        return;
    mFirstShowDone = true;
    // A zero wait only asks for the state. A population that ended before the first show is
    // completed right here, without waiting for the next tick.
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
    {
        OnFirstBrowserShow();
        return;
    }
    // Hiding cuts the links in both directions: the controller forgets the component, then the
    // columns forget their views, so neither is left with a pointer to a view that may go away.
    ClearBrowserComponent();
    for (SmartFilledController* column : AllColumns())
        column->DetachAllViews();
    mBanksColumn.SetHomeView(nullptr);
}

void PresetBrowserController::RefreshColumnsIfAllMode()
{
    // In any browse mode other than 0 the columns are left as they are.
    if (mModel->GetBrowseMode() == 0)
        UpdateSmartFilledControllers(true);
}

void PresetBrowserController::SetSearchText(const std::string& inText)
{
    mModel->SetSearchText(inText);
    // Clearing the search sets an empty text, which reaches the model but is not counted as a
    // search.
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
    // The qualification is needed: the plain name would find this member first, and it would call
    // itself.
    return Talvesk::GetInstrumentName(static_cast<int32_t>(inInstrumentId));
}

void PresetBrowserController::SetToolbar(IPresetToolbar* inToolbar)
{
    if (inToolbar == nullptr)
        throw std::runtime_error("Failed to load toolbar browser");
    mToolbar = inToolbar;
}

IFilterColumnView* PresetBrowserController::FindColumnView(const std::string& inName) const
{
    if (mBrowserComponent == nullptr)
        return nullptr;
    // Null stands for three cases: no component, no child of that name, or a child that is no
    // filter column view.
    return dynamic_cast<IFilterColumnView*>(mBrowserComponent->GetChild(inName, true));
}

// A view that the layout does not have is skipped silently. Where one is required,
// setBrowserComponent checks for it first.
void PresetBrowserController::AttachColumnView(SmartFilledController& ioColumn,
                                               const std::string& inName)
{
    if (IFilterColumnView* view = FindColumnView(inName))
    {
        view->SetHideDisabledItems(true);
        view->SetFilterController(&ioColumn);
        ioColumn.AddView(view);
    }
}

// Differs from AttachColumnView in the last step: the view becomes the column's home view instead
// of joining its list of views.
void PresetBrowserController::AttachHomeView(SmartFilledController& ioColumn,
                                             const std::string& inName)
{
    if (IFilterColumnView* view = FindColumnView(inName))
    {
        view->SetHideDisabledItems(true);
        view->SetFilterController(&ioColumn);
        ioColumn.SetHomeView(view);
    }
}

void PresetBrowserController::setBrowserComponent(SmartComponent* inComponent)
{
    if (inComponent == nullptr)
        throw std::runtime_error("Failed to load preset browser");
    // Stored before the first FindColumnView call, which searches this component. mBrowserView
    // stays null if the component does not implement that interface, and its users check for it.
    mBrowserComponent = inComponent;
    mBrowserView = dynamic_cast<IPresetBrowserView*>(inComponent);
    mActiveFilters.SetOwner(this);
    mActiveFilters.SetView(FindColumnView("Active Filters"));
    // A layout may offer a column as a list, as a grid or as both; having neither is an error.
    // Only packs and types are held to this.
    const auto requireOne = [&](const char* inList, const char* inGrid)
    {
        if (FindColumnView(inList) == nullptr && FindColumnView(inGrid) == nullptr)
            throw CException(
                "SmartFilledComponent named \"" + std::string(inList) + "\" or \"" + inGrid +
                    "\" not found",
                "Talvesk::JuceTalveskLib::PresetBrowserController::setBrowserComponent", __LINE__);
    };
    requireOne("List Packs Filter", "Grid Packs Filter");
    AttachColumnView(mBanksColumn, "List Packs Filter");
    AttachColumnView(mBanksColumn, "Grid Packs Filter");
    requireOne("List Types Filter", "Grid Types Filter");
    AttachColumnView(mTypesColumn, "List Types Filter");
    AttachColumnView(mTypesColumn, "Grid Types Filter");
    AttachColumnView(mSubtypesColumn, "List Subtypes Filter");
    AttachColumnView(mDesignersColumn, "List Designers Filter");
    AttachColumnView(mDesignersColumn, "Grid Designers Filter");
    AttachColumnView(mArtistsColumn, "List Artists Filter");
    // Tries six names, from "List Characteristics Styles Filter" to "Grid Characteristics
    // Characteristics Filter". All of them share one column, which tells its views apart by the
    // type they are registered under.
    for (const char* type : {"Styles", "Genres", "Characteristics"})
        for (const char* form : {"List", "Grid"})
            if (IFilterColumnView* view =
                    FindColumnView(std::string(form) + " Characteristics " + type + " Filter"))
            {
                view->SetFilterController(&mCharacteristicsColumn);
                mCharacteristicsColumn.RegisterTypeView(type, view);
            }
    AttachColumnView(mBrowserBanksColumn, "Browser Sound Banks Filter");
    AttachHomeView(mInstrumentsColumn, "Home Instruments Filter");
    AttachHomeView(mTypesColumn, "Home Types Filter");
    AttachHomeView(mDesignersColumn, "Home Designers Filter");
    AttachHomeView(mBanksColumn, "Home Banks Filter");
    // Built again although Init may have done so, because hiding the browser makes the tree forget
    // its views.
    BuildBrowseTree();
    RefreshActiveFilters();
}

void PresetBrowserController::ClearBrowserComponent()
{
    mBrowserComponent = nullptr;
    mBrowserView = nullptr;
    mActiveFilters.SetView(nullptr);
    // The tree's buttons belong to the view.
    mBrowseRoot.ForgetViews();
}

// The order of this list is the order handed to the active filters. The instruments column takes
// its place before the designers if the product uses it, and mBrowserBanksColumn is not part of
// it.
void PresetBrowserController::RefreshActiveFilters()
{
    std::vector<SmartFilledController*> columns = {&mBanksColumn, &mTypesColumn,
                                                         &mSubtypesColumn, &mCharacteristicsColumn};
    if (mInstrumentsColumn.IsColumnUsed())
        columns.push_back(&mInstrumentsColumn);
    columns.push_back(&mDesignersColumn);
    columns.push_back(&mArtistsColumn);
    mActiveFilters.Refresh(columns);
    if (mBrowserView != nullptr)
        mBrowserView->RefreshActiveFilters();
}

IOutputHWManager* PresetBrowserController::GetHardwareManager() const
{
    return mManager.GetOutputHWManager();
}

void PresetBrowserController::NotifyMidiInput()
{
    if (mBrowserView != nullptr)
        mBrowserView->FlashMidiIndicator();
}

void PresetBrowserController::NotifyLoadResult(int32_t inCode)
{
    if (mBrowserView != nullptr)
    {
        mBrowserView->ShowLoadResult(inCode);
        if (inCode != kPresetLoadOk)
        {
            mBrowserView->SetMessage(DescribeLoadFailure(inCode));
            mBrowserView->SetMessageVisible(true);
            // Remembers that the message area shows a failure, so that ClearLoadFailure replaces
            // this text and leaves other messages alone.
            mShowsLoadFailure = true;
        }
        else
            ClearLoadFailure();
    }
    // A success is told by the manager's own events; a result of 0 here would read as a load
    // starting after it ended.
    if (inCode != 0 && mToolbar != nullptr)
        mToolbar->OnLoadStateChanged(inCode);
}

void PresetBrowserController::ClearLoadFailure()
{
    if (!mShowsLoadFailure || mBrowserView == nullptr)
        return;
    mShowsLoadFailure = false;
    // Brings back the message the failure had covered, with the visibility the hardware options
    // ask for.
    mBrowserView->SetMessage(mBrowserMessage);
    mBrowserView->SetMessageVisible(mHardwareOptions.mMessageVisible);
}

void PresetBrowserController::SetShuffle(float inValue)
{
    // Any value above zero switches shuffle on, so 0.5 does and 0 does not.
    mShuffle = inValue > 0.f;
    RefreshPresetList(true, true);
}

void PresetBrowserController::ApplyResultListPreferences()
{
    IResultListView* list = mBrowserView ? mBrowserView->GetResultList() : nullptr;
    if (list == nullptr)
        return;
    float value = 0.f;
    // Column 2 is the third one, so the list needs at least three for the choice to apply.
    if (list->GetHeaderColumnCount() > 2)
    {
        const bool found = mManager.GetNumberPreference(
            std::string(PresetBrowserVocabulary::kPrefPresetbrowserresultlistColumn2TypeKey), value,
            0);
        // Negative values become 0 before the conversion, because converting a negative float to
        // an unsigned integer is undefined. Fractions are cut off: 1.7 selects choice 1.
        const float chosen = found && value > 0.f ? value : 0.f;
        const uint32_t choice = static_cast<uint32_t>(chosen);
        // The first choice is set as a default. A stored 5 in a list of three choices fails the
        // check below and leaves it in place.
        list->SetColumnChoice(2, 0);
        const std::vector<std::string> choices = list->GetColumnChoices(2);
        if (choice < choices.size())
        {
            list->SetColumnChoice(2, static_cast<int32_t>(choice));
            list->SetColumnTitle(2, choices[choice]);
        }
    }
    // Without a stored preference the favorites column keeps its present state.
    if (mManager.GetNumberPreference(
            std::string(PresetBrowserVocabulary::kPrefPresetbrowserresultlistFavoritesKey), value,
            0))
    {
        list->SetFavoritesColumnVisible(value > 0.f);
        list->LayoutColumns();
    }
    // Without a stored preference the featured column is shown; it is hidden when a value of 0 or
    // less was stored. The call has to come before the comparison, as it fills in the value, which
    // may still hold the favorites preference.
    const bool featured =
        !mManager.GetNumberPreference(
            std::string(PresetBrowserVocabulary::kPrefPresetbrowserresultlistFeaturedKey), value,
            0) ||
        value > 0.f;
    list->SetFeaturedColumnVisible(featured);
    list->LayoutColumns();
}

bool PresetBrowserController::HasAtMostOneSelectedResult() const
{
    IResultListView* list = mBrowserView ? mBrowserView->GetResultList() : nullptr;
    // No list counts as nothing selected and gives true.
    return list == nullptr || list->GetSelectedRows().size() < 2;
}

PresetDataId PresetBrowserController::GetCurrentPreset() const
{
    return mManager.GetCurrentPreset().mId;
}

bool PresetBrowserController::CanSavePreset() const
{
    // Effect products are turned down before the current preset is looked at.
    if (mEffectProduct)
        return false;
    return !mManager.GetCurrentPreset().mId.mIsHiddenInBrowser &&
           mManager.CheckPresetSavable(mManager.GetCurrentPreset().mId).mOk;
}

bool PresetBrowserController::CanEditPresetInfo() const
{
    const PresetDataId& current = mManager.GetCurrentPreset().mId;
    // A factory preset can be edited in sound design mode or when it is hidden in the browser; any
    // other preset can be edited in either mode.
    return mManager.IsSoundDesignMode() || !current.mIsFactory || current.mIsHiddenInBrowser;
}

bool PresetBrowserController::IsPlaylistActive() const
{
    return mPlaylists && mPlaylists->IsActive();
}

std::string PresetBrowserController::GetPlaylistEntryPath(int32_t inIndex)
{
    // The entry's path comes from its row: a save writes through it only inside the root.
    const std::string path = mPlaylists ? mPlaylists->GetEntryPath(inIndex) : std::string();
    // Used for the check alone: the caller gets the path as the entry states it, or an empty one
    // if the model cannot resolve it or there is no entry.
    std::string resolved;
    return path.empty() || !mModel->ResolvePresetPath(path, resolved) ? std::string() : path;
}

std::string PresetBrowserController::GetCurrentPlaylistEntryName() const
{
    return mPlaylists ? mPlaylists->GetCurrentEntryName() : std::string();
}

} // namespace Talvesk::JuceTalveskLib
