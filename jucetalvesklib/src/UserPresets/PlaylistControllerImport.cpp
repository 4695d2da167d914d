// Export and import of ".tplst" playlist archives, and the registration of what an import
// brought in.
#include <filesystem>
#include <iomanip>
#include <map>
#include <sstream>
#include <system_error>

#include <juce_events/juce_events.h>
#include <nlohmann/json.hpp>

#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "constants/PlaylistLegacyNames.h"
#include "constants/PresetIdentityNames.h"
#include "constants/UserPresetJsonKeys.h"
#include "jucetalvesklib/src/Json/PlaylistFile.h"
#include "jucetalvesklib/src/Json/PlaylistShared.h"
#include "jucetalvesklib/src/Json/StoredPaths.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/UserPresets/PlaylistArchive.h"
#include "jucetalvesklib/src/UserPresets/PlaylistController.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
namespace
{
namespace fs = std::filesystem;

// A path in a message, as the file-system library quotes it: '&' before '"' and '&'.
std::string QuotedPath(const std::string& inPath)
{
    // For example, a&b"c is written as "a&&b&"c", with the outer quotes included.
    std::ostringstream stream;
    stream << std::quoted(inPath, '"', '&');
    return stream.str();
}

std::string Generic(const fs::path& inPath)
{
    return inPath.generic_string();
}

void RemoveFolder(const std::string& inFolder)
{
    PlaylistLegacyImporter::ClearPath(inFolder);
}

// A folder moved within one volume, or copied across volumes.
void MoveFolder(const fs::path& inFrom, const fs::path& inTo)
{
    // The error_code form lets a move across volumes be told from other failures, which are thrown
    // for the caller to log.
    std::error_code error;
    fs::rename(inFrom, inTo, error);
    if (!error)
        return;
    if (error != std::errc::cross_device_link)
        throw fs::filesystem_error("rename", inFrom, inTo, error);
    fs::copy(inFrom, inTo, fs::copy_options::recursive);
    // Runs after the copy is complete; a copy that throws leaves the source folder in place.
    fs::remove_all(inFrom);
}
} // namespace

bool PlaylistController::Export(const std::string& inPlaylistName, const std::string& inArchivePath,
                                const std::string& inEntryRoot)
{
    // The playlist name leads to a folder and the entry root names the top folder inside the
    // archive, so both must be plain names before a path is built from them.
    if (!PlaylistFile::IsValidName(inPlaylistName) || !PlaylistFile::IsValidName(inEntryRoot))
    {
        TLOG(kPlaylistsLogCategory, eLogError,
             "[PlaylistFile::Export] Couldn't zip : " << inArchivePath << " : the names "
                                                      << inPlaylistName << " and " << inEntryRoot
                                                      << " must be file names");
        return false;
    }
    std::string folder;
    try
    {
        PlaylistFile file(inPlaylistName, mInstrumentName, *mBrowserController);
        // The archive takes the whole folder around the playlist's JSON file, so the preset copies
        // in the song folders travel with it.
        folder = fs::path(file.GetPath()).parent_path().generic_string();
    }
    catch (const std::exception& inError)
    {
        TLOG(kPlaylistsLogCategory, eLogError,
             "[PlaylistFile::Export] Couldn't zip : " << inArchivePath << " : " << inError.what());
        return false;
    }
    std::string error;
    if (!WriteFolderArchive(folder, inArchivePath, inEntryRoot, false, error))
    {
        TLOG(kPlaylistsLogCategory, eLogError,
             "[PlaylistFile::Export] Couldn't zip : " << inArchivePath << " : " << error);
        return false;
    }
    // Success also needs the archive to be on disk. The error_code form turns a failed look-up
    // into false, which ends in the error below.
    std::error_code exists;
    if (fs::exists(inArchivePath, exists))
        return true;
    TLOG(kPlaylistsLogCategory, eLogError,
         "[PlaylistFile::Export] Couldn't zip : " << inArchivePath);
    return false;
}

