/*
 * Exercises ZipFile against archives held in memory as byte strings. RawArchive::Build lays out
 * local entries, central directory and end record by hand, so a test can change one field and hand
 * the bytes to ReadArchive or, when a refusal is expected, to ReadError. Add and Written drive the
 * opposite direction, and several tests join the two by reading back what was written. Tests that
 * inspect log output run on the ZipFileTest fixture, while the others look at results and
 * exception texts alone.
 */
#include "ziptool/src/ZipFile.h"

#include "basictools/exception/CException.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/crc.hpp>

#include <fstream>
#include <iterator>

#include <algorithm>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

using Talvesk::CException;
using Talvesk::zip::DirectoryRecord;
using Talvesk::zip::ZipFile;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace
{
// Boost's crc_32_type uses the same CRC-32 parameters as zip, so Build can store this value as a
// matching checksum and tests can quote it in expected messages.
uint32_t Crc(const std::string& inBytes)
{
    boost::crc_32_type crc;
    crc.process_bytes(inBytes.data(), inBytes.size());
    return crc.checksum();
}

// Appends the low 16 bits, low byte first, and ignores the upper half of inValue. Zip fields are
// little-endian whatever the host is, hence shifts instead of a memory copy.
void Put16(std::string& ioBytes, uint32_t inValue)
{
    ioBytes += static_cast<char>(inValue & 0xFF);
    ioBytes += static_cast<char>((inValue >> 8) & 0xFF);
}

// Low half first keeps the whole value little-endian: 0x04034b50 becomes the bytes 50 4B 03 04,
// which is the "PK\x03\x04" that an archive with entries starts with.
void Put32(std::string& ioBytes, uint32_t inValue)
{
    Put16(ioBytes, inValue & 0xFFFF);
    Put16(ioBytes, inValue >> 16);
}

// Inverse of Put32. The caller must keep inOffset + 3 inside inBytes, because operator[] does not
// check the range.
uint32_t Get32(const std::string& inBytes, size_t inOffset)
{
    uint32_t value = 0;
    // Starts at the highest byte and shifts it up. The cast to uint8_t matters where char is
    // signed: a byte such as 0xFF would otherwise be sign-extended and set all the higher bits of
    // value.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(inBytes[inOffset + i]);
    return value;
}

// An archive written byte by byte, so that every field can be made wrong on purpose.
struct RawEntry
{
    // Tests fill this struct with designated initializers, which must name members in declaration
    // order, so reordering the members breaks those tests at compile time. This name goes into the
    // central directory, and into the local header as well unless mLocalName is set.
    std::string mName;
    std::string mData;
    uint16_t mMethod = 0;
    uint16_t mFlags = 0;
    // When unset, Build stores the real CRC of mData in both headers.
    std::optional<uint32_t> mCrc;
    // Changes only the stated sizes; the bytes written are still exactly mData.
    std::optional<uint32_t> mSize; // both sizes, both headers
    std::string mLocalExtra;
    std::string mCentralExtra;
    std::string mComment;
    std::optional<uint32_t> mOffset; // the central directory's local header offset
    // Set only to make the two headers disagree about the name.
    std::optional<std::string> mLocalName;
};

// With the optionals left unset, Build derives offsets, sizes and counts from the content, so a
// default archive is consistent and a test upsets just the field it sets.
struct RawArchive
{
    std::vector<RawEntry> mEntries;
    std::string mPrefixData; // bytes written before the central directory, after the entries
    std::string mComment;
    uint16_t mDisk = 0;
    uint16_t mDirectoryDisk = 0;
    // This and mEntryCount both default to the number of mEntries. Set both to the same value to
    // claim another count without also making the two differ.
    std::optional<uint16_t> mEntriesOnDisk;
    std::optional<uint16_t> mEntryCount;
    // When unset, the offset at which Build really placed the directory.
    std::optional<uint32_t> mDirectoryOffset;

    std::string Build() const
    {
        std::string out;
        std::vector<uint32_t> offsets;
        for (const RawEntry& e : mEntries)
        {
            // Must be taken before the header is appended, since the directory refers to the first
            // byte of the local header.
            offsets.push_back(static_cast<uint32_t>(out.size()));
            const std::string name = e.mLocalName.value_or(e.mName);
            Put32(out, ZipFile::kLocalHeaderSignature);
            Put16(out, 10);
            Put16(out, e.mFlags);
            Put16(out, e.mMethod);
            // Time, then date, both in MS-DOS format. They are constants repeated in the central
            // record, so the two headers agree and the output does not depend on the clock.
            Put16(out, 0x6000);
            Put16(out, 0x5821);
            Put32(out, e.mCrc.value_or(Crc(e.mData)));
            // Compressed and uncompressed size are the same value because the data is written as
            // it stands, whatever mMethod claims.
            Put32(out, e.mSize.value_or(static_cast<uint32_t>(e.mData.size())));
            Put32(out, e.mSize.value_or(static_cast<uint32_t>(e.mData.size())));
            Put16(out, static_cast<uint32_t>(name.size()));
            Put16(out, static_cast<uint32_t>(e.mLocalExtra.size()));
            out += name + e.mLocalExtra + e.mData;
        }
        out += mPrefixData;
        // Taken after mPrefixData, so the default directory offset stays right when extra bytes
        // precede the directory.
        const uint32_t directoryStart = static_cast<uint32_t>(out.size());
        for (size_t i = 0; i < mEntries.size(); ++i)
        {
            const RawEntry& e = mEntries[i];
            Put32(out, ZipFile::kCentralHeaderSignature);
            // Version made by, then version needed. The local header has only the second of these,
            // so from here on the central fields sit two bytes later than their local
            // counterparts.
            Put16(out, 20);
            Put16(out, 10);
            Put16(out, e.mFlags);
            Put16(out, e.mMethod);
            Put16(out, 0x6000);
            Put16(out, 0x5821);
            Put32(out, e.mCrc.value_or(Crc(e.mData)));
            Put32(out, e.mSize.value_or(static_cast<uint32_t>(e.mData.size())));
            Put32(out, e.mSize.value_or(static_cast<uint32_t>(e.mData.size())));
            Put16(out, static_cast<uint32_t>(e.mName.size()));
            Put16(out, static_cast<uint32_t>(e.mCentralExtra.size()));
            Put16(out, static_cast<uint32_t>(e.mComment.size()));
            // Start disk, internal attributes and external attributes, which have no counterpart
            // in the local header.
            Put16(out, 0);
            Put16(out, 1);
            Put32(out, 0x81A40000);
            Put32(out, e.mOffset.value_or(offsets[i]));
            out += e.mName + e.mCentralExtra + e.mComment;
        }
        // Has to be computed before the end record is appended, or that record would be counted as
        // part of the directory.
        const uint32_t directorySize = static_cast<uint32_t>(out.size()) - directoryStart;
        const uint16_t count = static_cast<uint16_t>(mEntries.size());
        Put32(out, ZipFile::kEndOfCentralDirSignature);
        Put16(out, mDisk);
        Put16(out, mDirectoryDisk);
        Put16(out, mEntriesOnDisk.value_or(count));
        Put16(out, mEntryCount.value_or(count));
        Put32(out, directorySize);
        Put32(out, mDirectoryOffset.value_or(directoryStart));
        Put16(out, static_cast<uint32_t>(mComment.size()));
        out += mComment;
        return out;
    }
};

// The stream may die here because ZipFile keeps the entry bytes in its own map.
ZipFile ReadArchive(const std::string& inBytes)
{
    std::istringstream stream(inBytes);
    return ZipFile(stream);
}

// The message of the CException thrown while reading, without "(file:line)".
std::string ReadError(const std::string& inBytes)
{
    // An archive that reads without error yields the marker text below, so a comparison with an
    // expected message fails visibly instead of passing by accident.
    try
    {
        ReadArchive(inBytes);
    }
    catch (const CException& e)
    {
        const std::string text = e.what();
        // Searches from the back, so parentheses inside the message survive and only the trailing
        // location is cut. Without any parenthesis rfind gives npos and the whole text is
        // returned.
        return text.substr(0, text.rfind('('));
    }
    return "<no exception>";
}

std::string Written(const ZipFile& inZip)
{
    std::ostringstream out;
    inZip.WriteTo(out);
    return out.str();
}

bool Add(ZipFile& ioZip, const std::string& inName, const std::string& inData)
{
    std::istringstream stream(inData);
    return ioZip.AddFile(inName, stream);
}

// A seekable stream that claims more bytes than it delivers.
class ShortBuffer : public std::streambuf
{
public:
    // The get area points into the member string, not the parameter, so the buffer stays valid for
    // the object's lifetime.
    explicit ShortBuffer(std::string inData) : mData(std::move(inData))
    {
        setg(mData.data(), mData.data(), mData.data() + mData.size());
    }

protected:
    pos_type seekoff(off_type inOffset, std::ios_base::seekdir inDir,
                     std::ios_base::openmode) override
    {
        // Seeking to the end reports 100 bytes more than exist: for 10 bytes of data the stream
        // claims 110.
        const off_type announced = static_cast<off_type>(mData.size()) + 100;
        if (inDir == std::ios_base::end)
            mPosition = announced + inOffset;
        else if (inDir == std::ios_base::cur)
            mPosition += inOffset;
        else
            mPosition = inOffset;
        // The reported position may lie beyond the data, but the read pointer may not, so it is
        // clamped to the end. A read there hits end of file, as underflow is not overridden.
        const off_type inData = std::min<off_type>(mPosition, static_cast<off_type>(mData.size()));
        setg(mData.data(), mData.data() + inData, mData.data() + mData.size());
        return pos_type(mPosition);
    }
    // Needed because the base class version fails, and seekg with an absolute position comes
    // through here.
    pos_type seekpos(pos_type inPos, std::ios_base::openmode inMode) override
    {
        return seekoff(off_type(inPos), std::ios_base::beg, inMode);
    }

private:
    std::string mData;
    off_type mPosition = 0;
};

// Has a different suite name from the plain ZipFile tests because GoogleTest does not allow TEST
// and TEST_F to share one suite.
class ZipFileTest : public Talvesk::Test::ProcessLogFixture
{
protected:
    void SetUp() override { Configure("common debug\n"); }
};
} // namespace

