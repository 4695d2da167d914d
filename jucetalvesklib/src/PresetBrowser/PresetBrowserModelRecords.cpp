// The rows of one preset and the batched lookup inserts of the population.
#include <algorithm>
#include <filesystem>
#include <list>
#include <optional>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserModel.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;

// Rows per multi-row statement: far below SQLite's limit of bound values.
constexpr size_t kRowsPerStatement = 400;
// Keys per IN list.
constexpr size_t kKeysPerStatement = 500;

std::string CatalogueShortName(uint32_t inKey)
{
    return GetCatalogueName(static_cast<int32_t>(inKey));
}

// An instrument that is not in the catalogue gives 0, so its row can still be written.
int32_t CatalogueGeneration(uint32_t inKey)
{
    const InstrumentCatalogueRow* row = GetCatalogueRow(static_cast<int32_t>(inKey));
    return row ? row->mGeneration : 0;
}

int32_t CatalogueCategory(uint32_t inKey)
{
    const InstrumentCatalogueRow* row = GetCatalogueRow(static_cast<int32_t>(inKey));
    return row ? row->mKind : 0;
}

// The lists come in the key order of the map, and an empty set still yields an empty list.
// InsertCharacteristicLists pairs types and lists by position, so dropping an entry here would
// shift every later list to the wrong type.
std::vector<std::vector<std::string>>
SortedLists(const std::map<std::string, std::set<std::string>>& inMap)
{
    std::vector<std::vector<std::string>> lists;
    for (const auto& [type, names] : inMap)
        lists.emplace_back(names.begin(), names.end());
    return lists;
}
} // namespace

// Writes the rows in batches of kRowsPerStatement: 900 rows become statements of 400, 400 and 100.
// The head has to end with VALUES, and each row has to have as many values as the head names
// columns. No rows means no statement. The batches are separate statements, so a caller that wants
// all or nothing has to hold a transaction.
void PresetBrowserModel::InsertRows(std::string_view inHead,
                                    const std::vector<std::vector<SqlValue>>& inRows)
{
    for (size_t first = 0; first < inRows.size(); first += kRowsPerStatement)
    {
        const size_t last = std::min(inRows.size(), first + kRowsPerStatement);
        SqlParams params;
        std::string text(inHead);
        for (size_t row = first; row < last; ++row)
        {
            // Two rows of two columns give "(?, ?), (?, ?)". The values are pushed in the same
            // order as the question marks, which is what ties them together.
            text += row == first ? "(" : ", (";
            for (size_t column = 0; column < inRows[row].size(); ++column)
            {
                text += column == 0 ? "?" : ", ?";
                params.push_back(inRows[row][column]);
            }
            text += ")";
        }
        mDatabase.executeBound(text, params);
    }
}

// --- Single lookup rows ----------------------------------------------------------------------

int32_t PresetBrowserModel::GetOrInsertPack(const std::string& inName, bool inFactory)
{
    // An empty name has no row and gives 0, the same value the preset row then stores as its key.
    if (inName.empty())
        return 0;
    const int64_t factory = inFactory ? 1 : 0;
    // Where the bank is already stored the insert is ignored, and the read after it finds the key
    // in both cases. Reading back by name avoids relying on the last inserted row, which an
    // ignored insert does not set.
    mDatabase.execute(
        SqlStatement("INSERT OR IGNORE INTO Packs (name, factory) VALUES (").Bind(inName)
        << ", " << (inFactory ? "1" : "0") << ")");
    SqlStatement read("SELECT key_id FROM Packs WHERE name = ");
    read.Bind(inName) << " AND factory = ";
    read.Bind(factory);
    return mDatabase.queryInt(read);
}

namespace
{
// Shared by the tables that have just a name to look up. The table name becomes part of the SQL
// text, since SQLite cannot bind one, so it has to be a fixed name from the code; the name looked
// for is bound.
int32_t GetOrInsertName(Database& ioDatabase, const std::string& inTable, const std::string& inName)
{
    if (inName.empty())
        return 0;
    ioDatabase.execute(
        SqlStatement("INSERT OR IGNORE INTO " + inTable + " (name) VALUES (").Bind(inName) << ")");
    return ioDatabase.queryInt(
        SqlStatement("SELECT key_id FROM " + inTable + " WHERE name = ").Bind(inName));
}
} // namespace

int32_t PresetBrowserModel::GetOrInsertSoundDesigner(const std::string& inName)
{
    return GetOrInsertName(mDatabase, "Sound_Designers", inName);
}

int32_t PresetBrowserModel::GetOrInsertArtist(const std::string& inName)
{
    return GetOrInsertName(mDatabase, "Artists", inName);
}

int32_t PresetBrowserModel::GetOrInsertTypeV2(const std::string& inName)
{
    return GetOrInsertName(mDatabase, "Types_V2", inName);
}

