/*
 * Keeps a group number per entry in that entry's parameter and mirrors it in borders, counters and
 * signals. Create resolves component names and parameter ids into entries, and the constructor
 * wires the slots and listens to the components. A click writes the parameter, while
 * UpdateViewFromModel takes a changed parameter back to the borders and recounts. The parameters
 * hold the real state; mCounters is derived from them and serves to tell when a group becomes
 * empty or gets its first member. Entry order matters, since mGroupChanged and the refresh slot
 * identify an entry by its index.
 */
#include "jucetalvesklib/src/actions/GroupDispatcher.h"

#include <algorithm>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/BlockGroupVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SmartComponent;

namespace
{
std::vector<int32_t> IdsOf(const std::vector<GroupEntry>& inEntries)
{
    std::vector<int32_t> ids;
    for (const GroupEntry& entry : inEntries)
        ids.push_back(entry.mParamId);
    return ids;
}

// Calls a setter only where the value differs, so repeating a refresh for an unchanged group
// leaves the border alone.
void SetStroke(SmartComponent& ioComponent, juce::Colour inColour, float inDash)
{
    StrokeDrawable& border = ioComponent.GetBorder();
    if (border.GetColour() != inColour)
        border.SetColour(inColour);
    if (border.GetDashLength() != inDash)
        border.SetDashLength(inDash);
}
} // namespace

// Numbers outside 0 to 4 get the colour of entry 0, so the table is never indexed out of bounds.
juce::uint32 GroupDispatcher::GroupColour(int32_t inGroup)
{
    const auto& colours = BlockGroupVocabulary::kGroupColours;
    return IsGroup(inGroup) ? colours[static_cast<size_t>(inGroup)] : colours[0];
}

std::unique_ptr<GroupDispatcher> GroupDispatcher::Create(const Node& inNode, const std::string& inTitle,
                                                         DeclarativeUI::SShared& ioShared)
{
    std::vector<GroupEntry> entries;
    IterateChildNodes(
        &inNode, ioShared, BlockGroupVocabulary::kNodeName,
        [&](Node& inChild)
        {
            std::string nodeName;
            if (const auto* name = inChild.first_attribute("name"))
                nodeName = ioShared.ExpandConstants(std::string(name->value(), name->value_size()));
            const auto parameters = DeclarativeUI::GetParametersAttributes(&inChild, inTitle, ioShared, "param");
            // An entry has one group parameter; when several ids are given, the first is taken.
            const int32_t id = parameters.mIds.empty() ? parameters.mId : parameters.mIds.front();
            if (id == -1)
                THROW_EXCEPTION("[Group Dispatcher] " << inTitle << " : The node " << nodeName
                                                      << " does not have a parameter ");
            GroupEntry entry{id, {}};
            IterateChildNodes(
                &inChild, ioShared, BlockGroupVocabulary::kGroupDispatcherComponentName,
                [&](Node& inComponent)
                {
                    const std::string name = ioShared.ExpandConstants(
                        ioShared.GetRequiredAttribute("name", &inComponent, nullptr, {}));
                    const auto found = ioShared.mComponents.find(name);
                    // A name that is registered with a null component is refused like an unknown
                    // one, so the entries built here hold no null pointers and the loops over them
                    // do not test for it.
                    if (found == ioShared.mComponents.end() || found->second == nullptr)
                        THROW_EXCEPTION("[Group Dispatcher] " << inTitle << " : Child component " << name
                                                              << " of node " << nodeName << " does not exist.");
                    entry.mComponents.push_back(found->second);
                },
                0);
            entries.push_back(std::move(entry));
        },
        0);
    // The dispatcher has to exist before the check below, because the controllers are looked up
    // through it. A parameter with 5 values covers groups 0 to 4 and passes, one with 6 throws,
    // and one without a controller is not checked.
    auto dispatcher = std::make_unique<GroupDispatcher>(inTitle, ioShared.mControllerGenerator, std::move(entries));
    // A group number is a counter index: a parameter with more than five values could not be one.
    for (const GroupEntry& entry : dispatcher->mEntries)
        if (const auto* controller = dispatcher->FindParamController(entry.mParamId))
            if (controller->GetItemCount() > kGroups + 1)
                THROW_EXCEPTION("[Group Dispatcher] " << inTitle << " : parameter " << entry.mParamId << " has "
                                                      << controller->GetItemCount() << " values, at most "
                                                      << kGroups + 1 << " are groups");
    return dispatcher;
}

