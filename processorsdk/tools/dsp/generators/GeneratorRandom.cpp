#include "processorsdk/tools/dsp/generators/GeneratorRandom.h"

#include "basictools/platform/Platform.h"

namespace Talvesk::dsp
{
uint32_t ClockRandomSeed()
{
    const uint64_t milliseconds = Platform::MonotonicNanoseconds() / 1000000u;
    return static_cast<uint32_t>(milliseconds / 10u);
}
} // namespace Talvesk::dsp
