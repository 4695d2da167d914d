#pragma once
// The sixteen transfer curves of the multi-distortion, their continuous antiderivatives (for
// first-order antiderivative anti-aliasing) and the per-curve level compensation over the input
// level. Curves are pure functions of the sample; nothing here holds state or allocates.
#include <array>
#include <cstdint>

namespace Talvesk::dsp::MultiDistCurves
{
inline constexpr uint32_t kNumTypes = 16;
inline constexpr uint32_t kCompensationPoints = 42;
// Compensation point i belongs to an input level of kCompensationFirstDb + 3 i dB.
inline constexpr float kCompensationFirstDb = -60.0f;
inline constexpr float kCompensationStepDb = 3.0f;
// Type 7's antiderivative keeps its continuity constants for |x| up to this bound.
inline constexpr float kFoldInputLimit = 124.75f;

// Exponential segment from (x0, y0) to (x1, y1) with curvature k, evaluated at inX; clamped to
// the span of the two y values.
float ExpSegment(float inX0, float inY0, float inX1, float inY1, float inX, float inK);
// Antiderivative of the unclamped segment (k != 0).
double ExpSegmentIntegral(double inX0, double inY0, double inX1, double inY1, double inX,
                          double inK);

// f_t(x); a type outside 0..15 returns x unchanged.
float Shape(uint32_t inType, float inX);
// F_t(x), continuous, with the constants fixed for each type; a type outside 0..15 gives 0.
double Antiderivative(uint32_t inType, float inX);
// Compensation in dB for input level inLevelDb (drive plus input staging). Levels outside the
// table read its nearest end; a type outside 0..15 gives 0 dB.
float CompensationDb(uint32_t inType, float inLevelDb);
const std::array<float, kCompensationPoints>& CompensationTable(uint32_t inType);

// Rational approximations of sin(2 pi x) and cos(2 pi x) used by the sine fold.
float SineTurn(float inX);
float CosineTurn(float inX);
} // namespace Talvesk::dsp::MultiDistCurves