TEST(ZipCrc, IsTheStandardZipCrc32)
{
    ZipFile zip;
    ASSERT_TRUE(Add(zip, "check", "123456789"));
    // 0xCBF43926 is the published check value of this CRC for the digits 1 to 9, so a wrong
    // polynomial, bit order or final inversion would show.
    EXPECT_EQ(zip.GetDirectory().front().mCrc32, 0xCBF43926u);
}

TEST(ZipFile, RoundTripKeepsEntriesOrderAndRecords)
{
    ZipFile zip;
    // The names are deliberately not in alphabetical order, so archive order can be told from the
    // map's name order. The data covers an embedded zero byte, which needs the explicit length 7,
    // an empty entry and a large one.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"presets/b.preset", "second"},
        {"a.png", std::string("\x89PNG\0\x01\xff", 7)},
        {"empty.txt", ""},
        {"dir/z.xml", std::string(100000, 'z')},
    };
    uint64_t expectedDirectoryOffset = 0;
    for (const auto& [name, data] : files)
    {
        ASSERT_TRUE(Add(zip, name, data)) << name;
        // A local entry is a 30-byte fixed header, the name and the data. The four files add 52,
        // 42, 39 and 100039 bytes, so the directory is expected at 100172.
        expectedDirectoryOffset += 30 + name.size() + data.size();
    }

    const std::string bytes = Written(zip);
    // The end record is 22 bytes long when there is no archive comment, so it starts 22 bytes
    // before the end. The directory offset is at byte 16 of it.
    const size_t endRecord = bytes.size() - 22;
    EXPECT_EQ(Get32(bytes, endRecord), ZipFile::kEndOfCentralDirSignature);
    EXPECT_EQ(Get32(bytes, endRecord + 16), expectedDirectoryOffset);

    const ZipFile back = ReadArchive(bytes);
    ASSERT_EQ(back.GetDirectory().size(), files.size());
    for (size_t i = 0; i < files.size(); ++i)
    {
        const DirectoryRecord& record = back.GetDirectory()[i];
        const DirectoryRecord& original = zip.GetDirectory()[i];
        EXPECT_EQ(record.mFileName, files[i].first); // archive order, not name order
        EXPECT_EQ(back.GetEntries().at(files[i].first), files[i].second);
        EXPECT_EQ(record.mCrc32, original.mCrc32);
        EXPECT_EQ(record.mCompressedSize, files[i].second.size());
        EXPECT_EQ(record.mUncompressedSize, files[i].second.size());
        EXPECT_EQ(record.mLocalHeaderOffset, original.mLocalHeaderOffset);
        EXPECT_EQ(record.mLastModDate, original.mLastModDate);
        EXPECT_EQ(record.mLastModTime, original.mLastModTime);
        EXPECT_EQ(record.mCompressionMethod, 0);
    }
    // Comparing the bytes also covers the record fields that are not checked one by one above.
    EXPECT_EQ(Written(back), bytes);
}

