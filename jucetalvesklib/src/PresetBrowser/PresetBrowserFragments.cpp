// Text pieces of the browser's queries, the name rules shown to users and the row readers.
#include <cstdlib>
#include <stdexcept>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "constants/PresetQueryFragments.h"
#include "constants/PresetVocabulary.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserModel.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// The separator goes between keys, with none before the first or after the last. With the
// separator "),(" the keys 3 and 7 become "3),(7", which the caller wraps as "VALUES (3),(7)".
std::string JoinKeys(const std::vector<std::string>& inKeys, std::string_view inSeparator)
{
    std::string joined;
    for (size_t i = 0; i < inKeys.size(); ++i)
    {
        if (i != 0)
            joined += inSeparator;
        joined += inKeys[i];
    }
    return joined;
}

// Lowers the letters A to Z and leaves other bytes alone, so multi-byte UTF-8 characters pass
// through unharmed.
std::string LowerAscii(std::string inText)
{
    for (char& c : inText)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return inText;
}

// An instrument key text, all of it a number: only digits reach the statement.
int32_t InstrumentKeyValue(const std::string& inText)
{
    int64_t key = 0;
    if (!ParseKeyText(inText, key))
        throw std::invalid_argument("invalid instrument key: " + inText);
    // The range is checked in 64 bits before the cast, since narrowing first would turn a too
    // large key into a different, valid looking one.
    if (key < INT32_MIN || key > INT32_MAX)
        throw std::out_of_range("instrument key out of range: " + inText);
    return static_cast<int32_t>(key);
}

// A database NULL arrives as a null pointer, from which a std::string must not be built, so it is
// read as empty text.
std::string ColumnText(const char* inValue)
{
    return inValue ? inValue : "";
}

// NULL gives 0, and so does text that doesn't start with a number, as atoi defines it.
int32_t AtoiOrZero(const char* inValue)
{
    return inValue ? std::atoi(inValue) : 0;
}

int32_t StrtolOrZero(const char* inValue)
{
    return inValue ? static_cast<int32_t>(std::strtol(inValue, nullptr, 10)) : 0;
}
} // namespace

// Returns two pieces: mPrefix, a WITH clause that must stand in front of the whole statement, and
// mCondition for its WHERE part. Keys 5 and 9, neither superseded nor the multi-only one, give
// "WITH insts_any AS (VALUES (5),(9)) " and a condition testing IN insts_any. With nothing left to
// filter by, the condition is "(0=0)", which is true for each row and can still be joined with
// AND.
InstrumentFilter BuildInstrumentFilter(const std::vector<std::string>& inKeys,
                                       bool inDropSuperseded)
{
    const auto& superseded = PresetVocabulary::GetInstrumentSuccession();
    const auto isSuperseded = [&](int32_t inKey)
    { return inDropSuperseded && superseded.count(inKey) != 0; };
    if (inKeys.empty())
        return {"", "(0=0)"};
    if (inKeys.size() == 1)
    {
        const int32_t key = InstrumentKeyValue(inKeys.front());
        if (isSuperseded(key))
            return {"", "(0=0)"};
        // The multi-only key is not enough by itself: the row must also have mode 1.
        if (key == kMultiOnlyInstrumentKey)
            return {"", "(pi.mode=1 AND pi.instrument_key=" + std::to_string(key) + ")"};
        return {"", "(pi.instrument_key=" + std::to_string(key) + ")"};
    }
    std::vector<std::string> any;
    std::vector<std::string> multi;
    // Each text is parsed before the superseded test, so an invalid key throws even among keys
    // that would be dropped. The multi-only key goes to its own list because its condition also
    // tests the mode.
    for (const std::string& text : inKeys)
    {
        const int32_t key = InstrumentKeyValue(text);
        if (isSuperseded(key))
            continue;
        (key == kMultiOnlyInstrumentKey ? multi : any).push_back(std::to_string(key));
    }
    if (any.empty() && multi.empty())
        return {"", "(0=0)"};
    InstrumentFilter filter;
    if (!any.empty())
        filter.mPrefix = "WITH insts_any AS (VALUES (" + JoinKeys(any, "),(") + ")) ";
    // A statement can have one WITH, so the second table follows a comma when insts_any is already
    // there and opens the clause itself otherwise.
    if (!multi.empty())
        filter.mPrefix += (filter.mPrefix.empty() ? "WITH " : ", ") +
                          std::string("insts_multi AS (VALUES (") + JoinKeys(multi, "),(") + ")) ";
    filter.mCondition = "((";
    if (!any.empty())
        filter.mCondition += " (pi.instrument_key IN insts_any) ";
    if (!multi.empty())
        filter.mCondition += std::string(any.empty() ? "" : "OR") +
                             " (pi.mode=1 AND pi.instrument_key IN insts_multi) ";
    filter.mCondition += "))";
    return filter;
}

