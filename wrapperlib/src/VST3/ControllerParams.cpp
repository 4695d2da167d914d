/*
 * Resolves parameter ids to a slot and an object, answers the host's parameter queries and carries
 * out edits. An edit enters through SetParamValueOrPost, which posts it when called off the
 * message thread, passes the recursion bound in RunEditWithinDepth, and is recorded, stored,
 * spread to dependent parameters and sent to the host or engine by PerformEdit. Two parameter sets
 * exist: index 0 is live, index 1 is what the preset loader thread sees in load mode 1. Most state
 * belongs to the owning controller; the members used here directly track the running edit chain,
 * gesture and automation.
 */
#include "wrapperlib/src/VST3/ControllerParams.h"

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

#include <juce_events/juce_events.h>

#include "basictools/log/CLog.h"
#include "wrapperlib/src/LogCategories.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/UndoableChanges.h"
#include "wrapperlib/src/Presets/AsyncPresetLoader.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/TalveskProcessor/IParametersModifier.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerHostAdapters.h"
#include "wrapperlib/src/VST3/ControllerMessageThread.h"
#include "wrapperlib/src/VST3/HostCallGuard.h"

namespace Talvesk::WrapperLib
{
namespace
{
using namespace Steinberg;
using LogCategories::kInternalCategory;
constexpr const char* kParamsLogCategory = "parameters";
constexpr const char* kParamsMessageCategory = "message";

// Host families whose rules differ (see HostDetection).
constexpr int32_t kFamilyFruityLoops = 3;
constexpr int32_t kFamilyProTools = 7;

// One comparison settles it: this relies on ids of other slots, and ids that carry the internal
// bit, lying at or above the stride. An edit or gesture that fails this test must not be announced
// to the host.
bool IsHostVisibleSlot0(uint32_t inParamId)
{
    return inParamId < kSlotParamIdStride;
}

// Logs before throwing, so a failed lookup leaves a trace even if a caller catches the exception.
// The exception text prints the id as signed, so 4294967295 appears there as -1, while the log
// shows the unsigned number.
[[noreturn]] void ThrowNotFound(uint32_t inParamId)
{
    TLOG(kInternalCategory, eLogError,
         "paraminterface is null "
             << "\n[LOG] ## inParamId = " << inParamId
             << "\n[LOG] ## InternalParamIds::IsInternalParam(inParamId) = "
             << (IsInternalParamId(inParamId) ? 1 : 0));
    throw std::out_of_range("ParamInterface " + std::to_string(static_cast<int32_t>(inParamId)) +
                            " not found");
}

// Returns inResult for an existing descriptor and false for a null one. outDefault is filled
// whenever the default is a float, even if the result is false; with a data default or no
// descriptor it keeps the caller's value, so callers should initialise it.
bool DescriptorTest(const ParameterDescriptor* inDescriptor, bool inResult, float& outDefault)
{
    if (!inDescriptor)
        return false;
    if (inDescriptor->mDefaultValue.IsFloat())
        outDefault = inDescriptor->mDefaultValue.GetFloat();
    return inResult;
}

// The value a host reads of inId: what our message thread last stored, 0 for an unknown id.
double StoredNormalized(const HostParamList& inParameters, Vst::ParamID inId)
{
    // Host ids are treated as positions counted from 0, so an id at or past the count is rejected
    // without a search: in a list of 10 parameters, id 10 already reads as 0.0.
    if (inId == kNoParamId || inId >= static_cast<uint32_t>(inParameters.Count()))
        return 0.0;
    const VstParam* param = inParameters.Find(inId);
    return param ? static_cast<double>(param->GetSharedFloat()) : 0.0;
}
} // namespace

// --- Slot contexts -------------------------------------------------------------------------------

bool ControllerParams::IsAlternateSetForThisThread() const
{
    // Both conditions matter. Other threads keep seeing the live set while a preset loads, and the
    // loader thread sees it too unless its load mode is 1. Without a preset manager the live set
    // is used.
    return mController.mPresetManager && IsPresetLoaderThread() &&
           mController.mPresetManager->GetCurrentLoadMode() == 1;
}

// Gives the manager's mode to the preset loader thread and 0 to other threads, so code on the
// message thread does not change its behaviour because a load is running elsewhere.
int32_t ControllerParams::GetCurrentLoadMode() const
{
    return mController.mPresetManager && IsPresetLoaderThread()
               ? mController.mPresetManager->GetCurrentLoadMode()
               : 0;
}

// The alternate slot 0 is built on demand and has to be ensured before its record is handed out. A
// slot past the array throws std::out_of_range here, whereas GetSlotContext answers with a null
// record.
ParamSlot& ControllerParams::GetSlotRecord(uint32_t inSlot, bool inAlternate)
{
    if (inAlternate && inSlot == 0)
        mController.EnsureLoadingSet();
    return mController.mSlots[inAlternate ? 1 : 0].at(inSlot);
}

// The alternate list belongs to the loading set that is built on first use, so the caller asking
// for it may be the one that pays for building it.
HostParamList& ControllerParams::GetVstParameters(bool inAlternate)
{
    if (inAlternate)
        mController.EnsureLoadingSet();
    return inAlternate ? mController.mAlternateParameters : mController.mHostParameters;
}

ReservedParamTables& ControllerParams::GetReservedTables(bool inAlternate)
{
    return mController.mReservedTables[inAlternate ? 1 : 0];
}

// An out-of-range slot still yields a context, with a null record and a null parameter list.
// Callers therefore test mSlot instead of checking the slot number first. For a valid slot, record
// and list are taken from the same set, chosen by the calling thread.
SlotData ControllerParams::GetSlotContext(uint32_t inSlot)
{
    if (inSlot >= kControllerSlotCount)
        return SlotData{nullptr, nullptr, &mController.mNotifier, inSlot, false};
    const bool alternate = IsAlternateSetForThisThread();
    if (alternate && inSlot == 0)
        mController.EnsureLoadingSet();
    return SlotData{&mController.mSlots[alternate ? 1 : 0][inSlot], &GetVstParameters(alternate),
                    &mController.mNotifier, inSlot, alternate};
}

SlotData ControllerParams::GetSlotContextOfParam(uint32_t inParamId)
{
    return mController.GetSlotContext(SlotOfParamId(inParamId));
}

// Instrument id 0 stands for an empty slot, here as in GetInstrumentTable.
bool ControllerParams::SlotHasInstrument(uint32_t inSlot)
{
    const SlotData data = mController.GetSlotContext(inSlot);
    return data.mSlot && data.mSlot->mInstrumentId != 0;
}

// Goes through the slot context, so the loader thread in load mode 1 gets the instrument of the
// set being loaded. GetInstrumentOfSlot reads the live set whatever the thread. An empty slot and
// an invalid one both give 0.
int32_t ControllerParams::GetSlotInstrumentIdOfSet(uint32_t inSlot)
{
    const SlotData data = mController.GetSlotContext(inSlot);
    return data.mSlot ? static_cast<int32_t>(data.mSlot->mInstrumentId) : 0;
}

Preferences* ControllerParams::GetSlotPreferences(uint32_t inSlot)
{
    const SlotData data = mController.GetSlotContext(inSlot);
    return data.mSlot ? &data.mSlot->mPreferences : nullptr;
}

uint32_t ControllerParams::GetInstrumentOfSlot(uint32_t inSlot) const
{
    return inSlot < kControllerSlotCount ? mController.mSlots[0][inSlot].mInstrumentId : 0;
}

// Reads the loading record without calling EnsureLoadingSet, so the answer for slot 0 is whatever
// that record holds at the moment, built or not.
uint32_t ControllerParams::GetSlotInstrument(uint32_t inSlot, bool inLoadingRecord) const
{
    return inSlot < kControllerSlotCount
               ? mController.mSlots[inLoadingRecord ? 1 : 0][inSlot].mInstrumentId
               : 0;
}

uint32_t ControllerParams::GetSlotInstrument(uint32_t inSlot) const
{
    return mController.GetSlotInstrument(inSlot, IsAlternateSetForThisThread());
}

const InstrumentParamDesc* ControllerParams::GetInstrumentTable(uint32_t inInstrumentId) const
{
    return inInstrumentId != 0 ? InstrumentParamDescArray::Get().Find(inInstrumentId) : nullptr;
}

const InstrumentParamDesc* ControllerParams::GetMainInstrumentParamDesc() const
{
    return mController.GetInstrumentTable(mController.mSlots[0][0].mInstrumentId);
}

JuceTalveskLib::IPresetManager* ControllerParams::GetPresetManager()
{
    return mController.mPresetManager.get();
}

// Null covers both kNoParamId and an id that its slot does not hold. GetParamInterface throws
// std::out_of_range in the same two cases, so use this one where a missing parameter is normal.
ParamInterface* ControllerParams::GetParamInterfaceOrNull(uint32_t inParamId)
{
    if (inParamId == kNoParamId)
        return nullptr;
    return FindParamInSlot(mController.GetSlotContextOfParam(inParamId), inParamId);
}

ParamInterface& ControllerParams::GetParamInterface(uint32_t inParamId)
{
    if (inParamId == kNoParamId)
        ThrowNotFound(inParamId);
    BaseParameter* param = FindParamInSlot(mController.GetSlotContextOfParam(inParamId), inParamId);
    if (!param)
        ThrowNotFound(inParamId);
    return *param;
}

// Takes the set from the argument instead of the calling thread, which lets the message thread
// reach an object of the loading set. The slot record and the parameter list must come from the
// same set, so both are chosen with inLoadingSet.
BaseParameter* ControllerParams::FindParamObject(uint32_t inParamId, bool inLoadingSet)
{
    const uint32_t slot = SlotOfParamId(inParamId);
    if (inParamId == kNoParamId || slot >= kControllerSlotCount)
        return nullptr;
    if (inLoadingSet && slot == 0)
        mController.EnsureLoadingSet();
    SlotData data{&mController.mSlots[inLoadingSet ? 1 : 0][slot], &GetVstParameters(inLoadingSet),
                  &mController.mNotifier, slot, inLoadingSet};
    return FindParamInSlot(data, inParamId);
}

// Answers -1 for a missing parameter and for one that holds data. A float parameter can hold -1 as
// well, as the one ClearMidiLearnSelection writes does, so the result alone cannot prove that a
// parameter is missing.
float ControllerParams::GetParamFloatValue(uint32_t inParamId) const
{
    if (inParamId == kNoParamId)
        return -1.f;
    const BaseParameter* param =
        FindParamInSlotQuiet(mController.GetSlotContextOfParam(inParamId), inParamId);
    if (!param || !param->GetValue().IsFloat())
        return -1.f;
    return param->GetValue().GetFloat();
}

// Reads a live value for internal parameters alone. A host parameter's id, or an internal id
// without an object, gives the descriptor's default instead.
ParamValue ControllerParams::GetInternalParamData(uint32_t inParamId) const
{
    const BaseParameter* param =
        IsInternalParamId(inParamId)
            ? FindParamInSlotQuiet(mController.GetSlotContextOfParam(inParamId), inParamId)
            : nullptr;
    return param ? param->GetValue() : mController.GetDescriptor(inParamId).mDefaultValue;
}

// This instance's own copy takes precedence over the shared table, so a unit or mapping changed
// through SetParamUnit or SetParamMapping shows here. Descriptors belong to an instrument and not
// to a slot, hence the lookups by local id. An invalid id gets the descriptor of instrument 0,
// parameter 0, so that there is something to refer to.
const ParameterDescriptor& ControllerParams::GetDescriptor(uint32_t inParamId) const
{
    const uint32_t slot = SlotOfParamId(inParamId);
    if (slot >= kControllerSlotCount || inParamId == kNoParamId)
        return mController.mDescProxy->GetDescriptorForInstrument(0, 0);
    const bool alternate = IsAlternateSetForThisThread();
    const uint32_t instrument = mController.mSlots[alternate ? 1 : 0][slot].mInstrumentId;
    if (const ParameterDescriptor* own =
            mController.mOwnDescriptors.Find(instrument, LocalParamId(inParamId)))
        return *own;
    return mController.mDescProxy->GetDescriptorForInstrument(instrument, LocalParamId(inParamId));
}

// Null means that this instance still uses the shared table's descriptor for the id, or that the
// id is invalid.
const ParameterDescriptor* ControllerParams::FindOwnDescriptor(uint32_t inParamId) const
{
    const uint32_t slot = SlotOfParamId(inParamId);
    if (slot >= kControllerSlotCount || inParamId == kNoParamId)
        return nullptr;
    return mController.mOwnDescriptors.Find(mController.GetSlotInstrument(slot),
                                            LocalParamId(inParamId));
}

// Each set has its own reserved tables, because the instrument being loaded need not give a
// reserved name the id it has in the live one. The calling thread decides which set answers, so an
// id fetched on the loader thread should not be kept for use on the message thread.
std::optional<uint32_t> ControllerParams::GetKnownParamId(uint32_t inPosition,
                                                          uint32_t inSlot) const
{
    return mController.mReservedTables[IsAlternateSetForThisThread() ? 1 : 0].Known(inPosition,
                                                                                    inSlot);
}

std::optional<uint32_t> ControllerParams::GetReservedVstParamId(uint32_t inPosition,
                                                                uint32_t inSlot) const
{
    return mController.mReservedTables[IsAlternateSetForThisThread() ? 1 : 0].Vst(inPosition,
                                                                                  inSlot);
}

std::optional<uint32_t> ControllerParams::GetReservedInternalId(uint32_t inPosition,
                                                                uint32_t inSlot) const
{
    return mController.mReservedTables[IsAlternateSetForThisThread() ? 1 : 0].Internal(inPosition,
                                                                                       inSlot);
}

// The table is flat, one row per name: entry e of row p lies at p * kMidiControllerEntriesPerName
// + e. Both indices are checked, since an entry past the end of its row would otherwise read the
// first entry of the next name.
std::optional<uint32_t> ControllerParams::GetMidiControllerParamEntry(uint32_t inNamePosition,
                                                                      uint32_t inEntry) const
{
    if (inNamePosition >= kMidiControllerParamNameCount || inEntry >= kMidiControllerEntriesPerName)
        return std::nullopt;
    return mController.mReservedTables[IsAlternateSetForThisThread() ? 1 : 0]
        .mMidiControllers[inNamePosition * kMidiControllerEntriesPerName + inEntry];
}

std::optional<uint32_t> ControllerParams::GetReservedParamId(uint32_t inIndex,
                                                             uint32_t inSlot) const
{
    return GetKnownParamId(inIndex, inSlot);
}

std::optional<uint32_t> ControllerParams::GetReservedHostParamId(uint32_t inIndex,
                                                                 uint32_t inSlot) const
{
    return GetReservedVstParamId(inIndex, inSlot);
}

std::optional<uint32_t> ControllerParams::GetReservedInternalParamId(uint32_t inIndex,
                                                                     uint32_t inSlot) const
{
    return GetReservedInternalId(inIndex, inSlot);
}

// Null tells that the reserved name has no id in this slot. An id that exists but has no object
// still throws, through GetParamInterface.
ParamInterface* ControllerParams::GetReservedParam(uint32_t inIndex, uint32_t inSlot)
{
    const auto id = GetKnownParamId(inIndex, inSlot);
    return id ? &mController.GetParamInterface(*id) : nullptr;
}

// For code that cannot go on without the parameter: a missing id throws here instead of giving
// null. The index is compared with the name count before the name is read, because this path also
// serves positions outside the table.
ParamInterface& ControllerParams::GetReservedInternalParam(uint32_t inIndex, uint32_t inSlot)
{
    const auto id = GetReservedInternalId(inIndex, inSlot);
    if (!id)
        throw std::out_of_range(
            std::string("ParamInterface for reserved internal ") +
            (inIndex < kReservedInternalParamCount ? kReservedInternalParamNames[inIndex] : "?") +
            " not found");
    return mController.GetParamInterface(*id);
}

ParamInterface& ControllerParams::GetReservedVstParamInterface(uint32_t inPosition, uint32_t inSlot)
{
    const auto id = GetReservedVstParamId(inPosition, inSlot);
    if (!id)
        throw std::out_of_range(
            std::string("ParamInterface for reserved vst ") +
            (inPosition < kReservedVstParamCount ? kReservedVstParamNames[inPosition] : "?") +
            " not found");
    return mController.GetParamInterface(*id);
}

// Answers false when the slot's instrument lacks the parameter, so a listener can try optional
// parameters without catching anything. An id that is reserved but has no object still throws in
// RegisterController.
bool ControllerParams::AddReservedInternalParamListener(uint32_t inIndex, uint32_t inSlot,
                                                        IParamListener& inListener)
{
    const auto id = GetReservedInternalId(inIndex, inSlot);
    if (!id)
        return false;
    mController.RegisterController(*id, inListener);
    return true;
}

bool ControllerParams::RemoveReservedInternalParamListener(uint32_t inIndex, uint32_t inSlot,
                                                           IParamListener& inListener)
{
    const auto id = GetReservedInternalId(inIndex, inSlot);
    if (!id)
        return false;
    mController.UnregisterController(static_cast<int32_t>(*id), inListener);
    return true;
}

// The parameter is looked up first, so an unknown id throws before the notifier is touched. The
// listener joins the set that this thread sees; AddParamListener and ChangeRegisteredController
// pass false and so use the live set.
ParamInterface& ControllerParams::RegisterController(uint32_t inParamId, IParamListener& inListener)
{
    ParamInterface& param = mController.GetParamInterface(inParamId);
    mController.mNotifier.AddListener(inParamId, &inListener, IsAlternateSetForThisThread());
    return param;
}

void ControllerParams::RemoveParamListenerById(uint32_t inParamId, IParamListener& inListener)
{
    mController.UnregisterController(static_cast<int32_t>(inParamId), inListener);
}

// An id of -1 belongs to a listener without a parameter and is ignored. The notifier is asked to
// remove the listener while the parameter still exists; otherwise the id is logged, together with
// its index, which is the id with the internal bit cleared.
void ControllerParams::UnregisterController(int32_t inParamId, IParamListener& inListener)
{
    if (inParamId == -1)
        return;
    const auto id = static_cast<uint32_t>(inParamId);
    const SlotData data = mController.GetSlotContextOfParam(id);
    if (FindParamInSlotQuiet(data, id))
    {
        mController.mNotifier.RemoveListener(id, &inListener);
        return;
    }
    TLOG_AT(kInternalCategory, eLogError,
            "\n[LOG] ## inParamId = " << inParamId
                                      << "\n[LOG] ## InternalParamIds::GetParamIndex(inParamId) = "
                                      << (id & ~kInternalParamBit));
}

// Moves a listener from one parameter to another, with -1 for none on either side: (-1, 12) just
// adds it to 12 and (12, -1) just removes it. The new id is registered without a check that an
// object exists for it.
void ControllerParams::ChangeRegisteredController(IParamListener& inListener, int32_t inOldId,
                                                  int32_t inNewId)
{
    if (inOldId != -1)
    {
        const auto id = static_cast<uint32_t>(inOldId);
        if (FindParamInSlotQuiet(mController.GetSlotContextOfParam(id), id))
            mController.mNotifier.RemoveListener(id, &inListener);
        else
            TLOG_AT(kInternalCategory, eLogError,
                    "\n[LOG] ## inOldParamId = "
                        << inOldId << "\n[LOG] ## InternalParamIds::GetParamIndex(inOldParamId) = "
                        << (id & ~kInternalParamBit));
    }
    if (inNewId != -1)
        mController.mNotifier.AddListener(static_cast<uint32_t>(inNewId), &inListener, false);
}

// Registers the listener on the live set and returns the change source that the control is to use
// for its edits. A fresh code is handed out even when inParamId is -1 and nothing was registered.
uint32_t ControllerParams::AddParamListener(int32_t inParamId, IParamListener& inListener)
{
    if (inParamId != -1)
        mController.mNotifier.AddListener(static_cast<uint32_t>(inParamId), &inListener, false);
    // A private code, like the actions' own: a control's edits must never pass for the host's
    // automation, a silent store or any other shared source, nor for another control's.
    return mController.mNextPrivateChangeSource++;
}

// An empty text restores the descriptor's display name. The result is compared with the current
// name before it is stored, so setting the same text again does not make the host re-read its
// titles.
void ControllerParams::SetParamDisplayText(uint32_t inParamId, const std::string& inText)
{
    if (inParamId == kNoParamId)
        return;
    BaseParameter* param =
        FindParamInSlotQuiet(mController.GetSlotContextOfParam(inParamId), inParamId);
    if (!param)
        return;
    const std::string name =
        inText.empty() ? mController.GetDescriptor(inParamId).mDisplayName : inText;
    if (name == param->GetName())
        return;
    param->SetName(name);
    // A host restart is worth its cost just for parameters the host can see, once the controller
    // is initialised. It is held back during a preset load, where each renamed parameter would
    // otherwise ask for a restart of its own.
    if (!IsInternalParamId(inParamId) && SlotOfParamId(inParamId) == 0 &&
        mController.mInitialized.load() && !IsLoadingPreset() && mController.componentHandler)
        mController.RestartComponent(Vst::kParamTitlesChanged);
}

void ControllerParams::SetParamName(uint32_t inParamId, const std::string& inName)
{
    mController.SetParamDisplayText(inParamId, inName);
}

void ControllerParams::SetParamUnits(uint32_t inParamId, const std::string& inUnits)
{
    mController.SetParamUnit(inParamId, inUnits);
}

void ControllerParams::SetParamUnit(uint32_t inParamId, const std::string& inUnit)
{
    // The shared table serves every instance of the process: the change goes to this
    // instance's copy, which its parameter objects and readers then use.
    std::lock_guard<std::mutex> lock(mController.mParamContainerMutex);
    // An empty slot, an invalid id or an index outside the instrument's table gives null, and the
    // change is then dropped without a message.
    if (ParameterDescriptor* own = OwnDescriptor(inParamId))
        own->mUnit = inUnit;
}

// The cast limits this to VstParam objects. It gives null for an object of another type and for a
// missing parameter, and the call then does nothing.
void ControllerParams::SetParamDefaultValue(uint32_t inParamId, float inNormalized)
{
    if (auto* vst = dynamic_cast<VstParam*>(
            FindParamInSlotQuiet(mController.GetSlotContextOfParam(inParamId), inParamId)))
        vst->SetHostDefault(static_cast<double>(inNormalized));
}

// Holds the same lock as the host's text and plain-value queries, so none of them converts a value
// while the mapping is being replaced.
void ControllerParams::SetParamMapping(uint32_t inParamId,
                                       const MappingTools::ValueMapping& inMapping)
{
    std::lock_guard<std::mutex> lock(mController.mParamContainerMutex);
    if (ParameterDescriptor* own = OwnDescriptor(inParamId))
        own->mMapping = inMapping;
}

// Copy on first change: the shared row is copied for this instance once, and later calls return
// that copy. Both callers here already hold mParamContainerMutex when mLoadingSetMutex is taken
// below. New code that needs both must take them in this order, or two threads could block each
// other.
ParameterDescriptor* ControllerParams::OwnDescriptor(uint32_t inParamId)
{
    const uint32_t slot = SlotOfParamId(inParamId);
    if (inParamId == kNoParamId || slot >= kControllerSlotCount)
        return nullptr;
    const uint32_t instrument = mController.GetSlotInstrument(slot);
    const InstrumentParamDesc* table = mController.GetInstrumentTable(instrument);
    if (!table)
        return nullptr;
    const uint32_t local = LocalParamId(inParamId);
    // Internal and host descriptors lie in separate tables that both count from 0, so the index is
    // the local id without its internal bit.
    const size_t index = local & ~kInternalParamBit;
    const auto& row = IsInternalParamId(local) ? table->GetInternalParamDescriptors()
                                               : table->GetVstParamDescriptors();
    if (index >= row.size())
        return nullptr;
    // Held while the copy is made and referred to: the loading set, built on first use by
    // whichever thread needs it, is then either built from the copy or already there.
    std::lock_guard<std::mutex> pending(mController.mLoadingSetMutex);
    bool made = false;
    ParameterDescriptor& own = mController.mOwnDescriptors.Own(instrument, local, row[index], made);
    // Objects need redirecting just once. On later calls they already refer to the copy, and
    // editing the copy is enough.
    if (made)
    {
        // Every object built from the table's descriptor in either set reads the copy from
        // now on.
        for (const bool alternate : {false, true})
        {
            ParamSlot& record = mController.mSlots[alternate ? 1 : 0][slot];
            // A record that runs another instrument holds no object made from this row. The
            // loading slot 0 is passed over while it is still pending, because it will be built
            // from the copy.
            if (record.mInstrumentId != instrument ||
                (alternate && slot == 0 &&
                 mController.mLoadingSetPending.load(std::memory_order_acquire)))
                continue;
            const SlotData data{&record,
                                alternate ? &mController.mAlternateParameters
                                          : &mController.mHostParameters,
                                &mController.mNotifier, slot, alternate};
            if (BaseParameter* param = FindParamInSlotQuiet(data, inParamId))
                param->ReferTo(own);
        }
    }
    return &own;
}

// Writes to the process-wide table and not to this instance's copy, so other instances that run
// the same instrument see the link too.
void ControllerParams::SetReverseLinkMaster(uint32_t inParamId, uint32_t inMasterId)
{
    const uint32_t slot = SlotOfParamId(inParamId);
    if (inParamId == kNoParamId || slot >= kControllerSlotCount)
        return;
    if (InstrumentParamDesc* table = FindInstrumentParamDescForSlot(slot))
        if (ParameterDescriptor* descriptor = table->GetMutableDescriptor(LocalParamId(inParamId)))
            descriptor->mReverseLinkParamId = static_cast<int32_t>(inMasterId);
}

InstrumentParamDesc* ControllerParams::FindInstrumentParamDescForSlot(uint32_t inSlot)
{
    const uint32_t instrument = mController.GetSlotInstrument(inSlot);
    return instrument != 0 ? InstrumentParamDescArray::Get().Find(instrument) : nullptr;
}

// The assign parameter goes to 0 before the selection is cleared, so a listener of the selection
// already finds assigning switched off. Either reserved parameter may be absent from the main
// instrument, and its step is then skipped.
void ControllerParams::SwitchOffMidiLearn()
{
    if (const auto assign = GetReservedInternalId(2, 0))
        mController.SetParamValue(ChangeSource::kProgram, *assign, ParamValue(0.f));
    mController.ClearMidiLearnSelection();
}

void ControllerParams::ClearMidiLearnSelection()
{
    if (const auto selected = GetReservedInternalId(3, 0))
        mController.SetParamValue(ChangeSource::kProgram, *selected, ParamValue(-1.f));
}

// Returns false for internal, invalid and unknown ids, and leaves the three outputs untouched
// then.
bool ControllerParams::GetVstParamInfo(uint32_t inParamId, bool& outDiscrete,
                                       uint32_t& outItemCount, std::string& outName)
{
    if (inParamId == kNoParamId || IsInternalParamId(inParamId))
        return false;
    const BaseParameter* param =
        FindParamInSlotQuiet(mController.GetSlotContextOfParam(inParamId), inParamId);
    if (!param)
        return false;
    outDiscrete = param->IsDiscrete();
    outItemCount = static_cast<uint32_t>(param->GetItemCount());
    outName = param->GetName();
    return true;
}

// The instrument's table turns the name into a local id, and the slot is added to it just to find
// the object. outParam may come back null although a descriptor is returned, when the slot has no
// object for the parameter. It is left untouched when the name is not found, so initialise it.
const ParameterDescriptor* ControllerParams::FindDescriptorByName(const std::string& inName,
                                                                  uint32_t inSlot,
                                                                  BaseParameter** outParam)
{
    if (inSlot >= kControllerSlotCount)
        return nullptr;
    const InstrumentParamDesc* table =
        mController.GetInstrumentTable(mController.GetSlotInstrument(inSlot));
    if (!table)
        return nullptr;
    const auto [local, found] = table->GetParamIdFromName(inName);
    if (!found)
        return nullptr;
    if (outParam)
    {
        const uint32_t id = GlobalParamId(inSlot, local);
        *outParam = FindParamInSlotQuiet(mController.GetSlotContext(inSlot), id);
    }
    // Prefers this instance's copy, as GetDescriptor does; the flag and default queries below
    // would otherwise miss a change made to it.
    if (const ParameterDescriptor* own =
            mController.mOwnDescriptors.Find(mController.GetSlotInstrument(inSlot), local))
        return own;
    return &table->GetDescriptor(local);
}

bool ControllerParams::HasParamNamed(const std::string& inName, uint32_t inSlot)
{
    return FindDescriptorByName(inName, inSlot, nullptr) != nullptr;
}

bool ControllerParams::IsParamOptimizeSave(const std::string& inName, uint32_t inSlot,
                                           float& outDefault)
{
    const ParameterDescriptor* descriptor = FindDescriptorByName(inName, inSlot, nullptr);
    return DescriptorTest(descriptor, descriptor && descriptor->HasFlag(kParamOptimizeSave),
                          outDefault);
}

bool ControllerParams::IsParamSavedInState(const std::string& inName, uint32_t inSlot,
                                           float& outDefault)
{
    const ParameterDescriptor* descriptor = FindDescriptorByName(inName, inSlot, nullptr);
    return DescriptorTest(descriptor, descriptor && descriptor->HasFlag(kParamSavedInState),
                          outDefault);
}

// A parameter that carries both flags answers false here although it can end up in a preset,
// because its saving then depends on the macro condition. outDefault is still filled for it.
bool ControllerParams::IsParamSavedInPresetUnlessMacro(const std::string& inName, uint32_t inSlot,
                                                       float& outDefault)
{
    const ParameterDescriptor* descriptor = FindDescriptorByName(inName, inSlot, nullptr);
    const bool result = descriptor && descriptor->HasFlag(kParamSavedInPreset) &&
                        !descriptor->HasFlag(kParamSavedInPresetIfUserChangeMacro);
    return DescriptorTest(descriptor, result, outDefault);
}

bool ControllerParams::IsParamResetOnLoad(const std::string& inName, uint32_t inSlot)
{
    const ParameterDescriptor* descriptor = FindDescriptorByName(inName, inSlot, nullptr);
    return descriptor && descriptor->HasFlag(kParamResetOnLoad);
}

int32 ControllerParams::getParameterCount()
{
    return GuardHostCall<int32>("getParameterCount", 0,
                                [&]() -> int32
                                {
                                    std::lock_guard<std::mutex> lock(
                                        mController.mParamContainerMutex);
                                    return mController.mHostParameters.Count();
                                });
}

tresult ControllerParams::getParameterInfo(int32 inIndex, Vst::ParameterInfo& outInfo)
{
    return GuardHostCall<tresult>(
        "getParameterInfo", kResultFalse,
        [&]() -> tresult
        {
            std::lock_guard<std::mutex> lock(mController.mParamContainerMutex);
            // At takes a position in the list, whereas the text and conversion calls below pass a
            // parameter id to Find.
            const VstParam* param = mController.mHostParameters.At(inIndex);
            if (!param)
                return kResultFalse;
            param->GetInfo(outInfo);
            return kResultOk;
        });
}

// Copies the fields out under one lock, so the caller can walk the list later without holding it.
// The lock also covers both Count and At: no entry can vanish between the loop's bound and the
// dereference.
std::vector<IBaseController::HostParamSummary> ControllerParams::GetHostParamSummaries() const
{
    std::lock_guard<std::mutex> lock(mController.mParamContainerMutex);
    std::vector<IBaseController::HostParamSummary> summaries;
    summaries.reserve(static_cast<size_t>(mController.mHostParameters.Count()));
    for (int32 i = 0; i < mController.mHostParameters.Count(); ++i)
    {
        const VstParam& param = *mController.mHostParameters.At(i);
        summaries.push_back({param.GetId(), param.GetHostFlags(), param.GetUnitId()});
    }
    return summaries;
}

// Takes the lock once for the whole batch. Results keep the order of inIds, and an unknown id
// leaves 0.0 in its place, so {3, unknown, 5} still gives three values with the third belonging to
// id 5.
std::vector<double>
ControllerParams::ReadHostParamsNormalized(const std::vector<uint32_t>& inIds) const
{
    std::vector<double> values(inIds.size(), 0.0);
    std::lock_guard<std::mutex> lock(mController.mParamContainerMutex);
    for (size_t i = 0; i < inIds.size(); ++i)
        values[i] = StoredNormalized(mController.mHostParameters, inIds[i]);
    return values;
}

tresult ControllerParams::getParamStringByValue(Vst::ParamID inId, Vst::ParamValue inValue,
                                                Vst::String128 outText)
{
    return GuardHostCall<tresult>("getParamStringByValue", kResultFalse,
                                  [&]() -> tresult
                                  {
                                      // A host's text query is a call on its UI thread.
                                      ControllerMessageThread::DeliverHostCalls();
                                      // Locked after the delivery above and not before it: the
                                      // work delivered there may need this mutex itself, and a
                                      // std::mutex cannot be locked twice by one thread.
                                      std::lock_guard<std::mutex> lock(
                                          mController.mParamContainerMutex);
                                      if (!outText)
                                          return kInvalidArgument;
                                      VstParam* param = mController.mHostParameters.Find(inId);
                                      if (!param)
                                          return kResultFalse;
                                      param->toString(inValue, outText);
                                      return kResultOk;
                                  });
}

tresult ControllerParams::getParamValueByString(Vst::ParamID inId, Vst::TChar* inText,
                                                Vst::ParamValue& outValue)
{
    return GuardHostCall<tresult>(
        "getParamValueByString", kResultFalse,
        [&]() -> tresult
        {
            // A host's text query is a call on its UI thread.
            ControllerMessageThread::DeliverHostCalls();
            std::lock_guard<std::mutex> lock(mController.mParamContainerMutex);
            VstParam* param = mController.mHostParameters.Find(inId);
            if (!param || !inText)
                return kResultFalse;
            // Text that the parameter cannot read gives the same kResultFalse as an unknown id.
            return param->fromString(inText, outValue) ? kResultOk : kResultFalse;
        });
}

// An unknown id returns its input unchanged: 0.25 stays 0.25. plainParamToNormalized does
// likewise, so a round trip through both also leaves such a value as it was.
Vst::ParamValue ControllerParams::normalizedParamToPlain(Vst::ParamID inId, Vst::ParamValue inValue)
{
    return GuardHostCall<Vst::ParamValue>(
        "normalizedParamToPlain", inValue,
        [&]() -> Vst::ParamValue
        {
            std::lock_guard<std::mutex> lock(mController.mParamContainerMutex);
            VstParam* param = mController.mHostParameters.Find(inId);
            return param ? param->toPlain(inValue) : inValue;
        });
}

Vst::ParamValue ControllerParams::plainParamToNormalized(Vst::ParamID inId, Vst::ParamValue inValue)
{
    return GuardHostCall<Vst::ParamValue>(
        "plainParamToNormalized", inValue,
        [&]() -> Vst::ParamValue
        {
            std::lock_guard<std::mutex> lock(mController.mParamContainerMutex);
            VstParam* param = mController.mHostParameters.Find(inId);
            return param ? param->toNormalized(inValue) : inValue;
        });
}

Vst::ParamValue ControllerParams::getParamNormalized(Vst::ParamID inId)
{
    // Answered on the caller's thread under the container's lock: a host may read while our
    // message thread is busy, and must get the stored value, never a stand-in.
    return ReadParamNormalized(inId);
}

Vst::ParamValue ControllerParams::ReadParamNormalized(Vst::ParamID inId) const
{
    return GuardHostCall<Vst::ParamValue>(
        "getParamNormalized", 0.0,
        [&]() -> Vst::ParamValue
        {
            std::lock_guard<std::mutex> lock(mController.mParamContainerMutex);
            return StoredNormalized(mController.mHostParameters, inId);
        });
}

tresult ControllerParams::getUnitInfo(int32 inUnitIndex, Vst::UnitInfo& outInfo)
{
    return GuardHostCall<tresult>(
        "getUnitInfo", kResultFalse,
        [&]() -> tresult
        {
            return mController.mUnits.Info(inUnitIndex, outInfo);
        });
}

tresult ControllerParams::getProgramListInfo(int32 inListIndex, Vst::ProgramListInfo& outInfo)
{
    return GuardHostCall<tresult>(
        "getProgramListInfo", kResultFalse,
        [&]() -> tresult
        {
            if (inListIndex < 0 ||
                static_cast<size_t>(inListIndex) >= mController.programLists.size())
                return kResultFalse;
            return mController.EditControllerEx1::getProgramListInfo(inListIndex, outInfo);
        });
}

tresult ControllerParams::getUnitByBus(Vst::MediaType inType, Vst::BusDirection inDirection,
                                       int32 inBusIndex, int32 inChannel, Vst::UnitID& outUnitId)
{
    return UnitOfEventChannel(inType, inDirection, inBusIndex, inChannel, outUnitId);
}

bool ControllerParams::IsOnMessageThread() const
{
    return mController.IsMessageThreadHook();
}

// Any one sign is enough: a live slot marked as loading, the flag that NotifySlotParameters lowers
// after the restoring broadcast, the start-up mark, or the preset manager's own state. While this
// holds, title restarts are held back and changes do not mark the preset as edited.
bool ControllerParams::IsLoadingPreset() const
{
    for (const ParamSlot& slot : mController.mSlots[0])
        if (slot.mLoading)
            return true;
    if (mController.mPresetLoadingFlag || mController.mStartupLoadMark)
        return true;
    return mController.mPresetManager && mController.mPresetManager->IsPresetLoading();
}

// The flag sits in the live slot 0 but counts for all slots: while it is set, MarkPresetEdited
// leaves the preset unmarked, also for changes of part parameters.
void ControllerParams::SetSlotBusy(bool inBusy)
{
    mController.mSlots[0][0].mBusy.store(inBusy);
}

bool ControllerParams::SetParamValue(uint32_t inOrigin, uint32_t inParamId,
                                     const ParamValue& inValue)
{
    return SetParamValueOrPost(kMessageSetParamValue, inOrigin, inParamId, inValue);
}

bool ControllerParams::SetParamValueIfChanged(uint32_t inOrigin, uint32_t inParamId,
                                              const ParamValue& inValue)
{
    return SetParamValueOrPost(kMessageSetParamValueIfChanged, inOrigin, inParamId, inValue);
}

// Off the message thread, true means that the edit was posted and not that it was accepted. The
// checks below run later, when RunControllerMessage brings the message back in on the message
// thread.
bool ControllerParams::SetParamValueOrPost(ControllerMessageKind inKind, uint32_t inOrigin,
                                           uint32_t inParamId, const ParamValue& inValue)
{
    const bool onlyIfChanged = inKind == kMessageSetParamValueIfChanged;
    if (!IsOnMessageThread())
    {
        mController.PostMessageToMessageQueue(
            onlyIfChanged ? ControllerMessage::SetParamValueIfChanged(inOrigin, inParamId, inValue)
                          : ControllerMessage::SetParamValue(inOrigin, inParamId, inValue));
        return true;
    }
    const uint32_t slot = SlotOfParamId(inParamId);
    if (inParamId == kNoParamId || slot >= kControllerSlotCount)
        return false;
    // Names set 0 outright, so an edit goes to the live parameters whatever set the thread's
    // context would give.
    SlotData data{&mController.mSlots[0][slot], &mController.mHostParameters,
                  &mController.mNotifier, slot, false};
    BaseParameter* param = FindParamInSlot(data, inParamId);
    if (!param)
        return false;
    if (onlyIfChanged)
    {
        // A value of the wrong kind is refused before the comparison. An equal value counts as
        // success although no listener runs, so true does not prove that anything was stored.
        if (param->GetValue().IsFloat() != inValue.IsFloat())
            return false;
        if (param->GetValue() == inValue)
            return true;
    }
    return RunEditWithinDepth(inOrigin, inParamId, inValue, *param, slot);
}

bool ControllerParams::SetParamValueFromAnyThread(uint32_t inOrigin, uint32_t inParamId,
                                                  const ParamValue& inValue)
{
    return SetParamValueIfChanged(inOrigin, inParamId, inValue);
}

// Listeners that set parameters form chains; a cycle among them would recurse until the stack
// ends. Past the bound the edit is refused and logged once per chain.
bool ControllerParams::RunEditWithinDepth(uint32_t inChangeSource, uint32_t inParamId,
                                          const ParamValue& inValue, BaseParameter& ioParam,
                                          uint32_t inSlot)
{
    // Depth 0 means that a new chain starts, so its count starts again. Two bounds are needed: the
    // depth limits nesting, while the count limits a chain that branches. With two edits made from
    // each edit, level 20 alone would hold about a million of them (2^20 = 1048576).
    if (mEditDepth == 0)
        mChainEdits = 0;
    if (mEditDepth >= BaseController::kMaxEditDepth ||
        ++mChainEdits > BaseController::kMaxChainEdits)
    {
        if (mRefusedDeepEdits++ == 0 || mEditDepth == BaseController::kMaxEditDepth)
            TLOG(kParamsLogCategory, eLogError,
                 "edit of " << inParamId << " (" << ioParam.GetName()
                            << ") refused: parameter listeners set each other without end");
        return false;
    }
    // The depth is raised as the scope is built, before PerformEdit runs, and lowered on every way
    // out, exceptions included. A throwing listener would otherwise leave the depth raised, and
    // later edits would be refused for no reason.
    struct DepthScope
    {
        int32_t& mDepth;
        ~DepthScope() { --mDepth; }
    } scope{++mEditDepth};
    return PerformEdit(inChangeSource, inParamId, inValue, &ioParam, inSlot);
}

// The order of the tests forms the rule. Nothing is recorded while an undo is being applied, or
// undoing would record itself. The parameter must be saved in presets or be a sample path. Engine
// changes and sources above kCompleteEdit, treated as the user interface's, count unless a flag
// opts out. Of the remaining sources, just the three at the end count.
bool ControllerParams::IsUndoableChange(uint32_t inChangeSource,
                                        const ParameterDescriptor& inDescriptor) const
{
    if (!mController.mUndoSystem.IsEnabled() || mController.mUndoSystem.IsApplying())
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

// inForce overrides the verdict of IsUndoableChange. The other tests in RecordUndo still apply, so
// an equal value or a disabled undo system records nothing.
void ControllerParams::RecordParamChange(uint32_t inOrigin, uint32_t inParamId,
                                         const ParamValue& inNewValue, bool inForce)
{
    if (inParamId == kNoParamId)
        return;
    RecordUndo(inOrigin, inParamId, inNewValue, inForce, mController.GetDescriptor(inParamId));
}

// Must run before the new value is stored, because the old one is read from the parameter object;
// PerformEdit calls it ahead of StoreEditValue for that reason.
void ControllerParams::RecordUndo(uint32_t inChangeSource, uint32_t inParamId,
                                  const ParamValue& inNewValue, bool inForce,
                                  const ParameterDescriptor& inDescriptor)
{
    if (mController.mTerminating.load() || !mController.mUndoSystem.IsEnabled() ||
        inChangeSource == ChangeSource::kNotifyOnly || inDescriptor.mName.empty())
        return;
    // What a host-automated source drives moves with the automation: no edit of its own.
    if (inChangeSource == ChangeSource::kHostAutomation)
    {
        // Say source 5 drives parameter 40. Automating 5 puts 40 into the skip set, and the change
        // of 40 that follows takes it out again and returns without a record. If no such change
        // comes, EndAutomationSkips removes the entry when the edit of 5 ends.
        const int32_t driven = SourceTargetOf(inParamId);
        if (driven != -1)
            mMacroSkipSet.insert(static_cast<uint32_t>(driven));
    }
    else if (mMacroSkipSet.erase(inParamId) != 0)
    {
        return;
    }
    // Asked for every change: it may open or close a grouped transaction on its own.
    const bool groupAllows =
        mController.GroupSpecialUndoChanges(inChangeSource, inParamId, inNewValue);
    BaseParameter* param =
        FindParamInSlotQuiet(mController.GetSlotContextOfParam(inParamId), inParamId);
    if (!param)
        return;
    ParamValue old = param->GetValue();
    // A preset parameter's stored value may be a macro's total; the change starts from the value
    // last set for the name.
    if (inDescriptor.HasFlag(kParamSavedInPreset))
        if (std::optional<ParamValue> remembered =
                mController.mUndoSystem.ExchangeRememberedValue(inDescriptor.mName, inNewValue))
            old = std::move(*remembered);
    // The remembered value has been exchanged by now, so a change refused here still moves the
    // starting point of the next one. With 0.2 remembered, 0.5 from a source that is not undoable
    // and then 0.7 from the user records 0.5 to 0.7, and not 0.2 to 0.7.
    if (!groupAllows || old == inNewValue ||
        !(inForce || IsUndoableChange(inChangeSource, inDescriptor)))
        return;
    mController.mUndoSystem.AddChange(
        std::make_unique<ParameterUndoableChange>(inParamId, old, inNewValue, mController));
}

// Sends the value held by the parameter object and not one passed in, so it has to follow
// StoreEditValue. Without a component handler nothing is sent and the answer is false.
bool ControllerParams::HostPerformEdit(uint32_t inParamId, const BaseParameter& inParam,
                                       const ParameterDescriptor& inDescriptor)
{
    TLOG(kParamsLogCategory, eLogNotice,
         "[performEdit] " << inParamId << " " << inDescriptor.mName);
    if (!mController.componentHandler)
        return false;
    const tresult result =
        mController.performEdit(inParamId, static_cast<double>(inParam.GetNormalizedValue()));
    if (result != kResultOk && !mController.mStartupLoadMark)
        TLOG(kParamsMessageCategory, eLogWarning,
             "could not send vst param perform edit : id " << inParamId << " name "
                                                           << inDescriptor.mName << " value "
                                                           << inParam.GetNormalizedValue());
    return result == kResultOk;
}

bool ControllerParams::IsMacroDestination(uint32_t inParamId) const
{
    if (!mController.mParamMappingMgr)
        return false;
    MacroDestinationList list;
    try
    {
        mController.mParamMappingMgr->GetMacroDestinationsForParam(static_cast<int32_t>(inParamId),
                                                                   list);
    }
    catch (const std::exception&)
    {
        return true; // more destinations than a list holds: driven all the same
    }
    return !list.Empty();
}

// -1 means that no parameter is driven. A missing mapping manager and kNoParamId give the same
// answer, so callers need a single test.
int32_t ControllerParams::SourceTargetOf(uint32_t inParamId) const
{
    if (!mController.mParamMappingMgr || inParamId == kNoParamId)
        return -1;
    return mController.mParamMappingMgr->ResolveSourceTarget(static_cast<int32_t>(inParamId));
}

bool ControllerParams::IsPlainSourceParam(uint32_t inParamId) const
{
    return mController.mParamMappingMgr && inParamId != kNoParamId &&
           mController.mParamMappingMgr->IsPlainSource(static_cast<int32_t>(inParamId));
}

// The mapping manager follows the changes of the parameters that carry mapping roles.
void ControllerParams::RunMappingRoles(uint32_t inChangeSource, uint32_t inParamId,
                                       const ParamValue& inValue,
                                       const ParameterDescriptor& inDescriptor)
{
    ParamMappingMgr* mapping = mController.mParamMappingMgr.get();
    const uint32_t roles = inDescriptor.mMappingFlags;
    // While the manager restores or reloads, mapping parameters are written one after another.
    // Following each write would act on a mapping that is not complete yet.
    if (!mapping || roles == 0 || mapping->mStateRestoring || mapping->mReloadInProgress)
        return;
    const auto id = static_cast<int32_t>(inParamId);
    const auto code = static_cast<int32_t>(inChangeSource);
    // Handled before the float test below, which would drop a name, since it is not a number. The
    // roles are separate bits, so one change can pass several of these tests.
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
        // A base value is given to the manager, which owns the mapping around it. A total is
        // written straight to the destination as a nested edit with the same source, so it is
        // recorded and sent by the usual path. If a parameter carries both roles, the base role
        // wins.
        if ((roles & kMappingIsBaseValueParam) != 0)
            mapping->SetDestinationBaseValue(code, target, value);
        else
            mController.SetParamValue(inChangeSource, static_cast<uint32_t>(target),
                                      ParamValue(value));
    }
}

// The parameter a gesture on inParamId belongs to in the host's eyes.
uint32_t ControllerParams::ResolveGestureTarget(uint32_t inParamId) const
{
    // BeginEdit and EndEdit both ask here, so a gesture opened on a mapping's range control closes
    // on the same target, provided that the mapping has not changed in between. A parameter
    // without such a role, or whose target is -1, stands for itself.
    ParamMappingMgr* mapping = mController.mParamMappingMgr.get();
    if (!mapping || inParamId == kNoParamId)
        return inParamId;
    const auto id = static_cast<int32_t>(inParamId);
    const uint32_t roles = mController.GetDescriptor(inParamId).mMappingFlags;
    int32_t target = -1;
    if (mapping->IsPlainSource(id))
        target = mapping->ResolveSourceTarget(id);
    else if ((roles &
              (kMappingIsAmountEnvParam | kMappingIsMinValueParam | kMappingIsMaxValueParam)) != 0)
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
        // The loop runs to the end, so the last slot 0 macro in the list is chosen: with macros 3
        // and 7 listed in that order, the gesture goes to 7. If none is found, the part parameter
        // stays the target, and IsHostVisibleSlot0 then keeps the gesture from the host.
        for (const MacroDestination& driver : drivers)
            if (driver.mMacroParamId != -1 &&
                SlotOfParamId(static_cast<uint32_t>(driver.mMacroParamId)) == 0)
                target = driver.mMacroParamId;
    }
    return static_cast<uint32_t>(target);
}

