// The shapers' waveform kernels for AVX2: eight samples of one shaper per register. Runs only
// where the processor has AVX2 (the shaper asks Dispatch.h at set-up). Every shared header comes
// before the AVX2 region; the kernel templates are included inside it and instantiated for F8
// only, so nothing compiled here for AVX2 is shared with the baseline files.
#include "processorsdk/tools/dsp/oscillators/PolyBlepKernels.h"
#include "processorsdk/tools/dsp/simd/LanesAvx2.h"

#include <cstdint>

TALVESK_AVX2_BEGIN
#include "processorsdk/tools/dsp/oscillators/PolyBlepWaveKernels.h"

namespace Talvesk::dsp::polyblep
{
void RenderShaperAvx2(const ShaperSettings& inS, const ShaperIo& inIo, uint32_t inBegin,
                      uint32_t inEnd)
{
    RenderShaper<F8>(inS, inIo, inBegin, inEnd);
}
} // namespace Talvesk::dsp::polyblep
TALVESK_AVX2_END
