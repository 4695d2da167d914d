/*
 * Turns a mouse drag on a slot, or on one of the handle components it listens to, into a drag run
 * by the container, and turns the entry of another dragged slot into a move. Handles are known by
 * name from creation but looked up in UpdateAfterChildrenLoading. mDragging lets one press start
 * one drag: StartDrag sets it and the mouse release clears it. The order of the slots lives in the
 * container, so a slot without one neither starts a drag nor takes a move.
 */
#include "jucetalvesklib/src/widgets/patching/DraggableSlot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/widgets/patching/DraggableSlotContainer.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kSource = "jucetalvesklib/src/widgets/patching/DraggableSlot";
}

DraggableSlot::DraggableSlot(const std::string& inName, uint8_t inSlotIndex, std::vector<std::string> inHandleNames,
                             DeclarativeUI::SShared* inShared)
    : SmartComponentMouseGroup(inName), ISmartComponentListener(inName + "_Listener"), mSlotIndex(inSlotIndex),
      mShared(inShared), mHandleNames(std::move(inHandleNames))
{
}

DraggableSlot::~DraggableSlot()
{
    // Handles that died earlier were set to null by OnDeleted, so the remaining pointers can be
    // used; without this a handle would go on calling a destroyed listener.
    for (DeclarativeUI::SmartComponent* handle : mHandles)
        if (handle != nullptr)
            handle->RemoveListener(this);
}

std::unique_ptr<DeclarativeUI::SmartComponent> DraggableSlot::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    const auto* style = shared.GetStyleNode(&node);
    const auto numbers = shared.mDoubleConstants;
    constexpr double kNoMax = std::numeric_limits<double>::max();
    // The element must carry its own index; the style may only refine it.
    XMLUtils::GetRequiredDoubleAttribute("slot-index", &node, nullptr, numbers, ioRequest.mTitle, kNoMax);
    const double index = XMLUtils::GetRequiredDoubleAttribute("slot-index", &node, style, numbers, ioRequest.mTitle,
                                                              kNoMax);
    // Kept in one byte: 258 is slot 2.
    const double whole = std::isfinite(index) ? std::trunc(index) : 0.0;
    // Taking the remainder before the cast keeps huge values within int64_t. The mask wraps
    // negative ones: -1 becomes 255. An infinite or NaN index was already turned into 0.
    const auto wrapped = static_cast<uint8_t>(static_cast<int64_t>(std::fmod(whole, 256.0)) & 0xFF);
    std::vector<std::string> handles = shared.GetStringListAttribute("drag-handles", &node, nullptr, ",");
    if (style != nullptr)
    {
        // A non-empty list read with the style replaces the element's own list; the two are not
        // joined.
        std::vector<std::string> styled = shared.GetStringListAttribute("drag-handles", &node, style, ",");
        if (!styled.empty())
            handles = std::move(styled);
    }
    return std::make_unique<DraggableSlot>(ioRequest.mTitle, wrapped, std::move(handles), &shared);
}

void DraggableSlot::UpdateAfterChildrenLoading()
{
    // A repeated run first drops the old registrations, so a handle that is no longer found keeps
    // no link to this slot.
    for (DeclarativeUI::SmartComponent* handle : mHandles)
        if (handle != nullptr)
            handle->RemoveListener(this);
    mHandles.clear();
    for (const std::string& name : mHandleNames)
    {
        DeclarativeUI::SmartComponent* handle = nullptr;
        if (mShared != nullptr)
            if (const auto found = mShared->mComponents.find(name); found != mShared->mComponents.end())
                handle = found->second;
        // Handles found before the missing one are already in mHandles, so the destructor can
        // still unregister from them. With no shared data, every handle name counts as missing.
        if (handle == nullptr)
            throw CException("[DraggableSlot] component " + name + " not found", kSource, __LINE__);
        mHandles.push_back(handle);
        handle->AddListener(this);
    }
    // The style component is optional: a slot named A looks for A_Drag_and_Drop_Style.
    if (mShared != nullptr)
        if (const auto found = mShared->mComponents.find(getName().toStdString() + "_Drag_and_Drop_Style");
            found != mShared->mComponents.end())
            mDragStyle = found->second;
}

bool DraggableSlot::isInterestedInDragSource(const SourceDetails& inSource)
{
    return dynamic_cast<DraggableSlot*>(inSource.sourceComponent.get()) != nullptr;
}

void DraggableSlot::itemDragEnter(const SourceDetails& inSource)
{
    // The move happens on entry, while the button is still down, which is why itemDropped has
    // nothing left to do.
    auto* source = dynamic_cast<DraggableSlot*>(inSource.sourceComponent.get());
    if (source != nullptr && mContainer != nullptr)
        mContainer->MoveSlot(*source, *this);
}

void DraggableSlot::StartDrag()
{
    // Drag events keep coming while the mouse moves; the flag lets only the first one start a
    // drag.
    if (mDragging || mContainer == nullptr)
        return;
    mDragging = true;
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    mContainer->StartSlotDrag(*this);
}

void DraggableSlot::mouseDrag(const juce::MouseEvent&)
{
    // A slot with handles is dragged by them alone, not by the rest of its surface.
    if (mHandles.empty())
        StartDrag();
}

void DraggableSlot::mouseUp(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    mDragging = false;
}

bool DraggableSlot::IsHandle(const DeclarativeUI::SmartComponent& inSource) const
{
    return std::find(mHandles.begin(), mHandles.end(), &inSource) != mHandles.end();
}

void DraggableSlot::OnMouseEnter(DeclarativeUI::SmartComponent& inSource, const juce::MouseEvent&)
{
    if (IsHandle(inSource))
        inSource.setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}

void DraggableSlot::OnMouseExit(DeclarativeUI::SmartComponent& inSource, const juce::MouseEvent&)
{
    if (IsHandle(inSource))
        inSource.setMouseCursor(juce::MouseCursor::NormalCursor);
}

void DraggableSlot::OnMouseDrag(DeclarativeUI::SmartComponent& inSource, const juce::MouseEvent&)
{
    if (!IsHandle(inSource))
        return;
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    StartDrag();
}

void DraggableSlot::OnMouseUp(DeclarativeUI::SmartComponent&, const juce::MouseEvent&)
{
    // The release goes to the component that was pressed, so a drag begun on a handle ends here
    // and not in mouseUp. If the flag stayed set, StartDrag would refuse the next drag.
    setMouseCursor(juce::MouseCursor::NormalCursor);
    mDragging = false;
}

void DraggableSlot::OnDeleted(DeclarativeUI::SmartComponent& inSource)
{
    // The entry becomes null and is not erased, so mHandles stays non-empty and a slot that lost
    // its handles does not become draggable by its whole surface.
    std::replace(mHandles.begin(), mHandles.end(), &inSource, static_cast<DeclarativeUI::SmartComponent*>(nullptr));
}
} // namespace Talvesk::JuceTalveskLib
