// The controller's questions to the database, its favourite and delete operations and the
// console's completion.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"
#include "constants/PresetQueryFragments.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "jucetalvesklib/src/Utils/Accessibility.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;

// The tables and key columns the search bar's suggestions may name.
bool IsSuggestionTable(const std::string& inTable, const std::string& inColumn)
{
    // Table and column names cannot be bound as SQL values, so they go into the query text as they
    // are, and this list bounds what can get there. A pair has to match as a whole: "Packs" with
    // "pack" passes, "Packs" with "artist" does not.
    static const std::pair<const char*, const char*> kAllowed[] = {
        {"Types_V2", "type_v2"},
        {"Subtypes_V2", "subtype_v2"},
        {"Characteristics", "characteristic_key"},
        {"Packs", "pack"},
        {"Sound_Designers", "sound_designer"},
        {"Artists", "artist"}};
    return std::any_of(std::begin(kAllowed), std::end(kAllowed),
                       [&](const auto& inPair)
                       { return inTable == inPair.first && inColumn == inPair.second; });
}

// "%<text>%" with the LIKE wildcards and the escape character of the text escaped, lower case.
std::string MakeLiteralContainsPattern(const std::string& inText)
{
    // The text "A_b%" becomes "%a\_b\%%": the outer percent signs are wildcards, the escaped ones
    // stand for themselves. An empty text gives "%%", which matches any name that is not null.
    std::string pattern = "%";
    for (const char c : inText)
    {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        // Only the ASCII letters are folded, as SQLite's built-in LOWER does by default, so both
        // sides of the comparison agree. The bytes of a UTF-8 character pass through unchanged.
        pattern += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return pattern + "%";
}
} // namespace

// No instrument or bank narrows the search, so a preset of the same name in another bank counts
// too. The answer rests on the file path read: an empty text means the name is free.
bool PresetBrowserController::PresetNameExists(const std::string& inName)
{
    return !mModel->GetDatabase()
                .queryText(
                    SqlStatement("SELECT file_path FROM Preset_Id WHERE name = ").Bind(inName))
                .empty();
}

// The bank's own row in Packs decides, whether or not a preset points to it.
bool PresetBrowserController::BankExists(const std::string& inName)
{
    return !mModel->GetDatabase()
                .queryText(SqlStatement("SELECT name FROM Packs WHERE name = ").Bind(inName))
                .empty();
}

bool PresetBrowserController::PresetExistsInBank(const PresetDataId& inId, bool inUseFactory)
{
    return mModel->PresetExistsInBank(inId, inUseFactory);
}

std::string PresetBrowserController::GetPresetFilePath(const PresetDataId& inId, bool inUseFactory)
{
    return mModel->GetPresetFilePath(inId, inUseFactory);
}

std::string PresetBrowserController::GetPresetFilePath(const PresetDataId& inId)
{
    return GetPresetFilePath(inId, true);
}

// The flag has no effect. An id counts as present when the lookup with the factory flag set yields
// a path that is not empty.
bool PresetBrowserController::IsPresetInDatabase(const PresetDataId& inId, bool /*inFlag*/)
{
    return !GetPresetFilePath(inId).empty();
}

void PresetBrowserController::UpdateDatabaseEntry(const PresetDataId& inId,
                                                  const std::string& inPath, bool /*inFlag*/,
                                                  bool /*inInTransaction*/)
{
    std::string resolved;
    // An empty path, or one the model does not resolve, ends the call here: no row is written and
    // the update counter stays as it is.
    if (inPath.empty() || !mModel->ResolvePresetPath(inPath, resolved))
        return;
    // The write gets its own copies of the id and the path, so it does not depend on the caller's
    // references. It does use this controller, which has to be alive when it runs.
    WriteOrDefer("The save of preset " + resolved,
                 [this, inId, resolved]
                 {
                     // The count of busy results taken before the insert tells a locked database
                     // from a real failure. A result of 0 with the count unchanged is logged as an
                     // error; a result of 0 with a higher count is not reported here.
                     const uint64_t busy = Database::BusyResultsOfThisThread();
                     if (AddPresetToDatabase(inId, resolved, 0, true) == 0 &&
                         Database::BusyResultsOfThisThread() == busy)
                         TLOG(kDatabaseLogCategory, eLogError,
                              "Saved preset " << resolved << " has no database row");
                     // The other instances follow the change at their next tick.
                     IncrementUpdateCounter();
                 });
}

