/*
 * Runs the page state machine of the ZQ3 controller and keeps its global colour in step with the
 * part being browsed, edited or set up. Slots registered by name, hardware events and part changes
 * come in; they update the stored colours or call SetState, and UpdateGlobalColor picks the colour
 * for the current state and sends it. OnLeaveState settles part selection and preset loading for
 * the page being left, and OnEnterState prepares the new one. Between them mTargetState holds the
 * destination, which CanShowPreset reads.
 */
#include "wrapperlib/src/Midi/Controllers/Meltrix3/ZQ3Browser.h"

#include <sstream>

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Midi/Controllers/Meltrix3/ZQ3Format.h"
#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"

namespace Talvesk::WrapperLib
{
namespace
{
// Lower-case hexadecimal digits without leading zeros.
std::string ColourText(uint32_t inColour)
{
    std::ostringstream text;
    // The width varies with the value: 0xFF00 gives "ff00" and 0 gives "0", so a reader of this
    // text must not expect eight digits.
    text << std::hex << inColour;
    return text.str();
}
} // namespace

ZQ3Browser::ZQ3Browser(std::string inName, OutputHWManager& inManager)
    : MidiControllerBrowser(std::move(inName), inManager)
{
    RegisterBrowserSlots();
}

void ZQ3Browser::RegisterBrowserSlots()
{
    RegisterGuardedSlot("SetKeyboardSettingsSlot",
                        [this](int inSlot)
                        {
                            // Slots tell parts apart only in a two-part multi. There slot 0 gives
                            // the part 1 colour and any other value the part 2 colour.
                            mSettingsColour = !ShownPresetIsTwoPartMulti() ? kNeutralColour
                                              : inSlot != 0                ? kPart2Colour
                                                                           : kPart1Colour;
                            // Outside kKeyboardSettings this leaves the new colour merely stored;
                            // UpdateGlobalColor picks it up once that state is current.
                            UpdateGlobalColor();
                        });
    RegisterGuardedSlot("SetEditPresetControl",
                        [this](int inControl)
                        {
                            mEditColour = inControl == 0   ? kPart1Colour
                                          : inControl == 1 ? kPart2Colour
                                                           : kNeutralColour;
                            UpdateGlobalColor();
                        });
    RegisterGuardedSlot("SetCurrentFilterCategory",
                        [this](int inCategory)
                        {
                            // A rejected category leaves the previous one in place. An accepted
                            // one is only stored here and reaches the manager on the next entry to
                            // kBrowseFilters.
                            if (inCategory >= 0 && inCategory <= 5)
                                mFilterCategory = inCategory;
                            else
                                TLOG("controllers ", eLogError,
                                     "[ZQ3Browser] Trying to set a filter category that does not "
                                     "exists. "
                                         << inCategory);
                        });
    RegisterGuardedSlot("SplitShortcutPressed", [this](int inHeld)
                        { GetManager().GetHost().SetSplitPointMode(inHeld > 0); });
    RegisterSlot<void(int, int)>(
        "PartShortcutPressed",
        [this](int inPart, int inPressed)
        {
            // RegisterSlot is used directly for this two-argument slot, so the body wraps itself
            // in GuardedCall.
            GuardedCall(GetName(), "PartShortcutPressed",
                        [&]
                        {
                            OutputHWManager& manager = GetManager();
                            if (!manager.IsZQ3())
                                return;
                            IHardwareHost& host = manager.GetHost();
                            // If the host knows no parameter of this name, only the parameter
                            // write is skipped; the editing flag, edited part and LEDs are still
                            // updated.
                            if (const std::optional<uint32_t> id =
                                    host.FindParamId("ControlPartShortcuts"))
                                host.GetParamManager().SetParamValue(
                                    ChangeSource::kProgram, *id,
                                    ParamValue(inPressed >= 1 ? 1.f : 0.f));
                            manager.SetEditingPart(inPressed > 0);
                            // Any other part number keeps the part that was edited before, while
                            // the press or release itself still counts.
                            if (inPart == 0 || inPart == 1)
                                manager.SetEditedPart(inPart);
                            manager.UpdateOctaveTransposeLEDs();
                        });
        });
    RegisterGuardedSlot("EnterEditPresetState", [this] { SetState(kEditPreset, false); });
    RegisterGuardedSlot("EnterKeyboardSettingsState",
                        [this] { SetState(kKeyboardSettings, false); });
}

bool ZQ3Browser::ShownPresetIsTwoPartMulti() const
{
    return IsTwoPartMulti(GetManager().GetShownPreset());
}

void ZQ3Browser::SetState(int inState, bool inUndo)
{
    // kStateCount is one past the last valid state, which also lets it serve as the "no target"
    // value of mTargetState.
    if (inState < 0 || inState >= kStateCount)
    {
        TLOG("controllers ", eLogError,
             "[ZQ3Browser] Trying to set a state that does not exists. " << inState);
        return;
    }
    TLOG("controllers", eLogDebug, "Set state " << inState);
    // Asking for the current state records nothing, so repeated requests are harmless to the state
    // history.
    if (inState == mState)
        return;
    const int old = mState;
    // Set before the change is recorded, so that UpdateGlobalColor, when called from then on,
    // chooses by the new state and not the old one.
    mState = inState;
    RecordStateChange(old, inState, inUndo);
}

void ZQ3Browser::OnLeaveState(int inFrom, int inTo, bool inUndo)
{
    mTargetState = inTo;
    OutputHWManager& manager = GetManager();
    IHardwareHost& host = manager.GetHost();
    switch (inFrom)
    {
    case kBrowseFilters:
        manager.SetBrowsing(false);
        // A targeted part stays targeted when going on to kAddOrReplacePart. The break leaves only
        // the switch, so the colour is still refreshed below.
        if (host.QueryTargetPart() != 0)
        {
            if (inTo == kAddOrReplacePart)
                break;
            manager.OnMappingSlotSelected();
        }
        // Going forward to the presets loads the first result; stepping back by undo must not
        // replace the loaded preset.
        if (inTo == kBrowsePresets && !inUndo)
            host.LoadFirstResult();
        break;
    case kAddOrReplacePart:
        if (inTo == kBrowseFilters)
            break;
        // Kept so that undoing the removal page can select the same part again; it is read before
        // OnMappingSlotSelected runs.
        if (inTo == kConfirmRemovePart2)
            mSavedPartQuery = host.QueryTargetPart();
        manager.OnMappingSlotSelected();
        // Undo puts back the part preset noted on entry, then clears the path so it is restored
        // once. Moving to the removal page is excepted and keeps the path.
        if (inUndo && !mPendingPartPreset.empty() && inTo != kConfirmRemovePart2)
        {
            host.LoadPartPreset(mPendingPartPreset);
            mPendingPartPreset.clear();
        }
        break;
    case kConfirmRemovePart2:
        if (inUndo)
        {
            host.SelectMappingSlot(mSavedPartQuery);
            // With a saved part of 2, undo selects slot 2 and asks for kAddOrReplacePart again;
            // with 0 no further state is requested.
            if (mSavedPartQuery > 0)
                SetState(kAddOrReplacePart, false);
        }
        break;
    default: break;
    }
    UpdateGlobalColor();
}

void ZQ3Browser::OnEnterState(int inTo)
{
    OutputHWManager& manager = GetManager();
    IHardwareHost& host = manager.GetHost();
    switch (inTo)
    {
    case kBrowsePresets:
        manager.SetPresetModifiedCopy(host.IsPresetModified());
        ShowPresetInfo(manager.GetShownPreset());
        break;
    case kBrowseFilters:
        manager.SetBrowsing(true);
        manager.SetFilterCategory(mFilterCategory);
        break;
    case kAddOrReplacePart:
        if (host.QueryTargetPart() != 0)
            mPendingPartPreset = host.GetCurrentPartPresetPath();
        break;
    default: break;
    }
    // Cleared last, so the target set by OnLeaveState is still in place while ShowPresetInfo fills
    // the preset page.
    mTargetState = kStateCount;
    UpdateGlobalColor();
}

void ZQ3Browser::UpdateGlobalColor()
{
    // States without a case of their own show the colour of the controlled part.
    uint32_t colour = mControlledColour;
    switch (mState)
    {
    case kBrowseFilters:
    {
        const int part = GetManager().GetHost().QueryTargetPart();
        colour = part == 1 ? kPart1Colour : part == 2 ? kPart2Colour : kNeutralColour;
        break;
    }
    case kKeyboardSettings: colour = mSettingsColour; break;
    case kEditPreset: colour = mEditColour; break;
    default: break;
    }
    // mGlobalColour is the last colour sent, so an unchanged colour costs no sysex message.
    if (colour == mGlobalColour)
        return;
    mGlobalColour = colour;
    TLOG("controllers", eLogDebug, "Set global color: " << ColourText(colour));
    SendSysex(ZQ3Format::Message(0).SetColour(0, colour).Build());
}

// The part the host targets wins over a differing shown preset, which wins over inPart. For
// example, with target 2 and inPart 1 on a two-part multi, the global source colour is part 2's,
// while the signals carry slot 1 and part 1's colour. With no target and a differing preset, slot
// 0 is signalled.
void ZQ3Browser::OnControlledPartChanged(int inPart)
{
    const bool twoPart = ShownPresetIsTwoPartMulti();
    const bool differs = GetManager().IsShownPresetDifferent();
    const int query = GetManager().GetHost().QueryTargetPart();
    int shownPart = inPart;
    if (query == 1 || query == 2)
        mControlledColour = query == 1 ? kPart1Colour : kPart2Colour;
    else if (differs)
    {
        mControlledColour = 0xFFFFFFFF;
        shownPart = 0;
    }
    else if (!twoPart || inPart == 0)
        mControlledColour = kNeutralColour;
    else if (inPart == 1 || inPart == 2)
        mControlledColour = inPart == 1 ? kPart1Colour : kPart2Colour;
    else
        TLOG("controllers ", eLogError, "[ZQ3Browser] Slot does not exist " << inPart);
    UpdateGlobalColor();
    mControlledSlotChanged(shownPart);
    const uint32_t textColour = !twoPart || inPart == 0 ? kNeutralColour
                                : inPart == 1           ? kPart1Colour
                                                        : kPart2Colour;
    mControlledSlotColorChanged(ColourText(textColour));
}

uint32_t ZQ3Browser::GetModeColor(int inMode) const
{
    return inMode == 1 ? kPart1Colour : inMode == 2 ? kPart2Colour : kNeutralColour;
}

void ZQ3Browser::SetHotswappedSlot(int inSlot)
{
    // The slot is selected before the state change because entering kAddOrReplacePart asks the
    // host for its target part. A slot of 0 or below is selected without changing state.
    GetManager().GetHost().SelectMappingSlot(inSlot);
    if (inSlot > 0)
        SetState(kAddOrReplacePart, false);
}

bool ZQ3Browser::CanShowPreset(const JuceTalveskLib::PresetData&, bool, bool)
{
    // Outside a state change every preset may be shown. During one, presets are held back unless
    // the destination is kBrowsePresets, whatever the arguments say.
    return !(IsChangingState() && mTargetState != kBrowsePresets);
}

bool ZQ3Browser::HandleEvent(const HardwareEvent& inEvent)
{
    // While removal awaits confirmation, encoder clicks and turns are consumed here. Only a click
    // with mFlag unset removes slot 2 and returns to the presets; a click with it set does nothing
    // but is still reported as handled.
    if (mState == kConfirmRemovePart2)
    {
        if (inEvent.mKind == HardwareEvent::kBrowseClick)
        {
            if (!inEvent.mFlag)
            {
                GetManager().GetHost().RemoveSlotOnCurrentPreset(2);
                SetState(kBrowsePresets, false);
            }
            return true;
        }
        if (inEvent.mKind == HardwareEvent::kBrowseTurn)
            return true;
    }
    if (inEvent.mKind == HardwareEvent::kSoftConnect)
    {
        // Forced because a connect can arrive with no state change under way, when an unforced
        // refresh would return at once.
        RefreshHardware(true);
        Display(true);
        return true;
    }
    return false;
}

void ZQ3Browser::RefreshHardware(bool inForce)
{
    if (!inForce && !IsChangingState())
        return;
    // Buttons 0 to 7 map to messages 1 to 8, since message 0 is the one that carries the global
    // colour.
    for (uint16_t button = 0; button < 8; ++button)
        SendSysex(ZQ3Format::Message(static_cast<uint16_t>(button + 1)).SetByte(0, 0).Build());
}

void ZQ3Browser::OnPresetInfoShown(const JuceTalveskLib::PresetData& inPreset)
{
    // Showing a preset drops the slot colour chosen earlier: a two-part multi starts again at part
    // 1, anything else at neutral.
    mSettingsColour = IsTwoPartMulti(inPreset) ? kPart1Colour : kNeutralColour;
    UpdateGlobalColor();
}
} // namespace Talvesk::WrapperLib
