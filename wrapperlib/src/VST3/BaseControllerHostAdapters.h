/*
 * Lets the controller's parts call one another through interfaces instead of depending on
 * BaseController itself. HostAdapters owns those parts, passes itself to them as their host, and
 * answers their calls from the controller's fields, from another part or from the preset manager.
 * ParametersModifierAdapter gives the processing side its parameter access, finding a parameter
 * through its slot context and tagging data it writes with the engine as change source. A
 * parameter change that needs a side effect enters HandleSideRow, which offers it to a fixed
 * sequence of handlers until one claims it. The preset manager, the listener, the hardware and the
 * output manager can be absent, so methods test for them and fall back to a neutral answer.
 */
#pragma once
// The controller core's record of the neighbours it hosts (message listener and thread, actions,
// audio, state, MIDI, parameter reactions, preset undo capture, output MIDI, hardware, remote
// and NKS), with the host interfaces each neighbour reaches the controller through. Only the
// controller's own files include it.
#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/UserPresets/BrowserPlaylists.h"
#include "jucetalvesklib/src/UserPresets/PlaylistController.h"
#include "wrapperlib/src/VST3/ControllerPerformance.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/Remote/NKSHostNotifier.h"
#include "wrapperlib/src/Remote/NKSMetadataRequest.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/TalveskProcessor/SlotView.h"
#include "wrapperlib/src/VST3/ActionsFile.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/BaseControllerMidiHardware.h"
#include "wrapperlib/src/VST3/ControllerAudio.h"
#include "wrapperlib/src/VST3/ControllerMessageThread.h"
#include "wrapperlib/src/VST3/ControllerMidi.h"
#include "wrapperlib/src/VST3/ControllerSlots.h"
#include "wrapperlib/src/VST3/ControllerState.h"
#include "wrapperlib/src/VST3/IStateHost.h"
#include "wrapperlib/src/VST3/InternalParamReactions.h"
#include "wrapperlib/src/VST3/PresetUndoCapture.h"
#include "wrapperlib/src/VST3/StandaloneHostLink.h"
#include "wrapperlib/src/Remote/StreamingPreviewPlayer.h"
#include "wrapperlib/src/VST3/sdkgap/INKSHost.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "constants/PresetParamKeys.h"

namespace Talvesk::WrapperLib
{
// --- Processor hosting's view --------------------------------------------------------------------

class BaseController::ParametersModifierAdapter : public IParametersModifier
{
public:
    // Keeps a plain reference and takes no ownership, so the controller has to outlive the
    // adapter.
    explicit ParametersModifierAdapter(BaseController& inController) : mController(inController) {}

