#include "constants/ButtonHighlightVocabulary.h"

namespace Talvesk::ButtonHighlightVocabulary
{
constexpr std::string_view kModColorAttributeName = "mod-color";
constexpr std::string_view kImgAssignedOnAttributeName = "img-assigned-on";
constexpr std::string_view kImgAssignedOffAttributeName = "img-assigned-off";
constexpr std::string_view kHasModulationSignalName = "HasModulation";
constexpr std::string_view kInfoTextAttributeName = "info-text";
constexpr std::string_view kDisplayTitleAttributeName = "display-title";
constexpr std::string_view kSetTitleColorSlotName = "SetTitleColor";
constexpr std::string_view kSetTextActiveColorSlotName = "SetTextActiveColor";
constexpr std::string_view kAcceptFileAttributeName = "accept-file";
constexpr std::string_view kAcceptFolderAttributeName = "accept-folder";
constexpr std::string_view kAcceptMultipleAttributeName = "accept-multiple";
constexpr std::string_view kUseBgColorAttributeName = "use-bg-color";
constexpr std::string_view kUseOpenglOverlayAttributeName = "use-opengl-overlay";
constexpr std::string_view kWildcardAttributeName = "wildcard";
constexpr std::string_view kRegexAttributeName = "regex";
constexpr std::string_view kFgColorDragAttributeName = "fg-color-drag";
constexpr std::string_view kDragTextAttributeName = "drag-text";
constexpr std::string_view kFileDroppedSignalName = "FileDropped";
constexpr std::string_view kFileDroppedCoordsSignalName = "FileDroppedCoords";
constexpr std::string_view kFileDroppedVoidSignalName = "FileDroppedVoid";
constexpr std::string_view kMultipleFilesDroppedSignalName = "MultipleFilesDropped";
constexpr std::string_view kCompAttributeName = "comp";
constexpr std::string_view kLabelAttributeName = "label";
constexpr std::string_view kHighlightColorAttributeName = "highlight-color";
constexpr std::string_view kHighlightedBgColorAttributeName = "highlighted-bg-color";
constexpr std::string_view kHighlightMethodAttributeName = "highlight-method";
constexpr std::string_view kLabelHighlightMethodAttributeName = "label-highlight-method";
constexpr std::string_view kHoverOnlyAttributeName = "hover-only";
constexpr std::string_view kEnableXAttributeName = "enable-x";
constexpr std::string_view kEnableYAttributeName = "enable-y";
constexpr std::string_view kEnableWAttributeName = "enable-w";
constexpr std::string_view kEnableHAttributeName = "enable-h";
constexpr std::string_view kHasHighlightSignalName = "HasHighlight";
constexpr std::string_view kRemoveHighlightSlotName = "RemoveHighlight";
constexpr std::string_view kHighlightOverlayName = "Highlight Overlay";
constexpr std::string_view kSDTipsOverlayName = "SD Tips Overlay";
constexpr std::string_view kLedsAttributeName = "leds";
constexpr std::string_view kScrollStepAttributeName = "scroll-step";
constexpr std::string_view kIndexAtZeroAttributeName = "index-at-zero";
constexpr std::string_view kPresetLoadedSignalName = "PresetLoaded";

constexpr std::array<std::string_view, 4> kHighlightContainerParamNames{
    "highlight-on", "highlight-edit", "highlight-hover", "highlighted-region"};
constexpr std::string_view kDefaultLabelSuffix = " Text";
constexpr std::array<std::string_view, 3> kHighlightMethodNames{"knob", "border", "none"};
constexpr std::array<std::string_view, 3> kLabelHighlightMethodNames{"text-colour", "toggle",
                                                                     "open-close"};
} // namespace Talvesk::ButtonHighlightVocabulary
