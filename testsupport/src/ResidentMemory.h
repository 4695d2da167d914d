#pragma once
// The resident size of this process, for checks that compare rounds of work: a figure that
// stays flat means nothing accumulates per round.
#include <cstddef>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of live heap bytes (its header is not installed with GCC).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace Talvesk::Test
{
// In MiB, from the kernel's "VmRSS" line (in kB); 0 when it cannot be read.
inline double ResidentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key)
    {
        if (key == "VmRSS:")
        {
            double kilobytes = 0.0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0.0;
}

// MiB in use: under the address sanitizer its live heap (its quarantine of freed blocks grows
// the resident size for a long while), else the resident size.
inline double InUseMiB()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
#else
    return ResidentMiB();
#endif
}
} // namespace Talvesk::Test
