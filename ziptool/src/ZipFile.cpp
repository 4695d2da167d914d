/*
 * Reads a zip archive into memory, adds files to it and writes it out again, for stored
 * (uncompressed) entries on a single disk. The object keeps two linked collections: the directory
 * records in archive order, and a map from entry name to data. Each record needs an entry of the
 * same name, so both are changed together. Reading checks the structure of the whole archive
 * before it loads any data and replaces the members last. Writing recalculates the header offsets
 * from the current contents instead of using the ones in the records. Read and WriteTo report
 * problems by throwing, AddFile by logging and returning false.
 */
#include "ziptool/src/ZipFile.h"

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"

#include <boost/crc.hpp>

#include <algorithm>
#include <ctime>
#include <istream>
#include <ostream>
#include <set>
#include <sstream>
#include <utility>

namespace Talvesk::zip
{
namespace
{
constexpr const char* kCategory = "common";
// The three sizes cover the fixed part of each structure; names, extra fields and comments come on
// top.
constexpr uint64_t kLocalHeaderSize = 30;
constexpr uint64_t kCentralHeaderSize = 46;
constexpr uint64_t kEndOfCentralDirSize = 22;
// Held in 64 bits so that sums can be compared with the limit before they are narrowed to a 32-bit
// field.
constexpr uint64_t kMax32 = 0xFFFFFFFFu;
constexpr uint16_t kEncryptedFlag = 0x0001;

// Logs before throwing. Since it does not return, callers can treat the code after it as the valid
// case.
[[noreturn]] void Fail(const std::string& inMessage)
{
    TLOG(kCategory, eLogError, inMessage);
    THROW_EXCEPTION(inMessage);
}

// Zip fields are little-endian: the bytes 0x34 0x12 give 0x1234. The casts to uint8_t keep a char
// of 0x80 or more from being sign-extended into the upper bits. There is no bounds check here, so
// the caller must pass a block that covers the offset.
uint16_t Get16(const std::string& inBytes, size_t inOffset)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(inBytes[inOffset]) |
                                 (static_cast<uint8_t>(inBytes[inOffset + 1]) << 8));
}

uint32_t Get32(const std::string& inBytes, size_t inOffset)
{
    return static_cast<uint32_t>(Get16(inBytes, inOffset)) |
           (static_cast<uint32_t>(Get16(inBytes, inOffset + 2)) << 16);
}

// Appends the low byte first, the reverse of Get16, whatever the byte order of the machine.
void Put16(std::string& ioBytes, uint16_t inValue)
{
    ioBytes += static_cast<char>(inValue & 0xFF);
    ioBytes += static_cast<char>(inValue >> 8);
}

void Put32(std::string& ioBytes, uint32_t inValue)
{
    Put16(ioBytes, static_cast<uint16_t>(inValue & 0xFFFF));
    Put16(ioBytes, static_cast<uint16_t>(inValue >> 16));
}

uint32_t Crc32(const std::string& inBytes)
{
    boost::crc_32_type crc;
    crc.process_bytes(inBytes.data(), inBytes.size());
    return crc.checksum();
}

// Bounds-checked reads at absolute offsets of a stream of known size: nothing is allocated or
// read before the range was found to lie inside the stream.
class StreamReader
{
public:
    // Keeps a reference, so the stream must outlive the reader, and its size must not change in
    // the meantime.
    StreamReader(std::istream& inStream, uint64_t inSize) : mStream(inStream), mSize(inSize) {}

    uint64_t Size() const { return mSize; }
    // Compares by subtraction because offset plus length could wrap around. With a size of 100,
    // offset 90 takes 10 bytes but not 11, and offset 101 is refused first, so the subtraction
    // cannot go below zero.
    bool Fits(uint64_t inOffset, uint64_t inLength) const
    {
        return inOffset <= mSize && inLength <= mSize - inOffset;
    }

