// How the older slider paints its nine styles, answers hit tests and checks its faders. Painting
// reads the value and the drawable's colours and changes nothing; images come from the image
// cache, so a paint allocates nothing of its own beyond the graphics calls.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/widgets/WidgetImages.h"
#include "jucetalvesklib/src/widgets/sliders/Slider.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Stands for "no colour given". It is compared as a whole ARGB value, so another fully transparent
// colour such as 0x00000000 does not match and still counts as set.
constexpr juce::uint32 kUnset = 0x00FFFFFFu;

// Rounds toward zero, also below it: 2.9 gives 2 and -2.9 gives -2.
int Trunc(float inValue)
{
    return static_cast<int>(inValue);
}

// Rounding up keeps a narrowed bar visible: a width of 5 at an inner width of 0.1 gives 0.5, which
// becomes 1 pixel instead of 0.
int CeilInt(float inValue)
{
    return static_cast<int>(std::ceil(inValue));
}

// The image at half opacity: the background colour with alpha 128 as the current colour.
void DrawHalfOpacity(juce::Graphics& ioGraphics, const juce::Image& inImage,
                     juce::Rectangle<float> inArea, juce::Colour inBackground)
{
    // Drawing an image uses only the opacity of the current colour, so the hue of inBackground
    // does not show in the result.
    ioGraphics.setColour(inBackground.withAlpha(static_cast<juce::uint8>(128)));
    ioGraphics.drawImage(inImage, inArea);
}

void Fill(juce::Graphics& ioGraphics, juce::Colour inColour, int inX, int inY, int inWidth,
          int inHeight)
{
    ioGraphics.setColour(inColour);
    ioGraphics.fillRect(inX, inY, inWidth, inHeight);
}
} // namespace

// Picks the axis the cursor travels on, for GetCursorBounds and for the ghost in DrawFaderCursor.
// Every style other than these two counts as horizontal.
bool Slider::IsVerticalCursor() const
{
    return mStyle == kVerticalFader || mStyle == kVerticalFaderAndBar;
}

// Paints the learn overlay of the main parameter and returns the colour with which the caller then
// tints its own shape. Alpha 0 means there is nothing to tint, either because no controller is
// bound or because no overlay was painted; callers test the alpha only.
juce::Colour Slider::PaintLearnOverlay(juce::Graphics& ioGraphics)
{
    if (FindParamController(-1) == nullptr)
        return juce::Colour(0x00000000u);
    const UI::MidiAssignable& learn = GetMidiAssignable(-1);
    if (!learn.PaintMidiLearnOverlay(ioGraphics))
        return juce::Colour(0x00000000u);
    return juce::Colour(learn.GetMidiLearnOverlayColour());
}

void Slider::Draw(juce::Graphics& ioGraphics)
{
    // Snapped once here, so the bar and the cursor of the combined styles are placed from the same
    // value. The strip and text painters take no position: they use the frame index or read the
    // value themselves.
    const float v = SnapToSteps(CurrentValue());
    switch (mStyle)
    {
    case kRotaryKnob:
        DrawStripFrame(ioGraphics, "image");
        return;
    case kVerticalFader:
    case kHorizontalFader:
        DrawFaderCursor(ioGraphics, v);
        return;
    case kVerticalBar:
    case kVerticalFaderAndBar:
        DrawVerticalBar(ioGraphics, v);
        return;
    case kHorizontalBar:
    case kHorizontalFaderAndBar:
        DrawHorizontalBar(ioGraphics, v);
        return;
    case kDraggableText:
        DrawValueText(ioGraphics);
        return;
    case kDraggableIcon:
        DrawValueIcon(ioGraphics, v);
        return;
    }
}

// Paints from back to front: background, filled part, learn tint, ghost, cursor. The fill grows
// from the bottom edge: with a height of 100 and a position of 0.3, l is 30 and top is 70.
void Slider::DrawVerticalBar(juce::Graphics& ioGraphics, float inPosition)
{
    const int w = getWidth();
    const int h = getHeight();
    int t = w;
    int x0 = 0;
    if (mInnerWidth < 1.0f)
    {
        // The bar is narrowed and centred: a width of 20 at an inner width of 0.5 gives t = 10 and
        // x0 = 5.
        t = CeilInt(static_cast<float>(w) * mInnerWidth);
        x0 = (w - t) / 2;
    }
    const juce::Colour foreground = std::as_const(*this).GetForeground().GetColour();
    Fill(ioGraphics, std::as_const(*this).GetBackground().GetColour(), x0, 0, t, h);
    const int l = Trunc(static_cast<float>(h) * inPosition);
    const int top = h - l;
    const juce::Image image = GetImage("image");
    // Only the plain bar uses "image" as its filling, stretched to the filled length and not
    // cropped. In the fader-and-bar style the same image is the cursor, which DrawFaderCursor
    // paints.
    if (mStyle == kVerticalBar && image.isValid())
    {
        ioGraphics.drawImage(image, juce::Rectangle<int>(x0, top, t, l).toFloat());
        if (const juce::Colour learn = PaintLearnOverlay(ioGraphics); learn.getAlpha() != 0)
            DrawSilhouette(ioGraphics, image, juce::Rectangle<int>(x0, top, w, h).toFloat(), learn);
    }
    else
    {
        Fill(ioGraphics, foreground, x0, top, t, l);
        if (const juce::Colour learn = PaintLearnOverlay(ioGraphics); learn.getAlpha() != 0)
            Fill(ioGraphics, learn, x0, top, t, l);
        // A negative ghost value means there is no ghost, and one equal to the position would add
        // nothing to see.
        if (mStyle == kVerticalBar && mShowGhost && mGhostValue >= 0.0f && mGhostValue != inPosition)
        {
            const juce::Colour ghost = foreground.withAlpha(static_cast<juce::uint8>(128)).contrasting(0.1f);
            const int u = Trunc(static_cast<float>(h) * mGhostValue);
            // With a height of 100 and top at 70, a ghost of 0.2 is shorter than the bar and is
            // painted inside it, from 80 to 100. A ghost of 0.5 is taller, so only the part
            // sticking out is painted, from 50 to 70, which is 20 high.
            if (top < h - u)
                Fill(ioGraphics, ghost, x0, h - u, t, u);
            else
                Fill(ioGraphics, ghost, x0, h - u, t, top + u - h);
        }
    }
    // The cursor comes last so that it lies over the bar and its tints.
    if (mStyle == kVerticalFaderAndBar)
        DrawFaderCursor(ioGraphics, inPosition);
}

