/*
 * Connects element names of the UI description to the functions that build the matching listeners.
 * RegisterUiActions gathers pairs of name and creator in one RegistrationBatch and returns the
 * batch's verdict. A creator later receives an ActionRequest, which carries the XML node, the
 * title, the element name and the builder. It picks out what the listener's own factory function
 * needs and hands the result back as a unique_ptr to ISmartComponentListener, so the caller owns
 * it. The creators keep no state between calls.
 */
#include "jucetalvesklib/src/actions/UiActions.h"

#include <memory>

#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/actions/AnimatedLayout.h"
#include "jucetalvesklib/src/actions/Animation.h"
#include "jucetalvesklib/src/actions/ComponentAnimator.h"
#include "jucetalvesklib/src/actions/ClickAndDragSelector.h"
#include "jucetalvesklib/src/actions/ComponentFlasher.h"
#include "jucetalvesklib/src/actions/CopySelector.h"
#include "jucetalvesklib/src/actions/DataDispatcher.h"
#include "jucetalvesklib/src/actions/DiscreteParamConverter.h"
#include "jucetalvesklib/src/actions/EnvelopePanelManager.h"
#include "jucetalvesklib/src/actions/EnvelopeTabbedGroup.h"
#include "jucetalvesklib/src/actions/ExclusiveComboboxValue.h"
#include "jucetalvesklib/src/actions/GroupDispatcher.h"
#include "jucetalvesklib/src/actions/KnobMover.h"
#include "jucetalvesklib/src/actions/GroupVoiceManager.h"
#include "jucetalvesklib/src/actions/MsegPanelManager.h"
#include "jucetalvesklib/src/actions/ModulationManager.h"
#include "jucetalvesklib/src/actions/MouseBoundsScroll.h"
#include "jucetalvesklib/src/actions/MultiStepComponentAnimator.h"
#include "jucetalvesklib/src/actions/Layout.h"
#include "jucetalvesklib/src/actions/LinkedComponentParamDispatcher.h"
#include "jucetalvesklib/src/actions/ParamCopier.h"
#include "jucetalvesklib/src/actions/ParamChangedNotifier.h"
#include "jucetalvesklib/src/actions/SignalDispatcher.h"
#include "jucetalvesklib/src/actions/SlidingTabbedGroup.h"
#include "jucetalvesklib/src/actions/TabbedGroup.h"
#include "jucetalvesklib/src/actions/ViewLinked.h"
#include "jucetalvesklib/src/widgets/CopyIcon.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::ActionRequest;
using DeclarativeUI::ISmartComponentListener;

// Serves the listener types whose Create takes just the node, the title and the shared data.
// T::Create must return a pointer that converts to ISmartComponentListener, otherwise the entry
// that names T does not compile. A type that needs a preset manager, a component or the element
// name gets its own creator below.
template <class T> std::unique_ptr<ISmartComponentListener> CreateFrom(ActionRequest& ioRequest)
{
    return T::Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared());
}
std::unique_ptr<ISmartComponentListener> CreateSignalConverter(ActionRequest& ioRequest)
{
    // Create gets the element name as well, because this one function is entered under two names.
    return DiscreteSignalConverter::Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mElementName,
                                           ioRequest.mBuilder.GetShared());
}
std::unique_ptr<ISmartComponentListener> CreateParamCopier(ActionRequest& ioRequest)
{
    // The preset manager is asked for when the element is built, not at registration, so the
    // copier gets the one the builder holds at that moment.
    return ParamCopier::Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared(),
                               ioRequest.mBuilder.GetPresetManager());
}
// Builds both variants of the link. The comparison yields true for "view_linked_controlled", which
// makes CreateVL return a ViewLinkedControlled that a further parameter switches on and off; the
// other name gives a plain ViewLinked.
std::unique_ptr<ISmartComponentListener> CreateViewLinked(ActionRequest& ioRequest)
{
    return ViewLinked::CreateVL(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared(),
                                ioRequest.mBuilder.GetPresetManager(), ioRequest.mElementName == "view_linked_controlled");
}
std::unique_ptr<ISmartComponentListener> CreateCopySelector(ActionRequest& ioRequest)
{
    return CopySelector::Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared(),
                                ioRequest.mBuilder.GetPresetManager());
}
std::unique_ptr<ISmartComponentListener> CreateAnimation(ActionRequest& ioRequest)
{
    // The component to animate is named by the node's "component" attribute and looked up through
    // the builder, so it has to be known to the builder before this element is built.
    DeclarativeUI::SmartComponent* target = ioRequest.mBuilder.FindWidgetByAttribute(ioRequest.mNode, "component", true);
    return Animation::Create(ioRequest.mNode, ioRequest.mTitle, *target, ioRequest.mBuilder.GetShared());
}
std::unique_ptr<ISmartComponentListener> CreateKnobMover(ActionRequest& ioRequest)
{
    // Found in the same way as the target of an animation, but used by KnobMover as its overlay.
    DeclarativeUI::SmartComponent* overlay = ioRequest.mBuilder.FindWidgetByAttribute(ioRequest.mNode, "component", true);
    return KnobMover::Create(ioRequest.mNode, ioRequest.mTitle, *overlay, ioRequest.mBuilder.GetShared());
}
std::unique_ptr<ISmartComponentListener> CreateResizableTabbedGroup(ActionRequest& ioRequest)
{
    // Same class as "tabbed_group" but another factory function, which is why CreateFrom cannot
    // serve this element.
    return TabbedGroup::CreateResizable(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared());
}
std::unique_ptr<ISmartComponentListener> CreateGroupVoiceManager(ActionRequest& ioRequest)
{
    return GroupVoiceManager::Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared(),
                                     ioRequest.mBuilder.GetPresetManager());
}
} // namespace

