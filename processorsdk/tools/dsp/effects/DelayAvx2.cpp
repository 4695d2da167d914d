// The stereo delay's last pass eight frames a register. Runs only where the processor has AVX2
// (the caller asks Dispatch.h); nothing here is fused, so every product and sum rounds as in the
// baseline.
#include "processorsdk/tools/dsp/effects/Delay.h"
#include "processorsdk/tools/dsp/simd/LanesAvx2.h"

#include <immintrin.h>

#include <cstdint>

TALVESK_AVX2_BEGIN
#include "processorsdk/tools/dsp/effects/DelayLanes.h"
#include "processorsdk/tools/dsp/primitives/BlockRecursionLanes.h"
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
// The recursion's pair of channels (left group in the low half, right in the high half) whose
// store of a group's outputs is the last pass of those four frames, with RunStereoPass's
// operations in its order. SteadyGains: every frame's gains are the first frame's, held in
// registers instead of loaded per group (the same products).
template <bool SteadyGains> struct TonePass : blocklanes::PairOps
{
    __m256 Load(uint32_t inGroup) const
    {
        return Pair(echoLeft + 4 * inGroup, echoRight + 4 * inGroup);
    }
    void Store(uint32_t inGroup, __m256 inY) const
    {
        const uint32_t i = 4 * inGroup;
        // Every input of the four frames before any output: an output may be an input.
        const __m256 in = Pair(pass.inLeft + i, pass.inRight + i);
        const __m256 dry = Pair(pass.dryLeft + i, pass.dryRight + i);
        __m256 w = wet;
        __m256 g = dryGain;
        if constexpr (!SteadyGains)
        {
            w = Pair(pass.wetGain + i, pass.wetGain + i);
            g = Pair(pass.dryGain + i, pass.dryGain + i);
        }
        Split(_mm256_add_ps(_mm256_mul_ps(inY, feedback), in), pass.feedLeft + i,
              pass.feedRight + i);
        Split(_mm256_add_ps(_mm256_mul_ps(inY, w), _mm256_mul_ps(dry, g)), pass.outLeft + i,
              pass.outRight + i);
    }
    __m256 LoadState() const { return Pair(ioLeftState, ioRightState); }
    void StoreState(__m256 inState) const { Split(inState, ioLeftState, ioRightState); }

    const float* echoLeft;
    const float* echoRight;
    delaylanes::StereoPass pass;
    __m256 feedback;
    __m256 wet;
    __m256 dryGain;
    float* ioLeftState;
    float* ioRightState;
};
} // namespace

void DelayToneStereoPassAvx2(const BlockRecursion& inTone, const float* inEchoLeft,
                             const float* inEchoRight, const delaylanes::StereoPass& inPass,
                             uint32_t inGroups, bool inSteadyGains, float* ioLeftState,
                             float* ioRightState)
{
    const auto run = [&]<bool SteadyGains>()
    {
        const TonePass<SteadyGains> ops{{},
                                        inEchoLeft,
                                        inEchoRight,
                                        inPass,
                                        _mm256_set1_ps(inPass.feedback),
                                        _mm256_set1_ps(inPass.wetGain[0]),
                                        _mm256_set1_ps(inPass.dryGain[0]),
                                        ioLeftState,
                                        ioRightState};
        blocklanes::RunGroups<4, false, false>(inTone, ops, inGroups);
    };
    if (inSteadyGains)
        run.template operator()<true>();
    else
        run.template operator()<false>();
}
} // namespace Talvesk::dsp
TALVESK_AVX2_END
