/*
 * Tests the distortion at two levels. The first tests call the curves, their antiderivatives and
 * the compensation tables directly; the later ones render a whole MultiDist through an EffectBench
 * and use those same functions, or simple gain arithmetic, as the reference. Constant input is
 * used where an exact output can be predicted, and noise where the output only has to be healthy
 * or two channels are compared. Results are read late in the constant renders, after any start-up
 * has died away.
 */
#include "processorsdk/tools/dsp/effects/MultiDist.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;
namespace mc = MultiDistCurves;

// Sample rate for the renders here; at this rate 960 samples last 20 ms and 4800 last 100 ms.
constexpr float kRate = 48000.0f;

// Plain shaping: no drive, no compensation, no oversampling, no anti-aliasing.
void MakePlain(MultiDist& ioDist, uint32_t inType, bool inAntiAlias, bool inOversample)
{
    // With the identity map a position in the list equals the curve number, so inType selects that
    // curve directly. The map goes in before the type because it also decides how many values
    // kDistType has.
    std::vector<uint32_t> identity(16);
    for (uint32_t t = 0; t < 16; ++t)
        identity[t] = t;
    ioDist.SetTypeMap(identity);
    // The drive parameter is not touched here and stays at the module's default; tests that need
    // drive set it after this call.
    ioDist.SetParamValue(MultiDist::kDistType, static_cast<float>(inType));
    ioDist.SetParamValue(MultiDist::kAutoComp, 0.0f);
    ioDist.SetParamValue(MultiDist::kConfAntiAl, inAntiAlias ? 1.0f : 0.0f);
    ioDist.SetParamValue(MultiDist::kConfUpsamp, inOversample ? 1.0f : 0.0f);
}

struct CurvePoint
{
    uint32_t type;
    float x;
    float y;
};

TEST(FxDistMultiDistCurves, ValuesOfEveryType)
{
    // Points are chosen at corners, plateaus and jumps. Type 2 doubles and clips: 0.25 gives 0.5
    // and 0.75 gives 1. Type 4 is not symmetric: -0.25 already gives -1, while 3 gives about
    // 0.905. Type 8 has a dead zone, so 0.02 gives 0. Type 15 jumps from 0.8 at 0.2 to -1 at 0.25.
    const CurvePoint cases[] = {
        {0, 0.0f, 0.0f},          {0, 1e6f, 1.19824f},     {0, -1e6f, -1.19824f},
        {1, 0.25f, 0.5f},         {1, 0.5f, 0.91666667f},  {1, -2.0f, -1.0f},
        {2, 0.25f, 0.5f},         {2, 0.75f, 1.0f},        {2, -0.75f, -1.0f},
        {3, 0.0f, 0.0f},          {3, 1.0f, 1.0f},         {3, -3.0f, -1.0f},
        {4, -2.0f, -0.5821325f},  {4, -0.25f, -1.0f},      {4, 0.05f, 0.27096572f},
        {4, 0.718663f, 1.0f},     {4, 3.0f, 0.9052924f},   {5, -1.0f, -1.0f},
        {5, -0.125f, -0.5f},      {5, 0.3f, 0.4f},         {5, 0.7f, 1.0f},
        {6, 0.5625f, 0.9375f},    {6, 0.1125f, 0.1875f},   {6, -2.0f, -1.0f},
        {7, 0.25f, 1.0f},         {7, 0.5f, 0.0f},         {7, -0.25f, -1.0f},
        {7, -0.5f, 0.0f},         {8, 0.02f, 0.0f},        {8, 0.5f, 0.5f},
        {8, 0.98f, 1.0f},         {8, -0.5f, -0.5f},       {9, 0.125f, 0.25f},
        {9, 0.25f, 0.0f},         {9, 1.5f, 1.0f},         {10, 0.5444617f, 1.0f},
        {10, 0.079563186f, 0.49246988f}, {11, 0.15f, 0.25f}, {11, 0.3f, 0.475f},
        {11, -0.7f, -1.0f},       {12, 0.1f, 0.2f},        {12, 0.25f, 0.25f},
        {12, 0.3f, 0.45f},        {13, 0.25f, 1.0f},       {13, 0.5f, 0.0f},
        {13, 0.75f, -1.0f},       {13, 0.8f, -1.0f},       {13, -0.25f, -1.0f},
        {14, 0.25f, 1.0f},        {14, 0.8f, -1.0f},       {14, 0.125f, 0.70710678f},
        {15, 0.0f, 0.0f},         {15, 0.2f, 0.8f},        {15, 0.25f, -1.0f},
    };
    for (const CurvePoint& c : cases)
        EXPECT_NEAR(mc::Shape(c.type, c.x), c.y, 2e-4f) << "type " << c.type << " x " << c.x;
    // Outside the curves the signal is left alone.
    EXPECT_EQ(mc::Shape(16, 0.3f), 0.3f);
}

