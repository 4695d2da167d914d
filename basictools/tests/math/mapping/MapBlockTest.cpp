// The block form of every curve gives each element exactly what Map gives it, for every block
// length (groups of four and the 1 to 3 values after them), and writes nothing past the block.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/math/mapping/TablePotardMapping.h"
#include "basictools/tests/math/mapping/MappingTestSupport.h"
#include "testsupport/src/AllocationGuard.h"

namespace Talvesk::MappingTools
{
namespace
{
// The curve settings as CreateMapping takes them: a type code and two parameters, with 0 standing
// in for a parameter the curve has no use for. mName also becomes the suffix of the test name, so
// it has to be unique and may hold only letters, digits and underscores.
struct BlockCase
{
    std::string mName;
    PotardMappingType mType;
    float mA;
    float mB;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of BlockCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const BlockCase& inCase, std::ostream* outStream)
{
    *outStream << inCase.mName;
}

class EveryCurveBlock : public ::testing::TestWithParam<BlockCase>
{
protected:
    // Runs before each test body, so no test sees a curve that another one has used.
    void SetUp() override
    {
        mVariant =
            PotardMappingUtils::CreateMapping(GetParam().mType, GetParam().mA, GetParam().mB);
        // The pointer belongs to the variant held by the fixture. It is read after the assignment
        // above, and mVariant must not be reassigned while a test still uses mCurve.
        mCurve = mVariant.Get();
    }

    // Positions spread over the travel, with both ends, the centre and irregular steps.
    static std::vector<float> Positions(std::size_t inCount)
    {
        std::vector<float> positions(inCount);
        for (std::size_t i = 0; i < inCount; ++i)
        {
            // The pattern repeats every 7 elements and 7 shares no factor with 4, so in a long
            // block each special position visits all four places of a group: 0 lands on elements
            // 0, 7, 14 and 21, which are places 0, 3, 2 and 1.
            switch (i % 7)
            {
            case 0:
                positions[i] = 0.f;
                break;
            case 3:
                positions[i] = 1.f;
                break;
            case 5:
                positions[i] = 0.5f;
                break;
            default:
                // The fraction wraps below 1: element 1 gives about 0.137, and element 8 gives
                // 1.098, which becomes 0.098.
                positions[i] = std::fmod(static_cast<float>(i) * 0.1372549f, 1.f);
                break;
            }
        }
        return positions;
    }

    // Maps a copy in place and compares it with Map called on the untouched input, since MapBlock
    // overwrites its own source values.
    void ExpectBlockEqualsScalar(const IPotardMapping& inCurve, const std::vector<float>& inInput)
    {
        const std::size_t count = inInput.size();
        // A whole number this small is exact in a float, so the later comparison can ask for
        // equality.
        constexpr float kGuard = -12345.f;
        std::vector<float> buffer(inInput);
        buffer.push_back(kGuard);
        buffer.push_back(kGuard);
        // The length leaves out the two guards, which sit directly behind the last element.
        inCurve.MapBlock(buffer.data(), static_cast<uint32_t>(count));
        for (std::size_t i = 0; i < count; ++i)
        {
            const float expected = inCurve.Map(inInput[i]);
            // Compares bits, so 0 and -0 count as different, while two NaN results agree whatever
            // their payload. A rounding difference between the two forms fails here as well.
            EXPECT_TRUE(MappingTest::SameFloat(buffer[i], expected))
                << "count " << count << " element " << i << " x=" << inInput[i]
                << " block=" << buffer[i] << " scalar=" << expected;
        }
        // With a count of 0 this is the first element of the buffer, so an empty block must leave
        // it alone.
        EXPECT_EQ(buffer[count], kGuard) << "count " << count;
        EXPECT_EQ(buffer[count + 1], kGuard) << "count " << count;
    }

