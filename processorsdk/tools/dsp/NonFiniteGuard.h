#pragma once
// Keeps NaN and infinity from leaving a stage. A block in which any sample is not finite is
// replaced by silence (its owner then clears the stage's state, which would otherwise carry the
// fault on for ever), and the blocks after it fade back in linearly over 25 ms instead of
// starting with a step. Faults are counted here and reported by the owner from the message
// side. Audio thread: no allocation, no lock, one pass over the block.
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Talvesk::dsp
{
class NonFiniteGuard
{
public:
    static constexpr float kFadeTime = 0.025f;

    void SetSampleRate(float inSampleRate)
    {
        mStep = inSampleRate > 0.0f ? 1.0f / (kFadeTime * inSampleRate) : 1.0f;
    }
    // Ends a fade-in at once.
    void Reset() { mGain = 1.0f; }

    // Answers false when a sample of the block was not finite: the channels then hold silence
    // and the count has grown. Otherwise a running fade-in is applied. Null channels are skipped.
    bool Check(float* const* ioChannels, uint32_t inNumChannels, uint32_t inFrames)
    {
        if (ioChannels == nullptr)
            return true;
        // x - x is 0 for every finite x and NaN for NaN and both infinities; the lanes' masks
        // are ANDed, so the pass has no serial chain of additions.
        simd::M4 finite = simd::F4(0.0f) == simd::F4(0.0f);
        bool tailFinite = true;
        for (uint32_t c = 0; c < inNumChannels; ++c)
        {
            const float* channel = ioChannels[c];
            if (channel == nullptr)
                continue;
            uint32_t i = 0;
            for (; i + 4 <= inFrames; i += 4)
            {
                const simd::F4 x = simd::Load(channel + i, simd::F4{});
                finite = simd::And(finite, (x - x) == simd::F4(0.0f));
            }
            for (; i < inFrames; ++i)
                tailFinite = tailFinite && channel[i] - channel[i] == 0.0f;
        }
        const bool nonFinite = !simd::AllLanes(finite) || !tailFinite;
        if (nonFinite)
        {
            for (uint32_t c = 0; c < inNumChannels; ++c)
                if (float* channel = ioChannels[c])
                    std::fill(channel, channel + inFrames, 0.0f);
            ++mCount;
            mGain = 0.0f;
            return false;
        }
        if (mGain < 1.0f)
            ApplyFadeIn(ioChannels, inNumChannels, inFrames);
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
    void ApplyFadeIn(float* const* ioChannels, uint32_t inNumChannels, uint32_t inFrames)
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

    float mStep = 1.0f / (kFadeTime * 48000.0f);
    float mGain = 1.0f;
    uint64_t mCount = 0;
};
} // namespace Talvesk::dsp
