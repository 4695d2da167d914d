/*
 * Writes the new bytes to a sibling file, closes it, lets the optional check open it by path, then
 * renames it over the target. TemporaryPathFor supplies the name, and RemoveQuietly clears up on
 * the failure exits after the open, also when the check throws.
 */
#include "basictools/files/ReplaceFile.h"

#include "basictools/platform/Platform.h"

#include <atomic>
#include <cstdint>
#include <fstream>
#include <string>

namespace Talvesk::Files
{
namespace fs = std::filesystem;

namespace
{
void RemoveQuietly(const fs::path& inPath)
{
    std::error_code ignored;
    fs::remove(inPath, ignored);
}
} // namespace

fs::path TemporaryPathFor(const fs::path& inTarget)
{
    static std::atomic<uint64_t> sCounter{0};
    // The counter lands in the top 16 bits, so calls that read the same clock value still differ:
    // the second call flips bit 48.
    const uint64_t unique = Platform::MonotonicNanoseconds() ^ (sCounter.fetch_add(1) << 48);
    return inTarget.parent_path() /
           ("." + inTarget.filename().string() + ".kvtmp" + std::to_string(unique));
}

ReplaceResult ReplaceFile(const fs::path& inTarget, std::string_view inBytes,
                          const std::function<bool(const fs::path&)>& inCheck)
{
    const fs::path temporary = TemporaryPathFor(inTarget);
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        if (!stream.is_open())
            return ReplaceResult::eWriteFailed;
        stream.write(inBytes.data(), static_cast<std::streamsize>(inBytes.size()));
        // Buffered bytes may fail only here, so the stream is tested after the flush; the
        // destructor would hide the error.
        stream.flush();
        if (!stream)
        {
            stream.close();
            RemoveQuietly(temporary);
            return ReplaceResult::eWriteFailed;
        }
    }
    try
    {
        if (inCheck && !inCheck(temporary))
        {
            RemoveQuietly(temporary);
            return ReplaceResult::eCheckRefused;
        }
    }
    catch (...)
    {
        RemoveQuietly(temporary);
        throw;
    }
    std::error_code error;
    fs::rename(temporary, inTarget, error);
    if (error)
    {
        RemoveQuietly(temporary);
        return ReplaceResult::eRenameFailed;
    }
    return ReplaceResult::eReplaced;
}
} // namespace Talvesk::Files
