/*
 * Keeps a preset database usable and tracks which preset of a result list is selected.
 * Construction works out the folder that holds the database, checks or upgrades the schema, then
 * stores the instrument rows; Revalidate repeats the last two steps in that order. A file whose
 * tables belong to another program is left alone and the reason is kept in mUnusableReason. Path
 * checks compare against the database folder and a mutex-guarded list of added folders. Selection
 * works on positions in mResults, where -1 stands for none, and a pending position becomes the
 * current one when it is taken.
 */
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserModel.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;
using namespace PresetDatabaseSchema;

// Capacity ClearResults asks for, not a limit: a longer list still grows.
constexpr size_t kReservedResults = 10000;

// Whole seconds since the clock's epoch, the fraction cut off. Both constructors install it as
// mClock.
int64_t SystemSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Every table of the file with each of its columns.
constexpr const char* kSchemaColumnsQuery =
    "SELECT m.name, c.name FROM sqlite_master m JOIN pragma_table_info(m.name) c WHERE m.type = "
    "'table' AND m.name NOT LIKE 'sqlite_%'";

// This program's tables and columns, read once from its own creation statements run in memory.
const std::set<std::pair<std::string, std::string>>& OwnSchemaColumns(const SqliteApi& inApi)
{
    // The lock is held while the set is built, so two instances starting together do not both fill
    // it.
    static std::mutex mutex;
    static std::set<std::pair<std::string, std::string>> columns;
    std::lock_guard<std::mutex> lock(mutex);
    // Only a filled set counts as done. If an earlier attempt failed, the set is still empty and
    // the next call tries again.
    if (!columns.empty() || !inApi.IsComplete())
        return columns;
    sqlite3* memory = nullptr;
    constexpr int kOpenReadWrite = 0x00000002;
    constexpr int kOpenMemory = 0x00000080;
    if (inApi.mOpenV2(":memory:", &memory, kOpenReadWrite | kOpenMemory, nullptr) == kSqliteOk)
    {
        std::string error;
        if (CreateOrUpgrade(inApi, memory, error) == ESchemaOutcome::Created)
        {
            sqlite3_stmt* statement = nullptr;
            if (inApi.mPrepareV2(memory, kSchemaColumnsQuery, -1, &statement, nullptr) == kSqliteOk)
                while (inApi.mStep(statement) == kSqliteRow)
                {
                    // SQLite owns these texts and may drop them at the next step, so emplace
                    // copies them into strings before the loop goes on.
                    const auto* table = inApi.mColumnText(statement, 0);
                    const auto* column = inApi.mColumnText(statement, 1);
                    if (table && column)
                        columns.emplace(reinterpret_cast<const char*>(table),
                                        reinterpret_cast<const char*>(column));
                }
            // Also reached when preparing failed; SQLite takes a null statement here as a no-op.
            inApi.mFinalize(statement);
        }
    }
    // SQLite can hand out a connection even when opening fails, so closing depends on the pointer
    // and not on the open result.
    if (memory)
        inApi.mCloseV2(memory);
    return columns;
}

// Table and column names handed to the clean-up are the program's own; anything else is
// refused rather than pasted.
bool IsPlainIdentifier(const std::string& inName)
{
    if (inName.empty())
        return false;
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold. "key_id" passes; "key id" and "a;b" do not.
    for (const char c : inName)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}
} // namespace

// Fills the whole row at once. An empty inFilePath is allowed and marks a row that
// SelectAvailableForward and SelectAvailableBackward step over.
void PresetRow::Set(const PresetDataId& inId, int64_t inKey, const std::string& inFilePath,
                    bool inFeatured, bool inHostFactory)
{
    mId = inId;
    mKey = inKey;
    mFilePath = inFilePath;
    mFeatured = inFeatured;
    mHostFactory = inHostFactory;
}

