#pragma once
// The one form in which the preset database stores and compares preset file paths.
#include <filesystem>
#include <string>

namespace Talvesk::JuceTalveskLib
{
// Absolute (against the working directory) and canonical: with inResolve fully (links
// resolved; the path must exist, else the weak form is used), without it weakly (links of the
// existing part resolved, the rest normalised). Backslashes become "/" and a leading drive
// letter is upper case; nothing else changes case. On a file-system error the path is used as
// given, converted the same way.
std::string MakeComparablePath(const std::filesystem::path& inPath, bool inResolve);

// The part of inComparablePath below inComparableFolder, beginning with "/"; empty (and false)
// when the path does not lie inside the folder.
bool PathBelowFolder(const std::string& inComparablePath, const std::string& inComparableFolder,
                     std::string& outRelative);
} // namespace Talvesk::JuceTalveskLib
