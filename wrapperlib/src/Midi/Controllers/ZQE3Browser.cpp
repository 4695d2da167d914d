/*
 * Gives each page of the keyboard its own state object, which turns button presses, encoder turns
 * and clicks into calls to the owner or a move to another page. The GoTo methods build the target
 * state and SetCurrentState swaps it in, runs the exit and enter hooks, then draws the buttons.
 * Since each move builds a new object, a page's own fields start afresh on every visit. The button
 * layouts belong to the browser, because several pages share one, and they all end in SetButton,
 * which stores the button and passes its LED state to the owner.
 */
#include "wrapperlib/src/Midi/Controllers/ZQE3Browser.h"

#include "basictools/log/CLog.h"

namespace Talvesk::WrapperLib
{
namespace
{
using State = ZQE3Browser::State;

// 0 octave, 1 MIDI channel.
constexpr int32_t kOctaveMode = 0;
constexpr int32_t kChannelMode = 1;

// Buttons of the three browsing layouts: 0 and 1 by state, 2 and 3 the previous and next
// preset, loaded after the delay. A release is not handled.
template <typename Zero, typename One>
bool BrowsingButton(ZQE3Browser& ioBrowser, int32_t inButton, bool inPressed, Zero&& inZero,
                    One&& inOne)
{
    if (!inPressed)
        return false;
    switch (inButton)
    {
    case 0: inZero(); break;
    case 1: inOne(); break;
    case 2: ioBrowser.GetOwner().BrowsePresetRelative(-1, true); break;
    case 3: ioBrowser.GetOwner().BrowsePresetRelative(1, true); break;
    default: break;
    }
    // Every press counts as handled, even with a button number outside 0 to 3, which does nothing.
    return true;
}

// The start page. Button 0 opens the filters and button 1 likes the browsed preset.
class BrowsingPresetsState final : public State
{
public:
    using State::State;
    int32_t GetId() const override { return ZQE3Browser::kBrowsingPresets; }
    void OnEnter(State* inPrevious) override
    {
        // After kAddingOrReplacingPart the preset is not shown from here; that state's OnExit has
        // just called OnMappingSlotSelected.
        if (inPrevious == nullptr || inPrevious->GetId() != ZQE3Browser::kAddingOrReplacingPart)
            mBrowser.GetOwner().ShowBrowserCurrentPreset();
    }
    bool OnButton(int32_t inButton, bool inPressed) override
    {
        return BrowsingButton(
            mBrowser, inButton, inPressed, [this] { mBrowser.GoToBrowsingFilters(); },
            [this] { mBrowser.GetOwner().LikeBrowsedPreset(); });
    }
    void UpdateButtons() override { mBrowser.UpdateButtonsBrowsingPresets(false); }
    void RefreshButtons() override { mBrowser.UpdateButtonsBrowsingPresets(true); }
};

// Browsing is switched on at entry and off at exit, so every way out of this page, including one
// requested from outside, ends it.
class BrowsingFiltersState final : public State
{
public:
    using State::State;
    int32_t GetId() const override { return ZQE3Browser::kBrowsingFilters; }
    void OnEnter(State*) override { mBrowser.GetOwner().SetBrowsing(true); }
    void OnExit(State&) override
    {
        // Reports a release of the filter button on leaving, unless button 0 was the last of
        // buttons 0 and 1 to be pressed on this visit.
        if (!mBankFilterChosen)
            mBrowser.GetOwner().OnValidateFilterButton(false);
        mBrowser.GetOwner().SetBrowsing(false);
    }
    bool OnValidate(bool inPressed) override
    {
        mBrowser.GetOwner().OnValidateFilterButton(inPressed);
        return true;
    }
    bool OnBrowse(int32_t inSteps, float inAmount) override
    {
        mBrowser.GetOwner().OnBrowseFilter(inSteps, inAmount, 1);
        return true;
    }
    bool OnButton(int32_t inButton, bool inPressed) override
    {
        if (!inPressed)
            return false;
        IZQE3Owner& owner = mBrowser.GetOwner();
        switch (inButton)
        {
        case 0:
            mBankFilterChosen = true;
            owner.ResetFilterNavigation();
            break;
        case 1:
            // Cleared before the move, because OnExit runs inside the GoTo call and reads it.
            mBankFilterChosen = false;
            // A non-zero target part means a preset is being picked for that part, so the player
            // returns to that page instead of the plain preset list.
            if (owner.QueryTargetPart() != 0)
                mBrowser.GoToAddingOrReplacingPart();
            else
                mBrowser.GoToBrowsingPresets();
            break;
        case 2: owner.BrowseFilterEntry(-1); break;
        case 3: owner.BrowseFilterEntry(1); break;
        default: break;
        }
        return true;
    }
    void UpdateButtons() override { mBrowser.UpdateButtonsBrowsingFilters(); }
    void RefreshButtons() override { mBrowser.UpdateButtonsBrowsingFilters(); }

private:
    // True after button 0, false again after button 1; OnExit reads it.
    bool mBankFilterChosen = false;
};

// Has the layout of the preset page, but button 1 starts adding or replacing. If no target part is
// set by then, the next state's OnEnter selects the controlled part.
class ControllingPartState final : public State
{
public:
    using State::State;
    int32_t GetId() const override { return ZQE3Browser::kControllingPart; }
    bool OnButton(int32_t inButton, bool inPressed) override
    {
        return BrowsingButton(
            mBrowser, inButton, inPressed, [this] { mBrowser.GoToBrowsingFilters(); },
            [this] { mBrowser.GoToAddingOrReplacingPart(); });
    }
    void UpdateButtons() override { mBrowser.UpdateButtonsBrowsingPresets(false); }
    void RefreshButtons() override { mBrowser.UpdateButtonsBrowsingPresets(true); }
};

class AddingOrReplacingPartState final : public State
{
public:
    using State::State;
    int32_t GetId() const override { return ZQE3Browser::kAddingOrReplacingPart; }
    void OnEnter(State*) override
    {
        IZQE3Owner& owner = mBrowser.GetOwner();
        // A target chosen earlier is kept, for example by button 1 of the part page or before a
        // detour through the filters; only without one does the controlled part become the slot.
        if (owner.QueryTargetPart() == 0)
            owner.SelectMappingSlot(owner.GetControlledPart());
        owner.ShowShownPresetAgain();
    }
    void OnExit(State& inNext) override
    {
        // A visit to the filters does not finish the slot selection, since button 1 there leads
        // back here while a target part is set. Any other next page does finish it.
        if (inNext.GetId() != ZQE3Browser::kBrowsingFilters)
            mBrowser.GetOwner().OnMappingSlotSelected();
    }
    bool OnButton(int32_t inButton, bool inPressed) override
    {
        return BrowsingButton(
            mBrowser, inButton, inPressed, [this] { mBrowser.GoToBrowsingFilters(); },
            [this] { mBrowser.GoToBrowsingPresets(); });
    }
    void UpdateButtons() override { mBrowser.UpdateButtonsBrowsingPresets(false); }
    void RefreshButtons() override { mBrowser.UpdateButtonsBrowsingPresets(true); }
    bool UsesPartEditLED() const override { return true; }
};

// Shows the note ranges of both parts. A click switches between choosing one of the four range
// notes and changing the chosen one.
class EditingPartsState final : public State
{
public:
    using State::State;
    int32_t GetId() const override { return ZQE3Browser::kEditingParts; }
    void OnEnter(State*) override { mBrowser.GetOwner().UpdatePartDisplay(); }
    bool OnValidate(bool inPressed) override
    {
        IZQE3Owner& owner = mBrowser.GetOwner();
        // Only the press toggles; the release is still reported as handled.
        if (inPressed)
        {
            owner.SetPartRangeEditing(!owner.IsPartRangeEditing());
            owner.UpdatePartDisplay();
        }
        return true;
    }
    // The C++ remainder keeps the sign of inSteps, so 4 is added before the second remainder. From
    // item 0, a turn of -5 gives (0 - 1 + 4) % 4 = 3, and from item 3 a turn of 6 gives (3 + 2 +
    // 4) % 4 = 1.
    bool OnBrowse(int32_t inSteps, float) override
    {
        IZQE3Owner& owner = mBrowser.GetOwner();
        if (owner.IsPartRangeEditing())
            owner.ChangePartNote(owner.GetPartRangeSelection(), inSteps);
        else
        {
            // Turns of several steps wrap as single ones do, so the selection stays on an item.
            const int32_t moved = (owner.GetPartRangeSelection() + inSteps % 4 + 4) % 4;
            owner.SetPartRangeSelection(moved);
        }
        owner.UpdatePartDisplay();
        return true;
    }
    bool OnButton(int32_t inButton, bool inPressed) override
    {
        if (!inPressed)
            return false;
        switch (inButton)
        {
        case 0: mBrowser.GoToBrowsingPresets(); break;
        case 1: mBrowser.GoToEditingPart(1); break;
        case 2: mBrowser.GoToEditingPart(2); break;
        case 3: mBrowser.GoToRemovePart2(); break;
        default: break;
        }
        return true;
    }
    void UpdateButtons() override { mBrowser.UpdateButtonsEditingParts(); }
    void RefreshButtons() override { mBrowser.UpdateButtonsEditingParts(); }
    bool UsesPartEditLED() const override { return true; }
};

// One class serves both parts. The part decides the id, so a move from part 1 to part 2 is a real
// change of state and not dropped by GoTo.
class EditingPartState final : public State
{
public:
    EditingPartState(ZQE3Browser& inBrowser, int32_t inPart) : State(inBrowser), mPart(inPart) {}
    int32_t GetId() const override
    {
        return mPart == 1 ? ZQE3Browser::kEditingPart1 : ZQE3Browser::kEditingPart2;
    }
    void OnEnter(State*) override { Show(); }
    bool OnBrowse(int32_t inSteps, float) override
    {
        IZQE3Owner& owner = mBrowser.GetOwner();
        if (mMode == kOctaveMode)
        {
            owner.ChangePartOctave(mPart, inSteps);
            owner.ShowPartOctave(mPart);
        }
        else
            owner.ChangePartMidiChannel(mPart, inSteps);
        return true;
    }
    bool OnButton(int32_t inButton, bool inPressed) override
    {
        if (!inPressed)
            return false;
        switch (inButton)
        {
        case 0: mBrowser.GoToEditingParts(); break;
        case 1:
            // The slot is selected before the move, because OnEnter of the next state falls back
            // to the controlled part when it finds no target.
            mBrowser.GetOwner().SelectMappingSlot(mPart);
            mBrowser.GoToAddingOrReplacingPart();
            break;
        case 2:
        case 3:
        {
            const int32_t mode = inButton == 2 ? kOctaveMode : kChannelMode;
            // Pressing the button of the active mode redraws nothing. The button layout takes the
            // mode from mMode whenever UpdateButtons or RefreshButtons runs.
            if (mMode != mode)
            {
                mMode = mode;
                Show();
            }
            break;
        }
        default: break;
        }
        return true;
    }
    void UpdateButtons() override { mBrowser.UpdateButtonsEditingPart(mPart, mMode, false); }
    void RefreshButtons() override { mBrowser.UpdateButtonsEditingPart(mPart, mMode, true); }
    bool UsesPartEditLED() const override { return true; }

private:
    void Show()
    {
        if (mMode == kOctaveMode)
            mBrowser.GetOwner().ShowPartOctave(mPart);
        else
            mBrowser.GetOwner().ShowPartMidiChannel(mPart);
    }

