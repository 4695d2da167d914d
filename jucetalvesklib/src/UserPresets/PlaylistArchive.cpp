/*
 * Reads, extracts, writes and compares zip archives through a zip library that is loaded at run
 * time. ZipCodec binds the library's functions by symbol; ZipObject gives their objects storage
 * and Constructed destroys them at the end of a scope. Reading goes through ForEachEntry, which
 * scans the raw bytes, then checks the headers against the limits, and hands out data only after
 * that. Writing lists a folder in sorted order, compresses into a temporary file and renames it to
 * its final name. The public functions return false with a text in outError, and exceptions from
 * the codec or the file system end up there as well.
 */
#include "jucetalvesklib/src/UserPresets/PlaylistArchive.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include <Poco/DateTime.h>
#include <Poco/Path.h>
#include <Poco/Zip/Compress.h>
#include <Poco/Zip/ZipArchive.h>
#include <Poco/Zip/ZipStream.h>

#include "basictools/files/BoundedReader.h"
#include "basictools/files/ReplaceFile.h"
#include "basictools/log/CLog.h"
#include "basictools/modules/SharedLibrary.h"
#include "basictools/platform/CheckedFileRead.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
namespace
{
namespace fs = std::filesystem;
namespace Zip = Poco::Zip;

// Raw storage for an object of the zip library, constructed and destroyed through the bound
// functions only.
template <typename T> struct ZipObject
{
    // Size and alignment come from the library's headers, while the code that fills these bytes
    // comes from the loaded library, so the two must agree on the class layout.
    alignas(T) unsigned char mBytes[sizeof(T)];
    T* Get() { return reinterpret_cast<T*>(mBytes); }
};
// The archive record that Compress::close returns; only ever destroyed.
struct ClosedArchive
{
    // The bound close function returns this type where the library returns a ZipArchive by value,
    // so the size and alignment must be those of the real class.
    alignas(Zip::ZipArchive) unsigned char mBytes[sizeof(Zip::ZipArchive)];
};

// The library's functions, looked up by their symbols. Member functions take the object first.
class ZipCodec
{
public:
    static const ZipCodec& Get()
    {
        // Loaded on the first call and kept for the process. A failed load is kept too: later
        // calls get the same error and do not try again.
        static const ZipCodec sCodec;
        return sCodec;
    }
    bool IsAvailable() const { return mError.empty(); }
    const std::string& GetError() const { return mError; }