std::string PresetBrowserController::GetPresetFilePathFromKey(const std::string& inKey)
{
    int64_t key = 0;
    if (!ParseKeyText(inKey, key))
        return {};
    const std::string stored = mModel->GetDatabase().queryText(
        SqlStatement("SELECT file_path FROM Preset_Id WHERE key_id = ").Bind(key));
    std::string resolved;
    // Resolving serves as a test alone: what goes back is the path as the database stores it. A
    // caller that opens the file has to resolve it again, as SetFavorite does.
    return mModel->ResolvePresetPath(stored, resolved) ? stored : std::string();
}

PresetDataId PresetBrowserController::GetPresetIdFromKey(uint32_t inKey)
{
    // The condition names the alias pi, which has to match the one in the row query that
    // ReadPresetIdFromDatabase puts in front of it.
    return ReadPresetIdFromDatabase(SqlStatement("pi.key_id=").Bind(int64_t{inKey}));
}

PresetDataId PresetBrowserController::GetPresetIdFromPath(const std::string& inPath)
{
    // The path is first brought into the comparable form, the one the rows' file paths are matched
    // against.
    return ReadPresetIdFromDatabase(
        SqlStatement("pi.file_path=").Bind(MakeComparablePath(inPath, true)));
}

// Works in steps that build on each other: the preset's row fills the id and yields its key, the
// variation's key is exchanged for its index, and the key then leads to the characteristics and
// the metadata. If the condition fits several rows, the key of the last one read is used.
PresetDataId PresetBrowserController::ReadPresetIdFromDatabase(const SqlStatement& inCondition)
{
    Database& database = mModel->GetDatabase();
    PresetDataId id;
    std::string key;
    SqlStatement query(PresetQueryFragments::kPresetRowQuery);
    // Without a condition the word WHERE has to stay out too, or the statement would end in a bare
    // keyword.
    if (!inCondition.IsEmpty())
        query << " WHERE ";
    query.Append(inCondition);
    database.execute(query,
                     [&](int inColumns, char** inValues, char**)
                     {
                         // A row with fewer than 18 columns is passed over and leaves the key text
                         // empty. The callback returns 0 in either case so that the query goes on,
                         // as with SQLite's own exec callbacks.
                         if (inColumns < 18)
                             return 0;
                         ReadPresetIdRow(id, inColumns, inValues);
                         // A null column arrives as a null pointer, from which a std::string must
                         // not be built.
                         key = inValues[0] ? inValues[0] : "";
                         return 0;
                     });
    // Up to here mVariationIdx holds the key of a Variations row, not an index. If the row read
    // gave 57 and the variation with key 57 has index 2, the field changes from 57 to 2. Running
    // this twice would look up the index as though it were a key.
    id.mVariationIdx =
        database.queryInt(SqlStatement("SELECT variation_idx FROM Variations WHERE key_id = ")
                              .Bind(int64_t{id.mVariationIdx}));
    // Whatever the row left in the metadata is dropped, so that the entries returned come from
    // Preset_Metadata alone.
    id.mMetadata.clear();
    int64_t presetKey = 0;
    // When no row gave a usable key, the id goes back as it is, without the two lookups below.
    if (!ParseKeyText(key, presetKey))
        return id;
    database.execute(SqlStatement("SELECT c.name, ct.name FROM Characteristics c INNER JOIN "
                                  "Characteristics_Types ct ON ct.key_id = c.type_key  WHERE "
                                  "c.key_id IN (SELECT Characteristic_key FROM "
                                  "Preset_Characteristics WHERE preset_key = ")
                             .Bind(presetKey)
                         << ")",
                     [&](int inColumns, char** inValues, char**)
                     {
                         // Characteristics are grouped under the name of their type. The rows
                         // ("Warm", "Tone") and ("Dark", "Tone") end up as two entries in the list
                         // kept for "Tone".
                         if (inColumns == 2 && inValues[0] && inValues[1])
                             id.mCharacteristics[inValues[1]].emplace_back(inValues[0]);
                         return 0;
                     });
    database.execute(
        SqlStatement("SELECT name,value FROM Preset_Metadata WHERE preset_key = ").Bind(presetKey),
        [&](int inColumns, char** inValues, char**)
        {
            // The names are map keys: if a preset has two rows of the same name, the one read
            // later stays.
            if (inColumns == 2 && inValues[0] && inValues[1])
                id.mMetadata[inValues[0]] = inValues[1];
            return 0;
        });
    return id;
}

