// The database mirror of tags, playlists and favourites.
#include "basictools/log/CLog.h"
#include "constants/DefaultTagTable.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserModel.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{

// Keys handed in as text are numbers printed by the program; anything else runs no statement.
std::vector<int64_t> ParseKeys(const std::vector<std::string>& inKeys)
{
    // Texts that do not parse are logged and left out while the rest keep their order, so "12",
    // "x", "15" gives 12 and 15. The result may be empty, which the caller has to handle.
    std::vector<int64_t> keys;
    for (const std::string& text : inKeys)
    {
        int64_t key = 0;
        if (ParseKeyText(text, key))
            keys.push_back(key);
        else
            TLOG(kDatabaseLogCategory, eLogError, "Not a preset key: " << text);
    }
    return keys;
}
} // namespace

// Unlike the list version below, a text that is not a key ends the call without a log line and
// without touching the database.
void PresetBrowserModel::SetPresetFavorite(const std::string& inKey, bool inFavorite)
{
    int64_t key = 0;
    if (!ParseKeyText(inKey, key))
        return;
    // The flag is one of two fixed literals, so it can be joined into the text; the key goes
    // through Bind like other values.
    mDatabase.execute(SqlStatement(std::string("UPDATE Preset_Id SET favorite = ") +
                                   (inFavorite ? "1" : "0") + " WHERE key_id = ")
                          .Bind(key));
}

// Changes all given presets with one UPDATE over a key list, so they switch together instead of
// one statement at a time.
void PresetBrowserModel::SetPresetsFavorite(const std::vector<std::string>& inKeys, bool inFavorite)
{
    const std::vector<int64_t> keys = ParseKeys(inKeys);
    // Covers both an empty input and one in which no text was a key: there is no row to change, so
    // no statement is run.
    if (keys.empty())
        return;
    SqlStatement statement(std::string("UPDATE Preset_Id SET favorite = ") +
                           (inFavorite ? "1" : "0") + " WHERE key_id IN ( ");
    statement.BindList(keys, ",") << " )";
    mDatabase.execute(statement);
}

// Reads the tags in their idx order; the menu filter only adds a WHERE clause, so both variants
// share columns and order.
std::vector<TagListEntry> PresetBrowserModel::GetTags(bool inMenuOnly)
{
    std::vector<TagListEntry> tags;
    mDatabase.execute(std::string("SELECT name, display_name, color FROM Tags_V2 ") +
                          (inMenuOnly ? "WHERE show_in_menu = 1 " : "") + "ORDER BY idx",
                      [&](int inColumns, char** inValues, char**)
                      {
                          // A NULL column arrives as a null pointer, from which a std::string must
                          // not be built, so it is turned into an empty text.
                          if (inColumns == 3)
                              tags.push_back({inValues[0] ? inValues[0] : "",
                                              inValues[1] ? inValues[1] : "",
                                              inValues[2] ? inValues[2] : ""});
                          return 0;
                      });
    return tags;
}

// Keeps only tags whose name is in the default table. ImportUserTags calls this last, once the
// default tags have been handled. A row with a NULL name stays, since NOT IN gives NULL for it.
// The statement itself addresses only Tags_V2, not the preset links in Preset_Tags_V2.
void PresetBrowserModel::DeleteNonDefaultTags()
{
    std::vector<std::string> names;
    for (const DefaultTagTable::DefaultTag& tag : DefaultTagTable::kDefaultTags)
        names.emplace_back(tag.mName);
    SqlStatement statement("DELETE FROM Tags_V2 WHERE name NOT IN (");
    statement.BindList(names) << ")";
    mDatabase.execute(statement);
}

