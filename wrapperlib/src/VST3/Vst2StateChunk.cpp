#include "wrapperlib/src/VST3/Vst2StateChunk.h"

namespace Talvesk::WrapperLib
{
namespace
{
// Bank header after "CcnK" and its byte size: fxMagic, version, fxID, fxVersion, numPrograms
// and 128 bytes (current program and reserved space).
constexpr size_t kBankHeaderSize = 4 * 5 + 128;

class BigEndianReader
{
public:
    explicit BigEndianReader(std::string_view inBytes) : mBytes(inBytes) {}

    bool Tag(std::string_view& outTag)
    {
        if (Left() < 4)
            return false;
        outTag = mBytes.substr(mPos, 4);
        mPos += 4;
        return true;
    }
    bool Int(uint32_t& outValue)
    {
        if (Left() < 4)
            return false;
        outValue = 0;
        for (size_t i = 0; i < 4; ++i)
            outValue = (outValue << 8) | static_cast<unsigned char>(mBytes[mPos + i]);
        mPos += 4;
        return true;
    }
    bool Skip(uint64_t inCount)
    {
        if (Left() < inCount)
            return false;
        mPos += static_cast<size_t>(inCount);
        return true;
    }
    bool Take(uint64_t inCount, std::string_view& outBytes)
    {
        if (Left() < inCount)
            return false;
        outBytes = mBytes.substr(mPos, static_cast<size_t>(inCount));
        mPos += static_cast<size_t>(inCount);
        return true;
    }
    size_t Left() const { return mBytes.size() - mPos; }

private:
    std::string_view mBytes;
    size_t mPos = 0;
};

// A program record is "CcnK", its byte size, then what the size counts, exactly: "FxCk" or
// "FPCh", version, fxID, fxVersion, numParams, name[28], then its parameters ("FxCk") or its
// chunk's size and the chunk ("FPCh").
bool ProgramFillsItsSize(std::string_view inBody)
{
    BigEndianReader reader(inBody);
    std::string_view kind;
    uint32_t numParams = 0;
    if (!reader.Tag(kind) || !reader.Skip(12) || !reader.Int(numParams) || !reader.Skip(28))
        return false;
    if (kind == "FxCk")
        return reader.Left() == uint64_t{numParams} * 4;
    uint32_t chunkSize = 0;
    return kind == "FPCh" && reader.Int(chunkSize) && reader.Left() == chunkSize;
}

bool SkipPrograms(BigEndianReader& ioReader, uint32_t inCount)
{
    for (uint32_t i = 0; i < inCount; ++i)
    {
        std::string_view magic;
        uint32_t size = 0;
        std::string_view body;
        if (!ioReader.Tag(magic) || magic != "CcnK" || !ioReader.Int(size) ||
            !ioReader.Take(size, body) || !ProgramFillsItsSize(body))
            return false;
    }
    return true;
}
} // namespace

Vst2ChunkStatus ExtractVst2Chunk(std::string_view inBytes, std::string_view& outChunk)
{
    outChunk = {};
    BigEndianReader reader(inBytes);
    std::string_view tag;
    if (!reader.Tag(tag) || tag != "VstW")
        return Vst2ChunkStatus::NotVst2;

    uint32_t headerSize = 0;
    if (!reader.Int(headerSize) || !reader.Skip(headerSize))
        return Vst2ChunkStatus::Malformed;

    uint32_t bankSize = 0;
    std::string_view bank;
    if (!reader.Tag(tag) || tag != "CcnK" || !reader.Int(bankSize) || !reader.Take(bankSize, bank))
        return Vst2ChunkStatus::Malformed;

    BigEndianReader bankReader(bank);
    std::string_view kind;
    uint32_t numPrograms = 0;
    if (!bankReader.Tag(kind) || (kind != "FBCh" && kind != "FxBk") || !bankReader.Skip(12) ||
        !bankReader.Int(numPrograms) || !bankReader.Skip(kBankHeaderSize - 20))
        return Vst2ChunkStatus::Malformed;

    // The bank's size counts its header and its programs or its chunk, exactly: a chunk shorter
    // or longer than the bank says is no chunk this reader can trust.
    if (kind == "FxBk")
        return SkipPrograms(bankReader, numPrograms) && bankReader.Left() == 0
                   ? Vst2ChunkStatus::Chunk
                   : Vst2ChunkStatus::Malformed;

    uint32_t chunkSize = 0;
    if (!bankReader.Int(chunkSize) || bankReader.Left() != chunkSize ||
        !bankReader.Take(chunkSize, outChunk))
    {
        outChunk = {};
        return Vst2ChunkStatus::Malformed;
    }
    return Vst2ChunkStatus::Chunk;
}
} // namespace Talvesk::WrapperLib
