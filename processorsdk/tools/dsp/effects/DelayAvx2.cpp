// The stereo delay's last pass eight frames a register. Runs only where the processor has AVX2
// (the caller asks Dispatch.h); nothing here is fused, so every product and sum rounds as in the
// baseline.
#include "processorsdk/tools/dsp/effects/Delay.h"
#include "processorsdk/tools/dsp/simd/LanesAvx2.h"

#include <cstdint>

TALVESK_AVX2_BEGIN
#include "processorsdk/tools/dsp/effects/DelayLanes.h"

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
} // namespace Talvesk::dsp
TALVESK_AVX2_END
