// The action factory, the tab setup of tabbed groups and the "actions" section with its
// connections: "connect" (one destination, or a broadcast to "*" or to names containing the
// destination), "multi_connect" and the discrete converters wired as they are built.
#include <chrono>
#include <cstdlib>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderNames.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Actions/AccessibilityLayersManager.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{

// An absent attribute and an empty one both give an empty string, so callers cannot tell them
// apart. The text comes back as written, with constants not resolved.
std::string OptionalText(const rapidxml::xml_node<char>& inNode, const char* inName)
{
    const auto* attribute = inNode.first_attribute(inName);
    return attribute == nullptr ? std::string()
                                : std::string(attribute->value(), attribute->value_size());
}

} // namespace

// ---- connection attributes -------------------------------------------------------------------

// ---- action factory ---------------------------------------------------------------------------

ISmartComponentListener* UIBuilder::CreateAction(const Node& inNode,
                                                 const std::string& inElementName,
                                                 const std::string& inTitle)
{
    // The rule found for the element name decides the path. Elements without a rule go to the
    // virtual CreateProductAction, and its result is returned as it is, without the tab setup and
    // layout registration below.
    const ElementRule* rule = FindActionRule(inElementName);
    if (rule == nullptr)
        return CreateProductAction(inNode, inTitle);
    // Converters branch off here because they are wired to their input and output while they are
    // built, and need no separate "connect" element for that.
    if (rule->mRule == "discrete_signal_converter" || rule->mRule == "discrete_param_converter")
        return CreateDiscreteConverter(inNode, inTitle, *rule);
    const ActionCreator creator = FindActionCreator(*rule);
    if (creator == nullptr)
        return nullptr;
    ActionRequest request{*this, inNode, inElementName, inTitle};
    // The unique_ptr holds the new action until the end, since SetupTabs can throw and the action
    // must then be destroyed.
    std::unique_ptr<ISmartComponentListener> action = creator(request);
    if (action == nullptr)
        return nullptr;
    // The test is on the interface, not on the element name, so whatever action implements
    // ITabbedGroup gets its pages from the child nodes.
    if (auto* group = dynamic_cast<ITabbedGroup*>(action.get()))
        SetupTabs(*group, inNode, inTitle);
    // These registers take plain pointers that own nothing. They are filled before AddAction has
    // checked the title, which is why AddAction has to take the pointer out again when it rejects
    // the action.
    if (rule->mRule == "layout" || rule->mRule == "animated-layout")
        AddLayout(action.get());
    else if (rule->mRule == "tuto_action")
        SetTutorialAction(action.get());
    // Ownership passes to the caller; AddAction wraps the pointer in a unique_ptr again at once.
    return action.release();
}

ISmartComponentListener* UIBuilder::CreateDiscreteConverter(const Node& inNode,
                                                            const std::string& inTitle,
                                                            const ElementRule& inRule)
{
    const ActionCreator creator = FindActionCreator(inRule);
    if (creator == nullptr)
        return nullptr;
    const std::string element = XmlElementName(inNode);
    ActionRequest request{*this, inNode, element, inTitle};
    std::unique_ptr<ISmartComponentListener> action = creator(request);
    // The cast gives null both when the creator returned nothing and when the action is of another
    // kind. In either case the result is null and the unique_ptr destroys what was made.
    auto* converter = dynamic_cast<IDiscreteConverter*>(action.get());
    if (converter == nullptr)
        return nullptr;
    std::string signal;
    std::string source;
    // Each end is optional: when no signal source is read, the input stays unconnected and the
    // converter is still returned. A source that was read but refuses the connection ends the
    // build with an exception. The output below follows the same rule.
    if (Signals* input = mShared.ReadSignalConnection(inNode, signal, source))
        if (!converter->ConnectInput(*input, signal))
            throw CException("Cannot connect signal " + signal + " from component (" + source +
                                 ") to discrete converter (" + inTitle + ")",
                             kUIBuilderSource, 3167);
    std::string slot;
    std::string destination;
    if (Slots* output = mShared.ReadSlotConnection(inNode, slot, destination))
        if (!converter->ConnectOutput(*output, slot))
            throw CException("Cannot connect discrete converter (" + inTitle + ") to slot " + slot +
                                 " for component (" + destination + ")",
                             kUIBuilderSource, 3173);
    return action.release();
}

