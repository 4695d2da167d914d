// The holder: range scaling, inversion, clamping of outside values, and what copying and moving
// do to the held curve.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "basictools/math/mapping/TablePotardMapping.h"
#include "basictools/math/mapping/ValueMapping.h"
#include "testsupport/src/AllocationGuard.h"

namespace Talvesk::MappingTools
{
namespace
{
// Neither constant can be handled by range checks alone. Every ordered comparison with NaN is
// false, so a clamp built only from tests such as v < min lets it through. Infinity does compare,
// and clamps to an end of the range.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A default mapping has the unit range, so linear scaling leaves 0.3 unchanged. Precision -1 asks
// for the automatic number of decimals.
TEST(ValueMapping, DefaultIsLinearOverZeroToOne)
{
    const ValueMapping mapping;
    EXPECT_EQ(mapping.GetKind(), PotardMappingVariant::eKindLinear);
    EXPECT_FLOAT_EQ(mapping.GetMin(), 0.f);
    EXPECT_FLOAT_EQ(mapping.GetMax(), 1.f);
    EXPECT_EQ(mapping.GetPrecision(), -1);
    EXPECT_EQ(mapping.GetFinePrecision(), -1);
    EXPECT_FALSE(mapping.IsInverted());
    EXPECT_FALSE(mapping.HasOwnRange());
    EXPECT_FLOAT_EQ(mapping.ToValue(0.3f), 0.3f);
}

// The value is min + n * (max - min), so 0.25 gives 10 + 0.25 * 10 = 12.5. Going back, 25 would
// land at 1.5 and is clamped to 1. Positions outside [0, 1] end at the nearer limit, infinity
// included.
TEST(ValueMapping, LinearRangeScalesAndClamps)
{
    const ValueMapping mapping(10.f, 20.f, 1, 0.f);
    EXPECT_FLOAT_EQ(mapping.ToValue(0.25f), 12.5f);
    EXPECT_FLOAT_EQ(mapping.ToNormalized(25.f), 1.f);
    EXPECT_FLOAT_EQ(mapping.ToNormalized(5.f), 0.f);
    EXPECT_FLOAT_EQ(mapping.ToValue(1.5f), 20.f);
    EXPECT_FLOAT_EQ(mapping.ToValue(-0.5f), 10.f);
    EXPECT_FLOAT_EQ(mapping.ToValue(kInf), 20.f);
}

TEST(ValueMapping, Inverted)
{
    ValueMapping mapping(10.f, 20.f, 1, 0.f);
    mapping.SetInverted(true);
    // Inversion mirrors the position before scaling: 1 - 0.2 = 0.8, then 10 + 0.8 * 10 = 18. The
    // way back mirrors last, so 18 returns to 0.2.
    EXPECT_FLOAT_EQ(mapping.ToValue(0.2f), 18.f);
    EXPECT_FLOAT_EQ(mapping.ToNormalized(18.f), 0.2f);
    EXPECT_FLOAT_EQ(mapping.ToValue(1.3f), 10.f);
}

// A falling range keeps its direction because the divisor is negative too: (12 - 20) / (10 - 20) =
// 0.8. Clamping therefore has to follow the direction as well: 30 lies before the start at 20 and
// gives 0, while 0 lies past the end at 10 and gives 1.
TEST(ValueMapping, MaximumBelowMinimum)
{
    const ValueMapping mapping(20.f, 10.f, 1, 0.f);
    EXPECT_FLOAT_EQ(mapping.ToNormalized(12.f), 0.8f);
    EXPECT_FLOAT_EQ(mapping.ToValue(0.8f), 12.f);
    EXPECT_FLOAT_EQ(mapping.ToNormalized(30.f), 0.f);
    EXPECT_FLOAT_EQ(mapping.ToNormalized(0.f), 1.f);
}

// With min equal to max the division by the range would be 0 / 0 or infinite, so the input is
// disregarded, NaN included. Position 0 still goes through the curve's inverse, which is why the
// reversed curve answers 1 and not 0.
TEST(ValueMapping, EmptyRangeGivesTheCurvesStart)
{
    const ValueMapping linear(5.f, 5.f, 1, 0.f);
    const ValueMapping reverse(5.f, 5.f, 13, 0.f);
    for (float v : {-3.f, 5.f, 9.f, kNaN})
    {
        EXPECT_FLOAT_EQ(linear.ToNormalized(v), 0.f);
        EXPECT_FLOAT_EQ(reverse.ToNormalized(v), 1.f);
    }
}

TEST(ValueMapping, NaNFromOutsideNeverPasses)
{
    const ValueMapping mapping(10.f, 20.f, 4, 3.f);
    EXPECT_FLOAT_EQ(mapping.ToValue(kNaN), 10.f);
    EXPECT_FLOAT_EQ(mapping.ToNormalized(kNaN), 0.f);
    const TablePotardMapping table({0.f, 1.f, 4.f});
    const ValueMapping own(table);
    EXPECT_FLOAT_EQ(own.ToValue(kNaN), 0.f);
    EXPECT_FLOAT_EQ(own.ToNormalized(kNaN), 0.f);
    // This curve brings its own values, so the limits 0 and 1 given here do not bound the input.
    // Values below its lowest output give 0 and those above its highest give 1.
    const ValueMapping semitones(PotardMappingUtils::CreateMappingFromName("StToFreq(100,13)"), 0.f,
                                 1.f);
    EXPECT_FLOAT_EQ(semitones.ToNormalized(kNaN), 0.f);
    EXPECT_FLOAT_EQ(semitones.ToNormalized(-50.f), 0.f);
    EXPECT_FLOAT_EQ(semitones.ToNormalized(kInf), 1.f);
}

// Whatever arrives, the normalised answer is a number in [0, 1] and the value a finite number.
TEST(ValueMapping, EveryKindStaysInsideForOutsideInput)
{
    // Declared before the vector because the last mapping only refers to this table, which must
    // outlive it.
    const TablePotardMapping table({0.f, 1.f, 4.f});
    std::vector<ValueMapping> mappings;
    for (PotardMappingType type = 0; type <= 16; ++type)
    {
        // Types 15 and 16 get parameters of their own; the others share 3 and 0.5. The range -2 to
        // 6 contains zero and negative values, so inverses also meet those.
        const float a = type == 15 ? 2.f : (type == 16 ? 100.f : 3.f);
        const float b = type == 15 ? 8.f : (type == 16 ? 13.f : 0.5f);
        mappings.emplace_back(PotardMappingUtils::CreateMapping(type, a, b), -2.f, 6.f);
    }
    mappings.emplace_back(table);
    for (const ValueMapping& mapping : mappings)
    {
        for (float v : {kNaN, kInf, -kInf, -1e30f, 1e30f, -2.f, 0.f, 0.5f, 6.f, 100.f})
        {
            const float n = mapping.ToNormalized(v);
            // Written as two ordered comparisons, the condition also fails for NaN.
            EXPECT_TRUE(n >= 0.f && n <= 1.f)
                << "kind " << mapping.GetKind() << " v=" << v << " n=" << n;
            EXPECT_TRUE(std::isfinite(mapping.ToValue(v)))
                << "kind " << mapping.GetKind() << " n=" << v;
        }
    }
}

TEST(ValueMapping, ConversionsAllocateNothing)
{
    if (!::Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is off in sanitiser builds";
    // Built before the counter starts, so only the conversions are counted and not what
    // construction may allocate.
    const ValueMapping mapping(20.f, 20000.f, 4, 5.f);
    ::Talvesk::Test::ScopedAllocationCheck check;
    // Summing gives the results a use, so the conversions cannot be dropped as dead code.
    float sum = 0.f;
    for (int k = 0; k <= 100; ++k)
        sum += mapping.ToNormalized(mapping.ToValue(k / 100.f));
    EXPECT_EQ(check.Count(), 0u);
    EXPECT_GT(sum, 0.f);
}

TEST(ValueMapping, OwnRangeCurveIsNotScaled)
{
    // The curve's output is already the final value: 13 steps from 100 cover 12 semitones, one
    // octave, so position 1 gives 200. The range 0 to 1 takes no part, and 400 clamps to 1.
    ValueMapping mapping(PotardMappingUtils::CreateMappingFromName("StToFreq(100,13)"), 0.f, 1.f);
    EXPECT_TRUE(mapping.HasOwnRange());
    EXPECT_FLOAT_EQ(mapping.ToValue(1.f), 200.f);
    EXPECT_FLOAT_EQ(mapping.ToNormalized(200.f), 1.f);
    EXPECT_FLOAT_EQ(mapping.ToNormalized(400.f), 1.f);
}

// Type 0 overrides the limits passed in, so 5 and 7 are dropped for 0 and 1.
TEST(ValueMapping, TypeZeroForcesTheUnitRange)
{
    const ValueMapping mapping(5.f, 7.f, 0, 2.f);
    EXPECT_EQ(mapping.GetKind(), PotardMappingVariant::eKindLinear);
    EXPECT_FLOAT_EQ(mapping.GetMin(), 0.f);
    EXPECT_FLOAT_EQ(mapping.GetMax(), 1.f);
}

TEST(ValueMapping, ShapeGoesToTheCurveWithCentreOneHalf)
{
    const ValueMapping mapping(0.f, 1.f, 7, 2.f);
    EXPECT_FLOAT_EQ(mapping.GetCurve().GetShape(), 2.f);
    EXPECT_FLOAT_EQ(mapping.GetCurve().GetSecondParameter(), 0.5f);
}

// The table is interpolated between evenly spaced entries: 0.75 * 2 = 1.5, halfway between 1 and
// 4, which gives 2.5. Its first and last entries become the limits.
TEST(ValueMapping, OutsideTableCurveIsReferencedAndGivesTheRange)
{
    const TablePotardMapping table({0.5f, 1.f, 4.f});
    const ValueMapping mapping(table);
    EXPECT_EQ(mapping.GetKind(), PotardMappingVariant::eKindExternal);
    EXPECT_EQ(&mapping.GetCurve(), &table);
    EXPECT_FLOAT_EQ(mapping.GetMin(), 0.5f);
    EXPECT_FLOAT_EQ(mapping.GetMax(), 4.f);
    EXPECT_TRUE(mapping.HasOwnRange());
    EXPECT_FLOAT_EQ(mapping.ToValue(0.75f), 2.5f);
    EXPECT_FLOAT_EQ(mapping.ToNormalized(2.5f), 0.75f);
    EXPECT_FLOAT_EQ(mapping.ToNormalized(9.f), 1.f);

    // Copying shares an outside curve by address instead of cloning it, so the table has to
    // outlive each copy too.
    const ValueMapping copy(mapping);
    EXPECT_EQ(&copy.GetCurve(), &table);
}

class ValueMappingCopies : public ::testing::Test
{
protected:
    // Every setting differs from its default, so one that is lost in a copy or move shows up in
    // the checks.
    static ValueMapping Harmonic()
    {
        ValueMapping mapping(3.f, 9.f, 12, 4.f);
        mapping.SetPrecision(2);
        mapping.SetFinePrecision(3);
        mapping.SetInverted(true);
        return mapping;
    }
    static void ExpectHarmonic(const ValueMapping& inMapping)
    {
        EXPECT_EQ(inMapping.GetKind(), PotardMappingVariant::eKindHarmonic);
        EXPECT_TRUE(inMapping.HasOwnRange());
        EXPECT_FLOAT_EQ(inMapping.GetCurve().GetShape(), 4.f);
        EXPECT_FLOAT_EQ(inMapping.GetMin(), 3.f);
        EXPECT_FLOAT_EQ(inMapping.GetMax(), 9.f);
        EXPECT_EQ(inMapping.GetPrecision(), 2);
        EXPECT_EQ(inMapping.GetFinePrecision(), 3);
        EXPECT_TRUE(inMapping.IsInverted());
        // Inversion turns position 1 into 0, where the curve gives 1 / 4. Scaling that to 3..9
        // would give 4.5, so this also proves the range is left out.
        EXPECT_FLOAT_EQ(inMapping.ToValue(1.f), 0.25f);
    }
    static void ExpectLinearWithOldSettings(const ValueMapping& inMapping)
    {
        EXPECT_EQ(inMapping.GetKind(), PotardMappingVariant::eKindLinear);
        EXPECT_FALSE(inMapping.HasOwnRange());
        EXPECT_FLOAT_EQ(inMapping.GetMin(), 3.f);
        EXPECT_FLOAT_EQ(inMapping.GetMax(), 9.f);
        EXPECT_EQ(inMapping.GetPrecision(), 2);
        EXPECT_TRUE(inMapping.IsInverted());
        // Limits and inversion stay behind with the linear curve: 1 - 0.25 = 0.75, and 3 + 0.75 *
        // 6 = 7.5.
        EXPECT_FLOAT_EQ(inMapping.ToValue(0.25f), 7.5f);
    }
};

TEST_F(ValueMappingCopies, CopyOwnsItsOwnCurve)
{
    // Held on the heap so that it can be destroyed before the copies are checked. A copy still
    // bound to the source's curve would then read freed memory.
    const ValueMapping* source = new ValueMapping(Harmonic());
    ValueMapping copy(*source);
    ValueMapping assigned;
    assigned = *source;
    EXPECT_NE(&copy.GetCurve(), &source->GetCurve());
    delete source;
    ExpectHarmonic(copy);
    ExpectHarmonic(assigned);
}

TEST_F(ValueMappingCopies, MoveLeavesTheSourceLinearWithItsRange)
{
    ValueMapping source = Harmonic();
    ValueMapping moved(std::move(source));
    ExpectHarmonic(moved);
    ExpectLinearWithOldSettings(source); // NOLINT(bugprone-use-after-move): part of the contract

    ValueMapping target;
    target = std::move(moved);
    ExpectHarmonic(target);
    ExpectLinearWithOldSettings(moved); // NOLINT(bugprone-use-after-move)
}

// A move resets its source to linear, so without a guard for the same object the mapping would
// wipe its own curve.
TEST_F(ValueMappingCopies, MoveToItselfChangesNothing)
{
    ValueMapping mapping = Harmonic();
    ValueMapping& alias = mapping;
    mapping = std::move(alias);
    ExpectHarmonic(mapping);
}

// A copy or a move takes the source's rule for the range (scaled or the curve's own) along with
// its curve, whatever the target held before; a moved-from outside curve is let go.
TEST(ValueMapping, AssignmentTakesTheSourcesRangeRule)
{
    const TablePotardMapping table({0.5f, 1.f, 4.f});
    const auto plain = [] { return ValueMapping(0.f, 10.f, 1, 0.f); };
    const auto ownRange = [] {
        return ValueMapping(PotardMappingUtils::CreateMappingFromName("StToFreq(100,13)"), 0.f,
                            1.f);
    };
    // Captures the table by reference, and the mappings it returns refer to that table, which
    // lives until the test ends.
    const auto outside = [&] { return ValueMapping(table); };
    struct Case
    {
        const char* what;
        std::function<ValueMapping()> target;
        std::function<ValueMapping()> source;
        float at;
        float expected;
        bool ownRangeExpected;
    };
    // The points are picked to expose a stale rule. Plain scaling at 0.5 gives 5 but 0.5 if left
    // unscaled; the table's 2.5 would become 0.5 + 2.5 * 3.5 = 9.25 if scaled. For the semitone
    // curve scaling by 0..1 changes nothing, so there the flag has to tell.
    const Case cases[] = {
        {"own range over scaled", plain, ownRange, 1.f, 200.f, true},
        {"scaled over own range", ownRange, plain, 0.5f, 5.f, false},
        {"outside table over scaled", plain, outside, 0.75f, 2.5f, true},
        {"scaled over outside table", outside, plain, 0.25f, 2.5f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ValueMapping source = c.source();
        ValueMapping copied = c.target();
        copied = source;
        ValueMapping moveSource = c.source();
        ValueMapping moved = c.target();
        moved = std::move(moveSource);
        ValueMapping moveBuilt = c.source();
        const ValueMapping built(std::move(moveBuilt));
        // Copy assignment, move assignment and move construction must all agree.
        const ValueMapping* results[] = {&copied, &moved, &built};
        for (const ValueMapping* result : results)
        {
            EXPECT_EQ(result->HasOwnRange(), c.ownRangeExpected);
            EXPECT_FLOAT_EQ(result->ToValue(c.at), c.expected);
        }
        for (const ValueMapping* left :
             {&moveSource, &moveBuilt}) // NOLINT(bugprone-use-after-move)
        {
            EXPECT_EQ(left->GetKind(), PotardMappingVariant::eKindLinear);
            EXPECT_FALSE(left->HasOwnRange());
            EXPECT_NE(&left->GetCurve(), static_cast<const IPotardMapping*>(&table));
        }
    }
}

// The rule for the range is worked out again at each replacement. The limits 0 and 10 survive
// while the semitone curve ignores them, so the reversed curve then maps 0 to 1 and scales it to
// 10.
TEST(ValueMapping, ReplacingTheCurveRebinds)
{
    ValueMapping mapping(0.f, 10.f, 1, 0.f);
    mapping.SetCurve(SemiToneToFreqMapping(100.f, 13.f));
    EXPECT_TRUE(mapping.HasOwnRange());
    EXPECT_FLOAT_EQ(mapping.ToValue(1.f), 200.f);
    mapping.SetCurve(ReversePotardMapping());
    EXPECT_FALSE(mapping.HasOwnRange());
    EXPECT_FLOAT_EQ(mapping.ToValue(0.f), 10.f);
}

// An empty holder and a null outside curve both fall back to linear and keep the given limits, so
// 2 gives 2 / 10 = 0.2. Setting an empty curve later does the same.
TEST(ValueMapping, HoldingNoCurveBehavesLinear)
{
    const ValueMapping empty(PotardMappingVariant(), 0.f, 10.f);
    EXPECT_EQ(empty.GetKind(), PotardMappingVariant::eKindLinear);
    EXPECT_FLOAT_EQ(empty.ToValue(0.5f), 5.f);
    ValueMapping nullOutside(PotardMappingVariant::External(nullptr), 0.f, 10.f);
    EXPECT_EQ(nullOutside.GetKind(), PotardMappingVariant::eKindLinear);
    EXPECT_FLOAT_EQ(nullOutside.ToNormalized(2.f), 0.2f);
    nullOutside.SetCurve(PotardMappingVariant());
    EXPECT_FLOAT_EQ(nullOutside.ToValue(0.3f), 3.f);
}
} // namespace
} // namespace Talvesk::MappingTools