TEST(ZipFile, ForeignArchiveWithExtrasAndCommentsReadsAndRewrites)
{
    RawArchive raw;
    // The extra fields contain zero bytes, so their lengths are given explicitly. Local and
    // central extra differ in size, which shows whether the reader skips the local one by its own
    // length.
    raw.mEntries.push_back({.mName = "one.txt",
                            .mData = "first",
                            .mLocalExtra = std::string("UT\x05\x00\x01\x02\x03\x04\x05", 9),
                            .mCentralExtra = std::string("UT\x01\x00\x07", 5),
                            .mComment = "c1"});
    raw.mEntries.push_back(
        {.mName = "two.txt", .mData = "second", .mLocalExtra = std::string(40, 'e')});
    raw.mComment = "archive comment";
    const ZipFile zip = ReadArchive(raw.Build());
    EXPECT_EQ(zip.GetEntries().at("one.txt"), "first");
    EXPECT_EQ(zip.GetEntries().at("two.txt"), "second");
    EXPECT_EQ(zip.GetDirectory()[0].mFileComment, "c1");
    EXPECT_EQ(zip.GetDirectory()[0].mExtraField, std::string("UT\x01\x00\x07", 5));
    // The first local entry takes 30 + 7 + 9 + 5 = 51 bytes. After rewriting, the 9 extra bytes
    // are gone and the second header moves to 42.
    EXPECT_EQ(zip.GetDirectory()[1].mLocalHeaderOffset, 30 + 7 + 9 + 5u);

    // Written without the local extra fields: the offsets written are where headers now are.
    const ZipFile again = ReadArchive(Written(zip));
    EXPECT_EQ(again.GetEntries(), zip.GetEntries());
    EXPECT_EQ(again.GetDirectory()[1].mLocalHeaderOffset, 30 + 7 + 5u);
    EXPECT_EQ(again.GetDirectory()[0].mFileComment, "c1");
}

