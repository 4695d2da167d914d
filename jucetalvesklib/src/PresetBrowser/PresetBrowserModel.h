#pragma once
// The data side of the preset browser: the preset database (its schema, the instruments of this
// plug-in, the shared status rows) and the browsing state that queries, navigation and saves
// share: search and sort settings, browse mode, result list, selection and current preset.
//
// Every value from outside the program (preset file contents, paths, names, search text) is
// bound to its statement (SqlStatement), never pasted into it. Stored preset paths have the
// comparable form of PresetPaths.h and are compared in that form only.
//
// Message thread, except that the population's worker uses the database (on its own
// connection) through the record, lookup and tag operations; the browsing fields carry no lock.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/PresetBrowser/Database.h"

namespace Talvesk::JuceTalveskLib
{
// One entry of the result list.
struct PresetRow
{
    PresetDataId mId;
    int64_t mKey = 0;
    std::string mFilePath;
    // A Featured row for the query's instrument.
    bool mFeatured = false;
    // Part of the host product's factory library.
    bool mHostFactory = false;

    void Set(const PresetDataId& inId, int64_t inKey, const std::string& inFilePath,
             bool inFeatured, bool inHostFactory);
};

// (characteristic name, characteristic type name) to the Characteristics key; a pair looked up
// that is missing reads 0.
using CharacteristicKeyCache = std::map<std::pair<std::string, std::string>, int32_t>;

// Name-to-key maps of the lookup tables, read once before a scan writes its presets.
struct LookupCaches
{
    std::map<std::pair<std::string, bool>, int32_t> mPacks;
    std::map<std::string, int32_t> mSoundDesigners;
    std::map<std::string, int32_t> mArtists;
    std::map<std::string, int32_t> mTypes;
    std::map<std::string, int32_t> mLegacyTypes;
    // (subtype name, type key).
    std::map<std::pair<std::string, int32_t>, int32_t> mSubtypes;
    CharacteristicKeyCache mCharacteristics;
};

// One row of Tags_V2 as the tag list shows it.
struct TagListEntry
{
    std::string mName;
    std::string mDisplayName;
    std::string mColor;
    bool operator==(const TagListEntry&) const = default;
};

// The sort state the ordering fragments read.
struct PresetSortState
{
    bool mFavoritesFirst = false;
    bool mFeaturedOrder = false;
    int32_t mSortColumn = 1;
    bool mSortDescending = false;
    int32_t mSecondSortColumn = 3;
    bool mSecondSortDescending = false;
};

// --- Query fragments (pure text, no database) ----------------------------------------------------

struct InstrumentFilter
{
    // Goes in front of the caller's SELECT ("WITH insts_any AS (VALUES (12),(30)) ").
    std::string mPrefix;
    // Goes among the caller's WHERE conditions; "(0=0)" selects every instrument.
    std::string mCondition;
};
// Keys are decimal texts of the model (throws std::invalid_argument or std::out_of_range for
// one that is no number); with inDropSuperseded, keys of superseded instruments are left out.
InstrumentFilter BuildInstrumentFilter(const std::vector<std::string>& inKeys,
                                       bool inDropSuperseded);
// Sort codes: 1 name, 2 type and subtype, 3 sound designer, 4 instrument, 5 bank, 6 featured
// position; empty for any other code.
std::string GetSortExpression(int32_t inCode, bool inDescending);
std::string BuildOrderBy(const PresetSortState& inSort, bool inSearchRanking);
// The rank column ", CASE WHEN LOWER(pi.name) LIKE ? ..." with the search text bound (its ASCII
// letters lower-cased; "%" and "_" keep their LIKE meaning); nothing for an empty text.
void AppendSearchRank(SqlStatement& ioStatement, const std::string& inSearchText);
// " WHERE " before the first condition, " AND " before the others; an empty condition adds
// nothing. ioConditions starts empty and holds only conditions.
void AppendCondition(SqlStatement& ioConditions, const SqlStatement& inCondition);
void AppendCondition(SqlStatement& ioConditions, std::string_view inCondition);
// The texts escaped (EscapeSqlString), joined by inSeparator.
std::string JoinSqlEscaped(const std::vector<std::string>& inTexts, std::string_view inSeparator);
std::string JoinSqlEscaped(const std::set<std::string>& inTexts, std::string_view inSeparator);
// The subtype (or type) a list shows for a preset, by the sort state.
std::string GetPresetTypeLabel(const PresetSortState& inSort, const PresetDataId& inId);
// The type whose built-in subtype list holds inSubtype (types in name order): {found, type}.
std::pair<bool, std::string> FindTypeOfSubtype(uint32_t inInstrumentKey,
                                               const std::string& inSubtype);
// The LIKE operand of a search text: ASCII letters lower-cased, between "%" signs.
std::string MakeSqlLikePattern(const std::string& inText);

// --- Row readers ---------------------------------------------------------------------------------

// "SELECT DISTINCT(pi.key_id)," + the result-list columns + the rank column + " FROM Preset_Id pi
// ".
SqlStatement BuildPresetListSelect(const std::string& inSearchText);
// Row callback of the result list (context: std::vector<PresetRow>): rows of 26 to 28 columns.
int ReadPresetRow(void* inRows, int inColumns, char** inValues, char** inNames);
// Fills an identity from a row of the identity select list (at least 18 columns).
void ReadPresetIdRow(PresetDataId& outId, int inColumns, char** inValues);
// Row callback of the identity queries (context: std::vector<PresetDataId>).
int CollectPresetIds(void* inIds, int inColumns, char** inValues, char** inNames);

class PresetBrowserModel
{
public:
    // Seconds since 1970-01-01 UTC.
    using Clock = std::function<int64_t()>;
    static constexpr int32_t kStatusWriteFailed = -1;

