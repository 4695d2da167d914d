#pragma once
// GUI-description names of top-level components, windows, the message manager, status and
// progress bars, corner resizers and the small curve editor.
#include <array>
#include <string_view>

namespace Talvesk::WindowVocabulary
{
// ATopLevelComponent
extern const std::string_view kCloseOnClickAttributeName;
extern const std::string_view kCloseOnEscapeAttributeName;
extern const std::string_view kDarkeningParentAttributeName;
extern const std::string_view kCenterOnOpeningAttributeName;
extern const std::string_view kCaptureAllKeysAttributeName;
extern const std::string_view kDarkeningColorAttributeName;
extern const std::string_view kDisableTransparentOverlayAttributeName;
extern const std::string_view kOpenFinishedSignalName; // ()
// AWindow
extern const std::string_view kWindowTitleAttributeName;
extern const std::string_view kTitleHeightAttributeName;
extern const std::string_view kShowCloseButtonAttributeName;
extern const std::string_view kTitleBgColorAttributeName;
extern const std::string_view kTitleTextColorAttributeName;
extern const std::string_view kTitleSeparatorColorAttributeName;
extern const std::string_view kTitleTextXAttributeName;
extern const std::string_view kCloseButtonHoverColorAttributeName;
extern const std::string_view kCloseButtonSizeAttributeName;
extern const std::string_view kCloseOrOpenCloseButtonSlotName; // (int)
// MessageManager
extern const std::string_view kShowDescriptionAttributeName;
extern const std::string_view kPopupActiveAttributeName;
extern const std::string_view kTextPopupActiveAttributeName;
extern const std::string_view kPopupBgColorAttributeName;
extern const std::string_view kPopupTextColorAttributeName;
extern const std::string_view kTooltipRootAttributeName;
extern const std::string_view kShowMsgWindowSlotName;      // (string)
extern const std::string_view kShowMsgNotifSlotName;       // (string)
extern const std::string_view kShowDescriptionSlotName;    // (int)
extern const std::string_view kIsShowingTooltipSignalName; // (int)
// ProgressBar
extern const std::string_view kFullHideAttributeName;
extern const std::string_view kConcatenatePercentAndStatusAttributeName;
// CircularStatusBar
extern const std::string_view kRadiusAttributeName;
extern const std::string_view kThicknessAttributeName;
// ScaleCornerComponent
extern const std::string_view kResizersAttributeName;
// ResizableCornerComponent
extern const std::string_view kAttachedCompAttributeName;
extern const std::string_view kModeAttributeName;
extern const std::string_view kResizeMinWidthAttributeName;
extern const std::string_view kResizeMinHeightAttributeName;
extern const std::string_view kResizeMaxHeightAttributeName;
// CurveEditor
extern const std::string_view kGlowSizeAttributeName;
extern const std::string_view kAlphaValueAttributeName;
extern const std::string_view kSetActiveSlotName; // (int)
extern const std::string_view kUndoSlotName;      // ()
extern const std::string_view kRedoSlotName;      // ()

// StatusBarControlled, one pair per form it takes (over StatusBar, ProgressBar and
// CircularStatusBar); the pairs have equal texts.
extern const std::string_view kStatusBarTimeToHideAttributeName;
extern const std::string_view kStatusBarCloseOnHideAttributeName;
extern const std::string_view kProgressBarTimeToHideAttributeName;
extern const std::string_view kProgressBarCloseOnHideAttributeName;
extern const std::string_view kCircularStatusBarTimeToHideAttributeName;
extern const std::string_view kCircularStatusBarCloseOnHideAttributeName;
// "mode" values of the resizable corner; any other text selects no direction.
extern const std::array<std::string_view, 3> kResizableCornerModeNames;
} // namespace Talvesk::WindowVocabulary
