/*
 * Gathers the attribute, slot and role names of several GUI components in one namespace. Where two
 * components use the same word, each has its own constant with the component in its name, which
 * lets one change without the other. Band types are single constants, while roles and feedback
 * data types are arrays in which the position carries meaning.
 */
#include "constants/MultiBandEqVocabulary.h"

namespace Talvesk::MultiBandEqVocabulary
{
constexpr std::string_view kBandName = "band";
// ModulationManagerVocabulary has a constant of the same name and text, but there it belongs to
// slot and signal nodes and accepts other values than a band does.
constexpr std::string_view kTypeAttributeName = "type";
constexpr std::string_view kMultiBandEQGridColorAttributeName = "grid-color";
constexpr std::string_view kMultiBandEQLineThicknessAttributeName = "line-thickness";
constexpr std::string_view kPrettyAlphaAmountAttributeName = "pretty-alpha-amount";
constexpr std::string_view kAlphaColorAttributeName = "alpha-color";
constexpr std::string_view kSetPointsColorSlotName = "SetPointsColor";
constexpr std::string_view kSetAlphaColorSlotName = "SetAlphaColor";
constexpr std::string_view kLengthAttributeName = "length";
constexpr std::string_view kResolutionAttributeName = "resolution";
constexpr std::string_view kMaxSyncedZoomAttributeName = "max-synced-zoom";
constexpr std::string_view kRadiusAttributeName = "radius";
constexpr std::string_view kOffXAttributeName = "off-x";
constexpr std::string_view kOffYAttributeName = "off-y";
constexpr std::string_view kAlphaAttributeName = "alpha";
constexpr std::string_view kClipShadowAttributeName = "clip-shadow";
constexpr std::string_view kToggleModeAttributeName = "toggle-mode";
constexpr std::string_view kGlowThicknessAttributeName = "glow-thickness";
constexpr std::string_view kGlowColorAttributeName = "glow-color";
constexpr std::string_view kFeedbackColorAttributeName = "feedback-color";
constexpr std::string_view kCenterColorAttributeName = "center-color";
constexpr std::string_view kGraduationColorAttributeName = "graduation-color";
// Same text as kMultiBandEQGridColorAttributeName, but read for the tracer. The constants are
// independent, so renaming the attribute for one component leaves the other as it is; the two
// "line-thickness" constants work the same way.
constexpr std::string_view kFeedbackTracerGridColorAttributeName = "grid-color";
constexpr std::string_view kGlowSizeAttributeName = "glow-size";
constexpr std::string_view kFeedbackTracerLineThicknessAttributeName = "line-thickness";
constexpr std::string_view kLineThicknessRelativeToWidthAttributeName =
    "line-thickness-relative-to-width";
constexpr std::string_view kPrettyAttributeName = "pretty";
constexpr std::string_view kPrettyDoubleGradientAttributeName = "pretty-double-gradient";
constexpr std::string_view kBipolarAttributeName = "bipolar";
constexpr std::string_view kWithAlphaAttributeName = "with-alpha";
// Starts with the whole of "with-alpha", so a prefix test for the shorter attribute would match
// this one as well; compare complete names. The same goes for "pretty" and
// "pretty-double-gradient".
constexpr std::string_view kWithAlphaDoubleGradientAttributeName = "with-alpha-double-gradient";
constexpr std::string_view kGraduationGradientAttributeName = "graduation-gradient";
constexpr std::string_view kPulseAttributeName = "pulse";
constexpr std::string_view kHorizontalGridAttributeName = "horizontal-grid";
constexpr std::string_view kVerticalGridAttributeName = "vertical-grid";
constexpr std::string_view kFeedbackDataTypeAttributeName = "feedback-data-type";
constexpr std::string_view kFeedbackHistorySizeAttributeName = "feedback-history-size";
constexpr std::string_view kSetFeedbackColorSlotName = "SetFeedbackColor";
// The bipolar state has an attribute and a pair of slots, and both slots take an int.
constexpr std::string_view kSetBipolarSlotName = "SetBipolar";
constexpr std::string_view kSetUnipolarSlotName = "SetUnipolar";
constexpr std::string_view kShowFeedbackSlotName = "ShowFeedback";

// Freq is 0, Gain 1, Q 2, Active 3 and FreqControl 4; a role put anywhere but at the end changes
// the index of those after it.
constexpr std::array<std::string_view, 5> kEqBandParamRoles{"Freq", "Gain", "Q", "Active",
                                                            "FreqControl"};
constexpr std::array<std::string_view, 2> kMultiBandEqParamRoles{"EditedBand", "Scale"};
// The three band types have no index of their own, so their order here can change freely, unlike
// that of the band roles above.
constexpr std::string_view kPeakName = "Peak";
constexpr std::string_view kLowShelfName = "LowShelf";
constexpr std::string_view kHiShelfName = "HiShelf";
constexpr std::array<std::string_view, 3> kHighlightMenuParamRoles{"highlight-on", "highlight-edit",
                                                                   "highlight-hover"};
// The default is found by position, so swapping the two names would change the data type of a
// tracer that does not set the attribute.
constexpr std::array<std::string_view, 2> kFeedbackDataTypeNames{"float", "byte"};
} // namespace Talvesk::MultiBandEqVocabulary
