/*
 * Finds a preset's database key and reads, changes and restores the characteristics linked to its
 * presets. FindPresetKey comes first: it fills mInfo, whose key list the reading and saving
 * methods work from. Saving keeps each preset's earlier characteristics in mPrevious under its key
 * text, and restoring writes them back from there. Both write through LinkAll inside a
 * transaction, and each save replaces the snapshot of the one before.
 */
#include "jucetalvesklib/src/PresetBrowser/PresetInfoModel.h"

#include <algorithm>

#include "basictools/log/CLog.h"
#include "constants/PresetInfoQueries.h"
#include "jucetalvesklib/src/PresetBrowser/Database.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Texts that do not parse are dropped, so the result can be shorter than the input and its
// positions need not match those in mKeys.
std::vector<int64_t> InfoModelKeys(const std::vector<std::string>& inTexts)
{
    std::vector<int64_t> keys;
    for (const std::string& text : inTexts)
        if (int64_t key = 0; ParseKeyText(text, key))
            keys.push_back(key);
    return keys;
}
} // namespace

PresetInfoModel::PresetInfoModel(PresetBrowserController& ioController, IPresetManager& ioManager)
    : mController(ioController), mManager(ioManager)
{
}

// Looks the preset up by path and name when a path is known, otherwise by bank, instrument, name
// and the factory and hidden flags. It returns true even when no row matches; whether a key was
// found shows only in mInfo.mKeys.
bool PresetInfoModel::FindPresetKey(const PresetSaveInfo& inInfo)
{
    mInfo = inInfo;
    SqlStatement statement;
    if (!mInfo.mFilePath.empty())
    {
        statement << "SELECT pi.key_id FROM Preset_Id pi WHERE pi.file_path = ";
        statement.Bind(MakeComparablePath(mInfo.mFilePath, true)) << " AND pi.name = ";
        statement.Bind(mInfo.mName);
    }
    else
    {
        int64_t instrument = 0;
        // Set explicitly so that the query gets a defined number when the key text cannot be
        // parsed.
        if (!ParseKeyText(mInfo.mInstrumentKey, instrument))
            instrument = -1;
        statement << "SELECT pi.key_id FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack "
                     "INNER JOIN Instruments i ON i.key_id = pi.instrument_key WHERE p.name = ";
        // The instrument may be the preset's own or that of either part. The parentheses matter:
        // AND binds tighter than OR in SQL, so without them a matching part would bypass the other
        // conditions.
        statement.Bind(mInfo.mBankName) << " AND (i.key_id = ";
        statement.Bind(instrument) << " OR pi.instrument_key_part1 = ";
        statement.Bind(instrument) << " OR pi.instrument_key_part2 = ";
        statement.Bind(instrument) << ") AND pi.name = ";
        statement.Bind(mInfo.mName)
            << " AND p.factory = " << (mInfo.mIsFactory ? "1" : "0")
            << " AND pi.hide_in_browser = " << (mInfo.mIsHidden ? "1" : "0");
    }
    const std::string key = mController.GetModel().GetDatabase().queryText(statement);
    // Appended, so keys that came with inInfo stay in front. Keys from an earlier call are gone,
    // since mInfo was replaced above.
    if (!key.empty())
        mInfo.mKeys.push_back(key);
    return true;
}

// Adds names to outMap by type without clearing it first. An index within mKeys reads that preset
// alone; one outside it, such as -1, reads them all.
void PresetInfoModel::GetCharacteristics(Characteristics& outMap, int32_t inIndex)
{
    std::vector<std::string> chosen = mInfo.mKeys;
    if (inIndex >= 0 && static_cast<size_t>(inIndex) < mInfo.mKeys.size())
        chosen = {mInfo.mKeys[static_cast<size_t>(inIndex)]};
    const std::vector<int64_t> keys = InfoModelKeys(chosen);
    // Without a usable key the query's list would be empty, so outMap is left as it was.
    if (keys.empty())
        return;
    SqlStatement statement(PresetInfoQueries::kPresetCharacteristicsQuery);
    statement << "(";
    statement.BindList(keys) << ") ORDER BY c.name ASC";
    mController.GetModel().GetDatabase().execute(
        statement,
        [&](int inColumns, char** inValues, char**)
        {
            // The first column is the name and the second the type it is filed under; rows with a
            // NULL in either are skipped.
            if (inColumns >= 2 && inValues[0] != nullptr && inValues[1] != nullptr)
                outMap[inValues[1]].emplace_back(inValues[0]);
            return 0;
        });
}

