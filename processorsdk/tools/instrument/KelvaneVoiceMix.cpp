#include "processorsdk/tools/instrument/KelvaneVoiceMix.h"

#include "processorsdk/tools/instrument/KelvaneVoiceMixKernel.h"

namespace Talvesk::Processor::voicemix
{
void Accumulate(dsp::simd::Isa inIsa, float* ioMix, const float* inAudio, const float* inEnvelope,
                float inGain, uint32_t inFrames)
{
    uint32_t done = 0;
    if (inIsa == dsp::simd::Isa::eAvx2)
    {
        done = inFrames & ~7u;
        if (done > 0)
            AccumulateAvx2(ioMix, inAudio, inEnvelope, inGain, done);
    }
    const uint32_t whole = inFrames & ~3u;
    if (whole > done)
        AccumulateGroups<dsp::simd::F4>(ioMix, inAudio, inEnvelope, inGain, done, whole);
    AccumulateGroups<float>(ioMix, inAudio, inEnvelope, inGain, whole, inFrames);
}
} // namespace Talvesk::Processor::voicemix
