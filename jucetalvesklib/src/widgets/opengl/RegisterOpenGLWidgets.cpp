/*
 * Ties three widget tag names to the static creators of their classes in one batch, and returns
 * whether that batch was accepted.
 */
#include "jucetalvesklib/src/widgets/opengl/RegisterOpenGLWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/opengl/GLAnimatedImage.h"
#include "jucetalvesklib/src/widgets/opengl/OpenGLRenderedSmartComponent.h"
#include "jucetalvesklib/src/widgets/opengl/OpenGLSlider.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
bool RegisterOpenGLWidgets()
{
    UI::RegistrationBatch batch;
    batch.Widget({"opengl-smartcomponent", {}, 0, &OpenGLRenderedSmartComponent::Create});
    // The tag opengl_knob leads to the same creator as opengl-slider, and only this entry passes
    // kOwnChildren.
    batch.Widget({"opengl-slider", {"opengl_knob"}, UI::kOwnChildren, &OpenGLSlider::Create});
    batch.Widget({"glanimatedimage", {}, 0, &GLAnimatedImage::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
