// The voice filter's lane kernel for AVX2: two chains of eight voices. Runs only where the
// processor has AVX2 (the caller asks Dispatch.h); every shared header is included before the
// AVX2 region opens, so only the eight-lane instantiation is compiled for AVX2.
#include "processorsdk/tools/dsp/simd/LanesAvx2.h"
#include "processorsdk/tools/instrument/KelvaneVCFLaneVoice.h"

#include <array>
#include <cstdint>

TALVESK_AVX2_BEGIN
#include "processorsdk/tools/instrument/KelvaneVCFLanes.h"

namespace Talvesk::Processor::vcflanes
{
void RunLanesAvx2(VCFLaneVoice* const* inVoices, uint32_t inCount, uint32_t inFrames)
{
    Kernel<dsp::simd::F8>::RunAll<2>(inVoices, inCount, inFrames);
}
} // namespace Talvesk::Processor::vcflanes
TALVESK_AVX2_END
