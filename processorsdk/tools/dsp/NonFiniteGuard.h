#pragma once
// Keeps NaN and infinity from leaving a stage. A block in which any sample is not finite is
// replaced by silence (its owner then clears the stage's state, which would otherwise carry the
// fault on for ever), and the blocks after it fade back in linearly over 25 ms instead of
// starting with a step. Faults are counted here and reported by the owner from the message
// side. Audio thread: no allocation, no lock, one pass over the block.
#include "processorsdk/tools/dsp/simd/Dispatch.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Talvesk::dsp
{
// The stereo scan on AVX2 (NonFiniteGuardAvx2.cpp), any frame count: true when every sample of
// both channels is finite.
bool NonFiniteGuardStereoFiniteAvx2(const float* inLeft, const float* inRight, uint32_t inFrames);

class NonFiniteGuard
{
public:
    static constexpr float kFadeTime = 0.025f;

    // Also chooses the scan for the instruction set of the moment (Dispatch.h).
    void SetSampleRate(float inSampleRate)
    {
        mStep = inSampleRate > 0.0f ? 1.0f / (kFadeTime * inSampleRate) : 1.0f;
        mWide = simd::ChosenIsa() == simd::Isa::eAvx2;
    }
    // Ends a fade-in at once.
    void Reset() { mGain = 1.0f; }

    // Answers false when a sample of the block was not finite: the channels then hold silence
    // and the count has grown. Otherwise a running fade-in is applied. Null channels are skipped.
    bool Check(float* const* ioChannels, uint32_t inNumChannels, uint32_t inFrames)
    {
        if (ioChannels == nullptr)
            return true;
        // The usual stereo block scans both channels in one loop, without the general pass's
        // set-up and remainders; on AVX2 at any length (hosts' blocks are often no sixteens).
        const bool stereo = inNumChannels == 2 && (mWide || inFrames % 16 == 0) &&
                            ioChannels[0] != nullptr && ioChannels[1] != nullptr;
        bool finite = false;
        if (!stereo)
            finite = IsFinite(ioChannels, inNumChannels, inFrames);
        else if (mWide)
            finite = NonFiniteGuardStereoFiniteAvx2(ioChannels[0], ioChannels[1], inFrames);
        else
            finite = IsStereoFinite(ioChannels[0], ioChannels[1], inFrames);
        if (!finite)
        {
            Silence(ioChannels, inNumChannels, inFrames);
            return false;
        }
        if (mGain < 1.0f)
            ApplyFadeIn(ioChannels, inNumChannels, inFrames);
        return true;
    }

    // Check of a stereo pair, in line where the AVX2 scan serves (the same answer and effect).
    [[gnu::always_inline]] bool CheckStereo(float* const* ioChannels, uint32_t inFrames)
    {
        if (!mWide || ioChannels == nullptr || ioChannels[0] == nullptr ||
            ioChannels[1] == nullptr) [[unlikely]]
            return Check(ioChannels, 2, inFrames);
        if (!NonFiniteGuardStereoFiniteAvx2(ioChannels[0], ioChannels[1], inFrames)) [[unlikely]]
        {
            Silence(ioChannels, 2, inFrames);
            return false;
        }
        if (mGain < 1.0f) [[unlikely]]
            ApplyFadeIn(ioChannels, 2, inFrames);
        return true;
    }

    // For a block known to hold only zeros (its stage skipped its work on exactly silent input):
    // there is nothing to scan or scale, and a running fade-in moves on as Check would move it.
    void PassSilentBlock(float* const* ioChannels, uint32_t inNumChannels, uint32_t inFrames)
    {
        if (ioChannels == nullptr || !(mGain < 1.0f))
            return;
        bool anyChannel = false;
        for (uint32_t c = 0; c < inNumChannels; ++c)
            anyChannel = anyChannel || ioChannels[c] != nullptr;
        if (!anyChannel)
            return;
        float gain = mGain;
        for (uint32_t i = 0; i < inFrames; ++i)
            gain = std::min(gain + mStep, 1.0f);
        mGain = gain;
    }

    bool IsFadingIn() const { return mGain < 1.0f; }
    // Faults since the last call; the count restarts at 0.
    uint64_t TakeCount() { return std::exchange(mCount, 0); }

private:
    // x * 0 is +-0 for every finite x and NaN for NaN and both infinities: ORed together, the
    // products keep a bit besides the sign exactly when a sample was not finite.
    static bool LanesFinite(__m128 inBits)
    {
        const __m128i magnitude =
            _mm_and_si128(_mm_castps_si128(inBits), _mm_set1_epi32(0x7fffffff));
        return _mm_movemask_epi8(_mm_cmpeq_epi32(magnitude, _mm_setzero_si128())) == 0xffff;
    }

    static bool IsStereoFinite(const float* inLeft, const float* inRight, uint32_t inFrames)
    {
        const __m128 zero = _mm_setzero_ps();
        __m128 bitsA = zero;
        __m128 bitsB = zero;
        __m128 bitsC = zero;
        __m128 bitsD = zero;
        for (uint32_t i = 0; i < inFrames; i += 16)
        {
            bitsA = _mm_or_ps(bitsA, _mm_mul_ps(_mm_loadu_ps(inLeft + i), zero));
            bitsB = _mm_or_ps(bitsB, _mm_mul_ps(_mm_loadu_ps(inLeft + i + 4), zero));
            bitsC = _mm_or_ps(bitsC, _mm_mul_ps(_mm_loadu_ps(inLeft + i + 8), zero));
            bitsD = _mm_or_ps(bitsD, _mm_mul_ps(_mm_loadu_ps(inLeft + i + 12), zero));
            bitsA = _mm_or_ps(bitsA, _mm_mul_ps(_mm_loadu_ps(inRight + i), zero));
            bitsB = _mm_or_ps(bitsB, _mm_mul_ps(_mm_loadu_ps(inRight + i + 4), zero));
            bitsC = _mm_or_ps(bitsC, _mm_mul_ps(_mm_loadu_ps(inRight + i + 8), zero));
            bitsD = _mm_or_ps(bitsD, _mm_mul_ps(_mm_loadu_ps(inRight + i + 12), zero));
        }
        return LanesFinite(_mm_or_ps(_mm_or_ps(bitsA, bitsB), _mm_or_ps(bitsC, bitsD)));
    }

    // Any layout: null channels skipped, any frame count. Four registers a step, so the pass has
    // no serial chain and the loop's own count, compare and branch are shared by sixteen samples.
    [[gnu::noinline]] static bool IsFinite(const float* const* inChannels, uint32_t inNumChannels,
                                           uint32_t inFrames)
    {
        const __m128 zero = _mm_setzero_ps();
        __m128 bitsA = zero;
        __m128 bitsB = zero;
        __m128 bitsC = zero;
        __m128 bitsD = zero;
        bool tailFinite = true;
        for (uint32_t c = 0; c < inNumChannels; ++c)
        {
            const float* channel = inChannels[c];
            if (channel == nullptr)
                continue;
            uint32_t i = 0;
            for (; i + 16 <= inFrames; i += 16)
            {
                bitsA = _mm_or_ps(bitsA, _mm_mul_ps(_mm_loadu_ps(channel + i), zero));
                bitsB = _mm_or_ps(bitsB, _mm_mul_ps(_mm_loadu_ps(channel + i + 4), zero));
                bitsC = _mm_or_ps(bitsC, _mm_mul_ps(_mm_loadu_ps(channel + i + 8), zero));
                bitsD = _mm_or_ps(bitsD, _mm_mul_ps(_mm_loadu_ps(channel + i + 12), zero));
            }
            if (i + 8 <= inFrames)
            {
                bitsA = _mm_or_ps(bitsA, _mm_mul_ps(_mm_loadu_ps(channel + i), zero));
                bitsB = _mm_or_ps(bitsB, _mm_mul_ps(_mm_loadu_ps(channel + i + 4), zero));
                i += 8;
            }
            if (i + 4 <= inFrames)
            {
                bitsA = _mm_or_ps(bitsA, _mm_mul_ps(_mm_loadu_ps(channel + i), zero));
                i += 4;
            }
            for (; i < inFrames; ++i)
                tailFinite = tailFinite && channel[i] - channel[i] == 0.0f;
        }
        return LanesFinite(_mm_or_ps(_mm_or_ps(bitsA, bitsB), _mm_or_ps(bitsC, bitsD))) &&
               tailFinite;
    }

    [[gnu::noinline]] void Silence(float* const* ioChannels, uint32_t inNumChannels,
                                   uint32_t inFrames)
    {
        for (uint32_t c = 0; c < inNumChannels; ++c)
            if (float* channel = ioChannels[c])
                std::fill(channel, channel + inFrames, 0.0f);
        ++mCount;
        mGain = 0.0f;
    }

    [[gnu::noinline]] void ApplyFadeIn(float* const* ioChannels, uint32_t inNumChannels, uint32_t inFrames)
    {
        float end = mGain;
        for (uint32_t c = 0; c < inNumChannels; ++c)
        {
            float* channel = ioChannels[c];
            if (channel == nullptr)
                continue;
            float gain = mGain;
            for (uint32_t i = 0; i < inFrames; ++i)
            {
                gain = std::min(gain + mStep, 1.0f);
                channel[i] *= gain;
            }
            end = gain;
        }
        mGain = end;
    }

    // What every check reads first; the count only on a fault.
    float mStep = 1.0f / (kFadeTime * 48000.0f);
    float mGain = 1.0f;
    bool mWide = false;
    uint64_t mCount = 0;
};
} // namespace Talvesk::dsp
