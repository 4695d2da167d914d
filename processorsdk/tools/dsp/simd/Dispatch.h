#pragma once
// Which instruction set the lane kernels run on. SSE2 is always there on x86-64; AVX2 is used
// where the processor has it. Modules ask once, when they are set up, and keep the kernel they
// chose, so nothing is looked up per block. Tests and benchmarks can force a path (only one the
// processor supports) before setting modules up.
#include <cstdint>

namespace Talvesk::dsp::simd
{
enum class Isa : uint8_t
{
    eSse2 = 0,
    eAvx2 = 1,
};

// Lanes per register on inIsa.
constexpr uint32_t LaneCount(Isa inIsa)
{
    return inIsa == Isa::eAvx2 ? 8u : 4u;
}

inline constexpr uint32_t kMaxLaneCount = 8;

// True when this processor can run inIsa (asked of the processor once).
bool IsSupported(Isa inIsa);

// The widest supported path, or the forced one.
Isa ChosenIsa();

// Forces the path modules choose from now on; false (nothing changed) when the processor lacks
// it. Not while processing.
bool ForceIsa(Isa inIsa);
// Back to the widest supported path.
void ClearForcedIsa();

// Forces a path for the lifetime of the object (tests and benchmarks).
class ScopedIsa
{
public:
    explicit ScopedIsa(Isa inIsa) : mApplied(ForceIsa(inIsa)) {}
    ~ScopedIsa()
    {
        if (mApplied)
            ClearForcedIsa();
    }
    ScopedIsa(const ScopedIsa&) = delete;
    ScopedIsa& operator=(const ScopedIsa&) = delete;
    bool Applied() const { return mApplied; }

private:
    bool mApplied;
};
} // namespace Talvesk::dsp::simd
