#include "constants/FlexLayoutVocabulary.h"

namespace Talvesk::FlexLayoutVocabulary
{
constexpr std::string_view kHorizontalAlignAttributeName = "horizontal-align";
constexpr std::string_view kVerticalAlignAttributeName = "vertical-align";
constexpr std::string_view kAlignContentAttributeName = "align-content";
constexpr std::string_view kAlignItemsAttributeName = "align-items";
constexpr std::string_view kWrapAttributeName = "wrap";
constexpr std::string_view kDirectionAttributeName = "direction";

constexpr Constants::FixedMap<std::string_view, int32_t, 6> kFlexJustifyContentTable{
    {{{"flex-start", 0},
      {"flex-end", 1},
      {"center", 2},
      {"space-between", 3},
      {"space-around", 4},
      {"space-evenly", 5}}}};
constexpr Constants::FixedMap<std::string_view, int32_t, 6> kFlexAlignContentTable{
    {{{"stretch", 0},
      {"flex-start", 1},
      {"flex-end", 2},
      {"center", 3},
      {"space-between", 4},
      {"space-around", 5}}}};
constexpr Constants::FixedMap<std::string_view, int32_t, 4> kFlexAlignItemsTable{
    {{{"stretch", 0}, {"flex-start", 1}, {"flex-end", 2}, {"center", 3}}}};
constexpr Constants::FixedMap<std::string_view, int32_t, 3> kFlexWrapTable{
    {{{"no-wrap", 0}, {"wrap", 1}, {"wrapReverse", 2}}}};
} // namespace Talvesk::FlexLayoutVocabulary
