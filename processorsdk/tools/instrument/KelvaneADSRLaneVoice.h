#pragma once
// One envelope's share of a block run across lanes: its block constants, where its sustain
// level and its output are, and the running stage. The envelope fills it once per block (scalar
// work), the lane kernel runs the samples of every voice side by side and writes the state back.
//
// The phase of a stage is kept as a base (two floats, hi + lo, split from the envelope's double
// phase) plus a count of samples times the stage's increment, so the lanes carry no long
// floating-point accumulation and a 164 s release still advances at 192 kHz.
#include "processorsdk/tools/dsp/simd/Dispatch.h"

#include <cstdint>

namespace Talvesk::Processor::adsrlanes
{
struct ADSRLaneVoice
{
    // In and out.
    float stage = 0.0f; // EStage of KelvaneADSR as a float
    float baseHi = 0.0f;
    float baseLo = 0.0f;
    float count = 0.0f; // samples into the stage since the base
    float level = 0.0f;
    float lastOutput = 0.0f;
    // In.
    float attackIncrement = 1.0f;
    float decayIncrement = 1.0f;
    float releaseIncrement = 1.0f;
    float instantAttack = 0.0f; // 1 when the attack increment is at least 1
    const float* sustain = nullptr; // the block's sustain level per step
    float* out = nullptr;
};

inline constexpr uint32_t kMaxVoices = 16;

// Runs inFrames steps of inCount (at most kMaxVoices) voices on the kernel of inIsa.
void RunLanes(dsp::simd::Isa inIsa, ADSRLaneVoice* const* inVoices, uint32_t inCount,
              uint32_t inFrames);
void RunLanesSse2(ADSRLaneVoice* const* inVoices, uint32_t inCount, uint32_t inFrames);
void RunLanesAvx2(ADSRLaneVoice* const* inVoices, uint32_t inCount, uint32_t inFrames);
// One voice's inFrames steps, eight at a time along time (AVX2 only).
void RunAlongTimeAvx2(ADSRLaneVoice& ioVoice, uint32_t inFrames);
} // namespace Talvesk::Processor::adsrlanes
