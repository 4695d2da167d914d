/*
 * Calls the registration function of each control family in turn and folds their results into one
 * batch, whose verdict is returned.
 */
#include "jucetalvesklib/src/widgets/ParameterControlCreators.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/Joystick.h"
#include "jucetalvesklib/src/widgets/Ribbon.h"
#include "jucetalvesklib/src/widgets/XYPad.h"
#include "jucetalvesklib/src/widgets/buttons/ConfirmationButton.h"
#include "jucetalvesklib/src/widgets/sliders/DoubleSlider.h"
#include "jucetalvesklib/src/widgets/sliders/HoverableSlider.h"
#include "jucetalvesklib/src/widgets/sliders/Slider.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
bool RegisterParameterControlCreators()
{
    DeclarativeUI::RegistrationBatch batch;
    // Nothing returns early here, so a refusal reported by one family does not keep the later ones
    // from registering. The outcome is read once, after the last family.
    batch.Family(RegisterJoystickWidget());
    batch.Family(RegisterConfirmationButtonWidget());
    batch.Family(RegisterKnobWidget());
    batch.Family(RegisterDoubleSliderWidget());
    batch.Family(RegisterHoverableSliderWidget());
    batch.Family(RegisterRibbonWidget());
    batch.Family(RegisterXYPadWidgets());
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
