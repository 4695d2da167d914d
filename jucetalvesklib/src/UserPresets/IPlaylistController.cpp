// The playlist model: construction, the item list, the current playlist, the view notifications
// and the queries of the database.
#include "jucetalvesklib/src/UserPresets/IPlaylistController.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>

#include <juce_events/juce_events.h>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "constants/PlaylistDebugExportVocabulary.h"
#include "jucetalvesklib/src/Json/PlaylistFile.h"
#include "jucetalvesklib/src/Json/PlaylistShared.h"
#include "jucetalvesklib/src/Json/StoredPaths.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
namespace
{
// A NULL column arrives as a null pointer, from which no std::string may be built; it and a column
// beyond the row both become empty text.
std::string ColumnText(char** inValues, int inColumns, int inColumn)
{
    return inColumn < inColumns && inValues[inColumn] ? inValues[inColumn] : "";
}

// NULL, a missing column and text that does not start with a number all give 0, so a caller cannot
// tell them from a stored 0.
int32_t ColumnInt(char** inValues, int inColumns, int inColumn)
{
    return inColumn < inColumns && inValues[inColumn] ? std::atoi(inValues[inColumn]) : 0;
}

// A stored time of the database: decimal digits only.
bool ParseSeconds(const std::string& inText, uint64_t& outSeconds)
{
    // Nineteen digits are the limit because the largest such number, 9999999999999999999, still
    // fits into 64 unsigned bits, whose maximum is 18446744073709551615. The digit test also
    // refuses "-5", which strtoull would accept and wrap to a huge value. The cast is needed
    // because isdigit is undefined for negative char values.
    if (inText.empty() || inText.size() > 19 ||
        !std::all_of(inText.begin(), inText.end(),
                     [](char inChar) { return std::isdigit(static_cast<unsigned char>(inChar)); }))
        return false;
    outSeconds = std::strtoull(inText.c_str(), nullptr, 10);
    return true;
}
} // namespace

// The key text and the name come from the same constant and must stay a pair: the queries select
// by the key, while playlist folders and ExistenceKeyText are derived from the name.
IPlaylistController::IPlaylistController(PresetBrowserModel* inModel,
                                         IPresetManager* inPresetManager,
                                         PresetBrowserController* inBrowserController)
    : mModel(inModel), mPresetManager(inPresetManager), mBrowserController(inBrowserController),
      mInstrumentKeyText(std::to_string(kOwnInstrumentKey)),
      mInstrumentName(GetInstrumentFullName(static_cast<int32_t>(kOwnInstrumentKey), true))
{
}

IPlaylistController::~IPlaylistController() = default;

std::string IPlaylistController::GetPlaylistWord(bool inPlural) const
{
    return inPlural ? "Playlists" : "Playlist";
}

std::string IPlaylistController::GetSongWord(bool inPlural) const
{
    return inPlural ? "Songs" : "Song";
}

std::string IPlaylistController::GetPlaylistFileExtension() const
{
    return std::string(PlaylistDebugExportVocabulary::kPlaylistControllerFileExtension);
}

// Works the id out from the instrument name on each call rather than using mInstrumentKeyText; the
// lookups that ask whether a song or playlist exists take this form.
std::string IPlaylistController::ExistenceKeyText() const
{
    return std::to_string(GetInstrumentIdFromFullName(mInstrumentName));
}

// Queues a task that may use this object freely, since it is dropped if the object is gone by
// then. False means that the task was not queued, either for lack of a message manager or because
// posting failed. The check protects the task only if the object is destroyed on the message
// thread, where it cannot happen between test and call.
bool IPlaylistController::PostToMessageThread(std::function<void()> inTask)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return false;
    // Weak on purpose: a shared copy inside the queued lambda would itself keep the token alive,
    // and the test would never find it expired.
    std::weak_ptr<int> alive = mAliveToken;
    return juce::MessageManager::callAsync(
        [alive, task = std::move(inTask)]
        {
            if (!alive.expired())
                task();
        });
}

bool IPlaylistController::PostMenuRebuild(bool inRecreateItems)
{
    return PostToMessageThread(
        [this, inRecreateItems]
        {
            // The menu is looked up when the task runs, not when it is posted, so one that was
            // removed in the meantime is simply skipped.
            if (mPlaylistsMenu)
                mPlaylistsMenu->Rebuild(inRecreateItems);
        });
}

