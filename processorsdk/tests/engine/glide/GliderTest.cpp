#include "processorsdk/tools/engine/Glider.h"

#include "processorsdk/tests/engine/voices/FakeTuningMaster.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "testsupport/gtest/ParamTableCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace Talvesk::engine::Test
{
namespace
{
using Glider16 = Glider<16, dsp::SmootherSRL>;

constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48; // one tick per millisecond

// A glider set up as the instrument uses it: on, "Time" in seconds, "Speed" as given.
class GlideFixture
{
public:
    explicit GlideFixture(float inTime, float inSpeed = 0.0f)
    {
        glider.SetParamNormalized(Glider16::eOn, 1.0f);
        glider.SetParamValue(Glider16::eTime, inTime);
        glider.SetParamValue(Glider16::eSpeed, inSpeed);
        glider.Initialize(kRate, kBlock);
    }

    // One engine block: the glider's protocol, then the pitch the voice would play.
    float Block(uint32_t inVoice = 0)
    {
        dsp::RunModuleBlock(glider, context);
        return glider.GetVoicePitch(inVoice);
    }
    // Blocks until the voice reaches its target (at most inLimit); answers how many it took.
    uint32_t BlocksToSettle(uint32_t inVoice, uint32_t inLimit = 100000)
    {
        uint32_t n = 0;
        while (glider.GetSmoother(inVoice).current != glider.GetSmoother(inVoice).target &&
               n < inLimit)
        {
            Block(inVoice);
            ++n;
        }
        return n;
    }

    Glider16 glider;
    dsp::ModuleProcessContext context;
};

TEST(GlideTiming, FirstNoteDoesNotGlideSecondGlidesFromTheFirstsPitch)
{
    GlideFixture f(0.1f);
    f.glider.StartGlide(0, 60.0f, nullptr, 0);
    EXPECT_EQ(f.Block(), 60.0f);
    EXPECT_EQ(f.glider.lastPitch[7], 60.0f); // all voices share the glide origin

    f.glider.StartGlide(1, 72.0f, nullptr, 0);
    const float first = f.Block(1);
    EXPECT_GT(first, 60.0f);
    EXPECT_LT(first, 61.0f);
    // A third note mid-glide starts from where the second one is now.
    for (int i = 0; i < 49; ++i)
        f.Block(1);
    const float midway = f.glider.GetVoicePitch(1);
    EXPECT_NEAR(midway, 66.0f, 0.01f);
    f.glider.StartGlide(2, 48.0f, nullptr, 0);
    EXPECT_EQ(f.glider.GetSmoother(2).current, midway);
}

TEST(GlideTiming, StartFromLastTargetBeginsAtThePreviousDestination)
{
    GlideFixture f(0.1f);
    f.glider.SetParamNormalized(Glider16::eStartFromLastTarget, 1.0f);
    f.glider.StartGlide(0, 60.0f, nullptr, 0);
    f.Block();
    f.glider.StartGlide(1, 72.0f, nullptr, 0);
    f.Block(1);
    f.glider.StartGlide(2, 48.0f, nullptr, 0);
    EXPECT_EQ(f.glider.GetSmoother(2).current, 72.0f);
}

TEST(GlideTiming, ResetForgetsThePreviousPitch)
{
    GlideFixture f(0.1f);
    f.glider.StartGlide(0, 60.0f, nullptr, 0);
    f.Block();
    f.glider.Reset(false);
    f.glider.StartGlide(0, 67.0f, nullptr, 0);
    EXPECT_EQ(f.Block(), 67.0f);
}

// Blocks taken by a glide of a given size for each glide law (1 ms per block, "Time" 50 ms).
TEST(GlideTiming, ConstantTimeAndConstantRateLaws)
{
    struct Case
    {
        float speed;
        float interval;
        uint32_t blocks;
    };
    const std::vector<Case> cases = {
        {0.0f, 2.0f, 50},  {0.0f, 24.0f, 50},  // constant time: every glide lasts "Time"
        {1.0f, 12.0f, 50}, {1.0f, 24.0f, 100}, // constant rate: "Time" per octave
        {1.0f, 6.0f, 25},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", interval " << c.interval);
        GlideFixture f(0.05f, c.speed);
        f.glider.StartGlide(0, 60.0f, nullptr, 0);
        f.Block();
        f.glider.StartGlide(0, 60.0f + c.interval, nullptr, 0);
        const uint32_t blocks = f.BlocksToSettle(0);
        // A rounding short of the target may cost one more tick.
        EXPECT_GE(blocks, c.blocks);
        EXPECT_LE(blocks, c.blocks + 1);
    }
}

TEST(GlideTiming, ZeroTimeReachesTheTargetInTheNextBlock)
{
    GlideFixture f(0.0f);
    f.glider.StartGlide(0, 40.0f, nullptr, 0);
    f.Block();
    f.glider.StartGlide(0, 100.0f, nullptr, 0);
    EXPECT_EQ(f.Block(), 100.0f);
}

TEST(GlideTiming, TimeModulationInputChangesTheRate)
{
    // Time as a 0..1 s linear range so a modulation offset of 0.5 doubles a 0.5 s glide's rate.
    GlideFixture f(0.0f);
    f.glider.ConfigureParam(Glider16::eTime, dsp::ModuleParam::eKindLinear, 0.0f, 1.0f, 1.0f, 0.5f,
                            false);
    f.glider.SetParamValue(Glider16::eTime, 0.5f);
    f.glider.StartGlide(0, 60.0f, nullptr, 0);
    f.Block();
    f.glider.StartGlide(0, 72.0f, nullptr, 0);
    std::array<float, kBlock> modulation{};
    float* buffer = modulation.data();
    bool routed = true;
    const bool* connected[1] = {&routed};
    buffer[0] = 0.5f; // normalised 0.5 + 0.5: "Time" 1 s
    float* inputs[1] = {buffer};
    f.context.inputs = inputs;
    f.context.inputConnected = connected;
    f.context.numInputs = 1;
    EXPECT_NEAR(f.Block(), 60.0f + 12.0f / 1000.0f, 1e-4f);
    routed = false; // not routed: "Time" 0.5 s again
    EXPECT_NEAR(f.Block() - 60.012f, 12.0f / 500.0f, 1e-4f);
}

// A glider whose voices all stand still must tick again as soon as anything sets a smoother
// moving: a note, or a caller writing the smoother's fields itself. "Time" 0.1 s at constant
// time: a 12-semitone glide moves 0.12 a block.
TEST(GlideTiming, AnythingThatMovesASmootherWakesARestingGlider)
{
    struct Case
    {
        const char* what;
        void (*act)(Glider16&);
        float expected; // voice 0's pitch after one block
    };
    const std::vector<Case> cases = {
        {"a new note", [](Glider16& g) { g.StartGlide(0, 72.0f, nullptr, 0); }, 60.12f},
        {"a target written through the accessor",
         [](Glider16& g)
         {
             dsp::SmootherSRL& s = g.EditSmoother(0);
             s.target = 72.0f;
             s.range = 12.0f;
         },
         60.12f},
        {"a pitch written through the accessor",
         [](Glider16& g)
         {
             dsp::SmootherSRL& s = g.EditSmoother(0);
             s.current = 66.0f;
             s.range = 12.0f;
         },
         65.88f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GlideFixture f(0.1f);
        f.glider.StartGlide(0, 60.0f, nullptr, 0); // the first note: no glide
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(f.Block(), 60.0f);
        c.act(f.glider);
        EXPECT_NEAR(f.Block(), c.expected, 1e-4f);
    }
}

// A block taken as a rest block (no protocol) only where the protocol's block would move
// nothing: after whatever happened since the last block, a glider that takes rest blocks where
// it can plays the same pitches and glide origins as one run by the protocol alone.
TEST(GlideTiming, RestBlocksOnlyWhileNothingMoves)
{
    struct Case
    {
        const char* what;
        void (*act)(Glider16&);
        bool rests; // the first block after it is a rest block
    };
    const std::vector<Case> cases = {
        {"nothing", [](Glider16&) {}, true},
        {"a new note", [](Glider16& g) { g.StartGlide(1, 72.0f, nullptr, 0); }, false},
        {"a pitch written through the accessor",
         [](Glider16& g)
         {
             dsp::SmootherSRL& s = g.EditSmoother(0);
             s.current = 66.0f;
             s.range = 12.0f;
         },
         false},
        {"a value written", [](Glider16& g) { g.SetParamValue(Glider16::eTime, 0.2f); }, false},
        {"a new set-up", [](Glider16& g) { g.Initialize(kRate, kBlock); }, false},
        {"the glider switched off, then a block",
         [](Glider16& g)
         {
             g.SetParamNormalized(Glider16::eOn, 0.0f);
             g.StartGlide(1, 72.0f, nullptr, 0);
             dsp::ModuleProcessContext context;
             dsp::RunModuleBlock(g, context);
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GlideFixture resting(0.1f);
        GlideFixture protocol(0.1f);
        for (GlideFixture* f : {&resting, &protocol})
        {
            f->glider.StartGlide(0, 60.0f, nullptr, 0);
            for (int i = 0; i < 3; ++i)
                f->Block();
            c.act(f->glider);
        }
        for (int b = 0; b < 120; ++b)
        {
            const bool rested = resting.glider.TakeRestBlock();
            if (b == 0)
            {
                EXPECT_EQ(rested, c.rests);
            }
            if (!rested)
                dsp::RunModuleBlock(resting.glider, resting.context);
            dsp::RunModuleBlock(protocol.glider, protocol.context);
            for (uint32_t v : {0u, 1u})
                ASSERT_EQ(resting.glider.GetVoicePitch(v), protocol.glider.GetVoicePitch(v))
                    << "block " << b << " voice " << v;
            ASSERT_EQ(resting.glider.lastPitch, protocol.glider.lastPitch) << "block " << b;
        }
        // Settled again, the glider rests.
        EXPECT_TRUE(resting.glider.TakeRestBlock());
    }
}

TEST(GlideQuantize, StepsThroughTheSemitonesAsTheGlideReachesThem)
{
    struct Case
    {
        float from;
        float to;
        std::vector<float> expected;
    };
    const std::vector<Case> cases = {
        {60.0f, 64.0f, {60.0f, 61.0f, 62.0f, 63.0f, 64.0f}},
        {64.0f, 60.0f, {64.0f, 63.0f, 62.0f, 61.0f, 60.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        GlideFixture f(0.1f);
        f.glider.SetParamNormalized(Glider16::eQuantize, 1.0f);
        f.glider.StartGlide(0, c.from, nullptr, 0);
        f.Block();
        f.glider.StartGlide(0, c.to, nullptr, 0);
        std::vector<float> seen{f.glider.GetVoicePitch(0)};
        for (int i = 0; i < 200; ++i)
        {
            const float pitch = f.Block();
            EXPECT_EQ(pitch, std::floor(pitch)) << "block " << i;
            if (pitch != seen.back())
                seen.push_back(pitch);
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST(GlideQuantize, OffReportsTheTargetAtOnce)
{
    GlideFixture f(0.5f);
    f.glider.StartGlide(0, 60.0f, nullptr, 0);
    f.Block();
    f.glider.StartGlide(0, 70.0f, nullptr, 0);
    f.Block();
    EXPECT_LT(f.glider.GetVoicePitch(0), 61.0f);
    f.glider.SetParamNormalized(Glider16::eOn, 0.0f);
    EXPECT_EQ(f.glider.GetVoicePitch(0), 70.0f);
    const float frozen = f.glider.GetSmoother(0).current;
    f.Block();
    EXPECT_EQ(f.glider.GetSmoother(0).current, frozen); // nothing moves while off
    EXPECT_EQ(f.glider.GetVoicePitch(16), kNoGlidePitch);
}

TEST(GlideTuning, RetunedTargetsAreClampedAndFollowTheMaster)
{
    FakeTuningMaster master;
    if (!master.Bind())
        GTEST_SKIP() << "fake tuning library not available";
    TuningClient* client = CreateTuningClient();
    // Note 64 a quarter tone sharp; note 127 an octave up (clamped); note 0 an octave down.
    master.SetFrequency(64, 440.0 * std::pow(2.0, (64.5 - 69.0) / 12.0));
    master.SetFrequency(127, 2.0 * 440.0 * std::pow(2.0, (127.0 - 69.0) / 12.0));
    master.SetFrequency(0, 0.5 * 440.0 * std::pow(2.0, (0.0 - 69.0) / 12.0));

    GlideFixture f(0.0f);
    f.glider.StartGlide(0, 64.0f, client, 0);
    EXPECT_NEAR(f.Block(0), 64.5f, 1e-4f);
    f.glider.StartGlide(1, 127.0f, client, 3);
    EXPECT_EQ(f.Block(1), 127.0f);
    f.glider.StartGlide(2, 0.0f, client, 0);
    EXPECT_EQ(f.Block(2), 0.0f);
    EXPECT_EQ(f.glider.GetVoiceNote(1), 127);
    EXPECT_EQ(f.glider.GetVoiceChannel(1), 3);

    // Continuous tuning: a retuned master moves sounding voices. Voice 0's note did not glide
    // (a constant-time glide of no distance has no rate), so it takes the tuning at once.
    master.SetFrequency(64, 440.0 * std::pow(2.0, (63.5 - 69.0) / 12.0));
    const std::vector<uint32_t> active = {0};
    f.glider.ApplyContinuousTuning(client, active);
    EXPECT_NEAR(f.Block(0), 63.5f, 1e-4f);

    // With "Continuous_Tuning" off the target stays.
    f.glider.SetParamNormalized(Glider16::eContinuousTuning, 0.0f);
    f.Block(0);
    EXPECT_FALSE(f.glider.continuousTuning);
    master.SetFrequency(64, 440.0 * std::pow(2.0, (64.0 - 69.0) / 12.0));
    f.glider.ApplyContinuousTuning(client, active);
    EXPECT_NEAR(f.Block(0), 63.5f, 1e-4f);
    DeleteTuningClient(client);
}

TEST(GlideTuning, ContinuousRetuningMovesAtThePresentGlideRate)
{
    FakeTuningMaster master;
    if (!master.Bind())
        GTEST_SKIP() << "fake tuning library not available";
    TuningClient* client = CreateTuningClient();
    // The instrument's law: "Time" per octave, here 120 ms (0.1 semitone per 1 ms block).
    GlideFixture f(0.12f, 1.0f);
    f.Block();
    f.glider.StartGlide(0, 60.0f, client, 0);
    EXPECT_EQ(f.Block(0), 60.0f);
    master.SetFrequency(60, 440.0 * std::pow(2.0, (61.0 - 69.0) / 12.0));
    const std::vector<uint32_t> active = {0};
    f.glider.ApplyContinuousTuning(client, active);
    EXPECT_NEAR(f.Block(0), 60.1f, 1e-4f);
    uint32_t blocks = 1;
    while (f.glider.GetVoicePitch(0) != 61.0f && blocks < 100)
    {
        f.Block(0);
        ++blocks;
    }
    EXPECT_GE(blocks, 10u);
    EXPECT_LE(blocks, 11u);
    DeleteTuningClient(client);
}

// The master goes away while voices sound: continuous tuning brings every voice back to its
// own note, each as its glide law allows, whatever state the voice was left in.
TEST(GlideTuning, WithoutTheMasterEveryVoiceHeadsBackToItsNote)
{
    FakeTuningMaster master;
    if (!master.Bind())
        GTEST_SKIP() << "fake tuning library not available";
    TuningClient* client = CreateTuningClient();
    // Notes 60 and 64 a quarter tone sharp.
    master.SetFrequency(60, 440.0 * std::pow(2.0, (60.5 - 69.0) / 12.0));
    master.SetFrequency(64, 440.0 * std::pow(2.0, (64.5 - 69.0) / 12.0));
    // Constant time, 100 ms for any glide.
    GlideFixture f(0.1f);
    f.glider.StartGlide(0, 64.0f, client, 0); // the first note: no glide, so no rate
    f.glider.StartGlide(1, 60.0f, client, 0); // glides from 64.5 down to 60.5
    f.glider.StartGlide(2, 67.0f, client, 0); // untuned note, glides from 60.5
    f.glider.StartGlide(3, 72.0f, client, 0);
    f.Block();
    // Voice 3: its target already on its note, its pitch off it, and no rate to move at.
    dsp::SmootherSRL& odd = f.glider.EditSmoother(3);
    odd.current = 71.25f;
    odd.range = 0.0f;
    const std::vector<uint32_t> active = {0, 1, 2, 3};
    ASSERT_NEAR(f.glider.GetSmoother(0).target, 64.5f, 1e-4f);
    ASSERT_NEAR(f.glider.GetSmoother(1).target, 60.5f, 1e-4f);
    const float gliding = f.glider.GetSmoother(1).current;
    const float gliding2 = f.glider.GetSmoother(2).current;

    master.SetMaster(false);
    f.glider.ApplyContinuousTuning(client, active);
    struct Expect
    {
        uint32_t voice;
        float target;
        float current;
    };
    // Without a rate a voice takes its note at once; a gliding one keeps its pitch and heads
    // for its note instead of the retuned one.
    for (const Expect& e : std::vector<Expect>{
             {0, 64.0f, 64.0f}, {1, 60.0f, gliding}, {2, 67.0f, gliding2}, {3, 72.0f, 72.0f}})
    {
        SCOPED_TRACE(testing::Message() << "voice " << e.voice);
        EXPECT_EQ(f.glider.GetSmoother(e.voice).target, e.target);
        EXPECT_EQ(f.glider.GetSmoother(e.voice).current, e.current);
    }
    // And they stay there block after block.
    for (int b = 0; b < 200; ++b)
    {
        f.glider.ApplyContinuousTuning(client, active);
        f.Block();
    }
    for (const uint32_t v : active)
        EXPECT_EQ(f.glider.GetVoicePitch(v), static_cast<float>(f.glider.GetVoiceNote(v))) << v;
    DeleteTuningClient(client);
}

TEST(GlideTuning, TargetsAreClampedWithoutAMaster)
{
    GlideFixture f(0.0f);
    f.glider.StartGlide(0, 140.0f, nullptr, 0);
    EXPECT_EQ(f.Block(), 127.0f);
    f.glider.StartGlide(0, -3.0f, nullptr, 0);
    EXPECT_EQ(f.Block(), 0.0f);
}

TEST(GlideParams, NamesAndDefaults)
{
    Glider16 glider;
    EXPECT_EQ(glider.GetName(), "Glider");
    EXPECT_EQ(glider.GetNumInputs(), 1);
    EXPECT_EQ(glider.GetNumOutputs(), 0);
    const char* names[] = {
        "On", "Time", "Speed", "Quantize", "Continuous_Tuning", "StartFromLastTarget"};
    ASSERT_EQ(glider.GetNumParams(), 6u);
    for (uint32_t i = 0; i < 6; ++i)
    {
        char text[64] = {};
        dsp::ParamNameBuffer buffer(text, sizeof(text));
        glider.GetParameterName(i, buffer);
        EXPECT_EQ(std::string(text), std::string("Glider_") + names[i]);
    }
    EXPECT_EQ(glider.GetParamNormalized(Glider16::eContinuousTuning), 1.0f);
    EXPECT_EQ(glider.GetParamNormalized(Glider16::eOn), 0.0f);
    EXPECT_TRUE(glider.continuousTuning);

    constexpr int32_t kIdentity = dsp::ModuleParam::eKindIdentity;
    constexpr int32_t kDiscrete = dsp::ModuleParam::eKindDiscrete;
    const Talvesk::Test::ExpectedParam expected[] = {
        {.index = 0, .kind = kIdentity, .min = 0.0f, .max = 1.0f, .plain = 0.0f},
        {.index = 1, .kind = kIdentity, .min = 0.0f, .max = 1.0f, .plain = 0.0f},
        {.index = 2, .kind = kIdentity, .min = 0.0f, .max = 1.0f, .plain = 0.0f},
        {.index = 3, .kind = kIdentity, .min = 0.0f, .max = 1.0f, .plain = 0.0f},
        {.index = 4, .kind = kDiscrete, .min = 0.0f, .max = 1.0f, .plain = 1.0f},
        {.index = 5, .kind = kDiscrete, .min = 0.0f, .max = 1.0f, .plain = 0.0f},
    };
    auto get = [&](uint32_t i) -> const dsp::ModuleParam& { return glider.GetParam(i); };
    Talvesk::Test::ExpectParamNames(get, 0, names);
    Talvesk::Test::ExpectParams(get, expected);
    Talvesk::Test::ExpectBuiltFromTable(get, Glider16::kParams);
}
} // namespace
} // namespace Talvesk::engine::Test
