#pragma once
// Geometry of the drive, compressor, wave folder, flanger, chorus and unison screens as pure
// functions of the shown values (see ScreenGeometry.h for the conventions).
#include <array>
#include <cstdint>
#include <vector>

#include "orvcommon/src/gui/effects/ScreenGeometry.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
// One sine period over the width, grown by the drive and clipped at the area's edges.
CurveGeometry DriveCurve(const ScreenFrame& inFrame, float inDrive, float inZoom,
                         float inLineThickness);
// The static curve: straight up to the threshold, flattened by the ratio above it, raised by
// half the reduction at full scale with make-up.
CurveGeometry CompressorCurve(const ScreenFrame& inFrame, float inThreshold, float inRatio,
                              bool inMakeUp, float inZoom);

// The three fold shapes of 2048 values, one period over inputs -1 .. +1.
constexpr int32_t kFoldTableSize = 2048;
using FoldTable = std::array<float, kFoldTableSize>;
// Types outside 0 .. 2 read the nearest table.
const FoldTable& GetFoldTable(int64_t inType);
// The table read with wrap-around and linear interpolation.
float FoldLookup(const FoldTable& inTable, float inPosition);
// A sine through the fold: blended up to one pass below fold 1, folded further above.
float FoldValue(const FoldTable& inTable, float inSine, float inFold);
CurveGeometry WaveFolderCurve(const ScreenFrame& inFrame, float inFold, int64_t inType,
                              float inZoom);

// The flanger's and chorus' wave over the width less the high offset.
CurveGeometry ModulationWave(const ScreenFrame& inFrame, float inHighOffset, float inZoom,
                             float inLineThickness);
// Where the two copies of the wave and the fill are drawn.
struct WaveCopies
{
    // The fill's translation.
    float mFill = 0.0f;
    // The first copy's translation, then the second's, added to the first.
    float mFirst = 0.0f;
    float mSecond = 0.0f;
};
WaveCopies FlangerCopies(float inLowOffset, float inHighOffset, float inDelay);
WaveCopies ChorusCopies(float inLowOffset, float inHighOffset, float inSpread);

// One chorus ghost: its x shift from the second copy and its alpha byte.
struct Ghost
{
    float mShift = 0.0f;
    uint8_t mAlpha = 0;
};
std::vector<Ghost> ChorusGhosts(int32_t inGhostCount, float inDepth, float inRate,
                                float inSecondCopy, uint8_t inDepthAlpha);

// One unison bar: left x and top y (bars stand on the bottom margin).
struct UnisonBar
{
    float mX = 0.0f;
    float mHeight = 0.0f;
};
struct UnisonBars
{
    std::vector<UnisonBar> mBars;
    // The width for the next layout.
    float mBarWidth = 0.0f;
};
// inPreviousBarWidth is the width of the last layout (2 before the first).
UnisonBars UnisonBarLayout(const ScreenFrame& inFrame, int32_t inVoices, float inDetune,
                           float inBlend, float inPreviousBarWidth, float inZoom);
// The alpha byte at the bars' foot.
uint8_t UnisonFootAlpha(const ScreenFrame& inFrame);
} // namespace Talvesk::JuceTalveskLib::OrvCommon
