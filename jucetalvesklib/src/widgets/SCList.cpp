/*
 * Keeps a selection over the list's item children and reports the active item through the
 * SCList_LastActive signal. Items are found by name after the children load; clicks on them, held
 * keys and the update slot then lead to SetActive, ClearSelection or Toggle, which share mSelected
 * and mActiveIndex. Geometry takes a separate path: with fit-on-child-resize on, the resize of an
 * item restacks the list from that item down and sets the list's own height. Both paths index into
 * mItems, whose raw pointers are dropped as soon as a followed component is deleted.
 */
#include "jucetalvesklib/src/widgets/SCList.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "basictools/log/CLog.h"
#include "constants/ComponentSignalSlotNames.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/DynaList.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// The stored type is compared before the cast because the cast result is dereferenced without a
// further test. A name that is not registered, or that has another signature, emits nothing.
void EmitSize(DeclarativeUI::Signals& ioOwner, std::string_view inName, int inValue)
{
    DeclarativeUI::SignalSlotEntry entry;
    if (ioOwner.GetSignal(std::string(inName), entry) && entry.mType == DeclarativeUI::e_void_int)
        (*boost::any_cast<DeclarativeUI::Signal<void(int)>*>(entry.mValue))(inValue);
}
} // namespace

SCList::SCList(const std::string& inName) : SmartComponent(inName), ISmartComponentListener(inName + "_Listener")
{
    setWantsKeyboardFocus(true);
    mLastActive = std::make_unique<DeclarativeUI::Signal<void(const std::string&, int)>>();
    mCleanItem = std::make_unique<DeclarativeUI::Signal<void(const std::string&, int)>>();
    // The registry receives raw pointers while the two unique_ptr members keep ownership.
    RegisterSignal("SCList_LastActive", mLastActive.get());
    RegisterSignal("SCList_CleanItem", mCleanItem.get());
    RegisterSlot<void(int)>("SCList_UpdateLastActive",
                            [this](int inIndex)
                            {
                                GuardUi("SCList SCList_UpdateLastActive",
                                        [&]
                                        {
                                            // SetActive adds to mSelected without removing
                                            // anything, so the old selection has to go first if
                                            // one item is to remain. The update is itself
                                            // announced on SCList_LastActive.
                                            ClearSelection();
                                            SetActive(inIndex, true);
                                        });
                            });
}

SCList::~SCList()
{
    Forget();
}

void SCList::Forget()
{
    // The loop walks its own copy, so it does not depend on what RemoveListener does to the
    // followed list.
    const auto followed = GetFollowedComponents();
    for (DeclarativeUI::SmartComponent* component : followed)
        component->RemoveListener(this);
    mCleanChildren.clear();
}

std::unique_ptr<DeclarativeUI::SmartComponent> SCList::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto* node = &ioRequest.mNode;
    auto list = std::make_unique<SCList>(ioRequest.mTitle);
    list->SetFitOnChildResize(XMLUtils::GetBoolAttribute("fit-on-child-resize", node, nullptr, false));
    list->SetAllowEmptySelection(XMLUtils::GetBoolAttribute("allow-empty-selection", node, nullptr, true));
    list->SetAllowMultipleSelection(XMLUtils::GetBoolAttribute("allow-multiple-selection", node, nullptr, true));
    // False, the default, gives order mode 1, where an item toggled on becomes the active one.
    // True gives mode 0, where the active index stays put.
    list->SetMultiSelectOrder(XMLUtils::GetBoolAttribute("multi-select-order", node, nullptr, false));
    if (const auto* colour = node->first_attribute("active-color"))
        list->SetActiveColour(AColour::GetColourFromAttribute(colour, shared));
    return list;
}

void SCList::SetActiveColour(juce::Colour inColour)
{
    // Transparent black means "leave the items' colours alone".
    mActiveColour = inColour;
    // The test covers alpha and colour channels together, so a fully transparent colour with some
    // red, green or blue in it still counts as set.
    mHasActiveColour = inColour.getARGB() != 0;
}

