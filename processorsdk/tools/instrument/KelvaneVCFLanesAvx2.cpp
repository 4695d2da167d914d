// The voice filter's lane kernel for AVX2: two chains of eight voices. Runs only where the
// processor has AVX2 (the caller asks Dispatch.h); every shared header is included before the
// AVX2 region opens, so only the eight-lane instantiation is compiled for AVX2.
#include "processorsdk/tools/dsp/simd/LanesAvx2.h"
#include "processorsdk/tools/instrument/KelvaneVCFLaneVoice.h"

#include <immintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

TALVESK_AVX2_BEGIN
#include "processorsdk/tools/dsp/DownsamplerSteps.h"
#include "processorsdk/tools/instrument/KelvaneVCFLanes.h"

namespace Talvesk::Processor::vcflanes
{
namespace
{
// A voice alone with its tail: each filtered sample goes on into the mix and through a step of
// the decimator (by two) as it comes out of the ladder, so the decimator's recursion runs in
// the gaps of the ladder's instead of after it. The same operations on the same values as the
// voice mix (onto no other voice) and DecimateAvx2 over the mix.
void RunOneWithTail(VCFLaneVoice& ioVoice, uint32_t inFrames)
{
    constexpr uint32_t S = dsp::wavefront::kSections;
    VoiceTail& tail = *ioVoice.tail;
    float* const out = ioVoice.out;
    const float* const envelope = tail.envelope;
    float* const mix = tail.mix;
    float* const decimated = tail.decimated;
    const float gain = tail.gain;
    dsp::wavefront::Steps steps(*tail.sections, tail.decimatorGain);
    Kernel<dsp::simd::F8>::RunOneInto(
        ioVoice, inFrames,
        [&](uint32_t inI, float inValue) __attribute__((always_inline))
        {
            out[inI] = inValue;
            // 0 + x e gain as one fused step: x e gain rounds once either way and a fused
            // add of +0 turns an exact -0 into +0 as the add does, so the mix keeps its bits
            // (but for a product below the smallest denormal, which keeps its sign as -0).
            const float m = __builtin_fmaf(inValue * envelope[inI], gain, 0.0f);
            mix[inI] = m;
            if (inI + 1 < S)
            {
                steps.Take(inI, m);
                return;
            }
            steps.Step(steps.Inputs(m));
            // Step i gives sample i - (S - 1), kept where even. An odd one goes where the next
            // even one will be, which overwrites it (in this loop or the drain).
            decimated[(inI - (S - 2)) >> 1] = steps.Last();
        });
    steps.Drain(decimated, inFrames, 2);
    steps.Store(*tail.sections);
    tail.ran = true;
}
} // namespace

void RunLanesAvx2(VCFLaneVoice* const* inVoices, uint32_t inCount, uint32_t inFrames)
{
    if (inCount == 1 && inVoices[0]->tail != nullptr && inVoices[0]->tail->factor == 2 &&
        inFrames >= dsp::wavefront::kSections && inFrames % 2 == 0)
        return RunOneWithTail(*inVoices[0], inFrames);
    Kernel<dsp::simd::F8>::RunAll<2>(inVoices, inCount, inFrames);
}
} // namespace Talvesk::Processor::vcflanes
TALVESK_AVX2_END