// Returns the sort terms for a column code, without "ORDER BY". An unknown code gives empty text,
// which BuildOrderBy takes as "no such column".
std::string GetSortExpression(int32_t inCode, bool inDescending)
{
    const std::string d = inDescending ? " DESC " : " ASC ";
    switch (inCode)
    {
    case 1:
        return "LOWER(pi.name)" + d;
    case 2:
        return "LOWER(t.name)" + d + ", LOWER(st.name)" + d;
    case 3:
        return "LOWER(sd.name)" + d;
    case 4:
        // Sorts by the name of part 1 if it has an instrument, else by that of part 2, else by the
        // preset's own instrument.
        return "(CASE WHEN pi.instrument_key_part1 != 0 THEN LOWER(v1.name) ELSE (CASE WHEN "
               "pi.instrument_key_part2 != 0 THEN LOWER(v2.name) ELSE LOWER(i.name) END) END)" +
               d;
    case 5:
        // Factory presets sort under the player's factory bank name rather than their pack name.
        // The name stands inside a quoted SQL literal, hence the escaping.
        return "(CASE WHEN pi.solvarra_factory > 0 THEN LOWER('" +
               EscapeSqlString(GetPlayerFactoryBankName()) + "') ELSE LOWER(p.name) END)" + d;
    case 6:
        // The direction applies to the name alone: featured_idx stays descending even when the
        // user sorts ascending.
        return "f.featured_idx DESC, LOWER(pi.name)" + d;
    default:
        return {};
    }
}

// Builds the ORDER BY clause, or empty text when the primary column is unknown. inSearchRanking
// may be true just when AppendSearchRank has added its column, because the clause then refers to
// search_found.
std::string BuildOrderBy(const PresetSortState& inSort, bool inSearchRanking)
{
    int32_t primary = inSort.mSortColumn;
    int32_t secondary = inSort.mSecondSortColumn;
    if (inSort.mFeaturedOrder)
    {
        // Featured order replaces the plain name sort (1) with the featured one (6), and the other
        // columns keep their code.
        primary = primary == 1 ? 6 : primary;
        secondary = secondary == 1 ? 6 : secondary;
    }
    const std::string p = GetSortExpression(primary, inSort.mSortDescending);
    if (p.empty())
        return {};
    const std::string s = GetSortExpression(secondary, inSort.mSecondSortDescending);
    if (s.empty())
        return " ORDER BY " + p;
    return std::string(" ORDER BY ") +
           (inSearchRanking ? " cast(search_found as text) ASC, " : "") +
           (inSort.mFavoritesFirst ? " favorite DESC, " : "") + p + ", " + s;
}

// "Bass" becomes "%bass%". The text is lowered because it is compared with LOWER(...) of the
// column.
std::string MakeSqlLikePattern(const std::string& inText)
{
    return "%" + LowerAscii(inText) + "%";
}