SqlStatement PresetBrowserController::BuildNameSuggestionQuery(const std::string& inSearchText,
                                                               const std::string& inTable,
                                                               const std::string& inColumn)
{
    // This test has to come before the statement is built, since both names are pasted into its
    // text below. A refused pair yields an empty statement, which callers have to expect.
    if (!IsSuggestionTable(inTable, inColumn))
    {
        TLOG(kDatabaseLogCategory, eLogError, "No suggestions from table " << inTable);
        return {};
    }
    SqlStatement statement("SELECT DISTINCT(t.name) FROM " + inTable + " t ");
    // A preset can have many characteristics, so these are reached through the linking table. The
    // other tables are named by a column in the preset's own row, and one join is enough.
    if (inTable == "Characteristics")
        statement << "INNER JOIN Preset_Characteristics pc ON pc." << inColumn
                  << " = t.key_id LEFT  JOIN Preset_Id pi ON pi.key_id = pc.preset_key ";
    else
        statement << "LEFT JOIN Preset_Id pi ON pi." << inColumn << " = t.key_id ";
    // These conditions also undo the outer joins: a name that no preset uses has nulls in the pi
    // columns, fails the comparison and is not suggested.
    statement << "WHERE pi.hide_in_browser = 0 "
              << " AND pi.instrument_key = " << std::to_string(mInstrumentId);
    // Zero stands for no chosen variation and leaves the suggestions open to the whole instrument.
    if (mCurrentVariationKey != 0)
        statement << " AND pi.instrument_variation_key_id = "
                  << std::to_string(mCurrentVariationKey);
    statement << " AND LOWER(t.name) LIKE ";
    // The ESCAPE clause has to name the same character that MakeLiteralContainsPattern puts before
    // wildcards. The doubled backslash in this literal is a single one in the SQL text.
    statement.Bind(MakeLiteralContainsPattern(inSearchText)) << " ESCAPE '\\'";
    return statement;
}

bool PresetBrowserController::InstrumentKeyAllowed(uint32_t inInstrumentKey) const
{
    const auto& keys = mModel->GetInstrumentKeys();
    // Zero asks for no particular instrument and passes; AppendInstrumentCondition then limits the
    // query to the model's instruments. Other keys are compared as decimal text, so 12 is looked
    // for as "12".
    return inInstrumentKey == 0 ||
           std::find(keys.begin(), keys.end(), std::to_string(inInstrumentKey)) != keys.end();
}

void PresetBrowserController::AppendInstrumentCondition(SqlStatement& ioStatement,
                                                        uint32_t inInstrumentKey) const
{
    // Both forms begin with AND and use the alias pi, so the statement must already have a WHERE
    // condition and a table of that alias.
    if (inInstrumentKey != 0)
    {
        ioStatement << " AND pi.instrument_key = ";
        ioStatement.Bind(int64_t{inInstrumentKey});
        return;
    }
    ioStatement << " AND pi.instrument_key IN (";
    std::vector<int64_t> keys;
    // The model keeps its instrument keys as text. Those that do not parse as a number are left
    // out; "3" and "7" become the list 3, 7.
    for (const std::string& text : mModel->GetInstrumentKeys())
        if (int64_t key = 0; ParseKeyText(text, key))
            keys.push_back(key);
    ioStatement.BindList(keys) << ")";
}