    // Opens (creates) the database at inDatabasePath, brings its schema to the current version
    // and registers the instruments. Throws DatabaseError and the CException of the
    // registration.
    PresetBrowserModel(const std::string& inDatabasePath,
                       const std::vector<std::string>& inInstrumentNames,
                       const std::vector<std::string>& inSqliteLibraries);
    PresetBrowserModel(const std::string& inDatabasePath,
                       const std::vector<std::string>& inInstrumentNames,
                       const PresetDatabaseSchema::SqliteApi& inApi);
    PresetBrowserModel(const PresetBrowserModel&) = delete;
    PresetBrowserModel& operator=(const PresetBrowserModel&) = delete;

    Database& GetDatabase() { return mDatabase; }
    // Why the file cannot serve as this program's database (it is damaged, or holds another
    // program's tables): empty when it can, and when a lock kept it from being read.
    const std::string& GetUnusableReason() const { return mUnusableReason; }
    // The schema check and the instruments' rows again, once a lock that kept them from the
    // file at the start has ended.
    void Revalidate(const std::vector<std::string>& inInstrumentNames);
    const std::string& GetDatabasePath() const { return mDatabasePath; }
    // Comparable form of the folder holding the database file: the presets root.
    const std::string& GetDatabaseFolder() const { return mDatabaseFolder; }
    // The presets root, when the database file lies elsewhere (a temporary copy or a database
    // beside a damaged one): the folder inFolder resolves to.
    void SetDatabaseFolder(const std::string& inFolder);
    // A path a row or a tag or playlist file names, resolved (links followed, "." and ".." gone)
    // when it lies in a preset folder: one of this presets root (ResolvePresetPath of
    // PresetPaths) or one added with AddPresetFolder. A refused path is logged unless inQuiet.
    bool ResolvePresetPath(const std::string& inPath, std::string& outResolved,
                           bool inQuiet = false) const;
    // The rule of ResolvePresetPath for a path already resolved.
    bool IsInPresetFolders(const std::string& inComparablePath) const;
    // A folder outside the presets root whose presets the program scans itself (a pack being
    // installed): its files count as presets for as long as the model lives.
    void AddPresetFolder(const std::string& inFolder);
    const std::vector<std::string>& GetInstrumentKeys() const { return mInstrumentKeys; }

    void SetClock(Clock inClock) { mClock = std::move(inClock); }
    int64_t Now() const { return mClock(); }