    PotardMappingVariant mVariant;
    const IPotardMapping* mCurve = nullptr;
};

TEST_P(EveryCurveBlock, EveryLengthMatchesTheScalarPath)
{
    // Lengths 0 to 9 cover the empty block, a remainder without a group, one group with 0 to 3
    // values after it, and two groups with 0 or 1.
    for (std::size_t count = 0; count <= 9; ++count)
        ExpectBlockEqualsScalar(*mCurve, Positions(count));
    // 1027 is 256 groups of four and a remainder of three.
    ExpectBlockEqualsScalar(*mCurve, Positions(1027));
}

TEST_P(EveryCurveBlock, DenseSweepMatchesTheScalarPath)
{
    // 4097 points make steps of exactly 1/4096, with both 0 and 1 included, and leave one value
    // after the last group.
    std::vector<float> sweep(4097);
    for (std::size_t i = 0; i < sweep.size(); ++i)
        sweep[i] = static_cast<float>(i) / 4096.f;
    ExpectBlockEqualsScalar(*mCurve, sweep);
}

TEST_P(EveryCurveBlock, OutsidePositionsMatchTheScalarPathToo)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Seven values place -0.5, 1.5, NaN and -0 in the group of four and the other three in the
    // remainder. 0.99999994 is the largest float below 1, where rounding could carry an index onto
    // the end of the travel.
    ExpectBlockEqualsScalar(*mCurve, {-0.5f, 1.5f, nan, -0.f, 1e-30f, 0.99999994f, 2.f});
}

TEST_P(EveryCurveBlock, AllocatesNothing)
{
    if (!::Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is off in sanitiser builds";
    // Allocated before the check starts, so the vector's own memory is not counted. 67 values are
    // 16 groups and a remainder of three, which runs both parts of the block form.
    std::vector<float> buffer = Positions(67);
    ::Talvesk::Test::ScopedAllocationCheck check;
    mCurve->MapBlock(buffer.data(), static_cast<uint32_t>(buffer.size()));
    float sum = 0.f;
    for (float x : {0.f, 0.3f, 1.f})
        sum += mCurve->Map(x) + mCurve->Unmap(x);
    EXPECT_EQ(check.Count(), 0u);
    // The volatile write gives the sum a visible use, so the compiler may not drop the Map and
    // Unmap calls as dead code.
    volatile float sink = sum;
    (void)sink;
}

// Besides ordinary settings the list holds those where a formula degenerates: power 0, rate 0, a
// centre on either end of the travel and a harmonic ratio of 1. Block and scalar form have to take
// the same fallback there.
INSTANTIATE_TEST_SUITE_P(
    Curves, EveryCurveBlock,
    ::testing::Values(
        BlockCase{"linear", 1, 0, 0}, BlockCase{"reverse", 13, 0, 0},
        BlockCase{"polynomial", 2, 2.5f, 0}, BlockCase{"polynomial_0", 2, 0.f, 0},
        BlockCase{"inverse_polynomial", 3, 3.f, 0}, BlockCase{"exponential", 4, 5.f, 0},
        BlockCase{"exponential_negative", 4, -3.f, 0}, BlockCase{"exponential_0", 4, 0.f, 0},
        BlockCase{"bipolar_exponential", 5, 4.f, 0}, BlockCase{"bipolar_polynomial", 6, 3.f, 0},
        BlockCase{"variable_centre", 7, 2.f, 0.3f}, BlockCase{"variable_centre_at_0", 7, 2.f, 0.f},
        BlockCase{"variable_centre_at_1", 7, 2.f, 1.f}, BlockCase{"pota", 8, 0, 0},
        BlockCase{"envelope_time", 9, 0, 0}, BlockCase{"mixer_time", 10, 0, 0},
        BlockCase{"vu_meter", 11, 0, 0}, BlockCase{"harmonic", 12, 4.f, 0},
        BlockCase{"harmonic_1", 12, 1.f, 0}, BlockCase{"piecewise_linear", 14, 0.2f, 0},
        BlockCase{"reciprocal", 15, 2.f, 8.f}, BlockCase{"semitones", 16, 100.f, 13.f}),
    [](const ::testing::TestParamInfo<BlockCase>& inInfo) { return inInfo.param.mName; });

TEST(TableCurveBlock, EveryLengthMatchesTheScalarPath)
{
    // Tables of three, one and nine entries. The single entry leaves no segment to interpolate in,
    // so it needs its own handling in both forms.
    for (const std::vector<float>& table :
         {std::vector<float>{0.f, 1.f, 4.f}, std::vector<float>{2.f},
          std::vector<float>{0.0013301417f, 0.0053908741f, 0.021843525f, 0.08842808f, 0.35666355f,
                             1.4175709f, 5.3268232f, 16.666443f, 35.103107f}})
    {
        const TablePotardMapping curve(table);
        for (std::size_t count : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 1031u})
        {
            std::vector<float> input(count);
            // Every fifth element is exactly 1, the last table point, and since 5 and 4 share no
            // factor it reaches each place of a group in the long block.
            for (std::size_t i = 0; i < count; ++i)
                input[i] = i % 5 == 4 ? 1.f : std::fmod(static_cast<float>(i) * 0.0917f, 1.f);
            // Elements 1 and 2 exist only from length 3 on. At length 3 they fall in the
            // remainder, from length 4 on in the first group.
            if (count > 2)
            {
                input[1] = -1.f; // clamped, never read outside the table
                input[2] = std::numeric_limits<float>::quiet_NaN();
            }
            std::vector<float> buffer(input);
            curve.MapBlock(buffer.data(), static_cast<uint32_t>(count));
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_TRUE(MappingTest::SameFloat(buffer[i], curve.Map(input[i])))
                    << "table size " << table.size() << " count " << count << " element " << i;
        }
    }
}

TEST(CurveBlockForms, MapsTheTrailingValuesOfABlock)
{
    // Six values: one group of four and two after it, all mapped.
    const ExponentialPotardMapping exp(3.f);
    // The two trailing values are checked against the formula itself instead of Map, so an error
    // shared by both forms would still show.
    float values[6] = {0.f, 0.2f, 0.4f, 0.6f, 0.8f, 1.f};
    exp.MapBlock(values, 6);
    // For position 0.8 and rate 3 this is (11.023 - 1) / (20.086 - 1), about 0.525. A value left
    // unmapped would still read 0.8.
    EXPECT_NEAR(values[4], (std::exp(2.4) - 1) / (std::exp(3.0) - 1), 1e-6);
    EXPECT_NEAR(values[5], 1.f, 1e-6);

    const BipolarPolynomialPotardMapping poly(2.f);
    float more[6] = {0.f, 0.2f, 0.4f, 0.6f, 0.8f, 1.f};
    poly.MapBlock(more, 6);
    // Position 0.8 is 0.6 on the axis from -1 to 1. Its square is 0.36, and 0.5 * (0.36 + 1) gives
    // 0.68.
    EXPECT_NEAR(more[4], 0.5 * (0.36 + 1), 1e-6);
    EXPECT_NEAR(more[5], 1.f, 1e-6);
}
} // namespace
} // namespace Talvesk::MappingTools
