/*
 * Keeps a tag's record, its Tags_V2 row and its Preset_Tags_V2 links in line with each other.
 * Construction runs Init, which repairs the record and finds or inserts the row, leaving the row's
 * key in mKey for the later database calls. Adding, removing and renaming presets edits the
 * record's list in memory; the links follow when Save is asked to sync. SyncToDatabase then lets
 * CheckPresets normalise the list and rewrites the links, and the file is written last.
 */
#include "jucetalvesklib/src/Json/TagFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/DefaultTagTable.h"
#include "constants/PresetIdentityNames.h"
#include "jucetalvesklib/src/Json/PlaylistShared.h"
#include "jucetalvesklib/src/Json/StoredPaths.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;

const DefaultTagTable::DefaultTag& RequireDefaultTag(const std::string& inName)
{
    // MakePath comes through here while the constructor still evaluates the base class's
    // arguments, so an unknown name throws before the JsonFile part exists.
    const DefaultTagTable::DefaultTag* tag = DefaultTagTable::FindDefaultTag(inName);
    if (tag == nullptr)
    {
        TLOG_AT("init", eLogError, " [TagFile::Init] Failed to init tag " << inName);
        THROW_EXCEPTION("Tag " << inName << " not defined.");
    }
    return *tag;
}

} // namespace

std::string TagFile::MakePath(const std::string& inDatabaseFolder, const std::string& inTagName)
{
    RequireDefaultTag(inTagName);
    return inDatabaseFolder + "/" + std::string(PresetIdentityNames::kSharedName) + "/" +
           std::string(PresetIdentityNames::kTagsName) + "/" + inTagName + ".json";
}

TagFile::TagFile(const std::string& inTagName, PresetBrowserController& inBrowserController)
    : JsonFile(&inBrowserController, &inBrowserController.GetModel(),
               MakePath(inBrowserController.GetModel().GetDatabaseFolder(), inTagName)),
      mBrowser(inBrowserController)
{
    Init();
}

void TagFile::Init()
{
    const DefaultTagTable::DefaultTag& tag = RequireDefaultTag(mName);
    // A missing document, another tag's name, or an empty display name or colour brings the
    // default record back.
    if (!HasDocument() || mRecord.name != mName || mRecord.display_name.empty() ||
        mRecord.color.empty())
    {
        if (HasDocument())
            TLOG_AT("init", eLogWarning,
                    "Tag file " << mPath << " reset to the default tag, its presets kept");
        // The presets are moved out before the record is overwritten and moved back after it, so a
        // reset costs only the tag's own attributes.
        std::vector<JsonData::TagPreset> presets = std::move(mRecord.presets);
        mRecord = DefaultTagTable::MakeTag(tag);
        mRecord.presets = std::move(presets);
    }
    mRecord.version = 1;
    // The colour comes from the default table at each start, so a different colour in the file
    // does not last.
    mRecord.color = std::string(tag.mColor);
    mKey = mModel->GetTagKey(mName);
    if (mKey.empty())
    {
        mModel->InsertTag(mName, mRecord.display_name, mRecord.idx, mRecord.show_in_menu,
                          mRecord.color);
        // The insert returns no key, so the new row is looked up again; the later updates and
        // links need it.
        mKey = mModel->GetTagKey(mName);
    }
    else
        mModel->UpdateTag(mKey, mName, mRecord.display_name, mRecord.idx, mRecord.show_in_menu,
                          mRecord.color);
}

void TagFile::AddPreset(const std::string& inFullPath)
{
    const std::string stored = mModel->MakeRelativePresetPath(inFullPath);
    if (stored.empty())
        return;
    auto& presets = mRecord.presets;
    // Entries are matched by stored path, and a preset already in the tag keeps its first date.
    if (std::any_of(presets.begin(), presets.end(),
                    [&](const JsonData::TagPreset& inPreset) { return inPreset.path == stored; }))
        return;
    const bool wasEmpty = presets.empty();
    // The clock value is raised to at least 0 before the cast, since -1 would become
    // 18446744073709551615 as an unsigned number.
    presets.push_back({fs::path(stored).filename().string(), stored,
                       static_cast<uint64_t>(std::max<int64_t>(mModel->Now(), 0))});
    // A hidden tag shows itself with its first preset.
    if (wasEmpty && !mRecord.show_in_menu)
    {
        mModel->SetTagShowInMenu(mKey, true);
        mRecord.show_in_menu = true;
    }
}

void TagFile::RemovePreset(const std::string& inFullPath)
{
    const std::string stored = mModel->MakeRelativePresetPath(inFullPath);
    if (stored.empty())
        return;
    auto& presets = mRecord.presets;
    presets.erase(std::remove_if(presets.begin(), presets.end(),
                                 [&](const JsonData::TagPreset& inPreset)
                                 { return inPreset.path == stored; }),
                  presets.end());
}

void TagFile::ReplacePresetPath(const std::string& inOldFullPath, const std::string& inNewFullPath)
{
    const std::string oldStored = mModel->MakeRelativePresetPath(inOldFullPath);
    const std::string newStored = mModel->MakeRelativePresetPath(inNewFullPath);
    if (oldStored.empty() || newStored.empty())
        return;
    auto& presets = mRecord.presets;
    if (std::any_of(presets.begin(), presets.end(),
                    [&](const JsonData::TagPreset& inPreset)
                    { return inPreset.path == newStored; }))
    {
        RemovePreset(inOldFullPath);
        return;
    }
    // Only the path is rewritten; the entry keeps its date and its place in the list.
    for (JsonData::TagPreset& preset : presets)
        if (preset.path == oldStored)
            preset.path = newStored;
}

