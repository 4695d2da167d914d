// The MIDI output's run time on the message thread: construction, the current controller and
// its port, parameter changes into pending changes, the 1 ms timer that sends them and the
// dispatch of an action to its sender.
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Midi/OutputMidiManagerJucePorts.h"
#include "wrapperlib/src/Midi/SingleMidiOutputPortFactory.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace Talvesk::WrapperLib
{
namespace
{
using Type = OutputMidiActionType;

constexpr int kTimerPeriodMs = 1;

bool IsSentAsCurrentValue(Type inType)
{
    return inType == Type::kSetValue || inType == Type::kSetLed || inType == Type::kSetValueWide ||
           inType == Type::kSetProperty;
}

std::string ValueText(const ParamValue& inValue)
{
    if (!inValue.IsFloat())
        return "data";
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(inValue.GetFloat()));
    return text;
}
} // namespace

OutputMidiManager::OutputMidiManager(std::unique_ptr<IOutputMidiHost> inHost, Options inOptions)
    : mHost(std::move(inHost)), mOptions(std::move(inOptions))
{
    // The library reports modes on its own thread; the controller core hears them on the
    // message thread.
    StateListener listener = [this](int32_t inMode)
    {
        mModeRelay.mMode.store(inMode);
        mModeRelay.triggerAsyncUpdate();
    };
    try
    {
        if (mOptions.mMakeSharedPortFactory)
            mPortFactory = mOptions.mMakeSharedPortFactory(listener);
        else
            mPortFactory = SingleMidiOutputPortFactory::CreateIfPresent(listener);
        mUsesSharedPorts = mPortFactory != nullptr;
    }
    catch (const std::exception&)
    {
        mPortFactory.reset();
    }
    if (!mPortFactory)
    {
        mPortFactory = std::make_unique<JuceMidiOutputPortFactory>();
        mUsesSharedPorts = false;
        TLOG("midi", eLogError, "quorlis.dll not found !");
        if (mHost)
            mHost->QueueMissingFilesNotice();
    }
    mOutputThread = std::thread(&OutputMidiManager::WaitAndSendQueueDataToOutput, this);
}

OutputMidiManager::~OutputMidiManager()
{
    stopTimer();
    mStop.store(true, std::memory_order_release);
    mWake.store(1, std::memory_order_release);
    mWake.notify_all();
    if (mOutputThread.joinable())
        mOutputThread.join();
    ReplacePort(nullptr);
    mModeRelay.cancelPendingUpdate();
    mPortFactory.reset();
}

void OutputMidiManager::ModeRelay::handleAsyncUpdate()
{
    const int32_t mode = mMode.exchange(-1);
    if (mode >= 0 && mOwner.mHost)
        mOwner.TellHost("hardware controller mode",
                        [&] { mOwner.mHost->SetHardwareControllerMode(mode); });
}

template <typename Call> void OutputMidiManager::TellHost(const char* inWhat, Call&& inCall)
{
    try
    {
        inCall();
    }
    catch (const std::exception& inError)
    {
        TLOG("midi", eLogError, "OutputMidiManager: " << inWhat << ": " << inError.what());
    }
}

int64_t OutputMidiManager::Now() const
{
    if (mOptions.mClock)
        return mOptions.mClock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

OutputMidiManager::DeviceList OutputMidiManager::GetAvailableOutputDevices() const
{
    if (mDeviceListHolds > 0 && mHeldDevices)
        return *mHeldDevices;
    DeviceList names;
    if (mOptions.mListOutputDevices)
        names = mOptions.mListOutputDevices();
    else
        for (const juce::MidiDeviceInfo& device : juce::MidiOutput::getAvailableDevices())
            names.push_back(device.name.toStdString());
    if (mDeviceListHolds > 0)
        mHeldDevices = names;
    return names;
}

OutputMidiManager::DeviceListHold::DeviceListHold(OutputMidiManager& inOwner) : mOwner(inOwner)
{
    ++mOwner.mDeviceListHolds;
}

OutputMidiManager::DeviceListHold::~DeviceListHold()
{
    if (--mOwner.mDeviceListHolds == 0)
        mOwner.mHeldDevices.reset();
}

const OutputMidiController& OutputMidiManager::GetControllerByName(const std::string& inName) const
{
    for (const OutputMidiController& controller : mControllers)
        if (controller.mName == inName)
            return controller;
    return mEmptyController;
}

OutputMidiController* OutputMidiManager::FindController(const std::string& inName)
{
    for (OutputMidiController& controller : mControllers)
        if (controller.mName == inName)
            return &controller;
    return nullptr;
}

OutputMidiController& OutputMidiManager::CurrentControllerForEdit()
{
    OutputMidiController* current = FindController(mCurrentControllerName);
    return current != nullptr ? *current : mEmptyController;
}

OutputMidiAction* OutputMidiManager::FindControlActionOfParam(OutputMidiController& ioController,
                                                              int32_t inParamId)
{
    for (auto& [control, action] : ioController.mControlActions)
        if (action.mParamId == inParamId)
            return &action;
    return nullptr;
}

bool OutputMidiManager::SelectControllerOnMessageThread(const std::string& inName)
{
    juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || !messages->isThisTheMessageThread())
        return false;
    std::string input;
    std::string output;
    return SetCurrentController(GetControllerByName(inName), GetAvailableOutputDevices(), input,
                                output) != kPortFailed;
}

