#pragma once
// Files holding user data are never left half-written: the bytes go to a uniquely named
// temporary file in the target's folder, are flushed, optionally read back, and only then
// renamed over the target. On any failure the temporary file is removed and the old target stays.
#include <filesystem>
#include <functional>
#include <string_view>

namespace Talvesk::Files
{
enum class ReplaceResult
{
    eReplaced,
    eWriteFailed,   // the temporary file could not be created or written
    eCheckRefused,  // the read-back check said no
    eRenameFailed,
};

// A name in inTarget's folder that no user file has ("." + name + ".kvtmp" + a unique number).
std::filesystem::path TemporaryPathFor(const std::filesystem::path& inTarget);

// inCheck, when given, reads the temporary file back before it replaces the target.
ReplaceResult ReplaceFile(const std::filesystem::path& inTarget, std::string_view inBytes,
                          const std::function<bool(const std::filesystem::path&)>& inCheck = {});
} // namespace Talvesk::Files
