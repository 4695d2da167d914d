/*
 * Compares the owner of a link's target, not of the link, with root and the effective user; failed
 * stat gives false.
 */
#include "basictools/platform/FileOwnership.h"

#include <sys/stat.h>
#include <unistd.h>

namespace Talvesk::Platform
{
bool IsRegularFileOwnedByUserOrRoot(const std::string& inPath)
{
    struct stat status = {};
    if (inPath.empty() || ::stat(inPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    return status.st_uid == 0 || status.st_uid == ::geteuid();
}
} // namespace Talvesk::Platform
