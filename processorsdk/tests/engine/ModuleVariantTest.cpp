// The switchable module: bypass crossfade, mute, type-change fades, input selection, refusals,
// and the two block mixing routines, checked sample by sample on constant signals.
#include "processorsdk/tools/engine/ModuleVariant.h"
#include "processorsdk/tests/section/SectionTestSupport.h"
#include "processorsdk/tools/dsp/effects/DryPathInput.h"
#include "testsupport/gtest/ParamTableCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::SectionTest
{
namespace
{
constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;
constexpr uint32_t kBypassSamples = 2400; // 50 ms
constexpr uint32_t kFadeSamples = 1200;   // 25 ms

// Writes a constant (its "Level" parameter) to both outputs, or its first input scaled by that
// level, plus its dry path scaled by dryGain; remembers the inputs it was handed and counts its
// resets and blocks. Delays stands for an effect that holds audio in a delay line.
template <int32_t Inputs, bool Delays = false>
class Probe : public dsp::UnitModule, public dsp::DryPathInput
{
public:
    static constexpr uint32_t kParameterCount = 2;
    static constexpr bool kDelaysAudio = Delays;

    explicit Probe(std::string inName = "Probe")
        : dsp::UnitModule(std::move(inName), Inputs, 2,
                          std::vector<std::string>{"Level", "FromInput"})
    {
    }
    void SetProcessingSetup(float, uint32_t) override {}
    void Reset(bool) override { ++resets; }
    bool PrepareBlock(dsp::ModuleProcessContext&) override { return accept; }
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        ++blocks;
        seenInputs.assign(ioContext.inputs, ioContext.inputs + ioContext.numInputs);
        const float level = GetParam(0).GetPlainValue();
        const bool fromInput = GetParam(1).GetPlainValue() > 0.5f;
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < ioContext.numFrames; ++i)
            {
                const float* dry = DryInput(c, ioContext.inputs[c]);
                ioContext.outputs[c][i] =
                    (fromInput ? level * ioContext.inputs[c][i] : level) + dryGain * dry[i];
            }
        return true;
    }

    float dryGain = 0.0f;
    int resets = 0;
    int blocks = 0;
    bool accept = true;
    std::vector<float*> seenInputs;
};

// Alternative 0 is memoryless, 1 and 2 hold delayed audio.
using TestVariant = engine::ModuleVariant<2, 2, Probe<3>, Probe<2, true>, Probe<5, true>>;
constexpr uint32_t kType = TestVariant::kFirstVariantId + TestVariant::kModuleType;
constexpr uint32_t kBypass = TestVariant::kFirstVariantId + TestVariant::kBypass;
constexpr uint32_t kCopy = TestVariant::kFirstVariantId + TestVariant::kCopyOnBypass;
constexpr uint32_t kCrossfade = TestVariant::kFirstVariantId + TestVariant::kCrossfadeOnBypass;
constexpr uint32_t kFade = TestVariant::kFirstVariantId + TestVariant::kFadeOnModuleChange;

struct SectionVariant : ::testing::Test
{
    TestVariant variant{0, "Variant"};
    Channels inputs{6, kBlock};
    Channels outputs{2, kBlock};
    std::vector<float> left;
    std::vector<float> right;

    void SetUp() override
    {
        // Alternative k writes the constant k + 1 (0: 1.0, 1: 2.0, 2: 3.0).
        variant.SetParamValue(0, 1.0f);
        variant.SetParamValue(2, 2.0f);
        variant.SetParamValue(4, 3.0f);
        variant.SetParamNormalized(kCopy, 1.0f);
        variant.SetParamNormalized(kCrossfade, 1.0f);
        variant.Initialize(kRate, kBlock);
        inputs.Fill(0, 0.25f);
        inputs.Fill(1, -0.5f);
    }
    void Render(uint32_t inBlocks)
    {
        for (uint32_t b = 0; b < inBlocks; ++b)
        {
            RunBlock(variant, inputs, outputs);
            left.insert(left.end(), outputs[0], outputs[0] + kBlock);
            right.insert(right.end(), outputs[1], outputs[1] + kBlock);
        }
    }
    Probe<3>& First() { return variant.GetChild<0>(); }
    Probe<2, true>& Second() { return variant.GetChild<1>(); }
};

// The gain of a linear ramp from inFrom that has moved k + 1 steps of 1 / inLength.
double LinearGain(double inFrom, double inTo, uint32_t inLength, size_t inK)
{
    const double moved = static_cast<double>(inK + 1) / inLength;
    if (moved >= 1.0)
        return inTo;
    return inFrom + (inTo - inFrom) * moved;
}

