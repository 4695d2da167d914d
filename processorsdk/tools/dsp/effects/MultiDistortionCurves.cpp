/*
 * Evaluates waveshaping curves, their antiderivatives and a level compensation, all selected by a
 * type number. Shape and Antiderivative switch over the same types: some have a closed formula in
 * the switch, and the others fall through to piecewise segments held in the tables. Both paths use
 * the same segment search and the same exponential segment maths. A curve and its integral are
 * written separately, so a change to one has to be carried over to the other.
 */
#include "processorsdk/tools/dsp/effects/MultiDistortionCurves.h"

#include "processorsdk/tools/dsp/effects/MultiDistortionTables.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::dsp::MultiDistCurves
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr float kTwoPi = 6.28318530717958647692f;

// Zero counts as positive, so the result is never 0 and a magnitude multiplied by it keeps its
// size.
inline float SignOf(float inX)
{
    return inX >= 0.0f ? 1.0f : -1.0f;
}

// Input left of the first breakpoint gets the first segment and input right of the last one gets
// the last, so the curve needs at least one segment.
const Data::Segment& FindSegment(const Data::SegmentedCurve& inCurve, double inX)
{
    // A breakpoint belongs to the segment on its right.
    uint32_t i = 0;
    while (i + 1 < inCurve.count && inX >= inCurve.segments[i + 1].x0)
        ++i;
    return inCurve.segments[i];
}

double SegmentValue(const Data::Segment& inS, double inX)
{
    if (inS.y0 == inS.y1)
        return inS.y0;
    // A straight segment is not clamped: in an end segment the line carries on past its
    // breakpoints, whereas ExpSegment stays between the two y values.
    if (inS.k == 0.0)
        return inS.y0 + (inS.y1 - inS.y0) * (inX - inS.x0) / (inS.x1 - inS.x0);
    return ExpSegment(static_cast<float>(inS.x0), static_cast<float>(inS.y0),
                      static_cast<float>(inS.x1), static_cast<float>(inS.y1),
                      static_cast<float>(inX), static_cast<float>(inS.k));
}

// fref is the antiderivative's value at xref; the code adds the area between xref and inX to it.
// Continuity across breakpoints therefore rests on the stored fref values.
double SegmentIntegralFromRef(const Data::Segment& inS, double inX)
{
    // Zero curvature must be handled here, because ExpSegmentIntegral divides by k.
    if (inS.k == 0.0)
    {
        if (inS.y0 == inS.y1)
            return inS.fref + inS.y0 * (inX - inS.xref);
        const double slope = (inS.y1 - inS.y0) / (inS.x1 - inS.x0);
        const double a = inS.xref - inS.x0;
        const double b = inX - inS.x0;
        // For a line from (0, 0) to (1, 2) with xref and fref 0, inX = 0.5 gives 0.5 * 2 * 0.25 =
        // 0.25, the area of that triangle.
        return inS.fref + inS.y0 * (inX - inS.xref) + 0.5 * slope * (b * b - a * a);
    }
    return inS.fref + ExpSegmentIntegral(inS.x0, inS.y0, inS.x1, inS.y1, inX, inS.k) -
           ExpSegmentIntegral(inS.x0, inS.y0, inS.x1, inS.y1, inS.xref, inS.k);
}

float SegmentedShape(const Data::SegmentedCurve& inCurve, float inX)
{
    if (inCurve.odd)
    {
        const double g = SegmentValue(FindSegment(inCurve, std::fabs(inX)), std::fabs(inX));
        return SignOf(inX) * static_cast<float>(g);
    }
    return static_cast<float>(SegmentValue(FindSegment(inCurve, inX), inX));
}

double SegmentedIntegral(const Data::SegmentedCurve& inCurve, double inX)
{
    // The integral of an odd function is even, so the magnitude is enough and no sign is put back,
    // unlike in SegmentedShape.
    const double x = inCurve.odd ? std::fabs(inX) : inX;
    return SegmentIntegralFromRef(FindSegment(inCurve, x), x);
}

constexpr float kFoldK = 4.7152257f;

