// MIDI input and output: the MIDI configuration, the output MIDI manager, the
// remote controller, the NKS host link and program changes.
#include "wrapperlib/src/VST3/BaseController.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/resources/Resources.h"
#include "basictools/strings/PathUtils.h"
#include "constants/PresetParamKeys.h"
#include "jucetalvesklib/src/Preset/IPresetBrowserController.h"
#include "wrapperlib/src/GUI/SlotUIBuilders.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"
#include "wrapperlib/src/Remote/ControllerConsoleHost.h"
#include "wrapperlib/src/VST3/ControllerPerformance.h"
#include "wrapperlib/src/Midi/IOutputMidiHost.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/VST3/BaseControllerHostAdapters.h"
#include "wrapperlib/src/VST3/BaseControllerStandalone.h"

#include <stdexcept>

namespace Talvesk::WrapperLib
{
using namespace Steinberg;

// Sets the folders and the controller file on the MIDI configuration object before InitMidiHook
// loads from it. The output manager comes last because CreateOutputMidiManager reads the
// controller file path set just before.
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
    // The user's own controller definitions and controller configurations: one file in the
    // maker's shared folder named after the instrument; none without that folder.
    std::string controllers;
    try
    {
        // The assignment happens only after the whole path is built, so a runtime_error from any
        // part leaves controllers empty and the setup goes on.
        controllers = GetSharedFolderPath() + "controllers/" +
                      GetInstrumentFullName(ProductCatalogueId(), true) + ".xml";
    }
    catch (const std::runtime_error&)
    {
    }
    midi.SetProductControllerFile(controllers);
    mHosts->mOutputMidi = CreateOutputMidiManager();
}

// Builds the manager together with its Host, which the manager then owns. The Host keeps a
// reference to this controller, so the manager must not outlive it; ReleaseOutputMidiHook destroys
// it.
std::unique_ptr<OutputMidiManager> BaseController::CreateOutputMidiManager()
{
    // The controller core as the MIDI output sees it (a local class: it shares the
    // controller's access).
    class Host : public IOutputMidiHost
    {
    public:
        explicit Host(BaseController& inController) : mController(inController) {}

        const ParamInterface* FindParam(int32_t inParamId) override
        {
            // Negative ids mean no parameter, as in the -1 that InitMidiHook's resolve gives for
            // an unknown name. Without this test the cast would turn -1 into 4294967295.
            return inParamId < 0
                       ? nullptr
                       : mController.GetParamInterfaceOrNull(static_cast<uint32_t>(inParamId));
        }
        bool AddParamListener(int32_t inParamId, IParamListener& inListener) override
        {
            // An id the controller does not know arrives as out_of_range and becomes false, so the
            // manager can go on with its other parameters.
            try
            {
                mController.RegisterController(static_cast<uint32_t>(inParamId), inListener);
                return true;
            }
            catch (const std::out_of_range&)
            {
                return false;
            }
        }
        void RemoveParamListener(int32_t inParamId, IParamListener& inListener) override
        {
            mController.RemoveParamListenerById(static_cast<uint32_t>(inParamId), inListener);
        }
        int32_t GetAutomatedParamId() override { return mController.GetAutomatedParamId(); }
        std::string GetRememberedControllerName() override
        {
            return mController.mHosts ? mController.mHosts->RememberedControllerName()
                                      : std::string();
        }
        void RememberControllerName(const std::string& inName) override
        {
            mController.SetSlotGuiText(std::string(PresetParamKeys::kMidiControllerPreferenceKey),
                                       inName, false, 0);
        }
        void SetHardwareControllerMode(int32_t inMode) override
        {
            if (!mController.mHosts)
                return;
            // The reactions tell the browser controller too.
            mController.mHosts->mReactions.SetControllerLockMode(inMode);
        }
        void QueueMissingFilesNotice() override
        {
            // The task receives the controller as an argument when it runs and captures nothing
            // from this Host, so it does not depend on the Host still existing by then.
            mController.QueueGuiTask(
                [](BaseController& inController)
                {
                    // A task that threw would end the editor's creation: logged instead.
                    if (inController.mPresetManager &&
                        !inController.mPresetManager->HasPresetBrowserController())
                    {
                        TLOG("midi", eLogError,
                             "The preset Browser Controller hasn't been created yet");
                        return;
                    }
                    TLOG("midi", eLogNotice,
                         "Some files are missing\nSoftware can be used but you might miss some "
                         "content.");
                });
        }
        void PrepareHardwareControllerChange(const std::string& inCurrentName) override
        {
            // Only for this controller name, and only while a hardware manager exists.
            // ReleaseOutputMidiHook sends the same text under the same name when the output is
            // closed.
            if (mController.mHosts && mController.mHosts->mHardware &&
                inCurrentName == "Brisklet 3")
                mController.mHosts->mHardware->SendText("_Q");
        }
        bool BuildHardwareBrowser(const OutputMidiController& inController) override
        {
            // The output manager is created in PrepareMidiHook, the hardware manager only later in
            // InitMidiHook, so null is a normal answer here and means that no browser was built.
            OutputHWManager* hardware = mController.GetHardwareManager();
            return hardware != nullptr && hardware->BuildSysexBrowser(inController.mName, false);
        }
        void OnHardwareConnectionChanged(bool inConnected) override
        {
            if (OutputHWManager* hardware = mController.GetHardwareManager())
                hardware->OnConnectionChanged(inConnected);
        }
        void LeaveActivePlaylist() override
        {
            if (JuceTalveskLib::IPresetBrowserController* browser = Browser())
                browser->LeaveActivePlaylist();
        }
        void SetBrowserControllerName(const std::string& inName) override
        {
            if (JuceTalveskLib::IPresetBrowserController* browser = Browser())
                browser->SetMidiControllerName(inName);
        }

    private:
        // Null without a preset manager; throws while the manager has no browser controller.
        JuceTalveskLib::IPresetBrowserController* Browser()
        {
            // Looked up on each call instead of being stored, so a browser controller created
            // after this Host is still found.
            PresetManager* manager = mController.mPresetManager.get();
            return manager ? &manager->GetPresetBrowserController() : nullptr;
        }
        BaseController& mController;
    };

    OutputMidiManager::Options options;
    options.mUserControllersFile = mHosts->mMidi.GetProductControllerFile();
    return std::make_unique<OutputMidiManager>(std::make_unique<Host>(*this), std::move(options));
}