TEST(FxDistMultiDistCurves, AntiderivativesAreContinuousAndDifferentiateToTheCurve)
{
    // Each antiderivative is walked from -3 to 3 in small steps and checked twice: it must not
    // jump, even where its curve does, and its slope must reproduce the curve.
    for (uint32_t type = 0; type < mc::kNumTypes; ++type)
    {
        double worstJump = 0.0;
        uint32_t slopeMismatches = 0;
        uint32_t slopeChecks = 0;
        constexpr double kStep = 1e-4;
        for (double x = -3.0; x < 3.0; x += kStep)
        {
            const double a = mc::Antiderivative(type, static_cast<float>(x));
            const double b = mc::Antiderivative(type, static_cast<float>(x + kStep));
            worstJump = std::max(worstJump, std::fabs(b - a));
            // Where the curve is smooth across the step, the difference quotient is the curve.
            const float f0 = mc::Shape(type, static_cast<float>(x));
            const float f1 = mc::Shape(type, static_cast<float>(x + kStep));
            // Steps across a jump of the curve are left out, since no single slope describes them.
            // The limit still admits any slope below about 10.
            if (std::fabs(f1 - f0) < 1e-3f)
            {
                ++slopeChecks;
                // The divisor is the distance between the rounded floats that were really passed
                // in. Near 3 that rounding can shift the step by about 0.2 percent, which is as
                // large as the tolerance below.
                const double q = (b - a) / (static_cast<double>(static_cast<float>(x + kStep)) -
                                            static_cast<double>(static_cast<float>(x)));
                // The quotient is the mean of the curve over the step, so it is compared with the
                // average of both ends.
                if (std::fabs(q - 0.5 * static_cast<double>(f0 + f1)) > 2e-3)
                    ++slopeMismatches;
            }
        }
        // |f| <= ~1.2, so a continuous F moves at most ~1.2 steps per step.
        EXPECT_LT(worstJump, 2e-4) << "type " << type;
        // Makes sure that enough smooth steps were found for the mismatch ratio to mean something.
        EXPECT_GT(slopeChecks, 1000u);
        EXPECT_LT(slopeMismatches, slopeChecks / 200u) << "type " << type;
    }
}

TEST(FxDistMultiDistCurves, FoldAntiderivativeStaysContinuousUpToItsTableLimit)
{
    // Type 7 folds the signal and stays within -1 to 1, so a step of 0.01 can move its
    // antiderivative by at most 0.01. The remaining 0.002 leaves room for rounding at these large
    // inputs.
    for (const float x : {60.0f, 124.5f, -60.0f, -124.5f})
    {
        const double a = mc::Antiderivative(7, x);
        const double b = mc::Antiderivative(7, x + 0.01f);
        EXPECT_LT(std::fabs(b - a), 0.012) << x;
    }
}

