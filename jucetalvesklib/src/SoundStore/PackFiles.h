#pragma once
// The files of the sound store's packs: the staging folder, the pack side files, and the copies
// that install a staged pack into the presets root, the shared folder and the samples folder.
//
// A staged tree is copied as it stands and only as files and folders: a link or a special file
// is refused, never followed, and every target stays below its destination. A staged file never
// replaces a folder of the destination (the user's presets would go with it).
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

// One file or folder into inDestination (folders merged, files replaced).
bool CopyEntry(const fs::path& inEntry, const fs::path& inDestination);
// Every entry of inSource into inDestination, which must exist for files.
bool CopyFolderContents(const fs::path& inSource, const fs::path& inDestination);
// True when the folder is gone afterwards.
bool RemoveFolder(const fs::path& inFolder);

struct PackDestinations
{
    fs::path mPresetsRoot;
    fs::path mSharedFolder;
    fs::path mSamplesFolder;
};
// "Presets", "Shared" and "Samples" of inStagingFolder / inPackName into their destinations,
// renamed instrument folders merged first; the staged folders are removed when all succeeded.
bool InstallPackFolder(const fs::path& inStagingFolder, const std::string& inPackName,
                       const PackDestinations& inDestinations, const InstrumentRenames& inRenames);

// The side file read into ioRecord; false (logged when it exists) when it could not be.
bool ParsePresetPackFile(const fs::path& inPath, JsonData::PresetPack& ioRecord);
// An existing side file rewritten; a missing one is not created.
bool SerializePresetPackFile(const fs::path& inPath, const JsonData::PresetPack& inRecord);
} // namespace Talvesk::JuceTalveskLib