// The type has to be stored already, because it is looked up here and not created;
// AddOrUpdatePreset therefore inserts the type first. An unknown type gives 0. An empty subtype is
// accepted and gets a row of its own with an empty name, which GetSubtypeNames leaves out of its
// list.
int32_t PresetBrowserModel::GetOrInsertSubtypeV2(const std::string& inSubtype,
                                                 const std::string& inType)
{
    if (inType.empty())
        return 0;
    const std::string typeKey = GetTypeKey(inType);
    int64_t type = 0;
    if (!ParseKeyText(typeKey, type))
        return 0;
    mDatabase.execute(
        SqlStatement("INSERT OR IGNORE INTO Subtypes_V2 (name, type_key) VALUES (").Bind(inSubtype)
        << ", " << typeKey << ")");
    SqlStatement read("SELECT key_id FROM Subtypes_V2 WHERE name = ");
    read.Bind(inSubtype) << " AND type_key = " << typeKey;
    return mDatabase.queryInt(read);
}

// --- Batched lookup inserts ------------------------------------------------------------------

void PresetBrowserModel::InsertPacks(const std::set<std::pair<std::string, bool>>& inPacks)
{
    // The set holds pairs, so a user bank and a factory bank of one name make two rows.
    std::vector<std::vector<SqlValue>> rows;
    for (const auto& [name, factory] : inPacks)
        rows.push_back({name, int64_t{factory ? 1 : 0}});
    InsertRows("INSERT OR IGNORE INTO Packs (name,factory) VALUES ", rows);
}

namespace
{
// Turns names into the one-column rows that InsertRows expects.
std::vector<std::vector<SqlValue>> NameRows(const std::set<std::string>& inNames)
{
    std::vector<std::vector<SqlValue>> rows;
    rows.reserve(inNames.size());
    for (const std::string& name : inNames)
        rows.push_back({name});
    return rows;
}
} // namespace

void PresetBrowserModel::InsertSoundDesigners(const std::set<std::string>& inNames)
{
    InsertRows("INSERT OR IGNORE INTO Sound_Designers (name) VALUES ", NameRows(inNames));
}

// Removes the empty name from the caller's own set before inserting, so the caller sees that
// change. It matches GetOrInsertArtist, which creates no row for an empty name either.
void PresetBrowserModel::InsertArtists(std::set<std::string>& ioNames)
{
    ioNames.erase(std::string());
    InsertRows("INSERT OR IGNORE INTO Artists (name) VALUES ", NameRows(ioNames));
}

// Has to run before InsertSubtypesV2, which looks the types up and skips those it cannot find.
void PresetBrowserModel::InsertTypesV2(const std::set<std::string>& inNames)
{
    InsertRows("INSERT OR IGNORE INTO Types_V2 (name) VALUES ", NameRows(inNames));
}

void PresetBrowserModel::InsertTypes(const std::set<std::string>& inNames)
{
    InsertRows("INSERT OR IGNORE INTO Types (name) VALUES ", NameRows(inNames));
}

// The type keys are looked up once per type, then the subtypes of all types go in together. With
// Bass stored under key 3, {Bass: {Sub, Acid}} gives the rows (Acid, 3) and (Sub, 3).
void PresetBrowserModel::InsertSubtypesV2(
    const std::map<std::string, std::set<std::string>>& inSubtypesByType)
{
    std::vector<std::vector<SqlValue>> rows;
    for (const auto& [type, subtypes] : inSubtypesByType)
    {
        int64_t typeKey = 0;
        // A type without a key is logged and passed over, and the subtypes of the other types are
        // still inserted.
        if (!ParseKeyText(GetTypeKey(type), typeKey))
        {
            TLOG(kDatabaseLogCategory, eLogError,
                 "Subtypes of the unknown type " << type << " not inserted");
            continue;
        }
        for (const std::string& subtype : subtypes)
            rows.push_back({subtype, typeKey});
    }
    InsertRows("INSERT OR IGNORE INTO Subtypes_V2 (name,type_key) VALUES ", rows);
}

// Writes the catalogue's present names and numbers over a stored row of the same key, unlike
// InsertInstruments, which leaves a stored row alone. Key 0 stands for no instrument, as for a
// preset without parts, and writes nothing.
void PresetBrowserModel::InsertOrReplaceInstrument(uint32_t inKey)
{
    if (inKey == 0)
        return;
    SqlStatement statement("INSERT OR REPLACE INTO Instruments (key_id, name, display_name, "
                           "version, category_id) VALUES (");
    statement.Bind(int64_t{inKey}) << ", ";
    statement.Bind(CatalogueShortName(inKey)) << ", ";
    statement.Bind(GetInstrumentName(static_cast<int32_t>(inKey))) << ", ";
    statement.Bind(std::to_string(CatalogueGeneration(inKey))) << ", ";
    statement.Bind(int64_t{CatalogueCategory(inKey)}) << ")";
    mDatabase.execute(statement);
}

