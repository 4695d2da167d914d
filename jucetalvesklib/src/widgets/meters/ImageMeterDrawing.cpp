/*
 * Loads the images of a level meter and paints its level and peak from them. A meter has either a
 * single image, revealed in proportion to the level, or a strip with one frame per level step.
 * LoadMeterImages settles how the peak will be drawn: if it fills the list of pieces,
 * DrawImageMeter places one of those, otherwise it uses a single peak image. Piece sizes and
 * offsets are stored as fractions of the meter's length, so they survive a resize.
 */
#include "jucetalvesklib/src/widgets/meters/ImageMeterDrawing.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/meters/MeterCurve.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// The destination's share of the image, in integer arithmetic.
juce::Rectangle<int> ScaledSource(juce::Rectangle<int> inDestination, const juce::Image& inImage, int inWidth,
                                  int inHeight, bool inAtLeastOne)
{
    // A component without a size would otherwise cause a division by zero.
    const int w = std::max(inWidth, 1);
    const int h = std::max(inHeight, 1);
    const int iw = inImage.getWidth();
    const int ih = inImage.getHeight();
    // Multiplied before dividing, since the integer quotient alone would mostly be 0. A bar 50
    // high at y 150 in a 200 pixel meter takes rows 75 to 100 of a 100 pixel image, so the image
    // is uncovered rather than squeezed.
    int sw = inDestination.getWidth() * iw / w;
    int sh = inDestination.getHeight() * ih / h;
    // A thin cursor can round to nothing: 3 pixels of 200 on a 50 pixel image give 0 and are
    // raised to 1.
    if (inAtLeastOne)
    {
        sw = std::max(sw, 1);
        sh = std::max(sh, 1);
    }
    return {inDestination.getX() * iw / w, inDestination.getY() * ih / h, sw, sh};
}

void DrawImageInto(juce::Graphics& ioGraphics, const juce::Image& inImage, juce::Rectangle<int> inDestination,
                   juce::Rectangle<int> inSource)
{
    ioGraphics.drawImage(inImage, inDestination.getX(), inDestination.getY(), inDestination.getWidth(),
                         inDestination.getHeight(), inSource.getX(), inSource.getY(), inSource.getWidth(),
                         inSource.getHeight());
}

juce::Image MeterImage(const DeclarativeUI::SmartComponent& inMeter, int32_t inCount, int32_t inFrame)
{
    // A strip is looked up by its image path. An empty path gives an invalid image, which sends
    // DrawImageMeter to its fill branch or makes it return.
    if (inCount < 2)
        return inMeter.GetImage("fg-image");
    const std::string key = inMeter.GetImagePath("fg-image");
    if (key.empty())
        return {};
    return TalveskImageManager::GetInstance()->GetImageFromStrip(key, inFrame);
}
} // namespace

// With 20 frames a value of 0.5 gives frame 10, and 1 gives 20, which is limited to the last
// frame, 19. Negative values and a count of 0 give frame 0.
int32_t StripIndex(int32_t inCount, float inValue)
{
    const float scaled = std::trunc(static_cast<float>(inCount) * inValue);
    // NaN and huge values would make the conversion undefined: clamp as floats first.
    const float clamped = std::clamp(scaled == scaled ? scaled : 0.f, 0.f, static_cast<float>(std::max(inCount - 1, 0)));
    return static_cast<int32_t>(clamped);
}