TEST(FxDistMultiDistCompensation, TablesKeepAnchorsPlateauAndLowLevelSlope)
{
    struct Anchor
    {
        uint32_t type;
        float level;
        float db;
    };
    // Each anchor gives a curve, a level in dB and the compensation in dB expected there. The
    // value of type 2 at 0 dB comes back in the automatic compensation test below.
    const Anchor anchors[] = {{0, -60.0f, 48.14f}, {2, 0.0f, -5.63f},  {8, -24.0f, 13.37f},
                              {7, 12.0f, -12.47f}, {15, 63.0f, -13.65f}, {12, -6.0f, 0.87f}};
    for (const Anchor& a : anchors)
        EXPECT_NEAR(mc::CompensationDb(a.type, a.level), a.db, 1e-4f);
    for (uint32_t type = 0; type < mc::kNumTypes; ++type)
    {
        const auto& table = mc::CompensationTable(type);
        // Entries 40 and 41 are the last two; their equality forms the plateau, so holding the
        // last value beyond the table adds no kink.
        EXPECT_EQ(table[40], table[41]) << type;
        // Type 8 maps small input to 0, so it has no linear region at low levels and its
        // compensation does not follow this slope.
        if (type != 8)
        {
            // Where a curve is linear, its output follows the input dB for dB, so the compensation
            // drops by about 3 dB from one point to the next.
            for (uint32_t i = 0; i < 8; ++i)
                EXPECT_NEAR(table[i] - table[i + 1], 3.0f, 0.5f) << type << " point " << i;
        }
        // Smooth: no step larger than the anchors' own steepest one.
        for (uint32_t i = 0; i + 1 < table.size(); ++i)
            EXPECT_LT(std::fabs(table[i + 1] - table[i]), 3.6f) << type << " point " << i;
    }
}

TEST(FxDistMultiDistCompensation, LevelsOutsideTheTableReadItsEnds)
{
    for (uint32_t type = 0; type < mc::kNumTypes; ++type)
    {
        const auto& table = mc::CompensationTable(type);
        EXPECT_EQ(mc::CompensationDb(type, 120.0f), table[41]);
        EXPECT_EQ(mc::CompensationDb(type, -200.0f), table[0]);
        // A NaN level must still give a valid index; it reads the first entry.
        EXPECT_EQ(mc::CompensationDb(type, std::nanf("")), table[0]);
    }
    // An unknown type gets 0 dB, a gain of 1, which fits Shape leaving the signal alone for the
    // same number.
    EXPECT_EQ(mc::CompensationDb(16, 0.0f), 0.0f);
}

TEST(FxDistMultiDist, AntiAliasingGivesTheCurveForConstantInput)
{
    for (uint32_t type = 0; type < mc::kNumTypes; ++type)
    {
        for (const float level : {0.1f, 0.3f, -0.45f, 0.8f})
        {
            // A new module for each case, so no filter or anti-aliasing state carries over from
            // the previous curve.
            MultiDist dist("MultiDist");
            MakePlain(dist, type, true, false);
            tb::EffectBench bench({.sampleRate = kRate});
            bench.Initialize(dist);
            // With constant input two neighbouring samples are equal, so a difference quotient of
            // the antiderivative would be 0 / 0. The module has to return the curve's own value
            // there.
            const std::vector<float> dc(960, level);
            const auto out = bench.Render(dist, {tb::InputChannel::Audio(dc),
                                                 tb::InputChannel::Audio(dc)});
            EXPECT_NEAR(out.Channel(0)[900], mc::Shape(type, level), 1e-4f)
                << "type " << type << " level " << level;
        }
    }
}

