#pragma once
// GUI-description names of the spectrum analyser, the browsable velocity editor, the deprecated
// equaliser and velocity editor and the comb filter screen.
#include <array>
#include <string_view>

namespace Talvesk::SpectrumVocabulary
{
// Spectrum
extern const std::string_view kDisplaySpectrumAttributeName;
extern const std::string_view kSpectrumColorAttributeName;
extern const std::string_view kSpectrumOutlineColorAttributeName;
extern const std::string_view kGridColorAttributeName;
extern const std::string_view kGridHighlightColorAttributeName;
extern const std::string_view kBoldLinesHighlightColorAttributeName;
extern const std::string_view kAmplitudeLabelsColorAttributeName;
extern const std::string_view kWindowSizeSamplesAttributeName;
extern const std::string_view kWindowSizeFollowsSampleRateAttributeName;
extern const std::string_view kOverlapFactorAttributeName;
extern const std::string_view kHopSizeMsAttributeName;
extern const std::string_view kMinDbAttributeName;
extern const std::string_view kMaxDbAttributeName;
extern const std::string_view kDbAutoScaleAttributeName;
extern const std::string_view kDbLinesIntervalAttributeName;
extern const std::string_view kFrequencyAxisAttributeName;
extern const std::string_view kMinFrequencyAttributeName;
extern const std::string_view kMaxFrequencyAttributeName;
extern const std::string_view kDisplayModeAttributeName;
extern const std::string_view kFillPrettyAlphaAttributeName;
extern const std::string_view kDisplayFrequencyLabelsAttributeName;
extern const std::string_view kDisplayVerticalLinesAttributeName;
extern const std::string_view kDisplayAmplitudeLabelsAttributeName;
extern const std::string_view kFrequencyLabelsOnTopAttributeName;
extern const std::string_view kFlipCurveAttributeName;
extern const std::string_view kClipCurveInBoundsAttributeName;
extern const std::string_view kWantExpAlphaMappingAttributeName;
extern const std::string_view kAlphaMappingOrderAttributeName;
extern const std::string_view kPullPeriodMsAttributeName;
extern const std::string_view kTimeAvgMsAttributeName;
extern const std::string_view kSpectrumCurveThicknessAttributeName;
extern const std::string_view kTiltAmountAttributeName;
extern const std::string_view kTiltCenterFrequencyAttributeName;
extern const std::string_view kPaddingRatioAttributeName;
extern const std::string_view kSetSpectrumColorSlotName;                // (string)
extern const std::string_view kSetSpectrumColorForIndexSlotName;        // (string, int)
extern const std::string_view kSetSpectrumOutlineColorForIndexSlotName; // (string, int)
extern const std::string_view kDisplaySpectrumSlotName;                 // (int, int)
extern const std::string_view kSetdBScaleSlotName;                      // (int, int)
// EQSpectrum
extern const std::string_view kFilterColorAttributeName;
extern const std::string_view kFilterCurveThicknessAttributeName;
extern const std::string_view kFilterUseFillingAlphaAttributeName;
// BrowsableVelocityEditor
extern const std::string_view kBrowserTextColorAttributeName;
extern const std::string_view kBrowserHoverColorAttributeName;
extern const std::string_view kResourcesVelProfilesName;
extern const std::string_view kVelocityCurvePointName;
// DeprecatedParamEQ
extern const std::string_view kColorAttributeName;
extern const std::string_view kPointSizeAttributeName;
extern const std::string_view kMinFreqAttributeName;
extern const std::string_view kMaxFreqAttributeName;
extern const std::string_view kDBLinesAttributeName;
extern const std::string_view kFreqLinesAttributeName;
extern const std::string_view kDrawGridAttributeName;
extern const std::string_view kDrawGlowAttributeName;
extern const std::string_view kPinImageAttributeName;
// DeprecatedVelocityCurveEditor
extern const std::string_view kSeqxaxisconstraintAttributeName;
extern const std::string_view kFirstxaxisfixedAttributeName;
extern const std::string_view kLastxaxisfixedAttributeName;
extern const std::string_view kGapSizeAttributeName;
// kCombFilterParamRoles
extern const std::string_view kWithQAttributeName;

// Band limits of the deprecated parametric equaliser: "min1", "max1" ... "max4".
extern const std::array<std::string_view, 4> kDeprecatedEqBandMinAttributeNames;
extern const std::array<std::string_view, 4> kDeprecatedEqBandMaxAttributeNames;
// Roles of the comb filter screen's parameters, in insertion order.
extern const std::array<std::string_view, 5> kCombFilterParamRoles;
// "frequency-axis" and "display-mode" values.
extern const std::array<std::string_view, 2> kFrequencyAxisNames;
extern const std::array<std::string_view, 5> kSpectrumDisplayModeNames;
} // namespace Talvesk::SpectrumVocabulary
