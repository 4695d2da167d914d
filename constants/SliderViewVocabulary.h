/*
 * Declares the attribute names of the slider views and their optional features as shared
 * constants, so that code refers to a name by identifier instead of repeating its text. The
 * entries carry no value here: each is an extern const std::string_view whose text comes from the
 * one definition the linker finds, so using a name that has no definition fails at link time, not
 * when the user compiles. Prefixes and suffixes are fragments that must be joined with other text
 * before they name an attribute. The group comments sit over one flat namespace, so an identifier
 * listed under one view is the same object for all code that includes the header.
 */
#pragma once
// Attribute names of the slider views: the drawn knob, bar and text slider, their prefixes
// and the suffixes of the knob's centre outlines.
#include <string_view>

namespace Talvesk::SliderViewVocabulary
{
// SoftKnob
extern const std::string_view kAngleAttributeName;
// The extern is needed because a plain const at namespace scope has internal linkage in C++ and
// would demand an initializer right here. The definition has to see this declaration, or say
// extern itself; otherwise its symbol stays private to its own source file and users fail to link.
extern const std::string_view kLeftAngleAttributeName;
// Includers see no value, so these names cannot serve where a constant expression is required,
// such as a template argument, a static_assert or a constexpr table. Reading one while another
// global is being constructed is sound only if its definition is constant-initialized, as a
// constexpr view over a literal is; the order of dynamic initialization between source files is
// not fixed.
extern const std::string_view kRadiusAttributeName;
// Hover variants are names of their own beside the resting ones, as with kRadiusAttributeName and
// this one. Nothing in the declarations ties such a pair together, so a fallback from the hover
// value to the resting value has to be coded where the attributes are read.
extern const std::string_view kHoverRadiusAttributeName;
extern const std::string_view kRingThicknessAttributeName;
extern const std::string_view kRingGradientFitAttributeName;
extern const std::string_view kRingRoundedCornersAttributeName;
extern const std::string_view kRingDiscreteAttributeName;
extern const std::string_view kRingDiscreteNbValuesAttributeName;
extern const std::string_view kRingDiscreteValuesRadiusAttributeName;
extern const std::string_view kRingOutlineThicknessAttributeName;
extern const std::string_view kRingOutline3DAttributeName;
extern const std::string_view kRingOutlineColorAttributeName;
extern const std::string_view kRingHoverColorAttributeName;
extern const std::string_view kHoverRingThicknessAttributeName;
extern const std::string_view kInnerRingThicknessAttributeName;
// The bar uses this text too, as it does those of kCenterColorAttributeName and
// kBorderHoverColorAttributeName. Changing one of these three definitions therefore renames the
// attribute for the knob and the bar at once.
extern const std::string_view kBipolarAttributeName;
extern const std::string_view kReverseRingDrawingAttributeName;
extern const std::string_view kShowSpanOutlineAttributeName;
extern const std::string_view kSpanGlowAttributeName;
extern const std::string_view kSpanHoverGlowAttributeName;
extern const std::string_view kValueMarkerWidthAttributeName;
extern const std::string_view kValueMarkerRoundedAttributeName;
// Like the other Min and Max pairs below, these are two unrelated strings to the compiler. The
// header gives no default, range or order, so a minimum above its maximum has to be handled by the
// code that reads the values.
extern const std::string_view kBackgroundValueSpanMinAttributeName;
extern const std::string_view kBackgroundValueSpanMaxAttributeName;
extern const std::string_view kCenterColorAttributeName;
extern const std::string_view kCenterGradientAttributeName;
extern const std::string_view kCenterHoverColorAttributeName;
extern const std::string_view kCenterValueColorAttributeName;
// The value colour exists as a single name and as a Min and Max pair. These are three separate
// attributes, and no precedence between them is expressed here.
extern const std::string_view kCenterValueMinColorAttributeName;
extern const std::string_view kCenterValueMaxColorAttributeName;
extern const std::string_view kCenterValueThicknessAttributeName;
extern const std::string_view kCenterValueWidthAttributeName;
extern const std::string_view kCenterValueStartAttributeName;
extern const std::string_view kCenterTextDisplayAttributeName;
extern const std::string_view kCenterTextDisplayValueAttributeName;
extern const std::string_view kCenterTextValueUnitDisplayAttributeName;
extern const std::string_view kCenterTextValueDisplayMappingAttributeName;
extern const std::string_view kCenterTextAutoRotateAttributeName;
extern const std::string_view kCenterTextSizeAttributeName;
extern const std::string_view kCenterTextColorAttributeName;
extern const std::string_view kCenterTextFontAttributeName;
extern const std::string_view kCenterTextAttributeName;
extern const std::string_view kCenterValueDisplayAsIconAttributeName;
extern const std::string_view kCenterValueIconColorAttributeName;
extern const std::string_view kCenterValueIconTextAttributeName;
extern const std::string_view kCenterValueIconSizeAttributeName;
extern const std::string_view kCenterValueIconPositionAttributeName;
extern const std::string_view kHittestRadiusAttributeName;
extern const std::string_view kRoundedCenterValueAttributeName;
extern const std::string_view kCenterSizeAttributeName;
extern const std::string_view kHoverCenterSizeAttributeName;
// This name and the two after it, for the outer and extra outlines, also act as stems for the
// outline suffixes further down. Three stems with nine suffixes can form 27 more names that have
// no constant of their own, so changing the text of one stem renames its whole family.
extern const std::string_view kCenterOutlineAttributeName;
extern const std::string_view kCenterOuterOutlineAttributeName;
extern const std::string_view kCenterExtraOutlineAttributeName;
extern const std::string_view kCenterShadowAttributeName;
extern const std::string_view kCenterHoverShadowAttributeName;
extern const std::string_view kCenterShadowPositionAttributeName;
extern const std::string_view kCenterPositionAttributeName;
extern const std::string_view kShadowOffsetXFactorAttributeName;
extern const std::string_view kShadowOffsetYFactorAttributeName;
extern const std::string_view kCenterShadowSizeAttributeName;
extern const std::string_view kShadowHoverColorAttributeName;
extern const std::string_view kBorderHoverColorAttributeName;
extern const std::string_view kHoverColorOnRingAttributeName;
extern const std::string_view kMaxAngleColorAttributeName;
extern const std::string_view kBipolarSideOpacityAttributeName;
extern const std::string_view kFeaturesInterceptCenterAttributeName;
// The ring's inner and drop shadow positions are distinct from the bar's pair,
// kBarInnerShadowPositionAttributeName and kBarDropShadowPositionAttributeName. Use the pair that
// belongs to the view being handled.
extern const std::string_view kRingInnerShadowPositionAttributeName;
extern const std::string_view kRingDropShadowPositionAttributeName;
// After a centre outline's name.
extern const std::string_view kOutlineContrastSuffix;
// To form a full name, copy the outline name into a std::string and append the suffix. Appending
// adds no separator, so any hyphen has to come from one of the two parts. A std::string_view does
// not own its characters, so the joined string must outlive every view taken of it.
extern const std::string_view kOutlineGradientSuffix;
// Compare complete names rather than beginnings. Several suffix identifiers extend
// kOutlineGradientSuffix, and wherever the texts nest in the same way, a test for the shorter one
// at the start also accepts the longer ones.
extern const std::string_view kOutlineGradientFollowValueSuffix;
extern const std::string_view kOutlineGradientSizeSuffix;
extern const std::string_view kOutlineGradientAngleSuffix;
extern const std::string_view kOutlineGradientStartColorSuffix;
extern const std::string_view kOutlineGradientEndColorSuffix;
extern const std::string_view kOutlineColorSuffix;
extern const std::string_view kOutlineHoverColorSuffix;
// Prefixes of the knob's gradients and shadows.
extern const std::string_view kRingPrefix;
// A prefix goes in front of the rest of the name, the reverse of the outline suffixes. When taking
// a name apart, test kCenterValuePrefix before this one: if the longer text starts with the
// shorter, testing the shorter first would claim names that belong to the centre value.
extern const std::string_view kCenterPrefix;
extern const std::string_view kCenterValuePrefix;

// SoftBar; it shares the knob's "bipolar", "center-color" and "border-hover-color".
extern const std::string_view kInnerWidthAttributeName;
// Width and height each come as an inner and a margin name. All four are independent, so the
// reader of the attributes decides what happens when both members of a pair are given.
extern const std::string_view kMarginWidthAttributeName;
extern const std::string_view kInnerHeightAttributeName;
extern const std::string_view kMarginHeightAttributeName;
extern const std::string_view kMarkerSizeAttributeName;
extern const std::string_view kMainParamHandleSizeAttributeName;
extern const std::string_view kSpanThicknessAttributeName;
extern const std::string_view kSpanGapAttributeName;
// The text slider has a close twin, kBipolarSpanEqualThicknessAttributeName. They are separate
// constants, so choose by view and not by similarity.
extern const std::string_view kBipolarEqualThicknessAttributeName;
extern const std::string_view kFullPositionAttributeName;
extern const std::string_view kInnerCenterAttributeName;
extern const std::string_view kCenterThicknessAttributeName;
extern const std::string_view kBarHoverColorAttributeName;
extern const std::string_view kHoverBehaviorAttributeName;
extern const std::string_view kReverseBarDrawingAttributeName;
extern const std::string_view kBarInnerShadowPositionAttributeName;
extern const std::string_view kBarDropShadowPositionAttributeName;
// A fragment like the knob's prefixes, not an attribute by itself; it has to come first in the
// joined name.
extern const std::string_view kBarPrefix;

// SlidingKnob
extern const std::string_view kThumbAngleAttributeName;
extern const std::string_view kThumbPositionAttributeName;

// CurveSlopeSlider
extern const std::string_view kRisingAttributeName;
// The identifier is general although it is listed for one view. Another view that needs the same
// attribute can use this constant, whereas declaring the identifier again with the same type would
// only refer to the same object.
extern const std::string_view kMarginAttributeName;
extern const std::string_view kCurveSizeAttributeName;

// TextSlider
extern const std::string_view kDisplayMappingAttributeName;
extern const std::string_view kDisplayUnitAttributeName;
// This is not the same attribute as kDisplayUnitAttributeName, just as
// kDisplayMappingAttributeName is not kSliderMappingAttributeName. All constants here have one
// type, so passing the wrong one compiles without complaint and simply asks for another name.
extern const std::string_view kUnitAttributeName;
extern const std::string_view kAdaptPrecisionAttributeName;
extern const std::string_view kDisplayParamTextAttributeName;
extern const std::string_view kDisplayTooltipAttributeName;
// Precision appears under several identifiers: this one, kFloatPrecisionAttributeName for the
// image text slider, and kMappingPrecisionAttributeName with its fine-tune variant for every
// slider. Changing how a value is shown and changing how it is mapped are therefore reached
// through different names.
extern const std::string_view kPrecisionDisplayedAttributeName;
extern const std::string_view kSpanHeightAttributeName;
extern const std::string_view kRoundedSpanAttributeName;
extern const std::string_view kBipolarSpanEqualThicknessAttributeName;
extern const std::string_view kValueMarkerAttributeName;
extern const std::string_view kFuzzyMarkerSpanAttributeName;
extern const std::string_view kKbdEditableAttributeName;
extern const std::string_view kTextPrefixAttributeName;
extern const std::string_view kShowTextEditorOnClickAttributeName;

// SoftImageKnob
extern const std::string_view kCenterImageAttributeName;
extern const std::string_view kCenterHoverImageAttributeName;
extern const std::string_view kSpanHoverImageAttributeName;
extern const std::string_view kBgImageColorAttributeName;
extern const std::string_view kSpanHoverImageColorAttributeName;
// The image rectangle has two sets of four names, X, Y, W and H: this plain set and the relative
// set below. Keep the sets apart when reading them, because a relative number taken as a plain one
// gives a different rectangle.
extern const std::string_view kCenterImageXAttributeName;
extern const std::string_view kCenterImageYAttributeName;
extern const std::string_view kCenterImageWAttributeName;
extern const std::string_view kCenterImageHAttributeName;
// The prefix is declared beside the four complete relative names. If its text changes, check those
// four as well, since each has its own definition and does not follow the prefix automatically.
extern const std::string_view kCenterImageRelativePrefix;
extern const std::string_view kCenterImageRelativeXAttributeName;
extern const std::string_view kCenterImageRelativeYAttributeName;
extern const std::string_view kCenterImageRelativeWAttributeName;
extern const std::string_view kCenterImageRelativeHAttributeName;

// ImageSlider
extern const std::string_view kImageAttributeName;
extern const std::string_view kImageNbAttributeName;
extern const std::string_view kHoverImageAttributeName;
extern const std::string_view kMarkerImageAttributeName;
extern const std::string_view kMarkerImageNbAttributeName;
// These four place the marker and are separate from kMarkerSizeAttributeName, which is listed for
// the bar.
extern const std::string_view kMarkerXAttributeName;
extern const std::string_view kMarkerYAttributeName;
extern const std::string_view kMarkerWAttributeName;
extern const std::string_view kMarkerHAttributeName;
extern const std::string_view kImageMappingTableAttributeName;

// ImageTextSlider
extern const std::string_view kImageHorizontalSpacingAttributeName;
extern const std::string_view kNbDigitsAttributeName;
extern const std::string_view kSignedDigitsAttributeName;
extern const std::string_view kDisplayZeroWithMinusSignAttributeName;
extern const std::string_view kFloatPrecisionAttributeName;

// Every slider
extern const std::string_view kSliderHorizontalAttributeName;
// Reversing the slider has its own name here, apart from kReverseRingDrawingAttributeName and
// kReverseBarDrawingAttributeName, which are listed with the knob and the bar. Setting one does
// not set the others through anything declared here.
extern const std::string_view kSliderReverseAttributeName;
extern const std::string_view kFineTuneAttributeName;
extern const std::string_view kFollowMouseAttributeName;
extern const std::string_view kSensitivityAttributeName;
// Sensitivity is spread over several groups: the normal and fine names here, the Min, Max, mapping
// and bipolar names under the slider features, and kSwitchSensitivityAttributeName for the switch.
extern const std::string_view kFineSensitivityAttributeName;
extern const std::string_view kDiscreteAutoSensitivityAttributeName;
extern const std::string_view kValueWrapAttributeName;
extern const std::string_view kWheelNbItemsOffsetAttributeName;
extern const std::string_view kUseWheelAttributeName;
extern const std::string_view kDiscreteWheelAttributeName;
extern const std::string_view kShowStandardTooltipAttributeName;
extern const std::string_view kUnboundedDragAttributeName;
extern const std::string_view kDragReleasePosAttributeName;
extern const std::string_view kMoveInParentAttributeName;
extern const std::string_view kDiscreteWheelStepMappedAttributeName;
extern const std::string_view kSliderMappingAttributeName;
extern const std::string_view kSliderMappingMinAttributeName;
extern const std::string_view kSliderMappingMaxAttributeName;
extern const std::string_view kMappingPrecisionAttributeName;
extern const std::string_view kMappingPrecisionFinetuneAttributeName;
extern const std::string_view kSnapToPrecisionAttributeName;
// The Ms in the identifier is the only sign of the unit, as it is for the fold and fade times
// below. In milliseconds one second is 1000, so a value written in seconds would be a thousand
// times too short.
extern const std::string_view kAutomaticResetMsAttributeName;
extern const std::string_view kHoverAnimationAttributeName;
extern const std::string_view kDiscreteValueOffsetAttributeName;
extern const std::string_view kSliderTooltipAttributeName;
extern const std::string_view kCustomResetValueAttributeName;
// Slider features
extern const std::string_view kStepsAttributeName;
extern const std::string_view kApplyDiscretizationOnlyOnAttributeName;
extern const std::string_view kConstrainUpperMarginAttributeName;
extern const std::string_view kConstrainLowerMarginAttributeName;
extern const std::string_view kMinSensitivityAttributeName;
extern const std::string_view kMaxSensitivityAttributeName;
extern const std::string_view kSensitivityMappingAttributeName;
extern const std::string_view kBipolarSensitivityAttributeName;
extern const std::string_view kMinAlphaAttributeName;
extern const std::string_view kMaxAlphaAttributeName;
extern const std::string_view kAlphaOriginAttributeName;
extern const std::string_view kPositiveColorAttributeName;
extern const std::string_view kNeutralColorAttributeName;
extern const std::string_view kNegativeColorAttributeName;
// WithGhost, WithHideOnDefaultValue
extern const std::string_view kGhostColorAttributeName;
extern const std::string_view kHiddingColorAttributeName;
extern const std::string_view kHideComponentModeAttributeName;
// WithSecondaryParam
extern const std::string_view kShowBothParamsAttributeName;
extern const std::string_view kSecondaryColorAttributeName;
extern const std::string_view kHideSecondaryTooltipAttributeName;
// WithAutoFoldFader
extern const std::string_view kFaderPaddingFoldHeightAttributeName;
extern const std::string_view kFaderPaddingFoldWidthAttributeName;
extern const std::string_view kFoldAnimationDurationMsAttributeName;
// WithAutoFade
extern const std::string_view kFadeInTimeMsAttributeName;
// The fade is described by three separate times, in, idle and out, so changing one leaves the
// other two as they are.
extern const std::string_view kIdleTimeMsAttributeName;
extern const std::string_view kFadeOutTimeMsAttributeName;
extern const std::string_view kHideWhenTransparentAttributeName;
// WithHighlightedRegion
extern const std::string_view kHighlightColorAttributeName;
extern const std::string_view kHighlightEditRangeAttributeName;
extern const std::string_view kHighlightDisplayExtremitiesAttributeName;
// WithSwitch
extern const std::string_view kSwitchImgAttributeName;
extern const std::string_view kSwitchSensitivityAttributeName;
extern const std::string_view kSwitchOnMinAttributeName;
extern const std::string_view kSwitchOnMaxAttributeName;
extern const std::string_view kSwitchOnStateAttributeName;
// The switch has one tooltip name for each state, both distinct from the general
// kSliderTooltipAttributeName.
extern const std::string_view kTooltipOnAttributeName;
extern const std::string_view kTooltipOffAttributeName;
// WithFeedback
extern const std::string_view kFeedbackColorAttributeName;
extern const std::string_view kFeedbackOverModulationAttributeName;
extern const std::string_view kFeedbackReverseAttributeName;
extern const std::string_view kFeedbackHideMainParamAttributeName;
extern const std::string_view kFeedbackDisplaySpanAttributeName;
extern const std::string_view kFeedbackSmoothSpanAttributeName;
extern const std::string_view kFeedbackSmoothWindowAttributeName;
extern const std::string_view kFeedbackDataTypeAttributeName;
// Data type, offset and size are three independent names. No unit or bound is stated for the
// offset or the size, so code that combines them has to make its own check against the data it
// reads.
extern const std::string_view kFeedbackDataOffsetAttributeName;
extern const std::string_view kFeedbackDataSizeAttributeName;
extern const std::string_view kUseAssignParamAsDataAttributeName;
extern const std::string_view kHideSliderIfNotAssignedAttributeName;
extern const std::string_view kFeedbackHistorySizeAttributeName;
// WithModulationDisplay
extern const std::string_view kModColorAttributeName;
extern const std::string_view kModInactiveColorAttributeName;
extern const std::string_view kModNoAmountColorAttributeName;
extern const std::string_view kModHoverColorAttributeName;
extern const std::string_view kModAmountClickAttributeName;
extern const std::string_view kModBaseClickAttributeName;
extern const std::string_view kModReverseAttributeName;
extern const std::string_view kModRangeMultiplierAttributeName;
extern const std::string_view kModDeadZoneAttributeName;
extern const std::string_view kShowEmptyAmountAttributeName;
// Although listed with modulation, this name refers to the feedback offset. A change to how
// kFeedbackDataOffsetAttributeName is handled should take this attribute into account.
extern const std::string_view kUseDestIndexAsFeedbackOffsetAttributeName;
extern const std::string_view kModAssignAlwaysOnAttributeName;
extern const std::string_view kShowSliderWhenAssigningAttributeName;
// WithFader
extern const std::string_view kFaderImageAttributeName;
extern const std::string_view kFaderImageHoverAttributeName;
extern const std::string_view kFaderImageDisabledAttributeName;
extern const std::string_view kFaderSizeAttributeName;
extern const std::string_view kFaderMoustacheBoxExternalSizeAttributeName;
extern const std::string_view kFaderShapeAttributeName;
// This one is a ratio, unlike hover names such as kHoverRadiusAttributeName that stand beside a
// resting value of the same kind. A size must not be passed where this ratio is expected.
extern const std::string_view kFaderHoverSizeRatioAttributeName;
extern const std::string_view kFaderColorAttributeName;
extern const std::string_view kFaderHoverColorAttributeName;
extern const std::string_view kFaderBorderColorAttributeName;
extern const std::string_view kFaderHoverBorderColorAttributeName;
extern const std::string_view kFaderGlowAttributeName;
extern const std::string_view kFaderGlowSizeAttributeName;
extern const std::string_view kFaderBorderThicknessAttributeName;
extern const std::string_view kFaderHoverBorderThicknessAttributeName;
extern const std::string_view kFaderCornersSizeAttributeName;
extern const std::string_view kJumpToMouseAttributeName;
extern const std::string_view kFaderWithTextAttributeName;
extern const std::string_view kFaderWithStaticTextAttributeName;
extern const std::string_view kEnableHitTestAttributeName;
extern const std::string_view kFaderHitBoxExpandAttributeName;
extern const std::string_view kFaderShadowColorAttributeName;
extern const std::string_view kFaderShadowSizeAttributeName;
extern const std::string_view kFaderShadowXAttributeName;
extern const std::string_view kFaderShadowYAttributeName;
// The padding names here differ from kFaderPaddingFoldWidthAttributeName and
// kFaderPaddingFoldHeightAttributeName, which belong to the auto-fold feature.
extern const std::string_view kFaderPaddingWidthAttributeName;
extern const std::string_view kFaderPaddingHeightAttributeName;
// The general kDragReleasePosAttributeName is a different attribute; this one is specific to the
// fader.
extern const std::string_view kFaderForceDragReleasePosAttributeName;
extern const std::string_view kFaderDisplayArrowsAttributeName;
extern const std::string_view kFaderDisplayArrowsHoverOnlyAttributeName;
extern const std::string_view kFaderArrowsFontAttributeName;
extern const std::string_view kFaderArrowsSizeAttributeName;
extern const std::string_view kFaderArrowsColorAttributeName;
extern const std::string_view kFaderArrowNextIconAttributeName;
extern const std::string_view kFaderArrowPrevIconAttributeName;
extern const std::string_view kFaderArrowsSpacingAttributeName;
extern const std::string_view kFaderTooltipTrackingAttributeName;
} // namespace Talvesk::SliderViewVocabulary