    // The compiler cannot compare these types with the symbols bound below. A parameter changed
    // here needs the matching mangled symbol, or the call passes its arguments wrongly.
    void (*mArchiveOpen)(Zip::ZipArchive*, std::istream&) = nullptr;
    void (*mArchiveClose)(Zip::ZipArchive*) = nullptr;
    void (*mInputOpen)(Zip::ZipInputStream*, std::istream&, const Zip::ZipLocalFileHeader&,
                       bool) = nullptr;
    void (*mInputClose)(Zip::ZipInputStream*) = nullptr;
    void (*mCompressOpen)(Zip::Compress*, std::ostream&, bool, bool) = nullptr;
    void (*mCompressDestroy)(Zip::Compress*) = nullptr;
    void (*mAddFile)(Zip::Compress*, std::istream&, const Poco::DateTime&, const Poco::Path&,
                     Zip::ZipCommon::CompressionMethod, Zip::ZipCommon::CompressionLevel) = nullptr;
    void (*mAddDirectory)(Zip::Compress*, const Poco::Path&, const Poco::DateTime&) = nullptr;
    ClosedArchive (*mCompressClose)(Zip::Compress*) = nullptr;
    void (*mPathOpen)(Poco::Path*) = nullptr;
    void (*mPathClose)(Poco::Path*) = nullptr;
    void (*mPushDirectory)(Poco::Path*, const std::string&) = nullptr;
    Poco::Path& (*mSetFileName)(Poco::Path*, const std::string&) = nullptr;
    void (*mDateOpen)(Poco::DateTime*) = nullptr;
    void (*mDateClose)(Poco::DateTime*) = nullptr;

private:
    ZipCodec()
    {
        // The callback accepts a candidate library by returning null and rejects it by returning
        // the reason, which ends up in the failures joined below.
        const auto failures = LoadFirstLibrary(
            mLibrary, {KV_POCO_ZIP_LIBRARY}, false,
            [this](const SharedLibrary& inLibrary) -> const char*
            {
                const auto bind = [&](auto& outFunction, const char* inSymbol)
                {
                    // The type asked for is taken from the member itself, so the lookup cannot
                    // drift away from the declaration.
                    outFunction =
                        inLibrary.GetFunction<std::remove_reference_t<decltype(outFunction)>>(
                            inSymbol);
                    return outFunction != nullptr;
                };
                // One missing function rejects the library as a whole. That is why callers test
                // IsAvailable once and then call the pointers without checking them.
                const bool all =
                    bind(mArchiveOpen, "_ZN4Poco3Zip10ZipArchiveC1ERSi") &&
                    bind(mArchiveClose, "_ZN4Poco3Zip10ZipArchiveD1Ev") &&
                    bind(mInputOpen,
                         "_ZN4Poco3Zip14ZipInputStreamC1ERSiRKNS0_18ZipLocalFileHeaderEb") &&
                    bind(mInputClose, "_ZN4Poco3Zip14ZipInputStreamD1Ev") &&
                    bind(mCompressOpen, "_ZN4Poco3Zip8CompressC1ERSobb") &&
                    bind(mCompressDestroy, "_ZN4Poco3Zip8CompressD1Ev") &&
                    bind(mAddFile, "_ZN4Poco3Zip8Compress7addFileERSiRKNS_8DateTimeERKNS_4PathENS0_"
                                   "9ZipCommon17CompressionMethodENS9_16CompressionLevelE") &&
                    bind(mAddDirectory,
                         "_ZN4Poco3Zip8Compress12addDirectoryERKNS_4PathERKNS_8DateTimeE") &&
                    bind(mCompressClose, "_ZN4Poco3Zip8Compress5closeEv") &&
                    bind(mPathOpen, "_ZN4Poco4PathC1Ev") && bind(mPathClose, "_ZN4Poco4PathD1Ev") &&
                    bind(mPushDirectory, "_ZN4Poco4Path13pushDirectoryERKNSt7__cxx1112basic_"
                                         "stringIcSt11char_traitsIcESaIcEEE") &&
                    bind(mSetFileName, "_ZN4Poco4Path11setFileNameERKNSt7__cxx1112basic_"
                                       "stringIcSt11char_traitsIcESaIcEEE") &&
                    bind(mDateOpen, "_ZN4Poco8DateTimeC1Ev") &&
                    bind(mDateClose, "_ZN4Poco8DateTimeD1Ev");
                return all ? nullptr : "a function of the zip codec is missing";
            });
        if (!mLibrary.IsLoaded())
        {
            // IsAvailable tests this text for emptiness, so a failed load must leave it filled.
            mError = "the zip codec is not available (" + JoinFailures(failures) + ")";
            TLOG("playlists", eLogError, mError);
        }
    }

    // Keeps the library loaded as long as the function pointers into it can be called.
    SharedLibrary mLibrary;
    std::string mError;
};

// Destroys an object of the library when the scope ends.
template <typename T> class Constructed
{
public:
    // Create the guard after the library's constructor has returned: if that constructor throws,
    // there is no object to destroy. The storage must be declared before the guard so that it
    // outlives it.
    Constructed(ZipObject<T>& ioStorage, void (*inDestroy)(T*))
        : mObject(ioStorage.Get()), mDestroy(inDestroy)
    {
    }
    ~Constructed() { mDestroy(mObject); }
    // A copy would run the library's destructor twice on one object.
    Constructed(const Constructed&) = delete;
    Constructed& operator=(const Constructed&) = delete;
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }

private:
    T* mObject;
    void (*mDestroy)(T*);
};

// The components of an entry name, "/" or "\" separated; false for a name that could leave the
// folder it is extracted into or that no file may have.
bool SplitEntryName(const std::string& inName, std::vector<std::string>& outParts,
                    std::string& outWhy)
{
    // For example "a/./b//c.txt" gives a, b and c.txt, "a\..\b" is refused, and "./" fails at the
    // end for want of a component.
    outParts.clear();
    if (inName.empty())
        return outWhy = "an empty name", false;
    // File functions that take C strings would end the name at the NUL and open something other
    // than the name checked here.
    if (inName.find('\0') != std::string::npos)
        return outWhy = "a name with a NUL character", false;
    if (inName.front() == '/' || inName.front() == '\\')
        return outWhy = "an absolute name", false;
    if (inName.size() >= 2 && inName[1] == ':')
        return outWhy = "a name with a drive letter", false;
    size_t start = 0;
    // The equal sign lets a name that ends in a separator take one more turn with an empty part,
    // which is dropped. A turn that reaches the end sets start to size + 1 and so ends the loop.
    while (start <= inName.size())
    {
        const size_t end = std::min(inName.find_first_of("/\\", start), inName.size());
        const std::string part = inName.substr(start, end - start);
        // Compares the whole component, so a name such as "..a" passes.
        if (part == "..")
            return outWhy = "a name with a \"..\" step", false;
        if (!part.empty() && part != ".")
            outParts.push_back(part);
        start = end + 1;
    }
    if (outParts.empty())
        return outWhy = "a name without a component", false;
    return true;
}

std::string JoinParts(const std::vector<std::string>& inParts)
{
    // Joins with "/" whichever separator the entry used: "a\b" comes out as "a/b", so readers see
    // one spelling.
    std::string joined;
    for (const std::string& part : inParts)
        joined += (joined.empty() ? "" : "/") + part;
    return joined;
}

constexpr uint32_t kUnixFileTypeMask = 0170000;
constexpr uint32_t kUnixLink = 0120000;
// The signatures are little-endian numbers: 0x06054b50 lies in the file as the bytes P, K, 5, 6.
constexpr uint32_t kEndOfDirectorySignature = 0x06054b50;
constexpr uint32_t kDirectoryEntrySignature = 0x02014b50;
constexpr size_t kEndOfDirectorySize = 22;
constexpr size_t kDirectoryEntrySize = 46;
// Bound of the files an archive is written from.
constexpr size_t kMaxArchivedFileBytes = size_t{1} << 30;

// The names of the central directory's entries that are links (a Unix file type in the upper
// half of their external attributes); the zip library keeps those attributes to itself. An
// archive without a directory has no entry told to be a link.
std::vector<std::string> FindLinkEntries(const std::string& inBytes)
{
    std::vector<std::string> links;
    const Files::BoundedReader reader(inBytes.data(), inBytes.size());
    if (inBytes.size() < kEndOfDirectorySize)
        return links;
    // The record ends the file, followed by a comment of at most 65535 bytes.
    const size_t lowest = inBytes.size() > kEndOfDirectorySize + 65535
                              ? inBytes.size() - kEndOfDirectorySize - 65535
                              : 0;
    // One past the highest offset a record can start at, since the loop decrements before it
    // reads. In a file of 100 bytes the first offset tried is 78, which is 100 - 22.
    size_t end = inBytes.size() - kEndOfDirectorySize + 1;
    while (end-- > lowest)
    {
        if (reader.ReadU32(end).value_or(0) != kEndOfDirectorySignature)
            continue;
        // A field that cannot be read counts as 0, so a cut-off record gives no entries instead of
        // an error.
        const uint16_t count = reader.ReadU16(end + 10).value_or(0);
        size_t offset = reader.ReadU32(end + 16).value_or(0);
        for (uint16_t i = 0; i < count; ++i)
        {
            // Ends the walk at the first thing that is no directory entry; links found up to there
            // are kept.
            if (reader.ReadU32(offset).value_or(0) != kDirectoryEntrySignature)
                break;
            const size_t nameLength = reader.ReadU16(offset + 28).value_or(0);
            const size_t extraLength = reader.ReadU16(offset + 30).value_or(0);
            const size_t commentLength = reader.ReadU16(offset + 32).value_or(0);
            const uint32_t attributes = reader.ReadU32(offset + 38).value_or(0);
            // Guards the substr below, which would throw for an offset past the end and shorten a
            // name that runs over it.
            if (!reader.Fits(offset + kDirectoryEntrySize, nameLength))
                break;
            // A link with mode 0120777 has 0xA1FF in the upper half; masked with 0xF000 that
            // leaves 0xA000, which is 0120000.
            if (((attributes >> 16) & kUnixFileTypeMask) == kUnixLink)
                links.push_back(inBytes.substr(offset + kDirectoryEntrySize, nameLength));
            // The entries have variable length: one with a name of 9 bytes and neither extra field
            // nor comment puts the next 55 bytes further on.
            offset += kDirectoryEntrySize + nameLength + extraLength + commentLength;
        }
        // The search runs backwards, so the record nearest to the end of the file is the one used.
        break;
    }
    return links;
}

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kZip64LocatorSize = 20;
// A 64-bit end record: its signature and the 8-byte size of the rest, which holds at least the
// record's fixed fields.
constexpr size_t kZip64EndLead = 12;
// The 64-bit end record has 56 fixed bytes; without the 12 of its signature and size field, 44
// remain.
constexpr uint64_t kZip64EndFixedRest = 44;
constexpr uint16_t kDataDescriptorFlag = 0x0008;
constexpr uint32_t kUnknownSize = 0xffffffff;

