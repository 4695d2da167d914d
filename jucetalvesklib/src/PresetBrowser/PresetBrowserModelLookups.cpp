// Small questions of the model: which file, which key, which names.
#include <algorithm>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "constants/PresetVocabulary.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserModel.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// A key column read as std::stoi does: text that is no number throws, ending the statement.
int32_t KeyValue(const char* inValue)
{
    // Leading digits are enough: "12abc" gives 12, while a number too large for an int throws
    // std::out_of_range.
    return std::stoi(inValue ? inValue : "");
}

// Builds the common tail of the two bank lookups. The head has to end right where the preset name
// belongs, since that is bound first, and has to name the tables pi and p, which the conditions
// use. Without inUseFactory a user bank and a factory bank of the same name both match.
SqlStatement PresetInBankStatement(const char* inHead, const PresetDataId& inId, bool inUseFactory)
{
    SqlStatement statement(inHead);
    statement.Bind(inId.mName) << "  AND pi.instrument_key = ";
    statement.Bind(int64_t{inId.mInstrumentId}) << "  AND pi.hide_in_browser = 0  AND p.name = ";
    statement.Bind(inId.mPack);
    if (inUseFactory)
        statement << " AND p.factory = " << (inId.mIsFactory ? "1" : "0");
    return statement;
}
} // namespace

// Counts the matching rows, so any count above zero is a yes. A preset hidden in the browser does
// not count as existing, because the shared statement asks for hide_in_browser = 0.
bool PresetBrowserModel::PresetExistsInBank(const PresetDataId& inId, bool inUseFactory)
{
    return mDatabase.queryInt(PresetInBankStatement(
               "SELECT count(*) FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE "
               "pi.name = ",
               inId, inUseFactory)) != 0;
}

std::string PresetBrowserModel::GetPresetFilePath(const PresetDataId& inId, bool inUseFactory)
{
    // The statement below filters hidden rows out, so a hidden id is answered without asking the
    // database.
    if (inId.mIsHiddenInBrowser)
        return {};
    const std::string stored = mDatabase.queryText(PresetInBankStatement(
        "SELECT file_path FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack  WHERE "
        "pi.name = ",
        inId, inUseFactory));
    std::string resolved;
    // Resolving serves as a test here: the caller gets the path as the database stores it, not the
    // resolved one, and an empty string when it does not resolve.
    return ResolvePresetPath(stored, resolved) ? stored : std::string();
}

std::string PresetBrowserModel::GetPresetKeyFromPath(const std::string& inComparablePath)
{
    // The text is compared as it comes, so it has to be in the form that MakeComparablePath gives,
    // which is how the rows are written.
    return mDatabase.queryText(
        SqlStatement("SELECT key_id FROM Preset_Id WHERE file_path = ").Bind(inComparablePath));
}

// Name and factory flag together identify a bank, so a user bank and a factory bank may share a
// name and still have separate keys. The key comes back as text.
std::string PresetBrowserModel::GetPackKey(const std::string& inName, bool inFactory)
{
    if (inName.empty())
        return {};
    SqlStatement statement("SELECT key_id FROM Packs WHERE name = ");
    statement.Bind(inName) << " AND factory = " << (inFactory ? "1" : "0");
    return mDatabase.queryText(statement);
}

// Looks in Types_V2, not in the older Types table. The key is text, which callers that need a
// number pass through ParseKeyText.
std::string PresetBrowserModel::GetTypeKey(const std::string& inName)
{
    if (inName.empty())
        return {};
    return mDatabase.queryText(
        SqlStatement("SELECT key_id FROM Types_V2 WHERE name = ").Bind(inName));
}

// A subtype name counts within its type, so the type key is found first. With an empty subtype or
// a type that yields no key, the result is empty and the subtype table is not asked.
std::string PresetBrowserModel::GetSubtypeKey(const std::string& inSubtype,
                                              const std::string& inType)
{
    const std::string typeKey = GetTypeKey(inType);
    int64_t type = 0;
    if (inSubtype.empty() || !ParseKeyText(typeKey, type))
        return {};
    SqlStatement statement("SELECT key_id FROM Subtypes_V2 WHERE name = ");
    statement.Bind(inSubtype) << " AND type_key = ";
    statement.Bind(type);
    return mDatabase.queryText(statement);
}

// Joins the subtypes that stored presets use with the built-in ones of the type. Stored {Lead,
// Arp} and built-in {Lead, Bass} give Arp, Bass, Lead. The inner join on Preset_Id leaves out a
// stored subtype that no preset refers to.
std::vector<std::string> PresetBrowserModel::GetSubtypeNames(const std::string& inType,
                                                             uint32_t inInstrumentKey)
{
    std::vector<std::string> names;
    int64_t type = 0;
    if (ParseKeyText(GetTypeKey(inType), type))
    {
        SqlStatement statement(
            "SELECT DISTINCT(st.name) FROM Subtypes_V2 st  INNER JOIN Preset_Id pi ON "
            "pi.subtype_v2 = st.key_id  INNER JOIN Types_V2 t ON t.key_id = st.type_key  WHERE "
            "t.key_id = ");
        statement.Bind(type) << "  AND st.name != ''";
        mDatabase.execute(statement, &CollectFirstColumnCallback, &names);
    }
    // The instrument key picks between the effect and the instrument vocabulary and has no
    // influence on the names read from the database above.
    const auto& vocabulary = PresetVocabulary::GetTypeSubtypes(IsEffectInstrument(inInstrumentKey));
    if (const auto builtIn = vocabulary.find(inType); builtIn != vocabulary.end())
        for (const std::string& name : builtIn->second)
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
    // The order is that of std::string, by character code, so upper case letters come before lower
    // case ones.
    std::stable_sort(names.begin(), names.end());
    return names;
}

