/*
 * Converts parameter values into plain geometry for the effect screens: curves, echo bars, guide
 * lines, dots and their alpha bytes. The curve builders write x, y pairs into one flat list, then
 * copy it and append closing points, so the clip outline follows the drawn line exactly. For
 * distortion, MultiDistTransfer picks a shape by type and MultiDistCurve scales the samples by
 * their peak. The pitch-shift line is computed before the dots that are laid along it. Nothing is
 * kept between calls.
 */
#include "orvcommon/src/gui/effects/ScreenGeometry.h"

#include <algorithm>
#include <cmath>

#include "basictools/math/mapping/CurveInterpolate.h"
#include "orvcommon/src/gui/effects/GeometryPoints.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
namespace
{
using MappingTools::CurveInterpolate;

using GeometryPoints::kPi;
using GeometryPoints::Push;
using GeometryPoints::Truncated;

// Odd extension of a shape given on the positive side.
template <typename F> float Odd(float inX, F inPositive)
{
    // The shape function receives no negative argument, so the positive-side functions below need
    // not handle one.
    return inX < 0.0f ? -inPositive(-inX) : inPositive(inX);
}

// The shape is not symmetric, so both signs are written out. Neighbouring pieces must meet at the
// same value or the curve jumps: the straight part ends at 5.4193144 * 0.058495 = 0.3170028, where
// the next piece starts.
float Type4(float inX)
{
    const float x = inX;
    if (x < -1.0f)
        return -0.5821325f;
    if (x < -0.9375f)
        return CurveInterpolate(-1.0f, -0.5821325f, -0.9375f, -0.6023055f, x, 2.0f);
    if (x < -0.25f)
        return CurveInterpolate(-0.9375f, -0.6023055f, -0.25f, -1.0f, x, 1.2114142f);
    if (x < 0.0f)
        return CurveInterpolate(-0.25f, -1.0f, 0.0f, 0.0f, x, 0.7714677f);
    if (x < 0.058495f)
        return 5.4193144f * x;
    if (x < 0.718663f)
        return CurveInterpolate(0.058495f, 0.3170028f, 0.718663f, 1.0f, x, -2.2265773f);
    if (x < 1.0f)
        return CurveInterpolate(0.718663f, 1.0f, 1.0f, 0.9052924f, x, -0.344474f);
    return 0.9052924f;
}

// The two sides differ in slope around zero: the left falls at 4 and reaches -0.5 at -0.125, the
// right rises at 1.333 and reaches 0.5 at 0.375.
float Type5(float inX)
{
    const float x = inX;
    if (x < -0.5f)
        return -1.0f;
    if (x < -0.125f)
        return CurveInterpolate(-0.5f, -1.0f, -0.125f, -0.5f, x, -2.6771033f);
    if (x < 0.0f)
        return 4.0f * x;
    if (x < 0.375f)
        return 1.3333334f * x;
    if (x < 0.625f)
        return CurveInterpolate(0.375f, 0.5f, 0.625f, 1.0f, x, -3.3231502f);
    return 1.0f;
}

float Type6Positive(float inA)
{
    if (inA >= 1.0f)
        return 1.0f;
    if (inA >= 0.5625f)
        return CurveInterpolate(0.5625f, 0.9375f, 1.0f, 1.0f, inA, -15.788583f);
    // Ten equal pieces cover 0 to 0.5625, each 0.09375 high, with the bend alternating to form
    // soft stairs. An input of 0.3 gives k = 5, the piece from 0.28125 to 0.3375 rising from
    // 0.46875 to 0.5625. The limit of 9 catches a quotient that rounds up to 10 just below the
    // end.
    const int32_t k = std::min(9, static_cast<int32_t>(inA / 0.05625f));
    const float x0 = 0.05625f * static_cast<float>(k);
    const float curvature = k % 2 == 0 ? -3.6384306f : 3.6384306f;
    return CurveInterpolate(x0, 0.09375f * static_cast<float>(k), x0 + 0.05625f,
                            0.09375f * static_cast<float>(k + 1), inA, curvature);
}

float Type7(float inX)
{
    // Positive input folds into a triangle wave between 0 and 1 that repeats every 0.5: 0.25 gives
    // 1 and 0.5 gives 0 again.
    if (inX > 0.0f)
        return 2.0f * std::fabs(2.0f * inX - std::floor(2.0f * inX + 0.5f));
    // Truncation keeps the sign, so f lies above -0.5 and up to 0; an input of -0.7 becomes -0.2.
    // The two curves then dip to -1 at -0.25 and return to 0.
    const float f = (2.0f * inX - std::trunc(2.0f * inX)) / 2.0f;
    if (f <= -0.25f)
        return CurveInterpolate(-0.25f, -1.0f, -0.5f, 0.0f, f, 4.7152257f);
    return CurveInterpolate(0.0f, 0.0f, -0.25f, -1.0f, f, -4.7152257f);
}

float Type8Positive(float inA)
{
    float v = 1.0f;
    if (2.0f * inA < 1.9411764f)
    {
        // The integer division by 17 makes the stairs, and the result moves in sixteenths. An
        // input of 0.5 gives step 143, 143 / 17 = 8, v = 0 and a result of 0.5.
        const int64_t step = static_cast<int64_t>(std::floor(271.99f * inA + 7.9997025f));
        v = static_cast<float>(step / 17) * 0.125f - 1.0f;
    }
    return (v + 1.0f) / 2.0f;
}

// Not monotonic: the curve climbs to 0.25, falls back to 0 at 0.25, then rises to 1.
float Type9Positive(float inA)
{
    if (inA < 0.125f)
        return CurveInterpolate(0.0f, 0.0f, 0.125f, 0.25f, inA, -4.72403f);
    if (inA < 0.25f)
        return CurveInterpolate(0.125f, 0.25f, 0.25f, 0.0f, inA, 4.72403f);
    if (inA < 1.0f)
        return CurveInterpolate(0.25f, 0.0f, 1.0f, 1.0f, inA, -13.693368f);
    return 1.0f;
}

float Type10Positive(float inA)
{
    if (inA < 0.06552262f)
        return CurveInterpolate(0.0f, 0.0f, 0.06552262f, 0.29668674f, inA, -1.9456403f);
    if (inA < 0.079563186f)
        return CurveInterpolate(0.06552262f, 0.29668674f, 0.079563186f, 0.49246988f, inA,
                                4.5245762f);
    if (inA < 0.3978159f)
        return CurveInterpolate(0.079563186f, 0.49246988f, 0.3978159f, 0.935241f, inA,
                                -1.4062476f);
    if (inA < 0.5444617f)
        return CurveInterpolate(0.3978159f, 0.935241f, 0.5444617f, 1.0f, inA, -0.6786957f);
    return 1.0f;
}

float Type11Positive(float inA)
{
    if (inA < 0.125f)
        return CurveInterpolate(0.0f, 0.0f, 0.125f, 0.25f, inA, -2.999285f);
    if (inA < 0.1875f)
        return 0.25f;
    // The line picks up at the plateau's 0.25 when the input is 0.1875 and reaches 1 at 0.5625, so
    // neither joint jumps.
    if (inA < 0.5625f)
        return 2.0f * inA - 0.125f;
    return 1.0f;
}

float Type12Positive(float inA)
{
    if (inA < 0.1875f)
        return 2.0f * inA;
    // The output falls back from 0.375 to 0.25 here before the steep rise to 0.75.
    if (inA < 0.25f)
        return 0.75f - 2.0f * inA;
    if (inA < 0.375f)
        return 4.0f * (inA - 0.25f) + 0.25f;
    if (inA < 1.0f)
        return CurveInterpolate(0.375f, 0.75f, 1.0f, 1.0f, inA, -10.496884f);
    return 1.0f;
}

// A rational approximation of sin(2 pi x) within +-0.75.
float Type14(float inX, float inSign)
{
    // At 0.75 the sine has reached -1, and at -0.75 it has reached 1, so holding the opposite of
    // the input's sign continues the curve without a jump.
    if (std::fabs(inX) > 0.75f)
        return -inSign;
    const auto denominator = [](float inB) {
        return ((18361.0f * inB + 3177720.0f) * inB + 2.779207e8f) * inB + 1.151134e10f;
    };
    if (inX >= -0.25f && inX <= 0.25f)
    {
        const float b = 39.47842f * inX * inX;
        return 6.2831855f * inX *
               (1.151134e10f - ((479249.0f * b - 5.278543e7f) * b + 1.6406359e9f) * b) /
               denominator(b);
    }
    if (inX < -0.25f)
    {
        // The fraction is used for angles within a quarter turn, so the input is moved by half a
        // turn. That negates the sine, which is why the numerator's signs are reversed.
        const float z = 6.2831855f * inX + 3.1415927f;
        const float b = z * z;
        return z * (((479249.0f * b - 5.278543e7f) * b + 1.6406359e9f) * b - 1.151134e10f) /
               denominator(b);
    }
    // The same half-turn move for the positive side, with z left in turns; the factor 2 pi is
    // already multiplied into the numerator's coefficients.
    const float z = inX - 0.5f;
    const float b = 39.47842f * z * z;
    return z * (((3011210.2f * b - 3.3166067e8f) * b + 1.030842e10f) * b - 7.232788e10f) /
           denominator(b);
}
} // namespace

