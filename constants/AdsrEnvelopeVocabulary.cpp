/*
 * Spells out the texts by which the envelope, the histogram, the point style and the cable and
 * modulator attributes are addressed in a GUI description, plus three tables that pair a position
 * with a name. Nothing runs here: the constants are constexpr views on string literals, so they
 * are ready before any dynamic initialisation and stay valid for the whole program. The header has
 * to come before the definitions. A constexpr variable at namespace scope has internal linkage
 * unless an earlier declaration says extern, and without that the users of these names would not
 * link.
 */
#include "constants/AdsrEnvelopeVocabulary.h"

namespace Talvesk::AdsrEnvelopeVocabulary
{
// Attribute texts are lower case with hyphens. Comparing string views is exact, so "index" and
// "Index" are two different names. A text edited here changes for all users of the constant at
// once, but a description that still holds the old text no longer matches.
constexpr std::string_view kIndexAttributeName = "index";
constexpr std::string_view kSustainStyleAttributeName = "sustain-style";
constexpr std::string_view kSustainSizeAttributeName = "sustain-size";
constexpr std::string_view kUsingRatesAttributeName = "using-rates";
constexpr std::string_view kLinearTimeAttributeName = "linear-time";
constexpr std::string_view kShiftDragEnableAttributeName = "shift-drag-enable";
constexpr std::string_view kDrawGlowAttributeName = "draw-glow";
constexpr std::string_view kFillBelowAttributeName = "fill-below";
constexpr std::string_view kPrettyAlphaAttributeName = "pretty-alpha";
constexpr std::string_view kBipolarAttributeName = "bipolar";
constexpr std::string_view kLineThicknessAttributeName = "line-thickness";
// "pretty-alpha" is a prefix of this text, just as "pt-fill" is of "pt-fill-color" and
// "circled-pt" is of "circled-pt-color". Compare whole texts: a starts-with test for
// "pretty-alpha" would also accept "pretty-alpha-amount".
constexpr std::string_view kPrettyAlphaAmountAttributeName = "pretty-alpha-amount";
constexpr std::string_view kDefaultColorAttributeName = "default-color";
constexpr std::string_view kHlColorAttributeName = "hl-color";
constexpr std::string_view kFakeDecayReleaseCurveAttributeName = "fake-decay-release-curve";
constexpr std::string_view kFakeReleaseCurveAttributeName = "fake-release-curve";
constexpr std::string_view kWidgetsScaleAttributeName = "widgets-scale";
constexpr std::string_view kAllowCurveEditionAttributeName = "allow-curve-edition";
constexpr std::string_view kGridColorAttributeName = "grid-color";
constexpr std::string_view kHorizontalGridAttributeName = "horizontal-grid";
constexpr std::string_view kVerticalGridAttributeName = "vertical-grid";
// The one slot text here in lower case with an underscore; the other slots use capitalised words.
constexpr std::string_view kAdsrenvelopeStatusSlotName = "adsrenvelope_status";
constexpr std::string_view kLastPtPositionAskedSlotName = "LastPtPositionAsked";
constexpr std::string_view kSendLastPtPositionSignalName = "SendLastPtPosition";
// Same characters as kOwnerSetPointInnerDotColorSlotName further down. The prefixes keep the two
// identifiers apart in one namespace, but the text alone does not tell which component is meant.
constexpr std::string_view kADSREnvelopeSetPointInnerDotColorSlotName = "SetPointInnerDotColor";
constexpr std::string_view kSignedAttributeName = "signed";
constexpr std::string_view kFeedbackModeAttributeName = "feedback-mode";
constexpr std::string_view kShiftAttributeName = "shift";
constexpr std::string_view kBarsCountAttributeName = "bars-count";
constexpr std::string_view kTooltipTextAttributeName = "tooltip-text";
constexpr std::string_view kAnimationTriggeredSignalName = "AnimationTriggered";
constexpr std::string_view kSwitchToolSlotName = "SwitchTool";
constexpr std::string_view kSwitchRestrictionSlotName = "SwitchRestriction";
constexpr std::string_view kResetSlotName = "Reset";
constexpr std::string_view kAnimateSlotName = "Animate";
// Sine, sawtooth, triangle and square each have a harmonics slot; only the triangle has a phases
// slot as well.
constexpr std::string_view kSineHarmonicsSlotName = "SineHarmonics";
constexpr std::string_view kSawtoothHarmonicsSlotName = "SawtoothHarmonics";
constexpr std::string_view kTriangleHarmonicsSlotName = "TriangleHarmonics";
constexpr std::string_view kSquareHarmonicsSlotName = "SquareHarmonics";
constexpr std::string_view kTrianglePhasesSlotName = "TrianglePhases";
constexpr std::string_view kPtShapeAttributeName = "pt-shape";
constexpr std::string_view kPtColorAttributeName = "pt-color";
constexpr std::string_view kPtFillColorAttributeName = "pt-fill-color";
constexpr std::string_view kPtFillAttributeName = "pt-fill";
constexpr std::string_view kFlatDesignAttributeName = "flat-design";
constexpr std::string_view kPtImgAttributeName = "pt-img";
constexpr std::string_view kDiplayPtImgAttributeName = "diplay-pt-img";
constexpr std::string_view kDisplayPtOnHoverAttributeName = "display-pt-on-hover";
constexpr std::string_view kCircledPtAttributeName = "circled-pt";
constexpr std::string_view kCircledPtColorAttributeName = "circled-pt-color";
constexpr std::string_view kDisplayPtShadowAttributeName = "display-pt-shadow";
constexpr std::string_view kPtShadowColorAttributeName = "pt-shadow-color";
constexpr std::string_view kPtShadowSizeAttributeName = "pt-shadow-size";
constexpr std::string_view kPtShadowXAttributeName = "pt-shadow-x";
constexpr std::string_view kPtShadowYAttributeName = "pt-shadow-y";
constexpr std::string_view kPtBorderThicknessAttributeName = "pt-border-thickness";
constexpr std::string_view kPtDotColorAttributeName = "pt-dot-color";
constexpr std::string_view kPtDotSizeAttributeName = "pt-dot-size";
constexpr std::string_view kSetPointColorSlotName = "SetPointColor";
constexpr std::string_view kOwnerSetPointInnerDotColorSlotName = "SetPointInnerDotColor";
constexpr std::string_view kStackMaxAttributeName = "stack-max";
constexpr std::string_view kActiveColorAttributeName = "active-color";
constexpr std::string_view kPtImgIndexAttributeName = "pt-img-index";
constexpr std::string_view kSegPtColorAttributeName = "seg-pt-color";
constexpr std::string_view kFeedbackColorAttributeName = "feedback-color";
constexpr std::string_view kFeedbackWidthAttributeName = "feedback-width";
constexpr std::string_view kFeedbackPointSizeAttributeName = "feedback-point-size";
constexpr std::string_view kPointSizeAttributeName = "point-size";
constexpr std::string_view kFeedbackTypeAttributeName = "feedback-type";

// The order is the data: the place of a name is its parameter index, so "attack" is 0, "peak" is 8
// and "feedback_value" is 15. Inserting a name in the middle shifts the ones behind it; putting
// one before "peak" would move "peak" to 9. The size is part of the type, so a new name needs the
// 16 raised here and in the header. With too few names the array still compiles and ends in empty
// views.
constexpr std::array<std::string_view, 16> kADSREnvelopeParamNames{"attack",
                                                                   "decay",
                                                                   "sustain",
                                                                   "release",
                                                                   "delay",
                                                                   "att_curve",
                                                                   "dec_curve",
                                                                   "rel_curve",
                                                                   "peak",
                                                                   "initialPeak",
                                                                   "releaseLevel",
                                                                   "feedback_current_phase",
                                                                   "feedback_phase_position",
                                                                   "edited_point",
                                                                   "amplitudeStart",
                                                                   "feedback_value"};
// Positions give the style: "none" is 0, "img" is 1 and "line" is 2. "none" has to stay first for
// as long as position 0 is the fallback for unknown text.
constexpr std::array<std::string_view, 3> kSustainStyleNames{"none", "img", "line"};
// "circle" is 0 and so the default; swapping the two would change the shape of points that set no
// "pt-shape".
constexpr std::array<std::string_view, 2> kPointShapeNames{"circle", "square"};
} // namespace Talvesk::AdsrEnvelopeVocabulary
