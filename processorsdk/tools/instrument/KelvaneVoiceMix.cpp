#include "processorsdk/tools/instrument/KelvaneVoiceMix.h"

#include "processorsdk/tools/instrument/KelvaneVoiceMixKernel.h"

namespace Talvesk::Processor::voicemix
{
namespace
{
template <bool OntoZeros>
void Mix(dsp::simd::Isa inIsa, float* ioMix, const float* inAudio, const float* inEnvelope,
         float inGain, uint32_t inFrames)
{
    uint32_t done = 0;
    if (inIsa == dsp::simd::Isa::eAvx2)
    {
        done = inFrames & ~7u;
        if (done > 0)
            AccumulateAvx2(ioMix, inAudio, inEnvelope, inGain, done, OntoZeros);
    }
    const uint32_t whole = inFrames & ~3u;
    if (whole > done)
        AccumulateGroups<dsp::simd::F4, OntoZeros>(ioMix, inAudio, inEnvelope, inGain, done,
                                                   whole);
    AccumulateGroups<float, OntoZeros>(ioMix, inAudio, inEnvelope, inGain, whole, inFrames);
}
} // namespace

void Accumulate(dsp::simd::Isa inIsa, float* ioMix, const float* inAudio, const float* inEnvelope,
                float inGain, uint32_t inFrames)
{
    Mix<false>(inIsa, ioMix, inAudio, inEnvelope, inGain, inFrames);
}

void Start(dsp::simd::Isa inIsa, float* outMix, const float* inAudio, const float* inEnvelope,
           float inGain, uint32_t inFrames)
{
    Mix<true>(inIsa, outMix, inAudio, inEnvelope, inGain, inFrames);
}
} // namespace Talvesk::Processor::voicemix
