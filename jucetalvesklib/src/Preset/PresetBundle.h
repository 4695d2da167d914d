#pragma once
// Preset bundles: one zip file carrying presets of one or more banks, the additional files each
// preset depends on (user samples) and the image of the first preset's bank.
//
// Entries: a preset is stored under catalogue name / "User" / bank / preset name and holds the
// preset's text archive, directly followed by an archive of its additional files when it has
// any; the bank image is stored under bank + ".png" as an archive of one file.
//
// Import never writes outside the folders it is given: additional files land below the files
// root the caller passes, and the bank image in the bank-image folder under a fixed name. A
// bundle's paths and names are outside input: "..", absolute paths, links and names that are not
// one file-name component are refused with a logged message, and the rest of the bundle is
// still imported.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib
{
struct BundleExportResult
{
    bool mSuccess = false;
    std::string mMessage;
};

// Fills the files that travel with a record.
using BundleExportCallback = std::function<void(const PresetData&, std::vector<FileToExport>&)>;
// Sees each imported record and its files before the files are written; it may change both.
using BundleImportCallback = std::function<void(PresetData&, std::vector<FileToImport>&)>;

// The name of the imported bank image inside the bank-image folder; the caller renames it after
// saving the imported presets.
extern const char* const kImportedBankImageName;

// Writes a bundle of copies of inPresets (host single presets become plug-in singles, factory
// presets user presets); the caller's records are not changed. The bundle is written to a
// temporary file renamed over inBundlePath once complete, so a failed export leaves an earlier
// bundle in place. inBankImagesFolder empty: the shared bank-image folder.
BundleExportResult Export(const std::string& inBundlePath, const std::vector<PresetData>& inPresets,
                          const BundleExportCallback& inCallback,
                          const std::string& inBankImagesFolder = {});

// Reads a bundle, appending its records to ioPresets and the identities of records whose
// additional files could not all be written to outFailed. Additional files are written below
// inFilesRoot (their recorded paths, after the callback, must be relative and stay inside it;
// an existing different file is never overwritten). False when the bundle is not a regular file
// or an entry could not be imported; the other entries are imported all the same. A file that
// is not a zip container throws the container's CException.
bool Import(const std::string& inBundlePath, std::vector<PresetData>& ioPresets,
            std::vector<PresetDataId>& outFailed, const BundleImportCallback& inCallback,
            const std::string& inFilesRoot, const std::string& inBankImagesFolder = {});

// Appends the additional-files archive of inFiles (nothing for an empty list or when no file
// could be read).
void AddFilesToStream(std::ostream& outStream, const std::vector<FileToExport>& inFiles);
// Reads one additional-files archive; false (logged) when it is malformed.
bool ReadAdditionalFiles(std::string_view inBytes, std::vector<FileToImport>& outFiles);
// Writes each file below inRoot; true when at least one file was refused or failed.
bool WriteAdditionalFiles(const std::vector<FileToImport>& inFiles, const std::string& inRoot);
// The stream's bytes from its start; throws std::runtime_error("Failed to read file.") on a
// short read.
std::string ReadWholeFile(std::istream& inStream);
} // namespace Talvesk::JuceTalveskLib
