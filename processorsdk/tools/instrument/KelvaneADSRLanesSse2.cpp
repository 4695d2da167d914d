// The envelope's lane kernel on the SSE2 baseline: up to four registers of four voices.
#include "processorsdk/tools/dsp/simd/Lanes.h"
#include "processorsdk/tools/instrument/KelvaneADSRLaneVoice.h"
#include "processorsdk/tools/instrument/KelvaneADSRLanes.h"

namespace Talvesk::Processor::adsrlanes
{
void RunLanesSse2(ADSRLaneVoice* const* inVoices, uint32_t inCount, uint32_t inFrames)
{
    Kernel<dsp::simd::F4>::RunAll<4>(inVoices, inCount, inFrames);
}

void RunLanes(dsp::simd::Isa inIsa, ADSRLaneVoice* const* inVoices, uint32_t inCount,
              uint32_t inFrames)
{
    // A lone voice runs its own steps side by side rather than a register of idle lanes (every
    // width gives the same result); up to four voices take the narrower register on AVX2.
    if (inCount == 1)
    {
        if (inIsa == dsp::simd::Isa::eAvx2)
            RunAlongTimeAvx2(*inVoices[0], inFrames);
        else
            Kernel<dsp::simd::F4>::RunAlongTime(*inVoices[0], inFrames);
    }
    else if (inIsa == dsp::simd::Isa::eAvx2 && inCount > 4)
        RunLanesAvx2(inVoices, inCount, inFrames);
    else
        RunLanesSse2(inVoices, inCount, inFrames);
}
} // namespace Talvesk::Processor::adsrlanes