// The zip library takes the memory a 64-bit end record says it holds before reading the record,
// so a record that claims more than the archive has left, or less than its fixed fields (the
// library takes those off the size), is refused first. The records are
// walked as the library reads them, one after the other from the start; entry data is passed
// over, as the signature may lie there by chance. Where a walk cannot tell how far an entry's
// data goes (its size in a later descriptor or a 64-bit field) or meets bytes that are no record,
// the rest is searched for the signature whole.
bool HasOversizedZip64End(const std::string& inBytes)
{
    const Files::BoundedReader reader(inBytes.data(), inBytes.size());
    const auto oversized = [&](size_t inAt)
    {
        // A record too short to hold its own size field counts as oversized.
        const std::optional<uint32_t> low = reader.ReadU32(inAt + 4);
        const std::optional<uint32_t> high = reader.ReadU32(inAt + 8);
        if (!low || !high)
            return true;
        const uint64_t declared = (uint64_t{*high} << 32) | *low;
        // Both reads succeeded, so at least 12 bytes follow inAt and the subtraction cannot wrap.
        // With a record at offset 1000 in a file of 1100 bytes, up to 88 is accepted and 89 is
        // refused.
        return declared < kZip64EndFixedRest || declared > inBytes.size() - inAt - kZip64EndLead;
    };
    size_t at = 0;
    while (reader.Fits(at, 4))
    {
        const uint32_t signature = *reader.ReadU32(at);
        size_t next = 0;
        if (signature == kLocalHeaderSignature && reader.Fits(at, kLocalHeaderSize))
        {
            const uint16_t flags = *reader.ReadU16(at + 6);
            const uint32_t packed = *reader.ReadU32(at + 18);
            // Leaves the position on this header, so the search below covers the entry and what
            // follows it.
            if ((flags & kDataDescriptorFlag) != 0 || packed == kUnknownSize)
                break;
            // A header at 0 with a name of 8 bytes, no extra field and 100 packed bytes leads to
            // 30 + 8 + 0 + 100 = 138.
            next = at + kLocalHeaderSize + *reader.ReadU16(at + 26) + *reader.ReadU16(at + 28) +
                   packed;
        }
        else if (signature == kDirectoryEntrySignature && reader.Fits(at, kDirectoryEntrySize))
            next = at + kDirectoryEntrySize + *reader.ReadU16(at + 28) + *reader.ReadU16(at + 30) +
                   *reader.ReadU16(at + 32);
        else if (signature == kEndOfDirectorySignature && reader.Fits(at, kEndOfDirectorySize))
            next = at + kEndOfDirectorySize + *reader.ReadU16(at + 20);
        else if (signature == kZip64LocatorSignature)
            next = at + kZip64LocatorSize;
        else if (signature == kZip64EndSignature)
        {
            // Must come before the step below: a size that passed keeps the sum within the
            // archive, so it cannot wrap and send the walk backwards.
            if (oversized(at))
                return true;
            next = at + kZip64EndLead +
                   ((uint64_t{*reader.ReadU32(at + 8)} << 32) | *reader.ReadU32(at + 4));
        }
        else
            break;
        // The position grows by at least 20 bytes a turn, so the walk ends.
        at = next;
    }
    // A header may claim data beyond the end and leave the position there; substr would throw for
    // it, while the clamped start gives an empty rest.
    const std::string_view rest = std::string_view(inBytes).substr(std::min(at, inBytes.size()));
    const std::string_view mark("PK\x06\x06", 4);
    for (size_t found = rest.find(mark); found != std::string_view::npos;
         found = rest.find(mark, found + 1))
        if (oversized(at + found))
            return true;
    return false;
}

