#pragma once
// GUI-description names of the signal dispatcher and its transfer kinds, the relative
// positioner, the mouse dispatcher and the voice-group actions.
#include <array>
#include <string_view>

namespace Talvesk::SignalDispatcherVocabulary
{
// SignalDispatcher
extern const std::string_view kSlotTransferedAttributeName;
extern const std::string_view kNbGeneratedSlotsAttributeName;
extern const std::string_view kArgumentsAttributeName;
extern const std::string_view kAlwaysEvaluateAndSignalAttributeName;
extern const std::string_view kTargetName;
extern const std::string_view kTransfertVoidToChildrenSlotName;   // (int)
extern const std::string_view kTransfertIntToChildrenSlotName;    // (int, int)
extern const std::string_view kTransfertStringToChildrenSlotName; // (string, int)
extern const std::string_view kSignalAllVoidSlotName;             // ()
extern const std::string_view kSignalAllIntSlotName;              // (int); "Reemit" ()
extern const std::string_view kSignalAllStringSlotName;           // (string); "Reemit" ()
extern const std::string_view kSignalAllStringIntSlotName;        // (string, int); "Reemit" ()
extern const std::string_view kSignalAllDoubleDoubleSlotName;     // (double, double); "Reemit" ()
extern const std::string_view kSignalAllDoubleSlotName;           // (double); "Reemit" ()
extern const std::string_view kVoidAddIdxSlotName;                // () each
extern const std::string_view kStringAddIdxSlotName;              // (string) each
extern const std::string_view kDoubleAddIdxSlotName;              // (double) each
extern const std::string_view kReindexVoidSlotName;               // (int)
extern const std::string_view kReindexInt1SlotName;               // (int, int)
extern const std::string_view kReindexInt2SlotName;               // (int, int)
extern const std::string_view kReindexStringSlotName;             // (string, int)
extern const std::string_view kAndSlotName; // (int) each; the dispatcher's output carries an int
extern const std::string_view kAndVoidSlotName; // (int) each; the dispatcher's output carries ()
extern const std::string_view kOrSlotName;     // (int) each; the dispatcher's output carries an int
extern const std::string_view kOrVoidSlotName; // (int) each; the dispatcher's output carries ()
extern const std::string_view kDropIntSlotName;       // (int)
extern const std::string_view kDropIntIntSlotName;    // (int, int)
extern const std::string_view kDropStringSlotName;    // (string)
extern const std::string_view kDropStringIntSlotName; // (string, int)
extern const std::string_view kReemitSlotName;        // ()
// RelativePositionner
extern const std::string_view kCompAttributeName;
extern const std::string_view kReferenceCompAttributeName;
extern const std::string_view kIfCompAttributeName;
extern const std::string_view kDirectionAttributeName;
extern const std::string_view kOffsetAttributeName;
extern const std::string_view kAdaptSizeAttributeName;
extern const std::string_view kAdaptVisibilityAttributeName;
extern const std::string_view kRepositionSlotName; // ()
// MouseDispatcher
extern const std::string_view kMaskNameAttributeName;
extern const std::string_view kEventTypeAttributeName;
// MultiComponentListener
extern const std::string_view kSendfirstvisibleSignalName; // (int)
// ClickAndDragSelector
extern const std::string_view kParentNameAttributeName;
// GroupVoiceManager
extern const std::string_view kNbVoicesAttributeName;
extern const std::string_view kGroupPrefixAttributeName;
extern const std::string_view kCurrentEditedGroupChangedSignalName; // (int)
extern const std::string_view kEditGroup1SlotName;                  // ()

// Generated "And"/"Or" slots: the kind, an underscore and i, or the kind, this part and i.
extern const std::string_view kNotSlotNamePart;
// "direction" values of the relative positioner.
extern const std::array<std::string_view, 3> kPositionerDirectionNames;
// The fourth "direction" value, above the reference.
extern const std::string_view kPositionerTopDirectionName;
// "event_type" value that selects right clicks.
extern const std::string_view kRightClickName;
} // namespace Talvesk::SignalDispatcherVocabulary
