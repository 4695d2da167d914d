#pragma once
// GUI-description names of the multiband equaliser, the syncable time ruler, shadows, glows,
// the feedback tracer and the highlight menu.
#include <array>
#include <string_view>

namespace Talvesk::MultiBandEqVocabulary
{
// MultiBandEQ
extern const std::string_view kBandName;
extern const std::string_view kTypeAttributeName;
extern const std::string_view kMultiBandEQGridColorAttributeName;
extern const std::string_view kMultiBandEQLineThicknessAttributeName;
extern const std::string_view kPrettyAlphaAmountAttributeName;
extern const std::string_view kAlphaColorAttributeName;
extern const std::string_view kSetPointsColorSlotName; // (string)
extern const std::string_view kSetAlphaColorSlotName;  // (string)
// SyncableTimeRuler
extern const std::string_view kLengthAttributeName;
extern const std::string_view kResolutionAttributeName;
extern const std::string_view kMaxSyncedZoomAttributeName;
// Shadower
extern const std::string_view kRadiusAttributeName;
extern const std::string_view kOffXAttributeName;
extern const std::string_view kOffYAttributeName;
extern const std::string_view kAlphaAttributeName;
extern const std::string_view kClipShadowAttributeName;
extern const std::string_view kToggleModeAttributeName;
// Glower
extern const std::string_view kGlowThicknessAttributeName;
extern const std::string_view kGlowColorAttributeName;
// FeedbackTracer
extern const std::string_view kFeedbackColorAttributeName;
extern const std::string_view kCenterColorAttributeName;
extern const std::string_view kGraduationColorAttributeName;
extern const std::string_view kFeedbackTracerGridColorAttributeName;
extern const std::string_view kGlowSizeAttributeName;
extern const std::string_view kFeedbackTracerLineThicknessAttributeName;
extern const std::string_view kLineThicknessRelativeToWidthAttributeName;
extern const std::string_view kPrettyAttributeName;
extern const std::string_view kPrettyDoubleGradientAttributeName;
extern const std::string_view kBipolarAttributeName;
extern const std::string_view kWithAlphaAttributeName;
extern const std::string_view kWithAlphaDoubleGradientAttributeName;
extern const std::string_view kGraduationGradientAttributeName;
extern const std::string_view kPulseAttributeName;
extern const std::string_view kHorizontalGridAttributeName;
extern const std::string_view kVerticalGridAttributeName;
extern const std::string_view kFeedbackDataTypeAttributeName;
extern const std::string_view kFeedbackHistorySizeAttributeName;
extern const std::string_view kSetFeedbackColorSlotName; // (string)
extern const std::string_view kSetBipolarSlotName;       // (int)
extern const std::string_view kSetUnipolarSlotName;      // (int)
extern const std::string_view kShowFeedbackSlotName;     // (int)

// Roles of a band's parameters; the position is the role's index.
extern const std::array<std::string_view, 5> kEqBandParamRoles;
// Roles of the equaliser's own named parameters.
extern const std::array<std::string_view, 2> kMultiBandEqParamRoles;
// "type" values of a band.
extern const std::string_view kPeakName;
extern const std::string_view kLowShelfName;
extern const std::string_view kHiShelfName;
// Roles of the highlight menu's named parameters.
extern const std::array<std::string_view, 3> kHighlightMenuParamRoles;
// "feedback-data-type" values; the first is the default.
extern const std::array<std::string_view, 2> kFeedbackDataTypeNames;
} // namespace Talvesk::MultiBandEqVocabulary
