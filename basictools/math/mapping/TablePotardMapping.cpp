#include "basictools/math/mapping/TablePotardMapping.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "basictools/math/mapping/MappingSimd.h"

namespace Talvesk::MappingTools
{
using namespace Simd;

TablePotardMapping::TablePotardMapping(std::vector<float> inTable) : mTable(std::move(inTable))
{
    if (mTable.empty())
        throw std::invalid_argument("TablePotardMapping: empty table.");
    for (std::size_t i = 0; i < mTable.size(); ++i)
    {
        if (!std::isfinite(mTable[i]))
            throw std::invalid_argument("TablePotardMapping: table value is not finite.");
        if (i > 0 && !(mTable[i] > mTable[i - 1]))
            throw std::invalid_argument("TablePotardMapping: table is not striclty increasing.");
    }
    mTable.push_back(mTable.back());
    mIntervalCount = static_cast<float>(mTable.size() - 2);
}

namespace
{
// Positions are clamped to 0..1 first, so every index read lies inside the table (at position
// 1 the index is the last given entry and its right neighbour is the copy).
struct TableKernel
{
    const float* mTable;
    V4 mIntervalCount;
    V4 operator()(V4 inX) const
    {
        const V4 u = _mm_mul_ps(Clamp01(inX), mIntervalCount);
        const __m128i index = _mm_cvttps_epi32(u);
        alignas(16) int32_t i[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
        const V4 left = _mm_setr_ps(mTable[i[0]], mTable[i[1]], mTable[i[2]], mTable[i[3]]);
        const V4 right =
            _mm_setr_ps(mTable[i[0] + 1], mTable[i[1] + 1], mTable[i[2] + 1], mTable[i[3] + 1]);
        const V4 fraction = _mm_sub_ps(u, _mm_cvtepi32_ps(index));
        return _mm_add_ps(left, _mm_mul_ps(fraction, _mm_sub_ps(right, left)));
    }
};
} // namespace

float TablePotardMapping::Map(float inX) const
{
    return MapOne(inX, TableKernel{mTable.data(), Set(mIntervalCount)});
}

float TablePotardMapping::Unmap(float inY) const
{
    const auto givenEnd = mTable.end() - 1;
    const auto found = std::lower_bound(mTable.begin(), givenEnd, inY);
    // At or below the first entry, and a NaN (no entry is below it).
    if (found == mTable.begin())
        return 0.f;
    // Above the last entry: the end of the travel, not the infinity of a zero-width interval.
    if (found == givenEnd)
        return 1.f;
    const auto j = static_cast<std::size_t>(found - mTable.begin());
    const float d = mTable[j] - mTable[j - 1];
    return (static_cast<float>(j - 1) * d + inY - mTable[j - 1]) / (mIntervalCount * d);
}

void TablePotardMapping::MapBlock(float* ioValues, uint32_t inCount) const
{
    MapBlock4(ioValues, inCount, TableKernel{mTable.data(), Set(mIntervalCount)});
}
} // namespace Talvesk::MappingTools