    int32_t mPart;
    int32_t mMode = kOctaveMode;
};

// Asks for confirmation before part 2 is removed. Turns and clicks are reported as handled without
// any effect, so only buttons 0 (no) and 1 (yes) leave the page.
class RemovePart2State final : public State
{
public:
    using State::State;
    int32_t GetId() const override { return ZQE3Browser::kRemovePart2; }
    void OnEnter(State*) override { mBrowser.GetOwner().ShowRemovePart2Confirmation(); }
    bool OnValidate(bool) override { return true; }
    bool OnBrowse(int32_t, float) override { return true; }
    bool OnButton(int32_t inButton, bool inPressed) override
    {
        if (!inPressed)
            return false;
        if (inButton == 0)
            mBrowser.GoToEditingParts();
        else if (inButton == 1)
        {
            mBrowser.GetOwner().RemoveSlotOnCurrentPreset(2);
            mBrowser.GoToBrowsingPresets();
        }
        return true;
    }
    void UpdateButtons() override { mBrowser.UpdateButtonsRemovePart2(); }
    void RefreshButtons() override { mBrowser.UpdateButtonsRemovePart2(); }
};
} // namespace

// Drawing the first page already queries the owner, for instance for its target part and playlist,
// so the owner must be able to answer before this constructor returns.
ZQE3Browser::ZQE3Browser(IZQE3Owner& inOwner) : mOwner(inOwner)
{
    GoToBrowsingPresets();
}

ZQE3Browser::~ZQE3Browser() = default;

// Takes ownership of inState, which must not be null. The new state is already current when the
// hooks run: first OnExit of the old state, then OnEnter of the new one. The old state stays alive
// as mPrevious, because the change is often requested from its own OnButton, which has yet to
// return.
bool ZQE3Browser::SetCurrentState(std::unique_ptr<State> inState)
{
    if (mChangeDepth == 0)
        mRetired.clear();
    // Lowers the depth on every way out, even when a hook throws; a count stuck above 0 would keep
    // mRetired from ever being cleared.
    struct Depth
    {
        int32_t& mDepth;
        ~Depth() { --mDepth; }
    } depth{++mChangeDepth};
    if (mStarted)
    {
        // Example: while a change from A to B runs, A's OnExit asks for C. A sits in mPrevious
        // with its hook still running, so it is retired instead of destroyed; B becomes the
        // previous state and C the current one.
        if (mChangeDepth > 1 && mPrevious)
            mRetired.push_back(std::move(mPrevious));
        mPrevious = std::move(mCurrent);
        mCurrent = std::move(inState);
        State& next = *mCurrent;
        mPrevious->OnExit(next);
        next.OnEnter(mPrevious.get());
    }
    else
        mCurrent = std::move(inState);
    // Draws mCurrent and not the requested state, since a hook may have moved on to another page.
    // For the first state mStarted is still false here, so no hooks run and SetButton stores the
    // LED states without sending them.
    mCurrent->UpdateButtons();
    mStarted = true;
    return true;
}

bool ZQE3Browser::GoTo(int32_t inId, std::unique_ptr<State> inState)
{
    // Asking for the current page returns false and discards the new object, so the page keeps its
    // fields, such as the mode of a part page. mStarted is tested first because mCurrent is null
    // before the first state.
    if (mStarted && mCurrent->GetId() == inId)
        return false;
    return SetCurrentState(std::move(inState));
}

bool ZQE3Browser::GoToBrowsingPresets()
{
    return GoTo(kBrowsingPresets, std::make_unique<BrowsingPresetsState>(*this));
}

bool ZQE3Browser::GoToBrowsingFilters()
{
    return GoTo(kBrowsingFilters, std::make_unique<BrowsingFiltersState>(*this));
}

bool ZQE3Browser::GoToControllingPart()
{
    return GoTo(kControllingPart, std::make_unique<ControllingPartState>(*this));
}

bool ZQE3Browser::GoToAddingOrReplacingPart()
{
    return GoTo(kAddingOrReplacingPart, std::make_unique<AddingOrReplacingPartState>(*this));
}

bool ZQE3Browser::GoToEditingParts()
{
    return GoTo(kEditingParts, std::make_unique<EditingPartsState>(*this));
}

bool ZQE3Browser::GoToEditingPart(int32_t inPart)
{
    // Any value other than 2 is taken as part 1.
    const int32_t part = inPart == 2 ? 2 : 1;
    return GoTo(part == 1 ? kEditingPart1 : kEditingPart2,
                std::make_unique<EditingPartState>(*this, part));
}

bool ZQE3Browser::GoToRemovePart2()
{
    return GoTo(kRemovePart2, std::make_unique<RemovePart2State>(*this));
}

void ZQE3Browser::SetButton(int32_t inIndex, bool inOnlyIfChanged, const std::string& inLabel,
                            uint16_t inFirst, int32_t inSecond, int32_t inLEDState)
{
    if (inIndex < 0 || inIndex > 3)
        return;
    // Refused before anything is stored, so the button keeps its old label along with its old LED
    // state.
    if (inLEDState < 0 || inLEDState >= 4)
    {
        TLOG("midi", eLogError, "LED state " << inLEDState << " does not exist.");
        return;
    }
    Button& button = mButtons[static_cast<size_t>(inIndex)];
    button.mLabel = inLabel;
    button.mFirst = inFirst;
    button.mSecond = inSecond;
    // inOnlyIfChanged limits only the LED call; label and numbers are stored either way. With a
    // stored LED state of 1, a refresh with 1 sends nothing and one with 2 is sent.
    if (mStarted && (!inOnlyIfChanged || inLEDState != button.mLEDState))
        mOwner.SetHardwareScreenButtonLEDState(inIndex, inLEDState);
    button.mLEDState = inLEDState;
}

void ZQE3Browser::UpdateButtonsBrowsingPresets(bool inRefresh)
{
    const int32_t target = mOwner.QueryTargetPart();
    const bool playlist = mOwner.IsPlaylistActive();
    const int32_t controlled = mOwner.GetControlledPart();
    // Button 1 takes the first case that applies: a target part, then the controlled part of a
    // two-part multi, then the like state outside a playlist, else blank. With target part 2 and
    // both parts loaded it reads P2, even while a playlist is active.
    if (target != 0)
    {
        if (mOwner.LoadedPresetHasBothParts())
            SetButton(1, inRefresh, "P" + std::to_string(target), 61, 0, 1);
        else
            SetButton(1, inRefresh, "", 10, 0, 1);
    }
    else if (mOwner.IsLoadedPresetTwoPartMulti() && controlled != 0)
        SetButton(1, inRefresh, "P" + std::to_string(controlled), 42, 0, 1);
    else if (!playlist)
    {
        const bool liked = mOwner.IsBrowsedPresetLiked();
        SetButton(1, inRefresh, "", liked ? 28 : 29, 0, liked ? 2 : 1);
    }
    else
        SetButton(1, inRefresh, "", 0, 0, 0);
    if (playlist)
        SetButton(0, inRefresh, "", 0, 0, 0);
    else
        SetButton(0, inRefresh, "Types", 0, 0, 1);
    // These two never depend on the state, yet their LED states are sent again even on a refresh.
    SetButton(2, false, "", 58, 0, 1);
    SetButton(3, false, "", 57, 0, 1);
}

void ZQE3Browser::UpdateButtonsBrowsingFilters()
{
    const uint16_t firsts[] = {2, 61, 59, 60};
    for (int32_t i = 0; i < 4; ++i)
        SetButton(i, false, "", firsts[i], 0, 1);
}

void ZQE3Browser::UpdateButtonsEditingParts()
{
    // The order matches EditingPartsState::OnButton: back, edit part 1, edit part 2, remove part
    // 2.
    const char* labels[] = {"", "P1", "P2", "P2"};
    const uint16_t firsts[] = {2, 39, 39, 10};
    for (int32_t i = 0; i < 4; ++i)
        SetButton(i, false, labels[i], firsts[i], 0, 1);
}

void ZQE3Browser::UpdateButtonsEditingPart(int32_t inPart, int32_t inMode, bool inRefresh)
{
    // Buttons 0 and 1 do not depend on the mode, so a refresh leaves them alone.
    if (!inRefresh)
    {
        SetButton(0, false, "", 2, 0, 1);
        SetButton(1, false, "P" + std::to_string(inPart), 42, 0, 1);
    }
    // The active mode gets 2 and the other 1, as second number and LED state alike: in octave mode
    // Oct has 2 and Chan 1.
    const int32_t octave = inMode == kOctaveMode ? 2 : 1;
    const int32_t channel = inMode == kChannelMode ? 2 : 1;
    SetButton(2, inRefresh, "Oct", 0, octave, octave);
    SetButton(3, inRefresh, "Chan", 0, channel, channel);
}

void ZQE3Browser::UpdateButtonsRemovePart2()
{
    SetButton(0, false, "No", 0, 0, 1);
    SetButton(1, false, "Yes", 0, 0, 1);
    SetButton(2, false, "", 0, 0, 0);
    SetButton(3, false, "", 0, 0, 0);
}
} // namespace Talvesk::WrapperLib
