#pragma once
// Attribute names and keyword tables of the flex container. Each attribute has its own table:
// the same keyword maps to different numbers in different tables.
#include "constants/FixedTable.h"
#include <cstdint>
#include <string_view>

namespace Talvesk::FlexLayoutVocabulary
{
// Flex
extern const std::string_view kHorizontalAlignAttributeName;
extern const std::string_view kVerticalAlignAttributeName;
extern const std::string_view kAlignContentAttributeName;
extern const std::string_view kAlignItemsAttributeName;
extern const std::string_view kWrapAttributeName;
extern const std::string_view kDirectionAttributeName;

extern const Constants::FixedMap<std::string_view, int32_t, 6> kFlexJustifyContentTable;
extern const Constants::FixedMap<std::string_view, int32_t, 6> kFlexAlignContentTable;
extern const Constants::FixedMap<std::string_view, int32_t, 4> kFlexAlignItemsTable;
extern const Constants::FixedMap<std::string_view, int32_t, 3> kFlexWrapTable;
} // namespace Talvesk::FlexLayoutVocabulary
