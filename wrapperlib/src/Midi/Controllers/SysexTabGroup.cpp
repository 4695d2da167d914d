/*
 * Keeps one button of a group active and swaps the components that belong to the buttons' tabs.
 * SetAttributes looks up the buttons and components by name, so they must be registered in
 * SysexShared beforehand, and connects the buttons' toggle signals to SetState.
 * OnAllComponentsBuilt then selects the default tab. Button presses and slots go through SetState
 * too, which compares the request with mCurrent, switches buttons and components, and reports the
 * result by signals.
 */
#include "wrapperlib/src/Midi/Controllers/SysexTabGroup.h"

#include <algorithm>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "wrapperlib/src/Midi/Controllers/SysexButton.h"
#include "wrapperlib/src/Midi/Controllers/SysexGuard.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"

namespace Talvesk::WrapperLib
{
namespace
{
std::string RequiredResolved(const rapidxml::xml_node<char>& inNode, const char* inName,
                             const SysexShared& inShared)
{
    // Only a missing attribute throws. The tag name in the message is built with its size, because
    // rapidxml names need not be zero-terminated.
    const std::optional<std::string> text = SysexAttributes::Resolved(inNode, inName, inShared);
    if (!text)
        THROW_EXCEPTION(std::string(inNode.name(), inNode.name_size())
                        << ": Attribute (" << inName << ") required not defined");
    return *text;
}

void SetComponentVisible(SysexComponent& ioComponent, bool inVisible)
{
    if (ioComponent.IsVisible() != inVisible)
        ioComponent.SetVisible(inVisible);
}
} // namespace

SysexTabGroup::SysexTabGroup(std::string inTitle) : ISysexAction(std::move(inTitle))
{
    RegisterSignal<void(int)>("StateChanged", &mStateChanged);
    // Wraps a slot body so that its errors are logged under the slot's name. inSlot is kept as a
    // pointer and must outlive the slot, which the string literals passed here do.
    const auto guarded = [this](const char* inSlot, auto inBody)
    { return [this, inSlot, inBody] { GuardedCall(GetName(), inSlot, inBody); }; };
    RegisterSlot<void()>("Prev", guarded("Prev",
                                         [this]
                                         {
                                             // Stops at the first tab instead of wrapping round.
                                             // With no active tab (-1) the request becomes -2, a
                                             // huge unsigned value that SetState refuses.
                                             if (mCurrent != 0)
                                                 SetState(static_cast<uint64_t>(mCurrent - 1),
                                                          false, true);
                                         }));
    RegisterSlot<void()>("Next", guarded("Next",
                                         [this]
                                         {
                                             // Stops at the last tab: with three buttons and
                                             // mCurrent 2, 3 < 3 is false. From -1 it selects
                                             // index 0, if there is a button.
                                             if (static_cast<uint64_t>(mCurrent + 1) <
                                                 mButtons.size())
                                                 SetState(static_cast<uint64_t>(mCurrent + 1),
                                                          false, true);
                                         }));
    RegisterSlot<void(int)>("SetActive", [this](int inIndex)
                            {
                                GuardedCall(GetName(), "SetActive",
                                            [&]
                                            {
                                                // A negative index becomes a huge unsigned value, so
                                                // the range check in SetState covers it: -2 turns
                                                // into 2^64 - 2.
                                                SetState(static_cast<uint64_t>(
                                                             static_cast<int64_t>(inIndex)),
                                                         false, true);
                                            });
                            });
    RegisterSlot<void()>("Reset", guarded("Reset",
                                          [this] {
                                              // Goes back as an ordinary switch from the current
                                              // tab, not with the exclusive pass used at startup.
                                              SetState(static_cast<uint64_t>(mDefaultIndex), false,
                                                       true);
                                          }));
}

SysexTabGroup::~SysexTabGroup() = default;

void SysexTabGroup::SetAttributes(const rapidxml::xml_node<char>& inNode, SysexShared& ioShared)
{
    if (const std::optional<uint64_t> allOff =
            SysexAttributes::Unsigned(inNode, "all-off-idx", ioShared))
        mAllOffIndex = static_cast<int64_t>(*allOff);
    for (const auto* child = inNode.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        // Tags are compared as texts: a tag whose hash matches a listed tag is still unknown.
        const std::string tag(child->name(), child->name_size());
        if (tag == "default")
        {
            const std::optional<int64_t> index = SysexAttributes::Integer(*child, "index", ioShared);
            if (!index)
                THROW_EXCEPTION("default: Attribute (index) required not defined");
            // The limit is the largest 32-bit int, as StateChanged carries the index as an int.
            // Whether a button exists at this index is checked only in SetState, since
            // "controller" tags may still follow.
            if (*index > 2147483647)
                THROW_EXCEPTION("default: index out of range: " << *index);
            mDefaultIndex = *index;
        }
        else if (tag == "controller")
            ParseControllerChild(*child, ioShared);
        else
            TLOG("controllers", eLogError, ": Unknown tag " << tag << " in tab_group " << GetName());
    }
}

void SysexTabGroup::ParseControllerChild(const rapidxml::xml_node<char>& inNode,
                                         SysexShared& ioShared)
{
    const std::string name = RequiredResolved(inNode, "control", ioShared);
    // The position this button takes in mButtons further down. The handlers capture it now, so
    // nothing may be added to mButtons in between.
    const size_t index = mButtons.size();
    std::string slotName = name;
    // Only the control name is changed: control "Bank A" gives the slot "SetActive_Bank_A", while
    // a title "Bank A" gives "SetActive_Bank A".
    std::replace(slotName.begin(), slotName.end(), ' ', '_');
    const auto activate = [this, index]
    { GuardedCall(GetName(), "SetActive_", [&] { SetState(index, false, true); }); };
    RegisterSlot<void()>("SetActive_" + slotName, activate);
    if (const auto title = SysexAttributes::Resolved(inNode, "title", ioShared))
        RegisterSlot<void()>("SetActive_" + *title, activate);

    SysexComponent* component = ioShared.FindComponent(name);
    if (component == nullptr)
        THROW_EXCEPTION("[SYXML] Cannot find reference to component named " << name << " in XML");
    auto* button = dynamic_cast<SysexButton*>(component);
    if (button == nullptr)
        THROW_EXCEPTION("[SYXML] Cannot point non-button component '"
                        << name << "' to tab group '" << GetName() << "'");
    // The button is turned off before the handlers below are connected, so they do not react to
    // this reset.
    button->SetToggle(false, true);
    mButtonConnections.emplace_back(button->ToggleOnSignal().connect(
        [this, index]
        {
            TLOG("controllers", eLogNotice, ": controller button pressed => index=" << index);
            SetState(index, false, true);
        }));
    mButtonConnections.emplace_back(button->ToggleOffSignal().connect(
        [this, index, button]
        {
            // An off signal from a button that is not current is the result of a switch and is
            // ignored. If the active button is turned off, the group moves to the all-off tab, or
            // without one turns the button on again without notifying, so that a tab stays active.
            if (mCurrent != static_cast<int64_t>(index))
                return;
            if (mAllOffIndex != -1)
                SetState(static_cast<uint64_t>(mAllOffIndex), false, true);
            else
                button->SetToggle(true, false);
        }));
    mButtons.push_back(button);

    Tab tab;
    for (const auto* child = inNode.first_node("component"); child != nullptr;
         child = child->next_sibling("component"))
    {
        const std::string member = RequiredResolved(*child, "name", ioShared);
        SysexComponent* shown = ioShared.FindComponent(member);
        if (shown == nullptr)
            THROW_EXCEPTION("[SYXML] Cannot find component named " << member << " in tab_group "
                                                                   << GetName());
        // A set, so a component named twice within a tab is kept once.
        tab.mComponents.insert(shown);
    }
    // Tabs are keyed by button: if a button is listed again, its first component list stays and
    // the later one is dropped.
    if (mTabs.count(button) == 0)
    {
        // The signal lives on the heap, so the pointer given to RegisterSignal stays valid when
        // the tab is moved into mTabs.
        tab.mActivated = std::make_unique<JuceTalveskLib::DeclarativeUI::Signal<void(int)>>();
        RegisterSignal<void(int)>("Activated_" + std::to_string(index), tab.mActivated.get());
        mTabs.emplace(button, std::move(tab));
    }
}

// Does nothing if the tab is already current, and only logs if the index has no button; mCurrent
// is unchanged in both cases. inNotify applies just to the new button's toggle, while the
// Activated_ and StateChanged signals are sent regardless.
void SysexTabGroup::SetState(uint64_t inIndex, bool inExclusive, bool inNotify)
{
    if (static_cast<int64_t>(inIndex) == mCurrent)
        return;
    if (inIndex >= mButtons.size())
    {
        TLOG("controllers", eLogError,
             GetName() << " - Trying to set a state that doesn't exists : " << inIndex);
        return;
    }
    const int64_t old = mCurrent;
    // Must change before any button is toggled, because toggle signals can call back into this
    // group. The new button's on signal then finds its index already current and returns, and the
    // old button's off signal is ignored. Set later, that off signal would select the all-off tab
    // or turn the old button on again.
    mCurrent = static_cast<int64_t>(inIndex);
    TLOG("controllers", eLogDebug,
         ": Set state [" << static_cast<uint64_t>(old) << " => " << inIndex << "]");
    Tab& current = TabOf(inIndex);
    std::set<SysexComponent*> toShow;
    if (inExclusive)
    {
        for (size_t i = 0; i < mButtons.size(); ++i)
        {
            if (i == inIndex)
                continue;
            // The exclusive pass does not depend on a previous tab: the other buttons are turned
            // off whatever their state, and their Activated_ signals are sent with 0.
            mButtons[i]->SetToggle(false, true);
            Tab& other = TabOf(i);
            for (SysexComponent* component : other.mComponents)
                if (component->IsVisible())
                    component->SetVisible(false);
            if (other.mActivated)
                (*other.mActivated)(0);
        }
    }
    else if (old != -1)
    {
        // Only the difference between the tabs is touched. Going from {A, B} to {B, C} hides A and
        // shows C, while B gets no visibility change and so no extra signals or redraw.
        Tab& previous = TabOf(static_cast<size_t>(old));
        std::set<SysexComponent*> toHide;
        for (SysexComponent* component : previous.mComponents)
            if (current.mComponents.count(component) == 0)
                toHide.insert(component);
        for (SysexComponent* component : current.mComponents)
            if (previous.mComponents.count(component) == 0)
                toShow.insert(component);
        // The old button, components and Activated_ signal are finished before the new tab's
        // components are shown.
        mButtons[static_cast<size_t>(old)]->SetToggle(false, true);
        for (SysexComponent* component : toHide)
        {
            TLOG("controllers", eLogNotice, ": Deactivating " << component->GetName());
            SetComponentVisible(*component, false);
        }
        if (previous.mActivated)
            (*previous.mActivated)(0);
    }
    mButtons[inIndex]->SetToggle(true, inNotify);
    for (SysexComponent* component : toShow)
    {
        TLOG("controllers", eLogNotice, ": Activating " << component->GetName());
        SetComponentVisible(*component, true);
    }
    if (current.mActivated)
        (*current.mActivated)(1);
    // Sent last, so listeners find buttons and components already switched.
    mStateChanged(static_cast<int>(inIndex));
}

void SysexTabGroup::OnAllComponentsBuilt(SysexShared& /*ioShared*/)
{
    // Runs after the whole description is built, when the group's buttons are known. Exclusive,
    // because no tab was active before; without notification, so the default button is asked to
    // turn on silently.
    SetState(static_cast<uint64_t>(mDefaultIndex), true, false);
}
} // namespace Talvesk::WrapperLib
