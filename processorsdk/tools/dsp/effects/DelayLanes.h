#pragma once
// The stereo delay's last pass over a block, written once over the lane type: Delay.cpp runs it
// four lanes and one wide, DelayAvx2.cpp eight wide, with the same operations on every sample.
// Include it inside the AVX2 region in a wide kernel file.
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <cstdint>

namespace Talvesk::dsp::delaylanes
{
struct StereoPass
{
    const float* filteredLeft;
    const float* filteredRight;
    const float* inLeft;
    const float* inRight;
    const float* dryLeft;
    const float* dryRight;
    const float* wetGain;
    const float* dryGain;
    float feedback;
    float* feedLeft; // what goes back into the lines
    float* feedRight;
    float* outLeft; // null: left out
    float* outRight;
};

// One lane group: each frame's inputs are read before its outputs are written.
template <typename T> inline void RunStereoPass(const StereoPass& inPass, uint32_t inI)
{
    const T left = simd::Load<T>(inPass.filteredLeft + inI);
    const T right = simd::Load<T>(inPass.filteredRight + inI);
    simd::Store(inPass.feedLeft + inI,
                left * T(inPass.feedback) + simd::Load<T>(inPass.inLeft + inI));
    simd::Store(inPass.feedRight + inI,
                right * T(inPass.feedback) + simd::Load<T>(inPass.inRight + inI));
    const T w = simd::Load<T>(inPass.wetGain + inI);
    const T g = simd::Load<T>(inPass.dryGain + inI);
    if (inPass.outLeft != nullptr)
        simd::Store(inPass.outLeft + inI, left * w + simd::Load<T>(inPass.dryLeft + inI) * g);
    if (inPass.outRight != nullptr)
        simd::Store(inPass.outRight + inI, right * w + simd::Load<T>(inPass.dryRight + inI) * g);
}
} // namespace Talvesk::dsp::delaylanes
