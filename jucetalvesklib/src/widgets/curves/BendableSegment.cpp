/*
 * Draws a small drag handle and turns vertical mouse movement into a bend kept within the owner's
 * limit. Press, drag and release are passed to the owner with the handle and its index; mouseDrag
 * itself changes no bend, so the value moves only through SetBend, which DragBend and the
 * double-click use. DragBend measures from mLastDragY, which mouseDown resets.
 */
#include "jucetalvesklib/src/widgets/curves/BendableSegment.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::JuceTalveskLib::Widgets
{
BendableSegment::BendableSegment(const std::string& inName, Owner* inOwner, int inIndex)
    : SmartComponent(inName), mOwner(inOwner), mIndex(inIndex)
{
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    setBounds(0, 0, 26, 38);
}

// Clamps to plus or minus the limit, so 1.2 becomes 0.95 without an owner. It neither repaints nor
// tells the owner; that is left to the caller.
void BendableSegment::SetBend(float inBend)
{
    const float m = mOwner != nullptr ? mOwner->GetMaxBend() : 0.95f;
    mBend = inBend < -m ? -m : std::min(m, inBend);
}

void BendableSegment::DragBend(float inDragY, bool inFine)
{
    // inDragY is a running total, so only the difference from the last call counts. From bend 0,
    // 10 pixels upwards give d = 10 / 50 = 0.2 and a bend of expm1(-0.2), about -0.18. If point
    // mIndex sits higher on screen than the next one, d flips and the bend is about +0.22.
    float d = (mLastDragY - inDragY) / (inFine ? 500.0f : 50.0f);
    mLastDragY = inDragY;
    if (mOwner != nullptr && mOwner->GetPointPixelY(mIndex) < mOwner->GetPointPixelY(mIndex + 1))
        d = -d;
    // The sign of the current bend picks the law: each event moves sign(b) * ln(1 + |b|) by d.
    const float bend = mBend >= 0.0f ? std::expm1(std::log(mBend + 1.0f) - d)
                                     : -std::expm1(std::log(1.0f - mBend) + d);
    SetBend(bend);
}

void BendableSegment::SetColour(juce::Colour inColour)
{
    if (mColour == inColour)
        return;
    mColour = inColour;
    repaint();
}

void BendableSegment::SetShowOnHoverOnly(bool inOn)
{
    if (mShowOnHoverOnly == inOn)
        return;
    mShowOnHoverOnly = inOn;
    repaint();
}

void BendableSegment::mouseDown(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDown(inEvent);
    juce::MouseInputSource source = inEvent.source;
    // Lets the drag go on past the screen edge. The source is a light handle, so setting this on a
    // copy reaches the real mouse.
    source.enableUnboundedMouseMovement(true);
    mLastDragY = static_cast<float>(juce::roundToInt(inEvent.position.y - inEvent.mouseDownPosition.y));
    if (mOwner != nullptr)
        mOwner->OnSegmentPressed(*this, mIndex, inEvent.getPosition(), inEvent);
}

void BendableSegment::mouseDrag(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDrag(inEvent);
    if (mOwner != nullptr)
        mOwner->OnSegmentDragged(*this, mIndex, inEvent.getPosition(), inEvent);
}

void BendableSegment::mouseUp(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseUp(inEvent);
    RestoreMousePositionAfterDrag(inEvent, getScreenBounds().getCentre());
    if (mOwner != nullptr)
        mOwner->OnSegmentReleased(*this, mIndex, inEvent.getPosition(), inEvent);
}

void BendableSegment::mouseDoubleClick(const juce::MouseEvent&)
{
    // Zeroed before the callbacks, so an owner that calls GetBend in them reads 0.
    SetBend(0.0f);
    if (mOwner == nullptr)
        return;
    mOwner->OnBendReset(mIndex);
    mOwner->PlaceSegmentHandle(mIndex);
    mOwner->OnSegmentReset(mIndex, true);
}

void BendableSegment::mouseEnter(const juce::MouseEvent&)
{
    repaint();
}

void BendableSegment::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

void BendableSegment::Draw(juce::Graphics& ioGraphics)
{
    const float w = static_cast<float>(getWidth());
    const float cx = static_cast<float>(getWidth() / 2);
    const float cy = static_cast<float>(getHeight() / 2);
    // Moves a channel 2/7 of the way to 255: 0 becomes 72, 255 stays.
    const auto lighten = [](juce::uint8 inValue)
    { return static_cast<juce::uint8>(static_cast<int>(255.0f - (255.0f - static_cast<float>(inValue)) * 0.71428573f)); };
    const juce::Colour light = juce::Colour(lighten(mColour.getRed()), lighten(mColour.getGreen()),
                                            lighten(mColour.getBlue()), mColour.getAlpha());
    const float k = w * 0.28846154f;
    ioGraphics.setColour(light);
    ioGraphics.fillEllipse(cx - k / 2.0f, cy - k / 2.0f, k, k);
    // The dot is always drawn; only the arrows depend on the hover, which is why mouseEnter and
    // mouseExit repaint.
    if (mShowOnHoverOnly && !isMouseOverOrDragging())
        return;
    const float a = w * 0.225f;
    const float b = w * 0.26923078f;
    const float e = w * 0.125f;
    juce::Path arrows;
    arrows.addTriangle(cx, cy + b + a, cx - e, cy + b, cx + e, cy + b);
    arrows.addTriangle(cx, cy - b - a, cx - e, cy - b, cx + e, cy - b);
    ioGraphics.setColour(mColour);
    ioGraphics.fillPath(arrows);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
