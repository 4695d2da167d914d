#include "basictools/timing/ScopedTimer.h"

namespace Talvesk::Performance
{
ScopedTimer::ScopedTimer(const char* inLabel, IMeasureRecorder* inRecorder, int inLevel)
    : CTiming(inLabel != nullptr ? inLabel : "", inLevel, "timing"), mRecorder(inRecorder)
{
}

ScopedTimer::~ScopedTimer()
{
    const int32_t elapsed = GetElapsed();
    if (mRecorder != nullptr)
    {
        try
        {
            mRecorder->ReportMeasure(mLabel, "ms", static_cast<double>(elapsed));
        }
        catch (...)
        {
            // A destructor never throws; the measurement is lost.
        }
    }
    // ~CTiming logs the same elapsed value.
}
} // namespace Talvesk::Performance
