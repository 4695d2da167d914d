#pragma once
// Reciprocal curve over bounds m < M of one sign: the reciprocal of the value is linear in the
// position. Map(0) = 1 and Map(1) = 0, so a holder with range m..M shows M at 0 and m at 1.
#include <cstdint>

#include "basictools/math/mapping/IPotardMapping.h"

namespace Talvesk::MappingTools
{
class InversePotardMapping : public IPotardMapping
{
public:
    // Throws CException when the bounds cross 0 or when inMax is not above inMin.
    InversePotardMapping(float inMin, float inMax);

    float Map(float inX) const override;
    float Unmap(float inY) const override;
    float GetShape() const override { return mMin; }
    float GetSecondParameter() const override { return mMax; }
    void MapBlock(float* ioValues, uint32_t inCount) const override;
    bool HasOwnRange() const override { return false; }

private:
    float mMin;
    float mInvMax;
    float mMax;
    float mInvMin;
};
} // namespace Talvesk::MappingTools