    // An unknown id reads as 0, which a caller cannot tell apart from a parameter that really
    // stands at 0. Where the difference matters, GetFloatValue reports absence as an empty
    // optional.
    float GetNormalizedValue(uint32_t inId) override { return NormalizedOf(Find(inId)); }
    std::optional<float> GetFloatValue(uint32_t inGlobalId, const SlotView& inView) override
    {
        // The view is searched by slot-local id, so the slot part of the global id is stripped
        // first. The parameter comes from the view the caller passes in, not from the controller,
        // so the caller decides which slot's lists are read.
        const BaseParameter* param = inView.GetParameter(LocalParamId(inGlobalId));
        // A parameter holding data instead of a float is treated like a missing one: GetFloat is
        // reached only after the kind has been checked.
        if (!param || !param->GetValue().IsFloat())
            return std::nullopt;
        return param->GetValue().GetFloat();
    }
    // The result carries the pointer the parameter's value hands out, and no copy of the bytes is
    // made here. It is meant to be used at once, before the parameter can take another value.
    DataValue GetDataValue(uint32_t inGlobalId) override { return DataOf(Find(inGlobalId)); }
    void ReadSlotValues(uint32_t inSlot, std::atomic<float>* outHost, size_t inHostCount,
                        std::atomic<float>* outInternal, size_t inInternalCount) override
    {
        // Host and internal values go to two separate arrays, each with its own count. The
        // destinations are atomics, so another thread can read single values while they are being
        // filled, though not the whole set as one consistent snapshot.
        ReadSlotParameterValues(mController.GetSlotContext(inSlot), outHost, inHostCount,
                                outInternal, inInternalCount);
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
        // The cast to const makes the call go to the const GetDescriptor, the lookup that returns
        // a const reference.
        return static_cast<const BaseController&>(mController).GetDescriptor(inGlobalId);
    }
    bool SetParamValueFromEngine(uint32_t inGlobalId, float inValue) override;
    bool SetParamDataFromEngine(uint32_t inGlobalId, const void* inData, uint64_t inSize) override
    {
        // The bytes are wrapped as a data value and tagged as coming from the engine, so code that
        // looks at the change source can tell this write from one made by the editor or the host.
        // The result is whatever SetParamValue reports.
        return mController.SetParamValue(ChangeSource::kEngine, inGlobalId,
                                         ParamValue::FromData(inData, inSize));
    }
    bool IsProcessStarted() override { return mController.mProcessStarted.load(); }
    void ApplyReadBackValues() override;
    IMacroEvaluation* GetMacroEvaluation() override
    {
        ParamMappingMgr* mapping = mController.mParamMappingMgr.get();
        // A mapping manager that exists but is not ready yet is reported as null, exactly like a
        // missing one. Callers therefore need one null test and do not see mappings that are half
        // set up.
        return mapping != nullptr && mapping->mReady ? mapping : nullptr;
    }
    MidiAssignment GetMidiAssignment(uint32_t inController, uint32_t inChannel) override;
    bool ApplyTakeover(uint32_t inController, uint32_t inChannel, int32_t inMode, float inScaled,
                       float& ioCurrent) override;
    void ResetMidiHelperTables() override;
    OutputMidiManager* GetOutputMidiManager() override
    {
        return mController.GetOutputMidiManager();
    }

private:
    static float NormalizedOf(const BaseParameter* inParam)
    {
        // Null is a normal input here, because Find returns it for an id the slot does not hold.
        return inParam ? inParam->GetNormalizedValue() : 0.f;
    }
    static DataValue DataOf(const BaseParameter* inParam)
    {
        // An unknown id gives a default-built DataValue instead of dereferencing null.
        if (!inParam)
            return {};
        // GetData fills both locals by reference. They start as null and 0, so the result is well
        // defined even if nothing were written to them.
        const void* data = nullptr;
        uint32_t size = 0;
        inParam->GetValue().GetData(data, size);
        return DataValue{static_cast<uint32_t>(inParam->GetValue().GetKind()),
                         static_cast<int32_t>(size), data};
    }
    const BaseParameter* Find(uint32_t inId)
    {
        // The slot is worked out from the id itself, so callers pass a global id and no slot
        // number. The result may be null, and both helpers above accept that.
        return FindParamInSlotQuiet(mController.GetSlotContextOfParam(inId), inId);
    }
    BaseController& mController;
};

inline const MidiControllerParamMap kNoControllerParams;
inline const MpeControllerParamMap kNoMpeParams;

// Keeps the host's NKS interface (one reference) for the notifier and turns its calls into the
// host's vendor-specific notifications. A key colour goes out as notification 20 with the key
// and colour bytes; a colour that does not fit a byte is not sent. Note presses stay in the
// notifier's state: the protocol gives them no notification.
class NksHostLink : public NKSHostNotifier::IHost
{
public:
    // Takes over a reference that is already counted and does not call addRef itself. The caller
    // hands over the one it got, for instance from queryInterface, and must not release it again.
    // Null is accepted, and the other methods then do nothing or answer false.
    explicit NksHostLink(nks::INKSHost* inHost) : mHost(inHost) {}
    ~NksHostLink() override
    {
        // Gives back the single reference taken over at construction, so the host interface may go
        // away at this point.
        if (mHost)
            mHost->release();
    }
    // Copying is ruled out because two links would hold the same pointer and each would release
    // it, while only one reference was counted.
    NksHostLink(const NksHostLink&) = delete;
    NksHostLink& operator=(const NksHostLink&) = delete;
    void SetKeyColour(uint8_t inNote, int32_t inColour) override
    {
        // The range is tested before the colour is narrowed to a byte. Colour 255 on note 127 goes
        // out; colour 256 would wrap to 0 in the cast and light the wrong colour, so it is dropped
        // here, as are -1 and note 128.
        if (!mHost || inNote > 127 || inColour < 0 || inColour > 255)
            return;
        // The payload is a two-byte array on the stack: the note first, then the colour. Its
        // address is valid only until this method returns, so the receiver has to read it during
        // the call.
        uint8_t payload[2] = {inNote, static_cast<uint8_t>(inColour)};
        mHost->vendorSpecific(nks::kNotificationIndex + nks::kKeyColourCode,
                              static_cast<Steinberg::int64>(sizeof(payload)), payload, 0.f);
    }
    void NoteEvent(uint8_t /*inNote*/, bool /*inPressed*/) override {}
    bool VendorNotify(int32_t inIndex, int64_t inSize, void* inData) override
    {
        // Any answer other than 0 from the host counts as success, and without a host the result
        // is false. The data pointer is passed through untouched and stays the caller's.
        return mHost && mHost->vendorSpecific(inIndex, inSize, inData, 0.f) != 0;
    }

private:
    nks::INKSHost* mHost;
};

// The controller's answer to the NKS host's property calls: a part of the controller, counted
// with it.
class NksPluginPart : public nks::INKS1Plugin
{
public:
    // Stores the owner without adding a reference. The part lives inside the controller's own
    // records, so a counted reference back to the controller would keep both alive for good.
    explicit NksPluginPart(Steinberg::FUnknown& inOwner) : mOwner(inOwner) {}
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID inIid, void** outObj) override
    {
        // Interface queries go to the owner so that the host sees one object: asking this part or
        // the controller for an interface gives the same answer, as COM-style identity requires.
        return mOwner.queryInterface(inIid, outObj);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return mOwner.addRef(); }
    // There is no count of the part's own. A host holding only this pointer keeps the whole
    // controller alive, and the last release made here can end the controller together with the
    // part.
    Steinberg::uint32 PLUGIN_API release() override { return mOwner.release(); }
    Steinberg::int32 PLUGIN_API vendorSpecific(Steinberg::int32 inIndex, Steinberg::int64 inValue,
                                               void* inPtr, float) override
    {
        // The handler is static, so the answer depends on the arguments alone. The 64-bit value is
        // narrowed to pointer width, which loses nothing on a 64-bit platform, and the float
        // argument of the call is ignored.
        return NKSHostNotifier::HandleVendorSpecific(inIndex, static_cast<intptr_t>(inValue),
                                                     inPtr);
    }

private:
    Steinberg::FUnknown& mOwner;
};

