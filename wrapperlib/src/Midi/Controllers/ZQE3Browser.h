#pragma once
// The state machine of the compact third-generation keyboard (no SysEx UI description): the
// current state decides what the four screen buttons show and what the buttons, the browse
// encoder's turn and its click do. The owner (the hardware manager) composes the screens; the
// state left by a change lives on as the previous one until the next change.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
// What the states ask of the hardware manager, the plug-in controller and the browser.
class IZQE3Owner
{
public:
    virtual ~IZQE3Owner() = default;

    virtual void SetHardwareScreenButtonLEDState(int32_t inIndex, int32_t inState) = 0;
    virtual void ShowBrowserCurrentPreset() = 0;
    virtual void BrowsePresetRelative(int32_t inSteps, bool inLoad) = 0;
    virtual void SetBrowsing(bool inBrowsing) = 0;
    virtual void OnValidateFilterButton(bool inPressed) = 0;
    virtual void OnBrowseFilter(int32_t inSteps, float inAmount, int32_t inMode) = 0;
    virtual bool ResetFilterNavigation() = 0;
    // The browser's filter entry inSteps away, shown on the controller.
    virtual void BrowseFilterEntry(int32_t inSteps) = 0;
    virtual void SelectMappingSlot(int32_t inSlot) = 0;
    virtual void OnMappingSlotSelected() = 0;
    // Takes the preset manager's modified flag and shows the shown preset again.
    virtual void ShowShownPresetAgain() = 0;
    virtual void UpdatePartDisplay() = 0;
    virtual void ShowPartOctave(int32_t inPart) = 0;
    virtual void ShowPartMidiChannel(int32_t inPart) = 0;
    virtual void ShowRemovePart2Confirmation() = 0;
    virtual void RemoveSlotOnCurrentPreset(int32_t inSlot) = 0;
    virtual bool IsPartRangeEditing() const = 0;
    virtual void SetPartRangeEditing(bool inEditing) = 0;
    virtual int32_t GetPartRangeSelection() const = 0;
    virtual void SetPartRangeSelection(int32_t inSelection) = 0;

    virtual void LikeBrowsedPreset() = 0;
    // Item 0 part 1 low note, 1 part 1 high note, 2 part 2 low note, 3 part 2 high note.
    virtual void ChangePartNote(int32_t inItem, int32_t inSteps) = 0;
    virtual void ChangePartOctave(int32_t inPart, int32_t inSteps) = 0;
    virtual void ChangePartMidiChannel(int32_t inPart, int32_t inSteps) = 0;

    // The browser's target-part query; its active playlist; whether its browsed preset is liked.
    virtual int32_t QueryTargetPart() = 0;
    virtual bool IsPlaylistActive() = 0;
    virtual bool IsBrowsedPresetLiked() = 0;
    // Facts of the loaded preset.
    virtual bool LoadedPresetHasBothParts() const = 0;
    virtual bool IsLoadedPresetTwoPartMulti() const = 0;
    // 0 none, 1 or 2.
    virtual int32_t GetControlledPart() const = 0;
};

class ZQE3Browser
{
public:
    struct Button
    {
        std::string mLabel;
        uint16_t mFirst = 0;
        int32_t mSecond = 0;
        int32_t mLEDState = 1;
    };

    enum StateId : int32_t
    {
        kBrowsingPresets = 0,
        kBrowsingFilters = 1,
        kControllingPart = 2,
        kAddingOrReplacingPart = 3,
        kEditingParts = 4,
        kEditingPart1 = 5,
        kEditingPart2 = 6,
        kRemovePart2 = 7,
    };

    class State
    {
    public:
        explicit State(ZQE3Browser& inBrowser) : mBrowser(inBrowser) {}
        virtual ~State() = default;
        virtual int32_t GetId() const = 0;
        virtual void OnEnter(State* inPrevious) { (void)inPrevious; }
        virtual void OnExit(State& inNext) { (void)inNext; }
        virtual bool OnValidate(bool inPressed)
        {
            (void)inPressed;
            return false;
        }
        virtual bool OnBrowse(int32_t inSteps, float inAmount)
        {
            (void)inSteps;
            (void)inAmount;
            return false;
        }
        virtual bool OnButton(int32_t inButton, bool inPressed) = 0;
        virtual void UpdateButtons() = 0;
        virtual void RefreshButtons() = 0;
        virtual bool UsesPartEditLED() const { return false; }

    protected:
        ZQE3Browser& mBrowser;
    };

    explicit ZQE3Browser(IZQE3Owner& inOwner);
    ~ZQE3Browser();
    ZQE3Browser(const ZQE3Browser&) = delete;
    ZQE3Browser& operator=(const ZQE3Browser&) = delete;

    bool SetCurrentState(std::unique_ptr<State> inState);
    bool GoToBrowsingPresets();
    bool GoToBrowsingFilters();
    bool GoToControllingPart();
    bool GoToAddingOrReplacingPart();
    bool GoToEditingParts();
    // Part 1 or 2.
    bool GoToEditingPart(int32_t inPart);
    bool GoToRemovePart2();

    // An index above 3 is ignored, an LED state of 4 or more logged and refused.
    void SetButton(int32_t inIndex, bool inOnlyIfChanged, const std::string& inLabel,
                   uint16_t inFirst, int32_t inSecond, int32_t inLEDState);

    State& GetState() { return *mCurrent; }
    const std::array<Button, 4>& GetButtons() const { return mButtons; }
    IZQE3Owner& GetOwner() { return mOwner; }
    bool IsStarted() const { return mStarted; }

    // The shared layouts.
    void UpdateButtonsBrowsingPresets(bool inRefresh);
    void UpdateButtonsBrowsingFilters();
    void UpdateButtonsEditingParts();
    void UpdateButtonsEditingPart(int32_t inPart, int32_t inMode, bool inRefresh);
    void UpdateButtonsRemovePart2();

private:
    bool GoTo(int32_t inId, std::unique_ptr<State> inState);

    IZQE3Owner& mOwner;
    bool mStarted = false;
    std::unique_ptr<State> mCurrent;
    std::unique_ptr<State> mPrevious;
    // States left by a change made inside another change's hooks: a hook up the stack may still
    // run in them, so they go at the next outermost change.
    std::vector<std::unique_ptr<State>> mRetired;
    int32_t mChangeDepth = 0;
    std::array<Button, 4> mButtons;
};
} // namespace Talvesk::WrapperLib
