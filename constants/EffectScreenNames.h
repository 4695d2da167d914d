#pragma once
// Element names of the shared effect screens and the ordered parameter roles of each: a role's
// position is the index under which the screen finds that parameter in its binding. A role
// ending in View is the value shown, one ending in Control the parameter the gestures change.
#include <array>
#include <string_view>

namespace Talvesk::EffectScreenNames
{
// Element names, compared in this order by the screen factory.
extern const std::string_view kReverbScreenElementName;
extern const std::string_view kStereoPanScreenElementName;
extern const std::string_view kBitCrusherScreenElementName;
extern const std::string_view kMultiDistScreenElementName;
extern const std::string_view kPitchShiftDelayScreenElementName;
extern const std::string_view kMultiBandCompScreenElementName;
extern const std::string_view kDriveScreenElementName;
extern const std::string_view kCorvelChorusScreenElementName;
extern const std::string_view kCompressorScreenElementName;
extern const std::string_view kUnisonScreenElementName;
extern const std::string_view kWaveFolderScreenElementName;
extern const std::string_view kFlangerScreenElementName;
extern const std::string_view kDelayScreenElementName;
extern const std::string_view kWTFrameVisualizerElementName;

// Wavetable frame display attributes.
extern const std::string_view kMorphAttributeName;
extern const std::string_view kFillModeAttributeName;

// Role lists, in binding order.
extern const std::array<std::string_view, 4> kReverbScreenParamNames;
extern const std::array<std::string_view, 2> kStereoPanScreenParamNames;
extern const std::array<std::string_view, 4> kBitCrusherScreenParamNames;
extern const std::array<std::string_view, 3> kMultiDistScreenParamNames;
extern const std::array<std::string_view, 9> kPitchShiftDelayScreenParamNames;
extern const std::array<std::string_view, 2> kDriveScreenParamNames;
extern const std::array<std::string_view, 7> kCorvelChorusScreenParamNames;
extern const std::array<std::string_view, 5> kCompressorScreenParamNames;
extern const std::array<std::string_view, 5> kUnisonScreenParamNames;
extern const std::array<std::string_view, 3> kWaveFolderScreenParamNames;
extern const std::array<std::string_view, 4> kFlangerScreenParamNames;
extern const std::array<std::string_view, 11> kDelayScreenParamNames;
extern const std::array<std::string_view, 3> kWTFrameVisualizerParamNames;
// "fill-mode" values; the mode is the position (0, 1, 2).
extern const std::array<std::string_view, 3> kWTFrameFillModes;
} // namespace Talvesk::EffectScreenNames
