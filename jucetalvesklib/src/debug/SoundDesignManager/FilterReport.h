#pragma once
// The report of the parameter-value filter: "<export folder>/<parameter>.csv", a header line and
// one "preset file,value" line per matching preset.
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
// The report's file name: the key with its separators and NUL characters turned into "_" ("."
// and ".." become "_"), then ".csv".
std::string FilterReportName(const std::string& inKey);
// Writes the report into inFolder, replacing an earlier one; the path written, empty when the
// file could not be written.
std::string WriteFilterReport(const std::string& inFolder, const std::string& inKey,
                              const std::vector<std::pair<std::string, float>>& inRows);
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
