// Function generators and multipoint envelopes rendered block by block: the curve over the
// phase, slew limiting, the end of a one-shot, scale modulation, observers, sustain, release and
// loop, and the allocation-free block path.
#include "processorsdk/tools/dsp/generators/FunctionGenerator.h"
#include "processorsdk/tests/dsp/generators/GeneratorHost.h"
#include "processorsdk/tools/dsp/generators/MultiPointEnvelope.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
using Test::GeneratorHost;
using Generator = FunctionGenerator<64, 0>;
using Envelope = MultiPointEnvelope<64>;
using Helper = Generator::Helper;

constexpr float kRate = 48000.0f;
// At 48 kHz one block lasts 1 ms, so block counts in these tests read as milliseconds.
constexpr uint32_t kBlock = 48;
// The generator's common parameters come first, so the helper's own indices are shifted by this
// count wherever a point, tension or scale is addressed. ParameterTable below finds the first
// helper parameter at 14.
constexpr uint32_t P = IGenerator::kParameterCount;

struct FunctionGeneratorPoint
{
    float x;
    float y;
};

// Works for plain generators and envelopes alike. Unlike a prepared tool, the new points are not
// evaluated until the next block is prepared, and points beyond the given ones keep their old
// values.
template <typename G>
void SetPoints(G& ioGenerator, const std::vector<FunctionGeneratorPoint>& inPoints, float inTension = 0.0f)
{
    ioGenerator.SetParamValue(P + Helper::eLastActivePointIndex,
                              static_cast<float>(inPoints.size() - 1));
    for (uint32_t k = 0; k < inPoints.size(); ++k)
    {
        ioGenerator.SetParamValue(P + Helper::ePointX + k, inPoints[k].x);
        ioGenerator.SetParamValue(P + Helper::ePointY + k, inPoints[k].y);
        // The last point starts no segment. With all 64 points in use, a tension written for it
        // would land on index 212, which is RandomX1.
        if (k + 1 < inPoints.size())
            ioGenerator.SetParamValue(P + Helper::eTension + k, inTension);
    }
}

// The rate is first given a linear range of 0 to 100 so that the value can then be written in
// hertz. In these tests mode 1 repeats the cycle and mode 0 runs it once.
template <typename G> void SetFreeRate(G& ioGenerator, int inMode, float inHz)
{
    ioGenerator.ConfigureParam(IGenerator::eParamRateUnSynced, ModuleParam::eKindLinear, 0.0f,
                               100.0f, 1.0f, 0.5f, false);
    ioGenerator.SetParamValue(IGenerator::eParamMode, static_cast<float>(inMode));
    ioGenerator.SetParamValue(IGenerator::eParamRateUnSynced, inHz);
}

// The closed form of the points 0, 1, 0 at phases 0, 0.5 and 1; it expects a phase from 0 up to 1.
// Phases 0.25 and 0.75 both give 0.5.
double Triangle(double inPhase)
{
    return inPhase < 0.5 ? 2.0 * inPhase : 2.0 - 2.0 * inPhase;
}

TEST(GeneratorsFunction, FollowsTheCurveOverItsPhase)
{
    Generator generator("Function");
    SetFreeRate(generator, 1, 2.0f);
    SetPoints(generator, {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
    GeneratorHost host(kRate, kBlock, 2, 1);
    host.Initialize(generator);

    std::vector<float> gateOut;
    for (size_t b = 0; b < host.BlocksFor(1.0); ++b)
    {
        host.RunBlock(generator);
        // Read after each block, since the parameter holds just the latest state.
        gateOut.push_back(generator.GetParam(Generator::eParamGateOut).GetPlainValue());
    }
    const std::vector<float>& out = host.Output(0);
    for (size_t i = 1; i < out.size(); ++i)
    {
        // Sample i is i steps into the run, so at 2 Hz sample 6000 is at 0.25 cycles and has to
        // read 0.5. Taking the fraction folds the second cycle onto the first.
        const double cycles = i * 2.0 / static_cast<double>(kRate);
        ASSERT_NEAR(out[i], Triangle(cycles - std::floor(cycles)), 1e-4) << "step " << i;
    }
    // GateOut drops in the blocks in which a cycle starts (every 500 blocks at 2 Hz).
    EXPECT_EQ(gateOut[0], 0.0f);
    EXPECT_EQ(gateOut[1], 1.0f);
    EXPECT_EQ(gateOut[500], 0.0f);
    // One second holds 1000 blocks, and its two cycles start in blocks 0 and 500.
    EXPECT_EQ(std::count(gateOut.begin(), gateOut.end(), 0.0f), 2);
    // The read-back parameter carries the last sample of the block.
    EXPECT_FLOAT_EQ(generator.GetParam(Generator::eParamOutputValue).GetPlainValue(), out.back());
}

// The curve itself jumps by a full 1.0 between two samples, so the ramp seen in the output can
// come from the slew limit alone.
TEST(GeneratorsFunction, OutputSlewIsBoundedBySmooth)
{
    Generator generator("Function");
    SetFreeRate(generator, 1, 1.0f);
    // A step from 0 to 1 at the middle of the cycle.
    SetPoints(generator, {{0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}}, -1000.0f);
    generator.SetParamValue(Generator::eParamSmooth, 0.1f); // full range in 30 ms
    GeneratorHost host(kRate, kBlock, 2, 1);
    host.Initialize(generator);
    host.Run(generator, host.BlocksFor(0.6));

    const std::vector<float>& out = host.Output(0);
    // The full range spread over 30 ms is 1440 samples, so one sample may move the output by 1 /
    // 1440.
    const double step = 1.0 / (static_cast<double>(kRate) * 0.03);
    EXPECT_LE(Talvesk::Test::MaxJump(out), step * 1.0001);
    EXPECT_NEAR(out[24000 + 720], 720 * step, 1e-3); // 15 ms after the step: halfway
    // 1500 samples are more than the 1440 the ramp needs, so the output has to have arrived at
    // exactly 1 and not creep towards it.
    EXPECT_EQ(out[24000 + 1500], 1.0f);
}

TEST(GeneratorsFunction, OneShotRestsOnItsFinalPoint)
{
    struct Case
    {
        const char* name;
        bool resetToLast;
        std::vector<FunctionGeneratorPoint> points;
        float expected;
    };
    // In the case with two points at x = 1 the rest level is the 0.3 of the first one, not the 0.8
    // of the one listed last. Reading on at the held phase has to give the same level as resetting
    // to the last point.
    const Case cases[] = {
        {"last point", true, {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.3f}}, 0.3f},
        {"two points at the end",
         true,
         {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.3f}, {1.0f, 0.8f}},
         0.3f},
        {"read on at the held phase", false, {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.3f}}, 0.3f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Generator generator("Function");
        SetFreeRate(generator, 0, 4.0f);
        SetPoints(generator, c.points);
        generator.SetParamNormalized(Generator::eParamConfResetToLastAfterOneIsFinished,
                                     c.resetToLast ? 1.0f : 0.0f);
        GeneratorHost host(kRate, kBlock, 2, 1);
        host.Initialize(generator);
        // At 4 Hz the single cycle is over after 0.25 s, so half a second leaves as much time
        // again at rest.
        host.Run(generator, host.BlocksFor(0.5));
        EXPECT_NEAR(host.Output(0).back(), c.expected, 1e-4);
        // Being finished shows in three ways that have to agree: the resting level, a closed gate
        // output and the stopped state.
        EXPECT_EQ(generator.GetParam(Generator::eParamGateOut).GetPlainValue(), 0.0f);
        EXPECT_TRUE(generator.IsStopped());
    }
}