OutputMidiManager::PortHold::PortHold(OutputMidiManager& inOwner) : mOwner(inOwner)
{
    while (mOwner.mPortLock.exchange(1, std::memory_order_acquire) != 0)
        std::this_thread::yield();
}

void OutputMidiManager::ReplacePort(std::unique_ptr<IMidiOutputPort> inPort)
{
    // The output thread may be writing to the old port: it goes only once that is over.
    std::unique_ptr<IMidiOutputPort> old;
    {
        const PortHold hold(*this);
        old = std::move(mOutputPort);
        mOutputPort = std::move(inPort);
    }
}

int32_t OutputMidiManager::SetCurrentController(const OutputMidiController& inController,
                                                const DeviceList& inDevices,
                                                std::string& ioInputDeviceName,
                                                std::string& ioOutputDeviceName)
{
    TLOG("midi", eLogNotice, "OutputMidiManager::SetCurrentController " << inController.mName);
    if (mOutputPort && inController.mName == mCurrentControllerName && ioInputDeviceName.empty() &&
        ioOutputDeviceName.empty() &&
        std::find(inDevices.begin(), inDevices.end(), mOutputDeviceName) != inDevices.end())
    {
        ioInputDeviceName = mInputDeviceName;
        ioOutputDeviceName = mOutputDeviceName;
    }
    // The record may be the current one, which the steps below leave as it is.
    const OutputMidiController controller = inController;
    RunCloseActions(GetControllerByName(mCurrentControllerName));
    if (mHost)
        TellHost("prepare the controller change",
                 [&] { mHost->PrepareHardwareControllerChange(mCurrentControllerName); });
    timerCallback();
    stopTimer();
    mPendingChanges.clear();
    mLastSentValues.clear();

    mCurrentControllerName = controller.mName;
    mForwardMode.store(controller.mMidiForward, std::memory_order_relaxed);
    mInputDeviceName.clear();
    mOutputDeviceName.clear();
    ReplacePort(nullptr);
    mCurrentPatchIdGlobal = controller.mPatchIdGlobal;
    mCurrentPatchIdSetValues = controller.mPatchIdSetValues;

    int32_t result = kNoPortToOpen;
    if (controller.mOpenOutput && !controller.mOutputNames.empty())
    {
        int32_t index = -1;
        if (!ioOutputDeviceName.empty())
        {
            const auto found = std::find(inDevices.begin(), inDevices.end(), ioOutputDeviceName);
            index = found == inDevices.end() ? -1 : static_cast<int32_t>(found - inDevices.begin());
        }
        else
            for (size_t position = 0; position < inDevices.size(); ++position)
            {
                const std::string& device = inDevices[position];
                TLOG("midi", eLogNotice,
                     "OutputMidiManager::SetCurrentController Device found: " << device);
                for (size_t i = 0; i < controller.mOutputNames.size(); ++i)
                {
                    if (controller.Matches(controller.mOutputNames[i], device))
                    {
                        ioOutputDeviceName = device;
                        index = static_cast<int32_t>(position);
                    }
                    if (i < controller.mInputNames.size() &&
                        controller.Matches(controller.mInputNames[i], device))
                        ioInputDeviceName = device;
                }
            }
        mSelectedDeviceName = ioOutputDeviceName;
        result = SetMidiOutput(controller, ioInputDeviceName, ioOutputDeviceName, index);
    }

    if (mHost)
    {
        mHost->RememberControllerName(controller.mName);
        TellHost("leave the active playlist", [&] { mHost->LeaveActivePlaylist(); });
        TellHost("build the hardware browser",
                 [&]
                 {
                     if (mHost->BuildHardwareBrowser(controller))
                         mHost->OnHardwareConnectionChanged(true);
                 });
        TellHost("show the controller name",
                 [&] { mHost->SetBrowserControllerName(controller.mName); });
    }
    return result;
}

int32_t OutputMidiManager::SetMidiOutput(const OutputMidiController& inController,
                                         const std::string& inInputDeviceName,
                                         const std::string& inOutputDeviceName, int32_t inIndex)
{
    if (inIndex < 0)
    {
        if (mHost)
            TellHost("hardware controller mode", [&] { mHost->SetHardwareControllerMode(0); });
        return kNoPortToOpen;
    }
    if (mOutputPort)
    {
        const PortHold hold(*this);
        mOutputPort->UnlockPort();
    }
    mInputDeviceName = inInputDeviceName;
    mOutputDeviceName = inOutputDeviceName;
    ReplacePort(mPortFactory ? mPortFactory->OpenPortByIndex(inIndex) : nullptr);
    if (!mOutputPort)
    {
        TLOG("midi", eLogError,
             "OutputMidiManager::SetMidiOutput " << inOutputDeviceName << " Failed to open device");
        return kPortFailed;
    }
    TLOG("midi", eLogNotice,
         "OutputMidiManager::SetMidiOutput " << inOutputDeviceName << " open device");
    RunInitActions(inController);
    if (mHost)
        TellHost("show the controller name",
                 [&] { mHost->SetBrowserControllerName(mCurrentControllerName); });
    return kPortOpened;
}

bool OutputMidiManager::SetMidiOutputPort(const std::string& inPortName)
{
    const DeviceList devices = GetAvailableOutputDevices();
    const auto found = std::find(devices.begin(), devices.end(), inPortName);
    if (found == devices.end())
    {
        TLOG("midi", eLogWarning,
             "OutputMidiManager::SetMidiOutputPort " << inPortName << " is no output device");
        return false;
    }
    const std::string input = mInputDeviceName;
    return SetMidiOutput(GetCurrentController(), input, inPortName,
                         static_cast<int32_t>(found - devices.begin())) == kPortOpened;
}

bool OutputMidiManager::SelectControllerForInputDevice(const std::string& inInputDeviceName)
{
    const DeviceList devices = GetAvailableOutputDevices();
    for (const OutputMidiController& controller : mControllers)
        for (size_t k = 0; k < controller.mInputNames.size(); ++k)
        {
            if (!controller.Matches(controller.mInputNames[k], inInputDeviceName))
                continue;
            std::string output = controller.mOutputNames[k];
            if (controller.mSubstr)
            {
                const auto found = std::find_if(devices.begin(), devices.end(),
                                                [&](const std::string& inDevice)
                                                { return controller.Matches(output, inDevice); });
                output = found != devices.end() ? *found : inInputDeviceName;
            }
            std::string input = inInputDeviceName;
            SetCurrentController(controller, devices, input, output);
            return true;
        }
    return false;
}

void OutputMidiManager::FindControllersForDevices(
    std::vector<OutputMidiController>& outControllers) const
{
    const DeviceList devices = GetAvailableOutputDevices();
    for (const std::string& device : devices)
        TLOG("midi", eLogNotice, "Device found : " << device);
    for (const OutputMidiController& controller : mControllers)
        for (const std::string& name : controller.mOutputNames)
            for (const std::string& device : devices)
                if (controller.Matches(name, device))
                    outControllers.push_back(controller);
}

bool OutputMidiManager::IsChangeIgnored(uint32_t inOrigin) const
{
    if (inOrigin == ChangeSource::kHostAutomation || inOrigin == ChangeSource::kNotifyOnly)
        return true;
    return mHost && mHost->GetAutomatedParamId() != -1;
}

bool OutputMidiManager::IsOutsideCcEchoWindow(const OutputMidiAction& inAction) const
{
    return Now() - inAction.mLastCcChangeTime > kCcEchoWindowNs;
}

void OutputMidiManager::ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                                 uint32_t inOrigin)
{
    if (IsChangeIgnored(inOrigin) || !mOutputPort)
        return;
    const auto paramId = static_cast<int32_t>(inParamId);
    OutputMidiController& current = CurrentControllerForEdit();
    if (const auto found = current.mParamActions.find(paramId);
        found != current.mParamActions.end())
        ApplyChangeRule(found->second, paramId, inValue, inOrigin);
    if (OutputMidiAction* control = FindControlActionOfParam(current, paramId))
        ApplyChangeRule(*control, paramId, inValue, inOrigin);
}