// For one preset inChosen becomes its whole set. For several, each keeps its own set, changed only
// by the toggles: Bass and Warm with Warm off and Bright on become Bass and Bright. False means
// nothing was committed.
bool PresetInfoModel::SaveCharacteristics(const Characteristics& inChosen, const Toggles& inToggles)
{
    mPrevious.clear();
    if (mInfo.mKeys.empty())
        return false;
    PresetBrowserModel& model = mController.GetModel();
    Characteristics added = inChosen;
    for (const auto& [type, entries] : inToggles)
        for (const auto& [name, selected] : entries)
            if (selected)
                added[type].push_back(name);
    std::vector<std::pair<int64_t, Characteristics>> links;
    for (size_t index = 0; index < mInfo.mKeys.size(); ++index)
    {
        int64_t key = 0;
        if (!ParseKeyText(mInfo.mKeys[index], key))
            continue;
        Characteristics before;
        // The index is the position in mKeys, so this reads the one preset whose snapshot is
        // stored next.
        GetCharacteristics(before, static_cast<int32_t>(index));
        mPrevious[mInfo.mKeys[index]] = before;
        if (mInfo.mKeys.size() == 1)
        {
            links.emplace_back(key, inChosen);
            continue;
        }
        Characteristics after;
        for (const auto& [type, names] : before)
        {
            const auto toggled = inToggles.find(type);
            for (const std::string& name : names)
            {
                // Only an entry explicitly switched off under the same type removes a name; names
                // the toggles do not mention stay.
                const bool deselected =
                    toggled != inToggles.end() &&
                    std::any_of(toggled->second.begin(), toggled->second.end(),
                                [&](const auto& inEntry)
                                { return inEntry.first == name && !inEntry.second; });
                if (!deselected)
                    after[type].push_back(name);
            }
        }
        for (const auto& [type, entries] : inToggles)
            for (const auto& [name, selected] : entries)
            {
                std::vector<std::string>& names = after[type];
                // The search keeps a name the preset already has from being listed twice.
                if (selected && std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(name);
            }
        links.emplace_back(key, std::move(after));
    }
    if (links.empty())
        return false;
    Database& database = model.GetDatabase();
    ScopedTransaction transaction(database);
    if (!transaction.HasBegun())
    {
        TLOG("preset", eLogError, "Characteristics not saved: no transaction could begin");
        return false;
    }
    // Must precede LinkAll, which loads the characteristic keys once at its start and would not
    // have names inserted later.
    model.InsertCharacteristics(added);
    if (!LinkAll(links) || !transaction.Commit())
    {
        TLOG("preset", eLogError, "Characteristics not saved: the transaction did not commit");
        // The new links were not committed, so the snapshot is dropped and a later restore finds
        // nothing to write.
        mPrevious.clear();
        return false;
    }
    return true;
}

// Takes key texts as they appear in mKeys and skips those without a snapshot. Having nothing to
// restore counts as success. The snapshot is kept, so the call can be repeated.
bool PresetInfoModel::RestoreCharacteristics(const std::vector<std::string>& inKeys)
{
    std::vector<std::pair<int64_t, Characteristics>> links;
    for (const std::string& text : inKeys)
        if (const auto found = mPrevious.find(text); found != mPrevious.end())
            if (int64_t key = 0; ParseKeyText(text, key))
                links.emplace_back(key, found->second);
    if (links.empty())
        return true;
    ScopedTransaction transaction(mController.GetModel().GetDatabase());
    // The order of the tests matters: no links are written unless the transaction began, and no
    // commit is tried unless linking succeeded.
    return transaction.HasBegun() && LinkAll(links) && transaction.Commit();
}

// Expects the caller to have begun a transaction. The key cache is loaded once and shared by all
// the presets.
bool PresetInfoModel::LinkAll(const std::vector<std::pair<int64_t, Characteristics>>& inLinks)
{
    PresetBrowserModel& model = mController.GetModel();
    CharacteristicKeyCache cache = model.GetCharacteristicsWithTypes();
    for (const auto& [key, map] : inLinks)
        model.LinkPresetToCharacteristics(map, key, cache);
    return true;
}
} // namespace Talvesk::JuceTalveskLib