void LoadMeterImages(DeclarativeUI::SmartComponent& ioMeter, const std::string& inImagePath, int32_t inCount,
                     const std::string& inPeakPath, int32_t inOverlap, bool inVertical, bool inBracketForStrips,
                     std::vector<PeakPiece>& outPieces)
{
    const std::string name = ioMeter.getName().toStdString();
    if (!inImagePath.empty())
    {
        // More than one frame means a strip, which takes a different loading call and is then
        // reloaded through the image manager under the component's image path.
        const bool loaded =
            inCount > 1 ? ioMeter.SetAndLoadImage("fg-image", inImagePath) : ioMeter.SetImage("fg-image", inImagePath);
        if (!loaded)
            THROW_EXCEPTION((inCount > 1 ? "Can't find image strip " : "Can't find image ")
                            << inImagePath << " for vumeter " << name);
        if (inCount > 1)
            TalveskImageManager::GetInstance()->ReloadImageStrip(ioMeter.GetImagePath("fg-image"));
    }
    // An explicit peak path wins over the one derived from the main image. If both are empty the
    // meter has no peak image and outPieces is left as it was.
    const std::string peakPath =
        inPeakPath.empty() ? DerivePeakImagePath(inImagePath, inCount, inBracketForStrips) : inPeakPath;
    if (peakPath.empty())
        return;
    // A single image is tried first. Clearing the pieces is what makes DrawImageMeter choose the
    // single-image way later.
    if (ioMeter.SetImage("peak-image", peakPath))
    {
        outPieces.clear();
        return;
    }
    if (!(inCount > 1 && ioMeter.SetAndLoadImage("peak-image", peakPath)))
        THROW_EXCEPTION("Can't find image " << peakPath << " for vumeter " << name);
    TalveskImageManager& manager = *TalveskImageManager::GetInstance();
    const std::string key = ioMeter.GetImagePath("peak-image");
    manager.ReloadImageStrip(key);
    // One piece fewer than frames: piece j holds frame j + 1, and frame 0 has none.
    outPieces.assign(static_cast<size_t>(inCount - 1), PeakPiece());
    float sum = 0.f;
    // Piece n - 2 is the top of the meter: it sits at offset 0.
    for (int32_t j = inCount - 2; j >= 0; --j)
    {
        PeakPiece& piece = outPieces[static_cast<size_t>(j)];
        piece.mImage = manager.GetImageFromStrip(key, j + 1);
        const float size = static_cast<float>(inVertical ? piece.mImage.getHeight() : piece.mImage.getWidth());
        piece.mSize = size;
        piece.mOffset = sum;
        // The overlap is taken off between neighbours but not after the last piece. Three pieces
        // of 20 with an overlap of 5 get the offsets 0, 15 and 30 and a total of 50; divided by
        // that total they become 0, 0.3 and 0.6 with size 0.4, so the last one ends at 1.
        sum += j != 0 ? size - static_cast<float>(inOverlap) : size;
    }
    if (sum > 0.f)
        for (PeakPiece& piece : outPieces)
        {
            piece.mOffset /= sum;
            piece.mSize /= sum;
        }
}

