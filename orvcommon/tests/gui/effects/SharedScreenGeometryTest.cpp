#include <gtest/gtest.h>

#include <cmath>

#include "orvcommon/src/gui/effects/SharedScreenGeometry.h"
#include "orvcommon/tests/gui/effects/CurvePoints.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
namespace
{
using CurvePoints::Count;
using CurvePoints::kPi;
using CurvePoints::X;
using CurvePoints::Y;

TEST(DriveCurveTest, SineGrowsIntoAClippedSquare)
{
    // 101 px inner width: the phase divisor 100 puts a quarter period at i = 25.
    const ScreenFrame frame{111.0f, 100.0f, 5.0f, 10.0f};
    const CurveGeometry plain = DriveCurve(frame, 0.0f, 1.0f, 3.0f);
    ASSERT_EQ(Count(plain.mPoints), 102u);
    EXPECT_FLOAT_EQ(X(plain.mPoints, 0), 5.0f);
    EXPECT_NEAR(Y(plain.mPoints, 25), 90.0f, 1e-3f);
    EXPECT_NEAR(Y(plain.mPoints, 75), 10.0f, 1e-3f);
    EXPECT_NEAR(Y(plain.mPoints, 10), 50.0f + 40.0f * std::sin(2.0f * kPi * 0.1f), 1e-3f);
    const CurveGeometry driven = DriveCurve(frame, 1.0f, 2.0f, 3.0f);
    // Doubled and clipped flat: at a tenth of the period 2 sin already passes the top.
    EXPECT_NEAR(Y(driven.mPoints, 10), 90.0f, 1e-3f);
    EXPECT_NEAR(Y(driven.mPoints, 25), 90.0f, 1e-3f);
    EXPECT_NEAR(Y(driven.mPoints, 5), 50.0f + 40.0f * 2.0f * std::sin(2.0f * kPi * 0.05f), 1e-3f);
    EXPECT_FLOAT_EQ(driven.mThickness, 6.0f);
    // The clip closes at (drawW, cy), (0, cy), (0, y0).
    const size_t n = Count(plain.mClip);
    EXPECT_FLOAT_EQ(X(plain.mClip, n - 3), 101.0f);
    EXPECT_FLOAT_EQ(Y(plain.mClip, n - 3), 50.0f);
    EXPECT_FLOAT_EQ(X(plain.mClip, n - 2), 0.0f);
    EXPECT_FLOAT_EQ(Y(plain.mClip, n - 1), Y(plain.mPoints, 0));
}

TEST(CompressorCurveTest, ThresholdRatioAndMakeUp)
{
    const ScreenFrame frame{126.0f, 100.0f, 13.0f, 10.0f};
    const struct
    {
        float mThreshold;
        float mRatio;
        bool mMakeUp;
        size_t mIndex;
        float mY;
    } cases[] = {
        // Ratio 1: the diagonal.
        {0.5f, 1.0f, false, 25, 10.0f + 0.25f * 80.0f},
        {0.5f, 1.0f, false, 100, 90.0f},
        // Ratio 4 above 0.5: at full scale 0.5 + 0.5 / 4.
        {0.5f, 4.0f, false, 100, 10.0f + 0.625f * 80.0f},
        {0.5f, 4.0f, false, 40, 10.0f + 0.4f * 80.0f},
        // Make-up adds half the reduction at full scale: (1 - 0.125 - 0.5) / 2.
        {0.5f, 4.0f, true, 100, 10.0f + (0.625f + 0.1875f) * 80.0f},
        {0.5f, 4.0f, true, 0, 10.0f + 0.1875f * 80.0f},
        {0.5f, 1.0f, true, 0, 10.0f},
    };
    for (const auto& c : cases)
    {
        const CurveGeometry curve =
            CompressorCurve(frame, c.mThreshold, c.mRatio, c.mMakeUp, 1.0f);
        EXPECT_NEAR(Y(curve.mPoints, c.mIndex), c.mY, 1e-3f) << c.mRatio << " " << c.mIndex;
    }
    const CurveGeometry curve = CompressorCurve(frame, 0.5f, 2.0f, false, 1.5f);
    // Starts at x = 0 without the margin; the clip's right end is drawW on the bottom margin.
    EXPECT_FLOAT_EQ(X(curve.mPoints, 0), 0.0f);
    EXPECT_FLOAT_EQ(curve.mThickness, 3.0f);
    const size_t n = Count(curve.mClip);
    EXPECT_FLOAT_EQ(X(curve.mClip, n - 3), 100.0f);
    EXPECT_FLOAT_EQ(Y(curve.mClip, n - 3), 10.0f);
}

TEST(FoldTableTest, ShapesAtTheirKnownValues)
{
    const struct
    {
        int64_t mType;
        int mIndex;
        float mValue;
    } cases[] = {
        {0, 0, 0.0f},      {0, 512, 1.0f},      {0, 1536, -1.0f},    {1, 256, 0.5f},
        {1, 512, 1.0f},    {1, 1024, 0.0f},     {1, 1536, -1.0f},    {2, 1, 0.0087f},
        {2, 64, 0.5262f},  {2, 185, 0.9919f},   {2, 256, 0.8591f},   {2, 448, 0.3145f},
        {2, 512, 0.405f},  {2, 640, 0.7959f},   {2, 768, 0.8591f},   {2, 896, 0.4816f},
        {2, 1024, 0.0f},   {2, 2047, -0.0087f}, {2, 1863, -0.9919f}, {5, 185, 0.9919f},
        {-1, 512, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(GetFoldTable(c.mType)[static_cast<size_t>(c.mIndex)], c.mValue, 1e-4f)
            << c.mType << " at " << c.mIndex;
    const FoldTable& lobes = GetFoldTable(2);
    for (float v : lobes)
        EXPECT_LE(std::fabs(v), 0.9919f + 1e-6f);
}

TEST(FoldTableTest, LookupWrapsAndHoldsTheLastValue)
{
    const FoldTable& triangle = GetFoldTable(1);
    EXPECT_FLOAT_EQ(FoldLookup(triangle, 256.5f), (256.0f + 0.5f) / 512.0f);
    EXPECT_FLOAT_EQ(FoldLookup(triangle, 2048.0f + 256.0f), 0.5f);
    EXPECT_FLOAT_EQ(FoldLookup(triangle, -256.0f), triangle[1792]);
    // At the last index the next value is the last one itself.
    EXPECT_FLOAT_EQ(FoldLookup(triangle, 2047.5f), triangle[2047]);
}

TEST(FoldTableTest, FoldBlendsBelowOneAndFoldsAbove)
{
    const FoldTable& sine = GetFoldTable(0);
    const float s = 0.5f;
    const float once = FoldLookup(sine, s * 1024.0f);
    EXPECT_FLOAT_EQ(FoldValue(sine, s, 0.0f), s);
    EXPECT_FLOAT_EQ(FoldValue(sine, s, -1.0f), s);
    EXPECT_FLOAT_EQ(FoldValue(sine, s, 0.5f), s + (once - s) * 0.5f);
    EXPECT_FLOAT_EQ(FoldValue(sine, s, 1.0f), once);
    // Fold 3 reads the table at 1536: folded over to the negative lobe.
    EXPECT_NEAR(FoldValue(sine, s, 3.0f), -1.0f, 1e-6f);
}

TEST(WaveFolderCurveTest, CurveThroughTheFold)
{
    const ScreenFrame frame{111.0f, 100.0f, 5.0f, 10.0f};
    const CurveGeometry clean = WaveFolderCurve(frame, 0.0f, 0, 1.0f);
    EXPECT_NEAR(Y(clean.mPoints, 25), 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(clean.mThickness, 3.0f);
    const CurveGeometry folded = WaveFolderCurve(frame, 2.0f, 0, 1.0f);
    // The sine's peak, doubled, reads table index 2048: back at 0 on the centre line.
    EXPECT_NEAR(Y(folded.mPoints, 25), 50.0f, 1e-3f);
}

TEST(ModulationWaveTest, WaveOverTheWidthLessTheHighOffset)
{
    const ScreenFrame frame{200.0f, 100.0f, 0.0f, 10.0f};
    const CurveGeometry wave = ModulationWave(frame, 0.3f * 200.0f, 1.0f, 3.0f);
    // span 140: 141 points at x = i.
    ASSERT_EQ(Count(wave.mPoints), 141u);
    EXPECT_FLOAT_EQ(X(wave.mPoints, 140), 140.0f);
    EXPECT_NEAR(Y(wave.mPoints, 35), 90.0f, 1e-3f);
    const size_t n = Count(wave.mClip);
    EXPECT_FLOAT_EQ(X(wave.mClip, n - 3), 140.0f);
    EXPECT_FLOAT_EQ(Y(wave.mClip, n - 3), 50.0f);
}

TEST(WaveCopiesTest, FlangerAndChorusTranslations)
{
    // low 10, high 60.
    const WaveCopies zero = FlangerCopies(10.0f, 60.0f, 0.0f);
    EXPECT_FLOAT_EQ(zero.mFill, 35.0f);
    EXPECT_FLOAT_EQ(zero.mFirst, 25.0f);
    EXPECT_FLOAT_EQ(zero.mSecond, 10.0f);
    const WaveCopies full = FlangerCopies(10.0f, 60.0f, 1.0f);
    EXPECT_FLOAT_EQ(full.mFill, 60.0f);
    EXPECT_FLOAT_EQ(full.mFirst, 0.0f);
    EXPECT_FLOAT_EQ(full.mSecond, 60.0f);
    // The chorus' fixed spread 1: the copies at 0 and the high offset.
    const WaveCopies chorus = ChorusCopies(10.0f, 60.0f, 1.0f);
    EXPECT_FLOAT_EQ(chorus.mFirst, 0.0f);
    EXPECT_FLOAT_EQ(chorus.mSecond, 60.0f);
    EXPECT_FLOAT_EQ(chorus.mFill, 60.0f);
}

TEST(ChorusGhostTest, GhostsWalkOutBothSides)
{
    // c = 5, depth 1, second copy 60: step = 0.2 * 42 = 8.4.
    const std::vector<Ghost> ghosts = ChorusGhosts(10, 1.0f, 1.0f, 60.0f, 255);
    ASSERT_EQ(ghosts.size(), 10u);
    const float expected[] = {-8.4f, -16.8f, -25.2f, -33.6f, -42.0f,
                              8.4f,  16.8f,  25.2f,  33.6f,  42.0f};
    for (size_t i = 0; i < 10; ++i)
        EXPECT_NEAR(ghosts[i].mShift, expected[i], 1e-3f) << i;
    // Weights 1..5 on the left, then 1..5 on the right: alpha (0.8 k / 5 + 0.2) * 255.
    EXPECT_EQ(ghosts[0].mAlpha, 92);
    EXPECT_EQ(ghosts[4].mAlpha, 255);
    EXPECT_EQ(ghosts[5].mAlpha, 92);
    // Depth 0: every ghost on the second copy; rate 0: 0.2 of the depth colour's alpha.
    for (const Ghost& ghost : ChorusGhosts(10, 0.0f, 0.0f, 60.0f, 200))
    {
        EXPECT_FLOAT_EQ(ghost.mShift, 0.0f);
        EXPECT_EQ(ghost.mAlpha, 40);
    }
}

TEST(UnisonBarTest, OneVoiceShowsThreeBars)
{
    const ScreenFrame frame{200.0f, 100.0f, 12.0f, 8.0f};
    const UnisonBars bars = UnisonBarLayout(frame, 1, 0.0f, 0.0f, 2.0f, 1.0f);
    ASSERT_EQ(bars.mBars.size(), 3u);
    // Detune 0 still spreads the bars over 15 % of the inner width.
    const float inner = 200.0f - 24.0f;
    const float span = 0.15f * inner;
    const float left = (inner - span - 2.0f) / 2.0f;
    EXPECT_FLOAT_EQ(bars.mBars[0].mX, left + 12.0f);
    EXPECT_FLOAT_EQ(bars.mBars[2].mX - bars.mBars[0].mX, span);
    // Blend 0: the outer bars at 0.2 of the full height, the centre at full height.
    EXPECT_FLOAT_EQ(bars.mBars[0].mHeight, 0.2f * 92.0f);
    EXPECT_FLOAT_EQ(bars.mBars[1].mHeight, 92.0f);
    EXPECT_FLOAT_EQ(bars.mBars[2].mHeight, 0.2f * 92.0f);
    EXPECT_FLOAT_EQ(bars.mBarWidth, 3.0f);
}

TEST(UnisonBarTest, HeightsRiseTowardsTheCentreAndBlendFlattensThem)
{
    const ScreenFrame frame{200.0f, 100.0f, 12.0f, 8.0f};
    const UnisonBars four = UnisonBarLayout(frame, 4, 1.0f, 0.0f, 3.0f, 1.0f);
    ASSERT_EQ(four.mBars.size(), 9u);
    // u = i / 8: (u^2 3.2 + 0.2) of 92 for i < 4, mirrored.
    const float expected[] = {0.2f, 0.25f, 0.4f, 0.65f, 1.0f, 0.65f, 0.4f, 0.25f, 0.2f};
    for (size_t i = 0; i < 9; ++i)
        EXPECT_NEAR(four.mBars[i].mHeight, expected[i] * 92.0f, 1e-3f) << i;
    EXPECT_FLOAT_EQ(four.mBars[8].mX - four.mBars[0].mX, 176.0f);
    for (const UnisonBar& bar : UnisonBarLayout(frame, 4, 1.0f, 1.0f, 3.0f, 1.0f).mBars)
        EXPECT_FLOAT_EQ(bar.mHeight, 92.0f);
    // Before the voices are known: one bar, finite.
    const UnisonBars none = UnisonBarLayout(frame, 0, 0.0f, 0.0f, 2.0f, 1.0f);
    ASSERT_EQ(none.mBars.size(), 1u);
    EXPECT_TRUE(std::isfinite(none.mBars[0].mX));
}

TEST(UnisonBarTest, FootAlpha)
{
    // f = 2 my / drawH; g = max(0, 1 - (f - 1)^4); byte of (2 - g) g 230.
    const struct
    {
        float mHeight;
        float mMarginY;
        int mAlpha;
    } cases[] = {{100.0f, 8.0f, 188}, {100.0f, 25.0f, 230}, {100.0f, 0.0f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(UnisonFootAlpha({200.0f, c.mHeight, 0.0f, c.mMarginY}), c.mAlpha) << c.mMarginY;
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::OrvCommon
