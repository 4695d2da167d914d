/*
 * Declares a browser that is driven as a state machine through the MidiControllerBrowser
 * interface. Events and the five navigation hooks ask for a state through SetState, while
 * OnLeaveState and OnEnterState take the old and new states of a transition. The member variables
 * hold what lasts between calls: the current and target state, the filter category, the pending
 * part preset and the colours, some of which are exposed through read-only getters.
 */
#pragma once
// The ZQ3's controller browser: six browsing states (presets, filters, adding or replacing a
// part, confirming the removal of part 2, keyboard settings, editing the preset), what their
// transitions ask of the manager and the preset browser, and the controller's global colour.
#include <cstdint>
#include <string>

#include "wrapperlib/src/Midi/Controllers/MidiControllerBrowser.h"

namespace Talvesk::WrapperLib
{
class ZQ3Browser : public MidiControllerBrowser
{
public:
    // GetState and SetState exchange these as plain ints, so the numbering must run from 0 without
    // gaps for kStateCount to equal the number of states.
    enum State : int
    {
        kBrowsePresets = 0,
        kBrowseFilters = 1,
        kAddOrReplacePart = 2,
        kConfirmRemovePart2 = 3,
        kKeyboardSettings = 4,
        kEditPreset = 5,
        kStateCount = 6,
    };
    // Colours are 32-bit ARGB with full alpha: 0xFFFF792F is red 0xFF, green 0x79 and blue 0x2F.
    static constexpr uint32_t kPart1Colour = 0xFFFF792F;
    static constexpr uint32_t kPart2Colour = 0xFF2AFF86;
    static constexpr uint32_t kNeutralColour = 0xFF00BCFA;

    ZQ3Browser(std::string inName, OutputHWManager& inManager);

    bool HandleEvent(const HardwareEvent& inEvent) override;
    int GetState() const override { return mState; }
    void SetState(int inState, bool inUndo) override;
    int GetStateCount() const override { return kStateCount; }
    void OnControlledPartChanged(int inPart) override;
    uint32_t GetModeColor(int inMode) const override;
    // Hooks 1 to 5 ask for states 0, 2, 3, 4 and 5, so hook number and state value differ;
    // kBrowseFilters has no hook. None of them is an undo.
    void NavigationHook1() override { SetState(kBrowsePresets, false); }
    void NavigationHook2() override { SetState(kAddOrReplacePart, false); }
    void NavigationHook3() override { SetState(kConfirmRemovePart2, false); }
    void NavigationHook4() override { SetState(kKeyboardSettings, false); }
    void NavigationHook5() override { SetState(kEditPreset, false); }
    void SetHotswappedSlot(int inSlot) override;
    bool CanShowPreset(const JuceTalveskLib::PresetData& inPreset, bool inFirst,
                       bool inSecond) override;
    void RefreshHardware(bool inForce) override;
    void OnLeaveState(int inFrom, int inTo, bool inUndo) override;
    void OnEnterState(int inTo) override;
    void OnPresetInfoShown(const JuceTalveskLib::PresetData& inPreset) override;
    void UpdateGlobalColor();

    uint32_t GetGlobalColour() const { return mGlobalColour; }
    int GetFilterCategory() const { return mFilterCategory; }
    // Returns a reference to the member, so a caller that needs the name after a later change must
    // copy it.
    const std::string& GetPendingPartPreset() const { return mPendingPartPreset; }

private:
    void RegisterBrowserSlots();
    bool ShownPresetIsTwoPartMulti() const;

    int mState = kBrowsePresets;
    // Starts one past the last state, so it equals no real state until it is assigned.
    int mTargetState = kStateCount;
    int mFilterCategory = 0;
    uint32_t mControlledColour = 0xFFFFFFFF;
    uint32_t mSettingsColour = kPart1Colour;
    uint32_t mEditColour = kPart1Colour;
    uint32_t mGlobalColour = kNeutralColour;
    std::string mPendingPartPreset;
    int mSavedPartQuery = 0;
};
} // namespace Talvesk::WrapperLib