// Inserts the instruments that are not stored yet and then makes sure that their variations are
// stored. The variations need this step because the other callers of GetVariationKey here look a
// variation up without creating it.
void PresetBrowserModel::InsertInstruments(const std::set<uint32_t>& inKeys)
{
    if (inKeys.empty())
        return;
    std::vector<std::vector<SqlValue>> rows;
    for (const uint32_t key : inKeys)
        rows.push_back({int64_t{key}, CatalogueShortName(key),
                        GetInstrumentName(static_cast<int32_t>(key)),
                        int64_t{CatalogueGeneration(key)}, int64_t{CatalogueCategory(key)}});
    InsertRows("INSERT OR IGNORE INTO Instruments (key_id, name, display_name, version, "
               "category_id) VALUES ",
               rows);
    // An instrument without a variation list gets one variation at index 0, named after itself.
    // One with three names gets the indices 0, 1 and 2. The returned keys are not needed here.
    for (const uint32_t key : inKeys)
    {
        const PresetVocabulary::VariationRow* variations =
            PresetVocabulary::FindVariationRow(static_cast<int32_t>(key));
        if (!variations)
            GetVariationKey(0, key, true);
        else
            for (size_t i = 0; i < variations->mNames.size(); ++i)
                GetVariationKey(static_cast<int32_t>(i), key, true);
    }
    DeleteUnreferencedRows("Variations", "key_id", "Instruments", "", "instrument_id");
}

// Finds the key of a variation by instrument and index. Without inCreate it reads only and gives 0
// when nothing is stored. With inCreate it also renames a stored row whose name has changed or
// inserts a missing one; after an insert it returns 0, so the key of a new row takes a second
// call.
int32_t PresetBrowserModel::GetVariationKey(int32_t inIndex, uint32_t inInstrumentKey,
                                            bool inCreate)
{
    std::string name = CatalogueShortName(inInstrumentKey);
    std::string display = GetInstrumentName(static_cast<int32_t>(inInstrumentKey));
    int32_t index = inIndex;
    if (const PresetVocabulary::VariationRow* variations =
            PresetVocabulary::FindVariationRow(static_cast<int32_t>(inInstrumentKey)))
    {
        // With three names, the indices -1 and 3 both end here and return 1 without a query.
        if (index < 0 || index >= static_cast<int32_t>(variations->mNames.size()))
            return 1;
        // A listed variation uses its own name for both texts, in place of the instrument's short
        // and full name set above. An instrument without a list keeps those, and its index is
        // forced to 0 whatever the caller passed.
        name = display = variations->mNames[static_cast<size_t>(index)];
    }
    else
        index = 0;

    int32_t key = 0;
    std::string stored;
    bool found = false;
    SqlStatement read("SELECT key_id,name FROM Variations WHERE variation_idx = ");
    read.Bind(int64_t{index}) << " AND instrument_id = ";
    read.Bind(int64_t{inInstrumentKey});
    // found is kept apart from key, because it decides between update and insert below, and a key
    // of 0 would not tell whether a row was there.
    mDatabase.execute(read,
                      [&](int inColumns, char** inValues, char**)
                      {
                          if (inColumns != 2)
                              return 0;
                          key = inValues[0] ? std::atoi(inValues[0]) : 0;
                          stored = inValues[1] ? inValues[1] : "";
                          found = true;
                          return 0;
                      });
    if (!inCreate)
        return key;
    // The stored row is renamed in place, so the presets that hold its key keep their variation.
    // An unchanged name costs no write.
    if (found)
    {
        if (stored != name)
        {
            SqlStatement update("UPDATE Variations SET name=");
            update.Bind(name) << ", display_name=";
            update.Bind(display) << " WHERE key_id=";
            update.Bind(int64_t{key});
            mDatabase.execute(update);
        }
        return key;
    }
    SqlStatement insert("INSERT OR IGNORE INTO Variations (name, display_name, variation_idx, "
                        "instrument_id) VALUES (");
    insert.Bind(name) << ", ";
    insert.Bind(display) << ", ";
    insert.Bind(int64_t{index}) << ", ";
    insert.Bind(int64_t{inInstrumentKey}) << ")";
    mDatabase.execute(insert);
    return 0;
}

// --- Characteristics -------------------------------------------------------------------------

std::string PresetBrowserModel::GetCharacteristicTypeKey(const std::string& inName)
{
    // The key is text and is empty when the type is not stored, which is what
    // InsertCharacteristicLists tests before it adds a type.
    if (inName.empty())
        return {};
    return mDatabase.queryText(
        SqlStatement("SELECT key_id FROM Characteristics_Types WHERE name = ").Bind(inName));
}