// The polyphony limiter overrides the values of the parameters it binds.
ParamValue ControllerParams::LimitedValue(uint32_t inSlot, uint32_t inParamId,
                                          const ParamValue& inValue)
{
    // The first present entry bound to the id decides. SendEdit uses the result just for what it
    // pushes to the engine, so the parameter object keeps the value that was set. Data values pass
    // unchanged.
    if (!mController.mModifier || !inValue.IsFloat())
        return inValue;
    if (const PolyLimiterValues* limits =
            mController.GetParametersModifier().GetPolyLimiter(inSlot))
        for (const PolyLimiterValues::Entry& entry : limits->mEntries)
            if (entry.mPresent && entry.mParameterId == inParamId)
                return ParamValue(entry.mValue);
    return inValue;
}

// The order of the steps matters. Undo and the preset's edited mark both need the old value and so
// come before the store; derived changes and mapping roles follow it; the edit's own value is sent
// last. Dependent parameters are thus set before the host or engine hears of the one that moved
// them.
bool ControllerParams::PerformEdit(uint32_t inChangeSource, uint32_t inParamId,
                                   const ParamValue& inValue, BaseParameter* inParam,
                                   uint32_t inSlot)
{
    if (!inParam)
        return false;
    const bool completeEdit =
        inChangeSource == ChangeSource::kCompleteEdit && IsHostVisibleSlot0(inParamId);
    if (completeEdit && mController.componentHandler)
        mController.beginEdit(inParamId);

    const ParameterDescriptor& descriptor = mController.GetDescriptor(inParamId);
    // Loaded values and the framework's own writes are not edits, so the history is not asked
    // about them. For loaded ones StoreEditValue updates the remembered value instead.
    if (inChangeSource != ChangeSource::kSilent && inChangeSource != ChangeSource::kPresetLock &&
        inChangeSource != ChangeSource::kFramework)
        RecordUndo(inChangeSource, inParamId, inValue, false, descriptor);
    if (!CheckEditValue(inValue, descriptor))
        return false;
    // The caller's reference may point into the parameter itself, whose value the steps below
    // overwrite. The copy keeps the new value unchanged for all of them.
    const ParamValue value = inValue;
    if (TakeEngineProgramChange(inChangeSource, inParamId, value, descriptor))
        return true;

    // The host-automated parameter is marked while its edit and what it triggers run.
    struct AutomationScope
    {
        ControllerParams& mParams;
        uint32_t mChangeSource;
        int32_t mId;
        ~AutomationScope()
        {
            // The id is compared so that a nested edit does not clear the outer mark. With
            // parameter 5 marked, a nested automated edit of 9 leaves the mark alone when it ends,
            // and the end of 5's own edit resets it to -1.
            if (mChangeSource == ChangeSource::kHostAutomation && mParams.mParamIdAutomation == mId)
            {
                TLOG(kParamsLogCategory, eLogInfo, "Reset mParamIdAutomation to -1");
                mParams.mParamIdAutomation = -1;
            }
        }
    } automation{*this, inChangeSource, static_cast<int32_t>(inParamId)};
    // The scope object above already exists at this point, so the mark is cleared on each later
    // way out, a throwing listener included.
    MarkAutomatedParam(inChangeSource, inParamId);

    MarkPresetEdited(inChangeSource, inParamId, value, *inParam, descriptor, inSlot);
    StoreEditValue(inChangeSource, value, *inParam, descriptor);
    RunDerivedChanges(inChangeSource, inParamId, value, inSlot);
    SilenceOldMidiChannel(inChangeSource, inParamId);

    // The listeners have been told in StoreEditValue, and a notify-only change ends there: neither
    // the mapping manager nor the host nor the engine hears of it.
    if (inChangeSource == ChangeSource::kNotifyOnly)
        return false;
    if (inChangeSource != ChangeSource::kSilent && inChangeSource != ChangeSource::kPresetLock &&
        inChangeSource != ChangeSource::kFramework && inChangeSource != ChangeSource::kUndoable)
        RunMappingRoles(inChangeSource, inParamId, value, descriptor);
    EndAutomationSkips(inChangeSource, inParamId);
    SendEdit(inChangeSource, inParamId, *inParam, descriptor, inSlot);

    if (completeEdit && mController.componentHandler)
        mController.endEdit(inParamId);
    return true;
}

