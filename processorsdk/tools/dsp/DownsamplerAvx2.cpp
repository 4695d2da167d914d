// The decimator's wavefront for AVX2: the eight sections in one register. Runs only where the
// processor has AVX2 (the Downsampler asks Dispatch.h when it is built). Each section does the
// baseline path's arithmetic on the same inputs in the same order, with its multiply-adds fused
// (see Steps::Step), so the outputs differ from the baseline's by rounding only.
#include "processorsdk/tools/dsp/DownsamplerWavefront.h"
#include "processorsdk/tools/dsp/simd/Avx2Target.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

TALVESK_AVX2_BEGIN
#include "processorsdk/tools/dsp/DownsamplerSteps.h"

namespace Talvesk::dsp::wavefront
{
void DecimateAvx2(Sections& ioSections, const float* inInput, float* outOutput,
                  std::size_t inTotal, uint32_t inFactor, float inGain)
{
    constexpr std::size_t S = kSections;
    Steps steps(ioSections, inGain);
    // Filling: sections 0..t are busy at step t.
    std::size_t t = 0;
    for (; t + 1 < S; ++t)
        steps.Take(t, inInput[t]);
    // Step t emits sample t - (S - 1) when it starts a group (t = S - 1 starts the first).
    for (float* kept = outOutput; t + inFactor <= inTotal; ++kept)
    {
        steps.Step(steps.Inputs(inInput[t++]));
        *kept = steps.Last();
        for (uint32_t j = 1; j < inFactor; ++j)
            steps.Step(steps.Inputs(inInput[t++]));
    }
    for (; t < inTotal; ++t)
    {
        steps.Step(steps.Inputs(inInput[t]));
        const std::size_t at = t - (S - 1);
        if (at % inFactor == 0)
            outOutput[at / inFactor] = steps.Last();
    }
    steps.Drain(outOutput, inTotal, inFactor);
    steps.Store(ioSections);
}
} // namespace Talvesk::dsp::wavefront
TALVESK_AVX2_END