// Turns each "controller" child into one page of the group, then applies the "default" child. The
// pages must come first, because the default is chosen by looking at the page count, the page
// members and the off component.
void UIBuilder::SetupTabs(ITabbedGroup& ioGroup, const Node& inNode, const std::string& inTitle)
{
    const Node* defaultNode = inNode.first_node("default");
    IterateChildNodes(
        &inNode, mShared, "controller",
        [&](Node& inController)
        {
            // The control may be missing, and the page is then added with a null one. A widget
            // that is named but does not implement ITabControl is an error.
            SmartComponent* control = FindWidgetByAttribute(inController, "control", false);
            if (control != nullptr && dynamic_cast<ITabControl*>(control) == nullptr)
                throw CException("Controller (" + control->getName().toStdString() +
                                     ") on group " + inTitle +
                                     " should be a ButtonBase object (button, ibutton)",
                                 kUIBuilderSource, 2947);
            std::vector<SmartComponent*> components;
            // The attribute may be repeated on one element, and each occurrence may itself be a
            // comma-separated list. All names end up in one vector, in document order.
            for (const auto* attribute = inController.first_attribute("component");
                 attribute != nullptr; attribute = attribute->next_attribute("component"))
            {
                const std::string list =
                    Resolve(std::string(attribute->value(), attribute->value_size()));
                size_t start = 0;
                // The bound includes list.size() so that the last name is handled like the others;
                // setting start to one past the comma then ends the loop. For "a,,b" (size 4) the
                // commas found are 1, 2 and the end 4: "a" is taken, the empty piece at 2 is
                // skipped, "b" is taken, and start becomes 5.
                while (start <= list.size())
                {
                    size_t comma = list.find(',', start);
                    if (comma == std::string::npos)
                        comma = list.size();
                    // Empty pieces are dropped, but spaces are not trimmed: "a, b" looks up " b"
                    // with its leading space.
                    if (comma > start)
                        components.push_back(
                            &mShared.GetRequiredComponent(list.substr(start, comma - start)));
                    start = comma + 1;
                }
            }
            SmartComponent* off = FindWidgetByAttribute(inController, "component_off", false);
            ioGroup.AddPage(control, components, off);
        },
        0);
    if (defaultNode != nullptr)
    {
        const bool activeOnShow = ioGroup.IsSetActiveOnShow();
        // "component" takes precedence over "idx", and an element with neither asks for page -1.
        // Apart from the single-page case, the default is applied only when the group is set
        // active on show.
        if (defaultNode->first_attribute("component") != nullptr)
        {
            SmartComponent* widget = FindWidgetByAttribute(*defaultNode, "component", true);
            // A group with one page works as a switch: it is turned on unless the default names
            // its off component. This happens whatever the active-on-show setting is.
            if (ioGroup.GetPageCount() == 1)
                ioGroup.SwitchSinglePage(widget != ioGroup.GetOffComponent());
            else if (activeOnShow)
                for (size_t page = 0; page < ioGroup.GetPageCount(); ++page)
                {
                    const auto& members = ioGroup.GetPageComponents(page);
                    if (std::find(members.begin(), members.end(), widget) != members.end())
                        ioGroup.SelectPage(static_cast<int32_t>(page), false);
                }
        }
        else if (const auto* index = defaultNode->first_attribute("idx"))
        {
            // atoi reads text that does not start with a number as 0, which selects the first
            // page.
            if (activeOnShow)
                ioGroup.SelectPage(static_cast<int32_t>(std::atoi(index->value())), false);
        }
        else if (activeOnShow)
            ioGroup.SelectPage(-1, false);
    }
    // Runs after the default page was chosen. The flag is a bit test: with flags 6 (4 + 2), 6 & 2
    // is 2 and the update runs; with flags 4 it does not.
    if ((mFlags & kFlagStrictParams) != 0)
        ioGroup.UpdateFromParam();
}

// ---- the actions section ----------------------------------------------------------------------

bool UIBuilder::IsSkippedSourceName(const std::string& inName) const
{
    return inName == "Smart_preset_browser" || inName == "Toolbar_Preset_Lib" ||
           inName == "Toolbar_MidiConfig_AssignOn" || inName == "Tutorial" ||
           inName == "ProjectSavePopup";
}

