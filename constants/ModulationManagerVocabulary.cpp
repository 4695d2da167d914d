/*
 * Fixes the words of the modulation manager's GUI description and the names of its signals and
 * slots. In the role and slot type arrays at the end a name's position is its index, so their
 * order matters as much as their text. The argument types of signals and slots stand beside the
 * declarations in the header and have to be kept in step by hand.
 */
#include "constants/ModulationManagerVocabulary.h"

namespace Talvesk::ModulationManagerVocabulary
{
constexpr std::string_view kSrcColorAssignedAttributeName = "src-color-assigned";
constexpr std::string_view kSrcColorDefaultAttributeName = "src-color-default";
constexpr std::string_view kHoverOnSrcAttributeName = "hover-on-src";
constexpr std::string_view kSignalAssignedToDstAttributeName = "signal-assigned-to-dst";
constexpr std::string_view kAllowRmPopupAttributeName = "allow-rm-popup";
constexpr std::string_view kSrcName = "src";
// Spelled "dest" as a node name, while the attribute "signal-assigned-to-dst" and two of the
// signal names use "dst"; an exact comparison does not treat the two spellings as equal.
constexpr std::string_view kDestName = "dest";
constexpr std::string_view kMiscName = "misc";
constexpr std::string_view kSlotName = "slot";
constexpr std::string_view kSignalName = "signal";
constexpr std::string_view kGroupAttributeName = "group";
constexpr std::string_view kSelectAttributeName = "select";
constexpr std::string_view kOnlyOneSrcAttributeName = "only-one-src";
constexpr std::string_view kTransferToGroupAttributeName = "transfer-to-group";
constexpr std::string_view kFromGroupAttributeName = "from-group";
constexpr std::string_view kTypeAttributeName = "type";
constexpr std::string_view kCombineAttributeName = "combine";
constexpr std::string_view kFocusedSrcSignalName = "FocusedSrc";
constexpr std::string_view kHoveredDestSignalName = "HoveredDest";
constexpr std::string_view kSrcAssignedToCurrentDstSignalName = "SrcAssignedToCurrentDst";
constexpr std::string_view kAtLeastOneSrcAssignedToCurrentDstSignalName =
    "AtLeastOneSrcAssignedToCurrentDst";
constexpr std::string_view kNotifyFocusedSrcSlotName = "NotifyFocusedSrc";
constexpr std::string_view kUnselectModSrcSlotName = "UnselectModSrc";
constexpr std::string_view kSrcAmountChangedSlotName = "SrcAmountChanged";
constexpr std::string_view kSrcSCAmountChangedSlotName = "SrcSCAmountChanged";
constexpr std::string_view kSrcSCChangedSlotName = "SrcSCChanged";
constexpr std::string_view kLockSrcSlotName = "LockSrc";
constexpr std::string_view kSetCurrentSrcHoveredSlotName = "SetCurrentSrcHovered";

// "first-amount" is 0, "current-mod-src" 1 and "first-sidechain-activated" 7. Inserting a role in
// the middle shifts the index of those after it; adding one also means raising the count in the
// header.
constexpr std::array<std::string_view, 8> kModulationManagerParamRoles{
    "first-amount",           "current-mod-src",          "current-mod-dest",
    "first-activated",        "first-dest-assigned",      "first-sidechain",
    "first-sidechain-amount", "first-sidechain-activated"};
// "void" is 0, "int" 1 and "string" 2, so reordering the names changes the type that a slot node's
// text stands for.
constexpr std::array<std::string_view, 3> kSlotTypeNames{"void", "int", "string"};
constexpr std::array<std::string_view, 2> kCombineNames{"Or", "And"};
constexpr std::string_view kTransparentWhiteColourName = "transparentwhite";
} // namespace Talvesk::ModulationManagerVocabulary
