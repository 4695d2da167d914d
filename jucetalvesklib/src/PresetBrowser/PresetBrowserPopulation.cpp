// Keeping the preset database in step with the preset files: the population, its scans, the
// writes of new and changed presets and the fix-ups that follow them.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/timing/CTiming.h"
#include "basictools/xml/XMLReader.h"
#include "basictools/xml/xml_tools.h"
#include "constants/DefaultTagTable.h"
#include "constants/PlaylistLegacyNames.h"
#include "constants/PresetVocabulary.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;
using PresetDatabaseSchema::kDBUpdateKey;
using PresetDatabaseSchema::kSqliteOk;
using PresetDatabaseSchema::kUpdateCounterKey;

constexpr const char* kPresetLogCategory = "preset";
using PlaylistLegacyNames::kPlaylistsFolderName;
// Presets written between two commits of the type completion.
constexpr int32_t kCompletionPerCommit = 31;

uint64_t FileSeconds(const fs::file_time_type& inTime)
{
    // The epoch of the file clock differs between platforms, so the time is moved to the system
    // clock first; otherwise a stored stamp would mean different moments on different systems.
    const auto system = std::chrono::file_clock::to_sys(inTime);
    // Fractions are cut off, so 1000.2 and 1000.9 both become 1000 and two writes within one
    // second carry the same stamp. Times before 1970 become 0 instead of wrapping to a huge
    // unsigned number.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
    return seconds < 0 ? 0 : static_cast<uint64_t>(seconds);
}

// The file's time of last write; false (logged) when it cannot be read.
bool LastWriteSeconds(const fs::path& inPath, uint64_t& outSeconds)
{
    // The error_code form reports a vanished or unreadable file without an exception, so one bad
    // file costs a log line and not the whole scan.
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(inPath, error);
    if (error)
    {
        TLOG(kPresetLogCategory, eLogError,
             "Preset file " << inPath.string() << " skipped: " << error.message());
        return false;
    }
    outSeconds = FileSeconds(time);
    return true;
}

// For writers that need some time in any case: an unreadable file gets the caller's clock. The
// lower bound of 0 keeps a negative clock value from turning into a huge unsigned one.
uint64_t LastWriteOrNow(const std::string& inPath, int64_t inNow)
{
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(inPath, error);
    return error ? static_cast<uint64_t>(std::max<int64_t>(inNow, 0)) : FileSeconds(time);
}

// The leading digits of a stored time; false when there are none.
bool StoredSeconds(const std::string& inText, uint64_t& outSeconds)
{
    // The first character must be a digit because strtoull would also take blanks and a sign, and
    // would wrap "-1" to a huge number. Text after the digits is ignored: "12ab" gives 12.
    if (inText.empty() || !std::isdigit(static_cast<unsigned char>(inText.front())))
        return false;
    outSeconds = std::strtoull(inText.c_str(), nullptr, 10);
    return true;
}

bool SameIgnoringCase(const std::string& inA, const std::string& inB)
{
    // The sizes are compared first because std::equal reads as many characters from the second
    // text as the first one has. The cast matters too: toupper is undefined for negative char
    // values other than EOF.
    return inA.size() == inB.size() &&
           std::equal(inA.begin(), inA.end(), inB.begin(),
                      [](char inLeft, char inRight)
                      {
                          return std::toupper(static_cast<unsigned char>(inLeft)) ==
                                 std::toupper(static_cast<unsigned char>(inRight));
                      });
}

// Directory entries in directory order; a folder that cannot be listed gives what could be read
// (logged), never an exception.
std::vector<fs::directory_entry> ListFolder(const fs::path& inFolder)
{
    // The entries are gathered before the caller works on them, so files rewritten during a scan
    // cannot disturb a directory iterator that is still running.
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    fs::directory_iterator it(inFolder, error), end;
    // The increment reports through the error code too, and a failure ends the loop with the
    // entries read so far.
    for (; !error && it != end; it.increment(error))
        entries.push_back(*it);
    if (error)
        TLOG(kPresetLogCategory, eLogError,
             "Preset folder " << inFolder.string() << " not fully listed: " << error.message());
    return entries;
}

bool IsFolder(const fs::directory_entry& inEntry)
{
    // Follows links, so a link to a folder counts as a folder. An entry that cannot be examined
    // counts as none and is skipped by the scans.
    std::error_code error;
    return inEntry.is_directory(error);
}

// Commits a long write after every inEvery steps, so its progress is kept in whole batches.
class CommitSteps
{
public:
    // Keeps a reference to the transaction, which must therefore outlive this object. Steps after
    // the last full batch are not committed here; the owner has to call Commit at the end.
    CommitSteps(ScopedTransaction& ioTransaction, int32_t inEvery,
                std::function<void()> inBeforeCommit)
        : mTransaction(ioTransaction), mEvery(inEvery), mBeforeCommit(std::move(inBeforeCommit))
    {
    }
    void Step()
    {
        // With inEvery at 31, the first 30 steps only count and the 31st commits. The callback
        // runs before the commit, so what it writes to the database is committed with the batch.
        if (++mCount < mEvery)
            return;
        mBeforeCommit();
        mTransaction.CommitAndBegin();
        mCount = 0;
    }

private:
    ScopedTransaction& mTransaction;
    int32_t mEvery;
    std::function<void()> mBeforeCommit;
    int32_t mCount = 0;
};
} // namespace

// One preset file that the scan has read and that still has to be written. The scan only fills
// lists of these; the database writes follow when the folder is done and the names are registered.
struct PresetBrowserController::PendingPreset
{
    PresetDataId mId;
    // The row's key for a changed file, the file's path for a new one.
    std::string mKey;
    uint64_t mTime = 0;
    // Presets found below the playlists folder are written as hidden rows, whatever the caller's
    // own hide flag says.
    bool mInPlaylistTree = false;
};

// Gathers the distinct names of all presets of a scan, so that RegisterCollectedNames can insert
// them in one go before any preset row needs their keys. The sets drop repeats: a hundred presets
// of one designer ask for one row.
struct PresetBrowserController::CollectedNames
{
    std::set<uint32_t> mInstruments;
    std::set<std::string> mTypes;
    std::set<std::string> mLegacyTypes;
    // Type to its subtypes: one subtype name may belong to several types.
    std::map<std::string, std::set<std::string>> mSubtypesByType;
    std::set<std::string> mSoundDesigners;
    std::set<std::string> mArtists;
    // The factory flag belongs to the identity of a pack, so a factory pack and a user pack of the
    // same name stay two entries.
    std::set<std::pair<std::string, bool>> mPacks;
    std::map<std::string, std::set<std::string>> mCharacteristics;

