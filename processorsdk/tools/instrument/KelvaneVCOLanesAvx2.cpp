// The oscillator pair's lane kernels for AVX2: up to two registers of eight voices, and the
// voice's mix loops eight samples a register. Runs only where the processor has AVX2 (the pair
// asks Dispatch.h at set-up); the shared headers come before the AVX2 region, so only the
// eight-lane instantiations are compiled for AVX2.
#include "processorsdk/tools/dsp/simd/LanesAvx2.h"
#include "processorsdk/tools/instrument/KelvaneVCOLaneVoice.h"

#include <cstdint>

TALVESK_AVX2_BEGIN
#include "processorsdk/tools/instrument/KelvaneVCOLanes.h"
#include "processorsdk/tools/instrument/KelvaneVCOMixKernels.h"

namespace Talvesk::Processor::vcolanes
{
void RunLanesAvx2(EFilter inFilter, OscLaneFilter* const* inVoices, uint32_t inCount,
                  uint32_t inFrames)
{
    Kernel<dsp::simd::F8>::RunAll<2>(inFilter, inVoices, inCount, inFrames);
}
} // namespace Talvesk::Processor::vcolanes

namespace Talvesk::Processor::vcomix
{
using dsp::simd::F8;

template <typename Body> void RunMixAvx2(const Body& inBody, uint32_t inCount)
{
    RunGroups<F8>(inBody, 0, inCount);
}
template void RunMixAvx2(const SawShare&, uint32_t);
template void RunMixAvx2(const SawPulseShare&, uint32_t);
template void RunMixAvx2(const TriangleShare&, uint32_t);
template void RunMixAvx2(const PolyModSource&, uint32_t);
template void RunMixAvx2(const LevelMix&, uint32_t);
template void RunMixAvx2(const NoiseAdd&, uint32_t);
template void RunMixAvx2(const LevelNoiseMix&, uint32_t);
} // namespace Talvesk::Processor::vcomix
TALVESK_AVX2_END