// Adds a computed column, so it must follow the select list and precede FROM. A match in the name
// ranks 1 and one in the comment 2, so name matches sort first. The pattern is bound twice, once
// for each placeholder, in their order in the text.
void AppendSearchRank(SqlStatement& ioStatement, const std::string& inSearchText)
{
    if (inSearchText.empty())
        return;
    const std::string pattern = MakeSqlLikePattern(inSearchText);
    ioStatement << ", CASE WHEN LOWER(pi.name) LIKE ";
    ioStatement.Bind(pattern) << " THEN 1 WHEN LOWER(pi.comment) LIKE ";
    ioStatement.Bind(pattern) << " THEN 2 END search_found ";
}

// The first condition opens with WHERE and later ones with AND. An empty condition is skipped, so
// callers can pass optional filters without testing them.
void AppendCondition(SqlStatement& ioConditions, const SqlStatement& inCondition)
{
    if (inCondition.IsEmpty())
        return;
    ioConditions << (ioConditions.IsEmpty() ? " WHERE " : " AND ");
    ioConditions.Append(inCondition);
}

void AppendCondition(SqlStatement& ioConditions, std::string_view inCondition)
{
    AppendCondition(ioConditions, SqlStatement(inCondition));
}

// The texts are escaped but the separator isn't, so it may hold quotes: Pad and Bass with "','"
// give "Pad','Bass", and the caller adds the outer quotes.
std::string JoinSqlEscaped(const std::vector<std::string>& inTexts, std::string_view inSeparator)
{
    std::string joined;
    for (size_t i = 0; i < inTexts.size(); ++i)
    {
        if (i != 0)
            joined += inSeparator;
        joined += EscapeSqlString(inTexts[i]);
    }
    return joined;
}

std::string JoinSqlEscaped(const std::set<std::string>& inTexts, std::string_view inSeparator)
{
    return JoinSqlEscaped(std::vector<std::string>(inTexts.begin(), inTexts.end()), inSeparator);
}

std::string GetPresetTypeLabel(const PresetSortState& inSort, const PresetDataId& inId)
{
    std::string label = inId.mSubtype.empty() ? inId.mType : inId.mSubtype;
    if (!IsEffectInstrument(kOwnInstrumentKey))
    {
        if (inId.mSubtype == "Other")
            label = "Other " + inId.mType;
        // Comes last so that it overrides the "Other" label: when sorting by type, type "Pad" with
        // subtype "Other" reads "Pad > Other" instead of "Other Pad".
        if (inSort.mSortColumn == 2)
            label = inId.mType + " > " + inId.mSubtype;
    }
    return label;
}

// Searches the effect or the instrument vocabulary, depending on the key. The first type listing
// the subtype wins, and the bool tells a miss from a hit.
std::pair<bool, std::string> FindTypeOfSubtype(uint32_t inInstrumentKey,
                                               const std::string& inSubtype)
{
    for (const auto& [type, subtypes] :
         PresetVocabulary::GetTypeSubtypes(IsEffectInstrument(inInstrumentKey)))
        for (const std::string& subtype : subtypes)
            if (subtype == inSubtype)
                return {true, type};
    return {false, {}};
}

// --- Rows ----------------------------------------------------------------------------------------

SqlStatement BuildPresetListSelect(const std::string& inSearchText)
{
    SqlStatement select(PresetQueryFragments::kPresetListSelectQuery);
    AppendSearchRank(select, inSearchText);
    select << PresetQueryFragments::kPresetListFromClause;
    return select;
}