    void Add(const PresetDataId& inId, bool inPartKeys)
    {
        mInstruments.insert(inId.mInstrumentId);
        // Only instruments that can hold several parts contribute part instruments, and a part of
        // 0 stands for no part and is not registered.
        if (inPartKeys && IsMultiCapableInstrument(inId.mInstrumentId))
            for (const uint32_t part : {inId.mInstrumentPart1, inId.mInstrumentPart2})
                if (part != 0)
                    mInstruments.insert(part);
        mTypes.insert(inId.mType);
        mLegacyTypes.insert(inId.mLegacyType);
        mSubtypesByType[inId.mType].insert(inId.mSubtype);
        mSoundDesigners.insert(inId.mSoundDesigner);
        // An empty artist gets no row; the writers store key 0 for it instead of looking it up.
        if (!inId.mArtist.empty())
            mArtists.insert(inId.mArtist);
        mPacks.emplace(inId.mPack, inId.mIsFactory);
        // Names are merged per characteristic type: if one preset adds x under a type and another
        // adds y, that type ends up with both.
        for (const auto& [type, names] : inId.mCharacteristics)
            mCharacteristics[type].insert(names.begin(), names.end());
    }
};

// --- The population --------------------------------------------------------------------------

void PresetBrowserController::populateDatabase()
{
    // Brings the database in line with the files: first the existing rows are corrected or
    // removed, then the folders are scanned, then the fix-ups complete the rows. A stop request, a
    // lock or an exception cuts this short, but the end always goes through EndPopulation, which
    // writes the final status.
    CTiming timing("populateDatabase", eLogNotice, "timing");
    mPopulationThread = std::this_thread::get_id();
    // Set before the first step, because RefreshPopulationMark writes nothing without it and
    // RemoveMissingPresets already reaches it through IncrementUpdateCounter.
    mOwnPopulationRunning = true;
    PresetBrowserModel& model = *mModel;
    // Turns true only at the end of the try block, so an exception or a stop request is reported
    // to EndPopulation as an unfinished run.
    bool finished = false;
    // Another program's lock: every statement would answer busy; the population stops and
    // starts again once the file is free.
    const auto stopIfLocked = [&model]
    {
        if (model.GetDatabase().IsLocked())
            throw std::runtime_error("the preset database is locked by another program");
    };
    try
    {
        if (!mStopPopulation)
        {
            if (mHooks)
            {
                // A failed import of the old playlists is only logged; the clean-up of playlists
                // and the rest of the population go on.
                if (!mHooks->ImportLegacyPlaylists())
                    TLOG("init", eLogError,
                         "[PresetBrowserController::populateDatabase] Couldn't parse legacy "
                         "playlists");
                mHooks->RemovePlaylistsWithoutFile();
            }
            // Must come before the search for missing files. A row still naming a path under
            // another root would look like a deleted file there and would be removed together with
            // its favourite and tags.
            MoveOrDropForeignRows();
            RemoveMissingPresets();
            stopIfLocked();
            const std::string& root = model.GetDatabaseFolder();
            if (!mDatabasePath.empty() && !root.empty())
            {
                {
                    // The block ends this transaction before the scans begin, as they open
                    // transactions of their own.
                    ScopedTransaction transaction(model.GetDatabase());
                    for (uint32_t key = 0; key < static_cast<uint32_t>(kInstrumentCount); ++key)
                    {
                        // An instrument without a row in the vocabulary asks for the single
                        // variation 0; one with three names asks for 0, 1 and 2. The flag is true
                        // here, while the lookups made for single presets pass false.
                        const auto* variations =
                            PresetVocabulary::FindVariationRow(static_cast<int32_t>(key));
                        if (!variations)
                            model.GetVariationKey(0, key, true);
                        else
                            for (size_t i = 0; i < variations->mNames.size(); ++i)
                                model.GetVariationKey(static_cast<int32_t>(i), key, true);
                    }
                    transaction.Commit();
                }
                stopIfLocked();
                // Taken after rows were moved and removed, so its paths are in the same resolved
                // form the scan builds. This one snapshot serves all the folder scans below.
                KnownFiles known;
                FillPathsAndStamps(known, kAllInstruments);
                // The folder of this instance's own instrument is scanned first and announced at
                // once, so its presets are up to date before the other folders are worked through.
                const std::string product =
                    GetInstrumentFullName(static_cast<int32_t>(mInstrumentId), true);
                std::error_code error;
                if (fs::is_directory(fs::path(root) / product, error))
                {
                    if (processPresetsFiles(root + "/" + product, known, "", false))
                    {
                        IncrementUpdateCounter();
                        mRefreshRequested = true;
                    }
                    FixPresetVariations();
                    OnPopulationStep();
                }
                bool anyChanged = false;
                // Stop and lock are looked at between folders. A stop leaves just this loop, while
                // a lock throws and skips the fix-ups as well.
                for (const fs::directory_entry& entry : ListFolder(root))
                {
                    if (mStopPopulation)
                        break;
                    stopIfLocked();
                    const std::string name = entry.path().filename().string();
                    // The product folder is already done, and the fixed names are not scanned as
                    // instrument folders; Shared, for one, holds the tags folder made by
                    // ImportUserTags. The test for a folder comes last, so the disk is asked only
                    // for names that passed.
                    if (name == product || name == "FactoryEdit" || name == "tmp" ||
                        name == "Shared" || !IsFolder(entry))
                        continue;
                    if (processPresetsFiles(root + "/" + name, known, "", false))
                    {
                        anyChanged = true;
                        // While a database is being filled for the first time, each changed folder
                        // moves the counter, so new presets are announced as they come. With an
                        // existing database the counter moves once, after the loop.
                        if (!mDatabaseExisted)
                        {
                            mRefreshRequested = true;
                            IncrementUpdateCounter();
                        }
                    }
                }
                if (anyChanged || mRefreshRequested)
                {
                    mRefreshRequested = true;
                    if (anyChanged && mDatabaseExisted)
                        IncrementUpdateCounter();
                }
                else
                    mRefreshRequested = false;
                stopIfLocked();
                // Runs after the scans, so rows they have already completed no longer match its
                // query and only the leftovers are read again.
                FixPresetsAfterUpgrade();
                model.LoadFeaturedPresets(mInstrumentId);
                // Called a second time because the scans of the other folders may have added rows
                // since the first call.
                FixPresetVariations();
                ImportDescriptions();
                ImportUserTags();
                // Placed after the scans and the completion, since both register type names read
                // from files and could bring the old name in again.
                model.GetDatabase().execute(
                    "UPDATE Types_V2 SET name = 'Lead' WHERE name = 'Synth Lead'");
                OnPopulationStep();
            }
        }
        // A stop request during the folder loop still lets the fix-ups run, but the population
        // then counts as unfinished.
        finished = !mStopPopulation;
    }
    catch (const std::exception& inError)
    {
        // The exception thrown for a locked database arrives here too. Nothing is passed on, so
        // EndPopulation below is reached in each case.
        TLOG(kDatabaseLogCategory, eLogError,
             "Exception caught in PresetBrowserController::populateDatabase: " << inError.what());
    }
    catch (...)
    {
        TLOG(kDatabaseLogCategory, eLogError,
             "Unknown Exception caught in PresetBrowserController::populateDatabase");
    }
    EndPopulation(finished);
}

