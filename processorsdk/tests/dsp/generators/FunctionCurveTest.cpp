// Segment shapes and the point model of the multipoint curves, through the four-point tool that
// the frame evaluates on demand.
#include "processorsdk/tools/dsp/generators/FunctionCurves.h"
#include "processorsdk/tools/dsp/generators/FunctionTool.h"
#include "testsupport/gtest/ParamTableCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
using Tool = FunctionTool<4, 0>;
using ToolHelper = Tool::Helper;

struct Point
{
    float x;
    float y;
};

// A tool with the given points (the last one is the last active point) and tensions.
void SetCurve(Tool& ioTool, const std::vector<Point>& inPoints, const std::vector<float>& inTension)
{
    // The parameter holds an index, not a count: three points give 2.
    ioTool.SetParamValue(ToolHelper::eLastActivePointIndex,
                         static_cast<float>(inPoints.size() - 1));
    for (size_t k = 0; k < inPoints.size(); ++k)
    {
        ioTool.SetParamValue(ToolHelper::ePointX + static_cast<uint32_t>(k), inPoints[k].x);
        ioTool.SetParamValue(ToolHelper::ePointY + static_cast<uint32_t>(k), inPoints[k].y);
    }
    // Tension k shapes the segment from point k to point k + 1, so n points take n - 1 tensions.
    // Callers pass 0 for straight lines explicitly, because the default checked in
    // ToolParameterTable is -1000, a step.
    for (size_t k = 0; k < inTension.size(); ++k)
        ioTool.SetParamValue(ToolHelper::eTension + static_cast<uint32_t>(k), inTension[k]);
    ModuleProcessContext context;
    // The points are handed over through the block preparation, so it has to follow the writes and
    // come before any EvaluateAt. Scale, bipolar and tension mode are set by the callers before
    // SetCurve, which lets this one call cover them too. The change marks are cleared last.
    ioTool.PrepareBlock(context);
    ioTool.MarkAllParamsChanged(false);
}

TEST(GeneratorsCurves, ExponentialSegmentTable)
{
    struct Case
    {
        float f;
        float x;
        float expected;
    };
    // The expected shape is expm1(f * t) / expm1(f) for t from 0 to 1. For f = -5 and t = 0.25
    // that is -0.7135 / -0.9933, about 0.718, and the mirrored case f = 5 at 0.75 gives about
    // 0.282.
    const double e1 = std::expm1(-5.0 * 0.25) / std::expm1(-5.0);
    const double e2 = std::expm1(-5.0 * 0.75) / std::expm1(-5.0);
    // The extreme rows guard the exponentials: in float exp overflows above about 88, so a direct
    // quotient at f = 999 would turn into infinity over infinity. The row at -0.001 guards the
    // other end, where both differences are almost 0 and the result has to stay close to the
    // straight line.
    const Case cases[] = {
        {0.0f, 0.25f, 0.25f},
        {0.0f, 0.0f, 0.0f},
        {0.0f, 1.0f, 1.0f},
        {-1000.0f, 0.01f, 1.0f}, // a step to the end value at once
        {1000.0f, 0.99f, 0.0f},  // the start value to the end
        {-5.0f, 0.25f, static_cast<float>(e1)},
        {5.0f, 0.75f, static_cast<float>(1.0 - e1)}, // mirror image of f = -5
        {-5.0f, 0.75f, static_cast<float>(e2)},
        {-999.0f, 0.5f, 1.0f},
        {999.0f, 0.5f, 0.0f},
        {-1e-3f, 0.5f, static_cast<float>(std::expm1(-5e-4) / std::expm1(-1e-3))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "f " << c.f << " x " << c.x);
        // For x = 0.25 and f = 0 the unit segment gives 0.25. The falling one is then read at 2.5
        // on its span from 2 to 4 and gives 0.8 - 0.1 = 0.7.
        EXPECT_NEAR(CurveExponential(0.0f, 0.0f, 1.0f, 1.0f, c.x, c.f), c.expected, 1e-5);
        // The same shape scaled onto another segment, falling.
        EXPECT_NEAR(CurveExponential(2.0f, 0.8f, 4.0f, 0.4f, 2.0f + 2.0f * c.x, c.f),
                    0.8f - 0.4f * c.expected, 1e-5);
    }
    // A segment of zero width has no position to divide out, so the mean of its two end values is
    // expected whatever the curvature: (0.2 + 0.6) / 2 = 0.4.
    EXPECT_EQ(CurveExponential(0.5f, 0.2f, 0.5f, 0.6f, 0.5f, 3.0f), 0.4f);
}

