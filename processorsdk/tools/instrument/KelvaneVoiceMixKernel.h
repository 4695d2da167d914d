#pragma once
// The voice mix's loop over a lane type (float, F4, F8). Only the two voice mix files include
// it: the wide one inside its AVX2 region, for F8 alone.
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <cstddef>
#include <cstdint>

namespace Talvesk::Processor::voicemix
{
// Samples [inBegin, inEnd) in groups of T's width. OntoZeros adds to zeros instead of reading
// the mix (the same sums, +0 included, without clearing the mix first).
template <typename T, bool OntoZeros>
inline void AccumulateGroups(float* ioMix, const float* inAudio, const float* inEnvelope,
                             float inGain, uint32_t inBegin, uint32_t inEnd)
{
    using dsp::simd::Load;
    for (size_t i = inBegin; i < inEnd; i += dsp::simd::kLaneWidth<T>)
    {
        const T voice = Load<T>(inAudio + i) * Load<T>(inEnvelope + i);
        const T mix = OntoZeros ? T(0.0f) : Load<T>(ioMix + i);
        dsp::simd::Store(ioMix + i, mix + voice * T(inGain));
    }
}
} // namespace Talvesk::Processor::voicemix
