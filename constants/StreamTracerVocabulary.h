#pragma once
// GUI-description names of the stream tracer, the circular band viewer, the sample memories
// and the window resizer button.
#include <array>
#include <string_view>

namespace Talvesk::StreamTracerVocabulary
{
// StreamFeedbackTracer
extern const std::string_view kNbSecondsShownAttributeName;
extern const std::string_view kNbAudioStreamsAttributeName;
extern const std::string_view kNbValStreamsAttributeName;
extern const std::string_view kBipolarAttributeName;
extern const std::string_view kYRelativePaddingAttributeName;
extern const std::string_view kXGridLinesAttributeName;
extern const std::string_view kYGridLinesAttributeName;
extern const std::string_view kGridLinesColorAttributeName;
extern const std::string_view kGridLinesThicknessAttributeName;
extern const std::string_view kClearDisplayBuffersSlotName; // ()
extern const std::string_view kShowStreamSlotName;          // (int, int)
// CircularBandsViewer
extern const std::string_view kNbBandsAttributeName;
extern const std::string_view kCurveColorAttributeName;
extern const std::string_view kBandName;
// MultiSampleMemory
extern const std::string_view kSamplePathName;
// SwappableSampleMemory
extern const std::string_view kSelectedSlotName;
// WindowResizerButton
extern const std::string_view kWidthResizeAttributeName;
extern const std::string_view kHeightResizeAttributeName;

// Value-computing types of a value stream; the position is the stored type.
extern const std::array<std::string_view, 3> kStreamValueComputingTypeNames;
// The attribute of value stream n is kValueStreamAttributePrefix, n and this suffix.
extern const std::string_view kValueStreamAttributePrefix;
extern const std::string_view kValueComputingTypeAttributeSuffix;
// Titles the envelope-follower visualizer places ahead of its element's own titles.
extern const std::array<std::string_view, 3> kEnvFollowerVisualizerParamTitles;
} // namespace Talvesk::StreamTracerVocabulary
