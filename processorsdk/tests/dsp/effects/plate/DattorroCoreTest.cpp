#include "processorsdk/tools/dsp/effects/DattorroCore.h"
#include "processorsdk/tools/dsp/effects/PlateLanes.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;
using tb::EffectBench;
using tb::InputChannel;
using tb::RenderResult;

// First output of the diffusers and the modulated allpass for a unit impulse: the four input
// allpasses pass g x on their first sample, the tank allpass -E_Dd1 times that.
constexpr float kFirstTapValue = -0.7f * 0.75f * 0.75f * 0.625f * 0.625f;

size_t FirstNonZero(std::span<const float> inSignal)
{
    for (size_t i = 0; i < inSignal.size(); ++i)
        if (inSignal[i] != 0.0f)
            return i;
    return inSignal.size();
}

RenderResult RenderCore(DattorroCore& ioCore, float inSampleRate, const std::vector<float>& inInput,
                        const tb::RenderOptions& inOptions = {})
{
    EffectBench bench({.sampleRate = inSampleRate});
    bench.Initialize(ioCore);
    return bench.Render(ioCore, {InputChannel::Audio(inInput)}, inOptions);
}

// Left then right, one vector.
std::vector<float> BothChannels(const RenderResult& inOut)
{
    std::vector<float> both(inOut.Channel(0).begin(), inOut.Channel(0).end());
    both.insert(both.end(), inOut.Channel(1).begin(), inOut.Channel(1).end());
    return both;
}

// The first index at which the two renders' bits differ; the length when none does.
size_t FirstBitDifference(const std::vector<float>& inA, const std::vector<float>& inB)
{
    for (size_t i = 0; i < inA.size() && i < inB.size(); ++i)
        if (std::bit_cast<uint32_t>(inA[i]) != std::bit_cast<uint32_t>(inB[i]))
            return i;
    return inA.size();
}

TEST(EffectsPlate, ParametersHaveTheirNamesRangesAndDefaults)
{
    using Expected = tb::ExpectedParam;
    const Expected cases[] = {
        {.index = DattorroCore::kPredelay,
         .name = "Predelay",
         .kind = 4,
         .min = 0.0f,
         .max = 0.2f,
         .normalized = 0.0001f},
        {DattorroCore::kE_Id1, "E_Id1", 0, 0.0f, 1.0f, 0.75f},
        {DattorroCore::kE_Id2, "E_Id2", 0, 0.0f, 1.0f, 0.625f},
        {DattorroCore::kDecay, "Decay", 1, 0.0f, 0.925f, 0.4625f, 0.5f},
        {DattorroCore::kE_Dd1, "E_Dd1", 0, 0.0f, 1.0f, 0.7f},
        {DattorroCore::kE_Dd2, "E_Dd2", 0, 0.0f, 1.0f, 0.5f},
        {DattorroCore::kDamping, "Damping", 1, 0.0f, 1.0f, 0.0005f},
        {DattorroCore::kE_Excursion, "E_Excursion", 0, 0.0f, 1.0f, 0.8f},
        {DattorroCore::kE_MKFosc, "E_MKFosc", 0, 0.0f, 1.0f, 1.0f},
        {DattorroCore::kE_MDFosc, "E_MDFosc", 0, 0.0f, 1.0f, 0.02f},
        {DattorroCore::kE_Size, "E_Size", 1, 0.1f, 1.9f, 1.0f},
        {DattorroCore::kSmoothTimeDelay, "SmoothTimeDelay", 0, 0.0f, 1.0f, 0.5f},
        {DattorroCore::kFreeze, "Freeze", 18, 0.0f, 1.0f, 0.0f},
        {DattorroCore::kInterpType, "InterpType", 18, 0.0f, 4.0f, 0.0f},
    };
    DattorroCore core;
    ASSERT_EQ(core.GetNumParams(), 14u);
    EXPECT_EQ(core.GetNumInputs(), 6);
    EXPECT_EQ(core.GetNumOutputs(), 2);
    const auto record = [&](uint32_t inId) -> const ModuleParam& { return core.GetParam(inId); };
    tb::ExpectParams(record, cases);
    tb::ExpectBuiltFromTable(record, kDattorroCoreParams);
    // The exponential curve (shape 3) puts normalised 0.0001 at about 3.1 us.
    EXPECT_NEAR(core.GetParam(DattorroCore::kPredelay).GetPlainValue(), 3.14423e-6f, 3.2e-10f);
    // The core has no name: its records read as they are spelled.
    for (const Expected& c : cases)
        EXPECT_EQ(tb::ParamName(core, c.index), c.name);
}

