/*
 * Paints a button in steps: the base colour is adjusted for focus, enabled state and mouse state,
 * then filled and outlined as a plain or partly rounded rectangle.
 */
#include "jucetalvesklib/src/debug/ToolButtonDrawing.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::JuceTalveskLib::Debug
{
namespace
{
// Black over light colours, white over dark ones.
juce::Colour ContrastOverlay(juce::Colour inBase, float inAlpha)
{
    const float r = inBase.getFloatRed();
    const float g = inBase.getFloatGreen();
    const float b = inBase.getFloatBlue();
    // The weights add up to 1, so a grey keeps its own level. Pure green gives about 0.83 and gets
    // a black overlay; pure blue gives about 0.26 and gets a white one.
    const float brightness = std::sqrt(0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    return (brightness >= 0.5f ? juce::Colours::black : juce::Colours::white).withAlpha(inAlpha);
}
} // namespace

void DrawToolButtonBackground(juce::Graphics& ioGraphics, juce::Button& ioButton,
                              const juce::Colour& inBackground, bool inHighlighted, bool inDown)
{
    const float width = static_cast<float>(ioButton.getWidth());
    const float height = static_cast<float>(ioButton.getHeight());
    // The half pixel inset keeps a stroked one pixel outline inside the button: width 100 runs
    // from 0.5 to 99.5. The lower limit of 0 avoids negative sizes for an empty button.
    const juce::Rectangle<float> bounds(0.5f, 0.5f, std::max(width - 1.0f, 0.0f),
                                        std::max(height - 1.0f, 0.0f));
    // Keyboard focus shows as stronger colour. The cap matters for vivid backgrounds: 0.8 times
    // 1.3 would be 1.04.
    const float saturation =
        std::min(1.0f, inBackground.getSaturation() *
                           (ioButton.hasKeyboardFocus(true) ? 1.3f : 0.9f));
    juce::Colour base = inBackground.withSaturation(saturation);
    if (!ioButton.isEnabled())
        base = base.withMultipliedAlpha(0.5f);
    // Pressed is tested first, so a button both hovered and pressed gets only the stronger
    // overlay.
    if (inDown)
        base = base.overlaidWith(ContrastOverlay(base, 0.2f));
    else if (inHighlighted)
        base = base.overlaidWith(ContrastOverlay(base, 0.05f));
    const juce::Colour outline = ioButton.findColour(juce::ComboBox::outlineColourId);
    const bool left = ioButton.isConnectedOnLeft();
    const bool right = ioButton.isConnectedOnRight();
    if (left || right)
    {
        juce::Path path;
        // The four flags are top left, top right, bottom left and bottom right. A side that
        // touches a neighbour stays square, so a button joined on both sides has no round corner.
        path.addRoundedRectangle(bounds.getX(), bounds.getY(), bounds.getWidth(),
                                 bounds.getHeight(), 6.0f, 6.0f, !left, !right, !left, !right);
        ioGraphics.setColour(base);
        ioGraphics.fillPath(path);
        ioGraphics.setColour(outline);
        ioGraphics.strokePath(path, juce::PathStrokeType(1.0f));
        return;
    }
    ioGraphics.setColour(base);
    ioGraphics.fillRect(bounds);
    ioGraphics.setColour(outline);
    ioGraphics.drawRect(bounds, 1.0f);
}
} // namespace Talvesk::JuceTalveskLib::Debug
