#pragma once
// "cpumeter": the processing load as a whole percentage ("37%"), redrawn only when the shown
// number changes.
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
class CpuMeter : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    CpuMeter(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator, int32_t inParamId);
    ~CpuMeter() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void UpdateViewFromModel(int32_t inParamId) override;
    void Draw(juce::Graphics& ioGraphics) override;

    int32_t GetShownPercent() const { return mShownPercent; }
    // trunc(value x 100); NaN and values beyond the integer range are clamped.
    static int32_t PercentOf(float inValue);

private:
    int32_t mShownPercent = -1;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
