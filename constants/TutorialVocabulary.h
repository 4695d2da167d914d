#pragma once
// Kinds of the text elements of a tutorial step (numbered 0 to 10) and the two switch slots of
// a step's listeners, as the tutorial files name them.
#include <array>
#include <cstdint>
#include <string_view>

#include "constants/FixedTable.h"

namespace Talvesk::TutorialVocabulary
{
// Text element kinds, in number order.
extern const std::string_view kTitleName;
extern const std::string_view kHeaderName;
extern const std::string_view kBodyName;
extern const std::string_view kHeader2Name;
extern const std::string_view kBody2Name;
extern const std::string_view kHeader3Name;
extern const std::string_view kBody3Name;
extern const std::string_view kTipsName;
extern const std::string_view kImageName;
extern const std::string_view kMaintitleName;
extern const std::string_view kAboveHeaderName;

// Switch slots (1 and 2).
extern const std::string_view kSwitchOnSlotName;
extern const std::string_view kSwitchOffSlotName;

// Index = kind number.
extern const std::array<std::string_view, 11> kTutorialTextKindNames;
// Lookup by exact name; At throws std::out_of_range for an unknown key.
extern const Constants::FixedMap<std::string_view, int32_t, 11> kTutorialTextKindByName;
extern const Constants::FixedMap<int32_t, std::string_view, 11> kTutorialTextKindNameByNumber;
// The editor's kind combobox item identifier to the kind number (identity pairs 0 to 10).
extern const Constants::FixedMap<int32_t, int32_t, 11> kTutorialTextKindItemIds;
extern const Constants::FixedMap<std::string_view, int32_t, 2> kTutorialSwitchSlotByName;
extern const Constants::FixedMap<int32_t, std::string_view, 2> kTutorialSwitchSlotNameByNumber;
} // namespace Talvesk::TutorialVocabulary