void PresetBrowserController::EndPopulation(bool inFinished)
{
    PresetBrowserModel& model = *mModel;
    // Cleared before the status is written, so that RefreshPopulationMark can no longer set the
    // mark back to "1" once it has been reset.
    mOwnPopulationRunning = false;
    int32_t ended = kSqliteOk;
    if (inFinished)
        ended = model.SetStatus(std::string(kDBUpdateKey), "0");
    else
    {
        // A host that creates an instance only to ask what it is stops it within moments.
        TLOG(kDatabaseLogCategory, eLogNotice,
             "Preset database population stopped before its end: the next instance populates");
        // The value is "0" as after a finished run; the explicit 0 as third argument is what sets
        // this case apart.
        ended = model.SetStatus(std::string(kDBUpdateKey), "0", 0);
    }
    // A mark left by a lock stays this instance's: its next start takes it up again.
    if (ended == kSqliteOk)
        mOwnsUpdateMark = false;
    model.SetStatus(std::string(kUpdateCounterKey), "0");
    // A passive checkpoint moves what it can from the write-ahead log into the database file
    // without waiting for other readers or writers.
    model.GetDatabase().checkpoint(Database::kCheckpointPassive);
    mWaitingForUpdate = false;
}

void PresetBrowserController::RefreshPopulationMark()
{
    // Only the instance that is populating may renew the mark; a call at another time, for
    // instance from a scan outside a population, leaves it alone.
    if (mOwnPopulationRunning)
        mModel->SetStatus(std::string(kDBUpdateKey), "1");
}

void PresetBrowserController::IncrementUpdateCounter()
{
    PresetBrowserModel& model = *mModel;
    std::string value;
    uint64_t timestamp = 0;
    // If the status cannot be read, the counter stays as it is, but the mark is still renewed and
    // the checkpoint still made.
    if (model.GetStatus(std::string(kUpdateCounterKey), value, timestamp) == 0)
    {
        uint64_t number = 0;
        // The fallback for a stored value without leading digits or above the 32-bit range.
        // Otherwise the number goes up by one: "41" becomes "42", while "4294967295" wraps to "0"
        // through the cast. A reader should therefore look for a different value, not for a larger
        // one.
        std::string next = "0";
        if (StoredSeconds(value, number) && number <= UINT32_MAX &&
            value.find_first_not_of("0123456789") == std::string::npos)
            next = std::to_string(static_cast<uint32_t>(number + 1));
        else if (StoredSeconds(value, number) && number <= UINT32_MAX)
            next = std::to_string(static_cast<uint32_t>(number + 1));
        model.SetStatus(std::string(kUpdateCounterKey), next);
    }
    // A population that moves on is alive: its mark is kept fresh for the other instances.
    RefreshPopulationMark();
    model.GetDatabase().checkpoint(Database::kCheckpointPassive);
}

// --- Scans -----------------------------------------------------------------------------------

std::string
PresetBrowserController::ComparableEntryPath(const fs::directory_entry& inEntry,
                                             const std::string& inComparableFolder) const
{
    // For ordinary entries the name is just appended to the folder, which spares resolving each
    // file on disk. This works only if the caller passes a folder path that is already resolved:
    // "/p/Bass" and the entry "a" give "/p/Bass/a".
    std::error_code error;
    // A link is stored as what it points to, as every other writer stores it; one that cannot
    // be resolved leads nowhere (empty: no preset folder holds it).
    if (inEntry.is_symlink(error))
    {
        std::string resolved;
        ResolveComparablePath(inEntry.path(), resolved);
        return resolved;
    }
    return inComparableFolder + "/" + inEntry.path().filename().string();
}

std::string PresetBrowserController::ScanBankFolder(
    const fs::path& inFolder, const std::string& inComparable, const KnownFiles& inKnownFiles,
    bool inInPlaylistTree, std::vector<PendingPreset>& ioChanged, std::vector<PendingPreset>& ioNew,
    CollectedNames& ioNames, size_t inStopAfter)
{
    // Sorts the files of one folder into unchanged, changed and new, without writing preset rows.
    // Unchanged files count as accepted too, so the returned path, the first one accepted, may
    // belong to a preset that needs no write. An empty result means that no usable preset was
    // found.
    size_t accepted = 0;
    std::string first;
    const auto accept = [&](const std::string& inPath)
    {
        if (accepted++ == 0)
            first = inPath;
    };
    // A file whose name differs from the one it holds is rewritten by the check: not in a folder
    // that cannot be written, where it is listed under the name it holds.
    const uint32_t flags = inInPlaylistTree || mPresetsFolderReadOnly
                               ? kReadMigrate
                               : (kReadCheckAgainstFileSystem | kReadMigrate);
    for (const fs::directory_entry& entry : ListFolder(inFolder))
    {
        // A playlist slot passes 1 and so takes the first usable preset; files that are skipped or
        // cannot be read do not use up the limit. Bank folders pass SIZE_MAX, which means no
        // limit.
        if (accepted >= inStopAfter)
            break;
        std::error_code error;
        if (!entry.is_regular_file(error))
            continue;
        const std::string name = entry.path().filename().string();
        if (name.size() >= 2 && name.front() == '.')
            continue;
        const std::string path = ComparableEntryPath(entry, inComparable);
        // A link that leads out of the presets root is no preset of it.
        if (!mModel->IsInPresetFolders(path))
        {
            TLOG(kPresetLogCategory, eLogWarning,
                 "Preset file " << entry.path().string() << " skipped: it leads to " << path
                                << ", outside the presets root");
            continue;
        }
        // The time is read before the content. If the file is saved again after this point, its
        // new time differs from the one kept here and the next scan picks it up, unless both fall
        // within the same second.
        uint64_t time = 0;
        if (!LastWriteSeconds(entry.path(), time))
            continue;
        // The snapshot is searched by exact text, which is why the path has to be in the resolved
        // spelling used for stored paths.
        const auto known = inKnownFiles.find(path);
        if (known != inKnownFiles.end())
        {
            uint64_t stored = 0;
            // A stored time that is no number is read again rather than trusted for ever.
            if (StoredSeconds(known->second.first, stored) && stored == time)
            {
                accept(path);
                continue;
            }
            // A changed file keeps its row: the key from the snapshot goes along so that the row
            // is updated, not replaced. If the file cannot be read, the row and its old time stay,
            // so the next scan tries again.
            PendingPreset changed;
            if (!PresetData::ReadPresetId(path, changed.mId, flags))
                continue;
            ioNames.Add(changed.mId, true);
            changed.mKey = known->second.second;
            changed.mTime = time;
            changed.mInPlaylistTree = inInPlaylistTree;
            ioChanged.push_back(std::move(changed));
            accept(path);
            continue;
        }
        PendingPreset added;
        if (!PresetData::ReadPresetId(path, added.mId, flags))
            continue;
        // A new preset without a designer gets its file name instead. This has to happen before
        // Add, so that the substitute name is registered and has a key when the row is written.
        if (added.mId.mSoundDesigner.empty())
            added.mId.mSoundDesigner = name;
        ioNames.Add(added.mId, true);
        added.mKey = path;
        added.mTime = time;
        added.mInPlaylistTree = inInPlaylistTree;
        ioNew.push_back(std::move(added));
        accept(path);
    }
    return first;
}