    // Returns exactly inLength bytes or throws; a short result is never handed back. inWhat only
    // serves to name the place in the error message.
    std::string Read(uint64_t inOffset, uint64_t inLength, const char* inWhat)
    {
        if (!Fits(inOffset, inLength))
        {
            std::ostringstream message;
            message << "incorrect file format, truncated zip file: " << inWhat << " at offset "
                    << inOffset << " needs " << inLength << " bytes, the file has " << mSize;
            Fail(message.str());
        }
        std::string bytes(static_cast<size_t>(inLength), '\0');
        if (inLength == 0)
            return bytes;
        // An error or end-of-file state left on the stream would make the following seek or read
        // fail, so it is reset before each access.
        mStream.clear();
        mStream.seekg(static_cast<std::streamoff>(inOffset));
        mStream.read(bytes.data(), static_cast<std::streamsize>(inLength));
        // The range was inside the measured size, so getting here means that the stream itself
        // failed or became shorter.
        if (!mStream || static_cast<uint64_t>(mStream.gcount()) != inLength)
        {
            std::ostringstream message;
            message << "error reading zip file: " << inWhat << " at offset " << inOffset;
            Fail(message.str());
        }
        return bytes;
    }

    uint32_t Read32(uint64_t inOffset, const char* inWhat)
    {
        return Get32(Read(inOffset, 4, inWhat), 0);
    }

private:
    std::istream& mStream;
    uint64_t mSize;
};

// Size of a seekable stream, or -1.
std::streamoff StreamSize(std::istream& inStream)
{
    // Leaves the stream at its beginning, which AddFile relies on when it reads straight
    // afterwards. A stream that cannot seek ends in a failed state and gives -1.
    inStream.clear();
    inStream.seekg(0, std::ios::end);
    const std::streamoff size = inStream.tellg();
    inStream.seekg(0, std::ios::beg);
    return inStream ? size : -1;
}

// Builds the error text, with each local value followed by the directory's value in brackets. The
// first differing field goes to the front, then all five are listed.
std::string LocalHeaderMismatch(const DirectoryRecord& inLocal, const DirectoryRecord& inDirectory)
{
    std::ostringstream fields[5];
    fields[0] << inLocal.mCrc32 << "[" << inDirectory.mCrc32 << "]\n";
    fields[1] << inLocal.mCompressedSize << "[" << inDirectory.mCompressedSize << "]\n";
    fields[2] << inLocal.mUncompressedSize << "[" << inDirectory.mUncompressedSize << "]\n";
    fields[3] << inLocal.mCompressionMethod << "[" << inDirectory.mCompressionMethod << "]\n";
    fields[4] << inLocal.mFileName << "[" << inDirectory.mFileName << "]\n";
    const bool differs[5] = {inLocal.mCrc32 != inDirectory.mCrc32,
                             inLocal.mCompressedSize != inDirectory.mCompressedSize,
                             inLocal.mUncompressedSize != inDirectory.mUncompressedSize,
                             inLocal.mCompressionMethod != inDirectory.mCompressionMethod,
                             inLocal.mFileName != inDirectory.mFileName};
    // When nothing differs, find returns the end and the index is 5; the min below then keeps the
    // access inside the array.
    const size_t first = static_cast<size_t>(std::find(differs, differs + 5, true) - differs);
    std::string message =
        "incorrect local header always " + fields[std::min<size_t>(first, 4)].str();
    message += std::string(284, ' ');
    message += "crc32, compressedsize, uncompressed, compressmethod, filename \n";
    for (const auto& field : fields)
        message += field.str();
    return message;
}

// Byte range of one entry in the file. mEnd is one past the last data byte, so the next entry may
// begin exactly there.
struct EntrySpan
{
    uint64_t mBegin = 0; // local header
    uint64_t mDataBegin = 0;
    uint64_t mEnd = 0; // end of the data
};
} // namespace

ZipFile::ZipFile(std::istream& inStream)
{
    Read(inStream);
}