// The value must match the descriptor's kind, and its size unless the size may vary; nothing
// that is not a number reaches a parameter.
bool ControllerParams::CheckEditValue(const ParamValue& inValue,
                                      const ParameterDescriptor& inDescriptor) const
{
    const ParamValue& defaultValue = inDescriptor.mDefaultValue;
    if (inValue.IsFloat() != defaultValue.IsFloat())
    {
        TLOG(kParamsLogCategory, eLogError, "Invalid parameter type" << inDescriptor.mName);
        return false;
    }
    // Smaller data passes: with a default of 32 bytes, 16 bytes are accepted and 40 bytes need
    // kParamVariableSize.
    if (inValue.IsData() && inValue.GetSize() > defaultValue.GetSize() &&
        !inDescriptor.HasFlag(kParamVariableSize))
    {
        TLOG(kParamsLogCategory, eLogError,
             "parameter value size set (" << inValue.GetSize()
                                          << ") is bigger than the param data descriptor size ("
                                          << defaultValue.GetSize() << ")");
        return false;
    }
    // NaN and infinity are refused without a log line, unlike the two cases above.
    return !(inValue.IsFloat() && !std::isfinite(inValue.GetFloat()));
}

// In this host family a program-change parameter the engine sets is a program change.
bool ControllerParams::TakeEngineProgramChange(uint32_t inChangeSource, uint32_t inParamId,
                                               const ParamValue& inValue,
                                               const ParameterDescriptor& inDescriptor)
{
    // The hook comes last in the chain, so it runs just when the three tests before it hold. If it
    // takes the change, PerformEdit returns before the value is stored, and the parameter keeps
    // its old value.
    return mController.mHostFamily == kFamilyProTools &&
           (inDescriptor.mHostFlags & kHostProgramChange) != 0 &&
           inChangeSource == ChangeSource::kEngine &&
           mController.ProgramChangeHook(inParamId, inValue.GetFloat());
}

void ControllerParams::MarkAutomatedParam(uint32_t inChangeSource, uint32_t inParamId)
{
    // Testing for -1 keeps the outermost mark when automated edits nest. SendEdit compares this
    // mark with the parameter it is about to send.
    if (inChangeSource == ChangeSource::kHostAutomation && IsHostVisibleSlot0(inParamId) &&
        mParamIdAutomation == -1)
    {
        TLOG(kParamsLogCategory, eLogInfo, "Set mParamIdAutomation to " << inParamId);
        mParamIdAutomation = static_cast<int32_t>(inParamId);
    }
}

void ControllerParams::MarkPresetEdited(uint32_t inChangeSource, uint32_t inParamId,
                                        const ParamValue& inValue, const BaseParameter& inParam,
                                        const ParameterDescriptor& inDescriptor, uint32_t inSlot)
{
    // Has to run before the value is stored: the last test below compares the parameter's current
    // value with the new one, and after the store they would be equal and no change would mark the
    // preset.
    if (!mController.mPresetManager || inChangeSource == ChangeSource::kSilent ||
        inChangeSource == ChangeSource::kPresetLock || inChangeSource == ChangeSource::kFramework)
        return;
    bool mark = false;
    // Engine changes mark the preset just where the descriptor asks for it. Other sources mark it
    // for parameters that are saved somewhere, unless the descriptor opts out.
    if (inChangeSource == ChangeSource::kEngine)
        mark = inDescriptor.mUpdatePresetChangeFromEngine;
    else
        mark = (inDescriptor.mFlags &
                (kParamSavedInState | kParamSavedInPreset | kParamSavedInPrefFile)) != 0 &&
               !inDescriptor.HasFlag(kParamNotSetModified);
    // Mappings being reloaded rewrite their parameters; that is no edit of the preset.
    const bool mappingBusy =
        mController.mParamMappingMgr && mController.mParamMappingMgr->mReloadRunning;
    mark = mark && !IsLoadingPreset() && !mController.mStartupMappingMark &&
           !mController.mSlots[0][0].mBusy.load() && !mappingBusy && inParam.GetValue() != inValue;
    if (mark)
        mController.mPresetManager->NotifyPresetEdited(inParamId, static_cast<int32_t>(inSlot),
                                                       inDescriptor.mSingleId);
}