// Gives mDatabase a list of SQLite library names to work with, while the other constructor passes
// on an SqliteApi the caller already has. An exception thrown while registering the instruments
// leaves either constructor, so no object comes into being.
PresetBrowserModel::PresetBrowserModel(const std::string& inDatabasePath,
                                       const std::vector<std::string>& inInstrumentNames,
                                       const std::vector<std::string>& inSqliteLibraries)
    : mDatabase(inDatabasePath, inSqliteLibraries), mDatabasePath(inDatabasePath),
      mRandom(std::random_device{}()), mClock(&SystemSeconds)
{
    Open(inInstrumentNames);
}

PresetBrowserModel::PresetBrowserModel(const std::string& inDatabasePath,
                                       const std::vector<std::string>& inInstrumentNames,
                                       const SqliteApi& inApi)
    : mDatabase(inDatabasePath, inApi), mDatabasePath(inDatabasePath),
      mRandom(std::random_device{}()), mClock(&SystemSeconds)
{
    Open(inInstrumentNames);
}

// Shared tail of both constructors. With an empty database path mDatabaseFolder is not set here
// and SetDatabaseFolder has to supply it.
void PresetBrowserModel::Open(const std::vector<std::string>& inInstrumentNames)
{
    if (!mDatabasePath.empty())
        mDatabaseFolder = MakeComparablePath(fs::path(mDatabasePath).parent_path(), true);
    // Must come before RegisterInstruments, which reads and writes the Instruments table that the
    // schema step puts in place.
    CheckSchema();
    RegisterInstruments(inInstrumentNames);
}

// Replaces the folder derived from the database path. Later path checks use the new one; folders
// already added through AddPresetFolder stay in the list.
void PresetBrowserModel::SetDatabaseFolder(const std::string& inFolder)
{
    mDatabaseFolder = MakeComparablePath(inFolder, true);
}

// Tries the database folder first and the added folders second. On refusal outResolved is empty,
// so a caller cannot pick up a stale path. inQuiet only silences the warning, and an empty path is
// refused without one in either case.
bool PresetBrowserModel::ResolvePresetPath(const std::string& inPath, std::string& outResolved,
                                           bool inQuiet) const
{
    outResolved.clear();
    // The full qualification is needed: inside the class the member of the same name hides the
    // free function.
    if (::Talvesk::JuceTalveskLib::ResolvePresetPath(inPath, mDatabaseFolder, outResolved))
        return true;
    // Only a path starting with a slash or backslash gets the second chance. A relative one names
    // no particular added folder, so it is not tried against them.
    if (!inPath.empty() && (inPath[0] == '/' || inPath[0] == '\\'))
    {
        std::string resolved;
        if (ResolveComparablePath(inPath, resolved) && IsInPresetFolders(resolved))
        {
            outResolved = std::move(resolved);
            return true;
        }
    }
    if (!inPath.empty() && !inQuiet)
        TLOG(kDatabaseLogCategory, eLogWarning,
             "Preset path outside the presets root " << mDatabaseFolder << " refused: " << inPath);
    return false;
}

// Expects a path already in comparable form, as ResolveComparablePath returns it, because the
// stored folders have that form too.
bool PresetBrowserModel::IsInPresetFolders(const std::string& inComparablePath) const
{
    if (::Talvesk::JuceTalveskLib::IsInPresetFolders(inComparablePath, mDatabaseFolder))
        return true;
    std::lock_guard<std::mutex> lock(mPresetFoldersMutex);
    // PathBelowFolder needs somewhere to write the remaining part of the path; only its yes or no
    // is used here.
    std::string relative;
    return std::any_of(mPresetFolders.begin(), mPresetFolders.end(),
                       [&](const std::string& inFolder)
                       { return PathBelowFolder(inComparablePath, inFolder, relative); });
}

// Adds a folder outside the database folder from which presets may also be resolved. A request
// that is not accepted is dropped silently.
void PresetBrowserModel::AddPresetFolder(const std::string& inFolder)
{
    std::string folder;
    std::string relative;
    // The root is turned down because every absolute path lies below it. With mDatabaseFolder
    // "/data", both "/data" and "/data/user" are ignored, while "/other" is added, and added once
    // however often it is passed.
    if (!ResolveComparablePath(inFolder, folder) || folder == "/" || folder == mDatabaseFolder ||
        PathBelowFolder(folder, mDatabaseFolder, relative))
        return;
    std::lock_guard<std::mutex> lock(mPresetFoldersMutex);
    if (std::find(mPresetFolders.begin(), mPresetFolders.end(), folder) == mPresetFolders.end())
        mPresetFolders.push_back(folder);
}

