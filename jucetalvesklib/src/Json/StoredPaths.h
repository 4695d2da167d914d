#pragma once
// Paths the tag and playlist files keep: below the preset database's folder, beginning with "/".
// What a file or an archive holds is never trusted as a path: it is normalised against the
// folder first and refused when it leaves it.
#include <string>
#include <string_view>

namespace Talvesk::JuceTalveskLib
{
// The resolved full path of inStored below inComparableFolder (the database folder in
// comparable form) and the stored form of that path; false when inStored is empty, cannot be
// resolved or does not lie inside the folder once resolved.
bool ResolveStoredPath(const std::string& inComparableFolder, const std::string& inStored,
                       std::string& outFull, std::string& outStored);

// inPath (resolved, ResolveComparablePath's form) lies strictly inside inComparableFolder.
bool IsInsideFolder(const std::string& inComparablePath, const std::string& inComparableFolder);

// The uuid of a playlist entry: "xxxx-xxxx-xxxx-xxxx" of lower-case hexadecimal digits.
bool IsEntryUuid(std::string_view inText);
// A fresh entry uuid.
std::string MakeEntryUuid();
} // namespace Talvesk::JuceTalveskLib
