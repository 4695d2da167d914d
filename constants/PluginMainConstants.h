#pragma once
// The plug-in module's single copies of the graphic-effect attribute keys, the name of the
// liked-presets entry among the tags, and the pieces of the widget editor's fallback GUI
// description.
#include <string_view>

namespace Talvesk::PluginMainConstants
{
// Shadow attributes: a prefix, then kShadowKey (whether it is drawn), kShadowColorKey,
// kShadowRadiusKey and kShadowOffsetKey ("x,y").
extern const std::string_view kShadowKey;
extern const std::string_view kShadowColorKey;
extern const std::string_view kShadowRadiusKey;
extern const std::string_view kShadowOffsetKey;
// Prefix endings of drop and inner shadows.
extern const std::string_view kDropPrefix;
extern const std::string_view kInnerPrefix;
// Per effect of a component's stack ("fx1-use-cache", "fx1-on"), and the buttons' on-state
// attribute names.
extern const std::string_view kUseCacheKey;
extern const std::string_view kOnKey;
// The effect types of a component's stack, and their flags after the effect's prefix.
extern const std::string_view kDropShadowFx;
extern const std::string_view kDropShadowAllowApproximationKey;
extern const std::string_view kInnerShadowFx;
extern const std::string_view kInnerShadowOverChildrenKey;
extern const std::string_view kInnerShadowAllowApproximationKey;
extern const std::string_view kDualInnerShadowFx;
extern const std::string_view kDualInnerShadowOverChildrenKey;
extern const std::string_view kDualInnerShadowAllowApproximationKey;
// The dual inner shadow's own part of its attribute names ("fx1-dual-inner-shadow-color").
extern const std::string_view kDualPrefix;
// Attribute names of a component's effect stack: "fx" and the effect's number.
extern const std::string_view kEffectAttributePrefix;

// The entry of liked presets among the tags; it has no tag record of its own.
inline constexpr std::string_view kLikedTagName = "Liked";

// The widget editor's description when it has no widget to show: the five pieces joined in
// this order make one line, a root of the plug-in's size with a centred grey message and a
// hidden bottom toolbar background.
extern const std::string_view kFallbackGuiOpen;
extern const std::string_view kFallbackGuiMessageElement;
extern const std::string_view kFallbackGuiMessageText;
extern const std::string_view kFallbackGuiElementEnd;
extern const std::string_view kFallbackGuiClose;
inline constexpr std::string_view kNoWidgetMessage = "No widget to show";
// The five pieces joined.
extern const std::string_view kFallbackGuiDescription;
} // namespace Talvesk::PluginMainConstants
