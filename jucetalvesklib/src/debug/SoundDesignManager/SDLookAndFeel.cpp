/*
 * Draws the scroll bars, button backgrounds and toggle buttons of the sound design tool with JUCE
 * graphics calls. The scroll bar is painted in layers, from the white background through the dark
 * slot to the thumb with its shading and outline, so the order of the fills matters. Button
 * backgrounds are handed on to a shared drawing function, while toggles are drawn here as a
 * triangle that turns when switched on. No state is kept between calls.
 */
#include "jucetalvesklib/src/debug/SoundDesignManager/SDLookAndFeel.h"

#include "jucetalvesklib/src/debug/ToolButtonDrawing.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
void SDLookAndFeel::drawScrollbar(juce::Graphics& ioGraphics, juce::ScrollBar& /*ioBar*/, int inX,
                                  int inY, int inWidth, int inHeight, bool inVertical,
                                  int inThumbStart, int inThumbSize, bool /*inOver*/,
                                  bool /*inDown*/)
{
    ioGraphics.fillAll(juce::Colours::white);
    // Bars thicker than 15 pixels get a one-pixel margin round the slot, and the thumb sits one
    // pixel further in. A vertical bar 16 wide has a slot 14 wide with radius 7 and a thumb 12
    // wide with radius 6.
    const float slotIndent = std::min(inWidth, inHeight) > 15 ? 1.f : 0.f;
    const float thumbIndent = slotIndent + 1.f;
    const float x = static_cast<float>(inX);
    const float y = static_cast<float>(inY);
    const float w = static_cast<float>(inWidth);
    const float h = static_cast<float>(inHeight);
    const float start = static_cast<float>(inThumbStart);
    const float size = static_cast<float>(inThumbSize);

    juce::Path slot;
    juce::Path thumb;
    // These two points span the gradients across the bar's thickness. Only the far coordinate of
    // that direction is moved below, so the shading does not vary along the bar's length.
    float nearX = x, nearY = y, farX = x, farY = y;
    const float thickness = inVertical ? w : h;
    if (inVertical)
    {
        const float sw = w - 2.f * slotIndent;
        slot.addRoundedRectangle(x + slotIndent, y + slotIndent, sw, h - 2.f * slotIndent,
                                 sw * 0.5f);
        const float tw = w - 2.f * thumbIndent;
        // With no thumb the path stays empty, and the later fills and the outline draw nothing for
        // it.
        if (inThumbSize > 0)
            thumb.addRoundedRectangle(x + thumbIndent, start + thumbIndent, tw,
                                      size - 2.f * thumbIndent, tw * 0.5f);
        farX = x + thickness;
    }
    else
    {
        const float sh = h - 2.f * slotIndent;
        slot.addRoundedRectangle(x + slotIndent, y + slotIndent, w - 2.f * slotIndent, sh,
                                 sh * 0.5f);
        const float th = h - 2.f * thumbIndent;
        if (inThumbSize > 0)
            thumb.addRoundedRectangle(start + thumbIndent, y + thumbIndent,
                                      size - 2.f * thumbIndent, th, th * 0.5f);
        farY = y + thickness;
    }
    // Maps a fraction of the thickness to a point: for a vertical bar at x 0 and 16 wide, 0.5
    // gives x 8 with y unchanged.
    const auto along = [&](float inFraction)
    {
        return juce::Point<float>(nearX + (farX - nearX) * inFraction,
                                  nearY + (farY - nearY) * inFraction);
    };
    ioGraphics.setGradientFill(juce::ColourGradient(juce::Colours::black, along(0.f),
                                                    juce::Colours::black, along(0.7f), false));
    ioGraphics.fillPath(slot);
    ioGraphics.setGradientFill(juce::ColourGradient(juce::Colours::transparentBlack, along(0.6f),
                                                    juce::Colour(0x19000000), along(1.f), false));
    ioGraphics.fillPath(slot);
    ioGraphics.setColour(juce::Colours::white);
    ioGraphics.fillPath(thumb);
    {
        // The clip limits the shading to the right or lower half of the thumb. The saved state
        // ends with this block, so the outline drawn afterwards goes round the whole thumb.
        juce::Graphics::ScopedSaveState state(ioGraphics);
        if (inVertical)
            ioGraphics.reduceClipRegion(
                juce::Rectangle<int>(inX + inWidth / 2, inY, inWidth - inWidth / 2, inHeight));
        else
            ioGraphics.reduceClipRegion(
                juce::Rectangle<int>(inX, inY + inHeight / 2, inWidth, inHeight - inHeight / 2));
        ioGraphics.setGradientFill(juce::ColourGradient(juce::Colour(0x10000000), along(0.6f),
                                                        juce::Colours::transparentBlack, along(1.f),
                                                        false));
        ioGraphics.fillPath(thumb);
    }
    ioGraphics.setColour(juce::Colour(0x4C000000));
    ioGraphics.strokePath(thumb, juce::PathStrokeType(0.4f));
}

void SDLookAndFeel::drawButtonBackground(juce::Graphics& ioGraphics, juce::Button& ioButton,
                                         const juce::Colour& inBackground, bool inHighlighted,
                                         bool inDown)
{
    Debug::DrawToolButtonBackground(ioGraphics, ioButton, inBackground, inHighlighted, inDown);
}

void SDLookAndFeel::drawToggleButton(juce::Graphics& ioGraphics, juce::ToggleButton& ioButton,
                                     bool /*inHighlighted*/, bool /*inDown*/)
{
    const float w = static_cast<float>(ioButton.getWidth());
    juce::Path triangle;
    // The sides are equal: for a width of 20 the tip lies at (10, 17.32), 20 away from both upper
    // corners. The button's height is not considered.
    triangle.addTriangle(0.f, 0.f, w, 0.f, w / 2.f, w * 0.8660254f);
    // The angle is in radians and the turn is about the origin, the button's top left corner, not
    // the triangle's centre. That corner stays put while (20, 0) moves to about (17.55, 9.59).
    if (ioButton.getToggleState())
        triangle.applyTransform(juce::AffineTransform::rotation(0.5f));
    ioGraphics.setColour(juce::Colours::white);
    ioGraphics.fillPath(triangle);
}
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
