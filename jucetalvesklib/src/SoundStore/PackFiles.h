#pragma once
// The files of the sound store's packs: the staging folder, the pack side files, and the copies
// that install a staged pack into the presets root, the shared folder and the samples folder.
//
// An install never overwrites or removes a file it did not install: a staged entry whose target
// exists and is not a file of the same pack (as its record of installed files says) refuses
// the whole pack, a link or special file anywhere in the staged tree (the pack folder
// included) refuses it too, and a refused or failed install leaves the destinations as they
// were.
#include <filesystem>
#include <map>
#include <string>

#include "jucetalvesklib/src/Json/JsonData.h"

namespace Talvesk::JuceTalveskLib
{
namespace fs = std::filesystem;

// Old instrument folder name to its new one.
using InstrumentRenames = std::map<std::string, std::string>;

// Below "Talvesk" in the common application-data folder: "tmp" / a fresh id. Empty
// (logged) when no path can be made.
std::string MakeStagingFolderPath();
void CreateStagingFolder(const std::string& inPath);
void RemoveStagingFolder(const std::string& inPath);

// One file or folder into inDestination (folders merged, files replaced): for moving folders
// within the staging folder, never for the user's folders.
bool CopyEntry(const fs::path& inEntry, const fs::path& inDestination);
// Every entry of inSource into inDestination, which must exist for files.
bool CopyFolderContents(const fs::path& inSource, const fs::path& inDestination);
// True when the folder is gone afterwards.
bool RemoveFolder(const fs::path& inFolder);

// Beside the presets root (below the maker's data root): the folder of the installed packs'
// records of their files.
inline constexpr const char* kInstalledPacksFolderName = "Installed Packs";

struct PackDestinations
{
    fs::path mPresetsRoot;
    fs::path mSharedFolder;
    fs::path mSamplesFolder;
    // Holds each installed pack's record of the files it installed.
    fs::path mRecordsFolder;
};
// A folder and not a link to one.
bool IsPlainFolder(const fs::path& inPath);
// "Presets", "Shared" and "Samples" of inStagingFolder / inPackName into their destinations,
// renamed instrument folders merged first; the staged folders are removed when all succeeded.
// False, logged with the pack's name, when the pack was refused or a copy failed.
bool InstallPackFolder(const fs::path& inStagingFolder, const std::string& inPackName,
                       const PackDestinations& inDestinations, const InstrumentRenames& inRenames);

// The files the record of inPackName (in inRecordsFolder, as the install writes it) lists
// below inPrefix ("Shared", "Presets", "Samples") removed from inDestination, with the folders
// they leave empty up to inDestination; nothing the record does not list is touched, and a
// link or anything but a regular file where a listed file was stays. The record keeps what is
// left (it goes when nothing is). False when a listed file could not be removed (logged).
bool RemoveRecordedFiles(const fs::path& inRecordsFolder, const std::string& inPackName,
                         const std::string& inPrefix, const fs::path& inDestination);

// The side file read into ioRecord; false (logged when it exists) when it could not be.
bool ParsePresetPackFile(const fs::path& inPath, JsonData::PresetPack& ioRecord);
// An existing side file rewritten; a missing one is not created.
bool SerializePresetPackFile(const fs::path& inPath, const JsonData::PresetPack& inRecord);
} // namespace Talvesk::JuceTalveskLib
