/*
 * Turns effect values into screen coordinates: sampled curves, offsets for wave copies, ghost
 * shifts and bar layouts. The curve functions step through x one pixel at a time, map a signal
 * value to a y inside the vertical margins, and finish with CloseTo, which derives the fill
 * polygon from the points. The wave folder also reads its values from a table that is built once
 * and shared for the rest of the run. Nothing else is kept between calls, so the one value that
 * must survive from one unison layout to the next, the bar width, goes out in the result and comes
 * back as an argument.
 */
#include "orvcommon/src/gui/effects/SharedScreenGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "orvcommon/src/gui/effects/GeometryPoints.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
namespace
{
using GeometryPoints::kPi;
using GeometryPoints::Push;
using GeometryPoints::Truncated;

// The phase divisor width - 1 loses its meaning below 2 pixels.
float PhaseDivisor(float inWidth)
{
    return inWidth - 1.0f >= 1.0f ? inWidth - 1.0f : 1.0f;
}

// Needs at least one point, because mPoints[1] is the y of the first one. The polygon runs along
// the curve, drops to the base at the right, returns to x 0 and rises to the starting height.
void CloseTo(CurveGeometry& ioCurve, float inRight, float inBase)
{
    ioCurve.mClip = ioCurve.mPoints;
    Push(ioCurve.mClip, inRight, inBase);
    Push(ioCurve.mClip, 0.0f, inBase);
    Push(ioCurve.mClip, 0.0f, ioCurve.mPoints[1]);
}

// A smooth odd shape through its knots (Fritsch-Carlson): the knot values stay exact and the
// curve neither overshoots them nor moves its extrema.
FoldTable MultiLobeTable()
{
    struct Knot
    {
        float mK;
        float mV;
    };
    static constexpr Knot kKnots[] = {{0.0f, 0.0f},      {1.0f, 0.0087f},    {64.0f, 0.5262f},
                                      {185.0f, 0.9919f}, {256.0f, 0.8591f},  {448.0f, 0.3145f},
                                      {512.0f, 0.405f},  {640.0f, 0.7959f},  {768.0f, 0.8591f},
                                      {896.0f, 0.4816f}, {1024.0f, 0.0f}};
    constexpr size_t n = std::size(kKnots);
    float slopes[n - 1];
    for (size_t i = 0; i + 1 < n; ++i)
        slopes[i] = (kKnots[i + 1].mV - kKnots[i].mV) / (kKnots[i + 1].mK - kKnots[i].mK);
    float tangents[n];
    tangents[0] = slopes[0];
    tangents[n - 1] = slopes[n - 2];
    for (size_t i = 1; i + 1 < n; ++i)
    {
        // Neighbouring slopes of opposite sign mean the knot is a peak or a trough, as at 185, 448
        // and 768. A flat tangent there keeps the extremum on the knot.
        if (slopes[i - 1] * slopes[i] <= 0.0f)
            tangents[i] = 0.0f;
        else
        {
            const float h0 = kKnots[i].mK - kKnots[i - 1].mK;
            const float h1 = kKnots[i + 1].mK - kKnots[i].mK;
            // A harmonic mean weighted by the segment lengths stays close to the gentler slope,
            // which prevents overshoot. At knot 256 the slopes -0.00187 and -0.00284 give about
            // -0.00219.
            const float w0 = 2.0f * h1 + h0;
            const float w1 = h1 + 2.0f * h0;
            tangents[i] = (w0 + w1) / (w0 / slopes[i - 1] + w1 / slopes[i]);
        }
    }
    FoldTable table{};
    size_t segment = 0;
    for (int32_t k = 0; k <= 1024; ++k)
    {
        const float x = static_cast<float>(k);
        // The segment only moves forward because k rises. A k exactly on a knot stays in the
        // segment ending there (t = 1), and the bound keeps segment + 1 a valid index.
        while (segment + 2 < n && x > kKnots[segment + 1].mK)
            ++segment;
        const Knot& a = kKnots[segment];
        const Knot& b = kKnots[segment + 1];
        const float h = b.mK - a.mK;
        const float t = (x - a.mK) / h;
        const float t2 = t * t;
        const float t3 = t2 * t;
        // Cubic Hermite form: t = 0 gives a.mV and t = 1 gives b.mV. The tangents are per table
        // step, so they are scaled by h.
        table[static_cast<size_t>(k)] = (2.0f * t3 - 3.0f * t2 + 1.0f) * a.mV +
                                        (t3 - 2.0f * t2 + t) * h * tangents[segment] +
                                        (-2.0f * t3 + 3.0f * t2) * b.mV +
                                        (t3 - t2) * h * tangents[segment + 1];
    }
    // The second half is the first one mirrored and negated, so 2047 takes -table[1]. Entries 0
    // and 1024 are their own mirror points and are left alone.
    for (int32_t k = 1; k < 1024; ++k)
        table[static_cast<size_t>(kFoldTableSize - k)] = -table[static_cast<size_t>(k)];
    return table;
}

FoldTable SineTable()
{
    FoldTable table{};
    for (int32_t k = 0; k < kFoldTableSize; ++k)
        table[static_cast<size_t>(k)] =
            static_cast<float>(std::sin(std::numbers::pi * static_cast<double>(k) / 1024.0));
    return table;
}

// Rises to 1 at 512, falls through 0 at 1024 to -1 at 1536, then climbs back towards 0.
FoldTable TriangleTable()
{
    FoldTable table{};
    for (int32_t k = 0; k < kFoldTableSize; ++k)
    {
        const float x = static_cast<float>(k) / 512.0f;
        float v = x;
        if (k >= 512 && k < 1536)
            v = 2.0f - x;
        else if (k >= 1536)
            v = x - 4.0f;
        table[static_cast<size_t>(k)] = v;
    }
    return table;
}
} // namespace

