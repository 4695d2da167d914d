#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;

std::string Normalised(std::string inText)
{
    std::replace(inText.begin(), inText.end(), '\\', '/');
    if (inText.size() >= 3 && std::isalpha(static_cast<unsigned char>(inText[0])) &&
        inText[1] == ':' && inText[2] == '/')
        inText[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(inText[0])));
    // A folder's trailing separator is not part of its name.
    while (inText.size() > 1 && inText.back() == '/')
        inText.pop_back();
    return inText;
}
} // namespace

std::string MakeComparablePath(const fs::path& inPath, bool inResolve)
{
    std::error_code error;
    fs::path absolute = fs::absolute(inPath, error);
    if (error)
        return Normalised(inPath.generic_string());
    fs::path result;
    if (inResolve)
    {
        result = fs::canonical(absolute, error);
        if (error)
        {
            error.clear();
            result = fs::weakly_canonical(absolute, error);
        }
    }
    else
        result = fs::weakly_canonical(absolute, error);
    if (error)
        return Normalised(inPath.generic_string());
    return Normalised(result.generic_string());
}

bool PathBelowFolder(const std::string& inComparablePath, const std::string& inComparableFolder,
                     std::string& outRelative)
{
    outRelative.clear();
    const bool isRoot = inComparableFolder == "/";
    const size_t prefix = isRoot ? 0 : inComparableFolder.size();
    if (inComparableFolder.empty() || inComparablePath.size() <= prefix + (isRoot ? 1 : 0) ||
        inComparablePath.compare(0, prefix, inComparableFolder) != 0 ||
        inComparablePath[prefix] != '/')
        return false;
    outRelative = inComparablePath.substr(prefix);
    return true;
}
} // namespace Talvesk::JuceTalveskLib