namespace
{
// Types in name order, names in list order; the first type of a name keeps it.
void InsertCharacteristicLists(PresetBrowserModel& ioModel, Database& ioDatabase,
                               const std::vector<std::string>& inTypes,
                               const std::vector<std::vector<std::string>>& inLists,
                               std::vector<std::vector<SqlValue>>& outRows)
{
    // inTypes and inLists run in parallel, so both need the same length and order. Missing types
    // are inserted at once, since their keys are needed for the rows; the names are only collected
    // in outRows, and the caller inserts them.
    for (size_t i = 0; i < inTypes.size(); ++i)
    {
        // A type without names is passed over before the lookup, so it does not get a row in
        // Characteristics_Types.
        if (inLists[i].empty())
            continue;
        std::string key = ioModel.GetCharacteristicTypeKey(inTypes[i]);
        if (key.empty())
        {
            ioDatabase.executeBound("INSERT OR IGNORE INTO Characteristics_Types (name) VALUES (?)",
                                    {inTypes[i]});
            // Read again after the insert, as the first read found nothing and the new key is
            // known to the database alone.
            key = ioModel.GetCharacteristicTypeKey(inTypes[i]);
        }
        int64_t typeKey = 0;
        if (!ParseKeyText(key, typeKey))
            continue;
        for (const std::string& name : inLists[i])
            outRows.push_back({name, typeKey});
    }
}
} // namespace

// Splits the map into the two parallel lists in one loop, so that position i of both belongs to
// the same type.
void PresetBrowserModel::InsertCharacteristics(
    const std::map<std::string, std::vector<std::string>>& inMap)
{
    std::vector<std::string> types;
    std::vector<std::vector<std::string>> lists;
    for (const auto& [type, names] : inMap)
    {
        types.push_back(type);
        lists.push_back(names);
    }
    std::vector<std::vector<SqlValue>> rows;
    InsertCharacteristicLists(*this, mDatabase, types, lists, rows);
    InsertRows("INSERT OR IGNORE INTO Characteristics (name, type_key) VALUES ", rows);
}

void PresetBrowserModel::InsertCollectedCharacteristics(
    const std::map<std::string, std::set<std::string>>& inMap)
{
    std::vector<std::string> types;
    for (const auto& [type, names] : inMap)
        types.push_back(type);
    std::vector<std::vector<SqlValue>> rows;
    // types and SortedLists both walk the same map in key order, which keeps each list beside its
    // type.
    InsertCharacteristicLists(*this, mDatabase, types, SortedLists(inMap), rows);
    InsertRows("INSERT OR IGNORE INTO Characteristics (name, type_key) VALUES ", rows);
}

// Replaces the links of one preset. The old ones go first, so an empty map leaves the preset
// without links. The names have to be inserted before the cache is loaded, because a pair that is
// not in the cache is not looked up in the database.
void PresetBrowserModel::LinkPresetToCharacteristics(
    const std::map<std::string, std::vector<std::string>>& inMap, int64_t inPresetKey,
    CharacteristicKeyCache& ioCache)
{
    mDatabase.execute(
        SqlStatement("DELETE FROM Preset_Characteristics WHERE preset_key = ").Bind(inPresetKey));
    std::vector<std::vector<SqlValue>> rows;
    bool reported = false;
    for (const auto& entry : inMap)
        for (const std::string& name : entry.second)
        {
            const std::string& type = entry.first;
            // The brackets add a missing pair to the cache with the key 0, so the cache cannot be
            // const, and the pair goes on giving 0 until someone sets its key.
            const int32_t key = ioCache[{name, type}];
            if (key == 0)
            {
                // Only this name stays unlinked; the preset keeps every link that is known.
                if (!reported)
                    CLog::ConditionFailedWith(
                        "characteristic key", __LINE__, __FILE__, kDatabaseLogCategory,
                        [&](std::ostream& ioText) {
                            ioText << "Some characteristics are missing in the database (" << type
                                   << ": " << name << ")";
                        });
                // One message per call is enough: with three unknown names the first is reported
                // and all three are skipped.
                reported = true;
                continue;
            }
            rows.push_back({inPresetKey, int64_t{key}});
        }
    InsertRows("INSERT OR IGNORE INTO Preset_Characteristics (preset_key, characteristic_key) "
               "VALUES ",
               rows);
}

// --- The preset row --------------------------------------------------------------------------

