/*
 * Turns the points of a function into their stored block of bytes and back. Reading reports a
 * shortened result in mProblem instead of failing, so the caller still gets the points that could
 * be read.
 */
#include "basictools/math/function/FunctionBlock.h"

#include <algorithm>

#include "basictools/files/BoundedReader.h"

namespace Talvesk::FunctionModel
{
FunctionBlockContent ReadFunctionBlock(const void* inData, size_t inSize)
{
    FunctionBlockContent content;
    const Files::BoundedReader reader(inData, inSize);
    const std::optional<uint32_t> stored = reader.ReadU32(0);
    if (!stored)
    {
        content.mProblem = "block of " + std::to_string(reader.GetSize()) +
                           " bytes holds no point count";
        return content;
    }
    const size_t present = reader.RecordsThatFit(4, kFunctionBlockRecordSize);
    // The smallest of the declared count, 72 and the whole records present wins: a block of 40
    // bytes with count 5 has room for (40 - 4) / 12 = 3. The loop dereferences its reads unchecked
    // and relies on this limit.
    const size_t count = Files::ClampCount(*stored, kFunctionBlockRecords, present);
    if (count < *stored)
        content.mProblem = "count " + std::to_string(*stored) + " in a block of " +
                           std::to_string(reader.GetSize()) + " bytes: " + std::to_string(count) +
                           " points read";
    content.mRecords.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        const size_t offset = 4 + i * kFunctionBlockRecordSize;
        content.mRecords.push_back({*reader.ReadFloat(offset), *reader.ReadFloat(offset + 4),
                                    *reader.ReadFloat(offset + 8)});
    }
    return content;
}

std::vector<uint8_t> WriteFunctionBlock(const FunctionPoints& inPoints, size_t inDataSize)
{
    // Built at full size so that the writes fit, and zeroed so that unused records stay zero. The
    // cut comes last and leaves the stored count as it was.
    std::vector<uint8_t> block(kFunctionBlockSize, 0);
    Files::BoundedWriter writer(block.data(), block.size());
    const size_t count = std::min(inPoints.GetCount(), kFunctionBlockRecords);
    writer.WriteU32(0, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i)
    {
        const size_t offset = 4 + i * kFunctionBlockRecordSize;
        writer.WriteFloat(offset, inPoints[i].mValueX);
        writer.WriteFloat(offset + 4, inPoints[i].mValueY);
        writer.WriteFloat(offset + 8, inPoints[i].mCurvature);
    }
    block.resize(std::min(inDataSize, kFunctionBlockSize));
    return block;
}
} // namespace Talvesk::FunctionModel