// Repeats the schema check and the registration on an existing object, for instance after the file
// was locked at construction. mInstrumentKeys is rebuilt on the way.
void PresetBrowserModel::Revalidate(const std::vector<std::string>& inInstrumentNames)
{
    CheckSchema();
    RegisterInstruments(inInstrumentNames);
}

// Ends in one of three states: accepted, refused with mUnusableReason set, or left undecided with
// the reason empty, as for a locked file. An undecided file is looked at again by the next call.
void PresetBrowserModel::CheckSchema()
{
    // Cleared first so that a refusal from an earlier check does not outlive the state of the file
    // that caused it.
    mUnusableReason.clear();
    if (!mDatabase.IsLoaded())
        return;
    // A later instance on the shared connection: its file was brought up to date by an earlier
    // one; only a version changed since (by another process) needs the routine again.
    if (mDatabase.IsSchemaChecked() &&
        mDatabase.queryInt("PRAGMA user_version") == kPresetDatabaseSchemaVersion)
    {
        mDatabase.AcceptFile();
        return;
    }
    std::string error;
    int code = kSqliteOk;
    // A file of another program is never emptied to make room for this one's tables.
    std::string foreign = FindForeignSchema();
    ESchemaOutcome outcome = ESchemaOutcome::Failed;
    // Runs only once the file is known not to be foreign, since CreateOrUpgrade may change what is
    // in it. The lambda fills outcome, error and code, which decide the steps below.
    if (foreign.empty())
        mDatabase.RunOnConnection(
            [&](sqlite3* inConnection)
            {
                outcome = CreateOrUpgrade(mDatabase.GetApi(), inConnection, error, &code);
                return code;
            });
    // An upgraded file is read again at the version that holds it to every table of this one.
    if (foreign.empty() && outcome == ESchemaOutcome::Upgraded)
        foreign = FindForeignSchema();
    if (!foreign.empty())
    {
        mUnusableReason = foreign;
        return;
    }
    if (outcome != ESchemaOutcome::Failed)
    {
        mDatabase.MarkSchemaChecked();
        mDatabase.AcceptFile();
        return;
    }
    // Another connection holds the lock, which says nothing about the content, so the file is
    // neither accepted nor marked unusable.
    if (code == kSqliteBusy)
    {
        TLOG(kDatabaseLogCategory, eLogWarning,
             "Preset database " << mDatabasePath
                                << " is locked: its schema is checked once it "
                                   "is free");
        return;
    }
    TLOG(kDatabaseLogCategory, eLogError,
         "Preset database " << mDatabasePath << " not usable: " << error);
    // What SQLite says of a file that is no database, or a damaged one; a locked, read-only or
    // full one is none of these and stays as it is.
    constexpr int kSqliteCorrupt = 11;
    constexpr int kSqliteNotADatabase = 26;
    if (code == kSqliteCorrupt || code == kSqliteNotADatabase)
        mUnusableReason = error;
}

