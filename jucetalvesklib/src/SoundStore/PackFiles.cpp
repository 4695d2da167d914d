#include "jucetalvesklib/src/SoundStore/PackFiles.h"

#include <nlohmann/json.hpp>

#include "basictools/files/ReplaceFile.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/platform/Platform.h"
#include "basictools/text/TextHelpers.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
std::string Quoted(const fs::path& inPath)
{
    std::ostringstream stream;
    stream << inPath;
    return stream.str();
}
} // namespace

std::string MakeStagingFolderPath()
{
    const std::string common = Platform::GetKnownFolder(Platform::EKnownFolder::CommonAppData);
    if (common.empty())
    {
        TLOG("soundstore", eLogError,
             "SoundStoreController: failed to get temporary directory path: no application data "
             "folder");
        return {};
    }
    try
    {
        const fs::path base = fs::path(common) / "Talvesk" / "tmp";
        for (;;)
        {
            const fs::path candidate = base / GenerateIdFromPattern("%%%%-%%%%-%%%%-%%%%");
            if (fs::symlink_status(candidate).type() == fs::file_type::not_found)
                return candidate.string();
        }
    }
    catch (const fs::filesystem_error& inError)
    {
        TLOG("soundstore", eLogError,
             "SoundStoreController: failed to get temporary directory path: " << inError.what());
        return {};
    }
}

void CreateStagingFolder(const std::string& inPath)
{
    if (inPath.empty())
        return;
    std::error_code error;
    if (!fs::is_directory(inPath, error))
    {
        fs::create_directories(inPath, error);
        if (error)
            TLOG("init", eLogError,
                 "SoundStoreController: failed to create temporary directory: " << error.message());
    }
}

void RemoveStagingFolder(const std::string& inPath)
{
    if (inPath.empty())
        return;
    std::error_code error;
    fs::remove_all(inPath, error);
}

bool CopyEntry(const fs::path& inEntry, const fs::path& inDestination)
{
    try
    {
        const fs::path target = inDestination / inEntry.filename();
        const fs::file_status entry = fs::symlink_status(inEntry);
        if (!fs::is_directory(entry) && !fs::is_regular_file(entry))
        {
            TLOG("soundstore", eLogError,
                 "Refused to copy " << Quoted(inEntry) << ": neither a file nor a folder");
            return false;
        }
        const fs::file_status existing = fs::symlink_status(target);
        if (fs::is_symlink(existing))
        {
            TLOG("soundstore", eLogError,
                 "Refused to copy " << Quoted(inEntry) << ": the target " << Quoted(target)
                                    << " is a link");
            return false;
        }
        if (fs::is_directory(entry))
        {
            if (fs::exists(existing) && !fs::is_directory(existing))
                fs::remove(target);
            if (!fs::is_directory(target))
                fs::create_directories(target);
            bool ok = true;
            for (const fs::directory_entry& child : fs::directory_iterator(inEntry))
                ok = CopyEntry(child.path(), target) && ok;
            return ok;
        }
        if (fs::exists(existing) && !fs::is_regular_file(existing))
        {
            TLOG("soundstore", eLogError,
                 "Refused to copy " << Quoted(inEntry) << ": the target " << Quoted(target)
                                    << " is a folder or a special file");
            return false;
        }
        fs::copy_file(inEntry, target, fs::copy_options::overwrite_existing);
        return true;
    }
    catch (const fs::filesystem_error& inError)
    {
        TLOG("soundstore", eLogError, "Error when copying file:" << inError.what());
        return false;
    }
}

bool CopyFolderContents(const fs::path& inSource, const fs::path& inDestination)
{
    try
    {
        if (!fs::is_directory(fs::symlink_status(inSource)))
            return false;
        bool ok = true;
        for (const fs::directory_entry& entry : fs::directory_iterator(inSource))
            if (!CopyEntry(entry.path(), inDestination))
            {
                TLOG("soundstore", eLogError,
                     "Failed to copy " << Quoted(entry.path()) << " to " << Quoted(inDestination));
                ok = false;
            }
        return ok;
    }
    catch (const fs::filesystem_error& inError)
    {
        TLOG("soundstore", eLogError, "Error when copying file:" << inError.what());
        return false;
    }
}

bool RemoveFolder(const fs::path& inFolder)
{
    std::error_code error;
    if (fs::symlink_status(inFolder, error).type() == fs::file_type::not_found)
        return true;
    fs::remove_all(inFolder, error);
    if (error)
    {
        TLOG("soundstore", eLogError,
             "Failed to remove folder " << inFolder.string() << " : " << error.message()
                                        << " (error code " << error.value() << ")");
        return false;
    }
    return true;
}