TEST_F(SectionVariant, BypassCrossfadesLinearlyToTheDryInputOver50ms)
{
    Render(2);
    EXPECT_FLOAT_EQ(left.back(), 1.0f);
    left.clear();
    right.clear();
    variant.SetParamNormalized(kBypass, 1.0f);
    Render(60);
    for (size_t k = 0; k < left.size(); ++k)
    {
        const double g = LinearGain(1.0, 0.0, kBypassSamples, k);
        ASSERT_NEAR(left[k], (1.0 - g) * 0.25 + g * 1.0, 2e-5) << "sample " << k;
        ASSERT_NEAR(right[k], (1.0 - g) * -0.5 + g * 1.0, 2e-5) << "sample " << k;
    }
    // Settled: the dry input exactly, and the alternative no longer runs.
    EXPECT_EQ(left.back(), 0.25f);
    EXPECT_EQ(right.back(), -0.5f);
    EXPECT_TRUE(variant.IsFullyBypassed());
    const int blocks = First().blocks;
    Render(3);
    EXPECT_EQ(First().blocks, blocks);
}

TEST_F(SectionVariant, LeavingBypassRampsBackAndStartsTheAlternativeCleared)
{
    variant.SetParamNormalized(kBypass, 1.0f);
    Render(60);
    const int resets = First().resets;
    left.clear();
    variant.SetParamNormalized(kBypass, 0.0f);
    Render(60);
    EXPECT_EQ(First().resets, resets + 1);
    for (size_t k = 0; k < left.size(); ++k)
    {
        const double g = LinearGain(0.0, 1.0, kBypassSamples, k);
        ASSERT_NEAR(left[k], (1.0 - g) * 0.25 + g * 1.0, 2e-5) << "sample " << k;
    }
}

TEST_F(SectionVariant, ReversingACrossfadeKeepsTheAlternativesState)
{
    variant.SetParamNormalized(kBypass, 1.0f);
    Render(10);
    const int resets = First().resets;
    variant.SetParamNormalized(kBypass, 0.0f);
    Render(1);
    // Still audible when the bypass was taken back: clearing it would click.
    EXPECT_EQ(First().resets, resets);
}

TEST_F(SectionVariant, MutedBypassFadesToSilence)
{
    variant.SetParamNormalized(kCopy, 0.0f);
    Render(1);
    left.clear();
    variant.SetParamNormalized(kBypass, 1.0f);
    Render(60);
    for (size_t k = 0; k < left.size(); ++k)
        ASSERT_NEAR(left[k], LinearGain(1.0, 0.0, kBypassSamples, k), 2e-5) << "sample " << k;
    EXPECT_EQ(left.back(), 0.0f);
    EXPECT_EQ(right.back(), 0.0f);
}

TEST_F(SectionVariant, WithoutCrossfadeBypassSwitchesAtTheNextBlock)
{
    variant.SetParamNormalized(kCrossfade, 0.0f);
    Render(1);
    left.clear();
    variant.SetParamNormalized(kBypass, 1.0f);
    Render(1);
    for (const float sample : left)
        ASSERT_EQ(sample, 0.25f);
    left.clear();
    variant.SetParamNormalized(kBypass, 0.0f);
    Render(1);
    for (const float sample : left)
        ASSERT_EQ(sample, 1.0f);
}

TEST_F(SectionVariant, TypeChangeFadesOutThenInOver25msEach)
{
    variant.SetParamNormalized(kFade, 1.0f);
    Render(1);
    left.clear();
    variant.SetParamValue(kType, 1.0f);
    EXPECT_EQ(variant.GetActiveModuleIndex(), 0u);
    Render(25);
    // Down on the old alternative (1.0), reaching 0 in the last sample of block 25.
    for (size_t k = 0; k < left.size(); ++k)
        ASSERT_NEAR(left[k], LinearGain(1.0, 0.0, kFadeSamples, k), 2e-5) << "sample " << k;
    EXPECT_EQ(variant.GetActiveModuleIndex(), 1u);
    left.clear();
    Render(26);
    // Up on the new one (2.0) from the first sample of the next block.
    for (size_t k = 0; k < left.size(); ++k)
        ASSERT_NEAR(left[k], 2.0 * LinearGain(0.0, 1.0, kFadeSamples, k), 4e-5) << "sample " << k;
    EXPECT_EQ(left.back(), 2.0f);
}