TEST(GeneratorsCurves, SegmentsStayBetweenTheirEndsAndAreMonotonic)
{
    for (const auto curve : {&CurveExponential, &CurveCosine})
    {
        for (const float f : {-1000.0f, -300.0f, -20.0f, -1.0f, 0.0f, 1.0f, 20.0f, 300.0f, 999.0f})
        {
            SCOPED_TRACE(f);
            // Starts at the segment's first value, so the first step is checked against it as
            // well.
            float previous = 0.2f;
            for (int i = 0; i <= 200; ++i)
            {
                const float x = i / 200.0f;
                const float y = curve(0.0f, 0.2f, 1.0f, 0.9f, x, f);
                ASSERT_FALSE(std::isnan(y)) << x;
                // The two bounds have no tolerance, so a result that overshoots an end by one
                // rounding step fails. The comparison with the previous value does allow 1e-6 for
                // rounding.
                ASSERT_GE(y, 0.2f) << x;
                ASSERT_LE(y, 0.9f) << x;
                ASSERT_GE(y, previous - 1e-6f) << x;
                previous = y;
            }
        }
    }
}

TEST(GeneratorsCurves, CosineSegmentShapes)
{
    // Without curvature: the raised cosine (1 - cos(pi t)) / 2.
    for (const float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 1.0f})
        EXPECT_NEAR(CurveCosine(0.0f, 0.0f, 1.0f, 1.0f, t, 0.0f),
                    (1.0 - std::cos(M_PI * static_cast<double>(t))) / 2.0, 1e-4)
            << t;
    // Positive curvature flattens the start, negative the end.
    EXPECT_LT(CurveCosine(0.0f, 0.0f, 1.0f, 1.0f, 0.5f, 400.0f), 0.01f);
    EXPECT_GT(CurveCosine(0.0f, 0.0f, 1.0f, 1.0f, 0.5f, -400.0f), 0.99f);
    // However strong the curvature, both ends still have to be met, or neighbouring segments would
    // no longer join.
    EXPECT_NEAR(CurveCosine(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 400.0f), 1.0f, 1e-5);
    EXPECT_NEAR(CurveCosine(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, -400.0f), 0.0f, 1e-5);
}

TEST(GeneratorsCurves, ThreePointCurveAndSegmentFeedback)
{
    Tool tool("KbdCurve");
    SetCurve(tool, {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}, {0.0f, 0.0f});
    struct Case
    {
        float x;
        float value;
        float nextPoint;
        float position;
    };
    // The next point is a zero-based index. At x = 0.25 the first segment, 0 to 0.5, is half done,
    // so the position is 0.5. A position exactly on the middle point already counts for the
    // following segment (next point 2, position 0), while at the last point there is none to move
    // to and the position stays at 1. Inputs outside 0 to 1 behave like the nearer end.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 0.0f},  {0.25f, 0.5f, 1.0f, 0.5f}, {0.5f, 1.0f, 2.0f, 0.0f},
        {0.75f, 0.5f, 2.0f, 0.5f}, {1.0f, 0.0f, 2.0f, 1.0f},  {-3.0f, 0.0f, 1.0f, 0.0f},
        {7.0f, 0.0f, 2.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        // EvaluateAt has to run first: it also writes the two feedback parameters that are read
        // next.
        EXPECT_NEAR(tool.EvaluateAt(c.x), c.value, 1e-6);
        EXPECT_EQ(tool.GetParam(ToolHelper::eFeedbackNextPoint).GetPlainValue(), c.nextPoint);
        EXPECT_NEAR(tool.GetParam(ToolHelper::eFeedbackPositionInSegment).GetPlainValue(),
                    c.position, 1e-6);
    }
}

