/*
 * Reduces the enter and exit events of a component and its nested children to signals for the area
 * as a whole. For the mouse, a helper listener stores the newest event through Record, and a later
 * asynchronous Update compares it with the last reported state before calling the enter or exit
 * hook. For drags, a flag inside the drop target does the same filtering at once. Signals exist
 * only after CreateSignal has been asked for them by name, so emission goes through a null check.
 */
#include "jucetalvesklib/src/DeclarativeUI/Components/MouseGroups.h"

#include "constants/ComponentSignalSlotNames.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace Names = ComponentSignalSlotNames;

namespace
{
// Creates the signal the first time its name is asked for; later requests keep it, since the
// registry points at it.
template <typename Sig>
bool MakeOnce(Signals& ioOwner, const std::string& inName, std::string_view inSignalName,
              std::unique_ptr<Signal<Sig>>& ioSignal)
{
    // A true result means that the name matched, not that a signal was created, so the || chains
    // in CreateSignal stop at the right signal even on a repeated request.
    if (inName != inSignalName)
        return false;
    if (ioSignal == nullptr)
    {
        ioSignal = std::make_unique<Signal<Sig>>();
        ioOwner.RegisterSignal(inSignalName, ioSignal.get());
    }
    return true;
}

template <typename Sig, typename... A> void EmitIf(const std::unique_ptr<Signal<Sig>>& inSignal, A... inArgs)
{
    // A signal nobody asked for is still null here, and emitting it does nothing.
    if (inSignal)
        (*inSignal)(inArgs...);
}
} // namespace

MouseEnterGroup::MouseEnterGroup(SmartComponent& inOwner) : mOwner(inOwner), mHelper(*this)
{
    // The true flag also delivers events from all nested children. The owner must already be
    // constructed here; SmartComponentMouseGroup ensures that by listing SmartComponent as its
    // first base.
    mOwner.addMouseListener(&mHelper, true);
}

MouseEnterGroup::~MouseEnterGroup()
{
    // The owner outlives this base, so it can still be called here. Cancelling afterwards keeps a
    // posted update from reaching a destroyed group.
    mOwner.removeMouseListener(&mHelper);
    mHelper.cancelPendingUpdate();
}

void MouseEnterGroup::Record(const juce::MouseEvent& inEvent, bool inInside)
{
    mLatestInside = inInside;
    // The event is rebuilt in place because juce::MouseEvent has const members and cannot be
    // assigned.
    mLatestEvent.emplace(inEvent.getEventRelativeTo(&mOwner));
    // The updater posts once while an update is pending: events in between collapse.
    mHelper.triggerAsyncUpdate();
}

void MouseEnterGroup::Update()
{
    // Moving from a child to its parent records false and then true; if the update runs after
    // both, true equals the last reported true and nothing is sent.
    if (mLatestInside == mLastReportedInside || !mLatestEvent.has_value())
        return;
    mLastReportedInside = mLatestInside;
    if (mLatestInside)
        OnGroupMouseEnter(*mLatestEvent);
    else
        OnGroupMouseExit(*mLatestEvent);
}

SmartComponentMouseGroup::SmartComponentMouseGroup(const std::string& inName)
    : SmartComponent(inName), MouseEnterGroup(static_cast<SmartComponent&>(*this))
{
}

SmartComponentMouseGroup::~SmartComponentMouseGroup()
{
    mMouseEnterVoid.reset();
    mMouseExitVoid.reset();
    mMouseIsOverGroup.reset();
}

bool SmartComponentMouseGroup::CreateSignal(const std::string& inName)
{
    if (MakeOnce(*this, inName, Names::kMouseEnterVoidSignalName, mMouseEnterVoid) ||
        MakeOnce(*this, inName, Names::kMouseExitVoidSignalName, mMouseExitVoid) ||
        MakeOnce(*this, inName, Names::kMouseIsOverGroupSignalName, mMouseIsOverGroup))
        return true;
    return SmartComponent::CreateSignal(inName);
}

bool SmartComponentMouseGroup::CreateSlot(const std::string& inName)
{
    if (inName == Names::kDisableMouseEventsSlotName)
    {
        // Zero turns the group signals on; any other value turns them off.
        RegisterSlot<void(int)>(inName, [this](int inValue) { mGroupEventsEnabled = inValue == 0; });
        return true;
    }
    return SmartComponent::CreateSlot(inName);
}

void SmartComponentMouseGroup::InitAfterAllGUILoaded(SShared&)
{
    // Gives connected slots a starting state of "not over" before any mouse event arrives.
    EmitIf(mMouseIsOverGroup, 0);
}

void SmartComponentMouseGroup::OnGroupMouseEnter(const juce::MouseEvent&)
{
    // Update has already stored the new state, so an enter skipped here is not sent later when
    // events are enabled again.
    if (!mGroupEventsEnabled)
        return;
    EmitIf(mMouseEnterVoid);
    EmitIf(mMouseIsOverGroup, 1);
}

void SmartComponentMouseGroup::OnGroupMouseExit(const juce::MouseEvent&)
{
    if (!mGroupEventsEnabled)
        return;
    EmitIf(mMouseExitVoid);
    EmitIf(mMouseIsOverGroup, 0);
}

DropComponentMouseGroup::~DropComponentMouseGroup()
{
    mItemDragEnterVoid.reset();
    mItemDragExitVoid.reset();
    mItemDragIsOverGroup.reset();
}

bool DropComponentMouseGroup::CreateSignal(const std::string& inName)
{
    if (MakeOnce(*this, inName, Names::kItemDragEnterVoidSignalName, mItemDragEnterVoid) ||
        MakeOnce(*this, inName, Names::kItemDragExitVoidSignalName, mItemDragExitVoid) ||
        MakeOnce(*this, inName, Names::kItemDragIsOverGroupSignalName, mItemDragIsOverGroup))
        return true;
    return SmartComponent::CreateSignal(inName);
}

void DropComponentMouseGroup::InitAfterAllGUILoaded(SShared&)
{
    EmitIf(mItemDragIsOverGroup, 0);
}

void DropComponentMouseGroup::itemDragEnter(const SourceDetails&)
{
    // A repeated enter while the item is already inside emits nothing.
    if (mItemInside)
        return;
    mItemInside = true;
    EmitIf(mItemDragEnterVoid);
    EmitIf(mItemDragIsOverGroup, 1);
}

void DropComponentMouseGroup::itemDragExit(const SourceDetails& inDetails)
{
    // Exits reported inside a child carry its position; only the area's own exit counts.
    if (!mItemInside || inDetails.localPosition != juce::Point<int>())
        return;
    mItemInside = false;
    EmitIf(mItemDragExitVoid);
    EmitIf(mItemDragIsOverGroup, 0);
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
