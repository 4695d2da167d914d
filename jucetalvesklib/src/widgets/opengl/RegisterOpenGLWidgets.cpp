#include "jucetalvesklib/src/widgets/opengl/RegisterOpenGLWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/opengl/OpenGLRenderedSmartComponent.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
void RegisterOpenGLWidgets()
{
    UI::RegisterWidgetCreator("opengl-smartcomponent", &OpenGLRenderedSmartComponent::Create);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
