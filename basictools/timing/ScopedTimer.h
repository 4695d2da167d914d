#pragma once
// A CTiming in category "timing" (milliseconds) that also hands its duration to a performance
// recorder when one is attached.
#include <string>

#include "basictools/timing/CTiming.h"

namespace Talvesk::Performance
{
// What a ScopedTimer reports to: one named measurement with its unit.
class IMeasureRecorder
{
public:
    virtual ~IMeasureRecorder() = default;
    virtual void ReportMeasure(const std::string& inName, const std::string& inUnit,
                               double inValue) = 0;
};

class ScopedTimer : public CTiming
{
public:
    // inRecorder is not owned and may be null (the timer then only logs).
    ScopedTimer(const char* inLabel, IMeasureRecorder* inRecorder, int inLevel);
    ~ScopedTimer() override;

private:
    IMeasureRecorder* mRecorder;
};
} // namespace Talvesk::Performance
