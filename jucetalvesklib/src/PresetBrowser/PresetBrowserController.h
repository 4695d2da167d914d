#pragma once
// The preset browser controller in its least form: it opens (or creates) the preset database
// "db.db3" through the schema routine when the SQLite library can be loaded, answers the preset
// manager's questions from it, and keeps the browsing state that the controller core and the
// hardware controllers set and read. Without SQLite it logs why and runs without a database:
// the questions then answer "unknown" and nothing is written.
//
// SQLite is bound at run time: the maker's shared folder's "sqlite" library first, then the
// system's library by absolute path; never the working directory. The library is loaded and the
// database opened on the first question that needs them, not when the controller is made, so
// that an instance that never browses or saves a preset does not pay for the schema; the open
// happens once, whichever thread asks first. Message thread otherwise.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/IPresetBrowserController.h"

struct sqlite3;

namespace Talvesk
{
class SharedLibrary;
}

namespace Talvesk::PresetDatabaseSchema
{
struct SqliteApi;
}

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;

class PresetBrowserController : public IPresetBrowserController
{
public:
    // The browse mode of the liked presets.
    static constexpr int32_t kBrowseModeLiked = 1;
    static constexpr const char* kDatabaseFileName = "db.db3";

    // The SQLite libraries tried in order (absolute paths).
    static std::vector<std::string> DefaultSqliteLibraryPaths();

    // inDatabasePath empty: no database. inSqliteLibraries: absolute paths tried in order.
    PresetBrowserController(
        std::string inDatabasePath, std::vector<std::string> inInstrumentNames,
        IPresetManager& inManager,
        std::vector<std::string> inSqliteLibraries = DefaultSqliteLibraryPaths());
    ~PresetBrowserController() override;
    PresetBrowserController(const PresetBrowserController&) = delete;
    PresetBrowserController& operator=(const PresetBrowserController&) = delete;

    // These three open the database first when it has not been tried yet.
    bool IsSqliteLoaded() const;
    bool IsDatabaseOpen() const;
    // Why there is no database (empty when it is open or none was asked for).
    const std::string& GetDatabaseError() const;
    // Whether opening the database has been tried yet.
    bool HasTriedOpening() const { return mOpenTried.load(); }
    const std::vector<std::string>& GetInstrumentNames() const { return mInstrumentNames; }

    void Start(int32_t inMode, bool inFlag);
    bool IsStarted() const { return mStarted; }
    // The database file existed before this instance opened it.
    void SetDatabaseExisted(bool inExisted) { mDatabaseExisted = inExisted; }
    bool DidDatabaseExist() const { return mDatabaseExisted; }
    // The display name of an instrument (splash images).
    std::string GetInstrumentDisplayName(uint32_t inInstrumentId) const;

    int32_t GetBrowseMode() const { return mBrowseMode; }
    virtual void SetBrowseMode(int32_t inMode, bool inFlag);
    // The stage view does not exist in this product.
    virtual bool IsStageViewShown() const { return false; }
    virtual void ShowStageView(bool /*inShow*/) {}

    // --- Hardware controller browsing state ----------------------------------------------------
    bool GetShiftFlag() const { return mShift; }
    void SetShiftFlag(bool inOn) { mShift = inOn; }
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
    // Playlists are not kept yet: there is never a current playlist entry.
    std::string GetCurrentPlaylistEntryName() const { return {}; }

    // --- IPresetBrowserController ----------------------------------------------------------------
    bool LoadPresetFromPath(bool inAsync, uint32_t inSlot, const std::string& inPath,
                            int32_t inRequestCode, bool inFlag) override;
    void NotifyPresetLoaded(uint32_t inPart) override;
    void NotifyLoadResult(int32_t inCode) override;
    void RefreshPresetList(bool inFlag, bool inSelect) override;
    void UpdateSmartFilledControllers(bool inFlag) override;
    bool IsBusy() const override { return false; }
    bool PresetNameExists(const std::string& inName) override;
    bool BankNameExists(const std::string& inName) override;
    bool IsPresetInDatabase(const PresetDataId& inId, bool inFlag) override;
    void UpdateDatabaseEntry(const PresetDataId& inId, const std::string& inPath, bool inFlag,
                             bool inInTransaction) override;
    std::string GetPresetFilePath(const PresetDataId& inId) override;
    std::string GetDatabaseFilePath() const override { return mDatabasePath; }
    std::string GetPlaylistEntryPath(int32_t inIndex) override;

private:
    // Opens the database on the first call; later calls return at once.
    void EnsureDatabase() const;
    void OpenDatabase() const;
    void CloseDatabase();
    // Rows of a one-column query with text parameters bound in order; -1 on an error.
    int32_t CountRows(const char* inSql, const std::vector<std::string>& inTexts) const;
    // The first text column of the first row; empty when none.
    std::string QueryText(const char* inSql, const std::vector<std::string>& inTexts) const;

    std::string mDatabasePath;
    std::vector<std::string> mInstrumentNames;
    IPresetManager& mManager;
    std::vector<std::string> mSqliteLibraries;
    mutable std::once_flag mOpenOnce;
    mutable std::atomic<bool> mOpenTried{false};
    mutable std::unique_ptr<SharedLibrary> mSqlite;
    mutable std::unique_ptr<PresetDatabaseSchema::SqliteApi> mApi;
    mutable sqlite3* mDb = nullptr;
    mutable std::string mDatabaseError;
    bool mStarted = false;
    bool mDatabaseExisted = false;
    int32_t mBrowseMode = 0;
    bool mShift = false;
    int32_t mLockMode = 0;
    std::string mControllerName;
    std::set<std::string> mBrowsingFlags;
};
} // namespace Talvesk::JuceTalveskLib
