#include "constants/ButtonFeatureNames.h"

namespace Talvesk::ButtonFeatureNames
{
constexpr std::string_view kMousegroupName = "mousegroup";
constexpr std::string_view kToggleSwitchName = "toggle-switch";
constexpr std::string_view kIconName = "icon";
constexpr std::string_view kIncrementName = "increment";
constexpr std::array<std::string_view, 4> kButtonFeatureNames{kMousegroupName, kToggleSwitchName,
                                                              kIconName, kIncrementName};
constexpr std::string_view kIconLinkedTextColorsAttributeName = "icon-linked-text-colors";
constexpr std::string_view kIconAutoPositionAttributeName = "icon-auto-position";
constexpr std::string_view kIconAutoPositionPaddingAttributeName = "icon-auto-position-padding";
constexpr std::string_view kSwitchSideAttributeName = "switch-pos";
constexpr std::string_view kSwitchActiveSideAttributeName = "switch-active-pos";
constexpr std::string_view kIncrementAttributeName = "increment";
constexpr std::string_view kSkipValuesAttributeName = "skip-values";
} // namespace Talvesk::ButtonFeatureNames
