#pragma once
// The high-resolution counter that shader animations read, over the widgets' clock seam so
// that tests step it by hand.
#include <cstdint>

#include "jucetalvesklib/src/widgets/Clock.h"

namespace Talvesk::JuceTalveskLib
{
// Nanoseconds of the clock's steady time.
inline int64_t NowNanoseconds(const IClock& inClock = IClock::System())
{
    return static_cast<int64_t>(inClock.GetMilliseconds() * 1.0e6);
}
} // namespace Talvesk::JuceTalveskLib
