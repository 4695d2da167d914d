/*
 * Turns a horizontal slide into a parameter value measured from the press point, and returns the
 * parameter to 0.5 on release. A press opens a gesture, drags set values inside it, and the
 * release sets the centre value before closing it. UpdateViewFromModel brings up the marker for
 * changes of the parameter, and a one-shot timer hides it once the value rests at the centre. The
 * flags mPressed, mDragging and mReleased decide whether the marker follows the finger, the press
 * point or the value.
 */
#include "jucetalvesklib/src/widgets/Ribbon.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/EnvelopeMixerVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Closer than this to 0.5 counts as back at the centre.
constexpr float kCentreTolerance = 0.0001f;
} // namespace

Ribbon::Ribbon(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
               int32_t inParamId)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamId, this), mParamId(inParamId)
{
}

Ribbon::~Ribbon()
{
    // The callback uses this object's members, so the timer is stopped before they are destroyed.
    stopTimer();
}

std::unique_ptr<UI::SmartComponent> Ribbon::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    const auto* image =
        ioRequest.mNode.first_attribute(EnvelopeMixerVocabulary::kImageAttributeName.data(),
                                        EnvelopeMixerVocabulary::kImageAttributeName.size());
    if (image == nullptr)
        THROW_EXCEPTION("Attribute (" << EnvelopeMixerVocabulary::kImageAttributeName
                                      << ") required not defined");
    // The length is passed along because rapidxml values need not end in a null character. A path
    // that expands to nothing skips the image loading; one that cannot be loaded is an error.
    const std::string path =
        shared.ExpandConstants(std::string(image->value(), image->value_size()));
    auto ribbon = std::make_unique<Ribbon>(ioRequest.mTitle, params.mGenerator, params.mId);
    if (!path.empty() && !ribbon->SetImage("image", path))
        THROW_EXCEPTION("Can't find image " << path << " for ribbon " << ioRequest.mTitle);
    return ribbon;
}

float Ribbon::Value() const
{
    const UI::IParameterController* controller = FindParamController(mParamId);
    // Without a controller the ribbon counts as resting at the centre, so the timer can still hide
    // the marker.
    return controller != nullptr ? controller->GetNormalizedValue() : 0.5f;
}

int32_t Ribbon::MarkerWidth() const
{
    int32_t width = 0;
    int32_t height = 0;
    return GetImageSize("image", width, height) ? width : 0;
}

void Ribbon::mouseDown(const juce::MouseEvent& inEvent)
{
    UI::IParameterController* controller = FindParamController(mParamId);
    // A press while the last gesture is still open (its release was lost) does not open a
    // second one.
    if (controller != nullptr && !mPressed)
        controller->BeginGesture();
    mMarkerVisible = true;
    mPressed = true;
    const int32_t width = getWidth();
    mPressX = static_cast<int32_t>(std::lround(inEvent.position.x));
    // Presses within 2% of an end snap to it: at width 200, a press at 3 becomes 0 and one at 197
    // becomes 200. From 0, a slide to the far right then reaches exactly 1.
    if (static_cast<float>(mPressX) <= 0.02f * static_cast<float>(width))
        mPressX = 0;
    else if (static_cast<float>(mPressX) >=
             static_cast<float>(width) - 0.02f * static_cast<float>(width))
        mPressX = width;
    repaint();
}

// The value is 0.5 plus half the distance from the press point as a share of the strip. At width
// 201, c is 200: pressing at 100 and sliding to 150 gives (200 + 50) * 0.5 / 200 = 0.625. The full
// range is reached only by crossing the whole strip.
void Ribbon::mouseDrag(const juce::MouseEvent& inEvent)
{
    if (!mPressed)
        return;
    mDragging = true;
    const int32_t c = getWidth() - 1;
    // A strip one pixel wide or less would lead to a division by zero below.
    if (c <= 0)
        return;
    const int32_t x = std::clamp(static_cast<int32_t>(inEvent.position.x), 0, c);
    const float fx = static_cast<float>(x);
    const float fc = static_cast<float>(c);
    // Shifts the marker left by a growing part of its width so that it stays inside the strip:
    // with c 199 and a marker of 20, its left edge runs from 0 to 179.
    mMarkerX = static_cast<int32_t>(fx - (fx / fc) * static_cast<float>(MarkerWidth()));
    // A press snapped to the right edge lies one pixel beyond the last position: the far left
    // would give slightly below 0, which no parameter takes.
    const float value = std::clamp((fc + fx - static_cast<float>(mPressX)) * (0.5f / fc), 0.0f, 1.0f);
    if (FindParamController(mParamId) != nullptr)
        SetParamValue(mParamId, value, true);
    repaint();
}

void Ribbon::mouseUp(const juce::MouseEvent&)
{
    // A release without a press must not end a gesture that was never begun.
    if (!mPressed)
        return;
    // The flags change before the parameter is set, so an update arriving during SetParamValue
    // already finds the ribbon released and can start the countdown.
    mDragging = false;
    mPressed = false;
    mReleased = true;
    repaint();
    if (UI::IParameterController* controller = FindParamController(mParamId))
    {
        // The return to the centre belongs to the gesture, so it comes before EndGesture.
        SetParamValue(mParamId, 0.5f, false);
        controller->EndGesture();
    }
    startTimer(kHideDelayMs);
}

void Ribbon::UpdateViewFromModel(int32_t)
{
    mMarkerVisible = true;
    mReleased = false;
    // The countdown starts only with no finger down; a drag passing through the centre must not
    // hide the marker.
    if (!mDragging && !mPressed && std::abs(Value() - 0.5f) < kCentreTolerance)
    {
        startTimer(kHideDelayMs);
        return;
    }
    repaint();
}

void Ribbon::timerCallback()
{
    // A juce::Timer repeats until stopped, so this makes it a single shot. If a new press came in
    // meanwhile, its release starts the timer again.
    stopTimer();
    if (mPressed)
        return;
    if (std::abs(Value() - 0.5f) < kCentreTolerance)
    {
        mMarkerVisible = false;
        mPressX = -1;
        repaint();
    }
}

int32_t Ribbon::GetMarkerPosition() const
{
    // At least 1, since it is a divisor below.
    const int32_t c = std::max(getWidth() - 1, 1);
    const float fc = static_cast<float>(c);
    const float w = static_cast<float>(MarkerWidth());
    if (mDragging)
        return mMarkerX;
    if (mPressed || mReleased)
    {
        // A press snapped to the right edge equals the width, one more than c, hence the clamp.
        const float p = static_cast<float>(std::clamp(mPressX, 0, c));
        return static_cast<int32_t>(p - (p / fc) * w);
    }
    // With nobody touching the strip the marker shows the value: fc 199, a marker of 20 and 0.5
    // give 89.5, drawn at 89.
    const float v = Value();
    return static_cast<int32_t>(fc * v - w * v);
}

void Ribbon::Draw(juce::Graphics& ioGraphics)
{
    if (!mMarkerVisible)
        return;
    const juce::Image image = GetImage("image");
    if (!image.isValid())
        return;
    const int32_t h = getHeight();
    ioGraphics.drawImage(image, juce::Rectangle<float>(static_cast<float>(GetMarkerPosition()), 0.0f,
                                                       static_cast<float>(h), static_cast<float>(h)));
}

bool RegisterRibbonWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"ribbon", {}, 0, &Ribbon::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
