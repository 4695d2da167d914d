// The controller core's side of its neighbours: the message listener and message thread, the
// actions reader, processor hosting's parameter modifier, the mapping manager's preset context,
// and the host calls that those pieces serve.
#include "wrapperlib/src/VST3/BaseController.h"

#include <chrono>
#include <cmath>
#include <thread>

#include <juce_events/juce_events.h>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/strings/PathUtils.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/graphics/ALookAndFeel.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "wrapperlib/src/Macros/IMappingPresetContext.h"
#include "wrapperlib/src/Macros/IMidiAssignmentQuery.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/Remote/NKSHostNotifier.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/TalveskProcessor/SlotView.h"
#include "wrapperlib/src/VST3/ActionsFile.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerAudio.h"
#include "wrapperlib/src/VST3/ControllerMessageThread.h"
#include "wrapperlib/src/VST3/ControllerMidi.h"
#include "wrapperlib/src/VST3/ControllerSlots.h"
#include "wrapperlib/src/VST3/ControllerState.h"
#include "wrapperlib/src/VST3/HostCallGuard.h"
#include "wrapperlib/src/VST3/IStateHost.h"
#include "wrapperlib/src/VST3/InternalParamReactions.h"
#include "wrapperlib/src/VST3/PresetUndoCapture.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/src/actions/SamplesManager.h"

namespace Talvesk::WrapperLib
{
namespace
{
using namespace Steinberg;
constexpr const char* kInternalCategory = "internal";
} // namespace

// --- Processor hosting's view --------------------------------------------------------------------

class BaseController::ParametersModifierAdapter : public IParametersModifier
{
public:
    explicit ParametersModifierAdapter(BaseController& inController) : mController(inController) {}

