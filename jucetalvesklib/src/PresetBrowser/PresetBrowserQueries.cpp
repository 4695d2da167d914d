// The preset database's answers besides the result list: the presets of an instrument or of a
// bank (narrowed by type, subtype and characteristics), the type and bank names that occur and
// the characteristics by characteristic type; and the same answers for the preset menus.
#include <algorithm>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "constants/PresetQueryFragments.h"
#include "constants/PresetVocabulary.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// As a mode filter, 2 adds no condition on pi.mode. GetPresets also passes it as the bank kind,
// where a value other than 0 and 1 leaves p.factory out of the query.
constexpr int32_t kAnyMode = 2;
// This value stands for no particular instrument: the queries below then add no instrument
// condition.
constexpr int32_t kAnyInstrument = 105;
// QueryPresetIds replaces this key by a condition over the model's instrument keys when its caller
// allows it. GetPresetTypeNames and GetBankNames have no such case and compare pi.instrument_key
// with 60 directly.
constexpr int32_t kModelInstruments = 60;

// Builds the inside of an IN (...) list, such as "3,7,12". The round trip through stoi and
// to_string means that plain numbers reach the SQL text, so "07" becomes 7. A key that doesn't
// start with a number makes stoi throw, and the exception passes through to the caller of the
// query.
std::string EffectKeys()
{
    std::string keys;
    for (const std::string& key : GetInstrumentIdsOfKind9())
        keys += (keys.empty() ? "" : ",") + std::to_string(std::stoi(key));
    return keys;
}

// The bound head of a list of values of a one-column statement.
std::vector<std::string> CollectNames(Database& ioDatabase, const SqlStatement& inStatement)
{
    CollectedValues values;
    ioDatabase.execute(inStatement, &CollectValuesCallback, &values);
    return values.mValues;
}
} // namespace

std::vector<PresetDataId> PresetBrowserController::GetPresets(int32_t inModeFilter,
                                                              int32_t inInstrument)
{
    // The empty strings and the empty list add no conditions, so mode and instrument narrow the
    // result here, besides the current variation and the hidden flag. The last argument changes
    // the log label and the spelling of the hidden-preset condition, not which presets match.
    return QueryPresetIds(inModeFilter, {}, kAnyMode, {}, inInstrument, {}, {}, true, true);
}

std::vector<PresetDataId> PresetBrowserController::GetPresetsByTypesAndPacks(
    int32_t inModeFilter, const std::string& inBank, int32_t inBankKind, const std::string& inType,
    int32_t inInstrument, const std::string& inSubtype,
    const std::vector<std::string>& inCharacteristics, bool inUseModelInstruments)
{
    return QueryPresetIds(inModeFilter, inBank, inBankKind, inType, inInstrument, inSubtype,
                          inCharacteristics, inUseModelInstruments, false);
}

