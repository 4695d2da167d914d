#include "jucetalvesklib/src/widgets/ParamTextDisplay.h"

#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
ParamTextDisplay::ParamTextDisplay(const std::string& inName,
                                   DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                   int32_t inParamId)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamId, this)
{
    RefreshText();
}

ParamTextDisplay::~ParamTextDisplay() = default;

std::unique_ptr<DeclarativeUI::SmartComponent>
ParamTextDisplay::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(
        &ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared(), "param");
    return std::make_unique<ParamTextDisplay>(ioRequest.mTitle, &ioRequest.mBuilder, params.mId);
}

void ParamTextDisplay::UpdateViewFromModel(int32_t)
{
    GuardUi("ParamTextDisplay update", [&] { RefreshText(); });
}

void ParamTextDisplay::RefreshText()
{
    DeclarativeUI::IParameterController* controller = FindParamController(-1);
    if (controller == nullptr)
        return;
    SetText(controller->HoldsData() ? controller->GetDataAsString() : controller->GetValueText());
    repaint();
}

void RegisterParamTextWidgets()
{
    DeclarativeUI::RegisterWidgetCreator("paramtext", &ParamTextDisplay::Create);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