void ControllerParams::StoreEditValue(uint32_t inChangeSource, const ParamValue& inValue,
                                      BaseParameter& ioParam,
                                      const ParameterDescriptor& inDescriptor)
{
    const bool loaded =
        inChangeSource == ChangeSource::kSilent || inChangeSource == ChangeSource::kPresetLock;
    // Loaded values are where the next recorded change of a preset parameter starts.
    if (loaded && inDescriptor.HasFlag(kParamSavedInPreset) && !inDescriptor.mName.empty())
        mController.mUndoSystem.ExchangeRememberedValue(inDescriptor.mName, inValue);

    // Loaded values are stored without telling listeners; BroadcastSlotParameters tells them
    // later, once the whole load is in place. Other changes notify at once, even if the value is
    // the same as before.
    if (inChangeSource == ChangeSource::kNotifyOnly)
        ioParam.NotifyChange(inValue, inChangeSource);
    else if (loaded)
        ioParam.SetValue(inValue, inChangeSource, BaseParameter::kNeverNotify);
    else
        ioParam.SetValue(inValue, inChangeSource, BaseParameter::kAlwaysNotify);
}

void ControllerParams::RunDerivedChanges(uint32_t inChangeSource, uint32_t inParamId,
                                         const ParamValue& inValue, uint32_t inSlot)
{
    const bool mappingInProgress =
        mController.mParamMappingMgr && mController.mParamMappingMgr->mReloadInProgress;
    // MarkPartEdit stands last, so it is called just for a float change outside a mapping reload.
    // When it answers true, no derived changes are made.
    if (!inValue.IsFloat() || inChangeSource == ChangeSource::kNotifyOnly || mappingInProgress ||
        (mController.mHosts && mController.mHosts->MarkPartEdit(inParamId, inValue.GetFloat())))
        return;
    // Derived edits carry the source of the edit that caused them, so they are recorded, marked
    // and sent under the same rules. Each is a full edit of its own and counts towards the chain's
    // bounds.
    for (const auto& [id, derived] :
         mController.GetDerivedChanges(inSlot, inParamId, inValue.GetFloat()))
        mController.SetParamValue(inChangeSource, id, ParamValue(derived));
}

