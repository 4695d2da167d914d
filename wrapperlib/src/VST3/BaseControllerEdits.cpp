// The controller's face of the edit chain: every change of a parameter value goes through
// SetParamValue with a change-source code and then PerformEdit. The bodies are the
// ControllerParams neighbour's.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/VST3/ControllerParams.h"

namespace Talvesk::WrapperLib
{
bool BaseController::IsOnMessageThread() const
{
    return mParams->IsOnMessageThread();
}

bool BaseController::IsLoadingPreset() const
{
    return mParams->IsLoadingPreset();
}

void BaseController::SetSlotBusy(bool inBusy)
{
    mParams->SetSlotBusy(inBusy);
}

bool BaseController::SetParamValue(uint32_t inOrigin, uint32_t inParamId, const ParamValue& inValue)
{
    return mParams->SetParamValue(inOrigin, inParamId, inValue);
}

bool BaseController::SetParamValueIfChanged(uint32_t inOrigin, uint32_t inParamId,
                                            const ParamValue& inValue)
{
    return mParams->SetParamValueIfChanged(inOrigin, inParamId, inValue);
}

bool BaseController::SetParamValueOrPost(ControllerMessageKind inKind, uint32_t inOrigin,
                                         uint32_t inParamId, const ParamValue& inValue)
{
    return mParams->SetParamValueOrPost(inKind, inOrigin, inParamId, inValue);
}

bool BaseController::SetParamValueFromAnyThread(uint32_t inOrigin, uint32_t inParamId,
                                                const ParamValue& inValue)
{
    return mParams->SetParamValueFromAnyThread(inOrigin, inParamId, inValue);
}

bool BaseController::RunEditWithinDepth(uint32_t inChangeSource, uint32_t inParamId,
                                        const ParamValue& inValue, BaseParameter& ioParam,
                                        uint32_t inSlot)
{
    return mParams->RunEditWithinDepth(inChangeSource, inParamId, inValue, ioParam, inSlot);
}

bool BaseController::IsUndoableChange(uint32_t inChangeSource,
                                      const ParameterDescriptor& inDescriptor) const
{
    return mParams->IsUndoableChange(inChangeSource, inDescriptor);
}

void BaseController::RecordParamChange(uint32_t inOrigin, uint32_t inParamId,
                                       const ParamValue& inNewValue, bool inForce)
{
    mParams->RecordParamChange(inOrigin, inParamId, inNewValue, inForce);
}

void BaseController::RecordUndo(uint32_t inChangeSource, uint32_t inParamId,
                                const ParamValue& inNewValue, bool inForce,
                                const ParameterDescriptor& inDescriptor)
{
    mParams->RecordUndo(inChangeSource, inParamId, inNewValue, inForce, inDescriptor);
}

bool BaseController::HostPerformEdit(uint32_t inParamId, const BaseParameter& inParam,
                                     const ParameterDescriptor& inDescriptor)
{
    return mParams->HostPerformEdit(inParamId, inParam, inDescriptor);
}

bool BaseController::IsMacroDestination(uint32_t inParamId) const
{
    return mParams->IsMacroDestination(inParamId);
}

int32_t BaseController::SourceTargetOf(uint32_t inParamId) const
{
    return mParams->SourceTargetOf(inParamId);
}

bool BaseController::IsPlainSourceParam(uint32_t inParamId) const
{
    return mParams->IsPlainSourceParam(inParamId);
}

void BaseController::RunMappingRoles(uint32_t inChangeSource, uint32_t inParamId,
                                     const ParamValue& inValue,
                                     const ParameterDescriptor& inDescriptor)
{
    mParams->RunMappingRoles(inChangeSource, inParamId, inValue, inDescriptor);
}

uint32_t BaseController::ResolveGestureTarget(uint32_t inParamId) const
{
    return mParams->ResolveGestureTarget(inParamId);
}

ParamValue BaseController::LimitedValue(uint32_t inSlot, uint32_t inParamId,
                                        const ParamValue& inValue)
{
    return mParams->LimitedValue(inSlot, inParamId, inValue);
}

bool BaseController::PerformEdit(uint32_t inChangeSource, uint32_t inParamId,
                                 const ParamValue& inValue, BaseParameter* inParam, uint32_t inSlot)
{
    return mParams->PerformEdit(inChangeSource, inParamId, inValue, inParam, inSlot);
}

bool BaseController::IsPitchBendOrModWheel(uint32_t inParamId) const
{
    return mParams->IsPitchBendOrModWheel(inParamId);
}

bool BaseController::BeginEdit(uint32_t inOrigin, uint32_t inParamId)
{
    return mParams->BeginEdit(inOrigin, inParamId);
}

bool BaseController::EndEdit(uint32_t inOrigin, uint32_t inParamId)
{
    return mParams->EndEdit(inOrigin, inParamId);
}

void BaseController::PushToProcessor(uint32_t inParamId, const ParamValue* inValue)
{
    mParams->PushToProcessor(inParamId, inValue);
}

void BaseController::RefreshSlotParameters(int32_t inSlot, int32_t inKind)
{
    mParams->RefreshSlotParameters(inSlot, inKind);
}

void BaseController::RefreshAllSlots(int32_t inKind)
{
    mParams->RefreshAllSlots(inKind);
}

void BaseController::NotifySlotParameters(int32_t inSlot, int32_t inKind)
{
    mParams->NotifySlotParameters(inSlot, inKind);
}

void BaseController::BroadcastSlotParameters(uint32_t inSlot, int32_t inKind)
{
    mParams->BroadcastSlotParameters(inSlot, inKind);
}

bool BaseController::RunControllerMessage(const ControllerMessage& inMessage)
{
    return mParams->RunControllerMessage(inMessage);
}

void BaseController::PostControllerMessage(const ControllerMessage& inMessage)
{
    mParams->PostControllerMessage(inMessage);
}

void BaseController::PostMessageToMessageQueue(const ControllerMessage& inMessage)
{
    mParams->PostMessageToMessageQueue(inMessage);
}

uint64_t BaseController::GetRefusedDeepEdits() const
{
    return mParams->GetRefusedDeepEdits();
}

int32_t BaseController::GetAutomatedParamId() const
{
    return mParams->GetAutomatedParamId();
}

int32_t BaseController::GetEditedParamId() const
{
    return mParams->GetEditedParamId();
}
} // namespace Talvesk::WrapperLib
