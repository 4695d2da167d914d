/*
 * Hashes parameter identifiers for the unordered maps in SlotMappings, taking bytes by shifts,
 * lowest first, so the machine's byte order is irrelevant.
 */
#include "wrapperlib/src/Macros/SlotMappings.h"

namespace Talvesk::WrapperLib
{
size_t ParamIdHash::operator()(int32_t inId) const noexcept
{
    uint64_t hash = 14695981039346656037ull;
    const auto bits = static_cast<uint32_t>(inId);
    for (int i = 0; i < 4; ++i)
    {
        hash ^= (bits >> (8 * i)) & 0xFFu;
        hash *= 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}
} // namespace Talvesk::WrapperLib