float FoldShape(float inX)
{
    if (inX > 0.0f)
    {
        const float s = 2.0f * inX;
        // Twice the distance from s to the nearest integer: a triangle between 0 and 1 that
        // repeats every 0.5 of input. At x = 0.25, s = 0.5 gives 1; at x = 0.5 it is back to 0.
        return 2.0f * std::fabs(s - std::floor(s + 0.5f));
    }
    // trunc keeps the sign, so u lies in (-0.5, 0]. The curve falls to -1 at u = -0.25 and then
    // returns to 0 along a mirrored bend.
    const float u = (2.0f * inX - std::trunc(2.0f * inX)) * 0.5f;
    if (u > -0.25f)
        return ExpSegment(0.0f, 0.0f, -0.25f, -1.0f, u, -kFoldK);
    return ExpSegment(-0.25f, -1.0f, -0.5f, 0.0f, u, kFoldK);
}

double FoldIntegral(float inX)
{
    const double x = std::clamp(static_cast<double>(inX), -double(kFoldInputLimit),
                                double(kFoldInputLimit));
    if (x >= 0.0)
    {
        const double s = 2.0 * x;
        const double c = std::floor(s + 0.5);
        const bool upper = s >= c;
        const double sigma = upper ? 1.0 : -1.0;
        // j counts half periods, because each rising or falling ramp has its own continuity
        // constant. x = 0.2 gives s = 0.4, c = 0 and j = 0; x = 0.4 gives s = 0.8, c = 1 and j =
        // 1.
        const auto j = std::clamp<int64_t>(
            upper ? static_cast<int64_t>(2.0 * c) : static_cast<int64_t>(2.0 * c) - 1, 0,
            Data::kFoldTableSize - 1);
        return ((s * s - 2.0 * s * c) * sigma + Data::kFoldPositive[static_cast<size_t>(j)]) *
               0.5;
    }
    const double v = -2.0 * x;
    // Same half period count for the negative side: v = 0.3 gives 0, v = 0.6 gives 1 and v = 1.2
    // gives 2.
    const auto j = std::clamp<int64_t>(static_cast<int64_t>(std::floor(v + 0.5) + std::floor(v)),
                                       0, Data::kFoldTableSize - 1);
    const double u = (2.0 * x - std::trunc(2.0 * x)) * 0.5;
    const double k = kFoldK;
    const double segment = u > -0.25 ? ExpSegmentIntegral(0.0, 0.0, -0.25, -1.0, u, -k)
                                     : ExpSegmentIntegral(-0.25, -1.0, -0.5, 0.0, u, k);
    return segment + Data::kFoldNegative[static_cast<size_t>(j)];
}

uint32_t QuantiserStep(float inAbsX)
{
    const float v = 2.0f * inAbsX - 0.9411765f;
    // The cast and the integer division both round down. For inAbsX = 0.5 the scaled value is 143,
    // and 143 / 17 gives step 8, which QuantiserShape turns into 0.5.
    const auto scaled = static_cast<int32_t>((v + 1.0f) * 135.995f);
    return static_cast<uint32_t>(std::clamp(scaled / 17, 0, 15));
}

float QuantiserShape(float inX)
{
    const float ax = std::fabs(inX);
    if (2.0f * ax - 0.9411765f >= 1.0f)
        return SignOf(inX);
    return SignOf(inX) * static_cast<float>(QuantiserStep(ax)) / 16.0f;
}

double QuantiserIntegral(float inX)
{
    const double ax = std::fabs(static_cast<double>(inX));
    if (2.0 * ax >= 1.9411764)
        return ax + Data::kQuantiserOuter;
    // This is the scaling of QuantiserStep multiplied out, so both pick the same step. Within a
    // step the integral is a line of slope g / 16 plus that step's constant.
    const auto g = static_cast<uint32_t>(std::clamp(
        std::floor(std::floor(271.99 * ax + 7.9997025) / 17.0), 0.0, 15.0));
    return (static_cast<double>(g) / 16.0) * ax + Data::kQuantiserSteps[g];
}

// Rational sin and cos of y = 2 pi x on the half period |x| <= 0.25.
float SinRational(float inY)
{
    const float y2 = inY * inY;
    // Numerator and denominator share the same constant term, so their ratio tends to 1 and the
    // result to inY near zero.
    const float num = ((-479249.0f * y2 + 52785430.0f) * y2 - 1.6406359e9f) * y2 + 1.151134e10f;
    const float den = ((18361.0f * y2 + 3177720.0f) * y2 + 2.779207e8f) * y2 + 1.151134e10f;
    return inY * num / den;
}

