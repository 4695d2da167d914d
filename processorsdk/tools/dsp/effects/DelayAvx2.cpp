// The stereo delay's last pass eight frames a register. Runs only where the processor has AVX2
// (the caller asks Dispatch.h); nothing here is fused, so every product and sum rounds as in the
// baseline.
#include "processorsdk/tools/dsp/effects/Delay.h"
#include "processorsdk/tools/dsp/simd/LanesAvx2.h"

#include <immintrin.h>

#include <cstdint>

TALVESK_AVX2_BEGIN
#include "processorsdk/tools/dsp/effects/DelayLanes.h"
#include "processorsdk/tools/dsp/primitives/BlockRecursionPairAvx2.h"

namespace Talvesk::dsp
{
uint32_t DelayStereoPassAvx2(const delaylanes::StereoPass& inPass, uint32_t inCount)
{
    // A local copy: its pointers and gain stay in registers, where the stores through them could
    // otherwise be taken to change them.
    const delaylanes::StereoPass pass = inPass;
    uint32_t i = 0;
    for (; i + 8 <= inCount; i += 8)
        delaylanes::RunStereoPass<simd::F8>(pass, i);
    return i;
}

namespace
{
// The block recursion's pair operations, both channels in one register.
using Ops = blocklanes::PairOps;

// One output or state of a group, rounded: every product rounded, then added in the terms'
// order (the group's four inputs, then the four states), as the block recursion sums them.
// A term's four weights (one per frame of the group) come in both halves, for both channels.
__m256 Sum(const float (*inW)[BlockRecursion::kGroup], const __m256 (&inX)[4],
           const __m256 (&inS)[4])
{
    const auto weights = [inW](uint32_t inTerm) { return Ops::Weights(inW[inTerm]); };
    __m256 y = _mm256_mul_ps(weights(0), inX[0]);
    for (uint32_t t = 1; t < 4; ++t)
        y = _mm256_add_ps(y, _mm256_mul_ps(weights(t), inX[t]));
    for (uint32_t m = 0; m < 4; ++m)
        y = _mm256_add_ps(y, _mm256_mul_ps(weights(4 + m), inS[m]));
    return y;
}

// The tone filters' recursion on the pair of channels (left group in the low half, right in the
// high half) with each group's last pass, RunStereoPass's operations in its order, done from the
// register. SteadyGains: every frame's gains are the first frame's, held in registers instead of
// loaded per group (the same products). The weights are read where they are kept: sixteen of
// them do not fit in registers next to the group's values.
template <bool SteadyGains>
void RunTonePass(const BlockRecursion& inTone, const float* inEchoLeft,
                 const float* inEchoRight, const delaylanes::StereoPass& inPass, uint32_t inGroups,
                 float* ioLeftState, float* ioRightState)
{
    const float* inLeft = inPass.inLeft;
    const float* inRight = inPass.inRight;
    const float* dryLeft = inPass.dryLeft;
    const float* dryRight = inPass.dryRight;
    const float* wetGain = inPass.wetGain;
    const float* dryGain = inPass.dryGain;
    float* feedLeft = inPass.feedLeft;
    float* feedRight = inPass.feedRight;
    float* outLeft = inPass.outLeft;
    float* outRight = inPass.outRight;
    const __m256 feedback = _mm256_set1_ps(inPass.feedback);
    const __m256 steadyWet = _mm256_set1_ps(wetGain[0]);
    const __m256 steadyDry = _mm256_set1_ps(dryGain[0]);
    __m256 s = Ops::Pair(ioLeftState, ioRightState);
    for (uint32_t g = 0; g < inGroups; ++g)
    {
        const uint32_t i = 4 * g;
        const __m256 x = Ops::Pair(inEchoLeft + i, inEchoRight + i);
        const __m256 xs[4] = {Ops::Spread<0>(x), Ops::Spread<1>(x), Ops::Spread<2>(x),
                              Ops::Spread<3>(x)};
        const __m256 ss[4] = {Ops::Spread<0>(s), Ops::Spread<1>(s), Ops::Spread<2>(s),
                              Ops::Spread<3>(s)};
        const __m256 y = Sum(inTone.output, xs, ss);
        // Every input of the four frames before any output: an output may be an input.
        const __m256 in = Ops::Pair(inLeft + i, inRight + i);
        const __m256 dry = Ops::Pair(dryLeft + i, dryRight + i);
        __m256 w = steadyWet;
        __m256 d = steadyDry;
        if constexpr (!SteadyGains)
        {
            w = Ops::Pair(wetGain + i, wetGain + i);
            d = Ops::Pair(dryGain + i, dryGain + i);
        }
        Ops::Split(_mm256_add_ps(_mm256_mul_ps(y, feedback), in), feedLeft + i, feedRight + i);
        Ops::Split(_mm256_add_ps(_mm256_mul_ps(y, w), _mm256_mul_ps(dry, d)), outLeft + i,
                   outRight + i);
        s = Sum(inTone.state, xs, ss);
    }
    Ops::Split(s, ioLeftState, ioRightState);
}
} // namespace

void DelayToneStereoPassAvx2(const BlockRecursion& inTone, const float* inEchoLeft,
                             const float* inEchoRight, const delaylanes::StereoPass& inPass,
                             uint32_t inGroups, bool inSteadyGains, float* ioLeftState,
                             float* ioRightState)
{
    if (inSteadyGains)
        RunTonePass<true>(inTone, inEchoLeft, inEchoRight, inPass, inGroups, ioLeftState,
                          ioRightState);
    else
        RunTonePass<false>(inTone, inEchoLeft, inEchoRight, inPass, inGroups, ioLeftState,
                           ioRightState);
}
} // namespace Talvesk::dsp
TALVESK_AVX2_END
