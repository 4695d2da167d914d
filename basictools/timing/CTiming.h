#pragma once
// Scoped timing: measures how long a scope takes and logs "<label> : <elapsed> <unit>" in its
// category at its level when it ends (when that category is enabled at that level).
#include <cstdint>
#include <string>

namespace Talvesk
{
class CTiming
{
public:
    CTiming(std::string inLabel, int inLevel, std::string inCategory);
    virtual ~CTiming();
    CTiming(const CTiming&) = delete;
    CTiming& operator=(const CTiming&) = delete;

    // Elapsed time in the timer's unit. The first reading fixes the end time, so later readings
    // (the one logged at the end of the scope included) return the same value.
    int32_t GetElapsed();
    // "ms" or "micros".
    virtual const char* GetUnitName() const;

protected:
    std::string mLabel;
    std::string mCategory;
    int32_t mLevel;
    bool mMilliseconds = true;
    int64_t mStart;
    int64_t mEnd = 0;
};
} // namespace Talvesk