void IPlaylistController::AddView(IView* inView)
{
    // A view is held once however often it is added, so it hears of each refresh once. The list
    // does not own its views; one must be removed before it is destroyed.
    if (inView && std::find(mViews.begin(), mViews.end(), inView) == mViews.end())
        mViews.push_back(inView);
}

void IPlaylistController::RemoveView(IView* inView)
{
    mViews.erase(std::remove(mViews.begin(), mViews.end(), inView), mViews.end());
}

// Takes the lowest free number: if "Song 1" and "Song 3" exist in the current playlist, the result
// is "Song 2". The name is not reserved, so a second call before the song is stored gives the same
// one.
std::string IPlaylistController::MakeUniqueSongName()
{
    for (int32_t n = 1;; ++n)
    {
        const std::string name = GetSongWord(false) + " " + std::to_string(n);
        if (!mModel->SongExists(mCurrentPlaylist, ExistenceKeyText(), name))
            return name;
    }
}

// Flattens songs into the rows that item indices refer to. Song A with two presets and song B with
// one give five rows: header A at 0, its presets at 1 and 2, header B at 3 and its preset at 4. A
// song without presets still gets its header.
void IPlaylistController::BuildItems(const std::string& inPlaylistName,
                                     std::vector<PlaylistSong>& outSongs,
                                     std::vector<PlaylistItem>& outItems)
{
    outItems.clear();
    // GetSongs appends to the vector it is given, so without this the songs of the previous build
    // would stay and show up twice.
    outSongs.clear();
    GetSongs(inPlaylistName, outSongs);
    for (const PlaylistSong& song : outSongs)
    {
        // This reference is valid only until the next emplace_back, so the header is filled
        // completely before the presets are added.
        PlaylistItem& header = outItems.emplace_back();
        header.isSongHeader = true;
        header.song = song;
        for (const PlaylistPresetInfo& preset : song.presets)
        {
            PlaylistItem& item = outItems.emplace_back();
            item.preset = preset;
        }
    }
}

void IPlaylistController::RefreshItems()
{
    // A refresh requested while suspended is dropped, not remembered; after lifting the
    // suspension, the code that set it has to ask for a refresh again.
    if (mRefreshSuspended)
        return;
    BuildItems(mCurrentPlaylist, mSongs, mItems);
    // Walks a copy because a view may add or remove views in its callback, which would invalidate
    // iterators of mViews. A view removed during the round is still called, so it has to stay
    // alive until the round ends.
    for (IView* view : std::vector<IView*>(mViews))
        view->OnItemsChanged();
    // Rows may have moved in the rebuild, so the current entry is found again by its uuid and not
    // by its old index.
    if (!mCurrentItemUuid.empty())
        SelectItemByUuid(mCurrentItemUuid);
}

// Switches the rows at once but the menu only later, on the message thread. False can mean that
// there was nothing to do or that the menu task could not be posted. The name is not checked
// against the list of playlists.
bool IPlaylistController::SetCurrentPlaylistName(const std::string& inName)
{
    // The same name is ignored only while the menu shows it. After ExitPlaylists the flag is down,
    // so choosing the same playlist again refreshes it and opens its view.
    if (mMenuShowsCurrent && inName == mCurrentPlaylist)
        return false;
    if (inName != mCurrentPlaylist)
    {
        mCurrentPlaylist = inName;
        // The index refers to rows of the playlist being left and would mark an unrelated row of
        // the new one.
        mCurrentItem = -1;
        // The current entry's uuid stays: back on its playlist, the entry is marked again.
        mSongs.clear();
        mItems.clear();
    }
    if (!mCurrentPlaylist.empty())
        RefreshItems();
    return PostToMessageThread(
        [this]
        {
            // The flag goes up only here, once the view is really open, so it can still be false
            // right after SetCurrentPlaylistName returns. An empty name skips this and only
            // rebuilds the menu.
            if (!mCurrentPlaylist.empty() && mPlaylistsMenu)
            {
                mPlaylistsMenu->OpenPlaylistsView();
                mMenuShowsCurrent = true;
            }
            if (mPlaylistsMenu)
                mPlaylistsMenu->Rebuild(false);
        });
}

