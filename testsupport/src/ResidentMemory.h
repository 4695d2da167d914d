#pragma once
// The resident size of this process, for checks that compare rounds of work: a figure that
// stays flat means nothing accumulates per round.
#include <fstream>
#include <string>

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
} // namespace Talvesk::Test