void SCList::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const std::string base = getName().toStdString() + "_Item_";
    // Numbering starts at 1 while mItems starts at 0, so "_Item_3" becomes index 2. The first gap
    // ends the search: with items 1, 2 and 4 present, two are taken.
    for (int n = 1;; ++n)
    {
        DeclarativeUI::SmartComponent* item = GetChild(base + std::to_string(n), false);
        if (item == nullptr)
            break;
        mItems.push_back({true, item, false});
        ++mVisibleItemCount;
        item->AddListener(this);
        if (DeclarativeUI::SmartComponent* clean = item->GetChild(item->getName().toStdString() + "_Clean", false))
        {
            // The list listens to the clean child as well, because its click has to arrive in
            // onSmartComponentClicked with that child as the sender.
            clean->AddListener(this);
            mCleanChildren.push_back(clean);
        }
    }
}

bool SCList::IsSelected(int inIndex) const
{
    return std::find(mSelected.begin(), mSelected.end(), inIndex) != mSelected.end();
}

void SCList::SetActive(int inIndex, bool inNotify)
{
    const int count = static_cast<int>(mItems.size());
    if (mHasActiveColour && inIndex >= 0 && inIndex < count && mItems[static_cast<size_t>(inIndex)].mItem != nullptr)
    {
        DeclarativeUI::SmartComponent& item = *mItems[static_cast<size_t>(inIndex)].mItem;
        // The resting colour is learned from the first item to be activated and must be read
        // before the active colour is painted over it. RestoreColour later gives this one colour
        // to every item it resets.
        if (mInactiveColour.getARGB() == 0)
            mInactiveColour = std::as_const(item).GetBackground().GetColour();
        item.SetBackgroundColour(mActiveColour);
        item.repaint();
    }
    // Out-of-range requests are pulled in: 7 in a list of five gives 4. For an empty list both
    // limits are -1, so the active index stays at "none".
    mActiveIndex = std::clamp(inIndex, -1, count - 1);
    // Each index is held once.
    if (!IsSelected(mActiveIndex))
        mSelected.push_back(mActiveIndex);
    if (inNotify)
        EmitLastActive();
}

void SCList::EmitLastActive()
{
    Emit(mLastActive, getName().toStdString(), mActiveIndex);
}

void SCList::RestoreColour(int inIndex)
{
    if (!mHasActiveColour || inIndex < 0 || inIndex >= static_cast<int>(mItems.size()))
        return;
    if (DeclarativeUI::SmartComponent* item = mItems[static_cast<size_t>(inIndex)].mItem)
    {
        item->SetBackgroundColour(mInactiveColour);
        item->repaint();
    }
}

// Emits nothing; callers that want listeners told follow it with a notifying SetActive or
// EmitLastActive. Colours are restored before the indices that name the items are dropped.
void SCList::ClearSelection()
{
    for (int index : mSelected)
        RestoreColour(index);
    mSelected.clear();
    mActiveIndex = -1;
}

void SCList::Toggle(int inIndex)
{
    if (IsSelected(inIndex))
    {
        // With empty selection disallowed, toggling off the last selected item does nothing and
        // sends no signal.
        if (mSelected.size() == 1 && !mAllowEmptySelection)
            return;
        RestoreColour(inIndex);
        mSelected.erase(std::remove(mSelected.begin(), mSelected.end(), inIndex), mSelected.end());
        // In order mode 1 the newest remaining entry becomes active. With {2, 4, 1} selected and 1
        // active, removing 1 leaves {2, 4} and makes 4 active. In mode 0 the active index moves
        // just when the active item itself was removed.
        if (mSelected.empty())
            ClearSelection();
        else if (inIndex == mActiveIndex || mSelectionOrderMode == 1)
            mActiveIndex = mSelected.back();
        EmitLastActive();
        return;
    }
    if (mSelectionOrderMode == 1)
        SetActive(inIndex, true);
    else
    {
        mSelected.push_back(inIndex);
        EmitLastActive();
    }
}