// Returns the reason why the file cannot be this program's, or an empty string if there is no
// objection. It compares the (table, column) pairs of the file with those of OwnSchemaColumns, and
// how strictly depends on the stored version.
std::string PresetBrowserModel::FindForeignSchema()
{
    std::string version;
    std::set<std::pair<std::string, std::string>> columns;
    std::set<std::string> tables;
    const int32_t read =
        mDatabase.execute("PRAGMA user_version", &ReadTextCallback, &version) != kSqliteOk
            ? kSqliteError
            : mDatabase.execute(kSchemaColumnsQuery,
                                [&](int inColumns, char** inValues, char**)
                                {
                                    if (inColumns == 2 && inValues[0] && inValues[1])
                                    {
                                        tables.insert(inValues[0]);
                                        columns.emplace(inValues[0], inValues[1]);
                                    }
                                    return 0;
                                });
    // Unread (locked, damaged): the schema routine says what it is.
    if (read != kSqliteOk)
        return {};
    // A file without tables is new and has nothing to object to. Without the program's own list
    // there is nothing to compare with, so no verdict is given either.
    const std::set<std::pair<std::string, std::string>>& own = OwnSchemaColumns(mDatabase.GetApi());
    if (tables.empty() || own.empty())
        return {};
    const auto isOwnTable = [&](const std::string& inTable)
    {
        return std::any_of(own.begin(), own.end(),
                           [&](const auto& inColumn) { return inColumn.first == inTable; });
    };
    // std::atoll gives 0 for text that holds no number, so such a version is treated like an
    // unfinished file.
    const int64_t number = std::atoll(version.c_str());
    // Version 0 is a file this program began and did not finish, an older version one it wrote
    // before: its whole schema is this program's, every table and every column of it (a table
    // name in common is no proof). The version upgraded in place holds every one of them too.
    if (number < kPresetDatabaseSchemaVersion)
    {
        // Tables are checked before columns so that the reason names a whole foreign table instead
        // of the first of its columns.
        for (const std::string& table : tables)
            if (!isOwnTable(table))
                return "it holds the table " + table + " of another program (version " +
                       version + ")";
        for (const auto& column : columns)
            if (own.count(column) == 0)
                return "its table " + column.first + " holds the column " + column.second +
                       " of another program (version " + version + ")";
        // Below the oldest upgradable version a missing column is no objection, so the check ends
        // here. From that version on, the loop below applies as well.
        if (number < kOldestUpgradableSchemaVersion)
            return {};
    }
    // A newer version may add; it may not lack what this one reads (nor may the version
    // upgraded in place, whose rows are kept).
    for (const auto& column : own)
        if (columns.count(column) == 0)
            return "its schema (version " + version + ") lacks " + column.first + "." +
                   column.second;
    return {};
}

// Makes sure each recognised instrument has an up-to-date row and collects the row keys in
// mInstrumentKeys, in the order of inNames. Existing rows are read first and compared as text, so
// only new or changed ones are written. An empty list clears the keys and does nothing else.
void PresetBrowserModel::RegisterInstruments(const std::vector<std::string>& inNames)
{
    mInstrumentKeys.clear();
    if (inNames.empty())
        return;
    TLOG(kDatabaseLogCategory, eLogNotice, "Adding Instruments : ");
    // Every instance starts with the same rows: a row already stored as it would be written is
    // left alone, so a later instance writes nothing and the others go in one transaction.
    std::map<std::string, std::vector<std::string>> stored;
    mDatabase.execute("SELECT key_id, name, display_name, version, category_id FROM Instruments",
                      [&](int inColumns, char** inValues, char**)
                      {
                          if (inColumns != 5 || inValues[0] == nullptr)
                              return 0;
                          std::vector<std::string>& row = stored[inValues[0]];
                          // NULL gets a marker of its own, so it is not mistaken for an empty
                          // string and the row is written anew.
                          for (int i = 1; i < inColumns; ++i)
                              row.emplace_back(inValues[i] ? inValues[i] : "\x01null");
                          return 0;
                      });
    std::optional<ScopedTransaction> transaction;
    try
    {
        for (const std::string& name : inNames)
        {
            // The name is looked up as a full name first, then as a plain one; 0 means not found.
            // An unknown instrument is skipped with a log line and does not stop the others.
            int32_t id = GetInstrumentIdFromFullName(name);
            if (id == 0)
                id = GetInstrumentIdFromName(name);
            if (id == 0)
            {
                TLOG(kDatabaseLogCategory, eLogNotice,
                     "No valid instrument id found for instrument: " << name);
                continue;
            }
            if (name.empty())
                THROW_EXCEPTION("ERROR: Instrument name is not defined");
            // Without a catalogue row the version becomes 0, which throws below. Names handled
            // before that keep their rows and keys, as the catch block commits before passing the
            // exception on.
            const InstrumentCatalogueRow* row = GetCatalogueRow(id);
            const int32_t version = row ? row->mGeneration : 0;
            if (version == 0)
                THROW_EXCEPTION("ERROR: Instrument major version will never be 0");
            const std::string key = std::to_string(id);
            const int64_t category = row ? row->mKind : 0;
            // Same order as the columns selected above after key_id: name, display_name, version,
            // category_id. Changing one without the other would make every row look changed.
            const std::vector<std::string> wanted{name, GetInstrumentName(id),
                                                  std::to_string(version),
                                                  std::to_string(category)};
            const auto found = stored.find(key);
            if (found == stored.end() || found->second != wanted)
            {
                // The transaction begins with the first row that needs writing, so a run that
                // finds all rows up to date opens none.
                if (!transaction)
                    transaction.emplace(mDatabase);
                SqlStatement insert("INSERT OR REPLACE INTO Instruments (key_id, name, "
                                    "display_name, version, category_id) VALUES (");
                insert.Bind(int64_t{id}) << ", ";
                insert.Bind(wanted[0]) << ", ";
                insert.Bind(wanted[1]) << ", ";
                insert.Bind(wanted[2]) << ", ";
                insert.Bind(category) << ")";
                mDatabase.execute(insert);
                // Keeps the map in step with the table, so the same name appearing again in
                // inNames is not written twice.
                stored[key] = wanted;
            }
            mInstrumentKeys.push_back(key);
        }
    }
    catch (...)
    {
        // The rows written before the fault stay, as each stood on its own.
        if (transaction)
            transaction->Commit();
        throw;
    }
    if (transaction)
        transaction->Commit();
    TLOG(kDatabaseLogCategory, eLogNotice, "-> success");
}

