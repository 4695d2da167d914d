/*
 * Holds the disk and path rules behind the browser: listing folders, stepping through files,
 * finding a file by name, choosing a save target and deciding what may be deleted. The functions
 * keep no state and work on the declared folders passed in. Containment checks compare paths only
 * after Normalised has made them absolute and resolved links, so different spellings of one place
 * agree. Filesystem calls that can fail mostly use error codes, and results come back as empty
 * optionals, false or a problem text.
 */
#include "jucetalvesklib/src/widgets/files/MiniFileBrowserFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "basictools/strings/PathUtils.h"
#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib::BrowserFiles
{
namespace fs = std::filesystem;

namespace
{
// Forward slashes on every platform, so paths built here can be compared as plain strings.
std::string Generic(const fs::path& inPath)
{
    return inPath.generic_string();
}

std::string Stem(const std::string& inPath)
{
    return RemoveExtension(GetFileName(inPath));
}

// Absolute and normalised, links resolved as far as the path exists.
fs::path Normalised(const fs::path& inPath)
{
    std::error_code error;
    fs::path absolute = fs::absolute(inPath, error);
    if (error)
        absolute = inPath;
    // The weak form accepts a path whose last parts do not exist yet, such as a new save target.
    // It also resets the error code, so the test below concerns this call alone.
    fs::path resolved = fs::weakly_canonical(absolute, error);
    return (error ? absolute.lexically_normal() : resolved.lexically_normal());
}

// Compares whole path parts: "a/../b" is caught, while a name such as "a..b" passes.
bool HasParentStep(const std::string& inText)
{
    const fs::path path(ToNativeSeparators(inText));
    return std::any_of(path.begin(), path.end(),
                       [](const fs::path& inPart) { return inPart == ".."; });
}
} // namespace

// The result starts at the last dot of the file name: "Lead.OLD.Wav" gives ".wav", a name without
// a dot gives an empty string, and dots in folder names do not count.
std::string LowerExtension(const std::string& inName)
{
    const std::string name = GetFileName(inName);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string extension = name.substr(dot);
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char inChar) { return static_cast<char>(std::tolower(inChar)); });
    return extension;
}

// The wanted extensions must be lower case with their dot, and an empty list accepts every regular
// file. The problem text is written only on failure, so pass in an empty string to tell the cases
// apart.
std::vector<std::string> ListFolder(const Folder& inFolder,
                                    const std::vector<std::string>& inExtensions, bool inCreate,
                                    std::string& outProblem)
{
    std::vector<std::string> files;
    const fs::path folder(inFolder.mPath);
    std::error_code error;
    if (!fs::exists(folder, error))
    {
        if (!inCreate)
        {
            outProblem = "missing folder " + inFolder.mPath;
            return files;
        }
        fs::create_directories(folder, error);
        if (error)
        {
            outProblem = "could not create " + inFolder.mPath + ": " + error.message();
            return files;
        }
    }
    if (!fs::is_directory(folder, error))
    {
        outProblem = "not a folder " + inFolder.mPath;
        return files;
    }
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        // A separate error code, so that one entry whose type can't be read is skipped without
        // ending the loop.
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        const std::string path = Generic(it->path());
        if (!inExtensions.empty() &&
            std::find(inExtensions.begin(), inExtensions.end(), LowerExtension(path)) ==
                inExtensions.end())
            continue;
        files.push_back(path);
    }
    if (error)
        outProblem = "could not list " + inFolder.mPath + ": " + error.message();
    // Files with the exact stem "Default" lead, the rest follow by case-sensitive path order:
    // "p/A.x", "p/Default.x" becomes "p/Default.x", "p/A.x". After a listing error, the files
    // found so far are still sorted and returned.
    std::sort(files.begin(), files.end(),
              [](const std::string& inA, const std::string& inB)
              {
                  const bool aDefault = Stem(inA) == "Default";
                  const bool bDefault = Stem(inB) == "Default";
                  if (aDefault != bDefault)
                      return aDefault;
                  return inA < inB;
              });
    return files;
}

// Never creates a folder, and one that can't be listed adds no files or only those read before the
// error. The set drops duplicates and orders by full path, so the "Default" first order is lost.
std::set<std::string> KnownFiles(const std::vector<Folder>& inFolders,
                                 const std::vector<std::string>& inExtensions)
{
    std::set<std::string> known;
    for (const Folder& folder : inFolders)
    {
        std::string problem;
        for (std::string& file : ListFolder(folder, inExtensions, false, problem))
            known.insert(std::move(file));
    }
    return known;
}

// Wraps at both ends: with a, b and c, next after c is a and previous before a is c. An unknown
// current file starts at the first or last entry. Fewer than two files give no step.
std::optional<std::string> StepFile(const std::set<std::string>& inKnown,
                                    const std::string& inCurrent, bool inNext)
{
    if (inKnown.size() < 2)
        return std::nullopt;
    const auto found = inKnown.find(inCurrent);
    if (inNext)
    {
        if (found == inKnown.end())
            return *inKnown.begin();
        const auto next = std::next(found);
        return next == inKnown.end() ? *inKnown.begin() : *next;
    }
    if (found == inKnown.end() || found == inKnown.begin())
        return *inKnown.rbegin();
    return *std::prev(found);
}

