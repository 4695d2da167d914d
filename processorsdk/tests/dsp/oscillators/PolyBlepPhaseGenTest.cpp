#include "processorsdk/tests/dsp/oscillators/PolyBlepTestRig.h"

#include "processorsdk/tools/dsp/simd/Dispatch.h"

#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/AllocationGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::dsp::test
{
namespace
{
constexpr float kRate = 48000.0f;

// inPhaseTolerance: a slave restarts from the master's time since, which the module derives
// with a stored inverse and the model by division, so synced phases may differ by a few ulps.
void ExpectSameStream(const PhaseBlock& inActual, const PhaseBlock& inExpected,
                      const std::string& inWhat, float inPhaseTolerance = 0.0f)
{
    ASSERT_EQ(inActual.phase.size(), inExpected.phase.size()) << inWhat;
    for (size_t i = 0; i < inActual.phase.size(); ++i)
    {
        SCOPED_TRACE(inWhat + " sample " + std::to_string(i));
        if (inPhaseTolerance == 0.0f)
        {
            ASSERT_FLOAT_EQ(inActual.phase[i], inExpected.phase[i]);
        }
        else
        {
            ASSERT_NEAR(inActual.phase[i], inExpected.phase[i], inPhaseTolerance);
        }
        ASSERT_FLOAT_EQ(inActual.increment[i], inExpected.increment[i]);
        ASSERT_EQ(inActual.event[i], inExpected.event[i]);
        // Times are in samples; the module multiplies by a stored inverse, the model divides.
        ASSERT_NEAR(inActual.until[i], inExpected.until[i],
                    1e-5 * static_cast<double>(std::max(1.0f, std::fabs(inExpected.until[i]))));
        ASSERT_NEAR(inActual.since[i], inExpected.since[i],
                    1e-5 * static_cast<double>(std::max(1.0f, std::fabs(inExpected.since[i]))));
    }
}

// Blocks 1 .. inBlocks - 1 run straight, as an owner with nothing pending runs them, beside the
// recursion: inFill(b, fm) sets block b's modulation first.
template <typename Fill>
void AppendStraightBlocks(PhaseGen& ioGen, RefPhaseGen& ioRef, std::vector<float>& ioFm,
                          size_t inBlocks, Fill&& inFill, PhaseBlock& ioActual,
                          PhaseBlock& ioExpected)
{
    const size_t n = ioFm.size();
    for (size_t b = 1; b < inBlocks; ++b)
    {
        inFill(b, ioFm);
        PhaseBlock block(n);
        ioGen.RenderFreeBlock(ioFm.data(), block.phase.data(), block.increment.data(),
                              static_cast<uint32_t>(n), true);
        ioActual.Append(block);
        ioExpected.Append(ioRef.Process(n, nullptr, &ioFm));
    }
}

// The phases (and with inIncrements the increments) bit for bit.
void ExpectSameBlocks(const PhaseBlock& inActual, const PhaseBlock& inExpected,
                      const char* inWhat, bool inIncrements)
{
    ASSERT_EQ(inActual.phase.size(), inExpected.phase.size()) << inWhat;
    for (size_t i = 0; i < inActual.phase.size(); ++i)
    {
        ASSERT_EQ(std::bit_cast<uint32_t>(inActual.phase[i]),
                  std::bit_cast<uint32_t>(inExpected.phase[i]))
            << inWhat << ", sample " << i << ": " << inActual.phase[i] << " against "
            << inExpected.phase[i];
        if (inIncrements)
        {
            ASSERT_EQ(std::bit_cast<uint32_t>(inActual.increment[i]),
                      std::bit_cast<uint32_t>(inExpected.increment[i]))
                << inWhat << ", sample " << i;
        }
    }
}

struct FreeCase
{
    float frequency;
    size_t blockSize;
};

TEST(OscPhaseGenTest, ParameterRecords)
{
    PolyBlepPhaseGenBase<1> generator("PolyBlepPhaseGen");
    ASSERT_EQ(generator.GetNumParams(), 7u);
    constexpr int32_t kIdentity = ModuleParam::eKindIdentity;
    const Talvesk::Test::ExpectedParam expected[] = {
        {.index = 0, .name = "on", .min = 0.0f, .max = 1.0f, .plain = 0.0f},
        {.index = 1,
         .name = "frequency",
         .kind = ModuleParam::eKindLinear,
         .min = 0.01f,
         .max = 40000.0f,
         .plain = 0.01f},
        {.index = 2, .name = "Phase0", .kind = kIdentity, .min = 0.0f, .max = 1.0f, .plain = 0.0f},
        {.index = 3, .name = "HSMaster", .min = 0.0f, .max = 1.0f, .plain = 0.0f},
        {.index = 4, .name = "HSSlave", .min = 0.0f, .max = 1.0f, .plain = 0.0f},
        {.index = 5,
         .name = "HSPhase0",
         .kind = kIdentity,
         .min = 0.0f,
         .max = 1.0f,
         .plain = 0.0f},
        {.index = 6, .name = "FMOn", .min = 0.0f, .max = 1.0f, .plain = 0.0f},
    };
    auto get = [&](uint32_t i) -> const ModuleParam& { return generator.GetParam(i); };
    Talvesk::Test::ExpectParams(get, expected);
    Talvesk::Test::ExpectBuiltFromTable(get, kPolyBlepPhaseGenParams);
    EXPECT_EQ(generator.GetNumInputs(), 4);
    EXPECT_EQ(generator.GetNumOutputs(), 5);
}

TEST(OscPhaseGenTest, FreeRunningPhaseFollowsTheModelOverManyBlocks)
{
    const FreeCase cases[] = {
        {440.0f, 44}, {12345.6f, 88}, {-300.0f, 44}, // backwards
        {0.0f, 16},   {20999.0f, 12}, {1.0f, 64},    // slowest useful
        {440.0f, 7},                                 // a block that is not a multiple of 4
    };
    for (const FreeCase& c : cases)
    {
        PhaseGen gen("PolyBlepPhaseGen");
        SetupGen(gen, kRate, c.frequency);
        RefPhaseGen ref;
        ref.sampleRate = kRate;
        ref.frequency = c.frequency;
        PhaseBlock expected;
        for (int b = 0; b < 200; ++b)
            expected.Append(ref.Process(c.blockSize));
        const PhaseBlock actual = RunGenBlocks(gen, 200, c.blockSize);
        ExpectSameStream(actual, expected, "f=" + std::to_string(c.frequency));
        for (size_t i = 0; i < actual.phase.size(); ++i)
        {
            ASSERT_GE(actual.phase[i], 0.0f);
            ASSERT_LT(actual.phase[i], 1.0f);
        }
    }
}

// The free-running chain on AVX2 (two groups of four per step) gives the baseline's phases
// and increments bit for bit: both directions, steps of four samples under and over a cycle,
// and blocks that end on an odd group or inside one.
TEST(OscPhaseGenTest, FreeRunningPhaseIsTheSameOnEitherInstructionSet)
{
    if (!simd::IsSupported(simd::Isa::eAvx2))
        GTEST_SKIP() << "no AVX2 on this processor";
    const float frequencies[] = {440.0f, -300.0f, 5000.0f, 12345.6f, -13000.0f, 23999.0f};
    const size_t blockSizes[] = {1, 7, 8, 12, 13, 44, 128};
    for (const float frequency : frequencies)
    {
        for (const size_t blockSize : blockSizes)
        {
            PhaseBlock streams[2];
            for (const simd::Isa isa : {simd::Isa::eSse2, simd::Isa::eAvx2})
            {
                const simd::ScopedIsa forced(isa);
                PhaseGen gen("PolyBlepPhaseGen");
                SetupGen(gen, kRate, frequency);
                streams[static_cast<int>(isa)] = RunGenBlocks(gen, 2000 / blockSize, blockSize);
            }
            const PhaseBlock& base = streams[0];
            const PhaseBlock& wide = streams[1];
            ASSERT_EQ(wide.phase.size(), base.phase.size());
            for (size_t i = 0; i < base.phase.size(); ++i)
            {
                ASSERT_EQ(wide.phase[i], base.phase[i])
                    << "f=" << frequency << " block " << blockSize << " sample " << i;
                ASSERT_EQ(wide.increment[i], base.increment[i])
                    << "f=" << frequency << " block " << blockSize << " sample " << i;
            }
        }
    }
}

// A block's first four phases are x - floor(x) of the phase advanced by one to four increments,
// bit for bit on either instruction set, at the edges of the rising wrap: sums just under 2 and
// just at 1, a phase of 0 and of a whole cycle (with sums past 2), and four increments just under
// a cycle and at one.
TEST(OscPhaseGenTest, FirstPhasesOfABlockAreTheWrappedSumsBitForBit)
{
    struct Case
    {
        const char* what;
        float phase0;
        float increment;
    };
    const float belowOne = std::nextafter(1.0f, 0.0f);
    const Case cases[] = {
        {"sums just under 2", belowOne, std::nextafter(0.25f, 0.0f)},
        {"a sum exactly at 1", 0.75f, 0.0625f},
        {"a phase of 0", 0.0f, 0.001f},
        {"a whole cycle", 1.0f, 0.01f},
        {"four increments of a whole cycle", 0.5f, 0.25f},
        {"a whole cycle and sums past 2", 1.0f, 0.3f},
        {"a slow note late in its cycle", 0.9990001f, 0.0013625f},
    };
    constexpr float kPowerOfTwoRate = 65536.0f;
    for (const Case& c : cases)
    {
        for (const simd::Isa isa : {simd::Isa::eSse2, simd::Isa::eAvx2})
        {
            if (!simd::IsSupported(isa))
                continue;
            const simd::ScopedIsa forced(isa);
            PhaseGen gen("PolyBlepPhaseGen");
            // At a power-of-two rate the frequency gives the increment exactly.
            SetupGen(gen, kPowerOfTwoRate, c.increment * kPowerOfTwoRate);
            gen.SetParamNormalized(PhaseGen::eParamPhase0, c.phase0);
            RunGen(gen, 8); // takes the parameters
            gen.SetParamNormalized(PhaseGen::eParamOn, 0.0f);
            RunGen(gen, 8);
            gen.SetParamNormalized(PhaseGen::eParamOn, 1.0f); // on again, it starts at Phase0
            const PhaseBlock block = RunGen(gen, 8);
            ASSERT_EQ(std::bit_cast<uint32_t>(block.increment[0]),
                      std::bit_cast<uint32_t>(c.increment))
                << c.what;
            for (int k = 0; k < 4; ++k)
            {
                const float product = c.increment * static_cast<float>(k + 1);
                const float sum = c.phase0 + product;
                const float expected = sum - std::floor(sum);
                EXPECT_EQ(std::bit_cast<uint32_t>(block.phase[static_cast<size_t>(k)]),
                          std::bit_cast<uint32_t>(expected))
                    << c.what << ", isa " << static_cast<int>(isa) << ", phase " << k << ": "
                    << block.phase[static_cast<size_t>(k)] << " against " << expected;
            }
        }
    }
}

TEST(OscPhaseGenTest, MasterFlagsEachWrapWithTheTimeAroundIt)
{
    for (float frequency : {1000.0f, 3001.7f, -777.0f})
    {
        PhaseGen gen("PolyBlepPhaseGen");
        SetupGen(gen, kRate, frequency, true);
        RefPhaseGen ref;
        ref.sampleRate = kRate;
        ref.frequency = frequency;
        ref.master = true;
        PhaseBlock expected;
        for (int b = 0; b < 50; ++b)
            expected.Append(ref.Process(44));
        const PhaseBlock actual = RunGenBlocks(gen, 50, 44);
        ExpectSameStream(actual, expected, "master f=" + std::to_string(frequency));

        // One event per period, and at each the wrap lies "since" samples back.
        int events = 0;
        const float inc = frequency / kRate;
        for (size_t i = 0; i < actual.phase.size(); ++i)
        {
            if (actual.event[i] == 0.0f)
                continue;
            ++events;
            EXPECT_LT(actual.since[i], 1.0f);
            const float travelled = actual.since[i] * std::fabs(inc);
            const float expectedPhase = inc > 0.0f ? travelled : 1.0f - travelled;
            EXPECT_NEAR(actual.phase[i], expectedPhase, 1e-5f);
        }
        const double periods = 50.0 * 44.0 * static_cast<double>(std::fabs(inc));
        EXPECT_NEAR(events, periods, 1.0);
    }
}

TEST(OscPhaseGenTest, SlaveRestartsAtSyncPhaseAdvancedByTheMastersTimeSince)
{
    struct SyncCase
    {
        float master;
        float slave;
        float syncPhase;
        bool slaveIsAlsoMaster;
    };
    const SyncCase cases[] = {
        {441.3f, 1234.5f, 0.0f, false},   {441.3f, 1234.5f, 0.3f, false},
        {1000.0f, -650.0f, 0.75f, false}, // a falling slave
        {300.0f, 0.0f, 0.4f, false},      // a standing slave jumps to the sync phase itself
        {441.3f, 1234.5f, 0.0f, true},    // also a master: own wraps and syncs are events
        {523.0f, 0.0f, 0.2f, true},
    };
    for (const SyncCase& c : cases)
    {
        SCOPED_TRACE("slave " + std::to_string(c.slave) + " p0 " + std::to_string(c.syncPhase) +
                     (c.slaveIsAlsoMaster ? " master+slave" : ""));
        PhaseGen master("PolyBlepPhaseGen");
        PhaseGen slave("PolyBlepPhaseGen");
        SetupGen(master, kRate, c.master, true);
        SetupGen(slave, kRate, c.slave, c.slaveIsAlsoMaster, true, false, c.syncPhase);
        RefPhaseGen refMaster;
        refMaster.sampleRate = kRate;
        refMaster.frequency = c.master;
        refMaster.master = true;
        RefPhaseGen refSlave = refMaster;
        refSlave.frequency = c.slave;
        refSlave.master = c.slaveIsAlsoMaster;
        refSlave.slave = true;
        refSlave.syncPhase = c.syncPhase;

        PhaseBlock masterStream;
        const PhaseBlock actual = RunSyncedPair(master, slave, 40, 44, &masterStream);
        PhaseBlock expected;
        for (int b = 0; b < 40; ++b)
        {
            const PhaseBlock m = refMaster.Process(44);
            expected.Append(refSlave.Process(44, &m));
        }
        ExpectSameStream(actual, expected, "slave", 2e-6f);

        const float inc = c.slave / kRate;
        int syncs = 0;
        for (size_t i = 0; i < actual.phase.size(); ++i)
        {
            if (masterStream.event[i] == 0.0f)
                continue;
            ++syncs;
            const float expectedPhase =
                inc == 0.0f ? c.syncPhase : FracF(c.syncPhase + inc * masterStream.since[i]);
            EXPECT_FLOAT_EQ(actual.phase[i], expectedPhase) << "sample " << i;
            EXPECT_EQ(actual.event[i], 1.0f);
        }
        EXPECT_GT(syncs, 10);
    }
}

TEST(OscPhaseGenTest, FrequencyModulationAddsHertzPerSampleAndAZeroIncrementHolds)
{
    const size_t n = 64;
    std::vector<float> fm(n);
    for (size_t i = 0; i < n; ++i)
        fm[i] = (i % 8 == 3) ? -500.0f : 1000.0f * static_cast<float>(i % 5); // -500 stops it
    for (bool master : {false, true})
    {
        PhaseGen gen("PolyBlepPhaseGen");
        SetupGen(gen, kRate, 500.0f, master, false, true);
        RefPhaseGen ref;
        ref.sampleRate = kRate;
        ref.frequency = 500.0f;
        ref.master = master;
        ref.fm = true;
        const PhaseBlock actual = RunGen(gen, n, nullptr, &fm);
        const PhaseBlock expected = ref.Process(n, nullptr, &fm);
        ExpectSameStream(actual, expected, master ? "fm master" : "fm free");
        for (size_t i = 1; i < n; ++i)
        {
            if (i % 8 != 3)
                continue;
            EXPECT_EQ(actual.increment[i], 0.0f);
            EXPECT_EQ(actual.phase[i], actual.phase[i - 1]) << "sample " << i;
            EXPECT_EQ(actual.event[i], 0.0f);
            if (master)
            {
                EXPECT_EQ(actual.since[i], kNone);
            }
        }
    }
}

// Modulated phases are the per-sample recursion x - floor(x) bit for bit, whichever way they
// wrap, and also where one step covers a cycle or more.
TEST(OscPhaseGenTest, FrequencyModulatedPhasesAreTheRecursionBitForBit)
{
    struct Case
    {
        const char* what;
        float frequency;
        float fmA; // Hz on even samples
        float fmB; // Hz on odd samples
    };
    const Case cases[] = {
        {"steady", 500.0f, 0.0f, 0.0f},
        {"falling through zero", 500.0f, -3500.0f, -3500.0f},
        {"near half a cycle both ways", 1000.0f, 22000.0f, -25000.0f},
        {"a step of a whole cycle", 500.0f, 47500.0f, 0.0f},
        {"steps of more than a cycle", 500.0f, 90000.0f, -130000.0f},
    };
    const size_t n = 96;
    for (const Case& c : cases)
    {
        std::vector<float> fm(n);
        for (size_t i = 0; i < n; ++i)
            fm[i] = i % 2 == 0 ? c.fmA : c.fmB;
        PhaseGen gen("PolyBlepPhaseGen");
        SetupGen(gen, kRate, c.frequency, false, false, true);
        RefPhaseGen ref;
        ref.sampleRate = kRate;
        ref.frequency = c.frequency;
        ref.fm = true;
        for (int block = 0; block < 4; ++block)
        {
            const PhaseBlock actual = RunGen(gen, n, nullptr, &fm);
            const PhaseBlock expected = ref.Process(n, nullptr, &fm);
            for (size_t i = 0; i < n; ++i)
            {
                ASSERT_EQ(std::bit_cast<uint32_t>(actual.phase[i]),
                          std::bit_cast<uint32_t>(expected.phase[i]))
                    << c.what << ", block " << block << ", sample " << i << ": "
                    << actual.phase[i] << " against " << expected.phase[i];
                ASSERT_GE(actual.phase[i], 0.0f) << c.what;
                ASSERT_LE(actual.phase[i], 1.0f) << c.what;
            }
        }
    }
}

// A modulation standing still for the block (the owner says so) gives the recursion's phases
// bit for bit, over every binade the phase passes, at wraps, with increments that lie exactly
// halfway between two steps of a binade (round-to-even alternates there) and with ones too
// small to move a large phase.
TEST(OscPhaseGenTest, SteadyModulationPhasesAreTheRecursionBitForBit)
{
    // At 65536 Hz a Hertz is 2^-16 cycles: these increments are exact.
    constexpr float kPowerOfTwoRate = 65536.0f;
    const float m640 = 640.0f / kPowerOfTwoRate;
    // An odd number of 2^-25 near 640 Hz: halfway between two steps of [0.5, 1).
    const float halfway = std::ldexp(std::nearbyint(std::ldexp(m640, 25)) + 1.0f, -25);
    // The same one ulp of [0.5, 1) up: the other parity of the whole steps (even phases then
    // step by the larger count instead of the smaller).
    const float halfwayOtherParity = halfway + std::ldexp(1.0f, -24);
    // An odd number of 2^-26: halfway in [0.25, 0.5) only.
    const float halfwayBelow = std::ldexp(std::nearbyint(std::ldexp(m640, 26)) + 1.0f, -26);
    struct Case
    {
        const char* what;
        float rate;
        float frequency;
        float fm; // Hz, every sample
        float phase0;
        size_t blockSize;
    };
    const Case cases[] = {
        {"a note with the offset of a zero depth", 96000.0f, 261.62558f, 0.00390625f, 0.3f, 256},
        {"a modulation pulling down", 96000.0f, 261.62558f, -100.0f, 0.0f, 256},
        {"odd blocks", 88200.0f, 1234.5f, 3.25f, 0.99f, 37},
        {"one sample a block", 96000.0f, 3000.0f, 1.0f, 0.5f, 1},
        {"near a cycle per sample", 48000.0f, 40000.0f, 7000.0f, 0.25f, 64},
        {"half-ulp increments", kPowerOfTwoRate, 640.0f,
         (halfway - m640) * kPowerOfTwoRate, 0.7f, 128},
        {"half-ulp increments of the other parity", kPowerOfTwoRate, 640.0f,
         (halfwayOtherParity - m640) * kPowerOfTwoRate, 0.55f, 128},
        {"half-ulp increments below a half", kPowerOfTwoRate, 640.0f,
         (halfwayBelow - m640) * kPowerOfTwoRate, 0.3f, 32},
        {"too small to move a large phase", 96000.0f, 0.01f, -0.008f, 0.75f, 128},
        {"running backwards", 96000.0f, 300.0f, -1000.0f, 0.1f, 128},
        {"starting at a whole cycle", 96000.0f, 500.0f, 2.0f, 1.0f, 64},
    };
    for (const Case& c : cases)
    {
        const size_t n = c.blockSize;
        std::vector<float> fm(n, c.fm);
        PhaseGen gen("PolyBlepPhaseGen");
        SetupGen(gen, c.rate, c.frequency, false, false, true);
        gen.SetParamNormalized(PhaseGen::eParamPhase0, c.phase0);
        RefPhaseGen ref;
        ref.sampleRate = c.rate;
        ref.frequency = c.frequency;
        ref.phase = c.phase0;
        ref.fm = true;
        // The first block by the protocol takes the parameters; the rest straight, as an owner
        // with nothing pending would run them.
        const PhaseBlock first = RunGen(gen, n, nullptr, &fm);
        PhaseBlock actual = first;
        PhaseBlock expected = ref.Process(n, nullptr, &fm);
        const size_t blocks = std::max<size_t>(8, 4096 / n);
        AppendStraightBlocks(gen, ref, fm, blocks, [](size_t, std::vector<float>&) {}, actual,
                             expected);
        ExpectSameBlocks(actual, expected, c.what, true);
        EXPECT_EQ(std::bit_cast<uint32_t>(gen.GetPhase()),
                  std::bit_cast<uint32_t>(expected.phase.back()))
            << c.what;
    }
}

// A modulation that stands still within each block but takes another value from one block to
// the next (a step of its own, the same step or none) still gives the recursion's phases bit for
// bit, the phase staying in one binade across the changes: nothing found for one block's steady
// increment may stand for the next one's.
TEST(OscPhaseGenTest, SteadyModulationChangingBetweenBlocksIsTheRecursionBitForBit)
{
    struct Case
    {
        const char* what;
        float frequency;
        std::vector<float> fms; // Hz, one value per block in turn
        size_t blockSize;
    };
    const Case cases[] = {
        {"a new depth every block", 130.8f, {0.0f, 0.05f, -0.05f, 0.0f, 0.3f}, 16},
        {"a change within one ulp of the phase", 130.8f, {0.0f, 0.0001f, 0.0f, 0.0002f}, 24},
        {"back and forth between two notes", 261.6f, {0.0f, 130.8f}, 32},
        {"stopping and starting", 130.8f, {0.0f, -130.8f, 0.0f}, 16},
    };
    for (const Case& c : cases)
    {
        const float rate = 96000.0f;
        PhaseGen gen("PolyBlepPhaseGen");
        SetupGen(gen, rate, c.frequency, false, false, true);
        gen.SetParamNormalized(PhaseGen::eParamPhase0, 0.55f);
        RefPhaseGen ref;
        ref.sampleRate = rate;
        ref.frequency = c.frequency;
        ref.phase = 0.55f;
        ref.fm = true;
        const size_t n = c.blockSize;
        std::vector<float> fm(n, c.fms[0]);
        PhaseBlock actual = RunGen(gen, n, nullptr, &fm);
        PhaseBlock expected = ref.Process(n, nullptr, &fm);
        const auto fill = [&c](size_t inBlock, std::vector<float>& ioFm)
        { std::fill(ioFm.begin(), ioFm.end(), c.fms[inBlock % c.fms.size()]); };
        AppendStraightBlocks(gen, ref, fm, 600, fill, actual, expected);
        ExpectSameBlocks(actual, expected, c.what, false);
    }
}

TEST(OscPhaseGenTest, OffOutputsNoPhaseNoEventsAndOnRestartsAtPhase0)
{
    PhaseGen gen("PolyBlepPhaseGen");
    SetupGen(gen, kRate, 1000.0f, true);
    RunGenBlocks(gen, 3, 44);
    const float before = gen.GetPhase();
    ASSERT_NE(before, 0.0f);

    gen.SetParamNormalized(PhaseGen::eParamOn, 0.0f);
    const PhaseBlock off = RunGen(gen, 44);
    for (size_t i = 0; i < 44; ++i)
    {
        EXPECT_EQ(off.phase[i], 0.0f);
        EXPECT_EQ(off.increment[i], 0.0f);
        EXPECT_EQ(off.event[i], 0.0f);
        EXPECT_EQ(off.until[i], kNone);
        EXPECT_EQ(off.since[i], kNone);
    }

    gen.SetParamNormalized(PhaseGen::eParamPhase0, 0.25f);
    gen.SetParamNormalized(PhaseGen::eParamOn, 1.0f);
    const PhaseBlock on = RunGen(gen, 4);
    EXPECT_FLOAT_EQ(on.phase[0], FracF(0.25f + 1000.0f / kRate));

    gen.Reset(true);
    EXPECT_FLOAT_EQ(gen.GetPhase(), 0.25f);
}

// A voice nobody hears advances its phases in closed form, block by block; when it sounds again
// they must stand where the per-sample render would have brought them.
TEST(OscPhaseGenTest, SilentAdvanceLandsWhereTheRenderWould)
{
    struct SilentCase
    {
        float master;
        float slave;
        bool sync;
        size_t blockSize;
    };
    const SilentCase cases[] = {
        {440.0f, 659.3f, false, 64},   {20999.0f, 13.7f, false, 256}, // many cycles per block
        {-300.0f, 0.0f, false, 44},    {0.5f, 1.0f, false, 7},
        {441.3f, 1234.5f, true, 128},  {1000.0f, -650.0f, true, 64},
        {97.0f, 5003.0f, true, 256},   {3001.7f, 20000.0f, true, 44}, // a wrap in every block
    };
    for (const SilentCase& c : cases)
    {
        SCOPED_TRACE("master " + std::to_string(c.master) + " slave " + std::to_string(c.slave) +
                     (c.sync ? " synced" : "") + " block " + std::to_string(c.blockSize));
        PhaseGen renderedMaster("PolyBlepPhaseGen"), renderedSlave("PolyBlepPhaseGen");
        PhaseGen silentMaster("PolyBlepPhaseGen"), silentSlave("PolyBlepPhaseGen");
        for (PhaseGen* gen : {&renderedMaster, &silentMaster})
            SetupGen(*gen, kRate, c.master, c.sync);
        for (PhaseGen* gen : {&renderedSlave, &silentSlave})
            SetupGen(*gen, kRate, c.slave, false, c.sync, false, 0.25f);
        ModuleProcessContext context;
        context.numFrames = static_cast<uint32_t>(c.blockSize);
        // Phases are compared on the circle: 0.9999 and 0.0001 are neighbours.
        auto distance = [](double inA, double inB)
        {
            const double d = std::fabs(inA - inB);
            return std::min(d, 1.0 - d);
        };
        for (int b = 0; b < 300; ++b)
        {
            const PhaseBlock m = RunGen(renderedMaster, c.blockSize);
            RunGen(renderedSlave, c.blockSize, c.sync ? &m : nullptr);
            ASSERT_TRUE(silentMaster.PrepareBlock(context));
            const PhaseGen::SilentBlock block =
                silentMaster.AdvanceSilently(context.numFrames, nullptr);
            silentMaster.MarkAllParamsChanged(false);
            ASSERT_TRUE(silentSlave.PrepareBlock(context));
            silentSlave.AdvanceSilently(context.numFrames, c.sync ? &block : nullptr);
            silentSlave.MarkAllParamsChanged(false);
            if (c.sync && distance(renderedMaster.GetPhase(), 0.0) >
                              2.0 * static_cast<double>(std::fabs(silentMaster.GetIncrement())))
            {
                bool event = false;
                for (float e : m.event)
                    event = event || e != 0.0f;
                ASSERT_EQ(block.event, event) << "block " << b;
            }
            // The render sums a float increment per sample, so it may drift from the exact
            // phase by a few thousandths of a cycle over these 300 blocks.
            ASSERT_LT(distance(renderedMaster.GetPhase(), silentMaster.GetPhase()), 5e-3) << b;
            // A master that ends a block right at its wrap may count that wrap in this block or
            // the next; the slave's sync then falls one sample apart, and they meet again.
            const double toWrap = distance(renderedMaster.GetPhase(), 0.0);
            // A synced slave restarts from the master's time since its wrap, so it carries the
            // master's drift times their frequency ratio.
            const double ratio = c.sync ? static_cast<double>(std::fabs(c.slave / c.master)) : 1.0;
            if (!c.sync ||
                toWrap > 2.0 * static_cast<double>(std::fabs(silentMaster.GetIncrement())))
            {
                ASSERT_LT(distance(renderedSlave.GetPhase(), silentSlave.GetPhase()),
                          5e-3 * std::max(1.0, ratio))
                    << b;
            }
            if (!c.sync)
            {
                // Unsynced, the exact phase is known: the increment times the samples so far.
                const double samples = static_cast<double>(b + 1) * static_cast<double>(c.blockSize);
                const double exact = static_cast<double>(silentMaster.GetIncrement()) * samples;
                ASSERT_LT(distance(exact - std::floor(exact), silentMaster.GetPhase()), 2e-5) << b;
            }
        }
    }
}

TEST(OscPhaseGenTest, AFreeRunningGeneratorLeavesTheEventOutputsAlone)
{
    PhaseGen gen("PolyBlepPhaseGen");
    SetupGen(gen, kRate, 5000.0f);
    const float sentinel = -7.0f;
    std::vector<float> phase(64), increment(64), event(64, sentinel), until(64, sentinel),
        since(64, sentinel);
    float* outputs[5] = {phase.data(), increment.data(), event.data(), until.data(), since.data()};
    ModuleProcessContext context;
    context.outputs = outputs;
    context.numOutputs = 5;
    context.numFrames = 64;
    for (int b = 0; b < 3; ++b)
        RunModuleBlock(gen, context);
    for (const std::vector<float>* untouched : {&event, &until, &since})
        EXPECT_TRUE(std::all_of(untouched->begin(), untouched->end(),
                                [&](float v) { return v == sentinel; }));
    EXPECT_FLOAT_EQ(increment[63], 5000.0f / kRate);
}

TEST(OscPhaseGenTest, ProcessingDoesNotAllocate)
{
    if (!Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is not available in this build";
    PhaseGen master("PolyBlepPhaseGen");
    PhaseGen slave("PolyBlepPhaseGen");
    SetupGen(master, kRate, 700.0f, true);
    SetupGen(slave, kRate, 1900.0f, false, true, true);
    std::vector<float> a(5 * 64, 0.0f), b(5 * 64, 0.0f), fm(64, 10.0f);
    float* masterOut[5];
    float* slaveOut[5];
    for (int k = 0; k < 5; ++k)
    {
        masterOut[k] = a.data() + 64 * k;
        slaveOut[k] = b.data() + 64 * k;
    }
    float* slaveIn[4] = {masterOut[2], masterOut[3], masterOut[4], fm.data()};
    ModuleProcessContext mc;
    mc.outputs = masterOut;
    mc.numOutputs = 5;
    mc.numFrames = 64;
    ModuleProcessContext sc = mc;
    sc.inputs = slaveIn;
    sc.numInputs = 4;
    sc.outputs = slaveOut;
    Talvesk::Test::ScopedAllocationCheck check;
    for (int block = 0; block < 20; ++block)
    {
        RunModuleBlock(master, mc);
        RunModuleBlock(slave, sc);
    }
    EXPECT_EQ(check.Count(), 0u);
}
} // namespace
} // namespace Talvesk::dsp::test