float CosRational(float inY)
{
    const float y2 = inY * inY;
    const float num = ((-14615.0f * y2 + 1075032.0f) * y2 - 1.84716e7f) * y2 + 39251520.0f;
    const float den = ((127.0f * y2 + 16632.0f) * y2 + 1154160.0f) * y2 + 39251520.0f;
    return num / den;
}
} // namespace

float ExpSegment(float inX0, float inY0, float inX1, float inY1, float inX, float inK)
{
    // A segment without width would divide by zero below, so it yields the midpoint of its two
    // levels.
    if (inX0 == inX1)
        return 0.5f * (inY0 + inY1);
    float y;
    // Extreme curvature is treated as a step: a large positive k holds y0 across the segment and a
    // large negative k holds y1.
    if (inK >= 1000.0f)
        y = inY0;
    else if (inK <= -1000.0f)
        y = inY1;
    else
    {
        const float t = (inX - inX0) / (inX1 - inX0);
        // Both signs describe the same exponential, written so that the exponents stay at or below
        // zero inside the segment and cannot overflow. From (0, 0) to (1, 1) at t = 0.5, k = -2
        // gives about 0.731 and k = 2 about 0.269.
        if (inK < 0.0f)
            y = inY0 + (inY1 - inY0) * std::expm1(inK * t) / std::expm1(inK);
        else if (inK > 0.0f)
            y = inY1 + (inY0 - inY1) * std::expm1(-inK * (1.0f - t)) / std::expm1(-inK);
        else
            y = inY0 + (inY1 - inY0) * t;
    }
    const float lo = std::min(inY0, inY1);
    const float hi = std::max(inY0, inY1);
    return std::clamp(y, lo, hi);
}

double ExpSegmentIntegral(double inX0, double inY0, double inX1, double inY1, double inX,
                          double inK)
{
    if (inK < 0.0)
        return (inY1 - inY0) / std::expm1(inK) *
                   ((inX1 - inX0) / inK * std::exp(inK * (inX - inX0) / (inX1 - inX0)) - inX) +
               inY0 * inX;
    // Positive k is mirrored: x is reflected about the middle of the segment, the y values are
    // swapped and k is negated, so one further call reaches the branch above.
    return -ExpSegmentIntegral(inX0, inY1, inX1, inY0, inX1 + inX0 - inX, -inK);
}

float SineTurn(float inX)
{
    // Fold into [-0.25, 0.25]: sin(2 pi (x +- 0.5)) = -sin(2 pi x).
    float x = inX - std::floor(inX + 0.5f); // [-0.5, 0.5)
    float sign = 1.0f;
    // For 0.3 the fold gives x = -0.2 and sign = -1, so the result is -sin(-0.4 pi), which equals
    // sin(0.6 pi).
    if (x > 0.25f)
    {
        x -= 0.5f;
        sign = -1.0f;
    }
    else if (x < -0.25f)
    {
        x += 0.5f;
        sign = -1.0f;
    }
    return sign * SinRational(kTwoPi * x);
}

// Folds exactly as SineTurn does, since a half turn also negates the cosine. Input 0.5 becomes
// -0.5, then 0 with sign -1, and returns -1.
float CosineTurn(float inX)
{
    float x = inX - std::floor(inX + 0.5f);
    float sign = 1.0f;
    if (x > 0.25f)
    {
        x -= 0.5f;
        sign = -1.0f;
    }
    else if (x < -0.25f)
    {
        x += 0.5f;
        sign = -1.0f;
    }
    return sign * CosRational(kTwoPi * x);
}

