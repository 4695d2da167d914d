// The voice mix eight samples a register. Runs only where the processor has AVX2 (the engine
// asks Dispatch.h at set-up); the shared headers come before the AVX2 region, so only the
// eight-lane instantiation is compiled for AVX2.
#include "processorsdk/tools/dsp/simd/LanesAvx2.h"
#include "processorsdk/tools/instrument/KelvaneVoiceMix.h"

#include <cstdint>

TALVESK_AVX2_BEGIN
#include "processorsdk/tools/instrument/KelvaneVoiceMixKernel.h"

namespace Talvesk::Processor::voicemix
{
void AccumulateVoicesAvx2(float* ioMix, const float* const* inAudio,
                          const float* const* inEnvelope, const float* inGains, uint32_t inCount,
                          uint32_t inFrames, bool inOntoZeros)
{
    if (inOntoZeros)
        AccumulateSomeVoices<dsp::simd::F8, true>(ioMix, inAudio, inEnvelope, inGains, inCount, 0,
                                                  inFrames);
    else
        AccumulateSomeVoices<dsp::simd::F8, false>(ioMix, inAudio, inEnvelope, inGains, inCount, 0,
                                                   inFrames);
}
} // namespace Talvesk::Processor::voicemix
TALVESK_AVX2_END