// The controller's answer to the NKS host's metadata request, counted with the controller.
class NksMetadataPart : public nks::INKSMetadataPlugin
{
public:
    // The same object arrives in two roles: as the owner for counting and interface queries, and
    // as the controller whose parameter table and MIDI configuration are read.
    NksMetadataPart(Steinberg::FUnknown& inOwner, BaseController& inController)
        : mOwner(inOwner), mController(inController)
    {
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID inIid, void** outObj) override
    {
        return mOwner.queryInterface(inIid, outObj);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return mOwner.addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return mOwner.release(); }
    // Answers 0 for success and 1 for any failure. Everything is encoded into memory before the
    // stream is touched, so a missing table or a failed encoding leaves the stream as it was.
    Steinberg::int32 PLUGIN_API writeMetadata(Steinberg::IBStream* outStream) override
    {
        const InstrumentParamDesc* table = mController.GetMainInstrumentParamDesc();
        if (!outStream || !table)
            return 1;
        const std::vector<ParameterDescriptor>& host = table->GetVstParamDescriptors();
        std::vector<uint8_t> bytes;
        // The performance parameters are picked against the same host list that is encoded beside
        // them, so both halves of the metadata describe one table.
        if (!EncodeNKSMetadata(
                host,
                GetNKSPerformanceParams(
                    FindNKSPerformanceConfig(mController.GetMidiConfigManager()), host),
                bytes))
            return 1;
        Steinberg::int32 written = 0;
        const auto size = static_cast<Steinberg::int32>(bytes.size());
        // A short write is a failure even when the stream reports success. With 500 bytes encoded
        // and 300 written, the result is 1, because the host would otherwise keep a truncated
        // block.
        if (outStream->write(bytes.data(), size, &written) != Steinberg::kResultOk ||
            written != size)
            return 1;
        return 0;
    }

private:
    Steinberg::FUnknown& mOwner;
    BaseController& mController;
};