void OutputMidiManager::ApplyChangeRule(OutputMidiAction& ioAction, int32_t inParamId,
                                        const ParamValue& inValue, uint32_t inOrigin)
{
    bool send = false;
    if (inOrigin == ChangeSource::kMidiLearned)
    {
        send = ioAction.mTransmitFromCc;
        if (!send)
            ioAction.mLastCcChangeTime = Now();
    }
    else if (inOrigin == ChangeSource::kNrpn)
        send = ioAction.mTransmitFromRpn;
    else if (!ioAction.mTransmitFromOther)
        return;
    else
        send = true;

    if (!send)
    {
        // The controller already shows this value.
        mLastSentValues[inParamId] = inValue;
        if (ioAction.mAsync)
            mPendingChanges.erase(std::remove_if(mPendingChanges.begin(), mPendingChanges.end(),
                                                 [&](const PendingChange& inChange)
                                                 { return inChange.mParamId == inParamId; }),
                                  mPendingChanges.end());
        return;
    }
    if (!IsOutsideCcEchoWindow(ioAction))
        return;
    const auto pending =
        std::find_if(mPendingChanges.begin(), mPendingChanges.end(),
                     [&](const PendingChange& inChange) { return inChange.mParamId == inParamId; });
    if (ioAction.mAsync && pending != mPendingChanges.end())
        pending->mValue = inValue;
    else
        mPendingChanges.push_back({inParamId, inValue});
    if (!isTimerRunning())
        startTimer(kTimerPeriodMs);
}

bool OutputMidiManager::ApplySendRule(const OutputMidiAction& inAction, const ParamValue& inValue)
{
    if (inAction.mOnlyIfChanged)
        if (const auto last = mLastSentValues.find(inAction.mParamId);
            last != mLastSentValues.end() && last->second == inValue)
            return false;
    DispatchAction(inAction, inValue);
    return GetCurrentController().mSleepBetweenMessages;
}

void OutputMidiManager::timerCallback()
{
    stopTimer();
    OutputMidiController& current = CurrentControllerForEdit();
    // A "send_current_values" action appends while this runs: entries are taken by position.
    for (size_t i = 0; i < mPendingChanges.size(); ++i)
    {
        const PendingChange change = mPendingChanges[i];
        bool sent = false;
        if (const auto found = current.mParamActions.find(change.mParamId);
            found != current.mParamActions.end())
            sent = ApplySendRule(found->second, change.mValue) || sent;
        if (const OutputMidiAction* control = FindControlActionOfParam(current, change.mParamId))
            sent = ApplySendRule(*control, change.mValue) || sent;
        if (sent)
        {
            TLOG("midi", eLogInfo,
                 "[OutputMidi] Processing ASYNC param " << change.mParamId << " with value "
                                                        << ValueText(change.mValue));
            mPendingChanges.erase(mPendingChanges.begin() + static_cast<std::ptrdiff_t>(i));
            startTimer(kTimerPeriodMs);
            return;
        }
    }
    mPendingChanges.clear();
}

void OutputMidiManager::DispatchAction(const OutputMidiAction& inAction, const ParamValue& inValue)
{
    if (!mOutputPort)
        return;
    if (inAction.mVersion < 1 || inAction.mVersion > kOutputMidiMaxVersion)
    {
        TLOG("midi", eLogError,
             "OutputMidiManager: Unknown protocol version '" << inAction.mVersion << "'");
        return;
    }
    const auto type = static_cast<int64_t>(inAction.mType);
    if (type < 0 || type >= kOutputMidiActionTypeCount)
    {
        TLOG("midi", eLogError, "OutputMidiManager: Unknown action");
        return;
    }
    if (inAction.mType == Type::kSendCurrentValues)
        SendCurrentValues();
    else if (const OutputMidiSender sender = GetOutputMidiSender(inAction.mType, inAction.mVersion))
    {
        const PortHold hold(*this);
        sender(*mOutputPort, inAction, inValue, GetPatchIds());
    }
    else
        TLOG("midi", eLogError,
             "OutputMidiManager: No action " << OutputMidiActionTypeName(inAction.mType)
                                             << " for protocol version " << inAction.mVersion);
    mLastSentValues[inAction.mParamId] = inValue;
}

