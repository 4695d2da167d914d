#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "orvcommon/src/gui/effects/ScreenGeometry.h"
#include "orvcommon/tests/gui/effects/CurvePoints.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
namespace
{
using CurvePoints::Count;
using CurvePoints::kPi;
using CurvePoints::X;
using CurvePoints::Y;

TEST(AlphaByteTest, ClampsAndRoundsToEven)
{
    const struct
    {
        float mAlpha;
        int mByte;
    } cases[] = {{-0.5f, 0}, {0.0f, 0}, {0.3f, 76}, {0.5f, 128}, {1.0f, 255}, {2.0f, 255},
                 {std::nanf(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(AlphaByte(c.mAlpha), c.mByte) << c.mAlpha;
}

// The first point at the bottom margin: where the decay ends, as a fraction of W.
float BottomFraction(const CurveGeometry& inCurve, const ScreenFrame& inFrame)
{
    for (size_t i = 1; i < Count(inCurve.mPoints); ++i)
        if (Y(inCurve.mPoints, i) <= inFrame.mMarginY + 1e-4f)
            // Point i holds t = (i - 1) / W.
            return static_cast<float>(i - 1) / inFrame.InnerWidth();
    return 2.0f;
}

TEST(ReverbDecayCurveTest, DecayEndsBetweenThirtyAndHundredPercentOfTheWidth)
{
    const ScreenFrame frame{200.0f, 100.0f, 16.0f, 15.0f};
    const float w = frame.InnerWidth();
    const struct
    {
        float mDecay;
        float mEnd;
    } cases[] = {{0.0f, 0.3f}, {0.5f, 0.65f}, {1.0f, 1.0f}};
    for (const auto& c : cases)
    {
        const CurveGeometry curve = ReverbDecayCurve(frame, 0.5f, c.mDecay, 1.0f);
        EXPECT_NEAR(BottomFraction(curve, frame), c.mEnd, 1.0f / w + 1e-4f) << c.mDecay;
        // The first arc point is the top, everything before the end stays above the bottom.
        EXPECT_FLOAT_EQ(Y(curve.mPoints, 1), frame.mMarginY + frame.InnerHeight());
        EXPECT_GT(Y(curve.mPoints, static_cast<size_t>(c.mEnd * w * 0.9f)), frame.mMarginY);
    }
    const CurveGeometry curve = ReverbDecayCurve(frame, 1.0f, 0.0f, 2.0f);
    EXPECT_EQ(Count(curve.mPoints), static_cast<size_t>(w) + 2);
    EXPECT_FLOAT_EQ(curve.mThickness, 4.0f);
    // Starts at the lower left; the clip closes along the bottom.
    EXPECT_FLOAT_EQ(X(curve.mPoints, 0), frame.mMarginX);
    EXPECT_FLOAT_EQ(Y(curve.mPoints, 0), frame.mMarginY);
    const size_t n = Count(curve.mClip);
    EXPECT_EQ(n, Count(curve.mPoints) + 2);
    EXPECT_FLOAT_EQ(X(curve.mClip, n - 2), frame.mMarginX + w);
    EXPECT_FLOAT_EQ(Y(curve.mClip, n - 2), frame.mMarginY);
    EXPECT_FLOAT_EQ(X(curve.mClip, n - 1), frame.mMarginX);
}

TEST(ReverbDecayCurveTest, SmallerRoomBendsMore)
{
    // Curvature -2 at size 1, -12 at size 0: at a quarter of the decay the small room has fallen
    // further. Expected levels from y = expm1(k t) / expm1(k) turned top-down.
    const ScreenFrame frame{100.0f, 100.0f, 0.0f, 0.0f};
    const auto level = [](float inK, float inT) {
        return 1.0f - std::expm1(inK * inT) / std::expm1(inK);
    };
    const struct
    {
        float mSize;
        float mCurvature;
    } cases[] = {{1.0f, -2.0f}, {0.0f, -12.0f}, {0.5f, -7.0f}};
    for (const auto& c : cases)
    {
        const CurveGeometry curve = ReverbDecayCurve(frame, c.mSize, 1.0f, 1.0f);
        // Point 26 holds t = 0.25 of a decay that ends at t = 1.
        EXPECT_NEAR(Y(curve.mPoints, 26) / 100.0f, level(c.mCurvature, 0.25f), 1e-4f) << c.mSize;
    }
}

TEST(StereoFanTest, HalfAngleAndArc)
{
    EXPECT_NEAR(StereoHalfAngle(0.0f), kPi / 200.0f, 1e-6f);
    EXPECT_NEAR(StereoHalfAngle(1.0f), kPi / 2.0f, 1e-5f);
    const ScreenFrame frame{200.0f, 100.0f, 16.0f, 20.0f};
    const float w = frame.InnerWidth();
    const float h = frame.InnerHeight();
    // Value 0: a thin fan of round(sin(0.9 deg) * W) segments around the vertical.
    const CurveGeometry thin = StereoFanCurve(frame, StereoHalfAngle(0.0f), 1.0f);
    const size_t segments = static_cast<size_t>(std::lround(std::sin(kPi / 200.0f) * w));
    ASSERT_EQ(Count(thin.mPoints), segments + 1);
    EXPECT_NEAR(X(thin.mPoints, 0), 100.0f + w / 2.0f * std::sin(kPi / 200.0f), 1e-3f);
    EXPECT_NEAR(X(thin.mPoints, segments), 100.0f - w / 2.0f * std::sin(kPi / 200.0f), 1e-3f);
    EXPECT_NEAR(Y(thin.mPoints, 0), frame.mMarginY + h * std::cos(kPi / 200.0f), 1e-3f);
    // Value 1: a half ellipse from the right edge over the top to the left edge.
    const CurveGeometry wide = StereoFanCurve(frame, StereoHalfAngle(1.0f), 2.0f);
    const size_t last = Count(wide.mPoints) - 1;
    EXPECT_NEAR(X(wide.mPoints, 0), frame.mMarginX + w, 0.01f);
    EXPECT_NEAR(Y(wide.mPoints, 0), frame.mMarginY, 0.01f);
    EXPECT_NEAR(X(wide.mPoints, last), frame.mMarginX, 0.01f);
    EXPECT_NEAR(Y(wide.mPoints, last / 2), frame.mMarginY + h, 0.05f);
    EXPECT_FLOAT_EQ(wide.mThickness, 4.0f);
    // The clip runs through the apex back to the first point.
    const size_t n = Count(wide.mClip);
    EXPECT_FLOAT_EQ(X(wide.mClip, n - 2), 100.0f);
    EXPECT_FLOAT_EQ(Y(wide.mClip, n - 2), frame.mMarginY);
    EXPECT_FLOAT_EQ(X(wide.mClip, n - 1), X(wide.mPoints, 0));
    // Too narrow for one segment at the thinnest fan: still one, no division by zero.
    const CurveGeometry narrow = StereoFanCurve({10.0f, 10.0f, 0.0f, 0.0f}, kPi / 200.0f, 1.0f);
    EXPECT_EQ(Count(narrow.mPoints), 2u);
    for (float v : narrow.mPoints)
        EXPECT_TRUE(std::isfinite(v));
}

TEST(BitCrusherTest, StepsAcrossTheWidth)
{
    const struct
    {
        float mWidth;
        float mScale;
        float mDownsample;
        int mSteps;
    } cases[] = {{160.0f, 1.0f, 80.0f, 2}, {160.0f, 1.0f, 1.0f, 160}, {160.0f, 2.0f, 1.0f, 80},
                 {161.0f, 1.0f, 80.0f, 3}, {100.0f, 1.0f, 30.0f, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(BitCrusherSteps(c.mWidth, c.mScale, c.mDownsample), c.mSteps) << c.mWidth;
}

TEST(BitCrusherTest, HeldAndQuantisedSine)
{
    // 100 pixels inner width, downsample 25: four held steps of the sine at q = 0, 1, 2, 3,
    // that is sin(0), sin(pi/2), sin(pi), sin(3 pi/2) at 2 bits: 0, 1, 0, -1.
    const ScreenFrame frame{110.0f, 120.0f, 5.0f, 10.0f};
    const CurveGeometry curve = BitCrusherCurve(frame, 1.0f, 2.0f, 25.0f, 3.0f);
    const float mid = frame.mMarginY + 50.0f;
    const struct
    {
        size_t mIndex;
        float mY;
    } cases[] = {{0, mid}, {20, mid}, {30, mid + 50.0f}, {60, mid}, {80, mid - 50.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(Y(curve.mPoints, c.mIndex), c.mY, 1e-3f) << c.mIndex;
    EXPECT_EQ(Count(curve.mPoints), 101u);
    EXPECT_FLOAT_EQ(curve.mThickness, 3.0f);
    // Downsample 1 at 3 bits: every value is a multiple of 1/3 and the wave rises first.
    const CurveGeometry fine = BitCrusherCurve(frame, 1.0f, 3.0f, 1.0f, 3.0f);
    std::set<int> levels;
    for (size_t i = 0; i < Count(fine.mPoints); ++i)
    {
        const float v = (Y(fine.mPoints, i) - frame.mMarginY) / 50.0f - 1.0f;
        const float thirds = v * 3.0f;
        EXPECT_NEAR(thirds, std::round(thirds), 1e-4f);
        levels.insert(static_cast<int>(std::lround(thirds)));
    }
    EXPECT_EQ(levels, (std::set<int>{-3, -2, -1, 0, 1, 2, 3}));
    // The clip closes along the centre line to the left edge and back to the first point.
    const size_t n = Count(curve.mClip);
    EXPECT_FLOAT_EQ(Y(curve.mClip, n - 3), mid);
    EXPECT_FLOAT_EQ(X(curve.mClip, n - 2), 0.0f);
    EXPECT_FLOAT_EQ(Y(curve.mClip, n - 1), Y(curve.mPoints, 0));
}

TEST(MultiDistTest, GainFollowsDrive)
{
    EXPECT_NEAR(MultiDistGain(0.5f), 0.99426f, 1e-5f);
    EXPECT_NEAR(MultiDistGain(0.0f), std::pow(10.0f, -0.6025f), 1e-6f);
    EXPECT_NEAR(MultiDistGain(1.0f), std::pow(10.0f, 0.5975f), 1e-4f);
}

TEST(MultiDistTest, TransferFunctionValues)
{
    // Values worked from each type's formula at chosen inputs.
    const struct
    {
        int64_t mType;
        float mX;
        float mY;
    } cases[] = {
        {0, 1.0f, 2.0501223f / (2.055593f * 0.83233666f + 0.5536444f)},
        {0, -1.0f, -2.0501223f / (2.055593f * 0.83233666f + 0.5536444f)},
        {1, 0.25f, 0.5f},
        {1, 0.5f, (3.0f - 0.25f) / 3.0f},
        {1, -0.9f, -1.0f},
        {2, 0.25f, 0.5f},
        {2, 0.6f, 1.0f},
        {2, -0.6f, -1.0f},
        {3, 1.0f, 1.0f},
        {3, -2.0f, -1.0f},
        {3, 0.0f, 0.0f},
        {4, -2.0f, -0.5821325f},
        {4, -0.25f, -1.0f},
        {4, 0.05f, 5.4193144f * 0.05f},
        {4, 0.718663f, 1.0f},
        {4, 3.0f, 0.9052924f},
        {5, -0.7f, -1.0f},
        {5, -0.1f, -0.4f},
        {5, 0.3f, 0.4f},
        {5, 0.7f, 1.0f},
        {6, 0.5625f, 0.9375f},
        {6, -0.1125f, -0.1875f},
        {6, 1.5f, 1.0f},
        {7, 0.25f, 1.0f},
        {7, 0.5f, 0.0f},
        {7, -0.125f, -0.91357f},
        {7, -0.25f, -1.0f},
        {7, -0.5f, 0.0f},
        {8, 0.0f, 0.0f},
        {8, 0.99f, 1.0f},
        {8, 0.1f, 0.125f},
        {9, 0.125f, 0.25f},
        {9, 0.25f, 0.0f},
        {9, -1.0f, -1.0f},
        {10, 0.3978159f, 0.935241f},
        {10, -0.6f, -1.0f},
        {11, 0.15f, 0.25f},
        {11, 0.3f, 0.475f},
        {11, -0.6f, -1.0f},
        {12, 0.1f, 0.2f},
        {12, 0.2f, 0.35f},
        {12, 0.3f, 0.45f},
        {12, -0.375f, -0.75f},
        {13, 0.0f, 0.0f},
        {13, 0.25f, 1.0f},
        {13, -0.25f, -1.0f},
        {13, 0.8f, -1.0f},
        {13, -0.8f, 1.0f},
        {14, 0.0f, 0.0f},
        {14, 0.8f, -1.0f},
        {15, 0.0f, 0.0f},
        {15, 0.2f, 0.8f},
        {15, 0.3f, -0.8f},
        {16, 0.5f, 0.5f},
        {16, 2.0f, 1.0f},
        {99, -3.0f, -1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(MultiDistTransfer(c.mType, c.mX), c.mY, 2e-4f)
            << "type " << c.mType << " at " << c.mX;
}

TEST(MultiDistTest, SineApproximationStaysCloseToTheSine)
{
    for (float x = -0.75f; x <= 0.75f; x += 0.01f)
        EXPECT_NEAR(MultiDistTransfer(14, x), std::sin(2.0f * kPi * x), 2e-3f) << x;
}

TEST(MultiDistTest, TypeFourIsNotOdd)
{
    EXPECT_FLOAT_EQ(MultiDistTransfer(4, -1.5f), -0.5821325f);
    EXPECT_FLOAT_EQ(MultiDistTransfer(4, 1.5f), 0.9052924f);
    EXPECT_GT(std::fabs(MultiDistTransfer(4, 0.5f) + MultiDistTransfer(4, -0.5f)), 0.1f);
    // The odd types mirror.
    for (int64_t type : {3, 6, 8, 9, 10, 11, 12})
        for (float x : {0.05f, 0.2f, 0.45f, 0.7f})
            EXPECT_FLOAT_EQ(MultiDistTransfer(type, -x), -MultiDistTransfer(type, x)) << type;
}

TEST(MultiDistTest, CurveScaledToItsPeak)
{
    const ScreenFrame frame{120.0f, 100.0f, 10.0f, 10.0f};
    // Hard clip at gain 0.5: the input never reaches 1, yet the peak is stretched to the edges.
    const CurveGeometry clip = MultiDistCurve(frame, 16, 0.5f, 1.0f);
    ASSERT_EQ(Count(clip.mPoints), 101u);
    EXPECT_NEAR(Y(clip.mPoints, 0), frame.mMarginY, 1e-4f);
    EXPECT_NEAR(Y(clip.mPoints, 100), frame.mMarginY + 80.0f, 1e-4f);
    EXPECT_NEAR(Y(clip.mPoints, 50), frame.mMarginY + 40.0f, 1e-4f);
    EXPECT_FLOAT_EQ(X(clip.mPoints, 7), frame.mMarginX + 7.0f);
    EXPECT_FLOAT_EQ(clip.mThickness, 3.0f);
    // A curve near 0 everywhere: the peak floor 0.001 keeps it finite, magnified at most 1000x.
    const CurveGeometry tiny = MultiDistCurve(frame, 16, 1e-7f, 1.0f);
    for (float v : tiny.mPoints)
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_NEAR(Y(tiny.mPoints, 100), frame.mMarginY + 40.0f, 0.01f);
    // The clip closes through the centre line at the left margin.
    const size_t n = Count(clip.mClip);
    EXPECT_FLOAT_EQ(Y(clip.mClip, n - 3), frame.mMarginY + 40.0f);
    EXPECT_FLOAT_EQ(X(clip.mClip, n - 2), frame.mMarginX);
    EXPECT_FLOAT_EQ(Y(clip.mClip, n - 1), Y(clip.mPoints, 0));
}

TEST(DelayEchoTest, EchoCounts)
{
    const struct
    {
        bool mSync;
        float mDivisions;
        float mPosition;
        float mTime;
        float mCount;
    } cases[] = {{false, 10.0f, 0.0f, 1.0f, 2.0f}, {false, 10.0f, 0.0f, 0.0f, 10.0f},
                 {false, 10.0f, 0.0f, 0.5f, 6.0f}, {true, 10.0f, 8.0f, 0.0f, 2.0f},
                 {true, 10.0f, 0.0f, 1.0f, 10.0f}, {true, 2.0f, 0.0f, 0.0f, 2.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(EchoCount(c.mSync, c.mDivisions, c.mPosition, c.mTime), c.mCount);
}

TEST(DelayEchoTest, BarsSpreadOverTheWidthAndDecay)
{
    const ScreenFrame frame{200.0f, 100.0f, 0.0f, 10.0f};
    DelayValues values;
    values.mBarWidth = 0.4f / 10.0f * 200.0f;
    const struct
    {
        float mCount;
        size_t mBars;
    } counts[] = {{2.0f, 2}, {10.0f, 10}, {5.5f, 6}};
    for (const auto& c : counts)
    {
        values.mEchoCount = c.mCount;
        const DelayEchoes echoes = DelayEchoBars(frame, values);
        EXPECT_EQ(echoes.mLeft.size(), c.mBars);
        EXPECT_EQ(echoes.mRight.size(), c.mBars);
    }
    // Ten echoes, feedback 0: from half the inner height at x = 0 down to 0 at the right edge.
    values.mEchoCount = 10.0f;
    const DelayEchoes echoes = DelayEchoBars(frame, values);
    EXPECT_FLOAT_EQ(echoes.mRight[0].mHeight, 40.0f);
    EXPECT_NEAR(echoes.mLeft[9].mX + values.mBarWidth, 200.0f, 1e-3f);
    for (size_t i = 1; i < echoes.mRight.size(); ++i)
        EXPECT_LT(echoes.mRight[i].mHeight, echoes.mRight[i - 1].mHeight);
    // Feedback 1: the curve only falls to my with curvature -2.
    values.mFeedback = 1.0f;
    values.mEchoCount = 2.0f;
    const DelayEchoes full = DelayEchoBars(frame, values);
    const float t = full.mRight[1].mX / 200.0f;
    EXPECT_NEAR(full.mRight[1].mHeight, 40.0f + (10.0f - 40.0f) * std::expm1(-2.0f * t) /
                                                   std::expm1(-2.0f),
                1e-3f);
}

TEST(DelayEchoTest, FullWidthPingPongAlternatesChannels)
{
    const ScreenFrame frame{200.0f, 100.0f, 0.0f, 10.0f};
    DelayValues values;
    values.mEchoCount = 6.0f;
    values.mBarWidth = 8.0f;
    values.mStereoWidth = 1.0f;
    const DelayEchoes echoes = DelayEchoBars(frame, values);
    for (size_t i = 0; i < echoes.mLeft.size(); ++i)
    {
        const bool even = i % 2 == 0;
        EXPECT_EQ(echoes.mLeft[i].mHeight == 0.0f, even) << i;
        EXPECT_EQ(echoes.mRight[i].mHeight == 0.0f, !even) << i;
    }
}

TEST(DelayEchoTest, SpreadWithoutPingPongWidensTheRightChannel)
{
    const ScreenFrame frame{200.0f, 100.0f, 0.0f, 10.0f};
    DelayValues values;
    values.mPingPong = false;
    values.mEchoCount = 4.0f;
    values.mBarWidth = 8.0f;
    values.mStereoSpread = 1.0f;
    const DelayEchoes echoes = DelayEchoBars(frame, values);
    // gap1 = (200 - 32) / 3 = 56; gap2 = 112; right count = ceil(200 / 120) = 2.
    ASSERT_EQ(echoes.mLeft.size(), 4u);
    ASSERT_EQ(echoes.mRight.size(), 2u);
    EXPECT_FLOAT_EQ(echoes.mLeft[1].mX, 64.0f);
    EXPECT_FLOAT_EQ(echoes.mRight[1].mX, 120.0f);
    // No spread: a right count above the left one leaves the extra entries at the origin.
    values.mStereoSpread = -0.9f;
    const DelayEchoes dense = DelayEchoBars(frame, values);
    ASSERT_GT(dense.mRight.size(), 4u);
    EXPECT_FLOAT_EQ(dense.mRight[4].mX, 0.0f);
    EXPECT_FLOAT_EQ(dense.mRight[4].mHeight, 0.0f);
}

TEST(DelayEchoTest, BarAlphas)
{
    // f = (2 height / H - 1)^3 + 1; A = alpha byte of 0.2 + 0.3 lowpass.
    const struct
    {
        float mHeight;
        float mLowPass;
        int mGradient;
        int mCap;
    } cases[] = {{50.0f, 0.0f, 51, 255}, {100.0f, 1.0f, 0, 255}, {0.0f, 0.0f, 0, 0},
                 {25.0f, 1.0f, 126, 223}};
    for (const auto& c : cases)
    {
        const EchoBarAlphas alphas = EchoBarAlpha(c.mHeight, 100.0f, c.mLowPass);
        EXPECT_EQ(alphas.mGradient, c.mGradient) << c.mHeight;
        EXPECT_EQ(alphas.mCap, c.mCap) << c.mHeight;
    }
}

TEST(PitchShiftTest, GuideLinesAndSlope)
{
    const ScreenFrame frame{200.0f, 100.0f, 0.0f, 10.0f};
    const float dot = 200.0f * 0.012f;
    const PitchShiftLine middle = PitchShiftGuides(frame, 0.5f, dot);
    EXPECT_FLOAT_EQ(middle.mBaseY, 50.0f);
    EXPECT_FLOAT_EQ(middle.mSlope, 0.0f);
    EXPECT_NEAR(middle.mSpacing, 40.0f, 1e-4f);
    // Guides above down to my - 1 and below up to my + H: 50 - 40 = 10, 50 + 40 = 90.
    ASSERT_EQ(middle.mGuideYs.size(), 2u);
    EXPECT_NEAR(middle.mGuideYs[0], 10.0f, 1e-3f);
    EXPECT_NEAR(middle.mGuideYs[1], 90.0f, 1e-3f);
    for (float p : {0.0f, 1.0f})
    {
        const PitchShiftLine steep = PitchShiftGuides(frame, p, dot);
        EXPECT_NEAR(steep.mSpacing, 80.0f * 0.09090909f, 1e-3f) << p;
        EXPECT_NEAR(std::fabs(steep.mSlope) * (200.0f - 2.5f * dot), 80.0f, 1e-3f) << p;
    }
    EXPECT_FLOAT_EQ(PitchShiftGuides(frame, 0.0f, dot).mBaseY, 90.0f);
}

TEST(PitchShiftTest, DotsAlongTheLine)
{
    const ScreenFrame frame{200.0f, 100.0f, 0.0f, 10.0f};
    const float d = 2.0f;
    const PitchShiftLine line = PitchShiftGuides(frame, 1.0f, d);
    const std::vector<PitchShiftDot> dots = PitchShiftDots(frame, line, 3.0f, d, 1.0f, 0.0f);
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_FLOAT_EQ(dots[0].mX, 3.0f);
    EXPECT_FLOAT_EQ(dots[2].mX, 3.0f + 195.0f);
    EXPECT_FLOAT_EQ(dots[0].mRadius, 3.0f);
    EXPECT_FLOAT_EQ(dots[1].mRadius, 2.0f);
    EXPECT_FLOAT_EQ(dots[0].mY, line.mBaseY);
    EXPECT_NEAR(dots[2].mY, line.mBaseY + 80.0f, 1e-3f);
    EXPECT_EQ(dots[0].mAlpha, 255);
    EXPECT_EQ(dots[2].mAlpha, AlphaByte(0.1f));
    // The halo's height: 0 at offset 0 (stored from value 0.5), four dot sizes at offset 1.
    EXPECT_FLOAT_EQ(dots[1].mHaloRadiusY, 0.0f);
    EXPECT_FLOAT_EQ(PitchShiftDots(frame, line, 3.0f, d, 1.0f, 1.0f)[1].mHaloRadiusY, 8.0f);
    // A fractional count stops at t > 1.
    EXPECT_EQ(PitchShiftDots(frame, line, 2.5f, d, 1.0f, 0.0f).size(), 2u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::OrvCommon