TEST(GeneratorsFunction, ScaleInputModulatesTheScale)
{
    for (const float offset : {0.0f, -0.25f, -0.75f})
    {
        SCOPED_TRACE(offset);
        Generator generator("Function");
        SetFreeRate(generator, 1, 5.0f);
        SetPoints(generator, {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
        GeneratorHost host(kRate, kBlock, 2, 1);
        // For offset 0 the input stays unconnected, which covers the path without modulation.
        if (offset != 0.0f)
            host.ConnectInput(1, offset);
        host.Initialize(generator);
        host.Run(generator, host.BlocksFor(0.5));
        const std::vector<float>& out = host.Output(0);
        // The offset is added to the normalised scale, which defaults to 1, before it is mapped to
        // the plain range. An offset of -0.25 gives 2 * 0.75 - 1 = 0.5, and -0.75 gives -0.5.
        const float scale = 2.0f * (1.0f + offset) - 1.0f; // Scale spans -1..1
        const auto [low, high] = std::minmax_element(out.begin() + 10, out.end());
        if (scale >= 0.0f)
        {
            EXPECT_NEAR(*high, scale, 1e-3);
            EXPECT_NEAR(*low, 0.0f, 1e-3);
        }
        else // a negative scale turns the curve upside down
        {
            // Upside down means |scale| * (1 - v): at scale -0.5 the triangle's base reads 0.5 and
            // its peak 0, so the output still does not go below 0.
            EXPECT_NEAR(*high, -scale, 1e-3);
            EXPECT_NEAR(*low, 0.0f, 1e-3);
        }
    }
}

// Keeps its own list of changes and also appends its tag to a list shared between observers, which
// is how the calling order across them becomes visible. The shared list is not owned and has to
// outlive the observer.
struct RecordingObserver : Observer<IGenerator>
{
    explicit RecordingObserver(std::vector<int>* ioOrder, int inTag) : order(ioOrder), tag(inTag) {}
    void OnParameterChanged(uint32_t inIndex, float inNormalized) override
    {
        indices.push_back(inIndex);
        values.push_back(inNormalized);
        order->push_back(tag);
    }
    std::vector<int>* order;
    int tag;
    std::vector<uint32_t> indices;
    std::vector<float> values;
};

TEST(GeneratorsFunction, ObserversHearAcceptedChangesInListOrder)
{
    std::vector<int> order;
    RecordingObserver first(&order, 1);
    RecordingObserver second(&order, 2);
    auto generator = std::make_unique<Generator>("Function");
    generator->AddObserver(first);
    generator->AddObserver(second);

    generator->SetParamNormalized(IGenerator::eParamGateIn, 1.0f);
    generator->SetParamValue(IGenerator::eParamPhaseInit, 90.0f);
    generator->SetParamValue(IGenerator::eParamGateIn, 1.0f); // unchanged, still told
    generator->SetParamNormalized(5000, 1.0f);                // refused: nobody is told
    // Three accepted changes reach two observers each, in the order they were added, which makes
    // six entries. The refused index adds none.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2, 1, 2}));
    EXPECT_EQ(first.indices, (std::vector<uint32_t>{10, 6, 10}));
    // 90 degrees is a quarter of the phase range, and observers are given the normalised value,
    // not the plain one.
    EXPECT_FLOAT_EQ(first.values[1], 0.25f);
    EXPECT_EQ(second.indices, first.indices);

    {
        RecordingObserver passing(&order, 3);
        generator->AddObserver(passing);
    } // unlinks itself
    generator->SetParamNormalized(IGenerator::eParamSwing, 0.5f);
    // The last tag is 2 and not 3: the observer that left its scope is no longer called. Without
    // the unlinking the generator would hold a pointer to a destroyed object.
    EXPECT_EQ(order.back(), 2);

    // The other direction: the generator goes first, and the observers that remain must not keep
    // pointing at it.
    generator.reset();
    EXPECT_EQ(first.GetObserved(), nullptr);
    EXPECT_EQ(second.GetObserved(), nullptr);
}

// The helper keeps a pointer to the generator whose parameters it evaluates. A plain member-wise
// copy would leave the copy's helper on the first generator, so its own points would have no
// effect.
TEST(GeneratorsFunction, CopiesEvaluateTheirOwnPoints)
{
    Generator original("Function");
    SetPoints(original, {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
    ModuleProcessContext context;
    // Prepared before copying, so that the copy also takes over already evaluated state and has to
    // replace it with its own.
    original.PrepareBlock(context);
    Generator copy = original;
    copy.SetParamValue(P + Helper::ePointY + 1, 0.5f);
    copy.PrepareBlock(context);
    // The middle point of the copy went from 1 to 0.5. Reading both sides shows that the change
    // neither leaks back nor gets lost.
    EXPECT_NEAR(original.GetHelper().EvaluateAt(0.5f, -1.0f), 1.0f, 1e-6);
    EXPECT_NEAR(copy.GetHelper().EvaluateAt(0.5f, -1.0f), 0.5f, 1e-6);
    EXPECT_EQ(copy.GetHelper().GetOwner(), &copy);
}

// Generators of one point count start from one set of parameters built once per process: what
// one generator sets never reaches one built later, on whichever thread it is built.
TEST(GeneratorsFunction, EveryNewGeneratorStartsFromTheSameParameters)
{
    Generator reference("Function");
    std::vector<std::string> names;
    std::vector<float> plain;
    for (uint32_t i = 0; i < reference.GetNumParams(); ++i)
    {
        names.push_back(reference.GetParam(i).GetName());
        plain.push_back(reference.GetParam(i).GetPlainValue());
    }
    {
        // Changes both values and a range, and an envelope of the same point count is altered as
        // well. Both are gone before the next generators are built, so a trace of them could only
        // survive in shared state.
        Generator edited("Function");
        SetPoints(edited, {{0.0f, 0.25f}, {0.3f, 1.0f}, {0.6f, 0.5f}, {1.0f, 0.0f}}, 0.7f);
        edited.ConfigureParam(P + Helper::ePointY + 1, ModuleParam::eKindLinear, -1.0f, 2.0f, 1.0f,
                              0.5f, false);
        Envelope envelope("Envelope");
        SetPoints(envelope, {{0.0f, 1.0f}, {1.0f, 0.0f}});
    }
    // The four slots exist before the threads start, so each thread assigns to its own element and
    // the vector does not move underneath the captured references.
    std::vector<std::unique_ptr<Generator>> later(4);
    std::vector<std::thread> threads;
    for (auto& generator : later)
        threads.emplace_back([&generator] { generator = std::make_unique<Generator>("Function"); });
    // All threads have to be joined before the results are read; the join also makes their writes
    // visible here.
    for (std::thread& thread : threads)
        thread.join();
    for (const auto& generator : later)
    {
        ASSERT_EQ(generator->GetNumParams(), names.size());
        for (uint32_t i = 0; i < generator->GetNumParams(); ++i)
        {
            ModuleParam& param = generator->GetParam(i);
            EXPECT_EQ(param.GetName(), names[i]);
            EXPECT_EQ(param.GetPlainValue(), plain[i]) << names[i];
        }
        // The range the edited generator configured stays its own.
        const ModuleParam& pointY = generator->GetParam(P + Helper::ePointY + 1);
        // Checked apart from the values: a range of -1 to 2 that had leaked into the shared
        // parameters could leave the plain value unchanged.
        EXPECT_EQ(pointY.GetMin(), reference.GetParam(P + Helper::ePointY + 1).GetMin());
        EXPECT_EQ(pointY.GetMax(), reference.GetParam(P + Helper::ePointY + 1).GetMax());
    }
}

TEST(GeneratorsFunction, ParameterTable)
{
    constexpr int32_t kIdentity = ModuleParam::eKindIdentity;
    constexpr int32_t kLinear = ModuleParam::eKindLinear;
    constexpr int32_t kDiscrete = ModuleParam::eKindDiscrete;
    Generator generator("Function");
    // 14 common generator parameters, 326 for 64 points (7 + 4 * 64 + 63) and 7 of the generator's
    // own. Indices are fixed positions, so a parameter inserted in the middle shifts all later
    // ones and breaks the expectations below.
    ASSERT_EQ(generator.GetNumParams(), 347u);
    const Talvesk::Test::ExpectedParam expected[] = {
        {.index = 14,
         .name = "LastActivePointIndex",
         .kind = kDiscrete,
         .min = 0.0f,
         .max = 63.0f,
         .plain = 2.0f},
        {.index = 15, .name = "RandomAmount", .kind = kIdentity, .plain = 0.0f},
        {.index = 16,
         .name = "Bipolar",
         .kind = kDiscrete,
         .min = 0.0f,
         .max = 1.0f,
         .plain = 0.0f},
        {.index = 17, .name = "Scale", .kind = kLinear, .min = -1.0f, .max = 1.0f, .plain = 1.0f},
        {.index = 18, .name = "FeedbackNextPoint", .kind = kDiscrete, .min = 0.0f, .max = 63.0f},
        {.index = 19, .name = "FeedbackPositionInSegment", .kind = kIdentity},
        {.index = 20, .name = "TensionMode", .kind = kDiscrete, .min = 0.0f, .max = 1.0f},
        {.index = 21, .name = "PointX1", .kind = kIdentity, .plain = 0.0f},
        {.index = 84, .name = "PointX64", .kind = kIdentity},
        {.index = 85, .name = "PointY1", .kind = kIdentity, .plain = 0.0f},
        {.index = 148, .name = "PointY64", .kind = kIdentity},
        {.index = 149,
         .name = "Tension1",
         .kind = kLinear,
         .min = -1000.0f,
         .max = 1000.0f,
         .plain = -1000.0f},
        {.index = 211, .name = "Tension63", .kind = kLinear, .min = -1000.0f, .max = 1000.0f},
        {.index = 212, .name = "RandomX1", .kind = kIdentity},
        {.index = 276, .name = "RandomY1", .kind = kIdentity},
        {.index = 339, .name = "RandomY64", .kind = kIdentity},
        {.index = 340, .name = "CntrlSrc", .kind = kIdentity, .plain = 0.0f},
        {.index = 341, .name = "OutputValue", .kind = kLinear, .min = -1.0f, .max = 1.0f},
        {.index = 342,
         .name = "Smooth",
         .kind = kLinear,
         .min = 0.00001f,
         .max = 1.0f,
         .plain = 0.00001f},
        {.index = 343, .name = "Destination", .kind = kIdentity, .plain = 0.0f},
        {.index = 344, .name = "Amount", .kind = kLinear, .min = -1.0f, .max = 1.0f},
        {.index = 345, .name = "GateOut", .kind = kIdentity},
        {.index = 346,
         .name = "ConfResetToLastAfterOneIsFinished",
         .kind = kIdentity,
         .normalized = 1.0f},
    };
    auto get = [&](uint32_t i) -> const ModuleParam& { return generator.GetParam(i); };
    Talvesk::Test::ExpectParams(get, expected);
    // The three tables sit one after the other: common ones from 0, points from 14, own ones from
    // 340.
    Talvesk::Test::ExpectBuiltFromTable(get, kGeneratorParams);
    Talvesk::Test::ExpectBuiltFromTable(get, kFunctionPointParams<64>, 14);
    Talvesk::Test::ExpectBuiltFromTable(get, Generator::kOwnParams, 340);
    // Every numbered name in its group: the word and k in decimal.
    for (uint32_t k = 1; k <= 64; ++k)
    {
        // k counts from 1 like the names, so each base is one below its group's first index:
        // PointX1 is at 20 + 1 = 21 and PointY64 at 84 + 64 = 148.
        const std::string number = std::to_string(k);
        EXPECT_EQ(generator.GetParam(20 + k).GetName(), "PointX" + number);
        EXPECT_EQ(generator.GetParam(84 + k).GetName(), "PointY" + number);
        // 64 points have 63 segments. Index 148 + 64 = 212 already belongs to RandomX1.
        if (k < 64)
        {
            EXPECT_EQ(generator.GetParam(148 + k).GetName(), "Tension" + number);
        }
        EXPECT_EQ(generator.GetParam(211 + k).GetName(), "RandomX" + number);
        EXPECT_EQ(generator.GetParam(275 + k).GetName(), "RandomY" + number);
    }
    EXPECT_EQ(generator.GetParam(Generator::eParamSmooth).GetPlainValue(), 0.00001f);
    EXPECT_EQ(generator.GetParamNormalized(Generator::eParamConfResetToLastAfterOneIsFinished),
              1.0f);
    EXPECT_EQ(generator.GetNumInputs(), 2);
    EXPECT_EQ(generator.GetNumOutputs(), 1);

    Envelope envelope;
    // The envelope keeps the generator's 347 parameters at their places and appends four, at 347
    // to 350.
    ASSERT_EQ(envelope.GetNumParams(), 351u);
    EXPECT_EQ(envelope.GetName(), "MultiPointEnvelope");
    const Talvesk::Test::ExpectedParam envelopeExpected[] = {
        {.index = 0, .name = "Mode", .plain = 0.0f},
        {.index = 347,
         .name = "LoopOn",
         .kind = kDiscrete,
         .min = 0.0f,
         .max = 1.0f,
         .plain = 0.0f},
        {.index = 348,
         .name = "SustainPoint",
         .kind = kDiscrete,
         .min = 1.0f,
         .max = 64.0f,
         .plain = 1.0f},
        {.index = 349,
         .name = "LoopStartPoint",
         .kind = kDiscrete,
         .min = 1.0f,
         .max = 64.0f,
         .plain = 1.0f},
        {.index = 350,
         .name = "EnvMode",
         .kind = kDiscrete,
         .min = 0.0f,
         .max = 1.0f,
         .plain = 1.0f},
    };
    auto getEnvelope = [&](uint32_t i) -> const ModuleParam& { return envelope.GetParam(i); };
    Talvesk::Test::ExpectParams(getEnvelope, envelopeExpected);
    Talvesk::Test::ExpectBuiltFromTable(getEnvelope, Envelope::kOwnParams, 347);
    EXPECT_EQ(envelope.GetParam(350).GetPlainValue(), 1.0f);
    // Sustain and loop points are numbered from 1 to 64, unlike LastActivePointIndex, which starts
    // at 0.
    EXPECT_EQ(envelope.GetParam(348).GetMin(), 1.0f);
    EXPECT_EQ(envelope.GetParam(348).GetMax(), 64.0f);
    EXPECT_EQ(envelope.GetParam(IGenerator::eParamMode).GetPlainValue(), 0.0f);
}

// Envelope: attack to 1 at 0.2, decay to the sustain level 0.5 at 0.4 (point 3), release to 0
// at the last point, one cycle per second.
class GeneratorsEnvelope : public testing::Test
{
protected:
    // At 1 Hz the phase equals the time in seconds since the gate, so point positions can be read
    // as times in the tests below. The settings are made before the host initialises the envelope.
    void SetUp() override
    {
        SetFreeRate(envelope, 0, 1.0f);
        SetPoints(envelope, {{0.0f, 0.0f}, {0.2f, 1.0f}, {0.4f, 0.5f}, {1.0f, 0.0f}});
        // Counted from 1, so this is the point at 0.4 with level 0.5, which has index 2 in the
        // helper.
        envelope.SetParamValue(Envelope::eParamSustainPoint, 3.0f);
        host.Initialize(envelope);
    }

    void Gate(bool inOn)
    {
        envelope.SetParamNormalized(IGenerator::eParamGateIn, inOn ? 1.0f : 0.0f);
    }
    void RunSeconds(double inSeconds) { host.Run(envelope, host.BlocksFor(inSeconds)); }
    float GateOut() { return envelope.GetParam(Generator::eParamGateOut).GetPlainValue(); }
    // Takes a start and an end time, not a length, both inside the recorded trace; a span past its
    // end would be undefined. The span points into the host's trace, so it must not be used after
    // rendering more blocks or clearing the traces.
    std::span<const float> Window(double inFrom, double inTo) const
    {
        const std::vector<float>& out = host.Output(0);
        return std::span<const float>(out).subspan(
            static_cast<size_t>(inFrom * static_cast<double>(kRate)),
            static_cast<size_t>((inTo - inFrom) * static_cast<double>(kRate)));
    }

    Envelope envelope;
    GeneratorHost host{kRate, kBlock, 2, 1};
};

TEST_F(GeneratorsEnvelope, SustainModeMovesALastPointAtOneBack)
{
    RunSeconds(0.01);
    EXPECT_TRUE(envelope.IsSustainMode());
    // Index 3 is the fourth and last point, given at 1.0. Sustain mode is on by default and
    // evaluates it at 0.95.
    EXPECT_FLOAT_EQ(envelope.GetHelper().GetPointX(3), 0.95f);
    envelope.SetParamValue(Envelope::eParamEnvMode, 0.0f);
    // The mode takes effect with the following blocks, so some have to run before the point is
    // read again. The move is undone, not stored: the point is back at 1.0.
    RunSeconds(0.01);
    EXPECT_FALSE(envelope.IsSustainMode());
    EXPECT_FLOAT_EQ(envelope.GetHelper().GetPointX(3), 1.0f);
}

TEST_F(GeneratorsEnvelope, StoppedUntilAGateThenAttackDecaySustainRelease)
{
    RunSeconds(0.1);
    EXPECT_EQ(Talvesk::Test::Peak(host.Output(0)), 0.0);
    EXPECT_EQ(GateOut(), 0.0f);

    // Clearing makes index 0 of the trace the moment of the gate, so times below count from there.
    host.ClearTraces();
    Gate(true);
    RunSeconds(1.0);
    // Halfway up the attack the level is 0.5, at 0.2 s it is the peak, and at 0.3 s it is halfway
    // from 1 to 0.5, which is 0.75.
    EXPECT_NEAR(host.Output(0)[static_cast<size_t>(0.1 * static_cast<double>(kRate))], 0.5, 1e-3);
    EXPECT_NEAR(host.Output(0)[static_cast<size_t>(0.2 * static_cast<double>(kRate))], 1.0, 1e-3);
    EXPECT_NEAR(host.Output(0)[static_cast<size_t>(0.3 * static_cast<double>(kRate))], 0.75, 1e-3);
    // Starts 10 ms after the sustain point is due, leaving out the last of the decay.
    for (const float value : Window(0.41, 1.0))
        ASSERT_NEAR(value, 0.5f, 1e-6);
    EXPECT_EQ(GateOut(), 1.0f);

    host.ClearTraces();
    Gate(false);
    RunSeconds(1.0);
    // From the sustain level at 0.4 down to 0 at 0.95: 0.55 s.
    EXPECT_NEAR(host.Output(0)[static_cast<size_t>(0.275 * static_cast<double>(kRate))], 0.25,
                1e-3);
    for (const float value : Window(0.56, 1.0))
        ASSERT_EQ(value, 0.0f);
    // Opening the gate must not make a step. The release falls 0.5 in 0.55 s, about 0.00002 per
    // sample, far below this limit.
    EXPECT_LT(Talvesk::Test::MaxJump(host.Output(0)), 1e-3);
    EXPECT_EQ(GateOut(), 0.0f);
}

TEST_F(GeneratorsEnvelope, ReleaseDuringTheAttackStartsFromTheCurrentLevel)
{
    Gate(true);
    RunSeconds(0.1); // halfway up the attack
    // Kept as a copy, because the trace grows with the next run.
    const float level = host.Output(0).back();
    ASSERT_NEAR(level, 0.5f, 2e-3);
    Gate(false);
    RunSeconds(1.0);
    EXPECT_TRUE(envelope.IsReleasing());
    // The release starts from the level reached, about 0.5 on the way up, not from the sustain
    // point or the peak. It happens to equal the sustain level here, which is why the continuity
    // checks follow.
    EXPECT_NEAR(envelope.GetReleaseStart(), level, 1e-6);
    // The trace was not cleared, so 0.1 s is where the gate closed.
    const std::span<const float> release = Window(0.1, 1.0);
    EXPECT_LT(Talvesk::Test::MaxJump(release), 1e-3);
    // From the closing of the gate the level may only fall. A release that first finished the
    // attack would rise here, and the slack of 1e-7 covers rounding alone.
    for (size_t i = 1; i < release.size(); ++i)
        ASSERT_LE(release[i], release[i - 1] + 1e-7f) << i;
    EXPECT_EQ(release.back(), 0.0f);
}

TEST_F(GeneratorsEnvelope, LoopRunsBetweenLoopStartAndSustainWhileTheGateIsOn)
{
    envelope.SetParamValue(Envelope::eParamLoopOn, 1.0f);
    envelope.SetParamValue(Envelope::eParamLoopStartPoint, 2.0f); // the peak at 0.2
    Gate(true);
    RunSeconds(3.0);
    // After the attack the curve runs 0.2 -> 0.4 again and again: 1 down to 0.5 every 0.2 s.
    const std::span<const float> looping = Window(0.5, 3.0);
    const auto [low, high] = std::minmax_element(looping.begin(), looping.end());
    EXPECT_NEAR(*low, 0.5f, 0.01f);
    EXPECT_NEAR(*high, 1.0f, 0.01f);
    // Between wraps the curve falls from 1 to 0.5, so a rise of more than 0.1 from one sample to
    // the next can only be the jump back to the loop start.
    size_t wraps = 0;
    for (size_t i = 1; i < looping.size(); ++i)
        if (looping[i] > looping[i - 1] + 0.1f)
            ++wraps;
    // 2.5 s at 0.2 s per pass is 12.5; one either way covers where the window cuts into a pass.
    EXPECT_NEAR(static_cast<double>(wraps), 2.5 / 0.2, 1.0);
    EXPECT_FALSE(envelope.IsStopped());

    host.ClearTraces();
    Gate(false);
    // Longer than the release from the sustain point at 0.4 to the shifted end at 0.95.
    RunSeconds(1.0);
    EXPECT_EQ(host.Output(0).back(), 0.0f);
    EXPECT_EQ(GateOut(), 0.0f);
}

// A loop whose sustain point is the last point, moved back to 0.95: the wrap is taken at the next
// block so that the one-shot phase never reaches its end while the gate is on.
TEST_F(GeneratorsEnvelope, LoopOnTheShiftedLastPointKeepsRunning)
{
    SetPoints(envelope, {{0.0f, 0.0f}, {0.2f, 1.0f}, {0.4f, 0.5f}, {1.0f, 0.2f}});
    // Point 4, counted from 1, is the last one, so no segment is left after the sustain point.
    envelope.SetParamValue(Envelope::eParamSustainPoint, 4.0f);
    envelope.SetParamValue(Envelope::eParamLoopOn, 1.0f);
    envelope.SetParamValue(Envelope::eParamLoopStartPoint, 2.0f);
    Gate(true);
    RunSeconds(4.0);
    EXPECT_FALSE(envelope.IsStopped());
    EXPECT_EQ(GateOut(), 1.0f);
    // Begins after the peak at 0.2 s, so the attack, which starts below the loop's range, does not
    // count.
    const std::span<const float> looping = Window(0.3, 4.0);
    EXPECT_TRUE(Talvesk::Test::AllFinite(looping));
    size_t wraps = 0;
    for (size_t i = 1; i < looping.size(); ++i)
        if (looping[i] > looping[i - 1] + 0.1f)
            ++wraps;
    // One pass from 0.2 to 0.95 takes 0.75 s.
    EXPECT_NEAR(static_cast<double>(wraps), 3.7 / 0.75, 1.0);
    const auto [low, high] = std::minmax_element(looping.begin(), looping.end());
    EXPECT_NEAR(*low, 0.2f, 0.01f);
    EXPECT_NEAR(*high, 1.0f, 0.01f);

    Gate(false);
    RunSeconds(0.5);
    EXPECT_TRUE(envelope.IsStopped());
    EXPECT_EQ(GateOut(), 0.0f);
    // With the sustain point on the last point the envelope comes to rest on that point's level,
    // 0.2, rather than on 0.
    EXPECT_NEAR(host.Output(0).back(), 0.2f, 1e-4);
}

// Counts the read-back writes that reach the setter (the ones that change a record).
class CountingEnvelope : public Envelope
{
public:
    // Counts the four values the block code reports back and then forwards the call, so the
    // envelope behaves as it would without counting. Writes the test itself makes to other
    // parameters are not counted.
    bool SetParamValue(uint32_t inIndex, float inValue) override
    {
        if (inIndex == kPosition || inIndex == kNextPoint || inIndex == Generator::eParamGateOut ||
            inIndex == Generator::eParamOutputValue)
            ++readBackWrites;
        return Envelope::SetParamValue(inIndex, inValue);
    }
    // The helper's indices are relative to its own block, hence the added offset.
    static constexpr uint32_t kPosition = P + Generator::Helper::eFeedbackPositionInSegment;
    static constexpr uint32_t kNextPoint = P + Generator::Helper::eFeedbackNextPoint;
    // Not reset by the class: a test sets it to 0 before the stretch it wants to measure.
    int readBackWrites = 0;
};

// The display reads the segment position after every block: a moving envelope publishes each
// new position, a held or finished one writes nothing, and an observer still hears every write.
TEST(GeneratorsEnvelopeReadBack, MovingPositionsArePublishedSteadyOnesAreNotRewritten)
{
    CountingEnvelope envelope;
    GeneratorHost host{kRate, kBlock, 2, 1};
    SetFreeRate(envelope, 0, 1.0f);
    SetPoints(envelope, {{0.0f, 0.0f}, {0.2f, 1.0f}, {0.4f, 0.5f}, {1.0f, 0.0f}});
    envelope.SetParamValue(Envelope::eParamSustainPoint, 3.0f);
    host.Initialize(envelope);
    envelope.SetParamNormalized(IGenerator::eParamGateIn, 1.0f);
    // One block after the gate gives the first position to compare with; the count of 101 blocks
    // below includes it.
    host.RunBlock(envelope);

    // Attack, 0 to 0.2 s: the position in the first segment rises block by block.
    float last = envelope.GetParam(CountingEnvelope::kPosition).GetPlainValue();
    // 100 blocks are 100 ms, so the loop stays inside the 200 ms attack and the position cannot
    // start over at the next segment.
    for (int b = 0; b < 100; ++b)
    {
        envelope.readBackWrites = 0;
        host.RunBlock(envelope);
        const float position = envelope.GetParam(CountingEnvelope::kPosition).GetPlainValue();
        ASSERT_GT(position, last) << "block " << b;
        ASSERT_GT(envelope.readBackWrites, 0) << "block " << b;
        // The value written by the read-back has to be the same through both ways of reading it.
        EXPECT_FLOAT_EQ(envelope.GetParamNormalized(CountingEnvelope::kPosition),
                        envelope.GetParam(CountingEnvelope::kPosition).GetNormalized());
        last = position;
    }
    // Each block moves 48 of the 9600 samples of the first segment, or 0.005. After 101 blocks the
    // position is 0.505.
    EXPECT_NEAR(last, 101.0f * static_cast<float>(kBlock) / (0.2f * kRate), 0.01f);

    struct Heard : Observer<IGenerator>
    {
        void OnParameterChanged(uint32_t /*inIndex*/, float /*inNormalized*/) override { ++count; }
        int count = 0;
    };
    // First lets 50 ms pass so that the state settles, then counts over 20 blocks and expects no
    // write. Adding an observer afterwards has to bring the writes back, even though the values
    // stay the same.
    const auto steadyBlocks = [&](const char* inWhat)
    {
        host.Run(envelope, host.BlocksFor(0.05));
        envelope.readBackWrites = 0;
        host.Run(envelope, 20);
        EXPECT_EQ(envelope.readBackWrites, 0) << inWhat;
        Heard heard;
        envelope.AddObserver(heard);
        host.RunBlock(envelope);
        EXPECT_GE(heard.count, 4) << inWhat; // gate, output, position, next point
        // Removed again before the later stages; otherwise the block code would go on writing
        // unchanged values and the next count could not be 0.
        envelope.RemoveObserver(heard);
    };

    // Held on the sustain point (the third, 0.5) from 0.4 s.
    host.Run(envelope, host.BlocksFor(0.3));
    steadyBlocks("sustain");
    EXPECT_EQ(envelope.GetParam(Generator::eParamGateOut).GetPlainValue(), 1.0f);
    EXPECT_FLOAT_EQ(envelope.GetParam(Generator::eParamOutputValue).GetPlainValue(), 0.5f);
    EXPECT_EQ(envelope.GetParam(CountingEnvelope::kPosition).GetPlainValue(), 0.0f);
    // While held, the sustain point itself is reported as the next point: point 3 counted from 1
    // has index 2, and the position within the segment is 0.
    EXPECT_EQ(envelope.GetParam(CountingEnvelope::kNextPoint).GetPlainValue(), 2.0f);

    // Released: down to 0 over 0.55 s, then finished.
    envelope.SetParamNormalized(IGenerator::eParamGateIn, 0.0f);
    // Reset before the release starts, so the count shows that movement alone brings the writes
    // back.
    envelope.readBackWrites = 0;
    host.Run(envelope, 4);
    EXPECT_GT(envelope.readBackWrites, 0);
    // The release takes 0.55 s, so it is over when the steady blocks are counted.
    host.Run(envelope, host.BlocksFor(0.6));
    steadyBlocks("finished");
    EXPECT_EQ(envelope.GetParam(Generator::eParamGateOut).GetPlainValue(), 0.0f);
    EXPECT_EQ(envelope.GetParam(Generator::eParamOutputValue).GetPlainValue(), 0.0f);
}

// A resting block (finished, or standing on a level with nothing moving) is left out when it would
// repeat the last one. An observer makes every block run whole (it hears every write), so an
// observed twin is the whole path: through gates, releases, a scale input moving while at rest,
// a point moved, a held sustain, and the plain one-shot, both must leave the same value, output,
// read-backs and clock after every block.
TEST(GeneratorsEnvelopeRest, ALeftOutRestingBlockLeavesWhatTheWholeBlockLeaves)
{
    // Does nothing when called; being attached is what forces the whole path.
    struct Silent : Observer<IGenerator>
    {
        void OnParameterChanged(uint32_t /*inIndex*/, float /*inNormalized*/) override {}
    };
    // Looping and holding, each with single blocks and with runs of six, give four passes, and
    // each pass builds its envelopes and hosts anew.
    for (const bool loop : {false, true})
        for (const uint32_t run : {1u, 6u})
        {
            SCOPED_TRACE(testing::Message()
                         << (loop ? "looping" : "holding") << ", runs of " << run);
            Envelope subject;
            Envelope whole;
            Silent silent;
            // This is the one difference between the two. Every later change has to be applied to
            // both, or a mismatch would say nothing about the left-out blocks.
            whole.AddObserver(silent);
            GeneratorHost subjectHost{kRate, kBlock, 2, 1};
            GeneratorHost wholeHost{kRate, kBlock, 2, 1};
            for (Envelope* e : {&subject, &whole})
            {
                SetFreeRate(*e, 0, 2.0f);
                SetPoints(*e, {{0.0f, 0.0f}, {0.2f, 1.0f}, {0.4f, 0.5f}, {1.0f, 0.25f}});
                e->SetParamValue(Envelope::eParamSustainPoint, 3.0f);
                e->SetParamValue(Envelope::eParamLoopOn, loop ? 1.0f : 0.0f);
                e->SetParamValue(Envelope::eParamLoopStartPoint, 2.0f);
                e->SetParamValue(IGenerator::eParamControlRate, 1.0f);
            }
            subjectHost.Initialize(subject);
            wholeHost.Initialize(whole);

            // The values a display could read. A left-out block must leave them as the whole path
            // would have written them.
            constexpr uint32_t kReadBacks[] = {Generator::eParamGateOut,
                                               Generator::eParamOutputValue,
                                               P + Helper::eFeedbackPositionInSegment,
                                               P + Helper::eFeedbackNextPoint};
            size_t block = 0;
            const auto play = [&](size_t inBlocks, const char* inStage)
            {
                // Single steady blocks, or runs of them (the trace then has each run's last block).
                for (size_t b = 0; b < inBlocks;)
                {
                    // The last run is cut to what remains: 20 blocks in runs of 6 are 6, 6, 6 and
                    // 2.
                    const auto n = static_cast<uint32_t>(std::min<size_t>(run, inBlocks - b));
                    if (run == 1)
                        subjectHost.RunSteadyBlock(subject);
                    else
                        subjectHost.RunSteady(subject, n, run);
                    // The observed twin steps block by block even when the subject takes a run, so
                    // a run is checked against the same number of single blocks.
                    for (uint32_t k = 0; k < n; ++k)
                        wholeHost.RunSteadyBlock(whole);
                    b += n;
                    block += n;
                    // Exact comparison on purpose: a repeated block has to match bit for bit in
                    // value, not within a tolerance. A failed assertion leaves this lambda but not
                    // the test, so later stages still run and report.
                    ASSERT_EQ(subject.GetCurrentValue(), whole.GetCurrentValue())
                        << inStage << ", block " << block;
                    const std::vector<float>& out = subjectHost.Output(0);
                    const std::vector<float>& wholeOut = wholeHost.Output(0);
                    // Counted back from the end, because a run records just its last block and the
                    // two traces then differ in length. The index is the first sample of the
                    // latest block.
                    ASSERT_EQ(out[out.size() - kBlock], wholeOut[wholeOut.size() - kBlock])
                        << inStage << ", block " << block;
                    // The clocks have to advance through left-out blocks too, or the difference
                    // would surface at the next gate.
                    ASSERT_EQ(Talvesk::Test::ClockDifference(subject, whole), "")
                        << inStage << ", block " << block;
                    for (const uint32_t r : kReadBacks)
                        ASSERT_EQ(subject.GetParam(r).GetPlainValue(),
                                  whole.GetParam(r).GetPlainValue())
                            << inStage << ", read-back " << r << ", block " << block;
                }
            };
            // Makes a change on the subject and its twin between the same two blocks.
            const auto both = [&](const std::function<void(Envelope&, GeneratorHost&)>& inDo)
            {
                inDo(subject, subjectHost);
                inDo(whole, wholeHost);
            };
            const auto gate = [&](bool inOn)
            {
                both([&](Envelope& e, GeneratorHost&)
                     { e.SetParamNormalized(IGenerator::eParamGateIn, inOn ? 1.0f : 0.0f); });
            };

            // The stages build on one another: each starts from the state the one before has left,
            // so their order and lengths matter.
            play(20, "stopped before any gate");
            gate(true);
            play(500, "attack, decay, then at the sustain point");
            // At 2 Hz the stretch from the sustain point at 0.4 to the shifted end at 0.95 lasts
            // 0.275 s, so 300 blocks of 1 ms reach past it into the rest.
            gate(false);
            play(300, "release, then finished");
            // The envelope stands still but its scale does not, so the last output must not simply
            // be repeated. Two different offsets and then the removal of the connection check a
            // change in both directions and back to none.
            both([](Envelope&, GeneratorHost& h) { h.ConnectInput(1, 0.3f); });
            play(20, "scale input moved while finished");
            both([](Envelope&, GeneratorHost& h) { h.ConnectInput(1, -0.2f); });
            play(20, "scale input moved again");
            both([](Envelope&, GeneratorHost& h) { h.DisconnectInput(1); });
            play(20, "scale input gone");
            // Index 3 is the last point, on which the finished envelope rests. Raising it from
            // 0.25 to 0.75 has to reach the output although nothing else is moving.
            both([](Envelope& e, GeneratorHost&)
                 { e.SetParamValue(P + Helper::ePointY + 3, 0.75f); });
            play(40, "last point moved while finished");
            gate(true);
            // 120 blocks at 2 Hz bring the phase to 0.24, just past the peak, so the following
            // release starts in the decay and not from a held level.
            play(120, "second gate");
            gate(false);
            play(300, "second release");
            // Leaving sustain mode also moves the last point from 0.95 back to 1 while the
            // envelope is at rest.
            both([](Envelope& e, GeneratorHost&)
                 { e.SetParamValue(Envelope::eParamEnvMode, 0.0f); });
            play(40, "plain one-shot, finished");
            gate(true);
            play(300, "plain one-shot run to its end");
            both([](Envelope&, GeneratorHost& h) { h.ConnectInput(1, 0.4f); });
            play(20, "plain one-shot, scale moved at its end");
        }
}

TEST(GeneratorsFunctionAllocation, BlocksAllocateNothing)
{
    // Without working counters the check would pass without having looked at anything, so the test
    // is skipped instead.
    if (!Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable in this build";
    Generator generator("Function");
    Envelope envelope;
    // Both are handled through the shared base type; the cast is needed because the list takes one
    // element type.
    for (Generator* g : {&generator, static_cast<Generator*>(&envelope)})
    {
        SetFreeRate(*g, g == &generator ? 1 : 0, 3.0f);
        SetPoints(*g, {{0.0f, 0.0f}, {0.3f, 1.0f}, {0.6f, 0.4f}, {1.0f, 0.0f}}, -4.0f);
        g->Initialize(kRate, kBlock);
    }
    envelope.SetParamValue(Envelope::eParamSustainPoint, 3.0f);
    envelope.SetParamValue(Envelope::eParamLoopOn, 1.0f);
    envelope.SetParamValue(Envelope::eParamLoopStartPoint, 2.0f);
    float out[kBlock + 1] = {};
    // The output pointer starts one element in, so the sample just before the block, index -1,
    // still lies inside the array.
    float* outputs[1] = {out + 1};
    ModuleProcessContext context;
    context.outputs = outputs;
    context.numOutputs = 1;
    context.numFrames = kBlock;
    // Created after all set-up, so allocations made by building and initialising are left out and
    // the count covers the loop alone.
    Talvesk::Test::ScopedAllocationCheck check;
    for (int b = 0; b < 400; ++b)
    {
        // 60 blocks on and 40 off, four times over, so gate starts, releases and retriggers are
        // all inside the counted stretch.
        const float gate = (b % 100) < 60 ? 1.0f : 0.0f;
        generator.SetParamNormalized(IGenerator::eParamGateIn, gate);
        envelope.SetParamNormalized(IGenerator::eParamGateIn, gate);
        RunModuleBlock(generator, context);
        RunModuleBlock(envelope, context);
    }
    EXPECT_EQ(check.Count(), 0u);
}
} // namespace
} // namespace Talvesk::dsp
