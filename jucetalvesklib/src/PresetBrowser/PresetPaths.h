#pragma once
// The one form in which the preset database stores and compares preset file paths.
#include <filesystem>
#include <string>
#include <string_view>

namespace Talvesk::JuceTalveskLib
{
// Absolute (against the working directory) and canonical: with inResolve fully (links
// resolved; the path must exist, else the weak form is used), without it weakly (links of the
// existing part resolved, the rest normalised). Backslashes become "/" and a leading drive
// letter is upper case; nothing else changes case. On a file-system error the path is used as
// given, converted the same way.
std::string MakeComparablePath(const std::filesystem::path& inPath, bool inResolve);

// The comparable form of inPath as the file system resolves it, for every check of where a path
// leads: absolute against the working directory, every link followed, no "." or ".." left. A
// path that does not exist resolves through its existing folder, the rest being plain names
// (never "." or ".."). False, with outResolved empty, on any error of the resolution (a path
// longer than the system takes, a loop of links, a folder that cannot be read): a path that
// cannot be resolved lies nowhere, so no check ever looks at its text.
bool ResolveComparablePath(const std::filesystem::path& inPath, std::string& outResolved);

// Whether a "/"-separated path has a "." or ".." component.
bool HasDotComponent(std::string_view inPath);

// The part of inComparablePath below inComparableFolder, beginning with "/"; empty (and false)
// when the path does not lie inside the folder.
bool PathBelowFolder(const std::string& inComparablePath, const std::string& inComparableFolder,
                     std::string& outRelative);

// The one form in which a path that a database row or a tag or playlist file names is used:
// inPath resolved as the file system finds it (links followed, "." and ".." gone), when it is
// absolute and lies in a preset folder of the presets root inComparableRoot, that is below one
// of the root's folders other than "Shared" (tags) and "tmp" (so never the database or a file
// beside it). False, with outResolved empty, for any other path: nothing is read, written,
// renamed or deleted through it.
bool ResolvePresetPath(const std::string& inPath, const std::string& inComparableRoot,
                       std::string& outResolved);
// ResolvePresetPath's rule for a path already resolved (ResolveComparablePath's form): a text
// with a "." or ".." component or a backslash is none.
bool IsInPresetFolders(const std::string& inComparablePath, const std::string& inComparableRoot);

// The file below inComparableRoot that lies where inPath lies below the presets root it was
// stored for: its instrument folder and what follows, four names for a bank's preset
// ("Kelvane V/User/Bank/Name") or six for a playlist's copy ("Kelvane V/Playlists/List/Song/
// uuid/Name"). False when inPath has no such tail or no regular file is there; outResolved is
// the file's ResolvePresetPath form.
bool FindSameFileBelowRoot(const std::string& inPath, const std::string& inComparableRoot,
                           std::string& outResolved);
} // namespace Talvesk::JuceTalveskLib
