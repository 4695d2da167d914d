#pragma once
// The function editor that keeps its function in one data parameter, the one bound to
// "function-data": 868 bytes, a 32-bit count then 72 records of (x, y, curvature) floats,
// little-endian. Every edit writes the block through the parameter's controller inside one
// undo step; a change of the parameter from elsewhere (a preset, an undo, another view)
// rebuilds the points. A stored block is never trusted: its count is clamped to the records it
// holds, and an empty function is replaced by the default one, which is written back.
#include <memory>
#include <string>

#include "jucetalvesklib/src/widgets/function/FunctionEditor.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
class ParamDataFunctionEditor : public FunctionEditor
{
public:
    using FunctionEditor::FunctionEditor;
    ~ParamDataFunctionEditor() override;

    // The widget factory's creator for "paramdata-functioneditor".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void PushPointsToModel() override;
    void UpdateViewFromModel(int32_t inParamId) override;
};

// Registers "param-data-function-editor" with the widget factory; false when it was refused
// (logged).
bool RegisterParamDataFunctionWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
