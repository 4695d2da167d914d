/*
 * Defines the tree's two reserved identifiers and the browser's parameter roles, whose positions
 * in the array give the binding order.
 */
#include "constants/MCBBrowserNames.h"

namespace Talvesk::MCBBrowserNames
{
constexpr std::string_view kMCBLegacyNodeId = "##LEGACY";
constexpr std::string_view kMCBRootNodeId = "##ROOT";

constexpr std::array<std::string_view, 5> kMCBBrowserParamNames = {
    "selected-item",          "pre-selected-item", "selected-item-name",
    "pre-selected-item-name", "legacy-activated",
};
} // namespace Talvesk::MCBBrowserNames