std::vector<std::pair<std::string, int32_t>>
PresetBrowserController::FindPresetFiles(const std::string& inName, const std::string& inBank,
                                         uint32_t inInstrumentKey)
{
    std::vector<std::pair<std::string, int32_t>> files;
    // An instrument outside the model's own gives the same empty answer as a name without presets,
    // and the database is not asked.
    if (!InstrumentKeyAllowed(inInstrumentKey))
        return files;
    SqlStatement statement("SELECT pi.file_path, pi.instrument_key FROM Preset_Id pi INNER JOIN "
                           "Packs p ON p.key_id = pi.pack WHERE pi.name = ");
    statement.Bind(inName);
    // An empty bank name sets no condition, so presets of the same name from several banks can be
    // returned together.
    if (!inBank.empty())
    {
        statement << " AND p.name = ";
        statement.Bind(inBank);
    }
    AppendInstrumentCondition(statement, inInstrumentKey);
    mModel->GetDatabase().execute(statement,
                                  [&](int inColumns, char** inValues, char**)
                                  {
                                      // Both columns are tested because both are turned into
                                      // strings at once. The instrument key comes as decimal text
                                      // and is converted for the caller.
                                      if (inColumns >= 2 && inValues[0] && inValues[1])
                                          files.emplace_back(inValues[0], std::stoi(inValues[1]));
                                      return 0;
                                  });
    // A row is found only through the file it resolves to inside the presets root.
    std::vector<std::pair<std::string, int32_t>> inside;
    for (auto& [path, instrument] : files)
    {
        std::string resolved;
        if (mModel->ResolvePresetPath(path, resolved))
            inside.emplace_back(std::move(resolved), instrument);
    }
    return inside;
}

