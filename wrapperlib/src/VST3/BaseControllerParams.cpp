// The controller's face of the parameter manager: slot contexts, lookups, reserved tables,
// listener registrations, presentation and the host's parameter queries. The bodies are the
// ControllerParams neighbour's.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/VST3/ControllerParams.h"

namespace Talvesk::WrapperLib
{
using namespace Steinberg;

bool BaseController::IsAlternateSetForThisThread() const
{
    return mParams->IsAlternateSetForThisThread();
}

int32_t BaseController::GetCurrentLoadMode() const
{
    return mParams->GetCurrentLoadMode();
}

ParamSlot& BaseController::GetSlotRecord(uint32_t inSlot, bool inAlternate)
{
    return mParams->GetSlotRecord(inSlot, inAlternate);
}

HostParamList& BaseController::GetVstParameters(bool inAlternate)
{
    return mParams->GetVstParameters(inAlternate);
}

ReservedParamTables& BaseController::GetReservedTables(bool inAlternate)
{
    return mParams->GetReservedTables(inAlternate);
}

SlotData BaseController::GetSlotContext(uint32_t inSlot)
{
    return mParams->GetSlotContext(inSlot);
}

SlotData BaseController::GetSlotContextOfParam(uint32_t inParamId)
{
    return mParams->GetSlotContextOfParam(inParamId);
}

bool BaseController::SlotHasInstrument(uint32_t inSlot)
{
    return mParams->SlotHasInstrument(inSlot);
}

int32_t BaseController::GetSlotInstrumentIdOfSet(uint32_t inSlot)
{
    return mParams->GetSlotInstrumentIdOfSet(inSlot);
}

Preferences* BaseController::GetSlotPreferences(uint32_t inSlot)
{
    return mParams->GetSlotPreferences(inSlot);
}

uint32_t BaseController::GetInstrumentOfSlot(uint32_t inSlot) const
{
    return mParams->GetInstrumentOfSlot(inSlot);
}

uint32_t BaseController::GetSlotInstrument(uint32_t inSlot, bool inLoadingRecord) const
{
    return mParams->GetSlotInstrument(inSlot, inLoadingRecord);
}

uint32_t BaseController::GetSlotInstrument(uint32_t inSlot) const
{
    return mParams->GetSlotInstrument(inSlot);
}

const InstrumentParamDesc* BaseController::GetInstrumentTable(uint32_t inInstrumentId) const
{
    return mParams->GetInstrumentTable(inInstrumentId);
}

const InstrumentParamDesc* BaseController::GetMainInstrumentParamDesc() const
{
    return mParams->GetMainInstrumentParamDesc();
}

JuceTalveskLib::IPresetManager* BaseController::GetPresetManager()
{
    return mParams->GetPresetManager();
}

ParamInterface* BaseController::GetParamInterfaceOrNull(uint32_t inParamId)
{
    return mParams->GetParamInterfaceOrNull(inParamId);
}

ParamInterface& BaseController::GetParamInterface(uint32_t inParamId)
{
    return mParams->GetParamInterface(inParamId);
}

BaseParameter* BaseController::FindParamObject(uint32_t inParamId, bool inLoadingSet)
{
    return mParams->FindParamObject(inParamId, inLoadingSet);
}

float BaseController::GetParamFloatValue(uint32_t inParamId) const
{
    return mParams->GetParamFloatValue(inParamId);
}

ParamValue BaseController::GetInternalParamData(uint32_t inParamId) const
{
    return mParams->GetInternalParamData(inParamId);
}

const ParameterDescriptor& BaseController::GetDescriptor(uint32_t inParamId) const
{
    return mParams->GetDescriptor(inParamId);
}

const ParameterDescriptor* BaseController::FindOwnDescriptor(uint32_t inParamId) const
{
    return mParams->FindOwnDescriptor(inParamId);
}

std::optional<uint32_t> BaseController::GetKnownParamId(uint32_t inPosition, uint32_t inSlot) const
{
    return mParams->GetKnownParamId(inPosition, inSlot);
}

std::optional<uint32_t> BaseController::GetReservedVstParamId(uint32_t inPosition,
                                                              uint32_t inSlot) const
{
    return mParams->GetReservedVstParamId(inPosition, inSlot);
}

std::optional<uint32_t> BaseController::GetReservedInternalId(uint32_t inPosition,
                                                              uint32_t inSlot) const
{
    return mParams->GetReservedInternalId(inPosition, inSlot);
}

std::optional<uint32_t> BaseController::GetMidiControllerParamEntry(uint32_t inNamePosition,
                                                                    uint32_t inEntry) const
{
    return mParams->GetMidiControllerParamEntry(inNamePosition, inEntry);
}

std::optional<uint32_t> BaseController::GetReservedParamId(uint32_t inIndex,
                                                           uint32_t inSlot) const
{
    return mParams->GetReservedParamId(inIndex, inSlot);
}

std::optional<uint32_t> BaseController::GetReservedHostParamId(uint32_t inIndex,
                                                               uint32_t inSlot) const
{
    return mParams->GetReservedHostParamId(inIndex, inSlot);
}

std::optional<uint32_t> BaseController::GetReservedInternalParamId(uint32_t inIndex,
                                                                   uint32_t inSlot) const
{
    return mParams->GetReservedInternalParamId(inIndex, inSlot);
}

ParamInterface* BaseController::GetReservedParam(uint32_t inIndex, uint32_t inSlot)
{
    return mParams->GetReservedParam(inIndex, inSlot);
}

ParamInterface& BaseController::GetReservedInternalParam(uint32_t inIndex, uint32_t inSlot)
{
    return mParams->GetReservedInternalParam(inIndex, inSlot);
}

ParamInterface& BaseController::GetReservedVstParamInterface(uint32_t inPosition, uint32_t inSlot)
{
    return mParams->GetReservedVstParamInterface(inPosition, inSlot);
}

bool BaseController::AddReservedInternalParamListener(uint32_t inIndex, uint32_t inSlot,
                                                      IParamListener& inListener)
{
    return mParams->AddReservedInternalParamListener(inIndex, inSlot, inListener);
}

bool BaseController::RemoveReservedInternalParamListener(uint32_t inIndex, uint32_t inSlot,
                                                         IParamListener& inListener)
{
    return mParams->RemoveReservedInternalParamListener(inIndex, inSlot, inListener);
}

ParamInterface& BaseController::RegisterController(uint32_t inParamId, IParamListener& inListener)
{
    return mParams->RegisterController(inParamId, inListener);
}

void BaseController::RemoveParamListenerById(uint32_t inParamId, IParamListener& inListener)
{
    mParams->RemoveParamListenerById(inParamId, inListener);
}

void BaseController::UnregisterController(int32_t inParamId, IParamListener& inListener)
{
    mParams->UnregisterController(inParamId, inListener);
}

void BaseController::ChangeRegisteredController(IParamListener& inListener, int32_t inOldId,
                                                int32_t inNewId)
{
    mParams->ChangeRegisteredController(inListener, inOldId, inNewId);
}

uint32_t BaseController::AddParamListener(int32_t inParamId, IParamListener& inListener)
{
    return mParams->AddParamListener(inParamId, inListener);
}

void BaseController::SetParamDisplayText(uint32_t inParamId, const std::string& inText)
{
    mParams->SetParamDisplayText(inParamId, inText);
}

void BaseController::SetParamName(uint32_t inParamId, const std::string& inName)
{
    mParams->SetParamName(inParamId, inName);
}

void BaseController::SetParamUnits(uint32_t inParamId, const std::string& inUnits)
{
    mParams->SetParamUnits(inParamId, inUnits);
}

void BaseController::SetParamUnit(uint32_t inParamId, const std::string& inUnit)
{
    mParams->SetParamUnit(inParamId, inUnit);
}

void BaseController::SetParamDefaultValue(uint32_t inParamId, float inNormalized)
{
    mParams->SetParamDefaultValue(inParamId, inNormalized);
}

void BaseController::SetParamMapping(uint32_t inParamId, const MappingTools::ValueMapping& inMapping)
{
    mParams->SetParamMapping(inParamId, inMapping);
}

ParameterDescriptor* BaseController::OwnDescriptor(uint32_t inParamId)
{
    return mParams->OwnDescriptor(inParamId);
}

void BaseController::SetReverseLinkMaster(uint32_t inParamId, uint32_t inMasterId)
{
    mParams->SetReverseLinkMaster(inParamId, inMasterId);
}

InstrumentParamDesc* BaseController::FindInstrumentParamDescForSlot(uint32_t inSlot)
{
    return mParams->FindInstrumentParamDescForSlot(inSlot);
}

void BaseController::SwitchOffMidiLearn()
{
    mParams->SwitchOffMidiLearn();
}

void BaseController::ClearMidiLearnSelection()
{
    mParams->ClearMidiLearnSelection();
}

bool BaseController::GetVstParamInfo(uint32_t inParamId, bool& outDiscrete, uint32_t& outItemCount,
                                     std::string& outName)
{
    return mParams->GetVstParamInfo(inParamId, outDiscrete, outItemCount, outName);
}

const ParameterDescriptor* BaseController::FindDescriptorByName(const std::string& inName,
                                                                uint32_t inSlot,
                                                                BaseParameter** outParam)
{
    return mParams->FindDescriptorByName(inName, inSlot, outParam);
}

bool BaseController::HasParamNamed(const std::string& inName, uint32_t inSlot)
{
    return mParams->HasParamNamed(inName, inSlot);
}

bool BaseController::IsParamOptimizeSave(const std::string& inName, uint32_t inSlot,
                                          float& outDefault)
{
    return mParams->IsParamOptimizeSave(inName, inSlot, outDefault);
}

bool BaseController::IsParamSavedInState(const std::string& inName, uint32_t inSlot,
                                         float& outDefault)
{
    return mParams->IsParamSavedInState(inName, inSlot, outDefault);
}

bool BaseController::IsParamSavedInPresetUnlessMacro(const std::string& inName, uint32_t inSlot,
                                                     float& outDefault)
{
    return mParams->IsParamSavedInPresetUnlessMacro(inName, inSlot, outDefault);
}

bool BaseController::IsParamResetOnLoad(const std::string& inName, uint32_t inSlot)
{
    return mParams->IsParamResetOnLoad(inName, inSlot);
}

int32 PLUGIN_API BaseController::getParameterCount()
{
    return mParams->getParameterCount();
}

tresult PLUGIN_API BaseController::getParameterInfo(int32 inIndex, Vst::ParameterInfo& outInfo)
{
    return mParams->getParameterInfo(inIndex, outInfo);
}

std::vector<IBaseController::HostParamSummary> BaseController::GetHostParamSummaries() const
{
    return mParams->GetHostParamSummaries();
}

std::vector<double>
BaseController::ReadHostParamsNormalized(const std::vector<uint32_t>& inIds) const
{
    return mParams->ReadHostParamsNormalized(inIds);
}

tresult PLUGIN_API BaseController::getParamStringByValue(Vst::ParamID inId, Vst::ParamValue inValue,
                                                         Vst::String128 outText)
{
    return mParams->getParamStringByValue(inId, inValue, outText);
}

tresult PLUGIN_API BaseController::getParamValueByString(Vst::ParamID inId, Vst::TChar* inText,
                                                         Vst::ParamValue& outValue)
{
    return mParams->getParamValueByString(inId, inText, outValue);
}

Vst::ParamValue PLUGIN_API BaseController::normalizedParamToPlain(Vst::ParamID inId,
                                                                  Vst::ParamValue inValue)
{
    return mParams->normalizedParamToPlain(inId, inValue);
}

Vst::ParamValue PLUGIN_API BaseController::plainParamToNormalized(Vst::ParamID inId,
                                                                  Vst::ParamValue inValue)
{
    return mParams->plainParamToNormalized(inId, inValue);
}

Vst::ParamValue PLUGIN_API BaseController::getParamNormalized(Vst::ParamID inId)
{
    return mParams->getParamNormalized(inId);
}

Vst::ParamValue BaseController::ReadParamNormalized(Vst::ParamID inId) const
{
    return mParams->ReadParamNormalized(inId);
}

tresult PLUGIN_API BaseController::getUnitInfo(int32 inUnitIndex, Vst::UnitInfo& outInfo)
{
    return mParams->getUnitInfo(inUnitIndex, outInfo);
}

tresult PLUGIN_API BaseController::getProgramListInfo(int32 inListIndex,
                                                      Vst::ProgramListInfo& outInfo)
{
    return mParams->getProgramListInfo(inListIndex, outInfo);
}

tresult PLUGIN_API BaseController::getUnitByBus(Vst::MediaType inType, Vst::BusDirection inDirection,
                                                int32 inBusIndex, int32 inChannel,
                                                Vst::UnitID& outUnitId)
{
    return mParams->getUnitByBus(inType, inDirection, inBusIndex, inChannel, outUnitId);
}
} // namespace Talvesk::WrapperLib