TEST(ZipFile, ReadsArchivesWrittenByOtherTools)
{
    // Written by Python's zipfile: stored entries, an entry with an extra field and a comment,
    // an archive comment.
    std::ifstream file(Talvesk::Test::SourceDir() / "ziptool/fuzz/corpus/stored.zip",
                       std::ios::binary);
    ASSERT_TRUE(file.is_open());
    const ZipFile zip(file);
    ASSERT_EQ(zip.GetDirectory().size(), 3u);
    EXPECT_EQ(zip.GetDirectory()[0].mFileName, "presets/one.preset");
    EXPECT_EQ(zip.GetDirectory()[0].mFileComment, "entry comment");
    EXPECT_EQ(zip.GetEntries().at("presets/one.preset"), "22 serialization::archive 10 0 0 0");
    EXPECT_EQ(zip.GetEntries().at("empty.txt"), "");
    EXPECT_EQ(zip.GetEntries().at("images/pic.png").size(), 72u);
    EXPECT_EQ(ReadArchive(Written(zip)).GetEntries(), zip.GetEntries());

    std::ifstream deflated(Talvesk::Test::SourceDir() / "ziptool/fuzz/corpus/deflated.zip",
                           std::ios::binary);
    // Read as plain bytes because ReadError takes a string. If the file did not open, the string
    // would be empty, no exception would be thrown and the comparison below would fail.
    const std::string bytes{std::istreambuf_iterator<char>(deflated),
                            std::istreambuf_iterator<char>()};
    EXPECT_EQ(ReadError(bytes),
              "cannot read entry deflated.txt: compression method 8 is not supported, only stored "
              "entries are");
}