int64_t PresetBrowserModel::InsertOrReplacePresetId(const PresetDataId& inId,
                                                    const PresetRowKeys& inKeys,
                                                    const std::string& inFilePath,
                                                    uint64_t inTimeLastSave, bool inHidden)
{
    // The comparable path is what the upsert below recognises a file by. AddOrUpdatePreset passes
    // a path that has already been converted, so converting a second time has to leave it
    // unchanged.
    const std::string path = MakeComparablePath(inFilePath, true);
    static constexpr const char* kColumns[] = {"name",
                                               "type",
                                               "type_v2",
                                               "subtype_v2",
                                               "instrument_key",
                                               "sound_designer",
                                               "artist",
                                               "pack",
                                               "instrument_variation_key_id",
                                               "file_path",
                                               "time_last_save",
                                               "comment",
                                               "mode",
                                               "instrument_key_part1",
                                               "instrument_key_part2",
                                               "instrument_variation_part1_key_id",
                                               "instrument_variation_part2_key_id",
                                               "instrument_version",
                                               "instrument_version_part1",
                                               "instrument_version_part2",
                                               "favorite",
                                               "hide_in_browser"};
    // The values are matched to kColumns by position alone, 22 on both sides. A column added or
    // moved in one list has to be added or moved in the other, or values land in the wrong
    // columns.
    const SqlParams values = {inId.mName,
                              int64_t{inKeys.mLegacyType},
                              int64_t{inKeys.mType},
                              int64_t{inKeys.mSubtype},
                              int64_t{inKeys.mInstrument},
                              int64_t{inKeys.mSoundDesigner},
                              int64_t{inKeys.mArtist},
                              int64_t{inKeys.mPack},
                              int64_t{inKeys.mVariation},
                              path,
                              std::to_string(inTimeLastSave),
                              inId.mComment,
                              int64_t{inId.mMode},
                              int64_t{inKeys.mInstrumentPart1},
                              int64_t{inKeys.mInstrumentPart2},
                              int64_t{inKeys.mVariationPart1},
                              int64_t{inKeys.mVariationPart2},
                              inId.mInstrumentVersion,
                              inId.mInstVersionPart1,
                              inId.mInstVersionPart2,
                              int64_t{inId.mIsFavorite ? 1 : 0},
                              int64_t{inHidden ? 1 : 0}};
    // An existing row of the same file is updated in place: its key, and so the tag, playlist
    // and featured rows that refer to it, stay.
    std::string text = "INSERT INTO Preset_Id (";
    std::string placeholders;
    std::string updates;
    // Builds the column list, the placeholders and the update list from one array. The column name
    // adds "name" to the first, "?" to the second and "name=excluded.name" to the third, where
    // excluded is SQLite's word for the row that could not be inserted. file_path is left out of
    // the updates, because it is equal on both sides of the conflict.
    for (const char* column : kColumns)
    {
        const bool first = placeholders.empty();
        text += first ? "" : ", ";
        text += column;
        placeholders += first ? "?" : ", ?";
        if (std::string_view(column) != "file_path")
            updates += std::string(updates.empty() ? "" : ", ") + column + "=excluded." + column;
    }
    text += ") VALUES (" + placeholders + ") ON CONFLICT(file_path) DO UPDATE SET " + updates;
    mDatabase.executeBound(text, values);
    // Read back by path, because the key is needed for an updated row just as for a new one, and
    // an update does not set SQLite's last inserted row.
    int64_t key = mDatabase.queryInt(
        SqlStatement("SELECT key_id FROM Preset_Id WHERE file_path = ").Bind(path));
    if (key != 0)
        ReplacePresetMetadata(key, inId.mMetadata);
    return key;
}

// Fills the fields that UpdatePresetId writes without a condition. An update that skips them would
// overwrite the instrument columns with whatever the struct holds by default. The part variations
// are looked up without creating them, so one that is not stored gives 0. The preset's own
// variation, mVariation, is left to the caller.
void PresetBrowserModel::SetInstrumentFields(PresetRowUpdate& ioUpdate, const PresetDataId& inId)
{
    ioUpdate.mInstrument = inId.mInstrumentId;
    ioUpdate.mInstrumentPart1 = inId.mInstrumentPart1;
    ioUpdate.mInstrumentPart2 = inId.mInstrumentPart2;
    ioUpdate.mVariationPart1 =
        GetVariationKey(inId.mInstrumentPart1VariationIdx, inId.mInstrumentPart1, false);
    ioUpdate.mVariationPart2 =
        GetVariationKey(inId.mInstrumentPart2VariationIdx, inId.mInstrumentPart2, false);
    ioUpdate.mVersion = inId.mInstrumentVersion;
    ioUpdate.mVersionPart1 = inId.mInstVersionPart1;
    ioUpdate.mVersionPart2 = inId.mInstVersionPart2;
}

