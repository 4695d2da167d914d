/*
 * Shows a slider's value as a row of pictures cut from one film strip. The constructor gives each
 * row's setting its default, InitViewFromXML overwrites it from the element, and
 * UpdateAfterChildrenLoading then fixes the digit height from the loaded strip. On a repaint, Draw
 * turns the current parameter into text with GetDigitText, the text into frame numbers with
 * FilmStrip, and each frame into a scaled image. The decimal point travels apart from the digits
 * and is drawn last.
 */
#include "jucetalvesklib/src/widgets/sliders/views/ImageTextSlider.h"

#include <cstdint>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Key under which the strip is stored and looked up. DigitStripRow loads the image under its row
// name, so this must stay the same constant as the one passed to that row, or Draw would ask for a
// strip that was stored under another key.
const std::string kDigitStrip(SliderViewVocabulary::kImageAttributeName);

// The digit strip, required.
UI::AttributeRow<ImageTextSlider> DigitStripRow(std::string_view inRole)
{
    // The row has no mReset, so the strip has no default. The reader captures its own copy of the
    // name, because the row outlives the string_view argument. A strip that can't be loaded ends
    // the reading with an exception that names both the image and the slider.
    UI::AttributeRow<ImageTextSlider> row;
    row.mName = std::string(inRole);
    row.mRead = [role = row.mName](ImageTextSlider& ioSlider, const UI::RowSource& inSource)
    {
        const std::string name = ioSlider.getName().toStdString();
        const std::string image = inSource.GetShared().GetRequiredAttribute(
            role, inSource.GetNode(), inSource.GetStyle(), name);
        if (!ioSlider.SetAndLoadImage(role, image))
            THROW_EXCEPTION("Can't find image strip " << image << " for slider " << name);
    };
    return row;
}

UI::AttributeRow<ImageTextSlider> DigitCountRow(std::string_view inName, size_t inDefault)
{
    UI::AttributeRow<ImageTextSlider> row;
    row.mName = std::string(inName);
    row.mReset = [inDefault](ImageTextSlider& ioSlider) { ioSlider.mDigitCount = inDefault; };
    row.mRead = [name = row.mName](ImageTextSlider& ioSlider, const UI::RowSource& inSource)
    {
        // The current count is passed as the fallback, so an absent attribute keeps what mReset
        // stored. That makes the reset in the constructor a precondition of this read.
        ioSlider.mDigitCount = static_cast<size_t>(XMLUtils::GetOptionalSizeAttribute(
            name, inSource.GetNode(), inSource.GetStyle(), ioSlider.mDigitCount,
            ExpressionVariables(inSource.GetShared().mDoubleConstants), UINT64_MAX));
    };
    return row;
}

// The view's attributes in the order the element is read; the table holds none of them.
const UI::AttributeRows<ImageTextSlider>& ImageTextSliderRows()
{
    using namespace SliderViewVocabulary;
    using UI::BuildRow;
    // Built once on first use and shared by all sliders of this class, so a row must hold no state
    // of a single slider.
    static const UI::AttributeRows<ImageTextSlider> rows = {
        DigitStripRow(kImageAttributeName),
        BuildRow(kImageHorizontalSpacingAttributeName, &ImageTextSlider::mSpacing, 0.85f),
        DigitCountRow(kNbDigitsAttributeName, 3),
        BuildRow(kSignedDigitsAttributeName, &ImageTextSlider::mSigned, true),
        BuildRow(kDisplayZeroWithMinusSignAttributeName, &ImageTextSlider::mZeroAsDash, true),
        BuildRow(kFloatPrecisionAttributeName, &ImageTextSlider::mDecimals, 0),
    };
    return rows;
}
} // namespace

ImageTextSlider::ImageTextSlider(const std::string& inName, const ISliderAttribute& inAttributes,
                                 UI::IParameterControllerGenerator* inGenerator,
                                 const std::vector<int32_t>& inParamIds)
    : ImageSlider(inName, inAttributes, inGenerator, inParamIds)
{
    // The header gives mSpacing, mSigned, mZeroAsDash, mDecimals and mDigitCount no initial value;
    // without this call they would be indeterminate until the element is read.
    UI::ResetRows(ImageTextSliderRows(), *this);
}

