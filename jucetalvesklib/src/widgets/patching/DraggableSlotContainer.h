#pragma once
// A row (or column) of slots whose order is a data parameter: one byte per position, the slot
// index shown there. A change of the parameter (preset, undo, host) rearranges the slots; a
// drag of one slot over another moves it there at once and writes the new order. Only this
// editor's own drags write: an order read from the parameter is shown (an invalid one as the
// plain order), never written back, so that a preset load or an undo is not rewritten by an open
// editor. All the writes of one drag are one gesture and one undo step.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/Flex.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"

namespace Talvesk::WrapperLib
{
class IUndoSystem;
}

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
class DraggableSlot;

class DraggableSlotContainer : public DeclarativeUI::Flex,
                               public DeclarativeUI::IViewControlled,
                               public juce::DragAndDropContainer
{
public:
    // The editor's undo system; may be unset or answer null.
    struct Context
    {
        std::function<WrapperLib::IUndoSystem*()> mUndoSystem;
    };

    // Throws CException for a missing or wrong data parameter or position parameters that do
    // not match the slot count.
    DraggableSlotContainer(const std::string& inName, size_t inSlotCount,
                           DeclarativeUI::IParameterControllerGenerator* inGenerator,
                           const std::vector<int32_t>& inParamIds, Context inContext = {});
    ~DraggableSlotContainer() override;

    // "draggable_slot_container": "param", "nb-slots" (default 4), "horizontal-container" and
    // the flex attributes.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // The order a data block stands for on inSlotCount slots: the block when it is a
    // permutation of its own length, else nothing.
    static std::optional<std::vector<uint8_t>> ReadOrder(const uint8_t* inData, size_t inSize);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    // Moves inDragged to inTarget's position and writes the order.
    void MoveSlot(DraggableSlot& inDragged, DraggableSlot& inTarget);
    void ApplySlotOrder();
    // Starts the drag of a slot of this container.
    void StartSlotDrag(DraggableSlot& ioSlot);

    bool shouldDropFilesWhenDraggedExternally(const juce::DragAndDropTarget::SourceDetails&, juce::StringArray&,
                                              bool&) override
    {
        return false;
    }
    bool shouldDropTextWhenDraggedExternally(const juce::DragAndDropTarget::SourceDetails&, juce::String&) override
    {
        return false;
    }
    void dragOperationStarted(const juce::DragAndDropTarget::SourceDetails& inSource) override;
    void dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& inSource) override;

    using DeclarativeUI::IViewControlled::CreateSignal;
    using DeclarativeUI::IViewControlled::CreateSlot;
    using DeclarativeUI::SmartComponent::CreateSignal;
    using DeclarativeUI::SmartComponent::CreateSlot;

    const std::vector<DraggableSlot*>& GetSlots() const { return mSlots; }
    const std::vector<uint8_t>& GetOrder() const { return mOrder; }
    size_t GetSlotCount() const { return mSlotCount; }
    bool IsInGesture() const { return mGestureOpen; }

private:
    void WriteOrder();
    void BeginGesture();
    void EndGesture();
    std::vector<DeclarativeUI::IParameterController*> Controllers() const;

    size_t mSlotCount;
    std::vector<DraggableSlot*> mSlots;
    std::vector<uint8_t> mOrder;
    int32_t mDataParamId = -1;
    int32_t mFirstPositionParamId = -1;
    DeclarativeUI::Signal<void(int)> mIndexChanged;
    Context mContext;
    bool mGestureOpen = false;
    bool mUndoOpen = false;
    // Set while this container writes, so that the echo of its own write is not read back.
    bool mWriting = false;
};

bool RegisterDraggableSlotWidgets();
} // namespace Talvesk::JuceTalveskLib
