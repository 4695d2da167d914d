#pragma once
// Where a save of a user file goes when the user put something else than a plain file at its
// path. A link is the user's choice: the save goes through it to its target when that target is
// a regular file inside the data root, so the link stays; any other link, and a folder, FIFO or
// device at the path, is left alone and the save is skipped.
#include <filesystem>
#include <optional>
#include <string>

namespace Talvesk::Files
{
// The file to replace for a save of inPath (inPath itself when it is missing or a regular
// file); nothing when the save must be skipped, with the reason in outReason.
std::optional<std::filesystem::path> ResolveWriteTarget(const std::filesystem::path& inPath,
                                                        const std::filesystem::path& inDataRoot,
                                                        std::string& outReason);
} // namespace Talvesk::Files
