#include "jucetalvesklib/src/widgets/opengl/RegisterOpenGLWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/opengl/GLAnimatedImage.h"
#include "jucetalvesklib/src/widgets/opengl/OpenGLRenderedSmartComponent.h"
#include "jucetalvesklib/src/widgets/opengl/OpenGLSlider.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
void RegisterOpenGLWidgets()
{
    UI::RegisterWidgetCreator("opengl-smartcomponent", &OpenGLRenderedSmartComponent::Create);
    UI::RegisterWidgetCreator("opengl_knob", &OpenGLSlider::Create);
    UI::RegisterWidgetCreator("glanimatedimage", &GLAnimatedImage::Create);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
