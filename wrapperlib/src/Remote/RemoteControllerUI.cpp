// The console's editor commands: simulated mouse actions on named components of the built
// interface, the text of a text box, and the repaint-zone display of the root view. The
// handlers are called directly, so hidden or disabled components get them too.
#include "wrapperlib/src/Remote/RemoteController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <memory>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/TutorialVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"
#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/SmartFilledComponent.h"
#include "jucetalvesklib/src/UserPresets/IPlaylistsMenu.h"
#include "jucetalvesklib/src/widgets/TextBox.h"

namespace Talvesk::WrapperLib
{
namespace
{
using JuceTalveskLib::DeclarativeUI::SmartComponent;

// The hovered state a component keeps for its drawing; set here without enter or exit.
struct HoverAccess : SmartComponent
{
    static void Set(SmartComponent& ioComponent, bool inOn)
    {
        constexpr auto setter = &HoverAccess::SetPressedOrHovered;
        (ioComponent.*setter)(inOn);
    }
};

void SetHovered(SmartComponent& ioComponent, bool inOn)
{
    HoverAccess::Set(ioComponent, inOn);
    ioComponent.repaint();
}

// At (0, 0), no modifier keys, from the desktop's main mouse source; a fresh one per call.
juce::MouseEvent SyntheticEvent(juce::Component& inComponent)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {},
                            juce::ModifierKeys(), juce::MouseInputSource::defaultPressure, 0.f,
                            0.f, 0.f, 0.f, &inComponent, &inComponent, now, {}, now, 1, false);
}

std::string SimulateClick(SmartComponent* inComponent)
{
    if (!inComponent)
        return "Error: Component doesn't exists ";
    SetHovered(*inComponent, true);
    inComponent->mouseDown(SyntheticEvent(*inComponent));
    inComponent->mouseUp(SyntheticEvent(*inComponent));
    SetHovered(*inComponent, false);
    return "MouseClick " + inComponent->getName().toStdString();
}
} // namespace

std::string RemoteController::CmdMouse(const Tokens& inTokens)
{
    if (inTokens.size() != 4)
        return "Error: incorrect number of arguments in command 'mouse'.\n";
    // "mouse hover true|false component": the flag is token 2, the component token 3.
    const std::string& action = inTokens[1];
    const std::string& name = inTokens[3];
    SmartComponent* component = mHost->FindComponent(name);
    if (!component)
        return "Error: Component doesn't exist " + name;
    if (action == "down")
        component->mouseDown(SyntheticEvent(*component));
    else if (action == "up")
        component->mouseUp(SyntheticEvent(*component));
    else if (action == "hover")
        SetHovered(*component, inTokens[2] == "true");
    else
        return "Error:  Action not found " + action;
    return "Simulated " + action;
}

std::string RemoteController::CmdClick(const Tokens& inTokens)
{
    if (!mHost->HasUIBuilder())
        return "Error: UIBuilder not ready yet";
    const std::string& form = inTokens.Get(1);
    if (form == "textbox")
    {
        if (inTokens.size() != 4)
            return "Error: incorrect number of arguments in command 'textbox'.\n";
        auto* box = dynamic_cast<JuceTalveskLib::TextBox*>(mHost->FindComponent(inTokens[2]));
        if (!box)
            return "Error: Component " + inTokens[2] + " doesn't exists";
        box->SetTextBoxText(inTokens[3]);
        return inTokens[2];
    }
    if (form == "playlist")
        return ClickPlaylist(inTokens);
    if (form == "smartfilled" || form == "smartfilledchild")
    {
        if (inTokens.size() != 4)
            return "Error: incorrect number of arguments in command '" + form + "'.\n";
        return form == "smartfilled" ? ClickSmartFilledItem(inTokens[2], inTokens[3])
                                     : ClickSmartFilledChild(inTokens[2], inTokens[3]);
    }
    if (inTokens.size() != 2)
        return "Error: incorrect number of arguments in command 'click'.\n";
    return SimulateClick(mHost->FindComponent(form));
}

std::string RemoteController::ClickPlaylist(const Tokens& inTokens)
{
    if (inTokens.size() != 3)
        return "Error: incorrect number of arguments in command 'playlist'";
    const std::string& text = inTokens[2];
    if (text.size() >= 2)
        return "Error, should be a number between 0-9";
    int index = 0;
    try
    {
        index = std::stoi(text);
    }
    catch (const std::exception&)
    {
        return "Error: Wrong index";
    }
    if (!dynamic_cast<JuceTalveskLib::UserPresets::IPlaylistsMenu*>(
            mHost->FindComponent("Playlist Titles")))
        return "Error: Couldn't get [Playlist Titles] (playlistsmenu) component ";
    // The reply is the same when there is no playlist at that index.
    Browser().SelectPlaylistAtIndex(index);
    return "Selected playlist " + std::to_string(index);
}

