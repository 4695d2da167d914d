#include "jucetalvesklib/src/widgets/sliders/HoverableSlider.h"

#include <cstdlib>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/WidgetImages.h"
#include "jucetalvesklib/src/widgets/sliders/SliderCreationSteps.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr const char* kImage = "image";
constexpr const char* kHoverImage = "hover-image";
} // namespace

HoverableSlider::HoverableSlider(const std::string& inName, const SSliderAttribute& inAttributes,
                                 UI::IParameterControllerGenerator* inGenerator,
                                 int32_t inParamId)
    : Slider(inName, inAttributes, inGenerator, inParamId)
{
}

std::unique_ptr<UI::SmartComponent> HoverableSlider::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const Node* node = &ioRequest.mNode;
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(node, ioRequest.mTitle, shared, "param");
    const SSliderAttribute record = GetSliderAttribute(node, ioRequest.mTitle, shared);
    auto slider =
        std::make_unique<HoverableSlider>(ioRequest.mTitle, record, params.mGenerator, params.mId);
    if (!slider->SetAndLoadImage(kImage, record.mImagePath))
        THROW_EXCEPTION("Can't find image strip " << record.mImagePath << " for slider "
                                                  << ioRequest.mTitle);
    UI::InitViewControlledAttributes(node, shared, params, *slider, false);
    FinishParamBinding(ioRequest, *slider, *slider, params);
    const Node* style = shared.GetStyleNode(node);
    const auto* hover = XMLUtils::FindAttribute(kHoverImage, node, style);
    if (hover == nullptr)
        THROW_EXCEPTION("Attribute (" << kHoverImage << ") required not defined");
    // A hover strip that cannot be found leaves the normal strip on hover.
    slider->SetAndLoadImage(kHoverImage,
                            shared.ExpandConstants(std::string(hover->value(), hover->value_size())));
    if (const auto* radius = XMLUtils::FindAttribute("hit-radius", node, style))
        slider->SetHitRadius(static_cast<float>(std::strtod(radius->value(), nullptr)));

    const juce::Image normal = slider->Frame(kImage);
    const juce::Image hovered = slider->Frame(kHoverImage);
    const juce::Image& larger =
        hovered.isValid() && (!normal.isValid() || hovered.getWidth() >= normal.getWidth()) ? hovered
                                                                                            : normal;
    if (larger.isValid())
        slider->setSize(slider->getWidth() > 0 ? slider->getWidth() : larger.getWidth(),
                        slider->getHeight() > 0 ? slider->getHeight() : larger.getHeight());
    return slider;
}

juce::Image HoverableSlider::Frame(const std::string& inRole) const
{
    return StripFrame(GetImage(inRole), GetFrameCount(), GetFrameIndex());
}

void HoverableSlider::SetHitRadius(float inRadius)
{
    if (inRadius > 0.0f)
        mHitRadius = inRadius;
}

void HoverableSlider::mouseEnter(const juce::MouseEvent&)
{
    mCurrentRole = kHoverImage;
}

void HoverableSlider::mouseExit(const juce::MouseEvent&)
{
    mCurrentRole = kImage;
}

bool HoverableSlider::hitTest(int inX, int inY)
{
    const float w = static_cast<float>(getWidth());
    const float dx = static_cast<float>(inX) - w / 2.0f;
    const float dy = static_cast<float>(inY) - static_cast<float>(getHeight()) / 2.0f;
    if (dx * dx + dy * dy >= mHitRadius * 0.25f * w * w)
        return false;
    return Slider::hitTest(inX, inY);
}

void HoverableSlider::Draw(juce::Graphics& ioGraphics)
{
    const juce::Image frame = Frame(mCurrentRole);
    if (!frame.isValid())
        return;
    const int w = getWidth();
    const int h = getHeight();
    juce::Rectangle<float> area = getLocalBounds().toFloat();
    if (mCurrentRole != kHoverImage)
    {
        // The normal frame at its size relative to the hover frame, in the middle.
        const juce::Image hover = Frame(kHoverImage);
        const float x = hover.isValid() && hover.getWidth() > 0
                            ? static_cast<float>(frame.getWidth()) / static_cast<float>(hover.getWidth())
                            : 1.0f;
        area = juce::Rectangle<float>(
            static_cast<float>(static_cast<int>((1.0f - x) * static_cast<float>(w) * 0.5f)),
            static_cast<float>(static_cast<int>(static_cast<float>(h) * (1.0f - x) * 0.5f)),
            static_cast<float>(static_cast<int>(static_cast<float>(w) * x)),
            static_cast<float>(static_cast<int>(static_cast<float>(h) * x)));
    }
    ioGraphics.drawImage(frame, area);
    if (const juce::Colour learn = PaintLearnOverlay(ioGraphics); learn.getAlpha() != 0)
        DrawSilhouette(ioGraphics, frame, area, learn);
    DrawSilhouette(ioGraphics, frame, area, std::as_const(*this).GetForeground().GetColour());
}

bool RegisterHoverableSliderWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"hoverableslider", {}, DeclarativeUI::kOwnChildren, &HoverableSlider::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
