#include "jucetalvesklib/src/graphics/CaseChecker.h"

#include <boost/locale/conversion.hpp>
#include <boost/locale/generator.hpp>

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// The case folding brings ICU into the host process with the plug-in. ICU frees its process-wide
// caches only in its own clean-up, which nothing calls: unloaded with the plug-in, it would leak
// them on every unload. Once loaded it stays, as in a host that keeps its libraries.
[[maybe_unused]] const bool kIcuKept = []
{
    dl_iterate_phdr(
        [](dl_phdr_info* inInfo, size_t, void*)
        {
            if (inInfo->dlpi_name != nullptr && std::strstr(inInfo->dlpi_name, "/libicu") != nullptr)
                dlopen(inInfo->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
    return true;
}();

// Case folding of UTF-8 names, independent of the process's own locale.
bool EqualIgnoringCase(const std::string& inA, const std::string& inB)
{
    static const std::locale sLocale = boost::locale::generator()("en_US.UTF-8");
    return boost::locale::fold_case(inA, sLocale) == boost::locale::fold_case(inB, sLocale);
}
} // namespace

void CaseChecker::Check(const std::string& inPath)
{
    if (!mCaseCheck || mCheckedPaths.count(inPath) != 0)
        return;
    CheckPathCase(inPath);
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
        for (const auto& entry : fs::directory_iterator(reached, error))
            if (EqualIgnoringCase(entry.path().filename().string(), component))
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