// Changes one row by key and treats its columns in two ways. Those with an empty text or an unset
// flag keep their stored value, while the instrument keys, the part variations and hide_in_browser
// are written every time, so the caller has to fill them in.
void PresetBrowserModel::UpdatePresetId(int64_t inPresetKey, uint64_t inTimeLastSave,
                                        const PresetRowUpdate& inUpdate)
{
    // The save time is set in every update, so the SET list is never empty and each later part can
    // start with a comma.
    SqlStatement statement("UPDATE Preset_Id SET time_last_save=");
    statement.Bind(std::to_string(inTimeLastSave));
    // Adds a column when its text holds a key: "12" for artist adds ", artist=" with 12 bound. An
    // empty text, or one that ParseKeyText refuses, leaves the column out.
    const auto keyColumn = [&](const char* inColumn, const std::string& inKey)
    {
        int64_t key = 0;
        if (!inKey.empty() && ParseKeyText(inKey, key))
        {
            statement << ", " << inColumn << "=";
            statement.Bind(key);
        }
    };
    keyColumn("sound_designer", inUpdate.mSoundDesigner);
    keyColumn("artist", inUpdate.mArtist);
    // Favorite and comment have a flag of their own, because false and an empty comment are values
    // that a caller may want to store.
    if (inUpdate.mSetFavorite)
        statement << ", favorite=" << (inUpdate.mFavorite ? "1" : "0");
    if (inUpdate.mSetComment)
    {
        statement << ", comment=";
        statement.Bind(inUpdate.mComment);
    }
    keyColumn("type_v2", inUpdate.mType);
    keyColumn("subtype_v2", inUpdate.mSubtype);
    keyColumn("pack", inUpdate.mPack);
    keyColumn("instrument_variation_key_id", inUpdate.mVariation);
    // An empty name or path means no change, so neither can be cleared through this method.
    if (!inUpdate.mName.empty())
    {
        statement << ", name=";
        statement.Bind(inUpdate.mName);
    }
    if (!inUpdate.mFilePath.empty())
    {
        statement << ", file_path=";
        statement.Bind(MakeComparablePath(inUpdate.mFilePath, true));
    }
    keyColumn("mode", inUpdate.mMode);
    statement << ", instrument_key=";
    statement.Bind(int64_t{inUpdate.mInstrument}) << ", instrument_key_part1=";
    statement.Bind(int64_t{inUpdate.mInstrumentPart1}) << ", instrument_key_part2=";
    statement.Bind(int64_t{inUpdate.mInstrumentPart2}) << ", instrument_variation_part1_key_id=";
    statement.Bind(int64_t{inUpdate.mVariationPart1}) << ", instrument_variation_part2_key_id=";
    statement.Bind(int64_t{inUpdate.mVariationPart2})
        << ", hide_in_browser=" << (inUpdate.mHidden ? "1" : "0");
    // The version texts follow the same rule: an empty one keeps the stored version.
    const auto textColumn = [&](const char* inColumn, const std::string& inText)
    {
        if (!inText.empty())
        {
            statement << ", " << inColumn << "=";
            statement.Bind(inText);
        }
    };
    textColumn("instrument_version", inUpdate.mVersion);
    textColumn("instrument_version_part1", inUpdate.mVersionPart1);
    textColumn("instrument_version_part2", inUpdate.mVersionPart2);
    statement << " WHERE key_id = ";
    statement.Bind(inPresetKey);
    mDatabase.execute(statement);
    // The metadata lives in a table of its own, so it takes separate statements after the update.
    // Without the flag the stored metadata stays.
    if (inUpdate.mReplaceMetadata)
        ReplacePresetMetadata(inPresetKey, inUpdate.mMetadata);
}

// Deletes before inserting, so that names which are no longer in the map disappear too; an empty
// map clears them all. These are separate statements, so the replacement is whole only inside a
// transaction of the caller.
void PresetBrowserModel::ReplacePresetMetadata(int64_t inPresetKey,
                                               const std::map<std::string, std::string>& inMetadata)
{
    mDatabase.execute(
        SqlStatement("DELETE FROM Preset_Metadata WHERE preset_key = ").Bind(inPresetKey));
    std::vector<std::vector<SqlValue>> rows;
    for (const auto& [name, value] : inMetadata)
        rows.push_back({inPresetKey, name, value});
    InsertRows("INSERT OR REPLACE INTO Preset_Metadata (preset_key, name, value) VALUES ", rows);
}

