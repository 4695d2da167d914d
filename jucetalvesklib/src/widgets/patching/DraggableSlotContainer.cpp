/*
 * Keeps the displayed slots and a byte order in step with a data parameter. Reading runs from
 * UpdateViewFromModel through ReadOrder to mOrder, mSlots and the flex-order attributes; a drag
 * runs from StartSlotDrag through MoveSlot to the same attributes and then to WriteOrder. mWriting
 * shuts the reading path during a write, and mGestureOpen holds the writes of one drag together
 * until dragOperationEnded. UpdateAfterChildrenLoading must run before a slot can be dragged,
 * since it tells the slots their container.
 */
#include "jucetalvesklib/src/widgets/patching/DraggableSlotContainer.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/widgets/patching/DraggableSlot.h"
#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kDraggableSlotContainerSource = "jucetalvesklib/src/widgets/patching/DraggableSlotContainer";
constexpr const char* kPrefix = "DraggableSlotContainer: ";

// Builds the plain order, 0, 1, 2, 3 for four slots. It stops at 256 entries because a byte can
// name no more slots than that.
std::vector<uint8_t> Identity(size_t inCount)
{
    std::vector<uint8_t> order(std::min<size_t>(inCount, 256));
    std::iota(order.begin(), order.end(), static_cast<uint8_t>(0));
    return order;
}
} // namespace

DraggableSlotContainer::DraggableSlotContainer(const std::string& inName, size_t inSlotCount,
                                               DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                               const std::vector<int32_t>& inParamIds, Context inContext)
    : Flex(inName), IViewControlled(inGenerator, inParamIds, this), mSlotCount(inSlotCount),
      mContext(std::move(inContext))
{
    // The first id is the order itself; the optional rest are one position parameter per slot.
    // Four slots therefore take either one id or five.
    if (inParamIds.empty())
        throw CException(std::string(kPrefix) + "missing mandatory parameter (processing order).", kDraggableSlotContainerSource, __LINE__);
    mDataParamId = inParamIds.front();
    const DeclarativeUI::IParameterController& data = GetParamController(mDataParamId);
    if (!data.HoldsData())
        throw CException(std::string(kPrefix) + "the first parameter must be a data (processing order).", kDraggableSlotContainerSource,
                         __LINE__);
    // The sign is tested before the cast, as a negative size would turn into a huge unsigned one.
    // A default shorter than the slot count passes here and is shown as the plain order.
    if (data.GetDefaultDataSize() < 0 || static_cast<size_t>(data.GetDefaultDataSize()) > mSlotCount)
        throw CException(std::string(kPrefix) + "data size > number of slot. Should be " +
                             std::to_string(mSlotCount) + " bytes.",
                         kDraggableSlotContainerSource, __LINE__);
    if (inParamIds.size() > 1)
    {
        if (inParamIds.size() != mSlotCount + 1)
            throw CException(std::string(kPrefix) + "the number of slot defined in the xml attribute (" +
                                 std::to_string(mSlotCount) + ") is different than the number of parameters( " +
                                 std::to_string(inParamIds.size()) + ").",
                             kDraggableSlotContainerSource, __LINE__);
        for (size_t i = 1; i < inParamIds.size(); ++i)
        {
            const DeclarativeUI::IParameterController& position = GetParamController(inParamIds[i]);
            if (!position.IsDiscrete() || position.GetItemCount() < 0 ||
                static_cast<size_t>(position.GetItemCount()) != mSlotCount)
                throw CException(std::string(kPrefix) + "wrong discrete value nb for part size.", kDraggableSlotContainerSource, __LINE__);
        }
        // Only the first position id is kept and the others are reached by adding the slot index,
        // so the ids must be consecutive: with a first id of 20, slot 3 is id 23.
        mFirstPositionParamId = inParamIds[1];
    }
    RegisterSignal<void(int)>("DraggableItemIndexChanged", &mIndexChanged);
}

DraggableSlotContainer::~DraggableSlotContainer()
{
    // If the container goes away in the middle of a drag, the gesture and the undo transaction it
    // opened still have to be closed.
    EndGesture();
}