std::vector<std::string> PresetBrowserController::CompleteNames(const char* inHead,
                                                                const std::string& inPrefix,
                                                                const std::string& inBank,
                                                                const std::string& inPresetName,
                                                                uint32_t inInstrumentKey)
{
    // The head has to end in LIKE, as the pattern follows directly, and has to define the aliases
    // pi and p that the conditions below use. The prefix "Ba" is bound as "Ba%"; an empty prefix
    // becomes "%" and leaves the names unrestricted.
    SqlStatement statement(inHead);
    statement.Bind(inPrefix + "%");
    if (!inPresetName.empty())
    {
        statement << " AND pi.name = ";
        statement.Bind(inPresetName);
    }
    if (!inBank.empty())
    {
        statement << " AND p.name = ";
        statement.Bind(inBank);
    }
    AppendInstrumentCondition(statement, inInstrumentKey);
    std::vector<std::string> names;
    mModel->GetDatabase().execute(statement, &CollectFirstColumnCallback, &names);
    // The order is by bytes, so capitals come before small letters: "Zoo" stands ahead of "amp".
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> PresetBrowserController::CompletePresetName(const std::string& inPrefix,
                                                                     const std::string& inBank,
                                                                     uint32_t inInstrumentKey)
{
    if (!InstrumentKeyAllowed(inInstrumentKey))
        return {};
    return CompleteNames("SELECT DISTINCT pi.name FROM Preset_Id pi INNER JOIN Packs p ON "
                         "p.key_id = pi.pack WHERE pi.name LIKE ",
                         inPrefix, inBank, "", inInstrumentKey);
}

std::vector<std::string> PresetBrowserController::CompleteBankName(const std::string& inPrefix,
                                                                   const std::string& inPresetName,
                                                                   uint32_t inInstrumentKey)
{
    if (!InstrumentKeyAllowed(inInstrumentKey))
        return {};
    // The joins yield a bank once for each of its presets; DISTINCT brings that down to one entry.
    // The empty argument is the bank condition, which would make no sense while banks are being
    // completed.
    return CompleteNames("SELECT DISTINCT p.name FROM Packs p INNER JOIN Preset_Id pi ON pi.pack "
                         "= p.key_id WHERE p.name LIKE ",
                         inPrefix, "", inPresetName, inInstrumentKey);
}

std::vector<std::string> PresetBrowserController::CompleteInstrumentName(
    const std::string& inPrefix, const std::string& inPresetName, const std::string& inBank)
{
    // The key 0 keeps the names to the model's instruments, so no separate check is needed here.
    // Mind the order of arguments: CompleteNames takes the bank before the preset name, this
    // method the other way round.
    return CompleteNames("SELECT DISTINCT i.name FROM Instruments i INNER JOIN Preset_Id pi ON "
                         "i.key_id = pi.instrument_key INNER JOIN Packs p ON p.key_id = pi.pack "
                         "WHERE i.name LIKE ",
                         inPrefix, inBank, inPresetName, 0);
}

// --- Favourites and delete -------------------------------------------------------------------

bool PresetBrowserController::SetFavorite(const std::string& inKey, bool inFavorite, bool inNotify,
                                          int32_t inResultIndex, bool inUpdateDatabase)
{
    CTiming timing("SetFavorite", eLogInfo, "timing");
    if (inKey.empty() || RefuseEditOfReadOnlyFolder("The like of preset " + inKey))
        return false;
    // The preset's file comes first, then the database row, then what is on screen. A failed read
    // or write returns false before the row or the list is touched, so neither shows a like the
    // file does not hold.
    std::string path;
    PresetData data;
    if (!mModel->ResolvePresetPath(GetPresetFilePathFromKey(inKey), path) ||
        !PresetData::ReadPresetFile(path, data, kReadCheckAgainstFileSystem | kReadMigrate))
    {
        TLOG("preset", eLogError,
             "[PresetBrowserController::SetFavorite] Cannot read preset " << path);
        return false;
    }
    data.mId.mIsFavorite = inFavorite;
    mManager.AddStatsEventContent("Preset", inFavorite ? "Liked" : "Unliked", data.mId.ToJson(), 1);
    // The like of a factory preset goes through WriteFactoryInfoFile, and WritePresetFile is not
    // called for it. For a user preset the whole preset is written back, including what the read
    // above migrated.
    const bool written = data.mId.mIsFactory ? WriteFactoryInfoFile(path, data.mId)
                                             : PresetData::WritePresetFile(path, data);
    if (!written)
    {
        TLOG("preset", eLogError,
             "[PresetBrowserController::SetFavorite] Cannot write preset " << path);
        return false;
    }
    if (inUpdateDatabase)
        WriteOrDefer("The like of preset " + path,
                     [this, inKey, inFavorite] { mModel->SetPresetFavorite(inKey, inFavorite); });
    auto& rows = mModel->GetResults();
    int32_t shown = -1;
    // An index inside the list is taken as given, without comparing the key. For -1, or for 40 in
    // a list of 40 rows, the row is looked up by key, and shown stays -1 if the preset is not
    // listed.
    if (inResultIndex >= 0 && inResultIndex < static_cast<int32_t>(rows.size()))
        shown = inResultIndex;
    else if (int64_t key = 0; ParseKeyText(inKey, key))
    {
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const PresetRow& inRow) { return inRow.mKey == key; });
        if (row != rows.end())
            shown = static_cast<int32_t>(row - rows.begin());
    }
    if (shown >= 0)
    {
        rows[static_cast<size_t>(shown)].mId.mIsFavorite = inFavorite;
        // The list's heart follows a like made from the toolbar, a controller or the console.
        if (IResultListView* list = mBrowserView ? mBrowserView->GetResultList() : nullptr)
            list->ShowRowLiked(shown, inFavorite);
    }
    // Meant for a like of the loaded preset: the manager's copy, the toolbar and the hardware take
    // over the new state. For another row of the list the caller passes false.
    if (inNotify)
    {
        mManager.SetCurrentPresetFavorite(inFavorite);
        if (mToolbar != nullptr)
            mToolbar->ShowFavoriteState(inFavorite);
        SendCurrentPresetToHardware(false);
    }
    PostAccessibilityAnnouncement(data.mId.mName + " : " + (inFavorite ? "Liked" : "Unliked"));
    // A like can move a row or change whether it belongs to the list in just these two views.
    // Elsewhere the row changed above is enough and no query is run.
    if (inUpdateDatabase &&
        (mModel->GetSortState().mFavoritesFirst || mModel->GetBrowseMode() == kBrowseModeLiked))
        RefreshPresetList(true, true);
    return true;
}