// A new MIDI channel first silences the old one.
void ControllerParams::SilenceOldMidiChannel(uint32_t inChangeSource, uint32_t inParamId)
{
    // Just the sources above kCompleteEdit go on, the ones IsUndoableChange treats as the user
    // interface's, so a channel restored by a preset does not cut the sound.
    if (inChangeSource <= ChangeSource::kCompleteEdit)
        return;
    const auto midiChannel = GetReservedInternalId(kReservedInternalMidiChannel, 0);
    const auto allSoundsOff = GetMidiControllerParamEntry(9, 0);
    if (!midiChannel || *midiChannel != inParamId || !allSoundsOff)
        return;
    // Raised and lowered again, so the parameter rests at 0 and the next channel change can raise
    // it anew. PerformEdit calls this ahead of SendEdit, so this edit has not yet sent the new
    // channel when the old one is silenced.
    mController.SetParamValue(ChangeSource::kProgram, *allSoundsOff, ParamValue(1.f));
    mController.SetParamValue(ChangeSource::kProgram, *allSoundsOff, ParamValue(0.f));
    // Keys held on the old channel would never hear their release.
    for (int32_t note = 0; note < 128; ++note)
        mController.PlayKeyboardNote(note, false, false);
}

// The automation's moves of what a host-automated source drives end with its edit.
void ControllerParams::EndAutomationSkips(uint32_t inChangeSource, uint32_t inParamId)
{
    if (inChangeSource != ChangeSource::kHostAutomation)
        return;
    // An entry that RecordUndo added and no change has used up must go now, or the user's next
    // edit of the driven parameter would be missing from the history.
    const int32_t driven = SourceTargetOf(inParamId);
    if (driven != -1)
        mMacroSkipSet.erase(static_cast<uint32_t>(driven));
}

