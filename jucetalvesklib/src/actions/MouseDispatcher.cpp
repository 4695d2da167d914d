/*
 * Builds a listener from an XML node and relays what one component receives to others chosen by
 * mouse button. Create looks up the mask and then has GetDispatcherTargets attach the targets
 * named by the child nodes, so those components must already be in ioShared.mComponents. At run
 * time the three mouse callbacks ignore any sender but the mask, ask Selected for the targets of
 * the buttons held, and call the matching JUCE handler on them. OnDeleted keeps the raw pointers
 * in mMask and mTargets in step with the lives of the components.
 */
#include "jucetalvesklib/src/actions/MouseDispatcher.h"

#include "basictools/exception/CException.h"
#include "constants/SignalDispatcherVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SmartComponent;

std::unique_ptr<MouseDispatcher> MouseDispatcher::Create(const Node& inNode,
                                                         const std::string& inTitle,
                                                         DeclarativeUI::SShared& ioShared)
{
    const std::string maskName = ioShared.GetRequiredAttribute(
        SignalDispatcherVocabulary::kMaskNameAttributeName, &inNode, nullptr, {});
    // A name entered with a null component is refused like an unknown one, so a dispatcher made
    // here starts with a mask.
    const auto mask = ioShared.mComponents.find(maskName);
    if (mask == ioShared.mComponents.end() || mask->second == nullptr)
        THROW_EXCEPTION("Maskcomponent " << maskName << " not found for MouseDispatcher " << inTitle);
    auto dispatcher = std::make_unique<MouseDispatcher>(inTitle, mask->second);
    GetDispatcherTargets(inNode, ioShared, *dispatcher);
    return dispatcher;
}

void MouseDispatcher::GetDispatcherTargets(const Node& inNode, DeclarativeUI::SShared& ioShared,
                                           MouseDispatcher& ioDispatcher)
{
    IterateChildNodes(
        &inNode, ioShared,
        [&](rapidxml::xml_node<char>& inChild)
        {
            const std::string element(inChild.name(), inChild.name_size());
            if (element != "smartcomponent")
                THROW_EXCEPTION("[MOUSE DISPATCHER] Unknown node " << element);
            const std::string name = ioShared.GetRequiredAttribute("title", &inChild, nullptr, {});
            const auto target = ioShared.mComponents.find(name);
            if (target == ioShared.mComponents.end() || target->second == nullptr)
                THROW_EXCEPTION("The MouseDispatcher target component " << name
                                                                        << " has not been found.");
            const std::string kind = ioShared.GetRequiredAttribute(
                SignalDispatcherVocabulary::kEventTypeAttributeName, &inChild, nullptr, {});
            // Any event type other than kRightClickName counts as left, a misspelt one included.
            ioDispatcher.AddTarget(target->second,
                                   kind == SignalDispatcherVocabulary::kRightClickName
                                       ? kMouseDispatchRight
                                       : kMouseDispatchLeft);
        },
        0);
}

bool MouseDispatcher::Register()
{
    return DeclarativeUI::RegisterAction(
        {"mouse_dispatcher",
         {},
         0,
         [](DeclarativeUI::ActionRequest& ioRequest)
             -> std::unique_ptr<DeclarativeUI::ISmartComponentListener>
         { return Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared()); }});
}

MouseDispatcher::MouseDispatcher(const std::string& inTitle, SmartComponent* inMask)
    : ISmartComponentListener(inTitle), mMask(inMask)
{
    // Without a mask the object stays inert: no sender passes the test in the mouse callbacks, and
    // AddTarget refuses new entries.
    if (mMask != nullptr)
        mMask->AddListener(this);
}

MouseDispatcher::~MouseDispatcher() = default;

void MouseDispatcher::AddTarget(SmartComponent* inComponent, int32_t inButton)
{
    if (inComponent == nullptr || mMask == nullptr)
        return;
    // A component may be added once for each button. It then has two entries and gets an event
    // twice while both buttons are held.
    mTargets.push_back({inComponent, inButton});
    // Watched for its deletion only; its own mouse events are not forwarded.
    inComponent->AddListener(this);
}

std::vector<SmartComponent*> MouseDispatcher::Selected(const juce::MouseEvent& inEvent) const
{
    std::vector<SmartComponent*> selected;
    // The outer loop sets the order. With targets A left, B right and C left and both buttons
    // held, the result is B, A, C; with the left button alone it is A, C.
    for (const int32_t button : {kMouseDispatchRight, kMouseDispatchLeft})
    {
        const bool down = button == kMouseDispatchRight ? inEvent.mods.isRightButtonDown()
                                                        : inEvent.mods.isLeftButtonDown();
        if (!down)
            continue;
        for (const auto& target : mTargets)
            if (target.mButton == button && target.mComponent != nullptr)
                selected.push_back(target.mComponent);
    }
    return selected;
}

void MouseDispatcher::onSmartComponentClicked(SmartComponent& inComponent,
                                              const juce::MouseEvent& inEvent)
{
    if (&inComponent != mMask)
        return;
    for (SmartComponent* target : Selected(inEvent))
        target->mouseDown(inEvent);
}

void MouseDispatcher::OnMouseUp(SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    if (&inComponent != mMask)
        return;
    // JUCE still reports the released button in the modifiers of a mouse-up event, so the targets
    // of that button are found here as they were for the press.
    for (SmartComponent* target : Selected(inEvent))
        target->mouseUp(inEvent);
}

void MouseDispatcher::OnMouseDrag(SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    if (&inComponent != mMask)
        return;
    for (SmartComponent* target : Selected(inEvent))
    {
        // The target comes to the front with the keyboard focus for its drag. The mask is raised
        // again afterwards, so that it lies over the target once more.
        target->toFront(true);
        target->mouseDrag(inEvent);
        // The target's drag may delete the mask.
        if (mMask == nullptr)
            return;
        mMask->toFront(true);
    }
}

void MouseDispatcher::OnDeleted(SmartComponent& inComponent)
{
    if (&inComponent == mMask)
    {
        mMask = nullptr;
        // The remaining targets still hold this dispatcher as a listener and are released before
        // the list is cleared. The mask may itself be a target; it is skipped because it is the
        // component being destroyed.
        for (const auto& target : mTargets)
            if (target.mComponent != nullptr && target.mComponent != &inComponent)
                target.mComponent->RemoveListener(this);
        mTargets.clear();
        return;
    }
    // The entry is emptied, not erased, so the list keeps its length and order, and Selected
    // passes over null entries. A component entered for both buttons has both entries emptied.
    for (auto& target : mTargets)
        if (target.mComponent == &inComponent)
            target.mComponent = nullptr;
}
} // namespace Talvesk::JuceTalveskLib