// The header pointer leads into the opened archive's own table, so the entries must not outlive
// the archive. The name is the rejoined one, with "/" between its parts.
struct CheckedEntry
{
    const Zip::ZipLocalFileHeader* mHeader = nullptr;
    std::string mName;
    bool mIsFolder = false;
};

// Opens, checks and reads an archive; inRead gets each entry in byte order of the names.
bool ForEachEntry(const std::string& inArchive, const ArchiveLimits& inLimits,
                  const ArchiveEntryReader& inRead, std::string* outTop, std::string& outError)
{
    // Works in two rounds: the first checks the headers and calls nothing, the second inflates the
    // data and calls inRead. A refusal by name, count or declared size therefore comes before the
    // first entry is handed out.
    const ZipCodec& codec = ZipCodec::Get();
    if (!codec.IsAvailable())
        return outError = codec.GetError(), false;
    // Read through the checked reader: a FIFO or a device named like an archive is no archive.
    std::string bytes;
    // The whole file is held in memory, so the scans below and the library work on the same bytes.
    const Platform::FileReadStatus status =
        Platform::ReadRegularFile(inArchive, inLimits.mMaxArchiveBytes, bytes);
    if (status != Platform::FileReadStatus::eRead)
        return outError = "cannot read " + inArchive + ": " + Platform::FileReadStatusText(status),
               false;
    if (const std::vector<std::string> links = FindLinkEntries(bytes); !links.empty())
        return outError = "the entry \"" + links.front() + "\" is a link", false;
    if (HasOversizedZip64End(bytes))
        return outError = "a 64-bit end record gives an impossible size", false;
    // Moves the bytes away, so the two scans above have to run before it.
    std::istringstream stream(std::move(bytes));
    ZipObject<Zip::ZipArchive> storage;
    // May throw for a malformed archive; the public functions catch that and turn it into their
    // error text.
    codec.mArchiveOpen(storage.Get(), stream);
    Constructed<Zip::ZipArchive> archive(storage, codec.mArchiveClose);

    std::vector<CheckedEntry> entries;
    uint64_t declared = 0;
    for (auto header = archive->headerBegin(); header != archive->headerEnd(); ++header)
    {
        const Zip::ZipLocalFileHeader& local = header->second;
        const std::string& name = local.getFileName();
        std::vector<std::string> parts;
        std::string why;
        if (!SplitEntryName(name, parts, why))
            return outError = "the entry \"" + name + "\" is refused: " + why, false;
        if (local.isEncrypted())
            return outError = "the entry \"" + name + "\" is encrypted", false;
        // Tested before the entry is added: with a limit of 2, the third header is refused.
        if (entries.size() >= inLimits.mMaxEntries)
            return outError = "the archive holds more than " +
                              std::to_string(inLimits.mMaxEntries) + " entries",
                   false;
        // back() has a character to return, since SplitEntryName refused an empty name.
        const bool folder = name.back() == '/' || name.back() == '\\';
        if (!folder)
        {
            if (local.getUncompressedSize() > inLimits.mMaxEntryBytes)
                return outError = "the entry \"" + name + "\" is larger than " +
                                  std::to_string(inLimits.mMaxEntryBytes) + " bytes",
                       false;
            // Catches many entries that are acceptable one by one: with a total limit of 100, two
            // entries of 60 bytes reach 120 and are refused.
            declared += local.getUncompressedSize();
            if (declared > inLimits.mMaxTotalBytes)
                return outError = "the archive expands to more than " +
                                  std::to_string(inLimits.mMaxTotalBytes) + " bytes",
                       false;
        }
        entries.push_back({&local, JoinParts(parts), folder});
    }
    if (outTop)
    {
        outTop->clear();
        if (archive->headerBegin() != archive->headerEnd())
        {
            // The folder of the first entry; none for an entry at the top level.
            const std::string& first = archive->headerBegin()->first;
            const size_t separator = first.find_first_of("/\\");
            if (separator != std::string::npos)
                *outTop = first.substr(0, separator);
        }
    }

    // Sizes in headers may lie: what is read is counted as well.
    uint64_t total = 0;
    // Parsing may leave end-of-file or failure bits on the stream, and with those set the next
    // read would fail at once.
    stream.clear();
    for (const CheckedEntry& entry : entries)
    {
        if (entry.mIsFolder)
        {
            // Gives the reader a stream for folders too, so it needs no null check.
            std::istringstream empty;
            inRead(entry.mName, true, empty);
            continue;
        }
        ZipObject<Zip::ZipInputStream> input;
        // The last argument lets the library seek to the entry's data, so entries can be read in
        // name order whatever their order in the file.
        codec.mInputOpen(input.Get(), stream, *entry.mHeader, true);
        Constructed<Zip::ZipInputStream> data(input, codec.mInputClose);
        std::istream& read = *data;
        // A bounded copy: never more than the limits, whatever the entry inflates to.
        std::string content;
        char block[8192];
        while (read)
        {
            read.read(block, sizeof(block));
            // The last block is usually short and sets the fail bit, so the count decides and not
            // the stream state. An entry of 10000 bytes arrives as 8192 and then 1808.
            const std::streamsize got = read.gcount();
            if (got <= 0)
                break;
            content.append(block, static_cast<size_t>(got));
            total += static_cast<uint64_t>(got);
            // Tested after each block, so the content exceeds a limit by less than one block
            // before it is refused.
            if (content.size() > inLimits.mMaxEntryBytes || total > inLimits.mMaxTotalBytes)
                return outError = "the entry \"" + entry.mName + "\" expands beyond the limits",
                       false;
        }
        // End-of-file and fail bits are the normal end of the loop; the bad bit alone marks a read
        // error.
        if (read.bad())
            return outError = "the entry \"" + entry.mName + "\" cannot be read", false;
        std::istringstream entryData(std::move(content));
        inRead(entry.mName, false, entryData);
        stream.clear();
    }
    return true;
}