// Handles the children in document order, which matters: an action must be registered before a
// later connection can find it by its title.
bool UIBuilder::BuildActionsNode(const Node& inNode)
{
    mLayouts.clear();
    bool result = true;
    IterateChildNodes(
        &inNode, mShared,
        [&](Node& inChild)
        {
            std::string element = XmlElementName(inChild);
            if (element == "actions")
            {
                // A nested section fills the same registers, so titles must be unique across the
                // nesting. Returning here keeps the nested time from being counted a second time
                // under "actions".
                BuildActionsNode(inChild);
                return;
            }
            const auto start = std::chrono::steady_clock::now();
            // Only the local name changes, not the node, so the factory picks the rule of
            // "tabbed_group" and the time is booked under that name too.
            if (mShared.mSlotIndex != 0 && mInstrumentName == "Calder" &&
                element == "sliding_tabbed_group")
                element = "tabbed_group";
            // The call stands left of && on purpose: with the operands swapped, one false result
            // would short-circuit all later connections of the section.
            if (element == "connect")
                result = Connect(inChild) && result;
            else if (element == "multi_connect")
                result = MultiConnect(inChild) && result;
            else
                AddAction(inChild, element);
            // Times add up per element name, so three "connect" elements share one total. An
            // element that throws adds nothing.
            mActionMicros[element] += std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now() - start)
                                          .count();
        },
        kIterateRegisterNumeric);
    return result;
}

// Creates one action, checks that its title is free and hands it to the registers. Until the final
// move, the local unique_ptr is its owner, so an exception on the way destroys it.
void UIBuilder::AddAction(const Node& inNode, const std::string& inElementName)
{
    const std::string title = RequiredAttribute("title", inNode);
    TLOG("gui", eLogNotice, "[XML] Add actions " << inElementName << " (" << title << ")");
    if (inElementName == "accessibilitylayer")
    {
        // Layers are kept by their manager, so they bypass the factory, the title checks below and
        // the list of owned actions.
        mAccessibilityLayers->AddLayer(inNode, title, mShared, {}, 0);
        return;
    }
    std::unique_ptr<ISmartComponentListener> action(CreateAction(inNode, inElementName, title));
    if (action == nullptr)
    {
        // This is the one element allowed to produce nothing; it is dropped without an entry in
        // the registers. A null result for other elements ends the build.
        if (inElementName == "tuto_action")
            return;
        throw CException("Actions - Node not existing " + inElementName + " title = " + title,
                         "UIBuilder::BuildActionsNode", 2905);
    }
    const auto discard = [&]
    {
        // The registers must not keep the action that is about to be destroyed.
        mLayouts.erase(std::remove(mLayouts.begin(), mLayouts.end(), action.get()), mLayouts.end());
        if (mTutorialAction == action.get())
            mTutorialAction = nullptr;
    };
    // Components and actions share one set of names because connections refer to both by name
    // alone. In MultiConnect, for example, a component is looked up first and would hide an action
    // with the same title.
    if (mShared.mComponents.count(title) != 0)
    {
        discard();
        throw CException("Name already used for component " + title + ".", kUIBuilderSource, 2898);
    }
    if (mShared.mActions.count(title) != 0)
    {
        discard();
        throw CException("ComponentListener " + title + " already found.", kUIBuilderSource, 2902);
    }
    // The map gives lookup by title and the order list lets broadcasts run in document order;
    // neither owns the action. The plain pointer must be stored before the move below empties the
    // unique_ptr.
    mShared.mActions.emplace(title, action.get());
    mShared.mActionOrder.push_back(title);
    mOwnedActions.push_back(std::move(action));
}

