#include "constants/ButtonFeatureNames.h"

namespace Talvesk::ButtonFeatureNames
{
constexpr std::string_view kMousegroupName = "mousegroup";
constexpr std::string_view kToggleSwitchName = "toggle-switch";
constexpr std::string_view kIconName = "icon";
constexpr std::string_view kIncrementName = "increment";
constexpr std::array<std::string_view, 4> kButtonFeatureNames{kMousegroupName, kToggleSwitchName,
                                                              kIconName, kIncrementName};
} // namespace Talvesk::ButtonFeatureNames
