#include "constants/ParamListRoleNames.h"

namespace Talvesk::ParamListRoleNames
{

constexpr std::array<std::string_view, 13> kFunctionEditorParamNames = {
    "horizontal-grid",
    "vertical-grid",
    "snap-to-grid",
    "sustain-point",
    "loopstart-point",
    "tension-mode",
    "feedback-phase",
    "feedback-next-segment-index",
    "feedback-phase-additional",
    "feedback-next-segment-index-additional",
    "bipolar",
    "draw-mode",
    "current-preset-path",
};
constexpr std::array<std::string_view, 1> kFunctionEditorDataParamNames = {
    "function-data",
};
constexpr std::array<std::string_view, 6> kFreePianoRollParamNames = {
    "IsRunning", "CurentPosition", "Data", "TrackLength", "Scale", "ScaleMode",
};
constexpr std::array<std::string_view, 3> kFreeVelocityRollParamNames = {
    "IsRunning",
    "CurentPosition",
    "TrackLength",
};
constexpr std::array<std::string_view, 1> kMCBDispatcherParamNames = {
    "selected-item",
};
} // namespace Talvesk::ParamListRoleNames
