#pragma once
// An area onto which one preset is dragged to load it into a slot: a drop emits "SlotToLoad"
// with the preset's path and the slot, a hovering drag paints the drag colour over the children,
// and "StartDraggingPreset" flashes that colour and fades it out in ten steps. A "drag_only"
// target reports hovering only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

class DropPresetComponent : public DeclarativeUI::SmartComponent,
                            public juce::DragAndDropTarget,
                            private juce::Timer
{
public:
    static constexpr uint32_t kFadeSteps = 10;
    static constexpr int kFirstFlashMs = 10;
    static constexpr int kFadeStepMs = 100;
    static constexpr juce::uint32 kNoColour = 0x00FFFFFFu;

    DropPresetComponent(const std::string& inName, int32_t inSlot, bool inDragOnly);
    ~DropPresetComponent() override;

    // Throws CException when "slot" is not a number.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void StartDraggingPreset();
    void DisableDropPreset(int inValue);
    void SetDragColour(juce::Colour inColour) { mDragColour = inColour; }

    void UpdateAfterChildrenLoading() override;
    void DrawOverChildren(juce::Graphics& ioGraphics) override;

    bool isInterestedInDragSource(const SourceDetails& inDetails) override;
    void itemDragEnter(const SourceDetails& inDetails) override;
    // The highlight set on entering stays while the drag moves over the target.
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails& inDetails) override;
    void itemDropped(const SourceDetails& inDetails) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    // One step of the flash (the timer's work, callable at once).
    void timerCallback() override;
    bool IsFlashing() const { return isTimerRunning(); }

    int32_t GetSlot() const { return mSlot; }
    bool IsDragOnly() const { return mDragOnly; }
    bool IsDropEnabled() const { return mDropEnabled; }
    uint32_t GetFadeStepsLeft() const { return mFadeSteps; }
    juce::Colour GetDragColour() const { return mDragColour; }
    juce::Colour GetRestColour() const { return mRestColour; }
    juce::Colour GetCurrentColour() const { return mCurrentColour; }

private:
    void SetCurrentColour(juce::Colour inColour);

    int32_t mSlot;
    uint32_t mFadeSteps = kFadeSteps;
    bool mDropEnabled = true;
    bool mDragOnly;
    juce::Colour mDragColour{kNoColour};
    juce::Colour mRestColour{kNoColour};
    juce::Colour mCurrentColour{kNoColour};
    DeclarativeUI::Signal<void(const std::string&, int)> mSlotToLoad;
    DeclarativeUI::Signal<void(int)> mDragEnteredOnDragOnly;
    DeclarativeUI::Signal<void()> mDragEnter;
    DeclarativeUI::Signal<void()> mDragExit;
    DeclarativeUI::Signal<void(int)> mDragIsOver;
};

// Registers "droppresetcomponent" with the widget factory; false when it was refused (logged).
bool RegisterDropPresetWidget();
} // namespace Talvesk::JuceTalveskLib
