// Read-only questions about the mappings held in the active slot records.
#include <algorithm>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "wrapperlib/src/Macros/MappingWalk.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/ParamsLog.h"

namespace Talvesk::WrapperLib
{
// Answers for the inN-th mapping of a control, counted from zero. A family keeps its mappings in
// parallel lists where entry k belongs to the control mOwnerIds[k], so the n-th mapping is the
// n-th entry with that owner, not the entry at index n: with owners {7, 9, 7}, control 7 and inN 1
// end at k = 2.
bool ParamMappingMgr::FindNthMappingTarget(int32_t inControl, const MappableParamInfo& inInfo,
                                           int32_t& outTarget, uint64_t inN) const
{
    if (inN >= inInfo.mNbMapping || inInfo.mDefinition == nullptr)
        return false;
    // A negative mSlot makes the mapping follow mCurrentSlot, which can be out of range itself, so
    // the bounds check has to come after this choice.
    const int32_t slot = inInfo.mSlot < 0 ? mCurrentSlot : inInfo.mSlot;
    if (slot < 0 || slot >= static_cast<int32_t>(kSlotCount))
        return false;
    const auto& families = mSlotMappings[static_cast<size_t>(slot)].mFamilies;
    const auto it = families.find(inInfo.mDefinition->mName);
    if (it == families.end())
        return false;
    const MappingFamily& family = it->second;
    uint64_t seen = 0;
    for (size_t k = 0; k < family.mOwnerIds.size() && k < family.mMappingParamIds.size(); ++k)
    {
        if (family.mOwnerIds[k] != inControl)
            continue;
        // The counter moves only on entries owned by inControl, because entries of other controls
        // were skipped just above.
        if (seen++ != inN)
            continue;
        // kTargetSlotCurrent stands for the slot the family was found in; any other value names a
        // fixed target slot.
        const int32_t targetSlot = inInfo.mDefinition->mTargetSlot == kTargetSlotCurrent
                                       ? slot
                                       : inInfo.mDefinition->mTargetSlot;
        // outTarget is overwritten even when the entry has no target, so on a false result it may
        // hold -1 instead of the caller's value.
        outTarget = GetMappedTarget(family.mMappingParamIds[k], targetSlot);
        return outTarget != -1;
    }
    return false;
}

// Gives the same targets as calling FindNthMappingTarget for 0 up to mNbMapping - 1, but in one
// pass over the family. Targets are added behind whatever ioTargets already holds, and duplicates
// are kept.
void ParamMappingMgr::AppendMappingTargets(int32_t inControl, const MappableParamInfo& inInfo,
                                           std::vector<int32_t>& ioTargets) const
{
    if (inInfo.mNbMapping == 0 || inInfo.mDefinition == nullptr)
        return;
    const int32_t slot = inInfo.mSlot < 0 ? mCurrentSlot : inInfo.mSlot;
    if (slot < 0 || slot >= static_cast<int32_t>(kSlotCount))
        return;
    const auto& families = mSlotMappings[static_cast<size_t>(slot)].mFamilies;
    const auto it = families.find(inInfo.mDefinition->mName);
    if (it == families.end())
        return;
    const MappingFamily& family = it->second;
    const int32_t targetSlot =
        inInfo.mDefinition->mTargetSlot == kTargetSlotCurrent ? slot : inInfo.mDefinition->mTargetSlot;
    uint64_t seen = 0;
    for (size_t k = 0; k < family.mOwnerIds.size() && k < family.mMappingParamIds.size(); ++k)
    {
        if (family.mOwnerIds[k] != inControl)
            continue;
        // The limit counts owned entries, not appended targets: with mNbMapping 2 and a first
        // entry that resolves to -1, at most one target is added.
        if (seen++ >= inInfo.mNbMapping)
            break;
        const int32_t target = GetMappedTarget(family.mMappingParamIds[k], targetSlot);
        if (target != -1)
            ioTargets.push_back(target);
    }
}

// Answers only for an unambiguous control. A record where the control has more than one mapping is
// passed over and the search goes on in the next slot; the first record with at most one mapping
// decides, and a count of zero there gives false.
bool ParamMappingMgr::GetMappingIndexOfParam(int32_t inControl, int32_t& outTarget) const
{
    if (mCurrentSlot >= static_cast<int32_t>(kSlotCount) || mCurrentSlot < 0)
        return false;
    for (const SlotMappings& record : mSlotMappings)
    {
        const auto it = record.mMappables.find(inControl);
        if (it == record.mMappables.end() || it->second.mNbMapping > 1)
            continue;
        return FindNthMappingTarget(inControl, it->second, outTarget, 0);
    }
    return false;
}

// Unlike GetMappingIndexOfParam, the first record that knows the control decides whatever its
// mapping count, and later records are not tried when inN is too large for it.
bool ParamMappingMgr::GetNthMappingIndexOfParam(int32_t inControl, int32_t& outTarget,
                                                uint64_t inN) const
{
    if (mCurrentSlot >= static_cast<int32_t>(kSlotCount) || mCurrentSlot < 0)
        return false;
    for (const SlotMappings& record : mSlotMappings)
    {
        const auto it = record.mMappables.find(inControl);
        if (it != record.mMappables.end())
            return FindNthMappingTarget(inControl, it->second, outTarget, inN);
    }
    return false;
}

// Turns a control name plus slot into an id, then asks by id. When a name occurs twice in the same
// slot, the first match in mMappableOrder wins.
bool ParamMappingMgr::GetNthMappingIndexOfParamByName(const std::string& inName, int32_t& outTarget,
                                                      uint64_t inN, int32_t inSlot) const
{
    for (const SlotMappings& record : mSlotMappings)
        for (int32_t id : record.mMappableOrder)
        {
            // at() throws if mMappableOrder lists an id that mMappables lacks, so the two must be
            // kept in step.
            const MappableParamInfo& info = record.mMappables.at(id);
            const int32_t slot = info.mSlot < 0 ? mCurrentSlot : info.mSlot;
            if (slot == inSlot && info.mParamName == inName)
                return GetNthMappingIndexOfParam(id, outTarget, inN);
        }
    return false;
}

// Reverse lookup that scans the controls recorded in the slot inTarget belongs to. A control is
// listed once per mapping that reaches the target, so one with two such mappings appears twice.
std::vector<int32_t> ParamMappingMgr::GetControlsMappedTo(int32_t inTarget) const
{
    std::vector<int32_t> controls;
    uint32_t slot = 0;
    // The -1 test must precede the cast, which would turn "no parameter" into the id 4294967295.
    if (inTarget == -1 || !mDescProxy.GetSlotIdFromParamId(static_cast<uint32_t>(inTarget), slot))
        return controls;
    const SlotMappings& record = mSlotMappings[slot];
    for (int32_t control : record.mMappableOrder)
    {
        const MappableParamInfo& info = record.mMappables.at(control);
        for (uint64_t i = 0; i < info.mNbMapping; ++i)
        {
            int32_t target = -1;
            if (GetNthMappingIndexOfParam(control, target, i) && target == inTarget)
                controls.push_back(control);
        }
    }
    return controls;
}

// True means that the control owns an entry in its family, not that a total value parameter
// exists; callers must also check outParamId for -1. Only the control's first entry is considered.
bool ParamMappingMgr::GetTotalValueParamOfControl(int32_t inControl, int32_t& outParamId) const
{
    if (mCurrentSlot >= static_cast<int32_t>(kSlotCount) || mCurrentSlot < 0)
        return false;
    const MappableParamInfo* info = FindMappable(inControl);
    if (info == nullptr || info->mDefinition == nullptr)
        return false;
    const int32_t slot = info->mSlot < 0 ? mCurrentSlot : info->mSlot;
    // The upper bound is enough here: mCurrentSlot was checked at the top and a negative mSlot is
    // replaced by it, so slot cannot be negative.
    if (slot >= static_cast<int32_t>(kSlotCount))
        return false;
    const auto& families = mSlotMappings[static_cast<size_t>(slot)].mFamilies;
    const auto it = families.find(info->mDefinition->mName);
    if (it == families.end())
        return false;
    const MappingFamily& family = it->second;
    for (size_t k = 0; k < family.mOwnerIds.size(); ++k)
        if (family.mOwnerIds[k] == inControl)
        {
            outParamId = k < family.mTotalValueIds.size() ? family.mTotalValueIds[k] : -1;
            return true;
        }
    return false;
}

// Collects the parameter ids that sit at the same index as the control's inN-th mapping. The
// outputs are left untouched when the result is false.
bool ParamMappingMgr::GetNthMappingDetails(int32_t inControl, uint64_t inN,
                                           int32_t& outMappingParam,
                                           MacroDestination& outDestination,
                                           std::pair<MappingFamily*, uint32_t>* outWhere)
{
    if (mCurrentSlot >= static_cast<int32_t>(kSlotCount) || mCurrentSlot < 0)
        return false;
    const MappableParamInfo* info = FindMappable(inControl);
    if (info == nullptr || info->mDefinition == nullptr || inN >= info->mNbMapping)
        return false;
    auto& families = mSlotMappings[static_cast<size_t>(mCurrentSlot)].mFamilies;
    const auto it = families.find(info->mDefinition->mName);
    if (it == families.end())
        return false;
    MappingFamily& family = it->second;
    uint64_t seen = 0;
    for (size_t j = 0; j < family.mOwnerIds.size() && j < family.mMappingParamIds.size(); ++j)
    {
        // The order of the two tests matters: short-circuiting keeps seen from advancing on
        // entries of other controls.
        if (family.mOwnerIds[j] != inControl || seen++ != inN)
            continue;
        outMappingParam = family.mMappingParamIds[j];
        outDestination.mMacroParamId = inControl;
        // The amount list decides whether the entry has destination details. If it is too short,
        // only the macro and amount ids are set and the remaining fields keep what the caller
        // passed in.
        if (j < family.mAmountIds.size())
        {
            const auto at = [j](const std::vector<int32_t>& inList)
            { return j < inList.size() ? inList[j] : -1; };
            outDestination.mBaseValueParamId = at(family.mBaseValueIds);
            outDestination.mTotalValueParamId = at(family.mTotalValueIds);
            outDestination.mMinValueParamId = at(family.mMinValueIds);
            outDestination.mMaxValueParamId = at(family.mMaxValueIds);
            outDestination.mAmountParamId = family.mAmountIds[j];
            outDestination.mEnvelope =
                j < family.mEnvelopes.size() ? family.mEnvelopes[j] : EnvelopeControlIds{};
        }
        else
            outDestination.mAmountParamId = -1;
        // The pointer refers to the live family in the slot record, not to a copy, so changes made
        // through it alter the mapping itself.
        if (outWhere != nullptr)
            *outWhere = {&family, static_cast<uint32_t>(j)};
        return true;
    }
    return false;
}

// Searches from the destination side, across the families of all slots, and appends one item per
// matching entry. The return value is just inDestination handed back; the findings are in outList.
int32_t ParamMappingMgr::GetMacroDestinationsForParam(int32_t inDestination,
                                                      MacroDestinationList& outList) const
{
    if (inDestination == -1)
        return inDestination;
    for (uint32_t s = 0; s < kSlotCount; ++s)
        for (const auto& [name, family] : mSlotMappings[s].mFamilies)
            for (size_t i = 0; i < family.mTargets.size(); ++i)
            {
                if (family.mTargets[i] != inDestination)
                    continue;
                const int32_t owner = i < family.mOwnerIds.size() ? family.mOwnerIds[i] : -1;
                // Families of the slot kind count only for the selected slot. The owner is looked
                // up in record 0 whichever slot s is being scanned, and a negative mSlot there
                // means s: with s = 2 and mSlot -1, the entry passes only if mSelectedSlot is 2.
                if (family.mKind == kMappingTypeSlot)
                {
                    const auto& mappables = mSlotMappings[0].mMappables;
                    const auto it = mappables.find(owner);
                    if (it == mappables.end())
                        continue;
                    const int32_t slot =
                        it->second.mSlot < 0 ? static_cast<int32_t>(s) : it->second.mSlot;
                    if (slot != mSelectedSlot)
                        continue;
                }
                // Covers both an entry stored without an owner and an owner list shorter than
                // mTargets; neither has a macro to report.
                if (owner == -1)
                    continue;
                const auto at = [i](const std::vector<int32_t>& inList)
                { return i < inList.size() ? inList[i] : -1; };
                MacroDestination destination;
                destination.mMacroParamId = owner;
                destination.mBaseValueParamId = at(family.mBaseValueIds);
                destination.mTotalValueParamId = at(family.mTotalValueIds);
                destination.mMinValueParamId = at(family.mMinValueIds);
                destination.mMaxValueParamId = at(family.mMaxValueIds);
                destination.mAmountParamId = at(family.mAmountIds);
                if (i < family.mEnvelopes.size())
                    destination.mEnvelope = family.mEnvelopes[i];
                outList.PushBack(destination);
            }
    return inDestination;
}

// Picks the page by mapping type: destinations always use page 0, instrument mappings use the
// current slot's instrument, or 0 without a valid slot. An unknown type is logged and then thrown
// as std::out_of_range.
uint32_t ParamMappingMgr::GetCurrentMappingPage(int32_t inType) const
{
    switch (inType)
    {
    case kMappingTypeDest:
        return 0;
    case kMappingTypeInstrument:
        return mCurrentSlot >= 0 && mCurrentSlot < static_cast<int32_t>(kSlotCount)
                   ? mSlotMappings[static_cast<size_t>(mCurrentSlot)].mInstrument
                   : 0;
    case kMappingTypeSlot:
        return static_cast<uint32_t>(mCurrentSlot);
    default:
        PARAMS_LOG_AT("parameters", eLogError, "unknown param mapping type" << inType);
        throw std::out_of_range("unknown param mapping type" + std::to_string(inType));
    }
}

int32_t ParamMappingMgr::GetEditedMacroIndex() const
{
    const auto id = Reserved("Macro Edited");
    if (!id)
        return -1;
    // Returning early for fewer than one step also keeps std::clamp from getting an upper bound
    // below its lower one, which is undefined.
    const auto steps = static_cast<int32_t>(MacroEditedSteps());
    if (steps < 1)
        return 0;
    // Splits the normalised value into equal bands: with 4 steps, 0.5 gives 2. A value of 1.0
    // gives 4, which the clamp brings back to the last index, 3.
    return std::clamp(static_cast<int32_t>(static_cast<float>(steps) * Value(*id)), 0, steps - 1);
}

void ParamMappingMgr::SetEditedMacro(int32_t inMacroIndex)
{
    const auto id = Reserved("Macro Edited");
    if (!id)
        return;
    const auto steps = static_cast<int32_t>(MacroEditedSteps());
    // Dividing by steps - 1 spreads the indices from 0 to 1 and still reads back correctly: with 4
    // steps, index 2 is written as 0.667, and GetEditedMacroIndex turns 2.667 into 2. A single
    // step is special-cased to avoid dividing by zero.
    Write(ChangeSource::kMappingManager, *id,
          steps - 1 == 0 ? 0.f : static_cast<float>(inMacroIndex) / static_cast<float>(steps - 1));
}

// Follows the mapping chain from parameter to target until it meets an id listed among its slot's
// macros; a parameter that is itself a macro is answered at once. The chain ends with false at a
// parameter without a single, resolvable mapping.
bool ParamMappingMgr::GetMacroIndexOfParam(int32_t inParamId, int32_t& outMacroNumber) const
{
    std::vector<int32_t> visited;
    int32_t id = inParamId;
    while (true)
    {
        // Mappings can form a loop, such as A to B to A, and without this check the walk would
        // never end.
        if (MappingWalk::AlreadyVisited(visited, id, "GetMacroIndexOfParam"))
            return false;
        if (const auto slot = SlotOf(id))
        {
            const auto& macros = mSlotMappings[*slot].mMacroIds;
            const auto it = std::find(macros.begin(), macros.end(), id);
            if (it != macros.end())
            {
                // Macro numbers start at 1, so the first entry of mMacroIds is reported as 1.
                outMacroNumber = static_cast<int32_t>(it - macros.begin()) + 1;
                return true;
            }
        }
        int32_t next = -1;
        if (!GetMappingIndexOfParam(id, next))
            return false;
        id = next;
    }
}

// Judges by the first target only: it counts as a macro when it has more than one mapping of its
// own.
bool ParamMappingMgr::IsMappedToMacro(int32_t inControl) const
{
    if (FindMappable(inControl) == nullptr)
        return false;
    int32_t target = -1;
    return GetNthMappingIndexOfParam(inControl, target, 0) && NbMapping(target) > 1;
}

bool ParamMappingMgr::IsMappedToPlainParam(int32_t inControl) const
{
    if (FindMappable(inControl) == nullptr)
        return false;
    int32_t target = -1;
    // A control without a resolvable first mapping still counts as plain while slot 0 is selected,
    // and not in other slots.
    if (!GetNthMappingIndexOfParam(inControl, target, 0))
        return mSelectedSlot == 0;
    return !IsMappable(target);
}

void ParamMappingMgr::ListenToParam(int32_t inParamId)
{
    if (inParamId == -1 || mCurrentSlot < 0 || mCurrentSlot >= static_cast<int32_t>(kSlotCount))
        return;
    // The set lets each parameter be registered once per slot; a repeated call finds it present
    // and does nothing.
    if (mSlotMappings[static_cast<size_t>(mCurrentSlot)].mListenedIds.insert(inParamId).second)
    {
        try
        {
            mController.RegisterController(static_cast<uint32_t>(inParamId), *this);
        }
        catch (...)
        {
            // Without this rollback a failed registration would stay marked as done, and later
            // calls would skip it.
            mSlotMappings[static_cast<size_t>(mCurrentSlot)].mListenedIds.erase(inParamId);
            throw;
        }
    }
}

// While state is restored or a reload runs, every parameter is reported as listened. Otherwise the
// set of mSelectedSlot is consulted, whereas ListenToParam fills the set of mCurrentSlot.
bool ParamMappingMgr::IsListenedParam(int32_t inParamId) const
{
    if (mStateRestoring || mReloadRunning || mReloadInProgress)
        return true;
    if (mSelectedSlot < 0 || mSelectedSlot >= static_cast<int32_t>(kSlotCount))
        return false;
    return mSlotMappings[static_cast<size_t>(mSelectedSlot)].mListenedIds.count(inParamId) != 0;
}

namespace
{
// The stored value carries a 32-bit integer as raw bytes in native order, not as digits. A missing
// key, fewer than four bytes or the number -1 all mean no target.
bool StoresTarget(const JuceTalveskLib::PresetData& inPreset, const std::string& inKey)
{
    const auto it = inPreset.mTextValues.find(inKey);
    if (it == inPreset.mTextValues.end() || it->second.size() < 4)
        return false;
    int32_t number = -1;
    std::memcpy(&number, it->second.data(), 4);
    return number != -1;
}
} // namespace

// Inspects a preset's stored values, not the live slot records. A slot has content if one of its
// four macro values is above zero or one of the 4 x 32 mapping keys holds a target. Slot 0 keys
// carry no slot prefix.
bool ParamMappingMgr::SlotHasMacroContent(const JuceTalveskLib::PresetData& inPreset,
                                          uint32_t inSlot)
{
    // One key buffer, its tail rewritten per name; an empty map answers no name.
    std::string key =
        inSlot > 0 ? std::string(kSlotPrefix) + std::to_string(inSlot) + "_" : std::string();
    const size_t prefix = key.size();
    if (!inPreset.mParamValues.empty())
        for (int i = 1; i <= 4; ++i)
        {
            key.resize(prefix);
            key += "__Macro";
            key += std::to_string(i);
            const auto it = inPreset.mParamValues.find(key);
            if (it != inPreset.mParamValues.end() && it->second > 0.f)
                return true;
        }
    if (inPreset.mTextValues.empty())
        return false;
    for (int i = 1; i <= 4; ++i)
    {
        key.resize(prefix);
        key += "Macro";
        key += std::to_string(i);
        key += "_Mapped";
        // Two cut points are in use: the inner loop cuts back to here and replaces only the
        // mapping number, while the outer loop cuts back to the slot prefix.
        const size_t stem = key.size();
        for (int j = 1; j <= 32; ++j)
        {
            key.resize(stem);
            key += std::to_string(j);
            if (StoresTarget(inPreset, key))
                return true;
        }
    }
    return false;
}

// Only slots 1 and 2 can give true. Hardware keys are numbered from 0 to 19, unlike the macro
// keys, which start at 1.
bool ParamMappingMgr::SlotHasHardwareMappings(const JuceTalveskLib::PresetData& inPreset,
                                              uint32_t inSlot)
{
    if ((inSlot != 1 && inSlot != 2) || inPreset.mTextValues.empty())
        return false;
    std::string key = std::string(kSlotPrefix) + std::to_string(inSlot) + "___HW_Mapped__";
    const size_t stem = key.size();
    for (int i = 0; i <= 19; ++i)
    {
        key.resize(stem);
        key += std::to_string(i);
        if (StoresTarget(inPreset, key))
            return true;
    }
    return false;
}

// Writes the parameter and at most two mapping steps beyond it. A parameter with several mappings
// shows just its own line, since GetMappingIndexOfParam does not answer for those. Standard
// exceptions are logged and not passed on, so the stream may keep partial text.
void ParamMappingMgr::DumpParamMapping(int32_t inParamId, std::ostream& outStream) const
{
    try
    {
        outStream << "ParamName: " << Descriptor(inParamId).mName
                  << " mappable : " << (IsMappable(inParamId) ? 1 : 0) << "\n";
        int32_t target = -1;
        if (!GetMappingIndexOfParam(inParamId, target) || target == -1)
            return;
        outStream << "Mapped: " << Descriptor(target).mName << "\n"
                  << "Mapped - NbMapping: " << NbMapping(target) << "\n"
                  << "Mapped - Mappable:" << (IsMappable(target) ? 1 : 0) << "\n";
        if (!IsMappable(target))
            return;
        int32_t next = -1;
        if (GetMappingIndexOfParam(target, next) && next != -1)
            outStream << "MappedMapped: " << Descriptor(next).mName << "\n";
        else
            outStream << "MappedMapped: NONE\n";
    }
    catch (const std::exception& inError)
    {
        TLOG("parameters", eLogError, "DumpParamMapping " << inParamId << ": " << inError.what());
    }
}

bool ParamMappingMgr::IsMappingSource(int32_t inParamId) const
{
    return IsMappable(inParamId) && FindMappable(inParamId) != nullptr;
}

bool ParamMappingMgr::IsPlainSource(int32_t inParamId) const
{
    const MappableParamInfo* info = IsMappable(inParamId) ? FindMappable(inParamId) : nullptr;
    // Short-circuiting keeps Descriptor from being asked about an id that is not a known mapping
    // source.
    return info != nullptr && info->mNbMapping == 1 && Descriptor(inParamId).mMappedSlot == -1;
}

// Resolves the first mapping only, and folds "not a source" and "no target" into the same -1.
int32_t ParamMappingMgr::ResolveSourceTarget(int32_t inParamId) const
{
    int32_t target = -1;
    if (!IsMappingSource(inParamId) || !GetNthMappingIndexOfParam(inParamId, target, 0))
        return -1;
    return target;
}

// Works from a parameter that belongs to a mapping: its descriptor names the control and the
// mapping's index, and the pair is looked up in the parameter's own slot, not the current one.
int32_t ParamMappingMgr::ResolveCompanionTarget(int32_t inParamId) const
{
    const ParameterDescriptor& companion = Descriptor(inParamId);
    const auto slot = SlotOf(inParamId);
    // A negative mMappingIndex has to be refused before the cast to unsigned below, where -1 would
    // become a huge index.
    if (!slot || companion.mMappingIndex < 0 || companion.mMappableParam.empty())
        return -1;
    int32_t target = -1;
    if (!GetNthMappingIndexOfParamByName(companion.mMappableParam, target,
                                         static_cast<uint64_t>(companion.mMappingIndex),
                                         static_cast<int32_t>(*slot)))
        return -1;
    return target;
}
} // namespace Talvesk::WrapperLib