bool PresetBrowserController::processPresetsFiles(const std::string& inFolder,
                                                  const KnownFiles& inKnownFiles,
                                                  const std::string& inBankFilter, bool inHide)
{
    // Works in three stages: scan the tree and collect, register the names, then write the rows in
    // batches. Presets lie at category/bank/file, or below the playlists folder at
    // playlist/song/slot/file. The result is true when files were queued for writing; an unusable
    // folder, a stop request and a folder without changes all give false.
    std::error_code error;
    if (!fs::is_directory(inFolder, error))
    {
        TLOG_AT(kPresetLogCategory, eLogError,
                "[DIR NOT FOUND] Cannot process presets " << inFolder);
        return false;
    }
    // The stop request is looked at once per call; a scan that has begun runs to its end, writes
    // included.
    if (mStopPopulation)
        return false;
    std::string folder;
    if (!ResolveComparablePath(inFolder, folder))
    {
        TLOG_AT(kPresetLogCategory, eLogError,
                "[DIR NOT RESOLVED] Cannot process presets " << inFolder);
        return false;
    }
    // A folder the program scans itself holds presets, also outside the presets root (a pack
    // being installed).
    mModel->AddPresetFolder(folder);
    // The lists span all banks and playlists of the folder, so the names are registered and the
    // caches loaded just once for the whole scan.
    std::vector<PendingPreset> changed;
    std::vector<PendingPreset> added;
    CollectedNames names;
    std::vector<ScannedPlaylist> playlists;
    for (const fs::directory_entry& category : ListFolder(inFolder))
    {
        if (!IsFolder(category))
            continue;
        const std::string categoryPath = ComparableEntryPath(category, folder);
        if (category.path().filename() == kPlaylistsFolderName)
        {
            for (const fs::directory_entry& playlist : ListFolder(category.path()))
            {
                if (!IsFolder(playlist))
                    continue;
                // The reference stays valid because the next element is added only in the next
                // turn of the loop; the same holds for the song below. A playlist without songs is
                // still recorded.
                ScannedPlaylist& scanned = playlists.emplace_back();
                scanned.mName = playlist.path().filename().string();
                const std::string playlistPath = ComparableEntryPath(playlist, categoryPath);
                for (const fs::directory_entry& song : ListFolder(playlist.path()))
                {
                    if (!IsFolder(song))
                        continue;
                    ScannedSong& scannedSong = scanned.mSongs.emplace_back();
                    scannedSong.mName = song.path().filename().string();
                    const std::string songPath = ComparableEntryPath(song, playlistPath);
                    for (const fs::directory_entry& slot : ListFolder(song.path()))
                    {
                        if (!IsFolder(slot))
                            continue;
                        const std::string accepted =
                            ScanBankFolder(slot.path(), ComparableEntryPath(slot, songPath),
                                           inKnownFiles, true, changed, added, names, 1);
                        // A slot without a usable preset is left out, so each recorded slot has a
                        // path.
                        if (!accepted.empty())
                            scannedSong.mSlotPresets.emplace_back(slot.path().filename().string(),
                                                                  accepted);
                    }
                }
            }
            continue;
        }
        for (const fs::directory_entry& bank : ListFolder(category.path()))
        {
            if (!IsFolder(bank))
                continue;
            // An empty filter lets all banks through. The filter applies to banks only; the
            // playlists folder was handled above without it.
            if (!inBankFilter.empty() &&
                !SameIgnoringCase(inBankFilter, bank.path().filename().string()))
                continue;
            ScanBankFolder(bank.path(), ComparableEntryPath(bank, categoryPath), inKnownFiles,
                           false, changed, added, names, SIZE_MAX);
        }
    }

    PresetBrowserModel& model = *mModel;
    // The order matters: names get their rows first, and the caches are loaded after that, so the
    // keys of names just added are already in them when the presets are written.
    if (!changed.empty() || !added.empty())
        RegisterCollectedNames(names);
    LookupCaches caches = model.LoadLookupCaches();
    {
        ScopedTransaction transaction(model.GetDatabase());
        // Each batch renews the population mark before it is committed, so other instances can see
        // during a long write that the work is going on.
        CommitSteps steps(transaction, kPresetsPerCommit, [this] { RefreshPopulationMark(); });
        for (const PendingPreset& preset : changed)
        {
            updatePresetFromFile(preset.mId, preset.mKey, caches, preset.mTime,
                                 inHide || preset.mInPlaylistTree);
            steps.Step();
        }
        for (const PendingPreset& preset : added)
        {
            addPresetFromFile(preset.mId, preset.mKey, caches, preset.mTime, false,
                              inHide || preset.mInPlaylistTree);
            steps.Step();
        }
        transaction.Commit();
    }
    // Handed over after the commit, so the rows of the slot presets are already in the database
    // when the hook gets their paths.
    if (mHooks && !playlists.empty())
        mHooks->SavePlaylistTree(fs::path(inFolder).filename().string(), playlists);
    return !changed.empty() || !added.empty();
}

void PresetBrowserController::RegisterCollectedNames(CollectedNames& ioNames)
{
    PresetBrowserModel& model = *mModel;
    ScopedTransaction transaction(model.GetDatabase());
    // Types go in before subtypes because a subtype belongs to a type: the writers look it up by
    // its name together with the type's key. One transaction covers all the tables.
    model.InsertInstruments(ioNames.mInstruments);
    model.InsertTypesV2(ioNames.mTypes);
    model.InsertTypes(ioNames.mLegacyTypes);
    model.InsertSubtypesV2(ioNames.mSubtypesByType);
    model.InsertSoundDesigners(ioNames.mSoundDesigners);
    model.InsertArtists(ioNames.mArtists);
    model.InsertPacks(ioNames.mPacks);
    model.InsertCollectedCharacteristics(ioNames.mCharacteristics);
    transaction.Commit();
}

