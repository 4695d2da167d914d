/*
 * Exercises a parameter record that holds one value in two forms, a position from 0 to 1 and a
 * plain value, and converts between them through an identity, discrete, curved or given mapping.
 * The first tests fix the mappings and their limits, the next ones the lazy conversion and the
 * modulation of the position by an input block. The remaining tests concern sharing: records
 * defined alike can hold one common part, so a change to one record must not reach another,
 * whether the records live on one thread or are built on two.
 */
#include "processorsdk/tools/dsp/ModuleParam.h"

#include "basictools/exception/CException.h"
#include "basictools/math/mapping/TablePotardMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
// NaN is unequal to itself and fails ordered comparisons, which makes it the hard input for clamps
// and change tests.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ModuleParamTest, NameConstructorIsIdentityOverZeroToOne)
{
    ModuleParam param("Gain");
    EXPECT_EQ(param.GetKind(), ModuleParam::eKindIdentity);
    EXPECT_EQ(param.GetValueCount(), 2.0f);
    EXPECT_EQ(param.GetStep(), 1.0f);
    EXPECT_EQ(param.GetMin(), 0.0f);
    EXPECT_EQ(param.GetMax(), 1.0f);
    EXPECT_EQ(param.GetPlainValue(), 0.0f);
    param.SetNormalized(0.3f);
    EXPECT_EQ(param.GetPlainValue(), 0.3f);
    // The identity mapping does not clamp, so a plain value outside 0 to 1 goes through as it is.
    EXPECT_EQ(param.PlainToNormalized(7.0f), 7.0f);
}

TEST(ModuleParamTest, DiscreteSelectsAValuePerEqualSlice)
{
    // With four arguments the record is discrete: name, value count, first value and step. The
    // highest value is 0 + (5 - 1) * 1 = 4.
    ModuleParam param("Mode", 5, 0.0f, 1.0f);
    EXPECT_EQ(param.GetKind(), ModuleParam::eKindDiscrete);
    EXPECT_EQ(param.GetMax(), 4.0f);
    // Five values cut the range into slices of 0.2: 0.19 is still in slice 0 and 0.2 opens slice
    // 1. Position 1 would land in slice 5 and is held at the last value, 4.
    const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {0.19f, 0.0f}, {0.2f, 1.0f},
                                             {0.5f, 2.0f}, {0.99f, 4.0f}, {1.0f, 4.0f}};
    for (const auto& [normalized, plain] : cases)
        EXPECT_EQ(param.NormalizedToPlain(normalized), plain) << normalized;
    // The way back is index / (count - 1), not the start of a slice. Value 1 gives 1 / 4 = 0.25,
    // which lies inside slice 1 (0.2 to 0.4), so a round trip returns the same value.
    EXPECT_EQ(param.PlainToNormalized(4.0f), 1.0f);
    EXPECT_EQ(param.PlainToNormalized(1.0f), 0.25f);
}

TEST(ModuleParamTest, DiscreteWithNegativeStepCountsDownFromTheFirstValue)
{
    ModuleParam param("Octave");
    // The values are 10, 8 and 6. Minimum and maximum are put in order, while position 0 still
    // gives the first value, 10. Position 0.5 gives 0.5 * 3 = 1.5, so index 1 and the value 8.
    param.DefineDiscrete(3, 10.0f, -2.0f);
    EXPECT_EQ(param.GetMin(), 6.0f);
    EXPECT_EQ(param.GetMax(), 10.0f);
    EXPECT_EQ(param.NormalizedToPlain(0.0f), 10.0f);
    EXPECT_EQ(param.NormalizedToPlain(0.5f), 8.0f);
    EXPECT_EQ(param.NormalizedToPlain(1.0f), 6.0f);
    EXPECT_EQ(param.PlainToNormalized(8.0f), 0.5f);
}