bool TagFile::SetDisplayName(const std::string& inDisplayName)
{
    int64_t key = 0;
    // mKey is text while the statement binds a number; without a readable key neither the row nor
    // the record changes.
    if (!ParseKeyText(mKey, key))
        return false;
    SqlStatement statement("UPDATE Tags_V2 SET display_name = ");
    statement.Bind(inDisplayName) << " WHERE key_id = ";
    statement.Bind(key);
    if (mModel->GetDatabase().execute(statement) != 0)
        return false;
    mRecord.display_name = inDisplayName;
    return true;
}

std::map<std::string, std::string> TagFile::CheckPresets()
{
    std::map<std::string, std::string> keys;
    const std::string& folder = mModel->GetDatabaseFolder();
    std::vector<JsonData::TagPreset> kept;
    for (JsonData::TagPreset& preset : mRecord.presets)
    {
        std::string full;
        std::string stored;
        if (!ResolveStoredPath(folder, preset.path, full, stored))
        {
            TLOG_AT("GUI", eLogError,
                    "[TagFile::CheckPresets] Preset path outside the presets folder dropped : "
                        << preset.path);
            continue;
        }
        // Looked up before the file test because both outcomes need it: a present file records the
        // key, a missing one uses it to delete the row.
        const std::string key = mModel->GetPresetKeyFromPath(full);
        std::error_code error;
        // The entry takes the normalised form, the same text that indexes the map, so
        // SyncToDatabase can find it by preset.path.
        preset.path = stored;
        // The overload with an error code answers false instead of throwing, so a file that cannot
        // be examined is treated as missing.
        if (fs::is_regular_file(full, error))
            keys[stored] = key;
        else
        {
            // A file missing for now (a disk not mounted yet, a sync that comes late) keeps its
            // place in the tag; only its stale row goes.
            TLOG_AT("GUI", eLogWarning,
                    "[TagFile::CheckPresets] Couldn't find preset file, kept in the tag : "
                        << preset.path);
            if (!key.empty())
                mBrowser.DeletePreset(key, full);
        }
        kept.push_back(std::move(preset));
    }
    mRecord.presets = std::move(kept);
    return keys;
}

bool TagFile::SyncToDatabase()
{
    // This comes first because it rewrites the paths looked up below, and its own row deletions
    // happen before the transaction opens.
    const std::map<std::string, std::string> keys = CheckPresets();
    int64_t tagKey = 0;
    if (!ParseKeyText(mKey, tagKey))
    {
        TLOG_AT("init", eLogError, "Tag " << mName << " has no database row");
        return false;
    }
    Database& database = mModel->GetDatabase();
    // The delete and all the inserts belong to one transaction; each early return below leaves
    // without calling Commit.
    ScopedTransaction transaction(database);
    // The links are rebuilt from nothing, so a preset taken out of the record loses its link
    // without being tracked.
    if (database.execute(
            SqlStatement("DELETE FROM Preset_Tags_V2 WHERE tag_key = ").Bind(tagKey)) != 0)
        return false;
    std::vector<std::pair<int64_t, std::string>> rows;
    for (const JsonData::TagPreset& preset : mRecord.presets)
    {
        // An entry whose file is missing is not in the map: it gets no link now but stays in the
        // record for a later sync.
        const auto found = keys.find(preset.path);
        int64_t presetKey = 0;
        if (found != keys.end() && ParseKeyText(found->second, presetKey))
            rows.emplace_back(presetKey, std::to_string(preset.date_added));
    }
    // One preset tagged under two spellings of its path gets one link.
    std::sort(rows.begin(), rows.end(),
              [](const auto& inA, const auto& inB) { return inA.first < inB.first; });
    // std::unique drops only neighbours and so depends on the sort: keys 7, 3, 7 become 3, 7, 7
    // and then 3, 7.
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const auto& inA, const auto& inB) { return inA.first == inB.first; }),
               rows.end());
    // 1200 rows go out as statements of 500, 500 and 200. At three values a row, a full statement
    // binds 1500. With no rows, no insert is sent.
    for (size_t first = 0; first < rows.size(); first += kRowsPerInsert)
    {
        SqlStatement insert("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES ");
        for (size_t i = first; i < std::min(rows.size(), first + kRowsPerInsert); ++i)
        {
            insert << (i == first ? "(" : ", (");
            insert.Bind(rows[i].first) << ", ";
            insert.Bind(tagKey) << ", ";
            insert.Bind(rows[i].second) << ")";
        }
        if (database.execute(insert) != 0)
            return false;
    }
    // A Commit that returns false counts as a failure only when this object had begun a
    // transaction.
    return transaction.Commit() || !transaction.HasBegun();
}

bool TagFile::Save(bool inSyncDatabase)
{
    // The database goes first: when it refuses the rows, the file on disk stays as it was.
    if (inSyncDatabase && !SyncToDatabase())
    {
        TLOG_AT("init", eLogError, "Tag " << mName << " not saved: its database rows were refused");
        return false;
    }
    return WriteFile();
}
} // namespace Talvesk::JuceTalveskLib
