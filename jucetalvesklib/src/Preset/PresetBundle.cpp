/*
 * Packs presets, the files attached to them and one bank image into a zip built in memory, and
 * unpacks such a bundle again. A preset entry is a preset archive, optionally followed directly by
 * a files archive, so reading depends on the number of bytes the first part took. Export works on
 * copies and puts the bundle on disk in one step at the end. Import takes each entry through
 * parsing, the callback and the writing of its files before the preset is accepted; an entry that
 * throws is logged and the next one follows.
 */
#include "jucetalvesklib/src/Preset/PresetBundle.h"

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/files/ReplaceFile.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/resources/Resources.h"
#include "basictools/strings/PathUtils.h"
#include "constants/SharedNameConstants.h"
#include "jucetalvesklib/src/Preset/PresetArchive.h"
#include "jucetalvesklib/src/Preset/PresetLog.h"
#include "ziptool/src/ZipFile.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace Talvesk::JuceTalveskLib
{
// Used as a C string when paths are built, so the text behind the key has to end in a NUL.
const char* const kImportedBankImageName = SharedNameConstants::kBankImageKey.data();

namespace
{
namespace fs = std::filesystem;

// Limit handed to TruncateUtf8 for imported pack names, in bytes rather than characters. Preset
// names are not shortened.
constexpr size_t kBankNameMaxBytes = 24;
constexpr size_t kReadPieceSize = 8192;
// Bound of a bundle and of a file put into one.
constexpr size_t kMaxBundleFileBytes = size_t{512} << 20;
constexpr std::string_view kWhiteSpace = " \t\r\n\f\v";

// Starts with a space because the result is appended directly to the entry name in the log line;
// an exception without text adds nothing.
std::string ErrorSuffix(const std::exception& inError)
{
    const std::string text = inError.what();
    return text.empty() ? std::string() : " With error : " + text;
}

// Example: "  Lead 1 \n" gives first = 2 and last = 7, so substr takes 7 - 2 + 1 = 6 characters,
// "Lead 1".
std::string Trimmed(const std::string& inText)
{
    const size_t first = inText.find_first_not_of(kWhiteSpace);
    // Text that is empty or all blanks has to leave here, since substr throws for a start of npos.
    if (first == std::string::npos)
        return {};
    const size_t last = inText.find_last_not_of(kWhiteSpace);
    return inText.substr(first, last - first + 1);
}

// Any result other than eReplaced counts as a failure; the reason is not passed on, so callers log
// their own message.
bool WriteFileReplacing(const fs::path& inTarget, const std::string& inBytes)
{
    return Files::ReplaceFile(inTarget, inBytes) == Files::ReplaceResult::eReplaced;
}

// Export and import both resolve the folder here, so an empty argument means the same default for
// each.
std::string BankImagesFolderOr(const std::string& inFolder)
{
    return inFolder.empty() ? GetPacksImageFolder() : inFolder;
}

// Logs the reason itself and returns nothing when the read fails. Test the optional and not the
// string, as a file without content is still a successful read.
std::optional<std::string> ReadFileBytes(const fs::path& inPath)
{
    std::string bytes;
    const Platform::FileReadStatus status =
        Platform::ReadRegularFile(inPath.string(), kMaxBundleFileBytes, bytes);
    if (status != Platform::FileReadStatus::eRead)
    {
        PRESET_LOG(eLogError,
                   "cannot read " << inPath.string() << ": " << Platform::FileReadStatusText(status));
        return std::nullopt;
    }
    return bytes;
}

// Where a recorded path lands below inRoot, with the folders on the way created. Refuses empty
// and absolute paths, "..", NUL, and links or non-folders on the way; outReason says why.
std::optional<fs::path> ResolveBelowRoot(const std::string& inRecorded, const fs::path& inRoot,
                                         std::string& outReason)
{
    const std::string path = ToNativeSeparators(inRecorded);
    if (path.empty() || path.find('\0') != std::string::npos)
    {
        outReason = "empty path or NUL character";
        return std::nullopt;
    }
    // Appending an absolute path to a root with fs::path would drop the root, so such paths must
    // not get as far as the join.
    if (IsAbsolutePath(path))
    {
        outReason = "absolute path";
        return std::nullopt;
    }
    // Example: "./a//b.wav" leaves the components "a" and "b.wav"; below the root the folder "a"
    // is created if needed, and the result is root/a/b.wav.
    std::vector<std::string> components;
    std::string_view rest(path);
    while (!rest.empty())
    {
        const size_t slash = rest.find('/');
        const std::string_view component = rest.substr(0, slash);
        // Refused wherever it appears, even in "a/../b", which would end up inside the root. Only
        // the exact component counts, so "..a" passes.
        if (component == "..")
        {
            outReason = "path leaves its folder";
            return std::nullopt;
        }
        if (!component.empty() && component != ".")
            components.emplace_back(component);
        // Without another slash the rest becomes empty and ends the loop. A trailing slash does
        // the same, so "a/" is treated as the file name "a".
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    if (components.empty())
    {
        outReason = "no file name";
        return std::nullopt;
    }

    // An error from creating the root is not examined here; it shows up when a folder or the file
    // below it cannot be created.
    std::error_code error;
    fs::create_directories(inRoot, error);
    fs::path current = inRoot;
    // Walks the folders only and leaves out the last component. Each level is checked before the
    // next is appended, so nothing is created behind a link.
    for (size_t i = 0; i + 1 < components.size(); ++i)
    {
        current /= components[i];
        // symlink_status looks at the link itself; status would follow it and report the folder it
        // points to.
        const fs::file_status status = fs::symlink_status(current, error);
        if (fs::is_symlink(status))
        {
            outReason = "link on the way";
            return std::nullopt;
        }
        if (fs::exists(status))
        {
            if (!fs::is_directory(status))
            {
                outReason = "not a folder on the way";
                return std::nullopt;
            }
            continue;
        }
        if (!fs::create_directory(current, error) || error)
        {
            outReason = "could not creat folder";
            return std::nullopt;
        }
    }
    // The final component is returned without a look at what is there. WriteAdditionalFiles makes
    // that check before it writes.
    return current / components.back();
}

// Reads the files archive that may follow a preset's archive in its entry.
bool ReadTrailingFiles(std::string_view inEntry, size_t inConsumed,
                       std::vector<FileToImport>& outFiles)
{
    // An entry that ends with its preset archive has no attached files, which is a normal case and
    // counts as success.
    if (inConsumed >= inEntry.size())
        return true;
    return ReadAdditionalFiles(inEntry.substr(inConsumed), outFiles);
}

// Takes the content of the last file in the archive and ignores its recorded path. The target name
// is fixed, so a second image in a bundle replaces the first. Failures are logged and do not
// change the result of Import.
void ImportBankImage(std::string_view inEntry, const std::string& inBankImagesFolder)
{
    std::vector<FileToImport> files;
    if (!ReadAdditionalFiles(inEntry, files) || files.empty())
        return;
    const fs::path folder(BankImagesFolderOr(inBankImagesFolder));
    std::error_code error;
    fs::create_directories(folder, error);
    if (fs::is_symlink(fs::symlink_status(folder / kImportedBankImageName, error)) ||
        !WriteFileReplacing(folder / kImportedBankImageName, files.back().mContent))
        PRESET_LOG(eLogError,
                   "Couldn't import bank image to: " << (folder / kImportedBankImageName).string());
}

// The record of one preset entry, with its identity's names made safe to use as a bank folder
// and a file name. Throws for an entry that cannot be imported; nothing for an entry to skip.
std::optional<PresetData> ReadPresetEntry(std::string_view inEntry,
                                          std::vector<FileToImport>& outFiles, bool& ioResult)
{
    PresetData preset;
    size_t consumed = 0;
    // consumed includes the archive's trailing line feed, so the files archive, if there is one,
    // starts exactly at that offset.
    ReadPresetArchive(inEntry, preset, &consumed);
    preset.mId.mPack = TruncateUtf8(Trimmed(preset.mId.mPack), kBankNameMaxBytes);
    preset.mId.mName = Trimmed(preset.mId.mName);
    // Checked after trimming, so a name made only of blanks also skips the entry, without an
    // error.
    if (preset.mId.mPack.empty() || preset.mId.mName.empty())
        return std::nullopt;
    if (!IsSingleFileNameComponent(preset.mId.mPack) ||
        !IsSingleFileNameComponent(preset.mId.mName))
        throw std::invalid_argument("the bank or preset name is not a valid file name: bank \"" +
                                    preset.mId.mPack + "\", preset \"" + preset.mId.mName + "\"");
    // A damaged files archive does not cost the preset: it is still returned, with outFiles empty,
    // and only the overall result turns false.
    if (!ReadTrailingFiles(inEntry, consumed, outFiles))
        ioResult = false;
    return preset;
}
} // namespace

// Reads from the beginning whatever the current position is, and leaves the stream behind the last
// byte. With 20000 bytes the pieces are 8192, 8192 and 3616.
std::string ReadWholeFile(std::istream& inStream)
{
    inStream.seekg(0, std::ios::end);
    const std::streamoff size = inStream.tellg();
    // tellg returns -1 for a stream that has failed or cannot seek; the cast to size_t below would
    // turn that into a huge reservation.
    if (size < 0)
        throw std::runtime_error("Failed to read file.");
    inStream.seekg(0, std::ios::beg);
    std::string bytes;
    bytes.reserve(static_cast<size_t>(size));
    std::string piece(kReadPieceSize, '\0');
    while (static_cast<std::streamoff>(bytes.size()) < size && inStream)
    {
        const auto wanted = static_cast<std::streamsize>(
            std::min<std::streamoff>(size - static_cast<std::streamoff>(bytes.size()),
                                     static_cast<std::streamoff>(kReadPieceSize)));
        inStream.read(piece.data(), wanted);
        if (inStream.gcount() != wanted)
            throw std::runtime_error("Failed to read file.");
        bytes.append(piece.data(), static_cast<size_t>(wanted));
    }
    return bytes;
}

// Files that cannot be read are logged and left out while the others are still written, so success
// is not reported to the caller.
void AddFilesToStream(std::ostream& outStream, const std::vector<FileToExport>& inFiles)
{
    std::vector<FileToImport> files;
    for (const FileToExport& file : inFiles)
    {
        const std::string shownPath = ToNativeSeparators(file.mSourcePath);
        std::error_code error;
        if (!fs::exists(file.mSourcePath, error))
            PRESET_LOG(eLogError, "Couldn't find file to export: " << shownPath);
        try
        {
            if (std::optional<std::string> bytes = ReadFileBytes(file.mSourcePath))
                files.push_back({file.mRecordedPath, std::move(*bytes)});
        }
        catch (const std::exception&)
        {
            PRESET_LOG(eLogError, "Failed to read file for export: " << shownPath);
        }
    }
    // Writing nothing, rather than an empty list, lets the entry end right after the preset
    // archive, which ReadTrailingFiles accepts as having no files.
    if (!files.empty())
        WriteFilesToImportArchive(outStream, files);
}

bool ReadAdditionalFiles(std::string_view inBytes, std::vector<FileToImport>& outFiles)
{
    try
    {
        ReadFilesToImportArchive(inBytes, outFiles);
        return true;
    }
    catch (const std::exception& error)
    {
        PRESET_LOG(eLogError,
                   "Failed to read bank image in imported archive. With error : " << error.what());
        // Drops files read before the error, so callers never work with part of a list.
        outFiles.clear();
        return false;
    }
}

// Returns true when at least one file was refused or could not be written, and false when all are
// in place. The loop carries on after a failure, and files already written stay on disk.
bool WriteAdditionalFiles(const std::vector<FileToImport>& inFiles, const std::string& inRoot)
{
    bool failed = false;
    for (const FileToImport& file : inFiles)
    {
        const std::string shownPath = ToNativeSeparators(file.mPath);
        std::string reason;
        const std::optional<fs::path> target =
            inRoot.empty() ? std::nullopt : ResolveBelowRoot(file.mPath, fs::path(inRoot), reason);
        if (!target)
        {
            PRESET_LOG(eLogError, "Additional file refused: "
                                      << shownPath << " ("
                                      << (inRoot.empty() ? "no destination folder" : reason)
                                      << ")");
            failed = true;
            continue;
        }
        std::error_code error;
        const fs::file_status status = fs::symlink_status(*target, error);
        // A link counts as existing here even if its target is gone. As it is not a regular file,
        // existing stays empty and the file is refused.
        if (fs::exists(status))
        {
            std::optional<std::string> existing;
            if (fs::is_regular_file(status))
            {
                try
                {
                    existing = ReadFileBytes(*target);
                }
                catch (const std::exception&)
                {
                }
            }
            // The same content already in place counts as done, so importing a bundle twice works.
            // A file with other content, or one that could not be read, is never overwritten.
            if (existing && *existing == file.mContent)
                continue;
            PRESET_LOG(eLogError, "Additional file refused: "
                                      << shownPath << " (a different file already exists there)");
            failed = true;
            continue;
        }
        if (!WriteFileReplacing(*target, file.mContent))
        {
            PRESET_LOG(eLogError, "Couldn't import additional file: " << target->string());
            failed = true;
        }
    }
    return failed;
}

BundleExportResult Export(const std::string& inBundlePath, const std::vector<PresetData>& inPresets,
                          const BundleExportCallback& inCallback,
                          const std::string& inBankImagesFolder)
{
    std::error_code error;
    if (fs::exists(inBundlePath, error))
        PRESET_LOG(eLogError,
                   "This file is already existing, delete it before exporting: " << inBundlePath);
    if (inPresets.empty())
    {
        PRESET_LOG(eLogError, "Cannot export an empty preset list" << inBundlePath);
        return {false, "Cannot export an empty preset list"};
    }

    zip::ZipFile container;
    std::string firstPack;
    for (const PresetData& source : inPresets)
    {
        PresetData preset = source;
        if (preset.mId.mInstrumentId == kSolvarraInstrumentId && preset.mId.mMode == kModeSingle)
            preset.ConvertSolvarraSlotToPluginSingle(1, false);
        // An exported factory preset becomes a user preset. Its pack and preset names are copied
        // to the original fields so that the origin stays known after the flag is cleared.
        if (preset.mId.mIsFactory)
        {
            preset.mId.mOriginalFactory = true;
            preset.mId.mOriginalPackName = preset.mId.mPack;
            preset.mId.mOriginalPresetName = preset.mId.mName;
            preset.mId.mIsFactory = false;
        }
        // The first preset alone decides which bank image goes into the bundle.
        if (&source == &inPresets.front())
            firstPack = preset.mId.mPack;

        const std::string entryName =
            ToNativeSeparators(GetCatalogueName(static_cast<int32_t>(preset.mId.mInstrumentId)) +
                               "/User/" + preset.mId.mPack + "/" + preset.mId.mName);
        // A slash inside a name would add a level to the entry path. One bad name ends the whole
        // export, before anything is written to disk.
        if (!IsSingleFileNameComponent(preset.mId.mPack) ||
            !IsSingleFileNameComponent(preset.mId.mName))
        {
            PRESET_LOG(eLogError, "Preset " << entryName << " could not be exported in the zip");
            return {false, "Cannot export preset " + preset.mId.mName};
        }

        std::vector<FileToExport> files;
        if (inCallback)
            inCallback(preset, files);
        std::stringstream entry;
        WritePresetToStream(entry, preset);
        AddFilesToStream(entry, files);
        entry.seekg(0);
        // A false from AddFile is fatal only if the container has no entry of this name, so two
        // presets with equal instrument, pack and name do not stop the export.
        if (!container.AddFile(entryName, entry) && container.GetEntries().count(entryName) == 0)
        {
            PRESET_LOG(eLogError, "Preset " << entryName << " could not be exported in the zip");
            return {false, "Cannot export preset " + preset.mId.mName};
        }
    }

    // Stored without a folder in front, since Import recognises a bank image by the missing slash
    // and the ".png" ending.
    const std::string imageName = firstPack + ".png";
    try
    {
        if (IsSingleFileNameComponent(firstPack))
        {
            const std::string imagePath = BankImagesFolderOr(inBankImagesFolder) + "/" + imageName;
            if (fs::is_regular_file(imagePath, error))
            {
                std::stringstream image;
                // The image is wrapped in a files archive of one element, the form ImportBankImage
                // reads, and not stored as plain PNG bytes.
                AddFilesToStream(image, {{imagePath, imageName, {}}});
                image.seekg(0);
                if (!container.AddFile(imageName, image))
                    PRESET_LOG(eLogError,
                               "Bank image " << imageName << " could not be exported in the zip");
            }
        }
    }
    catch (const std::exception& imageError)
    {
        PRESET_LOG(eLogDebug, "No bank image found in path : " << imageName << ". error : "
                                                               << imageError.what());
    }

    std::ostringstream bytes;
    container.WriteTo(bytes);
    if (!WriteFileReplacing(inBundlePath, bytes.str()))
    {
        PRESET_LOG(eLogError, "Couldn't write the preset bundle to: " << inBundlePath);
        return {false, "Cannot write the bundle " + inBundlePath};
    }
    return {true, {}};
}

bool Import(const std::string& inBundlePath, std::vector<PresetData>& ioPresets,
            std::vector<PresetDataId>& outFailed, const BundleImportCallback& inCallback,
            const std::string& inFilesRoot, const std::string& inBankImagesFolder)
{
    std::error_code error;
    if (!fs::is_regular_file(inBundlePath, error))
    {
        PRESET_LOG(eLogError, "can only import regular files : " << inBundlePath);
        return false;
    }
    const std::optional<std::string> bundle = ReadFileBytes(inBundlePath);
    if (!bundle)
        return false;
    std::istringstream stream(*bundle);
    // Parsed outside the try block below, so an exception from here reaches the caller with
    // ioPresets unchanged.
    const zip::ZipFile container(stream);

    // Presets are collected in a copy and handed over after the loop, so an exception that leaves
    // the function does not leave ioPresets half filled.
    std::vector<PresetData> presets = ioPresets;
    bool result = true;
    for (const auto& [name, bytes] : container.GetEntries())
    {
        try
        {
            // Entries ending in a slash are folders and hold no preset. The empty test comes first
            // because back() needs at least one character.
            if (!name.empty() && name.back() == '/')
                continue;
            // Bank images sit at the top of the bundle; a preset named "x.png" lies below its
            // instrument, kind and bank folders and stays a preset.
            if (name.find('/') == std::string::npos && name.size() >= 4 &&
                name.compare(name.size() - 4, 4, ".png") == 0)
            {
                ImportBankImage(bytes, inBankImagesFolder);
                continue;
            }
            std::vector<FileToImport> files;
            std::optional<PresetData> preset = ReadPresetEntry(bytes, files, result);
            if (!preset)
                continue;
            if (inCallback)
                inCallback(*preset, files);
            // Runs before the preset is accepted, so a preset whose files are not all in place is
            // not added. It goes to outFailed instead, and result keeps its value; callers have to
            // look at both. With an empty inFilesRoot any attached file leads here.
            if (WriteAdditionalFiles(files, inFilesRoot))
            {
                outFailed.push_back(preset->mId);
                continue;
            }
            // Comes after the callback and the outFailed branch, so both see the identity before
            // migration.
            preset->mId.MigrateTypeAndCharacteristics();
            presets.push_back(std::move(*preset));
        }
        catch (const std::exception& entryError)
        {
            PRESET_LOG(eLogError, "Couldn't import file: " << name << ErrorSuffix(entryError));
            result = false;
        }
    }
    ioPresets = std::move(presets);
    return result;
}
} // namespace Talvesk::JuceTalveskLib