// Collects the conditions first, then builds one body that serves both the counting statement and
// the real select, so the two can't drift apart. A new filter belongs in the conditions, before
// the body is put together.
std::vector<PresetDataId> PresetBrowserController::QueryPresetIds(
    int32_t inModeFilter, const std::string& inBank, int32_t inBankKind, const std::string& inType,
    int32_t inInstrument, const std::string& inSubtype,
    const std::vector<std::string>& inCharacteristics, bool inUseModelInstruments,
    bool inByInstrument)
{
    std::string prefix;
    std::string instrument;
    // With the flag set, key 60 takes its condition and a statement prefix from the model's
    // instrument keys. Without the flag, 60 falls through to the plain comparison like another
    // key, and kAnyInstrument leaves both strings empty.
    if (inInstrument == kModelInstruments && inUseModelInstruments)
    {
        const InstrumentFilter filter = MakeInstrumentCondition(mModel->GetInstrumentKeys(), true);
        prefix = filter.mPrefix;
        instrument = filter.mCondition;
    }
    else if (inInstrument != kAnyInstrument)
        instrument = " pi.instrument_key =" + std::to_string(inInstrument);
    // Characteristics named twice count once.
    std::vector<std::string> characteristics = inCharacteristics;
    // The sort comes first because std::unique drops only adjacent repeats. The HAVING clause
    // below compares a distinct count with this list's size: for {"Warm", "Warm"} an uncleaned
    // size of 2 would never equal the 1 distinct name a preset can reach.
    std::sort(characteristics.begin(), characteristics.end());
    characteristics.erase(std::unique(characteristics.begin(), characteristics.end()),
                          characteristics.end());

    SqlStatement conditions;
    if (!inBank.empty())
        AppendCondition(conditions, SqlStatement(" p.name = ").Bind(inBank));
    // The kind and the column run opposite ways: kind 0 selects factory = 1 and kind 1 selects
    // factory = 0. Other values accept both sorts of bank.
    if (inBankKind == 0 || inBankKind == 1)
        AppendCondition(conditions, std::string(" p.factory = ") + (inBankKind == 0 ? "1" : "0"));
    if (!inType.empty())
        AppendCondition(conditions, SqlStatement("t.name = ").Bind(inType));
    if (!inSubtype.empty())
        AppendCondition(conditions, SqlStatement("st.name = ").Bind(inSubtype));
    if (!characteristics.empty())
    {
        // IN accepts a preset that has at least one of the names. That it must have them all is
        // settled later by the grouped count: with three names, a preset that matches two of them
        // has nbCharacs = 2 and is dropped.
        SqlStatement names("c.name IN (");
        names.BindList(characteristics) << ")";
        AppendCondition(conditions, names);
    }
    if (inModeFilter != kAnyMode)
        AppendCondition(conditions, "  pi.mode =" + std::to_string(inModeFilter));
    if (HasCurrentVariation())
        AppendCondition(conditions, " pi.instrument_variation_key_id = " +
                                        std::to_string(mCurrentVariationKey));
    AppendCondition(conditions,
                    inByInstrument ? " (pi.hide_in_browser = 0) " : " pi.hide_in_browser=0 ");
    AppendCondition(conditions, instrument);

    // The body begins right after the column list, so the optional count column has to come first
    // and bring its own leading comma. The FROM and JOIN fragments follow, then the conditions,
    // then the grouping.
    SqlStatement body;
    if (!characteristics.empty())
        body << ", COUNT(DISTINCT c.name) AS nbCharacs ";
    body << PresetQueryFragments::kPresetRowFromClause
         << PresetQueryFragments::kPresetRowJoinsClause;
    if (!characteristics.empty())
        body << PresetQueryFragments::kCharacteristicsFilterJoinClause;
    body.Append(conditions);
    // Grouped by preset: presets that share a name stay apart, each with its own
    // characteristics.
    if (!characteristics.empty())
        body << " GROUP BY pi.key_id HAVING nbCharacs = " << std::to_string(characteristics.size());
    const PresetSortState& sort = mModel->GetSortState();
    // Works on a copy, so switching the featured order off here leaves the model's own sort state,
    // and with it the browser's list, as it was.
    PresetSortState order = sort;
    order.mFeaturedOrder = false;
    const std::string orderBy = BuildOrderBy(order, false);

    Database& database = mModel->GetDatabase();
    std::vector<PresetDataId> ids;
    // With characteristics the count statement has two columns a row and counts nothing.
    if (characteristics.empty())
    {
        // The number serves just to reserve space in the vector. That is why a failure below is
        // swallowed and treated as 0 rows: the select still runs and the vector grows as needed.
        SqlStatement count(prefix);
        count << "SELECT COUNT(pi.key_id) ";
        count.Append(body);
        uint64_t rows = 0;
        try
        {
            database.execute(count, &ReadUnsignedCallback, &rows);
        }
        catch (const std::exception&)
        {
            rows = 0;
        }
        ids.reserve(static_cast<size_t>(rows));
    }
    // The prefix has to stand before SELECT here as in the count, since the instrument condition
    // was made together with it. An exception from this statement isn't caught here, unlike one
    // from the count.
    SqlStatement select(prefix);
    select << PresetQueryFragments::kPresetRowColumnsQuery;
    select.Append(body) << orderBy;
    TLOG(kDatabaseLogCategory, eLogDebug,
         (inByInstrument ? "[GetPresets] " : "[GetPresetsByTypesAndPacks] ") << select.Text());
    database.execute(select, &CollectPresetIds, &ids);
    return ids;
}

