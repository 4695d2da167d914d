/*
 * Splits a mix two ways: the voices into passes of at most kVoicesPerPass, and each pass's frames
 * into runs of eight, four and single samples. A lone voice takes the same route as a list of one.
 * Passes go in list order, each adding to the sums the one before left in the mix.
 */
#include "processorsdk/tools/instrument/KelvaneVoiceMix.h"

#include "processorsdk/tools/instrument/KelvaneVoiceMixKernel.h"

#include <algorithm>

namespace Talvesk::Processor::voicemix
{
void Accumulate(dsp::simd::Isa inIsa, float* ioMix, const float* inAudio, const float* inEnvelope,
                float inGain, uint32_t inFrames)
{
    AccumulateVoices(inIsa, ioMix, &inAudio, &inEnvelope, &inGain, 1, inFrames, false);
}

void Start(dsp::simd::Isa inIsa, float* outMix, const float* inAudio, const float* inEnvelope,
           float inGain, uint32_t inFrames)
{
    AccumulateVoices(inIsa, outMix, &inAudio, &inEnvelope, &inGain, 1, inFrames, true);
}

void AccumulateVoices(dsp::simd::Isa inIsa, float* ioMix, const float* const* inAudio,
                      const float* const* inEnvelope, const float* inGains, uint32_t inCount,
                      uint32_t inFrames, bool inOntoZeros)
{
    // With no voices nothing is written, so ioMix keeps its old contents even when inOntoZeros is
    // set.
    for (uint32_t first = 0; first < inCount; first += kVoicesPerPass)
    {
        const uint32_t count = std::min(kVoicesPerPass, inCount - first);
        const float* const* audio = inAudio + first;
        const float* const* envelope = inEnvelope + first;
        const float* gains = inGains + first;
        // Later passes must add; starting from zero again would discard the voices already summed.
        const bool ontoZeros = inOntoZeros && first == 0;
        uint32_t done = 0;
        if (inIsa == dsp::simd::Isa::eAvx2)
        {
            // For 15 frames, AVX2 takes 0 to 7, F4 8 to 11 and float 12 to 14; otherwise F4 starts
            // at 0.
            done = inFrames & ~7u;
            if (done > 0)
                AccumulateVoicesAvx2(ioMix, audio, envelope, gains, count, done, ontoZeros);
        }
        const uint32_t whole = inFrames & ~3u;
        const auto groups = [&]<typename T>(uint32_t inBegin, uint32_t inEnd)
        {
            if (ontoZeros)
                AccumulateSomeVoices<T, true>(ioMix, audio, envelope, gains, count, inBegin, inEnd);
            else
                AccumulateSomeVoices<T, false>(ioMix, audio, envelope, gains, count, inBegin,
                                               inEnd);
        };
        if (whole > done)
            groups.template operator()<dsp::simd::F4>(done, whole);
        if (inFrames > whole)
            groups.template operator()<float>(whole, inFrames);
    }
}
} // namespace Talvesk::Processor::voicemix
