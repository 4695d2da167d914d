/*
 * Supplies the text of the attribute names, slot names and named values used by the spectrum,
 * filter and curve views, all fixed at compile time. The single include also has to bring in
 * std::string_view and std::array, and it must stay ahead of the definitions: a constexpr variable
 * at namespace scope has internal linkage unless an earlier declaration made it extern. Tables at
 * the end hold names whose position matters as well as their spelling.
 */
#include "constants/SpectrumVocabulary.h"

namespace Talvesk::SpectrumVocabulary
{
constexpr std::string_view kDisplaySpectrumAttributeName = "display-spectrum";
constexpr std::string_view kSpectrumColorAttributeName = "spectrum-color";
constexpr std::string_view kSpectrumOutlineColorAttributeName = "spectrum-outline-color";
constexpr std::string_view kGridColorAttributeName = "grid-color";
constexpr std::string_view kGridHighlightColorAttributeName = "grid-highlight-color";
constexpr std::string_view kBoldLinesHighlightColorAttributeName = "bold-lines-highlight-color";
constexpr std::string_view kAmplitudeLabelsColorAttributeName = "amplitude-labels-color";
// Counted in samples, while the hop size below is in milliseconds, so the two compare only after
// conversion: at 48000 Hz a hop of 10 ms is 480 samples.
constexpr std::string_view kWindowSizeSamplesAttributeName = "window-size-samples";
constexpr std::string_view kWindowSizeFollowsSampleRateAttributeName =
    "window-size-follows-sample-rate";
constexpr std::string_view kOverlapFactorAttributeName = "overlap-factor";
constexpr std::string_view kHopSizeMsAttributeName = "hop-size-ms";
constexpr std::string_view kMinDbAttributeName = "min-db";
constexpr std::string_view kMaxDbAttributeName = "max-db";
constexpr std::string_view kDbAutoScaleAttributeName = "db-auto-scale";
constexpr std::string_view kDbLinesIntervalAttributeName = "db-lines-interval";
constexpr std::string_view kFrequencyAxisAttributeName = "frequency-axis";
constexpr std::string_view kMinFrequencyAttributeName = "min-frequency";
constexpr std::string_view kMaxFrequencyAttributeName = "max-frequency";
constexpr std::string_view kDisplayModeAttributeName = "display-mode";
constexpr std::string_view kFillPrettyAlphaAttributeName = "fill-pretty-alpha";
constexpr std::string_view kDisplayFrequencyLabelsAttributeName = "display-frequency-labels";
constexpr std::string_view kDisplayVerticalLinesAttributeName = "display-vertical-lines";
constexpr std::string_view kDisplayAmplitudeLabelsAttributeName = "display-amplitude-labels";
constexpr std::string_view kFrequencyLabelsOnTopAttributeName = "frequency-labels-on-top";
constexpr std::string_view kFlipCurveAttributeName = "flip-curve";
constexpr std::string_view kClipCurveInBoundsAttributeName = "clip-curve-in-bounds";
constexpr std::string_view kWantExpAlphaMappingAttributeName = "want-exp-alpha-mapping";
constexpr std::string_view kAlphaMappingOrderAttributeName = "alpha-mapping-order";
constexpr std::string_view kPullPeriodMsAttributeName = "pull-period-ms";
constexpr std::string_view kTimeAvgMsAttributeName = "time-avg-ms";
constexpr std::string_view kSpectrumCurveThicknessAttributeName = "spectrum-curve-thickness";
constexpr std::string_view kTiltAmountAttributeName = "tilt-amount";
constexpr std::string_view kTiltCenterFrequencyAttributeName = "tilt-center-frequency";
constexpr std::string_view kPaddingRatioAttributeName = "padding-ratio";
// Slot names use capitalised words and attribute names use lower case with hyphens.
// "DisplaySpectrum" and "display-spectrum" are thus different strings and cannot replace each
// other.
constexpr std::string_view kSetSpectrumColorSlotName = "SetSpectrumColor";
constexpr std::string_view kSetSpectrumColorForIndexSlotName = "SetSpectrumColorForIndex";
constexpr std::string_view kSetSpectrumOutlineColorForIndexSlotName =
    "SetSpectrumOutlineColorForIndex";
constexpr std::string_view kDisplaySpectrumSlotName = "DisplaySpectrum";
constexpr std::string_view kSetdBScaleSlotName = "SetdBScale";
constexpr std::string_view kFilterColorAttributeName = "filter-color";
constexpr std::string_view kFilterCurveThicknessAttributeName = "filter-curve-thickness";
constexpr std::string_view kFilterUseFillingAlphaAttributeName = "filter-use-filling-alpha";
constexpr std::string_view kBrowserTextColorAttributeName = "browser-text-color";
constexpr std::string_view kBrowserHoverColorAttributeName = "browser-hover-color";
// The trailing slash is part of the text, so a file name is appended directly: adding "a" gives
// "resources/vel_profiles/a".
constexpr std::string_view kResourcesVelProfilesName = "resources/vel_profiles/";
constexpr std::string_view kVelocityCurvePointName = "velocity-curve-point";
constexpr std::string_view kColorAttributeName = "color";
constexpr std::string_view kPointSizeAttributeName = "point-size";
// Not an abbreviation that matches "min-frequency": string comparison is exact, so "min-freq" and
// "max-freq" are attributes of their own.
constexpr std::string_view kMinFreqAttributeName = "min-freq";
constexpr std::string_view kMaxFreqAttributeName = "max-freq";
// The capital B counts, since comparison is case-sensitive; "db-lines" would not match.
constexpr std::string_view kDBLinesAttributeName = "dB-lines";
constexpr std::string_view kFreqLinesAttributeName = "freq-lines";
constexpr std::string_view kDrawGridAttributeName = "draw-grid";
constexpr std::string_view kDrawGlowAttributeName = "draw-glow";
constexpr std::string_view kPinImageAttributeName = "pin-image";
constexpr std::string_view kSeqxaxisconstraintAttributeName = "seqxaxisconstraint";
constexpr std::string_view kFirstxaxisfixedAttributeName = "firstxaxisfixed";
constexpr std::string_view kLastxaxisfixedAttributeName = "lastxaxisfixed";
constexpr std::string_view kGapSizeAttributeName = "gap-size";
constexpr std::string_view kWithQAttributeName = "with-q";

// The number in the name is the index plus one. This table and the next line up, so index 2 pairs
// "min3" with "max3".
constexpr std::array<std::string_view, 4> kDeprecatedEqBandMinAttributeNames{"min1", "min2", "min3",
                                                                             "min4"};
constexpr std::array<std::string_view, 4> kDeprecatedEqBandMaxAttributeNames{"max1", "max2", "max3",
                                                                             "max4"};
// The size is written by hand. A sixth name needs the 5 raised or the code does not compile, while
// removing a name without lowering it leaves an empty view at the end.
constexpr std::array<std::string_view, 5> kCombFilterParamRoles{"Freq", "Freq_Cont", "Gain",
                                                                "Gain_Cont", "FeedFwd"};
// Index 0 is "log" and index 1 is "lin"; swapping them changes the meaning of any index taken from
// this table.
constexpr std::array<std::string_view, 2> kFrequencyAxisNames{"log", "lin"};
// Match whole strings. A starts-with search in table order would stop at "curve", index 0, when
// given "curve-gradient", whose index is 1.
constexpr std::array<std::string_view, 5> kSpectrumDisplayModeNames{
    "curve", "curve-gradient", "plain-curve", "gradient", "plain-curve-outlined"};
} // namespace Talvesk::SpectrumVocabulary
