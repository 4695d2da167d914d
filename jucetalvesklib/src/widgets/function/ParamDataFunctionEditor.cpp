/*
 * Binds the function editor to a single data parameter, in both directions. An edit turns the
 * current points into a block through FunctionModel and hands it to the parameter, in an undo step
 * of its own unless a drag has one open. A change of the parameter comes back through
 * UpdateViewFromModel, which passes the stored bytes to LoadFunction. Create supplies what both
 * paths rely on: the role ids, the samples root and the undo system.
 */
#include "jucetalvesklib/src/widgets/function/ParamDataFunctionEditor.h"

#include <optional>

#include "basictools/log/CLog.h"
#include "basictools/math/function/FunctionBlock.h"
#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/widgets/function/RoleParams.h"
#include "wrapperlib/src/Params/ScopedUndoTransaction.h"
#include "wrapperlib/src/actions/ISamplesManager.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
ParamDataFunctionEditor::~ParamDataFunctionEditor() = default;

std::unique_ptr<DeclarativeUI::SmartComponent>
ParamDataFunctionEditor::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    auto editor = std::make_unique<ParamDataFunctionEditor>(
        ioRequest.mTitle, &ioRequest.mNode, ioRequest.mBuilder.GetShared(), ReadRoleParams(ioRequest, RoleNames()),
        Resources::GetInstance()->GetResourcesFolder());
    // "is-sample-path" roots the preset paths in the samples folder, where the plug-in has one.
    const WrapperLib::ISamplesManager* samples = ioRequest.mBuilder.GetSamplesManager();
    // The root moves only when all three conditions hold; otherwise the editor keeps the resources
    // folder it was constructed with.
    if (editor->mIsSamplePath && samples != nullptr && !samples->GetSamplesRootFolder().empty())
        editor->SetRootFolder(samples->GetSamplesRootFolder());
    // PushPointsToModel opens its transactions on this undo system, so it is set before the editor
    // is handed out and can be edited.
    if (IPresetManager* presets = ioRequest.mBuilder.GetPresetManager())
        editor->SetUndoSystem(presets->GetUndoSystem());
    return editor;
}

void ParamDataFunctionEditor::PushPointsToModel()
{
    // Points that are being set from the parameter must not be written back to it, or showing a
    // stored function would count as an edit.
    if (IsUpdatingFromModel())
        return;
    if (!HasRole(kFunctionData))
    {
        // An edit must not end in an exception thrown through the toolkit's event loop.
        TLOG("gui", eLogError,
             "[FunctionEditor] " << getName() << ": no function-data parameter, the function is not stored");
        return;
    }
    const int32_t id = RoleId(kFunctionData);
    const int32_t size = GetParamController(id).GetDefaultDataSize();
    // The parameter dictates the block's size. A negative size is raised to 0 first, because -1
    // cast to size_t would ask for an enormous block.
    const std::vector<uint8_t> block =
        FunctionModel::WriteFunctionBlock(GetPoints(), static_cast<size_t>(std::max(size, 0)));
    // A drag writes into the one undo step its press opened; any other edit is a step of its own.
    std::optional<WrapperLib::ScopedUndoTransaction> transaction;
    // The optional keeps the transaction alive to the end of the function, so the write below
    // falls inside it. Declared within the if, it would close before anything was written.
    if (!IsEditGestureActive())
        transaction.emplace(GetUndoSystem(), "Edit function");
    SetParamData(id, {block.data(), static_cast<uint32_t>(block.size())}, false);
}

void ParamDataFunctionEditor::UpdateViewFromModel(int32_t inParamId)
{
    // An id of -1 means refresh everything and reaches both the base class and the block below.
    // The function-data id skips the base class, and any other id goes to the base class alone.
    const bool isData = HasRole(kFunctionData) && (inParamId == -1 || inParamId == RoleId(kFunctionData));
    if (inParamId == -1 || !isData)
        FunctionEditor::UpdateViewFromModel(inParamId);
    if (!isData)
        return;
    const DeclarativeUI::IParameterController* controller = FindParamController(RoleId(kFunctionData));
    if (controller == nullptr)
        return;
    const DeclarativeUI::ParamDataBlock data = controller->GetData();
    // A null block is passed on with size 0, whatever size came with it, so no length is ever
    // paired with a missing pointer.
    LoadFunction(data.first, data.first != nullptr ? data.second : 0);
}

bool RegisterParamDataFunctionWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"param-data-function-editor",
                  {"paramdata-functioneditor"},
                  0,
                  &ParamDataFunctionEditor::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