TEST_F(SectionVariant, ChangingBackDuringTheFadeOutRampsTheOldTypeUp)
{
    variant.SetParamNormalized(kFade, 1.0f);
    Render(1);
    const int resets = First().resets;
    variant.SetParamValue(kType, 1.0f);
    Render(10);
    const float lowest = left.back();
    left.clear();
    variant.SetParamValue(kType, 0.0f);
    Render(20);
    EXPECT_EQ(First().resets, resets);
    EXPECT_EQ(variant.GetActiveModuleIndex(), 0u);
    EXPECT_GT(left.front(), lowest);
    EXPECT_EQ(left.back(), 1.0f);
}

TEST_F(SectionVariant, WithoutFadeTheTypeFollowsAtOnce)
{
    Render(1);
    variant.SetParamValue(kType, 2.0f);
    EXPECT_EQ(variant.GetActiveModuleIndex(), 2u);
    left.clear();
    Render(1);
    for (const float sample : left)
        ASSERT_EQ(sample, 3.0f);
}

TEST_F(SectionVariant, EachAlternativeGetsTheSharedPairAndItsPrivateBlock)
{
    EXPECT_EQ(variant.GetRequiredInputs(), 6u);
    EXPECT_EQ(variant.GetPrivateInputStart(0), 2u);
    EXPECT_EQ(variant.GetPrivateInputStart(2), 3u);
    Render(1);
    EXPECT_EQ(First().seenInputs, (std::vector<float*>{inputs[0], inputs[1], inputs[2]}));
    // A newly selected alternative takes its pair through its start ramp first (26 blocks).
    variant.SetParamValue(kType, 1.0f);
    Render(26);
    EXPECT_EQ(Second().seenInputs, (std::vector<float*>{inputs[0], inputs[1]}));
    variant.SetParamValue(kType, 2.0f);
    Render(1);
    const std::vector<float*> seen = variant.GetChild<2>().seenInputs;
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(std::vector<float*>(seen.begin() + 2, seen.end()),
              (std::vector<float*>{inputs[3], inputs[4], inputs[5]}));
    Render(26);
    EXPECT_EQ(variant.GetChild<2>().seenInputs,
              (std::vector<float*>{inputs[0], inputs[1], inputs[3], inputs[4], inputs[5]}));
}

TEST_F(SectionVariant, AClearedAlternativeTakesItsInputThroughA25msRamp)
{
    // Alternative 1 (an effect with a delay line) passes its input (times 2). Selected with the
    // type-change fade, it starts cleared and both its output fade and its input rise linearly
    // over 25 ms, so a delay line it fills starts from silence: 0.5 g^2 on the constant 0.25.
    variant.SetParamValue(3, 1.0f);
    variant.SetParamNormalized(kFade, 1.0f);
    Render(1);
    left.clear();
    variant.SetParamValue(kType, 1.0f);
    Render(25 + 30);
    for (size_t k = 0; k < 30 * kBlock; ++k)
    {
        const double g = LinearGain(0.0, 1.0, kFadeSamples, k);
        ASSERT_NEAR(left[25 * kBlock + k], 0.5 * g * g, 2e-5) << "sample " << k;
    }

    // Without any fade the switch is instant and the input is not ramped.
    variant.SetParamNormalized(kFade, 0.0f);
    variant.SetParamValue(kType, 0.0f);
    Render(1);
    left.clear();
    variant.SetParamValue(kType, 1.0f);
    Render(1);
    for (const float sample : left)
        ASSERT_EQ(sample, 0.5f);
}

// Alternative 1 as a pure dry path (its wet part silent): while its start ramp runs its dry
// path takes the unramped input, so leaving bypass keeps the input's level all the way and a
// type-change fade-in is the fade's own line, 0.25 / 0.5 / 0.75 of the way up.
TEST_F(SectionVariant, ADelayingAlternativesDryPathSkipsItsStartRamp)
{
    variant.SetParamValue(2, 0.0f);
    Second().dryGain = 1.0f;
    variant.SetParamValue(kType, 1.0f);
    variant.SetParamNormalized(kBypass, 1.0f);
    Render(60);
    left.clear();
    right.clear();
    variant.SetParamNormalized(kBypass, 0.0f);
    Render(60);
    for (size_t k = 0; k < left.size(); ++k)
    {
        ASSERT_NEAR(20.0 * std::log10(static_cast<double>(left[k]) / 0.25), 0.0, 0.05) << k;
        ASSERT_NEAR(20.0 * std::log10(static_cast<double>(right[k]) / -0.5), 0.0, 0.05) << k;
    }

    variant.SetParamNormalized(kFade, 1.0f);
    variant.SetParamValue(kType, 0.0f);
    Render(60);
    left.clear();
    variant.SetParamValue(kType, 1.0f);
    Render(60);
    size_t start = 1;
    while (start < left.size() && !(left[start - 1] == 0.0f && left[start] != 0.0f))
        ++start;
    ASSERT_LT(start + kFadeSamples, left.size());
    for (const auto& [quarters, gain] : {std::pair{1u, 0.25}, {2u, 0.5}, {3u, 0.75}, {4u, 1.0}})
        EXPECT_NEAR(static_cast<double>(left[start + quarters * kFadeSamples / 4 - 1]) / 0.25, gain,
                    1e-4)
            << quarters;
}