// Works in passes: walk the local headers to the directory, walk the directory to the end record,
// load the records, check each one against its local header, look for overlaps, and only then read
// the data.
void ZipFile::Read(std::istream& inStream)
{
    const std::streamoff streamSize = StreamSize(inStream);
    if (streamSize < 0)
        Fail("error reading zip file: the stream cannot be sized");
    StreamReader reader(inStream, static_cast<uint64_t>(streamSize));

    // Also the way out for an archive without entries, which starts directly with its end record.
    // It is not an error: the object simply stays as it was.
    if (!reader.Fits(0, 4) || reader.Read32(0, "signature") != kLocalHeaderSignature)
    {
        TLOG(kCategory, eLogWarning, "there is no data in this zip, or it is corrupted");
        return;
    }

    // Walk the local headers to find where the central directory starts.
    uint64_t position = 0;
    uint32_t signature = kLocalHeaderSignature;
    while (signature == kLocalHeaderSignature)
    {
        const std::string header = reader.Read(position, kLocalHeaderSize, "local header");
        // Skips the fixed header, the name, the extra field and the data. A 5-byte name with 10
        // bytes of data and no extra field moves on by 45. This needs entries that follow each
        // other without gaps and local headers that hold the real compressed size.
        position += kLocalHeaderSize + Get16(header, 26) + Get16(header, 28) + Get32(header, 18);
        // Each pass moves at least 30 bytes forward, so a broken archive ends the loop at the
        // latest when this read runs past the end and throws.
        signature = reader.Read32(position, "signature after an entry");
    }
    // The walked position is the one used from here on; the offset in the end record is only
    // compared with it.
    const uint64_t centralStart = position;

    // Walk the central directory headers to the end record.
    while (signature == kCentralHeaderSignature)
    {
        const std::string header = reader.Read(position, kCentralHeaderSize, "directory header");
        // Name, extra field and comment follow the fixed part. Their contents are skipped here and
        // read in the later pass.
        position += kCentralHeaderSize + Get16(header, 28) + Get16(header, 30) + Get16(header, 32);
        signature = reader.Read32(position, "signature after a directory header");
    }
    if (signature != kEndOfCentralDirSignature)
        Fail("incorrect file format, signature of end dir central in zip file is " +
             std::to_string(signature));

    const std::string end = reader.Read(position, kEndOfCentralDirSize, "end of central directory");
    const uint16_t diskNumber = Get16(end, 4);
    const uint16_t directoryDisk = Get16(end, 6);
    if (diskNumber != 0 || directoryDisk != 0)
        Fail("We dont support more than one disk, this disk id is " + std::to_string(diskNumber) +
             "the central dir records start on disk " + std::to_string(directoryDisk));
    const uint16_t entriesOnDisk = Get16(end, 8);
    const uint16_t entryCount = Get16(end, 10);
    if (entriesOnDisk != entryCount)
        Fail("We dont support more than one disk, this disk id is ");
    // A difference is logged but does not stop the read.
    const uint32_t directoryOffset = Get32(end, 16);
    if (directoryOffset != centralStart)
        TLOG(kCategory, eLogError,
             "the position of the central directory computed by parsing the file and the one "
             "using the end central dir are different");

    // Directory records. Built aside and swapped in at the end, so a failure leaves the object
    // as it was.
    std::vector<DirectoryRecord> directory;
    // The count comes from the file and may be far too high, so the reservation is limited to the
    // headers the file could hold. A 460-byte file gets room for at most 10 records even if it
    // claims 65535.
    directory.reserve(std::min<uint64_t>(entryCount, reader.Size() / kCentralHeaderSize));
    position = centralStart;
    for (uint32_t i = 0; i < entryCount; ++i)
    {
        // A count higher than the number of headers present is caught here, because the end record
        // then stands where a header should be.
        signature = reader.Read32(position, "directory header");
        if (signature != kCentralHeaderSignature)
            Fail("incorrect file format, signature of dir central in zip file is " +
                 std::to_string(signature));
        const std::string h = reader.Read(position, kCentralHeaderSize, "directory header");
        DirectoryRecord record;
        record.mVersionMadeBy = Get16(h, 4);
        record.mVersionNeeded = Get16(h, 6);
        record.mFlags = Get16(h, 8);
        record.mCompressionMethod = Get16(h, 10);
        record.mLastModTime = Get16(h, 12);
        record.mLastModDate = Get16(h, 14);
        record.mCrc32 = Get32(h, 16);
        record.mCompressedSize = Get32(h, 20);
        record.mUncompressedSize = Get32(h, 24);
        const uint16_t nameLength = Get16(h, 28);
        const uint16_t extraLength = Get16(h, 30);
        const uint16_t commentLength = Get16(h, 32);
        record.mDiskNumberStart = Get16(h, 34);
        record.mInternalAttributes = Get16(h, 36);
        record.mExternalAttributes = Get32(h, 38);
        record.mLocalHeaderOffset = Get32(h, 42);
        position += kCentralHeaderSize;
        // The three variable parts lie in this fixed order behind the header, and their lengths
        // were taken from it. Each read is bounds-checked and may have length zero.
        record.mFileName = reader.Read(position, nameLength, "entry name");
        position += nameLength;
        record.mExtraField = reader.Read(position, extraLength, "extra field");
        position += extraLength;
        record.mFileComment = reader.Read(position, commentLength, "entry comment");
        position += commentLength;
        directory.push_back(std::move(record));
    }

    // Check every entry's local header and bounds before reading any data, so that the bytes
    // allocated never exceed what the file holds.
    std::vector<EntrySpan> spans;
    // Filled in directory order, so spans[i] belongs to directory[i] when the data is read below.
    spans.reserve(directory.size());
    std::set<std::string> names;
    for (const DirectoryRecord& record : directory)
    {
        // The offset is whatever the directory claims; the bounds check in Read32 covers values
        // beyond the end of the file.
        const uint64_t offset = record.mLocalHeaderOffset;
        if (reader.Read32(offset, "local header") != kLocalHeaderSignature)
            Fail("incorrect file format, signature of local header in zip file is " +
                 std::to_string(reader.Read32(offset, "local header")));
        const std::string h = reader.Read(offset, kLocalHeaderSize, "local header");
        // Only the five fields that are compared with the directory are filled in.
        DirectoryRecord local;
        local.mCompressionMethod = Get16(h, 8);
        local.mCrc32 = Get32(h, 14);
        local.mCompressedSize = Get32(h, 18);
        local.mUncompressedSize = Get32(h, 22);
        const uint16_t nameLength = Get16(h, 26);
        const uint16_t extraLength = Get16(h, 28);
        local.mFileName = reader.Read(offset + kLocalHeaderSize, nameLength, "local entry name");
        // Uses the length of the local extra field, which may differ from the one in the
        // directory.
        const uint64_t dataBegin = offset + kLocalHeaderSize + nameLength + extraLength;
        // The bytes are not kept; the call is there to make sure that the field lies inside the
        // file.
        reader.Read(offset + kLocalHeaderSize + nameLength, extraLength, "local extra field");
        if (local.mCrc32 != record.mCrc32 || local.mCompressedSize != record.mCompressedSize ||
            local.mUncompressedSize != record.mUncompressedSize ||
            local.mCompressionMethod != record.mCompressionMethod ||
            local.mFileName != record.mFileName)
            Fail(LocalHeaderMismatch(local, record));

        // A sum of 64-bit values, so a compressed size near 4 GB cannot wrap. Staying below
        // centralStart also keeps the data inside the file.
        const uint64_t dataEnd = dataBegin + record.mCompressedSize;
        if (dataEnd > centralStart)
            Fail("incorrect file format, the data of entry " + record.mFileName +
                 " runs past the start of the central directory");
        // The map holds one value per name, so a second record of the same name would end up
        // sharing the data of the first.
        if (!names.insert(record.mFileName).second)
            Fail("incorrect file format, entry " + record.mFileName + " appears more than once");
        if (record.mFlags & kEncryptedFlag)
            Fail("cannot read entry " + record.mFileName + ": encrypted entries are not supported");
        if (record.mCompressionMethod != 0)
            Fail("cannot read entry " + record.mFileName + ": compression method " +
                 std::to_string(record.mCompressionMethod) +
                 " is not supported, only stored entries are");
        // Stored data is the file's content byte for byte, so the two sizes have to agree.
        if (record.mCompressedSize != record.mUncompressedSize)
            Fail("incorrect file format, stored entry " + record.mFileName +
                 " has different compressed and uncompressed sizes");
        spans.push_back({offset, dataBegin, dataEnd});
    }
    // A copy, because sorting spans itself would break its index match with directory.
    std::vector<EntrySpan> sorted = spans;
    std::sort(sorted.begin(), sorted.end(),
              [](const EntrySpan& inA, const EntrySpan& inB) { return inA.mBegin < inB.mBegin; });
    // Comparing neighbours is enough: once sorted by start, two entries further apart can only
    // overlap if some neighbours do. An entry of 0 to 45 may be followed by one starting at 45,
    // but not at 44. Without overlaps, the data read below cannot add up to more than the file's
    // size.
    for (size_t i = 1; i < sorted.size(); ++i)
    {
        if (sorted[i].mBegin < sorted[i - 1].mEnd)
            Fail("incorrect file format, the entries of the zip file overlap");
    }

    EntryMap entries;
    for (size_t i = 0; i < directory.size(); ++i)
    {
        const DirectoryRecord& record = directory[i];
        std::string data = reader.Read(spans[i].mDataBegin, record.mCompressedSize, "entry data");
        // Calculated before the data is moved into the map, which leaves the string without usable
        // content.
        const uint32_t crc = Crc32(data);
        if (crc != record.mCrc32)
            Fail("incorrect file format, CRC-32 of entry " + record.mFileName + " is " +
                 std::to_string(crc) + " instead of " + std::to_string(record.mCrc32));
        entries.emplace(record.mFileName, std::move(data));
    }
    // The first change to the members; whatever threw earlier left them alone.
    mEntries = std::move(entries);
    mDirectory = std::move(directory);
}

