// Reaction to changes of the listened parameters (mapping mode, slot tab, hardware select
// buttons, MIDI learn, controller choice, mapping parameters, destinations), the reload of a
// slot's mappings after a preset or part change, and the writers of the reserved parameters.
// No exception leaves ParamChangedNotification: the notifier and the host must not see one.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "jucetalvesklib/src/Preset/PresetData.h"
#include "wrapperlib/src/Macros/IMacroPanel.h"
#include "wrapperlib/src/Macros/IMappingPresetContext.h"
#include "wrapperlib/src/Macros/IParamSelectorView.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/IUndoSystem.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamsLog.h"

namespace Talvesk::WrapperLib
{
namespace
{
constexpr const char* kSelectButtons[] = {"ControllerTabSelect1", "ControllerTabSelect2",
                                          "ControllerTabSelect3"};
// The reserved parameters a change notification tests, in NotifiedIds order: the select
// buttons last.
constexpr const char* kNotified[] = {"MidiControllerName", "MapAssignModeOn", "Macro Edited",
                                     "MIDI Assign",        "MapControllerTab", kSelectButtons[0],
                                     kSelectButtons[1],    kSelectButtons[2]};
// Places in kNotified.
enum NotifiedIndex : size_t
{
    kControllerName,
    kMapMode,
    kMacroEdited,
    kMidiAssign,
    kControllerTab,
    kFirstSelect
};

int32_t SlotFromTab(float inValue)
{
    return std::clamp(static_cast<int32_t>(inValue * 3.f), 0, 2);
}

float FloatOf(const ParamValue& inValue)
{
    return inValue.IsFloat() ? inValue.GetFloat() : 0.f;
}
} // namespace

const std::array<std::optional<int32_t>, 8>& ParamMappingMgr::NotifiedIds() const
{
    static_assert(std::size(kNotified) == 8, "one id per name");
    Reserved(kNotified[0]); // drops what was found for another instrument of slot 0
    if (mNotifiedGeneration != mReservedGeneration)
    {
        for (size_t k = 0; k < std::size(kNotified); ++k)
            mNotifiedIds[k] = Reserved(kNotified[k]);
        mNotifiedGeneration = mReservedGeneration;
    }
    return mNotifiedIds;
}

void ParamMappingMgr::ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                               uint32_t inOrigin)
{
    try
    {
        const auto id = static_cast<int32_t>(inParamId);
        const uint32_t origin = inOrigin;
        const float value = FloatOf(inValue);
        if (origin == ChangeSource::kNotifyOnly || origin == ChangeSource::kFramework)
            return;
        const std::array<std::optional<int32_t>, 8>& ids = NotifiedIds();
        const auto is = [&](size_t inIndex) { return ids[inIndex] == std::optional(id); };
        if (is(kControllerName))
            return OnMidiControllerNameChanged(origin);
        if (is(kMapMode))
            return OnMapAssignModeChanged(value);
        if (is(kMacroEdited) && origin > ChangeSource::kCompleteEdit)
            OnMacroEditedChanged();
        // The steps above may change slot 0's instrument: ids is brought up to date for the rest.
        NotifiedIds();
        if (is(kMidiAssign))
            return OnMidiAssignChanged(value);
        if (is(kControllerTab))
            return OnMapControllerTabChanged(origin, value);
        for (uint32_t k = 0; k < 3; ++k)
        {
            if (!is(kFirstSelect + k))
                continue;
            const auto tab = ids[kControllerTab];
            if (!tab || !inValue.IsFloat())
                break;
            return OnSelectButtonChanged(k, *tab, value);
        }
        if (inValue.IsFloat())
            FollowDestinationTotal(origin, id, value);
        RefreshMappedTargets(id);
    }
    catch (const std::exception& e)
    {
        PARAMS_LOG_AT("parameters", eLogError,
                      "Mapping change of parameter " << inParamId << " failed: " << e.what());
    }
    catch (...)
    {
        PARAMS_LOG_AT("parameters", eLogError,
                      "Mapping change of parameter " << inParamId << " failed");
    }
}

void ParamMappingMgr::OnMidiControllerNameChanged(uint32_t inOrigin)
{
    if (inOrigin != ChangeSource::kPresetLock && !mHeld)
    {
        mReloadingForController = true;
        ReloadMappingsForPart(0);
        mReloadingForController = false;
    }
}