// Goes from the path to the preset row, from there to its tag links and on to the tag names. The
// path is compared with the stored one, so another spelling of the same file finds nothing.
std::vector<std::string> PresetBrowserModel::GetPresetTags(const std::string& inFilePath)
{
    CollectedValues names;
    mDatabase.execute(SqlStatement("SELECT t.name FROM Tags_V2 t INNER JOIN Preset_Tags_V2 pt ON "
                                   "pt.tag_key = t.key_id INNER JOIN Preset_Id pi ON pi.key_id = "
                                   "pt.preset_key WHERE pi.file_path = ")
                          .Bind(inFilePath),
                      &CollectValuesCallback, &names);
    return names.mValues;
}

// Gives the union over all the presets, not the tags they have in common: presets tagged A, B and
// B, C give A, B, C.
std::set<std::string>
PresetBrowserModel::GetPresetsTags(const std::vector<std::string>& inFilePaths)
{
    // Without paths there can be no match, so the query is saved.
    if (inFilePaths.empty())
        return {};
    SqlStatement statement("SELECT DISTINCT t.name FROM Tags_V2 t INNER JOIN Preset_Tags_V2 pt ON "
                           "pt.tag_key = t.key_id INNER JOIN Preset_Id pi ON pi.key_id = "
                           "pt.preset_key WHERE pi.file_path IN (");
    statement.BindList(inFilePaths) << ")";
    CollectedValues names;
    mDatabase.execute(statement, &CollectValuesCallback, &names);
    return {names.mValues.begin(), names.mValues.end()};
}

// The key comes back as text, and an empty text stands for "no such tag". ImportUserTags relies on
// that to decide whether a default tag still needs its row.
std::string PresetBrowserModel::GetTagKey(const std::string& inName)
{
    if (inName.empty())
        return {};
    return mDatabase.queryText(
        SqlStatement("SELECT key_id FROM Tags_V2 WHERE name = ").Bind(inName));
}

// The query sets no order, so if two tags share a display name, callers must not count on which of
// the two is returned.
std::string PresetBrowserModel::GetTagNameFromDisplayName(const std::string& inDisplayName)
{
    if (inDisplayName.empty())
        return {};
    return mDatabase.queryText(
        SqlStatement("SELECT name FROM Tags_V2 WHERE display_name = ").Bind(inDisplayName));
}

// A plain INSERT, without the OR IGNORE that playlists and songs use. Callers are expected to look
// for the name first, as ImportUserTags does with GetTagKey.
void PresetBrowserModel::InsertTag(const std::string& inName, const std::string& inDisplayName,
                                   int32_t inIdx, bool inShowInMenu, const std::string& inColor)
{
    SqlStatement statement(
        "INSERT INTO Tags_V2 (name, display_name, idx, show_in_menu, color) VALUES (");
    // The values follow the column list above one by one, and the separators are part of the
    // appended text, so a new column has to be added in both places at the same position.
    statement.Bind(inName) << ", ";
    statement.Bind(inDisplayName) << ", ";
    statement.Bind(int64_t{inIdx}) << ", " << (inShowInMenu ? "1, " : "0, ");
    statement.Bind(inColor) << ")";
    mDatabase.execute(statement);
}

// Writes all five columns at once, so a caller that wants to change one must pass the current
// values of the others. The row is found by its key, which lets the name change while links that
// use the key stay valid.
void PresetBrowserModel::UpdateTag(const std::string& inKey, const std::string& inName,
                                   const std::string& inDisplayName, int32_t inIdx,
                                   bool inShowInMenu, const std::string& inColor)
{
    int64_t key = 0;
    if (!ParseKeyText(inKey, key))
        return;
    SqlStatement statement("UPDATE Tags_V2 SET name = ");
    statement.Bind(inName) << ", display_name = ";
    statement.Bind(inDisplayName) << ", idx = ";
    statement.Bind(int64_t{inIdx})
        << ", show_in_menu = " << (inShowInMenu ? "1, " : "0, ") << "color = ";
    statement.Bind(inColor) << " WHERE key_id = ";
    statement.Bind(key);
    mDatabase.execute(statement);
}

