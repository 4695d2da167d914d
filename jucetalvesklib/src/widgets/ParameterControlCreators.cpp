#include "jucetalvesklib/src/widgets/ParameterControlCreators.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/ConfirmationButton.h"
#include "jucetalvesklib/src/widgets/DoubleSlider.h"
#include "jucetalvesklib/src/widgets/HoverableSlider.h"
#include "jucetalvesklib/src/widgets/Joystick.h"
#include "jucetalvesklib/src/widgets/Ribbon.h"
#include "jucetalvesklib/src/widgets/Slider.h"
#include "jucetalvesklib/src/widgets/XYPad.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
void RegisterParameterControlCreators()
{
    UI::RegisterWidgetCreator("joystick", &Joystick::Create);
    UI::RegisterWidgetCreator("confirmationbutton", &ConfirmationButton::Create);
    UI::RegisterWidgetCreator("knob", &Slider::Create);
    UI::RegisterWidgetCreator("double-fader", &DoubleSlider::Create);
    UI::RegisterWidgetCreator("hoverableslider", &HoverableSlider::Create);
    UI::RegisterWidgetCreator("ribbon", &Ribbon::Create);
    UI::RegisterWidgetCreator("xypad", &XYPad::Create);
    UI::RegisterWidgetCreator("xyparameterpin", &XYParameterPin::Create);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