void PresetBrowserController::FillPathsAndStamps(KnownFiles& outKnownFiles,
                                                 uint32_t inInstrumentKey)
{
    // A missing time is read as an empty text. StoredSeconds refuses that, so such a file is read
    // again instead of being taken for unchanged.
    SqlStatement statement("SELECT file_path, COALESCE(time_last_save, ''), key_id FROM Preset_Id");
    if (inInstrumentKey != kAllInstruments)
    {
        statement << " WHERE instrument_key = ";
        statement.Bind(int64_t{inInstrumentKey});
    }
    mModel->GetDatabase().execute(
        statement,
        [&](int inColumns, char** inValues, char**)
        {
            // A row without a path cannot be matched to a file and is left out of the snapshot.
            if (inColumns != 3 || !inValues[0] || *inValues[0] == '\0')
                return 0;
            try
            {
                // If two rows have the same path, the first one read stays and gives its key to
                // the scan.
                outKnownFiles.try_emplace(inValues[0], inValues[1] ? inValues[1] : "",
                                          inValues[2] ? inValues[2] : "");
            }
            catch (const std::exception&)
            {
                TLOG(kDatabaseLogCategory, eLogError,
                     "[FillPathsAndStamps] Failed to get data for preset with file_path -> "
                         << inValues[0]);
            }
            return 0;
        });
}

void PresetBrowserController::MoveOrDropForeignRows()
{
    // Sorts the rows into four groups: already resolved and left alone, moved to a new path,
    // merged into the row that has that path, or dropped. All decisions are made before the first
    // write, and if there is nothing to do, no transaction is opened.
    PresetBrowserModel& model = *mModel;
    Database& database = model.GetDatabase();
    const std::string& root = model.GetDatabaseFolder();
    if (root.empty())
        return;
    std::vector<std::pair<int64_t, std::string>> rows;
    // Holds the paths already taken. Inserting into it both asks for and claims a path, so no two
    // rows can be moved to the same one.
    std::unordered_set<std::string> stored;
    database.execute("SELECT key_id, file_path FROM Preset_Id",
                     [&](int inColumns, char** inValues, char**)
                     {
                         int64_t key = 0;
                         if (inColumns == 2 && inValues[1] &&
                             ParseKeyText(inValues[0] ? inValues[0] : "", key))
                         {
                             rows.emplace_back(key, inValues[1]);
                             stored.insert(inValues[1]);
                         }
                         return 0;
                     });
    // A stored path is its file's resolved one: once its folder is known to resolve to itself, a
    // look at the file alone says whether the path still does (one look at each file).
    std::unordered_map<std::string, bool> folders;
    // The cheap test for the usual case. It spares most rows a full resolution by doing that once
    // per folder, not once per file.
    const auto isResolvedInside = [&](const std::string& inPath)
    {
        const size_t slash = inPath.rfind('/');
        if (slash == std::string::npos || !model.IsInPresetFolders(inPath))
            return false;
        // A path that ends in a dot name points to a folder in another spelling, so it must not
        // pass as resolved and goes on to the full check.
        const std::string name = inPath.substr(slash + 1);
        if (name == "." || name == "..")
            return false;
        const auto [folder, added] = folders.try_emplace(inPath.substr(0, slash), false);
        std::string resolved;
        // Filled in only when the folder is seen for the first time; later files of that folder
        // reuse the answer.
        if (added)
            folder->second =
                ResolveComparablePath(folder->first, resolved) && resolved == folder->first;
        std::error_code error;
        // symlink_status looks at the entry itself and not at its target. A file that no longer
        // exists is not a link and passes here; its row is left for RemoveMissingPresets.
        return folder->second && !fs::is_symlink(fs::symlink_status(inPath, error));
    };
    std::vector<std::pair<int64_t, std::string>> moved;
    std::vector<int64_t> dropped;
    // Rows of a file stored in another spelling (the root reached through a link, or moved and
    // linked from its old place) beside the row of its resolved path: old key, resolved path.
    std::vector<std::pair<int64_t, std::string>> merged;
    for (const auto& [key, path] : rows)
    {
        std::string resolved;
        if (isResolvedInside(path))
            continue;
        if (model.ResolvePresetPath(path, resolved, true))
        {
            if (resolved == path)
                continue;
            // Suppose rows 5 and 9 hold "/old/a" and "/p/a", and /old is a link to /p. Row 5
            // resolves to "/p/a", which is taken by row 9, so it is merged. Had row 9 not existed,
            // row 5 would simply have moved.
            if (stored.insert(resolved).second)
                moved.emplace_back(key, resolved);
            else
                merged.emplace_back(key, resolved);
            continue;
        }
        // A database carried over from another root (a copy, a restored backup): its row follows
        // the same file below this root, favourite, tags and playlist entries with it. The
        // root's own row of that file, when it has one, is kept instead.
        if (FindSameFileBelowRoot(path, root, resolved) && stored.insert(resolved).second)
        {
            moved.emplace_back(key, resolved);
            continue;
        }
        TLOG(kDatabaseLogCategory, eLogWarning,
             "Preset row " << key << " dropped: " << path << " is outside the presets root "
                           << root);
        dropped.push_back(key);
    }
    if (moved.empty() && dropped.empty() && merged.empty())
        return;
    std::optional<ScopedTransaction> transaction;
    // If a transaction of its own is not allowed at this point, the same statements run without
    // one being opened here.
    if (OwnTransactionAllowed())
        transaction.emplace(database);
    // The moves come before the merges, because a merge finds its target by path. When two old
    // rows lead to the same file, the first is moved there and the second can only be merged once
    // that path is stored.
    for (const auto& [key, path] : moved)
        database.executeBound("UPDATE Preset_Id SET file_path = ? WHERE key_id = ?", {path, key});
    // One file, one row: the resolved path's row keeps what the user kept on the other.
    for (const auto& [key, path] : merged)
    {
        // MAX with two arguments compares values within a row, so the surviving row is a favourite
        // if either was. IFNULL is needed since a NULL argument would make the result NULL. The
        // casts compare the times as numbers; as text, "9" would rank above "10".
        database.executeBound(
            "UPDATE Preset_Id SET favorite = MAX(IFNULL(favorite, 0), (SELECT IFNULL(favorite, 0) "
            "FROM Preset_Id WHERE key_id = ?)), time_last_open = MAX(CAST(time_last_open AS "
            "INTEGER), (SELECT CAST(time_last_open AS INTEGER) FROM Preset_Id WHERE key_id = ?)) "
            "WHERE file_path = ?",
            {key, key, path});
        // Joins the rows to delete only after its values were copied; the deletion follows below.
        dropped.push_back(key);
    }
    model.DeletePresetRows(dropped, false);
    if (transaction)
        transaction->Commit();
    if (!moved.empty())
        TLOG(kDatabaseLogCategory, eLogNotice,
             moved.size() << " preset rows of another presets root now name their files below "
                          << root);
}

