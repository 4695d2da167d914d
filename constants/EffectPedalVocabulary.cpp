#include "constants/EffectPedalVocabulary.h"

namespace Talvesk::EffectPedalVocabulary
{
constexpr std::string_view kTargetIdAttributeName = "target-id";
constexpr std::string_view kTargetIdOffsetAttributeName = "target-id-offset";
constexpr std::string_view kBrowserHeaderAttributeName = "browser-header";
constexpr std::string_view kBrowserTextColorAttributeName = "browser-text-color";
constexpr std::string_view kBrowserHoverColorAttributeName = "browser-hover-color";
constexpr std::string_view kShowPresetNameAttributeName = "show-preset-name";
constexpr std::string_view kShowSaveAttributeName = "show-save";
constexpr std::string_view kNoneTextAttributeName = "none-text";
constexpr std::string_view kCustomItemAttributeName = "custom-item";
constexpr std::string_view kCustomItemClickedSignalName = "CustomItemClicked";
constexpr std::string_view kUnselectPresetSlotName = "UnselectPreset";
constexpr std::string_view kCloseSavePopupSlotName = "CloseSavePopup";
constexpr std::string_view kReloadCurrentPresetSlotName = "ReloadCurrentPreset";
constexpr std::string_view kSendToProcessorAttributeName = "send-to-processor";
constexpr std::string_view kCableInImgPathAttributeName = "cable-in-img-path";
constexpr std::string_view kCableOutImgPathAttributeName = "cable-out-img-path";
constexpr std::string_view kCableDirectOutImgPathAttributeName = "cable-direct-out-img-path";
constexpr std::string_view kCableLinkImgPathAttributeName = "cable-link-img-path";
constexpr std::string_view kCableNostompImgPathAttributeName = "cable-nostomp-img-path";
constexpr std::string_view kCableNostompDirectImgPathAttributeName =
    "cable-nostomp-direct-img-path";
constexpr std::string_view kNbSlotsAttributeName = "nb-slots";
constexpr std::string_view kSlotWidthAttributeName = "slot-width";
constexpr std::string_view kStartLoadingStompsName = "Start Loading Stomps";
constexpr std::string_view kStopLoadingStompsName = "Stop Loading Stomps";
constexpr std::string_view kFromSlotAttributeName = "from-slot";
constexpr std::string_view kToSlotAttributeName = "to-slot";
constexpr std::string_view kNbEffectsAttributeName = "nb-effects";
constexpr std::string_view kEmptyIndexAttributeName = "empty-index";
constexpr std::string_view kModuleChangedSignalName = "ModuleChanged";
constexpr std::string_view kNoneIndexAttributeName = "none-index";
constexpr std::string_view kBypassIndexAttributeName = "bypass-index";
constexpr std::string_view kOutTargetAttributeName = "out-target";
constexpr std::string_view kCableColorAttributeName = "cable-color";
} // namespace Talvesk::EffectPedalVocabulary
