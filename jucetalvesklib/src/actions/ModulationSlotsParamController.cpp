/*
 * Expands a short declaration of slot-0 parameters into a full table of ids, titles and role
 * names, then finds ids in it by arithmetic. The table is built before the base class is
 * constructed, and the declared count alone decides whether on/off parameters are present.
 * SlotPosition has to follow the order in which the table was filled, otherwise lookups return the
 * id of another parameter.
 */
#include "jucetalvesklib/src/actions/ModulationSlotsParamController.h"

#include <utility>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace UI = DeclarativeUI;

namespace
{
// Both arrays are indexed by role: 0 amount, 1 source, 2 on/off. Slot 0 takes its name from the
// first array, later slots from the second.
const char* const kFirstRoles[] = {"amount-first", "src-first", "activated-first"};
const char* const kInternalRoles[] = {"INTERNAL-amount-", "INTERNAL-src-", "INTERNAL-bypass-"};
const char* const kWhere =
    "Talvesk::JuceTalveskLib::ModulationSlotsParamController::GetParamAttributesWithExpectedNames";

// The declaration is read before the members exist: the flag goes into the object being built
// through this one step.
bool DeclaresActivation(size_t inCount, uint32_t inNbDest, uint32_t inNbSrc)
{
    // With 2 destinations and 4 sources, 10 ids mean the layout with on/off parameters and 4 ids
    // the one without.
    return inCount == static_cast<size_t>(inNbSrc) + 3u * static_cast<size_t>(inNbDest);
}
} // namespace

std::string ModulationSlotsParamController::SourceActivationRole(uint32_t inSource)
{
    return "src" + std::to_string(inSource) + "-activated";
}

std::string ModulationSlotsParamController::SlotRole(uint32_t inDest, uint32_t inSlot,
                                                     uint32_t inRole)
{
    const std::string prefix = "dest" + std::to_string(inDest) + "-";
    if (inSlot == 0)
        return prefix + kFirstRoles[inRole];
    return prefix + kInternalRoles[inRole] + std::to_string(inSlot);
}

UI::ParamRoleDescription ModulationSlotsParamController::GetParamAttributesWithExpectedNames(
    ModulationSlotsParamController* ioBuilt, UI::ParamRoleDescription&& inDeclared,
    uint32_t inNbDest, uint32_t inNbSrc, uint32_t inNbSlots)
{
    UI::ParamRoleDescription result = std::move(inDeclared);
    // Kept now because mIds grows below, while the layout and the title count depend on the
    // declared size.
    const size_t declared = result.mIds.size();
    const bool withActivation = DeclaresActivation(declared, inNbDest, inNbSrc);
    if (ioBuilt != nullptr)
        ioBuilt->mWithActivation = withActivation;
    const uint32_t width = withActivation ? 1u : 0u;
    const uint32_t stride = 2u + width;

    std::vector<std::string> names;
    if (withActivation)
        for (uint32_t i = 0; i < inNbSrc; ++i)
            names.push_back(SourceActivationRole(i));
    for (uint32_t j = 0; j < inNbDest; ++j)
        for (uint32_t r = 0; r < stride; ++r)
            names.push_back(SlotRole(j, 0, r));

    const size_t twoPerDest = 2u * static_cast<size_t>(inNbDest);
    // Indexing mIds further down relies on this test: past it, each slot-0 position lies inside
    // the declared ids.
    if (declared != twoPerDest && !withActivation)
        throw CException("[ModulationSlotsParamController] Must declare " +
                             std::to_string(twoPerDest) + " or  " +
                             std::to_string(static_cast<size_t>(inNbSrc) + 3u * inNbDest) +
                             " param ids",
                         kWhere, __LINE__);

    // Derived slots follow their slot-0 parameter, found by its place in the declaration.
    result.mTitles.resize(declared);
    // The slot loop is the outer one, so the table holds slot 1 of every destination before any
    // slot 2.
    for (uint32_t s = 1; s < inNbSlots; ++s)
        for (uint32_t j = 0; j < inNbDest; ++j)
        {
            // With 4 sources, on/off parameters and a stride of 3, destination 1 starts at 4 + 3 x
            // 1 = 7.
            const size_t position = static_cast<size_t>(width * inNbSrc + stride * j);
            for (uint32_t r = 0; r < stride; ++r)
            {
                const int32_t first = result.mIds[position + r];
                const std::string name = SlotRole(j, s, r);
                // A slot-0 id of 50 gives 52 for slot 2. A missing one stays -1, since adding the
                // slot number would turn it into a plausible id.
                result.mIds.push_back(first == -1 ? -1 : first + static_cast<int32_t>(s));
                result.mTitles.push_back(name);
                names.push_back(name);
            }
        }
    // Role names that came with the declaration go behind the computed ones, so they do not shift
    // the table positions.
    names.insert(names.end(), result.mRoleNames.begin(), result.mRoleNames.end());
    result.mRoleNames = std::move(names);
    return result;
}

ModulationSlotsParamController::ModulationSlotsParamController(
    UI::IParameterControllerGenerator* inGenerator, UI::SmartComponent* inOwner,
    UI::ParamRoleDescription&& inDeclared, uint32_t inNbDest, uint32_t inNbSrc, uint32_t inNbSlots)
    : ModulationSlotsParamController(inGenerator, inOwner, inDeclared.mIds.size(),
                                     std::move(inDeclared), inNbDest, inNbSrc, inNbSlots)
{
}

// Takes the declared count separately because the base initializer consumes inDeclared before
// mWithActivation can be set from it.
ModulationSlotsParamController::ModulationSlotsParamController(
    UI::IParameterControllerGenerator* inGenerator, UI::SmartComponent* inOwner,
    size_t inDeclaredCount, UI::ParamRoleDescription&& inDeclared, uint32_t inNbDest,
    uint32_t inNbSrc, uint32_t inNbSlots)
    : IViewControlledWithParamList(inGenerator, inOwner,
                                   GetParamAttributesWithExpectedNames(nullptr, std::move(inDeclared),
                                                                       inNbDest, inNbSrc, inNbSlots)),
      mNbDest(inNbDest), mNbSrc(inNbSrc), mNbSlots(inNbSlots),
      mWithActivation(DeclaresActivation(inDeclaredCount, inNbDest, inNbSrc))
{
    // Covers the declared positions only; a derived id is missing exactly when its slot-0 id is.
    const size_t required = (mWithActivation ? mNbSrc : 0u) + (mWithActivation ? 3u : 2u) * mNbDest;
    const std::string name = inOwner != nullptr ? inOwner->getName().toStdString() : std::string();
    for (size_t i = 0; i < required; ++i)
        ThrowIfParamMissing(name, i);
}

size_t ModulationSlotsParamController::SlotPosition(uint32_t inSlot, uint32_t inDest,
                                                    uint32_t inRole) const
{
    const uint32_t width = mWithActivation ? 1u : 0u;
    // With 4 sources, 2 destinations and on/off parameters, the on/off role of slot 1, destination
    // 0 is at 4 + 3 x (1 x 2 + 0) + 2 = 12.
    return static_cast<size_t>(width * mNbSrc) +
           static_cast<size_t>(2u + width) * (static_cast<size_t>(inSlot) * mNbDest + inDest) +
           inRole;
}

int32_t ModulationSlotsParamController::IdAt(uint32_t inSlot, uint32_t inDest, uint32_t inRole) const
{
    // The role is not tested here, so callers must pass one that the layout has.
    if (inSlot >= mNbSlots || inDest >= mNbDest)
        return -1;
    const size_t position = SlotPosition(inSlot, inDest, inRole);
    return position < ParamList::mIds.size() ? ParamList::mIds[position] : -1;
}

int32_t ModulationSlotsParamController::ActivationId(uint32_t inSlot, uint32_t inDest) const
{
    // Without on/off parameters the stride is 2, and role 2 would land on the amount of the next
    // destination.
    return mWithActivation ? IdAt(inSlot, inDest, 2) : -1;
}

int32_t ModulationSlotsParamController::SourceActivationId(uint32_t inSource) const
{
    // The sources' block opens the table, so the source index is the position. In the layout
    // without it, those positions belong to destination slots.
    if (!mWithActivation || inSource >= mNbSrc || inSource >= ParamList::mIds.size())
        return -1;
    return ParamList::mIds[inSource];
}
} // namespace Talvesk::JuceTalveskLib
