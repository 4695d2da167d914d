#include "constants/ClampedTableIndex.h"

#include <algorithm>

#include "basictools/log/CLog.h"

namespace Talvesk::Constants
{
std::size_t ClampTableIndex(int32_t inIndex, std::size_t inSize, std::atomic<bool>& ioLogged,
                            std::string_view inWhat)
{
    const int64_t last = static_cast<int64_t>(inSize) - 1;
    const int64_t clamped = std::clamp<int64_t>(inIndex, 0, last);
    if (clamped != inIndex && !ioLogged.exchange(true))
        TLOG("description", eLogWarning,
             inWhat << " " << inIndex << " is outside 0 to " << last << ", using " << clamped);
    return static_cast<std::size_t>(clamped);
}
} // namespace Talvesk::Constants