// Returns false with a log message when the file cannot be added, and the archive then stays as it
// was. The stream is read from its beginning, wherever it stood before.
bool ZipFile::AddFile(const std::string& inName, std::istream& inStream)
{
    // The existing entry wins; its data is not replaced.
    if (mEntries.count(inName))
    {
        TLOG(kCategory, eLogWarning, "This file " << inName << " is already in the ZipFile");
        return false;
    }
    // The name length is a 16-bit field in both headers.
    if (inName.size() > 0xFFFF)
    {
        TLOG(kCategory, eLogError, "The name of " << inName << " is too long for a zip entry");
        return false;
    }
    if (mDirectory.size() >= kMaxEntries)
    {
        TLOG(kCategory, eLogError, "The ZipFile is full, cannot add " << inName);
        return false;
    }

    const std::streamoff length = StreamSize(inStream);
    if (length < 0)
    {
        TLOG(kCategory, eLogError, "Error reading " << inName << ": the stream cannot be sized");
        return false;
    }
    if (static_cast<uint64_t>(length) > kMax32)
    {
        TLOG(kCategory, eLogError, "The file " << inName << " is too big for a zip entry");
        return false;
    }
    std::string data(static_cast<size_t>(length), '\0');
    // An empty stream is accepted: zero bytes are asked for, gcount is 0 and the entry has no
    // data.
    inStream.read(data.data(), length);
    if (inStream.gcount() != length)
    {
        TLOG(kCategory, eLogError, "Error reading " << inName << ": the stream ended early");
        return false;
    }

    // Entries are stored without compression, so both sizes are the stream's length. Fields not
    // set here keep the defaults of DirectoryRecord.
    DirectoryRecord record;
    record.mCrc32 = Crc32(data);
    record.mCompressedSize = static_cast<uint32_t>(length);
    record.mUncompressedSize = static_cast<uint32_t>(length);
    record.mFileName = inName;

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The time is the local one, filled into a buffer of our own, so no static buffer is shared
    // with other threads.
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local))
    {
        TLOG("internal", eLogError,
             "error retrieving localtime " << TLOG_FILE_NAME << ":" << __LINE__);
        return false;
    }
    // MS-DOS dates cover 1980 to 2107.
    const int year = std::clamp(local.tm_year + 1900, 1980, 2107);
    // Hours, minutes and half seconds packed into 5, 6 and 5 bits. 13:45:30 gives 13 * 2048 + 45 *
    // 32 + 15 = 28079, and odd seconds are rounded down.
    record.mLastModTime =
        static_cast<uint16_t>(local.tm_hour * 2048 + local.tm_min * 32 + local.tm_sec / 2);
    // Years since 1980, month and day in 7, 4 and 5 bits; tm_mon counts from 0, hence the + 1. 15
    // March 2024 gives 44 * 512 + 3 * 32 + 15 = 22639. The clamped year keeps the result within 16
    // bits.
    record.mLastModDate =
        static_cast<uint16_t>((year - 1980) * 512 + (local.tm_mon + 1) * 32 + local.tm_mday);

    // Adds up the layout that WriteTo will produce, without local extra fields, instead of
    // trusting offsets read from a file. One earlier entry with a 5-byte name and 10 bytes of data
    // puts the new header at 45.
    uint64_t offset = 0;
    for (const DirectoryRecord& earlier : mDirectory)
    {
        auto it = mEntries.find(earlier.mFileName);
        if (it == mEntries.end())
        {
            TLOG(kCategory, eLogWarning,
                 "This file " << earlier.mFileName
                              << " is in the directories entry but not in the data map");
            return false;
        }
        offset += kLocalHeaderSize + earlier.mFileName.size() + it->second.size();
    }
    // Checks the end of the new entry and not just its start, as the central directory has to
    // begin at an offset that fits into 32 bits. The cast below depends on this.
    if (offset + kLocalHeaderSize + inName.size() + data.size() > kMax32)
    {
        TLOG(kCategory, eLogError, "The ZipFile would exceed 4 GB with " << inName);
        return false;
    }
    record.mLocalHeaderOffset = static_cast<uint32_t>(offset);

    // Data and record are stored together, so a failure above never leaves either behind.
    mEntries.emplace(inName, std::move(data));
    mDirectory.push_back(std::move(record));
    return true;
}