uint8_t AlphaByte(float inAlpha)
{
    // Written as a negated comparison so that NaN also gives 0 and does not reach the integer
    // cast.
    if (!(inAlpha > 0.0f))
        return 0;
    if (inAlpha >= 1.0f)
        return 255;
    return static_cast<uint8_t>(std::nearbyint(inAlpha * 255.0f));
}

CurveGeometry ReverbDecayCurve(const ScreenFrame& inFrame, float inSize, float inDecay,
                               float inScale)
{
    const float mx = inFrame.mMarginX;
    const float my = inFrame.mMarginY;
    const float w = inFrame.InnerWidth();
    const float h = inFrame.InnerHeight();
    const int32_t n = Truncated(w);
    // Decay sets where the curve reaches the base, from 30 % of the width to all of it: with decay
    // 0.5 and a width of 200 that is about column 130. Size 1 bends by -2, size 0 by -12.
    const float end = 0.3f + 0.7f * inDecay;
    const float curvature = -2.0f - (1.0f - inSize) * 10.0f;
    CurveGeometry out;
    out.mThickness = 2.0f * inScale;
    out.mPoints.reserve(static_cast<size_t>(n + 2) * 2);
    // The outline starts on the base level, so the first segment climbs to full height at column
    // 1.
    Push(out.mPoints, mx, my);
    float t = 0.0f;
    const float step = w > 0.0f ? 1.0f / w : 0.0f;
    for (int32_t i = 1; i <= n + 1; ++i)
    {
        // Past the end point the value is held at 0 and the interpolation is not read outside its
        // range.
        const float f = t <= end ? CurveInterpolate(0.0f, 1.0f, end, 0.0f, t, curvature) : 0.0f;
        Push(out.mPoints, mx + static_cast<float>(i), my + h * f);
        t += step;
    }
    out.mClip = out.mPoints;
    // The clip runs back along the base to the start; the drawn line keeps only the curve.
    Push(out.mClip, mx + w, my);
    Push(out.mClip, mx, my);
    return out;
}

