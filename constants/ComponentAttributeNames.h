#pragma once
// General attributes every component element of the GUI description may carry, the build
// constants the component core defines while it reads an element, the "align-self" keywords and
// the core's copy of the unset colour.
#include <cstdint>
#include <string_view>

#include "constants/FixedTable.h"

namespace Talvesk::ComponentAttributeNames
{
// Parts of the noise attribute names; other modules build their own noise names from them
// at compile time, so they are visible here.
inline constexpr std::string_view kNoiseAttributePart = "noise";
inline constexpr std::string_view kNoiseTextureAttributePart = "noise-texture";
inline constexpr std::string_view kNoiseAlphaAttributePart = "noise-alpha";

// Build constants of the expression reader.
extern const std::string_view kThisWName;
extern const std::string_view kThisHName;
extern const std::string_view kParamMinName;
extern const std::string_view kParamMaxName;
extern const std::string_view kParamIdxName;

// Attributes of every component, in reading order. kScaleName is the value "w" or "h" takes.
extern const std::string_view kOffsetXAttributeName;
extern const std::string_view kOffsetYAttributeName;
extern const std::string_view kCenterXAttributeName;
extern const std::string_view kCenterYAttributeName;
extern const std::string_view kScaleName;
extern const std::string_view kCheckBoundsAttributeName;
extern const std::string_view kShouldSaveBoundsAttributeName;
extern const std::string_view kIsResizingAttributeName;
extern const std::string_view kUsingScaleAttributeName;
extern const std::string_view kUsingDesktopScaleAttributeName;
extern const std::string_view kSaveBufferToImageAttributeName;
extern const std::string_view kIsOpaqueAttributeName;
extern const std::string_view kExcludedRegionAttributeName;
extern const std::string_view kExtendPaintingBoundsByAttributeName;
extern const std::string_view kAlphaHitTestAttributeName;
extern const std::string_view kAlphaHitTestThresholdAttributeName;
extern const std::string_view kInterceptMouseAttributeName;
extern const std::string_view kAllowClickOnChildrenAttributeName;
extern const std::string_view kBgImageAttributeName;
extern const std::string_view kBgImageHoverAttributeName;
extern const std::string_view kHoverBgImageAttributeName;
extern const std::string_view kDisableBgImageAttributeName;
extern const std::string_view kBgImageCornersAttributeName;
extern const std::string_view kBgImageMarginXAttributeName;
extern const std::string_view kBgImageMarginYAttributeName;
extern const std::string_view kHoverColorAttributeName;
extern const std::string_view kDisableColorAttributeName;
extern const std::string_view kBgDisableColorAttributeName;
extern const std::string_view kTextDisableColorAttributeName;
extern const std::string_view kBorderDisableColorAttributeName;
extern const std::string_view kOpenglOverlayColorAttributeName;
extern const std::string_view kDisableAttributeName;
extern const std::string_view kReactToMouseWhenDisabledAttributeName;
extern const std::string_view kUrlAttributeName;
extern const std::string_view kRotateAttributeName;
extern const std::string_view kTooltipAttributeName;
extern const std::string_view kTooltipDelayMsAttributeName;
extern const std::string_view kTooltipOffsetXAttributeName;
extern const std::string_view kTooltipOffsetXLeftAttributeName;
extern const std::string_view kTooltipOffsetYAttributeName;
extern const std::string_view kTooltipOnLeftAttributeName;
extern const std::string_view kTooltipContainerAttributeName;
extern const std::string_view kHideAttributeName;
extern const std::string_view kClipChildrenAttributeName;
extern const std::string_view kClipInsideBordersAttributeName;
extern const std::string_view kBringToFrontOnClickAttributeName;
extern const std::string_view kHideIfHostedAttributeName;
extern const std::string_view kDisableIfHostedAttributeName;
extern const std::string_view kFitHeightToTextAttributeName;
extern const std::string_view kFitWidthToTextAttributeName;
extern const std::string_view kPaddingForFitToTextAttributeName;
extern const std::string_view kPopupPositionAttributeName;

// Flex item attributes.
extern const std::string_view kFlexAttributeName;
extern const std::string_view kFlexOrderAttributeName;
extern const std::string_view kMinWidthAttributeName;
extern const std::string_view kMaxWidthAttributeName;
extern const std::string_view kMinHeightAttributeName;
extern const std::string_view kMaxHeightAttributeName;
extern const std::string_view kFlexMarginLeftAttributeName;
extern const std::string_view kFlexMarginRightAttributeName;
extern const std::string_view kFlexMarginTopAttributeName;
extern const std::string_view kFlexMarginBottomAttributeName;
extern const std::string_view kAlignSelfAttributeName;
extern const std::string_view kForceScaleResizeAttributeName;

// "bg-" followed by each noise part.
extern const std::string_view kBgNoiseAttributeName;
extern const std::string_view kBgNoiseTextureAttributeName;
extern const std::string_view kBgNoiseAlphaAttributeName;

// "align-self" keyword to the flex layout's alignment number; an absent attribute counts as
// "auto-align".
extern const Constants::FixedMap<std::string_view, int32_t, 5> kAlignSelfValues;
extern const std::string_view kAlignSelfDefaultName;

// Transparent white, ARGB: the colour value that means "not set".
extern const uint32_t kUnsetColour;

// In the run-time table only: whether the component repaints on mouse enter and exit.
extern const std::string_view kJuceRepaintOnMouseActivityAttributeName;
} // namespace Talvesk::ComponentAttributeNames