// The central switchboard: each base is the view one part has of the controller, and one object
// implements them all. Where two interfaces ask for the same thing in a different form, overloads
// that differ in constness or parameter type satisfy both.
struct BaseController::HostAdapters : public IControllerMessageTarget,
                                      public IActionsFileHost,
                                      public IAudioEntryHost,
                                      public IStateHost,
                                      public IMidiInputHost,
                                      public IInternalParamReactionsHost,
                                      public IPresetUndoCaptureHost,
                                      public IHardwareButtonsHost
{
    // The parts receive *this while later members do not exist yet, so a part's constructor may
    // store the reference but must not call back through it. A call from mAudio's constructor
    // could, for example, reach mOutputMidi before that pointer is initialized. The initialization
    // order is the declaration order at the end of the struct, not the order written here.
    explicit HostAdapters(BaseController& inController)
        : mController(inController), mAudio(*this), mState(*this), mMidi(*this), mReactions(*this),
          mUndoCapture(inController.mUndoSystem, *this), mButtons(*this)
    {
    }

    // --- IControllerMessageTarget -----------------------------------------------------------
    void HandleSetParamValue(uint32_t inChangeSource, uint32_t inParamId,
                             const ParamValue& inValue) override
    {
        // The change source travels with the message, so a change posted from another thread keeps
        // its origin when it is applied here.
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
    void HandleValidateLongPress() override { mButtons.OnValidateLongPress(); }
    void HandleMapTabLongPress() override { mButtons.OnMapTabLongPress(); }
    juce::Component* GetFocusRequestComponent() override
    {
        return mController.GetKeyboardFocusTarget();
    }
    void HandleAudioPreviewPoll() override
    {
        // The poll ends itself: the timer stops as soon as there is no player or ReleaseFinished
        // returns false. While ReleaseFinished returns true the timer runs on and this method is
        // called again.
        StreamingPreviewPlayer* player = mAudio.GetPreviewPlayer();
        if ((!player || !player->ReleaseFinished()) && mListener)
            mListener->stopTimer(kTimerAudioPreviewPoll);
    }

    // --- IActionsFileHost -------------------------------------------------------------------
    IActionController& GetActionController() override { return mController; }
    SlotActions* GetSlotActions(uint32_t inSlot) override
    {
        // The bound is checked before indexing; a slot at or beyond kControllerSlotCount gives
        // null, which callers have to expect.
        if (inSlot >= kControllerSlotCount)
            return nullptr;
        // Which of the two sets is returned depends on the calling thread, so the same slot number
        // can give different actions on different threads. Code that needs the main set whatever
        // the thread indexes mActions[0] directly, as SetUpPolyLimiter and GetEngineCacheAction
        // do.
        return &mActions[mController.IsAlternateSetForThisThread() ? 1 : 0][inSlot];
    }
    std::string GetMainActionsFilePath() const override { return mController.mActionsXML; }
    std::string FindResourceFile(const std::string& inFileName) const override
    {
        std::string folder;
        // A file that is not found gives an empty string, so callers test for that and not for an
        // error code.
        if (!Resources::GetInstance()->FindFile(inFileName, folder, false))
            return {};
        // Folder and name are joined without a separator, which relies on FindFile returning the
        // folder with its trailing one.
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
    IPerformanceManager* GetPerformanceManager() override { return mController.GetPerformance(); }
    // The same performance object serves as performance manager and as statistics sink, each
    // caller seeing just its own interface of it.
    IMixerStatisticsSink* GetMixerStatisticsSink() override { return mController.GetPerformance(); }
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
        // The busy mark is read from the main set, index 0, whatever thread asks. A slot out of
        // range counts as not busy, and the bound is tested first so that the array is not indexed
        // beyond its end.
        return inSlot < kControllerSlotCount && mController.mSlots[0][inSlot].mBusy.load();
    }
    bool IsSlotGuiVisible(uint32_t inSlot) const override
    {
        return mController.IsSlotGuiShown(inSlot);
    }
    bool GetNeedsReloadMark(uint32_t inSlot, bool inAlternate) const override
    {
        // Here the caller names the set through inAlternate; the calling thread plays no part,
        // unlike in GetSlotActions.
        return inSlot < kControllerSlotCount &&
               mController.mSlots[inAlternate ? 1 : 0][inSlot].mNeedsReload;
    }
    bool BuildSlotView(uint32_t inSlot, SlotView& outView) override
    {
        // Both early exits come before outView is written, so on false the caller's view is
        // unchanged. The bound is also checked before the slot context is requested.
        if (inSlot >= kControllerSlotCount)
            return false;
        const SlotData data = mController.GetSlotContext(inSlot);
        ParamSlot& slot = *data.mSlot;
        // Instrument id 0 marks an empty slot, which has nothing to view.
        if (slot.mInstrumentId == 0)
            return false;
        // The view is reset first so that a reused one keeps nothing of its previous slot. The
        // lists are then referred to, not copied: slot 0 takes its host-side parameters from the
        // context's mVstParameters, while the other slots use their own mPartParameters. Both
        // kinds take their internal parameters from the slot itself.
        outView = SlotView();
        outView.mInstrumentId = slot.mInstrumentId;
        outView.mSlotIndex = inSlot;
        // The caller holds the slot's lock while it reads the view, so the lists stay put.
        if (inSlot == 0)
            outView.ReferTo(slot.mInternalParameters, *data.mVstParameters);
        else
            outView.ReferTo(slot.mInternalParameters, slot.mPartParameters);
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
        // Instrument id 0 stands for no instrument and gives -1 before any name is looked up.
        // Otherwise the processor is chosen by slot and by the instrument's full name.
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
        // A slot without a polyphony limiter is skipped silently. The limiter is taken from the
        // main set whichever thread calls.
        if (PolyLimiter* limiter = mActions[0][inSlot].mPolyLimiter.get())
            limiter->Apply(inInstrumentId, inTwoParts);
    }
    const EngineCache* GetEngineCacheAction() const override
    {
        // The engine cache is looked up at slot 0 of the main set, so one action answers for the
        // whole controller. The pointer is null when that slot has none.
        return mActions[0][0].mEngineCache.get();
    }
    std::optional<uint32_t> FindParamId(const std::string& inName, uint32_t inSlot) override
    {
        // The name is resolved in the table of the instrument the slot currently plays, so the
        // same name can give another id, or none, after the instrument changes. An id should
        // therefore not be kept across such a change.
        const InstrumentParamDesc* table =
            mController.GetInstrumentTable(mController.GetSlotInstrument(inSlot));
        if (!table)
            return std::nullopt;
        const auto [id, found] = table->GetParamIdFromName(inName);
        // The separate found flag matters because 0 can be a real id and so cannot mean "not
        // found". The table's id is local to the instrument; for slot 2 and local id 12 the caller
        // receives GlobalParamId(2, 12), ready for the controller's own lookups.
        return found ? std::optional<uint32_t>(GlobalParamId(inSlot, id)) : std::nullopt;
    }
    std::optional<float> GetParamFloat(uint32_t inId) override
    {
        const BaseParameter* param =
            FindParamInSlotQuiet(mController.GetSlotContextOfParam(inId), inId);
        // Missing parameters and data parameters both give an empty optional.
        // OfferParamToMappingManager relies on this to send nothing when there is no float to
        // send.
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
    // The host may set a rate from any thread; the popup lives on the message thread.
    void HideUnsupportedSampleRatePopup() override
    {
        // On the message thread the popup is hidden at once. From another thread the work is
        // queued with a delay of 0, and it is dropped if there is no listener, since nothing else
        // here could carry it over.
        if (juce::MessageManager::existsAndIsCurrentThread())
            mController.HideUnsupportedSampleRatePopup();
        else if (mListener)
            mListener->CallAfterDelay(0,
                                      [](IControllerMessageTarget& inTarget) {
                                          // The lambda captures nothing and works on the target
                                          // the listener hands it, so no pointer taken on the
                                          // calling thread is kept. The downcast holds because the
                                          // listener's target is this struct.
                                          static_cast<HostAdapters&>(inTarget)
                                              .mController.HideUnsupportedSampleRatePopup();
                                      });
    }
    void StartReleaseTimer(int32_t inIntervalMs) override
    {
        // Without a listener there is no timer to start, and the request is dropped. Starting and
        // stopping use the same timer id, so they act on one timer.
        if (mListener)
            mListener->startTimer(kTimerReleaseSwappedEngines, inIntervalMs);
    }
    void StopReleaseTimer() override
    {
        if (mListener)
            mListener->stopTimer(kTimerReleaseSwappedEngines);
    }
    bool SupportsAudioPreview() const override { return mController.SupportsAudioPreview(); }
    void NotifySupportedSampleRates(float inMinimum, float inMaximum) override
    {
        // Only the standalone application has this link; in a plug-in host nothing is sent. The
        // rates are cut to whole numbers, so 44100.0 goes out as 44100 and a fraction would be
        // lost.
        if (StandaloneHostLink* link = mController.GetStandaloneLink())
            link->SendSampleRateRange(static_cast<int32_t>(inMinimum),
                                      static_cast<int32_t>(inMaximum));
    }
    bool CanProcessSampleSize(int32_t inSymbolicSampleSize) override
    {
        // The qualified name calls the SDK base class's version directly and bypasses virtual
        // dispatch. Even if the controller overrides this method and consults the audio entry, the
        // call cannot loop back through here.
        return mController.SingleComponentEffect::canProcessSampleSize(inSymbolicSampleSize) ==
               Steinberg::kResultTrue;
    }
    void AddBus(const AudioEntryBus& inBus) override
    {
        // The SDK's TChar is a 16-bit character, so the cast relies on mName storing 16-bit units.
        // The pointer belongs to inBus and is used just for the duration of the call.
        const auto* name = reinterpret_cast<const Steinberg::Vst::TChar*>(inBus.mName.c_str());
        // Audio buses are described by a speaker arrangement and event buses by a channel count,
        // so each kind reads a different field of the entry. The order in which AddBus is called
        // becomes the bus order the host sees.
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
        // Without a preset manager the result is an empty record, not an error.
        if (!manager)
            return {};
        JuceTalveskLib::IPresetParamWrapper& wrapper = manager->RequirePresetParamWrapper();
        // The set of parameters is selected first and the state is read afterwards, so the record
        // is built from the state selection and not from one left over from an earlier use of the
        // wrapper.
        wrapper.SelectStateParams();
        return wrapper.GetCurrentState(0);
    }
    bool IsPresetRefused(const JuceTalveskLib::PresetData& inRecord) override
    {
        PresetManager* manager = mController.mPresetManager.get();
        // Refusal needs a manager that says no. With no manager there is nobody to refuse, and the
        // answer is false.
        return manager && !manager->CanLoadInstrument(inRecord.mId.mInstrumentId);
    }
    void ResetPresetLoadState() override
    {
        if (mController.mPresetManager)
            mController.mPresetManager->ResetLoadState();
    }
    // The undo capture reads this flag back through IsRestoringState. Every true has to be
    // followed by a false, or the controller would go on looking as if a restore were running.
    void SetRestoringState(bool inRestoring) override { mController.mRestoringState = inRestoring; }
    std::string GetPresetRootFolder() override
    {
        return mController.mPresetManager ? mController.mPresetManager->GetPresetsRootFolderPath()
                                          : std::string();
    }
    bool IsBrowsingLiked() override
    {
        auto* browser = Browser();
        return browser && browser->GetBrowseMode() ==
                              JuceTalveskLib::PresetBrowserController::kBrowseModeLiked;
    }
    void BrowseLiked() override
    {
        if (auto* browser = Browser())
            browser->SetBrowseMode(JuceTalveskLib::PresetBrowserController::kBrowseModeLiked,
                                   false);
    }
    bool GetSelectedPlaylistEntry(std::string& outPlaylist, std::string& outEntry) override
    {
        JuceTalveskLib::UserPresets::PlaylistController* playlists = Playlists();
        // An empty playlist name means that none is selected. The two outputs are written only
        // when the answer is true, so on false the caller's strings keep what they held.
        if (!playlists || playlists->GetCurrentPlaylistName().empty())
            return false;
        outPlaylist = playlists->GetCurrentPlaylistName();
        outEntry = playlists->GetCurrentItemUuid();
        return true;
    }
    void RestorePlaylist(const std::string& inPlaylist, const std::string& inEntry) override
    {
        JuceTalveskLib::UserPresets::PlaylistController* playlists = Playlists();
        // A playlist named in the state may no longer exist on this machine. In that case the
        // current selection stays as it is.
        if (!playlists || !playlists->PlaylistExists(inPlaylist))
            return;
        // The playlist becomes current before its entry is looked up, because the entry belongs to
        // that playlist. If the saved entry is gone, the selection falls back to indices 0 and 0.
        playlists->SetCurrentPlaylistName(inPlaylist);
        // The state's own preset is the loaded one: the entry is only marked.
        if (!playlists->SelectItemByUuid(inEntry))
            playlists->SelectSongPreset(0, 0, true);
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
    void NotifyHardwarePresetLoaded(const JuceTalveskLib::PresetData& inRecord) override
    {
        if (mHardware)
            mHardware->ShowPreset(inRecord, false, true);
    }
    void RefreshHardwareBrowser() override { mController.RefreshHardwareBrowser(); }
    std::string GetMidiConfigXml() override { return mMidi.GetCurrentMidiConfigAsXml(); }
    bool HasUnstoredMidiConfigChanges() override
    {
        return mMidi.GetCurrentMidiConfig(false).mModified;
    }
    std::string GetSavedMidiControllerName() override
    {
        // The name is stored as a data parameter of slot 0, found through its reserved index and
        // not by name. No id, no parameter or a value that is not data all give an empty string.
        const auto id = mController.GetReservedInternalId(8, 0);
        if (!id)
            return {};
        const BaseParameter* param =
            FindParamInSlotQuiet(mController.GetSlotContextOfParam(*id), *id);
        if (!param || !param->GetValue().IsData())
            return {};
        const auto* bytes = reinterpret_cast<const char*>(param->GetValue().GetBytes());
        // The text is built with its explicit size, because the stored bytes need not end in a
        // null. It is then cut at the first null: five bytes holding K, e, y and two nulls give
        // "Key", and bytes without a null are kept whole.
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
            TLOG("midi", eLogError,
                 "the saved MIDI configuration could not be read; kept the current one");
    }
    void SelectDefaultMidiConfig() override
    {
        // A default without a name means that none is set, and the current configuration then
        // stays selected.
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
        // Goes through the table of the instrument now in slot 0, and copies the view into a
        // string because the lookup takes one.
        return FindParamId(std::string(inName), 0);
    }
    std::optional<uint32_t> FindSlot0ParamId(const std::string& inName) const override
    {
        // Unlike the string_view overload, this one asks the controller's main instrument table.
        // The id is returned without GlobalParamId, which relies on local and global ids being
        // equal in slot 0.
        const InstrumentParamDesc* table = mController.GetMainInstrumentParamDesc();
        if (!table)
            return std::nullopt;
        const auto [id, found] = table->GetParamIdFromName(inName);
        return found ? std::optional<uint32_t>(id) : std::nullopt;
    }
    std::optional<uint32_t> GetFirstMidiHelperId() override
    {
        const InstrumentParamDesc* table = mController.GetMainInstrumentParamDesc();
        // An instrument without MIDI controller helper parameters gives an empty optional, so that
        // an index is not used where no helper block exists.
        if (!table || !table->HasFirstMIDICCHelper())
            return std::nullopt;
        return table->GetFirstMIDICCHelperVstIndex();
    }
    const MidiControllerParamMap& GetControllerParamMap() override
    {
        const InstrumentParamDesc* table = mController.GetMainInstrumentParamDesc();
        // The reference points into the instrument's table or at the shared empty map, so callers
        // can search it without a null test.
        return table ? table->GetMidiControllerParams() : kNoControllerParams;
    }
    const MpeControllerParamMap& GetMpeParamMap() override
    {
        const InstrumentParamDesc* table = mController.GetMainInstrumentParamDesc();
        return table ? table->GetMpeControllerParams() : kNoMpeParams;
    }
    bool IsParamInEditGesture(uint32_t inId) override
    {
        return mController.GetEditedParamId() == static_cast<int32_t>(inId);
    }
    bool SetHostParameterNormalized(uint32_t inId, double inValue) override
    {
        // Sets the host-side parameter object directly and does not pass through SetParamValue, so
        // no change source is involved in this call. False means that the id has no host
        // parameter.
        VstParam* param = mController.mHostParameters.Find(inId);
        if (!param)
            return false;
        param->setNormalized(inValue);
        return true;
    }
    void RestartComponent(int32_t inFlags) override
    {
        // A restart is requested only once the host has supplied its handler and the controller is
        // initialized. Earlier requests are dropped, not remembered for later.
        if (mController.componentHandler && mController.mInitialized.load())
            mController.RestartComponent(inFlags);
    }
    // Two interfaces declare this getter, one const and one not. Both overloads return the same
    // field and have to stay in step.
    int GetHostKind() override { return mController.mHostKind; }
    bool IsPlainHost() override { return mController.IsPlainHost(); }
    bool HasPresetManager() override { return mController.mPresetManager != nullptr; }
    bool IsPresetLoading() override { return mController.IsLoadingPreset(); }
    // Slot 0 always plays this product's own instrument, never one of the three the host
    // mapping rule is for, so the flag that lifts that rule is never asked for.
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
    void SelectPlaylistAt(int32_t inIndex) override
    {
        if (auto* browser = Browser())
            browser->SelectPlaylistByIndex(inIndex);
    }
    void SelectSongAt(int32_t inIndex) override
    {
        if (auto* browser = Browser())
            browser->SelectSong(inIndex);
    }
    void SelectPresetOfLiveSongAt(int32_t inIndex) override
    {
        if (auto* browser = Browser())
            browser->SelectPresetInSong(inIndex);
    }
    int GetNrpnValueMode() override
    {
        // With no hardware attached the answer is the plain signed mode, so the MIDI input always
        // has a defined way to read NRPN values.
        return mHardware ? mHardware->GetNrpnValueMode() : OutputHWManager::kNrpnSignedPlain;
    }
    // The slot editors draw values from their parameters; they keep no value pop-up of their
    // own to refresh.
    void RefreshValuePopups() override {}
    void ShowHardwareParamValue(uint32_t inId, float inValue, int32_t inController, bool inKnobMode,
                                bool inApplied) override
    {
        if (mHardware)
            mHardware->ShowParamChange(inId, inValue, inController, inKnobMode, inApplied);
    }
    bool IsMappingAssignMode() override
    {
        return mController.mParamMappingMgr && mController.mParamMappingMgr->mMappingMode;
    }
    // A parameter that is no macro itself joins the current target; a target left with just
    // this one member takes its value again, as a mapping change.
    void OfferParamToMappingManager(uint32_t inId) override
    {
        // The null test comes first, so the descriptor is not looked up when there is no manager.
        // A parameter whose mNbMapping is 2 or more is left out, while one with 0 or 1 is offered.
        ParamMappingMgr* mapping = mController.mParamMappingMgr.get();
        if (mapping == nullptr ||
            static_cast<const BaseController&>(mController).GetDescriptor(inId).mNbMapping >= 2)
            return;
        // The manager answers with the id of the single remaining member, or -1 when there is
        // nothing more to do. The test for -1 comes before the cast to unsigned, which would turn
        // it into a huge id.
        const int32_t member = mapping->OfferSelectedParam(static_cast<int32_t>(inId));
        if (member == -1)
            return;
        // The member's present value is read and set again, so the number does not change; what
        // matters is the new change source. A member that is missing or holds data gives no value,
        // and nothing is sent.
        if (const std::optional<float> value = GetParamFloat(static_cast<uint32_t>(member)))
            mController.SetParamValue(ChangeSource::kMappingManager, static_cast<uint32_t>(member),
                                      ParamValue(*value));
    }
    // This product has no parameter-transfer mode: selections never transfer.
    bool IsParamTransferMode() override { return false; }
    void TransferParam(int32_t /*inId*/) override {}
    OutputMidiManager* GetOutputMidiManager() override { return mOutputMidi.get(); }

    // --- IInternalParamReactionsHost ----------------------------------------------------------
    IParamManager& GetParams() override { return mController; }
    // The notifier is a plain member, so this pointer is not null. The remote controller returned
    // by the next method is optional and can be.
    NKSHostNotifier* GetNksHostNotifier() override { return &mNks; }
    RemoteController* GetRemoteController() override { return mRemote.get(); }
    bool CurrentControllerHasFlag(const std::string& inFlag) const override
    {
        // The flag name is first translated to a bit. A result of 0 means the name is not known,
        // and it is ruled out explicitly so that HasFlag is not asked about an empty mask. With no
        // output manager the answer is false too.
        const uint32_t bit = OutputMidiControllerFlagBit(inFlag);
        return mOutputMidi && bit != 0 && mOutputMidi->GetCurrentController().HasFlag(bit);
    }
    ReactionRowOutcome HandleSideRow(uint32_t inParamId, const ParamValue& inValue,
                                     uint32_t inChangeSource) override
    {
        // The handlers are asked in a fixed order: accessibility, standalone link, controller
        // lock, controller choice, editor settings, hardware buttons. The first one that
        // recognizes the parameter ends the search, so a handler added further up can hide a row
        // from those below it.
        const ReactionRowOutcome outcome =
            mController.HandleAccessibilityRow(inParamId, inValue, inChangeSource);
        if (outcome != ReactionRowOutcome::kNotMatched)
            return outcome;
        // This handler only says yes or no, and a yes is translated to kTail. The accessibility
        // and editor handlers return their own outcome instead, which is passed on as it is.
        if (StandaloneSideRow(inParamId, inValue))
            return ReactionRowOutcome::kTail;
        // The guard covers the two MIDI controller rows only. Exceptions from the accessibility,
        // standalone or editor handlers are not caught here.
        try
        {
            if (MidiControllerLockRow(inParamId, inValue, inChangeSource))
                return ReactionRowOutcome::kTail;
            if (MidiControllerRow(inParamId, inValue, inChangeSource))
                return ReactionRowOutcome::kTail;
        }
        catch (const std::exception& inError)
        {
            // The choice itself stands; what failed after it is logged, never thrown at the
            // parameter's notifier.
            TLOG("midi", eLogError, "MIDI controller choice: " << inError.what());
            // The failed row still counts as matched. Going on would offer the same change to the
            // editor and button handlers, although the parameter has already been identified.
            return ReactionRowOutcome::kTail;
        }
        const ReactionRowOutcome editor =
            mController.HandleEditorSettingsRow(inParamId, inValue, inChangeSource);
        if (editor != ReactionRowOutcome::kNotMatched)
            return editor;
        // Last in line, so its outcome is final: if the buttons do not match either, the caller
        // learns that no side handler took the change.
        return mButtons.HandleRowGuarded(inParamId, inValue, inChangeSource);
    }
    void SetPreviewPlaying(bool inPlay) override { mController.SetPreviewPlaying(inPlay); }
    bool HandleLateRow(uint32_t inParamId, const ParamValue& inValue,
                       uint32_t inChangeSource) override
    {
        return mButtons.HandleSoftConnectRowGuarded(inParamId, inValue, inChangeSource);
    }
    // The reactions and the MIDI input use different names for the same signal, and both end at
    // the browser's NotifyMidiInput.
    void FlashBrowserMidiIndicator() override { NotifyBrowserMidiInput(); }
    void OnIdsResolved() override { mButtons.ResolveIds(); }
    // An edit while a part is selected marks the edited parameter for that part's transfer;
    // true when a part was selected.
    bool MarkPartEdit(uint32_t inParamId, float inValue)
    {
        // Either part is enough: with part 1 off and part 2 on, the edit is still marked. With
        // neither selected nothing is recorded, and the false tells the caller to treat the change
        // as an ordinary edit.
        if (!IsPartTransferSelected(1) && !IsPartTransferSelected(2))
            return false;
        mButtons.MarkSlotTransfer(inParamId, inValue);
        return true;
    }
    void ShowControllerLockMode(int32_t inMode) override
    {
        if (auto* browser = Browser())
            browser->SetControllerLockMode(inMode);
    }
    // The standalone application hears the global input channel (property 14).
    bool StandaloneSideRow(uint32_t inParamId, const ParamValue& inValue)
    {
        // The link is null outside the standalone application. It is fetched before the match but
        // tested later, so that the parameter is recognized in every host.
        StandaloneHostLink* link = mController.GetStandaloneLink();
        // The const view is needed to choose the overload. On the non-const object a std::string
        // argument would be ambiguous: the const overload fits the argument better, the
        // string_view overload fits the object better, and the compiler rejects the call.
        if (const auto channel =
                std::as_const(*this).FindSlot0ParamId(std::string("GlobalInputMidiChannel"));
            channel && *channel == inParamId)
        {
            // The link receives a list position, not the raw parameter value, so the float is
            // converted with the help of the parameter's descriptor.
            if (link)
                link->SetGlobalInputMidiChannel(InternalParamReactions::ItemIndex(
                    static_cast<const BaseController&>(mController).GetDescriptor(inParamId),
                    inValue.GetFloat()));
            // The row is claimed even when there is no link to inform. HandleSideRow therefore
            // stops here for this parameter in plug-in hosts too.
            return true;
        }
        return false;
    }
    bool UpdateMpeSettings(uint32_t inParamId) override
    {
        const ParameterDescriptor& descriptor =
            static_cast<const BaseController&>(mController).GetDescriptor(inParamId);
        // The value is read back from the controller and is not passed in, so the parameter must
        // already hold its new value when this is called. The setting is identified by the
        // descriptor's name, not by the id.
        return mMidi.UpdateMpeSetting(descriptor.mName, mController.GetParamFloatValue(inParamId));
    }
    void UpdateNksKeyColours(uint32_t inParamId) override
    {
        // The colours are worked out only when an NKS host is connected, as there is nobody else
        // to receive them.
        if (mNks.IsNksHost())
            mController.UpdateNKSKeyColours(static_cast<int32_t>(inParamId));
    }

    // "MIDI Controller": the chosen controller becomes the output manager's, its MIDI
    // configuration side and its browsing flags follow; true when the id was that parameter.
    bool MidiControllerRow(uint32_t inParamId, const ParamValue& inValue, uint32_t inChangeSource);
    // "MIDI Controller Lock" from anywhere but the controller itself: on, the current output
    // controller becomes the "MIDI Controller" choice and its port is locked; off, the port is
    // unlocked 50 ms later.
    bool MidiControllerLockRow(uint32_t inParamId, const ParamValue& inValue,
                               uint32_t inChangeSource);

    // --- IHardwareButtonsHost (BaseControllerMidiHardware.cpp) ---------------------------------
    IHardwareRowsBrowser& RowsBrowser() override;
    IHardwareRowsDevice* RowsHardware() override;
    void RecordUsageEvent(const std::string& inEvent, const std::string& inContent) override;
    void Announce(const std::string& inText) override;
    Step DecodeEncoderStep(uint32_t inParamId, float inValue) override;
    float DecodeButtonValue(uint32_t inParamId, float inValue) override;
    void ApplyRelativeStep(uint32_t inParamId, float inStep, float inFraction) override;
    void StartTimer(int32_t inId, int32_t inMs) override;
    void StopTimer(int32_t inId) override;
    bool IsPartTransferSelected(int32_t inPart) override;
    void SetPartSettingsChanged() override;
    bool TakeSlotTransferToggle(uint32_t inParamId) override;
    int32_t GetMappingTab() override;
    void MoveMappingTab(int32_t inFrom, int32_t inTo) override;
    PresetShape GetPresetShape() override;
    bool CanSaveNow() override;
    void Undo() override;
    void Redo() override;
    void SendAllValuesToController() override;
    int32_t GetPortLockState() override;
    bool LockPort() override;
    void SetControllerLockMode(int32_t inMode) override;

    // --- IPresetUndoCaptureHost ---------------------------------------------------------------
    bool IsInitialized() const override { return mController.mInitialized.load(); }
    // The same flag that the state restore sets through SetRestoringState, so the undo capture can
    // tell a restore from a user's edit.
    bool IsRestoringState() const override { return mController.mRestoringState; }
    PresetManager* GetPresetManager() override { return mController.mPresetManager.get(); }

    // The "MidiController" preference of the main slot (a text of the editor settings, else a
    // stored data value).
    std::string RememberedControllerName() const
    {
        Preferences& preferences = mController.mSlots[0][0].mPreferences;
        const auto& texts = preferences.GuiStrings();
        const std::string key(PresetParamKeys::kMidiControllerPreferenceKey);
        // The editor text wins when both forms exist, and the data values are searched only if the
        // key is missing there. An editor text that is present but empty is returned as empty and
        // does not fall through.
        if (const auto it = texts.find(key); it != texts.end())
            return it->second;
        for (const auto& entry : preferences.GetDataParams())
            if (entry.first == key)
            {
                // Data values are raw bytes and may carry padding, so the text ends at the first
                // null: the bytes A, B, 0, 0 give "AB". This matches how
                // GetSavedMidiControllerName reads its parameter.
                std::string text(entry.second.begin(), entry.second.end());
                text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
                return text;
            }
        // Neither store has the key, so no controller is remembered; callers see an empty name.
        return {};
    }
    bool GetBrowserShiftFlag() override
    {
        auto* browser = Browser();
        return browser && browser->GetShiftFlag();
    }

    ControllerMidi& Midi() { return mMidi; }

    // Looks the browser up on each call and does not keep the pointer, so a preset manager or
    // browser that appears later is picked up without further work. Callers must test for null.
    JuceTalveskLib::PresetBrowserController* Browser()
    {
        PresetManager* manager = mController.mPresetManager.get();
        // The presence check has to come before GetPresetBrowserController, which hands out a
        // reference and so cannot express "none".
        if (!manager || !manager->HasPresetBrowserController())
            return nullptr;
        // The pointer form of dynamic_cast gives null when the manager's browser is of another
        // type, and such a browser is then treated like a missing one.
        return dynamic_cast<JuceTalveskLib::PresetBrowserController*>(
            &manager->GetPresetBrowserController());
    }

    JuceTalveskLib::UserPresets::PlaylistController* Playlists()
    {
        // Three things have to hold: a browser exists, it has playlists, and these are of the
        // BrowserPlaylists type. If one fails the result is null, because dynamic_cast passes a
        // null input through as null.
        auto* browser = Browser();
        auto* playlists = browser ? dynamic_cast<JuceTalveskLib::UserPresets::BrowserPlaylists*>(
                                        browser->GetPlaylists())
                                  : nullptr;
        return playlists ? &playlists->GetController() : nullptr;
    }

    // Declared first because members below use it while they are built: mUndoCapture takes the
    // controller's undo system, and the two NKS parts convert this reference in their
    // initializers.
    BaseController& mController;
    // Carries timers and delayed calls to the message thread. It may be null, which is why each
    // use above tests it first.
    std::unique_ptr<BaseControllerMessageListener> mListener;
    std::unique_ptr<ControllerMessageThread::Claim> mMessageThread;
    // The first index is the set, 0 for the main one and 1 for the alternate one; the second is
    // the slot. It is declared before mAudio and the other parts, so it is destroyed after them
    // and remains valid while they shut down.
    std::array<std::array<SlotActions, kControllerSlotCount>, 2> mActions;
    ControllerAudio mAudio;
    ControllerState mState;
    ControllerMidi mMidi;
    InternalParamReactions mReactions;
    PresetUndoCapture mUndoCapture;
    // Both this manager and the hardware below may be null, and the methods that use them then
    // answer with a default or do nothing.
    std::unique_ptr<OutputMidiManager> mOutputMidi;
    std::unique_ptr<OutputHWManager> mHardware;
    // The rows' view of the browser and of the manager; the device view follows mHardware.
    BrowserRowsAdapter mRowsBrowser;
    // Has to be rebuilt or cleared whenever mHardware changes, since it is a view of that device
    // and does not own it.
    std::unique_ptr<DeviceRowsAdapter> mRowsDevice;
    HardwareButtonRows mButtons;
    std::unique_ptr<RemoteController> mRemote;
    // Declared before mNks and therefore destroyed after it, so the host link is still there while
    // the notifier goes away.
    std::unique_ptr<NksHostLink> mNksLink;
    NKSHostNotifier mNks;
    // The controller inherits FUnknown through several interfaces, so a direct conversion would be
    // ambiguous. Going through IMidiMapping selects one of those bases. Both NKS parts take the
    // same path and so share one identity and one reference count.
    NksPluginPart mNksPlugin{static_cast<Steinberg::Vst::IMidiMapping&>(mController)};
    NksMetadataPart mNksMetadata{static_cast<Steinberg::Vst::IMidiMapping&>(mController),
                                 mController};
};
} // namespace Talvesk::WrapperLib
