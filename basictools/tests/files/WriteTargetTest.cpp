/*
 * Checks where a write may go when something already stands at the wanted path. ResolveWriteTarget
 * takes that path and the data root, and answers the path to write to, or nothing together with a
 * reason. Each round rebuilds the tmp folder, puts one kind of entry there and compares the
 * answer. The files the links point to are made once and shared by all rounds.
 */
#include "basictools/files/WriteTarget.h"

#include "testsupport/src/SpecialFiles.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace Talvesk::Files
{
namespace
{
namespace fs = std::filesystem;

TEST(WriteTargetTest, LinksAreFollowedOnlyToRegularFilesInsideTheDataRoot)
{
    const ::Talvesk::Test::TempDir outside("kv-write-target-outside");
    const ::Talvesk::Test::TempDir dir("kv-write-target");
    const fs::path root = dir.Path() / "Talvesk";
    const fs::path kept = root / "Kelvane V" / "kept.xml";
    const fs::path foreign = outside.Path() / "foreign.xml";
    const fs::path beside = dir.Path() / "beside.xml"; // next to the root, not inside it
    fs::create_directories(kept.parent_path());
    std::ofstream(kept) << "mine";
    std::ofstream(foreign) << "theirs";
    std::ofstream(beside) << "near";

    struct Case
    {
        const char* mWhat;
        // Called with the wanted path to put the entry of this case there; for a missing file it
        // does nothing.
        std::function<void(const fs::path&)> mMake;
        std::optional<fs::path> mTarget; // empty: skipped
    };
    // Relative links start from tmp. So ../kept.xml is the file in Kelvane V, while
    // ../../../beside.xml climbs past the root Talvesk.
    const fs::path file = root / "Kelvane V" / "tmp" / "plugin.pref.xml";
    // fs::canonical fails on a path that does not exist, so kept has to be written before this
    // table is built. A followed link answers the resolved path, a plain or missing file the path
    // as given.
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, file},
        {"regular file", [](const fs::path& p) { std::ofstream(p) << "x"; }, file},
        {"link to a regular file inside", [&](const fs::path& p) { fs::create_symlink(kept, p); },
         fs::canonical(kept)},
        {"relative link inside", [](const fs::path& p) { fs::create_symlink("../kept.xml", p); },
         fs::canonical(kept)},
        {"link to a file outside", [&](const fs::path& p) { fs::create_symlink(foreign, p); },
         std::nullopt},
        {"link beside the root", [&](const fs::path& p) { fs::create_symlink(beside, p); },
         std::nullopt},
        {"link out through ..",
         [&](const fs::path& p) { fs::create_symlink("../../../beside.xml", p); }, std::nullopt},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         std::nullopt},
        {"dangling link", [&](const fs::path& p) { fs::create_symlink(root / "gone.xml", p); },
         std::nullopt},
        {"link to a folder inside",
         [&](const fs::path& p) { fs::create_symlink(kept.parent_path(), p); }, std::nullopt},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, std::nullopt},
        {"FIFO",
         [](const fs::path& p)
         { ::Talvesk::Test::MakeFileOfKind(p, ::Talvesk::Test::FileKind::eFifo, ""); },
         std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // Removing the folder removes a link itself, not the file it points to, so the shared
        // files last through the rounds.
        fs::remove_all(file.parent_path());
        fs::create_directories(file.parent_path());
        c.mMake(file);
        std::string reason;
        const std::optional<fs::path> target = ResolveWriteTarget(file, root, reason);
        EXPECT_EQ(target, c.mTarget);
        // The reason is filled exactly when no target is given.
        EXPECT_EQ(reason.empty(), c.mTarget.has_value()) << reason;
    }
    // Without a data root no link is followed.
    fs::remove_all(file.parent_path());
    fs::create_directories(file.parent_path());
    // The same link was accepted in the table above, so the refusal here comes from the empty root
    // alone.
    fs::create_symlink(kept, file);
    std::string reason;
    EXPECT_FALSE(ResolveWriteTarget(file, "", reason).has_value());
}
} // namespace
} // namespace Talvesk::Files
