#pragma once
// The wavetable frame view's arithmetic, free of the component: every 2048-sample frame
// resampled once to the pixel width, then the frame (or the cross-fade of two) picked by the
// position, and the curve and fill polygon drawn from it.
#include <cstdint>
#include <vector>

namespace Talvesk::JuceTalveskLib::OrvCommon
{
constexpr int32_t kWavetableFrameSize = 2048;

// One frame (kWavetableFrameSize samples) resampled to inPoints values with a 4-point,
// fifth-order interpolator; samples outside the frame count as 0.
std::vector<float> ResampleFrame(const float* inFrame, int32_t inPoints);

// The sampling positions 0 .. 1 over inPoints values, accumulated by repeated addition.
std::vector<float> FramePositions(int32_t inPoints);

// The frame shown without morph for a position over inFrames frames.
int32_t SteppedFrameIndex(int32_t inFrames, float inPosition);

// The shown values (one per point) for the position, stepped or cross-faded.
std::vector<float> FrameValues(const std::vector<std::vector<float>>& inFrames,
                               const std::vector<float>& inPositions, float inPosition,
                               bool inMorph);

struct FrameCurve
{
    std::vector<float> mPoints;
    std::vector<float> mFill;
};
// The values placed in the area at (inX, inY) of height inHeight, one point per pixel, at
// thickness inThickness; the fill closes to the centre line, or to the bottom edge (y = 0)
// when unipolar.
FrameCurve FrameCurveGeometry(const std::vector<float>& inValues, float inX, float inY,
                              float inHeight, float inThickness, bool inUnipolar);
} // namespace Talvesk::JuceTalveskLib::OrvCommon