void ParamMappingMgr::OnMapAssignModeChanged(float inValue)
{
    if (inValue > 0.f)
    {
        mController.SwitchOffMidiLearn();
        mController.ClearMidiLearnSelection();
        SetMapAssignTarget(-1);
    }
    mMappingMode = inValue > 0.f;
    if (mSelectedSlot < 0 || mSelectedSlot >= static_cast<int32_t>(kSlotCount))
        return;
    auto& selectors = mSlotMappings[static_cast<size_t>(mSelectedSlot)].mSelectors;
    for (const MappingRecord& record : CollectMappingRecords())
    {
        const auto it = selectors.find(record.mOwner);
        if (it != selectors.end())
            for (IParamSelectorView* selector : it->second)
                selector->EmitSetParamDefined(mMappingMode || selector->IsParamDefined() ? 1 : 0);
    }
}

void ParamMappingMgr::OnMacroEditedChanged()
{
    SetSelectedMappingParam(-1);
    if (mMacroPanel != nullptr)
        mMacroPanel->RefreshEditedMacro();
}

void ParamMappingMgr::OnMidiAssignChanged(float inValue)
{
    if (inValue > 0.f)
        SetMappingModeParam(false);
    if (mMacroPanel != nullptr)
        mMacroPanel->RefreshMacroList();
}

void ParamMappingMgr::OnMapControllerTabChanged(uint32_t inOrigin, float inValue)
{
    if (inOrigin == ChangeSource::kPresetLock || mHeld)
        return;
    if (inOrigin == ChangeSource::kMidiLearned)
    {
        const bool held = inValue > 0.5f;
        SetSplitPointModeParam(held);
        mSlotMappings[0].mSelectHeld = held;
        return;
    }
    const int32_t slot = SlotFromTab(inValue);
    if (slot == mSelectedSlot)
        return;
    mSelectedSlot = mCurrentSlot = slot;
    if (mPresetManager != nullptr && !mPresetManager->IsBusyLoading())
        LoadCurrentSlot(ChangeSource::kProgram, false, false, false, static_cast<uint32_t>(slot));
    if (mPresetManager != nullptr)
        mPresetManager->BrowserSlotShown(static_cast<uint32_t>(slot));
    if (mMacroPanel != nullptr)
        mMacroPanel->RefreshEditedMacro();
    SetMappingModeParam(false);
    if (mPresetManager != nullptr)
        mPresetManager->RefreshHardwarePartSelection();
}

void ParamMappingMgr::OnSelectButtonChanged(uint32_t inButton, int32_t inTabId, float inValue)
{
    if (mMappingMode)
        PARAMS_LOG_AT("gui", eLogNotice,
                      "Cannot process hw event to select slot : mapping in progress");
    else if (inValue == 1.f)
    {
        mSlotMappings[inButton].mSelectHeld = true;
        SetSplitPointModeParam(true);
        if (mSlotMappings[1].mSelectHeld && mSlotMappings[2].mSelectHeld)
            mSplitPointSetWhileHeld = true;
    }
    else if (inValue == 0.f)
    {
        if (!mSlotMappings[inButton].mSelectHeld)
            return;
        mSlotMappings[inButton].mSelectHeld = false;
        SetSplitPointModeParam(false);
        mHeldSelectIds.clear();
        const bool anyHeld = mSlotMappings[0].mSelectHeld || mSlotMappings[1].mSelectHeld ||
                             mSlotMappings[2].mSelectHeld;
        if (!mSplitPointSetWhileHeld && !mSkipNextSelect)
            ProcessHwSelectSlotEvent(static_cast<uint32_t>(mSelectedSlot), inButton);
        else if (!mSplitPointSetWhileHeld)
        {
            if (!anyHeld)
                mSkipNextSelect = false;
        }
        else if (!anyHeld)
            mSplitPointSetWhileHeld = false;
    }
    Write(ChangeSource::kProgram, inTabId, Value(inTabId));
}

void ParamMappingMgr::FollowDestinationTotal(uint32_t inOrigin, int32_t inId, float inValue)
{
    const IUndoSystem* undo = mPresetManager ? mPresetManager->GetUndoSystem() : nullptr;
    if (inOrigin > ChangeSource::kUndoable || inOrigin == ChangeSource::kHostAutomation ||
        inOrigin == ChangeSource::kEngine || inOrigin == ChangeSource::kMidiLearned ||
        (undo != nullptr && undo->IsApplying()))
        SetDestinationTotalValue(inOrigin, inId, inValue);
}

