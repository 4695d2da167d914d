/*
 * Links a controller's SysEx screens to the hardware manager in both directions. Named slots turn
 * what happens on the screens into calls on the manager and its host, and named signals carry the
 * preset, like and slot state back. The derived browser's SetState reports a change through
 * RecordStateChange, which fills the history that UndoState pops, and two flags mark a running
 * undo and a running change. Outgoing bytes go from SendSysex through mSysexOutput to Send, which
 * writes them to the manager's display.
 */
#include "wrapperlib/src/Midi/Controllers/MidiControllerBrowser.h"

#include <algorithm>

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"
#include "wrapperlib/src/Midi/Controllers/SysexGuard.h"

namespace Talvesk::WrapperLib
{
namespace
{
// Lowers a flag however the scope ends.
struct FlagReset
{
    // A reference, so the guard has to be declared after the flag is raised and in a scope the
    // flag outlives.
    bool& mFlag;
    ~FlagReset() { mFlag = false; }
};
} // namespace

bool IsTwoPartMulti(const JuceTalveskLib::PresetData& inPreset)
{
    // The size test stands before the indexing and stops the evaluation for presets with fewer
    // than two parts. A multi of instrument 60 whose part instruments are 3 and 0 gives false,
    // because an instrument id of 0 counts as an empty part.
    const JuceTalveskLib::PresetDataId& id = inPreset.mId;
    return id.mMode == JuceTalveskLib::kModeMulti &&
           (id.mInstrumentId == 1 || id.mInstrumentId == 60) && inPreset.mPartIds.size() >= 2 &&
           inPreset.mPartIds[0].mInstrumentId != 0 && inPreset.mPartIds[1].mInstrumentId != 0;
}

MidiControllerBrowser::MidiControllerBrowser(std::string inName, OutputHWManager& inManager)
    : SysexComponent(std::move(inName)), mManager(inManager)
{
    TLOG("controllers", eLogInfo, "[OutputHWManager] inBrowser " << static_cast<void*>(this));
    mManager.SetControllerBrowser(this);
    RegisterSignals();
    RegisterSlots();
    // SendSysex does no more than emit this signal, so without the connection no message would
    // reach the manager. Others can listen to the same traffic through SysexOutput().
    mSysexOutput.connect([this](const Bytes& inMessage) { Send(inMessage); });
}

MidiControllerBrowser::~MidiControllerBrowser()
{
    // A browser that goes with its tree leaves no dangling pointer in the manager.
    if (mManager.GetControllerBrowser() == this)
        mManager.SetControllerBrowser(nullptr);
}

void MidiControllerBrowser::RegisterSignals()
{
    RegisterSignal<void(int)>("StateChanged", &mStateChanged);
    RegisterSignal<void(int)>("LikeChanged", &mLikeChanged);
    RegisterSignal<void(int)>("ShowSlotControls", &mShowSlotControls);
    RegisterSignal<void(int)>("ControlledSlotChanged", &mControlledSlotChanged);
    RegisterSignal<void(const std::string&)>("ControlledSlotColorChanged",
                                             &mControlledSlotColorChanged);
    RegisterSignal<void(int)>("HotswappedSlotChanged", &mHotswappedSlotChanged);
    RegisterSignal<void(const std::string&)>("LoadedPresetName", &mLoadedPresetName);
    RegisterSignal<void(int)>("IsCurrentPresetHighlighted", &mIsCurrentPresetHighlighted);
    RegisterSignal<void(int)>("PresetMultiChanged", &mPresetMultiChanged);
    RegisterSignal<void(int)>("LikedModeChanged", &mLikedModeChanged);
    RegisterSignal<void()>("RefreshFilters", &mRefreshFilters);
    RegisterSignal<void(const std::string&)>("SetTextForAddOrReplaceSlot",
                                             &mSetTextForAddOrReplaceSlot);
    RegisterSignal<void(const std::string&)>("SetTextAddPartButton", &mSetTextAddPartButton);
}

void MidiControllerBrowser::RegisterSlots()
{
    RegisterGuardedSlot("UndoState", [this] { UndoState(); });
    // A state asked for through the slot is passed on as a new step and not as an undo.
    RegisterGuardedSlot("ChangeState", [this](int inState) { SetState(inState, false); });
    // The second argument asks for a load as well, which BrowsePresetRelative puts off with a
    // timer instead of loading during the call.
    RegisterGuardedSlot("SelectNextPreset", [this] { mManager.BrowsePresetRelative(1, true); });
    RegisterGuardedSlot("SelectPreviousPreset",
                        [this] { mManager.BrowsePresetRelative(-1, true); });
    RegisterGuardedSlot("OpenTypesFilter", [this] { mManager.SetFilterCategory(0); });
    RegisterGuardedSlot("OpenGenresFilter", [this] { mManager.SetFilterCategory(1); });
    RegisterGuardedSlot("OpenBanksFilter", [this] { mManager.SetFilterCategory(2); });
    RegisterGuardedSlot("OpenInstrumentsFilter", [this] { mManager.SetFilterCategory(3); });
    RegisterGuardedSlot("SetLikedFilter",
                        [this](int inValue) { mManager.GetHost().SetLikedFilter(inValue > 0); });
    // While the shown preset is the loaded one, its favourite flag is inverted, starting from the
    // manager's shown copy. A preset that is merely browsed is left to the host.
    RegisterGuardedSlot("LikeHighlightedPreset",
                        [this]
                        {
                            IHardwareHost& host = mManager.GetHost();
                            if (!mManager.IsShownPresetDifferent())
                                host.SetCurrentPresetFavourite(
                                    !mManager.GetShownPreset().mId.mIsFavorite);
                            else
                                host.LikeBrowsedPreset();
                        });
    RegisterGuardedSlot("SetControlledSlot",
                        [this](int inSlot)
                        {
                            mManager.QueryPartBrowsing(inSlot);
                            OnControlledPartChanged(inSlot);
                        });
    RegisterGuardedSlot("SetHotswappedSlot", [this](int inSlot) { SetHotswappedSlot(inSlot); });
    RegisterGuardedSlot("RemoveInstrumentFromSlot",
                        [this](int inSlot) { RemoveInstrumentFromSlot(inSlot); });
    RegisterGuardedSlot("ValidateHighlightedPreset",
                        [this] { mManager.OnValidatePresetButton(false); });
}

void MidiControllerBrowser::SetHotswappedSlot(int inSlot)
{
    mManager.GetHost().SelectMappingSlot(inSlot);
}

void MidiControllerBrowser::RemoveInstrumentFromSlot(int inSlot)
{
    mManager.GetHost().RemoveSlotOnCurrentPreset(inSlot);
}

bool MidiControllerBrowser::UndoState()
{
    // State 0 is the bottom of the history, so going back from it concerns the preset and not the
    // states: a browsed preset gives way to the loaded one, and if the loaded one is already shown
    // the controller is released.
    if (GetState() == 0)
    {
        if (mManager.IsShownPresetDifferent())
            mManager.RefreshCurrentPreset(false);
        else
            mManager.SendSoftConnect(false);
        return true;
    }
    if (mHistory.empty())
        return false;
    // The entry is popped before SetState runs. After 0, 2, 5 the history is [0, 2]; one undo
    // re-enters 2 and leaves [0], and mUndoing keeps RecordStateChange from pushing 5 again.
    const int previous = mHistory.back();
    mHistory.pop_back();
    mUndoing = true;
    // Lowers mUndoing even if SetState throws; a flag left up would stop later changes from being
    // recorded.
    const FlagReset reset{mUndoing};
    SetState(previous, true);
    return true;
}

void MidiControllerBrowser::RecordStateChange(int inFrom, int inTo, bool inUndo)
{
    if (inFrom == inTo)
        return;
    // Going forward pushes the state that is left, so 0 to 1 to 3 stores [0, 1]. Arriving in state
    // 0 empties the history, as nothing lies behind it.
    if (!mUndoing)
    {
        if (inTo == 0)
            mHistory.clear();
        else
            mHistory.push_back(inFrom);
    }
    {
        // Raised around both hooks: ShowPresetInfo then skips its redraw and the manager's
        // SetBrowsing does not start another move. The scope ends before mStateChanged is emitted,
        // so its listeners see a finished change.
        mChangingState = true;
        const FlagReset reset{mChangingState};
        OnLeaveState(inFrom, inTo, inUndo);
        OnEnterState(inTo);
    }
    mStateChanged(inTo);
}

bool MidiControllerBrowser::HandleEvent(const HardwareEvent& inEvent)
{
    if (inEvent.mKind != HardwareEvent::kSoftConnect)
        return false;
    // The hardware is refreshed with force before the whole tree is drawn again. Other kinds of
    // event are reported as not handled.
    RefreshHardware(true);
    Display(true);
    return true;
}

void MidiControllerBrowser::SendSysex(const Bytes& inMessage)
{
    mSysexOutput(inMessage);
}

void MidiControllerBrowser::Send(const Bytes& inMessage)
{
    // The manager cuts the payload to the parameter's data size; without the parameter the
    // message is dropped.
    mManager.SetHardwareDisplay(std::string(inMessage.begin(), inMessage.end()), false);
}

void MidiControllerBrowser::ShowPresetInfo(const JuceTalveskLib::PresetData& inPreset)
{
    mPresetShown();
    mLikeChanged(inPreset.mId.mIsFavorite ? 1 : 0);
    const bool differs = mManager.IsShownPresetDifferent();
    // Carries 1 when the shown preset differs from the loaded one and 0 when they are the same.
    mIsCurrentPresetHighlighted(differs ? 1 : 0);
    const JuceTalveskLib::PresetData* loaded = mManager.GetHost().GetCurrentPreset();
    mLoadedPresetName(loaded != nullptr ? loaded->mId.mName : std::string());
    const bool multi = IsTwoPartMulti(inPreset);
    mPresetMultiChanged(multi ? 1 : 0);
    UpdateAddPartButtonText();
    // The host's value is held to 0..2 before the derived browser gets it, so -1 arrives as 0 and
    // 3 as 2.
    OnControlledPartChanged(std::clamp(mManager.GetHost().GetControlledPart(), 0, 2));
    OnPresetInfoShown(inPreset);
    // Slot controls belong to the loaded preset: a two-part multi that is only being browsed gets
    // 0.
    mShowSlotControls(multi && !differs ? 1 : 0);
    // A preset shown from inside OnLeaveState or OnEnterState must not redraw the tree halfway
    // through the change.
    if (!mChangingState)
        Display(true);
}

void MidiControllerBrowser::UpdateAddPartButtonText()
{
    IHardwareHost& host = mManager.GetHost();
    // With no part targeted the button keeps the text it has.
    if (host.QueryTargetPart() == 0)
        return;
    const JuceTalveskLib::PresetData* loaded = host.GetCurrentPreset();
    // "PART 2" needs a loaded preset of instrument 60 whose second part has an instrument.
    // Anything else, including no loaded preset, reads "ADD P2".
    const bool hasPart2 = loaded != nullptr && loaded->mId.mInstrumentId == 60 &&
                          loaded->mPartIds.size() >= 2 && loaded->mPartIds[1].mInstrumentId != 0;
    mSetTextAddPartButton(hasPart2 ? "PART 2" : "ADD P2");
}
} // namespace Talvesk::WrapperLib
