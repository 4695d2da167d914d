/*
 * Defines the fixed texts of preset identities and converts two kinds of metadata: characteristics
 * lists and decimal integers. EncodeCharacteristics and DecodeCharacteristics mirror each other
 * through the shared separators and the IsStorable test. Both carry on past a bad entry and add a
 * line to mErrors, while the ParseDecimalMetadata overloads return false with a single message. No
 * state is kept between calls.
 */
#include "constants/PresetIdentityNames.h"

#include <charconv>
#include <limits>
#include <system_error>
#include <utility>

namespace Talvesk::PresetIdentityNames
{
// The extern declarations in the header give these constexpr definitions external linkage; without
// them each would be local to this file and other users would not link.
constexpr std::string_view kModifiedPresetMarker = "*";
constexpr std::string_view kFactoryName = "Factory";
constexpr std::string_view kUserName = "User";
constexpr std::string_view kFactoryEditName = "FactoryEdit";
constexpr std::string_view kSharedName = "Shared";
constexpr std::string_view kTagsName = "Tags";
constexpr std::string_view kTmpName = "tmp";
constexpr std::string_view kInfoFileExtension = ".info";
constexpr std::string_view kSampleDurationKey = "SampleDuration";
constexpr std::string_view kTagsKey = "Tags";
constexpr std::string_view kPlaylistPresetKey = "PlaylistPreset";
constexpr std::string_view kOriginalPackNameKey = "OriginalPackName";
constexpr std::string_view kOriginalPresetNameKey = "OriginalPresetName";
constexpr std::string_view kOriginalFactoryKey = "OriginalFactory";
constexpr std::string_view kInstrumentPart1Key = "InstrumentPart1";
constexpr std::string_view kInstrumentPart2Key = "InstrumentPart2";
constexpr std::string_view kInstrumentPart1VariationIdxKey = "InstrumentPart1VariationIdx";
constexpr std::string_view kInstrumentPart2VariationIdxKey = "InstrumentPart2VariationIdx";
constexpr std::string_view kInstVersionPart1Key = "InstVersionPart1";
constexpr std::string_view kInstVersionPart2Key = "InstVersionPart2";
constexpr std::string_view kSVVersionFirstKey = "SVVersionFirst";
constexpr std::string_view kSVVersionLastKey = "SVVersionLast";
constexpr std::string_view kArtistKey = "Artist";
constexpr std::string_view kTypeKey = "Type";
constexpr std::string_view kSubtypeKey = "Subtype";
constexpr std::string_view kCharacteristicsKey = "Characteristics";
constexpr std::string_view kHardwareVersionKey = "HardwareVersion";
constexpr std::string_view kIsInitPresetKey = "IsInitPreset";

constexpr std::array<std::string_view, 2> kPresetRootFolderNames = {kFactoryName, kUserName};

// The size is part of the type declared in the header, so a new key needs the count raised in both
// places.
constexpr std::array<std::string_view, 19> kMetadataKeysRemovedWhenUnset = {
    kTagsKey,
    kPlaylistPresetKey,
    kOriginalPackNameKey,
    kOriginalPresetNameKey,
    kOriginalFactoryKey,
    kInstrumentPart1Key,
    kInstrumentPart2Key,
    kInstrumentPart1VariationIdxKey,
    kInstrumentPart2VariationIdxKey,
    kInstVersionPart1Key,
    kInstVersionPart2Key,
    kSVVersionFirstKey,
    kSVVersionLastKey,
    kArtistKey,
    kTypeKey,
    kSubtypeKey,
    kCharacteristicsKey,
    kHardwareVersionKey,
    kIsInitPresetKey,
};

constexpr char kCharacteristicsTypeEnd = ';';
constexpr char kCharacteristicsNameSeparator = ',';
constexpr char kCharacteristicsValueSeparator = '|';

namespace
{
// The literal below repeats the three separator constants, so a changed separator must be changed
// here too.
bool IsStorable(std::string_view inText)
{
    return !inText.empty() && inText.find_first_of(";,|") == std::string_view::npos;
}

// Returns at least one piece, even for empty text, so callers may read the first unchecked. A
// trailing separator adds an empty piece: "a;b;" becomes "a", "b" and "". The pieces are views
// into inText and must not outlive its buffer.
std::vector<std::string_view> Split(std::string_view inText, char inSeparator)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t end = inText.find(inSeparator, start);
        pieces.push_back(inText.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return pieces;
        start = end + 1;
    }
}
} // namespace

