#pragma once
// Playlists of the maker's earlier preset-player host, kept as zipped projects: reading their
// concert description, choosing a free playlist name, planning and making the copies of their
// presets in this instrument's playlist tree, and the one-time migration of the "projects"
// folder below the data root.
//
// Names read from a project become folders and file names: a playlist or preset name must pass
// the name rule (ValidateName and one file-name component), and a preset's path must stay inside
// the project folder, or the preset is skipped (logged). The migration backs the projects folder
// up first and verifies the backup; without a good backup nothing is migrated, so a later start
// never imports the same project twice.
//
// Runs on the thread of its caller (the database population, an import worker); no locks.
#include <map>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib::UserPresets
{
struct LegacyPlaylistPreset
{
    int position = 0;
    // Relative to the playlist's folder of the project; the copy's full path once relocated.
    std::string path;
    std::string name;
    // "%%%%-%%%%-%%%%-%%%%", drawn when the preset is read.
    std::string identifier;
};

struct LegacyPlaylist
{
    int position = 0;
    std::string name;
    std::string notes;
    std::vector<LegacyPlaylistPreset> presets;
};

struct PresetFileCopy
{
    std::string source;
    std::string targetFolder;
    std::string targetFile;
};

struct PresetMovePlan
{
    std::string playlistName;
    std::vector<PresetFileCopy> copies;
};

class PlaylistLegacyImporter
{
public:
    using ImportedPlaylists = std::map<std::string, std::vector<LegacyPlaylist>>;

    // inDataRoot holds "projects" and "ProjectsBackup.zip"; inPresetsRoot is the folder of the
    // preset database, below which the copies go.
    PlaylistLegacyImporter(std::string inDataRoot, std::string inPresetsRoot);

    // The migration; true when there was nothing to migrate. The playlists to write are in
    // GetImportedPlaylists afterwards.
    bool ImportLegacySVR();
    const ImportedPlaylists& GetImportedPlaylists() const { return mImportedPlaylists; }

    // True when at least one playlist was read.
    static bool ParseFromFile(std::vector<LegacyPlaylist>& outInfo, const std::string& inFile);
    // " (n)" appended while an instrument's "Playlists" folder has a folder of the name.
    static void MakeUniquePlaylistName(std::string& ioName, const std::string& inPresetsRoot);
    static bool ExistsInPresetsFolder(const std::string& inRelativePath,
                                      const std::string& inPresetsRoot);
    static bool UpdatePathPresetToMove(const std::string& inProjectFolder,
                                       std::vector<LegacyPlaylist>& ioPlaylists,
                                       PresetMovePlan& ioPlan, const std::string& inPresetsRoot);
    static bool CopyPlaylists(const std::vector<PresetFileCopy>& inCopies);
    static bool ClearPath(const std::string& inFolder);
    static bool GetAvailableProjectsSVR(const std::string& inFolder,
                                        std::vector<std::string>& ioNames);
    static bool UnzipAndRenameProject(const std::string& inProjectName,
                                      const std::string& inArchive,
                                      const std::string& inTargetFolder);
    // Writes and verifies the backup before it replaces an earlier one.
    static bool BackupFolder(const std::string& inZipFile, const std::string& inFolder);
    // A name a legacy playlist or preset may give a folder or file.
    static bool IsAcceptedName(const std::string& inName);

private:
    std::string mDataRoot;
    std::string mPresetsRoot;
    ImportedPlaylists mImportedPlaylists;
};
} // namespace Talvesk::JuceTalveskLib::UserPresets
