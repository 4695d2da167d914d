/*
 * Maps a fixed order of roles to parameter ids and works out cell ids by arithmetic. The
 * constructor puts RoleNames() into the description before the base class receives it, so the list
 * and the Role enum must keep the same order. While the counts are still 0, GetCellParamId refuses
 * every cell of a declared block.
 */
#include "jucetalvesklib/src/actions/ModulationMatrixParamController.h"

#include <utility>

#include "basictools/log/CLog.h"

namespace Talvesk::JuceTalveskLib
{
namespace UI = DeclarativeUI;

namespace
{
UI::ParamRoleDescription WithRoles(UI::ParamRoleDescription&& ioDescription)
{
    ioDescription.mRoleNames = ModulationMatrixParamController::RoleNames();
    return std::move(ioDescription);
}
} // namespace

const std::vector<std::string>& ModulationMatrixParamController::RoleNames()
{
    static const std::vector<std::string> sNames = {
        "first-amount",    "first-activated", "first-curve",
        "first-source-activated", "first-min-range", "first-max-range",
        "dest-names",      "preset-loading",  "__internal-param-getter__"};
    return sNames;
}

ModulationMatrixParamController::ModulationMatrixParamController(
    UI::IParameterControllerGenerator* inGenerator, UI::SmartComponent* inOwner,
    UI::ParamRoleDescription&& inDescription)
    : IViewControlledWithParamList(inGenerator, inOwner, WithRoles(std::move(inDescription)))
{
}

int32_t ModulationMatrixParamController::GetCellParamId(int32_t inFirstId, uint32_t inSource,
                                                        uint32_t inDest) const
{
    // Comes before the range tests, so an undeclared block gives -1 without a log entry.
    if (inFirstId == -1)
        return -1;
    if (inSource >= mNbSrc)
    {
        TLOG_AT("param", eLogError, "ModulationMatrixParamController: out of range src index.");
        return -1;
    }
    if (inDest >= mNbDest)
    {
        TLOG_AT("param", eLogError, "ModulationMatrixParamController: out of range dest index.");
        return -1;
    }
    // With 4 sources and a first id of 100, source 2 of destination 3 gets 100 + 2 + 4 x 3 = 114.
    return static_cast<int32_t>(static_cast<uint32_t>(inFirstId) + inSource + mNbSrc * inDest);
}

void ModulationMatrixParamController::UpdateViewFromModel(int32_t inParamId)
{
    // RoleId does not check its index, so the size test has to come first: 8 ids are enough to
    // reach kPresetLoading at index 7.
    if (ParamList::mIds.size() < kParamGetter || RoleId(kPresetLoading) == -1 ||
        RoleId(kPresetLoading) != inParamId)
        return;
    const UI::IParameterController* controller = FindParamController(inParamId);
    if (controller != nullptr)
        OnPresetLoadingChanged(controller->GetNormalizedValue() > 0.5f);
}
} // namespace Talvesk::JuceTalveskLib
