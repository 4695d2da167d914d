#include "processorsdk/tools/dsp/simd/Dispatch.h"

#include <atomic>

namespace Talvesk::dsp::simd
{
namespace
{
// -1: nothing forced; else the value of the forced Isa.
std::atomic<int> gForced{-1};

bool HasAvx2()
{
    static const bool kHas = []
    {
        __builtin_cpu_init();
        // The wide kernels may use fused multiply-adds.
        return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("fma") != 0;
    }();
    return kHas;
}
} // namespace

bool IsSupported(Isa inIsa)
{
    return inIsa == Isa::eSse2 || (inIsa == Isa::eAvx2 && HasAvx2());
}

Isa ChosenIsa()
{
    const int forced = gForced.load(std::memory_order_relaxed);
    if (forced >= 0)
        return static_cast<Isa>(forced);
    return HasAvx2() ? Isa::eAvx2 : Isa::eSse2;
}

bool ForceIsa(Isa inIsa)
{
    if (!IsSupported(inIsa))
        return false;
    gForced.store(static_cast<int>(inIsa), std::memory_order_relaxed);
    return true;
}

void ClearForcedIsa()
{
    gForced.store(-1, std::memory_order_relaxed);
}
} // namespace Talvesk::dsp::simd
