#pragma once
// Role names each filter response screen adds behind the four base roles, and the cluster
// screen's filter positions.
#include <array>
#include <cstdint>
#include <string_view>

namespace Talvesk::FilterScreenParamNames
{

// Role names each screen model adds behind the four base roles of every filter screen.
extern const std::array<std::string_view, 5> kFormantFilterScreenParamNames;
extern const std::array<std::string_view, 3> kMultiModeBiquadScreenParamNames;
extern const std::array<std::string_view, 1> kPhaserFilterScreenParamNames;
extern const std::array<std::string_view, 1> kTovanFilterScreenParamNames;
extern const std::array<std::string_view, 3> kSurgeonFilterScreenParamNames;
extern const std::array<std::string_view, 1> kVarekFilterScreenParamNames;
extern const std::array<std::string_view, 3> kClusterFilterScreenParamNames;

// Row n holds the relative positions (-1 to 1) of the n + 1 filters the cluster screen draws;
// entries past n are 0.
using ClusterSpreadRow = std::array<float, 5>;
extern const std::array<ClusterSpreadRow, 5> kClusterFilterSpreadPositions;
// The row of a "NbFilters" step. A step outside 0 to 4 has no row: it is clamped to the
// nearest row, and the first such step is logged.
const ClusterSpreadRow& GetClusterFilterSpreadRow(int32_t inStep);
} // namespace Talvesk::FilterScreenParamNames
