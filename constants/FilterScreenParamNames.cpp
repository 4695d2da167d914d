#include "constants/FilterScreenParamNames.h"

#include "constants/ClampedTableIndex.h"
#include <atomic>

namespace Talvesk::FilterScreenParamNames
{

constexpr std::array<std::string_view, 5> kFormantFilterScreenParamNames{
    "FreqShift", "FreqShift_Cont", "Q", "Q_Cont", "Vowel"};
constexpr std::array<std::string_view, 3> kMultiModeBiquadScreenParamNames{"Type", "Family",
                                                                           "Slope"};
constexpr std::array<std::string_view, 1> kPhaserFilterScreenParamNames{"Order"};
constexpr std::array<std::string_view, 1> kTovanFilterScreenParamNames{"Mode"};
constexpr std::array<std::string_view, 3> kSurgeonFilterScreenParamNames{"Mode", "Width",
                                                                         "Width_Cont"};
constexpr std::array<std::string_view, 1> kVarekFilterScreenParamNames{"Type"};
constexpr std::array<std::string_view, 3> kClusterFilterScreenParamNames{"Mode", "Spread",
                                                                         "NbFilters"};

constexpr std::array<ClusterSpreadRow, 5> kClusterFilterSpreadPositions{{
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {-1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    {-1.0f, 0.0f, 1.0f, 0.0f, 0.0f},
    {-1.0f, -0.3333f, 0.3333f, 1.0f, 0.0f},
    {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f},
}};

const ClusterSpreadRow& GetClusterFilterSpreadRow(int32_t inStep)
{
    static std::atomic<bool> sLogged{false};
    return kClusterFilterSpreadPositions[Constants::ClampTableIndex(
        inStep, kClusterFilterSpreadPositions.size(), sLogged,
        "[ClusterFilterScreen] NbFilters step")];
}
} // namespace Talvesk::FilterScreenParamNames
