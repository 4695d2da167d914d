// The voice filter's lane kernel on the SSE2 baseline: four chains of four voices.
#include "processorsdk/tools/dsp/simd/Lanes.h"
#include "processorsdk/tools/instrument/KelvaneVCFLaneVoice.h"
#include "processorsdk/tools/instrument/KelvaneVCFLanes.h"

namespace Talvesk::Processor::vcflanes
{
void RunLanesSse2(VCFLaneVoice* const* inVoices, uint32_t inCount, uint32_t inFrames)
{
    Kernel<dsp::simd::F4>::RunAll<4>(inVoices, inCount, inFrames);
}

void RunLanes(dsp::simd::Isa inIsa, VCFLaneVoice* const* inVoices, uint32_t inCount,
              uint32_t inFrames)
{
    if (inIsa == dsp::simd::Isa::eAvx2)
        RunLanesAvx2(inVoices, inCount, inFrames);
    else
        RunLanesSse2(inVoices, inCount, inFrames);
}
} // namespace Talvesk::Processor::vcflanes