void PresetBrowserController::RemoveMissingPresets()
{
    PresetBrowserModel& model = *mModel;
    // Limits the check to the instruments the model reports. The prefix has to stand before the
    // SELECT, and the condition goes into the WHERE clause, so both queries use the two parts
    // together.
    const InstrumentFilter filter = MakeInstrumentCondition(model.GetInstrumentKeys(), true);
    const int32_t count =
        model.GetDatabase().queryInt(filter.mPrefix +
                                     "SELECT COUNT(*) FROM Preset_Id pi INNER JOIN Packs p ON "
                                     "p.key_id = pi.pack WHERE " +
                                     filter.mCondition);
    std::vector<int64_t> missing;
    std::vector<std::pair<int64_t, std::string>> rows;
    // The count only sizes the list. A negative answer is raised to 0, since as an unsigned size
    // it would ask for an enormous reservation.
    rows.reserve(static_cast<size_t>(std::max(count, 0)));
    model.GetDatabase().execute(filter.mPrefix +
                                    "SELECT pi.key_id, pi.file_path FROM Preset_Id pi INNER JOIN "
                                    "Packs p ON p.key_id = pi.pack WHERE " +
                                    filter.mCondition + " ORDER BY pi.file_path",
                                [&](int inColumns, char** inValues, char**)
                                {
                                    int64_t key = 0;
                                    if (inColumns == 2 && inValues[1] &&
                                        ParseKeyText(inValues[0] ? inValues[0] : "", key))
                                        rows.emplace_back(key, inValues[1]);
                                    return 0;
                                });
    for (const auto& [key, path] : rows)
    {
        std::error_code error;
        // A file that is simply absent gives false with no error set. An error means its state
        // could not be determined, for example for lack of access rights, and that must not cost
        // the row.
        const bool exists = fs::exists(path, error);
        if (error)
        {
            // Not known to be gone (a folder that cannot be read): kept.
            TLOG(kPresetLogCategory, eLogWarning,
                 "Preset " << path << " kept: " << error.message());
            continue;
        }
        if (!exists)
            missing.push_back(key);
    }
    model.DeletePresetRows(missing, OwnTransactionAllowed());
    // Comes after the deletion, because the rows just removed may have been the last to use a
    // pack, type, designer or artist.
    DeleteUnusedDatabaseEntries(true);
    IncrementUpdateCounter();
}

void PresetBrowserController::DeleteUnusedDatabaseEntries(bool inUseTransaction)
{
    PresetBrowserModel& model = *mModel;
    std::optional<ScopedTransaction> transaction;
    if (inUseTransaction && OwnTransactionAllowed())
        transaction.emplace(model.GetDatabase());
    // Each call deletes rows of the first table whose last-named column has no match in the
    // second-named column of the third table. Here these are packs whose key_id is in no
    // Preset_Id.pack, and the condition limits it to user packs, so factory packs stay even
    // without presets.
    model.DeleteUnreferencedRows("Packs", "pack", "Preset_Id", "factory = 0", "key_id");
    model.DeleteUnreferencedRows("Types", "type", "Preset_Id", "", "key_id");
    model.DeleteUnreferencedRows("Types_V2", "type_v2", "Preset_Id", "", "key_id");
    model.DeleteUnreferencedRows("Subtypes_V2", "subtype_v2", "Preset_Id", "", "key_id");
    model.DeleteUnreferencedRows("Sound_Designers", "sound_designer", "Preset_Id", "", "key_id");
    model.DeleteUnreferencedRows("Artists", "artist", "Preset_Id", "", "key_id");
    model.DeleteUnreferencedRows("Characteristics", "characteristic_key", "Preset_Characteristics",
                                 "", "key_id");
    // Follows the line for Characteristics, so a type that has just lost its last characteristic
    // goes in the same pass.
    model.DeleteUnreferencedRows("Characteristics_Types", "type_key", "Characteristics", "",
                                 "key_id");
    // From here on the direction is reversed: the rows depend on an owner, and they go when the
    // tag, preset or instrument they point to is gone.
    model.DeleteUnreferencedRows("Preset_Tags_V2", "key_id", "Tags_V2", "", "tag_key");
    model.DeleteUnreferencedRows("Preset_Metadata", "key_id", "Preset_Id", "", "preset_key");
    model.DeleteUnreferencedRows("Preset_Characteristics", "key_id", "Preset_Id", "", "preset_key");
    model.DeleteUnreferencedRows("Variations", "key_id", "Instruments", "", "instrument_id");
    if (transaction)
        transaction->Commit();
}

// --- Writes ----------------------------------------------------------------------------------

int64_t PresetBrowserController::addPresetFromFile(const PresetDataId& inId,
                                                   const std::string& inPath,
                                                   LookupCaches& ioCaches, uint64_t inTimeLastSave,
                                                   bool inOwnTransaction, bool inHidden)
{
    // Writes the row for a new file from names already turned into keys. The names must have been
    // registered and the caches loaded afterwards, as processPresetsFiles does. Batch callers pass
    // false for inOwnTransaction because their own transaction is open.
    PresetBrowserModel& model = *mModel;
    std::optional<ScopedTransaction> transaction;
    if (inOwnTransaction && OwnTransactionAllowed())
        transaction.emplace(model.GetDatabase());
    try
    {
        // A time of 0 means that the caller has none, so the file is asked.
        const uint64_t time =
            inTimeLastSave != 0 ? inTimeLastSave : LastWriteOrNow(inPath, model.Now());
        PresetBrowserModel::PresetRowKeys keys;
        keys.mPack = ioCaches.mPacks[{inId.mPack, inId.mIsFactory}];
        keys.mSoundDesigner = ioCaches.mSoundDesigners[inId.mSoundDesigner];
        keys.mArtist = inId.mArtist.empty() ? 0 : ioCaches.mArtists[inId.mArtist];
        keys.mType = ioCaches.mTypes[inId.mType];
        keys.mLegacyType = ioCaches.mLegacyTypes[inId.mLegacyType];
        // Uses the type key found two lines above, since the same subtype name under another type
        // is a different row.
        keys.mSubtype = ioCaches.mSubtypes[{inId.mSubtype, keys.mType}];
        keys.mInstrument = inId.mInstrumentId;
        keys.mInstrumentPart1 = inId.mInstrumentPart1;
        keys.mInstrumentPart2 = inId.mInstrumentPart2;
        keys.mVariation = model.GetVariationKey(inId.mVariationIdx, inId.mInstrumentId, false);
        keys.mVariationPart1 =
            model.GetVariationKey(inId.mInstrumentPart1VariationIdx, inId.mInstrumentPart1, false);
        keys.mVariationPart2 =
            model.GetVariationKey(inId.mInstrumentPart2VariationIdx, inId.mInstrumentPart2, false);
        const int64_t key = model.InsertOrReplacePresetId(inId, keys, inPath, time, inHidden);
        // Key 0 means that there is no row to attach characteristics to.
        if (key != 0)
            model.LinkPresetToCharacteristics(inId.mCharacteristics, key,
                                              ioCaches.mCharacteristics);
        if (transaction)
            transaction->Commit();
        return key;
    }
    catch (const std::exception& inError)
    {
        TLOG(kDatabaseLogCategory, eLogError,
             "Error on addPresetFromFile " << inId.ToString() << ": " << inError.what());
        // Sets an exception (-1) apart from a row that was not written (0). Catching it here lets
        // a batch go on with the next preset.
        return -1;
    }
}

