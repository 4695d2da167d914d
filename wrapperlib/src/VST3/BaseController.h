#pragma once
// The one object a host creates for the instrument: VST3 component, audio processor and edit
// controller at once, and the parameter manager, preset controller and action controller that
// the rest of the plug-in reaches it through.
//
// Files: BaseController.cpp (construction, initialize, terminate, GUI registry),
// BaseControllerParams.cpp (registration, lookups, host parameter queries) and
// BaseControllerEdits.cpp (SetParamValue, PerformEdit, gestures, broadcasts, posting), whose
// bodies are the ControllerParams neighbour's (ControllerParams.cpp),
// BaseControllerServices.cpp (factories, instrument files, slot instruments, the alternate set
// exchange, hosting services), BaseControllerHosts.cpp (the adapters the neighbours see, their
// making and teardown; the neighbours' record itself is in BaseControllerHostAdapters.h),
// BaseControllerMessageThread.cpp (the claimed message thread, the listener posts go to),
// BaseControllerActions.cpp (the slots' actions files, parameter forcers, a preset's sample steps),
// BaseControllerMidi.cpp (MIDI configuration, output MIDI and hardware managers, remote
// controller, NKS host link, program changes), BaseControllerEngines.cpp (supported rates,
// processing, the slot-0 render lock, data pushes, a load's engine transitions),
// BaseControllerPresets.cpp (default preset, preset browser, a load's undo step and its value,
// mapping and lock steps), BaseControllerHostCalls.cpp (the host calls the neighbours serve),
// BaseControllerReactions.cpp (the controller's own parameter listener),
// BaseControllerEditor.cpp (the component tree, the editor views, the slots' UI builders, GUI
// size and visibility, look and feel), BaseControllerMessageListener.cpp (the message thread's
// dispatch of posted work and timers).
//
// Every host-facing call catches everything: no exception ever reaches the host.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <public.sdk/source/vst/vstparameters.h>

#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/HostParamList.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstanceDescriptors.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/UndoSystem.h"
#include "wrapperlib/src/Presets/IPresetController.h"
#include "wrapperlib/src/TalveskProcessor/IParametersModifier.h"
#include "wrapperlib/src/VST3/ControllerMessage.h"
#include "wrapperlib/src/VST3/ControllerSlots.h"
#include "wrapperlib/src/VST3/IBaseController.h"
#include "wrapperlib/src/VST3/ProductIdentity.h"
#include "wrapperlib/src/VST3/ProgramUnits.h"
#include "wrapperlib/src/VST3/sdkgap/SingleComponentEffect.h"
#include "wrapperlib/src/actions/IActionController.h"

namespace juce
{
class ScopedJuceInitialiser_GUI;
}

