/*
 * Defines the texts that name the attributes, slots and signals of the envelope editors, the
 * partial selector, the copy icon and a few related controls, as constexpr string_views over
 * string literals. There are no functions: other translation units reach the values by linking
 * against the names declared in the header included here. That header has to come before the
 * definitions, because a constexpr variable at namespace scope has internal linkage unless an
 * earlier declaration made it extern. The values are fixed at compile time, so the dynamic
 * initialisers of static objects in other files can already read them.
 */
#include "constants/EnvelopeEditorVocabulary.h"

namespace Talvesk::EnvelopeEditorVocabulary
{
// Holds the same text as kCopyIconIndexAttributeName below but is a separate constant, so
// respelling the attribute for one element leaves the other unchanged.
constexpr std::string_view kBasicMultiPointEnvelopEditorIndexAttributeName = "index";
constexpr std::string_view kSustainPointImgAttributeName = "sustain-point-img";
constexpr std::string_view kHasTensionAttributeName = "has-tension";
constexpr std::string_view kDisplayColorAttributeName = "display-color";
constexpr std::string_view kHlColorAttributeName = "hl-color";
constexpr std::string_view kLinkFirstLastAttributeName = "link-first-last";
constexpr std::string_view kZeroFirstLastAttributeName = "zero-first-last";
constexpr std::string_view kZeroLastYAttributeName = "zero-last-y";
constexpr std::string_view kShowRandomAttributeName = "show-random";
constexpr std::string_view kDisplayGridAttributeName = "display-grid";
constexpr std::string_view kMagnetismAttributeName = "magnetism";
constexpr std::string_view kDisplayFeedbackLineAttributeName = "display-feedback-line";
// These 9 characters are also the start of "grid-size-y", so the two names are told apart only by
// comparing whole strings; a prefix test would take the second for the first.
constexpr std::string_view kGridSizeAttributeName = "grid-size";
constexpr std::string_view kGridSizeYAttributeName = "grid-size-y";
// The 16 characters of this name begin both factor names that follow, so the same whole-string
// rule applies to all three.
constexpr std::string_view kGridColorAlphaAttributeName = "grid-color-alpha";
constexpr std::string_view kGridColorAlphaSnapToGridFactorAttributeName =
    "grid-color-alpha-snap-to-grid-factor";
constexpr std::string_view kGridColorAlphaQuarterLineFactorAttributeName =
    "grid-color-alpha-quarter-line-factor";
constexpr std::string_view kInvertLinkParamAttributeName = "invert-link-param";
// Spelled "Envelop" in the text as well as in the identifier. Matching is by exact characters, so
// code or descriptions using the name have to keep this form.
constexpr std::string_view kEnvelopLastActivePointIndexName = "EnvelopLastActivePointIndex";
// Differs from the attribute text "show-random" although the stem is the same. Both constants are
// plain string_views, so passing one where the other is meant still compiles and shows up only as
// a name that does not match at run time.
constexpr std::string_view kShowRandomSlotName = "ShowRandom";
constexpr std::string_view kSendLastPtPositionSignalName = "SendLastPtPosition";
constexpr std::string_view kLastPtPositionAskedSlotName = "LastPtPositionAsked";
constexpr std::string_view kIsFirstPointSelectedSignalName = "IsFirstPointSelected";
constexpr std::string_view kIsLastPointSelectedSignalName = "IsLastPointSelected";
constexpr std::string_view kStatusSlotName = "Status";
constexpr std::string_view kSetGridSizeSlotName = "SetGridSize";
constexpr std::string_view kResetEditedPointSlotName = "ResetEditedPoint";
constexpr std::string_view kSetEditedPointSlotName = "SetEditedPoint";
constexpr std::string_view kUpdatingParamBlockSlotName = "UpdatingParamBlock";
constexpr std::string_view kSegmentColorAttributeName = "segment-color";
constexpr std::string_view kBipolarLineColorAttributeName = "bipolar-line-color";
constexpr std::string_view kSegmentThicknessAttributeName = "segment-thickness";
constexpr std::string_view kAlphaMultiplierAttributeName = "alpha-multiplier";
constexpr std::string_view kMaxPointsAttributeName = "max-points";
constexpr std::string_view kMinPointsAttributeName = "min-points";
constexpr std::string_view kMaxTensionAttributeName = "max-tension";
constexpr std::string_view kConstrainedLastPointAttributeName = "constrained-last-point";
constexpr std::string_view kDrawAlphaAttributeName = "draw-alpha";
constexpr std::string_view kPrettyAlphaAttributeName = "pretty-alpha";
// EnvelopeMixerVocabulary defines a constant with this same identifier and text. Code that pulls
// in both namespaces with using-directives has to qualify the name, or the lookup is ambiguous.
constexpr std::string_view kDrawGlowAttributeName = "draw-glow";
constexpr std::string_view kFillBottomAttributeName = "fill-bottom";
// The element prefix in the identifier keeps it distinct from kOpenGLSliderBipolarAttributeName,
// which carries the same text; two constants of one name could not share this namespace.
constexpr std::string_view kIMultiPointEnvelopeEditorBipolarAttributeName = "bipolar";
constexpr std::string_view kWidgetsScaleAttributeName = "widgets-scale";
constexpr std::string_view kSetValueOnMouseUpAttributeName = "set-value-on-mouse-up";
constexpr std::string_view kWithoutLevelAttributeName = "without-level";
constexpr std::string_view kUsingRatesAttributeName = "using-rates";
constexpr std::string_view kInvertedRatesAttributeName = "inverted-rates";
constexpr std::string_view kXRelativeAttributeName = "x-relative";
constexpr std::string_view kForceRelativeMoveAttributeName = "force-relative-move";
constexpr std::string_view kPointMovedSignalName = "PointMoved";
constexpr std::string_view kNbPartialAttributeName = "nb-partial";
constexpr std::string_view kPartialImgPathAttributeName = "partial-img-path";
constexpr std::string_view kPartialDefaultImgAttributeName = "partial-default-img";
constexpr std::string_view kPartialSelectedImgAttributeName = "partial-selected-img";
constexpr std::string_view kPartialDisabledImgAttributeName = "partial-disabled-img";
constexpr std::string_view kPartialActiveImgAttributeName = "partial-active-img";
constexpr std::string_view kPartialDefaultColorAttributeName = "partial-default-color";
constexpr std::string_view kPartialSelectedColorAttributeName = "partial-selected-color";
constexpr std::string_view kPartialActiveColorAttributeName = "partial-active-color";
constexpr std::string_view kPartialHoverColorAttributeName = "partial-hover-color";
constexpr std::string_view kUsesAlphasAttributeName = "uses-alphas";
constexpr std::string_view kFlashPartialAttributeName = "flash-partial";
// The slot text is 24 characters long, and the signal text "PartialSelect_LastActiveSignal" is the
// same 24 plus "Signal". The suffix is what keeps the two directions apart, so it has to stay in
// the signal's text.
constexpr std::string_view kPartialSelectLastActiveSlotName = "PartialSelect_LastActive";
constexpr std::string_view kPartialSelectUpdateItemStatusSlotName =
    "PartialSelect_UpdateItemStatus";
constexpr std::string_view kPartialSelectSendAllStatusSlotName = "PartialSelect_SendAllStatus";
// Also the beginning of "PartialSelect_BlinkActive", which is a different slot with a different
// argument list in the header.
constexpr std::string_view kPartialSelectBlinkSlotName = "PartialSelect_Blink";
constexpr std::string_view kPartialSelectBlinkActiveSlotName = "PartialSelect_BlinkActive";
constexpr std::string_view kPartialSelectItemStatusSignalName = "PartialSelect_ItemStatus";
constexpr std::string_view kPartialSelectLastActiveSignalSignalName =
    "PartialSelect_LastActiveSignal";
constexpr std::string_view kCopyIconIndexAttributeName = "index";
constexpr std::string_view kDefaultColorAttributeName = "default-color";
constexpr std::string_view kSelectedColorAttributeName = "selected-color";
constexpr std::string_view kActiveColorAttributeName = "active-color";
constexpr std::string_view kDefaultCircleColorAttributeName = "default-circle-color";
constexpr std::string_view kActiveCircleColorAttributeName = "active-circle-color";
constexpr std::string_view kHoverAttributeName = "hover";
constexpr std::string_view kShowOnCopyAttributeName = "show-on-copy";
constexpr std::string_view kScStyleAttributeName = "sc-style";
constexpr std::string_view kTooltipCopyAttributeName = "tooltip-copy";
constexpr std::string_view kTooltipPasteAttributeName = "tooltip-paste";
constexpr std::string_view kUpdateStatusSlotName = "UpdateStatus";
// Written with an underscore, while the other colour attributes here use hyphens. "disc-color"
// would be a different name to an exact comparison.
constexpr std::string_view kDiscColorAttributeName = "disc_color";
constexpr std::string_view kOpenGLSliderBipolarAttributeName = "bipolar";
constexpr std::string_view kZoomAttributeName = "zoom";
// A constant added after this one also needs its extern declaration in the header; without it the
// definition stays private to this translation unit and users elsewhere have nothing to link to.
constexpr std::string_view kNbPointsAttributeName = "nb-points";
} // namespace Talvesk::EnvelopeEditorVocabulary