// Leaves the current playlist and its rows in place; only the flag falls, and the menu is rebuilt
// later.
void IPlaylistController::ExitPlaylists()
{
    mMenuShowsCurrent = false;
    if (mPlaylistsMenu)
        PostMenuRebuild(false);
}

void IPlaylistController::LoadPlaylistList()
{
    // Emptied before anything can fail, so an unreadable key or a failed query leaves an empty
    // list instead of an outdated one.
    mPlaylists.clear();
    int64_t instrument = 0;
    if (!ParseKeyText(mInstrumentKeyText, instrument))
        return;
    SqlStatement statement("SELECT p.name, p.idx FROM Playlists_V2 p WHERE instrument_key = ");
    statement.Bind(instrument) << " ORDER BY p.idx";
    mModel->GetDatabase().execute(statement,
                                  [&](int inColumns, char** inValues, char**)
                                  {
                                      // Positions in mPlaylists follow the stored idx but need not
                                      // equal it: rows with idx 0, 2 and 5 end up at positions 0,
                                      // 1 and 2.
                                      mPlaylists.push_back({ColumnText(inValues, inColumns, 0),
                                                            ColumnInt(inValues, inColumns, 1)});
                                      return 0;
                                  });
}

void IPlaylistController::ReloadPlaylists()
{
    // The list is read on the calling thread; only the menu rebuild is posted, so the menu finds
    // the new list when it runs.
    LoadPlaylistList();
    PostMenuRebuild(true);
}

void IPlaylistController::OnPlaylistModified(const std::string& inPlaylistName)
{
    // The change time is updated for whichever playlist was edited, while the rows are rebuilt
    // only if it is the current one.
    mModel->UpdatePlaylistLastChange(inPlaylistName);
    if (inPlaylistName == mCurrentPlaylist)
        RefreshItems();
}

void IPlaylistController::RefreshIfCurrentListed()
{
    if (mCurrentPlaylist.empty())
        return;
    // Relies on mPlaylists being up to date: a current playlist that is no longer listed gets
    // neither a new change time nor a refresh.
    if (std::any_of(mPlaylists.begin(), mPlaylists.end(),
                    [&](const PlaylistEntry& inEntry) { return inEntry.name == mCurrentPlaylist; }))
        OnPlaylistModified(mCurrentPlaylist);
}

// --- Queries -------------------------------------------------------------------------------------

bool IPlaylistController::GetSongs(const std::string& inPlaylistName,
                                   std::vector<PlaylistSong>& ioSongs)
{
    // False also covers an empty name and an unreadable key, both before ioSongs is touched. After
    // a failed query, by contrast, the songs read so far are still appended.
    if (inPlaylistName.empty())
        return false;
    int64_t instrument = 0;
    if (!ParseKeyText(mInstrumentKeyText, instrument))
        return false;
    SqlStatement statement("SELECT ps.idx, ps.name, ps.key_id FROM Playlist_Songs ps INNER JOIN "
                           "Playlists_V2 p ON p.key_id = ps.playlist_key WHERE p.name = ");
    statement.Bind(inPlaylistName) << " AND p.instrument_key = ";
    statement.Bind(instrument) << " ORDER BY ps.idx";
    std::vector<PlaylistSong> songs;
    const int32_t result =
        mModel->GetDatabase().execute(statement,
                                      [&](int inColumns, char** inValues, char**)
                                      {
                                          if (inColumns > 2)
                                          {
                                              PlaylistSong& song = songs.emplace_back();
                                              song.index = ColumnInt(inValues, inColumns, 0);
                                              song.name = ColumnText(inValues, inColumns, 1);
                                              song.key = ColumnInt(inValues, inColumns, 2);
                                          }
                                          return 0;
                                      });
    // The presets of each song once the song statement is done with its connection.
    for (PlaylistSong& song : songs)
        song.presets = GetPresetsOfSong(inPlaylistName, song.key);
    // Needs the presets loaded just above: entries are recognised as missing by comparing the
    // file's uuids with those already in each song, so running it earlier would mark all of them
    // unavailable.
    AddUnavailableEntries(inPlaylistName, songs);
    ioSongs.insert(ioSongs.end(), songs.begin(), songs.end());
    return result == 0;
}

