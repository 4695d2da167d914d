/*
 * Brings file paths into one comparable text form and decides from that text whether a path lies
 * in the preset folders. MakeComparablePath always yields some text, while ResolveComparablePath
 * refuses what it cannot resolve. ResolvePresetPath builds on the strict one and then applies
 * IsInPresetFolders, which compares text only and so needs both path and root in comparable form.
 * FindSameFileBelowRoot uses the end of a path from elsewhere to look for the same file below the
 * root.
 */
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;

// The separators are unified first because the later steps look for '/' only: "c:\Sets\Bank\"
// becomes "C:/Sets/Bank". The size test in the loop keeps "/" itself from becoming empty.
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

// Does not report failure: when the file system cannot answer, the given path comes back with only
// its text normalised, possibly still relative.
std::string MakeComparablePath(const fs::path& inPath, bool inResolve)
{
    std::error_code error;
    fs::path absolute = fs::absolute(inPath, error);
    if (error)
        return Normalised(inPath.generic_string());
    fs::path result;
    if (inResolve)
    {
        // canonical needs the whole path to exist; weakly_canonical resolves the part that exists
        // and tidies the rest as text.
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

// outResolved is filled only on success and is empty after each refusal.
bool ResolveComparablePath(const fs::path& inPath, std::string& outResolved)
{
    outResolved.clear();
    if (inPath.empty())
        return false;
    std::error_code error;
    const fs::path absolute = fs::absolute(inPath, error);
    if (error)
        return false;
    fs::path resolved = fs::canonical(absolute, error);
    if (error)
    {
        // Only a missing file (or folders) at the end: the folder that exists is resolved and
        // the missing names follow it as they are.
        if (error != std::errc::no_such_file_or_directory)
            return false;
        std::vector<fs::path> missing;
        fs::path existing = absolute;
        // Climbs from the full path to the nearest entry that exists. For "/p/A/x" with only "/p"
        // present, it collects "x", then "A", and stops at "/p".
        for (;;)
        {
            error.clear();
            // Asks about the entry itself and does not follow it, so a link whose target is gone
            // ends the climb here and then fails in canonical.
            const fs::file_status status = fs::symlink_status(existing, error);
            if (error && error != std::errc::no_such_file_or_directory)
                return false;
            if (fs::exists(status))
                break;
            const fs::path name = existing.filename();
            // An empty or dot name cannot be put back as a plain file name, and without a relative
            // part there is no parent left to climb to.
            if (name.empty() || name == "." || name == ".." || !existing.has_relative_path())
                return false;
            missing.push_back(name);
            existing = existing.parent_path();
        }
        // A link to nothing does not name the file it would create.
        error.clear();
        resolved = fs::canonical(existing, error);
        if (error || missing.empty())
            return false;
        // The names were collected from the end of the path, so they are appended in reverse.
        for (auto name = missing.rbegin(); name != missing.rend(); ++name)
            resolved /= *name;
    }
    std::string text = Normalised(resolved.generic_string());
    if (HasDotComponent(text))
        return false;
    outResolved = std::move(text);
    return true;
}

// Compares whole components, so "/a/.." matches while "/a/..b" does not. It splits at '/' only; a
// path with backslashes has to be converted before.
bool HasDotComponent(std::string_view inPath)
{
    size_t start = 0;
    while (start <= inPath.size())
    {
        const size_t end = std::min(inPath.find('/', start), inPath.size());
        const std::string_view part = inPath.substr(start, end - start);
        if (part == "." || part == "..")
            return true;
        start = end + 1;
    }
    return false;
}

// outRelative keeps its leading slash: "/p/Sets/A/x" below "/p/Sets" gives "/A/x". The separator
// test after the prefix rejects "/p/SetsOld/x", and the folder itself does not count as below. For
// the root "/" the prefix is 0, so that its only slash serves as the separator.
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

bool ResolvePresetPath(const std::string& inPath, const std::string& inComparableRoot,
                       std::string& outResolved)
{
    outResolved.clear();
    // Stored paths are absolute; a relative one would mean the working directory.
    if (inPath.empty() || inComparableRoot.empty() || (inPath[0] != '/' && inPath[0] != '\\'))
        return false;
    std::string text = inPath;
    std::replace(text.begin(), text.end(), '\\', '/');
    std::string resolved;
    // The folder test runs on the resolved text, so a link is judged by where it leads and not by
    // where it stands.
    if (!ResolveComparablePath(text, resolved) || !IsInPresetFolders(resolved, inComparableRoot))
        return false;
    outResolved = std::move(resolved);
    return true;
}

bool IsInPresetFolders(const std::string& inComparablePath, const std::string& inComparableRoot)
{
    std::string relative;
    if (HasDotComponent(inComparablePath) || inComparablePath.find('\\') != std::string::npos ||
        !PathBelowFolder(inComparablePath, inComparableRoot, relative))
        return false;
    // Position 0 is the leading slash, so this finds the end of the first folder name. "/A/x"
    // passes, whereas "/x" and "/A/" have nothing inside a folder and are refused.
    const size_t second = relative.find('/', 1);
    if (second == std::string::npos || second + 1 >= relative.size())
        return false;
    const std::string_view first(relative.data() + 1, second - 1);
    return first != "Shared" && first != "tmp";
}

bool FindSameFileBelowRoot(const std::string& inPath, const std::string& inComparableRoot,
                           std::string& outResolved)
{
    outResolved.clear();
    // The parts are views into text, which must not change or go away while they are used.
    std::vector<std::string_view> parts;
    std::string text = inPath;
    std::replace(text.begin(), text.end(), '\\', '/');
    for (size_t start = 0; start < text.size();)
    {
        const size_t end = std::min(text.find('/', start), text.size());
        if (end > start)
            parts.emplace_back(text.data() + start, end - start);
        start = end + 1;
    }
    // The last six components are tried if the second of them is "Playlists", the last four if
    // their second is not. So "/old/Sets/A/B/C/x" is looked for as "/A/B/C/x" below the root.
    for (const size_t count : {size_t{6}, size_t{4}})
    {
        if (parts.size() < count)
            continue;
        const auto first = parts.end() - static_cast<std::ptrdiff_t>(count);
        if ((first[1] == "Playlists") != (count == 6) ||
            std::any_of(first, parts.end(),
                        [](std::string_view inPart) { return inPart == "." || inPart == ".."; }))
            continue;
        std::string candidate = inComparableRoot;
        for (auto part = first; part != parts.end(); ++part)
            (candidate += '/') += *part;
        std::error_code error;
        // Requires an existing regular file, as ResolvePresetPath alone also accepts missing ones.
        if (fs::is_regular_file(candidate, error) &&
            ResolvePresetPath(candidate, inComparableRoot, outResolved))
            return true;
    }
    return false;
}
} // namespace Talvesk::JuceTalveskLib
