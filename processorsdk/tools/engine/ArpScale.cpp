#include "processorsdk/tools/engine/ArpScale.h"

#include <cstddef>

namespace Talvesk::engine
{
ScaleTable BuildScaleTable(uint32_t inMask)
{
    const uint32_t mask = (inMask == 0 || inMask > 4095) ? 1u : (inMask | 1u);
    const auto inScale = [mask](int32_t inClass) { return ((mask >> inClass) & 1u) != 0; };

    ScaleTable table{};
    for (int32_t k = 1; k < 12; ++k)
        table[k] = k;
    for (int32_t k = 1; k < 12; ++k)
    {
        if (inScale(k))
            continue;
        // The root is in the scale, so the downward search ends at 0 at the latest; an upward
        // one that wraps reaches the next root, 12.
        for (int32_t distance = 1; distance < 12; ++distance)
        {
            if (inScale(k - distance))
            {
                table[k] = k - distance;
                break;
            }
            if (k + distance >= 12 || inScale(k + distance))
            {
                table[k] = k + distance;
                break;
            }
        }
    }
    for (int32_t k = 1; k < 12; ++k)
        if (table[k] < table[k - 1])
            table[k] += 12;
    return table;
}

int32_t QuantizeToScale(const ScaleTable& inTable, int32_t inPitch)
{
    if (inPitch < 0)
        inPitch = 0;
    return (inPitch / 12) * 12 + inTable[static_cast<std::size_t>(inPitch % 12)];
}
} // namespace Talvesk::engine
