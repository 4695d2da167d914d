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
bool RegisterParameterControlCreators()
{
    UI::RegistrationBatch batch;
    batch.Widget({"joystick", {}, 0, &Joystick::Create});
    batch.Widget({"confirmationbutton", {}, 0, &ConfirmationButton::Create});
    batch.Widget({"knob", {"fader"}, UI::kOwnChildren, &Slider::Create});
    batch.Widget({"doubleslider", {"double-fader"}, UI::kOwnChildren, &DoubleSlider::Create});
    batch.Widget({"hoverableslider", {}, UI::kOwnChildren, &HoverableSlider::Create});
    batch.Widget({"ribbon", {}, 0, &Ribbon::Create});
    batch.Widget({"xypad", {}, 0, &XYPad::Create});
    batch.Widget({"xyparameterpin", {}, 0, &XYParameterPin::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