TEST(EffectsPlate, LengthsScaleWithRateAndSize)
{
    struct Case
    {
        float sampleRate;
        float size;
        std::array<int32_t, 8> allpasses;
        std::array<int32_t, 4> tank;
    };
    const Case cases[] = {
        {48000.0f, 1.0f, {229, 656, 611, 446, 1464, 4283, 1083, 2903}, {6801, 5101, 7182, 5999}},
        {44100.0f, 1.0f, {210, 603, 561, 410, 1345, 3935, 995, 2667}, {6248, 4686, 6598, 5512}},
        {192000.0f,
         1.0f,
         {916, 2625, 2445, 1787, 5857, 17134, 4335, 11612},
         {27205, 20405, 28728, 23999}},
        {48000.0f, 0.5f, {114, 328, 305, 223, 732, 2141, 541, 1451}, {3400, 2550, 3591, 2999}},
    };
    for (const Case& c : cases)
    {
        DattorroCore core;
        core.SetParamValue(DattorroCore::kE_Size, c.size);
        core.Initialize(c.sampleRate, tb::EngineBlockSize(c.sampleRate));
        SCOPED_TRACE(::testing::Message() << c.sampleRate << " Hz, size " << c.size);
        for (uint32_t k = 0; k < 8; ++k)
        {
            EXPECT_EQ(core.GetAllpass(k).length, c.allpasses[k]) << "AP" << k + 1;
            EXPECT_EQ(core.GetAllpass(k).lengthFloat, static_cast<float>(c.allpasses[k]));
        }
        for (uint32_t k = 0; k < 4; ++k)
            EXPECT_EQ(core.GetTankLength(k), c.tank[k]) << "D" << k + 1;
        EXPECT_TRUE(core.IsSizeSettled());
    }
    // At 48 kHz: r = 1.6128490; the lines hold the largest size plus interpolation room, the
    // modulated allpasses twice the largest excursion more (a diffuser's storage may be longer).
    DattorroCore core;
    core.Initialize(48000.0f, 48);
    EXPECT_NEAR(core.GetRateRatio(), 1.6128490f, 1e-6f);
    EXPECT_EQ(core.GetAllpass(0).sizingLength, 831);
    EXPECT_GE(core.GetAllpass(0).GetSize(), 831);
    EXPECT_EQ(core.GetAllpass(4).GetSize(), 5386);
    // The audio held (how long silence must last before a sleep clears it): the predelay 9605,
    // the tank lines 12926 + 9696 + 13650 + 11403 and the allpasses up to their sizing lengths
    // 831 + 2374 + 2210 + 1616 + 5386 + 15469 + 4013 + 10483; no room a diffuser's storage has
    // past that.
    EXPECT_EQ(core.GetMemoryLength(), 9605u + 47675u + 42382u);
    EXPECT_EQ(core.GetTankDelay(0).GetSize(), 12926);
    EXPECT_EQ(core.GetPredelayLine().GetSize(), 9605);
}

// The first echo of an impulse reaches the left output through the D1 tap at 266 reference
// samples and the right through the D3 tap at 353, each scaled by the rate ratio and the size.
TEST(EffectsPlate, FirstTapsArriveAtTheirScaledPositions)
{
    struct Case
    {
        float sampleRate;
        float size;
        size_t left;
        size_t right;
    };
    const Case cases[] = {
        {44100.0f, 1.0f, 393, 522},    {48000.0f, 1.0f, 428, 568}, {96000.0f, 1.0f, 857, 1137},
        {192000.0f, 1.0f, 1715, 2276}, {48000.0f, 0.5f, 213, 283}, {48000.0f, 1.5f, 642, 853},
    };
    for (const Case& c : cases)
    {
        DattorroCore core;
        core.SetParamValue(DattorroCore::kE_Size, c.size);
        const RenderResult out = RenderCore(core, c.sampleRate, tb::Impulse(4096));
        SCOPED_TRACE(::testing::Message() << c.sampleRate << " Hz, size " << c.size);
        EXPECT_EQ(FirstNonZero(out.Channel(0)), c.left);
        EXPECT_EQ(FirstNonZero(out.Channel(1)), c.right);
        EXPECT_NEAR(out.Channel(0)[c.left], kFirstTapValue, 1e-6f);
        EXPECT_NEAR(out.Channel(1)[c.right], kFirstTapValue, 1e-6f);
    }
}

// Once its lines are full the settled plate sums its output taps over a whole block after the
// block's frames, and before that (or when a tap does not fit) it reads them frame by frame.
// Its smoothers move per sample, so with the modulation still a render must not depend on the
// block length: blocks shorter and longer than the shortest taps (a small size puts some taps inside
// one block, and 7 cuts the damping's groups of four), through the lines' first wrap, a decaying
// tail and silence.
TEST(EffectsPlate, RendersDoNotDependOnTheBlockLength)
{
    struct Case
    {
        float sampleRate;
        float size;
        float excursion;
        float predelay = 0.0f;
    };
    // With an excursion the modulated allpasses read between samples along the modulators. A
    // predelay of 24 or 96 samples at 48 kHz is shorter than some blocks and longer than others:
    // the predelay line's runs are read in place or piece by piece.
    const Case cases[] = {{44100.0f, 0.1f, 0.0f},         {48000.0f, 1.0f, 0.0f},
                          {48000.0f, 1.9f, 0.0f},         {96000.0f, 0.4f, 0.0f},
                          {48000.0f, 1.0f, 0.8f},         {44100.0f, 0.4f, 1.0f},
                          {48000.0f, 1.0f, 0.0f, 0.0005f}, {48000.0f, 0.7f, 0.5f, 0.002f}};
    for (const Case& c : cases)
    {
        const auto total = static_cast<size_t>(1.5f * c.sampleRate);
        std::vector<float> input = tb::Noise(total / 2, 5);
        input.resize(total, 0.0f);
        std::vector<std::vector<float>> renders;
        for (const uint32_t block : {48u, 128u, 20u, 4u, 7u})
        {
            DattorroCore core;
            core.SetParamValue(DattorroCore::kE_Size, c.size);
            core.SetParamValue(DattorroCore::kDecay, 0.85f);
            core.SetParamValue(DattorroCore::kDamping, 0.3f);
            core.SetParamValue(DattorroCore::kE_Excursion, c.excursion);
            core.SetParamValue(DattorroCore::kPredelay, c.predelay);
            EffectBench bench({.sampleRate = c.sampleRate, .blockSize = block});
            bench.Initialize(core);
            const RenderResult out = bench.Render(core, {InputChannel::Audio(input)});
            renders.push_back(BothChannels(out));
        }
        SCOPED_TRACE(::testing::Message() << c.sampleRate << " Hz, size " << c.size
                                          << ", excursion " << c.excursion << ", predelay "
                                          << c.predelay);
        ASSERT_GT(tb::Rms(renders[0]), 0.001);
        for (size_t k = 1; k < renders.size(); ++k)
        {
            ASSERT_EQ(renders[k].size(), renders[0].size());
            EXPECT_EQ(FirstBitDifference(renders[k], renders[0]), renders[0].size())
                << "render " << k;
        }
    }
}

