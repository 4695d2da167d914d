#pragma once
// Parameter roles of the multi-column browser and the reserved identifiers of its tree.
#include <array>
#include <string_view>

namespace Talvesk::MCBBrowserNames
{
// Roles of the browser's parameters, in binding order.
extern const std::array<std::string_view, 5> kMCBBrowserParamNames;

// The legacy entry; never searched among the tree's nodes.
extern const std::string_view kMCBLegacyNodeId;

// Resolves to the tree's root in a path of identifiers.
extern const std::string_view kMCBRootNodeId;
} // namespace Talvesk::MCBBrowserNames