// Mood with Dark and Warm, then Style without values, gives "Mood,Dark|Warm;Style,;". A type whose
// values are all refused is still written, with an empty list.
EncodedCharacteristics EncodeCharacteristics(const CharacteristicsMap& inCharacteristics)
{
    EncodedCharacteristics result;
    for (const auto& [type, values] : inCharacteristics)
    {
        if (!IsStorable(type))
        {
            result.mErrors.push_back("Characteristic type '" + type +
                                     "' is empty or holds one of ; , | and is not saved");
            continue;
        }
        result.mText += type;
        result.mText += kCharacteristicsNameSeparator;
        bool first = true;
        for (const auto& value : values)
        {
            if (!IsStorable(value))
            {
                result.mErrors.push_back("Characteristic value '" + value + "' of type '" + type +
                                         "' is empty or holds one of ; , | and is not saved");
                continue;
            }
            if (!first)
                result.mText += kCharacteristicsValueSeparator;
            result.mText += value;
            // Cleared only once a value is written, so a refused first value leaves no leading
            // '|'.
            first = false;
        }
        result.mText += kCharacteristicsTypeEnd;
    }
    return result;
}

DecodedCharacteristics DecodeCharacteristics(std::string_view inText)
{
    DecodedCharacteristics result;
    for (const std::string_view piece : Split(inText, kCharacteristicsTypeEnd))
    {
        // Encoded text ends with ';', so its last piece is empty and not an error.
        if (piece.empty())
            continue;
        const auto parts = Split(piece, kCharacteristicsNameSeparator);
        // A piece without ',' has one part and counts as a type without values; "A,b,c" has three
        // and is refused.
        if (parts.size() > 2 || !IsStorable(parts[0]))
        {
            result.mErrors.push_back("Malformed characteristics entry '" + std::string(piece) +
                                     "' skipped");
            continue;
        }
        std::vector<std::string> values;
        if (parts.size() == 2)
            for (const std::string_view value : Split(parts[1], kCharacteristicsValueSeparator))
                if (!value.empty())
                    values.emplace_back(value);
        // emplace does not replace an existing key; its false result marks the repeated type.
        if (!result.mCharacteristics.emplace(std::string(parts[0]), std::move(values)).second)
            result.mErrors.push_back("Characteristic type '" + std::string(parts[0]) +
                                     "' given twice; the first entry is kept");
    }
    return result;
}

bool ParseDecimalMetadata(std::string_view inKey, std::string_view inText, int64_t inMin,
                          int64_t inMax, int64_t& outValue, std::string& outError)
{
    // At most one sign; from_chars itself takes '-' only.
    std::string_view number = inText;
    if (!number.empty() && number.front() == '+')
        number.remove_prefix(1);
    // The '-' is skipped only when no '+' was removed, so "+-5" keeps its '-' among the digits and
    // is refused.
    const std::string_view digits =
        number.size() != inText.size() || number.empty() || number.front() != '-'
            ? number
            : number.substr(1);
    // from_chars would read "12ab" as 12 and report success, so the whole text is checked first.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    {
        outError = "Metadata " + std::string(inKey) + " = '" + std::string(inText) +
                   "' is not a decimal integer";
        return false;
    }
    int64_t value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value, 10);
    // On overflow from_chars leaves value at 0, which may lie within the range, so the error code
    // is tested as well.
    if (result.ec != std::errc() || value < inMin || value > inMax)
    {
        outError =
            "Metadata " + std::string(inKey) + " = '" + std::string(inText) + "' is out of range";
        return false;
    }
    outValue = value;
    return true;
}

// Parses in 64 bits with the 32-bit limits as the range: "2147483648" is refused as out of range,
// and the cast below cannot change the value.
bool ParseDecimalMetadata(std::string_view inKey, std::string_view inText, int32_t& outValue,
                          std::string& outError)
{
    int64_t value = 0;
    if (!ParseDecimalMetadata(inKey, inText, std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max(), value, outError))
        return false;
    outValue = static_cast<int32_t>(value);
    return true;
}
} // namespace Talvesk::PresetIdentityNames
