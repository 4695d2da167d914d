// The synced rulers' musical scale: tick levels per resolution, the levels that get lines and
// labels at a width, the labels, and the resolution a parameter index selects.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/SyncedRulerScale.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace S = SyncedRulerScale;

TEST(SyncedRulerScaleTest, TicksHaveTheLevelOfTheirPlaceInTheBar)
{
    struct Case
    {
        int32_t mResolution;
        std::vector<int32_t> mLevels; // ticks 0 .. r, the next bar's first tick included
    };
    const Case cases[] = {
        {4, {0, 1, 1, 1, 0}},
        // Integer ticks per beat: 6 / 4 = 1, so every tick of a triplet bar counts as a beat.
        {6, {0, 1, 1, 1, 1, 1, 0}},
        {8, {0, 2, 1, 2, 1, 2, 1, 2, 0}},
        {12, {0, 3, 3, 1, 3, 3, 1, 3, 3, 1, 3, 3, 0}},
        {16, {0, 3, 3, 3, 1, 3, 3, 3, 1, 3, 3, 3, 1, 3, 3, 3, 0}},
        {24, {0, 4, 3, 4, 3, 4, 1, 4, 3, 4, 3, 4, 1, 4, 3, 4, 3, 4, 1, 4, 3, 4, 3, 4, 0}},
        {32, {0, 4, 3, 4, 3, 4, 3, 4, 1, 4, 3, 4, 3, 4, 3, 4, 1, 4, 3, 4, 3, 4, 3, 4, 1, 4, 3, 4, 3, 4, 3, 4, 0}},
        // Resolutions a description may give that have no sub-beat rule: never a division by 0.
        {2, {0, 1, 0}},
        {10, {0, 3, 1, 3, 1, 3, 1, 3, 1, 3, 0}},
    };
    for (const Case& c : cases)
        for (size_t tick = 0; tick < c.mLevels.size(); ++tick)
            EXPECT_EQ(S::TickLevel(static_cast<int64_t>(tick), c.mResolution), c.mLevels[tick])
                << "r " << c.mResolution << " tick " << tick;
    EXPECT_EQ(S::TickLevel(5, 0), 0);
    EXPECT_EQ(S::TickLevel(5, -4), 0);
}

TEST(SyncedRulerScaleTest, LinesAndLabelsNeedRoomAtTheWidth)
{
    using Levels = S::Levels;
    // 4 bars of sixteenths: 16 beats x 30 = 480 pixels against 70 % of the width.
    EXPECT_EQ(S::TickLines(16, 64, 400), (Levels{true, false, false, false, false}));
    EXPECT_EQ(S::TickLines(16, 64, 2000), (Levels{true, true, false, false, false}));
    // 64 x 30 = 1920 <= 0.7 x 2743.
    EXPECT_EQ(S::TickLines(16, 64, 2743), (Levels{true, true, false, true, false}));
    EXPECT_EQ(S::TickLines(16, 64, 2742), (Levels{true, true, false, false, false}));
    // Eighths: all 16 ticks x 30 = 480 <= 0.7 x 686.
    EXPECT_EQ(S::TickLines(8, 16, 686), (Levels{true, true, true, false, false}));
    EXPECT_EQ(S::TickLines(8, 16, 685), (Levels{true, true, false, false, false}));
    // Thirty-seconds: 64 ticks count as 32 sixteenths; all 64 need 1920.
    EXPECT_EQ(S::TickLines(32, 64, 1372), (Levels{true, true, false, true, false}));
    EXPECT_EQ(S::TickLines(32, 64, 2743), (Levels{true, true, false, true, true}));

    // Labels: "XX.X" 20 pixels wide, "X.X.X" 25; 2 bars of sixteenths.
    EXPECT_EQ(S::TickLabels(16, 32, 32, 40, 20, 25), (Levels{false, false, false, false, false}));
    EXPECT_EQ(S::TickLabels(16, 32, 32, 48, 20, 25), (Levels{true, false, false, false, false}));
    // 8 beats x 20 = 160 <= 0.3 x 534; 32 sixteenths x 25 = 800 <= 0.3 x 2667.
    EXPECT_EQ(S::TickLabels(16, 32, 32, 534, 20, 25), (Levels{true, true, false, false, false}));
    EXPECT_EQ(S::TickLabels(16, 32, 32, 2667, 20, 25), (Levels{true, true, false, true, false}));
    EXPECT_EQ(S::TickLabels(8, 16, 16, 1067, 20, 25), (Levels{true, true, true, false, false}));
    EXPECT_EQ(S::TickLabels(0, 16, 16, 1067, 20, 25), (Levels{}));
}

TEST(SyncedRulerScaleTest, LabelsNameBarBeatAndSubdivision)
{
    struct Case
    {
        int64_t mTick;
        int32_t mResolution;
        std::optional<std::string> mLabel;
    };
    const Case cases[] = {
        {0, 4, "1"},      {5, 4, "2.2"},    {5, 8, std::nullopt}, {6, 8, "1.4"},  {0, 6, "1"},
        {7, 6, std::nullopt}, {22, 16, "2.2.3"}, {4, 16, "1.2"}, {7, 12, "1.3.2"}, {3, 32, std::nullopt},
        {10, 32, "1.2.2"}, {8, 32, "1.2"},  {12, 24, "1.3"}, {14, 24, "1.3.2"}, {5, 10, std::nullopt},
        {-1, 16, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S::TickLabel(c.mTick, c.mResolution), c.mLabel) << c.mTick << " at " << c.mResolution;
}

TEST(SyncedRulerScaleTest, TheParameterIndexSelectsAResolutionKeptToTheTable)
{
    const std::vector<int32_t> expected = {32, 24, 16, 12, 8, 6, 4};
    for (size_t index = 0; index < expected.size(); ++index)
        EXPECT_EQ(S::ResolutionForIndex(static_cast<double>(index)), expected[index]);
    EXPECT_EQ(S::ResolutionForIndex(-1.0), 32);
    EXPECT_EQ(S::ResolutionForIndex(7.0), 4);
    EXPECT_EQ(S::ResolutionForIndex(1e300), 4);
    EXPECT_EQ(S::ResolutionForIndex(std::nan("")), 32);
    EXPECT_EQ(S::ResolutionForIndex(std::numeric_limits<double>::infinity()), 32);
    // "length" 64 thirty-seconds: two bars at every resolution.
    EXPECT_EQ(S::TickCount(8, 64), 16);
    EXPECT_EQ(S::TickCount(32, 64), 64);
    EXPECT_EQ(S::TickCount(6, 64), 12);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
