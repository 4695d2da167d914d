#pragma once
// GUI-description names of the local preset combobox, the effect pedals, stomps, the module
// manager and the cables.
#include <string_view>

namespace Talvesk::EffectPedalVocabulary
{
// LocalPresetComboboxBrowser
extern const std::string_view kTargetIdAttributeName;
extern const std::string_view kTargetIdOffsetAttributeName;
extern const std::string_view kBrowserHeaderAttributeName;
extern const std::string_view kBrowserTextColorAttributeName;
extern const std::string_view kBrowserHoverColorAttributeName;
extern const std::string_view kShowPresetNameAttributeName;
extern const std::string_view kShowSaveAttributeName;
extern const std::string_view kNoneTextAttributeName;
extern const std::string_view kCustomItemAttributeName;
extern const std::string_view kCustomItemClickedSignalName; // ()
extern const std::string_view kUnselectPresetSlotName;      // ()
extern const std::string_view kCloseSavePopupSlotName;      // ()
extern const std::string_view kReloadCurrentPresetSlotName; // ()
// NoteCurveEditor
extern const std::string_view kSendToProcessorAttributeName;
// EffectPedals
extern const std::string_view kCableInImgPathAttributeName;
extern const std::string_view kCableOutImgPathAttributeName;
extern const std::string_view kCableDirectOutImgPathAttributeName;
extern const std::string_view kCableLinkImgPathAttributeName;
extern const std::string_view kCableNostompImgPathAttributeName;
extern const std::string_view kCableNostompDirectImgPathAttributeName;
extern const std::string_view kNbSlotsAttributeName;
extern const std::string_view kSlotWidthAttributeName;
// Stomps
extern const std::string_view kStartLoadingStompsName;
extern const std::string_view kStopLoadingStompsName;
// StompCable
extern const std::string_view kFromSlotAttributeName;
extern const std::string_view kToSlotAttributeName;
// ModuleManager
extern const std::string_view kNbEffectsAttributeName;
extern const std::string_view kEmptyIndexAttributeName;
extern const std::string_view kModuleChangedSignalName; // (int, int)
// CableInput
extern const std::string_view kNoneIndexAttributeName;
extern const std::string_view kBypassIndexAttributeName;
// CableOutput
extern const std::string_view kOutTargetAttributeName;
extern const std::string_view kCableColorAttributeName;
} // namespace Talvesk::EffectPedalVocabulary
