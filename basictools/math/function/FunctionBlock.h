#pragma once
// The stored form of a function: the value of the function editor's data parameter.
//
//   offset 0        u32    count of points
//   offset 4 + 12i  float  x of point i, then y, then curvature (0.5 is a neutral segment)
//
// 72 records, 868 bytes, little-endian; records past the count are zero. Blocks come from
// presets and hosts, so a read never trusts the count: it is clamped to the 72 records and to
// the records the block really holds, and the reason is reported for the log.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "basictools/math/function/FunctionPoints.h"

namespace Talvesk::FunctionModel
{
inline constexpr size_t kFunctionBlockRecords = 72;
inline constexpr size_t kFunctionBlockRecordSize = 12;
inline constexpr size_t kFunctionBlockSize = 4 + kFunctionBlockRecords * kFunctionBlockRecordSize;

struct FunctionBlockContent
{
    std::vector<FunctionRecord> mRecords;
    // Empty when the block was whole; else why fewer records were read than it declared.
    std::string mProblem;
};

FunctionBlockContent ReadFunctionBlock(const void* inData, size_t inSize);

// The block of the points' value positions and curvatures, cut to inDataSize bytes (the data
// size of the parameter; at most the 868 of the layout). Points past 72 are not stored.
std::vector<uint8_t> WriteFunctionBlock(const FunctionPoints& inPoints, size_t inDataSize);
} // namespace Talvesk::FunctionModel