namespace Talvesk::JuceTalveskLib
{
class IMidiAssignmentManager;
namespace DeclarativeUI
{
class SmartComponent;
}
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::WrapperLib
{
class ContentLoader;
class ControllerParams;
class ControllerPerformance;
class GuiToolkitReference;
class ParamMappingMgr;
class PresetManager;
class PlugInsManager;
class PlugInsMixer;
class ProcessDataManager;
class InstrumentParamDescProxy;
class IMappingPresetContext;
struct SlotActions;
enum class ReactionRowOutcome;
class MidiConfigManager;
class IMidiAssignmentQuery;
class NKSHostNotifier;
class OutputHWManager;
class OutputMidiManager;
class RemoteController;
class ZudadViewComp;
class ZudadUIBuilder;
class IStandaloneHost;
class IStandaloneLink;
class StandaloneHostLink;
class StreamingPreviewPlayer;
struct SampleExportInfo;

class BaseController : public Steinberg::Vst::SingleComponentEffect,
                       public Steinberg::Vst::IMidiMapping,
                       public IBaseController,
                       public IParamManager,
                       public IParamListener,
                       public IPresetController,
                       public IActionController,
                       public JuceTalveskLib::IPresetManager::IListener
{
public:
    // Synchronous edit chains (a listener setting a parameter whose listener sets another ...)
    // are refused past this depth and this many edits, so a cycle of listeners cannot recurse
    // without end.
    static constexpr int kMaxEditDepth = 32;
    static constexpr int kMaxChainEdits = 4096;
    // Longest wait of a host's lifecycle call for our own message thread.
    static constexpr int32_t kLifecycleHopTimeoutMs = 30000;
    // Longest wait of the other host calls that hop to it.
    static constexpr int32_t kHostCallHopTimeoutMs = 2000;
    // Bound of the slot-0 render lock wait of initialize.
    static constexpr int kRenderLockWaitMs = 500;

    explicit BaseController(ProductIdentity inIdentity);
    ~BaseController() override;
    BaseController(const BaseController&) = delete;
    BaseController& operator=(const BaseController&) = delete;

    const ProductIdentity& GetProductIdentity() const { return mIdentity; }
    // The product's instrument as the catalogue functions take it.
    int32_t ProductCatalogueId() const { return static_cast<int32_t>(mIdentity.mInstrumentId); }

    // --- IPluginBase, IComponent, IAudioProcessor, IEditController (host calls) --------------
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* inContext) override;
    Steinberg::tresult PLUGIN_API terminate() override;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* inState) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* outState) override;
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* inState) override;
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& inSetup) override;
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool inState) override;
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool inState) override;
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& ioData) override;
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inInputs,
                                                     Steinberg::int32 inNumIns,
                                                     Steinberg::Vst::SpeakerArrangement* inOutputs,
                                                     Steinberg::int32 inNumOuts) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    // The context fields the engines are given: tempo, musical position and transport state.
    Steinberg::uint32 PLUGIN_API getProcessContextRequirements() override;
    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32 inIndex,
                                                   Steinberg::Vst::ParameterInfo& outInfo) override;
    Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID inId,
                                                        Steinberg::Vst::ParamValue inValue,
                                                        Steinberg::Vst::String128 outText) override;
    Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID inId,
                                                        Steinberg::Vst::TChar* inText,
                                                        Steinberg::Vst::ParamValue& outValue) override;
    Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain(
        Steinberg::Vst::ParamID inId, Steinberg::Vst::ParamValue inValue) override;
    Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized(
        Steinberg::Vst::ParamID inId, Steinberg::Vst::ParamValue inValue) override;
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID inId) override;
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID inId,
                                                     Steinberg::Vst::ParamValue inValue) override;
    // Null unless inName is ViewType::kEditor.
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString inName) override;
    Steinberg::tresult PLUGIN_API
    setComponentHandler(Steinberg::Vst::IComponentHandler* inHandler) override;
    // The host's component handler is called on the host's thread (ControllerMessageThread::
    // CallHost): at once there, queued for the host's next call otherwise (then kResultOk).
    Steinberg::tresult beginEdit(Steinberg::Vst::ParamID inId) override;
    Steinberg::tresult performEdit(Steinberg::Vst::ParamID inId,
                                   Steinberg::Vst::ParamValue inValue) override;
    Steinberg::tresult endEdit(Steinberg::Vst::ParamID inId) override;
    void RestartComponent(Steinberg::int32 inFlags);
    // IEditController2
    Steinberg::tresult PLUGIN_API setKnobMode(Steinberg::Vst::KnobMode inMode) override;
    Steinberg::tresult PLUGIN_API openHelp(Steinberg::TBool inOnlyCheck) override;
    Steinberg::tresult PLUGIN_API openAboutBox(Steinberg::TBool inOnlyCheck) override;
    // IUnitInfo: a bad host index answers kResultFalse instead of throwing.
    Steinberg::int32 PLUGIN_API getUnitCount() override { return mUnits.Count(); }
    Steinberg::tresult PLUGIN_API getUnitInfo(Steinberg::int32 inUnitIndex,
                                              Steinberg::Vst::UnitInfo& outInfo) override;
    Steinberg::tresult PLUGIN_API getProgramListInfo(Steinberg::int32 inListIndex,
                                                     Steinberg::Vst::ProgramListInfo& outInfo) override;
    Steinberg::tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType inType,
                                               Steinberg::Vst::BusDirection inDirection,
                                               Steinberg::int32 inBusIndex,
                                               Steinberg::int32 inChannel,
                                               Steinberg::Vst::UnitID& outUnitId) override;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID inIid, void** outObj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;
    // IMidiMapping
    Steinberg::tresult PLUGIN_API getMidiControllerAssignment(
        Steinberg::int32 inBusIndex, Steinberg::int16 inChannel,
        Steinberg::Vst::CtrlNumber inController, Steinberg::Vst::ParamID& outId) override;

    // --- IBaseController ----------------------------------------------------------------------
    void LocateDescriptionFiles(const std::string& inName) override;
    SlotData GetSlotContext(uint32_t inSlot) override;
    SlotData GetSlotContextOfParam(uint32_t inParamId) override;
    bool SlotHasInstrument(uint32_t inSlot) override;
    int32_t GetSlotInstrumentIdOfSet(uint32_t inSlot) override;
    int32_t GetCurrentLoadMode() const override;
    std::vector<HostParamSummary> GetHostParamSummaries() const override;
    void DeliverQueuedHostCalls() override;
    ISteadyAudioCall* GetAudioEntry() override;
    std::vector<double> ReadHostParamsNormalized(const std::vector<uint32_t>& inIds) const override;
    bool GetVstParamInfo(uint32_t inParamId, bool& outDiscrete, uint32_t& outItemCount,
                         std::string& outName) override;
    bool HasParamNamed(const std::string& inName, uint32_t inSlot) override;
    bool IsParamOptimizeSave(const std::string& inName, uint32_t inSlot,
                              float& outDefault) override;
    bool IsParamSavedInState(const std::string& inName, uint32_t inSlot,
                             float& outDefault) override;
    bool IsParamSavedInPresetUnlessMacro(const std::string& inName, uint32_t inSlot,
                                         float& outDefault) override;
    bool IsParamResetOnLoad(const std::string& inName, uint32_t inSlot) override;
    bool DumpParamNames(uint32_t inSlot, const std::string& inPath) override;
    bool IsDefaultPresetNotApplied() const override { return mDefaultPresetNotApplied; }
    Preferences* GetSlotPreferences(uint32_t inSlot) override;

    // --- IParamManager ------------------------------------------------------------------------
    bool SetParamValue(uint32_t inOrigin, uint32_t inParamId, const ParamValue& inValue) override;
    bool SetParamValueFromAnyThread(uint32_t inOrigin, uint32_t inParamId,
                                    const ParamValue& inValue) override;
    bool BeginEdit(uint32_t inOrigin, uint32_t inParamId) override;
    bool EndEdit(uint32_t inOrigin, uint32_t inParamId) override;
    void RecordParamChange(uint32_t inOrigin, uint32_t inParamId, const ParamValue& inNewValue,
                           bool inForce) override;
    const ParameterDescriptor& GetDescriptor(uint32_t inParamId) const override;
    const ParameterDescriptor* FindOwnDescriptor(uint32_t inParamId) const override;
    ParamInterface& GetParamInterface(uint32_t inParamId) override;
    float GetParamFloatValue(uint32_t inParamId) const override;
    BaseParameter* FindParamObject(uint32_t inParamId, bool inLoadingSet) override;
    ParamValue GetInternalParamData(uint32_t inParamId) const override;
    std::optional<uint32_t> GetReservedParamId(uint32_t inIndex, uint32_t inSlot) const override;
    std::optional<uint32_t> GetReservedHostParamId(uint32_t inIndex,
                                                   uint32_t inSlot) const override;
    std::optional<uint32_t> GetReservedInternalParamId(uint32_t inIndex,
                                                       uint32_t inSlot) const override;
    ParamInterface* GetReservedParam(uint32_t inIndex, uint32_t inSlot) override;
    bool AddReservedInternalParamListener(uint32_t inIndex, uint32_t inSlot,
                                          IParamListener& inListener) override;
    bool RemoveReservedInternalParamListener(uint32_t inIndex, uint32_t inSlot,
                                             IParamListener& inListener) override;
    ParamInterface& GetReservedInternalParam(uint32_t inIndex, uint32_t inSlot) override;
    ParamInterface& RegisterController(uint32_t inParamId, IParamListener& inListener) override;
    void RemoveParamListenerById(uint32_t inParamId, IParamListener& inListener) override;
    uint32_t AddParamListener(int32_t inParamId, IParamListener& inListener) override;
    void UnregisterController(int32_t inParamId, IParamListener& inListener) override;
    void SetParamDisplayText(uint32_t inParamId, const std::string& inText) override;
    void SwitchOffMidiLearn() override;
    void ClearMidiLearnSelection() override;
    uint32_t GetInstrumentOfSlot(uint32_t inSlot) const override;
    JuceTalveskLib::IPresetManager* GetPresetManager() override;

    // Further lookups of the parameter manager.
    ParamInterface* GetParamInterfaceOrNull(uint32_t inParamId);
    std::optional<uint32_t> GetKnownParamId(uint32_t inPosition, uint32_t inSlot) const;
    std::optional<uint32_t> GetReservedVstParamId(uint32_t inPosition, uint32_t inSlot) const;
    std::optional<uint32_t> GetReservedInternalId(uint32_t inPosition, uint32_t inSlot) const;
    // Throws std::out_of_range "ParamInterface for reserved vst <name> not found".
    ParamInterface& GetReservedVstParamInterface(uint32_t inPosition, uint32_t inSlot);
    void ChangeRegisteredController(IParamListener& inListener, int32_t inOldId, int32_t inNewId);
    void SetParamUnits(uint32_t inParamId, const std::string& inUnits);
    // The MIDI-controller table of slot 0: name position k, entry 0 any channel, 1..16 channel.
    std::optional<uint32_t> GetMidiControllerParamEntry(uint32_t inNamePosition,
                                                        uint32_t inEntry) const;

    // --- Edits -------------------------------------------------------------------------------
    bool SetParamValueIfChanged(uint32_t inOrigin, uint32_t inParamId, const ParamValue& inValue);
    // Runs the edit of one parameter on the message thread (see BaseControllerEdits.cpp).
    bool PerformEdit(uint32_t inChangeSource, uint32_t inParamId, const ParamValue& inValue,
                     BaseParameter* inParam, uint32_t inSlot);
    virtual void PushToProcessor(uint32_t inParamId, const ParamValue* inValue);
    // Kind 0 SetParamValue, 1 SetParamValueIfChanged, 3 NotifySlotParameters; the other kinds
    // belong to the message listener. Posted off the message thread, run at once on it.
    virtual void PostMessageToMessageQueue(const ControllerMessage& inMessage);
    // Runs a posted message (the message listener calls it for kinds 0, 1 and 3).
    bool RunControllerMessage(const ControllerMessage& inMessage);
    virtual void RefreshSlotParameters(int32_t inSlot, int32_t inKind);
    void RefreshAllSlots(int32_t inKind);
    // What the neighbours post: kind 3 refreshes every slot, the other kinds are posted as
    // they are.
    virtual void PostControllerMessage(const ControllerMessage& inMessage);
    void NotifySlotParameters(int32_t inSlot, int32_t inKind);
    void BroadcastSlotParameters(uint32_t inSlot, int32_t inKind);
    // Listeners refused because a synchronous chain went too deep (for diagnostics and tests).
    uint64_t GetRefusedDeepEdits() const;
    int32_t GetAutomatedParamId() const;
    int32_t GetEditedParamId() const;
    // Releases or presses one key of the on-screen keyboard (a key already up stays untouched
    // unless inOn or inForce).
    void PlayKeyboardNote(int32_t inNote, bool inOn, bool inForce);
    // True when the mapping manager lists macros that drive inParamId.
    bool IsMacroDestination(uint32_t inParamId) const;
    // The parameter a mapping source drives now; -1 for none or no source.
    int32_t SourceTargetOf(uint32_t inParamId) const;
    bool IsPlainSourceParam(uint32_t inParamId) const;
    // A parameter of the pitch-bend or modulation-wheel row of the MIDI-controller table.
    bool IsPitchBendOrModWheel(uint32_t inParamId) const;
    void RunMappingRoles(uint32_t inChangeSource, uint32_t inParamId, const ParamValue& inValue,
                         const ParameterDescriptor& inDescriptor);
    uint32_t ResolveGestureTarget(uint32_t inParamId) const;
    // The value the engine receives for inParamId of inSlot: the polyphony limiter's value for
    // the parameters it binds, inValue otherwise.
    ParamValue LimitedValue(uint32_t inSlot, uint32_t inParamId, const ParamValue& inValue);
    // Consulted before a change is recorded for undo; false: it is not recorded.
    bool GroupSpecialUndoChanges(uint32_t inChangeSource, uint32_t inParamId,
                                 const ParamValue& inValue);

    // --- Lifecycle queries ---------------------------------------------------------------------
    bool IsControllerInitialized() const { return mInitialized.load(); }
    bool IsTerminating() const { return mTerminating.load(); }
    // State calls are accepted only between a successful initialize and terminate.
    bool AcceptsStateCalls() const { return mInitialized.load() && !mTerminating.load(); }
    bool IsLoadingPreset() const;
    void SetSlotBusy(bool inBusy);
    int32_t GetHostFamily() const { return mHostFamily; }
    const std::string& GetHostNameText() const { return mHostName; }
    bool IsVst2WrapperHost() const;
    bool IsVst3AUWrapperHost() const;
    bool IsStandaloneHost() const;
    virtual bool IsAAXHost() const;
    bool IsPlainHost() const;
    const std::string& GetParamXmlPath() const { return mParamXML; }
    const std::string& GetActionsXmlPath() const { return mActionsXML; }
    const std::string& GetGuiXmlPath() const { return mGUIXML; }
    const std::string& GetControllerPrefsPath() const { return mControllerPrefsXML; }
    const std::string& GetAccessibilityStatePath() const { return mAccessibilityPath; }
    const std::string& GetInstrumentName() const { return mInstrumentName; }
    // Slot records of one set.
    ParamSlot& GetSlotRecord(uint32_t inSlot, bool inAlternate);
    HostParamList& GetVstParameters(bool inAlternate);
    ReservedParamTables& GetReservedTables(bool inAlternate);
    ParameterNotifier& GetNotifier() { return mNotifier; }
    UndoSystem& GetUndo() { return mUndoSystem; }
    ParamMappingMgr* GetParamMappingMgr() { return mParamMappingMgr.get(); }
    // The instance's performance recorder, alive as long as the controller.
    ControllerPerformance* GetPerformance() const { return mPerformance.get(); }
    Performance::IMeasureRecorder* GetPerformanceRecorder() override;
    // The console's switch of the engine host's preset transition.
    void SetSmoothPresetTransition(bool inOn);
    PresetManager* GetPresetManagerObject() { return mPresetManager.get(); }
    IParametersModifier& GetParametersModifier();
    // Processor hosting's per-block side (null before initialize and after terminate).
    ProcessDataManager* GetProcessDataManager() const;

    // The instrument name of a module file: its file name without a leading "lib".
    static std::string InstrumentNameFromModulePath(const std::string& inModulePath);

    // --- Process-wide counts -------------------------------------------------------------------
    // The registry and the look-and-feel it keeps are shared by the process; every call locks.
    static void InitialiseGui(BaseController* inController);
    static void ShutdownGui(BaseController* inController);
    // On the message thread: the look-and-feel objects, created once while the registry holds
    // a controller. They need no display: nothing before the first editor connects to one.
    static void InstallLookAndFeelOnMessageThread();
    // On the message thread, when an editor is asked for: the toolkit's desktop (it opens the
    // display) with the look and feel as its default, once. False, with one logged line, when
    // the process was given no display: none is guessed.
    static bool PrepareDisplayOnMessageThread();
    static size_t GetGuiRegistryCount();
    static int32_t GetObjectCount();

    // --- Slot instruments, files and checks ----------------------------------------------------
    std::pair<bool, std::string> LoadInstrumentParameters(uint32_t inInstrumentId);
    // False (logged) for a slot outside the three slot records.
    bool LoadInstrumentInSlot(uint32_t inSlot, uint32_t inInstrumentId);
    // The slot's own engine, as an instrument change moves it (preset loader's thread).
    bool SlotEngineNeedsPreload(uint32_t inSlot, uint32_t inInstrumentId);
    void ReleaseSlotEngine(uint32_t inSlot);
    void PreloadSlotEngine(uint32_t inSlot, uint32_t inInstrumentId);
    // The instrument the slot's engine plays (0 without one).
    uint32_t GetSlotEngineInstrument(uint32_t inSlot) const;

    // --- Host detection ------------------------------------------------------------------------
    // Before initialize: the host kind to use instead of the one the executable's path gives.
    void OverrideHostKind(int32_t inKind) { mHostKindOverride = inKind; }
    int32_t GetHostKind() const { return mHostKind; }
    // Slot 0 in engine-cache mode: its tables again and an engine for the new instrument.
    void LoadMainInstrumentFromCache(ParamSlot& ioRecord, bool inAlternate,
                                     uint32_t inInstrumentId);
    void SwapSlotRecords(uint32_t inSlot);
    void SyncAlternateValues(uint32_t inSlot);
    void FinishSlotLoad(uint32_t inSlot, int32_t inMode);
    void SwapSlotSets(uint32_t inSlot);
    void SetSlotActive(uint32_t inSlot, bool inOn);
    void SetVariationsValue(float inValue);
    void WriteAccessibilityState(bool inOn);
    // (value, readable)
    std::pair<bool, bool> ReadAccessibilityState() const;
    bool ApplyPreferenceValues(uint32_t inSlot);
    bool SavePreferenceValues(uint32_t inSlot, std::optional<uint32_t> inParamId = std::nullopt);
    static bool IsAccessibilityAnnouncementOn();
    // "EnableAccessibility": stored unless the change came from the controller itself (2).
    ReactionRowOutcome HandleAccessibilityRow(uint32_t inParamId, const ParamValue& inValue,
                                              uint32_t inChangeSource);
    // The actions of a slot in set 0 (main) or 1 (alternate); null outside the records.
    SlotActions* GetSlotActionsOf(uint32_t inSet, uint32_t inSlot);
    // Reads a part slot instrument's actions; a bad file is logged and leaves none.
    void ReadSlotActions(uint32_t inSlot, const std::string& inInstrumentName);
    // The sample description of an instrument's parameter actions: slot 0's samples manager for
    // the product's own instrument, the one of a main slot that holds the instrument, else the
    // one of its actions file ("<full name>_actions.xml" of the resources). False when there is
    // none or the file does not parse.
    bool GetActionsDescription(uint32_t inInstrumentId, SampleExportInfo& outDescription);
    // One step of a preset's parameter actions over its sample files: preset, files,
    // description, key prefix, flag.
    using PresetActionsStep =
        std::function<void(JuceTalveskLib::PresetData&, std::vector<JuceTalveskLib::FileToExport>&,
                           const SampleExportInfo&, const std::string&, bool)>;
    // Runs the step with the description of the preset's instrument; nothing without one.
    void RunPresetActionsStep(JuceTalveskLib::PresetData& ioPreset,
                              std::vector<JuceTalveskLib::FileToExport>& ioFiles, bool inFlag,
                              const PresetActionsStep& inStep);

    // --- Factory operations --------------------------------------------------------------------
    virtual std::unique_ptr<ContentLoader>
    CreateContentLoader(uint32_t inInstrumentId, bool inMainLoad,
                        const std::vector<std::string>& inControllerNames);
    virtual bool IsEffectProduct() const;
    virtual bool IsStoreBrowser() const { return false; }
    virtual bool InitProcessing();
    virtual void ClearUnitsAndProgramLists();
    virtual void RefreshHardwareBrowser();
    // The MIDI output's controller definitions and the hardware controller (null when the
    // product has none).
    virtual std::unique_ptr<OutputMidiManager> CreateOutputMidiManager();
    virtual std::unique_ptr<OutputHWManager> CreateOutputHWManager();
    virtual std::unique_ptr<RemoteController> CreateRemoteController();
    // An event of the maker's standalone application: event 2 creates the console, replacing
    // (first stopping) any earlier one. Message thread.
    void OnStandaloneHostEvent(int32_t inEvent, const void* inData, size_t inSize);
    // The link with the standalone application (properties wait in it until it attaches).
    StandaloneHostLink* GetStandaloneLink();
    // What the standalone application queries; null in any other host.
    IStandaloneLink* GetStandaloneLinkInterface();
    // Event 2: a new console replaces the held one, whose server stops first.
    void ReplaceRemoteController();
    // The product's preview-player query (InitProcessing makes the player when true).
    virtual bool SupportsAudioPreview() const { return false; }
    // Null unless InitProcessing made one.
    StreamingPreviewPlayer* GetPreviewPlayer();
    // The play switch: starts or fades out the preview; timer 4 releases what finished.
    void SetPreviewPlaying(bool inPlay);
    // A new address plays at once while a preview plays.
    void SetPreviewUrl(const std::string& inUrl);
    OutputMidiManager* GetOutputMidiManager();
    RemoteController* GetRemoteController();
    NKSHostNotifier& GetNksHostNotifier();
    // The controller name initialize chose for "MIDI Controller" (empty when none was chosen).
    const std::string& GetChosenMidiControllerName() const { return mChosenMidiController; }
    const InstrumentParamDesc* GetMainInstrumentParamDesc() const;

    // --- The MIDI output port (BaseControllerMidiHardware.cpp) ---------------------------------
    // Opens the named output port for the current controller. When that fails and the
    // controller's definition asks for it ("singleinstance_link"), the port popup offers a
    // retry: at once when the editor's GUI exists, else when the editor next opens. Hosts of
    // families 7 and 11 get no popup.
    void TrySetMidiOutputPort(const std::string& inPortName);
    // "Information": why the port could not be opened, with "Cancel" and "Retry" (which tries
    // the port again 200 ms later). Message thread; nothing without the editor's message popup.
    void ShowMidiPortErrorPopup(const std::string& inPortName);

    // --- IParamListener: the controller's own reserved-parameter reactions --------------------
    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource) override;

    // --- IPresetManager::IListener -------------------------------------------------------------
    void OnPresetManagerChanged() override;
    void OnCurrentPresetChanged() override;

    // --- IPresetController (BaseControllerEngines.cpp, BaseControllerPresets.cpp) ---------------
    IParamManager& GetParams() override { return *this; }
    void SetAudioStreamerUrl(const std::string& inUrl) override { SetPreviewUrl(inUrl); }
    uint32_t GetSlotInstrument(uint32_t inSlot, bool inLoadingRecord) const override;
    const InstrumentParamDesc* GetInstrumentTable(uint32_t inInstrumentId) const override;
    bool IsRestoringState() const override { return mRestoringState; }
    bool IsLoadRunning() const override { return mLoadRunning; }
    void SetLoadRunning(bool inRunning) override { mLoadRunning = inRunning; }
    bool IsPresetLoadingFlag() const override { return mPresetLoadingFlag; }
    void SetPresetLoadingFlag(bool inOn) override { mPresetLoadingFlag = inOn; }
    bool IsAnySlotActive() const override;
    bool IsInitialized() const override { return mInitialized.load(); }
    bool HasProcessorManager() const override;
    bool HasMixer() const override;
    bool IsEngineCacheInUse() const override;
    bool IsEngineSwappingEnabled() const override;
    void DiscardWaitingEngines() override;
    // Idle while a state is applied: a host's state is never faded.
    void FadeOutSlot(uint32_t inSlot) override;
    void ClearFadeMark(uint32_t inSlot) override;
    // Tests whose audio thread is a real thread lift the engine-swap and fade-out waits far
    // beyond any scheduling delay.
    void SetTransitionWaitLimitsMs(int32_t inSwap, int32_t inMute);
    void FinishEngineSwaps() override;
    void SwapSlotEngine(uint32_t inSlot, uint32_t inInstrumentId, bool inAsync) override;
    void SwapAllEngines(const std::array<uint32_t, 3>& inInstruments, bool inAsync) override;
    void PrepareSlotForInstrument(uint32_t inSlot, uint32_t inInstrumentId) override;
    void LockSlot(uint32_t inSlot, bool inLock) override;
    void MovePreparedValues(uint32_t inPart) override;
    void ResetMappingsForLoad() override;
    // Values queued for the engines of the part before its load are dropped: the load sends
    // the part's whole state next.
    void PrepareValueExchange(uint32_t inPart, bool inAsync) override;
    bool RunParamForcers(uint32_t inPart) override;
    // Each action of the part hears every id it watches again: its float value, else -1.
    void RefreshParamActions(uint32_t inPart) override;
    // The samples managers of the part (every slot for part 0) resolve the samples the new
    // values name.
    void ReloadSamples(uint32_t inPart) override;
    bool SendStateToEngines(uint32_t inPart) override;
    void ReloadMappingsForPart(uint32_t inPart) override;
    void SendPresetParams(uint32_t inPart) override;
    void NotifyHostParamValuesChanged() override;
    void BeginPresetUndoStep(uint32_t inPart) override;
    void RecordPresetUndoStep() override;
    void AbandonPresetUndoStep() override;
    SlotUIBuilders* GetSlotUIBuilders() override;
    UIBuilder* CreateUIBuilder(juce::Component* inComponent, uint32_t inSlot) override;
    bool GenerateMacros(int32_t inMode, std::optional<uint32_t> inMacro) override;
    void LoadMacroPage(uint32_t inPart, std::optional<uint32_t> inMacro) override;
    bool FixMacro(uint32_t inSlot, uint32_t inMacro) override;
    bool AreMacrosEdited() const override;
    void SetMappingCurrentPart(int32_t inPart) override;
    int32_t GetMappingSelectedSlot() const override;
    void SetMappingModeParam(bool inOn) override;
    bool ApplyStatePreset(const JuceTalveskLib::PresetData& inPreset, int32_t inValue) override;
    bool WriteValueMirror(uint32_t inSlot, bool inInternal, uint32_t inIndex,
                          float inValue) override;
    bool CheckInstrumentDescription(uint32_t inInstrumentId) override;
    bool GetSlotGuiText(const std::string& inKey, std::string& outText, int32_t inSlot) override;
    bool GetSlotGuiValue(const std::string& inKey, float& outValue, int32_t inSlot) override;
    void SetSlotGuiText(const std::string& inKey, const std::string& inText, bool inSave,
                        int32_t inSlot) override;
    void SetSlotGuiValue(const std::string& inKey, float inValue, bool inSave,
                         int32_t inSlot) override;
    OutputHWManager* GetHardwareManager() override;
    void SetHardwareDisplayText(const std::string& inText) override;
    void SelectMidiControllerByName(const std::string& inName) override;
    // With a file list (a bank export): the preset's sample files, listed and recorded where
    // the export puts them. A part record has no step of this product's actions.
    void ConvertPresetWithActions(JuceTalveskLib::PresetData& ioPreset,
                                  std::vector<JuceTalveskLib::FileToExport>* ioFiles,
                                  JuceTalveskLib::PresetData* ioPart, bool inFlag) override;
    IUndoSystem* GetUndoSystem() override { return &mUndoSystem; }
    MidiConfigManager* GetMidiConfigManager() override;

    // --- IActionController ---------------------------------------------------------------------
    IParamManager& GetParamManager() override { return *this; }
    uint32_t TakeChangeSource() override { return mNextPrivateChangeSource++; }
    bool IsApplyingState() const override { return mRestoringState; }
    uint32_t GetSlotInstrument(uint32_t inSlot) const override;
    void SetParamName(uint32_t inParamId, const std::string& inName) override;
    void SetParamDefaultValue(uint32_t inParamId, float inNormalized) override;
    void SetParamMapping(uint32_t inParamId, const MappingTools::ValueMapping& inMapping) override;
    void SetParamUnit(uint32_t inParamId, const std::string& inUnit) override;
    void SetReverseLinkMaster(uint32_t inParamId, uint32_t inMasterId) override;