// Deletes the rows of inTable whose key does not occur in inReferencingColumn of
// inReferencingTable. For table A, column b and table C it runs DELETE FROM A WHERE key_id NOT IN
// (SELECT DISTINCT b FROM C). By SQL's rules a NULL in that column makes NOT IN true for no row,
// and nothing is deleted.
void PresetBrowserModel::DeleteUnreferencedRows(const std::string& inTable,
                                                const std::string& inReferencingColumn,
                                                const std::string& inReferencingTable,
                                                const std::string& inExtraCondition,
                                                const std::string& inKeyColumn)
{
    // Names cannot be bound as values in SQL and have to be pasted into the text, hence the check
    // on all four, the default key included.
    const std::string key = inKeyColumn.empty() ? "key_id" : inKeyColumn;
    if (!IsPlainIdentifier(inTable) || !IsPlainIdentifier(inReferencingColumn) ||
        !IsPlainIdentifier(inReferencingTable) || !IsPlainIdentifier(key))
    {
        TLOG(kDatabaseLogCategory, eLogError,
             "DeleteUnreferencedRows refused for table " << inTable);
        return;
    }
    std::string statement = "DELETE FROM " + inTable + " WHERE " + key +
                            " NOT IN (SELECT DISTINCT " + inReferencingColumn + " FROM " +
                            inReferencingTable + ")";
    if (!inExtraCondition.empty())
        statement += " AND " + inExtraCondition;
    mDatabase.execute(statement);
}

// --- Status rows ---------------------------------------------------------------------------------

int32_t PresetBrowserModel::SetStatus(const std::string& inName, const std::string& inValue)
{
    return SetStatus(inName, inValue, static_cast<uint64_t>(Now()));
}

int32_t PresetBrowserModel::SetStatus(const std::string& inName, const std::string& inValue,
                                      uint64_t inTimestamp)
{
    SqlStatement statement("INSERT OR REPLACE INTO Status (name, value, timestamp) VALUES (");
    statement.Bind(inName) << ", ";
    statement.Bind(inValue) << ", ";
    // Stored from decimal text, which is the form GetStatus turns back into a number.
    statement.Bind(std::to_string(inTimestamp)) << ")";
    return mDatabase.execute(statement);
}

