#pragma once
// The voice mix's loop over a lane type (float, F4, F8). Only the two voice mix files include
// it: the wide one inside its AVX2 region, for F8 alone.
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <cstddef>
#include <cstdint>

namespace Talvesk::Processor::voicemix
{
// Voices 0..N-1 of the lists over samples [inBegin, inEnd) in groups of T's width, each voice
// added in turn, with the mix read and written once for all of them. OntoZeros adds to zeros
// instead of reading the mix (the same sums, +0 included, without clearing the mix first).
template <typename T, uint32_t N, bool OntoZeros>
inline void AccumulateVoiceGroups(float* ioMix, const float* const* inAudio,
                                  const float* const* inEnvelope, const float* inGains,
                                  uint32_t inBegin, uint32_t inEnd)
{
    using dsp::simd::Load;
    const float* audio[N];
    const float* envelope[N];
    T gain[N];
    for (uint32_t v = 0; v < N; ++v)
    {
        audio[v] = inAudio[v];
        envelope[v] = inEnvelope[v];
        gain[v] = T(inGains[v]);
    }
    for (size_t i = inBegin; i < inEnd; i += dsp::simd::kLaneWidth<T>)
    {
        T mix = OntoZeros ? T(0.0f) : Load<T>(ioMix + i);
        for (uint32_t v = 0; v < N; ++v)
        {
            const T voice = Load<T>(audio[v] + i) * Load<T>(envelope[v] + i);
            mix = mix + voice * gain[v];
        }
        dsp::simd::Store(ioMix + i, mix);
    }
}

// AccumulateVoiceGroups for inCount (1 to kVoicesPerPass) voices.
inline constexpr uint32_t kVoicesPerPass = 4;
template <typename T, bool OntoZeros>
inline void AccumulateSomeVoices(float* ioMix, const float* const* inAudio,
                                 const float* const* inEnvelope, const float* inGains,
                                 uint32_t inCount, uint32_t inBegin, uint32_t inEnd)
{
    switch (inCount)
    {
    case 1:
        return AccumulateVoiceGroups<T, 1, OntoZeros>(ioMix, inAudio, inEnvelope, inGains, inBegin,
                                                      inEnd);
    case 2:
        return AccumulateVoiceGroups<T, 2, OntoZeros>(ioMix, inAudio, inEnvelope, inGains, inBegin,
                                                      inEnd);
    case 3:
        return AccumulateVoiceGroups<T, 3, OntoZeros>(ioMix, inAudio, inEnvelope, inGains, inBegin,
                                                      inEnd);
    case 4:
        return AccumulateVoiceGroups<T, 4, OntoZeros>(ioMix, inAudio, inEnvelope, inGains, inBegin,
                                                      inEnd);
    default:
        return;
    }
}
} // namespace Talvesk::Processor::voicemix