bool PlaylistController::Import(const std::string& inArchivePath, ImportDone inDone)
{
    if (mStopImport)
        return false;
    // Testing and claiming the flag are one atomic step, so of two calls at the same time one
    // alone goes on. The worker gives the flag back at its end.
    if (mImportRunning.exchange(true))
    {
        TLOG(kPlaylistsLogCategory, eLogWarning,
             "[PlaylistController::Import] An import is running: " << inArchivePath << " refused");
        return false;
    }
    // An earlier worker that has finished is still joinable until it is joined, and assigning a
    // new thread over a joinable one ends the program. The flag was free, so that worker is at its
    // end and the wait is short.
    if (mImportThread.joinable())
        mImportThread.join();
    // A weak token, so that a queued result neither keeps the controller alive nor has to touch it
    // to learn that it is gone.
    std::weak_ptr<int> alive = GetAliveToken();
    mImportThread = std::thread(
        [this, alive, path = inArchivePath, done = std::move(inDone)]() mutable
        {
            Database& database = mModel->GetDatabase();
            bool connection = false;
            try
            {
                // The connection belongs to this thread, so it is opened and closed inside the
                // worker. When opening fails the import is skipped, but the callback still gets
                // its false.
                database.openThreadConnection();
                connection = true;
            }
            catch (const std::exception& inError)
            {
                TLOG(kPlaylistsLogCategory, eLogError,
                     "[PlaylistController::Import] No database connection: " << inError.what());
            }
            bool imported = false;
            try
            {
                imported = connection && !mStopImport && ImportInNewThread(path);
            }
            catch (const std::exception& inError)
            {
                // An exception that left the thread function would end the program, so what the
                // import throws is logged here and reported as a failed import.
                TLOG(kPlaylistsLogCategory, eLogError,
                     "[PlaylistController::Import] " << path << " : " << inError.what());
            }
            if (connection)
                database.closeThreadConnection();
            // The result reaches the message thread only while the controller is there.
            if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
                juce::MessageManager::callAsync(
                    [this, alive, imported, done = std::move(done)]
                    {
                        // The token is tested first: mStopImport is a member and may be read only
                        // while the controller still exists.
                        if (alive.expired() || mStopImport)
                            return;
                        // The reload comes before the callback, so the receiver finds the new
                        // playlist in the list.
                        if (imported)
                            ReloadPlaylists();
                        if (done)
                            done(imported);
                    });
            // The worker's last step. A new Import may claim the flag from here on, and its join
            // waits for this thread to return.
            mImportRunning = false;
        });
    return true;
}

bool PlaylistController::ProcessPresetsFromImport()
{
    int64_t instrument = 0;
    ParseKeyText(mInstrumentKeyText, instrument);
    PresetBrowserController::KnownFiles known;
    // The scan gets the files already known for this instrument, and it covers the instrument's
    // whole folder, not just the new playlist's.
    mBrowserController->FillPathsAndStamps(known, static_cast<uint32_t>(instrument));
    const std::string folder = GetDatabaseFolder() + "/" + mInstrumentName;
    try
    {
        mBrowserController->processPresetsFiles(folder, known, "", false);
        // True says that the scan went through without a file-system error. Exceptions of other
        // types are not caught here and pass to the caller.
        return true;
    }
    catch (const fs::filesystem_error& inError)
    {
        TLOG(kPlaylistsLogCategory, eLogError,
             "[PlaylistController::Import] Failed to processPresetsFiles : " << inError.what());
    }
    return false;
}

bool PlaylistController::RegisterImportedPlaylist(const std::string& inPlaylistName)
{
    // Both kinds of import call this after ProcessPresetsFromImport, so the copies are registered
    // before the playlist is saved with its database pass.
    PlaylistFile file(inPlaylistName, mInstrumentName, *mBrowserController);
    if (file.Save(true))
        return true;
    mModel->DeletePlaylist(file.GetKey());
    RemoveFolder(file.GetFolder());
    return false;
}

