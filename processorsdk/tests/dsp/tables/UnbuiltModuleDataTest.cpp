// Data carried for module kinds the engine does not build: checked against its declared rules so
// that the library holds the same values as its declarations.
#include "processorsdk/tools/dsp/tables/UnbuiltModuleData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace Talvesk::dsp::tables::unbuilt
{
namespace
{
TEST(TablesUnbuilt, BasicWaveformFrames)
{
    constexpr uint32_t n = BasicWaveformFrameLength;
    // Fatal, because the raw pointers below read up to index 3 * 2048 - 1 = 6143 with no bounds
    // check.
    ASSERT_EQ(BasicWaveformTable.size(), 6144u);
    const float* sine = BasicWaveformTable.data();
    // The frames lie back to back in the order sine, triangle, square, each n samples long.
    const float* triangle = sine + n;
    const float* square = triangle + n;
    EXPECT_EQ(sine[0], -1.0f);
    EXPECT_EQ(sine[1024], 1.0f);
    EXPECT_EQ(triangle[0], -1.0f);
    EXPECT_EQ(triangle[512], 0.0f);
    EXPECT_EQ(triangle[1024], 1.0f);
    // From its peak at 1024 the triangle falls by 1/512 a sample, so 1023 steps later it stands at
    // -0.998046875. The -1 is not repeated at the end of the frame.
    EXPECT_EQ(triangle[2047], 1.0f - 1023.0f / 512.0f);
    // A stride of 97 shares no factor with 2048, so the 22 samples fall at uneven places in the
    // frame. It steps from 970 to 1067 and misses the square's edge, which is why 1023 and 1024
    // are checked separately below.
    for (uint32_t i = 0; i < n; i += 97)
    {
        // The phase is shifted back by a quarter period, so the sine starts at -1 and peaks in the
        // middle of the frame.
        const double expected = std::sin(2.0 * std::numbers::pi * (i / 2048.0 - 0.25));
        EXPECT_EQ(sine[i], static_cast<float>(expected)) << i;
        EXPECT_EQ(square[i], i < 1024 ? 1.0f : -1.0f) << i;
    }
    EXPECT_EQ(square[1023], 1.0f);
    EXPECT_EQ(square[1024], -1.0f);
}

TEST(TablesUnbuilt, ChordIntervalSets)
{
    // The order inside a set is part of the expected data: {0, 10, 3, 7} is not sorted, and a
    // sorted copy would fail.
    const std::vector<std::vector<int32_t>> expected{
        {0},           {0, 7},        {0, 3, 7},     {0, 10, 3, 7}, {0, 14, 3, 7}, {0, 4, 7},
        {0, 10, 4, 7}, {0, 11, 4, 7}, {0, 14, 4, 7}, {0, 14, 9, 4}, {0, 2, 7},     {0, 5, 7}};
    ASSERT_EQ(ChordIntervalSets.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const ChordIntervals& set = ChordIntervalSets[i];
        // Only the first mCount offsets belong to a set, so whatever is stored after them is left
        // out of the comparison.
        EXPECT_EQ(std::vector<int32_t>(set.mOffsets.begin(), set.mOffsets.begin() + set.mCount),
                  expected[i])
            << "set " << i;
    }
}

TEST(TablesUnbuilt, CurvePointsSpreadPositionsAndSizes)
{
    // The braced list compiles only while both tables have the same type.
    for (const auto& points : {TableCurvePoints1, TableCurvePoints2})
        for (size_t i = 1; i < points.size(); ++i)
            EXPECT_GT(points[i], points[i - 1]);
    EXPECT_EQ(TableCurvePoints1.front(), 0.001f);
    EXPECT_EQ(TableCurvePoints1[3], 0.044f);
    EXPECT_EQ(TableCurvePoints1.back(), 5.0f);
    EXPECT_EQ(TableCurvePoints2[6], 1.08f);
    EXPECT_EQ(TableCurvePoints2.back(), 2.0f);

    EXPECT_EQ(SpreadPositions[0], (std::array<float, 5>{0, 0, 0, 0, 0}));
    EXPECT_EQ(SpreadPositions[1], (std::array<float, 5>{-1, 1, 0, 0, 0}));
    // Row i spreads i + 1 positions evenly from -1 to 1 and fills the rest with 0. Four positions
    // lie 2/3 apart, and the inner pair is held as the four-digit 0.3333, not as the float nearest
    // to 1/3.
    EXPECT_EQ(SpreadPositions[3], (std::array<float, 5>{-1, -0.3333f, 0.3333f, 1, 0}));
    EXPECT_EQ(SpreadPositions[4], (std::array<float, 5>{-1, -0.5f, 0, 0.5f, 1}));

    EXPECT_EQ(SizeRecords[2].mFirstSize, 32768u);
    EXPECT_EQ(SizeRecords[2].mSecondSize, 8u);
    EXPECT_TRUE(SizeRecords[2].mFlag);
    EXPECT_FALSE(SizeRecords[1].mFlag);
    EXPECT_EQ(Sizes.front(), 3u);
    EXPECT_EQ(Sizes.back(), 256u);
}

TEST(TablesUnbuilt, FloatListsFollowTheirRules)
{
    EXPECT_EQ(QuarterHalfThenWholeSteps[0], 0.25f);
    EXPECT_EQ(QuarterHalfThenWholeSteps[1], 0.5f);
    EXPECT_EQ(QuarterHalfThenWholeSteps[2], 1.0f);
    EXPECT_EQ(QuarterHalfThenWholeSteps.back(), 48.0f);

    // Powers of two are exact in float, so these ends compare without a tolerance.
    EXPECT_EQ(PowersOfTwoUpToOne.front(), 1.0f / 64);
    EXPECT_EQ(PowersOfTwoUpToOne.back(), 1.0f);
    EXPECT_EQ(PowersOfTwoUpToFour.front(), 1.0f / 16);
    EXPECT_EQ(PowersOfTwoUpToFour.back(), 4.0f);
    EXPECT_EQ(PowersOfTwoDown.front(), 2.0f);
    EXPECT_EQ(PowersOfTwoDown.back(), 1.0f / 256);

    // Every power of two from 1/32 to 2 together with 3/2 and 2/3 of each that stays in range.
    std::vector<double> expected;
    // Seven exponents times three factors give 21 candidates. The range drops 3 (3/2 of 2) and
    // 1/48 (2/3 of 1/32), which leaves 19. Scaling by ldexp is exact, so 1/32 and 2 themselves
    // pass the limits.
    for (int e = -5; e <= 1; ++e)
        for (const double f : {1.0, 1.5, 2.0 / 3.0})
        {
            const double v = std::ldexp(f, e);
            if (v >= 1.0 / 32 && v <= 2.0)
                expected.push_back(v);
        }
    // Sorting is needed because the groups overlap: 1/24, from the group of 1/16, belongs before
    // 1/16 and after the 3/64 of the group below.
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(expected.size(), StraightDottedTripletValues.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(StraightDottedTripletValues[i], static_cast<float>(expected[i])) << i;
    // The short list has to be a prefix of the same sorted sequence, and no longer than it, since
    // it indexes expected by its own length.
    for (size_t i = 0; i < StraightDottedTripletValuesShort.size(); ++i)
        EXPECT_EQ(StraightDottedTripletValuesShort[i], static_cast<float>(expected[i])) << i;

    EXPECT_EQ(OtherFloatList1[1], 791.0f);
    EXPECT_EQ(OtherFloatList1.back(), 105.0f);
    EXPECT_EQ(OtherFloatList2[0], -18.0f);
    EXPECT_FLOAT_EQ(TwoPiLanes[3], static_cast<float>(2.0 * std::numbers::pi));
}

TEST(TablesUnbuilt, TextConstants)
{
    EXPECT_EQ(CharacterSetText.size(), 74u);
    EXPECT_EQ(PunctuationText.size(), 13u);
    EXPECT_EQ(PunctuationText.front(), '+');
    // The last character is the quote itself, so the count of 13 includes no terminating zero.
    EXPECT_EQ(PunctuationText.back(), '"');
    EXPECT_EQ(PunctuationText[11], '\\');
}
} // namespace
} // namespace Talvesk::dsp::tables::unbuilt