TEST_F(ZipFileTest, NotAZipGivesAnEmptyArchiveAndAWarning)
{
    for (const std::string& bytes : {std::string(), std::string("PK"), std::string("hello world")})
    {
        const ZipFile zip = ReadArchive(bytes);
        EXPECT_TRUE(zip.GetEntries().empty());
        EXPECT_TRUE(zip.GetDirectory().empty());
    }
    EXPECT_THAT(Messages(),
                ::testing::Each(std::string("there is no data in this zip, or it is corrupted")));
    // Each also holds for an empty list, so the count is what proves that every one of the three
    // inputs logged its warning.
    EXPECT_EQ(Messages().size(), 3u);
    EXPECT_THAT(Levels(), ::testing::Each(std::string("warning")));
}

TEST_F(ZipFileTest, EveryTruncationIsRefusedCleanly)
{
    RawArchive raw;
    raw.mEntries.push_back({.mName = "a.txt", .mData = "alpha"});
    raw.mEntries.push_back({.mName = "b.txt", .mData = "beta", .mLocalExtra = "xx"});
    raw.mComment = "zz";
    const std::string full = raw.Build();
    // The intact archive must read first, otherwise the loop would prove nothing. The loop starts
    // at 4 because a shorter prefix lacks the full signature and gives an empty archive, not an
    // exception.
    EXPECT_EQ(ReadArchive(full).GetEntries().size(), 2u);
    // Cutting the comment leaves the end record whole; any earlier cut must throw.
    for (size_t length = 4; length < full.size() - raw.mComment.size(); ++length)
        EXPECT_NE(ReadError(full.substr(0, length)), "<no exception>") << length;
    // Entry a.txt takes 30 + 5 + 5 = 40 bytes, so this cut falls exactly between two entries,
    // where no single entry is damaged.
    EXPECT_THAT(ReadError(full.substr(0, 40)),
                StartsWith("incorrect file format, truncated zip file"));
    // The thrown messages are logged in "common" first.
    EXPECT_THAT(Categories(), ::testing::Contains(std::string("common")));
}

TEST(ZipFile, SizesAndOffsetsFromTheFileAreChecked)
{
    struct Case
    {
        const char* mWhat;
        RawArchive mArchive;
        std::string mErrorStart;
    };
    auto single = [](RawEntry inEntry)
    {
        RawArchive raw;
        raw.mEntries.push_back(std::move(inEntry));
        return raw;
    };
    std::vector<Case> cases;
    // A size near the 32-bit limit: added to the 33 bytes of header and name in 32 bits,
    // 0xFFFFFFF0 would wrap round to 17 and look as if it fitted.
    cases.push_back({"oversized entry size",
                     single({.mName = "big", .mData = "x", .mSize = 0xFFFFFFF0u}),
                     "incorrect file format, truncated zip file"});
    cases.push_back({"local header offset past the end",
                     single({.mName = "a", .mData = "x", .mOffset = 0x7FFFFFF0u}),
                     "incorrect file format, truncated zip file"});
    // The local entry is 30 + 1 + 1 = 32 bytes long, so offset 31 is its data byte. The four bytes
    // from there are x, P, K and 1, which lie inside the file but are no local signature.
    cases.push_back({"local header offset into the directory",
                     single({.mName = "a", .mData = "x", .mOffset = 31}),
                     "incorrect file format, signature of local header in zip file is "});
    {
        RawArchive raw = single({.mName = "a", .mData = "x"});
        // Both counts are raised together, since a difference between them is refused with another
        // message. After the one real record the reader meets the end record, whose signature
        // 0x06054b50 is 101010256 in decimal.
        raw.mEntryCount = 40000;
        raw.mEntriesOnDisk = 40000;
        cases.push_back(
            {"entry count larger than the directory", raw,
             "incorrect file format, signature of dir central in zip file is 101010256"});
    }
    for (const Case& c : cases)
        EXPECT_THAT(ReadError(c.mArchive.Build()), StartsWith(c.mErrorStart)) << c.mWhat;
}