void PresetBrowserModel::SetTagShowInMenu(const std::string& inKey, bool inShow)
{
    int64_t key = 0;
    if (!ParseKeyText(inKey, key))
        return;
    mDatabase.execute(SqlStatement(std::string("UPDATE Tags_V2 SET show_in_menu = ") +
                                   (inShow ? "1" : "0") + " WHERE key_id = ")
                          .Bind(key));
}

// Returns the names in idx order. A text that is no instrument key gives an empty list, the same
// answer as an instrument without playlists.
std::vector<std::string> PresetBrowserModel::GetPlaylistNames(const std::string& inInstrumentKey)
{
    int64_t instrument = 0;
    if (!ParseKeyText(inInstrumentKey, instrument))
        return {};
    std::vector<std::string> names;
    mDatabase.execute(
        SqlStatement("SELECT name FROM Playlists_V2 WHERE instrument_key = ").Bind(instrument)
            << " ORDER BY idx",
        &CollectFirstColumnCallback, &names);
    return names;
}

void PresetBrowserModel::InsertPlaylist(const std::string& inName,
                                        const std::string& inInstrumentKey, int32_t inIdx)
{
    int64_t instrument = 0;
    if (!ParseKeyText(inInstrumentKey, instrument))
        return;
    // OR IGNORE leaves an existing row as it is when a uniqueness rule of the table would be
    // broken: its idx and last_change are not refreshed, and the caller is not told.
    SqlStatement statement(
        "INSERT OR IGNORE INTO Playlists_V2 (name, instrument_key, idx, last_change) VALUES (");
    statement.Bind(inName) << ", ";
    statement.Bind(instrument) << ", ";
    statement.Bind(int64_t{inIdx}) << ", ";
    statement.Bind(Now()) << ")";
    mDatabase.execute(statement);
}

void PresetBrowserModel::UpdatePlaylistLastChange(const std::string& inName)
{
    SqlStatement statement("UPDATE Playlists_V2 SET last_change = ");
    statement.Bind(std::to_string(Now())) << " WHERE name = ";
    statement.Bind(inName);
    mDatabase.execute(statement);
}

// The name is looked up together with the instrument, because the same playlist name may be used
// under several instruments. Empty means not found or not an instrument key.
std::string PresetBrowserModel::GetPlaylistKey(const std::string& inName,
                                               const std::string& inInstrumentKey)
{
    int64_t instrument = 0;
    if (!ParseKeyText(inInstrumentKey, instrument))
        return {};
    SqlStatement statement("SELECT key_id FROM Playlists_V2 WHERE name = ");
    statement.Bind(inName) << " AND instrument_key = ";
    statement.Bind(instrument);
    return mDatabase.queryText(statement);
}

// Removes the playlist row, its songs and its preset entries with three separate statements. No
// transaction is opened here, so a caller that needs them to succeed or fail together has to
// provide one.
void PresetBrowserModel::DeletePlaylist(const std::string& inKey)
{
    int64_t key = 0;
    if (!ParseKeyText(inKey, key))
        return;
    mDatabase.execute(SqlStatement("DELETE FROM Playlists_V2 WHERE key_id = ").Bind(key));
    mDatabase.execute(SqlStatement("DELETE FROM Playlist_Songs WHERE playlist_key = ").Bind(key));
    DeletePlaylistPresets(inKey);
}

// Also usable alone: it empties a playlist of its presets while the playlist row and its songs
// stay.
void PresetBrowserModel::DeletePlaylistPresets(const std::string& inKey)
{
    int64_t key = 0;
    if (!ParseKeyText(inKey, key))
        return;
    mDatabase.execute(SqlStatement("DELETE FROM Playlist_Presets WHERE playlist_key = ").Bind(key));
}

