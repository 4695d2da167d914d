#include "constants/ShapeScreenWidgetNames.h"

namespace Talvesk::ShapeScreenWidgetNames
{
constexpr std::string_view kFilterScreenDrawShadowsAttributeName = "draw-shadows";
constexpr std::string_view kFilterScreenDrawGlowAttributeName = "draw-glow";
constexpr std::string_view kWaveformsAttributeName = "waveforms";
constexpr std::string_view kUnipolarAttributeName = "unipolar";
constexpr std::string_view kDrawAlphaAttributeName = "draw-alpha";
constexpr std::string_view kLfoShapeDrawGlowAttributeName = "draw-glow";
constexpr std::string_view kDrawSnhAttributeName = "draw-snh";
constexpr std::string_view kFadeColorAttributeName = "fade-color";
constexpr std::string_view kLineThicknessAttributeName = "line-thickness";
constexpr std::string_view kDisplayFadeCurveSlotName = "DisplayFadeCurve";
constexpr std::string_view kHideFadeCurveSlotName = "HideFadeCurve";
constexpr std::string_view kIndexAttributeName = "index";
constexpr std::string_view kNbBlocksAttributeName = "nb-blocks";
constexpr std::string_view kBlockNameAttributeName = "block-name";
constexpr std::string_view kUseLettersAttributeName = "use-letters";
constexpr std::string_view kIndexNamesElementName = "index-names";
constexpr std::string_view kSetIndexSlotName = "SetIndex";
constexpr std::string_view kPerformCopyPasteSignalName = "PerformCopyPaste";
constexpr std::string_view kCopyItemClickedVoidSignalName = "CopyItemClickedVoid";
constexpr std::string_view kResetPathSlotName = "ResetPath";
constexpr std::string_view kGenerateRandomPathSlotName = "GenerateRandomPath";

constexpr std::array<std::string_view, 4> kFilterScreenParamNames = {
    "Cutoff",
    "Cutoff_Cont",
    "Resonance",
    "Resonance_Cont",
};
constexpr std::array<std::string_view, 12> kLfoShapeScreenParamNames = {
    "Shape",   "Symmetry", "ShapeEdit", "SymmetryEdit", "Unipolar",      "Phase",
    "Setting", "Smooth",   "KeyTrack",  "Fade",         "PhaseFeedback", "ValueFeedback",
};
constexpr std::array<std::string_view, 6> kLfoWaveformNames = {
    "Sine", "Triangle", "Square", "SampleAndHold", "Saw", "Ramp",
};
constexpr std::array<std::string_view, 2> kMiniFileBrowserParamNames = {
    "file-path",
    "file-name",
};
} // namespace Talvesk::ShapeScreenWidgetNames