// Both outputs are reset first, so a name without a row yields an empty value and timestamp 0.
int32_t PresetBrowserModel::GetStatus(const std::string& inName, std::string& outValue,
                                      uint64_t& outTimestamp)
{
    outValue.clear();
    outTimestamp = 0;
    SqlStatement statement("SELECT value,timestamp FROM Status WHERE name = ");
    statement.Bind(inName);
    return mDatabase.execute(statement,
                             [&](int inColumns, char** inValues, char**)
                             {
                                 if (inColumns != 2)
                                     return 0;
                                 outValue = inValues[0] ? inValues[0] : "";
                                 outTimestamp = std::stoull(inValues[1] ? inValues[1] : "");
                                 return 0;
                             });
}

// Swaps in a fixed value: ioValue goes in as the new one and comes back as the previous one. On
// failure ioValue keeps what the caller passed.
int32_t PresetBrowserModel::ExchangeUpdateStatus(std::string& ioValue, uint64_t& outTimestamp)
{
    const std::string value = ioValue;
    std::string previous;
    const int32_t result = ExchangeUpdateStatus(
        [&value](const std::string&, uint64_t) { return value; }, previous, outTimestamp);
    if (result == kSqliteOk)
        ioValue = previous;
    return result;
}

// Reads the stored update row, lets inValueFor derive the new value from it and writes that with
// the current time. If "A" was stored at 100 and the function answers "B" at 160, the row becomes
// "B" at 160, while outPrevious is "A" and outTimestamp 100. With no row yet, the function sees an
// empty value and 0.
int32_t PresetBrowserModel::ExchangeUpdateStatus(const UpdateValueFor& inValueFor,
                                                 std::string& outPrevious, uint64_t& outTimestamp)
{
    outTimestamp = 0;
    const std::string key(kDBUpdateKey);
    // Both checkpoints stand outside the transaction, because SQLite does not checkpoint on a
    // connection that is itself in a write transaction. The inner block ends the transaction
    // before the second one.
    mDatabase.checkpoint(Database::kCheckpointFull);
    int32_t result = kSqliteOk;
    {
        // The write lock from the read on: no other instance reads the same previous value.
        ScopedTransaction transaction(mDatabase, ScopedTransaction::EMode::eImmediate);
        if (!transaction.HasBegun())
            return transaction.GetBeginCode() != kSqliteOk ? transaction.GetBeginCode()
                                                           : kStatusWriteFailed;
        std::string previous;
        result = GetStatus(key, previous, outTimestamp);
        if (result != kSqliteOk)
            return result;
        // Runs while the write lock is held, so a slow function keeps other writers waiting.
        const std::string value = inValueFor(previous, outTimestamp);
        const uint64_t now = static_cast<uint64_t>(Now());
        // Instances started within one second store the same row: nothing to commit or sync.
        if (value != previous || outTimestamp != now)
        {
            result = SetStatus(key, value, now);
            if (result != kSqliteOk)
                return result;
        }
        if (!transaction.Commit())
            return kStatusWriteFailed;
        // Handed out only after the commit, so a failed exchange leaves outPrevious untouched.
        outPrevious = previous;
    }
    mDatabase.checkpoint(Database::kCheckpointFull);
    return result;
}

// --- Browsing state ------------------------------------------------------------------------------

void PresetBrowserModel::SetCurrentPreset(const PresetRow& inRow, const std::string& inPath,
                                          int32_t inPosition)
{
    // An empty path means deselect and is tested first, so it works for a row without an
    // instrument too.
    if (inPath.empty())
    {
        ResetCurrentPreset();
        return;
    }
    // Instrument id 0 marks a row that cannot be selected; the previous selection and a pending
    // one both stay.
    if (inRow.mId.mInstrumentId == 0)
        return;
    mCurrentPreset = inRow.mId;
    mCurrentPath = inPath;
    mCurrentIndex = inPosition;
    mPendingIndex = -1;
}

// Leaves mPendingIndex alone, so a selection still waiting can be taken afterwards.
void PresetBrowserModel::ResetCurrentPreset()
{
    mCurrentPreset = PresetDataId();
    mCurrentPath.clear();
    mCurrentIndex = -1;
}