// A set-up again keeps the lines' storage with its old samples, which the lines then mark
// unwritten: while they fill once more, every block, whichever way it reads them, gives the bits
// of a core that never ran, with a steady or a modulated tank and at sizes whose lines fill
// quickly or slowly.
TEST(EffectsPlate, LinesFillingOverOldSamplesRenderAsFreshOnes)
{
    struct Case
    {
        float sampleRate;
        float size;
        float excursion;
        uint32_t block;
    };
    const Case cases[] = {{48000.0f, 1.0f, 0.0f, 48u},
                          {44100.0f, 0.3f, 0.8f, 44u},
                          {48000.0f, 1.9f, 0.5f, 128u},
                          {96000.0f, 0.1f, 0.0f, 96u}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.sampleRate << " Hz, size " << c.size
                                          << ", excursion " << c.excursion);
        const auto total = static_cast<size_t>(1.5f * c.sampleRate);
        const std::vector<float> old = tb::Noise(total, 31);
        std::vector<float> input = tb::Noise(total / 2, 32);
        input.resize(total, 0.0f);
        const auto make = [&](DattorroCore& ioCore)
        {
            ioCore.SetParamValue(DattorroCore::kE_Size, c.size);
            ioCore.SetParamValue(DattorroCore::kDecay, 0.85f);
            ioCore.SetParamValue(DattorroCore::kDamping, 0.3f);
            ioCore.SetParamValue(DattorroCore::kE_Excursion, c.excursion);
        };
        EffectBench bench({.sampleRate = c.sampleRate, .blockSize = c.block});
        DattorroCore fresh;
        make(fresh);
        bench.Initialize(fresh);
        const std::vector<float> expected =
            BothChannels(bench.Render(fresh, {InputChannel::Audio(input)}));
        ASSERT_GT(tb::Rms(expected), 0.001);
        // Set up again (the lines keep their storage) or reset (cleared in place), twice over,
        // so that lines fill over samples of a previous fill.
        for (const bool reset : {false, true})
        {
            SCOPED_TRACE(reset ? "reset" : "set up again");
            DattorroCore reused;
            make(reused);
            bench.Initialize(reused);
            for (int pass = 0; pass < 2; ++pass)
            {
                bench.Render(reused, {InputChannel::Audio(old)});
                if (reset)
                    reused.Reset(true);
                else
                    bench.Initialize(reused);
                const std::vector<float> again =
                    BothChannels(bench.Render(reused, {InputChannel::Audio(input)}));
                ASSERT_EQ(again.size(), expected.size());
                EXPECT_EQ(FirstBitDifference(again, expected), expected.size()) << "pass " << pass;
                if (reset)
                    reused.Reset(true);
            }
        }
    }
}

// The lane kernels four and eight lanes wide: a modulated plate (its interpolated tank reads),
// blocks whose lengths leave tails after the groups of eight. The damping's sums are fused on
// AVX2, so the renders agree within rounding carried round the tank (2e-6 of a full-scale
// input, 8e-7 measured), not bit for bit.
TEST(EffectsPlate, RendersAgreeOnEveryInstructionSet)
{
    if (!simd::IsSupported(simd::Isa::eAvx2))
        GTEST_SKIP() << "no AVX2 on this processor";
    struct Case
    {
        float sampleRate;
        uint32_t block;
        float size;
    };
    // 1.257: modulated lines whose reads wrap around their ends for much of each pass.
    const Case cases[] = {
        {44100.0f, 44, 1.0f}, {48000.0f, 48, 0.3f}, {96000.0f, 20, 1.9f}, {48000.0f, 48, 1.257f}};
    for (const Case& c : cases)
    {
        const auto total = static_cast<size_t>(c.sampleRate);
        std::vector<float> input = tb::Noise(total / 2, 9);
        input.resize(total, 0.0f);
        std::vector<std::vector<float>> renders;
        for (const simd::Isa isa : {simd::Isa::eSse2, simd::Isa::eAvx2})
        {
            simd::ScopedIsa force(isa);
            ASSERT_TRUE(force.Applied());
            DattorroCore core;
            core.SetParamValue(DattorroCore::kE_Size, c.size);
            core.SetParamValue(DattorroCore::kE_Excursion, 1.0f);
            core.SetParamValue(DattorroCore::kDecay, 0.85f);
            EffectBench bench({.sampleRate = c.sampleRate, .blockSize = c.block});
            bench.Initialize(core);
            const RenderResult out = bench.Render(core, {InputChannel::Audio(input)});
            renders.push_back(BothChannels(out));
        }
        SCOPED_TRACE(::testing::Message() << c.sampleRate << " Hz, block " << c.block);
        ASSERT_GT(tb::Rms(renders[0]), 0.001);
        ASSERT_EQ(renders[1].size(), renders[0].size());
        double largest = 0.0;
        for (size_t i = 0; i < renders[0].size(); ++i)
            largest = std::max(largest, std::fabs(static_cast<double>(renders[1][i]) -
                                                  static_cast<double>(renders[0][i])));
        EXPECT_LE(largest, 2e-6);
    }
}

