/*
 * Checks how the on/off state file is read and overwritten when different kinds of filesystem
 * entry sit at its path. The table test puts one entry at a time into a fresh temporary folder,
 * reads it, tries to overwrite it with off and then looks at the disk. In that table a write
 * succeeds exactly where the read gave on or off, and the other entries must be left as they were.
 * The link test adds the data root, the write's third argument, as a boundary for where a link may
 * lead.
 */
#include "wrapperlib/src/VST3/AccessibilityStateFile.h"

#include "testsupport/src/SpecialFiles.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace Talvesk::WrapperLib
{
namespace
{
namespace fs = std::filesystem;
using ::Talvesk::Test::FileKind;

// Binary mode keeps line ends as they are on disk, so comparing with "0" also proves that the
// writer adds no newline.
std::string ReadText(const fs::path& inPath)
{
    std::ifstream stream(inPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

TEST(AccessibilityStateFile, EveryKindReadsAtOnceAndOnlyAMissingFileIsWritten)
{
    struct Case
    {
        FileKind mKind;
        AccessibilityFileState mRead;
        bool mWritten;
    };
    const Case cases[] = {
        {FileKind::eRegular, AccessibilityFileState::eOn, true},
        {FileKind::eEmpty, AccessibilityFileState::eOff, true},
        {FileKind::eGarbage, AccessibilityFileState::eOff, true},
        // Only the first line counts: the rest of a huge file is never read.
        {FileKind::eHuge, AccessibilityFileState::eOff, true},
        {FileKind::eDirectory, AccessibilityFileState::eUnusable, false},
        {FileKind::eFifo, AccessibilityFileState::eUnusable, false},
        {FileKind::eLinkToZero, AccessibilityFileState::eUnusable, false},
        {FileKind::eDanglingLink, AccessibilityFileState::eUnusable, false},
        {FileKind::eUnreadable, AccessibilityFileState::eUnusable, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::Talvesk::Test::FileKindName(c.mKind));
        // Permission bits do not stop root from reading, so the expected eUnusable could not come
        // about.
        if (c.mKind == FileKind::eUnreadable && ::Talvesk::Test::ReadsEveryFile())
        {
            std::cout << "[ SKIPPED  ] unreadable file: running as root, every file is readable\n";
            continue;
        }
        const ::Talvesk::Test::TempDir dir("kv-accessibility");
        const fs::path root = dir.Path() / "Talvesk";
        const fs::path path = root / "AccessibilityState.txt";
        ::Talvesk::Test::MakeFileOfKind(path, c.mKind, "1\n");
        // The read comes first because a successful write replaces the content: the regular file
        // holds "1" and reads as eOn, then ends as "0".
        EXPECT_EQ(ReadAccessibilityStateFile(path.string()), c.mRead);
        // A write goes ahead only over a regular file that could be read.
        EXPECT_EQ(WriteAccessibilityStateFile(path.string(), false, root.string()), c.mWritten);
        if (c.mWritten)
            EXPECT_EQ(ReadText(path), "0");
        else
        {
            std::string what;
            EXPECT_TRUE(::Talvesk::Test::StillHolds(path, c.mKind, what)) << what;
        }
    }

    const ::Talvesk::Test::TempDir dir("kv-accessibility");
    const fs::path root = dir.Path() / "Talvesk";
    const fs::path path = root / "AccessibilityState.txt";
    // Nothing has been created below the temporary folder yet, so the later write has to cope with
    // a missing Talvesk folder too.
    EXPECT_EQ(ReadAccessibilityStateFile(path.string()), AccessibilityFileState::eMissing);
    EXPECT_EQ(ReadAccessibilityStateFile(""), AccessibilityFileState::eMissing);
    EXPECT_TRUE(WriteAccessibilityStateFile(path.string(), true, root.string()));
    EXPECT_EQ(ReadAccessibilityStateFile(path.string()), AccessibilityFileState::eOn);
    // "1" followed by more on the first line is not "1".
    std::ofstream(path) << "10\n1\n";
    EXPECT_EQ(ReadAccessibilityStateFile(path.string()), AccessibilityFileState::eOff);
}

// The user's link stays: the state goes through it to a regular file inside the data root, and
// nowhere else.
TEST(AccessibilityStateFile, WritesThroughALinkOnlyInsideTheDataRoot)
{
    const ::Talvesk::Test::TempDir outside("kv-accessibility-outside");
    const ::Talvesk::Test::TempDir dir("kv-accessibility");
    const fs::path root = dir.Path() / "Talvesk";
    const fs::path path = root / "AccessibilityState.txt";
    const fs::path inside = root / "shared" / "state.txt";
    fs::create_directories(inside.parent_path());
    std::ofstream(inside) << "1";
    fs::create_symlink(inside, path);
    EXPECT_EQ(ReadAccessibilityStateFile(path.string()), AccessibilityFileState::eOn);
    EXPECT_TRUE(WriteAccessibilityStateFile(path.string(), false, root.string()));
    // is_symlink does not follow the link, so this fails if the write put a regular file in its
    // place.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(ReadText(inside), "0");

    const fs::path foreign = outside.Path() / "state.txt";
    std::ofstream(foreign) << "1";
    // Removes the link itself, not the file it points to.
    fs::remove(path);
    fs::create_symlink(foreign, path);
    EXPECT_EQ(ReadAccessibilityStateFile(path.string()), AccessibilityFileState::eOn);
    // Reading through a link that leaves the root works, as the line above shows, but writing is
    // refused, and both link and target stay unchanged.
    EXPECT_FALSE(WriteAccessibilityStateFile(path.string(), false, root.string()));
    EXPECT_EQ(fs::read_symlink(path), foreign);
    EXPECT_EQ(ReadText(foreign), "1");
}
} // namespace
} // namespace Talvesk::WrapperLib