// A path of the library for an entry name: directories pushed one by one, so that no part of
// the name is ever parsed ("~" or a drive letter stays text).
void BuildEntryPath(const ZipCodec& inCodec, Poco::Path* ioPath,
                    const std::vector<std::string>& inParts, bool inIsFolder)
{
    for (size_t i = 0; i < inParts.size(); ++i)
    {
        // A folder pushes its last part as a directory as well. For a file, the last part becomes
        // the file name: Set, a, x.txt pushes two directories and sets "x.txt".
        if (inIsFolder || i + 1 < inParts.size())
            inCodec.mPushDirectory(ioPath, inParts[i]);
        else
            inCodec.mSetFileName(ioPath, inParts[i]);
    }
}

// Folders and files below inFolder in byte order of their relative paths; links left out.
std::vector<std::pair<std::vector<std::string>, bool>> ListFolderTree(const fs::path& inFolder)
{
    std::vector<std::pair<std::vector<std::string>, bool>> items;
    // The empty relative path stands for inFolder itself, which is walked but gets no item of its
    // own.
    std::vector<fs::path> stack{fs::path()};
    while (!stack.empty())
    {
        const fs::path relative = stack.back();
        stack.pop_back();
        std::vector<fs::directory_entry> children;
        for (const fs::directory_entry& child : fs::directory_iterator(inFolder / relative))
            children.push_back(child);
        for (const fs::directory_entry& child : children)
        {
            std::error_code error;
            // Must precede the is_directory test, which follows links: a link to a folder would
            // otherwise lead the walk out of the tree or round in a circle.
            if (child.is_symlink(error))
                continue;
            const fs::path path = relative / child.path().filename();
            std::vector<std::string> parts;
            for (const fs::path& part : path)
                parts.push_back(part.string());
            if (child.is_directory(error))
            {
                items.emplace_back(parts, true);
                stack.push_back(path);
            }
            else if (child.is_regular_file(error))
                items.emplace_back(parts, false);
        }
    }
    // Directory iteration has no fixed order, so sorting makes the result repeatable and puts a
    // folder before its contents. The comparison goes component by component: "a/b" comes before
    // "a.txt", although the plain strings sort the other way.
    std::sort(items.begin(), items.end());
    return items;
}
} // namespace