// Decides whether a change travels on to the host or the engine. Initialisation and termination
// block the ordinary case, but the sample path test stands outside those parentheses, so a sample
// path travels whatever the source or the controller's state.
bool ControllerParams::ReportsEdit(uint32_t inChangeSource, uint32_t inParamId,
                                   const ParameterDescriptor& inDescriptor) const
{
    bool report =
        inChangeSource == ChangeSource::kProgram || inChangeSource > ChangeSource::kFramework;
    // This host family hears back MIDI-learned changes, and the pitch bend and modulation
    // wheel it moves itself though they are not automatable.
    if (mController.mHostFamily == kFamilyFruityLoops &&
        (inChangeSource == ChangeSource::kMidiLearned ||
         (inChangeSource == ChangeSource::kHostAutomation &&
          (inDescriptor.mHostFlags & kHostAutomatable) == 0 && IsPitchBendOrModWheel(inParamId))))
        report = true;
    return (report && mController.mInitialized.load() && !mController.mTerminating.load()) ||
           inDescriptor.HasFlag(kParamAudioSamplePath);
}

// Stores a preference and tells the host or the engine, as the change's source asks.
void ControllerParams::SendEdit(uint32_t inChangeSource, uint32_t inParamId,
                                const BaseParameter& inParam,
                                const ParameterDescriptor& inDescriptor, uint32_t inSlot)
{
    const bool reported = ReportsEdit(inChangeSource, inParamId, inDescriptor);
    // A change from the engine that is not reported goes on just far enough to store a preference:
    // the engine has the value already, but the preferences do not.
    if (!reported && inChangeSource != ChangeSource::kEngine)
        return;
    if (inDescriptor.HasFlag(kParamSavedInPrefFile) && mController.mInitialized.load())
        mController.SavePreferenceValues(inSlot, inParamId);
    if (!reported)
        return;
    // Internal parameters and those of the part slots are not the host's, so they go to the engine
    // directly, with the polyphony limits applied on the way.
    if (IsInternalParamId(inParamId) || inSlot != 0)
    {
        // A part parameter that a macro drives reaches the engine through the macro.
        if (inChangeSource <= ChangeSource::kCompleteEdit || inSlot == 0 ||
            !IsMacroDestination(inParamId))
        {
            const ParamValue limited = LimitedValue(inSlot, inParamId, inParam.GetValue());
            mController.PushToProcessor(inParamId, &limited);
        }
    }
    else if (mController.mHostFamily == kFamilyProTools && mParamIdAutomation != -1 &&
             mParamIdAutomation != static_cast<int32_t>(inParamId))
    {
        // Reached when an edit runs inside another parameter's automation, for example one that a
        // listener makes with kProgram. The engine gets the value directly, because no performEdit
        // may be sent for it here.
        TLOG(kParamsLogCategory, eLogWarning,
             "dont performEdit " << inParamId << " (" << inDescriptor.mName << ") during parameter "
                                 << mParamIdAutomation
                                 << " automation. Send directly to the processor.");
        mController.PushToProcessor(inParamId, &inParam.GetValue());
    }
    else if (!IsPlainSourceParam(inParamId))
    {
        // A plain source reaches the host through the parameter it drives.
        HostPerformEdit(inParamId, inParam, inDescriptor);
    }
}

// An empty table entry compares unequal to any id, so rows with fewer parameters than entries need
// no separate test.
bool ControllerParams::IsPitchBendOrModWheel(uint32_t inParamId) const
{
    // Rows of the MIDI-controller table: "VST3_PitchBend" and "VST3_CtrlModWheel".
    for (const uint32_t row : {0u, 6u})
        for (uint32_t entry = 0; entry < kMidiControllerEntriesPerName; ++entry)
            if (GetMidiControllerParamEntry(row, entry) == inParamId)
                return true;
    return false;
}

// A repeated begin on the parameter already being edited is not sent to the host again. The result
// does not speak of the host at all: it tells whether an undo gesture was opened.
bool ControllerParams::BeginEdit(uint32_t inOrigin, uint32_t inParamId)
{
    const uint32_t target = ResolveGestureTarget(inParamId);
    if (IsHostVisibleSlot0(target) && mEditedParamId != static_cast<int32_t>(target))
    {
        if (mEditedParamId != -1)
            TLOG(kParamsLogCategory, eLogError,
                 "[BeginEdit] Currently editing param "
                     << mEditedParamId << " while receiving another param " << target);
        mEditedParamId = static_cast<int32_t>(target);
        TLOG(kParamsLogCategory, eLogNotice, "[BeginEdit] " << target);
        if (mController.componentHandler)
            mController.beginEdit(target);
    }
    if (inParamId == kNoParamId)
        return false;
    // The host's gesture is on the resolved target, while the undo gesture is on the parameter
    // actually touched, since that is the one whose changes are recorded.
    const bool undoable = IsUndoableChange(inOrigin, mController.GetDescriptor(inParamId));
    if (undoable)
        mController.mUndoSystem.BeginGesture(inParamId);
    return undoable;
}

