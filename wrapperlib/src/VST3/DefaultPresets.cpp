/*
 * Decides which file serves as the default preset and reads it into a record. The search prefers a
 * default saved by the user, then a matching entry of the product's featured list, then the first
 * file in a factory bank folder. The user default comes back as a path under the common data
 * folder, the others relative to the preset root, and LoadDefaultPreset accepts both forms. An
 * empty path means that nothing was found. Saving and searching build the user path with the same
 * function, so a saved default is found again under the same name and kind.
 */
#include "wrapperlib/src/VST3/DefaultPresets.h"

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/platform/Platform.h"
#include "basictools/strings/PathUtils.h"
#include "basictools/text/TextHelpers.h"
#include "basictools/xml/XMLReader.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/Preset/PresetArchive.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace fs = std::filesystem;
using JuceTalveskLib::PresetData;

namespace
{
constexpr const char* kMakerFolder = "Talvesk";
constexpr const char* kFactoryFolder = "Factory";

bool IsRegularFile(const std::string& inPath)
{
    // The error_code overload does not throw: a missing or unreachable path simply gives false.
    // Links are followed, so a link to a regular file counts.
    std::error_code error;
    return fs::is_regular_file(fs::path(inPath), error);
}

// A regular file at inPath; something else there (a folder, FIFO, device or a link to nothing)
// is logged and treated as no file.
bool IsUsableFile(const std::string& inPath, const char* inWhat)
{
    if (IsRegularFile(inPath))
        return true;
    std::error_code error;
    // symlink_status looks at the link itself, so a link to nothing is logged, while a path that
    // does not exist stays silent.
    if (fs::symlink_status(fs::path(inPath), error).type() != fs::file_type::not_found)
        TLOG("preset", eLogWarning, inWhat << " ignored, it is no regular file: " << inPath);
    return false;
}

// The first file of a bank folder in name order (the order the folder listing has on the
// system the presets were made on), skipping names that begin with a dot.
std::string FirstPresetFile(const std::string& inFolder)
{
    std::error_code error;
    if (!fs::is_directory(fs::path(inFolder), error))
        return {};
    std::vector<std::string> names;
    // If the listing breaks off with an error, the loop ends and the names gathered so far are
    // still used.
    for (fs::directory_iterator it(fs::path(inFolder), error), end; !error && it != end;
         it.increment(error))
    {
        // Kept apart from the loop's error, so one entry whose kind cannot be read is skipped
        // without ending the listing.
        std::error_code kindError;
        if (!it->is_regular_file(kindError))
            continue;
        std::string name = it->path().filename().string();
        if (name.size() == 1 || name.front() != '.')
            names.push_back(std::move(name));
    }
    if (names.empty())
        return {};
    // Directory iteration has no defined order, so the smallest name is picked to give the same
    // file on each run.
    return *std::min_element(names.begin(), names.end());
}

bool ReadWholeFile(const std::string& inPath, std::string& outBytes)
{
    const Platform::FileReadStatus status =
        Platform::ReadRegularFile(inPath, Platform::kMaxPresetFileBytes, outBytes);
    if (status != Platform::FileReadStatus::eRead)
        TLOG("init", eLogError,
             "default preset not read: " << Platform::FileReadStatusText(status)
                                         << TLOG_VALUE(inPath));
    return status == Platform::FileReadStatus::eRead;
}
} // namespace

// Only effect instruments get one file per default name: Stereo gives defaultpresetStereo.pref for
// them, while for other kinds each name leads to defaultpreset.pref.
std::string GetUserDefaultPresetPath(const std::string& inDefaultName, int32_t inCatalogueKind)
{
    const std::string dataFolder = Platform::GetKnownFolder(Platform::EKnownFolder::CommonAppData);
    if (dataFolder.empty())
        return {};
    std::string path = dataFolder + "/" + kMakerFolder + "/tmp/defaultpreset";
    if (inCatalogueKind == kEffectInstrumentKind)
        path += inDefaultName;
    return path + ".pref";
}

bool SaveUserDefaultPreset(PresetData& ioRecord, const std::string& inDefaultName,
                           int32_t inCatalogueKind)
{
    const std::string path = GetUserDefaultPresetPath(inDefaultName, inCatalogueKind);
    if (path.empty())
    {
        TLOG("preset", eLogError, "user default preset not saved: no data folder");
        return false;
    }
    std::error_code error;
    // An already existing folder sets no error, so repeated saves pass through here.
    fs::create_directories(fs::path(path).parent_path(), error);
    if (error)
    {
        TLOG("preset", eLogError,
             "user default preset not saved: " << error.message() << TLOG_VALUE(path));
        return false;
    }
    return PresetData::WritePresetFile(path, ioRecord);
}

