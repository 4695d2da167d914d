#pragma once
// The JSON form of the tag and playlist records: one compact object per file, its members in
// byte order of their keys (nlohmann's ordered map does that). Reading looks every key up as
// required; a missing key or a value of the wrong type throws, so a damaged file is never half
// taken over.
#include <nlohmann/json.hpp>

#include "jucetalvesklib/src/Json/JsonData.h"

namespace Talvesk::JsonData
{
// A tag's "version" is always written as 1.
nlohmann::json ToJson(const Tag& inTag);
nlohmann::json ToJson(const Playlist& inPlaylist);

// Throw std::exception for a missing key or a wrong type. Integers take any number (a fraction
// cut towards zero) and true or false; "date_added" takes numbers only; a playlist's "idx" is
// read only from version 2 on.
void FromJson(const nlohmann::json& inJson, Tag& outTag);
void FromJson(const nlohmann::json& inJson, Playlist& outPlaylist);
} // namespace Talvesk::JsonData