TEST(ZipFile, OverlappingOrDuplicateEntriesAreRefused)
{
    // Entry "outer" holds a complete local entry "inner" inside its data, and the directory
    // lists both: the same bytes would be returned twice.
    RawEntry inner{.mName = "inner", .mData = "payload"};
    RawArchive innerOnly;
    innerOnly.mEntries.push_back(inner);
    // Keeps only the local entry, 30 + 5 + 7 = 42 bytes, and drops the directory and end record
    // that Build adds.
    const std::string innerLocal = innerOnly.Build().substr(0, 30 + 5 + 7);
    RawArchive raw;
    raw.mEntries.push_back({.mName = "outer", .mData = innerLocal});
    // The data of outer starts after its 30-byte header and 5-byte name, so inner is found at 35.
    // Its header, size and CRC are all valid there; only the overlap with outer, which spans bytes
    // 0 to 77, gives it away.
    inner.mOffset = 30 + 5;
    raw.mEntries.push_back(inner);
    // Build writes inner's own local entry too; point the directory into outer instead.
    EXPECT_EQ(ReadError(raw.Build()), "incorrect file format, the entries of the zip file overlap");

    // These two occupy separate bytes, so the repeated name is the only thing to refuse. The entry
    // map could hold just one of them.
    RawArchive twice;
    twice.mEntries.push_back({.mName = "same", .mData = "1"});
    twice.mEntries.push_back({.mName = "same", .mData = "2"});
    EXPECT_EQ(ReadError(twice.Build()), "incorrect file format, entry same appears more than once");
}

TEST(ZipFile, EntriesThatCannotBeDecodedAreReported)
{
    struct Case
    {
        const char* mWhat;
        RawEntry mEntry;
        std::string mError;
    };
    // The stored CRC 0x12345678 appears in the message as decimal 305419896, after the value
    // computed from the data.
    const Case cases[] = {
        {"bad crc",
         {.mName = "a.txt", .mData = "hello", .mCrc = 0x12345678u},
         "incorrect file format, CRC-32 of entry a.txt is " + std::to_string(Crc("hello")) +
             " instead of 305419896"},
        {"deflated",
         {.mName = "d.bin", .mData = "\x03\x00", .mMethod = 8},
         "cannot read entry d.bin: compression method 8 is not supported, only stored entries are"},
        {"encrypted",
         {.mName = "e.bin", .mData = "secret", .mFlags = 1},
         "cannot read entry e.bin: encrypted entries are not supported"},
    };
    for (const Case& c : cases)
    {
        RawArchive raw;
        // A good entry comes first, which shows that one bad entry makes the whole read throw
        // rather than return the entries before it.
        raw.mEntries.push_back({.mName = "fine", .mData = "ok"});
        raw.mEntries.push_back(c.mEntry);
        EXPECT_EQ(ReadError(raw.Build()), c.mError) << c.mWhat;
    }
}

