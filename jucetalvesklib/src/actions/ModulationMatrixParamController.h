#pragma once
// The parameter binding of a modulation editor whose routing lives in blocks of one parameter per
// (source, destination) cell: each destination's cells are consecutive and the destinations follow
// each other, so a cell's id is the block's first id + source + sources x destination. The owning
// editor puts the role names in front of its own list and then sets the two counts.
#include <cstdint>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"

namespace Talvesk::JuceTalveskLib
{
class ModulationMatrixParamController : public DeclarativeUI::IViewControlledWithParamList
{
public:
    enum Role : size_t
    {
        kFirstAmount = 0,
        kFirstActivated,
        kFirstCurve,
        kFirstSourceActivated,
        kFirstMinRange,
        kFirstMaxRange,
        kDestNames,
        kPresetLoading,
        kParamGetter,
        kRoleCount
    };
    static const std::vector<std::string>& RoleNames();

    // inDescription's titles name the roles; its role names are replaced by RoleNames().
    ModulationMatrixParamController(DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                    DeclarativeUI::SmartComponent* inOwner,
                                    DeclarativeUI::ParamRoleDescription&& inDescription);
    ~ModulationMatrixParamController() override = default;

    void UpdateViewFromModel(int32_t inParamId) override;
    virtual void OnPresetLoadingChanged(bool) {}

    // -1 for a block that is not declared and (logged) for a cell outside the matrix.
    int32_t GetCellParamId(int32_t inFirstId, uint32_t inSource, uint32_t inDest) const;
    int32_t RoleId(Role inRole) const { return ParamList::mIds[inRole]; }

    void SetCounts(uint32_t inNbDest, uint32_t inNbSrc)
    {
        mNbDest = inNbDest;
        mNbSrc = inNbSrc;
    }
    uint32_t GetNbDest() const { return mNbDest; }
    uint32_t GetNbSrc() const { return mNbSrc; }

protected:
    uint32_t mNbDest = 0;
    uint32_t mNbSrc = 0;
};
} // namespace Talvesk::JuceTalveskLib