CurveGeometry DriveCurve(const ScreenFrame& inFrame, float inDrive, float inZoom,
                         float inLineThickness)
{
    const float mx = inFrame.mMarginX;
    const float my = inFrame.mMarginY;
    const float w = inFrame.InnerWidth();
    const float h = inFrame.InnerHeight();
    const int32_t n = Truncated(w);
    const float divisor = PhaseDivisor(w);
    CurveGeometry out;
    out.mThickness = inZoom * inLineThickness;
    for (int32_t i = 0; i <= n; ++i)
    {
        // The divisor is one less than the width, so at width 101 the period closes at i = 100 and
        // the last point, i = 101, already starts the next one.
        const float phase = static_cast<float>(i) / divisor;
        const float v = std::clamp(std::sin(2.0f * kPi * phase) * (1.0f + inDrive), -1.0f, 1.0f);
        Push(out.mPoints, static_cast<float>(i) + mx, (v + 1.0f) * h / 2.0f + my);
    }
    CloseTo(out, w, h / 2.0f + my);
    return out;
}

CurveGeometry CompressorCurve(const ScreenFrame& inFrame, float inThreshold, float inRatio,
                              bool inMakeUp, float inZoom)
{
    const float my = inFrame.mMarginY;
    const float w = inFrame.InnerWidth();
    const float h = inFrame.InnerHeight();
    const int32_t n = Truncated(w);
    // A ratio of 0 would divide by zero; it is treated as 1, which leaves the line straight.
    const float ratio = inRatio != 0.0f ? inRatio : 1.0f;
    // Half the gap between 1 and the curve's level at full input. Threshold 0.5 and ratio 4 end at
    // 0.625, so the offset is 0.1875 and the curve ends at 0.8125.
    const float offset =
        inMakeUp ? (1.0f - (1.0f - inThreshold) / ratio - inThreshold) / 2.0f : 0.0f;
    CurveGeometry out;
    out.mThickness = inZoom * 2.0f;
    for (int32_t i = 0; i <= n; ++i)
    {
        const float v = w > 0.0f ? static_cast<float>(i) / w : 0.0f;
        const float level = v <= inThreshold ? v : inThreshold + (v - inThreshold) / ratio;
        Push(out.mPoints, static_cast<float>(i), (offset + level) * h + my);
    }
    CloseTo(out, w, my);
    return out;
}

const FoldTable& GetFoldTable(int64_t inType)
{
    // Function statics are built once, on the first call whatever the type, and live until exit,
    // so the returned reference stays valid.
    static const FoldTable kSine = SineTable();
    static const FoldTable kTriangle = TriangleTable();
    static const FoldTable kMultiLobe = MultiLobeTable();
    if (inType <= 0)
        return kSine;
    return inType == 1 ? kTriangle : kMultiLobe;
}