std::string GetDefaultPresetPath(const std::string& inProduct, const std::string& inPresetRoot,
                                 const std::string& inFeaturedFileName,
                                 const std::string& inDefaultName, int32_t inCatalogueKind)
{
    if (inProduct.empty())
        return {};

    // A user default wins over the featured list and the bank folders. For kinds that are not
    // effects it is the same file whatever default name is asked for.
    const std::string userDefault = GetUserDefaultPresetPath(inDefaultName, inCatalogueKind);
    if (!userDefault.empty() && IsUsableFile(userDefault, "user default preset"))
        return userDefault;

    const std::string featured = inPresetRoot + "/" + inProduct + "/" + inFeaturedFileName;
    // Without a usable featured file the search ends here, and the bank folder below is not tried.
    // It is reached only when the list loads and no item matches.
    if (!IsUsableFile(featured, "featured presets file"))
        return {};
    std::unique_ptr<XMLReader> reader;
    try
    {
        reader = std::make_unique<XMLReader>(featured);
    }
    catch (const std::exception& e)
    {
        TLOG("preset", eLogError, "featured presets file unreadable: " << e.what());
        return {};
    }
    if (!reader->IsLoaded())
        return {};
    const std::string itemName = xml_tools::GetAttributeName(0);
    const std::string pathName = xml_tools::GetAttributeName(1);
    // For this one product the first item is taken as it is, with no check of product or bank.
    const bool anyItem =
        inProduct == GetInstrumentFullName(JuceTalveskLib::kSolvarraInstrumentId, true);
    for (auto* item = reader->GetRootNode()->first_node(itemName.c_str()); item != nullptr;
         item = item->next_sibling(itemName.c_str()))
    {
        std::string path = xml_tools::GetRequiredAttribute(item, pathName);
        if (anyItem)
            return path;
        const std::vector<std::string> pieces = SplitString(path, "/", false);
        // The first piece must be the product and the third the default name: for product P and
        // name Mono, P/Factory/Mono/x matches and P/Factory/Stereo/x does not. With an empty name,
        // two pieces and the right product are enough.
        if (pieces.size() >= 2 && pieces[0] == inProduct &&
            (inDefaultName.empty() || (pieces.size() >= 3 && pieces[2] == inDefaultName)))
            return path;
    }

    // Product P and name Mono lead to P/Factory/Mono/, an empty name to P/Factory/Factory/. The
    // preset root is added only for the listing, and the returned path stays relative to it.
    const std::string folder = inDefaultName.empty() ? kFactoryFolder : inDefaultName;
    const std::string relativeFolder = inProduct + "/" + kFactoryFolder + "/" + folder + "/";
    const std::string file = FirstPresetFile(inPresetRoot + "/" + relativeFolder);
    return file.empty() ? std::string() : relativeFolder + file;
}

bool LoadDefaultPreset(const std::string& inPath, const std::string& inPresetRoot,
                       PresetData& outRecord)
{
    const std::string& initPresetPath = inPath;
    const std::string& presetDBFolder = inPresetRoot;
    if (inPath.empty())
    {
        TLOG("init", eLogError, "Load default preset failed - init preset path empty");
        return false;
    }
    // A relative path is the preset root's, never the working folder's.
    std::string path;
    // With a relative path and no preset root, path stays empty and the load fails below.
    if (IsAbsolutePath(inPath))
        path = inPath;
    else if (!inPresetRoot.empty())
        path = inPresetRoot + "/" + inPath;

    std::string bytes;
    if (path.empty() || !IsRegularFile(path) || !ReadWholeFile(path, bytes))
    {
        TLOG("init", eLogError,
             "Load preset failed [File not found] " << TLOG_VALUE(initPresetPath)
                                                    << TLOG_VALUE(path)
                                                    << TLOG_VALUE(presetDBFolder));
        return false;
    }
    try
    {
        // Read and migrated in a local record and moved out only when complete, so an exception on
        // the way leaves outRecord with its previous content.
        PresetData record;
        JuceTalveskLib::ReadPresetArchive(bytes, record);
        record.MigrateAfterRead();
        outRecord = std::move(record);
        return true;
    }
    catch (const std::exception& e)
    {
        TLOG("init", eLogError,
             "Read preset failed : " << e.what() << TLOG_VALUE(initPresetPath)
                                     << TLOG_VALUE(path));
    }
    return false;
}
} // namespace Talvesk::WrapperLib
