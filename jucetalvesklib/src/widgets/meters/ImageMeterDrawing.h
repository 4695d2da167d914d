#pragma once
// Image loading and drawing shared by the image meters (ImageVuMeter and the stand-alone
// VuMeter): a cropped meter image or a frame of a strip, and the peak as a cursor image, a strip
// frame or a piece of a peak strip.
#include <cstdint>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
// One piece of a peak strip: its image and its place as fractions of the meter length.
struct PeakPiece
{
    juce::Image mImage;
    float mOffset = 0.f;
    float mSize = 0.f;
};

struct ImageMeterLook
{
    int32_t mImageCount = 0;
    int32_t mFrameIndex = 1;
    int32_t mPeakIndex = -1;
    float mCursorFraction = 0.1f;
    bool mVertical = true;
    bool mInvert = false;
    bool mShowPeak = false;
    float mLevel = 0.f;
    float mPeak = 0.f;
    const std::vector<PeakPiece>* mPieces = nullptr;
    // Without its images the meter fills the bar and the peak with the background colour and
    // draws an edge line at the moving end (the stand-alone meter); otherwise it draws nothing.
    bool mFillWithoutImages = false;
    juce::Colour mEdgeColour{0x00ffffffu};
    int32_t mEdgePixels = 0;
};

// clamp(trunc(n x value), 0, n - 1).
int32_t StripIndex(int32_t inCount, float inValue);

// Registers "fg-image" (a strip with more than one frame) and "peak-image" (derived from the
// meter image when not given), and cuts the pieces of a peak strip. Throws CException naming
// the meter when an image is missing.
void LoadMeterImages(DeclarativeUI::SmartComponent& ioMeter, const std::string& inImagePath, int32_t inCount,
                     const std::string& inPeakPath, int32_t inOverlap, bool inVertical, bool inBracketForStrips,
                     std::vector<PeakPiece>& outPieces);

void DrawImageMeter(juce::Graphics& ioGraphics, DeclarativeUI::SmartComponent& ioMeter, const ImageMeterLook& inLook);
} // namespace Talvesk::JuceTalveskLib::Widgets