// Adding an action takes one more entry here, plus a creator above if CreateFrom does not fit the
// type's Create.
bool RegisterUiActions()
{
    // The batch collects the outcome of the entries, so a single result can be returned at the end
    // instead of testing after each call.
    DeclarativeUI::RegistrationBatch batch;
    // An entry holds the element name, a list of further names for the same creator, a number and
    // the creator itself. The name is the lookup key, so it must keep the spelling used in the UI
    // description even if the class is renamed.
    batch.Action({"signal_dispatcher", {}, 0, &CreateFrom<SignalDispatcher>});
    batch.Action({"data_dispatcher", {}, 0, &CreateFrom<DataDispatcher>});
    // The constant converter shares the signal converter's rule; the element name tells them apart.
    batch.Action(
        {"discrete_signal_converter", {"discrete_constant_converter"}, 0, &CreateSignalConverter});
    batch.Action({"discrete_param_converter", {}, 0, &CreateFrom<DiscreteParamConverter>});
    batch.Action({"param_copier", {}, 0, &CreateParamCopier});
    batch.Action({"view_linked", {}, 0, &CreateViewLinked});
    // CreateViewLinked compares the element name with this exact text. If the name changed here
    // but not there, the element would still build, but as a plain ViewLinked without its control
    // parameter.
    batch.Action({"view_linked_controlled", {}, 0, &CreateViewLinked});
    batch.Action({"view_linked_group", {}, 0, &CreateFrom<ViewLinkedGroup>});
    batch.Action({"layout", {}, 0, &CreateFrom<Layout>});
    // Hyphens, underscores and run-together words are mixed among these names; they are keys and
    // cannot be unified without changing the descriptions that use them.
    batch.Action({"component-flasher", {}, 0, &CreateFrom<ComponentFlasher>});
    batch.Action({"msegpanelmanager", {}, 0, &CreateFrom<MsegPanelManager>});
    batch.Action({"envelopepanelmanager", {}, 0, &CreateFrom<EnvelopePanelManager>});
    batch.Action({"env_tabbed_group", {}, 0, &CreateFrom<EnvelopeTabbedGroup>});
    batch.Action({"linkedcompparamdispatcher", {}, 0, &CreateFrom<LinkedComponentParamDispatcher>});
    // Pages, combobox exclusivity, copy selection, groups and voice groups.
    batch.Action({"tabbed_group", {}, 0, &CreateFrom<TabbedGroup>});
    batch.Action({"resizable_tabbed_group", {}, 0, &CreateResizableTabbedGroup});
    batch.Action({"copyselector", {}, 0, &CreateCopySelector});
    batch.Action({"group_dispatcher", {}, 0, &CreateFrom<GroupDispatcher>});
    batch.Action({"exclusive_combobox", {}, 0, &CreateFrom<ExclusiveComboboxValue>});
    batch.Action({"groupvoicemanager", {}, 0, &CreateGroupVoiceManager});
    batch.Action({"click_and_drag_selector", {}, 0, &CreateFrom<ClickAndDragSelector>});
    // The icons the copy selector drives.
    batch.Family(CopyIcon::Register());
    // Motion: animated layouts, step animators, image-strip animations, the knob mover.
    batch.Action({"animated-layout", {}, 0, &CreateFrom<AnimatedLayout>});
    batch.Action({"component-animator", {}, 0, &CreateFrom<ComponentAnimator>});
    // The key is shorter than the class name: "ms-component-animator" builds a
    // MultipleStepComponentAnimator.
    batch.Action({"ms-component-animator", {}, 0, &CreateFrom<MultipleStepComponentAnimator>});
    batch.Action({"animation", {}, 0, &CreateAnimation});
    batch.Action({"knob-mover", {}, 0, &CreateKnobMover});
    // Sliding pages and the curve editors' drag scroll and automatic zoom.
    batch.Action({"sliding_tabbed_group", {}, 0, &CreateFrom<SlidingTabbedGroupControlled>});
    batch.Action({"mouseboundsscroll", {}, 0, &CreateFrom<MouseBoundsScroll>});
    batch.Action({"multienvautozoom", {}, 0, &CreateFrom<MultiEnvAutoZoom>});
    // The modulation routing of source buttons, destination sliders and amount controls.
    batch.Action({"modulationmanager", {}, 0, &CreateFrom<ModulationManager>});
    batch.Action({"param_changed_notifier", {}, 0, &CreateFrom<ParamChangedNotifier>});
    // Asked after the last entry, so that the answer covers the whole batch.
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