// Stores a preset together with the lookup rows it refers to. The lookup rows come first, as the
// preset row holds their keys. Then the path decides: a stored file is updated under its old key,
// another one is inserted. The returned key is 0 if the new row cannot be found afterwards.
int64_t PresetBrowserModel::AddOrUpdatePreset(const PresetDataId& inId,
                                              const std::string& inFilePath,
                                              uint64_t inTimeLastSave)
{
    InsertOrReplaceInstrument(inId.mInstrumentId);
    InsertOrReplaceInstrument(inId.mInstrumentPart1);
    InsertOrReplaceInstrument(inId.mInstrumentPart2);
    PresetRowKeys keys;
    keys.mPack = GetOrInsertPack(inId.mPack, inId.mIsFactory);
    keys.mSoundDesigner = GetOrInsertSoundDesigner(inId.mSoundDesigner);
    keys.mArtist = GetOrInsertArtist(inId.mArtist);
    // The type goes before its subtype, since GetOrInsertSubtypeV2 gives 0 for a type that is not
    // stored yet.
    keys.mType = GetOrInsertTypeV2(inId.mType);
    keys.mSubtype = GetOrInsertSubtypeV2(inId.mSubtype, inId.mType);
    keys.mInstrument = inId.mInstrumentId;
    keys.mInstrumentPart1 = inId.mInstrumentPart1;
    keys.mInstrumentPart2 = inId.mInstrumentPart2;
    // The variations are read and not created, so they have to be there from InsertInstruments;
    // otherwise the preset is stored with 0.
    keys.mVariation = GetVariationKey(inId.mVariationIdx, inId.mInstrumentId, false);
    keys.mVariationPart1 =
        GetVariationKey(inId.mInstrumentPart1VariationIdx, inId.mInstrumentPart1, false);
    keys.mVariationPart2 =
        GetVariationKey(inId.mInstrumentPart2VariationIdx, inId.mInstrumentPart2, false);

    const std::string path = MakeComparablePath(inFilePath, true);
    int64_t key = 0;
    bool hidden = false;
    // Reads the hidden state along with the key, because UpdatePresetId writes that column every
    // time. A preset the user's database hides thus stays hidden after a new save, and
    // mIsHiddenInBrowser of the id counts for a new row alone.
    mDatabase.execute(
        SqlStatement("SELECT key_id, hide_in_browser FROM Preset_Id WHERE file_path = ").Bind(path),
        [&](int inColumns, char** inValues, char**)
        {
            if (inColumns != 2)
                return 0;
            ParseKeyText(inValues[0] ? inValues[0] : "", key);
            hidden = inValues[1] && std::string_view(inValues[1]) != "0";
            return 0;
        });
    if (key != 0)
    {
        // Fills every field that UpdatePresetId can write. The keys are turned into text, as that
        // method takes them in this form and reads an empty one as no change.
        PresetRowUpdate update;
        update.mSoundDesigner = std::to_string(keys.mSoundDesigner);
        update.mArtist = std::to_string(keys.mArtist);
        update.mType = std::to_string(keys.mType);
        update.mSubtype = std::to_string(keys.mSubtype);
        update.mPack = std::to_string(keys.mPack);
        update.mVariation = std::to_string(keys.mVariation);
        update.mSetFavorite = true;
        update.mFavorite = inId.mIsFavorite;
        update.mSetComment = true;
        update.mComment = inId.mComment;
        update.mName = inId.mName;
        update.mFilePath = path;
        update.mMode = std::to_string(inId.mMode);
        update.mHidden = hidden;
        update.mInstrument = keys.mInstrument;
        update.mInstrumentPart1 = keys.mInstrumentPart1;
        update.mInstrumentPart2 = keys.mInstrumentPart2;
        update.mVariationPart1 = keys.mVariationPart1;
        update.mVariationPart2 = keys.mVariationPart2;
        update.mVersion = inId.mInstrumentVersion;
        update.mVersionPart1 = inId.mInstVersionPart1;
        update.mVersionPart2 = inId.mInstVersionPart2;
        update.mReplaceMetadata = true;
        update.mMetadata = inId.mMetadata;
        UpdatePresetId(key, inTimeLastSave, update);
    }
    else
        key = InsertOrReplacePresetId(inId, keys, path, inTimeLastSave, inId.mIsHiddenInBrowser);
    // This makes sure that the characteristic names exist but does not link them to the preset.
    // LinkPresetToCharacteristics does that, with the key returned here.
    InsertCharacteristics(inId.mCharacteristics);
    return key;
}

// Deletes presets with everything that refers to them. A caller that already holds a transaction
// has to pass false for inOwnTransaction, because SQLite does not nest them.
void PresetBrowserModel::DeletePresetRows(const std::vector<int64_t>& inKeys, bool inOwnTransaction)
{
    if (inKeys.empty())
        return;
    // The optional lets a transaction that is opened under a condition last until the end of the
    // method, where it is committed after the last batch.
    std::optional<ScopedTransaction> transaction;
    if (inOwnTransaction)
        transaction.emplace(mDatabase);
    // Every table that hangs on a preset, so that no row is left to a key SQLite may reuse.
    static constexpr std::pair<const char*, const char*> kTables[] = {
        {"Preset_Characteristics", "preset_key"}, {"Preset_Metadata", "preset_key"},
        {"Preset_Tags_V2", "preset_key"},         {"Featured", "preset_key"},
        {"Playlist_Presets", "preset_key"},       {"Preset_Id", "key_id"}};
    // 1200 keys are handled as 500, 500 and 200. Each batch goes through all the tables, with
    // Preset_Id last, so the referring rows are gone before the preset itself.
    for (size_t first = 0; first < inKeys.size(); first += kKeysPerStatement)
    {
        const std::vector<int64_t> keys(
            inKeys.begin() + static_cast<std::ptrdiff_t>(first),
            inKeys.begin() +
                static_cast<std::ptrdiff_t>(std::min(inKeys.size(), first + kKeysPerStatement)));
        for (const auto& [table, column] : kTables)
        {
            SqlStatement statement(std::string("DELETE FROM ") + table + " WHERE " + column +
                                   " IN (");
            statement.BindList(keys) << ")";
            mDatabase.execute(statement);
        }
    }
    if (transaction)
        transaction->Commit();
}