protected:
    // The builder of one slot's editor; a product's controller makes its own kind.
    virtual std::unique_ptr<ZudadUIBuilder>
    MakeUIBuilder(JuceTalveskLib::IMidiAssignmentManager& inMidi,
                  JuceTalveskLib::DeclarativeUI::SmartComponent* inRoot, int32_t inSlot);
    // Derived-change hook: (id, value) pairs to set after a float edit; none in the core.
    virtual std::vector<std::pair<uint32_t, float>>
    GetDerivedChanges(uint32_t /*inSlot*/, uint32_t /*inParamId*/, float /*inValue*/)
    {
        return {};
    }
    // Called on the message thread after each step of initialize with the step's name; start-up
    // measurements read the clock and the resident size here.
    virtual void OnInitializeStep(const char* /*inStep*/) {}

private:
    class ParametersModifierAdapter;
    class MappingContextAdapter;
    struct HostAdapters;
    struct StandaloneSide;

    // The neighbours' pieces (BaseControllerHosts.cpp and the files after it in the map above):
    // message thread, state, audio, MIDI, actions and GUI registry.
    void CreateHostAdapters();
    void CreateStandaloneSide();
    // The port popup of TrySetMidiOutputPort for a port that failed to open.
    void OfferMidiPortRetry(const std::string& inPortName);
    // The editor's side of the standalone link (BaseControllerEditor.cpp): the open view's
    // notifier follows the attached host; event 4's focus.
    void ShareStandaloneHostWithView(IStandaloneHost* inHost);
    void FocusFirstStartPopup();
    void DestroyHostAdapters();
    void TerminateHostAdapters();
    void OnInitializeBegin();
    void InitDefaultPresetHook();
    IMappingPresetContext& GetMappingContext();
    IMidiAssignmentQuery* GetMidiAssignmentQuery();
    void ReadActionsHook();
    bool ApplyPresetToEnginesHook(uint32_t inPart);
    bool ApplyDefaultPresetHook();
    bool HasDefaultPresetHook() const;
    void PrepareMidiHook();
    std::vector<std::string> ReadControllerNamesHook();
    void InitMidiHook();
    void ChooseMidiController();
    void ReleaseOutputMidiHook();
    void SetNksHostHook(Steinberg::FUnknown* inHost);
    void ResolveReactionIdsHook();
    void AfterInitializeHostKind();
    // The first instance of the process: records "Boot first message" when the message thread
    // runs its first task.
    void RecordBootFirstMessage();
    bool LockSlotZeroRenderHook(int inTimeoutMs);
    void UnlockSlotZeroRenderHook();
    static void CreateLookAndFeelHook();
    // The desktop, and the look and feel as its default when it was made; false when the
    // desktop found no screen (its display answers not).
    static bool CreateDesktopHook(bool inWithLookAndFeel);
    static void DeleteLookAndFeelHook();
    void CreatePresetBrowserHook(const std::vector<std::string>& inNames);
    std::shared_ptr<const std::vector<UnitGroup>> BuildUnitGroups();
    bool IsMessageThreadHook() const;
    // While one lives, IsMessageThreadHook answers for its controller on the thread that made it
    // from one question asked then: the toolkit takes a lock for each, and initialize edits
    // hundreds of parameters. Not made while no message manager exists (that answer is cheap
    // and would change when one is made).
    class [[nodiscard]] PinnedThreadAnswer
    {
    public:
        explicit PinnedThreadAnswer(const BaseController& inController);
        ~PinnedThreadAnswer();
        PinnedThreadAnswer(const PinnedThreadAnswer&) = delete;
        PinnedThreadAnswer& operator=(const PinnedThreadAnswer&) = delete;

    private:
        const BaseController* mPreviousController;
        bool mPreviousAnswer;
    };
    void AcquireMessageThreadHook(Steinberg::FUnknown* inContext);
    void ReleaseMessageThreadHook();
    // Runs inWork on the message thread (at once when the caller is on it); false when the
    // wait timed out or inWork threw. inWork must hold what it uses: it may run later.
    static bool RunOnMessageThreadHook(const std::function<void()>& inWork, int32_t inTimeoutMs);
    bool ProgramChangeHook(uint32_t inParamId, float inValue);
    // False when the value was not queued; outAvailable tells whether the engine side exists.
    bool PushParamDataHook(uint32_t inParamId, const void* inData, uint32_t inSize,
                           bool& outAvailable);
    bool PostToListenerHook(const ControllerMessage& inMessage);
    void SwapSlotZeroContainers();
    // The preset locks of the part's slots (every slot for part 0) after its load; true when
    // one put a value back (the preset is then marked modified).
    bool RestorePresetLocks(uint32_t inPart);

    Steinberg::Vst::ParamValue ReadParamNormalized(Steinberg::Vst::ParamID inId) const;
    Steinberg::tresult InitializeSteps(Steinberg::FUnknown* inContext);
    // The steps of initialize, in order; a false answer ends it with kResultFalse.
    bool AttachToHost(Steinberg::FUnknown* inContext);
    void CreateScratchFolder();
    void CreatePresetManager();
    // Answers the instrument the main content loader reads.
    uint32_t CreateMainContentLoader();
    void ReadHostName(Steinberg::FUnknown* inContext);
    bool ReadParameterDescription();
    bool InitParameterMapping(uint32_t inInstrument);
    void ApplyStartupPreset();
    void ReadHostKindAndMidi();
    void FinishInitialize();
    Steinberg::tresult TerminateSteps();
    bool RegisterParameters();
    // Slot 0's loading set (its parameter objects) is built on first use: only an asynchronous
    // preset load writes there, and most instances never run one. Its instrument and reserved
    // ids are set at start-up as before, so readers of those see no difference.
    void EnsureLoadingSet();
    void BuildUnitsAndPrograms();
    void InitPresetDatabase();
    void RegisterOwnReservedListeners();
    void ApplyAccessibilitySwitch();
    // Takes slot 0's render lock of the plug-ins manager for a bounded time; false on timeout.
    bool LockSlotZeroRender();
    void UnlockSlotZeroRender();
    // SetParamValue and SetParamValueIfChanged (inKind tells which): posted off the message thread.
    bool SetParamValueOrPost(ControllerMessageKind inKind, uint32_t inOrigin, uint32_t inParamId,
                             const ParamValue& inValue);
    bool RunEditWithinDepth(uint32_t inChangeSource, uint32_t inParamId, const ParamValue& inValue,
                            BaseParameter& ioParam, uint32_t inSlot);
    bool IsOnMessageThread() const;
    bool IsAlternateSetForThisThread() const;
    void RecordUndo(uint32_t inChangeSource, uint32_t inParamId, const ParamValue& inNewValue,
                    bool inForce, const ParameterDescriptor& inDescriptor);
    bool IsUndoableChange(uint32_t inChangeSource, const ParameterDescriptor& inDescriptor) const;
    bool HostPerformEdit(uint32_t inParamId, const BaseParameter& inParam,
                         const ParameterDescriptor& inDescriptor);
    const ParameterDescriptor* FindDescriptorByName(const std::string& inName, uint32_t inSlot,
                                                    BaseParameter** outParam);
    InstrumentParamDesc* FindInstrumentParamDescForSlot(uint32_t inSlot);
    // The instance's own copy of a parameter's descriptor (made on first use, its parameter
    // objects then referring to it), or null for an id without one. Call under
    // mParamContainerMutex.
    ParameterDescriptor* OwnDescriptor(uint32_t inParamId);

    // The GUI toolkit's reference: the toolkit (and its message manager) lives while any object
    // holds one. Released last, by the destructor.
    std::unique_ptr<GuiToolkitReference> mJuceInitialiser;
    // The parameter manager's and the edit chain's bodies; made by the constructor, gone after
    // everything that could still edit or look up a parameter.
    friend class ControllerParams;
    std::unique_ptr<ControllerParams> mParams;
    // Parameters and listeners refer to it and must go before it.
    ParameterNotifier mNotifier;
    // Descriptors this instance changed; parameters refer to them and must go before them.
    InstanceDescriptors mOwnDescriptors;

    std::string mParamXML;
    std::string mActionsXML;
    std::string mControllerPrefsXML;
    std::string mGUIXML;
    std::string mAccessibilityPath;
    std::string mInstrumentName;
    std::string mChosenMidiController;
    std::string mHostName;
    int32_t mHostKind = 0;
    std::optional<int32_t> mHostKindOverride;
    int32_t mHostFamily = 0;
    Steinberg::FUnknown* mNksHost = nullptr;

    // Index 0 main set, 1 alternate set. The exchange of slot 0's containers and the host's
    // parameter queries are kept apart by mParamContainerMutex (short: pointer swaps and one
    // lookup).
    std::array<std::array<ParamSlot, kControllerSlotCount>, 2> mSlots;
    // The host-visible parameters of slot 0 (the SDK's own container stays empty).
    HostParamList mHostParameters;
    HostParamList mAlternateParameters;
    std::array<ReservedParamTables, 2> mReservedTables;
    mutable std::mutex mParamContainerMutex;
    // The units the host reads (IUnitInfo), built at initialize.
    UnitTable mUnits;
    // Set while slot 0's loading set waits to be built; EnsureLoadingSet builds it once.
    std::atomic<bool> mLoadingSetPending{false};
    std::mutex mLoadingSetMutex;

    // Before everything that reports to it (engines, presets, editor), so it goes after them.
    std::unique_ptr<ControllerPerformance> mPerformance;
    std::unique_ptr<InstrumentParamDescProxy> mDescProxy;
    UndoSystem mUndoSystem;
    std::unique_ptr<ParamMappingMgr> mParamMappingMgr;
    std::unique_ptr<PresetManager> mPresetManager;
    std::unique_ptr<ContentLoader> mContentLoader;
    // Defined where the adapters are (BaseControllerHosts.cpp).
    struct AdapterDeleter
    {
        void operator()(ParametersModifierAdapter* inAdapter) const;
        void operator()(MappingContextAdapter* inAdapter) const;
        void operator()(HostAdapters* inAdapter) const;
        void operator()(StandaloneSide* inSide) const;
    };
    std::unique_ptr<ParametersModifierAdapter, AdapterDeleter> mModifier;
    std::unique_ptr<MappingContextAdapter, AdapterDeleter> mMappingContext;
    std::unique_ptr<HostAdapters, AdapterDeleter> mHosts;
    // The console reaches the link through the controller, never by a pointer of its own.
    std::unique_ptr<StandaloneSide, AdapterDeleter> mStandalone;
    std::atomic<bool> mProcessStarted{false};
    JuceTalveskLib::PresetData mDefaultPreset;
    std::shared_ptr<std::atomic<BaseController*>> mAlive;

    std::atomic<bool> mInitialized{false};
    std::atomic<bool> mTerminating{false};
    bool mStartupLoadMark = false;
    bool mStartupMappingMark = false;
    bool mDefaultPresetNotApplied = true;
    bool mRestoringState = false;
    bool mLoadRunning = false;
    bool mPresetLoadingFlag = false;
    uint32_t mNextPrivateChangeSource = ChangeSource::kFirstPrivate;
    const ProductIdentity mIdentity;
    int32_t mPanicParamId = -1;
    int32_t mMidiChannelIndex = 0;
    // Every id RegisterOwnReservedListeners looked at, ascending.
    std::vector<uint32_t> mOwnListenedIds;

