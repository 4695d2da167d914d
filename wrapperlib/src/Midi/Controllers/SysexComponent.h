#pragma once
// The base of every node of a keyboard controller's SysEx UI: a name, a text, an optional colour
// and a visibility; it owns its children, draws itself through DisplayImpl at once and then at
// most once per 66 ms refresh window, takes hardware events (the first handler wins, a parent
// before its children, hidden subtrees see nothing) and passes outgoing SysEx messages up to
// the controller browser. Message thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"
#include "wrapperlib/src/Midi/Controllers/HardwareDisplay.h"

namespace Talvesk::WrapperLib
{
class SysexShared;

class SysexComponent : public juce::MultiTimer,
                       public JuceTalveskLib::DeclarativeUI::Signals,
                       public JuceTalveskLib::DeclarativeUI::Slots
{
public:
    static constexpr int kRefreshTimer = 0;
    static constexpr int kRefreshPeriodMs = 66;

    explicit SysexComponent(std::string inName = {});
    ~SysexComponent() override;
    SysexComponent(const SysexComponent&) = delete;
    SysexComponent& operator=(const SysexComponent&) = delete;

    void timerCallback(int inTimerId) override;
    // Once per registered component after a whole description was built.
    virtual void OnAllComponentsBuilt(SysexShared& ioShared) { (void)ioShared; }
    // The component and all its children are built: it may draw and handle events.
    virtual void OnChildrenBuilt() { mBuilt = true; }
    virtual bool ShouldDisplayChildren() const { return mDisplayChildren; }
    // True when handled.
    virtual bool HandleEvent(const HardwareEvent& inEvent)
    {
        (void)inEvent;
        return false;
    }
    // Passes the message to the parent; the controller browser at the top sends it.
    virtual void SendSysex(const std::vector<uint8_t>& inMessage);

    // Takes ownership of a component without parent and appends it to the children.
    SysexComponent* AddChild(std::unique_ptr<SysexComponent> inChild);
    void Display(bool inRecursive);
    bool DispatchEvent(const HardwareEvent& inEvent);
    void UpdateVisibility();
    bool IsEffectivelyVisible() const;

    const std::string& GetName() const { return mName; }
    const std::string& GetText() const { return mText; }
    void SetText(const std::string& inText);
    std::optional<juce::Colour> GetColour() const { return mColour; }
    // Empty: no colour (no display); else a colour text, or "Attribute color malformed <text>".
    void SetColourText(const std::string& inText);
    void SetColour(std::optional<juce::Colour> inColour);
    bool IsVisible() const { return mVisible; }
    // The own flag; applied (signals, display) when it changed.
    void SetVisible(bool inVisible);
    bool IsBuilt() const { return mBuilt; }
    SysexComponent* GetParent() const { return mParent; }
    const std::vector<std::unique_ptr<SysexComponent>>& GetChildren() const { return mChildren; }
    // Draws so far, and whether one waits for the refresh window's end.
    uint32_t GetDrawCount() const { return mDrawCount; }
    bool IsRefreshPending() const { return mRefreshPending; }
    // "Shown" and "Hidden", for derived components that follow their own visibility.
    JuceTalveskLib::DeclarativeUI::Signal<void()>& ShownSignal() { return mShown; }
    JuceTalveskLib::DeclarativeUI::Signal<void()>& HiddenSignal() { return mHidden; }
    // The end of the refresh window, as its timer ends it.
    void OnRefreshTimer() { timerCallback(kRefreshTimer); }

protected:
    // Draws the component on the hardware.
    virtual void DisplayImpl() {}
    void SetDisplayChildren(bool inDisplay) { mDisplayChildren = inDisplay; }
    void SetDisplayOnlyWhenNeeded(bool inOn) { mDisplayOnlyWhenNeeded = inOn; }
    void SetNeedsDisplay() { mNeedsDisplay = true; }

private:
    void Draw();

    std::string mName;
    std::string mText;
    std::optional<juce::Colour> mColour;
    bool mVisible = true;
    bool mBuilt = false;
    bool mNeedsDisplay = false;
    bool mDisplayChildren = true;
    SysexComponent* mParent = nullptr;
    std::vector<std::unique_ptr<SysexComponent>> mChildren;
    bool mRefreshPending = false;
    bool mDisplayOnlyWhenNeeded = false;
    uint32_t mDrawCount = 0;
    JuceTalveskLib::DeclarativeUI::Signal<void()> mShown;
    JuceTalveskLib::DeclarativeUI::Signal<void()> mHidden;
    JuceTalveskLib::DeclarativeUI::Signal<void(int)> mVisibilityChanged;
};
} // namespace Talvesk::WrapperLib
