/*
 * Computes the curves of the shape screens as plain numbers, without drawing. For grains and gates
 * a placement gives the margins, and BuildShapePoints samples the chosen shape once per pixel
 * column into x, y pairs. For the LFO, waveform tables are made once per width, ComputeLfoCurve
 * morphs, warps, shifts and smooths them into one cycle, and BuildLfoPoints scales that cycle to
 * pixels. The tables handed to ComputeLfoCurve must share one length, which becomes the length of
 * the curve.
 */
#include "jucetalvesklib/src/widgets/filterScreen/ShapeCurves.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace Talvesk::JuceTalveskLib::Widgets::ShapeCurves
{
namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

// Runs from 0 at x = 0 to 1 at x = 1 and sags below the diagonal for positive inG, above it for
// negative. inG = 0 would be 0 / 0, so callers keep it away from zero or branch first.
float Exponential(float inG, float inX) { return (std::exp(inG * inX) - 1.0f) / (std::exp(inG) - 1.0f); }

// Climbs linearly to 1 over the first quarter and falls back exponentially over the rest. Both
// parts give 1 at x = 0.25, so the join has no step.
float GrainDecay(float inG, float inX)
{
    if (inX < 0.25f)
        return 4.0f * inX;
    if (inX >= 1.0f)
        return 0.0f;
    return Exponential(inG, 1.0f - (inX - 0.25f) * 4.0f / 3.0f);
}

// Fades the outer tenth at both ends with a raised sine: the edge is 0 at the border, where the
// sine is -1, and 1 at a distance of 0.1.
float SincWindow(float inX)
{
    const auto edge = [](float inE) { return (std::sin(10.0f * kPi * inE + 1.5f * kPi) + 1.0f) / 2.0f; };
    if (inX < 0.1f)
        return edge(inX);
    if (1.0f - inX < 0.1f)
        return edge(1.0f - inX);
    return 1.0f;
}
} // namespace

float GrainShape(int32_t inShape, float inAmount, float inX)
{
    const float a = inAmount;
    const float x = inX;
    // Ranges from 0.01 to 10, which keeps Exponential off its undefined point at zero.
    const float g = 9.99f * a + 0.01f;
    switch (inShape)
    {
    case 0:
    {
        // The peak stays within 0.001 to 0.999, so neither slope divides by zero.
        const float p = 0.998f * a + 0.001f;
        return x <= p ? x / p : (x - 1.0f) / (p - 1.0f);
    }
    case 1:
    {
        // Ramp length at both ends. Amount 1 gives a triangle; amount 0 gives a flat 1, because
        // neither comparison holds for x in 0..1 and the divisions are skipped.
        const float l = a / 2.0f;
        if (x < l)
            return x / l;
        if (1.0f - x < l)
            return (1.0f - x) / l;
        return 1.0f;
    }
    case 2:
    {
        const float l = a;
        // Goes from 0 at the border to 1 at l / 2 along half a sine swing. With l = 0 it is not
        // reached for x in 0..1.
        const auto rise = [l](float inE)
        { return (std::sin((2.0f * inE / l - 1.0f) * kPi + 2.5f * kPi) + 1.0f) / 2.0f; };
        if (x < l / 2.0f)
            return rise(x);
        if (1.0f - x < l / 2.0f)
            return rise(1.0f - x);
        return 1.0f;
    }
    case 3:
    {
        // Never reaches zero: the bell's width runs from 0.00025 to 0.25.
        const float sigma = 0.24975f * a + 0.00025f;
        const float d = x - 0.5f;
        return std::exp(-d * d / (2.0f * sigma * sigma));
    }
    case 4:
    {
        const float d = x - 0.5f;
        // The limit of sin(k) / k, which cannot be computed at the centre itself. Away from it the
        // curve may swing below zero, which is why GrainPlacement gives this shape a higher
        // baseline.
        if (d == 0.0f)
            return 1.0f;
        const float k = (9.0f * kPi * a + kPi) * d;
        return std::sin(k + 10.0f * kPi) * SincWindow(x) / k;
    }
    case 5:
        return Exponential(g, x);
    case 6:
        return Exponential(g, 1.0f - x);
    case 7:
        return GrainDecay(g, x);
    case 8:
        return GrainDecay(g, 1.0f - x);
    default:
        return 0.0f;
    }
}