TEST(FxDistMultiDist, DriveAndOversamplingKeepTheLinearRegionGain)
{
    // Type 2 doubles small signals; the 2x path (interpolator and decimator) must have unity DC
    // gain around it, and the drive adds its dB.
    struct Case
    {
        bool oversample;
        float driveDb;
    };
    // The cases add one thing at a time: plain shaping, then oversampling, then drive on top of
    // it.
    for (const Case c : {Case{false, 0.0f}, Case{true, 0.0f}, Case{true, 6.0f}})
    {
        MultiDist dist("MultiDist");
        MakePlain(dist, 2, false, c.oversample);
        dist.SetParamValue(MultiDist::kDrive, c.driveDb);
        tb::EffectBench bench({.sampleRate = kRate});
        bench.Initialize(dist);
        // The input stays in the linear part of type 2 even with drive: 0.05 at +6 dB is about
        // 0.1, far below the 0.5 where it clips.
        const std::vector<float> dc(4800, 0.05f);
        const auto out =
            bench.Render(dist, {tb::InputChannel::Audio(dc), tb::InputChannel::Audio(dc)});
        // Twice 0.05 is 0.1, and 6 dB more gives about 0.1995.
        const float expected = 0.1f * std::pow(10.0f, c.driveDb / 20.0f);
        EXPECT_NEAR(out.Channel(0)[4700], expected, 1e-3f * expected + 1e-5f);
    }
}

TEST(FxDistMultiDist, AutoCompensationAtZeroDriveOnHardClip)
{
    MultiDist dist("MultiDist");
    MakePlain(dist, 2, false, false);
    dist.SetParamValue(MultiDist::kAutoComp, 1.0f);
    tb::EffectBench bench({.sampleRate = kRate});
    bench.Initialize(dist);
    const std::vector<float> dc(960, 0.1f);
    const auto out = bench.Render(dist, {tb::InputChannel::Audio(dc), tb::InputChannel::Audio(dc)});
    // Without compensation 0.1 would come out as 0.2, so dividing by 0.2 leaves just the
    // compensation gain. It equals the type 2 anchor at 0 dB: the table is read at the drive, not
    // at the level of the signal.
    EXPECT_NEAR(tb::ToDb(static_cast<double>(out.Channel(0)[900]) / 0.2), -5.63, 0.01);
}

TEST(FxDistMultiDist, StagingBeyondTheTableKeepsACompensationFromItsLastPoint)
{
    MultiDist dist("MultiDist");
    MakePlain(dist, 2, false, false);
    dist.SetParamValue(MultiDist::kAutoComp, 1.0f);
    // Drive and input staging of 60 dB each push the level past the end of the table, so the last
    // entry has to hold.
    dist.SetParamValue(MultiDist::kDrive, 60.0f);
    dist.SetParamValue(MultiDist::kConfGainStagingIn, 60.0f);
    tb::EffectBench bench({.sampleRate = kRate});
    bench.Initialize(dist);
    const auto noise = tb::Noise(9600);
    const auto out =
        bench.Render(dist, {tb::InputChannel::Audio(noise), tb::InputChannel::Audio(noise)});
    EXPECT_TRUE(tb::IsHealthy(out.Channel(0)));
    // GetLastCompensation returns a linear gain, hence the conversion of the table's dB value.
    EXPECT_NEAR(dist.GetLastCompensation(),
                std::pow(10.0f, mc::CompensationTable(2)[41] / 20.0f), 1e-4f);
}

TEST(FxDistMultiDist, TypeMapAddressesPositionsAndNeverLeavesIt)
{
    MultiDist dist("MultiDist");
    // Unset map: positions are curve numbers, the top one included.
    dist.SetParamValue(MultiDist::kDistType, 15.0f);
    tb::EffectBench bench({.sampleRate = kRate});
    bench.Initialize(dist);
    const auto noise = tb::Noise(960);
    auto out = bench.Render(dist, {tb::InputChannel::Audio(noise), tb::InputChannel::Audio(noise)});
    EXPECT_TRUE(tb::IsHealthy(out.Channel(0)));
    // The current type is read after a render, as the module settles on it while processing.
    EXPECT_EQ(dist.GetCurrentType(), 15u);

    std::vector<uint32_t> thirteen;
    for (uint32_t t = 0; t < 13; ++t)
        thirteen.push_back(t);
    dist.SetTypeMap(thirteen);
    EXPECT_EQ(dist.GetParam(MultiDist::kDistType).GetValueCount(), 13.0f);
    // This is the reverse of the map: it is indexed by curve number and gives the position in the
    // list, or -1 for a curve that is not in it, such as 13 here.
    EXPECT_EQ(dist.GetAlgorithmPositions()[12], 12);
    EXPECT_EQ(dist.GetAlgorithmPositions()[13], -1);

    // A map with foreign entries keeps only curves; a plain value past the map reads its end.
    dist.SetAlgorithmList({9, 40, 3});
    // 40 is not a curve number and is dropped, which leaves 9 and 3.
    EXPECT_EQ(dist.GetAlgorithmList().size(), 2u);
    // Position 7 lies past the two remaining entries, so the last one, curve 3, is used.
    dist.SetParamValue(MultiDist::kDistType, 7.0f);
    out = bench.Render(dist, {tb::InputChannel::Audio(noise), tb::InputChannel::Audio(noise)});
    EXPECT_EQ(dist.GetCurrentType(), 3u);
    EXPECT_TRUE(tb::IsHealthy(out.Channel(0)));
}

TEST(FxDistMultiDist, FeedbackSendCarriesTheSignalBeforeOutputGain)
{
    MultiDist dist("MultiDist");
    MakePlain(dist, 0, false, false);
    dist.SetParamValue(MultiDist::kConfFeedbackOn, 1.0f);
    dist.SetParamValue(MultiDist::kOutputGain, -6.0f);
    tb::EffectBench bench({.sampleRate = kRate});
    bench.Initialize(dist);
    const auto noise = tb::Noise(4800);
    // Outputs 2 and 3 carry the feedback send next to the main pair, so four outputs are
    // requested. The three inputs after the stereo pair are passed as absent and must not be
    // needed.
    const auto out = bench.Render(
        dist, {tb::InputChannel::Audio(noise), tb::InputChannel::Audio(noise),
               tb::InputChannel::Absent(), tb::InputChannel::Absent(), tb::InputChannel::Absent()},
        {.numOutputs = 4});
    const float gain = std::pow(10.0f, -6.0f / 20.0f);
    // Scaling the send by the output gain of -6 dB, about 0.501, must give the main output, which
    // shows that the send is taken before that gain.
    for (size_t i = 0; i < 4800; i += 97)
        EXPECT_NEAR(out.Channel(0)[i], out.Channel(2)[i] * gain, 1e-5f);
}

TEST(FxDistMultiDist, FeedbackWithoutSendOutputsAndMonoWriteOnlyWhatExists)
{
    for (const bool stereo : {true, false})
    {
        MultiDist dist("MultiDist");
        dist.SetParamValue(MultiDist::kConfFeedbackOn, 1.0f);
        dist.SetParamValue(MultiDist::kStereo, stereo ? 1.0f : 0.0f);
        tb::EffectBench bench({.sampleRate = kRate});
        bench.Initialize(dist);
        const auto noise = tb::Noise(4800);
        // Feedback is on, but both send outputs are null, so the module has to check each pointer
        // before writing to it.
        const auto out = bench.Render(
            dist, {tb::InputChannel::Audio(noise), tb::InputChannel::Audio(noise)},
            {.numOutputs = 4, .nullOutputs = {2, 3}});
        // Output 1 is written even in mono (the bench pre-fills outputs with NaN).
        EXPECT_TRUE(tb::IsHealthy(out.Channel(0)));
        EXPECT_TRUE(tb::IsHealthy(out.Channel(1)));
        if (!stereo)
        {
            // In mono the second output must be an exact copy of the first, so the allowed
            // difference is zero.
            EXPECT_EQ(tb::MaxDifference(out.Channel(0), out.Channel(1)), 0.0);
        }
    }
}
} // namespace
} // namespace Talvesk::dsp