TEST(ModuleParamTest, DiscreteNeverLeavesItsRangeForBadPositions)
{
    ModuleParam up("Up", 5, 2.0f, 1.0f);
    ModuleParam down("Down");
    // Counts 3, 2, 1, 0, so the expected range below is 0 to 3.
    down.DefineDiscrete(4, 3.0f, -1.0f);
    const float bad[] = {kNaN,
                         -0.5f,
                         -1e30f,
                         1.5f,
                         1e30f,
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (const float n : bad)
    {
        const float u = up.NormalizedToPlain(n);
        // A NaN result would fail these bounds as well, so the pairs also show that a number comes
        // out.
        EXPECT_GE(u, 2.0f) << n;
        EXPECT_LE(u, 6.0f) << n;
        const float d = down.NormalizedToPlain(n);
        EXPECT_GE(d, 0.0f) << n;
        EXPECT_LE(d, 3.0f) << n;
    }
    EXPECT_EQ(up.NormalizedToPlain(kNaN), 2.0f);
    EXPECT_EQ(up.NormalizedToPlain(-0.5f), 2.0f);
    EXPECT_EQ(up.NormalizedToPlain(1e30f), 6.0f);
    // NaN selects the first value, not the lowest one. For a record that counts down, the first
    // value is its maximum.
    EXPECT_EQ(down.NormalizedToPlain(kNaN), 3.0f);
}

TEST(ModuleParamTest, DiscreteWithOneValueHasOneValue)
{
    ModuleParam single("Single", 1, 7.0f, 1.0f);
    EXPECT_EQ(single.NormalizedToPlain(0.7f), 7.0f);
    // With one value, count - 1 is 0 and cannot serve as a divisor; the position is expected to be
    // 0.
    EXPECT_EQ(single.PlainToNormalized(7.0f), 0.0f);
    // A count of 0 behaves like a count of 1. Taken literally, the last value would be 7 + (0 - 1)
    // * 1, with an unsigned count that wraps round.
    ModuleParam none("None", 0, 7.0f, 1.0f);
    EXPECT_EQ(none.GetMin(), 7.0f);
    EXPECT_EQ(none.GetMax(), 7.0f);
    EXPECT_EQ(none.NormalizedToPlain(1.0f), 7.0f);
}

TEST(ModuleParamTest, CurvesMapThroughTheirRange)
{
    // With five arguments the record is a curve: name, kind, minimum, maximum and shape. Here 0.25
    // gives 10 + 0.25 * 10 = 12.5, and the plain values 25 and 5, both outside the range, are held
    // at positions 1 and 0.
    ModuleParam linear("Freq", 1, 10.0f, 20.0f, 0.0f);
    EXPECT_EQ(linear.GetPlainValue(), 10.0f);
    EXPECT_FLOAT_EQ(linear.NormalizedToPlain(0.25f), 12.5f);
    EXPECT_FLOAT_EQ(linear.PlainToNormalized(25.0f), 1.0f);
    EXPECT_FLOAT_EQ(linear.PlainToNormalized(5.0f), 0.0f);

    ModuleParam exponential("Time", 4, 0.01f, 80.0f, 5.0f);
    EXPECT_NEAR(exponential.NormalizedToPlain(0.0f), 0.01f, 1e-6f);
    EXPECT_NEAR(exponential.NormalizedToPlain(1.0f), 80.0f, 1e-3f);
    const float half = exponential.NormalizedToPlain(0.5f);
    // The bound is about 20, half of the 40 that a straight line would give in the middle.
    EXPECT_LT(half, 0.01f + 0.5f * (80.0f - 0.01f) / 2.0f); // bends towards the low end
    EXPECT_NEAR(exponential.PlainToNormalized(half), 0.5f, 1e-5f);

    // Kind 0 built as a curve keeps a linear 0..1 mapping and passes values through.
    ModuleParam identity("Raw", 0, -5.0f, 5.0f, 0.0f);
    EXPECT_EQ(identity.NormalizedToPlain(0.75f), 0.75f);
    // The range of -5 to 5 passed to the constructor is not taken over for this kind.
    EXPECT_EQ(identity.GetMapping().GetMin(), 0.0f);
    EXPECT_EQ(identity.GetMapping().GetMax(), 1.0f);
}

TEST(ModuleParamTest, ConfigureReplacesCurveRangeAndValue)
{
    ModuleParam param("Drive", 5, 0.0f, 4.0f); // discrete first: count and step must survive
    param.SetNormalized(0.8f);
    // The arguments are kind, minimum, maximum, two shape values and the invert flag.
    param.Configure(1, 0.0f, 10.0f, 0.0f, 0.5f, true);
    EXPECT_EQ(param.GetKind(), 1);
    EXPECT_EQ(param.GetMin(), 0.0f);
    EXPECT_EQ(param.GetMax(), 10.0f);
    // The position 0.8 set earlier is dropped. Position and plain value are both stored as 0 and
    // marked valid without a conversion, although position 0 converts to 10 on the inverted curve.
    EXPECT_EQ(param.GetStoredNormalized(), 0.0f);
    EXPECT_EQ(param.GetPlainValue(), 0.0f);
    EXPECT_EQ(param.GetState(), ModuleParam::eStateValid);
    EXPECT_EQ(param.GetValueCount(), 5.0f);
    EXPECT_EQ(param.GetStep(), 4.0f);
    // Inverted: normalised 0 is what normalised 1 is without the flag.
    EXPECT_FLOAT_EQ(param.NormalizedToPlain(0.0f), 10.0f);
    // Inversion turns the position into 1 - 0.8 = 0.2 before the linear curve, which gives 2.
    EXPECT_FLOAT_EQ(param.NormalizedToPlain(0.8f), 2.0f);
    EXPECT_FLOAT_EQ(param.PlainToNormalized(2.0f), 0.8f);

    EXPECT_THROW(param.Configure(17, 0.0f, 1.0f, 0.0f, 0.5f, false), CException);
}

TEST(ModuleParamTest, CustomMappingReferringToATableCurve)
{
    // The three entries sit at positions 0, 0.5 and 1 with straight lines between them: 0.75 is
    // halfway from 2 to 4 and gives 3. The table is declared before the mapping and the records,
    // so it outlives them.
    const MappingTools::TablePotardMapping table({1.0f, 2.0f, 4.0f});
    const MappingTools::ValueMapping mapping(table);
    ModuleParam param("Attack", mapping);
    EXPECT_EQ(param.GetKind(), ModuleParam::eKindCustom);
    EXPECT_EQ(param.GetMin(), 1.0f);
    EXPECT_EQ(param.GetMax(), 4.0f);
    EXPECT_EQ(param.GetPlainValue(), 1.0f);
    EXPECT_FLOAT_EQ(param.NormalizedToPlain(0.5f), 2.0f);
    EXPECT_FLOAT_EQ(param.NormalizedToPlain(0.75f), 3.0f);
    EXPECT_FLOAT_EQ(param.PlainToNormalized(3.0f), 0.75f);

    // A copy refers to the same outside curve.
    ModuleParam copy = param;
    EXPECT_FLOAT_EQ(copy.NormalizedToPlain(0.75f), 3.0f);
}

TEST(ModuleParamTest, ValuesAreConvertedLazilyAndOnce)
{
    ModuleParam param("Freq", 1, 0.0f, 100.0f, 0.0f);
    param.SetNormalized(0.5f);
    // Setting a position only marks the plain value stale; the stored 0 stays until GetPlainValue
    // converts 0.5 to 50 and marks both forms valid.
    EXPECT_EQ(param.GetState(), ModuleParam::eStatePlainStale);
    EXPECT_EQ(param.GetStoredPlain(), 0.0f);
    EXPECT_FLOAT_EQ(param.GetPlainValue(), 50.0f);
    EXPECT_EQ(param.GetState(), ModuleParam::eStateValid);

    param.SetPlain(25.0f);
    EXPECT_EQ(param.GetState(), ModuleParam::eStateNormalizedStale);
    // The same holds in the other direction: the old position 0.5 is still stored until
    // GetNormalized works out 25 / 100.
    EXPECT_EQ(param.GetStoredNormalized(), 0.5f);
    EXPECT_FLOAT_EQ(param.GetNormalized(), 0.25f);
    EXPECT_EQ(param.GetState(), ModuleParam::eStateValid);
}

TEST(ModuleParamTest, ChangeTestsCompareWithCurrentValues)
{
    ModuleParam param("Freq", 1, 0.0f, 10.0f, 0.0f);
    param.SetPlain(5.0f); // normalised stale: compared through the plain value
    // The position is converted for the comparison: 0.5 of the range 0 to 10 is the plain value 5,
    // so nothing differs, while 0.6 gives 6.
    EXPECT_FALSE(param.DiffersFromNormalized(0.5f));
    EXPECT_TRUE(param.DiffersFromNormalized(0.6f));
    EXPECT_EQ(param.GetState(), ModuleParam::eStateNormalizedStale); // comparison only

    param.SetNormalized(0.2f); // plain stale: refreshed before the plain comparison
    // This comparison does change the record: 0.2 becomes the stored plain value 2 and the state
    // turns valid.
    EXPECT_FALSE(param.DiffersFromPlain(2.0f));
    EXPECT_EQ(param.GetState(), ModuleParam::eStateValid);
    EXPECT_TRUE(param.DiffersFromPlain(5.0f));

    // NaN counts as no change, whether it is the value asked about or the one stored. A bare !=
    // would answer true in both situations.
    EXPECT_FALSE(param.DiffersFromNormalized(kNaN));
    EXPECT_FALSE(param.DiffersFromPlain(kNaN));
    param.SetNormalized(kNaN);
    EXPECT_FALSE(param.DiffersFromNormalized(0.3f));
}

TEST(ModuleParamTest, ModulatedValueClampsTheMovedPosition)
{
    ModuleParam param("Cutoff", 1, 100.0f, 200.0f, 0.0f);
    param.SetNormalized(0.5f);
    // The offset is added to the position, not to the plain value: 0.5 + 0.25 = 0.75 gives 175.
    // The sums 2.5 and -1.5 are held at positions 1 and 0, and a NaN offset ends at the low end.
    EXPECT_FLOAT_EQ(param.GetModulatedValue(0.25f), 175.0f);
    EXPECT_FLOAT_EQ(param.GetModulatedValue(2.0f), 200.0f);
    EXPECT_FLOAT_EQ(param.GetModulatedValue(-2.0f), 100.0f);
    EXPECT_FLOAT_EQ(param.GetModulatedValue(kNaN), 100.0f);
}

// A context of eight frames and three inputs: input 0 is connected, input 1 carries the same
// samples but is flagged as not connected, and input 2 is flagged as connected but has no buffer.
// The pointers lead into the object itself, so a copy would still refer to the storage of the
// object it was copied from.
struct ModulationFixture
{
    // The samples begin four floats in. Four floats are 16 bytes, so they keep the 16-byte
    // alignment, and the eight frames fill the array exactly to its end.
    alignas(16) float routedStorage[12] = {};
    alignas(16) float unroutedStorage[12] = {};
    float* routed = routedStorage + 4;
    float* unrouted = unroutedStorage + 4;
    float* inputs[3] = {routed, unrouted, nullptr};
    bool routedFlag = true;
    bool unroutedFlag = false;
    const bool* connected[3] = {&routedFlag, &unroutedFlag, &routedFlag};
    ModuleProcessContext context;

    ModulationFixture()
    {
        // Around a position of 0.5, the samples -0.6 and 0.6 go past the ends of the range, so
        // both clamps are reached within one block.
        const float values[8] = {0.0f, 0.1f, 0.2f, 0.3f, -0.6f, 0.6f, -0.1f, 0.45f};
        for (int i = 0; i < 8; ++i)
            routed[i] = unrouted[i] = values[i];
        context.inputs = inputs;
        context.inputConnected = connected;
        context.numInputs = 3;
        context.numFrames = 8;
    }
};

TEST(ModuleParamTest, ModulatedBlockFollowsAConnectedInputOnly)
{
    ModulationFixture fixture;
    ModuleParam param("Cutoff", 1, 100.0f, 200.0f, 0.0f);
    param.SetNormalized(0.5f);

    float out[8] = {};
    param.GetModulatedBlock(fixture.context, 0, out);
    // Each value is 100 + 100 * (0.5 + sample) with the position clamped: 0.3 gives 180, -0.6
    // gives position -0.1 and so 100, and 0.6 gives 1.1 and so 200.
    const float expected[8] = {150.0f, 160.0f, 170.0f, 180.0f, 100.0f, 200.0f, 140.0f, 195.0f};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(out[i], expected[i], 1e-3f) << i;

    for (const uint32_t channel : {1u, 2u, 3u}) // flagged 0, null, beyond the context
    {
        // On the first pass the buffer still holds the modulated block, so the constant 150 has to
        // be written; returning early would leave the old values.
        param.GetModulatedBlock(fixture.context, channel, out);
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(out[i], 150.0f) << channel;
    }

    fixture.routed[0] = 0.2f;
    // The single-value form takes the first frame of the block: 0.5 + 0.2 = 0.7, and 0.5 + 0.9 is
    // held at 1.
    EXPECT_FLOAT_EQ(param.GetModulatedNormalized(fixture.context, 0), 0.7f);
    fixture.routed[0] = 0.9f;
    EXPECT_FLOAT_EQ(param.GetModulatedNormalized(fixture.context, 0), 1.0f);
    EXPECT_FLOAT_EQ(param.GetModulatedNormalized(fixture.context, 1), 0.5f);
    EXPECT_FLOAT_EQ(param.GetModulatedNormalized(fixture.context, 2), 0.5f);
}

TEST(ModuleParamTest, BlockConversionMatchesTheScalarOne)
{
    std::vector<ModuleParam> params;
    params.emplace_back("Identity");
    params.emplace_back("Discrete", 7, -3.0f, 1.0f);
    params.emplace_back("Exp", 4, 20.0f, 20000.0f, 5.0f);
    params.emplace_back("Linear", 1, -1.0f, 1.0f, 0.0f);
    ModuleParam inverted("Inverted", 1, 0.0f, 4.0f, 0.0f);
    // Reconfigured to another kind with the invert flag set, so the block conversion is also
    // compared on an inverted curve.
    inverted.Configure(2, 0.0f, 4.0f, 2.0f, 0.5f, true);
    params.push_back(inverted);

    std::vector<float> in(16);
    // Sixteen evenly spaced positions with both ends included: 0 / 15 is 0 and 15 / 15 is 1.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float>(i) / 15.0f;
    for (const ModuleParam& param : params)
    {
        std::vector<float> out(in.size());
        param.NormalizedToPlainBlock(in.data(), out.data(), static_cast<uint32_t>(in.size()));
        for (size_t i = 0; i < in.size(); ++i)
        {
            const float scalar = param.NormalizedToPlain(in[i]);
            // The tolerance grows with the value, from 1e-4 at 0 to about 2 at 20000, because the
            // records' ranges differ by several orders of magnitude.
            EXPECT_NEAR(out[i], scalar, 1e-4f * (1.0f + std::fabs(scalar)))
                << param.GetName() << " " << in[i];
        }
        std::vector<float> inPlace = in;
        // Input and output may be the same buffer. The result must match the separate buffers
        // exactly, so no input may be overwritten before it has been read.
        param.NormalizedToPlainBlock(inPlace.data(), inPlace.data(),
                                     static_cast<uint32_t>(inPlace.size()));
        EXPECT_EQ(inPlace, out) << param.GetName();
    }
}

TEST(ModuleParamTest, CopiesAreIndependent)
{
    ModuleParam original("Freq", 4, 20.0f, 20000.0f, 5.0f);
    original.SetNormalized(0.5f);
    ModuleParam copy = original;
    EXPECT_EQ(copy.GetName(), "Freq");
    // The stale state is copied too, so the copy has to do its own conversion of 0.5.
    EXPECT_EQ(copy.GetState(), ModuleParam::eStatePlainStale);
    EXPECT_FLOAT_EQ(copy.GetPlainValue(), original.NormalizedToPlain(0.5f));
    // The copy must keep its top of 20000 after the original has been reshaped to end at 1.
    original.Configure(1, 0.0f, 1.0f, 0.0f, 0.5f, false);
    EXPECT_FLOAT_EQ(copy.NormalizedToPlain(1.0f), 20000.0f);

    std::vector<ModuleParam> grown;
    for (int i = 0; i < 20; ++i)
        grown.push_back(copy); // moved on every growth
    for (ModuleParam& param : grown)
        EXPECT_NEAR(param.NormalizedToPlain(1.0f), 20000.0f, 0.1f);
}

// Copies, and records built alike on their own (another engine's), share their mapping and
// name until one of them reshapes or renames: every change reaches only the record it is made
// on, whichever that is.
TEST(ModuleParamTest, AChangeToOneRecordLeavesTheOthersAsTheyWere)
{
    // One way of changing a record, with its label for the failure trace. A plain function pointer
    // takes only lambdas that capture nothing.
    struct Change
    {
        const char* what;
        void (*apply)(ModuleParam&);
    };
    const Change changes[] = {
        {"configure", [](ModuleParam& p) { p.Configure(1, 0.0f, 10.0f, 0.0f, 0.5f, false); }},
        {"inverted", [](ModuleParam& p) { p.Configure(4, 20.0f, 20000.0f, 5.0f, 0.5f, true); }},
        {"discrete", [](ModuleParam& p) { p.DefineDiscrete(3, 1.0f, 2.0f); }},
        {"mapping",
         [](ModuleParam& p)
         {
             p.SetMapping(
                 MappingTools::ValueMapping(0.0f, 8.0f, MappingTools::PotardMappingType(1), 0.0f));
         }},
        {"rename", [](ModuleParam& p) { p.SetName("Other"); }},
    };
    for (const Change& change : changes)
    {
        for (const bool changeTheFirst : {true, false})
        {
            SCOPED_TRACE(std::string(change.what) + (changeTheFirst ? " first" : " copy"));
            ModuleParam first("Freq", 4, 20.0f, 20000.0f, 5.0f);
            std::vector<ModuleParam> copies(2, first);
            // The third record is built from the same arguments, not copied, so sharing between
            // separately built records is covered as well.
            copies.emplace_back("Freq", 4, 20.0f, 20000.0f, 5.0f);
            ModuleParam& changed = changeTheFirst ? first : copies[1];
            change.apply(changed);
            // Three records are checked in either case: the three copies, or first in place of
            // copies[1] when that is the one changed. The vector no longer grows, so the pointers
            // stay valid.
            std::vector<ModuleParam*> untouched;
            for (ModuleParam& copy : copies)
                untouched.push_back(&copy);
            if (!changeTheFirst)
                untouched[1] = &first;
            for (ModuleParam* other : untouched)
            {
                EXPECT_EQ(other->GetName(), "Freq");
                EXPECT_EQ(other->GetKind(), 4);
                EXPECT_FALSE(other->GetMapping().IsInverted());
                EXPECT_NEAR(other->NormalizedToPlain(0.0f), 20.0f, 1e-3f);
                EXPECT_NEAR(other->NormalizedToPlain(1.0f), 20000.0f, 0.1f);
                EXPECT_NEAR(other->PlainToNormalized(20000.0f), 1.0f, 1e-6f);
                EXPECT_EQ(other->GetMin(), 20.0f);
                EXPECT_EQ(other->GetMax(), 20000.0f);
                // A curve built from a range reports the same count of 2 and step of 1 as a record
                // built from a name alone.
                EXPECT_EQ(other->GetValueCount(), 2.0f);
                EXPECT_EQ(other->GetStep(), 1.0f);
            }
            const bool renamed = std::string(change.what) == "rename";
            EXPECT_EQ(changed.GetName(), renamed ? "Other" : "Freq");
            if (!renamed)
            {
                // Guards against a change that is lost without notice. At position 1 the changed
                // record gives 10 for the new curve, 20 when inverted, 1 + 2 * 2 = 5 for the
                // discrete range and 8 for the given mapping.
                EXPECT_GT(std::fabs(changed.NormalizedToPlain(1.0f) - 20000.0f), 1.0f);
            }
        }
    }
}

// Records configured one after the other, each differing from the one before in a single part
// of its definition (as a cloner's voices are configured in turn), each take their own.
TEST(ModuleParamTest, RecordsConfiguredInTurnTakeTheirOwnDefinition)
{
    struct Definition
    {
        const char* name;
        uint32_t count; // 0: a continuous record
        int32_t kind;
        float min;
        float max;
        float shapeA;
        float shapeB;
        bool invert;
    };
    const Definition base{"Freq", 0, 4, 20.0f, 20000.0f, 5.0f, 0.5f, false};
    // Each variant differs from base in exactly one field: name, kind, minimum, maximum, first
    // shape, second shape, inversion or count. If a lookup of shared parts ignored one of these
    // fields, the matching variant would receive the part of base.
    const Definition variants[] = {
        {"Gain", 0, 4, 20.0f, 20000.0f, 5.0f, 0.5f, false},
        {"Freq", 0, 1, 20.0f, 20000.0f, 5.0f, 0.5f, false},
        {"Freq", 0, 4, 30.0f, 20000.0f, 5.0f, 0.5f, false},
        {"Freq", 0, 4, 20.0f, 10000.0f, 5.0f, 0.5f, false},
        {"Freq", 0, 4, 20.0f, 20000.0f, 3.0f, 0.5f, false},
        {"Freq", 0, 4, 20.0f, 20000.0f, 5.0f, 0.25f, false},
        {"Freq", 0, 4, 20.0f, 20000.0f, 5.0f, 0.5f, true},
        {"Freq", 5, 4, 20.0f, 20000.0f, 5.0f, 0.5f, false},
    };
    // A count other than 0 first makes a discrete record. The later Configure gives it a curve but
    // leaves its count alone, which is how the count can differ between two curves.
    const auto make = [](const Definition& inDefinition)
    {
        return inDefinition.count != 0 ? ModuleParam(inDefinition.name, inDefinition.count, 0.0f, 1.0f)
                                       : ModuleParam(inDefinition.name);
    };
    const auto configure = [](ModuleParam& ioParam, const Definition& inDefinition)
    {
        ioParam.Configure(inDefinition.kind, inDefinition.min, inDefinition.max,
                          inDefinition.shapeA, inDefinition.shapeB, inDefinition.invert);
    };
    for (const Definition& variant : variants)
    {
        // Its own record, configured after an unrelated one.
        ModuleParam other = make({"Other", 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, false});
        ModuleParam alone = make(variant);
        // The reference record follows one with another name and curve, so its result does not
        // depend on a near match configured just before it.
        configure(other, {"Other", 0, 1, 0.0f, 1.0f, 0.0f, 0.5f, false});
        configure(alone, variant);
        // Then three built first and configured in turn.
        ModuleParam before = make(base);
        ModuleParam after = make(variant);
        ModuleParam back = make(base);
        // The order is the point here: base, then the variant, then base again. The last step
        // shows that going back does not leave a record with the variant's definition.
        configure(before, base);
        configure(after, variant);
        configure(back, base);
        // Equal definitions are expected to convert to identical floats, so the checks in this
        // loop use exact comparison.
        for (const auto& [param, expected] :
             {std::pair{&after, &alone}, std::pair{&back, &before}})
        {
            SCOPED_TRACE(testing::Message() << variant.name << " kind " << variant.kind << " min "
                                            << variant.min << " count " << variant.count);
            EXPECT_EQ(param->GetName(), expected->GetName());
            EXPECT_EQ(param->GetMin(), expected->GetMin());
            EXPECT_EQ(param->GetMax(), expected->GetMax());
            EXPECT_EQ(param->GetValueCount(), expected->GetValueCount());
            EXPECT_EQ(param->GetMapping().IsInverted(), expected->GetMapping().IsInverted());
            for (const float position : {0.0f, 0.3f, 0.7f, 1.0f})
                EXPECT_EQ(param->NormalizedToPlain(position), expected->NormalizedToPlain(position));
        }
        EXPECT_EQ(after.GetName(), variant.name);
        EXPECT_EQ(after.GetValueCount(), variant.count != 0 ? 5.0f : 2.0f);
    }
}

// Records of one part made discrete in turn, each with a range differing from the one before
// (as the voices and slots of every engine make theirs), each take their own range; a curved
// part keeps its name.
TEST(ModuleParamTest, RecordsMadeDiscreteInTurnTakeTheirOwnRange)
{
    // The first two entries are alike, and the same range returns at the end after others have
    // come between. The last two fields are the ordered limits: 10 with a step of -2 gives 10, 8,
    // 6, so lowest is 6 and highest is 10.
    const struct
    {
        uint32_t count;
        float first;
        float step;
        float lowest;
        float highest;
    } ranges[] = {{4, 0.0f, 1.0f, 0.0f, 3.0f}, {4, 0.0f, 1.0f, 0.0f, 3.0f},
                  {8, 0.0f, 1.0f, 0.0f, 7.0f}, {4, 1.0f, 1.0f, 1.0f, 4.0f},
                  {4, 0.0f, 0.5f, 0.0f, 1.5f}, {3, 10.0f, -2.0f, 6.0f, 10.0f},
                  {4, 0.0f, 1.0f, 0.0f, 3.0f}};
    for (const bool curved : {false, true})
    {
        for (const auto& range : ranges)
        {
            SCOPED_TRACE(testing::Message() << "curved " << curved << " count " << range.count
                                            << " first " << range.first << " step " << range.step);
            ModuleParam param("Rate");
            // Starting from a curve shows that DefineDiscrete replaces the curve and its range but
            // not the name.
            if (curved)
                param.Configure(4, 0.05f, 20.0f, 3.0f, 0.5f, false);
            param.DefineDiscrete(range.count, range.first, range.step);
            EXPECT_EQ(param.GetKind(), ModuleParam::eKindDiscrete);
            EXPECT_EQ(param.GetName(), "Rate");
            EXPECT_EQ(param.GetValueCount(), static_cast<float>(range.count));
            EXPECT_EQ(param.GetMin(), range.lowest);
            EXPECT_EQ(param.GetMax(), range.highest);
            EXPECT_EQ(param.NormalizedToPlain(0.0f), range.first);
            // The top position gives first + (count - 1) * step, which for the falling range is 10
            // + 2 * -2 = 6, its lowest value.
            EXPECT_EQ(param.NormalizedToPlain(1.0f),
                      range.first + static_cast<float>(range.count - 1) * range.step);
            // The stored plain value starts at the lowest end in either direction: 6 for the
            // falling range, even though position 0 converts to 10.
            EXPECT_EQ(param.GetPlainValue(), range.lowest);
        }
    }
}

// Discrete records built alike share their range too: a change to one record reaches only
// that record, and it keeps what the change does not name (a new curve or mapping keeps the
// value count and step, a new name keeps everything else).
TEST(ModuleParamTest, ADiscreteRecordsChangeKeepsTheRestOfItsRange)
{
    struct Change
    {
        const char* what;
        void (*apply)(ModuleParam&);
        float count, step, min, max; // the changed record's range afterwards
        float plainAtTop;            // NormalizedToPlain(1) afterwards
    };
    // The records start with a count of 5 and a step of 2. Only the discrete change replaces them;
    // a curve ending at 50 or a mapping ending at 8 still reports 5 and 2, although its limits are
    // new.
    const Change changes[] = {
        {"discrete", [](ModuleParam& p) { p.DefineDiscrete(3, 10.0f, -2.0f); }, 3.0f, -2.0f, 6.0f,
         10.0f, 6.0f},
        {"configure", [](ModuleParam& p) { p.Configure(1, 0.0f, 50.0f, 0.0f, 0.5f, false); }, 5.0f,
         2.0f, 0.0f, 50.0f, 50.0f},
        {"mapping",
         [](ModuleParam& p) {
             p.SetMapping(
                 MappingTools::ValueMapping(0.0f, 8.0f, MappingTools::PotardMappingType(1), 0.0f));
         },
         5.0f, 2.0f, 0.0f, 8.0f, 8.0f},
        {"rename", [](ModuleParam& p) { p.SetName("Other"); }, 5.0f, 2.0f, 1.0f, 9.0f, 9.0f},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.what);
        // Five values 1, 3, 5, 7, 9.
        ModuleParam changed("Steps", 5, 1.0f, 2.0f);
        std::vector<ModuleParam> others(2, changed);
        others.emplace_back("Steps", 5, 1.0f, 2.0f);
        change.apply(changed);
        EXPECT_EQ(changed.GetValueCount(), change.count);
        EXPECT_EQ(changed.GetStep(), change.step);
        EXPECT_EQ(changed.GetMin(), change.min);
        EXPECT_EQ(changed.GetMax(), change.max);
        EXPECT_NEAR(changed.NormalizedToPlain(1.0f), change.plainAtTop, 1e-4f);
        for (ModuleParam& other : others)
        {
            EXPECT_EQ(other.GetName(), "Steps");
            EXPECT_EQ(other.GetKind(), ModuleParam::eKindDiscrete);
            EXPECT_EQ(other.GetValueCount(), 5.0f);
            EXPECT_EQ(other.GetStep(), 2.0f);
            EXPECT_EQ(other.GetMin(), 1.0f);
            EXPECT_EQ(other.GetMax(), 9.0f);
            // 0.5 * 5 = 2.5 selects index 2, the value 5. On the way back, 7 is index 3 of 4,
            // hence 0.75.
            EXPECT_EQ(other.NormalizedToPlain(0.5f), 5.0f);
            EXPECT_EQ(other.PlainToNormalized(7.0f), 0.75f);
        }
    }
}

