/*
 * Checks the ShapeCurves functions: grain and gate envelopes, their placement and vertex lists,
 * the parsing of a shape order, and the LFO curve. Most tests run a table of inputs and expected
 * values. The LFO tests follow the data from waveform tables through morphing, quarter correction,
 * symmetry, phase and smoothing to padded vertices. The tables must be made for the length that
 * the curve is to have, and each test makes its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "jucetalvesklib/src/widgets/filterScreen/ShapeCurves.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace S = ShapeCurves;

// One row of the tables for both GrainShape and GateShape; the same shape number means a different
// curve in each, so rows can't be moved between them.
struct ShapeCase
{
    int mShape;
    float mAmount;
    float mX;
    double mExpected;
};

// Rises from 0 at x = 0 to 1 at x = 1 for any non-zero inG. At inG = 0 it would be 0 / 0, so
// callers must pass another value.
double Exponential(double inG, double inX) { return (std::exp(inG * inX) - 1.0) / (std::exp(inG) - 1.0); }

TEST(ShapeCurvesTest, GrainShapes)
{
    // For amount 0.5 this is 5.005; the added 0.01 keeps the exponent off zero at amount 0.
    const double g = 9.99 * 0.5 + 0.01;
    // The rows cover flanks, peaks and ends. Shape 1 at amount 0.5 has flanks 0.25 wide, so x =
    // 0.1 gives 0.1 / 0.25 = 0.4. Shape 7 uses the same rise, then falls over the remaining 0.75:
    // x = 0.625 is halfway down and gives Exponential(g, 0.5). Shape 6 is shape 5 mirrored, so x =
    // 0.2 reads 0.8. Numbers 9 and -1 are outside the table and give 0.
    const ShapeCase cases[] = {
        {0, 0.5f, 0.25f, 0.5},   {0, 0.5f, 0.75f, 0.5},  {0, 0.5f, 0.5f, 1.0},
        {1, 0.5f, 0.1f, 0.4},    {1, 0.5f, 0.9f, 0.4},   {1, 0.5f, 0.5f, 1.0},
        {1, 0.0f, 0.3f, 1.0},    {2, 0.5f, 0.0f, 0.0},   {2, 0.5f, 0.125f, 0.5},
        {2, 0.5f, 0.875f, 0.5},  {2, 0.5f, 0.5f, 1.0},   {3, 1.0f, 0.5f, 1.0},
        {3, 1.0f, 0.75f, std::exp(-0.5)},                {3, 0.0f, 0.51f, 0.0},
        {4, 0.3f, 0.5f, 1.0},    {4, 0.0f, 0.6f, std::sin(0.1 * std::numbers::pi) / (0.1 * std::numbers::pi)},
        {4, 0.0f, 0.05f, (std::sin(-0.45 * std::numbers::pi) / (-0.45 * std::numbers::pi)) * 0.5},
        {5, 0.5f, 0.5f, Exponential(g, 0.5)},            {6, 0.5f, 0.2f, Exponential(g, 0.8)},
        {7, 0.5f, 0.1f, 0.4},    {7, 0.5f, 0.25f, 1.0},  {7, 0.5f, 1.0f, 0.0},
        {7, 0.5f, 0.625f, Exponential(g, 0.5)},          {8, 0.5f, 0.9f, 0.4},
        {8, 0.5f, 0.0f, 0.0},    {9, 0.5f, 0.5f, 0.0},   {-1, 0.5f, 0.5f, 0.0},
    };
    for (const ShapeCase& c : cases)
        EXPECT_NEAR(S::GrainShape(c.mShape, c.mAmount, c.mX), c.mExpected, 1e-4)
            << "shape " << c.mShape << " amount " << c.mAmount << " x " << c.mX;
}

TEST(ShapeCurvesTest, TranceGateShapes)
{
    // Amount 0 gives k = 7 - 0.014, amount 0.5 gives k = 0.056.
    const double k0 = 7.0 - 14.0 * 0.001;
    // This k is close to 0, where the exponential is nearly a straight line: at x = 0.3 it gives
    // about 0.294.
    const double kHalf = 7.0 - 14.0 * 0.496;
    EXPECT_NEAR(kHalf, 0.056, 1e-9);
    // Shape 0 at amount 0.5 peaks at 0.496, not 0.5: the rise gives 0.248 / 0.496 = 0.5 and the
    // fall 0.252 / 0.504 = 0.5. Shape 4 is a step at the amount, so 0.39 is open and 0.41 closed.
    const ShapeCase cases[] = {
        {0, 0.5f, 0.248f, 0.5},  {0, 0.5f, 0.748f, 0.5},  {1, 0.0f, 0.0f, 1.0},
        {1, 0.0f, 1.0f, 0.0},    {1, 0.0f, 0.5f, Exponential(k0, 0.5)},
        {2, 0.5f, 0.3f, Exponential(kHalf, 0.3)},         {2, 0.5f, 1.0f, 1.0},
        {3, 0.5f, 0.15f, 0.5},   {3, 0.5f, 0.85f, 0.5},   {3, 0.5f, 0.5f, 1.0},
        {4, 0.4f, 0.39f, 1.0},   {4, 0.4f, 0.41f, 0.0},   {5, 0.5f, 0.5f, 0.0},
    };
    for (const ShapeCase& c : cases)
        EXPECT_NEAR(S::GateShape(c.mShape, c.mAmount, c.mX), c.mExpected, 1e-4)
            << "shape " << c.mShape << " amount " << c.mAmount << " x " << c.mX;
}

TEST(ShapeCurvesTest, PlacementAndPoints)
{
    // For height 50 the baseline is 5 and the span 40, a tenth and eight tenths. The usable width
    // is 100 less the margin of 3 on both sides.
    const S::Placement grain = S::GrainPlacement(0, 100, 50, 1.0f);
    EXPECT_FLOAT_EQ(grain.mOffset, 5.0f);
    EXPECT_FLOAT_EQ(grain.mSpan, 40.0f);
    EXPECT_FLOAT_EQ(grain.mX0, 3.0f);
    EXPECT_FLOAT_EQ(grain.mUsableWidth, 94.0f);
    // Shape 4 has a higher baseline and a shorter span, yet its top stays at 10 + 35 = 45 like
    // that of the other shapes.
    const S::Placement sinc = S::GrainPlacement(4, 100, 50, 0.25f);
    EXPECT_FLOAT_EQ(sinc.mOffset, 10.0f);
    EXPECT_FLOAT_EQ(sinc.mSpan, 35.0f);
    EXPECT_FLOAT_EQ(sinc.mX0, 1.0f);
    const S::Placement gate = S::GatePlacement(100, 50, 2.0f, 0.1f);
    EXPECT_FLOAT_EQ(gate.mOffset, 5.0f);
    EXPECT_FLOAT_EQ(gate.mSpan, 40.0f);
    EXPECT_FLOAT_EQ(gate.mX0, 6.0f);

    std::vector<float> points;
    S::BuildShapePoints(false, 1, 0.5f, 100, grain, points);
    // A width of 100 gives columns 0 to 100, so 101 points of x and y in turn; column i has its y
    // at 2 * i + 1.
    ASSERT_EQ(points.size(), 202u);
    // Columns outside the usable width lie on the baseline; the middle is at the top.
    for (int i : {0, 1, 2, 98, 99, 100})
        EXPECT_FLOAT_EQ(points[2 * size_t(i) + 1], 5.0f) << i;
    EXPECT_FLOAT_EQ(points[2 * 50], 50.0f);
    // The y values grow upwards from the baseline: 5 + 40 * 1 = 45 is the peak.
    EXPECT_FLOAT_EQ(points[2 * 50 + 1], 45.0f);
    // The gate's open share counts columns from x0.
    S::BuildShapePoints(true, 4, 0.4f, 100, gate, points);
    EXPECT_FLOAT_EQ(points[2 * 6 + 1], 45.0f);
    EXPECT_FLOAT_EQ(points[2 * 40 + 1], 45.0f);
    // With a margin of 6 on both sides, 88 columns remain and 40% of them end at 6 + 35.2 = 41.2,
    // so column 40 is open and 42 closed.
    EXPECT_FLOAT_EQ(points[2 * 42 + 1], 5.0f);
    // A shape outside the table draws the baseline.
    S::BuildShapePoints(false, 12, 0.4f, 100, grain, points);
    // The vector still held the gate's points, so this also shows that the builder replaces old
    // content instead of appending to it.
    for (size_t i = 0; i <= 100; ++i)
        EXPECT_FLOAT_EQ(points[2 * i + 1], 5.0f);
}

TEST(ShapeCurvesTest, ShapeOrderAttribute)
{
    // Empty fields are skipped, so they neither become shape 0 nor shift the meaning of later
    // entries.
    EXPECT_EQ(*S::ParseShapeOrder("8,7,,3", 9), (std::vector<int32_t>{8, 7, 3}));
    // A field that is not a number is read as 0 instead of being refused.
    EXPECT_EQ(*S::ParseShapeOrder("x,2", 9), (std::vector<int32_t>{0, 2}));
    EXPECT_TRUE(S::ParseShapeOrder("0,1,2,3,4,5,6,7,8", 9).has_value());
    // The limit is on the number of entries, and it is inclusive: nine pass, a tenth fails even
    // though it repeats an index.
    EXPECT_FALSE(S::ParseShapeOrder("0,1,2,3,4,5,6,7,8,0", 9).has_value());
    EXPECT_TRUE(S::ParseShapeOrder("4,3,2,1,0", 5).has_value());
    EXPECT_FALSE(S::ParseShapeOrder("4,3,2,1,0,0", 5).has_value());
    // A list with no entries left gives no value, not an empty vector, so callers must test the
    // result before using it.
    EXPECT_FALSE(S::ParseShapeOrder("", 5).has_value());
    EXPECT_FALSE(S::ParseShapeOrder(",,", 5).has_value());
}

TEST(LfoCurveTest, WaveformTable)
{
    struct Case
    {
        const char* mName;
        float mPhase;
        float mValue;
    };
    // The square is still high at exactly 0.5 and low just after it. The ramp at phase 2 stays at
    // 1; wrapping the phase would give -1.
    const Case cases[] = {
        {"Sine", 0.0f, -1.0f},   {"Sine", 0.25f, 0.0f},        {"Sine", 0.5f, 1.0f},
        {"Triangle", 0.0f, -1.0f}, {"Triangle", 0.5f, 1.0f},   {"Triangle", 0.75f, 0.0f},
        {"Square", 0.5f, 1.0f},  {"Square", 0.51f, -1.0f},     {"SampleAndHold", 0.2f, 1.0f},
        {"Saw", 0.0f, 1.0f},     {"Saw", 0.75f, -0.5f},        {"Ramp", 0.0f, -1.0f},
        {"Ramp", 2.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        const auto index = S::FindWaveform(c.mName);
        // The assertion stops the test before an empty index is dereferenced below.
        ASSERT_TRUE(index.has_value()) << c.mName;
        EXPECT_NEAR(S::WaveformValue(*index, c.mPhase), c.mValue, 1e-6) << c.mName << " " << c.mPhase;
    }
    // Names must match exactly: case counts, and blanks are not trimmed.
    EXPECT_FALSE(S::FindWaveform("sine").has_value());
    EXPECT_FALSE(S::FindWaveform(" Triangle").has_value());
}

TEST(LfoCurveTest, QuarterCorrection)
{
    const float n = 400.0f;
    struct Case
    {
        int mA;
        int mB;
        float mE;
        float mT;
    };
    // A quarter of 400 samples is 100. Sine and triangle need that shift, the other waveforms here
    // need none, so pairs of one kind keep their value throughout. In mixed pairs the second
    // waveform's shift is fully reached by 0.5. The two directions are not mirror images: at 0.2
    // they give 75 and 40.
    const Case cases[] = {
        {S::kSine, S::kTriangle, 0.3f, 100.0f},  {S::kSquare, S::kSaw, 0.3f, 0.0f},
        {S::kSine, S::kSquare, 0.6f, 0.0f},      {S::kSquare, S::kSine, 0.6f, 100.0f},
        {S::kSine, S::kSquare, 0.2f, 75.0f},     {S::kSquare, S::kSine, 0.2f, 40.0f},
        {S::kTriangle, S::kRamp, 0.5f, 0.0f},    {S::kRamp, S::kTriangle, 0.5f, 100.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(S::QuarterCorrection(c.mA, c.mB, c.mE, n), c.mT, 1e-4)
            << c.mA << " " << c.mB << " " << c.mE;
}

TEST(LfoCurveTest, MorphWarpAndPhase)
{
    const int32_t n = 400;
    const auto tables = S::MakeWaveformTables(n);
    // One sine, no warp: the quarter correction starts the cycle at 0, rising.
    S::LfoInputs sine{{S::kSine}, 0.0f, 0.5f, 0.0f, {}};
    const S::LfoCurve curve = S::ComputeLfoCurve(tables, sine);
    ASSERT_EQ(curve.mValues.size(), 400u);
    for (int i : {0, 50, 100, 200, 300})
        EXPECT_NEAR(curve.mValues[size_t(i)], std::sin(2.0 * std::numbers::pi * i / n), 1e-3) << i;
    // A phase of a quarter moves it by 100 samples.
    S::LfoInputs shifted = sine;
    shifted.mPhase = 0.25f;
    EXPECT_NEAR(S::ComputeLfoCurve(tables, shifted).mValues[0], 1.0f, 1e-3);
    // Symmetry 1 shows only the first half of the table over the whole cycle.
    S::LfoInputs saw{{S::kSaw}, 0.0f, 1.0f, 0.0f, {}};
    const S::LfoCurve squeezed = S::ComputeLfoCurve(tables, saw);
    EXPECT_NEAR(squeezed.mValues[0], 1.0f, 1e-4);
    // Sample 200 is half the cycle but reads the table at a quarter, where the saw is 1 - 2 * 0.25
    // = 0.5.
    EXPECT_NEAR(squeezed.mValues[200], 0.5f, 1e-3);
    EXPECT_GT(squeezed.mValues[399], -0.01f);
    saw.mSymmetry = 0.0f;
    // Symmetry 0 starts at the middle of the table, where the saw crosses 0.
    EXPECT_NEAR(S::ComputeLfoCurve(tables, saw).mValues[0], 0.0f, 1e-4);
    // Square to saw halfway: no correction, the mean of the two.
    S::LfoInputs morph{{S::kSquare, S::kSaw}, 0.5f, 0.5f, 0.0f, {}};
    const S::LfoCurve mixed = S::ComputeLfoCurve(tables, morph);
    // The samples keep clear of 200, where the square jumps.
    for (int i : {10, 150, 250, 390})
        EXPECT_NEAR(mixed.mValues[size_t(i)],
                    0.5f * S::WaveformValue(S::kSquare, float(i) / n) +
                        0.5f * S::WaveformValue(S::kSaw, float(i) / n),
                    1e-3)
            << i;
    // The last listed waveform at shape position = list size - 1.
    S::LfoInputs last{{S::kSine, S::kRamp}, 1.0f, 0.5f, 0.0f, {}};
    // The position equals the last index, so there is no next waveform to blend with; the ramp
    // must come out unmixed, -0.5 at a quarter.
    EXPECT_NEAR(S::ComputeLfoCurve(tables, last).mValues[100], S::WaveformValue(S::kRamp, 0.25f), 1e-3);
}

TEST(LfoCurveTest, SampleAndHoldShareAndSmoothing)
{
    const auto tables = S::MakeWaveformTables(100);
    struct Case
    {
        std::vector<int32_t> mList;
        float mPosition;
        float mAmount;
    };
    // The share is not symmetric: as the second entry, sample and hold grows with the position,
    // but as the first it still counts in full at 0.7.
    const Case cases[] = {
        {{S::kSine, S::kSampleAndHold}, 0.3f, 0.3f},
        {{S::kSine, S::kSampleAndHold}, 1.0f, 1.0f},
        {{S::kSampleAndHold, S::kSine}, 0.7f, 1.0f},
        {{S::kSine, S::kSquare}, 0.7f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(S::ComputeLfoCurve(tables, {c.mList, c.mPosition, 0.5f, 0.0f, {}}).mSampleAndHoldAmount,
                        c.mAmount);
    // One pole from 0, one step per sample: y1 = x1 (1 - c).
    S::LfoInputs square{{S::kSquare}, 0.0f, 0.5f, 0.0f, 0.1f};
    const S::LfoCurve smooth = S::ComputeLfoCurve(tables, square);
    // The constant is 0.1 of a 100-sample cycle, ten samples, so c = exp(-0.1) = 0.905. The first
    // output is 0.095 and the second 0.095 + 0.905 * 0.095 = 0.181.
    const double c = std::exp(-1.0 / (0.1 * 100.0));
    EXPECT_NEAR(smooth.mValues[0], 1.0 - c, 1e-5);
    EXPECT_NEAR(smooth.mValues[1], (1.0 - c) + (1.0 - (1.0 - c)) * (1.0 - c), 1e-5);
    // A setting of 0 time still smooths, with the shortest constant.
    square.mSmoothing = 0.0f;
    EXPECT_NEAR(S::ComputeLfoCurve(tables, square).mValues[0], 1.0f, 1e-4);

    std::vector<float> points;
    S::BuildLfoPoints({-1.0f, 1.0f}, 80.0f, 10.0f, points);
    // Two samples give four floats, followed by 128 zero floats of padding that callers must not
    // draw as curve.
    ASSERT_EQ(points.size(), 4u + 128u);
    // Values from -1 to 1 map to offset up to offset + span, here 10 to 90.
    EXPECT_EQ(points[1], 10.0f);
    EXPECT_EQ(points[3], 90.0f);
    for (size_t i = 4; i < points.size(); ++i)
        EXPECT_EQ(points[i], 0.0f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