bool PlaylistController::ImportLegacy(const std::string& inPlaylistName,
                                      const std::string& inUnpackedFolder)
{
    const std::string projectFolder =
        inUnpackedFolder + "/" + std::string(PlaylistLegacyNames::kPlaylistFolderName);
    const std::string concert =
        projectFolder + "/" + std::string(PlaylistLegacyNames::kPluginConcertXmlFileName);
    std::vector<LegacyPlaylist> playlists;
    if (!PlaylistLegacyImporter::ParseFromFile(playlists, concert))
    {
        TLOG(kPlaylistsLogCategory, eLogError,
             "[PlaylistController::ImportLegacy] Couldn't parse : " << concert);
        // The failure exits of this method remove the unpacked folder; on success it is left to
        // ImportInNewThread, which clears the scratch folder around it.
        RemoveFolder(inUnpackedFolder);
        return false;
    }
    std::string name = inPlaylistName;
    if (!PlaylistLegacyImporter::IsAcceptedName(name))
    {
        TLOG(kPlaylistsLogCategory, eLogError,
             "[PlaylistController::ImportLegacy] The playlist name \"" << name << "\" is refused");
        RemoveFolder(inUnpackedFolder);
        return false;
    }
    // Changes name in place when it is taken. It must come before the plan is filled, because the
    // plan, the writer and the registration all have to use the same final name.
    PlaylistLegacyImporter::MakeUniquePlaylistName(name, GetDatabaseFolder());
    PresetMovePlan plan;
    plan.playlistName = name;
    // Works out which files go where and fills plan.copies; CopyPlaylists then carries that list
    // out. The playlist file is written after the copies, since its entries name them.
    if (!PlaylistLegacyImporter::UpdatePathPresetToMove(projectFolder, playlists, plan,
                                                        GetDatabaseFolder()))
    {
        TLOG(kPlaylistsLogCategory, eLogError,
             "[PlaylistController::ImportLegacy] Couldn't UpdatePathPresetToMove : " << concert);
        RemoveFolder(inUnpackedFolder);
        return false;
    }
    if (!PlaylistLegacyImporter::CopyPlaylists(plan.copies))
    {
        TLOG(kPlaylistsLogCategory, eLogError,
             "[PlaylistController::ImportLegacy] Couldn't CopyPlaylists : " << concert);
        RemoveFolder(inUnpackedFolder);
        return false;
    }
    // The map has a single key, so all legacy playlists of the concert become songs of one new
    // playlist: three with different names and presets give three songs.
    WriteImportedPlaylists({{name, playlists}});
    // The order matters: the scan registers the copied files and then the playlist is saved with
    // its database pass. A failed scan skips the registration.
    if (ProcessPresetsFromImport() && RegisterImportedPlaylist(name))
        return true;
    RemoveFolder(inUnpackedFolder);
    return false;
}

bool PlaylistController::ImportInNewThread(const std::string& inArchivePath)
{
    const std::string playlists =
        PlaylistFile::MakePlaylistsFolder(GetDatabaseFolder(), mInstrumentName);
    // Existing folders are fine; a failure throws and, in an import started by Import, ends in the
    // worker's handler.
    fs::create_directories(playlists);
    // A scratch folder of the import's own: "tmp" also holds the preset manager's exports.
    const std::string scratch = GetDatabaseFolder() + "/" +
                                std::string(PresetIdentityNames::kTmpName) + "/playlist-import-" +
                                MakeEntryUuid();
    std::string top;
    std::string error;
    if (!ExtractArchive(inArchivePath, scratch, top, error))
    {
        TLOG(kPlaylistsLogCategory, eLogError,
             "[PlaylistController::Import] Couldn't unzip : " << inArchivePath << " to " << scratch
                                                              << " : " << error);
        // An extraction that stopped half way may have left files behind, so the scratch folder
        // goes on this path too.
        RemoveFolder(scratch);
        return false;
    }
    const bool imported = ImportUnpacked(inArchivePath, scratch, top);
    RemoveFolder(scratch);
    return imported;
}

