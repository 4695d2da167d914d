#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"

#include <filesystem>
#include <system_error>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/modules/SharedLibrary.h"
#include "basictools/resources/Resources.h"
#include "constants/PresetDatabaseSchema.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/PresetLoader.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;
using namespace PresetDatabaseSchema;

constexpr int kBrowserOpenReadWrite = 0x00000002;
constexpr int kBrowserOpenCreate = 0x00000004;
constexpr int kBrowserOpenFullMutex = 0x00010000;

// SQLite copies a bound text before the call returns.
void (*const kBrowserTransient)(void*) = reinterpret_cast<void (*)(void*)>(-1);

constexpr const char* kPresetNameQuery = "SELECT 1 FROM Preset_Id WHERE name = ? LIMIT 1";
constexpr const char* kBankNameQuery = "SELECT 1 FROM Packs WHERE name = ? LIMIT 1";
constexpr const char* kPresetFileQuery =
    "SELECT Preset_Id.file_path FROM Preset_Id JOIN Packs ON Preset_Id.pack = Packs.key_id "
    "WHERE Preset_Id.name = ? AND Packs.name = ? LIMIT 1";
} // namespace

std::vector<std::string> PresetBrowserController::DefaultSqliteLibraryPaths()
{
    std::vector<std::string> paths;
    try
    {
        paths.push_back(GetDynamicLibraryPath("sqlite"));
    }
    catch (const std::exception&)
    {
        // No shared folder holds one: the system's library below.
    }
    paths.emplace_back("/usr/lib/x86_64-linux-gnu/libsqlite3.so.0");
    paths.emplace_back("/usr/lib/libsqlite3.so.0");
    return paths;
}

PresetBrowserController::PresetBrowserController(std::string inDatabasePath,
                                                 std::vector<std::string> inInstrumentNames,
                                                 IPresetManager& inManager,
                                                 std::vector<std::string> inSqliteLibraries)
    : mDatabasePath(std::move(inDatabasePath)), mInstrumentNames(std::move(inInstrumentNames)),
      mManager(inManager), mSqliteLibraries(std::move(inSqliteLibraries))
{
    // Taken now: by the time the database is opened, this or another instance may have made it.
    std::error_code error;
    mDatabaseExisted = !mDatabasePath.empty() && fs::is_regular_file(mDatabasePath, error);
}

PresetBrowserController::~PresetBrowserController()
{
    CloseDatabase();
}

bool PresetBrowserController::IsSqliteLoaded() const
{
    EnsureDatabase();
    return mSqlite && mSqlite->IsLoaded() && mApi;
}

bool PresetBrowserController::IsDatabaseOpen() const
{
    EnsureDatabase();
    return mDb != nullptr;
}

const std::string& PresetBrowserController::GetDatabaseError() const
{
    EnsureDatabase();
    return mDatabaseError;
}

void PresetBrowserController::EnsureDatabase() const
{
    std::call_once(mOpenOnce,
                   [this]
                   {
                       if (!mDatabasePath.empty())
                           OpenDatabase();
                       mOpenTried.store(true);
                   });
}

void PresetBrowserController::OpenDatabase() const
{
    auto library = std::make_unique<SharedLibrary>();
    auto api = std::make_unique<SqliteApi>();
    std::string failures;
    bool bound = false;
    for (const std::string& path : mSqliteLibraries)
    {
        if (!fs::path(path).is_absolute())
        {
            failures += path + ": not an absolute path; ";
            continue;
        }
        if (!library->LoadLib(path))
        {
            failures += path + ": " + library->GetErrorText() + "; ";
            continue;
        }
        std::string missing;
        if (BindSqliteApi(*library, *api, missing))
        {
            bound = true;
            break;
        }
        failures += path + ": no " + missing + "; ";
        library->Unload();
    }
    if (!bound)
    {
        mDatabaseError = "SQLite could not be loaded (" + failures + ")";
        TLOG("database", eLogError,
             mDatabaseError << ": the preset browser runs without its database");
        return;
    }
    mSqlite = std::move(library);
    mApi = std::move(api);

    std::error_code error;
    const fs::path file(mDatabasePath);
    if (file.has_parent_path())
        fs::create_directories(file.parent_path(), error);
    sqlite3* db = nullptr;
    const int code =
        mApi->mOpenV2(mDatabasePath.c_str(), &db,
                      kBrowserOpenReadWrite | kBrowserOpenCreate | kBrowserOpenFullMutex, nullptr);
    if (code != kSqliteOk)
    {
        mDatabaseError = "cannot open " + mDatabasePath + ": " +
                         (db ? std::string(mApi->mErrmsg(db)) : "code " + std::to_string(code));
        TLOG("database", eLogError, mDatabaseError);
        if (db)
            mApi->mCloseV2(db);
        return;
    }
    // Another instance of the process may be creating the schema or writing at this moment:
    // wait for its lock instead of running without the database.
    if (mApi->mExec(db, "PRAGMA busy_timeout=5000", nullptr, nullptr, nullptr) != kSqliteOk)
        TLOG("database", eLogWarning,
             "busy timeout refused for " << mDatabasePath << ": " << mApi->mErrmsg(db));
    if (mApi->mExec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != kSqliteOk)
        TLOG("database", eLogWarning,
             "WAL journal refused for " << mDatabasePath << ": " << mApi->mErrmsg(db));
    std::string schemaError;
    if (CreateOrUpgrade(*mApi, db, schemaError) == ESchemaOutcome::Failed)
    {
        mDatabaseError = "schema of " + mDatabasePath + " not usable: " + schemaError;
        TLOG("database", eLogError, mDatabaseError);
        mApi->mCloseV2(db);
        return;
    }
    mDb = db;
    mDatabaseError.clear();
    TLOG("database", eLogInfo, "Preset database opened: " << mDatabasePath);
}

