// Mapping assignment: pointing a mapping control or a macro mapping slot at another destination,
// with its undo step, the clean-up of the old destination and the exclusivity of macro
// destinations, and the entry points of the mapping user interface.
#include <algorithm>
#include <optional>
#include <vector>

#include "wrapperlib/src/Macros/IMacroPanel.h"
#include "wrapperlib/src/Macros/IMappingPresetContext.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/IUndoSystem.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/ParamsLog.h"

namespace Talvesk::WrapperLib
{
void ParamMappingMgr::SetMapping(int32_t inControl, int32_t inTarget, int32_t inIndex)
{
    const MappableParamInfo* found = FindMappable(inControl);
    if (found == nullptr || found->mDefinition == nullptr)
        return;
    const MappableParamInfo info = *found;
    if (inIndex == -1)
    {
        if (info.mNbMapping > 1)
            return;
        inIndex = 0;
    }
    if (inIndex < 0 || static_cast<uint64_t>(inIndex) >= info.mNbMapping)
        return;
    // A target that (through its own mappings) drives the control would close a cycle.
    if (inTarget != -1)
    {
        std::vector<int32_t> pending{inTarget};
        std::vector<int32_t> visited;
        while (!pending.empty())
        {
            const int32_t id = pending.back();
            pending.pop_back();
            if (id == inControl)
            {
                PARAMS_LOG_AT("parameters", eLogError,
                              "Refused mapping of " << inControl << " to " << inTarget
                                                    << ": it would close a mapping cycle");
                return;
            }
            if (std::find(visited.begin(), visited.end(), id) != visited.end() ||
                FindMappable(id) == nullptr)
                continue;
            visited.push_back(id);
            for (uint64_t n = 0; n < NbMapping(id); ++n)
            {
                int32_t next = -1;
                if (GetNthMappingIndexOfParam(id, next, n))
                    pending.push_back(next);
            }
        }
    }
    int32_t ts = info.mDefinition->mTargetSlot;
    if (ts == kTargetSlotCurrent)
        ts = info.mSlot >= 0 ? info.mSlot : mCurrentSlot;
    MacroDestination details;
    int32_t mappingParam = -1;
    if (!GetNthMappingDetails(inControl, static_cast<uint64_t>(inIndex), mappingParam, details))
        return;
    mMacrosEdited = true;
    const int32_t old = GetMappedTarget(mappingParam, ts);
    IUndoSystem* undo = mPresetManager != nullptr ? mPresetManager->GetUndoSystem() : nullptr;
    if (undo != nullptr && !undo->IsApplying() && old != inTarget)
    {
        const int32_t control = inControl;
        const int32_t target = inTarget;
        const int32_t index = inIndex;
        undo->PushLambdaChange(
            [this, control, target, index]
            {
                SetMapping(control, target, index);
                SetMapAssignTarget(control);
                return true;
            },
            [this, control, old, index]
            {
                SetMapping(control, old, index);
                SetMapAssignTarget(control);
                return true;
            },
            Descriptor(inControl).mDisplayName + " : " + GetMappedParamName(old, true) + " --> " +
                GetMappedParamName(inTarget, true));
    }
    const auto slot = SlotOf(inControl);
    MappingFamily& family = mSlotMappings[slot.value_or(0)].mFamilies[info.mDefinition->mName];
    WriteMappingParam(mappingParam, ts, inTarget, family, static_cast<uint32_t>(inIndex));
    const bool single = info.mNbMapping <= 1;
    if (old != -1)
    {
        const float v = Value(old);
        if (single)
            ForwardMappedControlValue(ChangeSource::kProgram, old, GetOrAddBaseValue(old, v));
        else
        {
            ResetMacroDestinationParams(details);
            SetDestinationTotalValue(ChangeSource::kProgram, old, v);
        }
    }
    if (inTarget != -1)
    {
        ListenToParam(inTarget);
        if (single)
            ForwardMappedControlValue(ChangeSource::kProgram, inTarget,
                                      GetOrAddBaseValue(inTarget, Value(inTarget)));
        else
        {
            for (SlotMappings& record : mSlotMappings)
                for (uint32_t m = 1; m <= MacroEditedSteps(); ++m)
                {
                    MappingFamily& macroFamily =
                        record.mFamilies["Macro" + std::to_string(m) + "_Mapped"];
                    for (size_t k = 0; k < macroFamily.mMappingParamIds.size(); ++k)
                    {
                        const int32_t owner =
                            k < macroFamily.mOwnerIds.size() ? macroFamily.mOwnerIds[k] : -1;
                        if (owner == inControl && k == static_cast<size_t>(inIndex))
                            continue;
                        if (GetMappedTarget(macroFamily.mMappingParamIds[k], record.mSlot) ==
                            inTarget)
                            SetMapping(owner, -1, static_cast<int32_t>(k));
                    }
                }
            const float w = Value(inTarget);
            ResetMacroDestinationParams(details);
            Write(ChangeSource::kFramework, details.mTotalValueParamId, w);
            Write(ChangeSource::kFramework, details.mAmountParamId, 1.f);
            Write(ChangeSource::kFramework, details.mBaseValueParamId, 0.f);
            Write(ChangeSource::kFramework, details.mMinValueParamId, 0.f);
            Write(ChangeSource::kFramework, details.mMaxValueParamId, 1.f);
            SetBaseValue(inTarget, 0.f);
            SyncMacroToDestination(-1, inIndex);
        }
    }
    RefreshParamSelectors(inControl, inTarget, inIndex);
    RefreshDisplayName(inControl);
    for (const MappingRecord& record : CollectMappingRecords())
        if (record.mTarget == inControl)
        {
            RefreshParamSelectors(record.mOwner, inControl, inIndex);
            break;
        }
    if (mMacroPanel != nullptr)
        mMacroPanel->Refresh();
}

int32_t ParamMappingMgr::SetMapAssignTarget(int32_t inControl)
{
    const uint32_t slot = inControl == -1 ? 0 : SlotOf(inControl).value_or(0);
    SlotMappings& record = mSlotMappings[slot];
    const auto it = record.mMappables.find(inControl);
    const ParameterDescriptor& descriptor = Descriptor(inControl);
    if (inControl == -1 || it == record.mMappables.end() || !IsMappable(inControl) ||
        descriptor.mNbMapping != 1)
        mMapAssignTarget = -1;
    else if ((descriptor.mMappingFlags & kMappingAssignable) != 0)
        mMapAssignTarget = inControl;
    else
    {
        int32_t target = -1;
        if (GetNthMappingIndexOfParam(inControl, target, 0))
            mMapAssignTarget = target;
        else
        {
            mMapAssignTarget = -1;
            for (int32_t candidate : record.mMappableOrder)
            {
                const ParameterDescriptor& d = Descriptor(candidate);
                int32_t existing = -1;
                if ((d.mMappingFlags & kMappingMappable) != 0 &&
                    (d.mMappingFlags & kMappingAssignable) != 0 && d.mMappedSlot == mSelectedSlot &&
                    !GetNthMappingIndexOfParam(candidate, existing, 0))
                {
                    mMapAssignTarget = candidate;
                    SetMapping(inControl, candidate, 0);
                    break;
                }
            }
        }
    }
    if (const auto id = Reserved("CurrentMapAssignTargetParamId"))
    {
        int32_t target = -1;
        const bool has =
            mMapAssignTarget != -1 && GetNthMappingIndexOfParam(mMapAssignTarget, target, 0);
        Write(ChangeSource::kProgram, *id, has ? static_cast<float>(target) : -1.f);
    }
    return mMapAssignTarget;
}

int32_t ParamMappingMgr::BeginAssignFromSelector(const std::string& inParamName)
{
    const auto id = ResolveName(inParamName, 0);
    if (!id)
        return -1;
    SetMappingModeParam(true);
    int32_t b = SetMapAssignTarget(*id);
    int32_t target = -1;
    if (IsMappedToMacro(*id))
    {
        mMapAssignTarget = -1;
        b = -1;
    }
    else if (IsMappedToPlainParam(*id) && GetNthMappingIndexOfParam(*id, target, 0))
    {
        mMapAssignTarget = *id;
        b = target;
        SetSelectedMappingParam(target);
    }
    if (b != -1)
        if (const std::optional<uint32_t> midi = mController.GetReservedInternalParamId(3, 0))
            Write(ChangeSource::kProgram, static_cast<int32_t>(*midi), static_cast<float>(b));
    return -1;
}

bool ParamMappingMgr::AssignFromSelector(const std::string& inControlName,
                                         const std::string& inTargetName, int32_t inIndex,
                                         int32_t inDepth)
{
    SetMappingModeParam(false);
    const auto control = ResolveName(inControlName, 0);
    const MappableParamInfo* info = control ? FindMappable(*control) : nullptr;
    if (info == nullptr || info->mDefinition == nullptr)
        return false;
    int32_t h = info->mDefinition->mTargetSlot;
    const int32_t own = info->mSlot >= 0 ? info->mSlot : mCurrentSlot;
    if (h == kTargetSlotCurrent || h == kTargetSlotAny)
        h = own;
    int32_t o = -1;
    bool result = false;
    if (const auto target = ResolveName(inTargetName, h))
    {
        o = *target;
        result = true;
        std::vector<int32_t> visited;
        while (inDepth > 0 && IsMappable(o))
        {
            if (std::find(visited.begin(), visited.end(), o) != visited.end())
            {
                o = -1;
                break;
            }
            visited.push_back(o);
            int32_t next = -1;
            if (!GetMappingIndexOfParam(o, next))
            {
                o = -1;
                break;
            }
            o = next;
            --inDepth;
        }
    }
    if (const auto hw = ResolveName("HardwareMappingChanged", mSelectedSlot))
        Write(ChangeSource::kMappingManager, *hw, 1.f);
    SetMapping(*control, o, inIndex);
    if (mPresetManager != nullptr)
        mPresetManager->NotifyPresetEdited(-1, 0, -1);
    return result;
}

int32_t ParamMappingMgr::OfferSelectedParam(int32_t inParamId)
{
    const int32_t target = mMapAssignTarget;
    const MappableParamInfo* info = target == -1 ? nullptr : FindMappable(target);
    if (info == nullptr || inParamId == -1 || inParamId == target)
        return -1;
    std::vector<int32_t> members;
    std::optional<uint64_t> free;
    for (uint64_t n = 0; n < info->mNbMapping; ++n)
    {
        int32_t member = -1;
        if (FindNthMappingTarget(target, *info, member, n))
            members.push_back(member);
        else if (!free)
            free = n;
    }
    if (std::find(members.begin(), members.end(), inParamId) == members.end())
    {
        if (!free)
            return -1;
        SetMapping(target, inParamId, static_cast<int32_t>(*free));
        members.push_back(inParamId);
    }
    return members.size() == 1 ? members.front() : -1;
}

void ParamMappingMgr::AssignParamToEditedMacro(int32_t inParamId)
{
    if (inParamId == -1 || mSelectedSlot < 0 || mSelectedSlot >= static_cast<int32_t>(kSlotCount))
        return;
    SlotMappings& record = mSlotMappings[static_cast<size_t>(mSelectedSlot)];
    const int32_t edited = GetEditedMacroIndex();
    MappingFamily* family =
        edited < 0 ? nullptr : FindMacroFamily(record, static_cast<uint32_t>(edited));
    if (family == nullptr || family->mMappingParamIds.empty())
        return;
    if (mSelectedSlot != 0 && SlotOf(inParamId) == std::optional<uint32_t>(0))
    {
        PARAMS_LOG_AT("macro", eLogWarning, "Cannot assign main parameter on a macro of a part.");
        return;
    }
    for (int32_t id : family->mMappingParamIds)
        if (StoredNumber(id) == inParamId)
        {
            SetSelectedMappingParam(inParamId);
            if (mMacroPanel != nullptr)
                mMacroPanel->Refresh();
            return;
        }
    size_t j = family->mMappingParamIds.size();
    while (j > 0 && StoredNumber(family->mMappingParamIds[j - 1]) == -1)
        --j;
    if (j == family->mMappingParamIds.size())
        return;
    const int32_t macro = family->mOwnerIds.empty() ? -1 : family->mOwnerIds.front();
    mMapAssignTarget = macro;
    SetMapping(macro, inParamId, static_cast<int32_t>(j));
    SetSelectedMappingParam(inParamId);
    if (mMacroPanel != nullptr)
    {
        mMacroPanel->CloseValueEditor();
        SetMappingModeParam(false);
        SetSelectedMappingParam(-1);
        AnnounceMacroAssignment(-1, false);
        mMacroPanel->Refresh();
    }
    if (mSelectedSlot < static_cast<int32_t>(kSlotCount) && j < family->mTargets.size())
        family->mTargets[j] = GetMappedTarget(family->mMappingParamIds[j], mSelectedSlot);
}
} // namespace Talvesk::WrapperLib
