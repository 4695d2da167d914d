/*
 * Turns vertical mouse movement into a value and paints that value as a filled bar. mouseDown
 * notes the value and the pointer height, mouseDrag adds the movement since the previous event and
 * passes the result to SetValue, and Draw reads the value back through GetValue. mBipolar widens
 * the range from 0..1 to -1..1 for both the drag and the bar.
 */
#include <cmath>

#include "jucetalvesklib/src/widgets/sliders/ISlider.h"

namespace Talvesk::JuceTalveskLib
{
IUncontrolledSlider::IUncontrolledSlider(const std::string& inName) : SmartComponent(inName) {}

IUncontrolledSlider::~IUncontrolledSlider() = default;

void IUncontrolledSlider::mouseDown(const juce::MouseEvent& inEvent)
{
    mDragging = true;
    mDragValue = GetValue();
    mLastScreenY = inEvent.getScreenPosition().y;
}

void IUncontrolledSlider::mouseDrag(const juce::MouseEvent& inEvent)
{
    if (!mDragging)
        return;
    const int32_t y = inEvent.getScreenPosition().y;
    const int32_t dy = y - mLastScreenY;
    mLastScreenY = y;
    const float lower = mBipolar ? -1.0f : 0.0f;
    // Screen y grows downwards, so moving up raises the value: 100 pixels cover 1.0, and 30 pixels
    // up from 0.2 give 0.5.
    float v = mDragValue - static_cast<float>(dy) * 0.01f;
    if (v > 1.0f)
        v = 1.0f;
    else if (v < lower || std::isnan(v))
        v = lower;
    SetValue(v);
    // The clamped value is the next base, so a drag that ran past an end responds as soon as it
    // turns back.
    mDragValue = v;
    repaint();
}

void IUncontrolledSlider::mouseUp(const juce::MouseEvent&)
{
    mDragging = false;
    mDragValue = GetValue();
}

void IUncontrolledSlider::Draw(juce::Graphics& ioGraphics)
{
    // The bar lies over the background and under the border and the text.
    ADrawable& drawable = GetCurrentDrawable();
    drawable.DrawBackground(ioGraphics);
    const float e = GetValue();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float magnitude = std::fabs(e);
    juce::Rectangle<float> bar;
    if (mOrientation == 0)
    {
        if (mBipolar)
        {
            // Half the width stands for 1.0: with w = 200, -0.5 gives a 50 pixel bar from x = 50
            // to the middle.
            const float width = magnitude * w / 2.0f;
            bar = e > 0.0f ? juce::Rectangle<float>(w / 2.0f, 0.0f, width, h)
                           : juce::Rectangle<float>(w / 2.0f - width, 0.0f, width, h);
        }
        else
            bar = {0.0f, 0.0f, magnitude * w, h};
    }
    else if (mBipolar)
    {
        const float height = magnitude * h / 2.0f;
        bar = e > 0.0f ? juce::Rectangle<float>(0.0f, h / 2.0f - height, w, height)
                       : juce::Rectangle<float>(0.0f, h / 2.0f, w, height);
    }
    else
        bar = {0.0f, h - magnitude * h, w, magnitude * h};
    ioGraphics.setColour(juce::Colour(mColour));
    ioGraphics.fillRect(bar);
    drawable.DrawBorder(ioGraphics);
    drawable.DrawText(ioGraphics);
    drawable.DrawForeground(ioGraphics);
}
} // namespace Talvesk::JuceTalveskLib
