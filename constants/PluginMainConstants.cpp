#include "constants/PluginMainConstants.h"

#include "constants/FixedTable.h"

namespace Talvesk::PluginMainConstants
{
namespace
{
constexpr std::string_view kColorPart = "-color";
constexpr std::string_view kRadiusPart = "-radius";
constexpr std::string_view kOffsetPart = "-offset";
constexpr std::string_view kAllowApproximationPart = "-allow-approximation";
constexpr std::string_view kOverChildrenPart = "-over-children";
constexpr std::string_view kTextAttributeOpen = "text=\"";
constexpr std::string_view kTextAttributeClose = "\"";
} // namespace

constexpr std::string_view kShadowKey = "shadow";
constexpr std::string_view kShadowColorKey = Constants::JoinedText<kShadowKey, kColorPart>::kValue;
constexpr std::string_view kShadowRadiusKey = Constants::JoinedText<kShadowKey, kRadiusPart>::kValue;
constexpr std::string_view kShadowOffsetKey = Constants::JoinedText<kShadowKey, kOffsetPart>::kValue;
constexpr std::string_view kDropPrefix = "drop-";
constexpr std::string_view kInnerPrefix = "inner-";
constexpr std::string_view kUseCacheKey = "use-cache";
constexpr std::string_view kOnKey = "on";
constexpr std::string_view kDropShadowFx = Constants::JoinedText<kDropPrefix, kShadowKey>::kValue;
constexpr std::string_view kDropShadowAllowApproximationKey =
    Constants::JoinedText<kDropShadowFx, kAllowApproximationPart>::kValue;
constexpr std::string_view kInnerShadowFx = Constants::JoinedText<kInnerPrefix, kShadowKey>::kValue;
constexpr std::string_view kInnerShadowOverChildrenKey =
    Constants::JoinedText<kInnerShadowFx, kOverChildrenPart>::kValue;
constexpr std::string_view kInnerShadowAllowApproximationKey =
    Constants::JoinedText<kInnerShadowFx, kAllowApproximationPart>::kValue;
constexpr std::string_view kDualPrefix = "dual-";
constexpr std::string_view kDualInnerShadowFx =
    Constants::JoinedText<kDualPrefix, kInnerPrefix, kShadowKey>::kValue;
constexpr std::string_view kDualInnerShadowOverChildrenKey =
    Constants::JoinedText<kDualInnerShadowFx, kOverChildrenPart>::kValue;
constexpr std::string_view kDualInnerShadowAllowApproximationKey =
    Constants::JoinedText<kDualInnerShadowFx, kAllowApproximationPart>::kValue;
constexpr std::string_view kEffectAttributePrefix = "fx";

constexpr std::string_view kFallbackGuiOpen =
    "<components title=\"GUI\" x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">";
constexpr std::string_view kFallbackGuiMessageElement =
    "<smartcomponent title=\"message\" center-x=\"PW/2\" center-y=\"PH/2\" w=\"FILL\" h=\"20\" "
    "text-color=\"BABABA\" font-size=\"20\" ";
constexpr std::string_view kFallbackGuiMessageText =
    Constants::JoinedText<kTextAttributeOpen, kNoWidgetMessage, kTextAttributeClose>::kValue;
constexpr std::string_view kFallbackGuiElementEnd = "/>";
constexpr std::string_view kFallbackGuiClose =
    "<smartcomponent title=\"Toolbar_bottom_BG\" x=\"0\" y=\"0\" w=\"PW\" h=\"PH\" hide=\"1\"/> "
    "</components>";
constexpr std::string_view kFallbackGuiDescription =
    Constants::JoinedText<kFallbackGuiOpen, kFallbackGuiMessageElement, kFallbackGuiMessageText,
                          kFallbackGuiElementEnd, kFallbackGuiClose>::kValue;
} // namespace Talvesk::PluginMainConstants
