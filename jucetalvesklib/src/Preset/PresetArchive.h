#pragma once
// Our codec of the preset text archive: the text archive form of archive library version 10,
// which every preset file, bundle entry and factory side file holds. We write that version
// ourselves (the serialization library installed here writes a newer one) and read what any
// writer of versions 0 to 10 produced for class versions 0 to 9 of the records.
//
// Written: PresetData, PresetDataId and PresetDataFactoryModified with class version 7,
// FileToImport with 1, lists, maps and pairs with 0. Lists of 32-bit integers carry no class
// information; other containers carry it before their first object in the archive.
//
// Reading takes the whole input into memory and checks every count and string length against
// the bytes left before allocating, so a damaged or hostile file costs no more than its size.
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib
{
// A malformed archive or a failed stream ("input stream error", "output stream error",
// "invalid signature", "unsupported version", ...). Class versions that are too high raise
// std::runtime_error with the record's own text instead.
class ArchiveError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

constexpr uint32_t kArchiveLibraryVersion = 10;
constexpr uint32_t kPresetClassVersion = 7;
constexpr uint32_t kFileToImportClassVersion = 1;
// Class versions above this are refused.
constexpr uint32_t kPresetMaxReadClassVersion = 9;

// Writers. WritePresetArchive zeroes non-finite parameter values and rebuilds the identity's
// metadata in ioPreset itself. A failed stream throws ArchiveError("output stream error").
void WritePresetArchive(std::ostream& outStream, PresetData& ioPreset);
std::string WritePresetArchive(PresetData& ioPreset);
void WriteFactoryModifiedArchive(std::ostream& outStream,
                                 const PresetDataFactoryModified& inRecord);
void WriteFileToImportArchive(std::ostream& outStream, const FileToImport& inFile);
void WriteFilesToImportArchive(std::ostream& outStream, const std::vector<FileToImport>& inFiles);

// Readers. Members the stored version lacks keep the values of the record read into.
// outConsumed, when given, receives the bytes taken, trailing line feed included.
void ReadPresetArchive(std::string_view inBytes, PresetData& ioPreset,
                       size_t* outConsumed = nullptr);
void ReadPresetArchive(std::istream& inStream, PresetData& ioPreset);
// Reads the leading part up to the identity (PresetDataParseHelper).
void ReadPresetArchiveId(std::string_view inBytes, PresetDataParseHelper& ioHelper);
void ReadPresetArchiveId(std::istream& inStream, PresetDataParseHelper& ioHelper);
void ReadFactoryModifiedArchive(std::string_view inBytes, PresetDataFactoryModified& outRecord);
void ReadFileToImportArchive(std::string_view inBytes, FileToImport& outFile);
void ReadFilesToImportArchive(std::string_view inBytes, std::vector<FileToImport>& outFiles,
                              size_t* outConsumed = nullptr);

// The class version of the outermost record (the number after the header and the tracking
// level), read whole. inHead must reach past the version's last digit, so that a cut head never
// passes for a smaller version; anything else than a well-formed head throws ArchiveError.
uint32_t ReadArchiveClassVersion(std::string_view inHead);

// The float form of the writer: general notation, 8 significant digits, classic locale;
// non-finite values as "0".
std::string FormatArchiveFloat(float inValue);
} // namespace Talvesk::JuceTalveskLib
