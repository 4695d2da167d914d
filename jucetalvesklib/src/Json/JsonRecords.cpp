/*
 * Converts Tag and Playlist records to JSON objects and back. Reading goes through small typed
 * helpers that throw on a missing key or a wrong type. Both FromJson functions fill a local record
 * and move it out as their last step, so a throw leaves the caller's record unchanged. Writing and
 * reading share the same key constants, which keeps the two directions in step.
 */
#include "jucetalvesklib/src/Json/JsonRecords.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "constants/UserPresetJsonKeys.h"

namespace Talvesk::JsonData
{
namespace
{
using nlohmann::json;
namespace Keys = UserPresetJsonKeys;

// The reference points into inObject and is good only as long as that object lives unchanged. The
// object test comes first because find on a non-object also gives end(), which would be reported
// as a missing key.
const json& Required(const json& inObject, std::string_view inKey)
{
    if (!inObject.is_object())
        throw std::runtime_error("type must be object, but is " +
                                 std::string(inObject.type_name()));
    const auto found = inObject.find(std::string(inKey));
    if (found == inObject.end())
        throw std::runtime_error("key '" + std::string(inKey) + "' not found");
    return *found;
}

std::runtime_error TypeError(const char* inWanted, const json& inValue)
{
    return std::runtime_error(std::string("type must be ") + inWanted + ", but is " +
                              inValue.type_name());
}

int32_t ReadInt32(const json& inObject, std::string_view inKey)
{
    const json& value = Required(inObject, inKey);
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    // The number forms are brought to one type so that a single range check covers them. That
    // check has to come before the cast, since casting a floating value outside the target's range
    // is undefined. So 2.9 gives 2, -2.9 gives -2, and 3000000000 throws.
    long double number = 0;
    if (value.is_number_unsigned())
        number = static_cast<long double>(value.get<uint64_t>());
    else if (value.is_number_integer())
        number = static_cast<long double>(value.get<int64_t>());
    else if (value.is_number_float())
        number = std::trunc(static_cast<long double>(value.get<double>()));
    else
        throw TypeError("number", value);
    if (number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<int32_t>::max())
        throw std::runtime_error("value of '" + std::string(inKey) + "' out of range");
    return static_cast<int32_t>(number);
}

// Values outside the range are clamped here and not refused as in ReadInt32: -5 gives 0 and 1e30
// gives the largest uint64_t.
uint64_t ReadUnsigned64(const json& inObject, std::string_view inKey)
{
    const json& value = Required(inObject, inKey);
    if (value.is_number_unsigned())
        return value.get<uint64_t>();
    // The unsigned case must be tested before this one, because is_number_integer is true for
    // unsigned values too; read as int64_t, a very large one would turn negative and become 0.
    if (value.is_number_integer())
        return value.get<int64_t>() < 0 ? 0 : static_cast<uint64_t>(value.get<int64_t>());
    if (value.is_number_float())
    {
        const double number = std::trunc(value.get<double>());
        if (number <= 0)
            return 0;
        // As a double this literal rounds up to 2^64, the first value that no longer fits, so
        // whatever passes can be cast.
        if (number >= 18446744073709551615.0)
            return std::numeric_limits<uint64_t>::max();
        return static_cast<uint64_t>(number);
    }
    throw TypeError("number", value);
}

std::string ReadString(const json& inObject, std::string_view inKey)
{
    const json& value = Required(inObject, inKey);
    // Nothing is converted: a number or a null throws and does not become text.
    if (!value.is_string())
        throw TypeError("string", value);
    return value.get<std::string>();
}

bool ReadBool(const json& inObject, std::string_view inKey)
{
    const json& value = Required(inObject, inKey);
    if (!value.is_boolean())
        throw TypeError("boolean", value);
    return value.get<bool>();
}

const json& ReadArray(const json& inObject, std::string_view inKey)
{
    const json& value = Required(inObject, inKey);
    if (!value.is_array())
        throw TypeError("array", value);
    // Refers into the parsed document, so the loops in FromJson run over the entries without
    // copying the array.
    return value;
}

// Nlohmann takes a braced list as an object when each element is a pair that begins with a string;
// this makes the key such a string.
std::string Key(std::string_view inKey)
{
    return std::string(inKey);
}
} // namespace

json ToJson(const Tag& inTag)
{
    // Starting from an explicit array writes an empty list as []. A default json would be null,
    // which ReadArray refuses.
    json presets = json::array();
    for (const TagPreset& preset : inTag.presets)
        presets.push_back({{Key(Keys::kDateAddedKey), preset.date_added},
                           {Key(Keys::kNameKey), preset.name},
                           {Key(Keys::kPathKey), preset.path}});
    return {{Key(Keys::kColorKey), inTag.color},
            {Key(Keys::kDisplayNameKey), inTag.display_name},
            {Key(Keys::kIdxKey), inTag.idx},
            {Key(Keys::kNameKey), inTag.name},
            {Key(Keys::kPresetsKey), std::move(presets)},
            {Key(Keys::kShowInMenuKey), inTag.show_in_menu},
            {Key(Keys::kVersionKey), 1}};
}

json ToJson(const Playlist& inPlaylist)
{
    json songs = json::array();
    for (const Song& song : inPlaylist.songs)
    {
        json presets = json::array();
        for (const PlaylistPreset& preset : song.presets)
            presets.push_back({{Key(Keys::kIdxKey), preset.idx},
                               {Key(Keys::kNameKey), preset.name},
                               {Key(Keys::kPathKey), preset.path},
                               {Key(Keys::kUuidKey), preset.uuid}});
        songs.push_back({{Key(Keys::kIdxKey), song.idx},
                         {Key(Keys::kNameKey), song.name},
                         {Key(Keys::kPresetsKey), std::move(presets)}});
    }
    // The version comes from the record here, while the tag's is fixed.
    return {{Key(Keys::kIdxKey), inPlaylist.idx},
            {Key(Keys::kInstrumentKey), inPlaylist.instrument},
            {Key(Keys::kNameKey), inPlaylist.name},
            {Key(Keys::kSongsKey), std::move(songs)},
            {Key(Keys::kVersionKey), inPlaylist.version}};
}

void FromJson(const json& inJson, Tag& outTag)
{
    Tag tag;
    tag.version = ReadInt32(inJson, Keys::kVersionKey);
    tag.idx = ReadInt32(inJson, Keys::kIdxKey);
    tag.name = ReadString(inJson, Keys::kNameKey);
    tag.display_name = ReadString(inJson, Keys::kDisplayNameKey);
    tag.color = ReadString(inJson, Keys::kColorKey);
    tag.show_in_menu = ReadBool(inJson, Keys::kShowInMenuKey);
    for (const json& entry : ReadArray(inJson, Keys::kPresetsKey))
    {
        TagPreset& preset = tag.presets.emplace_back();
        preset.name = ReadString(entry, Keys::kNameKey);
        preset.path = ReadString(entry, Keys::kPathKey);
        preset.date_added = ReadUnsigned64(entry, Keys::kDateAddedKey);
    }
    outTag = std::move(tag);
}

void FromJson(const json& inJson, Playlist& outPlaylist)
{
    Playlist playlist;
    playlist.version = ReadInt32(inJson, Keys::kVersionKey);
    playlist.name = ReadString(inJson, Keys::kNameKey);
    playlist.instrument = ReadString(inJson, Keys::kInstrumentKey);
    for (const json& entry : ReadArray(inJson, Keys::kSongsKey))
    {
        // The reference holds through the inner loop because songs grows only at the next outer
        // step.
        Song& song = playlist.songs.emplace_back();
        song.name = ReadString(entry, Keys::kNameKey);
        song.idx = ReadInt32(entry, Keys::kIdxKey);
        for (const json& item : ReadArray(entry, Keys::kPresetsKey))
        {
            PlaylistPreset& preset = song.presets.emplace_back();
            preset.name = ReadString(item, Keys::kNameKey);
            preset.uuid = ReadString(item, Keys::kUuidKey);
            preset.path = ReadString(item, Keys::kPathKey);
            preset.idx = ReadInt32(item, Keys::kIdxKey);
        }
    }
    // For version 1 the key is not even looked up, so its absence does not make the file invalid.
    playlist.idx = playlist.version > 1 ? ReadInt32(inJson, Keys::kIdxKey) : 0;
    outPlaylist = std::move(playlist);
}
} // namespace Talvesk::JsonData
