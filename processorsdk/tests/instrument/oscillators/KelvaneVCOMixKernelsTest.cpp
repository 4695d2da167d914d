// The oscillator's mix loops run eight, four or one sample at a time depending on the processor
// and the block's length; every split of a block must give the same bits as sample by sample,
// and write exactly the samples asked.
#include "processorsdk/tools/instrument/KelvaneVCOMixKernels.h"

#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace Talvesk::Processor
{
namespace
{
using dsp::simd::F4;
using dsp::simd::Isa;

constexpr uint32_t kMaxCount = 77;
constexpr float kSentinel = -1234.5f;

// Inputs of every kernel: bipolar waves, unipolar gains and levels, and a mix already there.
struct MixInputs
{
    std::vector<float> wave1, wave2, gain1, gain2, prior;

    MixInputs() : wave1(kMaxCount), wave2(kMaxCount), gain1(kMaxCount), gain2(kMaxCount), prior(kMaxCount + 1)
    {
        std::mt19937 random(48);
        std::uniform_real_distribution<float> bipolar(-1.0f, 1.0f), unipolar(0.0f, 1.0f);
        for (uint32_t i = 0; i < kMaxCount; ++i)
        {
            wave1[i] = bipolar(random);
            wave2[i] = bipolar(random);
            gain1[i] = unipolar(random);
            gain2[i] = unipolar(random);
            prior[i] = bipolar(random);
        }
        // The edges of the waves and gains.
        wave1[0] = -1.0f;
        wave1[1] = 1.0f;
        gain1[2] = 0.0f;
        gain2[3] = 1.0f;
        prior[kMaxCount] = kSentinel;
    }
};

enum class Split
{
    eSamples,  // one sample at a time
    eFour,     // four-lane groups, then samples
    eEightFour // eight-lane groups (AVX2), then four, then samples
};

template <typename Body> void Run(const Body& inBody, Split inSplit, uint32_t inCount)
{
    uint32_t i = 0;
    if (inSplit == Split::eEightFour)
    {
        i = inCount & ~7u;
        if (i > 0)
            vcomix::RunMixAvx2(inBody, i);
    }
    if (inSplit != Split::eSamples)
        for (; i + 4 <= inCount; i += 4)
            inBody.template operator()<F4>(i);
    for (; i < inCount; ++i)
        inBody.template operator()<float>(i);
}

// Renders the kernel made by inMake(out, inputs) on each split and block length: the same bits
// as the per-sample path, and nothing written past the count.
template <typename Make> void ExpectEverySplitAgrees(const std::string& inName, Make inMake)
{
    const MixInputs inputs;
    std::vector<Split> splits{Split::eFour};
    if (dsp::simd::IsSupported(Isa::eAvx2))
        splits.push_back(Split::eEightFour);
    for (const uint32_t count : {0u, 1u, 3u, 4u, 7u, 8u, 12u, 13u, 16u, 29u, 64u, kMaxCount})
    {
        std::vector<float> reference = inputs.prior;
        Run(inMake(reference.data(), inputs), Split::eSamples, count);
        for (const Split split : splits)
        {
            std::vector<float> out = inputs.prior;
            Run(inMake(out.data(), inputs), split, count);
            for (uint32_t i = 0; i <= count; ++i)
                ASSERT_EQ(std::bit_cast<uint32_t>(out[i]), std::bit_cast<uint32_t>(reference[i]))
                    << inName << " split " << static_cast<int>(split) << " count " << count
                    << " sample " << i;
            ASSERT_EQ(out[count], inputs.prior[count]) << inName << " wrote past the count";
        }
    }
}

TEST(KelvaneOscillatorMixKernels, EverySplitOfABlockGivesTheSamePerSampleBits)
{
    using vcomix::LevelMix;
    using vcomix::NoiseAdd;
    using vcomix::PolyModSource;
    using vcomix::SawPulseShare;
    using vcomix::SawShare;
    using vcomix::TriangleShare;
    ExpectEverySplitAgrees("saw share", [](float* outMix, const MixInputs& in)
                           { return SawShare{outMix, in.gain1.data(), in.wave1.data()}; });
    for (const float sawOn : {0.0f, 1.0f})
        ExpectEverySplitAgrees("saw and pulse shares",
                               [sawOn](float* outMix, const MixInputs& in)
                               {
                                   return SawPulseShare{outMix, in.gain1.data(), in.gain2.data(),
                                                        in.wave1.data(), in.wave2.data(), sawOn,
                                                        1.0f};
                               });
    ExpectEverySplitAgrees("triangle share",
                           [](float* ioMix, const MixInputs& in)
                           {
                               return TriangleShare{ioMix, in.gain1.data(), in.wave1.data(),
                                                    in.wave2.data(), 0.37f};
                           });
    for (const bool withEnvelope : {false, true})
        ExpectEverySplitAgrees("poly-mod source",
                               [withEnvelope](float* outMod, const MixInputs& in)
                               {
                                   return PolyModSource{outMod,
                                                        withEnvelope ? in.gain1.data() : nullptr,
                                                        in.wave1.data(), 4.5f, 0.25f};
                               });
    ExpectEverySplitAgrees("level mix",
                           [](float* outMix, const MixInputs& in)
                           {
                               return LevelMix{outMix, in.wave1.data(), in.gain1.data(),
                                               in.wave2.data(), in.gain2.data()};
                           });
    ExpectEverySplitAgrees("noise", [](float* outMix, const MixInputs& in)
                           { return NoiseAdd{outMix, in.wave1.data(), in.wave2.data(), 0.3f}; });
    ExpectEverySplitAgrees("level mix with noise",
                           [](float* outMix, const MixInputs& in)
                           {
                               return vcomix::LevelNoiseMix{outMix,         in.wave1.data(),
                                                            in.gain1.data(), in.wave2.data(),
                                                            in.gain2.data(), in.prior.data(),
                                                            0.3f};
                           });
}

// Where no correction filter sits between them, the level mix and the noise run as one pass:
// the bits of the level mix followed by the noise on its result, on every split.
TEST(KelvaneOscillatorMixKernels, TheOnePassLevelAndNoiseMixGivesTheTwoPassesBits)
{
    const MixInputs in;
    std::vector<Split> splits{Split::eSamples, Split::eFour};
    if (dsp::simd::IsSupported(Isa::eAvx2))
        splits.push_back(Split::eEightFour);
    for (const float level : {0.0f, 0.3f, 1.0f})
        for (const uint32_t count : {1u, 7u, 8u, 13u, 64u, kMaxCount})
            for (const Split split : splits)
            {
                std::vector<float> mixed(kMaxCount + 1, kSentinel), twoPasses(kMaxCount + 1, kSentinel);
                Processor::Run(vcomix::LevelMix{mixed.data(), in.wave1.data(), in.gain1.data(),
                                     in.wave2.data(), in.gain2.data()},
                    split, count);
                Processor::Run(vcomix::NoiseAdd{twoPasses.data(), in.prior.data(), mixed.data(), level}, split,
                    count);
                std::vector<float> onePass(kMaxCount + 1, kSentinel);
                Processor::Run(vcomix::LevelNoiseMix{onePass.data(), in.wave1.data(), in.gain1.data(),
                                          in.wave2.data(), in.gain2.data(), in.prior.data(), level},
                    split, count);
                for (uint32_t i = 0; i <= count; ++i)
                    ASSERT_EQ(std::bit_cast<uint32_t>(onePass[i]),
                              std::bit_cast<uint32_t>(twoPasses[i]))
                        << "level " << level << " split " << static_cast<int>(split) << " count "
                        << count << " sample " << i;
            }
}

// The forms of the mix at the waves' edges, worked by hand.
TEST(KelvaneOscillatorMixKernels, SharesAreTheUnipolarFormsOfTheWaves)
{
    struct Case
    {
        float saw, pulse, sawGain, squareGain, sawOn, expected;
    };
    // (1 + saw) / 2 * saw gain * saw on + (1 - pulse) / 2 * square gain.
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},   // saw top, pulse high: saw alone
        {-1.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, // saw bottom, pulse low: pulse alone
        {1.0f, -1.0f, 0.5f, 0.25f, 1.0f, 0.75f},
        {1.0f, -1.0f, 0.5f, 0.25f, 0.0f, 0.25f}, // saw off: its gain does not count
        {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        float out = kSentinel;
        vcomix::SawPulseShare{&out, &c.sawGain, &c.squareGain, &c.saw, &c.pulse, c.sawOn, 1.0f}
            .operator()<float>(0);
        EXPECT_FLOAT_EQ(out, c.expected) << "saw " << c.saw << " pulse " << c.pulse;
    }
}

} // namespace
} // namespace Talvesk::Processor
