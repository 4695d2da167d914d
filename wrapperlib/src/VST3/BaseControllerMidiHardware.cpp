// The controller core as the hardware rows see it: preset manager, browser controller, mapping
// manager, undo, MIDI input decoders and output port, and the message listener's timers.
#include "wrapperlib/src/VST3/BaseController.h"

#include "jucetalvesklib/src/Utils/Accessibility.h"
#include "wrapperlib/src/Midi/IMidiOutputPort.h"
#include "wrapperlib/src/VST3/BaseControllerHostAdapters.h"

namespace Talvesk::WrapperLib
{
IHardwareRowsBrowser& BaseController::HostAdapters::RowsBrowser()
{
    PresetManager* manager = mController.mPresetManager.get();
    if (!manager || !manager->HasPresetBrowserController())
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    mRowsBrowser.Bind(Browser());
    return mRowsBrowser;
}

IHardwareRowsDevice* BaseController::HostAdapters::RowsHardware()
{
    if (!mHardware)
    {
        mRowsDevice.reset();
        return nullptr;
    }
    if (!mRowsDevice)
        mRowsDevice = std::make_unique<DeviceRowsAdapter>(*mHardware);
    return mRowsDevice.get();
}

void BaseController::HostAdapters::RecordUsageEvent(const std::string& inEvent,
                                                    const std::string& inContent)
{
    PresetManager* manager = mController.mPresetManager.get();
    if (!manager)
        return;
    if (inContent.empty())
        manager->AddStatsEvent("HW", inEvent, 1);
    else
        manager->AddStatsEventContent("HW", inEvent, nlohmann::json(inContent), 1);
}

void BaseController::HostAdapters::Announce(const std::string& inText)
{
    JuceTalveskLib::PostAccessibilityAnnouncement(inText);
}

IHardwareButtonsHost::Step BaseController::HostAdapters::DecodeEncoderStep(uint32_t inParamId,
                                                                          float inValue)
{
    const ControllerMidi::Step step = mMidi.DecodeEncoderStep(inParamId, inValue);
    return {step.mStep, step.mFraction};
}

float BaseController::HostAdapters::DecodeButtonValue(uint32_t inParamId, float inValue)
{
    return mMidi.DecodeButtonValue(inParamId, inValue);
}

void BaseController::HostAdapters::ApplyRelativeStep(uint32_t inParamId, float inStep,
                                                     float inFraction)
{
    mMidi.ApplyRelativeStep(static_cast<int32_t>(inParamId), inStep, inFraction);
}

void BaseController::HostAdapters::StartTimer(int32_t inId, int32_t inMs)
{
    if (mListener)
        mListener->startTimer(inId, inMs);
}

void BaseController::HostAdapters::StopTimer(int32_t inId)
{
    if (mListener)
        mListener->stopTimer(inId);
}

bool BaseController::HostAdapters::IsPartTransferSelected(int32_t inPart)
{
    ParamMappingMgr* mapping = mController.mParamMappingMgr.get();
    return mapping != nullptr && (inPart == 1 || inPart == 2) &&
           mapping->GetSlotMappings(static_cast<uint32_t>(inPart)).mSelectHeld;
}

void BaseController::HostAdapters::SetPartSettingsChanged()
{
    if (ParamMappingMgr* mapping = mController.mParamMappingMgr.get())
        mapping->mSplitPointSetWhileHeld = true;
}

bool BaseController::HostAdapters::TakeSlotTransferToggle(uint32_t inParamId)
{
    ParamMappingMgr* mapping = mController.mParamMappingMgr.get();
    if (mapping == nullptr)
        return false;
    auto& toggled = mapping->mHeldSelectIds;
    const auto id = static_cast<int32_t>(inParamId);
    if (std::find(toggled.begin(), toggled.end(), id) != toggled.end())
        return false;
    toggled.push_back(id);
    return true;
}

int32_t BaseController::HostAdapters::GetMappingTab()
{
    ParamMappingMgr* mapping = mController.mParamMappingMgr.get();
    return mapping ? mapping->mSelectedSlot : 0;
}

void BaseController::HostAdapters::MoveMappingTab(int32_t inFrom, int32_t inTo)
{
    if (ParamMappingMgr* mapping = mController.mParamMappingMgr.get())
        mapping->ProcessHwSelectSlotEvent(static_cast<uint32_t>(std::max(inFrom, 0)),
                                          static_cast<uint32_t>(std::max(inTo, 0)));
}

IHardwareButtonsHost::PresetShape BaseController::HostAdapters::GetPresetShape()
{
    const PresetManager* manager = mController.mPresetManager.get();
    if (!manager)
        return {};
    const JuceTalveskLib::PresetDataId& id = manager->GetCurrentPreset().mId;
    return {id.mMode == JuceTalveskLib::kModeMulti, static_cast<int32_t>(id.mInstrumentId),
            id.mInstrumentPart1 != 0, id.mInstrumentPart2 != 0};
}

bool BaseController::HostAdapters::CanSaveNow()
{
    const PresetManager* manager = mController.mPresetManager.get();
    return manager && manager->CheckPresetSavable(manager->GetCurrentPreset().mId).mOk;
}

void BaseController::HostAdapters::Undo()
{
    mController.mUndoSystem.Undo();
}

void BaseController::HostAdapters::Redo()
{
    mController.mUndoSystem.Redo();
}

void BaseController::HostAdapters::SendAllValuesToController()
{
    if (mOutputMidi)
        mOutputMidi->SendCurrentValues();
}

int32_t BaseController::HostAdapters::GetPortLockState()
{
    IMidiOutputPort* port = mOutputMidi ? mOutputMidi->GetOutputPort() : nullptr;
    return port ? port->GetLockState() : -1;
}

bool BaseController::HostAdapters::LockPort()
{
    IMidiOutputPort* port = mOutputMidi ? mOutputMidi->GetOutputPort() : nullptr;
    return port && port->LockPort();
}

void BaseController::HostAdapters::SetControllerLockMode(int32_t inMode)
{
    mReactions.SetControllerLockMode(inMode);
}
} // namespace Talvesk::WrapperLib
