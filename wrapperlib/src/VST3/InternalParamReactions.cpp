/*
 * Takes one parameter change at a time through a fixed chain of steps and turns it into calls on
 * the host interface or into cached flags. ParamChangedNotification runs the learn gate, the
 * keyboard notes, the browse remap, the MIDI channel and the host's side rows, then the takeover
 * mode and the common tail. Matching goes by the ids that ResolveIds stored, so it has to run
 * first and again after slot 0's parameters change. The remaining public methods go the other way
 * and write such parameters through the parameter manager.
 */
#include "wrapperlib/src/VST3/InternalParamReactions.h"

#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Remote/NKSHostNotifier.h"
#include "wrapperlib/src/Remote/RemoteController.h"

namespace Talvesk::WrapperLib
{
// Keeps a reference, so the host must outlive this object. All ids are empty until ResolveIds
// runs.
InternalParamReactions::InternalParamReactions(IInternalParamReactionsHost& ioHost) : mHost(ioHost)
{
}

// A name the instrument lacks leaves its id empty, and Is never matches an empty id, so that row
// is simply skipped. Cached flags and indexes are kept over a new lookup.
void InternalParamReactions::ResolveIds()
{
    auto find = [this](const char* inName) { return mHost.FindSlot0ParamId(inName); };
    mIds.mMidiAssign = find("MIDI Assign");
    mIds.mMidiController = find("MIDI Controller");
    mIds.mKeyboardNote1 = find("KeyboardNote1");
    mIds.mBrowseFilter = find("Browse Filter");
    mIds.mBrowsePreset = find("Browse Preset");
    mIds.mValidateFilter = find("Validate Filter");
    mIds.mValidatePreset = find("Validate Preset");
    mIds.mMidiChannel = find("MIDI Channel");
    mIds.mTakeoverMode = find("MIDITakeOverMode");
    mIds.mMultiCore = find("MultiCore");
    mIds.mLatencyUpdated = find("LatencyUpdated");
    mIds.mUrlAudioStreamerPlay = find("UrlAudioStreamerPlay");
    mIds.mMidiEvent = find("MidiEvent");
    mIds.mMidiControllerLock = find("MIDI Controller Lock");
    mIds.mMono = find("Mono");
    mIds.mMonoInput = find("MonoInput");
    mIds.mMonoOutput = find("MonoOutput");
    mHost.OnIdsResolved();
}

// With 16 items, 0.5 gives index 8; 1.0 would give 16 and is clamped to 15.
int32_t InternalParamReactions::ItemIndex(const ParameterDescriptor& inDescriptor, float inValue)
{
    return static_cast<int32_t>(DiscreteIndex(inValue, inDescriptor.GetItemList().GetItemCount()));
}

uint32_t InternalParamReactions::RemapBrowsing(uint32_t inParamId)
{
    const bool browsing = Is(mIds.mBrowseFilter, inParamId) || Is(mIds.mBrowsePreset, inParamId) ||
                          Is(mIds.mValidateFilter, inParamId) ||
                          Is(mIds.mValidatePreset, inParamId);
    // Testing the id first keeps other parameters away from the shift flag read below, which can
    // throw.
    if (!browsing || !mHost.CurrentControllerHasFlag("fix_browsing_params"))
        return inParamId;
    // Controllers that send one pair of browse controls: the shift key picks filter or preset.
    const bool shift = mHost.GetBrowserShiftFlag();
    if (shift)
    {
        if (Is(mIds.mBrowsePreset, inParamId) && mIds.mBrowseFilter)
            return *mIds.mBrowseFilter;
        if (Is(mIds.mValidatePreset, inParamId) && mIds.mValidateFilter)
            return *mIds.mValidateFilter;
        // Already the filter side, or the instrument has no filter counterpart: the id stays as it
        // is.
        return inParamId;
    }
    if (Is(mIds.mBrowseFilter, inParamId) && mIds.mBrowsePreset)
        return *mIds.mBrowsePreset;
    if (Is(mIds.mValidateFilter, inParamId) && mIds.mValidatePreset)
        return *mIds.mValidatePreset;
    return inParamId;
}

void InternalParamReactions::ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                                      uint32_t inChangeSource)
{
    // Leaves before the learn gate, so a change from this source cannot switch learn mode either.
    if (inChangeSource == ChangeSource::kNotifyOnly)
        return;
    if (!PassesMidiLearnGate(inParamId, inValue))
        return;
    if (HandleKeyboardNote(inParamId, inValue, inChangeSource))
        return;
    const uint32_t id = RemapBrowsing(inParamId);
    if (HandleMidiChannel(id, inValue))
        return;
    // kTail skips only the takeover step; kNotMatched goes through both.
    switch (mHost.HandleSideRow(id, inValue, inChangeSource))
    {
    case ReactionRowOutcome::kReturn:
        return;
    case ReactionRowOutcome::kTail:
        return RunTail(id, inValue, inChangeSource);
    case ReactionRowOutcome::kNotMatched:
        break;
    }
    UpdateTakeoverMode(id, inValue);
    RunTail(id, inValue, inChangeSource);
}

