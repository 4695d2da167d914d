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
} // namespace Talvesk::dsp::polyblep
TALVESK_AVX2_END
