/*
 * Turns image paths, as the GUI description writes them, into decoded pictures, picture sizes and
 * SVG drawings. A path has its constants expanded, is resolved to a file through GetImageFullPath,
 * and is then decoded through the toolkit's image cache. Strip frames take one extra step that
 * picks either an entry of a folder's bundle or a numbered file. Resolved places are remembered by
 * the path as written and emptied together when a constant, the resource folders or the files
 * change. Pictures that could not be used are remembered too, so that a repaint neither decodes
 * nor logs them again before Reset.
 */
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/resources/Resources.h"
#include "basictools/strings/ConstantSubstitution.h"
#include "basictools/strings/PathUtils.h"
#include "constants/LookAndFeelVocabulary.h"
#include "jucetalvesklib/src/graphics/ImageDecoder.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Clock = std::chrono::steady_clock;

int64_t MicrosecondsSince(Clock::time_point inStart)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - inStart).count();
}

bool FileExists(const std::string& inPath)
{
    // The overload with an error code turns a failed lookup into false instead of an exception.
    std::error_code error;
    return !inPath.empty() && std::filesystem::is_regular_file(inPath, error);
}

// inText cut before its last "[" when it ends with "]" and holds one.
std::string WithoutFrameSuffix(const std::string& inText)
{
    if (!inText.ends_with(']'))
        return inText;
    // The last "[" counts: "knob.png[3]" becomes "knob.png", and "a[1][2]" becomes "a[1]".
    const size_t open = inText.rfind('[');
    return open == std::string::npos ? inText : inText.substr(0, open);
}

