#pragma once
// Sample files travelling with presets: the export list of a bank export or of a preset sent
// to hardware, and the placing of imported sample files, each rewriting the preset's sample
// records so that they name the files at the destination.
#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetData.h"
#include "wrapperlib/src/actions/SampleExportHelper.h"

namespace Talvesk::WrapperLib
{
using JuceTalveskLib::FileToExport;
using JuceTalveskLib::FileToImport;
using JuceTalveskLib::PresetData;

// Same size and same MD5 digest (the stream read in 8192-byte blocks).
bool IsSameFileContent(const std::filesystem::path& inFile, std::istream& inContent,
                       uint64_t inContentSize);
// "a.b.wav", 2 -> "a.b_2.wav"; a name without "." gets "_n" at its end.
std::string MakeNumberedFileName(const std::string& inPath, uint32_t inNumber);

void CollectSampleFilesForExport(PresetData& ioPreset, std::vector<FileToExport>& ioFiles,
                                 const SampleExportInfo& inInfo, const std::string& inKeyPrefix,
                                 bool inInAppExport);
// Entries are paths relative to the samples root folder as they come from a bundle. An entry
// that would land outside that folder ("..", an absolute path, links) is refused: logged and
// dropped from the list, its preset record left as it was.
void PlaceImportedSampleFiles(PresetData& ioPreset, std::vector<FileToImport>& ioFiles,
                              const SampleExportInfo& inInfo, const std::string& inKeyPrefix);
void CollectSampleFilesForHardware(PresetData& ioPreset, std::vector<FileToExport>& ioFiles,
                                   const SampleExportInfo& inInfo, const std::string& inKeyPrefix);
} // namespace Talvesk::WrapperLib