void DrawImageMeter(juce::Graphics& ioGraphics, DeclarativeUI::SmartComponent& ioMeter, const ImageMeterLook& inLook)
{
    const int n = inLook.mImageCount;
    const int width = ioMeter.getWidth();
    const int height = ioMeter.getHeight();
    const float level = std::clamp(inLook.mLevel, 0.f, 1.f);
    juce::Rectangle<int> destination(0, 0, width, height);
    int drawn = 0;
    // A single image or a plain fill covers only the part up to the level, whereas a strip frame
    // covers the whole component. With height 200 and level 0.25 the bar is 50 high and starts at
    // y 150, or at 0 when inverted.
    if (n <= 1)
    {
        if (inLook.mVertical)
        {
            drawn = static_cast<int>(static_cast<float>(height) * level);
            destination = {0, inLook.mInvert ? 0 : height - drawn, width, drawn};
        }
        else
        {
            drawn = static_cast<int>(static_cast<float>(width) * level);
            destination = {inLook.mInvert ? width - drawn : 0, 0, drawn, height};
        }
    }
    const juce::Colour background = std::as_const(ioMeter).GetBackground().GetColour();
    const juce::Image image = MeterImage(ioMeter, n, inLook.mFrameIndex);
    if (image.isValid())
    {
        // The qualified name calls the base version directly. A virtual call would enter a derived
        // Draw, and one that calls this function would recurse without end.
        ioMeter.DeclarativeUI::SmartComponent::Draw(ioGraphics);
        DrawImageInto(ioGraphics, image, destination, ScaledSource(destination, image, width, height, false));
    }
    else if (inLook.mFillWithoutImages)
    {
        ioGraphics.setColour(background);
        ioGraphics.fillRect(destination);
        // A fully transparent edge colour means no edge. Otherwise the edge lies inside the moving
        // end of the bar: for a bar of 50 in a height of 200 it starts at y 150.
        if (inLook.mEdgeColour.getAlpha() != 0)
        {
            const int e = drawn;
            const int edge = inLook.mEdgePixels;
            ioGraphics.setColour(inLook.mEdgeColour);
            if (inLook.mVertical)
                ioGraphics.fillRect(0, inLook.mInvert ? e - edge : height - e, width, edge);
            else
                ioGraphics.fillRect(inLook.mInvert ? width - e : e - edge, 0, edge, height);
        }
    }
    else
        return;

    // Reached only when the level was painted as an image or a fill; with neither, no peak is
    // drawn.
    const float peak = std::clamp(inLook.mPeak, 0.f, 1.f);
    // The peak is limited to 1 but the level is compared as given, so at full level or above the
    // peak mark disappears.
    if (!(inLook.mShowPeak && peak > inLook.mLevel))
        return;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    if (inLook.mPieces != nullptr && !inLook.mPieces->empty())
    {
        const int32_t index = inLook.mPeakIndex;
        // Piece index belongs to frame index + 1. It is still drawn when the level shows that same
        // frame and left out once the level is past it: piece 3 goes away from frame 5 on. A
        // negative index means no piece.
        if (index < 0 || inLook.mFrameIndex >= index + 2 || static_cast<size_t>(index) >= inLook.mPieces->size())
            return;
        const PeakPiece& piece = (*inLook.mPieces)[static_cast<size_t>(index)];
        // The fractions are applied to the current size. Rounding the size up keeps a thin piece
        // at least one pixel long.
        const juce::Rectangle<int> box =
            inLook.mVertical ? juce::Rectangle<int>(0, static_cast<int>(h * piece.mOffset), width,
                                                    static_cast<int>(std::ceil(h * piece.mSize)))
                             : juce::Rectangle<int>(static_cast<int>(w * piece.mOffset), 0,
                                                    static_cast<int>(std::ceil(w * piece.mSize)), height);
        ioGraphics.drawImage(piece.mImage, box.toFloat());
        return;
    }
    juce::Rectangle<int> box;
    // The cursor ends at the peak position and extends back towards the start of the scale.
    // Vertically, with height 200, peak 0.75 and fraction 0.125, it covers y 50 to 75.
    if (n < 2)
        box = inLook.mVertical ? juce::Rectangle<int>(0, static_cast<int>((1.f - peak) * h), width,
                                                      static_cast<int>(h * inLook.mCursorFraction))
                               : juce::Rectangle<int>(static_cast<int>(w * peak - w * inLook.mCursorFraction), 0,
                                                      static_cast<int>(w * inLook.mCursorFraction), height);
    else
    {
        if (inLook.mFrameIndex >= inLook.mPeakIndex + 2)
            return;
        // The frames above frame 0 divide the meter into n - 1 equal bands. With 5 frames, peak
        // index 2 and height 200, a vertical band starts at y 50 and is 50 high.
        const float step = 1.f / static_cast<float>(n - 1);
        if (inLook.mPeakIndex >= 0)
        {
            const float first = static_cast<float>(inLook.mPeakIndex + 1) * step;
            box = inLook.mVertical ? juce::Rectangle<int>(0, static_cast<int>(std::ceil((1.f - first) * h)), width,
                                                          static_cast<int>(std::ceil(step * h)))
                                   : juce::Rectangle<int>(static_cast<int>(std::ceil(first * w)), 0,
                                                          static_cast<int>(std::ceil(step * w)), height);
        }
    }
    // The peak image is treated as an overlay the size of the meter, of which only the part under
    // the box is shown. A negative peak index has left the box empty, so nothing appears then.
    const juce::Image peakImage = ioMeter.GetImage("peak-image");
    if (peakImage.isValid() && !box.isEmpty())
        DrawImageInto(ioGraphics, peakImage, box, ScaledSource(box, peakImage, width, height, true));
    else if (inLook.mFillWithoutImages)
    {
        ioGraphics.setColour(background);
        ioGraphics.fillRect(box);
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets
