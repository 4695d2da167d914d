// Macro upkeep around edits and loads: macro values and names, the display names and selector
// indicators that depend on mappings, the repair of a macro whose ranges left 0 .. 1, the
// generation of the main macros from the part macros and the reaction to a range edit.
#include <algorithm>

#include "wrapperlib/src/Macros/IMidiAssignmentQuery.h"
#include "wrapperlib/src/Macros/IParamSelectorView.h"
#include "wrapperlib/src/Macros/MappingWalk.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/ParamsLog.h"

namespace Talvesk::WrapperLib
{
namespace
{
// These names cover the first four macros by position; DefaultMacroName relies on there being
// exactly four entries.
constexpr const char* kDefaultMacroNames[] = {"Brightness", "Timbre", "Time", "Movement"};

// The index is zero-based while generated names count from one: index 0 gives "Brightness", index
// 4 gives "Macro 5".
std::string DefaultMacroName(uint32_t inIndex)
{
    return inIndex < 4 ? kDefaultMacroNames[inIndex] : "Macro " + std::to_string(inIndex + 1);
}
} // namespace

// Sets a control that has at least two mappings, then goes through its targets so that they pick
// up the new value. A control with no mapping or a single one is left untouched, its own value
// included.
void ParamMappingMgr::SetMacroValue(int32_t inMacroId, float inValue)
{
    const uint64_t count = NbMapping(inMacroId);
    if (count <= 1)
        return;
    // The control's value is written before the loop, so the targets are handled with the new
    // value already in place.
    Write(ChangeSource::kFramework, inMacroId, inValue);
    for (uint64_t i = 0; i < count; ++i)
    {
        int32_t target = -1;
        // An index without a target is skipped. For the others the base value is set again, with
        // the target's present value handed over for the case that no base value is stored yet.
        if (GetNthMappingIndexOfParam(inMacroId, target, i))
            SetDestinationBaseValue(ChangeSource::kProgram, target,
                                    GetOrAddBaseValue(target, Value(target)));
    }
}

// Takes over an edited macro name. The position k of the name parameter ties three parallel lists
// together: mMacroNameIds, mMacroNames and mMacroIds. The new name is stored first, because the
// selector and display refreshes further down read it back from mMacroNames.
void ParamMappingMgr::OnMacroNameChanged(int32_t inParamId)
{
    const auto slot = SlotOf(inParamId);
    // Does nothing while mHeld is set, for a parameter that belongs to no slot, or for one not
    // flagged as a macro name.
    if (mHeld || !slot || (Descriptor(inParamId).mMappingFlags & kMappingIsMacroNameParam) == 0)
        return;
    SlotMappings& record = mSlotMappings[*slot];
    const auto it = std::find(record.mMacroNameIds.begin(), record.mMacroNameIds.end(), inParamId);
    if (it == record.mMacroNameIds.end())
        return;
    const auto k = static_cast<size_t>(it - record.mMacroNameIds.begin());
    // Set before the value is read, so the edit is recorded even when reading throws.
    mMacrosEdited = true;
    std::string name;
    try
    {
        const ParamValue& value =
            mController.GetParamInterface(static_cast<uint32_t>(inParamId)).GetValue();
        // A value that holds no data leaves the name empty, as does an exception caught below. In
        // both cases the empty text replaces the stored name, and readers of mMacroNames then fall
        // back to the descriptor's display name.
        if (value.IsData())
            name.assign(reinterpret_cast<const char*>(value.GetBytes()), value.GetSize());
    }
    catch (const std::exception&)
    {
    }
    // Names are stored with their terminating zero by some writers.
    name.erase(std::find(name.begin(), name.end(), '\0'), name.end());
    if (k < record.mMacroNames.size())
        record.mMacroNames[k] = name;
    // The lists may differ in length. A name without a macro at the same position is stored but
    // has nothing to refresh.
    if (k >= record.mMacroIds.size())
        return;
    const int32_t macro = record.mMacroIds[k];
    // With -1 as mapping index only the label selectors change, those that report no mapping index
    // themselves.
    RefreshParamSelectors(macro, -1, -1);
    RefreshDisplayName(macro);
    MacroDestinationList drivers;
    GetMacroDestinationsForParam(macro, drivers);
    // The name also shows one and two levels up: on whatever drives this macro, and on the first
    // control mapped to that driver.
    for (const MacroDestination& driver : drivers)
    {
        RefreshParamSelectors(driver.mMacroParamId, macro, -1);
        const auto controls = GetControlsMappedTo(driver.mMacroParamId);
        if (!controls.empty())
            RefreshParamSelectors(controls.front(), driver.mMacroParamId, -1);
    }
}

// Starts the recursion with an empty visited list, which all nested calls then share.
void ParamMappingMgr::RefreshDisplayName(int32_t inParamId)
{
    std::vector<int32_t> visited;
    RefreshDisplayNameImpl(inParamId, visited);
}

// Updates the display text of a parameter and then of whatever drives it, moving upwards. The
// shared visited list ends the recursion on a mapping loop and keeps a driver reached by two paths
// from being refreshed twice.
void ParamMappingMgr::RefreshDisplayNameImpl(int32_t inParamId, std::vector<int32_t>& ioVisited)
{
    if (inParamId == -1 || MappingWalk::AlreadyVisited(ioVisited, inParamId, "RefreshDisplayName"))
        return;
    mController.SetParamDisplayText(static_cast<uint32_t>(inParamId),
                                    GetMappedParamName(inParamId, true));
    MacroDestinationList drivers;
    GetMacroDestinationsForParam(inParamId, drivers);
    // Only drivers without an amount parameter are followed; a destination that has one does not
    // pass its name upwards.
    for (const MacroDestination& driver : drivers)
        if (driver.mMacroParamId != -1 && driver.mAmountParamId == -1)
            RefreshDisplayNameImpl(driver.mMacroParamId, ioVisited);
}

// Flattens the current slot's families into one list of owner, target, second target and index.
// The result is empty when no valid slot is current.
std::vector<ParamMappingMgr::MappingRecord> ParamMappingMgr::CollectMappingRecords()
{
    std::vector<MappingRecord> records;
    if (mCurrentSlot < 0 || mCurrentSlot >= static_cast<int32_t>(kSlotCount))
        return records;
    for (const auto& [name, family] : mSlotMappings[static_cast<size_t>(mCurrentSlot)].mFamilies)
    {
        if (name == "__Mapped__")
            continue;
        if (name == "__HW_Mapped__")
        {
            int32_t previous = -1;
            int32_t run = 0;
            for (int32_t owner : family.mOwnerIds)
            {
                // Counts repeats of the same owner in a row, starting at 0: owners 7, 7, 9 give 0,
                // 1, 0. An owner of -1 gets 0 even when it follows another -1.
                run = owner == -1 || owner != previous ? 0 : run + 1;
                previous = owner;
                int32_t target = -1;
                if (!GetMappingIndexOfParam(owner, target))
                    target = -1;
                // The second target is one hop further, what the target itself is mapped to. It
                // stays -1 when the target is missing or drives nothing.
                int32_t second = -1;
                if (target == -1 || !GetMappingIndexOfParam(target, second))
                    second = -1;
                records.push_back({owner, target, second, run});
            }
            continue;
        }
        // In the remaining families the index is the position in the family's mapping list. The
        // owner list may be shorter; positions beyond its end get owner -1.
        for (size_t i = 0; i < family.mMappingParamIds.size(); ++i)
            records.push_back({i < family.mOwnerIds.size() ? family.mOwnerIds[i] : -1,
                               StoredNumber(family.mMappingParamIds[i]), -1,
                               static_cast<int32_t>(i)});
    }
    return records;
}

// Brings the step, bipolar and click state of the current slot's selectors in line with the
// mappings and the MIDI assignments.
void ParamMappingMgr::RefreshSelectorIndicators()
{
    if (mCurrentSlot < 0 || mCurrentSlot >= static_cast<int32_t>(kSlotCount))
        return;
    SlotMappings& record = mSlotMappings[static_cast<size_t>(mCurrentSlot)];
    for (const MappingRecord& mapping : CollectMappingRecords())
    {
        const auto it = record.mSelectors.find(mapping.mOwner);
        if (it == record.mSelectors.end())
            continue;
        // The indicators are cleared before the checks below, so a control that has lost its
        // target or its MIDI assignment does not keep its old display.
        for (IParamSelectorView* selector : it->second)
        {
            selector->EmitSetNbDiscretizationSteps(0);
            selector->EmitSetBipolar(0);
        }
        if (mMidiAssignment == nullptr || mapping.mTarget == -1 ||
            mMidiAssignment->GetControllersAssignedToParam(static_cast<uint32_t>(mapping.mOwner))
                .empty())
            continue;
        const ParameterDescriptor& target = Descriptor(mapping.mTarget);
        bool bipolar = false;
        // The bipolar names are kept per instrument, so the instrument number is checked against
        // the table size before it is used as an index.
        if (record.mInstrument < kMappingInstrumentCount)
        {
            const auto& names = (*mInstrumentData)[record.mInstrument].mBipolar;
            bipolar = std::find(names.begin(), names.end(), target.mName) != names.end();
        }
        for (IParamSelectorView* selector : it->second)
        {
            if (bipolar)
                selector->EmitSetBipolar(1);
            // Only a discrete target with exactly two items is shown as a two-step switch; longer
            // lists keep the 0 set above.
            if (target.mIsDiscrete && target.GetItemList().GetItemCount() == 2)
                selector->EmitSetNbDiscretizationSteps(2);
            if (selector->WasClickableAsBuilt())
            {
                selector->SetClickInterception(true);
                selector->EmitEnableClick(1);
            }
        }
    }
}

// Repairs the mappings of one macro whose range has left 0 .. 1 by removing and setting them
// again. Returns true only if at least one was remapped. The slot and the edited macro chosen here
// stay selected afterwards, also when nothing had to be changed.
bool ParamMappingMgr::FixMacro(uint32_t inSlot, uint32_t inMacroIndex)
{
    if (inSlot >= kSlotCount || mSlotMappings[inSlot].mInstrument == 0)
        return false;
    // The requested slot is made current and loaded before the macro is chosen and its family
    // looked up.
    if (static_cast<int32_t>(inSlot) != mSelectedSlot)
    {
        mSelectedSlot = mCurrentSlot = static_cast<int32_t>(inSlot);
        LoadCurrentSlot(ChangeSource::kProgram, false, false, false, 0);
    }
    SetEditedMacro(static_cast<int32_t>(inMacroIndex));
    MappingFamily* family = FindMacroFamily(mSlotMappings[inSlot], inMacroIndex);
    if (family == nullptr || family->mOwnerIds.empty())
        return false;
    const int32_t macro = family->mOwnerIds.front();
    bool changed = false;
    for (size_t i = 0; i < family->mMappingParamIds.size(); ++i)
    {
        const int32_t target =
            GetMappedTarget(family->mMappingParamIds[i], static_cast<int32_t>(inSlot));
        if (target == -1)
            continue;
        // Remembered so that the value can be compared after the remapping; a difference is logged
        // but not corrected.
        const float before = Value(target);
        // A mapping without range parameters counts as 0 .. 1 and therefore does not trigger the
        // repair.
        const float lo = i < family->mMinValueIds.size() ? Value(family->mMinValueIds[i]) : 0.f;
        const float hi = i < family->mMaxValueIds.size() ? Value(family->mMaxValueIds[i]) : 1.f;
        // The negated comparison also catches a minimum that is not a number. A range of -0.25 ..
        // 1 or 0 .. 1.2 is repaired, while 0.8 .. 0.2 is left alone because a reversed range is
        // allowed.
        if (!(lo >= 0.f) || hi > 1.f)
        {
            changed = true;
            PARAMS_LOG_AT("gui", eLogWarning, "Unmap - remap parameter at idx " << i);
            // The mapping is cleared with -1 first, then the same target is put back at the same
            // index, so the order of the mappings stays as it was.
            SetMapping(macro, -1, static_cast<int32_t>(i));
            SetMapping(macro, target, static_cast<int32_t>(i));
            if (Value(target) != before)
                PARAMS_LOG_AT("gui", eLogError,
                              "Invalid fix changing value from " << before << " to "
                                                                 << Value(target));
        }
    }
    if (changed)
    {
        const float v = Value(macro);
        PARAMS_LOG_AT("gui", eLogWarning,
                      "Reset the macro value (to force update of slot 0 parameter) to " << v);
        // Done once, after the loop, so that all remapped targets are in place when the macro's
        // unchanged value is applied again.
        SetDestinationTotalValue(ChangeSource::kMappingManager, macro, v);
        return true;
    }
    PARAMS_LOG_AT("gui", eLogWarning, "No changes.");
    return false;
}

// Fills macros of slot 0 from the matching macros of slots 1 and 2, either one macro or, without
// an index, all of them. Mode 1 takes slot 1 and mode 2 takes slot 2; a macro with no mapping yet
// takes both, whatever the mode. Both slot members are changed on the way and restored on either
// exit, but the edited macro is not.
bool ParamMappingMgr::GenerateMacros(uint32_t inMode, std::optional<uint32_t> inMacroIndex)
{
    const int32_t currentSlot = mCurrentSlot;
    const int32_t selectedSlot = mSelectedSlot;
    mCurrentSlot = mSelectedSlot = 0;
    const size_t count = mSlotMappings[0].mMacroIds.size();
    if (inMacroIndex && *inMacroIndex >= count)
    {
        PARAMS_LOG_AT("common", eLogError, "Trying to generate macro at " << *inMacroIndex);
        mCurrentSlot = currentSlot;
        mSelectedSlot = selectedSlot;
        return false;
    }
    const uint32_t first = inMacroIndex.value_or(0);
    // The end is exclusive: index 2 gives the range 2 .. 3 and handles one macro.
    const uint32_t last = inMacroIndex ? *inMacroIndex + 1 : static_cast<uint32_t>(count);
    for (uint32_t k = first; k < last; ++k)
    {
        SetEditedMacro(static_cast<int32_t>(k));
        const std::string name = DefaultMacroName(k);
        const MappingFamily* family = FindMacroFamily(mSlotMappings[0], k);
        // Decided once, before anything is assigned. An empty macro thus still gets its slot 2
        // neighbour after the slot 1 neighbour has been assigned.
        const bool mapped =
            family != nullptr &&
            std::any_of(family->mMappingParamIds.begin(), family->mMappingParamIds.end(),
                        [&](int32_t inId) { return StoredNumber(inId) != -1; });
        if (inMode == 1 || !mapped)
        {
            // FindHardwareNeighbourMacro reads the part from mCurrentSlot, so the slot is switched
            // just for that call and is back at 0 before the assignment.
            mCurrentSlot = 1;
            const int32_t neighbour = FindHardwareNeighbourMacro(k);
            mCurrentSlot = 0;
            AssignParamToEditedMacro(neighbour);
            // The default name is written only along with the slot 1 assignment. Mode 2 on a macro
            // that is already mapped keeps its name.
            if (k < mSlotMappings[0].mMacroNameIds.size())
                WriteData(ChangeSource::kProgram, mSlotMappings[0].mMacroNameIds[k], name);
        }
        if (inMode == 2 || !mapped)
        {
            mCurrentSlot = 2;
            const int32_t neighbour = FindHardwareNeighbourMacro(k);
            mCurrentSlot = 0;
            AssignParamToEditedMacro(neighbour);
        }
    }
    mCurrentSlot = currentSlot;
    mSelectedSlot = selectedSlot;
    return true;
}

// Finds the macro in the current slot that sits at the same hardware position as a macro of slot
// 0. If the slot 0 macro is at position 2 of its hardware family, the owner at position 2 in the
// current slot is followed over two mappings. Returns -1 when any link is missing.
int32_t ParamMappingMgr::FindHardwareNeighbourMacro(uint32_t inMacroIndex)
{
    const auto& mainFamilies = mSlotMappings[0].mFamilies;
    const auto main = mainFamilies.find("__HW_Mapped__");
    if (main == mainFamilies.end() || inMacroIndex >= mSlotMappings[0].mMacroIds.size())
        return -1;
    const int32_t macro = mSlotMappings[0].mMacroIds[inMacroIndex];
    // The list size serves as the "not found" mark and is tested after the search.
    size_t index = main->second.mMappingParamIds.size();
    for (size_t i = 0; i < main->second.mMappingParamIds.size(); ++i)
        if (StoredNumber(main->second.mMappingParamIds[i]) == macro)
        {
            index = i;
            break;
        }
    if (index == main->second.mMappingParamIds.size() || mCurrentSlot < 0 ||
        mCurrentSlot >= static_cast<int32_t>(kSlotCount))
        return -1;
    const auto& families = mSlotMappings[static_cast<size_t>(mCurrentSlot)].mFamilies;
    const auto part = families.find("__HW_Mapped__");
    if (part == families.end() || index >= part->second.mOwnerIds.size() ||
        part->second.mOwnerIds[index] == -1)
        return -1;
    int32_t control = -1;
    int32_t result = -1;
    // The first hop leads from the hardware owner to its control, the second from that control to
    // what it drives.
    if (!GetMappingIndexOfParam(part->second.mOwnerIds[index], control) ||
        !GetMappingIndexOfParam(control, result))
        return -1;
    return result;
}

// Reacts to an edited amount, minimum or maximum of a mapping. It finds the control that owns the
// mapping, then the mapping's target m, and updates the values that depend on the range in m's
// drivers.
void ParamMappingMgr::ApplyRangeEdit(uint32_t inOrigin, int32_t inParamId)
{
    const ParameterDescriptor& edited = Descriptor(inParamId);
    constexpr uint32_t kRangeFlags = kMappingIsAmountParam | kMappingIsAmountEnvParam |
                                     kMappingIsMinValueParam | kMappingIsMaxValueParam;
    const auto slot = SlotOf(inParamId);
    if ((edited.mMappingFlags & kRangeFlags) == 0 || !slot)
        return;
    int32_t owner = -1;
    for (const SlotMappings& record : mSlotMappings)
    {
        for (int32_t id : record.mMappableOrder)
        {
            const MappableParamInfo& info = record.mMappables.at(id);
            // A negative slot in the info stands for the current slot, so it is replaced before
            // the comparison.
            const int32_t infoSlot = info.mSlot < 0 ? mCurrentSlot : info.mSlot;
            if (infoSlot == static_cast<int32_t>(*slot) && info.mParamName == edited.mMappableParam)
            {
                owner = id;
                break;
            }
        }
        if (owner != -1)
            break;
    }
    int32_t m = -1;
    // The negative index is ruled out before the cast, which would turn it into a huge unsigned
    // number.
    if (owner == -1 || edited.mMappingIndex < 0 ||
        !GetNthMappingIndexOfParam(owner, m, static_cast<uint64_t>(edited.mMappingIndex)))
        return;
    MacroDestinationList drivers;
    GetMacroDestinationsForParam(m, drivers);
    for (const MacroDestination& p : drivers)
    {
        // A driver lacking either range parameter has no range to work out; it receives m's base
        // value directly and the edit ends there.
        if (p.mMinValueParamId == -1 || p.mMaxValueParamId == -1)
        {
            SetDestinationBaseValue(inOrigin, p.mMacroParamId, GetOrAddBaseValue(m, Value(m)));
            return;
        }
        // A target with two items keeps the full range. Writing 0 and 1 before the values are read
        // below undoes the user's edit and gives an amount of 1.
        if (Descriptor(m).GetItemList().GetItemCount() == 2)
        {
            WriteIfChanged(ChangeSource::kFramework, p.mMinValueParamId, 0.f);
            WriteIfChanged(ChangeSource::kFramework, p.mMaxValueParamId, 1.f);
        }
        const float lo = Value(p.mMinValueParamId);
        const float hi = Value(p.mMaxValueParamId);
        // Maps the signed width of the range from -1 .. 1 to 0 .. 1: 0.2 .. 0.6 gives 0.7, equal
        // limits give 0.5 and the reversed range 1 .. 0 gives 0.
        const float amount = (hi - lo + 1.f) * 0.5f;
        // The minimum is also the base value, so moving it rewrites the base, the amount and the
        // target's own base, then ends.
        if (inParamId == p.mMinValueParamId &&
            (edited.mMappingFlags & kMappingIsMinValueParam) != 0)
        {
            Write(ChangeSource::kFramework, p.mBaseValueParamId, lo);
            Write(ChangeSource::kFramework, p.mAmountParamId, amount);
            SetDestinationBaseValue(inOrigin, m, lo);
            return;
        }
        if (inParamId == p.mMaxValueParamId &&
            (edited.mMappingFlags & kMappingIsMaxValueParam) != 0)
            Write(ChangeSource::kFramework, p.mAmountParamId, amount);
    }
    // Reached after an edit of the maximum or of an amount, where the base value itself stays the
    // same and is only applied again.
    SetDestinationBaseValue(inOrigin, m, GetOrAddBaseValue(m, Value(m)));
}
} // namespace Talvesk::WrapperLib