float StereoHalfAngle(float inValue)
{
    // Maps 0 to about 0.0157 and 1 to about pi / 2, so the fan keeps a small opening at the lowest
    // setting.
    return inValue * 1.5550884f + 0.015707964f;
}

CurveGeometry StereoFanCurve(const ScreenFrame& inFrame, float inHalfAngle, float inScale)
{
    const float w = inFrame.InnerWidth();
    const float h = inFrame.InnerHeight();
    const float my = inFrame.mMarginY;
    // A narrow screen still gets one segment: no division by a zero count.
    const int32_t n = std::max(1, static_cast<int32_t>(std::lround(std::sin(inHalfAngle) * w)));
    const float delta = 2.0f * inHalfAngle / static_cast<float>(n);
    // One fixed rotation per segment replaces a sine and cosine call for each point. The sweep
    // runs from pi / 2 - inHalfAngle to pi / 2 + inHalfAngle.
    const float rotateCos = std::cos(delta);
    const float rotateSin = std::sin(delta);
    float c = std::cos(kPi / 2.0f - inHalfAngle);
    float s = std::sin(kPi / 2.0f - inHalfAngle);
    CurveGeometry out;
    out.mThickness = 2.0f * inScale;
    out.mPoints.reserve(static_cast<size_t>(n + 1) * 2);
    for (int32_t k = 0; k <= n; ++k)
    {
        Push(out.mPoints, inFrame.mWidth / 2.0f + (w / 2.0f) * c, my + h * s);
        // The new cosine waits in a local because the sine's update still needs the old one.
        const float nextC = c * rotateCos - s * rotateSin;
        s = s * rotateCos + c * rotateSin;
        c = nextC;
    }
    out.mClip = out.mPoints;
    // Going through the centre and back to the first point closes the arc into a wedge.
    Push(out.mClip, inFrame.mWidth / 2.0f, my);
    Push(out.mClip, out.mPoints[0], out.mPoints[1]);
    return out;
}

