#pragma once
// Turns the factory library's sources into the preset files the product reads: every preset is
// the description's defaults, overlaid by the init preset's values, overlaid by its own lines, and
// is written by the product's own preset writer. The output is the presets-root layout
// (<root>/<instrument>/Factory/<bank>/<name>) with the featured-presets file beside the banks.
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "tools/kv-presetc/src/PresetSource.h"

#include <string>
#include <vector>

namespace Talvesk::PresetCompiler
{
inline constexpr const char* kInitPresetSource = "Stereo/Init.txt";
inline constexpr const char* kFeaturedFileName = "presets.featured.xml";
inline constexpr const char* kFactoryAuthor = "Kelvane V";

// The default banks the start-up and mono/stereo default lookups ask for, in featured order.
const std::vector<std::string>& DefaultBanks();

// Every "<bank>/<name>.txt" below inSourceRoot, sorted; the init preset first.
std::vector<std::string> ListSources(const std::string& inSourceRoot);

// The record of one source: inInit is the init preset's source (the source itself for Init).
JuceTalveskLib::PresetData BuildRecord(const PresetSource& inSource, const PresetSource& inInit,
                                       const ParameterTable& inTable);

// Reads every source, checks that each file's folder and name agree with its bank and name and
// that no two presets share a bank and name, and writes the library below inOutputRoot, removing
// factory files no source makes any more. Returns the written paths. Throws SourceError or
// std::runtime_error.
std::vector<std::string> CompileLibrary(const std::string& inSourceRoot,
                                        const std::string& inDescriptionPath,
                                        const std::string& inOutputRoot);
} // namespace Talvesk::PresetCompiler