void IPlaylistController::AddUnavailableEntries(const std::string& inPlaylistName,
                                                std::vector<PlaylistSong>& ioSongs)
{
    // The file is the playlist: an entry it lists whose copy is missing (no row) is shown in its
    // place, so that it is neither lost to an edit nor hidden from the user.
    if (mModel == nullptr || !PlaylistFile::IsValidName(inPlaylistName))
        return;
    const std::string folder =
        PlaylistFile::MakeFolder(mModel->GetDatabaseFolder(), mInstrumentName, inPlaylistName);
    nlohmann::json document;
    JsonData::Playlist record;
    // If the file is missing or cannot be read, the songs stay as the database gave them.
    if (PlaylistJsonFile::ParseJsonFile(folder + "/" + inPlaylistName + ".json", document,
                                        record) != PlaylistJsonFile::EReadResult::eRead)
        return;
    for (PlaylistSong& song : ioSongs)
    {
        // Songs are matched by name, starting from the database rows, so a song that only the file
        // lists is not added here.
        const auto stored = std::find_if(record.songs.begin(), record.songs.end(),
                                         [&](const JsonData::Song& inSong)
                                         { return inSong.name == song.name; });
        if (stored == record.songs.end() || !PlaylistFile::IsValidName(song.name))
            continue;
        for (size_t position = 0; position < stored->presets.size(); ++position)
        {
            const JsonData::PlaylistPreset& entry = stored->presets[position];
            // The uuid and name become parts of a path below, so malformed ones are passed over.
            // An entry counts as shown by its uuid, not its name, which keeps two entries with
            // equal names apart.
            if (!IsEntryUuid(entry.uuid) || !PlaylistFile::IsValidName(entry.name) ||
                std::any_of(song.presets.begin(), song.presets.end(),
                            [&](const PlaylistPresetInfo& inShown)
                            { return inShown.uuid == entry.uuid; }))
                continue;
            PlaylistPresetInfo missing;
            missing.index = entry.idx;
            missing.songIndex = song.index;
            missing.songName = song.name;
            missing.name = entry.name;
            missing.filePath = folder + "/" + song.name + "/" + entry.uuid + "/" + entry.name;
            missing.uuid = entry.uuid;
            missing.typeName = kUnavailableText;
            missing.available = false;
            // Positions are visited in ascending order, so earlier gaps are filled before later
            // ones. If the file lists A, B and C and only A and C have rows, B goes in at 1 and C
            // is then found at 2. The minimum matters when entries were skipped: if A is malformed
            // and nothing has a row, B has position 1 in an empty vector and must go in at 0.
            song.presets.insert(song.presets.begin() +
                                    static_cast<std::ptrdiff_t>(
                                        std::min(position, song.presets.size())),
                                std::move(missing));
        }
    }
}

std::vector<PlaylistPresetInfo>
IPlaylistController::GetPresetsOfSong(const std::string& inPlaylistName, int32_t inSongKey)
{
    int64_t instrument = 0;
    ParseKeyText(mInstrumentKeyText, instrument);
    // Left joins: a preset whose type or subtype has no row is listed (with empty names) and so
    // never falls out of the playlist at its next reordering.
    SqlStatement statement(
        "SELECT pp.idx, pi.name, pi.file_path, t.name, st.name, ps.idx, ps.name, pp.uuid FROM "
        "Preset_Id pi INNER JOIN Playlist_Presets pp ON pp.preset_key = pi.key_id INNER JOIN "
        "Playlists_V2 p ON p.key_id = pp.playlist_key INNER JOIN Playlist_Songs ps ON ps.key_id = "
        "pp.song_key LEFT JOIN Types_V2 t ON t.key_id = pi.type_v2 LEFT JOIN Subtypes_V2 st ON "
        "st.key_id = pi.subtype_v2 WHERE p.name = ");
    statement.Bind(inPlaylistName) << " AND p.instrument_key = ";
    statement.Bind(instrument) << " AND ps.key_id = ";
    statement.Bind(int64_t{inSongKey}) << " ORDER BY pp.idx";
    return QueryPresets(statement);
}