// Engines are built on several threads at once: records built alike at the same time, and
// reshaped and dropped while others are built, all end up converting by their own curve.
TEST(ModuleParamTest, RecordsBuiltAlikeOnTwoThreadsConvertByTheirOwnCurves)
{
    constexpr int kRecords = 2000;
    // Each thread appends only to its own vector, so the test needs no lock of its own; what the
    // threads have in common lies behind the record's constructors and methods.
    std::vector<ModuleParam> built[2];
    std::vector<std::thread> threads;
    // The index is captured by value, since the loop goes on changing it while the threads run.
    for (int t = 0; t < 2; ++t)
        threads.emplace_back(
            [&built, t]
            {
                for (int i = 0; i < kRecords; ++i)
                {
                    // Only seven tops occur, 100 to 106, so both threads keep asking for the same
                    // definitions.
                    const float top = 100.0f + static_cast<float>(i % 7);
                    // The reference is good only until the next emplace_back, which may move the
                    // elements.
                    ModuleParam& param = built[t].emplace_back("Level", 1, 0.0f, top, 1.0f);
                    // Thread 0 reshapes the records with i % 5 == 0 and thread 1 those with i % 5
                    // == 1, so at any one index at most one of the two threads leaves the common
                    // curve.
                    if (i % 5 == t)
                        param.Configure(1, 0.0f, 2.0f * top, 1.0f, 0.5f, false);
                    // The temporary record is destroyed at once, so a definition is let go while
                    // the other thread may be asking for it.
                    if (i % 11 == 0)
                        ModuleParam dropped("Level", 1, 0.0f, top, 1.0f);
                }
            });
    // The records may be read only after both threads have been joined.
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < kRecords; ++i)
        {
            // Repeats the thread's own choice. For t = 1 and i = 6 the top is 106, and since 6 % 5
            // is 1 it was doubled to 212.
            const float top = (100.0f + static_cast<float>(i % 7)) * (i % 5 == t ? 2.0f : 1.0f);
            ASSERT_NEAR(built[t][static_cast<size_t>(i)].NormalizedToPlain(1.0f), top, 1e-4f)
                << t << " " << i;
        }
}

