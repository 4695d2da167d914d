/*
 * Checks stored path texts against a folder and makes and checks entry ids. ResolveStoredPath
 * resolves the joined path first and tests containment on the result, not on the text it was
 * given.
 */
#include "jucetalvesklib/src/Json/StoredPaths.h"

#include <algorithm>

#include "basictools/text/TextHelpers.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"

namespace Talvesk::JuceTalveskLib
{

bool ResolveStoredPath(const std::string& inComparableFolder, const std::string& inStored,
                       std::string& outFull, std::string& outStored)
{
    if (inStored.empty() || inComparableFolder.empty())
        return false;
    // Files written on Windows separate with "\": the same path here, and never a way out.
    std::string stored = inStored;
    std::replace(stored.begin(), stored.end(), '\\', '/');
    std::string full;
    std::string relative;
    // The slash is added only when missing: with folder "/db", both "a/b" and "/a/b" are resolved
    // as "/db/a/b".
    if (!ResolveComparablePath(inComparableFolder + (stored.front() == '/' ? "" : "/") + stored,
                               full) ||
        !IsInsideFolder(full, inComparableFolder))
        return false;
    PathBelowFolder(full, inComparableFolder, relative);
    // The outputs are written after every check has passed, so they keep their old content when
    // the result is false.
    outFull = full;
    outStored = relative;
    return true;
}

bool IsInsideFolder(const std::string& inComparablePath, const std::string& inComparableFolder)
{
    std::string relative;
    return PathBelowFolder(inComparablePath, inComparableFolder, relative) &&
           relative.size() >= 2 && !HasDotComponent(relative) &&
           inComparablePath.find('\\') == std::string::npos;
}

bool IsEntryUuid(std::string_view inText)
{
    if (inText.size() != 19)
        return false;
    for (size_t i = 0; i < inText.size(); ++i)
    {
        const char c = inText[i];
        // Four groups of four digits and three dashes make 19 characters; the dashes sit at
        // indexes 4, 9 and 14, where i % 5 is 4.
        if (i % 5 == 4)
        {
            if (c != '-')
                return false;
        }
        else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::string MakeEntryUuid()
{
    return GenerateIdFromPattern("%%%%-%%%%-%%%%-%%%%");
}
} // namespace Talvesk::JuceTalveskLib
