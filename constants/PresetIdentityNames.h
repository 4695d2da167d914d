#pragma once
// Folder names of presets, tags and playlists, the modified-preset marker, and the keys and
// separators of the metadata map a preset identity stores in its archive (version 7 on; an
// ordered map, so keys are written in ascending order).
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "constants/PlaylistLegacyNames.h"

namespace Talvesk::PresetIdentityNames
{
// Folder names and markers.
extern const std::string_view kModifiedPresetMarker;
extern const std::string_view kFactoryName;
extern const std::string_view kUserName;
extern const std::string_view kFactoryEditName;
extern const std::string_view kSharedName;
extern const std::string_view kTagsName;
inline constexpr const std::string_view& kPlaylistsName = PlaylistLegacyNames::kPlaylistsFolderName;
extern const std::string_view kTmpName;
extern const std::string_view kInfoFileExtension;

// Metadata keys of a preset identity.
extern const std::string_view kSampleDurationKey;
extern const std::string_view kTagsKey;
extern const std::string_view kPlaylistPresetKey;
extern const std::string_view kOriginalPackNameKey;
extern const std::string_view kOriginalPresetNameKey;
extern const std::string_view kOriginalFactoryKey;
extern const std::string_view kInstrumentPart1Key;
extern const std::string_view kInstrumentPart2Key;
extern const std::string_view kInstrumentPart1VariationIdxKey;
extern const std::string_view kInstrumentPart2VariationIdxKey;
extern const std::string_view kInstVersionPart1Key;
extern const std::string_view kInstVersionPart2Key;
extern const std::string_view kSVVersionFirstKey;
extern const std::string_view kSVVersionLastKey;
extern const std::string_view kArtistKey;
extern const std::string_view kTypeKey;
extern const std::string_view kSubtypeKey;
extern const std::string_view kCharacteristicsKey;
extern const std::string_view kHardwareVersionKey;
extern const std::string_view kIsInitPresetKey;

// "Factory", then "User": the root folders of the multi-column file browser, in this order.
extern const std::array<std::string_view, 2> kPresetRootFolderNames;

// Every key above except "SampleDuration": a key of these that is not written is removed from
// the map before saving, so no stale entry survives a save.
extern const std::array<std::string_view, 19> kMetadataKeysRemovedWhenUnset;

// Separators of the "Characteristics" value: "Type,value|value;Type,;".
extern const char kCharacteristicsTypeEnd;        // ';'
extern const char kCharacteristicsNameSeparator;  // ','
extern const char kCharacteristicsValueSeparator; // '|'

// Characteristic type name to its values; ordered by type name, as encoded.
using CharacteristicsMap = std::map<std::string, std::vector<std::string>>;

struct EncodedCharacteristics
{
    std::string mText;
    // One line per refused type or value; empty when everything was written.
    std::vector<std::string> mErrors;
};

// The "Characteristics" value. The format has no escape, so a type name or value that is empty
// or holds a separator cannot be read back; such a type or value is left out and reported,
// everything else is written.
EncodedCharacteristics EncodeCharacteristics(const CharacteristicsMap& inCharacteristics);

struct DecodedCharacteristics
{
    CharacteristicsMap mCharacteristics;
    // One line per entry that could not be read; the entry is skipped, the others kept.
    std::vector<std::string> mErrors;
};

// Reads a "Characteristics" value. Empty values between separators are dropped; an entry
// with more than one ',' or an empty type name is malformed and skipped; a type given twice
// keeps its first entry.
DecodedCharacteristics DecodeCharacteristics(std::string_view inText);

// Decimal metadata of an identity ("PlaylistPreset", "InstrumentPart1", ...), which imported
// files may hold malformed: the whole text must be an optional '-' or '+' and decimal digits
// within [inMin, inMax]. False with outError naming inKey and the text otherwise; outValue is
// then unchanged. Never throws.
bool ParseDecimalMetadata(std::string_view inKey, std::string_view inText, int64_t inMin,
                          int64_t inMax, int64_t& outValue, std::string& outError);
// The same for a 32-bit value.
bool ParseDecimalMetadata(std::string_view inKey, std::string_view inText, int32_t& outValue,
                          std::string& outError);
} // namespace Talvesk::PresetIdentityNames