TEST_F(SectionVariant, AMemorylessAlternativeFadesByItsOutputGainAlone)
{
    // Alternative 0 as a pass-through: leaving bypass, dry and wet are the same signal, so the
    // crossfade's sum must stay at unity all the way.
    variant.SetParamValue(1, 1.0f);
    variant.SetParamNormalized(kBypass, 1.0f);
    Render(60);
    left.clear();
    right.clear();
    variant.SetParamNormalized(kBypass, 0.0f);
    Render(60);
    for (size_t k = 0; k < left.size(); ++k)
    {
        ASSERT_NEAR(20.0 * std::log10(static_cast<double>(left[k]) / 0.25), 0.0, 0.05)
            << "sample " << k;
        ASSERT_NEAR(20.0 * std::log10(static_cast<double>(right[k]) / -0.5), 0.0, 0.05)
            << "sample " << k;
    }

    // A type change to it fades it in linearly: a quarter, half and three quarters of the way
    // through the 25 ms the gain is 0.25, 0.5 and 0.75.
    variant.SetParamValue(kType, 1.0f);
    variant.SetParamNormalized(kFade, 1.0f);
    Render(60);
    left.clear();
    variant.SetParamValue(kType, 0.0f);
    Render(60);
    size_t start = 1;
    while (start < left.size() && !(left[start - 1] == 0.0f && left[start] != 0.0f))
        ++start;
    ASSERT_LT(start + kFadeSamples, left.size());
    const struct
    {
        uint32_t fraction; // of 4
        double gain;
    } points[] = {{1, 0.25}, {2, 0.5}, {3, 0.75}, {4, 1.0}};
    for (const auto& point : points)
    {
        const size_t k = start + point.fraction * kFadeSamples / 4 - 1;
        EXPECT_NEAR(static_cast<double>(left[k]) / 0.25, point.gain, 1e-4)
            << point.fraction << " quarters";
    }
}