// Writes the entries in directory order, then the directory and the end record. The object is not
// changed: the new offsets go into the output while the records keep their old ones. It throws
// when the contents do not fit the format; the state of the stream is left for the caller to
// check.
std::ostream& ZipFile::WriteTo(std::ostream& inStream) const
{
    // Everything is checked before the first byte is written.
    std::vector<const std::string*> data;
    // Both vectors run parallel to mDirectory. The pointers into the map stay valid because
    // nothing is inserted or removed during the call.
    std::vector<uint32_t> offsets;
    data.reserve(mDirectory.size());
    offsets.reserve(mDirectory.size());
    uint64_t position = 0;
    for (const DirectoryRecord& record : mDirectory)
    {
        auto it = mEntries.find(record.mFileName);
        if (it == mEntries.end())
            Fail("ZipFile is corrupted, a directory entry does not exist in datas");
        // Must come before the cast to 32 bits below, which would otherwise cut the offset
        // silently.
        if (position > kMax32)
            Fail("ZipFile is too big for the zip format");
        data.push_back(&it->second);
        // The offsets written are where the headers land now: an archive read with local
        // extra fields is written without them.
        offsets.push_back(static_cast<uint32_t>(position));
        position += kLocalHeaderSize + record.mFileName.size() + it->second.size();
    }
    uint64_t directorySize = 0;
    // Unlike the local headers, the directory does keep extra fields and comments, so they count
    // here.
    for (const DirectoryRecord& record : mDirectory)
        directorySize += kCentralHeaderSize + record.mFileName.size() + record.mExtraField.size() +
                         record.mFileComment.size();
    // position is now the end of the last entry, which is also the start of the directory. It is
    // checked again because the loop tested it only before adding each entry.
    if (position > kMax32 || directorySize > kMax32 || mDirectory.size() > kMaxEntries)
        Fail("ZipFile is too big for the zip format");

    // The offsets count from position 0 of the stream, so the archive has to start there and not
    // at the current write position.
    inStream.seekp(0);
    for (size_t i = 0; i < mDirectory.size(); ++i)
    {
        const DirectoryRecord& record = mDirectory[i];
        std::string header;
        Put32(header, kLocalHeaderSignature);
        // The order of these calls is the file format, and Read picks the same fields by byte
        // offset: flags at 6, method at 8, CRC-32 at 14, sizes at 18 and 22.
        Put16(header, record.mVersionNeeded);
        Put16(header, record.mFlags);
        Put16(header, record.mCompressionMethod);
        Put16(header, record.mLastModTime);
        Put16(header, record.mLastModDate);
        Put32(header, record.mCrc32);
        Put32(header, record.mCompressedSize);
        Put32(header, record.mUncompressedSize);
        // Fits into 16 bits: names come from a 16-bit length in Read or passed the limit in
        // AddFile.
        Put16(header, static_cast<uint16_t>(record.mFileName.size()));
        // The length of the extra field. Zero matches the offsets calculated above, which leave no
        // room for one; writing the field here would shift the entries behind it.
        Put16(header, 0);
        header += record.mFileName;
        inStream.write(header.data(), static_cast<std::streamsize>(header.size()));
        inStream.write(data[i]->data(), static_cast<std::streamsize>(data[i]->size()));
    }

    // The directory and the end record are collected in one string and written at once.
    std::string directory;
    for (size_t i = 0; i < mDirectory.size(); ++i)
    {
        const DirectoryRecord& record = mDirectory[i];
        Put32(directory, kCentralHeaderSignature);
        Put16(directory, record.mVersionMadeBy);
        Put16(directory, record.mVersionNeeded);
        Put16(directory, record.mFlags);
        Put16(directory, record.mCompressionMethod);
        Put16(directory, record.mLastModTime);
        Put16(directory, record.mLastModDate);
        Put32(directory, record.mCrc32);
        Put32(directory, record.mCompressedSize);
        Put32(directory, record.mUncompressedSize);
        Put16(directory, static_cast<uint16_t>(record.mFileName.size()));
        Put16(directory, static_cast<uint16_t>(record.mExtraField.size()));
        Put16(directory, static_cast<uint16_t>(record.mFileComment.size()));
        Put16(directory, record.mDiskNumberStart);
        Put16(directory, record.mInternalAttributes);
        Put32(directory, record.mExternalAttributes);
        // The recalculated offset, not record.mLocalHeaderOffset, which may still describe the
        // archive that was read.
        Put32(directory, offsets[i]);
        directory += record.mFileName;
        directory += record.mExtraField;
        directory += record.mFileComment;
    }
    Put32(directory, kEndOfCentralDirSignature);
    // Both disk numbers are zero and the entry count is written twice with the same value, which
    // is what Read demands of a single-disk archive.
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, static_cast<uint16_t>(mDirectory.size()));
    Put16(directory, static_cast<uint16_t>(mDirectory.size()));
    // Calculated beforehand, because the string already contains part of the end record at this
    // point and its length would be too large.
    Put32(directory, static_cast<uint32_t>(directorySize));
    Put32(directory, static_cast<uint32_t>(position));
    // Length of the archive comment: none is written, so the end record has exactly the 22 bytes
    // that Read expects.
    Put16(directory, 0);
    inStream.write(directory.data(), static_cast<std::streamsize>(directory.size()));
    return inStream;
}
} // namespace Talvesk::zip
