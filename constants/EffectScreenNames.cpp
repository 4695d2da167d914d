#include "constants/EffectScreenNames.h"

namespace Talvesk::EffectScreenNames
{
constexpr std::string_view kReverbScreenElementName = "reverbscreen";
constexpr std::string_view kStereoPanScreenElementName = "stereopanscreen";
constexpr std::string_view kBitCrusherScreenElementName = "bitcrusherscreen";
constexpr std::string_view kMultiDistScreenElementName = "multidistscreen";
constexpr std::string_view kPitchShiftDelayScreenElementName = "pitchshiftdelayscreen";
constexpr std::string_view kMultiBandCompScreenElementName = "multibandcompscreen";
constexpr std::string_view kDriveScreenElementName = "drivescreen";
constexpr std::string_view kCorvelChorusScreenElementName = "corvelchorusscreen";
constexpr std::string_view kCompressorScreenElementName = "compressorscreen";
constexpr std::string_view kUnisonScreenElementName = "unison-screen";
constexpr std::string_view kWaveFolderScreenElementName = "wavefolderscreen";
constexpr std::string_view kFlangerScreenElementName = "flangerscreen";
constexpr std::string_view kDelayScreenElementName = "delayscreen";
constexpr std::string_view kWTFrameVisualizerElementName = "wt-frame-visualizer";
constexpr std::string_view kMorphAttributeName = "morph";
constexpr std::string_view kFillModeAttributeName = "fill-mode";

constexpr std::array<std::string_view, 4> kReverbScreenParamNames = {
    "Size",
    "DecayView",
    "DecayControl",
    "Damping",
};
constexpr std::array<std::string_view, 2> kStereoPanScreenParamNames = {
    "View",
    "Control",
};
constexpr std::array<std::string_view, 4> kBitCrusherScreenParamNames = {
    "BitDepthView",
    "BitDepthControl",
    "DownSampleView",
    "DownSampleControl",
};
constexpr std::array<std::string_view, 3> kMultiDistScreenParamNames = {
    "View",
    "Control",
    "DistoType",
};
constexpr std::array<std::string_view, 9> kPitchShiftDelayScreenParamNames = {
    "TimeView", "TimeSyncView", "TimeControl",       "TimeSyncControl", "Sync",
    "Feedback", "PitchShift",   "PitchShiftControl", "Offset",
};
constexpr std::array<std::string_view, 2> kDriveScreenParamNames = {
    "View",
    "Control",
};
constexpr std::array<std::string_view, 7> kCorvelChorusScreenParamNames = {
    "RateHzView", "RateSyncedView", "RateHzControl", "RateSyncedControl",
    "Sync",       "DepthView",      "DepthControl",
};
constexpr std::array<std::string_view, 5> kCompressorScreenParamNames = {
    "ThresholdView", "ThresholdControl", "RatioView", "RatioControl", "MakeUp",
};
constexpr std::array<std::string_view, 5> kUnisonScreenParamNames = {
    "VoicesView", "VoicesControl", "DetuneView", "DetuneControl", "BlendView",
};
constexpr std::array<std::string_view, 3> kWaveFolderScreenParamNames = {
    "FoldView",
    "FoldControl",
    "FoldType",
};
constexpr std::array<std::string_view, 4> kFlangerScreenParamNames = {
    "DelayView",
    "DelayControl",
    "FeedbackView",
    "FeedbackControl",
};
constexpr std::array<std::string_view, 11> kDelayScreenParamNames = {
    "TimeView",     "TimeSyncView", "TimeControl",     "TimeSyncControl",
    "Sync",         "FeedbackView", "FeedbackControl", "LPFreq",
    "StereoSpread", "StereoWidth",  "Pingpong",
};
constexpr std::array<std::string_view, 3> kWTFrameVisualizerParamNames = {
    "wt-pos",
    "wt-pos-cont",
    "morph",
};
constexpr std::array<std::string_view, 3> kWTFrameFillModes = {
    "none",
    "plain",
    "gradient",
};
} // namespace Talvesk::EffectScreenNames