void ParamMappingMgr::RefreshMappedTargets(int32_t inId)
{
    bool changed = false;
    for (SlotMappings& record : mSlotMappings)
    {
        const auto it = record.mMappingParams.find(inId);
        if (it == record.mMappingParams.end())
            continue;
        const MappingParamInfo& info = it->second;
        if (info.mSlot < 0 || info.mSlot >= static_cast<int32_t>(kSlotCount))
            continue;
        MappingFamily& family =
            mSlotMappings[static_cast<size_t>(info.mSlot)].mFamilies[info.mFamilyName];
        if (family.mTargets.size() <= info.mIndex)
            family.mTargets.resize(info.mIndex + 1, -1);
        family.mTargets[info.mIndex] = GetMappedTarget(inId, info.mTargetSlot);
        changed = true;
    }
    if (changed)
        PublishEngineSnapshot();
}

void ParamMappingMgr::SetMappingModeParam(bool inOn)
{
    if (const auto id = Reserved("MapAssignModeOn"))
        Write(ChangeSource::kProgram, *id, inOn ? 1.f : 0.f);
    if (mMacroPanel != nullptr)
        mMacroPanel->RepaintContent();
}

void ParamMappingMgr::SetSplitPointModeParam(bool inOn)
{
    if (const auto id = Reserved("SplitPointMode"))
        Write(ChangeSource::kProgram, *id, inOn ? 1.f : 0.f);
}

bool ParamMappingMgr::ProcessHwSelectSlotEvent(uint32_t inSlot, uint32_t inIndex)
{
    const auto tab = Reserved("MapControllerTab");
    if (!tab)
        return false;
    mHwSelectPending = true;
    if (mPresetManager == nullptr)
    {
        mHwSelectPending = false;
        return false;
    }
    bool accepted = false;
    try
    {
        accepted = mPresetManager->BrowserSelectIndexOnSlot(inSlot, inIndex);
    }
    catch (...)
    {
        mHwSelectPending = false;
        throw;
    }
    mHwSelectPending = false;
    if (!accepted)
        return false;
    PARAMS_LOG_AT("gui", eLogInfo, "Process hw event to select slot - idx = " << inIndex);
    return mController.SetParamValue(ChangeSource::kProgram, static_cast<uint32_t>(*tab),
                                     ParamValue(static_cast<float>(inIndex) * 0.5f));
}

void ParamMappingMgr::SetSelectedMappingParam(int32_t inParamId)
{
    if (const auto id = Reserved("CurrentMapAssignTargetParamId"))
        Write(ChangeSource::kProgram, *id, inParamId == -1 ? -1.f : static_cast<float>(inParamId));
}

void ParamMappingMgr::AnnounceMacroAssignment(int32_t inParamId, bool inFlag)
{
    const auto id = Reserved("MacroAssignedParamIdChanged");
    if (!id)
        return;
    // {int32 id, byte flag} with its padding zeroed, so equal announcements compare equal.
    uint8_t bytes[8] = {};
    std::memcpy(bytes, &inParamId, 4);
    bytes[4] = inFlag ? 1 : 0;
    mController.SetParamValue(ChangeSource::kProgram, static_cast<uint32_t>(*id),
                              ParamValue::FromData(bytes, 8));
}

