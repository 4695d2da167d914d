#pragma once
// GUI-description names of the modulation manager.
#include <array>
#include <string_view>

namespace Talvesk::ModulationManagerVocabulary
{
extern const std::string_view kSrcColorAssignedAttributeName;
extern const std::string_view kSrcColorDefaultAttributeName;
extern const std::string_view kHoverOnSrcAttributeName;
extern const std::string_view kSignalAssignedToDstAttributeName;
extern const std::string_view kAllowRmPopupAttributeName;
extern const std::string_view kSrcName;
extern const std::string_view kDestName;
extern const std::string_view kMiscName;
extern const std::string_view kSlotName;
extern const std::string_view kSignalName;
extern const std::string_view kGroupAttributeName;
extern const std::string_view kSelectAttributeName;
extern const std::string_view kOnlyOneSrcAttributeName;
extern const std::string_view kTransferToGroupAttributeName;
extern const std::string_view kFromGroupAttributeName;
extern const std::string_view kTypeAttributeName;
extern const std::string_view kCombineAttributeName;
extern const std::string_view kFocusedSrcSignalName;                        // (int)
extern const std::string_view kHoveredDestSignalName;                       // (int)
extern const std::string_view kSrcAssignedToCurrentDstSignalName;           // (int, int)
extern const std::string_view kAtLeastOneSrcAssignedToCurrentDstSignalName; // (int)
extern const std::string_view kNotifyFocusedSrcSlotName;                    // ()
extern const std::string_view kUnselectModSrcSlotName;                      // ()
extern const std::string_view kSrcAmountChangedSlotName;                    // (int, float)
extern const std::string_view kSrcSCAmountChangedSlotName;                  // (int, float)
extern const std::string_view kSrcSCChangedSlotName;                        // (int, float)
extern const std::string_view kLockSrcSlotName;                             // (int, int)
extern const std::string_view kSetCurrentSrcHoveredSlotName;                // (int)

// Roles of the manager's named parameters; the position is the role's index.
extern const std::array<std::string_view, 8> kModulationManagerParamRoles;
// "type" values of a "slot" node; the position is the type. A "signal" node accepts only "int".
extern const std::array<std::string_view, 3> kSlotTypeNames;
// "combine" values of a "signal" node.
extern const std::array<std::string_view, 2> kCombineNames;
// The default colour name, refused for the source colours.
extern const std::string_view kTransparentWhiteColourName;
} // namespace Talvesk::ModulationManagerVocabulary
