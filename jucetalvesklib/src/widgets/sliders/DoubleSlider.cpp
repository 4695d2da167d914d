#include "jucetalvesklib/src/widgets/sliders/DoubleSlider.h"

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/sliders/SliderCreationSteps.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
const std::vector<int32_t>& RequireTwo(const std::string& inName, const std::vector<int32_t>& inIds)
{
    if (inIds.size() < 2)
        THROW_EXCEPTION("DoubleSlider " << inName << ": needs two parameters, " << inIds.size()
                                        << " given.");
    return inIds;
}
} // namespace

DoubleSlider::DoubleSlider(const std::string& inName, const SSliderAttribute& inAttributes,
                           UI::IParameterControllerGenerator* inGenerator,
                           const std::vector<int32_t>& inIds)
    : Slider(inName, inAttributes, inGenerator, RequireTwo(inName, inIds))
{
    SelectParamIndex(0);
}

std::unique_ptr<UI::SmartComponent> DoubleSlider::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const Node* node = &ioRequest.mNode;
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(node, ioRequest.mTitle, shared, "param");
    const SSliderAttribute record = GetSliderAttribute(node, ioRequest.mTitle, shared);
    auto slider =
        std::make_unique<DoubleSlider>(ioRequest.mTitle, record, params.mGenerator, params.mIds);
    slider->LoadImage(record, "double slider");
    UI::InitViewControlledAttributes(node, shared, params, *slider, false);
    FinishParamBinding(ioRequest, *slider, *slider, params);
    return slider;
}

bool DoubleSlider::SelectsSecond(const juce::MouseEvent& inEvent)
{
    return inEvent.mods.isRightButtonDown() || inEvent.mods.isShiftDown();
}

void DoubleSlider::SelectParamIndex(int32_t inIndex)
{
    SwitchParam(inIndex);
    ReadDiscreteValues();
    UpdateViewFromModel(-1);
}

void DoubleSlider::mouseDown(const juce::MouseEvent& inEvent)
{
    if (SelectsSecond(inEvent))
        SelectParamIndex(1);
    Slider::mouseDown(inEvent);
}

void DoubleSlider::mouseUp(const juce::MouseEvent& inEvent)
{
    if (SelectsSecond(inEvent))
        SelectParamIndex(1);
    Slider::mouseUp(inEvent);
    SelectParamIndex(0);
}

void DoubleSlider::mouseDoubleClick(const juce::MouseEvent&)
{
    for (const UI::ParamSlot& slot : GetParamSlots())
        if (slot.mController)
            slot.mController->SetValueFromGui(slot.mController->GetDefaultValue(), true);
}

float DoubleSlider::GetDragRangePixels(const juce::MouseEvent& inEvent)
{
    if (inEvent.mods.isCtrlDown())
        return Slider::GetDragRangePixels(inEvent);
    // The right button selects the second parameter here, never fine mode.
    return Slider::GetDragRangePixels(inEvent.mods.isRightButtonDown()
                                          ? juce::MouseEvent(inEvent.source, inEvent.position,
                                                             juce::ModifierKeys(), inEvent.pressure,
                                                             inEvent.orientation, inEvent.rotation,
                                                             inEvent.tiltX, inEvent.tiltY,
                                                             inEvent.eventComponent,
                                                             inEvent.originalComponent,
                                                             inEvent.eventTime,
                                                             inEvent.mouseDownPosition,
                                                             inEvent.mouseDownTime,
                                                             inEvent.getNumberOfClicks(),
                                                             inEvent.mouseWasDraggedSinceMouseDown())
                                          : inEvent);
}

bool RegisterDoubleSliderWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget(
        {"doubleslider", {"double-fader"}, DeclarativeUI::kOwnChildren, &DoubleSlider::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
