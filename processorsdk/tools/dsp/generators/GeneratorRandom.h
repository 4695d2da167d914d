#pragma once
// The 32-bit xorshift generator of the LFOs and noise sources. Seeds come from the platform clock
// unless a caller overrides them (tests do); a zero state would stay zero for ever, so a zero
// seed is replaced by a fixed non-zero one.
#include <cstdint>

namespace Talvesk::dsp
{
// Used in place of a zero seed.
inline constexpr uint32_t kFallbackRandomSeed = 0x9E3779B9u;

// The monotonic clock in milliseconds divided by 10, kept to its low 32 bits.
uint32_t ClockRandomSeed();

class XorShift32
{
public:
    explicit XorShift32(uint32_t inSeed = kFallbackRandomSeed) { Seed(inSeed); }

    void Seed(uint32_t inSeed) { mState = inSeed != 0 ? inSeed : kFallbackRandomSeed; }
    uint32_t GetState() const { return mState; }

    uint32_t NextBits()
    {
        mState ^= mState << 13;
        mState ^= mState >> 17;
        mState ^= mState << 5;
        return mState;
    }
    // Uniform in -1..1 (single precision).
    float NextBipolar() { return static_cast<float>(NextBits()) * 2.3283064e-10f * 2.0f - 1.0f; }

private:
    uint32_t mState = kFallbackRandomSeed;
};
} // namespace Talvesk::dsp