bool InstallPackFolder(const fs::path& inStagingFolder, const std::string& inPackName,
                       const PackDestinations& inDestinations, const InstrumentRenames& inRenames)
{
    try
    {
        const fs::path pack = inStagingFolder / inPackName;
        const fs::path presets = pack / "Presets";
        const fs::path samples = pack / "Samples";
        const fs::path shared = pack / "Shared";
        if (!fs::is_directory(fs::symlink_status(presets)))
        {
            TLOG("soundstore", eLogError,
                 "Error when installing preset pack: folder \"" << Quoted(presets)
                                                                << "\" not found.");
            return false;
        }
        std::vector<std::string> instruments;
        for (const fs::directory_entry& entry : fs::directory_iterator(presets))
            if (fs::is_directory(entry.symlink_status()))
                instruments.push_back(entry.path().filename().string());
        for (const std::string& instrument : instruments)
        {
            const auto rename = inRenames.find(instrument);
            if (rename == inRenames.end())
                continue;
            TLOG("soundstore", eLogWarning,
                 "Deprecated instrument " << rename->first << ", move presets into "
                                          << rename->second);
            fs::create_directories(presets / rename->second);
            if (CopyFolderContents(presets / rename->first, presets / rename->second))
                fs::remove_all(presets / rename->first);
        }
        const bool hasShared = fs::is_directory(fs::symlink_status(shared));
        const bool hasSamples = fs::is_directory(fs::symlink_status(samples));
        bool ok = CopyFolderContents(presets, inDestinations.mPresetsRoot);
        if (hasShared)
        {
            fs::create_directories(inDestinations.mSharedFolder);
            ok = CopyFolderContents(shared, inDestinations.mSharedFolder) && ok;
        }
        if (hasSamples)
        {
            fs::create_directories(inDestinations.mSamplesFolder);
            ok = CopyFolderContents(samples, inDestinations.mSamplesFolder) && ok;
        }
        if (!ok)
        {
            TLOG("soundstore", eLogError, "Error when installing downloaded preset pack.");
            return false;
        }
        RemoveFolder(presets);
        if (hasShared)
            RemoveFolder(shared);
        if (hasSamples)
            RemoveFolder(samples);
        return true;
    }
    catch (const fs::filesystem_error& inError)
    {
        TLOG("soundstore", eLogError,
             "Error when installing downloaded preset pack:" << inError.what());
        return false;
    }
}

bool ParsePresetPackFile(const fs::path& inPath, JsonData::PresetPack& ioRecord)
{
    std::string bytes;
    const Platform::FileReadStatus status =
        Platform::ReadRegularFile(inPath.string(), Platform::kMaxSettingsFileBytes, bytes);
    if (status == Platform::FileReadStatus::eMissing)
        return false;
    try
    {
        if (status != Platform::FileReadStatus::eRead)
            throw std::runtime_error("unreadable");
        const nlohmann::json document = nlohmann::json::parse(bytes);
        JsonData::PresetPack record;
        record.version = document.at("version").get<std::string>();
        if (const auto flag = document.find("is_preview"); flag != document.end())
        {
            if (!flag->is_boolean())
                throw std::invalid_argument(std::string("type must be boolean, but is ") +
                                            flag->type_name());
            record.is_preview = flag->get<bool>();
        }
        ioRecord = record;
        return true;
    }
    catch (const std::exception& inError)
    {
        TLOG_AT("preset", eLogError,
                "[INVALID JSON] The json file is not valid " << inPath.string() << " ("
                                                             << inError.what() << ")");
        return false;
    }
}

bool SerializePresetPackFile(const fs::path& inPath, const JsonData::PresetPack& inRecord)
{
    std::error_code error;
    if (!fs::is_regular_file(inPath, error))
        return false;
    try
    {
        const nlohmann::json document = {{"is_preview", inRecord.is_preview},
                                         {"version", inRecord.version}};
        if (Files::ReplaceFile(inPath, document.dump()) == Files::ReplaceResult::eReplaced)
            return true;
        throw std::runtime_error("not written");
    }
    catch (const std::exception& inError)
    {
        TLOG_AT("preset", eLogError,
                "[INVALID JSON] The json data is not valid " << inPath.string() << " "
                                                             << inError.what());
        return false;
    }
}
} // namespace Talvesk::JuceTalveskLib
