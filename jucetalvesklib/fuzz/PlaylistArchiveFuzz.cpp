// Extracts arbitrary bytes as a playlist archive. Whatever the archive holds, nothing is written
// outside the scratch folder, no link is created, and the entries a read reports are relative
// names without a ".." step.
#include "jucetalvesklib/src/UserPresets/PlaylistArchive.h"
#include "testsupport/fuzz/FuzzWorkFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using namespace Talvesk::JuceTalveskLib::UserPresets;

namespace
{
// Small bounds, so that an expansion stops early.
ArchiveLimits Limits()
{
    ArchiveLimits limits;
    limits.mMaxArchiveBytes = 1 << 20;
    limits.mMaxTotalBytes = 4 << 20;
    limits.mMaxEntryBytes = 1 << 20;
    limits.mMaxEntries = 200;
    return limits;
}

// Compares whole steps between slashes: "a/../b" is caught while "a..b/c" passes. An empty name
// gives false, so the caller tests for that separately.
bool HasParentStep(const std::string& inName)
{
    std::istringstream steps(inName);
    for (std::string step; std::getline(steps, step, '/');)
        if (step == "..")
            return true;
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const kv::fuzz::WorkFolderHolder sFolder("kv-playlist-archive-fuzz-");
    const fs::path archive = sFolder.Path() / "input.tplst";
    const fs::path root = sFolder.Path() / "root";
    // Two levels below root, so that an entry climbing out by one or two ".." steps still lands
    // where the walk below finds it. The archive itself lies outside root and survives the
    // clearing.
    const fs::path scratch = root / "tmp" / "scratch";
    {
        std::ofstream stream(archive, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::error_code ignored;
    // Files left by the previous input would otherwise be blamed on this one.
    fs::remove_all(root, ignored);
    fs::create_directories(scratch);

    std::string top;
    std::string error;
    // A refusal is a valid outcome, so the result is not tested; whatever reached the disk before
    // it is still checked.
    ExtractArchive(archive.string(), scratch.string(), top, error, Limits());
    // The closing slash keeps a sibling such as "scratch2" from passing as a path inside scratch.
    // The two folders made above lack that prefix and are exempted by name.
    const std::string inside = scratch.string() + "/";
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        if (entry.is_symlink())
            std::abort();
        const std::string path = entry.path().string();
        if (path != (root / "tmp").string() && path != scratch.string() &&
            path.compare(0, inside.size(), inside) != 0)
            std::abort();
    }
    // Checks the names as the reader reports them, whether or not the extraction above succeeded.
    ReadArchive(
        archive.string(),
        [](const std::string& inName, bool, std::istream&)
        {
            if (inName.empty() || inName.front() == '/' || HasParentStep(inName))
                std::abort();
        },
        error, Limits());
    return 0;
}
