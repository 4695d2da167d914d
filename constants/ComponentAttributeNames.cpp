#include "constants/ComponentAttributeNames.h"

namespace Talvesk::ComponentAttributeNames
{
constexpr std::string_view kThisWName = "THIS_W";
constexpr std::string_view kThisHName = "THIS_H";
constexpr std::string_view kParamMinName = "PARAM_MIN";
constexpr std::string_view kParamMaxName = "PARAM_MAX";
constexpr std::string_view kParamIdxName = "PARAM_IDX";
constexpr std::string_view kOffsetXAttributeName = "offset-x";
constexpr std::string_view kOffsetYAttributeName = "offset-y";
constexpr std::string_view kCenterXAttributeName = "center-x";
constexpr std::string_view kCenterYAttributeName = "center-y";
constexpr std::string_view kScaleName = "scale";
constexpr std::string_view kCheckBoundsAttributeName = "check-bounds";
constexpr std::string_view kShouldSaveBoundsAttributeName = "should-save-bounds";
constexpr std::string_view kIsResizingAttributeName = "is-resizing";
constexpr std::string_view kUsingScaleAttributeName = "using-scale";
constexpr std::string_view kUsingDesktopScaleAttributeName = "using-desktop-scale";
constexpr std::string_view kSaveBufferToImageAttributeName = "save-buffer-to-image";
constexpr std::string_view kIsOpaqueAttributeName = "is-opaque";
constexpr std::string_view kExcludedRegionAttributeName = "excluded-region";
constexpr std::string_view kExtendPaintingBoundsByAttributeName = "extend-painting-bounds-by";
constexpr std::string_view kAlphaHitTestAttributeName = "alpha-hit-test";
constexpr std::string_view kAlphaHitTestThresholdAttributeName = "alpha-hit-test-threshold";
constexpr std::string_view kInterceptMouseAttributeName = "intercept-mouse";
constexpr std::string_view kAllowClickOnChildrenAttributeName = "allow-click-on-children";
constexpr std::string_view kBgImageAttributeName = "bg-image";
constexpr std::string_view kBgImageHoverAttributeName = "bg-image-hover";
constexpr std::string_view kHoverBgImageAttributeName = "hover-bg-image";
constexpr std::string_view kDisableBgImageAttributeName = "disable-bg-image";
constexpr std::string_view kBgImageCornersAttributeName = "bg-image-corners";
constexpr std::string_view kBgImageMarginXAttributeName = "bg-image-margin-x";
constexpr std::string_view kBgImageMarginYAttributeName = "bg-image-margin-y";
constexpr std::string_view kHoverColorAttributeName = "hover-color";
constexpr std::string_view kDisableColorAttributeName = "disable-color";
constexpr std::string_view kBgDisableColorAttributeName = "bg-disable-color";
constexpr std::string_view kTextDisableColorAttributeName = "text-disable-color";
constexpr std::string_view kBorderDisableColorAttributeName = "border-disable-color";
constexpr std::string_view kOpenglOverlayColorAttributeName = "opengl-overlay-color";
constexpr std::string_view kDisableAttributeName = "disable";
constexpr std::string_view kReactToMouseWhenDisabledAttributeName = "react-to-mouse-when-disabled";
constexpr std::string_view kUrlAttributeName = "url";
constexpr std::string_view kRotateAttributeName = "rotate";
constexpr std::string_view kTooltipAttributeName = "tooltip";
constexpr std::string_view kTooltipDelayMsAttributeName = "tooltip-delay-ms";
constexpr std::string_view kTooltipOffsetXAttributeName = "tooltip-offset-x";
constexpr std::string_view kTooltipOffsetXLeftAttributeName = "tooltip-offset-x-left";
constexpr std::string_view kTooltipOffsetYAttributeName = "tooltip-offset-y";
constexpr std::string_view kTooltipOnLeftAttributeName = "tooltip-on-left";
constexpr std::string_view kTooltipContainerAttributeName = "tooltip-container";
constexpr std::string_view kHideAttributeName = "hide";
constexpr std::string_view kClipChildrenAttributeName = "clip-children";
constexpr std::string_view kClipInsideBordersAttributeName = "clip-inside-borders";
constexpr std::string_view kBringToFrontOnClickAttributeName = "bring-to-front-on-click";
constexpr std::string_view kHideIfHostedAttributeName = "hide-if-hosted";
constexpr std::string_view kDisableIfHostedAttributeName = "disable-if-hosted";
constexpr std::string_view kFitHeightToTextAttributeName = "fit-height-to-text";
constexpr std::string_view kFitWidthToTextAttributeName = "fit-width-to-text";
constexpr std::string_view kPaddingForFitToTextAttributeName = "padding-for-fit-to-text";
constexpr std::string_view kPopupPositionAttributeName = "popup-position";
constexpr std::string_view kFlexAttributeName = "flex";
constexpr std::string_view kFlexOrderAttributeName = "flex-order";
constexpr std::string_view kMinWidthAttributeName = "min-width";
constexpr std::string_view kMaxWidthAttributeName = "max-width";
constexpr std::string_view kMinHeightAttributeName = "min-height";
constexpr std::string_view kMaxHeightAttributeName = "max-height";
constexpr std::string_view kFlexMarginLeftAttributeName = "flex-margin-left";
constexpr std::string_view kFlexMarginRightAttributeName = "flex-margin-right";
constexpr std::string_view kFlexMarginTopAttributeName = "flex-margin-top";
constexpr std::string_view kFlexMarginBottomAttributeName = "flex-margin-bottom";
constexpr std::string_view kAlignSelfAttributeName = "align-self";
constexpr std::string_view kForceScaleResizeAttributeName = "force-scale-resize";

namespace
{
constexpr std::string_view kBackgroundPart = "bg-";
} // namespace

constexpr std::string_view kBgNoiseAttributeName =
    Constants::JoinedText<kBackgroundPart, kNoiseAttributePart>::kValue;
constexpr std::string_view kBgNoiseTextureAttributeName =
    Constants::JoinedText<kBackgroundPart, kNoiseTextureAttributePart>::kValue;
constexpr std::string_view kBgNoiseAlphaAttributeName =
    Constants::JoinedText<kBackgroundPart, kNoiseAlphaAttributePart>::kValue;

constexpr Constants::FixedMap<std::string_view, int32_t, 5> kAlignSelfValues{
    {{{"auto-align", 0}, {"flex-start", 1}, {"flex-end", 2}, {"center", 3}, {"stretch", 4}}}, true};
constexpr std::string_view kAlignSelfDefaultName = "auto-align";

constexpr uint32_t kUnsetColour = 0x00FFFFFFu;

constexpr std::string_view kJuceRepaintOnMouseActivityAttributeName = "juceRepaintOnMouseActivity";
} // namespace Talvesk::ComponentAttributeNames