float Shape(uint32_t inType, float inX)
{
    const float x = inX;
    const float ax = std::fabs(x);
    switch (inType)
    {
    case 0:
        return 2.0501223f * x / (2.055593f * std::fabs(0.83233666f * x) + 0.5536444f);
    case 1:
        if (ax < 1.0f / 3.0f)
            return 2.0f * x;
        // The quadratic knee meets the line at 1/3 with value 2/3 and slope 2, and reaches 1 at
        // 2/3 with slope 0.
        if (ax <= 2.0f / 3.0f)
        {
            const float d = 2.0f - 3.0f * ax;
            return SignOf(x) * (3.0f - d * d) / 3.0f;
        }
        return SignOf(x);
    case 2:
        return ax <= 0.5f ? 2.0f * x : SignOf(x);
    case 7:
        return FoldShape(x);
    case 8:
        return QuantiserShape(x);
    case 13:
        if (ax <= 0.75f)
            return 4.0f * std::fabs(x + 0.25f - std::floor(x + 0.75f)) - 1.0f;
        // At 0.75 the triangle has just reached -1, so holding the negated sign continues it
        // without a jump. The sine in type 14 ends the same way.
        return -SignOf(x);
    case 14:
        return ax <= 0.75f ? SineTurn(x) : -SignOf(x);
    case 15:
        // A sawtooth that repeats every 0.5: x = 0.2 gives 0.8, and at x = 0.25 the floor steps up
        // and the value drops to -1.
        return 2.0f * (2.0f * x - 1.0f - std::floor(2.0f * x - 0.5f));
    default:
        break;
    }
    if (inType < kNumTypes && Data::kSegmentedCurves[inType].segments != nullptr)
        return SegmentedShape(Data::kSegmentedCurves[inType], x);
    return x;
}

double Antiderivative(uint32_t inType, float inX)
{
    const double x = inX;
    const double ax = std::fabs(x);
    switch (inType)
    {
    case 0:
        return 1.1982394 * (ax - 0.32358977 * std::log1p(std::fabs(3.0903327 * x)));
    case 1:
        if (ax < 1.0 / 3.0)
            return x * x;
        if (ax <= 2.0 / 3.0)
        {
            const double d = 2.0 - 3.0 * ax;
            return ax + d * d * d / 27.0 - 0.25925925925925926;
        }
        // The constant is 7/27, which makes the pieces meet: at 1/3 both sides give 1/9.
        return ax - 0.25925925925925926;
    case 2:
        return ax <= 0.5 ? x * x : ax - 0.25;
    case 7:
        return FoldIntegral(inX);
    case 8:
        return QuantiserIntegral(inX);
    case 13:
    {
        if (x < -0.75)
            return x + 0.875;
        if (x <= 0.25)
        {
            const double a = x + 0.25;
            return 2.0 * (a * std::fabs(a) - 0.5 * x) - 0.125;
        }
        if (x <= 0.75)
            return 0.875 - (2.0 * (x - 0.75) * (x - 0.75) + x);
        return 0.875 - x;
    }
    case 14:
        if (ax <= 0.75)
            return -static_cast<double>(CosineTurn(inX)) / (2.0 * kPi);
        return 0.75 - ax;
    case 15:
    {
        const double c = std::floor(2.0 * x - 0.5);
        // The squared term makes up for each step of c. At x = 0.25, c = -1 and c = 0 both give
        // 0.125.
        return 0.5 * (c + 1.0) * (c + 1.0) + 2.0 * (x * x - x - c * x);
    }
    default:
        break;
    }
    if (inType < kNumTypes && Data::kSegmentedCurves[inType].segments != nullptr)
        return SegmentedIntegral(Data::kSegmentedCurves[inType], x);
    return 0.0;
}

const std::array<float, kCompensationPoints>& CompensationTable(uint32_t inType)
{
    // An out-of-range type gets the last table here, whereas CompensationDb answers 0 dB for it.
    return Data::kCompensation[std::min(inType, kNumTypes - 1)];
}

float CompensationDb(uint32_t inType, float inLevelDb)
{
    if (inType >= kNumTypes)
        return 0.0f;
    const auto& table = Data::kCompensation[inType];
    constexpr auto last = static_cast<float>(kCompensationPoints - 1);
    float position = (inLevelDb - kCompensationFirstDb) / kCompensationStepDb;
    // Levels past either end (and NaN) read the nearest end point.
    if (!(position > 0.0f))
        position = 0.0f;
    // Returning here keeps i + 1 inside the table below. A level of -10 dB gives position 16.67,
    // so points 16 and 17 are blended with f = 0.67.
    if (position >= last)
        return table[kCompensationPoints - 1];
    const auto i = static_cast<uint32_t>(position);
    const float f = position - static_cast<float>(i);
    return table[i] + (table[i + 1] - table[i]) * f;
}
} // namespace Talvesk::dsp::MultiDistCurves
