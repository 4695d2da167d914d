// Every change of a parameter value goes through SetParamValue with a change-source code and
// then PerformEdit: undo, the preset's modified mark, storing and notifying, derived changes and
// the choice between telling the host and pushing the value to the engine.
#include "wrapperlib/src/VST3/BaseController.h"

#include <cmath>
#include <memory>
#include <optional>

#include <juce_events/juce_events.h>

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/UndoableChanges.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/TalveskProcessor/IParametersModifier.h"
#include "wrapperlib/src/VST3/BaseControllerHostAdapters.h"

namespace Talvesk::WrapperLib
{
namespace
{
using namespace Steinberg;
constexpr const char* kParamCategory = "parameters";
constexpr const char* kMessageCategory = "message";

// Host families whose rules differ (see HostDetection).
constexpr int32_t kFamilyFruityLoops = 3;
constexpr int32_t kFamilyProTools = 7;

bool IsHostVisibleSlot0(uint32_t inParamId)
{
    return inParamId < kSlotParamIdStride;
}
} // namespace

bool BaseController::IsOnMessageThread() const
{
    return IsMessageThreadHook();
}

bool BaseController::IsLoadingPreset() const
{
    for (const ParamSlot& slot : mSlots[0])
        if (slot.mLoading)
            return true;
    if (mPresetLoadingFlag || mStartupLoadMark)
        return true;
    return mPresetManager && mPresetManager->IsPresetLoading();
}

void BaseController::SetSlotBusy(bool inBusy)
{
    mSlots[0][0].mBusy.store(inBusy);
}

// --- Entry points --------------------------------------------------------------------------------

bool BaseController::SetParamValue(uint32_t inOrigin, uint32_t inParamId, const ParamValue& inValue)
{
    return SetParamValueOrPost(kMessageSetParamValue, inOrigin, inParamId, inValue);
}

bool BaseController::SetParamValueIfChanged(uint32_t inOrigin, uint32_t inParamId,
                                            const ParamValue& inValue)
{
    return SetParamValueOrPost(kMessageSetParamValueIfChanged, inOrigin, inParamId, inValue);
}

bool BaseController::SetParamValueOrPost(ControllerMessageKind inKind, uint32_t inOrigin,
                                         uint32_t inParamId, const ParamValue& inValue)
{
    const bool onlyIfChanged = inKind == kMessageSetParamValueIfChanged;
    if (!IsOnMessageThread())
    {
        PostMessageToMessageQueue(
            onlyIfChanged ? ControllerMessage::SetParamValueIfChanged(inOrigin, inParamId, inValue)
                          : ControllerMessage::SetParamValue(inOrigin, inParamId, inValue));
        return true;
    }
    const uint32_t slot = SlotOfParamId(inParamId);
    if (inParamId == kNoParamId || slot >= kControllerSlotCount)
        return false;
    SlotData data{&mSlots[0][slot], &mHostParameters, &mNotifier, slot, false};
    BaseParameter* param = FindParamInSlot(data, inParamId);
    if (!param)
        return false;
    if (onlyIfChanged)
    {
        if (param->GetValue().IsFloat() != inValue.IsFloat())
            return false;
        if (param->GetValue() == inValue)
            return true;
    }
    return RunEditWithinDepth(inOrigin, inParamId, inValue, *param, slot);
}

bool BaseController::SetParamValueFromAnyThread(uint32_t inOrigin, uint32_t inParamId,
                                                const ParamValue& inValue)
{
    return SetParamValueIfChanged(inOrigin, inParamId, inValue);
}

// Listeners that set parameters form chains; a cycle among them would recurse until the stack
// ends. Past the bound the edit is refused and logged once per chain.
bool BaseController::RunEditWithinDepth(uint32_t inChangeSource, uint32_t inParamId,
                                        const ParamValue& inValue, BaseParameter& ioParam,
                                        uint32_t inSlot)
{
    if (mEditDepth == 0)
        mChainEdits = 0;
    if (mEditDepth >= kMaxEditDepth || ++mChainEdits > kMaxChainEdits)
    {
        if (mRefusedDeepEdits++ == 0 || mEditDepth == kMaxEditDepth)
            TLOG(kParamCategory, eLogError,
                 "edit of " << inParamId << " (" << ioParam.GetName()
                            << ") refused: parameter listeners set each other without end");
        return false;
    }
    struct DepthScope
    {
        int32_t& mDepth;
        ~DepthScope() { --mDepth; }
    } scope{++mEditDepth};
    return PerformEdit(inChangeSource, inParamId, inValue, &ioParam, inSlot);
}

// --- PerformEdit ---------------------------------------------------------------------------------

bool BaseController::IsUndoableChange(uint32_t inChangeSource,
                                      const ParameterDescriptor& inDescriptor) const
{
    if (!mUndoSystem.IsEnabled() || mUndoSystem.IsApplying())
        return false;
    if (inDescriptor.HasFlag(kParamNeverUndoable))
        return false;
    if (!inDescriptor.HasFlag(kParamSavedInPreset) && !inDescriptor.HasFlag(kParamAudioSamplePath))
        return false;
    if (inChangeSource == ChangeSource::kEngine)
        return !inDescriptor.HasFlag(kParamHistoryIgnoreFromProcessor);
    if (inChangeSource > ChangeSource::kCompleteEdit)
        return !inDescriptor.HasFlag(kParamHistoryIgnoreFromUI);
    return inChangeSource == ChangeSource::kMidiLearned ||
           inChangeSource == ChangeSource::kUndoable ||
           inChangeSource == ChangeSource::kCompleteEdit;
}

void BaseController::RecordParamChange(uint32_t inOrigin, uint32_t inParamId,
                                       const ParamValue& inNewValue, bool inForce)
{
    if (inParamId == kNoParamId)
        return;
    RecordUndo(inOrigin, inParamId, inNewValue, inForce, GetDescriptor(inParamId));
}

void BaseController::RecordUndo(uint32_t inChangeSource, uint32_t inParamId,
                                const ParamValue& inNewValue, bool inForce,
                                const ParameterDescriptor& inDescriptor)
{
    if (mTerminating.load() || !mUndoSystem.IsEnabled() ||
        inChangeSource == ChangeSource::kNotifyOnly || inDescriptor.mName.empty())
        return;
    // What a host-automated source drives moves with the automation: no edit of its own.
    if (inChangeSource == ChangeSource::kHostAutomation)
    {
        const int32_t driven = SourceTargetOf(inParamId);
        if (driven != -1)
            mMacroSkipSet.insert(static_cast<uint32_t>(driven));
    }
    else if (mMacroSkipSet.erase(inParamId) != 0)
    {
        return;
    }
    // Asked for every change: it may open or close a grouped transaction on its own.
    const bool groupAllows = GroupSpecialUndoChanges(inChangeSource, inParamId, inNewValue);
    BaseParameter* param = FindParamInSlotQuiet(GetSlotContextOfParam(inParamId), inParamId);
    if (!param)
        return;
    ParamValue old = param->GetValue();
    // A preset parameter's stored value may be a macro's total; the change starts from the value
    // last set for the name.
    if (inDescriptor.HasFlag(kParamSavedInPreset))
        if (std::optional<ParamValue> remembered =
                mUndoSystem.ExchangeRememberedValue(inDescriptor.mName, inNewValue))
            old = std::move(*remembered);
    if (!groupAllows || old == inNewValue ||
        !(inForce || IsUndoableChange(inChangeSource, inDescriptor)))
        return;
    mUndoSystem.AddChange(
        std::make_unique<ParameterUndoableChange>(inParamId, old, inNewValue, *this));
}

bool BaseController::HostPerformEdit(uint32_t inParamId, const BaseParameter& inParam,
                                     const ParameterDescriptor& inDescriptor)
{
    TLOG(kParamCategory, eLogNotice, "[performEdit] " << inParamId << " " << inDescriptor.mName);
    if (!componentHandler)
        return false;
    const tresult result =
        performEdit(inParamId, static_cast<double>(inParam.GetNormalizedValue()));
    if (result != kResultOk && !mStartupLoadMark)
        TLOG(kMessageCategory, eLogWarning,
             "could not send vst param perform edit : id "
                 << inParamId << " name " << inDescriptor.mName << " value "
                 << inParam.GetNormalizedValue());
    return result == kResultOk;
}

bool BaseController::IsMacroDestination(uint32_t inParamId) const
{
    if (!mParamMappingMgr)
        return false;
    MacroDestinationList list;
    try
    {
        mParamMappingMgr->GetMacroDestinationsForParam(static_cast<int32_t>(inParamId), list);
    }
    catch (const std::exception&)
    {
        return true; // more destinations than a list holds: driven all the same
    }
    return !list.Empty();
}

int32_t BaseController::SourceTargetOf(uint32_t inParamId) const
{
    if (!mParamMappingMgr || inParamId == kNoParamId)
        return -1;
    return mParamMappingMgr->ResolveSourceTarget(static_cast<int32_t>(inParamId));
}

bool BaseController::IsPlainSourceParam(uint32_t inParamId) const
{
    return mParamMappingMgr && inParamId != kNoParamId &&
           mParamMappingMgr->IsPlainSource(static_cast<int32_t>(inParamId));
}

// The mapping manager follows the changes of the parameters that carry mapping roles.
void BaseController::RunMappingRoles(uint32_t inChangeSource, uint32_t inParamId,
                                     const ParamValue& inValue,
                                     const ParameterDescriptor& inDescriptor)
{
    ParamMappingMgr* mapping = mParamMappingMgr.get();
    const uint32_t roles = inDescriptor.mMappingFlags;
    if (!mapping || roles == 0 || mapping->mStateRestoring || mapping->mReloadInProgress)
        return;
    const auto id = static_cast<int32_t>(inParamId);
    const auto code = static_cast<int32_t>(inChangeSource);
    if ((roles & kMappingIsMacroNameParam) != 0)
        mapping->OnMacroNameChanged(id);
    if (!inValue.IsFloat())
        return;
    const float value = inValue.GetFloat();
    if ((roles & kMappingMappable) != 0)
        mapping->OnSourceChanged(code, id, value);
    if ((roles & (kMappingIsAmountParam | kMappingIsAmountEnvParam | kMappingIsMinValueParam |
                  kMappingIsMaxValueParam)) != 0)
        mapping->ApplyRangeEdit(code, id);
    if ((roles & (kMappingIsBaseValueParam | kMappingIsTotalValueParam)) != 0)
    {
        const int32_t target = mapping->ResolveCompanionTarget(id);
        if (target == -1)
            return;
        if ((roles & kMappingIsBaseValueParam) != 0)
            mapping->SetDestinationBaseValue(code, target, value);
        else
            SetParamValue(inChangeSource, static_cast<uint32_t>(target), ParamValue(value));
    }
}

// The parameter a gesture on inParamId belongs to in the host's eyes.
uint32_t BaseController::ResolveGestureTarget(uint32_t inParamId) const
{
    ParamMappingMgr* mapping = mParamMappingMgr.get();
    if (!mapping || inParamId == kNoParamId)
        return inParamId;
    const auto id = static_cast<int32_t>(inParamId);
    const uint32_t roles = GetDescriptor(inParamId).mMappingFlags;
    int32_t target = -1;
    if (mapping->IsPlainSource(id))
        target = mapping->ResolveSourceTarget(id);
    else if ((roles & (kMappingIsAmountEnvParam | kMappingIsMinValueParam |
                       kMappingIsMaxValueParam)) != 0)
        target = mapping->ResolveCompanionTarget(id);
    if (target == -1)
        return inParamId;
    // The host sees no part parameter: the gesture goes to the main macro that drives it.
    if (SlotOfParamId(static_cast<uint32_t>(target)) != 0)
    {
        MacroDestinationList drivers;
        try
        {
            mapping->GetMacroDestinationsForParam(target, drivers);
        }
        catch (const std::exception&)
        {
            // a full list: the drivers read so far stand
        }
        for (const MacroDestination& driver : drivers)
            if (driver.mMacroParamId != -1 &&
                SlotOfParamId(static_cast<uint32_t>(driver.mMacroParamId)) == 0)
                target = driver.mMacroParamId;
    }
    return static_cast<uint32_t>(target);
}

// The polyphony limiter overrides the values of the parameters it binds.
ParamValue BaseController::LimitedValue(uint32_t inSlot, uint32_t inParamId,
                                        const ParamValue& inValue)
{
    if (!mModifier || !inValue.IsFloat())
        return inValue;
    if (const PolyLimiterValues* limits = GetParametersModifier().GetPolyLimiter(inSlot))
        for (const PolyLimiterValues::Entry& entry : limits->mEntries)
            if (entry.mPresent && entry.mParameterId == inParamId)
                return ParamValue(entry.mValue);
    return inValue;
}

bool BaseController::PerformEdit(uint32_t inChangeSource, uint32_t inParamId,
                                 const ParamValue& inValue, BaseParameter* inParam, uint32_t inSlot)
{
    if (!inParam)
        return false;
    if (inChangeSource == ChangeSource::kCompleteEdit && IsHostVisibleSlot0(inParamId) &&
        componentHandler)
        beginEdit(inParamId);

    const ParameterDescriptor& descriptor = GetDescriptor(inParamId);
    if (inChangeSource != ChangeSource::kSilent && inChangeSource != ChangeSource::kPresetLock &&
        inChangeSource != ChangeSource::kFramework)
        RecordUndo(inChangeSource, inParamId, inValue, false, descriptor);

    // The value must match the descriptor's kind, and its size unless the size may vary.
    const ParamValue& defaultValue = descriptor.mDefaultValue;
    if (inValue.IsFloat() != defaultValue.IsFloat())
    {
        TLOG(kParamCategory, eLogError, "Invalid parameter type" << descriptor.mName);
        return false;
    }
    if (inValue.IsData() && inValue.GetSize() > defaultValue.GetSize() &&
        !descriptor.HasFlag(kParamVariableSize))
    {
        TLOG(kParamCategory, eLogError,
             "parameter value size set (" << inValue.GetSize()
                                          << ") is bigger than the param data descriptor size ("
                                          << defaultValue.GetSize() << ")");
        return false;
    }
    // Nothing that is not a number reaches a parameter.
    ParamValue value = inValue;
    if (value.IsFloat() && !std::isfinite(value.GetFloat()))
        return false;

    if (mHostFamily == kFamilyProTools && (descriptor.mHostFlags & kHostProgramChange) != 0 &&
        inChangeSource == ChangeSource::kEngine && ProgramChangeHook(inParamId, value.GetFloat()))
        return true;

    // The host-automated parameter is marked while its edit and what it triggers run.
    struct AutomationScope
    {
        BaseController& mController;
        uint32_t mChangeSource;
        int32_t mId;
        ~AutomationScope()
        {
            if (mChangeSource == ChangeSource::kHostAutomation &&
                mController.mParamIdAutomation == mId)
            {
                TLOG(kParamCategory, eLogInfo, "Reset mParamIdAutomation to -1");
                mController.mParamIdAutomation = -1;
            }
        }
    } automation{*this, inChangeSource, static_cast<int32_t>(inParamId)};
    if (inChangeSource == ChangeSource::kHostAutomation && IsHostVisibleSlot0(inParamId) &&
        mParamIdAutomation == -1)
    {
        TLOG(kParamCategory, eLogInfo, "Set mParamIdAutomation to " << inParamId);
        mParamIdAutomation = static_cast<int32_t>(inParamId);
    }

    if (mPresetManager && inChangeSource != ChangeSource::kSilent &&
        inChangeSource != ChangeSource::kPresetLock && inChangeSource != ChangeSource::kFramework)
    {
        bool mark = false;
        if (inChangeSource == ChangeSource::kEngine)
            mark = descriptor.mUpdatePresetChangeFromEngine;
        else
            mark = (descriptor.mFlags & (kParamSavedInState | kParamSavedInPreset |
                                         kParamSavedInPrefFile)) != 0 &&
                   !descriptor.HasFlag(kParamNotSetModified);
        // Mappings being reloaded rewrite their parameters; that is no edit of the preset.
        const bool mappingBusy = mParamMappingMgr && mParamMappingMgr->mReloadRunning;
        mark = mark && !IsLoadingPreset() && !mStartupMappingMark &&
               !mSlots[0][0].mBusy.load() && !mappingBusy && inParam->GetValue() != value;
        if (mark)
            mPresetManager->NotifyPresetEdited(inParamId, static_cast<int32_t>(inSlot),
                                               descriptor.mSingleId);
    }

    // Loaded values are where the next recorded change of a preset parameter starts.
    if ((inChangeSource == ChangeSource::kSilent || inChangeSource == ChangeSource::kPresetLock) &&
        descriptor.HasFlag(kParamSavedInPreset) && !descriptor.mName.empty())
        mUndoSystem.ExchangeRememberedValue(descriptor.mName, value);

    if (inChangeSource == ChangeSource::kNotifyOnly)
        inParam->NotifyChange(value, inChangeSource);
    else if (inChangeSource == ChangeSource::kSilent || inChangeSource == ChangeSource::kPresetLock)
        inParam->SetValue(value, inChangeSource, BaseParameter::kNeverNotify);
    else
        inParam->SetValue(value, inChangeSource, BaseParameter::kAlwaysNotify);

    const bool mappingInProgress = mParamMappingMgr && mParamMappingMgr->mReloadInProgress;
    if (value.IsFloat() && inChangeSource != ChangeSource::kNotifyOnly && !mappingInProgress &&
        !(mHosts && mHosts->MarkPartEdit(inParamId, value.GetFloat())))
        for (const auto& [id, derived] : GetDerivedChanges(inSlot, inParamId, value.GetFloat()))
            SetParamValue(inChangeSource, id, ParamValue(derived));

    if (inChangeSource > ChangeSource::kCompleteEdit)
    {
        const auto midiChannel = GetReservedInternalId(kReservedInternalMidiChannel, 0);
        const auto allSoundsOff = GetMidiControllerParamEntry(9, 0);
        if (midiChannel && *midiChannel == inParamId && allSoundsOff)
        {
            SetParamValue(ChangeSource::kProgram, *allSoundsOff, ParamValue(1.f));
            SetParamValue(ChangeSource::kProgram, *allSoundsOff, ParamValue(0.f));
            // Keys held on the old channel would never hear their release.
            for (int32_t note = 0; note < 128; ++note)
                PlayKeyboardNote(note, false, false);
        }
    }

    if (inChangeSource == ChangeSource::kNotifyOnly)
        return false;
    if (inChangeSource != ChangeSource::kSilent && inChangeSource != ChangeSource::kPresetLock &&
        inChangeSource != ChangeSource::kFramework && inChangeSource != ChangeSource::kUndoable)
        RunMappingRoles(inChangeSource, inParamId, value, descriptor);
    // The automation's moves of what a host-automated source drives end with its edit.
    if (inChangeSource == ChangeSource::kHostAutomation)
    {
        const int32_t driven = SourceTargetOf(inParamId);
        if (driven != -1)
            mMacroSkipSet.erase(static_cast<uint32_t>(driven));
    }

    bool report =
        inChangeSource == ChangeSource::kProgram || inChangeSource > ChangeSource::kFramework;
    // This host family hears back MIDI-learned changes, and the pitch bend and modulation
    // wheel it moves itself though they are not automatable.
    if (mHostFamily == kFamilyFruityLoops &&
        (inChangeSource == ChangeSource::kMidiLearned ||
         (inChangeSource == ChangeSource::kHostAutomation &&
          (descriptor.mHostFlags & kHostAutomatable) == 0 && IsPitchBendOrModWheel(inParamId))))
        report = true;
    const bool reported = (report && mInitialized.load() && !mTerminating.load()) ||
                          descriptor.HasFlag(kParamAudioSamplePath);
    if (reported || inChangeSource == ChangeSource::kEngine)
    {
        if (descriptor.HasFlag(kParamSavedInPrefFile) && mInitialized.load())
            SavePreferenceValues(inSlot, inParamId);
        if (reported)
        {
            if (IsInternalParamId(inParamId) || inSlot != 0)
            {
                // A part parameter that a macro drives reaches the engine through the macro.
                if (inChangeSource <= ChangeSource::kCompleteEdit || inSlot == 0 ||
                    !IsMacroDestination(inParamId))
                {
                    const ParamValue limited = LimitedValue(inSlot, inParamId, inParam->GetValue());
                    PushToProcessor(inParamId, &limited);
                }
            }
            else if (mHostFamily == kFamilyProTools && mParamIdAutomation != -1 &&
                     mParamIdAutomation != static_cast<int32_t>(inParamId))
            {
                TLOG(kParamCategory, eLogWarning,
                     "dont performEdit " << inParamId << " (" << descriptor.mName
                                         << ") during parameter " << mParamIdAutomation
                                         << " automation. Send directly to the processor.");
                PushToProcessor(inParamId, &inParam->GetValue());
            }
            else if (!IsPlainSourceParam(inParamId))
            {
                // A plain source reaches the host through the parameter it drives.
                HostPerformEdit(inParamId, *inParam, descriptor);
            }
        }
    }

    if (inChangeSource == ChangeSource::kCompleteEdit && IsHostVisibleSlot0(inParamId) &&
        componentHandler)
        endEdit(inParamId);
    return true;
}

bool BaseController::IsPitchBendOrModWheel(uint32_t inParamId) const
{
    // Rows of the MIDI-controller table: "VST3_PitchBend" and "VST3_CtrlModWheel".
    for (const uint32_t row : {0u, 6u})
        for (uint32_t entry = 0; entry < kMidiControllerEntriesPerName; ++entry)
            if (GetMidiControllerParamEntry(row, entry) == inParamId)
                return true;
    return false;
}

// --- Gestures ------------------------------------------------------------------------------------

bool BaseController::BeginEdit(uint32_t inOrigin, uint32_t inParamId)
{
    const uint32_t target = ResolveGestureTarget(inParamId);
    if (IsHostVisibleSlot0(target) && mEditedParamId != static_cast<int32_t>(target))
    {
        if (mEditedParamId != -1)
            TLOG(kParamCategory, eLogError,
                 "[BeginEdit] Currently editing param " << mEditedParamId
                                                        << " while receiving another param "
                                                        << target);
        mEditedParamId = static_cast<int32_t>(target);
        TLOG(kParamCategory, eLogNotice, "[BeginEdit] " << target);
        if (componentHandler)
            beginEdit(target);
    }
    if (inParamId == kNoParamId)
        return false;
    const bool undoable = IsUndoableChange(inOrigin, GetDescriptor(inParamId));
    if (undoable)
        mUndoSystem.BeginGesture(inParamId);
    return undoable;
}

bool BaseController::EndEdit(uint32_t /*inOrigin*/, uint32_t inParamId)
{
    const uint32_t target = ResolveGestureTarget(inParamId);
    if (IsHostVisibleSlot0(target) && mEditedParamId != -1)
    {
        if (mEditedParamId != static_cast<int32_t>(target))
            TLOG(kParamCategory, eLogError,
                 "[EndEdit] Trying to end parameter "
                     << target << " while the edited parameter is " << mEditedParamId);
        TLOG(kParamCategory, eLogNotice, "[EndEdit] " << target);
        if (componentHandler)
            endEdit(target);
        mEditedParamId = -1;
    }
    mUndoSystem.EndGesture(inParamId);
    mUndoSystem.RemoveEmptyTransactions();
    return true;
}

// --- The engine ----------------------------------------------------------------------------------

void BaseController::PushToProcessor(uint32_t inParamId, const ParamValue* inValue)
{
    if (!inValue)
        return;
    const void* data = nullptr;
    uint32_t size = 0;
    inValue->GetData(data, size);
    bool available = false;
    const bool pushed = PushParamDataHook(inParamId, data, size, available);
    if (pushed)
        return;
    const ParameterDescriptor& descriptor = GetDescriptor(inParamId);
    if (available)
        TLOG(kParamCategory, eLogError,
             "Processor: could not process internal paramdata (id:"
                 << inParamId << ", name:" << descriptor.mName << ")");
    else
        TLOG(kParamCategory, eLogError,
             "Processor: could not process internal paramdata (id:"
                 << inParamId << ", name:" << descriptor.mName
                 << ") PluginManager or ProcessDataMgr not initialized");
}

// --- Broadcasts ----------------------------------------------------------------------------------

void BaseController::RefreshSlotParameters(int32_t inSlot, int32_t inKind)
{
    if (inSlot >= 0 && inSlot < static_cast<int32_t>(kControllerSlotCount))
    {
        mSlots[0][static_cast<size_t>(inSlot)].mBroadcastPending = true;
        if (inSlot == 0)
            mSlots[0][1].mBroadcastPending = mSlots[0][2].mBroadcastPending = true;
    }
    NotifySlotParameters(inSlot, inKind);
}

void BaseController::RefreshAllSlots(int32_t inKind)
{
    for (ParamSlot& slot : mSlots[0])
        slot.mBroadcastPending = true;
    if (!IsOnMessageThread())
    {
        PostMessageToMessageQueue(ControllerMessage::NotifySlotParameters(0, inKind));
        return;
    }
    NotifySlotParameters(0, inKind);
}

void BaseController::NotifySlotParameters(int32_t inSlot, int32_t inKind)
{
    auto run = [&](uint32_t inOne)
    {
        ParamSlot& slot = mSlots[0][inOne];
        if (slot.mBroadcastPending && slot.mInstrumentId != 0)
            BroadcastSlotParameters(inOne, inKind);
    };
    if (inSlot <= 0)
    {
        for (uint32_t slot = 0; slot < kControllerSlotCount; ++slot)
            run(slot);
    }
    else if (inSlot < static_cast<int32_t>(kControllerSlotCount))
    {
        run(static_cast<uint32_t>(inSlot));
    }
    // The restoring broadcast ends the preset-loading frame.
    if (static_cast<uint32_t>(inKind) == ChangeSource::kPresetLock)
    {
        mPresetLoadingFlag = false;
        if (inSlot <= 0)
            if (const auto loading = GetKnownParamId(kKnownPresetLoading, 0))
                SetParamValue(ChangeSource::kFramework, *loading, ParamValue(0.f));
    }
}

void BaseController::BroadcastSlotParameters(uint32_t inSlot, int32_t inKind)
{
    if (inSlot >= kControllerSlotCount)
        return;
    const auto presetLoading = GetKnownParamId(kKnownPresetLoading, inSlot);
    if (inSlot != 0 && presetLoading)
    {
        TLOG("gui", eLogNotice, "[Controller] set param PresetLoading to 1");
        SetParamValue(ChangeSource::kFramework, *presetLoading, ParamValue(1.f));
    }
    ParamSlot& slot = mSlots[0][inSlot];
    slot.mBroadcastPending = false;
    const InstrumentParamDesc* table = GetInstrumentTable(slot.mInstrumentId);
    if (!table)
        return;
    // The broadcast's kind is the change source its listeners are told.
    const auto changeSource = static_cast<uint32_t>(inKind);
    auto broadcast = [&](BaseParameter* inParam, const ParameterDescriptor& inDescriptor,
                         bool inInternal)
    {
        if (!inParam || inDescriptor.HasFlag(kParamIgnoreOnLoad))
            return;
        const bool changedOnly = inDescriptor.HasFlag(kParamOptimizeLoad);
        if (inInternal)
        {
            if (changedOnly && !inParam->IsPendingNotification())
                return;
            if (changeSource == ChangeSource::kPresetLock &&
                !inDescriptor.HasFlag(kParamSavedInPreset))
                return;
        }
        else
        {
            if (changeSource == ChangeSource::kPresetLock &&
                !inDescriptor.HasFlag(kParamSavedInPreset))
                return;
            if ((changeSource == ChangeSource::kPresetLock ||
                 changeSource == ChangeSource::kSilent) &&
                changedOnly && !inParam->IsPendingNotification())
                return;
        }
        inParam->NotifyChange(inParam->GetValue(), changeSource);
    };
    const auto& internals = table->GetInternalParamDescriptors();
    for (size_t i = 0; i < internals.size() && i < slot.mInternalParameters.size(); ++i)
        broadcast(slot.mInternalParameters[i].get(), internals[i], true);
    const auto& hosts = table->GetVstParamDescriptors();
    for (size_t i = 0; i < hosts.size(); ++i)
    {
        const uint32_t id = GlobalParamId(inSlot, static_cast<uint32_t>(i));
        broadcast(
            FindParamInSlotQuiet(SlotData{&slot, &mHostParameters, &mNotifier, inSlot, false}, id),
            hosts[i], false);
    }
    if (inSlot != 0 && presetLoading)
    {
        TLOG("gui", eLogNotice, "[Controller] set param PresetLoading to 0");
        SetParamValue(ChangeSource::kFramework, *presetLoading, ParamValue(0.f));
    }
}

// --- Posting -------------------------------------------------------------------------------------

bool BaseController::RunControllerMessage(const ControllerMessage& inMessage)
{
    switch (inMessage.mKind)
    {
    case kMessageSetParamValue:
        return SetParamValue(inMessage.mChangeSource, inMessage.mParamId, inMessage.mValue);
    case kMessageSetParamValueIfChanged:
        return SetParamValueIfChanged(inMessage.mChangeSource, inMessage.mParamId,
                                      inMessage.mValue);
    case kMessageNotifySlotParameters:
        NotifySlotParameters(inMessage.mSlot, inMessage.mBroadcastKind);
        return true;
    default:
        return false;
    }
}

void BaseController::PostControllerMessage(const ControllerMessage& inMessage)
{
    if (inMessage.mKind == kMessageNotifySlotParameters)
    {
        RefreshAllSlots(inMessage.mBroadcastKind);
        return;
    }
    PostMessageToMessageQueue(inMessage);
}

void BaseController::PostMessageToMessageQueue(const ControllerMessage& inMessage)
{
    if (PostToListenerHook(inMessage))
        return;
    if (IsOnMessageThread())
    {
        RunControllerMessage(inMessage);
        return;
    }
    // No listener yet (before initialize): the message thread still runs the work later, unless
    // the controller is gone by then.
    std::weak_ptr<std::atomic<BaseController*>> alive = mAlive;
    juce::MessageManager::callAsync(
        [alive, inMessage]
        {
            if (auto token = alive.lock())
                if (BaseController* controller = token->load())
                    controller->RunControllerMessage(inMessage);
        });
}
} // namespace Talvesk::WrapperLib
