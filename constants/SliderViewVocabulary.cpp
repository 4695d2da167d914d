#include "constants/SliderViewVocabulary.h"

namespace Talvesk::SliderViewVocabulary
{
// SoftKnob
constexpr std::string_view kAngleAttributeName = "angle";
constexpr std::string_view kLeftAngleAttributeName = "left-angle";
constexpr std::string_view kRadiusAttributeName = "radius";
constexpr std::string_view kHoverRadiusAttributeName = "hover-radius";
constexpr std::string_view kRingThicknessAttributeName = "ring-thickness";
constexpr std::string_view kRingGradientFitAttributeName = "ring-gradient-fit";
constexpr std::string_view kRingRoundedCornersAttributeName = "ring-rounded-corners";
constexpr std::string_view kRingDiscreteAttributeName = "ring-discrete";
constexpr std::string_view kRingDiscreteNbValuesAttributeName = "ring-discrete-nb-values";
constexpr std::string_view kRingDiscreteValuesRadiusAttributeName = "ring-discrete-values-radius";
constexpr std::string_view kRingOutlineThicknessAttributeName = "ring-outline-thickness";
constexpr std::string_view kRingOutline3DAttributeName = "ring-outline-3D";
constexpr std::string_view kRingOutlineColorAttributeName = "ring-outline-color";
constexpr std::string_view kRingHoverColorAttributeName = "ring-hover-color";
constexpr std::string_view kHoverRingThicknessAttributeName = "hover-ring-thickness";
constexpr std::string_view kInnerRingThicknessAttributeName = "inner-ring-thickness";
constexpr std::string_view kBipolarAttributeName = "bipolar";
constexpr std::string_view kReverseRingDrawingAttributeName = "reverse-ring-drawing";
constexpr std::string_view kShowSpanOutlineAttributeName = "show-span-outline";
constexpr std::string_view kSpanGlowAttributeName = "span-glow";
constexpr std::string_view kSpanHoverGlowAttributeName = "span-hover-glow";
constexpr std::string_view kValueMarkerWidthAttributeName = "value-marker-width";
constexpr std::string_view kValueMarkerRoundedAttributeName = "value-marker-rounded";
constexpr std::string_view kBackgroundValueSpanMinAttributeName = "background-value-span-min";
constexpr std::string_view kBackgroundValueSpanMaxAttributeName = "background-value-span-max";
constexpr std::string_view kCenterColorAttributeName = "center-color";
constexpr std::string_view kCenterGradientAttributeName = "center-gradient";
constexpr std::string_view kCenterHoverColorAttributeName = "center-hover-color";
constexpr std::string_view kCenterValueColorAttributeName = "center-value-color";
constexpr std::string_view kCenterValueMinColorAttributeName = "center-value-min-color";
constexpr std::string_view kCenterValueMaxColorAttributeName = "center-value-max-color";
constexpr std::string_view kCenterValueThicknessAttributeName = "center-value-thickness";
constexpr std::string_view kCenterValueWidthAttributeName = "center-value-width";
constexpr std::string_view kCenterValueStartAttributeName = "center-value-start";
constexpr std::string_view kCenterTextDisplayAttributeName = "center-text-display";
constexpr std::string_view kCenterTextDisplayValueAttributeName = "center-text-display-value";
constexpr std::string_view kCenterTextValueUnitDisplayAttributeName =
    "center-text-value-unit-display";
constexpr std::string_view kCenterTextValueDisplayMappingAttributeName =
    "center-text-value-display-mapping";
constexpr std::string_view kCenterTextAutoRotateAttributeName = "center-text-auto-rotate";
constexpr std::string_view kCenterTextSizeAttributeName = "center-text-size";
constexpr std::string_view kCenterTextColorAttributeName = "center-text-color";
constexpr std::string_view kCenterTextFontAttributeName = "center-text-font";
constexpr std::string_view kCenterTextAttributeName = "center-text";
constexpr std::string_view kCenterValueDisplayAsIconAttributeName = "center-value-display-as-icon";
constexpr std::string_view kCenterValueIconColorAttributeName = "center-value-icon-color";
constexpr std::string_view kCenterValueIconTextAttributeName = "center-value-icon-text";
constexpr std::string_view kCenterValueIconSizeAttributeName = "center-value-icon-size";
constexpr std::string_view kCenterValueIconPositionAttributeName = "center-value-icon-position";
constexpr std::string_view kHittestRadiusAttributeName = "hittest-radius";
constexpr std::string_view kRoundedCenterValueAttributeName = "rounded-center-value";
constexpr std::string_view kCenterSizeAttributeName = "center-size";
constexpr std::string_view kHoverCenterSizeAttributeName = "hover-center-size";
constexpr std::string_view kCenterOutlineAttributeName = "center-outline";
constexpr std::string_view kCenterOuterOutlineAttributeName = "center-outer-outline";
constexpr std::string_view kCenterExtraOutlineAttributeName = "center-extra-outline";
constexpr std::string_view kCenterShadowAttributeName = "center-shadow";
constexpr std::string_view kCenterHoverShadowAttributeName = "center-hover-shadow";
constexpr std::string_view kCenterShadowPositionAttributeName = "center-shadow-position";
constexpr std::string_view kCenterPositionAttributeName = "center-position";
constexpr std::string_view kShadowOffsetXFactorAttributeName = "shadow-offset-x-factor";
constexpr std::string_view kShadowOffsetYFactorAttributeName = "shadow-offset-y-factor";
constexpr std::string_view kCenterShadowSizeAttributeName = "center-shadow-size";
constexpr std::string_view kShadowHoverColorAttributeName = "shadow-hover-color";
constexpr std::string_view kBorderHoverColorAttributeName = "border-hover-color";
constexpr std::string_view kHoverColorOnRingAttributeName = "hover-color-on-ring";
constexpr std::string_view kMaxAngleColorAttributeName = "max-angle-color";
constexpr std::string_view kBipolarSideOpacityAttributeName = "bipolar-side-opacity";
constexpr std::string_view kFeaturesInterceptCenterAttributeName = "features-intercept-center";
constexpr std::string_view kRingInnerShadowPositionAttributeName = "ring-inner-shadow-position";
constexpr std::string_view kRingDropShadowPositionAttributeName = "ring-drop-shadow-position";
// After a centre outline's name.
constexpr std::string_view kOutlineContrastSuffix = "-contrast";
constexpr std::string_view kOutlineGradientSuffix = "-gradient";
constexpr std::string_view kOutlineGradientFollowValueSuffix = "-gradient-follow-value";
constexpr std::string_view kOutlineGradientSizeSuffix = "-gradient-size";
constexpr std::string_view kOutlineGradientAngleSuffix = "-gradient-angle";
constexpr std::string_view kOutlineGradientStartColorSuffix = "-gradient-start-color";
constexpr std::string_view kOutlineGradientEndColorSuffix = "-gradient-end-color";
constexpr std::string_view kOutlineColorSuffix = "-color";
constexpr std::string_view kOutlineHoverColorSuffix = "-hover-color";
// Prefixes of the knob's gradients and shadows.
constexpr std::string_view kRingPrefix = "ring-";
constexpr std::string_view kCenterPrefix = "center-";
constexpr std::string_view kCenterValuePrefix = "center-value-";

// SoftBar; it shares the knob's "bipolar", "center-color" and "border-hover-color".
constexpr std::string_view kInnerWidthAttributeName = "inner-width";
constexpr std::string_view kMarginWidthAttributeName = "margin-width";
constexpr std::string_view kInnerHeightAttributeName = "inner-height";
constexpr std::string_view kMarginHeightAttributeName = "margin-height";
constexpr std::string_view kMarkerSizeAttributeName = "marker-size";
constexpr std::string_view kMainParamHandleSizeAttributeName = "main-param-handle-size";
constexpr std::string_view kSpanThicknessAttributeName = "span-thickness";
constexpr std::string_view kSpanGapAttributeName = "span-gap";
constexpr std::string_view kBipolarEqualThicknessAttributeName = "bipolar-equal-thickness";
constexpr std::string_view kFullPositionAttributeName = "full-position";
constexpr std::string_view kInnerCenterAttributeName = "inner-center";
constexpr std::string_view kCenterThicknessAttributeName = "center-thickness";
constexpr std::string_view kBarHoverColorAttributeName = "bar-hover-color";
constexpr std::string_view kHoverBehaviorAttributeName = "hover-behavior";
constexpr std::string_view kReverseBarDrawingAttributeName = "reverse-bar-drawing";
constexpr std::string_view kBarInnerShadowPositionAttributeName = "bar-inner-shadow-position";
constexpr std::string_view kBarDropShadowPositionAttributeName = "bar-drop-shadow-position";
constexpr std::string_view kBarPrefix = "bar-";

// SlidingKnob
constexpr std::string_view kThumbAngleAttributeName = "thumb-angle";
constexpr std::string_view kThumbPositionAttributeName = "thumb-position";

// CurveSlopeSlider
constexpr std::string_view kRisingAttributeName = "rising";
constexpr std::string_view kMarginAttributeName = "margin";
constexpr std::string_view kCurveSizeAttributeName = "curve-size";

// TextSlider
constexpr std::string_view kDisplayMappingAttributeName = "display-mapping";
constexpr std::string_view kDisplayUnitAttributeName = "display-unit";
constexpr std::string_view kUnitAttributeName = "unit";
constexpr std::string_view kAdaptPrecisionAttributeName = "adapt-precision";
constexpr std::string_view kDisplayParamTextAttributeName = "display-param-text";
constexpr std::string_view kDisplayTooltipAttributeName = "display-tooltip";
constexpr std::string_view kPrecisionDisplayedAttributeName = "precision-displayed";
constexpr std::string_view kSpanHeightAttributeName = "span-height";
constexpr std::string_view kRoundedSpanAttributeName = "rounded-span";
constexpr std::string_view kBipolarSpanEqualThicknessAttributeName = "bipolar-span-equal-thickness";
constexpr std::string_view kValueMarkerAttributeName = "value-marker";
constexpr std::string_view kFuzzyMarkerSpanAttributeName = "fuzzy-marker-span";
constexpr std::string_view kKbdEditableAttributeName = "kbd-editable";
constexpr std::string_view kTextPrefixAttributeName = "text-prefix";
constexpr std::string_view kShowTextEditorOnClickAttributeName = "show-text-editor-on-click";

// SoftImageKnob
constexpr std::string_view kCenterImageAttributeName = "center-image";
constexpr std::string_view kCenterHoverImageAttributeName = "center-hover-image";
constexpr std::string_view kSpanHoverImageAttributeName = "span-hover-image";
constexpr std::string_view kBgImageColorAttributeName = "bg-image-color";
constexpr std::string_view kSpanHoverImageColorAttributeName = "span-hover-image-color";
constexpr std::string_view kCenterImageXAttributeName = "center-image-x";
constexpr std::string_view kCenterImageYAttributeName = "center-image-y";
constexpr std::string_view kCenterImageWAttributeName = "center-image-w";
constexpr std::string_view kCenterImageHAttributeName = "center-image-h";
constexpr std::string_view kCenterImageRelativePrefix = "center-image-relative-";
constexpr std::string_view kCenterImageRelativeXAttributeName = "center-image-relative-x";
constexpr std::string_view kCenterImageRelativeYAttributeName = "center-image-relative-y";
constexpr std::string_view kCenterImageRelativeWAttributeName = "center-image-relative-w";
constexpr std::string_view kCenterImageRelativeHAttributeName = "center-image-relative-h";

// ImageSlider
constexpr std::string_view kImageAttributeName = "image";
constexpr std::string_view kImageNbAttributeName = "image-nb";
constexpr std::string_view kHoverImageAttributeName = "hover-image";
constexpr std::string_view kMarkerImageAttributeName = "marker-image";
constexpr std::string_view kMarkerImageNbAttributeName = "marker-image-nb";
constexpr std::string_view kMarkerXAttributeName = "marker-x";
constexpr std::string_view kMarkerYAttributeName = "marker-y";
constexpr std::string_view kMarkerWAttributeName = "marker-w";
constexpr std::string_view kMarkerHAttributeName = "marker-h";
constexpr std::string_view kImageMappingTableAttributeName = "image-mapping-table";

// ImageTextSlider
constexpr std::string_view kImageHorizontalSpacingAttributeName = "image-horizontal-spacing";
constexpr std::string_view kNbDigitsAttributeName = "nb-digits";
constexpr std::string_view kSignedDigitsAttributeName = "signed-digits";
constexpr std::string_view kDisplayZeroWithMinusSignAttributeName = "display-zero-with-minus-sign";
constexpr std::string_view kFloatPrecisionAttributeName = "float-precision";

// Every slider
constexpr std::string_view kSliderHorizontalAttributeName = "horizontal";
constexpr std::string_view kSliderReverseAttributeName = "reverse";
constexpr std::string_view kFineTuneAttributeName = "fine-tune";
constexpr std::string_view kFollowMouseAttributeName = "follow-mouse";
constexpr std::string_view kSensitivityAttributeName = "sensitivity";
constexpr std::string_view kFineSensitivityAttributeName = "fine-sensitivity";
constexpr std::string_view kDiscreteAutoSensitivityAttributeName = "discrete-auto-sensitivity";
constexpr std::string_view kValueWrapAttributeName = "value-wrap";
constexpr std::string_view kWheelNbItemsOffsetAttributeName = "wheel-nb-items-offset";
constexpr std::string_view kUseWheelAttributeName = "use-wheel";
constexpr std::string_view kDiscreteWheelAttributeName = "discrete-wheel";
constexpr std::string_view kShowStandardTooltipAttributeName = "show-standard-tooltip";
constexpr std::string_view kUnboundedDragAttributeName = "unbounded-drag";
constexpr std::string_view kDragReleasePosAttributeName = "drag-release-pos";
constexpr std::string_view kMoveInParentAttributeName = "move-in-parent";
constexpr std::string_view kDiscreteWheelStepMappedAttributeName = "discrete-wheel-step-mapped";
constexpr std::string_view kSliderMappingAttributeName = "mapping";
constexpr std::string_view kSliderMappingMinAttributeName = "mapping-min";
constexpr std::string_view kSliderMappingMaxAttributeName = "mapping-max";
constexpr std::string_view kMappingPrecisionAttributeName = "mapping-precision";
constexpr std::string_view kMappingPrecisionFinetuneAttributeName = "mapping-precision-finetune";
constexpr std::string_view kSnapToPrecisionAttributeName = "snap-to-precision";
constexpr std::string_view kAutomaticResetMsAttributeName = "automatic-reset-ms";
constexpr std::string_view kHoverAnimationAttributeName = "hover-animation";
constexpr std::string_view kDiscreteValueOffsetAttributeName = "discrete-value-offset";
constexpr std::string_view kSliderTooltipAttributeName = "slider-tooltip";
constexpr std::string_view kCustomResetValueAttributeName = "custom-reset-value";
// Slider features
constexpr std::string_view kStepsAttributeName = "steps";
constexpr std::string_view kApplyDiscretizationOnlyOnAttributeName = "apply-discretization-only-on";
constexpr std::string_view kConstrainUpperMarginAttributeName = "constrain-upper-margin";
constexpr std::string_view kConstrainLowerMarginAttributeName = "constrain-lower-margin";
constexpr std::string_view kMinSensitivityAttributeName = "min-sensitivity";
constexpr std::string_view kMaxSensitivityAttributeName = "max-sensitivity";
constexpr std::string_view kSensitivityMappingAttributeName = "sensitivity-mapping";
constexpr std::string_view kBipolarSensitivityAttributeName = "bipolar-sensitivity";
constexpr std::string_view kMinAlphaAttributeName = "min-alpha";
constexpr std::string_view kMaxAlphaAttributeName = "max-alpha";
constexpr std::string_view kAlphaOriginAttributeName = "alpha-origin";
constexpr std::string_view kPositiveColorAttributeName = "positive-color";
constexpr std::string_view kNeutralColorAttributeName = "neutral-color";
constexpr std::string_view kNegativeColorAttributeName = "negative-color";
// WithGhost, WithHideOnDefaultValue
constexpr std::string_view kGhostColorAttributeName = "ghost-color";
constexpr std::string_view kHiddingColorAttributeName = "hidding-color";
constexpr std::string_view kHideComponentModeAttributeName = "hide-component-mode";
// WithSecondaryParam
constexpr std::string_view kShowBothParamsAttributeName = "show-both-params";
constexpr std::string_view kSecondaryColorAttributeName = "secondary-color";
constexpr std::string_view kHideSecondaryTooltipAttributeName = "hide-secondary-tooltip";
// WithAutoFoldFader
constexpr std::string_view kFaderPaddingFoldHeightAttributeName = "fader-padding-fold-height";
constexpr std::string_view kFaderPaddingFoldWidthAttributeName = "fader-padding-fold-width";
constexpr std::string_view kFoldAnimationDurationMsAttributeName = "fold-animation-duration-ms";
// WithAutoFade
constexpr std::string_view kFadeInTimeMsAttributeName = "fade-in-time-ms";
constexpr std::string_view kIdleTimeMsAttributeName = "idle-time-ms";
constexpr std::string_view kFadeOutTimeMsAttributeName = "fade-out-time-ms";
constexpr std::string_view kHideWhenTransparentAttributeName = "hide-when-transparent";
// WithHighlightedRegion
constexpr std::string_view kHighlightColorAttributeName = "highlight-color";
constexpr std::string_view kHighlightEditRangeAttributeName = "highlight-edit-range";
constexpr std::string_view kHighlightDisplayExtremitiesAttributeName =
    "highlight-display-extremities";
// WithSwitch
constexpr std::string_view kSwitchImgAttributeName = "switch-img";
constexpr std::string_view kSwitchSensitivityAttributeName = "switch-sensitivity";
constexpr std::string_view kSwitchOnMinAttributeName = "switch-on-min";
constexpr std::string_view kSwitchOnMaxAttributeName = "switch-on-max";
constexpr std::string_view kSwitchOnStateAttributeName = "switch-on-state";
constexpr std::string_view kTooltipOnAttributeName = "tooltip-on";
constexpr std::string_view kTooltipOffAttributeName = "tooltip-off";
// WithFeedback
constexpr std::string_view kFeedbackColorAttributeName = "feedback-color";
constexpr std::string_view kFeedbackOverModulationAttributeName = "feedback-over-modulation";
constexpr std::string_view kFeedbackReverseAttributeName = "feedback-reverse";
constexpr std::string_view kFeedbackHideMainParamAttributeName = "feedback-hide-main-param";
constexpr std::string_view kFeedbackDisplaySpanAttributeName = "feedback-display-span";
constexpr std::string_view kFeedbackSmoothSpanAttributeName = "feedback-smooth-span";
constexpr std::string_view kFeedbackSmoothWindowAttributeName = "feedback-smooth-window";
constexpr std::string_view kFeedbackDataTypeAttributeName = "feedback-data-type";
constexpr std::string_view kFeedbackDataOffsetAttributeName = "feedback-data-offset";
constexpr std::string_view kFeedbackDataSizeAttributeName = "feedback-data-size";
constexpr std::string_view kUseAssignParamAsDataAttributeName = "use-assign-param-as-data";
constexpr std::string_view kHideSliderIfNotAssignedAttributeName = "hide-slider-if-not-assigned";
constexpr std::string_view kFeedbackHistorySizeAttributeName = "feedback-history-size";
// WithModulationDisplay
constexpr std::string_view kModColorAttributeName = "mod-color";
constexpr std::string_view kModInactiveColorAttributeName = "mod-inactive-color";
constexpr std::string_view kModNoAmountColorAttributeName = "mod-no-amount-color";
constexpr std::string_view kModHoverColorAttributeName = "mod-hover-color";
constexpr std::string_view kModAmountClickAttributeName = "mod-amount-click";
constexpr std::string_view kModBaseClickAttributeName = "mod-base-click";
constexpr std::string_view kModReverseAttributeName = "mod-reverse";
constexpr std::string_view kModRangeMultiplierAttributeName = "mod-range-multiplier";
constexpr std::string_view kModDeadZoneAttributeName = "mod-dead-zone";
constexpr std::string_view kShowEmptyAmountAttributeName = "show-empty-amount";
constexpr std::string_view kUseDestIndexAsFeedbackOffsetAttributeName =
    "use-dest-index-as-feedback-offset";
constexpr std::string_view kModAssignAlwaysOnAttributeName = "mod-assign-always-on";
constexpr std::string_view kShowSliderWhenAssigningAttributeName = "show-slider-when-assigning";
// WithFader
constexpr std::string_view kFaderImageAttributeName = "fader-image";
constexpr std::string_view kFaderImageHoverAttributeName = "fader-image-hover";
constexpr std::string_view kFaderImageDisabledAttributeName = "fader-image-disabled";
constexpr std::string_view kFaderSizeAttributeName = "fader-size";
constexpr std::string_view kFaderMoustacheBoxExternalSizeAttributeName =
    "fader-moustache-box-external-size";
constexpr std::string_view kFaderShapeAttributeName = "fader-shape";
constexpr std::string_view kFaderHoverSizeRatioAttributeName = "fader-hover-size-ratio";
constexpr std::string_view kFaderColorAttributeName = "fader-color";
constexpr std::string_view kFaderHoverColorAttributeName = "fader-hover-color";
constexpr std::string_view kFaderBorderColorAttributeName = "fader-border-color";
constexpr std::string_view kFaderHoverBorderColorAttributeName = "fader-hover-border-color";
constexpr std::string_view kFaderGlowAttributeName = "fader-glow";
constexpr std::string_view kFaderGlowSizeAttributeName = "fader-glow-size";
constexpr std::string_view kFaderBorderThicknessAttributeName = "fader-border-thickness";
constexpr std::string_view kFaderHoverBorderThicknessAttributeName = "fader-hover-border-thickness";
constexpr std::string_view kFaderCornersSizeAttributeName = "fader-corners-size";
constexpr std::string_view kJumpToMouseAttributeName = "jump-to-mouse";
constexpr std::string_view kFaderWithTextAttributeName = "fader-with-text";
constexpr std::string_view kFaderWithStaticTextAttributeName = "fader-with-static-text";
constexpr std::string_view kEnableHitTestAttributeName = "enable-hit-test";
constexpr std::string_view kFaderHitBoxExpandAttributeName = "fader-hit-box-expand";
constexpr std::string_view kFaderShadowColorAttributeName = "fader-shadow-color";
constexpr std::string_view kFaderShadowSizeAttributeName = "fader-shadow-size";
constexpr std::string_view kFaderShadowXAttributeName = "fader-shadow-x";
constexpr std::string_view kFaderShadowYAttributeName = "fader-shadow-y";
constexpr std::string_view kFaderPaddingWidthAttributeName = "fader-padding-width";
constexpr std::string_view kFaderPaddingHeightAttributeName = "fader-padding-height";
constexpr std::string_view kFaderForceDragReleasePosAttributeName = "fader-force-drag-release-pos";
constexpr std::string_view kFaderDisplayArrowsAttributeName = "fader-display-arrows";
constexpr std::string_view kFaderDisplayArrowsHoverOnlyAttributeName =
    "fader-display-arrows-hover-only";
constexpr std::string_view kFaderArrowsFontAttributeName = "fader-arrows-font";
constexpr std::string_view kFaderArrowsSizeAttributeName = "fader-arrows-size";
constexpr std::string_view kFaderArrowsColorAttributeName = "fader-arrows-color";
constexpr std::string_view kFaderArrowNextIconAttributeName = "fader-arrow-next-icon";
constexpr std::string_view kFaderArrowPrevIconAttributeName = "fader-arrow-prev-icon";
constexpr std::string_view kFaderArrowsSpacingAttributeName = "fader-arrows-spacing";
constexpr std::string_view kFaderTooltipTrackingAttributeName = "fader-tooltip-tracking";
} // namespace Talvesk::SliderViewVocabulary