public:
    // --- Editor (BaseControllerEditor.cpp) ----------------------------------------------------
    void editorAttached(Steinberg::Vst::EditorView* inView) override;
    void editorRemoved(Steinberg::Vst::EditorView* inView) override;
    void editorDestroyed(Steinberg::Vst::EditorView* inView) override;
    // Slot 0's previous GUI-shown flag.
    virtual bool SetGuiVisible(bool inVisible);
    // Builds the main GUI from the description into a new root component.
    bool BuildGUI(bool inCaseCheck);
    // True when the open view rebuilt its GUI.
    bool RebuildGUI();
    // Run by the next createView, in queue order.
    void QueueGuiTask(std::function<void(BaseController&)> inTask);
    bool IsSlotGuiShown(uint32_t inSlot) const;
    ZudadViewComp* GetRootViewComp() const;
    Steinberg::IPlugView* GetPlugView() const;
    // How many times the main GUI description was built.
    int32_t GetGuiBuildCount() const;
    // Builds inInstrument's GUI ("<name>_gui.xml") into the main GUI's "Slot <n> View" (slots 1
    // and 2); false when the file, the root or the container is missing or the build failed.
    bool BuildSlotGUI(uint32_t inSlot, const std::string& inInstrument, bool inCaseCheck);
    // Tears the slot's GUI down; the slot's previous GUI-shown flag.
    bool ClearSlotGUI(uint32_t inSlot, bool inResetGuiVisible);
    // After part inSlot's instrument changed: its GUI, when it shows another instrument.
    void UpdateSlotGUI(uint32_t inSlot);
    // A part's editor was chosen: its slot's GUI follows the part's instrument.
    void PreparePartEditor(int32_t inPart) override;
    // The NKS host's key colours after inParamId changed (-1: all of them).
    void UpdateNKSKeyColours(int32_t inParamId);
    // Developer mode "nks2": the NKS pages written to the Desktop and shown as a menu at the
    // mouse.
    virtual void ShowNKSPages();
    // At a host rate outside the engine's range: the GUI's message popup says which range
    // works, and the host is asked to re-read the latency. Nothing at a supported rate.
    void ShowUnsupportedSampleRate();
    // Hides that popup once a supported rate came (message thread).
    void HideUnsupportedSampleRatePopup();
    // The open editor's view while it is on screen: the component that wants the keyboard.
    juce::Component* GetKeyboardFocusTarget();
    // Timer 2 of the message listener gives that component the keyboard after a GUI build.
    void StartKeyboardFocusTimer();
    static constexpr int kKeyboardFocusIntervalMs = 50;
    // Whether the host's rate is supported, and the supported range (BaseControllerEngines.cpp).
    bool GetSupportedSampleRates(float& outLowest, float& outHighest) const;
    // The room of the display an editor opens on: its work area in logical pixels (the unit of
    // the GUI's sizes) and its scale.
    struct EditorWorkArea
    {
        int32_t mWidth = 0;
        int32_t mHeight = 0;
        float mScale = 1.0f;
    };
    // Seam: where the work area comes from; by default the display that shows the editor.
    void SetEditorWorkAreaProvider(std::function<std::optional<EditorWorkArea>()> inProvider);

private:
    struct EditorState;
    struct EditorStateDeleter
    {
        void operator()(EditorState* inState) const;
    };
    EditorState& Editor();
    void RestoreGuiSize();
    std::optional<EditorWorkArea> GetEditorWorkArea();
    // "GUI Size", "Anti-aliasing" and "FrameLimiter": the editor's size and render settings,
    // applied only when the controller itself sets them (2).
    ReactionRowOutcome HandleEditorSettingsRow(uint32_t inParamId, const ParamValue& inValue,
                                               uint32_t inChangeSource);
    std::string GuiSizeItemName(uint32_t inParamId, float inValue) const;
    // Shows an open editor at the remembered size setting.
    void ApplyGuiSizeSetting();
    // Deletes the slots' builders and the root (message thread); a view still open shows none.
    void TerminateEditor();
    // Destroyed first: the components go while the toolkit lives.
    std::unique_ptr<EditorState, EditorStateDeleter> mEditor;
};
} // namespace Talvesk::WrapperLib