TEST_F(SectionVariant, TooFewInputsOrARefusalLeaveSilence)
{
    Channels fewer(5, kBlock);
    outputs.Fill(0, 7.0f);
    EXPECT_FALSE(RunBlock(variant, fewer, outputs));
    for (uint32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(outputs[0][i], 0.0f);

    First().accept = false;
    outputs.Fill(0, 7.0f);
    RunBlock(variant, inputs, outputs);
    for (uint32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(outputs[0][i], 0.0f);
}

TEST_F(SectionVariant, ResetPutsTheBypassGainWhereTheSwitchesSay)
{
    struct Row
    {
        float crossfade;
        float bypass;
        float gain;
    };
    const Row rows[] = {{1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    for (const Row& row : rows)
    {
        variant.SetParamNormalized(kCrossfade, row.crossfade);
        variant.SetParamNormalized(kBypass, row.bypass);
        variant.Reset(false);
        EXPECT_EQ(variant.GetBypassFade().current, row.gain);
        EXPECT_EQ(variant.GetBypassFade().target, row.gain);
    }
}

TEST_F(SectionVariant, ReconfigureResetsOnlyTheActiveAlternative)
{
    const int first = First().resets;
    const int second = Second().resets;
    variant.Reconfigure(false);
    EXPECT_EQ(First().resets, first + 1);
    EXPECT_EQ(Second().resets, second);
}

TEST(SectionBlockGain, CrossfadeAndGainOverSettledAndMovingGains)
{
    dsp::SmootherSRL smoother(0.001f);
    smoother.sampleRate = 4000.0f; // 4 steps from 0 to 1
    smoother.UpdateCoefficients();
    std::vector<float> ramp(8, 0.0f);
    const std::vector<float> dry{1, 1, 1, 1, 1, 1, 1, 1};
    const std::vector<float> wet{3, 3, 3, 3, 3, 3, 3, 3};

    struct Row
    {
        float current;
        float target;
        std::vector<float> mix;  // CrossfadeBlock
        std::vector<float> gain; // ApplyGainBlock on the wet signal
    };
    const Row rows[] = {
        {0.0f, 0.0f, {1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {1.0f, 1.0f, {3, 3, 3, 3, 3, 3, 3, 3}, {3, 3, 3, 3, 3, 3, 3, 3}},
        {0.5f, 0.5f, {2, 2, 2, 2, 2, 2, 2, 2}, {1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f}},
        {0.0f, 1.0f, {1.5f, 2, 2.5f, 3, 3, 3, 3, 3}, {0.75f, 1.5f, 2.25f, 3, 3, 3, 3, 3}},
    };
    for (const Row& row : rows)
    {
        smoother.SetCurrentAndTarget(row.current, row.target);
        engine::BlockGain gain = engine::MakeBlockGain(smoother, ramp.data());
        std::vector<float> left = wet;
        std::vector<float> right = wet;
        engine::CrossfadeBlock(8, left.data(), dry.data(), left.data(), gain);
        engine::CrossfadeBlock(8, right.data(), dry.data(), right.data(), gain);
        for (size_t i = 0; i < 8; ++i)
        {
            EXPECT_FLOAT_EQ(left[i], row.mix[i]) << "from " << row.current << " sample " << i;
            EXPECT_FLOAT_EQ(right[i], row.mix[i]) << "second channel reuses the ramp";
        }
        smoother.SetCurrentAndTarget(row.current, row.target);
        gain = engine::MakeBlockGain(smoother, ramp.data());
        left = wet;
        right = wet;
        engine::ApplyGainBlock(8, left.data(), right.data(), gain);
        for (size_t i = 0; i < 8; ++i)
        {
            EXPECT_FLOAT_EQ(left[i], row.gain[i]) << "from " << row.current << " sample " << i;
            EXPECT_FLOAT_EQ(right[i], row.gain[i]);
        }
    }
}

TEST(SectionVariantParams, OwnRecordsFollowTheAlternatives)
{
    TestVariant variant{0, "Variant"};
    // Two records for each of the three alternatives, then the variant's five.
    ASSERT_EQ(variant.GetNumParams(), 11u);
    constexpr int32_t kDiscrete = dsp::ModuleParam::eKindDiscrete;
    const Talvesk::Test::ExpectedParam expected[] = {
        {.index = 0,
         .name = "ModuleType",
         .kind = kDiscrete,
         .min = 0.0f,
         .max = 2.0f,
         .plain = 0.0f},
        {.index = 1, .name = "Bypass", .kind = kDiscrete, .min = 0.0f, .max = 1.0f, .plain = 0.0f},
        {.index = 2, .name = "CopyOnBypass", .kind = kDiscrete, .min = 0.0f, .max = 1.0f},
        {.index = 3, .name = "CrossfadeOnBypass", .kind = kDiscrete, .min = 0.0f, .max = 1.0f},
        {.index = 4, .name = "FadeOnModuleChange", .kind = kDiscrete, .min = 0.0f, .max = 1.0f},
    };
    auto get = [&](uint32_t i) -> const dsp::ModuleParam& { return variant.GetOwnParam(i); };
    Talvesk::Test::ExpectParams(get, expected);
    Talvesk::Test::ExpectBuiltFromTable(get, TestVariant::kVariantParams);
    EXPECT_EQ(kType, 6u);
}

TEST(SectionBypassedModule, CopiesItsInputPair)
{
    engine::BypassedModule module("FX4");
    EXPECT_EQ(NameOf(module, 0), "FX4_BypassUselessParam");
    ASSERT_EQ(module.GetNumParams(), 1u);
    EXPECT_EQ(module.GetParam(0).GetKind(), dsp::ModuleParam::eKindIdentity);
    module.Initialize(kRate, kBlock);
    Channels in(3, kBlock);
    Channels out(2, kBlock);
    for (uint32_t i = 0; i < kBlock; ++i)
    {
        in[0][i] = static_cast<float>(i);
        in[1][i] = -static_cast<float>(i);
    }
    EXPECT_TRUE(RunBlock(module, in, out));
    for (uint32_t i = 0; i < kBlock; ++i)
    {
        ASSERT_EQ(out[0][i], in[0][i]);
        ASSERT_EQ(out[1][i], in[1][i]);
    }
}
} // namespace
} // namespace Talvesk::SectionTest
