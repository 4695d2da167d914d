#pragma once
// GUI-description names of rulers, sample markers, the waveform viewer, the sample loaders
// and a few small display widgets.
#include <array>
#include <string_view>

namespace Talvesk::SampleViewVocabulary
{
// ZoomRuler
extern const std::string_view kMaxValueAttributeName;
extern const std::string_view kZoomRulerMaxZoomFactorAttributeName;
extern const std::string_view kZoomRulerDisplayMouseAttributeName;
extern const std::string_view kZoomRulerSetMaxValueSlotName;    // (double)
extern const std::string_view kZoomRulerSetMaxValueIntSlotName; // (int)
extern const std::string_view kZoomRulerNewZoomSlotName;        // (double, double)
extern const std::string_view kZoomRulerResetZoomSlotName;      // ()
extern const std::string_view kZoomRulerZoomChangedSignalName;  // (double, double)
// TimeRuler
extern const std::string_view kMaxTimeAttributeName;
extern const std::string_view kRulerHeightAttributeName;
extern const std::string_view kDefaultZoomAttributeName;
extern const std::string_view kZoomResetAttributeName;
extern const std::string_view kAutoZoomResetAttributeName;
extern const std::string_view kTimeRulerMaxZoomFactorAttributeName;
extern const std::string_view kMinTimeIntervalAttributeName;
extern const std::string_view kTimeRulerDisplayMouseAttributeName;
extern const std::string_view kTrackpadScrollAttributeName;
extern const std::string_view kTrackpadZoomAttributeName;
extern const std::string_view kSpecificZoomLevelsAttributeName;
extern const std::string_view kMarkerTextColorAttributeName;
extern const std::string_view kMarkerLineColorAttributeName;
extern const std::string_view kTimeRulerSetMaxValueSlotName;    // (double)
extern const std::string_view kTimeRulerSetMaxValueIntSlotName; // (int)
extern const std::string_view kAutoZoomSlotName;                // (double)
extern const std::string_view kTimeRulerNewZoomSlotName;        // (double, double)
extern const std::string_view kTimeRulerResetZoomSlotName;      // ()
extern const std::string_view kAutoZoomResetSignalName;         // ()
extern const std::string_view kTimeRulerZoomChangedSignalName;  // (double, double)
// SampleMarker
extern const std::string_view kMinLoopWAttributeName;
extern const std::string_view kMinLoopWInMsAttributeName;
extern const std::string_view kMarkerHeightRatioAttributeName;
extern const std::string_view kSampleMarkerColorAttributeName;
extern const std::string_view kLoopMarkerColorAttributeName;
extern const std::string_view kMarkerHoverColorAttributeName;
extern const std::string_view kLoopFillColorAttributeName;
extern const std::string_view kFillOutsideMarkersAttributeName;
extern const std::string_view kHideLoopMarkersWhenUnactiveAttributeName;
extern const std::string_view kPreserveLoopSizeAttributeName;
extern const std::string_view kWithBottomLineAttributeName;
extern const std::string_view kLoopMarkersShapeAttributeName;
extern const std::string_view kOptimalZoomSignalName;         // (double, double)
extern const std::string_view kMarkerChangedSlotName;         // (int, float)
extern const std::string_view kSampleMarkerNewZoomSlotName;   // (double, double)
extern const std::string_view kTrimStartHoverSlotName;        // ()
extern const std::string_view kTrimEndHoverSlotName;          // ()
extern const std::string_view kLoopStartHoverSlotName;        // ()
extern const std::string_view kLoopEndHoverSlotName;          // ()
extern const std::string_view kNoHoverSlotName;               // ()
extern const std::string_view kLockUpdateSlotName;            // (int)
extern const std::string_view kSampleLengthSlotName;          // (int)
extern const std::string_view kSampleLengthAndSRSlotName;     // (double, double)
extern const std::string_view kSendOptimalZoomSlotName;       // ()
extern const std::string_view kActivateConstraintsSlotName;   // ()
extern const std::string_view kDeactivateConstraintsSlotName; // ()
// SampleWaveformViewer
extern const std::string_view kCurveColorAttributeName;
extern const std::string_view kGlowColorAttributeName;
extern const std::string_view kSampleWaveformViewerNewZoomSlotName;       // (double, double)
extern const std::string_view kSampleWaveformViewerZoomChangedSignalName; // (double, double)
extern const std::string_view kLengthChangedSignalName;                   // (double)
extern const std::string_view kSampleLengthSignalName;                    // (int)
extern const std::string_view kSampleLengthAndSRSignalName;               // (double, double)
extern const std::string_view kEmptySampleSignalName;                     // (int)
extern const std::string_view kClickOnEmptyWaveformSignalName;            // ()
// ISampleLoader
extern const std::string_view kSampleLoadedSignalName;      // ()
extern const std::string_view kFileSelectedSlotName;        // (string)
extern const std::string_view kFileSelectedCheckedSlotName; // (string)
extern const std::string_view kFileDeletedSlotName;         // ()
// SampleLoader
extern const std::string_view kSampleNameLoadedSignalName;        // (string)
extern const std::string_view kSampleNameLoadedNoExtSignalName;   // (string)
extern const std::string_view kClearIfMatchCurrentSlotName;       // (string)
extern const std::string_view kClearIfMatchCurrentFolderSlotName; // (string)
extern const std::string_view kClearIfMatchAnySlotName;           // (string)
extern const std::string_view kClearIfMatchAnyFolderSlotName;     // (string)
extern const std::string_view kShowMessagePopupAttributeName;
extern const std::string_view kMaxDurationAttributeName;
extern const std::string_view kMinDurationAttributeName;
// WaveformDisplay
extern const std::string_view kWaveFormName;
extern const std::string_view kPhaseName;
extern const std::string_view kWaveColorAttributeName;
extern const std::string_view kAxisColorAttributeName;
extern const std::string_view kCenteredAttributeName;
// OrvelleWaveDrawer
extern const std::string_view kImageAttributeName;
extern const std::string_view kNbSlidersAttributeName;
// ParamLabel
extern const std::string_view kUnitAttributeName;
extern const std::string_view kMinValAttributeName;
extern const std::string_view kMaxValAttributeName;
// Spinner
extern const std::string_view kSpinningAttributeName;
extern const std::string_view kPeriodAttributeName;
extern const std::string_view kSetSpinningSlotName; // (int)

// Roles of the sample loader's parameters; the position is the parameter's index.
extern const std::array<std::string_view, 2> kSampleLoaderParamNames;
// "loop-markers-shape" values; the first is the default.
extern const std::array<std::string_view, 2> kLoopMarkersShapeNames;
} // namespace Talvesk::SampleViewVocabulary