// The base class is initialised before mEntries, so IdsOf still reads the full list before it is
// moved from.
GroupDispatcher::GroupDispatcher(const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                 std::vector<GroupEntry> inEntries)
    : ISmartComponentListener(inTitle), IViewControlled(inGenerator, IdsOf(inEntries), nullptr),
      mEntries(std::move(inEntries))
{
    RegisterSignal(BlockGroupVocabulary::kGroupChangedSignalName, &mGroupChanged);
    RegisterSignal(BlockGroupVocabulary::kSelectGroupSignalName, &mSelectGroup);
    RegisterSignal(BlockGroupVocabulary::kGroupIsNonEmptySignalName, &mGroupIsNonEmpty);
    RegisterSignal(BlockGroupVocabulary::kGroupIsEmptySignalName, &mGroupIsEmpty);
    RegisterSlot<void(int)>(BlockGroupVocabulary::kCurrentGroupNumberChangedSlotName,
                            [this](int inGroup) { SetCurrentGroup(inGroup); });
    RegisterSlot<void()>(BlockGroupVocabulary::kClearGroupSlotName,
                         [this] { ClearGroup(mCurrentGroup); });
    RegisterSlot<void(int)>(BlockGroupVocabulary::kClearGroupIntSlotName,
                            [this](int inGroup) { ClearGroup(inGroup); });
    RegisterSlot<void(int)>(BlockGroupVocabulary::kEditModeChangedSlotName,
                            [this](int inMode) { SetEditMode(inMode != 0); });
    // The argument is an entry index, not a parameter id. An index outside the list is ignored,
    // and a valid one repeats mGroupChanged without touching borders or counters.
    RegisterSlot<void(int)>(BlockGroupVocabulary::kRefreshGroupSlotName,
                            [this](int inEntry)
                            {
                                if (inEntry >= 0 && static_cast<size_t>(inEntry) < mEntries.size())
                                    mGroupChanged(inEntry, GroupOf(mEntries[static_cast<size_t>(inEntry)]));
                            });
    RegisterSlot<void()>(BlockGroupVocabulary::kRefreshEmptynessSlotName,
                         [this] { RecountGroups(); });
    for (const GroupEntry& entry : mEntries)
        for (SmartComponent* component : entry.mComponents)
            component->AddListener(this);
}

GroupDispatcher::~GroupDispatcher() = default;

// Reads the parameter afresh at each call. An entry without a controller counts as ungrouped, and
// the result is not range-checked, so callers test it before using it as a counter index.
int32_t GroupDispatcher::GroupOf(const GroupEntry& inEntry) const
{
    const auto* controller = FindParamController(inEntry.mParamId);
    return controller == nullptr ? 0 : controller->GetCurrentItemIndex();
}

void GroupDispatcher::WriteGroup(const GroupEntry& inEntry, int32_t inGroup)
{
    auto* controller = FindParamController(inEntry.mParamId);
    if (controller == nullptr)
        return;
    // The group is written as a normalised position among the values: with 5 values, group 3
    // becomes 3 / 4 = 0.75. A parameter with a single value would divide by zero and gets 0
    // instead.
    const int32_t last = controller->GetItemCount() - 1;
    controller->SetValueFromGui(last <= 0 ? 0.0f : static_cast<float>(inGroup) / static_cast<float>(last), true);
}

// Toggles the entry that owns the clicked component. With current group 2, an entry in group 1
// moves to 2, and a second click moves it to 0; with current group 0 a click can only ungroup. The
// component is matched by name, so one that shares its name with a member counts as that member.
void GroupDispatcher::onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&)
{
    const juce::String name = inComponent.getName();
    const auto entry = std::find_if(mEntries.begin(), mEntries.end(),
                                    [&](const GroupEntry& inEntry)
                                    {
                                        return std::any_of(inEntry.mComponents.begin(), inEntry.mComponents.end(),
                                                           [&](const SmartComponent* inMember)
                                                           { return inMember->getName() == name; });
                                    });
    if (entry == mEntries.end())
        return;
    const int32_t old = GroupOf(*entry);
    WriteGroup(*entry, old != mCurrentGroup ? mCurrentGroup : 0);
    // The group is read back rather than assumed, since without a controller nothing was written.
    // Both numbers must pass IsGroup before they index mCounters.
    const int32_t now = GroupOf(*entry);
    if (!IsGroup(now) || !IsGroup(old))
    {
        TLOG("gui", eLogError, "[Group Dispatcher] " << GetListenerName() << " : group " << old << " -> " << now
                                                     << " is not one of 0.." << kGroups);
        return;
    }
    if (mCounters[static_cast<size_t>(now)]++ == 0)
        mGroupIsNonEmpty(now);
    // Group 0 is not counted down, as being ungrouped is not a group that can become empty. The
    // test for a positive count keeps it from going below zero when no recount has filled the
    // counters yet.
    if (old >= 1 && mCounters[static_cast<size_t>(old)] > 0 && --mCounters[static_cast<size_t>(old)] == 0)
        mGroupIsEmpty(old);
}

