#pragma once
// Sleep on silence for an effect that holds audio. An idle instrument feeds its effects exact
// zeros, and a delay line or reverb tank recirculating nothing still costs its full per-sample
// work. A cleared effect starts asleep. Once the input has been exactly zero and everything the effect held or gave out has
// stayed below its flush threshold for as long as it can hold audio, the effect clears that
// memory (the tail left is far below hearing) and, while the input stays exactly zero, skips its
// audio work and writes zeros. What runs whatever the input (modulator phases, smoothers) keeps
// running or, where it is a function of the frames run and nothing else moves (the plate's
// modulators), only counts the frames, so the block that wakes it starts from the state an
// always-running effect has: the same phases and zeros in memory.
//
// The memory is cleared whether or not skipping is allowed; with skipping off the effect
// processes the silent blocks in full, which is how tests prove the skip changes no bit.
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <emmintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace Talvesk::dsp
{
class SilenceSleep
{
public:
    // About -140 dB full scale.
    static constexpr float kDefaultFlushThreshold = 1.0e-7f;

    // Samples of silent input and quiet output needed before the memory is cleared: at least
    // the longest time the effect holds audio.
    void SetHoldSamples(uint64_t inSamples) { mHold = inSamples; }
    uint64_t GetHoldSamples() const { return mHold; }
    void SetFlushThreshold(float inThreshold) { mThreshold = inThreshold; }
    float GetFlushThreshold() const { return mThreshold; }
    // Off: silent blocks are processed in full (the memory is still cleared).
    void SetSkipAllowed(bool inAllowed) { mSkipAllowed = inAllowed; }

    // Whether inCount samples of both channels are exactly zero (a null channel counts as zero).
    // Out of line: every effect's block asks it, and one copy serves them all.
    static bool IsSilent(const float* inLeft, const float* inRight, uint32_t inCount);

    // The owner's word that this block's samples at inLeft and inRight (the channels as the
    // effect is handed them) are exactly zero, so the effect need not scan them; null pointers
    // take it back. The next InputIsSilent uses it up.
    void SetKnownSilentInput(const float* inLeft, const float* inRight)
    {
        mKnownLeft = inLeft;
        mKnownRight = inRight;
    }
    // Whether inCount samples of inLeft and inRight are exactly zero: known from the owner for
    // exactly these channels, else scanned (a sounding block nearly always starts with a sample
    // that is not zero, so that one is looked at first).
    bool InputIsSilent(const float* inLeft, const float* inRight, uint32_t inCount)
    {
        const bool known = inLeft != nullptr && inLeft == mKnownLeft && inRight == mKnownRight;
        mKnownLeft = mKnownRight = nullptr;
        if (known)
            return true;
        if (inCount > 0 && inLeft != nullptr && inLeft[0] != 0.0f)
            return false;
        return IsSilent(inLeft, inRight, inCount);
    }

    // At the start of a block: true when the block is skipped (memory cleared and the input
    // still silent). A sample that is not zero wakes the effect.
    bool SkipBlock(bool inSilentInput)
    {
        if (!inSilentInput)
        {
            mAsleep = false;
            mQuietSamples = 0;
            return false;
        }
        if (mAsleep && mSkipAllowed)
        {
            ++mSkippedBlocks;
            return true;
        }
        return false;
    }

    // After a processed block of inCount samples: inPeak is the largest magnitude the effect
    // held or gave out in it. True when the memory is to be cleared now.
    bool AfterBlock(bool inSilentInput, float inPeak, uint32_t inCount)
    {
        if (!inSilentInput || !(inPeak < mThreshold))
        {
            mAsleep = false;
            mQuietSamples = 0;
            return false;
        }
        if (mAsleep)
            return false;
        mQuietSamples += inCount;
        if (mQuietSamples < mHold)
            return false;
        mAsleep = true;
        return true;
    }

    // The owner has just cleared its memory: asleep until a sample that is not zero arrives.
    void Reset()
    {
        mAsleep = true;
        mQuietSamples = 0;
    }

    bool IsAsleep() const { return mAsleep; }
    // Blocks skipped since construction (inspection).
    uint64_t GetSkippedBlocks() const { return mSkippedBlocks; }

private:
    uint64_t mHold = 0;
    uint64_t mQuietSamples = 0;
    uint64_t mSkippedBlocks = 0;
    float mThreshold = kDefaultFlushThreshold;
    bool mAsleep = true; // nothing has been held yet
    const float* mKnownLeft = nullptr;
    const float* mKnownRight = nullptr;
    bool mSkipAllowed = true;
};

// The larger of inPeak and |inValue|; a NaN is kept, so it never reads as quiet.
inline float PeakOf(float inPeak, float inValue)
{
    const float magnitude = std::fabs(inValue);
    return magnitude > inPeak || magnitude != magnitude ? magnitude : inPeak;
}
} // namespace Talvesk::dsp