    // --- Schema and status -------------------------------------------------------------------
    // Rows of inTable whose inKeyColumn (key_id when empty) no row of inReferencingTable
    // refers to through inReferencingColumn; inExtraCondition is program text.
    void DeleteUnreferencedRows(const std::string& inTable, const std::string& inReferencingColumn,
                                const std::string& inReferencingTable,
                                const std::string& inExtraCondition,
                                const std::string& inKeyColumn);
    int32_t SetStatus(const std::string& inName, const std::string& inValue);
    int32_t SetStatus(const std::string& inName, const std::string& inValue, uint64_t inTimestamp);
    int32_t GetStatus(const std::string& inName, std::string& outValue, uint64_t& outTimestamp);
    // Stores ioValue as "DBUpdate" and hands back the previous value (empty when there was
    // none), in one transaction that holds the write lock from the read on. Non-zero, with
    // ioValue unchanged and nothing written, when the exchange did not take place.
    int32_t ExchangeUpdateStatus(std::string& ioValue, uint64_t& outTimestamp);
    // The same with the value to store chosen from the previous row, read under the lock: a
    // value and second the row already holds are not written again.
    using UpdateValueFor =
        std::function<std::string(const std::string& inPrevious, uint64_t inTimestamp)>;
    int32_t ExchangeUpdateStatus(const UpdateValueFor& inValueFor, std::string& outPrevious,
                                 uint64_t& outTimestamp);

    // --- Browsing state ----------------------------------------------------------------------
    const std::string& GetSearchText() const { return mSearchText; }
    void SetSearchText(std::string inText) { mSearchText = std::move(inText); }
    int32_t GetBrowseMode() const { return mBrowseMode; }
    void SetBrowseMode(int32_t inMode) { mBrowseMode = inMode; }
    PresetSortState& GetSortState() { return mSort; }
    const PresetSortState& GetSortState() const { return mSort; }
    std::vector<PresetRow>& GetResults() { return mResults; }
    const std::vector<PresetRow>& GetResults() const { return mResults; }
    std::vector<int32_t>& GetSelection() { return mSelection; }
    const PresetDataId& GetCurrentPreset() const { return mCurrentPreset; }
    const std::string& GetCurrentPath() const { return mCurrentPath; }
    int32_t GetCurrentIndex() const { return mCurrentIndex; }
    int32_t GetPendingIndex() const { return mPendingIndex; }
    void SetPendingIndex(int32_t inIndex) { mPendingIndex = inIndex; }
    std::mt19937& GetRandomEngine() { return mRandom; }

    void SetCurrentPreset(const PresetRow& inRow, const std::string& inPath, int32_t inPosition);
    void ResetCurrentPreset();
    int32_t TakePendingSelection();
    void ClearResults();
    std::vector<std::string>
    GetPresetPathsFromIndices(const std::vector<int32_t>& inPositions) const;
    int32_t FindResultIndex(const PresetDataId& inId, int32_t inHint) const;
    void SelectAvailableForward(int32_t inIndex);
    void SelectAvailableBackward(int32_t inIndex);

    // --- Preset records ----------------------------------------------------------------------
    int32_t GetOrInsertPack(const std::string& inName, bool inFactory);
    int32_t GetOrInsertSoundDesigner(const std::string& inName);
    int32_t GetOrInsertArtist(const std::string& inName);
    int32_t GetOrInsertTypeV2(const std::string& inName);
    int32_t GetOrInsertSubtypeV2(const std::string& inSubtype, const std::string& inType);
    void InsertPacks(const std::set<std::pair<std::string, bool>>& inPacks);
    void InsertSoundDesigners(const std::set<std::string>& inNames);
    // Leaves out (and removes from ioNames) the empty name.
    void InsertArtists(std::set<std::string>& ioNames);
    void InsertTypesV2(const std::set<std::string>& inNames);
    void InsertTypes(const std::set<std::string>& inNames);
    void InsertSubtypesV2(const std::map<std::string, std::set<std::string>>& inSubtypesByType);
    void InsertOrReplaceInstrument(uint32_t inKey);
    void InsertInstruments(const std::set<uint32_t>& inKeys);
    int32_t GetVariationKey(int32_t inIndex, uint32_t inInstrumentKey, bool inCreate);
    std::string GetCharacteristicTypeKey(const std::string& inName);
    void InsertCharacteristics(const std::map<std::string, std::vector<std::string>>& inMap);
    void InsertCollectedCharacteristics(const std::map<std::string, std::set<std::string>>& inMap);
    // Unknown names are skipped (logged), the others linked.
    void LinkPresetToCharacteristics(const std::map<std::string, std::vector<std::string>>& inMap,
                                     int64_t inPresetKey, CharacteristicKeyCache& ioCache);

