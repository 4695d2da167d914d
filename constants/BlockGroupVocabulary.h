#pragma once
// GUI-description names of block copy and swap, the copy selector, the group dispatcher, the
// linked-view group and the envelope panels, with the group colour table.
#include "constants/FixedTable.h"
#include <array>
#include <cstdint>
#include <string_view>

namespace Talvesk::BlockGroupVocabulary
{
// ParamBlockModifier
extern const std::string_view kBlockStartParamAttributeName;
extern const std::string_view kBlockIdxName;
extern const std::string_view kBlockIdxMacroReference;
extern const std::string_view kStartValueAttributeName;
extern const std::string_view kMaxBlockAttributeName;
extern const std::string_view kBlockSizeAttributeName;
extern const std::string_view kUseAlphabeticalIndexAttributeName;
extern const std::string_view kCopyIgnoreName;
extern const std::string_view kSwapIgnoreName;
extern const std::string_view kResetBlockSlotName;     // (int)
extern const std::string_view kCutPasteBlockSlotName;  // (int, int)
extern const std::string_view kCopyPasteBlockSlotName; // (int, int)
extern const std::string_view kSwapBlockSlotName;      // (int, int)
extern const std::string_view kBeforePasteSignalName;  // ()
extern const std::string_view kAfterPasteSignalName;   // ()
extern const std::string_view kBeforeSwapSignalName;   // ()
extern const std::string_view kAfterSwapSignalName;    // ()
// MouseBoundsScroll
extern const std::string_view kDraggedCompAttributeName;
extern const std::string_view kTimeRulerAttributeName;
// MultiEnvAutoZoom
extern const std::string_view kCompName;
extern const std::string_view kLastPtPositionAskedSlotName;  // ()
extern const std::string_view kSendLastPtPositionSignalName; // (double)
// CopySelector
extern const std::string_view kNbComponentsAttributeName;
extern const std::string_view kShowOnCopyAttributeName;
extern const std::string_view kTransactionNameAttributeName;
extern const std::string_view kCopyTextAttributeName;
extern const std::string_view kCopiedTextAttributeName;
extern const std::string_view kPasteTextAttributeName;
extern const std::string_view kResetToFirstIndexAttributeName;
extern const std::string_view kCopySelectorComponentName;
extern const std::string_view kPasteDoneSlotName;   // ()
extern const std::string_view kTrigCopySignalName;  // ()
extern const std::string_view kTrigPasteSignalName; // ()
// GroupDispatcher
extern const std::string_view kNodeName;
extern const std::string_view kGroupDispatcherComponentName;
extern const std::string_view kGroupChangedSignalName;            // (int, int)
extern const std::string_view kSelectGroupSignalName;             // (int)
extern const std::string_view kGroupIsNonEmptySignalName;         // (int)
extern const std::string_view kGroupIsEmptySignalName;            // (int)
extern const std::string_view kCurrentGroupNumberChangedSlotName; // (int)
extern const std::string_view kClearGroupSlotName;                // ()
extern const std::string_view kClearGroupIntSlotName;             // (int)
extern const std::string_view kEditModeChangedSlotName;           // (int)
extern const std::string_view kRefreshGroupSlotName;              // (int)
extern const std::string_view kRefreshEmptynessSlotName;          // ()
// ViewLinkedGroup
extern const std::string_view kModeAttributeName;
extern const std::string_view kSuspendLinkAttributeName;
extern const std::string_view kAltName;
extern const std::string_view kCtrlcmdName;
extern const std::string_view kShiftName;
extern const std::string_view kChangeGroupValueSlotName; // (int, int)
extern const std::string_view kSuspendLinksSlotName;     // (int)
// EnvelopePanelManager
extern const std::string_view kNbEnvAttributeName;
extern const std::string_view kPanelName;
// EnvelopeTabbedGroup
extern const std::string_view kSyncedParamAttributeName;
extern const std::string_view kEnvelopeName;

// "suspend-link" value to the modifier key; absent or any other value means none (0).
extern const Constants::FixedMap<std::string_view, int32_t, 3> kSuspendLinkModifiers;

// Colour of each group, ARGB, indexed by group number 0 to 4.
extern const std::array<uint32_t, 5> kGroupColours;
// The colour of inGroup. A number outside 0 to 4 has no colour of its own: it is clamped to
// the nearest group, and the first such number is logged.
uint32_t GetGroupColour(int32_t inGroup);
// "mode" values of the linked-view group; the first is the default.
extern const std::array<std::string_view, 2> kLinkModeNames;
} // namespace Talvesk::BlockGroupVocabulary
