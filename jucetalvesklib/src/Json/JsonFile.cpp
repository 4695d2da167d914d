/*
 * Ties one record to its JSON file. The constructor parses the file and, if it is invalid, holds
 * on to its bytes; WriteFile puts those bytes aside before SerializeJsonFile replaces the file for
 * the first time. Exceptions from parsing and writing are caught and logged here, so callers see a
 * read result or a bool.
 */
#include "jucetalvesklib/src/Json/JsonFile.h"

#include <filesystem>
#include <system_error>

#include "basictools/files/ReplaceFile.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "jucetalvesklib/src/Json/JsonRecords.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;
constexpr const char* kPresetCategory = "preset";
constexpr const char* kBadSuffix = ".bad";
} // namespace

template <typename T>
JsonFile<T>::JsonFile(PresetBrowserController* inBrowserController, PresetBrowserModel* inModel,
                      const std::string& inFullPath)
    : mBrowserController(inBrowserController), mModel(inModel)
{
    SetPath(inFullPath);
    std::optional<std::string> bytes;
    // A missing file leaves mUnreadableKept true, so its first write goes straight through.
    mReadResult = ParseJsonFile(mPath, mDocument, mRecord, &bytes);
    if (mReadResult == EReadResult::eInvalid)
    {
        // Still empty if the file could not be read at all; WriteFile tells the two cases apart by
        // that.
        mUnreadableBytes = std::move(bytes);
        mUnreadableKept = false;
    }
}

template <typename T> void JsonFile<T>::SetPath(const std::string& inFullPath)
{
    mPath = MakeComparablePath(inFullPath, false);
    // Only the last extension goes: "/a/Live.v2.json" gives "Live.v2".
    mName = fs::path(mPath).stem().string();
}

template <typename T>
typename JsonFile<T>::EReadResult
JsonFile<T>::ParseJsonFile(const std::string& inPath, nlohmann::json& outDocument, T& ioRecord,
                           std::optional<std::string>* outBytes)
{
    std::error_code error;
    // This looks at a link itself and not at its target, so a dangling link passes here and the
    // read below decides about it.
    const fs::file_status status = fs::symlink_status(inPath, error);
    if (error || !fs::exists(status))
        return EReadResult::eMissing;
    try
    {
        std::string text;
        const Platform::FileReadStatus read =
            Platform::ReadRegularFile(inPath, Platform::kMaxSettingsFileBytes, text);
        if (read == Platform::FileReadStatus::eMissing)
            return EReadResult::eMissing;
        if (read != Platform::FileReadStatus::eRead)
            throw std::runtime_error(Platform::FileReadStatusText(read));
        // Handed out before parsing, because parse may throw and the caller needs the bytes of
        // just such a file.
        if (outBytes)
            *outBytes = text;
        outDocument = nlohmann::json::parse(text);
        // Filled apart from ioRecord, so a throw in FromJson leaves the caller's values untouched.
        T record;
        JsonData::FromJson(outDocument, record);
        ioRecord = std::move(record);
        return EReadResult::eRead;
    }
    catch (const std::exception& inError)
    {
        TLOG_AT(kPresetCategory, eLogError,
                "[INVALID JSON] The json file is not valid " << inPath << " : " << inError.what());
    }
    return EReadResult::eInvalid;
}

template <typename T>
bool JsonFile<T>::SerializeJsonFile(const std::string& inPath, const T& inRecord)
{
    try
    {
        // The text first: a record that cannot be written (invalid UTF-8) leaves the file alone.
        const std::string text = JsonData::ToJson(inRecord).dump();
        const fs::path path(inPath);
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        if (error)
            throw std::runtime_error("cannot create " + path.parent_path().string() + ": " +
                                     error.message());
        const Files::ReplaceResult result = Files::ReplaceFile(path, text);
        if (result != Files::ReplaceResult::eReplaced)
            throw std::runtime_error(result == Files::ReplaceResult::eRenameFailed
                                         ? "the file could not be replaced"
                                         : "the file could not be written");
        return true;
    }
    catch (const std::exception& inError)
    {
        TLOG_AT(kPresetCategory, eLogError,
                "[INVALID JSON] The json data is not valid " << inPath << " " << inError.what());
    }
    return false;
}

template <typename T> bool JsonFile<T>::WriteFile()
{
    // Without a controller there is no read-only check.
    if (mBrowserController != nullptr &&
        mBrowserController->RefuseEditOfReadOnlyFolder("The change of " + mPath))
        return false;
    if (!mUnreadableKept)
    {
        // The user's unreadable file is kept once, before anything replaces it.
        const std::string bad = mPath + kBadSuffix;
        std::error_code error;
        // The file is still there but its bytes were never obtained, so replacing it would lose
        // them. If it has gone in the meantime, the write goes on.
        if (!mUnreadableBytes && fs::exists(fs::symlink_status(mPath, error)))
        {
            TLOG_AT(kPresetCategory, eLogError,
                    "The unreadable file " << mPath << " is not replaced: it could not be kept");
            return false;
        }
        if (mUnreadableBytes &&
            Files::ReplaceFile(bad, *mUnreadableBytes) != Files::ReplaceResult::eReplaced)
        {
            TLOG_AT(kPresetCategory, eLogError,
                    "The unreadable file " << mPath << " is not replaced: " << bad
                                           << " could not be written");
            return false;
        }
        TLOG_AT(kPresetCategory, eLogWarning,
                "The unreadable file " << mPath << " is kept as " << bad);
        // Set only once the copy has succeeded: a failed attempt is repeated at the next write,
        // and later writes leave the kept copy alone.
        mUnreadableKept = true;
        mUnreadableBytes.reset();
    }
    return SerializeJsonFile(mPath, mRecord);
}

// The member templates are defined in this source file, so a further record type needs its own
// instantiation here to link.
template class JsonFile<JsonData::Tag>;
template class JsonFile<JsonData::Playlist>;
} // namespace Talvesk::JuceTalveskLib