TEST(ZipFile, StructureErrorTexts)
{
    RawArchive raw;
    raw.mEntries.push_back({.mName = "a", .mData = "x"});

    RawArchive disks = raw;
    disks.mDisk = 2;
    disks.mDirectoryDisk = 3;
    EXPECT_EQ(ReadError(disks.Build()), "We dont support more than one disk, this disk id is 2the "
                                        "central dir records start on disk 3");

    RawArchive counts = raw;
    counts.mEntriesOnDisk = 0;
    EXPECT_EQ(ReadError(counts.Build()), "We dont support more than one disk, this disk id is ");

    std::string badEnd = raw.Build();
    // Replaces the low byte of the signature, 0x50, by 0x51, so the number reported is 101010257.
    // The position is right only while the archive comment is empty.
    badEnd[badEnd.size() - 22] = 'Q';
    EXPECT_EQ(ReadError(badEnd),
              "incorrect file format, signature of end dir central in zip file is " +
                  std::to_string(Get32(badEnd, badEnd.size() - 22)));

    RawArchive renamed = raw;
    renamed.mEntries[0].mLocalName = "b";
    const std::string message = ReadError(renamed.Build());
    // The text is compared exactly, spaces included. Each pair shows the local header's value
    // first and the directory's in brackets, hence b[a] for the renamed entry.
    const std::string expected =
        "incorrect local header always b[a]\n" + std::string(284, ' ') +
        "crc32, compressedsize, uncompressed, compressmethod, filename \n" +
        std::to_string(Crc("x")) + "[" + std::to_string(Crc("x")) + "]\n" +
        "1[1]\n1[1]\n0[0]\nb[a]\n";
    EXPECT_EQ(message, expected);
}

TEST_F(ZipFileTest, DirectoryOffsetDisagreementIsLoggedAndIgnored)
{
    RawArchive raw;
    raw.mEntries.push_back({.mName = "a", .mData = "x"});
    // The directory really starts at 32 and the whole archive is 101 bytes, so this offset points
    // far outside the file. The entry is still read, as the reader relies on the position it
    // reached itself.
    raw.mDirectoryOffset = 12345;
    EXPECT_EQ(ReadArchive(raw.Build()).GetEntries().at("a"), "x");
    EXPECT_THAT(Messages(), ::testing::Contains(std::string(
                                "the position of the central directory computed by parsing the "
                                "file and the one using the end central dir are different")));
}

TEST_F(ZipFileTest, AddFileRefusalsLeaveTheArchiveUnchanged)
{
    ZipFile zip;
    ASSERT_TRUE(Add(zip, "a.txt", "first"));
    EXPECT_FALSE(Add(zip, "a.txt", "other"));
    EXPECT_EQ(zip.GetEntries().at("a.txt"), "first");
    EXPECT_THAT(Messages(),
                ::testing::Contains(std::string("This file a.txt is already in the ZipFile")));

    // A stream that cannot be sized, and one that ends before its announced size.
    std::istream unsized(nullptr);
    EXPECT_FALSE(zip.AddFile("b.txt", unsized));
    // Announces 110 bytes and delivers 10, so the failure appears only once reading has begun,
    // after the size looked fine.
    ShortBuffer shortBuffer("only ten b");
    std::istream shortStream(&shortBuffer);
    EXPECT_FALSE(zip.AddFile("c.txt", shortStream));
    // Both headers store the name length in 16 bits, so a name of 70000 bytes cannot be
    // represented; the limit is 65535.
    EXPECT_FALSE(zip.AddFile(std::string(70000, 'n'), unsized));

    // Map and directory are checked separately because a refusal that updated only one of them
    // would break the rule of one record per entry.
    EXPECT_EQ(zip.GetEntries().size(), 1u);
    EXPECT_EQ(zip.GetDirectory().size(), 1u);
    // No orphan bytes: the failed names can be added later and everything is written.
    EXPECT_TRUE(Add(zip, "c.txt", "now complete"));
    const ZipFile back = ReadArchive(Written(zip));
    EXPECT_EQ(back.GetEntries().size(), 2u);
    EXPECT_EQ(back.GetEntries().at("c.txt"), "now complete");
}

TEST(ZipFile, WriteToStartsAtTheStreamStart)
{
    ZipFile zip;
    ASSERT_TRUE(Add(zip, "a", "1"));
    std::ostringstream out;
    // These 27 bytes leave the write position past the start. The archive is 30 + 1 + 1 + 47 + 22
    // = 101 bytes, so it covers them completely once WriteTo goes back to the beginning.
    out << "garbage that is overwritten";
    zip.WriteTo(out);
    EXPECT_EQ(out.str().substr(0, 4), std::string("PK\x03\x04", 4));
    // With no entries there is no local header at the front, so reading gives an empty archive
    // instead of throwing.
    EXPECT_EQ(ReadArchive(Written(ZipFile())).GetEntries().size(), 0u);
}
