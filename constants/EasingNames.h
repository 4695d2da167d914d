#pragma once
// Names of the easing curves that animated widgets choose by name. A name's position in
// kEasingNames is the easing type number the animation code uses.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Talvesk::EasingNames
{
// In easing number order (0 to 30).
extern const std::string_view kLinearEasingName;
extern const std::string_view kInQuadEasingName;
extern const std::string_view kOutQuadEasingName;
extern const std::string_view kInOutQuadEasingName;
extern const std::string_view kInCubicEasingName;
extern const std::string_view kOutCubicEasingName;
extern const std::string_view kInOutCubicEasingName;
extern const std::string_view kInQuartEasingName;
extern const std::string_view kOutQuartEasingName;
extern const std::string_view kInOutQuartEasingName;
extern const std::string_view kInQuintEasingName;
extern const std::string_view kOutQuintEasingName;
extern const std::string_view kInOutQuintEasingName;
extern const std::string_view kSineEaseInEasingName;
extern const std::string_view kSineEaseOutEasingName;
extern const std::string_view kSineEaseInOutEasingName;
extern const std::string_view kCircularEaseInEasingName;
extern const std::string_view kCircularEaseOutEasingName;
extern const std::string_view kCircularEaseInOutEasingName;
extern const std::string_view kExponentialEaseInEasingName;
extern const std::string_view kExponentialEaseOutEasingName;
extern const std::string_view kExponentialEaseInOutEasingName;
extern const std::string_view kElasticEaseInEasingName;
extern const std::string_view kElasticEaseOutEasingName;
extern const std::string_view kElasticEaseInOutEasingName;
extern const std::string_view kBackEaseInEasingName;
extern const std::string_view kBackEaseOutEasingName;
extern const std::string_view kBackEaseInOutEasingName;
extern const std::string_view kBounceEaseInEasingName;
extern const std::string_view kBounceEaseOutEasingName;
extern const std::string_view kBounceEaseInOutEasingName;

extern const std::array<std::string_view, 31> kEasingNames;

// Easing type number of inName, compared exactly; any other name (other letter case, empty)
// gives 0, the number of "Linear".
int32_t GetEasingFromName(const std::string& inName);
} // namespace Talvesk::EasingNames
