/*
 * Supplies the SQL text behind the preset listings, plus a helper that turns a folder prefix into
 * a LIKE pattern. The pieces share one set of table aliases (pi for Preset_Id, then t, st, i, p,
 * v, sd, a, f and so on), so a column list works only beside the joins that introduce its aliases.
 * JoinedText glues chosen pieces in argument order, which therefore has to be valid SQL order:
 * select, joins, condition. The header is included first so that its extern declarations give
 * these constexpr definitions external linkage.
 */
#include "constants/PresetQueryFragments.h"

#include "constants/FixedTable.h"

namespace Talvesk::PresetQueryFragments
{
constexpr std::string_view kMultipleSelectionName = "Multiple Selection";
constexpr std::string_view kRootName = "Root";

// Each alias used here besides pi is introduced by kPresetListJoinsClause. The three variation_idx
// columns have no alias to tell them apart, so a reader needs their positions, and a column
// inserted in the middle shifts those after it.
constexpr std::string_view kPresetListColumns =
    " pi.name AS pName, t.name AS typeName, p.name AS pkName, pi.key_id AS pKey, "
    "pi.file_path AS pPath, sd.name AS sdName, p.name AS packName, st.name AS "
    "subtypeName, i.name AS iName, pi.key_id AS pID, pi.instrument_key, pi.favorite, "
    "p.factory, pi.mode, f.featured_idx, v.variation_idx, pi.instrument_key_part1, "
    "pi.instrument_key_part2, v1.variation_idx, v2.variation_idx, pi.instrument_version, "
    "pi.instrument_version_part1, pi.instrument_version_part2, pi.solvarra_factory, "
    "a.name AS artistName";
constexpr std::string_view kPresetInstrumentSelectQuery =
    "SELECT v.instrument_id, pi.instrument_key_part1, pi.instrument_key_part2";
constexpr std::string_view kPresetListFromClause = " FROM Preset_Id pi ";
constexpr std::string_view kTypeJoinClause = "INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 ";
constexpr std::string_view kSubtypeJoinClause =
    "LEFT OUTER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 ";
constexpr std::string_view kInstrumentJoinClause =
    "INNER JOIN Instruments i ON i.key_id = pi.instrument_key ";
constexpr std::string_view kPackJoinClause = "INNER JOIN Packs p ON p.key_id = pi.pack ";
// The main variation is joined inner, so a preset without one drops out of the result. The two
// part variations are joined outer and read as NULL when a preset has none.
constexpr std::string_view kVariationJoinsClause =
    "INNER JOIN Variations v ON v.key_id = pi.instrument_variation_key_id LEFT OUTER "
    "JOIN Variations v1 ON v1.key_id = pi.instrument_variation_part1_key_id LEFT OUTER "
    "JOIN Variations v2 ON v2.key_id = pi.instrument_variation_part2_key_id ";
constexpr std::string_view kSoundDesignerJoinClause =
    "INNER JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer ";
constexpr std::string_view kArtistJoinClause = "LEFT JOIN Artists a ON a.key_id = pi.artist ";
// The instrument test sits in the join and not in a WHERE, so a preset not featured for that
// instrument keeps its row with a NULL featured_idx. The open comparison forces this piece to be
// the last join.
constexpr std::string_view kFeaturedJoinClause =
    "LEFT OUTER JOIN Featured f ON f.preset_key = pi.key_id AND f.instrument_key = ";
constexpr std::string_view kTagJoinsClause =
    " LEFT JOIN Preset_Tags_V2 pt ON pt.preset_key = pi.key_id LEFT JOIN Tags_V2 tags ON "
    "tags.key_id = pt.tag_key ";
constexpr std::string_view kCharacteristicsSelectQuery =
    "SELECT DISTINCT c.name, ct.name FROM Characteristics c INNER JOIN "
    "Characteristics_Types ct ON ct.key_id = c.type_key ";
constexpr std::string_view kCharacteristicsJoinClause =
    "INNER JOIN Preset_Characteristics pc ON pc.characteristic_key = c.key_id INNER JOIN "
    "Preset_Id pi ON pi.key_id = pc.preset_key INNER JOIN Instruments i ON i.key_id = "
    "pi.instrument_key ";
constexpr std::string_view kPresetRowColumnsQuery =
    "SELECT pi.key_id, pi.name AS presetName, i.key_id AS instruID, i.version AS "
    "instruVers, sd.name AS sdName, t.name AS typeName, p.name AS pkName, pi.favorite AS "
    "pFav, p.factory as pkFactory, pi.comment, pi.mode, pi.time_last_save, "
    "pi.instrument_variation_key_id,pi.hide_in_browser, st.name AS subtypeName, "
    "COALESCE(a.name, '') AS artistName,pi.instrument_key_part1, pi.instrument_key_part2";
constexpr std::string_view kPresetRowFromClause = " FROM Preset_Id pi ";
// Subtypes are joined inner here but outer in the result list: a preset without a matching subtype
// row gives no row in this query.
constexpr std::string_view kPresetRowJoinsClause =
    "INNER JOIN Instruments i ON i.key_id = pi.instrument_key INNER JOIN Types_V2 t ON "
    "t.key_id = pi.type_v2 INNER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 INNER "
    "JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer INNER JOIN Packs p ON "
    "p.key_id = pi.pack LEFT JOIN Artists a ON a.key_id = pi.artist ";
constexpr std::string_view kMetadataJoinClause =
    " LEFT OUTER JOIN Preset_Metadata metadata ON metadata.preset_key = pi.key_id ";
constexpr std::string_view kCharacteristicsFilterJoinClause =
    " JOIN Preset_Characteristics pc ON pi.key_id = pc.preset_key JOIN Characteristics c "
    "ON pc.characteristic_key = c.key_id ";
constexpr std::string_view kVisiblePresetCondition = "(pi.hide_in_browser = 0)";
namespace
{
// DISTINCT applies to the whole row; the parentheses merely group the key. Rows repeated by a join
// collapse only while all their selected columns are equal.
constexpr std::string_view kDistinctKeySelect = "SELECT DISTINCT(pi.key_id),";
constexpr std::string_view kPresetKeyCondition = " WHERE pc.preset_key = ";
constexpr char kLikeEscape = '\\';
} // namespace

constexpr std::string_view kPresetListSelectQuery =
    Constants::JoinedText<kDistinctKeySelect, kPresetListColumns>::kValue;
constexpr std::string_view kPresetListJoinsClause =
    Constants::JoinedText<kTypeJoinClause, kSubtypeJoinClause, kInstrumentJoinClause,
                          kPackJoinClause, kVariationJoinsClause, kArtistJoinClause,
                          kSoundDesignerJoinClause, kFeaturedJoinClause>::kValue;
constexpr std::string_view kPresetCharacteristicsByKeyQuery =
    Constants::JoinedText<kCharacteristicsSelectQuery, kCharacteristicsJoinClause,
                          kPresetKeyCondition>::kValue;
constexpr std::string_view kPresetRowQuery =
    Constants::JoinedText<kPresetRowColumnsQuery, kPresetRowFromClause,
                          kPresetRowJoinsClause>::kValue;

// The parentheses hold the OR together when the condition is combined with AND. The SQL text
// contains a single backslash, which has to stay equal to kLikeEscape.
constexpr std::string_view kStoreVisiblePresetCondition =
    "(pi.hide_in_browser = 0 OR pi.file_path LIKE ? ESCAPE '\\')";

std::string MakeLikePrefixPattern(std::string_view inPrefix)
{
    std::string pattern;
    // Eight spare characters cover the closing wildcard and seven escapes; more of them only cost
    // a reallocation.
    pattern.reserve(inPrefix.size() + 8);
    for (char c : inPrefix)
    {
        // The escape character must itself be escaped, or a backslash in the folder name would
        // consume the character after it.
        if (c == kLikeEscape || c == '%' || c == '_')
            pattern += kLikeEscape;
        pattern += c;
    }
    pattern += '%';
    return pattern;
}
} // namespace Talvesk::PresetQueryFragments
