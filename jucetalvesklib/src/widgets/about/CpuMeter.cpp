/*
 * Turns a load value into a whole percentage text and redraws only when that number changes. A
 * model change reaches UpdateViewFromModel, which finds the controller, converts its value with
 * PercentOf and compares the result with mShownPercent before it touches the text. Draw then
 * paints background, border and text in that order.
 */
#include "jucetalvesklib/src/widgets/about/CpuMeter.h"

#include <cmath>
#include <limits>
#include <utility>

#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
CpuMeter::CpuMeter(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                   int32_t inParamId)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamId, this)
{
}

CpuMeter::~CpuMeter() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> CpuMeter::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(
        &ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared(), "param");
    return std::make_unique<CpuMeter>(ioRequest.mTitle, &ioRequest.mBuilder, params.mId);
}

int32_t CpuMeter::PercentOf(float inValue)
{
    // In float, as the value arrives: 0.38 shows 38, not the 37 a wider product would give.
    const float product = inValue * 100.f;
    const double scaled = std::trunc(static_cast<double>(product));
    // Only NaN differs from itself; it is shown as 0.
    if (scaled != scaled)
        return 0;
    // The limits are tested before the cast, because casting a double outside the int32_t range is
    // undefined.
    if (scaled >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (scaled <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(scaled);
}

void CpuMeter::UpdateViewFromModel(int32_t)
{
    GuardUi("CpuMeter update", [&] {
        const DeclarativeUI::IParameterController* controller = FindParamController(-1);
        // Without a controller the last text stays.
        if (controller == nullptr)
            return;
        const int32_t percent = PercentOf(controller->GetValue());
        // 0.371 and 0.379 both give 37, so the second one causes no repaint.
        if (percent == mShownPercent)
            return;
        mShownPercent = percent;
        SetText(std::to_string(percent) + "%");
        repaint();
    });
}

void CpuMeter::Draw(juce::Graphics& ioGraphics)
{
    ioGraphics.fillAll(std::as_const(*this).GetBackground().GetColour());
    DrawBorder(ioGraphics);
    GetTextDrawable().Draw(ioGraphics);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