// Builds the console host completely before handing it over: the mappings and the recorder are set
// while this function still owns it, since the move into RemoteController leaves the local pointer
// empty. The result holds callbacks into this controller and must not outlive it.
std::unique_ptr<RemoteController> BaseController::CreateRemoteController()
{
    // Both callbacks ask the controller at the time of use, so the remote controller sees the
    // current builders and root view, or null while there are none.
    ControllerConsoleHost::EditorAccess editor{
        [this]() -> JuceTalveskLib::DeclarativeUI::UIBuilder*
        {
            SlotUIBuilders* builders = GetSlotUIBuilders();
            return builders ? builders->mBuilders[0].get() : nullptr;
        },
        [this]() -> JuceTalveskLib::DeclarativeUI::ViewComp* { return GetRootViewComp(); }};
    auto host = std::make_unique<StandaloneConsoleHost>(*this, GetParams(), GetPresetManager(),
                                                        std::move(editor));
    host->SetMappings(GetParamMappingMgr());
    host->SetPerfRecorder(GetPerformance());
    return std::make_unique<RemoteController>(std::move(host), mIdentity.mConsoleName);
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

// Returns a reference and therefore needs mHosts to exist, unlike the pointer getters around it,
// which answer null without it.
NKSHostNotifier& BaseController::GetNksHostNotifier()
{
    return mHosts->mNks;
}

MidiConfigManager* BaseController::GetMidiConfigManager()
{
    return mHosts ? &mHosts->mMidi : nullptr;
}

// Replaces the link to the host, or only removes it when inHost is null. The new link is announced
// to the notifier only once it is fully built, so the notifier does not hold a pointer to a link
// that is gone or unfinished.
void BaseController::SetNksHostHook(FUnknown* inHost)
{
    // The notifier forgets the old link before it goes.
    mHosts->mNks.SetHost(nullptr);
    mHosts->mNksLink.reset();
    if (!inHost)
        return;
    // inHost is the host's answer to the query for nks::INKSHost::iid.
    inHost->addRef();
    // The static_cast makes no query of its own; it is valid only because the caller passes the
    // pointer obtained for exactly this interface.
    mHosts->mNksLink = std::make_unique<NksHostLink>(static_cast<nks::INKSHost*>(inHost));
    mHosts->mNks.SetHost(mHosts->mNksLink.get());
}

// Reads the controller names from the preferences file and the product controller file, and passes
// them to the mapping manager as well as to the caller. Without a preferences file it returns
// early and leaves the mapping manager as it was.
std::vector<std::string> BaseController::ReadControllerNamesHook()
{
    if (mControllerPrefsXML.empty())
        return {};
    std::vector<std::string> names;
    try
    {
        names = OutputMidiManager::ParseControllerNames(
            mControllerPrefsXML, true, mHosts->mMidi.GetProductControllerFile());
    }
    catch (const std::exception& inError)
    {
        // The instrument runs without controller names ("MIDI Controller" offers "None").
        TLOG("midi", eLogError,
             "MIDI controller names not read from " << mControllerPrefsXML << ": "
                                                    << inError.what());
    }
    // Also reached after a failed read; names was never assigned then, so the mapping manager and
    // the caller both get an empty list.
    if (mParamMappingMgr)
        mParamMappingMgr->SetControllerNames(names);
    return names;
}

// Loads the MIDI configurations first, then the fallback configurations and controller
// definitions, and chooses the controller last, because that choice looks at the controllers
// loaded before it. The hardware manager is started after the choice.
void BaseController::InitMidiHook()
{
    ControllerMidi& midi = mHosts->mMidi;
    // The configurations below are set one after another: the audio thread's table once.
    const ControllerMidi::ScopedPublishHold hold(midi);
    // Optional because there may be no output manager to hold. Declared after the publish hold, it
    // is destroyed first, so the device list is released before the configurations are published.
    std::optional<OutputMidiManager::DeviceListHold> devices;
    if (mHosts->mOutputMidi)
        devices.emplace(*mHosts->mOutputMidi);
    midi.LoadAllMIDIConfigs(true);
    midi.SetLoaded(true);
    // An existing hardware manager is kept, so a repeated call does not replace one that is in
    // use.
    if (!mHosts->mHardware)
        mHosts->mHardware = CreateOutputHWManager();

    if (!mControllerPrefsXML.empty())
    {
        // Turns a parameter name into its id in slot 0, or -1 when there is none. The fallback
        // configurations and the controller definitions share it, so a name means the same
        // parameter in both.
        const auto resolve = [this](const std::string& inName) -> int32_t
        {
            const auto id = static_cast<const HostAdapters&>(*mHosts).FindSlot0ParamId(inName);
            return id ? static_cast<int32_t>(*id) : -1;
        };
        midi.LoadFallbackMIDIConfigs(mControllerPrefsXML, resolve, false);
        const std::string userFile = midi.GetUserFallbackMidiConfigFilePath();
        std::error_code error;
        // The user's file is read after the product's and marked by the last argument. With the
        // error_code overload, a path that cannot be examined counts as missing and does not throw
        // out of the setup.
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
            std::vector<OutputMidiController> connected;
            output->FindControllersForDevices(connected);
            // The controller of the current MIDI configuration sends its RPN and NRPN values.
            const MidiAssignmentConfig& config = midi.GetCurrentMidiConfig(false);
            // The link is by name: a configuration whose name matches no loaded controller adds no
            // actions.
            if (OutputMidiController* linked = output->FindController(config.GetName()))
            {
                output->AddRpnActionsFromMidiConfig(*linked, config, false);
                output->AddRpnActionsFromMidiConfig(*linked, config, true);
            }
            // Comes after the RPN and NRPN actions were added, so that their parameters are among
            // those listened to.
            output->ListenToActionParams();
            output->UpdateControlActions(midi, -1);
        }
        ChooseMidiController();
        if (mHosts->mHardware)
            mHosts->mHardware->Start(true);
    }
    // Outside the block above, so it is sent without a preferences file too.
    if (mHosts->mHardware)
        mHosts->mHardware->SendSoftConnect(true);
}

