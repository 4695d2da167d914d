/*
 * Turns an audio sample record into a byte string and back. Writing emits a signature, a version,
 * a flags byte, two zero integers, the raw path buffer and three more integers. Reading moves a
 * cursor through the same sequence, so the two sides must change in step. A short or malformed
 * input raises ArchiveError inside the reader, and DeserializeAudioSample turns that into a log
 * entry and a partly filled record.
 */
#include "wrapperlib/src/actions/AudioSampleArchive.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "basictools/log/CLog.h"

namespace Talvesk::WrapperLib
{
namespace
{
constexpr std::string_view kSignature = "serialization::archive";
constexpr int64_t kLibraryVersion = 10;
constexpr uint8_t kBigEndianFlag = 0x40;

// Errors of the archive layout itself, told apart from other failures in the log.
class ArchiveError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Writes a signed length byte, then that many magnitude bytes, lowest first; a negative length
// marks a negative value. 300 becomes 02 2C 01 and -2 becomes FF 02.
void WritePortableInteger(std::string& ioBytes, int64_t inValue)
{
    // Zero is a lone length byte of 0, which ReadInteger answers without reading further.
    if (inValue == 0)
    {
        ioBytes.push_back('\0');
        return;
    }
    // The magnitude of INT64_MIN does not fit int64: work on the unsigned form.
    uint64_t magnitude =
        inValue < 0 ? 0 - static_cast<uint64_t>(inValue) : static_cast<uint64_t>(inValue);
    // Eight bytes are enough: a 64-bit magnitude is shifted down to zero after at most eight
    // rounds.
    char bytes[8];
    int8_t count = 0;
    while (magnitude != 0)
    {
        bytes[count++] = static_cast<char>(magnitude & 0xff);
        magnitude >>= 8;
    }
    ioBytes.push_back(static_cast<char>(inValue < 0 ? -count : count));
    ioBytes.append(bytes, static_cast<size_t>(count));
}

// A forward-only cursor over bytes it does not own, so the string behind the view must outlive the
// reader.
class ArchiveReader
{
public:
    explicit ArchiveReader(std::string_view inBytes) : mBytes(inBytes) {}

    uint8_t ReadByte()
    {
        if (mPosition >= mBytes.size())
            throw ArchiveError("input stream error");
        return static_cast<uint8_t>(mBytes[mPosition++]);
    }
    void ReadBytes(char* outBytes, size_t inCount)
    {
        // mPosition never passes the end, so this subtraction cannot wrap, while adding inCount to
        // the position could.
        if (mBytes.size() - mPosition < inCount)
            throw ArchiveError("input stream error");
        std::memcpy(outBytes, mBytes.data() + mPosition, inCount);
        mPosition += inCount;
    }
    // inFieldSize is the byte width of the field the integer is read into.
    int64_t ReadInteger(int inFieldSize)
    {
        const int8_t size = static_cast<int8_t>(ReadByte());
        if (size == 0)
            return 0;
        const bool negative = size < 0;
        const int count = negative ? -static_cast<int>(size) : size;
        // Callers pass 1, 4 or 8, so this test also keeps the loop below inside the eight-byte
        // buffer.
        if (count > inFieldSize)
            throw ArchiveError("integer too large for its field");
        uint8_t bytes[8] = {};
        for (int i = 0; i < count; ++i)
            bytes[i] = ReadByte();
        uint64_t magnitude = 0;
        for (int i = 0; i < count; ++i)
        {
            // For big-endian bytes 01 2C, i = 0 takes index 1 (2C) and i = 1 takes index 0 (01,
            // shifted by 8), which gives 300.
            const int index = mBigEndian ? count - 1 - i : i;
            magnitude |= static_cast<uint64_t>(bytes[index]) << (8 * i);
        }
        return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    }
    void SetBigEndian(bool inBigEndian) { mBigEndian = inBigEndian; }

private:
    std::string_view mBytes;
    size_t mPosition = 0;
    // Stays false until the flags byte has been read, so the signature length and the version are
    // read as little-endian.
    bool mBigEndian = false;
};

// Fills ioSample in place, so whatever was read before a throw stays in the caller's record.
void ReadRecord(ArchiveReader& ioReader, ISamplesManager::AudioSample& ioSample)
{
    // The length must match before the fixed-size signature buffer is filled from the stream.
    const int64_t signatureLength = ioReader.ReadInteger(8);
    if (signatureLength != static_cast<int64_t>(kSignature.size()))
        throw ArchiveError("invalid signature");
    char signature[kSignature.size()];
    ioReader.ReadBytes(signature, sizeof(signature));
    if (std::string_view(signature, sizeof(signature)) != kSignature)
        throw ArchiveError("invalid signature");
    if (ioReader.ReadInteger(8) > kLibraryVersion)
        throw ArchiveError("unsupported version");
    ioReader.SetBigEndian((ioReader.ReadByte() & kBigEndianFlag) != 0);
    // Both values are discarded; the reads are needed to bring the cursor to the path.
    ioReader.ReadInteger(1); // class tracking
    ioReader.ReadInteger(4); // class version
    // The whole fixed buffer is stored, not mPathLength characters, so the size of mPath is part
    // of the format.
    ioReader.ReadBytes(ioSample.mPath, sizeof(ioSample.mPath));
    ioSample.mPathLength = ioReader.ReadInteger(8);
    ioSample.mSampleState = static_cast<int32_t>(ioReader.ReadInteger(4));
    ioSample.mRootIndex = static_cast<int32_t>(ioReader.ReadInteger(4));
}
} // namespace

std::string SerializeAudioSample(const ISamplesManager::AudioSample& inSample)
{
    std::string bytes;
    bytes.reserve(300);
    WritePortableInteger(bytes, static_cast<int64_t>(kSignature.size()));
    bytes.append(kSignature);
    WritePortableInteger(bytes, kLibraryVersion);
    bytes.push_back('\0');          // flags: little-endian
    WritePortableInteger(bytes, 0); // class tracking
    WritePortableInteger(bytes, 0); // class version
    bytes.append(inSample.mPath, sizeof(inSample.mPath));
    WritePortableInteger(bytes, inSample.mPathLength);
    WritePortableInteger(bytes, inSample.mSampleState);
    WritePortableInteger(bytes, inSample.mRootIndex);
    return bytes;
}

ISamplesManager::AudioSample DeserializeAudioSample(const std::string& inBytes)
{
    ISamplesManager::AudioSample sample;
    // A real record starts with length byte 1, because the signature length 22 fits in one byte,
    // so a leading NUL cannot begin one.
    if (inBytes.empty() || inBytes.front() == '\0')
        return sample;
    try
    {
        ArchiveReader reader(inBytes);
        ReadRecord(reader, sample);
    }
    catch (const ArchiveError& inError)
    {
        // This handler has to come before the std::exception one, which would catch ArchiveError
        // as well.
        TLOG("parameters", eLogError,
             "[AudioSample]: Unable to deserialize audio sample data, boost exception: "
                 << inError.what());
    }
    catch (const std::exception& inError)
    {
        TLOG("parameters", eLogError,
             "[AudioSample]: Unable to deserialize audio sample data with error : "
                 << inError.what());
    }
    return sample;
}
} // namespace Talvesk::WrapperLib