// A plain frame-by-frame plate (settled size, no modulation, no predelay), to hold the block
// kernels to: four input allpasses, two tank halves crossing over, seven taps a side.
class ReferencePlate
{
public:
    ReferencePlate(float inSampleRate, float inSize, float inDecay, float inDamping)
        : mDecay(inDecay)
    {
        const float a = inSize * (inSampleRate * 3.360102e-5f);
        const int32_t allpassLengths[8] = {142, 407, 379, 277, 908, 2656, 672, 1800};
        const float gains[8] = {0.75f, 0.75f, 0.625f, 0.625f, -0.7f, 0.5f, -0.7f, 0.5f};
        for (int k = 0; k < 8; ++k)
        {
            mAllpassLength[k] = static_cast<int32_t>(
                std::max(a * static_cast<float>(allpassLengths[k]), 1.0f));
            mGain[k] = gains[k];
        }
        const int32_t tankLengths[4] = {4217, 3163, 4453, 3720};
        for (int k = 0; k < 4; ++k)
            mTankLength[k] = static_cast<int32_t>(a * static_cast<float>(tankLengths[k]));
        // Line (0..3 tank delays, 4 + k allpass k), reference position, sign.
        const Tap taps[14] = {{0, 266, 1},   {0, 2974, 1},  {9, 1913, -1}, {1, 1996, 1},
                              {2, 1990, -1}, {11, 187, -1}, {3, 1066, -1}, {2, 353, 1},
                              {2, 3627, 1},  {11, 1228, -1}, {3, 2673, 1}, {0, 2111, -1},
                              {9, 335, -1},  {1, 121, -1}};
        for (int t = 0; t < 14; ++t)
        {
            mTaps[t] = taps[t];
            mTaps[t].position = static_cast<int32_t>(a * static_cast<float>(taps[t].position));
        }
        mDamping = 1.0f - (1.0f - inDamping) / (1.0f - inDamping + inDamping * (inSampleRate *
                                                                               3.360102e-5f));
    }

    void Frame(float inInput, float& outLeft, float& outRight)
    {
        float x = inInput;
        for (int k = 0; k < 4; ++k)
            x = Allpass(k, x);
        const float keep = 1.0f - mDamping;
        const float a5 = Allpass(4, Line(3).Read(mTankLength[3] - 1) * mDecay + x);
        const float t1 = Line(0).Read(mTankLength[0]);
        Line(0).Write(a5);
        mZ1 = keep * t1 + mDamping * mZ1;
        Line(1).Write(Allpass(5, mZ1));
        const float a7 = Allpass(6, Line(1).Read(mTankLength[1] - 1) * mDecay + x);
        const float t3 = Line(2).Read(mTankLength[2]);
        Line(2).Write(a7);
        mZ2 = keep * t3 + mDamping * mZ2;
        Line(3).Write(Allpass(7, mZ2));
        outLeft = 0.0f;
        outRight = 0.0f;
        for (int t = 0; t < 14; ++t)
            (t < 7 ? outLeft : outRight) +=
                mTaps[t].sign * Line(mTaps[t].line).Read(mTaps[t].position);
    }

private:
    struct Tap
    {
        int line;
        int32_t position;
        float sign;
    };
    struct SimpleLine
    {
        std::vector<float> samples = std::vector<float>(1u << 16, 0.0f);
        uint32_t written = 0;
        float Read(int32_t inDelay) const
        {
            return samples[(written - static_cast<uint32_t>(inDelay)) & 0xffffu];
        }
        void Write(float inValue) { samples[written++ & 0xffffu] = inValue; }
    };
    SimpleLine& Line(int inIndex) { return mLines[static_cast<size_t>(inIndex)]; }
    float Allpass(int inK, float inInput)
    {
        SimpleLine& line = Line(4 + inK);
        const float d = line.Read(mAllpassLength[inK]);
        const float v = inInput - mGain[inK] * d;
        line.Write(v);
        return mGain[inK] * v + d;
    }

    float mDecay;
    float mDamping = 0.0f;
    float mZ1 = 0.0f;
    float mZ2 = 0.0f;
    int32_t mAllpassLength[8] = {};
    float mGain[8] = {};
    int32_t mTankLength[4] = {};
    Tap mTaps[14] = {};
    std::vector<SimpleLine> mLines = std::vector<SimpleLine>(12);
};

