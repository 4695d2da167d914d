/*
 * Decides which file a save may replace by looking at the path itself first and following it only
 * when it is a link. A link is resolved fully, then must pass the file type test and IsInside
 * before its target is returned.
 */
#include "basictools/files/WriteTarget.h"

#include <system_error>

namespace Talvesk::Files
{
namespace fs = std::filesystem;

namespace
{
// Whether inPath lies below inRoot; both already canonical.
bool IsInside(const fs::path& inPath, const fs::path& inRoot)
{
    auto root = inRoot.begin();
    auto path = inPath.begin();
    // Compares whole components, so /data2/x is not inside /data; the root itself does not count
    // as inside either.
    for (; root != inRoot.end(); ++root, ++path)
        if (path == inPath.end() || *path != *root)
            return false;
    return path != inPath.end();
}
} // namespace

std::optional<fs::path> ResolveWriteTarget(const fs::path& inPath, const fs::path& inDataRoot,
                                           std::string& outReason)
{
    std::error_code error;
    const fs::file_status own = fs::symlink_status(inPath, error);
    if (error || own.type() == fs::file_type::not_found)
        return inPath;
    if (own.type() == fs::file_type::regular)
        return inPath;
    if (own.type() != fs::file_type::symlink)
    {
        outReason = "not a regular file";
        return std::nullopt;
    }
    const fs::path target = fs::canonical(inPath, error);
    if (error)
    {
        outReason = "a link whose target is missing";
        return std::nullopt;
    }
    if (!fs::is_regular_file(fs::status(target, error)))
    {
        outReason = "a link to something else than a regular file";
        return std::nullopt;
    }
    // The root is resolved too: if it is itself reached through a link, the resolved target would
    // not start with its unresolved spelling.
    const fs::path root = fs::canonical(inDataRoot, error);
    if (error || !IsInside(target, root))
    {
        outReason = "a link to a file outside the data folder";
        return std::nullopt;
    }
    return target;
}
} // namespace Talvesk::Files