bool PlaylistController::ImportUnpacked(const std::string& inArchivePath,
                                        const std::string& inScratch, const std::string& inTop)
{
    const std::string extension = std::string(PlaylistLegacyNames::kPlaylistFileExtension);
    // For an archive Gig.tplst the name is Gig. The folder Gig is tried first, then the legacy
    // folder Gig with the extension, and last the archive's own top folder, for an archive that
    // was renamed after its export.
    std::string name = fs::path(inArchivePath).stem().string();
    fs::path folder = fs::path(inScratch) / name;
    std::error_code error;
    if (!PlaylistLegacyImporter::IsAcceptedName(name) || !fs::is_directory(folder, error))
    {
        if (PlaylistLegacyImporter::IsAcceptedName(name) &&
            fs::exists(fs::path(inScratch) / (name + extension), error))
            return ImportLegacy(name, Generic(fs::path(inScratch) / (name + extension)));
        folder = fs::path(inScratch) / inTop;
        if (!fs::is_directory(folder, error))
        {
            TLOG(
                kPlaylistsLogCategory, eLogError,
                "[PlaylistController::Import] Couldn't unzip to : " << QuotedPath(folder.string()));
            return false;
        }
        TLOG(kPlaylistsLogCategory, eLogWarning,
             "[PlaylistController::Import] Playlist filename has been changed from "
                 << inTop << " to " << name);
        // The playlist keeps the name of the folder inside the archive, since its JSON file is
        // looked for under that name. Show.tplst with a top folder Gig is imported as Gig.
        name = inTop;
        // A top folder that ends in the playlist extension marks the legacy format; stem() takes
        // the extension off for the playlist's name.
        if (fs::path(name).extension() == extension)
            return ImportLegacy(fs::path(name).stem().string(), Generic(folder));
    }
    const fs::path json = folder / (name + ".json");
    if (!fs::is_regular_file(json, error))
    {
        TLOG(kPlaylistsLogCategory, eLogError,
             "[PlaylistController::Import] The playlist doesn't contain any JSON file : "
                 << QuotedPath(json.string()));
        return false;
    }
    // What becomes a folder and a file name must be one.
    if (!PlaylistLegacyImporter::IsAcceptedName(name))
    {
        // A name taken from the archive's top folder is tested here for the first time; one that
        // matched the archive's file name has passed the test above.
        TLOG(kPlaylistsLogCategory, eLogError,
             "[PlaylistController::Import] The playlist name \"" << name << "\" is refused");
        return false;
    }
    // Both names are needed from here on: name finds the JSON file that came with the archive,
    // newName is the folder and file name in this database.
    std::string newName = name;
    PlaylistLegacyImporter::MakeUniquePlaylistName(newName, GetDatabaseFolder());
    // (song, old uuid) to new uuid: a second copy of a playlist gets entries of its own.
    std::map<std::pair<std::string, std::string>, std::string> uuids;
    // Needed only when the name was taken. The layout is song folder, then one folder per entry
    // named by its uuid, so a folder u1 in the song Intro gives the pair (Intro, u1) a fresh uuid.
    // Links are skipped, so the walk stays within the unpacked tree. The new uuids are put in
    // place once the file has been opened.
    if (newName != name)
        for (const fs::directory_entry& song : fs::directory_iterator(folder))
            if (song.is_directory(error) && !song.is_symlink(error))
                for (const fs::directory_entry& entry : fs::directory_iterator(song.path()))
                    if (entry.is_directory(error) && !entry.is_symlink(error))
                        uuids[{song.path().filename().string(), entry.path().filename().string()}] =
                            MakeEntryUuid();
    const fs::path target =
        fs::path(PlaylistFile::MakePlaylistsFolder(GetDatabaseFolder(), mInstrumentName)) / newName;
    try
    {
        // Scratch and target both lie below the database folder, so this is normally a plain
        // rename.
        MoveFolder(folder, target);
    }
    catch (const fs::filesystem_error& inError)
    {
        TLOG(kPlaylistsLogCategory, eLogError,
             "[PlaylistController::Import] Failed to rename  : "
                 << Generic(folder) << " to " << Generic(target) << " : " << inError.what());
        return false;
    }
    if (!fs::is_directory(target, error))
    {
        TLOG(kPlaylistsLogCategory, eLogError,
             "[PlaylistController::Import] Failed to rename  : " << Generic(folder) << " to "
                                                                 << Generic(target));
        return false;
    }
    const fs::path movedJson = target / (name + ".json");
    const fs::path renamedJson = target / (newName + ".json");
    // The move renamed the folder but not the JSON file in it, which still has the archive's name.
    // The two paths are equal when the name was free, and nothing is left to rename.
    if (movedJson != renamedJson)
    {
        fs::rename(movedJson, renamedJson, error);
        if (error || !fs::is_regular_file(renamedJson))
        {
            TLOG(kPlaylistsLogCategory, eLogError,
                 "[PlaylistController::Import] Failed to rename  : "
                     << Generic(movedJson) << " to " << Generic(renamedJson)
                     << (error ? " : " + error.message() : std::string()));
            // Since the move the files are outside the scratch folder, and the caller's clean-up
            // no longer reaches them. The failure exits from here on must remove the target
            // themselves.
            RemoveFolder(target.string());
            return false;
        }
    }
    nlohmann::json document;
    try
    {
        std::string text;
        // The read has an upper size limit, and a status other than eRead is thrown so that read
        // and parse errors share one handler.
        const Platform::FileReadStatus status =
            Platform::ReadRegularFile(renamedJson.string(), Platform::kMaxSettingsFileBytes, text);
        if (status != Platform::FileReadStatus::eRead)
            throw std::runtime_error(Platform::FileReadStatusText(status));
        document = nlohmann::json::parse(text);
    }
    catch (const std::exception& inError)
    {
        TLOG(kPlaylistsLogCategory, eLogError,
             "[PlaylistController::Import] Failed to load : " << Generic(renamedJson) << " : "
                                                              << inError.what());
        RemoveFolder(target.string());
        return false;
    }
    const std::string instrumentMember(UserPresetJsonKeys::kInstrumentKey);
    // Tested before the member is read: operator[] on a non-const object would add a missing key
    // as null, and on an array or a plain value it would throw.
    if (!document.is_object() || !document.contains(instrumentMember))
    {
        TLOG(kPlaylistsLogCategory, eLogError,
             "[PlaylistController::Import] Invalid Json file : "
                 << QuotedPath(renamedJson.string()));
        RemoveFolder(target.string());
        return false;
    }
    const nlohmann::json& instrument = document[instrumentMember];
    // The type is tested first because get<std::string> throws on other types. The message below
    // uses dump() for those, so a number 7 is logged as 7.
    if (!instrument.is_string() || instrument.get<std::string>() != mInstrumentName)
    {
        TLOG(kPlaylistsLogCategory, eLogError,
             "[PlaylistController::Import] Wrong instrument : "
                 << (instrument.is_string() ? instrument.get<std::string>() : instrument.dump())
                 << " | " << mInstrumentName);
        RemoveFolder(target.string());
        return false;
    }
    // Declared outside the try block so that the handler can tell whether the playlist was opened:
    // the key is still empty when the PlaylistFile constructor threw.
    std::string key;
    try
    {
        PlaylistFile file(newName, mInstrumentName, *mBrowserController);
        key = file.GetKey();
        // The file's position was the exporting system's: an imported playlist goes last.
        int64_t instrumentKey = 0;
        ParseKeyText(mInstrumentKeyText, instrumentKey);
        // Positions count from zero, hence the minus one: with four rows for this instrument the
        // index becomes 3.
        file.SetIndex(mModel->GetDatabase().queryInt(
                          SqlStatement("SELECT count(*) FROM Playlists_V2 WHERE instrument_key = ")
                              .Bind(instrumentKey)) -
                      1);
        // The map is empty when the name was free, and the entries then keep their uuids. An entry
        // folder that cannot be given its new uuid ends the import, and the row and the folder are
        // taken back.
        for (const auto& [songAndUuid, id] : uuids)
            if (!file.UpdateUUID(songAndUuid.first, songAndUuid.second, id))
            {
                mModel->DeletePlaylist(key);
                RemoveFolder(target.string());
                return false;
            }
        // Whatever paths the archive's file held, the entries name this playlist's copies.
        file.RecomputeStoredPaths();
        // Saved without the database pass, since the copies are not registered until the scan
        // below; RegisterImportedPlaylist makes the pass later. The throw leads to the handler,
        // which takes back the row and the folder.
        if (!file.Save(false))
            throw std::runtime_error("the playlist file could not be written");
    }
    catch (const std::exception& inError)
    {
        TLOG(kPlaylistsLogCategory, eLogError,
             "[PlaylistController::Import] " << Generic(renamedJson) << " : " << inError.what());
        if (!key.empty())
            mModel->DeletePlaylist(key);
        RemoveFolder(target.string());
        return false;
    }
    // The scan reads the moved files into the database before the playlist is registered, the same
    // order as in ImportLegacy.
    if (ProcessPresetsFromImport() && RegisterImportedPlaylist(newName))
        return true;
    // This is for the failed scan; a failed registration has already removed the playlist's
    // folder.
    RemoveFolder(target.string());
    return false;
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