bool UIBuilder::Connect(const Node& inNode)
{
    // This comes before the source is looked up, so a placeholder in a secondary editor counts as
    // a success instead of reaching the error below. The "src" text is compared as written.
    if (mShared.mSlotIndex != 0 && IsSkippedSourceName(OptionalText(inNode, "src")))
        return true;
    std::string signal;
    std::string source;
    Signals* sender = mShared.ReadSignalConnection(inNode, signal, source);
    if (sender == nullptr)
        throw CException("connect: needs the attributes signal and src", kUIBuilderSource, __LINE__);
    const std::string slot = RequiredAttribute("slot", inNode);
    const std::string destination = RequiredAttribute("dest", inNode);
    const bool bySubname = GetOptionalBoolAttribute("subname", inNode, mShared, false);
    const auto failure = [&](const std::string& inTarget, int inLine)
    {
        return CException("Cannot connect signal " + signal + " from component  (" + source +
                              ") to slot " + slot + " for component (" + inTarget + ")",
                          kUIBuilderSource, inLine);
    };
    // With "subname", the destination matches anywhere in a name, case included: "Knob" reaches
    // "Knob1" and "VolumeKnob" but not "knob2". A "*" takes all names, with or without "subname".
    // A broadcast that matches nothing still succeeds.
    if (destination == "*" || bySubname)
    {
        const bool all = destination == "*";
        // Document order: the registration order of the components, then of the actions.
        for (const std::string& name : mShared.mComponentOrder)
        {
            SmartComponent* component = FindComponentByName(name);
            if (component == nullptr || (!all && name.find(destination) == std::string::npos))
                continue;
            // Matching components must accept the connection: the first refusal ends the build,
            // and the message names that component.
            if (!SignalConnector(*sender, *component).Connect(signal, slot))
                throw failure(name, 3052);
        }
        // Only actions registered so far are in this list, so a broadcast does not reach an action
        // declared further down in the section.
        for (const std::string& title : mShared.mActionOrder)
        {
            // Unlike components, actions without the slot are passed over, so the slot is checked
            // before connecting. The cast also gives null for an action that receives no signals.
            auto* receiver = dynamic_cast<Slots*>(FindActionByName(title));
            if (receiver == nullptr || !receiver->HasRegisteredSlot(slot) ||
                (!all && title.find(destination) == std::string::npos))
                continue;
            SignalConnector(*sender, *receiver).Connect(signal, slot);
        }
        return true;
    }
    Slots* receiver = mShared.GetSlotTarget(destination);
    if (!SignalConnector(*sender, *receiver).Connect(signal, slot))
        throw failure(destination, 3043);
    return true;
}

// Connects each source to each destination with the same signal and slot: 2 sources and 3
// destinations make 6 connections. With "self_connection" off, a name present in both lists loses
// its pair with itself, leaving 5.
bool UIBuilder::MultiConnect(const Node& inNode)
{
    const std::string signal = RequiredAttribute("signal", inNode);
    const std::string slot = RequiredAttribute("slot", inNode);
    const bool selfConnection = GetOptionalBoolAttribute("self_connection", inNode, mShared, true);
    std::vector<std::string> sources;
    std::vector<std::string> destinations;
    for (const Node* child = inNode.first_node(); child != nullptr; child = child->next_sibling())
    {
        // Text and comments between the elements are nodes too in rapidxml, and must not reach the
        // check for unknown elements.
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string element = XmlElementName(*child);
        const auto* name = child->first_attribute("name");
        if ((element != "src" && element != "dest") || name == nullptr)
            throw CException("[multi_connect] Unknown node " + element +
                                 ", or missing name attribute",
                             kUIBuilderSource, 3109);
        (element == "src" ? sources : destinations)
            .push_back(Resolve(std::string(name->value(), name->value_size())));
    }
    // Both lists are needed; otherwise the loops below would connect nothing and the mistake would
    // go unnoticed.
    if (sources.empty() || destinations.empty())
        throw CException("[multi_connect] Missing sources or destinations", kUIBuilderSource, 3115);
    for (const std::string& source : sources)
    {
        // A placeholder source of a secondary editor has nothing to send; the others connect.
        if (mShared.mSlotIndex != 0 && IsSkippedSourceName(source))
            continue;
        for (const std::string& destination : destinations)
        {
            // Names are compared after constants were resolved, so two different spellings that
            // expand to the same name count as the same component.
            if (!selfConnection && destination == source)
                continue;
            // The sender is looked up per pair, components before actions. A source whose pairs
            // were all skipped above is therefore never looked up, and a wrong name there raises
            // no error.
            Signals* sender = FindComponentByName(source);
            if (sender == nullptr)
                sender = dynamic_cast<Signals*>(FindActionByName(source));
            if (sender == nullptr)
                throw CException("[multi_connect] Connector src (" + source +
                                     ") not found on component or listener",
                                 kUIBuilderSource, 3133);
            Slots* receiver = mShared.GetSlotTarget(destination);
            if (!SignalConnector(*sender, *receiver).Connect(signal, slot))
                throw CException("[multi_connect] Cannot connect signal " + signal +
                                     " from component  (" + source + ") to slot " + slot +
                                     " for component (" + destination + ")",
                                 kUIBuilderSource, 3141);
        }
    }
    return true;
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