void SCList::ClickItem(int inIndex, juce::ModifierKeys inModifiers)
{
    // Both modifiers need multiple selection to be allowed, otherwise they act as a plain click.
    // So does Shift while no item is active, since a range needs an anchor.
    if (inModifiers.isCtrlDown() && mAllowMultipleSelection)
        Toggle(inIndex);
    else if (inModifiers.isShiftDown() && mAllowMultipleSelection && mActiveIndex >= 0)
    {
        // ClearSelection resets mActiveIndex to -1, so the anchor has to be saved before it runs.
        const int anchor = mActiveIndex;
        ClearSelection();
        for (int j = std::min(inIndex, anchor); j <= std::max(inIndex, anchor); ++j)
            if (j != anchor)
                SetActive(j, false);
        // Activating the anchor last keeps it active and sends one signal for the whole range.
        // With anchor 2, a Shift-click on 5 selects 3, 4, 5 and 2; a further one on 0 again ranges
        // from 2.
        SetActive(anchor, true);
    }
    else
    {
        ClearSelection();
        SetActive(inIndex, true);
    }
}

void SCList::onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    GuardUi("SCList click",
            [&]
            {
                for (size_t i = 0; i < mItems.size(); ++i)
                {
                    DeclarativeUI::SmartComponent* item = mItems[i].mItem;
                    if (item == nullptr)
                        continue;
                    if (item->GetChild(item->getName().toStdString() + "_Clean", false) == &inComponent)
                    {
                        // A clean click reports the zero-based index and leaves the selection
                        // alone. Returning at once also means mItems is not read again after the
                        // connected slots have run.
                        Emit(mCleanItem, getName().toStdString(), static_cast<int>(i));
                        return;
                    }
                    if (item == &inComponent)
                    {
                        ClickItem(static_cast<int>(i), inEvent.mods);
                        return;
                    }
                }
            });
}

void SCList::MoveByKey(Key inKey)
{
    const int n = std::min(static_cast<int>(mItems.size()), mVisibleItemCount);
    // A page is a tenth of the reachable items, rounded up: 25 items give a step of 3, and a list
    // with one item still gives 1.
    const int step = static_cast<int>(std::ceil(n * 0.1));
    const int old = mActiveIndex;
    const char* text = "";
    // Targets are held between 0 and n - 1 without wrapping. With nothing active, old is -1, so
    // both Up and Down land on the first item.
    int target = 0;
    switch (inKey)
    {
        case Key::Up:
            text = "Upkey pressed on SCList ";
            target = std::max(old - 1, 0);
            break;
        case Key::Down:
            text = "Downkey pressed on SCList ";
            target = std::min(old + 1, n - 1);
            break;
        case Key::PageUp:
            text = "pageUpKey pressed on SCList ";
            target = std::max(old - step, 0);
            break;
        case Key::PageDown:
            text = "pageDownKey pressed on SCList ";
            target = std::min(old + step, n - 1);
            break;
    }
    // Every move clears the previous selection, so only the new item stays lit.
    ClearSelection();
    SetActive(target, true);
    TLOG("gui", eLogNotice, text << getName().toStdString() << ", current idx = " << mActiveIndex);
}

// The keys are polled, so inIsKeyDown matters just to the base class, which is asked when no bound
// key is down. If several are held, the first in the table wins and there is one move per call.
bool SCList::keyStateChanged(bool inIsKeyDown)
{
    bool used = false;
    GuardUi("SCList key",
            [&]
            {
                struct Binding
                {
                    int mCode;
                    Key mKey;
                };
                const Binding bindings[] = {{juce::KeyPress::upKey, Key::Up},
                                            {juce::KeyPress::downKey, Key::Down},
                                            {juce::KeyPress::pageUpKey, Key::PageUp},
                                            {juce::KeyPress::pageDownKey, Key::PageDown}};
                for (const Binding& binding : bindings)
                    if (juce::KeyPress::isKeyCurrentlyDown(binding.mCode))
                    {
                        MoveByKey(binding.mKey);
                        used = true;
                        return;
                    }
            });
    return used || SmartComponent::keyStateChanged(inIsKeyDown);
}