// The decimal frame number after "[": leading blanks and a sign tolerated, reading stops at the
// first non-digit; none when no digit comes or the number leaves the 32-bit range.
std::optional<int32_t> ParseFrameNumber(std::string_view inText)
{
    // Callers pass the text after "[" with the closing bracket still on it, so "3]" yields 3
    // because reading stops at "]".
    size_t i = 0;
    while (i < inText.size() && (inText[i] == ' ' || inText[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < inText.size() && (inText[i] == '+' || inText[i] == '-'))
        negative = inText[i++] == '-';
    int64_t value = 0;
    const size_t firstDigit = i;
    for (; i < inText.size() && inText[i] >= '0' && inText[i] <= '9'; ++i)
    {
        value = value * 10 + (inText[i] - '0');
        // Tested after each digit, so the 64-bit value cannot overflow however many digits follow.
        // The test sees the magnitude before the sign is applied, which makes -2147483647 the
        // lowest number accepted.
        if (value > std::numeric_limits<int32_t>::max())
            return std::nullopt;
    }
    // Reached by "]" or "-]": a bracket pair without digits is no frame 0 but no frame at all.
    if (i == firstDigit)
        return std::nullopt;
    return static_cast<int32_t>(negative ? -value : value);
}

// Puts the number between name and extension: "gui/knob.png" with frame 3 gives "gui/knob3.png".
std::string NumberedFramePath(const std::string& inPath, int32_t inFrame)
{
    return RemoveExtension(inPath) + std::to_string(inFrame) + GetExtension(inPath);
}

std::string CurrentFolder()
{
    // The generic form uses forward slashes, which matches the "/" the callers append.
    std::error_code error;
    return std::filesystem::current_path(error).generic_string();
}

// Prefixes the current folder to a path that is not absolute by the toolkit's rules.
std::string MakeAbsolute(const std::string& inPath)
{
    if (juce::File::isAbsolutePath(juce::String(inPath)))
        return inPath;
    return CurrentFolder() + "/" + inPath;
}

// Assembled by shifts, so the result depends neither on the byte order of the machine nor on the
// alignment of the buffer: 14 00 00 00 (hex) gives 20. Each byte is widened to unsigned first,
// because a high byte shifted by 24 would not fit a signed int.
uint32_t ReadLE32(const uint8_t* inBytes)
{
    return static_cast<uint32_t>(inBytes[0]) | (static_cast<uint32_t>(inBytes[1]) << 8) |
           (static_cast<uint32_t>(inBytes[2]) << 16) | (static_cast<uint32_t>(inBytes[3]) << 24);
}

uint32_t ReadBE32(const uint8_t* inBytes)
{
    return (static_cast<uint32_t>(inBytes[0]) << 24) | (static_cast<uint32_t>(inBytes[1]) << 16) |
           (static_cast<uint32_t>(inBytes[2]) << 8) | static_cast<uint32_t>(inBytes[3]);
}

// The bytes are unsigned, so the result lies between 0 and 65535 and can be cast to an unsigned
// size or added to a file position without a sign check.
int32_t ReadBE16(const uint8_t* inBytes)
{
    return (static_cast<int32_t>(inBytes[0]) << 8) | static_cast<int32_t>(inBytes[1]);
}

int32_t ReadLE16(const uint8_t* inBytes)
{
    return static_cast<int32_t>(inBytes[0]) | (static_cast<int32_t>(inBytes[1]) << 8);
}

// Header fields are unsigned 32-bit but sizes are kept signed, so anything above 2147483647 is
// refused instead of turning negative. Zero passes.
std::optional<std::pair<int32_t, int32_t>> Size(uint32_t inWidth, uint32_t inHeight)
{
    constexpr uint32_t kMax = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
    if (inWidth > kMax || inHeight > kMax)
        return std::nullopt;
    return std::make_pair(static_cast<int32_t>(inWidth), static_cast<int32_t>(inHeight));
}

// A picture file read piece by piece through the checked reader, open while it is read.
class PictureFile
{
public:
    explicit PictureFile(const std::string& inPath) : mReader(inPath) {}
    Platform::FileReadStatus Status() const { return mReader.Status(); }
    uint64_t Size() const { return mReader.Size(); }
    // inCount bytes at inOffset, all of them or none.
    bool Read(uint64_t inOffset, size_t inCount, std::string& outBytes) const
    {
        // A short read counts as a failure, which lets callers index outBytes up to inCount
        // without looking at its length again.
        return mReader.Read(inOffset, inCount, outBytes) == Platform::FileReadStatus::eRead &&
               outBytes.size() == inCount;
    }

private:
    Platform::RegularFileReader mReader;
};

const uint8_t* Bytes(const std::string& inText)
{
    return reinterpret_cast<const uint8_t*>(inText.data());
}

// The size of the first start-of-frame segment; every hop is checked against the file size.
std::optional<std::pair<int32_t, int32_t>> ReadJpegDimensions(const PictureFile& inFile)
{
    // Skips the two bytes FF D8 that open the file; the first segment follows them.
    uint64_t position = 2;
    std::string segment;
    for (;;)
    {
        // Twelve bytes cover the marker, the segment length and, in a frame header, the height and
        // width. Each hop moves on by at least two bytes and a read beyond the end fails, so the
        // loop ends on any input.
        if (!inFile.Read(position, 12, segment) || Bytes(segment)[0] != 0xFF)
            return std::nullopt;
        const uint8_t* bytes = Bytes(segment);
        const uint8_t marker = bytes[1];
        // The markers are listed singly because C4 and CC lie among them in value but open a
        // Huffman table and arithmetic coding conditions, where the same bytes are no size.
        const bool startOfFrame = marker == 0xC0 || marker == 0xC1 || marker == 0xC2 ||
                                  marker == 0xC3 || marker == 0xC9 || marker == 0xCA ||
                                  marker == 0xCB;
        // A frame header holds marker, length, one byte of precision, then height before width,
        // hence offset 7 for the width and 5 for the height.
        if (startOfFrame)
            return Size(static_cast<uint32_t>(ReadBE16(bytes + 7)),
                        static_cast<uint32_t>(ReadBE16(bytes + 5)));
        // The stored length counts its own two bytes but not the two of the marker: a segment at 2
        // with length 16 is followed by one at 2 + 2 + 16 = 20.
        position += 2 + static_cast<uint64_t>(ReadBE16(bytes + 2));
    }
}

void LogStripError(const juce::File& inFile, const std::string& inReason)
{
    TLOG("gui", eLogError,
         "Failed to read image strip file '" << inFile.getFullPathName().toStdString()
                                             << "': " << inReason);
}

// Entry inEntry of a strip bundle: its bytes decoded, or no picture (logged) when the bundle's
// header or table is bad (outTableBad set: no entry can be read from it). The entry ends where
// the next begins, or with the file.
DecodedImage DecodeStripEntry(const juce::File& inFile, uint32_t inEntry, bool& outTableBad)
{
    DecodedImage none;
    // Assumed bad until the entry count has been read, so every early return above that point
    // reports the whole bundle as unreadable.
    outTableBad = true;
    const PictureFile file(inFile.getFullPathName().toStdString());
    if (file.Status() != Platform::FileReadStatus::eRead)
    {
        LogStripError(inFile, Platform::FileReadStatusText(file.Status()));
        none.mFileMissing = file.Status() == Platform::FileReadStatus::eMissing;
        return none;
    }
    std::string header;
    if (!file.Read(0, 4, header))
    {
        LogStripError(inFile, "truncated header");
        return none;
    }
    if (header != "ASTR")
        return none;
    if (!file.Read(0, 12, header))
    {
        LogStripError(inFile, "truncated header");
        return none;
    }
    // The count sits at byte 8, the common width and height at 12 and 16 (see
    // ReadImageDimensions), and the table of entry offsets starts at 20.
    const uint32_t count = ReadLE32(Bytes(header) + 8);
    // From here on a failure concerns the one entry, unless the table itself turns out to run past
    // the file.
    outTableBad = false;
    // Also refuses the entry number 4294967295 that GetImageFromStrip produces for frame 0, since
    // no 32-bit count is larger.
    if (inEntry >= count)
    {
        TLOG("gui", eLogError,
             "Trying to read bad strip index " << inEntry << " in file '"
                                               << inFile.getFullPathName().toStdString()
                                               << "' containing " << count << " images.");
        return none;
    }
    // The count and the offsets come from the file: each must lie inside it.
    const uint64_t tableEnd = 20 + 4 * static_cast<uint64_t>(count);
    // Cannot wrap, because inEntry is below count here. With 5 entries the table ends at 20 + 4 *
    // 5 = 40; entry 2 reads eight bytes at 28, its own offset and that of entry 3, while entry 4
    // has no successor and reads only four.
    const bool last = inEntry + 1 == count;
    std::string offsets;
    if (tableEnd > file.Size() || !file.Read(20 + 4 * uint64_t{inEntry}, last ? 4 : 8, offsets))
    {
        // A table longer than the file spoils every entry, whereas a single failed read leaves the
        // bundle open to further tries.
        outTableBad = tableEnd > file.Size();
        LogStripError(inFile, "truncated header");
        return none;
    }
    const uint64_t offset = ReadLE32(Bytes(offsets));
    // An offset into the header or table, or at or past the end of the file, cannot start a
    // picture.
    if (offset < tableEnd || offset >= file.Size())
    {
        LogStripError(inFile, "truncated header");
        return none;
    }
    uint64_t end = last ? file.Size() : ReadLE32(Bytes(offsets) + 4);
    // A next offset that does not lie after this one, or lies outside the file, is ignored and the
    // entry runs to the end of the file. This also keeps end above offset, so the subtraction
    // below cannot wrap.
    if (end <= offset || end > file.Size())
        end = file.Size();
    std::string bytes;
    // The length is compared with the limit before reading, so a huge entry is refused before its
    // bytes are loaded.
    if (end - offset > kMaxImageFileBytes || !file.Read(offset, end - offset, bytes))
    {
        LogStripError(inFile, "entry " + std::to_string(inEntry) + " cannot be read");
        return none;
    }
    DecodedImage decoded = DecodeImageBytes(bytes.data(), bytes.size());
    if (!decoded.mImage.isValid())
        LogStripError(inFile, "entry " + std::to_string(inEntry) + ": " + decoded.mError);
    return decoded;
}

// The picture an SVG "image" element names, decoded here and handed back to it as a PNG written
// from the decoded picture; false (logged) when it cannot be used. Data the toolkit would not
// decode itself is left as it is.
bool CheckSvgPicture(juce::XmlElement& ioImage, const juce::File& inSvgFile)
{
    const juce::String link = ioImage.getStringAttribute("xlink:href");
    DecodedImage decoded;
    std::string what;
    if (link.startsWith("data:"))
    {
        // For "data:image/png;base64,AAAA" the format is "image/png;base64" and the mime type
        // "image/png"; 5 is the length of "data:". Without a comma the format is empty and the
        // address is left alone below.
        const int comma = link.indexOf(",");
        const juce::String format = link.substring(5, comma).trim();
        const juce::String mime = format.upToFirstOccurrenceOf(";", false, false).trim();
        if (comma < 0 ||
            !format.fromFirstOccurrenceOf(";", false, false).trim().equalsIgnoreCase("base64") ||
            !(mime.equalsIgnoreCase("image/png") || mime.equalsIgnoreCase("image/jpeg")))
            return true;
        juce::MemoryOutputStream bytes;
        what = "embedded picture";
        // Base64 text in an XML attribute is often broken over several lines, and the decoder does
        // not accept blanks or line ends.
        if (juce::Base64::convertFromBase64(bytes,
                                            link.substring(comma + 1).removeCharacters("\t\n\r ")))
            decoded = DecodeImageBytes(bytes.getData(), bytes.getDataSize());
        else
            decoded.mError = "not base64";
    }
    else
    {
        // Links are relative to the folder of the drawing, not to the resources or the current
        // folder.
        const juce::File linked = inSvgFile.getParentDirectory().getChildFile(link);
        what = linked.getFullPathName().toStdString();
        decoded = ReadImageFile(what);
    }
    // Written out again as PNG so that the toolkit is handed the picture already decoded here, and
    // a linked file is not opened a second time when the drawing is built.
    juce::MemoryOutputStream png;
    if (!decoded.mImage.isValid() ||
        !juce::PNGImageFormat().writeImageToStream(decoded.mImage, png))
    {
        TLOG("gui", eLogError,
             "[TalveskImageManager] " << what << " of drawable "
                                      << inSvgFile.getFullPathName().toStdString()
                                      << " cannot be used (" << decoded.mError << "): left out");
        return false;
    }
    ioImage.setAttribute("xlink:href",
                         "data:image/png;base64," +
                             juce::Base64::toBase64(png.getData(), png.getDataSize()));
    return true;
}

// Walks the whole tree, descending into every element that is not an image, so pictures inside
// groups and definitions are reached as well.
void CheckSvgPictures(juce::XmlElement& ioElement, const juce::File& inSvgFile)
{
    for (juce::XmlElement* child = ioElement.getFirstChildElement(); child != nullptr;)
    {
        // Fetched before the check, because a child that is removed is also deleted and could no
        // longer name its successor.
        juce::XmlElement* next = child->getNextElement();
        // The namespace prefix is ignored, so "svg:image" is treated like "image".
        if (child->getTagNameWithoutNamespace() == "image")
        {
            if (!CheckSvgPicture(*child, inSvgFile))
                ioElement.removeChildElement(child, true);
        }
        else
            CheckSvgPictures(*child, inSvgFile);
        child = next;
    }
}
// The toolkit's image cache starts a process-wide timer on first use. Started before the toolkit
// is up, that timer thread never runs, and no timer of the process fires after it: without the
// toolkit, a picture is decoded each time it is asked for instead.
void CacheImage(const juce::Image& inImage, juce::int64 inHash)
{
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        juce::ImageCache::addImageToCache(inImage, inHash);
}
} // namespace

std::optional<std::pair<int32_t, int32_t>> ReadImageDimensions(const juce::File& inFile)
{
    if (inFile.getFileName().endsWith(".svg"))
        return std::nullopt;
    const PictureFile file(inFile.getFullPathName().toStdString());
    std::string text;
    // The furthest fixed field read below is the PNG height in bytes 20 to 23. A file shorter than
    // 24 bytes therefore has no size, whatever its format.
    if (!file.Read(0, 24, text))
        return std::nullopt;
    const uint8_t* header = Bytes(text);
    if (header[0] == 0xFF && header[1] == 0xD8 && header[2] == 0xFF)
        return ReadJpegDimensions(file);
    // GIF stores both numbers as 16-bit little-endian values right after its six-byte signature.
    if (header[0] == 'G' && header[1] == 'I' && header[2] == 'F')
        return Size(static_cast<uint32_t>(ReadLE16(header + 6)),
                    static_cast<uint32_t>(ReadLE16(header + 8)));
    static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The signature is followed by the length and the type of the first chunk, which has to be
    // IHDR; its width and height then start at 16 and 20.
    if (std::equal(kPng, kPng + 8, header) && header[12] == 'I' && header[13] == 'H' &&
        header[14] == 'D' && header[15] == 'R')
        return Size(ReadBE32(header + 16), ReadBE32(header + 20));
    // A bundle states one size for all its entries, so the answer does not depend on a frame
    // number.
    if (header[0] == 'A' && header[1] == 'S' && header[2] == 'T' && header[3] == 'R')
        return Size(ReadLE32(header + 12), ReadLE32(header + 16));
    return std::nullopt;
}

juce::Image ReadImageFromStripFile(const juce::File& inFile, uint32_t inEntry)
{
    // The verdict on the table is dropped: this function keeps no state, so a bad bundle is opened
    // and reported on each call, unlike in LoadImageFromStripFile.
    bool tableBad = false;
    return DecodeStripEntry(inFile, inEntry, tableBad).mImage;
}

bool IsImageFullyTransparent(const juce::Image& inImage)
{
    if (!inImage.isValid())
        return true;
    // Without an alpha channel every pixel is opaque, so the scan can be skipped.
    if (!inImage.hasAlphaChannel())
        return false;
    const juce::Image::BitmapData data(inImage, juce::Image::BitmapData::readOnly);
    // Stops at the first visible pixel; only a fully transparent picture costs a complete scan.
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            if (data.getPixelColour(x, y).getAlpha() != 0)
                return false;
    return true;
}

std::string TalveskImageManager::Expand(const std::string& inPath) const
{
    return GetConstantValue(inPath, mConstants);
}

void TalveskImageManager::AddLoadTime(int64_t inMicroseconds)
{
    // Summed in 64 bits and capped, so the counter stays at 2147483647 instead of turning
    // negative: 2147483000 plus 1000 gives that cap.
    const int64_t total = static_cast<int64_t>(mLoadTime) + inMicroseconds;
    mLoadTime = static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
}

void TalveskImageManager::SetConstant(const std::string& inName, const std::string& inValue)
{
    std::string& value = mConstants[inName];
    // Remembered places are keyed by the unexpanded path, so a new value makes them wrong, while
    // setting the same value again keeps them. Pictures already cached are not touched here;
    // SetSize deals with those.
    if (value != inValue)
        ForgetResolutions();
    value = inValue;
}

void TalveskImageManager::KeepResolutionsCurrent() const
{
    // Both lookups call this before they consult their maps, as a changed search folder may make
    // the same name lead to another file.
    const uint64_t revision = Resources::GetRevision();
    if (revision == mResolvedRevision)
        return;
    ForgetResolutions();
    mResolvedRevision = revision;
}

void TalveskImageManager::ForgetResolutions() const
{
    mFullPaths.clear();
    // Clears both maps, the one for plain images and the one for strips.
    for (auto& found : mFoundImages)
        found.clear();
}

std::string TalveskImageManager::GetImageFullPath(const std::string& inPath) const
{
    KeepResolutionsCurrent();
    // Looked up by the path as written, which saves expanding the constants and searching the
    // folders on a hit.
    if (const auto known = mFullPaths.find(inPath); known != mFullPaths.end())
        return known->second;
    const std::string expanded = WithoutFrameSuffix(Expand(inPath));
    if (expanded.empty())
        return expanded;
    // An absolute path is taken as it is, without a test that the file exists; callers that need
    // to know test the result.
    if (IsAbsolutePath(expanded))
    {
        mFullPaths.emplace(inPath, expanded);
        return expanded;
    }
    // A file under the current folder wins over one in the resources. It is not remembered,
    // because the current folder can change without the resources' revision changing.
    if (FileExists(expanded))
        return MakeAbsolute(expanded);
    std::string folder;
    // A miss returns the expanded, still relative path and is not stored, so a file that appears
    // later is found by the next call.
    if (!Resources::GetInstance()->FindFile(expanded, folder, true))
        return expanded;
    const std::string result = folder + expanded;
    // A relative resource folder depends on the current folder as well, so this result is not
    // remembered either.
    if (!juce::File::isAbsolutePath(juce::String(result)))
        return MakeAbsolute(result);
    mFullPaths.emplace(inPath, result);
    return result;
}

bool TalveskImageManager::FindImageFile(const std::string& inPath, std::string& outFullPath,
                                        bool inForStrip, bool inLogMisses)
{
    KeepResolutionsCurrent();
    // The same name can have two answers, a plain file and a strip's first frame, hence one map
    // for each.
    auto& foundImages = mFoundImages[inForStrip ? 1 : 0];
    if (const auto known = foundImages.find(inPath); known != foundImages.end())
    {
        outFullPath = known->second.mFullPath;
        // Runs on remembered answers as well, so a hit goes through the same case check as a fresh
        // search.
        Check(known->second.mChecked);
        return true;
    }
    const std::string expanded = Expand(inPath);
    Resources& resources = *Resources::GetInstance();
    std::string folder;
    std::string checked;
    bool found = false;
    if (inForStrip)
    {
        if (GetExtension(expanded) == ".astr")
        {
            const std::string bundle = GetStripFilePath(expanded);
            // Misses are not logged here since two more places follow: the numbered frame and the
            // plain file.
            if (resources.FindFile(bundle, folder, false))
            {
                found = true;
                checked = bundle;
            }
        }
        if (!found)
        {
            // Frame 1 stands for the whole strip: "knob.png" counts as found when "knob1.png" is
            // there.
            const std::string frame = NumberedFramePath(expanded, 1);
            if (resources.FindFile(frame, folder, inLogMisses))
            {
                found = true;
                checked = frame;
            }
        }
    }
    if (!found)
    {
        // The last resort for strips and the only search for plain images: the file name without
        // its frame number.
        const std::string plain = WithoutFrameSuffix(expanded);
        if (!resources.FindFile(plain, folder, inLogMisses))
            return false;
        checked = plain;
    }
    // A relative result is made absolute for the caller, but not remembered, because it holds only
    // as long as the current folder stays the same.
    const bool viaCurrentFolder = !juce::File::isAbsolutePath(juce::String(folder + checked));
    if (viaCurrentFolder)
        folder = CurrentFolder() + "/" + folder;
    // The caller gets its own spelling back, constants and frame number included, while the check
    // walks the real file: for the plain search of "knob.png[3]" in "/res/" these are
    // "/res/knob.png[3]" and "/res/knob.png".
    outFullPath = folder + inPath;
    Check(folder + checked);
    if (!viaCurrentFolder)
        foundImages.emplace(inPath, FoundImage{outFullPath, folder + checked});
    return true;
}

std::string TalveskImageManager::GetStripFilePath(const std::string& inPath) const
{
    const std::string expanded = Expand(inPath);
    if (GetExtension(expanded) == ".astr")
        return expanded;
    // Both kinds of separator count and the one found is kept: "gui/knob.png" gives "gui/.astr"
    // and a bare "knob.png" gives ".astr". All strips of one folder thus share one bundle.
    const size_t separator = expanded.find_last_of("/\\");
    const std::string folder =
        separator == std::string::npos ? std::string() : expanded.substr(0, separator + 1);
    return folder + ".astr";
}

juce::Image TalveskImageManager::LoadImage(const std::string& inPath)
{
    TLOG("gui", eLogInfo, "[TalveskImageManager] Load image from file " << inPath);
    const std::string full = GetImageFullPath(inPath);
    if (full.empty())
        return {};
    const Clock::time_point start = Clock::now();
    juce::Image image;
    // The closing bracket alone decides between a whole file and a strip frame. For a frame, the
    // full path above only rules out an empty name; GetImageFromStrip resolves its own files.
    if (!inPath.ends_with(']'))
    {
        image = DecodeFile(full);
    }
    else
    {
        const size_t open = inPath.rfind('[');
        if (open == std::string::npos)
        {
            TLOG("gui", eLogError,
                 "[TalveskImageManager] Cannot load specific image from strip file defined as \""
                     << inPath << "\" : missing [ ");
            return {};
        }
        const std::optional<int32_t> frame =
            ParseFrameNumber(std::string_view(inPath).substr(open + 1));
        if (!frame)
        {
            TLOG("gui", eLogError,
                 "[TalveskImageManager] Cannot load specific image from strip file defined as "
                     << inPath);
            return {};
        }
        // "knob.png[3]" becomes strip "knob.png", frame 3. When there is no bundle, that call
        // comes back to LoadImage with "knob3.png", which has no bracket and goes straight to
        // DecodeFile.
        image = GetImageFromStrip(inPath.substr(0, open), *frame);
    }
    AddLoadTime(MicrosecondsSince(start));
    return image;
}

void TalveskImageManager::ReloadImage(const std::string& inKey)
{
    if (inKey.empty())
        return;
    // A failed load is stored too, as a null picture of size 0 by 0, and replaces what the key
    // held before.
    const juce::Image image = LoadImage(inKey);
    CachedImage& entry = mImages[inKey];
    entry.mImage = image;
    entry.mWidth = image.isValid() ? image.getWidth() : 0;
    entry.mHeight = image.isValid() ? image.getHeight() : 0;
}

juce::Image TalveskImageManager::GetImage(const std::string& inKey) const
{
    // A null result can mean an unknown key, a failed load or an entry for which GetImageSize
    // stored only the size.
    const auto it = mImages.find(inKey);
    return it == mImages.end() ? juce::Image() : it->second.mImage;
}

bool TalveskImageManager::GetImageSize(const std::string& inKey, int32_t& outWidth,
                                       int32_t& outHeight, bool inUseCache)
{
    if (inUseCache)
    {
        const auto it = mImages.find(inKey);
        if (it != mImages.end())
        {
            outWidth = it->second.mWidth;
            outHeight = it->second.mHeight;
            return true;
        }
    }
    const auto size = ReadImageDimensions(juce::File(juce::String(GetImageFullPath(inKey))));
    if (!size)
        return false;
    outWidth = size->first;
    outHeight = size->second;
    if (inUseCache)
    {
        // Creates an entry that knows its size but holds no picture, so GetImage still returns
        // null for it while GetCachedImageCount counts it.
        CachedImage& entry = mImages[inKey];
        entry.mWidth = size->first;
        entry.mHeight = size->second;
    }
    return true;
}

void TalveskImageManager::ForgetImage(const std::string& inPath)
{
    // Folders are ignored on purpose of the comparison: forgetting "a/knob.png" also drops
    // "b/knob.png".
    const std::string name = GetFileName(inPath);
    std::erase_if(mImages, [&](const auto& inEntry) { return GetFileName(inEntry.first) == name; });
    // The file may now lie elsewhere, or be there for the first time.
    ForgetResolutions();
    // A frame's file is named after its strip ("knob3.png" of "knob.png"): all are read again.
    mStripFrameSizes.clear();
}

void TalveskImageManager::ReloadImageStrip(const std::string& inKey)
{
    // Only the path is settled here; frames are loaded one at a time when GetImageFromStrip is
    // asked for them. Clearing them ends the life of references that call returned earlier.
    Strip& strip = mStrips[inKey];
    strip.mResolvedPath = Expand(inKey);
    strip.mFrames.clear();
}

const juce::Image& TalveskImageManager::GetImageFromStrip(const std::string& inKey,
                                                          int32_t inFrame)
{
    static const juce::Image sNull;
    auto it = mStrips.find(inKey);
    if (it == mStrips.end())
    {
        ReloadImageStrip(inKey);
        it = mStrips.find(inKey);
    }
    Strip& strip = it->second;
    // A stored null picture is a hit as well, which is what keeps a missing frame from being
    // searched for again.
    const auto cached = strip.mFrames.find(inFrame);
    if (cached != strip.mFrames.end())
        return cached->second;
    const std::string resolved = strip.mResolvedPath;
    const std::string bundle = GetStripFilePath(resolved);
    juce::Image image;
    std::string tried;
    // A bundle that is not found comes back as a relative path, and an absolute one comes back
    // untested, so the existence test decides. A key that names a bundle itself has no numbered
    // files to fall back on.
    if (GetExtension(resolved) == ".astr" || FileExists(GetImageFullPath(bundle)))
    {
        tried = bundle;
        // Frames count from 1 and entries from 0, so frame 3 is entry 2. Frame 0 wraps to
        // 4294967295, which DecodeStripEntry refuses as out of range.
        image = LoadImageFromStripFile(bundle, static_cast<uint32_t>(inFrame) - 1u);
    }
    else
    {
        tried = NumberedFramePath(resolved, inFrame);
        image = LoadImage(tried);
    }
    if (!image.isValid())
    {
        TLOG("gui", eLogError, "image was not found : " << tried << "(" << inKey << ")");
        // Tried once until the strip is registered again: every repaint would try it again.
        Strip& current = mStrips[inKey];
        return current.mFrames[inFrame] = sNull;
    }
    // Loading may have registered further strips: look the entry up again.
    Strip& current = mStrips[inKey];
    // The reference points into the strip's frame map. Adding other frames or strips leaves it
    // valid; registering this strip again, a size change that affects it, ReleaseImages or Reset
    // does not.
    return current.mFrames[inFrame] = image;
}

bool TalveskImageManager::GetStripFrameSize(const std::string& inPath, int32_t inFrame,
                                            int32_t& outWidth, int32_t& outHeight) const
{
    // The line break in the key keeps folder and path apart, so "/a" with "b/c" and "/a/b" with
    // "c" cannot be confused, and switching the resources folder does not return sizes from the
    // old one.
    const std::string expanded = Expand(inPath);
    // A relative path names a file of the resources folder in use.
    std::pair<std::string, int32_t> key(
        IsAbsolutePath(expanded) ? expanded
                                 : Resources::GetInstance()->GetResourcesFolder() + '\n' + expanded,
        inFrame);
    if (const auto found = mStripFrameSizes.find(key); found != mStripFrameSizes.end())
    {
        outWidth = found->second.first;
        outHeight = found->second.second;
        return true;
    }
    const std::string bundle = GetImageFullPath(GetStripFilePath(inPath));
    std::optional<std::pair<int32_t, int32_t>> size;
    // Follows the same choice between bundle and numbered file as GetImageFromStrip, so that the
    // size belongs to the picture that would be drawn. In a bundle the frame number is not
    // compared with the entry count.
    if (GetExtension(expanded) == ".astr" || FileExists(bundle))
        size = ReadImageDimensions(juce::File(juce::String(bundle)));
    else
        size = ReadImageDimensions(
            juce::File(juce::String(GetImageFullPath(NumberedFramePath(expanded, inFrame)))));
    if (!size)
        return false;
    outWidth = size->first;
    outHeight = size->second;
    mStripFrameSizes.emplace(std::move(key), *size);
    return true;
}

juce::Image TalveskImageManager::LoadImageFromStripFile(const std::string& inBundlePath,
                                                        uint32_t inEntry)
{
    TLOG("gui", eLogInfo, "[TalveskImageManager] Load image from strip file " << inBundlePath);
    const std::string full = GetImageFullPath(inBundlePath);
    if (full.empty())
        return {};
    const Clock::time_point start = Clock::now();
    // The toolkit's cache takes only a number, so path and entry are hashed together; the same
    // text in clear is the key for unusable entries.
    const juce::int64 hash = juce::String(full + ":" + std::to_string(inEntry)).hashCode64();
    const std::string key = full + ":" + std::to_string(inEntry);
    juce::Image image = juce::ImageCache::getFromHashCode(hash);
    const auto unusable = mUnusable.find(key);
    // The toolkit's cache is asked first, then the remembered failures. The file is opened only if
    // neither knows the entry and its bundle is not listed as bad, in which case the result stays
    // null.
    if (!image.isValid() && unusable != mUnusable.end())
        image = unusable->second;
    else if (!image.isValid() && mBadStripFiles.count(full) == 0)
    {
        bool tableBad = false;
        const DecodedImage decoded =
            DecodeStripEntry(juce::File(juce::String(full)), inEntry, tableBad);
        // A bundle whose table cannot be read is read (and reported) once until the next reset.
        if (tableBad)
            mBadStripFiles.insert(full);
        image = decoded.mImage;
        // Three outcomes: a picture goes to the toolkit's cache; a decoding error is remembered,
        // as null for data that is no picture and else as a placeholder of the declared size; a
        // failure without error text, such as a bad index, yields null and is not remembered here.
        if (image.isValid())
            CacheImage(image, hash);
        else if (!decoded.mError.empty())
            image = mUnusable[key] =
                decoded.mNotAPicture
                    ? juce::Image()
                    : MakeMissingImagePlaceholder(decoded.mDeclaredWidth, decoded.mDeclaredHeight);
    }
    AddLoadTime(MicrosecondsSince(start));
    return image;
}

juce::Image TalveskImageManager::DecodeFile(const std::string& inFullPath)
{
    // Comes before any access to the disk, so an unusable file is not read again until Reset, even
    // if it has been replaced meanwhile.
    if (const auto unusable = mUnusable.find(inFullPath); unusable != mUnusable.end())
        return unusable->second;
    // Keyed as the toolkit keys its file cache, so that a changed file is read again.
    auto [known, added] = mDecodedFiles.try_emplace(inFullPath);
    // The file object and its name hash are worked out once per path; later calls only ask for the
    // modification time.
    if (added)
    {
        known->second.mFile = juce::File(juce::String(inFullPath));
        known->second.mNameHash = known->second.mFile.hashCode64();
    }
    const juce::File& file = known->second.mFile;
    // A file written again has a new modification time and so a new number, under which the old
    // picture is not found.
    const juce::int64 hash =
        known->second.mNameHash + file.getLastModificationTime().toMilliseconds();
    if (juce::Image cached = juce::ImageCache::getFromHashCode(hash); cached.isValid())
        return cached;
    const DecodedImage decoded = ReadImageFile(inFullPath);
    if (decoded.mImage.isValid())
    {
        CacheImage(decoded.mImage, hash);
        return decoded.mImage;
    }
    // A missing file is neither logged nor remembered here, so it is picked up as soon as it
    // exists.
    if (decoded.mFileMissing)
        return {};
    // A file that is no picture at all draws nothing, as before; a damaged or unreadable picture
    // shows where it should be.
    TLOG("gui", eLogError,
         "[TalveskImageManager] Picture "
             << inFullPath << " cannot be used (" << decoded.mError
             << (decoded.mNotAPicture ? "): nothing is shown"
                                      : "): a placeholder is shown instead"));
    return mUnusable[inFullPath] =
               decoded.mNotAPicture
                   ? juce::Image()
                   : MakeMissingImagePlaceholder(decoded.mDeclaredWidth, decoded.mDeclaredHeight);
}

juce::Drawable* TalveskImageManager::GetDrawable(const std::string& inPath)
{
    // The caller gets a plain pointer into this map and must not delete it. Entries are not
    // removed by Reset or ReleaseImages, so the pointer outlives both. A stored null means an
    // earlier attempt failed.
    const auto it = mDrawables.find(inPath);
    if (it != mDrawables.end())
        return it->second.get();
    try
    {
        const std::string full = GetImageFullPath(inPath);
        if (full.empty())
            return nullptr;
        std::unique_ptr<juce::Drawable> drawable;
        std::string text;
        const Platform::FileReadStatus status =
            Platform::ReadRegularFile(full, Platform::kMaxSettingsFileBytes, text);
        // A failed read is logged but does not return, so that the result is still stored below
        // and the path is not read again.
        if (status != Platform::FileReadStatus::eRead)
            TLOG("gui", eLogError,
                 "drawable image cannot be read : " << inPath << " ("
                                                    << Platform::FileReadStatusText(status) << ")");
        // Gives null unless the outermost element is "svg", so other XML files end up as a stored
        // null drawing.
        const std::unique_ptr<juce::XmlElement> xml = juce::parseXMLIfTagMatches(
            juce::String::fromUTF8(text.data(), static_cast<int>(text.size())), "svg");
        if (xml)
        {
            // Has to come before the drawing is built, since the toolkit decodes embedded and
            // linked pictures while building it.
            CheckSvgPictures(*xml, juce::File(juce::String(full)));
            drawable = juce::Drawable::createFromSVG(*xml);
        }
        juce::Drawable* result = drawable.get();
        mDrawables.emplace(inPath, std::move(drawable));
        return result;
    }
    catch (const std::exception&)
    {
        // Nothing has been stored when an exception arrives here, so the next call for this path
        // tries again.
        TLOG("gui", eLogError, "drawable image was not found : " << inPath);
        return nullptr;
    }
}

void TalveskImageManager::SetSize(const std::string& inSizeName)
{
    const std::string sizeName(LookAndFeelVocabulary::kSizeName);
    const std::string sharedName(LookAndFeelVocabulary::kSharedName);
    // Set before the early return and before any reload, because LoadImage and Expand below read
    // the constant.
    SetConstant(sizeName, inSizeName);
    if (inSizeName == mCurrentSize)
        return;
    mCurrentSize = inSizeName;
    const auto dependsOnConstants = [&](const std::string& inKey)
    {
        // Looks for the names of the constants in the key as written; a key without them expands
        // to the same path at any size and keeps its pictures.
        return inKey.find(sizeName) != std::string::npos ||
               inKey.find(sharedName) != std::string::npos;
    };
    // LoadImage must not add to or remove from mImages while this loop runs, as that could
    // invalidate the iteration. It does not: it changes only the strips and the maps of places and
    // decoded files.
    for (auto& [key, entry] : mImages)
    {
        if (!entry.mImage.isValid() || !dependsOnConstants(key))
            continue;
        entry.mImage = LoadImage(key);
        entry.mWidth = entry.mImage.isValid() ? entry.mImage.getWidth() : 0;
        entry.mHeight = entry.mImage.isValid() ? entry.mImage.getHeight() : 0;
    }
    for (auto& [key, strip] : mStrips)
    {
        if (!dependsOnConstants(key))
            continue;
        strip.mResolvedPath = Expand(key);
        // Frames are not loaded here; each comes back when it is next asked for.
        strip.mFrames.clear();
    }
    // Done last, when the entries above have let go of their former pictures and the toolkit's
    // cache may be the only holder left.
    juce::ImageCache::releaseUnusedImages();
}

void TalveskImageManager::InitSharedFolder()
{
    Resources& resources = *Resources::GetInstance();
    std::string resourcesFolder = resources.GetResourcesFolder();
    // With a trailing separator, taking the parent could merely strip that separator. The length
    // test keeps a root folder "/" from becoming empty.
    while (resourcesFolder.size() > 1 && IsPathSeparator(resourcesFolder.back()))
        resourcesFolder.pop_back();
    const std::string candidates[] = {
        resourcesFolder + "/../Shared",
        resources.GetProgramDataPath() + "/Talvesk/Shared",
        GetParentFolder(resourcesFolder) + "/Shared",
    };
    // The loop tests only the first two candidates; the third is the default and is taken without
    // a test, so the constant gets a value even when no shared folder exists.
    std::string chosen = candidates[2];
    for (size_t i = 0; i + 1 < std::size(candidates); ++i)
    {
        std::error_code error;
        if (std::filesystem::is_directory(candidates[i], error))
        {
            chosen = candidates[i];
            break;
        }
    }
    if (chosen == mSharedFolder)
        return;
    mSharedFolder = chosen;
    // Forgets the remembered places through SetConstant but reloads no picture itself.
    SetConstant(std::string(LookAndFeelVocabulary::kSharedName), chosen);
}

void TalveskImageManager::Reset()
{
    // Failures are forgotten along with the pictures, so damaged files are tried and logged once
    // more. The constants, the current size and the toolkit's own cache are left alone.
    CaseChecker::Reset();
    mLoadTime = 0;
    mUnusable.clear();
    mBadStripFiles.clear();
    mImages.clear();
    mStrips.clear();
    mStripFrameSizes.clear();
    ForgetResolutions();
    mDecodedFiles.clear();
}

void TalveskImageManager::ReleaseImages()
{
    // Keeps the remembered places and failures, so loading again skips the folder search and does
    // not retry damaged files. A picture lives on while a caller or the toolkit's cache still
    // holds it.
    mImages.clear();
    mStrips.clear();
    mStripFrameSizes.clear();
}
} // namespace Talvesk::JuceTalveskLib