// A reshaping of a shared part is remembered on the part for the next record reshaped the same
// way; a record given another curve, on any thread, must still get its own.
TEST(ModuleParamTest, RecordsOfOnePartReshapedAlikeOrNotOnTwoThreads)
{
    constexpr int kRecords = 3000;
    // A name of this test only: its part is remembered by no other test.
    const std::string name = "RememberedReshapeLevel";
    std::vector<ModuleParam> built[2];
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back(
            [&built, &name, t]
            {
                for (int i = 0; i < kRecords; ++i)
                {
                    // Starts from the name alone, so the records on both threads are reshaped from
                    // the same definition.
                    ModuleParam& param = built[t].emplace_back(name);
                    // Two curves in turn, in opposite orders on the two threads.
                    const bool wide = (i + t) % 2 == 0;
                    param.Configure(1, 0.0f, wide ? 1000.0f : 10.0f, 1.0f, 0.5f, false);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    // Built directly with the range instead of through Configure, for the check that both ways
    // lead to the same part.
    ModuleParam wide(name, 1, 0.0f, 1000.0f, 1.0f);
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < kRecords; ++i)
        {
            ModuleParam& param = built[t][static_cast<size_t>(i)];
            const float top = (i + t) % 2 == 0 ? 1000.0f : 10.0f;
            ASSERT_EQ(param.GetMax(), top) << t << " " << i;
            // Halfway along this curve is half the top, 500 or 5, and the tolerance is scaled to
            // match. A record holding the other curve would be far outside it.
            ASSERT_NEAR(param.NormalizedToPlain(0.5f), 0.5f * top, 1e-3f * top) << t << " " << i;
            ASSERT_EQ(param.GetKind(), 1) << t << " " << i;
        }
    // Reshaped alike, two records hold one part, the one the table gives for that curve.
    EXPECT_TRUE(built[0][0].SharesPartWith(built[1][1]));
    // A record is wide when the sum of its two indices is even, so [0][1] and [1][0] are both
    // narrow, while [0][0] and [1][1] are both wide.
    EXPECT_TRUE(built[0][1].SharesPartWith(built[1][0]));
    EXPECT_FALSE(built[0][0].SharesPartWith(built[0][1]));
    EXPECT_TRUE(built[0][0].SharesPartWith(wide));
}

// A record's part is known by a number, and the number of a given mapping whose last record is
// gone is handed out again: records built and dropped in turn on two threads, thousands of them
// (more numbers than one chunk of the registry holds), some kept only through a copy, some
// renamed (a part of their own), each keep their own name and mapping.
TEST(ModuleParamTest, GivenMappingsBuiltAndDroppedInTurnKeepTheirOwnParts)
{
    constexpr int kRecords = 3000;
    // kept[t][i] and tops[t][i] belong together: both are appended in the same pass, and passes
    // that drop their record append to neither.
    std::vector<ModuleParam> kept[2];
    std::vector<float> tops[2];
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back(
            [&kept, &tops, t]
            {
                for (int i = 0; i < kRecords; ++i)
                {
                    // No top occurs twice: thread 0 takes the odd numbers 1, 3, 5 and so on,
                    // thread 1 the even ones from 2. A record that ended up with another's mapping
                    // is therefore recognised by its maximum.
                    const float top = 1.0f + static_cast<float>(2 * i + t);
                    const MappingTools::ValueMapping mapping(0.0f, top,
                                                             MappingTools::PotardMappingType(1),
                                                             0.0f);
                    ModuleParam built("Given" + std::to_string(t), mapping);
                    if (i % 3 != 0)
                        continue; // dropped: its number is free again
                    // Only multiples of 3 arrive here. The even ones keep a copy while the record
                    // built dies at the end of the pass; the odd ones are moved into the vector.
                    if (i % 2 == 0)
                        kept[t].push_back(built); // the copy outlives the record built
                    else
                        kept[t].push_back(std::move(built));
                    // The new name must go with the old mapping, so the top noted below still
                    // applies to a renamed record.
                    if (i % 9 == 0)
                        kept[t].back().SetName("Renamed" + std::to_string(t));
                    tops[t].push_back(top);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 2; ++t)
    {
        ASSERT_EQ(kept[t].size(), tops[t].size());
        for (size_t i = 0; i < kept[t].size(); ++i)
        {
            // Kept are the records 3 i: those of 9 j renamed.
            const std::string name = i % 3 == 0 ? "Renamed" : "Given";
            ASSERT_EQ(kept[t][i].GetName(), name + std::to_string(t)) << t << " " << i;
            ASSERT_EQ(kept[t][i].GetMax(), tops[t][i]) << t << " " << i;
            ASSERT_NEAR(kept[t][i].NormalizedToPlain(0.5f), 0.5f * tops[t][i], 1e-3f)
                << t << " " << i;
        }
    }
    // Numbers freed by the kept ones are handed out again to records that must not see them.
    kept[0].clear();
    const MappingTools::ValueMapping later(0.0f, 3.0f, MappingTools::PotardMappingType(1), 0.0f);
    // The vector starts as copies of one record, which the loop below replaces one by one.
    std::vector<ModuleParam> again(kRecords, ModuleParam("Later", later));
    // Each assignment lets go of what the element held and takes over from a temporary that dies
    // with the statement. The names repeat in a cycle of four over one mapping.
    for (size_t i = 0; i < again.size(); ++i)
        again[i] = ModuleParam("Later" + std::to_string(i % 4), later);
    // The records of the second thread were held the whole time, so the reuse of freed numbers
    // must not have altered them.
    for (size_t i = 0; i < kept[1].size(); ++i)
        ASSERT_EQ(kept[1][i].GetMax(), tops[1][i]) << i;
    for (size_t i = 0; i < again.size(); ++i)
        ASSERT_EQ(again[i].GetName(), "Later" + std::to_string(i % 4)) << i;
}

// A record moved from keeps its name and mapping, so it still converts as before.
TEST(ModuleParamTest, AMovedFromRecordStillConverts)
{
    ModuleParam source("Cutoff", 4, 20.0f, 20000.0f, 5.0f);
    const float half = source.NormalizedToPlain(0.5f);
    ModuleParam target = std::move(source);
    // Covers move assignment next to move construction; target receives from the one and gives to
    // the other.
    ModuleParam assigned;
    assigned = std::move(target);
    for (const ModuleParam* param : {&source, &target, &assigned})
    {
        EXPECT_EQ(param->GetName(), "Cutoff");
        EXPECT_EQ(param->NormalizedToPlain(0.5f), half);
    }
}

// A mapping given from outside stays with the records that hold it, whichever of them goes
// first and however they are assigned over each other, also across threads.
TEST(ModuleParamTest, AGivenMappingLivesAsLongAsAnyRecordHoldingIt)
{
    const MappingTools::ValueMapping mapping(0.0f, 8.0f, MappingTools::PotardMappingType(1), 0.0f);
    // order chooses which of the three copies gives up the mapping.
    for (int order = 0; order < 3; ++order)
    {
        SCOPED_TRACE(order);
        auto first = std::make_unique<ModuleParam>("Given", mapping);
        std::vector<ModuleParam> copies(3, *first);
        ModuleParam plain("Plain", 4, 20.0f, 20000.0f, 5.0f);
        copies[order] = plain; // one copy lets go of the mapping
        // The next index, wrapping round, is a copy that still holds the mapping: for order 2 it
        // is copies[0].
        plain = copies[(order + 1) % 3];
        // Assigning a record to itself must not release the mapping before taking it again. The
        // reference makes both sides the same object.
        ModuleParam& self = plain;
        plain = self;
        // The record built first goes away here, and the mapping has to live on through the copies
        // and plain.
        first.reset();
        std::vector<std::thread> threads;
        for (int t = 0; t < 2; ++t)
            threads.emplace_back(
                [&copies, &plain]
                {
                    for (int i = 0; i < 1000; ++i)
                    {
                        // The threads only read plain and copies, but both keep taking and
                        // dropping holds on the same mapping. With order 0, copies[0] has the
                        // ordinary curve instead, so both sorts of record are copied at once.
                        std::vector<ModuleParam> held(2, plain);
                        held.push_back(copies[0]);
                    }
                });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(plain.GetName(), "Given");
        EXPECT_EQ(plain.GetKind(), ModuleParam::eKindCustom);
        EXPECT_NEAR(plain.NormalizedToPlain(1.0f), 8.0f, 1e-5f);
        EXPECT_EQ(plain.GetMax(), 8.0f);
        // From here on plain is the only record left with the mapping, and it must still convert
        // 0.5 to half of 8.
        copies.clear();
        EXPECT_NEAR(plain.NormalizedToPlain(0.5f), 4.0f, 1e-5f);
    }
}
} // namespace
} // namespace Talvesk::dsp
