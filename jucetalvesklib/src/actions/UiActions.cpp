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

template <class T> std::unique_ptr<ISmartComponentListener> CreateFrom(ActionRequest& ioRequest)
{
    return T::Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared());
}
std::unique_ptr<ISmartComponentListener> CreateSignalConverter(ActionRequest& ioRequest)
{
    return DiscreteSignalConverter::Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mElementName,
                                           ioRequest.mBuilder.GetShared());
}
std::unique_ptr<ISmartComponentListener> CreateParamCopier(ActionRequest& ioRequest)
{
    return ParamCopier::Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared(),
                               ioRequest.mBuilder.GetPresetManager());
}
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
    DeclarativeUI::SmartComponent* target = ioRequest.mBuilder.FindWidgetByAttribute(ioRequest.mNode, "component", true);
    return Animation::Create(ioRequest.mNode, ioRequest.mTitle, *target, ioRequest.mBuilder.GetShared());
}
std::unique_ptr<ISmartComponentListener> CreateKnobMover(ActionRequest& ioRequest)
{
    DeclarativeUI::SmartComponent* overlay = ioRequest.mBuilder.FindWidgetByAttribute(ioRequest.mNode, "component", true);
    return KnobMover::Create(ioRequest.mNode, ioRequest.mTitle, *overlay, ioRequest.mBuilder.GetShared());
}
std::unique_ptr<ISmartComponentListener> CreateResizableTabbedGroup(ActionRequest& ioRequest)
{
    return TabbedGroup::CreateResizable(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared());
}
std::unique_ptr<ISmartComponentListener> CreateGroupVoiceManager(ActionRequest& ioRequest)
{
    return GroupVoiceManager::Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared(),
                                     ioRequest.mBuilder.GetPresetManager());
}
} // namespace

void RegisterUiActions()
{
    using DeclarativeUI::RegisterActionCreator;
    RegisterActionCreator("signal_dispatcher", &CreateFrom<SignalDispatcher>);
    RegisterActionCreator("data_dispatcher", &CreateFrom<DataDispatcher>);
    // The constant converter shares the signal converter's rule; the element name tells them apart.
    RegisterActionCreator("discrete_signal_converter", &CreateSignalConverter);
    RegisterActionCreator("discrete_param_converter", &CreateFrom<DiscreteParamConverter>);
    RegisterActionCreator("param_copier", &CreateParamCopier);
    RegisterActionCreator("view_linked", &CreateViewLinked);
    RegisterActionCreator("view_linked_controlled", &CreateViewLinked);
    RegisterActionCreator("view_linked_group", &CreateFrom<ViewLinkedGroup>);
    RegisterActionCreator("layout", &CreateFrom<Layout>);
    RegisterActionCreator("component-flasher", &CreateFrom<ComponentFlasher>);
    RegisterActionCreator("msegpanelmanager", &CreateFrom<MsegPanelManager>);
    RegisterActionCreator("envelopepanelmanager", &CreateFrom<EnvelopePanelManager>);
    RegisterActionCreator("env_tabbed_group", &CreateFrom<EnvelopeTabbedGroup>);
    RegisterActionCreator("linkedcompparamdispatcher", &CreateFrom<LinkedComponentParamDispatcher>);
    // Pages, combobox exclusivity, copy selection, groups and voice groups.
    RegisterActionCreator("tabbed_group", &CreateFrom<TabbedGroup>);
    RegisterActionCreator("resizable_tabbed_group", &CreateResizableTabbedGroup);
    RegisterActionCreator("copyselector", &CreateCopySelector);
    RegisterActionCreator("group_dispatcher", &CreateFrom<GroupDispatcher>);
    RegisterActionCreator("exclusive_combobox", &CreateFrom<ExclusiveComboboxValue>);
    RegisterActionCreator("groupvoicemanager", &CreateGroupVoiceManager);
    RegisterActionCreator("click_and_drag_selector", &CreateFrom<ClickAndDragSelector>);
    // The icons the copy selector drives.
    CopyIcon::Register();
    // Motion: animated layouts, step animators, image-strip animations, the knob mover.
    RegisterActionCreator("animated-layout", &CreateFrom<AnimatedLayout>);
    RegisterActionCreator("component-animator", &CreateFrom<ComponentAnimator>);
    RegisterActionCreator("ms-component-animator", &CreateFrom<MultipleStepComponentAnimator>);
    RegisterActionCreator("animation", &CreateAnimation);
    RegisterActionCreator("knob-mover", &CreateKnobMover);
    // Sliding pages and the curve editors' drag scroll and automatic zoom.
    RegisterActionCreator("sliding_tabbed_group", &CreateFrom<SlidingTabbedGroupControlled>);
    RegisterActionCreator("mouseboundsscroll", &CreateFrom<MouseBoundsScroll>);
    RegisterActionCreator("multienvautozoom", &CreateFrom<MultiEnvAutoZoom>);
    // The modulation routing of source buttons, destination sliders and amount controls.
    RegisterActionCreator("modulationmanager", &CreateFrom<ModulationManager>);
    RegisterActionCreator("param_changed_notifier", &CreateFrom<ParamChangedNotifier>);
}
} // namespace Talvesk::JuceTalveskLib
