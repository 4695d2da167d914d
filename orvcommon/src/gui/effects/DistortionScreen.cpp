/*
 * Paints a tanh transfer curve over four background quadrants, shaped by one drive value from the
 * first parameter slot. Create builds the component from the widget request and reads the drive at
 * once; later model updates go through the same ReadDrive, which stores the value and asks for a
 * repaint. Draw works the curve out afresh from size, line width and drive, so no points are kept
 * between paints.
 */
#include "orvcommon/src/gui/effects/DistortionScreen.h"

#include <utility>

#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "orvcommon/src/gui/effects/DrawnScreenGeometry.h"
#include "orvcommon/src/gui/effects/ScreenParams.h"

namespace Talvesk::JuceTalveskLib
{
namespace UI = DeclarativeUI;

std::unique_ptr<UI::SmartComponent> DistortionScreen::Create(UI::WidgetRequest& ioRequest)
{
    const ScreenParams params = ReadScreenParams(ioRequest);
    auto screen = std::make_unique<DistortionScreen>(ioRequest.mTitle, params.mGenerator, params.mIds);
    screen->ReadDrive();
    return screen;
}

DistortionScreen::DistortionScreen(const std::string& inName,
                                   UI::IParameterControllerGenerator* inGenerator,
                                   const std::vector<int32_t>& inIds)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this)
{
}

void DistortionScreen::ReadDrive()
{
    const auto& slots = GetParamSlots();
    // With no slot or no controller the drive keeps its last value, 0 at the start, and the curve
    // is still drawn.
    if (!slots.empty() && slots[0].mController != nullptr)
        mDrive = slots[0].mController->GetNormalizedValue();
    repaint();
}

void DistortionScreen::UpdateViewFromModel(int32_t)
{
    ReadDrive();
}

void DistortionScreen::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Without a render context the line width stays as it was, at first the 3.0 default, so Draw
    // has a width to work with.
    if (const RenderContext* context = GetRenderContext())
        mLineWidth = 3.0f * context->mLargestDisplayScale;
}

void DistortionScreen::Draw(juce::Graphics& ioGraphics)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float l = mLineWidth;
    ioGraphics.setColour(std::as_const(*this).GetBackground().GetColour());
    // The cross is the gap left between the blocks: with w 203 and l 3, qw is 100, the left blocks
    // end at 100 and the right ones start at 103.
    const float qw = (w - l) / 2.0f;
    const float qh = (h - l) / 2.0f;
    ioGraphics.fillRect(0.0f, 0.0f, qw, qh);
    ioGraphics.fillRect(l / 2.0f + w / 2.0f, 0.0f, qw, qh);
    ioGraphics.fillRect(l / 2.0f + w / 2.0f, h / 2.0f + l / 2.0f, qw, qh);
    ioGraphics.fillRect(0.0f, l / 2.0f + h / 2.0f, qw, qh);
    const std::vector<float> points = DistortionCurvePoints(getWidth(), getHeight(), l, mDrive);
    // No points come back for a component without width, and points[0] below relies on this
    // return.
    if (points.empty() || ioGraphics.isClipEmpty())
        return;
    juce::Path path;
    path.startNewSubPath(points[0], points[1]);
    for (size_t i = 2; i + 1 < points.size(); i += 2)
        path.lineTo(points[i], points[i + 1]);
    juce::Path stroke;
    juce::PathStrokeType(l, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath(stroke, path);
    ioGraphics.setColour(std::as_const(*this).GetForeground().GetColour());
    ioGraphics.fillPath(stroke);
}

bool RegisterDistortionScreenWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"distortion-screen", {}, 0, &DistortionScreen::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
