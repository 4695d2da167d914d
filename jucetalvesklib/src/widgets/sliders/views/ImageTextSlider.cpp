#include "jucetalvesklib/src/widgets/sliders/views/ImageTextSlider.h"

#include <cfloat>
#include <climits>
#include <cstdint>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib
{
void ImageTextSlider::InitViewFromXML(const Node* inNode, UI::SShared& ioShared)
{
    const Node* style = ioShared.GetStyleNode(inNode);
    const std::string name = getName().toStdString();
    const ExpressionVariables variables(ioShared.mDoubleConstants);
    const std::string image = ioShared.GetRequiredAttribute("image", inNode, style, name);
    if (!SetAndLoadImage("image", image))
        THROW_EXCEPTION("Can't find image strip " << image << " for slider " << name);
    mSpacing = XMLUtils::GetFloatAttributeWithVariables("image-horizontal-spacing", inNode, style,
                                                        mSpacing, variables, FLT_MAX);
    mDigitCount = static_cast<size_t>(XMLUtils::GetOptionalSizeAttribute(
        "nb-digits", inNode, style, mDigitCount, variables, UINT64_MAX));
    mSigned = DrawableXml::Bool("signed-digits", inNode, style, ioShared).value_or(mSigned);
    mZeroAsDash = DrawableXml::Bool("display-zero-with-minus-sign", inNode, style, ioShared)
                      .value_or(mZeroAsDash);
    mDecimals = XMLUtils::GetIntAttributeWithVariables("float-precision", inNode, style, mDecimals,
                                                       variables, INT32_MAX);
}

void ImageTextSlider::UpdateCursor()
{
    setMouseCursor(TakesMouseInput() ? juce::MouseCursor::UpDownResizeCursor
                                     : juce::MouseCursor::NormalCursor);
}

void ImageTextSlider::UpdateAfterChildrenLoading()
{
    UpdateCursor();
    const juce::Image minus = GetStripFrame("image", FilmStrip::kMinusFrame);
    if (minus.isValid() && getHeight() > 0)
        mDigitHeightRatio = static_cast<float>(minus.getHeight()) / static_cast<float>(getHeight());
}

void ImageTextSlider::enablementChanged()
{
    UpdateCursor();
    SmartComponent::enablementChanged();
}

void ImageTextSlider::UpdateViewFromModel(int32_t inParamId)
{
    ISlider::UpdateViewFromModel(inParamId);
    if ((inParamId == -1 ? GetMainParamId() : inParamId) == GetCurrentParamId())
        repaint();
}

FilmStrip::DigitText ImageTextSlider::GetDigitText() const
{
    const UI::IParameterController* controller = FindParamController(GetCurrentParamId());
    if (controller == nullptr)
        return {};
    if (controller->IsDiscrete())
    {
        FilmStrip::DigitText text;
        const std::vector<std::string>& items = controller->GetItemNames();
        const int32_t index = controller->GetCurrentItemIndex();
        if (index >= 0 && static_cast<size_t>(index) < items.size())
            text.mText = items[static_cast<size_t>(index)];
        text.mZero = text.mText == "0";
        return text;
    }
    // The parameter's own mapping: the slider's mapping and reverse setting do not apply.
    const float value = controller->GetValueMapping().ToValue(controller->GetNormalizedValue());
    return FilmStrip::NumberText(static_cast<double>(value), mDigitCount, mSigned, mDecimals);
}

std::vector<int32_t> ImageTextSlider::GetDigitFrames() const
{
    return FilmStrip::DigitFrames(GetDigitText(), mDigitCount, mSigned, mZeroAsDash);
}

void ImageTextSlider::Draw(juce::Graphics& ioGraphics)
{
    const FilmStrip::DigitText text = GetDigitText();
    if (text.mText.empty() || mDigitCount == 0)
        return;
    const std::vector<int32_t> frames =
        FilmStrip::DigitFrames(text, mDigitCount, mSigned, mZeroAsDash);
    const int32_t width = getWidth();
    const int32_t height = getHeight();
    const auto place = [&](const juce::Image& inFrame)
    {
        const auto h = static_cast<int32_t>(static_cast<float>(height) * mDigitHeightRatio);
        const auto w = static_cast<int32_t>(static_cast<float>(h) *
                                            static_cast<float>(inFrame.getWidth()) /
                                            static_cast<float>(inFrame.getHeight()));
        return std::pair<int32_t, int32_t>(w, h);
    };
    ioGraphics.setColour(juce::Colours::white);
    for (size_t j = 0; j < frames.size(); ++j)
    {
        const juce::Image frame = GetStripFrame("image", frames[j]);
        if (!frame.isValid())
            continue;
        const auto [w, h] = place(frame);
        const int32_t x = FilmStrip::DigitX(j, mDigitCount, width, mSpacing, w);
        ioGraphics.drawImage(frame, juce::Rectangle<int>(x, (height - h) / 2, w, h).toFloat(),
                             juce::RectanglePlacement::stretchToFit, false);
    }
    if (text.mPoint && *text.mPoint < mDigitCount)
    {
        const juce::Image point = GetStripFrame("image", FilmStrip::kPointFrame);
        if (!point.isValid())
            return;
        const auto [w, h] = place(point);
        const int32_t x = FilmStrip::PointX(*text.mPoint, mDigitCount, width, mSpacing, w);
        ioGraphics.drawImage(point, juce::Rectangle<int>(x, (height - h) / 2, w, h).toFloat(),
                             juce::RectanglePlacement::stretchToFit, false);
    }
}
} // namespace Talvesk::JuceTalveskLib
