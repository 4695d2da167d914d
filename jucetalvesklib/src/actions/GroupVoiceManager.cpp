/*
 * Lets voices share groups: a voice pairs an edit button with a combo box that shows the voice's
 * group, and one group at a time is the edited one. Create checks the node and adds the voices in
 * document order, which fixes their indices. An edit click, a menu choice, a change of the bound
 * parameter or the end of GUI loading sets mEditedGroup, and GroupChanged then updates the buttons
 * and sends the signal. Groups are numbered from 0 and valid ones lie below mVoiceCount, while the
 * menu shows and returns them one higher.
 */
#include "jucetalvesklib/src/actions/GroupVoiceManager.h"

#include <limits>
#include <set>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/SignalDispatcherVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/widgets/Combobox.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
std::unique_ptr<GroupVoiceManager> GroupVoiceManager::Create(const Node& inNode, const std::string& inTitle,
                                                             DeclarativeUI::SShared& ioShared,
                                                             IPresetManager* inPresetManager)
{
    if (inNode.first_attribute(SignalDispatcherVocabulary::kNbVoicesAttributeName.data(),
                               SignalDispatcherVocabulary::kNbVoicesAttributeName.size()) ==
        nullptr)
        THROW_EXCEPTION("Attribute (nb-voices) required not defined");
    const int32_t voices = XMLUtils::GetIntAttributeWithVariables(
        SignalDispatcherVocabulary::kNbVoicesAttributeName, &inNode, nullptr, 0,
        ExpressionVariables(ioShared.mDoubleConstants), std::numeric_limits<int32_t>::max());
    const auto parameters = DeclarativeUI::GetParametersAttributes(&inNode, inTitle, ioShared, "param");
    // The manager follows a single parameter, so the first id of a list is taken, and having none
    // is an error.
    const int32_t id = parameters.mIds.empty() ? parameters.mId : parameters.mIds.front();
    if (id == -1)
        THROW_EXCEPTION("Attribute (param) required not defined");
    // The manager is made before its children are read, since AddVoice registers it as their
    // listener. If a later child throws, its destructor detaches it from the voices added so far.
    auto manager =
        std::make_unique<GroupVoiceManager>(inTitle, voices, inPresetManager, ioShared.mControllerGenerator, id);
    if (const auto* prefix =
            inNode.first_attribute(SignalDispatcherVocabulary::kGroupPrefixAttributeName.data(),
                                   SignalDispatcherVocabulary::kGroupPrefixAttributeName.size()))
        manager->SetGroupPrefix(std::string(prefix->value(), prefix->value_size()));
    IterateChildNodes(
        &inNode, ioShared, "children",
        [&](Node& inChild)
        {
            // Resolves an attribute to a component name and its component; the name is returned
            // too because the cast errors below report it. A missing or null component throws
            // here.
            const auto find = [&](const char* inAttribute)
            {
                const std::string name =
                    ioShared.ExpandConstants(ioShared.GetRequiredAttribute(inAttribute, &inChild, nullptr, {}));
                const auto found = ioShared.mComponents.find(name);
                if (found == ioShared.mComponents.end() || found->second == nullptr)
                    THROW_EXCEPTION("Child component " << name << " not found for GroupVoiceManager " << inTitle);
                return std::make_pair(name, found->second);
            };
            const auto [groupName, group] = find("group_component");
            auto* selector = dynamic_cast<Combobox*>(group);
            if (selector == nullptr)
                THROW_EXCEPTION("Child component " << groupName << " should be a combobox for GroupVoiceManager "
                                                   << inTitle);
            const auto [editName, edit] = find("edit_component");
            auto* button = dynamic_cast<Button*>(edit);
            if (button == nullptr)
                THROW_EXCEPTION("Child component " << editName << " should be a button for GroupVoiceManager "
                                                   << inTitle);
            manager->AddVoice(button, selector);
        },
        0);
    return manager;
}

GroupVoiceManager::GroupVoiceManager(const std::string& inTitle, int32_t inVoices, IPresetManager* inPresetManager,
                                     DeclarativeUI::IParameterControllerGenerator* inGenerator, int32_t inParamId)
    : ISmartComponentListener(inTitle + "_Listener"), IViewControlled(inGenerator, inParamId, nullptr),
      mPresetManager(inPresetManager), mVoiceCount(inVoices), mParamId(inParamId)
{
    RegisterSignal(SignalDispatcherVocabulary::kCurrentEditedGroupChangedSignalName,
                   &mCurrentEditedGroupChanged);
    // This slot does the same as the end of GUI loading: it makes the group of the first voice the
    // edited one and sends the signal.
    RegisterSlot<void()>(SignalDispatcherVocabulary::kEditGroup1SlotName,
                         [this] { onAllGUILoaded(); });
}

