#pragma once
// Objects the developer tools need before anything runs: the component parameter editor's row
// labels and the module load time stamp from which start-up timings are measured.
#include <cstdint>
#include <string_view>

namespace Talvesk::DeveloperToolStatics
{
// SmartComponentParamEditor
extern const std::string_view kParamName;
extern const std::string_view kValName;
extern const std::string_view kDisplayNameName;

// Nanoseconds of the monotonic clock read when the module was loaded. Start-up timings are
// measured from it; read while other modules still initialise it may be 0, never later than
// the real load.
extern const int64_t kModuleLoadTimeNs;
// The same clock now.
int64_t MonotonicNowNs();
// Seconds from the module load to inNowNs, as start-up timings are recorded.
float SecondsSinceModuleLoad(int64_t inNowNs);

// Start-up timings of the performance recorder's named values, and their unit.
extern const std::string_view kFirstCreateViewFinishedName;
extern const std::string_view kBootFirstMessageName;
extern const std::string_view kFirstOnscreenPaintName;
extern const std::string_view kSecondsUnitName;
} // namespace Talvesk::DeveloperToolStatics