// Key 60 is matched literally here, so the type names don't widen to the model's instruments as
// the preset query can.
std::vector<std::string> PresetBrowserController::GetPresetTypeNames(int32_t inModeFilter,
                                                                     const std::string& inBank,
                                                                     int32_t inBankKind,
                                                                     int32_t inInstrument)
{
    SqlStatement conditions;
    if (!inBank.empty())
        AppendCondition(conditions, SqlStatement(" p.name = ").Bind(inBank));
    if (inBankKind == 0 || inBankKind == 1)
        AppendCondition(conditions, std::string(" p.factory = ") + (inBankKind == 0 ? "1" : "0"));
    if (inModeFilter != kAnyMode)
        AppendCondition(conditions, "  pi.mode =" + std::to_string(inModeFilter));
    if (inInstrument != kAnyInstrument)
        AppendCondition(conditions, " pi.instrument_key =" + std::to_string(inInstrument));
    if (HasCurrentVariation())
        AppendCondition(conditions, " pi.instrument_variation_key_id = " +
                                        std::to_string(mCurrentVariationKey));
    AppendCondition(conditions, " (pi.hide_in_browser = 0) ");
    // The inner joins keep a type only if some preset uses it, and leave out presets whose type or
    // bank has no row.
    SqlStatement statement("SELECT DISTINCT(t.name) FROM Types_V2 t INNER JOIN Preset_Id pi ON "
                           "pi.type_v2 = t.key_id INNER JOIN Packs p ON pi.pack = p.key_id ");
    // Joined just for a chosen instrument. The conditions never name this table, but the inner
    // join drops presets whose instrument key has no Instruments row.
    if (inInstrument != kAnyInstrument)
        statement << " INNER JOIN Instruments i ON i.key_id = pi.instrument_key ";
    statement.Append(conditions) << " ORDER BY LOWER(t.name) ASC";
    return CollectNames(mModel->GetDatabase(), statement);
}

// In this query the alias t stands for Packs, not for the types table as in the statement above.
// The current variation isn't considered, and a bank without a visible preset is absent because of
// the inner join.
std::vector<std::string> PresetBrowserController::GetBankNames(int32_t inKind, int32_t inModeFilter,
                                                               int32_t inInstrument)
{
    SqlStatement conditions;
    if (inModeFilter != kAnyMode)
        AppendCondition(conditions, " pi.mode =" + std::to_string(inModeFilter));
    AppendCondition(conditions, " (pi.hide_in_browser = 0) ");
    if (inInstrument != kAnyInstrument)
        AppendCondition(conditions, " pi.instrument_key =" + std::to_string(inInstrument));
    if (inKind == 0 || inKind == 1)
        AppendCondition(conditions, std::string("t.factory = ") + (inKind == 0 ? "1" : "0"));
    SqlStatement statement(
        "SELECT DISTINCT(t.name) FROM Packs t  INNER JOIN Preset_Id pi ON pi.pack = t.key_id ");
    statement.Append(conditions) << " ORDER BY LOWER(t.name) ASC";
    return CollectNames(mModel->GetDatabase(), statement);
}

// Unlike GetBankNames, this starts from the banks with an outer join, so a bank without presets
// can be listed too. It doesn't look at hide_in_browser, and the names come in key order instead
// of alphabetically.
SqlStatement PresetBrowserController::BuildBankNamesByOriginQuery(int32_t inBankKind) const
{
    // For a bank without presets the joined columns are NULL, and NOT(NULL = x AND ...) is NULL as
    // well, which WHERE rejects. The IS NULL test keeps those banks in.
    const std::string multiOnly = " (pi.instrument_key IS NULL OR NOT(pi.instrument_key = " +
                                  std::to_string(kMultiOnlyInstrumentKey) + " AND pi.mode = 0))";
    std::string conditions;
    if (inBankKind == 0)
        conditions = " p.factory = 1 AND " + multiOnly;
    else if (inBankKind == 1)
        conditions = " p.factory = 0";
    else
        conditions = multiOnly;
    // An IN test on a NULL key doesn't hold either, so in an effect product the banks without
    // presets drop out again, whatever the kind.
    if (mEffectProduct)
    {
        conditions += (conditions.empty() ? "" : " AND ") + std::string(" pi.instrument_key IN (") +
                      EffectKeys() + ")";
        if (mCurrentVariationKey != 0)
            conditions +=
                " AND pi.instrument_variation_key_id = " + std::to_string(mCurrentVariationKey);
    }
    SqlStatement statement(
        "SELECT DISTINCT(p.name) FROM Packs p LEFT OUTER JOIN Preset_Id pi ON pi.pack = p.key_id ");
    if (!conditions.empty())
        statement << " WHERE " << conditions;
    statement << " ORDER BY p.key_id";
    return statement;
}

std::vector<std::string> PresetBrowserController::GetBankNamesByOrigin(int32_t inKind)
{
    return CollectNames(mModel->GetDatabase(), BuildBankNamesByOriginQuery(inKind));
}

