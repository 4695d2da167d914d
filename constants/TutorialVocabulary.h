#pragma once
// Kinds of the text elements of a tutorial step (numbered 0 to 10) and the two switch slots of
// a step's listeners, as the tutorial files name them.
#include <array>
#include <cstdint>
#include <string_view>

#include "constants/ButtonVocabulary.h"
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
inline constexpr const std::string_view& kSwitchOnSlotName = ButtonVocabulary::kSwitchOnSlotName;
inline constexpr const std::string_view& kSwitchOffSlotName = ButtonVocabulary::kSwitchOffSlotName;

// Index = kind number.
extern const std::array<std::string_view, 11> kTutorialTextKindNames;
// Lookup by exact name; At throws std::out_of_range for an unknown key.
extern const Constants::FixedMap<std::string_view, int32_t, 11> kTutorialTextKindByName;
extern const Constants::FixedMap<int32_t, std::string_view, 11> kTutorialTextKindNameByNumber;
// The editor's kind combobox item identifier to the kind number (identity pairs 0 to 10).
extern const Constants::FixedMap<int32_t, int32_t, 11> kTutorialTextKindItemIds;
extern const Constants::FixedMap<std::string_view, int32_t, 2> kTutorialSwitchSlotByName;
extern const Constants::FixedMap<int32_t, std::string_view, 2> kTutorialSwitchSlotNameByNumber;

// A screen's "cond": "next" (0) waits for the next button, the empty text (1) for nothing;
// any other text is an unknown condition.
inline constexpr int32_t kConditionNext = 0;
inline constexpr int32_t kConditionNone = 1;
extern const Constants::FixedMap<std::string_view, int32_t, 2> TutorialConditionKinds;

// The tutorial action's signals and slots.
extern const std::string_view kTutoLaunchedSignal;     // (int)
extern const std::string_view kTutoLaunchedVoidSignal; // ()
extern const std::string_view kTutoHelpLaunchedSignal; // ()
extern const std::string_view kTutoClosedVoidSignal;   // ()
extern const std::string_view kLoadTutoHelpSlot;
extern const std::string_view kCloseTutoHelpSlot;
extern const std::string_view kCloseTutoSlot;
// A step's pre-signal connects to the action's slot of this name followed by the signal's
// signature tag ("void", ...).
extern const std::string_view kPreActionSlotPrefix;
// Values of the preset manager's store: greet the user with a tour while above 0; the tour of
// new features was offered when 1.
extern const std::string_view kStartTutoOnLaunchKey;
extern const std::string_view kStartNewsTutoKey;

// The focus overlay: its colour and the zoomable viewport it follows, whose scroll signal
// reaches the overlay's slot.
extern const std::string_view kFocusColorAttribute;
extern const std::string_view kViewportAttribute;
inline constexpr std::string_view kViewportScrolledSlot = "ViewportScrolled";
extern const std::string_view kIsScrollingSignal;

// The tutorial whose screens depend on the host, the hosts it knows (tested in this order)
// and the screen set of any other host.
extern const std::string_view kRoutingHelpTutorial;
extern const std::array<std::string_view, 3> kRoutingHelpHosts;
extern const std::string_view kUnknownHostScreenSet;
// The known host whose name inHostName contains, else inHostName itself.
std::string_view ReduceHostName(std::string_view inHostName);
} // namespace Talvesk::TutorialVocabulary
