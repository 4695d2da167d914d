// The envelope time curves map the normalised knob range onto their points in seconds.
#include "processorsdk/tools/dsp/tables/EnvelopeTimeCurves.h"

#include <gtest/gtest.h>

namespace Talvesk::dsp::tables
{
namespace
{
TEST(TablesEnvelopeTimes, AttackCurveHitsItsPointsAndInterpolates)
{
    EXPECT_FLOAT_EQ(AttackTimeTable.Map(0.0f), 0.00133014168f);
    EXPECT_FLOAT_EQ(AttackTimeTable.Map(0.5f), 0.356663555f);
    EXPECT_FLOAT_EQ(AttackTimeTable.Map(1.0f), 35.1031075f);
    // With points 1/8 apart, 1/16 lies halfway between the first two, so linear interpolation
    // gives their mean, about 0.00336 seconds.
    EXPECT_FLOAT_EQ(AttackTimeTable.Map(1.0f / 16.0f), (0.00133014168f + 0.00539087411f) / 2.0f);
    EXPECT_FLOAT_EQ(AttackTimeTable.GetMinValue(), 0.00133014168f);
    EXPECT_FLOAT_EQ(AttackTimeTable.GetMaxValue(), 35.1031075f);
}

TEST(TablesEnvelopeTimes, DecayCurveHitsItsPoints)
{
    EXPECT_FLOAT_EQ(DecayTimeTable.Map(0.0f), 0.00937500037f);
    // 7/8 falls on a point of its own; the last eighth of the range alone adds over 100 seconds.
    EXPECT_FLOAT_EQ(DecayTimeTable.Map(7.0f / 8.0f), 54.6875f);
    EXPECT_FLOAT_EQ(DecayTimeTable.Map(1.0f), 158.854172f);
    EXPECT_FLOAT_EQ(DecayTimeTable.GetMinValue(), 0.00937500037f);
    EXPECT_FLOAT_EQ(DecayTimeTable.GetMaxValue(), 158.854172f);
}

TEST(TablesEnvelopeTimes, CurvesRiseAndInvert)
{
    for (const MappingTools::TablePotardMapping* curve : {&AttackTimeTable, &DecayTimeTable})
    {
        float previous = curve->Map(0.0f);
        // Steps of 1/64 test inside the segments as well as on the points. The rise has to be
        // strict: on a level stretch several knob positions would share one time, and Unmap could
        // not recover x.
        for (int i = 1; i <= 64; ++i)
        {
            const float x = static_cast<float>(i) / 64.0f;
            const float seconds = curve->Map(x);
            EXPECT_GT(seconds, previous) << x;
            // The tolerance is in knob range, not in seconds, so it is equally strict at both ends
            // of the curve.
            EXPECT_NEAR(curve->Unmap(seconds), x, 1e-5f) << x;
            previous = seconds;
        }
    }
}
} // namespace
} // namespace Talvesk::dsp::tables
