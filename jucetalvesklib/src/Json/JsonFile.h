#pragma once
// One tag or playlist JSON file bound to its record. The file is the primary copy; the derived
// classes mirror it into the preset database. A file object lives for one operation: it reads
// the file when it is made, the caller changes the record and saves, and the object goes.
//
// Writing never leaves a half-written file: the text goes to a temporary file in the same folder
// that is flushed and renamed over the target. A file that exists but cannot be read is not
// silently replaced: its bytes are kept beside it as "<file>.bad" before the first write.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "jucetalvesklib/src/Json/JsonData.h"

namespace Talvesk::JuceTalveskLib
{
class PresetBrowserController;
class PresetBrowserModel;

template <typename T> class JsonFile
{
public:
    enum class EReadResult
    {
        eMissing,
        eRead,
        // The file exists but is no JSON, lacks a key or holds a wrong type; the record kept
        // the values it had.
        eInvalid,
    };

    // Reads the file at inFullPath (kept in normalised absolute form with "/"); nothing is
    // created.
    JsonFile(PresetBrowserController* inBrowserController, PresetBrowserModel* inModel,
             const std::string& inFullPath);
    virtual ~JsonFile() = default;
    JsonFile(const JsonFile&) = default;
    JsonFile& operator=(const JsonFile&) = default;
    JsonFile(JsonFile&&) = default;
    JsonFile& operator=(JsonFile&&) = default;

    // With inSyncDatabase the database mirror is written first and the file only when that
    // succeeded. False when nothing was written.
    virtual bool Save(bool inSyncDatabase) = 0;
    virtual bool SyncToDatabase() = 0;

    // outDocument is set once the text parsed, even when the record could not be taken from it.
    // outBytes: the file's bytes when it exists and could be read (also when invalid).
    static EReadResult ParseJsonFile(const std::string& inPath, nlohmann::json& outDocument,
                                     T& ioRecord, std::optional<std::string>* outBytes = nullptr);
    // The compact text of the record, through a temporary file renamed over inPath; missing
    // folders are created. False (logged, the old file untouched) on any failure.
    static bool SerializeJsonFile(const std::string& inPath, const T& inRecord);

    T& GetRecord() { return mRecord; }
    const T& GetRecord() const { return mRecord; }
    const std::string& GetName() const { return mName; }
    const std::string& GetPath() const { return mPath; }
    const nlohmann::json& GetDocument() const { return mDocument; }
    // A document was read (the file existed and held JSON).
    bool HasDocument() const { return !mDocument.is_null(); }
    EReadResult GetReadResult() const { return mReadResult; }

protected:
    // SerializeJsonFile of the record at the file's path, keeping an unreadable file aside first.
    bool WriteFile();
    void SetPath(const std::string& inFullPath);

    PresetBrowserController* mBrowserController;
    PresetBrowserModel* mModel;
    std::string mName;
    std::string mPath;
    nlohmann::json mDocument;
    T mRecord;
    EReadResult mReadResult = EReadResult::eMissing;
    // The unreadable file's bytes (none when they could not be read), written to "<file>.bad"
    // before the first write.
    std::optional<std::string> mUnreadableBytes;
    bool mUnreadableKept = true;
};

using TagJsonFile = JsonFile<JsonData::Tag>;
using PlaylistJsonFile = JsonFile<JsonData::Playlist>;
} // namespace Talvesk::JuceTalveskLib