namespace
{
// The item buttons of a filter column, or null when inView names none.
const std::vector<std::unique_ptr<JuceTalveskLib::EditableButton>>*
FilterColumnItems(SmartComponent* inView)
{
    auto* column = dynamic_cast<JuceTalveskLib::SmartFilledComponent*>(inView);
    return column != nullptr ? &column->GetItemButtons() : nullptr;
}

// A decimal index as std::stoi reads it; false for text without a leading number.
bool ReadIndex(const std::string& inText, int& outIndex)
{
    try
    {
        outIndex = std::stoi(inText);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}
} // namespace

std::string RemoteController::ClickSmartFilledItem(const std::string& inViewName,
                                                   const std::string& inIndexText)
{
    const auto* items = FilterColumnItems(mHost->FindComponent(inViewName));
    if (items == nullptr)
        return "Error: Component " + inViewName + " doesn't exists";
    int index = 0;
    if (!ReadIndex(inIndexText, index))
        return "Error: Wrong index" + inIndexText;
    if (index < 0 || static_cast<size_t>(index) >= items->size())
        return SimulateClick(nullptr);
    return SimulateClick((*items)[static_cast<size_t>(index)].get());
}

std::string RemoteController::ClickSmartFilledChild(const std::string& inViewName,
                                                    const std::string& inIndexText)
{
    const auto* items = FilterColumnItems(mHost->FindComponent(inViewName));
    if (items == nullptr)
        return "Error: Component " + inViewName + " doesn't exists";
    int index = 0;
    if (!ReadIndex(inIndexText, index))
        return "Error: Wrong index " + inIndexText;
    if (index < 0 || static_cast<size_t>(index) >= items->size() ||
        (*items)[static_cast<size_t>(index)] == nullptr)
        return "Error: Component not found";
    return SimulateClick((*items)[static_cast<size_t>(index)]->GetChildAt(0));
}

std::string RemoteController::CmdSignal(const Tokens& inTokens)
{
    if (inTokens.size() != 3)
        return "Error: incorrect number of arguments in command 'signal'.\n";
    return SendSignal(inTokens[1], inTokens[2]);
}

const std::string& RemoteController::SendSignalName()
{
    static const std::string name = std::string(TutorialVocabulary::kPreActionSlotPrefix) + "void";
    return name;
}

bool RemoteController::CreateSignal(const std::string& inName)
{
    return CreateNamedSignal(inName, SendSignalName(), mSendSignal) || Signals::CreateSignal(inName);
}

std::string RemoteController::SendSignal(const std::string& inSlot, const std::string& inReceiver)
{
    const std::string fallback = "Error while sending signal : " + inReceiver;
    if (!mHost || !mHost->HasUIBuilder())
        return "Error: BaseController or UIBuilder not ready yet";
    JuceTalveskLib::DeclarativeUI::Slots* target = nullptr;
    try
    {
        target = mHost->GetSlotTarget(inReceiver);
    }
    catch (const CException& e)
    {
        std::cout << fallback << " - " << e.what() << std::endl;
        return fallback;
    }
    if (!target)
        return fallback;
    JuceTalveskLib::DeclarativeUI::SignalConnector connector(*this, *target);
    if (!connector.Connect(SendSignalName(), inSlot))
    {
        TLOG_AT("gui", eLogError, "RemoteController - Couldn't connect signal " << SendSignalName());
        TLOG_AT("gui", eLogError, "RemoteController - Couldn't send signal to : " << inReceiver);
        return "Error";
    }
    (*mSendSignal)();
    connector.Disconnect(SendSignalName(), inSlot);
    return inSlot + inReceiver;
}

std::string RemoteController::CmdDebugRepaint(const Tokens& inTokens)
{
    JuceTalveskLib::DeclarativeUI::ViewComp* root = mHost->GetRootView();
    if (!root)
        return {};
    const bool on = inTokens.Get(1) == "1";
    root->SetShowRepaints(on);
    // Zones drawn before go with one repaint of the whole view.
    if (!on)
        root->repaint();
    return {};
}
} // namespace Talvesk::WrapperLib
