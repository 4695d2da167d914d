// The envelope's lane kernel for AVX2: up to two registers of eight voices. Runs only where the
// processor has AVX2 (the envelope asks Dispatch.h at set-up); the shared headers come before the
// AVX2 region, so only the eight-lane instantiation is compiled for AVX2.
#include "processorsdk/tools/dsp/simd/LanesAvx2.h"
#include "processorsdk/tools/instrument/KelvaneADSRLaneVoice.h"

#include <cstdint>

TALVESK_AVX2_BEGIN
#include "processorsdk/tools/instrument/KelvaneADSRLanes.h"

namespace Talvesk::Processor::adsrlanes
{
void RunLanesAvx2(ADSRLaneVoice* const* inVoices, uint32_t inCount, uint32_t inFrames)
{
    Kernel<dsp::simd::F8>::RunAll<2>(inVoices, inCount, inFrames);
}

void RunAlongTimeAvx2(ADSRLaneVoice& ioVoice, uint32_t inFrames)
{
    Kernel<dsp::simd::F8>::RunAlongTime(ioVoice, inFrames);
}
} // namespace Talvesk::Processor::adsrlanes
TALVESK_AVX2_END
