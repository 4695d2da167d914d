#pragma once
// The engine's sum of its sounding voices: each voice's filtered audio times its amplifier
// envelope times the mix gain, added to the mix one voice after another. Eight samples a
// register on AVX2, four on the baseline and single samples at the end, all by the same
// operations, so every path gives the same mix.
#include "processorsdk/tools/dsp/simd/Dispatch.h"

#include <cstdint>

namespace Talvesk::Processor::voicemix
{
// ioMix[i] += inAudio[i] x inEnvelope[i] x inGain for i < inFrames.
void Accumulate(dsp::simd::Isa inIsa, float* ioMix, const float* inAudio, const float* inEnvelope,
                float inGain, uint32_t inFrames);

// The first voice: outMix[i] = 0 + inAudio[i] x inEnvelope[i] x inGain, what Accumulate onto
// a cleared mix gives, without clearing it.
void Start(dsp::simd::Isa inIsa, float* outMix, const float* inAudio, const float* inEnvelope,
           float inGain, uint32_t inFrames);

// Several voices, each added in turn as Start (the first one, when inOntoZeros) or Accumulate
// adds it, the same bits, a few voices per pass over the mix: voice v is inAudio[v] x
// inEnvelope[v] x inGains[v], for v < inCount.
void AccumulateVoices(dsp::simd::Isa inIsa, float* ioMix, const float* const* inAudio,
                      const float* const* inEnvelope, const float* inGains, uint32_t inCount,
                      uint32_t inFrames, bool inOntoZeros);

// AccumulateVoices for 1 to 4 voices over the first inFrames samples, inFrames a multiple of
// eight. AVX2 only.
void AccumulateVoicesAvx2(float* ioMix, const float* const* inAudio,
                          const float* const* inEnvelope, const float* inGains, uint32_t inCount,
                          uint32_t inFrames, bool inOntoZeros);
} // namespace Talvesk::Processor::voicemix