    float GetNormalizedValue(uint32_t inId) override
    {
        const BaseParameter* param = Find(inId);
        return param ? param->GetNormalizedValue() : 0.f;
    }
    std::optional<float> GetFloatValue(uint32_t inGlobalId, const SlotView& inView) override
    {
        const BaseParameter* param = inView.GetParameter(LocalParamId(inGlobalId));
        if (!param || !param->GetValue().IsFloat())
            return std::nullopt;
        return param->GetValue().GetFloat();
    }
    DataValue GetDataValue(uint32_t inGlobalId) override
    {
        const BaseParameter* param = Find(inGlobalId);
        if (!param)
            return {};
        const void* data = nullptr;
        uint32_t size = 0;
        param->GetValue().GetData(data, size);
        return DataValue{static_cast<uint32_t>(param->GetValue().GetKind()),
                         static_cast<int32_t>(size), data};
    }
    // Parameters saved nowhere matter only while the editor shows the slot.
    bool ShouldReadBackAllParameters(uint32_t inSlot) override;
    const PolyLimiterValues* GetPolyLimiter(uint32_t inSlot) override;
    uint32_t GetSlotInstrumentId(uint32_t inSlot) override
    {
        return mController.GetInstrumentOfSlot(inSlot);
    }
    std::optional<uint32_t> GetReservedParamId(uint32_t inIndex, uint32_t inSlot) override
    {
        return mController.GetReservedParamId(inIndex, inSlot);
    }
    std::optional<uint32_t> GetReservedInternalParamId(uint32_t inIndex, uint32_t inSlot) override
    {
        return mController.GetReservedInternalParamId(inIndex, inSlot);
    }
    const ParameterDescriptor& GetDescriptor(uint32_t inGlobalId) override
    {
        return static_cast<const BaseController&>(mController).GetDescriptor(inGlobalId);
    }
    bool SetParamValueFromEngine(uint32_t inGlobalId, float inValue) override;
    bool SetParamDataFromEngine(uint32_t inGlobalId, const void* inData, uint64_t inSize) override
    {
        return mController.SetParamValue(ChangeSource::kEngine, inGlobalId,
                                         ParamValue::FromData(inData, inSize));
    }
    bool IsProcessStarted() override { return mController.mProcessStarted.load(); }
    void ApplyReadBackValues() override;
    IMacroEvaluation* GetMacroEvaluation() override
    {
        ParamMappingMgr* mapping = mController.mParamMappingMgr.get();
        return mapping != nullptr && mapping->mReady ? mapping : nullptr;
    }
    MidiAssignment GetMidiAssignment(uint32_t inController, uint32_t inChannel) override;
    bool ApplyTakeover(uint32_t inController, uint32_t inChannel, int32_t inMode, float inScaled,
                       float& ioCurrent) override;
    void ResetMidiHelperTables() override;

private:
    const BaseParameter* Find(uint32_t inId)
    {
        return FindParamInSlotQuiet(mController.GetSlotContextOfParam(inId), inId);
    }
    BaseController& mController;
};

// --- The mapping manager's view of the presets ---------------------------------------------------

class BaseController::MappingContextAdapter : public IMappingPresetContext,
                                              public IMidiAssignmentQuery
{
public:
    explicit MappingContextAdapter(BaseController& inController) : mController(inController) {}

    const JuceTalveskLib::PresetData* GetCurrentPreset() const override
    {
        return mController.mPresetManager ? &mController.mPresetManager->GetCurrentPreset()
                                          : nullptr;
    }
    bool HasRuntimeSelectionMarker() const override { return false; }
    uint8_t GetRuntimePartByte(uint32_t /*inIndex*/) const override { return 0; }
    bool IsBusyLoading() const override
    {
        return mController.IsLoadingPreset() || mController.mRestoringState;
    }
    IUndoSystem* GetUndoSystem() override { return &mController.mUndoSystem; }
    void NotifyPresetEdited(int32_t inParamId, int32_t inSlot, int32_t inSingleId) override
    {
        if (mController.mPresetManager)
            mController.mPresetManager->NotifyPresetEdited(static_cast<uint32_t>(inParamId),
                                                           inSlot, inSingleId);
    }
    void SetCurrentPart(int32_t inPart) override
    {
        if (mController.mPresetManager)
            mController.mPresetManager->SetCurrentPart(inPart);
    }
    void SetValueMirror(uint32_t inParamId, float inValue) override
    {
        if (mController.mPresetManager)
            mController.mPresetManager->SetValueMirror(inParamId, inValue);
    }
    bool BrowserSelectIndexOnSlot(uint32_t /*inSlot*/, uint32_t /*inIndex*/) override
    {
        RequireBrowser();
        return false;
    }
    bool BrowserSlotShown(uint32_t /*inSlot*/) override
    {
        RequireBrowser();
        return false;
    }
    bool BrowserCurrentSlot(uint32_t /*inSlot*/) override
    {
        RequireBrowser();
        return false;
    }
    void RefreshHardwarePartSelection() override {}

    // The user's current MIDI configuration (defined below the adapters that own it).
    std::vector<std::pair<int32_t, int32_t>>
    GetControllersAssignedToParam(uint32_t inParamId) const override;

private:
    void RequireBrowser() const
    {
        if (!mController.mPresetManager ||
            !mController.mPresetManager->HasPresetBrowserController())
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
    BaseController& mController;
};

// --- The neighbours ------------------------------------------------------------------------------

namespace
{
const MidiControllerParamMap kNoControllerParams;
const MpeControllerParamMap kNoMpeParams;

// Keeps the host's NKS interface (one reference) for the notifier. The host interface's own
// methods are not part of our declarations, so key colours and note presses stay in the
// notifier's state, from which a host can be brought up to date.
class NksHostLink : public NKSHostNotifier::IHost
{
public:
    explicit NksHostLink(FUnknown* inHost) : mHost(inHost) {}
    ~NksHostLink() override
    {
        if (mHost)
            mHost->release();
    }
    NksHostLink(const NksHostLink&) = delete;
    NksHostLink& operator=(const NksHostLink&) = delete;
    void SetKeyColour(uint8_t /*inNote*/, int32_t /*inColour*/) override {}
    void NoteEvent(uint8_t /*inNote*/, bool /*inPressed*/) override {}

private:
    FUnknown* mHost;
};
} // namespace

struct BaseController::HostAdapters : public IControllerMessageTarget,
                                      public IActionsFileHost,
                                      public IAudioEntryHost,
                                      public IStateHost,
                                      public IMidiInputHost,
                                      public IInternalParamReactionsHost,
                                      public IPresetUndoCaptureHost
{
    explicit HostAdapters(BaseController& inController)
        : mController(inController), mAudio(*this), mState(*this), mMidi(*this), mReactions(*this),
          mUndoCapture(inController.mUndoSystem, *this)
    {
    }

    // --- IControllerMessageTarget -----------------------------------------------------------
    void HandleSetParamValue(uint32_t inChangeSource, uint32_t inParamId,
                             const ParamValue& inValue) override
    {
        mController.SetParamValue(inChangeSource, inParamId, inValue);
    }
    void HandleSetParamValueIfChanged(uint32_t inChangeSource, uint32_t inParamId,
                                      const ParamValue& inValue) override
    {
        mController.SetParamValueIfChanged(inChangeSource, inParamId, inValue);
    }
    void HandleApplyReceivedState() override { mState.ApplyReceivedState(); }
    void HandleNotifySlotParameters(int32_t inSlot, int32_t inBroadcastKind) override
    {
        mController.NotifySlotParameters(inSlot, inBroadcastKind);
    }
    // The popup needs the editor; the host is told in any case, so that it can re-read the
    // latency and learn that the outputs stay silent at this rate.
    void HandleShowUnsupportedSampleRate() override { mController.ShowUnsupportedSampleRate(); }
    void HandleLoadMonoStereoDefaultPreset(const ParamValue& inValue) override
    {
        mState.LoadMonoStereoDefaultPreset(inValue);
    }
    void HandleReleaseSwappedEngines() override { mAudio.ReleaseSwappedEngines(); }
    void HandleValidateLongPress() override {}
    void HandleMapTabLongPress() override {}
    juce::Component* GetFocusRequestComponent() override { return nullptr; }
    void HandleAudioPreviewPoll() override {}

    // --- IActionsFileHost -------------------------------------------------------------------
    IActionController& GetActionController() override { return mController; }
    SlotActions* GetSlotActions(uint32_t inSlot) override
    {
        if (inSlot >= kControllerSlotCount)
            return nullptr;
        return &mActions[mController.IsAlternateSetForThisThread() ? 1 : 0][inSlot];
    }
    std::string GetMainActionsFilePath() const override { return mController.mActionsXML; }
    std::string FindResourceFile(const std::string& inFileName) const override
    {
        std::string folder;
        if (!Resources::GetInstance()->FindFile(inFileName, folder, false))
            return {};
        return folder + inFileName;
    }
    std::string GetResourcesFolder() const override
    {
        return Resources::GetInstance()->GetResourcesFolder();
    }
    uint32_t GetSlotInstrumentId(uint32_t inSlot) const override
    {
        return mController.GetSlotInstrument(inSlot);
    }

    // --- IAudioEntryHost ----------------------------------------------------------------------
    IParametersModifier& GetParametersModifier() override { return *mController.mModifier; }
    IPerformanceManager* GetPerformanceManager() override { return nullptr; }
    IMixerStatisticsSink* GetMixerStatisticsSink() override { return nullptr; }
    bool IsControllerInitialized() const override { return mController.mInitialized.load(); }
    bool IsTerminating() const override { return mController.mTerminating.load(); }
    bool IsStartupLoading() const override { return mController.mStartupLoadMark; }
    int32_t GetHostKind() const override { return mController.mHostKind; }
    int32_t GetHostFamily() const override { return mController.mHostFamily; }
    bool IsStandaloneHost() const override { return mController.IsStandaloneHost(); }
    bool IsAAXHost() const override { return mController.IsAAXHost(); }
    bool IsVst2WrapperHost() const override { return mController.IsVst2WrapperHost(); }
    bool IsSlotBusy(uint32_t inSlot) const override
    {
        return inSlot < kControllerSlotCount && mController.mSlots[0][inSlot].mBusy.load();
    }
    bool IsSlotGuiVisible(uint32_t inSlot) const override
    {
        return mController.IsSlotGuiShown(inSlot);
    }
    bool GetNeedsReloadMark(uint32_t inSlot, bool inAlternate) const override
    {
        return inSlot < kControllerSlotCount &&
               mController.mSlots[inAlternate ? 1 : 0][inSlot].mNeedsReload;
    }
    bool BuildSlotView(uint32_t inSlot, SlotView& outView) override
    {
        if (inSlot >= kControllerSlotCount)
            return false;
        const SlotData data = mController.GetSlotContext(inSlot);
        ParamSlot& slot = *data.mSlot;
        if (slot.mInstrumentId == 0)
            return false;
        outView = SlotView();
        outView.mInstrumentId = slot.mInstrumentId;
        outView.mSlotIndex = inSlot;
        for (const auto& param : slot.mInternalParameters)
            outView.mInternalParameters.push_back(param.get());
        if (inSlot == 0)
        {
            for (int32 i = 0; i < data.mVstParameters->getParameterCount(); ++i)
                outView.mHostParameters.push_back(
                    dynamic_cast<VstParam*>(data.mVstParameters->getParameterByIndex(i)));
        }
        else
        {
            for (const auto& param : slot.mPartParameters)
                outView.mHostParameters.push_back(param.get());
        }
        return true;
    }
    const InstrumentParamDesc* GetInstrumentTable(uint32_t inInstrumentId) const override
    {
        return mController.GetInstrumentTable(inInstrumentId);
    }
    bool EnsureInstrumentDescription(uint32_t inInstrumentId) override
    {
        return mController.CheckInstrumentDescription(inInstrumentId);
    }
    int32_t GetProcessorIdForInstrument(uint32_t inSlot, uint32_t inInstrumentId) const override
    {
        if (inInstrumentId == 0)
            return -1;
        return ControllerAudio::ChooseProcessor(
            *ProcessorDescriptors::GetInstance(), inSlot,
            GetInstrumentFullName(static_cast<int32_t>(inInstrumentId), false));
    }
    void SetUpPolyLimiter(uint32_t inSlot, uint32_t inInstrumentId, bool inTwoParts) override
    {
        if (inSlot >= kControllerSlotCount)
            return;
        if (PolyLimiter* limiter = mActions[0][inSlot].mPolyLimiter.get())
            limiter->Apply(inInstrumentId, inTwoParts);
    }
    const EngineCache* GetEngineCacheAction() const override
    {
        return mActions[0][0].mEngineCache.get();
    }
    std::optional<uint32_t> FindParamId(const std::string& inName, uint32_t inSlot) override
    {
        const InstrumentParamDesc* table =
            mController.GetInstrumentTable(mController.GetSlotInstrument(inSlot));
        if (!table)
            return std::nullopt;
        const auto [id, found] = table->GetParamIdFromName(inName);
        return found ? std::optional<uint32_t>(GlobalParamId(inSlot, id)) : std::nullopt;
    }
    std::optional<float> GetParamFloat(uint32_t inId) override
    {
        const BaseParameter* param =
            FindParamInSlotQuiet(mController.GetSlotContextOfParam(inId), inId);
        if (!param || !param->GetValue().IsFloat())
            return std::nullopt;
        return param->GetValue().GetFloat();
    }
    bool SetParamFloat(uint32_t inId, float inValue, uint32_t inChangeSource) override
    {
        return mController.SetParamValue(inChangeSource, inId, ParamValue(inValue));
    }
    bool SetParamData(uint32_t inId, const void* inData, uint32_t inSize,
                      uint32_t inChangeSource) override
    {
        return mController.SetParamValue(inChangeSource, inId,
                                         ParamValue::FromData(inData, inSize));
    }
    // Both the audio entry and the state restore post through here.
    void PostControllerMessage(const ControllerMessage& inMessage) override
    {
        mController.PostControllerMessage(inMessage);
    }
    uint32_t GetProductInstrumentId() const override { return mController.mIdentity.mInstrumentId; }
    const ProductIdentity& GetProductIdentity() const override { return mController.mIdentity; }
    void HideUnsupportedSampleRatePopup() override {}
    void StartReleaseTimer(int32_t inIntervalMs) override
    {
        if (mListener)
            mListener->startTimer(kTimerReleaseSwappedEngines, inIntervalMs);
    }
    void StopReleaseTimer() override
    {
        if (mListener)
            mListener->stopTimer(kTimerReleaseSwappedEngines);
    }
    void NotifySupportedSampleRates(float /*inMinimum*/, float /*inMaximum*/) override {}
    bool CanProcessSampleSize(int32_t inSymbolicSampleSize) override
    {
        return mController.SingleComponentEffect::canProcessSampleSize(inSymbolicSampleSize) ==
               kResultTrue;
    }
    void AddBus(const AudioEntryBus& inBus) override
    {
        const auto* name = reinterpret_cast<const Vst::TChar*>(inBus.mName.c_str());
        switch (inBus.mKind)
        {
        case AudioEntryBus::Kind::kAudioInput:
            mController.addAudioInput(name, inBus.mArrangement, inBus.mType);
            break;
        case AudioEntryBus::Kind::kAudioOutput:
            mController.addAudioOutput(name, inBus.mArrangement, inBus.mType);
            break;
        case AudioEntryBus::Kind::kEventInput:
            mController.addEventInput(name, inBus.mChannels, inBus.mType);
            break;
        case AudioEntryBus::Kind::kEventOutput:
            mController.addEventOutput(name, inBus.mChannels, inBus.mType);
            break;
        }
    }

    // --- IStateHost ---------------------------------------------------------------------------
    bool IsStateReady() const override { return mController.AcceptsStateCalls(); }
    bool ReadsComponentState() const override
    {
        return mController.IsVst3AUWrapperHost() && mController.mHostKind == 15;
    }
    JuceTalveskLib::IPresetManager* GetStatePresetManager() override
    {
        return mController.mPresetManager.get();
    }
    JuceTalveskLib::PresetData CaptureParameterState() override
    {
        PresetManager* manager = mController.mPresetManager.get();
        if (!manager)
            return {};
        JuceTalveskLib::IPresetParamWrapper& wrapper = manager->RequirePresetParamWrapper();
        wrapper.SelectStateParams();
        return wrapper.GetCurrentState(0);
    }
    bool IsPresetRefused(const JuceTalveskLib::PresetData& inRecord) override
    {
        PresetManager* manager = mController.mPresetManager.get();
        return manager && !manager->CanLoadInstrument(inRecord.mId.mInstrumentId);
    }
    void ResetPresetLoadState() override
    {
        if (mController.mPresetManager)
            mController.mPresetManager->ResetLoadState();
    }
    void SetRestoringState(bool inRestoring) override { mController.mRestoringState = inRestoring; }
    std::string GetPresetRootFolder() override
    {
        return mController.mPresetManager ? mController.mPresetManager->GetPresetsRootFolderPath()
                                          : std::string();
    }
    bool IsBrowsingLiked() override
    {
        auto* browser = Browser();
        return browser &&
               browser->GetBrowseMode() == JuceTalveskLib::PresetBrowserController::kBrowseModeLiked;
    }
    void BrowseLiked() override
    {
        if (auto* browser = Browser())
            browser->SetBrowseMode(JuceTalveskLib::PresetBrowserController::kBrowseModeLiked, false);
    }
    bool GetSelectedPlaylistEntry(std::string& /*outPlaylist*/, std::string& /*outEntry*/) override
    {
        return false;
    }
    void RestorePlaylist(const std::string& /*inPlaylist*/, const std::string& /*inEntry*/) override
    {
    }
    bool IsStageViewShown() override
    {
        auto* browser = Browser();
        return browser && browser->IsStageViewShown();
    }
    void ShowStageView(bool inShow) override
    {
        if (auto* browser = Browser())
            browser->ShowStageView(inShow);
    }
    void NotifyHardwarePresetLoaded(const JuceTalveskLib::PresetData& /*inRecord*/) override {}
    void RefreshHardwareBrowser() override { mController.RefreshHardwareBrowser(); }
    std::string GetMidiConfigXml() override { return mMidi.GetCurrentMidiConfigAsXml(); }
    bool HasUnstoredMidiConfigChanges() override
    {
        return mMidi.GetCurrentMidiConfig(false).mModified;
    }
    std::string GetSavedMidiControllerName() override
    {
        const auto id = mController.GetReservedInternalId(8, 0);
        if (!id)
            return {};
        const BaseParameter* param =
            FindParamInSlotQuiet(mController.GetSlotContextOfParam(*id), *id);
        if (!param || !param->GetValue().IsData())
            return {};
        const auto* bytes = reinterpret_cast<const char*>(param->GetValue().GetBytes());
        std::string text(bytes, param->GetValue().GetSize());
        text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
        return text;
    }
    void SelectMidiControllerByName(const std::string& inName) override
    {
        mController.SelectMidiControllerByName(inName);
    }
    void RestoreMidiConfig(const std::string& inXml) override
    {
        if (!mMidi.SetCurrentMidiConfigFromXml(inXml))
            TLOG("midi", eLogError, "the saved MIDI configuration could not be read; kept the current one");
    }
    void SelectDefaultMidiConfig() override
    {
        const MidiConfigId& id = mMidi.GetDefaultConfigId();
        if (!id.mName.empty())
            mMidi.SetCurrentMidiConfigName(id);
    }
    // While a state is applied the mapping manager leaves the slot alone: the state's own
    // mappings are applied once, after it.
    void SetMappingApplyingState(bool inApplying) override
    {
        if (mController.mParamMappingMgr)
            mController.mParamMappingMgr->mStateRestoring = inApplying;
    }
    void ApplyMappingSlotForState() override
    {
        // The reload decides per slot what the state brings: its own macros and mappings are
        // kept, only what it lacks is generated.
        if (mController.mParamMappingMgr)
            mController.mParamMappingMgr->ReloadMappingsForPart(0);
    }
    void SetVariationsValue(float inValue) override { mController.SetVariationsValue(inValue); }

    // --- IMidiInputHost -----------------------------------------------------------------------
    IParamManager& GetParamManager() override { return mController; }
    std::optional<uint32_t> FindSlot0ParamId(std::string_view inName) override
    {
        return FindParamId(std::string(inName), 0);
    }
    std::optional<uint32_t> FindSlot0ParamId(const std::string& inName) const override
    {
        const InstrumentParamDesc* table = mController.GetMainInstrumentParamDesc();
        if (!table)
            return std::nullopt;
        const auto [id, found] = table->GetParamIdFromName(inName);
        return found ? std::optional<uint32_t>(id) : std::nullopt;
    }
    std::optional<uint32_t> GetFirstMidiHelperId() override
    {
        const InstrumentParamDesc* table = mController.GetMainInstrumentParamDesc();
        if (!table || !table->HasFirstMIDICCHelper())
            return std::nullopt;
        return table->GetFirstMIDICCHelperVstIndex();
    }
    const MidiControllerParamMap& GetControllerParamMap() override
    {
        const InstrumentParamDesc* table = mController.GetMainInstrumentParamDesc();
        return table ? table->GetMidiControllerParams() : kNoControllerParams;
    }
    const MpeControllerParamMap& GetMpeParamMap() override
    {
        const InstrumentParamDesc* table = mController.GetMainInstrumentParamDesc();
        return table ? table->GetMpeControllerParams() : kNoMpeParams;
    }
    bool IsParamInEditGesture(uint32_t inId) override
    {
        return mController.mEditedParamId == static_cast<int32_t>(inId);
    }
    bool SetHostParameterNormalized(uint32_t inId, double inValue) override
    {
        return mController.EditControllerEx1::setParamNormalized(inId, inValue) == kResultOk;
    }
    void RestartComponent(int32_t inFlags) override
    {
        if (mController.componentHandler && mController.mInitialized.load())
            mController.componentHandler->restartComponent(inFlags);
    }
    int GetHostKind() override { return mController.mHostKind; }
    bool IsPlainHost() override { return mController.IsPlainHost(); }
    bool HasPresetManager() override { return mController.mPresetManager != nullptr; }
    bool IsPresetLoading() override { return mController.IsLoadingPreset(); }
    bool GetPresetManagerExtraFlag() override { return false; }
    void RecordPresetUsageEvent(const std::string& inEvent) override
    {
        if (mController.mPresetManager)
            mController.mPresetManager->AddStatsEvent("Preset", inEvent, 1);
    }
    bool HasPresetBrowserController() override { return Browser() != nullptr; }
    void NotifyBrowserMidiInput() override
    {
        if (auto* browser = Browser())
            browser->NotifyMidiInput();
    }
    void SelectPlaylistAt(int32_t /*inIndex*/) override {}
    void SelectSongAt(int32_t /*inIndex*/) override {}
    void SelectPresetOfLiveSongAt(int32_t /*inIndex*/) override {}
    int GetNrpnValueMode() override { return 0; }
    void RefreshValuePopups() override {}
    void ShowHardwareParamValue(uint32_t, float, bool, bool) override {}
    bool IsMappingAssignMode() override { return false; }
    void OfferParamToMappingManager(uint32_t /*inId*/) override {}
    bool IsParamTransferMode() override { return false; }
    void TransferParam(int32_t /*inId*/) override {}
    OutputMidiManager* GetOutputMidiManager() override { return mOutputMidi.get(); }

    // --- IInternalParamReactionsHost ----------------------------------------------------------
    IParamManager& GetParams() override { return mController; }
    NKSHostNotifier* GetNksHostNotifier() override { return &mNks; }
    RemoteController* GetRemoteController() override { return mRemote.get(); }
    bool CurrentControllerHasFlag(const std::string& inFlag) const override
    {
        const uint32_t bit = OutputMidiControllerFlagBit(inFlag);
        return mOutputMidi && bit != 0 && mOutputMidi->GetCurrentController().HasFlag(bit);
    }
    ReactionRowOutcome HandleSideRow(uint32_t inParamId, const ParamValue& inValue,
                                     uint32_t inChangeSource) override
    {
        const ReactionRowOutcome outcome =
            mController.HandleAccessibilityRow(inParamId, inValue, inChangeSource);
        if (outcome != ReactionRowOutcome::kNotMatched)
            return outcome;
        return mController.HandleEditorSettingsRow(inParamId, inValue, inChangeSource);
    }
    bool UpdateMpeSettings(uint32_t inParamId) override
    {
        const ParameterDescriptor& descriptor =
            static_cast<const BaseController&>(mController).GetDescriptor(inParamId);
        return mMidi.UpdateMpeSetting(descriptor.mName, mController.GetParamFloatValue(inParamId));
    }
    void UpdateNksKeyColours(uint32_t inParamId) override
    {
        if (mNks.IsNksHost())
            mController.UpdateNKSKeyColours(static_cast<int32_t>(inParamId));
    }

    // --- IPresetUndoCaptureHost ---------------------------------------------------------------
    bool IsInitialized() const override { return mController.mInitialized.load(); }
    bool IsRestoringState() const override { return mController.mRestoringState; }
    PresetManager* GetPresetManager() override { return mController.mPresetManager.get(); }

    // The "MidiController" preference of the main slot (a text of the editor settings, else a
    // stored data value).
    std::string RememberedControllerName() const
    {
        Preferences& preferences = mController.mSlots[0][0].mPreferences;
        const auto& texts = preferences.GuiStrings();
        if (const auto it = texts.find("MidiController"); it != texts.end())
            return it->second;
        for (const auto& entry : preferences.GetDataParams())
            if (entry.first == "MidiController")
            {
                std::string text(entry.second.begin(), entry.second.end());
                text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
                return text;
            }
        return {};
    }
    bool GetBrowserShiftFlag() override
    {
        auto* browser = Browser();
        return browser && browser->GetShiftFlag();
    }

    ControllerMidi& Midi() { return mMidi; }

    JuceTalveskLib::PresetBrowserController* Browser()
    {
        PresetManager* manager = mController.mPresetManager.get();
        if (!manager || !manager->HasPresetBrowserController())
            return nullptr;
        return dynamic_cast<JuceTalveskLib::PresetBrowserController*>(
            &manager->GetPresetBrowserController());
    }

    BaseController& mController;
    std::unique_ptr<BaseControllerMessageListener> mListener;
    std::unique_ptr<ControllerMessageThread::Claim> mMessageThread;
    std::array<std::array<SlotActions, kControllerSlotCount>, 2> mActions;
    ControllerAudio mAudio;
    ControllerState mState;
    ControllerMidi mMidi;
    InternalParamReactions mReactions;
    PresetUndoCapture mUndoCapture;
    std::unique_ptr<OutputMidiManager> mOutputMidi;
    std::unique_ptr<OutputHWManager> mHardware;
    std::unique_ptr<RemoteController> mRemote;
    std::unique_ptr<NksHostLink> mNksLink;
    NKSHostNotifier mNks;
};

bool BaseController::ParametersModifierAdapter::ShouldReadBackAllParameters(uint32_t inSlot)
{
    return mController.mHosts && mController.mHosts->IsSlotGuiVisible(inSlot);
}

// The mixer's DSP-load report comes with the engine id -1 and lands in "CPU".
bool BaseController::ParametersModifierAdapter::SetParamValueFromEngine(uint32_t inGlobalId,
                                                                       float inValue)
{
    std::optional<uint32_t> id = inGlobalId;
    if (mController.mHosts)
        id = mController.mHosts->mAudio.MapEngineOutputId(inGlobalId);
    if (!id)
        return false;
    return mController.SetParamValue(ChangeSource::kEngine, *id, ParamValue(inValue));
}

const PolyLimiterValues* BaseController::ParametersModifierAdapter::GetPolyLimiter(uint32_t inSlot)
{
    const PolyLimiter* limiter = mController.mHosts && inSlot < kControllerSlotCount
                                     ? mController.mHosts->mActions[0][inSlot].mPolyLimiter.get()
                                     : nullptr;
    return limiter ? &limiter->GetImposedValues() : nullptr;
}

// After the 20 ms drain: read-back values, note activity ("MidiEvent") and the audio thread's
// counted problems.
void BaseController::ParametersModifierAdapter::ApplyReadBackValues()
{
    if (mController.mHosts)
        mController.mHosts->mAudio.PushEngineOutputsToParameters();
}

MidiAssignment BaseController::ParametersModifierAdapter::GetMidiAssignment(uint32_t inController,
                                                                           uint32_t inChannel)
{
    return mController.mHosts ? mController.mHosts->Midi().GetMidiAssignment(inController, inChannel)
                              : MidiAssignment{};
}

bool BaseController::ParametersModifierAdapter::ApplyTakeover(uint32_t inController,
                                                              uint32_t inChannel, int32_t inMode,
                                                              float inScaled, float& ioCurrent)
{
    if (!mController.mHosts)
    {
        ioCurrent = inScaled;
        return true;
    }
    return mController.mHosts->Midi().ApplyTakeover(inController, inChannel, inMode, inScaled,
                                                     ioCurrent);
}

void BaseController::ParametersModifierAdapter::ResetMidiHelperTables()
{
    if (mController.mHosts)
        mController.mHosts->Midi().ResetMidiHelperTables();
}

void BaseController::AdapterDeleter::operator()(ParametersModifierAdapter* inAdapter) const
{
    delete inAdapter;
}
void BaseController::AdapterDeleter::operator()(MappingContextAdapter* inAdapter) const
{
    delete inAdapter;
}
void BaseController::AdapterDeleter::operator()(HostAdapters* inAdapter) const
{
    delete inAdapter;
}

std::vector<std::pair<int32_t, int32_t>>
BaseController::MappingContextAdapter::GetControllersAssignedToParam(uint32_t inParamId) const
{
    if (!mController.mHosts)
        return {};
    return mController.mHosts->mMidi.GetControllersAssignedToParam(static_cast<int32_t>(inParamId),
                                                                   false, false);
}

IMidiAssignmentQuery* BaseController::GetMidiAssignmentQuery()
{
    return mMappingContext.get();
}

bool BaseController::GetSupportedSampleRates(float& outLowest, float& outHighest) const
{
    if (!mHosts)
        return true;
    outLowest = mHosts->mAudio.GetMinimumSampleRate();
    outHighest = mHosts->mAudio.GetMaximumSampleRate();
    return mHosts->mAudio.IsSampleRateSupported();
}

void BaseController::CreateHostAdapters()
{
    mModifier.reset(new ParametersModifierAdapter(*this));
    mMappingContext.reset(new MappingContextAdapter(*this));
    mHosts.reset(new HostAdapters(*this));
}

void BaseController::DestroyHostAdapters()
{
    if (!mHosts)
        return;
    if (mHosts->mListener)
    {
        mHosts->mListener->Detach();
        // Deleted on the message thread while our claim still keeps it running; held by the
        // task so a late run finds it still there.
        auto holder = std::make_shared<std::unique_ptr<BaseControllerMessageListener>>(
            std::move(mHosts->mListener));
        RunOnMessageThreadHook([holder] { holder->reset(); }, kLifecycleHopTimeoutMs);
    }
    mHosts->mAudio.Teardown();
    ReleaseOutputMidiHook();
    mHosts.reset();
}

void BaseController::TerminateHostAdapters()
{
    if (!mHosts)
        return;
    // The engines stop before anything they read from goes.
    mHosts->mAudio.Teardown();
    for (auto& set : mHosts->mActions)
        for (SlotActions& actions : set)
        {
            if (actions.mPolyLimiter)
                actions.mPolyLimiter->Apply(0, false);
            actions = SlotActions();
        }
    if (mHosts->mListener)
    {
        mHosts->mListener->Detach();
        mHosts->mListener.reset();
    }
}

void BaseController::AcquireMessageThreadHook(FUnknown* inContext)
{
    if (!mHosts->mMessageThread)
        mHosts->mMessageThread =
            ControllerMessageThread::Acquire(inContext, mIdentity.mMessageThreadName);
    // No claim (the toolkit was not up): calls run on the caller's thread; the next initialize
    // tries again.
    if (!mHosts->mMessageThread)
        TLOG(kInternalCategory, eLogError, "message thread not claimed: the GUI toolkit is not initialised");
}

void BaseController::ReleaseMessageThreadHook()
{
    if (mHosts)
        mHosts->mMessageThread.reset();
}

bool BaseController::RunOnMessageThreadHook(const std::function<void()>& inWork,
                                            int32_t inTimeoutMs)
{
    if (!ControllerMessageThread::MustHop())
    {
        inWork();
        return true;
    }
    return ControllerMessageThread::CallOnMessageThread(inWork, inTimeoutMs);
}

void BaseController::OnInitializeBegin()
{
    if (mHosts->mListener)
        mHosts->mListener->Detach();
    mHosts->mListener = std::make_unique<BaseControllerMessageListener>(mHosts.get());
    mHosts->mListener->postMessage(new juce::Message());
    if (!mHosts->mRemote)
        mHosts->mRemote = CreateRemoteController();
}

IParametersModifier& BaseController::GetParametersModifier()
{
    return *mModifier;
}

IMappingPresetContext& BaseController::GetMappingContext()
{
    return *mMappingContext;
}

bool BaseController::IsMessageThreadHook() const
{
    if (ControllerMessageThread::GetMode() != ControllerMessageThread::Mode::None)
        return ControllerMessageThread::IsOnMessageThread();
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return !manager || manager->isThisTheMessageThread();
}

bool BaseController::PostToListenerHook(const ControllerMessage& inMessage)
{
    if (!mHosts || !mHosts->mListener || !mHosts->mListener->IsAttached())
        return false;
    mHosts->mListener->PostOrRun(inMessage);
    return true;
}

SlotActions* BaseController::GetSlotActionsOf(uint32_t inSet, uint32_t inSlot)
{
    if (!mHosts || inSet > 1 || inSlot >= kControllerSlotCount)
        return nullptr;
    return &mHosts->mActions[inSet][inSlot];
}

void BaseController::ReadSlotActions(uint32_t inSlot, const std::string& inInstrumentName)
{
    if (!mHosts || inSlot == 0)
        return;
    // The slot plays without actions when they cannot be read.
    const bool read = GuardHostCall("ReadSlotActions", false,
                                    [&]
                                    {
                                        ActionsFile::ReadActionsFile(*mHosts, inSlot,
                                                                     inInstrumentName);
                                        return true;
                                    });
    if (!read)
        if (SlotActions* actions = mHosts->GetSlotActions(inSlot))
            actions->ClearForReload();
}

void BaseController::ReadActionsHook()
{
    ActionsFile::ReadActionsFile(*mHosts, 0, mInstrumentName);
}

void BaseController::InitDefaultPresetHook()
{
    mHosts->mState.InitDefaultPreset(IsEffectProduct() ? "Stereo" : "");
    mDefaultPreset = mHosts->mState.GetDefaultPreset();
}

bool BaseController::ApplyPresetToEnginesHook(uint32_t inPart)
{
    return mHosts->mAudio.ApplyPresetToEngines(inPart);
}

bool BaseController::HasDefaultPresetHook() const
{
    return mHosts->mState.HasDefaultPreset();
}

bool BaseController::ApplyDefaultPresetHook()
{
    return mHosts->mState.setStateFromPresetData(mDefaultPreset, false);
}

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
    inHost->addRef();
    mHosts->mNksLink = std::make_unique<NksHostLink>(inHost);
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

void BaseController::ResolveReactionIdsHook()
{
    mHosts->mReactions.ResolveIds();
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

bool BaseController::RunParamForcers(uint32_t inPart)
{
    if (!mHosts || inPart >= kControllerSlotCount)
        return false;
    auto& set = mHosts->mActions[IsAlternateSetForThisThread() ? 1 : 0];
    bool changed = false;
    if (inPart == 0)
        for (SlotActions& actions : set)
            changed = ActionsFile::ApplyParamForcers(actions) || changed;
    else
        changed = ActionsFile::ApplyParamForcers(set[inPart]);
    return changed;
}

void BaseController::BeginPresetUndoStep(uint32_t inPart)
{
    try
    {
        mHosts->mUndoCapture.BeginPresetUndoCapture(static_cast<int32_t>(inPart));
    }
    catch (const std::exception& inError)
    {
        // The load goes on without an undo step.
        TLOG(kInternalCategory, eLogError, "preset undo step not begun: " << inError.what());
    }
}

void BaseController::RecordPresetUndoStep()
{
    mHosts->mUndoCapture.EndPresetUndoCapture();
}

void BaseController::AbandonPresetUndoStep()
{
    mHosts->mUndoCapture.AbandonPresetUndoCapture();
}

void BaseController::AfterInitializeHostKind()
{
    if (ProcessDataManager* data = mHosts->mAudio.GetProcessDataManager())
        (void)data;
}

bool BaseController::LockSlotZeroRenderHook(int /*inTimeoutMs*/)
{
    if (!mHosts->mAudio.HasProcessorManager())
        return false;
    // The audio side's lock wait is bounded itself (its lock wait limit).
    const bool taken = mHosts->mAudio.LockSlot(0, true);
    if (!taken)
        TLOG("init", eLogError, "slot 0 render lock not taken: the audio thread kept it");
    return taken;
}

void BaseController::UnlockSlotZeroRenderHook()
{
    mHosts->mAudio.LockSlot(0, false);
}

void BaseController::CreateLookAndFeelHook()
{
    juce::Desktop::getInstance();
    JuceTalveskLib::ALookAndFeel::InstallAsDefault();
}

void BaseController::DeleteLookAndFeelHook()
{
    JuceTalveskLib::ALookAndFeel::Delete();
    if (JuceTalveskLib::TalveskImageManager::Exists())
        JuceTalveskLib::TalveskImageManager::Kill();
}

void BaseController::CreatePresetBrowserHook(const std::vector<std::string>& inNames)
{
    if (!mPresetManager)
        return;
    const std::string root = mPresetManager->GetPresetsRootFolderPath();
    std::string database;
    if (!root.empty() && !inNames.empty())
        database = root + "/" + JuceTalveskLib::PresetBrowserController::kDatabaseFileName;
    std::error_code error;
    const bool existed = !database.empty() && std::filesystem::exists(database, error);
    auto browser = std::make_unique<JuceTalveskLib::PresetBrowserController>(database, inNames,
                                                                             *mPresetManager);
    browser->Start(1, !IsWrapperLibTestBinary() && !IsUILibraryTestBinary());
    browser->SetDatabaseExisted(existed);
    mPresetManager->SetPresetBrowserController(std::move(browser));
    if (!mPresetManager->HasPresetBrowserController())
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
}

bool BaseController::ProgramChangeHook(uint32_t inParamId, float inValue)
{
    return mHosts->mMidi.ProgramChangeToPreset(inParamId, inValue, mMidiChannelIndex);
}

bool BaseController::PushParamDataHook(uint32_t inParamId, const void* inData, uint32_t inSize,
                                       bool& outAvailable)
{
    ProcessDataManager* data = mHosts->mAudio.GetProcessDataManager();
    outAvailable = data != nullptr && mHosts->mAudio.HasProcessorManager();
    if (!outAvailable)
        return false;
    return data->PushParamDataToProcessorFromUIThread(inParamId, inData, inSize);
}

bool BaseController::InitProcessing()
{
    return mHosts->mAudio.InitProcessing();
}

ProcessDataManager* BaseController::GetProcessDataManager() const
{
    return mHosts ? mHosts->mAudio.GetProcessDataManager() : nullptr;
}

bool BaseController::HasProcessorManager() const
{
    return mHosts && mHosts->mAudio.HasProcessorManager();
}

bool BaseController::HasMixer() const
{
    return mHosts && mHosts->mAudio.HasMixer();
}

// --- Engine transitions of a preset load ---------------------------------------------------------

bool BaseController::SlotEngineNeedsPreload(uint32_t inSlot, uint32_t inInstrumentId)
{
    return mHosts && mHosts->mAudio.NeedsEnginePreload(inSlot, inInstrumentId);
}

uint32_t BaseController::GetSlotEngineInstrument(uint32_t inSlot) const
{
    return mHosts ? mHosts->mAudio.GetEngineInstrument(inSlot) : 0;
}

void BaseController::ReleaseSlotEngine(uint32_t inSlot)
{
    if (mHosts)
        mHosts->mAudio.ReleaseSlotEngine(inSlot);
}

void BaseController::PreloadSlotEngine(uint32_t inSlot, uint32_t inInstrumentId)
{
    if (mHosts)
        mHosts->mAudio.PreloadSlotEngine(inSlot, inInstrumentId);
}

bool BaseController::IsEngineCacheInUse() const
{
    return mHosts && mHosts->mAudio.IsEngineCacheInUse();
}

bool BaseController::IsEngineSwappingEnabled() const
{
    return mHosts && mHosts->mAudio.IsEngineSwappingEnabled();
}

void BaseController::DiscardWaitingEngines()
{
    if (mHosts)
        mHosts->mAudio.DiscardWaitingEngines();
}

void BaseController::FadeOutSlot(uint32_t inSlot)
{
    if (mHosts && !mRestoringState)
        mHosts->mAudio.FadeOutSlot(inSlot);
}

void BaseController::ClearFadeMark(uint32_t inSlot)
{
    if (mHosts)
        mHosts->mAudio.ClearFadeMark(inSlot);
}

void BaseController::SetTransitionWaitLimitsMs(int32_t inSwap, int32_t inMute)
{
    if (mHosts)
        mHosts->mAudio.SetSwapWaitLimitsMs(inSwap, inMute);
}

void BaseController::FinishEngineSwaps()
{
    if (mHosts)
        mHosts->mAudio.FinishEngineSwaps();
}

void BaseController::SwapSlotEngine(uint32_t inSlot, uint32_t inInstrumentId, bool inAsync)
{
    if (mHosts)
        mHosts->mAudio.SwapSlotEngine(inSlot, inInstrumentId, inAsync);
}

void BaseController::SwapAllEngines(const std::array<uint32_t, 3>& inInstruments, bool inAsync)
{
    if (mHosts)
        mHosts->mAudio.SwapAllEngines(inInstruments, inAsync);
}

void BaseController::LockSlot(uint32_t inSlot, bool inLock)
{
    if (mHosts)
        mHosts->mAudio.LockSlot(inSlot, inLock);
}

void BaseController::PrepareSlotForInstrument(uint32_t inSlot, uint32_t inInstrumentId)
{
    LoadInstrumentInSlot(inSlot, inInstrumentId);
    if (mHosts && IsEngineCacheInUse())
        mHosts->mAudio.PrepareSlotForInstrument(inSlot, inInstrumentId);
}

// --- Values, mappings and actions of a preset load -----------------------------------------------

void BaseController::PrepareValueExchange(uint32_t inPart, bool /*inAsync*/)
{
    if (inPart < kControllerSlotCount && mHosts)
        mHosts->mAudio.ClearPartQueues(inPart);
}

void BaseController::ReloadSamples(uint32_t inPart)
{
    if (inPart >= kControllerSlotCount)
        return;
    for (uint32_t slot = 0; slot < kControllerSlotCount; ++slot)
        if (inPart == 0 || slot == inPart)
            if (SlotActions* actions = GetSlotActionsOf(0, slot))
                if (actions->mSamplesManager)
                    actions->mSamplesManager->RefreshSamples();
}

void BaseController::MovePreparedValues(uint32_t inPart)
{
    if (inPart >= kControllerSlotCount)
        return;
    const uint32_t last = inPart == 0 ? kControllerSlotCount : inPart + 1;
    for (uint32_t slot = inPart; slot < last; ++slot)
    {
        ParamSlot& active = mSlots[0][slot];
        ParamSlot& loading = mSlots[1][slot];
        if (active.mInstrumentId == 0 || active.mInstrumentId != loading.mInstrumentId)
            continue;
        const auto move = [&](BaseParameter& inFrom, const BaseParameter& inTo)
        {
            // The loader writes what a preset holds or resets; the rest of the loading set is
            // stale and would overwrite the user's preferences and session settings.
            const ParameterDescriptor& descriptor = GetDescriptor(inTo.GetId());
            if (!descriptor.HasFlag(kParamSavedInPreset) && !descriptor.HasFlag(kParamResetOnLoad))
                return;
            if (!(inFrom.GetValue() == inTo.GetValue()))
                SetParamValue(ChangeSource::kSilent, inTo.GetId(), inFrom.GetValue());
        };
        const size_t internals =
            std::min(active.mInternalParameters.size(), loading.mInternalParameters.size());
        for (size_t i = 0; i < internals; ++i)
            move(*loading.mInternalParameters[i], *active.mInternalParameters[i]);
        if (slot == 0)
        {
            const int32_t count = std::min(parameters.getParameterCount(),
                                           mAlternateParameters.getParameterCount());
            for (int32_t i = 0; i < count; ++i)
            {
                auto* from =
                    dynamic_cast<BaseParameter*>(mAlternateParameters.getParameterByIndex(i));
                auto* to = dynamic_cast<BaseParameter*>(parameters.getParameterByIndex(i));
                if (from && to)
                    move(*from, *to);
            }
            continue;
        }
        const size_t parts =
            std::min(active.mPartParameters.size(), loading.mPartParameters.size());
        for (size_t i = 0; i < parts; ++i)
        {
            auto* from = dynamic_cast<BaseParameter*>(loading.mPartParameters[i].get());
            auto* to = dynamic_cast<BaseParameter*>(active.mPartParameters[i].get());
            if (from && to)
                move(*from, *to);
        }
    }
}

bool BaseController::RestorePresetLocks(uint32_t inPart)
{
    if (!mHosts || inPart >= kControllerSlotCount)
        return false;
    const uint32_t last = inPart == 0 ? kControllerSlotCount : inPart + 1;
    bool restored = false;
    for (uint32_t slot = inPart; slot < last; ++slot)
        for (const auto& lock : mHosts->mActions[0][slot].mPresetLocks)
            restored = lock->Restore() || restored;
    if (restored && mPresetManager)
    {
        mPresetManager->SetModified(true);
        mPresetManager->NotifyCurrentPresetChanged();
    }
    return restored;
}

void BaseController::ResetMappingsForLoad()
{
    if (mParamMappingMgr)
        mParamMappingMgr->ResetForPresetLoad();
}

bool BaseController::ApplyStatePreset(const JuceTalveskLib::PresetData& inPreset,
                                      int32_t /*inValue*/)
{
    if (!mHosts)
        return false;
    JuceTalveskLib::PresetData record = inPreset;
    return mHosts->mState.setStateFromPresetData(record, true);
}

bool BaseController::WriteValueMirror(uint32_t inSlot, bool inInternal, uint32_t inIndex,
                                      float inValue)
{
    ProcessDataManager* manager = GetProcessDataManager();
    if (!manager || inSlot >= kControllerSlotCount || inIndex >= kSlotParamIdStride)
        return false;
    const uint32_t id = inSlot * kSlotParamIdStride + inIndex;
    return manager->SetCachedValue(inInternal ? (id | kInternalParamBit) : id, inValue);
}

void BaseController::ReloadMappingsForPart(uint32_t inPart)
{
    if (mParamMappingMgr)
        mParamMappingMgr->ReloadMappingsForPart(inPart);
}

void BaseController::LoadMacroPage(uint32_t inPart, std::optional<uint32_t> inMacro)
{
    if (!mParamMappingMgr)
        return;
    std::optional<int32_t> macro;
    if (inMacro)
        macro = static_cast<int32_t>(*inMacro);
    mParamMappingMgr->LoadCurrentSlot(ChangeSource::kProgram, false, false, false, inPart, macro);
}

bool BaseController::AreMacrosEdited() const
{
    return mParamMappingMgr && mParamMappingMgr->mMacrosEdited;
}

void BaseController::SetMappingCurrentPart(int32_t inPart)
{
    if (mParamMappingMgr)
        mParamMappingMgr->mCurrentPart = inPart;
}

int32_t BaseController::GetMappingSelectedSlot() const
{
    return mParamMappingMgr ? mParamMappingMgr->mSelectedSlot : 0;
}

// --- Host calls served by the neighbours ---------------------------------------------------------

tresult PLUGIN_API BaseController::setState(IBStream* inState)
{
    return GuardHostCall<tresult>("setState", kResultFalse,
                                  [&]() -> tresult
                                  {
                                      if (!AcceptsStateCalls())
                                          return kResultFalse;
                                      auto result = std::make_shared<tresult>(kResultFalse);
                                      // The host's stream is borrowed for the call only: no
                                      // reference outlives it.
                                      RunOnMessageThreadHook(
                                          [this, inState, result]
                                          { *result = mHosts->mState.setState(inState); },
                                          kLifecycleHopTimeoutMs);
                                      return *result;
                                  });
}

tresult PLUGIN_API BaseController::getState(IBStream* outState)
{
    return GuardHostCall<tresult>("getState", kResultFalse,
                                  [&]() -> tresult
                                  {
                                      if (!AcceptsStateCalls())
                                          return kResultFalse;
                                      auto result = std::make_shared<tresult>(kResultFalse);
                                      RunOnMessageThreadHook(
                                          [this, outState, result]
                                          { *result = mHosts->mState.getState(outState); },
                                          kLifecycleHopTimeoutMs);
                                      return *result;
                                  });
}

tresult PLUGIN_API BaseController::setComponentState(IBStream* inState)
{
    return GuardHostCall<tresult>("setComponentState", kResultFalse,
                                  [&]() -> tresult
                                  {
                                      if (!AcceptsStateCalls())
                                          return kResultFalse;
                                      return mHosts->mState.setComponentState(inState);
                                  });
}

tresult PLUGIN_API BaseController::setupProcessing(Vst::ProcessSetup& inSetup)
{
    return GuardHostCall<tresult>("setupProcessing", kResultFalse,
                                  [&]() -> tresult
                                  { return mHosts->mAudio.SetupProcessing(inSetup); });
}

tresult PLUGIN_API BaseController::setActive(TBool inState)
{
    return GuardHostCall<tresult>("setActive", kResultFalse,
                                  [&]() -> tresult
                                  { return mHosts->mAudio.SetActive(inState != 0); });
}

tresult PLUGIN_API BaseController::setProcessing(TBool inState)
{
    return GuardHostCall<tresult>("setProcessing", kResultFalse,
                                  [&]() -> tresult
                                  { return mHosts->mAudio.SetProcessing(inState != 0); });
}

tresult PLUGIN_API BaseController::process(Vst::ProcessData& ioData)
{
    // Nothing here may allocate or log: the audio side catches whatever its block throws itself
    // and reports it later from the message thread.
    mProcessStarted.store(true, std::memory_order_relaxed);
    return mHosts->mAudio.Process(ioData);
}

tresult PLUGIN_API BaseController::setBusArrangements(Vst::SpeakerArrangement* inInputs,
                                                      int32 inNumIns,
                                                      Vst::SpeakerArrangement* inOutputs,
                                                      int32 inNumOuts)
{
    return GuardHostCall<tresult>(
        "setBusArrangements", kResultFalse,
        [&]() -> tresult
        { return mHosts->mAudio.SetBusArrangements(inInputs, inNumIns, inOutputs, inNumOuts); });
}

uint32 PLUGIN_API BaseController::getLatencySamples()
{
    return GuardHostCall<uint32>("getLatencySamples", 0,
                                 [&]() -> uint32 { return mHosts->mAudio.GetLatencySamples(); });
}

tresult PLUGIN_API BaseController::setParamNormalized(Vst::ParamID inId, Vst::ParamValue inValue)
{
    return GuardHostCall<tresult>(
        "setParamNormalized", kResultFalse,
        [&]() -> tresult
        {
            if (!std::isfinite(inValue) || inId == kNoParamId || IsInternalParamId(inId))
                return kResultFalse;
            const double value = std::clamp(inValue, 0.0, 1.0);
            auto result = std::make_shared<tresult>(kResultFalse);
            RunOnMessageThreadHook(
                [this, inId, value, result]
                {
                    *result = GuardHostCall<tresult>(
                        "setParamNormalized", kResultFalse,
                        [&] { return mHosts->mMidi.SetParamNormalized(inId, value); });
                },
                kHostCallHopTimeoutMs);
            return *result;
        });
}

tresult PLUGIN_API BaseController::setKnobMode(Vst::KnobMode /*inMode*/)
{
    return kResultOk;
}

tresult PLUGIN_API BaseController::openHelp(TBool /*inOnlyCheck*/)
{
    return kResultFalse;
}

tresult PLUGIN_API BaseController::openAboutBox(TBool /*inOnlyCheck*/)
{
    return kResultOk;
}

uint32 PLUGIN_API BaseController::getProcessContextRequirements()
{
    using Requirements = Vst::IProcessContextRequirements;
    return Requirements::kNeedTempo | Requirements::kNeedProjectTimeMusic |
           Requirements::kNeedTransportState;
}

tresult PLUGIN_API BaseController::queryInterface(const TUID inIid, void** outObj)
{
    const tresult result = GuardHostCall<tresult>(
        "queryInterface", kNoInterface,
        [&]() -> tresult
        {
            if (FUnknownPrivate::iidEqual(inIid, Vst::IMidiMapping::iid))
            {
                addRef();
                *outObj = static_cast<Vst::IMidiMapping*>(this);
                return kResultOk;
            }
            return SingleComponentEffect::queryInterface(inIid, outObj);
        });
    if (result != kResultOk && outObj)
        *outObj = nullptr;
    return result;
}

tresult PLUGIN_API BaseController::getMidiControllerAssignment(int32 inBusIndex, int16 inChannel,
                                                               Vst::CtrlNumber inController,
                                                               Vst::ParamID& outId)
{
    return GuardHostCall<tresult>("getMidiControllerAssignment", kResultFalse,
                                  [&]() -> tresult {
                                      return mHosts->mMidi.GetMidiControllerAssignment(
                                          inBusIndex, inChannel, inController, outId);
                                  });
}

uint32 PLUGIN_API BaseController::addRef()
{
    return SingleComponentEffect::addRef();
}

uint32 PLUGIN_API BaseController::release()
{
    return SingleComponentEffect::release();
}

// --- The controller's own listener ---------------------------------------------------------------

bool BaseController::GroupSpecialUndoChanges(uint32_t inChangeSource, uint32_t inParamId,
                                             const ParamValue& inValue)
{
    return !mHosts ||
           mHosts->mUndoCapture.GroupSpecialUndoChanges(inChangeSource, inParamId, inValue);
}

void BaseController::PlayKeyboardNote(int32_t inNote, bool inOn, bool inForce)
{
    if (mHosts)
        mHosts->mReactions.PlayKeyboardNote(inNote, inOn, inForce);
}

void BaseController::ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                              uint32_t inChangeSource)
{
    InternalParamReactions& reactions = mHosts->mReactions;
    reactions.ParamChangedNotification(inParamId, inValue, inChangeSource);
    // The reactions restarted the host already when the channel changed.
    ControllerMidi& midi = mHosts->mMidi;
    midi.SetMidiLearnFlag(reactions.IsMidiLearnActive());
    midi.SetMidiChannelIndex(reactions.GetMidiChannelIndex());
    mMidiChannelIndex = reactions.GetMidiChannelIndex();
}
} // namespace Talvesk::WrapperLib
