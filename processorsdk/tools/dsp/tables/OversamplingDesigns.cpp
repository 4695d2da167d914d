/*
 * Finds a factor's filter design by linear table search.
 */
#include "processorsdk/tools/dsp/tables/OversamplingDesigns.h"

#include <algorithm>

namespace Talvesk::dsp::tables
{
const BiquadCascadeDesign& FindOversamplingDesign(uint32_t inFactor)
{
    // Limited before the cast, so huge factors cannot turn negative.
    const auto factor = static_cast<int32_t>(std::min(inFactor, MaxOversamplingFactor));
    for (const OversamplingDesignEntry& entry : OversamplingDesigns)
    {
        if (entry.mFactor == factor)
            return *entry.mDesign;
    }
    // Factors such as 1 or 3 end here.
    return EmptyDesign;
}
} // namespace Talvesk::dsp::tables