// Picks a controller name, sets the reserved "MIDI Controller" parameter to it and names the
// current configuration after it. mChosenMidiController is cleared first and set last, so it stays
// empty whenever the choice ends early.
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
    // With no controllers loaded, only the three generic names are accepted from the preference;
    // any other falls back to the first of them. With several loaded and a preference present, the
    // output manager's current name is taken, not the preference itself. Otherwise the first
    // controller wins: a single one whatever the preference says, or the first of several when
    // there is none.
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
    // A name the parameter does not offer changes nothing: the parameter and the configuration
    // name keep their values. An empty item list ends here too.
    if (it == items.end())
        return;
    const auto position = static_cast<size_t>(it - items.begin());
    // Maps the list position to the range 0 to 1: position 3 of 5 items gives 3 / 4 = 0.75. A
    // single item gives 0 and avoids dividing by zero.
    const float value = items.size() > 1
                            ? static_cast<float>(position) / static_cast<float>(items.size() - 1)
                            : 0.f;
    SetParamValue(ChangeSource::kProgram, *id, ParamValue(value));
    // Only the name changes; the factory part is carried over from the current configuration.
    mHosts->mMidi.SetCurrentMidiConfigName(
        {name, mHosts->mMidi.GetCurrentMidiConfig(false).mFactory});
    mChosenMidiController = name;
}

// Closes the MIDI output in a fixed order and can be called again, since each step tests for what
// is already gone.
void BaseController::ReleaseOutputMidiHook()
{
    if (!mHosts)
        return;
    // Needs both managers: the output manager knows the current controller's name, and the
    // hardware manager sends the text. It therefore comes before either is released.
    if (mHosts->mHardware && mHosts->mOutputMidi &&
        mHosts->mOutputMidi->GetCurrentControllerName() == "Brisklet 3")
        mHosts->mHardware->SendText("_Q");
    // The controller hears its close actions; nothing is sent after them.
    if (mHosts->mOutputMidi)
        mHosts->mOutputMidi->Release();
    // Destroyed only after Release, whose close actions may still reach the hardware through the
    // Host. Once it is reset, GetHardwareManager answers null, so Host calls made while the output
    // manager is destroyed skip the hardware.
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