bool ControllerParams::EndEdit(uint32_t inOrigin, uint32_t inParamId)
{
    const uint32_t target = ResolveGestureTarget(inParamId);
    if (IsHostVisibleSlot0(target) && mEditedParamId != -1)
    {
        if (mEditedParamId != static_cast<int32_t>(target))
            TLOG(kParamsLogCategory, eLogError,
                 "[EndEdit] Trying to end parameter " << target << " while the edited parameter is "
                                                      << mEditedParamId);
        TLOG(kParamsLogCategory, eLogNotice, "[EndEdit] " << target);
        if (mController.componentHandler)
            mController.endEdit(target);
        // Cleared even after a mismatch, so the next BeginEdit does not find a gesture left over
        // from this one.
        mEditedParamId = -1;
    }
    // Called whether or not BeginEdit opened an undo gesture for this source. The removal comes
    // after the end, as a gesture without any recorded change would otherwise leave an undo step
    // that does nothing.
    mController.mUndoSystem.EndGesture(inParamId);
    mController.mUndoSystem.RemoveEmptyTransactions();
    return true;
}

void ControllerParams::PushToProcessor(uint32_t inParamId, const ParamValue* inValue)
{
    if (!inValue)
        return;
    const void* data = nullptr;
    uint32_t size = 0;
    // GetData hands out a pointer and not a copy, so inValue has to stay alive and unchanged until
    // the hook has returned.
    inValue->GetData(data, size);
    // Starts as false, so the log below can tell a processor that refused the data from one that
    // was not there to take it.
    bool available = false;
    const bool pushed = mController.PushParamDataHook(inParamId, data, size, available);
    if (pushed)
        return;
    const ParameterDescriptor& descriptor = mController.GetDescriptor(inParamId);
    if (available)
        TLOG(kParamsLogCategory, eLogError,
             "Processor: could not process internal paramdata (id:" << inParamId << ", name:"
                                                                    << descriptor.mName << ")");
    else
        TLOG(kParamsLogCategory, eLogError,
             "Processor: could not process internal paramdata (id:"
                 << inParamId << ", name:" << descriptor.mName
                 << ") PluginManager or ProcessDataMgr not initialized");
}

// Slot 0 takes slots 1 and 2 along: all three are marked, and NotifySlotParameters then visits
// every slot. A refresh of slot 2 marks and broadcasts that one alone. A negative slot marks
// nothing, but still broadcasts whatever was pending.
void ControllerParams::RefreshSlotParameters(int32_t inSlot, int32_t inKind)
{
    if (inSlot >= 0 && inSlot < static_cast<int32_t>(kControllerSlotCount))
    {
        mController.mSlots[0][static_cast<size_t>(inSlot)].mBroadcastPending = true;
        if (inSlot == 0)
            mController.mSlots[0][1].mBroadcastPending =
                mController.mSlots[0][2].mBroadcastPending = true;
    }
    NotifySlotParameters(inSlot, inKind);
}

void ControllerParams::RefreshAllSlots(int32_t inKind)
{
    // The marks are set before the message is posted, because NotifySlotParameters passes over
    // slots that are not pending.
    for (ParamSlot& slot : mController.mSlots[0])
        slot.mBroadcastPending = true;
    if (!IsOnMessageThread())
    {
        mController.PostMessageToMessageQueue(ControllerMessage::NotifySlotParameters(0, inKind));
        return;
    }
    NotifySlotParameters(0, inKind);
}

void ControllerParams::NotifySlotParameters(int32_t inSlot, int32_t inKind)
{
    // A broadcast uses up the slot's mark, so two notifications queued for one refresh cause a
    // single pass. An empty slot keeps its mark until a later notification finds an instrument
    // there.
    auto run = [&](uint32_t inOne)
    {
        ParamSlot& slot = mController.mSlots[0][inOne];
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
        mController.mPresetLoadingFlag = false;
        // The main PresetLoading drops here, after the broadcasts of all slots, while each part
        // raises and lowers its own within BroadcastSlotParameters. A listener of the main one can
        // therefore rely on the parts' values having been announced.
        if (inSlot <= 0)
            if (const auto loading = GetKnownParamId(kKnownPresetLoading, 0))
                mController.SetParamValue(ChangeSource::kFramework, *loading, ParamValue(0.f));
    }
}

// Tells listeners the values that are already stored, which they have not heard of when a load
// stored them silently. Nothing is set here except a part's PresetLoading, which is 1 while its
// values pass.
void ControllerParams::BroadcastSlotParameters(uint32_t inSlot, int32_t inKind)
{
    if (inSlot >= kControllerSlotCount)
        return;
    const auto presetLoading = GetKnownParamId(kKnownPresetLoading, inSlot);
    if (inSlot != 0 && presetLoading)
    {
        TLOG("gui", eLogNotice, "[Controller] set param PresetLoading to 1");
        mController.SetParamValue(ChangeSource::kFramework, *presetLoading, ParamValue(1.f));
    }
    ParamSlot& slot = mController.mSlots[0][inSlot];
    // Cleared before the broadcast and not after it, so a refresh that a listener asks for
    // meanwhile marks the slot again instead of being lost.
    slot.mBroadcastPending = false;
    const InstrumentParamDesc* table = mController.GetInstrumentTable(slot.mInstrumentId);
    if (!table)
        return;
    // The broadcast's kind is the change source its listeners are told.
    const auto changeSource = static_cast<uint32_t>(inKind);
    auto broadcast =
        [&](BaseParameter* inParam, const ParameterDescriptor& inDescriptor, bool inInternal)
    {
        if (!inParam || inDescriptor.HasFlag(kParamIgnoreOnLoad))
            return;
        // Limits the broadcast to parameters with a notification outstanding. Internal parameters
        // with the flag are skipped this way in every kind of broadcast, host parameters just for
        // kPresetLock and kSilent; a broadcast of another kind tells a flagged host parameter's
        // listeners regardless.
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
    {
        // The mapping manager's engine snapshot is rebuilt once after the broadcast instead of
        // at each mapping parameter it passes.
        struct HeldPublishing
        {
            BaseController& mOwner;
            ParamMappingMgr* mMgr;
            // Remembers which manager was held, so the destructor can compare it with the current
            // one and leave a replacement, which was never held, alone.
            explicit HeldPublishing(BaseController& inOwner)
                : mOwner(inOwner), mMgr(inOwner.mParamMappingMgr.get())
            {
                if (mMgr != nullptr)
                    mMgr->HoldPublishing();
            }
            ~HeldPublishing()
            {
                // A listener may have replaced the manager meanwhile.
                if (mMgr != nullptr && mOwner.mParamMappingMgr.get() == mMgr)
                    mMgr->ReleasePublishing();
            }
            // A copy would release the same hold a second time.
            HeldPublishing(const HeldPublishing&) = delete;
            HeldPublishing& operator=(const HeldPublishing&) = delete;
        } held(mController);
        const auto& internals = table->GetInternalParamDescriptors();
        // Objects and descriptors are matched by index, and the slot may hold fewer objects than
        // the table describes, so both sizes bound the loop.
        for (size_t i = 0; i < internals.size() && i < slot.mInternalParameters.size(); ++i)
            broadcast(slot.mInternalParameters[i], internals[i], true);
        const auto& hosts = table->GetVstParamDescriptors();
        for (size_t i = 0; i < hosts.size(); ++i)
        {
            // A slot's host parameters are found by id, so the row number becomes a global id
            // first: row 5 is local id 5 of this slot. A row without an object gives null, which
            // the lambda skips.
            const uint32_t id = GlobalParamId(inSlot, static_cast<uint32_t>(i));
            broadcast(FindParamInSlotQuiet(SlotData{&slot, &mController.mHostParameters,
                                                    &mController.mNotifier, inSlot, false},
                                           id),
                      hosts[i], false);
        }
    }
    if (inSlot != 0 && presetLoading)
    {
        TLOG("gui", eLogNotice, "[Controller] set param PresetLoading to 0");
        mController.SetParamValue(ChangeSource::kFramework, *presetLoading, ParamValue(0.f));
    }
}

// The two set kinds lead back into SetParamValueOrPost, which finds itself on the message thread
// this time and carries out the edit. False means that the message is of a kind not handled here.
bool ControllerParams::RunControllerMessage(const ControllerMessage& inMessage)
{
    switch (inMessage.mKind)
    {
    case kMessageSetParamValue:
        return mController.SetParamValue(inMessage.mChangeSource, inMessage.mParamId,
                                         inMessage.mValue);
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

void ControllerParams::PostControllerMessage(const ControllerMessage& inMessage)
{
    // Goes through RefreshAllSlots because a bare notification would find no slot pending and do
    // nothing. All slots are refreshed; the slot number in the message is not used.
    if (inMessage.mKind == kMessageNotifySlotParameters)
    {
        RefreshAllSlots(inMessage.mBroadcastKind);
        return;
    }
    mController.PostMessageToMessageQueue(inMessage);
}

void ControllerParams::PostMessageToMessageQueue(const ControllerMessage& inMessage)
{
    if (mController.PostToListenerHook(inMessage))
        return;
    // Without a listener, a message from the message thread runs within this call, so its effects
    // are in place on return. On another thread it may run later.
    if (IsOnMessageThread())
    {
        RunControllerMessage(inMessage);
        return;
    }
    // No listener yet (before initialize): the message thread still runs the work later, unless
    // the controller is gone by then.
    std::weak_ptr<std::atomic<BaseController*>> alive = mController.mAlive;
    // Both captures are copies: the message reference is gone by the time the callback runs, and a
    // plain controller pointer could not tell whether its object still exists.
    juce::MessageManager::callAsync(
        [alive, inMessage]
        {
            // Two tests are needed: the token itself may be gone, or it may still be held while
            // the controller pointer inside has been set to null. In either case the message is
            // dropped.
            if (auto token = alive.lock())
                if (BaseController* controller = token->load())
                    controller->RunControllerMessage(inMessage);
        });
}
} // namespace Talvesk::WrapperLib
