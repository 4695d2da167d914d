#pragma once
// The seven colour tags every tag file, every Tags_V2 row and every tag menu derives from.
// Plain literals, so the table is complete before any other module's globals are built.
#include "constants/JsonDataTag.h"
#include <array>
#include <cstdint>
#include <string_view>

namespace Talvesk::DefaultTagTable
{

// One default tag. Kept as literals rather than JsonData::Tag records so the table needs no
// construction at load and outlives every thread at unload; MakeTag gives the record.
struct DefaultTag
{
    int32_t mVersion;
    int32_t mIdx;
    std::string_view mName;
    std::string_view mDisplayName;
    std::string_view mColor;
    bool mShowInMenu;
};

// In position order; only the first three are offered in the tag menu.
extern const std::array<DefaultTag, 7> kDefaultTags;

// The entry whose name equals inName exactly (case-sensitive), null for any other name.
const DefaultTag* FindDefaultTag(std::string_view inName);

// The tag record of an entry, with an empty preset list.
JsonData::Tag MakeTag(const DefaultTag& inEntry);
} // namespace Talvesk::DefaultTagTable