void ParamMappingMgr::ReloadMappingsForPart(uint32_t inPart,
                                            const std::function<void()>& inProgress)
{
    if (!mReady || mStateRestoring)
        return;
    // The engine snapshot is rebuilt once, at the end, not also after each slot's load.
    const PublishAtEnd publish(*this);
    mReloadInProgress = true;
    mReloadRunning = true;
    static const JuceTalveskLib::PresetData kEmptyPreset;
    const JuceTalveskLib::PresetData* current =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : nullptr;
    const JuceTalveskLib::PresetData& c = current != nullptr ? *current : kEmptyPreset;
    const auto partInstrument = [&](uint32_t inN) -> uint32_t {
        return inN == 1 ? c.mId.mInstrumentPart1 : inN == 2 ? c.mId.mInstrumentPart2 : 0;
    };
    const bool hasPart = inPart != 0 && c.mPartIds.size() >= inPart;
    const bool emptyPart = hasPart && partInstrument(inPart) == 0;
    const bool host = c.mId.mInstrumentId == 1 || c.mId.mInstrumentId == 60;
    const bool fullMulti = c.mId.mMode == JuceTalveskLib::kModeMulti &&
                           c.mId.mInstrumentPart1 != 0 && c.mId.mInstrumentPart2 != 0;
    std::vector<uint32_t> slots;
    bool generate = false;
    if (!host)
    {
        slots = {0};
        mSelectedSlot = 0;
        generate = inPart != 0 && !emptyPart;
    }
    else if (fullMulti || inPart != 0)
    {
        slots = {1, 2, 0};
        if (inPart == 2 && emptyPart)
        {
            slots = {1};
            mSelectedSlot = 1;
        }
        else if (inPart == 1 && emptyPart)
        {
            slots = {2};
            mSelectedSlot = 2;
        }
        else
        {
            if (fullMulti)
                mSelectedSlot = 0;
            generate = inPart != 0 && !emptyPart;
        }
    }
    else
    {
        const uint32_t slot = c.mId.mInstrumentPart1 != 0 ? 1 : 2;
        slots = {slot};
        mSelectedSlot = static_cast<int32_t>(slot);
    }
    bool anyMacroContent = false;
    const bool marker = mPresetManager != nullptr && mPresetManager->HasRuntimeSelectionMarker();
    for (uint32_t d : slots)
    {
        mCurrentSlot = static_cast<int32_t>(d);
        const bool hasMacros = SlotHasMacroContent(c, d);
        const bool hasHardware = SlotHasHardwareMappings(c, d);
        anyMacroContent = anyMacroContent || hasMacros;
        bool macros = !hasMacros;
        bool hwChanged = false;
        if (const auto hw = ResolveName("HardwareMappingChanged", static_cast<int32_t>(d)))
            hwChanged = Value(*hw) > 0.f;
        bool mappings = !hasHardware && !hwChanged;
        bool hardwareIndexes = false;
        const bool plain =
            !c.mId.mIsFactory && c.mId.mPlaylistPreset == 0 && c.mId.mSVVersionFirst.empty();
        if (!marker)
        {
            mappings = !(hwChanged && !plain);
            hardwareIndexes = !c.mId.mIsFactory;
        }
        if (c.mId.mMode == JuceTalveskLib::kModeSingle)
        {
            const bool exempt = c.mId.mIsFactory && !marker && c.mId.mPlaylistPreset == 0;
            if (!exempt && hasHardware && !hasMacros && c.mId.mSVVersionFirst.empty())
                macros = false;
        }
        else if (inPart != 0)
        {
            if (d == 0 && mPresetManager != nullptr && mPresetManager->GetRuntimePartByte(0) == 0 &&
                mPresetManager->GetRuntimePartByte(1) == 0)
                mappings = macros = false;
            if (d != 0 && d != inPart)
                mappings = macros = false;
        }
        LoadCurrentSlot(ChangeSource::kPresetLock, mappings, macros, hardwareIndexes, d);
        if (inProgress)
            inProgress();
    }
    if (generate)
        GenerateMacros(inPart);
    bool changed = false;
    const auto tab = Reserved("MapControllerTab");
    if (tab && marker)
    {
        const int32_t before = mSelectedSlot;
        mSelectedSlot = SlotFromTab(Value(*tab));
        changed = mSelectedSlot != before;
    }
    mCurrentSlot = mSelectedSlot;
    if (slots.size() > 1 && (changed || generate))
        LoadCurrentSlot(ChangeSource::kPresetLock, false, false, false, 0);
    else if (!emptyPart && !slots.empty())
        mCurrentSlot = mSelectedSlot = static_cast<int32_t>(slots.back());
    if (tab && !mHwSelectPending)
    {
        Write(ChangeSource::kFramework, *tab, static_cast<float>(mSelectedSlot) * 0.33333334f);
        if (mPresetManager != nullptr)
            mPresetManager->BrowserCurrentSlot(static_cast<uint32_t>(mSelectedSlot));
    }
    mMacrosEdited = anyMacroContent;
    if (mMacroPanel != nullptr)
        mMacroPanel->RefreshMacroList();
    mReloadRunning = false;
    mReloadInProgress = false;
}
} // namespace Talvesk::WrapperLib
