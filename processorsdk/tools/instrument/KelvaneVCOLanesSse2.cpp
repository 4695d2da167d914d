// The oscillator pair's lane kernels on the SSE2 baseline: up to four registers of four voices.
#include "processorsdk/tools/dsp/simd/Lanes.h"
#include "processorsdk/tools/instrument/KelvaneVCOLaneVoice.h"
#include "processorsdk/tools/instrument/KelvaneVCOLanes.h"

namespace Talvesk::Processor::vcolanes
{
void RunLanesSse2(EFilter inFilter, OscLaneFilter* const* inVoices, uint32_t inCount,
                  uint32_t inFrames)
{
    Kernel<dsp::simd::F4>::RunAll<4>(inFilter, inVoices, inCount, inFrames);
}

void RunLanes(dsp::simd::Isa inIsa, EFilter inFilter, OscLaneFilter* const* inVoices,
              uint32_t inCount, uint32_t inFrames)
{
    // A lone voice runs the same arithmetic one value at a time (every width gives the same
    // result), rather than a whole register of idle lanes; so do up to four on the AVX2 path.
    if (inCount == 1)
        Kernel<float>::RunAll<1>(inFilter, inVoices, inCount, inFrames);
    else if (inIsa == dsp::simd::Isa::eAvx2 && inCount > 4)
        RunLanesAvx2(inFilter, inVoices, inCount, inFrames);
    else
        RunLanesSse2(inFilter, inVoices, inCount, inFrames);
}
} // namespace Talvesk::Processor::vcolanes
