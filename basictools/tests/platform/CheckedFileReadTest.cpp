/*
 * Checks that reading a file by path answers with a status instead of blocking or running on,
 * whatever lies at the path. The first test walks a table of file kinds: each row makes its file
 * in a temporary folder, then puts the one path through the whole read, the read of the start, the
 * status-only questions and a reader that stays open. The second test pins the byte arithmetic at
 * the bound and at the end of the file. Output strings start with old text in many checks, so a
 * call that fails without clearing them shows up.
 */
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
        bool mRegularByStatus; // what the status alone tells, the file never opened
    };
    // The huge file tells the two reads apart: the whole read exceeds its bound and gives no
    // bytes, while the start succeeds. The unreadable file is the one failing kind whose status
    // still says regular.
    const Case cases[] = {
        {FileKind::eRegular, FileReadStatus::eRead, FileReadStatus::eRead, "<rootnode/>", true},
        {FileKind::eEmpty, FileReadStatus::eRead, FileReadStatus::eRead, "", true},
        {FileKind::eGarbage, FileReadStatus::eRead, FileReadStatus::eRead,
         ::Talvesk::Test::GarbageBytes(), true},
        {FileKind::eHuge, FileReadStatus::eTooLarge, FileReadStatus::eRead, "", true},
        {FileKind::eDirectory, FileReadStatus::eNotRegular, FileReadStatus::eNotRegular, "", false},
        {FileKind::eFifo, FileReadStatus::eNotRegular, FileReadStatus::eNotRegular, "", false},
        {FileKind::eLinkToZero, FileReadStatus::eNotRegular, FileReadStatus::eNotRegular, "",
         false},
        {FileKind::eDanglingLink, FileReadStatus::eMissing, FileReadStatus::eMissing, "", false},
        {FileKind::eUnreadable, FileReadStatus::eUnreadable, FileReadStatus::eUnreadable, "", true},
    };
    const ::Talvesk::Test::TempDir dir("kv-checked-read");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::Talvesk::Test::FileKindName(c.mKind));
        // Permission bits do not stop root, so the expected eUnreadable could not come about
        // there; only this row is passed over.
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
        // A file over the bound still counts as readable: the bound belongs to the read, not to
        // the file.
        EXPECT_EQ(IsReadableRegularFile(path),
                  c.mWhole == FileReadStatus::eRead || c.mWhole == FileReadStatus::eTooLarge);
        EXPECT_EQ(IsRegularFileByStatus(path), c.mRegularByStatus);
        // Holds for the dangling link too: the link itself exists, although reading through it
        // gives eMissing.
        EXPECT_TRUE(ExistsByStatus(path));
        std::string part = "left over";
        const RegularFileReader reader(path);
        // The reader is given no bound, so its status is compared with that of the start: the huge
        // file opens with eRead.
        EXPECT_EQ(reader.Status(), c.mStart);
        // Offset 4 and length 3 on "<rootnode/>" give "tno". After a failed opening, Read repeats
        // the status of that failure.
        EXPECT_EQ(reader.Read(4, 3, part), c.mStart);
        // substr throws when it starts past the end, so the offset is clamped: for the empty file
        // 4 becomes 0 and the result is "".
        EXPECT_EQ(part, c.mKind == FileKind::eHuge
                            ? std::string(3, '\0')
                            : c.mBytes.substr(std::min<size_t>(4, c.mBytes.size()), 3));
    }
    EXPECT_FALSE(IsRegularFileByStatus((dir.Path() / "none").string()));
    EXPECT_FALSE(ExistsByStatus((dir.Path() / "none").string()));
    EXPECT_FALSE(ExistsByStatus(""));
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
    // The bound is inclusive: ten bytes pass 10 and fail 9, and the failure hands out no partial
    // content.
    EXPECT_EQ(ReadRegularFile(path, 9, bytes), FileReadStatus::eTooLarge);
    EXPECT_EQ(bytes, "");
    // Here the number limits what is taken, not the file: 9 cuts the text to nine bytes, 11 gives
    // all ten without an error.
    EXPECT_EQ(ReadRegularFileStart(path, 9, bytes), FileReadStatus::eRead);
    EXPECT_EQ(bytes, "012345678");
    EXPECT_EQ(ReadRegularFileStart(path, 11, bytes), FileReadStatus::eRead);
    EXPECT_EQ(bytes, "0123456789");
    // Piece by piece: what lies inside the file; nothing from the end on.
    const RegularFileReader reader(path);
    EXPECT_EQ(reader.Size(), 10u);
    // 7 + 5 passes the end at 10, so the read is cut to bytes 7 to 9 and still succeeds.
    EXPECT_EQ(reader.Read(7, 5, bytes), FileReadStatus::eRead);
    EXPECT_EQ(bytes, "789");
    EXPECT_EQ(reader.Read(9, 1, bytes), FileReadStatus::eRead);
    EXPECT_EQ(bytes, "9");
    EXPECT_EQ(reader.Read(10, 5, bytes), FileReadStatus::eRead);
    EXPECT_EQ(bytes, "");
    // With the largest 64-bit offset, offset plus length wraps round to 4, which a plain sum would
    // take for a range inside the file.
    EXPECT_EQ(reader.Read(~uint64_t{0}, 5, bytes), FileReadStatus::eRead);
    EXPECT_EQ(bytes, "");
    // A file that shrank since it was opened is a read error, not a short read.
    const std::string shrinking = dir.WriteFile("shrinking", "0123456789").string();
    const RegularFileReader shrunk(shrinking);
    // Must come after the reader is built: bytes 2 to 6 lay inside the file at opening, and now
    // only 2 and 3 remain.
    std::filesystem::resize_file(shrinking, 4);
    EXPECT_EQ(shrunk.Read(2, 5, bytes), FileReadStatus::eReadError);
    EXPECT_EQ(bytes, "");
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
