#include "constants/WindowVocabulary.h"

namespace Talvesk::WindowVocabulary
{
constexpr std::string_view kCloseOnClickAttributeName = "close-on-click";
constexpr std::string_view kCloseOnEscapeAttributeName = "close-on-escape";
constexpr std::string_view kDarkeningParentAttributeName = "darkening-parent";
constexpr std::string_view kCenterOnOpeningAttributeName = "center-on-opening";
constexpr std::string_view kCaptureAllKeysAttributeName = "capture-all-keys";
constexpr std::string_view kDarkeningColorAttributeName = "darkening-color";
constexpr std::string_view kDisableTransparentOverlayAttributeName = "disable-transparent-overlay";
constexpr std::string_view kOpenFinishedSignalName = "OpenFinished";
constexpr std::string_view kWindowTitleAttributeName = "window-title";
constexpr std::string_view kTitleHeightAttributeName = "title-height";
constexpr std::string_view kShowCloseButtonAttributeName = "show-close-button";
constexpr std::string_view kTitleBgColorAttributeName = "title-bg-color";
constexpr std::string_view kTitleTextColorAttributeName = "title-text-color";
constexpr std::string_view kTitleSeparatorColorAttributeName = "title-separator-color";
constexpr std::string_view kTitleTextXAttributeName = "title-text-x";
constexpr std::string_view kCloseButtonHoverColorAttributeName = "close-button-hover-color";
constexpr std::string_view kCloseButtonSizeAttributeName = "close-button-size";
constexpr std::string_view kCloseOrOpenCloseButtonSlotName = "CloseOrOpenCloseButton";
constexpr std::string_view kShowDescriptionAttributeName = "show-description";
constexpr std::string_view kPopupActiveAttributeName = "popup-active";
constexpr std::string_view kTextPopupActiveAttributeName = "text-popup-active";
constexpr std::string_view kPopupBgColorAttributeName = "popup-bg-color";
constexpr std::string_view kPopupTextColorAttributeName = "popup-text-color";
constexpr std::string_view kTooltipRootAttributeName = "tooltip-root";
constexpr std::string_view kShowMsgWindowSlotName = "show-msg-window";
constexpr std::string_view kShowMsgNotifSlotName = "show-msg-notif";
constexpr std::string_view kShowDescriptionSlotName = "ShowDescription";
constexpr std::string_view kIsShowingTooltipSignalName = "is-showing-tooltip";
constexpr std::string_view kFullHideAttributeName = "full-hide";
constexpr std::string_view kConcatenatePercentAndStatusAttributeName =
    "concatenate-percent-and-status";
constexpr std::string_view kRadiusAttributeName = "radius";
constexpr std::string_view kThicknessAttributeName = "thickness";
constexpr std::string_view kResizersAttributeName = "resizers";
constexpr std::string_view kAttachedCompAttributeName = "attached_comp";
constexpr std::string_view kModeAttributeName = "mode";
constexpr std::string_view kResizeMinWidthAttributeName = "resize-min-width";
constexpr std::string_view kResizeMinHeightAttributeName = "resize-min-height";
constexpr std::string_view kResizeMaxHeightAttributeName = "resize-max-height";
constexpr std::string_view kGlowSizeAttributeName = "glow-size";
constexpr std::string_view kAlphaValueAttributeName = "alpha-value";
constexpr std::string_view kSetActiveSlotName = "SetActive";
constexpr std::string_view kUndoSlotName = "Undo";
constexpr std::string_view kRedoSlotName = "Redo";

constexpr std::string_view kStatusBarTimeToHideAttributeName = "time-to-hide";
constexpr std::string_view kStatusBarCloseOnHideAttributeName = "close-on-hide";
constexpr std::string_view kProgressBarTimeToHideAttributeName = "time-to-hide";
constexpr std::string_view kProgressBarCloseOnHideAttributeName = "close-on-hide";
constexpr std::string_view kCircularStatusBarTimeToHideAttributeName = "time-to-hide";
constexpr std::string_view kCircularStatusBarCloseOnHideAttributeName = "close-on-hide";
constexpr std::array<std::string_view, 3> kResizableCornerModeNames{"uniform", "vertical",
                                                                    "horizontal"};
} // namespace Talvesk::WindowVocabulary
