// The controller core as the hardware rows see it: preset manager, browser controller, mapping
// manager, undo, MIDI input decoders and output port, and the message listener's timers.
#include "wrapperlib/src/VST3/BaseController.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>

#include <juce_events/juce_events.h>

#include "jucetalvesklib/src/Utils/Accessibility.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "wrapperlib/src/GUI/SlotUIBuilders.h"
#include "wrapperlib/src/GUI/ZudadUIBuilder.h"
#include "wrapperlib/src/Midi/ControllerPortNames.h"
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

namespace Talvesk::WrapperLib
{
namespace
{
// The definition flags the browser controller takes over.
constexpr const char* kBrowsingFlags[] = {"can_select_filtering_mode",
                                          "lock_in_category",
                                          "add_back_button_in_category",
                                          "select_first_preset_on_category_change",
                                          "dont_display_like_animation",
                                          "include_all_type_subtype",
                                          "include_all_type_subtype_only_on_controller",
                                          "singleinstance_link"};

bool DefinitionHasFlag(const OutputMidiController& inDefinition, const char* inFlag)
{
    const uint32_t bit = OutputMidiControllerFlagBit(inFlag);
    return bit != 0 && inDefinition.HasFlag(bit);
}
} // namespace

bool BaseController::HostAdapters::MidiControllerRow(uint32_t inParamId, const ParamValue& inValue,
                                                     uint32_t inChangeSource)
{
    const auto id = std::as_const(*this).FindSlot0ParamId(std::string("MIDI Controller"));
    if (!id || *id != inParamId)
        return false;
    const ParameterDescriptor& descriptor =
        static_cast<const BaseController&>(mController).GetDescriptor(inParamId);
    const std::vector<std::string>& names = descriptor.GetItemList().mNames;
    if (names.empty())
        return true;
    const std::string name =
        names[static_cast<size_t>(InternalParamReactions::ItemIndex(descriptor, inValue.GetFloat()))];

    mMidi.SetCurrentFallbackMidiConfigName(name);
    const OutputMidiController* definition = nullptr;
    if (mOutputMidi)
    {
        std::string input;
        std::string output;
        const int32_t result = mOutputMidi->SetCurrentController(
            mOutputMidi->GetControllerByName(name), mOutputMidi->GetAvailableOutputDevices(), input,
            output);
        definition = &mOutputMidi->GetCurrentController();
        if (result == OutputMidiManager::kPortFailed)
            mController.OfferMidiPortRetry(mOutputMidi->GetSelectedDeviceName());
    }

    if (const auto nameId = std::as_const(*this).FindSlot0ParamId(std::string("MidiControllerName")))
    {
        const uint64_t limit =
            static_cast<const BaseController&>(mController).GetDescriptor(*nameId).mDefaultValue.GetSize();
        const size_t size = limit > 0 ? std::min<size_t>(name.size(), static_cast<size_t>(limit))
                                      : name.size();
        mController.SetParamValue(inChangeSource, *nameId, ParamValue::FromData(name.data(), size));
    }

    const MidiAssignmentConfig& config = mMidi.GetCurrentMidiConfig(false);
    if (inChangeSource == ChangeSource::kHostAutomation && config.mReadOnly && !config.mModified)
        mMidi.SelectMidiConfigForController(name);

    // The standalone application opens the controller's ports, as it does when it attaches.
    StandaloneHostLink* link = mController.GetStandaloneLink();
    if (link != nullptr && definition != nullptr && inChangeSource != ChangeSource::kHostAutomation)
    {
        const auto [outputName, inputName] = ControllerPortNames(*mOutputMidi);
        if (!outputName.empty())
            link->OpenMidiInput(outputName);
        if (!inputName.empty() && inputName != outputName)
            link->OpenMidiInput(inputName);
    }

    if (PresetManager* manager = mController.mPresetManager.get())
    {
        JuceTalveskLib::PresetBrowserController* browser = Browser();
        if (browser == nullptr)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        std::set<std::string> flags;
        if (definition != nullptr)
            for (const char* flag : kBrowsingFlags)
                if (DefinitionHasFlag(*definition, flag))
                    flags.insert(flag);
        const bool filtering = flags.count("can_select_filtering_mode") != 0;
        browser->SetBrowsingFlags(std::move(flags));
        if (filtering)
            manager->SetHardwareFilterMode(browser->GetShiftFlag() ? 0.f : 1.f);
        browser->SetControllerName(name);
    }
    return true;
}
} // namespace Talvesk::WrapperLib