// Turns a pending position into the current one and returns the position to show. With five
// results, current 1 and pending 3, it returns 3; with pending 7 it returns -1 and the current
// preset stays. With nothing pending it returns the current index.
int32_t PresetBrowserModel::TakePendingSelection()
{
    int32_t answer = mCurrentIndex;
    if (mPendingIndex != -1)
    {
        if (mPendingIndex < 0 || mPendingIndex >= static_cast<int32_t>(mResults.size()))
            answer = -1;
        else
        {
            const PresetRow row = mResults[static_cast<size_t>(mPendingIndex)];
            answer = mPendingIndex;
            SetCurrentPreset(row, row.mFilePath, answer);
        }
    }
    mPendingIndex = -1;
    return answer;
}

// Empties the list but keeps the current preset. The pending position is dropped because it
// pointed into the rows just removed.
void PresetBrowserModel::ClearResults()
{
    mResults.clear();
    // Room for a large list from the first one on, not in every instance whose browser never
    // lists anything.
    mResults.reserve(kReservedResults);
    mPendingIndex = -1;
}

// Positions outside the list are left out, so the answer can be shorter than inPositions and need
// not line up with it. Order and repeats are kept.
std::vector<std::string>
PresetBrowserModel::GetPresetPathsFromIndices(const std::vector<int32_t>& inPositions) const
{
    std::vector<std::string> paths;
    for (const int32_t position : inPositions)
        if (position >= 0 && position < static_cast<int32_t>(mResults.size()))
            paths.push_back(mResults[static_cast<size_t>(position)].mFilePath);
    return paths;
}

// Looks a preset up by pack and name alone; the other parts of the id are not compared. Returns -1
// if it is not listed.
int32_t PresetBrowserModel::FindResultIndex(const PresetDataId& inId, int32_t inHint) const
{
    const auto matches = [&](const PresetRow& inRow)
    { return inRow.mId.mPack == inId.mPack && inRow.mId.mName == inId.mName; };
    // The hint spares the scan when the row has not moved. It also wins over an earlier match:
    // with equal rows at 2 and 4, hint 4 gives 4, while no usable hint gives 2.
    if (inHint >= 0 && inHint < static_cast<int32_t>(mResults.size()) &&
        matches(mResults[static_cast<size_t>(inHint)]))
        return inHint;
    for (size_t i = 0; i < mResults.size(); ++i)
        if (matches(mResults[i]))
            return static_cast<int32_t>(i);
    return -1;
}

// Selects the first row at or after inIndex that has a file path. With paths only at 2 and 5,
// starting at 0 selects 2 and starting at 3 selects 5. If none follows, or inIndex is outside the
// list, the selection stays as it was.
void PresetBrowserModel::SelectAvailableForward(int32_t inIndex)
{
    if (inIndex < 0 || inIndex >= static_cast<int32_t>(mResults.size()))
        return;
    for (size_t i = static_cast<size_t>(inIndex); i < mResults.size(); ++i)
        if (!mResults[i].mFilePath.empty())
        {
            // The search ends at this row instead of going on to the next one with a path, and
            // nothing changes.
            if (mResults[i].mId.mInstrumentId == 0)
                return;
            mCurrentPreset = mResults[i].mId;
            mCurrentPath = mResults[i].mFilePath;
            mCurrentIndex = static_cast<int32_t>(i);
            mPendingIndex = -1;
            return;
        }
}

// Mirror image of SelectAvailableForward: starts at inIndex itself and goes down to 0, without
// wrapping round to the end.
void PresetBrowserModel::SelectAvailableBackward(int32_t inIndex)
{
    if (inIndex < 0 || inIndex >= static_cast<int32_t>(mResults.size()))
        return;
    // The counter has to be signed, since an unsigned one would satisfy i >= 0 for ever.
    for (int32_t i = inIndex; i >= 0; --i)
    {
        const PresetRow& row = mResults[static_cast<size_t>(i)];
        if (row.mFilePath.empty())
            continue;
        if (row.mId.mInstrumentId == 0)
            return;
        mCurrentPreset = row.mId;
        mCurrentPath = row.mFilePath;
        mCurrentIndex = i;
        mPendingIndex = -1;
        return;
    }
}
} // namespace Talvesk::JuceTalveskLib