// Works like DrawVerticalBar turned on its side, except that the coloured fill starts at mOrigin
// and not at an edge.
void Slider::DrawHorizontalBar(juce::Graphics& ioGraphics, float inPosition)
{
    const int w = getWidth();
    const int h = getHeight();
    int t = h;
    int y0 = 0;
    if (mInnerWidth < 1.0f)
    {
        t = CeilInt(static_cast<float>(h) * mInnerWidth);
        y0 = (h - t) / 2;
    }
    const juce::Colour foreground = std::as_const(*this).GetForeground().GetColour();
    Fill(ioGraphics, std::as_const(*this).GetBackground().GetColour(), 0, y0, w, t);
    const int l = Trunc(static_cast<float>(w) * inPosition);
    const juce::Image image = GetImage("image");
    // The image form takes no account of mOrigin: the picture is stretched from the left edge to
    // the value.
    if (mStyle == kHorizontalBar && image.isValid())
    {
        ioGraphics.drawImage(image, juce::Rectangle<int>(0, y0, l, t).toFloat());
        if (const juce::Colour learn = PaintLearnOverlay(ioGraphics); learn.getAlpha() != 0)
            DrawSilhouette(ioGraphics, image, juce::Rectangle<int>(0, y0, w, h).toFloat(), learn);
    }
    else
    {
        const int o = Trunc(static_cast<float>(w) * mOrigin);
        // The fill spans origin and value in either direction. With a width of 200, an origin of
        // 0.5 and a position of 0.25, o is 100 and l is 50, so it covers 50 to 100. At the origin
        // itself its width is 0.
        Fill(ioGraphics, foreground, std::min(l, o), y0, std::abs(l - o), t);
        if (const juce::Colour learn = PaintLearnOverlay(ioGraphics); learn.getAlpha() != 0)
            Fill(ioGraphics, learn, std::min(l, o), y0, std::abs(l - o), t);
        if (mStyle == kHorizontalBar && mShowGhost && mGhostValue >= 0.0f && mGhostValue != inPosition)
        {
            const juce::Colour ghost = foreground.withAlpha(static_cast<juce::uint8>(128)).contrasting(0.1f);
            const int u = Trunc(static_cast<float>(w) * mGhostValue);
            if (u < l)
                Fill(ioGraphics, ghost, 0, y0, u, t);
            else
                Fill(ioGraphics, ghost, l, y0, u - l, t);
        }
    }
    if (mStyle == kHorizontalFaderAndBar)
        DrawFaderCursor(ioGraphics, inPosition);
}

void Slider::DrawValueText(juce::Graphics& ioGraphics)
{
    DrawBackground(ioGraphics);
    const TextDrawable& text = GetTextDrawable();
    // A slider with discrete steps shows its own text; a continuous one shows the formatted value
    // of the main parameter.
    const std::string value = mNbDiscreteValues > 0 ? GetText() : GetValueText(-1);
    ioGraphics.setColour(text.GetTextColour());
    ioGraphics.setFont(text.GetFont());
    ioGraphics.drawText(juce::String::fromUTF8(value.c_str()), getLocalBounds(),
                        juce::Justification(text.GetJustification()), true);
    // Both tints cover the whole widget after the text is drawn, so the value stays readable only
    // under a translucent colour.
    if (const juce::Colour learn = PaintLearnOverlay(ioGraphics); learn.getAlpha() != 0)
        Fill(ioGraphics, learn, 0, 0, getWidth(), getHeight());
    const juce::Colour disabled(GetDisabledColour());
    if (!isEnabled() && disabled.getARGB() != kUnset)
        Fill(ioGraphics, disabled, 0, 0, getWidth(), getHeight());
}

void Slider::DrawValueIcon(juce::Graphics& ioGraphics, float inPosition)
{
    const int w = getWidth();
    const int h = getHeight();
    const TextDrawable& text = GetTextDrawable();
    const juce::Font font = text.GetFont();
    const float e = font.getHeight();
    // gy is the value's height measured from the top, and mOrigin is also counted from the top.
    // With a height of 100, a position of 0.8 gives gy = 20, and an origin of 0.5 gives o = 50, so
    // the coloured part runs from 20 to 50.
    const int gy = Trunc((1.0f - inPosition) * static_cast<float>(h));
    const int o = Trunc(static_cast<float>(h) * mOrigin);
    int iw = w;
    int x0 = 0;
    if (mInnerWidth < 1.0f)
    {
        iw = CeilInt(static_cast<float>(w) * mInnerWidth);
        x0 = iw / 2;
    }
    Fill(ioGraphics, std::as_const(*this).GetBackground().GetColour(), 0, 0, w, h);
    const juce::Colour foreground = std::as_const(*this).GetForeground().GetColour();
    // The minimum height of 1 keeps a line visible when the value sits on the origin.
    if (foreground.getARGB() != kUnset)
        Fill(ioGraphics, foreground, x0, std::min(gy, o), iw, std::max(std::abs(gy - o), 1));
    ioGraphics.setColour(text.GetTextColour());
    ioGraphics.setFont(font);
    // The text box is centred on the value's height and moves with it: a font height of 16 and gy
    // = 20 put it from 12 to 28. At position 1 its upper half lies above the widget.
    ioGraphics.drawText(juce::String::fromUTF8(GetText().c_str()),
                        juce::Rectangle<int>(0, gy - Trunc(e / 2.0f), std::min(w, h), Trunc(e)),
                        juce::Justification(text.GetJustification()), false);
}

