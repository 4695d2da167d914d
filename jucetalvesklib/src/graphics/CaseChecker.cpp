/*
 * Walks a path from its root, one name at a time, and throws at the first name that cannot be
 * found as written. The error tells a name present in another letter case from one that is absent.
 * Check remembers the paths that passed, so each is walked once until the memory is cleared.
 */
#include "jucetalvesklib/src/graphics/CaseChecker.h"

#include <filesystem>
#include <system_error>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/CaseFolding.h"

namespace Talvesk::JuceTalveskLib
{
void CaseChecker::Check(const std::string& inPath)
{
    if (!mCaseCheck || mCheckedPaths.count(inPath) != 0)
        return;
    CheckPathCase(inPath);
    // Reached only if the walk did not throw, so a failing path is examined again on the next
    // call.
    mCheckedPaths.insert(inPath);
}

void CaseChecker::Reset()
{
    mCheckedPaths.clear();
}

void CaseChecker::SetCaseCheckEnabled(bool inOn)
{
    mCaseCheck = inOn;
    if (!inOn)
        mCheckedPaths.clear();
}

void CaseChecker::CheckPathCase(const std::string& inPath)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(inPath), error).lexically_normal();
    fs::path reached = absolute.root_path();
    for (const fs::path& part : absolute.relative_path())
    {
        const std::string component = part.string();
        // A trailing separator yields an empty last component, which names nothing to look up.
        if (component.empty())
            continue;
        const fs::path wanted = reached / part;
        // The exact name wins: a folder may hold names that differ only in case.
        if (fs::exists(wanted, error))
        {
            reached = wanted;
            continue;
        }
        fs::path found;
        // If the folder cannot be opened, the error code overload gives an empty range, and the
        // path is reported as not existing.
        for (const auto& entry : fs::directory_iterator(reached, error))
            if (EqualIgnoringCaseUtf8(entry.path().filename().string(), component))
            {
                found = entry.path();
                break;
            }
        if (found.empty())
            THROW_EXCEPTION("Internal error: path doesn't exist: " << wanted.generic_string());
        TLOG("gui", eLogError,
             "Path " << wanted.generic_string()
                     << " doesn't have the right case: expected " << found.generic_string());
        THROW_EXCEPTION("Path " << wanted.generic_string()
                                << " doesn't have the right case: expected "
                                << found.generic_string());
    }
}
} // namespace Talvesk::JuceTalveskLib
