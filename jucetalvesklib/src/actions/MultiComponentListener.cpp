/*
 * Builds a list of components from an XML node and reports which visible one comes first. Create
 * resolves the child nodes through ioShared.mComponents and hands them to AddComponent, whose call
 * order fixes the positions sent later. A showing change of a listed component then makes
 * OnShowingChanged search the list anew.
 */
#include "jucetalvesklib/src/actions/MultiComponentListener.h"

#include "basictools/exception/CException.h"
#include "constants/SignalDispatcherVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/NodeArrays.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SmartComponent;

std::unique_ptr<MultiComponentListener>
MultiComponentListener::Create(const Node& inNode, const std::string& inTitle,
                               DeclarativeUI::SShared& ioShared)
{
    auto listener = std::make_unique<MultiComponentListener>(inTitle);
    // Each generated child reads the constants with its own replacement values; the build's
    // constants are left as they were.
    const ConstantTable saved = ioShared.mStringConstants;
    try
    {
        ForEachAliasedChild(
            inNode, ioShared, {},
            [&](rapidxml::xml_node<char>& inChild)
            {
                const std::string element(inChild.name(), inChild.name_size());
                if (element != "smartcomponent")
                    THROW_EXCEPTION("[MultiComponentListener] Unknown node " << element);
                const std::string name =
                    ioShared.GetRequiredAttribute("title", &inChild, nullptr, {});
                const auto found = ioShared.mComponents.find(name);
                if (found == ioShared.mComponents.end() || found->second == nullptr)
                    THROW_EXCEPTION("The component " << name << " has not been found.");
                listener->AddComponent(found->second);
            },
            false);
    }
    catch (...)
    {
        // The loop can fail midway with one child's values in the table, so the saved constants go
        // back before the exception travels on.
        ioShared.mStringConstants = saved;
        throw;
    }
    ioShared.mStringConstants = saved;
    return listener;
}

bool MultiComponentListener::Register()
{
    return DeclarativeUI::RegisterAction(
        {"multicomponentlistener",
         {},
         0,
         [](DeclarativeUI::ActionRequest& ioRequest)
             -> std::unique_ptr<DeclarativeUI::ISmartComponentListener>
         { return Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared()); }});
}

MultiComponentListener::MultiComponentListener(const std::string& inTitle)
    : ISmartComponentListener(inTitle)
{
    RegisterSignal(SignalDispatcherVocabulary::kSendfirstvisibleSignalName, &mSendFirstVisible);
}

MultiComponentListener::~MultiComponentListener() = default;

void MultiComponentListener::AddComponent(SmartComponent* inComponent)
{
    // Refusing null here lets OnShowingChanged and OnDeleted use the entries without a test.
    if (inComponent == nullptr)
        return;
    mComponents.push_back(inComponent);
    inComponent->AddListener(this);
}

void MultiComponentListener::OnShowingChanged(SmartComponent&, bool)
{
    // The list is searched from the front whichever component changed: with the first hidden and
    // the next two visible, 1 is sent. isVisible reads the component's own flag, so one inside a
    // hidden parent still counts. With none visible no signal goes out.
    for (size_t i = 0; i < mComponents.size(); ++i)
        if (mComponents[i]->isVisible())
        {
            mSendFirstVisible(static_cast<int>(i));
            return;
        }
}

void MultiComponentListener::OnDeleted(SmartComponent& inComponent)
{
    // One deletion ends the watch of the whole list; dropping just that entry would shift the
    // positions of those behind it. The component being destroyed is not called.
    for (SmartComponent* component : mComponents)
        if (component != &inComponent)
            component->RemoveListener(this);
    mComponents.clear();
}
} // namespace Talvesk::JuceTalveskLib
