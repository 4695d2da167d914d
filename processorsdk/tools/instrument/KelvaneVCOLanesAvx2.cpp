// The oscillator pair's lane kernels for AVX2: up to two registers of eight voices. Runs only
// where the processor has AVX2 (the pair asks Dispatch.h at set-up); the shared headers come
// before the AVX2 region, so only the eight-lane instantiation is compiled for AVX2.
#include "processorsdk/tools/dsp/simd/LanesAvx2.h"
#include "processorsdk/tools/instrument/KelvaneVCOLaneVoice.h"

#include <cstdint>

TALVESK_AVX2_BEGIN
#include "processorsdk/tools/instrument/KelvaneVCOLanes.h"

namespace Talvesk::Processor::vcolanes
{
void RunLanesAvx2(EFilter inFilter, OscLaneFilter* const* inVoices, uint32_t inCount,
                  uint32_t inFrames)
{
    Kernel<dsp::simd::F8>::RunAll<2>(inFilter, inVoices, inCount, inFrames);
}
} // namespace Talvesk::Processor::vcolanes
TALVESK_AVX2_END
