#pragma once
// The base of the modulation popups: the counts of the modulation system, the control that
// opened the popup (its owner) with the owner's rectangle and index, and the hover protocol: a
// 50 ms show delay for a new owner and a 50 ms hide delay once the mouse has left both the owner
// and the popup. The owners are the drag-and-drop sources and destinations. Message thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Components/MouseGroups.h"
#include "jucetalvesklib/src/widgets/Clock.h"
#include "jucetalvesklib/src/widgets/opengl/OpenGLRenderedSmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

// How a drop target recognises a dragged modulation source.
class IDragSource
{
public:
    virtual void EndDrag() = 0;
    virtual uint8_t GetSourceIndex() const = 0;
    // Whether the last drag position lies inside inComponent; false when not dragging.
    virtual bool IsDragPositionIn(const juce::Component& inComponent) const = 0;
    virtual ~IDragSource() = default;
};

struct ModulationEditorAttributes
{
    uint32_t mNbSrc = 0;
    uint32_t mNbDest = 0;
    uint32_t mSrcLimit = 0;
};

class IModulationEditor : public ModulationEditorAttributes,
                          public Widgets::OpenGLRenderedSmartComponent,
                          public DeclarativeUI::MouseEnterGroup
{
public:
    using Node = rapidxml::xml_node<char>;
    static constexpr int32_t kDelayMs = 50;
    enum TimerId : size_t
    {
        kShowTimer = 0,
        kHideTimer,
        kTimer2,
        kTimer3,
        kTimer4,
        kTimerCount
    };

    // What opens a popup: a source button or a destination.
    class OwnerComp
    {
    public:
        virtual bool IsHovered() const = 0;
        virtual int32_t GetIndex() const = 0;
        // The owner's bounds in the coordinates of the popup's parent.
        virtual juce::Rectangle<int> GetBounds() const = 0;
        virtual ~OwnerComp() = default;
        virtual juce::Component& GetComponent() = 0;
    };

    // Reads "nb-src", "nb-dest" (required) and "src-limit" (default "nb-src"); throws CException.
    static ModulationEditorAttributes ReadAttributes(const Node& inNode, DeclarativeUI::SShared& ioShared);

    IModulationEditor(const ModulationEditorAttributes& inAttributes, const std::string& inName, IClock& inClock);
    ~IModulationEditor() override;

    bool IsHovered() const override { return mMouseOverPopup; }
    bool CreateSignal(const std::string& inName) override;
    virtual void ShowForOwner() = 0;

    // Called by an owner when the mouse enters it.
    void SetOwner(OwnerComp& inOwner);
    // The owner's exit: the show delay stops and the hide delay starts.
    void OwnerLeft();
    void StartTimer(size_t inTimer, int32_t inMs) { mTimers[inTimer]->Start(inMs); }
    void StopTimer(size_t inTimer) { mTimers[inTimer]->Stop(); }
    bool IsTimerRunning(size_t inTimer) const { return mTimers[inTimer]->IsRunning(); }

    void OnGroupMouseEnter(const juce::MouseEvent& inEvent) override;
    void OnGroupMouseExit(const juce::MouseEvent& inEvent) override;

    OwnerComp* GetOwner() const { return mOwner; }
    int32_t GetOwnerIndex() const { return mOwnerIndex; }
    juce::Rectangle<int> GetOwnerRect() const { return mOwnerRect; }
    bool IsMouseOverPopup() const { return mMouseOverPopup; }
    // The drag handling of a destination points the popup at itself without the timers.
    void SetOwnerDirectly(OwnerComp& inOwner);

protected:
    virtual void TimerFired(size_t inTimer);
    // Whether the point (in the popup's coordinates) lies on the owner.
    bool IsOnOwner(juce::Point<int> inPoint) const;

    bool mMouseOverPopup = false;

private:
    OwnerComp* mOwner = nullptr;
    juce::Rectangle<int> mOwnerRect;
    int32_t mOwnerIndex = 0;
    std::unique_ptr<DeclarativeUI::Signal<void()>> mOwnerChanged;
    std::array<std::unique_ptr<ClockTimer>, kTimerCount> mTimers;
};
} // namespace Talvesk::JuceTalveskLib