// The cache is keyed by name first and type second, the order in which LinkPresetToCharacteristics
// looks a key up. Rows without a name or a type are passed over.
CharacteristicKeyCache PresetBrowserModel::GetCharacteristicsWithTypes()
{
    CharacteristicKeyCache cache;
    mDatabase.execute("SELECT c.name, ct.name, c.key_id FROM Characteristics c INNER JOIN "
                      "Characteristics_Types ct ON ct.key_id = c.type_key",
                      [&](int inColumns, char** inValues, char**)
                      {
                          if (inColumns == 3 && inValues[0] && inValues[1])
                              cache[{inValues[0], inValues[1]}] = KeyValue(inValues[2]);
                          return 0;
                      });
    return cache;
}

// Finds the row by its whole stored path and keeps its key, so rows that refer to the preset stay
// valid. The new path must not belong to another row, as file_path is unique.
void PresetBrowserModel::UpdatePresetFilePath(const std::string& inOldPath,
                                              const std::string& inNewPath)
{
    SqlStatement statement("UPDATE Preset_Id SET file_path = ");
    statement.Bind(inNewPath) << " WHERE file_path = ";
    statement.Bind(inOldPath);
    mDatabase.execute(statement);
}

// Name and path change in one statement, so no reader finds the new name beside the old path. An
// old path that is not stored changes nothing.
void PresetBrowserModel::UpdatePresetNameAndPath(const std::string& inOldPath,
                                                 const std::string& inNewName,
                                                 const std::string& inNewPath)
{
    SqlStatement statement("UPDATE Preset_Id SET name = ");
    statement.Bind(inNewName) << ", file_path = ";
    statement.Bind(inNewPath) << " WHERE file_path = ";
    statement.Bind(inOldPath);
    mDatabase.execute(statement);
}

void PresetBrowserModel::RenamePack(const std::string& inOldName, const std::string& inNewName)
{
    // The user's bank only: a factory bank of that name keeps it.
    SqlStatement statement("UPDATE Packs SET name=");
    // The key of the bank stays, so its presets, which refer to it by key, follow the new name
    // without being touched.
    statement.Bind(inNewName) << " WHERE factory = 0 AND name=";
    statement.Bind(inOldName);
    mDatabase.execute(statement);
}

// Reads the lookup tables into maps once, so that names can be turned into keys without a query
// each. The result is a snapshot: rows inserted later are not in it, so it has to be loaded after
// the inserts it should reflect.
LookupCaches PresetBrowserModel::LoadLookupCaches()
{
    LookupCaches caches;
    mDatabase.execute(
        "SELECT name, factory, key_id FROM Packs",
        [&](int inColumns, char** inValues, char**)
        {
            // A row ("Pads", "1", "7") becomes mPacks[{"Pads", true}] = 7; a factory column that
            // is NULL or has another text counts as a user bank.
            if (inColumns == 3 && inValues[0])
                caches.mPacks[{inValues[0], inValues[1] && std::string_view(inValues[1]) == "1"}] =
                    KeyValue(inValues[2]);
            return 0;
        });
    const auto names = [&](const char* inSql, std::map<std::string, int32_t>& outMap)
    {
        mDatabase.execute(inSql,
                          [&](int inColumns, char** inValues, char**)
                          {
                              if (inColumns == 2 && inValues[0])
                                  outMap[inValues[0]] = KeyValue(inValues[1]);
                              return 0;
                          });
    };
    names("SELECT name, key_id FROM Sound_Designers", caches.mSoundDesigners);
    names("SELECT name, key_id FROM Artists", caches.mArtists);
    names("SELECT name, key_id FROM Types_V2", caches.mTypes);
    names("SELECT name, key_id FROM Types", caches.mLegacyTypes);
    mDatabase.execute(
        "SELECT name, type_key, key_id FROM Subtypes_V2",
        [&](int inColumns, char** inValues, char**)
        {
            // Keyed by name and type key, because two types may each have a subtype of the same
            // name.
            if (inColumns == 3 && inValues[0])
                caches.mSubtypes[{inValues[0], KeyValue(inValues[1])}] = KeyValue(inValues[2]);
            return 0;
        });
    caches.mCharacteristics = GetCharacteristicsWithTypes();
    return caches;
}
} // namespace Talvesk::JuceTalveskLib
