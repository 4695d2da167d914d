#pragma once
// GUI-description names of the keyboard selector, the older slider family and the joystick.
#include <array>
#include <string_view>

namespace Talvesk::KeyboardSliderVocabulary
{
// kKeyboardSelectorParamRoles
extern const std::string_view kSelectorColorAttributeName;
extern const std::string_view kNbKeysAttributeName;
extern const std::string_view kFirstKeyAttributeName;
extern const std::string_view kBlackHReducAttributeName;
extern const std::string_view kWhiteInactiveAttributeName;
extern const std::string_view kWhiteActiveAttributeName;
extern const std::string_view kBlackInactiveAttributeName;
extern const std::string_view kBlackActiveAttributeName;
extern const std::string_view kWhitePressedInactiveAttributeName;
extern const std::string_view kWhitePressedActiveAttributeName;
extern const std::string_view kBlackPressedInactiveAttributeName;
extern const std::string_view kBlackPressedActiveAttributeName;
extern const std::string_view kRootInactiveAttributeName;
extern const std::string_view kRootActiveAttributeName;
extern const std::string_view kCBorderColorAttributeName;
extern const std::string_view kFadingColorAttributeName;
extern const std::string_view kFadingBarColorAttributeName;
extern const std::string_view kBlackHeightAttributeName;
extern const std::string_view kBlackWidthAttributeName;
extern const std::string_view kFillBlackNotesAttributeName;
extern const std::string_view kBlackActiveContourAttributeName;
extern const std::string_view kIsRealKbdAttributeName;
extern const std::string_view kDontDisplayIfAllRangeAvailableAttributeName;
extern const std::string_view kSelectorMouseInteractionAttributeName;
extern const std::string_view kConstantSpacedNotesAttributeName;
extern const std::string_view kActiveZoneDraggedSignalName; // (int, int)
extern const std::string_view kRootNoteDraggedSignalName;   // (int)
extern const std::string_view kSetActiveZoneSlotName;       // (int, int)
extern const std::string_view kSetActiveNoteSlotName;       // (int)
extern const std::string_view kSetBlackActiveColorSlotName; // (string)
extern const std::string_view kSetWhiteActiveColorSlotName; // (string)
extern const std::string_view kSetAllPressedColorSlotName;  // (string)
// Slider
extern const std::string_view kStyleAttributeName;
extern const std::string_view kStyleReverseAttributeName;
extern const std::string_view kInnerWidthAttributeName;
extern const std::string_view kShiftPxAttributeName;
extern const std::string_view kCircularAttributeName;
extern const std::string_view kFineTuneAttributeName;
extern const std::string_view kFollowMouseAttributeName;
extern const std::string_view kUnboundedDragAttributeName;
extern const std::string_view kShowGhostAttributeName;
extern const std::string_view kSliderImageAttributeName;
extern const std::string_view kSliderImageNbAttributeName;
extern const std::string_view kSliderMappingAttributeName;
extern const std::string_view kSliderMappingMinAttributeName;
extern const std::string_view kSliderMappingMaxAttributeName;
extern const std::string_view kSliderMappingPrecisionAttributeName;
extern const std::string_view kMappingPrecisionFinetuneAttributeName;
extern const std::string_view kAutomaticResetMsAttributeName;
extern const std::string_view kFaderCursorSizeAttributeName;
extern const std::string_view kDiscreteValueOffsetAttributeName;
extern const std::string_view kOriginAttributeName;
extern const std::string_view kCroppingMinAttributeName;
extern const std::string_view kCroppingMaxAttributeName;
extern const std::string_view kFocusedBgColorAttributeName;
extern const std::string_view kFocusedBorderColorAttributeName;
extern const std::string_view kTypeValueAttributeName;
extern const std::string_view kReverseSlotName;                  // (int)
extern const std::string_view kSetNbDiscretizationStepsSlotName; // (int)
extern const std::string_view kSetImageSlotName;                 // (string)
extern const std::string_view kHoverImageAttributeName;
extern const std::string_view kHitRadiusAttributeName;
// Joystick
extern const std::string_view kJoystickImageAttributeName;
extern const std::string_view kJoystickImageNbAttributeName;
extern const std::string_view kJoystickMappingAttributeName;
extern const std::string_view kJoystickMappingMinAttributeName;
extern const std::string_view kJoystickMappingMaxAttributeName;
extern const std::string_view kJoystickMappingPrecisionAttributeName;
extern const std::string_view kRotateAttributeName;

// Roles of the keyboard selector's named parameters, in order.
extern const std::array<std::string_view, 6> kKeyboardSelectorParamRoles;
// "style" values of the older slider; an unknown style falls back to the first.
extern const std::array<std::string_view, 9> kSliderStyleNames;
} // namespace Talvesk::KeyboardSliderVocabulary