bool InternalParamReactions::PassesMidiLearnGate(uint32_t inParamId, const ParamValue& inValue)
{
    // While MIDI learn runs, only the controller choice gets through.
    if (Is(mIds.mMidiAssign, inParamId))
        mMidiLearnActive.exchange(inValue.GetFloat() >= 0.5f);
    else if (mMidiLearnActive.load() && !Is(mIds.mMidiController, inParamId))
        return false;
    return true;
}

bool InternalParamReactions::HandleKeyboardNote(uint32_t inParamId, const ParamValue& inValue,
                                                uint32_t inChangeSource)
{
    // Only the first note is looked up by name; the others must follow it with consecutive ids.
    // With a first id of 500, id 560 is note 60 and 628 is already outside.
    if (!mIds.mKeyboardNote1 || inParamId < *mIds.mKeyboardNote1 ||
        inParamId - *mIds.mKeyboardNote1 >= kKeyboardNoteCount)
        return false;
    const uint32_t note = inParamId - *mIds.mKeyboardNote1;
    const bool on = inValue.GetFloat() > 0.f;
    if (NKSHostNotifier* nks = mHost.GetNksHostNotifier())
        nks->NotifyNote(note, on);
    // Notes written by PlayKeyboardNote carry kProgram and so do not reach the remote controller.
    if (inChangeSource == ChangeSource::kEngine)
        if (RemoteController* remote = mHost.GetRemoteController())
            remote->SetNoteHeld(note, on);
    return true;
}

bool InternalParamReactions::HandleMidiChannel(uint32_t inParamId, const ParamValue& inValue)
{
    if (!Is(mIds.mMidiChannel, inParamId))
        return false;
    const int32_t index = ItemIndex(mHost.GetParams().GetDescriptor(inParamId), inValue.GetFloat());
    // Comparing indexes rather than values spares the host a restart when the value moves within
    // the same item. The index is stored before the restart, so a host that asks during the call
    // gets the new channel.
    if (index != mMidiChannelIndex)
    {
        mMidiChannelIndex = index;
        mHost.RestartComponent(kRestartMidiCCAssignmentChanged);
    }
    return true;
}

void InternalParamReactions::UpdateTakeoverMode(uint32_t inParamId, const ParamValue& inValue)
{
    if (!Is(mIds.mTakeoverMode, inParamId))
        return;
    const ParameterDescriptor& descriptor = mHost.GetParams().GetDescriptor(inParamId);
    // An index of 3 or more leaves the previous mode in place.
    if (descriptor.GetItemList().GetItemCount() == 0)
        mMidiTakeoverMode = 0;
    else if (const int32_t index = ItemIndex(descriptor, inValue.GetFloat()); index < 3)
        mMidiTakeoverMode = index;
}

