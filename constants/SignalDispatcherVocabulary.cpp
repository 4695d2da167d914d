#include "constants/SignalDispatcherVocabulary.h"

namespace Talvesk::SignalDispatcherVocabulary
{
constexpr std::string_view kSlotTransferedAttributeName = "slot_transfered";
constexpr std::string_view kNbGeneratedSlotsAttributeName = "nb-generated-slots";
constexpr std::string_view kArgumentsAttributeName = "arguments";
constexpr std::string_view kAlwaysEvaluateAndSignalAttributeName = "always-evaluate-and-signal";
constexpr std::string_view kTargetName = "target";
constexpr std::string_view kTransfertVoidToChildrenSlotName = "TransfertVoidToChildren";
constexpr std::string_view kTransfertIntToChildrenSlotName = "TransfertIntToChildren";
constexpr std::string_view kTransfertStringToChildrenSlotName = "TransfertStringToChildren";
constexpr std::string_view kSignalAllVoidSlotName = "SignalAllVoid";
constexpr std::string_view kSignalAllIntSlotName = "SignalAllInt";
constexpr std::string_view kSignalAllStringSlotName = "SignalAllString";
constexpr std::string_view kSignalAllStringIntSlotName = "SignalAllStringInt";
constexpr std::string_view kSignalAllDoubleDoubleSlotName = "SignalAllDoubleDouble";
constexpr std::string_view kSignalAllDoubleSlotName = "SignalAllDouble";
constexpr std::string_view kVoidAddIdxSlotName = "Void_AddIdx";
constexpr std::string_view kStringAddIdxSlotName = "String_AddIdx";
constexpr std::string_view kDoubleAddIdxSlotName = "Double_AddIdx";
constexpr std::string_view kReindexVoidSlotName = "ReindexVoid";
constexpr std::string_view kReindexInt1SlotName = "ReindexInt1";
constexpr std::string_view kReindexInt2SlotName = "ReindexInt2";
constexpr std::string_view kReindexStringSlotName = "ReindexString";
constexpr std::string_view kAndSlotName = "And";
constexpr std::string_view kAndVoidSlotName = "AndVoid";
constexpr std::string_view kOrSlotName = "Or";
constexpr std::string_view kOrVoidSlotName = "OrVoid";
constexpr std::string_view kDropIntSlotName = "DropInt";
constexpr std::string_view kDropIntIntSlotName = "DropIntInt";
constexpr std::string_view kDropStringSlotName = "DropString";
constexpr std::string_view kDropStringIntSlotName = "DropStringInt";
constexpr std::string_view kReemitSlotName = "Reemit";
constexpr std::string_view kCompAttributeName = "comp";
constexpr std::string_view kReferenceCompAttributeName = "reference_comp";
constexpr std::string_view kIfCompAttributeName = "if_comp";
constexpr std::string_view kDirectionAttributeName = "direction";
constexpr std::string_view kOffsetAttributeName = "offset";
constexpr std::string_view kAdaptSizeAttributeName = "adapt_size";
constexpr std::string_view kAdaptVisibilityAttributeName = "adapt_visibility";
constexpr std::string_view kRepositionSlotName = "reposition";
constexpr std::string_view kMaskNameAttributeName = "mask-name";
constexpr std::string_view kEventTypeAttributeName = "event_type";
constexpr std::string_view kSendfirstvisibleSignalName = "sendfirstvisible";
constexpr std::string_view kParentNameAttributeName = "parent-name";
constexpr std::string_view kNbVoicesAttributeName = "nb-voices";
constexpr std::string_view kGroupPrefixAttributeName = "group-prefix";
constexpr std::string_view kCurrentEditedGroupChangedSignalName = "CurrentEditedGroupChanged";
constexpr std::string_view kEditGroup1SlotName = "EditGroup1";

constexpr std::string_view kNotSlotNamePart = "Not_";
constexpr std::array<std::string_view, 3> kPositionerDirectionNames{"left", "right", "bottom"};
constexpr std::string_view kPositionerTopDirectionName = "top";
constexpr std::string_view kRightClickName = "right_click";
} // namespace Talvesk::SignalDispatcherVocabulary