int32_t BitCrusherSteps(float inInnerWidth, float inScale, float inDownsample)
{
    const float held = inScale * inDownsample;
    // A zero, negative or NaN hold width gives one step instead of a bad division. Otherwise,
    // width 200 with scale 2 and downsample 8 holds 16 pixels and gives 13 steps.
    if (!(held > 0.0f))
        return 1;
    return std::max(1, static_cast<int32_t>(std::ceil(inInnerWidth / held)));
}

CurveGeometry BitCrusherCurve(const ScreenFrame& inFrame, float inScale, float inBitDepth,
                              float inDownsample, float inLineThickness)
{
    const float mx = inFrame.mMarginX;
    const float my = inFrame.mMarginY;
    const float w = inFrame.InnerWidth();
    const float h = inFrame.InnerHeight();
    const int32_t n = Truncated(w);
    const float steps = static_cast<float>(BitCrusherSteps(w, inScale, inDownsample));
    // A width of 1 or less would make the divisor zero or negative.
    const float divisor = w - 1.0f > 0.0f ? w - 1.0f : 1.0f;
    const float depth = inBitDepth != 0.0f ? inBitDepth : 1.0f;
    CurveGeometry out;
    out.mThickness = inScale * inLineThickness;
    out.mPoints.reserve(static_cast<size_t>(n + 1) * 2);
    for (int32_t i = 0; i <= n; ++i)
    {
        const float t = static_cast<float>(i) / divisor;
        const float q = std::floor(t * steps);
        // Time is held per step through q, then the sine is rounded to multiples of 1 / depth: at
        // depth 4, 0.7 becomes 0.75. The clamp matters for fractional depths, where a peak at 1.5
        // would round to 2 / 1.5 = 1.33.
        const float v =
            std::clamp(std::round(std::sin(2.0f * kPi * q / steps) * depth) / depth, -1.0f, 1.0f);
        Push(out.mPoints, mx + t * w, my + (v + 1.0f) * h / 2.0f);
    }
    out.mClip = out.mPoints;
    Push(out.mClip, out.mPoints[out.mPoints.size() - 2], my + h / 2.0f);
    Push(out.mClip, 0.0f, my + h / 2.0f);
    Push(out.mClip, 0.0f, out.mPoints[1]);
    return out;
}

float MultiDistGain(float inDrive)
{
    // Drive 0 gives a gain of about 0.25, and drive 1 about 3.96.
    return std::pow(10.0f, 1.2f * inDrive - 0.6025f);
}

// Expects the input with its gain already applied. An unknown type falls back to a hard clip at -1
// and 1.
float MultiDistTransfer(int64_t inType, float inX)
{
    const float x = inX;
    const float s = x >= 0.0f ? 1.0f : -1.0f;
    const float a = std::fabs(x);
    switch (inType)
    {
    case 0:
        return 2.0501223f * x / (2.055593f * std::fabs(0.83233666f * x) + 0.5536444f);
    case 1:
        if (a > 2.0f / 3.0f)
            return s;
        // This quadratic knee meets the straight part at 2 / 3 when a is 1 / 3, and the limit of 1
        // when a is 2 / 3.
        if (a >= 1.0f / 3.0f)
            return s * (3.0f - (2.0f - 3.0f * a) * (2.0f - 3.0f * a)) / 3.0f;
        return 2.0f * x;
    case 2:
        return a > 0.5f ? s : 2.0f * x;
    case 3:
        return Odd(x, [](float inA) {
            return inA < 1.0f ? CurveInterpolate(0.0f, 0.0f, 1.0f, 1.0f, inA, -4.5781655f) : 1.0f;
        });
    case 4:
        return Type4(x);
    case 5:
        return Type5(x);
    case 6:
        return Odd(x, Type6Positive);
    case 7:
        return Type7(x);
    case 8:
        return Odd(x, Type8Positive);
    case 9:
        return Odd(x, Type9Positive);
    case 10:
        return Odd(x, Type10Positive);
    case 11:
        return Odd(x, Type11Positive);
    case 12:
        return Odd(x, Type12Positive);
    case 13:
    {
        if (a > 0.75f)
            return -s;
        // A triangle wave of period 1; the quarter shift puts its zero at x = 0 and its peak at
        // 0.25.
        const float t = x + 0.25f;
        return 4.0f * std::fabs(t - std::floor(t + 0.5f)) - 1.0f;
    }
    case 14:
        return Type14(x, s);
    case 15:
        // A sawtooth of slope 4 that wraps every 0.5: 0.2 gives 0.8, and 0.25 wraps to -1.
        return 2.0f * (2.0f * x - 1.0f - std::floor(2.0f * x - 0.5f));
    default:
        return std::clamp(x, -1.0f, 1.0f);
    }
}