GroupVoiceManager::~GroupVoiceManager()
{
    Forget();
}

// Detaches from the widgets, which can outlive this manager, and then drops the voices. Calling it
// with an empty list does nothing.
void GroupVoiceManager::Forget()
{
    for (const Voice& voice : mVoices)
    {
        if (voice.mEditButton != nullptr)
            voice.mEditButton->RemoveListener(this);
        if (voice.mGroupSelector != nullptr)
            voice.mGroupSelector->RemoveListener(this);
    }
    mVoices.clear();
}

void GroupVoiceManager::AddVoice(Button* inEditButton, Combobox* inGroupSelector)
{
    if (inEditButton != nullptr)
        inEditButton->AddListener(this);
    if (inGroupSelector != nullptr)
        inGroupSelector->AddListener(this);
    // The voice is stored before the limit is checked, so that Forget can still detach it after
    // the throw. With two voices allowed, the third call throws. A negative count is taken as 0,
    // since its conversion to size_t would give a huge limit.
    mVoices.push_back({static_cast<int32_t>(mVoices.size()), inEditButton, inGroupSelector});
    if (mVoices.size() > static_cast<size_t>(std::max(mVoiceCount, 0)))
        THROW_EXCEPTION("Too many children [" << mVoices.size() << "] for component " << GetListenerName()
                                              << "[Max=" << mVoiceCount << "]");
}

// Returns a group in 0 to mVoiceCount - 1, or 0 after logging when the voice or the displayed
// value is invalid. Callers can therefore use the result unchecked, but a voice with a bad
// selector counts as a member of group 0.
int32_t GroupVoiceManager::GetVoiceGroupIdx(int32_t inVoice)
{
    if (inVoice < 0 || inVoice >= mVoiceCount || static_cast<size_t>(inVoice) >= mVoices.size())
    {
        TLOG("parameters", eLogError, "GroupVoiceManager : Invalid Voice Idx : " << inVoice);
        return 0;
    }
    Combobox* selector = mVoices[static_cast<size_t>(inVoice)].mGroupSelector;
    const int32_t group = selector == nullptr ? -1 : selector->GetParamIdxDisplayed();
    if (group >= 0 && group < mVoiceCount)
        return group;
    TLOG("parameters", eLogError,
         "GroupVoiceManager : Invalid Value for GroupID recorded for combobox "
             << (selector == nullptr ? std::string() : selector->getName().toStdString()) << " : " << group);
    return 0;
}

// Several buttons can be on at once, one for each voice in the edited group. The selectors are
// read directly here, so one showing an invalid value matches no valid group instead of falling
// back to 0. The signal goes out last, when the buttons are up to date.
void GroupVoiceManager::GroupChanged()
{
    TLOG("gui", eLogNotice, "GroupVoiceManager : GroupChanged ");
    for (const Voice& voice : mVoices)
        if (voice.mEditButton != nullptr && voice.mGroupSelector != nullptr)
            voice.mEditButton->SetToggleState(voice.mGroupSelector->GetParamIdxDisplayed() == mEditedGroup);
    mCurrentEditedGroupChanged(mEditedGroup);
}

// One parameter is bound, so the id is not looked at. An unchanged group returns early and sends
// no signal; without a controller the group is 0.
void GroupVoiceManager::UpdateViewFromModel(int32_t)
{
    const auto* controller = FindParamController(mParamId);
    const int32_t group = controller == nullptr ? 0 : controller->GetCurrentItemIndex();
    if (group == mEditedGroup)
        return;
    mEditedGroup = group;
    GroupChanged();
}

// The first voice decides the edited group, and the signal is sent even when the group stays the
// same, so listeners get an initial value.
void GroupVoiceManager::onAllGUILoaded()
{
    if (!mVoices.empty())
        mEditedGroup = GetVoiceGroupIdx(0);
    GroupChanged();
}

// Lists the groups in use once and in ascending order: voices in groups 0, 0 and 2 give the items
// 1 and 3.
MenuModel GroupVoiceManager::BuildMenu()
{
    std::set<int32_t> used;
    for (size_t i = 0; i < mVoices.size(); ++i)
        used.insert(GetVoiceGroupIdx(static_cast<int32_t>(i)));
    MenuModel menu;
    menu.AddHeader("Assign To");
    for (int32_t group : used)
        menu.AddItem(group + 1, mGroupPrefix + std::to_string(group + 1));
    // A new group is offered while some group is unused. Its id lies just above the largest
    // possible group id: with 4 voices the groups use 1 to 4 and the new one 5.
    if (used.size() != static_cast<size_t>(mVoiceCount))
    {
        menu.AddSeparator();
        menu.AddItem(mVoiceCount + 1, "Create New group");
    }
    return menu;
}

