#include "processorsdk/tools/processor/ProcessorSetup.h"

#include <cmath>

namespace Talvesk::Processor
{
bool IsSupportedSampleRate(float inSampleRate)
{
    return std::isfinite(inSampleRate) && inSampleRate >= kMinSupportedSampleRate &&
           inSampleRate <= kMaxSupportedSampleRate;
}

float ClampSampleRate(float inSampleRate)
{
    if (std::isnan(inSampleRate) || inSampleRate > kMaxSupportedSampleRate)
        return kMaxSupportedSampleRate;
    if (inSampleRate < kMinSupportedSampleRate)
        return kMinSupportedSampleRate;
    return inSampleRate;
}

uint32_t BlockSizeForSampleRate(float inSampleRate)
{
    // 11/44100 in single precision: four samples per step.
    constexpr float kQuartersPerHertz = 0.00024943310f;
    const float quarters = std::round(ClampSampleRate(inSampleRate) * kQuartersPerHertz);
    const uint32_t blockSize = static_cast<uint32_t>(quarters) * 4u;
    return blockSize < 4u ? 4u : blockSize;
}
} // namespace Talvesk::Processor