void PresetBrowserController::SetCurrentPresetFavorite(bool inFavorite)
{
    const PresetData& current = mManager.GetCurrentPreset();
    PresetDataId id = current.mId;
    // In single mode on such an instrument the like belongs to the first part, not to the preset
    // that wraps it, so the part's id is used for the path.
    if (IsMultiCapableInstrument(id.mInstrumentId) && id.mMode == kModeSingle &&
        !current.mPartIds.empty())
        id = current.mPartIds.front();
    const std::string path = GetPresetFilePath(id, true);
    if (path.empty())
        return;
    // The index -1 makes SetFavorite find the row by its key, as the loaded preset's place in the
    // list is not known here.
    SetFavorite(mModel->GetPresetKeyFromPath(path), inFavorite, true, -1, true);
}

bool PresetBrowserController::RemovePresetFile(const std::string& inKey, const std::string& inPath,
                                               bool& outInside)
{
    std::string resolved;
    // The out value separates the two kinds of false: a path outside the presets root, and a file
    // inside it that could not be removed. DeletePreset treats them differently.
    outInside = mModel->ResolvePresetPath(inPath, resolved);
    if (!outInside)
        return false;
    std::error_code error;
    // symlink_status does not follow links, so a link is judged as a link and refused like a
    // directory. Without this test fs::remove would delete the link itself, or an empty directory.
    const fs::file_status status = fs::symlink_status(resolved, error);
    if (fs::exists(status) && !fs::is_regular_file(status))
    {
        TLOG_AT("preset", eLogError,
                "Failed to remove preset " << inKey << " with error : " << resolved
                                           << " is no preset file");
        return false;
    }
    fs::remove(resolved, error);
    // A file that is already gone counts as removed, so that its rows can still be cleared.
    if (error && error != std::errc::no_such_file_or_directory)
    {
        TLOG_AT("preset", eLogError,
                "Failed to remove preset " << inKey << " with error : " << error.message());
        return false;
    }
    return true;
}

bool PresetBrowserController::DeletePreset(const std::string& inKey, const std::string& inPath)
{
    if (RefuseEditOfReadOnlyFolder("The removal of preset " + inPath))
        return false;
    // The file first: when it cannot go, its rows stay and the browser still lists it. A path
    // outside the presets root names no preset of this root: its file stays, its rows go.
    bool inside = false;
    if (!RemovePresetFile(inKey, inPath, inside) && inside)
        return false;
    int64_t key = 0;
    // The key is copied into the write, while OwnTransactionAllowed is asked when the write runs.
    // A key text that does not parse leaves the rows alone.
    if (ParseKeyText(inKey, key))
        WriteOrDefer("The removal of preset " + inPath,
                     [this, key] { mModel->DeletePresetRows({key}, OwnTransactionAllowed()); });
    // True means the preset's file is gone. For a path outside the root the answer is false,
    // although the rows were handed over for removal.
    return inside;
}
} // namespace Talvesk::JuceTalveskLib
