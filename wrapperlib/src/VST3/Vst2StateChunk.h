#pragma once
// States that a VST3 host carried over from the VST2 edition of a plug-in: a "VstW" header
// (magic, big-endian header size, then the header's fields) followed by a "CcnK" bank record of
// type "FBCh" (an opaque chunk) or "FxBk" (parameter programs, no chunk). Everything is read
// big-endian; every size is checked against the bytes present, and the bank's and each program's
// size must be exactly what its contents take.
#include <cstdint>
#include <string_view>

namespace Talvesk::WrapperLib
{
enum class Vst2ChunkStatus
{
    NotVst2,   // does not begin with "VstW"
    Malformed, // a "VstW" header whose bank record is cut, foreign or of a size its contents
               // do not fill exactly
    Chunk,     // outChunk holds the bank's chunk, possibly empty ("FxBk" banks have none)
};

Vst2ChunkStatus ExtractVst2Chunk(std::string_view inBytes, std::string_view& outChunk);
} // namespace Talvesk::WrapperLib
