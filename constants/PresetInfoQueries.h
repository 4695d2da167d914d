#pragma once
// The two SQL prefixes with which the preset information panel reads a multi-selection.
#include <string_view>

namespace Talvesk::PresetInfoQueries
{

// Both stop inside an IN clause, whose keys are bound: the information prefix ends with "("
// and takes the placeholders and a ")"; the characteristics prefix ends with "IN " and takes
// "(", the placeholders, ")" and an ordering clause.
extern const std::string_view kPresetInfoQuery;
extern const std::string_view kPresetCharacteristicsQuery;
} // namespace Talvesk::PresetInfoQueries