// The modulated allpasses' reads over a run: frame i takes the line's samples i - n and
// i - n - 1 from the newest one, n the whole part of its offset plus the length, and
// interpolates linearly by the fraction. Whole parts that stay over a register, step inside
// it, or differ from frame to frame; every lane width.
TEST(EffectsPlate, ModulatedReadsInterpolateBetweenTheTwoSamplesAtEachDelay)
{
    // Whole numbers, unlike their neighbours, and quarter fractions: every result is exact.
    std::vector<float> line(256);
    for (size_t k = 0; k < line.size(); ++k)
        line[k] = static_cast<float>((k * 37) % 101);
    const float* newest = line.data() + 200;
    constexpr uint32_t kFrames = 16;
    struct Case
    {
        const char* name;
        float length;
        float first; // offset of frame 0
        float step;  // offset change per frame
    };
    const Case cases[] = {{"one whole part", 20.0f, 0.5f, 0.0f},
                          {"one whole part, the fraction moving", 20.0f, 0.0f, 0.0625f},
                          {"steps every four frames", 20.0f, 0.0f, 0.25f},
                          {"steps once, mid-register", 31.0f, -0.75f, 0.0625f},
                          {"falls", 12.0f, 3.0f, -0.25f},
                          {"every frame its own", 40.0f, 0.25f, 1.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::array<float, kFrames> offsets{};
        std::array<float, kFrames> expected{};
        // The whole part of frame 0, and whether every frame has it.
        const auto whole = static_cast<int32_t>(std::floor(c.first + c.length));
        bool oneWhole = true;
        for (uint32_t i = 0; i < kFrames; ++i)
        {
            offsets[i] = c.first + c.step * static_cast<float>(i);
            const float b = offsets[i] + c.length;
            const auto n = static_cast<int32_t>(std::floor(b));
            oneWhole &= n == whole;
            const float nearer = newest[static_cast<int32_t>(i) - n];
            const float farther = newest[static_cast<int32_t>(i) - n - 1];
            expected[i] = nearer + (farther - nearer) * (b - static_cast<float>(n));
        }
        const auto check = [&](const char* inWidth, const std::array<float, kFrames>& inOut)
        {
            for (uint32_t i = 0; i < kFrames; ++i)
                EXPECT_EQ(inOut[i], expected[i]) << inWidth << ", frame " << i;
        };
        std::array<float, kFrames> out{};
        EXPECT_EQ(platelanes::InterpolatedReads<float>(newest, offsets.data(), c.length,
                                                       out.data(), 0, kFrames),
                  kFrames);
        check("one lane", out);
        out.fill(0.0f);
        EXPECT_EQ(platelanes::InterpolatedReads<simd::F4>(newest, offsets.data(), c.length,
                                                          out.data(), 0, kFrames),
                  kFrames);
        check("four lanes", out);
        if (simd::IsSupported(simd::Isa::eAvx2))
        {
            out.fill(0.0f);
            EXPECT_EQ(PlateInterpolatedReadsAvx2(newest, offsets.data(), c.length, out.data(),
                                                 kFrames),
                      kFrames);
            check("eight lanes", out);
        }
        if (!oneWhole)
            continue;
        // Told the whole part, the reads need not find it.
        out.fill(0.0f);
        EXPECT_EQ(platelanes::InterpolatedReadsAt<float>(newest, offsets.data(), c.length, whole,
                                                         out.data(), 0, kFrames),
                  kFrames);
        check("one lane, whole part given", out);
        out.fill(0.0f);
        EXPECT_EQ(platelanes::InterpolatedReadsAt<simd::F4>(newest, offsets.data(), c.length,
                                                            whole, out.data(), 0, kFrames),
                  kFrames);
        check("four lanes, whole part given", out);
        if (simd::IsSupported(simd::Isa::eAvx2))
        {
            out.fill(0.0f);
            EXPECT_EQ(PlateInterpolatedReadsAtAvx2(newest, offsets.data(), c.length, whole,
                                                   out.data(), kFrames),
                      kFrames);
            check("eight lanes, whole part given", out);
        }
    }
}

// Reads of a circular line around its end, eight frames a register: frame i takes the samples
// at (write position + i - n) and one before, each folded once into the line. Whole parts that
// stay over registers whose reads lie clear of the end, cross it, sit just past it (the farther
// sample wrapping alone) or all behind it, end at its last sample, and whole parts that step.
TEST(EffectsPlate, FoldedReadsWrapAroundTheLinesEnd)
{
    if (!simd::IsSupported(simd::Isa::eAvx2))
        GTEST_SKIP() << "no AVX2 on this processor";
    constexpr int32_t kSize = 64;
    std::vector<float> line(kSize);
    for (int32_t k = 0; k < kSize; ++k)
        line[static_cast<size_t>(k)] = static_cast<float>(1 + (k * 37) % 101);
    constexpr uint32_t kFrames = 24;
    struct Case
    {
        const char* name;
        int32_t writeAt;
        float first; // delay of frame 0
        float step;  // delay change per frame
    };
    const Case cases[] = {{"clear of the end", 40, 20.5f, 0.0f},
                          {"first register crosses the end", 5, 10.25f, 0.0f},
                          {"farther sample of frame 0 wraps", 10, 10.5f, 0.0f},
                          {"all behind the end", 2, 30.75f, 0.0f},
                          {"ends at the last sample", 3, 11.5f, 0.0f},
                          {"one past the last sample", 3, 10.5f, 0.0f},
                          {"steps inside registers", 12, 14.0f, 0.3f},
                          {"falls across the end", 1, 9.0f, -0.125f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::array<float, kFrames> offsets{};
        std::array<float, kFrames> expected{};
        const auto fold = [](int32_t inAt) { return inAt < 0 ? inAt + kSize : inAt; };
        for (uint32_t i = 0; i < kFrames; ++i)
        {
            offsets[i] = c.first + c.step * static_cast<float>(i);
            const auto n = static_cast<int32_t>(std::floor(offsets[i]));
            const int32_t at = fold(c.writeAt + static_cast<int32_t>(i) - n);
            const float nearer = line[static_cast<size_t>(at)];
            const float farther = line[static_cast<size_t>(fold(at - 1))];
            expected[i] = nearer + (farther - nearer) * (offsets[i] - static_cast<float>(n));
        }
        std::array<float, kFrames> out{};
        ASSERT_EQ(PlateFoldedReadsAvx2(line.data(), kSize, c.writeAt, offsets.data(), 0.0f,
                                       out.data(), kFrames),
                  kFrames);
        for (uint32_t i = 0; i < kFrames; ++i)
            EXPECT_EQ(out[i], expected[i]) << "frame " << i;
    }
}


TEST(EffectsPlate, BlockKernelsMatchAFrameByFrameNetwork)
{
    struct Case
    {
        float sampleRate;
        float size;
        uint32_t block;
    };
    // The smallest size at a low rate gives pieces of a few frames and lines that wrap within
    // a block; the others long lines that fill slowly (reads of unwritten samples at first).
    // At the smallest size the first input allpass is 8 frames long at 17 kHz (the shortest
    // that a register of eight may run in one pass) and 7 at 16.5 kHz, and 22 at 48 kHz,
    // shorter than its block.
    const Case cases[] = {{11025.0f, 0.1f, 128u}, {48000.0f, 1.0f, 48u},
                          {44100.0f, 1.9f, 256u}, {96000.0f, 0.4f, 20u},
                          {17000.0f, 0.1f, 128u}, {16500.0f, 0.1f, 128u},
                          {48000.0f, 0.1f, 48u}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.sampleRate << " Hz, size " << c.size << ", block "
                                          << c.block);
        const auto total = static_cast<size_t>(1.2f * c.sampleRate);
        std::vector<float> input = tb::Noise(total / 3, 11);
        input.resize(total, 0.0f);
        DattorroCore core;
        core.SetParamValue(DattorroCore::kE_Size, c.size);
        core.SetParamValue(DattorroCore::kDecay, 0.85f);
        core.SetParamValue(DattorroCore::kDamping, 0.3f);
        core.SetParamValue(DattorroCore::kPredelay, 0.0f);
        core.SetParamValue(DattorroCore::kE_Excursion, 0.0f);
        EffectBench bench({.sampleRate = c.sampleRate, .blockSize = c.block});
        bench.Initialize(core);
        const RenderResult out = bench.Render(core, {InputChannel::Audio(input)});
        ReferencePlate reference(c.sampleRate, c.size, core.GetDecayGain(), 0.3f);
        float worst = 0.0f;
        size_t worstAt = 0;
        for (size_t i = 0; i < total; ++i)
        {
            float left = 0.0f;
            float right = 0.0f;
            reference.Frame(input[i], left, right);
            const float error = std::max(std::fabs(left - out.Channel(0)[i]),
                                         std::fabs(right - out.Channel(1)[i]));
            if (!(error <= worst))
            {
                worst = error;
                worstAt = i;
            }
        }
        ASSERT_GT(tb::Rms(out.Channel(0)), 0.001);
        // 1e-6 on the baseline; the damping's fused sums on AVX2 round otherwise than the
        // reference's frame recursion, by a little more.
        EXPECT_LE(worst, simd::ChosenIsa() == simd::Isa::eAvx2 ? 2e-6f : 1e-6f)
            << "at frame " << worstAt;
    }
}

TEST(EffectsPlate, PredelayShiftsTheFirstTap)
{
    // None, shorter than a block (24 samples), and longer.
    for (const float predelay : {0.0f, 0.0005f, 0.01f, 0.1f, 0.2f})
    {
        DattorroCore core;
        core.SetParamValue(DattorroCore::kPredelay, predelay);
        const RenderResult out = RenderCore(core, 48000.0f, tb::Impulse(12000));
        const auto samples = static_cast<size_t>(predelay * 48000.0f);
        EXPECT_EQ(FirstNonZero(out.Channel(0)), 428 + samples) << predelay;
    }
}

// A rate the tank cannot be scaled to is refused rather than replaced: nothing is processed
// until a usable setup arrives.
TEST(EffectsPlate, SampleRatesAtOrBelowTenKilohertzAreRefused)
{
    for (const float sr :
         {8000.0f, 10000.0f, 0.0f, -48000.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        DattorroCore core;
        core.Initialize(sr, 48);
        EXPECT_FALSE(core.IsReady()) << sr;
        EffectBench bench({.sampleRate = 48000.0f});
        const RenderResult out = bench.Render(core, {InputChannel::Audio(tb::Noise(480, 1))});
        EXPECT_EQ(out.skippedBlocks, out.blocks) << sr;
        EXPECT_EQ(tb::Peak(out.Channel(0)), 0.0) << sr;

        bench.Initialize(core);
        EXPECT_TRUE(core.IsReady());
        const RenderResult after = bench.Render(core, {InputChannel::Audio(tb::Noise(4800, 1))});
        EXPECT_EQ(after.skippedBlocks, 0u);
        EXPECT_GT(tb::Rms(after.Channel(0)), 0.0);
    }
}

// Freeze: the input is ignored and the tank recirculates at gain 1 without damping, so the
// level holds while the unfrozen tank dies away.
TEST(EffectsPlate, FreezeSustainsAndIgnoresTheInput)
{
    const float sr = 48000.0f;
    const size_t freezeAt = 48000;
    const size_t length = 9 * 48000;
    const auto render = [&](bool inFreeze, uint32_t inLaterSeed)
    {
        std::vector<float> input = tb::Noise(length, 3);
        const std::vector<float> later = tb::Noise(length, inLaterSeed);
        for (size_t i = freezeAt; i < length; ++i)
            input[i] = inLaterSeed == 0 ? 0.0f : later[i];
        DattorroCore core;
        tb::RenderOptions options;
        options.beforeBlock = [&](Module& ioModule, size_t inFirst)
        {
            if (inFreeze && inFirst == freezeAt)
                static_cast<DattorroCore&>(ioModule).SetParamValue(DattorroCore::kFreeze, 1.0f);
        };
        return RenderCore(core, sr, input, options);
    };
    const RenderResult frozen = render(true, 0);
    const RenderResult frozenWithInput = render(true, 9);
    const RenderResult free = render(false, 0);

    const size_t settle = freezeAt + 24000;
    EXPECT_EQ(tb::MaxDifference(frozen.Tail(0, settle), frozenWithInput.Tail(0, settle)), 0.0);
    EXPECT_EQ(tb::MaxDifference(frozen.Tail(1, settle), frozenWithInput.Tail(1, settle)), 0.0);

    for (uint32_t c = 0; c < 2; ++c)
    {
        const std::vector<double> levels = tb::WindowedRms(frozen.Tail(c, settle), 48000);
        ASSERT_GE(levels.size(), 7u);
        for (const double level : levels)
            EXPECT_NEAR(tb::ToDb(level), tb::ToDb(levels.front()), 1.0);
        const std::vector<double> dying = tb::WindowedRms(free.Tail(c, settle), 48000);
        EXPECT_LT(tb::ToDb(dying.back()), tb::ToDb(levels.front()) - 60.0);
        EXPECT_TRUE(tb::IsHealthy(frozen.Channel(c)));
    }
}

TEST(EffectsPlate, SettingsThatMustNotChangeTheOutput)
{
    const std::vector<float> input = tb::Noise(48000, 4);
    const auto render = [&](auto inSetup)
    {
        DattorroCore core;
        inSetup(core);
        return RenderCore(core, 48000.0f, input);
    };
    // "InterpType" is stored only.
    const RenderResult base = render([](DattorroCore&) {});
    const RenderResult interp =
        render([](DattorroCore& c) { c.SetParamValue(DattorroCore::kInterpType, 4.0f); });
    EXPECT_EQ(tb::MaxDifference(base.Channel(0), interp.Channel(0)), 0.0);
    EXPECT_EQ(tb::MaxDifference(base.Channel(1), interp.Channel(1)), 0.0);

    // Without excursion the modulator frequency has nothing to move.
    const auto noExcursion = [](float inFrequency)
    {
        return [inFrequency](DattorroCore& c)
        {
            c.SetParamValue(DattorroCore::kE_Excursion, 0.0f);
            c.SetParamValue(DattorroCore::kE_MKFosc, inFrequency);
        };
    };
    const RenderResult slow = render(noExcursion(0.1f));
    const RenderResult fast = render(noExcursion(1.0f));
    EXPECT_EQ(tb::MaxDifference(slow.Channel(0), fast.Channel(0)), 0.0);
    EXPECT_GT(tb::MaxDifference(base.Channel(0), slow.Channel(0)), 0.0);
}

// A size change glides (fractional lengths, interpolated reads) and settles exactly on the
// target, where the lengths are whole again; the fine size input is held inside the limits.
TEST(EffectsPlate, SizeGlidesAndSettlesInsideItsLimits)
{
    const float sr = 48000.0f;
    DattorroCore core;
    core.SetParamValue(DattorroCore::kSmoothTimeDelay, 0.1f);
    EffectBench bench({.sampleRate = sr});
    bench.Initialize(core);
    bench.Render(core, {InputChannel::Audio(tb::Noise(4800, 5))});
    core.SetParamValue(DattorroCore::kE_Size, 1.5f);
    bench.Render(core, {InputChannel::Audio(tb::Noise(960, 5))});
    EXPECT_FALSE(core.IsSizeSettled());
    EXPECT_GT(core.GetCurrentSize(), 1.0f);
    EXPECT_LT(core.GetCurrentSize(), 1.5f);
    const RenderResult glide = bench.Render(core, {InputChannel::Audio(tb::Noise(48000, 6))});
    EXPECT_TRUE(core.IsSizeSettled());
    EXPECT_EQ(core.GetCurrentSize(), 1.5f);
    EXPECT_EQ(core.GetAllpass(0).length, 343);
    EXPECT_EQ(core.GetTankLength(0), 10202);
    EXPECT_TRUE(tb::IsHealthy(glide.Channel(0)));

    // Fine size input far beyond the range: the size stops at the record's maximum.
    const RenderResult pushed =
        bench.Render(core, {InputChannel::Audio(tb::Noise(96000, 7)), InputChannel::Absent(),
                            InputChannel::Absent(), InputChannel::Absent(), InputChannel::Absent(),
                            InputChannel::Modulation(100.0f)});
    EXPECT_EQ(core.GetCurrentSize(), 1.9f);
    EXPECT_TRUE(tb::IsHealthy(pushed.Channel(0)));
}

// Each modulation input reaches what its place names, and only that: a constant offset on input
// k moves what k drives, while the others end where the unmodulated render leaves them.
TEST(EffectsPlate, EachModulationInputMovesItsOwnParameter)
{
    enum EMoves : uint32_t
    {
        kDecayGain,
        kSize,
        kPredelaySamples,
        kNumValues,
        kOutput = kNumValues, // damping: only the sound shows it
    };
    struct Case
    {
        uint32_t input;
        float offset;
        EMoves moves;
    };
    const Case cases[] = {
        {1, 0.2f, kDecayGain},
        {2, 0.2f, kSize},
        {3, 0.3f, kPredelaySamples},
        {4, 0.3f, kOutput},
        {5, 1.0f, kSize}, // fine size, 0.1 of it
    };
    const std::vector<float> noise = tb::Noise(9600, 8);
    struct Observed
    {
        std::array<float, kNumValues> values;
        std::vector<float> output;
    };
    const auto render = [&](uint32_t inInput, float inOffset)
    {
        std::vector<InputChannel> inputs(6, InputChannel::Absent());
        inputs[0] = InputChannel::Audio(noise);
        if (inInput < inputs.size())
            inputs[inInput] = InputChannel::Modulation(inOffset);
        DattorroCore core;
        EffectBench bench({.sampleRate = 48000.0f});
        bench.Initialize(core);
        const RenderResult out = bench.Render(core, inputs);
        return Observed{{core.GetDecayGain(), core.GetCurrentSize(), core.GetPredelaySamples()},
                        out.BothChannels()};
    };
    const Observed plain = render(6, 0.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "input " << c.input);
        const Observed moved = render(c.input, c.offset);
        for (uint32_t v = 0; v < kNumValues; ++v)
        {
            if (v == c.moves)
                EXPECT_NE(moved.values[v], plain.values[v]) << "value " << v;
            else
                EXPECT_EQ(moved.values[v], plain.values[v]) << "value " << v;
        }
        if (c.moves == kOutput)
        {
            EXPECT_GT(tb::MaxDifference(moved.output, plain.output), 1e-4);
        }
    }
}

// Full damping holds the damping filters at their (zero) state: nothing passes the first half of
// either tank side, so the tail ends with the diffusers.
TEST(EffectsPlate, FullDampingCutsTheTank)
{
    DattorroCore damped;
    damped.SetParamValue(DattorroCore::kDamping, 1.0f);
    const RenderResult cut = RenderCore(damped, 48000.0f, tb::Impulse(48000));
    DattorroCore open;
    const RenderResult ringing = RenderCore(open, 48000.0f, tb::Impulse(48000));
    const auto late = [](const RenderResult& inOut)
    { return tb::ToDb(tb::Rms(inOut.Tail(0, 36000))); };
    EXPECT_LT(late(cut), late(ringing) - 60.0);
}

// The damping filter, four frames at a time, keeps the one-pole's magnitude
// |H| = (1 - d) / sqrt(1 - 2 d cos w + d^2) at 48 kHz, fed in blocks that cut its groups.
TEST(EffectsPlate, DampingHasTheOnePoleMagnitudeResponse)
{
    struct Case
    {
        float damping;
        double hz;
        double db;
    };
    const Case cases[] = {
        {0.3f, 50.0, 0.0},    {0.3f, 1000.0, -0.045}, {0.3f, 5000.0, -0.980},
        {0.3f, 15000.0, -4.302}, {0.8f, 50.0, -0.004}, {0.8f, 1000.0, -1.278},
        {0.8f, 5000.0, -9.669}, {0.8f, 15000.0, -17.506},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.hz << " Hz, damping " << c.damping);
        BlockRecursion damping;
        DesignPlateDamping(damping, c.damping);
        const size_t n = 48000;
        const std::vector<float> sine = tb::Sine(c.hz, 48000.0, n, 0.5);
        std::vector<float> out(n);
        BlockRecursionStream stream;
        for (size_t at = 0; at < n; at += 37)
        {
            const auto count = static_cast<uint32_t>(std::min<size_t>(37, n - at));
            RunBlockRecursionStream(damping, sine.data() + at, out.data() + at, count, stream);
        }
        const std::span<const float> tail(out.data() + n / 2, n / 2);
        const std::span<const float> in(sine.data() + n / 2, n / 2);
        const double measured =
            tb::GoertzelMagnitude(tail, c.hz, 48000.0) / tb::GoertzelMagnitude(in, c.hz, 48000.0);
        EXPECT_NEAR(tb::ToDb(measured), c.db, 0.02);
    }
}
} // namespace
} // namespace Talvesk::dsp
