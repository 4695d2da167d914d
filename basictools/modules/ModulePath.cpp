/*
 * Asks the platform layer which file holds the address of a constant compiled into this binary,
 * and falls back to the host executable when the answer is empty.
 */
#include "basictools/modules/ModulePath.h"

#include "basictools/platform/Platform.h"

#include <cstdio>

namespace Talvesk
{
namespace
{
// Lives in the same binary as every caller of GetModulePath.
const char sModuleAnchor = 0;
} // namespace

std::string GetModulePath()
{
    std::string path = Platform::GetModulePathOf(&sModuleAnchor);
    if (path.empty())
    {
        std::fputs("GetModulePath: no mapped file holds this module, using the executable\n",
                   stderr);
        // The fallback can come back empty as well, and that second failure is not logged here, so
        // callers must still check for an empty path.
        path = Platform::GetHostExecutablePath();
    }
    return path;
}

std::string GetHostFullPath()
{
    std::string path = Platform::GetHostExecutablePath();
    if (path.empty())
        std::fputs("GetHostFullPath failed\n", stderr);
    return path;
}
} // namespace Talvesk