void SCList::ReorganizeToFit(int inStart)
{
    if (mReorganizing || inStart < 0)
        return;
    // OnResized returns at once while this flag is set, so bounds changed during the stacking
    // cannot start another restack.
    mReorganizing = true;
    mVisibleItemCount = 0;
    GuardUi("SCList ReorganizeToFit",
            [&]
            {
                const int count = static_cast<int>(mItems.size());
                int y = 0;
                if (inStart >= 1)
                {
                    // Stacking continues from the bottom edge of the item before inStart, so that
                    // item must exist. An inStart equal to the count is accepted and merely refits
                    // the list's height.
                    if (inStart - 1 >= count || mItems[static_cast<size_t>(inStart - 1)].mItem == nullptr)
                        throw std::out_of_range("SCList: ReorganizeToFit called with invalid index " +
                                                std::to_string(inStart) + " (size = " + std::to_string(count) +
                                                ")");
                    y = mItems[static_cast<size_t>(inStart - 1)].mItem->getBottom();
                }
                for (int i = inStart; i < count; ++i)
                {
                    const Item& record = mItems[static_cast<size_t>(i)];
                    // Hidden items take no space. Heights of 20, 30 (hidden) and 40 put the third
                    // item at y = 20 and make the list 60 high.
                    if (!record.mValid || record.mItem == nullptr || !record.mItem->isVisible())
                        continue;
                    ++mVisibleItemCount;
                    DeclarativeUI::SmartComponent& item = *record.mItem;
                    if (item.getY() != y)
                        item.setBounds(item.getX(), y, item.getWidth(), item.getHeight());
                    y = item.getBottom();
                }
                setBounds(getX(), getY(), getWidth(), y);
            });
    mReorganizing = false;
}

void SCList::OnResized(DeclarativeUI::SmartComponent& inComponent)
{
    if (!mFitOnChildResize || mReorganizing)
        return;
    // Clean children are followed too, but they are not in mItems, so their resizes fall through
    // without effect.
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].mItem == &inComponent)
        {
            ReorganizeToFit(static_cast<int>(i));
            return;
        }
}

void SCList::LayoutChildren()
{
    if (!mFitOnChildResize)
    {
        SmartComponent::LayoutChildren();
        return;
    }
    // Items take the list's width but keep their own position and height, because the vertical
    // stacking belongs to ReorganizeToFit.
    for (const Item& record : mItems)
        if (record.mItem != nullptr)
            record.mItem->setBounds(record.mItem->getX(), record.mItem->getY(), getWidth(),
                                    record.mItem->getHeight());
    UpdateDrawableBounds();
    EmitSize(*this, ComponentSignalSlotNames::kHeightChangedSignalName, getHeight());
    EmitSize(*this, ComponentSignalSlotNames::kWidthChangedSignalName, getWidth());
}

bool SCList::CanChangeVisibility(DeclarativeUI::SmartComponent& inComponent, bool inVisible)
{
    // The count is adjusted ahead of the change, which is why the current visibility is compared
    // first: a request for the state an item already has must not count twice. Returning true
    // means the list does not veto.
    for (const Item& record : mItems)
        if (record.mItem == &inComponent && inComponent.isVisible() != inVisible)
            mVisibleItemCount += inVisible ? 1 : -1;
    return true;
}

void SCList::OnDeleted(DeclarativeUI::SmartComponent&)
{
    // The records hold raw pointers, so the deletion of one followed component drops them all. The
    // selection goes too, since its indices refer to mItems.
    mItems.clear();
    mSelected.clear();
    mCleanChildren.clear();
}

bool RegisterListWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"sclist", {}, 0, &SCList::Create});
    batch.Widget({"dynalist", {}, 0, &DynaList::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