CurveGeometry MultiDistCurve(const ScreenFrame& inFrame, int64_t inType, float inGain,
                             float inScale)
{
    const float mx = inFrame.mMarginX;
    const float my = inFrame.mMarginY;
    const float w = inFrame.InnerWidth();
    const float h = inFrame.InnerHeight();
    const int32_t n = Truncated(w);
    std::vector<float> results(static_cast<size_t>(n + 1));
    // The peak must be known before a point can be placed, hence the two passes. Type 0 exceeds 1
    // at high input and would otherwise leave the frame; the small starting value avoids dividing
    // by zero when the results are all 0.
    float peak = 0.001f;
    for (int32_t i = 0; i <= n; ++i)
    {
        // Columns span -inGain to inGain: at width 200, column 50 reads -0.5 * inGain.
        const float u = w > 0.0f ? (2.0f * static_cast<float>(i) / w - 1.0f) * inGain : 0.0f;
        const float r = MultiDistTransfer(inType, u);
        results[static_cast<size_t>(i)] = r;
        if (std::fabs(r) > peak)
            peak = std::fabs(r);
    }
    CurveGeometry out;
    out.mThickness = 3.0f * inScale;
    out.mPoints.reserve(results.size() * 2);
    for (size_t i = 0; i < results.size(); ++i)
        Push(out.mPoints, mx + static_cast<float>(i), my + (results[i] / peak + 1.0f) * h / 2.0f);
    out.mClip = out.mPoints;
    Push(out.mClip, out.mPoints[out.mPoints.size() - 2], my + h / 2.0f);
    Push(out.mClip, mx, my + h / 2.0f);
    Push(out.mClip, mx, out.mPoints[1]);
    return out;
}

// Synced, the position is subtracted from the divisions. Unsynced, time 0 gives inDivisions and
// time 1 gives 2; with 10 divisions, 0.25 gives 8. The result may be fractional.
float EchoCount(bool inSync, float inDivisions, float inSyncPosition, float inTime)
{
    if (inSync)
        return inDivisions - inSyncPosition;
    return (1.0f - inTime) * (inDivisions - 2.0f) + 2.0f;
}

DelayEchoes DelayEchoBars(const ScreenFrame& inFrame, const DelayValues& inValues)
{
    const float w = inFrame.mWidth;
    const float h = inFrame.InnerHeight();
    const float my = inFrame.mMarginY;
    const float fb = inValues.mFeedback;
    const float s = inValues.mBarWidth;
    // At least two echoes: a count below would divide by zero in the spacing.
    const float c = std::max(2.0f, inValues.mEchoCount);
    const auto height = [&](float inX) {
        // Heights run from half the inner height at the left towards fb * my at the right, and
        // more feedback weakens the bend from -15 to -2.
        return CurveInterpolate(0.0f, h / 2.0f, w, fb * my, inX, 13.0f * fb - 15.0f);
    };
    DelayEchoes out;
    const int32_t count = static_cast<int32_t>(std::ceil(c));
    if (inValues.mPingPong)
    {
        // For width 200, bar width 20 and 4 echoes this is 60, so the last bar ends at the right
        // edge. The fractional count is used here, so spacing changes smoothly between whole
        // counts.
        const float spacing = (w - c * s) / (c - 1.0f) + s;
        for (int32_t i = 0; i < count; ++i)
        {
            const float x = static_cast<float>(i) * spacing;
            const float full = height(x);
            const float narrowed = full * (1.0f - inValues.mStereoWidth);
            // Even echoes are full on the right and odd ones on the left; a stereo width of 1
            // shrinks the other side to 0.
            const bool even = i % 2 == 0;
            out.mLeft.push_back({x, even ? narrowed : full});
            out.mRight.push_back({x, even ? full : narrowed});
        }
        return out;
    }
    // Here the rounded-up count is used, so the last left bar ends at the edge. In the same
    // example the gap is 40; a spread of 0.5 makes the right gap 60 and leaves 3 right bars.
    const float gap1 = (w - s * static_cast<float>(count)) / static_cast<float>(count - 1);
    const float gap2 = gap1 * (inValues.mStereoSpread + 1.0f);
    const float rightStep = s + gap2;
    const int32_t countRight =
        rightStep > 0.0f ? static_cast<int32_t>(std::ceil(w / rightStep)) : count;
    for (int32_t i = 0; i < count; ++i)
    {
        const float x = static_cast<float>(i) * (gap1 + s);
        out.mLeft.push_back({x, height(x)});
    }
    for (int32_t i = 0; i < countRight; ++i)
    {
        // Right entries beyond the left count become zero-height placeholders.
        if (i < count)
        {
            const float x = static_cast<float>(i) * (gap2 + s);
            out.mRight.push_back({x, height(x)});
        }
        else
            out.mRight.push_back({0.0f, 0.0f});
    }
    return out;
}