bool IsArchiveCodecAvailable()
{
    return ZipCodec::Get().IsAvailable();
}

bool ReadArchive(const std::string& inArchive, const ArchiveEntryReader& inRead,
                 std::string& outError, const ArchiveLimits& inLimits)
{
    try
    {
        // Entries handed to inRead before a failure are not taken back; a caller that stores them
        // has to discard them when this returns false.
        return ForEachEntry(inArchive, inLimits, inRead, nullptr, outError);
    }
    catch (const std::exception& inError)
    {
        outError = inError.what();
    }
    return false;
}

bool ExtractArchive(const std::string& inArchive, const std::string& inFolder, std::string& outTop,
                    std::string& outError, const ArchiveLimits& inLimits)
{
    try
    {
        const fs::path folder(inFolder);
        fs::create_directories(folder);
        // Checked first, whole: a refused archive writes nothing.
        if (!ForEachEntry(
                inArchive, inLimits, [](const std::string&, bool, std::istream&) {}, &outTop,
                outError))
            return false;
        // Reads the archive a second time, now writing. The reader returns nothing, so it reports
        // a failure by throwing; what was written before that stays in the folder.
        return ForEachEntry(
            inArchive, inLimits,
            [&](const std::string& inName, bool inIsFolder, std::istream& ioData)
            {
                // The name was rebuilt from checked components, so it has no root that would
                // replace folder in this join and no ".." step.
                const fs::path target = folder / inName;
                if (inIsFolder)
                {
                    fs::create_directories(target);
                    return;
                }
                // An archive need not have entries for its folders, so the parents are made here.
                fs::create_directories(target.parent_path());
                std::error_code error;
                // Two different names can lead to one target, such as "a/b" and "a//b".
                // symlink_status does not follow a link, so a dangling link at the target counts
                // as present too.
                if (fs::exists(fs::symlink_status(target, error)))
                    throw std::runtime_error("the entry \"" + inName + "\" is there twice");
                std::ofstream out(target, std::ios::binary | std::ios::trunc);
                out << ioData.rdbuf();
                out.flush();
                if (!out)
                    throw std::runtime_error("cannot write " + target.string());
            },
            nullptr, outError);
    }
    catch (const std::exception& inError)
    {
        outError = inError.what();
    }
    return false;
}