// A song already present under a uniqueness rule of the table keeps its old idx; SetSongIndex is
// the way to move it.
void PresetBrowserModel::InsertSong(const std::string& inPlaylistKey, const std::string& inName,
                                    int32_t inIdx)
{
    int64_t key = 0;
    if (!ParseKeyText(inPlaylistKey, key))
        return;
    SqlStatement statement(
        "INSERT OR IGNORE INTO Playlist_Songs (playlist_key, name, idx) VALUES (");
    statement.Bind(key) << ", ";
    statement.Bind(inName) << ", ";
    statement.Bind(int64_t{inIdx}) << ")";
    mDatabase.execute(statement);
}

// Matches on playlist and name together, so an equally named song of another playlist keeps its
// place. If no row matches, nothing is changed or inserted.
void PresetBrowserModel::SetSongIndex(const std::string& inPlaylistKey, const std::string& inName,
                                      int32_t inIdx)
{
    int64_t key = 0;
    if (!ParseKeyText(inPlaylistKey, key))
        return;
    SqlStatement statement("UPDATE Playlist_Songs SET idx = ");
    statement.Bind(int64_t{inIdx}) << " WHERE playlist_key = ";
    statement.Bind(key) << " AND name = ";
    statement.Bind(inName);
    mDatabase.execute(statement);
}

std::string PresetBrowserModel::GetSongKey(const std::string& inPlaylistKey,
                                           const std::string& inName)
{
    int64_t key = 0;
    // The name is tested first, so an empty one is answered without parsing the key or running a
    // query.
    if (inName.empty() || !ParseKeyText(inPlaylistKey, key))
        return {};
    SqlStatement statement("SELECT key_id FROM Playlist_Songs WHERE playlist_key = ");
    statement.Bind(key) << " AND name = ";
    statement.Bind(inName);
    return mDatabase.queryText(statement);
}

// Takes the playlist's name rather than its key, so the join with Playlists_V2 is needed to pin
// the song to that playlist of that instrument.
bool PresetBrowserModel::SongExists(const std::string& inPlaylistName,
                                    const std::string& inInstrumentKey,
                                    const std::string& inSongName)
{
    int64_t instrument = 0;
    if (!ParseKeyText(inInstrumentKey, instrument))
        return false;
    SqlStatement statement("SELECT ps.key_id FROM Playlist_Songs ps INNER JOIN Playlists_V2 p ON "
                           "p.key_id = ps.playlist_key WHERE p.name = ");
    statement.Bind(inPlaylistName) << "  AND p.instrument_key = ";
    statement.Bind(instrument) << "  AND ps.name = ";
    statement.Bind(inSongName);
    // A row that is found yields its key as text, so an empty answer can only mean that no row
    // matched.
    return !mDatabase.queryText(statement).empty();
}

void PresetBrowserModel::RenameSong(const std::string& inPlaylistKey, const std::string& inOldName,
                                    const std::string& inNewName)
{
    int64_t key = 0;
    if (!ParseKeyText(inPlaylistKey, key))
        return;
    // Only the name changes; key and idx stay, so the song keeps its position and whatever refers
    // to its key.
    SqlStatement statement("UPDATE Playlist_Songs SET name = ");
    statement.Bind(inNewName) << " WHERE name = ";
    statement.Bind(inOldName) << "   AND playlist_key = ";
    statement.Bind(key);
    mDatabase.execute(statement);
}

std::string PresetBrowserModel::MakeRelativePresetPath(const std::string& inFilePath) const
{
    std::string resolved;
    std::string relative;
    // The path is resolved first, so that a link or another spelling is compared in the same form
    // as the folder. If that fails, the second test is skipped and the result is still the empty
    // text it started as.
    if (!ResolveComparablePath(inFilePath, resolved) ||
        !PathBelowFolder(resolved, mDatabaseFolder, relative))
        TLOG(kDatabaseLogCategory, eLogError,
             "Preset " << inFilePath << " is not below the presets folder " << mDatabaseFolder);
    return relative;
}
} // namespace Talvesk::JuceTalveskLib