EchoBarAlphas EchoBarAlpha(float inHeight, float inInnerHeight, float inLowPass)
{
    const float r = inInnerHeight > 0.0f ? 2.0f * inHeight / inInnerHeight - 1.0f : -1.0f;
    // A bar of half the inner height gives r = 0 and f = 1, where the gradient alpha peaks; a zero
    // height gives f = 0 and both alphas 0.
    const float f = std::max(0.0f, r * r * r + 1.0f);
    const float a = static_cast<float>(AlphaByte(0.2f + 0.3f * inLowPass));
    EchoBarAlphas out;
    out.mGradient = static_cast<uint8_t>(std::min(255.0f, std::nearbyint((2.0f - f) * f * a)));
    out.mCap = AlphaByte(f);
    return out;
}

PitchShiftLine PitchShiftGuides(const ScreenFrame& inFrame, float inPitchShift, float inDotSize)
{
    const float w = inFrame.InnerWidth();
    const float h = inFrame.InnerHeight();
    const float my = inFrame.mMarginY;
    const float p = inPitchShift;
    PitchShiftLine out;
    // Base and slope balance so that the line crosses mid-height halfway along the run: shift 0.5
    // is flat, and 0 and 1 span the full inner height in opposite directions.
    out.mBaseY = (1.0f - p) * h + my;
    const float run = w - 2.5f * inDotSize;
    out.mSlope = run != 0.0f ? 2.0f * h * (p - 0.5f) / run : 0.0f;
    // Guides are widest apart at shift 0.5, half the height, and narrow to a eleventh at either
    // end.
    out.mSpacing = p < 0.5f ? h * (0.8181819f * p + 0.09090909f) : h * (0.9090909f - 0.8181819f * p);
    // Without a positive spacing the loops below would not advance to their ends.
    if (!(out.mSpacing > 0.0f))
        return out;
    for (float y = out.mBaseY - out.mSpacing; y >= my - 1.0f; y -= out.mSpacing)
        out.mGuideYs.push_back(y);
    for (float y = out.mBaseY + out.mSpacing; y <= my + h; y += out.mSpacing)
        out.mGuideYs.push_back(y);
    return out;
}

std::vector<PitchShiftDot> PitchShiftDots(const ScreenFrame& inFrame, const PitchShiftLine& inLine,
                                          float inEchoCount, float inDotSize,
                                          float inFeedbackComplement, float inOffset)
{
    // Must equal the run in PitchShiftGuides, or the slope no longer fits. The 2.5 dot sizes leave
    // room for the larger first dot's radius and the last one's.
    const float run = inFrame.InnerWidth() - 2.5f * inDotSize;
    const float c = std::max(2.0f, inEchoCount);
    const int32_t count = static_cast<int32_t>(std::ceil(c));
    std::vector<PitchShiftDot> out;
    for (int32_t i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) / (c - 1.0f);
        // A fractional count makes the rounded-up last dot overshoot: 2.5 echoes give t = 0, 0.67
        // and 1.33, so two dots remain.
        if (t > 1.0f)
            break;
        PitchShiftDot dot;
        dot.mX = 1.5f * inDotSize + t * run;
        dot.mY = inLine.mBaseY + inLine.mSlope * t * run;
        dot.mRadius = i == 0 ? 1.5f * inDotSize : inDotSize;
        dot.mHaloRadiusX = inDotSize;
        dot.mHaloRadiusY = 4.0f * inDotSize * inOffset;
        // With a complement of 1 the far end keeps a tenth of its opacity; with 0 the dots do not
        // fade.
        dot.mAlpha = AlphaByte(1.0f - 0.9f * t * inFeedbackComplement);
        out.push_back(dot);
    }
    return out;
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
