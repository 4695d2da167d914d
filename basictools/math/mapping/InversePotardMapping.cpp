/*
 * Builds the reciprocal curve from bounds checked at construction, with Map and Unmap solving the
 * same linear relation between position and reciprocal in opposite directions.
 */
#include "basictools/math/mapping/InversePotardMapping.h"

#include "basictools/exception/CException.h"

namespace Talvesk::MappingTools
{
InversePotardMapping::InversePotardMapping(float inMin, float inMax)
    : mMin(inMin), mInvMax(1.f / inMax), mMax(inMax), mInvMin(1.f / inMin)
{
    const bool oneSign = (inMin > 0.f && inMax > 0.f) || (inMin < 0.f && inMax < 0.f);
    if (!oneSign)
        THROW_EXCEPTION("Inverse Mapping range should not cross 0 value");
    if (!(inMax > inMin))
        THROW_EXCEPTION("Max value must be bigger than min value");
}

float InversePotardMapping::Map(float inX) const
{
    // With bounds 1 and 4, position 0.5 gives the reciprocal 0.75 * 0.5 + 0.25 = 0.625, so the
    // value 1.6, rescaled to 0.2.
    return (1.f / ((mInvMin - mInvMax) * inX + mInvMax) - mMin) / (mMax - mMin);
}

float InversePotardMapping::Unmap(float inY) const
{
    return (1.f / ((mMax - mMin) * inY + mMin) - mInvMax) / (mInvMin - mInvMax);
}

void InversePotardMapping::MapBlock(float* ioValues, uint32_t inCount) const
{
    for (uint32_t i = 0; i < inCount; ++i)
        ioValues[i] = InversePotardMapping::Map(ioValues[i]);
}
} // namespace Talvesk::MappingTools