std::unique_ptr<DeclarativeUI::SmartComponent> DraggableSlotContainer::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    const auto* style = shared.GetStyleNode(&node);
    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&node, ioRequest.mTitle, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    // A single parameter may arrive in mId alone, where -1 means none. An empty list is left for
    // the constructor to refuse.
    if (ids.empty() && params.mId != -1)
        ids.push_back(params.mId);
    const uint64_t count = XMLUtils::GetOptionalSizeAttribute("nb-slots", &node, style, 4,
                                                              ExpressionVariables(shared.mDoubleConstants),
                                                              std::numeric_limits<uint64_t>::max());
    DeclarativeUI::UIBuilder* builder = &ioRequest.mBuilder;
    Context context;
    // The undo system is looked up on each call, so a preset manager that is absent now may be
    // found later. The lambda keeps a plain pointer, so the builder must outlive the container.
    context.mUndoSystem = [builder]() -> WrapperLib::IUndoSystem*
    {
        IPresetManager* manager = builder != nullptr ? builder->GetPresetManager() : nullptr;
        return manager != nullptr ? manager->GetUndoSystem() : nullptr;
    };
    auto container = std::make_unique<DraggableSlotContainer>(ioRequest.mTitle, static_cast<size_t>(count),
                                                               &ioRequest.mBuilder, ids, std::move(context));
    const bool horizontal =
        XMLUtils::GetBoolAttributeWithConstants("horizontal-container", &node, style, true, shared.mDoubleConstants);
    container->InitFlexFromXML(&node, shared, style, horizontal);
    return container;
}

// A block is a permutation when each byte is below the length and none repeats: 2 0 1 passes, 0 0
// 1 fails on the repeat and 0 3 1 on the range. An empty block gives an empty order, not a
// failure, so callers must compare the size themselves.
std::optional<std::vector<uint8_t>> DraggableSlotContainer::ReadOrder(const uint8_t* inData, size_t inSize)
{
    if (inData == nullptr && inSize > 0)
        return std::nullopt;
    std::vector<bool> seen(inSize, false);
    for (size_t i = 0; i < inSize; ++i)
    {
        const uint8_t value = inData[i];
        // The range test comes first because it guards the index into seen.
        if (value >= inSize || seen[value])
            return std::nullopt;
        seen[value] = true;
    }
    return std::vector<uint8_t>(inData, inData + inSize);
}

void DraggableSlotContainer::UpdateAfterChildrenLoading()
{
    mSlots.clear();
    for (int i = 0; i < getNumChildComponents(); ++i)
        if (auto* slot = dynamic_cast<DraggableSlot*>(getChildComponent(i)))
        {
            // From here on the slot can call StartSlotDrag and MoveSlot; the list starts in child
            // order until the parameter is read.
            slot->SetContainer(this);
            mSlots.push_back(slot);
        }
    mOrder = Identity(mSlotCount);
    Flex::UpdateAfterChildrenLoading();
}

void DraggableSlotContainer::UpdateViewFromModel(int32_t inParamId)
{
    // An id of -1 asks for a full refresh. Changes of the position parameters are ignored, as they
    // are written from the order and never read into it.
    if (mWriting || (inParamId != mDataParamId && inParamId != -1))
        return;
    const DeclarativeUI::IParameterController* data = FindParamController(mDataParamId);
    if (data == nullptr)
        return;
    const DeclarativeUI::ParamDataBlock block = data->GetData();
    std::optional<std::vector<uint8_t>> order = ReadOrder(block.first, block.second);
    // Every slot needs its byte; a short or empty order is as wrong as a repeated byte.
    if (!order || order->size() != mSlotCount)
    {
        TLOG("gui", eLogWarning,
             getName().toStdString() << ": the processing order parameter holds no valid order; shown in the plain order");
        order = Identity(mSlotCount);
    }
    mOrder = *order;
    // All the slots, not only those listed last: a slot an earlier order left out comes back.
    std::vector<DraggableSlot*> all;
    for (int i = 0; i < getNumChildComponents(); ++i)
        if (auto* slot = dynamic_cast<DraggableSlot*>(getChildComponent(i)))
            all.push_back(slot);
    std::vector<DraggableSlot*> ordered;
    for (const uint8_t value : mOrder)
    {
        // A slot that was taken is set to null in the list, hence the null test. If two children
        // share an index, the first one is used and the other stays out of mSlots.
        const auto found = std::find_if(all.begin(), all.end(), [value](DraggableSlot* inSlot)
                                        { return inSlot != nullptr && inSlot->GetSlotIndex() == value; });
        // A byte without a matching slot is skipped, so mSlots can be shorter than mOrder.
        if (found == all.end())
            continue;
        ordered.push_back(*found);
        *found = nullptr;
    }
    mSlots = std::move(ordered);
    ApplySlotOrder();
}

