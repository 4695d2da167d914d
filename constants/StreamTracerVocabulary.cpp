#include "constants/StreamTracerVocabulary.h"

namespace Talvesk::StreamTracerVocabulary
{
constexpr std::string_view kNbSecondsShownAttributeName = "nb-seconds-shown";
constexpr std::string_view kNbAudioStreamsAttributeName = "nb-audio-streams";
constexpr std::string_view kNbValStreamsAttributeName = "nb-val-streams";
constexpr std::string_view kBipolarAttributeName = "bipolar";
constexpr std::string_view kYRelativePaddingAttributeName = "y-relative-padding";
constexpr std::string_view kXGridLinesAttributeName = "x-grid-lines";
constexpr std::string_view kYGridLinesAttributeName = "y-grid-lines";
constexpr std::string_view kGridLinesColorAttributeName = "grid-lines-color";
constexpr std::string_view kGridLinesThicknessAttributeName = "grid-lines-thickness";
constexpr std::string_view kClearDisplayBuffersSlotName = "ClearDisplayBuffers";
constexpr std::string_view kShowStreamSlotName = "ShowStream";
constexpr std::string_view kNbBandsAttributeName = "nb-bands";
constexpr std::string_view kCurveColorAttributeName = "curve-color";
constexpr std::string_view kBandName = "Band";
constexpr std::string_view kSamplePathName = "sample-path-";
constexpr std::string_view kSelectedSlotName = "selected-slot";
constexpr std::string_view kWidthResizeAttributeName = "width-resize";
constexpr std::string_view kHeightResizeAttributeName = "height-resize";

constexpr std::array<std::string_view, 3> kStreamValueComputingTypeNames{"middle", "min", "max"};
constexpr std::string_view kValueStreamAttributePrefix = "ValStream";
constexpr std::string_view kValueComputingTypeAttributeSuffix = "-value-computing-type";
constexpr std::array<std::string_view, 3> kEnvFollowerVisualizerParamTitles{
    "audio-in", "env-follower-out", "threshold"};
} // namespace Talvesk::StreamTracerVocabulary