namespace Talvesk::WrapperLib
{
bool BaseController::HostAdapters::MidiControllerLockRow(uint32_t inParamId,
                                                         const ParamValue& inValue,
                                                         uint32_t inChangeSource)
{
    const auto id = std::as_const(*this).FindSlot0ParamId(std::string("MIDI Controller Lock"));
    if (!id || *id != inParamId || inChangeSource == ChangeSource::kProgram)
        return false;
    if (!mOutputMidi)
        return true;
    if (!(inValue.GetFloat() > 0.5f))
    {
        // Held by the task: the controller outlives the delay.
        BaseController* controller = &mController;
        controller->addRef();
        juce::Timer::callAfterDelay(50,
                                    [controller]
                                    {
                                        OutputMidiManager* output = controller->GetOutputMidiManager();
                                        if (IMidiOutputPort* port = output ? output->GetOutputPort() : nullptr)
                                            port->UnlockPort();
                                        controller->release();
                                    });
        return true;
    }
    // Numbered model variants (" 49 ", " 61 ") share one entry of the choice.
    std::string wanted = std::regex_replace(mOutputMidi->GetCurrentControllerName(),
                                            std::regex("( [1-9][1-9] )"), " ");
    std::transform(wanted.begin(), wanted.end(), wanted.begin(),
                   [](unsigned char inChar) { return static_cast<char>(std::toupper(inChar)); });
    if (const auto choice = std::as_const(*this).FindSlot0ParamId(std::string("MIDI Controller")))
    {
        const std::vector<std::string> names =
            static_cast<const BaseController&>(mController).GetDescriptor(*choice).GetItemList().mNames;
        mController.SetParamValue(ChangeSource::kProgram, *choice, ParamValue(0.f));
        for (size_t k = 0; k < names.size(); ++k)
        {
            std::string upper = names[k];
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](unsigned char inChar) { return static_cast<char>(std::toupper(inChar)); });
            if (upper == wanted)
                mController.SetParamValue(ChangeSource::kProgram, *choice,
                                          ParamValue(PartItemValue(names.size(), static_cast<int32_t>(k))));
        }
    }
    if (JuceTalveskLib::PresetBrowserController* browser = Browser())
        browser->SetControllerName(mOutputMidi->GetCurrentControllerName());
    IMidiOutputPort* port = mOutputMidi->GetOutputPort();
    mReactions.SetControllerLockMode(port != nullptr && port->LockPort() ? 2 : 0);
    if (IHardwareRowsDevice* hardware = RowsHardware())
        hardware->ConnectSoftly();
    return true;
}
} // namespace Talvesk::WrapperLib

namespace Talvesk::WrapperLib
{
namespace
{
// The popup's kind: a number with no title of its own shows as information.
constexpr int32_t kInformationPopup = 2;
constexpr int kPortRetryDelayMs = 200;
} // namespace

void BaseController::TrySetMidiOutputPort(const std::string& inPortName)
{
    OutputMidiManager* output = GetOutputMidiManager();
    if (output == nullptr || output->SetMidiOutputPort(inPortName))
        return;
    OfferMidiPortRetry(inPortName);
}

void BaseController::OfferMidiPortRetry(const std::string& inPortName)
{
    OutputMidiManager* output = GetOutputMidiManager();
    if (output == nullptr ||
        !DefinitionHasFlag(output->GetCurrentController(), "singleinstance_link") ||
        mHostFamily == 7 || mHostFamily == 11)
        return;
    SlotUIBuilders* builders = GetSlotUIBuilders();
    if (builders != nullptr && builders->mBuilders[0])
    {
        ShowMidiPortErrorPopup(inPortName);
        return;
    }
    QueueGuiTask([inPortName](BaseController& ioController)
                 { ioController.ShowMidiPortErrorPopup(inPortName); });
}

void BaseController::ShowMidiPortErrorPopup(const std::string& inPortName)
{
    SlotUIBuilders* builders = GetSlotUIBuilders();
    ZudadUIBuilder* builder = builders != nullptr ? builders->mBuilders[0].get() : nullptr;
    auto* popup = builder != nullptr ? dynamic_cast<JuceTalveskLib::Widgets::IMessagePopup*>(
                                           builder->FindComponentByName("MessagePopup"))
                                     : nullptr;
    OutputMidiManager* output = GetOutputMidiManager();
    if (popup == nullptr || output == nullptr)
        return;
    std::string text;
    if (IsStandaloneHost() || output->GetPortFactory() == nullptr)
        text = "Couldn't open port " + ControllerPortNames(*output).first + ".";
    else
        text = output->GetPortFactory()->GetOpenFailureMessage(inPortName);
    popup->SetType(kInformationPopup);
    popup->SetTitleText("Information");
    popup->SetMessageText(text);
    popup->SetMessageTextVisible(true);
    popup->FitToMessage(text);
    popup->SetRowText(0, "Cancel");
    popup->SetRowVisible(0, true);
    popup->SetRowCallback(
        0, [] { return true; }, true);
    popup->SetRowText(1, "Retry");
    popup->SetRowVisible(1, true);
    popup->SetRowCallback(
        1,
        [this, inPortName]
        {
            // Held by the task: the controller outlives the delay.
            addRef();
            juce::Timer::callAfterDelay(kPortRetryDelayMs,
                                        [this, inPortName]
                                        {
                                            TrySetMidiOutputPort(inPortName);
                                            release();
                                        });
            return true;
        },
        true);
    popup->Show();
}
} // namespace Talvesk::WrapperLib
