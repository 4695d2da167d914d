#pragma once
// In-memory zip archive restricted to what the preset bundles need: one disk, stored entries, no
// Zip64, data descriptors or encryption. Reading takes nothing in the file on trust: every size
// and offset is checked against the file and the other entries before it is used, each entry's
// CRC-32 is verified, and entries that cannot be decoded are reported instead of being returned
// as raw bytes.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace Talvesk::zip
{
// The fields of a central directory file header, in their order in the file.
struct DirectoryRecord
{
    uint16_t mVersionMadeBy = 0;
    uint16_t mVersionNeeded = 0;
    uint16_t mFlags = 0;
    uint16_t mCompressionMethod = 0;
    uint16_t mLastModTime = 0; // MS-DOS format
    uint16_t mLastModDate = 0; // MS-DOS format
    uint32_t mCrc32 = 0;
    uint32_t mCompressedSize = 0;
    uint32_t mUncompressedSize = 0;
    uint16_t mDiskNumberStart = 0;
    uint16_t mInternalAttributes = 0;
    uint32_t mExternalAttributes = 0;
    uint32_t mLocalHeaderOffset = 0;
    std::string mFileName;
    std::string mExtraField;
    std::string mFileComment;
};

class ZipFile
{
public:
    using EntryMap = std::map<std::string, std::string>;

    static constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
    static constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
    static constexpr uint32_t kEndOfCentralDirSignature = 0x06054b50;
    static constexpr size_t kMaxEntries = 0xFFFF;

    ZipFile() = default;
    // Reads a whole archive from a seekable stream. A stream that does not start with a local
    // header gives an empty archive (and a warning); any other fault throws CException.
    explicit ZipFile(std::istream& inStream);

    // Adds the stream's whole content as a stored entry. False (with a log line) when the name
    // exists, the stream cannot be read, or the archive would exceed the format's limits; the
    // archive is then unchanged.
    bool AddFile(const std::string& inName, std::istream& inStream);

    // Writes the whole archive from the stream's start and returns the stream.
    std::ostream& WriteTo(std::ostream& inStream) const;

    // Entry name to the entry's bytes.
    const EntryMap& GetEntries() const { return mEntries; }
    // One record per entry, in archive order.
    const std::vector<DirectoryRecord>& GetDirectory() const { return mDirectory; }

private:
    void Read(std::istream& inStream);

    EntryMap mEntries;
    std::vector<DirectoryRecord> mDirectory;
};
} // namespace Talvesk::zip
