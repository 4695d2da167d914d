#include "constants/KeyboardSliderVocabulary.h"

namespace Talvesk::KeyboardSliderVocabulary
{
constexpr std::string_view kSelectorColorAttributeName = "selector-color";
constexpr std::string_view kNbKeysAttributeName = "nb-keys";
constexpr std::string_view kFirstKeyAttributeName = "first-key";
constexpr std::string_view kBlackHReducAttributeName = "black-h-reduc";
constexpr std::string_view kWhiteInactiveAttributeName = "white-inactive";
constexpr std::string_view kWhiteActiveAttributeName = "white-active";
constexpr std::string_view kBlackInactiveAttributeName = "black-inactive";
constexpr std::string_view kBlackActiveAttributeName = "black-active";
constexpr std::string_view kWhitePressedInactiveAttributeName = "white-pressed-inactive";
constexpr std::string_view kWhitePressedActiveAttributeName = "white-pressed-active";
constexpr std::string_view kBlackPressedInactiveAttributeName = "black-pressed-inactive";
constexpr std::string_view kBlackPressedActiveAttributeName = "black-pressed-active";
constexpr std::string_view kRootInactiveAttributeName = "root-inactive";
constexpr std::string_view kRootActiveAttributeName = "root-active";
constexpr std::string_view kCBorderColorAttributeName = "c-border-color";
constexpr std::string_view kFadingColorAttributeName = "fading-color";
constexpr std::string_view kFadingBarColorAttributeName = "fading-bar-color";
constexpr std::string_view kBlackHeightAttributeName = "black-height";
constexpr std::string_view kBlackWidthAttributeName = "black-width";
constexpr std::string_view kFillBlackNotesAttributeName = "fill-black-notes";
constexpr std::string_view kBlackActiveContourAttributeName = "black-active-contour";
constexpr std::string_view kIsRealKbdAttributeName = "is-real-kbd";
constexpr std::string_view kDontDisplayIfAllRangeAvailableAttributeName =
    "dontDisplayIfAllRangeAvailable";
constexpr std::string_view kSelectorMouseInteractionAttributeName = "selector-mouse-interaction";
constexpr std::string_view kConstantSpacedNotesAttributeName = "constant-spaced-notes";
constexpr std::string_view kActiveZoneDraggedSignalName = "ActiveZoneDragged";
constexpr std::string_view kRootNoteDraggedSignalName = "RootNoteDragged";
constexpr std::string_view kSetActiveZoneSlotName = "SetActiveZone";
constexpr std::string_view kSetActiveNoteSlotName = "SetActiveNote";
constexpr std::string_view kSetBlackActiveColorSlotName = "SetBlackActiveColor";
constexpr std::string_view kSetWhiteActiveColorSlotName = "SetWhiteActiveColor";
constexpr std::string_view kSetAllPressedColorSlotName = "SetAllPressedColor";
constexpr std::string_view kStyleAttributeName = "style";
constexpr std::string_view kStyleReverseAttributeName = "style-reverse";
constexpr std::string_view kInnerWidthAttributeName = "inner-width";
constexpr std::string_view kShiftPxAttributeName = "shift-px";
constexpr std::string_view kCircularAttributeName = "circular";
constexpr std::string_view kFineTuneAttributeName = "fine-tune";
constexpr std::string_view kFollowMouseAttributeName = "follow-mouse";
constexpr std::string_view kUnboundedDragAttributeName = "unbounded-drag";
constexpr std::string_view kShowGhostAttributeName = "show-ghost";
constexpr std::string_view kSliderImageAttributeName = "image";
constexpr std::string_view kSliderImageNbAttributeName = "image-nb";
constexpr std::string_view kSliderMappingAttributeName = "mapping";
constexpr std::string_view kSliderMappingMinAttributeName = "mapping-min";
constexpr std::string_view kSliderMappingMaxAttributeName = "mapping-max";
constexpr std::string_view kSliderMappingPrecisionAttributeName = "mapping-precision";
constexpr std::string_view kMappingPrecisionFinetuneAttributeName = "mapping-precision-finetune";
constexpr std::string_view kAutomaticResetMsAttributeName = "automatic-reset-ms";
constexpr std::string_view kFaderCursorSizeAttributeName = "fader-cursor-size";
constexpr std::string_view kDiscreteValueOffsetAttributeName = "discrete-value-offset";
constexpr std::string_view kOriginAttributeName = "origin";
constexpr std::string_view kCroppingMinAttributeName = "cropping-min";
constexpr std::string_view kCroppingMaxAttributeName = "cropping-max";
constexpr std::string_view kFocusedBgColorAttributeName = "focused-bg-color";
constexpr std::string_view kFocusedBorderColorAttributeName = "focused-border-color";
constexpr std::string_view kTypeValueAttributeName = "type-value";
constexpr std::string_view kReverseSlotName = "Reverse";
constexpr std::string_view kSetNbDiscretizationStepsSlotName = "SetNbDiscretizationSteps";
constexpr std::string_view kSetImageSlotName = "SetImage";
constexpr std::string_view kHoverImageAttributeName = "hover-image";
constexpr std::string_view kHitRadiusAttributeName = "hit-radius";
constexpr std::string_view kJoystickImageAttributeName = "image";
constexpr std::string_view kJoystickImageNbAttributeName = "image-nb";
constexpr std::string_view kJoystickMappingAttributeName = "mapping";
constexpr std::string_view kJoystickMappingMinAttributeName = "mapping-min";
constexpr std::string_view kJoystickMappingMaxAttributeName = "mapping-max";
constexpr std::string_view kJoystickMappingPrecisionAttributeName = "mapping-precision";
constexpr std::string_view kRotateAttributeName = "rotate";

constexpr std::array<std::string_view, 6> kKeyboardSelectorParamRoles{
    "FirstNote", "LastNote", "RootNote", "LowFading", "HighFading", "NotePressed"};
constexpr std::array<std::string_view, 9> kSliderStyleNames{
    "kRotaryKnob",   "kHorizontalBar", "kHorizontalFader",     "kHorizontalFaderAndBar",
    "kVerticalBar",  "kVerticalFader", "kVerticalFaderAndBar", "kDraggableText",
    "kDraggableIcon"};
} // namespace Talvesk::KeyboardSliderVocabulary