void PresetBrowserController::updatePresetFromFile(const PresetDataId& inId,
                                                   const std::string& inKey, LookupCaches& ioCaches,
                                                   uint64_t inTimeLastSave, bool inHidden)
{
    PresetBrowserModel& model = *mModel;
    try
    {
        int64_t key = 0;
        // Thrown to reach the handler below, so a bad key is logged with the preset's description
        // and skips this preset only.
        if (!ParseKeyText(inKey, key))
            throw std::invalid_argument("not a preset key: " + inKey);
        PresetBrowserModel::PresetRowUpdate update;
        // Fetched first because the subtype lookup needs the type's key as part of its own.
        const int32_t type = ioCaches.mTypes[inId.mType];
        update.mSoundDesigner = std::to_string(ioCaches.mSoundDesigners[inId.mSoundDesigner]);
        update.mType = std::to_string(type);
        update.mSubtype = std::to_string(ioCaches.mSubtypes[{inId.mSubtype, type}]);
        update.mPack = std::to_string(ioCaches.mPacks[{inId.mPack, inId.mIsFactory}]);
        update.mArtist = std::to_string(inId.mArtist.empty() ? 0 : ioCaches.mArtists[inId.mArtist]);
        update.mVariation =
            std::to_string(model.GetVariationKey(inId.mVariationIdx, inId.mInstrumentId, false));
        // The file wins: favourite and comment in the row are replaced by what the file holds, and
        // so is the metadata further down.
        update.mSetFavorite = true;
        update.mFavorite = inId.mIsFavorite;
        update.mSetComment = true;
        update.mComment = inId.mComment;
        update.mMode = std::to_string(inId.mMode);
        update.mHidden = inHidden;
        model.SetInstrumentFields(update, inId);
        update.mReplaceMetadata = true;
        update.mMetadata = inId.mMetadata;
        model.UpdatePresetId(key, inTimeLastSave, update);
        model.LinkPresetToCharacteristics(inId.mCharacteristics, key, ioCaches.mCharacteristics);
    }
    catch (const std::exception& inError)
    {
        TLOG(kDatabaseLogCategory, eLogError,
             "Error on updatePresetFromFile " << inId.ToString() << ": " << inError.what());
    }
}

int64_t PresetBrowserController::AddPresetToDatabase(const PresetDataId& inId,
                                                     const std::string& inPath,
                                                     uint64_t inTimeLastSave, bool inOwnTransaction)
{
    // The way in for a single preset outside a scan. It leaves the names to AddOrUpdatePreset and
    // needs no prepared caches. Unlike the two writers above, it catches nothing, so an exception
    // reaches the caller.
    PresetBrowserModel& model = *mModel;
    std::optional<ScopedTransaction> transaction;
    if (inOwnTransaction && OwnTransactionAllowed())
        transaction.emplace(model.GetDatabase());
    const uint64_t time =
        inTimeLastSave != 0 ? inTimeLastSave : LastWriteOrNow(inPath, model.Now());
    // Without a designer the row would fall out of every list (they join the designers); the
    // population's rule for new files names the file instead, so both writers agree.
    PresetDataId id = inId;
    // Done on a copy because the caller's preset must stay as it is.
    if (id.mSoundDesigner.empty())
        id.mSoundDesigner = fs::path(inPath).filename().string();
    const int64_t key = model.AddOrUpdatePreset(id, inPath, time);
    // Loaded afresh for this one preset, whereas the batch writers share one cache across all
    // their presets.
    CharacteristicKeyCache cache = model.GetCharacteristicsWithTypes();
    if (key != 0)
        model.LinkPresetToCharacteristics(id.mCharacteristics, key, cache);
    if (transaction)
        transaction->Commit();
    return key;
}

void PresetBrowserController::FixPresetVariations()
{
    PresetBrowserModel& model = *mModel;
    for (const auto& [instrument, row] : PresetVocabulary::GetVariationsTable())
    {
        // The paths are collected before any file is handled, because UpdateVariationFromFile
        // changes the column this query selects by. Only rows whose variation key is 1, of
        // instruments in the variations table, are read again.
        std::vector<std::string> paths;
        SqlStatement statement("SELECT file_path FROM Preset_Id WHERE instrument_key = ");
        statement.Bind(int64_t{instrument}) << " AND instrument_variation_key_id = 1";
        model.GetDatabase().execute(statement, &CollectFirstColumnCallback, &paths);
        for (const std::string& path : paths)
            UpdateVariationFromFile(path);
    }
}

bool PresetBrowserController::UpdateVariationFromFile(const std::string& inStoredPath)
{
    // Recomputes the variation from the file's content. If the path cannot be resolved or the file
    // cannot be read, the row stays untouched and the result is false.
    PresetData preset;
    std::string resolved;
    if (!mModel->ResolvePresetPath(inStoredPath, resolved) ||
        !PresetData::ReadPresetFile(resolved, preset, kReadCheckAgainstFileSystem | kReadMigrate))
        return false;
    // Has to come before the key lookup, which uses the variation index.
    preset.UpdateVariationIndex();
    PresetBrowserModel& model = *mModel;
    const int32_t variation =
        model.GetVariationKey(preset.mId.mVariationIdx, preset.mId.mInstrumentId, false);
    // The row is found by the stored path, not the resolved one used for reading; the two may be
    // spelled differently, and only the first is certain to match.
    SqlStatement update("UPDATE Preset_Id SET instrument_variation_key_id = ");
    update.Bind(int64_t{variation}) << " WHERE file_path = ";
    update.Bind(inStoredPath);
    model.GetDatabase().execute(update);
    // Rows of instrument 7 also get their mode column rewritten: 1 for kModeMulti, 0 for any other
    // mode.
    if (preset.mId.mInstrumentId == 7)
    {
        SqlStatement mode("UPDATE Preset_Id SET mode = ");
        mode.Bind(int64_t{preset.mId.mMode == kModeMulti ? 1 : 0}) << " WHERE file_path = ";
        mode.Bind(inStoredPath);
        model.GetDatabase().execute(mode);
    }
    return true;
}