// Reads columns by position, so a statement passed here must select entry index, preset name,
// path, type, subtype, song index, song name and uuid in that order; swapped columns would fill
// the wrong fields without an error. A type or subtype without a row arrives as NULL and becomes
// empty text.
std::vector<PlaylistPresetInfo> IPlaylistController::QueryPresets(const SqlStatement& inStatement)
{
    std::vector<PlaylistPresetInfo> presets;
    mModel->GetDatabase().execute(inStatement,
                                  [&](int inColumns, char** inValues, char**)
                                  {
                                      PlaylistPresetInfo& info = presets.emplace_back();
                                      info.index = ColumnInt(inValues, inColumns, 0);
                                      info.name = ColumnText(inValues, inColumns, 1);
                                      info.filePath = ColumnText(inValues, inColumns, 2);
                                      info.typeName = ColumnText(inValues, inColumns, 3);
                                      info.subtypeName = ColumnText(inValues, inColumns, 4);
                                      info.songIndex = ColumnInt(inValues, inColumns, 5);
                                      info.songName = ColumnText(inValues, inColumns, 6);
                                      info.uuid = ColumnText(inValues, inColumns, 7);
                                      return 0;
                                  });
    return presets;
}

// The argument is a position in mPlaylists, not the stored idx. A position out of range is logged
// and gives a default entry, so the caller has to check for that.
PlaylistEntry IPlaylistController::GetPlaylist(int32_t inPosition) const
{
    if (inPosition >= 0 && static_cast<size_t>(inPosition) < mPlaylists.size())
        return mPlaylists[static_cast<size_t>(inPosition)];
    TLOG(kPlaylistsLogCategory, eLogError,
         "[PlaylistController] Error : GetPlaylist() called with argument "
             << inPosition << " when there is only " << mPlaylists.size() << " playlists.");
    return {};
}

bool IPlaylistController::PlaylistExists(const std::string& inName)
{
    // Asks the database rather than mPlaylists, so a playlist stored since the last load is found
    // too.
    return !mModel->GetPlaylistKey(inName, ExistenceKeyText()).empty();
}

// Makes a line such as "3 Songs - Last updated on 05/03/2024 - 14:07", with the song count from
// the playlist file and the time from the database. If the time cannot be used, the count alone is
// returned; an exception gives empty text.
std::string IPlaylistController::GetCurrentPlaylistInfo()
{
    if (mCurrentPlaylist.empty())
        return {};
    try
    {
        PlaylistFile file(mCurrentPlaylist, mInstrumentName, *mBrowserController);
        int64_t key = 0;
        std::string lastChange;
        if (ParseKeyText(file.GetKey(), key))
            lastChange = mModel->GetDatabase().queryText(
                SqlStatement("SELECT last_change FROM Playlists_V2 WHERE key_id = ").Bind(key));
        const size_t count = file.GetRecord().songs.size();
        // Only a count of exactly 1 takes the singular: "0 Songs", "1 Song", "2 Songs".
        std::string text = std::to_string(count) + " " + GetSongWord(count != 1);
        // A change time that is missing or no number gives no date rather than an error.
        uint64_t seconds = 0;
        if (!ParseSeconds(lastChange, seconds))
            return text;
        const std::time_t time = static_cast<std::time_t>(seconds);
        std::tm local{};
        char date[64] = {};
        // The order of the tests matters. The first catches a value that time_t cannot hold, the
        // second a time that has no calendar date, and strftime may read local only once
        // localtime_r has filled it. The result takes 18 characters for a four-digit year, well
        // within the buffer; strftime returns 0 if it does not fit.
        if (static_cast<uint64_t>(time) != seconds || localtime_r(&time, &local) == nullptr ||
            std::strftime(date, sizeof(date), "%d/%m/%Y - %H:%M", &local) == 0)
        {
            TLOG(kPlaylistsLogCategory, eLogError,
                 "[PlaylistController] Error : GetCurrentPlaylistInfo() could not get the right "
                 "time "
                     << lastChange);
            return text;
        }
        return text + " - Last updated on " + date;
    }
    catch (const std::exception& inError)
    {
        TLOG(kPlaylistsLogCategory, eLogError,
             "[PlaylistController] GetCurrentPlaylistInfo(): " << inError.what());
    }
    return {};
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