// Row callback for the query of BuildPresetListSelect: inRows must point to a
// std::vector<PresetRow>. Values are read by position, so reordering the selected columns means
// changing the indices here. Rows with an unexpected column count are skipped, and returning 0
// lets the query go on.
int ReadPresetRow(void* inRows, int inColumns, char** inValues, char** /*inNames*/)
{
    if (inColumns < 26 || inColumns > 28)
        return 0;
    auto& rows = *static_cast<std::vector<PresetRow>*>(inRows);
    PresetRow& row = rows.emplace_back();
    PresetDataId& id = row.mId;
    const auto flag = [&](int inColumn)
    { return inValues[inColumn] && std::string_view(inValues[inColumn]) == "1"; };
    id.mName = ColumnText(inValues[1]);
    id.mType = ColumnText(inValues[2]);
    id.mPack = ColumnText(inValues[3]);
    row.mKey = AtoiOrZero(inValues[4]);
    row.mFilePath = ColumnText(inValues[5]);
    id.mSoundDesigner = ColumnText(inValues[6]);
    id.mSubtype = ColumnText(inValues[8]);
    id.mInstrumentId = static_cast<uint32_t>(AtoiOrZero(inValues[11]));
    id.mIsFavorite = flag(12);
    id.mIsFactory = flag(13);
    id.mMode = AtoiOrZero(inValues[14]);
    // Any non-null value marks the row as featured, even "0", unlike the flag columns, which need
    // the text "1".
    row.mFeatured = inValues[15] != nullptr;
    id.mVariationIdx = AtoiOrZero(inValues[16]);
    id.mInstrumentPart1 = static_cast<uint32_t>(AtoiOrZero(inValues[17]));
    id.mInstrumentPart2 = static_cast<uint32_t>(AtoiOrZero(inValues[18]));
    id.mInstrumentPart1VariationIdx = AtoiOrZero(inValues[19]);
    id.mInstrumentPart2VariationIdx = AtoiOrZero(inValues[20]);
    id.mInstrumentVersion = ColumnText(inValues[21]);
    id.mInstVersionPart1 = ColumnText(inValues[22]);
    id.mInstVersionPart2 = ColumnText(inValues[23]);
    row.mHostFactory = flag(24);
    id.mArtist = ColumnText(inValues[25]);
    return 0;
}

// Reads a different column order from ReadPresetRow, so the indices of the two can't be exchanged.
// A row with fewer than 18 columns leaves outId unchanged.
void ReadPresetIdRow(PresetDataId& outId, int inColumns, char** inValues)
{
    if (inColumns < 18)
        return;
    const auto flag = [&](int inColumn)
    { return inValues[inColumn] && std::string_view(inValues[inColumn]) == "1"; };
    outId.mName = ColumnText(inValues[1]);
    outId.mInstrumentId = static_cast<uint32_t>(AtoiOrZero(inValues[2]));
    outId.mInstrumentVersion = ColumnText(inValues[3]);
    outId.mSoundDesigner = ColumnText(inValues[4]);
    outId.mType = ColumnText(inValues[5]);
    outId.mPack = ColumnText(inValues[6]);
    outId.mIsFavorite = flag(7);
    outId.mIsFactory = flag(8);
    outId.mComment = ColumnText(inValues[9]);
    outId.mMode = StrtolOrZero(inValues[10]);
    // Seconds since 1970 in 64 bits: a 32-bit reading would wrap in 2038.
    outId.mTimeLastSave = inValues[11] ? std::strtoull(inValues[11], nullptr, 10) : 0;
    outId.mVariationIdx = StrtolOrZero(inValues[12]);
    outId.mIsHiddenInBrowser = StrtolOrZero(inValues[13]) != 0;
    outId.mSubtype = ColumnText(inValues[14]);
    outId.mArtist = ColumnText(inValues[15]);
    outId.mInstrumentPart1 = static_cast<uint32_t>(AtoiOrZero(inValues[16]));
    outId.mInstrumentPart2 = static_cast<uint32_t>(AtoiOrZero(inValues[17]));
}

int CollectPresetIds(void* inIds, int inColumns, char** inValues, char** /*inNames*/)
{
    // The column count is checked before emplace_back, since ReadPresetIdRow would return early on
    // a short row and leave an empty id in the list.
    if (inIds == nullptr || inColumns < 18)
        return 0;
    auto& ids = *static_cast<std::vector<PresetDataId>*>(inIds);
    ReadPresetIdRow(ids.emplace_back(), inColumns, inValues);
    return 0;
}
} // namespace Talvesk::JuceTalveskLib