    // The keys a preset row refers to.
    struct PresetRowKeys
    {
        int32_t mLegacyType = 0;
        int32_t mType = 0;
        int32_t mSubtype = 0;
        uint32_t mInstrument = 0;
        int32_t mSoundDesigner = 0;
        int32_t mArtist = 0;
        int32_t mPack = 0;
        int32_t mVariation = 0;
        uint32_t mInstrumentPart1 = 0;
        uint32_t mInstrumentPart2 = 0;
        int32_t mVariationPart1 = 0;
        int32_t mVariationPart2 = 0;
    };
    // Inserts the row of a file, or updates the row that already has the file's comparable
    // path, keeping its key (so tag, playlist and featured rows stay attached). The key; 0 when
    // it cannot be read back.
    int64_t InsertOrReplacePresetId(const PresetDataId& inId, const PresetRowKeys& inKeys,
                                    const std::string& inFilePath, uint64_t inTimeLastSave,
                                    bool inHidden);
    // The optional columns an update sets.
    struct PresetRowUpdate
    {
        std::string mSoundDesigner, mArtist, mType, mSubtype, mPack, mVariation; // key texts
        bool mSetFavorite = false;
        bool mFavorite = false;
        bool mSetComment = false;
        std::string mComment;
        std::string mName;
        std::string mFilePath;
        std::string mMode;
        bool mHidden = false;
        uint32_t mInstrument = 0, mInstrumentPart1 = 0, mInstrumentPart2 = 0;
        int32_t mVariationPart1 = 0, mVariationPart2 = 0;
        std::string mVersion, mVersionPart1, mVersionPart2;
        bool mReplaceMetadata = false;
        std::map<std::string, std::string> mMetadata;
    };
    // The instrument, part, part variation and version fields of ioUpdate from inId.
    void SetInstrumentFields(PresetRowUpdate& ioUpdate, const PresetDataId& inId);
    void UpdatePresetId(int64_t inPresetKey, uint64_t inTimeLastSave,
                        const PresetRowUpdate& inUpdate);
    void ReplacePresetMetadata(int64_t inPresetKey,
                               const std::map<std::string, std::string>& inMetadata);
    int64_t AddOrUpdatePreset(const PresetDataId& inId, const std::string& inFilePath,
                              uint64_t inTimeLastSave);
    // Every row of the presets: characteristics, metadata, tag links, featured and playlist
    // entries and the preset rows themselves. With inOwnTransaction in one transaction.
    void DeletePresetRows(const std::vector<int64_t>& inKeys, bool inOwnTransaction);
    // Reads the instrument's "presets.featured.xml" (throws its attribute errors before
    // anything changed), then replaces the instrument's Featured rows in one transaction.
    bool LoadFeaturedPresets(uint32_t inInstrumentKey);

