#pragma once
// GUI-description names of the modulable and confirmation buttons, result-list headers, the
// file drop target, the highlight container and overlay and the envelope preset browser.
#include <array>
#include <string_view>

namespace Talvesk::ButtonHighlightVocabulary
{
// ModulableButton
extern const std::string_view kModColorAttributeName;
extern const std::string_view kImgAssignedOnAttributeName;
extern const std::string_view kImgAssignedOffAttributeName;
extern const std::string_view kHasModulationSignalName; // (int)
// ConfirmationButton
extern const std::string_view kInfoTextAttributeName;
// ResultListHeader
extern const std::string_view kDisplayTitleAttributeName;
extern const std::string_view kSetTitleColorSlotName;      // (string)
extern const std::string_view kSetTextActiveColorSlotName; // (string)
// FileDropTarget
extern const std::string_view kAcceptFileAttributeName;
extern const std::string_view kAcceptFolderAttributeName;
extern const std::string_view kAcceptMultipleAttributeName;
extern const std::string_view kUseBgColorAttributeName;
extern const std::string_view kUseOpenglOverlayAttributeName;
extern const std::string_view kWildcardAttributeName;
extern const std::string_view kRegexAttributeName;
extern const std::string_view kFgColorDragAttributeName;
extern const std::string_view kDragTextAttributeName;
extern const std::string_view kFileDroppedSignalName;          // (string)
extern const std::string_view kFileDroppedCoordsSignalName;    // (string, int, int)
extern const std::string_view kFileDroppedVoidSignalName;      // ()
extern const std::string_view kMultipleFilesDroppedSignalName; // (string)
// HighlightContainer
extern const std::string_view kCompAttributeName;
extern const std::string_view kLabelAttributeName;
extern const std::string_view kHighlightColorAttributeName;
extern const std::string_view kHighlightedBgColorAttributeName;
extern const std::string_view kHighlightMethodAttributeName;
extern const std::string_view kLabelHighlightMethodAttributeName;
extern const std::string_view kHoverOnlyAttributeName;
extern const std::string_view kEnableXAttributeName;
extern const std::string_view kEnableYAttributeName;
extern const std::string_view kEnableWAttributeName;
extern const std::string_view kEnableHAttributeName;
extern const std::string_view kHasHighlightSignalName;  // (int)
extern const std::string_view kRemoveHighlightSlotName; // ()
// HighlightOverlay
extern const std::string_view kHighlightOverlayName;
// HighlightContainer
extern const std::string_view kSDTipsOverlayName;
// HighlightOverlay
extern const std::string_view kLedsAttributeName;
// MsegPresetBrowser
extern const std::string_view kScrollStepAttributeName;
extern const std::string_view kIndexAtZeroAttributeName;
extern const std::string_view kPresetLoadedSignalName; // ()

// Roles of the highlight container's parameters; the position is the parameter's index.
extern const std::array<std::string_view, 4> kHighlightContainerParamNames;
// The label of a highlight container without "label": the "comp" value followed by this.
extern const std::string_view kDefaultLabelSuffix;
// "highlight-method" and "label-highlight-method" values; the first is the default, also for
// an empty value.
extern const std::array<std::string_view, 3> kHighlightMethodNames;
extern const std::array<std::string_view, 3> kLabelHighlightMethodNames;
} // namespace Talvesk::ButtonHighlightVocabulary