float GateOpenShare(float inAmount) { return 0.75f * inAmount + 0.1f; }

float GateShape(int32_t inShape, float inAmount, float inX)
{
    const float a = inAmount;
    const float x = inX;
    // Lies between 0.001 and 0.991, so the two slopes of shape 0 have non-zero divisors.
    const float c = 0.99f * a + 0.001f;
    // Runs from about 7 down to about -6.9 and so bends the curve either way. At c = 0.5 it is 0,
    // where the straight line replaces Exponential.
    const float k = 7.0f - 14.0f * c;
    switch (inShape)
    {
    case 0:
        return x < c ? x / c : (x - 1.0f) / (c - 1.0f);
    case 1:
        return k == 0.0f ? 1.0f - x : Exponential(k, 1.0f - x);
    case 2:
        return k == 0.0f ? x : Exponential(k, x);
    case 3:
    {
        // Ramp length shrinks from 0.5 at amount 0, a triangle, to 0.1 at amount 1, a wide
        // plateau.
        const double l = (1.0 - static_cast<double>(a)) * 0.4 + 0.1;
        const double xd = x;
        if (xd < l)
            return static_cast<float>(xd / l);
        if (1.0 - xd < l)
            return static_cast<float>((1.0 - xd) / l);
        return 1.0f;
    }
    case 4:
        return x < GateOpenShare(a) ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

Placement GrainPlacement(int32_t inShape, int32_t inWidth, int32_t inHeight, float inZoom)
{
    const auto h = static_cast<float>(inHeight);
    Placement placement;
    // With a height of 100, shape 4 gets its baseline at 20 and a span of 70, the others 10 and
    // 80. Full value ends at 90 in both cases, and the extra room below holds the negative lobes
    // of shape 4.
    placement.mOffset = inShape == 4 ? 0.2f * h : 0.1f * h;
    placement.mSpan = inShape == 4 ? h - 3.0f * (0.1f * h) : h - 2.0f * (0.1f * h);
    placement.mX0 = std::max(3.0f * inZoom, 1.0f);
    // Can turn zero or negative on a narrow screen; BuildShapePoints tests for that before
    // dividing.
    placement.mUsableWidth = static_cast<float>(inWidth) - 2.0f * placement.mX0;
    return placement;
}

Placement GatePlacement(int32_t inWidth, int32_t inHeight, float inZoom, float inMarginFactor)
{
    const auto h = static_cast<float>(inHeight);
    Placement placement;
    placement.mOffset = h * inMarginFactor;
    placement.mSpan = h - 2.0f * placement.mOffset;
    placement.mX0 = std::max(3.0f * inZoom, 1.0f);
    placement.mUsableWidth = static_cast<float>(inWidth) - 2.0f * placement.mX0;
    return placement;
}

void BuildShapePoints(bool inGate, int32_t inShape, float inAmount, int32_t inWidth,
                      const Placement& inPlacement, std::vector<float>& outPoints)
{
    const int32_t width = std::max(inWidth, 0);
    // One point more than there are columns, so that the line reaches the right edge at x = width.
    outPoints.resize(static_cast<size_t>(width + 1) * 2);
    const float x0 = inPlacement.mX0;
    const float usable = inPlacement.mUsableWidth;
    for (int32_t i = 0; i <= width; ++i)
    {
        const auto column = static_cast<float>(i);
        float s = 0.0f;
        // A screen narrower than its margins draws only the baseline.
        if (usable > 0.0f && column >= x0 && column <= x0 + usable)
        {
            // Width 100 at zoom 1 has x0 = 3 and 94 usable columns, so column 50 is shape position
            // 47 / 94 = 0.5.
            const float x = (column - x0) / usable;
            // The gate's closing edge is compared in pixels, without going through the divided
            // position.
            if (inGate && inShape == 4)
                s = column - x0 < GateOpenShare(inAmount) * usable ? 1.0f : 0.0f;
            else
                s = inGate ? GateShape(inShape, inAmount, x) : GrainShape(inShape, inAmount, x);
        }
        outPoints[2 * static_cast<size_t>(i)] = column;
        outPoints[2 * static_cast<size_t>(i) + 1] = s * inPlacement.mSpan + inPlacement.mOffset;
    }
}

std::optional<std::vector<int32_t>> ParseShapeOrder(const std::string& inText, int32_t inMaximum)
{
    std::vector<int32_t> order;
    size_t start = 0;
    while (start <= inText.size())
    {
        // A missing comma is read as the end of the text, so the last piece is handled like the
        // rest and the next start ends the loop. "2,,0" gives 2 and 0.
        const size_t comma = std::min(inText.find(',', start), inText.size());
        const std::string piece = inText.substr(start, comma - start);
        if (!piece.empty())
            order.push_back(static_cast<int32_t>(std::strtol(piece.c_str(), nullptr, 10)));
        start = comma + 1;
    }
    // Only the count is checked here. Index values and repeats pass through, and an index without
    // a shape later draws the baseline.
    if (order.empty() || static_cast<int32_t>(order.size()) > inMaximum)
        return std::nullopt;
    return order;
}

// The order must match the Waveform values, because FindWaveform returns the position as the
// waveform index.
const std::array<const char*, kWaveformCount>& WaveformNames()
{
    static const std::array<const char*, kWaveformCount> names{
        "Sine", "Triangle", "Square", "SampleAndHold", "Saw", "Ramp"};
    return names;
}

std::optional<int32_t> FindWaveform(const std::string& inName)
{
    const auto& names = WaveformNames();
    for (int32_t i = 0; i < kWaveformCount; ++i)
        if (inName == names[static_cast<size_t>(i)])
            return i;
    return std::nullopt;
}

float WaveformValue(int32_t inWaveform, float inPhase)
{
    // Phases above 1 hold the end value and do not wrap around.
    const float g = std::min(inPhase, 1.0f);
    switch (inWaveform)
    {
    case kSine:
        // The shift makes the sine start at its minimum, like the triangle. QuarterCorrection
        // moves both back to a start at the rising middle.
        return std::sin(2.0f * kPi * g - kPi / 2.0f);
    case kTriangle:
        return g <= 0.5f ? 4.0f * g - 1.0f : 3.0f - 4.0f * g;
    case kSquare:
    case kSampleAndHold:
        return g <= 0.5f ? 1.0f : -1.0f;
    case kSaw:
        return 1.0f - 2.0f * g;
    case kRamp:
        return 2.0f * g - 1.0f;
    default:
        return 0.0f;
    }
}

std::array<std::vector<float>, kWaveformCount> MakeWaveformTables(int32_t inSamples)
{
    std::array<std::vector<float>, kWaveformCount> tables;
    const int32_t n = std::max(inSamples, 0);
    for (int32_t w = 0; w < kWaveformCount; ++w)
    {
        auto& table = tables[static_cast<size_t>(w)];
        table.resize(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            table[static_cast<size_t>(i)] =
                WaveformValue(w, static_cast<float>(i) / static_cast<float>(n));
    }
    return tables;
}

// Sine and triangle need a quarter-cycle shift and the other waveforms none. When the two sides
// differ, the shift is moved gradually during the first half of the morph and stays at the second
// waveform's value from 0.5 on. From sine to saw at morph 0.25 it is 0.5 / 0.75, two thirds of a
// quarter.
float QuarterCorrection(int32_t inA, int32_t inB, float inMorph, float inSamples)
{
    const auto rounded = [](int32_t inW) { return inW == kSine || inW == kTriangle; };
    const float quarter = inSamples / 4.0f;
    const float e = inMorph;
    const bool a = rounded(inA);
    const bool b = rounded(inB);
    if (a && b)
        return quarter;
    if (!a && !b)
        return 0.0f;
    if (e >= 0.5f)
        return a ? 0.0f : quarter;
    if (inA < inB)
        return (1.0f - 2.0f * e) / (1.0f - e) * quarter;
    if (inA > inB)
        return 2.0f * e * quarter;
    return 0.0f;
}

LfoCurve ComputeLfoCurve(const std::array<std::vector<float>, kWaveformCount>& inTables,
                         const LfoInputs& inInputs)
{
    LfoCurve curve;
    if (inInputs.mList.empty())
        return curve;
    const std::vector<float>& first = inTables[0];
    const size_t n = first.size();
    curve.mValues.assign(n, 0.0f);
    const auto size = static_cast<int32_t>(inInputs.mList.size());
    const float a = std::max(inInputs.mShapePosition, 0.0f);
    // Position 1.3 picks entries 1 and 2 with a morph of 0.3. At the end of the list both picks
    // become the last entry, so the read stays inside it.
    const int32_t i0 = std::min(static_cast<int32_t>(std::floor(a)), size - 1);
    const int32_t waveA = inInputs.mList[static_cast<size_t>(i0)];
    const int32_t waveB = inInputs.mList[static_cast<size_t>(std::min(i0 + 1, size - 1))];
    const float e = a - std::floor(a);
    if (waveA == kSampleAndHold)
        curve.mSampleAndHoldAmount = 1.0f;
    else if (waveB == kSampleAndHold)
        curve.mSampleAndHoldAmount = e;
    if (n == 0)
        return curve;

    const auto N = static_cast<float>(n);
    const float t = QuarterCorrection(waveA, waveB, e, N);
    const std::vector<float>& tableA = inTables[static_cast<size_t>(waveA)];
    const std::vector<float>& tableB = inTables[static_cast<size_t>(waveB)];
    const float u = N * inInputs.mSymmetry;
    const float l = N / 2.0f;
    for (size_t i = 0; i < n; ++i)
    {
        // The correction is meant for the warped cycle, so it is scaled by 2 * symmetry first.
        // With N = 100, symmetry 0.25 and t = 25, the start moves by 12.5, which the warp below
        // turns into 25.
        const float position =
            std::fmod(2.0f * inInputs.mSymmetry * t + N * inInputs.mPhase + static_cast<float>(i), N);
        // Stretches the part before u over the first half of the table and the rest over the
        // second. At symmetry 0 the first branch is not taken, and at 1 the second is not, since
        // fmod stays below N; neither zero divisor is used.
        const float warped = position < u ? position * l / u : (position - u) * l / (N - u) + l;
        const float k = std::floor(warped);
        const float f = warped - k;
        const size_t k0 = static_cast<size_t>(static_cast<int64_t>(k)) % n;
        // The last sample interpolates towards the first, which keeps the cycle closed.
        const size_t k1 = (k0 + 1) % n;
        const float va = tableA[k0] + (tableA[k1] - tableA[k0]) * f;
        const float vb = tableB[k0] + (tableB[k1] - tableB[k0]) * f;
        curve.mValues[i] = (1.0f - e) * va + e * vb;
    }
    if (inInputs.mSmoothing)
    {
        // One-pole low-pass whose time constant is counted in cycles; the lower limit avoids a
        // division by zero. With 0.1 cycles and 100 samples c is 0.905, so a sample moves 9.5% of
        // the way to its target. The pass starts from 0, the middle level.
        const float c = std::exp(-1.0f / (std::max(*inInputs.mSmoothing, 1e-6f) * N));
        float y = 0.0f;
        for (float& value : curve.mValues)
        {
            y += (value - y) * (1.0f - c);
            value = y;
        }
    }
    return curve;
}

void BuildLfoPoints(const std::vector<float>& inValues, float inSpan, float inOffset,
                    std::vector<float>& outPoints)
{
    // Because of the zero tail, the vector's size does not tell how many points to draw; take the
    // count from the values.
    outPoints.assign(inValues.size() * 2 + 128, 0.0f);
    for (size_t i = 0; i < inValues.size(); ++i)
    {
        outPoints[2 * i] = static_cast<float>(i);
        outPoints[2 * i + 1] = (inValues[i] + 1.0f) / 2.0f * inSpan + inOffset;
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets::ShapeCurves
