#pragma once
// The 32-bit xorshift generator of the LFOs and noise sources, and the seeds of every random
// source of an engine. Seeds come from the engine seed while an engine is built (EngineSeedScope),
// else from the platform clock, unless a caller overrides them (tests do); a zero state would
// stay zero for ever, so a zero seed is replaced by a fixed non-zero one.
#include <array>
#include <cstdint>

namespace Talvesk::dsp
{
// Used in place of a zero seed.
inline constexpr uint32_t kFallbackRandomSeed = 0x9E3779B9u;

// The monotonic clock in milliseconds divided by 10, kept to its low 32 bits.
uint32_t ClockRandomSeed();

// The seed of a random source under construction. While an EngineSeedScope is open on the
// calling thread, the next value of that engine's seed sequence: construction order is fixed,
// so one engine seed reproduces every source of the engine. Otherwise the clock mixed with a
// count of such draws, so that sources built within one clock tick still differ. Never zero.
uint32_t DrawRandomSeed();

// Open while an engine and its modules are being built: every DrawRandomSeed on this thread
// then derives from inEngineSeed. Scopes nest; the previous one is restored on destruction.
class EngineSeedScope
{
public:
    explicit EngineSeedScope(uint32_t inEngineSeed);
    ~EngineSeedScope();
    EngineSeedScope(const EngineSeedScope&) = delete;
    EngineSeedScope& operator=(const EngineSeedScope&) = delete;

    uint32_t GetEngineSeed() const { return mEngineSeed; }
    // Closes the scope before destruction (idempotent).
    void Close();
    // The next seed of this engine's sequence.
    uint32_t Next();

private:
    uint32_t mEngineSeed;
    uint32_t mDrawn = 0;
    EngineSeedScope* mPrevious = nullptr;
    bool mOpen = true;
};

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

    static constexpr uint32_t Step(uint32_t inState)
    {
        inState ^= inState << 13;
        inState ^= inState >> 17;
        inState ^= inState << 5;
        return inState;
    }
    // The state inSteps draws after inState, as that many NextBits calls leave it, in at most
    // 64 x 32 bit operations: a source nobody listens to keeps its place in the sequence.
    static constexpr uint32_t Advance(uint32_t inState, uint64_t inSteps);
    void Skip(uint64_t inSteps) { mState = Advance(mState, inSteps); }

private:
    uint32_t mState = kFallbackRandomSeed;
};

namespace xorshift
{
// A step is linear over GF(2): a 32 x 32 bit matrix, held as the images of the 32 unit vectors.
using BitMatrix = std::array<uint32_t, 32>;

constexpr uint32_t Apply(const BitMatrix& inMatrix, uint32_t inState)
{
    uint32_t result = 0;
    for (uint32_t j = 0; j < 32; ++j)
        if (((inState >> j) & 1u) != 0)
            result ^= inMatrix[j];
    return result;
}

// inMatrix applied twice.
constexpr BitMatrix Square(const BitMatrix& inMatrix)
{
    BitMatrix result{};
    for (uint32_t j = 0; j < 32; ++j)
        result[j] = Apply(inMatrix, inMatrix[j]);
    return result;
}

// Entry b: 2^b steps.
constexpr std::array<BitMatrix, 64> MakePowers()
{
    std::array<BitMatrix, 64> powers{};
    for (uint32_t j = 0; j < 32; ++j)
        powers[0][j] = XorShift32::Step(1u << j);
    for (uint32_t b = 1; b < 64; ++b)
        powers[b] = Square(powers[b - 1]);
    return powers;
}

inline constexpr std::array<BitMatrix, 64> kPowers = MakePowers();
} // namespace xorshift

constexpr uint32_t XorShift32::Advance(uint32_t inState, uint64_t inSteps)
{
    for (uint32_t b = 0; inSteps != 0; ++b, inSteps >>= 1)
        if ((inSteps & 1u) != 0)
            inState = xorshift::Apply(xorshift::kPowers[b], inState);
    return inState;
}
} // namespace Talvesk::dsp