void PresetBrowserController::CloseDatabase()
{
    if (mDb && mApi)
        mApi->mCloseV2(mDb);
    mDb = nullptr;
}

int32_t PresetBrowserController::CountRows(const char* inSql,
                                           const std::vector<std::string>& inTexts) const
{
    EnsureDatabase();
    if (!mDb)
        return -1;
    sqlite3_stmt* statement = nullptr;
    if (mApi->mPrepareV2(mDb, inSql, -1, &statement, nullptr) != kSqliteOk || !statement)
    {
        TLOG("database", eLogError, "query not prepared: " << mApi->mErrmsg(mDb));
        return -1;
    }
    int index = 1;
    for (const std::string& text : inTexts)
        mApi->mBindText(statement, index++, text.c_str(), static_cast<int>(text.size()),
                        kBrowserTransient);
    int32_t rows = 0;
    int code = kSqliteRow;
    while ((code = mApi->mStep(statement)) == kSqliteRow)
        ++rows;
    mApi->mFinalize(statement);
    return code == kSqliteDone ? rows : -1;
}

std::string PresetBrowserController::QueryText(const char* inSql,
                                               const std::vector<std::string>& inTexts) const
{
    EnsureDatabase();
    if (!mDb)
        return {};
    sqlite3_stmt* statement = nullptr;
    if (mApi->mPrepareV2(mDb, inSql, -1, &statement, nullptr) != kSqliteOk || !statement)
    {
        TLOG("database", eLogError, "query not prepared: " << mApi->mErrmsg(mDb));
        return {};
    }
    int index = 1;
    for (const std::string& text : inTexts)
        mApi->mBindText(statement, index++, text.c_str(), static_cast<int>(text.size()),
                        kBrowserTransient);
    std::string result;
    if (mApi->mStep(statement) == kSqliteRow)
        if (const unsigned char* text = mApi->mColumnText(statement, 0))
            result = reinterpret_cast<const char*>(text);
    mApi->mFinalize(statement);
    return result;
}

void PresetBrowserController::Start(int32_t inMode, bool /*inFlag*/)
{
    mStarted = true;
    mBrowseMode = inMode;
}

std::string PresetBrowserController::GetInstrumentDisplayName(uint32_t inInstrumentId) const
{
    return GetInstrumentName(static_cast<int32_t>(inInstrumentId));
}

void PresetBrowserController::SetBrowseMode(int32_t inMode, bool /*inFlag*/)
{
    mBrowseMode = inMode;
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

void PresetBrowserController::NotifyLoadResult(int32_t /*inCode*/) {}

void PresetBrowserController::RefreshPresetList(bool /*inFlag*/, bool /*inSelect*/) {}

void PresetBrowserController::UpdateSmartFilledControllers(bool /*inFlag*/) {}

bool PresetBrowserController::PresetNameExists(const std::string& inName)
{
    return CountRows(kPresetNameQuery, {inName}) > 0;
}

bool PresetBrowserController::BankNameExists(const std::string& inName)
{
    return CountRows(kBankNameQuery, {inName}) > 0;
}

bool PresetBrowserController::IsPresetInDatabase(const PresetDataId& inId, bool /*inFlag*/)
{
    return !GetPresetFilePath(inId).empty();
}

void PresetBrowserController::UpdateDatabaseEntry(const PresetDataId& inId,
                                                  const std::string& /*inPath*/, bool /*inFlag*/,
                                                  bool /*inInTransaction*/)
{
    // A save is where the database must exist, even before anything has been browsed.
    EnsureDatabase();
    // Populating the database is the browser model's work; until it exists nothing is written.
    TLOG("database", eLogDebug, "database entry of " << inId.mName << " left for the population");
}

std::string PresetBrowserController::GetPresetFilePath(const PresetDataId& inId)
{
    return QueryText(kPresetFileQuery, {inId.mName, inId.mPack});
}

std::string PresetBrowserController::GetPlaylistEntryPath(int32_t /*inIndex*/)
{
    return {};
}
} // namespace Talvesk::JuceTalveskLib
