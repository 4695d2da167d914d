#pragma once
// Record-level checks of the pack validator and the authoring tools: the class version at the
// head of a preset file, variation indexes against the parameter that selects the variation,
// and the host product's version stamps. The members of PresetData that belong here
// (CheckVariationIdx, UpdateVariationIdxFromParams, CheckNameForValidation) are declared with
// the record.
#include <cstdint>
#include <string>

#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/Preset/PresetValidationReport.h"

namespace Talvesk::JuceTalveskLib
{
// Report codes of these checks.
constexpr int32_t kReportInvalidChars = 30;
constexpr int32_t kReportNameRule = 31;
constexpr int32_t kReportNameTooLong = 32;
constexpr int32_t kReportCannotOpen = 34;
constexpr int32_t kReportUnexpectedHead = 38;

// The version text this build stamps into host presets.
extern const char* const kHostBuildVersion;

// The PresetData class version written in the file. A file that cannot be opened adds its path
// under code 34, a head other than the expected one adds the path and what was read under code
// 38. Throws std::invalid_argument when no class version can be read from the head.
int32_t ReadArchiveHeaderVersion(PresetValidationReport& ioReport, const std::string& inPath);

// True for instrument 0 and instruments without a variations row; otherwise whether inIndex
// names one of the row's variations.
bool IsVariationIdxValid(uint32_t inInstrumentId, int32_t inIndex);

// The variation index a normalised selector value implies among inCount variations.
int32_t ImpliedVariationIndex(float inValue, size_t inCount);

// Host product (60) only: stamps the build version as the first version of a factory preset
// that has none and, with inStampLast, as the last version.
void StampHostVersion(uint32_t inInstrumentId, PresetDataId& ioId, bool inStampLast);
} // namespace Talvesk::JuceTalveskLib
