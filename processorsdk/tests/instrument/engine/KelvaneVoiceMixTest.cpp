// The engine's voice mix: the first voice written onto no mix at all must give the bits of
// adding it to a cleared mix (signed zeros included), on every instruction set and block length,
// writing exactly the samples asked; later voices add to what is there.
#include "processorsdk/tools/instrument/KelvaneVoiceMix.h"

#include "processorsdk/tools/dsp/simd/Dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace Talvesk::Processor
{
namespace
{
using dsp::simd::Isa;

constexpr float kSentinel = -1234.5f;
constexpr float kGain = 0.35f;

struct Voice
{
    std::vector<float> audio, envelope;
};

Voice MakeVoice(uint32_t inCount, uint32_t inSeed)
{
    std::mt19937 random(inSeed);
    std::uniform_real_distribution<float> bipolar(-1.0f, 1.0f), unipolar(0.0f, 1.0f);
    Voice voice{std::vector<float>(inCount), std::vector<float>(inCount)};
    for (uint32_t i = 0; i < inCount; ++i)
    {
        voice.audio[i] = bipolar(random);
        voice.envelope[i] = unipolar(random);
    }
    // Products of -0, an envelope at rest under negative audio, a tiny product and a NaN:
    // the cases where skipping the +0 of a cleared mix would show.
    const float edges[][2] = {{-0.0f, 0.7f},
                              {-0.5f, 0.0f},
                              {-0.0f, 0.0f},
                              {-1e-30f, 1e-10f},
                              {std::numeric_limits<float>::quiet_NaN(), 0.5f}};
    for (uint32_t e = 0; e < std::size(edges) && 3 * e + 1 < inCount; ++e)
    {
        voice.audio[3 * e + 1] = edges[e][0];
        voice.envelope[3 * e + 1] = edges[e][1];
    }
    return voice;
}

std::vector<Isa> Isas()
{
    std::vector<Isa> isas{Isa::eSse2};
    if (dsp::simd::IsSupported(Isa::eAvx2))
        isas.push_back(Isa::eAvx2);
    return isas;
}

TEST(KelvaneVoiceMixTest, TheFirstVoiceGivesTheBitsOfAddingItToAClearedMix)
{
    for (const Isa isa : Isas())
        for (const uint32_t count : {0u, 1u, 3u, 4u, 7u, 8u, 13u, 16u, 31u, 256u})
        {
            SCOPED_TRACE(testing::Message() << "isa " << static_cast<int>(isa) << ", "
                                            << count << " samples");
            const Voice first = MakeVoice(count, 5 + count);
            const Voice second = MakeVoice(count, 900 + count);
            std::vector<float> cleared(count + 1, kSentinel), started(count + 1, kSentinel);
            std::fill(cleared.begin(), cleared.begin() + count, 0.0f);
            voicemix::Accumulate(isa, cleared.data(), first.audio.data(), first.envelope.data(),
                                 kGain, count);
            voicemix::Start(isa, started.data(), first.audio.data(), first.envelope.data(),
                            kGain, count);
            for (uint32_t i = 0; i <= count; ++i)
                ASSERT_EQ(std::bit_cast<uint32_t>(started[i]), std::bit_cast<uint32_t>(cleared[i]))
                    << "sample " << i;

            // A second voice adds onto the first: sample by sample, mix + audio x env x gain.
            voicemix::Accumulate(isa, started.data(), second.audio.data(),
                                 second.envelope.data(), kGain, count);
            for (uint32_t i = 0; i < count; ++i)
            {
                const float one = 0.0f + first.audio[i] * first.envelope[i] * kGain;
                const float expected = one + second.audio[i] * second.envelope[i] * kGain;
                ASSERT_EQ(std::bit_cast<uint32_t>(started[i]), std::bit_cast<uint32_t>(expected))
                    << "sample " << i;
            }
            EXPECT_EQ(started[count], kSentinel);
        }
}

TEST(KelvaneVoiceMixTest, SeveralVoicesAtOnceGiveTheBitsOfAddingThemOneByOne)
{
    // The voices passed together must give what Start and Accumulate give one voice after
    // another: every count of voices up to the polyphony and past a pass's width, every block
    // length's tail, from no mix (the first voice started) or onto a mix already there.
    for (const Isa isa : Isas())
        for (const uint32_t frames : {0u, 3u, 4u, 8u, 13u, 96u, 100u})
            for (const uint32_t voices : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 13u, 16u})
                for (const bool ontoZeros : {true, false})
                {
                    SCOPED_TRACE(testing::Message()
                                 << "isa " << static_cast<int>(isa) << ", " << frames
                                 << " samples, " << voices << " voices, onto zeros "
                                 << ontoZeros);
                    std::vector<Voice> list;
                    std::vector<const float*> audio, envelopes;
                    std::vector<float> gains;
                    for (uint32_t v = 0; v < voices; ++v)
                    {
                        list.push_back(MakeVoice(frames, 40 * v + frames + 1));
                        gains.push_back(0.05f + 0.11f * static_cast<float>(v));
                    }
                    for (const Voice& voice : list)
                    {
                        audio.push_back(voice.audio.data());
                        envelopes.push_back(voice.envelope.data());
                    }
                    const Voice before = MakeVoice(frames, 7777);
                    std::vector<float> oneByOne(frames + 1, kSentinel);
                    std::copy(before.audio.begin(), before.audio.end(), oneByOne.begin());
                    std::vector<float> together = oneByOne;
                    for (uint32_t v = 0; v < voices; ++v)
                        (v == 0 && ontoZeros ? voicemix::Start : voicemix::Accumulate)(
                            isa, oneByOne.data(), audio[v], envelopes[v], gains[v], frames);
                    voicemix::AccumulateVoices(isa, together.data(), audio.data(),
                                               envelopes.data(), gains.data(), voices, frames,
                                               ontoZeros);
                    for (uint32_t i = 0; i <= frames; ++i)
                        ASSERT_EQ(std::bit_cast<uint32_t>(together[i]),
                                  std::bit_cast<uint32_t>(oneByOne[i]))
                            << "sample " << i;
                }
}

TEST(KelvaneVoiceMixTest, ANegativeZeroVoiceStartsAPositiveZeroMix)
{
    const std::vector<float> audio(12, -0.0f), envelope(12, 1.0f);
    for (const Isa isa : Isas())
    {
        std::vector<float> mix(12, -0.0f);
        voicemix::Start(isa, mix.data(), audio.data(), envelope.data(), kGain, 12);
        for (const float sample : mix)
            EXPECT_FALSE(std::signbit(sample));
    }
}
} // namespace
} // namespace Talvesk::Processor