void DraggableSlotContainer::ApplySlotOrder()
{
    // Only the flex-order attribute changes, not the order of the child components. The layout is
    // updated once, after all slots have their new place.
    for (size_t i = 0; i < mSlots.size(); ++i)
        mSlots[i]->GetAttributes().GetAttribute("flex-order").setter(
            *mSlots[i], DeclarativeUI::AttributeValue(static_cast<int64_t>(i)));
    UpdateLayout();
}

// The dragged slot takes the target's place and the slots between shift by one. In A B C D, moving
// A onto C gives B C A D, and moving D onto B gives A D B C. Slots not listed here, such as those
// of another container, are ignored.
void DraggableSlotContainer::MoveSlot(DraggableSlot& inDragged, DraggableSlot& inTarget)
{
    if (&inDragged == &inTarget)
        return;
    const auto dragged = std::find(mSlots.begin(), mSlots.end(), &inDragged);
    const auto target = std::find(mSlots.begin(), mSlots.end(), &inTarget);
    if (dragged == mSlots.end() || target == mSlots.end())
        return;
    // The direction must be read before the erase, which invalidates the iterators; that is also
    // why the target is searched again afterwards.
    const bool before = dragged < target;
    mSlots.erase(dragged);
    auto at = std::find(mSlots.begin(), mSlots.end(), &inTarget);
    mSlots.insert(before ? at + 1 : at, &inDragged);
    ApplySlotOrder();
    // mOrder is rebuilt from the slots so that it matches what is shown before WriteOrder sends
    // it.
    mOrder.resize(mSlots.size());
    for (size_t i = 0; i < mSlots.size(); ++i)
        mOrder[i] = mSlots[i]->GetSlotIndex();
    // A move outside a drag is a gesture of its own.
    const bool own = !mGestureOpen;
    if (own)
        BeginGesture();
    WriteOrder();
    if (own)
        EndGesture();
}

void DraggableSlotContainer::WriteOrder()
{
    // Setting the parameters can call UpdateViewFromModel, which must not rebuild mOrder while it
    // is being sent.
    mWriting = true;
    try
    {
        SetParamData(mDataParamId, {mOrder.data(), static_cast<uint32_t>(mOrder.size())}, false);
        if (mFirstPositionParamId >= 0)
            for (size_t i = 0; i < mOrder.size() && i < mSlotCount; ++i)
            {
                // Positions are spread over 0 to 1: with four slots, position 2 becomes 2/3. A
                // single slot gets 0, which avoids a division by zero.
                const float value = mSlotCount > 1 ? static_cast<float>(i) / static_cast<float>(mSlotCount - 1) : 0.0f;
                // The data maps positions to slots, the position parameters map slots to
                // positions. For the order 2 0 1, the parameter of slot 2 gets 0, that of slot 0
                // gets 0.5 and that of slot 1 gets 1.
                if (DeclarativeUI::IParameterController* position =
                        FindParamController(mFirstPositionParamId + mOrder[i]))
                    position->SetValueFromGui(value, false);
            }
    }
    catch (...)
    {
        // If the flag stayed set after an exception, every later change of the parameter would be
        // ignored.
        mWriting = false;
        throw;
    }
    mWriting = false;
}