bool WriteFolderArchive(const std::string& inFolder, const std::string& inArchive,
                        const std::string& inRoot, bool inWithRootEntry, std::string& outError)
{
    const ZipCodec& codec = ZipCodec::Get();
    if (!codec.IsAvailable())
        return outError = codec.GetError(), false;
    // Output goes here first, so an archive already at inArchive stays untouched until the new one
    // is complete.
    const fs::path temporary = Files::TemporaryPathFor(inArchive);
    try
    {
        // Listed before the temporary file is created, so that file cannot become an item if its
        // place is inside inFolder.
        const auto items = ListFolderTree(inFolder);
        {
            // The inner scope closes the file before the rename; within it the compressor is
            // declared after the stream and so is destroyed before it.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            if (!out.is_open())
                throw std::runtime_error("cannot create " + temporary.string());
            // One time is taken for the whole archive, so the entries share a single timestamp.
            ZipObject<Poco::DateTime> dateStorage;
            codec.mDateOpen(dateStorage.Get());
            Constructed<Poco::DateTime> now(dateStorage, codec.mDateClose);
            ZipObject<Zip::Compress> compressStorage;
            // Written front to back: every file entry carries a data descriptor.
            codec.mCompressOpen(compressStorage.Get(), out, false, false);
            Constructed<Zip::Compress> compress(compressStorage, codec.mCompressDestroy);
            const auto add = [&](std::vector<std::string> inParts, bool inIsFolder)
            {
                ZipObject<Poco::Path> pathStorage;
                codec.mPathOpen(pathStorage.Get());
                Constructed<Poco::Path> path(pathStorage, codec.mPathClose);
                // The parts are taken by value so that the root can go in front: with root "Set",
                // the parts a and x.txt become the entry "Set/a/x.txt".
                inParts.insert(inParts.begin(), inRoot);
                BuildEntryPath(codec, path.operator->(), inParts, inIsFolder);
                if (inIsFolder)
                {
                    codec.mAddDirectory(compress.operator->(), *path, *now);
                    return;
                }
                fs::path file(inFolder);
                // Starts at 1 to skip the root, which exists in the archive but not below
                // inFolder.
                for (size_t i = 1; i < inParts.size(); ++i)
                    file /= inParts[i];
                std::string bytes;
                const Platform::FileReadStatus status =
                    Platform::ReadRegularFile(file.string(), kMaxArchivedFileBytes, bytes);
                if (status != Platform::FileReadStatus::eRead)
                    throw std::runtime_error("cannot read " + file.string() + ": " +
                                             Platform::FileReadStatusText(status));
                std::istringstream in(std::move(bytes));
                codec.mAddFile(compress.operator->(), in, *now, *path, Zip::ZipCommon::CM_DEFLATE,
                               Zip::ZipCommon::CL_MAXIMUM);
            };
            // No parts but the root gives the folder entry for the root alone, ahead of its
            // contents.
            if (inWithRootEntry)
                add({}, true);
            for (const auto& [parts, isFolder] : items)
                add(parts, isFolder);
            // Closing writes the central directory, so it must come before the flush. The returned
            // record has no destructor of its own here, and the library's function has to release
            // it.
            ClosedArchive closed = codec.mCompressClose(compress.operator->());
            codec.mArchiveClose(reinterpret_cast<Zip::ZipArchive*>(closed.mBytes));
            // Buffered data may fail only when it is written out, so the state is tested after the
            // flush and before the rename.
            out.flush();
            if (!out)
                throw std::runtime_error("cannot write " + temporary.string());
        }
        fs::rename(temporary, inArchive);
        return true;
    }
    catch (const std::exception& inError)
    {
        outError = inError.what();
    }
    // Reached on failure. The overload with an error code does not throw, so a temporary file that
    // was not created cannot replace the error being reported.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
}

bool ArchiveMatchesFolder(const std::string& inArchive, const std::string& inFolder,
                          const std::string& inRoot, std::string& outError)
{
    try
    {
        std::map<std::string, std::string> files;
        std::set<std::string> folders;
        for (const auto& [parts, isFolder] : ListFolderTree(inFolder))
        {
            // Builds the name as WriteFolderArchive writes it, root first, so both sides can be
            // compared as plain strings.
            const std::string name = inRoot + "/" + JoinParts(parts);
            if (isFolder)
                folders.insert(name);
            else
            {
                std::string bytes;
                const std::string file = (fs::path(inFolder) / JoinParts(parts)).string();
                if (Platform::ReadRegularFile(file, kMaxArchivedFileBytes, bytes) !=
                    Platform::FileReadStatus::eRead)
                    return outError = "cannot read " + file, false;
                files[name] = std::move(bytes);
            }
        }
        // Lifts the limits, since the files in the folder may be larger than the defaults allow
        // for reading.
        ArchiveLimits limits;
        limits.mMaxArchiveBytes = SIZE_MAX;
        limits.mMaxTotalBytes = UINT64_MAX;
        limits.mMaxEntryBytes = UINT64_MAX;
        limits.mMaxEntries = SIZE_MAX;
        std::map<std::string, std::string> archived;
        std::set<std::string> archivedFolders;
        if (!ReadArchive(
                inArchive,
                [&](const std::string& inName, bool inIsFolder, std::istream& ioData)
                {
                    if (inIsFolder)
                        archivedFolders.insert(inName);
                    else
                        archived[inName] = std::string(std::istreambuf_iterator<char>(ioData), {});
                },
                outError, limits))
            return false;
        // Checks one direction: what the folder holds must be in the archive with the same bytes.
        // Extra entries pass, which the root's own entry needs, because ListFolderTree does not
        // list the root.
        for (const auto& [name, bytes] : files)
        {
            const auto found = archived.find(name);
            if (found == archived.end() || found->second != bytes)
                return outError = name + " is missing or differs", false;
        }
        for (const std::string& name : folders)
            if (archivedFolders.count(name) == 0)
                return outError = name + "/ is missing", false;
        return true;
    }
    catch (const std::exception& inError)
    {
        outError = inError.what();
    }
    return false;
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