    // --- Tags, playlists and favourites ------------------------------------------------------
    void SetPresetFavorite(const std::string& inKey, bool inFavorite);
    void SetPresetsFavorite(const std::vector<std::string>& inKeys, bool inFavorite);
    std::vector<TagListEntry> GetTags(bool inMenuOnly);
    void DeleteNonDefaultTags();
    std::vector<std::string> GetPresetTags(const std::string& inFilePath);
    std::set<std::string> GetPresetsTags(const std::vector<std::string>& inFilePaths);
    std::string GetTagKey(const std::string& inName);
    std::string GetTagNameFromDisplayName(const std::string& inDisplayName);
    void InsertTag(const std::string& inName, const std::string& inDisplayName, int32_t inIdx,
                   bool inShowInMenu, const std::string& inColor);
    void UpdateTag(const std::string& inKey, const std::string& inName,
                   const std::string& inDisplayName, int32_t inIdx, bool inShowInMenu,
                   const std::string& inColor);
    void SetTagShowInMenu(const std::string& inKey, bool inShow);
    std::vector<std::string> GetPlaylistNames(const std::string& inInstrumentKey);
    void InsertPlaylist(const std::string& inName, const std::string& inInstrumentKey,
                        int32_t inIdx);
    void UpdatePlaylistLastChange(const std::string& inName);
    std::string GetPlaylistKey(const std::string& inName, const std::string& inInstrumentKey);
    void DeletePlaylist(const std::string& inKey);
    void DeletePlaylistPresets(const std::string& inKey);
    void InsertSong(const std::string& inPlaylistKey, const std::string& inName, int32_t inIdx);
    void SetSongIndex(const std::string& inPlaylistKey, const std::string& inName, int32_t inIdx);
    std::string GetSongKey(const std::string& inPlaylistKey, const std::string& inName);
    bool SongExists(const std::string& inPlaylistName, const std::string& inInstrumentKey,
                    const std::string& inSongName);
    void RenameSong(const std::string& inPlaylistKey, const std::string& inOldName,
                    const std::string& inNewName);
    // The path below the presets root, beginning with "/"; empty (logged) outside it.
    std::string MakeRelativePresetPath(const std::string& inFilePath) const;

    // --- Lookups -------------------------------------------------------------------------------
    bool PresetExistsInBank(const PresetDataId& inId, bool inUseFactory);
    // The stored path of the preset's row; empty when it has none or it lies outside the
    // presets root (ResolvePresetPath).
    std::string GetPresetFilePath(const PresetDataId& inId, bool inUseFactory);
    // The key of the row of a comparable path; empty when none.
    std::string GetPresetKeyFromPath(const std::string& inComparablePath);
    std::string GetPackKey(const std::string& inName, bool inFactory);
    std::string GetTypeKey(const std::string& inName);
    std::string GetSubtypeKey(const std::string& inSubtype, const std::string& inType);
    std::vector<std::string> GetSubtypeNames(const std::string& inType, uint32_t inInstrumentKey);
    CharacteristicKeyCache GetCharacteristicsWithTypes();
    void UpdatePresetFilePath(const std::string& inOldPath, const std::string& inNewPath);
    void UpdatePresetNameAndPath(const std::string& inOldPath, const std::string& inNewName,
                                 const std::string& inNewPath);
    // Renames the user bank's row.
    void RenamePack(const std::string& inOldName, const std::string& inNewName);
    LookupCaches LoadLookupCaches();

private:
    void Open(const std::vector<std::string>& inInstrumentNames);
    void CheckSchema();
    // Whether the file's tables are a program's other than this one's: version 0 with tables
    // not of this schema, or a current version lacking a table or column of it. The reason, or
    // empty.
    std::string FindForeignSchema();
    void RegisterInstruments(const std::vector<std::string>& inNames);
    // One multi-row INSERT per group of rows, each row a list of values.
    void InsertRows(std::string_view inHead, const std::vector<std::vector<SqlValue>>& inRows);

    std::string mSearchText;
    int32_t mBrowseMode = 0;
    PresetSortState mSort;
    PresetDataId mCurrentPreset;
    int32_t mCurrentIndex = -1;
    std::vector<int32_t> mSelection;
    std::vector<PresetRow> mResults;
    std::vector<std::string> mInstrumentKeys;
    std::string mCurrentPath;
    int32_t mPendingIndex = -1;
    Database mDatabase;
    std::string mDatabasePath;
    std::string mDatabaseFolder;
    std::string mUnusableReason;
    mutable std::mutex mPresetFoldersMutex;
    std::vector<std::string> mPresetFolders;
    std::mt19937 mRandom;
    Clock mClock;
};
} // namespace Talvesk::JuceTalveskLib
