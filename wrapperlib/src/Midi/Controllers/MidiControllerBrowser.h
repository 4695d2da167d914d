#pragma once
// The root of a controller's SysEx UI: it registers itself with the hardware controller manager
// as the controller browser, keeps the history of the browsing states (the derived browser
// defines them), exposes the browsing operations as named slots and the browsing model as
// named signals, shows the preset the manager hands it and sends every SysEx message that its
// subtree passes up through "Hardware Display". Message thread only.
#include <cstdint>
#include <deque>
#include <string>
#include <type_traits>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetData.h"
#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"
#include "wrapperlib/src/Midi/Controllers/SysexGuard.h"

namespace Talvesk::WrapperLib
{
class OutputHWManager;

// The preset browser's filter description: the value shown and its category ("Types",
// "Genres", "Characteristics", "Instruments", "Sound Banks" or a type name).
struct FilterInfo
{
    std::string mValue;
    std::string mCategory;
};

class MidiControllerBrowser : public SysexComponent
{
public:
    template <typename Sig> using Signal = JuceTalveskLib::DeclarativeUI::Signal<Sig>;
    using Bytes = std::vector<uint8_t>;

    MidiControllerBrowser(std::string inName, OutputHWManager& inManager);
    ~MidiControllerBrowser() override;

    bool HandleEvent(const HardwareEvent& inEvent) override;
    void SendSysex(const Bytes& inMessage) override;

    virtual int GetState() const = 0;
    // inUndo is true when UndoState re-enters a previous state.
    virtual void SetState(int inState, bool inUndo) = 0;
    virtual int GetStateCount() const = 0;
    virtual void OnControlledPartChanged(int inPart) { (void)inPart; }
    virtual uint32_t GetModeColor(int inMode) const
    {
        (void)inMode;
        return 0x00FFFFFF;
    }
    virtual void NavigationHook1() {}
    virtual void NavigationHook2() {}
    virtual void NavigationHook3() {}
    virtual void NavigationHook4() {}
    virtual void NavigationHook5() {}
    virtual void SetHotswappedSlot(int inSlot);
    virtual void RemoveInstrumentFromSlot(int inSlot);
    // The manager asks before it shows a preset.
    virtual bool CanShowPreset(const JuceTalveskLib::PresetData& inPreset, bool inFirst,
                               bool inSecond)
    {
        (void)inPreset;
        (void)inFirst;
        (void)inSecond;
        return true;
    }
    virtual void RefreshHardware(bool inForce) { (void)inForce; }
    virtual void OnLeaveState(int inFrom, int inTo, bool inUndo)
    {
        (void)inFrom;
        (void)inTo;
        (void)inUndo;
    }
    virtual void OnEnterState(int inTo) { (void)inTo; }
    virtual void OnPresetInfoShown(const JuceTalveskLib::PresetData& inPreset) { (void)inPreset; }

    // Back to the previous state; in state 0 the loaded preset is shown again (or the
    // controller released). False when there is nowhere to go back to.
    bool UndoState();
    // Called by the derived SetState when the state changes.
    void RecordStateChange(int inFrom, int inTo, bool inUndo);
    void ShowPresetInfo(const JuceTalveskLib::PresetData& inPreset);
    void UpdateAddPartButtonText();

    bool IsChangingState() const { return mChangingState; }
    const std::deque<int>& GetHistory() const { return mHistory; }
    OutputHWManager& GetManager() const { return mManager; }

    // Unnamed signals the screens connect to directly.
    Signal<void(const Bytes&)>& SysexOutput() { return mSysexOutput; }
    Signal<void()>& PresetShown() { return mPresetShown; }
    Signal<void()>& PresetsScreenNotification() { return mPresetsScreen; }
    Signal<void(const FilterInfo&)>& FilterDescription() { return mFilterDescription; }

    // Named signals the manager and the derived browser emit.
    Signal<void(int)> mStateChanged;
    Signal<void(int)> mLikeChanged;
    Signal<void(int)> mShowSlotControls;
    Signal<void(int)> mControlledSlotChanged;
    Signal<void(const std::string&)> mControlledSlotColorChanged;
    Signal<void(int)> mHotswappedSlotChanged;
    Signal<void(const std::string&)> mLoadedPresetName;
    Signal<void(int)> mIsCurrentPresetHighlighted;
    Signal<void(int)> mPresetMultiChanged;
    Signal<void(int)> mLikedModeChanged;
    Signal<void()> mRefreshFilters;
    Signal<void(const std::string&)> mSetTextForAddOrReplaceSlot;
    Signal<void(const std::string&)> mSetTextAddPartButton;

protected:
    // A slot of no or one int argument whose errors are logged once under the slot's name.
    template <typename Function> void RegisterGuardedSlot(const char* inSlot, Function inBody)
    {
        if constexpr (std::is_invocable_v<Function>)
            RegisterSlot<void()>(inSlot, [this, inSlot, inBody]
                                 { GuardedCall(GetName(), inSlot, inBody); });
        else
            RegisterSlot<void(int)>(inSlot,
                                    [this, inSlot, inBody](int inValue)
                                    { GuardedCall(GetName(), inSlot, [&] { inBody(inValue); }); });
    }

private:
    void RegisterSignals();
    void RegisterSlots();
    void Send(const Bytes& inMessage);

    OutputHWManager& mManager;
    bool mChangingState = false;
    bool mUndoing = false;
    std::deque<int> mHistory;
    Signal<void(const Bytes&)> mSysexOutput;
    Signal<void()> mPresetShown;
    Signal<void()> mPresetsScreen;
    Signal<void(const FilterInfo&)> mFilterDescription;
};

// True for a multi preset whose two parts are set.
bool IsTwoPartMulti(const JuceTalveskLib::PresetData& inPreset);
} // namespace Talvesk::WrapperLib
