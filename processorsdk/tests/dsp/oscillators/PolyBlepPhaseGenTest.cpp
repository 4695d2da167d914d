#include "processorsdk/tests/dsp/oscillators/PolyBlepTestRig.h"

#include "testsupport/src/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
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
                    1e-5 * std::max(1.0f, std::fabs(inExpected.until[i])));
        ASSERT_NEAR(inActual.since[i], inExpected.since[i],
                    1e-5 * std::max(1.0f, std::fabs(inExpected.since[i])));
    }
}

struct FreeCase
{
    float frequency;
    size_t blockSize;
};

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
        const double periods = 50.0 * 44.0 * std::fabs(inc);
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