void InternalParamReactions::RunTail(uint32_t inParamId, const ParamValue& inValue,
                                     uint32_t inChangeSource)
{
    // Asked for every id that gets this far, since the host decides which ones are MPE settings; a
    // stored change ends the tail.
    if (mHost.UpdateMpeSettings(inParamId))
    {
        mHost.RestartComponent(kRestartMidiCCAssignmentChanged);
        return;
    }
    if (Is(mIds.mMultiCore, inParamId))
    {
        mMultiCoreEnabled.exchange(inValue.GetFloat() > 0.5f);
        return;
    }
    if (Is(mIds.mLatencyUpdated, inParamId))
    {
        // Reads the manager's current value, not the one passed in. Only the step from off to on
        // restarts: 0, 1, 1, 0, 1 gives two restarts.
        const bool flag = mHost.GetParams().GetParamFloatValue(inParamId) > 0.5f;
        if (flag && !mLatencyFlag)
            mHost.RestartComponent(kRestartLatencyChanged);
        mLatencyFlag = flag;
        return;
    }
    if (Is(mIds.mUrlAudioStreamerPlay, inParamId))
    {
        mHost.SetPreviewPlaying(mHost.GetParams().GetParamFloatValue(inParamId) > 0.5f);
        return;
    }
    if (mHost.HandleLateRow(inParamId, inValue, inChangeSource))
        return;
    if (Is(mIds.mMidiEvent, inParamId))
    {
        mHost.FlashBrowserMidiIndicator();
        return;
    }
    mHost.UpdateNksKeyColours(inParamId);
}

// A mono input with a stereo output writes 1 and 0 to the two separate parameters and leaves
// "Mono" at its present value.
bool InternalParamReactions::SetMonoBuses(bool inMonoInput, bool inMonoOutput)
{
    IParamManager& params = mHost.GetParams();
    if (mIds.mMono && inMonoInput && inMonoOutput)
        params.SetParamValue(ChangeSource::kEngine, *mIds.mMono, ParamValue(1.f));
    if (mIds.mMonoInput)
        params.SetParamValue(ChangeSource::kEngine, *mIds.mMonoInput,
                             ParamValue(inMonoInput ? 1.f : 0.f));
    if (mIds.mMonoOutput)
        params.SetParamValue(ChangeSource::kEngine, *mIds.mMonoOutput,
                             ParamValue(inMonoOutput ? 1.f : 0.f));
    return mIds.mMono || mIds.mMonoInput || mIds.mMonoOutput;
}

void InternalParamReactions::PlayKeyboardNote(int32_t inNote, bool inOn, bool inForce)
{
    if (!mIds.mKeyboardNote1 || inNote < 0 || inNote >= static_cast<int32_t>(kKeyboardNoteCount))
        return;
    IParamManager& params = mHost.GetParams();
    const uint32_t id = *mIds.mKeyboardNote1 + static_cast<uint32_t>(inNote);
    // Returns before BeginEdit, so that each begin keeps its matching end. The exact comparison
    // works because note-off writes exactly 0.
    if (params.GetParamFloatValue(id) == 0.f && !inOn && !inForce)
        return;
    params.BeginEdit(ChangeSource::kProgram, id);
    params.SetParamValue(ChangeSource::kProgram, id, ParamValue(inOn ? 100.f / 127.f : 0.f));
    params.EndEdit(ChangeSource::kProgram, id);
}

void InternalParamReactions::SetControllerLockMode(int32_t inMode)
{
    // The browser controller hears of any mode, while the lock parameter keeps its value for modes
    // outside 0 to 2.
    mHost.ShowControllerLockMode(inMode);
    if (mIds.mMidiControllerLock && inMode >= 0 && inMode <= 2)
        mHost.GetParams().SetParamValue(ChangeSource::kProgram, *mIds.mMidiControllerLock,
                                        ParamValue(inMode == 2 ? 1.f : 0.f));
}
} // namespace Talvesk::WrapperLib
