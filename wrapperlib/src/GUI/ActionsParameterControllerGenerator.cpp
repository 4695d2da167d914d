/*
 * Creates a new parameter controller on each request, tied to one parameter manager and optional
 * context; component and view are ignored, and rebinding does nothing.
 */
#include "wrapperlib/src/GUI/ActionsParameterControllerGenerator.h"

#include "wrapperlib/src/GUI/ZudadGuiParamController.h"
#include "wrapperlib/src/Params/IParamManager.h"

namespace Talvesk::WrapperLib
{
namespace UI = JuceTalveskLib::DeclarativeUI;

ActionsParameterControllerGenerator::ActionsParameterControllerGenerator(
    IParamManager& inParams, IGuiParamContext* inContext)
    : mParams(inParams), mContext(inContext)
{
}

UI::IParameterController* ActionsParameterControllerGenerator::CreateController(
    int32_t inParamId, UI::SmartComponent* /*inComponent*/, UI::IViewControlled* /*inView*/)
{
    // The generator keeps no record of the controller. The cast restores ids with the top bit set,
    // which arrive as negative numbers.
    return new ZudadGuiParamController(mParams, inParamId, nullptr, nullptr,
                                       mParams.GetDescriptor(static_cast<uint32_t>(inParamId)),
                                       mContext);
}

void ActionsParameterControllerGenerator::RebindController(UI::IParameterController*, int32_t)
{
}

JuceTalveskLib::IPresetManager* ActionsParameterControllerGenerator::GetPresetManager() const
{
    return mParams.GetPresetManager();
}
} // namespace Talvesk::WrapperLib