void PresetBrowserController::FixPresetsAfterUpgrade()
{
    // Instruments whose folder name changed have no entry in this product's vocabulary, so no
    // factory preset is marked renamed here.
    PresetBrowserModel& model = *mModel;
    // Holds one row with a type or subtype key of 0 together with what its file says. The files
    // are read in a first pass, so that their names can be registered before the second pass
    // writes.
    struct Record
    {
        bool mHidden = false;
        std::string mPath;
        std::string mKey;
        PresetDataId mId;
        bool mRead = false;
    };
    std::vector<Record> records;
    model.GetDatabase().execute(
        "SELECT pi.key_id, pi.file_path, pi.hide_in_browser FROM "
        "Preset_Id pi  WHERE (pi.type_v2 = 0 OR pi.subtype_v2 = 0)",
        [&](int inColumns, char** inValues, char**)
        {
            // The hidden flag is carried along because the later update writes that column too;
            // without it a hidden preset would show up again.
            if (inColumns >= 3 && inValues[0] && inValues[1] && inValues[2])
                records.push_back(
                    {std::string_view(inValues[2]) == "1", inValues[1], inValues[0], {}, false});
            return 0;
        });
    if (records.empty())
        return;
    CollectedNames names;
    for (Record& record : records)
    {
        std::string resolved;
        record.mRead = model.ResolvePresetPath(record.mPath, resolved) &&
                       PresetData::ReadPresetId(resolved, record.mId,
                                                kReadCheckAgainstFileSystem | kReadMigrate);
        // Part instruments are not collected here, unlike in the scans; rows being completed only
        // add the main instrument.
        if (record.mRead)
            names.Add(record.mId, false);
    }
    // As in a scan, registering comes before loading the caches, or the new names would have no
    // keys there.
    RegisterCollectedNames(names);
    LookupCaches caches = model.LoadLookupCaches();
    ScopedTransaction transaction(model.GetDatabase());
    // With 70 presets this commits after the 31st and the 62nd, and the final Commit takes the
    // last 8. The callback is empty, so the population mark is not renewed between these batches.
    CommitSteps steps(transaction, kCompletionPerCommit, [] {});
    for (const Record& record : records)
    {
        if (!record.mRead)
            continue;
        uint64_t time = 0;
        // A file gone meanwhile keeps its row; the next population removes it.
        if (!LastWriteSeconds(record.mPath, time))
            continue;
        updatePresetFromFile(record.mId, record.mKey, caches, time, record.mHidden);
        steps.Step();
    }
    transaction.Commit();
}

// --- Descriptions and tags ---------------------------------------------------------------------

bool PresetBrowserController::ImportDescriptions()
{
    // Descriptions are optional: without a resources folder, a file or readable XML the method
    // returns false and changes nothing. populateDatabase does not look at the result.
    const std::string resources = Resources::GetInstance()->GetResourcesFolder();
    if (resources.empty())
        return false;
    std::error_code error;
    const fs::path file = fs::absolute(resources, error) / "descriptions.xml";
    if (error || !fs::exists(file, error))
        return false;
    XMLReader reader(file.string());
    if (!reader.IsLoaded() || !reader.GetRootNode())
        return false;
    Database& database = mModel->GetDatabase();
    ScopedTransaction transaction(database);
    std::vector<std::vector<SqlValue>> added;
    for (const rapidxml::xml_node<char>* node = reader.GetRootNode()->first_node(); node;
         node = node->next_sibling())
    {
        // The name is taken with its length, since rapidxml does not promise a terminating zero in
        // every parse mode.
        if (std::string_view(node->name(), node->name_size()) != "item")
            continue;
        std::string table, name, description;
        try
        {
            table = xml_tools::GetRequiredAttribute(node, "table_display_name");
            name = xml_tools::GetRequiredAttribute(node, "name");
            description = xml_tools::GetRequiredAttribute(node, "description");
        }
        catch (const std::exception& inError)
        {
            // One incomplete item: the others and the rest of the population still come.
            TLOG(kDatabaseLogCategory, eLogError,
                 "descriptions.xml: item skipped: " << inError.what());
            continue;
        }
        SqlStatement lookup("SELECT key_id FROM Descriptions WHERE table_display_name = ");
        lookup.Bind(table) << " AND name = ";
        lookup.Bind(name);
        // A known pair of table and name gets its text replaced at once; an unknown one is kept
        // for the inserts after the loop. A new pair that occurs twice in the file is therefore
        // queued twice, and OR IGNORE lets the table's uniqueness rule decide.
        if (!database.queryText(lookup).empty())
        {
            SqlStatement update("UPDATE Descriptions SET description = ");
            update.Bind(description) << " WHERE table_display_name = ";
            update.Bind(table) << " AND name = ";
            update.Bind(name);
            database.execute(update);
        }
        else
            added.push_back({table, name, description});
    }
    for (const auto& row : added)
        database.executeBound("INSERT OR IGNORE INTO Descriptions (table_display_name, name, "
                              "description) VALUES (?, ?, ?)",
                              row);
    transaction.Commit();
    return true;
}

void PresetBrowserController::ImportUserTags()
{
    PresetBrowserModel& model = *mModel;
    std::error_code error;
    // The error is not looked at: an existing folder is fine, and a failure does not keep the tags
    // from getting their rows.
    fs::create_directories(fs::path(model.GetDatabaseFolder()) / "Shared" / "Tags", error);
    for (const DefaultTagTable::DefaultTag& tag : DefaultTagTable::kDefaultTags)
    {
        // With hooks present, each default tag is left to the tag file import, and the direct
        // insert below is skipped.
        if (mHooks)
        {
            mHooks->ImportTagFile(tag);
            continue;
        }
        // Without the tag files the default tags still get their rows.
        if (model.GetTagKey(std::string(tag.mName)).empty())
            model.InsertTag(std::string(tag.mName), std::string(tag.mDisplayName), tag.mIdx,
                            tag.mShowInMenu, std::string(tag.mColor));
    }
    // Last on purpose: once the default tags have been handled, the rest can go, including tags
    // the import may have brought in under other names.
    model.DeleteNonDefaultTags();
}
} // namespace Talvesk::JuceTalveskLib