void ImageTextSlider::InitViewFromXML(const Node* inNode, UI::SShared& ioShared)
{
    UI::ApplyRows(ImageTextSliderRows(), UI::RowSource(inNode, ioShared), *this);
}

void ImageTextSlider::UpdateCursor()
{
    setMouseCursor(TakesMouseInput() ? juce::MouseCursor::UpDownResizeCursor
                                     : juce::MouseCursor::NormalCursor);
}

// Takes the height of the minus frame as the reference for the digits. A 30 pixel frame in a 40
// pixel high slider gives a ratio of 0.75, and Draw applies that ratio to the height of the
// moment, so a later resize scales the digits along. With no valid frame or no height the ratio
// stays at 1, which also avoids a division by zero.
void ImageTextSlider::UpdateAfterChildrenLoading()
{
    UpdateCursor();
    const juce::Image minus = GetStripFrame(kDigitStrip, FilmStrip::kMinusFrame);
    if (minus.isValid() && getHeight() > 0)
        mDigitHeightRatio = static_cast<float>(minus.getHeight()) / static_cast<float>(getHeight());
}

void ImageTextSlider::enablementChanged()
{
    UpdateCursor();
    SmartComponent::enablementChanged();
}

// An id of -1 stands for the main parameter. Only a change of the parameter on display causes a
// repaint.
void ImageTextSlider::UpdateViewFromModel(int32_t inParamId)
{
    ISlider::UpdateViewFromModel(inParamId);
    if ((inParamId == -1 ? GetMainParamId() : inParamId) == GetCurrentParamId())
        repaint();
}

// An empty text means there is nothing to show, and Draw then paints nothing. That happens without
// a controller, or when a discrete parameter's item index is outside its list. A discrete item's
// name is taken as it is and counts as zero only when it is exactly "0"; other parameters are
// formatted as numbers.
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

// Must pass the same arguments as Draw, which makes this call itself because it also needs the
// text's point position.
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
    // Scales a frame to the common digit height and keeps its proportions: with height 40 and
    // ratio 0.75, a 10 by 20 frame becomes 15 by 30. It divides by the frame's height, so callers
    // check isValid first.
    const auto place = [&](const juce::Image& inFrame)
    {
        const auto h = static_cast<int32_t>(static_cast<float>(height) * mDigitHeightRatio);
        const auto w = static_cast<int32_t>(static_cast<float>(h) *
                                            static_cast<float>(inFrame.getWidth()) /
                                            static_cast<float>(inFrame.getHeight()));
        return std::pair<int32_t, int32_t>(w, h);
    };
    // JUCE draws images with the opacity of the current colour, so an opaque one is set to show
    // the frames at full strength.
    ioGraphics.setColour(juce::Colours::white);
    for (size_t j = 0; j < frames.size(); ++j)
    {
        const juce::Image frame = GetStripFrame(kDigitStrip, frames[j]);
        // A missing frame leaves its position blank; the others keep their places because x
        // depends on j.
        if (!frame.isValid())
            continue;
        const auto [w, h] = place(frame);
        const int32_t x = FilmStrip::DigitX(j, mDigitCount, width, mSpacing, w);
        ioGraphics.drawImage(frame, juce::Rectangle<int>(x, (height - h) / 2, w, h).toFloat(),
                             juce::RectanglePlacement::stretchToFit, false);
    }
    // The point is optional and is skipped when its index lies beyond the last digit position.
    if (text.mPoint && *text.mPoint < mDigitCount)
    {
        const juce::Image point = GetStripFrame(kDigitStrip, FilmStrip::kPointFrame);
        if (!point.isValid())
            return;
        const auto [w, h] = place(point);
        const int32_t x = FilmStrip::PointX(*text.mPoint, mDigitCount, width, mSpacing, w);
        ioGraphics.drawImage(point, juce::Rectangle<int>(x, (height - h) / 2, w, h).toFloat(),
                             juce::RectanglePlacement::stretchToFit, false);
    }
}
} // namespace Talvesk::JuceTalveskLib