// Has two forms. With a valid frame it paints that frame and lays the tints over it in a fixed
// order; otherwise it returns to plain shapes and fills the span between value and origin.
void Slider::DrawStripFrame(juce::Graphics& ioGraphics, const std::string& inRole)
{
    const int w = getWidth();
    const int h = getHeight();
    const juce::Rectangle<float> bounds = getLocalBounds().toFloat();
    const juce::Image strip = GetImage(inRole);
    const juce::Image frame = StripFrame(strip, mFrameCount, mFrameIndex);
    const juce::Colour background = std::as_const(*this).GetBackground().GetColour();
    const juce::Colour foreground = std::as_const(*this).GetForeground().GetColour();
    if (frame.isValid() && mFrameCount > 0)
    {
        ioGraphics.drawImage(frame, bounds);
        if (const juce::Colour learn = PaintLearnOverlay(ioGraphics); learn.getAlpha() != 0)
            DrawSilhouette(ioGraphics, frame, bounds, learn);
        // The ghost is a second frame of the same strip, chosen by its own index and laid half
        // transparent over the current one.
        if (mShowGhost && mGhostValue >= 0.0f)
            if (const juce::Image ghost = StripFrame(strip, mFrameCount, mGhostFrameIndex); ghost.isValid())
                DrawHalfOpacity(ioGraphics, ghost, bounds, background);
        const juce::Colour hover = ActiveHoverColour(*this);
        if (hover.getAlpha() != 0)
            DrawSilhouette(ioGraphics, frame, bounds, hover);
        DrawSilhouette(ioGraphics, frame, bounds, foreground);
        const juce::Colour disabled(GetDisabledColour());
        if (!isEnabled() && disabled.getARGB() != kUnset)
            DrawSilhouette(ioGraphics, frame, bounds, disabled);
        return;
    }
    // The value is read again because no position is passed in. With a height of 100, a value of
    // 0.25 and an origin of 1, gy is 75 and o is 100, so the span is 25 high.
    const float v = SnapToSteps(CurrentValue());
    const int gy = Trunc((1.0f - v) * static_cast<float>(h));
    const int o = Trunc(static_cast<float>(h) * mOrigin);
    const juce::Rectangle<int> span(0, std::min(gy, o), w, std::max(std::abs(gy - o), 1));
    ioGraphics.setColour(background);
    ioGraphics.fillRect(span);
    if (foreground.getARGB() != kUnset)
    {
        // The gradient fades from the foreground at the value to full transparency at the origin,
        // so the background filled just before shows through toward the origin.
        if (std::as_const(*this).GetBackground().GetGradientOn())
            ioGraphics.setGradientFill(juce::ColourGradient(foreground, 0.0f, static_cast<float>(gy),
                                                            juce::Colour(kUnset), 0.0f,
                                                            static_cast<float>(o), false));
        else
            ioGraphics.setColour(foreground);
        ioGraphics.fillRect(span);
    }
    DrawBorder(ioGraphics);
}

