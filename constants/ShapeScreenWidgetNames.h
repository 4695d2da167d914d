#pragma once
// Attribute, role, signal and slot names of the filter screen base, the LFO shape screen, the
// copy-block component, the controlled mini file browser and the joystick path.
#include <array>
#include <string_view>

namespace Talvesk::ShapeScreenWidgetNames
{
// Filter screen base attributes (booleans, default false).
extern const std::string_view kFilterScreenDrawShadowsAttributeName;
extern const std::string_view kFilterScreenDrawGlowAttributeName;

// LFO shape screen attributes and slots ().
extern const std::string_view kWaveformsAttributeName;
extern const std::string_view kUnipolarAttributeName;
extern const std::string_view kDrawAlphaAttributeName;
extern const std::string_view kLfoShapeDrawGlowAttributeName;
extern const std::string_view kDrawSnhAttributeName;
extern const std::string_view kFadeColorAttributeName;
extern const std::string_view kLineThicknessAttributeName;
extern const std::string_view kDisplayFadeCurveSlotName;
extern const std::string_view kHideFadeCurveSlotName;

// Copy-block component: SetIndex (int), PerformCopyPaste (int, int), CopyItemClickedVoid ().
extern const std::string_view kIndexAttributeName;
extern const std::string_view kNbBlocksAttributeName;
extern const std::string_view kBlockNameAttributeName;
extern const std::string_view kUseLettersAttributeName;
extern const std::string_view kIndexNamesElementName;
extern const std::string_view kSetIndexSlotName;
extern const std::string_view kPerformCopyPasteSignalName;
extern const std::string_view kCopyItemClickedVoidSignalName;

// Joystick path slots ().
extern const std::string_view kResetPathSlotName;
extern const std::string_view kGenerateRandomPathSlotName;

// Roles 0 to 3 of every filter screen, in front of the concrete screen's roles.
extern const std::array<std::string_view, 4> kFilterScreenParamNames;
// The LFO shape screen's twelve roles; a thirteenth parameter is an error.
extern const std::array<std::string_view, 12> kLfoShapeScreenParamNames;
// Position = waveform number; "waveforms" names a subset, by default the first four.
extern const std::array<std::string_view, 6> kLfoWaveformNames;
// Roles of the controlled mini file browser.
extern const std::array<std::string_view, 2> kMiniFileBrowserParamNames;
} // namespace Talvesk::ShapeScreenWidgetNames
