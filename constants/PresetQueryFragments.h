#pragma once
// SQL pieces the preset browser joins into its statements. Each piece carries its own blanks,
// so pieces are concatenated as they stand; the composed ones are joined at compile time.
#include <string>
#include <string_view>

namespace Talvesk::PresetQueryFragments
{
// PresetBrowserController
extern const std::string_view kMultipleSelectionName;
extern const std::string_view kRootName;

// Result-list and preset-row pieces; each carries its own blanks.
extern const std::string_view kPresetListColumns;
extern const std::string_view kPresetInstrumentSelectQuery;
extern const std::string_view kPresetListFromClause;
extern const std::string_view kTypeJoinClause;
extern const std::string_view kSubtypeJoinClause;
extern const std::string_view kInstrumentJoinClause;
extern const std::string_view kPackJoinClause;
extern const std::string_view kVariationJoinsClause;
extern const std::string_view kSoundDesignerJoinClause;
extern const std::string_view kArtistJoinClause;
extern const std::string_view kFeaturedJoinClause;
extern const std::string_view kTagJoinsClause;
extern const std::string_view kCharacteristicsSelectQuery;
extern const std::string_view kCharacteristicsJoinClause;
extern const std::string_view kPresetRowColumnsQuery;
extern const std::string_view kPresetRowFromClause;
extern const std::string_view kPresetRowJoinsClause;
extern const std::string_view kMetadataJoinClause;
extern const std::string_view kCharacteristicsFilterJoinClause;
extern const std::string_view kVisiblePresetCondition;

// Joined from the pieces above.
// "SELECT DISTINCT(pi.key_id)," + kPresetListColumns.
extern const std::string_view kPresetListSelectQuery;
// The eight joins of the result list; ends with "AND f.instrument_key = ", after which the
// caller writes the current instrument's key in decimal.
extern const std::string_view kPresetListJoinsClause;
// Characteristic names and their type names of one preset; the caller appends the key.
extern const std::string_view kPresetCharacteristicsByKeyQuery;
// Preset rows of the preset listings; the caller appends " WHERE " and its condition.
extern const std::string_view kPresetRowQuery;

// The sound store lists the hidden presets of its own folder too. The folder is bound to the
// single parameter as a LIKE pattern made by MakeLikePrefixPattern, so that a quote cannot
// break the statement and "_" or "%" in a folder name match only themselves.
extern const std::string_view kStoreVisiblePresetCondition;
// Escapes "\", "%" and "_" of inPrefix with "\" (the escape character of
// kStoreVisiblePresetCondition) and appends "%": a pattern matching every text starting with
// inPrefix.
std::string MakeLikePrefixPattern(std::string_view inPrefix);
} // namespace Talvesk::PresetQueryFragments