TEST(GeneratorsCurves, TensionScaleAndBipolarRules)
{
    struct Case
    {
        const char* name;
        float tension;
        float scale;
        bool bipolar;
        float point0; // output value of point 0 (value 0)
        float at0;    // value at x = 0 on a rising segment 0 -> 1
        float atHalf; // value at x = 0.5
        float at1;    // value at x = 1 (point value 1)
    };
    // A positive scale multiplies the value v. A negative one gives |scale| * (1 - v), so -0.5
    // maps 0 to 0.5 and 1 to 0. Bipolar gives scale * (2v - 1), so 0.5 maps 0 to -0.5. Tension
    // bends the curve between the points but not the point values: the step case reads 1 at x = 0
    // while point 0 still reports 0.
    const Case cases[] = {
        {"linear", 0.0f, 1.0f, false, 0.0f, 0.0f, 0.5f, 1.0f},
        {"step at once", -1000.0f, 1.0f, false, 0.0f, 1.0f, 1.0f, 1.0f},
        {"hold to the end", 1000.0f, 1.0f, false, 0.0f, 0.0f, 0.0f, 1.0f},
        {"upside down", 0.0f, -1.0f, false, 1.0f, 1.0f, 0.5f, 0.0f},
        {"half, upside down", 0.0f, -0.5f, false, 0.5f, 0.5f, 0.25f, 0.0f},
        {"bipolar", 0.0f, 1.0f, true, -1.0f, -1.0f, 0.0f, 1.0f},
        {"bipolar, half", 0.0f, 0.5f, true, -0.5f, -0.5f, 0.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tool tool("VelocityCurve");
        tool.SetParamValue(ToolHelper::eScale, c.scale);
        tool.SetParamValue(ToolHelper::eBipolar, c.bipolar ? 1.0f : 0.0f);
        SetCurve(tool, {{0.0f, 0.0f}, {1.0f, 1.0f}}, {c.tension});
        EXPECT_NEAR(tool.EvaluateAt(0.0f), c.at0, 1e-6);
        EXPECT_NEAR(tool.EvaluateAt(0.5f), c.atHalf, 1e-6);
        EXPECT_NEAR(tool.EvaluateAt(1.0f), c.at1, 1e-6);
        EXPECT_NEAR(tool.GetHelper().PointOutputValue(0), c.point0, 1e-6);
        EXPECT_NEAR(tool.GetHelper().PointOutputValue(1), c.at1, 1e-6);
        EXPECT_EQ(tool.GetHelper().PointOutputValue(3), 0.0f); // past the last active point
    }
}

TEST(GeneratorsCurves, PositionsNeverDecreaseAndTheLastPointIsPinned)
{
    Tool tool("ModWheelCurve");
    // Point 2 lies before point 1 and the last point is placed at 0.6.
    SetCurve(tool, {{0.1f, 0.0f}, {0.5f, 0.5f}, {0.3f, 0.8f}, {0.6f, 1.0f}}, {0.0f, 0.0f, 0.0f});
    ToolHelper& helper = tool.GetHelper();
    // Point 0 was given as 0.1 and is pulled to 0. Point 2 at 0.3 is raised to its predecessor's
    // 0.5, and the last point goes from 0.6 to 1.
    EXPECT_EQ(helper.GetPointX(0), 0.0f);
    EXPECT_EQ(helper.GetPointX(1), 0.5f);
    EXPECT_EQ(helper.GetPointX(2), 0.5f);
    EXPECT_EQ(helper.GetPointX(3), 1.0f);
    // Straight segments stay continuous across the raised and the pinned point.
    EXPECT_NEAR(tool.EvaluateAt(0.75f), 0.9f, 1e-6);
    // The last segment runs from 0.8 at 0.5 to 1.0 at 1, so 0.999 is 0.998 of the way: 0.8 + 0.2 *
    // 0.998 = 0.9996.
    EXPECT_NEAR(tool.EvaluateAt(0.999f), 0.9996f, 1e-5);
    EXPECT_NEAR(tool.EvaluateAt(0.25f), 0.25f, 1e-6);
}

TEST(GeneratorsCurves, RandomFieldsChangeNothing)
{
    Tool plain("AfterTouchCurve");
    Tool randomised("AfterTouchCurve");
    const std::vector<Point> points = {{0.0f, 0.2f}, {0.4f, 0.9f}, {1.0f, 0.1f}};
    randomised.SetParamNormalized(ToolHelper::eRandomAmount, 1.0f);
    for (uint32_t k = 0; k < 4; ++k)
    {
        randomised.SetParamNormalized(ToolHelper::eRandomX + k, 0.7f);
        randomised.SetParamNormalized(ToolHelper::eRandomY + k, 0.3f);
    }
    SetCurve(plain, points, {-3.0f, 40.0f});
    SetCurve(randomised, points, {-3.0f, 40.0f});
    for (int i = 0; i <= 50; ++i)
        EXPECT_EQ(plain.EvaluateAt(i / 50.0f), randomised.EvaluateAt(i / 50.0f)) << i;
    // Shows that the random values were really stored; had they been refused, the equal curves
    // above would prove nothing.
    EXPECT_EQ(randomised.GetParamNormalized(ToolHelper::eRandomAmount), 1.0f);
    EXPECT_FLOAT_EQ(randomised.GetParamNormalized(ToolHelper::eRandomX + 2), 0.7f);
}

TEST(GeneratorsCurves, ToolParameterTable)
{
    Tool tool("KbdCurve");
    // 7 common parameters, 4 X, 4 Y, 3 tensions and 4 each of random X and Y make 26. Tensions are
    // one short because four points have three segments.
    ASSERT_EQ(tool.GetNumParams(), 26u);
    const char* names[] = {"LastActivePointIndex",
                           "RandomAmount",
                           "Bipolar",
                           "Scale",
                           "FeedbackNextPoint",
                           "FeedbackPositionInSegment",
                           "TensionMode",
                           "PointX1",
                           "PointX2",
                           "PointX3",
                           "PointX4",
                           "PointY1",
                           "PointY2",
                           "PointY3",
                           "PointY4",
                           "Tension1",
                           "Tension2",
                           "Tension3",
                           "RandomX1",
                           "RandomX2",
                           "RandomX3",
                           "RandomX4",
                           "RandomY1",
                           "RandomY2",
                           "RandomY3",
                           "RandomY4"};
    auto get = [&](uint32_t i) -> const ModuleParam& { return tool.GetParam(i); };
    Talvesk::Test::ExpectParamNames(get, 0, names);
    Talvesk::Test::ExpectBuiltFromTable(get, kFunctionPointParams<4>);
    char text[64];
    ParamNameBuffer buffer(text, sizeof(text));
    // The offset is zero-based but the names count from 1, so eTension + 2 is Tension3. The tool's
    // own name and an underscore go in front.
    tool.GetParameterName(ToolHelper::eTension + 2, buffer);
    EXPECT_EQ(buffer.View(), "KbdCurve_Tension3");
    EXPECT_EQ(tool.GetParam(ToolHelper::eLastActivePointIndex).GetPlainValue(), 2.0f);
    EXPECT_EQ(tool.GetParam(ToolHelper::eScale).GetPlainValue(), 1.0f);
    EXPECT_EQ(tool.GetParam(ToolHelper::eTension).GetPlainValue(), -1000.0f);
    EXPECT_EQ(tool.GetParam(ToolHelper::eTension).GetMax(), 1000.0f);
}

TEST(GeneratorsCurves, RaisedCosineModeUsesTheCosineShape)
{
    Tool tool("VelocityCurve");
    // Set before SetCurve, whose block preparation then takes in the mode together with the
    // points.
    tool.SetParamValue(ToolHelper::eTensionMode, 1.0f);
    SetCurve(tool, {{0.0f, 0.0f}, {1.0f, 1.0f}}, {0.0f});
    for (const float x : {0.1f, 0.3f, 0.5f, 0.8f})
        // The raised cosine (1 - cos(pi x)) / 2, within float rounding; the straight segment of
        // mode 0 is 0.05 to 0.1 away at these points.
        EXPECT_NEAR(tool.EvaluateAt(x), (1.0 - std::cos(M_PI * static_cast<double>(x))) / 2.0, 1e-5)
            << x;
}
} // namespace
} // namespace Talvesk::dsp
