// The oscillators' kernels for AVX2: eight samples of one shaper per register, and the free
// phase generator's chain. Runs only where the processor has AVX2 (the modules ask Dispatch.h
// at set-up). Every shared header comes
// before the AVX2 region; the kernel templates are included inside it and instantiated for F8
// only, so nothing compiled here for AVX2 is shared with the baseline files.
#include "processorsdk/tools/dsp/oscillators/PolyBlepKernels.h"
#include "processorsdk/tools/dsp/simd/LanesAvx2.h"

#include <cstdint>

TALVESK_AVX2_BEGIN
#include "processorsdk/tools/dsp/oscillators/PolyBlepPhaseKernels.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepWaveKernels.h"

namespace Talvesk::dsp::polyblep
{
void RenderShaperAvx2(const ShaperSettings& inS, const ShaperIo& inIo, uint32_t inBegin,
                      uint32_t inEnd)
{
    RenderShaper<F8>(inS, inIo, inBegin, inEnd);
}

void RenderRisingSawShareAvx2(const ShaperSettings& inS, const ShaperIo& inIo, uint32_t inBegin,
                              uint32_t inEnd)
{
    Detail::RenderCorrected<F8, Wave::Saw, Dir::Up, false, false, false, true>(inS, inIo, inBegin,
                                                                               inEnd);
}

float RenderFreePhasesAvx2(float* outPhase, float* outIncrement, uint32_t inCount, float inPhase,
                           float inIncrement)
{
    return RenderFreePhases<F8>(outPhase, outIncrement, inCount, inPhase, inIncrement);
}

namespace
{
template <bool StorePhases>
float FreeRisingSawShare(const float* inGain, float* outShare, float* outPhase,
                         float* outIncrement, uint32_t inCount, float inPhase, float inIncrement)
{
    // RenderFreePhases<F8>'s rising loop, its two four-sample groups joined into the register
    // RenderCorrected<F8, Saw, Up, ..., Share> would load from the phases they are stored as.
    using S = Detail::ShapeFor<F8, Wave::Saw>;
    const auto shape = S::Fixed(ShaperSettings{});
    const Increment<F8> inc = Increment<F8>::From(F8(inIncrement));
    const SyncLanes<F8> sync{}; // not read without sync
    ShaperIo io;
    io.shareGain = inGain;
    io.out = outShare;
    const float m = inIncrement;
    F4 group = FirstGroup<F8>(inPhase, m);
    const F4 step = 4.0f * m;
    F4 last = group;
    for (size_t i = 0; i + 8 <= inCount; i += 8)
    {
        // The chain of groups sets this loop's speed. A wrap comes once a cycle: while no lane
        // wraps the two steps are plain sums, and the test that none did waits beside the
        // chain on a predicted branch. A sum under 1 is what the wrap gives back, and a first
        // sum of at least 1 makes the second one so too: the same phases.
        const F4 low = group;
        const F4 x = low + step;
        F4 high = x;
        group = x + step;
        if (AnyLane(group >= F4(1.0f))) [[unlikely]]
        {
            high = WrapRising<F8>(x);
            group = WrapRising<F8>(high + step);
        }
        last = high;
        if constexpr (StorePhases)
        {
            Store(outPhase + i, low);
            Store(outPhase + i + 4, high);
        }
        const F8 p(_mm256_set_m128(high.v, low.v));
        const F8 y = shape.Value(p) + Correction<Dir::Up, false>(shape, p, inc, sync);
        Store(io.out + i, Detail::Output<true>(io, i, y));
    }
    alignas(16) float lanes[4];
    StoreAligned(lanes, last);
    if (outIncrement != nullptr)
        for (uint32_t k = 0; k + 8 <= inCount; k += 8)
            Store(outIncrement + k, F8(m));
    return lanes[3];
}
} // namespace

float RenderFreeRisingSawShareAvx2(const float* inGain, float* outShare, float* outPhase,
                                   float* outIncrement, uint32_t inCount, float inPhase,
                                   float inIncrement)
{
    if (outPhase != nullptr)
        return FreeRisingSawShare<true>(inGain, outShare, outPhase, outIncrement, inCount, inPhase,
                                        inIncrement);
    return FreeRisingSawShare<false>(inGain, outShare, outPhase, outIncrement, inCount, inPhase,
                                     inIncrement);
}
} // namespace Talvesk::dsp::polyblep
TALVESK_AVX2_END