// Repaints the first entry bound to this parameter and then announces the change. mGroupChanged
// goes out before the recount, so its listeners still find the earlier result in GetCount.
void GroupDispatcher::UpdateViewFromModel(int32_t inParamId)
{
    const auto entry = std::find_if(mEntries.begin(), mEntries.end(),
                                    [&](const GroupEntry& inEntry) { return inEntry.mParamId == inParamId; });
    if (entry == mEntries.end())
        return;
    const int32_t group = GroupOf(*entry);
    for (SmartComponent* component : entry->mComponents)
    {
        if (group != 0)
            SetStroke(*component, juce::Colour(GroupColour(group)), kGroupedDash);
        else
            SetStroke(*component, juce::Colour(mEditMode ? kUngroupedEditColour : kUngroupedColour), kUngroupedDash);
        component->RepaintPaintingBounds();
    }
    mGroupChanged(static_cast<int>(entry - mEntries.begin()), group);
    RecountGroups();
}

// Rebuilds the counts of groups 1 to 4 and then signals the state of all four, changed or not.
// Entries in groups 1, 1 and 3 give counts 2, 0, 1, 0, so 1 and 3 are reported non-empty, 2 and 4
// empty. Counting finishes before the first signal, so listeners see complete numbers. Counter 0
// is left as it is.
void GroupDispatcher::RecountGroups()
{
    std::fill(mCounters.begin() + 1, mCounters.end(), 0);
    for (const GroupEntry& entry : mEntries)
        if (const int32_t group = GroupOf(entry); group >= 1 && group <= kGroups)
            ++mCounters[static_cast<size_t>(group)];
    for (int32_t group = 1; group <= kGroups; ++group)
    {
        if (mCounters[static_cast<size_t>(group)] > 0)
            mGroupIsNonEmpty(group);
        else
            mGroupIsEmpty(group);
    }
}

void GroupDispatcher::RefreshAll()
{
    for (const GroupEntry& entry : mEntries)
    {
        const bool ungrouped = GroupOf(entry) == 0;
        for (SmartComponent* component : entry.mComponents)
        {
            component->setEnabled(mEditMode);
            // In edit mode the component takes the clicks itself and its children get none, so a
            // click assigns a group instead of operating a control. Outside edit mode it is the
            // reverse.
            component->setInterceptsMouseClicks(mEditMode, !mEditMode);
            StrokeDrawable& border = component->GetBorder();
            if (border.GetDashLength() != kGroupedDash)
                border.SetDashLength(kGroupedDash);
            // Grouped components keep the colour UpdateViewFromModel gave them; the ungrouped
            // colour depends on the edit mode and is therefore set again here.
            if (ungrouped)
                SetStroke(*component, juce::Colour(mEditMode ? kUngroupedEditColour : kUngroupedColour),
                          kUngroupedDash);
            component->RepaintPaintingBounds();
        }
    }
}

void GroupDispatcher::SetCurrentGroup(int32_t inGroup)
{
    if (!IsGroup(inGroup))
    {
        TLOG("gui", eLogError, "[Group Dispatcher] " << GetListenerName() << " : group " << inGroup
                                                     << " is not one of 0.." << kGroups);
        return;
    }
    // A refused number leaves the previous group current, so mCurrentGroup stays within 0 to 4.
    // Storing it also refreshes the components, which is how an edit mode switched on earlier
    // reaches them.
    mCurrentGroup = inGroup;
    RefreshAll();
}

// Switching off applies at once. Switching on only records the mode, and the components follow at
// the next RefreshAll, which SetCurrentGroup runs.
void GroupDispatcher::SetEditMode(bool inOn)
{
    mEditMode = inOn;
    if (!inOn)
        RefreshAll();
}

void GroupDispatcher::ClearGroup(int32_t inGroup)
{
    if (!IsGroup(inGroup))
    {
        TLOG("gui", eLogError, "[Group Dispatcher] " << GetListenerName() << " : group " << inGroup
                                                     << " is not one of 0.." << kGroups);
        return;
    }
    for (const GroupEntry& entry : mEntries)
        if (GroupOf(entry) == inGroup)
            WriteGroup(entry, 0);
    // The members have just been written to 0, so the counter is set directly. mCurrentGroup does
    // not change here; mSelectGroup passes 0 to whoever is connected.
    mCounters[static_cast<size_t>(inGroup)] = 0;
    mGroupIsEmpty(inGroup);
    mSelectGroup(0);
}

// The entry stays even when its last component is gone, so the indices of the other entries do not
// shift.
void GroupDispatcher::OnDeleted(SmartComponent& inComponent)
{
    for (GroupEntry& entry : mEntries)
        std::erase(entry.mComponents, &inComponent);
}
} // namespace Talvesk::JuceTalveskLib
