// The adapters the neighbours see: the mapping manager's preset context, the out-of-line
// answers of processor hosting's parameter modifier, and the making and teardown of both and
// of the neighbours' record.
#include "wrapperlib/src/VST3/BaseController.h"

#include <memory>

#include "wrapperlib/src/Macros/IMappingPresetContext.h"
#include "wrapperlib/src/Macros/IMidiAssignmentQuery.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/VST3/BaseControllerHostAdapters.h"

namespace Talvesk::WrapperLib
{
using namespace Steinberg;

// --- The mapping manager's view of the presets ---------------------------------------------------

class BaseController::MappingContextAdapter : public IMappingPresetContext,
                                              public IMidiAssignmentQuery
{
public:
    // Keeps a plain reference, so the adapter must not outlive the controller. The controller owns
    // it through mMappingContext.
    explicit MappingContextAdapter(BaseController& inController) : mController(inController) {}

    // The result is null until there is a preset manager; otherwise it points at the manager's own
    // current preset, which the caller borrows.
    const JuceTalveskLib::PresetData* GetCurrentPreset() const override
    {
        return mController.mPresetManager ? &mController.mPresetManager->GetCurrentPreset()
                                          : nullptr;
    }
    // Nothing in this product marks a preset's selection or its part bytes at run time, so
    // the reload always reads them clear.
    bool HasRuntimeSelectionMarker() const override { return false; }
    uint8_t GetRuntimePartByte(uint32_t /*inIndex*/) const override { return 0; }
    bool IsBusyLoading() const override
    {
        // Either condition is enough: a preset load in progress, or a state restore marked by
        // mRestoringState.
        return mController.IsLoadingPreset() || mController.mRestoringState;
    }
    IUndoSystem* GetUndoSystem() override { return &mController.mUndoSystem; }
    void NotifyPresetEdited(int32_t inParamId, int32_t inSlot, int32_t inSingleId) override
    {
        // Without a preset manager, this and the two setters below do nothing and report nothing,
        // in contrast to the browser calls, which throw.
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
    bool BrowserSelectIndexOnSlot(uint32_t inSlot, uint32_t inIndex) override
    {
        // The three browser calls go through RequireBrowser, so callers must be ready for
        // std::runtime_error when no browser controller exists.
        return RequireBrowser().SelectIndexOnSlot(inSlot, inIndex);
    }
    bool BrowserSlotShown(uint32_t inSlot) override { return RequireBrowser().IsSlotShown(inSlot); }
    bool BrowserCurrentSlot(uint32_t inSlot) override
    {
        return RequireBrowser().IsCurrentSlot(inSlot);
    }
    // The tab moved: the hardware shows the part it now controls.
    void RefreshHardwarePartSelection() override
    {
        // The hardware manager may be absent, and the part change is then simply not shown.
        if (OutputHWManager* hardware = mController.GetHardwareManager())
            hardware->OnControlledPartChanged();
    }

    // The user's current MIDI configuration (defined below the adapters that own it).
    std::vector<std::pair<int32_t, int32_t>>
    GetControllersAssignedToParam(uint32_t inParamId) const override;

private:
    JuceTalveskLib::IPresetBrowserController& RequireBrowser() const
    {
        // The manager is tested first because the second test dereferences it. Both cases end in
        // the same exception, so the returned reference is always to an existing controller.
        if (!mController.mPresetManager ||
            !mController.mPresetManager->HasPresetBrowserController())
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        return mController.mPresetManager->GetPresetBrowserController();
    }
    BaseController& mController;
};

bool BaseController::ParametersModifierAdapter::ShouldReadBackAllParameters(uint32_t inSlot)
{
    // Full read-back depends on the slot's interface being visible. Before mHosts exists, and
    // after it is gone, the answer is false.
    return mController.mHosts && mController.mHosts->IsSlotGuiVisible(inSlot);
}

// The mixer's DSP-load report comes with the engine id -1 and lands in "CPU".
bool BaseController::ParametersModifierAdapter::SetParamValueFromEngine(uint32_t inGlobalId,
                                                                       float inValue)
{
    // Starts as the incoming id, so without mHosts the value is written under that id unchanged.
    // With mHosts the mapping decides: -1 arrives in this unsigned parameter as 4294967295 and is
    // translated before the write.
    std::optional<uint32_t> id = inGlobalId;
    if (mController.mHosts)
        id = mController.mHosts->mAudio.MapEngineOutputId(inGlobalId);
    // An engine output without a mapped parameter is dropped here, and false tells the caller that
    // nothing was written.
    if (!id)
        return false;
    // The kEngine source marks the write as coming from the engine, which sets it apart from other
    // changes.
    return mController.SetParamValue(ChangeSource::kEngine, *id, ParamValue(inValue));
}

const PolyLimiterValues* BaseController::ParametersModifierAdapter::GetPolyLimiter(uint32_t inSlot)
{
    // The tests run from left to right, so the slot is checked before it indexes the array; a slot
    // equal to kControllerSlotCount already gives null. Only set 0 of mActions is consulted.
    const PolyLimiter* limiter = mController.mHosts && inSlot < kControllerSlotCount
                                     ? mController.mHosts->mActions[0][inSlot].mPolyLimiter.get()
                                     : nullptr;
    // The values belong to the limiter and are borrowed. TerminateHostAdapters replaces the slot's
    // actions, so the pointer should not be kept past that.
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
    // A default-constructed MidiAssignment stands for the answer while mHosts is missing.
    return mController.mHosts ? mController.mHosts->Midi().GetMidiAssignment(inController, inChannel)
                              : MidiAssignment{};
}

bool BaseController::ParametersModifierAdapter::ApplyTakeover(uint32_t inController,
                                                              uint32_t inChannel, int32_t inMode,
                                                              float inScaled, float& ioCurrent)
{
    if (!mController.mHosts)
    {
        // With no takeover state to consult, the incoming value wins at once: ioCurrent 0.2 and
        // inScaled 0.7 give 0.7 and true.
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
    // The deletes stand in this file because it sees the full adapter types; MappingContextAdapter
    // is defined only here. Deleting through an incomplete type elsewhere could skip the
    // destructor.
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
    // An empty list therefore means either that no controller is assigned or that mHosts does not
    // exist.
    if (!mController.mHosts)
        return {};
    return mController.mHosts->mMidi.GetControllersAssignedToParam(static_cast<int32_t>(inParamId),
                                                                   false, false);
}

IMidiAssignmentQuery* BaseController::GetMidiAssignmentQuery()
{
    // The same object as GetMappingContext returns, seen through its second interface. It is null
    // before CreateHostAdapters, and the controller keeps ownership.
    return mMappingContext.get();
}

void BaseController::CreateHostAdapters()
{
    // The order matters: the modifier and the mapping context exist before HostAdapters is built,
    // so its constructor may ask the controller for them. Until the third line has run mHosts is
    // null, which is why the adapters test it.
    mModifier.reset(new ParametersModifierAdapter(*this));
    mMappingContext.reset(new MappingContextAdapter(*this));
    mHosts.reset(new HostAdapters(*this));
    // Comes last, when all three adapters are in place.
    CreateStandaloneSide();
}

void BaseController::DestroyHostAdapters()
{
    // Makes a second call harmless, and also a call when the adapters were not created.
    if (!mHosts)
        return;
    if (mHosts->mListener)
    {
        // Detached here, before the hop, so the listener is cut off even if its deletion comes
        // late.
        mHosts->mListener->Detach();
        // Deleted on the message thread while our claim still keeps it running; held by the
        // task so a late run finds it still there.
        auto holder = std::make_shared<std::unique_ptr<BaseControllerMessageListener>>(
            std::move(mHosts->mListener));
        // The move has left mHosts->mListener empty, so resetting mHosts below does not delete the
        // listener a second time.
        RunOnMessageThreadHook([holder] { holder->reset(); }, kLifecycleHopTimeoutMs);
    }
    // The audio side is torn down while the rest of mHosts still exists. The modifier and the
    // mapping context are not reset here and answer with their defaults from then on.
    mHosts->mAudio.Teardown();
    ReleaseOutputMidiHook();
    mHosts.reset();
}

void BaseController::TerminateHostAdapters()
{
    // Unlike DestroyHostAdapters, this empties mHosts but keeps it, so later calls that reach
    // through it still find an object. If both run, the audio teardown is called twice.
    if (!mHosts)
        return;
    // The engines stop before anything they read from goes.
    mHosts->mAudio.Teardown();
    for (auto& set : mHosts->mActions)
        for (SlotActions& actions : set)
        {
            // Must come before the assignment below, which replaces the slot's limiter.
            if (actions.mPolyLimiter)
                actions.mPolyLimiter->Apply(0, false);
            // A fresh SlotActions drops everything the slot held, in every set and not just set 0,
            // while the arrays keep their size.
            actions = SlotActions();
        }
    if (mHosts->mListener)
    {
        // Detached before deletion, as in DestroyHostAdapters, but deleted directly on the calling
        // thread. A later DestroyHostAdapters finds no listener and skips that step.
        mHosts->mListener->Detach();
        mHosts->mListener.reset();
    }
}

void BaseController::StartKeyboardFocusTimer()
{
    // Does nothing before the listener exists or after TerminateHostAdapters has removed it.
    if (mHosts && mHosts->mListener)
        mHosts->mListener->startTimer(kTimerKeyboardFocus, kKeyboardFocusIntervalMs);
}

IParametersModifier& BaseController::GetParametersModifier()
{
    // Dereferenced without a test, so CreateHostAdapters must have run first; the same holds for
    // GetMappingContext.
    return *mModifier;
}

IMappingPresetContext& BaseController::GetMappingContext()
{
    return *mMappingContext;
}
} // namespace Talvesk::WrapperLib
