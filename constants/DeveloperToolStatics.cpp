#include "constants/DeveloperToolStatics.h"

#include "basictools/platform/Platform.h"

namespace Talvesk::DeveloperToolStatics
{
constexpr std::string_view kParamName = "param";
constexpr std::string_view kValName = "val";
constexpr std::string_view kDisplayNameName = "display_name";

int64_t MonotonicNowNs()
{
    return static_cast<int64_t>(Platform::MonotonicNanoseconds());
}

const int64_t kModuleLoadTimeNs = MonotonicNowNs();

float SecondsSinceModuleLoad(int64_t inNowNs)
{
    return static_cast<float>(static_cast<double>(inNowNs - kModuleLoadTimeNs) * 1e-9);
}

constexpr std::string_view kFirstCreateViewFinishedName = "First CreateView finished";
constexpr std::string_view kBootFirstMessageName = "Boot first message";
constexpr std::string_view kFirstOnscreenPaintName = "First onscreen paint";
constexpr std::string_view kSecondsUnitName = "s";
} // namespace Talvesk::DeveloperToolStatics