// In sound design mode the caller's map is replaced, otherwise names are added to what it already
// holds. A caller that wants a clean answer passes an empty map, as GetCharacteristicNames does.
void PresetBrowserController::GetCharacteristicsByType(
    std::map<std::string, std::vector<std::string>>& ioMap)
{
    const PresetVocabulary::CharacteristicMap& vocabulary =
        PresetVocabulary::GetCharacteristics(mEffectProduct);
    if (mManager.IsSoundDesignMode())
    {
        ioMap = vocabulary;
        return;
    }
    SqlStatement statement(PresetQueryFragments::kCharacteristicsSelectQuery);
    // The same key list serves both products: an effect product takes the characteristics of the
    // listed instruments, the others those of the instruments not listed.
    statement << PresetQueryFragments::kCharacteristicsJoinClause << " WHERE i.key_id "
              << (mEffectProduct ? "" : " NOT") << " IN (" << EffectKeys() << ")"
              << " ORDER BY c.name == ";
    // The leading characteristic comes first.
    statement.Bind(PresetVocabulary::kLegacyCollectionMarker) << " DESC, LOWER(c.name) ASC";
    mModel->GetDatabase().execute(statement,
                                  [&](int inColumns, char** inValues, char**)
                                  {
                                      // Column 0 is the characteristic and column 1 its type,
                                      // which becomes the map key. Rows with a NULL in either are
                                      // skipped, because building a std::string from a null
                                      // pointer is undefined.
                                      if (inColumns >= 2 && inValues[0] && inValues[1])
                                          ioMap[inValues[1]].emplace_back(inValues[0]);
                                      return 0;
                                  });
    for (const auto& [type, names] : vocabulary)
    {
        // The lookup creates the entry, so each vocabulary type is present afterwards even if the
        // database returned nothing for it. Missing names go to the end, which keeps the query's
        // order in front.
        std::vector<std::string>& list = ioMap[type];
        for (const std::string& name : names)
            if (std::find(list.begin(), list.end(), name) == list.end())
                list.push_back(name);
    }
}

void PresetBrowserController::GetCharacteristicNames(std::vector<std::string>& ioNames)
{
    std::map<std::string, std::vector<std::string>> byType;
    GetCharacteristicsByType(byType);
    ioNames = FlattenCharacteristics(byType);
}

// Types follow the map's key order and names keep their order within a type. A name listed under
// two types appears twice.
std::vector<std::string> PresetBrowserController::FlattenCharacteristics(
    const std::map<std::string, std::vector<std::string>>& inMap)
{
    std::vector<std::string> names;
    for (const auto& [type, list] : inMap)
        names.insert(names.end(), list.begin(), list.end());
    return names;
}

// --- The preset menus --------------------------------------------------------------------------

std::vector<PresetDataId>
PresetBrowserController::GetFilteredPresets(const PresetMenuFilter& inFilter)
{
    // The final true lets a menu filter on key 60 cover the model's instruments, as described in
    // QueryPresetIds.
    return GetPresetsByTypesAndPacks(inFilter.mModeFilter, inFilter.mPack, inFilter.mFactoryFilter,
                                     inFilter.mType, inFilter.mInstrument, inFilter.mSubtype,
                                     inFilter.mCharacteristics, true);
}

std::vector<PresetDataId> PresetBrowserController::GetCurrentResults()
{
    std::vector<PresetDataId> ids;
    // Copies the ids of the results already loaded, in their present order, without asking the
    // database again.
    for (const PresetRow& row : mModel->GetResults())
        ids.push_back(row.mId);
    return ids;
}

int32_t PresetBrowserController::CountAllPresets()
{
    // Counts rows of the table as they are, so presets hidden from the browser are included.
    return mModel->GetDatabase().queryInt("SELECT COUNT(key_id) FROM Preset_Id");
}

int32_t PresetBrowserController::CountInstrumentPresets()
{
    // The hidden flag isn't tested here either, so this number can exceed the number of rows a
    // list shows. The prefix must precede SELECT because the condition was built to go with it.
    const InstrumentFilter filter = MakeInstrumentCondition(mModel->GetInstrumentKeys(), true);
    return mModel->GetDatabase().queryInt(filter.mPrefix +
                                          "SELECT COUNT(pi.key_id) FROM Preset_Id pi INNER JOIN "
                                          "Packs p ON p.key_id = pi.pack WHERE " +
                                          filter.mCondition);
}
} // namespace Talvesk::JuceTalveskLib
