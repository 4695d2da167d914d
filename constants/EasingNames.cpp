#include "constants/EasingNames.h"

namespace Talvesk::EasingNames
{
constexpr std::string_view kLinearEasingName = "Linear";
constexpr std::string_view kInQuadEasingName = "InQuad";
constexpr std::string_view kOutQuadEasingName = "OutQuad";
constexpr std::string_view kInOutQuadEasingName = "InOutQuad";
constexpr std::string_view kInCubicEasingName = "InCubic";
constexpr std::string_view kOutCubicEasingName = "OutCubic";
constexpr std::string_view kInOutCubicEasingName = "InOutCubic";
constexpr std::string_view kInQuartEasingName = "InQuart";
constexpr std::string_view kOutQuartEasingName = "OutQuart";
constexpr std::string_view kInOutQuartEasingName = "InOutQuart";
constexpr std::string_view kInQuintEasingName = "InQuint";
constexpr std::string_view kOutQuintEasingName = "OutQuint";
constexpr std::string_view kInOutQuintEasingName = "InOutQuint";
constexpr std::string_view kSineEaseInEasingName = "SineEaseIn";
constexpr std::string_view kSineEaseOutEasingName = "SineEaseOut";
constexpr std::string_view kSineEaseInOutEasingName = "SineEaseInOut";
constexpr std::string_view kCircularEaseInEasingName = "CircularEaseIn";
constexpr std::string_view kCircularEaseOutEasingName = "CircularEaseOut";
constexpr std::string_view kCircularEaseInOutEasingName = "CircularEaseInOut";
constexpr std::string_view kExponentialEaseInEasingName = "ExponentialEaseIn";
constexpr std::string_view kExponentialEaseOutEasingName = "ExponentialEaseOut";
constexpr std::string_view kExponentialEaseInOutEasingName = "ExponentialEaseInOut";
constexpr std::string_view kElasticEaseInEasingName = "ElasticEaseIn";
constexpr std::string_view kElasticEaseOutEasingName = "ElasticEaseOut";
constexpr std::string_view kElasticEaseInOutEasingName = "ElasticEaseInOut";
constexpr std::string_view kBackEaseInEasingName = "BackEaseIn";
constexpr std::string_view kBackEaseOutEasingName = "BackEaseOut";
constexpr std::string_view kBackEaseInOutEasingName = "BackEaseInOut";
constexpr std::string_view kBounceEaseInEasingName = "BounceEaseIn";
constexpr std::string_view kBounceEaseOutEasingName = "BounceEaseOut";
constexpr std::string_view kBounceEaseInOutEasingName = "BounceEaseInOut";

constexpr std::array<std::string_view, 31> kEasingNames = {
    kLinearEasingName,
    kInQuadEasingName,
    kOutQuadEasingName,
    kInOutQuadEasingName,
    kInCubicEasingName,
    kOutCubicEasingName,
    kInOutCubicEasingName,
    kInQuartEasingName,
    kOutQuartEasingName,
    kInOutQuartEasingName,
    kInQuintEasingName,
    kOutQuintEasingName,
    kInOutQuintEasingName,
    kSineEaseInEasingName,
    kSineEaseOutEasingName,
    kSineEaseInOutEasingName,
    kCircularEaseInEasingName,
    kCircularEaseOutEasingName,
    kCircularEaseInOutEasingName,
    kExponentialEaseInEasingName,
    kExponentialEaseOutEasingName,
    kExponentialEaseInOutEasingName,
    kElasticEaseInEasingName,
    kElasticEaseOutEasingName,
    kElasticEaseInOutEasingName,
    kBackEaseInEasingName,
    kBackEaseOutEasingName,
    kBackEaseInOutEasingName,
    kBounceEaseInEasingName,
    kBounceEaseOutEasingName,
    kBounceEaseInOutEasingName,
};

int32_t GetEasingFromName(const std::string& inName)
{
    for (std::size_t i = 0; i < kEasingNames.size(); ++i)
        if (kEasingNames[i] == inName)
            return static_cast<int32_t>(i);
    return 0;
}
} // namespace Talvesk::EasingNames