float FoldLookup(const FoldTable& inTable, float inPosition)
{
    // Floor, not truncation, keeps the fraction in 0 .. 1 for negative positions too. The
    // remainder keeps the sign of its dividend, hence the correction: -512 becomes 1536.
    const float base = std::floor(inPosition);
    const float fraction = inPosition - base;
    int64_t k = static_cast<int64_t>(base) % kFoldTableSize;
    if (k < 0)
        k += kFoldTableSize;
    const float a = inTable[static_cast<size_t>(k)];
    // The last entry has no right neighbour in the array, so its value is held.
    const float b = k + 1 < kFoldTableSize ? inTable[static_cast<size_t>(k + 1)] : a;
    return a + (b - a) * fraction;
}

float FoldValue(const FoldTable& inTable, float inSine, float inFold)
{
    // Both branches agree at fold 1, so the shape does not jump there. With the triangle table and
    // sine 0.5, fold 0.5 gives 0.75, fold 1 gives 1 and fold 2 gives 0.
    if (inFold >= 1.0f)
        return FoldLookup(inTable, inFold * inSine * 1024.0f);
    return inSine + (FoldLookup(inTable, inSine * 1024.0f) - inSine) * std::max(inFold, 0.0f);
}

CurveGeometry WaveFolderCurve(const ScreenFrame& inFrame, float inFold, int64_t inType,
                              float inZoom)
{
    const float mx = inFrame.mMarginX;
    const float my = inFrame.mMarginY;
    const float w = inFrame.InnerWidth();
    const float h = inFrame.InnerHeight();
    const int32_t n = Truncated(w);
    const float divisor = PhaseDivisor(w);
    const FoldTable& table = GetFoldTable(inType);
    CurveGeometry out;
    out.mThickness = inZoom * 3.0f;
    for (int32_t i = 0; i <= n; ++i)
    {
        const float s = std::sin(2.0f * kPi * static_cast<float>(i) / divisor);
        // No clamp is needed: the tables stay within -1 .. 1, and so does a blend of them with the
        // sine.
        const float v = FoldValue(table, s, inFold);
        Push(out.mPoints, static_cast<float>(i) + mx, (v + 1.0f) * h / 2.0f + my);
    }
    CloseTo(out, w, h / 2.0f + my);
    return out;
}

CurveGeometry ModulationWave(const ScreenFrame& inFrame, float inHighOffset, float inZoom,
                             float inLineThickness)
{
    const float my = inFrame.mMarginY;
    const float h = inFrame.InnerHeight();
    const float span = inFrame.mWidth - inHighOffset;
    // Counts the whole pixels from 0 up to the span, both ends included: span 100.5 gives 101
    // points.
    const int32_t count = span + 1.0f > 0.0f ? static_cast<int32_t>(std::floor(span + 1.0f)) : 0;
    CurveGeometry out;
    out.mThickness = inZoom * inLineThickness;
    // CloseTo reads the first point, so an empty curve must leave before it.
    if (count == 0)
        return out;
    // A span of 0 still yields one point, which would otherwise compute 0 / 0.
    const float period = span > 0.0f ? span : 1.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const float x = static_cast<float>(i);
        Push(out.mPoints, x, (std::sin(2.0f * kPi * x / period) + 1.0f) * h / 2.0f + my);
    }
    CloseTo(out, span, h / 2.0f + my);
    return out;
}

// The second shift is added to the first, and their sum equals the fill's, so the fill sits on the
// second copy. Offsets 2 and 12 with delay 0.5 give 2.5, 7 and 9.5. The pair stays centred on half
// the high offset while its distance grows from the low to the high offset.
WaveCopies FlangerCopies(float inLowOffset, float inHighOffset, float inDelay)
{
    const float range = inHighOffset - inLowOffset;
    WaveCopies out;
    out.mFill = range * (inDelay + 1.0f) / 2.0f + inLowOffset;
    out.mFirst = range * (1.0f - inDelay) / 2.0f;
    out.mSecond = range * inDelay + inLowOffset;
    return out;
}

