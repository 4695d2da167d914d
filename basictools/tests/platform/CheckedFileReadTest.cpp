#include "basictools/platform/CheckedFileRead.h"

#include "testsupport/src/SpecialFiles.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace Talvesk::Platform
{
namespace
{
using ::Talvesk::Test::FileKind;

TEST(CheckedFileReadTest, EveryKindOfFileAnswersAtOnce)
{
    struct Case
    {
        FileKind mKind;
        FileReadStatus mWhole; // with a 1 MiB bound
        FileReadStatus mStart; // the first 16 bytes
        std::string mBytes;    // what the whole read gives
    };
    const Case cases[] = {
        {FileKind::eRegular, FileReadStatus::eRead, FileReadStatus::eRead, "<rootnode/>"},
        {FileKind::eEmpty, FileReadStatus::eRead, FileReadStatus::eRead, ""},
        {FileKind::eGarbage, FileReadStatus::eRead, FileReadStatus::eRead,
         ::Talvesk::Test::GarbageBytes()},
        {FileKind::eHuge, FileReadStatus::eTooLarge, FileReadStatus::eRead, ""},
        {FileKind::eDirectory, FileReadStatus::eNotRegular, FileReadStatus::eNotRegular, ""},
        {FileKind::eFifo, FileReadStatus::eNotRegular, FileReadStatus::eNotRegular, ""},
        {FileKind::eLinkToZero, FileReadStatus::eNotRegular, FileReadStatus::eNotRegular, ""},
        {FileKind::eDanglingLink, FileReadStatus::eMissing, FileReadStatus::eMissing, ""},
        {FileKind::eUnreadable, FileReadStatus::eUnreadable, FileReadStatus::eUnreadable, ""},
    };
    const ::Talvesk::Test::TempDir dir("kv-checked-read");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::Talvesk::Test::FileKindName(c.mKind));
        if (c.mKind == FileKind::eUnreadable && ::Talvesk::Test::ReadsEveryFile())
        {
            std::cout << "[ SKIPPED  ] unreadable file: running as root, every file is readable\n";
            continue;
        }
        const std::string path = (dir.Path() / ::Talvesk::Test::FileKindName(c.mKind)).string();
        ::Talvesk::Test::MakeFileOfKind(path, c.mKind, "<rootnode/>");
        std::string bytes = "left over";
        EXPECT_EQ(ReadRegularFile(path, size_t{1} << 20, bytes), c.mWhole);
        EXPECT_EQ(bytes, c.mBytes);
        std::string start = "left over";
        EXPECT_EQ(ReadRegularFileStart(path, 16, start), c.mStart);
        // The sparse file reads as zeros.
        EXPECT_EQ(start,
                  c.mKind == FileKind::eHuge ? std::string(16, '\0') : c.mBytes.substr(0, 16));
        EXPECT_EQ(IsReadableRegularFile(path),
                  c.mWhole == FileReadStatus::eRead || c.mWhole == FileReadStatus::eTooLarge);
    }
    std::string bytes;
    EXPECT_EQ(ReadRegularFile((dir.Path() / "none").string(), 100, bytes),
              FileReadStatus::eMissing);
    EXPECT_EQ(ReadRegularFile("", 100, bytes), FileReadStatus::eMissing);
}

TEST(CheckedFileReadTest, TheBoundIsTheLargestSizeRead)
{
    const ::Talvesk::Test::TempDir dir("kv-checked-read");
    const std::string path = dir.WriteFile("ten", "0123456789").string();
    std::string bytes;
    EXPECT_EQ(ReadRegularFile(path, 10, bytes), FileReadStatus::eRead);
    EXPECT_EQ(bytes, "0123456789");
    EXPECT_EQ(ReadRegularFile(path, 9, bytes), FileReadStatus::eTooLarge);
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(ReadRegularFileStart(path, 9, bytes), FileReadStatus::eRead);
    EXPECT_EQ(bytes, "012345678");
    EXPECT_EQ(ReadRegularFileStart(path, 11, bytes), FileReadStatus::eRead);
    EXPECT_EQ(bytes, "0123456789");
    // A link to a regular file reads that file.
    std::filesystem::create_symlink(path, dir.Path() / "link");
    EXPECT_EQ(ReadRegularFile((dir.Path() / "link").string(), 10, bytes), FileReadStatus::eRead);
    EXPECT_EQ(bytes, "0123456789");
    // The kernel's own files report no size: they read as empty, not without end.
    EXPECT_EQ(ReadRegularFile("/proc/self/status", 1 << 20, bytes), FileReadStatus::eRead);
    EXPECT_EQ(bytes, "");
}
} // namespace
} // namespace Talvesk::Platform