// An edit button selects its voice's group for editing, and a group selector opens the assignment
// menu. Components are compared by address, and a click on anything else changes nothing.
void GroupVoiceManager::onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&)
{
    for (size_t i = 0; i < mVoices.size(); ++i)
    {
        const Voice& voice = mVoices[i];
        if (voice.mEditButton != nullptr && voice.mEditButton == &inComponent)
        {
            mEditedGroup = GetVoiceGroupIdx(static_cast<int32_t>(i));
            GroupChanged();
            // The list may have changed under a listener of the signal.
            if (i >= mVoices.size())
                return;
        }
        if (voice.mGroupSelector != nullptr && voice.mGroupSelector == &inComponent)
        {
            MenuModel menu = BuildMenu();
            menu.mTarget = voice.mGroupSelector;
            // The menu answers later: by then this manager may be gone with its builder while
            // the combo box lives on.
            ModalUi::ShowMenu(menu, *voice.mGroupSelector,
                              [this, i, alive = GetLifetimeToken(),
                               selector = juce::Component::SafePointer<Combobox>(voice.mGroupSelector)](int32_t inChosen)
                              {
                                  // The token is tested first, because no member may be touched
                                  // once the manager is gone. The safe pointer covers the case
                                  // where the combo box was deleted while the menu was open.
                                  if (alive.expired() || selector == nullptr)
                                      return;
                                  // The voice list is only ever emptied, on a deletion.
                                  if (i < mVoices.size() && mVoices[i].mGroupSelector == selector.getComponent())
                                      ApplyChoice(i, inChosen);
                              });
            return;
        }
    }
}

// Turns a menu id back into a group and moves the voice there. An id of 0 becomes -1 and stops at
// the check before the switch, so nothing is assigned.
void GroupVoiceManager::ApplyChoice(size_t inVoice, int32_t inChosenId)
{
    int32_t group = inChosenId - 1;
    if (group == mVoiceCount)
    {
        group = -1;
        // The groups in use are collected again, as they may have changed since the menu was
        // built. The lowest free one is taken: with 4 voices in groups 0, 0, 2 and 1 that is 3. If
        // none is free, group stays -1.
        std::set<int32_t> used;
        for (size_t i = 0; i < mVoices.size(); ++i)
            used.insert(GetVoiceGroupIdx(static_cast<int32_t>(i)));
        for (int32_t g = 0; g < mVoiceCount; ++g)
            if (used.count(g) == 0)
            {
                group = g;
                break;
            }
        TLOG("gui", eLogNotice, "Assign Voice " << inVoice << " to NEW group " << group);
        if (group >= 0 && mPresetManager != nullptr)
        {
            // A menu answer must not throw: a failed copy leaves the voice where it was.
            try
            {
                // The new group starts as a copy of the edited group, which need not be the group
                // the voice is leaving. The copy must come before mEditedGroup is overwritten
                // below.
                mPresetManager->CopyPresetChild(mEditedGroup, group);
            }
            catch (const std::exception& inError)
            {
                TLOG("gui", eLogError, "GroupVoiceManager : copy of group " << mEditedGroup << " into group " << group
                                                                            << " failed: " << inError.what());
                return;
            }
        }
    }
    else
        TLOG("gui", eLogNotice, "Assign Voice " << inVoice << " to group " << group);
    // The index is tested after the copy, so a voice list emptied in the meantime ends the
    // assignment here.
    if (group < 0 || inVoice >= mVoices.size() || mVoices[inVoice].mGroupSelector == nullptr)
        return;
    // The selector switches before GroupChanged, which compares the displayed groups with
    // mEditedGroup to set the buttons.
    mVoices[inVoice].mGroupSelector->SwitchToIdx(group);
    mEditedGroup = group;
    GroupChanged();
}

// Unlike Forget, this leaves out the component being deleted and detaches from the others. With
// the list empty, a menu answer still pending finds no voice and does nothing.
void GroupVoiceManager::OnDeleted(SmartComponent& inComponent)
{
    // Any watched component going away ends the management of all voices.
    for (const Voice& voice : mVoices)
    {
        if (voice.mEditButton != nullptr && voice.mEditButton != &inComponent)
            voice.mEditButton->RemoveListener(this);
        if (voice.mGroupSelector != nullptr && voice.mGroupSelector != &inComponent)
            voice.mGroupSelector->RemoveListener(this);
    }
    mVoices.clear();
}
} // namespace Talvesk::JuceTalveskLib