// Replaces the featured order of one instrument with that of its XML file. The file is read
// completely before the database is touched, so a missing or unreadable file returns false and
// leaves the stored order alone.
bool PresetBrowserModel::LoadFeaturedPresets(uint32_t inInstrumentKey)
{
    const std::string file = mDatabaseFolder + "/" +
                             GetInstrumentFullName(static_cast<int32_t>(inInstrumentKey), true) +
                             "/presets.featured.xml";
    // The start-up's lookup of the default preset reports a file it cannot use; the
    // population only notes it.
    if (!Platform::IsReadableRegularFile(file))
        return false;
    // The nodes of rapidxml belong to the document and point into the parsed text, so both are
    // declared outside the try block and live until the items have been read.
    xml_tools::Document document;
    std::string text;
    const xml_tools::Node* root = nullptr;
    try
    {
        root = xml_tools::LoadXMLRootNode(file, document, text);
    }
    catch (const std::exception& inError)
    {
        TLOG(kDatabaseLogCategory, eLogNotice, "presets.featured.xml not read: " << inError.what());
        return false;
    }
    if (root == nullptr)
    {
        TLOG(kDatabaseLogCategory, eLogNotice, "presets.featured.xml not read: " << file);
        return false;
    }
    struct Item
    {
        std::string mPath;
        bool mIgnoreMissing = false;
    };
    // Read whole first: an attribute error leaves the stored order as it was.
    std::list<Item> items;
    for (const rapidxml::xml_node<char>* node = root->first_node(); node;
         node = node->next_sibling())
    {
        // The length is passed along because rapidxml does not promise names that end with a zero.
        // Nodes with another name are skipped.
        if (std::string_view(node->name(), node->name_size()) != "item")
            continue;
        Item item;
        if (const auto* ignore = node->first_attribute("ignore-not-existing"))
            item.mIgnoreMissing = xml_tools::GetBoolAttribute(ignore, "item");
        // The try block above covers loading alone, so an exception from reading an attribute
        // passes on to the caller.
        std::string relative = xml_tools::GetRequiredAttribute(node, "path");
        // A path of \Bass\Deep becomes /Bass/Deep and then Bass/Deep, so exactly one slash joins
        // it to the folder. The result is converted like the stored paths, as the lookup below
        // compares the texts.
        std::replace(relative.begin(), relative.end(), '\\', '/');
        while (!relative.empty() && relative.front() == '/')
            relative.erase(relative.begin());
        item.mPath = MakeComparablePath(mDatabaseFolder + "/" + relative, true);
        // Adding at the front turns the order round: the items a, b, c of the file are numbered c
        // = 1, b = 2, a = 3.
        items.push_front(std::move(item));
    }
    // Opened after the reading, so that it covers just the delete and the inserts, and the old
    // order is replaced as a whole.
    ScopedTransaction transaction(mDatabase);
    mDatabase.execute(SqlStatement("DELETE FROM Featured WHERE instrument_key = ")
                          .Bind(int64_t{inInstrumentKey}));
    int64_t position = 1;
    for (const Item& item : items)
    {
        const int64_t key = mDatabase.queryInt(
            SqlStatement("SELECT key_id FROM Preset_Id WHERE file_path = ").Bind(item.mPath));
        // A preset that is not stored is left out and logged, unless its item carries
        // ignore-not-existing.
        if (key != 0)
        {
            SqlStatement insert(
                "INSERT INTO Featured (instrument_key, preset_key, featured_idx) VALUES (");
            insert.Bind(int64_t{inInstrumentKey}) << ", ";
            insert.Bind(key) << ", ";
            insert.Bind(position) << ")";
            mDatabase.execute(insert);
        }
        else if (!item.mIgnoreMissing)
            TLOG(kDatabaseLogCategory, eLogError,
                 "Preset " << item.mPath << " from presets.featured.xml not found in db.");
        // Counts missing presets as well: if b of a, b, c is not stored, c gets 1 and a gets 3.
        // The numbers may have gaps, but their order holds.
        ++position;
    }
    transaction.Commit();
    return true;
}
} // namespace Talvesk::JuceTalveskLib
