#include "processorsdk/tools/dsp/effects/SilenceSleep.h"

#include <emmintrin.h>

#include <bit>

namespace Talvesk::dsp
{
bool SilenceSleep::IsSilent(const float* inLeft, const float* inRight, uint32_t inCount)
{
    // Every sample's bits ORed over the block, no early exit, the sign shifted out at the end:
    // only a zero of either sign leaves none (NaN and subnormals leave some).
    const float* const channels[2] = {inLeft, inRight};
    __m128i bits = _mm_setzero_si128();
    __m128i bitsToo = bits;
    uint32_t tail = 0;
    for (const float* channel : channels)
    {
        if (channel == nullptr)
            continue;
        uint32_t i = 0;
        // Two registers a step: fewer loop steps, no longer chain.
        for (; i + 8 <= inCount; i += 8)
        {
            bits = _mm_or_si128(bits, _mm_castps_si128(_mm_loadu_ps(channel + i)));
            bitsToo = _mm_or_si128(bitsToo, _mm_castps_si128(_mm_loadu_ps(channel + i + 4)));
        }
        for (; i + 4 <= inCount; i += 4)
            bits = _mm_or_si128(bits, _mm_castps_si128(_mm_loadu_ps(channel + i)));
        for (; i < inCount; ++i)
            tail |= std::bit_cast<uint32_t>(channel[i]);
    }
    const __m128i magnitude = _mm_slli_epi32(_mm_or_si128(bits, bitsToo), 1);
    return _mm_movemask_epi8(_mm_cmpeq_epi32(magnitude, _mm_setzero_si128())) == 0xffff &&
           (tail << 1) == 0u;
}
} // namespace Talvesk::dsp