// Scales the cursor image to the slider's cross size, keeping its proportions, and places it along
// the travel that is left. Painting takes both the cursor and the size of its ghost from here. An
// unusable image gives an empty rectangle, which also keeps the divisions below from dividing by
// zero.
juce::Rectangle<int> Slider::GetCursorBounds(const juce::Image& inCursor, float inPosition) const
{
    if (!inCursor.isValid() || inCursor.getWidth() <= 0 || inCursor.getHeight() <= 0)
        return {};
    const int w = getWidth();
    const int h = getHeight();
    const auto iw = static_cast<float>(inCursor.getWidth());
    const auto ih = static_cast<float>(inCursor.getHeight());
    if (!IsVerticalCursor())
    {
        // A 20 by 40 image in a slider 80 high becomes 40 wide. In a width of 240 the travel is
        // 200, so position 0.5 puts it at x = 100, and position 1 ends flush with the right edge.
        const int cw = Trunc(iw * static_cast<float>(h) / ih);
        return {Trunc(static_cast<float>(w - cw) * inPosition), 0, cw, h};
    }
    const int ch = Trunc(ih * static_cast<float>(w) / iw);
    // d is the vertical travel. Position 1 is y = 0 at the top, and position 0 is y = d at the
    // bottom.
    const int d = h - ch;
    int y = Trunc((1.0f - inPosition) * static_cast<float>(d));
    int x = 0;
    int width = w;
    // No reference height yet: the current height is the reference.
    const float reference = static_cast<float>(mReferenceHeight > 0 ? mReferenceHeight : h);
    if (mShift != 0 && reference > 0.0f)
    {
        // The shift narrows the cursor and slides it sideways as the value moves. A shift of 10
        // with a reference of 200 and a height of 400 gives k = 20: x goes from 0 at position 0 to
        // 20 at position 1, and a negative shift runs the other way.
        const int k = std::abs(Trunc(static_cast<float>(mShift) * static_cast<float>(h) / reference));
        width = w - k;
        x = mShift > 0 ? Trunc(static_cast<float>(k) * inPosition)
                       : Trunc(static_cast<float>(k) * (1.0f - inPosition));
    }
    // The formula below divides by d, so a cursor exactly as tall as the slider skips cropping.
    if ((mCroppingMin != 0 || mCroppingMax != 0) && reference > 0.0f && d != 0)
    {
        const float z = static_cast<float>(h) / reference;
        const float c0 = static_cast<float>(mCroppingMin) * z;
        const float c1 = static_cast<float>(mCroppingMax) * z;
        // Stretches the travel past both ends: by c0 above the top and c1 below the bottom. With d
        // = 160, c0 = 10 and c1 = 20, position 1 gives y = -10 and position 0 gives 180, which is
        // 160 + 20.
        y = Trunc(((c1 + c0) / static_cast<float>(d) + 1.0f) * static_cast<float>(y) - c0);
    }
    return {x, y, width, ch};
}

void Slider::DrawFaderCursor(juce::Graphics& ioGraphics, float inPosition)
{
    const juce::Image image = GetImage("image");
    // A strip already shows the cursor in each frame, so it is painted over the whole widget and
    // not moved. A missing image takes the same path and ends in the plain shapes there.
    if (mFrameCount >= 1 || !image.isValid())
    {
        DrawStripFrame(ioGraphics, "image");
        return;
    }
    const juce::Rectangle<int> r = GetCursorBounds(image, inPosition);
    ioGraphics.drawImage(image, r.toFloat());
    if (const juce::Colour learn = PaintLearnOverlay(ioGraphics); learn.getAlpha() != 0)
        DrawSilhouette(ioGraphics, image, r.toFloat(), learn);
    // The ghost keeps the cursor's size and cross position and moves only along the travel. In a
    // slider 200 high with a cursor of 40, a ghost of 0.25 lands at y = 120.
    if (mShowGhost && mGhostValue >= 0.0f && mGhostValue != inPosition)
    {
        juce::Rectangle<int> ghost = r;
        if (IsVerticalCursor())
            ghost.setPosition(r.getX(), Trunc(static_cast<float>(getHeight() - r.getHeight()) *
                                              (1.0f - mGhostValue)));
        else
            ghost.setPosition(Trunc(static_cast<float>(getWidth() - r.getWidth()) * mGhostValue),
                              r.getY());
        DrawHalfOpacity(ioGraphics, image, ghost.toFloat(), std::as_const(*this).GetBackground().GetColour());
    }
    const juce::Colour hover = ActiveHoverColour(*this);
    if (hover.getAlpha() != 0)
        DrawSilhouette(ioGraphics, image, r.toFloat(), hover);
}

