#pragma once
// One of the seven colour tags: "<database folder>/Shared/Tags/<name>.json", mirrored into the
// Tags_V2 row of the tag and its Preset_Tags_V2 links. Only the default tags exist; the user may
// change a tag's display name, whether menus offer it and which presets carry it.
#include <map>
#include <string>

#include "jucetalvesklib/src/Json/JsonFile.h"

namespace Talvesk::JuceTalveskLib
{
class TagFile : public JsonFile<JsonData::Tag>
{
public:
    // Reads the tag's file and brings its Tags_V2 row in line with it. Throws CException (logged)
    // for a name that is no default tag, before anything is read or written.
    TagFile(const std::string& inTagName, PresetBrowserController& inBrowserController);

    // The file's path for a default tag's name below inDatabaseFolder.
    static std::string MakePath(const std::string& inDatabaseFolder, const std::string& inTagName);

    const std::string& GetKey() const { return mKey; }

    // Full paths of preset files; a path outside the database folder is refused (logged).
    void AddPreset(const std::string& inFullPath);
    void RemovePreset(const std::string& inFullPath);
    void ReplacePresetPath(const std::string& inOldFullPath, const std::string& inNewFullPath);
    // The Tags_V2 row first (the name bound); the record follows only when the row took it
    // (display names are unique). The caller writes the file.
    bool SetDisplayName(const std::string& inDisplayName);
    // Stored path to preset key text of every entry whose file is there; an entry whose file is
    // missing stays (its stale row goes), one whose path leaves the database folder is dropped.
    std::map<std::string, std::string> CheckPresets();

    bool SyncToDatabase() override;
    bool Save(bool inSyncDatabase) override;

private:
    void Init();

    PresetBrowserController& mBrowser;
    std::string mKey;
};
} // namespace Talvesk::JuceTalveskLib
