#pragma once
// GUI-description names of tabbed groups, layouts, the component flasher and the other
// view-switching actions.
#include <string_view>

namespace Talvesk::TabbedGroupVocabulary
{
// TabbedGroup
extern const std::string_view kSelectOnMouseEntryAttributeName;
extern const std::string_view kSetActiveOnShowAttributeName;
extern const std::string_view kAllOffIdxAttributeName;
extern const std::string_view kBringToFrontAttributeName;
extern const std::string_view kBringControlsToFrontAttributeName;
extern const std::string_view kCloseInsteadOfOpenAttributeName;
extern const std::string_view kSwitchVisibleSignalName;              // (int)
extern const std::string_view kSwitchVisibleByClickSignalName;       // (int)
extern const std::string_view kChangeFinishedSignalName;             // ()
extern const std::string_view kChangeFinishedForComponentSignalName; // (int)
extern const std::string_view kAllVisibleSlotName;                   // ()
extern const std::string_view kShowPageSlotName;                     // (int)
extern const std::string_view kHidePageSlotName;                     // (int)
extern const std::string_view kSetActiveSlotName;                    // (int)
extern const std::string_view kSetPreviousSlotName;                  // ()
extern const std::string_view kResetActiveSlotName;                  // ()
extern const std::string_view kHidePageSlotPrefix;
extern const std::string_view kSetActivePageSlotPrefix;
// TabbedGroupControlled
extern const std::string_view kNoChangeAfterInitAttributeName;
extern const std::string_view kActivateParameterSlotName; // (int)
extern const std::string_view kActivateParameterIdxSlotPrefix;
extern const std::string_view kResetParameterSlotName;   // ()
extern const std::string_view kRefreshParameterSlotName; // ()
// SlidingTabbedGroupControlled
extern const std::string_view kCircularOrderAttributeName;
extern const std::string_view kHorizontalSlidingAttributeName;
extern const std::string_view kTimeMsAttributeName;
extern const std::string_view kEasingAttributeName;
// ResizableTabbedGroupBase
extern const std::string_view kBaseComponentAttributeName;
extern const std::string_view kBaseWAttributeName;
extern const std::string_view kBaseHAttributeName;
extern const std::string_view kResizeFlagsAttributeName;
// Layout
extern const std::string_view kHorizontalAttributeName;
extern const std::string_view kComponentAttributeName;
extern const std::string_view kTabbedGroupAttributeName;
extern const std::string_view kListenCompsAttributeName;
extern const std::string_view kIgnoreIfHostedAttributeName;
extern const std::string_view kFitToScreenAttributeName;
extern const std::string_view kFixedWidthAttributeName;
extern const std::string_view kFixedHeightAttributeName;
extern const std::string_view kFixedLengthAttributeName;
extern const std::string_view kKeepRatioAttributeName;
extern const std::string_view kMinLengthAttributeName;
extern const std::string_view kMaxLengthAttributeName;
extern const std::string_view kMinWidthAttributeName;
extern const std::string_view kMinHeightAttributeName;
extern const std::string_view kForceUpdateAttributeName;
extern const std::string_view kNeverResizeAttributeName;
extern const std::string_view kResizelayoutSlotName; // ()
extern const std::string_view kResizeEndSlotName;    // (int)
// ComponentFlasher
extern const std::string_view kRefreshRateAttributeName;
extern const std::string_view kFadeInAttributeName;
extern const std::string_view kHoldAttributeName;
extern const std::string_view kFadeOutAttributeName;
extern const std::string_view kFlashColorAttributeName;
extern const std::string_view kRefreshCompColorOnFlashAttributeName;
extern const std::string_view kFlashTypeAttributeName;
extern const std::string_view kFinishFlashSlotName;        // ()
extern const std::string_view kFlashComponentsSlotName;    // ()
extern const std::string_view kFlashComponentsIntSlotName; // (int)
// MsegPanelManager
extern const std::string_view kPanelName;
extern const std::string_view kPresetsName;
extern const std::string_view kNbEnvsAttributeName;
// UnisonPolyConstrainer
extern const std::string_view kInvertPolyModeAttributeName;
extern const std::string_view kPolyVoicesAttributeName;
extern const std::string_view kDisableItemSignalName; // (int, int)
// ABComparison
extern const std::string_view kLastVSTParamName;
extern const std::string_view kLastInternalParamName;
extern const std::string_view kABViewName;
extern const std::string_view kStartSwitchingStatesSignalName; // (int)
extern const std::string_view kSwitchStatesSlotName;           // ()
extern const std::string_view kDuplicateStateSlotName;         // ()
} // namespace Talvesk::TabbedGroupVocabulary
