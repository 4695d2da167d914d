#pragma once
// The button of a modulation source and the container that owns its drag. Hovering the button
// opens the destination editor of its source; a mouse drag held for 150 ms starts a toolkit drag
// of the button (or of its display child, dragged in its place), which the destinations take as
// a new route. Another source held over the button for 300 ms makes it signal so.
#include <cstdint>
#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/Components/MouseGroups.h"
#include "jucetalvesklib/src/widgets/Clock.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/src/widgets/modulation/ModulationEditor.h"

namespace Talvesk::JuceTalveskLib
{
class DestinationEditorBase;
class DraggableModulationContainer;
class ModulationDragSource;
namespace DeclarativeUI
{
struct WidgetRequest;
} // namespace DeclarativeUI

// Dragged in place of its source button; shown on hover when the button asks for it.
class ModulationDragSourceDisplay : public DeclarativeUI::SmartComponent, public IDragSource
{
public:
    explicit ModulationDragSourceDisplay(const std::string& inName) : SmartComponent(inName) {}
    static std::unique_ptr<DeclarativeUI::SmartComponent> CreateWidget(DeclarativeUI::WidgetRequest& ioRequest);

    void EndDrag() override;
    uint8_t GetSourceIndex() const override;
    bool IsDragPositionIn(const juce::Component& inComponent) const override;

    void SetButton(ModulationDragSource* inButton) { mButton = inButton; }
    ModulationDragSource* GetButton() const { return mButton; }

private:
    ModulationDragSource* mButton = nullptr;
};

class ModulationDragSource : public Button,
                             public DeclarativeUI::MouseEnterGroup,
                             public IDragSource,
                             public IModulationEditor::OwnerComp,
                             public juce::DragAndDropTarget
{
public:
    static constexpr int32_t kDragStartMs = 150;
    static constexpr int32_t kDraggedOverMs = 300;

    struct Attributes
    {
        uint8_t mSourceIndex = 0;
        std::string mDestinationEditorName;
        bool mShowDisplayOnHover = false;
    };
    // Throws CException for a missing or too big "source-index".
    static Attributes ReadAttributes(const Node& inNode, const std::string& inName, DeclarativeUI::SShared& ioShared);
    static std::unique_ptr<ModulationDragSource> Create(const Node& inNode, const std::string& inName,
                                                        DeclarativeUI::SShared& ioShared,
                                                        IClock& inClock = IClock::System());
    static std::unique_ptr<DeclarativeUI::SmartComponent> CreateWidget(DeclarativeUI::WidgetRequest& ioRequest);

    ModulationDragSource(const std::string& inName, Attributes inAttributes, IClock& inClock = IClock::System(),
                         bool inToggle = false);
    ~ModulationDragSource() override;

    // Finds the display child; throws CException for more than one.
    void UpdateAfterChildrenLoading() override;
    // Links the destination editor named by "destination-editor-name", when it is one.
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    bool CreateSignal(const std::string& inName) override;

    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void OnGroupMouseEnter(const juce::MouseEvent& inEvent) override;
    void OnGroupMouseExit(const juce::MouseEvent& inEvent) override;

    // IDragSource
    void EndDrag() override;
    uint8_t GetSourceIndex() const override { return mAttributes.mSourceIndex; }
    bool IsDragPositionIn(const juce::Component& inComponent) const override;

    // IModulationEditor::OwnerComp; the hovered flag is the mouse group's.
    bool IsHovered() const override { return mHovered; }
    int32_t GetIndex() const override { return mAttributes.mSourceIndex; }
    juce::Rectangle<int> GetBounds() const override;
    juce::Component& GetComponent() override { return *this; }

    // Another source held over this one.
    bool isInterestedInDragSource(const SourceDetails& inDetails) override;
    void itemDragEnter(const SourceDetails& inDetails) override;
    void itemDragExit(const SourceDetails& inDetails) override;
    // A source dropped on another source makes no route: only the hover signal counts.
    void itemDropped(const SourceDetails&) override {}

    void SetContainer(DraggableModulationContainer* inContainer) { mContainer = inContainer; }
    DraggableModulationContainer* GetContainer() const { return mContainer; }
    ModulationDragSourceDisplay* GetDisplay() const { return mDisplay; }
    DestinationEditorBase* GetDestinationEditor() const { return mEditor; }
    bool IsDragging() const { return mDragging; }
    juce::Point<int> GetLastDragPosition() const { return mLastDragPosition; }
    const Attributes& GetDragAttributes() const { return mAttributes; }

private:
    void StartDrag();
    void SetDraggingCursor(bool inOn);

    Attributes mAttributes;
    bool mDragging = false;
    bool mHovered = false;
    juce::Point<int> mLastDragPosition;
    ModulationDragSourceDisplay* mDisplay = nullptr;
    DraggableModulationContainer* mContainer = nullptr;
    DestinationEditorBase* mEditor = nullptr;
    ClockTimer mDragStartTimer;
    ClockTimer mDraggedOverTimer;
    std::unique_ptr<DeclarativeUI::Signal<void()>> mIsDraggedOver;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> mIsDragging;
    std::unique_ptr<DeclarativeUI::Signal<void()>> mStartDragging;
    std::unique_ptr<DeclarativeUI::Signal<void()>> mStopDragging;
};

// Holds the source buttons and runs their drags.
class DraggableModulationContainer : public DeclarativeUI::SmartComponent, public juce::DragAndDropContainer
{
public:
    explicit DraggableModulationContainer(const std::string& inName);
    static std::unique_ptr<DeclarativeUI::SmartComponent> CreateWidget(DeclarativeUI::WidgetRequest& ioRequest);

    // Tells every source button below it that it runs their drags.
    void UpdateAfterChildrenLoading() override;
    // The source hovered, -1 for none.
    void EmitFocusedSource(int inSource) { mFocusedSrc(inSource); }

protected:
    void dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& inDetails) override;
    // Sources are not files or text for other programs.
    bool shouldDropFilesWhenDraggedExternally(const juce::DragAndDropTarget::SourceDetails&, juce::StringArray&,
                                              bool&) override
    {
        return false;
    }
    bool shouldDropTextWhenDraggedExternally(const juce::DragAndDropTarget::SourceDetails&, juce::String&) override
    {
        return false;
    }

private:
    DeclarativeUI::Signal<void(int)> mFocusedSrc;
};

bool RegisterModulationDragWidgets();
} // namespace Talvesk::JuceTalveskLib
