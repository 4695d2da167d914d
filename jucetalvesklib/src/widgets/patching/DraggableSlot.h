#pragma once
// One slot of a processing-order row: a component the user drags (by itself, or by its handles)
// over the other slots of its container to move it there.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/MouseGroups.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
class SShared;
}
class DraggableSlotContainer;

class DraggableSlot : public juce::DragAndDropTarget,
                      public DeclarativeUI::SmartComponentMouseGroup,
                      public DeclarativeUI::ISmartComponentListener
{
public:
    DraggableSlot(const std::string& inName, uint8_t inSlotIndex, std::vector<std::string> inHandleNames,
                  DeclarativeUI::SShared* inShared);
    ~DraggableSlot() override;

    // "draggable_slot": "slot-index" (required, kept in one byte) and "drag-handles". Throws
    // CException.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // Finds the handles and the drag style component by name. Throws CException for a missing
    // handle.
    void UpdateAfterChildrenLoading() override;

    bool isInterestedInDragSource(const SourceDetails& inSource) override;
    void itemDragEnter(const SourceDetails& inSource) override;
    void itemDropped(const SourceDetails&) override {}
    bool shouldDrawDragImageWhenOver() override { return true; }

    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void OnMouseEnter(DeclarativeUI::SmartComponent& inSource, const juce::MouseEvent& inEvent) override;
    void OnMouseExit(DeclarativeUI::SmartComponent& inSource, const juce::MouseEvent& inEvent) override;
    void OnMouseDrag(DeclarativeUI::SmartComponent& inSource, const juce::MouseEvent& inEvent) override;
    void OnMouseUp(DeclarativeUI::SmartComponent& inSource, const juce::MouseEvent& inEvent) override;
    void OnDeleted(DeclarativeUI::SmartComponent& inSource) override;

    uint8_t GetSlotIndex() const { return mSlotIndex; }
    void SetContainer(DraggableSlotContainer* inContainer) { mContainer = inContainer; }
    DraggableSlotContainer* GetContainer() const { return mContainer; }
    bool IsDragging() const { return mDragging; }
    void SetDragging(bool inDragging) { mDragging = inDragging; }
    juce::Component* GetDragStyle() const { return mDragStyle.getComponent(); }
    const std::vector<DeclarativeUI::SmartComponent*>& GetHandles() const { return mHandles; }

private:
    bool IsHandle(const DeclarativeUI::SmartComponent& inSource) const;
    void StartDrag();

    juce::Component::SafePointer<juce::Component> mDragStyle;
    bool mDragging = false;
    uint8_t mSlotIndex;
    DraggableSlotContainer* mContainer = nullptr;
    DeclarativeUI::SShared* mShared;
    std::vector<std::string> mHandleNames;
    std::vector<DeclarativeUI::SmartComponent*> mHandles;
};
} // namespace Talvesk::JuceTalveskLib
