// Parameter lookups of the controller core: the slot contexts, the parameter manager's lookup and
// listener operations, the reserved tables, and the host's parameter queries.
#include "wrapperlib/src/VST3/BaseController.h"

#include <stdexcept>

#include "basictools/log/CLog.h"
#include "wrapperlib/src/LogCategories.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Presets/AsyncPresetLoader.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/VST3/ControllerMessageThread.h"
#include "wrapperlib/src/VST3/HostCallGuard.h"

namespace Talvesk::WrapperLib
{
namespace
{
using namespace Steinberg;
using LogCategories::kInternalCategory;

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
} // namespace

// --- Slot contexts -------------------------------------------------------------------------------

bool BaseController::IsAlternateSetForThisThread() const
{
    return mPresetManager && IsPresetLoaderThread() && mPresetManager->GetCurrentLoadMode() == 1;
}

int32_t BaseController::GetCurrentLoadMode() const
{
    return mPresetManager && IsPresetLoaderThread() ? mPresetManager->GetCurrentLoadMode() : 0;
}

ParamSlot& BaseController::GetSlotRecord(uint32_t inSlot, bool inAlternate)
{
    if (inAlternate && inSlot == 0)
        EnsureLoadingSet();
    return mSlots[inAlternate ? 1 : 0].at(inSlot);
}

HostParamList& BaseController::GetVstParameters(bool inAlternate)
{
    if (inAlternate)
        EnsureLoadingSet();
    return inAlternate ? mAlternateParameters : mHostParameters;
}

ReservedParamTables& BaseController::GetReservedTables(bool inAlternate)
{
    return mReservedTables[inAlternate ? 1 : 0];
}

SlotData BaseController::GetSlotContext(uint32_t inSlot)
{
    if (inSlot >= kControllerSlotCount)
        return SlotData{nullptr, nullptr, &mNotifier, inSlot, false};
    const bool alternate = IsAlternateSetForThisThread();
    if (alternate && inSlot == 0)
        EnsureLoadingSet();
    return SlotData{&mSlots[alternate ? 1 : 0][inSlot], &GetVstParameters(alternate), &mNotifier,
                    inSlot, alternate};
}

SlotData BaseController::GetSlotContextOfParam(uint32_t inParamId)
{
    return GetSlotContext(SlotOfParamId(inParamId));
}

bool BaseController::SlotHasInstrument(uint32_t inSlot)
{
    const SlotData data = GetSlotContext(inSlot);
    return data.mSlot && data.mSlot->mInstrumentId != 0;
}

int32_t BaseController::GetSlotInstrumentIdOfSet(uint32_t inSlot)
{
    const SlotData data = GetSlotContext(inSlot);
    return data.mSlot ? static_cast<int32_t>(data.mSlot->mInstrumentId) : 0;
}

Preferences* BaseController::GetSlotPreferences(uint32_t inSlot)
{
    const SlotData data = GetSlotContext(inSlot);
    return data.mSlot ? &data.mSlot->mPreferences : nullptr;
}

uint32_t BaseController::GetInstrumentOfSlot(uint32_t inSlot) const
{
    return inSlot < kControllerSlotCount ? mSlots[0][inSlot].mInstrumentId : 0;
}

uint32_t BaseController::GetSlotInstrument(uint32_t inSlot, bool inLoadingRecord) const
{
    return inSlot < kControllerSlotCount ? mSlots[inLoadingRecord ? 1 : 0][inSlot].mInstrumentId
                                         : 0;
}

uint32_t BaseController::GetSlotInstrument(uint32_t inSlot) const
{
    return GetSlotInstrument(inSlot, IsAlternateSetForThisThread());
}

const InstrumentParamDesc* BaseController::GetInstrumentTable(uint32_t inInstrumentId) const
{
    return inInstrumentId != 0 ? InstrumentParamDescArray::Get().Find(inInstrumentId) : nullptr;
}

const InstrumentParamDesc* BaseController::GetMainInstrumentParamDesc() const
{
    return GetInstrumentTable(mSlots[0][0].mInstrumentId);
}

JuceTalveskLib::IPresetManager* BaseController::GetPresetManager()
{
    return mPresetManager.get();
}

// --- Lookups -------------------------------------------------------------------------------------

ParamInterface* BaseController::GetParamInterfaceOrNull(uint32_t inParamId)
{
    if (inParamId == kNoParamId)
        return nullptr;
    return FindParamInSlot(GetSlotContextOfParam(inParamId), inParamId);
}

ParamInterface& BaseController::GetParamInterface(uint32_t inParamId)
{
    if (inParamId == kNoParamId)
        ThrowNotFound(inParamId);
    BaseParameter* param = FindParamInSlot(GetSlotContextOfParam(inParamId), inParamId);
    if (!param)
        ThrowNotFound(inParamId);
    return *param;
}

BaseParameter* BaseController::FindParamObject(uint32_t inParamId, bool inLoadingSet)
{
    const uint32_t slot = SlotOfParamId(inParamId);
    if (inParamId == kNoParamId || slot >= kControllerSlotCount)
        return nullptr;
    if (inLoadingSet && slot == 0)
        EnsureLoadingSet();
    SlotData data{&mSlots[inLoadingSet ? 1 : 0][slot], &GetVstParameters(inLoadingSet), &mNotifier,
                  slot, inLoadingSet};
    return FindParamInSlot(data, inParamId);
}

float BaseController::GetParamFloatValue(uint32_t inParamId) const
{
    auto* self = const_cast<BaseController*>(this);
    if (inParamId == kNoParamId)
        return -1.f;
    const BaseParameter* param = FindParamInSlotQuiet(self->GetSlotContextOfParam(inParamId),
                                                      inParamId);
    if (!param || !param->GetValue().IsFloat())
        return -1.f;
    return param->GetValue().GetFloat();
}

ParamValue BaseController::GetInternalParamData(uint32_t inParamId) const
{
    auto* self = const_cast<BaseController*>(this);
    const BaseParameter* param =
        IsInternalParamId(inParamId)
            ? FindParamInSlotQuiet(self->GetSlotContextOfParam(inParamId), inParamId)
            : nullptr;
    return param ? param->GetValue() : GetDescriptor(inParamId).mDefaultValue;
}

const ParameterDescriptor& BaseController::GetDescriptor(uint32_t inParamId) const
{
    const uint32_t slot = SlotOfParamId(inParamId);
    if (slot >= kControllerSlotCount || inParamId == kNoParamId)
        return mDescProxy->GetDescriptorForInstrument(0, 0);
    const bool alternate = IsAlternateSetForThisThread();
    const uint32_t instrument = mSlots[alternate ? 1 : 0][slot].mInstrumentId;
    if (const ParameterDescriptor* own = mOwnDescriptors.Find(instrument, LocalParamId(inParamId)))
        return *own;
    return mDescProxy->GetDescriptorForInstrument(instrument, LocalParamId(inParamId));
}

const ParameterDescriptor* BaseController::FindOwnDescriptor(uint32_t inParamId) const
{
    const uint32_t slot = SlotOfParamId(inParamId);
    if (slot >= kControllerSlotCount || inParamId == kNoParamId)
        return nullptr;
    return mOwnDescriptors.Find(GetSlotInstrument(slot), LocalParamId(inParamId));
}

std::optional<uint32_t> BaseController::GetKnownParamId(uint32_t inPosition, uint32_t inSlot) const
{
    return mReservedTables[IsAlternateSetForThisThread() ? 1 : 0].Known(inPosition, inSlot);
}

std::optional<uint32_t> BaseController::GetReservedVstParamId(uint32_t inPosition,
                                                              uint32_t inSlot) const
{
    return mReservedTables[IsAlternateSetForThisThread() ? 1 : 0].Vst(inPosition, inSlot);
}

std::optional<uint32_t> BaseController::GetReservedInternalId(uint32_t inPosition,
                                                              uint32_t inSlot) const
{
    return mReservedTables[IsAlternateSetForThisThread() ? 1 : 0].Internal(inPosition, inSlot);
}

std::optional<uint32_t> BaseController::GetMidiControllerParamEntry(uint32_t inNamePosition,
                                                                    uint32_t inEntry) const
{
    if (inNamePosition >= kMidiControllerParamNameCount || inEntry >= kMidiControllerEntriesPerName)
        return std::nullopt;
    return mReservedTables[IsAlternateSetForThisThread() ? 1 : 0]
        .mMidiControllers[inNamePosition * kMidiControllerEntriesPerName + inEntry];
}

std::optional<uint32_t> BaseController::GetReservedParamId(uint32_t inIndex,
                                                           uint32_t inSlot) const
{
    return GetKnownParamId(inIndex, inSlot);
}

std::optional<uint32_t> BaseController::GetReservedHostParamId(uint32_t inIndex,
                                                               uint32_t inSlot) const
{
    return GetReservedVstParamId(inIndex, inSlot);
}

std::optional<uint32_t> BaseController::GetReservedInternalParamId(uint32_t inIndex,
                                                                   uint32_t inSlot) const
{
    return GetReservedInternalId(inIndex, inSlot);
}

ParamInterface* BaseController::GetReservedParam(uint32_t inIndex, uint32_t inSlot)
{
    const auto id = GetKnownParamId(inIndex, inSlot);
    return id ? &GetParamInterface(*id) : nullptr;
}

ParamInterface& BaseController::GetReservedInternalParam(uint32_t inIndex, uint32_t inSlot)
{
    const auto id = GetReservedInternalId(inIndex, inSlot);
    if (!id)
        throw std::out_of_range(std::string("ParamInterface for reserved internal ") +
                                (inIndex < kReservedInternalParamCount
                                     ? kReservedInternalParamNames[inIndex]
                                     : "?") +
                                " not found");
    return GetParamInterface(*id);
}

ParamInterface& BaseController::GetReservedVstParamInterface(uint32_t inPosition, uint32_t inSlot)
{
    const auto id = GetReservedVstParamId(inPosition, inSlot);
    if (!id)
        throw std::out_of_range(std::string("ParamInterface for reserved vst ") +
                                (inPosition < kReservedVstParamCount
                                     ? kReservedVstParamNames[inPosition]
                                     : "?") +
                                " not found");
    return GetParamInterface(*id);
}

bool BaseController::AddReservedInternalParamListener(uint32_t inIndex, uint32_t inSlot,
                                                      IParamListener& inListener)
{
    const auto id = GetReservedInternalId(inIndex, inSlot);
    if (!id)
        return false;
    RegisterController(*id, inListener);
    return true;
}

bool BaseController::RemoveReservedInternalParamListener(uint32_t inIndex, uint32_t inSlot,
                                                         IParamListener& inListener)
{
    const auto id = GetReservedInternalId(inIndex, inSlot);
    if (!id)
        return false;
    UnregisterController(static_cast<int32_t>(*id), inListener);
    return true;
}

// --- Listener registrations ----------------------------------------------------------------------

ParamInterface& BaseController::RegisterController(uint32_t inParamId, IParamListener& inListener)
{
    ParamInterface& param = GetParamInterface(inParamId);
    mNotifier.AddListener(inParamId, &inListener, IsAlternateSetForThisThread());
    return param;
}

void BaseController::RemoveParamListenerById(uint32_t inParamId, IParamListener& inListener)
{
    UnregisterController(static_cast<int32_t>(inParamId), inListener);
}

void BaseController::UnregisterController(int32_t inParamId, IParamListener& inListener)
{
    if (inParamId == -1)
        return;
    const auto id = static_cast<uint32_t>(inParamId);
    const SlotData data = GetSlotContextOfParam(id);
    if (FindParamInSlotQuiet(data, id))
    {
        mNotifier.RemoveListener(id, &inListener);
        return;
    }
    TLOG_AT(kInternalCategory, eLogError,
            "\n[LOG] ## inParamId = " << inParamId
                                      << "\n[LOG] ## InternalParamIds::GetParamIndex(inParamId) = "
                                      << (id & ~kInternalParamBit));
}

void BaseController::ChangeRegisteredController(IParamListener& inListener, int32_t inOldId,
                                                int32_t inNewId)
{
    if (inOldId != -1)
    {
        const auto id = static_cast<uint32_t>(inOldId);
        if (FindParamInSlotQuiet(GetSlotContextOfParam(id), id))
            mNotifier.RemoveListener(id, &inListener);
        else
            TLOG_AT(kInternalCategory, eLogError,
                    "\n[LOG] ## inOldParamId = "
                        << inOldId << "\n[LOG] ## InternalParamIds::GetParamIndex(inOldParamId) = "
                        << (id & ~kInternalParamBit));
    }
    if (inNewId != -1)
        mNotifier.AddListener(static_cast<uint32_t>(inNewId), &inListener, false);
}

uint32_t BaseController::AddParamListener(int32_t inParamId, IParamListener& inListener)
{
    if (inParamId != -1)
        mNotifier.AddListener(static_cast<uint32_t>(inParamId), &inListener, false);
    // A private code, like the actions' own: a control's edits must never pass for the host's
    // automation, a silent store or any other shared source, nor for another control's.
    return mNextPrivateChangeSource++;
}

// --- Presentation --------------------------------------------------------------------------------

void BaseController::SetParamDisplayText(uint32_t inParamId, const std::string& inText)
{
    if (inParamId == kNoParamId)
        return;
    BaseParameter* param = FindParamInSlotQuiet(GetSlotContextOfParam(inParamId), inParamId);
    if (!param)
        return;
    const std::string name = inText.empty() ? GetDescriptor(inParamId).mDisplayName : inText;
    if (name == param->GetName())
        return;
    param->SetName(name);
    if (!IsInternalParamId(inParamId) && SlotOfParamId(inParamId) == 0 && mInitialized.load() &&
        !IsLoadingPreset() && componentHandler)
        RestartComponent(Vst::kParamTitlesChanged);
}

void BaseController::SetParamName(uint32_t inParamId, const std::string& inName)
{
    SetParamDisplayText(inParamId, inName);
}

void BaseController::SetParamUnits(uint32_t inParamId, const std::string& inUnits)
{
    SetParamUnit(inParamId, inUnits);
}

void BaseController::SetParamUnit(uint32_t inParamId, const std::string& inUnit)
{
    // The shared table serves every instance of the process: the change goes to this
    // instance's copy, which its parameter objects and readers then use.
    std::lock_guard<std::mutex> lock(mParamContainerMutex);
    if (ParameterDescriptor* own = OwnDescriptor(inParamId))
        own->mUnit = inUnit;
}

void BaseController::SetParamDefaultValue(uint32_t inParamId, float inNormalized)
{
    if (auto* vst = dynamic_cast<VstParam*>(
            FindParamInSlotQuiet(GetSlotContextOfParam(inParamId), inParamId)))
        vst->SetHostDefault(static_cast<double>(inNormalized));
}

void BaseController::SetParamMapping(uint32_t inParamId, const MappingTools::ValueMapping& inMapping)
{
    std::lock_guard<std::mutex> lock(mParamContainerMutex);
    if (ParameterDescriptor* own = OwnDescriptor(inParamId))
        own->mMapping = inMapping;
}

ParameterDescriptor* BaseController::OwnDescriptor(uint32_t inParamId)
{
    const uint32_t slot = SlotOfParamId(inParamId);
    if (inParamId == kNoParamId || slot >= kControllerSlotCount)
        return nullptr;
    const uint32_t instrument = GetSlotInstrument(slot);
    const InstrumentParamDesc* table = GetInstrumentTable(instrument);
    if (!table)
        return nullptr;
    const uint32_t local = LocalParamId(inParamId);
    const size_t index = local & ~kInternalParamBit;
    const auto& row = IsInternalParamId(local) ? table->GetInternalParamDescriptors()
                                               : table->GetVstParamDescriptors();
    if (index >= row.size())
        return nullptr;
    // Held while the copy is made and referred to: the loading set, built on first use by
    // whichever thread needs it, is then either built from the copy or already there.
    std::lock_guard<std::mutex> pending(mLoadingSetMutex);
    bool made = false;
    ParameterDescriptor& own = mOwnDescriptors.Own(instrument, local, row[index], made);
    if (made)
    {
        // Every object built from the table's descriptor in either set reads the copy from
        // now on.
        for (const bool alternate : {false, true})
        {
            ParamSlot& record = mSlots[alternate ? 1 : 0][slot];
            if (record.mInstrumentId != instrument ||
                (alternate && slot == 0 && mLoadingSetPending.load(std::memory_order_acquire)))
                continue;
            const SlotData data{&record, alternate ? &mAlternateParameters : &mHostParameters,
                                &mNotifier, slot, alternate};
            if (BaseParameter* param = FindParamInSlotQuiet(data, inParamId))
                param->ReferTo(own);
        }
    }
    return &own;
}

void BaseController::SetReverseLinkMaster(uint32_t inParamId, uint32_t inMasterId)
{
    const uint32_t slot = SlotOfParamId(inParamId);
    if (inParamId == kNoParamId || slot >= kControllerSlotCount)
        return;
    if (InstrumentParamDesc* table = FindInstrumentParamDescForSlot(slot))
        if (ParameterDescriptor* descriptor = table->GetMutableDescriptor(LocalParamId(inParamId)))
            descriptor->mReverseLinkParamId = static_cast<int32_t>(inMasterId);
}

InstrumentParamDesc* BaseController::FindInstrumentParamDescForSlot(uint32_t inSlot)
{
    const uint32_t instrument = GetSlotInstrument(inSlot);
    return instrument != 0 ? InstrumentParamDescArray::Get().Find(instrument) : nullptr;
}

void BaseController::SwitchOffMidiLearn()
{
    if (const auto assign = GetReservedInternalId(2, 0))
        SetParamValue(ChangeSource::kProgram, *assign, ParamValue(0.f));
    ClearMidiLearnSelection();
}

void BaseController::ClearMidiLearnSelection()
{
    if (const auto selected = GetReservedInternalId(3, 0))
        SetParamValue(ChangeSource::kProgram, *selected, ParamValue(-1.f));
}

// --- IBaseController parameter information -------------------------------------------------------

bool BaseController::GetVstParamInfo(uint32_t inParamId, bool& outDiscrete, uint32_t& outItemCount,
                                     std::string& outName)
{
    if (inParamId == kNoParamId || IsInternalParamId(inParamId))
        return false;
    const BaseParameter* param = FindParamInSlotQuiet(GetSlotContextOfParam(inParamId), inParamId);
    if (!param)
        return false;
    outDiscrete = param->IsDiscrete();
    outItemCount = static_cast<uint32_t>(param->GetItemCount());
    outName = param->GetName();
    return true;
}

const ParameterDescriptor* BaseController::FindDescriptorByName(const std::string& inName,
                                                                uint32_t inSlot,
                                                                BaseParameter** outParam)
{
    if (inSlot >= kControllerSlotCount)
        return nullptr;
    const InstrumentParamDesc* table = GetInstrumentTable(GetSlotInstrument(inSlot));
    if (!table)
        return nullptr;
    const auto [local, found] = table->GetParamIdFromName(inName);
    if (!found)
        return nullptr;
    if (outParam)
    {
        const uint32_t id = GlobalParamId(inSlot, local);
        *outParam = FindParamInSlotQuiet(GetSlotContext(inSlot), id);
    }
    if (const ParameterDescriptor* own = mOwnDescriptors.Find(GetSlotInstrument(inSlot), local))
        return own;
    return &table->GetDescriptor(local);
}

bool BaseController::HasParamNamed(const std::string& inName, uint32_t inSlot)
{
    return FindDescriptorByName(inName, inSlot, nullptr) != nullptr;
}

namespace
{
bool DescriptorTest(const ParameterDescriptor* inDescriptor, bool inResult, float& outDefault)
{
    if (!inDescriptor)
        return false;
    if (inDescriptor->mDefaultValue.IsFloat())
        outDefault = inDescriptor->mDefaultValue.GetFloat();
    return inResult;
}
} // namespace

bool BaseController::IsParamOptimizeSave(const std::string& inName, uint32_t inSlot,
                                          float& outDefault)
{
    const ParameterDescriptor* descriptor = FindDescriptorByName(inName, inSlot, nullptr);
    return DescriptorTest(descriptor, descriptor && descriptor->HasFlag(kParamOptimizeSave),
                          outDefault);
}

bool BaseController::IsParamSavedInState(const std::string& inName, uint32_t inSlot,
                                         float& outDefault)
{
    const ParameterDescriptor* descriptor = FindDescriptorByName(inName, inSlot, nullptr);
    return DescriptorTest(descriptor, descriptor && descriptor->HasFlag(kParamSavedInState),
                          outDefault);
}

bool BaseController::IsParamSavedInPresetUnlessMacro(const std::string& inName, uint32_t inSlot,
                                                     float& outDefault)
{
    const ParameterDescriptor* descriptor = FindDescriptorByName(inName, inSlot, nullptr);
    const bool result = descriptor && descriptor->HasFlag(kParamSavedInPreset) &&
                        !descriptor->HasFlag(kParamSavedInPresetIfUserChangeMacro);
    return DescriptorTest(descriptor, result, outDefault);
}

bool BaseController::IsParamResetOnLoad(const std::string& inName, uint32_t inSlot)
{
    const ParameterDescriptor* descriptor = FindDescriptorByName(inName, inSlot, nullptr);
    return descriptor && descriptor->HasFlag(kParamResetOnLoad);
}

// --- Host parameter queries ----------------------------------------------------------------------
// The host reads the main container; the alternate set exchange swaps it under the same lock.

int32 PLUGIN_API BaseController::getParameterCount()
{
    return GuardHostCall<int32>("getParameterCount", 0,
                                [&]() -> int32
                                {
                                    std::lock_guard<std::mutex> lock(mParamContainerMutex);
                                    return mHostParameters.Count();
                                });
}

tresult PLUGIN_API BaseController::getParameterInfo(int32 inIndex, Vst::ParameterInfo& outInfo)
{
    return GuardHostCall<tresult>("getParameterInfo", kResultFalse,
                                  [&]() -> tresult
                                  {
                                      std::lock_guard<std::mutex> lock(mParamContainerMutex);
                                      const VstParam* param = mHostParameters.At(inIndex);
                                      if (!param)
                                          return kResultFalse;
                                      param->GetInfo(outInfo);
                                      return kResultOk;
                                  });
}

namespace
{
// The value a host reads of inId: what our message thread last stored, 0 for an unknown id.
double StoredNormalized(const HostParamList& inParameters, Vst::ParamID inId)
{
    if (inId == kNoParamId || inId >= static_cast<uint32_t>(inParameters.Count()))
        return 0.0;
    const VstParam* param = inParameters.Find(inId);
    return param ? static_cast<double>(param->GetSharedFloat()) : 0.0;
}
} // namespace

std::vector<IBaseController::HostParamSummary> BaseController::GetHostParamSummaries() const
{
    std::lock_guard<std::mutex> lock(mParamContainerMutex);
    std::vector<HostParamSummary> summaries;
    summaries.reserve(static_cast<size_t>(mHostParameters.Count()));
    for (int32 i = 0; i < mHostParameters.Count(); ++i)
    {
        const VstParam& param = *mHostParameters.At(i);
        summaries.push_back({param.GetId(), param.GetHostFlags(), param.GetUnitId()});
    }
    return summaries;
}

std::vector<double>
BaseController::ReadHostParamsNormalized(const std::vector<uint32_t>& inIds) const
{
    std::vector<double> values(inIds.size(), 0.0);
    std::lock_guard<std::mutex> lock(mParamContainerMutex);
    for (size_t i = 0; i < inIds.size(); ++i)
        values[i] = StoredNormalized(mHostParameters, inIds[i]);
    return values;
}

tresult PLUGIN_API BaseController::getParamStringByValue(Vst::ParamID inId, Vst::ParamValue inValue,
                                                         Vst::String128 outText)
{
    return GuardHostCall<tresult>("getParamStringByValue", kResultFalse,
                                  [&]() -> tresult
                                  {
                                      // A host's text query is a call on its UI thread.
                                      ControllerMessageThread::DeliverHostCalls();
                                      std::lock_guard<std::mutex> lock(mParamContainerMutex);
                                      if (!outText)
                                          return kInvalidArgument;
                                      VstParam* param = mHostParameters.Find(inId);
                                      if (!param)
                                          return kResultFalse;
                                      param->toString(inValue, outText);
                                      return kResultOk;
                                  });
}

tresult PLUGIN_API BaseController::getParamValueByString(Vst::ParamID inId, Vst::TChar* inText,
                                                         Vst::ParamValue& outValue)
{
    return GuardHostCall<tresult>("getParamValueByString", kResultFalse,
                                  [&]() -> tresult
                                  {
                                      // A host's text query is a call on its UI thread.
                                      ControllerMessageThread::DeliverHostCalls();
                                      std::lock_guard<std::mutex> lock(mParamContainerMutex);
                                      VstParam* param = mHostParameters.Find(inId);
                                      if (!param || !inText)
                                          return kResultFalse;
                                      return param->fromString(inText, outValue) ? kResultOk
                                                                                 : kResultFalse;
                                  });
}

Vst::ParamValue PLUGIN_API BaseController::normalizedParamToPlain(Vst::ParamID inId,
                                                                  Vst::ParamValue inValue)
{
    return GuardHostCall<Vst::ParamValue>("normalizedParamToPlain", inValue,
                                          [&]() -> Vst::ParamValue
                                          {
                                              std::lock_guard<std::mutex> lock(
                                                  mParamContainerMutex);
                                              VstParam* param = mHostParameters.Find(inId);
                                              return param ? param->toPlain(inValue) : inValue;
                                          });
}

Vst::ParamValue PLUGIN_API BaseController::plainParamToNormalized(Vst::ParamID inId,
                                                                  Vst::ParamValue inValue)
{
    return GuardHostCall<Vst::ParamValue>("plainParamToNormalized", inValue,
                                          [&]() -> Vst::ParamValue
                                          {
                                              std::lock_guard<std::mutex> lock(
                                                  mParamContainerMutex);
                                              VstParam* param = mHostParameters.Find(inId);
                                              return param ? param->toNormalized(inValue) : inValue;
                                          });
}

Vst::ParamValue PLUGIN_API BaseController::getParamNormalized(Vst::ParamID inId)
{
    // Answered on the caller's thread under the container's lock: a host may read while our
    // message thread is busy, and must get the stored value, never a stand-in.
    return ReadParamNormalized(inId);
}

Vst::ParamValue BaseController::ReadParamNormalized(Vst::ParamID inId) const
{
    return GuardHostCall<Vst::ParamValue>(
        "getParamNormalized", 0.0,
        [&]() -> Vst::ParamValue
        {
            std::lock_guard<std::mutex> lock(mParamContainerMutex);
            return StoredNormalized(mHostParameters, inId);
        });
}

tresult PLUGIN_API BaseController::getUnitInfo(int32 inUnitIndex, Vst::UnitInfo& outInfo)
{
    return GuardHostCall<tresult>("getUnitInfo", kResultFalse,
                                  [&]() -> tresult
                                  {
                                      if (inUnitIndex < 0 ||
                                          static_cast<size_t>(inUnitIndex) >= units.size())
                                          return kResultFalse;
                                      return EditControllerEx1::getUnitInfo(inUnitIndex, outInfo);
                                  });
}

tresult PLUGIN_API BaseController::getProgramListInfo(int32 inListIndex,
                                                      Vst::ProgramListInfo& outInfo)
{
    return GuardHostCall<tresult>(
        "getProgramListInfo", kResultFalse,
        [&]() -> tresult
        {
            if (inListIndex < 0 || static_cast<size_t>(inListIndex) >= programLists.size())
                return kResultFalse;
            return EditControllerEx1::getProgramListInfo(inListIndex, outInfo);
        });
}

tresult PLUGIN_API BaseController::getUnitByBus(Vst::MediaType inType, Vst::BusDirection inDirection,
                                                int32 inBusIndex, int32 inChannel,
                                                Vst::UnitID& outUnitId)
{
    return UnitOfEventChannel(inType, inDirection, inBusIndex, inChannel, outUnitId);
}
} // namespace Talvesk::WrapperLib
