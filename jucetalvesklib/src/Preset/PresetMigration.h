#pragma once
// Version-gated clean-ups of a freshly read preset (PresetData::MigrateAfterRead and
// MigrateParamsForSlot, declared with the record), the mapping-entry rewrites they use, and the
// small version-text comparisons of those rules.
//
// Mapping entries are text values whose first 4 bytes hold a little-endian signed 32-bit
// parameter identifier, -1 for none; internal parameters have bit 31 set. Values shorter than
// 4 bytes are never touched.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib
{
constexpr uint32_t kInternalParamBit = 0x80000000u;

// The identifier held by a mapping value; nothing for values shorter than 4 bytes.
std::optional<int32_t> ReadMappedId(const std::string& inValue);
// The 4-byte form of an identifier.
std::string MakeMappedIdValue(int32_t inId);

// For i from 1 to 36, the entry inPrefix + inMacroName + "_Mapped" + i moves up: for each
// position p in order, an identifier of at least p grows by that position's shift. -1 and
// internal identifiers stay. Lists of different lengths change nothing.
void ShiftMacroMappedIds(PresetData& ioPreset, const std::string& inPrefix,
                         const std::string& inMacroName, const std::vector<int32_t>& inPositions,
                         const std::vector<int32_t>& inShifts);
// For i from 1 to 36, an entry holding internal identifier inOldIds[j] (bit 31 set) becomes the
// internal identifier inFirstNewIndex + inOldIds[j] - inOldIds[0].
void RemapMacroMappedIdsByList(PresetData& ioPreset, const std::string& inPrefix,
                               const std::string& inMacroName, const std::vector<int32_t>& inOldIds,
                               int32_t inFirstNewIndex);
// Every "__Mapped__" entry whose identifier d lies in [inFirst, inLast] becomes the internal
// identifier d - inFirst.
void RemapMappedIdsToInternal(PresetData& ioPreset, int32_t inFirst, int32_t inLast);

// Version texts as triples of the numbers at the start and after the first and second ".";
// digits are read up to the first other character and a missing number counts 0.
bool VersionLessOrEqual(const std::string& inA, const std::string& inB);
bool VersionLess(const std::string& inA, const std::string& inB);
// {major, minor} of a version text; (0, 0), with a logged warning, when neither can be read.
std::pair<int32_t, int32_t> ParseMajorMinor(const std::string& inText);
} // namespace Talvesk::JuceTalveskLib
