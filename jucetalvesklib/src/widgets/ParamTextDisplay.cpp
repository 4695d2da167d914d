/*
 * Keeps a text component in step with one parameter. Construction, model updates and the end of
 * child loading all lead to RefreshText, which picks the text source by the kind of parameter and
 * falls back to the value mapping when the controller supplies no text.
 */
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

void ParamTextDisplay::UpdateAfterChildrenLoading()
{
    GuardUi("ParamTextDisplay update", [&] { RefreshText(); });
}

void ParamTextDisplay::RefreshText()
{
    // Without a controller the text already shown stays as it is.
    DeclarativeUI::IParameterController* controller = FindParamController(-1);
    if (controller == nullptr)
        return;
    std::string text = controller->HoldsData() ? controller->GetDataAsString() : controller->GetValueText();
    // A controller may leave a continuous value's text to its widget: the mapping's then, as the
    // knobs write it.
    if (text.empty() && !controller->HoldsData() && controller->GetItemCount() == 0)
    {
        text = controller->GetValueMapping().FormatValue(controller->GetPlainValue(), 2);
        // The unit is added only to the fallback text, and only when there is one, so no trailing
        // space appears. A text supplied by the controller is shown unchanged.
        if (!controller->GetUnit().empty())
            text += " " + controller->GetUnit();
    }
    SetText(text);
    repaint();
}

bool RegisterParamTextWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"paramtext", {}, 0, &ParamTextDisplay::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