// Decides by the opacity of the frame now on show, so the clickable shape can change with the
// value. Whenever that test does not apply, the whole rectangle is clickable.
bool Slider::hitTest(int inX, int inY)
{
    if (!GetAttributes().GetAttribute("alpha-hit-test").getter(*this).AsBool())
        return true;
    if (mStyle != kRotaryKnob && mStyle != kVerticalFader)
        return true;
    const juce::Image frame = StripFrame(GetImage("image"), mFrameCount, mFrameIndex);
    // Without a frame there is no pixel to ask, and a zero size would be a divisor below.
    if (!frame.isValid() || getWidth() <= 0 || getHeight() <= 0)
        return true;
    const int iw = frame.getWidth();
    const int ih = frame.getHeight();
    // Maps the point to a frame pixel as if the frame filled the widget: in a width of 50 with a
    // frame 100 wide, x = 20 reads pixel 40.
    const auto px = static_cast<int>(static_cast<double>(iw) / getWidth() * inX);
    const auto py = static_cast<int>(static_cast<double>(ih) / getHeight() * inY);
    if (px < 0 || py < 0 || px >= iw || py >= ih)
        return false;
    // A pixel counts from alpha 64 up, about a quarter opaque, so faint shadows and soft edges let
    // the click through.
    return frame.getPixelAt(px, py).getAlpha() > 63;
}

void Slider::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    if (mEditor != nullptr)
    {
        // One given colour is enough to restyle the editor. Selected text then takes the focused
        // background, or the slider's own background if that is unset, while the border colour
        // serves the outline, the caret and the selection behind the text.
        if (mFocusedBackground.getARGB() != kUnsetColour ||
            mFocusedBorder.getARGB() != kUnsetColour)
        {
            mEditor->setColour(juce::TextEditor::highlightedTextColourId,
                               mFocusedBackground.getARGB() != kUnsetColour
                                   ? mFocusedBackground
                                   : GetBackground().GetColour());
            for (const int id : {static_cast<int>(juce::TextEditor::outlineColourId),
                                 static_cast<int>(juce::CaretComponent::caretColourId),
                                 static_cast<int>(juce::TextEditor::highlightColourId)})
                mEditor->setColour(id, mFocusedBorder);
            mEditor->setColour(juce::TextEditor::textColourId, std::as_const(*this).GetTextDrawable().GetTextColour());
        }
        mEditor->setFont(GetTextDrawable().GetFont());
    }
    // Cursor sizes, shift and cropping are given for the height the description declared.
    mReferenceHeight = getHeight();
    // Relies on the order of the style enumerators: each style declared between these two counts
    // as a fader or bar.
    const bool faderOrBar = mStyle >= kVerticalFader && mStyle <= kHorizontalFaderAndBar;
    const auto& alpha = GetAttributes().GetAttribute("alpha-hit-test");
    // With several frames the test can stay on, since each frame fills the widget as hitTest
    // assumes.
    if (!faderOrBar || mFrameCount > 1 || !alpha.getter(*this).AsBool())
        return;
    TLOG("gui", eLogError,
         "The Fader/Bar slider " << getName()
                                 << " with only one image should have the attribute alpha-hit-test "
                                    "to 0. The fader/bar is not supported in the hittest."
                                 << " (" << __FILE__ << ":" << __LINE__ << ")");
    // A single cursor image is drawn smaller and moved, while hitTest would read it stretched over
    // the whole widget. Switching the attribute off makes every point count as a hit.
    alpha.setter(*this, UI::AttributeValue(false));
}
} // namespace Talvesk::JuceTalveskLib::Widgets
