/*
 * Takes a monotonic start time on construction and logs the time elapsed since then on
 * destruction.
 */
#include "basictools/timing/CTiming.h"

#include <utility>

#include "basictools/log/CLog.h"
#include "basictools/platform/Platform.h"

namespace Talvesk
{
CTiming::CTiming(std::string inLabel, int inLevel, std::string inCategory)
    : mLabel(std::move(inLabel)), mCategory(std::move(inCategory)), mLevel(inLevel),
      mStart(static_cast<int64_t>(Platform::MonotonicNanoseconds()))
{
}

CTiming::~CTiming()
{
    try
    {
        const int32_t elapsed = GetElapsed();
        // During this destructor the virtual call resolves to CTiming's own GetUnitName, even for
        // a derived timer.
        TLOG(mCategory, mLevel, mLabel << " : " << elapsed << " " << GetUnitName());
    }
    catch (...)
    {
        // A destructor never throws; a failed log line is lost.
    }
}

int32_t CTiming::GetElapsed()
{
    // Zero means that no end time has been taken yet.
    if (mEnd == 0)
        mEnd = static_cast<int64_t>(Platform::MonotonicNanoseconds());
    // The division truncates: 1999999 ns reads as 1 ms.
    const int64_t divisor = mMilliseconds ? 1000000 : 1000;
    return static_cast<int32_t>((mEnd - mStart) / divisor);
}

const char* CTiming::GetUnitName() const { return mMilliseconds ? "ms" : "micros"; }
} // namespace Talvesk