std::optional<std::string> FindByName(const std::vector<Folder>& inFolders,
                                      const std::string& inName)
{
    if (!IsSingleFileNameComponent(inName) || IsAbsolutePath(inName))
        return std::nullopt;
    for (const Folder& folder : inFolders)
    {
        const fs::path candidate = fs::path(folder.mPath) / inName;
        std::error_code error;
        // The first declared folder with a match wins. IsInside resolves links, so a link whose
        // target lies outside the folder is passed over.
        if (fs::is_regular_file(candidate, error) && IsInside(folder.mPath, Generic(candidate)))
            return Generic(candidate);
    }
    return std::nullopt;
}

std::optional<std::string> SaveAsFolder(const std::vector<Folder>& inFolders)
{
    // Searches backwards, so the last writable folder is taken: writable A, writable B, read-only
    // C gives B.
    for (auto it = inFolders.rbegin(); it != inFolders.rend(); ++it)
        if (!it->mReadOnly)
            return it->mPath;
    return std::nullopt;
}

bool IsValidSaveAsName(const std::string& inName)
{
    // The limit counts the bare name, since SaveAsPath appends the extension later.
    if (inName.empty() || inName.size() > kMaxSaveAsNameLength)
        return false;
    if (inName.find_first_not_of(kSaveAsCharacters) != std::string::npos)
        return false;
    return ValidateName(inName) == 0 && inName != "..";
}

std::optional<std::string> SaveAsPath(const std::string& inFolder, const std::string& inName,
                                      const std::string& inExtension)
{
    if (!IsValidSaveAsName(inName) || inFolder.empty())
        return std::nullopt;
    return Generic(fs::path(inFolder) / (inName + inExtension));
}

SaveAsDecision DecideSaveAs(const std::vector<Folder>& inFolders, const std::string& inName,
                            const std::string& inExtension, bool inCanAsk)
{
    SaveAsDecision decision;
    const std::optional<std::string> folder = SaveAsFolder(inFolders);
    if (!folder)
        return decision;
    const std::optional<std::string> path = SaveAsPath(*folder, inName, inExtension);
    if (!path)
        return decision;
    decision.mPath = *path;
    std::error_code error;
    // symlink_status looks at the link itself, so a link with a missing target still counts as a
    // taken name.
    const bool taken = fs::exists(fs::symlink_status(*path, error));
    // When the caller can't ask, a taken name still yields kSave.
    decision.mAction = taken && inCanAsk ? SaveAsAction::kAskOverwrite : SaveAsAction::kSave;
    return decision;
}

namespace
{
// The declared folder that holds inPath directly, or null.
const Folder* HoldingFolder(const std::vector<Folder>& inFolders, const std::string& inPath,
                            bool inWritableOnly)
{
    if (inPath.empty())
        return nullptr;
    // Only the direct parent counts: "/p/sub/x" is not held by "/p".
    const fs::path parent = Normalised(fs::path(inPath)).parent_path();
    for (const Folder& folder : inFolders)
    {
        if (inWritableOnly && folder.mReadOnly)
            continue;
        std::error_code error;
        const fs::path declared = Normalised(fs::path(folder.mPath));
        // The equivalent call catches one directory reached under two spellings that differ as
        // text; on error it returns false.
        if (declared == parent || fs::equivalent(declared, parent, error))
            return &folder;
    }
    return nullptr;
}
} // namespace

bool IsInDeclaredFolder(const std::vector<Folder>& inFolders, const std::string& inPath)
{
    return HoldingFolder(inFolders, inPath, false) != nullptr;
}

bool CanDelete(const std::vector<Folder>& inFolders, const std::string& inCurrentFile)
{
    return HoldingFolder(inFolders, inCurrentFile, true) != nullptr;
}

bool IsInside(const std::string& inFolder, const std::string& inPath)
{
    if (inFolder.empty())
        return false;
    const fs::path folder = Normalised(fs::path(inFolder));
    const fs::path path = Normalised(fs::path(inPath));
    // Works by path parts, not by prefix: "/p2/a" against "/p" gives "../p2/a" and fails. The
    // folder itself gives "." and fails too, while files at any depth pass.
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

std::optional<std::string> ResolveBelowRoot(const std::string& inRoot,
                                            const std::string& inRelative)
{
    // A parent step is refused even where it would cancel out, as in "a/../b". IsInside below then
    // catches links that lead out of the root.
    if (inRoot.empty() || inRelative.empty() || IsAbsolutePath(inRelative) ||
        HasParentStep(inRelative))
        return std::nullopt;
    const fs::path joined =
        (fs::path(inRoot) / fs::path(ToNativeSeparators(inRelative))).lexically_normal();
    if (!IsInside(inRoot, Generic(joined)))
        return std::nullopt;
    return Generic(joined);
}

bool RemoveFile(const std::string& inPath, std::string& outProblem)
{
    std::error_code error;
    // A folder is never removed from here; a link goes, its target stays.
    if (fs::is_directory(fs::symlink_status(inPath, error)))
    {
        outProblem = "is a folder";
        return false;
    }
    const bool removed = fs::remove(inPath, error);
    // remove returns false without an error when nothing was there, hence the two texts.
    if (!removed)
        outProblem = error ? error.message() : "no such file";
    return removed;
}
} // namespace Talvesk::JuceTalveskLib::BrowserFiles
