#pragma once
// Shows one parameter's value text permanently ("paramtext"): the text content of a parameter
// that holds data, else its value text, refreshed on every change of the parameter.
#include <cstdint>
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
class ParamTextDisplay : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    ParamTextDisplay(const std::string& inName,
                     DeclarativeUI::IParameterControllerGenerator* inGenerator, int32_t inParamId);
    ~ParamTextDisplay() override;

    // "paramtext". Throws CException.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void UpdateViewFromModel(int32_t inParamId) override;
    // The element's own attributes are read after construction: the value text is set again.
    void UpdateAfterChildrenLoading() override;

private:
    void RefreshText();
};

bool RegisterParamTextWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets
