// Every curve kind against a double-precision reference of its formula, its range ends, its
// inverse and the behaviour the curves promise at their edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/math/mapping/TablePotardMapping.h"
#include "basictools/tests/math/mapping/MappingTestSupport.h"

namespace Talvesk::MappingTools
{
namespace
{
using Reference = std::function<double(double)>;

// Straight-line interpolation between evenly spaced points, in double precision. It needs at least
// two points and a position from 0 to 1, because a negative product could not be converted to an
// index.
double Interpolate(const std::vector<double>& inPoints, double inX)
{
    const double u = inX * static_cast<double>(inPoints.size() - 1);
    // The limit keeps i + 1 inside the points at position 1. For {0, 1, 4} the product is 2, so i
    // becomes 1 and f becomes 1, which gives exactly 4. At 0.75 the product is 1.5, and halfway
    // between 1 and 4 lies 2.5.
    const std::size_t i = std::min(static_cast<std::size_t>(u), inPoints.size() - 2);
    const double f = u - static_cast<double>(i);
    return (1.0 - f) * inPoints[i] + f * inPoints[i + 1];
}

// Twenty-one points, so neighbours lie 0.05 of the travel apart. The values are held here
// separately from the curve's own table, so a changed entry on either side shows up as a mismatch.
const std::vector<double> kEnvelopePoints = {
    0,          0.00027507564, 0.0010502888, 0.0021755984, 0.0035509765, 0.005501513, 0.008077221,
    0.01192828, 0.017554827,   0.025682062,  0.037835404,  0.049538624,  0.07797144,  0.09225037,
    0.1501913,  0.19727924,    0.29808196,   0.37982947,   0.5333717,    0.6857886,   1};
// Ten points, one every ninth of the travel.
const std::vector<double> kMixerPoints = {
    0,          0.0014065391, 0.0041949414, 0.008587291, 0.019222703,
    0.03842073, 0.09179519,   0.28584823,   0.55262184,  1};
// Floats here, because the same list builds the curve and, widened to double, its reference. Both
// therefore start from identical values.
const std::vector<float> kAttackTimes = {0.0013301417f, 0.0053908741f, 0.021843525f,
                                         0.08842808f,   0.35666355f,   1.4175709f,
                                         5.3268232f,    16.666443f,    35.103107f};

// Computes (e^(kx) - 1) / (e^k - 1). expm1 avoids the digits lost by subtracting 1 from a value
// near 1. The rate must not be 0, which would divide 0 by 0. Rate 3 at position 0.5 gives 3.4817 /
// 19.0855, about 0.182.
double ExpReference(double inK, double inX)
{
    return std::expm1(inK * inX) / std::expm1(inK);
}

// One curve with everything the shared tests need to judge it. The end values are stored in order
// of position, not of size, so a falling curve has the larger one first.
struct CurveCase
{
    std::string mName;
    // A factory instead of a finished curve, so each test builds its own when it runs.
    std::function<std::shared_ptr<IPotardMapping>()> mMake;
    Reference mReference;
    double mMapAtZero;
    double mMapAtOne;
    // The answer expected from HasOwnRange: true in the list for the harmonic, semitone and table
    // curves, whose values are not scaled to 0..1.
    bool mOwnRange;
    // Relative tolerance of Map against the reference.
    double mTolerance = 2e-6;
};

// Prints the readable name, because the case holds std::function members that have no useful
// printed form.
void PrintTo(const CurveCase& inCase, std::ostream* outStream)
{
    *outStream << inCase.mName;
}

std::shared_ptr<IPotardMapping> Built(PotardMappingType inType, float inA, float inB)
{
    // Keep the variant alive with the curve pointer.
    auto theVariant =
        std::make_shared<PotardMappingVariant>(PotardMappingUtils::CreateMapping(inType, inA, inB));
    // The aliasing constructor shares ownership of the variant but points at the curve, so the
    // variant lives as long as any copy of the result. The const_cast only fits the pointer to the
    // return type, which table curves share.
    return std::shared_ptr<IPotardMapping>(theVariant,
                                           const_cast<IPotardMapping*>(theVariant->Get()));
}

// The reference formulas are written out independently of the curves. The VU meter curve is
// missing because its values stay at 1 from position 0.95 on, so Unmap could not give those
// positions back; it has its own test.
std::vector<CurveCase> AllCurves()
{
    const double potA = 4.4294891;
    // About 1 / (e^4.4294891 - 1), rounded. The PotA case multiplies by this constant instead of
    // dividing, and it gets the wider tolerance 2e-5.
    const double potAScale = 0.012064393;
    return {
        {"linear", [] { return Built(1, 0, 0); }, [](double x) { return x; }, 0, 1, false},
        {"reverse", [] { return Built(13, 0, 0); }, [](double x) { return 1 - x; }, 1, 0, false},
        {"polynomial 2.5", [] { return Built(2, 2.5f, 0); },
         [](double x) { return std::pow(x, 2.5); }, 0, 1, false},
        {"polynomial 0.5", [] { return Built(2, 0.5f, 0); },
         [](double x) { return std::pow(x, 0.5); }, 0, 1, false},
        {"inverse polynomial 3", [] { return Built(3, 3.f, 0); },
         [](double x) { return 1 - std::pow(1 - x, 3.0); }, 0, 1, false},
        {"exponential 3", [] { return Built(4, 3.f, 0); },
         [](double x) { return ExpReference(3, x); }, 0, 1, false},
        {"exponential 12.4", [] { return Built(4, 12.4f, 0); },
         [](double x) { return ExpReference(12.4, x); }, 0, 1, false},
        {"exponential -3", [] { return Built(4, -3.f, 0); },
         [](double x) { return ExpReference(-3, x); }, 0, 1, false},
        {"bipolar exponential 4", [] { return Built(5, 4.f, 0); },
         [](double x)
         {
             // Moves the position to an axis from -1 to 1 and bends both halves alike. For 0.75, t
             // is 0.5, the rate-4 curve gives 0.1192 and the result is 0.5596. At the centre the
             // magnitude is 0, so the sign chosen there has no effect.
             const double t = 2 * x - 1;
             return 0.5 * (1 + (t > 0 ? 1 : -1) * ExpReference(4, std::fabs(t)));
         },
         0, 1, false},
        {"bipolar polynomial 3", [] { return Built(6, 3.f, 0); },
         [](double x)
         {
             // The same symmetry with a power: 0.75 gives t = 0.5, its cube 0.125, and a result of
             // 0.5625.
             const double t = 2 * x - 1;
             return 0.5 * ((t > 0 ? 1 : -1) * std::pow(std::fabs(t), 3.0) + 1);
         },
         0, 1, false},
        {"variable centre 2, 0.3", [] { return Built(7, 2.f, 0.3f); },
         [](double x)
         {
             // Each side of the centre is scaled to its own 0..1 range before bending. At 0.65 the
             // upper side is half travelled, giving 0.75 * 0.7 + 0.3 = 0.825. At 0.15 the lower
             // side gives 0.25 * 0.3 = 0.075.
             const double c = 0.3;
             return x > c ? (1 - std::pow(1 - (x - c) / (1 - c), 2.0)) * (1 - c) + c
                          : std::pow(x / c, 2.0) * c;
         },
         0, 1, false},
        {"PotA", [] { return Built(8, 7.f, 7.f); },
         [=](double x) { return std::expm1(potA * x) * potAScale; }, 0, 1, false, 2e-5},
        {"envelope time", [] { return Built(9, 0, 0); },
         [](double x) { return Interpolate(kEnvelopePoints, x); }, 0, 1, false},
        {"mixer time", [] { return Built(10, 0, 0); },
         [](double x) { return Interpolate(kMixerPoints, x); }, 0, 1, false},
        {"harmonic 4", [] { return Built(12, 4.f, 0); },
         [](double x) { return x < 0.5 ? 1 / (2 * x * (1 - 4.0) + 4.0) : (2 * x - 1) * 3 + 1; },
         0.25, 4, true},
        {"harmonic 0.25", [] { return Built(12, 0.25f, 0); },
         [](double x)
         { return x < 0.5 ? 1 / (2 * x * 0.75 + 0.25) : (2 * x - 1) * (0.25 - 1) + 1; },
         4, 0.25, true},
        {"piecewise linear 0.2", [] { return Built(14, 0.2f, 0); },
         [](double x) { return x >= 0.75 ? (x - 0.75) * 4 * 0.8 + 0.2 : x / 0.75 * 0.2; }, 0, 1,
         false},
        {"reciprocal 2..8", [] { return Built(15, 2.f, 8.f); },
         [](double x) { return (1 / ((0.5 - 0.125) * x + 0.125) - 2) / 6; }, 1, 0, false},
        {"reciprocal -5..-2", [] { return Built(15, -5.f, -2.f); },
         [](double x) { return (1 / ((-0.2 + 0.5) * x - 0.5) + 5) / 3; }, 1, 0, false},
        {"semitones 100 Hz, 13", [] { return Built(16, 100.f, 13.f); },
         [](double x) { return 100 * std::exp2(x); }, 100, 200, true},
        {"table 0, 1, 4",
         [] {
             // Table curves are constructed directly, with no variant to keep alive.
             return std::make_shared<TablePotardMapping>(std::vector<float>{0.f, 1.f, 4.f});
         },
         [](double x) {
             return Interpolate({0, 1, 4}, x);
         },
         0, 4, true},
        {"table attack times", [] { return std::make_shared<TablePotardMapping>(kAttackTimes); },
         [](double x)
         { return Interpolate(std::vector<double>(kAttackTimes.begin(), kAttackTimes.end()), x); },
         0.0013301417, 35.103107, true},
    };
}

// Needs no fixture state, as each test calls the factory of its case.
class EveryCurve : public ::testing::TestWithParam<CurveCase>
{
};

// A relative limit plus an absolute 1e-6. The absolute part is needed where the expected value is
// 0, because the relative part then vanishes and would demand an exact result.
bool Near(double inActual, double inExpected, double inRelative)
{
    return std::fabs(inActual - inExpected) <= inRelative * std::fabs(inExpected) + 1e-6;
}

TEST_P(EveryCurve, MapFollowsItsFormulaAndHitsItsRangeEnds)
{
    const CurveCase& c = GetParam();
    const auto curve = c.mMake();
    // The end tolerances grow with the size of the end value, as the attack-time table reaches 35
    // while most curves stop at 1.
    EXPECT_NEAR(curve->Map(0.f), c.mMapAtZero, 1e-6 * std::fabs(c.mMapAtZero) + 1e-6);
    EXPECT_NEAR(curve->Map(1.f), c.mMapAtOne, 1e-6 * std::fabs(c.mMapAtOne) + 1e-6);
    EXPECT_EQ(curve->HasOwnRange(), c.mOwnRange);
    for (int k = 0; k <= 256; ++k)
    {
        // Multiples of 1/256 are exact in a float, so the curve and the double-precision reference
        // receive the same position.
        const float x = static_cast<float>(k) / 256.f;
        const double expected = c.mReference(x);
        EXPECT_TRUE(Near(curve->Map(x), expected, c.mTolerance))
            << "x=" << x << " map=" << curve->Map(x) << " expected=" << expected;
    }
}

TEST_P(EveryCurve, UnmapInvertsMapOverTheWholeTravel)
{
    const CurveCase& c = GetParam();
    const auto curve = c.mMake();
    // The ends are checked with a tighter, fixed tolerance before the sweep, whose own limit may
    // widen up to 0.05.
    EXPECT_NEAR(curve->Unmap(curve->Map(0.f)), 0.f, 1e-5);
    EXPECT_NEAR(curve->Unmap(curve->Map(1.f)), 1.f, 1e-5);
    for (int k = 0; k <= 256; ++k)
    {
        const float x = static_cast<float>(k) / 256.f;
        const float y = curve->Map(x);
        // Where the curve is nearly flat a float value cannot tell neighbouring positions apart,
        // so the tolerance follows the local slope.
        const float dx = 1.f / 4096.f;
        // A central difference of the reference over 1/4096 to each side. At the ends one side is
        // cut off while the divisor stays the same, so the slope comes out at about half and the
        // tolerance there is looser. The absolute value makes it work for falling curves.
        const double slope = std::fabs(c.mReference(std::min(1.0, double(x + dx))) -
                                       c.mReference(std::max(0.0, double(x - dx)))) /
                             static_cast<double>(2 * dx);
        // The second term is the rounding error of a float value divided by the slope, which turns
        // it into an error of position. On the straight line it adds 4e-7 to 2e-5 inside the
        // travel. The lower limit on the slope prevents a division by zero where the curve is
        // flat.
        const double tolerance =
            2e-5 + 4e-7 * std::max(1.0, double(std::fabs(y))) / std::max(slope, 1e-12);
        // The cap keeps the check meaningful on nearly flat stretches, such as the start of the
        // polynomial with power 2.5, where the computed tolerance would otherwise grow without a
        // useful bound.
        EXPECT_NEAR(curve->Unmap(y), x, std::min(tolerance, 0.05)) << "x=" << x << " y=" << y;
    }
}

// Starts from evenly spaced values instead of positions, which samples steep stretches more
// densely than the sweep in the test above.
TEST_P(EveryCurve, MapOfUnmapGivesTheValueBack)
{
    const CurveCase& c = GetParam();
    const auto curve = c.mMake();
    // Falling curves such as the reverse and reciprocal ones have their larger value at position
    // 0, so the ends are sorted first.
    const double lo = std::min(c.mMapAtZero, c.mMapAtOne);
    const double hi = std::max(c.mMapAtZero, c.mMapAtOne);
    for (int k = 0; k <= 64; ++k)
    {
        const float y = static_cast<float>(lo + (hi - lo) * k / 64.0);
        // Absolute for values up to 1 and relative above: at 200 Hz the limit is 4e-3.
        EXPECT_NEAR(curve->Map(curve->Unmap(y)), y, 2e-5 * std::max(1.0, double(std::fabs(y))))
            << "y=" << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Curves, EveryCurve, ::testing::ValuesIn(AllCurves()),
                         [](const ::testing::TestParamInfo<CurveCase>& inInfo)
                         {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in a name.
                             // Each other character becomes one underscore without merging, which
                             // keeps "exponential 3" and "exponential -3" apart as exponential_3
                             // and exponential__3. The cast matters because isalnum is undefined
                             // for negative char values.
                             for (char ch : inInfo.param.mName)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// ---------------------------------------------------------------------------------------------
TEST(ExponentialCurve, RateOneAndPotA)
{
    const ExponentialPotardMapping curve(1.f);
    EXPECT_FLOAT_EQ(curve.Map(0.f), 0.f);
    EXPECT_NEAR(curve.Map(1.f), 1.f, 1e-6);
    EXPECT_NEAR(curve.Unmap(curve.Map(0.3f)), 0.3f, 1e-6);
    EXPECT_FLOAT_EQ(curve.GetShape(), 1.f);

    const auto potA = PotardMappingUtils::CreateMapping(8, 0.f, 0.f);
    // Half the travel gives (e^2.2147 - 1) * 0.012064, about 0.0984, so the middle position yields
    // roughly a tenth of the range.
    EXPECT_NEAR(potA.Get()->Map(0.5f), 0.0984f, 1e-4);
    EXPECT_FLOAT_EQ(potA.Get()->GetShape(), 4.4294891f);
}

TEST(BipolarCurve, CentreAndEnds)
{
    const BipolarExpPotardMapping exp(3.f);
    const BipolarPolynomialPotardMapping poly(2.f);
    // The casts give both elements one type, which the braced list needs in order to be deduced.
    for (const IPotardMapping* curve :
         {static_cast<const IPotardMapping*>(&exp), static_cast<const IPotardMapping*>(&poly)})
    {
        // At the centre the bent part is 0, so 0.5 has to come back whatever the rate or power.
        EXPECT_FLOAT_EQ(curve->Map(0.5f), 0.5f);
        EXPECT_NEAR(curve->Map(0.f), 0.f, 1e-6);
        EXPECT_NEAR(curve->Map(1.f), 1.f, 1e-6);
        EXPECT_FLOAT_EQ(curve->Unmap(0.5f), 0.5f);
    }
}

TEST(VariableCentreCurve, PassesThroughItsCentre)
{
    // The centre 0.3 belongs to both branches, so the check below also shows that the two halves
    // join without a step.
    const BipolarVariableCenterInvPowPotardMapping curve(3.f, 0.3f);
    EXPECT_NEAR(curve.Map(0.3f), 0.3f, 1e-6);
    EXPECT_NEAR(curve.Unmap(0.3f), 0.3f, 1e-6);
    EXPECT_FLOAT_EQ(curve.GetShape(), 3.f);
    EXPECT_FLOAT_EQ(curve.GetSecondParameter(), 0.3f);
    // Below the centre it bends like x^p (under the diagonal), above like 1 - (1 - x)^p.
    EXPECT_LT(curve.Map(0.15f), 0.15f);
    // With power 3 the lower point gives 0.125 * 0.3 = 0.0375 and this one 0.875 * 0.7 + 0.3 =
    // 0.9125.
    EXPECT_GT(curve.Map(0.65f), 0.65f);
}

TEST(EnvelopeTimeCurve, TablePointsAndOutsidePositions)
{
    const EnveloppeTimeMapping curve;
    // 0.5 times 20 segments is index 10 exactly, so the table entry must come back without
    // interpolation.
    EXPECT_FLOAT_EQ(curve.Map(0.5f), 0.037835404f);
    EXPECT_FLOAT_EQ(curve.Map(1.2f), 1.f);
    EXPECT_FLOAT_EQ(curve.Map(-0.1f), 0.f);
    // NaN has no place in the order of positions and is treated like the start of the travel, both
    // here and in Unmap.
    EXPECT_FLOAT_EQ(curve.Map(std::numeric_limits<float>::quiet_NaN()), 0.f);
    // Each table value must return its own index divided by the 20 segments, which also proves
    // that the search picks the right segment at a shared boundary.
    for (uint32_t k = 0; k < EnveloppeTimeMapping::kPointCount; ++k)
        EXPECT_NEAR(curve.Unmap(EnveloppeTimeMapping::kPoints[k]), k / 20.f, 1e-6) << k;
    EXPECT_FLOAT_EQ(curve.Unmap(2.f), 1.f);
    EXPECT_FLOAT_EQ(curve.Unmap(-2.f), 0.f);
    EXPECT_FLOAT_EQ(curve.Unmap(std::numeric_limits<float>::quiet_NaN()), 0.f);
}

TEST(MixerTimeCurve, TablePointsAndOutsidePositions)
{
    const MixerTimeMapping curve;
    for (uint32_t k = 0; k < MixerTimeMapping::kPointCount; ++k)
    {
        // Position k / 9 is not exact in a float, so the computed index may land slightly beside
        // the point. The tolerance of 1e-6 allows for that.
        EXPECT_NEAR(curve.Map(k / 9.f), MixerTimeMapping::kPoints[k], 1e-6) << k;
        EXPECT_NEAR(curve.Unmap(MixerTimeMapping::kPoints[k]), k / 9.f, 1e-6) << k;
    }
    EXPECT_FLOAT_EQ(curve.Map(-0.01f), 0.f);
    EXPECT_FLOAT_EQ(curve.Map(0.f), 0.f);
    EXPECT_FLOAT_EQ(curve.Unmap(1.f), 1.f);
    EXPECT_FLOAT_EQ(curve.Map(std::numeric_limits<float>::quiet_NaN()), 0.f);
    EXPECT_FLOAT_EQ(curve.Unmap(std::numeric_limits<float>::quiet_NaN()), 0.f);
}

TEST(VuMeterCurve, DeflectionMarksInDecibels)
{
    const VuMeterMapping curve;
    // Pairs a level with the curve position that belongs to it; a lower level lies further along
    // the travel.
    struct Mark
    {
        double mDecibels;
        float mPosition;
    };
    // Position = 1 - deflection; deflection 1 at 0 dB down to 0 at -70 dB.
    for (const Mark& mark : {Mark{0, 0.f}, Mark{-20, 0.5f}, Mark{-30, 0.7f}, Mark{-40, 0.85f},
                             Mark{-50, 0.925f}, Mark{-60, 0.95f}, Mark{-70, 1.f}})
    {
        // The curve works on level divided by -60: -20 dB becomes 1/3, -60 dB becomes 1 and -70 dB
        // becomes 1.1667.
        const float v = static_cast<float>(-mark.mDecibels / 60.0);
        EXPECT_NEAR(curve.Unmap(v), mark.mPosition, 1e-5) << mark.mDecibels << " dB";
        // Map is compared only before position 0.95. From there on it stays at 1, so the mark at
        // -70 dB with its value 1.1667 can be reached through Unmap only.
        if (mark.mPosition < 0.95f)
        {
            EXPECT_NEAR(curve.Map(mark.mPosition), v, 1e-5) << mark.mDecibels << " dB";
        }
    }
    EXPECT_FLOAT_EQ(curve.Unmap(0.f), 0.f);
    EXPECT_NEAR(curve.Unmap(1.f / 3.f), 0.5f, 1e-6);
    EXPECT_NEAR(curve.Unmap(1.f), 0.95f, 1e-6);
    // 70/60 is the value of the last mark, and larger values stay at the end of the travel.
    for (float v : {70.f / 60.f, 1.2f, 2.f, 100.f})
        EXPECT_FLOAT_EQ(curve.Unmap(v), 1.f) << v;
    // Linear in dB between marks: halfway between -20 and -30 dB is halfway in position.
    EXPECT_NEAR(curve.Unmap(25.f / 60.f), 0.6f, 1e-5);
    // The forward direction inverts it on values 0..1; the travel past -60 dB gives 1.
    for (int k = 0; k <= 95; ++k)
        EXPECT_NEAR(curve.Unmap(curve.Map(k / 100.f)), k / 100.f, 1e-5) << k;
    EXPECT_FLOAT_EQ(curve.Map(1.f), 1.f);
    // The position is lost here: 0.97 maps to 1, and Unmap of 1 answers 0.95. The round trip above
    // therefore stops at 95.
    EXPECT_FLOAT_EQ(curve.Map(0.97f), 1.f);
    EXPECT_FLOAT_EQ(curve.Map(0.f), 0.f);
}

TEST(HarmonicCurve, RatioFour)
{
    // The lower half runs from 1/4 to 1 as a reciprocal and the upper half from 1 to 4 as a line.
    // Position 0.25 gives 1 / 2.5 = 0.4, and position 0.75 gives 2.5.
    const HarmonicMapping curve(4.f);
    EXPECT_FLOAT_EQ(curve.Map(0.f), 0.25f);
    EXPECT_FLOAT_EQ(curve.Map(0.5f), 1.f);
    EXPECT_FLOAT_EQ(curve.Map(1.f), 4.f);
    EXPECT_FLOAT_EQ(curve.Unmap(1.f), 0.5f);
    EXPECT_TRUE(curve.HasOwnRange());
    // Values at or below 0 lie beyond the 1/h end, not somewhere inside the travel.
    EXPECT_LE(curve.Unmap(-1.f), 0.f);
    EXPECT_LE(curve.Unmap(0.f), 0.f);
    // 0.1 is positive but below the lowest value, 0.25. Only the side of the travel is checked for
    // such values, so the answer may lie outside 0..1.
    EXPECT_LE(curve.Unmap(0.1f), 0.f);
    EXPECT_GE(curve.Unmap(8.f), 1.f);
    // Below 1 the curve falls: 4 at position 0, 0.25 at position 1.
    const HarmonicMapping falling(0.25f);
    EXPECT_FLOAT_EQ(falling.Unmap(4.f), 0.f);
    EXPECT_FLOAT_EQ(falling.Unmap(0.25f), 1.f);
    // On the falling curve the low values lie at the far end, so a value below its range must come
    // out at or past position 1, the opposite side from the rising curve.
    EXPECT_GE(falling.Unmap(-1.f), 1.f);
}

TEST(PiecewiseLinearCurve, KneeAtThreeQuarters)
{
    // The parameter is the value at the knee. The first three quarters climb to 0.2 and the last
    // quarter covers the remaining 0.8: position 0.375 gives 0.1 and 0.875 gives 0.6.
    const PiecewiseLinearPotardMapping curve(0.2f);
    EXPECT_FLOAT_EQ(curve.Map(0.75f), 0.2f);
    EXPECT_FLOAT_EQ(curve.Unmap(0.2f), 0.75f);
    // Values outside 0..1 stop at the ends of the travel, unlike those of the harmonic curve.
    EXPECT_FLOAT_EQ(curve.Unmap(2.f), 1.f);
    EXPECT_FLOAT_EQ(curve.Unmap(-1.f), 0.f);
    EXPECT_FLOAT_EQ(curve.Unmap(std::numeric_limits<float>::quiet_NaN()), 0.f);
}

TEST(ReciprocalCurve, BoundsAndErrors)
{
    using MappingTest::ExpectThrowWithMessage;
    // A bound of exactly 0 counts as crossing, because the curve needs the reciprocal of both
    // bounds.
    ExpectThrowWithMessage<CException>([] { InversePotardMapping(0.f, 5.f); },
                                       "Inverse Mapping range should not cross 0 value", true);
    ExpectThrowWithMessage<CException>([] { InversePotardMapping(-1.f, 5.f); },
                                       "Inverse Mapping range should not cross 0 value", true);
    // Ordered comparisons with NaN are false, so the range test has to be written to fail for NaN.
    // The range message is expected here, not the one about the order.
    ExpectThrowWithMessage<CException>(
        [] { InversePotardMapping(std::numeric_limits<float>::quiet_NaN(), 5.f); },
        "Inverse Mapping range should not cross 0 value", true);
    ExpectThrowWithMessage<CException>([] { InversePotardMapping(5.f, 2.f); },
                                       "Max value must be bigger than min value", true);
    // Equal bounds are refused as well, since scaling the result to 0..1 divides by their
    // difference.
    ExpectThrowWithMessage<CException>([] { InversePotardMapping(3.f, 3.f); },
                                       "Max value must be bigger than min value", true);
    // Both bounds may be negative. Position 0 gives 1 / -0.5 = -2, the upper bound, which scales
    // to 1. Position 1 gives 1 / -0.2 = -5, which scales to 0.
    const InversePotardMapping negative(-5.f, -2.f);
    EXPECT_NEAR(negative.Map(0.f), 1.f, 1e-6);
    EXPECT_NEAR(negative.Map(1.f), 0.f, 1e-6);
    EXPECT_FLOAT_EQ(negative.GetShape(), -5.f);
    EXPECT_FLOAT_EQ(negative.GetSecondParameter(), -2.f);
}

TEST(SemitoneCurve, OctaveOverThirteenSemitones)
{
    // The count includes both end notes, so 13 semitones span 12 steps, one octave, and the
    // frequency doubles. Halfway it would be about 141.4 Hz.
    const SemiToneToFreqMapping curve(100.f, 13.f);
    EXPECT_FLOAT_EQ(curve.Map(0.f), 100.f);
    EXPECT_FLOAT_EQ(curve.Map(1.f), 200.f);
    EXPECT_FLOAT_EQ(curve.Unmap(200.f), 1.f);
    EXPECT_TRUE(curve.HasOwnRange());
    EXPECT_FLOAT_EQ(curve.GetShape(), 100.f);
    EXPECT_FLOAT_EQ(curve.GetSecondParameter(), 13.f);
}

TEST(TableCurve, ThreePoints)
{
    const TablePotardMapping curve({0.f, 1.f, 4.f});
    EXPECT_FLOAT_EQ(curve.Map(0.5f), 1.f);
    // 0.75 of two segments is 1.5, halfway between the entries 1 and 4.
    EXPECT_FLOAT_EQ(curve.Map(0.75f), 2.5f);
    EXPECT_FLOAT_EQ(curve.Map(1.f), 4.f);
    EXPECT_FLOAT_EQ(curve.Unmap(2.5f), 0.75f);
    EXPECT_FLOAT_EQ(curve.Unmap(-1.f), 0.f);
    EXPECT_FLOAT_EQ(curve.GetMinValue(), 0.f);
    EXPECT_FLOAT_EQ(curve.GetMaxValue(), 4.f);
    // The stored table repeats its last entry, so the final point has a right-hand neighbour too.
    // Code that takes its length from GetTable must allow for that one extra element.
    EXPECT_EQ(curve.GetTable(), (std::vector<float>{0.f, 1.f, 4.f, 4.f}));
}

TEST(TableCurve, ValuesAboveItsRangeGiveTheEndOfTheTravel)
{
    const TablePotardMapping curve({0.f, 1.f, 4.f});
    EXPECT_FLOAT_EQ(curve.Unmap(5.f), 1.f);
    // Infinity has to be caught by comparison, because interpolating with it would give infinity
    // or NaN.
    EXPECT_FLOAT_EQ(curve.Unmap(std::numeric_limits<float>::infinity()), 1.f);
    EXPECT_FLOAT_EQ(curve.Unmap(4.f), 1.f);
    EXPECT_FLOAT_EQ(curve.Unmap(std::numeric_limits<float>::quiet_NaN()), 0.f);
}

TEST(TableCurve, OneEntryMapsEveryPositionToIt)
{
    const TablePotardMapping curve({3.f});
    // With one entry there is no segment, so positions inside and outside the travel give the same
    // value.
    for (float x : {0.f, 0.25f, 0.5f, 1.f, -1.f, 2.f})
        EXPECT_FLOAT_EQ(curve.Map(x), 3.f) << x;
    // Map cannot be inverted here, so the answer depends only on the side: the entry itself and
    // values below it give 0, values above it give 1.
    EXPECT_FLOAT_EQ(curve.Unmap(3.f), 0.f);
    EXPECT_FLOAT_EQ(curve.Unmap(2.f), 0.f);
    EXPECT_FLOAT_EQ(curve.Unmap(4.f), 1.f);
    EXPECT_FLOAT_EQ(curve.GetMinValue(), 3.f);
    EXPECT_FLOAT_EQ(curve.GetMaxValue(), 3.f);
}

TEST(TableCurve, PositionsOutsideTheTravelAreClamped)
{
    const TablePotardMapping curve({0.f, 1.f, 4.f});
    EXPECT_FLOAT_EQ(curve.Map(-3.f), 0.f);
    EXPECT_FLOAT_EQ(curve.Map(7.f), 4.f);
    // NaN goes to the start of the travel. An index computed from NaN or an infinity would be
    // undefined, so the position has to be limited before it is converted.
    EXPECT_FLOAT_EQ(curve.Map(std::numeric_limits<float>::quiet_NaN()), 0.f);
    EXPECT_FLOAT_EQ(curve.Map(std::numeric_limits<float>::infinity()), 4.f);
    EXPECT_FLOAT_EQ(curve.Map(-std::numeric_limits<float>::infinity()), 0.f);
}

TEST(TableCurve, RejectedTables)
{
    using MappingTest::ExpectThrowWithMessage;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A table the constructor must refuse, with the exact text of its exception.
    struct Bad
    {
        std::vector<float> mTable;
        const char* mMessage;
    };
    // Equal neighbours are refused because Unmap would have to divide by their difference. The
    // lone NaN shows that finiteness is checked even when there is no pair to compare, and {0,
    // NaN, 1} must report the NaN and not the order.
    for (const Bad& bad :
         {Bad{{}, "TablePotardMapping: empty table."},
          Bad{{1.f, 1.f}, "TablePotardMapping: table is not striclty increasing."},
          Bad{{0.f, 2.f, 1.f}, "TablePotardMapping: table is not striclty increasing."},
          Bad{{0.f, nan, 1.f}, "TablePotardMapping: table value is not finite."},
          Bad{{nan}, "TablePotardMapping: table value is not finite."},
          Bad{{0.f, inf}, "TablePotardMapping: table value is not finite."}})
    {
        // Tables throw std::invalid_argument, not CException. Its text carries no throw site,
        // hence the false, which asks for the complete message to match.
        ExpectThrowWithMessage<std::invalid_argument>([&] { TablePotardMapping{bad.mTable}; },
                                                      bad.mMessage, false);
    }
}

// ---------------------------------------------------------------------------------------------
// Parameters that make a formula divide by zero, and positions and values from outside the
// travel: every answer stays finite.
struct DegenerateCase
{
    // Used unchanged as the test name, so unlike the names in CurveCase it may hold no spaces or
    // points.
    const char* mName;
    std::function<std::shared_ptr<IPotardMapping>()> mMake;
};

// Needed beside the overload for CurveCase, since GoogleTest picks the printer by the parameter's
// type.
void PrintTo(const DegenerateCase& inCase, std::ostream* outStream)
{
    *outStream << inCase.mName;
}

class DegenerateCurve : public ::testing::TestWithParam<DegenerateCase>
{
};

TEST_P(DegenerateCurve, NeverAnswersInfinityOrNaNInsideTheTravel)
{
    const auto curve = GetParam().mMake();
    for (int k = 0; k <= 64; ++k)
    {
        const float x = k / 64.f;
        EXPECT_TRUE(std::isfinite(curve->Map(x))) << "Map(" << x << ") = " << curve->Map(x);
        // Here x serves as a value and not as a position. For the semitone curve with base 100 it
        // lies far below the range, which tests Unmap outside the values Map can give.
        EXPECT_TRUE(std::isfinite(curve->Unmap(x))) << "Unmap(" << x << ") = " << curve->Unmap(x);
        // The curve's own values are tried separately, because on a constant curve they all fall
        // on the one point where the inverse would divide by a zero span.
        const float y = curve->Map(x);
        EXPECT_TRUE(std::isfinite(curve->Unmap(y))) << "Unmap(Map(" << x << "))";
        // Five equal values fill one group of four and leave one over, so both parts of MapBlock
        // meet each position.
        float block[5] = {x, x, x, x, x};
        curve->MapBlock(block, 5);
        for (float v : block)
            EXPECT_TRUE(std::isfinite(v)) << "MapBlock(" << x << ")";
    }
}

// Each case makes a divisor vanish or come close to it: e^a - 1 at rate 0, the power in the
// exponent 1/p, a centre or knee on an end of its range, or a span of no semitones. Rate 1e-9 is
// not 0, but in float precision e^a still rounds to 1, so testing the rate for equality with 0
// would not be enough.
INSTANTIATE_TEST_SUITE_P(
    Parameters, DegenerateCurve,
    ::testing::Values(
        DegenerateCase{"exponential_rate_0", [] { return Built(4, 0.f, 0); }},
        DegenerateCase{"exponential_rate_1e_9", [] { return Built(4, 1e-9f, 0); }},
        DegenerateCase{"bipolar_exponential_rate_0", [] { return Built(5, 0.f, 0); }},
        DegenerateCase{"polynomial_power_0", [] { return Built(2, 0.f, 0); }},
        DegenerateCase{"inverse_polynomial_power_0", [] { return Built(3, 0.f, 0); }},
        DegenerateCase{"bipolar_polynomial_power_0", [] { return Built(6, 0.f, 0); }},
        DegenerateCase{"variable_centre_power_0", [] { return Built(7, 0.f, 0.5f); }},
        DegenerateCase{"variable_centre_at_0", [] { return Built(7, 2.f, 0.f); }},
        DegenerateCase{"variable_centre_at_1", [] { return Built(7, 2.f, 1.f); }},
        DegenerateCase{"harmonic_ratio_0", [] { return Built(12, 0.f, 0); }},
        DegenerateCase{"harmonic_ratio_1", [] { return Built(12, 1.f, 0); }},
        DegenerateCase{"piecewise_knee_0", [] { return Built(14, 0.f, 0); }},
        DegenerateCase{"piecewise_knee_1", [] { return Built(14, 1.f, 0); }},
        DegenerateCase{"semitones_span_0", [] { return Built(16, 100.f, 1.f); }},
        DegenerateCase{"semitones_base_0", [] { return Built(16, 0.f, 13.f); }},
        DegenerateCase{"table_one_entry", []
                       { return std::make_shared<TablePotardMapping>(std::vector<float>{2.f}); }}),
    [](const ::testing::TestParamInfo<DegenerateCase>& inInfo) { return inInfo.param.mName; });

TEST(DegenerateCurveLimits, FallBackToTheirLimit)
{
    // A rate of 0 is the limit of the exponential curves: the straight line.
    const ExponentialPotardMapping flatExp(0.f);
    const BipolarExpPotardMapping flatBipolar(0.f);
    for (float x : {0.f, 0.2f, 0.5f, 0.9f, 1.f})
    {
        // The rate-0 formula is 0 / 0, whereas its limit is the position itself, in both
        // directions.
        EXPECT_FLOAT_EQ(flatExp.Map(x), x);
        EXPECT_FLOAT_EQ(flatExp.Unmap(x), x);
        EXPECT_FLOAT_EQ(flatBipolar.Map(x), x);
        EXPECT_FLOAT_EQ(flatBipolar.Unmap(x), x);
    }
    // A ratio of 1 (what "Harmonic" without arguments builds) is the constant 1.
    const HarmonicMapping unison(1.f);
    EXPECT_FLOAT_EQ(unison.Map(0.f), 1.f);
    EXPECT_FLOAT_EQ(unison.Map(1.f), 1.f);
    // Since each position gives 1, no position can be derived from a value, and the middle of the
    // travel is expected instead.
    EXPECT_FLOAT_EQ(unison.Unmap(0.7f), 0.5f);
    // One semitone is no span: every position gives the base frequency.
    const SemiToneToFreqMapping noSpan(100.f, 1.f);
    EXPECT_FLOAT_EQ(noSpan.Map(0.7f), 100.f);
    // With no span there is nothing to invert either, but this curve answers with the start of the
    // travel, not its middle.
    EXPECT_FLOAT_EQ(noSpan.Unmap(100.f), 0.f);
}
} // namespace
} // namespace Talvesk::MappingTools
