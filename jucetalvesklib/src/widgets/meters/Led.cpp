/*
 * Shows one parameter's value as brightness. Create resolves the parameter binding and the
 * optional image, UpdateViewFromModel marks the light as ready and asks for a repaint, and Draw
 * reads the controller afresh instead of keeping a copy of the value. Nothing is drawn before the
 * first model update.
 */
#include "jucetalvesklib/src/widgets/meters/Led.h"

#include <algorithm>
#include <utility>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
Led::Led(const std::string& inName, UI::IParameterControllerGenerator* inGenerator, int32_t inParamId)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamId, this), mParamId(inParamId)
{
}

Led::~Led() = default;

std::unique_ptr<UI::SmartComponent> Led::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    // An empty path is valid: no image is registered and Draw falls back to the two discs.
    std::string path;
    // Only the element's own attribute names an image, never its predefined style.
    if (const auto* image = ioRequest.mNode.first_attribute("image"))
        path = shared.ExpandConstants(std::string(image->value(), image->value_size()));
    auto led = std::make_unique<Led>(ioRequest.mTitle, params.mGenerator, params.mId);
    if (!path.empty() && !led->SetImage("image", path, true))
        throw CException("Can't find image " + path + " for Led " + ioRequest.mTitle,
                         "Talvesk::JuceTalveskLib::Led::Create", 79);
    return led;
}

float Led::Value() const
{
    // A missing controller reads as 0, which leaves the light dark.
    const UI::IParameterController* controller = FindParamController(mParamId);
    return controller != nullptr ? controller->GetValue() : 0.0f;
}

void Led::UpdateViewFromModel(int32_t)
{
    // Must be set for the repaint to show anything, since Draw returns at once while it is false.
    mHasValue = true;
    repaint();
    EmitParameterValueChanged(static_cast<double>(Value()));
}

void Led::Draw(juce::Graphics& ioGraphics)
{
    if (!mHasValue)
        return;
    const float v = Value();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const juce::Image image = GetImage("image");
    if (image.isValid())
    {
        // The base drawing comes first so that the translucent image lies on top of it.
        SmartComponent::Draw(ioGraphics);
        ioGraphics.setOpacity(std::min(v, 1.0f));
        ioGraphics.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());
        return;
    }
    ioGraphics.setColour(std::as_const(*this).GetBackground().GetColour());
    ioGraphics.fillEllipse(0.0f, 0.0f, w, h);
    // Clamped before the narrowing cast: 0.25 gives 64, while an unclamped 1.2 would give 306 and
    // wrap to 50.
    const int alpha = v <= 0.0f ? 0 : (v >= 1.0f ? 255 : juce::roundToInt(v * 255.0f));
    // The margin comes from the width on both axes: 20 pixels wide gives a margin of 3 and an
    // inner disc 14 wide.
    const float m = 0.15f * w;
    ioGraphics.setColour(std::as_const(*this).GetForeground().GetColour().withAlpha(static_cast<juce::uint8>(alpha)));
    ioGraphics.fillEllipse(m, m, w - 2.0f * m, h - 2.0f * m);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
