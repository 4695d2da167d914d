#pragma once
// "param-label": one parameter shown as a whole number on an integer scale, then the unit.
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
class ParamLabel : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    ParamLabel(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
               int32_t inParamId, const std::string& inUnit, int32_t inMin, int32_t inMax);
    ~ParamLabel() override;

    // Throws CException when "min-val" or "max-val" is missing.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void UpdateViewFromModel(int32_t inParamId) override;

    // min + (max - min) x inNormalised in float, truncated toward zero, then " " and the unit.
    static std::string FormatValue(float inNormalised, int32_t inMin, int32_t inMax,
                                   const std::string& inUnit);

private:
    void RefreshText();

    std::string mUnit;
    int32_t mMin;
    int32_t mMax;
};

// Registers "param-label" with the widget factory; false when it was refused (logged).
bool RegisterParamLabelWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
