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
// The icon feature's placement beside the text.
extern const std::string_view kIconLinkedTextColorsAttributeName;
extern const std::string_view kIconAutoPositionAttributeName;
extern const std::string_view kIconAutoPositionPaddingAttributeName;
// The toggle switch's thumb sides, off and on.
extern const std::string_view kSwitchSideAttributeName;
extern const std::string_view kSwitchActiveSideAttributeName;
// The increment feature's step and the parameter values it passes over.
extern const std::string_view kIncrementAttributeName;
extern const std::string_view kSkipValuesAttributeName;
} // namespace Talvesk::ButtonFeatureNames