// Gathers the controllers a gesture covers, the order first and then the positions; ids without a
// controller are left out. BeginGesture and EndGesture both use it, so that what is begun is also
// ended.
std::vector<DeclarativeUI::IParameterController*> DraggableSlotContainer::Controllers() const
{
    std::vector<DeclarativeUI::IParameterController*> out;
    if (auto* data = FindParamController(mDataParamId))
        out.push_back(data);
    if (mFirstPositionParamId >= 0)
        for (size_t k = 0; k < mSlotCount; ++k)
            if (auto* position = FindParamController(mFirstPositionParamId + static_cast<int32_t>(k)))
                out.push_back(position);
    return out;
}

void DraggableSlotContainer::BeginGesture()
{
    if (mGestureOpen)
        return;
    mGestureOpen = true;
    WrapperLib::IUndoSystem* undo = mContext.mUndoSystem ? mContext.mUndoSystem() : nullptr;
    // A transaction already opened elsewhere is joined, not nested; mUndoOpen records whether this
    // container has one of its own to close.
    if (undo != nullptr && !undo->IsTransactionOpen())
    {
        undo->BeginTransaction("", false);
        mUndoOpen = true;
    }
    for (auto* controller : Controllers())
        controller->BeginGesture();
}

void DraggableSlotContainer::EndGesture()
{
    if (!mGestureOpen)
        return;
    mGestureOpen = false;
    // The controllers end their gestures before the transaction closes, the reverse of the order
    // in BeginGesture.
    for (auto* controller : Controllers())
        controller->EndGesture();
    if (mUndoOpen)
    {
        mUndoOpen = false;
        if (WrapperLib::IUndoSystem* undo = mContext.mUndoSystem ? mContext.mUndoSystem() : nullptr)
            undo->EndTransaction(false);
    }
}

void DraggableSlotContainer::StartSlotDrag(DraggableSlot& ioSlot)
{
    // The drag starts with an empty image; dragOperationStarted supplies the picture.
    startDragging(juce::var(juce::String()), &ioSlot, juce::ScaledImage(), false, nullptr);
}

void DraggableSlotContainer::dragOperationStarted(const juce::DragAndDropTarget::SourceDetails& inSource)
{
    auto* slot = dynamic_cast<DraggableSlot*>(inSource.sourceComponent.get());
    if (slot != nullptr)
    {
        BeginGesture();
        // The style component is visible only while the snapshot is taken. The slot itself is
        // hidden afterwards, since the picture must be drawn first.
        juce::Component* style = slot->GetDragStyle();
        if (style != nullptr)
            style->setVisible(true);
        // The snapshot is drawn at the display scale and labelled with it, so it keeps its logical
        // size: at scale 2, a slot of 100 by 50 gives 200 by 100 pixels.
        const float scale = slot->GetScaleFactor();
        // Index 0 is the mouse's drag; the toolkit's single-image setter assumes one exists.
        setDragImageForIndex(0, juce::ScaledImage(slot->createComponentSnapshot(slot->getLocalBounds(), true, scale),
                                                  static_cast<double>(scale)));
        if (style != nullptr)
            style->setVisible(false);
        slot->setVisible(false);
    }
    // All slots are buffered for the length of the drag; dragOperationEnded switches this off
    // again.
    for (DraggableSlot* each : mSlots)
    {
        each->SetBuffered(true);
        each->repaint();
    }
}

void DraggableSlotContainer::dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& inSource)
{
    if (auto* slot = dynamic_cast<DraggableSlot*>(inSource.sourceComponent.get()))
    {
        slot->setMouseCursor(juce::MouseCursor::NormalCursor);
        slot->setVisible(true);
        const auto found = std::find(mSlots.begin(), mSlots.end(), slot);
        // The gesture closes before the signal goes out, so listeners run after the writes of the
        // drag are complete. The signal carries the final position and is sent even when the slot
        // ended where it began.
        EndGesture();
        if (found != mSlots.end())
            mIndexChanged(static_cast<int>(found - mSlots.begin()));
    }
    for (DraggableSlot* each : mSlots)
    {
        each->SetBuffered(false);
        each->repaint();
    }
}

bool RegisterDraggableSlotWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    // Container and slot are registered together, and the result covers both.
    batch.Widget({"draggable_slot_container", {}, 0, &DraggableSlotContainer::Create});
    batch.Widget({"draggable_slot", {}, 0, &DraggableSlot::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
