#pragma once
// Whole-area mouse and drag state: the toolkit reports enter and exit per child, so moving from
// a child to its parent is an exit followed by an enter. These turn that into one state per
// component and its nested children.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
// Reports, at most once per change, that the mouse entered or left the owner's subtree. The
// report runs asynchronously, so an exit and enter in a row inside the area report nothing.
class MouseEnterGroup
{
public:
    explicit MouseEnterGroup(SmartComponent& inOwner);
    virtual ~MouseEnterGroup();
    MouseEnterGroup(const MouseEnterGroup&) = delete;
    MouseEnterGroup& operator=(const MouseEnterGroup&) = delete;

    // The event is the latest one, relative to the owner.
    virtual void OnGroupMouseEnter(const juce::MouseEvent&) {}
    virtual void OnGroupMouseExit(const juce::MouseEvent&) {}

protected:
    // The listener that receives the subtree's mouse events.
    juce::MouseListener& GetGroupMouseListener() { return mHelper; }

private:
    class Helper : public juce::MouseListener, public juce::AsyncUpdater
    {
    public:
        explicit Helper(MouseEnterGroup& inGroup) : mGroup(inGroup) {}
        void mouseEnter(const juce::MouseEvent& inEvent) override { mGroup.Record(inEvent, true); }
        void mouseExit(const juce::MouseEvent& inEvent) override { mGroup.Record(inEvent, false); }
        void handleAsyncUpdate() override { mGroup.Update(); }

    private:
        MouseEnterGroup& mGroup;
    };

    void Record(const juce::MouseEvent& inEvent, bool inInside);
    void Update();

    SmartComponent& mOwner;
    Helper mHelper;
    bool mLastReportedInside = false;
    bool mLatestInside = false;
    std::optional<juce::MouseEvent> mLatestEvent;
};

class SmartComponentMouseGroup : public SmartComponent, public MouseEnterGroup
{
public:
    explicit SmartComponentMouseGroup(const std::string& inName);
    ~SmartComponentMouseGroup() override;

    bool CreateSignal(const std::string& inName) override;
    bool CreateSlot(const std::string& inName) override;
    void InitAfterAllGUILoaded(SShared& ioShared) override;
    void OnGroupMouseEnter(const juce::MouseEvent& inEvent) override;
    void OnGroupMouseExit(const juce::MouseEvent& inEvent) override;

private:
    bool mGroupEventsEnabled = true;
    std::unique_ptr<Signal<void()>> mMouseEnterVoid;
    std::unique_ptr<Signal<void()>> mMouseExitVoid;
    std::unique_ptr<Signal<void(int)>> mMouseIsOverGroup;
};

class DropComponentMouseGroup : public SmartComponent, public juce::DragAndDropTarget
{
public:
    explicit DropComponentMouseGroup(const std::string& inName) : SmartComponent(inName) {}
    ~DropComponentMouseGroup() override;

    bool CreateSignal(const std::string& inName) override;
    void InitAfterAllGUILoaded(SShared& ioShared) override;

    bool isInterestedInDragSource(const SourceDetails&) override { return true; }
    bool shouldDrawDragImageWhenOver() override { return true; }
    // A drop changes nothing: the group only reports whether an item is over it.
    void itemDropped(const SourceDetails&) override {}
    void itemDragEnter(const SourceDetails& inDetails) override;
    void itemDragExit(const SourceDetails& inDetails) override;

private:
    bool mItemInside = false;
    std::unique_ptr<Signal<void()>> mItemDragEnterVoid;
    std::unique_ptr<Signal<void()>> mItemDragExitVoid;
    std::unique_ptr<Signal<void(int)>> mItemDragIsOverGroup;
};

// Paints its own look over its children: nothing under them, all of it after them.
class SmartComponentOver : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    void Draw(juce::Graphics&) override {}
    void DrawOverChildren(juce::Graphics& ioGraphics) override
    {
        SmartComponent::Draw(ioGraphics);
        SmartComponent::DrawOverChildren(ioGraphics);
    }
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
