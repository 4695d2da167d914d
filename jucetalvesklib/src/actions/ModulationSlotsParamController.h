#pragma once
// The parameter binding of a modulation editor whose destinations each own a fixed number of
// slots, a slot holding an amount, a source choice and, when the description declares them, an
// on/off parameter. The description declares only slot 0 of each destination (and then the
// sources' own on/off parameters); slot s of a role has the slot-0 id + s, and the binding
// derives those ids. Table positions: the sources' on/off block first, then slot 0 of every
// destination, then slot 1 of every destination, and so on.
#include <cstdint>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"

namespace Talvesk::JuceTalveskLib
{
class ModulationSlotsParamController : public DeclarativeUI::IViewControlledWithParamList
{
public:
    struct AssignedSlot
    {
        int32_t mSource = 0;
        int32_t mDest = 0;
        int32_t mSlot = 0;
    };

    // The role names in table order and the ids with the derived slots appended after the
    // declared ones; sets ioBuilt's activation flag when given. Throws CException when the
    // declared count fits neither layout.
    static DeclarativeUI::ParamRoleDescription GetParamAttributesWithExpectedNames(
        ModulationSlotsParamController* ioBuilt, DeclarativeUI::ParamRoleDescription&& inDeclared,
        uint32_t inNbDest, uint32_t inNbSrc, uint32_t inNbSlots);

    ModulationSlotsParamController(DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                   DeclarativeUI::SmartComponent* inOwner,
                                   DeclarativeUI::ParamRoleDescription&& inDeclared, uint32_t inNbDest,
                                   uint32_t inNbSrc, uint32_t inNbSlots);
    ~ModulationSlotsParamController() override = default;

    // Role names: "src2-activated", "dest0-amount-first", "dest1-INTERNAL-src-3".
    static std::string SourceActivationRole(uint32_t inSource);
    static std::string SlotRole(uint32_t inDest, uint32_t inSlot, uint32_t inRole);

    // Table positions and ids; -1 for a slot or source outside the layout or a missing role.
    size_t SlotPosition(uint32_t inSlot, uint32_t inDest, uint32_t inRole) const;
    int32_t AmountId(uint32_t inSlot, uint32_t inDest) const { return IdAt(inSlot, inDest, 0); }
    int32_t SourceChoiceId(uint32_t inSlot, uint32_t inDest) const { return IdAt(inSlot, inDest, 1); }
    int32_t ActivationId(uint32_t inSlot, uint32_t inDest) const;
    int32_t SourceActivationId(uint32_t inSource) const;

    bool HasActivation() const { return mWithActivation; }
    uint32_t GetNbDest() const { return mNbDest; }
    uint32_t GetNbSrc() const { return mNbSrc; }
    uint32_t GetNbSlots() const { return mNbSlots; }

protected:
    uint32_t mNbDest = 0;
    uint32_t mNbSrc = 0;
    uint32_t mNbSlots = 0;
    bool mWithActivation = false;
    std::vector<AssignedSlot> mAssignedSlots;

private:
    ModulationSlotsParamController(DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                   DeclarativeUI::SmartComponent* inOwner, size_t inDeclaredCount,
                                   DeclarativeUI::ParamRoleDescription&& inDeclared, uint32_t inNbDest,
                                   uint32_t inNbSrc, uint32_t inNbSlots);
    int32_t IdAt(uint32_t inSlot, uint32_t inDest, uint32_t inRole) const;
};
} // namespace Talvesk::JuceTalveskLib