WaveCopies ChorusCopies(float inLowOffset, float inHighOffset, float inSpread)
{
    const float range = inHighOffset - inLowOffset;
    WaveCopies out;
    out.mFill = range * (inSpread + 1.0f) / 2.0f + inLowOffset;
    out.mFirst = (1.0f - inSpread) * range / 2.0f;
    out.mSecond = range * inSpread + inLowOffset;
    return out;
}

// Yields the same number of ghosts on both sides, left ones first; an odd count loses one. Alpha
// grows with distance. Count 4, depth 1 and second copy 10 give shifts -3.5, -7, 3.5, 7 with
// weights 1, 2, 1, 2.
std::vector<Ghost> ChorusGhosts(int32_t inGhostCount, float inDepth, float inRate,
                                float inSecondCopy, uint8_t inDepthAlpha)
{
    const int32_t c = inGhostCount / 2;
    std::vector<Ghost> out;
    if (c <= 0)
        return out;
    const float step = (1.0f / static_cast<float>(c)) * inDepth * (inSecondCopy * 0.7f);
    float shift = 0.0f;
    float walkedLeft = 0.0f;
    bool first = true;
    for (int32_t d = -c; d <= c; ++d)
    {
        if (d == 0)
            continue;
        int32_t weight = d;
        if (d < 0)
        {
            shift -= step;
            walkedLeft += step;
            weight = c + 1 + d;
        }
        else if (first)
        {
            // Back past the centre.
            shift += step + walkedLeft;
            first = false;
        }
        else
            shift += step;
        const float alpha = (inRate * 0.8f * static_cast<float>(weight) / static_cast<float>(c) +
                             0.2f) *
                            static_cast<float>(inDepthAlpha);
        out.push_back({shift, static_cast<uint8_t>(std::min(255.0f, std::nearbyint(alpha)))});
    }
    return out;
}

UnisonBars UnisonBarLayout(const ScreenFrame& inFrame, int32_t inVoices, float inDetune,
                           float inBlend, float inPreviousBarWidth, float inZoom)
{
    const float mx = inFrame.mMarginX;
    const float my = inFrame.mMarginY;
    const float inner = inFrame.mWidth - 2.0f * mx;
    const float span = (std::sqrt(std::max(inDetune, 0.0f)) * 0.85f + 0.15f) * inner;
    // Centres the row including the width of one bar, taken from the previous layout.
    const float left = (inner - span - inPreviousBarWidth) / 2.0f;
    UnisonBars out;
    out.mBarWidth = inZoom * 3.0f;
    // The count is always odd, so there is a centre bar to mirror around.
    const int32_t count = 2 * std::max(inVoices, 0) + 1;
    const int32_t centre = count / 2;
    // A single bar (before the voices are known) stands at the left: no division by zero.
    const float q = count > 1 ? 1.0f / static_cast<float>(count - 1) : 0.0f;
    const float full = inFrame.mHeight - my;
    std::vector<float> heights(static_cast<size_t>(count));
    for (int32_t i = 0; i < centre; ++i)
    {
        const float u = static_cast<float>(i) * q;
        // The parabola goes from 0.2 at the outer bar towards 1 at the centre, and blend lifts it
        // to full height. Two voices at blend 0 give 0.2, 0.4, 1, 0.4, 0.2 of full.
        heights[static_cast<size_t>(i)] =
            ((u * u * 3.2f + 0.2f) * (1.0f - inBlend) + inBlend) * full;
    }
    heights[static_cast<size_t>(centre)] = full;
    for (int32_t i = centre + 1; i < count; ++i)
        heights[static_cast<size_t>(i)] = heights[static_cast<size_t>(count - 1 - i)];
    for (int32_t i = 0; i < count; ++i)
        out.mBars.push_back({left + mx + static_cast<float>(i) * span * q,
                             heights[static_cast<size_t>(i)]});
    return out;
}

uint8_t UnisonFootAlpha(const ScreenFrame& inFrame)
{
    const float inner = inFrame.InnerHeight();
    const float f = inner > 0.0f ? 2.0f * inFrame.mMarginY / inner : 0.0f;
    const float d = f - 1.0f;
    const float g = std::max(0.0f, 1.0f - d * d * d * d);
    return static_cast<uint8_t>(std::min(255.0f, std::nearbyint((2.0f - g) * g * 230.0f)));
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
