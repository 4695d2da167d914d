#pragma once
// Values of a composed button's "type" that select its feature, in matching order; a type that
// matches none yields no button.
#include <array>
#include <string_view>

namespace Talvesk::ButtonFeatureNames
{
extern const std::string_view kMousegroupName;   // MouseGroupButton
extern const std::string_view kToggleSwitchName; // ToggleSwitch
extern const std::string_view kIconName;         // IconButton
extern const std::string_view kIncrementName;    // IncrementButton
extern const std::array<std::string_view, 4> kButtonFeatureNames;
} // namespace Talvesk::ButtonFeatureNames
