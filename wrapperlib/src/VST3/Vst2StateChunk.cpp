#include "wrapperlib/src/VST3/Vst2StateChunk.h"

namespace Talvesk::WrapperLib
{
namespace
{
// Bank header after "CcnK" and its byte size: fxMagic, version, fxID, fxVersion, numPrograms
// and 128 bytes (current program and reserved space).
constexpr size_t kBankHeaderSize = 4 * 5 + 128;
// A program record: "CcnK", byte size, "FxCk", version, fxID, fxVersion, numParams, name[28].
constexpr size_t kProgramHeaderSize = 4 * 7 + 28;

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

bool SkipPrograms(BigEndianReader& ioReader, uint32_t inCount)
{
    for (uint32_t i = 0; i < inCount; ++i)
    {
        std::string_view magic;
        uint32_t size = 0;
        std::string_view body;
        if (!ioReader.Tag(magic) || magic != "CcnK" || !ioReader.Int(size) ||
            !ioReader.Take(size, body))
            return false;
        // The program's own size field counts what follows it.
        const std::string_view kind = body.substr(0, 4);
        if (body.size() + 8 < kProgramHeaderSize || (kind != "FxCk" && kind != "FPCh"))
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

    if (kind == "FxBk")
        return SkipPrograms(bankReader, numPrograms) ? Vst2ChunkStatus::Chunk
                                                     : Vst2ChunkStatus::Malformed;

    uint32_t chunkSize = 0;
    if (!bankReader.Int(chunkSize) || !bankReader.Take(chunkSize, outChunk))
    {
        outChunk = {};
        return Vst2ChunkStatus::Malformed;
    }
    return Vst2ChunkStatus::Chunk;
}
} // namespace Talvesk::WrapperLib