void OutputMidiManager::SendCurrentValues()
{
    const OutputMidiController& current = GetCurrentController();
    const bool sleep = current.mSleepBetweenMessages;
    const auto send = [&](const OutputMidiAction& inAction)
    {
        if (inAction.mParamId == -1 || !IsSentAsCurrentValue(inAction.mType) || !mHost)
            return;
        const ParamInterface* param = mHost->FindParam(inAction.mParamId);
        if (param == nullptr)
            return;
        if (sleep)
            mPendingChanges.push_back({inAction.mParamId, param->GetValue()});
        else
            DispatchAction(inAction, param->GetValue());
    };
    for (const auto& [id, action] : current.mParamActions)
        send(action);
    for (const auto& [control, action] : current.mControlActions)
        send(action);
    if (sleep)
        startTimer(kTimerPeriodMs);
}

void OutputMidiManager::RunInitActions(const OutputMidiController& inController)
{
    for (const OutputMidiAction& action : inController.mInitActions)
        DispatchAction(action, ParamValue(1.0f));
}

void OutputMidiManager::RunCloseActions(const OutputMidiController& inController)
{
    timerCallback();
    for (const OutputMidiAction& action : inController.mCloseActions)
        DispatchAction(action, ParamValue(0.0f));
}

void OutputMidiManager::Listen(int32_t inParamId)
{
    if (!mListenedParamIds.insert(inParamId).second || !mHost)
        return;
    if (!mHost->AddParamListener(inParamId, *this))
    {
        mListenedParamIds.erase(inParamId);
        TLOG("midi", eLogError, "OutputMidiManager: no parameter " << inParamId << " to listen to");
    }
}

void OutputMidiManager::UpdateControlActions(MidiConfigManager& ioConfigs, int32_t inControl)
{
    MidiAssignmentConfig& config = ioConfigs.GetCurrentMidiConfig(false);
    OutputMidiController* current = FindController(mCurrentControllerName);
    if (current == nullptr)
        return;
    constexpr int32_t kChannels = MidiAssignmentConfig::kNbChannels;
    constexpr int32_t kControls = MidiAssignmentConfig::kNbControllersPerChannel;
    for (auto& [number, action] : current->mControlActions)
    {
        if (inControl != -1 && number != inControl)
            continue;
        const bool known = number >= 0 && number < kControls;
        const int32_t paramId = known ? config.GetMidiCCParamId(number, 0) : -1;
        const auto mode =
            static_cast<int32_t>(paramId < 0 ? TakeoverMode::kNone : TakeoverMode::kKnob);
        action.mParamId = paramId < 0 ? -1 : paramId;
        if (known)
            for (int32_t channel = 0; channel < kChannels; ++channel)
                config.SetMidiCCTakeover(number, channel, mode);
        if (paramId >= 0)
            Listen(paramId);
    }
}

void OutputMidiManager::AddRpnActionsFromMidiConfig(OutputMidiController& ioController,
                                                    const MidiAssignmentConfig& inConfig,
                                                    bool inIsNrpn)
{
    const int row = inIsNrpn ? MidiAssignmentConfig::kNrpnRow : MidiAssignmentConfig::kRpnRow;
    for (const auto& [key, assignment] : inConfig.GetRPNTable(row))
    {
        if (assignment.mSendRpnByAction == 0 || assignment.mParamId < 0 ||
            ioController.mParamActions.count(assignment.mParamId) != 0)
            continue;
        OutputMidiAction action;
        action.mType = inIsNrpn ? Type::kNrpn : Type::kRpn;
        action.mVersion = 1;
        action.mParamId = assignment.mParamId;
        action.mItemId = key;
        ioController.mParamActions.emplace(assignment.mParamId, std::move(action));
    }
}

void OutputMidiManager::ListenToActionParams()
{
    for (const OutputMidiController& controller : mControllers)
        for (const auto& [id, action] : controller.mParamActions)
            Listen(id);
}

void OutputMidiManager::Release()
{
    if (mReleased)
        return;
    mReleased = true;
    RunCloseActions(GetCurrentController());
    stopTimer();
    mPendingChanges.clear();
    if (mHost)
        for (const int32_t id : mListenedParamIds)
            mHost->RemoveParamListener(id, *this);
    mListenedParamIds.clear();
    ReplacePort(nullptr);
}
} // namespace Talvesk::WrapperLib
