// MIDI input and output: the MIDI configuration, the output MIDI and hardware managers, the
// remote controller, the NKS host link and program changes.
#include "wrapperlib/src/VST3/BaseController.h"

#include <filesystem>

#include "basictools/strings/PathUtils.h"
#include "wrapperlib/src/VST3/BaseControllerHostAdapters.h"

namespace Talvesk::WrapperLib
{
using namespace Steinberg;

void BaseController::PrepareMidiHook()
{
    ControllerMidi& midi = mHosts->mMidi;
    if (!mParamXML.empty())
        midi.SetResourcesFolder(GetParentFolder(mParamXML));
    // User files go below the data root, never into the installed bundle.
    const std::string& dataRoot = Resources::GetInstance()->GetProgramDataPath();
    midi.SetUserFolder(dataRoot.empty()
                           ? std::string()
                           : MidiConfigManager::UserMidiConfigFolder(
                                 dataRoot, Resources::GetInstance()->GetProductName()));
    mHosts->mOutputMidi = CreateOutputMidiManager();
}

std::unique_ptr<OutputMidiManager> BaseController::CreateOutputMidiManager()
{
    OutputMidiManager::Services services;
    HostAdapters* hosts = mHosts.get();
    services.mRememberedControllerName = [hosts] { return hosts->RememberedControllerName(); };
    services.mUserControllersFile = mHosts->mMidi.GetUserFallbackMidiConfigFilePath();
    return std::make_unique<OutputMidiManager>(std::move(services));
}

std::unique_ptr<OutputHWManager> BaseController::CreateOutputHWManager()
{
    const auto display = GetReservedInternalId(kReservedInternalHardwareDisplay, 0);
    return std::make_unique<OutputHWManager>(*this, display ? *display : 0xFFFFFFFFu);
}

std::unique_ptr<RemoteController> BaseController::CreateRemoteController()
{
    return std::make_unique<RemoteController>(mIdentity.mConsoleName);
}

OutputMidiManager* BaseController::GetOutputMidiManager()
{
    return mHosts ? mHosts->mOutputMidi.get() : nullptr;
}

OutputHWManager* BaseController::GetHardwareManager()
{
    return mHosts ? mHosts->mHardware.get() : nullptr;
}

RemoteController* BaseController::GetRemoteController()
{
    return mHosts ? mHosts->mRemote.get() : nullptr;
}

NKSHostNotifier& BaseController::GetNksHostNotifier()
{
    return mHosts->mNks;
}

MidiConfigManager* BaseController::GetMidiConfigManager()
{
    return mHosts ? &mHosts->mMidi : nullptr;
}

void BaseController::SetNksHostHook(FUnknown* inHost)
{
    // The notifier forgets the old link before it goes.
    mHosts->mNks.SetHost(nullptr);
    mHosts->mNksLink.reset();
    if (!inHost)
        return;
    // inHost is the host's answer to the query for nks::INKSHost::iid.
    inHost->addRef();
    mHosts->mNksLink = std::make_unique<NksHostLink>(static_cast<nks::INKSHost*>(inHost));
    mHosts->mNks.SetHost(mHosts->mNksLink.get());
}

std::vector<std::string> BaseController::ReadControllerNamesHook()
{
    if (mControllerPrefsXML.empty())
        return {};
    std::vector<std::string> names;
    try
    {
        names = OutputMidiManager::ParseControllerNames(
            mControllerPrefsXML, true, mHosts->mMidi.GetUserFallbackMidiConfigFilePath());
    }
    catch (const std::exception& inError)
    {
        // The instrument runs without controller names ("MIDI Controller" offers "None").
        TLOG("midi", eLogError,
             "MIDI controller names not read from " << mControllerPrefsXML << ": " << inError.what());
    }
    if (mParamMappingMgr)
        mParamMappingMgr->SetControllerNames(names);
    return names;
}

void BaseController::InitMidiHook()
{
    ControllerMidi& midi = mHosts->mMidi;
    midi.LoadAllMIDIConfigs(true);
    midi.SetLoaded(true);
    if (!mHosts->mHardware)
        mHosts->mHardware = CreateOutputHWManager();

    if (!mControllerPrefsXML.empty())
    {
        const auto resolve = [this](const std::string& inName) -> int32_t
        {
            const auto id = static_cast<const HostAdapters&>(*mHosts).FindSlot0ParamId(inName);
            return id ? static_cast<int32_t>(*id) : -1;
        };
        midi.LoadFallbackMIDIConfigs(mControllerPrefsXML, resolve, false);
        const std::string userFile = midi.GetUserFallbackMidiConfigFilePath();
        std::error_code error;
        if (!userFile.empty() && std::filesystem::exists(userFile, error))
            midi.LoadFallbackMIDIConfigs(userFile, resolve, true);
        if (OutputMidiManager* output = mHosts->mOutputMidi.get())
        {
            try
            {
                output->LoadMIDIControllersFile(mControllerPrefsXML, resolve);
            }
            catch (const std::exception& inError)
            {
                // Logged by the manager; the instrument runs without controller definitions.
                TLOG("midi", eLogError, "MIDI controller definitions refused: " << inError.what());
            }
        }
        ChooseMidiController();
        if (mHosts->mHardware)
            mHosts->mHardware->Start(true);
    }
    if (mHosts->mHardware)
        mHosts->mHardware->SendSoftConnect(true);
}

void BaseController::ChooseMidiController()
{
    mChosenMidiController.clear();
    const auto id = GetReservedInternalId(kReservedInternalMidiController, 0);
    if (!id)
        return;
    const std::string preference = mHosts->RememberedControllerName();
    const OutputMidiManager* output = mHosts->mOutputMidi.get();
    const size_t count = output ? output->GetControllers().size() : 0;
    std::string name;
    if (count == 0)
        name = preference == "Generic MIDI Controller" || preference == "Generic 9 Knobs" ||
                       preference == "Generic 9 Knobs + 9 Faders"
                   ? preference
                   : "Generic MIDI Controller";
    else if (count > 1 && !preference.empty())
        name = output->GetCurrentControllerName();
    else
        name = output->GetControllers().front().mName;

    const auto& items = GetDescriptor(*id).GetItemList().mNames;
    const auto it = std::find(items.begin(), items.end(), name);
    if (it == items.end())
        return;
    const auto position = static_cast<size_t>(it - items.begin());
    const float value = items.size() > 1 ? static_cast<float>(position) /
                                               static_cast<float>(items.size() - 1)
                                         : 0.f;
    SetParamValue(ChangeSource::kProgram, *id, ParamValue(value));
    mHosts->mMidi.SetCurrentMidiConfigName({name, mHosts->mMidi.GetCurrentMidiConfig(false).mFactory});
    mChosenMidiController = name;
}

void BaseController::ReleaseOutputMidiHook()
{
    if (!mHosts)
        return;
    if (mHosts->mHardware && mHosts->mOutputMidi &&
        mHosts->mOutputMidi->GetCurrentControllerName() == "Brisklet 3")
        mHosts->mHardware->SendText("_Q");
    mHosts->mHardware.reset();
    mHosts->mOutputMidi.reset();
}

void BaseController::RefreshHardwareBrowser()
{
    if (OutputHWManager* hardware = GetHardwareManager())
        hardware->RefreshBrowseState(true);
}

bool BaseController::ProgramChangeHook(uint32_t inParamId, float inValue)
{
    return mHosts->mMidi.ProgramChangeToPreset(inParamId, inValue, mMidiChannelIndex);
}
} // namespace Talvesk::WrapperLib
