#pragma once
// Curve through equally spaced points of a table (the table's first entry at position 0, its
// last at position 1, linear in between). Yields real units: its range is its first and last
// entry. The only curve that owns memory; it is built on the message thread and then only read.
#include <cstdint>
#include <vector>

#include "basictools/math/mapping/IPotardMapping.h"

namespace Talvesk::MappingTools
{
class TablePotardMapping : public IPotardMappingCustom
{
public:
    // Takes over the table. Throws std::invalid_argument when it is empty, holds a value that
    // is not finite, or is not strictly increasing.
    explicit TablePotardMapping(std::vector<float> inTable);

    float Map(float inX) const override;
    float Unmap(float inY) const override;
    float GetShape() const override { return 0.f; }
    float GetSecondParameter() const override { return 0.f; }
    void MapBlock(float* ioValues, uint32_t inCount) const override;
    bool HasOwnRange() const override { return true; }

    float GetMinValue() const override { return mTable.front(); }
    float GetMaxValue() const override { return mTable.back(); }

    // The table as given followed by one copy of its last entry (the right neighbour used
    // when interpolating at position 1).
    const std::vector<float>& GetTable() const { return mTable; }

private:
    std::vector<float> mTable;
    float mIntervalCount;
};
} // namespace Talvesk::MappingTools
